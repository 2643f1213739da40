#pragma once

#include "support/Lv2Description.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <dlfcn.h>
#include <lv2/atom/forge.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/patch/patch.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>
#include <map>
#include <string>

// A host of the built LV2 binary in the test process, through the plug-in's LV2 interface only: it instantiates and
// activates one instance at 48 kHz, runs blocks of 64 frames, sends parameter changes as jalv does and reads the
// plug-in's LV2 state.
class MinimalLv2Host
{
public:
    static constexpr double sampleRate = 48000.0;
    static constexpr int32_t blockSize = 64;

    explicit MinimalLv2Host (const juce::File& bundle)
    {
        library = dlopen (bundle.getChildFile ("libCorvane.so").getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr)
            return;
        auto* entry = reinterpret_cast<LV2_Descriptor_Function> (dlsym (library, "lv2_descriptor"));
        descriptor = entry != nullptr ? entry (0) : nullptr;
        if (descriptor == nullptr)
            return;

        const LV2_Options_Option options[] {
            { LV2_OPTIONS_INSTANCE, 0, urid (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), urid (LV2_ATOM__Int), &blockSize },
            { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr },
        };
        const LV2_Feature mapFeature { LV2_URID__map, &map }, optionsFeature { LV2_OPTIONS__options, (void*) options },
            boundedFeature { LV2_BUF_SIZE__boundedBlockLength, nullptr };
        const LV2_Feature* features[] { &mapFeature, &optionsFeature, &boundedFeature, nullptr };
        const auto bundlePath = bundle.getFullPathName() + "/";
        instance = descriptor->instantiate (descriptor, sampleRate, bundlePath.toRawUTF8(), features);
        if (instance == nullptr)
            return;

        // Ports as the description numbers them: audio in 0-1, audio out 2-3, control atoms in 4 and out 5, latency 6,
        // free-wheeling 7, enabled 8.
        for (uint32_t port = 0; port < 4; ++port)
            descriptor->connect_port (instance, port, audio[port].data());
        descriptor->connect_port (instance, 4, controlIn.data());
        descriptor->connect_port (instance, 5, controlOut.data());
        descriptor->connect_port (instance, 6, &latency);
        descriptor->connect_port (instance, 7, &freeWheeling);
        descriptor->connect_port (instance, 8, &enabled);
        descriptor->activate (instance);
    }

    ~MinimalLv2Host()
    {
        if (instance != nullptr)
        {
            descriptor->deactivate (instance);
            descriptor->cleanup (instance);
        }
        // The library stays loaded: the framework inside it keeps process-wide state until the process ends.
    }

    bool loaded() const { return instance != nullptr; }

    /** Sends one patch:Set per (parameter, value) in one block, as a host does when the user picks list entries. */
    void select (const std::vector<std::pair<juce::String, float>>& selections)
    {
        LV2_Atom_Forge forge;
        lv2_atom_forge_init (&forge, &map);
        lv2_atom_forge_set_buffer (&forge, reinterpret_cast<uint8_t*> (controlIn.data()), controlIn.size() * sizeof (uint64_t));
        LV2_Atom_Forge_Frame sequence;
        lv2_atom_forge_sequence_head (&forge, &sequence, 0);
        for (const auto& [identifier, value] : selections)
        {
            lv2_atom_forge_frame_time (&forge, 0);
            LV2_Atom_Forge_Frame object;
            lv2_atom_forge_object (&forge, &object, 0, urid (LV2_PATCH__Set));
            lv2_atom_forge_key (&forge, urid (LV2_PATCH__property));
            lv2_atom_forge_urid (&forge, urid ((Lv2Description::pluginUri + ":" + identifier).toRawUTF8()));
            lv2_atom_forge_key (&forge, urid (LV2_PATCH__value));
            lv2_atom_forge_float (&forge, value);
            lv2_atom_forge_pop (&forge, &object);
        }
        lv2_atom_forge_pop (&forge, &sequence);
        runOneBlock();

        // The next block carries no events.
        lv2_atom_forge_set_buffer (&forge, reinterpret_cast<uint8_t*> (controlIn.data()), controlIn.size() * sizeof (uint64_t));
        lv2_atom_forge_sequence_head (&forge, &sequence, 0);
        lv2_atom_forge_pop (&forge, &sequence);
        runOneBlock();
    }

    /** The plug-in's parameter values as its LV2 state holds them: identifier -> plain value. */
    std::map<juce::String, float> savedParameters()
    {
        const auto* state = static_cast<const LV2_State_Interface*> (descriptor->extension_data (LV2_STATE__interface));
        savedText.clear();
        state->save (instance, &MinimalLv2Host::store, this, LV2_STATE_IS_POD, nullptr);

        juce::MemoryBlock block;
        block.fromBase64Encoding (savedText);
        std::map<juce::String, float> values;
        if (auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize()))
            for (auto* parameter : xml->getChildWithTagNameIterator ("PARAM"))
                values[parameter->getStringAttribute ("id")] = (float) parameter->getDoubleAttribute ("value");
        return values;
    }

private:
    void* library = nullptr;
    const LV2_Descriptor* descriptor = nullptr;
    LV2_Handle instance = nullptr;
    std::map<std::string, LV2_URID> urids;
    LV2_URID_Map map { this, [] (LV2_URID_Map_Handle handle, const char* uri) -> LV2_URID
                       { return static_cast<MinimalLv2Host*> (handle)->urid (uri); } };
    std::array<std::array<float, blockSize>, 4> audio {};
    std::array<uint64_t, 1024> controlIn {}, controlOut {};
    float latency = 0.0f, freeWheeling = 0.0f, enabled = 1.0f;
    juce::String savedText;

    LV2_URID urid (const char* uri)
    {
        return urids.emplace (uri, (LV2_URID) urids.size() + 1).first->second;
    }

    void runOneBlock()
    {
        auto* output = reinterpret_cast<LV2_Atom*> (controlOut.data());
        output->size = (uint32_t) (controlOut.size() * sizeof (uint64_t) - sizeof (LV2_Atom));
        output->type = urid (LV2_ATOM__Chunk);
        descriptor->run (instance, (uint32_t) blockSize);
    }

    static LV2_State_Status store (LV2_State_Handle handle, uint32_t key, const void* value, size_t size, uint32_t, uint32_t)
    {
        auto& host = *static_cast<MinimalLv2Host*> (handle);
        if (key == host.urid ((Lv2Description::pluginUri + ":StateString").toRawUTF8()))
            host.savedText = juce::String::fromUTF8 (static_cast<const char*> (value), (int) strnlen (static_cast<const char*> (value), size));
        return LV2_STATE_SUCCESS;
    }
};

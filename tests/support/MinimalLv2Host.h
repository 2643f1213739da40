#pragma once

#include "support/Lv2Description.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <dlfcn.h>
#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/patch/patch.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>
#include <map>
#include <string>

// A host of the built LV2 binary in the test process, through the plug-in's LV2 interface only: it instantiates and
// activates one instance at 48 kHz, runs blocks of 64 frames, sends parameter changes as jalv does, reads the ones the
// plug-in sends back, and saves and restores the plug-in's LV2 state.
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
        run (selections);
        run(); // the next block carries no events
    }

    using Values = std::map<juce::String, float>; // identifier -> plain value

    /** Runs one block whose input sequence holds one patch:Set per (parameter, value), and returns the patch:Sets
        the plug-in sent back in its output sequence. */
    Values run (const std::vector<std::pair<juce::String, float>>& sets = {})
    {
        LV2_Atom_Forge forge;
        lv2_atom_forge_init (&forge, &map);
        lv2_atom_forge_set_buffer (&forge, reinterpret_cast<uint8_t*> (controlIn.data()), controlIn.size() * sizeof (uint64_t));
        LV2_Atom_Forge_Frame sequence;
        lv2_atom_forge_sequence_head (&forge, &sequence, 0);
        for (const auto& [identifier, value] : sets)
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
        return reported();
    }

    /** The audio of the next block's input, and of the last block's output. */
    std::array<float, blockSize>& input (int channel) { return audio[(size_t) channel]; }
    const std::array<float, blockSize>& output (int channel) const { return audio[(size_t) channel + 2]; }

    /** The plug-in's parameter values as its LV2 state holds them. */
    Values savedParameters()
    {
        Values values;
        if (auto xml = savedState())
            for (auto* parameter : xml->getChildWithTagNameIterator ("PARAM"))
                values[parameter->getStringAttribute ("id")] = (float) parameter->getDoubleAttribute ("value");
        return values;
    }

    /** The plug-in's LV2 state, as the XML it holds. */
    std::unique_ptr<juce::XmlElement> savedState()
    {
        const auto* state = static_cast<const LV2_State_Interface*> (descriptor->extension_data (LV2_STATE__interface));
        savedText.clear();
        state->save (instance, &MinimalLv2Host::store, this, LV2_STATE_IS_POD, nullptr);

        juce::MemoryBlock block;
        block.fromBase64Encoding (savedText);
        return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    }

    /** Gives the plug-in an LV2 state to restore, as a host does when it loads a session or a preset. */
    void restore (const juce::XmlElement& xml)
    {
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (xml, block);
        savedText = block.toBase64Encoding();
        const auto* state = static_cast<const LV2_State_Interface*> (descriptor->extension_data (LV2_STATE__interface));
        state->restore (instance, &MinimalLv2Host::retrieve, this, LV2_STATE_IS_POD, nullptr);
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

    Values reported()
    {
        Values values;
        const auto* sequence = reinterpret_cast<const LV2_Atom_Sequence*> (controlOut.data());
        if (sequence->atom.type != urid (LV2_ATOM__Sequence))
            return values;
        LV2_ATOM_SEQUENCE_FOREACH (sequence, event)
        {
            const auto* object = reinterpret_cast<const LV2_Atom_Object*> (&event->body);
            if (event->body.type != urid (LV2_ATOM__Object) || object->body.otype != urid (LV2_PATCH__Set))
                continue;
            const LV2_Atom* property = nullptr;
            const LV2_Atom* value = nullptr;
            lv2_atom_object_get (object, urid (LV2_PATCH__property), &property, urid (LV2_PATCH__value), &value, 0);
            if (property == nullptr || value == nullptr || value->type != urid (LV2_ATOM__Float))
                continue;
            const auto uri = uriOf (reinterpret_cast<const LV2_Atom_URID*> (property)->body);
            values[juce::String (uri).fromLastOccurrenceOf (":", false, false)] = reinterpret_cast<const LV2_Atom_Float*> (value)->body;
        }
        return values;
    }

    std::string uriOf (LV2_URID id) const
    {
        for (const auto& [uri, mapped] : urids)
            if (mapped == id)
                return uri;
        return {};
    }

    static const void* retrieve (LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type, uint32_t* flags)
    {
        auto& host = *static_cast<MinimalLv2Host*> (handle);
        if (key != host.urid ((Lv2Description::pluginUri + ":StateString").toRawUTF8()))
            return nullptr;
        *size = host.savedText.getNumBytesAsUTF8() + 1;
        *type = host.urid (LV2_ATOM__String);
        *flags = LV2_STATE_IS_POD;
        return host.savedText.toRawUTF8();
    }

    static LV2_State_Status store (LV2_State_Handle handle, uint32_t key, const void* value, size_t size, uint32_t, uint32_t)
    {
        auto& host = *static_cast<MinimalLv2Host*> (handle);
        if (key == host.urid ((Lv2Description::pluginUri + ":StateString").toRawUTF8()))
            host.savedText = juce::String::fromUTF8 (static_cast<const char*> (value), (int) strnlen (static_cast<const char*> (value), size));
        return LV2_STATE_SUCCESS;
    }
};

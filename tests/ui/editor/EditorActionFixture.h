#pragma once

#include "parameters/ParameterIds.h"
#include "support/GestureCounter.h"
#include "support/ScopedEnvironment.h"
#include "support/ScriptedDialogs.h"
#include "ui/common/UiRandom.h"
#include "ui/editor/EditorFixture.h"

/** An editor whose dialogs are scripted and whose user presets live in a home folder of the test's own (removed
    afterwards), with a count of the gestures the host hears, a seeded chance and no welcome bubble in the way. */
struct EditorActionFixture
{
    const juce::File home = makeHome();
    ScopedEnvironment homeVariable { "HOME", home.getFullPathName() };
    ScopedEnvironment configVariable { "XDG_CONFIG_HOME", std::nullopt };
    ScopedEnvironment noDemo { "CV_DEMO_CAT_BUBBLE", std::nullopt };
    ScopedEnvironment noWelcome { "CV_SCREEN_BOOT", "0" };
    juce::Random seeded { 47 };
    UiRandom::Replacement chance { seeded };
    ScriptedDialogs dialogs;
    EditorFixture f { dialogs };
    CorvaneAudioProcessorEditor& editor = *f.editor;
    GestureCounter gestures { f.processor };

    ~EditorActionFixture() { home.deleteRecursively(); }

    /** A fresh home folder; the user preset folder inside it is made only by a save. */
    static juce::File makeHome()
    {
        const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("corvane-gear-" + juce::Uuid().toString());
        folder.createDirectory();
        return folder;
    }

    juce::File presetFolder() const { return f.processor.presetManager.getUserPresetFolder(); }

    CatBubbleComponent& bubble() { return editor.getCatBubble(); }

    float plain (const char* id) { return f.processor.parameters.getRawParameterValue (id)->load(); }

    void set (const char* id, float plainValue)
    {
        auto* parameter = f.processor.parameters.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    }

    /** The item of a freshly prepared menu. */
    GearMenuModel::Entry item (int id)
    {
        const auto menu = editor.prepareGearMenu();
        const auto* entry = GearMenuModel::find (menu, id);
        return entry != nullptr ? *entry : GearMenuModel::Entry {};
    }

    /** Writes a preset file with this output gain into the user folder, which it makes as a first save would. */
    void writePreset (const juce::String& stem, float gainDb)
    {
        const auto text = "<Parameters stateVersion=\"4\"><PARAM id=\"outputGainDb\" value=\"" + juce::String (gainDb) + "\"/></Parameters>";
        presetFolder().createDirectory();
        presetFolder().getChildFile (stem + ".xml").replaceWithText (text);
    }
};

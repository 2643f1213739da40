#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

/** The plug-in's preset store: the default state, the nine factory presets, and the user presets, one XML file per
    preset in a folder of the user's own. Every file read back is size-bounded, parsed as untrusted XML and validated
    against the parameter catalogue before it replaces the live state; every file written goes through a temporary
    file beside its target, so a failed write never leaves a half-written file in place of the old one.

    Message thread only; the current preset name may also be read from other threads. */
class PresetManager
{
public:
    struct FactoryPreset
    {
        juce::String name;
        std::function<void (juce::AudioProcessorValueTreeState&)> apply;
    };

    /** The largest preset file that is read. */
    static constexpr juce::int64 maxPresetFileBytes = 4'194'304;
    /** The longest sanitised name, in characters, and in bytes of UTF-8, so that the file name stays well within the
        file system's limit. */
    static constexpr int maxNameCharacters = 64;
    static constexpr int maxNameBytes = 200;

    /** Takes the default state from the parameter state as it is now (before any root property is added); the user
        preset folder is made by the first save, not here. */
    PresetManager (juce::AudioProcessorValueTreeState& state, const juce::File& userPresetFolder = getUserPresetDirectory());

    /** The folder "Presets" inside the folder "Corvane" of the user's application-data folder (not created here). */
    static juce::File getUserPresetDirectory();

    /** A typed name as a file stem: blanks (Unicode spaces too) folded, reserved characters replaced, no leading or
        trailing full stops, at most 64 characters and 200 bytes. Empty when the name is refused: nothing left, a slash
        or backslash, a control that reorders the text's display (U+202E), or a name kept for a device ("con", "LPT1"). */
    static juce::String sanitizePresetName (const juce::String& name);

    /** The file that saving under this name writes: the sanitised name with ".xml" in the user preset folder. */
    juce::File getPresetFileForName (const juce::String& name) const;

    /** Writes the current settings as a user preset, making the user preset folder when it is missing; false when the
        name is refused, when the file exists and overwrite is false, or when writing failed. The status says which. */
    bool savePreset (const juce::String& name, bool overwrite);

    /** Loads a user preset by a listed name or a typed one; the outcome is the status text and the current preset
        name. Returns true when the state was replaced. */
    bool loadPreset (const juce::String& name);

    /** Loads exactly this listed preset file, as `loadPreset` does. */
    bool loadPresetFile (const juce::File& file);

    /** Resets every parameter to its default, drops the root properties and applies factory preset `index`; an index
        outside the list does nothing. */
    void loadFactoryPreset (int index);

    /** The user presets' names (their file names without ".xml"), sorted ignoring letter case. */
    juce::StringArray getUserPresetNames() const;

    /** The user presets' files, in the order of their names. */
    juce::Array<juce::File> getUserPresetFiles() const;

    /** Deletes the user preset of a listed or typed name; when it was the current preset, the current name becomes
        "Init". False when there was no such file or it could not be deleted. */
    bool deleteUserPreset (const juce::String& name);

    /** Deletes exactly this listed preset file, as `deleteUserPreset` does; a file outside the user preset folder or
        without ".xml" is never touched. */
    bool deleteUserPresetFile (const juce::File& file);

    /** Writes the current settings, with every root property the live state holds, to a file chosen by the user,
        replacing it whole; the outcome goes into the status text. */
    bool exportCurrentSettings (const juce::File& destination);

    const juce::ValueTree& getDefaultState() const noexcept { return defaultState; }
    const std::vector<FactoryPreset>& getFactoryPresets() const noexcept { return factoryPresets; }
    juce::File getUserPresetFolder() const { return userFolder; }
    juce::String getCurrentPresetName() const { return *currentPresetName.load(); }
    juce::String getLastStatus() const { return lastStatus; }

private:
    juce::Array<juce::File> findUserPresetFiles() const;
    /** The listed file of exactly this name, else the file of its sanitised name (invalid when that is refused). */
    juce::File resolveUserPresetFile (const juce::String& name) const;
    void setCurrentPresetName (const juce::String& name);

    juce::AudioProcessorValueTreeState& state;
    juce::ValueTree defaultState;
    juce::File userFolder;
    std::atomic<std::shared_ptr<const juce::String>> currentPresetName { std::make_shared<const juce::String> ("Init") };
    juce::String lastStatus { "No preset operation has run" };
    std::vector<FactoryPreset> factoryPresets;
};

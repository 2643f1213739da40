#include "state/PresetManager.h"

#include "platform/FileStatus.h"
#include "platform/StagedFile.h"
#include "state/FactoryPresets.h"
#include "state/StateDocumentFile.h"
#include "state/StateProperties.h"
#include "state/StateRestore.h"

namespace
{
constexpr auto presetExtension = ".xml";

// The status texts of a written document's three outcomes.
struct WriteStatus
{
    const char* notSerializable;
    const char* notWritten;
    const char* written;
};

// Writes a state document through a temporary file; the outcome becomes the status text.
bool writeDocument (const juce::ValueTree& tree, const juce::File& target, const WriteStatus& texts, juce::String& status)
{
    using Result = StateDocumentFile::WriteResult;
    const auto result = StateDocumentFile::write (tree, target);
    status = result == Result::written ? texts.written : result == Result::notSerializable ? texts.notSerializable
                                                                                           : texts.notWritten;
    return result == Result::written;
}

bool isReservedInFileNames (juce::juce_wchar c) noexcept
{
    return c < 0x20 || juce::String ("\\/:*?\"<>|").containsChar (c);
}

// The space characters other than the plain one, which a name is trimmed of and folded at like any blank.
bool isUnicodeSpace (juce::juce_wchar c) noexcept
{
    return c == 0xa0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200b) || c == 0x202f || c == 0x205f || c == 0x3000 || c == 0xfeff;
}

// The controls that reorder how a text is shown: a name holding one could show as another name.
bool isBidirectionalControl (juce::juce_wchar c) noexcept
{
    return c == 0x061c || c == 0x200e || c == 0x200f || (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069);
}

// The names that some file systems keep for devices, whatever follows them after a full stop ("con", "LPT1.take").
bool isReservedDeviceName (const juce::String& name)
{
    const auto stem = name.upToFirstOccurrenceOf (".", false, false).trimEnd().toUpperCase();
    if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL")
        return true;
    return stem.length() == 4 && (stem.startsWith ("COM") || stem.startsWith ("LPT")) && stem.getLastCharacter() >= '1'
           && stem.getLastCharacter() <= '9';
}
} // namespace

PresetManager::PresetManager (juce::AudioProcessorValueTreeState& stateToUse, const juce::File& userPresetFolder)
    : state (stateToUse),
      defaultState (stateToUse.copyState()),
      userFolder (userPresetFolder)
{
    factoryPresets = FactoryPresets::all();
}

juce::File PresetManager::getUserPresetDirectory()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Corvane")
        .getChildFile ("Presets");
}

juce::String PresetManager::sanitizePresetName (const juce::String& name)
{
    juce::String blanksPlain;
    for (auto p = name.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (isBidirectionalControl (c))
            return {};
        blanksPlain += isUnicodeSpace (c) ? juce::juce_wchar (' ') : c;
    }

    auto text = blanksPlain.trim();
    if (text.isEmpty() || text.containsAnyOf ("/\\"))
        return {};

    auto words = juce::StringArray::fromTokens (text, " \t\r\n", "");
    words.removeEmptyStrings (true);
    text = words.joinIntoString (" ");

    juce::String replaced;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        replaced += isReservedInFileNames (c) ? juce::juce_wchar ('_') : c;
    }
    text = replaced;

    while (text.endsWithChar ('.') || text.endsWithChar (' '))
        text = text.dropLastCharacters (1);
    while (text.startsWithChar ('.'))
        text = text.substring (1);
    text = text.trim();

    if (text.length() > maxNameCharacters)
        text = text.substring (0, maxNameCharacters).trim();

    // Characters are dropped whole, so the cut never splits one.
    if ((int) text.getNumBytesAsUTF8() > maxNameBytes)
    {
        while ((int) text.getNumBytesAsUTF8() > maxNameBytes)
            text = text.dropLastCharacters (1);
        text = text.trim();
    }
    return isReservedDeviceName (text) ? juce::String() : text;
}

juce::File PresetManager::getPresetFileForName (const juce::String& name) const
{
    return userFolder.getChildFile (sanitizePresetName (name) + presetExtension);
}

bool PresetManager::savePreset (const juce::String& name, bool overwrite)
{
    const auto key = sanitizePresetName (name);
    if (key.isEmpty())
    {
        lastStatus = "Preset name is invalid";
        return false;
    }

    const auto target = getPresetFileForName (key);
    if (FileStatus::of (target).isRegularFile && ! overwrite)
    {
        lastStatus = "Preset already exists";
        return false;
    }
    userFolder.createDirectory(); // made on the first save only; one that cannot be made fails the write below

    auto preset = state.copyState();
    preset.setProperty (StateProperties::presetName, key, nullptr);
    StateProperties::stampVersion (preset);
    StateProperties::removeEmbeddedData (preset);
    preset.removeProperty (StateProperties::abShowingA, nullptr);

    if (! writeDocument (preset, target, { "Could not serialize preset", "Could not write preset atomically", "Preset saved" }, lastStatus))
        return false;

    setCurrentPresetName (key);
    return true;
}

bool PresetManager::loadPreset (const juce::String& name)
{
    const auto file = resolveUserPresetFile (name);
    return file != juce::File() && loadPresetFile (file);
}

bool PresetManager::loadPresetFile (const juce::File& file)
{
    const auto read = StateDocumentFile::read (file, maxPresetFileBytes);
    switch (read.problem)
    {
        case StateDocumentFile::ReadProblem::notAFile:
            lastStatus = "Preset file does not exist";
            return false;
        case StateDocumentFile::ReadProblem::emptyOrTooLarge:
            lastStatus = "Preset file is empty or too large";
            return false;
        case StateDocumentFile::ReadProblem::malformed:
            lastStatus = "Preset XML is malformed";
            return false;
        case StateDocumentFile::ReadProblem::none:
            break;
    }

    // The parameters and the tree's properties only: maps, slots, trim and bypass stay as they are.
    const auto outcome = StateRestore::apply (juce::ValueTree::fromXml (*read.document), StateRestore::Target { state });
    if (! outcome.ok)
    {
        lastStatus = outcome.message;
        return false;
    }

    setCurrentPresetName (file.getFileNameWithoutExtension());
    lastStatus = "Preset loaded";
    return true;
}

void PresetManager::loadFactoryPreset (int index)
{
    if (! juce::isPositiveAndBelow (index, (int) factoryPresets.size()))
        return;

    state.replaceState (defaultState.createCopy());
    factoryPresets[(size_t) index].apply (state);
    setCurrentPresetName (factoryPresets[(size_t) index].name);
}

juce::Array<juce::File> PresetManager::findUserPresetFiles() const
{
    // A save that was killed leaves its temporary behind; the listing never takes it, and clears it here.
    StagedFile::removeLeftovers (userFolder);
    auto files = userFolder.findChildFiles (juce::File::findFiles, false, juce::String ("*") + presetExtension);
    files.removeIf ([] (const juce::File& file)
                    { return ! FileStatus::of (file).isRegularFile; });
    return files;
}

juce::StringArray PresetManager::getUserPresetNames() const
{
    juce::StringArray names;
    for (const auto& file : getUserPresetFiles())
        names.add (file.getFileNameWithoutExtension());
    return names;
}

juce::Array<juce::File> PresetManager::getUserPresetFiles() const
{
    auto files = findUserPresetFiles();
    std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
               { return a.getFileNameWithoutExtension().compareIgnoreCase (b.getFileNameWithoutExtension()) < 0; });
    return files;
}

// A listed name is taken as it is: a file copied in under a name that sanitising would change (say "a:b.xml") must
// not make the store act on another preset ("a_b.xml").
juce::File PresetManager::resolveUserPresetFile (const juce::String& name) const
{
    for (const auto& file : findUserPresetFiles())
        if (file.getFileNameWithoutExtension() == name)
            return file;

    return sanitizePresetName (name).isEmpty() ? juce::File() : getPresetFileForName (name);
}

bool PresetManager::deleteUserPreset (const juce::String& name)
{
    return deleteUserPresetFile (resolveUserPresetFile (name));
}

bool PresetManager::deleteUserPresetFile (const juce::File& file)
{
    if (file.getParentDirectory() != userFolder || ! file.hasFileExtension (presetExtension)
        || ! FileStatus::of (file).isRegularFile || ! file.deleteFile())
        return false;

    if (getCurrentPresetName() == file.getFileNameWithoutExtension())
        setCurrentPresetName ("Init");
    return true;
}

bool PresetManager::exportCurrentSettings (const juce::File& destination)
{
    if (FileStatus::of (destination).isFolder)
    {
        lastStatus = "Invalid export destination";
        return false;
    }

    // Unlike a preset, the export keeps every root property the live state holds.
    auto settings = state.copyState();
    StateProperties::stampVersion (settings);

    return writeDocument (settings,
                          destination,
                          { "Could not serialize current settings", "Could not export current settings", "Current settings exported" },
                          lastStatus);
}

void PresetManager::setCurrentPresetName (const juce::String& name)
{
    currentPresetName.store (std::make_shared<const juce::String> (name));
}

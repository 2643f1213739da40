#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <string>
#include <string_view>
#include <unordered_map>

/**
    The editor's plain view of the parameter tree for its feeds and the scope's node gestures: values read as the
    parameters' plain values, and writes that set a plain value directly, notifying the host without a change gesture
    (as a drag on the scope does). An identifier that names no parameter reads as the fallback and writes nothing.

    The editor's tick reads dozens of values 30 times a second, so every parameter's value is found once, when the
    view is made, and kept in a hashed table: a read costs a hash and a load, and makes no string. Message thread
    only.
*/
class PlainParameters
{
public:
    explicit PlainParameters (juce::AudioProcessorValueTreeState& parameters);

    /** One parameter's plain value found once, for reads that make no look-up; an identifier that names no parameter
        reads as the fallback. Lives as long as the parameter tree. */
    class Handle
    {
    public:
        Handle() = default;
        float value() const noexcept { return raw != nullptr ? raw->load (std::memory_order_relaxed) : fallback; }
        /** A choice index or type: the plain value truncated to a whole number. */
        int index() const noexcept { return (int) value(); }

    private:
        friend class PlainParameters;
        Handle (const std::atomic<float>* rawValue, float fallbackValue) : raw (rawValue), fallback (fallbackValue) {}

        const std::atomic<float>* raw = nullptr;
        float fallback = 0.0f;
    };

    Handle handle (juce::StringRef id, float fallback = 0.0f) const;

    float value (juce::StringRef id, float fallback = 0.0f) const;
    /** On at 0.5 and above. */
    bool isOn (juce::StringRef id, bool fallback = false) const;
    /** A choice index or type: the plain value truncated to a whole number. */
    int index (juce::StringRef id, int fallback = 0) const;

    /** Sets a plain value, limited to the parameter's range by its own conversion. */
    void set (const juce::String& id, float plainValue);
    void setToDefault (const juce::String& id);

private:
    struct Hash
    {
        using is_transparent = void;
        size_t operator() (std::string_view text) const noexcept { return std::hash<std::string_view> {}(text); }
    };

    juce::AudioProcessorValueTreeState& tree;
    std::unordered_map<std::string, const std::atomic<float>*, Hash, std::equal_to<>> rawValues;
};

#pragma once

#include "bridge/MeterReadings.h"
#include "ui/common/UiAnimation.h"
#include "ui/common/UiTick.h"
#include "ui/common/UiTimer.h"
#include "ui/displays/CrtScreenLayers.h"
#include "ui/displays/CrtTextPicture.h"
#include "ui/displays/LevelBarsComponent.h"
#include "ui/displays/PeakHoldTiming.h"
#include "ui/displays/StatusPanelComponent.h"
#include "ui/render/PictureCache.h"
#include "ui/theme/CvCrt.h"
#include "ui/theme/HeaderLook.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

/** The metering column at the right of the editor, over a brushed metal plate: the IN/OUT source toggle, the headroom
    status panel, the left and right level bars and the RMS, PEAK and LUFS readouts of the selected meter point.

    It only reads the meter atomics that the audio thread publishes (never writes anything back). Its tick, 30 times a
    second (15 in safe mode, never with CORVANE_SAFE_UI "1"), works out the tick's length, holds the readouts' peaks
    and hands the selected point's levels to its children, which repaint what changed; the plate is painted once per
    size. Every new strip starts at IN. Message thread only. */
class MeterStrip : public juce::Component,
                   private UiTimer
{
public:
    /** The meter point shown. */
    enum class Source
    {
        input = 0, ///< before processing (IN)
        output = 1 ///< after processing (OUT)
    };

    /** The held PEAK of a readout: a rise is taken at once, held, then falls at a fixed rate. */
    struct PeakHoldState
    {
        float heldDb = -100.0f;       ///< within -100..+18
        float holdRemainingMs = 0.0f; ///< never negative

        /** Takes the tick's amplitude (finite, not negative) and returns the held amplitude (0 at -100 dB), holding and
            falling as `timing` says. A tick length that is not a positive finite number counts as 1/30 s; it is kept
            within 1/240..0.25 s. */
        float update (float amplitude, float dt, const PeakHoldTiming& timing);
    };

    /** The IN and OUT pills. */
    class SourceToggleComponent : public juce::Component
    {
    public:
        /** A pill in its accent colour while on, dark while off. */
        class Pill : public juce::ToggleButton
        {
        public:
            Pill (const juce::String& caption, juce::Colour accentColour, const juce::String& tooltip);
            void paintButton (juce::Graphics&, bool highlighted, bool pressed) override;

            juce::Colour accent;
        };

        SourceToggleComponent();

        /** A click on either pill, also on the one already on. */
        std::function<void (Source)> onSourceChanged;

        /** Sets the pills to the source without a notification. */
        void show (Source source);
        Source getCurrent() const noexcept { return current; }

        void resized() override;

        Pill inPill { "IN", HeaderLook::accentTeal, "IN - show input metering (before processing)" };
        Pill outPill { "OUT", HeaderLook::accentOrange, "OUT - show output metering (after processing)" };

    private:
        void choose (Source source);

        Source current = Source::input;
    };

    /** The CRT screen with the RMS, PEAK and LUFS rows of the selected point. */
    class ReadoutsComponent : public juce::Component,
                              public juce::SettableTooltipClient,
                              private UiTimer
    {
    public:
        /** What the strip's tick hands over. */
        struct Readings
        {
            Source source = Source::input;
            bool hasMeters = false;
            std::array<float, 4> values {}; ///< linear, 0..16: input RMS, input held peak, output RMS, output held peak
            bool loudnessReady = false;
            float loudnessLufs = -100.0f;

            bool operator== (const Readings&) const = default;
        };

        /** The three rows' texts. */
        struct Texts
        {
            juce::String rms, peak, lufs;

            bool operator== (const Texts&) const = default;
            /** The LUFS row is dimmed while it has no value. */
            bool loudnessDimmed() const { return lufs == noLoudness; }
        };

        /** Starts the power-on static unless CV_SCREEN_BOOT is exactly "0" or safe mode is on. */
        ReadoutsComponent();
        ~ReadoutsComponent() override;

        /** Takes the tick's readings and repaints the value of each row whose text changed. */
        void show (const Readings& readings);
        /** What lies beneath the readouts (CrtScreenLayers::setBackground). */
        void setBackground (std::function<void (juce::Graphics&)> paintBeneath) { layers.setBackground (*this, std::move (paintBeneath)); }
        const Readings& getReadings() const noexcept { return readings; }
        /** The rows' texts as the last readings give them. */
        const Texts& texts() const noexcept { return shown; }
        bool isBooting() const noexcept { return boot.active; }

        /** An RMS or PEAK row: "--", "-inf" or dB with one decimal, then " dB". */
        static juce::String levelText (bool hasMeters, float amplitude);
        /** The LUFS row: "--.-" without a valid value, "-inf" at -99.95 and below, else one decimal. */
        static juce::String loudnessText (bool ready, float lufs);
        static constexpr const char* noLoudness = "--.-";

        void paint (juce::Graphics&) override;
        void resized() override;

    private:
        /** A row's text as a tick makes it, without allocating: compared at every tick, made into a String only when
            it changed (room for any float with one decimal). */
        using RowChars = std::array<char, 48>;
        static RowChars levelChars (bool hasMeters, float amplitude);
        static RowChars loudnessChars (bool ready, float lufs);

        /** Where a row's label and value go, and their sizes. */
        struct RowPlace
        {
            juce::Rectangle<float> label, value;
            float labelSize = 0.0f, valueSize = 0.0f;
        };

        friend struct ::UiTick;
        void timerCallback() override;
        /** The screen within the component. */
        juce::Rectangle<float> screenArea() const;
        /** Where the rows go at the component's size (the label column is measured in its font). */
        std::array<RowPlace, 3> rowPlaces() const;
        void paintRows (juce::Graphics&);

        Readings readings;
        std::array<RowPlace, 3> rows;
        std::array<RowChars, 3> shownChars;
        Texts shown;
        CvCrt::BootStatic boot;
        CrtScreenLayers layers;
        std::array<CrtTextPicture, 3> labelPictures, valuePictures;
    };

    /** Where the children go in a strip of that size, with the gap (CV_STRIP_GAP) and status height (CV_STATUS_H)
        as the environment says now. */
    struct Layout
    {
        juce::Rectangle<int> toggle, status, bars, readouts;

        static Layout forSize (int width, int height);
    };

    MeterStrip();
    ~MeterStrip() override;

    /** The meter atomics to read; null (the start) reads as no meters. They must outlive the strip. */
    void setGlobalMeters (const MeterReadings* meters) noexcept { globalMeters = meters; }
    Source getSource() const noexcept { return source; }

    /** Recomputes the readouts' RMS and held peaks of both points from the meters for a tick of dt seconds. */
    void updateValues (float dt);

    /** The length of a tick: the time since the last one (none yet: 0), or the timer's interval when that is not a
        positive finite number, kept within 1/240..0.25 s. */
    static float tickLength (double nowSeconds, double lastTickSeconds, double intervalSeconds);

    /** Whether the plate of a strip of that size covers every pixel of the area with full opacity. */
    static bool plateCovers (int width, int height, juce::Rectangle<int> area);

    /** The brushed metal plate behind the children of a strip of that size, with its engraved separators. */
    static void paintPlate (juce::Graphics&, int width, int height, const Layout& layout);

    SourceToggleComponent& getSourceToggle() noexcept { return sourceToggle; }
    LevelBarsComponent& getLevelBars() noexcept { return levelBars; }
    StatusPanelComponent& getStatusPanel() noexcept { return statusPanel; }
    ReadoutsComponent& getReadouts() noexcept { return readouts; }
    /** The plate as the last paint drew it. */
    const PictureCache& getPlate() const noexcept { return plate; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    friend struct ::UiTick;
    void timerCallback() override;
    void sourceChanged (Source newSource);

    SourceToggleComponent sourceToggle;
    LevelBarsComponent levelBars;
    StatusPanelComponent statusPanel;
    ReadoutsComponent readouts;
    const MeterReadings* globalMeters = nullptr;
    Source source = Source::input;
    float inRms = 0.0f, outRms = 0.0f;
    float inPeakHeld = 0.0f, outPeakHeld = 0.0f;
    PeakHoldState inPeakHold, outPeakHold;
    double lastTickSeconds = 0.0;
    // The timer's interval, chosen once from the environment: the first tick's length.
    const int tickIntervalMs = UiAnimation::frameIntervalMs();
    Layout layout;
    PictureCache plate;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MeterStrip)
};

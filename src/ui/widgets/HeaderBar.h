#pragma once

#include "ui/common/UiTick.h"
#include "ui/common/UiTimer.h"
#include "ui/render/PictureCache.h"
#include "ui/widgets/BeatPulse.h"
#include "ui/widgets/LogoMark.h"
#include "ui/widgets/PocketComponent.h"

#include <array>
#include <functional>
#include <map>

/** The strip across the top of the editor: the logo mark that tilts with the host's beat, the stamped title with the
    waveform burst and the signature under it, the pocket with the rockers and the status screen, and a utility
    column with the settings gear and the "FX" button. It lays itself out from its size and the environment's header
    and pocket values, paints no background, and reports every action through callbacks (an empty one is not called).
    It knows nothing of the processor: the editor writes back what it shows. Message thread only. */
class HeaderBar : public juce::Component,
                  private UiTimer
{
public:
    /** A transport snapshot for the beat pulse. */
    using BeatInfo = BeatPulse::Snapshot;

    /** The settings gear: a small metal plate with a gear icon; a press released without a drag clicks. */
    class GearButton : public juce::Component,
                       public juce::SettableTooltipClient
    {
    public:
        std::function<void()> onClick;

        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void paint (juce::Graphics&) override;

    private:
        bool hovered = false;
        bool pressed = false;
    };

    /** The "FX" button that opens the Vocal Suite. */
    class FxButton : public juce::Button
    {
    public:
        FxButton();
        void paintButton (juce::Graphics&, bool highlighted, bool down) override;
    };

    /** Where everything sits after the last layout. */
    struct Layout
    {
        juce::Rectangle<int> contentArea, innerArea, leftArea, pocketBounds, logoArea, titleBlock, titleArea, burstArea, signatureArea, revisionArea;
        juce::Rectangle<int> gearBounds, fxBounds;
        float titleFontSize = 32.0f;
        float signatureFontSize = 18.0f;
        float titleWidth = 0.0f;
        bool invalid = false;
    };

    static constexpr const char* titleText = "CORVANE";
    static constexpr const char* signatureText = "by Quillfen";

    HeaderBar();
    /** A header around another logo than the branding's (a null one leaves an empty logo square). */
    explicit HeaderBar (const juce::Image& logoImage);
    ~HeaderBar() override;

    /** True = LIVE. */
    std::function<void (bool)> onProcessingModeChanged;
    /** True = mono. */
    std::function<void (bool)> onChannelModeChanged;
    /** Given the gear, as the anchor of the settings menu. */
    std::function<void (juce::Component*)> onSettingsClicked;
    std::function<void()> onFxClicked;
    /** A click on the status screen while POST is shown. */
    std::function<void()> onQualityClicked;
    std::function<BeatInfo()> beatInfoProvider;

    bool liveMode = true;
    bool monoMode = false;
    juce::String qualityText;
    PocketComponent pocket;
    /** Where the logo mark sits (the mascot's bubble points at it). */
    juce::Rectangle<int> logoArea;

    /** Shows the processing mode and quality on the status screen, with its click, cursor and tooltip. */
    void updateStatusText();

    const Layout& getLayout() const { return layout; }
    const LogoMark& getLogoMark() const { return logo; }
    GearButton& getGearButton() { return gearButton; }
    FxButton& getFxButton() { return fxButton; }

    /** The beat pulse as the last tick left it. */
    float getBeatPulse() const { return beat.getPulse(); }
    double getBeatPhase() const { return beat.getPhase(); }
    bool isBeatActive() const { return beat.isValid(); }
    /** The area the last pulse change repainted (the burst's) and how many times the pulse has repainted. */
    juce::Rectangle<int> getLastPulseRepaint() const { return lastPulseRepaint; }
    int getPulseRepaints() const { return pulseRepaints; }

    /** The logo turns in steps: a pulse is shown at the nearest of logoSteps steps between level (0) and a full pulse,
        within 1/128 of it, which is less than the 0.008 a pulse may move without a repaint. */
    static constexpr int logoSteps = 64;
    /** The step the logo shows: 0 (level) without a beat or at a pulse of 0.01 or less, else the nearest, at least 1. */
    static int logoStepFor (bool beatActive, float pulse) noexcept;
    /** How far the logo reaches at any step (the area its repaints cover) and how many times it has repainted. */
    juce::Rectangle<int> getLogoReach() const;
    int getLogoRepaints() const { return logoRepaints; }
    /** How many times a step of the turned logo has been painted anew rather than copied from its picture. */
    int getLogoStepPaints() const { return logoStepPaints; }

    /** The burst shows the beat at the nearest of burstSteps steps of its pulse and of its phase, within 1/128 of each
        (no point of the burst moves by more than a twentieth of a pixel), each step kept as a picture. */
    static constexpr int burstSteps = 64;
    /** The step the burst shows: 0 without a beat (the still burst), else 1 + pulseStep x burstSteps + phaseStep,
        the pulse's step 0..burstSteps and the phase's step 0..burstSteps - 1 (a whole beat is its start again). */
    static int burstStepFor (bool beatActive, float pulse, double phase) noexcept;
    /** How many times a step of the burst has been painted anew rather than copied from its picture. */
    int getBurstStepPaints() const { return burstStepPaints; }

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

private:
    friend struct ::UiTick;
    void timerCallback() override;

    void paintLogo (juce::Graphics&) const;
    void paintTitle (juce::Graphics&) const;
    void paintBurst (juce::Graphics&, int step) const;
    void paintSignature (juce::Graphics&) const;
    Layout layOut (int width, int height) const;

    Layout layout;
    LogoMark logo;
    // What does not move is painted once per layout and scale: the three stamped layers of the logo, the logo turned
    // as one image at each step of the beat (painted at the step's first paint), the title and the signature.
    PictureCache logoPicture { PictureCache::Coverage::partial, juce::Graphics::mediumResamplingQuality };
    std::array<PictureCache, logoSteps + 1> logoStepPictures;
    PictureCache titlePicture;
    PictureCache signaturePicture;
    // The burst at the steps it has shown: about a hundred while a steady beat plays, each about 14 kB at scale 1;
    // past maxBurstPictures they are all let go and painted again as they show.
    static constexpr size_t maxBurstPictures = 256;
    std::map<int, PictureCache> burstStepPictures;
    int burstStepPaints = 0;
    BeatPulse beat;
    float lastPaintedPulse = -1.0f;
    juce::Rectangle<int> lastPulseRepaint;
    int pulseRepaints = 0;
    int shownLogoStep = 0;
    int logoRepaints = 0;
    int logoStepPaints = 0;
    GearButton gearButton;
    FxButton fxButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HeaderBar)
};

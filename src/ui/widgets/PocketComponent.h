#pragma once

#include "ui/widgets/RockerSwitch.h"
#include "ui/widgets/StatusScreenComponent.h"

/** The recessed bay in the header that holds, top to bottom, the MONO / STEREO rocker, the LIVE / POST rocker and the
    status screen. It lays them out inside the bay (giving way in gaps, then bezel, then screen and rockers when it is
    low), paints the bay and the wells under them, forwards their changes to the header and shows the channel-mode
    overlay on the screen. Message thread only. */
class PocketComponent : public juce::Component
{
public:
    PocketComponent();
    ~PocketComponent() override;

    /** True = mono. */
    std::function<void (bool)> onChannelModeChange;
    /** True = LIVE. */
    std::function<void (bool)> onProcessingModeChange;
    std::function<void()> onStatusClick;

    RockerSwitch channelRocker;
    RockerSwitch modeRocker;
    StatusScreenComponent statusScreen;

    /** The header's inner height, shown only in the debug readout. */
    int headerInnerHeight = 0;

    /** Shows the channel mode on the rocker and the screen's tag; a real change also shows "MODE: MONO" or
        "MODE: STEREO" on the screen for CV_MODE_OVERLAY_MS (300..1400, default 800), unless animations are off. */
    void setMonoStereo (bool mono);

    /** The areas and measures of the last layout. */
    struct Layout
    {
        juce::Rectangle<int> localArea, paddedArea, bayArea, contentArea;
        juce::Rectangle<int> channelRockerBounds, modeRockerBounds, screenBounds;
        int contentHeight = 0, rockerHeight = 0, screenHeight = 0, stackGap = 0, bezelPad = 0;
        bool invalid = false;
    };
    const Layout& getLayout() const { return layout; }

    /** The layout of a pocket of that size. */
    static Layout layOut (int width, int height);

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void paintBay (juce::Graphics&) const;
    void paintWells (juce::Graphics&) const;
    void paintDebugReadouts (juce::Graphics&) const;

    Layout layout;
    bool monoSelected = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PocketComponent)
};

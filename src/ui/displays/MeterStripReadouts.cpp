/*
 * Turns the strip's level and loudness readings into three short texts and draws them on a small
 * CRT-style screen. show formats the readings of the chosen source into fixed char arrays,
 * compares them with those on display and repaints the rows whose text differs. resized works out
 * the row places that both show and paint use, so they have to follow any change of size. paint
 * lays the screen body first, then the rows, then the overlays. A 30 Hz timer repaints the whole
 * component while the power-on static lasts.
 */
#include "ui/displays/MeterStrip.h"

#include "platform/EnvironmentValues.h"
#include "ui/common/OneDecimalText.h"
#include "ui/common/UiAnimation.h"
#include "ui/common/UiClock.h"
#include "ui/theme/CvFonts.h"

#include <cmath>
#include <cstdio>

namespace
{
const juce::Colour valueColour { 0xff46d6ca };
const juce::Colour dimmedValueColour { 0xbf46d6ca };
const juce::Colour labelColour { 0xd946d6ca };
const char* const rowLabels[] { "RMS", "PEAK", "LUFS" };

double nowSeconds()
{
    return UiClock::current().highResolutionMs() / 1000.0;
}

/** Only CV_SCREEN_BOOT "0" or safe mode keeps the readouts' power-on static away. */
bool bootWanted()
{
    return EnvironmentValues::read ("CV_SCREEN_BOOT").value_or ("1") != "0" && ! UiAnimation::safeMode();
}
} // namespace

// shown is built from shownChars, so shownChars has to be declared before it in the class. Both
// start as the texts for no readings, which keeps them in step for the first comparison in show.
MeterStrip::ReadoutsComponent::ReadoutsComponent()
    : shownChars { levelChars (false, 0.0f), levelChars (false, 0.0f), loudnessChars (false, 0.0f) },
      shown { shownChars[0].data(), shownChars[1].data(), shownChars[2].data() },
      boot { nowSeconds(), bootWanted() }
{
    if (boot.active)
        startTimerHz (30);
}

MeterStrip::ReadoutsComponent::~ReadoutsComponent()
{
    stopTimer();
}

// Turns a linear amplitude into decibels: 0.5 gives 20 * log10 (0.5) = -6.02 and so "-6.0 dB".
// Zero is taken as -100, and whatever would round to -100.0 or lower reads "-inf dB". A negative
// amplitude counts as no reading. The array starts zeroed, because show compares whole arrays,
// including the chars after the text's end.
MeterStrip::ReadoutsComponent::RowChars MeterStrip::ReadoutsComponent::levelChars (bool hasMeters, float amplitude)
{
    // One decimal as the framework writes a number with one decimal place (fixed, nearest).
    RowChars text {};
    if (! hasMeters || amplitude < 0.0f)
        std::snprintf (text.data(), text.size(), "-- dB");
    else if (const auto db = amplitude > 0.0f ? 20.0f * std::log10 (amplitude) : -100.0f; db > -99.95f)
        OneDecimalText::write (text, "", db, " dB");
    else
        std::snprintf (text.data(), text.size(), "-inf dB");
    return text;
}

MeterStrip::ReadoutsComponent::RowChars MeterStrip::ReadoutsComponent::loudnessChars (bool ready, float lufs)
{
    RowChars text {};
    // An infinite value of either sign shows noLoudness; "-inf" is kept for finite values that
    // would round to -100.0 or lower.
    if (! ready || ! std::isfinite (lufs))
        std::snprintf (text.data(), text.size(), "%s", noLoudness);
    else if (lufs <= -99.95f)
        std::snprintf (text.data(), text.size(), "-inf");
    else
        OneDecimalText::write (text, "", lufs, "");
    return text;
}

juce::String MeterStrip::ReadoutsComponent::levelText (bool hasMeters, float amplitude)
{
    return levelChars (hasMeters, amplitude).data();
}

juce::String MeterStrip::ReadoutsComponent::loudnessText (bool ready, float lufs)
{
    return loudnessChars (ready, lufs).data();
}

void MeterStrip::ReadoutsComponent::show (const Readings& newReadings)
{
    readings = newReadings;
    // The values hold RMS and peak of the input at 0 and 1, then those of the output at 2 and 3.
    // Loudness has one value, whichever source is chosen.
    const auto first = readings.source == Source::input ? 0 : 2;
    const std::array<RowChars, 3> now { levelChars (readings.hasMeters, readings.values[(size_t) first]),
                                        levelChars (readings.hasMeters, readings.values[(size_t) first + 1]),
                                        loudnessChars (readings.loudnessReady, readings.loudnessLufs) };
    // Only a value whose text changed is made into a String and drawn again.
    juce::String Texts::*const fields[] { &Texts::rms, &Texts::peak, &Texts::lufs };
    // now, shownChars, fields and rows share one order: RMS, peak, loudness. A change to that
    // order has to be made in all of them, and in rowLabels and paintRows.
    for (size_t i = 0; i < now.size(); ++i)
        if (now[i] != shownChars[i])
        {
            shownChars[i] = now[i];
            shown.*fields[i] = now[i].data();
            repaint (rows[i].value.toNearestInt());
        }
}

void MeterStrip::ReadoutsComponent::resized()
{
    rows = rowPlaces();
}

void MeterStrip::ReadoutsComponent::timerCallback()
{
    if (! boot.keepsRunning (nowSeconds()))
        stopTimer();
    // Also runs on the tick that stops the timer, so that one more frame follows and replaces the
    // last one with static.
    repaint();
}

void MeterStrip::ReadoutsComponent::paint (juce::Graphics& g)
{
    const auto area = screenArea();
    // The screen is 12 px narrower and 6 px lower than the component, so a component under 42 x 26
    // gets no rows: a flat dark box, or not even that when the screen is under 10 px either way.
    if (area.getWidth() < 30.0f || area.getHeight() < 20.0f)
    {
        layers.paintBeneath (g);
        if (area.getWidth() >= 10.0f && area.getHeight() >= 10.0f)
        {
            g.setColour (juce::Colour (0xff14191c));
            g.fillRoundedRectangle (area, 4.0f);
        }
        return;
    }

    CvCrt::Style style;
    style.cornerRadius = 10.5f;
    const auto width = getWidth(), height = getHeight();
    const auto glass = area.reduced (3.0f); // where the kit's screen body puts its glass
    layers.drawBody (g, width, height, [&] (juce::Graphics& body)
                     { CvCrt::drawCrtScreenBase (body, area, style); });
    // The rows lie between the body and the overlays, so that the overlays fall across the text as
    // well.
    paintRows (g);

    const auto now = nowSeconds();
    // The static changes with time, so it is drawn straight into g over the overlays. The return
    // keeps drawCover from laying the overlays a second time.
    if (const auto staticAmount = boot.amountAt (now); staticAmount > 0.0f)
    {
        CvCrt::drawCrtOverlays (g, glass, style);
        CvCrt::drawBootStaticOverlay (g, glass, staticAmount, now);
        return;
    }
    layers.drawCover (g, width, height, { (float) CvCrt::scanlinesSwitchedOn(), (float) CvCrt::noiseSwitchedOn() }, [&] (juce::Graphics& cover)
                      { CvCrt::drawCrtOverlays (cover, glass, style); });
}

juce::Rectangle<float> MeterStrip::ReadoutsComponent::screenArea() const
{
    return { 6.0f, 3.0f, (float) juce::jmax (0, getWidth() - 12), (float) juce::jmax (0, getHeight() - 6) };
}

std::array<MeterStrip::ReadoutsComponent::RowPlace, 3> MeterStrip::ReadoutsComponent::rowPlaces() const
{
    const auto inner = screenArea().reduced (9.0f);
    // Three rows share the height left after two gaps of 2 px. A component 58 high has a screen of
    // 52 and an inner height of 34, so each row gets 10, the labels 8.4 and the values 9.4.
    const auto rowH = (inner.getHeight() - 4.0f) / 3.0f;
    const auto labelSize = juce::jlimit (8.0f, 12.0f, 0.84f * rowH);
    const auto valueSize = juce::jlimit (9.0f, 14.5f, 0.94f * rowH);
    const auto labelFont = CvFonts::interfaceText (labelSize * CvFonts::monoScale, false);

    std::array<RowPlace, 3> places;
    auto rest = inner;
    for (size_t i = 0; i < places.size(); ++i)
    {
        if (i > 0)
            rest.removeFromTop (juce::jmin (2.0f, rest.getHeight()));
        // The last row takes what remains, so rounding leaves no strip unused at the bottom.
        auto row = i + 1 < places.size() ? rest.removeFromTop (juce::jmin (rowH, rest.getHeight())) : rest;
        const auto pad = juce::jlimit (6.0f, 12.0f, 0.05f * row.getWidth());
        // The label gets its text width plus the pad, at most 60 % of the row but at least 24 px,
        // and no more than the row itself. In a row 30 wide the 60 % would be 18, so 24 wins and
        // the value keeps 6.
        const auto labelWidth = juce::jmin (row.getWidth(), juce::jmax (24.0f, juce::jmin (0.6f * row.getWidth(), pad + CvFonts::lineWidth (labelFont, rowLabels[i]))));
        places[i].label = row.removeFromLeft (labelWidth);
        places[i].value = row;
        places[i].labelSize = labelSize;
        places[i].valueSize = valueSize;
    }
    return places;
}

void MeterStrip::ReadoutsComponent::paintRows (juce::Graphics& g)
{
    const juce::String values[] { shown.rms, shown.peak, shown.lufs };
    for (size_t i = 0; i < rows.size(); ++i)
    {
        // Both colours share the same red, green and blue; the dimmed one has about 75 % alpha.
        const auto colour = i == 2 && shown.loudnessDimmed() ? dimmedValueColour : valueColour;
        labelPictures[i].drawLine (g, rows[i].label, rowLabels[i], rows[i].labelSize, juce::Justification::centredLeft, labelColour, false);
        valuePictures[i].drawValue (g, rows[i].value, values[i], rows[i].valueSize, colour, true);
    }
}

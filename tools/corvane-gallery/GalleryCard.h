#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

/** One card of the widget gallery: a widget of the interface in a state worth seeing, at its size, under a title,
    on the backdrop it sits on in the editor (by default the look and feel's window background). */
struct GalleryCard
{
    juce::String title;
    int width = 0;
    int height = 0;
    std::function<std::unique_ptr<juce::Component>()> make;
    std::optional<juce::Colour> backdrop = {};
};

using GalleryCards = std::vector<GalleryCard>;

/** Every card, in the order of the sheet. Each family of widgets adds its cards in a file of its own under cards/,
    through an add...Cards function that GalleryCards.cpp calls. */
GalleryCards allGalleryCards();

void addFrameworkControlCards (GalleryCards& cards);
void addThemeCards (GalleryCards& cards);
void addLookAndFeelCards (GalleryCards& cards);
void addKnobCards (GalleryCards& cards);
void addHeaderWidgetCards (GalleryCards& cards);
void addSectionCards (GalleryCards& cards);
void addInputSectionCards (GalleryCards& cards);
void addCleanSectionCards (GalleryCards& cards);
void addMicPreSectionCards (GalleryCards& cards);
void addEqSectionCards (GalleryCards& cards);
void addDeEsserSectionCards (GalleryCards& cards);
void addDynamicsSectionCards (GalleryCards& cards);
void addTapeSectionCards (GalleryCards& cards);
void addOutputSectionCards (GalleryCards& cards);
void addHeaderBarCards (GalleryCards& cards);
void addScopeCards (GalleryCards& cards);
void addScopeOverlayCards (GalleryCards& cards);
void addScopeReadoutCards (GalleryCards& cards);
void addScopeMasterAutoCards (GalleryCards& cards);
void addEffectsSectionCards (GalleryCards& cards);
void addVocalToolsCards (GalleryCards& cards);
void addTuningPanelCards (GalleryCards& cards);
void addMeterCards (GalleryCards& cards);

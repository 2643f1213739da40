/*
 * Builds the gallery's list by handing one vector by reference to each family's function in turn,
 * so the order of the calls decides where a family's tiles land on the sheet.
 */
#include "GalleryCard.h"

GalleryCards allGalleryCards()
{
    GalleryCards cards;
    // Moving a call moves that whole family and shifts the rows after it.
    addFrameworkControlCards (cards);
    addThemeCards (cards);
    addLookAndFeelCards (cards);
    addKnobCards (cards);
    addHeaderWidgetCards (cards);
    addSectionCards (cards);
    addInputSectionCards (cards);
    addCleanSectionCards (cards);
    addMicPreSectionCards (cards);
    addEqSectionCards (cards);
    addDeEsserSectionCards (cards);
    addDynamicsSectionCards (cards);
    addTapeSectionCards (cards);
    addOutputSectionCards (cards);
    addHeaderBarCards (cards);
    addScopeCards (cards);
    addScopeOverlayCards (cards);
    addScopeReadoutCards (cards);
    addScopeMasterAutoCards (cards);
    addEffectsSectionCards (cards);
    addVocalToolsCards (cards);
    addTuningPanelCards (cards);
    addMeterCards (cards);
    return cards;
}

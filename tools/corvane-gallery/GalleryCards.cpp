#include "GalleryCard.h"

GalleryCards allGalleryCards()
{
    GalleryCards cards;
    addFrameworkControlCards (cards);
    addThemeCards (cards);
    return cards;
}

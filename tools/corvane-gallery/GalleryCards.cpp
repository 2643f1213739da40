#include "GalleryCard.h"

GalleryCards allGalleryCards()
{
    GalleryCards cards;
    addFrameworkControlCards (cards);
    return cards;
}

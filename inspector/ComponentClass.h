#pragma once

// The class side of the component wrappers: the choice lists their pop-ups
// show. Clients ask CComponent::compClass() for the class in use and read the
// lists from it, so that the product's wrapper class can replace a list by
// registering a subclass. Each list is built on first request and kept for
// the life of the process.

#include "inspector/ChoiceList.h"

class ComponentClass
{
public:
    virtual ~ComponentClass() = default;

    // 0 "Color Fill", 2 "Linear Gradient Fill", 3 "Radial Gradient Fill",
    // 1 "Image Fill".
    virtual const ChoiceList& fillingTypes() const;
    // 1 "Fill", 0 "Stretch", 2 "Fit".
    virtual const ChoiceList& fillImageStyles() const;
    // Dash styles 0 to 23, each labelled with one space: the pop-up draws
    // the patterns itself.
    virtual const ChoiceList& strokeStyles() const;
    // Sources of merged pictures: 0 "Contacts", 4 "Photos" (only where the
    // photo library is offered), 1 "iPhoto", 3 "Aperture", 2 "Image List".
    virtual const ChoiceList& imageMergedSourceTypes() const;
    // 0 "Align Left", 1 "Center", 2 "Align Right", 4 "Justify".
    virtual const ChoiceList& textAlignments() const;
    // 0, 1, 2 with empty labels (the pop-up shows pictures).
    virtual const ChoiceList& textVAlignments() const;
    // 0 "none", 3 "Bullet (.)", 4 "Hyphen Bullet ( ⁃ )", 1 "Numeric (1, 2, 3, …)",
    // 2 "Alpha (A, B, C, …)".
    virtual const ChoiceList& textListTypes() const;
    // 0, 1, 2, 4 with empty labels (the pop-up shows pictures).
    virtual const ChoiceList& textWrapTypes() const;
    // Every symbology, by the symbologies' own names; the product narrows it.
    virtual const ChoiceList& barcodeTypes() const;
    // 0 "Value", 1 "File", 2 "Counter".
    virtual const ChoiceList& barcodeInputTypes() const;

    // Whether the Photos source is offered; on by default. Set before the
    // list is first read.
    static void setOffersPhotosSource(bool offers);
    static bool offersPhotosSource();
    // The list as it is built for the flag (the shared list is built once).
    static ChoiceList buildImageMergedSourceTypes(bool withPhotos);
};

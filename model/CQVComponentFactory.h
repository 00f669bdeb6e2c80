#pragma once

// The kinds of page object that the class factory makes, by class
// identifier. The kinds live in the libraries above the document model
// (objects, barcodes), which register a maker for each identifier at
// start-up; tests register kinds of their own. Groups are the model's own and
// need no registration.
//
// A maker receives the style object whose look a new object copies, or none,
// and answers a new object of its kind (or none when it cannot make one).

#include <functional>
#include <memory>

class CQVComponent;

class CQVComponentFactory
{
public:
    // The class identifiers that records carry under "Class ID".
    enum classID : int
    {
        classBoxField = 1,
        classSeparator = 2,
        classText = 3,
        classCircleText = 4,
        classNamedText = 5,
        classPicture = 6,
        classAddressText = 9,
        classCounterField = 13,
        classFileField = 14,
        classTextExt = 15,
        classLayoutGuideline = 17,
        classSmartField = 18,
        classFilledBasicShape = 19,
        classTable = 20,
        classGroup = 25,
        classBarCode = 26,
        classIPhotoTitle = 27,
        classApertureTitle = 28,
        classPhotosTitle = 29,
    };

    using Maker = std::function<std::unique_ptr<CQVComponent>(CQVComponent* style)>;

    // Installs the maker of a class identifier; an empty maker removes it.
    static void registerMaker(int classID, Maker maker);
    static bool hasMaker(int classID);
    // A new object of the registered kind; none when no maker is registered.
    static std::unique_ptr<CQVComponent> make(int classID, CQVComponent* style);
};

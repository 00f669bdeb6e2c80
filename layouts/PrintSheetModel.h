#pragma once

// The rules of the print sheet, apart from its widgets: which sides the
// designs offer and the items of the side pop-up, the card count the sheet
// starts with, the pages the sheets make and the double-sided notice, which
// typed values apply, where the preview may sit in its scroll area, and the
// four cached imposition views (raster and vector, front and back) with the
// rule for when a fresh one is made.

#include "layouts/PrintDesign.h"

#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CPrintingView;

struct PrintSideItem
{
    // The key of the "pw" table the item shows.
    QString title;
    int tag = 0;
};

class PrintSheetModel
{
public:
    PrintSheetModel() = delete;

    // What a design holds: whether its front and back pages are empty.
    struct DesignSides
    {
        bool frontEmpty = true;
        bool backEmpty = true;
    };
    struct SidesOffered
    {
        bool front = false;
        bool back = false;
        bool both() const { return front && back; }
    };

    // A side is offered when some design's page of that side holds
    // something, or when it is the side asked for.
    static SidesOffered sidesOffered(const std::vector<DesignSides>& designs, int printSide);
    // "Front" (0), "Back Side" (1), then "Both Sides" (-1) and "Duplex" (2)
    // when both sides are offered.
    static std::vector<PrintSideItem> sideItems(SidesOffered offered);
    // The item whose tag is the side; the first item when none is; -1 for
    // an empty list.
    static int selectedSideIndex(const std::vector<PrintSideItem>& items, int printSide);
    // The page of the side notes: "two_sided", "back" or "front".
    static QString sideNotesPage(int printSide);

    // The number of runs of the same design in the list: a design repeated
    // in a row counts once.
    static int documentCount(const std::vector<PrintDesignPtr>& documentList);

    // The card count the sheet opens with and what its summary shows: the
    // number and the "pw" key of the word after it.
    struct CardCount
    {
        int count = 0;
        int shown = 0;
        QString word;
    };
    // With persons their number ("people"); else, with several designs,
    // their number and the runs ("documents"); else the largest photo list
    // of a picture that takes its image from a source, or one full sheet
    // ("person").
    static CardCount defaultCardCount(int personCount, int designCount, int documentCount,
                                      int largestPhotoList, int cardsPerSheet);

    // Sheets one side needs, computed as the sheet shows it: ceil((start - 1
    // + count) / P) in single precision, at least 0; 1 without cards per
    // sheet.
    static int sheets(qint64 startFrom, qint64 cardsCount, qint64 cardsPerSheet);
    // Pages of those sheets: twice the sheets for both sides and duplex.
    static int pageCount(int sheets, int printSide);
    // The "pw" format of the double-sided notice ("%d" for the sheets);
    // empty for single sides.
    static QString doubleSidedNoticeFormat(int printSide);
    // The notice itself, localised, or empty.
    static QString doubleSidedNotice(int printSide, int sheets);

    // A value typed into a number field applies when it is a whole number of
    // at least 1 within the stepper's range; otherwise it waits.
    static std::optional<int> typedValue(const QString& text, int minimum, int maximum);

    // Where the preview sits along one axis of its scroll area: centred when
    // the area (extent) is larger than the preview (childExtent); otherwise
    // moved so that no edge of the area shows past the preview.
    static double checkBounds(double origin, double childExtent, double extent);
};

// The imposition views the print sheet keeps: one slot each for the raster
// and vector views of the front and of the back. Both sides and duplex
// have no slot: their view is made for each choice.
class PrintViewCache
{
public:
    using ViewPtr = std::shared_ptr<CPrintingView>;
    using Factory = std::function<ViewPtr(int printSide, bool raster)>;

    // 0 raster front, 1 vector front, 2 raster back, 3 vector back; -1 for
    // sides without a slot.
    static int slotFor(int printSide, bool raster);

    // The cached view of the side and kind, or a new one from the factory
    // when the slot is empty, the side has no slot, or a fresh view is
    // asked for (the new view takes the slot).
    ViewPtr choose(int printSide, bool raster, bool fresh, const Factory& factory);
    ViewPtr cached(int slot) const;
    void clear();

private:
    std::array<ViewPtr, 4> m_slots;
};

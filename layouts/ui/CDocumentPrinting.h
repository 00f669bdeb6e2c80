#pragma once

// The print and calibration commands of a product document: the print
// sheet with the document (or its persons), its print settings, a layout
// made from it and the recent print side, and the calibration sheet for
// the document's layout and printer. Both sheets open on the document's
// window; one print sheet is kept per window and reused.

#include "document/IMergePersonStore.h"

#include <optional>
#include <vector>

class CDocument;
class PrintSheetRunner;
class QWidget;

class CDocumentPrinting
{
public:
    CDocumentPrinting() = delete;

    // The print side the sheet opens with: "QVRecentPrintSide", else the
    // front.
    static int recentPrintSide();

    // Opens the print sheet on the window; nothing (and a log line) when no
    // copy of the document can be made. addressType 1 is work. The sheet
    // opens on printSide, or on recentPrintSide() without one.
    static void printDocument(CDocument& document, QWidget* window,
                              const std::vector<MergePersonPtr>& persons = {}, int addressType = 1,
                              PrintSheetRunner* runner = nullptr,
                              std::optional<int> printSide = std::nullopt);
    // Opens the calibration sheet on the window; the printer it ends on
    // becomes the document's printer.
    static void calibratePrinter(CDocument& document, QWidget* window,
                                 PrintSheetRunner* runner = nullptr);
};

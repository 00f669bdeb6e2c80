#pragma once

// The warning shown before a document is printed or exported when some of
// its barcodes would come out blank or with a corrected check digit
// (barcodeOutputWarnings): the user goes on or stops there.

#include <QString>

class CQVCoreDoc;
class QWidget;

class BarcodeOutputAlert
{
public:
    enum class Job
    {
        Print,
        Export,
    };

    BarcodeOutputAlert() = delete;

    // True when there is nothing to tell or the user chose to go on. The
    // alert is window-modal on the window and runs its own event loop.
    static bool confirm(QWidget* window, const CQVCoreDoc& document, Job job);
};

#pragma once

// The dialogs the print and calibration sheets put before the user: the
// print dialog, the prompt to turn the paper for the back side, and the
// report of a print that failed. Each answers through its callback, on the
// main thread, when the user has decided. The standard runner shows the
// platform's dialogs window-modal; tests answer with a runner of their own.

#include <QString>
#include <functional>

class QPrinter;
class QWidget;

class PrintSheetRunner
{
public:
    virtual ~PrintSheetRunner() = default;

    // The print dialog for the printer; accepted means print.
    virtual void runPrintDialog(QWidget* window, QPrinter& printer,
                                std::function<void(bool accepted)> done) = 0;
    // "Proceed with printing the back side?"; true for Continue.
    virtual void askForBackSide(QWidget* window, std::function<void(bool goOn)> done) = 0;
    // Tells the user that printing failed and why.
    virtual void reportFailure(QWidget* window, const QString& message, const QString& details) = 0;

    // The runner of the platform's dialogs.
    static PrintSheetRunner& standard();
};

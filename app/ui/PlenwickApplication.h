#pragma once

// The application object. It keeps exceptions from crossing the event loop:
// one thrown while an event is handled is logged and the event counts as
// not handled, unless the setting "QVCrashWhenException" (the user default,
// or else the information key) asks the program to end on it. The document
// whose window received the event stops autosaving over its file until the
// user saves it: an edit that failed half way may have left it damaged.

#include <QApplication>
#include <functional>

class PlenwickApplication : public QApplication
{
    Q_OBJECT

public:
    PlenwickApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Whether an exception ends the program.
    static bool crashWhenException();

    // Told the receiver of an event whose handling threw.
    using ExceptionHandler = std::function<void(QObject* receiver)>;
    static void setExceptionHandler(ExceptionHandler handler);
};

// The registrations of the lower layers, each once, in start-up order: the
// foundation environment, string tables, archive coders, page-object and
// barcode kinds, text editors, the window controller class, the document
// controller as the bindings' delegate and the environment's handlers.
class CCDocumentController;
void installApplicationServices(CCDocumentController& documentController);

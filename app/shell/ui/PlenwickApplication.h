#pragma once

// The application object. It keeps exceptions from crossing the event loop:
// one thrown while an event is handled is logged and the event counts as
// not handled, unless the setting "QVCrashWhenException" (the user default,
// or else the information key) asks the program to end on it.

#include <QApplication>

class PlenwickApplication : public QApplication
{
    Q_OBJECT

public:
    PlenwickApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Whether an exception ends the program.
    static bool crashWhenException();
};

// The registrations of the lower layers, each once, in start-up order: the
// foundation environment, string tables, archive coders, page-object and
// barcode kinds, text editors, the window controller class, the document
// controller as the bindings' delegate and the environment's handlers.
class CCDocumentController;
void installApplicationServices(CCDocumentController& documentController);

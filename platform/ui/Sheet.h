#pragma once

// Window-modal dialogs attached to a window (what a desktop of sheets would
// slide out of the title bar). Every such dialog opens through open(), so
// that the front-window tracker knows the window carries a sheet: while it is
// shown the window's controller is not the binding target, and when it ends
// the controller takes that role back only if its window is still the active
// document window.

#include <functional>

class QDialog;
class QWidget;

namespace platform {

class FrontWindowTracker;

class Sheet
{
public:
    // Shows the dialog window-modal on the window (its top-level widget is
    // taken) and returns at once. When the dialog finishes, the front is
    // settled first and then onEnd runs with the dialog's result code; onEnd
    // may open the next sheet. The dialog is not deleted (give it
    // Qt::WA_DeleteOnClose or delete it in onEnd). A null window opens the
    // dialog application-modal.
    static void open(QWidget* window, QDialog* dialog, std::function<void(int result)> onEnd = {},
                     FrontWindowTracker* tracker = nullptr);

    // Whether a sheet opened through open() is shown on the window.
    static bool isShowing(const QWidget* window, FrontWindowTracker* tracker = nullptr);
};

} // namespace platform

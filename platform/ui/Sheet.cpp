#include "platform/ui/Sheet.h"

#include "platform/ui/FrontWindowTracker.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>
#include <memory>

namespace platform {

void Sheet::open(QWidget* window, QDialog* dialog, std::function<void(int)> onEnd,
                 FrontWindowTracker* tracker)
{
    if (!dialog)
        return;
    if (!tracker)
        tracker = FrontWindowTracker::shared();
    QPointer<QWidget> top = window ? window->window() : nullptr;
    QPointer<FrontWindowTracker> trackerRef(tracker);

    if (top) {
        if (dialog->parentWidget() != top)
            dialog->setParent(top, dialog->windowFlags() | Qt::Dialog);
        dialog->setWindowModality(Qt::WindowModal);
        tracker->sheetWillBegin(top);
    } else {
        dialog->setWindowModality(Qt::ApplicationModal);
    }

    // Ends once, whether the dialog finishes or is destroyed unfinished.
    auto ended = std::make_shared<bool>(false);
    auto finish = [top, trackerRef, ended](bool destroyed, int result,
                                           const std::function<void(int)>& callback) {
        if (*ended)
            return;
        *ended = true;
        if (top && trackerRef)
            trackerRef->sheetDidEnd(top);
        if (!destroyed && callback)
            callback(result);
    };
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(dialog, &QDialog::finished, dialog,
                                   [finish, onEnd, connection](int result) {
                                       QObject::disconnect(*connection);
                                       finish(false, result, onEnd);
                                   });
    QObject::connect(dialog, &QObject::destroyed, tracker,
                     [finish] { finish(true, QDialog::Rejected, {}); });
    dialog->open();
}

bool Sheet::isShowing(const QWidget* window, FrontWindowTracker* tracker)
{
    if (!window)
        return false;
    if (!tracker)
        tracker = FrontWindowTracker::shared();
    return tracker->hasSheet(window->window());
}

} // namespace platform

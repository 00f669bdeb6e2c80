/*
 * Implements the standard runner behind the PrintSheetRunner interface. Each method builds a
 * dialog that deletes itself on closing and opens it as a sheet on the given window; the user's
 * decision arrives later through the callback as a bool, while a failure report has no answer.
 */
#include "layouts/ui/PrintSheetRunner.h"

#include "platform/strings/StringTable.h"
#include "platform/ui/Sheet.h"

#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>

namespace {

QString pw(const char* key)
{
    return platform::localized(QStringLiteral("pw"), QString::fromUtf8(key));
}

class StandardRunner : public PrintSheetRunner
{
public:
    void runPrintDialog(QWidget* window, QPrinter& printer, std::function<void(bool)> done) override
    {
        // The dialog keeps a pointer to the printer and writes the user's choices into it, so the
        // printer must outlive the dialog.
        auto* dialog = new QPrintDialog(&printer, window);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        // The imposition prints every card itself: one copy, all pages.
        dialog->setOption(QAbstractPrintDialog::PrintPageRange, false);
        dialog->setOption(QAbstractPrintDialog::PrintSelection, false);
        dialog->setOption(QAbstractPrintDialog::PrintCurrentPage, false);
        platform::Sheet::open(window, dialog, [done = std::move(done)](int result) {
            if (done)
                done(result == QDialog::Accepted);
        });
    }

    void askForBackSide(QWidget* window, std::function<void(bool)> done) override
    {
        auto* alert = new QMessageBox(window);
        alert->setAttribute(Qt::WA_DeleteOnClose);
        alert->setIcon(QMessageBox::Information);
        alert->setText(pw("Proceed with printing the back side?"));
        alert->setInformativeText(pw("Printing Back Side Info"));
        QPushButton* goOn = alert->addButton(pw("Continue"), QMessageBox::AcceptRole);
        alert->addButton(pw("Cancel"), QMessageBox::RejectRole);
        // Return therefore continues with the back side.
        alert->setDefaultButton(goOn);
        // The result code is ignored because it does not identify a custom button; the clicked
        // button does. Anything but Continue answers false.
        platform::Sheet::open(window, alert, [alert, goOn, done = std::move(done)](int) {
            if (done)
                done(alert->clickedButton() == goOn);
        });
    }

    void reportFailure(QWidget* window, const QString& message, const QString& details) override
    {
        auto* alert = new QMessageBox(window);
        alert->setAttribute(Qt::WA_DeleteOnClose);
        alert->setIcon(QMessageBox::Warning);
        alert->setText(message);
        alert->setInformativeText(details);
        alert->addButton(pw("OK"), QMessageBox::AcceptRole);
        platform::Sheet::open(window, alert);
    }
};

} // namespace

// Made on the first call and kept until the program ends, so callers may hold the reference but
// must not delete it.
PrintSheetRunner& PrintSheetRunner::standard()
{
    static StandardRunner runner;
    return runner;
}

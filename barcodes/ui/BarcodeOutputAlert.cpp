#include "barcodes/ui/BarcodeOutputAlert.h"

#include "barcodes/BarcodeOutputCheck.h"
#include "platform/strings/StringTable.h"

#include <QMessageBox>
#include <QPushButton>

namespace {

QString cc(const char* key)
{
    return platform::localized(QStringLiteral("cc"), QString::fromUtf8(key));
}

} // namespace

bool BarcodeOutputAlert::confirm(QWidget* window, const CQVCoreDoc& document, Job job)
{
    const QStringList warnings = barcodeOutputWarnings(document);
    if (warnings.isEmpty())
        return true;
    QMessageBox box(window);
    box.setObjectName(QStringLiteral("barcodeOutputAlert"));
    box.setIcon(QMessageBox::Warning);
    box.setWindowTitle(job == Job::Print ? cc("Print") : cc("Export"));
    box.setText(job == Job::Print ? cc("Some barcodes will not print as they show in the design.")
                                  : cc("Some barcodes will not export as they show in the design."));
    box.setInformativeText(warnings.join(QLatin1Char('\n')));
    QPushButton* goOn =
        box.addButton(job == Job::Print ? cc("Print Anyway") : cc("Export Anyway"), QMessageBox::AcceptRole);
    QPushButton* stop = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(stop);
    box.setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    box.exec();
    return box.clickedButton() == goOn;
}

// What the canvas's drag and drop asks of the window: the renderings of a
// dragged selection, colours dropped on objects, and problems with what was
// dropped.

#include "mainwindow/ui/CCMainWindowController.h"

#include "canvas/CanvasPasteboardData.h"
#include "platform/kvc/KeyValueCoding.h"
#include "platform/kvc/PropertyHost.h"

#include <QMessageBox>

namespace {

// Pictures dragged out of the canvas are rendered at print resolution.
constexpr double kDragOutScale = 600.0 / 72.0;

} // namespace

QByteArray CCMainWindowController::PDFDataForComponents(const ComponentList& objects, const CQVCoreDoc*,
                                                        double, bool, int) const
{
    return CanvasPasteboardData::PDFDataForComponents(objects);
}

QByteArray CCMainWindowController::TIFFDataForComponents(const ComponentList& objects, const CQVCoreDoc*,
                                                         double, bool, int, bool, int) const
{
    return CanvasPasteboardData::TIFFDataForComponents(objects, kDragOutScale);
}

bool CCMainWindowController::setComponentValueForKey(CQVComponent* object, const QString& key,
                                                     const QVariant& value)
{
    if (!object)
        return false;
    const QVariantList wrappers = wrappersOfObjects({object});
    auto* host = qobject_cast<platform::kvc::PropertyHost*>(
        platform::kvc::KeyValueCoding::objectOf(wrappers.value(0)));
    if (!host)
        return false;
    host->setValueForKey(value, key);
    return true;
}

void CCMainWindowController::reportDropProblem(const QString& message, const QStringList& details)
{
    QMessageBox box(QMessageBox::Warning, windowTitle(), message, QMessageBox::Ok, this);
    if (!details.isEmpty())
        box.setDetailedText(details.join(QLatin1Char('\n')));
    box.setWindowModality(Qt::WindowModal);
    box.exec();
}

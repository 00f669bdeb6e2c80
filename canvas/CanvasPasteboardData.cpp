#include "canvas/CanvasPasteboardData.h"

#include "drawing/CDDArchive.h"
#include "drawing/CDDDrawer.h"
#include "drawing/CDDPDFData.h"
#include "model/CQVComponent.h"
#include "model/CQVCoreDoc.h"
#include "model/CQVReadReport.h"
#include "model/QVComponentGeometry.h"
#include "platform/image/Image.h"
#include "platform/plist/PropertyList.h"

#include <QDebug>
#include <QImage>
#include <QPainter>
#include <cmath>

namespace {

void add(QStringList* problems, const QString& problem)
{
    if (problems)
        problems->append(problem);
}

} // namespace

QByteArray CanvasPasteboardData::documentDataForComponents(const ComponentList& objects)
{
    if (objects.empty())
        return QByteArray();
    CDDArchive archive(true, packageTypeFlat, CDDString());
    ComponentList list = objects;
    CQVCoreDoc::SerializeComponents(archive, &list);
    QString error;
    const QByteArray data =
        platform::plist::write(archive.Dettach(), platform::plist::Format::Xml, &error);
    if (data.isEmpty())
        qWarning() << "The archive of the objects cannot be written:" << error;
    return data;
}

bool CanvasPasteboardData::listObjectsWithData(const QByteArray& data, ComponentList* list,
                                               QStringList* problems)
{
    if (!list)
        return false;
    if (data.size() > kMaxArchiveBytes) {
        add(problems,
            QStringLiteral("The objects' data is too large (%1 bytes).").arg(data.size()));
        return false;
    }
    const platform::plist::ReadResult parsed =
        platform::plist::read(data, platform::plist::Root::Dictionary);
    if (!parsed.ok()) {
        add(problems, QStringLiteral("The objects' data cannot be read: %1").arg(parsed.error));
        return false;
    }
    CDDArchive archive(false, packageTypeFlat, CDDString());
    archive.Attach(parsed.value.toMap());
    ComponentList read;
    bool complete = false;
    QStringList found;
    {
        CQVReadReport report;
        complete = CQVCoreDoc::SerializeComponents(archive, &read);
        found = report.problems();
        complete = complete && !report.isPartial();
    }
    for (CQVComponent* object : read) {
        if (object)
            list->push_back(object);
    }
    if (problems)
        problems->append(found);
    if (!complete && found.isEmpty())
        add(problems, QStringLiteral("Some of the objects could not be read."));
    return complete;
}

QRectF CanvasPasteboardData::boundsForComponents(const ComponentList& objects)
{
    if (objects.empty())
        return QRectF();
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    GetBoundForComponents(&minX, &minY, &maxX, &maxY, objects, true);
    if (!(maxX > minX) || !(maxY > minY) || !std::isfinite(maxX - minX) ||
        !std::isfinite(maxY - minY))
        return QRectF();
    return QRectF(minX, minY, maxX - minX, maxY - minY);
}

QByteArray CanvasPasteboardData::TIFFDataForComponents(const ComponentList& objects, double scale)
{
    const QRectF area = boundsForComponents(objects);
    if (area.isEmpty() || !(scale > 0) || !std::isfinite(scale))
        return QByteArray();
    const double w = std::floor(scale * area.width());
    const double h = std::floor(scale * area.height());
    if (!(w >= 1) || !(h >= 1) || w * h > double(kMaxBitmapPixels))
        return QByteArray();
    QImage bitmap(int(w), int(h), QImage::Format_ARGB32_Premultiplied);
    if (bitmap.isNull())
        return QByteArray();
    bitmap.fill(Qt::transparent);
    {
        QPainter painter(&bitmap);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.scale(scale, scale);
        painter.translate(-area.x(), -area.y());
        CDDDrawer drawer(false);
        drawer.setPainter(&painter, CDDDrawer::Target::Bitmap);
        drawer.mScale = scale;
        for (CQVComponent* object : objects) {
            if (!object)
                continue;
            painter.save();
            object->Draw(&drawer, false, false, true);
            painter.restore();
        }
        drawer.setPainter(nullptr, CDDDrawer::Target::Bitmap);
    }
    return platform::Image::fromBitmap(bitmap, area.size()).tiffRepresentation(false);
}

QByteArray CanvasPasteboardData::PDFDataForComponents(const ComponentList& objects)
{
    return CDDPDFData::PDFDataForComponents(&objects);
}

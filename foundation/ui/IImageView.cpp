#include "foundation/ui/IImageView.h"

#include "foundation/PictureHelpers.h"
#include "foundation/ui/IImageCell.h"
#include "foundation/ui/MaskWellEnvironment.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QVBoxLayout>
#include <algorithm>

const QString IImageView::namedImagePasteboardType = NamedImagePasteBoardType;
const QString IImageView::dataRefPasteboardType = DataRefPasteBoardType;

namespace {

const QString kFilePrefix = QStringLiteral("PREFIX_FILE");
const QString kMaskPrefix = QStringLiteral("PREFIX_MASK");

} // namespace

IImageView::IImageView(QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    setAcceptDrops(true);
    setFocusPolicy(Qt::NoFocus);
    m_cell = new IImageCell(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_cell);
    connect(m_cell, &IImageCell::triggered, this, &IImageView::triggered);
}

QImage IImageView::image() const
{
    return m_cell->image();
}

QString IImageView::imageName() const
{
    return m_cell->imageName();
}

void IImageView::setImage(const QImage& image, const QString& name)
{
    m_cell->setImage(image, name);
}

bool IImageView::concludeDragOperation(const QMimeData* data)
{
    MaskWellEnvironment* environment = MaskWellEnvironment::shared();
    if (!data || !environment) {
        return false;
    }
    QImage picture;
    QString name;
    if (data->hasFormat(namedImagePasteboardType)) {
        const QString dropped = QString::fromUtf8(data->data(namedImagePasteboardType));
        if (dropped.startsWith(QLatin1String("FULLSIZE_")) ||
            dropped.startsWith(QLatin1String("PREFIX_URL"))) {
            // An unknown name leaves the well as it is rather than emptying
            // it, which would lose the custom mask it holds.
            picture = environment->imageNamed(dropped);
            name = dropped;
        } else if (dropped.startsWith(kFilePrefix)) {
            // Only our own catalogs may make the well read a file they name;
            // a drag from another program names no file we read.
            if (!isOwnPasteboardData(data))
                return false;
            const QString path = dropped.mid(kFilePrefix.size());
            picture = environment->imageWithContentsOfFile(path);
            name = kMaskPrefix + path;
            if (!picture.isNull()) {
                environment->setImageName(picture, name);
            }
        } else {
            picture = environment->loadFullSizedImage(dropped);
            name = dropped.startsWith(QLatin1String("FULLSIZE_"))
                       ? dropped
                       : QStringLiteral("FULLSIZE_") + dropped;
        }
    } else {
        picture = environment->createImageWithPasteboard(data);
        const QString reference = data->hasFormat(dataRefPasteboardType)
                                      ? QString::fromUtf8(data->data(dataRefPasteboardType))
                                      : QString();
        if (!picture.isNull() && !reference.isEmpty()) {
            name = kMaskPrefix + reference;
            environment->setImageName(picture, name);
        }
    }
    if (picture.isNull()) {
        return false;
    }
    setImage(picture, name);
    emit imageDropped();
    emit triggered();
    return true;
}

bool IImageView::canTake(const QMimeData* data) const
{
    if (!data) {
        return false;
    }
    if (data->hasFormat(namedImagePasteboardType) || data->hasImage() || data->hasUrls()) {
        return true;
    }
    const QStringList formats = data->formats();
    return std::any_of(formats.cbegin(), formats.cend(), [](const QString& format) {
        return format.startsWith(QLatin1String("image/")) ||
               format == QLatin1String("application/pdf");
    });
}

void IImageView::dragEnterEvent(QDragEnterEvent* event)
{
    if (canTake(event->mimeData())) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void IImageView::dragMoveEvent(QDragMoveEvent* event)
{
    if (canTake(event->mimeData())) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void IImageView::dropEvent(QDropEvent* event)
{
    if (concludeDragOperation(event->mimeData())) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

#include "foundation/ui/IMaskCatalog.h"

#include "foundation/ui/IImageCell.h"
#include "foundation/ui/MaskWellEnvironment.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QGridLayout>
#include <QImageReader>
#include <QLoggingCategory>
#include <QSet>
#include <algorithm>

namespace {

Q_LOGGING_CATEGORY(lcMasks, "plenwick.foundation.masks")

const QString kFullSizePrefix = QStringLiteral("FULLSIZE_");

} // namespace

IMaskCatalog::IMaskCatalog(QWidget* parent) : QWidget(parent), m_grid(new QGridLayout(this))
{
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(0);
    // The grid is as large as its cells.
    m_grid->setSizeConstraint(QLayout::SetFixedSize);
    makeCells(1);
}

void IMaskCatalog::makeCells(int rows)
{
    qDeleteAll(m_cells);
    m_cells.clear();
    for (int index = 0; index < rows * columns; ++index) {
        auto* cell = new IImageCell(this);
        cell->setFixedSize(cellWidth, cellHeight);
        cell->setBezeled(true);
        cell->setScalesUp(true);
        m_grid->addWidget(cell, index / columns, index % columns);
        m_cells.append(cell);
        connect(cell, &IImageCell::triggered, this, [this, cell] { cellTriggered(cell); });
    }
}

bool IMaskCatalog::isAcceptedPictureType(const QString& extension)
{
    static const QSet<QString> types = [] {
        QSet<QString> set{QStringLiteral("pdf")};
        for (const QByteArray& format : QImageReader::supportedImageFormats())
            set.insert(QString::fromLatin1(format).toLower());
        return set;
    }();
    return types.contains(extension.toLower());
}

void IMaskCatalog::awakeFromNib()
{
    MaskWellEnvironment* environment = MaskWellEnvironment::shared();
    const QString root = environment ? environment->maskPath() : QString();
    QStringList paths;
    if (!root.isEmpty()) {
        const QDir folder(root);
        QDirIterator files(root, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (files.hasNext())
            paths << folder.relativeFilePath(files.next());
        paths.sort();
    }
    const int made = int((paths.size() + 2) / columns);
    makeCells(made);

    const QString thumbnails = environment ? environment->thumbMaskPath() : QString();
    int k = 0;
    for (const QString& path : std::as_const(paths)) {
        QImage picture = environment->imageNamed(path);
        if (picture.isNull()) {
            const QFileInfo info(path);
            if (!isAcceptedPictureType(info.suffix()))
                continue;
            const QString thumbnail =
                (info.path() == QLatin1String(".") ? QString() : info.path() + QLatin1Char('/')) +
                info.completeBaseName() + QStringLiteral(".jpg");
            if (!thumbnails.isEmpty())
                picture =
                    environment->imageWithContentsOfFile(QDir(thumbnails).filePath(thumbnail));
            if (picture.isNull()) {
                qCWarning(lcMasks).noquote()
                    << QStringLiteral("No thumbnail for mask '%1'").arg(path);
                continue;
            }
            environment->setImageName(picture, path);
        }
        IImageCell* cell = m_cells.value(k++);
        if (!cell)
            break;
        cell->setImage(picture, path);
        cell->setToolTip(QFileInfo(path).completeBaseName());
    }

    // The rows of the files that gave no picture go.
    const int kept = (k + 2) / columns;
    while (m_cells.size() > kept * columns) {
        IImageCell* cell = m_cells.takeLast();
        m_grid->removeWidget(cell);
        delete cell;
    }
}

IImageCell* IMaskCatalog::cell(int index) const
{
    return index >= 0 && index < m_cells.size() ? m_cells[index] : nullptr;
}

IImageCell* IMaskCatalog::cellAt(int row, int column) const
{
    return column >= 0 && column < columns ? cell(row * columns + column) : nullptr;
}

int IMaskCatalog::rows() const
{
    return int((m_cells.size() + columns - 1) / columns);
}

int IMaskCatalog::filledCells() const
{
    return int(std::count_if(m_cells.begin(), m_cells.end(),
                             [](const IImageCell* cell) { return cell->hasImage(); }));
}

IImageCell* IMaskCatalog::selectedCell() const
{
    for (IImageCell* cell : m_cells) {
        if (cell->state()) {
            return cell;
        }
    }
    return nullptr;
}

void IMaskCatalog::cellTriggered(IImageCell* selected)
{
    // One selection at a time.
    for (IImageCell* cell : std::as_const(m_cells)) {
        if (cell != selected) {
            cell->setState(false);
        }
    }
    emit triggered();
}

bool IMaskCatalog::setMaskImage(const QImage& image, const QString& name)
{
    for (IImageCell* cell : std::as_const(m_cells)) {
        cell->setState(false);
    }
    if (image.isNull()) {
        return false;
    }
    const QString base = name.startsWith(kFullSizePrefix) ? name.mid(kFullSizePrefix.size()) : name;
    if (base.isEmpty()) {
        return false;
    }
    for (IImageCell* cell : std::as_const(m_cells)) {
        if (cell->imageName() == base) {
            cell->setState(true);
            return true;
        }
    }
    return false;
}

QImage IMaskCatalog::maskImage(QString* name) const
{
    const IImageCell* cell = selectedCell();
    if (!cell || cell->imageName().isEmpty()) {
        return QImage();
    }
    const QString base = cell->imageName();
    const QString fullName = kFullSizePrefix + base;
    MaskWellEnvironment* environment = MaskWellEnvironment::shared();
    QImage mask;
    if (environment) {
        mask = environment->imageNamed(fullName);
        if (mask.isNull() && !environment->maskPath().isEmpty()) {
            mask =
                environment->imageWithContentsOfFile(QDir(environment->maskPath()).filePath(base));
        }
    }
    if (mask.isNull()) {
        qCWarning(lcMasks).noquote() << QStringLiteral("Can't load mask image '%1'").arg(base);
        return QImage();
    }
    mask = environment->convertMaskImage(mask);
    environment->setImageName(mask, fullName);
    if (name) {
        *name = fullName;
    }
    return mask;
}

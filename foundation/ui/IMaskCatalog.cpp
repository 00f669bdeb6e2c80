#include "foundation/ui/IMaskCatalog.h"

#include "foundation/ui/IImageCell.h"
#include "foundation/ui/MaskWellEnvironment.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcMasks, "plenwick.foundation.masks")

const QString kFullSizePrefix = QStringLiteral("FULLSIZE_");

} // namespace

IMaskCatalog::IMaskCatalog(QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int column = 0; column < columns; ++column) {
        auto* cell = new IImageCell(this);
        row->addWidget(cell);
        m_cells.append(cell);
        connect(cell, &IImageCell::triggered, this, [this, cell] { cellTriggered(cell); });
    }
}

IImageCell* IMaskCatalog::cell(int column) const
{
    return column >= 0 && column < m_cells.size() ? m_cells[column] : nullptr;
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

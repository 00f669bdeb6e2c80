#include "foundation/ui/CShortTableView.h"

#include "foundation/ui/CTextDataSource.h"

#include <QApplication>
#include <QEvent>
#include <QStyleOptionViewItem>

namespace {

// The small system font is to the regular one as 11 is to 13 points.
QFont smallSystemFont()
{
    QFont font = QApplication::font();
    if (font.pointSizeF() > 0) {
        font.setPointSizeF(font.pointSizeF() * 11.0 / 13.0);
    }
    return font;
}

} // namespace

CShortTableView::CShortTableView(QWidget* parent) : QTableView(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_dataSource = new CTextDataSource(this, this);
    setModel(m_dataSource);
}

QStringList CShortTableView::dataStrings() const
{
    return _bEnabled ? m_dataStrings : QStringList();
}

void CShortTableView::setDataStrings(const QStringList& strings)
{
    m_dataStrings = strings;
    m_ownDelegate = true;
    reloadData();
}

void CShortTableView::reloadData()
{
    if (auto* source = qobject_cast<CTextDataSource*>(model())) {
        source->reload();
    } else {
        viewport()->update();
    }
}

void CShortTableView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange) {
        // The table's own flag, not whether a parent is disabled.
        const bool enabled = !testAttribute(Qt::WA_ForceDisabled);
        if (enabled != _bEnabled) {
            _bEnabled = enabled;
            reloadData();
        }
    }
    QTableView::changeEvent(event);
}

void CShortTableView::initViewItemOption(QStyleOptionViewItem* option) const
{
    QTableView::initViewItemOption(option);
    if (m_ownDelegate) {
        option->font = smallSystemFont();
        option->fontMetrics = QFontMetrics(option->font);
    }
}

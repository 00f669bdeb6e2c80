/*
 * Draws a line edit as an image-based capsule that doubles as a progress bar, and turns clicks on
 * its two ends into a mode menu and a stop button. Mode and progress live in the cell. The
 * progress setters here write to the cell and then call applyProgressState, which brings the
 * read-only flag, the text margins and the painting in line, so changing progress through
 * searchCell() skips that step. Return and a mode change both end in performClick, which emits the
 * cell's current action with the current text.
 */
#include "catalogs/ui/CCSearchField.h"

#include "environment/ApplicationBundle.h"

#include <QFocusEvent>
#include <QHash>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace {

// An image that fails to load is cached as a null image and not tried again for that path. The
// reference points into the hash, so use it before the next call, which may insert an entry and
// move the others.
const QImage& fieldImage(const QString& name)
{
    // Keyed by path: a resource folder set later finds its own images.
    static QHash<QString, QImage> images;
    const QString path = ApplicationBundle::resourcesPath() + QStringLiteral("/CatalogImages/") + name +
                         QStringLiteral(".png");
    auto found = images.find(path);
    if (found == images.end())
        found = images.insert(path, QImage(path));
    return *found;
}

} // namespace

CCSearchField::CCSearchField(QWidget* parent) : QLineEdit(parent)
{
    setFrame(false);
    setFixedHeight(kHeight);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette palette = this->palette();
    // QLineEdit paints after the capsule images, so an opaque base would cover them.
    palette.setColor(QPalette::Base, Qt::transparent);
    setPalette(palette);
    m_cell.setPerformClick([this] { performClick(); });
    connect(this, &QLineEdit::returnPressed, this, &CCSearchField::performClick);
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_cell.setLength(int(text.size()));
    });
    applyProgressState();
}

CCSearchField::~CCSearchField() = default;

QSize CCSearchField::sizeHint() const
{
    return QSize(160, kHeight);
}

void CCSearchField::performClick()
{
    emit searchPerformed(m_cell.action(), text());
}

void CCSearchField::setMaxValue(double value)
{
    m_cell.setMaxValue(value);
    applyProgressState();
}

void CCSearchField::setMinValue(double value)
{
    m_cell.setMinValue(value);
    applyProgressState();
}

// Passing the maximum ends the progress: with the default range, 100 is stored as 0, the fill
// disappears and the text becomes editable again. Set the maximum first, because the cell compares
// only at the moment the value is set.
void CCSearchField::setDoubleValue(double value)
{
    m_cell.setDoubleValue(value);
    applyProgressState();
}

void CCSearchField::setEmptyString(const QString& text)
{
    m_cell.setEmptyString(text);
    setPlaceholderText(text);
}

// For a field 160 wide the rectangle spans x = 24 to 141 while the value is above the minimum, and
// 24 to 153 otherwise. The right margins 19 and 7 in applyProgressState give the same edges, so
// change both together.
QRect CCSearchField::textRectForFrame() const
{
    const int right = m_cell.doubleValue() > m_cell.minValue() ? 43 : 31;
    return QRect(24, 3, width() - right, height());
}

void CCSearchField::applyProgressState()
{
    // A running search keeps the text from being edited.
    setReadOnly(m_cell.doubleValue() > 0);
    // The text rectangle's right edge: 43 points in from the field's right
    // side while a search runs, 31 otherwise (24 of them before the text).
    setTextMargins(24, 3, m_cell.doubleValue() > m_cell.minValue() ? 19 : 7, 0);
    update();
}

void CCSearchField::focusInEvent(QFocusEvent* event)
{
    // The fill is left out while the field has the focus and comes back in focusOutEvent.
    m_cell.setDrawProgress(false);
    QLineEdit::focusInEvent(event);
}

void CCSearchField::focusOutEvent(QFocusEvent* event)
{
    m_cell.setDrawProgress(true);
    QLineEdit::focusOutEvent(event);
}

void CCSearchField::paintEvent(QPaintEvent* event)
{
    {
        // The inner block ends this painter before QLineEdit::paintEvent starts its own, since a
        // widget takes only one active painter at a time.
        QPainter painter(this);
        const int w = width();
        const bool running = m_cell.doubleValue() > 0;
        auto draw = [&painter](const QRectF& target, const QString& name) {
            const QImage& image = fieldImage(name);
            if (!image.isNull())
                painter.drawImage(target, image);
        };
        // The base: caps and the stretched middle.
        draw(QRectF(0, 0, 24, kHeight),
             m_cell.hasSimpleMode() ? QStringLiteral("search_white_left_simple") : QStringLiteral("search_white_left"));
        // The middle shrinks to zero width when the field is narrower than its two 24-point caps.
        draw(QRectF(24, 0, std::max(0, w - 48), kHeight), QStringLiteral("search_white_middle"));
        draw(QRectF(w - 24, 0, 24, kHeight),
             !running ? QStringLiteral("search_white_right")
                      : (clearButtonPressed ? QStringLiteral("search_white_pr_del")
                                            : QStringLiteral("search_white_unpr_del")));
        // The progress fill.
        const double range = m_cell.maxValue() - m_cell.minValue();
        if (m_cell.drawProgress() && range > 0) {
            // The width of the fill in points. In a field 160 wide with the range 0 to 100, a
            // value of 50 gives p = 80: the whole left cap plus 56 of the middle. A value of 95
            // gives p = 152: left cap, full middle of 112, and 16 of the right cap.
            const double p = (m_cell.doubleValue() - m_cell.minValue()) / range * w;
            if (p > 0) {
                // The caps are cut by a matching source rectangle instead of being squeezed, so
                // their shape stays intact at partial progress.
                const double left = std::min(p, 24.0);
                painter.drawImage(QRectF(0, 0, left, kHeight), fieldImage(QStringLiteral("search_color_left")),
                                  QRectF(0, 0, left, kHeight));
            }
            if (p > 24)
                draw(QRectF(24, 0, std::min(p - 24, double(w - 48)), kHeight), QStringLiteral("search_color_middle"));
            if (p - 24 > w - 48) {
                const QString right = !running ? QStringLiteral("search_color_right")
                                               : (clearButtonPressed ? QStringLiteral("search_color_pr_del")
                                                                     : QStringLiteral("search_color_unpr_del"));
                const double part = 24 - (w - p);
                painter.drawImage(QRectF(w - 24, 0, part, kHeight), fieldImage(right), QRectF(0, 0, part, kHeight));
            }
        }
    }
    QLineEdit::paintEvent(event);
}

void CCSearchField::mousePressEvent(QMouseEvent* event)
{
    clearButtonPressed = false;
    m_cell.setClearButtonPressed(false);
    const QPoint point = event->position().toPoint();
    // The press is not passed on, so it neither moves the cursor nor starts a text selection. In
    // simple mode this zone behaves like the rest of the text field.
    if (event->button() == Qt::LeftButton && point.x() <= 24 && !m_cell.hasSimpleMode()) {
        m_cell.menu()->popup(mapToGlobal(QPoint(0, height())));
        return;
    }
    // The press is taken here even when no search runs; the release then finds a value of 0 and
    // emits nothing.
    if (event->button() == Qt::LeftButton && inStopZone(point)) {
        clearButtonPressed = true;
        m_cell.setClearButtonPressed(true);
        update();
        return;
    }
    QLineEdit::mousePressEvent(event);
}

void CCSearchField::mouseMoveEvent(QMouseEvent* event)
{
    // clearButtonPressed records that the press began on the stop button and holds until release,
    // while the cell's flag follows whether the pointer is still over it.
    if (clearButtonPressed) {
        const bool inside = inStopZone(event->position().toPoint());
        if (inside != m_cell.clearButtonPressed()) {
            m_cell.setClearButtonPressed(inside);
            update();
        }
        return;
    }
    QLineEdit::mouseMoveEvent(event);
}

void CCSearchField::mouseReleaseEvent(QMouseEvent* event)
{
    if (clearButtonPressed) {
        clearButtonPressed = false;
        // The search can finish while the button is held down, so the value is checked again.
        // Releasing outside the zone cancels the click.
        if (inStopZone(event->position().toPoint()) && m_cell.doubleValue() != 0) {
            // Resetting first makes the field editable again before the slots of stopClicked run
            // and the focus arrives.
            setDoubleValue(0);
            emit stopClicked();
            setFocus();
        }
        m_cell.setClearButtonPressed(false);
        update();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

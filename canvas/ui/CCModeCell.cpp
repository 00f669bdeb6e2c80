/*
 * Draws a palette button in two layers and passes its clicks to a stored action. The tag, the
 * state and the press pick a background name by index, and the bind flag and the state pick the
 * picture above it. Both are worked out again at each paint, so the setters store a value and ask
 * for a repaint.
 */
#include "canvas/ui/CCModeCell.h"

#include "canvas/ui/CanvasImages.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionToolButton>

namespace {

// The order must match backgroundIndex: four names for each tag, and within them normal, pressed,
// on, on and pressed.
const char* const kBackgrounds[12] = {
    "left_normal",  "left_mouse",  "left_s2b",  "left_s2b_mouse",
    "mid_normal",   "mid_mouse",   "mid_s2b",   "mid_s2b_mouse",
    "right_normal", "right_mouse", "right_s2b", "right_s2b_mouse",
};

} // namespace

CCModeCell::CCModeCell(QWidget* parent) : QToolButton(parent)
{
    // setChecked has no effect on a button that is not checkable, so setState depends on this.
    setCheckable(true);
    setAutoRaise(true);
    setFixedSize(kWidth, kHeight);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QAbstractButton::clicked, this, [this] { sendAction(); });
}

CCModeCell::~CCModeCell() = default;

int CCModeCell::backgroundIndex(int tag, bool on, bool highlighted)
{
    if (tag < 0 || tag > 2)
        return -1;
    // A middle cell that is on and pressed gives 1 * 4 + 2 + 1 = 7, "mid_s2b_mouse".
    return tag * 4 + (on ? 2 : 0) + (highlighted ? 1 : 0);
}

QString CCModeCell::backgroundName(int index)
{
    if (index < 0 || index > 11)
        return QString();
    return QString::fromLatin1(kBackgrounds[index]);
}

void CCModeCell::setTag(int tag)
{
    m_tag = tag;
    update();
}

void CCModeCell::setImage(const QPixmap& image)
{
    m_image = image;
    update();
}

void CCModeCell::setBindImage(const QPixmap& image)
{
    m_bindImage = image;
    update();
}

void CCModeCell::setAltImage(const QPixmap& image)
{
    m_altImage = image;
    update();
}

void CCModeCell::setBindToolMode(bool bind)
{
    if (bind == m_bindToolMode)
        return;
    m_bindToolMode = bind;
    update();
}

void CCModeCell::setStateAlwaysOff(bool off)
{
    m_stateAlwaysOff = off;
    update();
}

QString CCModeCell::currentBackgroundName() const
{
    return backgroundName(backgroundIndex(m_tag, state(), isHighlighted()));
}

QPixmap CCModeCell::currentForeground() const
{
    // The bind picture comes before the alternate one and does not depend on the state, so a cell
    // that is off still shows it until the flag is cleared.
    if (m_bindToolMode && !m_bindImage.isNull())
        return m_bindImage;
    if (state() && !m_altImage.isNull())
        return m_altImage;
    return m_image;
}

void CCModeCell::sendAction() const
{
    if (m_action)
        m_action();
}

void CCModeCell::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The first click of the pair has sent the action already.
    if (event->button() == Qt::LeftButton) {
        // Not passed on to the base class, which would take the event as another press and send
        // the action a second time on release.
        emit doubleClicked(this);
        event->accept();
        return;
    }
    QToolButton::mouseDoubleClickEvent(event);
}

void CCModeCell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect f = rect();
    const QPixmap background = CanvasImages::imageNamed(currentBackgroundName());
    if (!background.isNull())
        painter.drawPixmap(f, background);
    if (!isEnabled()) {
        // A disabled cell is drawn as the style draws a disabled button.
        QStyleOptionToolButton option;
        initStyleOption(&option);
        // The cell's own picture is set here, so a disabled cell shows neither its bind nor its
        // alternate picture.
        option.icon = QIcon(m_image);
        option.iconSize = m_image.deviceIndependentSize().toSize();
        option.toolButtonStyle = Qt::ToolButtonIconOnly;
        style()->drawComplexControl(QStyle::CC_ToolButton, &option, &painter, this);
        return;
    }
    const QPixmap foreground = currentForeground();
    if (foreground.isNull())
        return;
    // Centred by the size of the cell's own picture, whichever is drawn,
    // truncated towards zero.
    const QSizeF own =
        m_image.isNull() ? foreground.deviceIndependentSize() : m_image.deviceIndependentSize();
    // A picture 20 wide in a cell 33 wide gives 6.5, so it starts at 6. Sharing this origin keeps
    // the top left corner in place when a picture of another size is swapped in.
    const int dx = int((f.width() - own.width()) / 2.0);
    const int dy = int((f.height() - own.height()) / 2.0);
    painter.drawPixmap(QPointF(f.left() + dx, f.top() + dy), foreground);
}

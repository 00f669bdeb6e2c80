/*
 * Draws a tool button as a bare picture that opens a menu when pressed, and fills and ticks sort
 * menus. A second picture shows from the press until the menu closes, kept by the flag
 * _drawAlternateImage. The two menu functions work together: fillSortMenu stores a sort key in
 * each item, and checkSortItem later ticks the item whose key matches.
 */
#include "contacts/ui/CCPullDownButton.h"

#include "environment/CAEnvironment.h"
#include "drawing/ApplicationImages.h"
#include "platform/strings/StringTable.h"

#include <QActionGroup>
#include <QMenu>
#include <QPainter>

namespace contacts {

namespace {

QString pw(const char* key)
{
    return platform::localized(QStringLiteral("pw"), QString::fromUtf8(key));
}

QImage picture(bool alternate)
{
    return applicationImageNamed(alternate ? QStringLiteral("sort_select") : QStringLiteral("sort")).pixels();
}

} // namespace

CCPullDownButton::CCPullDownButton(QWidget* parent) : QToolButton(parent)
{
    setPopupMode(QToolButton::InstantPopup);
    setAutoRaise(true);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(pw("Sort"));
}

QSize CCPullDownButton::sizeHint() const
{
    const QImage image = picture(false);
    return image.isNull() ? QSize(32, 20) : image.deviceIndependentSize().toSize();
}

void CCPullDownButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QImage image = picture(_drawAlternateImage);
    if (image.isNull())
        return;
    // The picture's own height; as much of its width as the button has.
    const QSizeF size = image.deviceIndependentSize();
    const QRectF target(0, (height() - size.height()) / 2, std::min<qreal>(width(), size.width()), size.height());
    // The source is in the picture's own pixels. A 32 point wide picture at ratio 2 on a button 20
    // wide shows its left 20 points, which are 40 pixels.
    const QRectF source(0, 0, target.width() * image.devicePixelRatio(), image.height());
    painter.drawImage(target, image, source);
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void CCPullDownButton::mousePressEvent(QMouseEvent* event)
{
    _drawAlternateImage = true;
    update();
    if (QMenu* m = menu()) {
        // Connected before the base class handles the press, because that is what opens the menu.
        // Single shot, so handlers do not pile up with each press.
        connect(m, &QMenu::aboutToHide, this, [this] {
            _drawAlternateImage = false;
            update();
        }, Qt::SingleShotConnection);
    }
    QToolButton::mousePressEvent(event);
    // Without a menu nothing will hide later, so the normal picture comes back at once.
    if (!menu()) {
        _drawAlternateImage = false;
        update();
    }
}

void CCPullDownButton::fillSortMenu(QMenu* menu, const QList<int>& categories, QObject* context,
                                    const std::function<void(int)>& onChoose)
{
    menu->clear();
    QAction* title = menu->addAction(pw("Sort"));
    title->setEnabled(false);
    for (int value : categories) {
        // In the list -1 stands for a separator, but as an item's key it means "From Source". The
        // list 134, -1, 5 gives "From Source" with key -1, a separator, and the label of category
        // 5 with key 5.
        if (value == -1) {
            menu->addSeparator();
            continue;
        }
        QString text;
        int itemValue = value;
        if (value == 134) {
            text = pw("From Source");
            itemValue = -1;
        } else {
            text = CAEnvironment::getLabelFromTextCategory(value);
        }
        QAction* item = menu->addAction(text);
        item->setCheckable(true);
        item->setData(itemValue);
        // The connection ends with context, so onChoose is not called once that object is gone.
        QObject::connect(item, &QAction::triggered, context, [onChoose, itemValue] { onChoose(itemValue); });
    }
}

void CCPullDownButton::checkSortItem(QMenu* menu, int key)
{
    for (QAction* item : menu->actions())
        if (item->isCheckable())
            item->setChecked(item->data().toInt() == key);
}

} // namespace contacts

/*
 * Shows a message over an otherwise empty scroll area and reports size changes of its viewport.
 * The text is read from a rich-text resource once, at construction. After that, each paint of the
 * viewport draws it while the flag is on and the text is not empty.
 */
#include "catalogs/ui/CCScrollViewWithText.h"

#include "environment/ApplicationBundle.h"
#include "platform/text/RtfReader.h"

#include <QFile>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>

namespace {

QString loadEmptyString()
{
    QFile file(ApplicationBundle::resourcesPath() + QStringLiteral("/NoImagesString.rtf"));
    // A file that cannot be opened or is larger than 1 MiB yields an empty string, which
    // viewportEvent treats as nothing to draw.
    if (!file.open(QIODevice::ReadOnly) || file.size() > 1024 * 1024)
        return QString();
    const auto text = platform::text::RtfReader::read(file.readAll());
    return text ? text->string().trimmed() : QString();
}

} // namespace

CCScrollViewWithText::CCScrollViewWithText(QWidget* parent) : QScrollArea(parent)
{
    QPalette palette = viewport()->palette();
    palette.setColor(QPalette::Window, QColor::fromRgbF(214 / 255.0, 221 / 255.0, 229 / 255.0, 1.0));
    viewport()->setPalette(palette);
    viewport()->setAutoFillBackground(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidgetResizable(false);
    _emptyString = loadEmptyString();
}

void CCScrollViewWithText::setDrawEmptyString(bool draw)
{
    _drawEmptyString = draw;
    viewport()->update();
}

bool CCScrollViewWithText::viewportEvent(QEvent* event)
{
    // Emitted before QScrollArea handles the event, so connected slots run ahead of its own resize
    // work.
    if (event->type() == QEvent::Resize) {
        auto* resize = static_cast<QResizeEvent*>(event);
        emit viewportResized(resize->oldSize(), resize->size());
    }
    // The base goes first so that the text lands on top of what it paints.
    const bool handled = QScrollArea::viewportEvent(event);
    if (event->type() == QEvent::Paint && _drawEmptyString && !_emptyString.isEmpty()) {
        QPainter painter(viewport());
        painter.setPen(QColor(110, 120, 135));
        const QRect bounds = viewport()->rect();
        // The text starts 10 pixels above the middle: in a viewport 300 high its top is at y =
        // 140.
        painter.drawText(QRect(bounds.x(), bounds.height() / 2 - 10, bounds.width(), bounds.height()),
                         Qt::AlignHCenter | Qt::AlignTop, _emptyString);
    }
    return handled;
}

void CCScrollViewWithText::wheelEvent(QWheelEvent* event)
{
    QScrollArea::wheelEvent(event);
    if (parentWidget())
        parentWidget()->update();
}

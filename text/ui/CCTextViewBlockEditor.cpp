#include "text/ui/CCTextViewBlockEditor.h"

#include "platform/strings/StringTable.h"
#include "platform/undo/UndoManager.h"
#include "text/CCTextExtContainer.h"
#include "text/CDDTextBlock.h"
#include "text/ui/CCTextView.h"
#include "text/ui/ICanvasView.h"
#include "text/ui/ITextEditingWindow.h"

#include <QCoreApplication>
#include <QMouseEvent>

using platform::text::ParagraphStyle;
using platform::text::TextAttributes;
using platform::text::TextRange;
using platform::text::TextStorage;

namespace {

ICanvasView* canvasView()
{
    ITextEditingWindow* window = ITextEditingWindow::mainWindow();
    return window ? window->docView() : nullptr;
}

} // namespace

CCTextViewBlockEditor::CCTextViewBlockEditor(CDDTextBlock&) {}

CCTextViewBlockEditor::~CCTextViewBlockEditor()
{
    delete m_view.data();
}

CCTextView* CCTextViewBlockEditor::textView()
{
    if (!m_view) {
        m_view = new CCTextView;
        if (m_container)
            m_view->setTextContainer(m_container);
        if (!m_maxSize.isEmpty())
            m_view->setMaxSize(m_maxSize);
        if (!m_typing.isEmpty())
            m_view->setTypingAttributes(m_typing);
    }
    return m_view;
}

void CCTextViewBlockEditor::setTextContainer(CCTextExtContainer* container)
{
    m_container = container;
    if (!container && !m_view)
        return;
    textView()->setTextContainer(container);
    if (container && !m_frame.isNull())
        setFrame(m_frame);
}

void CCTextViewBlockEditor::setFrame(const QRectF& frame)
{
    m_frame = frame;
    if (!m_view)
        return;
    // The container lies inside the frame by the inset.
    if (m_container)
        m_view->setTextContainerOrigin(
            QPointF(m_container->getOriginX() - frame.x(), m_container->getOriginY() - frame.y()));
    placeInCanvas();
}

void CCTextViewBlockEditor::placeInCanvas()
{
    if (!m_view)
        return;
    ICanvasView* canvas = canvasView();
    const QTransform toView = canvas ? canvas->pageToViewTransform() : QTransform();
    m_view->setFrameInParent(m_frame, toView);
}

void CCTextViewBlockEditor::setMaxSize(const QSizeF& size)
{
    m_maxSize = size;
    if (m_view)
        m_view->setMaxSize(size);
}

void CCTextViewBlockEditor::setFrameRotation(double)
{
    // The editor is not turned with its frame.
}

void CCTextViewBlockEditor::showInDocumentView()
{
    CCTextView* view = textView();
    ICanvasView* canvas = canvasView();
    QWidget* host = canvas ? canvas->canvasWidget() : nullptr;
    if (view->parentWidget() != host)
        view->setParent(host);
    placeInCanvas();
    view->setRulerView(canvas ? canvas->horizontalRulerView() : nullptr);
    view->show();
    view->raise();
    view->setFocus(Qt::OtherFocusReason);
    if (host) {
        host->window()->raise();
        host->window()->activateWindow();
    }
}

void CCTextViewBlockEditor::removeFromDocumentView()
{
    if (!m_view)
        return;
    m_view->unmarkText();
    ICanvasView* canvas = canvasView();
    if (QWidget* host = canvas ? canvas->canvasWidget() : nullptr)
        host->setFocus(Qt::OtherFocusReason);
    m_view->setRulerView(nullptr);
    m_view->hide();
    m_view->setParent(nullptr);
    if (canvas)
        canvas->setupRulerView();
}

TextRange CCTextViewBlockEditor::selectedRange() const
{
    return m_view ? m_view->selectedRange() : TextRange();
}

void CCTextViewBlockEditor::setSelectedRange(TextRange range)
{
    textView()->setSelectedRange(range);
}

TextAttributes CCTextViewBlockEditor::typingAttributes() const
{
    return m_view ? m_view->typingAttributes() : m_typing;
}

void CCTextViewBlockEditor::setTypingAttributes(const TextAttributes& attributes)
{
    m_typing = attributes;
    textView()->setTypingAttributes(attributes);
}

void CCTextViewBlockEditor::insertText(const TextStorage& text)
{
    textView()->insertAttributedText(
        text, platform::localized(QStringLiteral("cc"), QStringLiteral("Typing")));
}

void CCTextViewBlockEditor::deleteSelection()
{
    textView()->deleteSelection();
}

void CCTextViewBlockEditor::align(ParagraphStyle::Alignment alignment)
{
    CCTextView* view = textView();
    switch (alignment) {
    case ParagraphStyle::Alignment::Center:
        view->alignCenter();
        break;
    case ParagraphStyle::Alignment::Right:
        view->alignRight();
        break;
    case ParagraphStyle::Alignment::Justified:
        view->alignJustified();
        break;
    default:
        view->alignLeft();
        break;
    }
}

TextRange CCTextViewBlockEditor::rangeForUserParagraphAttributeChange() const
{
    return m_view ? m_view->rangeForUserParagraphAttributeChange() : TextRange();
}

void CCTextViewBlockEditor::registerUndo(std::function<void()> inverse)
{
    if (platform::UndoManager* manager = textView()->undoManager())
        manager->registerUndo(std::move(inverse));
}

void CCTextViewBlockEditor::takeMouseDown(QInputEvent* event)
{
    auto* mouse = dynamic_cast<QMouseEvent*>(event);
    if (!mouse || !m_view)
        return;
    const QPointF local = m_view->mapFromGlobal(mouse->globalPosition());
    if (!QRectF(m_view->rect()).contains(local))
        return;
    QMouseEvent press(QEvent::MouseButtonPress, local, mouse->globalPosition(), mouse->button(),
                      mouse->buttons(), mouse->modifiers());
    QCoreApplication::sendEvent(m_view.data(), &press);
    m_view->setFocus(Qt::MouseFocusReason);
}

bool CCTextViewBlockEditor::checkSpelling()
{
    return m_view && m_view->checkSpelling();
}

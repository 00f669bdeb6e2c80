#include "text/ui/CCFieldEditor.h"

#include "environment/CAEnvironment.h"
#include "drawing/ModelNotifications.h"
#include "platform/text/TextContainer.h"
#include "text/ITextComponent.h"
#include "text/ui/ICanvasView.h"
#include "text/ui/IInspectorColorState.h"
#include "text/ui/ITextEditingWindow.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <cfloat>
#include <cmath>

using platform::text::TextAttributes;
using platform::text::TextRange;
using platform::text::TextStorage;

namespace {

QPointer<CCFieldEditor>& editorSlot()
{
    static QPointer<CCFieldEditor> editor;
    return editor;
}

QPointer<QScrollArea>& scrollSlot()
{
    static QPointer<QScrollArea> area;
    return area;
}

double scaleOf(const QTransform& t)
{
    const double s = std::hypot(t.m11(), t.m12());
    return s > 0 ? s : 1.0;
}

} // namespace

CCFieldEditor::CCFieldEditor()
{
    resize(100, 100);
    setDrawsBackground(false);
    setAllowsUndo(true);
    setUsesRuler(true);
}

CCFieldEditor::~CCFieldEditor()
{
    // An edit still open ends with the editor (the text keeps its look).
    if (CDDText::sharedEditor() == this)
        CDDText::setSharedEditor(nullptr);
}

CCFieldEditor* CCFieldEditor::sharedEditor()
{
    QPointer<CCFieldEditor>& editor = editorSlot();
    if (!editor) {
        editor = new CCFieldEditor;
        CDDText::setSharedEditor(editor);
    }
    return editor;
}

QScrollArea* CCFieldEditor::sharedScrollView()
{
    QPointer<QScrollArea>& area = scrollSlot();
    if (!area) {
        area = new QScrollArea;
        area->setFrameShape(QFrame::NoFrame);
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area->setWidgetResizable(false);
        area->setAutoFillBackground(false);
        area->viewport()->setAutoFillBackground(false);
        area->setAttribute(Qt::WA_TranslucentBackground);
        area->viewport()->setAttribute(Qt::WA_TranslucentBackground);
    }
    return area;
}

ICanvasView* CCFieldEditor::getDocView()
{
    ITextEditingWindow* window = ITextEditingWindow::mainWindow();
    return window ? window->docView() : nullptr;
}

CDDText* CCFieldEditor::editedText()
{
    // Only the registered editor edits texts: when it is replaced, the texts
    // end their edit without it.
    CCFieldEditor* editor = editorSlot();
    return editor && CDDText::sharedEditor() == editor ? editor->m_text : nullptr;
}

void CCFieldEditor::placeInCanvas()
{
    ICanvasView* canvas = getDocView();
    QWidget* host = canvas ? canvas->canvasWidget() : nullptr;
    const QTransform toView = canvas ? canvas->pageToViewTransform() : QTransform();
    if (m_withScrolling) {
        QScrollArea* area = sharedScrollView();
        if (area->parentWidget() != host)
            area->setParent(host);
        area->setGeometry(toView.mapRect(m_editorFrame).toAlignedRect());
        setScale(scaleOf(toView));
        if (area->widget() != this)
            area->setWidget(this);
        resize(area->viewport()->size());
        sizeToFit();
        area->show();
    } else {
        if (parentWidget() != host)
            setParent(host);
        setFrameInParent(m_editorFrame, toView);
    }
}

void CCFieldEditor::startEditing(CDDText& text, double x, double y, double w, double h,
                                 textAlignment alignment, QInputEvent* event, bool isAddress,
                                 double angle, bool isTableCell, bool caretAtEnd,
                                 bool withScrolling)
{
    // Made (and registered with the texts) on first use.
    sharedEditor();
    text.startEditing(x, y, w, h, alignment, event, isAddress, angle, isTableCell, caretAtEnd,
                      withScrolling);
}

void CCFieldEditor::endEditing(CDDText& text)
{
    text.endEditing();
}

void CCFieldEditor::selectAll(CDDText& text)
{
    text.selectAll();
}

void CCFieldEditor::openEdit(CDDText& text, const QRectF& frame, QInputEvent* event, bool isAddress,
                             bool isTableCell, bool caretAtEnd, bool withScrolling)
{
    m_text = &text;
    m_withScrolling = withScrolling;
    setAddressFieldEditor(isAddress);
    setTableCellFieldEditor(isTableCell);
    setTextContainer(text.getContainer());

    m_editorFrame = frame;
    setMinSize(QSizeF(3.0, text.minSizeY()));
    setMaxSize(QSizeF(FLT_MAX, FLT_MAX));
    if (withScrolling) {
        text.getContainer()->setContainerSize(QSizeF(m_editorFrame.width(), FLT_MAX));
        setVerticallyResizable(true);
    } else {
        setVerticallyResizable(false);
    }
    placeInCanvas();

    const int length = text.contents().length();
    platform::TextEditingView::setSelectedRange(TextRange(caretAtEnd ? length : 0, 0));

    ICanvasView* canvas = getDocView();
    setRulerView(canvas ? canvas->horizontalRulerView() : nullptr);
    show();
    setFocus(Qt::OtherFocusReason);
    if (QWidget* host = canvas ? canvas->canvasWidget() : nullptr) {
        host->window()->raise();
        host->window()->activateWindow();
    }

    // A new or empty object starts empty, in its default look.
    if (text.isNewText() || text.isEmpty()) {
        platform::TextEditingView::setTypingAttributes(text.GetFontAttr());
        text.contents().setAttributedString(TextStorage());
    }

    if (!event)
        return;
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        QKeyEvent press(QEvent::KeyPress, key->key(), key->modifiers(), key->text(),
                        key->isAutoRepeat(), ushort(key->count()));
        keyPressEvent(&press);
    } else if (event->type() == QEvent::MouseButtonPress ||
               event->type() == QEvent::MouseButtonDblClick) {
        const auto* mouse = static_cast<const QMouseEvent*>(event);
        QWidget* host = canvas ? canvas->canvasWidget() : nullptr;
        const QPointF at =
            host ? QPointF(mapFrom(host, mouse->position().toPoint())) : mouse->position();
        QMouseEvent press(QEvent::MouseButtonPress, at, mapToGlobal(at), mouse->button(),
                          mouse->buttons(), mouse->modifiers());
        mousePressEvent(&press);
    }
}

TextAttributes CCFieldEditor::closeEdit(CDDText& text)
{
    if (m_text != &text)
        return platform::TextEditingView::typingAttributes();
    unmarkText();
    const TextAttributes typing = platform::TextEditingView::typingAttributes();
    m_text = nullptr;

    ICanvasView* canvas = getDocView();
    if (QWidget* host = canvas ? canvas->canvasWidget() : nullptr)
        host->setFocus(Qt::OtherFocusReason);
    setRulerView(nullptr);
    if (m_withScrolling) {
        QScrollArea* area = sharedScrollView();
        area->takeWidget();
        area->hide();
        area->setParent(nullptr);
    }
    hide();
    setParent(nullptr);
    if (canvas)
        canvas->setupRulerView();
    setTextContainer(nullptr);
    m_withScrolling = false;
    return typing;
}

void CCFieldEditor::selectAllText()
{
    if (m_text && editedText() == m_text)
        platform::TextEditingView::selectAll();
}

void CCFieldEditor::setEditorFrame(const QRectF& frame)
{
    if (!m_text || editedText() != m_text)
        return;
    const double inset = m_text->GetInsetOffset();
    m_editorFrame = QRectF(float(frame.x() + inset), float(frame.y() + inset),
                           float(frame.width() - 2 * inset), float(frame.height() - 2 * inset));
    placeInCanvas();
}

// ---- Keys -------------------------------------------------------------------------

void CCFieldEditor::keyPressEvent(QKeyEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = event->key();
        if (_isAddressFieldEditor && key == Qt::Key_Enter) {
            event->accept();
            textDidEndEditing(OtherTextMovement);
            return;
        }
        if ((_isAddressFieldEditor || _isTableCellFieldEditor) &&
            (key == Qt::Key_Tab || key == Qt::Key_Backtab)) {
            event->accept();
            textDidEndEditing((event->modifiers() & Qt::ShiftModifier) ? BacktabTextMovement
                                                                       : TabTextMovement);
            return;
        }
    }
    platform::TextEditingView::keyPressEvent(event);
}

void CCFieldEditor::textDidEndEditing(int textMovement)
{
    emit didEndEditing(textMovement);
    if (ICanvasView* canvas = getDocView())
        canvas->endEditingFromEditor(textMovement);
}

// ---- Changes of texts -------------------------------------------------------------

void CCFieldEditor::textStorageDidProcessEditing(const TextStorage* storage)
{
    ITextEditingWindow* window = ITextEditingWindow::mainWindow();
    ICanvasView* canvas = window ? window->docView() : nullptr;
    if (!canvas || !storage)
        return;
    for (ITextComponent* component : window->currentComponents()) {
        ITextComponent* owner = component ? component->isTextEqual(storage) : nullptr;
        if (owner && owner->isTextEqual(storage) == owner) {
            owner->setNeedAutoExpand(true);
            canvas->invalidateObject(owner);
            return;
        }
    }
}

void CCFieldEditor::watchTextStorage(TextStorage& storage)
{
    // The document goes with its storage, and the connection with either.
    TextStorage* watched = &storage;
    connect(storage.document(), &QTextDocument::contentsChanged, this,
            [this, watched] { textStorageDidProcessEditing(watched); });
}

// ---- Spelling and colour ----------------------------------------------------------

bool CCFieldEditor::checkSpelling()
{
    const TextRange before = platform::TextEditingView::selectedRange();
    const bool found = platform::TextEditingView::checkSpelling();
    const TextRange after = platform::TextEditingView::selectedRange();
    if (found && after.end() > before.end())
        return true;
    // Nothing further in this text: the main window goes on with the next
    // object.
    ITextEditingWindow* window = ITextEditingWindow::mainWindow();
    if (!window)
        return found;
    if (ITextComponent* first = window->firstSelectedComponent())
        postQVNextStepForCheckSpelling(first->pageObject(), window->notificationObject());
    return found;
}

bool CCFieldEditor::checkSpellingFromStart()
{
    const TextRange start(0, 0);
    platform::TextEditingView::setSelectedRange(start, Affinity::Downstream, false);
    scrollRangeToVisible(start);
    return checkSpelling();
}

platform::UndoManager* CCFieldEditor::undoManager() const
{
    if (platform::UndoManager* own = platform::TextEditingView::undoManager())
        return own;
    ITextEditingWindow* window = ITextEditingWindow::mainWindow();
    return window ? window->undoManager() : nullptr;
}

// ---- The text's view of the editor ---------------------------------------------------

TextRange CCFieldEditor::selectedRange() const
{
    return platform::TextEditingView::selectedRange();
}

int CCFieldEditor::textLength() const
{
    const TextStorage* storage = textStorage();
    return storage ? storage->length() : 0;
}

TextAttributes CCFieldEditor::typingAttributes() const
{
    return platform::TextEditingView::typingAttributes();
}

void CCFieldEditor::setTypingAttributes(const TextAttributes& attributes)
{
    platform::TextEditingView::setTypingAttributes(attributes);
}

void CCFieldEditor::replaceAllText(const TextStorage& text)
{
    if (!textStorage())
        return;
    replaceCharacters(TextRange(0, textLength()), text);
    platform::TextEditingView::selectAll();
}

void CCFieldEditor::setTextContainerSize(const QSizeF& size)
{
    if (platform::text::TextContainer* container = textContainer())
        container->setContainerSize(size);
}

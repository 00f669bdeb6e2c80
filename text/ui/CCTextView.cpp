#include "text/ui/CCTextView.h"

#include "environment/CAEnvironment.h"
#include "drawing/ModelNotifications.h"
#include "platform/text/TextAttributeNames.h"
#include "text/CCLayoutManager.h"
#include "text/CCTextExtContainer.h"
#include "text/CDDText.h"
#include "text/CDDTextBlock.h"
#include "text/ITextComponent.h"
#include "text/ITextExtOwner.h"
#include "text/ui/CCTextViewBlockEditor.h"
#include "text/ui/ICanvasView.h"
#include "text/ui/IInspectorColorState.h"
#include "text/ui/ITextEditingWindow.h"
#include "platform/strings/StringTable.h"
#include "platform/text/CCTextTagAttribute.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QUrl>

namespace attr = platform::text::attr;
using platform::text::TextRange;
using platform::text::TextStorage;

namespace {

const QStringList kVCardTypes = {QStringLiteral("text/vcard"), QStringLiteral("text/x-vcard"),
                                 QStringLiteral("text/directory")};

ITextComponent* frameObjectOf(const CCTextExtContainer* container)
{
    return container ? dynamic_cast<ITextComponent*>(container->owner()) : nullptr;
}

} // namespace

CCTextView::CCTextView(QWidget* parent) : CanvasTextView(parent)
{
    setDrawsBackground(false);
    setAllowsUndo(true);
    setUsesRuler(true);
    setVerticallyResizable(false);
    setMinSize(QSizeF(3.0, 15.0));
    resize(240, 180);
}

CCTextView::~CCTextView() = default;

void CCTextView::registerAsTextBlockEditor()
{
    CDDTextBlock::setEditorFactory(
        [](CDDTextBlock& block) { return std::make_unique<CCTextViewBlockEditor>(block); });
}

CCLayoutManager* CCTextView::ccLayoutManager() const
{
    return qobject_cast<CCLayoutManager*>(layoutManager());
}

CCTextExtContainer* CCTextView::frameContainer() const
{
    return dynamic_cast<CCTextExtContainer*>(textContainer());
}

void CCTextView::textContainerDidChange()
{
    disconnect(m_highlightConnection);
    disconnect(m_collapseConnection);
    m_followed = ccLayoutManager();
    if (!m_followed)
        return;
    // A field that stops being highlighted is drawn again in every frame; a
    // field that becomes highlighted collapses the selection of the view
    // that has the keyboard to its start.
    m_highlightConnection = connect(m_followed, &CCLayoutManager::highlightedFieldViewsNeedDisplay,
                                    this, [this] { update(); });
    m_collapseConnection =
        connect(m_followed, &CCLayoutManager::collapseSelectionRequested, this, [this] {
            if (hasFocus())
                platform::TextEditingView::setSelectedRange(
                    TextRange(platform::TextEditingView::selectedRange().location, 0));
        });
}

// ---- Selection -----------------------------------------------------------------------

void CCTextView::setSelectedRange(TextRange range, Affinity affinity, bool stillSelecting)
{
    if (const TextStorage* storage = textStorage()) {
        CCLayoutManager* lm = ccLayoutManager();
        if (lm)
            lm->setHighlightedDataField(0);
        TextRange r = range;
        // A caret in a list marker or an anchored run stands for the whole
        // of it, for the frame whose edit starts next.
        if (r.end() < storage->length()) {
            TextRange run;
            if (storage->attributeAt(attr::TextList, r.location, &run).isValid() && run.length > 0)
                r = TextRange(std::min(r.location, run.location), std::max(r.length, run.length));
            if (storage->attributeAt(attr::AnchorText, r.location, &run).toBool() && run.length > 0)
                r = TextRange(std::min(r.location, run.location), std::max(r.length, run.length));
        }
        if (lm) {
            lm->setLastSelectedRange(r);
            lm->setLastSelectedAffinity(affinity == Affinity::Upstream
                                            ? CCLayoutManager::SelectionAffinity::Upstream
                                            : CCLayoutManager::SelectionAffinity::Downstream);
        }
    }
    platform::TextEditingView::setSelectedRange(range, affinity, stillSelecting);
}

// ---- Keys -------------------------------------------------------------------------

void CCTextView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return && (event->modifiers() & Qt::ShiftModifier)) {
        insertLineBreak();
        event->accept();
        return;
    }
    const TextRange before = platform::TextEditingView::selectedRange();
    platform::TextEditingView::keyPressEvent(event);
    CCLayoutManager* lm = ccLayoutManager();
    if (!lm)
        return;
    const TextRange after = platform::TextEditingView::selectedRange();
    const int glyph = after.location == before.location && after.end() != before.end()
                          ? after.end()
                          : after.location;
    if (lm->isValidCharacterIndex(glyph)) {
        auto* holder = dynamic_cast<CCTextExtContainer*>(lm->textContainerForCharacterIndex(glyph));
        // A frame that is not being edited yet starts its edit, and its view
        // takes over the keyboard.
        if (holder && holder != textContainer() && !holder->textView()) {
            if (ITextComponent* frame = frameObjectOf(holder)) {
                frame->startEditText();
                if (TextEditingView* next = textViewForContainer(holder); next && next != this)
                    next->setFocus(Qt::OtherFocusReason);
            }
        }
    }
    scrollSelectionIntoView();
}

void CCTextView::scrollSelectionIntoView()
{
    TextRange r = platform::TextEditingView::selectedRange();
    if (selectionAffinity() == Affinity::Upstream) {
        if (r.location > 0)
            --r.location;
        if (r.length > 0)
            ++r.length;
    }
    scrollRangeToVisible(r);
}

bool CCTextView::moveUpFromOverflow(bool modifySelection)
{
    CCLayoutManager* lm = ccLayoutManager();
    const TextStorage* storage = textStorage();
    if (!lm || !storage || lm->textContainers().empty())
        return false;
    const TextRange sel = platform::TextEditingView::selectedRange();
    if (containerForCaret(sel.location, selectionAffinity()))
        return false;
    // The selection starts in text that no frame shows: back to the end of
    // the last frame's text.
    const TextRange last = lm->characterRangeForTextContainer(lm->textContainers().back());
    if (modifySelection) {
        platform::TextEditingView::setSelectedRange(sel.united(last), Affinity::Downstream, false);
    } else {
        // The range ends after the last shown character; a caret there would
        // stand in the hidden text again, so it goes before a final line or
        // paragraph end, or at the end of the last line.
        int at = last.end();
        Affinity affinity = Affinity::Upstream;
        if (last.length > 0) {
            const QChar c = storage->string().at(last.end() - 1);
            if (c == QLatin1Char('\n') || c == QChar(QChar::LineSeparator) ||
                c == QChar(QChar::ParagraphSeparator)) {
                at = last.end() - 1;
                affinity = Affinity::Downstream;
            }
        }
        platform::TextEditingView::setSelectedRange(TextRange(at, 0), affinity, false);
    }
    followCaretIntoItsContainer();
    scrollSelectionIntoView();
    return true;
}

void CCTextView::moveUp()
{
    if (!moveUpFromOverflow(false))
        platform::TextEditingView::moveUp();
}

void CCTextView::moveUpAndModifySelection()
{
    if (!moveUpFromOverflow(true))
        platform::TextEditingView::moveUpAndModifySelection();
}

// ---- Editing ------------------------------------------------------------------------

bool CCTextView::textShouldBeginEditing()
{
    ITextEditingWindow* window = ITextEditingWindow::mainWindow();
    if (ICanvasView* canvas = window ? window->docView() : nullptr)
        canvas->setNeedsDisplayYESWithUndo();
    return true;
}

void CCTextView::insertTextualObject(ITextComponent* object)
{
    CDDText* text = object ? object->GetText() : nullptr;
    if (text)
        insertText(text->getString().getData());
}

void CCTextView::deleteTextTags(TextStorage& text)
{
    const TextRange all(0, text.length());
    text.beginEditing();
    text.removeAttribute(attr::TextTag, all);
    text.endEditing();
    text.beginEditing();
    text.removeAttribute(attr::TextList, all);
    text.endEditing();
}

void CCTextView::willPasteText(TextStorage& text)
{
    // Only the pasted text turns plain as far as fields and lists go: the
    // fields and lists already in the chain stay.
    deleteTextTags(text);
}

int CCTextView::dragOperationForDraggingInfo(const QMimeData* data)
{
    if (!data)
        return 0;
    bool files = false;
    for (const QUrl& url : data->urls())
        files = files || url.isLocalFile();
    for (const QString& type : kVCardTypes) {
        if (data->hasFormat(type))
            return 1;
    }
    const bool rich = data->hasFormat(rtfMimeType()) ||
                      data->hasFormat(QStringLiteral("application/rtf")) ||
                      data->hasFormat(rtfdMimeType());
    // Plain text proper: a list of addresses alone is no text here.
    const bool text = data->hasFormat(QStringLiteral("text/plain"));
    return data->hasColor() || files || text || rich ? 1 : 0;
}

bool CCTextView::acceptsDrag(const QMimeData* data) const
{
    return dragOperationForDraggingInfo(data) == 1;
}

platform::UndoManager* CCTextView::undoManager() const
{
    if (platform::UndoManager* own = platform::TextEditingView::undoManager())
        return own;
    ITextEditingWindow* window = ITextEditingWindow::mainWindow();
    return window ? window->undoManager() : nullptr;
}

// ---- Spelling and colour ----------------------------------------------------------

bool CCTextView::checkSpelling()
{
    CCLayoutManager* lm = ccLayoutManager();
    if (!lm)
        return false;
    const TextRange shown = lm->characterRangeForTextContainer(textContainer());
    const TextRange before = platform::TextEditingView::selectedRange();
    const bool found = platform::TextEditingView::checkSpelling();
    const TextRange after = platform::TextEditingView::selectedRange();
    if (found && after.end() > before.end() && after.location >= shown.location &&
        after.end() <= shown.end())
        return true;
    // Not in this frame: the selection stays where this frame can show it,
    // and the main window goes on with the next object.
    if (found && after != before)
        platform::TextEditingView::setSelectedRange(before, selectionAffinity(), false);
    if (ITextComponent* frame = frameObjectOf(frameContainer()))
        postQVNextStepForCheckSpelling(frame->pageObject(), frame->windowNotificationObject());
    return false;
}

bool CCTextView::setHighlightedFieldLigature(int ligature, const char* actionName)
{
    CCLayoutManager* manager = ccLayoutManager();
    TextStorage* storage = textStorage();
    const int tag = manager ? manager->getHighlightedDataField() : 0;
    if (tag == 0 || !storage)
        return false;
    // The field's text may come in several runs (where other attributes
    // differ), so every run of the tag is collected.
    std::vector<TextRange> runs;
    for (int at = 0; at < storage->length();) {
        TextRange run;
        const QVariant value = storage->attributeAt(attr::TextTag, at, &run);
        run = TextRange(at, std::max(run.end() - at, 1));
        if (value.metaType() == QMetaType::fromType<CCTextTagAttribute>() &&
            value.value<CCTextTagAttribute>().tag() == tag)
            runs.push_back(run);
        at = run.end();
    }
    if (runs.empty())
        return false;
    const TextRange span(runs.front().location, runs.back().end() - runs.front().location);
    changeAttributes(
        span,
        [&](TextStorage& s) {
            for (const TextRange& run : runs)
                s.addAttribute(attr::Ligature, ligature, run);
        },
        platform::localized(QStringLiteral("cc"), QString::fromLatin1(actionName)));
    return true;
}

void CCTextView::useStandardLigatures()
{
    if (!setHighlightedFieldLigature(1, "Use Standard Field Ligatures"))
        CanvasTextView::useStandardLigatures();
}

void CCTextView::turnOffLigatures()
{
    if (!setHighlightedFieldLigature(0, "Turn Off Field Ligatures"))
        CanvasTextView::turnOffLigatures();
}

void CCTextView::useAllLigatures()
{
    if (!setHighlightedFieldLigature(2, "Use All Field Ligatures"))
        CanvasTextView::useAllLigatures();
}

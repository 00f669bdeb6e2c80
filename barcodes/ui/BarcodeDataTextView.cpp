#include "barcodes/ui/BarcodeDataTextView.h"

#include "platform/kvc/BindingMarker.h"
#include "platform/kvc/KeyPathObserver.h"
#include "platform/kvc/KeyValueCoding.h"
#include "platform/undo/UndoManager.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QScopedValueRollback>
#include <QTextCursor>
#include <algorithm>

using platform::kvc::BindingMarker;
using platform::kvc::KeyValueCoding;

namespace {

bool isUndoOrRedo(const QKeyEvent* event)
{
    return event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo);
}

} // namespace

BarcodeDataTextView::BarcodeDataTextView(QWidget* parent) : QPlainTextEdit(parent)
{
    // Edits are undone through the document, never by the view itself: its
    // own history would hold texts that the barcodes may no longer hold.
    setUndoRedoEnabled(false);
    connect(this, &QPlainTextEdit::textChanged, this, &BarcodeDataTextView::textDidChange);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this,
            &BarcodeDataTextView::rememberSelection);
    connect(this, &QPlainTextEdit::selectionChanged, this, &BarcodeDataTextView::rememberSelection);
}

BarcodeDataTextView::~BarcodeDataTextView() = default;

void BarcodeDataTextView::setUndoManager(platform::UndoManager* undoManager)
{
    m_undoManager = undoManager;
}

void BarcodeDataTextView::bindValue(QObject* observable, const QString& keyPath,
                                    const platform::kvc::BindingOptions& options)
{
    m_options = options;
    m_observer = std::make_unique<platform::kvc::KeyPathObserver>(observable, keyPath);
    connect(m_observer.get(), &platform::kvc::KeyPathObserver::changed, this,
            &BarcodeDataTextView::refreshValue);
    refreshValue();
}

void BarcodeDataTextView::refreshValue()
{
    if (!m_observer)
        return;
    const QVariant raw = m_observer->value();
    QVariant value = raw;
    if (!BindingMarker::isMarker(raw) && m_options.valueTransformer)
        value = m_options.valueTransformer->transformedValue(raw);

    QVariant placeholder;
    bool editable = true;
    if (BindingMarker::isMarker(value)) {
        placeholder = m_options.placeholderFor(value);
        editable = !BindingMarker::isNoSelection(value) && !BindingMarker::isNotApplicable(value);
    } else if (KeyValueCoding::isNil(value)) {
        placeholder =
            m_options.nullPlaceholder.isValid() ? m_options.nullPlaceholder : QVariant(QString());
    }
    setEnabled(editable);
    if (placeholder.isValid()) {
        setPlaceholderText(KeyValueCoding::isNil(placeholder)
                               ? QString()
                               : KeyValueCoding::description(placeholder));
        showText(QString(), false);
        return;
    }
    setPlaceholderText(QString());
    showText(value.typeId() == QMetaType::QString ? value.toString()
                                                  : KeyValueCoding::description(value),
             false);
}

void BarcodeDataTextView::showText(const QString& text, bool keepSelection)
{
    if (text == toPlainText()) {
        m_acceptedText = text;
        return;
    }
    QScopedValueRollback guard(m_showing, true);
    setPlainText(text);
    m_acceptedText = text;
    QTextCursor cursor = textCursor();
    if (keepSelection) {
        const int end = int(text.size());
        cursor.setPosition(std::clamp(m_anchor, 0, end));
        cursor.setPosition(std::clamp(m_position, 0, end), QTextCursor::KeepAnchor);
    } else {
        cursor.movePosition(QTextCursor::End);
    }
    setTextCursor(cursor);
    m_anchor = cursor.anchor();
    m_position = cursor.position();
}

void BarcodeDataTextView::rememberSelection()
{
    // While a change is being made (and judged) the cursor already stands in
    // the new text; only a selection in the taken text is worth going back to.
    if (m_showing || toPlainText() != m_acceptedText)
        return;
    const QTextCursor cursor = textCursor();
    m_anchor = cursor.anchor();
    m_position = cursor.position();
}

void BarcodeDataTextView::textDidChange()
{
    if (m_showing)
        return;
    const QString text = toPlainText();
    if (text == m_acceptedText)
        return;
    if (m_judge && !m_judge(text)) {
        showText(m_acceptedText, true);
        QApplication::beep();
        return;
    }
    m_acceptedText = text;
    rememberSelection();
    emit dataTextChanged(text);
}

bool BarcodeDataTextView::event(QEvent* event)
{
    // The text view claims the undo keys before any shortcut sees them; they
    // are ours to send to the document.
    if (event->type() == QEvent::ShortcutOverride && isUndoOrRedo(static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QPlainTextEdit::event(event);
}

void BarcodeDataTextView::keyPressEvent(QKeyEvent* event)
{
    if (isUndoOrRedo(event)) {
        if (m_undoManager) {
            if (event->matches(QKeySequence::Undo))
                m_undoManager->undo();
            else
                m_undoManager->redo();
        }
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void BarcodeDataTextView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createStandardContextMenu(event->pos());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (QAction* action : menu->actions()) {
        const bool undo = action->objectName() == QLatin1String("edit-undo");
        const bool redo = action->objectName() == QLatin1String("edit-redo");
        if (!undo && !redo)
            continue;
        disconnect(action, &QAction::triggered, nullptr, nullptr);
        QPointer<platform::UndoManager> manager = m_undoManager;
        action->setEnabled(manager && (undo ? manager->canUndo() : manager->canRedo()));
        connect(action, &QAction::triggered, this, [manager, undo] {
            if (!manager)
                return;
            if (undo)
                manager->undo();
            else
                manager->redo();
        });
    }
    menu->popup(event->globalPos());
}

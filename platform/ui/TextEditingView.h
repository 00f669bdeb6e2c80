#pragma once

// The application's text editing view. It shows one text container of a
// layout manager and edits, in place, the storage that the layout manager lays
// out: nothing is copied into the view. Several views can serve the containers
// of one layout manager (a chain of linked frames); they share one selection,
// each drawing its part of it, and the caret passes to the view whose
// container holds it as the user types or moves it.
//
// Its parts:
// - keys: the editing and moving commands are virtual member functions, so
//   that the application's views can change single commands;
// - the mouse: hit testing through the layout manager, double and triple
//   clicks for words and paragraphs, extending with Shift;
// - caret and selection drawn over the text the layout manager draws;
// - input methods: the uncommitted text is shown at the caret and committed
//   into the storage;
// - the clipboard, with the application's attributes kept (a keyed archive of
//   the attributed text), RTF and plain text;
// - undo: every change registers its inverse with the document's undo
//   manager; consecutive typing is one step;
// - spelling through the shared SpellChecker, with continuous marking;
// - a ruler client: the paragraph's tab stops and indents as markers.
//
// Coordinates: the view's own are points (widget pixels divided by scale());
// the container's top left lies at textContainerOrigin().

#include "platform/text/LayoutManager.h"
#include "platform/text/TextAttributes.h"
#include "platform/text/TextRange.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/IRulerClient.h"
#include "platform/ui/RulerView.h"
#include "platform/undo/UndoManager.h"

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QPointer>
#include <QTextCursor>
#include <QTextDocument>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QMimeData;

namespace platform {

namespace text {
class TextContainer;
} // namespace text

class RulerMarker;
class SpellChecker;

class TextEditingView : public QWidget, public IRulerClient
{
    Q_OBJECT

public:
    using TextRange = text::TextRange;
    using TextAttributes = text::TextAttributes;
    using TextStorage = text::TextStorage;

    enum class Affinity
    {
        Upstream, // a caret at a line's end stands at the end of the line before
        Downstream,
    };

    // The private clipboard type that keeps every attribute of a text, and
    // the rich text types read and written besides it.
    static QString attributedTextMimeType();
    static QString rtfMimeType();
    static QString rtfdMimeType();

    explicit TextEditingView(QWidget* parent = nullptr);
    ~TextEditingView() override;

    // ---- What the view shows and edits ------------------------------------
    // Serves the container, its layout manager and their storage; null
    // detaches the view. A view whose storage or layout manager goes away, or
    // whose container leaves its layout manager, is detached.
    void setTextContainer(text::TextContainer* container);
    text::TextContainer* textContainer() const;
    text::LayoutManager* layoutManager() const;
    TextStorage* textStorage() const;
    // The view that serves the container; null when none does.
    static TextEditingView* textViewForContainer(const text::TextContainer* container);

    QPointF textContainerOrigin() const { return m_containerOrigin; }
    void setTextContainerOrigin(const QPointF& origin);

    // ---- Look and size ----------------------------------------------------
    double scale() const { return m_scale; }
    void setScale(double pixelsPerPoint);
    // Places the view at a frame given in points, mapped into its parent's
    // pixels by the transform (which also gives the scale).
    void setFrameInParent(const QRectF& frame, const QTransform& toParentPixels);
    bool drawsBackground() const { return m_drawsBackground; }
    void setDrawsBackground(bool draws);
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);
    // Growth with the text (points): a vertically resizable view keeps its
    // height between the minimum and the maximum, fitting the text.
    bool isVerticallyResizable() const { return m_verticallyResizable; }
    void setVerticallyResizable(bool resizable);
    QSizeF minSize() const { return m_minSize; }
    void setMinSize(const QSizeF& size);
    QSizeF maxSize() const { return m_maxSize; }
    void setMaxSize(const QSizeF& size);
    void sizeToFit();

    // ---- Selection ---------------------------------------------------------
    TextRange selectedRange() const;
    Affinity selectionAffinity() const { return m_affinity; }
    void setSelectedRange(TextRange range) { setSelectedRange(range, Affinity::Downstream, false); }
    // Every change of the selection comes here (the views of the application
    // record or widen it); the range is clamped to the text.
    virtual void setSelectedRange(TextRange range, Affinity affinity, bool stillSelecting);
    // The attributes typed text gets.
    TextAttributes typingAttributes() const { return m_typingAttributes; }
    void setTypingAttributes(const TextAttributes& attributes);
    void scrollRangeToVisible(TextRange range);
    // The range a change of character or paragraph attributes applies to:
    // the selection; the paragraphs it touches.
    TextRange rangeForUserCharacterAttributeChange() const;
    TextRange rangeForUserParagraphAttributeChange() const;
    // The character at a point of the view (points), and where the caret for
    // an index stands (view coordinates, zero width; empty when the index is
    // not shown in this view).
    int characterIndexForPoint(const QPointF& point, Affinity* affinity = nullptr) const;
    QRectF caretRectForIndex(int index, Affinity affinity) const;

    // ---- Editing -----------------------------------------------------------
    bool isEditable() const { return m_editable; }
    void setEditable(bool editable) { m_editable = editable; }
    bool allowsUndo() const { return m_allowsUndo; }
    void setAllowsUndo(bool allows) { m_allowsUndo = allows; }
    // The undo manager changes are registered with.
    virtual UndoManager* undoManager() const;
    void setUndoManager(UndoManager* manager);
    // Replaces the range with the text as the user's own change, with undo;
    // the caret goes after the new text. False when nothing could change.
    bool replaceCharacters(TextRange range, const TextStorage& text,
                           const QString& actionName = QString());
    // Changes attributes over the range with undo: apply changes the storage.
    void changeAttributes(TextRange range, const std::function<void(TextStorage&)>& apply,
                          const QString& actionName);
    // Ends the coalescing of typing into one undo step.
    void breakUndoCoalescing();

    // Uncommitted text of an input method, shown at the caret.
    bool hasMarkedText() const { return !m_markedText.isEmpty(); }
    QString markedText() const { return m_markedText; }
    // Commits it as typed text.
    void unmarkText();

    // ---- Spelling ----------------------------------------------------------
    SpellChecker* spellChecker() const;
    void setSpellChecker(SpellChecker* checker) { m_spellChecker = checker; }
    bool isContinuousSpellCheckingEnabled() const { return m_continuousSpellChecking; }
    void setContinuousSpellCheckingEnabled(bool enabled);
    // The misspelled words this view marks now.
    std::vector<TextRange> markedMisspellings() const;

    // ---- Ruler -------------------------------------------------------------
    bool usesRuler() const { return m_usesRuler; }
    void setUsesRuler(bool uses) { m_usesRuler = uses; }
    RulerView* rulerView() const { return m_ruler; }
    void setRulerView(RulerView* ruler);
    // Shows the tab stops and indents of the selected paragraph on the ruler
    // when it serves this view.
    void updateRuler();

    // ---- Commands ----------------------------------------------------------
    virtual void insertText(const QString& text);
    void insertAttributedText(const TextStorage& text, const QString& actionName);
    virtual void insertNewline();
    virtual void insertLineBreak();
    virtual void insertTab();
    virtual void insertBacktab();
    virtual void deleteBackward();
    virtual void deleteForward();
    virtual void deleteWordBackward();
    virtual void deleteWordForward();
    // Deletes the selection ("delete:").
    virtual void deleteSelection();

    virtual void moveLeft();
    virtual void moveRight();
    virtual void moveUp();
    virtual void moveDown();
    virtual void moveLeftAndModifySelection();
    virtual void moveRightAndModifySelection();
    virtual void moveUpAndModifySelection();
    virtual void moveDownAndModifySelection();
    virtual void moveWordLeft(bool modifySelection = false);
    virtual void moveWordRight(bool modifySelection = false);
    virtual void moveToBeginningOfLine(bool modifySelection = false);
    virtual void moveToEndOfLine(bool modifySelection = false);
    virtual void moveToBeginningOfDocument(bool modifySelection = false);
    virtual void moveToEndOfDocument(bool modifySelection = false);
    virtual void selectAll();

    virtual void copy();
    virtual void cut();
    virtual void paste();
    virtual void pasteAsPlainText();
    void undo();
    void redo();

    // Selects the next misspelled word after the selection, wrapping to the
    // start of the text; false when there is none.
    virtual bool checkSpelling();
    virtual void toggleContinuousSpellChecking();

    virtual void changeColor(const QColor& color);
    // The font panel's font over the selection, or the typing attributes at
    // a caret.
    void changeFontOfSelection(const QFont& font);
    // The font manager's change (a trait, a family, a size) over each font
    // of the selection, or the typing attributes at a caret: every run keeps
    // what the change leaves alone.
    void convertFontsOfSelection(const std::function<QFont(const QFont&)>& convert);
    // Bigger / Smaller: every font of the selection (or the typed font at a
    // caret) grows by the step in points, never below one point.
    void changeFontSizeBy(double step);
    // Format > Ligature and Kern, over the selection, or the typing
    // attributes at a caret.
    virtual void useStandardLigatures();
    virtual void turnOffLigatures();
    virtual void useAllLigatures();
    void useStandardKerning();
    void turnOffKerning();
    void tightenKerning();
    void loosenKerning();
    // What one tighten or loosen step changes the kern by, in points (the
    // step the text objects use when they are not being edited).
    static constexpr double kKerningStep = 0.1;
    // Format > Font > Underline and Outline, over the selection (on when its
    // first character has none, else off), or the typing attributes at a
    // caret; outlined text is stroked at the width the text objects use.
    void underline();
    void outline();
    static constexpr double kOutlineWidth = 3.0;
    // Format > Font > Baseline: back to the baseline, or moved up or down by
    // a superscript step or by one point, each run from its own offset.
    void unscript();
    void superscript();
    void subscript();
    void raiseBaseline();
    void lowerBaseline();
    static constexpr double kSuperscriptStep = 4.0;
    void alignLeft();
    void alignCenter();
    void alignRight();
    void alignJustified();

    // ---- Ruler client ------------------------------------------------------
    QWidget* rulerClientWidget() override { return this; }
    double rulerClientScale() const override { return m_scale; }
    void rulerDidMoveMarker(RulerView* ruler, const RulerMarker& from,
                            const RulerMarker& to) override;
    void rulerDidAddMarker(RulerView* ruler, const RulerMarker& marker) override;
    void rulerDidRemoveMarker(RulerView* ruler, const RulerMarker& marker) override;

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    QSize sizeHint() const override;

signals:
    void textDidBeginEditing();
    void textDidChange();
    void selectionDidChange();

protected:
    // Asked before the first change after the view became first responder;
    // false refuses the change.
    virtual bool textShouldBeginEditing();
    // The view has a window now, or no longer has one.
    virtual void viewDidMoveToWindow() {}
    virtual void viewWillMoveToWindow(QWidget* newWindow) { (void)newWindow; }
    // The view serves another container now (or none).
    virtual void textContainerDidChange() {}
    // A pasted text on its way in; the view may change it first.
    virtual void willPasteText(TextStorage& text) { (void)text; }
    // Whether a drag of this data may be dropped here.
    virtual bool acceptsDrag(const QMimeData* data) const;
    // The text the clipboard or a drop holds: the application's own type,
    // RTF, then plain text (plain: only the characters, in the typing
    // attributes); nothing when it holds no text.
    std::optional<TextStorage> textFromMimeData(const QMimeData* data, bool plain) const;
    QMimeData* mimeDataForRange(TextRange range) const;
    // The typing attributes with the paragraph style of the paragraph at the
    // index, which typed text joins.
    TextAttributes typingAttributesForInsertion(int index) const;
    // Sets (an invalid value removes) one character attribute over the
    // range with undo; at a caret of an empty range, in the typing
    // attributes.
    void setCharacterAttribute(TextRange range, QLatin1StringView key, const QVariant& value,
                               const QString& actionName);
    void changeKernBy(double delta, const QString& actionName);
    // Adds the delta to a numeric character attribute, run by run (0 where
    // none is set).
    void changeNumberBy(QLatin1StringView key, double delta, const QString& actionName);
    // Sets the attribute to `on` when the selection's first character does
    // not have it, else to `off`.
    void toggleCharacterAttribute(QLatin1StringView key, const QVariant& on, const QVariant& off,
                                  const QString& actionName);
    // Moves focus to the view of another container of the same layout
    // manager when that container holds the caret.
    void followCaretIntoItsContainer();
    // The position the selection's moving end is at.
    int focusIndex() const;
    // The container that holds a caret at the index; null when the index
    // lies in text that no container shows.
    text::TextContainer* containerForCaret(int index, Affinity affinity) const;

    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Deletes the selection, or up to the previous or next word boundary.
    void deleteToWordBoundary(bool backward);

    struct Edit;
    struct LinePlace;

    bool isAttached() const;
    void detach();
    bool interpretKeyEvent(QKeyEvent* event);
    void setSelection(int anchor, int position, Affinity affinity, bool stillSelecting = false);
    void moveTo(int position, bool modifySelection, Affinity affinity = Affinity::Downstream);
    void moveVertically(int direction, bool modifySelection);
    bool changeText(TextRange range, const TextStorage& text, const QString& actionName,
                    bool typing);
    void registerEdit(const std::shared_ptr<Edit>& edit);
    static void revertEdit(const std::shared_ptr<Edit>& edit);
    bool canExtendTyping(TextRange range) const;
    void updateTypingAttributesFromSelection();
    void reportSelectedFont();
    void storageChanged();
    void layoutChanged();
    void restartCaretBlink();
    std::optional<LinePlace> caretLine(int index, Affinity affinity) const;
    void syncSiblingSelections();
    void changeParagraphStyle(const std::function<void(text::ParagraphStyle&)>& change,
                              const QString& actionName);
    double tabBase() const;

    QPointer<QTextDocument> m_document;
    QPointer<text::LayoutManager> m_layoutManager;
    text::TextContainer* m_container = nullptr;
    QTextCursor m_cursor;
    Affinity m_affinity = Affinity::Downstream;
    TextAttributes m_typingAttributes;
    bool m_keepTypingAttributes = false;
    std::optional<double> m_goalX;
    bool m_verticalMove = false;
    QPointF m_containerOrigin;
    double m_scale = 1.0;

    bool m_drawsBackground = true;
    QColor m_backgroundColor = Qt::white;
    bool m_verticallyResizable = false;
    QSizeF m_minSize = QSizeF(3.0, 15.0);
    QSizeF m_maxSize = QSizeF(1.0e7, 1.0e7);

    bool m_editable = true;
    bool m_allowsUndo = true;
    bool m_editingBegun = false;
    QPointer<UndoManager> m_undoManager;
    std::shared_ptr<Edit> m_typingEdit;
    bool m_applyingChange = false;
    int m_pendingAnchor = -1;

    QString m_markedText;
    int m_markedCaret = 0;

    SpellChecker* m_spellChecker = nullptr;
    bool m_continuousSpellChecking = false;
    mutable QString m_spellCacheText;
    mutable std::vector<TextRange> m_spellCacheRanges;
    mutable int m_spellCacheOffset = -1;

    bool m_usesRuler = false;
    QPointer<RulerView> m_ruler;

    QBasicTimer m_caretTimer;
    bool m_caretVisible = true;
    bool m_selecting = false;
    bool m_inWindow = false;
    int m_clickAnchor = 0;
    QElapsedTimer m_doubleClickTime;
    QPointF m_doubleClickPos;
    QMetaObject::Connection m_contentsConnection;
    QMetaObject::Connection m_layoutConnection;
};

} // namespace platform

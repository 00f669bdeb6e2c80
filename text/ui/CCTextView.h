#pragma once

// The rich-text editor of a linked text frame. Each frame's block has its own
// (through CCTextViewBlockEditor); the views of a chain share the chain's
// storage and layout manager, each showing its own frame's container. Beyond
// the editing view it passes the caret to the next or previous frame while
// the user types or moves, starting that frame's edit when it is not being
// edited yet; brings the caret back from text that no frame shows; records
// selections widened to whole list markers and anchored runs in the layout
// manager; pastes text without data fields and lists; accepts drops of text,
// colours, files and contact cards; inserts the text of a smart field; keeps
// colour changes that belong to the inspector away from the text; and passes
// a spelling check on to the next object when its frame has no more
// misspellings.

#include "text/ui/CanvasTextView.h"

class CCLayoutManager;
class CCTextExtContainer;
class ITextComponent;

class CCTextView : public CanvasTextView
{
    Q_OBJECT

public:
    // As a frame's editor starts: no background, undo and the ruler on,
    // sized neither way by its text, at least 3 x 15 points.
    explicit CCTextView(QWidget* parent = nullptr);
    ~CCTextView() override;

    // Makes CDDTextBlock give every frame a CCTextView as its editor.
    static void registerAsTextBlockEditor();

    CCLayoutManager* ccLayoutManager() const;
    CCTextExtContainer* frameContainer() const;

    // Inserts the plain text of the object's text at the selection, as if it
    // were typed (the smart-field editor sends its field's value this way).
    void insertTextualObject(ITextComponent* object);
    // Takes the data fields and list items out of a text.
    static void deleteTextTags(platform::text::TextStorage& text);
    // 1 (copy) when the data holds a contact card, a colour, files, plain
    // text, RTF or RTFD; 0 (none) otherwise.
    static int dragOperationForDraggingInfo(const QMimeData* data);

    using platform::TextEditingView::setSelectedRange;
    void setSelectedRange(TextRange range, Affinity affinity, bool stillSelecting) override;
    void moveUp() override;
    void moveUpAndModifySelection() override;
    bool checkSpelling() override;
    platform::UndoManager* undoManager() const override;
    // While a data field is highlighted, the ligature commands change that
    // field's text only; otherwise they work on the selection.
    void useStandardLigatures() override;
    void turnOffLigatures() override;
    void useAllLigatures() override;

protected:
    bool textShouldBeginEditing() override;
    void keyPressEvent(QKeyEvent* event) override;
    void willPasteText(platform::text::TextStorage& text) override;
    bool acceptsDrag(const QMimeData* data) const override;
    void textContainerDidChange() override;

private:
    // False when no field is highlighted (or it has no text here).
    bool setHighlightedFieldLigature(int ligature, const char* actionName);
    bool moveUpFromOverflow(bool modifySelection);
    void scrollSelectionIntoView();

    QMetaObject::Connection m_highlightConnection;
    QMetaObject::Connection m_collapseConnection;
    QPointer<CCLayoutManager> m_followed;
};

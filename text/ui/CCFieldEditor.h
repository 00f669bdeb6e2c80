#pragma once

// The one in-place editor of the application's single-frame texts (text
// boxes, named and address text). When an object starts editing, its text
// lends the editor its own main container: the editor shows and edits the
// object's storage itself on the canvas, so nothing is copied in or out, and
// at the end only the text's default look is refreshed. One shared scroll
// area can host the editor for texts that scroll instead of growing.
//
// The canvas starts and ends editing through the page objects, which call
// startEditing and endEditing here. The editor reports storage changes to the
// canvas (the owning object fits itself to its text and repaints), passes a
// spelling check on to the main window when the edited text holds no further
// misspelling, and ends the edit of address text on Enter and Tab.

#include "text/CDDText.h"
#include "text/SharedFieldEditor.h"
#include "text/ui/CanvasTextView.h"

#include <QRectF>

class ICanvasView;
class QInputEvent;
class QScrollArea;

class CCFieldEditor : public CanvasTextView, public SharedFieldEditor
{
    Q_OBJECT

public:
    // The values of "NSTextMovement" that the end of an edit carries.
    enum TextMovement
    {
        OtherTextMovement = 0,
        TabTextMovement = 17,
        BacktabTextMovement = 18,
    };

    ~CCFieldEditor() override;

    // The shared editor and scroll view, made on first use and kept for the
    // run (made again should their window have taken them down).
    static CCFieldEditor* sharedEditor();
    static QScrollArea* sharedScrollView();
    // The canvas of the frontmost document's window; null when none.
    static ICanvasView* getDocView();

    // Opens the in-place edit of the text in the frame (points on the
    // page), through the text's own startEditing, so that the text knows it
    // is being edited exactly while the editor is open. The event that
    // started the edit (a key, or a mouse press in the canvas widget's
    // coordinates) reaches the editor, so that it types or places the
    // caret. The alignment and the angle are not used: the editor is not
    // turned. An edit of another text is ended first.
    static void startEditing(CDDText& text, double x, double y, double w, double h,
                             textAlignment alignment, QInputEvent* event, bool isAddress,
                             double angle, bool isTableCell, bool caretAtEnd, bool withScrolling);
    // Closes the edit of the text (the text's endEditing); nothing when it
    // is not being edited.
    static void endEditing(CDDText& text);
    // While the text is edited, selects all of it.
    static void selectAll(CDDText& text);
    // The text being edited; null when none is.
    static CDDText* editedText();
    static bool isEditing(const CDDText& text) { return editedText() == &text; }

    // Keeps the editor on the object's frame (points on the page, before the
    // inset) while it is edited.
    void setEditorFrame(const QRectF& frame) override;

    bool isAddressFieldEditor() const { return _isAddressFieldEditor; }
    void setAddressFieldEditor(bool on) { _isAddressFieldEditor = on; }
    bool isTableCellFieldEditor() const { return _isTableCellFieldEditor; }
    void setTableCellFieldEditor(bool on) { _isTableCellFieldEditor = on; }

    // After a change to a text storage: the object on the current page that
    // owns it fits itself to its text and is repainted.
    void textStorageDidProcessEditing(const platform::text::TextStorage* storage);
    // Lets the editor hear of every change of the storage; every text made
    // while the editor is registered asks for it.
    void watchTextStorage(platform::text::TextStorage& storage) override;
    // The end of the edit asked for by the editor itself: the canvas ends
    // the object's edit, and the movement goes with it.
    void textDidEndEditing(int textMovement);

    bool checkSpelling() override;
    bool checkSpellingFromStart() override;
    platform::UndoManager* undoManager() const override;

    // ---- The text's view of the editor ------------------------------------
    platform::text::TextRange selectedRange() const override;
    int textLength() const override;
    platform::text::TextAttributes typingAttributes() const override;
    void setTypingAttributes(const platform::text::TextAttributes& attributes) override;
    void replaceAllText(const platform::text::TextStorage& text) override;
    void setTextContainerSize(const QSizeF& size) override;
    void openEdit(CDDText& text, const QRectF& frame, QInputEvent* event, bool isAddress,
                  bool isTableCell, bool caretAtEnd, bool withScrolling) override;
    platform::text::TextAttributes closeEdit(CDDText& text) override;
    void selectAllText() override;

signals:
    void didEndEditing(int textMovement);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    CCFieldEditor();
    void placeInCanvas();

    bool _isAddressFieldEditor = false;
    bool _isTableCellFieldEditor = false;
    // Set from openEdit to closeEdit; the text ends its edit before it goes.
    CDDText* m_text = nullptr;
    QRectF m_editorFrame;
    bool m_withScrolling = false;
};

#pragma once

// The editor a linked text frame's block holds: a CCTextView made on first
// use. The block owns this object, while the view, once placed in the
// canvas, is also a child of the canvas widget; should the canvas go first
// and take the view with it, the next use makes a new one, so the block
// never holds a view that is gone.

#include "text/TextBlockEditor.h"

#include <QPointer>
#include <QRectF>

class CCTextView;
class CDDTextBlock;

class CCTextViewBlockEditor : public TextBlockEditor
{
public:
    // The block is the one whose frame the editor serves.
    explicit CCTextViewBlockEditor(CDDTextBlock& block);
    ~CCTextViewBlockEditor() override;
    CCTextViewBlockEditor(const CCTextViewBlockEditor&) = delete;
    CCTextViewBlockEditor& operator=(const CCTextViewBlockEditor&) = delete;

    // The view, made when first needed.
    CCTextView* textView();

    void setTextContainer(CCTextExtContainer* container) override;
    void setFrame(const QRectF& frame) override;
    void setMaxSize(const QSizeF& size) override;
    void setFrameRotation(double degrees) override;
    void showInDocumentView() override;
    void removeFromDocumentView() override;

    platform::text::TextRange selectedRange() const override;
    void setSelectedRange(platform::text::TextRange range) override;
    platform::text::TextAttributes typingAttributes() const override;
    void setTypingAttributes(const platform::text::TextAttributes& attributes) override;

    void insertText(const platform::text::TextStorage& text) override;
    void deleteSelection() override;
    void align(platform::text::ParagraphStyle::Alignment alignment) override;
    platform::text::TextRange rangeForUserParagraphAttributeChange() const override;
    void registerUndo(std::function<void()> inverse) override;
    void takeMouseDown(QInputEvent* event) override;
    bool checkSpelling() override;

private:
    void placeInCanvas();

    QPointer<CCTextView> m_view;
    CCTextExtContainer* m_container = nullptr;
    QRectF m_frame;
    QSizeF m_maxSize;
    platform::text::TextAttributes m_typing;
};

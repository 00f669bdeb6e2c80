// A text's own editing state while the shared field editor has it open: what
// the text answers and draws during the edit, and that nothing is left
// pointing at a text or an editor that went away.

#include "CCFieldEditorTestFakes.h"
#include "drawing/CDDDrawer.h"
#include "text/ui/CCFieldEditor.h"

#include <QImage>
#include <memory>

using namespace texteditingtest;
using platform::text::TextRange;
using platform::text::TextStorage;

namespace {

// The area is clamped to the image, and QRect's right() and bottom() name the last pixel inside,
// hence the <= in both loops. An empty area, or one outside the image, counts 0.
int darkPixels(const QImage& image, const QRect& area)
{
    int n = 0;
    for (int y = std::max(0, area.top()); y <= std::min(image.height() - 1, area.bottom()); ++y)
        for (int x = std::max(0, area.left()); x <= std::min(image.width() - 1, area.right()); ++x)
            if (qGray(image.pixel(x, y)) < 160)
                ++n;
    return n;
}

class TextEditingTest : public EditorFixture
{
protected:
    static constexpr QRect kFrame{20, 30, 300, 120};

    CCFieldEditor* editor() { return CCFieldEditor::sharedEditor(); }
    static void start(CDDText& text)
    {
        CCFieldEditor::startEditing(text, kFrame.x(), kFrame.y(), kFrame.width(), kFrame.height(),
                                    0, nullptr, false, 0.0, false, false, false);
    }
    // The text drawn in the frame; the dark pixels well inside it (the
    // editor's frame line lies on its edge).
    static int glyphPixels(const CDDText& text, bool ignoreEditing, const QRect& frame = kFrame)
    {
        QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        {
            // The inner scope destroys the drawer, and so ends its work on the image, before the
            // pixels are counted.
            CDDDrawer drawer(&image, CDDDrawer::Target::Bitmap, false);
            text.draw(frame.x(), frame.y(), frame.width(), frame.height(), false, false, nullptr, 0,
                      false, &drawer, 0.0, nullptr, nullptr, nullptr, false, ignoreEditing, false);
        }
        // Three pixels come off each side, so for kFrame the area counted is 294 by 114.
        return darkPixels(image, frame.adjusted(3, 3, -3, -3));
    }
};

} // namespace

TEST_F(TextEditingTest, WhileTheEditorIsOpenTheTextAnswersFromIt)
{
    FakeTextObject box(&window);
    box.text.setAttributedString(TextStorage(QStringLiteral("Hello"), look(12, Qt::blue)));
    ASSERT_FALSE(box.text.isEditing());

    start(box.text);
    ASSERT_TRUE(box.text.isEditing());
    EXPECT_EQ(CCFieldEditor::editedText(), &box.text);
    EXPECT_EQ(editor()->textContainer(), box.text.getContainer()) << "the text's own container";
    EXPECT_EQ(editor()->geometry(), kFrame);

    // The font is the one typing would give.
    editor()->setTypingAttributes(look(31));
    EXPECT_EQ(box.text.GetFont().pointSizeF(), 31.0);
    // No single colour for a selected range; spacing goes to the selection.
    editor()->setSelectedRange(TextRange(0, 2));
    // Null is the answer even though all five letters are blue, so callers must check before they
    // use the colour.
    EXPECT_EQ(box.text.getTextColor(), nullptr);
    box.text.SetSpacingCharacter(2.f);
    EXPECT_EQ(box.text.contents().attributesAt(1).kern(), 2.0);
    EXPECT_EQ(box.text.contents().attributesAt(3).kern(), 0.0);
    box.text.selectAll();
    EXPECT_EQ(editor()->selectedRange(), TextRange(0, 5));

    box.text.endEditing();
    EXPECT_FALSE(box.text.isEditing());
    EXPECT_FALSE(box.text.isNewText());
    EXPECT_EQ(CCFieldEditor::editedText(), nullptr);
    // The editor is shared and outlives the edit, so it must let go of the text's container and of
    // its parent widget, either of which may be destroyed before it.
    EXPECT_EQ(editor()->textContainer(), nullptr);
    EXPECT_EQ(editor()->parentWidget(), nullptr);
    // The 31 points were typing attributes and did not reach the text, which answers with its own
    // 12 again.
    EXPECT_EQ(box.text.GetFont().pointSizeF(), 12.0) << "the font of the text again";
    ASSERT_NE(box.text.getTextColor(), nullptr);
    EXPECT_EQ(box.text.getTextColor()->getData(), QColor(Qt::blue));
    box.text.endEditing(); // a second end does nothing
    EXPECT_EQ(canvas.rulerSetups, 1);
}

TEST_F(TextEditingTest, OneTextAtATime)
{
    FakeTextObject first(&window);
    FakeTextObject second(&window);
    first.text.setAttributedString(TextStorage(QStringLiteral("one"), look(12)));
    second.text.setAttributedString(TextStorage(QStringLiteral("two"), look(12)));
    start(first.text);
    start(second.text);
    EXPECT_FALSE(first.text.isEditing()) << "the first edit ended";
    EXPECT_TRUE(second.text.isEditing());
    EXPECT_EQ(editor()->textContainer(), second.text.getContainer());
    start(second.text); // already open: nothing changes
    EXPECT_TRUE(second.text.isEditing());
    // Counted over three calls of start: moving the editor from one text to the next must not set
    // the ruler up again.
    EXPECT_EQ(canvas.rulerSetups, 1);
}

TEST_F(TextEditingTest, DrawingWhileEditingFramesTheEditorAndLeavesTheGlyphsToIt)
{
    FakeTextObject box(&window);
    box.text.setAttributedString(TextStorage(QStringLiteral("WWWW"), look(30)));
    // Shows first that the glyphs leave dark pixels without an edit, so the 0 below means that
    // they were left out and not that they are too faint to count.
    ASSERT_GT(glyphPixels(box.text, false), 100);

    start(box.text);
    EXPECT_EQ(glyphPixels(box.text, false), 0);
    EXPECT_GT(glyphPixels(box.text, true), 100) << "drawing that ignores the edit";

    // The editor's frame is stroked in the knob colour of the other marks.
    {
        QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        CDDDrawer drawer(&image, CDDDrawer::Target::Bitmap, false);
        box.text.draw(kFrame.x(), kFrame.y(), kFrame.width(), kFrame.height(), false, false,
                      nullptr, 0, false, &drawer, 0.0, nullptr, nullptr, nullptr, false, false,
                      false);
        // The darkest pixel across the top edge is the knob colour blended
        // with the white page by the line's coverage.
        const QColor knob = CDDDrawer::knobColor();
        // Starts at white and keeps the darkest of five rows around the top edge, since the line
        // may be spread over neighbouring rows. The column is in the middle, away from the
        // corners.
        QColor edge = Qt::white;
        for (int y = kFrame.y() - 2; y <= kFrame.y() + 2; ++y) {
            const QColor c = image.pixelColor(kFrame.x() + kFrame.width() / 2, y);
            if (qGray(c.rgb()) < qGray(edge.rgb()))
                edge = c;
        }
        // Makes sure that a line was found: plain white would give a coverage of 0, and the two
        // checks below would then pass without one.
        ASSERT_LT(edge.red(), 250);
        // Coverage is taken from red and then predicts green and blue. With a knob red of 55, an
        // edge red of 155 means half coverage, and a knob green of 105 should then show as 255 -
        // 0.5 * 150 = 180. The max avoids a division by zero when the knob's red is 255.
        const double coverage = (255.0 - edge.red()) / std::max(1.0, 255.0 - knob.red());
        EXPECT_NEAR(edge.green(), 255.0 - coverage * (255.0 - knob.green()), 12);
        EXPECT_NEAR(edge.blue(), 255.0 - coverage * (255.0 - knob.blue()), 12);
    }

    // The object moved: drawing it keeps the editor on it.
    const QRect moved(50, 70, 260, 100);
    // Drawn for its effect on the editor; the count is not used.
    glyphPixels(box.text, false, moved);
    EXPECT_EQ(editor()->geometry(), moved);

    box.text.endEditing();
    EXPECT_GT(glyphPixels(box.text, false), 100);
}

TEST_F(TextEditingTest, NoEditWithoutARegisteredEditor)
{
    // Fetched before it is taken away and put back at the end, because the registration is static
    // and later tests need it.
    CCFieldEditor* registered = editor();
    CDDText::setSharedEditor(nullptr);
    FakeTextObject box(&window);
    box.text.setAttributedString(TextStorage(QStringLiteral("x"), look(12)));
    // Calls the text directly, as start() would go through CCFieldEditor. Without an editor the
    // call must return and leave the text closed.
    box.text.startEditing(0, 0, 100, 50, 0, nullptr, false, 0.0, false, false, false);
    EXPECT_FALSE(box.text.isEditing());
    CDDText::setSharedEditor(registered);
}

TEST_F(TextEditingTest, AnEditedTextThatGoesAwayLeavesNothingBehind)
{
    auto box = std::make_unique<FakeTextObject>(&window);
    box->text.setAttributedString(TextStorage(QStringLiteral("gone"), look(12)));
    start(box->text);
    // Destroys the text in mid-edit without endEditing, so its destruction has to release the
    // editor.
    box.reset();
    EXPECT_EQ(CCFieldEditor::editedText(), nullptr);
    EXPECT_EQ(editor()->textContainer(), nullptr);
    EXPECT_EQ(editor()->parentWidget(), nullptr);
    editor()->setEditorFrame(QRectF(0, 0, 10, 10)); // nothing to follow
    CCFieldEditor::selectAll(*std::make_unique<CDDText>());

    FakeTextObject next(&window);
    next.text.setAttributedString(TextStorage(QStringLiteral("next"), look(12)));
    start(next.text);
    EXPECT_TRUE(next.text.isEditing());
    QTest::keyClicks(editor(), QStringLiteral("!"));
    // The keys go to the editor as real events, and its caret starts at 0, so the character lands
    // in front of the text.
    EXPECT_EQ(next.text.getString().getData(), QStringLiteral("!next"));
}

TEST_F(TextEditingTest, AnEditorThatGoesAwayEndsTheEdit)
{
    FakeTextObject box(&window);
    box.text.setAttributedString(TextStorage(QStringLiteral("kept"), look(15, Qt::red)));
    start(box.text);
    // The text must notice that its editor is gone: it stops answering from it, keeps its content
    // and draws its own glyphs again.
    delete editor(); // as when its canvas is taken down mid-edit
    EXPECT_EQ(CDDText::sharedEditor(), nullptr);
    EXPECT_FALSE(box.text.isEditing());
    EXPECT_EQ(box.text.getString().getData(), QStringLiteral("kept"));
    EXPECT_EQ(box.text.GetFont().pointSizeF(), 15.0);
    EXPECT_GT(glyphPixels(box.text, false), 50);

    // A new editor takes over.
    start(box.text);
    EXPECT_TRUE(box.text.isEditing());
    EXPECT_EQ(editor()->textContainer(), box.text.getContainer());
}

TEST_F(TextEditingTest, SettingTheStringDuringAnEditIsOneUndoableChange)
{
    FakeTextObject box(&window);
    box.text.setAttributedString(TextStorage(QStringLiteral("Hello"), look(12, Qt::blue)));
    start(box.text);
    // Called before and after setString to keep that change apart from what surrounds it.
    endEvent();

    const platform::text::TextAttributes red = look(12, Qt::red);
    box.text.setString(CDDString(QStringLiteral("World!")), &red);
    EXPECT_EQ(box.text.getString().getData(), QStringLiteral("World!"));
    EXPECT_EQ(editor()->selectedRange(), TextRange(0, 6)) << "the new text is selected";
    EXPECT_EQ(box.text.defaultText().attributesAt(0).foregroundColor(), QColor(Qt::red))
        << "the default look follows the text";
    endEvent();

    ASSERT_TRUE(window.undo.canUndo());
    window.undo.undo();
    // One undo brings the old text back whole, so taking out "Hello" and putting in "World!" count
    // as a single step. The edit stays open through it.
    EXPECT_EQ(box.text.getString().getData(), QStringLiteral("Hello"));
    EXPECT_TRUE(box.text.isEditing());
    window.undo.redo();
    EXPECT_EQ(box.text.getString().getData(), QStringLiteral("World!"));
    box.text.endEditing();
    EXPECT_EQ(box.text.getString().getData(), QStringLiteral("World!"));
}

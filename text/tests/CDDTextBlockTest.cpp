// Linked text frames: chains, formatting over the chain or the selection,
// lists, data fields, hyphenation and vertical text.

#include "text/CDDTextBlock.h"

#include "TextFrameFixtures.h"
#include "environment/CCEnvironment.h"
#include "drawing/CDDDrawer.h"
#include "platform/text/CCTextTagAttribute.h"
#include "platform/text/TextAttributeNames.h"
#include "text/PatternHyphenator.h"
#include "text/TextBlockEditor.h"
#include "text/VerticalTextFramesetter.h"

#include <QImage>
#include <gtest/gtest.h>
#include <memory>

namespace attr = platform::text::attr;
using platform::text::ParagraphStyle;
using platform::text::TextAttributes;
using platform::text::TextRange;
using platform::text::TextStorage;
using plenwick::test::FakeFrame;
using plenwick::test::frameFont;

namespace {

// A chain of frames, each 200 × 60 points, one under the other.
struct Chain
{
    // Builds the frames top to bottom. The first block keeps its own layout manager, and each
    // later block's container is inserted into that one at the frame's own position, so container
    // index and frame index agree. The head has to exist before others can join it, so the first
    // pass links nothing.
    explicit Chain(int frames)
    {
        for (int i = 0; i < frames; ++i) {
            this->frames.push_back(std::make_unique<FakeFrame>(QRectF(0, i * 100.0, 200, 60)));
            if (i > 0)
                head().layoutManager()->insertTextContainer(block(i).textContainer(), i);
        }
    }
    CDDTextBlock& block(int i) { return frames[size_t(i)]->block; }
    CDDTextBlock& head() { return block(0); }
    // Held by pointer so that a block's address stays put while the vector grows. Erasing an
    // element destroys that frame and renumbers block(i) for those behind it.
    std::vector<std::unique_ptr<FakeFrame>> frames;
};

void setText(CDDTextBlock& block, const QString& text, const TextAttributes& a = frameFont())
{
    const TextStorage storage(text, a);
    block.setAttributedString(&storage);
}

// Lines are numbered from 0 and joined without a closing newline, so paragraphs(9) is nine lines
// of 18 characters and eight newlines, 170 in total.
QString paragraphs(int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << QStringLiteral("Line %1 of the text").arg(i);
    return out.join(QLatin1Char('\n'));
}

// An editor on the chain's storage, as the interface's view would be.
class FakeEditor : public TextBlockEditor
{
public:
    explicit FakeEditor(CDDTextBlock& block) : mBlock(block) {}

    void setTextContainer(CCTextExtContainer* c) override { container = c; }
    void setFrame(const QRectF& f) override { frame = f; }
    void setMaxSize(const QSizeF&) override {}
    void setFrameRotation(double) override {}
    void showInDocumentView() override { shown = true; }
    void removeFromDocumentView() override { shown = false; }
    TextRange selectedRange() const override { return selection; }
    void setSelectedRange(TextRange r) override { selection = r; }
    TextAttributes typingAttributes() const override { return typing; }
    void setTypingAttributes(const TextAttributes& a) override { typing = a; }
    void insertText(const TextStorage& text) override
    {
        mBlock.textStorage()->replaceCharacters(selection, text);
        selection = TextRange(selection.location + text.length(), 0);
        ++edits;
    }
    void deleteSelection() override
    {
        mBlock.textStorage()->deleteCharacters(selection);
        selection.length = 0;
        ++edits;
    }
    // Records the request without touching the storage, so an alignment later found in the text
    // was put there by the block.
    void align(ParagraphStyle::Alignment a) override { aligned.push_back(a); }
    // Widens the selection to whole paragraphs: in "one\ntwo" a caret at 5 gives (4, 3). A caret
    // at the very end gets an empty range there instead; in "one\n" a caret at 4 gives (4, 0).
    TextRange rangeForUserParagraphAttributeChange() const override
    {
        const TextStorage* s = mBlock.textStorage();
        return selection.location >= s->length() ? TextRange(s->length(), 0)
                                                 : s->paragraphRange(selection);
    }
    void registerUndo(std::function<void()> inverse) override { undos.push_back(inverse); }

    CCTextExtContainer* container = nullptr;
    QRectF frame;
    bool shown = false;
    TextRange selection;
    TextAttributes typing;
    int edits = 0;
    std::vector<ParagraphStyle::Alignment> aligned;
    std::vector<std::function<void()>> undos;

private:
    CDDTextBlock& mBlock;
};

class EditorFactoryScope
{
public:
    // The factory is static state of CDDTextBlock and would stay set for later tests, so the
    // destructor puts an empty one in its place. Create the scope before the blocks: locals are
    // destroyed in reverse order, so the factory then outlasts them.
    EditorFactoryScope()
    {
        CDDTextBlock::setEditorFactory(
            [](CDDTextBlock& b) { return std::make_unique<FakeEditor>(b); });
    }
    ~EditorFactoryScope() { CDDTextBlock::setEditorFactory({}); }
};

FakeEditor* editorOf(CDDTextBlock& block)
{
    // The cast is unchecked and relies on EditorFactoryScope being in force, which makes the
    // block's editor a FakeEditor. A null editor stays null through the cast, so the caller can
    // test the result.
    return static_cast<FakeEditor*>(block.getEditor());
}

} // namespace

TEST(CDDTextBlock, ChainTextFlowsFromFrameToFrame)
{
    Chain chain(3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(chain.block(i).layoutManager(), chain.head().layoutManager());
        EXPECT_EQ(chain.block(i).textContainer()->index(), i);
        EXPECT_EQ(chain.block(i).textStorageForOwning(), chain.head().textStorageForOwning());
    }
    setText(chain.block(1), paragraphs(9)); // any frame sets the chain's text
    const int length = chain.head().textStorage()->length();

    // next carries the end of the last range, so the loop shows that the ranges tile the text: the
    // first starts at 0, each later one starts where the one before stopped, and the last stops at
    // the text's length. A gap or an overlap would fail.
    int next = 0;
    for (int i = 0; i < 3; ++i) {
        const TextRange r = chain.block(i).frameCharacterRange();
        EXPECT_EQ(r.location, next) << i;
        EXPECT_GT(r.length, 0) << i;
        next = r.end();
        EXPECT_EQ(chain.block(i).getAttributedString()->string(), paragraphs(9));
    }
    EXPECT_EQ(next, length);
    EXPECT_TRUE(chain.head().layoutManager()->enoughContainers());

    setText(chain.head(), paragraphs(40));
    EXPECT_FALSE(chain.head().layoutManager()->containersHoldAllText());
    EXPECT_FALSE(chain.head().layoutManager()->enoughContainers()) << "the overflow mark shows";

    // The chain outlives its first frame: the others keep its storage.
    std::weak_ptr<TextStorage> storage = chain.head().textStorageForOwning();
    // storage is a weak pointer, so it does not itself keep the text alive, and expired() tells
    // whether the frames still do. After the erase, block(0) is the former second frame; its
    // container must move from index 1 to 0 and begin the text.
    chain.frames.erase(chain.frames.begin());
    ASSERT_FALSE(storage.expired());
    EXPECT_EQ(chain.block(0).textContainer()->index(), 0);
    EXPECT_EQ(chain.block(0).frameCharacterRange().location, 0);
    EXPECT_EQ(chain.block(1).frameCharacterRange().location,
              chain.block(0).frameCharacterRange().end());
    chain.frames.clear();
    EXPECT_TRUE(storage.expired());
}

TEST(CDDTextBlock, FrameReadsTheFontOfItsOwnFirstCharacter)
{
    Chain chain(3);
    setText(chain.head(), paragraphs(7));
    const TextRange second = chain.block(1).frameCharacterRange();
    ASSERT_GT(second.length, 0);
    QFont big(QStringLiteral("DejaVu Sans"));
    big.setPointSizeF(9);
    big.setBold(true);
    TextStorage* s = chain.head().textStorage();
    s->addAttribute(attr::Font, QVariant::fromValue(big),
                    TextRange(second.location, s->length() - second.location));
    // Characters 2 to 4 get the other font while character 0 keeps 12 points, so the head must
    // answer 12 and still report a mixture.
    s->addAttribute(attr::Font, QVariant::fromValue(big), TextRange(2, 3));

    bool mixed = false;
    EXPECT_EQ(chain.block(1).GetFont(&mixed).pointSizeF(), 9);
    EXPECT_TRUE(chain.block(1).GetFont().bold());
    EXPECT_FALSE(mixed);
    EXPECT_EQ(chain.head().GetFont(&mixed).pointSizeF(), 12);
    EXPECT_TRUE(mixed) << "the first frame mixes two fonts";
    EXPECT_EQ(chain.block(1).GetFontAttr().font().pointSizeF(), 9);

    Chain empty(1);
    // Without text there is no first character to read: GetFont falls back to the default font,
    // while GetFontAttr answers an empty set.
    EXPECT_EQ(empty.head().GetFont(), CCEnvironment::defaultFont());
    EXPECT_TRUE(empty.head().GetFontAttr().isEmpty());
}

TEST(CDDTextBlock, ListsGiveEveryParagraphAMarkerAndRenumber)
{
    Chain chain(1);
    chain.frames[0]->mFrame = QRectF(0, 0, 300, 300);
    chain.head().recalculateTextContainerBounds();
    setText(chain.head(), QStringLiteral("alpha\nbeta\ngamma"));
    chain.head().SetListType(1);
    TextStorage* s = chain.head().textStorage();
    // A marker is four characters in the text itself: tab, number, full stop, tab. It shifts the
    // offsets of what follows, so "beta" now starts at 14 and not at 6.
    EXPECT_EQ(s->string(), QStringLiteral("\t1.\talpha\n\t2.\tbeta\n\t3.\tgamma"));
    EXPECT_EQ(chain.head().GetListType(), 1);
    for (const TextRange& p : chain.head().paragraphsRangeForRange(TextRange(0, s->length()))) {
        const ParagraphStyle style = *s->attributesAt(p.location).paragraphStyle();
        ASSERT_GE(style.tabStops.size(), 3);
        EXPECT_EQ(style.tabStops[0].location(), 10);
        EXPECT_EQ(style.tabStops[1].location(), 35);
        EXPECT_TRUE(style.tabStops[0].isListTab() && style.tabStops[1].isListTab());
        EXPECT_FALSE(style.tabStops[2].isListTab());
        EXPECT_EQ(style.tabStops[2].location(), 28 + 45) << "the paragraph's own stops move";
        // Equal to the second list stop, so wrapped lines line up with the item's text and not
        // with its number.
        EXPECT_EQ(style.headIndent, 35);
        // The list attribute belongs to the marker alone: in the first item it is found at offset
        // 0, while offset 4, the "a" of "alpha", is already past it.
        EXPECT_TRUE(s->attributeAt(attr::TextList, p.location).isValid());
        EXPECT_FALSE(s->attributeAt(attr::TextList, p.location + 4).isValid());
    }

    // A plain paragraph between items becomes an item and keeps its text;
    // every item takes the new type.
    s->insert(TextStorage(QStringLiteral("new\n"), frameFont()), 10);
    // The insertion at 10 landed at the start of the second paragraph, as the first takes four
    // marker characters, five letters and a newline. Old markers must be replaced and not added
    // to, so "beta" goes from 2 to C.
    chain.head().SetListType(2);
    EXPECT_EQ(s->string(), QStringLiteral("\tA.\talpha\n\tB.\tnew\n\tC.\tbeta\n\tD.\tgamma"));
    EXPECT_EQ(chain.head().GetListType(), 2);

    // Removing the list from a paragraph that holds only its marker deletes
    // the marker.
    s->deleteCharacters(TextRange(4, 5));
    ASSERT_EQ(s->string().left(5), QStringLiteral("\tA.\t\n"));
    chain.head().SetListType(0);
    // The first paragraph alone loses its marker; the others stay items and keep B to D.
    EXPECT_EQ(s->string(), QStringLiteral("\n\tB.\tnew\n\tC.\tbeta\n\tD.\tgamma"));
}

TEST(CDDTextBlock, HyphenationDividesWordsOnlyWhenOn)
{
    ASSERT_TRUE(PatternHyphenator::english().isValid());
    const std::vector<int> points =
        PatternHyphenator::english().hyphenationPoints(QStringLiteral("The hyphenation"));
    // Points are offsets into the whole string, not into the word: "The " takes 0 to 3, so 6 lies
    // after "hy" and 10 after "hyphen".
    EXPECT_EQ(points, (std::vector<int>{6, 10})) << "hy-phen-ation";

    // A frame as wide as "The hyphen-", too narrow for "The hyphenation".
    CDDTextBlock measure(1000, 100);
    setText(measure, QStringLiteral("The hyphen-"));
    // Measured from a real layout, in a block wide enough to keep the text on one line, so that
    // the narrow frame below fits whatever metrics the font has.
    const double width = measure.layoutManager()->lineFragmentUsedRectForCharacterIndex(0).width();
    Chain chain(1);
    chain.frames[0]->mFrame = QRectF(0, 0, width + 1, 100);
    chain.head().recalculateTextContainerBounds();
    setText(chain.head(), QStringLiteral("The hyphenation"));
    CCLayoutManager* lm = chain.head().layoutManager();

    TextRange line;
    EXPECT_FALSE(chain.head().IsHyphenation());
    chain.head().SetHyphenation(false);
    EXPECT_FALSE(chain.head().IsHyphenation()) << "off stays off";
    lm->lineFragmentRectForCharacterIndex(0, &line);
    // Without hyphenation the break falls at the space: "The " is four characters, and the whole
    // word goes to the next line.
    EXPECT_EQ(line, TextRange(0, 4));

    chain.head().SetHyphenation(true);
    chain.head().SetHyphenation(true);
    EXPECT_TRUE(chain.head().IsHyphenation()) << "on stays on";
    lm->lineFragmentRectForCharacterIndex(0, &line);
    // The line now reaches the later of the two points, ten characters. The hyphen is not in the
    // storage, so it adds to the width of the line but not to its character range.
    EXPECT_EQ(line, TextRange(0, 10));
    EXPECT_NEAR(lm->lineFragmentUsedRectForCharacterIndex(0).width(), width, 0.5)
        << "the line shows the hyphen";
    EXPECT_EQ(lm->locationForCharacterIndex(10).x(), lm->locationForCharacterIndex(0).x());
    // The measured text has a typed hyphen and 11 characters; the divided line has 10 and a hyphen
    // of its own. Equal right edges of the outlines show that the hyphen is really among the
    // glyphs and not just space set aside.
    const double inkRight = measure.layoutManager()
                                ->glyphOutlinesForCharacterRange(TextRange(0, 11), {})
                                .boundingRect()
                                .right();
    EXPECT_NEAR(lm->glyphOutlinesForCharacterRange(TextRange(0, 10), {}).boundingRect().right(),
                inkRight, 0.5)
        << "the hyphen is drawn at the break";
    EXPECT_EQ(chain.head().textStorage()->string(), QStringLiteral("The hyphenation"))
        << "the text itself is not changed";

    chain.head().SetHyphenation(false);
    lm->lineFragmentRectForCharacterIndex(0, &line);
    EXPECT_EQ(line, TextRange(0, 4));
}

TEST(CDDTextBlock, VerticalTextFillsColumnsRightToLeft)
{
    Chain chain(1);
    chain.frames[0]->mFrame = QRectF(0, 0, 100, 200);
    chain.head().recalculateTextContainerBounds();
    setText(chain.head(), QStringLiteral("AB\nCD\nEF"));
    chain.head().SetVerticalForms(true);
    chain.head().invalidateVTextLayout();

    QImage image(100, 200, QImage::Format_ARGB32);
    image.fill(Qt::white);
    CDDDrawer drawer(&image, CDDDrawer::Target::Bitmap, false);
    chain.head().draw(0, 0, 100, 200, false, false, nullptr, 0, &drawer, 0.0, nullptr, nullptr,
                      false, false);
    drawer.setPainter(nullptr, CDDDrawer::Target::Bitmap);

    const VerticalTextFramesetter* v = chain.head().framesetter();
    ASSERT_TRUE(v);
    const auto& columns = v->columns();
    ASSERT_EQ(columns.size(), 3u);
    EXPECT_NEAR(columns[0].rect.right(), 100, 1e-6) << "the first column at the right edge";
    for (size_t i = 0; i < columns.size(); ++i) {
        EXPECT_EQ(columns[i].rect.top(), 0);
        EXPECT_EQ(columns[i].rect.height(), 200);
        if (i > 0)
            EXPECT_NEAR(columns[i].rect.right(), columns[i - 1].rect.left(), 1e-6);
    }
    // The newline belongs to its column: A, B and a newline are 0 to 2, so the second column is
    // "CD" with its newline, 3 to 5.
    EXPECT_EQ(columns[1].characters, TextRange(3, 3));
    EXPECT_FALSE(chain.head().isNeedDrawSpecialDot());
    // Ink in the first column, near the top; none beyond the third.
    auto inkIn = [&](const QRectF& r) {
        // The rectangle is cut to whole pixels, without its right and bottom edges. Nothing clamps
        // it to the image, so callers must pass one that lies inside.
        int dark = 0;
        for (int y = int(r.top()); y < int(r.bottom()); ++y)
            for (int x = int(r.left()); x < int(r.right()); ++x)
                dark += qGray(image.pixel(x, y)) < 128;
        return dark;
    };
    EXPECT_GT(inkIn(QRectF(columns[0].rect.left(), 0, columns[0].rect.width(), 30)), 10);
    EXPECT_EQ(inkIn(QRectF(0, 0, columns[2].rect.left() - 1, 200)), 0);

    // A frame that cannot show all columns marks it.
    QImage narrow(30, 200, QImage::Format_ARGB32);
    CDDDrawer narrowDrawer(&narrow, CDDDrawer::Target::Bitmap, false);
    // The same text gets a width of 30, too little for its three columns. The mark was off after
    // the wide draw, so it must follow the rectangle of the latest one.
    chain.head().draw(0, 0, 30, 200, false, false, nullptr, 0, &narrowDrawer, 0.0, nullptr, nullptr,
                      false, false);
    EXPECT_TRUE(chain.head().isNeedDrawSpecialDot());
}

TEST(CDDTextBlock, AlignmentAnswersValidValues)
{
    Chain chain(1);
    EXPECT_EQ(chain.head().GetAlignment(), textAlignmentLeft);
    setText(chain.head(), QStringLiteral("one\ntwo"));
    EXPECT_EQ(chain.head().GetAlignment(), textAlignmentLeft) << "no style of its own";
    // Left comes last so that it is set over justified text; in first place it would agree with
    // the default and prove nothing.
    for (textAlignment a :
         {textAlignmentCenter, textAlignmentRight, textAlignmentJustified, textAlignmentLeft}) {
        chain.head().SetAlignment(a);
        EXPECT_EQ(chain.head().GetAlignment(), a);
        // Offset 4 is the "t" of "two": the second paragraph must change too, and what is stored
        // is the converted value.
        EXPECT_EQ(chain.head().textStorage()->attributesAt(4).paragraphStyle()->alignment,
                  getNSTextAlignment(a));
    }
}

TEST(CDDTextBlock, DataFieldsAndTheirLook)
{
    Chain chain(1);
    setText(chain.head(), QStringLiteral("Dear NAME of CITY, NAME"));
    TextStorage* s = chain.head().textStorage();
    QFont bold(QStringLiteral("DejaVu Sans"));
    bold.setPointSizeF(14);
    bold.setBold(true);
    // One tag may lie on several runs: 7 covers both NAMEs, at 5 to 8 and 19 to 22, and 3 covers
    // CITY at 13 to 16. The list of fields names 7 once, in order of first appearance.
    auto tag = [&](int t, TextRange r) {
        s->addAttribute(attr::TextTag, QVariant::fromValue(CCTextTagAttribute(t)), r);
    };
    tag(7, TextRange(5, 4));
    tag(3, TextRange(13, 4));
    tag(7, TextRange(19, 4));
    s->addAttribute(attr::Font, QVariant::fromValue(bold), TextRange(13, 4));
    EXPECT_EQ(chain.head().containDataFields(), (QStringList{"7", "3"}));

    // A replacement text takes each field's look by its tag.
    TextStorage target(QStringLiteral("Ann Paris"));
    target.addAttribute(attr::TextTag, QVariant::fromValue(CCTextTagAttribute(3)), TextRange(4, 5));
    // "Paris" has tag 3 and takes the bold 14 points of CITY, although CITY sits at other offsets;
    // "Ann" has no tag and gets the 12 points of the plain text.
    chain.head().copyAttributesToString(&target);
    EXPECT_EQ(target.attributesAt(0).font().pointSizeF(), 12);
    EXPECT_EQ(target.attributesAt(5).font().pointSizeF(), 14);
    EXPECT_TRUE(target.attributesAt(5).font().bold());

    // With a field highlighted, colour changes only that field.
    chain.head().SetHighlightedDataField(7);
    chain.head().setTextColor(CDDColor(1.f, 0.f, 0.f, 1.f));
    EXPECT_EQ(s->attributesAt(6).foregroundColor(), QColor(Qt::red));
    EXPECT_EQ(s->attributesAt(20).foregroundColor(), QColor(Qt::red));
    EXPECT_FALSE(s->attributesAt(14).foregroundColor().isValid());
    // Reading follows the highlight as well: the text's first character lies outside the field,
    // yet the answer is red.
    EXPECT_EQ(chain.head().getTextColor()->getData(), QColor(Qt::red));
}

TEST(CDDTextBlock, EditingActsThroughTheEditor)
{
    EditorFactoryScope factory;
    Chain chain(2);
    CDDTextBlock& tail = chain.block(1);
    setText(chain.head(), paragraphs(6));
    tail.startEditing();
    FakeEditor* editor = editorOf(tail);
    ASSERT_TRUE(editor && tail.isEditing());
    EXPECT_TRUE(editor->shown);
    EXPECT_EQ(editor->container, tail.textContainer());
    EXPECT_FALSE(chain.head().isEditing());

    // The same string changes nothing; another replaces the frame's share
    // through the editor, undoably.
    const CDDString same(paragraphs(6));
    tail.setString(same, nullptr);
    EXPECT_EQ(editor->edits, 0);
    // Read before the change, because the new string alters the range. What stands before the
    // tail's share stays, and "x" follows it.
    const TextRange share = tail.frameCharacterRange();
    tail.setString(CDDString(QStringLiteral("x")), nullptr);
    EXPECT_EQ(editor->edits, 1);
    EXPECT_EQ(chain.head().textStorage()->string(), paragraphs(6).left(share.location) + "x");

    // The caret's word gets the kern, with the space before it.
    setText(chain.head(), QStringLiteral("one two three"));
    editor->setSelectedRange(TextRange(5, 0));
    tail.SetSpacingCharacter(2.0f);
    // s is used again after later setText calls, so the test relies on the block keeping the same
    // storage object when its text is replaced.
    TextStorage* s = chain.head().textStorage();
    TextRange run;
    // The caret at 5 is inside "two", which is 4 to 6. With the space at 3 the kern covers four
    // characters and ends before the space at 7.
    EXPECT_EQ(s->attributesAt(3, &run).kern(), 2.0);
    EXPECT_EQ(run, TextRange(3, 4));
    EXPECT_EQ(s->attributesAt(8).kern(), 0.0);

    // Justifying an empty paragraph gives it a space to carry the style.
    setText(chain.head(), QStringLiteral("one\n"));
    editor->setSelectedRange(TextRange(4, 0));
    tail.SetAlignment(textAlignmentJustified);
    EXPECT_EQ(s->string(), QStringLiteral("one\n "));
    // The fake's align changes no text, so the block itself set this style, besides passing one
    // request to the editor.
    EXPECT_EQ(s->attributesAt(4).paragraphStyle()->alignment, ParagraphStyle::Alignment::Justified);
    ASSERT_EQ(editor->aligned.size(), 1u);

    // Font attributes over the selected paragraphs, with their inverse.
    setText(chain.head(), QStringLiteral("one\ntwo"));
    editor->setSelectedRange(TextRange(5, 0));
    const TextAttributes big = frameFont(30);
    tail.SetFontAttr(&big, false);
    EXPECT_EQ(s->attributesAt(5).font().pointSizeF(), 30);
    EXPECT_EQ(s->attributesAt(0).font().pointSizeF(), 12);
    ASSERT_EQ(editor->undos.size(), 1u);
    editor->undos.front()();
    EXPECT_EQ(s->attributesAt(5).font().pointSizeF(), 12);

    tail.endEditing();
    EXPECT_FALSE(tail.isEditing());
    // The editor is still read after endEditing, so the block must keep the object: ending an edit
    // hides it and takes its container away, but does not destroy it.
    EXPECT_FALSE(editor->shown);
    EXPECT_EQ(editor->container, nullptr);
}

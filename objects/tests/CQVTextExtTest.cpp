// Linked text frames: the chain, how chains are stored and read back in any
// order, copies of part of a chain, the old stored form, and the overflow
// mark.

#include "objects/CQVTextExt.h"

#include "drawing/CDDDrawer.h"
#include "model/CQVComponentFactory.h"
#include "model/CQVCoreDoc.h"
#include "objects/CQVBoxField.h"
#include "objects/tests/FakePageObjectHost.h"
#include "objects/tests/ObjectsTestSupport.h"
#include "platform/notifications/NotificationCenter.h"
#include "text/CDDTextBlock.h"

#include <QCoreApplication>
#include <QFont>
#include <QImage>
#include <QSet>
#include <QStringList>
#include <memory>
#include <numbers>
#include <vector>

using namespace objectstest;
using platform::text::TextAttributes;
using platform::text::TextRange;
using platform::text::TextStorage;

namespace {

TextAttributes pinned(double points)
{
    TextAttributes a;
    QFont f(QString::fromLatin1(plenwick::test::kPinnedFontFamily));
    f.setPointSizeF(points);
    a.setFont(f);
    return a;
}

QString lines(int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << QStringLiteral("Line %1 of the flowing text").arg(i);
    return out.join(QLatin1Char('\n'));
}

// Frames 200 by 40 points, one under the other, linked in order.
struct Chain
{
    explicit Chain(int count)
    {
        for (int i = 0; i < count; ++i) {
            frames.push_back(std::make_unique<CQVTextExt>(0.0, i * 100.0, 200.0, 40.0));
            if (i > 0)
                frames[0]->layoutManager()->insertTextContainer(
                    frames.back()->textBlock().textContainer(), i);
        }
    }
    CQVTextExt& operator[](int i) { return *frames[size_t(i)]; }
    std::vector<CQVComponent*> pointers()
    {
        std::vector<CQVComponent*> out;
        for (auto& f : frames)
            out.push_back(f.get());
        return out;
    }
    std::vector<std::unique_ptr<CQVTextExt>> frames;
};

// The records of the objects, written through one archive.
std::vector<QVariantMap> write(const std::vector<CQVComponent*>& objects, bool asCopy = false)
{
    CDDArchive root(true, packageTypeFlat, CDDString());
    std::vector<CQVComponent*> list = objects;
    std::vector<QVariantMap> records;
    for (CQVComponent* object : objects) {
        CDDArchive child(&root, nullptr, nullptr);
        object->Serialize(child, asCopy ? &list : nullptr);
        records.push_back(child.dictionary());
    }
    return records;
}

// The objects read back from the records through one archive, in order.
std::vector<std::unique_ptr<CQVComponent>> read(const std::vector<QVariantMap>& records)
{
    CDDArchive root(false, packageTypeFlat, CDDString());
    std::vector<CQVComponent*> list;
    for (const QVariantMap& record : records) {
        CDDArchive child(&root, nullptr, nullptr);
        child.setDictionary(record);
        CQVComponent::SerializeFromArchive(child, &list, nullptr);
    }
    std::vector<std::unique_ptr<CQVComponent>> out;
    for (CQVComponent* c : list)
        out.emplace_back(c);
    return out;
}

CQVTextExt* frame(const std::unique_ptr<CQVComponent>& c)
{
    return dynamic_cast<CQVTextExt*>(c.get());
}

// The frame's own slice of the chain's text.
QString sliceOf(CQVTextExt& f)
{
    const auto range =
        f.layoutManager()->characterRangeForTextContainer(f.textBlock().textContainer());
    return f.textStorage()->substring(range);
}

using TextFrameTest = ObjectsTest;

TEST_F(TextFrameTest, ChainLookupsAnswerNullOutOfRange)
{
    Chain chain(3);
    EXPECT_EQ(chain[0].textExtCount(), 3);
    EXPECT_EQ(chain[2].textExtIndex(), 2);
    EXPECT_EQ(chain[1].prevTextExt(), &chain[0]);
    EXPECT_EQ(chain[1].nextTextExt(), &chain[2]);
    EXPECT_EQ(chain[0].prevTextExt(), nullptr);
    EXPECT_EQ(chain[2].nextTextExt(), nullptr);
    for (const int i : {-1, 3, CQVTextExt::kNotFound})
        EXPECT_EQ(chain[0].textExtAtIndex(i), nullptr) << i;
    EXPECT_EQ(chain[0].getClassID(), CQVComponentFactory::classTextExt);
}

TEST_F(TextFrameTest, AChainReadInAnyOrderComesBackAsOneChainWithItsText)
{
    Chain chain(3);
    chain[0].SetAttributedString(TextStorage(lines(8), pinned(12)));
    const std::vector<QVariantMap> records = write(chain.pointers());

    // Small, unique numbers.
    QSet<qulonglong> ids;
    for (const QVariantMap& r : records) {
        const qulonglong id = r.value(QStringLiteral("Extended Text ID")).toULongLong();
        EXPECT_GE(id, 1u);
        EXPECT_LE(id, 3u);
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 3);

    const auto back = read({records[2], records[0], records[1]});
    ASSERT_EQ(back.size(), 3u);
    CQVTextExt* third = frame(back[0]);
    CQVTextExt* first = frame(back[1]);
    CQVTextExt* second = frame(back[2]);
    ASSERT_TRUE(first && second && third);
    EXPECT_EQ(first->textExtCount(), 3);
    EXPECT_EQ(first->textExtIndex(), 0);
    EXPECT_EQ(first->nextTextExt(), second);
    EXPECT_EQ(second->nextTextExt(), third);
    EXPECT_EQ(third->GetTextData(), lines(8));
    // The text flows frame to frame as it did before.
    for (int i = 0; i < 3; ++i) {
        CQVTextExt* f = frame(back[size_t((i + 1) % 3)]);
        EXPECT_EQ(sliceOf(*f), sliceOf(chain[i])) << i;
    }
    EXPECT_FALSE(sliceOf(*third).isEmpty());
}

TEST_F(TextFrameTest, OldFilesWithAddressSizedNumbersLinkAndUnknownNumbersAreIgnored)
{
    Chain chain(2);
    chain[0].SetAttributedString(TextStorage(lines(3), pinned(12)));
    std::vector<QVariantMap> records = write(chain.pointers());
    const QString big0 = QStringLiteral("140737488355328");
    const QString big1 = QStringLiteral("140737488355712");
    records[0][QStringLiteral("Extended Text ID")] = big0;
    records[0][QStringLiteral("Next Extended Text ID")] = big1;
    records[1][QStringLiteral("Extended Text ID")] = big1;
    records[1][QStringLiteral("Previous Extended Text ID")] = big0;
    const auto back = read(records);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(frame(back[0])->nextTextExt(), frame(back[1]));

    records[1][QStringLiteral("Previous Extended Text ID")] = QStringLiteral("99");
    records[0].remove(QStringLiteral("Next Extended Text ID"));
    const auto apart = read(records);
    ASSERT_EQ(apart.size(), 2u);
    EXPECT_EQ(frame(apart[1])->textExtCount(), 1);
}

TEST_F(TextFrameTest, AFrameAloneWritesNoNumbers)
{
    CQVTextExt alone(0.0, 0.0, 100.0, 50.0);
    alone.SetString(CDDString(QStringLiteral("Alone")));
    const QVariantMap record = recordOf(alone);
    for (const char* key :
         {"Extended Text ID", "Next Extended Text ID", "Previous Extended Text ID"})
        EXPECT_FALSE(record.contains(QString::fromLatin1(key))) << key;
    EXPECT_EQ(record.value(QStringLiteral("Version")).toString(), QStringLiteral("2"));
    const auto back = throughXml(alone);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetTextData(), QStringLiteral("Alone"));
}

TEST_F(TextFrameTest, CopiedFramesKeepTheTextFromTheirFirstCharacter)
{
    Chain chain(3);
    chain[0].SetAttributedString(TextStorage(lines(8), pinned(12)));
    const QString fromSecond =
        lines(8).mid(chain[0]
                         .layoutManager()
                         ->characterRangeForTextContainer(chain[1].textBlock().textContainer())
                         .location);
    ASSERT_FALSE(fromSecond.isEmpty());

    const auto pair = read(write({&chain[1], &chain[2]}, true));
    ASSERT_EQ(pair.size(), 2u);
    EXPECT_EQ(frame(pair[0])->textExtCount(), 2);
    EXPECT_EQ(frame(pair[0])->nextTextExt(), frame(pair[1]));
    EXPECT_EQ(frame(pair[0])->GetTextData(), fromSecond);

    const auto middle = read(write({&chain[1]}, true));
    ASSERT_EQ(middle.size(), 1u);
    EXPECT_EQ(frame(middle[0])->textExtCount(), 1);
    EXPECT_EQ(frame(middle[0])->GetTextData(), fromSecond);
}

TEST_F(TextFrameTest, TheOldFormNeedsItsBlocks)
{
    CQVTextExt source(0.0, 0.0, 100.0, 50.0);
    QVariantMap record = recordOf(source);
    record.remove(QStringLiteral("Version"));
    EXPECT_TRUE(read({record}).empty()) << "no Blocks";
    record.insert(QStringLiteral("Blocks"), QVariantList{});
    EXPECT_TRUE(read({record}).empty()) << "empty Blocks";

    QVariantMap entry = recordOf(source);
    entry.insert(QStringLiteral("Fill Background"), QStringLiteral("YES"));
    record.insert(QStringLiteral("Blocks"), QVariantList{entry, entry});
    const auto back = read({record});
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(frame(back[0])->nextTextExt(), frame(back[1]));
    EXPECT_TRUE(frame(back[1])->IsFilled());
}

TEST_F(TextFrameTest, TheOverflowMarkShowsOnlyOnTheSelectedLastFrame)
{
    auto inkOf = [](CQVTextExt& f, bool selected, bool output) {
        QImage image(220, 320, QImage::Format_ARGB32);
        image.fill(Qt::white);
        {
            CDDDrawer drawer(&image, CDDDrawer::Target::Bitmap, false);
            f.Draw(&drawer, selected, false, output);
        }
        int red = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                red += c.red() > 200 && c.green() < 80 && c.blue() < 80;
            }
        return red;
    };
    Chain chain(2);
    chain[0].SetAttributedString(TextStorage(lines(30), pinned(12)));
    // Laying the last frame out tells the chain that text is left over.
    sliceOf(chain[1]);
    ASSERT_FALSE(chain[0].layoutManager()->enoughContainers());
    EXPECT_GT(inkOf(chain[1], true, false), 0);
    EXPECT_EQ(inkOf(chain[1], false, false), 0);
    EXPECT_EQ(inkOf(chain[0], true, false), 0) << "not the last frame";
    EXPECT_EQ(inkOf(chain[1], true, true), 0) << "in output";
    chain[1].SetVerticalForms(true);
    EXPECT_EQ(inkOf(chain[1], true, false), 0) << "vertical forms";
}

TEST_F(TextFrameTest, LinkPortsSitOutsideTheOpenEndsOfTheChainAndTurnWithTheFrame)
{
    // The canvas's tolerance is also the side of the drawn port square,
    // whose centre lies one side off the edge.
    const double tol = 3.0;
    // Frame i of the chain spans x 0..200, y i*100..i*100+40: middle at 20.
    Chain chain(2);
    EXPECT_EQ(chain[0].PickMyDot(-3.0, 20.0, tol), CQVTextExt::kLinkToPreviousPort);
    EXPECT_NE(chain[0].PickMyDot(203.0, 20.0, tol), CQVTextExt::kLinkToNextPort) << "linked on";
    EXPECT_EQ(chain[1].PickMyDot(203.0, 120.0, tol), CQVTextExt::kLinkToNextPort);
    EXPECT_NE(chain[1].PickMyDot(-3.0, 120.0, tol), CQVTextExt::kLinkToPreviousPort);
    EXPECT_EQ(chain[0].PickMyDot(0.0, 20.0, tol), 6) << "the side handle stays";

    CQVTextExt alone(0.0, 0.0, 200.0, 40.0);
    // The drawn square (side tol, centre tol off the edge) is hit all over,
    // and nothing well beyond it is.
    for (const double dx : {-tol * 1.5, -tol, -tol * 0.6})
        EXPECT_EQ(alone.PickMyDot(dx, 20.0, tol), CQVTextExt::kLinkToPreviousPort) << dx;
    for (const double dx : {tol * 0.6, tol, tol * 1.5})
        EXPECT_EQ(alone.PickMyDot(200.0 + dx, 20.0, tol), CQVTextExt::kLinkToNextPort) << dx;
    EXPECT_NE(alone.PickMyDot(-tol * 3.5, 20.0, tol), CQVTextExt::kLinkToPreviousPort);
    EXPECT_NE(alone.PickMyDot(200.0 + tol * 3.5, 20.0, tol), CQVTextExt::kLinkToNextPort);
    // A quarter turn about the centre (100, 20) puts the left edge on top.
    alone.SetAngle(std::numbers::pi / 2);
    EXPECT_EQ(alone.PickMyDot(100.0, -83.0, tol), CQVTextExt::kLinkToPreviousPort);
    EXPECT_EQ(alone.PickMyDot(100.0, 123.0, tol), CQVTextExt::kLinkToNextPort);
    EXPECT_EQ(alone.PickMyDot(-3.0, 20.0, tol), 0);
}

TEST_F(TextFrameTest, DeletingAFrameWithoutAWindowUnlinksItDirectly)
{
    Chain chain(3);
    chain[0].SetAttributedString(TextStorage(lines(8), pinned(12)));
    chain[1].onDelete();
    EXPECT_EQ(chain[0].textExtCount(), 2);
    EXPECT_EQ(chain[0].nextTextExt(), &chain[2]);
    EXPECT_EQ(chain[2].GetTextData(), lines(8));
}

// Ink of the blue link ports, drawn by DrawSelection around a frame.
int portInk(CQVTextExt& f)
{
    QImage image(320, 240, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        CDDDrawer drawer(&image, CDDDrawer::Target::Bitmap, false);
        drawer.mScale = 1.0;
        f.DrawSelection(&drawer, nullptr);
    }
    int blue = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            blue += c.blue() > 180 && c.red() < 100;
        }
    return blue;
}

TEST_F(TextFrameTest, LinkPortsAreDrawnOnlyAsSelectionMarks)
{
    Chain chain(1);
    chain[0].SetOrigin(60.0, 60.0);
    EXPECT_GT(portInk(chain[0]), 0);
    // Output drawing (print, export) draws no selection marks.
    QImage image(320, 240, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        CDDDrawer drawer(&image, CDDDrawer::Target::Bitmap, false);
        chain[0].Draw(&drawer, true, false, true);
    }
    int blue = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            blue += c.blue() > 180 && c.red() < 100;
        }
    EXPECT_EQ(blue, 0);
}

// A frame on the first page of a document, under an obstacle that lets no
// text run beside it over the frame's upper half.
class TextFrameWrapTest : public ObjectsTest
{
protected:
    int charactersShown(CQVTextExt& f)
    {
        return f.layoutManager()
            ->characterRangeForTextContainer(f.textBlock().textContainer())
            .length;
    }
    QString paragraph() const
    {
        QStringList words;
        for (int i = 0; i < 120; ++i)
            words << QStringLiteral("word%1").arg(i);
        return words.join(QLatin1Char(' '));
    }
    CQVCoreDoc doc;
};

TEST_F(TextFrameWrapTest, AFrameWrapsAroundTheObjectsOfItsDocumentWithoutAWindow)
{
    auto* frameObject = new CQVTextExt(0.0, 0.0, 200.0, 100.0);
    frameObject->SetAttributedString(TextStorage(paragraph(), pinned(12)));
    const int alone = charactersShown(*frameObject);
    ASSERT_GT(alone, 0);

    auto* obstacle = new CQVBoxField(0.0, 0.0, 200.0, 50.0, nullptr);
    obstacle->SetWrapType(textWrapTextOnNeither);
    doc.AddObject(frameObject, 0, false, false, 0, nullptr);
    doc.AddObject(obstacle, 0, false, false, 0, nullptr);
    EXPECT_EQ(frameObject->containingDocument(), &doc);
    frameObject->layoutManager()->invalidateLayout(0);
    const int wrapped = charactersShown(*frameObject);
    EXPECT_GT(wrapped, 0);
    EXPECT_LT(wrapped, alone * 3 / 4) << "the upper half is taken by the obstacle";

    // Out of the document (deleted, parked for undo) the text no longer
    // avoids the objects of the page it left.
    ASSERT_TRUE(doc.DeleteObject(frameObject, 0, false, false, 0));
    EXPECT_EQ(frameObject->containingDocument(), nullptr);
    EXPECT_EQ(charactersShown(*frameObject), alone);
}

class TextFrameHostTest : public ObjectsTest
{
protected:
    void SetUp() override
    {
        ObjectsTest::SetUp();
        CDDTextBlock::setEditorFactory([this](CDDTextBlock&) {
            auto editor = std::make_unique<FakeBlockEditor>();
            editors.push_back(editor.get());
            return editor;
        });
    }
    void TearDown() override { CDDTextBlock::setEditorFactory(nullptr); }

    FakeBlockEditor* editorOf(CQVTextExt& f)
    {
        return static_cast<FakeBlockEditor*>(f.textBlock().textContainer()->textView());
    }

    FakePageObjectHost host;
    std::vector<FakeBlockEditor*> editors;
};

TEST_F(TextFrameHostTest, EditingShowsTheFramesSideAndOpensTheFramesOfTheChainThere)
{
    Chain chain(3);
    chain[0].SetAttributedString(TextStorage(lines(8), pinned(12)));
    chain[2].SetAngle(0.5);
    const IPageObjectHost::Place back{1, true, false};
    host.places[&chain[0]] = {0, false, false};
    host.places[&chain[1]] = back;
    host.places[&chain[2]] = back;

    chain[2].startEditText(nullptr);
    ASSERT_TRUE(host.shown.has_value());
    EXPECT_EQ(*host.shown, back);
    EXPECT_EQ(host.selectedOnly, &chain[2]);
    EXPECT_FALSE(chain[0].isEditing()) << "on another side";
    EXPECT_TRUE(chain[1].isEditing());
    EXPECT_TRUE(chain[2].isEditing());
    EXPECT_EQ(chain[2].GetAngle(), 0.0) << "edited upright";

    chain[1].endEditText();
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(chain[i].isEditing()) << i;
    EXPECT_DOUBLE_EQ(chain[2].GetAngle(), 0.5) << "the angle comes back";
    EXPECT_TRUE(host.steps.contains(QStringLiteral("content changed")));
    EXPECT_NE(std::find(host.invalidated.begin(), host.invalidated.end(), &chain[1]),
              host.invalidated.end());
}

TEST_F(TextFrameHostTest, EditingWithoutAClickCarriesOnWithTheRememberedSelection)
{
    Chain chain(1);
    chain[0].SetString(CDDString(QStringLiteral("Some words")));
    chain[0].layoutManager()->setLastSelectedRange(TextRange(5, 3));
    chain[0].startEditText(nullptr);
    ASSERT_NE(editorOf(chain[0]), nullptr);
    EXPECT_EQ(editorOf(chain[0])->selection, TextRange(5, 3));
    EXPECT_EQ(editorOf(chain[0])->mouseDowns, 0);
    chain[0].endEditText();
    EXPECT_FALSE(chain[0].isEditing());
}

TEST_F(TextFrameHostTest, DeletingAFrameUnlinksItThroughTheHostWithUndo)
{
    Chain chain(3);
    chain[0].SetAttributedString(TextStorage(lines(8), pinned(12)));
    chain[1].onDelete();
    EXPECT_TRUE(host.steps.contains(QStringLiteral("unlink 1")));
    EXPECT_EQ(chain[0].textExtCount(), 2);
    EXPECT_EQ(chain[0].nextTextExt(), &chain[2]);
    EXPECT_EQ(chain[2].GetTextData(), lines(8));

    ASSERT_TRUE(host.undo.canUndo());
    EXPECT_EQ(host.undo.undoActionName(), QStringLiteral("UNCONNECT_TEXT_EXT"));
    host.undo.undo();
    EXPECT_EQ(chain[0].textExtCount(), 3);
    EXPECT_EQ(chain[1].prevTextExt(), &chain[0]);
    EXPECT_EQ(chain[1].nextTextExt(), &chain[2]);
    host.undo.redo();
    EXPECT_EQ(chain[0].textExtCount(), 2);
}

TEST_F(TextFrameHostTest, LinkingANewFrameIsOneUndoableStep)
{
    Chain chain(1);
    chain[0].SetAttributedString(TextStorage(lines(8), pinned(12)));
    CQVTextExt added(0.0, 300.0, 200.0, 40.0);
    added.copyInheritedAttributes(&chain[0]);
    host.insertTextContainer(&chain[0], added.textBlock().textContainer(), chain[0].textStorage(),
                             chain[0].textExtIndex() + 1);
    EXPECT_EQ(chain[0].nextTextExt(), &added);
    EXPECT_EQ(added.GetTextData(), lines(8));
    EXPECT_EQ(host.undo.undoActionName(), QStringLiteral("CONNECT_TEXT_EXT"));
    // Inserting into the chain it already lies in changes nothing.
    host.insertTextContainer(&chain[0], added.textBlock().textContainer(), chain[0].textStorage(),
                             0);
    EXPECT_EQ(added.textExtIndex(), 1);
    host.undo.undo();
    EXPECT_EQ(chain[0].textExtCount(), 1);
    EXPECT_EQ(added.nextTextExt(), nullptr);
}

TEST_F(TextFrameHostTest, SpellCheckingMovesOnOrEditsFromTheFramesFirstCharacter)
{
    Chain chain(2);
    chain[0].SetAttributedString(TextStorage(lines(8), pinned(12)));
    const TextRange second = chain[0].layoutManager()->characterRangeForTextContainer(
        chain[1].textBlock().textContainer());
    ASSERT_GT(second.location, 0);

    // The notice goes to the frame's own window.
    RecordingObserver observer;
    int window = 0;
    observer.window = platform::Notification::objectRef(&window);
    int nextSteps = 0;
    QVariant checked;
    const auto token = platform::NotificationCenter::defaultCenter().addObserver(
        QStringLiteral("QVNextStepForCheckSpelling"), observer.window,
        [&](const platform::Notification& n) {
            ++nextSteps;
            checked = n.userInfo().value(QStringLiteral("checked"));
        });
    auto idle = [] {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    };

    chain[1].spellCheckingForNextSubComponent();
    idle();
    EXPECT_EQ(nextSteps, 1) << "all spelt right";
    EXPECT_EQ(checked, platform::Notification::objectRef(chain[1].pageObject()));
    EXPECT_FALSE(chain[1].isEditing());

    host.misspelt.insert(QStringLiteral("flowing"));
    host.places[&chain[0]] = {0, false, false};
    host.places[&chain[1]] = {0, false, false};
    chain[1].spellCheckingForNextSubComponent();
    idle();
    EXPECT_EQ(nextSteps, 1);
    EXPECT_TRUE(chain[1].isEditing());
    ASSERT_NE(editorOf(chain[1]), nullptr);
    EXPECT_EQ(editorOf(chain[1])->spellChecks, 1);
    EXPECT_EQ(editorOf(chain[1])->spellCheckFrom, TextRange(second.location, 0));
    chain[1].endEditText();
}

} // namespace

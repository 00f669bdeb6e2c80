// The layout manager of the model layer: the enough-containers state, chain
// positions of its containers and the highlighted data field.

#include "text/CCLayoutManager.h"

#include "platform/text/TextContainer.h"
#include "platform/text/TextStorage.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

using platform::text::TextContainer;
using platform::text::TextRange;
using platform::text::TextStorage;

namespace {

// A container that keeps its chain position, as frame containers do.
class Frame : public TextContainer
{
public:
    explicit Frame(QSizeF size) : TextContainer(size) {}
    void setIndex(int index) override
    {
        mIndex = index;
        ++mIndexCalls;
    }
    int mIndex = -1;
    int mIndexCalls = 0;
};

} // namespace

TEST(CCLayoutManager, ALayoutOnAPrintThreadLaysTheLastFrameOutAgainAtItsNextDrawing)
{
    // A print pass lays out text owned by the main thread. The frame laid
    // out again must not be done by the main thread's event loop while the
    // pass still draws from the lines.
    TextStorage storage(QStringLiteral("short\nline\nline\nline\nline\nline"));
    CCLayoutManager manager;
    storage.addLayoutManager(&manager);
    Frame frame(QSizeF(200, 40));
    manager.addTextContainer(&frame);
    QSignalSpy invalidated(&manager, &platform::text::LayoutManager::layoutInvalidated);

    bool fits = true;
    std::thread pass([&] { fits = manager.containersHoldAllText(); });
    pass.join();
    EXPECT_FALSE(fits);
    EXPECT_FALSE(manager.enoughContainers());
    invalidated.clear();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(invalidated.count(), 0) << "the main thread left the lines alone";

    std::thread nextDrawing([&] { manager.settleOwedRelayout(); });
    nextDrawing.join();
    EXPECT_EQ(invalidated.count(), 1);
    manager.settleOwedRelayout();
    EXPECT_EQ(invalidated.count(), 1) << "owed once";
}

TEST(CCLayoutManager, EnoughContainersFlipsOnceEachWay)
{
    TextStorage storage(QStringLiteral("short"));
    CCLayoutManager manager;
    storage.addLayoutManager(&manager);
    Frame frame(QSizeF(200, 40));
    manager.addTextContainer(&frame);
    QSignalSpy spy(&manager, &CCLayoutManager::enoughContainersChanged);

    manager.characterRangeForTextContainer(&frame);
    EXPECT_TRUE(manager.enoughContainers());
    EXPECT_EQ(spy.count(), 0);

    // Growing past the last frame turns the flag off once...
    storage.replaceCharacters(TextRange(5, 0), QStringLiteral("\nline\nline\nline\nline\nline"));
    EXPECT_FALSE(manager.containersHoldAllText());
    EXPECT_FALSE(manager.enoughContainers());
    ASSERT_EQ(spy.count(), 1);
    EXPECT_FALSE(spy.at(0).at(0).toBool());
    storage.replaceCharacters(TextRange(storage.length(), 0), QStringLiteral("\nmore"));
    manager.containersHoldAllText();
    EXPECT_EQ(spy.count(), 1) << "further growth repeats nothing";

    // ...and on again once the text fits.
    storage.deleteCharacters(TextRange(5, storage.length() - 5));
    EXPECT_TRUE(manager.containersHoldAllText());
    EXPECT_TRUE(manager.enoughContainers());
    ASSERT_EQ(spy.count(), 2);
    EXPECT_TRUE(spy.at(1).at(0).toBool());
}

TEST(CCLayoutManager, LastFrameIsLaidOutAgainAfterTheFlagChanges)
{
    TextStorage storage(QStringLiteral("one\ntwo"));
    CCLayoutManager manager;
    storage.addLayoutManager(&manager);
    Frame first(QSizeF(200, 20)), last(QSizeF(200, 20));
    manager.addTextContainer(&first);
    manager.addTextContainer(&last);
    manager.characterRangeForTextContainer(&last);
    const int lastStart = manager.characterRangeForTextContainer(&last).location;
    ASSERT_GT(lastStart, 0);
    QSignalSpy invalidated(&manager, &platform::text::LayoutManager::layoutInvalidated);

    storage.replaceCharacters(TextRange(storage.length(), 0), QStringLiteral("\nthree\nfour"));
    invalidated.clear(); // the edit's own
    EXPECT_FALSE(manager.containersHoldAllText());
    // Not from inside the layout that noticed the change...
    EXPECT_EQ(invalidated.count(), 0);
    QCoreApplication::processEvents();
    // ...but once that layout is done, from the last frame on, once.
    ASSERT_EQ(invalidated.count(), 1);
    EXPECT_EQ(invalidated.at(0).at(0).toInt(), lastStart);
    EXPECT_FALSE(manager.containersHoldAllText());
    EXPECT_EQ(manager.characterRangeForTextContainer(&last).location, lastStart);
    QCoreApplication::processEvents();
    EXPECT_EQ(invalidated.count(), 1) << "the same state lays out nothing again";
}

TEST(CCLayoutManager, ContainersKeepTheirChainPositions)
{
    CCLayoutManager manager;
    std::vector<std::unique_ptr<Frame>> frames;
    for (int i = 0; i < 3; ++i) {
        frames.push_back(std::make_unique<Frame>(QSizeF(100, 100)));
        manager.addTextContainer(frames.back().get());
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(frames[size_t(i)]->mIndex, i);

    Frame first(QSizeF(100, 100));
    for (auto& f : frames)
        f->mIndexCalls = 0;
    manager.insertTextContainer(&first, 0);
    EXPECT_EQ(first.mIndex, 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(frames[size_t(i)]->mIndex, i + 1) << "inserting at 0 renumbers all";
        EXPECT_EQ(frames[size_t(i)]->mIndexCalls, 1);
    }

    for (auto& f : frames)
        f->mIndexCalls = 0;
    manager.removeTextContainerAtIndex(3);
    for (auto& f : frames)
        EXPECT_EQ(f->mIndexCalls, 0) << "removing the last renumbers none";
    EXPECT_EQ(frames[2]->layoutManager(), nullptr);
    manager.removeTextContainerAtIndex(0);
    EXPECT_EQ(frames[0]->mIndex, 0);
    EXPECT_EQ(frames[1]->mIndex, 1);
}

TEST(CCLayoutManager, HighlightedDataField)
{
    CCLayoutManager manager;
    QSignalSpy collapse(&manager, &CCLayoutManager::collapseSelectionRequested);
    QSignalSpy redraw(&manager, &CCLayoutManager::highlightedFieldViewsNeedDisplay);
    EXPECT_EQ(manager.lastSelectedAffinity(), CCLayoutManager::SelectionAffinity::Downstream);
    EXPECT_EQ(manager.lastSelectedRange(), TextRange(0, 0));

    manager.setHighlightedDataField(3);
    EXPECT_EQ(manager.getHighlightedDataField(), 3);
    EXPECT_EQ(collapse.count(), 1) << "highlighting while none was collapses the selection";
    EXPECT_EQ(redraw.count(), 0);
    manager.setHighlightedDataField(3);
    EXPECT_EQ(collapse.count(), 1);
    manager.setHighlightedDataField(4);
    EXPECT_EQ(redraw.count(), 1) << "switching fields only redraws";
    EXPECT_EQ(collapse.count(), 1);
    manager.setHighlightedDataField(0);
    EXPECT_EQ(redraw.count(), 2);
}

namespace {

// A container whose lines get narrower the taller the rectangle proposed for
// them, as a frame with an obstacle below its first line would.
class NarrowingFrame : public TextContainer
{
public:
    NarrowingFrame() : TextContainer(QSizeF(300, 400)) {}
    bool isSimpleRectangularTextContainer() const override { return false; }
    QRectF lineFragmentRect(const QRectF& proposed) const override
    {
        return QRectF(proposed.x(), proposed.y(), 300 - 2 * proposed.height(),
                      proposed.height());
    }
};

} // namespace

// The width of a line is found for the line without its paragraph's spacing
// after: the spacing adds height to the last line, not narrowness.
TEST(CCLayoutManager, SpacingAfterDoesNotNarrowTheLastLine)
{
    auto widthOfLine = [](double spacingAfter) {
        platform::text::TextAttributes look;
        platform::text::ParagraphStyle style;
        style.paragraphSpacing = spacingAfter;
        look.setParagraphStyle(style);
        TextStorage storage(QStringLiteral("one line"), look);
        CCLayoutManager manager;
        storage.addLayoutManager(&manager);
        NarrowingFrame frame;
        manager.addTextContainer(&frame);
        const QRectF rect = manager.lineFragmentRectForCharacterIndex(0);
        storage.removeLayoutManager(&manager);
        return rect;
    };
    const QRectF plain = widthOfLine(0);
    const QRectF spaced = widthOfLine(40);
    ASSERT_GT(plain.width(), 0);
    EXPECT_DOUBLE_EQ(spaced.width(), plain.width());
    EXPECT_NEAR(spaced.height(), plain.height() + 40, 1e-6) << "the spacing is in the height";
}

// The document's sides: defaults, pages and master pages, the card's size and
// turn, margins and the keep-alive lists.

#include "model/CQVCoreDoc.h"

#include "model/CQVLayoutGuideline.h"
#include "model/tests/CQVCoreDocTestKinds.h"
#include "platform/notifications/NotificationCenter.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace doctest;

namespace {

// Counts the destructions of its objects, so that the document's ownership
// can be checked.
class CountedKind : public DocKind
{
public:
    explicit CountedKind(int* destroyed) : mDestroyed(destroyed) {}
    ~CountedKind() override { ++*mDestroyed; }

private:
    int* mDestroyed;
};

// Bounds notifications that reach a window.
class BoundsPosts
{
public:
    explicit BoundsPosts(const QVariant& window)
        : mToken(platform::NotificationCenter::defaultCenter().addObserver(
              QStringLiteral("QVDocViewBoundsMayBeChanged"), window,
              [this](const platform::Notification&) { ++count; }))
    {}
    int delivered()
    {
        QCoreApplication::processEvents();
        return count;
    }
    int count = 0;

private:
    platform::ObserverToken mToken;
};

} // namespace

class CQVCoreDocTest : public DocumentTest
{
};

TEST_F(CQVCoreDocTest, NewDocumentHasOneTurnedPageOfTheDefaultCardOnWhitePaper)
{
    const CQVCoreDoc doc;
    EXPECT_EQ(doc.getSidesCount(false), 1);
    EXPECT_EQ(doc.getSidesCount(true), 0);
    EXPECT_DOUBLE_EQ(doc.GetLabelSizeX(), 252.0);
    EXPECT_DOUBLE_EQ(doc.GetLabelSizeY(), 144.0);
    // Orientation 0 turns the card a quarter.
    EXPECT_DOUBLE_EQ(doc.getDocumentSizeX(0, false), 144.0);
    EXPECT_DOUBLE_EQ(doc.getDocumentSizeY(0, false), 252.0);
    EXPECT_EQ(doc.getPaperColor(), CDDColor(1.f, 1.f, 1.f, 1.f));
    EXPECT_EQ(doc.getUnits(), 0);
    EXPECT_EQ(doc.getColumns(), 2);
    EXPECT_EQ(doc.getRows(), 4);
    EXPECT_EQ(doc.getDocumentType(), docTypeLabel);
    EXPECT_FALSE(doc.isAutoLayout());
    EXPECT_TRUE(doc.getFoldLines().empty());
    EXPECT_DOUBLE_EQ(doc.getMarginTop(0, false), 25.0);
    EXPECT_DOUBLE_EQ(doc.getMarginBottom(0, false), 25.0);
    EXPECT_DOUBLE_EQ(doc.getMarginLeft(0, false), 15.0);
    EXPECT_DOUBLE_EQ(doc.getMarginRight(0, false), 15.0);
    EXPECT_TRUE(doc.getDocumentName().isEmpty());
    EXPECT_TRUE(doc.getDocumentAuthor().isEmpty());
}

TEST_F(CQVCoreDocTest, TurningAPageAnnouncesOnceAndTellsOnlyItsOwnWindow)
{
    CQVCoreDoc doc;
    RecordingDocObserver observer;
    int window = 0;
    int otherWindow = 0;
    observer.window = platform::Notification::objectRef(&window);
    doc.setObserver(&observer);
    BoundsPosts posts(observer.window);
    BoundsPosts otherPosts(platform::Notification::objectRef(&otherWindow));

    doc.SetDocumentRotateOn90RelativeLabel(false, 0, false);
    EXPECT_EQ(doc.getPage(0, false)->getPageOrientation(), 1);
    EXPECT_DOUBLE_EQ(doc.getDocumentSizeX(0, false), 252.0);
    EXPECT_DOUBLE_EQ(doc.getDocumentSizeY(0, false), 144.0);
    EXPECT_EQ(observer.events, QStringList({QStringLiteral("will currentPageOrientation"),
                                            QStringLiteral("did currentPageOrientation")}));
    EXPECT_EQ(posts.delivered(), 1);
    EXPECT_EQ(otherPosts.delivered(), 0);

    doc.SetDocumentRotateOn90RelativeLabel(false, 0, false);
    EXPECT_EQ(observer.events.size(), 2);
    EXPECT_EQ(posts.delivered(), 1);
}

TEST_F(CQVCoreDocTest, CardSizeAndTypeChangesAreAnnouncedAndUnchangedValuesAreNot)
{
    CQVCoreDoc doc;
    RecordingDocObserver observer;
    doc.setObserver(&observer);
    doc.SetLabelSizeX(252.0);
    EXPECT_TRUE(observer.events.isEmpty());
    doc.SetLabelSizeX(300.0);
    doc.SetLabelSizeY(120.0);
    doc.setDocumentType(docTypeBusinessCard);
    EXPECT_EQ(observer.events,
              QStringList(
                  {QStringLiteral("will currentPageSizeX"), QStringLiteral("did currentPageSizeX"),
                   QStringLiteral("will currentPageSizeY"), QStringLiteral("did currentPageSizeY"),
                   QStringLiteral("will documentType"), QStringLiteral("did documentType")}));
    EXPECT_EQ(doc.getDocumentType(), docTypeBusinessCard);
}

TEST_F(CQVCoreDocTest, ASquareCardTogglesItsTurnOnEverySetHorizontal)
{
    CQVCoreDoc doc;
    doc.SetLabelSizeX(144.0);
    for (const int expected : {1, 0, 1}) {
        doc.SetHorizontal(true, 0, false);
        EXPECT_EQ(doc.getPage(0, false)->getPageOrientation(), expected);
        EXPECT_FALSE(doc.IsHorizontal(0, false));
    }
}

TEST_F(CQVCoreDocTest, SettingASideWidthChangesTheSharedCardDimensionItShows)
{
    CQVCoreDoc doc;
    doc.addPage(2, 0, -1);
    doc.SetDocumentRotateOn90RelativeLabel(false, 1, false);
    // Page 0 is turned, so its width is the card's height.
    doc.setDocumentSizeX(300.0, 0, false);
    EXPECT_DOUBLE_EQ(doc.GetLabelSizeY(), 300.0);
    EXPECT_DOUBLE_EQ(doc.GetLabelSizeX(), 252.0);
    EXPECT_DOUBLE_EQ(doc.getDocumentSizeY(1, false), 300.0);
    doc.setDocumentSizeY(100.0, 1, false);
    EXPECT_DOUBLE_EQ(doc.GetLabelSizeY(), 100.0);
    // A side that does not exist counts as turned.
    EXPECT_TRUE(doc.IsDocumnetRotatedOn90RelativeLabel(9, false));
    EXPECT_DOUBLE_EQ(doc.getDocumentSizeX(9, false), 100.0);
}

TEST_F(CQVCoreDocTest, AddPageModesPlaceThePageOrRefuseBadArguments)
{
    struct Case
    {
        int mode, index, masterIndex, answer, count, newAt;
    };
    // One page "a" and one master page to start from.
    const Case cases[] = {
        {2, 0, -1, 1, 2, 1},   {1, 0, -1, 1, 2, 1},   {3, 0, -1, 0, 2, 0},
        {2, 0, 0, 1, 2, 1},    {4, 0, -1, -1, 1, -1}, {2, 0, 1, -1, 1, -1},
        {1, 1, -1, -1, 1, -1}, {3, 2, -1, -1, 1, -1}, {3, -1, -1, -1, 1, -1},
    };
    for (const Case& c : cases) {
        CQVCoreDoc doc;
        doc.addMasterPageAt(-1);
        CQVCoreDoc::qvSide* first = doc.getPage(0, false);
        EXPECT_EQ(doc.addPage(c.mode, c.index, c.masterIndex), c.answer)
            << "mode " << c.mode << " index " << c.index << " master " << c.masterIndex;
        EXPECT_EQ(doc.getSidesCount(false), c.count);
        if (c.newAt >= 0) {
            CQVCoreDoc::qvSide* added = doc.getPage(unsigned(c.newAt), false);
            EXPECT_NE(added, first);
            EXPECT_EQ(added->mMasterPage, c.masterIndex < 0 ? nullptr : doc.getPage(0, true));
        }
    }
}

TEST_F(CQVCoreDocTest, MasterPagesAreNamedByPositionAndTakeTheirMargins)
{
    CQVCoreDoc doc;
    doc.setDefaultMargins(1.0, 2.0, 3.0, 4.0);
    EXPECT_EQ(doc.addMasterPageAt(-1), 0);
    EXPECT_EQ(doc.addMasterPageAt(7), 1);
    EXPECT_EQ(doc.addMasterPageAt(-1), 2);
    EXPECT_EQ(doc.getPage(2, true)->getNote(), CDDString::getNameForMasterPage(2));
    EXPECT_TRUE(doc.getPage(2, true)->getNote().getData().endsWith(QLatin1String(" C")));
    EXPECT_DOUBLE_EQ(doc.getPage(2, true)->mdMarginTop, 1.0);
    EXPECT_DOUBLE_EQ(doc.getPage(2, true)->mdMarginRight, 4.0);

    EXPECT_EQ(doc.addMasterPageAt(0), 0);
    EXPECT_EQ(doc.getPage(0, true)->getNote(), CDDString::getNameForMasterPage(0));
    EXPECT_EQ(doc.getSidesCount(true), 4);

    EXPECT_EQ(doc.addMasterPageForPage(0), 4);
    EXPECT_EQ(doc.getMasterPageForPage(0), doc.getPage(4, true));
    EXPECT_EQ(doc.getMasterPageIndexForPage(0), 4);
    EXPECT_DOUBLE_EQ(doc.getPage(4, true)->mdMarginTop, MARGIN_TOP);
    EXPECT_EQ(doc.addMasterPageForPage(9), 5);
    EXPECT_EQ(doc.getMasterPageIndexForPage(9), -1);
}

TEST_F(CQVCoreDocTest, RemovingAMasterPageDetachesItsPagesAndParksItsObjects)
{
    CQVCoreDoc doc;
    doc.addPage(2, 0, -1);
    doc.addPage(2, 0, -1);
    doc.addMasterPageAt(-1);
    doc.addMasterPageAt(-1);
    doc.setMasterPageForPage(0, 0);
    doc.setMasterPageForPage(2, 0);
    doc.setMasterPageForPage(1, 1);
    DocKind* logo = place(doc, QStringLiteral("logo"), 0, true, true);

    doc.removeMasterPageAt(0);
    EXPECT_EQ(doc.getSidesCount(true), 1);
    EXPECT_FALSE(doc.doesPageHasMasterPage(0));
    EXPECT_FALSE(doc.doesPageHasMasterPage(2));
    EXPECT_EQ(doc.getMasterPageIndexForPage(1), 0);
    ASSERT_EQ(doc.getKeptComponents().size(), 1u);
    EXPECT_EQ(doc.getKeptComponents().front(), logo);
    EXPECT_EQ(logo->name(), QStringLiteral("logo")); // parked, still alive

    doc.removeMasterPageAt(5);
    EXPECT_EQ(doc.getSidesCount(true), 1);
    doc.setMasterPageForPage(1, 3);
    EXPECT_FALSE(doc.doesPageHasMasterPage(1));
}

TEST_F(CQVCoreDocTest, PageMovesKeepTheirMasterPageAndRefuseBadIndices)
{
    CQVCoreDoc doc;
    doc.addPage(2, 0, -1);
    doc.addPage(2, 0, -1);
    doc.addMasterPageForPage(2);
    CQVCoreDoc::qvSide* a = doc.getPage(0, false);
    CQVCoreDoc::qvSide* b = doc.getPage(1, false);
    CQVCoreDoc::qvSide* c = doc.getPage(2, false);

    EXPECT_EQ(doc.movePageBackward(0), -1);
    EXPECT_EQ(doc.movePageForward(2), -1);
    EXPECT_EQ(doc.movePageBackward(3), -1);
    EXPECT_EQ(doc.movePageForward(-1), -1);
    EXPECT_EQ(doc.movePageToBePage(0, 3), -1);
    EXPECT_EQ(doc.removePage(3), -1);
    EXPECT_EQ(doc.getPage(0, false), a);

    EXPECT_EQ(doc.movePageBackward(2), 0);
    EXPECT_EQ(doc.getPage(1, false), c);
    EXPECT_EQ(doc.getMasterPageIndexForPage(1), 0);
    EXPECT_EQ(doc.movePageForward(0), 0);
    EXPECT_EQ(doc.getPage(0, false), c);
    EXPECT_EQ(doc.movePageToBePage(0, 2), 0);
    EXPECT_EQ(doc.getPage(0, false), a);
    EXPECT_EQ(doc.getPage(1, false), b);
    EXPECT_EQ(doc.getPage(2, false), c);

    DocKind* kind = place(doc, QStringLiteral("k"), 1, false);
    EXPECT_EQ(doc.removePage(1), 0);
    EXPECT_EQ(doc.getSidesCount(false), 2);
    ASSERT_EQ(doc.getKeptComponents().size(), 1u);
    EXPECT_EQ(doc.getKeptComponents().front(), kind);
}

TEST_F(CQVCoreDocTest, MarginsTurnWithTheSide)
{
    CQVCoreDoc::qvSide side(nullptr);
    side.mdMarginTop = 1.0;
    side.mdMarginLeft = 2.0;
    side.mdMarginBottom = 3.0;
    side.mdMarginRight = 4.0;
    // Shown top, left, bottom, right for each orientation.
    const double table[4][4] = {{1, 2, 3, 4}, {2, 3, 4, 1}, {3, 4, 1, 2}, {4, 1, 2, 3}};
    for (int o = 0; o < 4; ++o) {
        EXPECT_DOUBLE_EQ(side.getMarginTop(o), table[o][0]) << o;
        EXPECT_DOUBLE_EQ(side.getMarginLeft(o), table[o][1]) << o;
        EXPECT_DOUBLE_EQ(side.getMarginBottom(o), table[o][2]) << o;
        EXPECT_DOUBLE_EQ(side.getMarginRight(o), table[o][3]) << o;
    }
    CQVCoreDoc::qvSide defaults(nullptr);
    EXPECT_DOUBLE_EQ(defaults.getMarginTop(1), 15.0);
}

TEST_F(CQVCoreDocTest, SideMarginsComeFromTheMasterPageTurnedByThePage)
{
    CQVCoreDoc doc;
    doc.setDefaultMargins(1.0, 3.0, 2.0, 4.0); // top, bottom, left, right
    doc.addPage(2, 0, -1);
    doc.addMasterPageForPage(1);
    CQVCoreDoc::qvSide* master = doc.getPage(0, true);
    master->mdMarginTop = 10.0;
    master->mdMarginLeft = 20.0;
    master->mdMarginBottom = 30.0;
    master->mdMarginRight = 40.0;
    master->setPageOrientation(2);
    doc.getPage(0, false)->setPageOrientation(1);
    doc.getPage(1, false)->setPageOrientation(3);

    EXPECT_DOUBLE_EQ(doc.getMarginTop(0, true), 30.0);   // its own, turned by its own
    EXPECT_DOUBLE_EQ(doc.getMarginTop(0, false), 2.0);   // the defaults turned by the page
    EXPECT_DOUBLE_EQ(doc.getMarginTop(1, false), 40.0);  // the master's turned by the page
    EXPECT_DOUBLE_EQ(doc.getMarginLeft(1, true), 10.0);  // no master 1: page 1
    EXPECT_DOUBLE_EQ(doc.getMarginRight(5, false), 4.0); // no page: the default
}

TEST_F(CQVCoreDocTest, KeepAliveListsHoldEachObjectOnce)
{
    CQVCoreDoc doc;
    auto* kind = new DocKind;
    auto* guideline = new CQVLayoutGuideline(guidelineVertical, 5.0);
    doc.autorelease(kind);
    doc.autorelease(kind);
    doc.autorelease(guideline);
    doc.autorelease(guideline);
    EXPECT_EQ(doc.getKeptComponents().size(), 1u);
    EXPECT_EQ(doc.getKeptGuidelines().size(), 1u);
    DocKind stranger;
    doc.autoretain(&stranger);
    EXPECT_EQ(doc.getKeptComponents().size(), 1u);
    doc.autoretain(kind);
    EXPECT_TRUE(doc.getKeptComponents().empty());
    doc.autorelease(kind);
}

TEST_F(CQVCoreDocTest, DestroyingTheDocumentDestroysEveryObjectItEverHeldOnce)
{
    int destroyed = 0;
    {
        CQVCoreDoc doc;
        doc.addPage(2, 0, -1);
        doc.addMasterPageAt(-1);
        auto* kept = new CountedKind(&destroyed);
        for (auto [page, master] : {std::pair{0, false}, {1, false}, {0, true}})
            doc.AddObject(new CountedKind(&destroyed), page, false, master, 0, nullptr);
        doc.AddObject(kept, 0, true, false, 0, nullptr);
        doc.DeleteObject(kept, 0, true, false, 0);
        doc.AddObject(new CountedKind(&destroyed), 1, true, false, 0, nullptr);
        doc.removePage(1);
        doc.AddLayoutGuideline(new CQVLayoutGuideline(guidelineVertical, 1.0), 0, true, 0);
        EXPECT_EQ(destroyed, 0);
    }
    EXPECT_EQ(destroyed, 5);
}

TEST_F(CQVCoreDocTest, PaperIsAlwaysOpaque)
{
    CQVCoreDoc doc;
    doc.setColor(CDDColor(0.2f, 0.4f, 0.6f, 0.3f));
    EXPECT_EQ(doc.getPaperColor(), CDDColor(0.2f, 0.4f, 0.6f, 1.f));
}

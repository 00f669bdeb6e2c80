// Revert, the window hooks, teardown, menus, remembered folders, autosave
// and window controllers of documents.

#include "document/DocumentNotifications.h"
#include "document/ILiveLink.h"
#include "document/tests/DocumentTestSupport.h"
#include "environment/NotCorrectSubclassing.h"
#include "canvas/CQVCoreView.h"
#include "canvas/ICoreViewOwner.h"
#include "model/CQVCoreDoc.h"
#include "objects/CQVBoxField.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/undo/UndoManager.h"
#include "tests/support/Waits.h"


using namespace doctest;

namespace {

// Counts the close calls, so a test can tell a link closed once from one closed twice or never.
// Tests hold it through a shared pointer, so the count can still be read after the document has
// dropped the link.
struct CountingLink : ILiveLink
{
    void closeLink() override { ++closes; }
    int closes = 0;
};

class RevertTest : public DocumentFixture
{
protected:
    // A saved document with one box on the front, shown by a fake window.
    std::unique_ptr<CDocument> savedDocument(const QString& package)
    {
        // The box and the fold line go straight into the model before the save, so the package on
        // disk holds exactly one of each. Later counts are compared with that.
        auto doc = std::make_unique<CDocument>();
        doc->qvDocument()->AddObject(new CQVBoxField(10, 10, 50, 20, nullptr), 0, false, false, 0,
                                     nullptr);
        doc->qvDocument()->setFoldLines({{0, 72, 252, 72}});
        doc->addWindowController(std::make_unique<FakeWindowController>(counts));
        QString error;
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and this
        // function must return the document.
        EXPECT_TRUE(doc->saveAs(package, type(), &error)) << error.toStdString();
        return doc;
    }
    // A member of the fixture rather than a local, so it outlives the documents whose fake windows
    // count into it.
    WindowCounts counts;
};

} // namespace

TEST_F(RevertTest, RevertPurgesRefreshesOnceAndReadsAgain)
{
    const QString package = path(QStringLiteral("revert.bcard"));
    std::unique_ptr<CDocument> doc = savedDocument(package);
    auto link = std::make_shared<CountingLink>();
    doc->addActiveLink(link);
    // The link and this cached value both belong to the design in memory, so a revert has to drop
    // them along with it.
    doc->setCacheOfCompsForPasteBoard("cached");

    int pageCountPosts = 0;
    // Observes only notifications posted for this document, so posts for other objects do not
    // reach the count.
    platform::ObserverToken token = platform::NotificationCenter::defaultCenter().addObserver(
        PageCountChanged, platform::Notification::objectRef(doc.get()),
        [&](const platform::Notification&) { ++pageCountPosts; });

    EXPECT_FALSE(doc->validateMenuItem(QStringLiteral("revertDocumentToSaved")))
        << "nothing to revert";
    // This second box exists only in memory. The test marks the document modified itself, and that
    // state is what turns the menu items on.
    doc->qvDocument()->AddObject(new CQVBoxField(100, 10, 50, 20, nullptr), 0, false, false, 0,
                                 nullptr);
    doc->markModified();
    EXPECT_TRUE(doc->validateMenuItem(QStringLiteral("revertDocumentToSaved")));
    EXPECT_TRUE(doc->validateMenuItem(QStringLiteral("saveDocument")));

    QString error;
    ASSERT_TRUE(doc->revert(&error)) << error.toStdString();
    EXPECT_EQ(hooks.purges, 1);
    EXPECT_EQ(hooks.attached.size(), 1u) << "the reverted design's object has its wrapper";
    EXPECT_EQ(link->closes, 1);
    EXPECT_TRUE(doc->activeLinks().empty());
    EXPECT_TRUE(doc->cacheOfCompsForPasteBoard().isEmpty());
    // Two boxes were in memory and one is in the package. A result of one shows that the unsaved
    // box went and that the saved one replaced the old content instead of being added to it.
    EXPECT_EQ(doc->qvDocument()->GetComponents(0, false, false, 0).size(), 1u);
    EXPECT_EQ(doc->qvDocument()->getFoldLines().size(), 1u) << "fold lines are not doubled";
    EXPECT_FALSE(doc->isDocumentEdited());
    EXPECT_FALSE(doc->validateMenuItem(QStringLiteral("revertDocumentToSaved")));

    // Exact counts matter here: zero would leave the window showing the old design, and two would
    // mean the refresh ran twice for one revert.
    EXPECT_EQ(counts.deselectAll, 1);
    EXPECT_EQ(counts.editBackgroundOff, 1);
    EXPECT_EQ(counts.selectedPagesCleared, 1);
    EXPECT_EQ(counts.pagesPreview, 1);
    EXPECT_EQ(counts.mediaMatrix, 1);
    EXPECT_EQ(counts.contentReplaced, 1) << "the editing controller forgets the old objects";
    EXPECT_EQ(pageCountPosts, 1);
}

TEST_F(RevertTest, AFailedRevertKeepsTheDesignAndItsWrappers)
{
    const QString package = path(QStringLiteral("vanishing.bcard"));
    std::unique_ptr<CDocument> doc = savedDocument(package);
    // This raw pointer is used again after the failed reverts, which works only if they leave the
    // original objects in place.
    CQVComponent* box = doc->qvDocument()->GetComponents(0, false, false, 0).front();
    // Only the first value is given, so the box moves from x 10 to x 30 and the other values are
    // left alone. The move is recorded for undo.
    doc->setX(30.0, std::nullopt, std::nullopt, std::nullopt, false, {box}, true);
    QString error;
    // The first pass writes text that cannot be parsed. The empty array is a marker for the second
    // pass, which removes the file instead.
    for (const QByteArray& damage : {QByteArray("not { a list"), QByteArray()}) {
        if (damage.isEmpty())
            QFile::remove(package + QStringLiteral("/doc.thread"));
        else
            writeAll(package + QStringLiteral("/doc.thread"), damage);
        EXPECT_FALSE(doc->revert(&error));
        EXPECT_TRUE(error.contains(QStringLiteral("doc.thread"))) << error.toStdString();
        EXPECT_EQ(doc->qvDocument()->GetComponents(0, false, false, 0).size(), 1u);
        EXPECT_EQ(hooks.purges, 0) << "the wrappers stay";
        EXPECT_EQ(counts.pagesPreview, 0);
        EXPECT_EQ(counts.deselectAll, 0) << "the selection stays";
        ASSERT_TRUE(doc->undoManager()->canUndo()) << "the edit can still be undone";
    }
    // Undo takes x from 30 back to 10 on the very object that was edited before the reverts
    // failed.
    doc->undoManager()->undo();
    EXPECT_NEAR(box->GetOriginX(), 10.0, 1e-9);
}

TEST_F(RevertTest, TeardownPurgesWrappersWhileTheModelIsAlive)
{
    auto link = std::make_shared<CountingLink>();
    {
        // The inner scope ends the document's life while the link and the hook counters live on to
        // be checked. An undo action is still registered at that moment.
        CDocument doc;
        doc.addActiveLink(link);
        doc.undoManager()->registerUndo([] {});
    }
    EXPECT_EQ(hooks.purges, 1);
    // Recorded by the hook during the purge, since it could not be found out afterwards. Wrappers
    // must go before the model they refer to.
    EXPECT_TRUE(hooks.modelAliveAtPurge);
    EXPECT_EQ(link->closes, 1);
}

TEST_F(RevertTest, RememberedFoldersFollowTheOperation)
{
    const QString saves = path(QStringLiteral("saves"));
    const QString exports = path(QStringLiteral("exports"));
    QDir().mkpath(saves);
    QDir().mkpath(exports);
    CDocument doc;
    QString error;
    ASSERT_TRUE(doc.saveAs(saves + QStringLiteral("/a.bcard"), type(), &error));
    EXPECT_EQ(defaults().stringForKey(QStringLiteral("QVLastSaveDirectory")), saves);
    // An ordinary save must leave the export folder unset.
    EXPECT_TRUE(defaults().objectForKey(QStringLiteral("QVLastExportDirectory")).isNull());

    // The flag is what makes the next write count as an export. It is switched off again so that
    // the later saves are treated as ordinary ones.
    doc.setExport(true);
    ASSERT_TRUE(doc.saveTo(exports + QStringLiteral("/a-copy.bcard"), type(), &error));
    doc.setExport(false);
    EXPECT_EQ(defaults().stringForKey(QStringLiteral("QVLastExportDirectory")), exports);
    EXPECT_EQ(defaults().stringForKey(QStringLiteral("QVLastSaveDirectory")), saves);

    // A save that fails remembers nothing: a file stands where its folder
    // would be.
    writeAll(path(QStringLiteral("blocker")), "in the way");
    EXPECT_FALSE(doc.saveAs(path(QStringLiteral("blocker/b.bcard")), type(), &error));
    EXPECT_EQ(defaults().stringForKey(QStringLiteral("QVLastSaveDirectory")), saves);

    // A third folder, different from both remembered ones, so an autosave that was wrongly
    // remembered would show up under either key.
    const QString elsewhere = path(QStringLiteral("autosaves"));
    QDir().mkpath(elsewhere);
    ASSERT_TRUE(doc.saveToPath(elsewhere + QStringLiteral("/a.bcard"), type(),
                               platform::SaveOperation::AutosaveElsewhere, &error));
    EXPECT_EQ(defaults().stringForKey(QStringLiteral("QVLastSaveDirectory")), saves);
    EXPECT_EQ(defaults().stringForKey(QStringLiteral("QVLastExportDirectory")), exports);
}

TEST_F(RevertTest, EditsAreAutosavedInPlaceAtTheEnvironmentsDelay)
{
    // The handler carries the environment's delay to the platform's documents, so it is installed
    // before the delay is set.
    CCDocument::installAutosavingDelayHandler();
    CCEnvironment::setAutosavingDelay(0.05);
    EXPECT_DOUBLE_EQ(platform::Document::autosaveDelay(), 0.05);

    const QString package = path(QStringLiteral("auto.bcard"));
    std::unique_ptr<CDocument> doc = savedDocument(package);
    CQVComponent* box = doc->qvDocument()->GetComponents(0, false, false, 0).front();
    doc->setX(77.0, std::nullopt, std::nullopt, std::nullopt, false, {box}, true);
    // The autosave runs from a timer, so the test waits for it rather than checking at once.
    EXPECT_EVENTUALLY(doc->hasLastSavedCopy());
    EXPECT_TRUE(doc->isDocumentEdited()) << "autosaved, not saved: Revert still returns";
    EXPECT_TRUE(doc->validateMenuItem(QStringLiteral("revertDocumentToSaved")));

    // A second document reads the package to prove that the edit reached the disk, not just the
    // first document's memory.
    CDocument reopened;
    QString error;
    ASSERT_TRUE(reopened.readFromPath(package, type(), &error));
    EXPECT_NEAR(reopened.qvDocument()->GetComponents(0, false, false, 0).front()->GetOriginX(),
                77.0, 1e-3);
    // The handler is shared by the whole process, so it is removed before other tests run.
    CCEnvironment::setAutosavingDelayHandler({});
}

TEST_F(RevertTest, APackageAnotherProgramSavedIsNotAutosavedOver)
{
    const QString package = path(QStringLiteral("shared.bcard"));
    std::unique_ptr<CDocument> doc = savedDocument(package);
    {
        // Another program saves its own version of the package.
        CDocument other;
        QString error;
        ASSERT_TRUE(other.readFromPath(package, type(), &error));
        other.qvDocument()->AddObject(new CQVBoxField(90, 40, 20, 20, nullptr), 0, false, false, 0,
                                      nullptr);
        ASSERT_TRUE(other.save(&error)) << error.toStdString();
    }
    // A snapshot of the package with two boxes, the original and the other program's. Later
    // comparisons with it show whether this document wrote anything.
    const auto theirs = packageFiles(package);
    CQVComponent* box = doc->qvDocument()->GetComponents(0, false, false, 0).front();
    doc->setX(40.0, std::nullopt, std::nullopt, std::nullopt, false, {box}, true);

    std::vector<platform::SaveOperation> asked;
    platform::Document::setChangedOnDiskQuestion(
        [&](platform::Document& asking, platform::SaveOperation operation) {
            EXPECT_EQ(&asking, doc.get());
            asked.push_back(operation);
            // The operation is stored before the size is tested, so the first question sees size 1
            // and gets Cancel. Later ones get TakeTheirs.
            return asked.size() == 1 ? platform::Document::ChangedOnDiskChoice::Cancel
                                     : platform::Document::ChangedOnDiskChoice::TakeTheirs;
        });
    // Cancel leaves both sides as they were: the package is not written and the move to x 40 stays
    // as an unsaved edit.
    doc->autosaveNow();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked.front(), platform::SaveOperation::AutosaveInPlace);
    EXPECT_EQ(packageFiles(package), theirs);
    EXPECT_TRUE(doc->isDocumentEdited());

    QString error;
    // Asks again and takes their version. Nothing is written, so the save returns false, yet the
    // error stays empty because this was a choice and not a failure. The document then holds their
    // two boxes and has no unsaved edits.
    EXPECT_FALSE(doc->save(&error));
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(packageFiles(package), theirs);
    EXPECT_EQ(doc->qvDocument()->GetComponents(0, false, false, 0).size(), 2u) << "theirs read";
    EXPECT_FALSE(doc->isDocumentEdited());
}

TEST_F(RevertTest, WindowControllersAreMadeByName)
{
    CCDocument base;
    EXPECT_THROW(base.makeWindowControllers(), NotCorrectSubclassing);

    struct Owner : ICoreViewOwner
    {
        CQVCoreDoc* qvDocument() const override { return nullptr; }
        bool isShowLayoutElements() const override { return true; }
        void setShowLayoutElements(bool) override {}
        QVariant showForegroundObjects() const override { return true; }
        void canvasNeedsDisplay() override {}
        void invalidateObject(const CQVComponent*) override {}
        QVariant notificationObject() const override { return {}; }
        void willChangeValueForKey(const QString&) override {}
        void didChangeValueForKey(const QString&) override {}
    };
    struct Controller : FakeWindowController
    {
        using FakeWindowController::FakeWindowController;
        ICoreViewOwner* coreViewOwner() override { return &owner; }
        void setqvView(std::unique_ptr<CQVCoreView> next) override { view = std::move(next); }
        // Declared before the view, so it is destroyed after it. A view that refers to its owner
        // never outlives it.
        Owner owner;
        std::unique_ptr<CQVCoreView> view;
    };
    CDocument doc;
    // Without a registered factory the call makes no controller and does not throw, unlike the
    // base class above.
    doc.makeWindowControllers();
    EXPECT_EQ(doc.windowController(), nullptr) << "nothing registered";

    CCDocument* madeFor = nullptr;
    // The factory is found by this name and is handed the document that asked, which the test
    // records to compare.
    WindowControllerRegistry::registerFactory(
        QStringLiteral("CMainWindowController"), [&](CCDocument& document) {
            madeFor = &document;
            return std::make_unique<Controller>(counts);
        });
    doc.makeWindowControllers();
    ASSERT_NE(doc.windowController(), nullptr);
    EXPECT_EQ(madeFor, &doc);
    // The cast holds because the factory above makes this type. A non-null view shows that the
    // call also built a view and passed it to the controller.
    EXPECT_TRUE(static_cast<Controller*>(doc.windowController())->view);
}

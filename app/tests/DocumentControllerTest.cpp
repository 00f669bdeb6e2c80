// The document controller: launch with and without files, the close prompt,
// opening a package once, Open Recent, and the command chain from the front
// window to the application.

#include "document/CDocument.h"
#include "environment/CAEnvironment.h"
#include "app/CommandLineOptions.h"
#include "app/ui/CCDocumentController.h"
#include "mainwindow/ui/CCMainWindowController.h"
#include "mainwindow/ui/MainWindowKeys.h"
#include "model/CQVDocument.h"
#include "objects/CQVPicture.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/kvc/ApplicationContext.h"
#include "platform/kvc/KeyValueCoding.h"
#include "platform/ui/ActionRouter.h"
#include "platform/ui/FrontWindowTracker.h"
#include "tests/support/DocumentWindowFixture.h"
#include "tests/support/ShownWindows.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Waits.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QLineEdit>
#include <QFileDialog>
#include <QDialogButtonBox>
#include <QScreen>
#include <QTest>

namespace {

// Drives a real CCDocumentController, installed as application delegate and application responder,
// and judges it by its document list, by the bytes on disk and by the questions it raises. Alerts
// go into a string list instead of on screen. Message boxes are answered by a watch, which has to
// be set before the call that raises the box, because tests read its count as soon as that call
// returns. Documents made through the fixture's openDocument live outside the controller's list,
// so packages can be prepared without changing the counts the tests check.
class DocumentControllerTest : public plenwick::test::DocumentWindowFixture
{
protected:
    void SetUp() override
    {
        DocumentWindowFixture::SetUp();
        controller = std::make_unique<CCDocumentController>();
        // Title and text are joined into one string, so a test can look for a file name without
        // knowing which of the two carries it. The lambda holds this fixture, which outlives the
        // controller because TearDown resets the controller first.
        controller->setAlertPresenter([this](const QString& title, const QString& text) {
            alerts << title + QLatin1Char(' ') + text;
        });
        // Both singletons outlive a single test. The delegate is the start of key paths such as
        // delegate.mainWCController.content, and the responder is where a command ends up when
        // neither the front window nor its document takes it.
        platform::kvc::ApplicationContext::shared()->setDelegate(controller.get());
        platform::ActionRouter::shared()->setApplicationResponder(controller.get());
    }
    void TearDown() override
    {
        // The router is shared by the whole process and does not own the responder, so it lets go
        // of the controller before the controller is destroyed.
        platform::ActionRouter::shared()->setApplicationResponder(nullptr);
        controller.reset();
        // Events queued while the controller went down are delivered here, while the fixture's own
        // state still exists.
        QCoreApplication::processEvents();
        DocumentWindowFixture::TearDown();
    }

    // A saved package made by the fixture's own document.
    QString makePackage(const QString& name)
    {
        // The document stays open in the fixture after the package is written. The Save As test
        // relies on this: it takes the first of these documents as the one it saves. A failed save
        // is recorded with EXPECT because ASSERT cannot be used in a function that returns a
        // value; the path is returned either way.
        CDocument* document = openDocument(false);
        const QString path = plenwick::test::tempPath(name);
        QString error;
        EXPECT_TRUE(document->saveAs(path, CAEnvironment::productDocumentType(), &error))
            << error.toStdString();
        return path;
    }

    static CCMainWindowController* windowOf(CDocument* document)
    {
        return DocumentWindowFixture::windowOf(document);
    }

    // The question the next message box asks, answered with the button once
    // it is shown; its screen shot under a real display.
    struct Question
    {
        // The object name tells which question was asked, independent of its wording.
        QString name;
        QString text;
        // The top-level window the box belongs to, or null when the box has no parent. Tests
        // compare it with the document's window.
        QWidget* window = nullptr;
        // Stays a null image unless the platform is xcb, so callers check isNull before saving it.
        QImage shot;
    };
    // The caller keeps the returned watch and later reads from it how many boxes were answered.
    // The box's details are copied before the button is clicked, since the click ends the box. The
    // Question is written through a plain pointer, so it must still exist when the box appears.
    static std::unique_ptr<plenwick::test::ShownWindowWatch>
    whenAsked(const QString& buttonText, Question* seen = nullptr)
    {
        return plenwick::test::whenShown<QMessageBox>([buttonText, seen](QMessageBox& box) {
            if (seen) {
                seen->name = box.objectName();
                seen->text = box.text() + QLatin1Char(' ') + box.informativeText();
                seen->window = box.parentWidget() ? box.parentWidget()->window() : nullptr;
                if (QGuiApplication::platformName() == QLatin1String("xcb")) {
                    // The grab copies what is on the screen at that moment, so the box has to be
                    // exposed and its pending paint events handled first. Window id 0 stands for
                    // the whole screen, which puts the window behind the box into the picture too.
                    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box, plenwick::test::kEventTimeoutMs))
                        << "the question did not come on screen";
                    plenwick::test::drainEvents();
                    seen->shot = box.screen()->grabWindow(0).toImage();
                }
            }
            plenwick::test::clickButton(box, buttonText);
        });
    }

    // Opens a saved package and autosaves an edit over it: the file holds
    // the edit, and the last save is kept beside it. Null when it cannot.
    CDocument* openWithAutosavedEdit(const QString& package)
    {
        QString error;
        CDocument* document = controller->openDocumentWithContentsOfPath(package, &error);
        EXPECT_NE(document, nullptr) << error.toStdString();
        if (!document)
            return nullptr;
        document->setShowLayoutElements(false);
        document->markModified();
        // Autosaving writes the edit into the package but leaves the document's window marked as
        // modified, so closing it still asks. Failures are recorded here and reported to the
        // caller as null, which callers assert on before going further.
        if (!document->autosaveInPlace(&error)) {
            ADD_FAILURE() << "the edit was not autosaved: " << error.toStdString();
            return nullptr;
        }
        return document;
    }

    // The contents of a package's design file.
    static QByteArray designOf(const QString& package)
    {
        // A file that cannot be opened gives an empty array instead of a failure, so a test that
        // expects a later difference first checks that its starting bytes are not empty.
        QFile file(package + QStringLiteral("/doc.thread"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    std::unique_ptr<CCDocumentController> controller;
    QStringList alerts;
};

} // namespace

TEST_F(DocumentControllerTest, LaunchOpensAnUntitledDesignWhenNoFileOpens)
{
    CommandLineOptions options;
    // Nothing is created at this path. The failed open has to give exactly one alert and, as no
    // other file was named, leave one untitled document, recognisable by its empty file path.
    options.files << plenwick::test::tempPath(QStringLiteral("missing.bcard"));
    controller->applicationDidFinishLaunching(options);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts[0].contains(QStringLiteral("missing.bcard"))) << alerts[0].toStdString();
    ASSERT_EQ(controller->documents().size(), 1u);
    CDocument* untitled = controller->documents()[0].get();
    EXPECT_TRUE(untitled->filePath().isEmpty());
    CCMainWindowController* window = windowOf(untitled);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->windowTitle().startsWith(untitled->displayName()));
}

TEST_F(DocumentControllerTest, FilesOpenOnceAndBadOnesAreReportedWhileTheOthersOpen)
{
    const QString package = makePackage(QStringLiteral("card.bcard"));
    const QString text = plenwick::test::tempPath(QStringLiteral("notes.txt"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("no card");
    file.close();

    CommandLineOptions options;
    // The first file exists but is no package; the second is the design file inside one. The
    // controller has to report the first, carry on, and open the package that encloses the second,
    // not the inner file as a document of its own.
    options.files << text << package + QStringLiteral("/doc.thread");
    controller->applicationDidFinishLaunching(options);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts[0].contains(QStringLiteral("notes.txt")));
    ASSERT_EQ(controller->documents().size(), 1u) << "no untitled document besides the file";
    CDocument* opened = controller->documents()[0].get();
    // Canonical paths resolve links and relative parts, so two spellings of the same folder
    // compare equal.
    EXPECT_EQ(QFileInfo(opened->filePath()).canonicalFilePath(), QFileInfo(package).canonicalFilePath());

    // Opening it again brings the same document.
    QString error;
    EXPECT_EQ(controller->openDocumentWithContentsOfPath(package, &error), opened);
    EXPECT_EQ(controller->documents().size(), 1u);
    // The recent list holds the absolute path of the package, although the first request named the
    // file inside it.
    EXPECT_EQ(controller->recentDocuments().value(0), QFileInfo(package).absoluteFilePath());
}

TEST_F(DocumentControllerTest, ClosingAnEditedDocumentAsksFirst)
{
    const QString package = makePackage(QStringLiteral("edited.bcard"));
    QString error;
    CDocument* document = controller->openDocumentWithContentsOfPath(package, &error);
    ASSERT_NE(document, nullptr) << error.toStdString();
    // A second document makes the outcome of each close visible in the count: 2 after Cancel, 1
    // after Save, 0 after Don't Save.
    CDocument* second = controller->newDocument();
    CCMainWindowController* window = windowOf(document);
    document->markModified();
    ASSERT_TRUE(document->isDocumentEdited());

    auto question = whenAsked(QStringLiteral("Cancel"));
    // The question is asked and answered inside close(), which is why the count can be checked on
    // the next line without waiting.
    window->close();
    ASSERT_EQ(question->answered(), 1) << "closing did not ask";
    EXPECT_EQ(controller->documents().size(), 2u) << "Cancel keeps the document";
    EXPECT_TRUE(window->isVisible());

    // An edit the file does not hold yet, so that the save shows in it.
    const QByteArray before = designOf(package);
    ASSERT_FALSE(before.isEmpty());
    // Flipping the current value gives a real change whichever way the package was saved; marking
    // the document modified alone would leave nothing to find in the file.
    document->setShowLayoutElements(!document->isShowLayoutElements());
    question = whenAsked(QStringLiteral("Save"));
    window->close();
    ASSERT_EQ(question->answered(), 1) << "closing did not ask";
    // Removal from the controller's list may be finished by queued events, so these run before the
    // documents are counted.
    plenwick::test::drainEvents();
    ASSERT_EQ(controller->documents().size(), 1u) << "Save closes after saving";
    EXPECT_NE(designOf(package), before) << "the edit was saved";

    second->markModified();
    question = whenAsked(QStringLiteral("Don't Save"));
    windowOf(second)->close();
    ASSERT_EQ(question->answered(), 1) << "closing did not ask";
    plenwick::test::drainEvents();
    EXPECT_TRUE(controller->documents().empty()) << "Don't Save closes without saving";
}

TEST_F(DocumentControllerTest, OpenRecentKeepsTenNewestFirstAndListsExistingOnes)
{
    QStringList made;
    // Notes r0 to r11 in turn, so r11 is the newest, and creates folders for r0 to r10 only.
    // Noting r5 again must move it to the front instead of listing it twice. With room for ten,
    // the list becomes r5, r11, r10, r9, r8, r7, r6, r4, r3, r2, and r1 and r0 drop out.
    for (int i = 0; i < 12; ++i) {
        const QString path = plenwick::test::tempPath(QStringLiteral("r%1.bcard").arg(i));
        if (i < 11)
            QDir().mkpath(path);
        controller->noteRecentDocument(path);
        made << path;
    }
    controller->noteRecentDocument(made[5]);
    const QStringList recent = controller->recentDocuments();
    ASSERT_EQ(recent.size(), CCDocumentController::kMaximumRecentDocuments);
    EXPECT_EQ(recent[0], made[5]);
    EXPECT_EQ(recent[1], made[11]);
    EXPECT_EQ(recent.count(made[5]), 1);

    QMenu menu;
    controller->attachOpenRecentMenu(&menu);
    // The menu is filled when it is about to show, so the signal is sent by hand instead of
    // popping the menu up.
    emit menu.aboutToShow();
    QStringList titles;
    for (QAction* item : menu.actions()) {
        if (!item->isSeparator())
            titles << item->text();
    }
    // The check for existence belongs to the menu, not to the list: r11 is still the second entry
    // of recentDocuments above, yet gets no item here.
    EXPECT_FALSE(titles.contains(QStringLiteral("r11"))) << "a path that is gone is not listed";
    EXPECT_TRUE(titles.contains(QStringLiteral("r5")));
    // The last item is the one that clears the list, so triggering it must leave no recent
    // documents.
    menu.actions().last()->trigger();
    EXPECT_TRUE(controller->recentDocuments().isEmpty());

    // A file picked inside a package stands for the package: r3.bcard/doc.thread gives r3.bcard.
    // The folder r3.bcard was created in the loop above.
    EXPECT_EQ(CCDocumentController::packagePathForSelection(made[3] + QStringLiteral("/doc.thread")),
              QFileInfo(made[3]).absoluteFilePath());
}

TEST_F(DocumentControllerTest, CommandsRunFromTheFrontWindowToTheApplication)
{
    CDocument* document = controller->newDocument();
    CCMainWindowController* window = windowOf(document);
    // Commands are looked up from the front window, so the window has to be active before the
    // router is asked.
    ASSERT_TRUE(activate(window));
    platform::ActionRouter* router = platform::ActionRouter::shared();
    // One command for each step of the chain: the window takes zooming, its document takes saving,
    // and the controller, as application responder, takes creating documents. A command that none
    // of them handles gives null.
    EXPECT_EQ(router->targetForCommand("zoomIn:"), window);
    EXPECT_EQ(router->targetForCommand("saveDocument:"), document);
    EXPECT_EQ(router->targetForCommand("newDocument:"), controller.get());
    EXPECT_EQ(router->targetForCommand("insertMergedImage:"), nullptr)
        << "commands of later parts stay disabled";
    EXPECT_TRUE(router->validate("zoomIn:"));

    // The bindings reach the front window through the document controller.
    const QVariant front = platform::kvc::ApplicationContext::shared()->valueForKeyPath(
        QStringLiteral("delegate.mainWCController.content"));
    EXPECT_EQ(platform::kvc::KeyValueCoding::objectOf(front), static_cast<QObject*>(window->keys()));

    EXPECT_TRUE(router->perform("newDocument:"));
    EXPECT_EQ(controller->documents().size(), 2u);
}

TEST_F(DocumentControllerTest, AssistantStandsInForTheFirstUntitledDocumentAndWelcomeShowsOnce)
{
    int assistants = 0;
    int welcomes = 0;
    // The launchers are set on the class, so the controllers built later in this test count into
    // the same two variables. They hold references to locals and therefore have to be taken out
    // before the test returns.
    CCDocumentController::setAssistantLauncher([&assistants](const QVariantMap&) { ++assistants; });
    CCDocumentController::setWelcomeWindowLauncher([&welcomes] { ++welcomes; });
    platform::UserDefaults& defaults = platform::UserDefaults::standardUserDefaults();

    // Assistant wanted (the setting is absent): the first request starts it
    // instead of an untitled document; the next one opens untitled.
    EXPECT_FALSE(controller->applicationShouldOpenUntitledFile());
    EXPECT_EQ(assistants, 1);
    EXPECT_TRUE(controller->applicationShouldOpenUntitledFile());
    EXPECT_EQ(assistants, 1);
    EXPECT_EQ(welcomes, 1) << "the welcome window shows once per run";

    // Assistant turned off: untitled at once; a controller of a new run shows
    // the welcome window again, unless the user turned it off.
    defaults.setBool(false, QStringLiteral("QVAssistantStart"));
    // Whether the assistant and the welcome window have had their turn is remembered by the
    // controller object, so a fresh one stands for a fresh run. With the assistant off, the first
    // request already answers true, and welcomes goes from 1 to 2.
    CCDocumentController second;
    EXPECT_TRUE(second.applicationShouldOpenUntitledFile());
    EXPECT_EQ(assistants, 1);
    EXPECT_EQ(welcomes, 2);
    defaults.setBool(true, QStringLiteral("QVAssistantStart"));
    defaults.setBool(false, QStringLiteral("QVNeedShowWellcomeWindow"));
    // The settings are now the other way round: the assistant starts again, taking its count from
    // 1 to 2, while the welcome count stays at 2.
    CCDocumentController third;
    EXPECT_FALSE(third.applicationShouldOpenUntitledFile());
    EXPECT_EQ(assistants, 2);
    EXPECT_EQ(welcomes, 2);

    // While the question about autosaved copies is up, nothing opens.
    CAEnvironment::sharedEnvironment().setIsAutoSavedDialogRunning(true);
    CCDocumentController fourth;
    EXPECT_FALSE(fourth.applicationShouldOpenUntitledFile());
    EXPECT_EQ(assistants, 2);
    CAEnvironment::sharedEnvironment().setIsAutoSavedDialogRunning(false);

    // Launching with --assistant counts as the assistant's launch.
    CommandLineOptions options;
    options.assistant = true;
    options.assistantType = QStringLiteral("fld");
    QVariantMap given;
    // Replaces the counting launcher with one that keeps the parameters, to show that the type
    // code fld reaches the assistant as the category name Folded. No untitled document is opened
    // beside it, and the next request opens one because the assistant has had its turn.
    CCDocumentController::setAssistantLauncher([&given](const QVariantMap& p) { given = p; });
    CCDocumentController fifth;
    fifth.applicationDidFinishLaunching(options);
    EXPECT_EQ(given.value(QStringLiteral("catName")).toString(), QStringLiteral("Folded"));
    EXPECT_TRUE(fifth.documents().empty());
    EXPECT_TRUE(fifth.applicationShouldOpenUntitledFile());

    CCDocumentController::setAssistantLauncher({});
    CCDocumentController::setWelcomeWindowLauncher({});
    // Without an assistant, every request opens untitled.
    CCDocumentController sixth;
    EXPECT_TRUE(sixth.applicationShouldOpenUntitledFile());
}

TEST_F(DocumentControllerTest, AnEditThatThrewStopsAutosavingItsDocumentUntilSaved)
{
    const QString package = makePackage(QStringLiteral("throws.bcard"));
    QString error;
    CDocument* document = controller->openDocumentWithContentsOfPath(package, &error);
    ASSERT_NE(document, nullptr) << error.toStdString();
    CCMainWindowController* window = windowOf(document);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(document->isAutosaveInPlaceAllowed());

    // The receiver is some widget inside the document's window.
    auto* inside = new QWidget(window);
    controller->suspendAutosaveAfterException(inside);
    EXPECT_TRUE(document->isAutosaveInPlaceSuspended());
    // While suspended, an edit must not set up a later autosave, and asking for one directly with
    // autosaveNow has to leave the document edited.
    document->markModified();
    EXPECT_FALSE(document->isAutosaveScheduled());
    document->autosaveNow();
    EXPECT_TRUE(document->isDocumentEdited()) << "nothing was written over the file";

    // The user's own save writes it and autosaving resumes.
    ASSERT_TRUE(document->save(&error)) << error.toStdString();
    EXPECT_FALSE(document->isAutosaveInPlaceSuspended());
    EXPECT_TRUE(document->isAutosaveInPlaceAllowed());
}

TEST_F(DocumentControllerTest, WindowMenuListsTheDocumentWindowsOnceEachTime)
{
    QMenu menu;
    // This item is not checkable while the window items are, which is how windowItems tells the
    // two kinds apart.
    menu.addAction(QStringLiteral("Minimize"));
    controller->attachWindowsMenu(&menu);
    CDocument* first = controller->newDocument();
    CDocument* second = controller->newDocument();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);

    auto windowItems = [&menu] {
        QStringList titles;
        for (QAction* item : menu.actions())
            if (item->isCheckable())
                titles << item->text();
        return titles;
    };
    // The list is rebuilt each time the menu shows. The second round would find four items instead
    // of two if the old ones were not removed first.
    for (int round = 0; round < 2; ++round) {
        emit menu.aboutToShow();
        const QStringList titles = windowItems();
        ASSERT_EQ(titles.size(), 2) << titles.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(titles[0].startsWith(first->displayName()));
        EXPECT_TRUE(titles[1].startsWith(second->displayName()));
        // Qt uses [*] in a window title as the place for the modified mark. A menu would show the
        // three characters as they are, so they have to be taken out of the item's text.
        EXPECT_FALSE(titles[0].contains(QStringLiteral("[*]")));
    }
    EXPECT_EQ(menu.actions().first()->text(), QStringLiteral("Minimize")) << "own items stay";

    controller->closeDocument(second);
    emit menu.aboutToShow();
    EXPECT_EQ(windowItems().size(), 1);
}

TEST_F(DocumentControllerTest, ClosingWithoutSavingPutsTheLastSaveBack)
{
    const QString package = makePackage(QStringLiteral("autosaved.bcard"));
    // Taken before the autosave writes over the design file, so the comparison at the end is with
    // the user's last save and not with the autosaved edit.
    const QByteArray saved = designOf(package);
    CDocument* document = openWithAutosavedEdit(package);
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(windowOf(document)->isWindowModified()) << "the window still shows the edit";

    auto question = whenAsked(QStringLiteral("Don't Save"));
    windowOf(document)->close();
    ASSERT_EQ(question->answered(), 1) << "closing did not ask";
    plenwick::test::drainEvents();
    EXPECT_TRUE(controller->documents().empty());
    QFile file(package + QStringLiteral("/doc.thread"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), saved) << "the autosaved edit is gone, the save is back";
    // Once the last save is back in place, the copy kept beside the package has served its purpose
    // and must be gone.
    EXPECT_FALSE(QFileInfo::exists(platform::Document::lastSavedCopyPath(package)));
}

TEST_F(DocumentControllerTest, PuttingTheLastSaveBackAsksWhenAnotherProgramChangedThePackage)
{
    // Saved, edited and autosaved here, then replaced by another program:
    // Don't Save and Revert to Saved would put the kept save back over it.
    const struct
    {
        const char* way; // "close" or "revert"
        const char* answer;
    } cases[] = {
        {"close", "Keep Mine"},
        {"close", "Take Theirs"},
        {"close", "Cancel"},
        {"revert", "Keep Mine"},
        {"revert", "Take Theirs"},
    };
    // The application ends with its last window; this one stays.
    ASSERT_NE(controller->newDocument(), nullptr);
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.way) + ", " + c.answer);
        // Each case gets a package name of its own, changed-1 to changed-5, so neither a package
        // nor a kept copy from one case can affect the next.
        const QString package = makePackage(QStringLiteral("changed-%1.bcard").arg(++round));
        const QByteArray saved = designOf(package);
        CDocument* document = openWithAutosavedEdit(package);
        ASSERT_NE(document, nullptr);
        QString error;
        {
            // The other program writes a package of its own and puts it in place.
            CDocument* other = openDocument(false);
            // A different document width makes this design's bytes differ from the ones saved
            // above. The check on theirs and saved below depends on it: with equal bytes the two
            // answers could not be told apart.
            other->qvDocument()->setDocumentSizeX(500, 0, false);
            const QString written = plenwick::test::tempPath(QStringLiteral("theirs.bcard"));
            ASSERT_TRUE(other->saveAs(written, CAEnvironment::productDocumentType(), &error))
                << error.toStdString();
            closeDocument(other);
            // QDir::rename does not replace an existing folder, so the old package is removed
            // before the new one takes its path. The last save kept by the controller's document
            // lies outside the package and survives this.
            ASSERT_TRUE(QDir(package).removeRecursively());
            ASSERT_TRUE(QDir().rename(written, package));
        }
        const QByteArray theirs = designOf(package);
        ASSERT_NE(theirs, saved);

        QString asked;
        // Set before either way is tried, as both lead to this question. It matches by object
        // name, so it leaves the ordinary close prompt alone.
        auto question = plenwick::test::whenShownNamed(
            QStringLiteral("changedOnDiskQuestion"), [&](QWidget& window) {
                auto& box = static_cast<QMessageBox&>(window);
                asked = box.text();
                plenwick::test::clickButton(box, QString::fromLatin1(c.answer));
            });
        const bool closing = QLatin1String(c.way) == QLatin1String("close");
        bool reverted = false;
        if (closing) {
            // Closing raises two boxes: first the usual prompt, then the one about the changed
            // package. This watch takes message boxes other than the named one, so each box gets
            // its own answer. Reverting skips the first prompt and needs no such watch.
            plenwick::test::ShownWindowWatch dontSave(
                [](QWidget& window) {
                    return qobject_cast<QMessageBox*>(&window) &&
                           window.objectName() != QLatin1String("changedOnDiskQuestion");
                },
                [](QWidget& window) {
                    plenwick::test::clickButton(static_cast<QMessageBox&>(window),
                                                QStringLiteral("Don't Save"));
                });
            windowOf(document)->close();
            ASSERT_EQ(dontSave.answered(), 1) << "closing did not ask";
        } else {
            reverted = document->revert(&error);
        }
        ASSERT_EQ(question->answered(), 1) << "the other program's version went unasked";
        EXPECT_TRUE(asked.contains(QFileInfo(package).fileName())) << asked.toStdString();
        plenwick::test::drainEvents();
        EXPECT_TRUE(alerts.isEmpty()) << alerts.join('\n').toStdString();
        const bool kept = QFileInfo::exists(platform::Document::lastSavedCopyPath(package));
        const QString answer = QString::fromLatin1(c.answer);
        // Cancel must leave everything as it was: their version in place, the kept save still
        // there, and two documents open, this one and the one that stays throughout. It is then
        // closed here so that the next case starts from one document again.
        if (answer == QLatin1String("Cancel")) {
            EXPECT_EQ(controller->documents().size(), 2u) << "the window stays open";
            EXPECT_EQ(designOf(package), theirs);
            EXPECT_TRUE(kept) << "the last save is still kept";
            controller->closeDocument(document);
            continue;
        }
        // Keep Mine restores the last save, not the autosaved edit. Take Theirs leaves the package
        // as the other program wrote it. Either way the kept copy is no longer needed.
        EXPECT_EQ(designOf(package), answer == QLatin1String("Keep Mine") ? saved : theirs);
        EXPECT_FALSE(kept);
        if (closing) {
            EXPECT_EQ(controller->documents().size(), 1u) << "the window closed";
        } else {
            EXPECT_TRUE(reverted) << error.toStdString();
            EXPECT_FALSE(document->isDocumentEdited());
            controller->closeDocument(document);
        }
    }
}

TEST_F(DocumentControllerTest, SaveAsOntoAnotherDesignAsksAndReplacesItsPackageWhole)
{
    // Two designs side by side, each with a file of its own that only the
    // package as it was holds.
    const QString first = makePackage(QStringLiteral("A.bcard"));
    const QString second = makePackage(QStringLiteral("C.bcard"));
    for (const QString& package : {first, second}) {
        // Opening for writing is enough to create the empty file. A save that wrote into the
        // existing folder would leave it there; replacing the folder removes it.
        QFile marker(package + QStringLiteral("/marker"));
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    }
    // These are the fixture's documents, not the controller's list. The first one was made by the
    // first makePackage call and so still belongs to A.bcard.
    CDocument* document = documents.front().get();
    const auto at = [](const QString& path) { return QFileInfo(path).canonicalFilePath(); };
    ASSERT_EQ(at(document->filePath()), at(first));

    // The order matters because the document moves. Cancel leaves it at A with C untouched, so the
    // second case can replace C and move it there. By the third case A is another design again,
    // with its marker still inside, and can be replaced in turn.
    const struct
    {
        const char* answer;
        QString target;
        bool doubleClick; // picked in the list instead of typed
    } cases[] = {
        {"Cancel", second, false},
        {"Replace", second, false},
        {"Replace", first, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.answer) + (c.doubleClick ? " picked " : " typed ") +
                     QFileInfo(c.target).fileName().toStdString());
        const QString before = document->filePath();
        Question seen;
        auto question = whenAsked(QString::fromLatin1(c.answer), &seen);
        QString label;
        bool stillOpen = false;
        // Runs while saveDocumentAs waits in the panel, and the replace question appears on top of
        // it, answered by the watch set above. The three object names are those of the widgets
        // inside Qt's own file dialog, so they are checked before use.
        auto panel = plenwick::test::whenShown<QFileDialog>([&](QFileDialog& shown) {
            auto* name = shown.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            auto* list = shown.findChild<QAbstractItemView*>(QStringLiteral("listView"));
            auto* buttons = shown.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            ASSERT_TRUE(name && list && buttons);
            QPushButton* save = buttons->button(QDialogButtonBox::Save);
            ASSERT_NE(save, nullptr);
            shown.setDirectory(QFileInfo(c.target).absolutePath());
            ASSERT_TRUE(QTest::qWaitForWindowActive(&shown, plenwick::test::kEventTimeoutMs));
            const QString fileName = QFileInfo(c.target).fileName();
            if (c.doubleClick) {
                QModelIndex item;
                // The dialog fills its list in the background, so the row may not exist yet when
                // the folder has just been set.
                ASSERT_TRUE(plenwick::test::waitUntil(
                    [&] {
                        const QModelIndex root = list->rootIndex();
                        for (int row = 0; row < list->model()->rowCount(root); ++row) {
                            const QModelIndex index = list->model()->index(row, 0, root);
                            if (index.data().toString() == fileName)
                                item = index;
                        }
                        return item.isValid();
                    },
                    "the design is listed"));
                const QPoint centre = list->visualRect(item).center();
                // One click selects the package without accepting it, so the button's text can be
                // read in that state. The mnemonic sign is removed because it is part of the text
                // but not of the visible label. The double click then makes the choice.
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
                plenwick::test::drainEvents();
                label = save->text().remove(u'&');
                QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre);
                ASSERT_TRUE(question->waitForAnswered()) << "picking the design did not ask";
            } else {
                // As the user types over the proposed name.
                name->setFocus();
                name->selectAll();
                QTest::keyClicks(name, fileName);
                plenwick::test::drainEvents();
                label = save->text().remove(u'&');
                QTest::mouseClick(save, Qt::LeftButton);
            }
            plenwick::test::drainEvents();
            // After Cancel the panel is still up, and saveDocumentAs would go on waiting for it,
            // so it is dismissed here once its state has been noted.
            stillOpen = shown.isVisible();
            if (stillOpen)
                shown.reject();
        });
        const bool saved = controller->saveDocumentAs(document);
        ASSERT_EQ(panel->answered(), 1) << "the save panel was not shown";
        EXPECT_EQ(label.toStdString(), "Save") << "a package is saved onto, not opened";
        ASSERT_EQ(question->answered(), 1) << "choosing an existing design did not ask";
        EXPECT_EQ(seen.name, QStringLiteral("replacePackageQuestion"));
        EXPECT_TRUE(seen.text.contains(QFileInfo(c.target).fileName())) << seen.text.toStdString();
        // A package is a folder, so a file dialog could step into it and save the new one there.
        // Both designs are searched for such a nested package after each case.
        for (const QString& package : {first, second}) {
            EXPECT_TRUE(QDir(package).entryList({QStringLiteral("*.bcard")}).isEmpty())
                << "nothing is saved inside a design";
        }
        const bool markerLeft = QFileInfo::exists(c.target + QStringLiteral("/marker"));
        if (QLatin1String(c.answer) == QLatin1String("Cancel")) {
            EXPECT_FALSE(saved);
            EXPECT_TRUE(stillOpen) << "the panel stays for another name";
            EXPECT_TRUE(markerLeft) << "the other design is untouched";
            EXPECT_EQ(at(document->filePath()), at(before));
        } else {
            EXPECT_TRUE(saved);
            EXPECT_FALSE(stillOpen);
            EXPECT_FALSE(markerLeft) << "the package was replaced whole";
            EXPECT_EQ(at(document->filePath()), at(c.target));
        }
    }
}

TEST_F(DocumentControllerTest, ScreenshotOfTheQuestionsASaveAsks)
{
    // With this variable set, the pictures are kept in the folder it names; otherwise they go to a
    // temporary one.
    const QByteArray keep = qgetenv("PLENWICK_SCREENSHOT_DIR");
    const QString folder = keep.isEmpty() ? plenwick::test::tempPath(QStringLiteral("shots"))
                                          : QString::fromLocal8Bit(keep);
    QDir().mkpath(folder);

    // Another program saved over the package since it was opened.
    const QString package = makePackage(QStringLiteral("changed.bcard"));
    QString error;
    CDocument* document = controller->openDocumentWithContentsOfPath(package, &error);
    ASSERT_NE(document, nullptr) << error.toStdString();
    {
        // This document is opened directly, so the controller does not hand back the one it
        // already has for the path. Its save changes the package behind the open document, and it
        // is gone again at the end of the block.
        CDocument other;
        ASSERT_TRUE(other.readFromPath(package, CAEnvironment::productDocumentType(), &error));
        other.setShowLayoutElements(false);
        ASSERT_TRUE(other.save(&error)) << error.toStdString();
    }
    document->markModified();
    Question changed;
    auto question = whenAsked(QStringLiteral("Take Theirs"), &changed);
    // Taking their version means nothing of this document was written, so the save answers false
    // without an alert. The document is read again instead, which clears its edited state and
    // brings in the layout setting saved by the other one.
    EXPECT_FALSE(controller->saveDocument(document));
    ASSERT_EQ(question->answered(), 1) << "the save did not ask";
    EXPECT_EQ(changed.name, QStringLiteral("changedOnDiskQuestion"));
    EXPECT_TRUE(changed.text.contains(QStringLiteral("changed.bcard"))) << changed.text.toStdString();
    EXPECT_EQ(changed.window, windowOf(document)) << "asked on the document's own window";
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('\n').toStdString();
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_FALSE(document->isShowLayoutElements()) << "their version was read";
    if (!changed.shot.isNull())
        changed.shot.save(folder + QStringLiteral("/changed-on-disk-question.png"));

    // A design read only in part (its picture file is gone): the save asks
    // before replacing it.
    const QString partial = plenwick::test::tempPath(QStringLiteral("partial.bcard"));
    {
        CDocument* source = openDocument(false);
        auto* picture = new CQVPicture();
        picture->SetSize(20, 20);
        QImage pixels(4, 4, QImage::Format_RGB32);
        pixels.fill(Qt::red);
        picture->SetObjectData(QVariant::fromValue(platform::Image::fromBitmap(pixels)));
        source->qvDocument()->AddObject(picture, 0, false, false, 0, nullptr);
        ASSERT_TRUE(source->saveAs(partial, CAEnvironment::productDocumentType(), &error));
        // Keeps the design file, which still refers to the picture, and deletes the other files
        // beside it. The package therefore opens, but its read report calls it partial.
        for (const QString& name : QDir(partial).entryList(QDir::Files)) {
            if (name != QLatin1String("doc.thread"))
                QFile::remove(partial + QLatin1Char('/') + name);
        }
    }
    CDocument* damaged = controller->openDocumentWithContentsOfPath(partial, &error);
    ASSERT_NE(damaged, nullptr) << error.toStdString();
    ASSERT_TRUE(damaged->readReport().isPartial());
    // Opening may have reported something already; clearing the list leaves just the save's own
    // alerts for the failure message below.
    alerts.clear();
    damaged->markModified();
    Question replace;
    question = whenAsked(QStringLiteral("Save Anyway"), &replace);
    EXPECT_TRUE(controller->saveDocument(damaged)) << alerts.join('\n').toStdString();
    ASSERT_EQ(question->answered(), 1) << "the save did not ask";
    EXPECT_EQ(replace.name, QStringLiteral("replacePartialQuestion"));
    EXPECT_EQ(replace.window, windowOf(damaged));
    // After the package has been written anew, the document no longer counts as partly read.
    EXPECT_FALSE(damaged->readReport().isPartial());
    if (!replace.shot.isNull())
        replace.shot.save(folder + QStringLiteral("/replace-partial-question.png"));
}

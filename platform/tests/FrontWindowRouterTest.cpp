// The front window, sheets and the command chain, driven offscreen with real
// windows: which window's controller is front as windows are activated and
// sheets come and go, which responder receives a command, and that a focused
// line edit keeps its editing keys.

#include "platform/kvc/ObjectController.h"
#include "platform/ui/ActionRouter.h"
#include "platform/ui/CommandTable.h"
#include "platform/ui/FrontWindowTracker.h"
#include "platform/ui/IResponder.h"
#include "platform/ui/Sheet.h"
#include "tests/support/Waits.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

using namespace platform;

namespace {

// A responder that records what it received.
class Recorder : public QObject, public IResponder
{
public:
    explicit Recorder(QString name, QObject* parent = nullptr) : QObject(parent), name(std::move(name))
    {
    }
    bool respondsToCommand(const QByteArray& command) const override { return table.contains(command); }
    bool validateCommand(const QByteArray& command, QAction* item) override
    {
        return table.validate(command, item);
    }
    void performCommand(const QByteArray& command, QObject* sender) override
    {
        received.append(name + QLatin1Char(' ') + QString::fromLatin1(command));
        table.perform(command, sender);
    }
    QObject* nextResponder() const override { return next; }

    void takes(const QByteArray& command, bool* enabled = nullptr)
    {
        table.add(command, [](QObject*) {}, [enabled](QAction*) { return !enabled || *enabled; });
    }

    QString name;
    CommandTable table;
    QObject* next = nullptr;
    QStringList received;
};

// A document window: a main window that is its own responder, with a field.
class DocWindow : public QMainWindow, public IResponder
{
public:
    explicit DocWindow(const QString& name)
        : controller(new kvc::ObjectController(this)), document(new Recorder(name + QStringLiteral(" document"), this))
    {
        setWindowTitle(name);
        auto* central = new QWidget(this);
        auto* layout = new QVBoxLayout(central);
        field = new QLineEdit(central);
        layout->addWidget(field);
        setCentralWidget(central);
        resize(300, 200);
        log.name = name;
    }
    bool respondsToCommand(const QByteArray& command) const override { return commands.contains(command); }
    void performCommand(const QByteArray& command, QObject*) override
    {
        log.received.append(windowTitle() + QLatin1Char(' ') + QString::fromLatin1(command));
    }
    QObject* nextResponder() const override { return document; }

    kvc::ObjectController* controller; // stands for the window in bindings
    Recorder* document;
    QLineEdit* field;
    QList<QByteArray> commands;
    Recorder log{QString()};
};

::testing::AssertionResult activate(QWidget* window)
{
    window->show();
    window->activateWindow();
    window->raise();
    if (QTest::qWaitForWindowActive(window, plenwick::test::kEventTimeoutMs))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "the window \"" << window->windowTitle().toStdString() << "\" did not become active";
}

class FrontWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tracker = std::make_unique<FrontWindowTracker>();
        router = std::make_unique<ActionRouter>(tracker.get());
        a = std::make_unique<DocWindow>(QStringLiteral("A"));
        b = std::make_unique<DocWindow>(QStringLiteral("B"));
        tracker->addDocumentWindow(a.get(), a->controller);
        tracker->addDocumentWindow(b.get(), b->controller);
    }
    void TearDown() override
    {
        a.reset();
        b.reset();
        router.reset();
        tracker.reset();
    }

    std::unique_ptr<FrontWindowTracker> tracker;
    std::unique_ptr<ActionRouter> router;
    std::unique_ptr<DocWindow> a;
    std::unique_ptr<DocWindow> b;
};

TEST_F(FrontWindowTest, FollowsActivationToolWindowsKeepTheFront)
{
    QSignalSpy changes(tracker.get(), &FrontWindowTracker::frontChanged);
    ASSERT_TRUE(activate(a.get()));
    EXPECT_EQ(tracker->frontWindow(), a.get());
    EXPECT_EQ(tracker->mainWCController()->content(), a->controller);

    QWidget panel(nullptr, Qt::Tool);
    panel.resize(100, 100);
    ASSERT_TRUE(activate(&panel));
    EXPECT_EQ(tracker->frontController(), a->controller) << "a tool window keeps the last front";

    ASSERT_TRUE(activate(b.get()));
    EXPECT_EQ(tracker->frontController(), b->controller);
    ASSERT_TRUE(activate(&panel));
    EXPECT_EQ(tracker->frontController(), b->controller);

    QWidget plain;
    plain.resize(100, 100);
    ASSERT_TRUE(activate(&plain));
    EXPECT_EQ(tracker->frontController(), nullptr) << "another plain window is no document";
    EXPECT_TRUE(tracker->mainWCController()->selection().isValid());

    ASSERT_TRUE(activate(a.get()));
    EXPECT_EQ(tracker->frontController(), a->controller);
    EXPECT_EQ(changes.count(), 4); // A, B, none, A

    a.reset();
    EXPECT_EQ(tracker->frontController(), nullptr) << "a closed window leaves the front";
    EXPECT_EQ(tracker->documentWindows(), QList<QWidget*>{b.get()});
}

TEST_F(FrontWindowTest, SheetEndedWhileAnotherWindowIsActiveLeavesThatWindowFront)
{
    ASSERT_TRUE(activate(a.get()));
    auto* dialog = new QDialog;
    int result = -1;
    QObject* frontAtEnd = reinterpret_cast<QObject*>(1);
    Sheet::open(a.get(), dialog, [&](int r) {
        result = r;
        frontAtEnd = tracker->frontController();
    }, tracker.get());
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(Sheet::isShowing(a.get(), tracker.get()));
    EXPECT_EQ(tracker->frontController(), nullptr) << "a sheet takes the front away";

    ASSERT_TRUE(activate(b.get()));
    EXPECT_EQ(tracker->frontController(), b->controller);
    dialog->accept();
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(frontAtEnd, b->controller);
    EXPECT_EQ(tracker->frontController(), b->controller);
    EXPECT_FALSE(Sheet::isShowing(a.get(), tracker.get()));
    delete dialog;

    // Activating A later makes it front as usual.
    ASSERT_TRUE(activate(a.get()));
    EXPECT_EQ(tracker->frontController(), a->controller);
}

TEST_F(FrontWindowTest, SheetEndedOnTheActiveWindowGivesItTheFrontBackBeforeOnEnd)
{
    ASSERT_TRUE(activate(a.get()));
    QDialog dialog;
    QObject* frontAtEnd = nullptr;
    Sheet::open(a.get(), &dialog, [&](int) {
        frontAtEnd = tracker->frontController();
        // A chained sheet takes the front away again.
        auto* next = new QDialog;
        next->setAttribute(Qt::WA_DeleteOnClose);
        Sheet::open(a.get(), next, {}, tracker.get());
        QTimer::singleShot(0, next, &QDialog::reject);
    }, tracker.get());
    EXPECT_EQ(tracker->frontController(), nullptr);
    dialog.reject();
    EXPECT_EQ(frontAtEnd, a->controller);
    EXPECT_EQ(tracker->frontController(), nullptr) << "the chained sheet is shown";
    ASSERT_EVENTUALLY_EQ(tracker->frontController(), static_cast<QObject*>(a->controller));

    // A sheet destroyed without finishing still ends.
    auto* lost = new QDialog;
    Sheet::open(a.get(), lost, {}, tracker.get());
    EXPECT_EQ(tracker->frontController(), nullptr);
    delete lost;
    EXPECT_EQ(tracker->frontController(), a->controller);
}

TEST_F(FrontWindowTest, CommandsWalkFocusWindowDocumentAndApplication)
{
    Recorder application(QStringLiteral("app"));
    router->setApplicationResponder(&application);
    ASSERT_TRUE(activate(a.get()));
    a->field->setFocus();
    ASSERT_EVENTUALLY_EQ(QApplication::focusWidget(), static_cast<QWidget*>(a->field));

    // The field's parent widget takes "zoomIn:" through a registered responder.
    Recorder central(QStringLiteral("central"));
    central.takes("zoomIn:");
    router->setResponder(a->centralWidget(), &central);
    a->commands = {"zoomIn:", "zoomOut:"};
    a->document->takes("saveDocument:");
    application.takes("zoomOut:");
    application.takes("newDocument:");
    bool undoEnabled = false;
    a->document->takes("undo:", &undoEnabled);

    const std::vector<QObject*> chain = router->responderChain();
    const std::vector<QObject*> expected{a->field, a->centralWidget(), a.get(), a->document,
                                         a->controller, &application};
    EXPECT_EQ(chain, expected);

    EXPECT_TRUE(router->perform("zoomIn:"));
    EXPECT_TRUE(router->perform("zoomOut:"));
    EXPECT_TRUE(router->perform("saveDocument:"));
    EXPECT_TRUE(router->perform("newDocument:"));
    EXPECT_EQ(central.received, QStringList{"central zoomIn:"});
    EXPECT_EQ(a->log.received, QStringList{"A zoomOut:"}) << "the first responder that takes it, only";
    EXPECT_EQ(a->document->received, QStringList{"A document saveDocument:"});
    EXPECT_EQ(application.received, QStringList{"app newDocument:"});

    // Unknown commands and refused validation disable their items; a command
    // is validated again before it runs.
    QMenu menu;
    QAction* unknown = menu.addAction(QStringLiteral("Unknown"));
    ActionRouter::setCommand(unknown, "editTethraItems:");
    QAction* undo = menu.addAction(QStringLiteral("Undo"));
    ActionRouter::setCommand(undo, "undo:");
    QAction* bound = menu.addAction(QStringLiteral("Bound, no command"));
    router->routeMenu(&menu);
    emit menu.aboutToShow();
    EXPECT_FALSE(unknown->isEnabled());
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_TRUE(bound->isEnabled());
    undoEnabled = true;
    emit menu.aboutToShow();
    EXPECT_TRUE(undo->isEnabled());
    undoEnabled = false; // changed after the menu showed
    undo->trigger();
    EXPECT_TRUE(a->document->received.filter(QStringLiteral("undo")).isEmpty());
    EXPECT_FALSE(undo->isEnabled());

    // Front changes revalidate every routed item.
    undoEnabled = true;
    ASSERT_TRUE(activate(b.get()));
    ASSERT_EVENTUALLY(!undo->isEnabled()); // B's document does not take undo:
    ASSERT_TRUE(activate(a.get()));
    ASSERT_EVENTUALLY(undo->isEnabled());
}

TEST_F(FrontWindowTest, FocusedLineEditGetsFirstRefusalOfEditingCommands)
{
    a->commands = {"delete:", "selectAll:", "undo:"};
    ASSERT_TRUE(activate(a.get()));

    // The field of a panel in front of the document window.
    QWidget panel(nullptr, Qt::Tool);
    auto* layout = new QVBoxLayout(&panel);
    auto* field = new QLineEdit(&panel);
    layout->addWidget(field);
    ASSERT_TRUE(activate(&panel));
    field->setFocus();
    ASSERT_EVENTUALLY_EQ(QApplication::focusWidget(), static_cast<QWidget*>(field));
    ASSERT_EQ(tracker->frontWindow(), a.get());
    QTest::keyClicks(field, QStringLiteral("12.5"));

    EXPECT_EQ(router->targetForCommand("delete:"), field);
    EXPECT_TRUE(router->perform("delete:"));
    EXPECT_EQ(field->text(), QStringLiteral("12."));
    EXPECT_TRUE(router->perform("selectAll:"));
    EXPECT_EQ(field->selectedText(), QStringLiteral("12."));
    EXPECT_TRUE(a->log.received.isEmpty()) << "the selection of the document was not touched";

    // Commands the field does not take go on to the front window.
    a->commands.append("zoomIn:");
    EXPECT_TRUE(router->perform("zoomIn:"));
    EXPECT_EQ(a->log.received, QStringList{"A zoomIn:"});

    // Without typing of its own to undo, the field lets undo: pass.
    field->setText(QString());
    field->setModified(false);
    QLineEdit fresh(&panel);
    layout->addWidget(&fresh);
    fresh.setFocus();
    ASSERT_EVENTUALLY_EQ(QApplication::focusWidget(), static_cast<QWidget*>(&fresh));
    EXPECT_EQ(router->targetForCommand("undo:"), a.get());
}

TEST_F(FrontWindowTest, BackspaceInAFieldDoesNotReachTheDeleteItem)
{
    a->commands = {"delete:"};
    auto* item = new QAction(QStringLiteral("Delete"), a.get());
    item->setShortcut(QKeySequence(Qt::Key_Backspace));
    ActionRouter::setCommand(item, "delete:");
    a->addAction(item);
    router->route(item);
    ASSERT_TRUE(activate(a.get()));
    a->field->setFocus();
    ASSERT_EVENTUALLY_EQ(QApplication::focusWidget(), static_cast<QWidget*>(a->field));
    QTest::keyClicks(a->field, QStringLiteral("abc"));
    router->validateAll();
    ASSERT_TRUE(item->isEnabled()) << "the field can delete";
    QTest::keyClick(a->field, Qt::Key_Backspace);
    EXPECT_EQ(a->field->text(), QStringLiteral("ab"));
    EXPECT_TRUE(a->log.received.isEmpty());

    // With the focus on the window itself the item deletes.
    a->centralWidget()->setFocusPolicy(Qt::StrongFocus);
    a->centralWidget()->setFocus();
    ASSERT_EVENTUALLY_EQ(QApplication::focusWidget(), a->centralWidget());
    router->validateAll();
    QTest::keyClick(a->centralWidget(), Qt::Key_Backspace);
    EXPECT_EQ(a->log.received, QStringList{"A delete:"});
}

} // namespace

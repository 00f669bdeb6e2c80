// The customisable toolbar: the saved order and what a damaged one keeps,
// where item commands go, and the customise dialog's edits.

#include "platform/defaults/UserDefaults.h"
#include "platform/ui/IResponder.h"
#include "platform/ui/ToolbarModel.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Waits.h"

#include <QDialog>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

using platform::ToolbarItem;
using platform::ToolbarModel;

namespace {

const QString kSeparator = ToolbarModel::separatorItemIdentifier();
const QString kSpace = ToolbarModel::spaceItemIdentifier();
const QString kFlexible = ToolbarModel::flexibleSpaceItemIdentifier();

// A responder that records what it ran and refuses what it is told to.
class Receiver : public QObject, public platform::IResponder
{
public:
    QList<QByteArray> performed;
    QList<QByteArray> refused;

    bool respondsToCommand(const QByteArray& command) const override
    {
        return command == "a:" || command == "b:" || refused.contains(command);
    }
    bool validateCommand(const QByteArray& command, QAction*) override
    {
        return !refused.contains(command);
    }
    void performCommand(const QByteArray& command, QObject*) override { performed << command; }
};

// Items "A", "B" (sending "a:" to the window) and "C" (sending "b:" to its
// own target, with a press-and-hold menu); "Gone" is built by nobody.
class Delegate : public platform::IToolbarDelegate
{
public:
    Receiver target;
    int validated = 0;

    QStringList toolbarDefaultItemIdentifiers(ToolbarModel*) override
    {
        return {QStringLiteral("A"), kSeparator, QStringLiteral("B"), kFlexible};
    }
    QStringList toolbarAllowedItemIdentifiers(ToolbarModel*) override
    {
        return {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), kSeparator,
                kSpace, kFlexible, ToolbarModel::customizeToolbarItemIdentifier()};
    }
    ToolbarItem* itemForItemIdentifier(ToolbarModel*, const QString& identifier, bool) override
    {
        if (identifier != QLatin1String("A") && identifier != QLatin1String("B") &&
            identifier != QLatin1String("C"))
            return nullptr;
        auto* item = new ToolbarItem(identifier);
        item->setLabel(QStringLiteral("Item ") + identifier);
        if (identifier == QLatin1String("C")) {
            item->setCommand("b:");
            item->setTarget(&target);
            auto* menu = new QMenu;
            menu->addAction(QStringLiteral("first"));
            item->setPopupMenu(menu);
        } else {
            item->setCommand("a:");
        }
        return item;
    }
    bool validateToolbarItem(ToolbarItem* item) override
    {
        ++validated;
        if (item->itemIdentifier() == QLatin1String("B"))
            item->setLabel(QStringLiteral("Relabelled"));
        return true;
    }
};

class ToolbarModelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        defaults().setFilePath(plenwick::test::tempPath(QStringLiteral("toolbar.plist")));
        window = std::make_unique<QMainWindow>();
        toolbar = window->addToolBar(QStringLiteral("bar"));
    }
    void TearDown() override
    {
        model.reset();
        window.reset();
        for (const QString& key : defaults().persistentValues().keys())
            defaults().removeObjectForKey(key);
        defaults().setFilePath({});
    }
    static platform::UserDefaults& defaults()
    {
        return platform::UserDefaults::standardUserDefaults();
    }
    static QString key() { return ToolbarModel::configurationKey(QStringLiteral("Test Toolbar")); }
    void makeModel()
    {
        model = std::make_unique<ToolbarModel>(QStringLiteral("Test Toolbar"), &delegate, toolbar);
        model->load();
    }
    static QVariantList saved()
    {
        return defaults().objectForKey(key()).toMap().value(QStringLiteral("TB Item Identifiers")).toList();
    }

    Delegate delegate;
    std::unique_ptr<QMainWindow> window;
    QToolBar* toolbar = nullptr;
    std::unique_ptr<ToolbarModel> model;
};

} // namespace

TEST_F(ToolbarModelTest, ShowsTheDefaultsUntilTheUserReordersAndKeepsTheOrder)
{
    makeModel();
    EXPECT_EQ(model->itemIdentifiers(), delegate.toolbarDefaultItemIdentifiers(nullptr));
    EXPECT_FALSE(defaults().objectForKey(key()).isValid()) << "nothing saved before a change";
    EXPECT_EQ(toolbar->actions().size(), 4);

    model->moveItem(0, 2);
    const QStringList moved = {kSeparator, QStringLiteral("B"), QStringLiteral("A"), kFlexible};
    EXPECT_EQ(model->itemIdentifiers(), moved);
    EXPECT_EQ(saved(), QVariantList({kSeparator, QStringLiteral("B"), QStringLiteral("A"), kFlexible}));

    // A second toolbar of the same identifier opens in the saved order.
    model.reset();
    EXPECT_TRUE(toolbar->actions().isEmpty()) << "a model takes its items with it";
    makeModel();
    EXPECT_EQ(model->itemIdentifiers(), moved);

    model->resetToDefaults();
    EXPECT_EQ(model->itemIdentifiers(), delegate.toolbarDefaultItemIdentifiers(nullptr));
}

TEST_F(ToolbarModelTest, ADamagedSavedListKeepsWhatCanBeShown)
{
    struct Case
    {
        const char* name;
        QVariant stored;
        QStringList expected;
    };
    const QStringList defaultsList = delegate.toolbarDefaultItemIdentifiers(nullptr);
    const auto config = [](const QVariant& identifiers) {
        return QVariant(QVariantMap{{QStringLiteral("TB Item Identifiers"), identifiers}});
    };
    const Case cases[] = {
        {"unknown and repeated identifiers are dropped, separators may repeat",
         config(QVariantList{QStringLiteral("B"), QStringLiteral("Gone"), QStringLiteral("A"),
                             QStringLiteral("B"), kSeparator, kSeparator, qint64(7)}),
         {QStringLiteral("B"), QStringLiteral("A"), kSeparator, kSeparator}},
        {"an empty list is the user's choice", config(QVariantList{}), {}},
        {"no list in the configuration", QVariant(QVariantMap{}), defaultsList},
        {"a configuration that is no dictionary", QVariant(QStringLiteral("A,B")), defaultsList},
    };
    for (const Case& c : cases) {
        defaults().setObject(c.stored, key());
        makeModel();
        EXPECT_EQ(model->itemIdentifiers(), c.expected) << c.name;
        EXPECT_EQ(toolbar->actions().size(), c.expected.size()) << c.name;
        model.reset();
    }
}

TEST_F(ToolbarModelTest, CommandsGoToTheTargetOrTheWindowAndValidationRelabels)
{
    Receiver windowResponder;
    defaults().setObject(QVariantMap{{QStringLiteral("TB Item Identifiers"),
                                      QVariantList{QStringLiteral("A"), QStringLiteral("B"),
                                                   QStringLiteral("C")}}},
                         key());
    model = std::make_unique<ToolbarModel>(QStringLiteral("Test Toolbar"), &delegate, toolbar);
    model->setWindowResponder(&windowResponder);
    model->load();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), plenwick::test::kEventTimeoutMs))
        << "the toolbar window was not shown";

    EXPECT_GT(delegate.validated, 0);
    EXPECT_EQ(model->itemWithIdentifier(QStringLiteral("B"))->label(), QStringLiteral("Relabelled"));

    auto* a = qobject_cast<QToolButton*>(model->itemWithIdentifier(QStringLiteral("A"))->widget());
    auto* c = qobject_cast<QToolButton*>(model->itemWithIdentifier(QStringLiteral("C"))->widget());
    ASSERT_TRUE(a && c);
    EXPECT_EQ(c->popupMode(), QToolButton::DelayedPopup);
    EXPECT_EQ(c->defaultAction()->menu(), model->itemWithIdentifier(QStringLiteral("C"))->popupMenu());

    QTest::mouseClick(a, Qt::LeftButton);
    QTest::mouseClick(c, Qt::LeftButton);
    EXPECT_EQ(windowResponder.performed, QList<QByteArray>{"a:"});
    EXPECT_EQ(delegate.target.performed, QList<QByteArray>{"b:"});

    // A command its receiver refuses disables the item.
    windowResponder.refused << "a:";
    model->validateVisibleItems();
    EXPECT_FALSE(model->itemWithIdentifier(QStringLiteral("A"))->isEnabled());
    EXPECT_TRUE(model->itemWithIdentifier(QStringLiteral("C"))->isEnabled());
    delegate.target.refused << "b:";
    model->validateVisibleItems();
    EXPECT_FALSE(model->itemWithIdentifier(QStringLiteral("C"))->isEnabled());
}

TEST_F(ToolbarModelTest, TheCustomizeDialogAddsRemovesReordersAndResets)
{
    makeModel();
    window->show();
    QDialog* dialog = model->runCustomizationPalette();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(model->runCustomizationPalette(), dialog) << "one dialog at a time";
    auto* allowed = dialog->findChild<QListWidget*>(QStringLiteral("allowedItems"));
    auto* current = dialog->findChild<QListWidget*>(QStringLiteral("currentItems"));
    ASSERT_TRUE(allowed && current);
    EXPECT_EQ(allowed->count(), 7);
    EXPECT_EQ(current->count(), 4);
    const auto click = [dialog](const char* name) {
        QTest::mouseClick(dialog->findChild<QPushButton*>(QString::fromLatin1(name)),
                          Qt::LeftButton);
    };

    // "C" goes after the selected row.
    current->setCurrentRow(0);
    allowed->setCurrentRow(2);
    click("addButton");
    EXPECT_EQ(model->itemIdentifiers(),
              QStringList({QStringLiteral("A"), QStringLiteral("C"), kSeparator,
                           QStringLiteral("B"), kFlexible}));
    // Adding it again changes nothing; a second separator is fine.
    click("addButton");
    EXPECT_EQ(model->itemIdentifiers().count(QStringLiteral("C")), 1);
    allowed->setCurrentRow(3);
    click("addButton");
    EXPECT_EQ(model->itemIdentifiers().count(kSeparator), 2);

    current->setCurrentRow(0);
    click("downButton");
    EXPECT_EQ(model->itemIdentifiers().mid(0, 2), QStringList({QStringLiteral("C"), QStringLiteral("A")}));
    click("upButton");
    EXPECT_EQ(model->itemIdentifiers().first(), QStringLiteral("A"));
    click("upButton");
    EXPECT_EQ(model->itemIdentifiers().first(), QStringLiteral("A")) << "the top row stays";
    click("removeButton");
    EXPECT_FALSE(model->itemIdentifiers().contains(QStringLiteral("A")));
    EXPECT_EQ(current->count(), model->itemIdentifiers().size());
    EXPECT_EQ(saved().size(), model->itemIdentifiers().size());

    click("resetButton");
    EXPECT_EQ(model->itemIdentifiers(), delegate.toolbarDefaultItemIdentifiers(nullptr));
    dialog->accept();
}

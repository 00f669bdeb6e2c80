// Menu items made in code: bound items, toggle titles, the radio submenu and
// action items, offscreen against a fake front window.

#include "foundation/ui/MenuItemBuilders.h"

#include "foundation/BindingGlue.h"
#include "foundation/OneOrNoneTransformer.h"
#include "foundation/tests/BindingTestSupport.h"
#include "foundation/ui/CRadioMenuItem.h"
#include "platform/kvc/ApplicationContext.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>

using namespace bindingtest;

namespace {

class Receiver : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE void showWindow(QObject* sender) { senders.append(sender); }
    QList<QObject*> senders;
};

QVariantList alignments()
{
    QVariantList list;
    const QList<QPair<int, QString>> entries{{0, QStringLiteral("Align Left")},
                                             {1, QStringLiteral("Center")},
                                             {2, QStringLiteral("Align Right")},
                                             {4, QStringLiteral("Justify")}};
    for (const auto& [id, name] : entries)
        list.append(QVariantMap{{QStringLiteral("id"), id}, {QStringLiteral("lname"), name}});
    return list;
}

class MenuItems : public ::testing::Test
{
protected:
    void SetUp() override { documents.mainWCController.setContent(&window); }

    QObject* app() { return platform::kvc::ApplicationContext::shared(); }

    DocumentController documents;
    WindowController window;
    Component a{QStringLiteral("a"), nullptr};
    Component b{QStringLiteral("b"), nullptr};
};

} // namespace

TEST_F(MenuItems, ToggleTitleFlipsWithTheBoundFlag)
{
    std::unique_ptr<QAction> item(
        MenuItem(QStringLiteral("Show Back Side"), QStringLiteral("Show Front Side"), app(),
                 mainWCKey(QStringLiteral(".currentSide")), QString(), 0));
    EXPECT_FALSE(item->isCheckable()) << "a toggle never shows a check mark";
    EXPECT_EQ(item->text(), QStringLiteral("Show Front Side"));
    window.setValueForKey(true, QStringLiteral("currentSide"));
    EXPECT_EQ(item->text(), QStringLiteral("Show Back Side"));

    item->trigger();
    EXPECT_EQ(window.currentSide(), QVariant(false));
    EXPECT_EQ(item->text(), QStringLiteral("Show Front Side"));

    // Without a front window the yes title stands, and the item is disabled.
    documents.mainWCController.setContent(nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("Show Back Side"));
    EXPECT_FALSE(item->isEnabled());
}

TEST_F(MenuItems, BoundCommandItemRunsItsSetterAndFollowsItsApplicability)
{
    std::unique_ptr<QAction> item(MenuItem(QStringLiteral("Left Edges"), app(),
                                           mainWCKey(QStringLiteral(".alignComponentsLeft")),
                                           QString(), 0, false, platform::kvc::BindingOptions()));
    EXPECT_TRUE(item->isEnabled());
    item->trigger();
    EXPECT_EQ(window.alignments, 1);
    window.alignApplies = false;
    window.willChangeValueForKey(QStringLiteral("alignComponentsLeft"));
    window.didChangeValueForKey(QStringLiteral("alignComponentsLeft"));
    EXPECT_FALSE(item->isEnabled());
}

TEST_F(MenuItems, SelectionItemShowsTheSharedState)
{
    window.select({ref(&a), ref(&b)}, {ref(&a), ref(&b)});
    a.setHasFill(true);
    b.setHasFill(false);
    std::unique_ptr<QAction> item(
        MenuItem(QStringLiteral("Add Shadow"), app(), selCompKey(QStringLiteral(".hasFill")),
                 QString(), 0, true, makeOpt(placeholdersNone, OneOrNoneTransformer::shared())));
    EXPECT_TRUE(item->isCheckable());
    EXPECT_FALSE(item->isChecked()) << "disagreeing objects show no check mark";
    EXPECT_TRUE(item->isEnabled());
    item->trigger();
    EXPECT_EQ(a.hasFill(), QVariant(true));
    EXPECT_EQ(b.hasFill(), QVariant(true));
    EXPECT_TRUE(item->isChecked());

    window.select({}, {});
    EXPECT_FALSE(item->isEnabled());
}

TEST_F(MenuItems, RadioSubmenuChecksTheChosenId)
{
    window.select({ref(&a), ref(&b)}, {ref(&a), ref(&b)});
    a.setTextAlignment(2);
    b.setTextAlignment(2);
    std::unique_ptr<CRadioMenuItem> item(RadioMenuItem(QStringLiteral("Alignment"), app(),
                                                       selCompKey(QStringLiteral(".textAlignment")),
                                                       alignments()));
    QMenu* menu = item->submenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(item->hasSubmenu());
    EXPECT_EQ(item->menu(), menu);
    ASSERT_EQ(menu->actions().size(), 4);
    EXPECT_EQ(menu->actions().at(3)->text(), QStringLiteral("Justify"));
    EXPECT_TRUE(menu->actions().at(2)->isChecked());
    EXPECT_EQ(menu->actions().at(2)->data(), QVariant(2));

    menu->actions().at(3)->trigger();
    EXPECT_EQ(a.textAlignment(), QVariant(4));
    EXPECT_EQ(b.textAlignment(), QVariant(4));
    EXPECT_TRUE(menu->actions().at(3)->isChecked());
    EXPECT_FALSE(menu->actions().at(2)->isChecked());

    // Disagreeing objects check nothing; no selection disables the item with
    // its pop-up.
    b.setValueForKey(0, QStringLiteral("textAlignment"));
    for (QAction* entry : menu->actions())
        EXPECT_FALSE(entry->isChecked());
    EXPECT_TRUE(item->isEnabled());
    window.select({}, {});
    EXPECT_FALSE(menu->isEnabled());
    EXPECT_FALSE(item->isEnabled());
    window.select({ref(&a)}, {ref(&a)});
    EXPECT_TRUE(item->isEnabled());
    EXPECT_TRUE(menu->actions().at(3)->isChecked());
}

TEST_F(MenuItems, RadioItemForwardsOnlyItsFourBindings)
{
    EXPECT_EQ(CRadioMenuItem::newBindings(),
              (QStringList{"content", "contentObjects", "contentValues", "selectedObject"}));
    CRadioMenuItem item(QStringLiteral("Alignment"));
    EXPECT_EQ(item.exposedBindings().mid(0, 4), CRadioMenuItem::newBindings());
    EXPECT_TRUE(item.exposedBindings().contains(QStringLiteral("enabled")));
    item.submenu()->setEnabled(false);
    EXPECT_FALSE(item.isEnabled());
    item.submenu()->setEnabled(true);
    EXPECT_TRUE(item.isEnabled());
}

TEST(MenuItemActions, TargetAndKeyEquivalents)
{
    Receiver receiver;
    std::unique_ptr<QAction> item(MenuItem(QStringLiteral("Preferences"), "showWindow:", &receiver,
                                           QStringLiteral(","), 1048576, false, 7));
    EXPECT_EQ(item->property("tag").toInt(), 7);
    EXPECT_FALSE(item->isCheckable());
    EXPECT_EQ(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Comma));
    item->trigger();
    ASSERT_EQ(receiver.senders.size(), 1);
    EXPECT_EQ(receiver.senders.at(0), item.get());

    // A target without the action is logged; the item is still usable.
    LogCapture log;
    std::unique_ptr<QAction> lost(
        MenuItem(QStringLiteral("Lost"), "noSuchAction:", &receiver, QString(), 0, true, 0));
    ASSERT_NE(lost, nullptr);
    EXPECT_TRUE(log.contains(QStringLiteral("MenuItem: target Receiver not respond to selector: "
                                            "noSuchAction:")));
    lost->trigger();
    EXPECT_EQ(receiver.senders.size(), 1);

    std::unique_ptr<QAction> routed(
        MenuItem(QStringLiteral("Copy"), "copy:", nullptr, QStringLiteral("c"), 1048576, false, 0));
    EXPECT_EQ(routed->property("command").toByteArray(), QByteArray("copy:"));

    EXPECT_EQ(keySequenceForKeyEquivalent(QStringLiteral("g"), 1572864),
              QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_G));
    EXPECT_EQ(keySequenceForKeyEquivalent(QString(QChar(0xF700)), 1179648),
              QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Up));
    EXPECT_EQ(keySequenceForKeyEquivalent(QStringLiteral("w"), 1310720),
              QKeySequence(Qt::CTRL | Qt::META | Qt::Key_W));
    EXPECT_EQ(keySequenceForKeyEquivalent(QString(QChar(0x0008)), 1048576),
              QKeySequence(Qt::CTRL | Qt::Key_Backspace));

    std::unique_ptr<QAction> tagged(MenuItem(QStringLiteral("Code 128"), 3));
    EXPECT_EQ(tagged->property("tag").toInt(), 3);
    std::unique_ptr<QAction> carrying(MenuItem2(QStringLiteral("Star"), QStringLiteral("star")));
    EXPECT_EQ(carrying->data(), QVariant(QStringLiteral("star")));
}

#include "MenuItemBuildersTest.moc"

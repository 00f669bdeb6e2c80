// The print-for-several-people sheet and the side panel's contacts pane,
// driven through their widgets over a real vCard folder.

#include "contacts/merge/ContactsMergePersonStore.h"
#include "contacts/tests/ContactFixtures.h"
#include "contacts/ui/CABController.h"
#include "contacts/ui/CCPullDownButton.h"
#include "contacts/ui/CCatalogContactsView.h"
#include "contacts/ui/CPrintMultDlgController.h"
#include "platform/ui/ActionRouter.h"
#include "platform/ui/FrontWindowTracker.h"
#include "platform/ui/IResponder.h"
#include "tests/support/Waits.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace contacts;
using namespace contacts::test;

namespace {

// A document window's controller as the sheet and the pane see it.
class FakeWindowController : public QObject, public platform::IResponder
{
    Q_OBJECT

public:
    // Appends one entry per call, so the size of printed tells how often the sheet printed.
    // Q_INVOKABLE lets it be called by name through the meta-object.
    Q_INVOKABLE void printWithPersonList(const QVariantList& persons, int addressType)
    {
        printed.append({persons, addressType});
    }
    bool respondsToCommand(const QByteArray& command) const override { return command == "changePersonAction:"; }
    // Records who is selected in the sending table at the moment of the command. If the sender is
    // no table or nothing is selected, an empty string is added, so no command goes uncounted.
    void performCommand(const QByteArray& command, QObject* sender) override
    {
        Q_UNUSED(command);
        const auto* table = qobject_cast<CABController*>(sender);
        const auto person = table ? table->selectedPerson() : std::nullopt;
        changes.append(person ? person->uid() : QString());
    }

    QList<QPair<QVariantList, int>> printed;
    QStringList changes;
};

// Unwraps the persons into uids in the same order. One that is null or not a ContactsMergePerson
// becomes "?" and keeps its place, so a wrong type fails the comparison instead of shortening the
// list.
QStringList uidsOf(const QVariantList& persons)
{
    QStringList out;
    for (const QVariant& v : persons) {
        const auto person = v.value<MergePersonPtr>();
        const auto* contact = dynamic_cast<const ContactsMergePerson*>(person.get());
        out << (contact ? contact->person().uid() : QStringLiteral("?"));
    }
    return out;
}

class ContactPanes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The defaults are one object for the whole process. A sorting key of 17 left by
        // SheetSortKeepsTheSelectedPerson would otherwise change the row numbers the other tests
        // count on.
        for (const char* key : {"ContactAddressBookGroupUID", "ContactSortingKey"})
            platform::UserDefaults::standardUserDefaults().removeObjectForKey(QString::fromLatin1(key));
        // File order is Ann, Bob, Cid, but the default order is by last name: row 0 is bob
        // (Adler), row 1 is cid (Baker) and row 2 is ann (Cole).
        folder.write(QStringLiteral("people.vcf"),
                     card({"ann", "Ann", "Cole", ""}) + card({"bob", "Bob", "Adler", ""}) +
                         card({"cid", "Cid", "Baker", ""}));
        window.resize(500, 500);
        window.show();
    }
    // Clicks the middle of the title cell. The row counts in the order now shown, and the click
    // goes to the viewport because visualRect() gives viewport coordinates.
    void clickRow(CABController* table, int row)
    {
        QTableView* view = table->view();
        const QRect cell = view->visualRect(table->model()->index(row, table->model()->titleColumn()));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    }

    // Declared before window, so the store outlives the window and the child widgets deleted with
    // it.
    ContactFolder folder;
    QWidget window;
    FakeWindowController controller;
};

TEST_F(ContactPanes, SheetPrintsCheckedPersonsWithTheChosenAddressType)
{
    struct Case
    {
        const char* name;
        int keyDowns; // in the address-type pop-up; -1 leaves it alone
        bool print;
        // The type starts at 1 and each Down key adds one, so two presses give 3. The cancel case
        // does not read this value.
        int expectedType;
    } cases[] = {
        {"untouched", -1, true, 1},
        {"home", 1, true, 2},
        {"other", 2, true, 3},
        {"cancel", 1, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The controller is shared by the cases, so a print from the case before must not count in
        // this one.
        controller.printed.clear();
        auto* sheet = new CPrintMultDlgController(&folder.store());
        sheet->setPrintTarget([this] { return &controller; });
        sheet->showDialog(&window);
        ASSERT_TRUE(sheet->isVisible());
        EXPECT_FALSE(sheet->printButton()->isEnabled()) << "nobody checked yet";
        ContactTableModel* model = sheet->abController()->model();
        ASSERT_EQ(model->rowCount(), 3); // Adler, Baker, Cole
        // Check Cole, then Adler, through the check boxes' data.
        model->setData(model->index(2, 0), Qt::Checked, Qt::CheckStateRole);
        model->setData(model->index(0, 0), Qt::Checked, Qt::CheckStateRole);
        EXPECT_TRUE(sheet->printButton()->isEnabled());
        for (int i = 0; i < c.keyDowns; ++i)
            QTest::keyClick(sheet->workHomeButton(), Qt::Key_Down);
        QTest::mouseClick(c.print ? sheet->printButton() : sheet->cancelButton(), Qt::LeftButton);
        EXPECT_FALSE(sheet->isVisible());
        if (c.print) {
            ASSERT_EQ(controller.printed.size(), 1);
            // Row order would give bob before ann; the list follows the order in which the boxes
            // were checked.
            EXPECT_EQ(uidsOf(controller.printed.at(0).first), (QStringList{"ann", "bob"})) << "check order";
            EXPECT_EQ(controller.printed.at(0).second, c.expectedType);
        } else {
            EXPECT_TRUE(controller.printed.isEmpty());
            // The checks stay for the next opening.
            sheet->showDialog(&window);
            EXPECT_TRUE(sheet->printButton()->isEnabled());
            EXPECT_EQ(uidsOf(sheet->personList()), (QStringList{"ann", "bob"}));
            sheet->reject();
        }
        delete sheet;
    }
}

TEST_F(ContactPanes, SheetSortKeepsTheSelectedPerson)
{
    CPrintMultDlgController sheet(&folder.store());
    sheet.setPrintTarget([] { return nullptr; });
    sheet.showDialog(&window);
    CABController* table = sheet.abController();
    // Selected by uid, since the row number is what the sort will change.
    table->selectPerson(QStringLiteral("cid"));
    ASSERT_EQ(table->selectedPersonIndex(), 1); // Adler, Baker, Cole

    QAction* firstName = nullptr;
    // The item is found by the key in its data, not by its title or place. If no item carries 17,
    // firstName stays null and the assert stops the test before trigger().
    for (QAction* item : sheet.sortMenu()->actions())
        if (item->data().toInt() == 17)
            firstName = item;
    ASSERT_NE(firstName, nullptr);
    firstName->trigger();
    EXPECT_EQ(table->sortingKey(), 17);
    EXPECT_EQ(table->selectedPersonIndex(), 2); // Ann, Bob, Cid
    EXPECT_EQ(table->selectedPerson()->uid(), QStringLiteral("cid"));
    // The key is shared by every contact table.
    EXPECT_EQ(ContactTableModel::storingSortingKey(), 17);
    sheet.reject();
}

class ContactsPane : public ContactPanes
{
protected:
    void SetUp() override
    {
        ContactPanes::SetUp();
        // Makes the fake controller the application's responder, so a changePersonAction: that the
        // pane sends through the router ends up in controller.changes.
        router.setApplicationResponder(&controller);
        pane = new CCatalogContactsView(&folder.store(), &router, &tracker, &window);
        // The lambda reads documentPerson when it is called, so a test can change the person after
        // the pane exists. Its argument is ignored: every window gets the same answer.
        pane->setPersonLookup([this](QObject*) { return documentPerson; });
        pane->resize(300, 400);
        pane->show();
        table = pane->activeController();
    }

    platform::FrontWindowTracker tracker;
    platform::ActionRouter router{&tracker};
    CCatalogContactsView* pane = nullptr;
    CABController* table = nullptr;
    QString documentPerson;
};

TEST_F(ContactsPane, AClickChangesThePersonOnceAndAWindowSwitchDoesNot)
{
    ASSERT_EQ(table->tableViewNumberOfItems(), 3);
    // Row 0 is Adler. The click both changes the selection and acts as a click, yet it must give a
    // single bob.
    clickRow(table, 0);
    EXPECT_EQ(controller.changes, QStringList{"bob"});
    clickRow(table, 0); // the selected row again: one more report
    EXPECT_EQ(controller.changes, (QStringList{"bob", "bob"}));

    // Another window whose person is in the table: selected, not sent.
    documentPerson = QStringLiteral("ann");
    pane->mainWindowChanged(&controller);
    EXPECT_EQ(table->selectedPerson()->uid(), QStringLiteral("ann"));
    // Still the two entries from the clicks: a selection made by the window switch sends no
    // command.
    EXPECT_EQ(controller.changes.size(), 2);
    // The user's click on that same row is sent.
    clickRow(table, 2);
    EXPECT_EQ(controller.changes.last(), QStringLiteral("ann"));

    // A window whose person is already selected: nothing reported, and the
    // next click is still the user's.
    controller.changes.clear();
    pane->mainWindowChanged(&controller);
    clickRow(table, 2);
    EXPECT_EQ(controller.changes, QStringList{"ann"});

    // A person not in the table clears the selection; the next click merges.
    documentPerson = QStringLiteral("nobody");
    pane->mainWindowChanged(&controller);
    EXPECT_EQ(table->selectedPersonIndex(), -1);
    clickRow(table, 1);
    EXPECT_EQ(controller.changes.last(), QStringLiteral("cid"));
}

TEST_F(ContactsPane, SearchNarrowsAndSortMenuTicksTheCurrentKey)
{
    // Among the first and last names only Baker contains "ba" when case is ignored.
    QTest::keyClicks(pane->searchField(), QStringLiteral("ba"));
    EXPECT_EQ(table->tableViewNumberOfItems(), 1);
    pane->searchField()->clear();
    EXPECT_EQ(table->tableViewNumberOfItems(), 3);

    QMenu* menu = pane->sortButton()->menu();
    QStringList titles;
    for (QAction* item : menu->actions())
        titles << item->text();
    EXPECT_EQ(titles, (QStringList{"Sort", "First Name", "Last Name", "Company"}));
    // The menu is not opened here, so its signal is sent by hand before the ticks are read.
    emit menu->aboutToShow();
    // 18 is the key in force after SetUp, Last Name. For an item that cannot be checked the
    // condition is false, so it must be unticked.
    for (QAction* item : menu->actions())
        EXPECT_EQ(item->isChecked(), item->isCheckable() && item->data().toInt() == 18) << item->text().toStdString();
}

TEST_F(ContactsPane, FollowsTheFolderBetweenTableAndErrorTab)
{
    auto* tabs = pane->findChild<QStackedWidget*>();
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(pane->identifierOfSelectedContactsView(), QStringLiteral("address_book"));
    EXPECT_TRUE(pane->emptyText().isEmpty());

    const QString path = folder.store().folder();
    const QString aside = path + QStringLiteral(".aside");
    ASSERT_TRUE(QDir().rename(path, aside));
    // The change arrives through a watcher some time after the rename, so the test waits for the
    // tab; the checks that follow depend on the switch having happened.
    ASSERT_EVENTUALLY(tabs->currentIndex() == 1) << "the watcher sees it";
    EXPECT_EQ(pane->identifierOfSelectedContactsView(), QStringLiteral("error_tab"));
    EXPECT_TRUE(pane->errorLabel()->text().contains(QDir::toNativeSeparators(path)));
    EXPECT_EQ(table->tableViewNumberOfItems(), 0) << "no stale rows";

    ASSERT_TRUE(QDir().rename(aside, path));
    ASSERT_EVENTUALLY(tabs->currentIndex() == 0) << "the folder's return is seen";
    EXPECT_EQ(table->tableViewNumberOfItems(), 3);

    // An empty folder shows the table with the hint.
    QFile::remove(path + QStringLiteral("/people.vcf"));
    ASSERT_EVENTUALLY(table->tableViewNumberOfItems() == 0) << "the removed file is seen";
    // A folder that exists but holds no cards keeps the table tab, unlike the missing folder
    // above.
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_TRUE(pane->emptyText().contains(QStringLiteral(".vcf")));
}

TEST_F(ContactsPane, ReadProblemsAreShownOnTheErrorTabWithFileAndLine)
{
    auto* tabs = pane->findChild<QStackedWidget*>();
    ASSERT_NE(tabs, nullptr);
    EXPECT_FALSE(pane->problemsLink()->isVisibleTo(pane)) << "a clean folder tells of nothing";

    // A card without its END in the middle of a file, and a file of junk.
    folder.write(QStringLiteral("broken.vcf"), "BEGIN:VCARD\nFN:Dee Cut\nBEGIN:VCARD\nFN:Eve After\nEND:VCARD\n");
    // The literal is split after \x7f because E is a hex digit and would be read as part of the
    // escape. The length 16 is given because the zero bytes would otherwise end the string early.
    folder.write(QStringLiteral("junk.vcf"), QByteArray("\x7f" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0", 16));
    // Three people from SetUp plus two from broken.vcf: Dee, whose card is cut short, still gets a
    // row, and so does Eve. junk.vcf adds none.
    ASSERT_EVENTUALLY(table->tableViewNumberOfItems() == 5) << "the cards after the broken one are read";
    ASSERT_EVENTUALLY(pane->problemsLink()->isVisibleTo(pane)) << "the problems are not told";
    EXPECT_TRUE(pane->problemsLink()->text().contains(QStringLiteral("2 problems")));

    emit pane->problemsLink()->linkActivated(QStringLiteral("problems"));
    EXPECT_EQ(tabs->currentIndex(), 1);
    const QString shown = pane->errorLabel()->text();
    EXPECT_TRUE(shown.contains(QStringLiteral("broken.vcf:1: the card has no END:VCARD"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("junk.vcf:1: no card found"))) << shown.toStdString();
    // Showing the pane again keeps the problems up.
    pane->hide();
    pane->show();
    EXPECT_EQ(tabs->currentIndex(), 1);

    emit pane->errorLabel()->linkActivated(QStringLiteral("contacts"));
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(pane->identifierOfSelectedContactsView(), QStringLiteral("address_book"));
}

} // namespace

#include "ContactPanesTest.moc"

/*
 * Tests ContactTableModel by itself, with no view attached: filter, sort order, groups, checks and
 * selection reports. SetUp writes six people and four groups; a test that reads rows or group
 * titles builds a model over a folder and calls updateTableContent() first. The sorting key and
 * chosen group are kept in UserDefaults, which outlives a model, so SetUp removes both. With key
 * -1 the rows stay in file order, p1 to p6, and the tests that name row numbers rely on that.
 */
#include "contacts/ContactTableModel.h"
#include "contacts/tests/ContactFixtures.h"
#include "platform/defaults/UserDefaults.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace contacts;
using namespace contacts::test;

namespace {

class ContactTable : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* key : {"ContactAddressBookGroupUID", "ContactSortingKey"})
            defaults().removeObjectForKey(QString::fromLatin1(key));
        QByteArray all;
        // The gaps differ: p2 has only a company, p3 only a first name, p4 and p6 nothing at all.
        // The small a of anna shows whether sorting minds case.
        for (const CardSpec& c : {CardSpec{"p1", "Zoe", "Adams", "Umbrella"},
                                  CardSpec{"p2", "", "", "Beta Works"},
                                  CardSpec{"p3", "Carl", "", ""},
                                  CardSpec{"p4", "", "", ""},
                                  CardSpec{"p5", "anna", "Young", "Acme"},
                                  CardSpec{"p6", "", "", ""}})
            all += card(c);
        folder.write(QStringLiteral("people.vcf"), all);
        folder.write(QStringLiteral("groups.vcf"), groupCard("g1", "Team", {"p1", "p3"}) +
                                                       groupCard("g2", "team", {"p5"}) +
                                                       groupCard("g3", "Team", {"p2"}) +
                                                       groupCard("g4", "Alpha", {}));
    }
    static platform::UserDefaults& defaults() { return platform::UserDefaults::standardUserDefaults(); }
    static QStringList uids(const ContactTableModel& model)
    {
        QStringList out;
        for (const platform::Person& p : model.content())
            out << p.uid();
        return out;
    }
    static QStringList titles(const ContactTableModel& model)
    {
        QStringList out;
        for (const platform::Person& p : model.content())
            out << ContactTableModel::personTitle(p);
        return out;
    }

    ContactFolder folder;
};

TEST_F(ContactTable, FiltersOnLastFirstOrCompanyWithoutCase)
{
    ContactTableModel model(&folder.store(), false);
    model.setSortingKey(-1);
    model.updateTableContent();
    struct Case
    {
        const char* filter;
        QStringList expected;
    } cases[] = {
        {"", {"p1", "p2", "p3", "p4", "p5", "p6"}},
        {"ADAMS", {"p1"}},  // last name
        {"carl", {"p3"}},   // first name
        {"works", {"p2"}},  // company only
        {"a", {"p1", "p2", "p3", "p5"}},
        {"nobody", {}},
    };
    for (const Case& c : cases) {
        // setFilter() rebuilds the rows without another updateTableContent(). For "a", p2 matches
        // by Beta Works and p5 by anna, while p4 and p6 have no text to match.
        model.setFilter(QString::fromLatin1(c.filter));
        EXPECT_EQ(uids(model), c.expected) << c.filter;
    }
}

TEST_F(ContactTable, SortsByCategoryWithStandInsAndMissingLast)
{
    ContactTableModel model(&folder.store(), false);
    EXPECT_EQ(model.sortingKey(), 18); // no stored key: Last Name
    model.updateTableContent();
    // Last Name: Adams; "Beta Works" stands in for the company-only person,
    // "Carl" (first name) for the first-name-only one; persons without any
    // value come last in store order.
    EXPECT_EQ(uids(model), (QStringList{"p1", "p2", "p3", "p5", "p4", "p6"}));
    EXPECT_EQ(titles(model).mid(0, 4), (QStringList{"Zoe Adams", "Beta Works", "Carl", "anna Young"}));
    EXPECT_EQ(titles(model).at(4), QStringLiteral("No Name"));

    model.setSortingKey(17); // First Name, case-insensitive
    // Setting the filter rebuilds the rows under the new key. The order is anna, Beta Works, Carl,
    // Zoe; if case counted, anna would come after Zoe.
    model.setFilter(QString());
    EXPECT_EQ(uids(model).mid(0, 4), (QStringList{"p5", "p2", "p3", "p1"}));
}

TEST_F(ContactTable, StoredSortingKeyIsSharedAndCheckedOnLoad)
{
    {
        ContactTableModel model(&folder.store(), false);
        // The scope ends this model, so the 2 read below must come from the defaults.
        model.setSortingKey(2);
        model.storeSortingKey();
    }
    ContactTableModel other(&folder.store(), true);
    EXPECT_EQ(other.sortingKey(), 2);

    // The stored value is a map from the model's name to its key. 99999 is not accepted, so the
    // new model falls back to 18, Last Name.
    defaults().setObject(QVariantMap{{ContactTableModel::name(), 99999}}, QStringLiteral("ContactSortingKey"));
    ContactTableModel bad(&folder.store(), false);
    EXPECT_EQ(bad.sortingKey(), 18);
}

TEST_F(ContactTable, GroupsSortedWithEqualNamesPaddedAndUnknownGroupShowsAll)
{
    ContactTableModel model(&folder.store(), false);
    model.setSortingKey(-1);
    model.updateTableContent();
    QStringList titles;
    for (const auto& item : model.groupItems())
        titles << item.title;
    // "Team", "team" and "Team" sort together without case, in store order;
    // a title already shown is padded.
    EXPECT_EQ(titles, (QStringList{"All", "Alpha", "Team", "team", "Team "}));

    // indexOf() minds case and returns the first match, so this is index 2, group g1 with p1 and
    // p3, not "team" or the padded title.
    const int team = int(titles.indexOf(QStringLiteral("Team")));
    model.changeGroup(team);
    EXPECT_EQ(uids(model), (QStringList{"p1", "p3"}));
    EXPECT_EQ(defaults().stringForKey(QStringLiteral("ContactAddressBookGroupUID")), QStringLiteral("g1"));

    // A stored uid that no group has selects All at index 0, so all six people are shown.
    defaults().setObject(QStringLiteral("gone"), QStringLiteral("ContactAddressBookGroupUID"));
    ContactTableModel stale(&folder.store(), false);
    stale.setSortingKey(-1);
    stale.updateTableContent();
    EXPECT_EQ(stale.selectedGroupIndex(), 0);
    EXPECT_EQ(uids(stale).size(), 6);
}

TEST_F(ContactTable, EqualNamesAreEachPaddedOnceMore)
{
    // A separate folder keeps the fixture's groups out. The second Team gets one space and the
    // third two, because the title with one space is taken by then.
    ContactFolder same;
    same.write(QStringLiteral("g.vcf"),
               groupCard("a", "Team", {}) + groupCard("b", "Team", {}) + groupCard("c", "Team", {}));
    ContactTableModel model(&same.store(), false);
    model.updateTableContent();
    QStringList titles;
    for (const auto& item : model.groupItems())
        titles << item.title;
    EXPECT_EQ(titles, (QStringList{"All", "Team", "Team ", "Team  "}));
}

TEST_F(ContactTable, ChecksKeepOrderAndReportClearAndChecked)
{
    ContactTableModel model(&folder.store(), true);
    model.setSortingKey(-1);
    model.updateTableContent();
    QSignalSpy spy(&model, &ContactTableModel::checkChanged);
    // Row 4 is p5 and row 0 is p1. setData() and toggleCheck() must feed the same list, in the
    // order of checking.
    model.setData(model.index(4, 0), Qt::Checked, Qt::CheckStateRole);
    model.toggleCheck(0);
    QStringList order;
    for (const auto& p : model.chekedPersonList())
        order << p.uid();
    EXPECT_EQ(order, (QStringList{"p5", "p1"}));
    EXPECT_EQ(model.data(model.index(0, 0), Qt::CheckStateRole).toInt(), Qt::Checked);

    spy.clear();
    // Unchecking p1 still leaves p5, hence CHECKED; unchecking p5 empties the list, hence CLEAR.
    // The argument tells the state after the change.
    model.toggleCheck(0);
    model.setChecked(4, false);
    ASSERT_EQ(spy.size(), 2);
    EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("CHECKED"));
    EXPECT_EQ(spy.at(1).at(0).toString(), QStringLiteral("CLEAR"));

    model.checkAll();
    EXPECT_EQ(model.chekedPersonList().size(), 6);
    // Persons the filter hides stay checked, so clearAll() takes the count from 6 to 5.
    model.setFilter(QStringLiteral("adams"));
    model.clearAll(); // unchecks only the shown person
    EXPECT_EQ(model.chekedPersonList().size(), 5);
}

TEST_F(ContactTable, AClickOnTheSelectedRowReportsOnce)
{
    ContactTableModel model(&folder.store(), false);
    QSignalSpy spy(&model, &ContactTableModel::selectionChanged);
    // A click that changes the selection: the change and the click action.
    model.tableViewSelectionDidChange();
    // Silent, because the change just before it was already reported. That holds for one call, so
    // the next click action reports again.
    model.tableViewSelectionChanged();
    EXPECT_EQ(spy.size(), 1);
    // A click on the selected row: only the click action.
    model.tableViewSelectionChanged();
    EXPECT_EQ(spy.size(), 2);
}

} // namespace

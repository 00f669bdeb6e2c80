#include "environment/CAEnvironment.h"
#include "foundation/LocalizedStringHook.h"

#include <QVariantMap>
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace {

QString pw(const char* key)
{
    return localizedString(QStringLiteral("pw"), QString::fromLatin1(key));
}

} // namespace

TEST(TextCategories, TableListsTheCategoriesInMenuOrderWithTheirNames)
{
    for (const bool withPhotos : {true, false}) {
        SCOPED_TRACE(withPhotos);
        const QVariantList table = CAEnvironment::buildTextCategoryTypes(withPhotos);
        std::vector<int> ids{17, 18, 1, 19, 24, 2, 4, 20, 5, 6, 7, 8, 9, 103, 10, 11, 41, 27, 40, 25, 26, 12};
        if (!withPhotos)
            ids.erase(std::find(ids.begin(), ids.end(), 41));
        ASSERT_EQ(table.size(), int(ids.size()));
        for (int i = 0; i < table.size(); ++i) {
            const QVariantMap entry = table.at(i).toMap();
            EXPECT_EQ(entry.value(QStringLiteral("id")).toInt(), ids[i]) << i;
            EXPECT_FALSE(entry.value(QStringLiteral("lname")).toString().isEmpty()) << i;
        }
        EXPECT_EQ(table.at(2).toMap().value(QStringLiteral("lname")).toString(), pw("Full Name"));
        EXPECT_EQ(table.at(13).toMap().value(QStringLiteral("lname")).toString(), pw("Pager"));
    }
    // Without the Photos library (the default) the shared table has no Photos titles;
    // the base class answers the same table.
    EXPECT_EQ(CAEnvironment::textCategoryTypes(), CAEnvironment::buildTextCategoryTypes(false));
    EXPECT_EQ(CCEnvironment::textCategoryTypes(), CAEnvironment::textCategoryTypes());
}

TEST(TextCategories, LabelsAndKeyWords)
{
    const struct
    {
        int category;
        const char* key; // null: no label
    } cases[] = {
        {128, "Simple Text"}, {1, "Full Name"}, {103, "Pager"}, {12, "Custom"},
        {25, nullptr},        {26, nullptr},    {28, nullptr},  {21, nullptr},
        {-1, nullptr},        {0, nullptr},
    };
    for (const auto& c : cases) {
        const QString label = CAEnvironment::getLabelFromTextCategory(c.category);
        if (c.key)
            EXPECT_EQ(label, pw(c.key)) << c.category;
        else
            EXPECT_TRUE(label.isNull()) << c.category;
        EXPECT_EQ(CCEnvironment::getLabelFromTextCategory(c.category), label) << c.category;
    }

    const struct
    {
        const char* word;
        int category;
    } words[] = {
        {"Text", 128},   {"Simple Text", 128}, {"Other Date", -1}, {"Counter", -1},
        {"Pager", 103},  {"Custom4", 28},      {"Address", 104},   {"Barcode", 106},
        {"Homepage", 11}, {"homepage", -1},    {"", -1},
    };
    for (const auto& w : words)
        EXPECT_EQ(CAEnvironment::getTextCategoryFromKey(QString::fromLatin1(w.word)), w.category) << w.word;
    EXPECT_EQ(CAEnvironment::getKeyFromTextCategory(25), QStringLiteral("Counter"));
    EXPECT_EQ(CAEnvironment::getKeyFromTextCategory(28), QStringLiteral("Custom4"));
    EXPECT_EQ(CAEnvironment::getKeyFromTextCategory(4), QStringLiteral("Job Title"));
    EXPECT_TRUE(CAEnvironment::getKeyFromTextCategory(104).isNull());
    EXPECT_TRUE(CAEnvironment::getKeyFromTextCategory(128).isNull());

    EXPECT_EQ(CAEnvironment::localizedStringsForCategory(QString()), QString(QLatin1String("")));
    EXPECT_FALSE(CAEnvironment::localizedStringsForCategory(QString()).isNull());
    EXPECT_EQ(CAEnvironment::localizedStringsForCategory(QStringLiteral("Name Tags")), pw("Name Tags"));
    EXPECT_EQ(CAEnvironment::localizedStringsForCategory(QStringLiteral("Stickers")), QStringLiteral("Stickers"));
}

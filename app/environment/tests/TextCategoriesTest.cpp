#include "app/environment/CAEnvironment.h"
#include "foundation/LocalizedStringHook.h"

#include <QVariantMap>
#include <gtest/gtest.h>

namespace {

QString pw(const char* key)
{
    return localizedString(QStringLiteral("pw"), QString::fromLatin1(key));
}

} // namespace

TEST(TextCategories, TableListsTheCategoriesInMenuOrderWithTheirNames)
{
    const QVariantList table = CAEnvironment::textCategoryTypes();
    ASSERT_EQ(table.size(), 22);
    const int ids[] = {17, 18, 1, 19, 24, 2, 4, 20, 5, 6, 7, 8, 9, 28, 10, 11, 41, 27, 40, 25, 26, 12};
    for (int i = 0; i < table.size(); ++i) {
        const QVariantMap entry = table.at(i).toMap();
        EXPECT_EQ(entry.value(QStringLiteral("id")).toInt(), ids[i]) << i;
        EXPECT_FALSE(entry.value(QStringLiteral("lname")).toString().isEmpty()) << i;
    }
    EXPECT_EQ(table.at(2).toMap().value(QStringLiteral("lname")).toString(), pw("Full Name"));
    EXPECT_EQ(table.at(9).toMap().value(QStringLiteral("lname")).toString(),
              pw("City, State, ZIP"));
    // Base class: no table of its own.
    EXPECT_TRUE(CCEnvironment::textCategoryTypes().isEmpty());
}

TEST(TextCategories, LabelOfACategory)
{
    const struct
    {
        int category;
        const char* key; // null: no label
    } cases[] = {
        {128, "Simple Text"}, {1, "Full Name"}, {28, "Pager"}, {41, "Photos Title"},
        {12, "Custom"},       {25, nullptr},    {26, nullptr}, {103, nullptr},
        {-1, nullptr},        {0, nullptr},
    };
    for (const auto& c : cases) {
        const QString label = CAEnvironment::getLabelFromTextCategory(c.category);
        if (c.key)
            EXPECT_EQ(label, pw(c.key)) << c.category;
        else
            EXPECT_TRUE(label.isNull()) << c.category;
    }
}

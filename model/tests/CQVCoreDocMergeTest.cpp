// The merge driver that gives per-card fields the number of each printed
// card, and the smart values of date and page-number fields.

#include "model/CQVCoreDoc.h"
#include "model/CQVGroup.h"
#include "model/tests/CQVCoreDocTestKinds.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace doctest;

namespace {

DocKind* perCard(CQVCoreDoc& doc, QString name, int page, bool background, bool master = false)
{
    DocKind* kind = place(doc, std::move(name), page, background, master, 13);
    kind->perCard = true;
    return kind;
}

DocKind* smart(CQVCoreDoc& doc, QString name, int category, int page, bool master = false)
{
    DocKind* kind = place(doc, std::move(name), page, false, master, 18);
    kind->category = textCategory(category);
    return kind;
}

QStringList calls(std::initializer_list<const char*> list)
{
    QStringList result;
    for (const char* call : list)
        result << QString::fromLatin1(call);
    return result;
}

} // namespace

class CQVCoreDocMergeTest : public DocumentTest
{
};

TEST_F(CQVCoreDocMergeTest, PerCardFieldsAreReachedMastersFirstBackgroundFirstInsideGroups)
{
    CQVCoreDoc doc;
    doc.addPage(2, 0, -1);
    doc.addMasterPageAt(-1);
    perCard(doc, QStringLiteral("p1"), 1, false);
    perCard(doc, QStringLiteral("p0fore"), 0, false);
    place(doc, QStringLiteral("plain"), 0, false);
    perCard(doc, QStringLiteral("p0back"), 0, true);
    auto* member = new DocKind(13, QStringLiteral("grouped"));
    member->perCard = true;
    auto* group = new CQVGroup({new DocKind(1, QStringLiteral("beside")), member});
    doc.AddObject(group, 0, false, true, 0, nullptr);

    doc.setValueObjects(3);
    EXPECT_EQ(callLog(), calls({"grouped:SetValue 3", "p0back:SetValue 3", "p0fore:SetValue 3",
                                "p1:SetValue 3"}));
    callLog().clear();
    doc.clearObjects();
    doc.resetObjects();
    EXPECT_EQ(callLog(), calls({"grouped:Clear", "p0back:Clear", "p0fore:Clear", "p1:Clear",
                                "grouped:Reset", "p0back:Reset", "p0fore:Reset", "p1:Reset"}));
}

TEST_F(CQVCoreDocMergeTest, OnlyThePerCardFieldsOfTheOnePageAreDrawnOverTheCard)
{
    CQVCoreDoc doc;
    doc.addPage(2, 0, -1);
    doc.addMasterPageForPage(1);
    perCard(doc, QStringLiteral("master"), 0, false, true);
    perCard(doc, QStringLiteral("page0"), 0, false);
    place(doc, QStringLiteral("plain"), 1, true);
    perCard(doc, QStringLiteral("fore"), 1, false);
    perCard(doc, QStringLiteral("back"), 1, true);

    doc.DrawCounterComponents(1, nullptr);
    EXPECT_EQ(callLog(), calls({"back:draw", "fore:draw"}));
    callLog().clear();
    doc.DrawCounterComponents(2, nullptr);
    EXPECT_TRUE(callLog().isEmpty());
}

TEST_F(CQVCoreDocMergeTest, SmartFieldsGetTheirSidesNumberAndThePageCount)
{
    CQVCoreDoc doc;
    doc.addPage(2, 0, -1);
    doc.addPage(2, 0, -1);
    doc.addMasterPageForPage(2);
    DocKind* onPage = smart(doc, QStringLiteral("number"), 131, 1);
    DocKind* onMaster = smart(doc, QStringLiteral("master"), 133, 0, true);
    DocKind* date = smart(doc, QStringLiteral("date"), 129, 0);
    DocKind* other = smart(doc, QStringLiteral("other"), 130, 0);
    DocKind* another = smart(doc, QStringLiteral("another"), 134, 2);
    auto* member = new DocKind(18, QStringLiteral("grouped"));
    member->category = textCategory(132);
    doc.AddObject(new CQVGroup({member}), 2, true, false, 0, nullptr);

    const QDateTime before = QDateTime::currentDateTime();
    doc.validateObjectsValue(false);
    EXPECT_EQ(onPage->lastValue.mKind, CDDVariant::kindIntegers);
    EXPECT_EQ(onPage->lastValue.mValue1, 2);
    EXPECT_EQ(onPage->lastValue.mValue2, 3);
    EXPECT_FALSE(onPage->lastValue.mFlag);
    EXPECT_EQ(onMaster->lastValue.mValue1, 1);
    EXPECT_EQ(onMaster->lastValue.mValue2, 3);
    EXPECT_EQ(member->lastValue.mValue1, 3);
    EXPECT_EQ(date->lastValue.mKind, CDDVariant::kindObject);
    EXPECT_GE(date->lastValue.mObject.toDateTime(), before);
    EXPECT_TRUE(date->lastValue.mString1.isEmpty());
    EXPECT_EQ(other->values, 0);
    EXPECT_EQ(another->values, 0);

    doc.validateObjectsValue(true);
    EXPECT_TRUE(onPage->lastValue.mFlag);
    EXPECT_TRUE(onMaster->lastValue.mFlag);
}

TEST_F(CQVCoreDocMergeTest, AMasterPageShowsTheNumberOfThePageItIsShownUnder)
{
    CQVCoreDoc doc;
    doc.addPage(2, 0, -1);
    doc.addPage(2, 0, -1);
    doc.addMasterPageForPage(2);
    DocKind* number = smart(doc, QStringLiteral("number"), 131, 0, true);
    const int before = number->values;

    doc.validateMasterPageObjectsValueForPage(5);
    doc.validateMasterPageObjectsValueForPage(0);
    EXPECT_EQ(number->values, before);

    doc.validateObjectsValue(true);
    doc.validateMasterPageObjectsValueForPage(2);
    EXPECT_EQ(number->values, before + 2);
    EXPECT_EQ(number->lastValue.mValue1, 3);
    EXPECT_EQ(number->lastValue.mValue2, 3);
    EXPECT_FALSE(number->lastValue.mFlag);
}

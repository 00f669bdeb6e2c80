// Records that cannot become page objects are reported, not silently lost.

#include "model/CQVGroup.h"
#include "model/CQVReadReport.h"
#include "model/tests/CQVComponentTestKinds.h"

#include <thread>

using componenttest::readingArchive;
using componenttest::RegisteredKinds;

namespace {

QVariantMap classRecord(const char* className)
{
    return QVariantMap{{QStringLiteral("Class ID"), QString::fromLatin1(className)}};
}

QVariantMap groupRecord(const QVariantList& members)
{
    QVariantMap record = classRecord("Group");
    record.insert(QStringLiteral("Angle"), QStringLiteral("0.000"));
    record.insert(QStringLiteral("FlipX"), QStringLiteral("NO"));
    record.insert(QStringLiteral("FlipY"), QStringLiteral("NO"));
    record.insert(QStringLiteral("Group's Compoments"), members);
    return record;
}

std::unique_ptr<CQVComponent> read(const QVariantMap& record)
{
    return std::unique_ptr<CQVComponent>(
        CQVComponent::SerializeFromArchive(readingArchive(record), nullptr, nullptr));
}

} // namespace

TEST(CQVReadReportTest, RecordsThatGiveNoObjectMakeTheReadPartial)
{
    RegisteredKinds kinds;
    struct Case
    {
        const char* what;
        QVariantMap record;
    };
    const Case cases[] = {
        {"unknown class name", classRecord("Table")},
        {"no class id", QVariantMap{}},
    };
    for (const Case& c : cases) {
        CQVReadReport report;
        EXPECT_EQ(read(c.record), nullptr) << c.what;
        EXPECT_TRUE(report.isPartial()) << c.what;
        EXPECT_EQ(report.problems().size(), 1) << c.what;
    }

    CQVReadReport report;
    kinds.failNext = true;
    EXPECT_EQ(read(classRecord("Picture")), nullptr);
    EXPECT_TRUE(report.isPartial()) << "a kind that cannot read its record";
}

TEST(CQVReadReportTest, KindsWithoutAMakerAreReported)
{
    CQVReadReport report; // no kinds registered
    EXPECT_EQ(read(classRecord("Picture")), nullptr);
    EXPECT_TRUE(report.isPartial());
}

TEST(CQVReadReportTest, GoodRecordsAndRetiredTextCategoriesLeaveTheReadWhole)
{
    RegisteredKinds kinds;
    CQVReadReport report;
    EXPECT_NE(read(classRecord("Picture")), nullptr);
    QVariantMap retired = classRecord("Text");
    retired.insert(QStringLiteral("Text Category"), 130);
    EXPECT_EQ(read(retired), nullptr) << "retired categories give no object by design";
    EXPECT_FALSE(report.isPartial());
}

TEST(CQVReadReportTest, AGroupKeepsTheMembersItCanRead)
{
    RegisteredKinds kinds;
    CQVReadReport report;
    const auto group = read(groupRecord({classRecord("Picture"), classRecord("Table"),
                                         classRecord("Smart Field")}));
    ASSERT_NE(group, nullptr);
    const auto& members = dynamic_cast<CQVGroup*>(group.get())->getComponents();
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0]->getClassID(), 6);
    EXPECT_EQ(members[1]->getClassID(), 18);
    EXPECT_EQ(report.problems().size(), 1);

    CQVReadReport inner;
    EXPECT_EQ(read(groupRecord({classRecord("Table")})), nullptr)
        << "a group none of whose members can be read is not made";
    EXPECT_TRUE(inner.isPartial());
    EXPECT_EQ(report.problems().size(), 1) << "the innermost report collects";
}

TEST(CQVReadReportTest, ReportsAreThreadConfined)
{
    CQVReadReport report;
    std::thread worker([] { CQVReadReport::note(QStringLiteral("elsewhere")); });
    worker.join();
    EXPECT_FALSE(report.isPartial());
}

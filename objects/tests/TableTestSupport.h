#pragma once

// Shared fixture of the table tests: a private settings file, the text and
// picture coders of the archive, and the 3 × 2 grid at (10, 20) of 300 × 90
// points with column lines at 0, 100, 200, 300 and row lines at 0, 45, 90.

#include "drawing/CDDArchive.h"
#include "drawing/CDDArchivePictureCoder.h"
#include "drawing/CDDPictureArchiveCoder.h"
#include "objects/CQVTable.h"
#include "platform/defaults/UserDefaults.h"
#include "tests/support/TestSupport.h"
#include "text/CDDTextArchiveCoder.h"

#include <QImage>
#include <QStringList>
#include <QtGlobal>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace tabletest {

class TableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::UserDefaults::standardUserDefaults().setFilePath(
            plenwick::test::tempPath(QStringLiteral("defaults.plist")));
        CDDTextArchiveCoder::install();
        CDDPictureArchiveCoder::install();
        CDDArchivePictureCoder::install(std::make_shared<CDDPictureArchiveCoder>());
    }
    void TearDown() override
    {
        CDDArchivePictureCoder::install(nullptr);
        platform::UserDefaults::standardUserDefaults().setFilePath(QString());
    }

    static std::unique_ptr<CQVTable> grid()
    {
        return std::make_unique<CQVTable>(10, 20, 300, 90, 3, 2, nullptr);
    }

    static std::vector<double> positions(const CQVTable& table, tableDirectGuideOrientation o)
    {
        std::vector<double> result;
        for (int i = 0; i < table.tableDirectGuideCount(o); ++i)
            result.push_back(table.tableDirectGuideAtIndex(i, o)->position());
        return result;
    }

    static CQVTableDirectGuide* column(const CQVTable& table, int i)
    {
        return table.tableDirectGuideAtIndex(i, tableDirectGuideVertical);
    }
    static CQVTableDirectGuide* row(const CQVTable& table, int i)
    {
        return table.tableDirectGuideAtIndex(i, tableDirectGuideHorizontal);
    }
    static CQVTableCell* cell(const CQVTable& table, int i) { return table.cells().at(size_t(i)); }

    // The record the object writes into a flat archive.
    static QVariantMap recordOf(CQVComponent& object)
    {
        CDDArchive archive(true, packageTypeFlat, CDDString());
        EXPECT_TRUE(object.Serialize(archive, nullptr));
        return archive.dictionary();
    }
    static void readInto(CQVComponent& object, const QVariantMap& record)
    {
        CDDArchive archive(false, packageTypeFlat, CDDString());
        archive.setDictionary(record);
        EXPECT_TRUE(object.Serialize(archive, nullptr));
    }
};

// Collects the log lines written while it lives.
class LogCapture
{
public:
    LogCapture()
    {
        lines().clear();
        mPrevious = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& m) { lines() << m; });
    }
    ~LogCapture() { qInstallMessageHandler(mPrevious); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    static QStringList& lines()
    {
        static QStringList l;
        return l;
    }

private:
    QtMessageHandler mPrevious = nullptr;
};

} // namespace tabletest

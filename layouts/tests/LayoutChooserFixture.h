/*
 * Writes four fixed formats and a mail address into a temporary folder, then points the
 * process-wide bundle, defaults and layout settings there before the shared lists are reset, so
 * the next load reads the test's data. TearDown drops those lists again and takes the paths back.
 * The row numbers and lists the tests expect follow from the order and content of the XML, so a
 * change there has to be matched in them.
 */
#pragma once

// A resource folder of a few known stocks, private defaults and custom
// layouts file, for the chooser and editor tests.

#include "environment/ApplicationBundle.h"
#include "layouts/CPageSizeFormats.h"
#include "layouts/CTemplateFormat.h"
#include "platform/defaults/UserDefaults.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace chooser_test {

// Plain Ten carries 5371 in its stock name but not in its ID, so a search for that number has to
// look beyond the ID. The description 8371/5911 holds two stocks in one entry, and two formats
// have no Models.
inline const char* const kFormats = R"(<?xml version="1.0" encoding="UTF-8"?>
<Formats>
  <Format>
    <Manufacturer>Avery</Manufacturer>
    <ID>Avery 5371</ID>
    <Category>Business Cards</Category>
    <PageSize>Letter</PageSize>
    <Labels><Label><LabelType>0</LabelType><LeftMargin>0.75in</LeftMargin><TopMargin>0.5in</TopMargin>
      <Width>3.5in</Width><Height>2in</Height><Columns>2</Columns><Rows>5</Rows></Label></Labels>
    <Models><Model><Description>5371</Description></Model><Model><Description>8371/5911</Description></Model></Models>
  </Format>
  <Format>
    <Manufacturer>Avery</Manufacturer>
    <ID>Avery 8859 Clean Edge</ID>
    <Category>Business Cards</Category>
    <PageSize>A4</PageSize>
    <Labels><Label><LabelType>0</LabelType><LeftMargin>20mm</LeftMargin><TopMargin>13.5mm</TopMargin>
      <Width>85mm</Width><Height>54mm</Height><Columns>2</Columns><Rows>5</Rows></Label></Labels>
  </Format>
  <Format>
    <Manufacturer>Your Own</Manufacturer>
    <ID>Plain Ten</ID>
    <Category>Business Cards</Category>
    <PageSize>A4</PageSize>
    <Labels><Label><LabelType>0</LabelType><LeftMargin>20mm</LeftMargin><TopMargin>13.5mm</TopMargin>
      <Width>85mm</Width><Height>54mm</Height><Columns>2</Columns><Rows>5</Rows></Label></Labels>
    <Models><Model><Description>Fits 5371 sheets</Description></Model></Models>
  </Format>
  <Format>
    <Manufacturer>Your Own</Manufacturer>
    <ID>Folded Four</ID>
    <Category>Folded Business Cards</Category>
    <PageSize>A4</PageSize>
    <Labels><Label><LabelType>0</LabelType><LeftMargin>15mm</LeftMargin><TopMargin>15mm</TopMargin>
      <Width>170mm</Width><Height>55mm</Height><Columns>1</Columns><Rows>4</Rows></Label></Labels>
  </Format>
</Formats>
)";

// The address already has a query with an encoded subject, so a mail body has to join that query
// rather than start one.
inline const char* const kInfo = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>
<key>QVPaperMailURL</key><string>mailto:layouts@example.org?subject=New%20layout</string>
</dict></plist>
)";

class Fixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString res = plenwick::test::tempPath(QStringLiteral("res"));
        QDir().mkpath(res + QStringLiteral("/layouts"));
        write(res + QStringLiteral("/layouts/PWK_Formats.xml"), kFormats);
        QFile::copy(QStringLiteral(PLENWICK_SOURCE_DIR "/resources/layouts/PWK_PageSizes.xml"),
                    res + QStringLiteral("/layouts/PWK_PageSizes.xml"));
        write(res + QStringLiteral("/Info.plist"), kInfo);
        ApplicationBundle::setResourcesPath(res);
        platform::UserDefaults::standardUserDefaults().setFilePath(
            plenwick::test::tempPath(QStringLiteral("defaults.plist")));
        CTemplateFormat::setCustomLayoutsFilePath(
            plenwick::test::tempPath(QStringLiteral("data/CustomPapers.plist")));
        CTemplateFormat::resetSharedLayouts();
        CPageSizeFormats::reset();
    }
    void TearDown() override
    {
        CTemplateFormat::resetSharedLayouts();
        CPageSizeFormats::reset();
        CTemplateFormat::setCustomLayoutsFilePath(QString());
        platform::UserDefaults::standardUserDefaults().setFilePath(QString());
        ApplicationBundle::setResourcesPath(QString());
    }
    // Returns void because ASSERT_TRUE leaves the function it stands in; a failed open ends this
    // helper, not its caller. The file is closed when f goes out of scope, so the text is flushed
    // before anything reads it.
    static void write(const QString& path, const char* text)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // Compares the ID exactly, case included, and gives null for an unknown one. Callers
    // dereference the result, so the ID has to be one of those in kFormats.
    static LayoutPtr predefined(const QString& id)
    {
        for (const LayoutPtr& l : *CTemplateFormat::parseFormatXML()) {
            if (l->ID() == id)
                return l;
        }
        return nullptr;
    }
};

} // namespace chooser_test

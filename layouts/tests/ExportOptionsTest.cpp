// The export options: the stored dictionaries and their damaged forms, the
// options window driven offscreen, and the PDF workflows it may offer.

#include "environment/AppFoundationEnvironment.h"
#include "environment/CAEnvironment.h"
#include "environment/CCEnvironment.h"
#include "foundation/MeasurementUnits.h"
#include "layouts/ExportOptions.h"
#include "layouts/PDFServices.h"
#include "layouts/tests/ImpositionTestSupport.h"
#include "layouts/ui/CCExportAccViewController.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

using plenwick::test::tempPath;

// Covers export options from the stored dictionary through the options window and back, with the
// PDF workflows that window can list. ExportOptions::fromDictionary brings stored values into
// range, the controller shows them for the chosen format, and OK writes them under that format's
// key, where stored() reads them. A dictionary, measurement unit or workflow that should show in
// the window has to be in place before controller() is called, because that call ends by preparing
// the window. The defaults, the shared environment and the services folder outlive a controller,
// so SetUp and TearDown put them in a known state.
class ExportOptionsTest : public imposition::ImpositionFixture
{
protected:
    void SetUp() override
    {
        ImpositionFixture::SetUp();
        // The fields' formatters follow the application's measurement unit.
        AppFoundationEnvironment::install();
        // Field texts such as "0.0 pt" and typed numbers such as "80" are read in this unit.
        CCEnvironment::setMeasurementUnits(cardUnitsPoints);
    }
    void TearDown() override
    {
        // One test puts a script in the real services folder, and one left behind would appear in
        // the pop-up of later tests.
        QDir(pdfservices::folder()).removeRecursively();
        FoundationEnvironment::setShared(nullptr);
        ImpositionFixture::TearDown();
    }
    // A controller with the four formats, the given one chosen.
    std::unique_ptr<CCExportAccViewController> controller(const QString& format)
    {
        // The order matters: the formats are added first so that findData can turn the format into
        // an index, that index is chosen next, and the window is prepared last, for the format
        // then chosen.
        auto c = std::make_unique<CCExportAccViewController>();
        c->addFormat(QStringLiteral("PDF"), ExportOptions::kFormatPDF);
        c->addFormat(QStringLiteral("EPS"), ExportOptions::kFormatEPS);
        c->addFormat(QStringLiteral("TIFF"), ExportOptions::kFormatTIFF);
        c->addFormat(QStringLiteral("JPEG"), ExportOptions::kFormatJPEG);
        c->savePopUp(c->savePopup()->findData(format));
        c->prepareOptionsWindow();
        return c;
    }
    // Gives an empty map when nothing is stored, which the tests use to show that nothing was
    // written. An empty format reads the general dictionary.
    static QVariantMap stored(const QString& format)
    {
        return defaults().dictionaryForKey(ExportOptions::keyForFormat(format));
    }
    // Returns void because the ASSERT macros need that; a failure leaves this function, not the
    // calling test. The permissions are set explicitly after writing, so the process's umask does
    // not affect them.
    static void makeFile(const QString& path, QFileDevice::Permissions permissions)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\nexit 0\n");
        file.close();
        ASSERT_TRUE(file.setPermissions(permissions));
    }
    // Owner may read, write and run; group and others may read and run. Group write is left out
    // because that bit alone makes a script refused.
    static constexpr QFileDevice::Permissions kScript =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
        QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
        QFileDevice::ExeOther;
};

// A damaged value must not spoil the others: each entry falls back or is limited by itself, and no
// input makes the read fail.
TEST_F(ExportOptionsTest, DamagedDictionariesReadWithinTheirRanges)
{
    struct Case
    {
        const char* name;
        QVariantMap dictionary;
        double bleed;
        int resolution;
        std::optional<double> quality;
        int colorModel;
    };
    const Case cases[] = {
        {"absent", {}, 0, 600, std::nullopt, 0},
        {"negative bleed, zero resolution",
         {{"BleedsSize", -5.0}, {"Resolution", 0}},
         0, 600, std::nullopt, 0},
        {"huge values",
         {{"BleedsSize", 1e9}, {"Resolution", 100000}, {"CompressionFactor", 50.0},
          {"ColorModel", 7}},
         72, 2400, 10.0, 0},
        {"low resolution, CMYK", {{"Resolution", 10}, {"ColorModel", 1}}, 0, 72, std::nullopt, 1},
        {"wrong types",
         {{"BleedsSize", QStringLiteral("nine")}, {"Resolution", QVariantList{300}},
          {"CompressionFactor", QVariantMap{}}, {"UseBleeds", QStringLiteral("YES")}},
         0, 600, std::nullopt, 0},
        {"a good dictionary",
         {{"BleedsSize", 9.0}, {"Resolution", qint64(300)}, {"CompressionFactor", 4.0},
          {"UseBleeds", true}},
         9, 300, 4.0, 0},
    };
    // The bleed is held to 0 to 72 and the resolution to at most 2400. A resolution of 0 or of the
    // wrong type gives the default 600, while 10 is a usable number and is raised to 72. A factor
    // of 50 becomes 10, and color model 7 becomes 0. The list holding 300 is not unwrapped; it
    // counts as a wrong type.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ExportOptions options = ExportOptions::fromDictionary(c.dictionary);
        EXPECT_DOUBLE_EQ(options.bleedsSize, c.bleed);
        EXPECT_EQ(options.resolution, c.resolution);
        // Both sides are optionals, so a quality that was never stored differs from a stored 0.
        EXPECT_EQ(options.compressionFactor, c.quality);
        EXPECT_EQ(options.colorModel, c.colorModel);
        EXPECT_FALSE(options.useTIFFCompression);
    }
    // bleed() gives the size while bleeds are on and 0 while they are off; bleedsSize itself keeps
    // its 9.
    EXPECT_EQ(ExportOptions::fromDictionary({{"UseBleeds", true}, {"BleedsSize", 9.0}}).bleed(), 9);
    EXPECT_EQ(ExportOptions::fromDictionary({{"UseBleeds", false}, {"BleedsSize", 9.0}}).bleed(), 0);
}

// TIFF has a resolution field and PDF has none, so the pair covers both answers of
// currentResolution().
TEST_F(ExportOptionsTest, ANeverStoredFormatShowsTheDefaults)
{
    for (const QString& format : {ExportOptions::kFormatTIFF, ExportOptions::kFormatPDF}) {
        SCOPED_TRACE(qPrintable(format));
        auto c = controller(format);
        EXPECT_FALSE(c->bleedsBox()->isChecked());
        EXPECT_DOUBLE_EQ(c->sizeStepper()->value(), 0);
        EXPECT_EQ(c->sizeField()->text(), QStringLiteral("0.0 pt"));
        EXPECT_FALSE(c->cutMarksBox()->isChecked());
        // Cut marks and the size field depend on bleeds, so they stay disabled while that box is
        // off.
        EXPECT_FALSE(c->cutMarksBox()->isEnabled());
        EXPECT_FALSE(c->sizeField()->isEnabled());
        // No quality is stored, so the slider shows 7.
        EXPECT_EQ(c->qualitySlider()->value(), 7);
        EXPECT_FALSE(c->lzwBox()->isChecked());
        EXPECT_EQ(c->tiffColorModel()->currentData().toInt(), 0);
        EXPECT_FALSE(c->pdfCurvesBox()->isChecked());
        EXPECT_EQ(c->pdfFiltersPopUp()->currentText(), QStringLiteral("None"));
        if (format == ExportOptions::kFormatTIFF) {
            // Compares pointers: the current field must be the TIFF one itself, not another
            // showing the same number.
            ASSERT_EQ(c->currentResolution(), c->tiffResolution());
            EXPECT_EQ(c->tiffResolution()->value(), 600);
        } else {
            EXPECT_EQ(c->currentResolution(), nullptr);
        }
    }
}

// The panel defaults are written to the stored dictionaries, so they have to be registered before
// the controller is built.
TEST_F(ExportOptionsTest, JPEGAfterThePanelDefaultsShowsItsBleedAndResolution)
{
    ExportOptions::registerPanelDefaults();
    auto c = controller(ExportOptions::kFormatJPEG);
    EXPECT_FALSE(c->bleedsBox()->isChecked());
    // The size of 9 points is shown even though the bleeds box is off; the two are stored
    // separately.
    EXPECT_DOUBLE_EQ(c->sizeStepper()->value(), 9);
    EXPECT_EQ(c->jpegResolution()->value(), 150);
    EXPECT_EQ(c->qualitySlider()->value(), 7);
    // The general dictionary has bleeds on; existing ones are kept.
    EXPECT_TRUE(stored(QString()).value("UseBleeds").toBool());
    // Registering again must leave a dictionary that exists alone, so the resolution stays 300 and
    // does not return to 150.
    defaults().setObject(QVariantMap{{"Resolution", 300}}, QStringLiteral("QVExportJPEGOptions"));
    ExportOptions::registerPanelDefaults();
    EXPECT_EQ(stored(ExportOptions::kFormatJPEG).value("Resolution").toInt(), 300);
}

// OK writes the full set of keys whichever format is chosen, so a reader finds the entries of
// other formats too. Both-sides is kept in CCEnvironment instead of the dictionary.
TEST_F(ExportOptionsTest, OKStoresAllTenEntriesOfTheChosenFormat)
{
    const QStringList keys = {"BleedsSize",        "PrintCutMarks", "UseBleeds",
                              "Resolution",        "CompressionFactor",
                              "UseTIFFCompression", "ColorModel",   "PDFFilterName",
                              "PDFFilterPath",     "ConvertTextToCurves"};
    {
        auto c = controller(ExportOptions::kFormatJPEG);
        QTest::mouseClick(c->bleedsBox(), Qt::LeftButton);
        c->sizeStepper()->setValue(12);
        c->qualitySlider()->setValue(4);
        c->jpegResolution()->setValue(300);
        // The window is not shown in this test, so isVisible() would be false in any case;
        // isVisibleTo asks whether the note would appear along with its parent.
        EXPECT_FALSE(c->jpegColorModelNote()->isVisibleTo(c->jpegColorModel()->parentWidget()));
        c->jpegColorModel()->setCurrentIndex(1);
        // JPEG is written in RGB: the window says so beside the choice.
        EXPECT_TRUE(c->jpegColorModelNote()->isVisibleTo(c->jpegColorModel()->parentWidget()));
        EXPECT_TRUE(c->jpegColorModelNote()->text().contains(QStringLiteral("TIFF")));
        c->bothSidesBox()->setChecked(true);
        QTest::mouseClick(c->okButton(), Qt::LeftButton);
        const QVariantMap jpeg = stored(ExportOptions::kFormatJPEG);
        // A QVariantMap lists its keys in ascending order, so the expected list is sorted before
        // comparing.
        EXPECT_EQ(QStringList(jpeg.keys()), [&] {
            QStringList sorted = keys;
            sorted.sort();
            return sorted;
        }());
        EXPECT_DOUBLE_EQ(jpeg.value("CompressionFactor").toDouble(), 4);
        EXPECT_DOUBLE_EQ(jpeg.value("BleedsSize").toDouble(), 12);
        EXPECT_TRUE(jpeg.value("UseBleeds").toBool());
        EXPECT_EQ(jpeg.value("Resolution").toInt(), 300);
        // The choice is stored as made, even though the note says the file is written in RGB.
        EXPECT_EQ(jpeg.value("ColorModel").toInt(), 1);
        EXPECT_EQ(jpeg.value("PDFFilterName").toString(), QStringLiteral("None"));
        EXPECT_EQ(jpeg.value("PDFFilterPath").toString(), QString());
        // The setting is the reverse of the box: with both sides checked, rendering is not limited
        // to the current page.
        EXPECT_FALSE(CCEnvironment::renderCurrentPageOnly());
    }
    {
        auto c = controller(ExportOptions::kFormatTIFF);
        c->qualitySlider()->setValue(9);
        c->lzwBox()->setChecked(true);
        c->bothSidesBox()->setChecked(false);
        QTest::mouseClick(c->okButton(), Qt::LeftButton);
        const QVariantMap tiff = stored(ExportOptions::kFormatTIFF);
        EXPECT_EQ(tiff.size(), 10);
        // The slider was moved to 9, yet a TIFF stores 0: the quality is not taken for this
        // format, but its key is still written.
        EXPECT_DOUBLE_EQ(tiff.value("CompressionFactor").toDouble(), 0);
        EXPECT_TRUE(tiff.value("UseTIFFCompression").toBool());
        EXPECT_FALSE(tiff.value("ConvertTextToCurves").toBool());
        EXPECT_TRUE(CCEnvironment::renderCurrentPageOnly());
    }
    {
        // Cancel stores nothing.
        auto c = controller(ExportOptions::kFormatEPS);
        // A changed box makes this a real test: if Cancel stored the options, the EPS dictionary
        // would no longer be empty.
        c->epsCurvesBox()->setChecked(true);
        QTest::mouseClick(c->cancelButton(), Qt::LeftButton);
        EXPECT_TRUE(stored(ExportOptions::kFormatEPS).isEmpty());
    }
}

// The limit is checked when OK is pressed. A refused value stores nothing and leaves the window
// open, so the same controller can then accept a corrected one.
TEST_F(ExportOptionsTest, ABleedAbove72PointsKeepsTheWindowOpen)
{
    auto c = controller(ExportOptions::kFormatPDF);
    QTest::mouseClick(c->bleedsBox(), Qt::LeftButton);
    // Needed for the isVisible() checks, which are false for any widget whose window is not shown.
    c->optionsWindow()->show();
    // 80 is 8 points over the limit. setText does not send the signals of finished typing, so OK
    // has to read the field's text itself.
    c->sizeField()->setText(QStringLiteral("80"));
    QTest::mouseClick(c->okButton(), Qt::LeftButton);
    EXPECT_TRUE(c->optionsWindow()->isVisible());
    EXPECT_TRUE(c->errorLabel()->isVisible());
    EXPECT_TRUE(stored(ExportOptions::kFormatPDF).isEmpty());

    c->sizeField()->setText(QStringLiteral("18"));
    QTest::mouseClick(c->okButton(), Qt::LeftButton);
    EXPECT_FALSE(c->optionsWindow()->isVisible());
    EXPECT_DOUBLE_EQ(stored(ExportOptions::kFormatPDF).value("BleedsSize").toDouble(), 18);
}

// A step is 1/8 in (9 points) for inches, 1 point for points and 1 mm for both metric units. Two
// steps in inches give 18 points, shown as 0.250 in; two in centimeters give about 5.67 points.
TEST_F(ExportOptionsTest, TheStepperStepsByOneUnitOfTheUsersMeasure)
{
    struct Case
    {
        int units;
        double step;
    };
    for (const Case u : {Case{cardUnitsInches, 9.0}, Case{cardUnitsPoints, 1.0},
                         Case{cardUnitsMillimeters, 72.0 / 25.4},
                         Case{cardUnitsCentimeters, 72.0 / 25.4}}) {
        SCOPED_TRACE(u.units);
        // Set before the controller is built, so that its window is prepared in this unit.
        CCEnvironment::setMeasurementUnits(u.units);
        auto c = controller(ExportOptions::kFormatTIFF);
        QTest::mouseClick(c->bleedsBox(), Qt::LeftButton);
        c->sizeStepper()->stepUp();
        c->sizeStepper()->stepUp();
        EXPECT_NEAR(c->sizeStepper()->value(), 2 * u.step, 1e-3);
        if (u.units == cardUnitsInches)
            EXPECT_EQ(c->sizeField()->text(), QStringLiteral("0.250 in"));
    }
}

// A workflow is a script directly in the folder or a .workflow folder with a program named run.
// The refused entries each break one rule, so a failure points to that rule.
TEST_F(ExportOptionsTest, OnlyWorkflowsThatMayRunAreListed)
{
    const QString folder = tempPath(QStringLiteral("services"));
    const QString outside = tempPath(QStringLiteral("outside"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QDir().mkpath(outside));
    makeFile(folder + QStringLiteral("/Mail PDF.sh"), kScript);
    makeFile(folder + QStringLiteral("/notes.txt"),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    // Runnable like the accepted script, but its group may change it, and that is enough to leave
    // it out.
    makeFile(folder + QStringLiteral("/shared.sh"), kScript | QFileDevice::WriteGroup);
    makeFile(outside + QStringLiteral("/elsewhere.sh"), kScript);
    // The target has the permissions of an accepted script, so being a link out of the folder is
    // what rules it out.
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/elsewhere.sh"),
                            folder + QStringLiteral("/link.sh")));
    // A workflow folder with its program, and one without.
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/Archive.workflow")));
    makeFile(folder + QStringLiteral("/Archive.workflow/run"), kScript);
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/Empty.workflow")));

    std::vector<pdfservices::Workflow> found = pdfservices::listWorkflows(folder);
    // Sorted here because the test does not rely on the order in which the folder is listed.
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return a.name < b.name; });
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].name, QStringLiteral("Archive.workflow"));
    EXPECT_EQ(found[0].title, QStringLiteral("Archive"));
    EXPECT_EQ(found[1].name, QStringLiteral("Mail PDF.sh"));
    EXPECT_EQ(found[1].title, QStringLiteral("Mail PDF"));

    // The program comes back as a canonical path, so the expected path is made canonical too; the
    // temporary folder may itself lie behind a link.
    EXPECT_EQ(pdfservices::programFor(folder, QStringLiteral("Archive.workflow")),
              QFileInfo(folder + QStringLiteral("/Archive.workflow/run")).canonicalFilePath());
    // programFor has to refuse by itself what the listing leaves out: a path that climbs out of
    // the folder, a link, a file that cannot be run, an empty name and the parent folder.
    for (const char* refused : {"../outside/elsewhere.sh", "link.sh", "notes.txt", "", ".."})
        EXPECT_FALSE(pdfservices::programFor(folder, QString::fromUtf8(refused))) << refused;
    // A folder that does not exist is an empty list, not an error.
    EXPECT_TRUE(pdfservices::listWorkflows(tempPath(QStringLiteral("missing"))).empty());
}

// The stored dictionary names a script that exists for the first window and is gone for the
// second.
TEST_F(ExportOptionsTest, TheWorkflowPopUpOffersTheServicesAndForgetsOnesThatAreGone)
{
    ASSERT_TRUE(QDir().mkpath(pdfservices::folder()));
    makeFile(pdfservices::folder() + QStringLiteral("/Mail PDF.sh"), kScript);
    defaults().setObject(QVariantMap{{"PDFFilterName", QStringLiteral("Mail PDF")},
                                     {"PDFFilterPath", QStringLiteral("Mail PDF.sh")}},
                         QStringLiteral("QVExportPDFOptions"));
    {
        auto c = controller(ExportOptions::kFormatPDF);
        // "None", a separator, the script.
        ASSERT_EQ(c->pdfFiltersPopUp()->count(), 3);
        EXPECT_EQ(c->pdfFiltersPopUp()->currentText(), QStringLiteral("Mail PDF"));
        QTest::mouseClick(c->okButton(), Qt::LeftButton);
        // The file name is stored without its folder.
        EXPECT_EQ(stored(ExportOptions::kFormatPDF).value("PDFFilterPath").toString(),
                  QStringLiteral("Mail PDF.sh"));
    }
    QFile::remove(pdfservices::folder() + QStringLiteral("/Mail PDF.sh"));
    {
        auto c = controller(ExportOptions::kFormatPDF);
        // The dictionary still names the removed script here. The window falls back to "None", and
        // it is OK that then replaces the stored name and clears the path.
        EXPECT_EQ(c->pdfFiltersPopUp()->currentText(), QStringLiteral("None"));
        QTest::mouseClick(c->okButton(), Qt::LeftButton);
        EXPECT_EQ(stored(ExportOptions::kFormatPDF).value("PDFFilterName").toString(),
                  QStringLiteral("None"));
        EXPECT_EQ(stored(ExportOptions::kFormatPDF).value("PDFFilterPath").toString(), QString());
    }
}

TEST_F(ExportOptionsTest, ChoosingAFormatTellsTheDocumentAndRemembersTheChoice)
{
    auto c = controller(ExportOptions::kFormatPDF);
    QString told;
    c->setSaveTypeHandler([&](const QString& format) { told = format; });
    // Index 2 is TIFF, the third format that controller() adds. The handler was attached after
    // that helper made its own choice, so it hears this one alone.
    c->savePopUp(2);
    EXPECT_EQ(told, ExportOptions::kFormatTIFF);
    EXPECT_TRUE(c->optionsButton()->isEnabled());
    EXPECT_EQ(CAEnvironment::recentExportSaveType(), 2);
    QAction plain;
    QAction excluded;
    // The tag marks a menu item that is not available for export; an action without data stays
    // enabled.
    excluded.setData(CCExportAccViewController::kNoExportMenuTag);
    EXPECT_TRUE(c->validateMenuItem(&plain));
    EXPECT_FALSE(c->validateMenuItem(&excluded));
}

} // namespace

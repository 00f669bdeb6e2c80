// The open panel of data files, offscreen: the options it shows and hands
// back, and the files it refuses to take.

#include "contacts/ui/OpenFilesDataAccessoryViewController.h"
#include "platform/strings/StringTable.h"
#include "tests/support/ShownWindows.h"
#include "tests/support/TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <gtest/gtest.h>
#include <memory>

namespace {

using plenwick::test::tempPath;

QString writeFile(const QString& name, const QByteArray& bytes)
{
    const QString path = tempPath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return QFileInfo(path).absoluteFilePath();
}

class DataFilePanel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        saved = platform::StringTable::folder();
        platform::StringTable::setFolder(QStringLiteral(PLENWICK_SOURCE_DIR "/resources/strings"));
        OpenFilesDataAccessoryViewController::setAlert([this](QWidget*, const QString& message, bool canUseAnyway) {
            alerts.append(message);
            offeredUseAnyway.append(canUseAnyway);
            return useAnyway;
        });
    }
    void TearDown() override
    {
        OpenFilesDataAccessoryViewController::setAlert({});
        platform::StringTable::setFolder(saved);
    }

    // Opens a panel, as a sheet would, chooses the file in it as the user
    // does and asks it to take the file.
    bool accepts(OpenFileDataPanel& panel, const QString& path)
    {
        const auto shown = plenwick::test::whenShown<QFileDialog>(
            [&path](QFileDialog& shownPanel) { plenwick::test::chooseFile(shownPanel, path); });
        panel.open();
        EXPECT_TRUE(shown->waitForAnswered()) << "the panel was not shown";
        // The answer's accept is queued: it has run once the events are done.
        plenwick::test::drainEvents();
        const bool taken = !panel.isVisible() && panel.result() == QDialog::Accepted;
        panel.hide();
        return taken;
    }

    QString saved;
    QStringList alerts;
    QList<bool> offeredUseAnyway;
    bool useAnyway = false;
};

TEST_F(DataFilePanel, ShowsTheOptionsAndHandsThemBack)
{
    const QString path = writeFile(QStringLiteral("people.csv"), "Name;Town\nAnn;Oslo\n");
    const QVOpenFileDataOptions given(path, QStringLiteral(";"), 3, 12, true);
    std::unique_ptr<OpenFileDataPanel> panel(newOpenPanelWithOptions(given));
    OpenFilesDataAccessoryViewController* c = panel->delegate();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(panel->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_TRUE(c->multipleColumnButton()->isChecked());
    EXPECT_EQ(c->delimiterBox()->currentText(), QStringLiteral(";"));
    EXPECT_EQ(c->columnField()->text(), QStringLiteral("3"));
    EXPECT_EQ(c->columnStepper()->value(), 3);
    EXPECT_TRUE(c->headerCheckBox()->isChecked());
    EXPECT_EQ(c->encodingPopUp()->currentData().toUInt(), 12u);
    EXPECT_TRUE(c->delimiterBox()->isEnabled());
    EXPECT_EQ(c->options(), given) << "the chosen file with the options as shown";

    // The stepper and the field show one number.
    c->columnStepper()->stepUp();
    EXPECT_EQ(c->columnField()->text(), QStringLiteral("4"));
    c->columnField()->setText(QStringLiteral("7"));
    EXPECT_EQ(c->columnStepper()->value(), 7);

    // A delimiter's name stands for its character; any other text is the delimiter.
    const struct
    {
        const char* typed;
        const char* delimiter;
    } typed[] = {{"Tab", "\t"}, {"Space", " "}, {"Comma", ","}, {";", ";"}, {"||", "||"}};
    for (const auto& t : typed) {
        c->delimiterBox()->setEditText(QString::fromUtf8(t.typed));
        EXPECT_EQ(c->options().delimiter(), QString::fromUtf8(t.delimiter)) << t.typed;
    }

    // Whole lines: no delimiter and column 0 whatever the box says; the
    // column controls are off.
    c->singleColumnButton()->setChecked(true);
    EXPECT_FALSE(c->columnField()->isEnabled());
    EXPECT_FALSE(c->columnStepper()->isEnabled());
    EXPECT_FALSE(c->delimiterBox()->isEnabled());
    const QVOpenFileDataOptions lines = c->options();
    EXPECT_EQ(lines.column(), 0);
    EXPECT_TRUE(lines.delimiter().isNull());

    // Options of whole lines show column 1 and "Comma"; a stored encoding
    // the menu lacks is kept.
    c->setOptions(QVOpenFileDataOptions(path, QString(), 0, 8, false));
    EXPECT_TRUE(c->singleColumnButton()->isChecked());
    EXPECT_EQ(c->columnField()->text(), QStringLiteral("1"));
    EXPECT_EQ(c->delimiterBox()->currentText(), QStringLiteral("Comma"));
    EXPECT_EQ(c->options().encoding(), 8u);
    // A known delimiter shows by its name.
    c->setOptions(QVOpenFileDataOptions(path, QStringLiteral("\t"), 2, 4, false));
    EXPECT_EQ(c->delimiterBox()->currentText(), QStringLiteral("Tab"));
    EXPECT_EQ(c->encodingPopUp()->itemData(0).toUInt(), 10u) << "UTF-16 leads the menu";
    EXPECT_EQ(c->encodingPopUp()->count(), 14) << "thirteen encodings and the kept one";
}

TEST_F(DataFilePanel, RefusesFilesThatWouldMergeWrongly)
{
    const QString good = writeFile(QStringLiteral("good.csv"), "a,b\nc,d\n");
    const QString latin1 = writeFile(QStringLiteral("latin1.csv"), "Name,Stadt\nM\xfcller,K\xf6ln\n");
    const QString ragged = writeFile(QStringLiteral("ragged.csv"), "a,b\nc\n");

    OpenFileDataPanel panel;
    OpenFilesDataAccessoryViewController* c = panel.delegate();
    c->setOptions(QVOpenFileDataOptions(QString(), QStringLiteral(","), 2, 4, false));

    // No column number: the panel stays open.
    c->columnField()->setText(QStringLiteral("0"));
    EXPECT_FALSE(accepts(panel, good));
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_FALSE(offeredUseAnyway.last());
    c->columnField()->setText(QString());
    EXPECT_FALSE(accepts(panel, good));
    c->columnField()->setText(QStringLiteral("2"));
    EXPECT_TRUE(accepts(panel, good));
    EXPECT_EQ(alerts.size(), 2) << "a good file is taken without a word";

    // A file that does not decode in the chosen encoding is refused with the
    // place; in its own encoding it is taken.
    EXPECT_FALSE(accepts(panel, latin1));
    ASSERT_EQ(alerts.size(), 3);
    EXPECT_TRUE(alerts.last().contains(QStringLiteral("not valid Unicode (UTF-8) at line 2")))
        << alerts.last().toStdString();
    EXPECT_FALSE(offeredUseAnyway.last());
    c->encodingPopUp()->setCurrentIndex(c->encodingPopUp()->findData(12u));
    EXPECT_TRUE(accepts(panel, latin1));
    EXPECT_EQ(c->options().file(), latin1);

    // Rows that lack the column are told; the user may take the file anyway.
    c->encodingPopUp()->setCurrentIndex(c->encodingPopUp()->findData(4u));
    EXPECT_FALSE(accepts(panel, ragged));
    EXPECT_TRUE(offeredUseAnyway.last());
    EXPECT_EQ(alerts.last(), QStringLiteral("1 of 2 lines have no column 2; those cards print that field empty"));
    useAnyway = true;
    EXPECT_TRUE(accepts(panel, ragged));
    EXPECT_EQ(c->lastReport().raggedRecords, 1);
}

} // namespace

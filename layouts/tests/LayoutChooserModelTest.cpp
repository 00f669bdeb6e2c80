/*
 * Drives the chooser model the way its window would: narrow the predefined list, select a row in
 * it, confirm the choice, or add, edit and delete custom layouts. Rows count within the filtered
 * list, so a filter change can move or drop a selection. Confirming takes two steps,
 * takeSelectionForOK for the layout and finishOK to record it as current and recent. Where saving
 * matters, the shared lists are reset and loaded again, so that the result comes from storage and
 * not from memory.
 */
#include "layouts/LayoutChooserModel.h"

#include "LayoutChooserFixture.h"

#include "platform/plist/PropertyList.h"

#include <QUrlQuery>

using chooser_test::Fixture;
using M = LayoutChooserModel;

namespace {

// Keeps order and duplicates, so comparing the result also catches a wrong position or a layout
// listed twice.
QStringList ids(const LayoutList& list)
{
    QStringList out;
    for (const LayoutPtr& l : list)
        out.append(l->ID());
    return out;
}

class LayoutChooser : public Fixture
{
protected:
    // The base has to run first, since load reads the formats and stored filters from the paths it
    // sets.
    void SetUp() override
    {
        Fixture::SetUp();
        model.load();
    }
    // Looks the row up in the filtered list, so the layout must pass the current filters. A hidden
    // or unknown ID gives index -1, which the assertion reports.
    void selectPredefined(const QString& id)
    {
        model.setCurrentTab(M::TabPredefined);
        model.selectRow(M::TabPredefined, int(ids(model.filtered()).indexOf(id)));
        ASSERT_GE(model.selectedRow(M::TabPredefined), 0) << qPrintable(id);
    }
    M model;
};

} // namespace

TEST_F(LayoutChooser, PopupsCombineWithAndAndSearchWordsWithOr)
{
    EXPECT_EQ(model.popupItems(M::PopupManufacturer),
              (QStringList{"All", "Avery", "Your Own"}));
    EXPECT_EQ(model.popupItems(M::PopupPaperSize).last(), QStringLiteral("Other"));
    EXPECT_EQ(model.filtered().size(), 4u);

    model.setPopupIndex(M::PopupManufacturer, 2); // Your Own
    // The maker alone leaves Plain Ten and Folded Four; the category then removes Folded Four.
    model.setPopupIndex(M::PopupCategory,
                        int(model.popupItems(M::PopupCategory).indexOf("Business Cards")));
    EXPECT_EQ(ids(model.filtered()), QStringList{"Plain Ten"});

    model.setPopupIndex(M::PopupManufacturer, 0);
    model.setPopupIndex(M::PopupCategory, 0);
    // ID, maker or stock names hold either word; each layout once.
    model.setFilter(QStringLiteral("avery 5371"));
    // The popups above took effect at once; after a new search text the list is rebuilt by this
    // call.
    model.updateFilteredAll();
    // The first word finds two layouts, and 5371 adds Plain Ten through its stock name. The first
    // layout matches both words and still appears once.
    EXPECT_EQ(ids(model.filtered()), (QStringList{"Avery 5371", "Avery 8859 Clean Edge", "Plain Ten"}));
    // The size text counts too.
    model.setFilter(QStringLiteral("170.0x55.0"));
    model.updateFilteredAll();
    // The size is matched as width by height in millimetres with one decimal, so 170mm by 55mm is
    // found as 170.0x55.0.
    EXPECT_EQ(ids(model.filtered()), QStringList{"Folded Four"});
    model.setFilter(QString());
    model.updateFilteredAll();
    EXPECT_EQ(model.filtered().size(), 4u);

    model.setPopupIndex(M::PopupPaperSize,
                        int(model.popupItems(M::PopupPaperSize).indexOf("Letter")));
    EXPECT_EQ(ids(model.filtered()), QStringList{"Avery 5371"});
}

TEST_F(LayoutChooser, FilteringKeepsTheSelectedLayoutWhileItIsListed)
{
    selectPredefined(QStringLiteral("Plain Ten"));
    model.setFilter(QStringLiteral("5371"));
    model.updateFilteredAll();
    // The selection follows the layout and not the row: Plain Ten moves from row 2 to row 1 when
    // the filter leaves two layouts.
    EXPECT_EQ(model.selectedLayout()->ID(), QStringLiteral("Plain Ten"));
    model.setFilter(QStringLiteral("avery"));
    model.updateFilteredAll();
    // Plain Ten is filtered out here, so the selection falls back to the first row that remains.
    EXPECT_EQ(model.selectedRow(M::TabPredefined), 0);
    model.setFilter(QStringLiteral("nothing matches"));
    model.updateFilteredAll();
    EXPECT_EQ(model.selectedRow(M::TabPredefined), -1);
    EXPECT_FALSE(model.getSelectedFormat());
}

TEST_F(LayoutChooser, StoredFiltersAreRestoredAndUnknownTitlesSelectAll)
{
    auto& d = platform::UserDefaults::standardUserDefaults();
    // Filters are stored by title, not by index, so a title that is no longer in the popup can be
    // told apart and falls back to entry 0.
    d.setObject(QStringLiteral("Your Own"), QStringLiteral("QVLabelManufacturer"));
    d.setObject(QStringLiteral("Gone Away"), QStringLiteral("QVLabelCategory"));
    model.load();
    EXPECT_EQ(model.popupTitle(M::PopupManufacturer), QStringLiteral("Your Own"));
    EXPECT_EQ(model.popupIndex(M::PopupCategory), 0);

    // This call is static, so selectPopups is needed to bring its choice into the model. It also
    // sets the maker back to All, replacing the one stored above.
    M::setFoldedBusinessCards();
    model.selectPopups();
    EXPECT_EQ(model.popupIndex(M::PopupManufacturer), 0);
    EXPECT_EQ(model.popupTitle(M::PopupCategory), QStringLiteral("Folded Business Cards"));
}

TEST_F(LayoutChooser, SetupOpensOnTheEqualCustomLayoutWhenTheFiltersHideThePredefinedOne)
{
    platform::UserDefaults::standardUserDefaults().setObject(QStringLiteral("Your Own"),
                                                             QStringLiteral("QVLabelManufacturer"));
    const CTemplateFormat current = *predefined(QStringLiteral("Avery 5371"));

    model.load();
    // The maker filter hides the wanted layout and no custom one equals it yet, so the predefined
    // tab opens on its first listed row, which is another layout.
    EXPECT_EQ(model.selectLayout(current), M::TabPredefined);
    EXPECT_EQ(model.selectedRow(M::TabPredefined), 0);

    // Stores a separate copy that equals the current layout; the load after it lets the model see
    // the new entry.
    ASSERT_TRUE(CTemplateFormat::addCustomLayout(std::make_shared<CTemplateFormat>(current)));
    model.load();
    EXPECT_EQ(model.selectLayout(current), M::TabCustom);
    EXPECT_EQ(model.selectedRow(M::TabCustom), 0);
    EXPECT_TRUE(model.buttonStates().sendToDeveloper);
}

TEST_F(LayoutChooser, OkMovesTheLayoutOnceToTheFrontOfTheRecentList)
{
    selectPredefined(QStringLiteral("Plain Ten"));
    model.finishOK(model.takeSelectionForOK());
    selectPredefined(QStringLiteral("Avery 5371"));
    // The second pass confirms the same layout again, which must not add a second entry. It goes
    // back to the predefined tab, where the row is still selected.
    for (int i = 0; i < 2; ++i) {
        model.setCurrentTab(M::TabPredefined);
        const auto applied = model.takeSelectionForOK();
        ASSERT_TRUE(applied);
        ASSERT_TRUE(model.finishOK(applied));
    }
    EXPECT_EQ(ids(model.list(M::TabRecent)), (QStringList{"Avery 5371", "Plain Ten"}));
    EXPECT_EQ(model.selectedRow(M::TabRecent), 0);
    auto& d = platform::UserDefaults::standardUserDefaults();
    const QVariantMap stored = d.dictionaryForKey(QStringLiteral("QVRecentLayout"));
    EXPECT_EQ(stored.keys(),
              CTemplateFormat::layoutFormatDataRepresentation(*predefined("Avery 5371")).keys());
    const std::optional<CTemplateFormat> current = CTemplateFormat::currentLayout();
    ASSERT_TRUE(current);
    EXPECT_EQ(current->ID(), QStringLiteral("Avery 5371"));
    EXPECT_EQ(current->modelsArray(), predefined("Avery 5371")->modelsArray());
    // Widths are held in points, so 3.5 inches is 252; the tolerance allows for rounding on the
    // way through storage.
    EXPECT_NEAR(current->getWidth(), 3.5 * 72, 1e-3);

    // From the recent tab the entry itself moves to the front.
    model.setCurrentTab(M::TabRecent);
    model.selectRow(M::TabRecent, 1);
    model.finishOK(model.takeSelectionForOK());
    EXPECT_EQ(ids(model.list(M::TabRecent)), (QStringList{"Plain Ten", "Avery 5371"}));

    // Dropping the shared lists forces a fresh read, which shows that the new order was saved.
    CTemplateFormat::resetSharedLayouts();
    EXPECT_EQ(ids(CTemplateFormat::loadRecentLayouts()), (QStringList{"Plain Ten", "Avery 5371"}));

    // Without a selection nothing is applied, but the filters are stored.
    model.selectRow(M::TabRecent, -1);
    EXPECT_FALSE(model.takeSelectionForOK());
}

TEST_F(LayoutChooser, CustomLayoutsAreNamedCopiedAndDeleted)
{
    const CTemplateFormat base = *predefined(QStringLiteral("Avery 5371"));
    const CTemplateFormat first = model.newCustomFrom(base);
    EXPECT_EQ(first.ID(), QStringLiteral("Avery 5371 Copy"));
    EXPECT_TRUE(first.Description().isEmpty());
    ASSERT_TRUE(model.addLayout(first, true));
    // The plain copy name is taken by the layout just added, so a number follows it.
    EXPECT_EQ(model.newCustomFrom(base).ID(), QStringLiteral("Avery 5371 Copy 1"));

    for (const char* id : {"Card", "Card 1", "Card 0"}) {
        CTemplateFormat c = base;
        c.setID(QString::fromLatin1(id));
        ASSERT_TRUE(model.addLayout(c, true));
    }
    // A free name stays as it is. Card skips the taken Card 1 and gives Card 2, and Card 1 counts
    // up to the same name, since generating a name reserves nothing. The 0 in Card 0 is not
    // treated as a counter, so 1 is appended instead.
    const std::pair<const char*, const char*> names[] = {
        {"Card", "Card 2"}, {"Card 0", "Card 0 1"}, {"Fresh", "Fresh"}, {"Card 1", "Card 2"}};
    for (auto [in, out] : names)
        EXPECT_EQ(model.generateName(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;

    // Duplicate goes right after the selected row and is saved.
    model.setCurrentTab(M::TabCustom);
    model.selectRow(M::TabCustom, 1); // Card
    ASSERT_TRUE(model.duplicateSelected());
    EXPECT_EQ(ids(model.list(M::TabCustom)),
              (QStringList{"Avery 5371 Copy", "Card", "Card 2", "Card 1", "Card 0"}));
    EXPECT_EQ(model.selectedRow(M::TabCustom), 2);
    CTemplateFormat::resetSharedLayouts();
    EXPECT_EQ(CTemplateFormat::loadCustomLayouts().size(), 5u);
    // The shared lists were reset, so the model is loaded again before more edits.
    model.load();

    // Editing replaces the selected row.
    model.selectRow(M::TabCustom, 0);
    // Works on a copy, so the list stays unchanged until addLayout is called. Its false argument
    // replaces the selected row, where true adds a new one.
    CTemplateFormat edited = *model.layoutAt(M::TabCustom, 0);
    edited.setID(QStringLiteral("Renamed"));
    ASSERT_TRUE(model.addLayout(edited, false));
    EXPECT_EQ(ids(model.list(M::TabCustom)).first(), QStringLiteral("Renamed"));

    // A custom layout in the recent list leaves it with the custom one.
    model.selectRow(M::TabCustom, 4);
    model.finishOK(model.takeSelectionForOK());
    EXPECT_EQ(model.rowCount(M::TabRecent), 1);
    model.selectRow(M::TabCustom, 4);
    ASSERT_TRUE(model.deleteSelected());
    EXPECT_EQ(model.rowCount(M::TabRecent), 0);
    // Row 4 of five was deleted, so the selection moves up to row 3.
    EXPECT_EQ(model.selectedRow(M::TabCustom), 3); // the last row now

    while (model.rowCount(M::TabCustom) > 0) {
        model.selectRow(M::TabCustom, 0);
        // The assertion also ends the loop if a deletion fails; otherwise the row count would
        // never reach zero.
        ASSERT_TRUE(model.deleteSelected());
    }
    const M::ButtonStates s = model.buttonStates();
    EXPECT_FALSE(s.duplicate || s.edit || s.remove || s.sendToDeveloper);
    EXPECT_EQ(model.selectedRow(M::TabCustom), -1);
}

TEST_F(LayoutChooser, PaperSizeAndStockNameTexts)
{
    EXPECT_EQ(M::paperSizeText(nullptr), QStringLiteral("Not Selected"));
    CTemplateFormat other;
    other.setPageSize(QStringLiteral("Other"));
    other.setPageWidth(100 * 72 / 25.4);
    other.setPageHeight(150 * 72 / 25.4);
    EXPECT_EQ(M::paperSizeText(&other), QStringLiteral("Page Size: 100.00*150.00 mm"));
    // Units change the text but not the stored points: 100 mm is 3.937 inches and shows as 3.94.
    other.setUnits(1);
    EXPECT_EQ(M::paperSizeText(&other), QStringLiteral("Page Size: 3.94*5.91 in"));
    EXPECT_EQ(M::paperSizeText(predefined("Avery 5371").get()), QStringLiteral("Page Size: Letter"));
    // Each model ends its own line, and a slash inside a description becomes a comma and a space.
    EXPECT_EQ(M::modelsText(predefined("Avery 5371").get()), QStringLiteral("5371\n8371, 5911\n"));
    EXPECT_TRUE(M::modelsText(predefined("Folded Four").get()).isEmpty());
}

TEST_F(LayoutChooser, LayoutMailCarriesTheDictionaryAndAddsNoHeaders)
{
    CTemplateFormat layout = *predefined(QStringLiteral("Avery 5371"));
    // The ID holds characters that separate query items or header lines. They have to be encoded
    // to stay part of the body, and the checks below expect no cc item and an unchanged ID in the
    // dictionary.
    layout.setID(QStringLiteral("Mine&cc=someone@example.org\r\nBcc: x?y=\u00e9"));
    const QUrl url = layout.paperMailUrl();
    ASSERT_EQ(url.scheme(), QStringLiteral("mailto"));
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItemValue("subject", QUrl::FullyDecoded), QStringLiteral("New layout"));
    EXPECT_FALSE(query.hasQueryItem(QStringLiteral("cc")));
    const QString body = query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded);
    EXPECT_EQ(body, layout.paperMailBody());
    EXPECT_TRUE(body.startsWith(QStringLiteral("Printer: write your printer model here\u2026\n")));

    const QString marker = QStringLiteral("Description:\n");
    // The dictionary runs from the marker to the end of the body, so nothing may follow it if it
    // is to parse as a property list.
    const QString dictText = body.mid(body.indexOf(marker) + marker.size());
    const platform::plist::ReadResult parsed = platform::plist::read(dictText.toUtf8());
    ASSERT_TRUE(parsed.ok()) << qPrintable(parsed.error);
    const QVariantMap dict = parsed.value.toMap();
    EXPECT_EQ(dict.value("ID").toString(), layout.ID());
    EXPECT_EQ(dict.keys(), CTemplateFormat::layoutFormatDataRepresentation(layout).keys());

    QUrl opened;
    // The opener keeps a reference to the local variable opened, so it has to be replaced before
    // the test returns, as the last line does.
    CTemplateFormat::setUrlOpener([&](const QUrl& u) {
        opened = u;
        return true;
    });
    EXPECT_TRUE(layout.sendPaperFormat());
    EXPECT_EQ(opened, url);

    // Anything but a mail address is not opened.
    const QString other = plenwick::test::tempPath(QStringLiteral("other"));
    QDir().mkpath(other);
    write(other + QStringLiteral("/Info.plist"),
          R"(<?xml version="1.0"?><plist version="1.0"><dict><key>QVPaperMailURL</key>
             <string>file:///bin/sh?x=1</string></dict></plist>)");
    // The address is read from the current resource folder at sending time, so switching folders
    // is enough to change it. The earlier URL is cleared next, or the final check would see it.
    ApplicationBundle::setResourcesPath(other);
    opened.clear();
    EXPECT_FALSE(layout.sendPaperFormat());
    EXPECT_TRUE(opened.isEmpty());
    CTemplateFormat::setUrlOpener({});
}

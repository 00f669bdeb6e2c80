// Every design template the build ships, from opening to printing: it opens
// completely as an XML property list that names its layout, its front
// preview draws, its person fields fill from a chosen contact, it prints a
// sheet with one card for each of several people (read back with poppler),
// and it comes back whole from saving and reopening.

#include "document/CDocument.h"
#include "document/tests/TablePerson.h"
#include "environment/CAEnvironment.h"
#include "layouts/CTemplateFormat.h"
#include "layouts/TemplateCategories.h"
#include "layouts/tests/ImpositionTestSupport.h"
#include "layouts/tests/PdfPrintRunner.h"
#include "layouts/ui/CDocumentPrinting.h"
#include "layouts/ui/CPrintDialogController.h"
#include "layouts/ui/CTemplateView.h"
#include "layouts/ui/PrinterList.h"
#include "model/CQVDocument.h"
#include "objects/CQVNamedText.h"
#include "platform/strings/StringTable.h"
#include "tests/support/Waits.h"
#include "text/CDDText.h"

#include <QFile>
#include <QMap>
#include <QSignalSpy>
#include <QTest>
#include <plist/plist.h>
#include <poppler-qt6.h>

namespace {

// The person fields of both sides: text category -> text shown.
QMap<int, QString> personFields(const CDocument& document)
{
    // Categories are the keys, so a category that occurs more than once keeps the value of the
    // object visited last, with higher sides visited later.
    QMap<int, QString> fields;
    CQVDocument* model = document.qvDocument();
    for (int side = 0; side < model->getSidesCount(false); ++side) {
        for (CQVComponent* object : model->GetComponents(side, false, false, 0)) {
            auto* field = dynamic_cast<CQVAddressText*>(object);
            if (!field)
                continue;
            // A plain address text shows its own text, while a named text keeps what it shows in a
            // separate component, which may be null.
            CQVComponent* shown = field;
            if (auto* named = dynamic_cast<CQVNamedText*>(field))
                shown = named->GetNamedTextData();
            // A field without text is still entered, with a null string, so callers can tell an
            // empty field from one the design lacks.
            fields.insert(int(field->GetTextCategory()),
                          shown && shown->GetText() ? shown->GetText()->getString().getData() : QString());
        }
    }
    return fields;
}

std::shared_ptr<TablePerson> person(const QString& first, const QString& phone)
{
    auto result = std::make_shared<TablePerson>();
    result->values = {{{-1, 1}, first + QStringLiteral(" Vale")}, {{-1, 17}, first},
                      {{-1, 18}, QStringLiteral("Vale")},        {{-1, 2}, QStringLiteral("Vale Works")},
                      {{-1, 4}, QStringLiteral("Head Baker")},   {{-1, 7}, phone},
                      {{-1, 10}, first.toLower() + QStringLiteral("@vale.test")},
                      {{-1, 5}, QStringLiteral("1 Mill Lane")},  {{-1, 6}, QStringLiteral("Leeds LS1")}};
    return result;
}

// Replaces the process-wide sources of strings, layouts, paper size and printers with fixed ones,
// so that the results do not depend on the machine, and puts them back afterwards.
class ShippedTemplates : public imposition::ImpositionFixture
{
protected:
    void SetUp() override
    {
        ImpositionFixture::SetUp();
        platform::StringTable::setFolder(QStringLiteral(PLENWICK_SOURCE_DIR "/resources/strings"));
        CTemplateFormat::resetSharedLayouts();
        CTemplateFormat::setCustomLayoutsFilePath(
            plenwick::test::tempPath(QStringLiteral("CustomPapers.plist")));
        // US Letter at 72 units to the inch: 8.5 × 72 = 612 and 11 × 72 = 792.
        CAEnvironment::setPrintInfoPaperSizeProvider([] { return QSizeF(612, 792); });
        // An empty list keeps the printers installed on the machine out of the test.
        PrinterList::setProvider([] { return PrinterList::Printers{}; });
    }
    void TearDown() override
    {
        // These settings are static, so whatever stayed set here would reach the tests that run
        // next in this process. The base fixture was set up first and is therefore torn down last.
        PrinterList::setProvider({});
        CAEnvironment::setPrintInfoPaperSizeProvider({});
        CTemplateFormat::setCustomLayoutsFilePath(QString());
        CTemplateFormat::resetSharedLayouts();
        platform::StringTable::setFolder(QString());
        ImpositionFixture::TearDown();
    }

    // Prints the design's front for the people into a PDF; its words.
    QStringList printFor(CDocument& document, const std::vector<MergePersonPtr>& people)
    {
        QWidget window;
        window.show();
        PdfRunner runner;
        runner.pdfPath = plenwick::test::tempPath(QStringLiteral("people.pdf"));
        // Every template prints to this same path, so a file left by the previous one could be
        // read back as the result of a print that wrote nothing.
        QFile::remove(runner.pdfPath);
        CDocumentPrinting::printDocument(document, &window, people, 1, &runner, 0);
        // The print sheet is not returned by the call, so it is looked up among the children of
        // the window it was opened on.
        auto* sheet = window.findChild<CPrintDialogController*>();
        if (!sheet)
            return {QStringLiteral("<no print sheet>")};
        // The expectation does not leave the function when it fails, so the view is tested again
        // below before printing starts. Failures come back as a marker word, which then shows up
        // in the caller's messages.
        EXPECT_EVENTUALLY(sheet->shownView() != nullptr);
        if (!sheet->shownView())
            return {QStringLiteral("<no print sheet>")};
        // The spy has to be connected before Print(), or a signal sent during that call would be
        // missed.
        QSignalSpy ended(sheet, &CPrintDialogController::printingEnded);
        sheet->Print();
        EXPECT_EVENTUALLY(!ended.isEmpty());
        // The first argument of the signal tells whether printing succeeded.
        if (ended.isEmpty() || !ended.first().at(0).toBool())
            return {QStringLiteral("<print failed> ") + runner.failures.join(u' ')};
        std::unique_ptr<Poppler::Document> pdf = Poppler::Document::load(runner.pdfPath);
        QStringList words;
        // A PDF that cannot be loaded gives a null document, and the loop then yields no words
        // instead of dereferencing it.
        for (int i = 0; pdf && i < pdf->numPages(); ++i)
            for (const auto& box : pdf->page(i)->textList())
                words << box->text();
        return words;
    }
};

TEST_F(ShippedTemplates, OpenFillFromContactsPrintForSeveralPeopleAndSurviveSaveAndReopen)
{
    const QStringList templates =
        TemplateCategories::templateFilesInFolder(QStringLiteral(PLENWICK_SHIPPED_TEMPLATES));
    // With an empty list the loop below would check nothing and the test would pass.
    ASSERT_FALSE(templates.isEmpty());
    // The person on a card: named texts for these, address texts for the
    // street and the city line.
    const QList<int> categories = {1, 2, 4, 5, 6, 7, 10};
    for (const QString& path : templates) {
        SCOPED_TRACE(path.toStdString());
        CDocument document;
        QString error;
        ASSERT_TRUE(document.readFromPath(path, CAEnvironment::productDocumentType(), &error))
            << error.toStdString();
        // A read can return true and still have skipped something, so the report is checked as
        // well.
        EXPECT_FALSE(document.readReport().isPartial())
            << document.readReport().failures.join(u'\n').toStdString();
        // The assistant's grid shows its front, drawn by the preview cache.
        const std::vector<QImage> previews = CTemplateView::documentPreviewProvider()(path, QRectF());
        ASSERT_FALSE(previews.empty());
        // The size is taken after dividing by the device pixel ratio, so a high-resolution preview
        // does not pass merely by having more pixels.
        EXPECT_GT(previews.front().deviceIndependentSize().width(), 50);

        QFile file(path + QStringLiteral("/doc.thread"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray xml = file.readAll();
        // The parser sets this only when it succeeds, so the null value is what reveals a file
        // that is not an XML property list.
        plist_t root = nullptr;
        plist_from_xml(xml.constData(), uint32_t(xml.size()), &root);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(plist_get_node_type(root), PLIST_DICT);
        // The item still belongs to the dictionary, so only the root is freed.
        EXPECT_NE(plist_dict_get_item(root, "Predefined Layout"), nullptr);
        plist_free(root);

        // Sample values until a contact is chosen; the contact's then.
        const QMap<int, QString> samples = personFields(document);
        for (int category : categories) {
            // Both checks are needed for a clear message, because value() also returns an empty
            // string for a category that is absent.
            EXPECT_TRUE(samples.contains(category)) << category;
            EXPECT_FALSE(samples.value(category).isEmpty()) << category;
        }
        EXPECT_EQ(samples.value(1), QStringLiteral("Alex Morgan"));
        // The comparison works in both directions: categories 5 and 6 must be plain address texts,
        // and the other address fields on the front must be named texts.
        for (CQVComponent* object : document.qvDocument()->GetComponents(0, false, false, 0))
            if (auto* field = dynamic_cast<CQVAddressText*>(object))
                EXPECT_EQ(dynamic_cast<CQVNamedText*>(field) != nullptr,
                          field->GetTextCategory() != 5 && field->GetTextCategory() != 6)
                    << int(field->GetTextCategory());
        const auto robin = person(QStringLiteral("Robin"), QStringLiteral("555 0101"));
        document.changePerson(robin);
        const QMap<int, QString> filled = personFields(document);
        // The expected text is asked of the person and not written out again, so category 7 must
        // show "555 0101".
        for (int category : categories)
            EXPECT_EQ(filled.value(category), robin->valueForAddressType(1, category).toString())
                << category;

        // One card for each person.
        const QStringList words =
            printFor(document, {robin, person(QStringLiteral("Sasha"), QStringLiteral("555 0102")),
                                person(QStringLiteral("Toni"), QStringLiteral("555 0103"))});
        for (const char* name : {"Robin", "Sasha", "Toni"})
            EXPECT_EQ(words.count(QLatin1String(name)), 1) << name << " " << words.join(u' ').toStdString();
        // "Alex" comes from the sample name "Alex Morgan" and would show that a card was printed
        // with its sample values.
        EXPECT_FALSE(words.contains(QStringLiteral("Alex")));

        const QString copy = plenwick::test::tempPath(QStringLiteral("copy.bcard"));
        ASSERT_TRUE(document.saveAs(copy, CAEnvironment::productDocumentType(), &error))
            << error.toStdString();
        CDocument reopened;
        ASSERT_TRUE(reopened.readFromPath(copy, CAEnvironment::productDocumentType(), &error))
            << error.toStdString();
        EXPECT_FALSE(reopened.readReport().isPartial());
        // The map was taken before printing, with Robin chosen, so this also shows that printing
        // for three people left Robin on the document.
        EXPECT_EQ(personFields(reopened), filled);
        // The field map covers address texts only, so the counts stand in for the other objects on
        // both sides.
        for (int side = 0; side < 2; ++side)
            EXPECT_EQ(reopened.qvDocument()->GetComponents(side, false, false, 0).size(),
                      document.qvDocument()->GetComponents(side, false, false, 0).size());
    }
}

} // namespace

/*
 * Tests the clip art search from the query text up to the browser, with the real swish-e program
 * as the reference. Pure string functions come first, then a fixture writes 50 small documents,
 * has swish-e index them and compares the indexer's results with what swish-e reports for the same
 * query. The index shipped with the resources is searched for the captions of its own pictures.
 * The last test runs a search through the browser's field, popup and picture catalog, and needs
 * picture files whose names match the indexed ones.
 */
#include "ClipartCatalogFixture.h"

#include "catalogs/CCSwishIndexer.h"
#include "catalogs/ClipartCategories.h"
#include "catalogs/ui/CCPictBrowserView.h"
#include "catalogs/ui/CCPictCatalog.h"
#include "catalogs/ui/CCSearchField.h"
#include "tests/support/Waits.h"

#include <QComboBox>
#include <QFileInfo>
#include <QProcess>
#include <QSet>

namespace {

using catalog::CCSwishIndexer;
using namespace clipart_test;

// Words of three letters or more get a star, "ox" stays as it is, and a word that already ends in
// a star gets no second one. Characters such as parentheses, quotes, "=" and angle brackets each
// become one space, which is why "a (b" gives two spaces between its letters. The "not (...)" part
// removes what the exact query finds, so the two searches can be joined without duplicates.
TEST(ClipartQuery, TokenizeWidensLongWordsAndLeavesTheExactQueryOut)
{
    const std::pair<const char*, const char*> cases[] = {
        {"red car", "red* car* not (red car)"},
        {"ox", "ox not (ox)"},
        {"dog*", "dog* not (dog*)"},
        {"a (b", "a  b not (a  b)"},
        {"x=\"y\" <z>", "x  y   z  not (x  y   z )"},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(CCSwishIndexer::tokenizeQuery(QString::fromUtf8(input)), QString::fromUtf8(expected))
            << input;
    // Overlong text is cut to 1000 characters, not refused.
    EXPECT_EQ(CCSwishIndexer::plainQuery(QString(10000, u'a')).size(), 1000);
}

// The text after the comma is the hint and the last path component before it is the name. Without
// a comma the name serves as the hint too, so the hint is not left empty.
TEST(ClipartQuery, DocumentPathsGiveNameAndHint)
{
    EXPECT_EQ(CCSwishIndexer::recordOfDocumentPath(QStringLiteral("a/b/dog.jpg,happy dog")),
              (QVariantMap{{QStringLiteral("name"), QStringLiteral("dog.jpg")},
                           {QStringLiteral("hint"), QStringLiteral("happy dog")}}));
    EXPECT_EQ(CCSwishIndexer::recordOfDocumentPath(QStringLiteral("a/b/dog.jpg")),
              (QVariantMap{{QStringLiteral("name"), QStringLiteral("dog.jpg")},
                           {QStringLiteral("hint"), QStringLiteral("dog.jpg")}}));
}

// An index built by the real swish-e program from 50 documents.
class ClipartIndex : public ClipartLibraryFixture
{
protected:
    // Writes the documents as one stream in the form swish-e reads from an external program, and
    // lets /bin/cat be that program. The function returns a value, so it can use EXPECT but not
    // ASSERT; after a failure it still returns the index path, and the caller's own checks have to
    // stop the test.
    QString buildIndex(const QString& folder)
    {
        QDir().mkpath(folder);
        QByteArray stream;
        const char* extensions[] = {"pdf", "jpg", "hpi", "png"};
        const char* words[] = {"red car", "blue car", "reddish cars", "green tree", "red apple"};
        for (int i = 0; i < 50; ++i) {
            // The caption changes with each document and the extension with every fifth, so each
            // caption meets all four extensions. Document 7 is "reddish cars number7" with the
            // extension jpg, because 7 % 5 is 2 and 7 / 5 is 1.
            const QByteArray caption = QByteArray(words[i % 5]) + " number" + QByteArray::number(i);
            const QByteArray path = "ClipArt/Images/pic" + QByteArray::number(i) + '.' + extensions[(i / 5) % 4];
            // The next header follows the caption directly, without a line break, so the reader
            // finds it by the byte count alone. A wrong Content-Length would spoil the documents
            // after it.
            stream += "Path-Name: " + path + ',' + caption + "\nContent-Length: " +
                      QByteArray::number(caption.size()) + "\n\n" + caption;
        }
        const QString streamPath = QDir(folder).filePath(QStringLiteral("stream"));
        const QString config = QDir(folder).filePath(QStringLiteral("swish.conf"));
        {
            // The block closes the file, and so flushes it, before swish-e is started.
            QFile file(streamPath);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(stream);
        }
        {
            QFile file(config);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            // SwishProgParameters becomes the argument of /bin/cat. The path is written in the
            // file system's encoding and in quotes, because one test builds its index in a folder
            // with a non-ASCII name.
            file.write("IndexContents TXT* .pdf .jpg .hpi .png\nDefaultContents TXT*\nSwishProgParameters \"" +
                       QFile::encodeName(streamPath) + "\"\n");
        }
        const QString index = QDir(folder).filePath(QStringLiteral("clipart.idx"));
        QProcess swish;
        swish.start(QStringLiteral(PLENWICK_SWISHE_PROGRAM),
                    {QStringLiteral("-v"), QStringLiteral("0"), QStringLiteral("-S"), QStringLiteral("prog"),
                     QStringLiteral("-i"), QStringLiteral("/bin/cat"), QStringLiteral("-c"), config,
                     QStringLiteral("-f"), index});
        EXPECT_TRUE(swish.waitForFinished(plenwick::test::kEventTimeoutMs)) << "swish-e did not end";
        EXPECT_EQ(swish.exitCode(), 0) << swish.readAllStandardError().toStdString();
        return index;
    }

    // The file names swish-e itself reports for a query.
    static QSet<QString> oracle(const QString& index, const QString& query)
    {
        QProcess swish;
        swish.start(QStringLiteral(PLENWICK_SWISHE_PROGRAM),
                    {QStringLiteral("-w"), query, QStringLiteral("-f"), index});
        EXPECT_TRUE(swish.waitForFinished(plenwick::test::kEventTimeoutMs)) << "swish-e did not end";
        QSet<QString> names;
        for (const QByteArray& line : swish.readAllStandardOutput().split('\n')) {
            // Header lines start with "#", a failed query gives an "err:" line and a single dot
            // ends the list; none of them names a file.
            if (line.isEmpty() || line.startsWith('#') || line.startsWith("err:") || line == ".")
                continue;
            // A result line starts with a rank and a space, then the path with its caption.
            // Cutting at the first space and the first comma turns "1000
            // ClipArt/Images/pic0.pdf,red car number0" into the bare path.
            const QByteArray path = line.mid(line.indexOf(' ') + 1).split(',').value(0);
            names.insert(QFileInfo(QString::fromLatin1(path)).fileName());
        }
        return names;
    }
};

TEST_F(ClipartIndex, RedCarFindsExactMatchesFirstInExtensionOrderAndNothingTwice)
{
    const QString index = buildIndex(resources + QStringLiteral("/index"));
    const auto indexer = CCSwishIndexer::initWithIndex(index);
    ASSERT_TRUE(indexer);
    const QVariantList results = indexer->pathsForKeywords(QStringLiteral("red car"));
    const QSet<QString> exact = oracle(index, QStringLiteral("red car"));
    // By the captions, the exact query matches the ten "red car" documents and the widened one the
    // ten "reddish cars". The sets do not overlap, so the result size has to be the sum of both.
    const QSet<QString> widened = oracle(index, CCSwishIndexer::tokenizeQuery(QStringLiteral("red car")));
    ASSERT_FALSE(exact.isEmpty());
    ASSERT_FALSE(widened.isEmpty());
    ASSERT_EQ(results.size(), exact.size() + widened.size());
    QSet<QString> seen;
    QStringList extensions;
    for (qsizetype i = 0; i < results.size(); ++i) {
        const QString name = results[i].toMap().value(QStringLiteral("name")).toString();
        EXPECT_FALSE(seen.contains(name)) << name.toStdString();
        seen.insert(name);
        // The position decides which set a name must belong to: the exact matches fill the first
        // places and the widened ones follow.
        EXPECT_TRUE(i < exact.size() ? exact.contains(name) : widened.contains(name)) << name.toStdString();
        if (i < exact.size())
            extensions << QFileInfo(name).suffix();
    }
    // Within the exact list: hpi, jpg, pdf, then the others.
    QStringList sorted = extensions;
    const QStringList order = {QStringLiteral("hpi"), QStringLiteral("jpg"), QStringLiteral("pdf"),
                               QStringLiteral("png")};
    // Comparing with a sorted copy tests the order of the extensions without fixing which of
    // several files with the same extension comes first.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](const QString& a, const QString& b) { return order.indexOf(a) < order.indexOf(b); });
    EXPECT_EQ(extensions, sorted);
    // The caption goes on with a number that depends on which match is first, so the first seven
    // characters are compared.
    EXPECT_EQ(results[0].toMap().value(QStringLiteral("hint")).toString().left(7), QStringLiteral("red car"));

    // Text outside Mac OS Roman finds nothing; a stray parenthesis is harmless.
    EXPECT_FALSE(indexer->queryString(QStringLiteral("\u6C7D\u8F66")).has_value());
    EXPECT_TRUE(indexer->pathsForKeywords(QStringLiteral("\u6C7D\u8F66")).isEmpty());
    EXPECT_FALSE(indexer->pathsForKeywords(QStringLiteral("(red car")).isEmpty());
}

TEST_F(ClipartIndex, MissingIndexGivesNoIndexerAndNonAsciiFoldersOpen)
{
    // A missing index gives a null pointer, so callers have to test the result before they search.
    EXPECT_EQ(CCSwishIndexer::initWithIndex(resources + QStringLiteral("/none/clipart.idx")), nullptr);
    const QString index = buildIndex(resources + QStringLiteral("/Bilder-\u00E4"));
    const auto indexer = CCSwishIndexer::initWithIndex(index);
    ASSERT_TRUE(indexer);
    EXPECT_FALSE(indexer->pathsForKeywords(QStringLiteral("tree")).isEmpty());
}

// Takes each caption's first word, lower-cased, as a user might type it: a hint "Red Car, old"
// would be searched as "red". The picture may appear anywhere in the results, because other
// captions can share the word.
TEST(ShippedClipartIndex, FindsEveryPictureByTheFirstWordOfItsCaption)
{
    const QString root = QStringLiteral(PLENWICK_GENERATED_RESOURCES);
    const auto indexer =
        CCSwishIndexer::initWithIndex(root + QStringLiteral("/ClipArt/English.lproj/clipart.idx"));
    ASSERT_TRUE(indexer);
    const QString indexFolder = root + QStringLiteral("/ClipArt/English.lproj/CategoriesIndex");
    catalog::ClipartCategoryCache cache;
    int checked = 0;
    for (const QVariant& entry : catalog::clipArtCategoriesList(indexFolder)) {
        for (const QVariant& value :
             cache.values(indexFolder, entry.toMap().value(QStringLiteral("catName")).toString())) {
            const QString name = value.toMap().value(QStringLiteral("name")).toString();
            const QString word = value.toMap().value(QStringLiteral("hint")).toString().section(u',', 0, 0)
                                     .section(u' ', 0, 0).toLower();
            QStringList found;
            for (const QVariant& result : indexer->pathsForKeywords(word))
                found << result.toMap().value(QStringLiteral("name")).toString();
            EXPECT_TRUE(found.contains(name)) << word.toStdString() << " " << name.toStdString();
            ++checked;
        }
    }
    // With an empty category list the loops above would check nothing and still pass; the minimum
    // prevents that.
    EXPECT_GE(checked, 150);
    // Words people look for on a card find pictures beyond the one named so.
    for (const char* word : {"phone", "mail", "star", "leaf", "house", "car", "music", "sport"})
        EXPECT_GE(indexer->pathsForKeywords(QString::fromLatin1(word)).size(), 2) << word;
}

TEST_F(ClipartIndex, BrowserSearchFillsTheSearchResultAndRemembersEmptySearches)
{
    addCategory(QStringLiteral("Animals"), 2);
    // The names follow the same formula as in buildIndex, so each indexed document has a picture
    // file. The data is PNG whatever the extension says.
    for (int i = 0; i < 50; ++i)
        writePicture(QDir(images()).filePath(QStringLiteral("pic%1.%2").arg(i).arg(
                         QStringList{"pdf", "jpg", "hpi", "png"}[(i / 5) % 4])),
                     Qt::red, QSize(4, 4), "PNG");
    // The index is written to the resources' language folder before the browser is created.
    buildIndex(resources + QStringLiteral("/ClipArt/English.lproj"));
    CCPictBrowserView browser;
    browser.fillCategoryPopup();
    const int shown = browser.pictCatalog()->imagesCount();
    // An empty text is no search: the pictures on show stay and nothing is remembered as the last
    // search.
    browser.searchField()->setText(QString());
    browser.searchText();
    EXPECT_EQ(browser.pictCatalog()->imagesCount(), shown);
    EXPECT_EQ(browser.lastSearch(), QString());

    browser.searchField()->setText(QStringLiteral("Green Tree"));
    browser.searchText();
    QComboBox* popup = browser.getCategoryPopup();
    // A search selects the popup's last entry, "Search Result".
    EXPECT_EQ(popup->currentIndex(), popup->count() - 1);
    EXPECT_EQ(browser.pictCatalog()->imagesCount(), 10); // every fifth document
    EXPECT_EQ(browser.pictCatalog()->action(), QByteArray("replaceImage:"));

    // Choosing a category and then "Search Result" runs the last search again.
    popup->setCurrentIndex(2);
    // Setting the index from code does not emit the combo box's activated signal, so the handler
    // is called by hand. Two pictures are what the category was given above.
    browser.categoryPopup();
    EXPECT_EQ(browser.pictCatalog()->imagesCount(), 2);
    popup->setCurrentIndex(popup->count() - 1);
    browser.categoryPopup();
    EXPECT_EQ(browser.pictCatalog()->imagesCount(), 10);
    EXPECT_EQ(browser.searchField()->text(), QStringLiteral("Green Tree"));
}

} // namespace

// Writing and reading document packages: the round trip, the package
// entries, the document-level keys, the merge person and broken packages.

#include "barcodes/CQVBarCode.h"
#include "document/PackageEntries.h"
#include "document/tests/DocumentTestSupport.h"
#include "model/CQVCoreDoc.h"
#include "objects/CQVBoxField.h"
#include "objects/CQVCircleText.h"
#include "objects/CQVCounterField.h"
#include "objects/CQVFilledBasicShape.h"
#include "objects/CQVNamedText.h"
#include "objects/CQVPicture.h"
#include "objects/CQVTable.h"
#include "objects/CQVTableCell.h"
#include "objects/CQVText.h"
#include "objects/CQVTextExt.h"
#include "platform/text/RtfReader.h"
#include "platform/undo/UndoManager.h"
#include "text/CCLayoutManager.h"

#include <QDateTime>
#include <functional>
#include <sys/stat.h>

using namespace doctest;

namespace {

// Applies the change to every page-object record of the tree.
QVariant editRecords(const QVariant& value, const std::function<void(QVariantMap&)>& change)
{
    // Works on copies and returns the changed tree, so the caller's value stays as it was. Lists
    // and maps are walked down to their leaves; other values come back unchanged.
    if (value.typeId() == QMetaType::QVariantList) {
        QVariantList list = value.toList();
        for (QVariant& element : list)
            element = editRecords(element, change);
        return list;
    }
    if (value.typeId() != QMetaType::QVariantMap)
        return value;
    QVariantMap map = value.toMap();
    // The children are done before the map itself. The change therefore sees a record whose nested
    // records are already edited, and what it inserts is not walked again.
    for (auto it = map.begin(); it != map.end(); ++it)
        *it = editRecords(*it, change);
    // The "Class ID" key is what marks a map as the record of a page object; other maps are only
    // passed through.
    if (map.contains(QStringLiteral("Class ID")))
        change(map);
    return map;
}

QVariantMap editRecords(const QVariantMap& root, const std::function<void(QVariantMap&)>& change)
{
    // The explicit QVariant picks the overload above. Passing the map as it is would call this
    // function again without end.
    return editRecords(QVariant(root), change).toMap();
}

void collectRecords(const QVariant& value, std::vector<QVariantMap>& out)
{
    // A record is listed before the records nested in it, and maps are walked in the order of
    // their sorted keys. Two trees of the same shape therefore give lists that can be compared
    // index by index.
    if (value.typeId() == QMetaType::QVariantList) {
        for (const QVariant& element : value.toList())
            collectRecords(element, out);
    } else if (value.typeId() == QMetaType::QVariantMap) {
        const QVariantMap map = value.toMap();
        if (map.contains(QStringLiteral("Class ID")))
            out.push_back(map);
        for (const QVariant& child : map)
            collectRecords(child, out);
    }
}

// The identity of a file on the disk: the same number means the file was not
// written again.
quint64 inodeOf(const QString& path)
{
    struct stat info;
    // A file that cannot be queried gives 0.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? quint64(info.st_ino) : 0;
}

std::vector<QVariantMap> pictureRecords(const QVariantMap& root)
{
    std::vector<QVariantMap> all;
    collectRecords(root, all);
    std::vector<QVariantMap> pictures;
    // Searches the whole tree, so pictures nested inside other records are found too, in the order
    // of collectRecords.
    for (const QVariantMap& record : all) {
        if (record.value(QStringLiteral("Class ID")).toString() == QLatin1String("Picture"))
            pictures.push_back(record);
    }
    return pictures;
}

// Where two property-list values first differ, as a path of keys and
// indices; empty when they are equal.
QString firstDifference(const QVariant& a, const QVariant& b, const QString& at = QStringLiteral("/"))
{
    if (a.typeId() == QMetaType::QVariantMap && b.typeId() == QMetaType::QVariantMap) {
        const QVariantMap left = a.toMap();
        const QVariantMap right = b.toMap();
        // The key lists are compared first, so in the loop below each key of the left map also
        // exists in the right one.
        if (left.keys() != right.keys())
            return at + QStringLiteral(" (keys)");
        for (auto it = left.begin(); it != left.end(); ++it) {
            // The path grows by one key or index with each level. For {a: [1, 2]} against {a: [1,
            // 3]} the result is "/a/1/: 2 / 3".
            const QString found = firstDifference(*it, right.value(it.key()), at + it.key() + u'/');
            if (!found.isEmpty())
                return found;
        }
        return {};
    }
    if (a.typeId() == QMetaType::QVariantList && b.typeId() == QMetaType::QVariantList) {
        const QVariantList left = a.toList();
        const QVariantList right = b.toList();
        // Equal lengths are needed before the loop, which uses the same index on both lists.
        if (left.size() != right.size())
            return at + QStringLiteral(" (length)");
        for (qsizetype i = 0; i < left.size(); ++i) {
            const QString found =
                firstDifference(left[i], right[i], at + QString::number(i) + u'/');
            if (!found.isEmpty())
                return found;
        }
        return {};
    }
    // Leaves end up here, and so do two values of different kinds, such as a map against a list.
    // Containers have no text form, so for them the path alone tells where the trees part.
    return a == b ? QString() : at + QStringLiteral(": ") + a.toString() + QStringLiteral(" / ") +
            b.toString();
}

class PackageTest : public DocumentFixture
{
protected:
    // A picture as the window inserts it: its file copied into the
    // temporary folder, which the picture refers to.
    static CQVPicture* pictureWithItsOwnCopy(const QString& file, double width, double height)
    {
        const QString name = QFileInfo(file).fileName();
        // A failed copy is reported with EXPECT, since ASSERT cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(CCEnvironment::copyFilePathToTempFilePath(file, name));
        auto* picture = new CQVPicture();
        picture->SetSize(width, height);
        // The image is loaded from the original file, while the reference below names the copy by
        // its full path. Both hold the same bytes.
        picture->SetObjectData(QVariant::fromValue(platform::Image::fromFile(file)));
        picture->setDataRef(CDDString(QDir(CCEnvironment::tempPath()).filePath(name)));
        return picture;
    }

    // The root dictionary the document would write.
    static QVariantMap rootOf(CCDocument& doc)
    {
        QString error;
        // The package is built in memory, so the root can be inspected without saving the document
        // or touching a file.
        const std::optional<platform::FileWrapper> wrapper = doc.packageWrapper(&error);
        EXPECT_TRUE(wrapper) << error.toStdString();
        // EXPECT does not stop the function, so this return keeps the missing wrapper from being
        // read. The caller then goes on with an empty root.
        if (!wrapper)
            return {};
        return platform::plist::read(*wrapper->file(QStringLiteral("doc.thread"))).value.toMap();
    }

    static void writePackage(const QString& package, const QVariantMap& root,
                             const std::map<QString, QByteArray>& files = {})
    {
        // The package is written by hand and not through a document, so a test can store keys and
        // values that a document would not write itself. An existing folder is fine: a second call
        // replaces doc.thread and leaves files it does not name in place.
        QDir().mkpath(package);
        writeAll(package + QStringLiteral("/doc.thread"),
                 platform::plist::write(root, platform::plist::Format::Xml));
        for (const auto& [name, bytes] : files)
            writeAll(package + QLatin1Char('/') + name, bytes);
    }

    // A design with a box and two pictures on the front.
    static QVariantMap designRoot()
    {
        CDocument doc;
        CQVCoreDoc* model = doc.qvDocument();
        auto* box = new CQVBoxField(10, 10, 50, 20, nullptr);
        auto* first = new CQVPicture();
        first->SetOrigin(20, 20);
        first->SetSize(40, 40);
        auto* second = new CQVPicture();
        second->SetOrigin(100, 20);
        second->SetSize(40, 40);
        // The order counts for the tests: the box lies at the bottom and the second picture on
        // top, so the last object on the front is a picture.
        for (CQVComponent* object : std::initializer_list<CQVComponent*>{box, first, second})
            model->AddObject(object, 0, false, false, 0, nullptr);
        // The root consists of plain values and stays valid after the document and its objects are
        // gone.
        return rootOf(doc);
    }
};

} // namespace

TEST_F(PackageTest, RoundTripKeepsSharedPictureFilesOnce)
{
    const QByteArray red = png(8, 8, Qt::red);
    QVariantMap root = editRecords(designRoot(), [](QVariantMap& record) {
        if (record.value(QStringLiteral("Class ID")).toString() == QLatin1String("Picture")) {
            // The embedded picture is taken out, so the file named by "Data Ref" is the only
            // source of the image. Both pictures name the same file.
            record.remove(QStringLiteral("Picture"));
            record.insert(QStringLiteral("Data Ref"), QStringLiteral("shared.png"));
        }
    });
    const QString source = path(QStringLiteral("source.bcard"));
    writePackage(source, root, {{QStringLiteral("shared.png"), red}});

    CDocument doc;
    QString error;
    ASSERT_TRUE(doc.readFromPath(source, type(), &error)) << error.toStdString();
    EXPECT_FALSE(doc.readReport().isPartial()) << doc.readReport().failures.join('\n').toStdString();
    // The three are the box and the two pictures of designRoot.
    EXPECT_EQ(hooks.attached.size(), 3u) << "every top-level object got its wrapper";
    EXPECT_EQ(hooks.lastDocument, &doc);
    EXPECT_EQ(doc.filePath(), source);
    EXPECT_FALSE(doc.isDocumentEdited());

    const QString copy = path(QStringLiteral("copy.bcard"));
    ASSERT_TRUE(doc.saveAs(copy, type(), &error)) << error.toStdString();
    const auto files = packageFiles(copy);
    EXPECT_EQ(files.size(), 2u) << "doc.thread and the one shared picture file";
    const QVariantMap written = libplistRoot(copy);
    const std::vector<QVariantMap> pictures = pictureRecords(written);
    ASSERT_EQ(pictures.size(), 2u);
    // The test does not prescribe a name. It only requires that both records use the same one and
    // that the package has a file under it.
    const QString name = pictures[0].value(QStringLiteral("Data Ref")).toString();
    EXPECT_EQ(pictures[1].value(QStringLiteral("Data Ref")).toString(), name);
    ASSERT_TRUE(files.count(name)) << name.toStdString();
    // Equal bytes mean that the file was carried over as it is and not encoded anew.
    EXPECT_EQ(files.at(name), red);
    // The setting is stored as the word YES or NO and not as a boolean, hence the comparison as
    // text.
    EXPECT_EQ(written.value(QStringLiteral("Show Layout Elements")).toString(),
              QStringLiteral("YES"));
    EXPECT_FALSE(written.value(QStringLiteral("Bundle Version")).toString().isEmpty());

    // And it opens again.
    CDocument again;
    ASSERT_TRUE(again.readFromPath(copy, type(), &error)) << error.toStdString();
    EXPECT_FALSE(again.readReport().isPartial());
}

TEST_F(PackageTest, CollidingEntryNamesKeepEveryPicturesData)
{
    // Three pictures name "photo.png"; the third has other bytes. A fourth
    // entry is called like the dictionary file itself.
    QVariantList records;
    for (const char* name : {"photo.png", "photo.png", "photo.png", "doc.thread"})
        records << QVariantMap{{QStringLiteral("Class ID"), QStringLiteral("Picture")},
                               {QStringLiteral("Data Ref"), QString::fromLatin1(name)}};
    QVariantMap side{{QStringLiteral("Components"), records}};
    QVariantMap root{{QStringLiteral("Document Contents"), QVariantList{side}}};
    // Builds one entry as the page objects hand it in: the wanted name and the bytes.
    auto entry = [](const char* name, const QByteArray& data) {
        return QVariantMap{{QStringLiteral("dataRef"), QString::fromLatin1(name)},
                           {QStringLiteral("data"), data}};
    };
    // The entries stand in the order of the records above, so the first entry belongs to the first
    // record, and so on.
    const QVariantList content{entry("photo.png", "AAA"), entry("photo.png", "AAA"),
                               entry("photo.png", "BBB"), entry("doc.thread", "CCC")};

    // The second entry has the name and bytes of the first and shares its file. The third has
    // other bytes and moves to photo-1.png. The fourth would take the place of the dictionary file
    // and becomes doc-1.thread. Four entries thus give three files.
    const std::vector<PackageEntry> files = resolvePackageEntries(content, root);
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0].name, QStringLiteral("photo.png"));
    EXPECT_EQ(files[0].data, QByteArray("AAA"));
    EXPECT_EQ(files[1].name, QStringLiteral("photo-1.png"));
    EXPECT_EQ(files[1].data, QByteArray("BBB"));
    EXPECT_EQ(files[2].name, QStringLiteral("doc-1.thread"));
    EXPECT_EQ(files[2].data, QByteArray("CCC"));

    // The call also rewrites the references inside root, so they are read out of it again here.
    const QVariantList out = root.value(QStringLiteral("Document Contents"))
                                 .toList()[0]
                                 .toMap()
                                 .value(QStringLiteral("Components"))
                                 .toList();
    QStringList refs;
    for (const QVariant& record : out)
        refs << record.toMap().value(QStringLiteral("Data Ref")).toString();
    EXPECT_EQ(refs, (QStringList{"photo.png", "photo.png", "photo-1.png", "doc-1.thread"}));

    // The number goes before the last dot only, and counting goes on until a name is free:
    // a.b-1.png is taken, so the answer is a.b-2.png. Counting begins at 1 even when nothing is
    // taken, as the next check shows.
    EXPECT_EQ(nextFreePackageName(QStringLiteral("a.b.png"), {QStringLiteral("a.b-1.png")}),
              QStringLiteral("a.b-2.png"));
    EXPECT_EQ(nextFreePackageName(QStringLiteral("noext"), {}), QStringLiteral("noext-1"));
}

TEST_F(PackageTest, DocumentKeysAndShowLayoutElements)
{
    QVariantMap root = designRoot();
    root.remove(QStringLiteral("Show Layout Elements"));
    const QString package = path(QStringLiteral("keys.bcard"));
    writePackage(package, root);
    CDocument doc;
    // Set to the opposite first, so the value checked after reading has to come from the file and
    // cannot be left over.
    doc.setShowLayoutElements(false);
    QString error;
    ASSERT_TRUE(doc.readFromPath(package, type(), &error));
    EXPECT_TRUE(doc.isShowLayoutElements()) << "a missing key means YES";

    root.insert(QStringLiteral("Show Layout Elements"), QStringLiteral("NO"));
    writePackage(package, root);
    // The same document reads the changed package a second time, so the value in the file must
    // replace the one from the first reading.
    ASSERT_TRUE(doc.readFromPath(package, type(), &error));
    EXPECT_FALSE(doc.isShowLayoutElements());

    // The document kinds of the menus.
    const QVariantList& kinds = CCDocument::documentTypes();
    // The size is asserted first because the next checks use fixed indices into the list.
    ASSERT_EQ(kinds.size(), 3);
    EXPECT_EQ(kinds[2].toMap().value(QStringLiteral("id")).toLongLong(), 45);
    EXPECT_EQ(kinds[0].toMap().value(QStringLiteral("lname")).toString(), QStringLiteral("Label"));
}

namespace {

// Every byte string of the tree (text records keep their text as RTFD).
void collectData(const QVariant& value, QList<QByteArray>& out)
{
    // A byte string is a leaf and is taken as it is; lists and maps are searched further down.
    if (value.typeId() == QMetaType::QByteArray)
        out << value.toByteArray();
    else if (value.typeId() == QMetaType::QVariantList)
        for (const QVariant& element : value.toList())
            collectData(element, out);
    else if (value.typeId() == QMetaType::QVariantMap)
        for (const QVariant& child : value.toMap())
            collectData(child, out);
}

} // namespace

TEST_F(PackageTest, AFontFamilyIsStoredAsItWasReadAfterReopeningAndSaving)
{
    // A family the system spells with a blank, named without one in the
    // file, in a plain and a bold run.
    const QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss SansSerif;}"
                           "\\f0\\fs24 plain \\b bold}";
    // The backslashes are doubled for C++ only. The text has two runs: one at 24 half-points,
    // which is 12 points, and one where the bold switch begins. Both use the one font of the
    // table.
    const std::optional<platform::text::TextStorage> text = platform::text::RtfReader::read(rtf);
    ASSERT_TRUE(text);
    const QString first = path(QStringLiteral("first.bcard"));
    {
        // This document ends with the block, before the file is opened again, so the family name
        // can only come from the package.
        CDocument doc;
        auto* box = new CQVText(10, 10, 100, 30, &doc.qvDocument()->getDefText(), false);
        box->SetAttributedString(*text);
        doc.qvDocument()->AddObject(box, 0, false, false, 0, nullptr);
        QString error;
        ASSERT_TRUE(doc.saveAs(first, type(), &error)) << error.toStdString();
    }
    // Reopened and saved again, without a change.
    CDocument reopened;
    QString error;
    ASSERT_TRUE(reopened.readFromPath(first, type(), &error)) << error.toStdString();
    QList<QByteArray> data;
    // Builds the package content once more from the reopened document, which is what a second save
    // would store.
    collectData(rootOf(reopened), data);
    int named = 0;
    for (const QByteArray& bytes : data) {
        EXPECT_FALSE(bytes.contains("Sans Serif")) << "the family keeps its spelling";
        // Occurrences are counted so that the test cannot pass merely because no text was found:
        // the name with a blank must be absent and the one without must appear at least once.
        named += int(bytes.count("SansSerif"));
    }
    EXPECT_GT(named, 0) << "the text names its family";
}

TEST_F(PackageTest, MergePersonOfOlderAndNewerFiles)
{
    FakePersonStore store;
    auto known = std::make_shared<FakePerson>("Ada", "Byron");
    // The store looks persons up by first and last name, in that order.
    store.known[{QStringLiteral("Ada"), QStringLiteral("Byron")}] = known;
    CDocument::setMergePersonStore(&store);

    QVariantMap root = designRoot();
    // Without a stored person the two name keys are all the file says about whom to merge, as in
    // older files.
    root.remove(QStringLiteral("Person To"));
    root.insert(QStringLiteral("First Name"), QStringLiteral("Ada"));
    root.insert(QStringLiteral("Last Name"), QStringLiteral("Byron"));
    const QString package = path(QStringLiteral("person.bcard"));
    QString error;

    // 437 and 438 lie on the two sides of the border: up to the first the person is looked up by
    // name, from the second on it is not. The version is stored as text.
    root.insert(QStringLiteral("Bundle Version"), QStringLiteral("437"));
    writePackage(package, root);
    {
        CDocument doc;
        // Checked before reading, so the person found afterwards is known to come from the file
        // and not from the start value.
        EXPECT_EQ(doc.mergePerson(), store.own) << "a new document merges the own card";
        ASSERT_TRUE(doc.readFromPath(package, type(), &error));
        EXPECT_EQ(doc.mergePerson(), known) << "looked up by name";
        ASSERT_EQ(store.lookups.size(), 1u);
        EXPECT_EQ(store.lookups[0], std::make_pair(QStringLiteral("Ada"), QStringLiteral("Byron")));
    }

    // With the store emptied, the same package takes the other way: the lookup fails and a new
    // person gets the names from the file.
    store.known.clear();
    {
        CDocument doc;
        ASSERT_TRUE(doc.readFromPath(package, type(), &error));
        ASSERT_TRUE(doc.mergePerson());
        EXPECT_EQ(store.newPersons, 1) << "not found: a new person of that name";
        EXPECT_EQ(doc.mergePerson()->firstName(), QStringLiteral("Ada"));
    }

    root.insert(QStringLiteral("Bundle Version"), QStringLiteral("438"));
    writePackage(package, root);
    {
        CDocument doc;
        ASSERT_TRUE(doc.readFromPath(package, type(), &error));
        EXPECT_EQ(doc.mergePerson(), store.own);
        // The two lookups are those of the two readings before; this reading must not add a third.
        EXPECT_EQ(store.lookups.size(), 2u) << "no lookup for newer files";
        EXPECT_EQ(doc.qvDocument()->getFirstName().getData(), QStringLiteral("Ada"))
            << "the model keeps the names of the file";
    }

    // A stored person is made by the store; one above the size limit is not.
    root.insert(QStringLiteral("Person To"),
                QVariantMap{{QStringLiteral("personData"), QByteArray("BEGIN:VCARD")},
                            {QStringLiteral("additionalPersonData"), QVariantList()}});
    writePackage(package, root);
    {
        CDocument doc;
        ASSERT_TRUE(doc.readFromPath(package, type(), &error));
        // The result is asserted before it is used, since a missing person would be a null
        // pointer.
        ASSERT_TRUE(doc.mergePerson());
        EXPECT_EQ(doc.mergePerson()->firstName(), QStringLiteral("Stored"));
        // The name now comes from the stored person and replaces "Ada", which the file still holds
        // under its own key.
        EXPECT_EQ(doc.qvDocument()->getFirstName().getData(), QStringLiteral("Stored"));
    }
    // The count so far is kept, because the stored person above has already used the store.
    const int callsBefore = store.storedDataCalls;
    // One byte above the limit is enough to be refused. Inserting under an existing key replaces
    // the person stored before.
    root.insert(QStringLiteral("Person To"),
                QVariantMap{{QStringLiteral("personData"),
                             QByteArray(CDocument::kMaxPersonDataBytes + 1, 'x')}});
    writePackage(package, root);
    {
        CDocument doc;
        ASSERT_TRUE(doc.readFromPath(package, type(), &error)) << "the rest of the file opens";
        EXPECT_EQ(store.storedDataCalls, callsBefore) << "oversized person data is not parsed";
        EXPECT_EQ(doc.mergePerson(), store.own);
    }
}

TEST_F(PackageTest, StoredPersonSurvivesASaveWithoutAStore)
{
    // The data holds carriage returns and the list mixes a text with a number, so a change of line
    // ends or of a value's type would show.
    const QVariantMap personTo{
        {QStringLiteral("personData"), QByteArray("BEGIN:VCARD\r\nFN:Ada\r\nEND:VCARD\r\n")},
        {QStringLiteral("additionalPersonData"), QVariantList{QStringLiteral("extra"), 3}}};
    QVariantMap root = designRoot();
    root.insert(QStringLiteral("Person To"), personTo);
    const QString package = path(QStringLiteral("keep.bcard"));
    writePackage(package, root);

    CDocument doc;
    QString error;
    ASSERT_TRUE(doc.readFromPath(package, type(), &error));
    // No store has been set in this test, so there is nobody to merge. The document still has to
    // carry the stored dictionary along unchanged.
    EXPECT_FALSE(doc.mergePerson());
    const QString copy = path(QStringLiteral("keep-copy.bcard"));
    ASSERT_TRUE(doc.saveAs(copy, type(), &error));
    const QVariantMap written = libplistRoot(copy);
    EXPECT_EQ(written.value(QStringLiteral("Person To")).toMap(), personTo);
    // Compared once more as written XML, because QVariant compares numbers by value and takes 3
    // and 3.0 as equal, while a property list writes them as different types.
    const QByteArray before = platform::plist::write(QVariantMap{{"Person To", personTo}},
                                                     platform::plist::Format::Xml);
    const QVariantMap reread =
        platform::plist::readFile(copy + QStringLiteral("/doc.thread")).value.toMap();
    EXPECT_EQ(platform::plist::write(
                  QVariantMap{{"Person To", reread.value(QStringLiteral("Person To"))}},
                  platform::plist::Format::Xml),
              before)
        << "byte for byte";
}

namespace {

// One way of spoiling a package, with what should come of opening it.
struct BrokenCase
{
    const char* name;
    // Writes the package at the given path. The second argument is the root of a sound design,
    // which a case may alter or ignore.
    std::function<void(const QString& package, const QVariantMap& good)> make;
    bool opens;           // opens, partially
    const char* message;  // expected in the error or the read report
};

} // namespace

TEST_F(PackageTest, BrokenPackagesOpenWhatTheyCanAndSaySoOrNotAtAll)
{
    const QVariantMap good = designRoot();
    // In the first four cases the root itself cannot be had, so nothing opens. In the last two the
    // root is sound and only some records fail, so the rest opens and the failures are reported.
    const std::vector<BrokenCase> cases{
        {"no doc.thread", [](const QString& p, const QVariantMap&) { QDir().mkpath(p); }, false,
         "doc.thread"},
        {"not UTF-8",
         [](const QString& p, const QVariantMap&) {
             // The two bytes after the declaration cannot occur in UTF-8, so the file is refused
             // for its encoding before its structure counts.
             writeAll(p + "/doc.thread", QByteArray("<?xml version=\"1.0\"?>\xff\xfe<plist/>"));
         },
         false, "UTF-8"},
        {"not a property list",
         [](const QString& p, const QVariantMap&) {
             writeAll(p + "/doc.thread", QByteArray("this is { not a list"));
         },
         false, "property list"},
        {"array root",
         [](const QString& p, const QVariantMap&) {
             // A proper property list, but with an array at the top where the document needs a
             // dictionary.
             writeAll(p + "/doc.thread",
                      platform::plist::write(QVariantList{1, 2}, platform::plist::Format::Xml));
         },
         false, "dictionary"},
        {"record of an unknown class",
         [this](const QString& p, const QVariantMap& g) {
             // Both pictures get a class nobody knows, while the box stays readable and keeps the
             // document from being empty.
             writePackage(p, editRecords(g, [](QVariantMap& record) {
                              if (record.value("Class ID").toString() == "Picture")
                                  record.insert("Class ID", QStringLiteral("Bogus"));
                          }));
         },
         true, "Class ID"},
        {"data file missing",
         [this](const QString& p, const QVariantMap& g) {
             // The embedded picture is removed as well, so the missing file cannot be made up for
             // from the record.
             writePackage(p, editRecords(g, [](QVariantMap& record) {
                              if (record.value("Class ID").toString() == "Picture") {
                                  record.remove("Picture");
                                  record.insert("Data Ref", QStringLiteral("gone.png"));
                              }
                          }));
         },
         true, "gone.png"},
    };

    platform::Document::setAutosaveDelay(0.01);
    for (const BrokenCase& broken : cases) {
        SCOPED_TRACE(broken.name);
        // The name of the case becomes the file name, with blanks turned into underscores, so each
        // case has its own package.
        const QString package = path(QString::fromLatin1(broken.name).replace(' ', '_') + ".bcard");
        broken.make(package, good);
        // The content is recorded before opening, to prove at the end that neither opening nor the
        // refused save has touched it.
        const auto before = packageFiles(package);

        CDocument doc;
        QString error;
        const bool opened = doc.readFromPath(package, type(), &error);
        ASSERT_EQ(opened, broken.opens) << error.toStdString();
        if (!opened) {
            EXPECT_TRUE(error.contains(QString::fromLatin1(broken.message))) << error.toStdString();
            EXPECT_TRUE(error.contains(package)) << "the message names the file";
            EXPECT_TRUE(doc.filePath().isEmpty()) << "nothing opened that could be saved over it";
            // The remaining checks concern documents that opened in part; a refused one has no
            // report or package to look at.
            continue;
        }
        ASSERT_TRUE(doc.readReport().isPartial());
        EXPECT_TRUE(doc.readReport().failures.join('\n').contains(broken.message))
            << doc.readReport().failures.join('\n').toStdString();
        EXPECT_FALSE(doc.isAutosaveInPlaceAllowed());
        // The change would normally lead to an autosave. For a document read in part none may be
        // scheduled, since it would replace the package with one that lacks the unreadable
        // objects.
        doc.markModified();
        EXPECT_FALSE(doc.isAutosaveScheduled());
        EXPECT_FALSE(doc.save(&error)) << "Save asks before replacing the stored package";
        EXPECT_EQ(packageFiles(package), before);
    }
}

TEST_F(PackageTest, ARootThatCannotBeStoredIsNotWritten)
{
    class Unstorable : public CDocument
    {
    public:
        // The base class fills in the root first; then a value is added that has no form in a
        // property list, so the save fails while the root is written.
        void beforeSaveDocumentDictionary(QVariantMap& root) override
        {
            CDocument::beforeSaveDocumentDictionary(root);
            root.insert(QStringLiteral("Broken"), QVariant::fromValue(platform::Null()));
        }
    };
    const QString package = path(QStringLiteral("stays.bcard"));
    writePackage(package, designRoot());
    const auto before = packageFiles(package);

    Unstorable doc;
    QString error;
    ASSERT_TRUE(doc.readFromPath(package, type(), &error));
    doc.markModified();
    // A failed save has to do four things: report an error, leave the package as it was, keep the
    // document marked as edited, and leave nothing behind beside the package.
    EXPECT_FALSE(doc.save(&error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(packageFiles(package), before);
    EXPECT_TRUE(doc.isDocumentEdited());
    // Names with a leading dot are hidden, so the Hidden filter is needed to find a leftover
    // temporary package next to the real one.
    EXPECT_EQ(QDir(path(QString())).entryList(QStringList{".stays*"}, QDir::AllEntries | QDir::Hidden),
              QStringList());
}

TEST_F(PackageTest, ANewDesignWithoutLayoutsIsALandscapeCard)
{
    CDocument doc;
    // At 72 points to the inch this is 3.5 × 2 inches, with the long side across.
    EXPECT_DOUBLE_EQ(doc.qvDocument()->getDocumentSizeX(0, false), 252.0);
    EXPECT_DOUBLE_EQ(doc.qvDocument()->getDocumentSizeY(0, false), 144.0);
}

TEST_F(PackageTest, TwoDesignsWithSameNamedPicturesKeepTheirOwn)
{
    // The same name, size and modification time, other content.
    const auto bitmap = [](QColor color) {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(color);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // Bitmaps are stored without compression, so two images of the same measures have the same
        // file size whatever their colour. With PNG the sizes could differ.
        QImageWriter(&buffer, "bmp").write(image);
        return bytes;
    };
    const QByteArray red = bitmap(Qt::red);
    const QByteArray blue = bitmap(Qt::blue);
    // The test rests on this: if the sizes differed, the two files could be told apart without
    // looking at their content.
    ASSERT_EQ(red.size(), blue.size());
    const QVariantMap root = editRecords(designRoot(), [](QVariantMap& record) {
        if (record.value(QStringLiteral("Class ID")).toString() == QLatin1String("Picture")) {
            record.remove(QStringLiteral("Picture"));
            record.insert(QStringLiteral("Data Ref"), QStringLiteral("logo.bmp"));
        }
    });
    const QString first = path(QStringLiteral("red.bcard"));
    const QString second = path(QStringLiteral("blue.bcard"));
    writePackage(first, root, {{QStringLiteral("logo.bmp"), red}});
    writePackage(second, root, {{QStringLiteral("logo.bmp"), blue}});
    // One fixed moment in UTC is given to both files, after they were written, so the time does
    // not tell them apart either.
    const QDateTime time(QDate(2020, 5, 6), QTime(7, 8, 9), Qt::UTC);
    for (const QString& package : {first, second}) {
        QFile file(package + QStringLiteral("/logo.bmp"));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
    }

    // Both documents are open at once and both are read before either is saved. They are saved in
    // the opposite order, so data mixed up under the shared name would end up in one of the
    // packages.
    CDocument redDoc;
    CDocument blueDoc;
    QString error;
    ASSERT_TRUE(redDoc.readFromPath(first, type(), &error)) << error.toStdString();
    ASSERT_TRUE(blueDoc.readFromPath(second, type(), &error)) << error.toStdString();
    ASSERT_TRUE(blueDoc.save(&error)) << error.toStdString();
    ASSERT_TRUE(redDoc.save(&error)) << error.toStdString();

    for (const auto& [package, bytes] : {std::pair{first, red}, std::pair{second, blue}}) {
        SCOPED_TRACE(package.toStdString());
        const auto files = packageFiles(package);
        for (const QVariantMap& record : pictureRecords(libplistRoot(package))) {
            const QString name = record.value(QStringLiteral("Data Ref")).toString();
            // Checked first because at() throws for a name that is not in the package.
            ASSERT_TRUE(files.count(name)) << name.toStdString();
            EXPECT_EQ(files.at(name), bytes);
        }
        CDocument reopened;
        ASSERT_TRUE(reopened.readFromPath(package, type(), &error));
        // The last object of the front is the second picture, the topmost one of designRoot.
        auto* picture = dynamic_cast<CQVPicture*>(
            reopened.qvDocument()->GetComponents(0, false, false, 0).back());
        ASSERT_NE(picture, nullptr);
        const QImage shown = picture->GetObjectData().value<platform::Image>().pixels();
        // The stored bytes were compared above; this looks at the image actually shown after
        // reading. The package's own bytes decide which colour is expected.
        EXPECT_EQ(shown.pixelColor(2, 2), bytes == red ? QColor(Qt::red) : QColor(Qt::blue));
    }
}

TEST_F(PackageTest, ATableCellsPictureIsSavedInThePackageAndReadBack)
{
    CDocument doc;
    auto* table = new CQVTable(10, 10, 200, 80, 2, 1, nullptr);
    CQVTableCell* cell = table->cells().front();
    cell->SetFillingType(fillTypeImage);
    // The cell gets its picture as an image in memory. The test fixes no file name and only
    // compares the one in the record with the one in the package.
    cell->SetFillingPicture(QVariant::fromValue(platform::Image::fromData(png(6, 4, Qt::green))),
                            CDDString());
    doc.qvDocument()->AddObject(table, 0, false, false, 0, nullptr);
    const QString package = path(QStringLiteral("table.bcard"));
    QString error;
    ASSERT_TRUE(doc.saveAs(package, type(), &error)) << error.toStdString();

    // The cell names its file, and every file of the package is named.
    std::vector<QVariantMap> records;
    collectRecords(libplistRoot(package), records);
    QStringList named;
    // Records without a data file are passed over, so the list holds just the names that should
    // match files.
    for (const QVariantMap& record : records) {
        if (record.contains(QStringLiteral("Data Ref")))
            named << record.value(QStringLiteral("Data Ref")).toString();
    }
    auto files = packageFiles(package);
    // With the dictionary file taken out, what is left are the data files. There has to be exactly
    // one, and it has to be the one that is named, so neither a stray file nor a dangling name
    // gets by.
    files.erase(QStringLiteral("doc.thread"));
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(named, QStringList{files.begin()->first});

    // Read back, saved again in place and read once more, it keeps it.
    for (int round = 0; round < 2; ++round) {
        CDocument reopened;
        ASSERT_TRUE(reopened.readFromPath(package, type(), &error)) << error.toStdString();
        EXPECT_FALSE(reopened.readReport().isPartial())
            << reopened.readReport().failures.join('\n').toStdString();
        auto* read = dynamic_cast<CQVTable*>(
            reopened.qvDocument()->GetComponents(0, false, false, 0).front());
        ASSERT_NE(read, nullptr);
        const QVariant picture = read->cells().front()->GetFillingPicture();
        EXPECT_EQ(picture.value<platform::Image>().pixelSize(), QSize(6, 4)) << round;
        ASSERT_TRUE(reopened.save(&error)) << error.toStdString();
    }
}

TEST_F(PackageTest, UnchangedPictureFilesAreNeitherReencodedNorWrittenAgain)
{
    const QString photo = path(QStringLiteral("photo.png"));
    const QByteArray bytes = png(40, 30, Qt::darkCyan);
    writeAll(photo, bytes);
    CDocument doc;
    CQVPicture* picture = pictureWithItsOwnCopy(photo, 40, 30);
    auto* box = new CQVBoxField(10, 10, 20, 20, nullptr);
    doc.qvDocument()->AddObject(picture, 0, false, false, 0, nullptr);
    // The box is there to be edited: it gives each save a reason while the picture stays as it is.
    doc.qvDocument()->AddObject(box, 0, false, false, 0, nullptr);

    const QString package = path(QStringLiteral("photo.bcard"));
    const QString stored = package + QStringLiteral("/photo.png");
    QString error;
    ASSERT_TRUE(doc.saveAs(package, type(), &error)) << error.toStdString();
    EXPECT_EQ(readAll(stored), bytes) << "stored as it is";
    // The number of the stored file is the measure for the saves that follow. Writing the file
    // anew would give equal bytes but, as a rule, another number.
    const quint64 written = inodeOf(stored);

    doc.setX(55.0, std::nullopt, std::nullopt, std::nullopt, false, {box}, true);
    ASSERT_TRUE(doc.autosaveInPlace(&error)) << error.toStdString();
    EXPECT_EQ(inodeOf(stored), written) << "the autosave did not write it again";
    // A second edit, to another value, so the explicit save also has a change to write after the
    // autosave has dealt with the first one.
    doc.setX(56.0, std::nullopt, std::nullopt, std::nullopt, false, {box}, true);
    ASSERT_TRUE(doc.save(&error)) << error.toStdString();
    EXPECT_EQ(inodeOf(stored), written) << "nor did the save";
    EXPECT_EQ(readAll(stored), bytes);

    // Opened again, the file still goes over as it is.
    CDocument reopened;
    ASSERT_TRUE(reopened.readFromPath(package, type(), &error));
    const QString copy = path(QStringLiteral("photo-copy.bcard"));
    // The copy is a new package and needs its own file, so here the bytes are compared and not the
    // number.
    ASSERT_TRUE(reopened.saveTo(copy, type(), &error)) << error.toStdString();
    EXPECT_EQ(readAll(copy + QStringLiteral("/photo.png")), bytes);
    ASSERT_TRUE(reopened.save(&error));
    EXPECT_EQ(inodeOf(stored), written);
}

TEST_F(PackageTest, AnAutosaveWritesEveryEditOfTheObjectsWhoseRecordsItKeeps)
{
    // The kinds whose records an autosave writes again while they are
    // unchanged (a box, a filled shape with its picture, a picture with its
    // own copy), beside one whose record is made anew every time.
    const QString photo = path(QStringLiteral("photo.png"));
    const QString fill = path(QStringLiteral("fill.png"));
    writeAll(photo, png(40, 30, Qt::darkCyan));
    writeAll(fill, png(5, 5, Qt::yellow));
    // The copy in the temporary folder has to exist before the edits run, as the shape is later
    // given a reference to it.
    ASSERT_TRUE(CCEnvironment::copyFilePathToTempFilePath(fill, QFileInfo(fill).fileName()));
    CDocument doc;
    CQVCoreDoc* model = doc.qvDocument();
    CQVPicture* picture = pictureWithItsOwnCopy(photo, 40, 30);
    auto* box = new CQVBoxField(10, 10, 20, 20, nullptr);
    auto* shape = new CQVFilledBasicShape(60, 10, 30, 30, nullptr);
    for (CQVComponent* object : std::initializer_list<CQVComponent*>{
             picture, box, shape, new CQVBarCode(barcodeTypeCode128, 20, 80)})
        model->AddObject(object, 0, false, false, 0, nullptr);

    const QString package = path(QStringLiteral("kept.bcard"));
    QString error;
    ASSERT_TRUE(doc.saveAs(package, type(), &error)) << error.toStdString();
    // What the autosave wrote is what the design makes of itself anew.
    const auto autosaveMatchesTheDesign = [&] {
        QString saveError;
        ASSERT_TRUE(doc.autosaveInPlace(&saveError)) << saveError.toStdString();
        // Read back from the disk, so the comparison covers what was really written. The other
        // side is built from the document at this moment.
        const QVariantMap autosaved =
            platform::plist::read(readAll(package + QStringLiteral("/doc.thread")))
                .value.toMap();
        // The result is the path of the first value that differs, which names the record and key
        // an edit did not reach. An empty text means equal trees.
        EXPECT_EQ(firstDifference(autosaved, rootOf(doc)).toStdString(), "");
    };
    // Run once before any edit, so a difference that is there from the start is not blamed on the
    // first change.
    autosaveMatchesTheDesign();

    const CDDColor red(1.f, 0.f, 0.f, 1.f);
    // The edits build on each other and must stay in this order. The undo and redo need the move
    // right before them, the shape's opacity needs the picture set just before, and the box is
    // removed only after its last edit.
    const struct
    {
        const char* name;
        std::function<void()> apply;
    } edits[] = {
        {"the box moved, with undo",
         [&] { doc.setX(40.0, std::nullopt, std::nullopt, std::nullopt, false, {box}, true); }},
        {"the move undone", [&] { doc.undoManager()->undo(); }},
        {"the move redone", [&] { doc.undoManager()->redo(); }},
        {"the box filled",
         [&] {
             box->SetFilled(true);
             box->SetFillColor(&red);
         }},
        {"the box's pen widened by its holder",
         [&] {
             box->SetStroked(true);
             // The width is set on the pen itself, so no method of the box runs for it. A kept
             // record has to be renewed all the same.
             box->GetPen()->mWidth = 4.0;
         }},
        {"a shadow on the box", [&] { box->SetHasShadow(true); }},
        {"the shape's kind", [&] { shape->setType(compType(CQVBoxField::kindMoon)); }},
        {"a picture in the shape",
         [&] {
             // The shape is switched to a picture filling and then gets the image together with
             // the path of its copy in the temporary folder.
             shape->SetFillingType(fillTypeImage);
             shape->SetFillingPicture(
                 QVariant::fromValue(platform::Image::fromFile(fill)),
                 CDDString(QDir(CCEnvironment::tempPath()).filePath(QStringLiteral("fill.png"))));
         }},
        {"the shape's picture changed through the shape",
         [&] { shape->fillPicture()->SetImageOpacity(0.25f); }},
        {"the picture turned and mirrored",
         [&] {
             picture->SetAngle(0.5);
             picture->setFlipY(true);
         }},
        {"the picture's opacity", [&] { picture->SetImageOpacity(0.5f); }},
        {"the picture made replaceable", [&] { picture->setReplaceable(true); }},
        {"the picture cropped", [&] { picture->setSrcRect(2, 2, 20, 10); }},
        {"the box removed", [&] { model->DeleteObject(box, 0, false, false, 0); }},
        {"a new box",
         [&] { model->AddObject(new CQVBoxField(5, 5, 5, 5, nullptr), 0, false, false, 0, nullptr); }},
    };
    for (const auto& edit : edits) {
        SCOPED_TRACE(edit.name);
        // An autosave follows every single edit, so the record kept for one is the starting point
        // for the next, and a failure points at one change.
        edit.apply();
        autosaveMatchesTheDesign();
    }
    // Turning, mirroring, fading and cropping are kept in the picture's record. The image file
    // itself must come out of all these saves unchanged.
    EXPECT_EQ(readAll(package + QStringLiteral("/photo.png")), readAll(photo));
}

TEST_F(PackageTest, EveryObjectKindReadsBackAsItWasWritten)
{
    CDocument doc;
    CQVCoreDoc* model = doc.qvDocument();
    // Puts an object on the given side, the front unless told otherwise. Both sides are used, so
    // the records of both are compared.
    const auto add = [&](CQVComponent* object, int side = 0) {
        model->AddObject(object, side, false, false, 0, nullptr);
    };
    add(new CQVNamedText(10, 50, textCategory(1), nullptr));
    add(new CQVCounterField(nullptr));
    auto* circle = new CQVCircleText(150, 10, 60, 60, nullptr);
    circle->SetString(CDDString(QStringLiteral("Around the circle")));
    add(circle);
    auto* head = new CQVTextExt(10, 90, 80, 20);
    auto* tail = new CQVTextExt(100, 90, 80, 20);
    head->SetString(CDDString(QStringLiteral("A text flowing through two linked frames")));
    // The second frame's container joins the layout of the first at index 1, right behind the
    // first frame's own. From then on the one text runs through both frames, and the file has to
    // store the link as well as the text.
    head->layoutManager()->insertTextContainer(tail->textBlock().textContainer(), 1);
    add(head);
    add(tail);
    add(new CQVBoxField(200, 90, 30, 20, nullptr));
    auto* shape = new CQVFilledBasicShape(20, 20, 40, 40, nullptr);
    add(shape, 1);
    auto* picture = new CQVPicture();
    picture->SetOrigin(70, 20);
    picture->SetSize(30, 20);
    // This image and that of the table cell below exist only in memory, so the first save has to
    // give both of them files.
    picture->SetObjectData(QVariant::fromValue(platform::Image::fromData(png(9, 6, Qt::red))));
    add(picture, 1);
    auto* table = new CQVTable(110, 20, 100, 40, 2, 2, nullptr);
    table->cells().back()->SetFillingType(fillTypeImage);
    table->cells().back()->SetFillingPicture(
        QVariant::fromValue(platform::Image::fromData(png(5, 5, Qt::yellow))), CDDString());
    add(table, 1);
    add(new CQVBarCode(barcodeTypeCode128, 20, 80), 1);

    const QString first = path(QStringLiteral("all-kinds.bcard"));
    const QString second = path(QStringLiteral("all-kinds-again.bcard"));
    QString error;
    ASSERT_TRUE(doc.saveAs(first, type(), &error)) << error.toStdString();
    CDocument reopened;
    ASSERT_TRUE(reopened.readFromPath(first, type(), &error)) << error.toStdString();
    EXPECT_FALSE(reopened.readReport().isPartial())
        << reopened.readReport().failures.join('\n').toStdString();
    // Reading and writing once more gives a second package to hold against the first. Whatever a
    // class fails to read, or writes differently after reading, shows up as a difference.
    ASSERT_TRUE(reopened.saveAs(second, type(), &error)) << error.toStdString();

    const QVariantMap written = libplistRoot(first);
    const QVariantMap rewritten = libplistRoot(second);
    std::vector<QVariantMap> before;
    std::vector<QVariantMap> after;
    collectRecords(written, before);
    collectRecords(rewritten, after);
    // Lists the kinds of all records in order. It is used for the failure message only, to show
    // which record is missing or extra.
    const auto kinds = [](const std::vector<QVariantMap>& records) {
        QStringList out;
        for (const QVariantMap& record : records)
            out << record.value(QStringLiteral("Class ID")).toString();
        return out.join(' ').toStdString();
    };
    // Equal counts are asserted first, since the loop uses one index for both lists.
    ASSERT_EQ(before.size(), after.size()) << kinds(before) << "\n" << kinds(after);
    for (size_t i = 0; i < before.size(); ++i) {
        SCOPED_TRACE(before[i].value(QStringLiteral("Class ID")).toString().toStdString());
        // The values are compared key by key, so a failure names the class and the key and not
        // just two unequal trees.
        for (auto it = before[i].begin(); it != before[i].end(); ++it)
            EXPECT_EQ(after[i].value(it.key()), it.value()) << it.key().toStdString();
        // The loop above goes through the keys of the first file alone; this finds keys that only
        // the second one has.
        EXPECT_EQ(after[i].keys(), before[i].keys());
    }
    // Covers what lies outside the object records too, such as the keys of the document itself.
    EXPECT_EQ(written, rewritten);
    // The file names and their bytes must agree as well, so the second save may neither rename a
    // picture file nor encode it again.
    EXPECT_EQ(packageFiles(first), packageFiles(second));
}

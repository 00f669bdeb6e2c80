#include "tools/photolibrary/MLQuorvane.h"

#include "tests/support/TestSupport.h"
#include "tests/support/Waits.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <gtest/gtest.h>
#include <plist/plist.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using plenwick::test::tempPath;

// The cache as libplist reads it, as QVariants.
QVariant fromPlist(plist_t node)
{
    switch (plist_get_node_type(node)) {
    case PLIST_DICT: {
        QVariantMap map;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        for (;;) {
            char* key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, it, &key, &value);
            if (!key)
                break;
            map.insert(QString::fromUtf8(key), fromPlist(value));
            free(key);
        }
        free(it);
        return map;
    }
    case PLIST_ARRAY: {
        QVariantList list;
        for (uint32_t i = 0; i < plist_array_get_size(node); ++i)
            list.append(fromPlist(plist_array_get_item(node, i)));
        return list;
    }
    case PLIST_STRING: {
        char* text = nullptr;
        plist_get_string_val(node, &text);
        const QString s = QString::fromUtf8(text);
        free(text);
        return s;
    }
    default:
        return QStringLiteral("<other>");
    }
}

std::optional<QVariantMap> readWithLibplist(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    plist_t root = nullptr;
    plist_from_xml(bytes.constData(), uint32_t(bytes.size()), &root);
    if (!root || plist_get_node_type(root) != PLIST_DICT) {
        if (root)
            plist_free(root);
        return std::nullopt;
    }
    const QVariantMap map = fromPlist(root).toMap();
    plist_free(root);
    return map;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray pngBytes()
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString path = tempPath(QStringLiteral("pixel.png"));
    image.save(path, "PNG");
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

qint64 mtimeOf(const QString& path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? qint64(st.st_mtim.tv_sec) : -1;
}

// A thumbnail of the file in the cache folder that records the given time.
QString writeThumbnail(const QString& thumbnails, const QString& size, const QString& file,
                       qint64 mtime)
{
    const QByteArray uri = MLQuorvane::fileUri(QFile::encodeName(file));
    const QString path = QStringLiteral("%1/%2/%3.png")
                             .arg(thumbnails, size,
                                  QString::fromLatin1(
                                      QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex()));
    QDir().mkpath(QFileInfo(path).path());
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::blue);
    image.setText(QStringLiteral("Thumb::URI"), QString::fromLatin1(uri));
    image.setText(QStringLiteral("Thumb::MTime"), QString::number(mtime));
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
}

QVariantMap groupNamed(const QVariantMap& parent, const QString& name)
{
    for (const QVariant& g : parent.value(QStringLiteral("Folders")).toList()) {
        if (g.toMap().value(QStringLiteral("AlbumName")) == name)
            return g.toMap();
    }
    return {};
}

QVariantMap mediaNamed(const QVariantMap& group, const QString& caption)
{
    for (const QVariant& m : group.value(QStringLiteral("KeyList")).toList()) {
        if (m.toMap().value(QStringLiteral("Caption")) == caption)
            return m.toMap();
    }
    return {};
}

QStringList captions(const QVariantMap& group)
{
    QStringList out;
    for (const QVariant& m : group.value(QStringLiteral("KeyList")).toList())
        out << m.toMap().value(QStringLiteral("Caption")).toString();
    return out;
}

class QuorvaneProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        home = tempPath(QStringLiteral("home"));
        pictures = home + QStringLiteral("/Pictures");
        thumbnails = tempPath(QStringLiteral("cache")) + QStringLiteral("/thumbnails");
        QDir().mkpath(tempPath(QStringLiteral("config")));
        QDir().mkpath(home);
    }

    struct Run
    {
        int status = -1;
        QByteArray out;
        QByteArray err;
    };

    Run run(const QStringList& arguments) const
    {
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), tempPath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), tempPath(QStringLiteral("cache")));
        tool.setProcessEnvironment(env);
        tool.start(QStringLiteral(QUORVANE_PROGRAM), arguments);
        EXPECT_TRUE(tool.waitForFinished(plenwick::test::kEventTimeoutMs))
            << "quorvane did not finish";
        Run r;
        r.status = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
        r.out = tool.readAllStandardOutput();
        r.err = tool.readAllStandardError();
        return r;
    }

    void makeTree() const
    {
        const QByteArray png = pngBytes();
        writeFile(pictures + QStringLiteral("/beach.jpg"), "\xff\xd8\xff\xe0 not really");
        writeFile(pictures + QStringLiteral("/Anchor.png"), png);
        writeFile(pictures + QStringLiteral("/film.mp4"), QByteArray(64, '\0'));
        writeFile(pictures + QStringLiteral("/song.ogg"), QByteArray(64, '\0'));
        writeFile(pictures + QStringLiteral("/notes.txt"), "plain text");
        writeFile(pictures + QStringLiteral("/scan"), png); // known by its bytes
        writeFile(pictures + QStringLiteral("/.secret.jpg"), png);
        writeFile(pictures + QStringLiteral("/.hidden/inside.jpg"), png);
        writeFile(pictures + QStringLiteral("/Trips/2020/x.jpg"), png);
        writeFile(pictures + QStringLiteral("/Card.bcard/picture.png"), png);
        QDir().mkpath(pictures + QStringLiteral("/Empty"));
        QFile::link(pictures, pictures + QStringLiteral("/loop"));
        QFile::link(pictures + QStringLiteral("/beach.jpg"), pictures + QStringLiteral("/linked.jpg"));
        QFile::link(pictures + QStringLiteral("/gone.jpg"), pictures + QStringLiteral("/broken.jpg"));
    }

    QString home;
    QString pictures;
    QString thumbnails;
};

TEST_F(QuorvaneProgram, ListsThePicturesFolderIntoACacheOthersCanRead)
{
    makeTree();
    const QString beach = pictures + QStringLiteral("/beach.jpg");
    const QString anchor = pictures + QStringLiteral("/Anchor.png");
    const QString fresh = writeThumbnail(thumbnails, QStringLiteral("large"), beach, mtimeOf(beach));
    writeThumbnail(thumbnails, QStringLiteral("normal"), anchor, mtimeOf(anchor) - 100);

    const QString cache = tempPath(QStringLiteral("photosLibrary.plist"));
    const Run r = run({cache});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();

    QProcess plistutil;
    plistutil.start(QStringLiteral("plistutil"),
                    {QStringLiteral("-i"), cache, QStringLiteral("-o"), QStringLiteral("-"),
                     QStringLiteral("-f"), QStringLiteral("bin")});
    ASSERT_TRUE(plistutil.waitForFinished(plenwick::test::kEventTimeoutMs))
        << "plistutil did not finish";
    EXPECT_EQ(plistutil.exitCode(), 0);
    EXPECT_TRUE(plistutil.readAllStandardOutput().startsWith("bplist00"));

    const std::optional<QVariantMap> root = readWithLibplist(cache);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->value("iconName"), QStringLiteral("media_photos"));
    EXPECT_EQ(root->value("AlbumName"), QStringLiteral("Pictures"));
    EXPECT_EQ(root->value("AlbumId"), QStringLiteral("."));
    EXPECT_EQ(root->value("TypeIdentifier"), kPicturesRootTypeIdentifier);
    EXPECT_EQ(root->value("MediaSourceIdentifier"), kPicturesSourceIdentifier);
    // Hidden entries, links, documents and other files stay out.
    EXPECT_EQ(captions(*root),
              (QStringList{"Anchor", "beach", "film", "scan", "song"}));
    QStringList folders;
    for (const QVariant& g : root->value("Folders").toList())
        folders << g.toMap().value("AlbumName").toString();
    EXPECT_EQ(folders, (QStringList{"Empty", "Trips"}));

    const QVariantMap film = mediaNamed(*root, "film");
    EXPECT_EQ(film.value("MediaType"), QStringLiteral("Movie"));
    EXPECT_EQ(mediaNamed(*root, "song").value("MediaType"), QStringLiteral("Music"));
    EXPECT_EQ(mediaNamed(*root, "scan").value("MediaType"), QStringLiteral("Image"));
    EXPECT_EQ(film.value("ImagePath"), QString(pictures + QStringLiteral("/film.mp4")));
    EXPECT_EQ(film.value("Identifier"), QStringLiteral("film.mp4"));
    EXPECT_EQ(film.value("AlbumName"), QStringLiteral("Pictures"));
    // A thumbnail of the file as it is now is used; a stale one is not.
    EXPECT_EQ(mediaNamed(*root, "beach").value("ThumbPath"), fresh);
    EXPECT_EQ(mediaNamed(*root, "Anchor").value("ThumbPath"), anchor);

    const QVariantMap empty = groupNamed(*root, "Empty");
    EXPECT_TRUE(empty.contains("KeyList"));
    EXPECT_TRUE(empty.value("KeyList").toList().isEmpty());
    EXPECT_FALSE(empty.contains("Folders"));
    EXPECT_EQ(empty.value("iconName"), QStringLiteral("media_photos_album"));

    const QVariantMap trips = groupNamed(*root, "Trips");
    EXPECT_EQ(trips.value("iconName"), QStringLiteral("media_photos_folder"));
    const QVariantMap year = groupNamed(trips, "2020");
    EXPECT_EQ(year.value("iconName"), QStringLiteral("media_photos_album"));
    EXPECT_EQ(year.value("AlbumId"), QStringLiteral("Trips/2020"));
    EXPECT_EQ(mediaNamed(year, "x").value("Identifier"), QStringLiteral("Trips/2020/x.jpg"));
    EXPECT_EQ(mediaNamed(year, "x").value("AlbumName"), QStringLiteral("2020"));
}

TEST_F(QuorvaneProgram, FailuresEndWithTheirStatusAndLeaveThePathAlone)
{
    const QString cache = tempPath(QStringLiteral("earlier.plist"));
    writeFile(cache, "earlier run");
    struct Case
    {
        const char* name;
        QStringList arguments;
        int status;
    };
    // Without a Pictures folder.
    const Case withoutPictures[] = {
        {"no argument", {}, QuorvaneWrongArguments},
        {"two arguments", {cache, cache}, QuorvaneWrongArguments},
        {"no Pictures folder", {cache}, QuorvaneNoPicturesFolder},
    };
    for (const Case& c : withoutPictures) {
        const Run r = run(c.arguments);
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_TRUE(r.out.isEmpty() && r.err.isEmpty()) << c.name;
    }
    makeTree();
    const QString folderAtPath = tempPath(QStringLiteral("a folder"));
    QDir().mkpath(folderAtPath);
    const Case cannotWrite[] = {
        {"missing folder", {tempPath(QStringLiteral("missing/photosLibrary.plist"))},
         QuorvaneCannotWrite},
        {"a folder at the path", {folderAtPath}, QuorvaneCannotWrite},
    };
    for (const Case& c : cannotWrite) {
        const Run r = run(c.arguments);
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_TRUE(r.out.isEmpty() && r.err.isEmpty()) << c.name;
    }
    EXPECT_TRUE(QFileInfo(folderAtPath).isDir());

    // A folder the user may not write to (the superuser may write anywhere).
    if (::geteuid() != 0) {
        const QString locked = tempPath(QStringLiteral("locked"));
        writeFile(locked + QStringLiteral("/photosLibrary.plist"), "earlier run");
        ::chmod(QFile::encodeName(locked).constData(), 0500);
        const Run r = run({locked + QStringLiteral("/photosLibrary.plist")});
        ::chmod(QFile::encodeName(locked).constData(), 0700);
        EXPECT_EQ(r.status, QuorvaneCannotWrite);
        QFile kept(locked + QStringLiteral("/photosLibrary.plist"));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), QByteArray("earlier run"));
    }
    QFile untouched(cache);
    ASSERT_TRUE(untouched.open(QIODevice::ReadOnly));
    EXPECT_EQ(untouched.readAll(), QByteArray("earlier run"));
}

TEST(Quorvane, WalksNamesThatAreNotUtf8AndStopsAtTheDepthLimit)
{
    const QByteArray root = QFile::encodeName(tempPath(QStringLiteral("pictures")));
    ASSERT_EQ(::mkdir(root.constData(), 0700), 0);
    const QByteArray odd = root + "/caf\xe9";
    ASSERT_EQ(::mkdir(odd.constData(), 0700), 0);
    writeFile(QFile::decodeName(root) + QStringLiteral("/placeholder"), "");
    // A control character cannot be stored in the cache: that file is left out.
    writeFile(QFile::decodeName(root) + QStringLiteral("/bell\u0007.jpg"), "");
    {
        FILE* f = std::fopen(QByteArray(odd + "/in\xff.jpg").constData(), "w");
        ASSERT_TRUE(f);
        std::fclose(f);
    }
    QByteArray deep = root + "/deep";
    for (int level = 1; level <= MLQuorvane::kMaxDepth + 2; ++level) {
        ASSERT_EQ(::mkdir(deep.constData(), 0700), 0) << level;
        if (level < MLQuorvane::kMaxDepth + 2)
            deep += "/d";
    }

    MLQuorvane tool;
    tool.setPicturesPath(QFile::decodeName(root));
    tool.setThumbnailsPath(tempPath(QStringLiteral("no thumbnails")));
    MediaGroup group;
    group.path = root;
    group.identifier = QStringLiteral(".");
    group.name = QStringLiteral("pictures");
    group.typeIdentifier = kPicturesRootTypeIdentifier;
    const std::optional<QVariantMap> tree = tool.recursiveConvertMediaGroupToDictionary(group);
    ASSERT_TRUE(tree);

    EXPECT_TRUE(tree->value("KeyList").toList().isEmpty());
    const QVariantList folders = tree->value("Folders").toList();
    ASSERT_EQ(folders.size(), 2);
    const QVariantMap cafe = folders.at(0).toMap();
    EXPECT_EQ(cafe.value("AlbumName").toString(), QStringLiteral("caf\ufffd"));
    EXPECT_EQ(cafe.value("KeyList").toList().size(), 1);

    int levels = 0;
    QVariantMap node = folders.at(1).toMap();
    while (!node.isEmpty()) {
        ++levels;
        const QVariantList below = node.value("Folders").toList();
        node = below.isEmpty() ? QVariantMap() : below.first().toMap();
    }
    EXPECT_EQ(levels, MLQuorvane::kMaxDepth);

    // The test folder's own clean-up cannot spell these names.
    ::unlink(QByteArray(odd + "/in\xff.jpg").constData());
    ::rmdir(odd.constData());
}

TEST(Quorvane, AFileWhoseNameIsNotUtf8GetsAPathThatOpens)
{
    const QByteArray root = QFile::encodeName(tempPath(QStringLiteral("odd pictures")));
    ASSERT_EQ(::mkdir(root.constData(), 0700), 0);
    const QByteArray oddFolder = root + "/f\xe9te";
    ASSERT_EQ(::mkdir(oddFolder.constData(), 0700), 0);
    const QByteArray names[] = {oddFolder + "/caf\xe9.png", oddFolder + "/caf\xe8.png"};
    for (const QByteArray& name : names) {
        FILE* f = std::fopen(name.constData(), "w");
        ASSERT_TRUE(f);
        std::fputs(name.constData(), f); // the content tells the files apart
        std::fclose(f);
    }

    const QString cache = tempPath(QStringLiteral("odd cache.plist"));
    MLQuorvane tool;
    tool.setCachePath(cache);
    tool.setPicturesPath(QFile::decodeName(root));
    tool.setThumbnailsPath(tempPath(QStringLiteral("no thumbnails")));
    ASSERT_EQ(tool.reloadData(), QuorvaneDone);
    const std::optional<QVariantMap> read = readWithLibplist(cache);
    ASSERT_TRUE(read);
    const QVariantList media = read->value("Folders").toList().value(0).toMap().value("KeyList").toList();
    ASSERT_EQ(media.size(), 2);
    QSet<QString> identifiers;
    for (const QVariant& item : media) {
        const QVariantMap m = item.toMap();
        identifiers.insert(m.value("Identifier").toString());
        QFile file(m.value("ImagePath").toString());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << m.value("ImagePath").toString().toStdString();
        const QByteArray content = file.readAll();
        EXPECT_TRUE(content == names[0] || content == names[1]);
        EXPECT_EQ(m.value("ThumbPath"), m.value("ImagePath"));
    }
    EXPECT_EQ(identifiers.size(), 2) << "the odd bytes keep the names apart";
    EXPECT_TRUE(identifiers.contains(QStringLiteral("f%E9te/caf%E9.png")));

    // A second run makes its links again and leaves no stale ones.
    ASSERT_EQ(::unlink(names[1].constData()), 0);
    ASSERT_EQ(tool.reloadData(), QuorvaneDone);
    EXPECT_EQ(QDir(tool.linksPath()).entryList(QDir::System | QDir::Files).size(), 1);

    ::unlink(names[0].constData());
    ::rmdir(oddFolder.constData());
}

TEST(Quorvane, ThumbnailNamesFollowTheEscapedFileUri)
{
    EXPECT_EQ(MLQuorvane::fileUri("/home/a b/Ü!(1).jpg"),
              QByteArray("file:///home/a%20b/%C3%9C!(1).jpg"));
    EXPECT_EQ(MLQuorvane::fileUri("/x/\xff#%?"), QByteArray("file:///x/%FF%23%25%3F"));
    MediaGroup foreign;
    foreign.mediaSourceIdentifier = QStringLiteral("other.source");
    foreign.typeIdentifier = kPicturesRootTypeIdentifier;
    EXPECT_TRUE(MLQuorvane::groupIconName(foreign).isNull());
}

} // namespace

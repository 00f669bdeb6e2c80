/*
 * Checks where the environment finds its files, images, plug-in and links, and what it refuses.
 * Most tests build a resource folder with useResources, add settings or files under the temporary
 * folder, then call the static functions of CCEnvironment and CAEnvironment. The resource path,
 * the settings, the named images and the choice of clip art library are shared by the whole
 * process, so a test has to set them before it asks and release what it retained. The fixture's
 * base class resets the rest.
 */
#include "environment/CAEnvironment.h"
#include "environment/CCEnvironment.h"
#include "platform/image/ImageRegistry.h"
#include "environment/tests/EnvironmentSandbox.h"
#include "environment/tests/UrlRecorder.h"
#include "foundation/PlugInFile.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QtEndian>
#include <QStandardPaths>
#include <QUrlQuery>
#include <sys/stat.h>

namespace {

using plenwick::test::tempPath;

class EnvironmentPaths : public EnvironmentSandbox
{
protected:
    // The links differ on purpose: one https, one plain http, one of another scheme. The keys for
    // useful resources, for buying paper and for the plug-in are left out, and tests below rely on
    // their absence.
    static QVariantMap info()
    {
        return {
            {QStringLiteral("CFBundleName"), QStringLiteral("Plenwick 5 Pro")},
            {QStringLiteral("CFBundleShortVersionString"), QStringLiteral("5.1")},
            {QStringLiteral("CFBundleVersion"), QStringLiteral("512")},
            {QStringLiteral("CFBundleExecutable"), QStringLiteral("plenwick-test")},
            {QStringLiteral("QVHomePageURL"), QStringLiteral("https://home.example/")},
            {QStringLiteral("QVScriptaneLinkURL"), QStringLiteral("http://plain.example/")},
            {QStringLiteral("QVKeskLinkURL"), QStringLiteral("javascript:alert(1)")},
            {QStringLiteral("QVSupportMailAddress"), QStringLiteral("help@home.example")},
            {QStringLiteral("QVImageSearchURL"), QStringLiteral("https://search.example/search")},
        };
    }

    // A shared content library whose full-text index has the given size.
    static QString sharedLibraryWithIndex(qint64 size)
    {
        // The path is the same on each call within a test, so a later call replaces the index of
        // an earlier one.
        const QString library = tempPath(QStringLiteral("shared library"));
        const QString index = library + QStringLiteral("/ClipArt/English.lproj/clipart.idx");
        writeFile(index, QByteArray());
        // Resizing by name needs no open file and sets the length without writing a million bytes;
        // only the length matters to the choice.
        QFile file(index);
        file.resize(size);
        // The setting is stored before the run's choice is dropped, so the next question about the
        // library is decided from the new path and the new size.
        defaults().setObject(library, QStringLiteral("QVSharedContentLibraryPath"));
        CCEnvironment::resetRunChoices();
        return library;
    }

    static void writeImage(const QString& path, QColor colour)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QImage image(4, 3, QImage::Format_ARGB32);
        image.fill(colour);
        // The format is named because some callers use a suffix Qt does not know. A failed ASSERT
        // leaves only this helper; the calling test goes on.
        ASSERT_TRUE(image.save(path, "PNG"));
    }
};

// --- The application's own files ----------------------------------------------------

TEST_F(EnvironmentPaths, InstalledInformationFileHoldsTheVersionAndOnlyHttpsLinks)
{
    // The real resources beside the program, as the build tree and the
    // installed tree both lay them out.
    const QVariantMap installed = ApplicationBundle::infoDictionary();
    // Without the file, the loop over the links would report eight failures with no hint of the
    // cause; the message names the folder that was searched.
    ASSERT_FALSE(installed.isEmpty()) << ApplicationBundle::resourcesPath().toStdString();
    bool ok = false;
    EXPECT_GE(CCEnvironment::bundleVersion().toInt(&ok), 440);
    EXPECT_TRUE(ok);
    EXPECT_EQ(CCEnvironment::bundleNameWithoutNumber(), QStringLiteral("Plenwick"));
    EXPECT_EQ(installed.value(QStringLiteral("QVCrashWhenException")), QVariant(false));
    for (const char* key :
         {"QVHomePageURL", "QVScriptaneLinkURL", "QVKeskLinkURL", "QVUsefulRecourcesURL",
          "QVOnlineBuyPaperURL", "QVOnlinePrintingURL", "QVPrintshopListURL", "QVImageSearchURL"}) {
        // A missing key gives an empty address with an empty scheme, so this also demands that
        // each of the links is present.
        const QUrl url(installed.value(QString::fromLatin1(key)).toString());
        EXPECT_EQ(url.scheme(), QStringLiteral("https")) << key;
    }
    EXPECT_EQ(CAEnvironment::printshopListURL().path(),
              QStringLiteral("/products/plenwick/printshop/printshop.xml"));
}

TEST_F(EnvironmentPaths, BundleNameIsCutBeforeItsFirstDigit)
{
    // The cut is followed by a trim at both ends: "  Plen wick 2" is cut before the 2 to "  Plen
    // wick " and becomes "Plen wick", keeping its inner blank. A name that starts with a digit
    // leaves nothing.
    const struct
    {
        const char* name;
        const char* expected;
    } cases[] = {
        {"Plenwick 5 Pro", "Plenwick"},
        {"Plenwick", "Plenwick"},
        {"  Plen wick 2", "Plen wick"},
        {"5 Pro", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CCEnvironment::nameWithoutNumber(QString::fromUtf8(c.name)),
                  QString::fromUtf8(c.expected))
            << c.name;

    useResources(info());
    EXPECT_EQ(CCEnvironment::bundleNameWithoutNumber(), QStringLiteral("Plenwick"));
    EXPECT_EQ(CCEnvironment::bundleVersion(), QStringLiteral("512"));
}

TEST_F(EnvironmentPaths, MissingOrDamagedInformationFileGivesNoValues)
{
    const QString folder = tempPath(QStringLiteral("empty"));
    QDir().mkpath(folder);
    ApplicationBundle::setResourcesPath(folder);
    EXPECT_TRUE(ApplicationBundle::infoDictionary().isEmpty());
    // Null, not merely empty: a version that cannot be read is told apart from one stored as empty
    // text.
    EXPECT_TRUE(CCEnvironment::bundleVersion().isNull());

    // The text ends inside the dictionary. The key already read must not come through as half a
    // result; the answer is the same as for no file.
    writeFile(folder + QStringLiteral("/Info.plist"), "<plist><dict><key>x</key>");
    ApplicationBundle::setResourcesPath(folder);
    EXPECT_TRUE(ApplicationBundle::infoDictionary().isEmpty());
}

TEST_F(EnvironmentPaths, ResourceFoldersLieInsideTheResources)
{
    const QString resources = useResources(info());
    const struct
    {
        // A std::function lets static functions and lambdas that ask the shared object stand in
        // one table.
        std::function<QString()> path;
        const char* relative;
    } cases[] = {
        {&CCEnvironment::bundleClipArtPath, "ClipArt/Images"},
        {&CCEnvironment::maskPath, "Masks/Images"},
        {&CCEnvironment::thumbMaskPath, "Masks/Thumbnails"},
        {&CCEnvironment::picturePath, "Pictures"},
        {&CCEnvironment::postArtPath, "PostArt"},
        {&CCEnvironment::basicShapePath, "BasicShapes"},
        {&CCEnvironment::templatePath, "templates"},
        {&CCEnvironment::predefinedGeneratorsPath, "Image Depot"},
        // Without a shared library the clip art is the application's own.
        {&CCEnvironment::clipArtPath, "ClipArt/Images"},
        {&CCEnvironment::thumbClipArtPath, "ClipArt/Thumbnails"},
        {[] { return CAEnvironment::sharedEnvironment().clipArtIndexPath(); },
         "ClipArt/English.lproj/clipart.idx"},
        {[] { return CAEnvironment::sharedEnvironment().clipArtCategoriesIndexPath(); },
         "ClipArt/English.lproj/CategoriesIndex"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.path(), resources + u'/' + QString::fromLatin1(c.relative)) << c.relative;
    // Asking for a path makes no folder.
    EXPECT_FALSE(QFileInfo::exists(resources + QStringLiteral("/ClipArt")));
}

TEST_F(EnvironmentPaths, LocalDataFolderIsNamedAfterTheProgram)
{
    useResources(info());
    // The generic data folder has no application part of its own, so the last component can only
    // come from CFBundleExecutable, "plenwick-test" in info(). Asking Qt for the base keeps the
    // test independent of the user's home.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    EXPECT_EQ(CCEnvironment::appLocalPath(), data + QStringLiteral("/plenwick-test"));
    EXPECT_EQ(CCEnvironment::userTemplatesPath(),
              data + QStringLiteral("/plenwick-test/My Templates"));
    EXPECT_EQ(CCEnvironment::generatorsPath(), data + QStringLiteral("/plenwick-test/Image Depot"));
    EXPECT_EQ(CAEnvironment::userSettingsPath(),
              data + QStringLiteral("/plenwick-test/CustomPapers.plist"));
}

TEST_F(EnvironmentPaths, ContentLibraryIsSharedOnlyWhenItsIndexIsLargerThanAMillionBytes)
{
    const QString resources = useResources(info());
    const struct
    {
        // The limit is strict: an index of exactly 1000000 bytes still gives the application's own
        // library, one byte more gives the shared one.
        qint64 size;
        bool fromBundle;
    } cases[] = {{0, true}, {1000000, true}, {1000001, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        const QString library = sharedLibraryWithIndex(c.size);
        EXPECT_EQ(CCEnvironment::clipartIndicesFromBundle(), c.fromBundle);
        EXPECT_EQ(CCEnvironment::contentLibraryPath(), c.fromBundle ? resources : library);
        EXPECT_EQ(CCEnvironment::clipArtPath(),
                  (c.fromBundle ? resources : library) + QStringLiteral("/ClipArt/Images"));
    }
    // The choice holds for the run: a later change of the index is not seen.
    QFile(tempPath(QStringLiteral("shared library/ClipArt/English.lproj/clipart.idx"))).resize(1);
    // The index is now 1 byte long, which would select the application's library if it were
    // measured again.
    EXPECT_FALSE(CCEnvironment::clipartIndicesFromBundle());
}

TEST_F(EnvironmentPaths, SharedLibraryPathResolvesLinksAndHasADefault)
{
    // With the key gone the default answers. Only its last component is compared, as the part
    // before it may differ between systems.
    defaults().removeObjectForKey(QStringLiteral("QVSharedContentLibraryPath"));
    EXPECT_TRUE(
        CCEnvironment::sharedContentLibraryPath().endsWith(QStringLiteral("/Vantrel Software")));

    const QString real = tempPath(QStringLiteral("real"));
    QDir().mkpath(real);
    ASSERT_TRUE(QFile::link(real, tempPath(QStringLiteral("link"))));
    defaults().setObject(tempPath(QStringLiteral("link")),
                         QStringLiteral("QVSharedContentLibraryPath"));
    // The expected path is made canonical too, because the temporary folder may itself lie behind
    // a link.
    EXPECT_EQ(CCEnvironment::sharedContentLibraryPath(), QFileInfo(real).canonicalFilePath());
}

TEST_F(EnvironmentPaths, AliasesAreFollowedToTheirEnd)
{
    // The links form a chain, two to one to file, then one link to nothing, and a pair that point
    // at each other. Following them must stop in the last case as well.
    const QString file = tempPath(QStringLiteral("file"));
    writeFile(file, "x");
    QFile::link(file, tempPath(QStringLiteral("one")));
    QFile::link(tempPath(QStringLiteral("one")), tempPath(QStringLiteral("two")));
    QFile::link(tempPath(QStringLiteral("nowhere")), tempPath(QStringLiteral("dangling")));
    QFile::link(tempPath(QStringLiteral("loopB")), tempPath(QStringLiteral("loopA")));
    QFile::link(tempPath(QStringLiteral("loopA")), tempPath(QStringLiteral("loopB")));

    // Null in gives null out; a path that cannot be resolved comes back unchanged, so a caller
    // cannot tell from the result alone that the target is missing.
    EXPECT_TRUE(CCEnvironment::resolvedPathForAlias(QString()).isNull());
    EXPECT_EQ(CCEnvironment::resolvedPathForAlias(file), file);
    EXPECT_EQ(CCEnvironment::resolvedPathForAlias(tempPath(QStringLiteral("two"))), file);
    for (const char* unresolved : {"dangling", "loopA", "missing"}) {
        const QString path = tempPath(QString::fromLatin1(unresolved));
        EXPECT_EQ(CCEnvironment::resolvedPathForAlias(path), path) << unresolved;
    }
}

TEST_F(EnvironmentPaths, HelperProgramsAreFoundBesideTheProgramAndOnlyByPlainName)
{
    // The test program itself is the one executable certain to lie in the program's folder.
    const QString self = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    EXPECT_EQ(ApplicationBundle::auxiliaryExecutablePath(self),
              QCoreApplication::applicationFilePath());
    // A shell usually exists at the absolute path, and the name with "../bin/" can also lead to a
    // real file, depending on the build folder. Such names are refused for their separators,
    // whether or not the file exists.
    for (const QString& refused : {QString(), QStringLiteral("missing-helper"),
                                   QString(QStringLiteral("../bin/") + self), QStringLiteral(".."),
                                   QStringLiteral("/bin/sh")})
        EXPECT_TRUE(ApplicationBundle::auxiliaryExecutablePath(refused).isNull())
            << refused.toStdString();
}

// --- Full-size clip art --------------------------------------------------------------

TEST_F(EnvironmentPaths, FullSizedImageIsReadOnceAndSharedUnderItsPrefixedName)
{
    const QString resources = useResources(info());
    writeImage(resources + QStringLiteral("/ClipArt/Images/star.png"), Qt::red);

    // Both the image and its cache key are kept: the key is equal for copies that share pixels and
    // differs after a second read, so it proves sharing where equal contents would not.
    const QImage first = CCEnvironment::loadFullSizedImage(QStringLiteral("star.png"));
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first.size(), QSize(4, 3));
    EXPECT_EQ(
        platform::ImageRegistry::imageNamed(QStringLiteral("FULLSIZE_star.png")).pixels().cacheKey(),
        first.cacheKey());

    // Gone from disk, still answered from the named images, which retain it.
    QFile::remove(resources + QStringLiteral("/ClipArt/Images/star.png"));
    EXPECT_EQ(CCEnvironment::loadFullSizedImage(QStringLiteral("star.png")).cacheKey(),
              first.cacheKey());
    // A name that already has the prefix finds the same entry; the prefix is not put on twice.
    EXPECT_EQ(CCEnvironment::loadFullSizedImage(QStringLiteral("FULLSIZE_star.png")).cacheKey(),
              first.cacheKey());
    // The registry outlives the test. Releasing here keeps a later test that uses the same name
    // from getting this picture.
    platform::ImageRegistry::releaseRetained();
}

TEST_F(EnvironmentPaths, FullSizedImageComesFromTheSharedLibraryBeforeTheApplication)
{
    const QString resources = useResources(info());
    // One byte over the limit, so the shared library is the one in use.
    const QString library = sharedLibraryWithIndex(1000001);
    writeImage(library + QStringLiteral("/ClipArt/Images/both.png"), Qt::green);
    writeImage(resources + QStringLiteral("/ClipArt/Images/both.png"), Qt::blue);
    writeImage(resources + QStringLiteral("/ClipArt/Images/own.png"), Qt::blue);

    // The colour shows which file was read: both.png lies in both places and the library's green
    // one wins, while own.png is missing from the library and falls back to the application's blue
    // one.
    EXPECT_EQ(CCEnvironment::loadFullSizedImage(QStringLiteral("both.png")).pixelColor(0, 0),
              QColor(Qt::green));
    EXPECT_EQ(CCEnvironment::loadFullSizedImage(QStringLiteral("own.png")).pixelColor(0, 0),
              QColor(Qt::blue));
    platform::ImageRegistry::releaseRetained();
}

TEST_F(EnvironmentPaths, FullSizedImageRefusesPathsAndUnreadableFiles)
{
    const QString resources = useResources(info());
    // The pictures outside the image folder are real and readable, so "../outside.png" and the
    // absolute path fail because of their form and not for want of a file.
    writeImage(resources + QStringLiteral("/ClipArt/outside.png"), Qt::red);
    writeImage(tempPath(QStringLiteral("elsewhere.png")), Qt::red);
    writeFile(resources + QStringLiteral("/ClipArt/Images/broken.png"), "not a picture");
    // A valid PNG under the suffix of masked clip art; it lacks the header of that format and must
    // give no image.
    writeImage(resources + QStringLiteral("/ClipArt/Images/masked.hpi"), Qt::red);

    const QString names[] = {
        QString(),
        QStringLiteral(""),
        QStringLiteral("../outside.png"),
        QStringLiteral("sub/outside.png"),
        tempPath(QStringLiteral("elsewhere.png")),
        QStringLiteral(".."),
        QStringLiteral("missing.png"),
        QStringLiteral("broken.png"),
        QStringLiteral("masked.hpi"),
    };
    for (const QString& name : names) {
        EXPECT_TRUE(CCEnvironment::loadFullSizedImage(name).isNull()) << name.toStdString();
        // A failed load leaves no entry behind, or a null image could be answered later even after
        // the file has appeared.
        EXPECT_FALSE(platform::ImageRegistry::contains(QStringLiteral("FULLSIZE_") + name));
    }
}

TEST_F(EnvironmentPaths, FullSizedImageReadsMaskedClipArt)
{
    const QString resources = useResources(info());
    // A masked picture file: signature, offsets and lengths of its two parts,
    // then a red picture and a mask that hides its right half.
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // A grey value of 255 keeps a pixel and 0 hides it, so columns 0 and 1 stay visible and
    // columns 2 and 3 do not.
    QImage mask(4, 4, QImage::Format_Grayscale8);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            mask.scanLine(y)[x] = x < 2 ? 255 : 0;
    auto png = [](const QImage& image) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    };
    const QByteArray pictureBytes = png(picture);
    const QByteArray maskBytes = png(mask);
    // The header takes 28 bytes: 8 of signature, 4 left at zero, then four 32-bit little-endian
    // numbers at 12, 16, 20 and 24. They are the picture's offset and length and the mask's offset
    // and length. With a picture of 100 bytes the mask would start at 28 + 100 = 128. The offsets
    // count from the start of the file, so the parts must be written in this order.
    QByteArray header(28, '\0');
    auto* h = reinterpret_cast<uchar*>(header.data());
    const uchar signature[8] = {0x89, 0x48, 0x50, 0x49, 0x0D, 0x0A, 0x1A, 0x0A};
    std::copy(signature, signature + 8, h);
    qToLittleEndian<quint32>(28, h + 12);
    qToLittleEndian<quint32>(quint32(pictureBytes.size()), h + 16);
    qToLittleEndian<quint32>(quint32(28 + pictureBytes.size()), h + 20);
    qToLittleEndian<quint32>(quint32(maskBytes.size()), h + 24);
    writeFile(resources + QStringLiteral("/ClipArt/Images/real.hpi"),
              header + pictureBytes + maskBytes);

    const QImage image = CCEnvironment::loadFullSizedImage(QStringLiteral("real.hpi"));
    ASSERT_FALSE(image.isNull());
    // The comparison includes the alpha value, so the left half must be opaque red. On the hidden
    // side only alpha is checked, as the colour under a zero mask does not show.
    EXPECT_EQ(QColor::fromRgba(image.pixel(0, 1)), QColor(Qt::red));
    EXPECT_EQ(qAlpha(image.pixel(3, 1)), 0);
    platform::ImageRegistry::releaseRetained();
}

// --- The image-effects plug-in ----------------------------------------------------------

TEST_F(EnvironmentPaths, PlugInPathIsALocalFileOnly)
{
    const QString plugIn = tempPath(QStringLiteral("filter.so"));
    // Only the path is made here; the file follows after the first check, which therefore finds
    // neither a setting nor a built-in plug-in.
    const QString builtIn = tempPath(QStringLiteral("builtin.so"));
    writeFile(plugIn, "not really a plug-in");
    QVariantMap withBuiltIn = info();
    withBuiltIn.insert(QStringLiteral("CIFPlugInPath"), builtIn);
    useResources(withBuiltIn);
    const CAEnvironment env;
    const QString key = QStringLiteral("CIFPlugInPath");

    // The built-in plug-in counts only when it is there.
    EXPECT_TRUE(env.plugInCIFPath().isNull());
    writeFile(builtIn, "built in");

    // An absolute path and a file address lead to the same plain path. Remote addresses, a
    // relative name and empty text count as no setting and fall back to the built-in plug-in.
    const struct
    {
        QVariant setting;
        QString expected;
    } cases[] = {
        {QVariant(), builtIn},
        {QVariant(plugIn), plugIn},
        {QVariant(QUrl::fromLocalFile(plugIn).toString()), plugIn},
        {QVariant(QStringLiteral("https://plugins.example/filter.so")), builtIn},
        {QVariant(QStringLiteral("smb://server/share/filter.so")), builtIn},
        {QVariant(QStringLiteral("filter.so")), builtIn},
        {QVariant(QStringLiteral("")), builtIn},
    };
    for (const auto& c : cases) {
        // The setting is replaced in each round and the same object is asked again, so the path
        // has to be worked out on each call.
        defaults().setObject(c.setting, key);
        EXPECT_EQ(env.plugInCIFPath(), c.expected) << c.setting.toString().toStdString();
    }
}

TEST_F(EnvironmentPaths, NoFilterWithoutAPlugInOrFromAFileThatIsNone)
{
    useResources(info());
    const CAEnvironment env;
    EXPECT_EQ(env.createCIFPlugInInstance(), nullptr);

    const QString fake = tempPath(QStringLiteral("fake.so"));
    // The text is split because E is a hexadecimal digit: in one piece the escape would read on
    // and become "\x7fE".
    writeFile(fake, "\x7f"
                    "ELF but nothing more");
    defaults().setObject(fake, QStringLiteral("CIFPlugInPath"));
    // The path is accepted because the file exists; its contents are judged only when an instance
    // is made, which then gives null.
    EXPECT_EQ(env.plugInCIFPath(), fake);
    EXPECT_EQ(env.createCIFPlugInInstance(), nullptr);
    // Failure is not kept: the next call tries again.
    EXPECT_EQ(CCEnvironment::sharedCIFInstance(), nullptr);
    EXPECT_EQ(CCEnvironment::sharedCIFInstance(), nullptr);
}

// --- Web links ---------------------------------------------------------------------------

TEST_F(EnvironmentPaths, WebLinksOpenOnlyHttpsAddressesThatArePresent)
{
    useResources(info());
    UrlRecorder browser;
    CCEnvironment::gotoHomePage();        // https: opened
    CCEnvironment::gotoScriptane();       // plain http: refused
    CCEnvironment::gotoImbrilo();         // another scheme: refused
    CCEnvironment::gotoUsefulResources(); // missing
    CCEnvironment::buyPaper();            // missing: logged
    // The five calls leave one address, so refused and missing links add nothing, not even an
    // empty entry. The ASSERT guards the index below.
    ASSERT_EQ(browser.opened.size(), 1);
    EXPECT_EQ(browser.opened[0], QUrl(QStringLiteral("https://home.example/")));
}

TEST_F(EnvironmentPaths, FeedbackMailCarriesNameAndVersionsInItsSubject)
{
    useResources(info());
    UrlRecorder mail;
    CCEnvironment::sendFeedBack();
    ASSERT_EQ(mail.opened.size(), 1);
    const QUrl url = mail.opened[0];
    EXPECT_EQ(url.scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(url.path(), QStringLiteral("help@home.example"));
    // The subject is percent-encoded in the address and has to be decoded in full before
    // comparing. The name keeps its number here, unlike bundleNameWithoutNumber.
    EXPECT_EQ(QUrlQuery(url).queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
              QStringLiteral("Plenwick 5 Pro (version 5.1 build 512)"));
}

TEST_F(EnvironmentPaths, ImageSearchEscapesTheTextSoItCannotChangeTheQuery)
{
    useResources(info());
    // The text holds characters with a meaning in an address. A raw & would begin another
    // parameter and a raw # would begin the fragment, which would cut off the tbm parameter. They
    // become %26 and %23, = becomes %3D, and ü its two UTF-8 bytes %C3%BC.
    const QUrl url = CCEnvironment::googleImageSearchURL(QStringLiteral("cats & dogs=#1 ü"));
    EXPECT_EQ(
        url.toEncoded(),
        QByteArray("https://search.example/search?q=cats%20%26%20dogs%3D%231%20%C3%BC&tbm=isch"));
    // Reading the address back shows that the text survives whole as one value and that the second
    // parameter is still separate.
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded),
              QStringLiteral("cats & dogs=#1 ü"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("tbm")), QStringLiteral("isch"));
}

TEST_F(EnvironmentPaths, ImageSearchNoticeIsShownUntilTheUserTurnsItOff)
{
    useResources(info());
    UrlRecorder browser;
    const QString key = QStringLiteral("NeedShowGoogleImageSearchAlert");

    // Without a notice runner (no interface) the search simply opens.
    CCEnvironment::gotoGoogleImageSearch(QStringLiteral("a"));
    EXPECT_EQ(defaults().objectForKey(key), QVariant(true));
    EXPECT_EQ(browser.opened.size(), 1);

    int shown = 0;
    bool suppress = false;
    // The runner reports through its pointer whether the notice is to stay off, and returns true
    // to let the search go on. It captures locals of this test by reference, so it must not
    // outlive it; the fixture's TearDown removes it.
    CCEnvironment::setImageSearchNoticeRunner([&](bool* s) {
        ++shown;
        *s = suppress;
        return true;
    });
    CCEnvironment::gotoGoogleImageSearch(QStringLiteral("b"));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(defaults().objectForKey(key), QVariant(true));

    // The choice takes effect from the next search: the notice for "c" still appears, which makes
    // two, and stores false; "d" then opens without asking.
    suppress = true;
    CCEnvironment::gotoGoogleImageSearch(QStringLiteral("c"));
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(defaults().objectForKey(key), QVariant(false));

    CCEnvironment::gotoGoogleImageSearch(QStringLiteral("d"));
    EXPECT_EQ(shown, 2);
    // Each of the four searches opened, with or without a notice.
    EXPECT_EQ(browser.opened.size(), 4);
    EXPECT_EQ(QUrlQuery(browser.opened.back()).queryItemValue(QStringLiteral("q")),
              QStringLiteral("d"));
}

// --- Online print shops --------------------------------------------------------------------

TEST_F(EnvironmentPaths, PrintShopListIsAnArrayOfShopsOrNothing)
{
    QString error;
    const QVariantList shops{
        QVariantMap{{QStringLiteral("Description"), QStringLiteral("Shop")},
                    {QStringLiteral("URL"), QStringLiteral("https://s.example")}}};
    const QByteArray list = platform::plist::write(shops, platform::plist::Format::Xml, &error);
    ASSERT_FALSE(list.isEmpty()) << error.toStdString();
    // The list comes back unchanged as a variant holding the array.
    EXPECT_EQ(CAEnvironment::parsePrintshopDictionary(list), QVariant(shops));

    const QByteArray dictionary =
        platform::plist::write(QVariantMap{{QStringLiteral("a"), 1}}, platform::plist::Format::Xml);
    // A dictionary is a valid property list but not a list of shops, so it is rejected like text
    // that is no property list and like empty data.
    EXPECT_FALSE(CAEnvironment::parsePrintshopDictionary(dictionary).isValid());
    EXPECT_FALSE(CAEnvironment::parsePrintshopDictionary("<html>").isValid());
    EXPECT_FALSE(CAEnvironment::parsePrintshopDictionary(QByteArray()).isValid());

    QVariantMap plain = info();
    plain.insert(QStringLiteral("QVPrintshopListURL"), QStringLiteral("http://shops.example/list"));
    useResources(plain);
    // The https rule of the links holds for the shop list as well: a plain http address gives an
    // invalid URL, not one to try.
    EXPECT_FALSE(CAEnvironment::printshopListURL().isValid());
}

} // namespace

namespace {

// A Qt message handler is a plain function pointer and cannot capture, so the list to fill is
// reached through this pointer. It is null outside the test that collects.
QStringList* gWarnings = nullptr;

void keepWarning(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    // Only warnings are kept; other messages are swallowed while this handler is installed.
    if (gWarnings && type == QtWarningMsg)
        gWarnings->append(message);
}

} // namespace

// The environment's loader follows the image editor's rule: a plug-in file
// that another user could have replaced is never handed to the loader.
TEST_F(EnvironmentPaths, APlugInOthersCanChangeIsNotLoaded)
{
    useResources(info());
    const CAEnvironment env;
    const QString folder = tempPath(QStringLiteral("plugins"));
    // The folder is made private to the user, which leaves the file's own mode as the one thing
    // that differs between the rounds.
    QDir().mkpath(folder);
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    const QString plugIn = folder + QStringLiteral("/filter.so");
    writeFile(plugIn, "\x7f"
                      "ELF but nothing more");
    defaults().setObject(plugIn, QStringLiteral("CIFPlugInPath"));

    QStringList warnings;
    gWarnings = &warnings;
    const QtMessageHandler previous = qInstallMessageHandler(keepWarning);
    // 0666 lets everyone write and 0620 only the group, which is already enough for a refusal;
    // 0600 leaves the owner alone.
    for (const mode_t mode : {mode_t(0666), mode_t(0620), mode_t(0600)}) {
        warnings.clear();
        ::chmod(QFile::encodeName(plugIn).constData(), mode);
        // Null in all three rounds, since even an acceptable file here is no real plug-in. The
        // text of the warning tells a refusal from a failed load.
        EXPECT_EQ(env.createCIFPlugInInstance(), nullptr);
        const bool refused = warnings.join(u'\n').contains(QLatin1String("other users"));
        EXPECT_EQ(refused, mode != 0600) << std::oct << mode;
        // The shared rule is asked directly too, so that it and the loader cannot drift apart.
        EXPECT_EQ(PlugInFile::isAcceptable(plugIn), mode == 0600)
            << std::oct << mode;
    }
    // EXPECT checks do not leave the test, so this is reached after a failed one too. The handler
    // goes before the pointer, which refers to a local list.
    qInstallMessageHandler(previous);
    gWarnings = nullptr;
}

// Loading the image-effects plug-in: which files may be loaded, plug-ins with
// and without the newer dialog form, objects that are no filter, and the
// editor without a plug-in.

#include "foundation/ui/CCImageEditorController.h"

#include "foundation/tests/BindingTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

class Filter : public QObject, public ICoreImageFilter
{
    Q_OBJECT
    Q_INTERFACES(ICoreImageFilter)

public:
    explicit Filter(bool sourceSize) : m_sourceSize(sourceSize) {}

    bool GLIFShowDialog(const QImage&, const QRectF&) override { return false; }
    bool CIFShowDialog(const QImage& image, bool useSelection, const QRectF& rect) override
    {
        calls.append(QStringLiteral("old %1").arg(useSelection));
        return image.width() == 4 && rect.width() == 2;
    }
    bool supportsSourceSize() const override { return m_sourceSize; }
    bool CIFShowDialog(const QImage&, bool, const QRectF&, const QSizeF& size) override
    {
        calls.append(QStringLiteral("new %1").arg(size.width()));
        return true;
    }
    QRectF CIFSelectionRect() const override { return QRectF(1, 2, 3, 4); }
    bool CIFIsSelected() const override { return true; }
    QImage CIFOutputImage() const override { return QImage(5, 5, QImage::Format_ARGB32); }

    QStringList calls;

private:
    bool m_sourceSize;
};

// A plug-in file the loader accepts: ours, private, in a private folder.
QString plugInFile(const QString& name)
{
    const QString folder = plenwick::test::tempPath(QStringLiteral("plugins"));
    QDir().mkpath(folder);
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    const QString path = folder + QLatin1Char('/') + name;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a shared library");
    file.close();
    ::chmod(QFile::encodeName(path).constData(), 0600);
    return path;
}

class ImageEditor : public ::testing::Test
{
protected:
    bindingtest::FakeEnvironment environment;
    CCImageEditorController editor;
    QImage image{4, 4, QImage::Format_ARGB32};
};

} // namespace

TEST_F(ImageEditor, OnlyPrivateLocalFilesMayBeLoaded)
{
    const QString good = plugInFile(QStringLiteral("CoreImageFilter.so"));
    EXPECT_TRUE(CCImageEditorController::isAcceptablePlugInPath(good));

    const QString shared = plugInFile(QStringLiteral("Shared.so"));
    ::chmod(QFile::encodeName(shared).constData(), 0666);
    QString reason;
    EXPECT_FALSE(CCImageEditorController::isAcceptablePlugInPath(shared, &reason));
    EXPECT_TRUE(reason.contains(QStringLiteral("other users")));

    for (const QString& path :
         {QString(), QStringLiteral("relative/plugin.so"), QStringLiteral("https://x.test/p.so"),
          plenwick::test::tempPath(QStringLiteral("missing.so")), plenwick::test::tempDir()}) {
        EXPECT_FALSE(CCImageEditorController::isAcceptablePlugInPath(path)) << path.toStdString();
    }

    // A folder that others can write to lets them swap the file.
    const QString open = plenwick::test::tempPath(QStringLiteral("open"));
    QDir().mkpath(open);
    QFile::copy(good, open + QStringLiteral("/p.so"));
    ::chmod(QFile::encodeName(open).constData(), 0777);
    EXPECT_FALSE(CCImageEditorController::isAcceptablePlugInPath(open + QStringLiteral("/p.so")));
}

TEST_F(ImageEditor, OlderPlugInsGetTheDialogWithoutTheSize)
{
    environment.plugIn = plugInFile(QStringLiteral("CoreImageFilter.so"));
    Filter filter(false);
    QStringList loaded;
    editor.setLoader([&](const QString& path, QString*) {
        loaded.append(path);
        return &filter;
    });
    bindingtest::LogCapture log;
    EXPECT_TRUE(editor.startEditor(image, true, QRectF(0, 0, 2, 2), QSizeF(40, 30)));
    EXPECT_EQ(filter.calls, QStringList{QStringLiteral("old 1")});
    EXPECT_TRUE(log.contains(QStringLiteral("Loading the image-effects plug-in")));
    EXPECT_EQ(editor.getSelectedRect(), QRectF(1, 2, 3, 4));
    EXPECT_TRUE(editor.isSelected());
    EXPECT_EQ(editor.outputImage().width(), 5);
    editor.startEditor(image, false, QRectF(), QSizeF());
    EXPECT_EQ(loaded.size(), 1) << "loaded once";
}

TEST_F(ImageEditor, NewerPlugInsGetTheSourceSize)
{
    environment.plugIn = plugInFile(QStringLiteral("CoreImageFilter.so"));
    Filter filter(true);
    editor.setLoader([&](const QString&, QString*) { return &filter; });
    EXPECT_TRUE(editor.startEditor(image, false, QRectF(), QSizeF(40, 30)));
    EXPECT_EQ(filter.calls, QStringList{QStringLiteral("new 40")});
}

TEST_F(ImageEditor, WithoutAFilterTheEditorRefuses)
{
    environment.plugIn = plugInFile(QStringLiteral("CoreImageFilter.so"));
    QObject notAFilter;
    editor.setLoader([&](const QString&, QString*) { return &notAFilter; });
    bindingtest::LogCapture log;
    EXPECT_FALSE(editor.startEditor(image, false, QRectF(), QSizeF()));
    EXPECT_TRUE(log.contains(QStringLiteral("is no image filter")));
    EXPECT_TRUE(log.contains(QStringLiteral("Failed to load Imbrilo plug-in.")));
    EXPECT_TRUE(editor.outputImage().isNull());
    EXPECT_FALSE(editor.isSelected());
}

TEST_F(ImageEditor, RealLoaderReportsAFileThatIsNoPlugIn)
{
    environment.plugIn = plugInFile(QStringLiteral("CoreImageFilter.so"));
    bindingtest::LogCapture log;
    EXPECT_EQ(editor.createCIFPlugInInstance(), nullptr);
    EXPECT_TRUE(log.contains(QStringLiteral("cannot be loaded")));

    environment.plugIn.clear();
    EXPECT_EQ(editor.createCIFPlugInInstance(), nullptr);
    EXPECT_FALSE(editor.startEditor(image, false, QRectF(), QSizeF()));
}

#include "CCImageEditorControllerTest.moc"

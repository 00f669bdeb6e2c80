#pragma once

// Shared pieces of the picture tests: a fixture with its own settings file,
// resource folders (clip art, masks, post art) and temporary picture folder,
// the picture coder installed for the test only, and small image makers.

#include "environment/ApplicationBundle.h"
#include "environment/CCEnvironment.h"
#include "drawing/CDDArchivePictureCoder.h"
#include "drawing/CDDPictureArchiveCoder.h"
#include "drawing/CImageURL.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/image/Image.h"
#include "platform/notifications/NotificationCenter.h"
#include "tests/support/TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <gtest/gtest.h>

namespace picturetest {

inline QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(QImageWriter(&buffer, format).write(image));
    return bytes;
}

inline QImage solid(int w, int h, QColor color)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

// Left half one colour, right half another.
inline QImage halves(int w, int h, QColor left, QColor right)
{
    QImage image = solid(w, h, left);
    QPainter p(&image);
    p.fillRect(QRect(w / 2, 0, w - w / 2, h), right);
    return image;
}

// A real one-page PDF of the size in points, filled with the colour.
inline QByteArray pdfBytes(const QSizeF& size, QColor color)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(72);
        writer.setPageLayout(
            QPageLayout(QPageSize(size, QPageSize::Point, QString(), QPageSize::ExactMatch),
                        QPageLayout::Portrait, QMarginsF()));
        QPainter painter(&writer);
        painter.fillRect(QRectF(QPointF(0, 0), size), color);
    }
    return bytes;
}

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class PictureFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        defaults().setFilePath(plenwick::test::tempPath(QStringLiteral("defaults.plist")));
        resources = plenwick::test::tempPath(QStringLiteral("resources"));
        QDir().mkpath(resources);
        ApplicationBundle::setResourcesPath(resources);
        CCEnvironment::resetRunChoices();
        CCEnvironment::removeTempPath();
        CDDPictureArchiveCoder::install();
        CDDArchivePictureCoder::install(std::make_shared<CDDPictureArchiveCoder>());
    }

    void TearDown() override
    {
        CDDArchivePictureCoder::install(nullptr);
        CImageURL::setLimits(CImageURL::Limits());
        CCEnvironment::removeTempPath();
        defaults().setFilePath(QString());
        for (const QString& key : defaults().persistentValues().keys())
            defaults().removeObjectForKey(key);
        ApplicationBundle::setResourcesPath(QString());
        CCEnvironment::resetRunChoices();
    }

    static platform::UserDefaults& defaults()
    {
        return platform::UserDefaults::standardUserDefaults();
    }

    QString clipArtFolder() const { return CCEnvironment::bundleClipArtPath(); }
    QString maskFolder() const { return CCEnvironment::maskPath(); }
    static QString inTemp(const QString& name)
    {
        return QDir(CCEnvironment::tempPath()).filePath(name);
    }

    QString resources;
};

// Counts "ImageHasLoadedFromInternet" and keeps the last object.
class LoadedWatcher
{
public:
    LoadedWatcher()
        : m_token(platform::NotificationCenter::defaultCenter().addObserver(
              QStringLiteral("ImageHasLoadedFromInternet"), QVariant(),
              [this](const platform::Notification& n) {
                  ++count;
                  lastObject = n.object();
              }))
    {}
    int count = 0;
    QVariant lastObject;

private:
    platform::ObserverToken m_token;
};

} // namespace picturetest

/*
 * Builds a small clip-art library on disk for each test: image files, archived category indexes
 * and a resources path that leads to them. The path helpers are derived from the folder SetUp
 * picks, so they mean nothing before it has run. A category is written through the same helpers
 * the tests call directly, which keeps its index and its files in step. Settings and the resources
 * path are shared by the whole process, so they are reset both before and after a test.
 */
#pragma once

// A clip-art library of the test's own under a resources folder the
// application is pointed at, with in-memory settings.

#include "environment/ApplicationBundle.h"
#include "environment/CCEnvironment.h"
#include "platform/archiver/KeyedArchiver.h"
#include "platform/defaults/UserDefaults.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QVariantList>
#include <gtest/gtest.h>

namespace clipart_test {

inline platform::UserDefaults& defaults()
{
    return platform::UserDefaults::standardUserDefaults();
}

// The folder is made first because QImage::save does not create one. Without a format, QImage goes
// by the file's suffix. A failed assertion returns from this helper only; the calling test runs on
// with the failure recorded.
inline void writePicture(const QString& path, const QColor& colour, QSize size = QSize(40, 30),
                         const char* format = nullptr)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(path, format)) << path.toStdString();
}

inline void writeIndex(const QString& path, const QVariant& root)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QString error;
    const QByteArray data = platform::archiver::KeyedArchiver::archivedData(root, &error);
    ASSERT_FALSE(data.isEmpty()) << error.toStdString();
    // The file closes when the helper returns, so a test can read the complete index straight
    // afterwards.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

inline QVariantMap record(const QString& name, const QString& hint = QString())
{
    return QVariantMap{{QStringLiteral("name"), name}, {QStringLiteral("hint"), hint}};
}

class ClipartLibraryFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resources = plenwick::test::tempPath(QStringLiteral("resources"));
        QDir().mkpath(resources);
        ApplicationBundle::setResourcesPath(resources);
        CCEnvironment::resetRunChoices();
        defaults().setFilePath(QString());
        // keys() gives a list of its own, so removing entries does not disturb the loop.
        for (const QString& key : defaults().persistentValues().keys())
            defaults().removeObjectForKey(key);
    }
    void TearDown() override
    {
        for (const QString& key : defaults().persistentValues().keys())
            defaults().removeObjectForKey(key);
        ApplicationBundle::setResourcesPath(QString());
        CCEnvironment::resetRunChoices();
    }

    QString images() const { return resources + QStringLiteral("/ClipArt/Images"); }
    QString thumbnails() const { return resources + QStringLiteral("/ClipArt/Thumbnails"); }
    QString indexes() const { return resources + QStringLiteral("/ClipArt/English.lproj/CategoriesIndex"); }

    // A category whose pictures (PNG) and thumbnails (JPEG) exist.
    void addCategory(const QString& name, int pictures, const QColor& colour = Qt::red)
    {
        // ("Food", 3) writes "Food 0.png" to "Food 2.png", thumbnails of the same base names, and
        // "Food.idx" with three records. A count of 0 still writes an index, with an empty list.
        QVariantList values;
        for (int i = 0; i < pictures; ++i) {
            const QString file = QStringLiteral("%1 %2.png").arg(name).arg(i);
            writePicture(QDir(images()).filePath(file), colour);
            writePicture(QDir(thumbnails()).filePath(QStringLiteral("%1 %2.jpg").arg(name).arg(i)), colour,
                         QSize(60, 45), "JPG");
            values.append(record(file, QStringLiteral("%1 picture %2").arg(name).arg(i)));
        }
        writeIndex(QDir(indexes()).filePath(name + QStringLiteral(".idx")),
                   QVariantMap{{QStringLiteral("values"), values}});
    }

    QString resources;
};

} // namespace clipart_test

// Saving a card design that holds 50 photo-sized JPEG pictures, next to the
// bare job in the same run.
//
// Save: the whole save of the design to a new package against copying the
// same picture files with plain calls and flushing them. Autosave: one edit
// of a box, then the autosave in place of a design whose pictures did not
// change, against writing and flushing its "doc.thread" alone, overwritten
// in place and, beside it, under a new name that takes the old one's place.
//
// Goals: the save within 1.5x the bare copy, the autosave within 1.2x the
// bare "doc.thread" (both ways).

#include "document/CDocument.h"
#include "bench/support/Ratio.h"
#include "bench/support/OwnCopy.h"
#include "bench/support/SideBySide.h"
#include "drawing/CDDArchive.h"
#include "drawing/CDDArchivePictureCoder.h"
#include "drawing/CDDPictureArchiveCoder.h"
#include "model/CQVDocument.h"
#include "objects/CQVBoxField.h"
#include "objects/CQVPicture.h"
#include "objects/PageObjectKinds.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/plist/PropertyList.h"
#include "text/CDDTextArchiveCoder.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kPhotos = 50;

using plenwick::bench::timeSideBySide;

void flush(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// A photo-like JPEG: smooth colour with grain, so it compresses as camera
// pictures do (about a megabyte and a half).
QByteArray photoBytes(int seed)
{
    QImage pixels(3000, 2000, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < pixels.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(pixels.scanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            const int grain = int(random.bounded(48));
            line[x] = qRgb((x / 12 + seed * 40 + grain) & 255, (y / 8 + grain) & 255,
                           ((x + y) / 20 + grain) & 255);
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    pixels.save(&buffer, "JPEG", 90);
    return bytes;
}

struct World
{
    QTemporaryDir folder;
    QString source;
    QStringList photoNames;

    World()
    {
        platform::UserDefaults::standardUserDefaults().setFilePath(folder.filePath("defaults"));
        CDDTextArchiveCoder::install();
        CDDPictureArchiveCoder::install();
        registerPageObjectKinds();

        // The package as a save would leave it: pictures referring to
        // their files, a few boxes around them.
        CDocument doc;
        CQVDocument* model = doc.qvDocument();
        for (int i = 0; i < kPhotos; ++i) {
            auto* picture = new CQVPicture();
            picture->SetOrigin(10 + i % 5 * 40, 10 + i / 5 * 30);
            picture->SetSize(36, 24);
            model->GetComponentsPtr(0, false, false, 0)->push_back(picture);
            model->GetComponentsPtr(0, false, false, 0)->push_back(
                new CQVBoxField(5 + i, 5, 10, 10, nullptr));
        }
        CDDArchive archive(true, packageTypePackage, CDDString(QString()));
        doc.serialize(archive);
        QVariantMap root = archive.Dettach();
        QVariantList contents = root.value("Document Contents").toList();
        QVariantMap page = contents.value(0).toMap();
        QVariantList objects = page.value("Components").toList();
        int photo = 0;
        for (QVariant& object : objects) {
            QVariantMap record = object.toMap();
            if (record.contains("Picture Source")) {
                const QString name = QStringLiteral("photo-%1.jpg").arg(photo++);
                record.remove("Picture");
                record.insert("Data Ref", name);
                photoNames << name;
            }
            object = record;
        }
        page.insert("Components", objects);
        contents[0] = page;
        root.insert("Document Contents", contents);

        source = folder.filePath("photos.bcard");
        QDir().mkpath(source);
        QFile thread(source + "/doc.thread");
        thread.open(QIODevice::WriteOnly);
        thread.write(platform::plist::write(root, platform::plist::Format::Xml));
        for (int i = 0; i < photoNames.size(); ++i) {
            QFile file(source + '/' + photoNames[i]);
            file.open(QIODevice::WriteOnly);
            file.write(photoBytes(i));
        }
    }
};

World& world()
{
    static World instance;
    return instance;
}

void BM_SaveFiftyPhotos(benchmark::State& state)
{
    World& w = world();
    CDocument doc;
    QString error;
    if (!doc.readFromPath(w.source, doc.fileType(), &error)) {
        state.SkipWithError(error.toUtf8().constData());
        return;
    }
    int round = 0;
    timeSideBySide(
        state,
        [&] {
            // A new package each time: every picture is written.
            const QString target = w.folder.filePath(QStringLiteral("saved-%1.bcard").arg(round));
            QString saveError;
            doc.saveToPath(target, doc.fileType(), platform::SaveOperation::SaveTo, &saveError);
            QDir(target).removeRecursively();
            return saveError;
        },
        [&] {
            const QString target = w.folder.filePath(QStringLiteral("bare-%1").arg(round++));
            QDir().mkpath(target);
            for (const QString& name : w.photoNames) {
                QFile::copy(w.source + '/' + name, target + '/' + name);
                flush(target + '/' + name);
            }
            flush(target);
            QDir(target).removeRecursively();
        },
        "copy_ms");
    plenwick::bench::reportRatioCounter(state, QStringLiteral("photo_save_fifty_photos"), 1.5);
}

// One edit of a box, then the autosave, against writing the design's
// records alone: its "doc.thread" as the package holds it, as XML, written
// and flushed. The peer overwrites the file in place, as a crash can leave
// it half written; `safely` writes it the way the autosave does, under a new
// name that, once flushed, takes the old one's place, so that what remains
// beside the bare write is the autosave's own work.
void autosaveSideBySide(benchmark::State& state, bool safely)
{
    World& w = world();
    const QString own = w.folder.filePath(safely ? "own-safe.bcard" : "own.bcard");
    CDocument doc;
    if (!plenwick::bench::openOwnCopy(state, doc, w.source, own))
        return;
    CQVComponent* box = doc.qvDocument()->GetComponents(0, false, false, 0).back();
    const QString bare = w.folder.filePath(safely ? "bare-thread-safe" : "bare-thread");
    QDir().mkpath(bare);
    QFile stored(own + "/doc.thread");
    stored.open(QIODevice::ReadOnly);
    const QVariantMap root = platform::plist::read(stored.readAll()).value.toMap();
    const QString thread = bare + "/doc.thread";
    const QString fresh = bare + "/.doc.thread.new";
    double x = 0;
    timeSideBySide(
        state,
        [&] {
            doc.setX(x += 1.0, std::nullopt, std::nullopt, std::nullopt, false, {box}, true);
            QString saveError;
            doc.autosaveInPlace(&saveError);
            return saveError;
        },
        [&] {
            const QByteArray xml = platform::plist::write(root, platform::plist::Format::Xml);
            QFile file(safely ? fresh : thread);
            file.open(QIODevice::WriteOnly | QIODevice::Truncate);
            file.write(xml);
            file.close();
            flush(file.fileName());
            if (safely)
                ::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(thread).constData());
        },
        "thread_ms");
}

void BM_AutosaveUnchangedPhotos(benchmark::State& state)
{
    autosaveSideBySide(state, false);
    plenwick::bench::reportRatioCounter(state, QStringLiteral("photo_autosave_unchanged"), 1.2);
}

void BM_AutosaveUnchangedPhotosAgainstASafeWrite(benchmark::State& state)
{
    autosaveSideBySide(state, true);
    plenwick::bench::reportRatioCounter(
        state, QStringLiteral("photo_autosave_unchanged_vs_safe_write"), 1.2);
}

} // namespace

BENCHMARK(BM_SaveFiftyPhotos)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(BM_AutosaveUnchangedPhotos)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_AutosaveUnchangedPhotosAgainstASafeWrite)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

// Saving, opening and autosaving a card design package of 20,000 page
// objects of mixed kinds and 200 picture files of 200 KiB each, next to the
// bare job in the same run.
//
// Save: the whole document save (serialising, the XML, the sibling folder,
// every file flushed, the swap, removing the old package) against
// serialising the same model, writing its "doc.thread" bytes and the picture
// bytes with plain QFile calls. Open: the whole document read against
// reading the same files with QFile and parsing "doc.thread" with libplist.
// Autosave: one edit, then the autosave in place, against the bare save.
//
// Goals: save and autosave within 1.3x, open within 1.2x.

#include "document/CDocument.h"
#include "environment/CCEnvironment.h"
#include "bench/support/OwnCopy.h"
#include "bench/support/SideBySide.h"
#include "drawing/CDDArchive.h"
#include "drawing/CDDArchivePictureCoder.h"
#include "drawing/CDDPictureArchiveCoder.h"
#include "model/CQVDocument.h"
#include "model/CQVGroup.h"
#include "objects/CQVBoxField.h"
#include "objects/CQVPicture.h"
#include "objects/PageObjectKinds.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/plist/PropertyList.h"
#include "text/CDDTextArchiveCoder.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <functional>
#include <plist/plist.h>

namespace {

// Counts boxes and pictures; a group adds its two boxes but not itself. With the pattern in World,
// 19,607 passes of the loop give exactly 20,000, 393 of them groups.
constexpr int kObjects = 20000;
// An upper limit for the loop in World. How many picture files get written follows the records
// that editRecords renames, not this constant.
constexpr int kPictures = 200;
// Keep this a multiple of 4: the bytes are filled as 32-bit words, and a remainder would stay
// uninitialised.
constexpr int kPictureBytes = 200 * 1024;

using plenwick::bench::timeSideBySide;

// Returns a copy of the property tree in which each picture record names a file instead of holding
// its own "Picture" entry. `picture` is shared by the whole recursion, so the names run
// picture-0.png, picture-1.png and so on without gaps, and its final value is the number of files
// the package needs.
QVariant editRecords(const QVariant& value, int& picture)
{
    if (value.typeId() == QMetaType::QVariantList) {
        QVariantList list = value.toList();
        for (QVariant& element : list)
            element = editRecords(element, picture);
        return list;
    }
    if (value.typeId() != QMetaType::QVariantMap)
        return value;
    QVariantMap map = value.toMap();
    // Only values are replaced here, so the iterator stays valid. Keys are removed and inserted
    // after the loop.
    for (auto it = map.begin(); it != map.end(); ++it)
        *it = editRecords(*it, picture);
    if (map.value(QStringLiteral("Class ID")).toString() == QLatin1String("Picture")) {
        map.remove(QStringLiteral("Picture"));
        map.insert(QStringLiteral("Data Ref"), QStringLiteral("picture-%1.png").arg(picture++));
    }
    return map;
}

struct World
{
    // Removes the whole tree when destroyed, so the packages and saves below it last as long as
    // the World does.
    QTemporaryDir folder;
    QString source;

    World()
    {
        // Keeps the defaults file of the run inside the temporary folder.
        platform::UserDefaults::standardUserDefaults().setFilePath(folder.filePath("defaults"));
        // The coders and object kinds are installed before the first document is serialised. The
        // benchmarks install nothing themselves and rely on having called world() first.
        CDDTextArchiveCoder::install();
        CDDPictureArchiveCoder::install();
        CDDArchivePictureCoder::install(std::make_shared<CDDPictureArchiveCoder>());
        registerPageObjectKinds();

        // The design: boxes, groups of boxes and pictures on both sides and
        // a master page, written straight into the layers.
        CDocument doc;
        CQVDocument* model = doc.qvDocument();
        model->addMasterPageForPage(1);
        const std::pair<int, bool> sides[] = {{0, false}, {1, false}, {0, true}};
        int made = 0;
        int pictures = 0;
        for (int i = 0; made < kObjects; ++i) {
            // The side changes with i and the flag passed to GetComponentsPtr below with i / 3, so
            // six objects in a row reach all six combinations: i = 0, 1, 2 pass true, i = 3, 4, 5
            // pass false.
            const auto [index, master] = sides[i % 3];
            CQVComponent* object = nullptr;
            if (i % 50 == 0) {
                object = new CQVGroup({new CQVBoxField(i % 200, 10, 20, 20, nullptr),
                                       new CQVBoxField(i % 200, 40, 20, 20, nullptr)});
                made += 2;
            } else if (pictures < kPictures && i % 97 == 1) {
                auto* picture = new CQVPicture();
                picture->SetOrigin(i % 200, 30);
                picture->SetSize(40, 40);
                object = picture;
                ++pictures;
                ++made;
            } else {
                object = new CQVBoxField(i % 240, (i * 7) % 130, 10 + i % 20, 10 + i % 15, nullptr);
                ++made;
            }
            model->GetComponentsPtr(index, (i / 3) % 2 == 0, master, 0)->push_back(object);
        }
        CDDArchive archive(true, packageTypePackage, CDDString(QString()));
        doc.serialize(archive);
        int picture = 0;
        // Must run before the files are written: it sets both the names in doc.thread and the
        // count that ends the loop below.
        const QVariantMap root = editRecords(QVariant(archive.Dettach()), picture).toMap();

        source = folder.filePath("source.bcard");
        QDir().mkpath(source);
        QFile thread(source + "/doc.thread");
        thread.open(QIODevice::WriteOnly);
        thread.write(platform::plist::write(root, platform::plist::Format::Xml));
        for (int i = 0; i < picture; ++i) {
            QByteArray bytes(kPictureBytes, Qt::Uninitialized);
            // Seeded with the file's index, so the files differ from one another but are the same
            // in each run. 204,800 bytes are 51,200 words.
            QRandomGenerator(i).fillRange(reinterpret_cast<quint32*>(bytes.data()),
                                          bytes.size() / 4);
            QFile file(source + QStringLiteral("/picture-%1.png").arg(i));
            file.open(QIODevice::WriteOnly);
            file.write(bytes);
        }
    }
};

// Built on the first call, which each benchmark makes before its timed part, so any of them can
// run alone and the setup is not measured.
World& world()
{
    static World instance;
    return instance;
}

// Serialising the model and writing the bytes with plain calls.
void bareSave(CDocument& doc, const QString& target)
{
    CDDArchive archive(true, packageTypePackage, CDDString(QString()));
    doc.serialize(archive);
    const QVariantMap root = archive.Dettach();
    const QByteArray xml = platform::plist::write(root, platform::plist::Format::Xml);
    QDir().mkpath(target);
    QFile thread(target + "/doc.thread");
    thread.open(QIODevice::WriteOnly);
    thread.write(xml);
    // The list is filled by serialising. An entry names its file in "dataRef" and brings the
    // content either as a "path" to copy from or as "data" bytes; the path wins if both are there.
    for (const QVariant& element : archive.packageContent()) {
        const QVariantMap entry = element.toMap();
        QFile file(target + '/' + entry.value("dataRef").toString());
        // WriteOnly truncates, so later rounds can write over the same target folder.
        file.open(QIODevice::WriteOnly);
        if (entry.contains("path")) {
            QFile source(entry.value("path").toString());
            source.open(QIODevice::ReadOnly);
            file.write(source.readAll());
        } else {
            file.write(entry.value("data").toByteArray());
        }
    }
}

// Parses the XML into a tree and frees it at once, building no model from it. DoNotOptimize keeps
// the file reads from being dropped as unused.
void bareOpen(const QString& package)
{
    QFile thread(package + "/doc.thread");
    thread.open(QIODevice::ReadOnly);
    const QByteArray xml = thread.readAll();
    plist_t parsed = nullptr;
    plist_from_xml(xml.constData(), uint32_t(xml.size()), &parsed);
    plist_free(parsed);
    for (const QString& name : QDir(package).entryList(QDir::Files)) {
        QFile file(package + '/' + name);
        file.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(file.readAll());
    }
}

void BM_SavePackage(benchmark::State& state)
{
    World& w = world();
    // Read once, outside the timing; both sides then save this same model. The targets lie apart
    // from w.source, which the other benchmarks still need unchanged.
    CDocument doc;
    QString error;
    if (!doc.readFromPath(w.source, doc.fileType(), &error)) {
        state.SkipWithError(error.toUtf8().constData());
        return;
    }
    const QString target = w.folder.filePath("saved.bcard");
    const QString bare = w.folder.filePath("bare-save");
    timeSideBySide(
        state,
        [&] {
            // The return value is not looked at, so this text is all that tells timeSideBySide of
            // a failed save.
            QString saveError;
            doc.saveToPath(target, doc.fileType(), platform::SaveOperation::SaveTo, &saveError);
            return saveError;
        },
        [&] { bareSave(doc, bare); }, "bare_ms");
    plenwick::bench::reportRatioCounter(state, QStringLiteral("package_save"), 1.3);
}

void BM_OpenPackage(benchmark::State& state)
{
    World& w = world();
    timeSideBySide(
        state,
        [&] {
            // A fresh document each round, so its construction and destruction are part of the
            // call.
            CDocument doc;
            QString error;
            doc.readFromPath(w.source, doc.fileType(), &error);
            return error;
        },
        [&] { bareOpen(w.source); }, "bare_ms");
    plenwick::bench::reportRatioCounter(state, QStringLiteral("package_open"), 1.2);
}

void BM_AutosaveAfterOneEdit(benchmark::State& state)
{
    World& w = world();
    const QString own = w.folder.filePath("own.bcard");
    CDocument doc;
    // Autosaving in place writes to the document's own package, so this works on a copy and leaves
    // w.source as it was.
    if (!plenwick::bench::openOwnCopy(state, doc, w.source, own))
        return;
    // World puts plain boxes on this layer, starting with i = 3, so it is not empty.
    CQVComponent* object = doc.qvDocument()->GetComponents(0, false, false, 0).front();
    const QString bare = w.folder.filePath("bare-autosave");
    double x = 0;
    timeSideBySide(
        state,
        [&] {
            // x grows by 1 each round (1, 2, 3 …), so the edit never repeats the value set before.
            doc.setX(x += 1.0, std::nullopt, std::nullopt, std::nullopt, false, {object}, true);
            QString saveError;
            doc.autosaveInPlace(&saveError);
            return saveError;
        },
        [&] { bareSave(doc, bare); }, "bare_ms");
    plenwick::bench::reportRatioCounter(state, QStringLiteral("package_autosave"), 1.3);
}

} // namespace

// With manual time, the 3 seconds are counted from the times reported to the state, not from the
// whole loop, which also runs the bare job.
BENCHMARK(BM_SavePackage)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_OpenPackage)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_AutosaveAfterOneEdit)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

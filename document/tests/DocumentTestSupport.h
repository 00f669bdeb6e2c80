#pragma once

// A small world for the document tests: fakes of the layers above the
// document (wrapper hooks, window controller, person store, layout service)
// that count what they are asked, and a fixture with its own settings file,
// temporary picture folder and the coders and object kinds a real document
// needs.

#include "document/CDocument.h"
#include "document/IComponentWrapperHooks.h"
#include "document/IDocumentWindowController.h"
#include "document/ILayoutService.h"
#include "document/IMergePersonStore.h"
#include "document/WindowControllerRegistry.h"
#include "environment/ApplicationBundle.h"
#include "environment/CAEnvironment.h"
#include "barcodes/CQVBarCode.h"
#include "drawing/CDDArchivePictureCoder.h"
#include "drawing/CDDPictureArchiveCoder.h"
#include "model/CQVComponent.h"
#include "model/CQVDocument.h"
#include "objects/PageObjectKinds.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/document/PackageStore.h"
#include "platform/notifications/Notification.h"
#include "platform/plist/PropertyList.h"
#include "tests/support/TestSupport.h"
#include "text/CDDTextArchiveCoder.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QSet>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <vector>

namespace doctest {

// Records the calls of the document to its wrapper hooks. The attached list covers only the time
// since the last purge, whereas the purge count runs on for the whole test.
struct FakeWrapperHooks : IComponentWrapperHooks
{
    void attach(CQVComponent* object, CCDocument* document) override
    {
        attached.push_back(object);
        lastDocument = document;
    }
    void purge(const CCDocument* document) override
    {
        ++purges;
        // Asked during the call itself, since the rule to check is that the model still exists
        // while wrappers are dropped.
        modelAliveAtPurge = document->qvDocument() != nullptr;
        attached.clear();
    }
    std::vector<CQVComponent*> attached;
    CCDocument* lastDocument = nullptr;
    int purges = 0;
    bool modelAliveAtPurge = false;
};

// Kept apart from the controller, so a test can still read the counts after the document has
// destroyed its window. It must outlive each controller that refers to it.
struct WindowCounts
{
    int deselectAll = 0;
    int editBackgroundOff = 0;
    int selectedPagesCleared = 0;
    int pagesPreview = 0;
    int mediaMatrix = 0;
    int invalidated = 0;
    int selectionChanged = 0;
    int contentReplaced = 0;
    bool gotView = false;
};

// Counts the requests of the document in the WindowCounts it was given. Operations it does not
// override keep the empty defaults of the interface, so for example nothing is ever selected.
class FakeWindowController : public IDocumentWindowController
{
public:
    explicit FakeWindowController(WindowCounts& counts)
        : m_counts(counts)
    {}
    QVariant notificationObject() const override
    {
        return platform::Notification::objectRef(this);
    }
    void deselectAll() override { ++m_counts.deselectAll; }
    void setEditBackgroundMode(bool background) override
    {
        // Only switching the background mode off is counted; switching it on leaves no trace.
        if (!background)
            ++m_counts.editBackgroundOff;
    }
    void setSelectedPages(const QSet<int>& pages) override
    {
        // Only an empty set counts, as that is what clears the selection of pages.
        if (pages.isEmpty())
            ++m_counts.selectedPagesCleared;
    }
    void updatePagesPreviewPanel() override { ++m_counts.pagesPreview; }
    void updateMediaMatrix() override { ++m_counts.mediaMatrix; }
    void invalidateObject(const CQVComponent*) override { ++m_counts.invalidated; }
    void selectionChanged() override { ++m_counts.selectionChanged; }
    void documentContentReplaced() override { ++m_counts.contentReplaced; }

private:
    WindowCounts& m_counts;
};

// A person with fixed values. Its stored form carries the vCard bytes but no names, so the names
// do not survive storing and reading back.
class FakePerson : public IMergePerson
{
public:
    FakePerson(QString first, QString last, QByteArray vcard = {})
        : m_first(std::move(first))
        , m_last(std::move(last))
        , m_vcard(std::move(vcard))
    {}
    QString firstName() const override { return m_first; }
    QString lastName() const override { return m_last; }
    QByteArray imageData() const override { return {}; }
    QVariantMap convertToStoringData() const override
    {
        return {{QStringLiteral("personData"), m_vcard},
                {QStringLiteral("additionalPersonData"), QVariantList()}};
    }
    QVariant valueForAddressType(int, int) const override { return {}; }

private:
    QString m_first;
    QString m_last;
    QByteArray m_vcard;
};

// Hands out persons without any real contacts and notes what was asked. A test sets own to null
// for a user without a card and fills known with the persons that can be found by name.
struct FakePersonStore : IMergePersonStore
{
    MergePersonPtr me() override { return own; }
    MergePersonPtr personWithStoredData(const QVariantMap& stored) override
    {
        ++storedDataCalls;
        const QByteArray data = stored.value(QStringLiteral("personData")).toByteArray();
        // Data that is missing or empty gives no person, so a FakePerson made without vCard bytes
        // cannot be read back. The fixed name "Stored Person" shows a test that the person came
        // from the file.
        return data.isEmpty() ? nullptr : std::make_shared<FakePerson>("Stored", "Person", data);
    }
    MergePersonPtr personByFirstName(const QString& first, const QString& last) override
    {
        // Noted before the search, so lookups that find nobody are listed too.
        lookups.push_back({first, last});
        const auto it = known.find({first, last});
        return it == known.end() ? nullptr : it->second;
    }
    MergePersonPtr newPerson(const QString& first, const QString& last) override
    {
        ++newPersons;
        // The new person is not added to known, so a later lookup of the same name still finds
        // nobody.
        return std::make_shared<FakePerson>(first, last);
    }

    MergePersonPtr own = std::make_shared<FakePerson>("Own", "Card");
    std::map<std::pair<QString, QString>, MergePersonPtr> known;
    std::vector<std::pair<QString, QString>> lookups;
    int storedDataCalls = 0;
    int newPersons = 0;
};

inline QByteArray png(int w, int h, QColor color)
{
    QImage image(w, h, QImage::Format_ARGB32);
    // QImage leaves its pixels uninitialised, so the fill is what makes the bytes repeatable.
    // Pictures of different colours give different bytes, useful for entries that share a name.
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(image);
    return bytes;
}

inline QByteArray readAll(const QString& path)
{
    QFile file(path);
    // A file that is missing or cannot be opened reads as empty; a test that must tell the two
    // apart has to check for the file itself.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void writeAll(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A failed ASSERT leaves only this helper, not the calling test, and requires the helper to
    // return void.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Every file of a package with its bytes.
inline std::map<QString, QByteArray> packageFiles(const QString& package)
{
    std::map<QString, QByteArray> files;
    // Hidden files are included and subfolders are not. Two results can be compared with == to see
    // whether a save changed names or bytes.
    for (const QString& name : QDir(package).entryList(QDir::Files | QDir::Hidden))
        files[name] = readAll(package + QLatin1Char('/') + name);
    return files;
}

// The root dictionary of a package's "doc.thread", as libplist reads it.
QVariantMap libplistRoot(const QString& package);

// Sets up the process-wide state a document relies on and puts it back afterwards. GoogleTest
// makes a new fixture object for each test, yet the settings, coders and registrations are shared
// by the whole process.
class DocumentFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The settings move to a temporary file before anything else is set up, so the steps below
        // work with the test's own file.
        defaults().setFilePath(plenwick::test::tempPath(QStringLiteral("defaults.plist")));
        resources = plenwick::test::tempPath(QStringLiteral("resources"));
        QDir().mkpath(resources);
        ApplicationBundle::setResourcesPath(resources);
        CCEnvironment::resetRunChoices();
        CCEnvironment::removeTempPath();
        CDDTextArchiveCoder::install();
        CDDPictureArchiveCoder::install();
        CDDArchivePictureCoder::install(std::make_shared<CDDPictureArchiveCoder>());
        registerPageObjectKinds();
        registerBarcodeKind();
        CCDocument::setComponentWrapperHooks(&hooks);
        platform::Document::setAutosaveDelay(0);
    }

    void TearDown() override
    {
        // The hooks are a member of the fixture and were registered by address, so the document
        // must let go of them before the fixture is destroyed.
        CCDocument::setComponentWrapperHooks(nullptr);
        CCDocument::setMainWindowControllerProvider({});
        CDocument::setMergePersonStore(nullptr);
        CDocument::setLayoutService(nullptr);
        platform::Document::setReplacePartialConfirmation({});
        platform::Document::setChangedOnDiskQuestion({});
        platform::Document::setAutosaveDelay(0);
        // An empty factory removes the registration, and with it whatever the test's factory had
        // captured.
        WindowControllerRegistry::registerFactory(QStringLiteral("CMainWindowController"), {});
        CDDArchivePictureCoder::install(nullptr);
        CCEnvironment::removeTempPath();
        defaults().setFilePath(QString());
        // keys() returns a list of its own, so removing values inside the loop does not disturb
        // it.
        for (const QString& key : defaults().persistentValues().keys())
            defaults().removeObjectForKey(key);
        ApplicationBundle::setResourcesPath(QString());
        CCEnvironment::resetRunChoices();
    }

    static platform::UserDefaults& defaults()
    {
        return platform::UserDefaults::standardUserDefaults();
    }

    static QString type() { return CAEnvironment::productDocumentType(); }
    static QString path(const QString& name) { return plenwick::test::tempPath(name); }

    FakeWrapperHooks hooks;
    QString resources;
};

} // namespace doctest

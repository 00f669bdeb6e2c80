#pragma once

// Small page-object kinds and a recording model observer for the tests of
// the page-object base, the class factory, groups and guidelines. The real
// kinds live above the model; these stand in for them.

#include "drawing/CDDArchive.h"
#include "model/CQVComponent.h"
#include "model/CQVComponentFactory.h"
#include "model/CQVLayoutGuideline.h"
#include "model/IModelObserver.h"
#include "platform/defaults/UserDefaults.h"
#include "tests/support/TestSupport.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace componenttest {

// A page object of a given class identifier that stores only the base
// record, can turn and mirror, and counts its draws.
class TestKind : public CQVComponent
{
public:
    explicit TestKind(int classID = 1, double x = 0, double y = 0, double w = 0, double h = 0)
        : CQVComponent(x, y, w, h), mClassID(classID)
    {}

    int getClassID() const override { return mClassID; }
    bool canRotate() const override { return true; }
    bool canFlipX() const override { return true; }
    bool canFlipY() const override { return true; }
    void setType(compType type) override { mType = type; }
    compType getType() const override { return mType; }
    void Draw(const CDDDrawer*, bool, bool, bool) override { ++draws; }
    bool Serialize(const CDDArchive& archive, ComponentList* list) override
    {
        if (failReading && !archive.IsStoring()) {
            if (list && putIntoListBeforeFailing)
                list->push_back(this);
            return false;
        }
        if (putIntoListBeforeFailing && list)
            list->push_back(this);
        return CQVComponent::Serialize(archive, list);
    }

    // Reaches the fields that reading stores directly.
    const CDDColor& outlineColor() const { return mOutlineColor; }
    double storedAngle() const { return mdAngle; }

    int mClassID;
    compType mType = compType(0);
    int draws = 0;
    bool failReading = false;
    bool putIntoListBeforeFailing = false;
    CQVComponent* style = nullptr;
};

// Registers TestKind makers for every kind the factory makes and removes
// them again; the maker remembers the style object it was given.
class RegisteredKinds
{
public:
    RegisteredKinds()
    {
        for (const int id : kIDs) {
            CQVComponentFactory::registerMaker(id, [id, this](CQVComponent* style) {
                auto object = std::make_unique<TestKind>(id);
                object->style = style;
                object->failReading = failNext;
                object->putIntoListBeforeFailing = putIntoList;
                return object;
            });
        }
    }
    ~RegisteredKinds()
    {
        for (const int id : kIDs)
            CQVComponentFactory::registerMaker(id, {});
    }
    RegisteredKinds(const RegisteredKinds&) = delete;
    RegisteredKinds& operator=(const RegisteredKinds&) = delete;

    bool failNext = false;
    bool putIntoList = false;

private:
    static constexpr int kIDs[] = {1, 4, 5, 6, 9, 13, 14, 15, 18, 19, 26, 27, 28, 29};
};

// Records the notices and answers a window for the wrap notification.
class RecordingObserver : public IModelObserver
{
public:
    RecordingObserver() { IModelObserver::setShared(this); }
    ~RecordingObserver() override { IModelObserver::setShared(nullptr); }
    RecordingObserver(const RecordingObserver&) = delete;
    RecordingObserver& operator=(const RecordingObserver&) = delete;

    void willChangeValueForKey(const CQVComponent*, const QString& key) override
    {
        events << QStringLiteral("will ") + key;
    }
    void didChangeValueForKey(const CQVComponent*, const QString& key) override
    {
        events << QStringLiteral("did ") + key;
    }
    void willChangeValueForKey(const CQVLayoutGuideline*, const QString& key) override
    {
        events << QStringLiteral("will ") + key;
    }
    void didChangeValueForKey(const CQVLayoutGuideline*, const QString& key) override
    {
        events << QStringLiteral("did ") + key;
    }
    QVariant textWrappingNotificationObject(const CQVComponent*) override { return window; }

    QStringList events;
    QVariant window;
};

// Each test gets a settings file of its own, so that snapping settings do
// not leak between tests or into the user's settings.
class SettingsSandbox : public ::testing::Test
{
protected:
    void SetUp() override
    {
        defaults().setFilePath(plenwick::test::tempPath(QStringLiteral("defaults.plist")));
    }
    void TearDown() override
    {
        for (const QString& key : defaults().persistentValues().keys())
            defaults().removeObjectForKey(key);
        defaults().setFilePath(QString());
    }
    static platform::UserDefaults& defaults()
    {
        return platform::UserDefaults::standardUserDefaults();
    }
};

// A stand-alone reading archive over a record.
inline CDDArchive readingArchive(const QVariantMap& record)
{
    CDDArchive archive(false, packageTypeFlat, CDDString());
    archive.setDictionary(record);
    return archive;
}

// The record an object writes of itself.
inline QVariantMap recordOf(CQVComponent& object)
{
    CDDArchive archive(true, packageTypeFlat, CDDString());
    object.Serialize(archive, nullptr);
    return archive.dictionary();
}

} // namespace componenttest

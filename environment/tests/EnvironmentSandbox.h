#pragma once

// A fixture that gives every test its own settings file and the application's
// real resources, and undoes what the environment keeps for the run.

#include "environment/ApplicationBundle.h"
#include "environment/CCEnvironment.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/plist/PropertyList.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

class EnvironmentSandbox : public ::testing::Test
{
protected:
    void SetUp() override
    {
        settingsFile = plenwick::test::tempPath(QStringLiteral("defaults.plist"));
        defaults().setFilePath(settingsFile);
        ApplicationBundle::setResourcesPath(QString());
        CCEnvironment::resetRunChoices();
    }

    void TearDown() override
    {
        defaults().setFilePath(QString());
        for (const QString& key : defaults().persistentValues().keys())
            defaults().removeObjectForKey(key);
        ApplicationBundle::setResourcesPath(QString());
        CCEnvironment::resetRunChoices();
        CCEnvironment::setAutosavingDelayHandler({});
        CCEnvironment::setValidateDocumentsViewHandler({});
        CCEnvironment::setImageSearchNoticeRunner({});
    }

    static platform::UserDefaults& defaults()
    {
        return platform::UserDefaults::standardUserDefaults();
    }

    // Whether the key is stored (not merely answered by a registered default).
    static bool stored(const QString& key) { return defaults().persistentValues().contains(key); }

    // What the settings file on disk holds, read by the property-list reader.
    QVariantMap fileContents() const
    {
        const platform::plist::ReadResult result = platform::plist::readFile(settingsFile);
        return result.ok() ? result.value.toMap() : QVariantMap();
    }

    // A resource folder of the test's own with the given information
    // dictionary, made the application's resources.
    static QString useResources(const QVariantMap& info)
    {
        const QString folder = plenwick::test::tempPath(QStringLiteral("resources"));
        QDir().mkpath(folder);
        QString error;
        EXPECT_TRUE(platform::plist::writeFile(QDir(folder).filePath(QStringLiteral("Info.plist")),
                                               info, platform::plist::Format::Xml, &error))
            << error.toStdString();
        ApplicationBundle::setResourcesPath(folder);
        return folder;
    }

    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QString settingsFile;
};

#include "platform/defaults/UserDefaults.h"

#include "platform/Value.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Waits.h"

#include <QDateTime>
#include <QFile>
#include <QSignalSpy>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <plist/plist.h>

using platform::UserDefaults;

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

void writeAll(const QString& path, const QByteArray& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// The file as libplist reads it: an independent check of what we write.
struct LibPlist
{
    explicit LibPlist(const QByteArray& xml)
    {
        plist_from_xml(xml.constData(), uint32_t(xml.size()), &root);
    }
    ~LibPlist()
    {
        if (root)
            plist_free(root);
    }
    plist_t item(const char* key) const { return root ? plist_dict_get_item(root, key) : nullptr; }
    plist_type type(const char* key) const
    {
        plist_t node = item(key);
        return node ? plist_get_node_type(node) : PLIST_NONE;
    }
    plist_t root = nullptr;
};

class UserDefaultsTest : public ::testing::Test
{
protected:
    QString path = plenwick::test::tempPath(QStringLiteral("config/defaults.plist"));
};

} // namespace

TEST_F(UserDefaultsTest, AbsentRegisteredAndStoredValues)
{
    UserDefaults defaults;
    defaults.setFilePath(path);
    const QString key = QStringLiteral("QVEdgeComponentsSnapping");
    EXPECT_FALSE(defaults.objectForKey(key).isValid());
    EXPECT_FALSE(defaults.boolForKey(key));

    defaults.registerDefaults({{key, true}, {QStringLiteral("QVAutosavingDelay"), 300}});
    EXPECT_TRUE(defaults.objectForKey(key).isValid());
    EXPECT_TRUE(defaults.boolForKey(key));
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("QVAutosavingDelay")), 300);

    defaults.setBool(false, key);
    EXPECT_FALSE(defaults.boolForKey(key));
    EXPECT_TRUE(defaults.persistentValues().contains(key));
    EXPECT_FALSE(defaults.persistentValues().contains(QStringLiteral("QVAutosavingDelay")));

    defaults.removeObjectForKey(key);
    EXPECT_TRUE(defaults.boolForKey(key)); // the registered default shows again
    EXPECT_TRUE(defaults.persistentValues().isEmpty());
}

TEST_F(UserDefaultsTest, ValuesKeepTheirKindThroughTheFile)
{
    const QDateTime when(QDate(2024, 5, 17), QTime(8, 30, 15), Qt::UTC);
    const QVariantMap calibration{
        {QStringLiteral("Laser"), QVariantMap{{QStringLiteral("offsetX"), 1.5},
                                              {QStringLiteral("passes"), 2},
                                              {QStringLiteral("duplex"), true}}}};
    {
        UserDefaults defaults;
        defaults.setFilePath(path);
        defaults.setInteger(2, QStringLiteral("QVMeasurementUnits"));
        defaults.setDouble(90.5, QStringLiteral("Delay"));
        defaults.setBool(true, QStringLiteral("Flag"));
        defaults.setObject(QStringLiteral("clipart"), QStringLiteral("QVImportMediaItemId"));
        defaults.setObject(QByteArray("\x00\x01\xFF", 3), QStringLiteral("QVDefaultFont"));
        defaults.setObject(when, QStringLiteral("LastCheck"));
        defaults.setObject(calibration, QStringLiteral("QVCalibration"));
        defaults.setObject(QStringList{QStringLiteral("a"), QStringLiteral("b")},
                           QStringLiteral("Recent"));
        ASSERT_TRUE(defaults.synchronize()) << defaults.lastError().toStdString();
    }

    const LibPlist parsed(readAll(path));
    ASSERT_NE(parsed.root, nullptr);
    EXPECT_EQ(plist_get_node_type(parsed.root), PLIST_DICT);
    EXPECT_EQ(parsed.type("QVMeasurementUnits"), PLIST_UINT);
    EXPECT_EQ(parsed.type("Delay"), PLIST_REAL);
    EXPECT_EQ(parsed.type("Flag"), PLIST_BOOLEAN);
    EXPECT_EQ(parsed.type("QVImportMediaItemId"), PLIST_STRING);
    EXPECT_EQ(parsed.type("QVDefaultFont"), PLIST_DATA);
    EXPECT_EQ(parsed.type("LastCheck"), PLIST_DATE);
    EXPECT_EQ(parsed.type("QVCalibration"), PLIST_DICT);
    EXPECT_EQ(parsed.type("Recent"), PLIST_ARRAY);

    UserDefaults reread;
    reread.setFilePath(path);
    EXPECT_EQ(reread.objectForKey(QStringLiteral("QVMeasurementUnits")).metaType().id(),
              QMetaType::LongLong);
    EXPECT_EQ(reread.integerForKey(QStringLiteral("QVMeasurementUnits")), 2);
    EXPECT_EQ(reread.objectForKey(QStringLiteral("Delay")).metaType().id(), QMetaType::Double);
    EXPECT_EQ(reread.objectForKey(QStringLiteral("Flag")).metaType().id(), QMetaType::Bool);
    EXPECT_EQ(reread.stringForKey(QStringLiteral("QVImportMediaItemId")),
              QStringLiteral("clipart"));
    EXPECT_EQ(reread.dataForKey(QStringLiteral("QVDefaultFont")), QByteArray("\x00\x01\xFF", 3));
    EXPECT_EQ(reread.objectForKey(QStringLiteral("LastCheck")).toDateTime(), when);
    const QVariantMap laser = reread.dictionaryForKey(QStringLiteral("QVCalibration"))
                                  .value(QStringLiteral("Laser"))
                                  .toMap();
    EXPECT_EQ(laser.value(QStringLiteral("passes")).metaType().id(), QMetaType::LongLong);
    EXPECT_EQ(laser.value(QStringLiteral("duplex")).metaType().id(), QMetaType::Bool);
    EXPECT_DOUBLE_EQ(laser.value(QStringLiteral("offsetX")).toDouble(), 1.5);
    EXPECT_EQ(reread.stringArrayForKey(QStringLiteral("Recent")),
              (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    // What was set before and after a reload reads the same.
    EXPECT_EQ(reread.persistentValues().size(), 8);
}

TEST_F(UserDefaultsTest, TypedGettersConvertLeniently)
{
    struct Case
    {
        QVariant value;
        bool asBool;
        qint64 asInteger;
        double asDouble;
        QString asString; // null: no string answer
    };
    const Case cases[] = {
        {true, true, 1, 1.0, QStringLiteral("1")},
        {false, false, 0, 0.0, QStringLiteral("0")},
        {qint64(0), false, 0, 0.0, QStringLiteral("0")},
        {qint64(-3), true, -3, -3.0, QStringLiteral("-3")},
        {2.75, true, 2, 2.75, QStringLiteral("2.75")},
        {-2.75, true, -2, -2.75, QStringLiteral("-2.75")},
        {0.1, true, 0, 0.1, QStringLiteral("0.1")},
        {QStringLiteral("YES"), true, 0, 0.0, QStringLiteral("YES")},
        {QStringLiteral("true"), true, 0, 0.0, QStringLiteral("true")},
        {QStringLiteral("NO"), false, 0, 0.0, QStringLiteral("NO")},
        {QStringLiteral("  42px"), true, 42, 42.0, QStringLiteral("  42px")},
        {QStringLiteral("-007"), true, -7, -7.0, QStringLiteral("-007")},
        {QStringLiteral("000"), false, 0, 0.0, QStringLiteral("000")},
        {QStringLiteral("2.5e2cm"), true, 2, 250.0, QStringLiteral("2.5e2cm")},
        {QStringLiteral("99999999999999999999"), true, std::numeric_limits<qint64>::max(), 1e20,
         QStringLiteral("99999999999999999999")},
        {QByteArray("1"), false, 0, 0.0, QString()},
        {QVariantList{1}, false, 0, 0.0, QString()},
        {QVariant(), false, 0, 0.0, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString() + " (" +
                     (c.value.isValid() ? c.value.typeName() : "invalid") + ")");
        EXPECT_EQ(UserDefaults::boolValue(c.value), c.asBool);
        EXPECT_EQ(UserDefaults::integerValue(c.value), c.asInteger);
        EXPECT_DOUBLE_EQ(UserDefaults::doubleValue(c.value), c.asDouble);
        EXPECT_EQ(UserDefaults::stringValue(c.value), c.asString);
        EXPECT_EQ(UserDefaults::stringValue(c.value).isNull(), c.asString.isNull());
    }
    EXPECT_EQ(UserDefaults::integerValue(std::nan("")), 0);
    EXPECT_EQ(UserDefaults::integerValue(1e30), std::numeric_limits<qint64>::max());

    UserDefaults defaults;
    defaults.setObject(QVariantList{QStringLiteral("a"), 2}, QStringLiteral("Mixed"));
    defaults.setObject(QStringLiteral("text"), QStringLiteral("Text"));
    EXPECT_TRUE(defaults.stringArrayForKey(QStringLiteral("Mixed")).isEmpty());
    EXPECT_EQ(defaults.arrayForKey(QStringLiteral("Mixed")).size(), 2);
    EXPECT_TRUE(defaults.arrayForKey(QStringLiteral("Text")).isEmpty());
    EXPECT_TRUE(defaults.dictionaryForKey(QStringLiteral("Text")).isEmpty());
    EXPECT_TRUE(defaults.dataForKey(QStringLiteral("Text")).isNull());
}

TEST_F(UserDefaultsTest, RefusesValuesTheFileCannotHold)
{
    UserDefaults defaults;
    defaults.setFilePath(path);
    defaults.setInteger(1, QStringLiteral("Kept"));
    EXPECT_FALSE(defaults.setObject(platform::null(), QStringLiteral("Kept")));
    EXPECT_FALSE(defaults.setObject(
        QVariantMap{{QStringLiteral("inner"), QVariant::fromValue(QPointF(1, 2))}},
        QStringLiteral("Kept")));
    EXPECT_FALSE(
        defaults.setObject(QVariant(std::numeric_limits<quint64>::max()), QStringLiteral("Kept")));
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("Kept")), 1);

    // An invalid value removes the key.
    EXPECT_TRUE(defaults.setObject(QVariant(), QStringLiteral("Kept")));
    EXPECT_FALSE(defaults.objectForKey(QStringLiteral("Kept")).isValid());
}

TEST_F(UserDefaultsTest, ChangeSignalAndSavingOnTheNextTurn)
{
    UserDefaults defaults;
    defaults.setFilePath(path);
    QSignalSpy changed(&defaults, &UserDefaults::changed);

    defaults.setInteger(1, QStringLiteral("QVOrderFirstName"));
    defaults.setInteger(1, QStringLiteral("QVOrderFirstName")); // same value: no signal
    defaults.setBool(true, QStringLiteral("QVOrderFirstName")); // YES is not 1
    defaults.registerDefaults(
        {{QStringLiteral("QVOrderFirstName"), 0}}); // hidden by the stored value
    defaults.registerDefaults({{QStringLiteral("QVOrderAddressMore"), 2}});
    defaults.registerDefaults({{QStringLiteral("QVOrderAddressMore"), 2}});
    defaults.removeObjectForKey(QStringLiteral("QVOrderFirstName"));
    defaults.removeObjectForKey(QStringLiteral("QVOrderFirstName"));
    ASSERT_EQ(changed.count(), 4);
    EXPECT_EQ(changed[0][0].toString(), QStringLiteral("QVOrderFirstName"));
    EXPECT_EQ(changed[2][0].toString(), QStringLiteral("QVOrderAddressMore"));
    EXPECT_EQ(changed[3][0].toString(), QStringLiteral("QVOrderFirstName"));

    defaults.setObject(QStringLiteral("contacts"), QStringLiteral("QVImportMediaItemId"));
    EXPECT_FALSE(QFile::exists(path));
    ASSERT_EVENTUALLY(QFile::exists(path)) << "the change was not saved";
    const LibPlist parsed(readAll(path));
    ASSERT_NE(parsed.item("QVImportMediaItemId"), nullptr);
    char* text = nullptr;
    plist_get_string_val(parsed.item("QVImportMediaItemId"), &text);
    EXPECT_STREQ(text, "contacts");
    free(text);
}

TEST_F(UserDefaultsTest, AnUnreadableFileIsKeptAside)
{
    const QByteArray garbage("<?xml version=\"1.0\"?><plist><dict><key>a</key>");
    QDir().mkpath(QFileInfo(path).absolutePath());
    writeAll(path, garbage);

    UserDefaults defaults;
    defaults.setFilePath(path);
    EXPECT_FALSE(defaults.lastError().isEmpty());
    EXPECT_TRUE(defaults.persistentValues().isEmpty());
    EXPECT_EQ(readAll(path), garbage); // reading alone changes nothing

    defaults.setInteger(3, QStringLiteral("QVMeasurementUnits"));
    ASSERT_TRUE(defaults.synchronize()) << defaults.lastError().toStdString();
    EXPECT_EQ(readAll(path + QStringLiteral(".unreadable")), garbage);
    UserDefaults reread;
    reread.setFilePath(path);
    EXPECT_EQ(reread.integerForKey(QStringLiteral("QVMeasurementUnits")), 3);

    // A root that is no dictionary is no settings file either.
    writeAll(path, "<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>");
    UserDefaults wrongRoot;
    wrongRoot.setFilePath(path);
    EXPECT_FALSE(wrongRoot.lastError().isEmpty());
}

TEST_F(UserDefaultsTest, FailedSavesKeepTheChangesPending)
{
    // The folder of the file is a plain file: nothing can be written there.
    writeAll(plenwick::test::tempPath(QStringLiteral("blocker")), "x");
    UserDefaults defaults;
    defaults.setFilePath(plenwick::test::tempPath(QStringLiteral("blocker/defaults.plist")));
    defaults.setInteger(5, QStringLiteral("QVAutosavingDelay"));
    EXPECT_FALSE(defaults.synchronize());
    EXPECT_FALSE(defaults.lastError().isEmpty());
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("QVAutosavingDelay")), 5);
    EXPECT_FALSE(defaults.synchronize()); // still pending, still failing

    // Without a path the values live in memory only.
    UserDefaults memoryOnly;
    memoryOnly.setInteger(1, QStringLiteral("A"));
    EXPECT_TRUE(memoryOnly.synchronize());
    EXPECT_EQ(memoryOnly.integerForKey(QStringLiteral("A")), 1);
}

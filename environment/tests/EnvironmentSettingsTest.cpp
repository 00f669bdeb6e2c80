/*
 * Checks that the application settings read and write the user defaults store key by key: what a
 * getter answers when its key is absent, holds another type or is damaged, and what a setter
 * leaves behind. Settings that follow a common pattern sit in tables of key, expected values and
 * accessors, so that one loop runs the same steps on each row; those with rules of their own get
 * separate tests. The sandbox's defaults(), stored() and fileContents() look at the store
 * directly, past the accessors. Later tests cover values held in an object or class instead, such
 * as the import counters and the paper size.
 */
#include "environment/CAEnvironment.h"
#include "environment/CCEnvironment.h"
#include "environment/NotCorrectSubclassing.h"
#include "environment/UserDefaultsColorSupport.h"
#include "environment/tests/EnvironmentSandbox.h"
#include "foundation/MeasurementUnits.h"
#include "platform/notifications/NotificationCenter.h"

#include <QGuiApplication>
#include <QLocale>
#include <cmath>
#include <vector>

namespace {

// Adds nothing to the sandbox. It gives the tests below their suite name and the base that TEST_F
// derives each of them from.
class EnvironmentSettings : public EnvironmentSandbox
{
};

// --- Booleans ------------------------------------------------------------------

struct BoolSetting
{
    const char* key;
    bool defaultValue;
    // True when reading an absent key also stores the default, which makes the getter change the
    // store. False when the key is still absent after the read.
    bool writtenWhenAbsent;
    // Held as std::function so that a row can carry either the address of a static function or a
    // lambda bound to the shared object.
    std::function<bool()> get;
    std::function<void(bool)> set;
};

// The spelling row is the exception in this table: it goes through the shared object, and its
// getter answers the default without writing it. The other rows use static functions and write
// their default on the first read. A new setting needs only a new row to get both boolean tests.
std::vector<BoolSetting> boolSettings()
{
    // The lambdas copy this pointer, not the local variable's address, so the rows stay usable
    // after the function has returned.
    CAEnvironment* env = &CAEnvironment::sharedEnvironment();
    return {
        {"QVCheckSpellingAsYouTypeOnDefault", true, false,
         [env] { return env->checkSpellingAsYouTypeOnDefault(); },
         [env](bool v) { env->setCheckSpellingAsYouTypeOnDefault(v); }},
        {"QVColorPanelVisible", false, true, &CCEnvironment::colorPanelVisible,
         &CCEnvironment::setColorPanelVisible},
        {"QVFontPanelVisible", false, true, &CCEnvironment::fontPanelVisible,
         &CCEnvironment::setFontPanelVisible},
        {"QVEdgeComponentsSnapping", true, true, &CCEnvironment::edgeComponentsSnapping,
         &CCEnvironment::setEdgeComponentsSnapping},
        {"QVCenterComponentsSnapping", false, true, &CCEnvironment::centerComponentsSnapping,
         &CCEnvironment::setCenterComponentsSnapping},
        {"QVNeedShowWellcomeWindow", true, true, &CCEnvironment::isNeedShowWellcomeWindow,
         &CCEnvironment::setNeedShowWellcomeWindow},
        {"QVSaveAsTemplate", false, true, &CCEnvironment::saveAsTemplate,
         &CCEnvironment::setSaveAsTemplate},
        {"QVRenderCurrentPageOnly", true, true, &CCEnvironment::renderCurrentPageOnly,
         &CCEnvironment::setRenderCurrentPageOnly},
        {"QVAllowAlternativeAddress", true, true, &CCEnvironment::isAllowAlternativeAddress,
         &CCEnvironment::setAllowAlternativeAddress},
        {"QVUseVCardFormat", true, true, &CAEnvironment::isUseVCardFormat,
         &CAEnvironment::setUseVCardFormat},
        {"QVConvertToLinearAddress", true, true, &CAEnvironment::isConvertToLinearAddress,
         &CAEnvironment::setConvertToLinearAddress},
    };
}

TEST_F(EnvironmentSettings, BooleanSettingsAnswerTheirDefaultAndWriteItBackAsSpecified)
{
    for (const BoolSetting& s : boolSettings()) {
        SCOPED_TRACE(s.key);
        const QString key = QString::fromLatin1(s.key);
        // Makes the next read one of an absent key, which is the case where the default applies.
        defaults().removeObjectForKey(key);

        EXPECT_EQ(s.get(), s.defaultValue);
        // Has to come after the read above. It is the getter that writes the default, so a check
        // made earlier would find the key absent on every row.
        EXPECT_EQ(stored(key), s.writtenWhenAbsent);
        if (s.writtenWhenAbsent) {
            EXPECT_EQ(defaults().objectForKey(key), QVariant(s.defaultValue));
        }

        // The opposite of the default is set first. The getter answers the default for an absent
        // key anyway, so starting with the default would let a setter that stores nothing pass.
        s.set(!s.defaultValue);
        EXPECT_EQ(defaults().objectForKey(key), QVariant(!s.defaultValue));
        EXPECT_EQ(s.get(), !s.defaultValue);
        // Going back to the default shows that the setter also replaces a value that is already
        // stored.
        s.set(s.defaultValue);
        EXPECT_EQ(s.get(), s.defaultValue);
    }
}

TEST_F(EnvironmentSettings, BooleanSettingsReadOtherStoredTypesLeniently)
{
    // Text counts by its meaning and numbers by being nonzero, so 2.5 is true. Bytes read as false
    // even for settings whose default is true: a value of an unusable kind is not treated like an
    // absent key.
    const struct
    {
        QVariant stored;
        bool expected;
    } cases[] = {
        {QVariant(QStringLiteral("YES")), true},
        {QVariant(QStringLiteral("NO")), false},
        {QVariant(qint64(1)), true},
        {QVariant(qint64(0)), false},
        {QVariant(2.5), true},
        {QVariant(QByteArray("x")), false},
    };
    for (const BoolSetting& s : boolSettings()) {
        SCOPED_TRACE(s.key);
        const QString key = QString::fromLatin1(s.key);
        for (const auto& c : cases) {
            // Names the stored value in a failure message, next to the key from the outer trace.
            SCOPED_TRACE(c.stored.toString().toStdString());
            defaults().setObject(c.stored, key);
            EXPECT_EQ(s.get(), c.expected);
            // A stored value of another kind is read, never replaced.
            EXPECT_EQ(defaults().objectForKey(key), c.stored);
        }
    }
}

// --- Integers ---------------------------------------------------------------------

struct IntegerSetting
{
    const char* key;
    qint64 defaultValue;
    // Tells the getters with a side effect from the others: true when the first read of an absent
    // key stores the default.
    bool writtenWhenAbsent;
    // What a stored string "7" reads as: 7 for the lenient readers, 0 for
    // those that take only numbers.
    qint64 fromString;
    std::function<qint64()> get;
    std::function<void(qint64)> set;
};

// Three settings also read text as a number and two, the name and address orders, take only
// numbers. The autosaving row wraps its setter in a lambda because that one takes a double, while
// the table deals in whole numbers.
std::vector<IntegerSetting> integerSettings()
{
    // Needed by the launch count row alone; the other rows call static functions.
    CAEnvironment* env = &CAEnvironment::sharedEnvironment();
    return {
        {"QVapplicationLaunchCount", 0, false, 7, [env] { return env->applicationLaunchCount(); },
         [env](qint64 v) { env->setApplicationLaunchCount(v); }},
        {"QVAutosavingDelay", 300, true, 7, &CCEnvironment::autosavingDelay,
         [](qint64 v) { CCEnvironment::setAutosavingDelay(double(v)); }},
        {"QVPrefferedDefaultAddressSource", 1, true, 7,
         &CCEnvironment::preferredDefaultAddressSource,
         &CCEnvironment::setPreferredDefaultAddressSource},
        {"QVOrderFirstName", 0, false, 0, &CCEnvironment::orderFirstName,
         &CCEnvironment::setOrderFirstName},
        {"QVOrderAddressMore", 0, false, 0, &CCEnvironment::orderAddressMore,
         &CCEnvironment::setOrderAddressMore},
    };
}

// Each row goes through the same chain: absent key, value set through the setter, then text, a
// double and a boolean put straight into the store. Each step overwrites the one before, so only
// the first needs the key removed.
TEST_F(EnvironmentSettings, IntegerSettingsAnswerTheirDefaultWriteItBackAndReadStoredTypes)
{
    for (const IntegerSetting& s : integerSettings()) {
        SCOPED_TRACE(s.key);
        const QString key = QString::fromLatin1(s.key);
        defaults().removeObjectForKey(key);

        EXPECT_EQ(s.get(), s.defaultValue);
        EXPECT_EQ(stored(key), s.writtenWhenAbsent);

        // 2 differs from each default in the table (0, 300 and 1), so a setter that stored nothing
        // would show up in the next two checks.
        s.set(2);
        EXPECT_EQ(defaults().objectForKey(key), QVariant(qint64(2)));
        EXPECT_EQ(s.get(), 2);

        // Written past the setter, as the setter can only store numbers. With "7" stored, the
        // autosaving delay reads 7 but orderFirstName() reads 0.
        defaults().setObject(QStringLiteral("7"), key);
        EXPECT_EQ(s.get(), s.fromString);
        // Doubles lose their fraction rather than being rounded: 3.9 reads as 3, not 4. Unlike
        // text, this holds for each of the settings.
        defaults().setObject(3.9, key);
        EXPECT_EQ(s.get(), 3);
        defaults().setObject(true, key);
        EXPECT_EQ(s.get(), 1);
    }
}

TEST_F(EnvironmentSettings, AutosavingDelayStoresWholeSecondsAndHandsOnTheExactDelay)
{
    // Collects what the handler receives, so that both the number of calls and the exact value can
    // be checked.
    std::vector<double> handed;
    CCEnvironment::setAutosavingDelayHandler([&](double seconds) { handed.push_back(seconds); });

    // One call gives two different values: the store gets 90, with the fraction cut off, while the
    // handler gets 90.7 unchanged. Code that needs the exact delay has to take it from the
    // handler, since autosavingDelay() can only answer 90.
    CCEnvironment::setAutosavingDelay(90.7);
    EXPECT_EQ(defaults().objectForKey(QStringLiteral("QVAutosavingDelay")), QVariant(qint64(90)));
    EXPECT_EQ(CCEnvironment::autosavingDelay(), 90);
    // An ASSERT, because the next line reads element 0 and must not run on an empty vector.
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_DOUBLE_EQ(handed[0], 90.7);

    // Not a number of seconds: nothing undefined is stored.
    CCEnvironment::setAutosavingDelay(std::nan(""));
    // Converting NaN to an integer is undefined in C++, so it has to be caught before the
    // conversion. The delay then reads as 0 and not as the default of 300, which means that a
    // value was stored.
    EXPECT_EQ(CCEnvironment::autosavingDelay(), 0);
}

TEST_F(EnvironmentSettings, NameAndAddressOrderAskEveryDocumentToRedraw)
{
    // Each of the two setters calls the handler once, so setting both orders asks for two redraws;
    // the requests are not merged into one.
    int redraws = 0;
    CCEnvironment::setValidateDocumentsViewHandler([&] { ++redraws; });
    CCEnvironment::setOrderFirstName(1);
    CCEnvironment::setOrderAddressMore(2);
    EXPECT_EQ(redraws, 2);
    EXPECT_EQ(CCEnvironment::orderFirstName(), 1);
    EXPECT_EQ(CCEnvironment::orderAddressMore(), 2);
}

// --- Strings ------------------------------------------------------------------------

TEST_F(EnvironmentSettings, CatalogChoicesAnswerDefaultsIgnoreNullAndAreWrittenAtOnce)
{
    // These four getters answer their default without storing it, unlike most of the boolean
    // settings. The key of a row does not always match its function names, as with
    // "QVImportMediaItemId" and catalogDesignItemId(), so the key is the thing to keep when
    // renaming.
    const struct
    {
        const char* key;
        const char* defaultValue;
        std::function<QString()> get;
        std::function<void(const QString&)> set;
    } settings[] = {
        {"PictureViewItemId", "photos", &CCEnvironment::pictureViewItemId,
         &CCEnvironment::setPictureViewItemId},
        {"QVImportMediaItemId", "contacts", &CCEnvironment::catalogDesignItemId,
         &CCEnvironment::setCatalogDesignItemId},
        {"QVContactsViewItemId", "addressBook", &CCEnvironment::contactsViewItemId,
         &CCEnvironment::setContactsViewItemId},
        {"QVClipartViewItemId", "clipart", &CCEnvironment::clipartViewItemId,
         &CCEnvironment::setClipartViewItemId},
    };
    for (const auto& s : settings) {
        SCOPED_TRACE(s.key);
        const QString key = QString::fromLatin1(s.key);
        EXPECT_EQ(s.get(), QString::fromLatin1(s.defaultValue));
        // Checked after the read, to show that the getter left the store alone.
        EXPECT_FALSE(stored(key));

        // "picture" is no row's default, and it is one of the three values that
        // catalogDesignItemId() accepts, so the same text works for all four rows.
        s.set(QStringLiteral("picture"));
        EXPECT_EQ(s.get(), QStringLiteral("picture"));
        // Looks at the settings file rather than at the store in memory: the choice must have
        // reached the file by the time the setter returns.
        EXPECT_EQ(fileContents().value(key), QVariant(QStringLiteral("picture")));

        // A null string is ignored. It neither removes the key nor stores an empty text, so the
        // earlier choice stays.
        s.set(QString());
        EXPECT_EQ(defaults().objectForKey(key), QVariant(QStringLiteral("picture")));
    }
}

// This getter has two fallbacks. An absent key gives "contacts", as the test above expects, but a
// stored value outside the three choices gives "clipart". Even "photos", which is the default of
// another catalog setting, is turned down here.
TEST_F(EnvironmentSettings, CatalogItemAcceptsOnlyItsThreeChoices)
{
    const QString key = QStringLiteral("QVImportMediaItemId");
    const struct
    {
        QVariant stored;
        const char* expected;
    } cases[] = {
        {QVariant(QStringLiteral("contacts")), "contacts"},
        {QVariant(QStringLiteral("clipart")), "clipart"},
        {QVariant(QStringLiteral("picture")), "picture"},
        {QVariant(QStringLiteral("photos")), "clipart"},
        {QVariant(QStringLiteral("")), "clipart"},
        {QVariant(qint64(2)), "clipart"},
    };
    for (const auto& c : cases) {
        defaults().setObject(c.stored, key);
        EXPECT_EQ(CCEnvironment::catalogDesignItemId(), QString::fromLatin1(c.expected))
            << c.stored.toString().toStdString();
    }
}

// --- Measurement units -------------------------------------------------------------

TEST_F(EnvironmentSettings, StoredMeasurementUnitIsUsedAndAnythingElseMeansInches)
{
    const QString key = QStringLiteral("QVMeasurementUnits");
    // Only the type and range of the stored value decide. The number 0 means millimetres, but the
    // text "0" and the byte "0" are not converted and mean inches. 4 is the highest number that
    // names a unit, so 5 already falls back, as does -1.
    const struct
    {
        QVariant stored;
        int expected;
    } cases[] = {
        {QVariant(qint64(0)), cardUnitsMillimeters},
        {QVariant(qint64(4)), cardUnitsCentimeters},
        {QVariant(2.7), cardUnitsPoints},
        {QVariant(true), cardUnitsInches},
        {QVariant(QStringLiteral("0")), cardUnitsInches},
        {QVariant(QByteArray("0")), cardUnitsInches},
        // Numbers that name no unit.
        {QVariant(qint64(9)), cardUnitsInches},
        {QVariant(qint64(-1)), cardUnitsInches},
        {QVariant(qint64(5)), cardUnitsInches},
    };
    // The system preference must not matter once a unit is stored.
    defaults().setObject(QStringLiteral("Centimeters"), QStringLiteral("AppleMeasurementUnits"));
    // With this system preference and no stored unit the answer would be millimetres. The rows
    // that expect inches therefore show that an unusable stored value leads straight to inches and
    // not to the system preference.
    for (const auto& c : cases) {
        defaults().setObject(c.stored, key);
        EXPECT_EQ(CCEnvironment::measurementUnits(), c.expected)
            << c.stored.toString().toStdString();
    }
}

TEST_F(EnvironmentSettings, WithoutStoredUnitTheSystemPreferenceDecidesAndNothingIsWritten)
{
    // The preference is compared without regard to case, and "Centimeters" selects the millimetre
    // unit, not the centimetre one. Anything else means inches, including "Points", although a
    // unit for points exists.
    const struct
    {
        QVariant system;
        int expected;
    } cases[] = {
        {QVariant(QStringLiteral("Centimeters")), cardUnitsMillimeters},
        {QVariant(QStringLiteral("centimeters")), cardUnitsMillimeters},
        {QVariant(QStringLiteral("CENTIMETERS")), cardUnitsMillimeters},
        {QVariant(QStringLiteral("Inches")), cardUnitsInches},
        {QVariant(QStringLiteral("inches")), cardUnitsInches},
        {QVariant(QStringLiteral("Points")), cardUnitsInches},
        {QVariant(qint64(0)), cardUnitsInches},
    };
    for (const auto& c : cases) {
        defaults().setObject(c.system, QStringLiteral("AppleMeasurementUnits"));
        EXPECT_EQ(CCEnvironment::measurementUnits(), c.expected)
            << c.system.toString().toStdString();
        // The rows depend on this. Had the first read stored millimetres, the later "Inches" rows
        // would get that stored unit and the system preference would no longer be asked.
        EXPECT_FALSE(stored(QStringLiteral("QVMeasurementUnits")));
    }
}

TEST_F(EnvironmentSettings, LocalesExpressTheirMeasurementPreference)
{
    // The locale is passed in, so these checks give the same result whatever the machine's own
    // locale is.
    EXPECT_EQ(
        CCEnvironment::measurementPreferenceOfLocale(QLocale(QLocale::German, QLocale::Germany)),
        QStringLiteral("Centimeters"));
    EXPECT_EQ(CCEnvironment::measurementPreferenceOfLocale(
                  QLocale(QLocale::English, QLocale::UnitedStates)),
              QStringLiteral("Inches"));
    // The C locale belongs to no country, and a null string says that it has no preference. That
    // is different from saying "Inches", even if the unit ends up the same.
    EXPECT_TRUE(CCEnvironment::measurementPreferenceOfLocale(QLocale::c()).isNull());

    // With no preference anywhere the unit is inches.
    if (QLocale::system().language() == QLocale::C) {
        // Runs only under the C locale, because another system locale could supply a preference by
        // itself. The test stores neither the unit nor the system preference beforehand.
        EXPECT_EQ(CCEnvironment::measurementUnits(), cardUnitsInches);
    }
}

TEST_F(EnvironmentSettings, SettingTheUnitStoresItAndAnnouncesItAsANumber)
{
    // Filled by the observer below with the object of each notification, which is where the new
    // unit travels.
    std::vector<QVariant> announced;
    platform::ObserverToken token = platform::NotificationCenter::defaultCenter().addObserver(
        MeasurementUnitsChangedNotify, QVariant(),
        [&](const platform::Notification& n) { announced.push_back(n.object()); });

    // Centimetres are the number 4, the same number that is stored and announced.
    CCEnvironment::setMeasurementUnits(cardUnitsCentimeters);
    EXPECT_EQ(defaults().objectForKey(QStringLiteral("QVMeasurementUnits")), QVariant(qint64(4)));
    EXPECT_EQ(CCEnvironment::measurementUnits(), cardUnitsCentimeters);
    // Exactly one announcement per call, and an ASSERT because the next lines read element 0.
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0].toLongLong(), 4);
    // toLongLong() would also convert an int or a text, so the type is checked on its own.
    // Observers get the same 64-bit integer type that the store holds.
    EXPECT_EQ(announced[0].metaType().id(), QMetaType::LongLong);
}

// --- Colours and the default font ----------------------------------------------------

TEST_F(EnvironmentSettings, GuidelineColoursComeBackAfterTheirKeysAreDeletedOrDamaged)
{
    // The four floats are the red, green, blue and alpha that the getter must fall back to, each
    // from 0 to 1.
    const struct
    {
        const char* key;
        std::function<QColor()> get;
        std::function<void(const QColor&)> set;
        float r, g, b, a;
    } colours[] = {
        {"QVLockedLayoutGuidelineColor", &CCEnvironment::lockedLayoutGuidelineColor,
         &CCEnvironment::setLockedLayoutGuidelineColor, 0.1f, 0.1f, 0.1f, 0.6f},
        {"QVUnlockedLayoutGuidelineColor", &CCEnvironment::unlockedLayoutGuidelineColor,
         &CCEnvironment::setUnlockedLayoutGuidelineColor, 0.0f, 0.0f, 1.0f, 0.8f},
    };
    // Four ways of having no usable colour: no value at all, bytes that are not numbers, four
    // numbers of which one lies above 1, and a value of the wrong type. The third shows that the
    // range is checked as well as the form, and that the whole colour is then dropped rather than
    // the 2 being clamped.
    const QVariant damaged[] = {QVariant(), QVariant(QByteArray("not a colour")),
                                QVariant(QByteArray("0.5 0.5 2 1")), QVariant(qint64(3))};
    for (const auto& c : colours) {
        SCOPED_TRACE(c.key);
        const QString key = QString::fromLatin1(c.key);
        for (const QVariant& value : damaged) {
            defaults().setObject(value, key);
            const QColor colour = c.get();
            // QColor keeps each channel in 16 bits, so 0.1 comes back as about 0.100008. The
            // tolerance of 0.0001 covers that step of 1/65535 and is still far below a visible
            // difference.
            EXPECT_NEAR(colour.redF(), c.r, 1e-4);
            EXPECT_NEAR(colour.greenF(), c.g, 1e-4);
            EXPECT_NEAR(colour.blueF(), c.b, 1e-4);
            EXPECT_NEAR(colour.alphaF(), c.a, 1e-4);
            // Has to follow the read: for the missing value and for the number, this shows that
            // the getter itself put a colour back as bytes.
            EXPECT_EQ(defaults().objectForKey(key).metaType().id(), QMetaType::QByteArray);
        }
        c.set(QColor::fromRgbF(0.25f, 0.5f, 0.75f, 1.0f));
        // Compared exactly, unlike the defaults above: QColor equality looks at the 16-bit
        // channels, so a stored colour must lose nothing at that precision on its way through the
        // store.
        EXPECT_EQ(c.get(), QColor::fromRgbF(0.25f, 0.5f, 0.75f, 1.0f));
        // A colour typed into the settings file by hand is read too.
        defaults().setObject(QStringLiteral(" 1 0 0 1 "), key);
        // The order is red, green, blue, alpha, parted by spaces, and blanks around the text are
        // ignored. The value is a string here, while the getter's own repair leaves bytes, so both
        // types have to be readable.
        EXPECT_EQ(c.get(), QColor(Qt::red));
    }
}

TEST_F(EnvironmentSettings, DefaultFontIsTheApplicationFontAtTenPointsUntilOneIsStored)
{
    const QString key = QStringLiteral("QVDefaultFont");
    // No value, readable bytes that are only a family name, and bytes that are no text at all.
    // None of them counts as a stored font, so the name "Serif" is not used even though it could
    // name a family.
    for (const QVariant& value :
         {QVariant(), QVariant(QByteArray("Serif")), QVariant(QByteArray("\x01\x02"))}) {
        defaults().setObject(value, key);
        const QFont font = CCEnvironment::defaultFont();
        // Compared with the application font of the running process, as the family differs between
        // machines. Only the size of 10 points is fixed.
        EXPECT_EQ(font.family(), QGuiApplication::font().family());
        EXPECT_DOUBLE_EQ(font.pointSizeF(), 10.0);
    }
    EXPECT_EQ(defaults().objectForKey(key).metaType().id(), QMetaType::QByteArray);

    // Size and weight both differ from the fallback, so getting the fallback back would fail.
    // QFont::family() answers the family that was asked for and not the one matched to it, so the
    // check is about what was stored rather than about the installed fonts.
    QFont chosen(QStringLiteral("DejaVu Sans"), 14);
    chosen.setBold(true);
    CCEnvironment::setDefaultFont(chosen);
    const QFont back = CCEnvironment::defaultFont();
    EXPECT_EQ(back.family(), QStringLiteral("DejaVu Sans"));
    EXPECT_DOUBLE_EQ(back.pointSizeF(), 14.0);
    EXPECT_TRUE(back.bold());
}

// --- Printer calibration ----------------------------------------------------------------

TEST_F(EnvironmentSettings, CalibrationIsKeptPerPrinterAndWrittenAtOnce)
{
    // The same entry with different values, so that mixing up the two printers would be noticed.
    const QVariantMap first{{QStringLiteral("OffsetX"), 1.5}};
    const QVariantMap second{{QStringLiteral("OffsetX"), -2.0}};

    // A printer without calibration gives an invalid variant, not an empty map, so callers can
    // tell "never calibrated" from "calibrated with nothing".
    EXPECT_FALSE(
        CCEnvironment::getCalibrationSettingsForPrinter(QStringLiteral("Laser")).isValid());

    CCEnvironment::setCalibrationSettings(first, QStringLiteral("Laser"));
    CCEnvironment::setCalibrationSettings(second, QStringLiteral("Inkjet"));
    EXPECT_EQ(CCEnvironment::getCalibrationSettingsForPrinter(QStringLiteral("Laser")), first);
    EXPECT_EQ(CCEnvironment::getCalibrationSettingsForPrinter(QStringLiteral("Inkjet")), second);
    // All printers share one key, whose value is a map from printer name to settings. Setting one
    // printer must therefore read the map, change one entry and write the whole map back, or the
    // other printer would be lost.
    EXPECT_EQ(fileContents().value(QStringLiteral("QVCalibration")).toMap().size(), 2);

    // A reset removes the printer's entry instead of emptying it, and the change is in the file at
    // once, just as after setting.
    CCEnvironment::resetCalibrationSettingsForPrinter(QStringLiteral("Laser"));
    EXPECT_FALSE(
        CCEnvironment::getCalibrationSettingsForPrinter(QStringLiteral("Laser")).isValid());
    EXPECT_EQ(CCEnvironment::getCalibrationSettingsForPrinter(QStringLiteral("Inkjet")), second);
    EXPECT_EQ(fileContents().value(QStringLiteral("QVCalibration")).toMap().keys(),
              QStringList{QStringLiteral("Inkjet")});

    // A damaged store is replaced by a dictionary with only the new entry.
    defaults().setObject(QStringLiteral("damaged"), QStringLiteral("QVCalibration"));
    // Text where the map should be reads as having no entry for the printer, although Inkjet was
    // stored until the line above.
    EXPECT_FALSE(
        CCEnvironment::getCalibrationSettingsForPrinter(QStringLiteral("Inkjet")).isValid());
    CCEnvironment::setCalibrationSettings(first, QStringLiteral("Laser"));
    // Laser is the only entry left: the Inkjet settings went with the damaged value and are not
    // recovered.
    EXPECT_EQ(defaults().dictionaryForKey(QStringLiteral("QVCalibration")),
              (QVariantMap{{QStringLiteral("Laser"), first}}));
}

// --- Values of the run -------------------------------------------------------------------

TEST_F(EnvironmentSettings, ObjectStartsWithTheRunValuesOfTheFieldTable)
{
    // A new object rather than the shared one, whose values outlast a single test and may have
    // been changed.
    const CAEnvironment env;
    EXPECT_TRUE(env.fixAspectRatio());
    EXPECT_FALSE(env.isTerminateScriptExecutionFlag());
    EXPECT_EQ(env.currentImportRecordIndex(), 0u);
    EXPECT_EQ(env.importRecordCount(), 0u);
    EXPECT_TRUE(env.loadAutoSavedFiles());
    EXPECT_FALSE(env.isAutoSavedDialogRunning());
    EXPECT_FALSE(env.noAssistantRunMode());
}

TEST_F(EnvironmentSettings, ClearingTheTerminateFlagStartsTheImportCountersAfresh)
{
    CAEnvironment env;
    env.setCurrentImportRecordIndex(5);
    env.setImportRecordCount(9);
    // Raising the flag leaves the counters alone, so a stopped import can still tell how far it
    // got, here 5 with a count of 9.
    env.setTerminateScriptExecutionFlag(true);
    EXPECT_TRUE(env.isTerminateScriptExecutionFlag());
    EXPECT_EQ(env.currentImportRecordIndex(), 5u);
    EXPECT_EQ(env.importRecordCount(), 9u);

    // Clearing the flag sets both counters to 0. Code that starts an import must clear the flag
    // first and fill in the counters afterwards, or its values are lost.
    env.setTerminateScriptExecutionFlag(false);
    EXPECT_FALSE(env.isTerminateScriptExecutionFlag());
    EXPECT_EQ(env.currentImportRecordIndex(), 0u);
    EXPECT_EQ(env.importRecordCount(), 0u);
}

// --- The product's class -----------------------------------------------------------------

TEST_F(EnvironmentSettings, BaseClassOperationsOfTheProductRaiseNotCorrectSubclassing)
{
    // The wrapper type returns nothing, so calls with different result types fit in one table. The
    // reasons are compared letter by letter, so their spelling has to stay as it is.
    const struct
    {
        std::function<void()> call;
        const char* reason;
    } cases[] = {
        {[] { CCEnvironment::sharedEnvironment(); },
         "method 'sharedEnvironment' must be owerwrite in category"},
        {[] { CCEnvironment::productDocumentType(); },
         "method 'productDocumentType' must be owerwrite in category"},
    };
    for (const auto& c : cases) {
        try {
            c.call();
            // Reached only if the call returns normally. Without it, a missing exception would let
            // the test pass in silence.
            ADD_FAILURE() << "no exception for " << c.reason;
        } catch (const NotCorrectSubclassing& e) {
            EXPECT_EQ(NotCorrectSubclassing::name(), QStringLiteral("Not correct subclassing"));
            EXPECT_EQ(e.reason(), QString::fromLatin1(c.reason));
        }
    }
    // These are static calls, so the class named in the call picks the version. Through
    // CAEnvironment the two operations give an answer, while through CCEnvironment they throw.
    EXPECT_EQ(CAEnvironment::productDocumentType(), QStringLiteral("BusinessCardFormat"));
    EXPECT_EQ(&CAEnvironment::sharedEnvironment(), &CAEnvironment::sharedEnvironment());
}

TEST_F(EnvironmentSettings, FixedAnswers)
{
    EXPECT_TRUE(CAEnvironment::orderFirstLast());
    EXPECT_TRUE(CCEnvironment::showScriptaneInterfaceElements());
}

TEST_F(EnvironmentSettings, PaperOfThePrintSettingsGivesDefSizeAndDefaultUnits)
{
    QSizeF paper(612, 792);
    // The lambda refers to paper rather than copying it, so the assignment further down changes
    // what the provider reports without installing it again.
    CAEnvironment::setPrintInfoPaperSizeProvider([&] { return paper; });
    const CAEnvironment letter;
    EXPECT_EQ(letter.defSize(), QSizeF(612, 792));
    // 612 by 792 points is US Letter, 8.5 by 11 inches at 72 points to the inch.
    EXPECT_EQ(CAEnvironment::defaultUnits(), cardUnitsInches);

    paper = QSizeF(595.28, 841.89);
    // 595.28 by 841.89 points is A4, 210 by 297 mm. defaultUnits() asks the provider on each call,
    // so it follows the new paper at once, while the existing object keeps its size.
    EXPECT_EQ(CAEnvironment::defaultUnits(), cardUnitsMillimeters);
    // defSize is the paper when the object was made.
    EXPECT_EQ(letter.defSize(), QSizeF(612, 792));
    // The object holds its size in single precision. The expected numbers are rounded the same
    // way, because 595.28 as a double would not compare equal.
    EXPECT_EQ(CAEnvironment().defSize(), QSizeF(float(595.28), float(841.89)));

    // An empty function removes the provider. That brings up the built-in fallback and also drops
    // the reference to paper before the variable goes out of scope.
    CAEnvironment::setPrintInfoPaperSizeProvider({});
    const QSizeF fallback = CAEnvironment::printInfoPaperSize();
    // The fallback is either Letter or A4 in whole points, and the test accepts both.
    EXPECT_TRUE(fallback == QSizeF(612, 792) || fallback == QSizeF(595, 842));
}

TEST_F(EnvironmentSettings, UnitAbbreviationsAndTheRecentExportType)
{
    EXPECT_EQ(CAEnvironment::stringForMeasurementUnit(cardUnitsMillimeters), QStringLiteral("mm"));
    EXPECT_EQ(CAEnvironment::stringForMeasurementUnit(cardUnitsInches), QStringLiteral("in"));
    // Only millimetres and inches have an abbreviation of their own. Other numbers give "pt", and
    // that includes centimetres, which are 4, as well as numbers that name no unit.
    for (int unit : {2, 3, 4, -1, 99})
        EXPECT_EQ(CAEnvironment::stringForMeasurementUnit(unit), QStringLiteral("pt"));

    EXPECT_EQ(CAEnvironment::recentExportSaveType(), 0);
    CAEnvironment::setRecentExportSaveType(3);
    EXPECT_EQ(CAEnvironment::recentExportSaveType(), 3);
    // The export type is kept in the class for the run only; nothing goes to the store.
    EXPECT_FALSE(stored(QStringLiteral("recentExportSaveType")));
    // The value outlasts the test, and the first check above expects 0, so it is put back for
    // whatever runs next in the same process.
    CAEnvironment::setRecentExportSaveType(0);
}

TEST_F(EnvironmentSettings, UrlEncodeEscapesEveryByte)
{
    // Even plain letters are escaped: "a" is byte 0x61 and becomes %61. This differs from the
    // usual percent encoding, which leaves letters and digits as they are.
    EXPECT_EQ(CAEnvironment::urlEncode(QStringLiteral("a b")), QStringLiteral("%61%20%62"));
    EXPECT_EQ(CAEnvironment::urlEncode(QString()), QString());
    // The text is escaped by its UTF-8 bytes, so "é" becomes two escapes. The hex digits are in
    // lower case.
    EXPECT_EQ(CAEnvironment::urlEncode(QStringLiteral("é~")), QStringLiteral("%c3%a9%7e"));
}

TEST_F(EnvironmentSettings, PassThroughsAnswerTheStoreAsItIs)
{
    defaults().setObject(qint64(12), QStringLiteral("AnyKey"));
    EXPECT_EQ(CCEnvironment::objectForUserDefaultsKey(QStringLiteral("AnyKey")),
              QVariant(qint64(12)));
    // A missing key gives an invalid variant; there is no default at this level.
    EXPECT_FALSE(CCEnvironment::objectForUserDefaultsKey(QStringLiteral("Missing")).isValid());
    EXPECT_EQ(CCEnvironment::objectForInfoPlistKey(QStringLiteral("CFBundleName")),
              QVariant(QStringLiteral("Plenwick")));
}

} // namespace

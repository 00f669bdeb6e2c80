/*
 * Gives the application's settings, folders, temporary pictures, image-effects plug-in and web
 * links. Settings live in the user defaults and are read anew on each call; some getters store
 * their default at first use. Paths build on the resource folder, the shared content library or
 * the user's data folder. The temporary folder, the plug-in loaders, the run's choices and the
 * handlers of the layers above are process-wide states, each behind a mutex of its own. Handlers
 * run with their mutex released, and tempPath() must be called before the temporary folder's mutex
 * is taken, since it takes it itself.
 */
#include "environment/CCEnvironment.h"

#include "environment/ApplicationBundle.h"
#include "environment/CAEnvironment.h"
#include "foundation/ICoreImageFilter.h"
#include "foundation/PictureHelpers.h"
#include "platform/Value.h"
#include "platform/image/ImageRegistry.h"
#include "environment/NotCorrectSubclassing.h"
#include "environment/UserDefaultsColorSupport.h"
#include "foundation/CoreHelpers.h"
#include "foundation/MeasurementUnits.h"
#include "foundation/PlugInFile.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/notifications/NotificationCenter.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QImageReader>
#include <QPluginLoader>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtDebug>
#include <algorithm>
#include <fcntl.h>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// Settings

platform::UserDefaults& defaults()
{
    return platform::UserDefaults::standardUserDefaults();
}

bool isNumber(const QVariant& value)
{
    return platform::isNumberMetaType(value.metaType().id());
}

bool isString(const QVariant& value)
{
    return value.metaType().id() == QMetaType::QString;
}

// A boolean whose default is stored the first time the key is found absent.
bool writtenBool(const QString& key, bool defaultValue)
{
    platform::UserDefaults& d = defaults();
    // A stored false must be told from an absent key, so the test is for presence and not for the
    // value. Because the default is written out, the first read changes the settings, and a
    // default altered in the code later does not reach users whose settings already hold the old
    // one.
    if (!d.objectForKey(key).isValid())
        d.setBool(defaultValue, key);
    return d.boolForKey(key);
}

qint64 writtenInteger(const QString& key, qint64 defaultValue)
{
    platform::UserDefaults& d = defaults();
    if (!d.objectForKey(key).isValid())
        d.setInteger(defaultValue, key);
    return d.integerForKey(key);
}

// 0 when absent or not a number, else the number's integer value.
qint64 numberOrZero(const QString& key)
{
    const QVariant value = defaults().objectForKey(key);
    return isNumber(value) ? platform::UserDefaults::integerValue(value) : 0;
}

// The stored string, or the default when the key is absent or holds no string.
QString storedString(const QString& key, const QString& defaultValue)
{
    const QVariant value = defaults().objectForKey(key);
    return isString(value) ? value.toString() : defaultValue;
}

// The catalog choices ignore a null string and are written out at once, so
// that a crash later does not lose them.
void storeStringNow(const QString& value, const QString& key)
{
    if (value.isNull())
        return;
    defaults().setObject(value, key);
    defaults().synchronize();
}

// Returns the stored colour, or stores the default and reads it back. Reading back gives the first
// caller the colour in the form later callers will get, with whatever rounding the storing brings;
// the default itself is returned only when the settings give nothing back.
QColor guidelineColor(const QString& key, const QColor& defaultColor)
{
    platform::UserDefaults& d = defaults();
    if (const std::optional<QColor> stored = my_colorForKey(d, key))
        return *stored;
    my_setColor(d, defaultColor, key);
    return my_colorForKey(d, key).value_or(defaultColor);
}

// One map under this single key holds the calibrations by printer name. A change for one printer
// therefore reads, alters and writes back the whole map.
const QString kCalibrationKey = QStringLiteral("QVCalibration");

// ---------------------------------------------------------------------------
// Links to the layers above

struct Hooks
{
    std::mutex mutex;
    std::function<void(double)> autosavingDelay;
    std::function<void()> validateDocumentsView;
    CCEnvironment::ImageSearchNoticeRunner imageSearchNotice;
};

Hooks& hooks()
{
    static Hooks h;
    return h;
}

// Returns a copy of one handler, so that the lock is released before the caller runs it. Run under
// the lock, a handler that registered another one would deadlock. The pointer to member selects
// which handler is copied, and the return type follows from it.
template <class F> F hook(F Hooks::*member)
{
    Hooks& h = hooks();
    std::lock_guard lock(h.mutex);
    return h.*member;
}

void validateDocumentsView()
{
    if (const auto handler = hook(&Hooks::validateDocumentsView))
        handler();
}

// ---------------------------------------------------------------------------
// Paths

QString join(const QString& folder, const QString& relative)
{
    return QDir::cleanPath(folder + u'/' + relative);
}

// Holds a decision that is made once and then kept. An empty optional means not decided yet;
// resetRunChoices() brings that state back.
struct RunChoices
{
    std::mutex mutex;
    std::optional<bool> clipartIndicesFromBundle;
};

RunChoices& runChoices()
{
    static RunChoices r;
    return r;
}

// The folder every user of the machine shares, where the maker's other
// products install their content library too.
QString systemDataFolder()
{
    // Qt lists the user's own folder first and the shared ones after it. With the usual
    // ~/.local/share, /usr/local/share and /usr/share the last is /usr/share, the same as the
    // fallback.
    const QStringList folders =
        QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    return folders.isEmpty() ? QStringLiteral("/usr/share") : folders.last();
}

// ---------------------------------------------------------------------------
// The temporary picture folder

// Who a file is: its identity on the disk, its size and its modification
// time. Two files of one name, size and time are still two files.
struct FileStamp
{
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = -1;
    qint64 seconds = 0;
    qint64 nanoseconds = 0;

    // All five fields take part. A file swapped for another of the same size and time differs in
    // its inode, and one rewritten in place normally differs in its modification time.
    bool operator==(const FileStamp&) const = default;
};

// What the run knows of one copy in the temporary folder: the copy as it was
// made, and every file known to hold the same bytes (where it was copied
// from, and the package files it was saved to since).
struct TempCopy
{
    // Compared with the file on the disk before the rest of the record is used: when the copy has
    // changed since, sameBytes and standsFor no longer describe it.
    FileStamp copy;
    std::vector<std::pair<QString, FileStamp>> sameBytes;
    // References of pictures whose data this copy is (a library picture a
    // document names by a file of its package, say).
    QStringList standsFor;
};

// State of the temporary folder behind one mutex that is not recursive. Functions below call
// tempPath() and take file stamps first and lock afterwards, because tempPath() takes this lock
// itself.
struct TempFolder
{
    std::mutex mutex;
    std::unique_ptr<QTemporaryDir> dir;
    bool cleanupRegistered = false;
    QHash<QString, TempCopy> copies; // by file name
    std::uint64_t generation = 0;     // new whenever copies changes
};

TempFolder& tempFolder()
{
    // Removed at exit by its destructor when no application object ran the
    // clean-up before.
    static TempFolder t;
    return t;
}

void removeTempFolderAtExit()
{
    CCEnvironment::removeTempPath();
}

// lstat describes the entry itself and does not follow a symbolic link. That is what lets
// stampOf() turn links away and entryExists() notice dangling ones.
bool lstatPath(const QString& path, struct stat* info)
{
    return ::lstat(QFile::encodeName(path).constData(), info) == 0;
}

// Only regular files get a stamp. An empty path, a missing entry, a folder and a symbolic link all
// give none, and callers then treat the file as unknown.
std::optional<FileStamp> stampOf(const QString& path)
{
    struct stat info;
    if (path.isEmpty() || !lstatPath(path, &info) || !S_ISREG(info.st_mode))
        return std::nullopt;
    return FileStamp{quint64(info.st_dev), quint64(info.st_ino), qint64(info.st_size),
                     qint64(info.st_mtim.tv_sec), qint64(info.st_mtim.tv_nsec)};
}

// Exists as a directory entry, a dangling symbolic link included: a name is
// taken as soon as anything has it.
bool entryExists(const QString& path)
{
    struct stat info;
    return lstatPath(path, &info);
}

// The stem and the extension of a file name: the extension follows the last
// full stop that is not the name's first character.
void splitExtension(const QString& name, QString* stem, QString* extension)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    // "photo.old.jpg" splits into "photo.old" and "jpg". In ".hidden" the full stop is at 0 and
    // "README" gives -1, so both keep the whole name as the stem.
    if (dot <= 0) {
        *stem = name;
        extension->clear();
        return;
    }
    *stem = name.left(dot);
    *extension = name.mid(dot + 1);
}

QString refusedName(const QString& operation, const QString& name)
{
    // Quoted by the log itself, so that control characters in a name taken
    // from a document cannot forge log lines.
    qWarning().nospace() << qUtf8Printable(operation) << ": " << name
                         << " is no plain file name; refused.";
    return QString();
}

// ---------------------------------------------------------------------------
// The image-effects plug-in

// A local file path from a setting: an absolute path or a file URL. Anything
// else (another URL scheme, a relative path) gives a null string.
QString localFileFromSetting(const QString& value)
{
    const QString text = value.trimmed();
    if (text.isEmpty())
        return QString();
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    if (scheme.match(text).hasMatch()) {
        const QUrl url(text, QUrl::StrictMode);
        if (!url.isValid() || !url.isLocalFile())
            return QString();
        return QDir::cleanPath(url.toLocalFile());
    }
    if (!QDir::isAbsolutePath(text))
        return QString();
    return QDir::cleanPath(text);
}

struct PlugIns
{
    std::mutex mutex;
    // Loaders stay for the run: the filter objects live in their libraries.
    std::map<QString, std::unique_ptr<QPluginLoader>> loaders;
    ICoreImageFilter* shared = nullptr;
};

PlugIns& plugIns()
{
    static PlugIns p;
    return p;
}

// ---------------------------------------------------------------------------
// Web links

// The https address under the key of the information dictionary; invalid when
// the key is missing or holds anything else.
QUrl httpsLink(const QString& key)
{
    const QString text = ApplicationBundle::stringForInfoKey(key);
    if (text.isEmpty())
        return QUrl();
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
        qWarning().noquote()
            << QStringLiteral("The link %1 is no https address; not opened.").arg(key);
        return QUrl();
    }
    return url;
}

bool openLink(const QUrl& url)
{
    if (!url.isValid())
        return false;
    if (!QDesktopServices::openUrl(url)) {
        // The query is left out of the log because it can hold the user's own words, as in the
        // image search.
        qWarning().noquote()
            << QStringLiteral("Cannot open %1.").arg(url.toDisplayString(QUrl::RemoveQuery));
        return false;
    }
    return true;
}

} // namespace

// ===========================================================================

CCEnvironment::CCEnvironment() = default;
CCEnvironment::~CCEnvironment() = default;

// This and productDocumentType() only throw here; CAEnvironment declares static functions of the
// same names. Static functions are not virtual, so a call written with CCEnvironment:: ends here
// even though the program has a CAEnvironment.
CCEnvironment& CCEnvironment::sharedEnvironment()
{
    throw NotCorrectSubclassing(
        QStringLiteral("method 'sharedEnvironment' must be owerwrite in category"));
}

QString CCEnvironment::productDocumentType()
{
    throw NotCorrectSubclassing(
        QStringLiteral("method 'productDocumentType' must be owerwrite in category"));
}

// The table is the product's: callers through either class see the same.
QString CCEnvironment::getLabelFromTextCategory(int category)
{
    return CAEnvironment::getLabelFromTextCategory(category);
}

QVariantList CCEnvironment::textCategoryTypes()
{
    return CAEnvironment::textCategoryTypes();
}

void CCEnvironment::setTerminateScriptExecutionFlag(bool value)
{
    m_terminateScriptExecutionFlag.store(value);
    // Lowering the flag also sets the import progress back to zero for the next run. Raising it
    // leaves both numbers, so they still tell how far the import had come.
    if (!value) {
        m_currImportRecordIndex.store(0);
        m_importRecordCount.store(0);
    }
}

// --- Stored settings of the object -----------------------------------------

qint64 CCEnvironment::applicationLaunchCount() const
{
    return defaults().integerForKey(QStringLiteral("QVapplicationLaunchCount"));
}

void CCEnvironment::setApplicationLaunchCount(qint64 count)
{
    defaults().setInteger(count, QStringLiteral("QVapplicationLaunchCount"));
}

bool CCEnvironment::checkSpellingAsYouTypeOnDefault() const
{
    const QString key = QStringLiteral("QVCheckSpellingAsYouTypeOnDefault");
    const QVariant value = defaults().objectForKey(key);
    return value.isValid() ? platform::UserDefaults::boolValue(value) : true;
}

void CCEnvironment::setCheckSpellingAsYouTypeOnDefault(bool value)
{
    defaults().setBool(value, QStringLiteral("QVCheckSpellingAsYouTypeOnDefault"));
}

// --- Stored settings ---------------------------------------------------------

bool CCEnvironment::colorPanelVisible()
{
    return writtenBool(QStringLiteral("QVColorPanelVisible"), false);
}

void CCEnvironment::setColorPanelVisible(bool visible)
{
    defaults().setBool(visible, QStringLiteral("QVColorPanelVisible"));
}

bool CCEnvironment::fontPanelVisible()
{
    return writtenBool(QStringLiteral("QVFontPanelVisible"), false);
}

void CCEnvironment::setFontPanelVisible(bool visible)
{
    defaults().setBool(visible, QStringLiteral("QVFontPanelVisible"));
}

// An absent setting follows the system's choice, while a present but unusable one gives inches.
// Units run from 0 to kCardUnitsCount - 1, and the range is tested on the 64-bit value: after a
// cast to int, 4294967297 would have become 1 and passed for a unit.
int CCEnvironment::measurementUnits()
{
    const QVariant value = defaults().objectForKey(QStringLiteral("QVMeasurementUnits"));
    if (!value.isValid())
        return systemMeasurementUnits();
    if (!isNumber(value))
        return cardUnitsInches;
    // A number that names no unit is as good as no number.
    const qint64 unit = platform::UserDefaults::integerValue(value);
    if (unit < 0 || unit >= kCardUnitsCount)
        return cardUnitsInches;
    return int(unit);
}

void CCEnvironment::setMeasurementUnits(int unit)
{
    defaults().setInteger(unit, QStringLiteral("QVMeasurementUnits"));
    // Posted after the setting is stored, so that an observer that calls measurementUnits()
    // already reads the new setting.
    platform::NotificationCenter::defaultCenter().post(MeasurementUnitsChangedNotify, num(unit));
}

// The word comes from the stored setting or, only when there is none, from the locale. A stored
// value that is no string leaves the word empty and, like an unknown word, gives inches without
// asking the locale.
int CCEnvironment::systemMeasurementUnits()
{
    const QVariant stored = defaults().objectForKey(QStringLiteral("AppleMeasurementUnits"));
    QString preference;
    if (stored.isValid())
        preference = isString(stored) ? stored.toString() : QString();
    else
        preference = measurementPreferenceOfLocale(QLocale::system());
    if (preference.compare(QLatin1String("Inches"), Qt::CaseInsensitive) == 0)
        return cardUnitsInches;
    if (preference.compare(QLatin1String("Centimeters"), Qt::CaseInsensitive) == 0)
        return cardUnitsMillimeters;
    return cardUnitsInches;
}

QString CCEnvironment::measurementPreferenceOfLocale(const QLocale& locale)
{
    // The C locale says nothing about the user, so it gives no word, and systemMeasurementUnits()
    // then falls back to inches.
    if (locale.language() == QLocale::C)
        return QString();
    return locale.measurementSystem() == QLocale::MetricSystem ? QStringLiteral("Centimeters")
                                                               : QStringLiteral("Inches");
}

QFont CCEnvironment::defaultFont()
{
    if (const std::optional<QFont> stored =
            my_fontForKey(defaults(), QStringLiteral("QVDefaultFont")))
        return *stored;
    // Not written to the settings, so until a font is chosen the answer keeps following the
    // application's font, at 10 points.
    QFont font = QGuiApplication::font();
    font.setPointSizeF(10.0);
    return font;
}

void CCEnvironment::setDefaultFont(const QFont& font)
{
    my_setFont(defaults(), font, QStringLiteral("QVDefaultFont"));
}

QColor CCEnvironment::lockedLayoutGuidelineColor()
{
    return guidelineColor(QStringLiteral("QVLockedLayoutGuidelineColor"),
                          QColor::fromRgbF(0.1f, 0.1f, 0.1f, 0.6f));
}

void CCEnvironment::setLockedLayoutGuidelineColor(const QColor& color)
{
    my_setColor(defaults(), color, QStringLiteral("QVLockedLayoutGuidelineColor"));
}

QColor CCEnvironment::unlockedLayoutGuidelineColor()
{
    return guidelineColor(QStringLiteral("QVUnlockedLayoutGuidelineColor"),
                          QColor::fromRgbF(0.0f, 0.0f, 1.0f, 0.8f));
}

void CCEnvironment::setUnlockedLayoutGuidelineColor(const QColor& color)
{
    my_setColor(defaults(), color, QStringLiteral("QVUnlockedLayoutGuidelineColor"));
}

bool CCEnvironment::edgeComponentsSnapping()
{
    return writtenBool(QStringLiteral("QVEdgeComponentsSnapping"), true);
}

void CCEnvironment::setEdgeComponentsSnapping(bool value)
{
    defaults().setBool(value, QStringLiteral("QVEdgeComponentsSnapping"));
}

bool CCEnvironment::centerComponentsSnapping()
{
    return writtenBool(QStringLiteral("QVCenterComponentsSnapping"), false);
}

void CCEnvironment::setCenterComponentsSnapping(bool value)
{
    defaults().setBool(value, QStringLiteral("QVCenterComponentsSnapping"));
}

bool CCEnvironment::isNeedShowWellcomeWindow()
{
    return writtenBool(QStringLiteral("QVNeedShowWellcomeWindow"), true);
}

void CCEnvironment::setNeedShowWellcomeWindow(bool value)
{
    defaults().setBool(value, QStringLiteral("QVNeedShowWellcomeWindow"));
}

QString CCEnvironment::pictureViewItemId()
{
    // The photo library source is always offered here, so it is the default.
    return storedString(QStringLiteral("PictureViewItemId"), QStringLiteral("photos"));
}

void CCEnvironment::setPictureViewItemId(const QString& itemId)
{
    storeStringNow(itemId, QStringLiteral("PictureViewItemId"));
}

qint64 CCEnvironment::autosavingDelay()
{
    return writtenInteger(QStringLiteral("QVAutosavingDelay"), 300);
}

void CCEnvironment::setAutosavingDelay(double seconds)
{
    // The lenient conversion truncates towards zero and copes with NaN and
    // values beyond the integer range.
    defaults().setInteger(platform::UserDefaults::integerValue(QVariant(seconds)),
                          QStringLiteral("QVAutosavingDelay"));
    // The handler gets the seconds as passed, the settings the integer: for 90.7 the settings hold
    // 90 and the handler receives 90.7. As the setting is written first, a handler that calls
    // autosavingDelay() reads the new value.
    if (const auto handler = hook(&Hooks::autosavingDelay))
        handler(seconds);
}

qint64 CCEnvironment::preferredDefaultAddressSource()
{
    return writtenInteger(QStringLiteral("QVPrefferedDefaultAddressSource"), 1);
}

void CCEnvironment::setPreferredDefaultAddressSource(qint64 source)
{
    defaults().setInteger(source, QStringLiteral("QVPrefferedDefaultAddressSource"));
}

bool CCEnvironment::saveAsTemplate()
{
    return writtenBool(QStringLiteral("QVSaveAsTemplate"), false);
}

void CCEnvironment::setSaveAsTemplate(bool value)
{
    defaults().setBool(value, QStringLiteral("QVSaveAsTemplate"));
}

bool CCEnvironment::renderCurrentPageOnly()
{
    return writtenBool(QStringLiteral("QVRenderCurrentPageOnly"), true);
}

void CCEnvironment::setRenderCurrentPageOnly(bool value)
{
    defaults().setBool(value, QStringLiteral("QVRenderCurrentPageOnly"));
}

QVariant CCEnvironment::getCalibrationSettingsForPrinter(const QString& printer)
{
    const QVariant stored = defaults().objectForKey(kCalibrationKey);
    if (stored.metaType().id() != QMetaType::QVariantMap)
        return QVariant();
    return stored.toMap().value(printer);
}

void CCEnvironment::setCalibrationSettings(const QVariant& settings, const QString& printer)
{
    if (printer.isNull())
        return;
    QVariantMap all = defaults().dictionaryForKey(kCalibrationKey);
    // An invalid value is the way to delete: this printer's entry goes and the others stay.
    if (settings.isValid())
        all.insert(printer, settings);
    else
        all.remove(printer);
    if (!defaults().setObject(all, kCalibrationKey))
        qWarning().noquote() << QStringLiteral("The calibration of the printer %1 cannot be "
                                               "stored.")
                                    .arg(printer);
    defaults().synchronize();
}

void CCEnvironment::resetCalibrationSettingsForPrinter(const QString& printer)
{
    const QVariant stored = defaults().objectForKey(kCalibrationKey);
    // Without a printer name, or when the key holds something other than a map, the stored value
    // is left as it is and not replaced by an empty map.
    if (!printer.isNull() && stored.metaType().id() == QMetaType::QVariantMap) {
        QVariantMap all = stored.toMap();
        all.remove(printer);
        defaults().setObject(all, kCalibrationKey);
    }
    defaults().synchronize();
}

qint64 CCEnvironment::orderFirstName()
{
    return numberOrZero(QStringLiteral("QVOrderFirstName"));
}

void CCEnvironment::setOrderFirstName(qint64 order)
{
    defaults().setInteger(order, QStringLiteral("QVOrderFirstName"));
    validateDocumentsView();
}

qint64 CCEnvironment::orderAddressMore()
{
    return numberOrZero(QStringLiteral("QVOrderAddressMore"));
}

void CCEnvironment::setOrderAddressMore(qint64 order)
{
    defaults().setInteger(order, QStringLiteral("QVOrderAddressMore"));
    validateDocumentsView();
}

QString CCEnvironment::catalogDesignItemId()
{
    const QVariant value = defaults().objectForKey(QStringLiteral("QVImportMediaItemId"));
    // No stored value gives "contacts", one of the three known names is returned as it is, and
    // anything else, a value that is no string included, gives "clipart".
    if (!value.isValid())
        return QStringLiteral("contacts");
    const QString item = isString(value) ? value.toString() : QString();
    if (item == QLatin1String("contacts") || item == QLatin1String("clipart") ||
        item == QLatin1String("picture"))
        return item;
    return QStringLiteral("clipart");
}

void CCEnvironment::setCatalogDesignItemId(const QString& itemId)
{
    storeStringNow(itemId, QStringLiteral("QVImportMediaItemId"));
}

QString CCEnvironment::contactsViewItemId()
{
    return storedString(QStringLiteral("QVContactsViewItemId"), QStringLiteral("addressBook"));
}

void CCEnvironment::setContactsViewItemId(const QString& itemId)
{
    storeStringNow(itemId, QStringLiteral("QVContactsViewItemId"));
}

QString CCEnvironment::clipartViewItemId()
{
    return storedString(QStringLiteral("QVClipartViewItemId"), QStringLiteral("clipart"));
}

void CCEnvironment::setClipartViewItemId(const QString& itemId)
{
    storeStringNow(itemId, QStringLiteral("QVClipartViewItemId"));
}

bool CCEnvironment::isAllowAlternativeAddress()
{
    return writtenBool(QStringLiteral("QVAllowAlternativeAddress"), true);
}

void CCEnvironment::setAllowAlternativeAddress(bool value)
{
    defaults().setBool(value, QStringLiteral("QVAllowAlternativeAddress"));
}

bool CCEnvironment::isUseVCardFormat()
{
    return writtenBool(QStringLiteral("QVUseVCardFormat"), true);
}

void CCEnvironment::setUseVCardFormat(bool value)
{
    defaults().setBool(value, QStringLiteral("QVUseVCardFormat"));
}

bool CCEnvironment::isConvertToLinearAddress()
{
    return writtenBool(QStringLiteral("QVConvertToLinearAddress"), true);
}

void CCEnvironment::setConvertToLinearAddress(bool value)
{
    defaults().setBool(value, QStringLiteral("QVConvertToLinearAddress"));
}

QVariant CCEnvironment::objectForUserDefaultsKey(const QString& key)
{
    return defaults().objectForKey(key);
}

QVariant CCEnvironment::objectForInfoPlistKey(const QString& key)
{
    return ApplicationBundle::objectForInfoKey(key);
}

// --- The application -----------------------------------------------------------

QString CCEnvironment::bundleVersion()
{
    return ApplicationBundle::stringForInfoKey(QStringLiteral("CFBundleVersion"));
}

int CCEnvironment::builtInBundleVersion()
{
    return PLENWICK_BUNDLE_VERSION;
}

QString CCEnvironment::bundleNameWithoutNumber()
{
    return nameWithoutNumber(ApplicationBundle::stringForInfoKey(QStringLiteral("CFBundleName")));
}

QString CCEnvironment::nameWithoutNumber(const QString& name)
{
    qsizetype end = 0;
    // "Cards 5 Pro" stops at the 5 and gives "Cards": everything from the first digit on is
    // dropped, not only the number. A name that starts with a digit gives an empty string.
    while (end < name.size() && !name.at(end).isDigit())
        ++end;
    return name.left(end).trimmed();
}

// --- Folders and files ---------------------------------------------------------

QString CCEnvironment::sharedContentLibraryPath()
{
    const QString path = platform::UserDefaults::stringValue(
        defaults().objectForKey(QStringLiteral("QVSharedContentLibraryPath")));
    if (!path.isEmpty()) {
        // canonicalFilePath() resolves links but is empty for a path that does not exist. Then the
        // setting itself is used, tidied as text only, so a library that is absent at the moment
        // keeps its path.
        const QString resolved = QFileInfo(path).canonicalFilePath();
        return resolved.isEmpty() ? QDir::cleanPath(path) : resolved;
    }
    return join(systemDataFolder(), QStringLiteral("Vantrel Software"));
}

bool CCEnvironment::clipartIndicesFromBundle()
{
    RunChoices& r = runChoices();
    std::lock_guard lock(r.mutex);
    // Decided once and kept until resetRunChoices(), so that the paths of images, thumbnails and
    // index agree on which library they use even when the shared index changes meanwhile. The lock
    // stays held during the look at the disk, so a second thread waits for this answer. The index
    // must be larger than 1000000 bytes; exactly that size still counts as no collection.
    if (!r.clipartIndicesFromBundle) {
        const QFileInfo index(
            join(sharedContentLibraryPath(), QStringLiteral("ClipArt/English.lproj/clipart.idx")));
        // A small or missing index means the shared library holds no real
        // collection; the application's own clip art is used then.
        r.clipartIndicesFromBundle = !(index.isFile() && index.size() > 1000000);
    }
    return *r.clipartIndicesFromBundle;
}

void CCEnvironment::resetRunChoices()
{
    RunChoices& r = runChoices();
    std::lock_guard lock(r.mutex);
    r.clipartIndicesFromBundle.reset();
}

QString CCEnvironment::contentLibraryPath()
{
    return clipartIndicesFromBundle() ? ApplicationBundle::resourcesPath()
                                      : sharedContentLibraryPath();
}

QString CCEnvironment::clipArtPath()
{
    return join(contentLibraryPath(), QStringLiteral("ClipArt/Images"));
}

QString CCEnvironment::thumbClipArtPath()
{
    return join(contentLibraryPath(), QStringLiteral("ClipArt/Thumbnails"));
}

QString CCEnvironment::clipArtIndexPath() const
{
    return join(contentLibraryPath(), QStringLiteral("ClipArt/English.lproj/clipart.idx"));
}

QString CCEnvironment::clipArtCategoriesIndexPath() const
{
    return join(contentLibraryPath(), QStringLiteral("ClipArt/English.lproj/CategoriesIndex"));
}

QString CCEnvironment::bundleClipArtPath()
{
    return join(ApplicationBundle::resourcesPath(), QStringLiteral("ClipArt/Images"));
}

QString CCEnvironment::maskPath()
{
    return join(ApplicationBundle::resourcesPath(), QStringLiteral("Masks/Images"));
}

QString CCEnvironment::thumbMaskPath()
{
    return join(ApplicationBundle::resourcesPath(), QStringLiteral("Masks/Thumbnails"));
}

QString CCEnvironment::picturePath()
{
    return join(ApplicationBundle::resourcesPath(), QStringLiteral("Pictures"));
}

QString CCEnvironment::postArtPath()
{
    return join(ApplicationBundle::resourcesPath(), QStringLiteral("PostArt"));
}

QString CCEnvironment::basicShapePath()
{
    return join(ApplicationBundle::resourcesPath(), QStringLiteral("BasicShapes"));
}

QString CCEnvironment::templatePath()
{
    return join(ApplicationBundle::resourcesPath(), QStringLiteral("templates"));
}

QString CCEnvironment::predefinedGeneratorsPath()
{
    return join(ApplicationBundle::resourcesPath(), QStringLiteral("Image Depot"));
}

QString CCEnvironment::appLocalPath()
{
    QString name = ApplicationBundle::stringForInfoKey(QStringLiteral("CFBundleExecutable"));
    // The name becomes a folder below the user's data folder, so a missing one, or one with a
    // slash in it, gives way to the application's name. The user's templates, generators and
    // custom papers all lie below the result.
    if (!isPlainFileName(name))
        name = QCoreApplication::applicationName();
    return join(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation), name);
}

QString CCEnvironment::userTemplatesPath()
{
    return join(appLocalPath(), QStringLiteral("My Templates"));
}

QString CCEnvironment::generatorsPath()
{
    return join(appLocalPath(), QStringLiteral("Image Depot"));
}

QString CCEnvironment::userSettingsPath()
{
    return join(appLocalPath(), QStringLiteral("CustomPapers.plist"));
}

QString CCEnvironment::resolvedPathForAlias(const QString& path)
{
    if (path.isNull())
        return QString();
    QString current = path;
    // A loop of links never resolves; give up after as many steps as the
    // system itself allows.
    for (int step = 0; step < 40; ++step) {
        // Only the last component is followed, one link per step. If a links to b and b to a file,
        // two steps move current along and the third finds no link and returns the file. When the
        // chain ends at something missing, the caller gets back the path it passed in, not the
        // dead target.
        const QFileInfo info(current);
        if (!info.isSymLink())
            return info.exists() ? current : path;
        const QString target = info.symLinkTarget();
        if (target.isEmpty())
            return path;
        current = target;
    }
    return path;
}

// --- The temporary picture folder ------------------------------------------------

QString CCEnvironment::tempPath()
{
    TempFolder& t = tempFolder();
    std::lock_guard lock(t.mutex);
    // The folder is made on first use, and again by the first call after removeTempPath(). It is
    // stored only when it is valid, so a failed attempt is repeated by the next call; callers get
    // a null string and have to check for it.
    if (!t.dir) {
        auto dir = std::make_unique<QTemporaryDir>(
            QDir(QDir::tempPath()).filePath(QStringLiteral("plenwick-pictures-XXXXXX")));
        if (!dir->isValid()) {
            qWarning().noquote() << QStringLiteral("The temporary picture folder cannot be made: "
                                                   "%1")
                                        .arg(dir->errorString());
            return QString();
        }
        t.dir = std::move(dir);
        // The flag keeps the routine from being added once more when the folder is made a second
        // time.
        if (!t.cleanupRegistered && QCoreApplication::instance()) {
            // Post routines run when the application object goes, after the
            // documents have closed.
            qAddPostRoutine(removeTempFolderAtExit);
            t.cleanupRegistered = true;
        }
    }
    return t.dir->path();
}

void CCEnvironment::removeTempPath()
{
    // Declared outside the locked block, so that deleting the folder, which takes time with many
    // pictures, happens after the mutex is released. The records go in the same locked step as the
    // folder, so no other thread can find a record whose folder has already been given up.
    std::unique_ptr<QTemporaryDir> dir;
    {
        TempFolder& t = tempFolder();
        std::lock_guard lock(t.mutex);
        dir = std::move(t.dir);
        t.copies.clear();
        ++t.generation;
    }
    // The destructor removes the folder with everything in it.
}

int CCEnvironment::baseRandomNumber()
{
    // One number from 0 to 98, drawn at first use and then the same for the whole run.
    static const int number = int(QRandomGenerator::global()->bounded(99));
    return number;
}

QString CCEnvironment::tempFileGUID()
{
    static std::atomic<int> counter{0};
    // With the base number 42 the calls give "si42-0", "si42-1" and so on. The atomic counter
    // keeps the names of several threads apart. Two runs can draw the same base number, so a name
    // is unique within its run only.
    return QStringLiteral("si%1-%2").arg(baseRandomNumber()).arg(counter.fetch_add(1));
}

QString CCEnvironment::nextTempFileGUID(const QString& name, const QString& folder)
{
    if (!isPlainFileName(name))
        return refusedName(QStringLiteral("nextTempFileGUID"), name);
    const QString temp = tempPath();
    if (temp.isEmpty())
        return QString();
    QString stem;
    QString extension;
    splitExtension(name, &stem, &extension);
    QString candidate = name;
    // For "photo.jpg" the loop tries "photo.jpg", "photo-1.jpg", "photo-2.jpg" and so on until the
    // given folder has no such entry. The number goes before the extension, so the file type stays
    // readable. The name is only looked for and not reserved.
    for (qint64 k = 1; entryExists(QDir(folder).filePath(candidate)); ++k) {
        candidate = extension.isEmpty()
                        ? QStringLiteral("%1-%2").arg(stem).arg(k)
                        : QStringLiteral("%1-%2.%3").arg(stem).arg(k).arg(extension);
    }
    return QDir(temp).filePath(candidate);
}

bool CCEnvironment::isValidateTempFileGUID(const QString& path)
{
    return isTempFileCopyOf(QFileInfo(path).fileName(), path);
}

namespace {

// The absolute form of a path; one that is absolute and clean already is
// taken as it is, as every save asks for each of its pictures.
QString absoluteOf(const QString& path)
{
    // The test for "/." is there for "/./" and "/../" but also catches hidden names such as
    // /home/u/.cache; those merely take the slower way through QFileInfo.
    if (path.startsWith(u'/') && !path.contains(QLatin1String("/.")) &&
        !path.contains(QLatin1String("//")) && !path.endsWith(u'/'))
        return path;
    return QFileInfo(path).absoluteFilePath();
}

// Whether the path names the file of that name in the temporary folder.
bool isTheTempFile(const QString& temp, const QString& name, const QString& absolutePath)
{
    return absolutePath == absoluteOf(temp + u'/' + name);
}

} // namespace

// Tells without comparing bytes whether the named copy still equals the file. The path must be a
// regular file, the copy on the disk must have the stamp recorded for it, and the record must list
// this path with the stamp the file has now. A file edited since then has another time or size, so
// the answer is false. A path that is the temporary file itself counts as its own copy.
bool CCEnvironment::isTempFileCopyOf(const QString& name, const QString& path)
{
    if (!isPlainFileName(name))
        return false;
    const std::optional<FileStamp> source = stampOf(path);
    const QString temp = tempPath();
    if (!source || temp.isEmpty())
        return false;
    const QString absolute = absoluteOf(path);
    if (isTheTempFile(temp, name, absolute))
        return true;
    const std::optional<FileStamp> copy = stampOf(temp + u'/' + name);
    TempFolder& t = tempFolder();
    std::lock_guard lock(t.mutex);
    const auto known = t.copies.constFind(name);
    if (!copy || known == t.copies.constEnd() || known->copy != *copy)
        return false;
    for (const auto& [where, stamp] : known->sameBytes) {
        if (where == absolute && stamp == *source)
            return true;
    }
    return false;
}

// Asks only where the copy came from. isTempFileCopyOf() also wants the file to have its recorded
// stamp; here the path alone decides, so the answer stays true after the source was changed or
// deleted. The copy itself must be unchanged in both. References added by noteTempFileStandsFor()
// count as well.
bool CCEnvironment::isTempFileCopiedFrom(const QString& name, const QString& path)
{
    if (!isPlainFileName(name) || path.isEmpty())
        return false;
    const QString temp = tempPath();
    if (temp.isEmpty())
        return false;
    const std::optional<FileStamp> copy = stampOf(temp + u'/' + name);
    const QString absolute = absoluteOf(path);
    if (copy && isTheTempFile(temp, name, absolute))
        return true;
    TempFolder& t = tempFolder();
    std::lock_guard lock(t.mutex);
    const auto known = t.copies.constFind(name);
    if (!copy || known == t.copies.constEnd() || known->copy != *copy)
        return false;
    for (const auto& [where, stamp] : known->sameBytes) {
        if (where == absolute)
            return true;
    }
    return known->standsFor.contains(absolute);
}

std::uint64_t CCEnvironment::tempCopiesGeneration()
{
    TempFolder& t = tempFolder();
    std::lock_guard lock(t.mutex);
    // An unchanged number means that no record was added, altered or removed since; files can
    // still change on the disk without it. A new number does not prove a change, as
    // removeFilePathFromTempPath() counts up even for a name without a record.
    return t.generation;
}

void CCEnvironment::noteTempFileStandsFor(const QString& name, const QString& reference)
{
    if (!isPlainFileName(name) || reference.isEmpty())
        return;
    TempFolder& t = tempFolder();
    std::lock_guard lock(t.mutex);
    const auto known = t.copies.find(name);
    const QString absolute = QFileInfo(reference).absoluteFilePath();
    // Added only to an existing record and only once, so noting the same reference again leaves
    // the generation as it is.
    if (known != t.copies.end() && !known->standsFor.contains(absolute)) {
        known->standsFor << absolute;
        ++t.generation;
    }
}

void CCEnvironment::noteTempFileCopiedTo(const QString& name, const QString& path)
{
    // Nothing is compared here: the caller vouches that the file now holds the bytes of the copy,
    // and only its present stamp is recorded.
    const std::optional<FileStamp> stamp = stampOf(path);
    if (!isPlainFileName(name) || !stamp)
        return;
    TempFolder& t = tempFolder();
    std::lock_guard lock(t.mutex);
    const auto known = t.copies.find(name);
    if (known == t.copies.end())
        return;
    const QString absolute = QFileInfo(path).absoluteFilePath();
    auto& same = known->sameBytes;
    // An earlier entry for the same path goes first. Saving there again gave the file a new stamp,
    // so the list keeps one entry per path, with the stamp of the latest save.
    same.erase(std::remove_if(same.begin(), same.end(),
                              [&](const auto& item) { return item.first == absolute; }),
               same.end());
    same.emplace_back(absolute, *stamp);
    ++t.generation;
}

bool CCEnvironment::copyFilePath(const QString& source, const QString& destinationFolder)
{
    if (source.isEmpty() || destinationFolder.isEmpty())
        return false;
    const QString name = QFileInfo(source).fileName();
    if (!isPlainFileName(name)) {
        refusedName(QStringLiteral("copyFilePath"), name);
        return false;
    }
    QDir folder(destinationFolder);
    // mkdir() makes one level only, so the parent folder must exist already.
    if (!folder.exists() && !QDir().mkdir(destinationFolder))
        return false;
    // QFile::copy() does not overwrite: when the folder already has a file of that name, it
    // returns false and leaves that file as it is.
    return QFile::copy(source, folder.filePath(name));
}

bool CCEnvironment::copyToTempPath(const QString& source)
{
    if (source.isEmpty())
        return false;
    const QString name = QFileInfo(source).fileName();
    if (!isPlainFileName(name)) {
        refusedName(QStringLiteral("copyToTempPath"), name);
        return false;
    }
    const QString temp = tempPath();
    // A dangling link counts as a taken name too. Unlike copyFilePathToTempFilePath(), this
    // function makes no record of where the copy came from.
    if (temp.isEmpty() || entryExists(QDir(temp).filePath(name)))
        return false;
    return copyFilePath(source, temp);
}

bool CCEnvironment::copyFilePathToTempFilePath(const QString& source, const QString& name)
{
    if (source.isEmpty() || name.isEmpty())
        return false;
    if (!isPlainFileName(name)) {
        refusedName(QStringLiteral("copyFilePathToTempFilePath"), name);
        return false;
    }
    const QString temp = tempPath();
    if (temp.isEmpty())
        return false;
    const QString destination = QDir(temp).filePath(name);
    // Fails when the name is taken, so to renew a copy the old one has to go first, through
    // removeFilePathFromTempPath().
    if (!QFile::copy(source, destination))
        return false;
    // The modification time is what later tells whether the copy is still
    // current (isValidateTempFileGUID); the copy already has the permissions.
    struct stat info;
    if (!lstatPath(source, &info))
        return false;
    // UTIME_OMIT leaves the access time alone; only the modification time is carried over. This
    // has to come before the stamps below are taken, since the time is part of a stamp and a
    // record made earlier would not match the copy on the disk.
    const struct timespec times[2] = {{0, UTIME_OMIT}, info.st_mtim};
    if (::utimensat(AT_FDCWD, QFile::encodeName(destination).constData(), times,
                    AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    // The copy is known to hold the bytes of this very file, and of no other
    // file that merely shares its name, size and time.
    const std::optional<FileStamp> copied = stampOf(destination);
    const std::optional<FileStamp> from = stampOf(source);
    if (!copied || !from)
        return false;
    TempFolder& t = tempFolder();
    std::lock_guard lock(t.mutex);
    // insert() replaces an older record of this name, and with it the files and references noted
    // for the copy that had the name before.
    t.copies.insert(name, TempCopy{*copied, {{QFileInfo(source).absoluteFilePath(), *from}}});
    ++t.generation;
    return true;
}

bool CCEnvironment::removeFilePathFromTempPath(const QString& name)
{
    if (!isPlainFileName(name)) {
        refusedName(QStringLiteral("removeFilePathFromTempPath"), name);
        return false;
    }
    const QString temp = tempPath();
    if (temp.isEmpty())
        return true;
    const QString path = QDir(temp).filePath(name);
    if (entryExists(path))
        QFile::remove(path);
    TempFolder& t = tempFolder();
    std::lock_guard lock(t.mutex);
    // Dropped even when the file was not there, so that a later file of this name does not inherit
    // what was known of the old one.
    t.copies.remove(name);
    ++t.generation;
    return true;
}

bool CCEnvironment::isPlainFileName(const QString& name)
{
    // Used before a name is joined to a folder. A slash or ".." could lead out of that folder, and
    // a null character would end the path early once it reaches the system as a C string. Names
    // such as ".hidden" or names with blanks are allowed.
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(QChar(0)) &&
           name != QLatin1String(".") && name != QLatin1String("..");
}

// --- Pictures and the image-effects plug-in ----------------------------------------

QImage CCEnvironment::loadFullSizedImage(const QString& name)
{
    if (name.isEmpty())
        return QImage();
    const QString prefix = QStringLiteral("FULLSIZE_");
    // "rose.hpi" and "FULLSIZE_rose.hpi" ask for the same picture: imageName takes the second form
    // in both cases and plain the first. A name that is nothing but the prefix leaves plain empty
    // and is refused.
    const QString imageName = name.startsWith(prefix) ? name : prefix + name;
    const QString plain = imageName.mid(prefix.size());
    if (!isPlainFileName(plain)) {
        refusedName(QStringLiteral("loadFullSizedImage"), name);
        return QImage();
    }
    // The named images of the process: the same picture the drawing layer
    // shares under this name, read once and retained within the registry's
    // budget.
    const platform::Image registered = platform::ImageRegistry::imageNamed(imageName);
    if (registered.isValid() && registered.isBitmap()) {
        platform::ImageRegistry::retain(registered);
        return registered.pixels();
    }

    // The content library comes first; a picture it does not have is looked for in the
    // application's own clip art.
    QString file = QDir(clipArtPath()).filePath(plain);
    if (clipArtPath().isEmpty() || !QFileInfo::exists(file))
        file = QDir(bundleClipArtPath()).filePath(plain);
    // A masked picture takes its transparency from its mask; other files are
    // size-checked before they are decoded.
    const bool masked =
        QFileInfo(plain).suffix().compare(QLatin1String("hpi"), Qt::CaseInsensitive) == 0;
    const platform::Image image = masked ? loadHemeraImage(file) : platform::Image::fromFile(file);
    if (!image.isValid() || !image.isBitmap())
        return QImage();
    image.setName(imageName);
    platform::ImageRegistry::retain(image);
    return image.pixels();
}

// A usable user setting wins and is returned without a look at the disk; createCIFPlugInInstance()
// examines the file before loading. The entry of the information dictionary is returned only when
// it names an existing file. A setting that is no local path is logged, and the entry takes its
// place.
QString CCEnvironment::plugInCIFPath() const
{
    const QVariant setting = defaults().objectForKey(QStringLiteral("CIFPlugInPath"));
    if (setting.isValid()) {
        const QString path = localFileFromSetting(platform::UserDefaults::stringValue(setting));
        if (!path.isEmpty())
            return path;
        qWarning().noquote() << QStringLiteral("The image-effects plug-in setting is no local "
                                               "file path; ignored.");
    }
    const QString builtIn = ApplicationBundle::stringForInfoKey(QStringLiteral("CIFPlugInPath"));
    if (builtIn.isEmpty())
        return QString();
    // With the program in /opt/p/bin, the entry "../lib/fx.so" gives /opt/p/lib/fx.so.
    const QString path = QDir::isAbsolutePath(builtIn)
                             ? QDir::cleanPath(builtIn)
                             : join(ApplicationBundle::programFolder(), builtIn);
    return QFileInfo(path).isFile() ? path : QString();
}

ICoreImageFilter* CCEnvironment::createCIFPlugInInstance() const
{
    const QString setting = plugInCIFPath();
    if (setting.isEmpty())
        return nullptr;
    // The same rule as the image editor's own loader: nothing another user
    // could have replaced is run.
    QString reason;
    if (!PlugInFile::isAcceptable(setting, &reason)) {
        qWarning().noquote() << QStringLiteral("The image-effects plug-in is not loaded: %1")
                                    .arg(reason);
        return nullptr;
    }
    // The resolved path is the key of the loaders, so a link and its target share one loader, and
    // asking again reuses it.
    const QString path = QFileInfo(setting).canonicalFilePath();
    PlugIns& p = plugIns();
    std::lock_guard lock(p.mutex);
    std::unique_ptr<QPluginLoader>& loader = p.loaders[path];
    if (!loader)
        loader = std::make_unique<QPluginLoader>(path);
    QObject* root = loader->instance();
    if (!root) {
        qWarning().noquote() << QStringLiteral("The image-effects plug-in %1 cannot be loaded: %2")
                                    .arg(path, loader->errorString());
        // Lets the next call start with a new loader. The reference loader is dangling from here
        // on, which is why errorString() is read before.
        p.loaders.erase(path);
        return nullptr;
    }
    ICoreImageFilter* filter = qobject_cast<ICoreImageFilter*>(root);
    if (!filter)
        qWarning().noquote() << QStringLiteral("The plug-in %1 is no image filter.").arg(path);
    return filter;
}

ICoreImageFilter* CCEnvironment::sharedCIFInstance()
{
    {
        PlugIns& p = plugIns();
        std::lock_guard lock(p.mutex);
        if (p.shared)
            return p.shared;
    }
    // Called without the lock, because createCIFPlugInInstance() takes the same mutex. Two threads
    // can therefore both get here; the second look at p.shared keeps the filter stored first, and
    // both return that one. A failed load leaves it null, so the next call tries again.
    ICoreImageFilter* filter = CAEnvironment::sharedEnvironment().createCIFPlugInInstance();
    PlugIns& p = plugIns();
    std::lock_guard lock(p.mutex);
    if (!p.shared)
        p.shared = filter;
    return p.shared;
}

// --- Web links -------------------------------------------------------------------

void CCEnvironment::gotoHomePage()
{
    openLink(httpsLink(QStringLiteral("QVHomePageURL")));
}

void CCEnvironment::gotoScriptane()
{
    openLink(httpsLink(QStringLiteral("QVScriptaneLinkURL")));
}

void CCEnvironment::gotoImbrilo()
{
    openLink(httpsLink(QStringLiteral("QVKeskLinkURL")));
}

void CCEnvironment::gotoUsefulResources()
{
    openLink(httpsLink(QStringLiteral("QVUsefulRecourcesURL")));
}

void CCEnvironment::buyPaper()
{
    // openLink() returns false for a missing or refused address as well as for a failed opening,
    // so the warning follows in each of these cases.
    if (!openLink(httpsLink(QStringLiteral("QVOnlineBuyPaperURL"))))
        qWarning().noquote() << QStringLiteral("Error connecting to the paper selling server");
}

QUrl CCEnvironment::feedBackURL()
{
    const QString address =
        ApplicationBundle::stringForInfoKey(QStringLiteral("QVSupportMailAddress"));
    if (address.isEmpty())
        return QUrl();
    // The three values go into one arg() call, so a "%2" inside the application's name is not
    // taken for a place marker.
    const QString subject =
        QStringLiteral("%1 (version %2 build %3)")
            .arg(ApplicationBundle::stringForInfoKey(QStringLiteral("CFBundleName")),
                 ApplicationBundle::stringForInfoKey(QStringLiteral("CFBundleShortVersionString")),
                 ApplicationBundle::stringForInfoKey(QStringLiteral("CFBundleVersion")));
    // The "@" is kept and the other reserved characters are escaped: "Cards (version 2.1 build
    // 57)" becomes "Cards%20%28version%202.1%20build%2057%29". As the text is encoded by then,
    // fromEncoded() is used, which does not escape the percent signs again.
    const QByteArray encoded = "mailto:" + QUrl::toPercentEncoding(address, "@") +
                               "?subject=" + QUrl::toPercentEncoding(subject);
    return QUrl::fromEncoded(encoded, QUrl::StrictMode);
}

void CCEnvironment::sendFeedBack()
{
    openLink(feedBackURL());
}

QUrl CCEnvironment::googleImageSearchURL(const QString& text)
{
    const QUrl search = httpsLink(QStringLiteral("QVImageSearchURL"));
    if (!search.isValid())
        return QUrl();
    // Every byte outside the unreserved set is escaped, so that "&", "=" or
    // "#" in the text cannot change the query.
    const QByteArray encoded =
        search.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment).toEncoded() +
        "?q=" + QUrl::toPercentEncoding(text) + "&tbm=isch";
    // For the text "a&b" the address ends in "?q=a%26b&tbm=isch". A query or fragment of the
    // configured address is removed beforehand, because the new "?q=" would otherwise land inside
    // it.
    return QUrl::fromEncoded(encoded, QUrl::StrictMode);
}

void CCEnvironment::gotoGoogleImageSearch(const QString& text)
{
    const QString key = QStringLiteral("NeedShowGoogleImageSearchAlert");
    platform::UserDefaults& d = defaults();
    if (!d.objectForKey(key).isValid())
        d.setBool(true, key);
    if (d.boolForKey(key)) {
        // Without a linked runner no notice appears and the setting stays true. When the runner
        // returns true, the opposite of suppress is stored: suppress set to true stores false, and
        // later calls skip the notice. The search below is reached in each case.
        if (const auto runner = hook(&Hooks::imageSearchNotice)) {
            bool suppress = false;
            if (runner(&suppress))
                d.setBool(!suppress, key);
        }
    }
    openLink(googleImageSearchURL(text));
}

// --- Links to the layers above ----------------------------------------------------

void CCEnvironment::setAutosavingDelayHandler(std::function<void(double)> handler)
{
    // Registering again replaces the earlier handler. An empty function unlinks it, as
    // setAutosavingDelay() tests the handler before calling it.
    Hooks& h = hooks();
    std::lock_guard lock(h.mutex);
    h.autosavingDelay = std::move(handler);
}

void CCEnvironment::setValidateDocumentsViewHandler(std::function<void()> handler)
{
    Hooks& h = hooks();
    std::lock_guard lock(h.mutex);
    h.validateDocumentsView = std::move(handler);
}

void CCEnvironment::setImageSearchNoticeRunner(ImageSearchNoticeRunner runner)
{
    Hooks& h = hooks();
    std::lock_guard lock(h.mutex);
    h.imageSearchNotice = std::move(runner);
}

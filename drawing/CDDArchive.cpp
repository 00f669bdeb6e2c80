/*
 * Keeps one record as a dictionary of keys and stored values, and converts typed values to and
 * from it. Writers end in the dictionary through store; readers fetch the raw value with GetValue
 * and convert it. A nested record is built in a child archive and handed to its parent, which
 * appends it to an open array or stores it under a key and takes over its package content. Arrays
 * are written between BeginArrayData and EndArrayData, and read by loading the list into a child
 * archive and opening its elements by index. Copies and children share one text frame registry.
 */
#include "drawing/CDDArchive.h"

#include "environment/CCEnvironment.h"
#include "drawing/CDDArchiveFormat.h"
#include "drawing/CDDArchivePictureCoder.h"
#include "drawing/CDDArchiveSerializable.h"
#include "drawing/CDDArchiveTextCoder.h"
#include "drawing/CDDColor.h"
#include "drawing/CDDPen.h"
#include "platform/archiver/Color.h"
#include "platform/archiver/KeyedArchiver.h"
#include "platform/archiver/KeyedUnarchiver.h"

#include <QHash>
#include <QtDebug>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

const QString kBundleVersion = QStringLiteral("Bundle Version");
const QString kClassID = QStringLiteral("Class ID");
const QString kDocumentType = QStringLiteral("Document Type");
const char* const kTextStorage = "Text Storage";
const char* const kLabel = "Label";

QString keyString(const char* key)
{
    return QString::fromUtf8(key);
}

// The global archive path and its override. Each thread has its own, so that
// an archive read or written on a worker never picks up the path that a pass
// on another thread set.
struct GlobalPath
{
    CDDString path;
    bool override = false;
};

// The override needs no lock, but it must be switched on in the thread that does the reading or
// writing.
GlobalPath& globalPath()
{
    thread_local GlobalPath global;
    return global;
}

// The version stamped into what this program writes. Without a readable
// information file it is still this program's version: a document stamped 0
// would reopen through the oldest reading path and lose its page turns.
int runningBundleVersion()
{
    const int version = CDDArchiveFormat::intValue(CCEnvironment::bundleVersion());
    return version > 0 ? version : CCEnvironment::builtInBundleVersion();
}

// Tests the exact type: a number that could be converted to text is no string here.
bool isString(const QVariant& value)
{
    return value.typeId() == QMetaType::QString;
}

// The value as a 64-bit integer, the way the platform's numbers answer: a
// string by its leading integer, a real truncated (held within the range so
// that the conversion is defined). Nothing for values that are no number.
std::optional<long long> integerOf(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return CDDArchiveFormat::longLongValue(value.toString());
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return value.toLongLong();
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        // Values above the signed range turn negative in this cast. unsignedOf avoids it by taking
        // the unsigned types before it calls this function.
        return static_cast<long long>(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // A real NaN answers 0 and so counts as a number, unlike a value of the wrong type, which
        // answers nothing.
        if (std::isnan(d))
            return 0;
        // The bound is 2^63, one more than the largest long long, so equality must be caught too:
        // casting 2^63 itself would be undefined.
        if (d >= 9.2233720368547758e18)
            return std::numeric_limits<long long>::max();
        if (d <= -9.2233720368547758e18)
            return std::numeric_limits<long long>::min();
        return static_cast<long long>(d);
    }
    default:
        return std::nullopt;
    }
}

// The same for 32-bit integers: strings saturate as the platform's intValue
// does; stored integers keep their low 32 bits.
std::optional<int> intOf(const QVariant& value)
{
    if (isString(value))
        return CDDArchiveFormat::intValue(value.toString());
    const std::optional<long long> wide = integerOf(value);
    if (!wide)
        return std::nullopt;
    // Reals are clamped where integers wrap. A stored real of 3000000000 gives 2147483647, while
    // the integer 3000000000 goes on to the mask below and gives -1294967296.
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        if (*wide > std::numeric_limits<int>::max())
            return std::numeric_limits<int>::max();
        if (*wide < std::numeric_limits<int>::min())
            return std::numeric_limits<int>::min();
    }
    return static_cast<int>(static_cast<unsigned long long>(*wide) & 0xffffffffULL);
}

// The upper half of the unsigned range does not fit a long long, so strings and unsigned types are
// converted before the signed path is tried. A negative integer that takes the signed path wraps,
// so -1 becomes the largest unsigned value.
std::optional<unsigned long long> unsignedOf(const QVariant& value)
{
    if (isString(value))
        return CDDArchiveFormat::unsignedLongLongValue(value.toString());
    if (value.typeId() == QMetaType::ULong || value.typeId() == QMetaType::ULongLong)
        return value.toULongLong();
    const std::optional<long long> wide = integerOf(value);
    if (!wide)
        return std::nullopt;
    return static_cast<unsigned long long>(*wide);
}

// Whether a stored string spells a value that is no finite number, the way
// earlier writers put NaN and infinities down ("nan", "-inf", "infinity").
bool spellsNonFinite(const QString& text)
{
    // Only the beginning is compared, after blanks and one sign are removed: " -Infinity " becomes
    // "Infinity" and matches "inf".
    QStringView body = QStringView(text).trimmed();
    if (!body.isEmpty() && (body.front() == u'-' || body.front() == u'+'))
        body = body.mid(1);
    return body.startsWith(QLatin1String("nan"), Qt::CaseInsensitive) ||
           body.startsWith(QLatin1String("inf"), Qt::CaseInsensitive);
}

std::optional<double> doubleOf(const QVariant& value)
{
    // Infinities answer NaN as well. A number that is not finite lets the reader report the
    // problem; answering nothing would look like a value of the wrong type and pass without a
    // message.
    if (isString(value) && spellsNonFinite(value.toString()))
        return std::numeric_limits<double>::quiet_NaN();
    if (isString(value))
        return CDDArchiveFormat::doubleValue(value.toString());
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return value.toDouble();
    const std::optional<long long> wide = integerOf(value);
    if (!wide)
        return std::nullopt;
    return double(*wide);
}

std::optional<float> floatOf(const QVariant& value)
{
    // Ordinary text goes straight to single precision. The non-finite spellings fall through to
    // doubleOf and arrive as NaN, which the reader then refuses.
    if (isString(value) && !spellsNonFinite(value.toString()))
        return CDDArchiveFormat::floatValue(value.toString());
    const std::optional<double> d = doubleOf(value);
    if (!d)
        return std::nullopt;
    return float(*d);
}

// Reads a stored integer into any integer type through a converter above.
template <typename Out, typename Converter>
bool readNumber(const QVariant& stored, Out* out, Converter convert)
{
    // An absent key arrives as an invalid variant and ends here. The output is written only after
    // the conversion has succeeded, so a default the caller put there survives a missing or
    // unusable value.
    if (!out || !stored.isValid())
        return false;
    const auto value = convert(stored);
    if (!value)
        return false;
    *out = static_cast<Out>(*value);
    return true;
}

QString describe(const QVariant& value)
{
    return QString::fromLatin1(value.metaType().name());
}

// Null stands for no handler; read problems then go to the log.
std::atomic<CDDArchive::ReadProblemHandler> gReadProblemHandler{nullptr};

void noteReadProblem(const QString& problem)
{
    // Loaded once into a local, so that the pointer tested is also the one called, even if another
    // thread replaces the handler in between.
    if (const CDDArchive::ReadProblemHandler handler = gReadProblemHandler.load())
        handler(problem);
    else
        qWarning().noquote() << problem;
}

// Ends the recursion of the template below, which tests one value and passes on the rest. It has
// to be declared first, because for plain numbers the template finds only the overloads declared
// before it.
bool allFinite(double value)
{
    return std::isfinite(value);
}

template <typename... Reals> bool allFinite(double value, Reals... more)
{
    return std::isfinite(value) && allFinite(more...);
}

} // namespace

// Holds for the whole process, not just for one archive or thread. The handler runs on the thread
// that is reading; null brings back the log.
void CDDArchive::SetReadProblemHandler(ReadProblemHandler handler)
{
    gReadProblemHandler.store(handler);
}

// Answers false so that a reader can return this call directly. The class name of the record helps
// to find the place: text "nan" under "Size" in a "Text" record is reported as the value "nan"
// under "Size" of a "Text" record.
bool CDDArchive::refuseNonFinite(const char* key, const QVariant& stored) const
{
    const QString shown = isString(stored) ? QStringLiteral("\"%1\"").arg(stored.toString())
                                           : QString::number(stored.toDouble());
    const QString record = mDictionary.value(kClassID).toString();
    noteReadProblem(
        (record.isEmpty() ? QStringLiteral("The value %2 under \"%1\"")
                          : QStringLiteral("The value %2 under \"%1\" of a \"%3\" record"))
            .arg(keyString(key), shown, record) +
        QStringLiteral(" is not a finite number; the default is kept"));
    return false;
}

// Answers true because a refused number does not count as a failed write: the caller goes on with
// the rest of the record. Nothing is inserted under the key, so it cannot bring a non-finite value
// back when the record is read.
bool CDDArchive::refuseNonFiniteWrite(const char* key)
{
    qWarning().noquote()
        << QStringLiteral("CDDArchive: \"%1\" is not a finite number and is not written")
               .arg(key ? keyString(key) : QStringLiteral("(no key)"));
    return true;
}

// ---- Construction ------------------------------------------------------------

CDDArchive::CDDArchive(bool storing, packageType type, const CDDString& path)
{
    init(storing, type, path, runningBundleVersion());
}

// Takes the settings of the parent but none of its content: the new archive has an empty
// dictionary, no package content and no open array.
CDDArchive::CDDArchive(const CDDArchive* parent)
{
    if (parent) {
        // As init, sharing the parent's registry instead of making one.
        mStoring = parent->mStoring;
        mPackageType = parent->mPackageType;
        // Takes the path in force rather than the member, so an override active on this thread is
        // fixed into the child and still holds there after the override is switched off.
        mPath = parent->GetArchivePath();
        mBundleVersion = parent->mBundleVersion;
        // The pointer is shared, so text frames registered through the child are seen by the
        // parent and by its other children.
        mTextFrames = parent->mTextFrames;
    } else {
        // Without a parent this is a flat archive for writing, with a registry of its own.
        init(true, packageTypeFlat, CDDString(), runningBundleVersion());
    }
}

// Opens one element of the array that GetData loaded into the parent. When there is no such
// element the archive stays usable but empty, so reads from it find nothing. A missing or empty
// array is passed over silently, while a bad index is logged, such as 3 in an array of three
// elements.
CDDArchive::CDDArchive(const CDDArchive* parent, int index) : CDDArchive(parent)
{
    if (!parent || !parent->mArray || parent->mArray->isEmpty())
        return;
    if (index < 0 || index >= parent->mArray->size()) {
        qWarning().noquote() << QStringLiteral(
                                    "CDDArchive: element %1 asked of an array of %2 elements")
                                    .arg(index)
                                    .arg(parent->mArray->size());
        return;
    }
    const QVariant element = parent->mArray->at(index);
    if (element.typeId() != QMetaType::QVariantMap) {
        qWarning().noquote() << QStringLiteral(
                                    "CDDArchive: element %1 of the array is a %2, not a dictionary")
                                    .arg(index)
                                    .arg(describe(element));
        return;
    }
    // Attach and not setDictionary: an element that carries its own bundle version replaces the
    // one inherited from the parent.
    Attach(element.toMap());
}

CDDArchive::CDDArchive(const CDDArchive* parent, CDDArchiveSerializable* object,
                       std::vector<CQVComponent*>* list)
    : CDDArchive(parent)
{
    // The delegated constructor has finished by now, so the object gets an archive that is fully
    // set up and carries the parent's storing flag.
    if (object)
        object->Serialize(*this, list);
}

// An array open in the other archive is not copied, so the copy starts with none. The dictionary
// is a copy of its own, while the text frame registry stays shared.
CDDArchive::CDDArchive(const CDDArchive& other)
    : mStoring(other.mStoring), mPackageType(other.mPackageType),
      mBundleVersion(other.mBundleVersion), mPath(other.GetArchivePath()),
      mDictionary(other.mDictionary), mPackageContent(other.mPackageContent),
      mTextFrames(other.mTextFrames)
{}

CDDArchive& CDDArchive::operator=(const CDDArchive& other)
{
    // More than a shortcut: assigning an archive to itself would otherwise lose its open array at
    // the reset below.
    if (this == &other)
        return *this;
    mStoring = other.mStoring;
    mPackageType = other.mPackageType;
    mBundleVersion = other.mBundleVersion;
    mPath = other.GetArchivePath();
    mDictionary = other.mDictionary;
    mPackageContent = other.mPackageContent;
    // Matches the copy constructor. Records gathered here for an array that was not yet ended are
    // dropped.
    mArray.reset();
    mTextFrames = other.mTextFrames;
    return *this;
}

CDDArchive::~CDDArchive() = default;

void CDDArchive::init(bool storing, packageType type, const CDDString& path, int bundleVersion)
{
    mStoring = storing;
    mPackageType = type;
    mPath = path;
    mBundleVersion = bundleVersion;
    mDictionary.clear();
    mPackageContent.clear();
    mArray.reset();
    // A new registry makes this archive the root of its own family; the constructors that take a
    // parent share that parent's registry instead.
    mTextFrames = std::make_shared<QVariantMap>();
}

// ---- Path ----------------------------------------------------------------------

CDDString CDDArchive::GetArchivePath() const
{
    // While the override is on, the global path wins even when it is empty, and the archive's own
    // path is kept but not used.
    const GlobalPath& global = globalPath();
    return global.override ? global.path : mPath;
}

void CDDArchive::SetArchivePath(const CDDString& path)
{
    // Has no visible effect on this thread while the override is on, since GetArchivePath then
    // answers the global path.
    mPath = path;
}

void CDDArchive::SetGlobalArchivePath(const CDDString& path)
{
    // Takes effect only once the override is switched on in the same thread.
    globalPath().path = path;
}

void CDDArchive::SetOverrideGlobalArchivePath(bool override)
{
    globalPath().override = override;
}

// ---- Content -------------------------------------------------------------------

bool CDDArchive::Attach(const QVariantMap& dictionary)
{
    // The dictionary is taken over whatever the result. False only says that it names no version,
    // in which case the archive keeps the one it already had.
    mDictionary = dictionary;
    const auto version = mDictionary.constFind(kBundleVersion);
    if (version == mDictionary.constEnd())
        return false;
    // A version of a type that is no number leaves the old one in place, yet the result is still
    // true because the key was there.
    if (const std::optional<int> value = intOf(version.value()))
        mBundleVersion = *value;
    return true;
}

QVariantMap CDDArchive::Dettach() const
{
    // Stamps the version this archive holds, which after Attach can be that of an older document
    // rather than of the running program. Despite its name the method leaves the content in the
    // archive and returns a copy.
    mDictionary.insert(kBundleVersion, CDDArchiveFormat::integer(mBundleVersion));
    return mDictionary;
}

void CDDArchive::setDictionary(const QVariantMap& dictionary)
{
    // Unlike Attach, this ignores a bundle version in the dictionary and leaves the archive's own
    // unchanged.
    mDictionary = dictionary;
}

void CDDArchive::setPackageContent(const QVariantList& content)
{
    mPackageContent = content;
}

void CDDArchive::AppendPackageContent(const QByteArray& data, const QString& dataRef) const
{
    // Holds the bytes themselves. AppendPackageFile stores a path instead, and the two kinds of
    // entry differ only in whether "data" or "path" is present.
    QVariantMap entry;
    entry.insert(QStringLiteral("data"), data);
    entry.insert(QStringLiteral("dataRef"), dataRef);
    mPackageContent.append(entry);
}

void CDDArchive::AppendPackageFile(const QString& path, const QString& dataRef) const
{
    QVariantMap entry;
    entry.insert(QStringLiteral("path"), path);
    entry.insert(QStringLiteral("dataRef"), dataRef);
    mPackageContent.append(entry);
}

void CDDArchive::setArray(const std::optional<QVariantList>& array)
{
    mArray = array;
}

void CDDArchive::setForSerializeTextExt(std::shared_ptr<QVariantMap> registry)
{
    // Null asks for a new registry, so that mTextFrames does not become null.
    mTextFrames = registry ? std::move(registry) : std::make_shared<QVariantMap>();
}

int CDDArchive::countObjectsInArray() const
{
    // Zero means either no array or an empty one.
    return mArray ? int(mArray->size()) : 0;
}

QVariant CDDArchive::GetValue(const char* key) const
{
    // A missing key and an unknown key both answer an invalid variant, which the readers treat as
    // no value.
    if (!key)
        return {};
    return mDictionary.value(keyString(key));
}

// ---- Writing -------------------------------------------------------------------

bool CDDArchive::store(const char* key, const QVariant& value) const
{
    // Callers may pass a null key down to here; it is logged once and refused. Otherwise a value
    // already under the key is replaced.
    if (!key) {
        qWarning("CDDArchive: a value without a key is not stored");
        return false;
    }
    mDictionary.insert(keyString(key), value);
    return true;
}

bool CDDArchive::SetData(const char* key, int value) const
{
    return store(key, CDDArchiveFormat::integer(value));
}

bool CDDArchive::SetData(const char* key, unsigned int value) const
{
    // Written in the signed form, as files have always held it; readers turn
    // it back into the same unsigned value.
    return store(key, CDDArchiveFormat::integer(static_cast<int>(value)));
}

bool CDDArchive::SetData(const char* key, long value) const
{
    return store(key, CDDArchiveFormat::integer(value));
}

bool CDDArchive::SetData(const char* key, unsigned long value) const
{
    // Formatted without going through a signed type, so the upper half of the range keeps its
    // value; unsignedOf is its counterpart when reading.
    return store(key, CDDArchiveFormat::unsignedInteger(value));
}

bool CDDArchive::SetData(const char* key, long long value) const
{
    return store(key, CDDArchiveFormat::integer(value));
}

bool CDDArchive::SetData(const char* key, double value) const
{
    // Tested before formatting, because otherwise the text would spell "nan" or "inf", which the
    // readers refuse.
    if (!allFinite(value))
        return refuseNonFiniteWrite(key);
    // Three decimals are asked for, so finer parts of a real do not survive a save.
    return store(key, CDDArchiveFormat::fixed(value, 3));
}

bool CDDArchive::SetData(const char* key, float value) const
{
    return SetData(key, double(value));
}

bool CDDArchive::SetData(const char* key, bool value) const
{
    // The reader accepts exactly these two words, so they must stay as they are, capitals
    // included.
    return store(key, value ? QStringLiteral("YES") : QStringLiteral("NO"));
}

bool CDDArchive::SetRectData(const char* key, double x, double y, double width, double height) const
{
    // Single precision is what is stored: a double beyond its range would
    // be written as "inf".
    if (!allFinite(float(x), float(y), float(width), float(height)))
        return refuseNonFiniteWrite(key);
    return store(key, CDDArchiveFormat::rect(float(x), float(y), float(width), float(height)));
}

bool CDDArchive::SetPointData(const char* key, const QPointF& point) const
{
    // Tested after narrowing, as for rectangles: 1e39 is finite as a double but not as a float.
    if (!allFinite(float(point.x()), float(point.y())))
        return refuseNonFiniteWrite(key);
    return store(key, CDDArchiveFormat::point(float(point.x()), float(point.y())));
}

bool CDDArchive::SetData(const char* key, const QString& value) const
{
    // A null string means no value: nothing is stored and that counts as success, even without a
    // key. An empty string that is not null is stored, and so reads back as present.
    if (value.isNull())
        return true;
    return store(key, value);
}

bool CDDArchive::SetData(const char* key, const QByteArray& value) const
{
    return store(key, value);
}

bool CDDArchive::SetData(const char* key, const CDDString& value) const
{
    return SetData(key, value.getData());
}

bool CDDArchive::SetData(const char* key, const QVariantList& value) const
{
    return store(key, value);
}

bool CDDArchive::SetData(const char* key, const QVariantList* value) const
{
    // A null pointer is no list and is skipped with success, whereas a list without elements is
    // stored and can be told from a missing one.
    return value ? store(key, *value) : true;
}

bool CDDArchive::storeArchived(const char* key, const QVariant& object, const char* what) const
{
    QString error;
    const QByteArray data = platform::archiver::KeyedArchiver::archivedData(object, &error);
    // Empty data is the sign of failure, since even the archive of an empty root has bytes. The
    // word passed in "what" only serves the message.
    if (data.isEmpty()) {
        qWarning().noquote() << QStringLiteral(
                                    "CDDArchive: the %1 under \"%2\" cannot be archived: %3")
                                    .arg(QLatin1String(what), keyString(key), error);
        return false;
    }
    return store(key, data);
}

bool CDDArchive::SetData(const char* key, const platform::archiver::Font& font) const
{
    return storeArchived(key, QVariant::fromValue(font), "font");
}

namespace {

// A document holds few distinct colours but stores each of them on every
// object, and keyed-archiving one costs far more than the rest of a record.
// Both directions are pure functions of their input, so each thread keeps the
// last few answers. The caches stay small: they are emptied when full.
constexpr int kColourCacheSize = 256;

// The colour model is part of the key, so that an RGB and an HSV colour with the same channels
// keep separate archives.
struct ColourKey
{
    // Sixteen bits for each channel, so colours that differ by less than one 8-bit step do not
    // share an entry.
    quint64 rgba;
    int spec;
    bool operator==(const ColourKey&) const = default;
};

// QHash finds this function through the namespace of ColourKey, so the two must stay together.
size_t qHash(const ColourKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.rgba, key.spec);
}

// No lock is needed, since no other thread sees this table.
QHash<ColourKey, QByteArray>& encodedColours()
{
    thread_local QHash<ColourKey, QByteArray> cache;
    return cache;
}

QHash<QByteArray, QColor>& decodedColours()
{
    thread_local QHash<QByteArray, QColor> cache;
    return cache;
}

} // namespace

bool CDDArchive::SetData(const char* key, const CDDColor& color) const
{
    const QColor qcolor = color.getData();
    // No colour becomes the pair 0 and -1. Transparent black also has the channels 0 but a real
    // colour model, so the two do not meet in the cache.
    const ColourKey cacheKey{qcolor.isValid() ? quint64(qcolor.rgba64()) : 0,
                             qcolor.isValid() ? int(qcolor.spec()) : -1};
    auto& cache = encodedColours();
    const auto known = cache.constFind(cacheKey);
    if (known != cache.constEnd())
        return store(key, known.value());

    // A colour-less value is written as the archive of an empty root, which
    // reads back as colour-less.
    const QVariant object = qcolor.isValid()
                                ? QVariant::fromValue(platform::archiver::Color::fromQColor(qcolor))
                                : QVariant();
    QString error;
    const QByteArray data = platform::archiver::KeyedArchiver::archivedData(object, &error);
    if (data.isEmpty()) {
        qWarning().noquote() << QStringLiteral(
                                    "CDDArchive: the colour under \"%1\" cannot be archived: %2")
                                    .arg(keyString(key), error);
        return false;
    }
    // The whole table is emptied rather than one entry: with 256 colours held, the next new one
    // leaves a table of just itself. Failed archives returned earlier, so only usable bytes are
    // remembered.
    if (cache.size() >= kColourCacheSize)
        cache.clear();
    cache.insert(cacheKey, data);
    return store(key, data);
}

bool CDDArchive::SetData(const char* key, const CDDPen& pen) const
{
    // Only the width can be non-finite. When it is refused the style is not stored either, because
    // both share one string.
    if (!allFinite(pen.mWidth))
        return refuseNonFiniteWrite(key);
    // The comma joins the width, asked for with two decimals, to the style as an integer; GetData
    // splits the string there again.
    const QString text =
        CDDArchiveFormat::fixed(pen.mWidth, 2) + u',' + CDDArchiveFormat::integer(pen.mStyle);
    return store(key, text);
}

bool CDDArchive::SetData(const char* key, const CDDText& text) const
{
    const std::shared_ptr<const CDDArchiveTextCoder> coder = CDDArchiveTextCoder::installed();
    if (!coder) {
        qWarning().noquote() << QStringLiteral(
                                    "CDDArchive: no text coder is installed; the text under "
                                    "\"%1\" is not stored")
                                    .arg(keyString(key));
        return false;
    }
    // Must come before the code below, which compares and extends the key as a C string and cannot
    // take null.
    if (!key)
        return store(key, QVariant()); // logs the missing key
    if (coder->isEmpty(text)) {
        // An empty text keeps only its default attributes, so that new
        // characters typed into it later look as they did.
        const QByteArray rtfd = coder->defaultTextRTFD(text);
        // For a key "Title" the attributes go under "Title::DefValue" and "Title" itself is not
        // written. The reader looks for this second key only when it finds no text.
        const QByteArray defaultKey = QByteArray(key) + "::DefValue";
        if (!rtfd.isEmpty())
            store(defaultKey.constData(), rtfd);
        // Also true when there are no default attributes to keep; an empty text is not an error.
        return true;
    }
    // This one key holds RTFD, and the others hold a keyed archive. The reader picks its decoder
    // by the key, so a change here needs the same change there.
    if (std::strcmp(key, kTextStorage) == 0) {
        const QByteArray rtfd = coder->contentsRTFD(text);
        if (!rtfd.isEmpty())
            store(key, rtfd);
        return true;
    }
    const QByteArray data = coder->contentsKeyedArchive(text);
    if (data.isEmpty()) {
        qWarning().noquote() << QStringLiteral(
                                    "CDDArchive: the text under \"%1\" cannot be archived")
                                    .arg(keyString(key));
        return false;
    }
    return store(key, data);
}

bool CDDArchive::SetData(const char* key, const CDDArchive& child) const
{
    // Passes the child's dictionary as it is. Dettach is not called, so handing over a nested
    // record does not stamp a bundle version into it.
    return SetData(key, child.mDictionary, child.mPackageContent);
}

bool CDDArchive::SetData(const char* key, const QVariantMap& childDictionary,
                         const QVariantList& childPackageContent) const
{
    bool stored = true;
    // While an array is open the key is ignored and the record joins the array in call order.
    // Other values, such as numbers and text, still go into the dictionary under their own keys.
    if (mArray)
        mArray->append(childDictionary);
    else
        stored = store(key, childDictionary);
    // The picture files of the whole tree reach the root in writing order.
    mPackageContent.append(childPackageContent);
    return stored;
}

bool CDDArchive::SetData(const char* key, CDDPicture& picture) const
{
    const std::shared_ptr<const CDDArchivePictureCoder> coder = CDDArchivePictureCoder::installed();
    if (!coder) {
        qWarning().noquote() << QStringLiteral(
                                    "CDDArchive: no picture coder is installed; the picture under "
                                    "\"%1\" is not stored")
                                    .arg(keyString(key));
        return false;
    }
    // The coder gets the archive itself instead of returning bytes, so what is stored for a
    // picture is left to the coder.
    return coder->write(*this, key, picture);
}

bool CDDArchive::SetArchivedObject(const char* key, const QVariant& object) const
{
    // Skipped with success, unlike a colour without a value, for which the archive of an empty
    // root is written.
    if (!object.isValid())
        return true;
    return storeArchived(key, object, "value");
}

const QStringList& CDDArchive::classStringKeys()
{
    // Indexed by class identifier; stored in every object record, so the
    // names never change ("Barcode" and "BarCode" are two classes).
    static const QStringList keys = {
        QStringLiteral("Abstract Component"),
        QStringLiteral("Square Field"),
        QStringLiteral("Separator"),
        QStringLiteral("Text"),
        QStringLiteral("Circle Text"),
        QStringLiteral("Titled Text"),
        QStringLiteral("Picture"),
        QStringLiteral("Address Panel"),
        QStringLiteral("Barcode"),
        QStringLiteral("Address Text"),
        QStringLiteral("CPosition"),
        QStringLiteral("CKnot"),
        QStringLiteral("CLeaf"),
        QStringLiteral("Counter Field"),
        QStringLiteral("File Field"),
        QStringLiteral("Extended Text"),
        QStringLiteral("Extended Text Block"),
        QStringLiteral("Layout Guideline"),
        QStringLiteral("Smart Field"),
        QStringLiteral("Filled Square Field"),
        QStringLiteral("Table"),
        QStringLiteral("Table Cell"),
        QStringLiteral("Table Direct Guide"),
        QStringLiteral("Table Reserved 1"),
        QStringLiteral("Table Reserved 2"),
        QStringLiteral("Group"),
        QStringLiteral("BarCode"),
        QStringLiteral("IPhoto Title"),
        QStringLiteral("Aperture Title"),
        QStringLiteral("Photos Title"),
    };
    // The position is the identifier, from 0 for "Abstract Component" to 29 for "Photos Title". A
    // new name can only go at the end: one inserted earlier would shift the identifiers after it,
    // and stored names would then read back as other classes.
    return keys;
}

bool CDDArchive::SetClassID(int id) const
{
    const QStringList& keys = classStringKeys();
    // Checked first because at() must not be given an index outside the list; a refused identifier
    // leaves any earlier class name in the record.
    if (id < 0 || id >= keys.size()) {
        qWarning("Archived key value for ClassID not specified");
        return false;
    }
    mDictionary.insert(kClassID, keys.at(id));
    return true;
}

bool CDDArchive::SetDocumentType(documentType type) const
{
    const QString key = documentSerializationKeyBydocumentType(type);
    // A null key marks a type that has no stored name. Nothing is written then, so the record does
    // not claim a wrong type.
    if (key.isNull()) {
        qWarning().noquote()
            << QStringLiteral("CDDArchive: document type %1 has no key; not stored").arg(int(type));
        return false;
    }
    mDictionary.insert(kDocumentType, key);
    return true;
}

void CDDArchive::BeginArrayData() const
{
    // Starts empty even if an array is already open, whose records are then lost. One archive
    // holds one open array, so a nested array has to be built in a child archive.
    mArray = QVariantList();
}

bool CDDArchive::EndArrayData(const char* key) const
{
    if (!mArray) {
        qWarning().noquote()
            << QStringLiteral("CDDArchive: no array is open for \"%1\"").arg(keyString(key));
        return false;
    }
    // The array is closed even when storing it failed, so that the records which follow go under
    // their own keys again.
    const bool stored = store(key, *mArray);
    mArray.reset();
    return stored;
}

// ---- Reading -------------------------------------------------------------------

bool CDDArchive::GetData(const char* key, int* value) const
{
    return readNumber(GetValue(key), value, intOf);
}

bool CDDArchive::GetData(const char* key, unsigned int* value) const
{
    // Read through the signed converter because the writer stores the signed form: 4294967295 is
    // written as -1, and the cast to unsigned int turns -1 back into 4294967295.
    return readNumber(GetValue(key), value, intOf);
}

bool CDDArchive::GetData(const char* key, long* value) const
{
    // A long has 64 bits here; it is written whole, so it is read whole.
    return readNumber(GetValue(key), value, integerOf);
}

bool CDDArchive::GetData(const char* key, unsigned long* value) const
{
    // Has its own converter, since the signed one would not hold values above 2^63 - 1.
    return readNumber(GetValue(key), value, unsignedOf);
}

bool CDDArchive::GetData(const char* key, long long* value) const
{
    return readNumber(GetValue(key), value, integerOf);
}

bool CDDArchive::GetData(const char* key, double* value) const
{
    const QVariant stored = GetValue(key);
    // Goes through a local because the converter can succeed with NaN or an infinity, which must
    // not reach the caller's variable.
    double read = 0;
    if (!value || !readNumber(stored, &read, doubleOf))
        return false;
    if (!allFinite(read))
        return refuseNonFinite(key, stored);
    *value = read;
    return true;
}

bool CDDArchive::GetData(const char* key, float* value) const
{
    const QVariant stored = GetValue(key);
    float read = 0;
    if (!value || !readNumber(stored, &read, floatOf))
        return false;
    // Tested after the conversion to float: a stored real of 1e39 is refused here, although the
    // double overload reads it.
    if (!allFinite(read))
        return refuseNonFinite(key, stored);
    *value = read;
    return true;
}

bool CDDArchive::GetData(const char* key, bool* value) const
{
    const QVariant stored = GetValue(key);
    // Numbers and real booleans are not accepted, only text; a stored 1 does not read as true.
    if (!value || !isString(stored))
        return false;
    const QString text = stored.toString();
    // The comparison is exact, so "yes" is neither word and leaves the caller's value as it was.
    if (text == QLatin1String("YES"))
        *value = true;
    else if (text == QLatin1String("NO"))
        *value = false;
    else
        return false;
    return true;
}

bool CDDArchive::GetRectData(const char* key, double* x, double* y, double* width,
                             double* height) const
{
    const QVariant stored = GetValue(key);
    float numbers[4];
    // One null output fails the whole read. The four numbers are parsed and tested before the
    // first is assigned, so the caller gets a whole rectangle or keeps the old one.
    if (!x || !y || !width || !height || !isString(stored) ||
        !CDDArchiveFormat::parseNumbers(stored.toString(), numbers, 4))
        return false;
    if (!allFinite(numbers[0], numbers[1], numbers[2], numbers[3]))
        return refuseNonFinite(key, stored);
    *x = numbers[0];
    *y = numbers[1];
    *width = numbers[2];
    *height = numbers[3];
    return true;
}

bool CDDArchive::GetPointData(const char* key, QPointF* point) const
{
    const QVariant stored = GetValue(key);
    float numbers[2];
    if (!point || !isString(stored) ||
        !CDDArchiveFormat::parseNumbers(stored.toString(), numbers, 2))
        return false;
    // One bad coordinate refuses both, so a point is not put together from a new and an old half.
    if (!allFinite(numbers[0], numbers[1]))
        return refuseNonFinite(key, stored);
    *point = QPointF(numbers[0], numbers[1]);
    return true;
}

bool CDDArchive::GetData(const char* key, QString* value) const
{
    const QVariant stored = GetValue(key);
    if (!value || !isString(stored))
        return false;
    *value = stored.toString();
    return true;
}

bool CDDArchive::GetData(const char* key, CDDString& value) const
{
    const QVariant stored = GetValue(key);
    if (!isString(stored))
        return false;
    value.setData(stored.toString());
    return true;
}

bool CDDArchive::GetData(const char* key, QVariantList* value) const
{
    const QVariant stored = GetValue(key);
    // Exactly a variant list is asked for; a list of strings is another type and is not converted.
    if (!value || stored.typeId() != QMetaType::QVariantList)
        return false;
    *value = stored.toList();
    return true;
}

bool CDDArchive::unarchive(const char* key, const QVariant& stored, QVariant* object,
                           const char* what) const
{
    // Serves both archived objects and colours. An absent key must be filtered out by the caller
    // first, or it would be logged here as a wrong type.
    if (stored.typeId() != QMetaType::QByteArray) {
        qWarning().noquote()
            << QStringLiteral("CDDArchive: the %1 under \"%2\" is a %3, not keyed-archive data")
                   .arg(QLatin1String(what), keyString(key), describe(stored));
        return false;
    }
    const platform::archiver::UnarchiveResult result =
        platform::archiver::KeyedUnarchiver::unarchive(stored.toByteArray());
    // Damaged data leaves the output alone. An intact archive with an empty root succeeds with an
    // invalid variant, and the callers decide what that means.
    if (!result.ok()) {
        qWarning().noquote() << QStringLiteral("CDDArchive: the %1 under \"%2\" is damaged: %3")
                                    .arg(QLatin1String(what), keyString(key), result.error);
        return false;
    }
    *object = result.value;
    return true;
}

bool CDDArchive::GetArchivedObject(const char* key, QMetaType type, QVariant* object) const
{
    const QVariant stored = GetValue(key);
    QVariant value;
    // A missing key passes silently, since optional values are normal, while data that cannot be
    // unarchived has already been logged.
    if (!object || !stored.isValid() || !unarchive(key, stored, &value, "value"))
        return false;
    // Compared exactly, because taking a value of another type out of a variant could convert it
    // or give a default without a word.
    if (value.metaType() != type) {
        qWarning().noquote() << QStringLiteral(
                                    "CDDArchive: the value under \"%1\" is a %2, not a %3")
                                    .arg(keyString(key), describe(value),
                                         QString::fromLatin1(type.name()));
        return false;
    }
    *object = value;
    return true;
}

bool CDDArchive::GetData(const char* key, platform::archiver::Font* font) const
{
    // A missing font is a missing value, not a font read: the caller keeps
    // its own.
    return GetArchivedObject(key, font);
}

bool CDDArchive::GetData(const char* key, CDDColor& color) const
{
    const QVariant stored = GetValue(key);
    if (!stored.isValid())
        return false;
    if (isString(stored)) {
        // The text form lists red, green, blue and alpha, with blanks allowed around them: "1, 0,
        // 0, 1" is opaque red. Parts after the fourth are ignored.
        const QStringList parts = stored.toString().split(u',');
        if (parts.size() < 4) {
            qWarning().noquote() << QStringLiteral(
                                        "CDDArchive: the colour \"%1\" under \"%2\" has %3 parts, "
                                        "not four")
                                        .arg(stored.toString(), keyString(key))
                                        .arg(parts.size());
            return false;
        }
        float rgba[4];
        for (int i = 0; i < 4; ++i)
            rgba[i] = CDDArchiveFormat::floatValue(parts[i].trimmed());
        if (!allFinite(rgba[0], rgba[1], rgba[2], rgba[3]))
            return refuseNonFinite(key, stored);
        color.setRGBA(rgba[0], rgba[1], rgba[2], rgba[3]);
        return true;
    }
    // Only byte arrays can be looked up in the cache. Another type goes on to unarchive, which
    // logs it and fails.
    const bool isData = stored.metaType() == QMetaType::fromType<QByteArray>();
    auto& cache = decodedColours();
    if (isData) {
        // Keyed by the complete stored bytes, so a hit gives the colour that decoding the same
        // bytes gave before.
        const auto known = cache.constFind(stored.toByteArray());
        if (known != cache.constEnd()) {
            color.setData(known.value());
            return true;
        }
    }
    QVariant value;
    if (!unarchive(key, stored, &value, "colour"))
        return false;
    // Called only after a successful decoding. Damaged data is not remembered, so it is decoded
    // and reported again for each object that holds it.
    auto remember = [&](const QColor& decoded) {
        if (!isData)
            return;
        if (cache.size() >= kColourCacheSize)
            cache.clear();
        cache.insert(stored.toByteArray(), decoded);
    };
    // The empty root that SetData writes for no colour. This is a successful read that clears the
    // caller's colour, whereas a missing key leaves it as it was.
    if (!value.isValid()) {
        remember(QColor());
        color.setData(QColor());
        return true;
    }
    if (value.metaType() != QMetaType::fromType<platform::archiver::Color>()) {
        qWarning().noquote() << QStringLiteral("CDDArchive: the value under \"%1\" is a %2, not a "
                                               "colour")
                                    .arg(keyString(key), describe(value));
        return false;
    }
    const QColor qcolor = value.value<platform::archiver::Color>().toQColor();
    // Not remembered either, so the message appears at each place where such a colour is stored.
    if (!qcolor.isValid()) {
        qWarning().noquote() << QStringLiteral(
                                    "CDDArchive: the colour under \"%1\" cannot be shown here")
                                    .arg(keyString(key));
        return false;
    }
    remember(qcolor);
    color.setData(qcolor);
    return true;
}

bool CDDArchive::GetData(const char* key, CDDPen& pen) const
{
    const QVariant stored = GetValue(key);
    if (!isString(stored))
        return false;
    const QString text = stored.toString();
    const QStringList parts = text.split(u',');
    // Without a comma the whole text is the width and the style is 0: "2" gives width 2 and style
    // 0, while "1.50,3" gives 1.5 and 3.
    const QString widthText = parts.size() >= 2 ? parts[0] : text;
    const float width = spellsNonFinite(widthText) ? std::numeric_limits<float>::quiet_NaN()
                                                   : CDDArchiveFormat::floatValue(widthText);
    // Checked before either member is assigned, so a refused width leaves the pen's style
    // unchanged too.
    if (!allFinite(width))
        return refuseNonFinite(key, stored);
    pen.mWidth = width;
    pen.mStyle = parts.size() >= 2 ? CDDArchiveFormat::intValue(parts[1]) : 0;
    return true;
}

bool CDDArchive::GetData(const char* key, CDDText& text) const
{
    const std::shared_ptr<const CDDArchiveTextCoder> coder = CDDArchiveTextCoder::installed();
    if (!coder) {
        qWarning().noquote() << QStringLiteral(
                                    "CDDArchive: no text coder is installed; the text under "
                                    "\"%1\" is not read")
                                    .arg(keyString(key));
        return false;
    }
    if (!key)
        return false;
    // Remembers which key supplied the data, because the format depends on that key and not on the
    // one asked for.
    const char* foundUnder = key;
    QVariant stored = GetValue(key);
    // "Label" is left out: a missing label would otherwise show the text found under "Text
    // Storage" in the same record.
    if (!stored.isValid() && std::strcmp(key, kLabel) != 0) {
        // Older files kept the text of every text object under one key.
        foundUnder = kTextStorage;
        stored = GetValue(kTextStorage);
    }
    // Looked at last, so the default attributes count only when the record has no text under
    // either key.
    if (!stored.isValid()) {
        const QByteArray defaultKey = QByteArray(key) + "::DefValue";
        const QVariant defaults = GetValue(defaultKey.constData());
        if (!defaults.isValid())
            return false;
        if (defaults.typeId() != QMetaType::QByteArray ||
            !coder->setFontAttributesFromRTFD(text, defaults.toByteArray())) {
            qWarning().noquote() << QStringLiteral(
                                        "CDDArchive: the default text attributes under \"%1\" are "
                                        "not RTFD data")
                                        .arg(QString::fromUtf8(defaultKey));
            return false;
        }
        // Success here means that only attributes were read; the text gets no characters from the
        // record.
        return true;
    }
    if (stored.typeId() != QMetaType::QByteArray) {
        qWarning().noquote() << QStringLiteral(
                                    "CDDArchive: the text under \"%1\" is a %2, not data")
                                    .arg(keyString(foundUnder), describe(stored));
        return false;
    }
    const QByteArray data = stored.toByteArray();
    // These two keys can hold either format, so RTFD is tried first and the keyed archive next.
    // "Label" needs the second attempt because SetData writes it as a keyed archive. Other keys go
    // straight to the keyed archive.
    const bool rtfdFirst =
        std::strcmp(foundUnder, kTextStorage) == 0 || std::strcmp(foundUnder, kLabel) == 0;
    if (rtfdFirst && coder->setTextFromRTFD(text, data))
        return true;
    QString error;
    if (!coder->setTextFromKeyedArchive(text, data, &error)) {
        qWarning().noquote() << QStringLiteral("CDDArchive: the text under \"%1\" is damaged: %2")
                                    .arg(keyString(foundUnder), error);
        return false;
    }
    return true;
}

bool CDDArchive::GetData(const char* key, CDDArchive& child) const
{
    const QVariant stored = GetValue(key);
    switch (stored.typeId()) {
    case QMetaType::QVariantList:
        // The child now stands for the whole array: countObjectsInArray gives its length, and the
        // constructor with an index opens one element of it.
        child.mArray = stored.toList();
        return true;
    case QMetaType::QVariantMap:
        // The result of Attach is not passed on. It is false for a record without a bundle
        // version, which is still a good record.
        child.Attach(stored.toMap());
        return true;
    // An absent key, reported silently so that callers can probe for optional records.
    case QMetaType::UnknownType:
        return false;
    default:
        qWarning().noquote() << QStringLiteral(
                                    "CDDArchive: the value under \"%1\" is a %2, not a record")
                                    .arg(keyString(key), describe(stored));
        return false;
    }
}

bool CDDArchive::GetData(const char* key, CDDPicture& picture) const
{
    const std::shared_ptr<const CDDArchivePictureCoder> coder = CDDArchivePictureCoder::installed();
    if (!coder) {
        qWarning().noquote() << QStringLiteral(
                                    "CDDArchive: no picture coder is installed; the picture under "
                                    "\"%1\" is not read")
                                    .arg(keyString(key));
        return false;
    }
    return coder->read(*this, key, picture);
}

bool CDDArchive::GetClassID(int* id) const
{
    const QVariant stored = mDictionary.value(kClassID);
    if (!id || !isString(stored))
        return false;
    // The comparison minds the case, which keeps "Barcode" (8) and "BarCode" (26) apart. An
    // unknown name gives false without a message and leaves the identifier untouched.
    const qsizetype index = classStringKeys().indexOf(stored.toString());
    if (index < 0)
        return false;
    *id = int(index);
    return true;
}

bool CDDArchive::GetDocumentType(documentType* type) const
{
    const QVariant stored = mDictionary.value(kDocumentType);
    if (!type || !isString(stored))
        return false;
    const documentType found = documentTypeBydocumentSerializationKey(stored.toString());
    // The marker for an unknown type is not handed to the caller, who keeps the type set before
    // the call.
    if (found == docTypeNotRecognised)
        return false;
    *type = found;
    return true;
}

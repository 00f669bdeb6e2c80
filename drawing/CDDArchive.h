#pragma once

// The keyed archive of every persistent object: a property-list dictionary
// that each class writes itself into and reads itself back from through one
// serialisation operation per class. The class asks the archive whether it
// is storing and then calls SetData (writing) or GetData (reading) for the
// same keys. The document package keeps the root dictionary as "doc.thread";
// the pasteboard, copies and templates use the same dictionaries in flat
// form.
//
// Values are stored as strings, data, arrays and dictionaries only, numbers
// in the C locale whatever the user's locale, so that documents move between
// machines. Fonts and colours are keyed-archive data in the platform's own
// format.
//
// Getters return false and leave their output as it was when the key is
// missing or its value is not of the form expected; every class therefore
// sets its defaults first and reads over them. Damaged data and values of
// the wrong class are also logged.
//
// The operations on the content are const: a class serialises itself into a
// `const CDDArchive&` it is handed, as the archive is a handle on the
// dictionary being built. An archive belongs to the thread that made it.

#include "drawing/CDDString.h"
#include "drawing/DocumentType.h"
#include "platform/archiver/Font.h"

#include <QByteArray>
#include <QMetaType>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <vector>

class CDDArchiveSerializable;
class CDDColor;
class CDDPen;
class CDDPicture;
class CDDText;
class CQVComponent;

// Where the bulk data of pictures goes when an archive is written.
enum packageType : int
{
    // Every value lives in the dictionary (pasteboard, copies, templates).
    packageTypeFlat = 0,
    // Picture bytes become separate files of the document package, listed in
    // the archive's package content.
    packageTypePackage = 1,
};

class CDDArchive
{
public:
    // A root archive with an empty dictionary, package content and text-frame
    // registry, at the running application's bundle version.
    CDDArchive(bool storing, packageType type, const CDDString& path);
    // An archive for element `index` of the parent's current array: it takes
    // the parent's direction, package type, path and bundle version, shares
    // its text-frame registry and attaches the element. Without a parent it
    // is a storing flat root with an empty path.
    CDDArchive(const CDDArchive* parent, int index);
    // The same inheritance from the parent, no element attached; then, when
    // an object is given, runs its serialisation on this archive. Without a
    // parent this gives the stand-alone flat dictionary of one object.
    CDDArchive(const CDDArchive* parent, CDDArchiveSerializable* object,
               std::vector<CQVComponent*>* list);

    // Copies take the direction, package type, path, bundle version and
    // their own copies of the dictionary and package content, and share the
    // text-frame registry; they have no current array.
    CDDArchive(const CDDArchive& other);
    CDDArchive& operator=(const CDDArchive& other);
    ~CDDArchive();

    // The common start of the constructors: fresh dictionary, package
    // content and registry, no current array.
    void init(bool storing, packageType type, const CDDString& path, int bundleVersion);

    // --- Direction, version, package type, path ----------------------------

    bool IsStoring() const { return mStoring; }
    // Turns a written archive into one that reads its own dictionary back.
    void SetStoring(bool storing) { mStoring = storing; }
    // The version of the application that wrote the data (reading) or
    // writes it (writing).
    int GetBundleVersion() const { return mBundleVersion; }
    packageType GetPackageType() const { return mPackageType; }

    // The path of the document package being read or written, or the global
    // path while its override is on.
    CDDString GetArchivePath() const;
    void SetArchivePath(const CDDString& path);
    // The global path and its override. They belong to the calling thread,
    // so that a pass on one thread never sees the path of another; within a
    // pass every archive asks for the path when it needs it.
    static void SetGlobalArchivePath(const CDDString& path);
    static void SetOverrideGlobalArchivePath(bool override);

    // --- Content ----------------------------------------------------------

    // The dictionary becomes a copy of the argument; a "Bundle Version" in
    // it becomes the archive's bundle version. Returns whether it held one.
    bool Attach(const QVariantMap& dictionary);
    // Writes "Bundle Version" into the dictionary and returns it. Called on
    // the root archive only, so only the root dictionary carries the key.
    QVariantMap Dettach() const;

    const QVariantMap& dictionary() const { return mDictionary; }
    void setDictionary(const QVariantMap& dictionary);
    // Entries {"data": bytes, "dataRef": file name} for the separate data
    // files of a package, in writing order; an entry whose bytes are those
    // of a file on disk has {"path": that file} in place of "data".
    const QVariantList& packageContent() const { return mPackageContent; }
    void setPackageContent(const QVariantList& content);
    // Appends one package entry.
    void AppendPackageContent(const QByteArray& data, const QString& dataRef) const;
    // Appends one package entry holding the bytes of the file at the path,
    // which are read only when the package is written.
    void AppendPackageFile(const QString& path, const QString& dataRef) const;
    // The array being written, or the array whose elements are being read;
    // null when there is none.
    const QVariantList* array() const { return mArray ? &*mArray : nullptr; }
    void setArray(const std::optional<QVariantList>& array);
    // Scratch dictionary shared by an archive and every archive derived from
    // it during one pass: linked text frames register themselves there by
    // their stored numbers to find the other frames of their chain.
    QVariantMap& forSerializeTextExt() const { return *mTextFrames; }
    void setForSerializeTextExt(std::shared_ptr<QVariantMap> registry);

    // Number of elements of the current array; 0 without one.
    int countObjectsInArray() const;

    // The stored value of a key as it is (invalid when missing), for the
    // coders of pictures and texts.
    QVariant GetValue(const char* key) const;

    // --- Writing ----------------------------------------------------------
    // Every setter returns true unless it says otherwise. A number that is
    // not finite (a double, float, rectangle, point or pen width) has no
    // stored form: nothing is written for it (with a log line), so that its
    // reader keeps its default instead of reading "nan" as 0.

    bool SetData(const char* key, int value) const;          // "%d"
    bool SetData(const char* key, unsigned int value) const; // "%d": the signed form
    bool SetData(const char* key, long value) const;         // all 64 bits
    bool SetData(const char* key, unsigned long value) const;
    bool SetData(const char* key, long long value) const;
    bool SetData(const char* key, double value) const; // "%.3f"
    bool SetData(const char* key, float value) const;  // "%.3f"
    bool SetData(const char* key, bool value) const;   // "YES" or "NO"
    // A string literal would otherwise be stored as the boolean YES.
    bool SetData(const char* key, const char* value) const = delete;
    // "{{x, y}, {w, h}}" and "{x, y}", in single precision.
    bool SetRectData(const char* key, double x, double y, double width, double height) const;
    bool SetPointData(const char* key, const QPointF& point) const;

    // A null string writes nothing; an empty one writes "".
    bool SetData(const char* key, const QString& value) const;
    // Raw bytes, kept as data: for values a string of the archive cannot hold.
    bool SetData(const char* key, const QByteArray& value) const;
    // A string-less value writes nothing; an empty one writes "".
    bool SetData(const char* key, const CDDString& value) const;
    // Elements must be property-list values. An absent array (null) writes
    // nothing, so its reader keeps its default.
    bool SetData(const char* key, const QVariantList& value) const;
    bool SetData(const char* key, const QVariantList* value) const;
    // Keyed-archive data; false (and nothing written) when it cannot be made.
    bool SetData(const char* key, const platform::archiver::Font& font) const;
    // Keyed-archive data; a colour-less value writes the archive of an empty
    // root.
    bool SetData(const char* key, const CDDColor& color) const;
    // "%.2f,%d": width with two decimals, comma, dash style.
    bool SetData(const char* key, const CDDPen& pen) const;
    // Empty contents go under the key followed by "::DefValue" as RTFD of the
    // default attributes; "Text Storage" is RTFD, every other key
    // keyed-archive data. False when no text coder is installed.
    bool SetData(const char* key, const CDDText& text) const;
    // While an array is open the child's dictionary is appended to it and
    // the key is ignored; otherwise it is stored under the key. The child's
    // package content is appended to this archive's in both cases.
    bool SetData(const char* key, const CDDArchive& child) const;
    // The same for a child's dictionary and package content kept from an
    // earlier write, without a child archive.
    bool SetData(const char* key, const QVariantMap& childDictionary,
                 const QVariantList& childPackageContent) const;
    // Through the installed picture coder; false without one.
    bool SetData(const char* key, CDDPicture& picture) const;

    // Keyed-archive data of any value whose class has a coder in the
    // platform's registry (attributed strings, paragraph styles, ...). An
    // invalid value writes nothing; false when the value cannot be archived.
    bool SetArchivedObject(const char* key, const QVariant& object) const;

    // "Class ID" = the class name of the identifier (0 to 29); false, with a
    // log line, for an identifier without one.
    bool SetClassID(int id) const;
    // "Document Type" = the key string of the type; false for a type without
    // one (29, or outside 0 to 47).
    bool SetDocumentType(documentType type) const;

    // Opens a new empty current array.
    void BeginArrayData() const;
    // Stores the current array under the key and closes it; false when no
    // array is open.
    bool EndArrayData(const char* key) const;

    // --- Reading ----------------------------------------------------------
    // Numbers are read from strings and numbers alike; a string that is not
    // a number reads as 0. A real that is not finite (NaN, an infinity, or a
    // number too large for the output type) is not taken: the getter
    // returns false, so the caller keeps its default, and the problem goes
    // to the read-problem handler.

    bool GetData(const char* key, int* value) const;
    bool GetData(const char* key, unsigned int* value) const;
    bool GetData(const char* key, long* value) const;
    bool GetData(const char* key, unsigned long* value) const;
    bool GetData(const char* key, long long* value) const;
    bool GetData(const char* key, double* value) const;
    bool GetData(const char* key, float* value) const;
    // "YES" is true, "NO" false; anything else is not a boolean.
    bool GetData(const char* key, bool* value) const;
    // Single precision, as stored.
    bool GetRectData(const char* key, double* x, double* y, double* width, double* height) const;
    bool GetPointData(const char* key, QPointF* point) const;

    bool GetData(const char* key, QString* value) const;
    bool GetData(const char* key, CDDString& value) const;
    bool GetData(const char* key, QVariantList* value) const;
    bool GetData(const char* key, platform::archiver::Font* font) const;
    // Keyed-archive data of a colour (an empty root gives a colour-less
    // value), or a string of four comma-separated numbers: red, green, blue,
    // alpha.
    bool GetData(const char* key, CDDColor& color) const;
    // "width,style", or a width alone (style 0).
    bool GetData(const char* key, CDDPen& pen) const;
    // The text under the key; for a missing key other than "Label" the value
    // under "Text Storage" (older files); failing both, the default
    // attributes under the key followed by "::DefValue". False when no text
    // coder is installed.
    bool GetData(const char* key, CDDText& text) const;
    // An array becomes the child's current array; a dictionary is attached
    // to the child (with a "Bundle Version" it holds).
    bool GetData(const char* key, CDDArchive& child) const;
    // Through the installed picture coder; false without one.
    bool GetData(const char* key, CDDPicture& picture) const;

    // Unarchives keyed-archive data holding a value of the given type.
    bool GetArchivedObject(const char* key, QMetaType type, QVariant* object) const;
    template <typename T> bool GetArchivedObject(const char* key, T* object) const
    {
        QVariant value;
        if (!object || !GetArchivedObject(key, QMetaType::fromType<T>(), &value))
            return false;
        *object = value.value<T>();
        return true;
    }

    // The class identifier whose name equals "Class ID" exactly.
    bool GetClassID(int* id) const;
    bool GetDocumentType(documentType* type) const;

    // The names stored as "Class ID", indexed by class identifier.
    static const QStringList& classStringKeys();

    // Where getters send the values they refuse, so that whoever reads a
    // document can tell the user; without a handler they are only logged.
    using ReadProblemHandler = void (*)(const QString& problem);
    static void SetReadProblemHandler(ReadProblemHandler handler);

private:
    explicit CDDArchive(const CDDArchive* parent);
    bool store(const char* key, const QVariant& value) const;
    bool storeArchived(const char* key, const QVariant& object, const char* what) const;
    bool unarchive(const char* key, const QVariant& stored, QVariant* object,
                   const char* what) const;
    bool refuseNonFinite(const char* key, const QVariant& stored) const;
    static bool refuseNonFiniteWrite(const char* key);

    bool mStoring = true;
    packageType mPackageType = packageTypeFlat;
    int mBundleVersion = 0;
    CDDString mPath;
    mutable QVariantMap mDictionary;
    mutable QVariantList mPackageContent;
    mutable std::optional<QVariantList> mArray;
    std::shared_ptr<QVariantMap> mTextFrames;
};

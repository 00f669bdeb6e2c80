#pragma once

// Linked objects: pictures whose content another program owns. The user
// names one editing program in the settings; opening a link writes the
// object's data into a file of the service's private temporary folder
// (mode 0700), starts that program with the file's path as its only
// argument (no shell), and watches the file. Each time the program saves the
// file, the link reads it back and tells its delegate, which puts the new
// content into the picture. Closing the link stops watching and removes the
// file.
//
// Link data, the dictionary the picture keeps about its link, is a plain
// property-list dictionary. It is written beside the content as
// "<file>.linkdata.plist"; when the program rewrites that file with a
// dictionary, the edit carries the new link data as well. Nothing in the
// link data decides which program runs or which file is read.
//
// Main thread only.

#include <QByteArray>
#include <QDateTime>
#include <QMimeData>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <QVariant>
#include <QVariantMap>
#include <memory>

class QFileSystemWatcher;
class QTemporaryDir;
class QTimer;

namespace platform {

// The pasteboard type of link data: an XML property list holding one
// dictionary.
inline const QString kLinkDataMimeType = QStringLiteral("application/x-plenwick-link-data");

// The link data of a pasteboard: the dictionary under kLinkDataMimeType; an
// empty map when there is none or it is no dictionary.
QVariantMap linkDataFromMimeData(const QMimeData* data);
// The bytes stored under kLinkDataMimeType for the dictionary.
QByteArray linkDataBytes(const QVariantMap& linkData);

class LiveLink;

class ILiveLinkDelegate
{
public:
    virtual ~ILiveLinkDelegate() = default;
    // The program saved an edit; the link's pasteboard holds it.
    virtual void linkDidReceiveEdit(LiveLink& link) = 0;
    // The link closed; it sends nothing more.
    virtual void linkDidClose(LiveLink& link) = 0;
};

class LiveLink : public QObject
{
    Q_OBJECT

public:
    ~LiveLink() override;

    QUuid itemKey() const { return m_itemKey; }
    // The object the link edits; the service never looks at it.
    QVariant representedObject() const { return m_represented; }
    void setRepresentedObject(const QVariant& object) { m_represented = object; }
    // The last edit: the file's bytes under its MIME type (and as an image
    // where Qt reads one), and the link data when the program left new
    // link data. Null before the first edit.
    const QMimeData* pasteboard() const { return m_pasteboard.get(); }
    // The file the program edits.
    QString filePath() const { return m_filePath; }
    bool isOpen() const { return m_open; }

    // Stops watching, removes the files and tells the delegate, once.
    void close();

    // Reads the file now, as a change notice does (tests, and editors whose
    // saves the watcher misses).
    void checkForEdit();

private:
    friend class LinkService;
    LiveLink(const QUuid& itemKey, const QString& filePath, const QString& mimeType,
             ILiveLinkDelegate* delegate);
    void fileChanged();

    QUuid m_itemKey;
    QString m_filePath;
    QString m_linkDataPath;
    QString m_mimeType;
    ILiveLinkDelegate* m_delegate;
    QVariant m_represented;
    std::unique_ptr<QMimeData> m_pasteboard;
    QByteArray m_lastContent;
    QByteArray m_lastLinkData;
    QFileSystemWatcher* m_watcher = nullptr;
    QTimer* m_settle = nullptr;
    bool m_open = true;
};

class LinkService
{
public:
    static LinkService& shared();

    // A new unique item key.
    static QUuid newItemKey();

    // Whether the path names a program the service would start: an absolute
    // path of an executable regular file. The reason when not.
    static bool isUsableProgram(const QString& path, QString* reason = nullptr);

    // Opens an editing link: writes the content (of the MIME type, e.g.
    // "application/pdf" or "image/png") and the link data into the private
    // folder under the item key, starts `program` on the content file and
    // watches it. The source name is the title of the document, for the
    // log. Null (with *error set) when the program is not usable, the files
    // cannot be written or the program does not start.
    std::shared_ptr<LiveLink> openLink(const QString& program, const QVariantMap& linkData,
                                       const QByteArray& content, const QString& mimeType,
                                       const QString& sourceName, ILiveLinkDelegate* delegate,
                                       const QUuid& itemKey, QString* error);

    // The private folder of the link files; empty when it cannot be made.
    QString folder();

private:
    LinkService();
    ~LinkService();
    std::unique_ptr<QTemporaryDir> m_folder;
};

} // namespace platform

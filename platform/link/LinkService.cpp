#include "platform/link/LinkService.h"

#include "platform/plist/PropertyList.h"

#include <QBuffer>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTimer>

namespace platform {

namespace {

// Edited files above this size are not read back.
constexpr qint64 kMaxContentBytes = 256LL * 1024 * 1024;
constexpr qint64 kMaxLinkDataBytes = 4LL * 1024 * 1024;
// Editors write in several steps; the file is read once it has been quiet
// this long.
constexpr int kSettleMs = 150;

QString suffixForMimeType(const QString& mimeType)
{
    if (mimeType == QLatin1String("application/pdf"))
        return QStringLiteral("pdf");
    if (mimeType == QLatin1String("image/png"))
        return QStringLiteral("png");
    if (mimeType == QLatin1String("image/jpeg"))
        return QStringLiteral("jpg");
    if (mimeType == QLatin1String("image/tiff"))
        return QStringLiteral("tiff");
    return QStringLiteral("dat");
}

bool writeWhole(const QString& path, const QByteArray& bytes, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

QByteArray readBounded(const QString& path, qint64 limit, bool* ok)
{
    *ok = false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > limit)
        return QByteArray();
    QByteArray bytes = file.read(limit + 1);
    if (bytes.size() > limit)
        return QByteArray();
    *ok = true;
    return bytes;
}

} // namespace

QVariantMap linkDataFromMimeData(const QMimeData* data)
{
    if (!data || !data->hasFormat(kLinkDataMimeType))
        return QVariantMap();
    const plist::ReadResult result =
        plist::read(data->data(kLinkDataMimeType), plist::Root::Dictionary);
    return result.ok() ? result.value.toMap() : QVariantMap();
}

QByteArray linkDataBytes(const QVariantMap& linkData)
{
    QString error;
    const QByteArray bytes = plist::write(QVariant(linkData), plist::Format::Xml, &error);
    if (!error.isEmpty())
        qWarning().noquote() << QStringLiteral("Link data could not be written: %1").arg(error);
    return bytes;
}

// ---- LiveLink ------------------------------------------------------------------------

LiveLink::LiveLink(const QUuid& itemKey, const QString& filePath, const QString& mimeType,
                   ILiveLinkDelegate* delegate)
    : m_itemKey(itemKey), m_filePath(filePath),
      m_linkDataPath(filePath + QStringLiteral(".linkdata.plist")), m_mimeType(mimeType),
      m_delegate(delegate)
{
    m_watcher = new QFileSystemWatcher(this);
    m_settle = new QTimer(this);
    m_settle->setSingleShot(true);
    m_settle->setInterval(kSettleMs);
    connect(m_settle, &QTimer::timeout, this, [this] { checkForEdit(); });
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, [this] { fileChanged(); });
    // Editors that save by writing a new file and renaming it replace the
    // watched file; the folder's notice brings the new one back under watch.
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] { fileChanged(); });
}

LiveLink::~LiveLink()
{
    if (m_open) {
        // Gone without a close: the files go all the same, nobody is told.
        m_delegate = nullptr;
        close();
    }
}

void LiveLink::fileChanged()
{
    if (!m_open)
        return;
    for (const QString& path : {m_filePath, m_linkDataPath}) {
        if (QFileInfo::exists(path) && !m_watcher->files().contains(path))
            m_watcher->addPath(path);
    }
    m_settle->start();
}

void LiveLink::checkForEdit()
{
    if (!m_open)
        return;
    bool ok = false;
    const QByteArray content = readBounded(m_filePath, kMaxContentBytes, &ok);
    if (!ok) {
        if (QFileInfo::exists(m_filePath))
            qWarning().noquote() << QStringLiteral("The edited file %1 could not be read.")
                                        .arg(QDir::toNativeSeparators(m_filePath));
        return;
    }
    bool dataOk = false;
    const QByteArray linkData = readBounded(m_linkDataPath, kMaxLinkDataBytes, &dataOk);
    if (content == m_lastContent && (!dataOk || linkData == m_lastLinkData))
        return;

    auto pasteboard = std::make_unique<QMimeData>();
    pasteboard->setData(m_mimeType, content);
    if (m_mimeType.startsWith(QLatin1String("image/"))) {
        QBuffer buffer;
        buffer.setData(content);
        QImageReader reader(&buffer);
        const QImage image = reader.read();
        if (!image.isNull())
            pasteboard->setImageData(image);
    }
    if (dataOk && linkData != m_lastLinkData) {
        const plist::ReadResult result = plist::read(linkData, plist::Root::Dictionary);
        if (result.ok())
            pasteboard->setData(kLinkDataMimeType, linkData);
        else
            qWarning().noquote()
                << QStringLiteral("The link data left by the editor is no dictionary: %1")
                       .arg(result.error);
        m_lastLinkData = linkData;
    }
    m_lastContent = content;
    m_pasteboard = std::move(pasteboard);
    if (m_delegate)
        m_delegate->linkDidReceiveEdit(*this);
}

void LiveLink::close()
{
    if (!m_open)
        return;
    m_open = false;
    m_settle->stop();
    const QStringList watched = m_watcher->files() + m_watcher->directories();
    if (!watched.isEmpty())
        m_watcher->removePaths(watched);
    QFile::remove(m_filePath);
    QFile::remove(m_linkDataPath);
    if (ILiveLinkDelegate* delegate = m_delegate) {
        m_delegate = nullptr;
        delegate->linkDidClose(*this);
    }
}

// ---- LinkService -----------------------------------------------------------------------

LinkService::LinkService() = default;
LinkService::~LinkService() = default;

LinkService& LinkService::shared()
{
    static LinkService service;
    return service;
}

QUuid LinkService::newItemKey()
{
    return QUuid::createUuid();
}

QString LinkService::folder()
{
    if (!m_folder || !m_folder->isValid()) {
        // QTemporaryDir makes the folder with mode 0700 under a random name.
        m_folder = std::make_unique<QTemporaryDir>(QDir::tempPath() +
                                                   QStringLiteral("/plenwick-links-XXXXXX"));
        if (!m_folder->isValid()) {
            qWarning().noquote() << QStringLiteral("The folder for linked objects could not be "
                                                   "made: %1")
                                        .arg(m_folder->errorString());
            m_folder.reset();
            return QString();
        }
    }
    return m_folder->path();
}

bool LinkService::isUsableProgram(const QString& path, QString* reason)
{
    const auto fail = [reason](const QString& why) {
        if (reason)
            *reason = why;
        return false;
    };
    if (path.isEmpty())
        return fail(QStringLiteral("No program is set to edit linked objects."));
    if (!QDir::isAbsolutePath(path))
        return fail(QStringLiteral("The editing program %1 is no absolute path.").arg(path));
    const QFileInfo info(path);
    if (!info.isFile() || !info.isExecutable())
        return fail(QStringLiteral("The editing program %1 is no executable file.")
                        .arg(QDir::toNativeSeparators(path)));
    return true;
}

std::shared_ptr<LiveLink> LinkService::openLink(const QString& program, const QVariantMap& linkData,
                                                const QByteArray& content, const QString& mimeType,
                                                const QString& sourceName,
                                                ILiveLinkDelegate* delegate, const QUuid& itemKey,
                                                QString* error)
{
    QString reason;
    const auto fail = [&](const QString& why) -> std::shared_ptr<LiveLink> {
        qWarning().noquote() << QStringLiteral("A linked object of \"%1\" could not be opened: %2")
                                    .arg(sourceName, why);
        if (error)
            *error = why;
        return nullptr;
    };
    if (!isUsableProgram(program, &reason))
        return fail(reason);
    const QString dir = folder();
    if (dir.isEmpty())
        return fail(QStringLiteral("There is no private folder for the link files."));
    const QUuid key = itemKey.isNull() ? newItemKey() : itemKey;
    const QString path = QDir(dir).filePath(key.toString(QUuid::WithoutBraces) + u'.' +
                                            suffixForMimeType(mimeType));

    // The link object exists before the files, so that a failure below
    // removes what was written.
    std::shared_ptr<LiveLink> link(new LiveLink(key, path, mimeType, delegate));
    const QByteArray data = linkDataBytes(linkData);
    if (!writeWhole(path, content, &reason) || !writeWhole(link->m_linkDataPath, data, &reason)) {
        link->m_delegate = nullptr;
        link->close();
        return fail(reason);
    }
    link->m_lastContent = content;
    link->m_lastLinkData = data;
    link->m_watcher->addPath(path);
    link->m_watcher->addPath(link->m_linkDataPath);
    link->m_watcher->addPath(dir);

    qint64 pid = 0;
    if (!QProcess::startDetached(program, {path}, dir, &pid)) {
        link->m_delegate = nullptr;
        link->close();
        return fail(QStringLiteral("The editing program %1 did not start.")
                        .arg(QDir::toNativeSeparators(program)));
    }
    return link;
}

} // namespace platform

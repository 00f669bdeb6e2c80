// The online order of a card: the front rendered as a PDF with bleed, posted
// to the shop chosen from the print-shop list, and the shop's answer page
// opened in the browser.
//
// The card carries personal data, so it only ever travels over https, the
// PDF lives in the user's private temporary folder and is removed once the
// upload is over, and only an answer that is one plain https address is
// opened.

#include "app/document/CCDocumentExport.h"
#include "app/document/CDocument.h"
#include "app/document/IOnlineOrder.h"
#include "app/environment/CAEnvironment.h"
#include "app/environment/CCEnvironment.h"
#include "drawing/CDDDrawer.h"
#include "model/CQVDocument.h"
#include "platform/kvc/KeyValueCoding.h"
#include "platform/strings/StringTable.h"

#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>
#include <QTemporaryFile>
#include <algorithm>
#include <memory>

namespace {

constexpr double kUploadBleed = 9.0;
constexpr qint64 kTempFileLifeSecs = 86400;

IPrintshopUploader*& uploader()
{
    static IPrintshopUploader* registered = nullptr;
    return registered;
}

CDocument::URLOpener& urlOpener()
{
    static CDocument::URLOpener opener;
    return opener;
}

QString pwDots(const char* key)
{
    return platform::localized(QStringLiteral("pw"), QString::fromUtf8(key)) + QChar(0x2026);
}

bool isHttps(const QUrl& url)
{
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

QUrl shopAddress(const QVariantMap& shop, const char* key)
{
    return QUrl(shop.value(QString::fromLatin1(key)).toString(), QUrl::StrictMode);
}

} // namespace

void CDocument::setPrintshopUploader(IPrintshopUploader* uploader_)
{
    uploader() = uploader_;
}

IPrintshopUploader* CDocument::printshopUploader()
{
    return uploader();
}

void CDocument::setURLOpener(URLOpener opener)
{
    urlOpener() = std::move(opener);
}

void CDocument::openURL(const QUrl& url)
{
    if (!isHttps(url)) {
        qWarning().noquote() << "Not opening an address that is not https:" << url.toDisplayString();
        return;
    }
    if (urlOpener())
        urlOpener()(url);
    else
        QDesktopServices::openUrl(url);
}

QUrl CDocument::orderPageFromReply(const QByteArray& reply)
{
    QByteArray text = reply;
    // The answer buffer is zero-terminated; what follows a zero is not part of it.
    if (const qsizetype zero = text.indexOf('\0'); zero >= 0)
        text.truncate(zero);
    text = text.trimmed();
    if (text.isEmpty() || text.contains('\n') || text.contains('\r'))
        return QUrl();
    const QString line = QString::fromUtf8(text);
    if (line.toUtf8() != text)
        return QUrl();
    // One address, not several glued together.
    if (line.count(QStringLiteral("://")) != 1 || line.contains(QLatin1Char(' ')))
        return QUrl();
    const QUrl url(line, QUrl::StrictMode);
    if (!isHttps(url))
        return QUrl();
    const QString rest = url.path() + url.query() + url.fragment();
    if (rest.contains(QLatin1String("javascript:"), Qt::CaseInsensitive) ||
        rest.contains(QLatin1String("data:"), Qt::CaseInsensitive))
        return QUrl();
    return url;
}

QString CDocument::printshopTempFolder(const QDateTime& now)
{
    const QString base = CCEnvironment::tempPath();
    if (base.isEmpty()) {
        qWarning("Can't get the temp directory!");
        return QString();
    }
    const QString folder = base + QStringLiteral("/PWKTempFiles");
    const QFileInfo info(folder);
    if (info.exists() && !info.isDir()) {
        qWarning("Error write to the temp file!");
        return QString();
    }
    if (!info.exists() && !QDir().mkpath(folder)) {
        qWarning("Can't get the temp directory!");
        return QString();
    }
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                      QFileDevice::ExeOwner);
    // Creation times are often unknown here; the last change tells the age.
    const QFileInfoList files =
        QDir(folder).entryInfoList(QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& file : files) {
        const QDateTime changed = file.fileTime(QFileDevice::FileModificationTime);
        if (!changed.isValid()) {
            qWarning("Can't get attributes of the temp file!");
            return QString();
        }
        if (changed.secsTo(now) > kTempFileLifeSecs)
            QFile::remove(file.absoluteFilePath());
    }
    return folder;
}

QStringList CDocument::onlineOrderFields(const QString& cardType) const
{
    const CQVDocument* model = qvDocument();
    const double width = model ? model->GetLabelSizeX() : 0.0;
    const double height = model ? model->GetLabelSizeY() : 0.0;
    const double longSide = std::max(width, height) / 72.0;
    const double shortSide = std::min(width, height) / 72.0;
    return {QStringLiteral("cardname=%1").arg(CAEnvironment::urlEncode(displayName())),
            QStringLiteral("type=%1").arg(cardType),
            QStringLiteral("width=%1").arg(longSide, 0, 'f', 2),
            QStringLiteral("height=%1").arg(shortSide, 0, 'f', 2)};
}

void CDocument::onlinePrintDocument(const QString& cardType, const QVariantMap& shop,
                                    IOnlineOrderProgress* progress, std::function<void()> finished)
{
    const auto finish = [finished] {
        if (finished)
            finished();
    };
    const QUrl errorURL = shopAddress(shop, "ErrorURL");
    const bool upload =
        !shop.isEmpty() && platform::kvc::KeyValueCoding::boolValue(shop.value(QStringLiteral("Upload")));
    if (!upload) {
        const QUrl page = shopAddress(shop, "URL");
        openURL(page.isValid() && !page.isEmpty() ? page : errorURL);
        finish();
        return;
    }

    if (progress)
        progress->showPreparing(pwDots("Preparing the card for upload"));
    const auto hide = [progress] {
        if (progress)
            progress->hide();
    };

    CQVDocument* model = qvDocument();
    QByteArray pdf;
    if (model) {
        CDDDrawer drawer(false);
        drawer.mScale = 600.0 / 72.0;
        // A card taller than wide is laid out sideways.
        drawer.mPrintShopUpload = true;
        QString error;
        pdf = CCDocumentExport::PDFDataForComponents(nullptr, model, kUploadBleed, false, 0,
                                                     &drawer, &error);
        if (pdf.isEmpty())
            qWarning().noquote() << "The card could not be rendered for the upload:" << error;
    }
    const QString folder = printshopTempFolder();
    if (folder.isEmpty() || pdf.isEmpty()) {
        hide();
        finish();
        return;
    }
    auto file = std::make_shared<QTemporaryFile>(folder + QStringLiteral("/tmpXXXXXX.pdf"));
    if (!file->open() || file->write(pdf) != pdf.size() || !file->flush()) {
        qWarning("Error write to the temp file!");
        hide();
        finish();
        return;
    }
    file->close();

    const QUrl url = shopAddress(shop, "URL");
    IPrintshopUploader* poster = uploader();
    if (!isHttps(url) || !poster) {
        if (!url.isEmpty() && !isHttps(url))
            qWarning().noquote() << "Not uploading to an address that is not https:" << url.toDisplayString();
        if (!poster)
            qWarning("No print-shop upload is installed");
        hide();
        openURL(errorURL);
        finish();
        return;
    }
    if (progress)
        progress->showUploading(pwDots("Uploading your card to the online printshop"), pdf.size());
    QPointer<CDocument> self(this);
    poster->post(
        url, file->fileName(), onlineOrderFields(cardType),
        [self, progress](qint64 sent, qint64) {
            if (self && progress)
                progress->setBytesSent(sent);
        },
        [self, file, progress, errorURL, finish](bool ok, const QByteArray& reply) {
            // The card is on its way or refused: either way it leaves this machine's disk.
            file->remove();
            if (!self)
                return;
            if (progress)
                progress->hide();
            const QUrl page = ok ? orderPageFromReply(reply) : QUrl();
            if (page.isValid())
                openURL(page);
            else
                openURL(errorURL);
            finish();
        });
}

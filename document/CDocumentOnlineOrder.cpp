// The online order of a card: the front rendered as a PDF with bleed, posted
// to the shop chosen from the print-shop list, and the shop's answer page
// opened in the browser.
//
// The card carries personal data, so it only ever travels over https, the
// PDF lives in the user's private temporary folder and is removed once the
// upload is over, and only an answer that is one plain https address is
// opened.

#include "document/CCDocumentExport.h"
#include "document/CDocument.h"
#include "document/IOnlineOrder.h"
#include "environment/CAEnvironment.h"
#include "environment/CCEnvironment.h"
#include "drawing/CDDDrawer.h"
#include "layouts/PrintshopUpload.h"
#include "model/CQVDocument.h"
#include "platform/kvc/KeyValueCoding.h"
#include "platform/strings/StringTable.h"

#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <algorithm>
#include <memory>

namespace {

// In points, so an eighth of an inch of bleed.
constexpr double kUploadBleed = 9.0;

// The https multipart upload of the layouts library, on its worker thread.
class CurlPrintshopUploader : public IPrintshopUploader
{
public:
    // The upload object outlives this call and deletes itself once its finished signal has been
    // handled. What the caller gets back is a cancel function, not the object. The signals are
    // connected before the start so that none can be missed.
    std::function<void()> post(const QUrl& url, const QString& filePath, const QStringList& fields,
                               Progress progress, Done done) override
    {
        auto* upload = new CPrintshopUpload({url, filePath, fields, true});
        QObject::connect(upload, &CPrintshopUpload::progressed, upload,
                         [progress](double sent, double total) {
                             if (progress)
                                 progress(qint64(sent), qint64(total));
                         });
        QObject::connect(upload, &CPrintshopUpload::finished, upload,
                         [upload, done](bool accepted, const QByteArray& reply, const QString& failure) {
                             if (!accepted)
                                 qWarning().noquote() << "The print-shop upload failed:" << failure;
                             if (done)
                                 done(accepted, reply);
                             // Deletion is deferred because this runs inside the object's own
                             // signal; deleting it at once would pull it away from under its
                             // caller.
                             upload->deleteLater();
                         });
        upload->start();
        // The guard turns null when the upload is deleted, so a cancel function kept beyond the
        // end of the transfer does nothing.
        QPointer<CPrintshopUpload> guard(upload);
        return [guard] {
            if (guard)
                guard->cancel();
        };
    }
};

// Returns a reference to the one shared slot, so the same function serves for reading and for
// setting. The uploader in it is not owned.
IPrintshopUploader*& uploader()
{
    static IPrintshopUploader* registered = nullptr;
    return registered;
}

// Chosen anew for each order: the registered uploader if there is one, else the built-in one,
// which is created on first use. Setting null brings the built-in one back.
IPrintshopUploader& activeUploader()
{
    static CurlPrintshopUploader curl;
    return uploader() ? *uploader() : curl;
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
    return isHttpsAddress(url);
}

// Strict parsing turns a malformed address into an invalid one instead of repairing it. A missing
// key gives an empty address, which callers have to expect.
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

// The address check comes before both ways of opening, so a replaced opener is bound by it as much
// as the browser is. A refused address is logged and nothing opens.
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
    // An answer kept in a zero-terminated buffer ends at the zero.
    const qsizetype zero = reply.indexOf('\0');
    // The leading :: is needed: without it the name would mean this member function, which would
    // call itself without end.
    return ::orderPageFromReply(zero >= 0 ? reply.left(zero) : reply);
}

QString CDocument::printshopTempFolder(const QDateTime& now)
{
    const QString folder = PrintshopTempFiles::folder();
    // A failed clean-up counts like a missing folder, so a folder is handed out only after its old
    // files have been dealt with.
    if (folder.isEmpty() || !PrintshopTempFiles::purge(folder, now))
        return QString();
    return folder;
}

QStringList CDocument::onlineOrderFields(const QString& cardType) const
{
    const CQVDocument* model = qvDocument();
    // Without a model the card size is an invalid QSizeF, not 0 x 0.
    const QSizeF card = model ? QSizeF(model->GetLabelSizeX(), model->GetLabelSizeY()) : QSizeF();
    return printshopUploadFields(displayName(), cardType, card);
}

// Runs in stages: a shop without uploads is only opened, otherwise the card is rendered, written
// to a file, and posted. Each early exit calls `finished` before returning. Once the upload has
// begun, that call passes to the completion callback, which may come long after this function has
// returned.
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
        // The error page stands in only for a page that is missing or malformed. A well-formed
        // address that is not https goes to openURL and is refused there.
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
    // An empty PDF and a failed write both end as an empty path, so one check covers them. The
    // order then stops with nothing posted and no page opened.
    const QString file = pdf.isEmpty() ? QString() : PrintshopTempFiles::writeUploadFile(pdf);
    if (file.isEmpty()) {
        hide();
        finish();
        return;
    }

    const QUrl url = shopAddress(shop, "URL");
    // The file already exists at this point, so this exit has to remove it as well as hide the
    // progress.
    if (!isHttps(url)) {
        if (!url.isEmpty())
            qWarning().noquote() << "Not uploading to an address that is not https:" << url.toDisplayString();
        QFile::remove(file);
        hide();
        openURL(errorURL);
        finish();
        return;
    }
    if (progress)
        progress->showUploading(pwDots("Uploading your card to the online printshop"), pdf.size());
    // The document may be closed during the upload, so the callbacks hold a pointer that turns
    // null with it. The flag is shared because the completion callback sets it while this function
    // may still be running.
    QPointer<CDocument> self(this);
    auto ended = std::make_shared<bool>(false);
    const std::function<void()> cancel = activeUploader().post(
        url, file, onlineOrderFields(cardType),
        [self, progress](qint64 sent, qint64) {
            if (self && progress)
                progress->setBytesSent(sent);
        },
        [self, file, progress, errorURL, finish, ended](bool ok, const QByteArray& reply) {
            *ended = true;
            // The card is on its way or refused: either way it leaves this machine's disk.
            QFile::remove(file);
            // The file is removed before this check, so it goes even when the document has gone.
            // In that case the progress is not touched and `finished` is not called.
            if (!self)
                return;
            if (progress) {
                // The handler is dropped before hiding, so the progress keeps no way to cancel an
                // upload that is over.
                progress->setCancelHandler({});
                progress->hide();
            }
            // A failed upload and an answer that is no acceptable address both give an invalid
            // page, and both lead to the shop's error page.
            const QUrl page = ok ? orderPageFromReply(reply) : QUrl();
            if (page.isValid())
                openURL(page);
            else
                openURL(errorURL);
            finish();
        });
    // An uploader may finish before post returns, for instance when it fails at once. The callback
    // has then already cleared the handler, and setting it here would bring back a cancel for a
    // finished order.
    if (progress && cancel && !*ended)
        progress->setCancelHandler(cancel);
}

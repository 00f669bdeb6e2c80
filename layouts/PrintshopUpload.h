#pragma once

// Ordering a card at an online print shop: the card's PDF is posted with a
// few form fields as a multipart request over https, and the shop answers
// with the address of its order page.
//
// How a window runs an order (all on the main thread unless said otherwise):
//
//   // 1. The PDF goes into a private, unique temporary file (old ones are
//   //    purged first). An empty path means failure; the reason is logged.
//   const QString file = PrintshopTempFiles::writeUploadFile(pdfBytes);
//
//   // 2. The fields, in the shop's order: cardname, type, width, height.
//   const QStringList fields = printshopUploadFields(displayName, type, cardSize);
//
//   // 3. The transfer runs on a worker thread of the job; the job removes
//   //    the file when it ends.
//   auto* upload = new CPrintshopUpload({shopURL, file, fields}, window);
//   showUploadProgress(upload, progressSheet);      // layouts/ui: bar + Cancel
//   QObject::connect(upload, &CPrintshopUpload::finished, window,
//       [=](bool accepted, const QByteArray& reply, const QString& error) {
//           const QUrl order = accepted ? orderPageFromReply(reply) : QUrl();
//           if (order.isValid())
//               QDesktopServices::openUrl(order);
//           else if (isHttpsAddress(errorURL))
//               QDesktopServices::openUrl(errorURL);  // `error` says why
//           upload->deleteLater();
//       });
//   upload->start();
//
// `finished` always comes exactly once, queued to the job's thread, also
// after cancel(). Deleting a running job cancels it, waits for its worker
// and reports nothing.
// A caller with its own thread can call qvPostFileWithParams() directly with
// a CUploadProgress of its own.

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <atomic>
#include <cstddef>
#include <thread>

// What a transfer reports while it runs, on the thread that runs it (libcurl
// calls it at least once a second, also while nothing moves).
class CUploadProgress
{
public:
    virtual ~CUploadProgress() = default;
    // total: bytes of the request body (0 while unknown); sent: bytes so far.
    // Answering false aborts the transfer at once.
    virtual bool uploadProgressed(double total, double sent) = 0;
};

// Posts the file as the part "cardfile", then each field ("name=value",
// see formparse) in order, to an https url, and blocks until the shop has
// answered. True when the shop accepted the upload: the transfer ended
// without error and the response code is 2xx. The reply body is kept in
// the buffer, zero-terminated, when one is given; a reply that does not fit
// (more than replyBufferSize - 1 bytes) fails the upload. Any url that is
// not https fails before a connection is made. Time limits: 30 s to
// connect, and a transfer slower than 1 KiB/s for 60 s is ended.
bool qvPostFileWithParams(const char* url, const char* filePath, char* replyBuffer,
                          std::size_t replyBufferSize, CUploadProgress* progress,
                          const char* const* fields, int fieldCount);

// What became of a transfer beyond its verdict.
struct CUploadOutcome
{
    // The shop's HTTP status; 0 when it never answered.
    long responseCode = 0;
    // Bytes of the reply kept in the buffer.
    std::size_t replyLength = 0;
    // Why the upload failed, for the user; empty when it was accepted.
    QString failure;
};

// The same, telling what became of the transfer (outcome may be null).
bool qvPostFileWithParams(const char* url, const char* filePath, char* replyBuffer,
                          std::size_t replyBufferSize, CUploadProgress* progress,
                          const char* const* fields, int fieldCount, CUploadOutcome* outcome);

// Tests only: the certificate file (PEM) of the test's own authority in
// place of the system's store (empty: the system's again), and a shorter
// low-speed period in seconds (0: the 60 s again). Set them before the
// upload starts.
void setPrintshopUploadCAFileForTesting(const QByteArray& path);
void setPrintshopUploadLowSpeedTimeForTesting(long seconds);

// The order page a shop's reply names: the reply must be valid UTF-8 and
// one line (a final line break aside) holding an https address with a host.
// An invalid QUrl for any other reply; the browser then opens nothing of it.
QUrl orderPageFromReply(const QByteArray& reply);

// Whether a shop address may be opened or posted to: https with a host.
bool isHttpsAddress(const QUrl& url);

// The four fields of an order: "cardname=" the name percent-encoded byte by
// byte, "type=" the card type ("US", "EU" or "custom"), "width=" and
// "height=" the larger and the smaller side in inches with two decimals.
// cardSize is in points.
QStringList printshopUploadFields(const QString& cardName, const QString& cardType,
                                  const QSizeF& cardSize);

// The upload files: "PWKTempFiles" in the application's private temporary
// folder (mode 0700, removed at exit).
namespace PrintshopTempFiles {

inline constexpr qint64 kMaximumAgeSeconds = 86400;

// The folder, made when missing; empty (and logged) when there is none.
QString folder();
// Deletes the files of the folder last modified more than a day before now.
// False (and logged) when a file's attributes cannot be read.
bool purge(const QString& folder, const QDateTime& now);
// Purges the folder and writes the PDF into a new file of a unique name in
// it; its path, or empty (and logged) on failure.
QString writeUploadFile(const QByteArray& pdf,
                        const QDateTime& now = QDateTime::currentDateTimeUtc());

} // namespace PrintshopTempFiles

// One upload on a worker thread, reported back to the thread the job lives in.
class CPrintshopUpload : public QObject, private CUploadProgress
{
    Q_OBJECT

public:
    struct Request
    {
        QUrl url;
        QString filePath;
        QStringList fields;
        // The file goes when the transfer ends, whatever its outcome.
        bool removeFileWhenDone = true;
    };
    // The most a shop's reply may hold (the order page's address).
    static constexpr std::size_t kReplyBufferSize = 512;

    explicit CPrintshopUpload(Request request, QObject* parent = nullptr);
    ~CPrintshopUpload() override;

    // Starts the worker; once only.
    void start();
    // Any thread: aborts the transfer at its next progress call.
    void cancel() { m_cancelled.store(true); }
    bool isCancelled() const { return m_cancelled.load(); }
    bool isRunning() const { return m_running; }

signals:
    // Bytes of the request body sent and in all; only the latest of several
    // quick reports arrives.
    void progressed(double sent, double total);
    // accepted as qvPostFileWithParams answers; reply is the body kept;
    // failure says why a failed upload failed.
    void finished(bool accepted, const QByteArray& reply, const QString& failure);

private:
    bool uploadProgressed(double total, double sent) override;
    void run();
    void deliverProgress();

    Request m_request;
    std::thread m_worker;
    std::atomic<bool> m_cancelled{false};
    std::atomic<bool> m_progressPending{false};
    std::atomic<double> m_total{0};
    std::atomic<double> m_sent{0};
    bool m_running = false;
    bool m_started = false;
};

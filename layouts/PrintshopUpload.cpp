/*
 * Posts a card's PDF and its order fields to a shop over https, with the address checks, temporary
 * file and worker thread this needs. The job turns its request into byte strings on its worker and
 * calls the blocking post function, which builds a multipart form, sets up libcurl and turns the
 * result into an outcome with a message. Meanwhile libcurl calls back for reply bytes and
 * progress. Progress and the final result reach the job's own thread through queued calls. The
 * upload file must be written before the job starts, since the job reads it and by default removes
 * it.
 */
#include "layouts/PrintshopUpload.h"

#include "environment/CAEnvironment.h"
#include "environment/CCEnvironment.h"
#include "layouts/PrintshopUploadCurl.h"
#include "platform/strings/StringTable.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QTemporaryFile>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <vector>

namespace {

// curl_easy_setopt is variadic and reads these options as long, so these constants have to stay
// long.
constexpr long kConnectTimeoutSeconds = 30;
constexpr long kLowSpeedBytesPerSecond = 1024;
constexpr long kLowSpeedSeconds = 60;
// Counted in bytes: a name of 255 still passes, one of 256 does not.
constexpr std::size_t kMaximumNameLength = 255;

QString pw(const char* key)
{
    return platform::localized(QStringLiteral("pw"), QString::fromUtf8(key));
}

// Overrides that a test's thread writes and worker threads read; hold the mutex for either value.
struct TestSettings
{
    std::mutex mutex;
    QByteArray caFile;
    long lowSpeedSeconds = kLowSpeedSeconds;
};

TestSettings& testSettings()
{
    static TestSettings settings;
    return settings;
}

// curl_global_init has to run before a handle is made, and several workers may arrive together:
// call_once lets one run it while the others wait. A failure is kept too, so later uploads get the
// same answer without another try.
CURLcode globalInit()
{
    static std::once_flag once;
    static CURLcode result = CURLE_FAILED_INIT;
    std::call_once(once, [] { result = curl_global_init(CURL_GLOBAL_ALL); });
    return result;
}

// Without a buffer the reply is read and dropped; libcurl would print it on
// standard output otherwise.
std::size_t discard_data(char*, std::size_t size, std::size_t count, void*)
{
    return size * count;
}

// Picks the user's text for a failed transfer. A write error stems from write_data taking fewer
// bytes than offered, an abort from progress_callback answering 1. Other codes use libcurl's
// detail text, or its general text when the error buffer stayed empty.
QString transferFailure(CURLcode code, const char* detail)
{
    switch (code) {
    case CURLE_ABORTED_BY_CALLBACK:
        return pw("The upload was cancelled.");
    case CURLE_OPERATION_TIMEDOUT:
        return pw("The print shop did not answer in time.");
    case CURLE_WRITE_ERROR:
        return pw("The print shop's answer is too long.");
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
        return pw("The print shop's identity could not be verified.");
    default:
        break;
    }
    const QString text =
        detail && *detail ? QString::fromUtf8(detail) : QString::fromUtf8(curl_easy_strerror(code));
    return pw("The upload failed: %1").arg(text);
}

// Answers false so that a failing check can log, record and leave in one return statement. The
// outcome's status is left as it is, so a refused upload keeps the HTTP status stored before.
bool fail(CUploadOutcome* outcome, const QString& why)
{
    qWarning().noquote() << why;
    if (outcome)
        outcome->failure = why;
    return false;
}

// Owns what one transfer allocates.
struct Transfer
{
    CURL* easy = nullptr;
    curl_mime* form = nullptr;
    // Runs on early returns as well. curl_mime_free accepts null, so a form that was never made
    // needs no check.
    ~Transfer()
    {
        // The form outlives the handle that posts it.
        if (easy)
            curl_easy_cleanup(easy);
        curl_mime_free(form);
    }
};

} // namespace

// --- libcurl's callbacks and the form ---------------------------------------------------

std::size_t write_data(char* data, std::size_t size, std::size_t count, void* state)
{
    auto* reply = static_cast<PrintshopReplyState*>(state);
    // A size of 0 has to be refused here, because size - 1 below would wrap round to a huge
    // number.
    if (!reply || !reply->buffer || reply->size == 0)
        return 0;
    if (count != 0 && size > std::numeric_limits<std::size_t>::max() / count)
        return 0;
    // One byte stays reserved for the closing zero. With size 512 and 500 bytes used the room is
    // 11; of a chunk of 20 bytes 11 are kept, and the answer 11 instead of 20 makes libcurl stop
    // with CURLE_WRITE_ERROR.
    const std::size_t room = reply->size - 1 - std::min(reply->used, reply->size - 1);
    const std::size_t taken = std::min(room, size * count);
    std::memcpy(reply->buffer + reply->used, data, taken);
    reply->used += taken;
    // Written after each chunk, so the buffer is a proper C string even when the transfer breaks
    // off midway.
    reply->buffer[reply->used] = '\0';
    return taken;
}

// A null observer lets the transfer run on. The observer's true becomes 0, which libcurl takes as
// "go on"; false becomes 1, and the transfer ends with CURLE_ABORTED_BY_CALLBACK.
int progress_callback(void* progress, curl_off_t, curl_off_t, curl_off_t uploadTotal,
                      curl_off_t uploadNow)
{
    auto* observer = static_cast<CUploadProgress*>(progress);
    if (!observer)
        return 0;
    return observer->uploadProgressed(double(uploadTotal), double(uploadNow)) ? 0 : 1;
}

// Splits at the first equals sign: "a=b=c" gives the name "a" and the value "b=c", and "a=" gives
// an empty value, while "=b" and "b" are refused. libcurl copies name and value, so the field's
// memory need not outlive the call.
int formparse(const char* field, curl_mime* form)
{
    if (!field || !form)
        return 1;
    const char* equals = std::strchr(field, '=');
    const std::size_t nameLength = equals ? std::size_t(equals - field) : 0;
    if (!equals || nameLength == 0 || nameLength > kMaximumNameLength) {
        qWarning().noquote() << "Illegally formatted input field!";
        return 1;
    }
    // curl_mime_name wants a zero-terminated name, but in the field the equals sign follows it;
    // hence the copy.
    const std::string name(field, nameLength);
    const char* value = equals + 1;
    // The command-line syntax would put a local file, or its content, into
    // the upload; the only file of an order is its card.
    if (*value == '@' || *value == '<') {
        qWarning().noquote() << QStringLiteral(
                                    "The form field \"%1\" names a file; it is not sent.")
                                    .arg(QString::fromStdString(name));
        return 1;
    }
    curl_mimepart* part = curl_mime_addpart(form);
    if (!part || curl_mime_name(part, name.c_str()) != CURLE_OK ||
        curl_mime_data(part, value, CURL_ZERO_TERMINATED) != CURLE_OK) {
        qWarning().noquote() << "Error building form post!";
        return 1;
    }
    return 0;
}

void setPrintshopUploadCAFileForTesting(const QByteArray& path)
{
    TestSettings& s = testSettings();
    std::lock_guard lock(s.mutex);
    s.caFile = path;
}

void setPrintshopUploadLowSpeedTimeForTesting(long seconds)
{
    TestSettings& s = testSettings();
    std::lock_guard lock(s.mutex);
    // Zero and negative values bring back the default of 60.
    s.lowSpeedSeconds = seconds > 0 ? seconds : kLowSpeedSeconds;
}

// --- Posting ----------------------------------------------------------------------------

bool qvPostFileWithParams(const char* url, const char* filePath, char* replyBuffer,
                          std::size_t replyBufferSize, CUploadProgress* progress,
                          const char* const* fields, int fieldCount)
{
    return qvPostFileWithParams(url, filePath, replyBuffer, replyBufferSize, progress, fields,
                                fieldCount, nullptr);
}

bool qvPostFileWithParams(const char* url, const char* filePath, char* replyBuffer,
                          std::size_t replyBufferSize, CUploadProgress* progress,
                          const char* const* fields, int fieldCount, CUploadOutcome* outcome)
{
    // Outcome and buffer are emptied before the first check, so an early failure leaves nothing of
    // a previous upload in them.
    if (outcome)
        *outcome = CUploadOutcome();
    if (replyBuffer && replyBufferSize > 0)
        replyBuffer[0] = '\0';
    if (!url || !filePath)
        return fail(outcome, pw("The upload has no address or no file."));
    // The card goes only to a shop that proves who it is.
    if (!isHttpsAddress(QUrl(QString::fromUtf8(url), QUrl::StrictMode)))
        return fail(outcome, pw("The print shop's address is no https address; nothing was sent."));
    if (globalInit() != CURLE_OK)
        return fail(outcome, pw("The network library cannot be started."));

    // Declared before anything is allocated, so each return below frees the handle and the form.
    Transfer transfer;
    transfer.easy = curl_easy_init();
    if (!transfer.easy)
        return fail(outcome, pw("The network library cannot be started."));
    transfer.form = curl_mime_init(transfer.easy);
    // A form that could not be made gives a null card, which the next check catches along with the
    // other failures. libcurl reads the file's content only while the transfer runs, so the file
    // must stay in place until curl_easy_perform returns.
    curl_mimepart* card = transfer.form ? curl_mime_addpart(transfer.form) : nullptr;
    if (!card || curl_mime_name(card, "cardfile") != CURLE_OK ||
        curl_mime_filedata(card, filePath) != CURLE_OK)
        return fail(outcome, pw("The card file cannot be read for the upload."));
    // A null array counts as no fields. A field that formparse refuses is logged and left out, and
    // the upload goes on with the rest.
    for (int i = 0; fields && i < fieldCount; ++i)
        formparse(fields[i], transfer.form);

    // Stays empty when no buffer is given, so the outcome then tells a reply length of 0.
    PrintshopReplyState reply;
    const bool collect = replyBuffer && replyBufferSize > 0;
    if (collect) {
        reply.buffer = replyBuffer;
        reply.size = replyBufferSize;
    }
    QByteArray caFile;
    long lowSpeedSeconds;
    {
        // The values are copied and the lock is released before the transfer starts; held any
        // longer, it would make other uploads wait for this one.
        TestSettings& s = testSettings();
        std::lock_guard lock(s.mutex);
        caFile = s.caFile;
        lowSpeedSeconds = s.lowSpeedSeconds;
    }
    char errorText[CURL_ERROR_SIZE] = {};
    CURL* easy = transfer.easy;
    curl_easy_setopt(easy, CURLOPT_URL, url);
    curl_easy_setopt(easy, CURLOPT_MIMEPOST, transfer.form);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    // A redirect is therefore a final answer: a 302 ends with CURLE_OK and is turned down by the
    // status check below.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 demands that the certificate names the host of the url; the peer check before it
    // only covers the chain of issuers.
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // Left unset, libcurl goes on using its default certificate store.
    if (!caFile.isEmpty())
        curl_easy_setopt(easy, CURLOPT_CAINFO, caFile.constData());
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, kLowSpeedBytesPerSecond);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, lowSpeedSeconds);
    // The transfer runs on a worker: no signals for its time-outs.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
    if (collect) {
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, write_data);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &reply);
    } else {
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, discard_data);
    }
    // By default libcurl calls no progress function. Without this line the observer would hear
    // nothing and could not abort.
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, progress_callback);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, progress);

    // Blocks until the transfer ends; write_data and progress_callback run inside this call, on
    // the same thread.
    const CURLcode result = curl_easy_perform(easy);
    long responseCode = 0;
    // Asked for even after a failure: a reply that is too long may have come with status 200, and
    // the outcome then holds both that status and the reason.
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &responseCode);
    if (outcome) {
        outcome->responseCode = responseCode;
        outcome->replyLength = reply.used;
    }
    if (result != CURLE_OK)
        return fail(outcome, transferFailure(result, errorText));
    // A shop that answers with an error status did not take the order,
    // whatever its body says; redirects are not followed either.
    if (responseCode < 200 || responseCode > 299)
        return fail(outcome,
                    pw("The print shop refused the upload (HTTP status %1).").arg(responseCode));
    return true;
}

// --- Replies, addresses and fields ------------------------------------------------------

bool isHttpsAddress(const QUrl& url)
{
    // QUrl keeps the scheme in lower case, so this comparison also accepts an address written in
    // capitals.
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

QUrl orderPageFromReply(const QByteArray& reply)
{
    if (reply.isEmpty() || reply.contains('\0') || !reply.isValidUtf8())
        return QUrl();
    QByteArray line = reply;
    // The order matters: of a closing "\r\n" the newline goes first and then the return. Of "\n\n"
    // only one goes, and the loop below refuses the other.
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    for (const char c : line) {
        // Where char is signed, bytes from 0x80 up are negative and would pass for controls, so
        // non-ASCII text would be refused.
        const auto byte = static_cast<unsigned char>(c);
        // One line of one address: no further lines, blanks or controls.
        if (byte <= 0x20 || byte == 0x7f)
            return QUrl();
    }
    const QUrl url(QString::fromUtf8(line), QUrl::StrictMode);
    return isHttpsAddress(url) ? url : QUrl();
}

QStringList printshopUploadFields(const QString& cardName, const QString& cardType,
                                  const QSizeF& cardSize)
{
    // There are 72 points to an inch. The larger side becomes the width whichever way the card
    // lies: 252 x 144 and 144 x 252 points both give "width=3.50" and "height=2.00".
    const double a = std::abs(cardSize.width()) / 72.0;
    const double b = std::abs(cardSize.height()) / 72.0;
    return {QStringLiteral("cardname=") + CAEnvironment::urlEncode(cardName),
            QStringLiteral("type=") + cardType, QString::asprintf("width=%.2f", std::max(a, b)),
            QString::asprintf("height=%.2f", std::min(a, b))};
}

// --- The upload files -------------------------------------------------------------------

namespace PrintshopTempFiles {

// Makes the folder with owner-only permissions, or sets them again on one that exists. A link is
// refused even when it leads to a folder, as the files would land wherever it points. The parent
// must exist, since mkdir makes one level only.
QString folder()
{
    const QString temp = CCEnvironment::tempPath();
    if (temp.isEmpty()) {
        qWarning().noquote() << "Can't get the temp directory!";
        return QString();
    }
    const QString path = QDir(temp).filePath(QStringLiteral("PWKTempFiles"));
    const QFileInfo info(path);
    constexpr QFile::Permissions kPrivate = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    if (!info.exists()) {
        if (!QDir().mkdir(path, kPrivate)) {
            qWarning().noquote() << "Can't get the temp directory!" << path;
            return QString();
        }
    } else if (!info.isDir() || info.isSymLink()) {
        qWarning().noquote() << "Can't get the temp directory!" << path;
        return QString();
    } else if (!QFile::setPermissions(path, kPrivate)) {
        qWarning().noquote() << "Can't get the temp directory!" << path;
        return QString();
    }
    return path;
}

bool purge(const QString& folder, const QDateTime& now)
{
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden |
                                                           QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& file : files) {
        // Creation times are often unknown here; a file is as old as its
        // last change.
        const QDateTime modified = file.lastModified();
        if (!modified.isValid()) {
            qWarning().noquote() << "Can't get attributes of the temp file!"
                                 << file.absoluteFilePath();
            return false;
        }
        // An age of exactly 86400 seconds stays and 86401 goes; a change time later than now gives
        // a negative age and stays too. A failed removal is only logged and the loop goes on,
        // unlike the unreadable time above, which ends the purge.
        if (modified.secsTo(now) > kMaximumAgeSeconds && !QFile::remove(file.absoluteFilePath()))
            qWarning().noquote() << "The old upload file cannot be removed:"
                                 << file.absoluteFilePath();
    }
    return true;
}

QString writeUploadFile(const QByteArray& pdf, const QDateTime& now)
{
    const QString dir = folder();
    if (dir.isEmpty() || !purge(dir, now))
        return QString();
    QTemporaryFile file(QDir(dir).filePath(QStringLiteral("tmpXXXXXX.pdf")));
    // The file has to outlive this object, because only its path is handed back. From then on it
    // belongs to the caller, or to the upload job that gets the path.
    file.setAutoRemove(false);
    if (!file.open()) {
        qWarning().noquote() << "Error write to the temp file!" << file.errorString();
        return QString();
    }
    const QString path = file.fileName();
    // The flush brings errors such as a full disk to light here, while the partial file can still
    // be removed and an empty path returned.
    if (file.write(pdf) != pdf.size() || !file.flush()) {
        qWarning().noquote() << "Error write to the temp file!" << file.errorString();
        file.close();
        QFile::remove(path);
        return QString();
    }
    file.close();
    return path;
}

} // namespace PrintshopTempFiles

// --- The job on its worker --------------------------------------------------------------

CPrintshopUpload::CPrintshopUpload(Request request, QObject* parent)
    : QObject(parent), m_request(std::move(request))
{}

// The worker uses this object's members until it ends, and destroying a joinable std::thread would
// end the program, so the join has to come first. Queued calls not yet delivered are dropped with
// the QObject.
CPrintshopUpload::~CPrintshopUpload()
{
    cancel();
    if (m_worker.joinable())
        m_worker.join();
}

// Call it on the job's thread: m_started and m_running are plain bools that the worker's own code
// leaves alone. m_started is not reset, so a finished job cannot run again.
void CPrintshopUpload::start()
{
    if (m_started)
        return;
    m_started = true;
    m_running = true;
    m_worker = std::thread([this] { run(); });
}

// Runs on the worker. The numbers are stored before the flag is tested, and only the report that
// finds the flag clear queues a call: reports of 10, 20 and 30 bytes before the job's thread gets
// round to it give one signal with 30.
bool CPrintshopUpload::uploadProgressed(double total, double sent)
{
    m_total.store(total);
    m_sent.store(sent);
    if (!m_progressPending.exchange(true))
        QMetaObject::invokeMethod(
            this, [this] { deliverProgress(); }, Qt::QueuedConnection);
    return !m_cancelled.load();
}

void CPrintshopUpload::deliverProgress()
{
    // Cleared before the numbers are read, so a report arriving in between queues a further call.
    // Cleared afterwards, it could find the flag still set and its numbers would be lost.
    m_progressPending.store(false);
    // The signal takes sent before total, the reverse of uploadProgressed.
    emit progressed(m_sent.load(), m_total.load());
}

void CPrintshopUpload::run()
{
    const QByteArray url = m_request.url.toEncoded();
    const QByteArray path = QFile::encodeName(m_request.filePath);
    // Owns the text that the pointers in fields refer to, so it must stay unchanged until the post
    // returns.
    std::vector<QByteArray> fieldBytes;
    for (const QString& field : m_request.fields)
        fieldBytes.push_back(field.toUtf8());
    std::vector<const char*> fields;
    for (const QByteArray& field : fieldBytes)
        fields.push_back(field.constData());

    char buffer[kReplyBufferSize] = {};
    CUploadOutcome outcome;
    bool accepted = false;
    // A cancel that comes before this point saves the connection, but the file is still handled
    // and finished still reported below.
    if (m_cancelled.load()) {
        outcome.failure = pw("The upload was cancelled.");
    } else {
        accepted = qvPostFileWithParams(url.constData(), path.constData(), buffer, sizeof buffer,
                                        this, fields.data(), int(fields.size()), &outcome);
    }
    // Done before the result is queued, so a slot on finished already finds the file gone.
    if (m_request.removeFileWhenDone && !m_request.filePath.isEmpty())
        QFile::remove(m_request.filePath);
    // The length comes from the outcome, so a zero byte within the reply survives and
    // orderPageFromReply can refuse it. The bytes are copied because the buffer ends with this
    // function.
    const QByteArray reply(buffer, qsizetype(outcome.replyLength));
    const QString failure = outcome.failure;
    QMetaObject::invokeMethod(
        this,
        [this, accepted, reply, failure] {
            // Runs on the job's thread, as a thread cannot join itself. The worker has nothing
            // left to do after queuing this, so the wait is short. m_running is cleared before the
            // signal, so slots see a job that has ended.
            if (m_worker.joinable())
                m_worker.join();
            m_running = false;
            emit finished(accepted, reply, failure);
        },
        Qt::QueuedConnection);
}

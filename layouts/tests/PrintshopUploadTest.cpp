// Ordering at a print shop against a loopback HTTPS shop: the multipart
// form the shop receives, its verdicts (reply size, status, time, Cancel,
// trust), what a field may put into the form, which replies open a page,
// and the private upload files.

#include "layouts/PrintshopUpload.h"

#include "environment/CCEnvironment.h"
#include "layouts/PrintshopUploadCurl.h"
#include "tests/support/LoopbackHttpsServer.h"
#include "tests/support/MultipartForm.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Waits.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QTest>
#include <atomic>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <poppler-qt6.h>
#include <sys/stat.h>
#include <thread>

namespace {

using plenwick::test::FormPart;
using plenwick::test::LoopbackHttpsServer;

// Makes a one-page PDF of 270 x 162 points, that is 3.75 x 2.25 inches, with a text that can be
// searched for after the transfer.
QByteArray cardPdf()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block ends the painter first and the writer second, which completes the
        // document. Returning the bytes from inside it would give a PDF without its end.
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QSizeF(270, 162), QPageSize::Point));
        writer.setPageMargins(QMarginsF());
        QPainter painter(&writer);
        // The rectangle is in the writer's device units, not points. At QPdfWriter's default of
        // 1200 per inch the page is 4500 units wide, so the text has ample room.
        painter.drawText(QRectF(0, 0, 2000, 500), QStringLiteral("Jo Ann Example"));
    }
    return bytes;
}

// What the signals of one job reported. The -1 values mean that no progress came at all, which a
// reported 0 would not tell.
struct Outcome
{
    bool done = false;
    bool accepted = false;
    QByteArray reply;
    QString failure;
    int progressReports = 0;
    double lastSent = -1;
    double lastTotal = -1;
};

class PrintshopUploadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp() skips the test body, so no test runs against a server that is
        // not there.
        ASSERT_TRUE(server.isListening());
        setPrintshopUploadCAFileForTesting(
            QFile::encodeName(LoopbackHttpsServer::certificateFile()));
    }
    void TearDown() override
    {
        // Both settings live outside the fixture and would carry over into later tests. TearDown()
        // also runs after a failed assertion, so they are put back even then.
        setPrintshopUploadCAFileForTesting(QByteArray());
        setPrintshopUploadLowSpeedTimeForTesting(0);
    }

    void answer(int status, const QByteArray& body, bool hold = false)
    {
        // The handler runs later, when a request comes in, so it captures the arguments by value.
        // It answers each request the same way until answer() is called again.
        server.setHandler([=](const LoopbackHttpsServer::Request&) {
            LoopbackHttpsServer::Reply reply;
            reply.status = status;
            reply.contentType = "text/plain";
            reply.body = body;
            reply.hold = hold;
            return reply;
        });
    }

    QString uploadFile()
    {
        // Each upload needs a new file, because the job deletes the one it was given.
        const QString path = PrintshopTempFiles::writeUploadFile(cardPdf());
        EXPECT_FALSE(path.isEmpty());
        return path;
    }

    // Runs one upload on its worker while this thread serves the shop.
    Outcome upload(const QStringList& fields)
    {
        // Kept in the fixture so that a test can check afterwards that the file is gone.
        lastUploadPath = uploadFile();
        CPrintshopUpload job({server.url(QStringLiteral("/order")), lastUploadPath, fields});
        Outcome outcome;
        QObject::connect(&job, &CPrintshopUpload::progressed, [&](double sent, double total) {
            ++outcome.progressReports;
            outcome.lastSent = sent;
            outcome.lastTotal = total;
        });
        QObject::connect(&job, &CPrintshopUpload::finished,
                         [&](bool accepted, const QByteArray& reply, const QString& failure) {
                             outcome.done = true;
                             outcome.accepted = accepted;
                             outcome.reply = reply;
                             outcome.failure = failure;
                         });
        // Started after both connections are made, so that no early report is missed.
        job.start();
        // The wait has to keep handling events: the server and the job's reports both need this
        // thread, and a plain blocking wait would hold up both.
        EXPECT_EVENTUALLY(outcome.done);
        // The finished report must come after the worker's end, so the job can be destroyed as
        // soon as it has arrived.
        EXPECT_FALSE(job.isRunning());
        return outcome;
    }

    QList<FormPart> lastForm() const
    {
        // No request gives an empty form, so a size check in the test fails instead of last()
        // being called on an empty list.
        if (server.requests.isEmpty())
            return {};
        const auto& request = server.requests.last();
        // The head is needed as well as the body, since the boundary that separates the parts is
        // named in its Content-Type.
        return plenwick::test::parseMultipartForm(request.head, request.body);
    }

    // The framework builds a new fixture for each test, so the request and connection counts start
    // at zero.
    LoopbackHttpsServer server;
    QString lastUploadPath;
};

TEST_F(PrintshopUploadTest, TheShopReceivesTheCardAndTheFieldsInOrder)
{
    QByteArray order = "https://shop.example/orders/";
    // The prefix has 28 characters, so 72 letters are added to make an address of exactly 100
    // bytes, well within the reply limit.
    order += QByteArray(100 - order.size(), 'a');
    ASSERT_EQ(order.size(), 100);
    answer(200, order);

    // The size is in points, 72 to the inch: 252 / 72 gives the width 3.50 and 144 / 72 the height
    // 2.00 checked below.
    const QStringList fields =
        printshopUploadFields(QStringLiteral("Q&A 1"), QStringLiteral("US"), QSizeF(252, 144));
    const Outcome outcome = upload(fields);

    EXPECT_TRUE(outcome.accepted) << qPrintable(outcome.failure);
    EXPECT_TRUE(outcome.failure.isEmpty());
    EXPECT_EQ(outcome.reply, order);
    EXPECT_EQ(orderPageFromReply(outcome.reply), QUrl(QString::fromLatin1(order)));

    ASSERT_EQ(server.requestCount(), 1);
    EXPECT_EQ(server.requests[0].method, "POST");
    EXPECT_EQ(server.requests[0].target, "/order");
    const QList<FormPart> form = lastForm();
    QList<QByteArray> names;
    for (const FormPart& part : form)
        names.append(part.name);
    // The order matters as well as the names: the card comes first and the fields follow in the
    // order of the list.
    EXPECT_EQ(names, (QList<QByteArray>{"cardfile", "cardname", "type", "width", "height"}));
    ASSERT_EQ(form.size(), 5);
    // The name is percent-encoded byte by byte, letters and digits included: Q is %51, & is %26, A
    // is %41, the space %20 and 1 is %31. The form carries it as it is, without decoding.
    EXPECT_EQ(form[1].data, "%51%26%41%20%31");
    EXPECT_EQ(form[2].data, "US");
    EXPECT_EQ(form[3].data, "3.50");
    EXPECT_EQ(form[4].data, "2.00");
    for (int i = 1; i < 5; ++i)
        EXPECT_TRUE(form[i].fileName.isEmpty()) << "plain values, not files";

    // The card is a file part holding the PDF as written.
    EXPECT_TRUE(form[0].fileName.endsWith(".pdf")) << form[0].fileName.constData();
    EXPECT_EQ(form[0].contentType, "application/pdf");
    // Parsing the received bytes again shows that the PDF arrived whole; a cut or altered file
    // could fail to load or lose its text.
    std::unique_ptr<Poppler::Document> pdf(Poppler::Document::loadFromData(form[0].data));
    ASSERT_TRUE(pdf);
    EXPECT_FALSE(pdf->isLocked());
    ASSERT_EQ(pdf->numPages(), 1);
    std::unique_ptr<Poppler::Page> page(pdf->page(0));
    EXPECT_NEAR(page->pageSizeF().width(), 270, 0.5);
    // An empty rectangle asks Poppler for the text of the whole page.
    EXPECT_TRUE(page->text(QRectF()).contains(QStringLiteral("Jo Ann")));

    // The sheet saw the whole body go out; the file is gone afterwards.
    EXPECT_GT(outcome.progressReports, 0);
    // The total counts the whole form, with the other fields and the part headers, so it must
    // exceed the size of the PDF alone.
    EXPECT_GT(outcome.lastTotal, double(form[0].data.size()));
    EXPECT_EQ(outcome.lastSent, outcome.lastTotal);
    EXPECT_FALSE(QFile::exists(lastUploadPath));
}

TEST_F(PrintshopUploadTest, TheFieldsGiveTheLongerSideAsWidthInInches)
{
    const struct
    {
        // Points divided by 72 and rounded to two decimals: 240.94 gives 3.346, so 3.35, and
        // 153.07 gives 2.126, so 2.13. The second case swaps the sides of the first and must give
        // the same fields; the square gives 1.39 twice.
        QSizeF size;
        const char* type;
        QStringList expected;
    } cases[] = {
        {{252, 144}, "US", {"cardname=%6a%6f", "type=US", "width=3.50", "height=2.00"}},
        {{144, 252}, "US", {"cardname=%6a%6f", "type=US", "width=3.50", "height=2.00"}},
        {{240.94, 153.07}, "EU", {"cardname=%6a%6f", "type=EU", "width=3.35", "height=2.13"}},
        {{100, 100}, "custom", {"cardname=%6a%6f", "type=custom", "width=1.39", "height=1.39"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(printshopUploadFields(QStringLiteral("jo"), QString::fromLatin1(c.type), c.size),
                  c.expected);
    }
}

TEST_F(PrintshopUploadTest, OnlyATwoHundredReplyThatFitsIsAnAcceptedUpload)
{
    // The reply buffer takes 512 bytes with the terminating zero, so 511 is the longest body that
    // fits.
    const QByteArray fits(511, 'x');
    const struct
    {
        // The first three cases vary the length at status 200. The last three carry a short,
        // well-formed address, so the status alone can be the cause of their refusal.
        const char* what;
        int status;
        QByteArray body;
        bool accepted;
    } cases[] = {
        {"511 bytes fill the buffer", 200, fits, true},
        {"512 bytes do not fit", 200, fits + 'x', false},
        {"600 bytes", 200, QByteArray(600, 'y'), false},
        {"server error with an address", 500, "https://shop.example/o/1", false},
        {"not found", 404, "https://shop.example/o/1", false},
        {"redirect, not followed", 302, "https://shop.example/o/1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        answer(c.status, c.body);
        // One server answers all cases, so the count is compared with its value before this one.
        // Exactly one more request shows that nothing was retried and no redirect was followed.
        const int before = server.requestCount();
        const Outcome outcome = upload({QStringLiteral("type=US")});
        EXPECT_EQ(server.requestCount(), before + 1);
        EXPECT_EQ(outcome.accepted, c.accepted);
        // The failure text is empty exactly when the upload is accepted, so callers can rely on a
        // refusal having a message.
        EXPECT_EQ(outcome.failure.isEmpty(), c.accepted) << qPrintable(outcome.failure);
        if (c.accepted)
            EXPECT_EQ(outcome.reply, c.body);
        else
            EXPECT_LE(outcome.reply.size(), 511);
    }
}

TEST_F(PrintshopUploadTest, NoAddressButHttpsIsEverConnectedTo)
{
    const QString path = uploadFile();
    const QByteArray file = QFile::encodeName(path);
    const QByteArray port = QByteArray::number(server.url().port());
    // The addresses with a port name the running server, so a connection made by mistake would
    // reach it. The others lack a host, a scheme or everything, or name a local file.
    const QByteArray urls[] = {
        "http://127.0.0.1:" + port + "/order",
        "HTTP://127.0.0.1:" + port + "/order",
        "ftp://127.0.0.1:" + port + "/order",
        "file:///etc/passwd",
        "https:///order",
        "127.0.0.1:" + port + "/order",
        "",
    };
    for (const QByteArray& url : urls) {
        SCOPED_TRACE(url.constData());
        // Filled beforehand so that the empty string checked below proves that the call cleared
        // the buffer, even though it failed early.
        char reply[512] = "stale";
        CUploadOutcome outcome;
        // This call blocks the thread that also runs the server, so the server can note a
        // connection only later. That is why the count is read at the end, after a real order.
        EXPECT_FALSE(qvPostFileWithParams(url.constData(), file.constData(), reply, sizeof reply,
                                          nullptr, nullptr, 0, &outcome));
        EXPECT_STREQ(reply, "");
        EXPECT_FALSE(outcome.failure.isEmpty());
        // Zero means that no HTTP response was received.
        EXPECT_EQ(outcome.responseCode, 0);
    }
    // A null address, no reply buffer and no outcome: the call must return false without writing
    // to any of them.
    EXPECT_FALSE(qvPostFileWithParams(nullptr, file.constData(), nullptr, 0, nullptr, nullptr, 0));
    // An order made after them is the one connection the shop sees: one of
    // theirs would have come before it.
    answer(200, "https://shop.example/o/1");
    EXPECT_TRUE(upload({QStringLiteral("type=US")}).accepted);
    EXPECT_EQ(server.connectionCount(), 1);
}

TEST_F(PrintshopUploadTest, AShopWhoseCertificateIsNotTrustedGetsNothing)
{
    answer(200, "https://shop.example/o/1");
    // Takes back the trust that SetUp() gave to the server's certificate, so verification fails
    // during the TLS handshake, before any HTTP is sent.
    setPrintshopUploadCAFileForTesting(QByteArray());
    const Outcome outcome = upload({QStringLiteral("type=US")});
    EXPECT_FALSE(outcome.accepted);
    // Requests are counted here and not connections, because the handshake itself needs a
    // connection to the shop.
    EXPECT_EQ(server.requestCount(), 0) << "no request over an unverified connection";
    EXPECT_FALSE(outcome.failure.isEmpty());
}

TEST_F(PrintshopUploadTest, AShopThatNeverAnswersIsGivenUpAfterTheLowSpeedPeriod)
{
    answer(200, "https://shop.example/o/1", /*hold=*/true);
    // One second keeps the test short; TearDown() resets the period.
    setPrintshopUploadLowSpeedTimeForTesting(1);
    const Outcome outcome = upload({QStringLiteral("type=US")});
    // The request was complete, so the failure is about the missing answer and not about a slow
    // upload.
    EXPECT_EQ(server.requestCount(), 1) << "the whole request arrived";
    EXPECT_FALSE(outcome.accepted);
    EXPECT_EQ(outcome.failure, QStringLiteral("The print shop did not answer in time."));
    EXPECT_TRUE(outcome.reply.isEmpty());
}

// The observer's false aborts the transfer at once: no further report.
TEST_F(PrintshopUploadTest, AnObserverThatCancelsEndsTheTransferAtThatCall)
{
    answer(200, "https://shop.example/o/1", /*hold=*/true);
    struct Cancelling : CUploadProgress
    {
        // Atomic because the worker thread counts while the test's thread reads.
        std::atomic<int> calls{0};
        bool uploadProgressed(double, double) override
        {
            ++calls;
            return false;
        }
    } observer;
    // These byte arrays are used by the worker through raw pointers, so they must live until it
    // has been joined.
    const QByteArray file = QFile::encodeName(uploadFile());
    const QByteArray url = server.url(QStringLiteral("/order")).toEncoded();
    std::atomic<bool> done{false};
    bool accepted = true;
    CUploadOutcome outcome;
    // The call blocks until the transfer ends, so it runs on a thread of its own while this one
    // serves the shop.
    std::thread worker([&] {
        char reply[512];
        const char* fields[] = {"type=US"};
        accepted = qvPostFileWithParams(url.constData(), file.constData(), reply, sizeof reply,
                                        &observer, fields, 1, &outcome);
        // Set last, when the result is already stored. The plain variables are read by the test
        // only after join(), which makes the worker's writes visible.
        done = true;
    });
    // Does not assert: returning from the test with a thread that was not joined would end the
    // whole program.
    EXPECT_EVENTUALLY(done.load());
    // A transfer that did not stop is let go, so that the worker ends.
    if (!done.load())
        server.releaseHeldReplies();
    worker.join();
    EXPECT_FALSE(accepted);
    EXPECT_EQ(observer.calls.load(), 1);
    EXPECT_EQ(outcome.failure, QStringLiteral("The upload was cancelled."));
}

TEST_F(PrintshopUploadTest, ACancelledJobFinishesOnceWithoutTheShopsVerdict)
{
    answer(200, "https://shop.example/o/1", /*hold=*/true);
    // The job is given no fields, so its form holds the card alone.
    CPrintshopUpload job({server.url(QStringLiteral("/order")), uploadFile(), {}});
    int finishedCount = 0;
    bool accepted = true;
    QObject::connect(&job, &CPrintshopUpload::finished,
                     [&](bool a, const QByteArray&, const QString&) {
                         ++finishedCount;
                         accepted = a;
                     });
    // Cancel once the shop holds the request: the transfer is waiting.
    job.start();
    // Without a request at the shop the rest would test something else, namely a cancel before the
    // transfer had begun, so the test stops here if none comes.
    ASSERT_EVENTUALLY_EQ(server.requestCount(), 1);
    job.cancel();
    ASSERT_EVENTUALLY(finishedCount > 0);
    // The worker has ended when the report comes: anything more it sent is
    // posted already.
    plenwick::test::drainEvents();
    EXPECT_EQ(finishedCount, 1);
    EXPECT_FALSE(accepted);

    // A job dropped while it runs stops its worker and reports nothing.
    int dropped = 0;
    // Held by a pointer so that the test chooses the moment of destruction, in the middle of the
    // transfer.
    auto running = std::make_unique<CPrintshopUpload>(
        CPrintshopUpload::Request{server.url(QStringLiteral("/order")), uploadFile(), {}});
    QObject::connect(running.get(), &CPrintshopUpload::finished, [&] { ++dropped; });
    running->start();
    // Two, because the cancelled job's request is still in the count.
    ASSERT_EVENTUALLY_EQ(server.requestCount(), 2);
    running.reset(); // returns once the worker has ended
    // Gives a report that was already posted the chance to arrive, so that the zero below means
    // something.
    plenwick::test::drainEvents();
    EXPECT_EQ(dropped, 0);
}

TEST_F(PrintshopUploadTest, FieldsArePlainValuesAndNeverFiles)
{
    const QString secret = plenwick::test::tempPath(QStringLiteral("secret.txt"));
    {
        // The file exists and can be read, so a refusal cannot come from a failed open, and its
        // text can be searched for in what the shop received.
        QFile file(secret);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("do-not-upload-me");
    }
    // In curl's own form syntax, @ before a value uploads a file and < takes the value from a
    // file. A field must not be able to do either.
    const QByteArray at = "x=@" + QFile::encodeName(secret);
    const QByteArray from = "y=<" + QFile::encodeName(secret);
    CURL* easy = curl_easy_init();
    curl_mime* form = curl_mime_init(easy);
    const struct
    {
        // 0 means that the field was added, 1 that it was refused. The first = ends the name, so
        // "sum=1=1" has the value "1=1". An empty value is allowed, an empty name is not.
        const char* field;
        int result;
    } cases[] = {
        {"a=b", 0},       {"empty=", 0},       {"sum=1=1", 0},        {"noequals", 1},
        {"=nameless", 1}, {at.constData(), 1}, {from.constData(), 1}, {"x=@/etc/passwd", 1},
        {"x=<file", 1},   {nullptr, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field ? c.field : "null");
        EXPECT_EQ(formparse(c.field, form), c.result);
    }
    // The name's length is limited too: 256 characters are refused.
    const std::string longName = std::string(256, 'n') + "=v";
    EXPECT_EQ(formparse(longName.c_str(), form), 1);
    // The form belongs to the easy handle, so it is freed first.
    curl_mime_free(form);
    curl_easy_cleanup(easy);

    // What the shop gets of such fields: the plain ones only.
    answer(200, "https://shop.example/o/1");
    const Outcome outcome =
        upload({QStringLiteral("a=b"), QStringLiteral("noequals"), QString::fromUtf8(at),
                QString::fromUtf8(from), QStringLiteral("sum=1=1")});
    EXPECT_TRUE(outcome.accepted) << "refused fields do not fail the order";
    ASSERT_EQ(server.requestCount(), 1);
    EXPECT_FALSE(server.requests[0].body.contains("do-not-upload-me"));
    const QList<FormPart> form2 = lastForm();
    // The card and the two plain fields, "a" and "sum". The three refused ones leave no empty part
    // behind.
    ASSERT_EQ(form2.size(), 3);
    EXPECT_EQ(form2[1].name, "a");
    EXPECT_EQ(form2[1].data, "b");
    EXPECT_EQ(form2[2].name, "sum");
    EXPECT_EQ(form2[2].data, "1=1");
}

TEST_F(PrintshopUploadTest, WriteDataKeepsOneByteForTheTerminator)
{
    char buffer[8];
    // Filled with a visible character, so the string comparisons pass only if write_data() puts
    // the terminator there itself.
    std::memset(buffer, '#', sizeof buffer);
    PrintshopReplyState state;
    state.buffer = buffer;
    state.size = sizeof buffer;
    char abc[] = "abcdef";
    // Of the 8 bytes, 7 can hold data. The first 4 fit and leave 3, so the next call stores 3 of
    // its 6 and returns 3. After that there is no room, and even one byte returns 0.
    EXPECT_EQ(write_data(abc, 1, 4, &state), 4u);
    EXPECT_STREQ(buffer, "abcd");
    EXPECT_EQ(write_data(abc, 1, 6, &state), 3u) << "short count: libcurl's write error";
    EXPECT_STREQ(buffer, "abcdabc");
    EXPECT_EQ(state.used, 7u);
    EXPECT_EQ(write_data(abc, 1, 1, &state), 0u);
    // Without a state there is nowhere to write, so the call reports 0 bytes taken.
    EXPECT_EQ(write_data(abc, 1, 1, nullptr), 0u);
}

TEST(PrintshopReplyCheck, OnlyOneHttpsAddressWithAHostOpensAPage)
{
    const struct
    {
        // One line end, LF or CRLF, is allowed after the address; a second one, a leading space or
        // another line refuses the whole reply. The reply with a zero byte gives its length, 23,
        // because the text would otherwise end at that byte.
        QByteArray reply;
        const char* expected; // null: refused
    } cases[] = {
        {"https://shop.example/o/1", "https://shop.example/o/1"},
        {"https://shop.example/o/1\n", "https://shop.example/o/1"},
        {"https://shop.example/o/1\r\n", "https://shop.example/o/1"},
        {"HTTPS://shop.example/o/1?id=7", "https://shop.example/o/1?id=7"},
        {"", nullptr},
        {"http://shop.example/o/1", nullptr},
        {"javascript:alert(1)", nullptr},
        {"file:///etc/passwd", nullptr},
        {"https://shop.example/o/1\nhttps://other.example/", nullptr},
        {"https://shop.example/o/1\n\n", nullptr},
        {"https:///o/1", nullptr},
        {"https://", nullptr},
        {"https://shop.example/o 1", nullptr},
        {" https://shop.example/o/1", nullptr},
        {QByteArray("https://shop.example/\0x", 23), nullptr},
        {"https://shop.example/\xff\xfe", nullptr},
        {"shop.example/o/1", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply.toStdString());
        const QUrl url = orderPageFromReply(c.reply);
        // The comparison is between parsed addresses, and QUrl lowers the scheme, so the reply in
        // capitals equals the lower-case one.
        if (c.expected)
            EXPECT_EQ(url, QUrl(QString::fromLatin1(c.expected)));
        else
            EXPECT_FALSE(url.isValid()) << url.toString().toStdString();
    }
}

TEST(PrintshopTempFiles, UploadFilesAreUniquePrivateAndPurgedAfterADay)
{
    // Taken once and passed to both calls, so the two uploads carry the same time and their names
    // cannot differ by the clock alone.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QString first = PrintshopTempFiles::writeUploadFile("one", now);
    const QString second = PrintshopTempFiles::writeUploadFile("two", now);
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    EXPECT_NE(first, second) << "two uploads in one second";
    const QString folder = PrintshopTempFiles::folder();
    EXPECT_EQ(QFileInfo(first).absolutePath(), folder);
    EXPECT_EQ(QFileInfo(folder).fileName(), QStringLiteral("PWKTempFiles"));
    EXPECT_TRUE(folder.startsWith(CCEnvironment::tempPath()));
    EXPECT_TRUE(QFileInfo(first).fileName().endsWith(QStringLiteral(".pdf")));
    QFile one(first);
    ASSERT_TRUE(one.open(QIODevice::ReadOnly));
    EXPECT_EQ(one.readAll(), "one");

    struct stat folderStat = {};
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &folderStat), 0);
    // The folder's permissions must be exactly read, write and enter for the owner. For the file
    // below, just the bits of group and others are checked.
    EXPECT_EQ(folderStat.st_mode & 0777, 0700u);
    struct stat fileStat = {};
    ASSERT_EQ(::stat(QFile::encodeName(first).constData(), &fileStat), 0);
    EXPECT_EQ(fileStat.st_mode & 0077, 0u) << "only the user reads an upload file";

    // Ages by the injected clock: two days go, an hour stays.
    const auto aged = [&](const QString& name, qint64 seconds) {
        const QString path = QDir(folder).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old");
        // The text must be on disk before the time is set; a write at closing would set the
        // modification time to the present again.
        file.flush();
        EXPECT_TRUE(file.setFileTime(now.addSecs(-seconds), QFileDevice::FileModificationTime));
        return path;
    };
    const QString twoDays = aged(QStringLiteral("tmp-two-days.pdf"), 2 * 86400);
    // Five seconds past the day, close enough to show that the limit is one day and not two.
    const QString justOver = aged(QStringLiteral("tmp-just-over.pdf"), 86400 + 5);
    const QString anHour = aged(QStringLiteral("tmp-an-hour.pdf"), 3600);
    EXPECT_TRUE(PrintshopTempFiles::purge(folder, now));
    EXPECT_FALSE(QFile::exists(twoDays));
    EXPECT_FALSE(QFile::exists(justOver));
    EXPECT_TRUE(QFile::exists(anHour));
    // This file was written moments ago, so its age by the given clock is about zero.
    EXPECT_TRUE(QFile::exists(first));

    // The next upload a day later purges through its own clock.
    const QString later = PrintshopTempFiles::writeUploadFile("three", now.addSecs(2 * 86400));
    // By the clock given to this call, the hour-old file is two days and an hour old and the first
    // upload two days, so both go. The new file must survive the purge made by its own call.
    EXPECT_FALSE(later.isEmpty());
    EXPECT_FALSE(QFile::exists(anHour));
    EXPECT_FALSE(QFile::exists(first));
    EXPECT_TRUE(QFile::exists(later));
    // No job takes over this file, so the test removes it.
    QFile::remove(later);
}

} // namespace

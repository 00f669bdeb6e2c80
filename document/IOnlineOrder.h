#pragma once

// What the online order of a card needs around it: the progress display of
// the card's window, which the window controller gives for each order, and
// the upload itself, the https multipart transfer of the layouts library
// unless another is set (CDocument::setPrintshopUploader; tests set fakes).

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

class IOnlineOrderProgress
{
public:
    virtual ~IOnlineOrderProgress() = default;

    // A busy bar with the text.
    virtual void showPreparing(const QString& text) = 0;
    // A bar from 0 to `total` bytes with the text.
    virtual void showUploading(const QString& text, qint64 total) = 0;
    virtual void setBytesSent(qint64 sent) = 0;
    virtual void hide() = 0;
    // What the sheet's Cancel does while the card is on its way; none hides it.
    virtual void setCancelHandler(std::function<void()> cancel) = 0;
};

class IPrintshopUploader
{
public:
    virtual ~IPrintshopUploader() = default;

    using Progress = std::function<void(qint64 sent, qint64 total)>;
    // ok: the shop took the file and answered; reply: its answer.
    using Done = std::function<void(bool ok, const QByteArray& reply)>;
    // Posts the file (the form field "cardfile") and the "name=value"
    // fields, in order, to the https address. Progress and the end are
    // reported on the main thread; the call returns at once, with the
    // function that aborts the transfer (done then reports a failure).
    virtual std::function<void()> post(const QUrl& url, const QString& filePath,
                                       const QStringList& fields, Progress progress, Done done) = 0;
};

#pragma once

// What the online order of a card needs from the layers above the document:
// the progress display of the card's window and the upload itself. The
// window controller gives the progress for each order; the upload is
// registered at start-up (CDocument::setPrintshopUploader), tests register
// fakes.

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
    // reported on the main thread; the call returns at once.
    virtual void post(const QUrl& url, const QString& filePath, const QStringList& fields,
                      Progress progress, Done done) = 0;
};

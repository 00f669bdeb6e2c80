/*
 * Turns a saved design, either a package folder or a lone file, into its root dictionary, and
 * tells when that design last changed. Reading goes through a chain of checks in which the first
 * failure ends the call with a translated reason. The path's kind decides how the bytes are
 * fetched, and after that both kinds share the same checks.
 */
#include "layouts/DesignFileReader.h"

#include "platform/document/PackageStore.h"
#include "platform/plist/PropertyList.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

const QString kDocThread = QStringLiteral("doc.thread");

QString tr(const char* text)
{
    return QCoreApplication::translate("DesignFileReader", text);
}

// Lets a check report and leave in one return statement. The caller may pass no error pointer, and
// on success *error is left as it was.
std::optional<QVariantMap> fail(QString* error, const QString& message)
{
    if (error)
        *error = message;
    return std::nullopt;
}

} // namespace

std::optional<QVariantMap> DesignFileReader::readRootDictionary(const QString& path,
                                                                QString* error)
{
    const QFileInfo info(path);
    QByteArray bytes;
    QString readError;
    if (path.isEmpty()) {
        return fail(error, tr("No design file was named."));
    } else if (info.isDir()) {
        bytes = platform::PackageStore::readFile(path, kDocThread, platform::plist::kMaxInputBytes,
                                                 &readError);
    } else if (info.isFile()) {
        QFile file(path);
        // The size is compared before readAll, so an oversized file is refused without being
        // loaded.
        if (!file.open(QIODevice::ReadOnly))
            readError = tr("Cannot read \"%1\": %2").arg(path, file.errorString());
        else if (file.size() > platform::plist::kMaxInputBytes)
            readError = tr("Cannot read \"%1\": the file is too large.").arg(path);
        else
            bytes = file.readAll();
    } else {
        readError = info.exists() ? tr("\"%1\" is neither a file nor a package.").arg(path)
                                  : tr("\"%1\" does not exist.").arg(path);
    }
    // This must come before the empty test: a failed read also leaves bytes empty and would be
    // reported as an empty design.
    if (!readError.isEmpty())
        return fail(error, readError);
    if (bytes.isEmpty())
        return fail(error, tr("\"%1\" is empty.").arg(path));
    // The decoded text serves these two checks, while the parser gets the raw bytes. hasError
    // tells something only after the decoding has run.
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return fail(error, tr("\"%1\" is not UTF-8 text.").arg(path));
    if (text.trimmed().isEmpty())
        return fail(error, tr("\"%1\" is empty.").arg(path));
    const platform::plist::ReadResult parsed = platform::plist::read(bytes);
    if (!parsed.ok())
        return fail(error, tr("\"%1\" is not a property list (%2).").arg(path, parsed.error));
    if (parsed.format == platform::plist::Format::Binary)
        return fail(error, tr("\"%1\" is not a text property list.").arg(path));
    // toMap on another type gives an empty map, so without this test a root array would pass for a
    // design with no entries.
    if (parsed.value.typeId() != QMetaType::QVariantMap)
        return fail(error, tr("\"%1\" does not hold a dictionary.").arg(path));
    return parsed.value.toMap();
}

QDateTime DesignFileReader::modificationDate(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QDateTime();
    QDateTime date = info.lastModified();
    if (info.isDir()) {
        const QFileInfo thread(path + QLatin1Char('/') + kDocThread);
        if (thread.exists() && thread.lastModified() > date)
            date = thread.lastModified();
    }
    return date;
}

#include "tests/support/MultipartForm.h"

namespace plenwick::test {

namespace {

QByteArray boundaryOf(const QByteArray& head)
{
    for (const QByteArray& field : head.split('\n')) {
        const QByteArray line = field.trimmed();
        if (!line.toLower().startsWith("content-type:") ||
            !line.toLower().contains("multipart/form-data"))
            continue;
        const qsizetype at = line.toLower().indexOf("boundary=");
        if (at < 0)
            return QByteArray();
        QByteArray boundary = line.mid(at + 9);
        const qsizetype semicolon = boundary.indexOf(';');
        if (semicolon >= 0)
            boundary.truncate(semicolon);
        boundary = boundary.trimmed();
        if (boundary.startsWith('"') && boundary.endsWith('"') && boundary.size() >= 2)
            boundary = boundary.mid(1, boundary.size() - 2);
        return boundary;
    }
    return QByteArray();
}

// The value of key="..." in a Content-Disposition line.
QByteArray quoted(const QByteArray& line, const QByteArray& key)
{
    const QByteArray marker = key + "=\"";
    qsizetype at = 0;
    while ((at = line.indexOf(marker, at)) >= 0) {
        // "name=" must not match the end of "filename=".
        if (at == 0 || line.at(at - 1) == ' ' || line.at(at - 1) == ';') {
            const qsizetype start = at + marker.size();
            const qsizetype end = line.indexOf('"', start);
            return end < 0 ? QByteArray() : line.mid(start, end - start);
        }
        at += marker.size();
    }
    return QByteArray();
}

} // namespace

QList<FormPart> parseMultipartForm(const QByteArray& head, const QByteArray& body)
{
    const QByteArray boundary = boundaryOf(head);
    if (boundary.isEmpty())
        return {};
    const QByteArray delimiter = "--" + boundary;
    QList<FormPart> parts;
    qsizetype at = body.indexOf(delimiter);
    if (at < 0)
        return {};
    while (true) {
        at += delimiter.size();
        if (body.mid(at, 2) == "--")
            return parts;
        if (body.mid(at, 2) != "\r\n")
            return {};
        at += 2;
        const qsizetype headersEnd = body.indexOf("\r\n\r\n", at);
        if (headersEnd < 0)
            return {};
        FormPart part;
        for (const QByteArray& line : body.mid(at, headersEnd - at).split('\n')) {
            const QByteArray field = line.trimmed();
            const QByteArray lower = field.toLower();
            if (lower.startsWith("content-disposition:")) {
                part.name = quoted(field, "name");
                part.fileName = quoted(field, "filename");
            } else if (lower.startsWith("content-type:")) {
                part.contentType = field.mid(13).trimmed();
            }
        }
        const qsizetype dataStart = headersEnd + 4;
        const qsizetype next = body.indexOf(QByteArray("\r\n" + delimiter), dataStart);
        if (next < 0)
            return {};
        part.data = body.mid(dataStart, next - dataStart);
        parts.append(part);
        at = next + 2;
    }
}

} // namespace plenwick::test

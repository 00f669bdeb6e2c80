#pragma once

// Reads a multipart/form-data request body as a test server receives it,
// part by part in the order sent.

#include <QByteArray>
#include <QList>

namespace plenwick::test {

struct FormPart
{
    QByteArray name;
    // Empty for parts that carry no file.
    QByteArray fileName;
    QByteArray contentType;
    QByteArray data;
};

// The boundary comes from the Content-Type line of the request head. An
// empty list when the body is not a well-formed form of that boundary.
QList<FormPart> parseMultipartForm(const QByteArray& head, const QByteArray& body);

} // namespace plenwick::test

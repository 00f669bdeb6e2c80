#pragma once

// vCard files: 2.1, 3.0 and 4.0 as mail and contacts programs export them
// are read; 3.0 is written. vCards are outside input: the sizes are bounded
// and nothing in a bad card stops the others from loading.

#include "platform/contacts/Person.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace platform {

class VCardReader
{
public:
    // Files above this size are refused.
    static constexpr qsizetype kMaxFileBytes = 64LL * 1024 * 1024;
    // Cards above this size are skipped.
    static constexpr qsizetype kMaxCardBytes = 1024 * 1024;
    // Cards nested deeper than this (2.1 AGENT cards) end the reading.
    static constexpr int kMaxNesting = 8;

    struct Result
    {
        QList<Person> persons;
        // Groups of the cards: KIND:group cards and one per CATEGORIES name.
        QList<Group> groups;
        // One line per problem met, naming the source and the line number.
        QStringList messages;
    };

    // Reads every card of the bytes; source names them in the messages.
    static Result read(const QByteArray& data, const QString& source = QString());
    static Result readFile(const QString& path);
};

class VCardWriter
{
public:
    // One vCard 3.0 of the person, UTF-8 with CRLF line ends, folded at 75
    // octets. Without the picture when withPicture is false.
    static QByteArray write(const Person& person, bool withPicture = true);
    static QByteArray write(const QList<Person>& persons);
};

} // namespace platform

/*
 * Turns the bytes of a contacts file into persons, groups and a list of problem messages. read()
 * brings the bytes to UTF-8, unfolds them into logical lines and walks these while tracking
 * whether it is inside a card and how deeply cards are nested. The parsed lines of one card are
 * collected and, at its end, handed to a new CardBuilder, which maps them to a Person or a Group.
 * Properties that find no place in the person are kept on it as raw text. Groups made from
 * categories are gathered across the cards and join the result last.
 */
#include "platform/contacts/VCard.h"
#include "platform/image/Image.h"
#include "platform/strings/TextCodec.h"

#include <QBuffer>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSet>
#include <QStringDecoder>

namespace platform {

namespace {

// One logical line taken apart by parseLine(): "item1.TEL;TYPE=HOME:123" gives group "item1", name
// "TEL", the parameter TYPE with "HOME", and value "123". The value is still encoded and escaped;
// CardBuilder::text() and then unescape() or components() undo that.
struct RawLine
{
    // Kept in its original case and matched byte for byte, so a label applies only to lines whose
    // group is spelled the same way.
    QByteArray group;
    QByteArray name; // upper case
    // A list and not a map, because a parameter such as TYPE may occur more than once and
    // rawText() writes them back in their order.
    QList<QPair<QByteArray, QByteArray>> params; // names upper case
    QByteArray value;
    int lineNumber = 0;

    // Gives the first of several equal names, or an empty array when there is none. The key must
    // be upper case, as the stored names are.
    QByteArray param(const char* key) const
    {
        for (const auto& p : params)
            if (p.first == key)
                return p.second;
        return QByteArray();
    }
    bool hasParam(const char* key) const
    {
        for (const auto& p : params)
            if (p.first == key)
                return true;
        return false;
    }
    // Merges both ways of giving several types: "TYPE=home;TYPE=voice" and "TYPE=home,voice" both
    // yield HOME and VOICE.
    QSet<QByteArray> types() const
    {
        QSet<QByteArray> result;
        for (const auto& p : params)
            if (p.first == "TYPE")
                for (const QByteArray& t : p.second.split(','))
                    result.insert(t.trimmed().toUpper());
        return result;
    }
    // True for a PREF type, which also covers the bare PREF of 2.1 because parseLine() files it
    // under TYPE, and for the 4.0 form PREF=1. Lower ranks such as PREF=2 do not count.
    bool isPreferred() const
    {
        if (types().contains("PREF"))
            return true;
        const QByteArray pref = param("PREF");
        return !pref.isEmpty() && pref.trimmed() == "1";
    }
};

// A line after unfolding, together with the number of the physical line it began on, so that
// messages point at the right place in the file.
struct LogicalLine
{
    QByteArray bytes;
    int lineNumber = 0;
    // Set when a part was left out because of the size limit. The bytes are then incomplete, and
    // read() treats the whole card as oversize.
    bool truncated = false;
};

// Tells whether a trailing "=" is a soft line break. Base64 data may end in "=" as padding, so the
// encoding has to be named before the colon; a line with no colon yet is searched whole.
bool isQuotedPrintableLine(const QByteArray& line)
{
    const int colon = line.indexOf(':');
    const QByteArray head = (colon < 0 ? line : line.left(colon)).toUpper();
    return head.contains("QUOTED-PRINTABLE");
}

// Splits into unfolded lines: CRLF or LF followed by a space or tab
// continues a line, as does a quoted-printable soft line break.
QList<LogicalLine> unfold(const QByteArray& data)
{
    QList<LogicalLine> lines;
    qsizetype pos = 0;
    int number = 0;
    // One byte more than a card may have, so a line can grow just far enough to exceed the card
    // limit but no further.
    const qsizetype limit = VCardReader::kMaxCardBytes + 1;
    auto append = [&](LogicalLine& line, QByteArrayView part) {
        // A part that does not fit is dropped whole, which keeps memory bounded however many
        // continuation lines follow.
        if (line.bytes.size() + part.size() > limit) {
            line.truncated = true;
            return;
        }
        line.bytes.append(part);
    };
    while (pos < data.size()) {
        qsizetype end = data.indexOf('\n', pos);
        if (end < 0)
            end = data.size();
        QByteArrayView physical(data.constData() + pos, end - pos);
        if (physical.endsWith('\r'))
            physical.chop(1);
        pos = end + 1;
        ++number;
        // Both continuation rules need a line before them; a first line that starts with a space
        // is taken as a line of its own.
        if (!lines.isEmpty()) {
            LogicalLine& last = lines.last();
            // Tested before folding, because a space at the start of the next line belongs to the
            // text after a soft break: "a=" followed by " b" must give "a b", not "ab".
            if (last.bytes.endsWith('=') && isQuotedPrintableLine(last.bytes)) {
                last.bytes.chop(1);
                append(last, physical);
                continue;
            }
            if (!physical.isEmpty() && (physical.front() == ' ' || physical.front() == '\t')) {
                append(last, physical.sliced(1));
                continue;
            }
        }
        // Reached only when the line continues nothing, so blank lines between properties
        // disappear here while still being counted in the line number.
        if (physical.trimmed().isEmpty())
            continue;
        LogicalLine line;
        line.lineNumber = number;
        append(line, physical);
        lines.append(line);
    }
    return lines;
}

// Splits at the separator outside double quotes.
QList<QByteArray> splitOutsideQuotes(const QByteArray& text, char separator)
{
    // The quotes stay in the parts, and parseLine() removes them later. There is always at least
    // one part, even for empty text, and after an unclosed quote the rest stays in one piece.
    QList<QByteArray> parts;
    QByteArray current;
    bool quoted = false;
    for (char c : text) {
        if (c == '"')
            quoted = !quoted;
        else if (c == separator && !quoted) {
            parts.append(current);
            current.clear();
            continue;
        }
        current.append(c);
    }
    parts.append(current);
    return parts;
}

// Gives nothing when the line has no colon outside quotes or no property name. The value is taken
// over unchanged.
std::optional<RawLine> parseLine(const LogicalLine& logical)
{
    const QByteArray& line = logical.bytes;
    bool quoted = false;
    qsizetype colon = -1;
    // The first colon outside quotes ends the head. A quoted parameter value may contain colons,
    // and so may the value itself, as in "URL:http:...", where only the first one counts.
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line.at(i) == '"')
            quoted = !quoted;
        else if (line.at(i) == ':' && !quoted) {
            colon = i;
            break;
        }
    }
    if (colon <= 0)
        return std::nullopt;
    RawLine raw;
    raw.lineNumber = logical.lineNumber;
    raw.value = line.mid(colon + 1);
    const QList<QByteArray> head = splitOutsideQuotes(line.left(colon), ';');
    QByteArray name = head.first().trimmed();
    // The last dot separates the group, so "a.b.TEL" has the group "a.b" and the name "TEL".
    const qsizetype dot = name.lastIndexOf('.');
    if (dot >= 0) {
        raw.group = name.left(dot);
        name = name.mid(dot + 1);
    }
    raw.name = name.toUpper();
    if (raw.name.isEmpty())
        return std::nullopt;
    for (qsizetype i = 1; i < head.size(); ++i) {
        const QByteArray& p = head.at(i);
        const qsizetype eq = p.indexOf('=');
        // 2.1 allows parameters without a name. They are filed under ENCODING or TYPE here, so
        // that the later code has one form to look at: "TEL;HOME;FAX" reads like
        // "TEL;TYPE=HOME;TYPE=FAX".
        if (eq < 0) {
            const QByteArray bare = p.trimmed().toUpper();
            if (bare.isEmpty())
                continue;
            if (bare == "QUOTED-PRINTABLE" || bare == "BASE64" || bare == "B" || bare == "8BIT" ||
                bare == "7BIT")
                raw.params.append({"ENCODING", bare});
            else
                raw.params.append({"TYPE", bare});
            continue;
        }
        QByteArray value = p.mid(eq + 1).trimmed();
        // With the quotes gone, types() can split a quoted list such as "home,voice" at its comma.
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        raw.params.append({p.left(eq).trimmed().toUpper(), value});
    }
    return raw;
}

// Replaces each "=" and its two hex digits with one byte: "=C3=A9" becomes the bytes C3 and A9,
// since 12 * 16 + 3 is 195. An "=" without two hex digits after it is kept as it stands. Soft line
// breaks were already removed by unfold().
QByteArray decodeQuotedPrintable(const QByteArray& in)
{
    QByteArray out;
    out.reserve(in.size());
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return -1;
    };
    for (qsizetype i = 0; i < in.size(); ++i) {
        const char c = in.at(i);
        if (c == '=' && i + 2 < in.size()) {
            const int hi = hex(in.at(i + 1));
            const int lo = hex(in.at(i + 2));
            if (hi >= 0 && lo >= 0) {
                out.append(char(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out.append(c);
    }
    return out;
}

// Builds the result of a single card. The multi-value entries pile up in the members during
// build(), so each card needs its own builder; read() also makes short-lived ones just to report a
// message.
class CardBuilder
{
public:
    // The message list is held by reference and must outlive the builder.
    CardBuilder(const QString& source, QStringList& messages) : m_source(source), m_messages(messages) {}

    void message(int line, const QString& text)
    {
        m_messages.append(QStringLiteral("%1:%2: %3").arg(m_source).arg(line).arg(text));
        qWarning().noquote() << m_messages.last();
    }

    // The text of a value: quoted-printable decoded, in its charset.
    QString text(const RawLine& raw)
    {
        QByteArray bytes = raw.value;
        // Comes before the character set is applied, because one character may be spread over
        // several escapes and only the joined bytes can be decoded.
        if (raw.param("ENCODING").toUpper() == "QUOTED-PRINTABLE")
            bytes = decodeQuotedPrintable(bytes);
        QByteArray charset = raw.param("CHARSET").toUpper();
        if (charset.isEmpty() || charset == "UTF8")
            charset = "UTF-8";
        // Each byte stands for one character here, so this cannot fail. US-ASCII is included so
        // that stray bytes above 127 still give a character.
        if (charset == "ISO-8859-1" || charset == "LATIN1" || charset == "US-ASCII")
            return QString::fromLatin1(bytes);
        QStringDecoder decoder(charset.constData());
        if (decoder.isValid()) {
            QString result = decoder.decode(bytes);
            // Invalid bytes or an unknown character set lead on to the Latin-1 fallback, so the
            // value is still read and a message tells that some letters may be wrong.
            if (!decoder.hasError())
                return result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        }
        message(raw.lineNumber, QStringLiteral("the value of %1 is not in the character set %2; "
                                               "it is read as Latin-1")
                                    .arg(QString::fromLatin1(raw.name), QString::fromLatin1(charset)));
        return QString::fromLatin1(bytes);
    }

    // Turns "\n" and "\N" into a line break and any other escaped character into itself. A lone
    // backslash at the end is kept.
    static QString unescape(const QString& text)
    {
        QString out;
        out.reserve(text.size());
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (c == u'\\' && i + 1 < text.size()) {
                const QChar n = text.at(++i);
                if (n == u'n' || n == u'N')
                    out.append(u'\n');
                else
                    out.append(n);
                continue;
            }
            out.append(c);
        }
        return out;
    }

    // Splits at the separator that is not escaped, then unescapes each part.
    static QStringList components(const QString& text, QChar separator = u';')
    {
        QStringList parts;
        QString current;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            // The pair is copied with its backslash, so an escaped separator does not split and
            // unescape() later resolves it exactly once: "a\;b;c" gives "a;b" and "c".
            if (c == u'\\' && i + 1 < text.size()) {
                current.append(c);
                current.append(text.at(++i));
                continue;
            }
            if (c == separator) {
                parts.append(unescape(current));
                current.clear();
                continue;
            }
            current.append(c);
        }
        parts.append(unescape(current));
        return parts;
    }

    // Gives an invalid date for text it cannot read; the callers then keep the line as unknown
    // instead of storing a wrong date.
    static QDate parseDate(QString text)
    {
        text = text.trimmed();
        const qsizetype t = text.indexOf(u'T');
        // A time part is cut off: "19960415T103000" is read as "19960415".
        if (t >= 0)
            text = text.left(t);
        if (text.startsWith(QStringLiteral("--"))) {
            // No year: the year the address books use for it.
            text = text.mid(2).remove(u'-');
            // Month and day are both needed: "--04-15" and "--0415" leave "0415", while a day
            // alone, "---15", leaves two digits and is refused.
            if (text.size() != 4)
                return QDate();
            // 1604 is a leap year, so "--0229" is a valid date too.
            return QDate(1604, text.left(2).toInt(), text.mid(2).toInt());
        }
        QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
        if (!date.isValid())
            date = QDate::fromString(text, QStringLiteral("yyyyMMdd"));
        return date;
    }

    enum class Kind { Address, Phone, Email, Url, Instant, Date, Related };

    // A label given by an X-ABLABEL line of the same group wins over the TYPE parameters. An empty
    // result means that neither said anything usable.
    QString label(Kind kind, const RawLine& raw, const QMap<QByteArray, QString>& groupLabels)
    {
        const QString custom = raw.group.isEmpty() ? QString() : groupLabels.value(raw.group);
        if (!custom.isEmpty()) {
            // "Other" has two spellings among the labels, and which one applies depends on the
            // kind of value, so the custom label is translated to match.
            if (custom == kOtherLabel)
                return kind == Kind::Url || kind == Kind::Date || kind == Kind::Related
                           ? kOtherLabel
                           : kPlainOtherLabel;
            return custom;
        }
        const QSet<QByteArray> types = raw.types();
        switch (kind) {
        case Kind::Phone:
            // Fax comes first, because a fax line often carries HOME or WORK as well and would
            // otherwise end as a plain home or work number. Without HOME it counts as a work fax.
            if (types.contains("FAX"))
                return types.contains("HOME") ? kHomeFAXLabel : kWorkFAXLabel;
            if (types.contains("CELL") || types.contains("MOBILE"))
                return kMobileLabel;
            if (types.contains("PAGER"))
                return kPagerLabel;
            if (types.contains("MAIN"))
                return kMainLabel;
            if (types.contains("IPHONE"))
                return QStringLiteral("iPhone");
            break;
        case Kind::Url:
            if (types.contains("HOMEPAGE"))
                return kHomePageLabel;
            if (types.contains("OTHER"))
                return kOtherLabel;
            break;
        case Kind::Related:
            // The known labels are compared without the four characters at each end, so of a
            // 14-character label the middle 6 must equal the type, in any case.
            for (const QByteArray& type : types)
                for (const QString& l : relatedNameLabels())
                    if (l.mid(4, l.size() - 8).compare(QString::fromLatin1(type), Qt::CaseInsensitive) == 0)
                        return l;
            return QString();
        case Kind::Date:
            return kOtherLabel;
        default:
            break;
        }
        // Reached by addresses, emails and instant names directly, and by phones and URLs for
        // which no special type was found.
        if (types.contains("WORK"))
            return kWorkLabel;
        if (types.contains("HOME"))
            return kHomeLabel;
        if (types.contains("OTHER"))
            return kPlainOtherLabel;
        return QString();
    }

    // Collects one value of a property that may occur several times; build() turns the entries
    // into a MultiValue at the end.
    void addEntry(const QString& property, const QVariant& value, const QString& label, bool preferred)
    {
        Entries& entries = m_multi[property];
        entries.values.append({value, label});
        // The first entry marked as preferred stays so; later marks are ignored.
        if (preferred && entries.preferred < 0)
            entries.preferred = int(entries.values.size()) - 1;
        // m_multi sorts by key, so the order in which the properties first appeared is recorded
        // separately.
        if (!m_order.contains(property))
            m_order.append(property);
    }

    // Three outcomes: nothing when the value is not embedded base64, such as a link, so the line
    // is kept as unknown; an empty array when the picture was refused with a message; otherwise
    // the encoded picture bytes.
    std::optional<QByteArray> photo(const RawLine& raw)
    {
        QByteArray data;
        const QByteArray encoding = raw.param("ENCODING").toUpper();
        QByteArray value = raw.value.trimmed();
        if (value.startsWith("data:")) {
            const qsizetype comma = value.indexOf(',');
            if (comma < 0 || !value.left(comma).toLower().endsWith(";base64"))
                return std::nullopt;
            data = QByteArray::fromBase64(value.mid(comma + 1));
        } else if (encoding == "B" || encoding == "BASE64") {
            data = QByteArray::fromBase64(value);
        } else {
            return std::nullopt;
        }
        if (data.isEmpty())
            return std::nullopt;
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        const QSize size = reader.size();
        // The size is checked before the picture is stored. The product is taken in 64 bits, since
        // 40000 by 60000 is 2.4 billion and would overflow an int.
        if (!size.isValid() || qint64(size.width()) * size.height() > Image::kMaxPixels) {
            message(raw.lineNumber, QStringLiteral("the photo has no readable size or is too large; "
                                                   "it is not read"));
            return QByteArray();
        }
        return data;
    }

    void instant(const QString& property, const QString& value, const RawLine& raw,
                 const QMap<QByteArray, QString>& groupLabels)
    {
        addEntry(property, value, label(Kind::Instant, raw, groupLabels), raw.isPreferred());
    }

    // Builds the person, or the group of a group card.
    void build(const QList<RawLine>& lines, QList<Person>& persons, QList<Group>& groups,
               QMap<QString, Group>& categoryGroups)
    {
        // Collected in a pass of their own, because an X-ABLABEL line may follow the property it
        // names.
        QMap<QByteArray, QString> groupLabels;
        for (const RawLine& raw : lines)
            if (raw.name == "X-ABLABEL" && !raw.group.isEmpty())
                groupLabels.insert(raw.group, unescape(text(raw)));

        Person person;
        bool isGroup = false;
        QStringList members;
        QStringList unknown;
        QString name;
        for (const RawLine& raw : lines) {
            const QByteArray& n = raw.name;
            if (n == "VERSION" || n == "X-ABLABEL")
                continue;
            // Each branch that cannot use its value clears this, and the line then goes to the
            // unknown lines.
            bool known = true;
            if (n == "FN") {
                person.setFormattedName(unescape(text(raw)));
            } else if (n == "N") {
                const QStringList parts = components(text(raw));
                const QString* keys[] = {&kLastNameProperty, &kFirstNameProperty, &kMiddleNameProperty,
                                         &kTitleProperty, &kSuffixProperty};
                // Sets as many parts as there are, five at most: "Doe;Jane" sets the last and the
                // first name only.
                for (int i = 0; i < 5 && i < parts.size(); ++i)
                    person.setValue(*keys[i], parts.at(i));
                // Needed only as the name of a group card that has no FN.
                name = parts.join(u' ').trimmed();
            } else if (n == "NICKNAME") {
                person.setValue(kNicknameProperty, unescape(text(raw)));
            } else if (n == "X-MAIDENNAME") {
                person.setValue(kMaidenNameProperty, unescape(text(raw)));
            } else if (n == "TITLE") {
                person.setValue(kJobTitleProperty, unescape(text(raw)));
            } else if (n == "ORG") {
                const QStringList parts = components(text(raw));
                person.setValue(kOrganizationProperty, parts.value(0));
                // All units after the first go into the department, one per line: "A;B;C" gives
                // the organization "A" and the department "B" and "C" on two lines.
                person.setValue(kDepartmentProperty, parts.mid(1).join(u'\n'));
            } else if (n == "NOTE") {
                person.setValue(kNoteProperty, unescape(text(raw)));
            } else if (n == "BDAY") {
                const QDate date = parseDate(text(raw));
                known = date.isValid() && person.setValue(kBirthdayProperty, date);
            } else if (n == "ANNIVERSARY" || n == "X-ANNIVERSARY" || n == "X-ABDATE") {
                const QDate date = parseDate(text(raw));
                known = date.isValid();
                if (known)
                    addEntry(kDatesProperty, date,
                             n == "X-ABDATE" ? label(Kind::Date, raw, groupLabels) : kAnniversaryLabel,
                             raw.isPreferred());
            } else if (n == "ADR") {
                const QStringList p = components(text(raw));
                QVariantMap address;
                const QString* keys[] = {&kAddressPOBoxKey, &kAddressExtendedKey, &kAddressStreetKey,
                                         &kAddressCityKey,  &kAddressStateKey,    &kAddressZIPKey,
                                         &kAddressCountryKey};
                // The parts are identified by position, so blank ones are passed over without
                // shifting those after them.
                for (int i = 0; i < 7 && i < p.size(); ++i)
                    if (!p.at(i).trimmed().isEmpty())
                        address.insert(*keys[i], p.at(i).trimmed());
                addEntry(kAddressProperty, address, label(Kind::Address, raw, groupLabels),
                         raw.isPreferred());
            } else if (n == "TEL") {
                QString value = unescape(text(raw)).trimmed();
                if (value.startsWith(QStringLiteral("tel:"), Qt::CaseInsensitive))
                    value = value.mid(4);
                addEntry(kPhoneProperty, value, label(Kind::Phone, raw, groupLabels), raw.isPreferred());
            } else if (n == "EMAIL") {
                QString value = unescape(text(raw)).trimmed();
                if (value.startsWith(QStringLiteral("mailto:"), Qt::CaseInsensitive))
                    value = value.mid(7);
                addEntry(kEmailProperty, value, label(Kind::Email, raw, groupLabels), raw.isPreferred());
            } else if (n == "URL" || n == "X-ABURL") {
                addEntry(kURLsProperty, unescape(text(raw)).trimmed(), label(Kind::Url, raw, groupLabels),
                         raw.isPreferred());
            } else if (n == "RELATED" || n == "X-ABRELATEDNAMES") {
                QString value = unescape(text(raw));
                if (value.startsWith(QStringLiteral("urn:uuid:")))
                    value = value.mid(9);
                addEntry(kRelatedNamesProperty, value, label(Kind::Related, raw, groupLabels),
                         raw.isPreferred());
            } else if (n == "X-AIM") {
                instant(kAIMInstantProperty, unescape(text(raw)), raw, groupLabels);
            } else if (n == "X-JABBER") {
                instant(kJabberInstantProperty, unescape(text(raw)), raw, groupLabels);
            } else if (n == "X-MSN") {
                instant(kMSNInstantProperty, unescape(text(raw)), raw, groupLabels);
            } else if (n == "X-ICQ") {
                instant(kICQInstantProperty, unescape(text(raw)), raw, groupLabels);
            } else if (n == "X-YAHOO") {
                instant(kYahooInstantProperty, unescape(text(raw)), raw, groupLabels);
            } else if (n == "IMPP") {
                const QString value = unescape(text(raw)).trimmed();
                const qsizetype colon = value.indexOf(u':');
                QString scheme = colon > 0 ? value.left(colon).toLower() : QString();
                // A service named in the parameter outranks the scheme of the address, which may
                // be a generic one. "xmpp:ann" without the parameter gives the scheme "xmpp" and
                // the handle "ann".
                const QString service = QString::fromLatin1(raw.param("X-SERVICE-TYPE")).toLower();
                if (!service.isEmpty())
                    scheme = service;
                const QString handle = colon > 0 ? value.mid(colon + 1) : value;
                QString property;
                if (scheme == u"aim")
                    property = kAIMInstantProperty;
                else if (scheme == u"xmpp" || scheme == u"jabber")
                    property = kJabberInstantProperty;
                else if (scheme == u"msn" || scheme == u"msnim")
                    property = kMSNInstantProperty;
                else if (scheme == u"icq")
                    property = kICQInstantProperty;
                else if (scheme == u"ymsgr" || scheme == u"yahoo")
                    property = kYahooInstantProperty;
                known = !property.isEmpty();
                if (known)
                    instant(property, handle, raw, groupLabels);
            } else if (n == "PHOTO") {
                const std::optional<QByteArray> data = photo(raw);
                // A refused picture counts as known, so its bulky line is not carried along as an
                // unknown line.
                known = data.has_value();
                if (data && !data->isEmpty())
                    person.setImageData(*data);
            } else if (n == "UID") {
                QString uid = unescape(text(raw)).trimmed();
                if (uid.startsWith(QStringLiteral("urn:uuid:"), Qt::CaseInsensitive))
                    uid = uid.mid(9);
                if (!uid.isEmpty()) {
                    person.setUid(uid);
                }
            } else if (n == "KIND" || n == "X-ADDRESSBOOKSERVER-KIND") {
                // Only "group" changes anything. Another kind is kept as an unknown line and the
                // card is read as a person.
                isGroup = text(raw).trimmed().compare(QStringLiteral("group"), Qt::CaseInsensitive) == 0;
                known = isGroup;
            } else if (n == "MEMBER" || n == "X-ADDRESSBOOKSERVER-MEMBER") {
                QString member = unescape(text(raw)).trimmed();
                if (member.startsWith(QStringLiteral("urn:uuid:"), Qt::CaseInsensitive))
                    member = member.mid(9);
                members.append(member);
            } else if (n == "CATEGORIES") {
                QStringList names;
                for (const QString& c : components(text(raw), u','))
                    if (!c.trimmed().isEmpty())
                        names.append(c.trimmed());
                // Added to those already there, because a card may have several CATEGORIES lines.
                person.setCategories(person.categories() + names);
            } else if (n.startsWith("X-CUSTOM") && n.size() == 9 && n.at(8) >= '1' && n.at(8) <= '9') {
                // "X-CUSTOM" has 8 characters, so the ninth is the digit: X-CUSTOM3 sets the
                // property "Custom3".
                known = person.setValue(QStringLiteral("Custom") + QChar(n.at(8)), unescape(text(raw)));
            } else {
                known = false;
            }
            if (!known)
                unknown.append(rawText(raw));
        }

        // A group takes only its uid, name and members from the card; the other values collected
        // above are left behind.
        if (isGroup) {
            Group group;
            group.uid = person.uid();
            group.name = person.formattedName().isEmpty() ? name : person.formattedName();
            group.members = members;
            groups.append(group);
            return;
        }
        for (const QString& property : std::as_const(m_order)) {
            const Entries& entries = m_multi.value(property);
            MultiValue multi;
            QString primary;
            for (int i = 0; i < entries.values.size(); ++i) {
                const QString id = multi.add(entries.values.at(i).first, entries.values.at(i).second);
                // With no preferred entry the index is -1, which max() turns into 0, so the first
                // value becomes the primary one.
                if (i == std::max(entries.preferred, 0))
                    primary = id;
            }
            multi.setPrimaryIdentifier(primary);
            person.setValue(property, QVariant::fromValue(multi));
        }
        person.setUnknownLines(unknown);
        for (const QString& category : person.categories()) {
            // The map is shared by all cards of the file, so persons with the same category,
            // spelled alike, meet in one group that is created on first use.
            Group& group = categoryGroups[category];
            group.uid = QStringLiteral("categories:") + category;
            group.name = category;
            // A card may name the same category twice; the person is still listed once.
            if (!group.members.contains(person.uid()))
                group.members.append(person.uid());
        }
        persons.append(person);
    }

    // Puts a line together again from its parts, on one unfolded line. Names come out in upper
    // case, a bare 2.1 parameter gets its name, as in "TYPE=HOME", and parameter values with ";"
    // or ":" are quoted again so the line can be parsed once more.
    static QString rawText(const RawLine& raw)
    {
        QByteArray line;
        if (!raw.group.isEmpty())
            line = raw.group + '.';
        line += raw.name;
        for (const auto& p : raw.params) {
            line += ';' + p.first + '=';
            line += p.second.contains(';') || p.second.contains(':') ? '"' + p.second + '"' : p.second;
        }
        line += ':' + raw.value;
        return QString::fromUtf8(line);
    }

private:
    struct Entries
    {
        QList<QPair<QVariant, QString>> values;
        // Index into values, or -1 while no entry is marked as preferred.
        int preferred = -1;
    };
    QString m_source;
    QStringList& m_messages;
    QMap<QString, Entries> m_multi;
    QStringList m_order;
};

// The later steps look for single bytes such as line feeds, colons and semicolons, which works in
// UTF-8 but not in UTF-16.
QByteArray toUtf8(const QByteArray& data)
{
    const bool little = data.startsWith("\xFF\xFE");
    if (little || data.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(little ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        return QString(decoder.decode(QByteArrayView(data).sliced(2))).toUtf8();
    }
    // The mark has to go, or the first line would not equal "BEGIN:VCARD" and the first card would
    // be missed.
    if (data.startsWith("\xEF\xBB\xBF"))
        return data.mid(3);
    // Some exporters write UTF-16 without a mark.
    if (const std::optional<TextCodec::Encoding> order = TextCodec::unmarkedUtf16(data)) {
        QStringDecoder decoder(*order == TextCodec::Encoding::Utf16LittleEndian ? QStringConverter::Utf16LE
                                                                                : QStringConverter::Utf16BE);
        return QString(decoder.decode(data)).toUtf8();
    }
    return data;
}

} // namespace

VCardReader::Result VCardReader::read(const QByteArray& input, const QString& source)
{
    Result result;
    const QString name = source.isEmpty() ? QStringLiteral("vCard") : source;
    if (input.size() > kMaxFileBytes) {
        result.messages.append(QStringLiteral("%1: larger than %2 bytes; not read").arg(name).arg(kMaxFileBytes));
        qWarning().noquote() << result.messages.last();
        return result;
    }
    const QList<LogicalLine> lines = unfold(toUtf8(input));
    QMap<QString, Group> categoryGroups;

    bool inCard = false;
    bool sawCard = false;
    // The last line of the card was "AGENT:" with nothing after the colon.
    bool agentOpen = false;
    // Counts only the cards embedded in the current one, which itself is at depth 0.
    int depth = 0;
    int cardLine = 0;
    // Where the card without an END stopped: the line of the next BEGIN, or 0
    // at the end of the file.
    int endLine = 0;
    qsizetype cardBytes = 0;
    bool oversize = false;
    QList<RawLine> card;
    // Ends the current card, with complete telling whether its END was seen, and resets the state
    // for the next one. An incomplete card is still read when it has an FN or N line. endLine must
    // be set before the call, as it is used in the message and then cleared.
    auto finish = [&](bool complete) {
        CardBuilder builder(name, result.messages);
        if (oversize) {
            builder.message(cardLine, QStringLiteral("the card is larger than %1 bytes; it is skipped")
                                          .arg(kMaxCardBytes));
        } else {
            bool named = false;
            for (const RawLine& raw : card)
                named = named || raw.name == "FN" || raw.name == "N";
            const QString until = endLine > 0 ? QStringLiteral("up to line %1, where the next card begins").arg(endLine)
                                              : QStringLiteral("up to the end of the file");
            if (!complete && !named)
                builder.message(cardLine, QStringLiteral("the card has no END:VCARD and no name; it is skipped"));
            else {
                if (!complete)
                    builder.message(cardLine, QStringLiteral("the card has no END:VCARD; it is read %1").arg(until));
                builder.build(card, result.persons, result.groups, categoryGroups);
            }
        }
        card.clear();
        inCard = false;
        oversize = false;
        cardBytes = 0;
        endLine = 0;
    };

    for (const LogicalLine& line : lines) {
        const QByteArray trimmed = line.bytes.trimmed().toUpper();
        if (trimmed == "BEGIN:VCARD") {
            sawCard = true;
            // Inside a card only a 2.1 AGENT property with an empty value
            // opens an embedded card; any other BEGIN means the card before
            // lacks its END, and reading starts over with the new card so
            // that one bad card does not swallow the rest of the file.
            const bool embedded = depth > 0 || (inCard && agentOpen);
            // finish() clears inCard, so the same BEGIN line goes on to open the next card below.
            if (inCard && !embedded) {
                endLine = line.lineNumber;
                finish(false);
            }
            agentOpen = false;
            if (!inCard) {
                inCard = true;
                cardLine = line.lineNumber;
                continue;
            }
            // Depth 8 is still accepted and 9 ends the loop. The card being read is dropped, while
            // the cards finished before it stay in the result.
            if (++depth > kMaxNesting) {
                CardBuilder(name, result.messages)
                    .message(line.lineNumber, QStringLiteral("cards are nested too deeply; reading stops"));
                oversize = false;
                card.clear();
                inCard = false;
                break;
            }
            continue;
        }
        if (trimmed == "END:VCARD") {
            if (depth > 0)
                --depth;
            else if (inCard)
                finish(true);
            continue;
        }
        // Lines outside a card and all lines of embedded cards are ignored.
        if (!inCard || depth > 0)
            continue;
        // Counts the unfolded bytes of the card's own lines. The truncated flag is needed besides,
        // since the bytes left out of a line are not in this sum.
        cardBytes += line.bytes.size();
        if (line.truncated || cardBytes > kMaxCardBytes)
            oversize = true;
        // Nothing more is stored for such a card, but BEGIN and END are still followed above, so
        // reading goes on with the next card.
        if (oversize)
            continue;
        std::optional<RawLine> raw = parseLine(line);
        if (!raw) {
            CardBuilder(name, result.messages)
                .message(line.lineNumber, QStringLiteral("a line without a property name and colon is skipped"));
            continue;
        }
        // Set anew by each parsed line, so the next BEGIN counts as embedded only when an empty
        // AGENT was the last property before it.
        agentOpen = raw->name == "AGENT" && raw->value.trimmed().isEmpty();
        if (raw->name == "AGENT" && raw->value.trimmed().toUpper() == "BEGIN:VCARD") {
            // The embedded card begins on the AGENT line itself.
            if (++depth > kMaxNesting) {
                CardBuilder(name, result.messages)
                    .message(line.lineNumber, QStringLiteral("cards are nested too deeply; reading stops"));
                card.clear();
                inCard = false;
                break;
            }
            continue;
        }
        card.append(*raw);
    }
    if (inCard)
        finish(false);
    // Blank input is not reported; it simply gives an empty result.
    if (!sawCard && !input.trimmed().isEmpty())
        CardBuilder(name, result.messages)
            .message(1, QStringLiteral("no card found: the file is not a vCard file, or not text in UTF-8 or UTF-16"));
    // They follow the groups that have cards of their own, sorted by category name because the map
    // is.
    for (const Group& group : std::as_const(categoryGroups))
        result.groups.append(group);
    return result;
}

VCardReader::Result VCardReader::readFile(const QString& path)
{
    Result result;
    const QString name = QFileInfo(path).fileName();
    QFile file(path);
    // Checked before opening, so a huge file is not read at all. The read at the end asks for one
    // byte more than the size, capped at the limit plus one, so a file that has since grown past
    // the limit arrives with 67108865 bytes and is refused by read().
    if (QFileInfo(path).size() > kMaxFileBytes) {
        result.messages.append(QStringLiteral("%1: larger than %2 bytes; not read").arg(path).arg(kMaxFileBytes));
        qWarning().noquote() << result.messages.last();
        return result;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        result.messages.append(QStringLiteral("%1: %2").arg(path, file.errorString()));
        qWarning().noquote() << result.messages.last();
        return result;
    }
    // What the file holds, not the cap: asking for the cap at once takes a
    // block of that size for every card file, and a folder may hold
    // thousands. A file that grows meanwhile is read again when the folder's
    // watch reports the change.
    return read(file.read(std::min<qint64>(file.size(), kMaxFileBytes) + 1), name);
}

} // namespace platform

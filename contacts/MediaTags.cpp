/*
 * Reads the tags of audio files (ID3v2, ID3v1 or MP4) into a QVariantMap with keys such as "Name",
 * "Year" and "Images". getDataFromID3Tag maps or reads a file and hands it to getDataFromID3Data,
 * which picks the parser by signature and, for ID3 files, also estimates bit rate and duration;
 * getDictFromID3Tag reads just the tag of an ID3 file. ID3v2 bodies are walked frame by frame: an
 * identifier is mapped to a Frame, and storeFrame writes its value. Sizes found in a file are
 * treated as claims, and views are clipped to the bytes at hand.
 */
#include "contacts/MediaTags.h"

#include "contacts/MediaFormatters.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace contacts {

namespace {

constexpr size_t npos = size_t(-1);

// Has no bounds check of its own, so callers must test the size first.
uint8_t at(ByteView bytes, size_t index)
{
    return std::to_integer<uint8_t>(bytes[index]);
}

// The bytes from offset on, at most length of them; empty past the end.
ByteView sub(ByteView bytes, size_t offset, size_t length = npos)
{
    // Comparing before subtracting keeps bytes.size() - offset from wrapping, so an offset
    // computed from file contents may lie past the end and simply gives an empty view.
    if (offset >= bytes.size())
        return {};
    return bytes.subspan(offset, std::min(length, bytes.size() - offset));
}

// Big-endian; 0 when the bytes end first.
quint32 be32(ByteView bytes, size_t offset)
{
    // Written as a subtraction because offset + 4 could wrap for a very large offset.
    if (offset > bytes.size() || bytes.size() - offset < 4)
        return 0;
    return (quint32(at(bytes, offset)) << 24) | (quint32(at(bytes, offset + 1)) << 16) |
           (quint32(at(bytes, offset + 2)) << 8) | quint32(at(bytes, offset + 3));
}

bool hasAt(ByteView bytes, size_t offset, std::string_view text)
{
    if (offset > bytes.size() || bytes.size() - offset < text.size())
        return false;
    return std::memcmp(bytes.data() + offset, text.data(), text.size()) == 0;
}

// A plain byte search: the match may lie anywhere, also in the middle of other data. The result
// counts from the start of bytes, not from the position where the search began.
size_t find(ByteView bytes, std::string_view text, size_t from)
{
    if (from >= bytes.size())
        return npos;
    const auto* begin = reinterpret_cast<const char*>(bytes.data());
    const auto* end = begin + bytes.size();
    const auto* found = std::search(begin + from, end, text.begin(), text.end());
    return found == end ? npos : size_t(found - begin);
}

// Copies the bytes, so the result may outlive the view.
QByteArray toByteArray(ByteView bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

bool isTagTrimmed(QChar c)
{
    return c == QChar(0) || c == QLatin1Char(' ') || c == QLatin1Char('\r') ||
           c == QLatin1Char('\n') || c == QLatin1Char('\t');
}

QString trimTag(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && isTagTrimmed(text.at(first)))
        ++first;
    while (last > first && isTagTrimmed(text.at(last - 1)))
        --last;
    // Trimmed to nothing is still a decoded (empty) text, not a missing one.
    return first == last ? QStringLiteral("") : text.mid(first, last - first);
}

// A null text stands for one that is missing or could not be decoded, an empty one for a text that
// is there but blank. Qt can return null for empty input, which this turns into an empty text to
// keep the two apart.
QString nonNull(const QString& text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

// Null when the bytes are not text of the encoding.
QString decode(ByteView bytes, TagTextEncoding encoding)
{
    switch (encoding) {
    case TagTextEncoding::Latin1:
        return nonNull(QString::fromLatin1(reinterpret_cast<const char*>(bytes.data()),
                                           qsizetype(bytes.size())));
    case TagTextEncoding::Utf8: {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = decoder(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
        return decoder.hasError() ? QString() : nonNull(text);
    }
    case TagTextEncoding::Utf16: {
        // A UTF-16 unit takes two bytes, so an odd count cannot be whole text.
        if (bytes.size() % 2 != 0)
            return QString();
        // Big-endian unless the byte-order mark says otherwise.
        QStringDecoder::Encoding order = QStringDecoder::Utf16BE;
        // The mark sets the byte order and is then cut off, so that it does not become part of the
        // text: FF FE 41 00 is decoded as little-endian 41 00, which is "A".
        if (bytes.size() >= 2 && at(bytes, 0) == 0xFF && at(bytes, 1) == 0xFE) {
            order = QStringDecoder::Utf16LE;
            bytes = bytes.subspan(2);
        } else if (bytes.size() >= 2 && at(bytes, 0) == 0xFE && at(bytes, 1) == 0xFF) {
            bytes = bytes.subspan(2);
        }
        QStringDecoder decoder(order, QStringDecoder::Flag::Stateless);
        const QString text = decoder(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
        return decoder.hasError() ? QString() : nonNull(text);
    }
    }
    return QString();
}

// The leading integer of a text, as a number is read from the start of a
// string: blanks, a sign, digits; 0 without digits.
qint64 leadingInteger(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        negative = text.at(i++) == QLatin1Char('-');
    qint64 value = 0;
    // Capping at the int maximum after each digit keeps value * 10 within 64 bits however many
    // digits follow. "2004-05" stops at the dash and gives 2004.
    for (; i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'); ++i)
        value = std::min<qint64>(value * 10 + (text.at(i).unicode() - '0'),
                                 std::numeric_limits<int>::max());
    return negative ? -value : value;
}

// A picture of the tag redrawn into an image of its own, so that nothing
// refers to the tag's bytes.
QImage decodePicture(ByteView data)
{
    if (data.empty())
        return QImage();
    // Wraps the bytes without copying them. That works because the buffer and the reader end with
    // this function, while the caller's bytes stay in place during the call.
    QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data.data()), qsizetype(data.size()));
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return QImage();
    QImageReader reader(&buffer);
    // The size is checked before a pixel is decoded.
    const QSize size = reader.size();
    // The product is taken in 64 bits: 65536 x 65536 would not fit an int and could slip under the
    // limit. A picture whose size the reader cannot tell up front is rejected too.
    if (!size.isValid() || size.isEmpty() ||
        qint64(size.width()) * qint64(size.height()) > kMaxTagPicturePixels)
        return QImage();
    const QImage picture = reader.read();
    if (picture.isNull())
        return QImage();
    QImage redrawn(picture.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, and the picture is blended over them, so they must start
    // transparent for its alpha to survive.
    redrawn.fill(Qt::transparent);
    QPainter painter(&redrawn);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setOpacity(1.0);
    painter.drawImage(0, 0, picture);
    // The painter has to let go of the image before it is returned.
    painter.end();
    return redrawn;
}

// A missing key reads as an empty list, so the first picture starts the list and later ones are
// added in file order.
void appendPicture(QVariantMap& dictionary, const QImage& picture)
{
    QVariantList images = dictionary.value(QStringLiteral("Images")).toList();
    images << QVariant(picture);
    dictionary.insert(QStringLiteral("Images"), images);
}

// Lets parseID3FramesV23 find out whether a picture frame really added a picture.
qsizetype pictureCount(const QVariantMap& dictionary)
{
    return dictionary.value(QStringLiteral("Images")).toList().size();
}

// Where the picture data of a picture frame starts, after a description
// that begins at `description` and is scanned before `limit`.
size_t pictureDataStart(ByteView data, size_t description, size_t limit, signed char encoding)
{
    // With encoding 0 the first zero byte ends the description; with encoding 1 it takes two zero
    // bytes in a row. If no terminator comes before the limit, the start ends up at the last byte
    // or past the end, too late for a picture to decode.
    size_t p = description;
    while (p < limit) {
        if (at(data, p) == 0 && (encoding <= 0 || (p + 1 < data.size() && at(data, p + 1) == 0)))
            break;
        ++p;
    }
    // Example for "a" in little-endian UTF-16, the bytes 61 00 00 00: the scan stops at byte 1,
    // where two zeros first meet, so start becomes 3. That byte is still zero, and the check below
    // moves start on to 4.
    size_t start = p + (encoding == 0 ? 1 : 2);
    // A two-byte terminator that began on the second byte of a character.
    if (start < data.size() && at(data, start) == 0)
        ++start;
    return start;
}

// What a frame means for the dictionary, whatever its identifier: "TT2" and "TIT2" both become
// Name. Pictures have two kinds because the fields in front of the picture data differ between the
// tag versions; the other frames are read the same way in both.
enum class Frame
{
    Name,
    Artist,
    Album,
    Composer,
    Year,
    RecordingTime,
    Genre,
    Ignored,
    BPM,
    Disc,
    Track,
    Comment,
    Picture22,
    Picture23,
};

// Writes one frame into the dictionary. A later frame overwrites an earlier one of its kind,
// except for pictures, which are collected. If a text cannot be decoded, the names, BPM and genre
// are stored as empty texts, while year, disc, track and comment leave their keys as they were.
void storeFrame(Frame frame, ByteView data, QVariantMap& dictionary, bool readPictures)
{
    // Called from the cases that need it, so picture, comment and ignored frames are not decoded
    // as text.
    const auto text = [&data] { return parseTextFrameV20(data); };
    switch (frame) {
    case Frame::Name:
        dictionary.insert(QStringLiteral("Name"), nonNull(text()));
        break;
    case Frame::Artist:
        dictionary.insert(QStringLiteral("Artist"), nonNull(text()));
        break;
    case Frame::Album:
        dictionary.insert(QStringLiteral("Album"), nonNull(text()));
        break;
    case Frame::Composer:
        dictionary.insert(QStringLiteral("Composer"), nonNull(text()));
        break;
    case Frame::BPM:
        dictionary.insert(QStringLiteral("BPM"), nonNull(text()));
        break;
    case Frame::Year: {
        const QString year = text();
        if (!year.isEmpty())
            dictionary.insert(QStringLiteral("Year"), year);
        break;
    }
    case Frame::RecordingTime: {
        const QString date = text();
        // "2004-05-01" is cut at the first dash and stored as the number 2004, whereas Frame::Year
        // stores a text, so code that reads "Year" has to accept both types.
        const QString year = date.section(QLatin1Char('-'), 0, 0);
        if (!year.isEmpty())
            dictionary.insert(QStringLiteral("Year"), leadingInteger(year));
        break;
    }
    case Frame::Genre:
        dictionary.insert(QStringLiteral("Genre"),
                          nonNull(getGenresFromStringV20(nonNull(text()))));
        break;
    // Length frames are recognised but not used; for ID3 files the playing time comes from
    // fillBitRateAndDuration.
    case Frame::Ignored:
        break;
    case Frame::Disc:
    case Frame::Track: {
        const QString position = text();
        if (position.isNull())
            break;
        // "3/12" gives the number "3" and the total "12"; "3" alone gives an empty total.
        const QStringList parts = position.split(QLatin1Char('/'));
        const bool disc = frame == Frame::Disc;
        dictionary.insert(disc ? QStringLiteral("DiscNumber") : QStringLiteral("TrackNumber"),
                          parts.value(0, QStringLiteral("")));
        dictionary.insert(disc ? QStringLiteral("TotalDiscs") : QStringLiteral("TotalTracks"),
                          parts.value(1, QStringLiteral("")));
        break;
    }
    case Frame::Comment: {
        const QString comment = parseCommentFrameV20(data);
        if (!comment.isNull())
            dictionary.insert(QStringLiteral("Comment"), comment);
        break;
    }
    case Frame::Picture22:
    case Frame::Picture23: {
        if (!readPictures)
            break;
        const QImage picture =
            frame == Frame::Picture22 ? parseImageFrameV20(data) : parseImageFrameV23(data);
        if (!picture.isNull())
            appendPicture(dictionary, picture);
        break;
    }
    }
}

bool isIdentifierStart(uint8_t c)
{
    return c >= 'A' && c <= 'Z';
}

bool isIdentifierChar(uint8_t c)
{
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Accepts an upper-case letter followed by upper-case letters or digits. The frame walkers use it
// to tell a frame from padding, whose zero bytes fail at the first character. length must be at
// least 1, since the first byte is read before the loop.
bool isIdentifier(ByteView bytes, size_t offset, size_t length)
{
    if (offset > bytes.size() || bytes.size() - offset < length ||
        !isIdentifierStart(at(bytes, offset)))
        return false;
    for (size_t i = 1; i < length; ++i) {
        if (!isIdentifierChar(at(bytes, offset + i)))
            return false;
    }
    return true;
}

// The bytes of a file: mapped when it can be, else read.
struct FileBytes
{
    // view points into the mapping held by file or into read, so this object has to stay alive as
    // long as view is in use.
    QFile file;
    QByteArray read;
    ByteView view;

    bool open(const QString& path)
    {
        file.setFileName(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const qint64 size = file.size();
        // An empty file counts as opened and leaves view empty, so the caller sees a file without
        // tags, not a failure.
        if (size <= 0)
            return true;
        // The mapping belongs to file and ends when file is destroyed, so there is no unmap call
        // to pair with it.
        if (uchar* mapped = file.map(0, size)) {
            view = ByteView(reinterpret_cast<const std::byte*>(mapped), size_t(size));
            return true;
        }
        read = file.readAll();
        view = byteView(read);
        return true;
    }
};

// The tag size includes the extended header, so the frames take size - extended bytes; both
// callers work that out themselves.
struct ID3Header
{
    int version = 0;
    quint32 size = 0;     // of the tag after its 10-byte header
    quint32 extended = 0; // of the extended header
};

// head must hold at least six bytes, as the version and the flags are read without a check; a cut
// size field just yields 0. The extended header's size follows the ten header bytes, so it is
// passed separately, and it counts only in versions 3 and 4 with flag 0x40 set.
ID3Header id3Header(ByteView head, ByteView extendedSize)
{
    ID3Header header;
    header.version = at(head, 3);
    header.size = packedLengthFrom(sub(head, 6, 4));
    if (header.version >= 3 && header.version < 5 && (at(head, 5) & 0x40))
        header.extended = packedLengthFrom(extendedSize);
    return header;
}

// Versions below 3 have three-letter frame identifiers, versions 3 and 4 four-letter ones. From
// version 5 on no frames are read and the dictionary stays as it is.
void parseID3Body(const ID3Header& header, ByteView body, QVariantMap& dictionary,
                  bool readPictures)
{
    if (header.version < 3)
        parseID3FramesV20(body, dictionary, readPictures);
    else if (header.version <= 4)
        parseID3FramesV23(body, dictionary, header.version, readPictures);
}

const QString kPathKey = QStringLiteral("Path");

} // namespace

// ---- Small readers -------------------------------------------------------------------

quint32 packedLengthFrom(ByteView fourBytes)
{
    if (fourBytes.size() < 4)
        return 0;
    // Each byte carries seven bits: 00 00 02 01 is 2 * 128 + 1 = 257. Four bytes below 128 reach
    // at most 2^28 - 1. Larger bytes are not masked, so the result is capped at 2^28, which bounds
    // the sums and reads that callers base on it.
    quint64 value = 0;
    for (size_t i = 0; i < 4; ++i)
        value = value * 128 + at(fourBytes, i);
    return quint32(std::min<quint64>(value, 1U << 28));
}

// Values other than 1, 2 and 3 count as Latin-1. That encoding has a character for each byte
// value, so a frame with an unknown encoding byte still gives a text instead of null.
TagTextEncoding convertTextCodingByte(int encodingByte)
{
    switch (encodingByte) {
    case 1:
        return TagTextEncoding::Utf16;
    case 2:
    case 3:
        return TagTextEncoding::Utf8;
    default:
        return TagTextEncoding::Latin1;
    }
}

// Reads a fixed-width field: the text ends at the first zero byte or, without one, at maxLength,
// and padding at both ends is trimmed. A blank field gives an empty text, not null.
QString getString(ByteView bytes, size_t maxLength)
{
    const ByteView limited = sub(bytes, 0, maxLength);
    size_t length = 0;
    while (length < limited.size() && at(limited, length) != 0)
        ++length;
    return trimTag(decode(limited.first(length), TagTextEncoding::Latin1));
}

QString genreName(int number)
{
    // The position in the table is the genre number stored in the tags, so entries must not be
    // moved or removed: 17 is "Rock". Numbers outside 0 to 125 become "Other".
    static const std::array<const char*, 126> names = {"Blues",
                                                       "Classic Rock",
                                                       "Country",
                                                       "Dance",
                                                       "Disco",
                                                       "Funk",
                                                       "Grunge",
                                                       "Hip-Hop",
                                                       "Jazz",
                                                       "Metal",
                                                       "New Age",
                                                       "Oldies",
                                                       "Other",
                                                       "Pop",
                                                       "R&B",
                                                       "Rap",
                                                       "Reggae",
                                                       "Rock",
                                                       "Techno",
                                                       "Industrial",
                                                       "Alternative",
                                                       "Ska",
                                                       "Death Metal",
                                                       "Pranks",
                                                       "Soundtrack",
                                                       "Euro-Techno",
                                                       "Ambient",
                                                       "Trip-Hop",
                                                       "Vocal",
                                                       "Jazz+Funk",
                                                       "Fusion",
                                                       "Trance",
                                                       "Classical",
                                                       "Instrumental",
                                                       "Acid",
                                                       "House",
                                                       "Game",
                                                       "Sound Clip",
                                                       "Gospel",
                                                       "Noise",
                                                       "AlternRock",
                                                       "Bass",
                                                       "Soul",
                                                       "Punk",
                                                       "Space",
                                                       "Meditative",
                                                       "Instrumental Pop",
                                                       "Instrumental Rock",
                                                       "Ethnic",
                                                       "Gothic",
                                                       "Darkwave",
                                                       "Techno-Industrial",
                                                       "Electronic",
                                                       "Pop-Folk",
                                                       "Eurodance",
                                                       "Dream",
                                                       "Southern Rock",
                                                       "Comedy",
                                                       "Cult",
                                                       "Gangsta",
                                                       "Top 40",
                                                       "Christian Rap",
                                                       "Pop/Funk",
                                                       "Jungle",
                                                       "Native American",
                                                       "Cabaret",
                                                       "New Wave",
                                                       "Psychadelic",
                                                       "Rave",
                                                       "Showtunes",
                                                       "Trailer",
                                                       "Lo-Fi",
                                                       "Tribal",
                                                       "Acid Punk",
                                                       "Acid Jazz",
                                                       "Polka",
                                                       "Retro",
                                                       "Musical",
                                                       "Rock & Roll",
                                                       "Hard Rock",
                                                       "Folk",
                                                       "Folk-Rock",
                                                       "National Folk",
                                                       "Swing",
                                                       "Fast Fusion",
                                                       "Bebob",
                                                       "Latin",
                                                       "Revival",
                                                       "Celtic",
                                                       "Bluegrass",
                                                       "Avantgarde",
                                                       "Gothic Rock",
                                                       "Progressive Rock",
                                                       "Psychedelic Rock",
                                                       "Symphonic Rock",
                                                       "Slow Rock",
                                                       "Big Band",
                                                       "Chorus",
                                                       "Easy Listening",
                                                       "Acoustic",
                                                       "Humour",
                                                       "Speech",
                                                       "Chanson",
                                                       "Opera",
                                                       "Chamber Music",
                                                       "Sonata",
                                                       "Symphony",
                                                       "Booty Bass",
                                                       "Primus",
                                                       "Porn Groove",
                                                       "Satire",
                                                       "Slow Jam",
                                                       "Club",
                                                       "Tango",
                                                       "Samba",
                                                       "Folklore",
                                                       "Ballad",
                                                       "Power Ballad",
                                                       "Rhythmic Soul",
                                                       "Freestyle",
                                                       "Duet",
                                                       "Punk Rock",
                                                       "Drum Solo",
                                                       "A capella",
                                                       "Euro-House",
                                                       "Dance Hall"};
    if (number < 0 || size_t(number) >= names.size())
        return QStringLiteral("Other");
    return QString::fromLatin1(names[size_t(number)]);
}

// Separates free text from genre numbers in parentheses and joins both with "/", free texts first:
// "(17)(18)Live" gives "Live/Rock/Techno". A bare "17" has no parentheses and stays text. The
// answer is null when nothing is left.
QString getGenresFromStringV20(const QString& text)
{
    QStringList freeTexts;
    QStringList genres;
    // A zero character separates several values within one frame, and each value is parsed on its
    // own.
    for (const QString& value : text.split(QChar(0))) {
        QString rest;
        qsizetype i = 0;
        while (i < value.size()) {
            const QChar c = value.at(i);
            if (c == QLatin1Char('(') && i + 1 < value.size() &&
                value.at(i + 1) == QLatin1Char('(')) {
                // A doubled parenthesis is a parenthesis of the free text.
                rest += c;
                // Both parentheses are consumed and one is kept, so "((17)" stays the text "(17)"
                // and is not looked up as a genre.
                i += 2;
                continue;
            }
            if (c == QLatin1Char('(')) {
                qsizetype j = i + 1;
                int number = 0;
                while (j < value.size() && value.at(j) >= QLatin1Char('0') &&
                       value.at(j) <= QLatin1Char('9')) {
                    // The cap keeps a long run of digits from overflowing the int. 1000 lies
                    // beyond the table, so such a number still ends as "Other".
                    number = std::min(number * 10 + (value.at(j).unicode() - '0'), 1000);
                    ++j;
                }
                // Needs at least one digit and the closing parenthesis. Otherwise, as in "(Live)",
                // the parenthesis goes to the free text and the scan continues with the next
                // character.
                if (j > i + 1 && j < value.size() && value.at(j) == QLatin1Char(')')) {
                    genres << genreName(number);
                    i = j + 1;
                    continue;
                }
            }
            rest += c;
            ++i;
        }
        rest = rest.trimmed();
        if (!rest.isEmpty())
            freeTexts << rest;
    }
    const QStringList all = freeTexts + genres;
    return all.isEmpty() ? QString() : all.join(QLatin1Char('/'));
}

// ---- Frames ----------------------------------------------------------------------------

QString parseTextFrameV20(ByteView data)
{
    // The first byte names the encoding and the rest is the text. A frame without that byte gives
    // null; one with nothing after it gives an empty text.
    if (data.empty())
        return QString();
    const ByteView text = data.subspan(1);
    const QString decoded = decode(text, convertTextCodingByte(at(data, 0)));
    if (decoded.isNull())
        return QString();
    // A single character is returned untrimmed, so a text that is just one blank is kept, where
    // trimTag would empty it.
    if (!text.empty() && at(text, 0) != 0 && decoded.size() == 1)
        return decoded;
    return trimTag(decoded);
}

QString parseCommentFrameV20(ByteView data)
{
    // Exactly five bytes give an empty comment, which is stored; fewer give null, and storeFrame
    // then leaves the key alone.
    if (data.size() < 5)
        return QString();
    return decode(data.subspan(5), convertTextCodingByte(at(data, 0)));
}

QImage parseImageFrameV20(ByteView data)
{
    // This test also keeps data.size() - 2 below from wrapping.
    if (data.size() < 6)
        return QImage();
    const auto encoding = static_cast<signed char>(at(data, 0));
    // The description starts at byte 5, after the encoding byte, three letters for the image
    // format and the picture type. The format letters are not looked at, because QImageReader
    // detects the format from the data.
    const size_t start = pictureDataStart(data, 5, data.size() - 2, encoding);
    return decodePicture(sub(data, start));
}

QImage parseImageFrameV23(ByteView data)
{
    if (data.size() < 4)
        return QImage();
    const auto encoding = static_cast<signed char>(at(data, 0));
    // The MIME type starts at byte 1. For "image/png" its terminator is at 10, the picture type at
    // 11 and the description at 12. Without a terminator mimeEnd stops at the last byte, and the
    // start computed from it lies past the end, so no picture results.
    size_t mimeEnd = 1;
    while (mimeEnd < data.size() - 1 && at(data, mimeEnd) != 0)
        ++mimeEnd;
    // The picture type follows the MIME type's terminator.
    const size_t start = pictureDataStart(data, mimeEnd + 2, data.size() - 2, encoding);
    return decodePicture(sub(data, start));
}

void parseFrameV20(ByteView data, const QByteArray& identifier, QVariantMap& dictionary,
                   bool readPictures)
{
    static const QMap<QByteArray, Frame> frames = {
        {"TT2", Frame::Name},     {"TP1", Frame::Artist},  {"TAL", Frame::Album},
        {"TCM", Frame::Composer}, {"TYE", Frame::Year},    {"TCO", Frame::Genre},
        {"TLE", Frame::Ignored},  {"TBP", Frame::BPM},     {"TPA", Frame::Disc},
        {"TRK", Frame::Track},    {"COM", Frame::Comment}, {"PIC", Frame::Picture22}};
    // Identifiers that are not in the table are skipped silently. Reading a further frame takes an
    // entry above and, for a new kind of value, a case in storeFrame.
    const auto found = frames.constFind(identifier);
    if (found != frames.constEnd())
        storeFrame(*found, data, dictionary, readPictures);
}

void parseFrameV23(ByteView data, const QByteArray& identifier, QVariantMap& dictionary,
                   int majorVersion, bool readPictures)
{
    static const QMap<QByteArray, Frame> frames = {
        {"TIT2", Frame::Name},     {"TPE1", Frame::Artist},   {"TALB", Frame::Album},
        {"TCOM", Frame::Composer}, {"TCON", Frame::Genre},    {"TLEN", Frame::Ignored},
        {"TBPM", Frame::BPM},      {"TPOS", Frame::Disc},     {"TRCK", Frame::Track},
        {"COMM", Frame::Comment},  {"APIC", Frame::Picture23}};
    // The year has a different identifier in each version: TYER is read in version 3 and TDRC in
    // version 4. A stray frame of the other version therefore cannot overwrite "Year".
    if (identifier == "TYER") {
        if (majorVersion == 3)
            storeFrame(Frame::Year, data, dictionary, readPictures);
        return;
    }
    if (identifier == "TDRC") {
        if (majorVersion == 4)
            storeFrame(Frame::RecordingTime, data, dictionary, readPictures);
        return;
    }
    const auto found = frames.constFind(identifier);
    if (found != frames.constEnd())
        storeFrame(*found, data, dictionary, readPictures);
}

// Reads the fixed fields of the 128-byte tag at the end of a file. The size test also covers the
// direct reads of bytes 126 and 127, which at() does not check.
void parseID3FramesV10(ByteView tag, QVariantMap& dictionary)
{
    if (tag.size() < 128)
        return;
    const QString empty = QStringLiteral("");
    dictionary.insert(QStringLiteral("Name"), getString(sub(tag, 3, 30), 30));
    dictionary.insert(QStringLiteral("Artist"), getString(sub(tag, 33, 30), 30));
    dictionary.insert(QStringLiteral("Album"), getString(sub(tag, 63, 30), 30));
    dictionary.insert(QStringLiteral("Composer"), empty);
    const QString year = getString(sub(tag, 93, 4), 4);
    // A year without a leading number, such as four blanks, leaves the key out, where the other
    // text fields are stored even when empty.
    if (leadingInteger(year) != 0)
        dictionary.insert(QStringLiteral("Year"), year);
    dictionary.insert(QStringLiteral("Genre"), genreName(at(tag, 127)));
    // Fields without a place in this tag are stored as empty texts, as "Composer" is above, so
    // their keys exist all the same.
    for (const char* key : {"BPM", "DiscNumber", "TotalDiscs", "TotalTracks"})
        dictionary.insert(QString::fromLatin1(key), empty);
    dictionary.insert(QStringLiteral("TrackNumber"), QString::number(at(tag, 126)));
    dictionary.insert(QStringLiteral("Comment"), getString(sub(tag, 97, 28), 28));
}

// Walks frames made of a three-letter identifier, a three-byte big-endian size and the data. Bytes
// that do not begin an identifier are stepped over one at a time, which passes padding and finds
// the next frame after foreign bytes.
void parseID3FramesV20(ByteView body, QVariantMap& dictionary, bool readPictures)
{
    const size_t length = body.size();
    size_t i = 0;
    // The length is tested first because length - 2 would wrap for a shorter body and let the loop
    // run past the end.
    while (length >= 3 && i < length - 2) {
        if (!isIdentifier(body, i, 3)) {
            ++i;
            continue;
        }
        // Too few bytes are left for a frame header, so the walk ends.
        if (length - i < 6)
            break;
        const size_t size = (size_t(at(body, i + 3)) << 16) | (size_t(at(body, i + 4)) << 8) |
                            size_t(at(body, i + 5));
        parseFrameV20(sub(body, i + 6, size), toByteArray(body.subspan(i, 3)), dictionary,
                      readPictures);
        // The size does not include the header, so 00 00 0B moves on by 6 + 11 = 17 bytes. Even a
        // size of 0 moves forward, and a size beyond the body ends the loop after sub has clipped
        // the data.
        i += 6 + size;
    }
}

// The same walk as for the older version, with headers of ten bytes: four for the identifier, four
// for the size and two for flags, which are not evaluated.
void parseID3FramesV23(ByteView body, QVariantMap& dictionary, int majorVersion, bool readPictures)
{
    const size_t length = body.size();
    size_t i = 0;
    while (length >= 5 && i < length - 4) {
        if (!isIdentifier(body, i, 4)) {
            ++i;
            continue;
        }
        if (length - i < 10)
            break;
        const QByteArray identifier = toByteArray(body.subspan(i, 4));
        const quint32 plainSize = be32(body, i + 4);
        // Version 4 stores seven bits per size byte, version 3 plain 32 bits: 00 00 02 00 means
        // 256 in the first and 512 in the second. For sizes below 128 both readings agree, so no
        // second try is needed there.
        quint32 size = majorVersion == 4 ? packedLengthFrom(body.subspan(i + 4, 4)) : plainSize;
        // parseFrameV23 reports no result, so the number of pictures before and after the call
        // shows whether one was decoded.
        const qsizetype picturesBefore = pictureCount(dictionary);
        parseFrameV23(sub(body, i + 10, size), identifier, dictionary, majorVersion, readPictures);
        // Some writers give version 2.4 pictures a plain 32-bit size: a
        // picture that did not decode is tried once more with that size.
        if (readPictures && identifier == "APIC" && size != plainSize &&
            pictureCount(dictionary) == picturesBefore) {
            // Changing size also affects the step to the next frame below, whatever the second try
            // yields.
            size = plainSize;
            parseFrameV23(sub(body, i + 10, size), identifier, dictionary, majorVersion,
                          readPictures);
        }
        i += 10 + size_t(size);
    }
}

// ---- MP4 -------------------------------------------------------------------------------

void parseMP4Tag(ByteView file, QVariantMap& dictionary)
{
    // Playing time: only protected audio carries the sample rate where it
    // is looked for.
    double seconds = 0;
    // The box types are searched as bytes through the whole file instead of walking the nested
    // boxes. The offsets below count from the first letter of the type, not from the start of the
    // box.
    const size_t drms = find(file, "drms", 0);
    const size_t stts = find(file, "stts", 0);
    if (drms != npos && stts != npos) {
        // The sample rate is a fixed-point number with 16 bits after the point: AC 44 00 00
        // divided by 65536 is 44100.
        const double rate = be32(file, drms + 28) / 65536.0;
        const quint64 count = be32(file, stts + 8);
        const ByteView entries = sub(file, stts + 12);
        // The entry count is just the file's claim, so the loop is held to the whole eight-byte
        // entries that are really there.
        const quint64 available = entries.size() / 8;
        // An entry holds a number of samples and the duration of one of them in units of the rate.
        // 1000 samples of 1024 units at 44100 make 1024000 / 44100, about 23 seconds.
        double total = 0;
        for (quint64 e = 0; e < std::min(count, available); ++e)
            total += double(be32(entries, e * 8)) * double(be32(entries, e * 8 + 4));
        if (rate > 0)
            seconds = total / rate;
    }
    const int wholeSeconds = int(std::min<double>(seconds, std::numeric_limits<int>::max()));
    // Stored even when no time was found: 0 seconds give an empty text, so the key exists for each
    // file parsed here.
    dictionary.insert(QStringLiteral("Total Time"), getSecondsString(wholeSeconds));

    const size_t meta = find(file, "meta", 0);
    // The search starts behind "meta", so the same letters earlier in the file are not taken for
    // the item list.
    const size_t ilst = meta == npos ? npos : find(file, "ilst", meta + 4);
    if (ilst == npos)
        return;
    // Some literals are split after the A9 escape because the next letter is a hex digit, which
    // the compiler would read as part of the escape: the A of ART, the a of alb, the c of cmt. The
    // n and the g are not hex digits, so those two names stay whole.
    static const QMap<QByteArray, QString> textItems = {{"\xA9nam", QStringLiteral("Name")},
                                                        {"\xA9"
                                                         "ART",
                                                         QStringLiteral("Artist")},
                                                        {"\xA9"
                                                         "alb",
                                                         QStringLiteral("Album")},
                                                        {"\xA9"
                                                         "cmt",
                                                         QStringLiteral("Comment")},
                                                        {"\xA9gen", QStringLiteral("Genre")}};
    QVariantList images;
    // "ilst" lies at least four bytes behind the start of "meta", so a match found from here on is
    // at 8 or later and data - 8 cannot wrap.
    size_t from = ilst + 4;
    for (size_t data; (data = find(file, "data", from)) != npos;) {
        // The item's name is the type of the box around the data box.
        const QByteArray item = toByteArray(sub(file, data - 8, 4));
        // The size covers its own four bytes, the type and eight more bytes before the payload, 16
        // in total. A box of 21 bytes thus has a payload of 5, starting at data + 12.
        const quint32 boxSize = be32(file, data - 4);
        const ByteView payload = boxSize >= 16 ? sub(file, data + 12, boxSize - 16) : ByteView();
        // Always forward, whatever the box sizes say.
        from = std::max(data + 4, data + 12 + payload.size());
        if (boxSize < 16)
            continue;
        const auto text = textItems.constFind(item);
        if (text != textItems.constEnd()) {
            const QByteArray bytes = toByteArray(payload);
            if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; }))
                dictionary.insert(*text, QString::fromLatin1(bytes));
        } else if (item == "\xA9"
                           "day") {
            // Takes the full form, so "2004-05-01T07:00:00Z" gives "2004". A payload that does not
            // match it stores "0".
            const QDateTime date =
                QDateTime::fromString(QString::fromLatin1(toByteArray(payload)),
                                      QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
            dictionary.insert(QStringLiteral("Year"), date.isValid()
                                                          ? QString::number(date.date().year())
                                                          : QStringLiteral("0"));
        }
        // Each payload is tried as a picture, whatever its item is called; a text is normally
        // refused by the image reader and adds nothing.
        const QImage picture = decodePicture(payload);
        if (!picture.isNull())
            images << QVariant(picture);
    }
    if (!images.isEmpty())
        dictionary.insert(QStringLiteral("Images"), images);
}

// ---- MPEG audio ------------------------------------------------------------------------

void fillBitRateAndDuration(ByteView audio, QVariantMap& dictionary)
{
    // Works from the first frame header, taking its bit rate for the whole audio, unless a Xing
    // header supplies a frame count. audio should exclude the tags, as its full length enters the
    // duration.
    const size_t n = audio.size();
    size_t i = 0;
    // A frame header begins with eleven set bits: a byte FF and a second byte whose top three bits
    // are set. Bytes in front of the first such pair are skipped.
    while (i + 1 < n && !(at(audio, i) == 0xFF && (at(audio, i + 1) & 0xE0) == 0xE0))
        ++i;
    if (i + 1 >= n)
        return;
    const ByteView header = sub(audio, i, 4);
    if (header.size() < 3)
        return;

    // Version index 0 is MPEG 2.5, 1 reserved, 2 MPEG 2, 3 MPEG 1; layer
    // index 1 is layer III, 2 layer II, 3 layer I.
    const int version = (at(header, 1) >> 3) & 3;
    const int layer = (at(header, 1) >> 1) & 3;
    // Example: FF FB 90 has version index 3 and layer index 1. The upper half of 90 is 9, so the
    // rate is mpeg1[2][9], 128 kbit/s.
    const int index = at(header, 2) >> 4;
    static const int mpeg1[3][16] = {
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, -1},
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, -1},
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, -1}};
    static const int mpeg2[3][16] = {
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, -1},
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, -1},
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, -1}};
    qint64 bitRate = 0;
    // Layer index 0 would lead to row 3, outside the tables, and version index 1 has no table, so
    // both leave the rate at 0.
    if (version != 1 && layer != 0) {
        const int row = 3 - layer; // layer I, II, III
        bitRate = version == 3 ? mpeg1[row][index] : mpeg2[row][index];
    }
    qint64 seconds = 0;
    // 4000000 bytes at 128 kbit/s are 32000000 / 128000 = 250 seconds. The table values 0 and -1
    // give no duration, and the test keeps 0 from being a divisor.
    if (bitRate > 0)
        seconds = qint64(n) * 8 / (bitRate * 1000);

    // A Xing header after the side information counts the frames.
    const bool mono = header.size() >= 4 && (at(header, 3) >> 6) == 3;
    // The distance is the four header bytes plus the side information: 32 bytes for MPEG 1 stereo,
    // 17 for MPEG 1 mono or MPEG 2 stereo, and 9 for MPEG 2 mono.
    const size_t offset = version == 3 ? (mono ? 21 : 36) : (mono ? 13 : 21);
    const ByteView xing = sub(audio, i + offset, 12);
    // The lowest flag bit says that a frame count follows in bytes 8 to 11. Values drawn from it
    // replace the estimate above, because the first frame's rate says little about a file with a
    // variable bit rate.
    if (hasAt(xing, 0, "Xing") && xing.size() >= 12 && (at(xing, 7) & 1)) {
        const quint64 frames = be32(xing, 8);
        if (frames != 0) {
            seconds = qint64(frames * 26 / 994);
            bitRate = qint64((quint64(n) * 7952 / (frames * 26) + 500) / 1000);
        }
    }
    // An unknown time, or one under a second, leaves both keys out, so a caller has to allow for
    // their absence.
    if (seconds != 0) {
        const int whole = int(std::min<qint64>(seconds, std::numeric_limits<int>::max()));
        dictionary.insert(QStringLiteral("Total Time Seconds"), whole);
        dictionary.insert(QStringLiteral("Total Time"), getSecondsString(whole));
    }
    if (bitRate != 0)
        dictionary.insert(QStringLiteral("BitRate"), bitRate);
}

// ---- Files -----------------------------------------------------------------------------

QVariantMap getDataFromID3Tag(const QString& path)
{
    QVariantMap dictionary;
    FileBytes bytes;
    // A file that cannot be opened gives an empty dictionary without even "Path", which sets it
    // apart from a file without tags.
    if (!bytes.open(path))
        return dictionary;
    dictionary = getDataFromID3Data(bytes.view);
    // Has to come after the assignment above, which replaces the whole map.
    dictionary.insert(kPathKey, path);
    return dictionary;
}

// The first signature that matches decides: a file that starts with an ID3 header is not searched
// for the older tag at its end. The results hold copies, so the bytes may go away after the call.
QVariantMap getDataFromID3Data(ByteView file)
{
    QVariantMap dictionary;
    // Guarantees the ten header bytes from which id3Header reads.
    if (file.size() <= 9)
        return dictionary;
    if (hasAt(file, 0, "ID3")) {
        const ID3Header header = id3Header(file, sub(file, 10, 4));
        // With a tag size of 1000 and an extended header of 20, the frames start at 30 and take
        // 980 bytes, and the audio starts at 1010. The comparison below keeps the unsigned
        // subtraction from wrapping when the extended size is the larger one.
        const size_t bodyStart = size_t(header.extended) + 10;
        const size_t bodyLength = header.size > header.extended ? header.size - header.extended : 0;
        fillBitRateAndDuration(sub(file, 10 + size_t(header.size)), dictionary);
        parseID3Body(header, sub(file, bodyStart, bodyLength), dictionary, true);
    } else if (hasAt(file, 4, "ftyp")) {
        parseMP4Tag(file, dictionary);
    } else if (file.size() >= 128 && hasAt(file, file.size() - 128, "TAG")) {
        // The tag's 128 bytes are cut off so that they do not count as audio in the duration.
        fillBitRateAndDuration(file.first(file.size() - 128), dictionary);
        parseID3FramesV10(file.last(128), dictionary);
    }
    return dictionary;
}

// Reads just the header and the tag of an ID3 file, so such files get no bit rate or playing time
// here; use getDataFromID3Tag for those. readPictures acts on ID3v2 tags, while the pictures of an
// MP4 file are read either way.
QVariantMap getDictFromID3Tag(const QString& path, bool readPictures)
{
    QVariantMap dictionary;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return dictionary;
    // Set before the tests below, so a file that is tiny or has no tag still returns its path.
    dictionary.insert(kPathKey, path);
    const qint64 size = file.size();
    if (size <= 16)
        return dictionary;

    // Ten bytes of header and the four behind them that hold the size of an extended header.
    const QByteArray head = file.read(14);
    const ByteView headView = byteView(head);
    if (hasAt(headView, 0, "ID3")) {
        const ID3Header header = id3Header(headView, sub(headView, 10, 4));
        const qint64 bodyStart = qint64(header.extended) + 10;
        // Both sizes are unsigned, so the comparison has to come before the subtraction: an
        // extended size above the tag size gives an empty body instead of a huge one.
        const qint64 bodyLength = header.size > header.extended ? header.size - header.extended : 0;
        if (!file.seek(bodyStart))
            return dictionary;
        // The sizes are at most 2^28; the read stops at the end of the file.
        const QByteArray body = file.read(std::min(bodyLength, size - bodyStart));
        parseID3Body(header, byteView(body), dictionary, readPictures);
    } else if (hasAt(headView, 4, "ftyp")) {
        // The MP4 parser searches the complete file, so the file is opened once more and mapped or
        // read in full. whole has to outlive the parser call that uses its view.
        FileBytes whole;
        if (whole.open(path))
            parseMP4Tag(whole.view, dictionary);
    } else if (size >= 128 && file.seek(size - 128)) {
        // The older tag takes exactly the last 128 bytes. If fewer arrive, parseID3FramesV10
        // returns without adding a key.
        const QByteArray tag = file.read(128);
        if (tag.startsWith("TAG"))
            parseID3FramesV10(byteView(tag), dictionary);
    }
    return dictionary;
}

} // namespace contacts

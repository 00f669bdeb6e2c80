/*
 * Checks the readers that turn the bytes of an audio file into a map of tags, and the formatters
 * for times and sizes. Bytes built by the fixture helpers go in at two levels: read() hands them
 * to the in-memory reader, while TempFile puts them on disk for the readers that take a path. The
 * first tests take one tag version or container at a time, and later ones feed damaged bytes and
 * check what survives. An absent key, an empty value and a null string are different results here,
 * so the expectations choose between contains(), a comparison and isNull().
 */
#include "contacts/MediaTags.h"

#include "contacts/MediaFormatters.h"
#include "contacts/tests/MediaTagFixtures.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>

using namespace contacts;
using namespace fixtures;

namespace {

QVariantMap read(const QByteArray& bytes)
{
    return getDataFromID3Data(byteView(bytes));
}

// An absent key and an empty value both come back as an empty string, so a test that cares about
// the difference must also ask contains().
QString str(const QVariantMap& dictionary, const char* key)
{
    return dictionary.value(QString::fromLatin1(key)).toString();
}

// Without an Images key the lookup yields an invalid QVariant, whose toList() is empty, so a test
// can count pictures without asking for the key first.
QList<QImage> images(const QVariantMap& dictionary)
{
    QList<QImage> result;
    for (const QVariant& v : dictionary.value(QStringLiteral("Images")).toList())
        result << v.value<QImage>();
    return result;
}

// Puts bytes on disk for the readers that take a path. The QTemporaryDir member removes its folder
// when the object dies, so path is usable only while the TempFile is in scope.
class TempFile
{
public:
    explicit TempFile(const QByteArray& bytes)
    {
        path = folder.filePath(QStringLiteral("song.mp3"));
        // The QFile is local so that its destructor flushes and closes the file before a reader
        // opens it.
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    }
    QTemporaryDir folder;
    QString path;
};

// An APIC body: encoding byte 0, the MIME type with its NUL, picture type 3, the description with
// its NUL, then the image. The length 18 (1 + 9 + 1 + 1 + 5 + 1) is spelled out because the
// literal starts with a NUL and would otherwise be taken as empty.
const QByteArray kPicture23 = QByteArray("\0image/png\0\3cover\0", 18) + png();

} // namespace

TEST(MediaTags, Version1TagAndTheAudioBeforeIt)
{
    // The year "0000" counts as no year and leaves the key out, while track 0 is kept and reported
    // as "0". Genre byte 17 is Rock.
    const QByteArray zeros = mpegAudio(160000) + v1Tag("  Title ", "0000", 0, 17);
    TempFile file(zeros);
    const QVariantMap tags = getDataFromID3Tag(file.path);
    EXPECT_EQ(str(tags, "Path"), file.path);
    EXPECT_EQ(str(tags, "Name"), "Title");
    EXPECT_EQ(str(tags, "Artist"), "The Artist");
    EXPECT_EQ(str(tags, "Album"), "Album");
    EXPECT_EQ(str(tags, "Comment"), "A comment");
    EXPECT_EQ(str(tags, "Genre"), "Rock");
    EXPECT_FALSE(tags.contains(QStringLiteral("Year")));
    EXPECT_EQ(str(tags, "TrackNumber"), "0");
    // Keys for which a version 1 tag has no field are still present, with an empty value; Year is
    // the one that goes missing.
    for (const char* key : {"Composer", "BPM", "DiscNumber", "TotalDiscs", "TotalTracks"}) {
        EXPECT_TRUE(tags.contains(QString::fromLatin1(key))) << key;
        EXPECT_EQ(str(tags, key), "") << key;
    }
    // 160000 bytes * 8 / 128000 bits per second is 10 seconds. The 128 bytes of the tag would add
    // less than a hundredth of a second, so they cannot tip the result.
    EXPECT_EQ(tags.value(QStringLiteral("BitRate")).toInt(), 128);
    EXPECT_EQ(tags.value(QStringLiteral("Total Time Seconds")).toInt(), 10);
    EXPECT_EQ(str(tags, "Total Time"), "0:10");

    // Four spaces count as no year too, and a genre byte beyond the known names, here 200, becomes
    // "Other".
    const QVariantMap blanks = read(mpegAudio(100) + v1Tag("T", "    ", 12, 200));
    EXPECT_FALSE(blanks.contains(QStringLiteral("Year")));
    EXPECT_EQ(str(blanks, "TrackNumber"), "12");
    EXPECT_EQ(str(blanks, "Genre"), "Other");
    EXPECT_EQ(str(read(QByteArray(10, 'x') + v1Tag("T", "1999", 1, 67)), "Year"), "1999");

    // The file-handle reader gives the tags only.
    const QVariantMap tagsOnly = getDictFromID3Tag(file.path, true);
    EXPECT_EQ(str(tagsOnly, "Name"), "Title");
    EXPECT_FALSE(tagsOnly.contains(QStringLiteral("BitRate")));
}

TEST(MediaTags, Version23FramesWithTheirEncodings)
{
    // Little-endian UTF-16 with its byte-order mark and a two-byte terminator. The explicit
    // lengths keep the zero bytes, and the terminator must not end up in the artist.
    const QByteArray utf16 = QByteArray("\xFF\xFE", 2) + QByteArray("H\0\xE9\0l\0l\0o\0\0\0", 12);
    const QByteArray bytes =
        tag(3, frame23("TIT2", text("  Song\0", 0)) + frame23("TPE1", text(utf16, 1)) +
                   frame23("TALB", text("Caf\xC3\xA9", 3)) + frame23("TCOM", text("Writer")) +
                   frame23("TYER", text("1999")) + frame23("TCON", text("(17)Indie")) +
                   frame23("TBPM", text("120")) + frame23("TPOS", text("1")) +
                   frame23("TRCK", text("5/12")) + frame23("TLEN", text("1000")) +
                   frame23("COMM", QByteArray("\0eng\0Nice one", 13)) +
                   frame23("APIC", kPicture23) + frame23("XXXX", text("ignored")));
    const QVariantMap tags = read(bytes);
    EXPECT_EQ(str(tags, "Name"), "Song");
    EXPECT_EQ(str(tags, "Artist"), QString::fromUtf8("H\xC3\xA9llo"));
    EXPECT_EQ(str(tags, "Album"), QString::fromUtf8("Caf\xC3\xA9"));
    EXPECT_EQ(str(tags, "Composer"), "Writer");
    // Compared as a QVariant because the type matters: TYER gives the year as text, whereas TDRC
    // in a version 2.4 tag gives a number.
    EXPECT_EQ(tags.value(QStringLiteral("Year")), QVariant(QStringLiteral("1999")));
    // The free text comes first and the numbered genre after it, although the frame has them the
    // other way round: "(17)Indie" becomes "Indie/Rock".
    EXPECT_EQ(str(tags, "Genre"), "Indie/Rock");
    EXPECT_EQ(str(tags, "BPM"), "120");
    EXPECT_EQ(str(tags, "DiscNumber"), "1");
    // TPOS held "1" without a slash, so the total is empty; "5/12" in TRCK splits into 5 and 12.
    EXPECT_EQ(str(tags, "TotalDiscs"), "");
    EXPECT_EQ(str(tags, "TrackNumber"), "5");
    EXPECT_EQ(str(tags, "TotalTracks"), "12");
    EXPECT_EQ(str(tags, "Comment"), "Nice one");
    // An assertion rather than an expectation, because front() on an empty list is undefined
    // behaviour.
    ASSERT_EQ(images(tags).size(), 1);
    const QImage picture = images(tags).front();
    EXPECT_EQ(picture.size(), QSize(3, 2));
    EXPECT_EQ(picture.pixelColor(1, 1), QColor(Qt::red));
    EXPECT_EQ(picture.format(), QImage::Format_ARGB32_Premultiplied);

    // A version 2.3 tag keeps no recording time; pictures only when asked.
    TempFile file(bytes + mpegAudio(1000));
    const QVariantMap noPictures = getDictFromID3Tag(file.path, false);
    EXPECT_EQ(str(noPictures, "Name"), "Song");
    EXPECT_FALSE(noPictures.contains(QStringLiteral("Images")));
    EXPECT_EQ(images(getDictFromID3Tag(file.path, true)).size(), 1);
}

TEST(MediaTags, Version24RecordingTimeExtendedHeaderAndPictureSizes)
{
    // In version 2.4 the size of the extended header counts its own four bytes, so 6 covers the
    // size and the two bytes after it. A reader that added four more would start in the middle of
    // the first frame.
    const QByteArray extended = syncsafe(6) + QByteArray("\x01\x00", 2);
    // TYER comes before TDRC, and the recording time has to win. TIT2 stands behind the picture so
    // that a misread picture size shows up as a missing name.
    const QVariantMap tags =
        read(tag(4,
                 frame23("TYER", text("1999"), 4) + frame23("TDRC", text("2009-05-12"), 4) +
                     frame23("TRCK", text("5"), 4) +
                     // A writer that gave the picture a plain 32-bit size.
                     frame23("APIC", kPicture23, 4, true) + frame23("TIT2", text("After"), 4),
                 extended));
    EXPECT_EQ(tags.value(QStringLiteral("Year")).toInt(), 2009);
    EXPECT_TRUE(tags.value(QStringLiteral("Year")).typeId() != QMetaType::QString);
    EXPECT_EQ(str(tags, "TrackNumber"), "5");
    EXPECT_EQ(str(tags, "TotalTracks"), "");
    EXPECT_EQ(images(tags).size(), 1);
    EXPECT_EQ(str(tags, "Name"), "After");

    // A recording time that starts with a dash has no year in front of it, so the key is left out.
    // Text such as "soon" gives 0 instead, as the table of damaged tags expects.
    EXPECT_FALSE(read(tag(4, frame23("TDRC", text("-05"), 4))).contains(QStringLiteral("Year")));
}

TEST(MediaTags, Version22FramesAndGenres)
{
    // Version 2.2 uses three-letter frame names, and its PIC frame has a three-letter image format
    // where APIC has a MIME type. The empty TYE must not produce a Year key.
    const QVariantMap tags =
        read(tag(2, frame22("TT2", text("Old")) + frame22("TCO", text("(999)")) +
                        frame22("TRK", text("3/9")) + frame22("TYE", text("")) +
                        frame22("PIC", QByteArray("\0PNG\3desc\0", 10) + png())));
    EXPECT_EQ(str(tags, "Name"), "Old");
    EXPECT_EQ(str(tags, "Genre"), "Other");
    EXPECT_EQ(str(tags, "TrackNumber"), "3");
    EXPECT_EQ(str(tags, "TotalTracks"), "9");
    EXPECT_FALSE(tags.contains(QStringLiteral("Year")));
    EXPECT_EQ(images(tags).size(), 1);

    struct Case
    {
        const char* text;
        const char* genres; // null: none
    };
    // Each numbered reference is cut out of the text and its genre name is appended after a slash.
    // "Trip (85) Hop" therefore keeps both spaces around the gap and ends in "/Bebob". 125 is the
    // last number with a name here; 126 and a number too large for an int give "Other". A doubled
    // parenthesis stands for a literal one, and parentheses without digits stay as text. Repeated
    // names are not merged, as "Jazz/Jazz" shows.
    const Case cases[] = {
        {"(17)", "Rock"},
        {"Rock", "Rock"},
        {"(17)(67)", "Rock/Psychadelic"},
        {"Trip (85) Hop", "Trip  Hop/Bebob"},
        {"(123)", "A capella"},
        {"(125)", "Dance Hall"},
        {"(126)", "Other"},
        {"(99999999999)", "Other"},
        {"((Live)", "(Live)"},
        {"(abc)", "(abc)"},
        {"", nullptr},
        {"Jazz\0(8)", "Jazz/Jazz"},
    };
    for (const Case& c : cases) {
        // qstrlen stops at the NUL inside the Jazz entry, so its remaining four characters, the
        // NUL and "(8)", are added back by hand. Another entry with an embedded NUL would need the
        // same treatment.
        const QString text = QString::fromUtf8(c.text, qsizetype(qstrlen(c.text)) +
                                                           (QByteArray(c.text) == "Jazz" ? 4 : 0));
        const QString genres = getGenresFromStringV20(text);
        if (c.genres) {
            EXPECT_EQ(genres, QString::fromUtf8(c.genres)) << c.text;
        } else {
            EXPECT_TRUE(genres.isNull()) << c.text;
        }
    }
}

TEST(MediaTags, Mp4MetadataAndTimeOnlyFromProtectedAudio)
{
    const QVariantMap plain = read(mp4(false));
    EXPECT_EQ(str(plain, "Name"), "Song");
    EXPECT_EQ(str(plain, "Artist"), "Singer");
    EXPECT_EQ(str(plain, "Album"), "Record");
    EXPECT_EQ(str(plain, "Genre"), "Pop");
    EXPECT_EQ(str(plain, "Year"), "2009");
    // Plain audio gets the key with an empty value, so the test has to check presence and text
    // separately.
    EXPECT_TRUE(plain.contains(QStringLiteral("Total Time")));
    EXPECT_EQ(str(plain, "Total Time"), "");
    ASSERT_EQ(images(plain).size(), 1);
    EXPECT_EQ(images(plain).front().pixelColor(0, 0), QColor(Qt::blue));

    EXPECT_EQ(str(read(mp4(true)), "Total Time"), "0:12");
}

TEST(MediaTags, BitRateAndTimeFromTheFrameHeaderAndXing)
{
    QVariantMap plain;
    fillBitRateAndDuration(byteView(mpegAudio(160000)), plain);
    EXPECT_EQ(plain.value(QStringLiteral("BitRate")).toInt(), 128);
    EXPECT_EQ(plain.value(QStringLiteral("Total Time Seconds")).toInt(), 10);

    QVariantMap xing;
    // With 1000 frames declared, time and bit rate must agree: 418000 * 8 / 128000 is 26.125, cut
    // to 26 whole seconds.
    fillBitRateAndDuration(byteView(mpegAudio(418000, 1000)), xing);
    EXPECT_EQ(xing.value(QStringLiteral("Total Time Seconds")).toInt(), 26);
    EXPECT_EQ(str(xing, "Total Time"), "0:26");
    EXPECT_EQ(xing.value(QStringLiteral("BitRate")).toInt(), 128);

    // MPEG-2 layer III at index 9 is 80 kbit/s; an audio stream of one sync
    // and nothing else has no header to read.
    QByteArray mpeg2 = mpegAudio(10000);
    // The second header byte holds the MPEG version. 0xF3 selects MPEG-2 layer III, while the bit
    // rate index in the next byte stays as it was.
    mpeg2[1] = char(0xF3);
    QVariantMap second;
    fillBitRateAndDuration(byteView(mpeg2), second);
    EXPECT_EQ(second.value(QStringLiteral("BitRate")).toInt(), 80);
    QVariantMap none;
    // Both calls fill the same map, so the one check below covers the cut-off header as well as
    // the bytes without a sync.
    fillBitRateAndDuration(byteView(QByteArray("\x00\xFF\xFB", 3)), none);
    fillBitRateAndDuration(byteView(QByteArray(100, '\0')), none);
    EXPECT_TRUE(none.isEmpty());
}

TEST(MediaTags, SmallReaders)
{
    // Each byte carries seven bits, so 300 is stored as 0, 0, 2, 44 (2 * 128 + 44).
    EXPECT_EQ(packedLengthFrom(byteView(syncsafe(300))), 300u);
    EXPECT_EQ(packedLengthFrom(byteView(QByteArray("\x7F\x7F\x7F\x7F", 4))), (1u << 28) - 1);
    // Bytes with their top bit set are not a valid packed length. They give exactly 1 << 28, one
    // more than the largest valid value, and fewer than four bytes give 0.
    EXPECT_EQ(packedLengthFrom(byteView(QByteArray("\xFF\xFF\xFF\xFF", 4))), 1u << 28);
    EXPECT_EQ(packedLengthFrom(byteView(QByteArray("\x01", 1))), 0u);

    EXPECT_EQ(convertTextCodingByte(1), TagTextEncoding::Utf16);
    EXPECT_EQ(convertTextCodingByte(3), TagTextEncoding::Utf8);
    EXPECT_EQ(convertTextCodingByte(9), TagTextEncoding::Latin1);

    // The text ends at the NUL, then loses its surrounding white space. The limit of 30 is larger
    // than the input, so the reader has to stop at the end of the bytes as well.
    EXPECT_EQ(getString(byteView(QByteArray("\t Caf\xE9 \r\0junk", 12)), 30),
              QString::fromUtf8("Caf\xC3\xA9"));
    EXPECT_EQ(getString(byteView(QByteArray("abcdef")), 3), "abc");

    EXPECT_EQ(parseTextFrameV20(byteView(QByteArray("\0 x", 3))), "x");
    EXPECT_EQ(parseTextFrameV20(byteView(QByteArray("\0x", 2))), "x");
    // Text that cannot be decoded and a frame without an encoding byte give a null string.
    // isNull() is needed because a null QString also compares equal to "".
    EXPECT_TRUE(parseTextFrameV20(byteView(QByteArray("\3\xFF\xFE", 3))).isNull());
    EXPECT_TRUE(parseTextFrameV20(ByteView()).isNull());
    EXPECT_EQ(parseTextFrameV20(byteView(QByteArray("\0", 1))), "");
    // A comment frame needs an encoding byte and a three-letter language, so three bytes are too
    // few.
    EXPECT_TRUE(parseCommentFrameV20(byteView(QByteArray("\0en", 3))).isNull());
}

TEST(MediaTags, HostileTagsGiveWhatCouldBeReadAndNothingPastTheBytes)
{
    const QByteArray noTerminator = QByteArray("\0image/png", 10) + png();
    const QByteArray huge = QByteArray("TIT2\xFF\xFF\xFF\xFF\0\0", 10) + text("Cut");
    // A box size includes its eight-byte header. 0 would never advance a reader that simply adds
    // it, 0xFFFFFFF0 steps back by 16 in 32-bit arithmetic, and 3 is smaller than the header
    // itself.
    const QByteArray looping =
        box("ftyp", "M4A ") +
        box("moov", be32(8) + QByteArray("meta") + be32(0) + QByteArray("ilst") + be32(0xFFFFFFF0) +
                        QByteArray("data") + be32(3) + QByteArray("\xA9nam"));
    struct Case
    {
        const char* what;
        QByteArray bytes;
        const char* key;
        const char* value; // null: the key is absent
    };
    // A size that runs past the end is clipped to the bytes present, so "Cut" and "Short" are
    // still read, and frames before or after a bad one keep their values. The tag size of four
    // 0x7F bytes claims 2^28 - 1 bytes.
    const Case cases[] = {
        {"zero-length frames", tag(3, frame23("TIT2", {}) + frame23("TPE1", text("Still"))),
         "Artist", "Still"},
        {"zero-length frame", tag(3, frame23("TIT2", {})), "Name", ""},
        {"frame size past the tag", tag(3, frame23("TALB", text("A")) + huge), "Album", "A"},
        {"frame size past the tag, clipped", tag(3, huge), "Name", "Cut"},
        {"tag size past the file",
         QByteArray("ID3\3\0\0\x7F\x7F\x7F\x7F", 10) + frame23("TIT2", text("Short")), "Name",
         "Short"},
        {"picture without terminator",
         tag(3, frame23("APIC", noTerminator) + frame23("TIT2", text("T"))), "Name", "T"},
        {"TDRC without digits", tag(4, frame23("TDRC", text("soon"), 4)), "Year", "0"},
        {"genre (999)", tag(3, frame23("TCON", text("(999)"))), "Genre", "Other"},
        {"undecodable UTF-8 name", tag(3, frame23("TIT2", text("\xFF\xFE", 3))), "Name", ""},
        {"odd UTF-16 length", tag(3, frame23("TPE1", text("\xFF\xFEx", 1))), "Artist", ""},
        {"truncated header", QByteArray("ID3\3\0\0\0\0", 8), "Name", nullptr},
        {"version 5", tag(5, frame23("TIT2", text("X"))), "Name", nullptr},
        {"MP4 box sizes loop", looping, "Name", nullptr},
        {"MP4 cut before its metadata", mp4(true).left(mp4(true).indexOf("udta")), "Name", nullptr},
    };
    for (const Case& c : cases) {
        const QVariantMap tags = read(c.bytes);
        if (c.value)
            EXPECT_EQ(str(tags, c.key), QString::fromUtf8(c.value)) << c.what;
        else
            EXPECT_FALSE(tags.contains(QString::fromLatin1(c.key))) << c.what;
        // The same bytes also go through the reader that opens the file itself. Its result is not
        // compared; the call just has to return.
        TempFile file(c.bytes);
        getDictFromID3Tag(file.path, true);
    }
    // A file that cannot be opened gives an empty map, without even Path, whereas one too short
    // for a tag still gives Path.
    EXPECT_TRUE(getDataFromID3Tag(QStringLiteral("/nonexistent/song.mp3")).isEmpty());
    EXPECT_EQ(getDictFromID3Tag(QStringLiteral("/nonexistent/song.mp3"), true).size(), 0);
    TempFile tiny(QByteArray("ID3"));
    EXPECT_EQ(getDataFromID3Tag(tiny.path).keys(), QStringList{QStringLiteral("Path")});
}

TEST(MediaTags, RandomMutationsOfEveryFixture)
{
    // The image decoders complain about every damaged picture.
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    // The fixed seed makes a failing round come back on the next run. One more or one fewer draw
    // changes every edit after it.
    std::mt19937 random(64);
    for (const QByteArray& fixture : fixtures::all()) {
        ASSERT_FALSE(read(fixture).isEmpty());
        for (int round = 0; round < 10000; ++round) {
            QByteArray bytes = fixture;
            const int edits = 1 + int(random() % 4);
            for (int e = 0; e < edits; ++e) {
                // The modulo needs a non-empty array. Truncation below keeps at least one byte and
                // the other edits never shrink the array, so later edits can rely on it.
                const qsizetype at = qsizetype(random() % quint32(bytes.size()));
                switch (random() % 5) {
                case 0:
                    bytes[at] = char(random());
                    break;
                case 1:
                    bytes.truncate(std::max<qsizetype>(at, 1));
                    break;
                case 2:
                    // Close to the end fewer than four bytes are replaced, and the array grows by
                    // up to three.
                    bytes.replace(at, 4, QByteArray("\xFF\xFF\xFF\xFF", 4));
                    break;
                case 3:
                    bytes.replace(at, 4, QByteArray(4, '\0'));
                    break;
                default:
                    bytes.insert(at, QByteArray(int(random() % 16), char(random())));
                    break;
                }
            }
            // The sanitizers see a read past the bytes; a copy without
            // spare room makes sure there is none.
            const std::unique_ptr<std::byte[]> exact(new std::byte[size_t(bytes.size())]);
            std::memcpy(exact.get(), bytes.constData(), size_t(bytes.size()));
            getDataFromID3Data(ByteView(exact.get(), size_t(bytes.size())));
        }
    }
    // The message handler is process-wide, so the tests that run later need the old one back.
    qInstallMessageHandler(previous);
}

TEST(MediaFormatters, SecondsAndSizes)
{
    struct Case
    {
        int seconds;
        const char* text;
    };
    // The leading fields are not padded, and the seconds get two digits only from one minute up: 5
    // gives "0:5" but 61 gives "1:01". 90061 is a day, an hour, a minute and a second. Each text
    // must also parse back to its number, the empty one to 0.
    const Case cases[] = {{59, "0:59"},        {61, "1:01"}, {3600, "1:0:00"},
                          {90061, "1:1:1:01"}, {5, "0:5"},   {0, ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(getSecondsString(c.seconds), c.text) << c.seconds;
        EXPECT_EQ(getSecondsFromString(QString::fromLatin1(c.text)), c.seconds) << c.text;
    }
    // The argument counts thousandths of a second, whatever the name says: 5500 gives five
    // seconds, and 90061999 is cut to 90061 rather than rounded up. Unlike getSecondsString, it
    // pads the seconds below a minute.
    EXPECT_EQ(getSecondsStringMicroseconds(5500), "0:05");
    EXPECT_EQ(getSecondsStringMicroseconds(90061999), "1:1:1:01");
    EXPECT_EQ(getSecondsStringMicroseconds(0), "");
    // The fields count as days, hours, minutes and seconds from the left, and a fifth one is
    // ignored. A total beyond the range of int stops at its maximum.
    EXPECT_EQ(getSecondsFromString(QStringLiteral("1:2:3:4:5")), 86400 + 7200 + 180 + 4);
    EXPECT_EQ(getSecondsFromString(QString()), 0);
    EXPECT_EQ(getSecondsFromString(QStringLiteral("99999999:0:0:0")),
              std::numeric_limits<int>::max());

    // The decimal point follows the locale, so the expected texts are built with it. Bytes have no
    // decimal; larger units have one, as in 1536 / 1024 = 1.5.
    const QString point = QLocale().decimalPoint();
    EXPECT_EQ(getSizeString(1536), QStringLiteral("1") + point + QStringLiteral("5 KB"));
    EXPECT_EQ(getSizeString(512), "512 B");
    EXPECT_EQ(getSizeString(3LL << 20), QStringLiteral("3") + point + QStringLiteral("0 MB"));
    EXPECT_EQ(getSizeString((5LL << 30) + (512LL << 20)),
              QStringLiteral("5") + point + QStringLiteral("5 GB"));
    EXPECT_EQ(getSizeString(0), "Zero b");
    EXPECT_EQ(getSizeString(0, "nothing"), "nothing");
}

TEST(MediaFormatters, FolderSizeOfAFolderNamedLikeAnOption)
{
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkdir(QStringLiteral("-rf")));
    QFile file(root.filePath(QStringLiteral("-rf/data")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(20000, 'x'));
    // Closing flushes the data, so that the size on disk is complete before it is measured.
    file.close();

    const QString previous = QDir::currentPath();
    // The bare name "-rf" can be passed only from inside its parent folder; an absolute path would
    // hide the leading dash.
    ASSERT_TRUE(QDir::setCurrent(root.path()));
    const qint64 size = getSizeForFolder(QStringLiteral("-rf"));
    // The old directory is restored before the expectations, so a failed one cannot leave the
    // process in a folder about to be removed.
    QDir::setCurrent(previous);
    EXPECT_GE(size, 20000);
    // The size comes in whole units of 1024 bytes, so 20000 bytes of data count as at least 20480.
    EXPECT_EQ(size % 1024, 0);
    EXPECT_TRUE(QFile::exists(root.filePath(QStringLiteral("-rf/data"))));
    EXPECT_EQ(getSizeForFolder(root.filePath(QStringLiteral("missing"))), 0);
}

TEST(MediaTags, FuzzSeedsReachTheirFrames)
{
    const QString folder = QStringLiteral(PLENWICK_SOURCE_DIR "/fuzz/seeds/mediatags/");
    for (const char* name : {"v1.mp3", "v22.mp3", "v23.mp3", "v24.mp3", "song.m4a"}) {
        const QVariantMap tags = getDataFromID3Tag(folder + QString::fromLatin1(name));
        EXPECT_FALSE(str(tags, "Name").isEmpty()) << name;
        // A version 1 tag cannot hold a picture, so v1.mp3 is left out of the count.
        if (QByteArray(name) != "v1.mp3") {
            EXPECT_EQ(images(tags).size(), 1) << name;
        }
    }
}

/*
 * Builds small ID3, MPEG audio and MP4 byte strings in memory. Frames are joined and wrapped by
 * tag(), and boxes are nested through box() from the inside out. Each wrapper computes its size
 * field from the content it is given, so the content must be complete before it is wrapped. all()
 * combines the pieces into whole files.
 */
#pragma once

// Byte fixtures of audio tags, written from the public ID3 and ISO base-media
// layouts: the tests and the fuzz seeds are made from them.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>

namespace fixtures {

inline QByteArray be32(quint32 v)
{
    QByteArray b(4, '\0');
    b[0] = char(v >> 24);
    b[1] = char(v >> 16);
    b[2] = char(v >> 8);
    b[3] = char(v);
    return b;
}

// Drops the high byte, so a value above 0xFFFFFF loses its top bits.
inline QByteArray be24(quint32 v)
{
    return be32(v).mid(1);
}

// Seven bits a byte, as ID3 writes tag sizes.
inline QByteArray syncsafe(quint32 v)
{
    // Filled from the last byte backwards: 300 is 2 * 128 + 44 and gives 00 00 02 2C. Values of
    // 2^28 and more lose their high bits.
    QByteArray b(4, '\0');
    for (int i = 3; i >= 0; --i, v >>= 7)
        b[i] = char(v & 0x7F);
    return b;
}

inline QByteArray png(int width = 3, int height = 2, QColor color = Qt::red)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A text frame's data: encoding byte, then the text.
inline QByteArray text(const QByteArray& bytes, char encoding = 0)
{
    return QByteArray(1, encoding) + bytes;
}

inline QByteArray frame22(const char* id, const QByteArray& data)
{
    return QByteArray(id, 3) + be24(quint32(data.size())) + data;
}

// The size leaves out the ten bytes of frame header. Up to 127 both size forms are the same bytes;
// 200 is 00 00 01 48 in version 4, but 00 00 00 C8 in version 3 or with plainSize.
inline QByteArray frame23(const char* id, const QByteArray& data, int version = 3,
                          bool plainSize = false)
{
    const quint32 size = quint32(data.size());
    return QByteArray(id, 4) + (version == 4 && !plainSize ? syncsafe(size) : be32(size)) +
           QByteArray(2, '\0') + data;
}

inline QByteArray tag(int version, const QByteArray& frames, const QByteArray& extended = {})
{
    const char flags = extended.isEmpty() ? 0 : 0x40;
    QByteArray header = QByteArray("ID3") + char(version) + char(0) + flags;
    const QByteArray body = extended + frames + QByteArray(16, '\0'); // padding
    // The size leaves out the ten header bytes: a single TIT2 frame with text("Song") is 15 bytes,
    // so with padding the size is 31 and the whole tag 41 bytes.
    return header + syncsafe(quint32(body.size())) + body;
}

// MPEG-1 layer III at 128 kbit/s, 44.1 kHz, stereo: one header and silence
// up to `bytes`.
inline QByteArray mpegAudio(int bytes, quint32 xingFrames = 0)
{
    QByteArray audio(bytes, '\0');
    audio[0] = char(0xFF);
    audio[1] = char(0xFB);
    audio[2] = char(0x90);
    audio[3] = char(0x00);
    if (xingFrames) {
        // Twelve bytes replace twelve, so the length stays as asked; it must be at least 48 here.
        audio.replace(36, 12, QByteArray(QByteArray("Xing") + be32(1) + be32(xingFrames)));
    }
    return audio;
}

inline QByteArray v1Tag(const char* title, const char* year, int track, int genre)
{
    QByteArray t(128, '\0');
    t.replace(0, 3, "TAG");
    const auto put = [&t](int offset, const QByteArray& value) {
        t.replace(offset, value.size(), value);
    };
    put(3, QByteArray(title));
    put(33, "The Artist   ");
    put(63, "Album");
    put(93, QByteArray(year, 4));
    put(97, "A comment");
    // Byte 125 stays zero, which marks byte 126 as a track number and not as part of the comment.
    t[126] = char(track);
    t[127] = char(genre);
    return t;
}

inline QByteArray box(const char* type, const QByteArray& payload)
{
    // The size counts its own eight header bytes: dataBox("Song") has 4 + 4 + 4 bytes of payload
    // and a size of 20.
    return be32(quint32(8 + payload.size())) + QByteArray(type, 4) + payload;
}

inline QByteArray dataBox(const QByteArray& payload, quint32 kind = 1)
{
    return box("data", be32(kind) + be32(0) + payload);
}

inline QByteArray mp4(bool protectedAudio)
{
    // The literals are split after \xA9 where the next letter is a hex digit, which the escape
    // would otherwise take in.
    const QByteArray items = box("\xA9nam", dataBox("Song")) +
                             box("\xA9"
                                 "ART",
                                 dataBox("Singer")) +
                             box("\xA9"
                                 "alb",
                                 dataBox("Record")) +
                             box("\xA9"
                                 "day",
                                 dataBox("2009-05-12T10:00:00Z")) +
                             box("\xA9gen", dataBox("Pop")) +
                             box("covr", dataBox(png(4, 4, Qt::blue), 14));
    const QByteArray meta =
        box("meta", be32(0) + box("hdlr", QByteArray(25, '\0')) + box("ilst", items));
    QByteArray trak;
    if (protectedAudio) {
        // The sample rate sits 28 bytes after the "drms" type.
        QByteArray drms(32, '\0');
        // Payload offset 24 plus the four type bytes makes the 28. The rate fills the upper 16
        // bits, AC 44 00 00, and the unsigned literal keeps the shift from overflowing an int.
        drms.replace(24, 4, be32(44100u << 16));
        // Two entries: 10 samples of 44100 units and 1 of 88200, together 529200 units, or 12
        // seconds at 44100 a second.
        const QByteArray stts = be32(0) + be32(2) + be32(10) + be32(44100) + be32(1) + be32(88200);
        trak = box("trak", box("stsd", be32(0) + be32(1) + box("drms", drms)) + box("stts", stts));
    }
    return box("ftyp", QByteArray("M4A ") + be32(0)) +
           box("moov", box("mvhd", QByteArray(100, '\0')) + trak + box("udta", meta));
}

// Every fixture of the readers, whole files.
inline QList<QByteArray> all()
{
    // Explicit lengths keep the zero bytes: 1 + 9 + 1 + 1 + 5 + 1 makes 18 before the image
    // starts. A change to the text needs a new count.
    const QByteArray picture23 = QByteArray("\0image/png\0\3cover\0", 18) + png();
    const QByteArray picture22 = QByteArray("\0PNG\3desc\0", 10) + png();
    return {
        mpegAudio(4000) + v1Tag("Title", "1999", 7, 17),
        tag(2, frame22("TT2", text("Old")) + frame22("TCO", text("(17)")) +
                   frame22("TRK", text("3/9")) + frame22("PIC", picture22)),
        tag(3, frame23("TIT2", text("Song")) + frame23("TYER", text("1999")) +
                   frame23("COMM", QByteArray("\0eng\0Nice", 9)) + frame23("APIC", picture23)) +
            mpegAudio(2000),
        tag(4, frame23("TIT2", text("Song", 3), 4) + frame23("TDRC", text("2009-05-12"), 4) +
                   frame23("APIC", picture23, 4)),
        mp4(true),
    };
}

} // namespace fixtures

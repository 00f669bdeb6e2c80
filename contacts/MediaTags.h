#pragma once

// Reads the descriptive tags of audio files into a dictionary: MP3 files
// with ID3 version 1, 2.2, 2.3 or 2.4 tags and MP4 files with item-list
// metadata, and, from the MPEG audio data, the playing time and bit rate.
//
// The files are outside input: every frame, box and picture description is
// read through a bounded view of the bytes it came from. A size, count or
// offset that reaches past those bytes ends that frame or box at the end of
// the bytes; the rest of the tag is still read.
//
// Keys of the dictionary: "Path", "Name", "Artist", "Album", "Composer",
// "Year" (a string; a number from an ID3 2.4 recording time), "Genre", "BPM",
// "DiscNumber", "TotalDiscs", "TrackNumber", "TotalTracks", "Comment",
// "Images" (a list of QImage in file order), "Total Time" (a display string),
// "Total Time Seconds" and "BitRate" (kilobits per second) as numbers.

#include <QImage>
#include <QString>
#include <QVariantMap>
#include <cstddef>
#include <cstdint>
#include <span>

namespace contacts {

using ByteView = std::span<const std::byte>;

inline ByteView byteView(const QByteArray& bytes)
{
    return ByteView(reinterpret_cast<const std::byte*>(bytes.constData()), size_t(bytes.size()));
}

// The largest picture decoded from a tag, in pixels.
inline constexpr qint64 kMaxTagPicturePixels = 8192LL * 8192LL;

// The whole file: tags, pictures, playing time and bit rate. A file that
// cannot be read gives at most "Path".
QVariantMap getDataFromID3Tag(const QString& path);
// The same over the bytes of a file (without "Path").
QVariantMap getDataFromID3Data(ByteView file);
// Only the tags, reading only the parts of the file they are in.
QVariantMap getDictFromID3Tag(const QString& path, bool readPictures);

// A version 1 tag: its 128 bytes.
void parseID3FramesV10(ByteView tag, QVariantMap& dictionary);
// The frames of a version 2.2 tag body.
void parseID3FramesV20(ByteView body, QVariantMap& dictionary, bool readPictures);
// The frames of a version 2.3 or 2.4 (majorVersion 3 or 4) tag body.
void parseID3FramesV23(ByteView body, QVariantMap& dictionary, int majorVersion, bool readPictures);
// One frame's data under its identifier.
void parseFrameV20(ByteView data, const QByteArray& identifier, QVariantMap& dictionary,
                   bool readPictures);
void parseFrameV23(ByteView data, const QByteArray& identifier, QVariantMap& dictionary,
                   int majorVersion, bool readPictures);

// Null when the text cannot be decoded.
QString parseTextFrameV20(ByteView data);
QString parseCommentFrameV20(ByteView data);
// Null when the data holds no picture that can be decoded.
QImage parseImageFrameV20(ByteView data);
QImage parseImageFrameV23(ByteView data);

// The metadata of an MP4 file and, from protected audio only, its playing
// time.
void parseMP4Tag(ByteView file, QVariantMap& dictionary);
// Playing time and bit rate of MPEG audio data.
void fillBitRateAndDuration(ByteView audio, QVariantMap& dictionary);

// Free text and referred genre names joined with "/"; null when neither.
QString getGenresFromStringV20(const QString& text);
// The genre name of a number of the standard list; "Other" from 126 on.
QString genreName(int number);
// The bytes up to the first zero byte, at most maxLength, as Latin-1 text
// trimmed of zero characters and white space at both ends.
QString getString(ByteView bytes, size_t maxLength);
// The 28-bit size of four bytes (seven bits each); at most 2^28.
quint32 packedLengthFrom(ByteView fourBytes);

enum class TagTextEncoding
{
    Latin1,
    Utf16,
    Utf8,
};
TagTextEncoding convertTextCodingByte(int encodingByte);

} // namespace contacts

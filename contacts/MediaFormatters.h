#pragma once

// Display strings of playing times and byte counts, and the size of a
// folder on disk.

#include <QString>

namespace contacts {

// "0:%i" under a minute, "%i:%02i", "%i:%i:%02i", "%i:%i:%i:%02i" with
// minutes, hours and days; the empty string for 0.
QString getSecondsString(int seconds);
// The same for milliseconds (the part below a second dropped), with the
// seconds padded also under a minute.
QString getSecondsStringMicroseconds(int milliseconds);
// Reverses both: of the parts between ":", four or more are days, hours,
// minutes and seconds (the first four), three hours, minutes and seconds,
// two minutes and seconds, one seconds; 0 for an empty text.
int getSecondsFromString(const QString& text);

// The size in the largest unit it reaches, with one decimal ("1.5 KB"),
// whole bytes under a kilobyte; for 0 the zero text when given, else
// "Zero b".
QString getSizeString(qint64 size, const char* zeroText = nullptr);

// The disk usage of a folder and all it holds, in bytes; 0 when it cannot be
// measured.
qint64 getSizeForFolder(const QString& folder);

} // namespace contacts

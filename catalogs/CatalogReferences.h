#pragma once

// The forms of image references the picture catalogs hand around (the main
// window's replace actions read them from the selected cell), the names
// under which loaded pictures are registered, and the column fitting of the
// catalog grid.

#include <QString>

namespace catalog {

// "PREFIX_FILE" + an absolute path: any picture file outside the clip art.
inline const QString kPrefixFile = QStringLiteral("PREFIX_FILE");
// "PREFIX_URL_NEED_LOAD " + image address + " " + site address.
inline const QString kPrefixUrlNeedLoad = QStringLiteral("PREFIX_URL_NEED_LOAD");
// The placeholder of a cell that waits for an internet result.
inline const QString kBorderDash = QStringLiteral("border_dash");
// Names: reference + kCustomThumbnail for a thumbnail scaled from a file,
// kFullSize + name for a full-size picture.
inline const QString kCustomThumbnail = QStringLiteral("CustomThumnail");
inline const QString kFullSize = QStringLiteral("FULLSIZE_");
// Record names of movie and photo files given by absolute path.
inline const QString kQtMovieFile = QStringLiteral("QT_MOVIE_FILE");

// The path of a "PREFIX_FILE" reference; empty for any other form.
inline QString pathOfFileReference(const QString& reference)
{
    return reference.startsWith(kPrefixFile) ? reference.mid(kPrefixFile.size()) : QString();
}

// Geometry of the grid, in points.
inline constexpr double kCellWidth = 74.0;
inline constexpr double kCellHeight = 90.0;
inline constexpr double kCellSpacing = 3.0;
inline constexpr double kCellInset = 2.5;
inline constexpr double kColumnPitch = kCellWidth + kCellSpacing;
// At most this many thumbnails load at once in the whole process.
inline constexpr int kMaxLoaders = 8;
// Longest side of a thumbnail read from a picture file, in pixels.
inline constexpr int kThumbnailPixels = 100;

// The column count of the catalog grid for a new width (::fitColumns with the
// catalog's pitch): a rest above 0.4 of a column (0.5 when the grid widens)
// gives one column more, as does a width below one column. During a live
// resize the count never moves against the resize.
int fitColumns(double newWidth, double oldWidth, int currentColumns, bool liveResize);

} // namespace catalog

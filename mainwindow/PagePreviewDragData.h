#pragma once

// What a page drag carries: the pages dragged out of a thumbnail list and
// which list they come from (the process and the list's id, so that a drop
// can find the source document, and knows when that window is gone).
//
// The data comes back from the drag machinery, possibly from another
// program: decoding checks its shape and size only; the receiver checks the
// page numbers against the source document's page count.

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// The private drag type of page thumbnails.
inline const QString PagePreviewPBoardType = QStringLiteral("application/x-plenwick-page-preview");

struct PagePreviewDragData
{
    qint64 process = 0;
    quint64 source = 0;
    // Page numbers as dragged (ascending when this program wrote them).
    QList<int> pages;

    QByteArray encode() const;
    // Nothing when the data is not such a record (a page that is no whole
    // number of int's range included), is larger than kMaxBytes or lists
    // more than kMaxPages numbers.
    static std::optional<PagePreviewDragData> decode(const QByteArray& data);

    static constexpr qsizetype kMaxBytes = 256 * 1024;
    static constexpr qsizetype kMaxPages = 10000;
};

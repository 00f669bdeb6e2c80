#pragma once

// Something that prints itself page by page, driven by PrintJob onto any
// paged device (a PDF writer, a printer) and drawn by the preview widgets
// through the same drawRect. Coordinates are points with y down.

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <optional>

class QPainter;

class Printable
{
public:
    virtual ~Printable() = default;

    // The pages to print: the first page number and their count. False when
    // the printable cannot print (the job then fails).
    virtual bool knowsPageRange(int& first, int& count) = 0;
    // Why knowsPageRange refused; empty when it did not.
    virtual QString pageRangeError() const { return QString(); }
    // The rectangle of the printable that the page shows; it also makes the
    // page the current one.
    virtual QRectF rectForPage(int page) = 0;
    // Where that rectangle goes on the paper, in points from its top-left.
    virtual QPointF locationOfPrintRect(const QRectF& rect) = 0;
    // The paper of the page in points; none means the rectangle's size. A
    // rectangle of another size is mapped onto the paper.
    virtual std::optional<QSizeF> paperSizeForPage(int page) const { return std::nullopt; }
    // Runs before the page is drawn, on the same thread: the place for
    // changes of the model that the page shows.
    virtual void preparePage(int page) {}
    // Draws the rectangle; the painter maps the printable's coordinates.
    virtual void drawRect(QPainter& painter, const QRectF& rect) = 0;
};

// Drawing of the postal bar patterns. The bars come from CDDPostalBars; here
// they are stroked (or, for OneCode, filled) in black at fixed physical sizes,
// whatever the drawer's scale.

#include "drawing/CDDDrawer.h"

#include <QPainter>

using platform::BezierPath;

void CDDDrawer::strokeBars(const std::vector<CDDPostalBar>& bars, double width) const
{
    if (!mPainter || bars.empty())
        return;
    mPainter->save();
    BezierPath path;
    for (const CDDPostalBar& bar : bars) {
        path.moveTo(QPointF(float(bar.x), float(bar.bottom)));
        path.lineTo(QPointF(float(bar.x), float(bar.top)));
    }
    path.setLineWidth(width);
    CDDColor(0, 0, 0, 1).set(mPainter);
    path.stroke(*mPainter);
    mPainter->restore();
}

int CDDDrawer::DrawFIMBarcode(double x, double y, FIMType type) const
{
    strokeBars(FIMBars(x, y, type), FIM_BARCODE_WIDTH);
    return 9;
}

int CDDDrawer::DrawBarcode(double x, double y, const CDDString& digits) const
{
    const std::vector<CDDPostalBar> bars = POSTNETBars(x, y, digits.getData());
    strokeBars(bars, BARCODE_WIDTH);
    return int(bars.size());
}

int CDDDrawer::Draw_RM4SCC_Barcode(double x, double y, const CDDString& text) const
{
    const std::vector<CDDPostalBar> bars = RM4SCCBars(x, y, text.getData());
    // Stroked at the POSTNET width, as the pattern has always been printed.
    strokeBars(bars, BARCODE_WIDTH);
    return int(bars.size());
}

int CDDDrawer::Draw_CPC_Barcode(double x, double y, const CDDString& /*text*/, QByteArrayView bars,
                                int count) const
{
    const std::vector<CDDPostalBar> list = CPCBars(x, y, bars, count);
    strokeBars(list, BARCODE_CPC_WIDTH);
    return int(list.size());
}

int CDDDrawer::Draw_OneCode_Barcode(double x, double y, QByteArrayView bars, int count) const
{
    if (count == 0)
        return 0;
    const std::vector<CDDPostalBar> list = OneCodeBars(x, y, bars, count);
    if (mPainter && !list.empty()) {
        mPainter->save();
        mPainter->setCompositionMode(QPainter::CompositionMode_SourceOver);
        for (const CDDPostalBar& bar : list) {
            mPainter->fillRect(QRectF(bar.x, bar.top, BARCODE_ONECODE_WIDTH, bar.bottom - bar.top),
                               QColor(Qt::black));
        }
        mPainter->restore();
    }
    return int(list.size());
}

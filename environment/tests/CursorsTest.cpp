/*
 * Checks how cursor numbers turn into QCursor objects: bitmap cursors with fixed hot spots, system
 * shapes, the cursor in use, and numbers that give null. Pointers are compared as well as
 * pictures, because callers get the same kept object on each request. The pixmaps need a running
 * QGuiApplication.
 */
#include "environment/tests/EnvironmentSandbox.h"
#include "environment/ui/EnvironmentCursors.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>

namespace {

class Cursors : public EnvironmentSandbox
{
};

TEST_F(Cursors, PictureCursorsHaveTheirHotSpots)
{
    // A hot spot counts pixels from the top left corner of the picture, so {0, 0} is the corner
    // itself. Redrawing a picture at another offset means changing its pair here too.
    const struct
    {
        int type;
        QPoint hotSpot;
    } cases[] = {
        {cursorResizeH, {7, 7}},
        {cursorResizeV, {7, 7}},
        {cursorResizeD1, {7, 7}},
        {cursorResizeD2, {7, 7}},
        {cursorBox, {5, 6}},
        {cursorSep, {6, 6}},
        {cursorOpenHand, {5, 6}},
        {cursorClosedHand, {5, 6}},
        {cursorTextContinue, {0, 0}},
        {cursorCircleTextContinue, {0, 0}},
        {cursorCloud, {11, 4}},
        {cursorBan, {4, 4}},
        {cursorCircle, {6, 6}},
        {cursorGuidelineResizeH, {7, 7}},
        {cursorGuidelineResizeV, {7, 7}},
        {cursorRotateN, {7, 7}},
        {cursorRotateNE, {7, 7}},
        {cursorRotateE, {7, 7}},
        {cursorRotateSE, {7, 7}},
        {cursorRotateS, {7, 7}},
        {cursorRotateSW, {7, 7}},
        {cursorRotateW, {7, 7}},
        {cursorRotateNW, {7, 7}},
        {cursorCropTool, {1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const QCursor* cursor = EnvironmentCursors::cursorFromType(c.type);
        // Stops the test on null, since the checks below dereference the pointer.
        ASSERT_NE(cursor, nullptr);
        EXPECT_EQ(cursor->shape(), Qt::BitmapCursor);
        EXPECT_EQ(cursor->hotSpot(), c.hotSpot);
        EXPECT_FALSE(cursor->pixmap().isNull());
        // Made once and kept.
        EXPECT_EQ(EnvironmentCursors::cursorFromType(c.type), cursor);
    }
}

TEST_F(Cursors, GuidelineCursorsAreOtherObjectsWithTheSamePictures)
{
    const QCursor* h = EnvironmentCursors::cursorFromType(cursorResizeH);
    const QCursor* guideH = EnvironmentCursors::cursorFromType(cursorGuidelineResizeH);
    const QCursor* v = EnvironmentCursors::cursorFromType(cursorResizeV);
    const QCursor* guideV = EnvironmentCursors::cursorFromType(cursorGuidelineResizeV);
    ASSERT_TRUE(h && guideH && v && guideV);
    EXPECT_NE(h, guideH);
    EXPECT_NE(v, guideV);
    // QPixmap has no comparison by content, so the pictures are compared as QImage.
    EXPECT_EQ(h->pixmap().toImage(), guideH->pixmap().toImage());
    EXPECT_EQ(v->pixmap().toImage(), guideV->pixmap().toImage());
    // Without this, one picture used for both directions would pass the two checks above.
    EXPECT_NE(h->pixmap().toImage(), v->pixmap().toImage());

    // The eight rotate cursors are eight different pictures.
    for (int a = cursorRotateN; a <= cursorRotateNW; ++a)
        for (int b = a + 1; b <= cursorRotateNW; ++b)
            EXPECT_NE(EnvironmentCursors::cursorFromType(a)->pixmap().toImage(),
                      EnvironmentCursors::cursorFromType(b)->pixmap().toImage())
                << a << " " << b;
}

TEST_F(Cursors, SystemCursorsCurrentCursorAndNumbersWithoutCursor)
{
    EXPECT_EQ(EnvironmentCursors::cursorFromType(cursorIBeam)->shape(), Qt::IBeamCursor);
    EXPECT_EQ(EnvironmentCursors::cursorFromType(cursorArrow)->shape(), Qt::ArrowCursor);
    for (int type : {17, 100, 256, 267, 1000, -1})
        EXPECT_EQ(EnvironmentCursors::cursorFromType(type), nullptr) << type;

    // The current cursor is the application's override cursor, so it is null until one is set. The
    // override is a stack: the restore at the end takes the wait cursor off again, or later tests
    // would still find it.
    EXPECT_EQ(EnvironmentCursors::cursorFromType(cursorCurrent), nullptr);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    ASSERT_NE(EnvironmentCursors::cursorFromType(cursorCurrent), nullptr);
    EXPECT_EQ(EnvironmentCursors::cursorFromType(cursorCurrent)->shape(), Qt::WaitCursor);
    QGuiApplication::restoreOverrideCursor();
}

} // namespace

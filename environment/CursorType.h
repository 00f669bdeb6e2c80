#pragma once

// The mouse cursors of the editing canvas, by number. Model code keeps and
// compares these numbers; the interface turns them into cursors.

enum cursorType : int
{
    cursorResizeH = 0,
    cursorResizeV = 1,
    cursorResizeD1 = 2,
    cursorResizeD2 = 3,
    cursorBox = 4,
    cursorSep = 5,
    cursorIBeam = 6,
    cursorArrow = 7,
    cursorOpenHand = 8,
    cursorClosedHand = 9,
    cursorTextContinue = 10,
    cursorCircleTextContinue = 11,
    cursorCloud = 12,
    cursorBan = 13,
    cursorCircle = 14,
    // The same pictures as cursorResizeH and cursorResizeV, but cursors of
    // their own: the canvas tells a guideline drag by them.
    cursorGuidelineResizeH = 15,
    cursorGuidelineResizeV = 16,
    cursorRotateN = 257,
    cursorRotateNE = 258,
    cursorRotateE = 259,
    cursorRotateSE = 260,
    cursorRotateS = 261,
    cursorRotateSW = 262,
    cursorRotateW = 263,
    cursorRotateNW = 264,
    // Leave the cursor as it is.
    cursorCurrent = 265,
    cursorCropTool = 266,
};

#pragma once

// Numbers of the page-object interface that the document model, the canvas
// and the inspector pass around. Documents and events may carry values that
// are not named here, so each is an enumeration over int that also holds the
// values it does not name. The enumerations shared with the drawing layer
// are in drawing/DrawingEnums.h (fill, shape kind, line style, text wrap) and
// drawing/CDDPicture.h (filling mode, placing), the cursor numbers in
// environment/CursorType.h.

#include "environment/CursorType.h"
#include "drawing/DrawingEnums.h"

// What part of an object lies under the pointer, as hit tests report it.
enum actionType : int
{
    actionTypeNone = 0,
    actionTypeFrame = 3,        // on the frame of the object
    actionTypeBody = 6,         // inside its body (what callers preset)
    actionTypeCycled = 7,       // chosen by the Command-click cycle
    actionTypeAfterTable = 8,   // the preset when a table was operated last
    actionTypeTableLine = 10,   // on a line of a table
    actionTypeTableRowLine = 12 // a row line moved with the rows below it
};

// The mouse operation of the editing canvas during a press, drag and release.
enum operModeType : int
{
    operModeIdle = 0,
    operModeCreateArmed = 1,
    operModeObjectPressed = 2,
    operModeHandlePressed = 3,
    operModeEmptyPressed = 4,
    operModeCreateSizing = 5,
    operModeRubberBand = 6,
    operModeMoving = 7,
    operModeResizing = 8,
    operModeGuidelineCreated = 9,
    operModeNewGuidelineMoving = 10,
    operModeGuidelinePressed = 11,
    operModeGuidelineMoving = 12,
    operModeTableLineMove = 16,
};

// Paragraph lists of a text.
enum listType : int
{
    listTypeNone = 0,
    listTypeNumbers = 1,
    listTypeLetters = 2,
    listTypeBullets = 3,
    listTypeDashes = 4,
};

// The meaning of a text or merge field. Only the values the model itself
// acts on are named; the contacts code knows the rest.
enum textCategory : int
{
    textCategoryNone = -1,
    textCategoryCounter = 25,
    textCategoryDataFile = 26,
    textCategoryIPhotoTitle = 27,
    textCategoryApertureTitle = 40,
    textCategoryPhotosTitle = 41,
    textCategoryPlainText = 128,
    textCategoryDateTime = 129,
};

// Which entry of a contact an address field takes.
enum addressType : int
{
    addressTypeNone = -1,
    addressTypeMain = 0,
    addressTypeWork = 1,
    addressTypeHome = 2,
    addressTypeOther = 3,
};

enum enTextCapitalization : int
{
    textCapitalizationNone = 0,
    textCapitalizationUpper = 1,
    textCapitalizationLower = 2,
    textCapitalizationWords = 4,
};

// How an object answers for the objects that respond in its place.
enum qv_situation : int
{
    qvSituationItself = 0, // the object as a whole
    qvSituationMembers = 1 // a group answers with its members, recursively
};

// Which corners of a rectangle carry rotate cursors: all four, or those of
// even or of odd index (corners counted from the top-left, clockwise).
enum pointsOfRectForCursorRects : int
{
    pointsOfRectAll = 0,
    pointsOfRectEven = 1,
    pointsOfRectOdd = 2,
};

// Alignment as the text system stores it, tested bit by bit: 0 left,
// 1 centre, 2 right, 4 justified, with placement and direction bits above.
// (The text layer declares the same type.)
using textAlignment = unsigned int;

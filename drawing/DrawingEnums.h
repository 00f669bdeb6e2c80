#pragma once

// Numbers that page objects store in documents and that the drawing code
// takes as arguments: how an object is filled, the kind of a shape, the
// outline's dash style and how text wraps around it. (How a picture fills and
// is placed in its rectangle, fillingMode and placingMode, belongs to
// CDDPicture.h.) Documents may hold any 32-bit value here, so each is an
// enumeration over int that also carries the values it does not name.

// How the interior of an object is painted.
enum fillType : int
{
    fillTypeColor = 0,
    fillTypeImage = 1,
    fillTypeLinearGradient = 2,
    fillTypeRadialGradient = 3,
};

// The kind of a vector shape; kinds 8 to 45 have outlines of their own.
enum compType : int
{
    // The line kind that records of the old separator class become.
    compTypeLegacySeparator = 38,
};

// The dash style of an outline: 0 solid, 1 to 23 dash patterns (CDDPen).
enum lineStyle : int
{
    lineStyleSolid = 0,
};

// How the text of a linked frame treats an object lying above it.
enum textWrap : int
{
    // The outline bounds the line on its right: text runs on the object's left.
    textWrapTextOnLeft = 0,
    // The outline bounds the line on its left: text runs on the object's right.
    textWrapTextOnRight = 1,
    // Text runs on neither side of the object.
    textWrapTextOnNeither = 2,
    // The object is ignored.
    textWrapNone = 3,
    // The side with more room; the frame decides per frame between 0 and 1.
    textWrapMostSpace = 4,
};

#pragma once

// What the canvas asks of everything that objects snap to or that snaps:
// page objects, layout guidelines and the editing controller (the page).
//
// The array queries answer the number of values when given no array and
// write the values and answer how many they wrote when given one; a caller
// keeps one spare place, as an object may write one value more than it
// announces. The other queries give the extents of the participant.

class CQVSnapObject
{
public:
    virtual ~CQVSnapObject() = default;

    // Values that move with the participant (From) and values that others
    // snap to (To), along x and y.
    virtual int getXSnapArrayFrom(float* values) const = 0;
    virtual int getYSnapArrayFrom(float* values) const = 0;
    virtual int getXSnapArrayTo(float* values) const = 0;
    virtual int getYSnapArrayTo(float* values) const = 0;

    virtual float getMinSnapXFrom() const = 0;
    virtual float getMaxSnapXFrom() const = 0;
    virtual float getMinSnapYFrom() const = 0;
    virtual float getMaxSnapYFrom() const = 0;
    virtual float getMinSnapXTo() const = 0;
    virtual float getMaxSnapXTo() const = 0;
    virtual float getMinSnapYTo() const = 0;
    virtual float getMaxSnapYTo() const = 0;
};

#pragma once

// What an object answers whose sub-objects are edited as a group: the
// selection controller tells it before and after it sets a value on the
// selected objects inside it, so that it can recompute what depends on them
// (a group its bounds) and have undo do the same. The component wrappers
// implement it.

class ISubcomponentsEditing
{
public:
    virtual ~ISubcomponentsEditing() = default;

    virtual void willSetForSubcomponents() = 0;
    virtual void didSetForSubcomponents() = 0;
};

#pragma once

// Which colour well of the inspector drives the colour panel. The inspector
// layer registers its controller once; without one every colour change is
// the text's.

class IInspectorColorState
{
public:
    virtual ~IInspectorColorState() = default;

    // Any of the inspector's colour wells (fill, outline, gradient, shadow,
    // text colour) is active and enabled.
    virtual bool isActiveColor() const = 0;
    // The text-colour well is active and enabled.
    virtual bool isActiveTextColor() const = 0;

    static IInspectorColorState* shared() { return slot(); }
    static void setShared(IInspectorColorState* state) { slot() = state; }

    // Whether a colour change belongs to another property than the text's
    // colour: a well is active, but not the text-colour well.
    static bool colourBelongsToAnotherWell()
    {
        const IInspectorColorState* s = shared();
        return s && s->isActiveColor() && !s->isActiveTextColor();
    }

private:
    static IInspectorColorState*& slot()
    {
        static IInspectorColorState* state = nullptr;
        return state;
    }
};

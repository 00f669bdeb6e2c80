#pragma once

// What page objects ask of the editing controller that hands itself to their
// mouse operations and selection drawing. The controller lives in the canvas
// layer above the model and implements this interface.

class IEditingView
{
public:
    virtual ~IEditingView() = default;

    // Screen pixels per point; handles and hit bands keep 4.5 pixels.
    virtual double viewScale() const = 0;
    // In crop mode handles are drawn as crop dots.
    virtual bool isCropMode() const = 0;
};

#pragma once

// What the two text views on the canvas (the shared field editor and the
// view of a linked frame) do alike: the colour panel only colours their text
// while it drives the text colour, and the check-as-you-type switch is the
// user's setting, kept while a view is on screen and stored when it leaves.

#include "platform/ui/TextEditingView.h"

class CanvasTextView : public platform::TextEditingView
{
    Q_OBJECT

public:
    explicit CanvasTextView(QWidget* parent = nullptr);

    void changeColor(const QColor& color) override;
    void toggleContinuousSpellChecking() override;

protected:
    void viewDidMoveToWindow() override;
    void viewWillMoveToWindow(QWidget* newWindow) override;
};

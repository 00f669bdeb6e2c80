#include "text/ui/CanvasTextView.h"

#include "environment/CAEnvironment.h"
#include "environment/CCEnvironment.h"
#include "text/ui/IInspectorColorState.h"

CanvasTextView::CanvasTextView(QWidget* parent) : platform::TextEditingView(parent) {}

void CanvasTextView::changeColor(const QColor& color)
{
    // The colour panel drives another well of the inspector.
    if (IInspectorColorState::colourBelongsToAnotherWell())
        return;
    platform::TextEditingView::changeColor(color);
}

void CanvasTextView::toggleContinuousSpellChecking()
{
    platform::TextEditingView::toggleContinuousSpellChecking();
    CCEnvironment& environment = CAEnvironment::sharedEnvironment();
    environment.setCheckSpellingAsYouTypeOnDefault(!environment.checkSpellingAsYouTypeOnDefault());
}

void CanvasTextView::viewDidMoveToWindow()
{
    setContinuousSpellCheckingEnabled(
        CAEnvironment::sharedEnvironment().checkSpellingAsYouTypeOnDefault());
}

void CanvasTextView::viewWillMoveToWindow(QWidget* newWindow)
{
    if (newWindow)
        return;
    CAEnvironment::sharedEnvironment().setCheckSpellingAsYouTypeOnDefault(
        isContinuousSpellCheckingEnabled());
    setContinuousSpellCheckingEnabled(false);
}

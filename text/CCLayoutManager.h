#pragma once

// The layout manager of all text of the model layer. Besides laying out, it
// keeps what the editors and the linked frames share: whether the containers
// of a chain hold all of the text, the data field shown highlighted, and the
// selection remembered when editing moves from one frame to another. It also
// keeps the chain positions of its containers right.
//
// The views and the canvas follow it through its signals: it never reaches
// for a window itself.

#include "platform/text/LayoutManager.h"
#include "platform/text/TextRange.h"

class CCLayoutManager : public platform::text::LayoutManager
{
    Q_OBJECT

public:
    enum class SelectionAffinity
    {
        Upstream = 0,
        Downstream = 1,
    };

    explicit CCLayoutManager(QObject* parent = nullptr);

    // False once a complete layout ran out of containers.
    bool enoughContainers() const { return _enoughContainers; }

    platform::text::TextRange lastSelectedRange() const { return _lastSelectedRange; }
    void setLastSelectedRange(platform::text::TextRange range) { _lastSelectedRange = range; }
    SelectionAffinity lastSelectedAffinity() const { return _lastSelectionAffinity; }
    void setLastSelectedAffinity(SelectionAffinity a) { _lastSelectionAffinity = a; }

    // The tag of the highlighted data field; 0 for none.
    int getHighlightedDataField() const { return _highlightedTextTag; }
    void setHighlightedDataField(int tag);

    void insertTextContainer(platform::text::TextContainer* container, int index) override;
    void removeTextContainerAtIndex(int index) override;

    // Lays the last frame out again if a layout on another thread (a print
    // pass) found it had to be; called where a drawing starts, when no
    // query is reading the lines.
    void settleOwedRelayout();

signals:
    // The text started or stopped fitting its containers: the canvas
    // redraws, so that the overflow mark appears or goes.
    void enoughContainersChanged(bool enough);
    // A highlighted field stops being highlighted: every view of a container
    // redraws.
    void highlightedFieldViewsNeedDisplay();
    // A field becomes highlighted while none was: the view that holds the
    // start of the selection collapses the selection to its start.
    void collapseSelectionRequested();

protected:
    void didCompleteLayoutForTextContainer(platform::text::TextContainer* container,
                                           bool atEnd) override;

private:
    void renumberFrom(int index);
    void relayOutLastFrame();

    int _highlightedTextTag = 0;
    platform::text::TextRange _lastSelectedRange;
    SelectionAffinity _lastSelectionAffinity = SelectionAffinity::Downstream;
    bool _enoughContainers = true;
    bool _relayoutPending = false;
    bool _relayoutOwed = false;
};

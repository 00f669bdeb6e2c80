#pragma once

// What a ruler asks of the view it serves: where the client's coordinates lie
// on screen, and what to do when the user moves, adds or removes a marker.
// The ruler never changes the client's data itself.

class QWidget;

namespace platform {

class RulerMarker;
class RulerView;

class IRulerClient
{
public:
    virtual ~IRulerClient() = default;

    // The widget whose coordinates marker locations are in, and how many of
    // its pixels one unit of those coordinates covers. The ruler stops
    // serving the client when this widget is destroyed.
    virtual QWidget* rulerClientWidget() = 0;
    virtual double rulerClientScale() const { return 1.0; }

    virtual bool rulerShouldMoveMarker(RulerView* ruler, const RulerMarker& marker)
    {
        (void)ruler;
        (void)marker;
        return true;
    }
    virtual void rulerDidMoveMarker(RulerView* ruler, const RulerMarker& from,
                                    const RulerMarker& to)
    {
        (void)ruler;
        (void)from;
        (void)to;
    }
    virtual void rulerDidAddMarker(RulerView* ruler, const RulerMarker& marker)
    {
        (void)ruler;
        (void)marker;
    }
    virtual void rulerDidRemoveMarker(RulerView* ruler, const RulerMarker& marker)
    {
        (void)ruler;
        (void)marker;
    }
};

} // namespace platform

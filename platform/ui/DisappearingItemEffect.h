#pragma once

// The short puff of smoke shown where an item was dragged away and removed
// (a guideline pulled off the canvas, say). It is a transparent tool window
// over everything, centred on the point, that grows and fades out and then
// deletes itself; it takes no input.

#include <QPoint>
#include <QSize>

class QWidget;

namespace platform {

// The size used when the caller gives none.
inline constexpr QSize kDisappearingItemDefaultSize{48, 48};

// Shows the effect centred on globalPos and returns the window that shows it
// (already scheduled for deletion at its end; for tests).
QWidget* showDisappearingItemEffect(const QPoint& globalPos,
                                    const QSize& size = kDisappearingItemDefaultSize);

} // namespace platform

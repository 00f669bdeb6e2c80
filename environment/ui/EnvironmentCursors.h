#pragma once

// The mouse cursors of the editing canvas, made from the pictures in the
// application's "cursors" resource folder.

#include "environment/CursorType.h"

#include <QCursor>
#include <QString>

class EnvironmentCursors
{
public:
    EnvironmentCursors() = delete;

    // The cursor of a cursorType number, made on the first request of the
    // type and kept for the run, one object per type: cursorResizeH and
    // cursorGuidelineResizeH show the same picture but are different objects,
    // and so are the two vertical ones. cursorCurrent answers the cursor the
    // application has set over all windows, or null when there is none (the
    // cursor is left as it is). Null for numbers without a cursor and for a
    // picture that cannot be read (logged).
    static const QCursor* cursorFromType(int type);

    // The file of a cursor picture: <resources>/cursors/<name>.png, else .svg.
    static QString cursorImagePath(const QString& name);
};

#pragma once

// The application's own pictures that the palettes and the scroll view's
// controls draw: PNG files in the "images" folder of the resources, found by
// name ("left_normal", "tab_background"). A file "<name>@2x.png" beside the
// plain one is taken on high-density screens. Pictures are read once and
// kept for the run. Main thread only.

#include <QPixmap>
#include <QSize>
#include <QString>

class CanvasImages
{
public:
    CanvasImages() = delete;

    // The picture; a null pixmap when there is no such file (logged once).
    static QPixmap imageNamed(const QString& name);
    // Its size in device-independent pixels; empty for a missing picture.
    static QSize sizeOfImage(const QString& name);
    // The folder the pictures are read from.
    static QString folder();
};

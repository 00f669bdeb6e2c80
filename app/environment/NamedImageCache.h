#pragma once

// The application's images by name, shared by every document for the rest of
// the run: full-size clip art and masks are read from disk once and then
// answered from here.

#include <QImage>
#include <QString>

class NamedImageCache
{
public:
    NamedImageCache() = delete;

    // The image registered under the name; a null image when there is none.
    static QImage imageNamed(const QString& name);
    static bool contains(const QString& name);

    // Registers the image under the name, replacing an earlier one; a null
    // image removes the name.
    static void setImage(const QString& name, const QImage& image);
    static void remove(const QString& name);
};

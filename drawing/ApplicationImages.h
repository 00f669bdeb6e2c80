#pragma once

// The application's own pictures by name ("merged_image_blank",
// "transparent_10x10", ...). They are PNG files in the "images" folder of the
// application's resources, read on first use, registered under their name
// with the image registry and kept for the rest of the run, so that every
// picture showing one of them shares one image and a document that names one
// finds it again.

#include "platform/image/Image.h"

#include <QString>

// The image registered under the name, else the resource image of that name
// (read and registered now); the empty image when there is neither. Only
// plain names are looked up in the resources. Safe to call from any thread.
platform::Image applicationImageNamed(const QString& name);

// The folder the resource images are read from.
QString applicationImagesPath();

#pragma once

// Coders of images in the platform's keyed-archive format, so that pictures
// copied or stored inline here read there and the other way round:
//
//   NSImage           "NSReps" = ((0, representation, ...)), "NSImageFlags",
//                     "NSSize" = "{width, height}" (points), "NSColor"
//   NSBitmapImageRep  "NSTIFFRepresentation" = TIFF data
//   NSPDFImageRep     "NSPDFRepresentation" = PDF data
//   NSEPSImageRep     "NSEPSRepresentation" = EPS data
//
// platform::Image values are written as NSImage with one representation. On
// reading, the first representation that gives a picture is used; other
// representation classes (and images referring to files by address) read as
// no picture rather than failing the whole archive.

namespace platform::archiver {
class CoderRegistry;
}

namespace platform {

void addImageCoders(archiver::CoderRegistry& registry);

} // namespace platform

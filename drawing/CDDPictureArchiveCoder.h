#pragma once

// How pictures are stored in archives, chosen when a document is written:
//   by name      a picture of the application's own libraries (clip art,
//                masks, post art) while a template is saved;
//   inline       in a flat archive (clipboard, copies): the image as
//                keyed-archive data under the picture's key;
//   as a file    in a document package: the picture's bytes become a file of
//                the package, listed in the archive's package content, and
//                the owner stores the file name as its data reference.
// Live-link data goes under the picture's key followed by "-Tethra".
//
// Names and file names read from a document are plain file names of the
// package or of the application's libraries; anything with a separator or
// ".." is refused, so a document cannot make the application read or copy a
// file from elsewhere.

#include "drawing/CDDArchivePictureCoder.h"

#include <QString>

class CDDPictureArchiveCoder : public CDDArchivePictureCoder
{
public:
    // Writes the picture; it may change the picture's data reference. False
    // when the picture's data cannot be found (nothing is stored for it then,
    // and the reason is logged) or cannot be encoded.
    bool write(const CDDArchive& archive, const char* key, CDDPicture& picture) const override;
    // Reads a picture stored by name or inline, and its live-link data; true
    // when the key was present and readable.
    bool read(const CDDArchive& archive, const char* key, CDDPicture& picture) const override;

    // Makes pictures work with archives: installs this coder, the keyed-archive
    // coders of images and the PDF reader for picture sizes. Call once at
    // start-up (later calls do nothing).
    static void install();

    // The key of a picture's live-link data.
    static QString tethraKey(const char* key);
};

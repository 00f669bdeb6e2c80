#pragma once

// How the archive stores a picture (CDDPicture): by name, inline as
// keyed-archive data, or as a file of the document package listed in the
// archive's package content, with its live-link data under the picture's key
// followed by "-Tethra". The picture code installs its coder at start-up
// (tests install fakes); CDDArchive::SetData and GetData for pictures call it.

#include <memory>

class CDDArchive;
class CDDPicture;

class CDDArchivePictureCoder
{
public:
    virtual ~CDDArchivePictureCoder() = default;

    // Writes the picture under the key; it may change the picture's data
    // reference.
    virtual bool write(const CDDArchive& archive, const char* key, CDDPicture& picture) const = 0;
    // Reads a picture stored by name or inline, and its live-link data; true
    // when the key was present and readable.
    virtual bool read(const CDDArchive& archive, const char* key, CDDPicture& picture) const = 0;

    // The coder the archive uses; none until one is installed.
    static std::shared_ptr<const CDDArchivePictureCoder> installed();
    // Installs a coder (none removes it). Meant for start-up; safe from any
    // thread.
    static void install(std::shared_ptr<const CDDArchivePictureCoder> coder);
};

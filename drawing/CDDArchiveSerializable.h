#pragma once

// What the archive needs of an object that it serialises into a child
// archive of its own: page objects (CQVComponent derives from this) and the
// small records that are written the same way. The archive sits below the
// document model, so it reaches the object only through this interface.

#include <vector>

class CDDArchive;
class CQVComponent;

class CDDArchiveSerializable
{
public:
    virtual ~CDDArchiveSerializable() = default;

    // Writes the object into the archive or reads it from there, as the
    // archive's storing flag says. `list` is the list of objects being
    // written or read with it (the linked text frames find each other there).
    virtual bool Serialize(const CDDArchive& archive, std::vector<CQVComponent*>* list) = 0;
};

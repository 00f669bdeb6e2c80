#pragma once

// An open live link of a linked object, kept by its document while it is
// open so that revert and closing can close it.

class ILiveLink
{
public:
    virtual ~ILiveLink() = default;
    virtual void closeLink() = 0;
};

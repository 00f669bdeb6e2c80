#pragma once

// One address-format tree boxed as a value the interface layer can hold: it
// keeps a copy of the tree it was made from and deletes it with itself.

#include "contacts/CAddressFormat.h"

#include <memory>

class CAddressFormatWrapper
{
public:
    // None for a null tree.
    static std::unique_ptr<CAddressFormatWrapper>
    addressFormatWithAddressFormat(const CAddressFormat* format);

    const CAddressFormat* addressFormat() const { return mFormat.get(); }

private:
    explicit CAddressFormatWrapper(std::unique_ptr<CAddressFormat> format);

    std::unique_ptr<CAddressFormat> mFormat;
};

/*
 * Boxes a clone of a given format tree, so later changes to the source tree do not reach the box.
 */
#include "contacts/CAddressFormatWrapper.h"

CAddressFormatWrapper::CAddressFormatWrapper(std::unique_ptr<CAddressFormat> format)
    : mFormat(std::move(format))
{}

std::unique_ptr<CAddressFormatWrapper>
CAddressFormatWrapper::addressFormatWithAddressFormat(const CAddressFormat* format)
{
    if (!format)
        return nullptr;
    return std::unique_ptr<CAddressFormatWrapper>(new CAddressFormatWrapper(format->clone()));
}

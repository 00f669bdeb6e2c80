/*
 * Gives neutral answers for every node question, so that the node classes override just what they
 * support, and rebuilds nodes from an archive. Writing begins in the base Serialize, which puts
 * the class identifier down. Reading begins in SerializeFromArchive, which uses that identifier to
 * pick the concrete class and then lets the new object load its own fields. The static helpers
 * work through virtual calls alone, so they accept a knot, a leaf or a plain position alike.
 */
#include "contacts/CAddressFormat.h"

#include "contacts/CKnot.h"
#include "contacts/CLeaf.h"
#include "drawing/CDDArchive.h"

CAddressFormat::~CAddressFormat() = default;

std::unique_ptr<CAddressFormat> CAddressFormat::clone() const
{
    return nullptr;
}

bool CAddressFormat::Serialize(const CDDArchive& archive)
{
    // CPosition::Serialize calls this before it writes its own fields, so a failure here stops the
    // node from being written. Reading has nothing to do, because SerializeFromArchive has already
    // read the identifier to choose the class.
    if (archive.IsStoring())
        return archive.SetClassID(getClassID());
    return true;
}

const CDDString* CAddressFormat::name(textCategory) const
{
    return nullptr;
}

const CDDString* CAddressFormat::name() const
{
    return nullptr;
}

bool CAddressFormat::setName(const CDDString&, textCategory)
{
    return false;
}

bool CAddressFormat::setName(const CDDString&)
{
    return false;
}

CAddressFormat* CAddressFormat::addKey(textCategory, int, int, const CDDString&, const CDDString&,
                                       const CDDString&, const CDDString&, fieldMode, textCategory,
                                       textCategory)
{
    return nullptr;
}

CAddressFormat* CAddressFormat::addSubFormat(textCategory, const CDDString&, int, int)
{
    return nullptr;
}

CAddressFormat* CAddressFormat::addSubFormat(std::unique_ptr<CAddressFormat>)
{
    return nullptr;
}

std::unique_ptr<CAddressFormat> CAddressFormat::setFormat(textCategory, const CAddressFormat*, bool)
{
    return nullptr;
}

void CAddressFormat::eraseFormatWithKey(textCategory) {}

int CAddressFormat::getMinRow() const
{
    return -1;
}

int CAddressFormat::getMaxRow() const
{
    return -1;
}

int CAddressFormat::getRow() const
{
    return -1;
}

int CAddressFormat::getColumn() const
{
    return -1;
}

void CAddressFormat::setRow(int) {}

void CAddressFormat::setColumn(int) {}

const CDDString* CAddressFormat::getLabel() const
{
    return nullptr;
}

void CAddressFormat::setLabel(const CDDString&) {}

textCategory CAddressFormat::getTextCategory() const
{
    return textCategoryNone;
}

void CAddressFormat::setTextCategory(textCategory) {}

CAddressFormat::fieldMode CAddressFormat::getMode() const
{
    return 1;
}

const CDDString* CAddressFormat::getText() const
{
    return nullptr;
}

const CDDString* CAddressFormat::getDelimiter() const
{
    return nullptr;
}

textCategory CAddressFormat::getPhoneticLink() const
{
    return textCategoryNone;
}

const CDDString* CAddressFormat::getCascadeDelimiter() const
{
    return nullptr;
}

textCategory CAddressFormat::getCascadeLink() const
{
    return textCategoryNone;
}

bool CAddressFormat::isLinearFormat() const
{
    return false;
}

void CAddressFormat::convertToLinear() {}

CAddressFormat* CAddressFormat::getFormatWithKey(textCategory)
{
    return nullptr;
}

const CDDString* CAddressFormat::labelForKey(textCategory) const
{
    return nullptr;
}

bool CAddressFormat::initEnumeration()
{
    return false;
}

bool CAddressFormat::nextRow()
{
    return false;
}

CAddressFormat* CAddressFormat::nextObjectInRow()
{
    return nullptr;
}

bool CAddressFormat::sort()
{
    return false;
}

std::unique_ptr<CAddressFormat> CAddressFormat::createRoot(textCategory key, const CDDString& name)
{
    return std::make_unique<CKnot>(key, name, 0, 0);
}

std::unique_ptr<CAddressFormat> CAddressFormat::createFormat(const CDDString&, textCategory)
{
    return nullptr;
}

std::unique_ptr<CAddressFormat> CAddressFormat::SerializeFromArchive(const CDDArchive& archive)
{
    if (archive.IsStoring())
        return nullptr;
    int id = -1;
    if (!archive.GetClassID(&id))
        return nullptr;
    std::unique_ptr<CAddressFormat> node;
    // Just 11 and 12 are rebuilt. Another identifier, such as the 10 of a plain CPosition, gives
    // null, and CKnot::Serialize then leaves that element out.
    if (id == 11)
        node = std::make_unique<CKnot>();
    else if (id == 12)
        node = std::make_unique<CLeaf>();
    else
        return nullptr;
    node->Serialize(archive);
    return node;
}

// A strict ordering, as std::stable_sort needs: (1, 5) comes before (2, 0), (2, 0) before (2, 3),
// and two nodes at the same place compare false both ways. Neither pointer may be null.
bool CAddressFormat::compare(const CAddressFormat* first, const CAddressFormat* second)
{
    const int firstRow = first->getRow();
    const int secondRow = second->getRow();
    return firstRow < secondRow ||
           (firstRow == secondRow && first->getColumn() < second->getColumn());
}

QString CAddressFormat::countryCode(const CAddressFormat* format)
{
    if (!format)
        return QString();
    // The search includes the given node itself, so a knot with key 104 answers its own name. A
    // leaf with that key has no name, and the result is then an empty string.
    const CAddressFormat* country = format->getFormatWithKey(kCountryKey);
    const CDDString* code = country ? country->name() : nullptr;
    return code ? code->getData() : QString();
}

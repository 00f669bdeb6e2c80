#pragma once

// An address format: how the parts of an address are laid out on a card,
// which text categories appear in which row and column, with which caption,
// and how a group of parts (a country's address block) is named. It is a
// small tree: CAddressFormat is the abstract node, CPosition a node with a
// position, CKnot an inner node owning an ordered list of sub-formats and
// CLeaf one field. Every operation has a "nothing here" answer in this base
// class, so a caller may ask any node anything.
//
// Trees are written into and read from the document archive. The address
// text object reads the country code of a tree through countryCode(), which
// the application registers with it at start-up.

#include "drawing/CDDString.h"
#include "model/ComponentEnums.h"

#include <QString>
#include <memory>

class CDDArchive;

class CAddressFormat
{
public:
    // How a field is shown; only -1 (unset) and the base answer 1 have a
    // fixed meaning.
    using fieldMode = int;

    // The key of the country block, whose name is the country code.
    static constexpr textCategory kCountryKey = textCategory(104);

    CAddressFormat() = default;
    virtual ~CAddressFormat();
    CAddressFormat(const CAddressFormat&) = delete;
    CAddressFormat& operator=(const CAddressFormat&) = delete;

    // A deep copy; none for a node that cannot be copied.
    virtual std::unique_ptr<CAddressFormat> clone() const;
    virtual int getClassID() const = 0;
    // Writes the class identifier when writing; reads nothing.
    virtual bool Serialize(const CDDArchive& archive);

    // Null answers mean "none".
    virtual const CDDString* name(textCategory key) const;
    virtual const CDDString* name() const;
    virtual bool setName(const CDDString& name, textCategory key);
    virtual bool setName(const CDDString& name);

    // Builders of inner nodes; they answer the new node, which the tree owns.
    // The cascade delimiter and link are accepted and not kept.
    virtual CAddressFormat* addKey(textCategory key, int row, int column, const CDDString& label,
                                   const CDDString& text, const CDDString& delimiter,
                                   const CDDString& cascadeDelimiter, fieldMode mode,
                                   textCategory phoneticLink, textCategory cascadeLink);
    virtual CAddressFormat* addSubFormat(textCategory key, const CDDString& name, int row,
                                         int column);
    virtual CAddressFormat* addSubFormat(std::unique_ptr<CAddressFormat> format);

    // Puts a copy of the node in the place of the sub-format with the key
    // and hands the replaced node to the caller. Without such a sub-format
    // nothing changes and the answer is null.
    virtual std::unique_ptr<CAddressFormat> setFormat(textCategory key,
                                                      const CAddressFormat* format, bool keepAsIs);
    virtual void eraseFormatWithKey(textCategory key);

    virtual int getMinRow() const;
    virtual int getMaxRow() const;
    virtual int getRow() const;
    virtual int getColumn() const;
    virtual void setRow(int row);
    virtual void setColumn(int column);

    virtual const CDDString* getLabel() const;
    virtual void setLabel(const CDDString& label);
    virtual textCategory getTextCategory() const;
    virtual void setTextCategory(textCategory category);

    virtual fieldMode getMode() const;
    virtual const CDDString* getText() const;
    virtual const CDDString* getDelimiter() const;
    virtual textCategory getPhoneticLink() const;
    virtual const CDDString* getCascadeDelimiter() const;
    virtual textCategory getCascadeLink() const;

    virtual bool isLinearFormat() const;
    virtual void convertToLinear();

    virtual CAddressFormat* getFormatWithKey(textCategory key);
    const CAddressFormat* getFormatWithKey(textCategory key) const
    {
        return const_cast<CAddressFormat*>(this)->getFormatWithKey(key);
    }
    bool containKey(textCategory key) const { return getFormatWithKey(key) != nullptr; }
    virtual const CDDString* labelForKey(textCategory key) const;

    // Row-by-row traversal of the fields: initEnumeration, then per row the
    // objects of nextObjectInRow until null, then nextRow.
    virtual bool initEnumeration();
    virtual bool nextRow();
    virtual CAddressFormat* nextObjectInRow();
    virtual bool sort();

    // A new knot with the key and name at row 0, column 0.
    static std::unique_ptr<CAddressFormat> createRoot(textCategory key, const CDDString& name);
    static std::unique_ptr<CAddressFormat> createFormat(const CDDString& name, textCategory key);
    // One node read from a reading archive: a knot or a leaf by the class
    // identifier, none for another class or a writing archive.
    static std::unique_ptr<CAddressFormat> SerializeFromArchive(const CDDArchive& archive);

    // Row first, then column.
    static bool compare(const CAddressFormat* first, const CAddressFormat* second);
    bool operator<(const CAddressFormat& other) const { return compare(this, &other); }
    bool operator==(const CAddressFormat& other) const
    {
        return getRow() == other.getRow() && getColumn() == other.getColumn();
    }

    // The name of the country block (key 104), for the address text object;
    // empty when the tree has none.
    static QString countryCode(const CAddressFormat* format);

protected:
    // Carried along by copies; nothing reads it.
    int mReserved = 0;
};

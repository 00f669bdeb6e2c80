#pragma once

// The wrapper the product makes for every page object: the meaning of a text
// field (its text category), the label of a named contact field, the
// preferred address of address fields, and the product's shorter lists of
// choices (barcodes: Code 128, Data Matrix and QR Code).
//
// Keys: "textCategory" (set only: the document changes the category),
// "textFieldType", "showNamedLabel", "preferredAddress"; the personal
// information of 2D barcodes is the base's "includePersonalInfo".

#include "inspector/CComponent.h"
#include "inspector/ComponentClass.h"

class AComponentClass : public ComponentClass
{
public:
    // 0 "Code 128", 9 "Data Matrix ASCII", 11 "QR Code".
    const ChoiceList& barcodeTypes() const override;
    // 1 "Work", 2 "Home", 3 "Other".
    static const ChoiceList& preferredAddresses();
    // The field types, in menu order, with null entries where the pop-up
    // shows a separator.
    static const ChoiceList& textFieldTypes();
    static ChoiceList buildTextFieldTypes(const QVariantList& categoryTable);
};

class AComponent : public CComponent
{
    Q_OBJECT

public:
    explicit AComponent(CQVComponent* component);

    // The factory and class of the product's wrappers and the source of the
    // merge person's data for barcodes, registered at start-up.
    static void install();

    void setTextCategory(const QVariant& category);
    QVariant textFieldType() const;
    void setTextFieldType(const QVariant& category);
    QVariant isShowNamedLabel() const;
    void setShowNamedLabel(const QVariant& show);
    QVariant preferredAddress() const;
    void setPreferredAddress(const QVariant& type);

protected:
    const platform::kvc::PropertyTable& propertyTable() const override;
};

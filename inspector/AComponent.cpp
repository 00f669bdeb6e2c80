#include "inspector/AComponent.h"

#include "inspector/ComponentValues.h"
#include "model/QVComponentGeometry.h"

#include "document/CDocument.h"
#include "environment/CAEnvironment.h"
#include "model/CQVComponent.h"
#include "objects/CQVNamedText.h"
#include "platform/kvc/KeyValueCoding.h"
#include "platform/kvc/PropertyTable.h"
#include "platform/strings/StringTable.h"
#include "platform/undo/UndoManager.h"

using platform::kvc::PropertyHost;
using platform::kvc::PropertyTable;
using componentvalues::applies;
using componentvalues::notApplicable;

namespace {

QString pw(const char* key)
{
    return platform::localized(QStringLiteral("pw"), QString::fromUtf8(key));
}

CQVNamedText* namedText(CQVComponent* object)
{
    return dynamic_cast<CQVNamedText*>(object);
}

} // namespace

// ---- Class side ------------------------------------------------------------------------------

const ChoiceList& AComponentClass::barcodeTypes() const
{
    static const ChoiceList list{choiceEntry(0, QStringLiteral("Code 128")),
                                 choiceEntry(9, QStringLiteral("Data Matrix ASCII")),
                                 choiceEntry(11, QStringLiteral("QR Code"))};
    return list;
}

const ChoiceList& AComponentClass::preferredAddresses()
{
    static const ChoiceList list{choiceEntry(1, pw("Work")), choiceEntry(2, pw("Home")),
                                 choiceEntry(3, pw("Other"))};
    return list;
}

ChoiceList AComponentClass::buildTextFieldTypes(const QVariantList& categoryTable)
{
    // "Pager" is the pager number, 103 (see the environment's table).
    static const int order[] = {1, 17, 18, 19, 24, 2, 4, 20, 5, 6, 7, 8, 9, 103, 10, 11,
                                -1, 41, 27, 40, 25, 26, -1, 12};
    ChoiceList list;
    for (const int category : order) {
        if (category == -1) {
            list << QVariant();
            continue;
        }
        for (const QVariant& entry : categoryTable)
            if (entry.toMap().value(QStringLiteral("id")).toInt() == category)
                list << entry;
    }
    return list;
}

const ChoiceList& AComponentClass::textFieldTypes()
{
    static const ChoiceList list = buildTextFieldTypes(CAEnvironment::textCategoryTypes());
    return list;
}

void AComponent::install()
{
    static const AComponentClass productClass;
    CComponent::setCompClass(&productClass);
    CComponent::setFactory([](CQVComponent* object) { return std::make_unique<AComponent>(object); });
    // 2D barcodes take the merge person's data shown on the card.
    CComponent::setPersonInformationSource([](const CCDocument* document) -> std::optional<QString> {
        const auto* product = dynamic_cast<const CDocument*>(document);
        if (!product || !product->havePersonInformation())
            return std::nullopt;
        return product->getPersonInformation();
    });
}

// ---- Wrapper ---------------------------------------------------------------------------------

AComponent::AComponent(CQVComponent* component) : CComponent(component) {}

void AComponent::setTextCategory(const QVariant& category)
{
    auto* product = dynamic_cast<CDocument*>(document());
    if (!product || !qvComponent() || !category.isValid() || category.isNull())
        return;
    product->setTextCategoryForComponent(category.toInt(), qvComponent());
}

QVariant AComponent::textFieldType() const
{
    CQVComponent* object = qvComponent();
    if (!object)
        return notApplicable();
    const int category = int(object->GetTextCategory());
    if (category == -1 || category == 129)
        return notApplicable();
    return category;
}

void AComponent::setTextFieldType(const QVariant& category)
{
    if (!applies(textFieldType()))
        return;
    setTextCategory(category);
}

QVariant AComponent::isShowNamedLabel() const
{
    CQVNamedText* named = namedText(qvComponent());
    if (!named)
        return notApplicable();
    return named->isShowNamedLabel();
}

void AComponent::setShowNamedLabel(const QVariant& show)
{
    CQVNamedText* named = namedText(qvComponent());
    if (!named)
        return;
    const bool on = platform::kvc::KeyValueCoding::boolValue(show);
    if (named->isShowNamedLabel() == on)
        return;
    registerInverse(QStringLiteral("showNamedLabel"), !on);
    invalidate();
    named->setShowNamedLabel(on);
    invalidate();
    selectionChanged();
    if (platform::UndoManager* undo = undoManager())
        undo->setActionNameOnlyIfEmpty(pw("Show Named Label"));
}

QVariant AComponent::preferredAddress() const
{
    CQVComponent* object = qvComponent();
    if (!object || int(object->GetAddressType()) == -1 || int(object->GetTextCategory()) == 106)
        return notApplicable();
    return int(object->GetAddressType());
}

void AComponent::setPreferredAddress(const QVariant& type)
{
    const QVariant current = preferredAddress();
    if (!applies(current) || !type.isValid() || type.isNull() || current.toInt() == type.toInt())
        return;
    CQVComponent* object = qvComponent();
    registerInverse(QStringLiteral("preferredAddress"), current);
    invalidate();
    object->SetAddressType(addressType(type.toInt()));
    // The field shows the merge person's value for the new kind of address.
    if (auto* product = dynamic_cast<CDocument*>(document()))
        product->updateObjectsText(
            GetRespondingComponentsFromComponents(CDocument::ComponentList{object}, qvSituationMembers),
            product->mergePerson());
    invalidate();
    selectionChanged();
    if (platform::UndoManager* undo = undoManager())
        undo->setActionName(pw("CHANGE_PREFERRED"));
}

const PropertyTable& AComponent::propertyTable() const
{
    static const PropertyTable table = [] {
        PropertyTable t;
        addBaseKeys(t);
        using A = AComponent;
        t.add(
            QStringLiteral("textCategory"), [](const PropertyHost&) { return QVariant(); },
            [](PropertyHost& host, const QVariant& value) { static_cast<A&>(host).setTextCategory(value); });
        t.add<A>(QStringLiteral("textFieldType"), &A::textFieldType, &A::setTextFieldType);
        t.add<A>(QStringLiteral("showNamedLabel"), &A::isShowNamedLabel, &A::setShowNamedLabel);
        t.add<A>(QStringLiteral("preferredAddress"), &A::preferredAddress, &A::setPreferredAddress);
        return t;
    }();
    return table;
}

// The merge person on the card: fields that fill themselves from it, the
// category of a field, and the person's data as vCard or plain text.

#include "document/CDocument.h"
#include "document/IDocumentWindowController.h"
#include "environment/CAEnvironment.h"
#include "foundation/CoreHelpers.h"
#include "model/CQVComponent.h"
#include "model/CQVDocument.h"
#include "model/QVComponentGeometry.h"
#include "objects/CQVApertureTitleField.h"
#include "objects/CQVCounterField.h"
#include "objects/CQVFileField.h"
#include "objects/CQVNamedText.h"
#include "objects/CQVPhotosTitleField.h"
#include "objects/CQViPhotoTitleField.h"
#include "platform/undo/UndoManager.h"
#include "platform/strings/StringTable.h"
#include "text/CDDText.h"

#include <QImage>

namespace {

// Carries a person's data onto the card and reads it back. A new merge person is stored first,
// then its values are written into the fields of each side by category and address type, and the
// window is told. Reading goes the other way: the fields are flattened into one list, and the
// vCard or plain text is built from what they hold, not from the merge person. Changing a field's
// category may first exchange the object for one of another class; the exchange and the change of
// category, text and label each register their own undo.
constexpr int kCustom = 12;
constexpr int kCounter = 25;
constexpr int kFileData = 26;
constexpr int kiPhotoTitle = 27;
constexpr int kApertureTitle = 40;
constexpr int kPhotosTitle = 41;
constexpr int kComposite = 106;
constexpr int kSimpleText = 128;
constexpr int kFirstNameAlias = 135;
constexpr int kFirstName = 17;

// Moving a field into or out of these categories takes a new object. The list has to match the
// cases of makeFieldOfCategory: with a category added only there, a plain field would keep its
// class.
bool needsOwnClass(int category)
{
    return category == kCounter || category == kFileData || category == kiPhotoTitle
        || category == kApertureTitle || category == kPhotosTitle;
}

// A null string means that there is no object, no data part or no text; the vCard code tests for
// exactly that.
QString textOf(CQVComponent* object)
{
    if (!object)
        return QString();
    // A container is read through its data part, so the label stays out of the result. Data and
    // label members skip this branch and give their own text.
    if (auto* named = dynamic_cast<CQVNamedText*>(object);
        named && named->kind() == CQVNamedText::memberKindContainer) {
        object = named->GetNamedTextData();
        if (!object)
            return QString();
    }
    CDDText* text = object->GetText();
    return text ? text->getString().getData() : QString();
}

// A named text's label member stands beside its data: the data member speaks
// for the field.
bool isLabelMember(const CQVComponent* object)
{
    const auto* named = dynamic_cast<const CQVNamedText*>(object);
    return named && named->kind() == CQVNamedText::memberKindLabel;
}

QString personValue(const MergePersonPtr& person, int type, int category)
{
    if (!person)
        return QString();
    return person->valueForAddressType(type, category).toString();
}

// A vCard value: the separators and the escape character are escaped.
QString vcardValue(const QString& text)
{
    QString value = stringByRemovingNewLineCharacters(text);
    // The backslash has to be doubled first: done last, it would also double the ones put before
    // semicolons and commas. In this order a;b\c becomes a\;b\\c.
    value.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    value.replace(QLatin1Char(';'), QStringLiteral("\\;"));
    value.replace(QLatin1Char(','), QStringLiteral("\\,"));
    return value;
}

// Gets the old object as its style. The result is not on the page yet: setTextCategoryForComponent
// copies the old object into it, and replaceObject adds it.
CQVComponent* makeFieldOfCategory(int category, const CQVComponent* style)
{
    switch (category) {
    case kFileData: return new CQVFileField(style);
    case kCounter: return new CQVCounterField(style);
    case kPhotosTitle: return new CQVPhotosTitleField(style);
    case kiPhotoTitle: return new CQViPhotoTitleField(style);
    case kApertureTitle: return new CQVApertureTitleField(style);
    default: return new CQVNamedText(const_cast<CQVComponent*>(style));
    }
}

} // namespace

CDocument::ComponentList CDocument::personComponents() const
{
    ComponentList collected;
    CQVDocument* doc = qvDocument();
    if (!doc)
        return collected;
    // This order decides which field wins in stringForPersonCategoryFromComponents: lower sides
    // first, and on each side the background before the foreground.
    for (int side = 0; side < doc->getSidesCount(false); ++side) {
        for (const bool background : {true, false}) {
            const ComponentList& layer = doc->GetComponents(side, background, false, 0);
            const ComponentList flat = GetRespondingComponentsFromComponents(layer, qvSituationMembers);
            collected.insert(collected.end(), flat.begin(), flat.end());
        }
    }
    return collected;
}

void CDocument::changePerson(MergePersonPtr person)
{
    setMergePerson(person);
    // A null person is stored too, but the names, texts and images on the card then stay as they
    // were.
    if (!person)
        return;
    if (CQVDocument* doc = qvDocument()) {
        doc->SetPersonName(CDDString(person->firstName()), CDDString(person->lastName()));
        updateObjectsTextWithPerson(person);
        const QImage image = QImage::fromData(person->imageData());
        doc->UpdateImagesByPerson(image.isNull() ? QVariant() : QVariant(image), QString());
    }
    if (IDocumentWindowController* window = windowController())
        window->selectionChanged();
}

void CDocument::updateObjectsTextWithPerson(const MergePersonPtr& person)
{
    CQVDocument* doc = qvDocument();
    if (!doc)
        return;
    for (int side = 0; side < doc->getSidesCount(false); ++side) {
        for (const bool background : {true, false}) {
            const ComponentList& layer = doc->GetComponents(side, background, false, 0);
            const ComponentList flat = GetRespondingComponentsFromComponents(layer, qvSituationMembers);
            if (!flat.empty())
                updateObjectsText(flat, person);
        }
    }
}

void CDocument::updateObjectsText(const ComponentList& objects, const MergePersonPtr& person)
{
    for (CQVComponent* object : objects) {
        if (!object)
            continue;
        const bool toFrom = object->GetToFrom();
        const addressType type = object->GetAddressType();
        // One object can hold several categories, each written on its own. The count is capped at
        // the array's 32 places because the loop below indexes by it.
        textCategory categories[32];
        const int count = std::min(object->GetContainTextCategories(categories, 32), 32);
        for (int i = 0; i < count; ++i) {
            const int category = int(categories[i]);
            if (category == kCustom || category == kSimpleText)
                continue;
            // A composite is filled from three values, 15, 16 and 5 in this order, each sent with
            // kComposite as the fourth argument; a single category sends -1 there.
            if (category == kComposite) {
                for (const int part : {15, 16, 5})
                    object->SetString2(toFrom, textCategory(part), type,
                                       CDDString(personValue(person, int(type), part)),
                                       textCategory(kComposite), false);
                continue;
            }
            object->SetString2(toFrom, textCategory(category), type,
                               CDDString(personValue(person, int(type), category)),
                               textCategory(-1), false);
        }
        if (IDocumentWindowController* window = windowController())
            window->invalidateObject(object);
    }
}

// Stops at the first match, even when that match has no text, so a second field of the same
// category is not looked at. A type of -1 accepts any address type.
QString CDocument::stringForPersonCategoryFromComponents(const ComponentList& objects, int type,
                                                         int category)
{
    for (CQVComponent* object : objects) {
        if (!object || isLabelMember(object))
            continue;
        if (int(object->GetTextCategory()) == category
            && (type == -1 || int(object->GetAddressType()) == type))
            return textOf(object);
    }
    return QString();
}

QString CDocument::getPersonVCard2Information() const
{
    const ComponentList objects = personComponents();
    auto value = [&objects](int type, int category) {
        return stringForPersonCategoryFromComponents(objects, type, category);
    };
    QString card = QStringLiteral("BEGIN:VCARD\nVERSION:2.1");
    const QString first = value(-1, 17);
    const QString last = value(-1, 18);
    // One of the two names is enough for an N line, last name first: with only the first name Anna
    // it reads N:;Anna. Category 1 is asked only when both are null.
    if (!first.isNull() || !last.isNull()) {
        card += QStringLiteral("\nN:%1;%2").arg(vcardValue(last), vcardValue(first));
    } else {
        const QString full = value(-1, 1);
        if (!full.isNull())
            card += QStringLiteral("\nFN:%1").arg(vcardValue(full));
    }
    const QString company = value(-1, 2);
    // The test is for null, not for empty: a field found with an empty but non-null text still
    // writes its line.
    if (!company.isNull())
        card += QStringLiteral("\nORG:%1").arg(vcardValue(company));
    const QString title = value(-1, 4);
    if (!title.isNull())
        card += QStringLiteral("\nTITLE:%1").arg(vcardValue(title));
    // Each tag can give two lines, one for address type 1 and one for type 2. Category 9 with the
    // type 1 text 555 gives TEL;CELL;WORK:555. Unlike the names, company and title, which are
    // asked with -1, fields of other address types are left out.
    const std::pair<int, const char*> tags[] = {{5, "ADR"},  {7, "TEL"},   {9, "TEL;CELL"},
                                                {8, "TEL;FAX"}, {103, "TEL;PAGER"},
                                                {10, "EMAIL"}, {11, "URL"}};
    for (const auto& [category, tag] : tags) {
        const QString work = value(1, category);
        if (!work.isNull())
            card += QStringLiteral("\n%1;WORK:%2").arg(QLatin1String(tag), vcardValue(work));
        const QString home = value(2, category);
        if (!home.isNull())
            card += QStringLiteral("\n%1;HOME:%2").arg(QLatin1String(tag), vcardValue(home));
    }
    card += QStringLiteral("\nEND:VCARD");
    return card;
}

QString CDocument::getPersonInformationAsPlainText() const
{
    QString text;
    for (CQVComponent* object : personComponents()) {
        auto* named = dynamic_cast<CQVNamedText*>(object);
        // Taking the data members alone gives one line for each field; the label is fetched
        // through the member.
        if (!named || named->kind() != CQVNamedText::memberKindData)
            continue;
        const int category = int(named->GetTextCategory());
        if (category == kComposite || category == kSimpleText || category == -1)
            continue;
        const QString label = stringByRemovingNewLineCharacters(textOf(named->GetNamedTextLabel()));
        const QString data = stringByRemovingNewLineCharacters(textOf(named));
        // A label without data writes nothing. The label Tel: with the data 555 gives the line
        // Tel: 555, and the data alone gives 555.
        if (!label.isEmpty() && !data.isEmpty())
            text += QStringLiteral("%1 %2\n").arg(label, data);
        else if (!data.isEmpty())
            text += data + QLatin1Char('\n');
    }
    return text;
}

QString CDocument::getPersonInformation() const
{
    return CAEnvironment::isUseVCardFormat() ? getPersonVCard2Information()
                                             : getPersonInformationAsPlainText();
}

// Looks only for a named text with a fitting category and does not read its text, so the answer
// can be true while the plain text comes out empty.
bool CDocument::havePersonInformation() const
{
    for (CQVComponent* object : personComponents()) {
        if (!dynamic_cast<CQVNamedText*>(object))
            continue;
        const int category = int(object->GetTextCategory());
        if (category != kComposite && category != kSimpleText && category != -1)
            return true;
    }
    return false;
}

// ---- Category of a field ---------------------------------------------------------------

void CDocument::replaceObject(CQVComponent* old, CQVComponent* replacement, int side, bool background,
                              bool master)
{
    CQVDocument* doc = qvDocument();
    IDocumentWindowController* window = windowController();
    // Asked before the deselect below, since the replacement takes over the selection only if the
    // old object had it.
    const bool wasSelected = window && window->isSelected(old);
    if (window && wasSelected)
        window->deselect(old);
    if (window)
        window->invalidateObject(old);
    // Directly below the old object, so the new one takes its place in the
    // stacking order once the old one is gone.
    doc->AddObject(replacement, side, background, master, 0, old);
    doc->DeleteObject(old, side, background, master, 0);
    if (window) {
        if (wasSelected)
            window->select(replacement);
        window->invalidateObject(replacement);
        window->selectionChanged();
    }
    if (platform::UndoManager* undo = undoManager())
        undo->registerUndo([this, old, replacement, side, background, master] {
            // The same call with the two objects exchanged; it registers its own reverse in turn,
            // so the change can go back and forth. The entry holds plain pointers, so both objects
            // have to outlive it.
            replaceObject(replacement, old, side, background, master);
        });
}

void CDocument::setCategoryInPlace(CQVComponent* object, int category, const QString& text, bool textSet,
                                   const QString& label, bool showLabel)
{
    const int oldCategory = int(object->GetTextCategory());
    const QString oldText = textOf(object);
    auto* named = dynamic_cast<CQVNamedText*>(object);
    const QString oldLabel = named ? named->namedLabelString().getData() : QString();
    const bool oldShow = named && named->isShowNamedLabel();
    // The old state is gathered before anything changes. The reverse passes textSet as true, so
    // the old text is put back even when this call leaves the text alone.
    if (platform::UndoManager* undo = undoManager())
        undo->registerUndo([this, object, oldCategory, oldText, oldLabel, oldShow] {
            setCategoryInPlace(object, oldCategory, oldText, true, oldLabel, oldShow);
        });
    object->SetTextCategory(textCategory(category));
    if (textSet)
        object->SetString(CDDString(text));
    if (named)
        named->setNamedLabelString(CDDString(label), showLabel);
    if (IDocumentWindowController* window = windowController()) {
        window->invalidateObject(object);
        window->selectionChanged();
    }
}

bool CDocument::setTextCategoryForComponent(int category, CQVComponent* object)
{
    CQVDocument* doc = qvDocument();
    if (!doc || !object)
        return false;
    // The selection's wrappers stand for a named text's label and data
    // parts; the category belongs to the field as a whole, the container on
    // the page. A part that has no field (one being read) keeps its own.
    if (auto* named = dynamic_cast<CQVNamedText*>(object);
        named && named->kind() != CQVNamedText::memberKindContainer) {
        if (!named->owner())
            return false;
        object = named->owner();
    }
    // Mapped before the comparison below, so choosing 135 for a field that already has 17 counts
    // as no change. The vCard asks for 17 and so finds the field.
    if (category == kFirstNameAlias)
        category = kFirstName;
    const int oldCategory = int(object->GetTextCategory());
    if (category == oldCategory)
        return false;
    IDocumentWindowController* window = windowController();
    // Editing ends before the text is overwritten or the object leaves the page; the early returns
    // above do not touch a running edit.
    if (window)
        window->endAnyEditing();

    // The object to change: the object itself, or a new one of the class the
    // category needs, made in its place.
    CQVComponent* target = object;
    // True when the old or the new category has a class of its own: 17 to 25, 25 to 17 and 25 to
    // 26 make a new object, while 17 to 5 changes in place.
    const bool replace = needsOwnClass(category) || (needsOwnClass(oldCategory) && !needsOwnClass(category));
    if (replace) {
        int foundSide = -1;
        bool foundBackground = false;
        bool foundMaster = false;
        // Finds the layer that holds the object itself, as replaceObject needs its side,
        // background and master. The break leaves only the background loop; the side loop ends
        // through its test of foundSide.
        for (const bool master : {false, true}) {
            for (int side = 0; side < doc->getSidesCount(master) && foundSide < 0; ++side)
                for (const bool background : {true, false}) {
                    const ComponentList& layer = doc->GetComponents(side, background, master, 0);
                    if (std::find(layer.begin(), layer.end(), object) != layer.end()) {
                        foundSide = side;
                        foundBackground = background;
                        foundMaster = master;
                        break;
                    }
                }
            if (foundSide >= 0)
                break;
        }
        if (foundSide < 0)
            return false; // only objects of a layer are replaced
        target = makeFieldOfCategory(category, object);
        target->Copy(object);
        replaceObject(object, target, foundSide, foundBackground, foundMaster);
    }

    // Without a merge person this is a null string, and it still replaces the field's text, except
    // for kCustom, which keeps the text it has.
    const QString text = personValue(m_Person, int(target->GetAddressType()), category);
    QString label;
    bool show = false;
    if (dynamic_cast<CQVNamedText*>(target)) {
        // A listed prefix is used as it stands; only a label from the environment gets a colon,
        // and an empty one stays empty.
        const QStringList prefixes = prefixListByCategory(category);
        if (!prefixes.isEmpty()) {
            label = prefixes.first();
        } else {
            label = CAEnvironment::getLabelFromTextCategory(category);
            if (!label.isEmpty())
                label += QLatin1Char(':');
        }
        show = category == 5 || category == 7 || category == 8 || category == 9 || category == 10
            || category == 11;
    }
    // Works on the target, so it has to follow the exchange. After a replacement it adds a second
    // undo entry to that of replaceObject.
    setCategoryInPlace(target, category, text, category != kCustom, label, show);
    // replaceObject selects the new object only if the old one was selected; here the changed
    // field is selected in either case.
    if (window)
        window->select(target);
    if (platform::UndoManager* undo = undoManager())
        undo->setActionNameOnlyIfEmpty(platform::localized(QStringLiteral("pw"), QStringLiteral("CHANGE_CATEGORY")));
    return true;
}

/*
 * Makes the private copies that a print job draws from and fills them with one person's data at a
 * time. copyOf turns the source into an in-memory package, writes its plain files to a temporary
 * folder and reads a new document from the main entry; designsFor decides which copies a job gets.
 * For a merge, setPersons has to run before applyPerson: it stores the list that applyPerson
 * indexes and sets the address types under which applyPerson then looks up the values. Both reach
 * the page objects through the same walk, so they see the same fields.
 */
#include "layouts/ui/CDocumentPrintDesign.h"

#include "document/CDocument.h"
#include "drawing/CDDString.h"
#include "model/CQVComponent.h"
#include "model/CQVDocument.h"
#include "model/QVComponentGeometry.h"
#include "platform/document/FileWrapper.h"
#include "platform/image/Image.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <map>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("CDocumentPrintDesign", text);
}

// applyPerson skips categories 12 and 128 and leaves what the field holds. Category 106 is not
// looked up itself but filled from three parts.
constexpr int kCategoryCustom = 12;
constexpr int kCategoryNone = 128;
constexpr int kCategoryAddressParts = 106;

// The top-level objects of every page (master pages are not merged),
// background layer first, groups opened into their members.
template <typename Visit>
void forEachPageObject(CQVCoreDoc& model, Visit visit)
{
    for (int page = 0; page < model.getSidesCount(false); ++page) {
        for (const bool background : {true, false}) {
            const CQVCoreDoc::ComponentList& layer = model.GetComponents(page, background, false, 0);
            for (CQVComponent* object :
                 GetRespondingComponentsFromComponents(layer, qvSituationMembers))
                visit(object);
            // This runs on the layer's own objects, not on the opened members, and after the
            // visits to that layer, so a group is told once, when its members already hold their
            // new values.
            for (CQVComponent* object : layer)
                object->didSetForSubcomponents();
        }
    }
}

CDDString personValue(const IMergePerson& person, addressType type, int category)
{
    // A value that is missing or is not a string becomes an empty string. applyPerson still hands
    // it to the field, so a person without a fax number is treated like one with an empty number.
    const QVariant value = person.valueForAddressType(int(type), category);
    return CDDString(value.typeId() == QMetaType::QString ? value.toString() : QString());
}

} // namespace

CDocumentPrintDesign::CDocumentPrintDesign(std::unique_ptr<CDocument> document)
    : m_document(std::move(document))
{}

CDocumentPrintDesign::~CDocumentPrintDesign() = default;

std::shared_ptr<CDocumentPrintDesign> CDocumentPrintDesign::copyOf(CDocument& source,
                                                                   QString* error)
{
    // The error pointer is passed on, so this branch adds no message of its own; the checks below
    // write theirs.
    std::optional<platform::FileWrapper> wrapper = source.packageWrapper(error);
    if (!wrapper)
        return nullptr;
    const QByteArray* root = wrapper->file(QStringLiteral("doc.thread"));
    if (!root) {
        if (error)
            *error = tr("The document cannot be copied for printing.");
        return nullptr;
    }
    // The copy reads its pictures from a private package of its own, so
    // that pictures not yet saved print too.
    auto package = std::make_unique<QTemporaryDir>();
    if (!package->isValid()) {
        if (error)
            *error = tr("No private folder for the print copy: %1").arg(package->errorString());
        return nullptr;
    }
    for (const platform::FileWrapper::File& entry : wrapper->files()) {
        const QString& name = entry.name;
        // Only plain file names are written. A name with a slash or one of the two dot names would
        // lead to another folder, and such an entry is left out without failing the copy.
        if (name.contains(QLatin1Char('/')) || name == QStringLiteral("..") ||
            name == QStringLiteral("."))
            continue;
        const QByteArray bytes = entry.contents();
        QFile file(package->filePath(name));
        // A short write counts as a failure as well, so a full disk does not leave a cut-off
        // picture in the copy.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            if (error)
                *error = tr("The print copy cannot be written: %1").arg(file.errorString());
            return nullptr;
        }
    }
    auto copy = std::make_unique<CDocument>();
    copy->setLoadingFilePath(package->path());
    const bool read = copy->readFromData(*root, QString(), error);
    // The loading path holds for the read alone. It is reset before the result is checked, so that
    // a failed read takes the same way.
    copy->setLoadingFilePath(QString());
    if (!read)
        return nullptr;
    copy->setMergePerson(source.mergePerson());
    auto design = std::make_shared<CDocumentPrintDesign>(std::move(copy));
    // QTemporaryDir deletes its folder when it is destroyed. The design takes it over because the
    // pictures would otherwise be gone as soon as this function returns.
    design->m_package = std::move(package);
    return design;
}

std::vector<PrintDesignPtr> CDocumentPrintDesign::designsFor(
    const std::vector<CDocument*>& documents, const std::vector<MergePersonPtr>& persons,
    int addressType, QString* error)
{
    std::vector<PrintDesignPtr> designs;
    // A list that starts with a null document gives no designs and leaves error as it was. Null
    // entries further back are skipped one by one.
    if (documents.empty() || !documents.front())
        return designs;
    if (!persons.empty()) {
        std::shared_ptr<CDocumentPrintDesign> copy = copyOf(*documents.front(), error);
        if (copy) {
            copy->setPersons(persons, addressType);
            designs.push_back(copy);
        }
        return designs;
    }
    // Maps a source to its copy for this call. The list A, B, A makes two copies and three
    // designs, the first and third being the same object. A failed copy is not stored, so a repeat
    // of that document is tried again.
    std::map<CDocument*, PrintDesignPtr> copies;
    for (CDocument* document : documents) {
        if (!document)
            continue;
        auto it = copies.find(document);
        if (it == copies.end()) {
            PrintDesignPtr copy = copyOf(*document, error);
            if (!copy)
                continue;
            it = copies.emplace(document, copy).first;
        }
        designs.push_back(it->second);
    }
    return designs;
}

CQVCoreDoc* CDocumentPrintDesign::qvDocument()
{
    return m_document ? m_document->qvDocument() : nullptr;
}

bool CDocumentPrintDesign::isAddressCategory(int category)
{
    switch (category) {
    case 5:   // street
    case 6:   // city line
    case 7:   // phone
    case 8:   // fax
    case 9:   // mobile
    case 10:  // email
    case 11:  // URL
    case 13:  // city
    case 14:  // state
    case 15:  // ZIP
    case 16:  // country
    case 103: // pager
    // The combined category belongs here because applyPerson fills it from 15, 16 and 5, which
    // depend on the address type too.
    case kCategoryAddressParts:
        return true;
    default:
        return false;
    }
}

void CDocumentPrintDesign::setPersons(std::vector<MergePersonPtr> persons, int addressType)
{
    m_persons = std::move(persons);
    CQVCoreDoc* model = qvDocument();
    // The persons are already stored at this point, so a type outside the range, such as -1, skips
    // the retyping but not the merge.
    if (!model || addressType < addressTypeMain || addressType > addressTypeOther)
        return;
    forEachPageObject(*model, [addressType](CQVComponent* object) {
        textCategory categories[32];
        const int count = object->GetContainTextCategories(categories, 32);
        // An object counts when its own category or one of the categories it contains depends on
        // the address; at most 32 contained ones are looked at.
        bool dependent = isAddressCategory(object->GetTextCategory());
        for (int i = 0; i < count && !dependent; ++i)
            dependent = isAddressCategory(categories[i]);
        // An object without an address type keeps none; giving it one would change where
        // applyPerson looks for its value.
        if (dependent && object->GetAddressType() != addressTypeNone)
            object->SetAddressType(static_cast<::addressType>(addressType));
    });
}

void CDocumentPrintDesign::applyPerson(int index)
{
    if (!m_document || index < 0 || index >= int(m_persons.size()))
        return;
    const MergePersonPtr& person = m_persons[size_t(index)];
    // The document gets the entry even when it is null, but the model's name, texts and pictures
    // are then left as the previous person set them.
    m_document->setMergePerson(person);
    auto* model = dynamic_cast<CQVDocument*>(m_document->qvDocument());
    if (!person || !model)
        return;
    model->SetPersonName(CDDString(person->firstName()), CDDString(person->lastName()));
    forEachPageObject(*model, [&person](CQVComponent* object) {
        const bool toFrom = object->GetToFrom();
        const addressType type = object->GetAddressType();
        textCategory categories[32];
        const int count = object->GetContainTextCategories(categories, 32);
        for (int i = 0; i < count; ++i) {
            const textCategory category = categories[i];
            if (category == kCategoryCustom || category == kCategoryNone)
                continue;
            if (category == kCategoryAddressParts) {
                // Three lookups fill one combined field. Each part is set under its own category,
                // with 106 passed along as the category that contains it.
                for (const int part : {15, 16, 5})
                    object->SetString2(toFrom, static_cast<textCategory>(part), type,
                                       personValue(*person, type, part),
                                       static_cast<textCategory>(kCategoryAddressParts), false);
            } else {
                object->SetString2(toFrom, category, type, personValue(*person, type, category),
                                   textCategoryNone, false);
            }
        }
    });
    const QByteArray imageData = person->imageData();
    // A person without a picture is passed on as an invalid value instead of skipping the call, so
    // the model hears of each person that reaches this point.
    model->UpdateImagesByPerson(
        imageData.isEmpty() ? QVariant() : QVariant::fromValue(platform::Image::fromData(imageData)),
        QString());
}

/*
 * Keeps a card's merge person and layout in step with its model and with the dictionary it is
 * saved to and opened from. A new document creates its model first and then fills it from the
 * person store and the layout service, where these are registered. Opening settles the layout
 * before the person; saving writes the current person, or else the dictionary kept from the file.
 * Both services are shared by all documents and looked up at the moment of use, so one registered
 * later does not reach back into documents already made or opened.
 */
#include "document/CDocument.h"

#include "document/IDocumentWindowController.h"
#include "document/ILayoutService.h"
#include "document/WindowControllerRegistry.h"
#include "canvas/CQVCoreView.h"
#include "model/CQVDocument.h"

#include <QCoreApplication>
#include <QDebug>

namespace {

// Neither object is owned here: the setters only swap the pointers and nothing deletes them. A
// registered object must stay alive until it is replaced or set to null.
IMergePersonStore* g_personStore = nullptr;
ILayoutService* g_layoutService = nullptr;

// Names longer than this are no person's name; they are not looked up.
constexpr qsizetype kMaxLookupNameLength = 4096;

QString tr(const char* text)
{
    return QCoreApplication::translate("CDocument", text);
}

// Measures in bytes without decoding the data, so the limit can be checked before the store sees
// it. A string counts by its UTF-8 length, where "é" is two bytes; data of another type counts as
// 0.
qsizetype personDataSize(const QVariantMap& stored)
{
    const QVariant data = stored.value(QStringLiteral("personData"));
    if (data.typeId() == QMetaType::QByteArray)
        return data.toByteArray().size();
    if (data.typeId() == QMetaType::QString)
        return data.toString().toUtf8().size();
    return 0;
}

} // namespace

std::unique_ptr<CQVCoreDoc> CDocument::makeModelDocument() const
{
    return std::make_unique<CQVDocument>();
}

CDocument::CDocument()
{
    // The model has to exist before the next steps, as the person's names and the default layout
    // are both written into it.
    setqvDocument(std::make_unique<CQVDocument>());
    if (g_personStore) {
        m_Person = g_personStore->me();
        if (m_Person)
            qvDocument()->SetPersonName(CDDString(m_Person->firstName()),
                                        CDDString(m_Person->lastName()));
    }
    if (g_layoutService) {
        g_layoutService->applyDefaultLayout(*this);
    } else if (CQVCoreDoc::qvSide* page = qvDocument()->getPage(0, false)) {
        // Without the layouts a new design still gets the card the default
        // layout would give it: the page as wide as the card, not turned.
        page->setPageOrientation(1);
    }
}

CDocument::~CDocument()
{
    m_Person.reset();
}

CQVDocument* CDocument::qvDocument() const
{
    // The cast is unchecked. It relies on the constructor and makeModelDocument both supplying a
    // CQVDocument, so another kind of model must not be set on this class. A null model stays
    // null.
    return static_cast<CQVDocument*>(CCDocument::qvDocument());
}

void CDocument::setMergePerson(MergePersonPtr person)
{
    m_Person = std::move(person);
    // A real person replaces the dictionary kept from the file, which would otherwise be out of
    // date. Setting null leaves that dictionary in place, and the next save writes it back.
    if (m_Person)
        m_storedPersonTo.clear();
}

void CDocument::setMergePersonStore(IMergePersonStore* store)
{
    g_personStore = store;
}

IMergePersonStore* CDocument::mergePersonStore()
{
    return g_personStore;
}

void CDocument::setLayoutService(ILayoutService* service)
{
    g_layoutService = service;
}

ILayoutService* CDocument::layoutService()
{
    return g_layoutService;
}

void CDocument::makeWindowControllers()
{
    std::unique_ptr<IDocumentWindowController> controller =
        WindowControllerRegistry::make(QStringLiteral("CMainWindowController"), *this);
    if (!controller) {
        qWarning().noquote() << tr("No window controller class \"CMainWindowController\" is "
                                   "registered; the document has no window.");
        return;
    }
    // The view is given to the controller before the document takes the controller over, since the
    // local pointer is empty after the move. A controller without a view owner is added without a
    // view.
    if (ICoreViewOwner* owner = controller->coreViewOwner())
        controller->setqvView(std::make_unique<CQVCoreView>(owner));
    addWindowController(std::move(controller));
}

void CDocument::beforeSaveDocumentDictionary(QVariantMap& root)
{
    // The current person takes precedence over the kept dictionary. With neither, the key is left
    // out altogether.
    if (m_Person)
        root.insert(QStringLiteral("Person To"), m_Person->convertToStoringData());
    else if (!m_storedPersonTo.isEmpty())
        root.insert(QStringLiteral("Person To"), m_storedPersonTo);
}

void CDocument::afterOpenDocumentDictionary(const QVariantMap& root)
{
    CQVDocument* doc = qvDocument();

    if (g_layoutService && doc &&
        !g_layoutService->isKnownLayout(doc->getManufacturer().getData(), doc->GetID().getData())) {
        // The directions of both sides are read before the layout is adopted and set again
        // afterwards, so the file's own choice outlasts whatever adopting does to them. The back
        // is restored only when the document has a second side.
        const bool frontHorizontal = doc->IsHorizontal(0, false);
        const bool backHorizontal = doc->IsHorizontal(1, false);
        g_layoutService->adoptLayoutOfDocument(*this);
        doc->SetHorizontal(frontHorizontal, 0, false);
        if (doc->getSidesCount(false) > 1)
            doc->SetHorizontal(backHorizontal, 1, false);
    }

    // Cleared first so that nothing from an earlier read can be saved with this file. A "Person
    // To" that is not a dictionary is treated as missing.
    m_storedPersonTo.clear();
    QVariantMap personTo;
    const QVariant stored = root.value(QStringLiteral("Person To"));
    if (stored.typeId() == QMetaType::QVariantMap)
        personTo = stored.toMap();

    if (!g_personStore) {
        // Nobody can read the person here: it goes back into the file as it came.
        m_storedPersonTo = personTo;
        return;
    }

    if (!personTo.isEmpty()) {
        // Data over the limit, or data the store makes no person of, does not end the search:
        // control goes on to the lookup by name below.
        if (personDataSize(personTo) > kMaxPersonDataBytes) {
            qWarning().noquote() << tr("The merge person of the document is larger than %1 "
                                       "bytes; it is not read.")
                                        .arg(kMaxPersonDataBytes);
        } else if (MergePersonPtr person = g_personStore->personWithStoredData(personTo)) {
            setMergePerson(person);
            if (doc)
                doc->SetPersonName(CDDString(person->firstName()), CDDString(person->lastName()));
            return;
        }
    }

    // A missing version reads as 0 and so allows the lookup by name. Above 437 the names are not
    // consulted, and the document keeps the person it already had, such as the one from the
    // constructor.
    const qint64 version = root.value(QStringLiteral("Bundle Version")).toLongLong();
    if (version > 437)
        return;
    const QString firstName = root.value(QStringLiteral("First Name")).toString();
    const QString lastName = root.value(QStringLiteral("Last Name")).toString();
    if (firstName.size() > kMaxLookupNameLength || lastName.size() > kMaxLookupNameLength) {
        qWarning().noquote() << tr("The merge person's name in the document is too long; it is "
                                   "not looked up.");
        return;
    }
    // An existing person is preferred, and a new one is made only when the store finds none by
    // that name.
    MergePersonPtr person = g_personStore->personByFirstName(firstName, lastName);
    if (!person)
        person = g_personStore->newPerson(firstName, lastName);
    if (person)
        setMergePerson(person);
}

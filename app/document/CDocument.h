#pragma once

// The product's document: a two-sided card design (CQVDocument) with its
// merge person and card layout.
//
// "Person To" in a package is the stored merge person. Without a person
// store registered the dictionary is kept as read and written back
// unchanged, so no file loses its person.

#include "app/document/CCDocument.h"
#include "app/document/IMergePersonStore.h"

class CQVDocument;
class ILayoutService;

class CDocument : public CCDocument
{
    Q_OBJECT

public:
    // A new CQVDocument; the merge person is the own card of the store (its
    // names go to the model); the default layout of the layout service.
    CDocument();
    ~CDocument() override;

    CQVDocument* qvDocument() const;

    // Makes "CMainWindowController" through the registry, gives it its
    // editing controller and adds it.
    void makeWindowControllers() override;

    void beforeSaveDocumentDictionary(QVariantMap& root) override;
    void afterOpenDocumentDictionary(const QVariantMap& root) override;

    MergePersonPtr mergePerson() const { return m_Person; }
    void setMergePerson(MergePersonPtr person);
    // The "Person To" dictionary read from the file and kept while no store
    // could make a person of it.
    const QVariantMap& storedPersonData() const { return m_storedPersonTo; }

    bool askedToAddNewLayout() const { return m_askedToAddNewLayout; }
    void setAskedToAddNewLayout(bool value) { m_askedToAddNewLayout = value; }

    static void setMergePersonStore(IMergePersonStore* store);
    static IMergePersonStore* mergePersonStore();
    static void setLayoutService(ILayoutService* service);
    static ILayoutService* layoutService();

    // vCard data larger than this in a file is refused (the rest opens).
    static constexpr qsizetype kMaxPersonDataBytes = 1024 * 1024;

private:
    MergePersonPtr m_Person;
    QVariantMap m_storedPersonTo;
    bool m_askedToAddNewLayout = false;
};

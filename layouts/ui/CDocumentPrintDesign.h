#pragma once

// A card design of the product document for the imposition: a private copy
// of the user's document (its archive data read into a new document), or a
// document loaded for the job alone. The per-card values and persons the
// imposition sets therefore never reach a document the user edits.
//
// For a person merge the copy takes one person after the other; the chosen
// address type replaces the address type of every address field of the
// copy before the first person is merged, so the work, home or other entry
// the user chose is the one the cards show.

#include "document/IMergePersonStore.h"
#include "layouts/PrintDesign.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <vector>

class CDocument;

class CDocumentPrintDesign : public PrintDesign
{
public:
    // Takes a document made for the job.
    explicit CDocumentPrintDesign(std::unique_ptr<CDocument> document);
    ~CDocumentPrintDesign() override;

    // A copy of the document; null, with the reason, when it cannot be made.
    static std::shared_ptr<CDocumentPrintDesign> copyOf(CDocument& source, QString* error);

    // The designs of a print job: one copy per distinct document, the same
    // copy again where the list repeats a document. With persons, a single
    // copy of the first document that merges them (addressType -1 keeps
    // the fields' own types). Documents that cannot be copied are left out
    // and reported through error.
    static std::vector<PrintDesignPtr> designsFor(const std::vector<CDocument*>& documents,
                                                  const std::vector<MergePersonPtr>& persons,
                                                  int addressType, QString* error);

    CQVCoreDoc* qvDocument() override;
    void applyPerson(int index) override;

    CDocument* document() const { return m_document.get(); }
    // The persons the copy merges and the address type its address fields
    // take now.
    void setPersons(std::vector<MergePersonPtr> persons, int addressType);

    // Categories whose value depends on the address type of the field.
    static bool isAddressCategory(int category);

private:
    std::unique_ptr<CDocument> m_document;
    // The copy's package, for the pictures it refers to.
    std::unique_ptr<QTemporaryDir> m_package;
    std::vector<MergePersonPtr> m_persons;
};

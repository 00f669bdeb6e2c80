#pragma once

// The document the application creates: a two-sided card (front and back)
// that also remembers the person whose data is merged into it, and puts that
// person's photo into the pictures set to show it.

#include "drawing/CDDString.h"
#include "model/CQVCoreDoc.h"

#include <QString>
#include <QVariant>

class CQVDocument : public CQVCoreDoc
{
public:
    // Two empty pages without master page; no person.
    CQVDocument();
    ~CQVDocument() override;

    // The document, then "First Name" and "Last Name" at the root of the
    // same archive (written even when empty; a missing key keeps the name).
    bool Serialize(const CDDArchive& archive) override;

    void SetPersonName(const CDDString& first, const CDDString& last);
    const CDDString& getFirstName() const { return mFirstName; }
    const CDDString& getLastName() const { return mLastName; }

    // Gives the person's photo to the pictures of the front and the back that
    // show the merged person (IPictureSource: source on, source 0). Groups
    // are not entered; further pages are not visited.
    void UpdateImagesByPerson(const QVariant& image, const QString& dataRef);

protected:
    int newDocumentPageCount() const override { return 2; }

private:
    CDDString mFirstName;
    CDDString mLastName;
};

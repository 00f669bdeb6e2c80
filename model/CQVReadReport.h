#pragma once

// Collects the page-object records that a read could not turn into objects.
//
// A record of an unknown kind, of a kind nobody registered, or one its kind
// cannot read is left out of the objects that come back. Left out silently,
// it would vanish on the next save; so whoever reads a document (or pasted
// objects) opens a report for the duration of the read and, when the read
// was partial, tells the user before anything is written back.
//
// The report in effect is per thread: reading happens on one thread, and a
// worker reading something else at the same time does not mix its findings
// in. Reports nest; the innermost one collects.

#include <QString>
#include <QStringList>

class CQVReadReport
{
public:
    CQVReadReport();
    ~CQVReadReport();
    CQVReadReport(const CQVReadReport&) = delete;
    CQVReadReport& operator=(const CQVReadReport&) = delete;

    // Logs the problem and adds it to the report in effect, if there is one.
    static void note(const QString& problem);

    bool isPartial() const { return !mProblems.isEmpty(); }
    const QStringList& problems() const { return mProblems; }

private:
    QStringList mProblems;
    CQVReadReport* mPrevious = nullptr;
};

#include "model/CQVReadReport.h"

#include "drawing/CDDArchive.h"

#include <QDebug>

namespace {
thread_local CQVReadReport* tCurrent = nullptr;
} // namespace

CQVReadReport::CQVReadReport() : mPrevious(tCurrent)
{
    tCurrent = this;
    // Values the archive refuses while reading (numbers that are not finite)
    // belong to the report of the read as well.
    CDDArchive::SetReadProblemHandler(&CQVReadReport::note);
}

CQVReadReport::~CQVReadReport()
{
    tCurrent = mPrevious;
}

void CQVReadReport::note(const QString& problem)
{
    qWarning().noquote() << problem;
    if (tCurrent)
        tCurrent->mProblems << problem;
}

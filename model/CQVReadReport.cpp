#include "model/CQVReadReport.h"

#include <QDebug>

namespace {
thread_local CQVReadReport* tCurrent = nullptr;
} // namespace

CQVReadReport::CQVReadReport() : mPrevious(tCurrent)
{
    tCurrent = this;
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

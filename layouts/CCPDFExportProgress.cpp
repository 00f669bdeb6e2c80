/*
 * Holds the main thread in an event loop until endModal() ends it, then answers from the cancel
 * flag.
 */
#include "layouts/CCPDFExportProgress.h"

#include <QEventLoop>

CCPDFExportProgress::CCPDFExportProgress() = default;

CCPDFExportProgress::~CCPDFExportProgress() = default;

bool CCPDFExportProgress::showModal()
{
    if (!m_ended)
        runLoop();
    return !operationCanceled();
}

void CCPDFExportProgress::endModal()
{
    if (m_ended)
        return;
    m_ended = true;
    endLoop();
}

void CCPDFExportProgress::runLoop()
{
    QEventLoop loop;
    m_loop = &loop;
    loop.exec(QEventLoop::DialogExec);
    // The loop dies with this frame, so endLoop() must find null afterwards.
    m_loop = nullptr;
}

void CCPDFExportProgress::endLoop()
{
    if (m_loop)
        m_loop->quit();
}

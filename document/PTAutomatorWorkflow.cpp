/*
 * Runs one program of the PDF Services folder on a list of files and reports a failure as a
 * translated reason. Both public ways in reduce the given path to a name inside the folder and let
 * pdfservices decide whether that entry may run. A run blocks the calling thread until the program
 * ends or its time is up, and no state is kept between runs.
 */
#include "document/PTAutomatorWorkflow.h"

#include "layouts/PDFServices.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("PTAutomatorWorkflow", text);
}

// The entry's name inside the folder: a relative path is taken as it is, an
// absolute one must lie directly in the folder.
QString entryName(const QString& folder, const QString& path)
{
    if (!QDir::isAbsolutePath(path))
        return path;
    const QFileInfo info(path);
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    // Both sides are made canonical, so links and dot segments in the spelling do not matter. With
    // the folder /s, the path /s/join gives "join", while /s/sub/join gives an empty name, as does
    // a folder that does not exist.
    if (canonicalFolder.isEmpty() || QFileInfo(info.absolutePath()).canonicalFilePath() != canonicalFolder)
        return QString();
    return info.fileName();
}

} // namespace

bool PTAutomatorWorkflow::isWorkflowFile(const QString& path)
{
    const QString folder = pdfservices::folder();
    return pdfservices::programFor(folder, entryName(folder, path)).has_value();
}

bool PTAutomatorWorkflow::executeWorkflow(const QString& path, const QStringList& files,
                                          QString* error, int timeLimitMs)
{
    return executeWorkflowInFolder(pdfservices::folder(), path, files, error, timeLimitMs);
}

bool PTAutomatorWorkflow::executeWorkflowInFolder(const QString& folder, const QString& path,
                                                  const QStringList& files, QString* error,
                                                  int timeLimitMs)
{
    auto fail = [&](const QString& reason) {
        qWarning().noquote() << "PDF workflow" << path << "failed:" << reason;
        if (error)
            *error = reason;
        return false;
    };
    const std::optional<QString> program = pdfservices::programFor(folder, entryName(folder, path));
    if (!program)
        return fail(tr("The PDF workflow “%1” is not an executable program of the PDF Services folder.")
                        .arg(QFileInfo(path).fileName()));
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setWorkingDirectory(QFileInfo(*program).absolutePath());
    process.start(*program, files);
    if (!process.waitForStarted(10000))
        return fail(tr("The PDF workflow could not be started: %1").arg(process.errorString()));
    if (!process.waitForFinished(timeLimitMs)) {
        // The short wait after the kill lets the process end before the QProcess is destroyed.
        process.kill();
        process.waitForFinished(2000);
        return fail(tr("The PDF workflow did not finish within %1 seconds.").arg(timeLimitMs / 1000));
    }
    // Standard error is merged into this output, and it is logged before the exit checks, so the
    // words of a failed run reach the log too.
    const QString output = QString::fromLocal8Bit(process.readAll()).trimmed();
    if (!output.isEmpty())
        qInfo().noquote() << "PDF workflow" << QFileInfo(*program).fileName() << "said:" << output;
    // The exit code has a meaning only after a normal exit, so the status is checked first.
    if (process.exitStatus() != QProcess::NormalExit)
        return fail(tr("The PDF workflow stopped abnormally."));
    if (process.exitCode() != 0)
        return fail(tr("The PDF workflow ended with code %1.").arg(process.exitCode()));
    return true;
}

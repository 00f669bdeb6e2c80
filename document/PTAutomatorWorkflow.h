#pragma once

// Runs a PDF workflow of the "PDF Services" folder on exported files: the
// program (or the "run" of a ".workflow" folder) is started directly with
// one argument per file, never through a shell, under a time limit, with its
// output logged. Only an entry that may run (see pdfservices) inside the
// folder is started; a relative path that leaves the folder is refused.

#include <QString>
#include <QStringList>

class PTAutomatorWorkflow
{
public:
    static constexpr int kTimeLimitMs = 120000;

    // Whether the path (inside the services folder) names an entry that may run.
    static bool isWorkflowFile(const QString& path);
    // Runs the workflow at the path (absolute, or relative to the services
    // folder) on the files. False, with the reason in *error, when the entry
    // may not run, does not start, fails or exceeds the time limit.
    static bool executeWorkflow(const QString& path, const QStringList& files,
                                QString* error = nullptr, int timeLimitMs = kTimeLimitMs);
    // The same with the services folder given (tests).
    static bool executeWorkflowInFolder(const QString& folder, const QString& path,
                                        const QStringList& files, QString* error,
                                        int timeLimitMs = kTimeLimitMs);
};

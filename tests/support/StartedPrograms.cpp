#include "tests/support/StartedPrograms.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <sys/prctl.h>
#include <sys/wait.h>

namespace plenwick::test {
namespace {

QSet<pid_t> children()
{
    QSet<pid_t> pids;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile list(tasks.filePath(task + QStringLiteral("/children")));
        if (!list.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& pid : list.readAll().split(' '))
            if (!pid.trimmed().isEmpty())
                pids.insert(pid_t(pid.trimmed().toLong()));
    }
    return pids;
}

} // namespace

StartedPrograms::StartedPrograms() : m_earlier(children())
{
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
}

StartedPrograms::~StartedPrograms()
{
    ::prctl(PR_SET_CHILD_SUBREAPER, 0);
    allFinished();
}

QSet<pid_t> StartedPrograms::adopted() const
{
    QSet<pid_t> pids = children();
    pids.subtract(m_earlier);
    return pids;
}

bool StartedPrograms::anyStarted() const
{
    return !adopted().isEmpty();
}

bool StartedPrograms::allFinished() const
{
    bool running = false;
    for (const pid_t pid : adopted()) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == 0)
            running = true;
    }
    return !running;
}

} // namespace plenwick::test

#pragma once

// The programs the code under test starts detached. Such a program would go
// to init as soon as the process that started it exits; while a watch lives,
// the test process adopts it instead (it is the subreaper of its
// descendants), so that a test can tell whether any program was started and
// wait until all have ended before it looks for what they did.
//
// Linux only, like the product's own process handling.

#include <QSet>

#include <sys/types.h>

namespace plenwick::test {

class StartedPrograms
{
public:
    StartedPrograms();
    ~StartedPrograms();
    StartedPrograms(const StartedPrograms&) = delete;
    StartedPrograms& operator=(const StartedPrograms&) = delete;

    // Whether a program was started since the watch began, running or ended.
    bool anyStarted() const;
    // Reaps the adopted programs that have ended; true when none runs.
    bool allFinished() const;

private:
    // The children of the test process now, ended or not; those it had
    // before the watch (its own helpers) are not the watch's.
    QSet<pid_t> adopted() const;

    QSet<pid_t> m_earlier;
};

} // namespace plenwick::test

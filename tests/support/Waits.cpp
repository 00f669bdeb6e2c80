#include "tests/support/Waits.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTest>

namespace plenwick::test {

::testing::AssertionResult waitUntil(const std::function<bool()>& done, const char* what,
                                     int timeoutMs)
{
    if (QTest::qWaitFor(done, timeoutMs))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "waited " << timeoutMs << " ms, and still not: " << what;
}

void drainEvents()
{
    // Each pass runs what the one before posted: a queued call that posts
    // another, a deletion that follows a close. Passes, not time, bound it.
    for (int pass = 0; pass < 20; ++pass) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace plenwick::test

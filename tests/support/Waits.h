#pragma once

// Waiting for events in GoogleTest tests.
//
// A test waits for what it expects to happen, never for a fixed time, and a
// wait that runs out is a failure that says what did not happen. Qt's
// QTRY_* macros report to QtTest, which a GoogleTest run never reads, so
// these take their place:
//
//   ASSERT_EVENTUALLY(panel->isVisible());
//   EXPECT_EVENTUALLY_EQ(server.requestCount(), 2);
//
// The condition is evaluated again after every turn of the event loop.

#include <gtest/gtest.h>

#include <functional>

namespace plenwick::test {

// How long a wait lasts before it calls what it waited for missing. A wait
// that succeeds returns as soon as its condition holds, so this is long: a
// sanitizer build on a machine busy with other work can be many times slower
// than on a quiet one.
inline constexpr int kEventTimeoutMs = 60000;

// Runs the event loop until `done` holds; fails, naming `what`, when it does
// not hold within the timeout.
::testing::AssertionResult waitUntil(const std::function<bool()>& done, const char* what,
                                     int timeoutMs = kEventTimeoutMs);

// Runs the events that are already posted, and those they post in turn, until
// none is left (deferred deletions included). For checks that something did
// not happen in answer to what the test did.
void drainEvents();

} // namespace plenwick::test

#define PLENWICK_WAIT_(cond) ::plenwick::test::waitUntil([&]() -> bool { return bool(cond); }, #cond)

#define ASSERT_EVENTUALLY(cond) ASSERT_TRUE(PLENWICK_WAIT_(cond))
#define EXPECT_EVENTUALLY(cond) EXPECT_TRUE(PLENWICK_WAIT_(cond))

// The values of both sides are printed when the wait runs out.
#define PLENWICK_EVENTUALLY_EQ_(check, actual, expected)                                           \
    do {                                                                                           \
        if (!PLENWICK_WAIT_((actual) == (expected))) {                                             \
            check##_EQ(actual, expected)                                                           \
                << "waited " << ::plenwick::test::kEventTimeoutMs << " ms for it";                 \
        }                                                                                          \
    } while (false)
#define ASSERT_EVENTUALLY_EQ(actual, expected) PLENWICK_EVENTUALLY_EQ_(ASSERT, actual, expected)
#define EXPECT_EVENTUALLY_EQ(actual, expected) PLENWICK_EVENTUALLY_EQ_(EXPECT, actual, expected)

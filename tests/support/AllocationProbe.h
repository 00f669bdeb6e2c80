#pragma once

// What a piece of work allocates, for tests of readers that must not take
// memory out of proportion to their input.

#include <cstddef>
#include <functional>
#include <optional>

namespace plenwick::test {

// The largest single block the process allocated while `work` ran, seen
// through the address sanitizer's allocation hooks; none in a build
// without it (the test then has nothing to measure and should skip).
std::optional<std::size_t> largestAllocationDuring(const std::function<void()>& work);

} // namespace plenwick::test

#include "tests/support/AllocationProbe.h"

#include <atomic>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define PLENWICK_ALLOCATION_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PLENWICK_ALLOCATION_HOOKS 1
#endif
#endif

#ifdef PLENWICK_ALLOCATION_HOOKS
// The sanitizer's runtime has it; not every compiler installs its header.
extern "C" int __sanitizer_install_malloc_and_free_hooks(
    void (*mallocHook)(const volatile void*, std::size_t), void (*freeHook)(const volatile void*));
#endif

namespace plenwick::test {

#ifdef PLENWICK_ALLOCATION_HOOKS
namespace {

std::atomic<bool> g_measuring{false};
std::atomic<std::size_t> g_largest{0};

void noteAllocation(const volatile void*, std::size_t size)
{
    if (!g_measuring.load(std::memory_order_relaxed))
        return;
    std::size_t seen = g_largest.load(std::memory_order_relaxed);
    while (size > seen &&
           !g_largest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
    }
}

void noteFree(const volatile void*) {}

} // namespace
#endif

std::optional<std::size_t> largestAllocationDuring(const std::function<void()>& work)
{
#ifdef PLENWICK_ALLOCATION_HOOKS
    // The sanitizer takes a few pairs of hooks per process; one is enough.
    static const bool installed =
        __sanitizer_install_malloc_and_free_hooks(noteAllocation, noteFree) != 0;
    if (installed) {
        g_largest = 0;
        g_measuring = true;
        work();
        g_measuring = false;
        return g_largest.load();
    }
#endif
    work();
    return std::nullopt;
}

} // namespace plenwick::test

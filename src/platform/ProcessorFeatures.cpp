/*
 * Each processor answer is taken once into a constant during static initialisation, and both
 * queries combine theirs with one shared atomic flag that the scope object sets and clears.
 */
#include "platform/ProcessorFeatures.h"

#include <atomic>

namespace
{
#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
const bool avxHere = []
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx") != 0;
}();
const bool avx2Here = []
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2") != 0;
}();
#else
constexpr bool avxHere = false, avx2Here = false;
#endif

std::atomic<bool> narrowed { false };

bool wideLanesAllowed() noexcept { return ! narrowed.load (std::memory_order_relaxed); }
} // namespace

bool ProcessorFeatures::hasAvx() noexcept { return avxHere && wideLanesAllowed(); }
bool ProcessorFeatures::hasAvx2() noexcept { return avx2Here && wideLanesAllowed(); }

// A flag, not a count: with two alive, the first one destroyed would already bring the wide
// answers back.
ProcessorFeatures::ScopedNarrowerLanes::ScopedNarrowerLanes() noexcept { narrowed.store (true); }
ProcessorFeatures::ScopedNarrowerLanes::~ScopedNarrowerLanes() { narrowed.store (false); }

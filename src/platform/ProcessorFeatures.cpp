#include "platform/ProcessorFeatures.h"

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
} // namespace

bool ProcessorFeatures::hasAvx() noexcept { return avxHere; }
bool ProcessorFeatures::hasAvx2() noexcept { return avx2Here; }

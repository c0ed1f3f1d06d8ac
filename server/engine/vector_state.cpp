#include "vector_state.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))

namespace korva::server {
namespace {

// Written as assembly: a compiler that sees no AVX use in the function drops the intrinsic as
// redundant, since it assumes the upper halves are already clear on entry.
void zeroUpper()
{
    __asm__ volatile("vzeroupper");
}

bool processorHasAvx()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx");
}

} // namespace

void clearUpperVectorState()
{
    static const bool hasAvx = processorHasAvx();
    if (hasAvx)
        zeroUpper();
}

} // namespace korva::server
#else
namespace korva::server {

void clearUpperVectorState() {}

} // namespace korva::server
#endif

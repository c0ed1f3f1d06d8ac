#include "vector_state.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>

namespace korva::server {
namespace {

__attribute__((target("avx"))) void zeroUpper()
{
    _mm256_zeroupper();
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

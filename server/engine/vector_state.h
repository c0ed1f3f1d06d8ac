// Clearing the upper halves of the AVX registers before the engine's own work.
#pragma once

namespace korva::server {

// A host that ran AVX code and left the upper register halves in use (some GUI libraries do
// while starting up) makes every later SSE instruction in this process wait on them, about a
// fifth of the engine's speed on the machines measured. Clearing them is one instruction and
// harmless: the calling convention never keeps them across calls. Does nothing where the
// processor has no AVX.
void clearUpperVectorState();

} // namespace korva::server

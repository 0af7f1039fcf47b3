// A copy out of a shared mapping of a file that another process may cut
// under it: a page that the cut left past the file's end faults the reader
// (SIGBUS) where a read call would have come back short. The copy catches
// that fault and says it failed, so that the caller asks the system instead.
//
// The fault is caught by a handler of the process, installed on the first
// copy and chained to the handler it replaced: a fault that is not a guarded
// copy's (another address, another thread, no copy under way) goes to that
// one, or ends the process as it would have without it. The library's end
// puts the replaced handler back while this one is still the process's.
//
// Threads: each thread's copy is its own; the handler is installed once.
#pragma once

#include <cstddef>

namespace vj::fichiers {

// Copies n bytes from pSource, inside a mapping of a file, to pCible; false
// when a page of the source faulted (pCible then holds any bytes).
bool bCopieProjetee(void* pCible, const void* pSource, std::size_t n);

}  // namespace vj::fichiers

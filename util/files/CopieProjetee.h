// A copy out of a shared mapping of a file that another process may cut
// under it: a page that the cut left past the file's end faults the reader
// (SIGBUS) where a read call would have come back short. The copy catches
// that fault and says it failed, so that the caller asks the system instead.
//
// The fault is caught by a handler of the process, installed by the first
// ask (bCopiesProjeteesPossibles) over the default or over a handler of the
// main program (a sanitizer's, a host's), and chained to the one it
// replaced: a fault that is not a guarded copy's (another address, another
// thread, no copy under way) goes to that one, or ends the process as it
// would have without it. A handler of another library (a Java virtual
// machine's, which checks that its handlers stay its own) is left alone:
// no copy is then possible, and the caller reads by calls. The library's
// end puts the replaced handler back while this one is still the process's.
//
// Threads: each thread's copy is its own; the handler is installed under a
// lock of the module.
#pragma once

#include <cstddef>

namespace vj::fichiers {

// Whether guarded copies can be made: true when the handler is this one's
// (installed now if need be); asked before a mapping is used for them (a
// system call: not at every copy).
bool bCopiesProjeteesPossibles();

// Copies n bytes from pSource, inside a mapping of a file, to pCible; false
// when a page of the source faulted (pCible then holds any bytes). Only
// after bCopiesProjeteesPossibles said true.
bool bCopieProjetee(void* pCible, const void* pSource, std::size_t n);

}  // namespace vj::fichiers

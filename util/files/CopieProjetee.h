// A copy out of a shared mapping of a file that another process may cut
// under it: a page that the cut left past the file's end faults the reader
// (SIGBUS) where a read call would have come back short. The copy catches
// that fault and says it failed, so that the caller asks the system instead.
// A copy into such a mapping is guarded the same way: a page past the end,
// or one the disk has no room for, faults the writer where a write call
// would have grown the file or failed.
//
// The fault is caught by a handler of the process, installed by the first
// ask (bCopiesProjeteesPossibles) over the default or over a handler of the
// main program (a sanitizer's, a host's), and chained to the one it
// replaced: a fault that is not a guarded copy's (another address, another
// thread, no copy under way) goes to that one, or ends the process as it
// would have without it. A handler of another library (a Java virtual
// machine's, which checks that its handlers stay its own) is left alone:
// no copy is then possible, and the caller reads by calls. The library's
// end (FinCopiesProjetees, or its unloading) puts the replaced handler back
// while this one is still the process's.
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

// The library's end: the handler it replaced goes back (while this one is
// the process's), so that a library left loaded, or unloaded later, holds
// the signal no more; a later ask installs it again. No mapping of this
// library is copied from or into after it.
void FinCopiesProjetees();

// Copies n bytes from pSource, inside a mapping of a file, to pCible; false
// when a page of the source faulted (pCible then holds any bytes). Only
// after bCopiesProjeteesPossibles said true.
bool bCopieProjetee(void* pCible, const void* pSource, std::size_t n);

// Compares the n1 bytes at pProjete1 with those of p1, then the n2 bytes at
// pProjete2 with those of p2 (the second not read when the first differ),
// both inside one mapping of a file, in that order, under one guard of the
// bytes from the lower of the two to the end of the higher: *pbEgales says
// whether both are equal; false when a page of the mapping faulted
// (*pbEgales then false). Only after bCopiesProjeteesPossibles said true.
bool bCompareProjetees(const void* pProjete1, const void* p1, std::size_t n1, const void* pProjete2, const void* p2,
                        std::size_t n2, bool* pbEgales);

// Copies n bytes from pSource to pCible, inside a writable shared mapping of
// a file; false when a page of the target faulted (a page that a cut left
// past the end, or one the system could not give room on its disk): the
// target then holds any part of the bytes, and the caller writes them by a
// call, which says the error. Only after bCopiesProjeteesPossibles said true.
bool bCopieVersProjetee(void* pCible, const void* pSource, std::size_t n);

// Copies n1 bytes from pSource1 to pCible1, then n2 bytes from pSource2 to
// pCible2 (pCible1 + n1 at most pCible2), inside one writable shared mapping
// of a file, under one guard of the bytes from pCible1 to the second's end:
// false as bCopieVersProjetee, the targets then holding any part of the
// bytes. Only after bCopiesProjeteesPossibles said true.
bool bCopiesVersProjetee(void* pCible1, const void* pSource1, std::size_t n1, void* pCible2, const void* pSource2,
                         std::size_t n2);

// The 16 bytes of pSource stored into pCible, inside a writable shared
// mapping of a file, by one store instruction of the processor: a process
// killed around it leaves all of them or none (a write call's copy is as
// whole to a kill), and, inside one 64-byte line, another processor's read
// meets them as it meets a write call's bytes (across two lines, in two
// parts, one per line, as a write call's copy may: the caller, which knows
// whether its readers allow that, decides). False as bCopieVersProjetee
// (nothing stored then), or where the processor has no such store, and the
// caller writes them by a call.
bool bStocke16VersProjetee(void* pCible, const void* pSource);

}  // namespace vj::fichiers

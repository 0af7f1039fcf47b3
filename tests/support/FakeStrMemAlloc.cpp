/*
 * Puts a gate before the real allocator: both request paths pass __bAccorde, which records the
 * request and may refuse it with 100, and only granted ones reach m_real, where a result of 0 is
 * counted.
 */
#include "tests/support/FakeStrMemAlloc.h"

#include "util/errors/ModuleInfo.h"

namespace vj::test {

bool CFakeStrMemAlloc::__bAccorde(unsigned long bytes, unsigned int flags) {
  nDernierOctets = bytes;
  dwDernierFlags = flags;
  if (bytes > nOctetsMax) return false;
  int n = nAccordees.load();
  // With nAccordees at 2, two requests pass and the third is refused; a negative value skips the
  // loop and grants. A failed exchange reloads n, so concurrent callers can't spend the same grant
  // twice.
  while (n >= 0) {
    if (n == 0) return false;
    if (nAccordees.compare_exchange_weak(n, n - 1)) break;
  }
  return true;
}

int CFakeStrMemAlloc::vnAllocStrMemEx(unsigned char** pointer, unsigned long bytes, unsigned int flags) {
  if (!__bAccorde(bytes, flags)) return 100;
  const int r = m_real.vnAllocStrMemEx(pointer, bytes, flags);
  if (r == 0) nAllocs++;
  return r;
}

int CFakeStrMemAlloc::vnReallocStrMemEx(unsigned char** pointer, unsigned long bytes, unsigned int flags) {
  if (!__bAccorde(bytes, flags)) return 100;
  const int r = m_real.vnReallocStrMemEx(pointer, bytes, flags);
  if (r == 0) nReallocs++;
  return r;
}

void CFakeStrMemAlloc::vReleaseStrMem(unsigned char* characters) {
  nReleases++;
  m_real.vReleaseStrMem(characters);
}

CInstalleStrMemAlloc::CInstalleStrMemAlloc(IStrMemAlloc* alloc) : m_pAncien(CInformationModule::ms_piStrMemAlloc) {
  CInformationModule::ms_piStrMemAlloc = alloc;
}

CInstalleStrMemAlloc::~CInstalleStrMemAlloc() { CInformationModule::ms_piStrMemAlloc = m_pAncien; }

}  // namespace vj::test

/*
 * Answers Windows system queries from Linux sources or with fixed values. GlobalMemoryStatusEx
 * gathers the figures from sysinfo, /proc/meminfo and statfs, and GlobalMemoryStatus narrows its
 * result to 32-bit fields. The version predicates and language identifiers are constants, so code
 * that branches on them takes its non-Windows path. No state is kept between calls: memory figures
 * are read afresh each time.
 */
#include "util/platform/WinSystemInfo.h"

#include <sys/statfs.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>

#include <climits>
#include <cstdio>
#include <cstring>

namespace vj {

namespace {

constexpr u64 kMemoireParDefaut = 0x80000000ull;  // when the system says 0

// The memory the kernel deems available to new work (MemAvailable), in
// bytes; false when /proc/meminfo does not give it.
bool __bMemoireDisponible(u64& n) {
  std::FILE* f = std::fopen("/proc/meminfo", "r");
  if (f == nullptr) return false;
  char ligne[256];
  bool bTrouve = false;
  while (std::fgets(ligne, sizeof(ligne), f) != nullptr) {
    unsigned long long nKo = 0;
    // Other lines fail on the literal prefix and do not count as a conversion. The value is in
    // units of 1024 bytes.
    if (std::sscanf(ligne, "MemAvailable: %llu kB", &nKo) == 1) {
      n = static_cast<u64>(nKo) * 1024;
      bTrouve = true;
      break;
    }
  }
  std::fclose(f);
  return bTrouve;
}

}  // namespace

void GlobalMemoryStatusEx(tagMEMORYSTATUSEX* status) {
  if (status == nullptr) return;
  std::memset(status, 0, sizeof(*status));
  status->dwLength = sizeof(tagMEMORYSTATUSEX);
  struct sysinfo si {};
  u64 nTotal = 0;
  u64 nLibre = 0;
  if (::sysinfo(&si) == 0) {
    // totalram counts blocks of mem_unit bytes; widening before the product avoids overflow where
    // unsigned long has 32 bits.
    nTotal = static_cast<u64>(si.totalram) * si.mem_unit;
    nLibre = static_cast<u64>(si.freeram) * si.mem_unit;
  }
  // Also keeps the divisor of the load computation from being 0.
  if (nTotal == 0) nTotal = kMemoireParDefaut;
  u64 nDisponible = 0;
  // Preferred to freeram, which leaves out the cache that the kernel can reclaim; freeram stays as
  // the fallback.
  if (__bMemoireDisponible(nDisponible)) nLibre = nDisponible;
  // The two figures come from separate sources; without this limit the unsigned nTotal - nLibre
  // could wrap.
  if (nLibre > nTotal) nLibre = nTotal;
  status->ullTotalPhys = nTotal;
  status->ullAvailPhys = nLibre;
  // With 8 GiB in total and 2 GiB available, 6 * 100 / 8 gives 75.
  const u64 nCharge = (nTotal - nLibre) * 100 / nTotal;
  status->dwMemoryLoad = static_cast<u32>(nCharge > 100 ? 100 : nCharge);
  struct statfs sf {};
  // When statfs fails, both paging figures keep the 0 set by memset.
  if (::statfs(".", &sf) == 0) {
    const double dLibre = static_cast<double>(sf.f_bsize) * static_cast<double>(sf.f_bfree);
    status->ullTotalPageFile = static_cast<u64>(dLibre);
    status->ullAvailPageFile = status->ullTotalPageFile;
  }
}

void GlobalMemoryStatus(tagMEMORYSTATUS* status) {
  if (status == nullptr) return;
  tagMEMORYSTATUSEX st;
  GlobalMemoryStatusEx(&st);
  status->dwLength = sizeof(tagMEMORYSTATUS);
  status->dwMemoryLoad = st.dwMemoryLoad;
  // The casts keep the low 32 bits, so 5 GiB reads as 1 GiB; the load above was computed from the
  // full figures.
  status->dwTotalPhys = static_cast<u32>(st.ullTotalPhys);
  status->dwAvailPhys = static_cast<u32>(st.ullAvailPhys);
  status->dwTotalPageFile = static_cast<u32>(st.ullTotalPageFile);
  status->dwAvailPageFile = static_cast<u32>(st.ullAvailPageFile);
}

bool GetVersionEx(_OSVERSIONINFO* info) {
  if (info == nullptr) return false;
  const u32 nTaille = info->dwOSVersionInfoSize;
  const std::size_t nZero = nTaille < sizeof(_OSVERSIONINFO) ? nTaille : sizeof(_OSVERSIONINFO);
  // Skips the size field, and does nothing for a size of 4 or less, where the subtraction would
  // give 0 or wrap. It must precede the platform identifier, which it would otherwise erase.
  if (nZero > sizeof(u32)) std::memset(reinterpret_cast<u8*>(info) + sizeof(u32), 0, nZero - sizeof(u32));
  info->dwPlatformId = kPlateformeNonWindows;
  struct utsname u {};
  return ::uname(&u) == 0;
}

bool bWindowsNT() { return false; }
bool bWindowsNT(unsigned, unsigned) { return false; }
bool bWindows2000() { return false; }
bool bWindowsXP() { return false; }
bool bWindows2003() { return false; }
bool bWindowsVista() { return false; }
bool bWindowsSeven() { return false; }
bool bWindows8() { return false; }
bool bWindows10() { return false; }
bool bWindowsSmartphone() { return false; }
bool bWindowsCE2002() { return false; }
bool bIsWindows64() { return false; }

unsigned short GetSystemDefaultLangID() { return kLangIdSystemeDefaut; }
unsigned short GetUserDefaultLangID() { return kLangIdSystemeDefaut; }

_ELangueProduit LANG_To_ELangueProduit(unsigned primaryLanguage) {
  switch (primaryLanguage) {
    case 12: return ELP_FRANCAIS;
    case 4: return ELP_CHINOIS;
    default: return ELP_INTERNATIONAL;
  }
}

// Not a full inverse of LANG_To_ELangueProduit: language 7 becomes ELP_INTERNATIONAL, which comes
// back as 9.
unsigned ELangueProduit_To_LANG(_ELangueProduit langue) {
  switch (langue) {
    case ELP_FRANCAIS: return 12;
    case ELP_CHINOIS: return 4;
    default: return 9;
  }
}

int GetStdHandle(unsigned kind) {
  switch (kind) {
    case static_cast<unsigned>(-10): return 0;
    case static_cast<unsigned>(-11): return 1;
    case static_cast<unsigned>(-12): return 2;
    default: return -1;
  }
}

void OutputDebugString(const wchar_t* text) {
  // The text is an argument, not the format, so a '%' in it prints as it is. Wide characters are
  // converted by the current C locale.
  if (text != nullptr) std::fprintf(stderr, "%ls", text);
}

int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  const i64 nProduit = static_cast<i64>(a) * b;
  i64 nQuotient = nProduit / c;
  const i64 nReste = nProduit % c;
  const i64 nAbsReste = nReste < 0 ? -nReste : nReste;
  const i64 nAbsDiviseur = c < 0 ? -static_cast<i64>(c) : c;
  // Division truncates toward zero, so a remainder of at least half the divisor moves the quotient
  // one step outward: 7 * 1 / 2 goes from 3 to 4. The sign comes from the operands because the
  // quotient may be 0, as in -1 * 1 / 2, which gives -1.
  if (2 * nAbsReste >= nAbsDiviseur) nQuotient += ((nProduit < 0) != (c < 0)) ? -1 : 1;
  // -1 can also be a true result, so it does not prove a failure.
  if (nQuotient > INT_MAX || nQuotient < INT_MIN) return -1;
  return static_cast<int>(nQuotient);
}

}  // namespace vj

#include "util/platform/WinGuid.h"

#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <mutex>

namespace vj {
namespace {

// 100-nanosecond intervals from 1582-10-15 to 1970-01-01.
constexpr u64 kDebutGregorien = 122192928000000000ull;
constexpr u16 kMasqueSequence = 0x1FFF;
constexpr unsigned kAjustementMax = 9;  // GUIDs beyond the first in one microsecond

struct STGenerateur {
  std::mutex mutex;
  pid_t nPid = 0;  // the process that drew the node; 0 before the first GUID
  u8 abyNoeud[6] = {};
  u64 nDernier = 0;  // microseconds of the last GUID
  u16 nSequence = 0;
  unsigned nAjustement = 0;
};

STGenerateur& __Generateur() {
  static STGenerateur st;
  return st;
}

bool __bAleatoire(void* p, std::size_t n) {
  u8* pOctets = static_cast<u8*>(p);
  while (n > 0) {
    const ssize_t nLu = ::getrandom(pOctets, n, 0);
    if (nLu < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    pOctets += nLu;
    n -= static_cast<std::size_t>(nLu);
  }
  return true;
}

u64 __nMicrosecondes() {
  timespec ts;
  ::clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<u64>(ts.tv_sec) * 1000000u + static_cast<u64>(ts.tv_nsec) / 1000u;
}

}  // namespace

int UuidCreate(_GUID* pGuid) {
  STGenerateur& st = __Generateur();
  std::lock_guard<std::mutex> verrou(st.mutex);
  int nResultat = 0;
  const pid_t nPid = ::getpid();
  if (st.nPid != nPid) {
    u8 abyTirage[8];
    if (!__bAleatoire(abyTirage, sizeof abyTirage)) {
      if (pGuid != nullptr) std::memset(pGuid, 0, sizeof *pGuid);
      return kRpcUuidSansAdresse;
    }
    std::memcpy(st.abyNoeud, abyTirage, 6);
    st.abyNoeud[0] |= 0x80;
    st.nSequence = static_cast<u16>((abyTirage[6] << 8 | abyTirage[7]) & kMasqueSequence);
    st.nDernier = __nMicrosecondes();
    st.nAjustement = 0;
    st.nPid = nPid;
    nResultat = kRpcUuidLocalSeulement;
  }

  u64 nMaintenant;
  for (;;) {
    nMaintenant = __nMicrosecondes();
    if (nMaintenant < st.nDernier) {
      st.nSequence = static_cast<u16>((st.nSequence + 1) & kMasqueSequence);
      st.nAjustement = 0;
      break;
    }
    if (nMaintenant > st.nDernier) {
      st.nAjustement = 0;
      break;
    }
    if (st.nAjustement < kAjustementMax) {
      st.nAjustement++;
      break;
    }
    // Ten GUIDs in this microsecond already: wait for the clock to move.
  }
  st.nDernier = nMaintenant;

  const u64 t = nMaintenant * 10u + st.nAjustement + kDebutGregorien;
  u8 aby[16];
  aby[0] = static_cast<u8>(t >> 24);
  aby[1] = static_cast<u8>(t >> 16);
  aby[2] = static_cast<u8>(t >> 8);
  aby[3] = static_cast<u8>(t);
  aby[4] = static_cast<u8>(t >> 40);
  aby[5] = static_cast<u8>(t >> 32);
  aby[6] = static_cast<u8>((t >> 56) + 0x10);
  aby[7] = static_cast<u8>(t >> 48);
  aby[8] = static_cast<u8>((st.nSequence >> 8) + 0x80);
  aby[9] = static_cast<u8>(st.nSequence);
  std::memcpy(aby + 10, st.abyNoeud, 6);
  if (pGuid != nullptr) std::memcpy(pGuid, aby, sizeof aby);
  return nResultat;
}

bool IsEqualGUID(const _GUID& a, const _GUID& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace vj

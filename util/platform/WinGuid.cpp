#include "util/platform/WinGuid.h"

#include <sys/random.h>
#include <sys/time.h>

#include <cerrno>
#include <cstring>
#include <mutex>

namespace vj {

namespace {

constexpr u64 kIntervalles1582A1970 = 122192928000000000ull;
constexpr unsigned kMaxAjustement = 9;  // GUIDs made within one microsecond

struct STGenerateurGuid {
  std::mutex mutex;
  bool bNoeudChoisi = false;
  u8 abyNoeud[6] = {};
  bool bDejaFait = false;  // a GUID was made: the last time is set
  long nDerniereSeconde = 0;
  long nDerniereMicro = 0;
  u16 nSequence = 0;  // 13 bits
  unsigned nAjustement = 0;
};

STGenerateurGuid& __Generateur() {
  static STGenerateurGuid st;
  return st;
}

// Fills the bytes from the kernel's random source.
void __Aleatoire(void* p, std::size_t n) {
  u8* q = static_cast<u8*>(p);
  while (n > 0) {
    const ssize_t nLu = ::getrandom(q, n, 0);
    if (nLu < 0) {
      if (errno == EINTR) continue;
      // Without a random source the bytes stay as they were: the clock still
      // makes the GUIDs of this process distinct.
      return;
    }
    q += nLu;
    n -= static_cast<std::size_t>(nLu);
  }
}

bool __bAvant(const timeval& a, long s, long us) { return a.tv_sec < s || (a.tv_sec == s && a.tv_usec < us); }

}  // namespace

int UuidCreate(_GUID* guid) {
  STGenerateurGuid& st = __Generateur();
  std::lock_guard<std::mutex> verrou(st.mutex);
  int nResultat = 0;
  if (!st.bNoeudChoisi) {
    __Aleatoire(st.abyNoeud, sizeof(st.abyNoeud));
    st.abyNoeud[0] |= 0x80;
    st.bNoeudChoisi = true;
    nResultat = kRpcUuidLocalSeulement;
  }
  timeval tv{};
  ::gettimeofday(&tv, nullptr);
  if (!st.bDejaFait) {
    u16 nAlea = 0;
    __Aleatoire(&nAlea, sizeof(nAlea));
    st.nSequence = nAlea & 0x1FFF;
    st.nDerniereSeconde = tv.tv_sec;
    st.nDerniereMicro = tv.tv_usec;
    st.bDejaFait = true;
  }
  for (;;) {
    if (__bAvant(tv, st.nDerniereSeconde, st.nDerniereMicro)) {
      st.nSequence = static_cast<u16>((st.nSequence + 1) & 0x1FFF);
      st.nAjustement = 0;
      break;
    }
    if (tv.tv_sec == st.nDerniereSeconde && tv.tv_usec == st.nDerniereMicro) {
      if (st.nAjustement < kMaxAjustement) {
        ++st.nAjustement;
        break;
      }
      ::gettimeofday(&tv, nullptr);  // wait for the clock to move
      continue;
    }
    st.nAjustement = 0;
    break;
  }
  const u64 t = static_cast<u64>(tv.tv_sec) * 10000000u + static_cast<u64>(tv.tv_usec) * 10u + st.nAjustement +
                kIntervalles1582A1970;
  u8 aby[16];
  aby[0] = static_cast<u8>(t >> 24);
  aby[1] = static_cast<u8>(t >> 16);
  aby[2] = static_cast<u8>(t >> 8);
  aby[3] = static_cast<u8>(t);
  aby[4] = static_cast<u8>(t >> 40);
  aby[5] = static_cast<u8>(t >> 32);
  aby[6] = static_cast<u8>(((t >> 56) & 0x0F) | 0x10);
  aby[7] = static_cast<u8>(t >> 48);
  aby[8] = static_cast<u8>((st.nSequence >> 8) | 0x80);
  aby[9] = static_cast<u8>(st.nSequence);
  std::memcpy(aby + 10, st.abyNoeud, 6);
  st.nDerniereSeconde = tv.tv_sec;
  st.nDerniereMicro = tv.tv_usec;
  if (guid != nullptr) std::memcpy(guid, aby, sizeof(aby));
  return nResultat;
}

bool IsEqualGUID(const _GUID& a, const _GUID& b) { return std::memcmp(&a, &b, sizeof(_GUID)) == 0; }

}  // namespace vj

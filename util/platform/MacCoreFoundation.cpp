/*
 * Keeps strings and byte blocks as heap objects that share a common head, a kind and an atomic
 * count, handed out as const pointers. The create calls copy the caller's bytes, the getters read
 * without taking a reference, and CFRelease uses the kind to delete the right type. A null object
 * reads as empty, and failed creations return null.
 */
#include "util/platform/MacCoreFoundation.h"

#include <atomic>
#include <cstring>
#include <new>
#include <vector>

namespace vj::cf {

// Both kinds begin with their kind and count, so CFRelease finds them.
struct CFObjet {
  enum EGenre : int { CHAINE = 1, DONNEES = 2 };
  explicit CFObjet(EGenre e) : eGenre(e) {}
  EGenre eGenre;
  // The reference of whoever created the object, so one CFRelease without any other reference
  // destroys it.
  std::atomic<int> nRef{1};
};

struct __CFString : CFObjet {
  __CFString() : CFObjet(CHAINE) {}
  std::vector<std::uint32_t> tabCar;
};

struct __CFData : CFObjet {
  __CFData() : CFObjet(DONNEES) {}
  std::vector<UInt8> tabOctets;
};

CFStringRef CFStringCreateWithBytes(const void*, const UInt8* pbyOctets, CFIndex nOctets, CFStringEncoding eEncodage,
                                    Boolean) {
  if (eEncodage != kCFStringEncodingUTF32LE || nOctets < 0 || nOctets % 4 != 0 ||
      (nOctets > 0 && pbyOctets == nullptr)) {
    return nullptr;
  }
  auto* p = new (std::nothrow) __CFString();
  if (p == nullptr) return nullptr;
  p->tabCar.resize(static_cast<std::size_t>(nOctets / 4));
  for (std::size_t i = 0; i < p->tabCar.size(); ++i) {
    // Putting the bytes together by shifts gives the same value on any byte order and needs no
    // alignment: 41 00 00 00 gives 0x41.
    const UInt8* b = pbyOctets + i * 4;
    p->tabCar[i] = static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
                   (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
  }
  return p;
}

CFIndex CFStringGetLength(CFStringRef s) { return s != nullptr ? static_cast<CFIndex>(s->tabCar.size()) : 0; }

CFIndex CFStringGetBytes(CFStringRef s, CFRange stPlage, CFStringEncoding eEncodage, UInt8, Boolean,
                         UInt8* pbyBuffer, CFIndex nMax, CFIndex* pnUtilises) {
  // Zeroed before the checks, so a refused call also leaves a defined count.
  if (pnUtilises != nullptr) *pnUtilises = 0;
  if (s == nullptr || eEncodage != kCFStringEncodingUTF32LE || stPlage.location < 0 || stPlage.length < 0 ||
      stPlage.location + stPlage.length > CFStringGetLength(s)) {
    return 0;
  }
  CFIndex n = stPlage.length;
  // Only whole characters are written: room for 10 bytes takes 2 characters, 8 bytes.
  if (pbyBuffer != nullptr && n > nMax / 4) n = nMax / 4;
  if (pbyBuffer != nullptr) {
    for (CFIndex i = 0; i < n; ++i) {
      const std::uint32_t c = s->tabCar[static_cast<std::size_t>(stPlage.location + i)];
      UInt8* b = pbyBuffer + i * 4;
      b[0] = static_cast<UInt8>(c);
      b[1] = static_cast<UInt8>(c >> 8);
      b[2] = static_cast<UInt8>(c >> 16);
      b[3] = static_cast<UInt8>(c >> 24);
    }
  }
  if (pnUtilises != nullptr) *pnUtilises = n * 4;
  return n;
}

CFDataRef CFDataCreate(const void*, const UInt8* pbyOctets, CFIndex nOctets) {
  if (nOctets < 0 || (nOctets > 0 && pbyOctets == nullptr)) return nullptr;
  auto* p = new (std::nothrow) __CFData();
  if (p == nullptr) return nullptr;
  p->tabOctets.assign(pbyOctets, pbyOctets + nOctets);
  return p;
}

CFIndex CFDataGetLength(CFDataRef d) { return d != nullptr ? static_cast<CFIndex>(d->tabOctets.size()) : 0; }

const UInt8* CFDataGetBytePtr(CFDataRef d) {
  return d != nullptr && !d->tabOctets.empty() ? d->tabOctets.data() : nullptr;
}

void CFRelease(CFTypeRef p) {
  if (p == nullptr) return;
  auto* pObjet = const_cast<CFObjet*>(static_cast<const CFObjet*>(p));
  // fetch_sub returns the count before the subtraction, so 1 means this was the last reference.
  if (pObjet->nRef.fetch_sub(1) != 1) return;
  if (pObjet->eGenre == CFObjet::CHAINE) {
    // CFObjet has no virtual destructor, so the delete must go through the real type for its
    // vector to be freed.
    delete static_cast<__CFString*>(pObjet);
  } else {
    delete static_cast<__CFData*>(pObjet);
  }
}

}  // namespace vj::cf

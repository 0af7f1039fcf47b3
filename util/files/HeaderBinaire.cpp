#include "util/files/HeaderBinaire.h"

#include <cstring>

#include "util/strings/Windows1252.h"

namespace vj {
namespace {

constexpr char kMarqueurCourant[HB_TAILLE_MARQUEUR] = {'B', 'I', '5'};
constexpr char kMarqueurAncien[HB_TAILLE_MARQUEUR] = {'B', 'I', 'N'};

// Every field of the area is read and written through these, little-endian,
// whatever the machine's order.
u8* __pOctets(void* p) { return static_cast<u8*>(p); }
const u8* __pOctets(const void* p) { return static_cast<const u8*>(p); }

u16 __nLitU16(const void* p, unsigned nOffset) {
  const u8* b = __pOctets(p) + nOffset;
  return static_cast<u16>(b[0] | (b[1] << 8));
}
u32 __nLitU32(const void* p, unsigned nOffset) {
  const u8* b = __pOctets(p) + nOffset;
  return static_cast<u32>(b[0]) | (static_cast<u32>(b[1]) << 8) | (static_cast<u32>(b[2]) << 16) |
         (static_cast<u32>(b[3]) << 24);
}
u64 __nLitU64(const void* p, unsigned nOffset) {
  return static_cast<u64>(__nLitU32(p, nOffset)) | (static_cast<u64>(__nLitU32(p, nOffset + 4)) << 32);
}
void __EcritU16(void* p, unsigned nOffset, u16 n) {
  u8* b = __pOctets(p) + nOffset;
  b[0] = static_cast<u8>(n);
  b[1] = static_cast<u8>(n >> 8);
}
void __EcritU32(void* p, unsigned nOffset, u32 n) {
  u8* b = __pOctets(p) + nOffset;
  for (int i = 0; i < 4; i++) b[i] = static_cast<u8>(n >> (8 * i));
}
void __EcritU64(void* p, unsigned nOffset, u64 n) {
  __EcritU32(p, nOffset, static_cast<u32>(n));
  __EcritU32(p, nOffset + 4, static_cast<u32>(n >> 32));
}

bool __bMarqueur(const void* p, const char (&szMarqueur)[HB_TAILLE_MARQUEUR]) {
  return std::memcmp(__pOctets(p) + HB_OFS_MARQUEUR, szMarqueur, HB_TAILLE_MARQUEUR) == 0;
}

// Windows-1252 form of a wide text into a field of nTaille bytes: at most
// nTaille - 1 bytes, the rest zeroed. Returns the bytes of text written.
unsigned __nEcritTexte(void* p, unsigned nOffset, unsigned nTaille, const wchar_t* pszTexte) {
  u8* pChamp = __pOctets(p) + nOffset;
  unsigned n = 0;
  if (pszTexte != nullptr) {
    for (; n + 1 < nTaille && pszTexte[n] != 0; n++) {
      pChamp[n] = static_cast<u8>(STR_ToCP1252(pszTexte[n], '?', nullptr));
    }
  }
  std::memset(pChamp + n, 0, nTaille - n);
  return n;
}

// At most n bytes of a field of nTaille bytes, stopping at its terminator,
// then zeroes up to index n: the field may come from a damaged area without
// a terminator, and is never read beyond its end.
char* __pszLitTexte(const void* p, unsigned nOffset, unsigned nTaille, char* pszOut, int n) {
  if (pszOut == nullptr || n < 0) return pszOut;
  const u8* pChamp = __pOctets(p) + nOffset;
  const unsigned nMax = static_cast<unsigned>(n) < nTaille ? static_cast<unsigned>(n) : nTaille;
  unsigned i = 0;
  for (; i < nMax && pChamp[i] != 0; i++) pszOut[i] = static_cast<char>(pChamp[i]);
  std::memset(pszOut + i, 0, static_cast<unsigned>(n) - i + 1);
  return pszOut;
}

}  // namespace

void HB_ResetHeader(void* pHeader) {
  std::memset(pHeader, 0, HB_TAILLE_FIXE);
  HB_SetMarqueur(pHeader);
}

void HB_SetMarqueur(void* pHeader) {
  std::memcpy(__pOctets(pHeader) + HB_OFS_MARQUEUR, kMarqueurCourant, HB_TAILLE_MARQUEUR);
}

bool HB_bIsValidHeader(const void* pHeader) {
  const u16 nType = __nLitU16(pHeader, HB_OFS_TYPE);
  return __bMarqueur(pHeader, kMarqueurCourant) && __pOctets(pHeader)[HB_OFS_MODIFIE] < 2 &&
         nType >= HB_TYPEOBJET_MIN && nType <= HB_TYPEOBJET_MAX && HB_wGetHeaderSize(pHeader) <= HB_TAILLE_ZONE;
}

bool HB_bAdapteHeaderFormat(void* pHeader) {
  if (!__bMarqueur(pHeader, kMarqueurAncien)) return false;
  const u8* pAncien = __pOctets(pHeader);
  u8 abyTravail[HB_TAILLE_ZONE] = {};
  // Size, flags, type, user information and date sit where they sat.
  std::memcpy(abyTravail + HB_OFS_TAILLE_HEADER, pAncien + HB_OFS_TAILLE_HEADER, HB_OFS_HEURE - HB_OFS_TAILLE_HEADER);
  __EcritU16(abyTravail, HB_OFS_HEURE, __nLitU16(pAncien, HB_OFS_HEURE));
  abyTravail[HB_OFS_MINUTE] = pAncien[HB_ANCIEN_OFS_MINUTE];
  abyTravail[HB_OFS_SECONDE] = pAncien[HB_ANCIEN_OFS_SECONDE];
  __EcritU32(abyTravail, HB_OFS_TAILLE_FICHIER, __nLitU32(pAncien, HB_ANCIEN_OFS_TAILLE_FICHIER));
  abyTravail[HB_OFS_LONGUEUR_NOM] = pAncien[HB_ANCIEN_OFS_LONGUEUR_NOM];
  static_assert(HB_ANCIEN_OFS_NOM + HB_TAILLE_NOM <= HB_TAILLE_ZONE, "the older name lies inside the area");
  std::memcpy(abyTravail + HB_OFS_NOM, pAncien + HB_ANCIEN_OFS_NOM, HB_TAILLE_NOM);
  abyTravail[HB_TAILLE_ZONE - 1] = 0;
  HB_SetMarqueur(abyTravail);
  // The stored size says how much to copy back; a damaged one cannot make
  // the copy leave the area.
  unsigned nCopie = __nLitU16(abyTravail, HB_OFS_TAILLE_HEADER);
  if (nCopie > HB_TAILLE_ZONE) nCopie = HB_TAILLE_ZONE;
  std::memcpy(pHeader, abyTravail, nCopie);
  return true;
}

void HB_SetObjectModified(void* pHeader, bool bModifie) { __pOctets(pHeader)[HB_OFS_MODIFIE] = bModifie ? 1 : 0; }
void HB_SetObjectLoaded(void* pHeader, bool bCharge) { __pOctets(pHeader)[HB_OFS_CHARGE] = bCharge ? 1 : 0; }
bool HB_bIsObjectModified(const void* pHeader) { return __pOctets(pHeader)[HB_OFS_MODIFIE] == 1; }
bool HB_bIsObjectLoaded(const void* pHeader) { return __pOctets(pHeader)[HB_OFS_CHARGE] == 1; }

void HB_SetObjectType(void* pHeader, eHB_TYPEOBJET eType) { __EcritU16(pHeader, HB_OFS_TYPE, eType); }
eHB_TYPEOBJET HB_eGetObjectType(const void* pHeader) {
  return static_cast<eHB_TYPEOBJET>(__nLitU16(pHeader, HB_OFS_TYPE));
}

u16 HB_wGetHeaderSize(const void* pHeader) { return __nLitU16(pHeader, HB_OFS_TAILLE_HEADER); }

u16 HB_CalculeHeaderSize(void* pHeader) {
  const u16 nTaille = static_cast<u16>(HB_TAILLE_FIXE + __pOctets(pHeader)[HB_OFS_LONGUEUR_NOM]);
  __EcritU16(pHeader, HB_OFS_TAILLE_HEADER, nTaille);
  return nTaille;
}

void HB_SetFileDate(void* pHeader, u16 a, u16 b, u16 c) {
  __EcritU16(pHeader, HB_OFS_DATE, a);
  __EcritU16(pHeader, HB_OFS_DATE + 2, b);
  __EcritU16(pHeader, HB_OFS_DATE + 4, c);
}

void HB_GetFileDate(const void* pHeader, u16* pa, u16* pb, u16* pc) {
  if (pa != nullptr) *pa = __nLitU16(pHeader, HB_OFS_DATE);
  if (pb != nullptr) *pb = __nLitU16(pHeader, HB_OFS_DATE + 2);
  if (pc != nullptr) *pc = __nLitU16(pHeader, HB_OFS_DATE + 4);
}

void HB_SetFileTime(void* pHeader, u16 a, u16 b, u16 c) {
  __EcritU16(pHeader, HB_OFS_HEURE, a);
  __pOctets(pHeader)[HB_OFS_MINUTE] = static_cast<u8>(b);
  __pOctets(pHeader)[HB_OFS_SECONDE] = static_cast<u8>(c);
}

void HB_GetFileTime(const void* pHeader, u16* pa, u16* pb, u16* pc) {
  if (pa != nullptr) *pa = __nLitU16(pHeader, HB_OFS_HEURE);
  if (pb != nullptr) *pb = __pOctets(pHeader)[HB_OFS_MINUTE];
  if (pc != nullptr) *pc = __pOctets(pHeader)[HB_OFS_SECONDE];
}

void HB_SetFileSize(void* pHeader, u32 nTaille) { __EcritU32(pHeader, HB_OFS_TAILLE_FICHIER, nTaille); }
u32 HB_dwGetFileSize(const void* pHeader) { return __nLitU32(pHeader, HB_OFS_TAILLE_FICHIER); }
u32 HB_dwGetTotalSize(const void* pHeader) { return HB_wGetHeaderSize(pHeader) + HB_dwGetFileSize(pHeader); }

void HB_SetInfoMemo(void* pHeader, u64 nInfo64, u16 nInfo16A, u16 nInfo16B, u32 nInfo32A, u32 nInfo32B) {
  __EcritU64(pHeader, HB_OFS_INFOMEMO_64, nInfo64);
  __EcritU16(pHeader, HB_OFS_INFOMEMO_16A, nInfo16A);
  __EcritU16(pHeader, HB_OFS_INFOMEMO_16B, nInfo16B);
  __EcritU32(pHeader, HB_OFS_INFOMEMO_32A, nInfo32A);
  __EcritU32(pHeader, HB_OFS_INFOMEMO_32B, nInfo32B);
}

void HB_GetInfoMemo(const void* pHeader, STHB_INFOMEMO* pInfo) {
  if (pInfo == nullptr) return;
  pInfo->nInfo64 = __nLitU64(pHeader, HB_OFS_INFOMEMO_64);
  pInfo->nInfo16A = __nLitU16(pHeader, HB_OFS_INFOMEMO_16A);
  pInfo->nInfo16B = __nLitU16(pHeader, HB_OFS_INFOMEMO_16B);
  pInfo->nInfo32A = __nLitU32(pHeader, HB_OFS_INFOMEMO_32A);
  pInfo->nInfo32B = __nLitU32(pHeader, HB_OFS_INFOMEMO_32B);
}

void HB_SetUserInfo(void* pHeader, const wchar_t* pszTexte) {
  __nEcritTexte(pHeader, HB_OFS_USERINFO, HB_TAILLE_USERINFO, pszTexte);
}

char* HB_pszGetUserInfo(const void* pHeader, char* pszOut, int n) {
  return __pszLitTexte(pHeader, HB_OFS_USERINFO, HB_TAILLE_USERINFO, pszOut, n);
}

u16 HB_SetFileName(void* pHeader, const wchar_t* pszNom) {
  unsigned nLongueur = 0;
  if (pszNom != nullptr) {
    while (pszNom[nLongueur] != 0 && nLongueur <= HB_LONGUEUR_NOM_MAX) nLongueur++;
  }
  if (nLongueur > HB_LONGUEUR_NOM_MAX) return 0;
  __nEcritTexte(pHeader, HB_OFS_NOM, HB_TAILLE_NOM, pszNom);
  __pOctets(pHeader)[HB_OFS_LONGUEUR_NOM] = static_cast<u8>(nLongueur);
  return HB_CalculeHeaderSize(pHeader);
}

char* HB_pszGetFileName(const void* pHeader, char* pszOut, int n) {
  return __pszLitTexte(pHeader, HB_OFS_NOM, HB_TAILLE_NOM, pszOut, n);
}

}  // namespace vj

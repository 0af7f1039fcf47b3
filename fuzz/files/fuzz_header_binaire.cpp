// Reads any bytes as a binary memo header: the bytes fill an area of exactly
// the header's size (zero-padded or cut), every reader runs over it and must
// give the bytes at its field's offset, then
// the older form's converter, then the readers again. The output buffers are
// exactly their stated size, so a read or write past the area or a buffer is
// caught.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <vector>

#include "util/files/HeaderBinaire.h"

using namespace vj;

namespace {

// The little-endian number of n bytes at an offset of the area, read here
// apart from the header's own readers.
u64 nLE(const std::vector<u8>& zone, unsigned nOffset, unsigned n) {
  u64 v = 0;
  for (unsigned i = n; i-- > 0;) v = (v << 8) | zone[nOffset + i];
  return v;
}

// A text field read back: its bytes up to the first zero, at most n and
// never past the field, then zeros up to index n included.
void VerifieTexte(const std::vector<u8>& zone, unsigned nOffset, unsigned nChamp, const std::vector<char>& sortie,
                  int n) {
  bool bFin = false;
  for (int i = 0; i <= n; ++i) {
    const bool bDansLeChamp = i < n && static_cast<unsigned>(i) < nChamp;
    const char cAttendu = !bFin && bDansLeChamp ? static_cast<char>(zone[nOffset + i]) : 0;
    if (cAttendu == 0) bFin = true;
    if (sortie[static_cast<std::size_t>(i)] != cAttendu) __builtin_trap();
  }
}

// Every reader gives exactly the bytes of the field the layout puts it at.
void Lit(const std::vector<u8>& zone) {
  HB_bIsValidHeader(zone.data());
  if (HB_bIsObjectModified(zone.data()) != (zone[HB_OFS_MODIFIE] == 1)) __builtin_trap();
  if (HB_bIsObjectLoaded(zone.data()) != (zone[HB_OFS_CHARGE] == 1)) __builtin_trap();
  if (HB_eGetObjectType(zone.data()) != nLE(zone, HB_OFS_TYPE, 2)) __builtin_trap();
  if (HB_wGetHeaderSize(zone.data()) != nLE(zone, HB_OFS_TAILLE_HEADER, 2)) __builtin_trap();
  if (HB_dwGetFileSize(zone.data()) != nLE(zone, HB_OFS_TAILLE_FICHIER, 4)) __builtin_trap();
  if (HB_dwGetTotalSize(zone.data()) !=
      static_cast<u32>(nLE(zone, HB_OFS_TAILLE_HEADER, 2) + nLE(zone, HB_OFS_TAILLE_FICHIER, 4))) {
    __builtin_trap();
  }
  u16 a, b, c;
  HB_GetFileDate(zone.data(), &a, &b, &c);
  if (a != nLE(zone, HB_OFS_DATE, 2) || b != nLE(zone, HB_OFS_DATE + 2, 2) || c != nLE(zone, HB_OFS_DATE + 4, 2)) {
    __builtin_trap();
  }
  HB_GetFileTime(zone.data(), &a, &b, &c);
  if (a != nLE(zone, HB_OFS_HEURE, 2) || b != zone[HB_OFS_MINUTE] || c != zone[HB_OFS_SECONDE]) __builtin_trap();
  STHB_INFOMEMO info;
  HB_GetInfoMemo(zone.data(), &info);
  if (info.nInfo64 != nLE(zone, HB_OFS_INFOMEMO_64, 8) || info.nInfo16A != nLE(zone, HB_OFS_INFOMEMO_16A, 2) ||
      info.nInfo16B != nLE(zone, HB_OFS_INFOMEMO_16B, 2) || info.nInfo32A != nLE(zone, HB_OFS_INFOMEMO_32A, 4) ||
      info.nInfo32B != nLE(zone, HB_OFS_INFOMEMO_32B, 4)) {
    __builtin_trap();
  }
  for (int n : {0, 4, 32, 33, 260, 261, 400}) {
    std::vector<char> sortie(static_cast<std::size_t>(n) + 1, 'x');
    HB_pszGetFileName(zone.data(), sortie.data(), n);
    VerifieTexte(zone, HB_OFS_NOM, HB_TAILLE_NOM, sortie, n);
    std::fill(sortie.begin(), sortie.end(), 'x');
    HB_pszGetUserInfo(zone.data(), sortie.data(), n);
    VerifieTexte(zone, HB_OFS_USERINFO, HB_TAILLE_USERINFO, sortie, n);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nTaille) {
  std::vector<u8> zone(HB_TAILLE_ZONE, 0);
  std::memcpy(zone.data(), pData, nTaille < zone.size() ? nTaille : zone.size());
  Lit(zone);
  const std::vector<u8> avant = zone;
  const bool bAncien = std::memcmp(zone.data(), "BIN", 3) == 0;
  if (HB_bAdapteHeaderFormat(zone.data()) != bAncien) __builtin_trap();
  if (!bAncien && zone != avant) __builtin_trap();
  if (bAncien && HB_wGetHeaderSize(avant.data()) >= 3 && std::memcmp(zone.data(), "BI5", 3) != 0) __builtin_trap();
  Lit(zone);
  return 0;
}

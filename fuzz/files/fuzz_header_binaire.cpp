// Reads any bytes as a binary memo header: the bytes fill an area of exactly
// the header's size (zero-padded or cut), every reader runs over it, then
// the older form's converter, then the readers again. The output buffers are
// exactly their stated size, so a read or write past the area or a buffer is
// caught.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "util/files/HeaderBinaire.h"

using namespace vj;

namespace {

void Lit(const std::vector<u8>& zone) {
  HB_bIsValidHeader(zone.data());
  HB_bIsObjectModified(zone.data());
  HB_bIsObjectLoaded(zone.data());
  HB_eGetObjectType(zone.data());
  HB_dwGetTotalSize(zone.data());
  u16 a, b, c;
  HB_GetFileDate(zone.data(), &a, &b, &c);
  HB_GetFileTime(zone.data(), &a, &b, &c);
  STHB_INFOMEMO info;
  HB_GetInfoMemo(zone.data(), &info);
  for (int n : {0, 4, 32, 33, 260, 261, 400}) {
    std::vector<char> sortie(static_cast<std::size_t>(n) + 1);
    HB_pszGetFileName(zone.data(), sortie.data(), n);
    if (sortie[static_cast<std::size_t>(n)] != 0) __builtin_trap();
    HB_pszGetUserInfo(zone.data(), sortie.data(), n);
    if (sortie[static_cast<std::size_t>(n)] != 0) __builtin_trap();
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

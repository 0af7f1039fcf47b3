// A record as a native driver hands it over (first byte: the driver's
// header size; second: the null-flag count; third: the state flags; then
// the header, the values and the null flags) taken into a record of 12 data
// bytes by an access of a native table. Properties: the record takes the
// number and the state (deleted before crossed out), never more value bytes
// than it holds nor than the driver gave (the rest keeps its bytes); a null
// flag is read only inside the driver's flags, a rank beyond them has a
// value.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "db/items/CRecordGeneric.h"
#include "db/tables/CTableAccessNative.h"
#include "fuzz/FuzzVerifie.h"
#include "include/CNAQBRecord.h"

using namespace vj;
using fuzz::Verifie;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t n) {
  fuzz::InstalleAllocateurChaines();
  if (n < 3) return 0;
  const u32 nEntete = pData[0];
  const u32 nNuls = pData[1];
  const u32 nEtat = pData[2];
  const std::size_t nReste = n - 3;
  if (nNuls > nReste) return 0;
  // The flags come last; everything before them is header and values.
  const std::vector<u8> tabOctets(pData + 3, pData + 3 + (nReste - nNuls));
  const std::vector<u8> tabNuls(pData + n - nNuls, pData + n);
  const CNAQBRecord clNatif(nEntete, tabOctets, tabNuls);
  Verifie(clNatif.nGetHeaderSize() <= clNatif.nGetTotalSize());
  Verifie(clNatif.nGetValuesSize() == clNatif.nGetTotalSize() - clNatif.nGetHeaderSize());
  for (u32 i = 0; i < nNuls + 4; ++i) Verifie(clNatif.bItemValueDefined(i) == (i >= nNuls || tabNuls[i] != 0));

  auto* pcl = new CRecordGeneric(12, 3);
  pcl->dwAddRef();
  std::memset((*pcl)[0], 0xAB, 12);
  CTableAccessNative clAcces;
  clAcces.xUpdateRecordFromNative(&clNatif, pcl, 42, nEtat);
  Verifie(pcl->vllGetRecnum() == 42);
  const int eAttendu = (nEtat & 0x80) != 0   ? CRecord::ETAT_SUPPRIME
                       : (nEtat & 0x40) != 0 ? CRecord::ETAT_BARRE
                                             : CRecord::ETAT_ACTIF;
  Verifie(pcl->eGetState() == eAttendu);
  const u32 nCopie = clNatif.nGetValuesSize() < 12 ? clNatif.nGetValuesSize() : 12;
  Verifie(nCopie == 0 || std::memcmp((*pcl)[0], clNatif.pbyGetValues(), nCopie) == 0);
  for (u32 i = nCopie; i < 12; ++i) Verifie(*(*pcl)[i] == 0xAB);
  pcl->dwRelease();
  return 0;
}

// The flat form of the language's structures read into a data access's
// current record (NOM text of 10 with the access's space mode, N a 4-byte
// number, F an 8-byte real, 22 bytes in all), from any bytes; the first
// byte chooses the strict reading and the space mode. Properties: the
// lenient reading never fails; the strict one fails with 71801 exactly when
// the input is shorter than the form; every item the input covers whole
// holds the input's bytes (the text as the space mode makes it), those past
// it keep their former bytes; the record written back to the flat form
// gives the same bytes for the items covered.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/access/CDataAccessParameters.h"
#include "db/access/CStatusTable.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CRecordQB.h"
#include "db/table/CTable.h"
#include "fuzz/FuzzVerifie.h"
#include "util/errors/CXError.h"

using namespace vj;
using fuzz::Verifie;

namespace {

constexpr u32 kFFR_TAILLE = 22;
constexpr u32 kFFR_TAILLES[] = {10, 4, 8};

CTableDesc* pclFuzzFlatDesc() {
  auto* pcl = new CTableDesc();
  pcl->dwAddRef();
  pcl->m_sNomLogique = L"FUZZ";
  pcl->pclAddItem(new CItem(L"NOM", CItem::TYPE_TEXTE, 10));
  pcl->pclAddItem(new CItem(L"N", 4, 4));
  pcl->pclAddItem(new CItem(L"F", 7, 8));
  pcl->ReComputeRecordSize();
  return pcl;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t n) {
  fuzz::InstalleAllocateurChaines();
  if (n < 1) return 0;
  const bool bStrict = (pData[0] & 1) != 0;
  const int eEspaces = (pData[0] >> 1) % 3;
  const u32 nLongueur = static_cast<u32>(n - 1);
  std::vector<u8> tabEntree(pData + 1, pData + n);
  CTableDesc* pclDesc = pclFuzzFlatDesc();
  auto* pclParametres = new CDataAccessParameters();
  pclParametres->dwAddRef();
  if (bStrict) pclParametres->nSetStatus(CStatusTable::STATUS_VERIF_DESCRIPTION, 0x80000, false);
  {
    CDataAccess clAcces(L"FUZZ", pclParametres, nullptr);
    clAcces.SetTableDesc(pclDesc);
    clAcces.xAddItemDatasToDataAccess(pclDesc);
    clAcces.pclGetNItemData(0)->eSetSpace(eEspaces);
    CRecordQB* pcl = CTable::xpclNewRecordQB(pclDesc);
    clAcces.SetCurrentRecord(pcl);
    pcl->dwRelease();
    std::memset((*pcl)[0], 0x5A, kFFR_TAILLE);
    std::vector<u8> tabAvant((*pcl)[0], (*pcl)[0] + kFFR_TAILLE);
    bool bRefuse = false;
    try {
      clAcces._xUpdateRecordToVJQBGeneric(tabEntree.data(), nLongueur);
    } catch (const CXError& e) {
      Verifie(bStrict && e.nGetUserErrorCode() == 71801);
      bRefuse = true;
    }
    Verifie(bRefuse == (bStrict && nLongueur < kFFR_TAILLE));
    u32 o = 0;
    for (std::size_t i = 0; i < 3; ++i) {
      const u32 t = kFFR_TAILLES[i];
      const u8* pEnr = (*pcl)[o];
      if (o + t > nLongueur) {
        // Past the input: untouched (the strict reading stops there too).
        Verifie(std::memcmp(pEnr, tabAvant.data() + o, t) == 0);
      } else if (i != 0 || eEspaces == 0) {
        Verifie(std::memcmp(pEnr, tabEntree.data() + o, t) == 0);
      } else {
        // The text up to its first zero, then spaces or zeros.
        u32 nFin = 0;
        while (nFin < t && tabEntree[o + nFin] != 0) ++nFin;
        for (u32 j = 0; j < t; ++j) {
          if (eEspaces == 1) Verifie(j < nFin ? pEnr[j] == tabEntree[o + j] : pEnr[j] == ' ');
          if (eEspaces == 2) {
            // Cut of its trailing spaces, zeros after it.
            u32 nCoupe = nFin;
            while (nCoupe > 0 && tabEntree[o + nCoupe - 1] == ' ') --nCoupe;
            Verifie(j < nCoupe ? pEnr[j] == tabEntree[o + j] : pEnr[j] == 0);
          }
        }
      }
      o += t;
    }
    // Written back: the covered items' bytes as the record holds them.
    std::vector<u8> tabSortie(nLongueur + 1, 0xEE);
    if (!bRefuse) {
      clAcces._xUpdateRecordFromVJQBGeneric(tabSortie.data(), nLongueur);
      o = 0;
      for (const u32 t : kFFR_TAILLES) {
        if (o + t <= nLongueur) Verifie(std::memcmp(tabSortie.data() + o, (*pcl)[o], t) == 0);
        o += t;
      }
      Verifie(tabSortie[nLongueur] == 0xEE);
    }
  }
  pclParametres->dwRelease();
  pclDesc->dwRelease();
  return 0;
}

// The engine's data access on a memory table for the SQL library's tests,
// in vjtestutilmoteur.dylib beside the engine's utility object (same copy
// of the engine's core):
//
// pVJAccesMemoire(name, items, count): a memory table of that name with
//   the items described (STRubriqueMemoire below, in order), an access on
//   it (its alias the table's name) and an engine manager while they live;
//   null when the table cannot be made.
// piVJAccesMemoire(handle): the access, as the SQL library sees it.
// bVJAccesMemoireAjoute(handle, values): adds a record with, for each item
//   in order, its dimension's values (null: left without value) and leaves
//   the access on it; false when the engine refused it.
// VJAccesMemoireEnDehors(handle, outside): the access leaves its file, or
//   comes back to its record.
// VJAccesMemoireLibere(handle): frees all.
// The machine must be bound (pVJUtilitaireMoteur) first.
#include <cstring>
#include <memory>
#include <string>

#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CRecord.h"
#include "db/manager/CQBManager.h"
#include "db/module/ModuleBase7.h"
#include "db/table/CTableMemory.h"
#include "db/tables/CTableAccess.h"
#include "db/tables/CTableDesc.h"
#include "util/errors/CXError.h"

#define VJ_TEST_EXPORT extern "C" __attribute__((visibility("default")))

// One item: name, storage type and size, dimension, engine type (0: none),
// key (unique when bUnique, else with duplicates), composite key's
// components (AccesMemoireMoteur.h).
struct STRubriqueMemoire {
  const wchar_t* pszNom;
  unsigned short nType;
  unsigned short nTaille;
  unsigned char nDimension;
  unsigned short eTypeQB;
  bool bCle;
  bool bUnique;
  const wchar_t* pszComposantes;
};

namespace {

using namespace vj;

struct STAccesMemoire {
  CQBManager clManager;
  CQBManager* pclManagerAvant = nullptr;
  CTableMemory* pclTable = nullptr;
  CTableAccess* pclAcces = nullptr;
  int nItems = 0;
};

}  // namespace

VJ_TEST_EXPORT void* pVJAccesMemoire(const wchar_t* pszNom, const STRubriqueMemoire* pst, int n) {
  auto* pclAcces = new STAccesMemoire();
  pclAcces->pclManagerAvant = gpclQBManager;
  gpclQBManager = &pclAcces->clManager;
  pclAcces->nItems = n;
  try {
    auto* pclDesc = new CTableDesc();
    pclDesc->m_sNomLogique = pszNom;
    pclDesc->m_sNomPhysique = pszNom;
    pclDesc->m_eTypeDonnees = CTableMemory::kDATATYPE;
    for (int i = 0; i < n; ++i) {
      CItem* pclItem = pclDesc->pclAddItem(new CItem(pst[i].pszNom, pst[i].nType, pst[i].nTaille, pst[i].nDimension));
      pclItem->m_nTypeAnalyse = pst[i].eTypeQB;
      if (pst[i].bCle) {
        pclItem->m_bCle = true;
        pclItem->m_wCle = (pst[i].bUnique ? CItem::kCLE_UNIQUE : CItem::kCLE_DOUBLONS) | CItem::kCLE_ASCENDANT;
        pclItem->m_nTailleCle = pst[i].nTaille;
      }
      if (pst[i].pszComposantes != nullptr) {
        pclItem->m_bCle = true;
        pclItem->m_wCle = static_cast<u16>(pclItem->m_wCle | CItem::kCLE_COMPOSEE);
        pclItem->m_tabComposantes.clear();
        std::wstring s(pst[i].pszComposantes);
        std::size_t nDebut = 0;
        while (nDebut <= s.size()) {
          std::size_t nFin = s.find(L',', nDebut);
          if (nFin == std::wstring::npos) nFin = s.size();
          std::wstring sNom = s.substr(nDebut, nFin - nDebut);
          u16 wFlags = CItem::kCLE_ASCENDANT;
          while (!sNom.empty() && (sNom.back() == L'-' || sNom.back() == L'~')) {
            if (sNom.back() == L'-') wFlags = static_cast<u16>((wFlags & ~CItem::kCLE_ASCENDANT) | CItem::kCLE_DESCENDANT);
            else wFlags = static_cast<u16>(wFlags | CItem::kCLE_IGNORE_CASSE | CItem::kCLE_IGNORE_ACCENTS);
            sNom.pop_back();
          }
          for (int j = 0; j < i; ++j) {
            if (sNom == pst[j].pszNom) pclItem->m_tabComposantes.emplace_back(static_cast<u16>(j), wFlags);
          }
          nDebut = nFin + 1;
        }
      }
    }
    pclDesc->ReComputeRecordSize();
    pclDesc->__UpdateTabKey();
    pclDesc->__UpdateTabMemo();
    pclAcces->pclTable = new CTableMemory(pszNom, 3);
    pclAcces->pclTable->_AddRefQBManager(0);
    pclAcces->pclTable->xInit(nullptr, pclDesc, nullptr, nullptr, nullptr);
    pclAcces->pclAcces = CTableAccess::pclCreateTableAccess(pszNom, pclAcces->pclTable, nullptr, nullptr, 1, 0);
    pclAcces->pclAcces->SetSourceType(CTableMemory::kDATATYPE);
    pclAcces->pclAcces->xAddItemDatasToDataAccess(pclAcces->pclTable->pclGetTableDesc());
    pclAcces->pclAcces->SetAccess(IXStream::ACCESS_LECTURE_ECRITURE);
  } catch (const CXError&) {
    if (pclAcces->pclTable != nullptr) pclAcces->pclTable->dwReleaseQBManager(0);
    gpclQBManager = pclAcces->pclManagerAvant;
    delete pclAcces;
    return nullptr;
  }
  return pclAcces;
}

VJ_TEST_EXPORT IDataAccess* piVJAccesMemoire(void* p) { return static_cast<STAccesMemoire*>(p)->pclAcces; }

VJ_TEST_EXPORT bool bVJAccesMemoireAjoute(void* p, const CAny* const* ppValeurs) {
  auto* pclAcces = static_cast<STAccesMemoire*>(p);
  CTableAccess* pcl = pclAcces->pclAcces;
  try {
    pcl->SetHEnDehors(false);
    CRecord* pclRecord = pcl->vpclGetCurrentRecord();
    std::memset((*pclRecord)[0], 0, pclRecord->nGetDataSize());
    const CTableDesc* pclDesc = pclAcces->pclTable->pclGetTableDesc();
    std::size_t nValeur = 0;
    for (const CItem* pclItem : pclDesc->tabGetItems()) {
      pclRecord->vItemValueDefined(pclItem, true, static_cast<u32>(-1));
      CItemData* pclItemData = pcl->pclGetItemData(pclItem->pszGetName());
      const u32 nDimension = pclItem->nGetDimension();
      for (u32 e = 0; e < nDimension; ++e, ++nValeur) {
        const CAny* pclValeur = ppValeurs[nValeur];
        if (pclValeur == nullptr) {
          pclRecord->vItemValueDefined(pclItem, false, static_cast<u32>(-1));
          continue;
        }
        CAny cl(*pclValeur);
        pclItemData->xSetValue(&cl, nDimension > 1 ? static_cast<int>(e) : -1, 0);
      }
    }
    pclAcces->pclTable->xHAjoute(pcl, 0);
  } catch (const CXError&) {
    return false;
  }
  return true;
}

VJ_TEST_EXPORT void VJAccesMemoireEnDehors(void* p, bool bEnDehors) {
  static_cast<STAccesMemoire*>(p)->pclAcces->SetHEnDehors(bEnDehors);
}

VJ_TEST_EXPORT void VJAccesMemoireLibere(void* p) {
  auto* pclAcces = static_cast<STAccesMemoire*>(p);
  delete pclAcces->pclAcces;
  pclAcces->pclTable->dwReleaseQBManager(0);
  gpclQBManager = pclAcces->pclManagerAvant;
  delete pclAcces;
}

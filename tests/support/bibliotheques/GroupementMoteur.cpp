// The engine's grouping view for the SQL library's tests, in
// vjtestutilmoteur.dylib beside the engine's utility object (same copy of
// the engine's core).
//
// nVJGroupementMoteur(piColonnes, nLignes, pnValeurs, prResultats):
// - a memory table SOURCE with a 10-byte text key NOM and, for each output
//   column of piColonnes that is an aggregate with an argument item, one
//   4-byte integer item named by that item's internal alias
//   (pszGetAliasColInterne), in the order of the columns;
// - nLignes records, the integer of argument i of record l being
//   pnValeurs[l * arguments + i] (INT_MIN: no value);
// - a grouping view over the output columns (COUNT as an 8-byte integer,
//   any other aggregate as an 8-byte real), filled on the calling thread
//   through piColonnes;
// prResultats receives the value of each output column in the view's
// first record (NaN when it has none). Answers the number of records of
// the view, -1 when the fill failed. The machine must be bound
// (pVJUtilitaireMoteur) first.
//
// nVJGroupementMoteurLu(piColonnes, nLignes, pnValeurs, pfnLecteur,
// pContexte): the same grouping, then pfnLecteur(pContexte, access) with an
// access on the view (its alias VUE), while the view lives, so that the
// caller reads the grouped result as a statement does. Answers as above.
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "db/items/CItem.h"
#include "db/items/CRecord.h"
#include "db/manager/CQBManager.h"
#include "db/module/ModuleBase7.h"
#include "db/query/CSnapShotQuery.h"
#include "db/table/CTableMemory.h"
#include "db/tables/CTableAccess.h"
#include "db/tables/CTableDesc.h"
#include "include/IEnumInfoRubrique.h"
#include "include/IInfoRubrique.h"
#include "util/errors/CXError.h"

#define VJ_TEST_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using namespace vj;

constexpr u16 kENTIER_4 = 4;
constexpr u16 kENTIER_8 = 5;
constexpr u16 kREEL_8 = 7;

CTableMemory* pclTable(const wchar_t* pszNom, const std::vector<std::wstring>& tabEntiers, bool bCle,
                       const std::vector<u16>& tabTypes) {
  auto* pclDesc = new CTableDesc();
  pclDesc->m_sNomLogique = pszNom;
  pclDesc->m_eTypeDonnees = CTableMemory::kDATATYPE;
  if (bCle) {
    CItem* pclNom = pclDesc->pclAddItem(new CItem(L"NOM", CItem::TYPE_TEXTE, 10));
    pclNom->m_bCle = true;
    pclNom->m_wCle = CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT;
    pclNom->m_nTailleCle = 10;
  }
  for (std::size_t i = 0; i < tabEntiers.size(); ++i)
    pclDesc->pclAddItem(new CItem(tabEntiers[i].c_str(), tabTypes[i], tabTypes[i] == kENTIER_4 ? 4 : 8));
  pclDesc->ReComputeRecordSize();
  pclDesc->__UpdateTabKey();
  pclDesc->__UpdateTabMemo();
  auto* pcl = new CTableMemory(pszNom, 3);
  pcl->_AddRefQBManager(0);
  pcl->xInit(nullptr, pclDesc, nullptr, nullptr, nullptr);
  return pcl;
}

CTableAccess* pclAcces(CTableMemory* pclTable, const wchar_t* pszNom) {
  CTableAccess* pcl = CTableAccess::pclCreateTableAccess(pszNom, pclTable, nullptr, nullptr, 1, 0);
  pcl->SetSourceType(CTableMemory::kDATATYPE);
  pcl->xAddItemDatasToDataAccess(pclTable->pclGetTableDesc());
  pcl->SetAccess(IXStream::ACCESS_LECTURE_ECRITURE);
  return pcl;
}

}  // namespace

namespace {

long nGroupement(IEnumInfoRubrique* piColonnes, int nLignes, const int* pnValeurs, double* prResultats,
                 void (*pfnLecteur)(void*, IDataAccess*), void* pContexte) {
  CQBManager clManager;  // the pool of the fills
  CQBManager* pclManagerAvant = gpclQBManager;
  gpclQBManager = &clManager;
  std::vector<std::wstring> tabArguments;
  std::vector<std::wstring> tabColonnes;
  std::vector<u16> tabTypes;
  for (IInfoRubrique* pi = piColonnes->piEnumRubriqueOUT(1); pi != nullptr; pi = piColonnes->piEnumRubriqueOUT(0)) {
    tabColonnes.emplace_back(pi->pszGetNomRubrique());
    IInfoRubrique* piAgregat = pi->piGetColonneAgregat();
    tabTypes.push_back(piAgregat != nullptr && piAgregat->eGetOpExpression() == 31 ? kENTIER_8 : kREEL_8);
    const wchar_t* psz = piAgregat != nullptr ? piAgregat->pszGetAliasColInterne() : nullptr;
    if (psz != nullptr && *psz != 0) tabArguments.emplace_back(psz);
  }
  CTableMemory* pclSource = pclTable(L"SOURCE", tabArguments, true, std::vector<u16>(tabArguments.size(), kENTIER_4));
  CTableAccess* pclEcriture = pclAcces(pclSource, L"SOURCE");
  CTableMemory* pclTableVue = nullptr;
  CTableAccess* pclLecture = nullptr;
  long nResultat = -1;
  try {
    const CTableDesc* pclDesc = pclSource->pclGetTableDesc();
    for (int l = 0; l < nLignes; ++l) {
      CRecord* pclRecord = pclEcriture->vpclGetCurrentRecord();
      std::memset((*pclRecord)[0], 0, pclRecord->nGetDataSize());
      for (const CItem* pclItem : pclDesc->tabGetItems()) pclRecord->vItemValueDefined(pclItem, true, static_cast<u32>(-1));
      for (std::size_t i = 0; i < tabArguments.size(); ++i) {
        const CItem* pclItem = pclDesc->pclGetItem(tabArguments[i].c_str());
        const int n = pnValeurs[static_cast<std::size_t>(l) * tabArguments.size() + i];
        if (n == INT_MIN) {
          pclRecord->vItemValueDefined(pclItem, false, static_cast<u32>(-1));
        } else {
          std::memcpy((*pclRecord)[pclItem->m_nOffset], &n, 4);
        }
      }
      pclSource->xHAjoute(pclEcriture, 0);
    }
    pclTableVue = pclTable(L"VUE", tabColonnes, false, tabTypes);
    std::unique_ptr<CSnapShotQuery> pclVue(
        CSnapShotQuery::pclCreateSnapShotQuery(L"VUE", pclTableVue, nullptr, nullptr, 1, 0));
    pclVue->SetFlag(CSnapShot::kF_REMPLIR_THREAD, false);
    pclLecture = pclAcces(pclSource, L"SOURCE");
    pclVue->vSetSourceDataAccess(pclLecture);
    pclLecture->AddTMRef();  // kept until the end
    pclVue->xInit(piColonnes);
    pclVue->__xFill(L"", 0);
    nResultat = static_cast<long>(pclTableVue->llGetRecordCount());
    if (pfnLecteur != nullptr) {
      CTableAccess* pclVueLue = pclAcces(pclTableVue, L"VUE");
      try {
        pfnLecteur(pContexte, pclVueLue);
      } catch (...) {
        delete pclVueLue;
        throw;
      }
      delete pclVueLue;
    }
    const CTableDesc* pclDescVue = pclTableVue->pclGetTableDesc();
    for (std::size_t i = 0; prResultats != nullptr && i < tabColonnes.size(); ++i) {
      prResultats[i] = std::nan("");
      if (nResultat < 1) continue;
      const CRecord* pclRecord = pclTableVue->pclGetRecord(1);
      const CItem* pclItem = pclDescVue->pclGetItem(tabColonnes[i].c_str());
      if (!pclRecord->vbItemValueDefined(pclItem)) continue;
      if (tabTypes[i] == kENTIER_8) {
        i64 n = 0;
        std::memcpy(&n, (*pclRecord)[pclItem->m_nOffset], 8);
        prResultats[i] = static_cast<double>(n);
      } else {
        std::memcpy(&prResultats[i], (*pclRecord)[pclItem->m_nOffset], 8);
      }
    }
  } catch (const CXError&) {
    nResultat = -1;
  }
  delete pclEcriture;
  if (pclTableVue != nullptr) pclTableVue->dwReleaseQBManager(0);
  if (pclLecture != nullptr) pclLecture->dwTMRelease();
  pclSource->dwReleaseQBManager(0);
  gpclQBManager = pclManagerAvant;
  return nResultat;
}

}  // namespace

VJ_TEST_EXPORT long nVJGroupementMoteur(IEnumInfoRubrique* piColonnes, int nLignes, const int* pnValeurs,
                                        double* prResultats) {
  return nGroupement(piColonnes, nLignes, pnValeurs, prResultats, nullptr, nullptr);
}

VJ_TEST_EXPORT long nVJGroupementMoteurLu(IEnumInfoRubrique* piColonnes, int nLignes, const int* pnValeurs,
                                          void (*pfnLecteur)(void*, IDataAccess*), void* pContexte) {
  return nGroupement(piColonnes, nLignes, pnValeurs, nullptr, pfnLecteur, pContexte);
}

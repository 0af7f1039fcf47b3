// The snapshots the table manager makes: the language's views of one or two
// accesses (plain, fusion, join), the materialised results of queries, the
// copies that give a second access on a snapshot, the numbers of unnamed
// views and the temporary names of their files.
//
// The snapshot kinds and their factories are not built yet: every road that
// reaches one ends in __xNoeudOuInstantaneAVenir, once its own checks are
// done.
#include <cstdint>
#include <cwchar>
#include <string>

#include "db/access/CDataAccess.h"
#include "db/items/CItem.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CTableDesc.h"
#include "include/IDecimal.h"
#include "include/IEnumInfoRubrique.h"
#include "include/IInfoRubrique.h"
#include "util/errors/CXError.h"
#include "util/files/CDiskFileChemins.h"
#include "util/files/CDiskFileNoms.h"
#include "util/files/CDiskFileRecherche.h"

namespace vj {

namespace {
// The comparison of two fused tables' descriptions.
constexpr int kTMS_COMPARAISON_FUSION = 4;
}  // namespace

void CTableManager::__xNoeudOuInstantaneAVenir(const wchar_t* pszQuoi) {
  _CXErrorModule7 cl;
  cl.SetUserError(&gstMyModuleInfo7, kQB_ERREUR_GPF);
  QBAddReferenceIE(&cl, kTM_SOURCE, 100);
  std::wstring s = L"not built yet: ";
  s += pszQuoi != nullptr ? pszQuoi : L"";
  cl.AddDebugMessageNoFormat(s.c_str());
  cl.AddDebugMessageNoFormat(kQB_INTERNAL_ERROR);
  throw cl;
}

int CTableManager::nGetNewSnapshotId() {
  const CSection cs(this);
  for (;;) {
    const int n = static_cast<int>(++m_nLastSnapshotId);
    const std::wstring s = std::to_wstring(n);
    if (!bTableNameExists(s.c_str(), static_cast<signed char>(0))) return n;
  }
}

CDataAccess* CTableManager::xpclGetNewSnapShot(const wchar_t*, CDataAccess*, const wchar_t*, int) {
  __xNoeudOuInstantaneAVenir(L"view of one access");
}

CDataAccess* CTableManager::xpclGetNewSnapShotFusion(const wchar_t*, CDataAccess*, CDataAccess*, int) {
  __xNoeudOuInstantaneAVenir(L"fusion of two accesses");
}

CDataAccess* CTableManager::xpclGetNewSnapShotJoin(const wchar_t*, CDataAccess*, CDataAccess*, const wchar_t*,
                                                   const wchar_t*) {
  __xNoeudOuInstantaneAVenir(L"join of two accesses");
}

CDataAccess* CTableManager::xpclGetNewSnapShotAndKeepIt(const wchar_t* pszNom, CDataAccess* pclPremier,
                                                        CDataAccess* pclSecond, int eModeVue,
                                                        const wchar_t* pszRubriques, const wchar_t* pszRubrique1,
                                                        const wchar_t* pszRubrique2) {
  CDataAccess* pcl = nullptr;
  switch (eModeVue) {
    case kVUE_SIMPLE:
      pcl = xpclGetNewSnapShot(pszNom, pclPremier, pszRubriques, 0);
      break;
    case kVUE_FUSION_VERIFIEE_1:
    case kVUE_FUSION_VERIFIEE_2: {
      const CTableDesc* pclDesc1 = pclPremier != nullptr ? pclPremier->pclGetTableDesc() : nullptr;
      const CTableDesc* pclDesc2 = pclSecond != nullptr ? pclSecond->pclGetTableDesc() : nullptr;
      _CXErrorModule7 clComparaison;
      if (pclDesc1 == nullptr || pclDesc2 == nullptr ||
          !pclDesc1->bHasSameDescriptionAs(pclDesc2, kTMS_COMPARAISON_FUSION, &clComparaison)) {
        _CXErrorModule7 cl;
        cl.SetUserError(&gstMyModuleInfo7, 70120u, pclPremier != nullptr ? pclPremier->pszGetName() : L"",
                        pclSecond != nullptr ? pclSecond->pszGetName() : L"");
        QBAddReferenceIE(&cl, kTM_SOURCE, 101);
        if (*clComparaison.pszGetUserMessage() != 0) cl.AddUserMessageNoFormat(clComparaison.pszGetUserMessage());
        cl.AddInfo(static_cast<CXError::eERRORINFOTYPE>(6), pszNom != nullptr ? pszNom : L"");
        throw cl;
      }
      pcl = xpclGetNewSnapShotFusion(pszNom, pclPremier, pclSecond, eModeVue);
      break;
    }
    case kVUE_FUSION_1:
    case kVUE_FUSION_2:
      pcl = xpclGetNewSnapShotFusion(pszNom, pclPremier, pclSecond, eModeVue);
      break;
    case kVUE_JOINTURE:
      pcl = xpclGetNewSnapShotJoin(pszNom, pclPremier, pclSecond, pszRubrique1, pszRubrique2);
      break;
    default:
      return nullptr;
  }
  if (pcl == nullptr) return nullptr;
  try {
    __xAddOpenedDataAccess(pcl);
  } catch (...) {
    CloseDataAccess(pcl);
    throw;
  }
  return pcl;
}

CDataAccess* CTableManager::__xpclGetNewSnapShot(CDataAccess*, signed char) {
  __xNoeudOuInstantaneAVenir(L"copy of a snapshot");
}

void CTableManager::__xSnapShot_SetPhysicalName(CTableDesc* pclDesc) {
  wchar_t szTemp[CDiskFileChemins::kTailleChemin] = {};
  _CXErrorModule7 clSysteme;
  if (!CDiskFileRecherche::bGetTempDirectory(szTemp, &clSysteme)) {
    _CXErrorModule7 cl;
    cl.SetUserError(&gstMyModuleInfo7, 71902u);
    QBAddReferenceIE(&cl, kTM_SOURCE, 102);
    if (*clSysteme.pszGetUserMessage() != 0) cl.AddUserMessageNoFormat(clSysteme.pszGetUserMessage());
    throw cl;
  }
  const std::wstring sRepertoire = szTemp;
  const auto nBase = reinterpret_cast<std::uintptr_t>(pclDesc);
  for (u64 i = 0; i <= 0xFFFFFFFFull; ++i) {
    wchar_t szNom[32];
    std::swprintf(szNom, 32, L"%p", reinterpret_cast<void*>(nBase + static_cast<std::uintptr_t>(i)));
    if (bTableNameExists(szNom, static_cast<signed char>(0))) continue;
    const std::wstring sChemin = sRepertoire + szNom;
    if (CDiskFileNoms::bExist((sChemin + L".fic").c_str()) || CDiskFileNoms::bExist((sChemin + L".ndx").c_str()) ||
        CDiskFileNoms::bExist((sChemin + L".mmo").c_str()))
      continue;
    _CXErrorModule7 cl;
    if (!pclDesc->bSetPhysicalName(szNom, &cl)) throw cl;
    pclDesc->xSetExtension(L".fic");
    pclDesc->xSetDefaultDirectory(sRepertoire.c_str());
    return;
  }
  xThrowError(kTM_SOURCE, 103, 71903u);
}

}  // namespace vj

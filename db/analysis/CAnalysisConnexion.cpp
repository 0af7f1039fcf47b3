// The connections of the analysis's tables: connection descriptions made
// from the analysis's connections, their provider names, and the connection
// given to the description of a table or a materialised view. A
// connection's password goes into its description only.
#include <memory>

#include "db/analysis/CAnalysis.h"
#include "db/connection/CNAQBConnectionDescription.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CTableDesc.h"
#include "util/files/CDiskFileChemins.h"
#include "util/files/CDiskFileNoms.h"

namespace vj {

const wchar_t* CAnalysis::_pszGetProviderName(const CVJDInfoConnexion& clCnx) {
  switch (clCnx.nGetNumDLL()) {
    case 15: return L"VornixOracle";
    case 16:
    case 57:
    case 74: return L"VornixSQLServer";
    case 17: return clCnx.pszGetProvider();
    case 19: return L"VornixXBase";
    case 35: return L"VornixSybase";
    case 38: return L"VornixProgress";
    case 47: return L"VornixXML";
    case 49: return L"VornixOracleLite";
    case 50: return L"VornixSQLServerMobile";
    case 63: return L"VornixSQLite";
    case 67: return L"VornixSQLAzure";
    case 100:
    case 101: return L"VornixAS400";
    default: break;
  }
  return clCnx.eGetType() == 16 ? L"VornixQB7" : clCnx.pszGetProvider();
}

CNAQBConnectionDescription* CAnalysis::xpclGetNewConnexionDescription(const CVJDInfoConnexion& clCnx) {
  auto p = std::make_unique<CNAQBConnectionDescription>();
  p->xSetConnectionUserName(clCnx.pszGetUserName());
  p->xSetConnectionPassword(clCnx.pszGetPassword());
  p->xSetConnectionProviderName(_pszGetProviderName(clCnx));
  p->xSetConnectionDataBase(clCnx.pszGetDataBase());
  // A database server's database is the one the connection opens first.
  if (p->eGetProvider() == CNAQBConnectionDescription::kPROVIDER_SERVEUR)
    p->xSetConnectionDefaultDataBase(clCnx.pszGetDataBase());
  p->xSetConnectionDescription(clCnx.pszGetDescription());
  p->xSetConnectionExtendedInfo(clCnx.pszGetExtendedInfo());
  p->SetConnectionAccess(2);
  p->xSetName(clCnx.pszGetNom());
  p->SetConnectionTimeout(clCnx.nGetConnectionTimeout());
  p->SetCommandTimeout(clCnx.nGetCommandTimeout());
  return p.release();
}

CNAQBConnectionDescription* CAnalysis::xpclGetNewConnexionDescription(const wchar_t* pszNom) {
  CVJDInfoConnexion clCnx(this);
  void* pCurseur = StartEnumConnexion();
  while (xbEnumNextConnexion(&pCurseur, &clCnx)) {
    if (pszNom != nullptr && CHashTableBounce::nStringLogiqueCompare(clCnx.pszGetNom(), pszNom) == 0) {
      __StopEnum(&m_clConnexions);
      return xpclGetNewConnexionDescription(clCnx);
    }
  }
  return nullptr;
}

void CAnalysis::__InitConnection(CTableManager* pclManager, CTableDesc* pclDesc, CVJDInfoFichier* pFichier) {
  const int eType = pclDesc->m_eTypeDonnees;
  if (eType != 1 && eType != 13 && eType != 18) return;
  const i64 hCnx = pFichier->hGetJetonConnexion();
  if (eType == 1 && hCnx == 0) return;
  CVJDInfoConnexion clCnx(this);
  if (hCnx != 0 && xbGetInfoConnexion(hCnx, &clCnx)) {
    if (eType == 1 && clCnx.eGetType() != 16) return;
    CNAQBConnectionDescription* p = xpclGetNewConnexionDescription(clCnx);
    if (p->eGetProvider() == CNAQBConnectionDescription::kPROVIDER_SERVEUR &&
        p->pszGetConnectionDefaultDataBase()[0] == 0) {
      delete p;
      __xThrowErreur(1, 14, nullptr, 73209, clCnx.pszGetNom());
    }
    pclDesc->SetConnection(p);
    pclDesc->m_sNomTableBD = pFichier->pszGetNomLogiqueDataBase();
    pclDesc->m_bXBase = clCnx.eGetType() == 5;
    return;
  }
  if (eType == 1) return;
  if (pFichier->eGetTypeFichier() != 0 || pFichier->eGetTypeBase() != 304)
    __xThrowErreur(1, 12, nullptr, 70124, pFichier->pszGetNom());
  __xSetSpecialConnexion(pclManager, pclDesc, pFichier);
}

void CAnalysis::__xSetSpecialConnexion(CTableManager* pclManager, CTableDesc* pclDesc, CVJDInfoFichier* pFichier) {
  auto p = std::make_unique<CNAQBConnectionDescription>();
  wchar_t szChemin[CDiskFileChemins::kTailleChemin] = {};
  CDiskFileChemins::MakePath(szChemin, pFichier->pszGetRepertoire(), pFichier->pszGetNomPhysique(),
                             pFichier->pszGetExtension());
  wchar_t szStandard[CDiskFileChemins::kTailleChemin] = {};
  const wchar_t* pszChemin = szChemin;
  if (CDiskFileNoms::bIsAFile(szChemin) &&
      CDiskFileChemins::bStandardizeExistingFileName(szStandard, CDiskFileChemins::kTailleChemin - 1, szChemin))
    pszChemin = szStandard;
  p->xSetConnectionName(pclManager != nullptr ? pclManager->nGetIdContexte() : 0, pszChemin);
  p->xSetConnectionProviderName(L"VornixXML");
  p->xSetConnectionDataBase(pszChemin);
  pclDesc->SetConnection(p.release());
  pclDesc->m_sNomTableBD = pFichier->pszGetNomLogiqueDataBase();
}

void CAnalysis::__InitConnection(CTableManager*, CTableDesc* pclDesc, const CVJDInfoVue& clVue) {
  const i64 hCnx = const_cast<CVJDInfoVue&>(clVue).stGet().hConnexion;
  if (hCnx == 0) return;
  CVJDInfoConnexion clCnx(this);
  if (!xbGetInfoConnexion(hCnx, &clCnx)) return;
  CNAQBConnectionDescription* p = xpclGetNewConnexionDescription(clCnx);
  p->dwAddRef();
  struct SLibere {
    CNAQBConnectionDescription* p;
    ~SLibere() { p->dwRelease(); }
  } clLibere{p};
  if (p->eGetProvider() == CNAQBConnectionDescription::kPROVIDER_SERVEUR &&
      p->pszGetConnectionDefaultDataBase()[0] == 0)
    __xThrowErreur(1, 21, nullptr, 73209, clCnx.pszGetNom());
  pclDesc->SetConnection(p);
}

}  // namespace vj

// What the SQL library asks of the table manager while it binds and plans a
// statement: the accesses it declares for the statement it prepares (looked
// up first by the other questions, forgotten at the end of the
// preparation), names and physical names, descriptions, items, native
// tables and new data accesses.
//
// A physical path is joined in full: one longer than a path may be is
// refused with 72113 naming it, instead of being cut into the name of
// another file.
#include <cstring>
#include <cwchar>
#include <map>
#include <string>

#include "db/access/CDataAccess.h"
#include "db/access/CDataAccessParameters.h"
#include "db/analysis/CAnalysis.h"
#include "db/connection/CNAQBConnectionDescription.h"
#include "db/connection/CTenueReference.h"
#include "db/context/CContext.h"
#include "db/manager/CQBManager.h"
#include "db/module/ModuleBase7.h"
#include "db/table/CTable.h"
#include "db/table/CTableQB.h"
#include "db/table/CUpgrade.h"
#include "db/tables/CTableDesc.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tablemanager/TableManagerSQLErreurs.h"
#include "include/ITableDesc.h"

namespace vj {

namespace {
constexpr unsigned int kTMMS_ERREUR_CHEMIN = 72113;
constexpr unsigned int kTMMS_ERREUR_SANS_ANALYSE = 70107;
constexpr unsigned int kTMMS_ERREUR_SANS_DESCRIPTION = 70114;
constexpr int kTMMS_LOCAL = 1;
constexpr int kTMMS_XBASE = 6;
constexpr int kTMMS_REQUETE = 9;
constexpr int kTMMS_NATIF = 13;
constexpr int kTMMS_TYPE_XBASE = 53;
// The upgrade option of ALTER TABLE: going back allowed.
constexpr u32 kTMMS_ALTER_RETOUR_ARRIERE = 0x2;

std::wstring TMMS_sCle(const wchar_t* pszNom) {
  wchar_t sz[CTableManager::kTAILLE_NOM + 1];
  CTableManager::MapStandardName(pszNom != nullptr ? pszNom : L"", sz);
  return sz;
}

bool TMMS_bVide(const wchar_t* psz) { return psz == nullptr || *psz == L'\0'; }

// A path without its extension (a dot in a directory name is not one).
// Where the file name's extension begins (its dot), npos when it has none.
std::size_t TMMS_nPointExtension(const std::wstring& s) {
  const std::size_t nPoint = s.find_last_of(L'.');
  const std::size_t nSeparateur = s.find_last_of(L"/\\");
  if (nPoint == std::wstring::npos || (nSeparateur != std::wstring::npos && nPoint < nSeparateur))
    return std::wstring::npos;
  return nPoint;
}

std::wstring TMMS_sSansExtension(const std::wstring& s) {
  const std::size_t nPoint = TMMS_nPointExtension(s);
  return nPoint == std::wstring::npos ? s : s.substr(0, nPoint);
}

// Directory (a slash added when it has none), name, extension (a dot first
// when it has none), backslashes as slashes; whole, or 72113 naming it.
std::wstring TMMS_xsChemin(const wchar_t* pszRepertoire, const wchar_t* pszNom, const wchar_t* pszExtension,
                           unsigned int nPoint) {
  std::wstring s = pszRepertoire != nullptr ? pszRepertoire : L"";
  if (!s.empty() && s.back() != L'/' && s.back() != L'\\') s += L'/';
  s += pszNom != nullptr ? pszNom : L"";
  if (!TMMS_bVide(pszExtension)) {
    if (*pszExtension != L'.') s += L'.';
    s += pszExtension;
  }
  for (wchar_t& c : s)
    if (c == L'\\') c = L'/';
  if (s.size() > CTableManager::kTAILLE_CHEMIN) xThrowError(32, nPoint, kTMMS_ERREUR_CHEMIN, s.c_str());
  return s;
}
}  // namespace

// ---- Declared accesses.

// Past the count read in line (__pclGetSQLDeclaredDataAccess): when none
// is counted, neither the section nor a key to search an empty table. A
// declaration made before the question (by this thread, or by another one
// that handed over since) is counted already.
CDataAccess* CTableManager::__pclChercheSQLDeclaredDataAccess(const wchar_t* pszNom) const {
  if (TMMS_bVide(pszNom)) return nullptr;
  const CSection cs(this);
  if (m_hashSQLDeclaredDataAccess.empty()) return nullptr;
  const auto it = m_hashSQLDeclaredDataAccess.find(TMMS_sCle(pszNom));
  return it != m_hashSQLDeclaredDataAccess.end() ? it->second : nullptr;
}

bool CTableManager::xbSQL_DeclareDataAccess(IDataAccess* piAcces) {
  CDataAccess* pcl = piAcces != nullptr ? dynamic_cast<CDataAccess*>(piAcces) : nullptr;
  if (pcl == nullptr) xThrowError(kTM_SOURCE, 80, kQB_ERREUR_GPF);
  const CSection cs(this);
  const bool bNouvel = m_hashSQLDeclaredDataAccess.emplace(TMMS_sCle(pcl->pszGetName()), pcl).second;
  m_nSQLDeclaredDataAccess.store(m_hashSQLDeclaredDataAccess.size(), std::memory_order_release);
  return bNouvel;
}

IDataAccess* CTableManager::xpiSQL_GetExistingDataAccess(const wchar_t* pszNom, signed char bNouveau,
                                                         signed char bCheck, signed char bReadFileDescription) {
  CDataAccess* pcl = __pclGetSQLDeclaredDataAccess(pszNom);
  if (pcl == nullptr) return nullptr;
  if (bNouveau) {
    // A view (the rows of a FROM sub-query, known by its alias, no table's
    // name) gets a new access over its rows.
    const int eType = pcl->vbSnapShot() ? pcl->eGetAccessType() : -1;
    CDataAccess* pclNouvel = eType >= 5 && eType <= 8 ? __xpclGetNewSnapShot(pcl, 0)
                                                      : xpclGetNewDataAccess(pcl, bCheck, bReadFileDescription);
    // The caller's reference, as for the declared access itself; its
    // release closes the new one.
    pclNouvel->dwAddRef();
    return pclNouvel;
  }
  pcl->dwAddRef();
  return pcl;
}

void CTableManager::__ForgetSQLDeclaredDataAccess(const CDataAccess* pclAcces) {
  std::erase_if(m_hashSQLDeclaredDataAccess, [pclAcces](const auto& st) { return st.second == pclAcces; });
  m_nSQLDeclaredDataAccess.store(m_hashSQLDeclaredDataAccess.size(), std::memory_order_release);
}

void CTableManager::SQL_EndQueryInit() {
  const CSection cs(this);
  m_hashSQLDeclaredDataAccess.clear();
  m_nSQLDeclaredDataAccess.store(0, std::memory_order_release);
}

// ---- Names.

const wchar_t* CTableManager::pszSQL_GetOriginalName(const wchar_t* pszNom) {
  if (__pclGetSQLDeclaredDataAccess(pszNom) != nullptr) return pszNom;
  return pszGetOriginalName(pszNom);
}

bool CTableManager::bSQL_TableNameExists(const wchar_t* pszNom) {
  return __pclGetSQLDeclaredDataAccess(pszNom) != nullptr || bTableNameExists(pszNom, 1);
}

const wchar_t* CTableManager::pszSQL_GetPhysicalName(const wchar_t* pszNom) {
  CDataAccessParameters* pcl = xpclGetDataAccessParameters(pszNom, nullptr, 1, 1);
  return pcl != nullptr ? pcl->pszGetPhysicalName() : nullptr;
}

void CTableManager::SQL_GetCurrentPhysicalName(const wchar_t* pszNom, std::wstring& sNom) {
  sNom.clear();
  // A data access has no file property to give yet: the name's parameters,
  // else its description, answer.
  const CDataAccessParameters* pclParametres = nullptr;
  {
    const CSection cs(this);
    pclParametres = __pclFindParameters(pszNom);
    if (pclParametres != nullptr && pclParametres->pszGetPhysicalName() != nullptr) {
      sNom = pclParametres->pszGetPhysicalName();
      return;
    }
  }
  try {
    CTableDesc* pclDesc = xpclGetTableDesc(pszGetOriginalName(pszNom), nullptr);
    if (pclDesc == nullptr) return;
    int eType = pclDesc->m_eTypeDonnees;
    CNAQBConnectionDescription* pclCnx = nullptr;
    __xModifyTableType(&eType, &pclCnx, pszNom, pclDesc, nullptr, 0);
    if (pclCnx != nullptr) pclCnx->dwRelease();
    sNom = eType == kTMMS_NATIF ? pclDesc->pszGetDBTableName() : pclDesc->pszGetPhysicalName();
  } catch (...) {
    sNom.clear();
  }
}

bool CTableManager::vbGetTablePhysicalName(const wchar_t* pszNom, std::wstring& sChemin, CXError* pclErreur) {
  return TMSQL_bProtege(pclErreur, kTM_SOURCE, 81, [&] {
    const wchar_t* pszOriginal = pszGetOriginalName(pszNom);
    CTableDesc* pclDesc = __xpclGetTableDescPhysicalLogicalWithRef(pszOriginal);
    if (pclDesc == nullptr) xThrowError(kTM_SOURCE, 82, kTMMS_ERREUR_SANS_DESCRIPTION, pszNom);
    std::wstring s;
    try {
      const CSection cs(this);
      const CDataAccessParameters* pclParametres = __pclFindParameters(pszNom);
      const wchar_t* pszRep = pclParametres != nullptr ? pclParametres->pszGetDirectory() : nullptr;
      if (TMMS_bVide(pszRep)) pszRep = m_clDefaultParameters.pszGetDirectory();
      if (TMMS_bVide(pszRep)) pszRep = pclDesc->pszGetDefaultDirectory();
      const wchar_t* pszFichier = pclParametres != nullptr ? pclParametres->pszGetPhysicalName() : nullptr;
      if (pszFichier == nullptr) pszFichier = pclDesc->pszGetPhysicalName();
      s = TMMS_xsChemin(pszRep, pszFichier, pclDesc->pszGetExtension(), 83);
    } catch (...) {
      pclDesc->dwRelease();
      throw;
    }
    pclDesc->dwRelease();
    if (s.size() >= 2 && s[0] == L'.' && (s[1] == L'/' || s[1] == L'\\')) s.erase(0, 2);
    sChemin = s;
    return true;
  });
}

// ---- Descriptions.

CTableDesc* CTableManager::__xpclGetTableDescPhysicalLogicalWithRef(const wchar_t* pszNom, bool bRetient) {
  CTableDesc* pclDesc = xpclGetTableDesc(pszNom, nullptr);
  if (pclDesc == nullptr) return nullptr;
  // A table opened in the process (by any context) answers with the
  // description it runs on; a query's description is its own.
  if (pclDesc->m_eTypeDonnees != kTMMS_REQUETE && gpclQBManager != nullptr) {
    try {
      int eType = pclDesc->m_eTypeDonnees;
      CNAQBConnectionDescription* pclCnx = nullptr;
      __xModifyTableType(&eType, &pclCnx, pszNom, pclDesc, nullptr, 0);
      if (pclCnx != nullptr) pclCnx->dwRelease();
      std::wstring sChemin = xsMakeFullTablePath(pszNom, pclDesc, pclDesc->pszGetExtensionWithDefault(), eType);
      // An opening refuses a longer path before it looks the table up.
      const bool bCheminOuvrable = sChemin.size() <= kTAILLE_CHEMIN;
      if (eType != kTMMS_NATIF) {
        // Cut in place, as TMMS_sSansExtension would copy it.
        const std::size_t nPoint = TMMS_nPointExtension(sChemin);
        if (nPoint != std::wstring::npos) sChemin.erase(nPoint);
      }
      CDataAccessParameters* pclParametres = xpclGetDataAccessParameters(pszNom, nullptr, 1, 1);
      IVM* piVM = m_pclContext != nullptr ? m_pclContext->piGetVM() : nullptr;
      const std::wstring sId = eType == kTMMS_LOCAL || eType == kTMMS_XBASE
                                   ? CTableQB::sCreateIdentification(pclParametres, pclDesc, sChemin.c_str(), piVM)
                                   : CTable::sCreateIdentificationBase(pclDesc, sChemin.c_str());
      CTable* pclTable = nullptr;
      STPlaceTable stPlace;
      if (gpclQBManager->xbFindTable(&pclTable, sId.c_str(), 0, &stPlace)) {
        // A local table's identification, as its opening makes it from the
        // same path, parameters and description, and where it was found.
        if (bRetient && bCheminOuvrable && (eType == kTMMS_LOCAL || eType == kTMMS_XBASE))
          __RetientTableTrouvee(pszNom, pclDesc, eType, pclParametres, sId, stPlace);
        CTableDesc* pclOuverte = nullptr;
        {
          const CSectionTable cs(pclTable);
          pclOuverte = pclTable->pclGetTableDesc();
          if (pclOuverte != nullptr) pclOuverte->dwAddRef();
        }
        ReleaseTable(pclTable, 0);
        if (pclOuverte != nullptr) return pclOuverte;
      }
    } catch (const CXError&) {
      // Not opened as described: the known description answers.
    }
  }
  pclDesc->dwAddRef();
  return pclDesc;
}

CTableDesc* CTableManager::xpclGetTableDescPhysicalLogicalWithRef(const wchar_t* pszNom) {
  CTableDesc* pcl = __xpclGetTableDescPhysicalLogicalWithRef(pszGetOriginalName(pszNom));
  if (pcl == nullptr) xThrowError(kTM_SOURCE, 84, kTMMS_ERREUR_SANS_DESCRIPTION, pszNom);
  return pcl;
}

// The binder's cache is accepted and nothing is stored in it.
ITableDesc* CTableManager::vpiSQLGetTableDesc(const wchar_t* pszNom, ICacheTableDesc*, CXError* pclErreur) {
  CTableDesc* pclDesc = nullptr;
  (void)TMSQL_bProtege(pclErreur, kTM_SOURCE, 85, [&] {
    if (CDataAccess* pcl = __pclGetSQLDeclaredDataAccess(pszNom)) {
      pclDesc = pcl->pclGetTableDesc();
      if (pclDesc != nullptr) pclDesc->dwAddRef();
    } else {
      pclDesc = __xpclGetTableDescPhysicalLogicalWithRef(pszGetOriginalName(pszNom), true);
    }
    return pclDesc != nullptr;
  });
  return pclDesc;
}

// ---- The tables a statement's checks found open, for its openings.

void CTableManager::vSQL_RetientTablesTrouvees(signed char bDebut) {
  const CSection cs(this);
  STTablesTrouvees& st = m_stTrouvees;
  const std::thread::id idFil = std::this_thread::get_id();
  if (bDebut) {
    // Another thread's span open: this one keeps nothing.
    if (st.nProfondeur == 0) {
      st.idFil = idFil;
      st.nProfondeur = 1;
    } else if (st.idFil == idFil) {
      ++st.nProfondeur;
    }
    return;
  }
  if (st.nProfondeur == 0 || st.idFil != idFil) return;
  if (--st.nProfondeur == 0) __OublieTablesTrouvees();
}

void CTableManager::__RetientTableTrouvee(const wchar_t* pszNom, CTableDesc* pclDesc, int eType,
                                          const CDataAccessParameters* pclParametres, const std::wstring& sId,
                                          const STPlaceTable& stPlace) {
  const CSection cs(this);
  STTablesTrouvees& st = m_stTrouvees;
  if (st.nProfondeur == 0 || st.idFil != std::this_thread::get_id() || st.n == kNB_TABLES_TROUVEES) return;
  STTableTrouvee& stT = st.tab[st.n];
  stT.sNom = pszNom;
  stT.sId = sId;
  pclDesc->dwAddRef();
  stT.pclDesc = pclDesc;
  stT.eType = eType;
  stT.pclParametres = pclParametres;
  stT.stPlace = stPlace;
  ++st.n;
}

const CTableManager::STTableTrouvee* CTableManager::__pstPrendTableTrouvee(const wchar_t* pszNom,
                                                                          const CTableDesc* pclDesc, int eType,
                                                                          const CDataAccessParameters* pclParametres) {
  STTablesTrouvees& st = m_stTrouvees;
  if (st.n == 0 || !st.bOuvertureSQL || st.idFil != std::this_thread::get_id()) return nullptr;
  for (int i = 0; i < st.n; ++i) {
    STTableTrouvee& stT = st.tab[i];
    if (stT.pclDesc != pclDesc || stT.eType != eType || stT.pclParametres != pclParametres ||
        stT.sNom.compare(pszNom) != 0)
      continue;
    stT.pclDesc->dwRelease();
    stT.pclDesc = nullptr;
    // Moved past the last one kept, where its texts stay (their room kept
    // for the next) until the next is kept.
    STTableTrouvee& stDernier = st.tab[--st.n];
    if (&stT != &stDernier) {
      stT.sNom.swap(stDernier.sNom);
      stT.sId.swap(stDernier.sId);
      stT.pclDesc = stDernier.pclDesc;
      stT.eType = stDernier.eType;
      stT.pclParametres = stDernier.pclParametres;
      std::swap(stT.stPlace, stDernier.stPlace);
      stDernier.pclDesc = nullptr;
    }
    return &stDernier;
  }
  return nullptr;
}

void CTableManager::__OublieTablesTrouvees() {
  STTablesTrouvees& st = m_stTrouvees;
  for (int i = 0; i < st.n; ++i) {
    if (st.tab[i].pclDesc != nullptr) st.tab[i].pclDesc->dwRelease();
    st.tab[i].pclDesc = nullptr;
  }
  st.n = 0;
}

ITableDesc* CTableManager::vpiGetTableDesc(const wchar_t* pszTable, CXError* pclErreur) {
  ITableManager* pi = this;
  return pi->vpiSQLGetTableDesc(pszTable, nullptr, pclErreur);
}

ITableDesc* CTableManager::vpiGetPhysicalTableDesc(const wchar_t* pszTable, CXError* pclErreur) {
  CTableDesc* pclResultat = nullptr;
  (void)TMSQL_bProtege(pclErreur, kTM_SOURCE, 91, [&] {
    const wchar_t* pszOriginal = pszGetOriginalName(pszTable);
    CTableDesc* pclDesc = xpclGetTableDesc(pszOriginal, nullptr);
    if (pclDesc == nullptr) xThrowError(kTM_SOURCE, 92, kTMMS_ERREUR_SANS_DESCRIPTION, pszTable);
    CNAQBConnectionDescription* pclCnx = __xpclGetCorrespondingConnection(pszTable, pclDesc);
    try {
      const int eProvider = pclCnx != nullptr ? pclCnx->eGetProvider() : CNAQBConnectionDescription::kPROVIDER_LOCAL;
      if (eProvider == CNAQBConnectionDescription::kPROVIDER_SERVEUR) {
        std::wstring sPhysique;
        GetPhysicalNameCS(pszTable, pclDesc, &sPhysique);
        pclResultat = __xpclGetTableDescFromQBServer(pclCnx, sPhysique.c_str());
      } else if (eProvider != CNAQBConnectionDescription::kPROVIDER_LOCAL) {
        pclResultat = xpclGetNewTableDescFromNativeAccess(pszTable, pclCnx);
      } else {
        // The data file itself, its path whole (72113 naming a longer one).
        const std::wstring sChemin =
            xsMakeFullTablePath(pszTable, pclDesc, pclDesc->pszGetExtensionWithDefault(), kTMMS_LOCAL);
        if (sChemin.size() > kTAILLE_CHEMIN) xThrowError(kTM_SOURCE, 93, kTMMS_ERREUR_CHEMIN, sChemin.c_str());
        CDataAccessParameters* pclParametres = xpclGetDataAccessParameters(pszTable, nullptr, 1, 1);
        pclResultat = xpclGetExternalTableDesc(pclParametres, sChemin.c_str(), nullptr, 0, nullptr);
        if (pclResultat != nullptr) {
          const std::size_t nSeparateur = sChemin.find_last_of(L"/\\");
          const std::wstring sFichier =
              TMMS_sSansExtension(nSeparateur == std::wstring::npos ? sChemin : sChemin.substr(nSeparateur + 1));
          // The file's description is read-only for the language, not for us.
          const bool bLectureSeule = pclResultat->bSetReadOnly(false);
          _CXErrorModule7 clErreur;
          const bool bNomme = pclResultat->bSetPhysicalName(sFichier.c_str(), &clErreur);
          pclResultat->bSetReadOnly(bLectureSeule);
          if (!bNomme) xThrowError(&clErreur, 0);
        }
      }
    } catch (...) {
      if (pclCnx != nullptr) pclCnx->dwRelease();
      if (pclResultat != nullptr) pclResultat->dwRelease();
      pclResultat = nullptr;
      throw;
    }
    if (pclCnx != nullptr) pclCnx->dwRelease();
    return pclResultat != nullptr;
  });
  return pclResultat;
}

// ---- Items and native tables.

bool CTableManager::xbItemInTable(const wchar_t* pszTable, const wchar_t* pszRubrique) {
  const wchar_t* pszOriginal = pszGetOriginalName(pszTable);
  if (CTableDesc* pcl = __pclGetTableDesc(pszOriginal, nullptr)) return pcl->pclGetItem(pszRubrique) != nullptr;
  if (CDataAccess* pcl = pclGetUserDataAccessIfOpened(pszTable)) return pcl->pclGetItemData(pszRubrique) != nullptr;
  if (m_pclAnalysis == nullptr) xThrowError(kTM_SOURCE, 86, kTMMS_ERREUR_SANS_ANALYSE, pszTable);
  return m_pclAnalysis->xbItemInTable(pszOriginal, pszRubrique);
}

bool CTableManager::vbSQL_ItemInTable(const wchar_t* pszNom, const wchar_t* pszColonne, ICacheTableDesc*,
                                      CXError* pclErreur) {
  return TMSQL_bProtege(pclErreur, kTM_SOURCE, 87, [&] {
    if (CDataAccess* pcl = __pclGetSQLDeclaredDataAccess(pszNom)) return pcl->pclGetItemData(pszColonne) != nullptr;
    return xbItemInTable(pszNom, pszColonne);
  });
}

bool CTableManager::s_bChoixNatif(const CNAQBConnectionDescription* pclChoisie, bool bXBase, bool bLocal) {
  switch (pclChoisie->eGetProvider()) {
    case CNAQBConnectionDescription::kPROVIDER_LOCAL: return bLocal;
    case CNAQBConnectionDescription::kPROVIDER_XBASE: return bXBase;
    case CNAQBConnectionDescription::kPROVIDER_SERVEUR: return false;
    default: return true;
  }
}

bool CTableManager::s_bDescriptionNative(const CTableDesc* pclDesc, bool bXBase) {
  if (pclDesc == nullptr || pclDesc->m_eTypeDonnees != kTMMS_NATIF) return false;
  return bXBase || pclDesc->eGetDataType() != kTMMS_TYPE_XBASE;
}

bool CTableManager::_bIsTypeNative(const wchar_t* pszNom, const CTableDesc* pclDesc, bool bXBase, bool bLocal) {
  try {
    if (CNAQBConnectionDescription* pcl = pclGetHChangeConnectionDesc(pszNom)) return s_bChoixNatif(pcl, bXBase, bLocal);
    if (pclDesc == nullptr) pclDesc = xpclGetTableDesc(pszGetOriginalName(pszNom), nullptr);
    return s_bDescriptionNative(pclDesc, bXBase);
  } catch (...) {
    return false;
  }
}

bool CTableManager::vbSQL_IsTypeNative(const wchar_t* pszNom) {
  if (CDataAccess* pcl = __pclGetSQLDeclaredDataAccess(pszNom))
    return _bIsTypeNative(pcl->pszGetName(), pcl->pclGetTableDesc(), false, false);
  return _bIsTypeNative(pszNom, nullptr, false, false);
}

// ---- Data accesses.

// The second name is the library's own: the access is made on the name.
IDataAccess* CTableManager::vpiGetNewDataAccessSQL(const wchar_t* pszNom, const void*, signed char, ITableDesc*,
                                                   const wchar_t*, signed char bFlag, CXError* pclErreur) {
  if (pclErreur != nullptr) pclErreur->RAZ();
  CDataAccess* pcl = nullptr;
  // The span's thread opens for SQL: a table its checks found open is
  // looked up by the identification they made (__pstPrendTableTrouvee).
  const CSection cs(this);
  const bool bAvant = m_stTrouvees.bOuvertureSQL;
  const bool bSpan = m_stTrouvees.nProfondeur > 0 && m_stTrouvees.idFil == std::this_thread::get_id();
  if (bSpan) m_stTrouvees.bOuvertureSQL = true;
  (void)TMSQL_bProtege(pclErreur, kTM_SOURCE, 88, [&] {
    pcl = xpclGetNewDataAccess(pszNom, bFlag, nullptr, nullptr, 1, 0, 0);
    return pcl != nullptr;
  });
  if (bSpan) m_stTrouvees.bOuvertureSQL = bAvant;
  return pcl;
}

IDataAccess* CTableManager::vpiGetNewDataAccess(const wchar_t* pszNom, CXError* pclErreur) {
  CDataAccess* pcl = nullptr;
  (void)TMSQL_bProtege(pclErreur, kTM_SOURCE, 89, [&] {
    pcl = xpclGetNewDataAccess(pszNom, 1, nullptr, nullptr, 1, 0, 0);
    return pcl != nullptr;
  });
  return pcl;
}

IDataAccess* CTableManager::vxpiGetNewDataAccess(IQBDataSourceDescription* piDesc, const wchar_t*) {
  CTableDesc* pclDesc = piDesc != nullptr ? dynamic_cast<CTableDesc*>(piDesc) : nullptr;
  if (pclDesc == nullptr) xThrowError(kTM_SOURCE, 90, kQB_ERREUR_GPF);
  return xpclGetNewDataAccess(pclDesc, nullptr, 1, 1, 0);
}

i64 CTableManager::vllGetLastInsertIdAuto() { return m_pclContext != nullptr ? m_pclContext->llGetLastIdAuto() : 0; }

// ---- ALTER TABLE: the table's files take the new structure, rebuilt as an
// upgrade that may go back (the description's identifiers may differ from
// the file's, and its generation be older); the rebuild closes the
// context's accesses of the table first.

bool CTableManager::vbAlterTable(const wchar_t* pszTable, ITableDesc* piNouvelle, int, CXError* pclErreur) {
  return TMSQL_bProtege(pclErreur, kTM_SOURCE, 36, [&] {
    auto* pclNouvelle = piNouvelle != nullptr ? dynamic_cast<CTableDesc*>(piNouvelle) : nullptr;
    if (pclNouvelle == nullptr || m_pclContext == nullptr) xThrowError(kTM_SOURCE, 36, kQB_ERREUR_GPF);
    pclNouvelle->xCreateDefaultRecord();
    if (m_pclContext->xbHUpdateTable(pszTable, kTMMS_ALTER_RETOUR_ARRIERE | CUpgrade::kOPTION_ENTIERS_DANS_PLAGE,
                                     nullptr, pclNouvelle, nullptr, nullptr)) {
      __xRenewDeclaration(pszTable, pclNouvelle);
      return true;
    }
    // The rebuild put its reason in the context's error.
    if (pclErreur != nullptr) pclErreur->Copy(*m_pclContext->pclGetContextError());
    return false;
  });
}

// A table the program declared (CREATE TABLE describes it so) keeps its
// declaration after the rebuild: the declaration takes the new structure
// under its own names, or the next access would be opened on the former
// structure against the rebuilt file. The rebuild closed every access of
// the table, so that the declaration is the only user left of the former
// description. A table of the analysis has no declaration to renew.
void CTableManager::__xRenewDeclaration(const wchar_t* pszTable, const CTableDesc* pclNouvelle) {
  const CSection cs(this);
  CHashTableDesc::_stTABLEDESC* pst = nullptr;
  if (!m_hashTableDesc.bGetElement(pszTable, CHashTableDesc::eORIGINE_EXTERNE, &pst, nullptr) || pst == nullptr ||
      pst->pclDesc == pclNouvelle)
    return;
  const CTableDesc* pclAncienne = pst->pclDesc;
  CTableDesc* pclCopie = pclNouvelle->xpclGetClone(0, false);
  const CTenueReference<CTableDesc> clTenue(pclCopie, true);
  pclCopie->xSetLogicalName(pclAncienne->pszGetLogicalName());
  pclCopie->m_bDecritParProgramme = pclAncienne->m_bDecritParProgramme;
  if (pclCopie->pclGetDefaultRecord() == nullptr) pclCopie->xCreateDefaultRecord();
  (void)m_hashTableDesc.bRenewDescription(pszTable, pclCopie);
}

// ---- The forms the engine does not serve.

bool CTableManager::vbSQL_ItemInTableFromView(const wchar_t*, const wchar_t*, CXError*) { return false; }

ITableDesc* CTableManager::vpiGetTableDescFromView(const wchar_t*, const CTableauView*, ICacheTableDesc*, CXError*) {
  return nullptr;
}

bool CTableManager::vbPhysicalTableExist(const wchar_t*, CXError*) { return false; }

}  // namespace vj

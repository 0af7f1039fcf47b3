// What the engine context forwards to a file beside its writes: the forced
// write of a file, of a group or of every file (an open local file
// reopened in its mode, which writes what it holds), the sync of a file's
// writes that a transaction's end asks for, the bounds of the
// automatic identifiers, and the record and memos a transaction brings
// back into an access's buffer.
#include <cwchar>

#include "db/access/CDataAccess.h"
#include "db/analysis/CVJDInfoLiaison.h"
#include "db/context/CContext.h"
#include "db/module/ErreursQB.h"
#include "db/table/CTableQB.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CTableAccess.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

// Internal references of the errors raised here.
constexpr unsigned int kCTXEF_SOURCE = 3;
constexpr unsigned int kCTXEF_INCONNU = 83;
constexpr unsigned int kCTXEF_SOURCE_ACCES = 33;

// The local data file below an access (null: another kind).
CTableQB* CtxEF_pclTableLocale(CDataAccess* pcl) {
  CTableAccess* pclTable = pcl != nullptr ? pcl->vpclCastToTableAccess() : nullptr;
  return pclTable != nullptr ? dynamic_cast<CTableQB*>(pclTable->pclGetTable()) : nullptr;
}

CTableQB* CtxEF_xpclTableLocale(CDataAccess* pcl, unsigned int nPlace) {
  CTableQB* pclTable = CtxEF_pclTableLocale(pcl);
  if (pclTable == nullptr) xThrowError(kCTXEF_SOURCE_ACCES, nPlace, kQB_ERREUR_GPF);
  return pclTable;
}

}  // namespace

bool CContext::__xbForceEcriture(const wchar_t* pszNom) {
  CDataAccess* pclAcces = m_clTableManager.pclGetUserDataAccessIfOpened(pszNom);
  if (CtxEF_pclTableLocale(pclAcces) == nullptr) return false;
  pclAcces->vpclCastToTableAccess()->xReOpenSameMode();
  m_clTableManager.SetLastUsedDataAccess(pclAcces);
  return true;
}

bool CContext::bHForceEcriture(const wchar_t* pszFichier) {
  // The group view is built with the current analysis before the call.
  CVJDInfoGroupe clGroupe(m_clTableManager.pclGetAnalysis());
  STAppel st;
  st.pszTable = pszFichier;
  return bOperation(st, [&](STAppel&) {
    const bool bTous = pszFichier == nullptr || *pszFichier == 0 || std::wcscmp(pszFichier, L"*") == 0;
    const bool bGroupe = !bTous && __bEstGroupe(pszFichier, &clGroupe);
    if (bTous || bGroupe) {
      CListeFichiers clListe;
      __xListeFichiers(bGroupe ? &clGroupe : nullptr, bTous, &clListe);
      for (u32 i = 0; i < clListe.m_n; ++i) {
        if (clListe.m_p[i].pszDescription != nullptr) (void)__xbForceEcriture(clListe.m_p[i].pszDescription);
      }
      return true;
    }
    if (__xbForceEcriture(pszFichier)) return true;
    // A name known but not open has nothing to write.
    if (m_clTableManager.bTableNameExists(pszFichier, static_cast<signed char>(0))) return true;
    xThrowError(kCTXEF_SOURCE, kCTXEF_INCONNU, 70116u, pszFichier);
  });
}

void CContext::__xSynchroniseFichier(const wchar_t* pszFichier) {
  // A file closed since its writes is opened again: the sync of any of its
  // descriptions puts on disk what the system holds of it.
  CDataAccess* pclAcces = xpclGetUserDataAccess(pszFichier, eOPENTIME_LECTURE, 1, nullptr, 1, 0, false);
  CTableQB* pclTable = CtxEF_pclTableLocale(pclAcces);
  if (pclTable != nullptr) pclTable->xSynchronise();
}

bool CContext::bGetIdAutoBounds(const wchar_t* pszFichier, long long* pllMin, long long* pllMax) {
  STAppel st;
  st.pszTable = pszFichier;
  return bOperation(st, [&](STAppel& stAppel) {
    i64 nMin = 0;
    i64 nMax = 0;
    CDataAccess* pclAcces = xpclAccesAppel(stAppel, eOPENTIME_LECTURE);
    if (CTableAccess* pclTable = pclAcces->vpclCastToTableAccess(); pclTable != nullptr && pclTable->pclGetTable())
      pclTable->pclGetTable()->vxGetIdAutoBounds(&nMin, &nMax);
    else
      pclAcces->vxGetIdAutoBounds(&nMin, &nMax);
    if (pllMin != nullptr) *pllMin = nMin;
    if (pllMax != nullptr) *pllMax = nMax;
    return true;
  });
}

bool CContext::bSetIdAutoBounds(const wchar_t* pszFichier, long long llMin, long long llMax) {
  STAppel st;
  st.pszTable = pszFichier;
  return bOperation(st, [&](STAppel& stAppel) {
    CDataAccess* pclAcces = xpclAccesAppel(stAppel, eOPENTIME_ECRITURE);
    CtxEF_xpclTableLocale(pclAcces, 1)->vxSetIdAutoBounds(pclAcces, llMin, llMax);
    return true;
  });
}

bool CContext::bGetNextIdAutoBounds(const wchar_t* pszFichier, long long llNombre, long long* pllPremier,
                                    long long* pllDernier) {
  STAppel st;
  st.pszTable = pszFichier;
  return bOperation(st, [&](STAppel& stAppel) {
    i64 nPremier = 0;
    i64 nDernier = 0;
    CDataAccess* pclAcces = xpclAccesAppel(stAppel, eOPENTIME_ECRITURE);
    CtxEF_xpclTableLocale(pclAcces, 2)->vxGetNextIdAutoBounds(pclAcces, llNombre, &nPremier, &nDernier);
    if (pllPremier != nullptr) *pllPremier = nPremier;
    if (pllDernier != nullptr) *pllDernier = nDernier;
    return true;
  });
}

bool CContext::bSetRecordValue(const wchar_t* pszFichier, const void* pDonnees, unsigned int nTaille,
                               const void* pNulls, unsigned int nTailleNulls) {
  STAppel st;
  st.pszTable = pszFichier;
  return bOperation(st, [&](STAppel&) {
    // Found outside the call's record: the last used access stays.
    xpclGetUserDataAccess(pszFichier, eOPENTIME_SANS_OUVERTURE, 1, nullptr, 1, 0, true)
        ->vxSetRecordFromTransactionBuffer(pDonnees, nTaille, pNulls, nTailleNulls);
    return true;
  });
}

bool CContext::bSetMemoValue(const wchar_t* pszFichier, int nMemo, const void* pDonnees, unsigned int nTaille) {
  STAppel st;
  st.pszTable = pszFichier;
  return bOperation(st, [&](STAppel&) {
    xpclGetUserDataAccess(pszFichier, eOPENTIME_SANS_OUVERTURE, 1, nullptr, 1, 0, true)
        ->vxSetMemoFromTransactionBuffer(static_cast<u32>(nMemo), pDonnees, nTaille);
    return true;
  });
}

bool CContext::bSetInfoMemo(const wchar_t* pszFichier, int nMemo, const void* pDonnees, unsigned int nTaille) {
  STAppel st;
  st.pszTable = pszFichier;
  return bOperation(st, [&](STAppel&) {
    xpclGetUserDataAccess(pszFichier, eOPENTIME_SANS_OUVERTURE, 1, nullptr, 1, 0, true)
        ->vxSetInfoMemoFromTransactionBuffer(static_cast<u32>(nMemo), pDonnees, nTaille);
    return true;
  });
}

}  // namespace vj

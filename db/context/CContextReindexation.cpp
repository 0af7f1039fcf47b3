// The language's maintenance of index files: rebuilding them (or compacting
// the memos), checking them, the progress of a rebuild, the structure check
// mode, and the regeneration of a data file from its journal. The work is
// done on a private access of the table, so that the program's own access
// keeps its position and filters. A table held by a database server
// reindexes there; its index check is refused with 72326: that request is
// not built yet.
#include <cwchar>
#include <exception>
#include <string>

#include "db/access/CDataAccess.h"
#include "db/access/CJournalSrcRestore.h"
#include "db/context/CContext.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/table/CTableQB.h"
#include "db/tablemanager/CAccesPrive.h"
#include "db/tablemanager/CDataAccessQBClient.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CTableAccess.h"
#include "include/IGaugeControl.h"
#include "util/errors/CXError.h"
#include "util/files/CDiskFileChemins.h"

namespace vj {

namespace {

constexpr unsigned int kCTXR_SOURCE = 3;
constexpr unsigned int kCTXR_ERREUR_OPTION = 72302;
constexpr unsigned int kCTXR_ERREUR_COMPACTAGE = 72360;
constexpr int kCTXR_STATUT_MEMO = 5;
constexpr int kCTXR_MEMO_REINDEXATION = 1002;
constexpr int kCTXR_MEMO_VERIFICATION = 1000;
constexpr int kCTXR_RESULTAT_SAIN = 0;
constexpr int kCTXR_RESULTAT_ABIME = 1;
constexpr int kCTXR_RESULTAT_ECHEC = 2;
constexpr int kCTXR_STRUCTURE = 0x80000;

// The user errors that say an index is damaged.
bool CtxR_bIndexAbime(const CXError& e) {
  if (e.nNumErrorId() == 0 && e.nGetUserErrorCode() == 0) return true;
  switch (e.nGetDetailId() != 0 ? e.nGetDetailId() : e.nGetUserErrorCode()) {
    case 71604:
    case 73505:
    case 71503:
    case 71505:
    case 71501:
    case 71502:
      return true;
    default:
      return false;
  }
}

void CtxR_PrepareJauge(IGaugeControl* piJauge) {
  if (piJauge == nullptr) return;
  piJauge->SetMin(0);
  piJauge->SetMax(100);
  piJauge->SetCurrentValue(0);
}

}  // namespace

int CContext::s_nPourcentageReindexation(int nPourcentage) {
  return nPourcentage >= 1 && nPourcentage <= 100 ? nPourcentage : kREINDEXATION_POURCENTAGE_DEFAUT;
}

int CContext::s_nCodeReindexe55(const CXError& clErreur) {
  switch (clErreur.nGetDetailId()) {
    case 70101:
      return 13;
    case 70114:
    case 70116:
    case 70117:
    case 70118:
    case 70132:
      return 6;
    case 70407:
    case 70602:
    case 72109:
      return 3;
    case 71301:
    case 71302:
    case 71304:
    case 71305:
    case 71306:
    case 71307:
    case 71310:
      return 15;
    case 71312:
      return 9;
    case 72121:
      return 11;
    case 72302:
      return 14;
    default:
      return 7;
  }
}

void CContext::xHReindexe(const wchar_t* pszTable, const wchar_t* psz2, const wchar_t* psz3, u32 nOptions,
                          IGaugeControl* piJauge, int nPourcentage) {
  // 1.
  if (nOptions > kREINDEXATION_OPTIONS) xThrowError(kCTXR_SOURCE, 70, kCTXR_ERREUR_OPTION);
  if ((nOptions & kREINDEXATION_COMPACTE_MEMOS) != 0 && (nOptions & kREINDEXATION_SANS_COMPACTAGE) != 0)
    xThrowError(kCTXR_SOURCE, 71, kCTXR_ERREUR_COMPACTAGE);
  nPourcentage = s_nPourcentageReindexation(nPourcentage);
  // 2. A table of a server reindexes there, the options and the two names
  // as given (the server's functions checked by its access).
  if (m_clTableManager.bIsClientServeur(pszTable)) {
    auto* pclServeur = dynamic_cast<CDataAccessQBClient*>(
        xpclGetUserDataAccess(pszTable, eOPENTIME_SANS_OUVERTURE, 1, nullptr, 1, 0, true));
    if (pclServeur == nullptr) xThrowError(kCTXR_SOURCE, 72, kQB_ERREUR_GPF);
    pclServeur->xHReindexe(nOptions, piJauge, static_cast<u32>(nPourcentage), psz2, psz3);
    return;
  }
  // 3. A private access, on the file the two names build when both are given.
  std::wstring sChemin;
  if (psz2 != nullptr && *psz2 != 0 && psz3 != nullptr && *psz3 != 0) {
    wchar_t sz[CDiskFileChemins::kTailleChemin] = {};
    CDiskFileChemins::MakePath(sz, psz3, psz2, L"");
    sChemin = sz;
  }
  CAccesPrive clAcces(&m_clTableManager,
                      __xpclGetNewDataAccess(pszTable, sChemin.empty() ? nullptr : sChemin.c_str(), 0));
  CDataAccess* pcl = clAcces.pcl();
  pcl->xConnectStatusItemSource(L"*", CDataAccess::kSTATUS_NOUVEAU, true);
  pcl->vxnSetStatus(L"*", kCTXR_STATUT_MEMO, kCTXR_MEMO_REINDEXATION, false);
  CtxR_PrepareJauge(piJauge);
  CTableAccess* pclTable = pcl->vxpclCheckCastToTableAccess();
  // The table access refuses 0x800 and compacts the memos for 0x1000; a
  // rebuild with a gauge goes to the table itself, which moves it.
  if (piJauge == nullptr || (nOptions & (CTableAccess::kREINDEX_REFUSE | kREINDEXATION_COMPACTE_MEMOS)) != 0) {
    pclTable->xHReindexe(nOptions, static_cast<u32>(nPourcentage));
    return;
  }
  CDataAccess::CSection cs(pcl);
  pclTable->xDefineTable();
  auto* pclQB = dynamic_cast<CTableQB*>(pclTable->pclGetTable());
  if (pclQB == nullptr) {
    pclTable->xHReindexe(nOptions, static_cast<u32>(nPourcentage));
    return;
  }
  pclQB->xHReindexe(pcl, nOptions, piJauge, static_cast<u32>(nPourcentage));
}

// 4. The user access of a named table becomes the last used one; a failure
// there changes nothing.
void CContext::__DerniereTableUtilisee(const wchar_t* pszTable) {
  if (pszTable == nullptr || *pszTable == 0) return;
  try {
    m_clTableManager.SetLastUsedDataAccess(
        xpclGetUserDataAccess(pszTable, eOPENTIME_SANS_OUVERTURE, 1, nullptr, 1, 0, false));
  } catch (...) {
  }
}

bool CContext::bHReindexe(const wchar_t* pszFichier, const wchar_t* pszNom2, const wchar_t* pszNom3, int nMode,
                          IGaugeControl* piJauge) {
  return bHReindexeEx(pszFichier, pszNom2, pszNom3, nMode, piJauge, kREINDEXATION_POURCENTAGE);
}

bool CContext::bHReindexeEx(const wchar_t* pszFichier, const wchar_t* pszNom2, const wchar_t* pszNom3, int nMode,
                            IGaugeControl* piJauge, unsigned int nOptions) {
  STAppel st;
  st.pszTable = pszFichier;
  const bool b = bOperation(st, [&](STAppel&) {
    xHReindexe(pszFichier, pszNom2, pszNom3, static_cast<u32>(nMode), piJauge, static_cast<int>(nOptions));
    return true;
  });
  __DerniereTableUtilisee(pszFichier);
  return b;
}

bool CContext::bHReindexe_55(int* pnCode, const wchar_t* pszFichier, const wchar_t* pszNom2, const wchar_t* pszNom3,
                             int nMode, IGaugeControl* piJauge) {
  STAppel st;
  st.pszTable = pszFichier;
  const bool b = bOperation(st, [&](STAppel&) {
    try {
      xHReindexe(pszFichier, pszNom2, pszNom3, static_cast<u32>(nMode), piJauge, kREINDEXATION_POURCENTAGE);
    } catch (CXError& e) {
      if (pnCode != nullptr) *pnCode = s_nCodeReindexe55(e);
      throw;
    } catch (...) {
      if (pnCode != nullptr) *pnCode = 7;
      throw;
    }
    if (pnCode != nullptr) *pnCode = 0;
    return true;
  });
  __DerniereTableUtilisee(pszFichier);
  return b;
}

bool CContext::bHReindexationEnCours(int* pnProgression, const wchar_t* pszFichier, IGaugeControl* piJauge) {
  STAppel st;
  st.pszTable = pszFichier;
  if (pnProgression != nullptr) *pnProgression = 0;
  return bOperation(st, [&](STAppel&) {
    CDataAccess* pcl = xpclAccesAppel(st, eOPENTIME_SANS_OUVERTURE);
    auto* pclServeur = dynamic_cast<CDataAccessQBClient*>(pcl);
    const int n = pclServeur != nullptr ? static_cast<int>(pclServeur->vxnGetReindexationInProgress(piJauge))
                                        : pcl->vxpclCheckCastToTableAccess()->vxnGetReindexationInProgress(piJauge);
    if (pnProgression != nullptr) *pnProgression = n;
    return true;
  });
}

void CContext::xHVerifieIndex(int* pnResultat, std::wstring* psTexte, const wchar_t* pszTable,
                              const wchar_t* pszCle, IGaugeControl* piJauge) {
  // 1.
  *pnResultat = kCTXR_RESULTAT_ECHEC;
  CAccesPrive clAcces(&m_clTableManager, __xpclGetNewDataAccess(pszTable, nullptr, 0));
  CDataAccess* pcl = clAcces.pcl();
  pcl->xConnectStatusItemSource(L"*", CDataAccess::kSTATUS_NOUVEAU, true);
  // 2, 4. Opened for reading when it must be (a failure there is left to
  // the check itself).
  if (pcl->vbNeedOpen(0, true)) {
    try {
      __xAutoOpen(pcl, false);
    } catch (...) {
    }
  }
  // 3. The check reads the memo items as it finds them.
  pcl->vxnSetStatus(L"*", kCTXR_STATUT_MEMO, kCTXR_MEMO_VERIFICATION, false);
  CtxR_PrepareJauge(piJauge);
  // 5, 6.
  try {
    pcl->vxpclCheckCastToTableAccess()->xHVerifieIndex(pszCle, psTexte);
  } catch (const CXError& e) {
    if (!CtxR_bIndexAbime(e)) throw;
    *pnResultat = kCTXR_RESULTAT_ABIME;
    if (psTexte->empty()) psTexte->assign(e.pszGetUserMessage());
    if (psTexte->empty()) psTexte->assign(L"index damaged");
    return;
  }
  *pnResultat = psTexte->empty() ? kCTXR_RESULTAT_SAIN : kCTXR_RESULTAT_ABIME;
}

bool CContext::bHVerifieIndex(int* pnResultat, const wchar_t* pszFichier, const wchar_t* pszRubrique,
                              IGaugeControl* piJauge) {
  STAppel st;
  st.pszTable = pszFichier;
  st.nStatut |= kSTATUT_SANS_REPARATION;  // no automatic repair during a check
  int nResultat = kCTXR_RESULTAT_ECHEC;
  const bool b = bOperation(st, [&](STAppel&) {
    nResultat = kCTXR_RESULTAT_ECHEC;
    if (m_clTableManager.bIsClientServeur(pszFichier)) xThrowError(kCTXR_SOURCE, 73, kQB_ERREUR_GPF);
    std::wstring sTexte;
    xHVerifieIndex(&nResultat, &sTexte, pszFichier, pszRubrique, piJauge);
    // 4. The text of the last check is kept for the error functions.
    if (!sTexte.empty()) {
      m_sTexteVerificationIndex = sTexte;
      nResultat = kCTXR_RESULTAT_ABIME;
    } else if (nResultat != kCTXR_RESULTAT_ABIME) {
      nResultat = kCTXR_RESULTAT_SAIN;
    }
    return true;
  });
  if (pnResultat != nullptr) *pnResultat = b ? nResultat : kCTXR_RESULTAT_ECHEC;
  if (b) __DerniereTableUtilisee(pszFichier);
  return b;
}

bool CContext::bHRegenereFichier(const wchar_t* pszJournal, const wchar_t* pszMotDePasse, const wchar_t* pszRepertoire,
                                 int nMode, const wchar_t* pszDebut, const wchar_t* pszFin,
                                 IGaugeControl* piJaugeEnreg, IGaugeControl* piJaugeIndex) {
  STAppel st;
  st.pszTable = pszJournal;
  return bOperation(st, [&](STAppel&) {
    // 1. A server connection of that name: its request is not built.
    if (pszJournal != nullptr && m_clTableManager.xpclGetConnectionDescriptionCSIfExist(pszJournal) != nullptr)
      xThrowError(kCTXR_SOURCE, 74, kQB_ERREUR_GPF);
    // 2.
    if (nMode == 0) return true;
    if (nMode < 0 || nMode > 3) xThrowError(kCTXR_SOURCE, 75, kCTXR_ERREUR_OPTION);
    CJournalSrcRestore clRestauration(this);
    clRestauration.xInit(pszJournal, pszMotDePasse, pszRepertoire, pszDebut, pszFin, piJaugeEnreg, piJaugeIndex);
    clRestauration.xRestore(static_cast<u32>(nMode));
    return true;
  });
}

bool CContext::bHRegenereFichierCS(const wchar_t* /*pszConnexion*/, const wchar_t* pszFichier,
                                   const wchar_t* /*pszNom3*/, const wchar_t* /*pszNom4*/, unsigned int nOptions,
                                   const wchar_t* /*pszDebut*/, const wchar_t* /*pszFin*/,
                                   IGaugeControl* /*piJaugeEnreg*/, IGaugeControl* /*piJaugeIndex*/) {
  STAppel st;
  st.pszTable = pszFichier;
  return bOperation(st, [&](STAppel&) {
    if (nOptions == 0) return true;
    if (nOptions > 3) xThrowError(kCTXR_SOURCE, 76, kCTXR_ERREUR_OPTION);
    xThrowError(kCTXR_SOURCE, 77, kQB_ERREUR_GPF);  // the server's request is not built
  });
}

bool CContext::bHVerifieStructure(int* pnResultat, const wchar_t* pszFichier, int nMode) {
  STAppel st;
  st.pszTable = pszFichier;
  if (pnResultat != nullptr) *pnResultat = kCTXR_STRUCTURE;
  return bOperation(st, [&](STAppel&) {
    if (nMode < kCTXR_STRUCTURE || nMode > kCTXR_STRUCTURE + 3) xThrowError(kCTXR_SOURCE, 78, kCTXR_ERREUR_OPTION);
    const int n = m_clTableManager.xeHVerifieStructure(pszFichier, nMode);
    if (pnResultat != nullptr) *pnResultat = n;
    return true;
  });
}

}  // namespace vj

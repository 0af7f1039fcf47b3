// The context's data accesses by name opened by themselves at their first
// use, and the language's explicit opening and closing of one table, a
// group of the analysis or every table; the closing, for the engine
// manager, of every access on one physical file.
#include <cwchar>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/analysis/CAnalysis.h"
#include "db/analysis/CVJDInfoLiaison.h"
#include "db/context/CContext.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/table/CTable.h"
#include "db/tablemanager/CDataAccessQBClient.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CTableAccess.h"
#include "util/errors/CXError.h"
#include "util/files/IXStream.h"
#include "util/strings/StringCompare.h"

namespace vj {

namespace {

// Where the file functions' errors come from (their internal reference).
constexpr unsigned int kCTXO_SOURCE = 24;
// System errors of a missing file and of a path through a missing directory.
constexpr unsigned int kCTXO_FICHIER_ABSENT = 2;
constexpr unsigned int kCTXO_REPERTOIRE_ABSENT = 20;
// The wrong password, as users see it.
constexpr unsigned int kCTXO_MAUVAIS_MOT_DE_PASSE = 70022;

// Only the one-character text counts: "*" is true, "*A" is an ordinary name.
bool CtxO_bEtoile(const wchar_t* psz) { return psz != nullptr && psz[0] == L'*' && psz[1] == 0; }
bool CtxO_bVide(const wchar_t* psz) { return psz == nullptr || *psz == 0; }

// The first failure is the one reported.
void CtxO_GardePremier(CXError* pclEchec, const CXError& cl) {
  // An empty error object counts as a free place, and a null pointer means that the caller does
  // not want the failure.
  if (pclEchec != nullptr && !CContext::bPorteEchec(*pclEchec)) *pclEchec = cl;
}

}  // namespace

CDataAccess* CContext::__xpclAccesFichier(const wchar_t* pszNom, const wchar_t* pszPassword) {
  // The access is found but not opened, since the callers choose the mode themselves; an error
  // left from its filling is still raised.
  return xpclGetUserDataAccess(pszNom, eOPENTIME_SANS_OUVERTURE, 1, pszPassword, 1, 0, true);
}

// One of the three signs is enough: an error holding just system code 2, with no user code, is
// already a failure.
bool CContext::bPorteEchec(const CXError& cl) {
  return cl.eGetErrorLevel() != CXError::ERRORLEVEL_NONE || cl.nGetUserErrorCode() != 0 ||
         cl.dwGetSystemErrorCode() != 0;
}

int CContext::xeModeHOuvre(int eHAcces) {
  switch (eHAcces) {
    case 1:
      return IXStream::ACCESS_LECTURE;
    case 2:
      // Not a mode to open with: __xpclHOuvre takes ACCESS_AUCUN as "the best mode available",
      // read-write and then read-only.
      return IXStream::ACCESS_AUCUN;
    case 3:
      return IXStream::ACCESS_LECTURE_ECRITURE;
    default:
      xThrowError(kCTXO_SOURCE, 1, 72302u);
  }
}

CDataAccess* CContext::__xpclHOuvre(const wchar_t* pszNom, const wchar_t* pszPassword, int eAcces) {
  CDataAccess* pclAcces = __xpclAccesFichier(pszNom, pszPassword);
  // Open in a sufficient mode: kept as it is, its password not tested again.
  if (!pclAcces->vbNeedOpen(eAcces, eAcces == IXStream::ACCESS_AUCUN) &&
      pclAcces->eGetAccessType() != CDataAccessQBClient::kTYPE) {
    return pclAcces;
  }
  // A mode asked for by name gets one attempt, and its failure goes to the caller.
  if (eAcces != IXStream::ACCESS_AUCUN) {
    pclAcces->xHOuvre(eAcces, 0, pszPassword);
    return pclAcces;
  }
  // This failure is dropped because a second try follows: a file that can only be read fails here
  // and opens below. If both fail, the caller sees the read-only attempt's error.
  try {
    pclAcces->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, kOUVERTURE_AUTOMATIQUE, pszPassword);
    return pclAcces;
  } catch (...) {
  }
  pclAcces->xHOuvre(IXStream::ACCESS_LECTURE, kOUVERTURE_AUTOMATIQUE, pszPassword);
  return pclAcces;
}

CDataAccess* CContext::__xpclGetNewDataAccess(const wchar_t* pszNom, const wchar_t* pszChemin, int nOptions) {
  std::wstring sNom;
  if (CtxO_bVide(pszNom)) {
    // The name is copied so that it does not depend on the last used access while the new one is
    // being made.
    sNom = m_clTableManager.xpclGetLastUsedDataAccess()->pszGetName();
    pszNom = sNom.c_str();
  }
  // Bit 1 of the options is reversed here: set, it gives b = 0. It is then removed from the flags,
  // so nOptions = 1 ends as b = 0 and nFlags = 0.
  const signed char b = (nOptions & 1) == 0 ? 1 : 0;
  // The other bits go on, but none may make it the user access.
  const int nFlags = nOptions & ~(1 | CTableManager::kFLAG_ACCES_UTILISATEUR);
  return m_clTableManager.xpclGetNewDataAccess(pszNom, b, pszChemin, nullptr, b, nFlags, 0);
}

bool CContext::__bEstGroupe(const wchar_t* pszNom, CVJDInfoGroupe* pclGroupe) {
  // "*" is excluded before the lookup, so it keeps its meaning of every table even against a group
  // of that name.
  return !CtxO_bEtoile(pszNom) && m_clTableManager.bIsFileGroupName(pszNom, pclGroupe);
}

void CContext::__xListeFichiers(CVJDInfoGroupe* pclGroupe, bool bAlias, CListeFichiers* pclListe) {
  if (pclGroupe != nullptr) {
    m_clTableManager.xMakeTableOfGroupDescriptionArray(pclGroupe, &pclListe->m_n, &pclListe->m_p,
                                                       CTableManager::kLISTE_AUTRES_TABLES, 0);
    // Marks where the tables end in the array. Aliases are appended after them: with 5 tables and
    // 2 aliases, m_n is 7, m_nTables is 5, and entries 5 and 6 are the aliases.
    pclListe->m_nTables = pclListe->m_n;
    return;
  }
  m_clTableManager.xMakeTableDescriptionArray(CTableManager::kLISTE_PROGRAMME, &pclListe->m_n, &pclListe->m_p, 0);
  pclListe->m_nTables = pclListe->m_n;
  if (!bAlias) return;
  u32 nAlias = 0;
  m_clTableManager.xMakeAliasDescriptionArray(&pclListe->m_p, pclListe->m_n, &nAlias, false);
  pclListe->m_n += nAlias;
}

bool CContext::bHOuvre(const wchar_t* pszFichier, const wchar_t* pszMotDePasse, int nAcces) {
  STAppel st;
  st.pszTable = pszFichier;
  // The password a wrong one was given with is not given again.
  const wchar_t* pszPassword = pszMotDePasse;
  return bOperation(st, [&](STAppel& stAppel) {
    // Without a name, the last used access is put in the call state so that an error can still
    // name a table. It may be null, which __pszTableOnError accepts.
    if (CtxO_bVide(pszFichier)) stAppel.pclAcces = m_clTableManager.pclGetLastUsedDataAccess();
    xHOuvreFichiers(pszFichier, &pszPassword, nAcces);
    return true;
  });
}

bool CContext::bHFerme(const wchar_t* pszFichier) {
  STAppel st;
  st.pszTable = pszFichier;
  return bOperation(st, [&](STAppel&) {
    xHFermeFichiers(pszFichier);
    return true;
  });
}

// Opens one table, a group or, for "*", every table. The password is passed by address because
// this method may withdraw it for the next attempt.
void CContext::xHOuvreFichiers(const wchar_t* pszNom, const wchar_t** ppszPassword, int eHAcces) {
  try {
    CVJDInfoGroupe clGroupe(m_clTableManager.pclGetAnalysis());
    const bool bGroupe = __bEstGroupe(pszNom, &clGroupe);
    if (bGroupe || CtxO_bEtoile(pszNom)) {
      CListeFichiers clListe;
      __xListeFichiers(bGroupe ? &clGroupe : nullptr, false, &clListe);
      // The mode is converted before the first table is opened, so an invalid one leaves nothing
      // half done.
      const int eAcces = xeModeHOuvre(eHAcces);
      std::wstring sEchec;
      // Tables opened through their server are handled together here; the loop below opens one by
      // one those that __bOpenCloseCSList does not claim.
      __xHCreationSiInexistantHouvreCSList(true, clListe.m_p, clListe.m_n, 0, *ppszPassword, eAcces, &sEchec);
      for (u32 i = 0; i < clListe.m_n; ++i) {
        const STEntreeFichier& st = clListe.m_p[i];
        if (!__bOpenCloseCSList(st.pclServer, st.pszDescription))
          (void)__xpclHOuvre(st.pszDescription, *ppszPassword, eAcces);
      }
      return;
    }
    const int eAcces = xeModeHOuvre(eHAcces);
    // An empty name: the last used access's connection (72117 without one).
    CNAQBConnection* pclConnexion = m_clTableManager.xpclGetQBServer(pszNom, true);
    CDataAccess* pclAcces = __bOpenCloseCSList(pclConnexion, pszNom)
                                ? __xpclHouvreCSNew(pszNom, *ppszPassword, eAcces)
                                : __xpclHOuvre(pszNom, *ppszPassword, eAcces);
    // Only the opening of a single table changes the last used access; the group path returns
    // before this.
    m_clTableManager.SetLastUsedDataAccess(pclAcces);
  } catch (CXError& e) {
    // With no user code, the error comes straight from the system. A missing file or directory is
    // given level 2.
    if (e.nGetUserErrorCode() == 0 && (e.dwGetSystemErrorCode() == kCTXO_FICHIER_ABSENT ||
                                       e.dwGetSystemErrorCode() == kCTXO_REPERTOIRE_ABSENT)) {
      e.SetErrorLevel(CXError::ERRORLEVEL_2);
    }
    // ppszPassword points outside the operation's body, so a new attempt starts with the null set
    // here and not with the refused password.
    if (__nGetUserErrorCodeForUser(&e) == kCTXO_MAUVAIS_MOT_DE_PASSE) *ppszPassword = nullptr;
    // Rethrows the same object, caught by reference, so the level set above goes with it.
    throw;
  }
}

// Closes one access and records a failure in pclEchec, without throwing, so that closing a whole
// list can go on. The access is returned even if its closing failed; null means that none was
// found.
CDataAccess* CContext::pclHFerme(const wchar_t* pszNom, CXError* pclEchec) {
  CDataAccess* pclAcces = nullptr;
  try {
    pclAcces = CtxO_bVide(pszNom) ? m_clTableManager.pclGetLastUsedDataAccess()
                                  : m_clTableManager.pclGetUserDataAccessIfOpened(pszNom);
  } catch (...) {
    // A name that cannot be looked up is treated as a table that is not open.
    return nullptr;
  }
  // A query is returned as found, without being closed.
  if (pclAcces == nullptr || pclAcces->vbQuery()) return pclAcces;
  try {
    pclAcces->vxHFerme(true, false);
  } catch (const CXError& e) {
    CtxO_GardePremier(pclEchec, e);
  } catch (const std::bad_alloc&) {
    _CXErrorModule7 cl;
    cl.SetUserError(&gstMyModuleInfo7, 72319);
    QBAddReferenceIE(&cl, kCTXO_SOURCE, 2);
    CtxO_GardePremier(pclEchec, cl);
  } catch (...) {
    _CXErrorModule7 cl;
    cl.SetUserError(&gstMyModuleInfo7, kQB_ERREUR_GPF);
    QBAddReferenceIE(&cl, kCTXO_SOURCE, 3);
    CtxO_GardePremier(pclEchec, cl);
  }
  return pclAcces;
}

void CContext::__xHFermeAllTableOrGroup(CVJDInfoGroupe* pclGroupe, CXError* pclEchec) {
  CListeFichiers clListe;
  // Without a group the list covers every table and the aliases as well; a group's list has no
  // aliases.
  __xListeFichiers(pclGroupe, pclGroupe == nullptr, &clListe);
  // Server tables are closed together first, and the loop skips them.
  __xHFermeAllTableCS(clListe.m_p, clListe.m_n, clListe.m_nTables, pclEchec);
  for (u32 i = 0; i < clListe.m_n; ++i) {
    const STEntreeFichier& st = clListe.m_p[i];
    if (__bOpenCloseCSList(st.pclServer, st.pszDescription)) continue;
    if (i >= clListe.m_nTables) {
      // An alias of a query or of a view stays open.
      const CDataAccess* pcl = m_clTableManager.pclGetUserDataAccessIfOpened(st.pszDescription);
      if (pcl != nullptr && (pcl->vbQuery() || pcl->vbView())) continue;
    }
    (void)pclHFerme(st.pszDescription, pclEchec);
  }
}

void CContext::xHFermeFichiers(const wchar_t* pszNom) {
  _CXErrorModule7 clEchec;
  CVJDInfoGroupe clGroupe(m_clTableManager.pclGetAnalysis());
  if (__bEstGroupe(pszNom, &clGroupe)) {
    // Null and "" differ here: "" closes everything, like "*", while null reaches pclHFerme and
    // closes the last used access.
    __xHFermeAllTableOrGroup(&clGroupe, &clEchec);
  } else if ((pszNom != nullptr && *pszNom == 0) || CtxO_bEtoile(pszNom)) {
    __xHFermeAllTableOrGroup(nullptr, &clEchec);
  } else if (CDataAccess* pcl = pclHFerme(pszNom, &clEchec)) {
    m_clTableManager.SetLastUsedDataAccess(pcl);
  }
  // Tested after all the closings, so one table that fails does not keep the others open; the
  // first failure recorded is then thrown.
  if (!bPorteEchec(clEchec)) return;
  clEchec.SetErrorLevel(CXError::ERRORLEVEL_2);
  throw clEchec;
}

bool CContext::bCanUseQB(const wchar_t* pszNom) {
  if (pszNom == nullptr) return false;
  // Outside the assistance any name is accepted. During it, only the table being assisted may be
  // used.
  if (!m_bDansAssistance) return true;
  return STR_nCompareW(pszNom, m_sTableAssistee.c_str(), 3) == 0;
}

bool CContext::bCloseDataSource(const wchar_t* pszNom) {
  // Held until the return, so the table manager is not changed by another thread that takes the
  // same lock.
  std::lock_guard<CVerrouLegerReentrant> verrou(m_mutexContexte);
  try {
    return m_clTableManager.bCloseDataSource(pszNom);
  } catch (...) {
    // An exception becomes a plain false, and the context error is not filled.
    return false;
  }
}

void CContext::CloseDataAccessClassicFromPhysicalName(const wchar_t* pszNom) {
  // The table manager's close of the accesses on that file lets them go
  // whole (open or not): the next use finds the file afresh.
  std::lock_guard<CVerrouLegerReentrant> verrou(m_mutexContexte);
  m_clTableManager.CloseDataAccessClassicFromPhysicalName(pszNom);
}

}  // namespace vj

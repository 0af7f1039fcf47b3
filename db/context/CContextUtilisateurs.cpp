// The accounts and rights of a database server: the context's user, group
// and client records sent, read and reset, access to a database denied and
// given back, and the rights of a user or group read and changed. The
// requests themselves are the table manager's (users and groups) and the
// server client's (rights); each operation here is one operation frame.
//
// The user's password (variable 54) never leaves the record in clear: the
// table manager sends its digest, and only when the language wrote it.
#include <memory>
#include <string>

#include "db/analysis/CVJDANALYSE.h"
#include "db/access/CDataAccess.h"
#include "db/clientserver/CQBClient.h"
#include "db/connection/CNAQBConnection.h"
#include "db/connection/CNAQBConnectionDescription.h"
#include "db/context/CContext.h"
#include "db/context/CConvertConst.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/tablemanager/CAccesPrive.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tablemanager/TMRequetesServeur.h"
#include "db/tables/CTableAccess.h"
#include "util/any/CAny.h"
#include "util/buffers/CVJBuffer.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

// Goes with a second number at each throw here. The numbers 1 to 12 are each used once in this
// file, counting those handed to the tmserveur helpers (3, 7, 9 and 10), so a new check needs a
// number of its own.
constexpr unsigned int kCTXU_SOURCE = 105;
constexpr u32 kCTXU_FONC_DROITS = 44;
constexpr unsigned int kCTXU_ERREUR_VALEURS = 73330;
constexpr unsigned int kCTXU_ERREUR_SANS_BASE = 73209;
// Object kinds of the rights functions.
constexpr int kCTXU_OBJET_BASE = 2;
constexpr int kCTXU_OBJET_FICHIER = 4;
constexpr int kCTXU_OBJET_VUE = 8;

// A text of the table manager (new[], null when empty) handed to the
// caller as a heap block it gives back with FreeMemory.
void CtxU_Sortie(wchar_t* pszTM, wchar_t** ppszSortie) {
  // The block is owned before the copy is made, so it is freed with delete[] even if the copy
  // throws. A null text becomes an empty one, so an empty list still goes through the same
  // allocation as a full one.
  const std::unique_ptr<wchar_t[]> p(pszTM);
  *ppszSortie = CContext::__s_pszNouveauTexte(p != nullptr ? p.get() : L"");
}

bool CtxU_bVide(const wchar_t* psz) { return psz == nullptr || *psz == L'\0'; }

}  // namespace

bool CContext::bHAjouteUtilisateur(const wchar_t* pszConnexion) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    // The table manager's method gives back no status, so reaching the return means success and a
    // failure can only arrive as an exception inside the frame. The other operations that end in a
    // plain return true work the same way.
    m_clTableManager.xHAjouteUtilisateur(pszConnexion);
    return true;
  });
}

bool CContext::bHInfoUtilisateur(const wchar_t* pszConnexion, const wchar_t* pszUtilisateur) {
  STAppel st;
  // Here the table manager's own boolean is the result of the operation, so the call can answer
  // false without any exception having been thrown.
  return bOperation(st, [&](STAppel&) { return m_clTableManager.xbHInfoUtilisateur(pszConnexion, pszUtilisateur); });
}

bool CContext::bSupprimeUtilisateur(const wchar_t* pszConnexion, const wchar_t* pszUtilisateur) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    m_clTableManager.xSupprimeUtilisateur(pszConnexion, pszUtilisateur);
    return true;
  });
}

bool CContext::bHModifieUtilisateur(const wchar_t* pszConnexion, const wchar_t* pszUtilisateur) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    m_clTableManager.xHModifieUtilisateur(pszConnexion, pszUtilisateur);
    return true;
  });
}

bool CContext::bHListeUtilisateur(wchar_t** ppszListe, const wchar_t* pszConnexion) {
  // The output is nulled before the frame opens, so a caller whose call fails finds null and not
  // an old pointer it might free a second time.
  if (ppszListe != nullptr) *ppszListe = nullptr;
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    // The null test is made again inside the lambda, so that the error is raised within the
    // operation frame and not thrown directly at the caller.
    if (ppszListe == nullptr) xThrowError(kCTXU_SOURCE, 1, 72302u);
    wchar_t* psz = nullptr;
    m_clTableManager.xHListeUtilisateur(&psz, pszConnexion);
    CtxU_Sortie(psz, ppszListe);
    return true;
  });
}

bool CContext::bHListeGroupe(wchar_t** ppszListe, const wchar_t* pszConnexion) {
  if (ppszListe != nullptr) *ppszListe = nullptr;
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    if (ppszListe == nullptr) xThrowError(kCTXU_SOURCE, 2, 72302u);
    wchar_t* psz = nullptr;
    m_clTableManager.xHListeGroupe(&psz, pszConnexion);
    CtxU_Sortie(psz, ppszListe);
    return true;
  });
}

bool CContext::bHRAZUtilisateur() {
  CVerrouOperation verrou(this);
  // Vide also lowers byVariable54Ecrite, so a password written before the reset no longer counts
  // as written, and it puts the first number back to 1, not 0.
  m_stUtilisateur.Vide();
  return true;
}

bool CContext::bHRAZGroupe() {
  CVerrouOperation verrou(this);
  m_stGroupe.Vide();
  return true;
}

bool CContext::bHRAZClient() {
  CVerrouOperation verrou(this);
  // The texts are emptied in place and not replaced, because bGetVariableAdresse hands out their
  // addresses for variables 72 to 76.
  for (int i = 0; i < CClientInfo::kNB_TEXTES; ++i) m_clClientInfo.psGetTexte(i)->Vide();
  return true;
}

bool CContext::bHAjouteGroupe(const wchar_t* pszConnexion) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    m_clTableManager.xHAjouteGroupe(pszConnexion);
    return true;
  });
}

bool CContext::bHSupprimeGroupe(const wchar_t* pszConnexion, const wchar_t* pszGroupe) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    m_clTableManager.xHSupprimeGroupe(pszConnexion, pszGroupe);
    return true;
  });
}

bool CContext::bHModifieGroupe(const wchar_t* pszConnexion, const wchar_t* pszGroupe) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    m_clTableManager.xHModifieGroupe(pszConnexion, pszGroupe);
    return true;
  });
}

bool CContext::bHInfoGroupe(const wchar_t* pszConnexion, const wchar_t* pszGroupe) {
  STAppel st;
  return bOperation(st, [&](STAppel&) { return m_clTableManager.xbHInfoGroupe(pszConnexion, pszGroupe); });
}

// This method keeps no note of the denial in the context, so bFinHInterditAccesBaseDeDonnees has
// to be given the connection and the database again.
bool CContext::bHInterditAccesBaseDeDonnees(const wchar_t* pszConnexion, const wchar_t* pszBase) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    m_clTableManager.xHInterditAccesBaseDeDonnees(pszConnexion, pszBase);
    return true;
  });
}

bool CContext::bFinHInterditAccesBaseDeDonnees(const wchar_t* pszConnexion, const wchar_t* pszBase) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    m_clTableManager.xFinHInterditAccesBaseDeDonnees(pszConnexion, pszBase);
    return true;
  });
}

// Common first step of bHModifieDroit and bHInfoDroit: finds the connection, makes sure a database
// is known where the object kind needs one, and turns the file name into the one to send. When
// *pbFichier comes back false, *psFichier is empty and the callers send a null file name.
CNAQBConnection* CContext::__xpclConnexionDroits(const wchar_t* pszConnexion, int nObjet, const wchar_t* pszBase,
                                                 bool bVueSansBase, const wchar_t* pszFichier,
                                                 std::wstring* psFichier, bool* pbFichier) {
  CNAQBConnection* pclCnx = m_clTableManager.xpclGetConnectionCS(pszConnexion);
  tmserveur::xExige(pclCnx, kCTXU_FONC_DROITS, 3);
  // A view (8) needs a database when rights are changed, since bHModifieDroit passes false for
  // bVueSansBase, but not when they are read, since bHInfoDroit passes true. A kind other than 2,
  // 4 or 8 is not tested for a database here.
  const bool bBaseExigee = nObjet == kCTXU_OBJET_BASE || nObjet == kCTXU_OBJET_FICHIER ||
                           (nObjet == kCTXU_OBJET_VUE && !bVueSansBase);
  // An empty database name is accepted when the connection's description has a default one. The
  // default is only tested for: pszBase is not replaced, and the callers send it on as they
  // received it.
  if (bBaseExigee && CtxU_bVide(pszBase)) {
    const CNAQBConnectionDescription* pclDesc = pclCnx->pclGetDescription();
    if (pclDesc == nullptr || CtxU_bVide(pclDesc->pszGetConnectionDefaultDataBase()))
      xThrowError(kCTXU_SOURCE, 4, kCTXU_ERREUR_SANS_BASE, tmserveur::pszNomConnexion(pclCnx));
  }
  *pbFichier = !CtxU_bVide(pszFichier);
  psFichier->clear();
  if (*pbFichier) {
    // A name the table manager knows is replaced by its physical name. An unknown one is sent as
    // written, so rights can also be asked for a file the program has not declared.
    if (m_clTableManager.bTableNameExists(pszFichier, static_cast<signed char>(1)))
      m_clTableManager.xGetPhysicalNameCS(pszFichier, psFichier);
    else
      *psFichier = pszFichier;
  }
  return pclCnx;
}

bool CContext::bHModifieDroit(const wchar_t* pszConnexion, const wchar_t* pszUtilisateur, int nObjet,
                              const wchar_t* pszDroits, const wchar_t* pszValeurs, const wchar_t* pszBase,
                              const wchar_t* pszFichier) {
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    // Tabs are dropped from the values, so "O\tN\tH" becomes "ONH", one letter for each right. A
    // null text gives an empty string.
    std::wstring sValeurs;
    for (const wchar_t* p = pszValeurs; p != nullptr && *p != L'\0'; ++p)
      if (*p != L'\t') sValeurs.push_back(*p);
    const unsigned int nDroits = CConvertConst::dwxCheckRightsOptions(pszDroits, true);
    // The letters are checked before the count, so a text with both a wrong letter and a wrong
    // length is reported as the wrong letter.
    for (const wchar_t c : sValeurs)
      if (c != L'O' && c != L'N' && c != L'H') xThrowError(kCTXU_SOURCE, 5, 72302u);
    // A single value passes whatever the number of rights, and so does an empty text. With three
    // rights, "O" and "ONH" are accepted, while "ON" is refused.
    if (sValeurs.size() > 1 && sValeurs.size() != nDroits) xThrowError(kCTXU_SOURCE, 6, kCTXU_ERREUR_VALEURS);
    std::wstring sFichier;
    bool bFichier = false;
    CNAQBConnection* pclCnx =
        __xpclConnexionDroits(pszConnexion, nObjet, pszBase, false, pszFichier, &sFichier, &bFichier);
    CQBClient* pclClient = tmserveur::xpclClient(pclCnx, 7);
    _CXErrorModule7 clErreur;
    CVJBuffer clReponse;
    // The file argument is null, not an empty text, when no file was named. The call's return code
    // and clErreur are judged together by xVerifie; the reply buffer is required by the call but
    // not read afterwards.
    tmserveur::xVerifie(pclClient->dwHModifieDroit(pszUtilisateur, static_cast<u32>(nObjet), pszDroits,
                                                   sValeurs.c_str(), pszBase, bFichier ? sFichier.c_str() : nullptr,
                                                   &clReponse, &clErreur),
                        clErreur, pclCnx);
    return true;
  });
}

bool CContext::bHInfoDroit(wchar_t** ppszTexte, const wchar_t* pszConnexion, const wchar_t* pszUtilisateur, int nObjet,
                           const wchar_t* pszDroits, unsigned int nOptions, const wchar_t* pszBase,
                           const wchar_t* pszFichier) {
  if (ppszTexte != nullptr) *ppszTexte = nullptr;
  STAppel st;
  return bOperation(st, [&](STAppel&) {
    if (ppszTexte == nullptr) xThrowError(kCTXU_SOURCE, 8, 72302u);
    // The count of rights is not kept, as there are no values to compare it with. The call stays
    // ahead of the connection lookup, so an error it throws comes before anything is asked of the
    // server.
    CConvertConst::dwxCheckRightsOptions(pszDroits, false);
    std::wstring sFichier;
    bool bFichier = false;
    CNAQBConnection* pclCnx =
        __xpclConnexionDroits(pszConnexion, nObjet, pszBase, true, pszFichier, &sFichier, &bFichier);
    CQBClient* pclClient = tmserveur::xpclClient(pclCnx, 9);
    _CXErrorModule7 clErreur;
    CVJBuffer clReponse;
    tmserveur::xVerifie(pclClient->dwHInfoDroit(pszUtilisateur, static_cast<u32>(nObjet), pszDroits, nOptions,
                                                pszBase, bFichier ? sFichier.c_str() : nullptr, &clReponse,
                                                &clErreur),
                        clErreur, pclCnx);
    // The caller's pointer is set only here, once the reply has been verified and its text
    // extracted; on an earlier failure it keeps the null written at the start.
    CtxU_Sortie(tmserveur::xpszTexte(pclCnx, clReponse, 10), ppszTexte);
    return true;
  });
}

// The analysis is only looked at: the previous error stays and no untested
// error refuses the call.
bool CContext::bVJDPasswordProtected(const wchar_t* pszAnalyse, bool* pbProtege) {
  STAppel st;
  st.bLecture = true;
  return bOperation(st, [&](STAppel&) {
    if (pbProtege == nullptr) xThrowError(kCTXU_SOURCE, 11, 72302u);
    *pbProtege = CVJDANALYSE::xbExisteMotDePasse(pszAnalyse);
    return true;
  });
}

// Whether a data file wants a password: asked of its open access, else of
// an access made for the question alone, the file left closed: not
// registered, never the current file, closed when the call ends (on every
// road), so that no later call meets it.
bool CContext::bGetPasswordProtected(const wchar_t* pszFichier, bool* pbProtege) {
  STAppel st;
  st.pszTable = pszFichier;
  return bOperation(st, [&](STAppel& stA) {
    if (pbProtege == nullptr) xThrowError(kCTXU_SOURCE, 12, 72302u);
    *pbProtege = false;
    // An access already open is preferred, so that no second one is made for the same file.
    // clAppel is then built around a null pointer.
    CDataAccess* pclAcces = m_clTableManager.pclGetUserDataAccessIfOpened(pszFichier);
    // A file not open: an access made for this call alone, not registered,
    // the file left closed.
    const CAccesPrive clAppel(&m_clTableManager,
                              pclAcces == nullptr
                                  ? m_clTableManager.xpclGetNewDataAccess(pszFichier, 0, nullptr, nullptr, 0, 0, 0)
                                  : nullptr);
    if (pclAcces == nullptr) {
      pclAcces = clAppel.pcl();
    } else {
      // Only the registered access is noted in the frame. The private one ends with clAppel when
      // the lambda returns, while st lives on in the method, so noting it would leave a dangling
      // pointer there.
      stA.pclAcces = pclAcces;
    }
    CTableAccess* pclTable = pclAcces != nullptr ? pclAcces->vpclCastToTableAccess() : nullptr;
    // An access that is not a table access has no such property to ask for: the answer stays false
    // and the call succeeds.
    if (pclTable == nullptr) return true;
    CAny clValeur;
    _CXErrorModule7 clErreur;
    // A false return has two meanings. With an error level set, the error is thrown on to the
    // frame; without one, the property gave no answer and the file is reported as not protected.
    if (!pclTable->vbGetPropPasswordProtected(0, &clValeur, &clErreur)) {
      if (clErreur.eGetErrorLevel() != CXError::ERRORLEVEL_NONE) throw clErreur;
      return true;
    }
    const u16 nType = clValeur.nGetTypeCode();
    // Only these three type codes are read, and just the first byte of the value decides. Any
    // other type, or a missing value, leaves the false written at the start.
    if ((nType == 1 || nType == 4 || nType == 8) && clValeur.pGetValeur() != nullptr)
      *pbProtege = *static_cast<const u8*>(clValeur.pGetValeur()) != 0;
    return true;
  });
}

}  // namespace vj

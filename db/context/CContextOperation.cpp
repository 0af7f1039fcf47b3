// The operation skeleton of the engine context: option checks, the data
// access of a call, the per-attempt start, the result, and the three catch
// routines that turn every failure into the context error.
#include <cwchar>
#include <memory>
#include <string>

#include "db/access/CDataAccess.h"
#include "db/access/CDataAccessParameters.h"
#include "db/connection/CNAQBConnection.h"
#include "db/context/CContext.h"
#include "db/manager/CQBManager.h"
#include "db/module/ErreursQB.h"
#include "db/module/ModuleBase7.h"
#include "db/tables/CTableDesc.h"
#include "util/errors/CXError.h"
#include "util/files/IXStream.h"

namespace vj {

namespace {
// Internal references of the errors raised here.
constexpr unsigned int kCTXOP_SOURCE = 3;
// The access kind of a table on a database server.
constexpr int kCTXOP_ACCES_SERVEUR = 19;
}  // namespace

// kOPTION_DEFAUT is removed before the test, so callers need not list it in nAcceptees. Otherwise
// one bit outside the accepted ones is enough to refuse the whole call: with 0x18 accepted, 0x10
// passes and 0x30 raises 72302. The result, not the argument, is what callers should go on with.
u32 CContext::xnCheckOptions(u32 nOptions, u32 nAcceptees) {
  nOptions &= ~kOPTION_DEFAUT;
  if ((nOptions & ~nAcceptees) != 0) xThrowError(kCTXOP_SOURCE, 1, 72302u);
  return nOptions;
}

u32 CContext::xnCheckOptionsRecherche(u32 nOptions) {
  // An exact search overrides a generic one: with both bits given, both are cleared. The exact bit
  // is thus dropped before the check, while a generic bit given alone goes through it.
  if ((nOptions & kOPTION_RECHERCHE_EXACTE) != 0) nOptions &= ~(kOPTION_RECHERCHE_EXACTE | kOPTION_RECHERCHE_GENERIQUE);
  return xnCheckOptions(nOptions, kOPTIONS_RECHERCHE);
}

// Stricter than xnCheckOptions: kOPTION_DEFAUT is not taken out first, and the value comes back
// unchanged.
u32 CContext::xnCheckGenresSurErreur(u32 nGenres) {
  if ((nGenres & ~kOPTIONS_SUR_ERREUR) != 0) xThrowError(kCTXOP_SOURCE, 5, 72302u);
  return nGenres;
}

u32 CContext::nOptionsLecture(u32 nOptions) const {
  constexpr u32 kVerrous = 0x8 | 0x10 | 0x20;
  // During a lock period a read that names no lock gets 0x10, while an explicit choice is
  // respected: 0x1 becomes 0x11, 0x20 stays 0x20. Outside the period nothing is added.
  return m_bPeriodeVerrou != 0 && (nOptions & kVerrous) == 0 ? nOptions | 0x10 : nOptions;
}

void CContext::xCheckBornes(int n, int nMin, int nMax) {
  // Both bounds are themselves accepted.
  if (n < nMin || n > nMax) xThrowError(kCTXOP_SOURCE, 2, 72302u);
}

void CContext::xCheckNumeroDeplacement(i64 nNumero) {
  // Zero passes; a negative number is refused with the code for moves, whereas xCheckNumeroLecture
  // uses the one for reads and quotes the number.
  if (nNumero < 0) xThrowError(kCTXOP_SOURCE, 3, 72305u);
}

void CContext::xCheckNumeroLecture(i64 nNumero) {
  if (nNumero < 0) xThrowError(kCTXOP_SOURCE, 4, 72304u, std::to_wstring(nNumero).c_str());
}

// Finds the access by name, opens it if its current mode does not suffice, then reports an error
// kept from its filling. Without a name it takes the last used access, and then bCheck,
// pszPassword, bReadFileDescription and nFlags have no effect.
CDataAccess* CContext::xpclGetUserDataAccess(const wchar_t* pszNom, eOPENTIME eOuverture, signed char bCheck,
                                             const wchar_t* pszPassword, signed char bReadFileDescription,
                                             int nFlags, bool bCheckFillingError) {
  CDataAccess* pclAcces = pszNom != nullptr && *pszNom != 0
                              ? m_clTableManager.xpclGetUserDataAccess(pszNom, bCheck, pszPassword,
                                                                       bReadFileDescription, nFlags, 0)
                              : m_clTableManager.xpclGetLastUsedDataAccess();
  if (eOuverture != eOPENTIME_SANS_OUVERTURE) {
    // Any opening time other than writing, once the no-opening one is excluded, asks for reading
    // alone.
    const bool bEcriture = eOuverture == eOPENTIME_ECRITURE;
    if (pclAcces->vbNeedOpen(bEcriture ? IXStream::ACCESS_LECTURE_ECRITURE : IXStream::ACCESS_LECTURE, true))
      __xAutoOpen(pclAcces, bEcriture);
  }
  // Looked at after the opening, so a failure to open is raised first, and a filling error stops
  // the call even when the opening worked.
  if (bCheckFillingError) {
    // The copy is the caller's.
    if (std::unique_ptr<CXError> pcl{pclAcces->vpclGetLastFillingError()}) xThrowError(pcl.get(), 0);
  }
  return pclAcces;
}

void CContext::__xDebutTentative(STAppel& st) {
  if (st.bLecture || bDebuggerCall()) {
    // No reset: the previous error stays, but a request to run again has
    // been served by this attempt.
    st.nStatut = static_cast<u8>(st.nStatut & ~kSTATUT_ECHEC);
    if (m_clErreur.eGetErrorLevel() == kNIVEAU_REESSAI) __ClearError();
    return;
  }
  __xOnContextTry();
}

void CContext::__EffaceErreurImbriquee(const STAppel& st) {
  // The reading form and a debugger call keep the previous error on
  // purpose.
  if (st.bLecture || bDebuggerCall()) return;
  // The last-error variable and the error object are cleared together, so that they do not
  // contradict each other.
  __SetVarDerniereErreur(0);
  __ClearError();
}

const wchar_t* CContext::__pszTableOnError(const STAppel& st) const {
  // The name given by the call comes before the access's own. "*" stands for many tables, so no
  // single one is named and the text is empty.
  if (st.pszTable != nullptr && *st.pszTable != 0) return std::wcscmp(st.pszTable, L"*") == 0 ? L"" : st.pszTable;
  return st.pclAcces != nullptr ? st.pclAcces->pszGetName() : L"";
}

bool CContext::__bResultatOperation(const STAppel& st, bool bCorpsFini, bool bResultat) const {
  // A status bit alone is not a failure: the error must still have a level. If the error was
  // cleared during its handling, the lines below decide the result.
  if ((st.nStatut & (kSTATUT_ECHEC | kSTATUT_FIN)) != 0 && m_clErreur.eGetErrorLevel() != CXError::ERRORLEVEL_NONE)
    return false;
  // A body that ran to its end gives its own answer, even false without an error. Otherwise the
  // call's substitute function answers from the access, and without one the result is true.
  if (bCorpsFini) return bResultat;
  return st.pfnResultatSansCorps != nullptr ? st.pfnResultatSansCorps(st.pclAcces) : true;
}

void CContext::__SynchroniseDescriptionServeur() {
  const void* p = nullptr;
  // The table is known only through the name stored in the error, so __SetError_LogicalTableName
  // has to run before this method, as it does in __CtxCatchXError.
  if (!m_clErreur.bGetInfo(CXError::EIT_LOGICALTABLENAME, &p) || p == nullptr) return;
  CQBManager* pclManager = m_pclManager != nullptr ? m_pclManager : gpclQBManager;
  // Asks only for an access already open: handling an error must not open a table.
  CDataAccess* pclAcces = m_clTableManager.pclGetUserDataAccessIfOpened(static_cast<const wchar_t*>(p));
  if (pclManager == nullptr || pclAcces == nullptr || pclAcces->eGetAccessType() != kCTXOP_ACCES_SERVEUR ||
      pclAcces->pclGetTableDesc() == nullptr)
    return;
  pclManager->SynchronizeDescriptionCS(pclAcces->pclGetTableDesc()->pszGetPhysicalName(), &m_clErreur);
}

// Repairs a password error by sending the table's stored password over the connection recorded in
// the error. True lets the operation run again; an absent connection, table name or parameter
// object gives false, and the password error stands.
bool CContext::__bRenvoieMotDePasse() {
  try {
    const void* pConnexion = nullptr;
    const void* pTable = nullptr;
    if (!m_clErreur.bGetInfo(CXError::EIT_POINTEUR, &pConnexion) || pConnexion == nullptr ||
        !m_clErreur.bGetInfo(CXError::EIT_LOGICALTABLENAME, &pTable) || pTable == nullptr ||
        *static_cast<const wchar_t*>(pTable) == 0)
      return false;
    const auto* pclConnexion = static_cast<const CNAQBConnection*>(pConnexion);
    CDataAccessParameters* pclParametres =
        m_clTableManager.xpclGetDataAccessParameters(static_cast<const wchar_t*>(pTable), nullptr, false, false);
    // Parameters already marked as sent are not sent again, which keeps a refused password from
    // causing one retry after another.
    if (pclParametres == nullptr || pclParametres->bSent()) return false;
    return pclParametres->bResendPassword(pclConnexion->pclGetClient());
  } catch (...) {
    // A failure of the repair is dropped, so that the password error remains the one reported.
    return false;
  }
}

// ---- Catch routines. None lets an exception out: a failure inside them
// leaves the error as far as it was filled.

void CContext::__CatchFinAnormale(u8* pnStatut, const wchar_t* pszTable) {
  __SetError_LogicalTableName(&m_clErreur, pszTable);
  // An index error that can be retried leaves without kSTATUT_FIN, so the operation may run again.
  if (__bRetryIndexError(pnStatut)) return;
  // No retry will follow, so a level that asks for one is brought down to an ordinary error before
  // the end is marked.
  if (m_clErreur.eGetErrorLevel() == kNIVEAU_REESSAI) m_clErreur.SetErrorLevel(CXError::ERRORLEVEL_2);
  *pnStatut |= kSTATUT_FIN;
}

void CContext::__CtxCatchMemory(u8* pnStatut, bool bNonFatal, const wchar_t* pszTable) {
  *pnStatut |= kSTATUT_ECHEC;
  // Filling the error can itself fail, above all when memory is short. The operation is then
  // simply marked as finished, with the error as far as it got.
  try {
    __ClearError();
    m_clErreur.SetUserError(&gstMyModuleInfo7, 72319);
    m_clErreur.SetErrorLevel(bNonFatal ? CXError::ERRORLEVEL_2 : CXError::ERRORLEVEL_3);
    m_clErreur.SetUserErrorCode(kCODE_MEMOIRE);
    m_clErreur.SetUserErrorCode55(kCODE_MEMOIRE - 70000);
    m_clErreur.AddDebugMessageNoFormat(kQB_MEMORY_EXCEPTION);
    __CatchFinAnormale(pnStatut, pszTable);
  } catch (...) {
    *pnStatut |= kSTATUT_FIN;
  }
}

void CContext::__CtxCatchAll(u8* pnStatut, const wchar_t* pszTable) {
  *pnStatut |= kSTATUT_ECHEC;
  try {
    __ClearError();
    m_clErreur.SetUserError(&gstMyModuleInfo7, kQB_ERREUR_GPF);
    m_clErreur.AddDebugMessageNoFormat(kQB_INTERNAL_ERROR);
    // Run after the error is set, because it works on the code just stored.
    __nTransformUserErrorCodeForUser(&m_clErreur);
    __CatchFinAnormale(pnStatut, pszTable);
  } catch (...) {
    *pnStatut |= kSTATUT_FIN;
  }
}

// The order matters here: translate, copy, set the level, name the table, then try the repairs,
// and call the assistance only if no index retry was granted. Later steps read from m_clErreur
// what earlier ones stored.
void CContext::__CtxCatchXError(CXError* pclErreur, u8* pnStatut, bool bNonFatal, const wchar_t* pszTable) {
  *pnStatut |= kSTATUT_ECHEC;
  try {
    const unsigned int nUtilisateur = __nTransformUserErrorCodeForUser(pclErreur);
    // User codes start at 70000 and the variable holds the number without that base: 70720 is
    // stored as 720.
    __SetVarDerniereErreur(nUtilisateur - 70000);
    // The error caught may be the context's own object; copying it and then resetting the source
    // would wipe the very error to report.
    if (pclErreur != &m_clErreur) {
      m_clErreur.Copy(pclErreur);
      pclErreur->RAZ();
    }
    m_pclErreurCourante = &m_clErreur;
    m_nSousErreur = -1;
    if (m_clErreur.eGetErrorLevel() == CXError::ERRORLEVEL_NONE) {
      // An error object without error: the failure still stands.
      m_clErreur.SetUserError(&gstMyModuleInfo7, 72361);
      // Translated a second time, since the code was replaced after the first translation.
      __nTransformUserErrorCodeForUser(&m_clErreur);
    } else if (*m_clErreur.pszGetUserMessage() == 0) {
      m_clErreur.AddUserMessage(&gstMyModuleInfo7, kMESSAGE_SANS_TEXTE);
    }
    // Must come before the password repair, which sets the retry level: done later, it would
    // overwrite that level and cancel the retry.
    if (bNonFatal || m_stVariablesQB.nNonFatal != 0) m_clErreur.SetErrorLevel(CXError::ERRORLEVEL_2);
    __SetError_LogicalTableName(&m_clErreur, pszTable);
    __ShouldErrorBeTested(m_clErreur.nGetUserErrorCode());
    // Returns before the assistance, so an index error about to be retried is not put to the user.
    if (__bRetryIndexError(pnStatut)) return;
    if (m_clErreur.nGetUserErrorCode() == 70720) *pnStatut |= kSTATUT_REINDEXATION_AUTRE;
    if (__bPasswordError(m_clErreur.nGetUserErrorCode()) && __bRenvoieMotDePasse()) {
      // Repaired here: not an error the program still has to test, or
      // the run again would stop on it.
      const int eGenre = __s_nGenreTeste(m_clErreur.nGetUserErrorCode());
      // A negative kind has no slot in the table, hence the test before the write.
      if (eGenre >= 0) m_tabErreurTestee[eGenre] = 1;
      m_clErreur.SetErrorLevel(static_cast<CXError::eERRORLEVEL>(kNIVEAU_REESSAI));
    }
    if (__bDescriptionChangedError(m_clErreur.nGetUserErrorCode())) __SynchroniseDescriptionServeur();
    if (__bHasAssistanceDelegate())
      __CallAssistanceDelegate(pnStatut);
    else
      __CallAssistance(pnStatut);
    // The status is read again after the assistance, which receives the same byte and may have
    // changed it.
    if ((*pnStatut & kSTATUT_REINDEXATION_AUTRE) != 0) __bReinitPositionAferReindexByOther(pnStatut);
  } catch (...) {
    // The error stays as far as it was filled; never a retry from here.
    if (m_clErreur.eGetErrorLevel() == kNIVEAU_REESSAI) m_clErreur.SetErrorLevel(CXError::ERRORLEVEL_2);
  }
}

}  // namespace vj

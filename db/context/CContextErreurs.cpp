// The error state of the engine context: the rule that refuses a call while
// a duplicates, integrity, lock or password error is untested, the table
// name of errors, the navigation among sub-errors, and the language's error
// functions that read the state.
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <new>
#include <string>

#include "db/access/CDataAccess.h"
#include "db/context/CContext.h"
#include "db/module/ErreursQB.h"
#include "db/tables/CTableAccess.h"
#include "util/any/CAny.h"
#include "util/containers/CHashTableBounce.h"
#include "util/errors/CXError.h"
#include "util/errors/MessageResources.h"
#include "util/strings/CTString.h"
#include "util/module/CKLLibrary.h"
#include "util/strings/StringCompare.h"

namespace vj {

namespace {
// Internal references of the errors raised here.
constexpr unsigned int kCTXERR_SOURCE = 3;
// The untested-error numbers, in the order of the kinds.
constexpr unsigned int kCTXERR_NON_TESTEE[4] = {72307, 72308, 72309, 72310};
// The separator text of the full message.
constexpr unsigned int kCTXERR_SEPARATEUR = 28394;
// The value types an error-modification value keeps.
bool CtxErr_bTypeGarde(unsigned short n) {
  return n == 16 || n == 20 || n == 24 || n == 25 || n == 81 || n == 110;
}
}  // namespace

// Turns a user error code into the index of its slot in m_tabErreurTestee and kCTXERR_NON_TESTEE.
// The first test that matches wins, so a code accepted by two tests counts under the earlier one.
// -1 means the error may stay untested; check for it before indexing.
int CContext::__s_nGenreTeste(unsigned int nUtilisateur) {
  if (__bDuplicatesError(nUtilisateur)) return eGENRE_DOUBLON;
  if (__bIntegrityError(nUtilisateur)) return eGENRE_INTEGRITE;
  if (__bLockError(nUtilisateur)) return eGENRE_BLOCAGE;
  if (__bPasswordError(nUtilisateur)) return eGENRE_MOTDEPASSE;
  return -1;
}

// Copies with malloc because the receiver releases the text through FreeMemory, which calls free;
// new[] here would mismatch. psz must not be null, and a failed allocation throws rather than
// returning null.
wchar_t* CContext::__s_pszNouveauTexte(const wchar_t* psz) {
  const std::size_t n = std::wcslen(psz) + 1;
  auto* p = static_cast<wchar_t*>(std::malloc(n * sizeof(wchar_t)));
  if (p == nullptr) throw std::bad_alloc();
  std::wmemcpy(p, psz, n);
  return p;
}

// Gives null for a password error, which has no variable, and for -1, so each caller tests the
// pointer before writing. The function takes no lock itself: a caller that writes through the
// pointer holds m_mutexVariables.
u32* CContext::__pnVarGenre(int eGenre) {
  switch (eGenre) {
    case eGENRE_DOUBLON: return &m_stVariablesQB.nDoublon;
    case eGENRE_INTEGRITE: return &m_stVariablesQB.nIntegrite;
    case eGENRE_BLOCAGE: return &m_stVariablesQB.nBlocage;
    default: return nullptr;
  }
}

// Leaves at most one of the three variables at 1. A lock error gives 0, 0, 1, while a password
// error or -1 leaves all three at 0.
void CContext::__SetVarGenres(int eGenre) {
  std::lock_guard<CVerrouLegerReentrant> verrou(m_mutexVariables);
  m_stVariablesQB.nDoublon = 0;
  m_stVariablesQB.nIntegrite = 0;
  m_stVariablesQB.nBlocage = 0;
  if (u32* pn = __pnVarGenre(eGenre)) *pn = 1;
}

void CContext::__SetVarDerniereErreur(u32 n) {
  std::lock_guard<CVerrouLegerReentrant> verrou(m_mutexVariables);
  m_stVariablesQB.nErreur = n;
}

void CContext::FreeMemory(void* p) { std::free(p); }

// In this table 1 means tested and 0 means an error of that kind still waits to be tested.
void CContext::__SetAllErrorTested() {
  for (u8& b : m_tabErreurTestee) b = 1;
}

// Besides emptying the error, brings the navigation back to the context error itself, so that
// m_pclErreurCourante keeps no pointer to a sub-error of what was just reset. -1 in m_nSousErreur
// stands for that top position.
void CContext::__ClearError() {
  if (m_clErreur.eGetErrorLevel() != CXError::ERRORLEVEL_NONE) m_clErreur.RAZ();
  m_pclErreurCourante = &m_clErreur;
  m_nSousErreur = -1;
  __SetVarGenres(-1);
  __SetAllErrorTested();
}

// The step that refuses a call when an error is pending. If __xCheckTestedError throws, the lines
// below it don't run, so the old error and its position stay in place at that point.
void CContext::__xOnContextTry() {
  __SetVarDerniereErreur(0);
  for (const u8 b : m_tabErreurTestee) {
    if (b == 0) {
      __xCheckTestedError();
      // One call is enough, since __xCheckTestedError goes through all four flags itself.
      break;
    }
  }
  // Reached when nothing was pending, or when the pending error was at the retry level and
  // therefore let through. Only then may the previous error be dropped.
  if (m_clErreur.eGetErrorLevel() != CXError::ERRORLEVEL_NONE) {
    m_clErreur.RAZ();
    __SetVarGenres(-1);
  }
  m_pclErreurCourante = &m_clErreur;
  m_nSousErreur = -1;
}

// The variables are rewritten even for an error of no kind, which clears what an earlier error had
// set. For one of the four kinds, the running call is recorded now, because the refusal is raised
// later, from a different call that must name this one.
void CContext::__ShouldErrorBeTested(unsigned int nUtilisateur) {
  const int eGenre = __s_nGenreTeste(nUtilisateur);
  __SetVarGenres(eGenre);
  if (eGenre < 0) return;
  __InitLastErrorCall();
  m_tabErreurTestee[eGenre] = 0;
}

// Fills the function, treatment and line that __xErrorNotTested puts in its message. The fields
// are emptied first so that nothing from an earlier error shows through when a source knows only
// part of them. The call source is preferred; the component is asked only when there is none.
void CContext::__InitLastErrorCall() {
  try {
    m_sFonctionNonTestee.clear();
    m_sTraitementNonTeste.clear();
    m_nLigneNonTestee = 0;
    if (m_piSourceAppel != nullptr) {
      const wchar_t* pszFonction = m_piSourceAppel->vpszGetFonction();
      // The quotes and the trailing space are part of the stored text: a function X is kept as 'X'
      // plus a space, and an unknown one leaves an empty text, so the message gets no stray
      // quotes.
      if (pszFonction != nullptr && *pszFonction != 0)
        m_sFonctionNonTestee.append(L"'").append(pszFonction).append(L"' ");
      const wchar_t* pszTraitement = m_piSourceAppel->vpszGetTraitement();
      if (pszTraitement != nullptr) m_sTraitementNonTeste = pszTraitement;
      m_nLigneNonTestee = m_piSourceAppel->vnGetLigne();
    } else if (CKLLibrary* pclLibrairie = __pclLibrairieKL()) {
      // The component knows the treatment being run, not yet the names of
      // its functions.
      const wchar_t* pszTraitement = pclLibrairie->pszGetLibelleTraitementCourant(piGetVM());
      if (pszTraitement != nullptr) m_sTraitementNonTeste = pszTraitement;
      m_nLigneNonTestee = static_cast<unsigned int>(pclLibrairie->nGetLigneTraitementCourant(piGetVM()));
    }
  } catch (const std::bad_alloc&) {
    // The record stays as far as it went: the error itself is kept.
  }
}

// Reports one kind at most. With flags 1, 0, 0, 1 the second kind raises 72308, and the third is
// not reported because __xErrorNotTested marks all four before throwing. The assignment after the
// call is reached only when that function returned without throwing, at the retry level.
void CContext::__xCheckTestedError() {
  for (int i = 0; i < 4; ++i) {
    if (m_tabErreurTestee[i] == 0) {
      __xErrorNotTested(kCTXERR_NON_TESTEE[i]);
      m_tabErreurTestee[i] = 1;
    }
  }
}

void CContext::__xErrorNotTested(unsigned int nErreur) {
  if (m_clErreur.eGetErrorLevel() == kNIVEAU_REESSAI) return;
  // Must come before the throw: a flag left at 0 would have the next call refused for the same old
  // error.
  __SetAllErrorTested();
  _CXErrorModule7 cl;
  cl.SetUserError(&gstMyModuleInfo7, nErreur, m_sFonctionNonTestee.c_str());
  QBAddReferenceIE(&cl, kCTXERR_SOURCE, 10);
  if (!m_sTraitementNonTeste.empty())
    cl.AddUserMessage(&gstMyModuleInfo7, kMESSAGE_TRAITEMENT_LIGNE, m_nLigneNonTestee, m_sTraitementNonTeste.c_str());
  throw cl;
}

// Moves the current error among the direct sub-errors of the context error. 2000 stays in place,
// 2001 returns to the top, 2002 and 2003 take the first and last, 2004 and 2005 step forward and
// back. A refused move returns false and leaves the position as it was.
bool CContext::__bSetCurrentError(int nNavigation) {
  const int nNombre = m_clErreur.nGetNbSubError();
  int nIndice = m_nSousErreur;
  switch (nNavigation) {
    case 2000:
      return m_pclErreurCourante != nullptr;
    case 2001:
      m_pclErreurCourante = &m_clErreur;
      m_nSousErreur = -1;
      return true;
    case 2002:
      if (nNombre == 0) return false;
      nIndice = 0;
      break;
    case 2003:
      if (nNombre == 0) return false;
      nIndice = nNombre - 1;
      break;
    case 2004:
      if (nIndice >= nNombre) return false;
      ++nIndice;
      break;
    case 2005:
      if (nIndice < 0) return false;
      // Stepping back from index 0 gives -1, for which no sub-error is looked up, so the move
      // fails and the position stays at 0. Only 2001 leads back to the context error.
      --nIndice;
      break;
    default:
      return false;
  }
  CXError* pclSous = nIndice >= 0 ? m_clErreur.pclGetSubError(nIndice) : nullptr;
  if (pclSous == nullptr) return false;
  // Pointer and index change together, and only once the sub-error is known to exist, so they keep
  // naming the same place.
  m_pclErreurCourante = pclSous;
  m_nSousErreur = nIndice;
  return true;
}

// The first name recorded wins: an error that already has one is left alone. A null name means the
// table last used, if there is one, whereas an empty name or "*" designates no single table and
// records nothing.
void CContext::__SetError_LogicalTableName(CXError* pclErreur, const wchar_t* pszTable) {
  if (pclErreur == nullptr || pclErreur->bHasInfo(CXError::EIT_LOGICALTABLENAME)) return;
  if (pszTable == nullptr) {
    if (const CDataAccess* pcl = m_clTableManager.pclGetLastUsedDataAccess())
      pclErreur->AddInfo(CXError::EIT_LOGICALTABLENAME, pcl->pszGetName());
    return;
  }
  if (*pszTable == 0 || std::wcscmp(pszTable, L"*") == 0) return;
  pclErreur->AddInfo(CXError::EIT_LOGICALTABLENAME, pszTable);
}

// Renames the table in an error already built, both in its message and in its recorded name. An
// error without a recorded name is left untouched, as is one whose name differs from pszAncien
// when that is given; a null pszAncien accepts whatever name is there.
void CContext::__ChangeErrorUpdateTableKL(const wchar_t* pszNouveau, const wchar_t* pszAncien, CXError* pclErreur) {
  if (pszNouveau == nullptr || pclErreur == nullptr) return;
  const void* p = nullptr;
  if (!pclErreur->bGetInfo(CXError::EIT_LOGICALTABLENAME, &p) || p == nullptr) return;
  const std::wstring sAncien = static_cast<const wchar_t*>(p);
  if (pszAncien != nullptr && STR_nCompareW(sAncien.c_str(), pszAncien, 3) != 0) return;
  std::wstring sMessage = pclErreur->pszGetUserMessage();
  // An empty search text is found at every position, so without this test the loop would insert
  // the new name endlessly.
  if (!sAncien.empty()) {
    // The search resumes after the inserted name. Replacing CLI with CLIENT at position n
    // continues at n + 6; resuming at n would find CLI again inside CLIENT and never end.
    for (std::size_t n = sMessage.find(sAncien); n != std::wstring::npos;
         n = sMessage.find(sAncien, n + std::wcslen(pszNouveau)))
      sMessage.replace(n, sAncien.size(), pszNouveau);
  }
  pclErreur->RAZUserMessage();
  pclErreur->AddUserMessageNoFormat(sMessage.c_str());
  pclErreur->AddInfo(CXError::EIT_LOGICALTABLENAME, pszNouveau);
}

// ---- The language's error functions.

bool CContext::bHErreur(int* pnErreur, int nNavigation) {
  STAppel st;
  st.bLecture = true;
  return bOperation(st, [&](STAppel&) {
    xCheckBornes(nNavigation, kNAVIGATION_PREMIERE, kNAVIGATION_DERNIERE);
    // Stays 0 when the navigation finds no error. That is still a successful call: the caller sees
    // the end of the sub-errors by the code 0, not by the return value.
    int n = 0;
    if (__bSetCurrentError(nNavigation)) {
      n = static_cast<int>(m_pclErreurCourante->nGetUserErrorCode());
      const int eGenre = __s_nGenreTeste(static_cast<unsigned int>(n));
      // Only reading the context error itself counts as testing it; reading a sub-error of the
      // same kind leaves the flag pending.
      if (m_pclErreurCourante == &m_clErreur && n != 0 && eGenre >= 0) {
        m_tabErreurTestee[eGenre] = 1;
        if (u32* pnVar = __pnVarGenre(eGenre)) {
          std::lock_guard<CVerrouLegerReentrant> verrouVariables(m_mutexVariables);
          *pnVar = 1;
        }
      }
    }
    if (pnErreur != nullptr) *pnErreur = n;
    return true;
  });
}

// On success the caller receives a malloc'ed text to release with FreeMemory. The output is set to
// null before anything can fail, so it never keeps a stale pointer.
bool CContext::bHErreurInfo(wchar_t** ppszTexte, int nInfo) {
  if (ppszTexte != nullptr) *ppszTexte = nullptr;
  STAppel st;
  st.bLecture = true;
  return bOperation(st, [&](STAppel&) {
    xCheckBornes(nInfo, kINFO_PREMIERE, kINFO_DERNIERE);
    // Asking for any information marks all four kinds as tested, whichever error is current and
    // even if the information turns out to be absent. bHErreur is stricter and marks only the kind
    // it read.
    __SetAllErrorTested();
    const CXError* pcl = m_pclErreurCourante;
    if (pcl == nullptr) {
      if (ppszTexte != nullptr) *ppszTexte = __s_pszNouveauTexte(L"");
      return true;
    }
    std::wstring s;
    const auto Info = [&](CXError::eERRORINFOTYPE e) {
      const void* p = nullptr;
      if (pcl->bGetInfo(e, &p) && p != nullptr) s = static_cast<const wchar_t*>(p);
    };
    // These values are held in the bytes of the pointer variable itself, not at an address, so p
    // is copied from and must never be dereferenced. Zero is treated as no value and leaves the
    // text empty.
    const auto InfoEntier = [&](CXError::eERRORINFOTYPE e) {
      const void* p = nullptr;
      if (!pcl->bGetInfo(e, &p)) return;
      i32 n = 0;
      std::memcpy(&n, static_cast<const void*>(&p), sizeof(n));
      if (n != 0) s = std::to_wstring(n);
    };
    bool bConstruit = false;
    switch (nInfo) {
      case 1070: s = pcl->pszGetUserMessage(); break;
      case 1071: Info(CXError::EIT_LOGICALTABLENAME); break;
      case 1072: Info(CXError::EIT_ITEMNAME); break;
      case 1073: Info(CXError::EIT_PATHVJD); break;
      case 1074: Info(CXError::EIT_PATHFIC); break;
      case 1075: Info(CXError::EIT_PATHNDX); break;
      case 1076: Info(CXError::EIT_PATHMMO); break;
      case 1077: Info(CXError::EIT_LINKNAME); break;
      case 1078: s = std::to_wstring(pcl->dwGetSystemErrorCode()); break;
      case 1079: s = pcl->pszGetSystemErrorMessage(); break;
      case 1080: {
        // p goes in holding the address of n, and the text is made from n afterwards; -1 is the
        // mark for no record number.
        i64 n = -1;
        const void* p = &n;
        if (pcl->bGetInfo(CXError::EIT_RECNUM, &p) && n != -1) s = std::to_wstring(n);
        break;
      }
      case 1081: {
        s = pcl->pszGetUserMessage();
        // The separator is added only together with a system message, so an error without one ends
        // cleanly after the user message. If the separator can't be loaded, the system message is
        // left out too.
        if (*pcl->pszGetSystemErrorMessage() != 0) {
          CTString clSeparateur;
          if (DLLRES_bLoadString(&gstMyModuleInfo7, kCTXERR_SEPARATEUR, &clSeparateur))
            s.append(clSeparateur.pszGet()).append(pcl->pszGetSystemErrorMessage());
        }
        bConstruit = true;
        break;
      }
      case 1082: s = pcl->pszGetDebugMessage(); break;
      case 1083: InfoEntier(CXError::EIT_BASECODE); break;
      case 1084: InfoEntier(CXError::EIT_NATIVECODE); break;
      case 1085: InfoEntier(CXError::EIT_ADOCODE); break;
      case 1086: Info(CXError::EIT_BASEMESSAGE); break;
      case 1087: Info(CXError::EIT_NATIVEMESSAGE); break;
      case 1088: Info(CXError::EIT_ADOMESSAGE); break;
      case 1089: {
        CTString cl;
        pcl->StringDump(cl, CXError::XEI_TOUT);
        s = cl.pszGet();
        break;
      }
      case 1090: Info(CXError::EIT_INFOCLIENT); break;
      case 1091: Info(CXError::EIT_INFOSERVEUR); break;
      case 1092: Info(CXError::EIT_LOCKINFO); break;
      case 1093: Info(CXError::EIT_SERVEURCS); break;
      case 1094: Info(CXError::EIT_POSITION_ERREUR); break;
      default: break;
    }
    // An empty text means the information is absent and makes the call answer false with no
    // allocation. The full message of 1081 is exempt and may be returned empty.
    if (s.empty() && !bConstruit) return false;
    if (ppszTexte != nullptr) *ppszTexte = __s_pszNouveauTexte(s.c_str());
    return true;
  });
}

namespace {
// Whether the context error is of the kind; when it is, that kind is tested.
bool CtxErr_bGenre(bool* pb, bool bEstDuGenre) {
  // The answer leaves through pb alone; the return value is true either way and says nothing about
  // the kind.
  if (pb != nullptr) *pb = bEstDuGenre;
  return true;
}
}  // namespace

// Looks at the context error, not at the sub-error reached by navigation. A negative answer leaves
// the flags alone, so asking about integrity doesn't excuse an untested duplicate. The duplicates
// and lock questions below follow the same rule.
bool CContext::bHErreurIntegrite(bool* pb) {
  std::lock_guard<CVerrouLegerReentrant> verrou(m_mutexContexte);
  const bool b = __bIntegrityError(m_clErreur.nGetUserErrorCode());
  if (b) m_tabErreurTestee[eGENRE_INTEGRITE] = 1;
  return CtxErr_bGenre(pb, b);
}

bool CContext::bHErreurDoublon(bool* pb) {
  std::lock_guard<CVerrouLegerReentrant> verrou(m_mutexContexte);
  const bool b = __bDuplicatesError(m_clErreur.nGetUserErrorCode());
  if (b) m_tabErreurTestee[eGENRE_DOUBLON] = 1;
  return CtxErr_bGenre(pb, b);
}

bool CContext::bHErreurBlocage(bool* pb) {
  std::lock_guard<CVerrouLegerReentrant> verrou(m_mutexContexte);
  const bool b = __bLockError(m_clErreur.nGetUserErrorCode());
  if (b) m_tabErreurTestee[eGENRE_BLOCAGE] = 1;
  return CtxErr_bGenre(pb, b);
}

bool CContext::bHErreurMotDePasse(bool* pb) {
  std::lock_guard<CVerrouLegerReentrant> verrou(m_mutexContexte);
  const unsigned int nCode = m_clErreur.nGetUserErrorCode();
  // Wider than __s_nGenreTeste: an analysis password code is also answered with true here, though
  // it isn't among the codes checked there.
  const bool b = __bPasswordError(nCode) || __bAnalysisPasswordError(nCode);
  // An evaluation by the debugger must not count as the program's own test, or watching the
  // expression would change whether the next call is refused.
  if (b && !bDebuggerCall()) m_tabErreurTestee[eGENRE_MOTDEPASSE] = 1;
  return CtxErr_bGenre(pb, b);
}

// Unlike bHErreurDoublon, answers from the stored variable rather than the error code, and marks
// the kind as tested whatever the answer. bHDejaBloque does the same for locks.
bool CContext::bHDoublon(bool* pb) {
  std::lock_guard<CVerrouLegerReentrant> verrou(m_mutexContexte);
  m_tabErreurTestee[eGENRE_DOUBLON] = 1;
  return CtxErr_bGenre(pb, m_stVariablesQB.nDoublon != 0);
}

bool CContext::bHDejaBloque(bool* pb) {
  std::lock_guard<CVerrouLegerReentrant> verrou(m_mutexContexte);
  m_tabErreurTestee[eGENRE_BLOCAGE] = 1;
  return CtxErr_bGenre(pb, m_stVariablesQB.nBlocage != 0);
}

bool CContext::bHErreurModification(CAny* pclValeur, const wchar_t* pszTable, const wchar_t* pszRubrique,
                                    int nGenreValeur, int nConflit) {
  // The output starts as an empty value of type 16, so a failed call leaves that rather than the
  // caller's previous content.
  if (pclValeur != nullptr) {
    pclValeur->__SetType(16);
    pclValeur->pclGetKind()->SetValue(L"", 0);
    pclValeur->SetFlags(0);
  }
  STAppel st;
  st.pszTable = pszTable;
  st.bLecture = true;
  return bOperation(st, [&](STAppel& stAppel) {
    xCheckBornes(nConflit, kCONFLIT_PREMIER, kCONFLIT_DERNIER);
    CDataAccess* pclAcces = xpclAccesAppel(stAppel, eOPENTIME_SANS_OUVERTURE);
    CAny clValeur;
    pclAcces->vxErrModifiy_GetItemDataValue(&clValeur, pszRubrique, nGenreValeur, nConflit);
    // A value outside the kept types is converted to type 16, and a conversion result of 100 or
    // more is raised as an error. Kept types skip the conversion thanks to the order of the two
    // conditions.
    if (!CtxErr_bTypeGarde(clValeur.nGetTypeCode()) && clValeur.__nCastTo(16, nullptr, 1) >= 100)
      xThrowError(kCTXERR_SOURCE, 12, kQB_ERREUR_GPF);
    if (pclValeur != nullptr) *pclValeur = clValeur;
    return true;
  });
}

bool CContext::bHErreurEtatModification(int* pnEtat, const wchar_t* pszTable, int nConflit) {
  // The default state is written first and the real one only after the access has answered, so a
  // failure in between leaves the default.
  if (pnEtat != nullptr) *pnEtat = kETAT_CONFLIT_DEFAUT;
  STAppel st;
  st.pszTable = pszTable;
  st.bLecture = true;
  return bOperation(st, [&](STAppel& stAppel) {
    xCheckBornes(nConflit, kCONFLIT_PREMIER, kCONFLIT_DERNIER);
    CTableAccess* pclTable = xpclAccesAppel(stAppel, eOPENTIME_SANS_OUVERTURE)->vpclCastToTableAccess();
    if (pclTable == nullptr) xThrowError(kCTXERR_SOURCE, 13, kQB_ERREUR_GPF);
    int n = kETAT_CONFLIT_DEFAUT;
    pclTable->vxErrStatusModifiy_GetItemDataValue(&n, nConflit);
    if (pnEtat != nullptr) *pnEtat = n;
    return true;
  });
}

// ---- Saving the error state around a call.

namespace {
// A saved error state: the error and the four untested-error flags.
class CCtxErrSauvegarde final : public _CXErrorModule7 {
 public:
  u8 m_tabTestee[4] = {1, 1, 1, 1};
};
}  // namespace

// The caller owns the saved state and ends it with SetErrorContext, which restores and frees it,
// or FreeErrorContext, which only frees it. The position among sub-errors and the kind variables
// are not saved.
bool CContext::bGetErrorContext(CXError** ppclContexte) {
  if (ppclContexte == nullptr) return false;
  std::lock_guard<CVerrouLegerReentrant> verrou(m_mutexContexte);
  auto* pcl = new (std::nothrow) CCtxErrSauvegarde();
  if (pcl == nullptr) return false;
  pcl->Copy(&m_clErreur);
  std::memcpy(pcl->m_tabTestee, m_tabErreurTestee, sizeof(m_tabErreurTestee));
  *ppclContexte = pcl;
  return true;
}

void CContext::SetErrorContext(CXError** ppclContexte) {
  if (ppclContexte == nullptr || *ppclContexte == nullptr) return;
  std::lock_guard<CVerrouLegerReentrant> verrou(m_mutexContexte);
  // The cast is valid only for a pointer that bGetErrorContext produced; another CXError has no
  // flags behind it.
  auto* pcl = static_cast<CCtxErrSauvegarde*>(*ppclContexte);
  m_clErreur.LightCopy(pcl);
  std::memcpy(m_tabErreurTestee, pcl->m_tabTestee, sizeof(m_tabErreurTestee));
  m_pclErreurCourante = &m_clErreur;
  m_nSousErreur = -1;
  // The kind variables are worked out again from the restored code: a duplicates error gives 1, 0,
  // 0. The saved object is freed last, once everything has been read from it.
  __SetVarGenres(__s_nGenreTeste(m_clErreur.nGetUserErrorCode()));
  FreeErrorContext(ppclContexte);
}

void CContext::FreeErrorContext(CXError** ppclContexte) {
  if (ppclContexte == nullptr || *ppclContexte == nullptr) return;
  // Deletes through the type that was allocated. The caller's pointer is then nulled, which turns
  // a second release into a no-op.
  delete static_cast<CCtxErrSauvegarde*>(*ppclContexte);
  *ppclContexte = nullptr;
}

bool CContext::bSetExternalError(CXError* pclErreur) {
  STAppel st;
  st.bNonFatal = true;
  // The error enters by being thrown inside the operation, like one raised by the engine. The
  // return type is written out because the body has no return statement from which bool could be
  // deduced.
  return bOperation(st, [&](STAppel&) -> bool {
    if (pclErreur == nullptr) xThrowError(kCTXERR_SOURCE, 11, 72361u);
    xThrowError(pclErreur, 0);
  });
}

// Answers true when the operation should be tried again, and handles only code 74000. The
// context's error is borrowed for the processing and then put back, so the connection error
// doesn't replace what the program may still have to test.
bool CContext::bCatchCnxError(CXError* pclErreur) {
  if (pclErreur == nullptr) return false;
  // The operation lock, counted: its assistance may let go of it.
  CVerrouOperation verrou(this);
  if (__nGetUserErrorCodeForUser(pclErreur) != 74000) return false;
  try {
    _CXErrorModule7 clContexte;
    clContexte.Copy(&m_clErreur);
    _CXErrorModule7 clDonnee;
    clDonnee.Copy(pclErreur);
    // The old-syntax state follows the context error, which comes back.
    const u32 tabVarGenre[3] = {m_stVariablesQB.nDoublon, m_stVariablesQB.nIntegrite, m_stVariablesQB.nBlocage};
    const u32 nVarDerniereErreur = m_stVariablesQB.nErreur;
    u8 nStatut = kSTATUT_DEBUT;
    __CtxCatchXError(pclErreur, &nStatut, false, L"");
    {
      std::lock_guard<CVerrouLegerReentrant> verrouVariables(m_mutexVariables);
      m_stVariablesQB.nDoublon = tabVarGenre[0];
      m_stVariablesQB.nIntegrite = tabVarGenre[1];
      m_stVariablesQB.nBlocage = tabVarGenre[2];
      m_stVariablesQB.nErreur = nVarDerniereErreur;
    }
    // Must be read before the context error is restored below, as it is the outcome of the
    // processing.
    const int nNiveau = m_clErreur.eGetErrorLevel();
    pclErreur->Copy(&clDonnee);
    // The caller's error gets its original content back, and of the outcome keeps only one of
    // these two levels.
    if (nNiveau == kNIVEAU_ASSISTANCE_4 || nNiveau == kNIVEAU_ASSISTANCE_8)
      pclErreur->SetErrorLevel(static_cast<CXError::eERRORLEVEL>(nNiveau));
    m_clErreur.Copy(&clContexte);
    m_pclErreurCourante = &m_clErreur;
    m_nSousErreur = -1;
    return nNiveau == kNIVEAU_REESSAI;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

void CContext::__xCopieEtatErreur(CContext* pclSource, CHashTableBounce* pclCopies) {
  m_clErreur.Copy(&pclSource->m_clErreur);
  // Records which copy stands for the source error, so a later lookup by the source address finds
  // it. An entry already present is kept.
  if (pclCopies != nullptr && !pclCopies->bGetElement(&pclSource->m_clErreur, nullptr, nullptr))
    pclCopies->xAddElement(&pclSource->m_clErreur, &m_clErreur);
  std::memcpy(m_tabErreurTestee, pclSource->m_tabErreurTestee, sizeof(m_tabErreurTestee));
  m_sFonctionNonTestee = pclSource->m_sFonctionNonTestee;
  m_sTraitementNonTeste = pclSource->m_sTraitementNonTeste;
  m_nLigneNonTestee = pclSource->m_nLigneNonTestee;
  m_bGereTrigger = pclSource->m_bGereTrigger;
  m_bDebug = pclSource->m_bDebug;
  // The current error at the same place of the copied error.
  CXError* pclCourante = pclSource->m_nSousErreur >= 0 ? m_clErreur.pclGetSubError(pclSource->m_nSousErreur) : nullptr;
  // The place is carried over by index, since the source's own pointer leads into the other
  // context's error. If the copy has no sub-error there, pointer and index both fall back to the
  // top.
  m_pclErreurCourante = pclCourante != nullptr ? pclCourante : &m_clErreur;
  m_nSousErreur = pclCourante != nullptr ? pclSource->m_nSousErreur : -1;
}

}  // namespace vj

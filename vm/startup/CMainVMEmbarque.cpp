// The embedding interface of the main machine: a host program initialises
// the machine, opens library files, initialises the project, pushes values,
// runs procedures and ends it, each entry answering a small result code:
//   0 success, 1 refused, 3 library file not opened, 5 compilation error,
//   6 code object not made, 8 value not returned or pushed, 10 execution
//   error, 11 earlier error not acknowledged, 13 project already (or not)
//   initialised, 15 no library file open, 16 no project description,
//   17 analysis not opened, 18 launch components not loaded.
// Every failure also fills the host's error record: code = user error
// number, wide message = user message (owned by the host's context).
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "include/STVJExtern.h"
#include "util/errors/CXError.h"
#include "util/errors/ModuleInfo.h"
#include "util/platform/WinEnvironment.h"
#include "vm/Source/CVM.h"
#include "vm/context/CContexteExterne.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"
#include "vm/startup/CMainVM.h"
#include "vm/startup/CPorteeLE.h"
#include "vm/startup/CThread.h"
#include "vm/Source/VMstack.h"

namespace vj {

namespace {

// Result codes of the entries.
enum : int {
  KLE_OK = 0,
  KLE_REFUS = 1,
  KLE_VJL = 3,
  KLE_COMPILATION = 5,
  KLE_OBJET_CODE = 6,
  KLE_VALEUR = 8,
  KLE_EXECUTION = 10,
  KLE_ERREUR_EN_COURS = 11,
  KLE_PROJET = 13,
  KLE_SANS_VJL = 15,
  KLE_DESCRIPTION = 16,
  KLE_ANALYSE = 17,
  KLE_COMPOSANTES = 18,
};

// Type words of the stack slots the pushes fill.
constexpr unsigned short kTYPE_BOOLEEN = 1;
// The type word tells bPush what the untyped address refers to, so it must match the variable
// passed: 8 goes with an i32, 9 with an i64 and 12 with a double.
constexpr unsigned short kTYPE_I4 = 8;
constexpr unsigned short kTYPE_I8 = 9;
constexpr unsigned short kTYPE_R8 = 12;
// Longest text a push copies.
constexpr std::int64_t kLONGUEUR_MAX = 0x7FFFFEFF;

// The checking entries refuse while an error waits for acknowledgement.
bool bErreurEnCours(const _STVJExtern* pst) { return pst->pstErreur != nullptr && pst->pstErreur->nErreur > 0; }

// The display choice in bAfficheErreur is left alone, so what nKLEInitEx stored there survives
// each acknowledgement. Both message pointers are dropped because the text they refer to belongs
// to the context, not to the record.
void EffaceErreur(_STVJExtern* pst) {
  if (pst->pstErreur == nullptr) return;
  pst->pstErreur->nErreur = 0;
  pst->pstErreur->pszMessage = nullptr;
  pst->pstErreur->pszMessageA = nullptr;
}

}  // namespace

// A null pst and a pst without a context both give null, so an entry has a single pointer to test
// before it refuses.
CContexteExterne* CMainVM::__s_pclContexte(_STVJExtern* pst) {
  return pst != nullptr ? static_cast<CContexteExterne*>(pst->pContexte) : nullptr;
}

// The previous context is saved even when it is null. Entering A and then B from rest leaves the
// stack at (null, A) with B current; two pops bring back A and then null.
bool CMainVM::__bEmpileContexteExterne(CContexteExterne* pcl) {
  m_tabPileContexteExterne.push_back(m_pclContexteExterneCourant);
  m_pclContexteExterneCourant = pcl;
  return true;
}

// An extra pop leaves no current context, since reading back() of an empty vector is undefined.
void CMainVM::__DepileContexteExterne() {
  if (m_tabPileContexteExterne.empty()) {
    m_pclContexteExterneCourant = nullptr;
    return;
  }
  m_pclContexteExterneCourant = m_tabPileContexteExterne.back();
  m_tabPileContexteExterne.pop_back();
}

// The text is copied into a string of the context and the record points at that copy, so the
// message outlives the error object, which is often a local of the caller. The pointer holds until
// the next failure on the same context rewrites the string, or until KLETerm deletes the context.
// Without a context or a record the failure is known by its result code alone.
void CMainVM::__KLERemplitErreurRecord(CContexteExterne* pcl, const CXError* pclErreur) {
  if (pcl == nullptr || pcl->pstGetExtern() == nullptr) return;
  _STVJErreur* pstErreur = pcl->pstGetExtern()->pstErreur;
  if (pstErreur == nullptr) return;
  std::wstring& str = pcl->strGetMessageErreur();
  const wchar_t* psz = pclErreur != nullptr ? pclErreur->pszGetUserMessage() : nullptr;
  str = psz != nullptr ? psz : L"";
  unsigned int n = pclErreur != nullptr ? pclErreur->nGetUserErrorCode() : 0;
  // A failure always leaves a code above 0 for the host to acknowledge.
  pstErreur->nErreur = n != 0 ? static_cast<std::int32_t>(n) : static_cast<std::int32_t>(ERR_VM_KLE_INDISPONIBLE);
  pstErreur->pszMessage = str.c_str();
  // An 8-bit text still there would belong to an earlier error. nKLEOperation builds a new one on
  // request, and only while this pointer is null.
  pstErreur->pszMessageA = nullptr;
}

// A slot of type word 0 carries no value: the return value is then just reset and completed, and
// the entry succeeds. Code 8 comes only from a value that the return value could not take.
int CMainVM::__nKLERetourne(CContexteExterne* pcl, CSLevel* pclResultat) {
  pcl->InitValeurRetour();
  if (pclResultat->wGetType() != 0 && !pcl->clGetValeurRetour().bSet(*pclResultat)) return KLE_VALEUR;
  pcl->CompleteValeurRetour();
  return KLE_OK;
}

// Fills the record and hands back nCode unchanged, so a caller can report and leave in one return
// statement. A null context is accepted, because the function that fills the record tests it.
int CMainVM::nKLEIndisponible(_STVJExtern* pst, const wchar_t* pszEntree, int nCode) {
  CContexteExterne* pcl = __s_pclContexte(pst);
  _CXErrorModule0 clErreur;
  clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_KLE_INDISPONIBLE, pszEntree != nullptr ? pszEntree : L"");
  __KLERemplitErreurRecord(pcl, &clErreur);
  return nCode;
}

// Each accepted call makes a context for the host, but only the first ordinary one starts the
// machine; later ones just raise the count that KLETerm lowers. A registration context is never
// counted. Two ordinary calls and one registration therefore leave the count at 2, and the machine
// stops at the second ordinary KLETerm.
int CMainVM::nKLEInitEx(_STVJExtern* pst, const _STInitLE* pstInit) {
  s_InitThread();
  if (pst == nullptr || pstInit == nullptr || (pstInit->nVersion != 15 && pstInit->nVersion != 16)) return KLE_REFUS;
  const bool bEnregistrement = (pstInit->nOptions & _STInitLE::kOPTION_ENREGISTREMENT) != 0;
  int nFlags = 0;
  if (m_nNbDemarrageLE == 0) nFlags |= kCTX_LE_AVANT_DEMARRAGE;
  if (bEnregistrement) nFlags |= kCTX_LE_ENREGISTREMENT;
  auto* pcl = new CContexteExterne(nFlags);
  pcl->Associe(pst);
  // A context made after a library file was opened starts with the slot of that first file, so
  // nKLEInitProjet called through it finds a description to read at index 0.
  if (m_nPremierVJLLE >= 0) pcl->ptabGetIdentifiant()->push_back(m_nPremierVJLLE);
  pcl->InitValeurRetour();
  EffaceErreur(pst);
  if (pst->pstErreur != nullptr) pst->pstErreur->bAfficheErreur = pstInit->bAfficheErreur;
  // This return stands before the count is raised, which matches KLETerm, where a registration
  // context leaves without lowering it.
  if (bEnregistrement) return KLE_OK;
  // The test sees the value before the increment: the first call reads 0 and goes on to start the
  // machine, the second reads 1 and returns at once.
  if (m_nNbDemarrageLE++ > 0) return KLE_OK;

  CheminExecutable(m_strCheminExe);
  DecoupeChemin(m_strCheminExe.pszGet(), m_strRepertoireExecution, m_strNomProgramme);
  if ((pstInit->nOptions & _STInitLE::kOPTION_SANS_COLLECTEUR) == 0) InitCollecteurTopo(m_strNomProgramme.pszGet(), nullptr);
  CPorteeLE clPortee(this, pcl);
  CXError* pclErreur = m_pclErreurPrincipale.get();
  // The execution log and the audit, under their default file names and
  // without options; a file that cannot be opened fails the initialisation.
  if ((pstInit->nOptions & _STInitLE::kOPTION_LOG) != 0 && !__bInitLogExecution(L"", 0, pclErreur)) {
    __KLERemplitErreurRecord(pcl, pclErreur);
    // The count goes back to 0, so the next ordinary call is again the first and goes through the
    // start instead of returning early.
    --m_nNbDemarrageLE;
    return KLE_REFUS;
  }
  if ((pstInit->nOptions & _STInitLE::kOPTION_AUDIT) != 0 && !__bInitAuditExecution(L"", 0, pclErreur)) {
    __KLERemplitErreurRecord(pcl, pclErreur);
    --m_nNbDemarrageLE;
    return KLE_REFUS;
  }
  AjouteSeparateur(m_strRepertoireExecution);
  std::wstring sRepertoire;
  if (pstInit->pszRepertoireDLLA != nullptr) {
    // The current code page: the 8-bit directory, up to 262 characters.
    const std::size_t n = ::strnlen(pstInit->pszRepertoireDLLA, 262);
    for (std::size_t i = 0; i < n; ++i) sRepertoire += static_cast<wchar_t>(static_cast<unsigned char>(pstInit->pszRepertoireDLLA[i]));
  } else if (pstInit->pszRepertoireDLL != nullptr) {
    sRepertoire = pstInit->pszRepertoireDLL;
  }
  // The chain stops at its first failure, so the main thread and the context are not initialised
  // when the library shop could not be. An empty directory is passed as null.
  bool b = bInitLibshop(sRepertoire.empty() ? nullptr : sRepertoire.c_str(), nullptr, 0, 1) && bInitMainThread() &&
           __bInitContexte();
  if (b) {
    bool bChange = false;
    b = vbChangeNationGlobale(static_cast<eLANGUE>(1), bChange, pclErreur);
  }
  if (!b) {
    __KLERemplitErreurRecord(pcl, pclErreur);
    return KLE_REFUS;
  }
  return KLE_OK;
}

// Undoes one nKLEInitEx. The context of the host goes away on each call, while the machine itself
// stops only when the last counted context ends. A pst without a context is ignored.
void CMainVM::KLETerm(_STVJExtern* pst) {
  CContexteExterne* pcl = __s_pclContexte(pst);
  if (pcl == nullptr) return;
  pcl->InitValeurRetour();
  // The record may point into the message string of the context, so it is cleared before the
  // context is deleted.
  EffaceErreur(pst);
  // The flag is read here because the context no longer exists when the count is handled below.
  const bool bEnregistrement = (pcl->nGetValeur() & kCTX_LE_ENREGISTREMENT) != 0;
  pcl->Termine();
  delete pcl;
  // The test for 0 keeps the count from going negative, which would make a later start look like
  // something other than the first.
  if (bEnregistrement || m_nNbDemarrageLE == 0) return;
  if (--m_nNbDemarrageLE > 0) return;
  std::lock_guard<std::recursive_mutex> verrou(m_mtxLE);
  // The termination code of the project runs once its description was read;
  // its failure has no host left to be told to.
  if (pclGetVMProjet() != nullptr && (m_nModeLancement & kMODE_DESCRIPTION_VJL) != 0) {
    _CXErrorModule0 clErreur;
    (void)bExecuteTerminaisonContexte(&clErreur);
  }
  TerminaisonInterne();
  TermLibshop(true);
  if (m_pclCallbackRacine != nullptr) {
    m_pclCallbackRacine->Release();
    m_pclCallbackRacine = nullptr;
  }
  m_tabVJLRessourceLE.clear();
  // With the flag down and the first slot back at -1, a later start can open its own first file
  // and initialise a project again.
  m_bProjetLEDemarre = false;
  m_nPremierVJLLE = -1;
}

// Opens one library file and adds its slot to the list of the calling context. The index is
// written for the host on success only, so a failed call leaves *pnIndice as it was.
int CMainVM::nKLEOuvreVJL(_STVJExtern* pst, const wchar_t* pszChemin, int* pnIndice) {
  CContexteExterne* pcl = __s_pclContexte(pst);
  if (pcl == nullptr || m_nNbDemarrageLE == 0) return KLE_REFUS;
  CPorteeLE clPortee(this, pcl);
  STOuvreVJL st;
  st.pszNom = pszChemin != nullptr ? pszChemin : L"";
  CXError* pclErreur = m_pclErreurPrincipale.get();
  // Both conditions are needed: a file object without a valid slot could not be listed, found
  // again or closed by index.
  if (pclChargeInitialiseVJL(st, pclGetVMProjet(), nullptr, pclErreur) == nullptr || st.nSlot < 0) {
    __KLERemplitErreurRecord(pcl, pclErreur);
    return KLE_VJL;
  }
  pcl->ptabGetIdentifiant()->push_back(st.nSlot);
  // Only the first file gives the program its path and its first slot. Later files are added to
  // the list without changing either.
  if (m_nPremierVJLLE < 0) {
    m_nPremierVJLLE = st.nSlot;
    m_strCheminProgramme = st.pszNom;
  }
  if (pnIndice != nullptr) *pnIndice = st.nSlot;
  return KLE_OK;
}

// The steps depend on one another and run in this order: description, analysis, project
// initialisation, end of the context initialisation. The first that fails sets the result code and
// the others are skipped. The record is filled in one place at the end, from the main error
// object.
int CMainVM::nKLEInitProjet(_STVJExtern* pst) {
  CContexteExterne* pcl = __s_pclContexte(pst);
  if (pcl == nullptr) return KLE_REFUS;
  CPorteeLE clPortee(this, pcl);
  CXError* pclErreur = m_pclErreurPrincipale.get();
  int n = KLE_OK;
  if (m_bProjetLEDemarre) {
    n = KLE_PROJET;
    pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_KLE_INDISPONIBLE, L"nKLEInitProjet (already initialised)");
  } else if (pcl->ptabGetIdentifiant() == nullptr || pcl->ptabGetIdentifiant()->empty()) {
    n = KLE_SANS_VJL;
    pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_DESCRIPTION_PROJET_ABSENTE, L"");
  } else if (!__bChargeDescriptionProjetVJL(pclGetVJL((*pcl->ptabGetIdentifiant())[0]), pclErreur)) {
    // The description is read from the first library file the host opened.
    n = KLE_DESCRIPTION;
  } else if (!__bOuvreAnalyse(nullptr, false)) {
    n = KLE_ANALYSE;
  } else {
    // The library was initialised when it was opened; the launch components
    // are those the shop already loaded.
    if (!_bExecuteInitProjet(pclErreur)) {
      n = KLE_EXECUTION;
    } else if (bExecuteFinInitContexte(pclErreur)) {
      // The flag is raised only once both execution steps have succeeded. After a failure the host
      // may therefore call again, and nKLETermProjet still answers 13.
      m_bProjetLEDemarre = true;
    } else {
      n = KLE_EXECUTION;
    }
  }
  if (n != KLE_OK) __KLERemplitErreurRecord(pcl, pclErreur);
  return n;
}

// Runs the closing of the project and gives its exit code to the host as a 4-byte integer in the
// return value. The result code tells only whether the closing itself worked.
int CMainVM::nKLETermProjet(_STVJExtern* pst) {
  CContexteExterne* pcl = __s_pclContexte(pst);
  if (pcl == nullptr) return KLE_REFUS;
  CPorteeLE clPortee(this, pcl);
  CXError* pclErreur = m_pclErreurPrincipale.get();
  if (!m_bProjetLEDemarre) {
    pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_KLE_INDISPONIBLE, L"nKLETermProjet (not initialised)");
    __KLERemplitErreurRecord(pcl, pclErreur);
    return KLE_PROJET;
  }
  int nSortie = 0;
  int* pnAvant = m_pnCodeSortie;
  // The exit code is collected in a local variable while the closing runs. The former pointer must
  // be put back before any return, or the member would refer to a dead stack slot.
  m_pnCodeSortie = &nSortie;
  const bool b = _vbExecuteFermetureProjet(pclErreur);
  m_pnCodeSortie = pnAvant;
  // The project counts as ended even when its closing failed, so a second call answers 13 and
  // nKLEInitProjet is accepted again.
  m_bProjetLEDemarre = false;
  if (!b) {
    __KLERemplitErreurRecord(pcl, pclErreur);
    return KLE_EXECUTION;
  }
  CSLevel clRetour;
  clRetour.SetTypeSimple(kTYPE_I4, false);
  clRetour.Ecrit<i32>(nSortie);
  return __nKLERetourne(pcl, &clRetour);
}

// nType selects how pValeur is read: 0 nothing, 1 a byte as boolean, 2 and 3 integers of 4 and 8
// bytes, 4 a double, 5 an 8-bit text, 8 a wide text, 7 a CAny. After a failed push the record
// holds a code above 0, so the next push answers 11 until KLEReprise is called.
int CMainVM::nKLEEmpile(_STVJExtern* pst, const void* pValeur, std::int64_t nLongueur, int nType, bool bAvecLongueur) {
  CContexteExterne* pcl = __s_pclContexte(pst);
  if (pcl == nullptr) return KLE_REFUS;
  if (bErreurEnCours(pst)) return KLE_ERREUR_EN_COURS;
  CPorteeLE clPortee(this, pcl);
  CVM* pclVM = pclGetVMProjet();
  if (pclVM == nullptr) return nKLEIndisponible(pst, L"nKLEEmpile (no machine)", KLE_VALEUR);
  _CXErrorModule0 clErreur;
  // The upper bound lies below the largest int, so the casts to int further down cannot overflow.
  // A length of 0 is outside the range and leads to an empty text.
  const bool bLongueurValide = nLongueur >= 1 && nLongueur <= kLONGUEUR_MAX;
  bool b;
  switch (nType) {
    case 0:
      b = pclVM->bPushVoid(&clErreur);
      break;
    case 1: {
      const bool bValeur = pValeur != nullptr && *static_cast<const u8*>(pValeur) != 0;
      b = pclVM->bPushBoolean(bValeur, &clErreur);
      (void)kTYPE_BOOLEEN;
      break;
    }
    case 2: {
      i32 n = 0;
      // The bytes are copied because the address from the host need not be aligned for the type. A
      // null address pushes 0.
      if (pValeur != nullptr) std::memcpy(&n, pValeur, sizeof n);
      b = pclVM->bPush(&n, kTYPE_I4, &clErreur, nullptr);
      break;
    }
    case 3: {
      i64 n = 0;
      if (pValeur != nullptr) std::memcpy(&n, pValeur, sizeof n);
      b = pclVM->bPush(&n, kTYPE_I8, &clErreur, nullptr);
      break;
    }
    case 4: {
      double d = 0;
      if (pValeur != nullptr) std::memcpy(&d, pValeur, sizeof d);
      b = pclVM->bPush(&d, kTYPE_R8, &clErreur, nullptr);
      break;
    }
    case 5: {
      const char* psz = static_cast<const char*>(pValeur);
      // Without a length the text must end with a zero character. With one, the length decides; a
      // null address, or a length outside the range, pushes an empty text and still succeeds.
      if (psz == nullptr || (bAvecLongueur && !bLongueurValide)) {
        b = pclVM->bPushStringA("", &clErreur);
      } else if (bAvecLongueur) {
        b = pclVM->bPushDSTRA(CXYString<char>(psz, static_cast<int>(nLongueur)), &clErreur);
      } else {
        b = pclVM->bPushStringA(psz, &clErreur);
      }
      break;
    }
    case 8: {
      const wchar_t* psz = static_cast<const wchar_t*>(pValeur);
      if (psz == nullptr || (bAvecLongueur && !bLongueurValide)) {
        b = pclVM->bPushStringW(L"", &clErreur);
      } else if (bAvecLongueur) {
        b = pclVM->bPushDSTRW(CXYString<wchar_t>(psz, static_cast<int>(nLongueur)), &clErreur);
      } else {
        b = pclVM->bPushStringW(psz, &clErreur);
      }
      break;
    }
    case 6:
      if (!bAvecLongueur) return nKLEIndisponible(pst, L"nKLEEmpile (type 6)", KLE_VALEUR);
      return nKLEIndisponible(pst, L"nKLEEmpileEx (binary)", KLE_VALEUR);
    case 7:
      if (bAvecLongueur) return nKLEIndisponible(pst, L"nKLEEmpileEx (type 7)", KLE_VALEUR);
      // Unlike the numbers and texts, this type has no default for a null address, so the push is
      // refused.
      if (pValeur == nullptr) return nKLEIndisponible(pst, L"nKLEEmpile (null value)", KLE_VALEUR);
      b = pclVM->bPushParam(static_cast<const CAny*>(pValeur), &clErreur);
      break;
    default:
      return nKLEIndisponible(pst, L"nKLEEmpile (unknown type)", KLE_VALEUR);
  }
  if (!b) {
    __KLERemplitErreurRecord(pcl, &clErreur);
    return KLE_VALEUR;
  }
  return KLE_OK;
}

// The lists change only after the file was really unloaded; when that fails, the slot stays listed
// and the entry returns without a code.
void CMainVM::KLEFermeVJL(_STVJExtern* pst, int nIndice) {
  CContexteExterne* pcl = __s_pclContexte(pst);
  if (pcl == nullptr || m_nNbDemarrageLE == 0) return;
  CPorteeLE clPortee(this, pcl);
  _CXErrorModule0 clErreur;
  if (!bDechargeVJL(nIndice, pclGetVMProjet(), &clErreur)) return;
  std::vector<std::int32_t>* ptab = pcl->ptabGetIdentifiant();
  if (ptab != nullptr) std::erase(*ptab, nIndice);
  // Once the first file is closed, the next one opened takes its place as the first.
  if (m_nPremierVJLLE == nIndice) m_nPremierVJLLE = -1;
}

// Acknowledges the waiting error, after which the checking entries accept calls again. It needs
// the record only, not a context.
void CMainVM::KLEReprise(_STVJExtern* pst) {
  if (pst == nullptr) return;
  EffaceErreur(pst);
}

}  // namespace vj

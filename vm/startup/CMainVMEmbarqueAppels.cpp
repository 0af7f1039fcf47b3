// The embedding interface, continued: the calls a host makes once the
// machine runs (treatments, component functions, language variables,
// elements and their properties, small operations, faces of the machine)
// and the library files held as resources. Same result codes as
// CMainVMEmbarque.cpp; every failure also fills the host's error record.
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "include/STVJExtern.h"
#include "include/IInterfaceObjetIHM.h"
#include "util/errors/CXError.h"
#include "util/strings/CTString.h"
#include "util/strings/CTStringAnsi.h"
#include "util/strings/CXYString.h"
#include "vm/Source/CAccesElement.h"
#include "include/IObjetAPCode.h"
#include "vm/Source/CVM.h"
#include "vm/objects/CGeneriqueObjet.h"
#include "vm/Source/VMstack.h"
#include "vm/context/CContexteExterne.h"
#include "vm/context/CContexteQB.h"
#include "vm/context/CGetRessource.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"
#include "vm/startup/CMainVM.h"
#include "vm/startup/CPorteeLE.h"
#include "vm/startup/CThread.h"
#include "vm/components/CLibShop.h"
#include "vm/types/CompteMT.h"

namespace vj {

namespace {

// These names repeat those of CMainVMEmbarque.cpp, whose unnamed namespace cannot be seen from
// here, so a changed number must be changed in both places. Code 19 is returned by nKLEOPMT alone.
enum : int {
  KLE_OK = 0,
  KLE_REFUS = 1,
  KLE_VJL = 3,
  KLE_COMPILATION = 5,
  KLE_OBJET_CODE = 6,
  KLE_VALEUR = 8,
  KLE_EXECUTION = 10,
  KLE_ERREUR_EN_COURS = 11,
  KLE_THREAD = 19,
};

constexpr int kGENRE_PROCEDURE = 10;
// Bit 23 (1 << 23 is 0x800000). It skips the lock only; the context is still pushed.
constexpr u32 kOPTION_SANS_VERROU = 0x800000;  // nKLEAppelle: the embedding lock is not taken
constexpr unsigned short kTYPE_CHAINE_W = 16;
constexpr int kGENRE_THREAD_LE = 7;            // the external threads of host threads
constexpr int kCOMPOSANTE_BASE = 7;            // the database component

// Only a code above 0 blocks the entries. A host that supplies no record is never blocked, since
// there is nowhere for an error to wait.
bool bErreurEnCours(const _STVJExtern* pst) { return pst != nullptr && pst->pstErreur != nullptr && pst->pstErreur->nErreur > 0; }
bool bAfficheErreur(const _STVJExtern* pst) { return pst != nullptr && pst->pstErreur != nullptr && pst->pstErreur->bAfficheErreur != 0; }

// The lock and the pushed context of one entry, either of which may be
// skipped (direct contexts of host threads, option bit 23).
class CPorteeOptionnelle {
 public:
  // Taking the lock first means that the context stack is changed under it. An empty fnDepile
  // switches off both the push and the pop, so the two stay paired. fnEmpile is used only here and
  // is not kept.
  CPorteeOptionnelle(std::recursive_mutex& mtx, bool bVerrou, const std::function<void()>& fnEmpile,
                     std::function<void()> fnDepile)
      : m_mtx(mtx), m_bVerrou(bVerrou), m_fnDepile(std::move(fnDepile)) {
    if (m_bVerrou) m_mtx.lock();
    if (m_fnDepile) fnEmpile();
  }
  // The reverse of the constructor: the context is popped while the lock is still held, so another
  // thread waiting for the lock cannot find this context still current.
  ~CPorteeOptionnelle() {
    if (m_fnDepile) m_fnDepile();
    if (m_bVerrou) m_mtx.unlock();
  }
  // A copy would pop the context and release the lock a second time.
  CPorteeOptionnelle(const CPorteeOptionnelle&) = delete;
  CPorteeOptionnelle& operator=(const CPorteeOptionnelle&) = delete;

 private:
  std::recursive_mutex& m_mtx;
  bool m_bVerrou;
  std::function<void()> m_fnDepile;
};

// A slot holding a copy of a wide text (owned).
void RemplitChaine(CSLevel& cl, const wchar_t* psz) {
  CXYString<wchar_t> clTexte;
  if (psz != nullptr && psz[0] != 0) clTexte.nAffecteConversion(psz, -1);
  cl.SetTypeSimple(kTYPE_CHAINE_W, true);
  cl.SetPointeur(clTexte.pszGetBuffer());
  strblock::Partage(clTexte.pszGetBuffer());
}

std::wstring strDepuis1252(const char* psz) { return psz != nullptr ? std::wstring(CTString(psz).pszGet()) : std::wstring(); }

// The receiver of a translated message: keeps its text.
class CRecepteurTexte final : public CGetRessource {
 public:
  bool vbRecoitRessource(const wchar_t* pszTexte, u32) override {
    m_str = pszTexte != nullptr ? pszTexte : L"";
    return true;
  }
  std::wstring m_str;
};

}  // namespace

// A context has its own machine when nKLEOPMT or pKLEModifieContexteElement gave it one; otherwise
// the machine of the project is used. Null is possible when there is neither, so callers test the
// result.
CVM* CMainVM::__pclGetVMLE(CContexteExterne* pcl) {
  CVM* pclVM = pcl != nullptr ? pcl->pclGetVM() : nullptr;
  return pclVM != nullptr ? pclVM : pclGetVMProjet();
}

// Common end of the calls. A failure copies the error of the machine into the record and leaves
// the return value untouched; a success resets the return value, stores the result if there is one
// and completes it. pclVM must not be null. A null pclResultat stands for a call without a result,
// such as writing a variable.
int CMainVM::__nKLEFinAppel(CContexteExterne* pcl, CVM* pclVM, bool bOk, CSLevel* pclResultat) {
  int n = KLE_OK;
  if (!bOk) {
    __KLERemplitErreurRecord(pcl, pclVM->pclGetErreur());
    n = KLE_EXECUTION;
  } else {
    pcl->InitValeurRetour();
    if (pclResultat != nullptr && pclResultat->wGetType() != 0 && !pcl->clGetValeurRetour().bSet(*pclResultat)) {
      n = KLE_VALEUR;
    }
    pcl->CompleteValeurRetour();
  }
  // The purge comes last, after the return value has taken what it needs, and runs on failure too,
  // so an owned value left by a failed call is released as well.
  if (pclResultat != nullptr && pclResultat->bProprietaire()) pclResultat->Purge(pclVM);
  return n;
}

// ---- Library files held as resources ----------------------------------------------------------

int CMainVM::nKLEOuvreVJLRes(_STVJExtern* pst, const _stMyModuleInfo* pstModule, HINSTANCE__* hModule,
                             int nRessource) {
  CContexteExterne* pcl = __s_pclContexte(pst);
  if (pcl == nullptr || m_nNbDemarrageLE == 0) return KLE_REFUS;
  CPorteeLE clPortee(this, pcl);
  STOuvreVJL st;
  st.pstModule = pstModule;
  st.hModule = hModule;
  st.pszTypeRessource = L"RT_VJL";
  st.nIdRessource = static_cast<unsigned int>(nRessource);
  CXError* pclErreur = m_pclErreurPrincipale.get();
  if (pclChargeInitialiseVJL(st, pclGetVMProjet(), nullptr, pclErreur) == nullptr || st.nSlot < 0) {
    __KLERemplitErreurRecord(pcl, pclErreur);
    return KLE_VJL;
  }
  pcl->ptabGetIdentifiant()->push_back(st.nSlot);
  if (m_nPremierVJLLE < 0) m_nPremierVJLLE = st.nSlot;
  // This entry ties the three values to the slot; without it KLEFermeVJLRes would find nothing to
  // close.
  m_tabVJLRessourceLE.push_back({pstModule, hModule, nRessource, st.nSlot});
  return KLE_OK;
}

// Loads and initialises in two separate steps, so that the options can choose how the
// initialisation is done. The slot enters the lists only when both steps succeeded.
int CMainVM::nKLEOuvreVJLEx(_STVJExtern* pst, const _stMyModuleInfo* pstModule, STOuvreVJLLE* pstOuvre) {
  CContexteExterne* pcl = __s_pclContexte(pst);
  if (pcl == nullptr || pstOuvre == nullptr || m_nNbDemarrageLE == 0) return KLE_REFUS;
  CPorteeLE clPortee(this, pcl);
  std::wstring strChemin;
  // The 8-bit path wins when both are given. The converted text stays in a local string because st
  // keeps only a pointer to it, used by the load below.
  if (pstOuvre->pszCheminA != nullptr) strChemin = strDepuis1252(pstOuvre->pszCheminA);
  else if (pstOuvre->pszChemin != nullptr) strChemin = pstOuvre->pszChemin;
  STOuvreVJL st;
  st.pszNom = strChemin.empty() ? nullptr : strChemin.c_str();
  st.pstModule = pstModule;
  st.hModule = static_cast<HINSTANCE__*>(pstOuvre->hModule);
  // The resource type is set only when a module or a handle is given. It later decides whether the
  // file is also recorded for KLEFermeVJLRes.
  if (pstModule != nullptr || pstOuvre->hModule != nullptr) {
    st.pszTypeRessource = L"RT_VJL";
    st.nIdRessource = pstOuvre->nRessource;
  }
  // Set before the load, so a host that finds -1 after the call knows that no file was opened for
  // it.
  pstOuvre->nIndice = -1;
  CXError* pclErreur = m_pclErreurPrincipale.get();
  CFichierVJLContexte* pclFichier = __pclChargeVJL(st, nullptr, pclErreur);
  if (pclFichier == nullptr || st.nSlot < 0) {
    __KLERemplitErreurRecord(pcl, pclErreur);
    return KLE_VJL;
  }
  bool b = false;
  // Only the masked bits count, so other option bits do not disturb the choice. Mode 0 initialises
  // the file object just loaded; mode 1 goes through the slot number.
  switch (pstOuvre->nOptions & STOuvreVJLLE::kMASQUE_INIT) {
    case 0:
      b = _bInitialiseVJL(pclFichier, m_pclEnsemble, nullptr, pclGetVMProjet(), pclErreur);
      break;
    case 1:
      b = _bInitialiseVJLAvecCI(st.nSlot, pclErreur);
      break;
    default:
      // Loaded, not initialised.
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_KLE_INDISPONIBLE, L"nKLEOuvreVJLEx (options)");
      break;
  }
  if (!b) {
    __KLERemplitErreurRecord(pcl, pclErreur);
    return KLE_VJL;
  }
  pcl->ptabGetIdentifiant()->push_back(st.nSlot);
  if (m_nPremierVJLLE < 0) m_nPremierVJLLE = st.nSlot;
  pstOuvre->nIndice = st.nSlot;
  if (st.pszTypeRessource != nullptr) {
    m_tabVJLRessourceLE.push_back({pstModule, st.hModule, static_cast<int>(pstOuvre->nRessource), st.nSlot});
  }
  return KLE_OK;
}

// Finds the file again by its slot and then initialises it with the same arguments as mode 0 of
// nKLEOuvreVJLEx. An empty slot gives an error and false; pclErreur may be null on that path.
bool CMainVM::_bInitialiseVJLAvecCI(int nSlot, CXError* pclErreur) {
  // The global context and the project information go with the project
  // set: the library is initialised in the project's own context, which
  // holds both.
  CFichierVJLContexte* pclFichier = pclGetVJL(nSlot);
  if (pclFichier == nullptr) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_KLE_INDISPONIBLE, L"_bInitialiseVJLAvecCI");
    return false;
  }
  return _bInitialiseVJL(pclFichier, m_pclEnsemble, nullptr, pclGetVMProjet(), pclErreur);
}

void CMainVM::KLEFermeVJLRes(_STVJExtern* pst, const _stMyModuleInfo* pstModule, HINSTANCE__* hModule,
                             int nRessource) {
  CContexteExterne* pcl = __s_pclContexte(pst);
  if (pcl == nullptr || m_nNbDemarrageLE == 0) return;
  for (auto it = m_tabVJLRessourceLE.begin(); it != m_tabVJLRessourceLE.end(); ++it) {
    if (it->pstModule == pstModule && it->hModule == hModule && it->nRessource == nRessource) {
      // The slot is copied out first because the erase invalidates the iterator. For the same
      // reason the function returns instead of continuing the loop.
      const int nSlot = it->nSlot;
      m_tabVJLRessourceLE.erase(it);
      // KLEFermeVJL does the unloading and removes the slot from the list of the context. If no
      // entry matches the three values, nothing is closed.
      KLEFermeVJL(pst, nSlot);
      return;
    }
  }
}

// ---- Calls ----------------------------------------------------------------------------------------

int CMainVM::nKLEExecuteTraitement(_STVJExtern* pst, const wchar_t* pszNom, int nGenre, int nNbParam, u32 nOptions) {
  CContexteExterne* pcl = __s_pclContexte(pst);
  if (pcl == nullptr) return KLE_REFUS;
  if (bErreurEnCours(pst)) return KLE_ERREUR_EN_COURS;
  CPorteeLE clPortee(this, pcl);
  CVM* pclVM = __pclGetVMLE(pcl);
  if (pclVM == nullptr) return nKLEIndisponible(pst, L"nKLEExecuteTraitement (no machine)", KLE_EXECUTION);
  CSLevel clResultat;
  // Type word 0 means no result yet. A treatment that returns nothing leaves it so, and the end of
  // the call then succeeds with an empty return value.
  clResultat.SetTypeSimple(0, false);
  // The error object belongs to the machine and is reused by each call. Clearing it first keeps an
  // earlier error from being reported as the outcome of this one.
  pclVM->pclGetErreur()->RAZ();
  const bool b = pclVM->bKLEExecuteTraitement(pszNom, static_cast<unsigned int>(nGenre), nNbParam, &clResultat,
                                              nOptions, bAfficheErreur(pst) ? 1 : 0);
  return __nKLEFinAppel(pcl, pclVM, b, &clResultat);
}

int CMainVM::nKLEExecuteProcedure(_STVJExtern* pst, const wchar_t* pszNom, int nNbParam, u32 nOptions) {
  return nKLEExecuteTraitement(pst, pszNom, kGENRE_PROCEDURE, nNbParam, nOptions);
}

// Calls one function of a component, under one of three regimes. An ordinary context takes the
// lock and is pushed; with option bit 23 it is pushed without the lock; a direct context, as made
// by nKLEOPMT, does neither.
int CMainVM::nKLEAppelle(_STVJExtern* pst, int nComposante, int nFonction, int nSyntaxe, int nNbParam, u32 nOptions) {
  CContexteExterne* pcl = __s_pclContexte(pst);
  if (pcl == nullptr) return KLE_REFUS;
  if (bErreurEnCours(pst)) return KLE_ERREUR_EN_COURS;
  const bool bDirect = (pcl->nGetValeur() & kCTX_LE_DIRECT) != 0;
  const bool bVerrou = !bDirect && (nOptions & kOPTION_SANS_VERROU) == 0;
  CPorteeOptionnelle clPortee(m_mtxLE, bVerrou, [this, pcl]() { __bEmpileContexteExterne(pcl); },
                              bDirect ? std::function<void()>() : [this]() { __DepileContexteExterne(); });
  CVM* pclVM = __pclGetVMLE(pcl);
  if (pclVM == nullptr) return nKLEIndisponible(pst, L"nKLEAppelle (no machine)", KLE_EXECUTION);
  CSLevel clResultat;
  clResultat.SetTypeSimple(0, false);
  pclVM->pclGetErreur()->RAZ();
  const bool b = pclVM->bKLEAppelFonctionComposante(nComposante, nFonction, nSyntaxe, nNbParam, pcl->piGetObjetAPCode(),
                                                    &clResultat, bAfficheErreur(pst));
  return __nKLEFinAppel(pcl, pclVM, b, &clResultat);
}

// Follows the regimes of nKLEAppelle, except that no option can drop the lock: only a direct
// context goes without it.
int CMainVM::nKLEEcritVariableKL(_STVJExtern* pst, int nComposante, int nVariable, int nFlags) {
  CContexteExterne* pcl = __s_pclContexte(pst);
  if (pcl == nullptr) return KLE_REFUS;
  if (bErreurEnCours(pst)) return KLE_ERREUR_EN_COURS;
  const bool bDirect = (pcl->nGetValeur() & kCTX_LE_DIRECT) != 0;
  CPorteeOptionnelle clPortee(m_mtxLE, !bDirect, [this, pcl]() { __bEmpileContexteExterne(pcl); },
                              bDirect ? std::function<void()>() : [this]() { __DepileContexteExterne(); });
  CVM* pclVM = __pclGetVMLE(pcl);
  if (pclVM == nullptr) return nKLEIndisponible(pst, L"nKLEEcritVariableKL (no machine)", KLE_EXECUTION);
  pclVM->pclGetErreur()->RAZ();
  const bool b = pclVM->bKLEEcritVariableKL(nComposante, nVariable, nFlags, pcl->piGetObjetAPCode(), bAfficheErreur(pst));
  // There is no result to hand over, so a successful write leaves the return value reset and
  // empty.
  return __nKLEFinAppel(pcl, pclVM, b, nullptr);
}

// The reading counterpart of nKLEEcritVariableKL, with the same locking; the value read reaches
// the host through the return value of the context.
int CMainVM::nKLELitVariableKL(_STVJExtern* pst, int nComposante, int nVariable, int nFlags) {
  CContexteExterne* pcl = __s_pclContexte(pst);
  if (pcl == nullptr) return KLE_REFUS;
  if (bErreurEnCours(pst)) return KLE_ERREUR_EN_COURS;
  const bool bDirect = (pcl->nGetValeur() & kCTX_LE_DIRECT) != 0;
  CPorteeOptionnelle clPortee(m_mtxLE, !bDirect, [this, pcl]() { __bEmpileContexteExterne(pcl); },
                              bDirect ? std::function<void()>() : [this]() { __DepileContexteExterne(); });
  CVM* pclVM = __pclGetVMLE(pcl);
  if (pclVM == nullptr) return nKLEIndisponible(pst, L"nKLELitVariableKL (no machine)", KLE_EXECUTION);
  CSLevel clResultat;
  clResultat.SetTypeSimple(0, false);
  pclVM->pclGetErreur()->RAZ();
  const bool b = pclVM->bKLELitVariableKL(nComposante, nVariable, nFlags, pcl->piGetObjetAPCode(), &clResultat,
                                          bAfficheErreur(pst));
  return __nKLEFinAppel(pcl, pclVM, b, &clResultat);
}

// ---- Elements ---------------------------------------------------------------------------------------

int CMainVM::nKLEEvalue(_STVJExtern* pst, const wchar_t* pszNom) {
  CContexteExterne* pcl = __s_pclContexte(pst);
  if (pcl == nullptr) return KLE_REFUS;
  if (bErreurEnCours(pst)) return KLE_ERREUR_EN_COURS;
  CPorteeLE clPortee(this, pcl);
  CVM* pclVM = __pclGetVMLE(pcl);
  if (pclVM == nullptr) return nKLEIndisponible(pst, L"nKLEEvalue (no machine)", KLE_EXECUTION);
  pclVM->pclGetErreur()->RAZ();
  CGeneriqueObjet* pclElement = nullptr;
  if (!pclVM->bGetElement(nullptr, pszNom, pclElement, 0) || pclElement == nullptr) {
    // The search can fail without setting an error, so one naming the element is supplied. An
    // error already set by the machine is more precise and is kept.
    if (pclVM->pclGetErreur()->eGetErrorLevel() == CXError::ERRORLEVEL_NONE) {
      pclVM->pclGetErreur()->SetUserError(&gstMyModuleInfo0, ERR_VM_KLE_INDISPONIBLE, pszNom != nullptr ? pszNom : L"");
    }
    __KLERemplitErreurRecord(pcl, pclVM->pclGetErreur());
    return KLE_EXECUTION;
  }
  CSLevel clValeur;
  clValeur.__Vide();
  const bool b = pclElement->vbEmpile(&clValeur, pclVM, pclVM->pclGetErreur(), 0);
  // The element is needed only for its value, so its reference is given back here, ahead of the
  // test, which covers both outcomes with one call.
  pclElement->vRelease();
  if (!b) {
    __KLERemplitErreurRecord(pcl, pclVM->pclGetErreur());
    // A failed push may have left the slot partly filled, and this path does not reach
    // __nKLEFinAppel, which purges in the normal case.
    clValeur.PurgeEtVide(pclVM);
    return KLE_VALEUR;
  }
  return __nKLEFinAppel(pcl, pclVM, true, &clValeur);
}

// A missing field is an answer, not a failure: the result code is 0 and *pbExiste is 0.
int CMainVM::nKLEChampExiste(_STVJExtern* pst, const wchar_t* pszNom, int* pbExiste) {
  CContexteExterne* pcl = __s_pclContexte(pst);
  // Written before the first refusal, so the host never reads an old answer, even when the call is
  // refused.
  if (pbExiste != nullptr) *pbExiste = 0;
  if (pcl == nullptr) return KLE_REFUS;
  if (bErreurEnCours(pst)) return KLE_ERREUR_EN_COURS;
  CPorteeLE clPortee(this, pcl);
  CVM* pclVM = __pclGetVMLE(pcl);
  if (pclVM == nullptr) return nKLEIndisponible(pst, L"nKLEChampExiste (no machine)", KLE_EXECUTION);
  CXPtr_vRelease<CGeneriqueObjet> clChamp;
  const int e = pclVM->veGetChamp(clChamp, pszNom, 0);
  // 0 means found and 2 means that the search itself failed. Other values fall through as not
  // found, and the record stays untouched.
  if (e == 0) {
    if (pbExiste != nullptr) *pbExiste = 1;
  } else if (e == 2) {
    __KLERemplitErreurRecord(pcl, pclVM->pclGetErreur());
    return KLE_EXECUTION;
  }
  return KLE_OK;
}

// The machine returns a code of its own, which is passed to the host unchanged; any value other
// than 0 also fills the record.
int CMainVM::nKLEEcritPropElem(_STVJExtern* pst, CAccesElement& clAcces) {
  CContexteExterne* pcl = __s_pclContexte(pst);
  if (pcl == nullptr) return KLE_REFUS;
  if (bErreurEnCours(pst)) return KLE_ERREUR_EN_COURS;
  CPorteeLE clPortee(this, pcl);
  CVM* pclVM = __pclGetVMLE(pcl);
  if (pclVM == nullptr) return nKLEIndisponible(pst, L"nKLEEcritPropElem (no machine)", KLE_EXECUTION);
  pclVM->pclGetErreur()->RAZ();
  const int n = pclVM->nEcritPropElem(clAcces, pcl->piGetObjetAPCode(), pclVM->pclGetErreur());
  if (n != KLE_OK) __KLERemplitErreurRecord(pcl, pclVM->pclGetErreur());
  return n;
}

// With pclValeur the host receives the value in its own object; with null it is left in the return
// value of the context.
int CMainVM::nKLELitPropElem(_STVJExtern* pst, CAccesElement& clAcces, CAny* pclValeur) {
  CContexteExterne* pcl = __s_pclContexte(pst);
  if (pcl == nullptr) return KLE_REFUS;
  if (bErreurEnCours(pst)) return KLE_ERREUR_EN_COURS;
  CPorteeLE clPortee(this, pcl);
  CVM* pclVM = __pclGetVMLE(pcl);
  if (pclVM == nullptr) return nKLEIndisponible(pst, L"nKLELitPropElem (no machine)", KLE_EXECUTION);
  pclVM->pclGetErreur()->RAZ();
  // The reset must come before the call, because the machine gets the return value as a
  // destination to write into.
  pcl->InitValeurRetour();
  const int n = pclVM->nLitPropElem(clAcces, pclValeur, pcl->clGetValeurRetour(), pcl->piGetObjetAPCode(),
                                    pclVM->pclGetErreur());
  if (n != KLE_OK) {
    __KLERemplitErreurRecord(pcl, pclVM->pclGetErreur());
    return n;
  }
  // Completed only when the value was left in the return value, that is when the caller gave no
  // object of its own.
  if (pclValeur == nullptr) pcl->CompleteValeurRetour();
  return KLE_OK;
}

// ---- Small operations -------------------------------------------------------------------------------

int CMainVM::nKLEOperation(_STVJExtern* pst, int nOperation, std::intptr_t a, std::intptr_t b) {
  CContexteExterne* pcl = __s_pclContexte(pst);
  if (pcl == nullptr) return KLE_REFUS;
  CPorteeLE clPortee(this, pcl);
  CVM* pclVM = __pclGetVMLE(pcl);
  _CXErrorModule0 clErreur;
  // Supplies a general error when the failed step set none, so the record always gets a code and a
  // text before 10 is returned.
  auto Echec = [&]() {
    if (clErreur.eGetErrorLevel() == CXError::ERRORLEVEL_NONE) {
      clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_KLE_INDISPONIBLE, L"nKLEOperation");
    }
    __KLERemplitErreurRecord(pcl, &clErreur);
    return KLE_EXECUTION;
  };
  switch (nOperation) {
    case 1:
    case 2:
    case 3:
    case 4: {
      if (pclVM == nullptr) return Echec();
      CRecepteurTexte clTexte;
      // Operations 2 and 4 read b as the address of a wide text, while 1 and 3 ignore it. So 1 and
      // 2 differ in how the message is asked for, and 3 and 4 repeat them with another
      // destination.
      const bool bDeux = nOperation == 2 || nOperation == 4;
      const bool bOk = bDeux ? pclVM->bMessTraduit(clTexte, reinterpret_cast<const wchar_t*>(b), static_cast<int>(a), &clErreur)
                             : pclVM->bMessTraduit(clTexte, static_cast<int>(a), &clErreur);
      if (!bOk) return Echec();
      // Operations 3 and 4 put the text on the resource stack of the machine and leave the return
      // value alone; 1 and 2 return it to the host.
      if (nOperation >= 3) {
        m_clRessourceLE.vbEmpileRessource(clTexte.m_str.c_str());
        return KLE_OK;
      }
      CSLevel clValeur;
      RemplitChaine(clValeur, clTexte.m_str.c_str());
      return __nKLEFinAppel(pcl, pclVM, true, &clValeur);
    }
    case 5:
    case 7: {
      CMultiValeurExterne& clRetour = pcl->clGetValeurRetour();
      // Operation 5 means the first value, whatever b holds. Operation 7 takes b as an index where
      // 0 is the first value and i is the following value i - 1. With two following values, 0, 1
      // and 2 are accepted and 3 fails.
      const int i = nOperation == 7 ? static_cast<int>(b) : 0;
      if (i < 0 || i > clRetour.nGetNbSuivant()) return Echec();
      CValeurExterne& cl = i == 0 ? static_cast<CValeurExterne&>(clRetour) : clRetour.clGetSuivant(i - 1);
      // Here a is 8 for wide text and 5 for 8-bit text, the same numbers as the text types of
      // nKLEEmpile. The getter is called for its effect on the stored value, which is then
      // completed for the host.
      if (a == 8) cl.GetValeur_WSTR();
      else if (a == 5) cl.GetValeur_ASTR();
      else return Echec();
      pcl->CompleteValeurRetour();
      return KLE_OK;
    }
    case 6: {
      _STVJErreur* pstErreur = pst->pstErreur;
      // Without a record there is no message to convert, which counts as success.
      if (pstErreur == nullptr) return KLE_OK;
      if (a == 8) {
        // Only a missing form is built, from the one that is present; an existing text is left as
        // it is. The converted text lives in the context, so the pointer stays good after the
        // return.
        if (pstErreur->pszMessage == nullptr && pstErreur->pszMessageA != nullptr) {
          pcl->strGetMessageErreur() = strDepuis1252(pstErreur->pszMessageA);
          pstErreur->pszMessage = pcl->strGetMessageErreur().c_str();
        }
      } else if (a == 5) {
        if (pstErreur->pszMessageA == nullptr && pstErreur->pszMessage != nullptr) {
          std::string& s = pcl->strGetMessageErreurA();
          // The text is copied into the string of the context because the converter is a temporary
          // that ends with this statement.
          s = CTStringAnsi(pstErreur->pszMessage).pszGet();
          pstErreur->pszMessageA = s.c_str();
        }
      } else {
        return Echec();
      }
      return KLE_OK;
    }
    default:
      return KLE_REFUS;
  }
}

// ---- Faces of the machine -----------------------------------------------------------------------

int CMainVM::nKLEGetQBContext(_STVJExtern* pst, void** ppOut) {
  CContexteExterne* pcl = __s_pclContexte(pst);
  // Cleared ahead of the tests, so a refused or failed call leaves null rather than an old
  // address.
  if (ppOut != nullptr) *ppOut = nullptr;
  if (pcl == nullptr) return KLE_REFUS;
  if (bErreurEnCours(pst)) return KLE_ERREUR_EN_COURS;
  CXError* pclErreur = m_pclErreurPrincipale.get();
  CContexteQB* pclQB = pclGetContexteQBContexte(pclGetThreadPrincipal(), pclGetVMProjet(), pclErreur);
  CExecContexteQB* pclExec = pclQB != nullptr ? pclQB->vpclGetContexteExec() : nullptr;
  IQBContextExtended* pi = pclExec != nullptr ? pclExec->piGetIQBContextExtended() : nullptr;
  if (pi == nullptr) {
    if (pclErreur->eGetErrorLevel() == CXError::ERRORLEVEL_NONE) {
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_KLE_INDISPONIBLE, L"nKLEGetQBContext");
    }
    __KLERemplitErreurRecord(pcl, pclErreur);
    return KLE_EXECUTION;
  }
  if (ppOut != nullptr) *ppOut = pi;
  return KLE_OK;
}

// Gives the context of the host to the database component and then to the interface object. Both
// are obtained first, so a refusal changes neither of them.
int CMainVM::nKLESetQBContext(_STVJExtern* pst, IQBContextExtended* piContexte) {
  CContexteExterne* pcl = __s_pclContexte(pst);
  if (pcl == nullptr) return KLE_REFUS;
  CPorteeLE clPortee(this, pcl);
  // The interface object is created on first need. The second test covers an initialisation that
  // reports success without providing the object.
  if (m_piObjetIHM == nullptr && !bInitOBJVolee()) return KLE_REFUS;
  if (m_piObjetIHM == nullptr) return KLE_REFUS;
  CXError* pclErreur = m_pclErreurPrincipale.get();
  IKLLibrary* piQB = m_pclLibShop != nullptr ? m_pclLibShop->piGetComposante(kCOMPOSANTE_BASE, false, 0, pclErreur) : nullptr;
  if (piQB == nullptr) {
    if (pclErreur->eGetErrorLevel() == CXError::ERRORLEVEL_NONE) {
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_KLE_INDISPONIBLE, L"nKLESetQBContext");
    }
    __KLERemplitErreurRecord(pcl, pclErreur);
    return KLE_REFUS;
  }
  CExecContexteQB::s_ComposanteInit(piContexte, piQB);
  m_piObjetIHM->vSetContexteQB(piContexte);
  return KLE_OK;
}

// The address is converted to the interface type before it becomes a void pointer. With several
// base classes the address of a base can differ from that of the object, so the host must read it
// back as exactly IVMData.
int CMainVM::nKLEGetVMData(_STVJExtern* pst, void** ppOut) {
  if (ppOut == nullptr || __s_pclContexte(pst) == nullptr) return KLE_REFUS;
  *ppOut = static_cast<IVMData*>(static_cast<CIVMData*>(this));
  return KLE_OK;
}

// As in nKLEGetVMData, the conversion to IVM comes before the void pointer. The host gets the
// machine of its context, or that of the project; null is written along with the refusal when
// there is none.
int CMainVM::nKLEGetVM(_STVJExtern* pst, void** ppOut) {
  CContexteExterne* pcl = __s_pclContexte(pst);
  if (ppOut == nullptr || pcl == nullptr) return KLE_REFUS;
  CVM* pclVM = __pclGetVMLE(pcl);
  *ppOut = pclVM != nullptr ? static_cast<IVM*>(pclVM) : nullptr;
  return pclVM != nullptr ? KLE_OK : KLE_REFUS;
}

// The pointer is written even when it is null, and the result code then tells the host that the
// shop is not loaded.
int CMainVM::nKLEGetLibShop(_STVJExtern* pst, void** ppOut) {
  if (ppOut == nullptr || __s_pclContexte(pst) == nullptr) return KLE_REFUS;
  *ppOut = m_pclLibShop;
  return m_pclLibShop != nullptr ? KLE_OK : KLE_REFUS;
}

// May create the interface object, which is why this entry opens a scope while the plain getters
// above do not.
int CMainVM::nKLEGetIEXE(_STVJExtern* pst, void** ppOut) {
  CContexteExterne* pcl = __s_pclContexte(pst);
  if (ppOut != nullptr) *ppOut = nullptr;
  if (ppOut == nullptr || pcl == nullptr) return KLE_REFUS;
  if (bErreurEnCours(pst)) return KLE_ERREUR_EN_COURS;
  CPorteeLE clPortee(this, pcl);
  if (m_piObjetIHM == nullptr && !bInitOBJVolee()) return KLE_REFUS;
  *ppOut = m_piObjetIHM;
  return m_piObjetIHM != nullptr ? KLE_OK : KLE_REFUS;
}

// A parent window can be set before any interface exists: the object is created here if needed and
// receives the handle at once.
int CMainVM::nKLESetParent(_STVJExtern* pst, void* hParent) {
  CContexteExterne* pcl = __s_pclContexte(pst);
  if (pcl == nullptr) return KLE_REFUS;
  CPorteeLE clPortee(this, pcl);
  if (m_piObjetIHM == nullptr && !bInitOBJVolee()) return KLE_REFUS;
  if (m_piObjetIHM == nullptr) return KLE_REFUS;
  m_piObjetIHM->vSetFenetreParente(hParent);
  return KLE_OK;
}

// ---- Element contexts -----------------------------------------------------------------------------

CVM* CMainVM::pKLEGetContexteElement(_STVJExtern* pst) { return __pclGetVMLE(__s_pclContexte(pst)); }

// Searches from the machine given, or from the one of the context when pclVM is null. Null comes
// back when there is no context, no machine or no match.
CVM* CMainVM::pKLEChercheContexteElement(_STVJExtern* pst, CVM* pclVM, const wchar_t* pszNom) {
  CContexteExterne* pcl = __s_pclContexte(pst);
  if (pcl == nullptr) return nullptr;
  CPorteeLE clPortee(this, pcl);
  CVM* pclDans = pclVM != nullptr ? pclVM : __pclGetVMLE(pcl);
  return pclDans != nullptr ? pclDans->pclGetContexteElement(pszNom) : nullptr;
}

// Exchanges the machine of the context and returns the one it had, which may be null although
// pKLEGetContexteElement was answering the project machine. Giving that null back later restores
// this default.
CVM* CMainVM::pKLEModifieContexteElement(_STVJExtern* pst, CVM* pclVM) {
  CContexteExterne* pcl = __s_pclContexte(pst);
  if (pcl == nullptr) return nullptr;
  CVM* pclAvant = pcl->pclGetVM();
  pcl->SetVM(pclVM);
  return pclAvant;
}

// Closes the exchange begun by pKLEModifieContexteElement: pass the pointer it returned. If X was
// set over null, restoring null returns X, and the calls run on the project machine again.
CVM* CMainVM::pKLERestaureContexteElement(_STVJExtern* pst, CVM* pclVM) {
  CContexteExterne* pcl = __s_pclContexte(pst);
  if (pcl == nullptr) return nullptr;
  CVM* pclCourant = pcl->pclGetVM();
  pcl->SetVM(pclVM);
  return pclCourant;
}

// ---- Host threads -----------------------------------------------------------------------------------

int CMainVM::nKLEOPMT(_STVJExtern* pst, int nOperation) {
  ActiveMTEnCours();
  std::lock_guard<CVerrouLegerReentrant> verrou(ms_stSectionCritiqueThread);
  if (nOperation > 0 && (nOperation & 1) != 0) {
    s_InitThread();
    // The direct flag makes the component and variable calls of this thread skip the embedding
    // lock and the shared context stack, so each such thread works with its own machine.
    auto* pcl = new CContexteExterne(kCTX_LE_DIRECT);
    pcl->Associe(pst);
    if (pst->pstErreur != nullptr) {
      pst->pstErreur->nErreur = 0;
      pst->pstErreur->pszMessage = nullptr;
      pst->pstErreur->pszMessageA = nullptr;
    }
    _CXErrorModule0 clErreur;
    CThread* pclThread = pclCreeThreadExterne(kGENRE_THREAD_LE, pcl, &clErreur);
    CVM* pclVM = pclThread != nullptr ? pclCreeVMThreadExterne(pclThread) : nullptr;
    // Covers a failure of the thread and of the machine alike. What was made is undone in reverse:
    // the thread if there is one, the context, then the thread initialisation. The host learns of
    // it by code 19; the record stays cleared.
    if (pclVM == nullptr) {
      if (pclThread != nullptr) bDetruitThreadExterne(kGENRE_THREAD_LE, pcl, &clErreur);
      pcl->Termine();
      delete pcl;
      s_TermThread();
      return KLE_THREAD;
    }
    pcl->SetThread(pclThread);
    // From here __pclGetVMLE answers this machine for the context instead of the one of the
    // project.
    pcl->SetVM(pclVM);
    return KLE_OK;
  }
  if (nOperation < 0) {
    CContexteExterne* pcl = __s_pclContexte(pst);
    if (pcl == nullptr) return KLE_THREAD;
    // The machine was created for the thread, so it is released first, while the thread still
    // exists.
    if (pcl->pclGetVM() != nullptr) LibereVMThreadExterne(pcl->pclGetVM());
    _CXErrorModule0 clErreur;
    bDetruitThreadExterne(kGENRE_THREAD_LE, pcl, &clErreur);
    pcl->InitValeurRetour();
    pcl->Termine();
    delete pcl;
    // Pairs with the s_InitThread call of the attachment, so the detachment belongs on the same
    // thread of the host.
    s_TermThread();
    return KLE_OK;
  }
  return KLE_THREAD;
}

}  // namespace vj

/*
 * Puts a reference-counted machine-side object over one database engine context and forwards the
 * machine's requests to it. A typical request checks that the engine context is still held, opens
 * the engine's error assistance if a machine is given, makes the engine call, and on failure hands
 * the engine's error to the caller. The context pointer is the shared state: set at construction,
 * it is cleared by Termine or by the engine's own announcement, and requests then answer failure.
 * Reading starts with a first, last or search read, goes on with the traversal pointer, and ends
 * by freeing that pointer.
 */
#include "vm/context/CContexteQB.h"

#include <cstring>

#include <pthread.h>

#include "include/ILibShop.h"
#include "include/INAConnectionDescription.h"
#include "include/IQBContextExtended.h"
#include "include/IQBItemData.h"
#include "include/IQBManager.h"
#include "include/STManipAUB.h"
#include "util/errors/CXError.h"
#include "util/any/CAny.h"
#include "util/strings/CTString.h"
#include "util/strings/CXYString.h"
#include "vm/Source/CVM.h"
#include "vm/context/CDBGSourceQB.h"
#include "vm/objects/CParametreAny.h"
#include "vm/startup/CMainVM.h"
#include "vm/objects/CRubrique.h"

namespace vj {

namespace {
constexpr int kOBJET_CONTEXTE = 72;

// Opens the engine's error assistance for a machine (over its window)
// around one call; nothing without a machine.
class CAssistanceQB {
 public:
  // The machine is tested once, here: m_pi stays null without one, so the destructor closes the
  // assistance exactly when it was opened.
  CAssistanceQB(IQBContextExtended* pi, CVM* pclVM) : m_pi(pclVM != nullptr ? pi : nullptr) {
    if (m_pi != nullptr) m_pi->AssistanceInit(pclVM, pclVM->piGetFenetreAttachee());
  }
  // Runs after the return expression of the enclosing method has been evaluated. In "return call
  // || __bEchec(...)" the engine's error is therefore copied while the assistance is still open.
  ~CAssistanceQB() {
    if (m_pi != nullptr) m_pi->AssistanceTerm();
  }
  // A copy would close the same assistance a second time.
  CAssistanceQB(const CAssistanceQB&) = delete;
  CAssistanceQB& operator=(const CAssistanceQB&) = delete;

 private:
  IQBContextExtended* m_pi;
};

}  // namespace

// The caller may pass the engine context's own error object; the identity test keeps it from being
// copied onto itself.
void CExecContexteQB::s_CopieErreur(IQBContextExtended* piContexte, CXError* pclErreur) {
  if (piContexte == nullptr || pclErreur == nullptr) return;
  const CXError* pclSource = piContexte->pclGetError();
  if (pclSource != nullptr && pclSource != pclErreur) pclErreur->Copy(pclSource);
}

// The error keeps the level the engine gave it; this method does not raise it to level 3 as
// bHOuvreAnalyse does.
bool CExecContexteQB::bHPasse(const wchar_t* pszFichier, const wchar_t* pszMotDePasse, CXError* pclErreur) {
  if (m_piContexte == nullptr) return false;
  if (m_piContexte->bHPasse(pszFichier, pszMotDePasse)) return true;
  s_CopieErreur(m_piContexte, pclErreur);
  return false;
}

// Takes over one external reference on the engine context without adding one: whoever calls must
// already hold it for this object. The thread recorded is the one that creates the object.
CExecContexteQB::CExecContexteQB(IQBContextExtended* piContexte)
    : m_piContexte(piContexte), m_nThread(static_cast<std::uintptr_t>(pthread_self())) {}

// After LibereReference_PourMacro the pointer is already null and nothing is left to do. The body
// serves an object destroyed without Termine, whose engine reference is then given back without a
// machine.
CExecContexteQB::~CExecContexteQB() {
  if (m_piContexte != nullptr) {
    m_piContexte->SetContexteAssocieVM(nullptr);
    m_piContexte->nExternalRelease();
  }
}

// piContexte must not be null. Registering the new object with the engine context is what lets
// s_pclGetContexteQB find it later instead of making a second one.
CExecContexteQB* CExecContexteQB::__s_pclCreeContexteQB(IQBContextExtended* piContexte) {
  auto* pcl = new CExecContexteQB(piContexte);
  piContexte->SetContexteAssocieVM(pcl);
  return pcl;
}

CExecContexteQB* CExecContexteQB::s_pclCreeContexteQB(ILibShop* piShop, CXError* pclErreur) {
  if (piShop == nullptr) return nullptr;
  // The reference that comes with the shop's interface passes to the new object, so no
  // ExternalAddRef is made here, unlike in s_pclGetContexteQB.
  auto* pi = static_cast<IQBContextExtended*>(
      piShop->pGetInterface1(kOBJET_CONTEXTE, kCOMPOSANTE_QB, L"QBContextExtended", pclErreur));
  return pi != nullptr ? __s_pclCreeContexteQB(pi) : nullptr;
}

CExecContexteQB* CExecContexteQB::s_pclGetContexteQB(IQBContextExtended* piContexte) {
  if (piContexte == nullptr) return nullptr;
  if (IContexteAssocieVM* pi = piContexte->piGetContexteAssocieVM()) {
    // The only machine-side objects an engine context is given are ours.
    auto* pcl = static_cast<CExecContexteQB*>(pi->vpclGetCContexteQB());
    // The existing object already holds its reference on the engine context, so just its own count
    // goes up: from 1 to 2, for example, with the engine's count unchanged.
    pcl->AjouteReference_PourMacro();
    return pcl;
  }
  // The caller lends piContexte, and the new object will give back one external reference when it
  // ends; that reference has to be taken here first.
  piContexte->ExternalAddRef();
  return __s_pclCreeContexteQB(piContexte);
}

void CExecContexteQB::LibereReference_PourMacro(CVM* pclVM) {
  // fetch_sub returns the count before the subtraction, so 1 means this was the last reference; a
  // count of 2 returns 2 and the object stays. The acquire-release order makes what other threads
  // wrote before their own release visible to the thread that destroys the object.
  if (m_nRef.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  // Ending the context before the delete lets the engine reference go back with the machine. The
  // destructor then finds a null pointer and does not release it again.
  Termine(pclVM);
  delete this;
}

// Can be called more than once: the first call clears m_piContexte and later ones return at once.
// The object itself survives, with its operations failing, until its last reference goes.
void CExecContexteQB::Termine(CVM* pclVM) {
  if (m_piContexte == nullptr) return;
  // The engine context may announce its release to us while it forgets
  // us: the pointer is taken first.
  IQBContextExtended* pi = m_piContexte;
  m_piContexte = nullptr;
  // The association is cleared while the reference is still held, because the engine context may
  // be gone once it has been released.
  pi->SetContexteAssocieVM(nullptr);
  pi->nExternalReleaseIVM(pclVM);
}

// The constant false lets callers write "engine call || __bEchec(...)", which copies the error and
// yields the failure answer in one expression. The level is set after the copy so that the copied
// error cannot replace it.
bool CExecContexteQB::__bEchec(CXError* pclErreur, bool bNiveau3) {
  if (pclErreur != nullptr && m_piContexte != nullptr) {
    s_CopieErreur(m_piContexte, pclErreur);
    if (bNiveau3) pclErreur->SetErrorLevel(CXError::ERRORLEVEL_3);
  }
  return false;
}

// The engine's false covers both the end of the records and a real failure, and the level of its
// error separates them. Below level 3 the answer is 1 and pclErreur is left alone; at level 3 or
// above, or when the engine has no error to show, the answer is 2.
int CExecContexteQB::__eLecture(bool bLu, CXError* pclErreur) {
  if (bLu) return 0;
  const CXError* pcl = m_piContexte != nullptr ? m_piContexte->pclGetError() : nullptr;
  if (pcl != nullptr && pcl->eGetErrorLevel() < CXError::ERRORLEVEL_3) return 1;
  __bEchec(pclErreur);
  return 2;
}

// ---- CContexteQB ---------------------------------------------------------------------

CContexteQB* CExecContexteQB::vpclCopie(CopieContexteQB::EMode eMode, CVM* pclVM, CXError* pclErreur) {
  // The copy is asked of the main machine's manager, not of the engine context itself, so both
  // must be present.
  IQBManager* piManager = gpclMainVM != nullptr ? gpclMainVM->m_piQBManager : nullptr;
  if (m_piContexte == nullptr || piManager == nullptr) return nullptr;
  IQBContextExtended* pi = nullptr;
  {
    // The inner block closes the assistance as soon as the manager has answered, before the copy
    // gets its machine-side object.
    CAssistanceQB cl(m_piContexte, pclVM);
    // MODE_0 and MODE_1 lead to the same engine option; MODE_2 alone has its own.
    pi = piManager->piGetCopyOfContext(
        m_piContexte, eMode == CopieContexteQB::MODE_2 ? IQBManager::kCOPIE_MODE_2 : IQBManager::kCOPIE, pclErreur);
  }
  // The copy's reference passes to the new object, which counts its references separately from
  // this one.
  return pi != nullptr ? __s_pclCreeContexteQB(pi) : nullptr;
}

// There is no machine among the parameters, so no assistance is opened around this call or its
// reading counterpart.
bool CExecContexteQB::vbSetValeurParametre(const wchar_t* pszRequete, const wchar_t* pszParametre,
                                           const CAny& clValeur, CXError* pclErreur) {
  if (m_piContexte == nullptr) return false;
  return m_piContexte->bSetQueryParameterValue(pszRequete, pszParametre, &clValeur) || __bEchec(pclErreur);
}

bool CExecContexteQB::vbGetValeurParametre(const wchar_t* pszRequete, const wchar_t* pszParametre, CAny& clValeur,
                                           CXError* pclErreur) {
  if (m_piContexte == nullptr) return false;
  return m_piContexte->bGetQueryParameterValue(pszRequete, pszParametre, &clValeur) || __bEchec(pclErreur);
}

int CContexteQB::eGetRubrique(const wchar_t* pszFichier, const wchar_t* pszRubrique, CRubrique** ppclRubrique,
                              CVM* pclVM, CXError* pclErreur) {
  *ppclRubrique = nullptr;
  IQBItemData* piRubrique = nullptr;
  // The type of the last pointer selects the virtual overload, so a derived context supplies the
  // item and this method just wraps it.
  const int e = eGetRubrique(pszFichier, pszRubrique, &piRubrique, pclVM, pclErreur);
  // A success without an item counts as not found: 0 with a null item becomes 1, while 1 and 2
  // pass through unchanged.
  if (e != 0 || piRubrique == nullptr) return e != 0 ? e : 1;
  *ppclRubrique = new CRubrique(piRubrique, pszFichier, pszRubrique, this);
  piRubrique->nExternalRelease();  // the item value holds its own
  return 0;
}

int CExecContexteQB::eGetRubrique(const wchar_t* pszFichier, const wchar_t* pszRubrique, IQBItemData** ppiRubrique,
                                  CVM* pclVM, CXError* pclErreur) {
  *ppiRubrique = nullptr;
  if (m_piContexte == nullptr) return 2;
  CAssistanceQB cl(m_piContexte, pclVM);
  const int e = m_piContexte->eExternalGetItemData(pszFichier, pszRubrique, ppiRubrique);
  // Answer 1, a missing file or item, is an ordinary outcome and leaves pclErreur untouched; 2
  // alone copies the engine's error.
  if (e == 2) __bEchec(pclErreur);
  // Whatever the engine left in the pointer is dropped on failure, so the caller has a reference
  // to release for answer 0 alone.
  if (e != 0) *ppiRubrique = nullptr;
  return e;
}

bool CExecContexteQB::bSetProprieteSource(const wchar_t* pszNom, int nPropriete, const CAny& clValeur, CVM* pclVM,
                                           CXError* pclErreur) {
  if (m_piContexte == nullptr) return false;
  CAssistanceQB cl(m_piContexte, pclVM);
  // The engine fills pclErreur itself here, so its result is returned without __bEchec.
  // bGetProprieteSource works the same way.
  return m_piContexte->bSetProperty(pszNom, -1, nPropriete, &clValeur, pclErreur);
}

bool CExecContexteQB::bGetProprieteSource(const wchar_t* pszNom, int nPropriete, CAny& clValeur, CVM* pclVM,
                                           CXError* pclErreur) {
  if (m_piContexte == nullptr) return false;
  CAssistanceQB cl(m_piContexte, pclVM);
  return m_piContexte->bGetProperty(pszNom, -1, nPropriete, &clValeur, pclErreur);
}

// ---- Engine operations -------------------------------------------------------------------

bool CExecContexteQB::bCloseDataSource(const wchar_t* pszNom) {
  return m_piContexte != nullptr && m_piContexte->bCloseDataSource(pszNom);
}

bool CExecContexteQB::bRubriqueExiste(const wchar_t* pszFichier, const wchar_t* pszRubrique) {
  return m_piContexte != nullptr && m_piContexte->bItemDataExist(pszFichier, pszRubrique);
}

int CExecContexteQB::eGetObjectType(const wchar_t* pszNom, CVM* pclVM) {
  if (m_piContexte == nullptr) return -1;
  CAssistanceQB cl(m_piContexte, pclVM);
  return m_piContexte->eGetObjectType(pszNom);
}

bool CExecContexteQB::bEstParametreRequete(const wchar_t* pszRequete, const wchar_t* pszParametre) {
  return m_piContexte != nullptr && m_piContexte->bIsQueryParameter(pszRequete, pszParametre);
}

// Failures go through __bEchec with its level argument set: even an error the engine rates lower
// reaches the caller at level 3.
bool CExecContexteQB::bHMode(bool bMulti, CXError* pclErreur) {
  if (m_piContexte == nullptr) return false;
  // Receives an output of the engine call; its value is not used here.
  int nPrecedent = 0;
  return m_piContexte->bHMode(&nPrecedent, L"*",
                              bMulti ? IQBContextExtended::kMODE_MULTI : IQBContextExtended::kMODE_MONO,
                              IQBContextExtended::kMETHODE_BLOCAGE) ||
         __bEchec(pclErreur, true);
}

bool CExecContexteQB::bHGereRep(bool bActive, const wchar_t* pszTexte, CXError* pclErreur) {
  if (m_piContexte == nullptr) return false;
  bool bResultat = false;
  return m_piContexte->bHGereREP(&bResultat, bActive, pszTexte, nullptr) || __bEchec(pclErreur);
}

bool CExecContexteQB::bHOuvreAnalyse(const wchar_t* pszAnalyse, const wchar_t* pszMotDePasse, CXError* pclErreur) {
  if (m_piContexte == nullptr) return false;
  return m_piContexte->bHOuvreAnalyse(pszAnalyse, pszMotDePasse) || __bEchec(pclErreur, true);
}

// Runs in two stages: the two engine variables are written if the engine supplies their addresses,
// then the error handling is installed. A variable the engine lacks is skipped without failing the
// call, so with bSansSurErreur the answer is true even if neither was written.
bool CExecContexteQB::bInitialise(int nValeur, bool bDrapeau, bool bSansSurErreur, CVM* pclVM, CXError* pclErreur) {
  if (m_piContexte == nullptr) return false;
  // Engine language variables: 50 a 64-bit integer, 51 a 32-bit flag.
  constexpr int kVARIABLE_ENTIER = 50;
  constexpr int kVARIABLE_DRAPEAU = 51;
  constexpr int kSUR_ERREUR_TOUT = 32;
  void* p = nullptr;
  if (m_piContexte->bGetVariableAdresse(&p, kVARIABLE_ENTIER) && p != nullptr) {
    // Variable 50 is eight bytes wide, so the int is widened first; copying nValeur directly would
    // fill just four of them. A value of -1 thus arrives as a 64-bit -1.
    const i64 llValeur = nValeur;
    std::memcpy(p, &llValeur, sizeof(llValeur));
    // The engine is told of the change after the bytes are in place, not before.
    m_piContexte->EcritVariable(kVARIABLE_ENTIER);
  }
  // Cleared so that the address of the first variable cannot be taken for that of the second.
  p = nullptr;
  if (m_piContexte->bGetVariableAdresse(&p, kVARIABLE_DRAPEAU) && p != nullptr) {
    // The flag is stored as a full 32-bit 0 or 1, since a bool would cover just part of the
    // variable.
    const u32 nDrapeau = bDrapeau ? 1 : 0;
    std::memcpy(p, &nDrapeau, sizeof(nDrapeau));
    m_piContexte->EcritVariable(kVARIABLE_DRAPEAU);
  }
  if (bSansSurErreur) return true;
  return m_piContexte->bHSurErreur(L"*", kSUR_ERREUR_TOUT, pclVM, L"") || __bEchec(pclErreur, true);
}

bool CExecContexteQB::bHSubstRep(const wchar_t* pszRepertoire, CXError* pclErreur) {
  if (m_piContexte == nullptr) return false;
  return m_piContexte->bHSubstRep(L".", pszRepertoire) || __bEchec(pclErreur, true);
}

// The success of vbHErreur is not passed on: 0 is returned both when the engine reports 0 and when
// no engine context is held. A caller who must tell these apart calls vbHErreur.
int CExecContexteQB::nHErreur() {
  int n = 0;
  vbHErreur(&n);
  return n;
}

// The number written to *pnPosition is the one to hand to bHRetourPosition or bHLiberePosition on
// this same context.
bool CExecContexteQB::bHSauvePosition(int* pnPosition, const wchar_t* pszFichier, CVM* pclVM, CXError* pclErreur) {
  if (m_piContexte == nullptr) return false;
  CAssistanceQB cl(m_piContexte, pclVM);
  return m_piContexte->bHSauvePosition(pnPosition, pszFichier, nullptr) || __bEchec(pclErreur);
}

bool CExecContexteQB::bHRetourPosition(int nPosition, CVM* pclVM, CXError* pclErreur) {
  if (m_piContexte == nullptr) return false;
  CAssistanceQB cl(m_piContexte, pclVM);
  return m_piContexte->bHRetourPosition(nPosition, IQBContextExtended::kRETOUR_POSITION) || __bEchec(pclErreur);
}

bool CExecContexteQB::bHLiberePosition(int nPosition, CVM* pclVM, CXError* pclErreur) {
  if (m_piContexte == nullptr) return false;
  CAssistanceQB cl(m_piContexte, pclVM);
  return m_piContexte->bHLiberePosition(nPosition) || __bEchec(pclErreur);
}

bool CExecContexteQB::bHFiltreBorneCondition(const wchar_t* pszFichier, const wchar_t* pszRubrique,
                                             const CAny* pclMin, const CAny* pclMax, const STManipAUB& stCondition,
                                             wchar_t** ppszFiltre, CVM* pclVM, CXError* pclErreur) {
  if (m_piContexte == nullptr) return false;
  CAssistanceQB cl(m_piContexte, pclVM);
  bool b = false;
  // A null and an empty item name both mean no item. In that case pclMin and pclMax are ignored,
  // even when given.
  if (pszRubrique != nullptr && pszRubrique[0] != L'\0') {
    // The missing bounds: from the lowest text to the highest.
    CAny clMin;
    // Both substitutes are declared in the block that makes the engine call because pclMin and
    // pclMax may point to them; they must live until bHFiltreAU returns.
    CAny clMax;
    // Each bound is replaced on its own: with pclMin null and pclMax given, clMin is built and the
    // caller's upper bound is used as it is.
    if (pclMin == nullptr) {
      const wchar_t sz[1] = {L'\0'};
      clMin.__SetType(16);
      // The size is passed in bytes and covers the zero character itself, so the value is a text
      // of one character and not an empty one.
      clMin.pclGetKind()->SetValue(sz, sizeof sz);
      clMin.SetFlags(0);
      pclMin = &clMin;
    }
    if (pclMax == nullptr) {
      // The cast is needed where char is signed: 0xFF does not fit there, and the braces would
      // refuse the narrowing.
      const char sz[1] = {static_cast<char>(0xFF)};
      clMax.__SetType(19);
      clMax.pclGetKind()->SetValue(sz, sizeof sz);
      clMax.SetFlags(0);
      pclMax = &clMax;
    }
    b = m_piContexte->bHFiltreAU(ppszFiltre, pszFichier, pszRubrique, pclMin, pclMax, stCondition);
  } else {
    // Without an item there is no range to apply, so the condition alone selects the records.
    b = m_piContexte->bHFiltreConditionAU(ppszFiltre, pszFichier, stCondition);
  }
  return b || __bEchec(pclErreur);
}

bool CExecContexteQB::bHDesactiveFiltre(const wchar_t* pszFichier, const wchar_t* pszRubrique, CVM* pclVM,
                                        CXError* pclErreur) {
  if (m_piContexte == nullptr) return false;
  CAssistanceQB cl(m_piContexte, pclVM);
  return m_piContexte->bHDesactiveFiltre(pszFichier, pszRubrique) || __bEchec(pclErreur);
}

bool CExecContexteQB::bHConstruitValCle(const wchar_t* pszFichier, const wchar_t* pszRubrique, CAny* pclCle,
                                        const CAny* pclValeurs, int nNb, CVM* pclVM, CXError* pclErreur) {
  if (m_piContexte == nullptr) return false;
  CAssistanceQB cl(m_piContexte, pclVM);
  // The engine takes the key to fill first and the count before the values. nNb and pclValeurs are
  // handed on as they are, so the caller must keep them in agreement.
  return m_piContexte->bHConstruitValCleEx(pclCle, pszFichier, pszRubrique, nNb, pclValeurs, 0) || __bEchec(pclErreur);
}

// bAvant chooses the end to start from, and the same value should go to the veHLitSuivant calls
// that follow. With false, this reads the last record and veHLitSuivant then reads the previous
// ones.
int CExecContexteQB::veHLitPremier(bool bAvant, void** ppParcours, const wchar_t* pszFichier,
                                   const wchar_t* pszRubrique, CVM* pclVM, CXError* pclErreur) {
  if (m_piContexte == nullptr) return 2;
  CAssistanceQB cl(m_piContexte, pclVM);
  const int n = IQBContextExtended::kLECTURE_DEFAUT;
  const bool b = bAvant ? m_piContexte->bKL_HLitPremier(ppParcours, pszFichier, pszRubrique, n)
                        : m_piContexte->bKL_HLitDernier(ppParcours, pszFichier, pszRubrique, n);
  return __eLecture(b, pclErreur);
}

// bOption changes the read flag alone; bAvant decides whether the search starts with the first or
// the last match. As in the other reads, a search that ends without a record answers 1 when the
// engine's error is a mere warning.
int CExecContexteQB::veHLitRecherche(bool bAvant, bool bOption, void** ppParcours, const wchar_t* pszFichier,
                                     const wchar_t* pszRubrique, const CAny* pclValeur, CVM* pclVM,
                                     CXError* pclErreur) {
  if (m_piContexte == nullptr) return 2;
  CAssistanceQB cl(m_piContexte, pclVM);
  const int n = bOption ? IQBContextExtended::kLECTURE_RECHERCHE_OPTION : IQBContextExtended::kLECTURE_DEFAUT;
  const bool b = bAvant ? m_piContexte->bKL_bHLitRecherchePremier(ppParcours, pszFichier, pszRubrique, pclValeur, n)
                        : m_piContexte->bKL_bHLitRechercheDernier(ppParcours, pszFichier, pszRubrique, pclValeur, n);
  return __eLecture(b, pclErreur);
}

// No file or item is named here: the traversal pointer filled by veHLitPremier or veHLitRecherche
// carries the reading on, so one of them must come first.
int CExecContexteQB::veHLitSuivant(bool bAvant, void** ppParcours, CVM* pclVM, CXError* pclErreur) {
  if (m_piContexte == nullptr) return 2;
  CAssistanceQB cl(m_piContexte, pclVM);
  const int n = IQBContextExtended::kLECTURE_DEFAUT;
  const bool b = bAvant ? m_piContexte->bKL_HLitSuivant(ppParcours, n) : m_piContexte->bKL_HLitPrecedent(ppParcours, n);
  return __eLecture(b, pclErreur);
}

// The caller's pointer is cleared in every case, so a second call does nothing. Free a traversal
// before Termine: without an engine context the pointer is just cleared.
void CExecContexteQB::LibereContexteParcours(void*& pParcours) {
  if (pParcours != nullptr && m_piContexte != nullptr) m_piContexte->KL_FreeParseCtx(&pParcours);
  pParcours = nullptr;
}

// For texts the engine allocated, such as a filter's key item or the error text; they go back
// through the engine and not through delete or free.
void CExecContexteQB::LibereChaine(wchar_t*& psz) {
  if (psz != nullptr && m_piContexte != nullptr) m_piContexte->FreeMemory(psz);
  psz = nullptr;
}

// ---- Set-up, connections, mapping, state -------------------------------------------------

IQBContext* CExecContexteQB::piGetIQBContext() const { return m_piContexte; }

// The static form serves a caller that has an engine context but no machine-side object for it.
void CExecContexteQB::s_ComposanteInit(IQBContextExtended* piContexte, IKLLibrary* piLibrairie) {
  if (piContexte != nullptr) piContexte->ComposanteInit(piLibrairie);
}

void CExecContexteQB::ComposanteInit(IKLLibrary* piLibrairie) { s_ComposanteInit(m_piContexte, piLibrairie); }

void CExecContexteQB::FixeInfo(IInfoProjet* piInfo) {
  if (m_piContexte != nullptr) m_piContexte->FixeInfo(piInfo);
}

CSauveDumpObjetAutonome* CExecContexteQB::vpclCreeSauveDumpObjetAutonome(const CDumpContexte& clContexte) {
  // The saver receives this context itself, not a snapshot of its state.
  return new CSauveDumpExecContexteQB(this, clContexte);
}

INAConnectionDescription* CExecContexteQB::pclCreeDescriptionConnexion(const wchar_t* pszNom) {
  if (m_piContexte == nullptr) return nullptr;
  INAConnectionDescription* pi = m_piContexte->piGetNewConnectionDesc(pszNom);
  // This reference belongs to the caller, who must release it.
  if (pi != nullptr) pi->AddRef();
  return pi;
}

// The machine is accepted but not used: no assistance is opened for connection properties, and the
// engine fills pclErreur directly.
bool CExecContexteQB::bSetProprieteConnexion(INAConnectionDescription* piDescription, int nPropriete,
                                             const CAny& clValeur, CVM*, CXError* pclErreur) {
  if (m_piContexte == nullptr) return false;
  return m_piContexte->bSetConnectionProperty(piDescription, nPropriete, &clValeur, pclErreur);
}

bool CExecContexteQB::bGetProprieteConnexion(INAConnectionDescription* piDescription, int nPropriete, CAny& clValeur,
                                             CVM*, CXError* pclErreur) {
  if (m_piContexte == nullptr) return false;
  return m_piContexte->bGetConnectionProperty(piDescription, nPropriete, &clValeur, pclErreur);
}

CGeneriqueObjet* CExecContexteQB::pclGetParametreRequetePreparee(const wchar_t* pszRequete,
                                                                 const wchar_t* pszParametre, CVM*,
                                                                 CXError* pclErreur) {
  if (m_piContexte == nullptr) return nullptr;
  if (!m_piContexte->bIsQueryParameter(pszRequete, pszParametre)) {
    __bEchec(pclErreur);
    return nullptr;
  }
  // No value is read at this point: the new object gets the two names and this context.
  return new CParametreRequete(pszRequete, pszParametre, this);
}

bool CExecContexteQB::vbFichierVersObjet(const wchar_t* pszFichier, IObjetBase* piObjet, CXError* pclErreur) {
  return m_piContexte != nullptr && m_piContexte->bFichierVersObjet(pszFichier, piObjet, pclErreur);
}

bool CExecContexteQB::vbObjetVersFichier(const wchar_t* pszFichier, IObjetBase* piObjet, CXError* pclErreur) {
  return m_piContexte != nullptr && m_piContexte->bObjetVersFichier(pszFichier, piObjet, pclErreur);
}

bool CExecContexteQB::bHFermeAnalyse(CVM* pclVM, CXError* pclErreur) {
  if (m_piContexte == nullptr) return false;
  CAssistanceQB cl(m_piContexte, pclVM);
  // This ends the use of the analysis but keeps the engine context: m_piContexte and its reference
  // stay until Termine.
  return m_piContexte->bHTermineContexteVM() || __bEchec(pclErreur);
}

bool CExecContexteQB::bHListeRubriqueMapping(const wchar_t* pszFichier, CTString& strListe, CXError*) {
  if (m_piContexte == nullptr) return false;
  wchar_t* pszListe = nullptr;
  // On failure strListe keeps its previous content, and the engine's error is not copied.
  if (!m_piContexte->bHListeRubrique(&pszListe, pszFichier, IQBContextExtended::kLISTE_RUBRIQUE_MAPPING)) return false;
  // A success with a null list gives an empty text. The assignment has to come before
  // LibereChaine, which gives the engine's block back.
  strListe = pszListe != nullptr ? pszListe : L"";
  LibereChaine(pszListe);
  return true;
}

bool CExecContexteQB::bHCopieEnreg(const wchar_t* pszA, const wchar_t* pszB, CXError* pclErreur) {
  if (m_piContexte == nullptr) return false;
  return m_piContexte->bHCopieEnreg(pszA, pszB, nullptr, nullptr, IQBContextExtended::kCOPIE_ENREG) ||
         __bEchec(pclErreur, true);
}

bool CExecContexteQB::bHVersFichier(const wchar_t* pszA, const wchar_t* pszB, CXError* pclErreur) {
  if (m_piContexte == nullptr) return false;
  return m_piContexte->bHVersFichier(pszA, pszB) || __bEchec(pclErreur, true);
}

// The same service as LibereChaine for an untyped block, and it also accepts a null pp. FreeMemory
// takes the block itself, whereas KL_FreeParseCtx takes the address of the pointer.
void CExecContexteQB::vFreeMemory(void** pp) {
  if (pp == nullptr) return;
  if (*pp != nullptr && m_piContexte != nullptr) m_piContexte->FreeMemory(*pp);
  *pp = nullptr;
}

// This and the state reads after it return false without touching the output when no engine
// context is held, so the caller should initialise the variable first, as nHErreur does.
bool CExecContexteQB::vbHNumEnr(long long* pnNumero) {
  return m_piContexte != nullptr && m_piContexte->bHNumEnr(pnNumero, nullptr);
}

bool CExecContexteQB::vbHEnDehors(bool* pbEnDehors) {
  return m_piContexte != nullptr && m_piContexte->bHEnDehors(pbEnDehors, nullptr);
}

bool CExecContexteQB::vbHTrouve(bool* pbTrouve) {
  return m_piContexte != nullptr && m_piContexte->bHTrouve(pbTrouve, nullptr);
}

bool CExecContexteQB::vbHErreur(int* pnErreur) {
  return m_piContexte != nullptr && m_piContexte->bHErreur(pnErreur, IQBContextExtended::kTAILLE_ERREUR);
}

bool CExecContexteQB::vbHErreurInfo(wchar_t** ppszTexte) {
  return m_piContexte != nullptr && m_piContexte->bHErreurInfo(ppszTexte, IQBContextExtended::kINFO_ERREUR);
}

// This answer and the next two are for contexts that do not override them: the error is filled as
// unavailable and null is returned. They are defined here because the header merely declares CVM,
// which is not enough to call it.
CGeneriqueObjet* CContexteQB::pclGetRubriqueSDD(CGeneriqueObjet*, const wchar_t*, CVM*, CXError* pclErreur) {
  CVM::RemplitIndisponible(pclErreur);
  return nullptr;
}

CGeneriqueObjet* CContexteQB::pclGetMaSource(CVM*, CXError* pclErreur) {
  CVM::RemplitIndisponible(pclErreur);
  return nullptr;
}

CGeneriqueObjet* CContexteQB::pclGetMonFichier(CXError* pclErreur) {
  CVM::RemplitIndisponible(pclErreur);
  return nullptr;
}

}  // namespace vj

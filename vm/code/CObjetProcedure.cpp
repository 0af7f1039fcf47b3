/*
 * Holds a procedure value as an ordered tree: a list of delegates, with an optional part before it
 * and one after it, each part being such a value itself. Stack values come in through
 * bAjouteTraitement, bSupprimeTraitement and bAffecteTraitement, which sort them in
 * __s_eAnalyseValeur and then edit the tree. veExecuteInterne runs a snapshot of the tree, while
 * vbExecuteExterne walks the tree itself under its locks. The list owns one reference on each
 * delegate. Methods ending in _SSC do not lock the object they are called on: where it is shared,
 * the caller holds the lock first.
 */
#include "vm/code/CObjetProcedure.h"

#include <cstdlib>
#include <cwchar>
#include <new>

#include "util/strings/CXYString.h"
#include "vm/Source/CConversionInvalide.h"
#include "vm/Source/CParametrePile.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/classes/CKLClass.h"
#include "vm/classes/CManipuleInstance.h"
#include "vm/code/CCacheTraitement.h"
#include "vm/code/CDelegue.h"
#include "vm/module/ErrorDef0.h"
#include "vm/startup/CThread.h"
#include "vm/variables/CInstanceClasse.h"
#include "vm/variables/CInstanceElement.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

// Where an addition or removal of an unusable slot is reported.
constexpr int kLIEU_PROCEDURE = 80;
// The answer of the machine choice that is none of the known ones.
constexpr int kLIEU_VM_EXECUTION = 3016;

// One delegate run from outside the machine: on the machine the delegate
// chooses for the calling thread, with copies of the parameters, its value
// into pclRetour.
bool bExecuteTraitementExterne(CDelegue* pclDelegue, CSLevel* pclRetour, int nNbParam, const CSLevel* pclParam,
                               unsigned int nOption) {
  CVM* pclVM = nullptr;
  CThread* pclThread = CThread::s_pclGetThreadCourant();
  const int e = pclDelegue->eGetVMExecution(pclVM, nullptr, pclThread);
  // A delegate for which no machine is found counts as a failure here, whereas veExecuteInterne
  // skips it.
  if (e != CDelegue::VME_TROUVEE || pclVM == nullptr) return false;
  pclVM->CopiePileSommet(pclParam, nNbParam);
  // The address of the return slot is left with the machine for its next call, so this has to come
  // before bExecuteTraitement.
  if (pclRetour != nullptr) {
    pclVM->clGetInfoProchainAppel().SetMot(CInfoProchainAppel::kMOT_VALEUR_RETOUR,
                                           reinterpret_cast<std::uintptr_t>(pclRetour));
  }
  return pclVM->bExecuteTraitement(pclDelegue, CVM::s_nNbNiveauCopiePile(pclParam, nNbParam), nullptr,
                                   static_cast<int>(nOption));
}

}  // namespace

// ---- Visitors ---------------------------------------------------------------------------------

int CObjetProcedure::CVisiteurTableauTraitement::veVisite(CDelegue* pclDelegue) {
  // Returning 0 ends the walk, so a full table is never written past its end.
  if (m_nRempli >= m_nNombre) return 0;
  pclDelegue->AddRef();
  m_ppTableau[m_nRempli++] = pclDelegue;
  return 1;
}

void CObjetProcedure::CVisiteurTableauTraitement::LibereTout(CVM* pclVM) {
  (void)pclVM;
  // Only the first m_nRempli entries were written; the rest of the malloc block is uninitialised
  // and must not be released.
  for (int i = 0; i < m_nRempli; ++i) m_ppTableau[i]->Release();
  std::free(m_ppTableau);
  m_ppTableau = nullptr;
  m_nNombre = m_nRempli = 0;
}

// ---- Life -----------------------------------------------------------------------------------

CObjetProcedure::CObjetProcedure(signed char bThreadSafe) : m_bThreadSafe(bThreadSafe != 0) {}

// The parts are copied in depth, but the delegates are shared, with one more reference each. The
// copy starts as not thread-safe, whatever the source was.
CObjetProcedure::CObjetProcedure(const CObjetProcedure& clSource) : CGeneriqueProcedure(), m_bThreadSafe(false) {
  if (clSource.m_pclAvant != nullptr) m_pclAvant = new CObjetProcedure(*clSource.m_pclAvant);
  m_tabDelegue.reserve(clSource.m_tabDelegue.size());
  for (CDelegue* pcl : clSource.m_tabDelegue) {
    pcl->AddRef();
    m_tabDelegue.push_back(pcl);
  }
  if (clSource.m_pclApres != nullptr) m_pclApres = new CObjetProcedure(*clSource.m_pclApres);
}

CObjetProcedure* CObjetProcedure::pclClone() const {
  CVerrou clVerrou(*this);
  return new CObjetProcedure(*this);
}

CObjetProcedure::~CObjetProcedure() { __SupprimeTout_SSC(nullptr); }

void CObjetProcedure::vRelease() {
  // fetch_sub gives the count before the decrement, so 1 means that the last reference has just
  // gone.
  if (m_nRef.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

void CObjetProcedure::LibereReference(CVM* pclVM) {
  if (m_nRef.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  // Emptying the value here passes pclVM down to the parts; the destructor, which has no machine
  // to pass, then finds nothing left to release.
  __SupprimeTout_SSC(pclVM);
  delete this;
}

void CObjetProcedure::__s_LiberePartie(CObjetProcedure*& pclPartie, CVM* pclVM) {
  CObjetProcedure* pcl = pclPartie;
  // The member is cleared before the release, so code reached from the release finds the part
  // already detached.
  pclPartie = nullptr;
  if (pcl != nullptr) pcl->LibereReference(pclVM);
}

void CObjetProcedure::__SupprimeTout_SSC(CVM* pclVM) {
  __s_LiberePartie(m_pclAvant, pclVM);
  std::vector<CDelegue*> tab;
  // The list is moved to a local first: if releasing a delegate leads back to this object, it sees
  // an empty list and not pointers that are being released.
  tab.swap(m_tabDelegue);
  for (CDelegue* pcl : tab) pcl->Release();
  __s_LiberePartie(m_pclApres, pclVM);
}

// ---- Identity and reading ---------------------------------------------------------------------

bool CObjetProcedure::s_bMemeTraitement(const CDelegue* a, const CDelegue* b) {
  if (a == b) return true;
  if (a == nullptr || b == nullptr) return false;
  // Separate delegate objects are the same treatment when element, treatment number, info and
  // instance all agree. m_piObjet is not compared, so two delegates that differ only there count
  // as one.
  return a->m_nIdElement == b->m_nIdElement && a->m_nTraitement == b->m_nTraitement && a->m_pclInfo == b->m_pclInfo &&
         a->pclGetElement() == b->pclGetElement() && a->pclGetInstance() == b->pclGetInstance();
}

bool CObjetProcedure::__bEstVide_SSC() const {
  // A part may exist and hold nothing, for instance after pclGetAvant(true), so a part that is
  // present has to be looked into.
  return m_tabDelegue.empty() && (m_pclAvant == nullptr || m_pclAvant->__bEstVide_SSC()) &&
         (m_pclApres == nullptr || m_pclApres->__bEstVide_SSC());
}

bool CObjetProcedure::bEstValide() const {
  CVerrou clVerrou(*this);
  if (m_pclAvant != nullptr && m_pclAvant->bEstValide()) return true;
  for (const CDelegue* pcl : m_tabDelegue) {
    if (pcl->bValide()) return true;
  }
  return m_pclApres != nullptr && m_pclApres->bEstValide();
}

int CObjetProcedure::nGetNbTraitement() const {
  CVisiteurNombreTraitement clNombre;
  CVerrou clVerrou(*this);
  __eParcourtTraitement_SSC(clNombre);
  return clNombre.m_nNombre;
}

CDelegue* CObjetProcedure::pclGetTraitementUnique(CXError* pclErreur) const {
  CVerrou clVerrou(*this);
  // Empty parts do not matter, but a lone delegate that sits inside a part is not accepted: it has
  // to be in this object's own list.
  if ((m_pclAvant == nullptr || m_pclAvant->__bEstVide_SSC()) && m_tabDelegue.size() == 1 &&
      (m_pclApres == nullptr || m_pclApres->__bEstVide_SSC())) {
    // No reference is added for the caller, so the delegate is only sure to live while this value
    // holds it.
    return m_tabDelegue[0];
  }
  if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_TRAITEMENT_UNIQUE);
  return nullptr;
}

CObjetProcedure* CObjetProcedure::pclGetAvant(bool bCree) {
  CVerrou clVerrou(*this);
  // A part is created on demand and stays owned by this object; the caller gets the pointer
  // without a reference of its own.
  if (m_pclAvant == nullptr && bCree) m_pclAvant = new CObjetProcedure(0);
  return m_pclAvant;
}

CObjetProcedure* CObjetProcedure::pclGetApres(bool bCree) {
  CVerrou clVerrou(*this);
  if (m_pclApres == nullptr && bCree) m_pclApres = new CObjetProcedure(0);
  return m_pclApres;
}

// Visits the part before, then the own list, then the part after, which is also the order in which
// treatments run. It returns 1 when the walk reached its end, 3 when the visitor answered 3, and 0
// when the visitor stopped it in another way.
int CObjetProcedure::__eParcourtTraitement_SSC(CVisiteurTraitement& clVisiteur) const {
  // A part walked to its end answers 1, which must not end the walk here, so it becomes -1; 0 and
  // 3 go up to the caller at once.
  auto eSuite = [](int e) { return e == 1 ? -1 : e; };  // -1: go on
  if (m_pclAvant != nullptr) {
    CVerrou clVerrou(*m_pclAvant);
    const int e = eSuite(m_pclAvant->__eParcourtTraitement_SSC(clVisiteur));
    if (e != -1) return e;
  }
  for (CDelegue* pcl : m_tabDelegue) {
    const int e = clVisiteur.veVisite(pcl);
    if (e == 3) return 3;
    // Answers 1 and 2 from the visitor both continue with the next delegate.
    if (e != 1 && e != 2) return 0;
  }
  if (m_pclApres != nullptr) {
    CVerrou clVerrou(*m_pclApres);
    const int e = eSuite(m_pclApres->__eParcourtTraitement_SSC(clVisiteur));
    if (e != -1) return e;
  }
  return 1;
}

void CObjetProcedure::__ConstruitTableauTraitement(CVisiteurTableauTraitement& clVisiteur) const {
  CVerrou clVerrou(*this);
  CVisiteurNombreTraitement clNombre;
  // The first pass counts and the second fills, both under this object's lock. The locks of the
  // parts are dropped between the two passes, which is why the visitor checks its bound as well.
  __eParcourtTraitement_SSC(clNombre);
  clVisiteur.LibereTout(nullptr);
  // With nothing to store the table stays null, which also keeps a null result of malloc(0) from
  // being taken for a lack of memory.
  if (clNombre.m_nNombre == 0) return;
  clVisiteur.m_ppTableau = static_cast<CDelegue**>(std::malloc(sizeof(CDelegue*) * clNombre.m_nNombre));
  if (clVisiteur.m_ppTableau == nullptr) throw std::bad_alloc();
  clVisiteur.m_nNombre = clNombre.m_nNombre;
  __eParcourtTraitement_SSC(clVisiteur);
}

// ---- Changes ----------------------------------------------------------------------------------

void CObjetProcedure::SetTraitement(CDelegue* pclDelegue, CVM* pclVM) {
  CVerrou clVerrou(*this);
  // The delegate may be one that this value already holds; without this reference, the clearing
  // below could destroy it.
  if (pclDelegue != nullptr) pclDelegue->AddRef();
  __SupprimeTout_SSC(pclVM);
  if (pclDelegue != nullptr) {
    m_tabDelegue.reserve(kPAS_AGRANDISSEMENT);
    m_tabDelegue.push_back(pclDelegue);
  }
}

void CObjetProcedure::__AjouteDelegue_SSC(CDelegue* pclDelegue) {
  // A treatment already in this list is not added twice, and that counts as success. The parts are
  // not searched, so the same treatment may also stand in one of them.
  for (const CDelegue* pcl : m_tabDelegue) {
    if (s_bMemeTraitement(pcl, pclDelegue)) return;
  }
  if (m_tabDelegue.size() == m_tabDelegue.capacity()) m_tabDelegue.reserve(m_tabDelegue.size() + kPAS_AGRANDISSEMENT);
  pclDelegue->AddRef();
  m_tabDelegue.push_back(pclDelegue);
}

void CObjetProcedure::__Supprime_SSC(const CDelegue* pclDelegue, CVM*) {
  // Going from the end lets erase shift only entries already examined: with three entries, erasing
  // index 1 moves the old index 2, and the loop goes on with index 0.
  for (std::size_t i = m_tabDelegue.size(); i-- > 0;) {
    if (!s_bMemeTraitement(m_tabDelegue[i], pclDelegue)) continue;
    CDelegue* pcl = m_tabDelegue[i];
    m_tabDelegue.erase(m_tabDelegue.begin() + static_cast<std::ptrdiff_t>(i));
    pcl->Release();
  }
}

void CObjetProcedure::__AjouteTraitement_SSC(const CObjetProcedure* pclAutre) {
  if (pclAutre == nullptr || pclAutre == this) return;
  CVerrou clVerrouAutre(*pclAutre);
  // An empty part of the other value is passed over, so no part is created here for nothing.
  if (pclAutre->m_pclAvant != nullptr && !pclAutre->m_pclAvant->__bEstVide_SSC()) {
    if (m_pclAvant == nullptr) m_pclAvant = new CObjetProcedure(0);
    CVerrou clVerrou(*m_pclAvant);
    m_pclAvant->__AjouteTraitement_SSC(pclAutre->m_pclAvant);
  }
  // Like goes to like: the other's own list joins this list, and its parts join the matching
  // parts, so what ran before or after still does.
  for (CDelegue* pcl : pclAutre->m_tabDelegue) __AjouteDelegue_SSC(pcl);
  if (pclAutre->m_pclApres != nullptr && !pclAutre->m_pclApres->__bEstVide_SSC()) {
    if (m_pclApres == nullptr) m_pclApres = new CObjetProcedure(0);
    CVerrou clVerrou(*m_pclApres);
    m_pclApres->__AjouteTraitement_SSC(pclAutre->m_pclApres);
  }
}

void CObjetProcedure::__SupprimeTraitement_SSC(const CObjetProcedure* pclAutre) {
  if (pclAutre == nullptr) return;
  if (pclAutre == this) {
    // Removing a value from itself removes all it holds.
    __SupprimeTout_SSC(nullptr);
    return;
  }
  CObjetProcedure* pclIci = this;
  const CObjetProcedure* pclLa = pclAutre;
  // The loop follows the chain of parts after, and recursion handles the parts before. Removal is
  // by position: a delegate in the other's own list is taken out of the list at the same place
  // here, and stays if it stands in another part.
  while (pclIci != nullptr && pclLa != nullptr) {
    CVerrou clVerrouLa(*pclLa);
    if (pclIci->m_pclAvant != nullptr && pclLa->m_pclAvant != nullptr && !pclLa->m_pclAvant->__bEstVide_SSC()) {
      CVerrou clVerrou(*pclIci->m_pclAvant);
      pclIci->m_pclAvant->__SupprimeTraitement_SSC(pclLa->m_pclAvant);
    }
    for (const CDelegue* pcl : pclLa->m_tabDelegue) pclIci->__Supprime_SSC(pcl, nullptr);
    if (pclIci->m_pclApres == nullptr || pclLa->m_pclApres == nullptr || pclLa->m_pclApres->__bEstVide_SSC()) break;
    pclIci = pclIci->m_pclApres;
    pclLa = pclLa->m_pclApres;
  }
}

bool CObjetProcedure::__bAjouteProcedure_SSC(const wchar_t* pszNom, CVM* pclVM, CXError* pclErreur) {
  // Names are looked up by the machine, so without one the call fails and leaves pclErreur
  // untouched.
  if (pclVM == nullptr) return false;
  STChercheTraitement stRecherche;
  stRecherche.pszNom = pszNom;
  CDelegue* pclDelegue = pclVM->pclChercheDelegue(&stRecherche, 1, pclErreur);
  if (pclDelegue == nullptr) return false;
  __AjouteDelegue_SSC(pclDelegue);
  // The list took its own reference if it kept the delegate, so the one from the lookup is given
  // back in both cases.
  pclDelegue->Release();
  return true;
}

bool CObjetProcedure::__bSupprimeProcedure_SSC(const wchar_t* pszNom, CVM* pclVM, CXError* pclErreur) {
  if (pclVM == nullptr) return false;
  STChercheTraitement stRecherche;
  stRecherche.pszNom = pszNom;
  CDelegue* pclDelegue = pclVM->pclChercheDelegue(&stRecherche, 1, pclErreur);
  if (pclDelegue == nullptr) return false;
  // The delegate found by name need not be the object in the list; s_bMemeTraitement matches them
  // by content.
  __Supprime_SSC(pclDelegue, pclVM);
  pclDelegue->Release();
  return true;
}

// Sorts a slot into 0 (a name, copied to tabNom), 1 (a procedure value, put in pclProcedure
// without a reference), 2 (a null, nothing to do) or -1 (unusable, with the error filled if the
// caller gave one).
int CObjetProcedure::__s_eAnalyseValeur(CSLevel* pclValeur, std::vector<wchar_t>& tabNom,
                                        CObjetProcedure*& pclProcedure, CXError* pclErreur) {
  const CSLevel* pcl = pclValeur;
  if (pcl->wGetTypeMasque() == CSLevel::kTYPE_MULTI_TYPE) {
    STChercheMultiType tabCherche[4] = {{kTYPE_PROCEDURE, nullptr}, {16, nullptr}, {19, nullptr}, {8, nullptr}};
    pcl = pclValeur->GetValeurMultiType(tabCherche, 4);
    // When none of the four types is offered, the slot itself is kept and ends in the conversion
    // error below.
    if (pcl == nullptr) pcl = pclValeur;
  }
  switch (pcl->wGetTypeMasque()) {
    case 16:
    case 19: {
      CXYString<wchar_t> clNom;
      if (const_cast<CSLevel*>(pcl)->eGetStringAU(clNom, pclErreur) == 2) return -1;
      const wchar_t* psz = clNom.pszGet() != nullptr ? clNom.pszGet() : L"";
      // The name is copied with its terminator because clNom ends with this block: a name of 3
      // characters takes 4 entries.
      tabNom.assign(psz, psz + std::wcslen(psz) + 1);
      return 0;
    }
    case kTYPE_PROCEDURE:
      pclProcedure = static_cast<CObjetProcedure*>(pcl->pGetPointeur());
      return 1;
    case 8:
      // Type 8 is accepted only with the null flag; otherwise it falls through to the conversion
      // error.
      if ((pcl->wGetType() & kFLAG_NUL) != 0) return 2;
      break;
    default:
      break;
  }
  if (pclErreur != nullptr) {
    CConversionInvalide(pcl->clGetType(), CTypeCommun(kTYPE_PROCEDURE)).RemplitErreur(pclErreur, kLIEU_PROCEDURE);
  }
  return -1;
}

bool CObjetProcedure::bAjouteTraitement(CSLevel* pclValeur, CVM* pclVM, CXError* pclErreur) {
  if (pclValeur == nullptr) return false;
  std::vector<wchar_t> tabNom;
  CObjetProcedure* pclAutre = nullptr;
  // pclAutre is only borrowed from the slot, so the slot must keep its procedure value alive until
  // the call ends.
  const int e = __s_eAnalyseValeur(pclValeur, tabNom, pclAutre, pclErreur);
  CVerrou clVerrou(*this);
  switch (e) {
    case 0:
      return __bAjouteProcedure_SSC(tabNom.data(), pclVM, pclErreur);
    case 1:
      __AjouteTraitement_SSC(pclAutre);
      return true;
    case 2:
      // Adding a null succeeds and changes nothing.
      return true;
    default:
      return false;
  }
}

bool CObjetProcedure::bSupprimeTraitement(CSLevel* pclValeur, CVM* pclVM, CXError* pclErreur) {
  if (pclValeur == nullptr) return false;
  std::vector<wchar_t> tabNom;
  CObjetProcedure* pclAutre = nullptr;
  const int e = __s_eAnalyseValeur(pclValeur, tabNom, pclAutre, pclErreur);
  CVerrou clVerrou(*this);
  switch (e) {
    case 0:
      // This fails when the name is not found, but a treatment that is found and not held here
      // still gives true.
      return __bSupprimeProcedure_SSC(tabNom.data(), pclVM, pclErreur);
    case 1:
      __SupprimeTraitement_SSC(pclAutre);
      return true;
    case 2:
      return true;
    default:
      return false;
  }
}

bool CObjetProcedure::bAffecteTraitement(CSLevel* pclValeur, CVM* pclVM, CXError* pclErreur) {
  CVerrou clVerrou(*this);
  // A value assigned to itself keeps what it holds.
  if (pclValeur != nullptr && pclValeur->wGetTypeMasque() == kTYPE_PROCEDURE && pclValeur->pGetPointeur() == this) {
    return true;
  }
  // The old content goes before the new value is examined, so a false result from a wrong type or
  // an unknown name leaves the value empty.
  __SupprimeTout_SSC(pclVM);
  // This object's lock is taken again inside the call, so it has to allow nesting on the same
  // thread.
  return bAjouteTraitement(pclValeur, pclVM, pclErreur);
}

// ---- Running --------------------------------------------------------------------------------

int CObjetProcedure::veExecuteInterne(CSLevel* pclParam, int nNbParam, CSLevel* pclRetour, IObjetAPCode* piObjet,
                                      IObjetAPCode* piOrigine, unsigned int nOption, CVM* pclVM) {
  // 1. The treatments as they stand when the run starts (a treatment may
  // change the value that runs it).
  CVisiteurTableauTraitement clInstantane;
  // Each entry carries its own reference, so a delegate removed during the run stays alive until
  // LibereTout. This object's lock is released again before the first treatment starts.
  __ConstruitTableauTraitement(clInstantane);
  CThread* pclThreadAppelant = pclVM != nullptr ? pclVM->pclGetThread() : nullptr;
  CXError* pclErreurAppelant = pclVM != nullptr ? pclVM->pclGetErreur() : nullptr;
  int e = RESULTATCODE_EXECUTE;
  // The first result other than RESULTATCODE_EXECUTE ends the loop, and the later delegates do not
  // run.
  for (int i = 0; i < clInstantane.m_nRempli && e == RESULTATCODE_EXECUTE; ++i) {
    CDelegue* pclDelegue = clInstantane.m_ppTableau[i];
    // a. The machine that runs it.
    CVM* pclVMExec = nullptr;
    const int eVM = pclDelegue->eGetVMExecution(pclVMExec, pclVM, pclThreadAppelant);
    if (eVM == CDelegue::VME_AUTRE_THREAD) {
      CInstanceElement* pclElement = pclDelegue->pclGetElement();
      // The machine of the delegate's element is taken for now; step e decides whether the call is
      // allowed.
      pclVMExec = pclElement != nullptr ? pclElement->pclGetVM() : nullptr;
    } else if (eVM != CDelegue::VME_TROUVEE && eVM != CDelegue::VME_AUCUNE) {
      if (pclErreurAppelant != nullptr) {
        RemplitErreurInterne(pclErreurAppelant, kLIEU_VM_EXECUTION, eVM);
        pclErreurAppelant->AddDebugMessagePrintf(L"RVME = %d", eVM);
      }
      e = RESULTATCODE_ECHEC;
      // Failures leave by break and not by return, so that the snapshot is still released at the
      // end.
      break;
    }
    // A delegate without a machine is skipped and does not change the result: if all are skipped,
    // the answer is still RESULTATCODE_EXECUTE.
    if (pclVMExec == nullptr) continue;
    // b. The element objects.
    IObjetAPCode* piObjetRun = piObjet;
    IObjetAPCode* piOrigineRun = piOrigine;
    // On another machine the caller's objects are replaced by that machine's own, unless
    // kOPTION_BLOC_CONSERVE is set.
    if (pclVMExec != pclVM && (nOption & kOPTION_BLOC_CONSERVE) == 0) {
      piObjetRun = piOrigineRun = pclVMExec->piGetObjetAPCode();
    }
    // An object recorded in the delegate wins over both choices above, so this test has to come
    // last.
    if (pclDelegue->m_piObjet != nullptr) piObjetRun = piOrigineRun = pclDelegue->m_piObjet;
    // c. The class instance.
    CManipuleInstance clInstance;
    clInstance.SetInstanceClasse(pclDelegue->pclGetInstance(), CManipuleInstance::kREFERENCE_FORTE);
    // d.
    if (pclRetour != nullptr) pclRetour->PurgeEtVide(pclVM);
    // e. A machine of another thread: refused in another execution context,
    // else the treatment runs on the caller in that machine's element context.
    CVM* pclVMCall = pclVMExec;
    // If there is no calling machine or either thread is unknown, the check is passed over and the
    // chosen machine makes the call itself.
    if (pclVM != nullptr && pclVMExec->pclGetThread() != nullptr && pclThreadAppelant != nullptr &&
        pclVMExec->pclGetThread() != pclThreadAppelant) {
      if (pclVMExec->pclGetContexteExecution() != pclVM->pclGetContexteExecution()) {
        if (pclErreurAppelant != nullptr) pclErreurAppelant->SetUserError(&gstMyModuleInfo0, ERR_VM_AUTRE_THREAD);
        e = RESULTATCODE_ECHEC;
        break;
      }
      pclVMCall = pclVM;
    }
    // f.
    CCodeAExecuter clCode;
    clCode.nIdElement = pclDelegue->m_nIdElement;
    clCode.nTraitement = pclDelegue->m_nTraitement;
    clCode.pclInfo = pclDelegue->m_pclInfo;
    clCode.pclParent = pclDelegue->vpclGetTraitementParent();
    CParametrePile clEmpile(pclParam, nNbParam);
    // pclVMCall makes the call, but the database context comes from pclVMExec, even when the
    // caller stands in for it.
    const int eDelegue = pclVMCall->eExecuteProcedure(
        clCode, clEmpile, pclRetour, clInstance.bDesigne() ? &clInstance : nullptr, piObjetRun, piOrigineRun,
        pclVMExec->pclGetContexteQB(), nOption, pclVM, pclErreurAppelant);
    // g.
    if (eDelegue != RESULTATCODE_EXECUTE) e = eDelegue >= RESULTATCODE_ECHEC ? RESULTATCODE_ECHEC : eDelegue;
  }
  // 3.
  clInstantane.LibereTout(pclVM);
  return e;
}

bool CObjetProcedure::__bExecuteExterne_SSC(CSLevel* pclRetour, int nNbParam, CSLevel* pclParam, unsigned int nOption) {
  if (m_pclAvant != nullptr) {
    CVerrou clVerrou(*m_pclAvant);
    if (!m_pclAvant->__bExecuteExterne_SSC(pclRetour, nNbParam, pclParam, nOption)) return false;
  }
  // Every delegate gets the same parameters and the same return slot. The first failure stops the
  // run, parts after included, and an empty value gives true.
  for (CDelegue* pclDelegue : m_tabDelegue) {
    if (!bExecuteTraitementExterne(pclDelegue, pclRetour, nNbParam, pclParam, nOption)) return false;
  }
  if (m_pclApres != nullptr) {
    CVerrou clVerrou(*m_pclApres);
    if (!m_pclApres->__bExecuteExterne_SSC(pclRetour, nNbParam, pclParam, nOption)) return false;
  }
  return true;
}

bool CObjetProcedure::vbExecuteExterne(CSLevel* pclRetour, int nNbParam, CSLevel* pclParam, unsigned int nOption) {
  // The lock is held for the whole run, treatments included, because the lists are read directly
  // and not from a snapshot.
  CVerrou clVerrou(*this);
  return __bExecuteExterne_SSC(pclRetour, nNbParam, pclParam, nOption);
}

}  // namespace vj

// A run-time class as its class loader starts and ends it: where it comes
// from, its root handle, its static block, its initialisation and
// termination code.
#include <cstdlib>
#include <string>

#include "util/buffers/CVJBufferMark.h"
#include "util/errors/CXError.h"
#include "vm/Source/CCodeAExecuter.h"
#include "vm/Source/CInfoProchainAppel.h"
#include "vm/Source/CVM.h"
#include "vm/classes/CGestPOO.h"
#include "vm/classes/CKLClass.h"
#include "vm/context/CContexteExecution.h"
#include "vm/context/CElementExecution.h"
#include "vm/module/ErrorDef0.h"
#include "vm/startup/CLocalisation.h"
#include "vm/types/CMemoireKL.h"
#include "vm/variables/CInfoEx.h"
#include "vm/code/GenerationResolution.h"

namespace vj {

// Takes a class from its serialised form to a usable state and later ends it. vbLoad reads the
// description; bExecuteInitClass then initialises the bases when the context asks for that order,
// builds the static block and runs the class's initialisation code; bExecuteTermClass runs the
// termination code and then ends the static members. Flags for initialised, being initialised and
// terminated stop a finished step from running again and a cycle from recursing. The static block
// pointer is shared by these steps: null means no block exists, and building or ending it starts
// by testing that.
extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

// Treatments of a class's own code.
constexpr u32 kTRAITEMENT_INIT_CLASSE = 0x20000;
constexpr u32 kTRAITEMENT_TERM_CLASSE = 0x20002;

// Messages of the start of classes.
constexpr unsigned int kWARNING_INIT_CYCLE = 6004;      // (class): asked for while its initialisation runs
constexpr unsigned int kMESSAGE_MEMBRE_STATIQUE = 7913;  // (member, class): a static member does not initialise

// Type words of the static members that take a name ("class##member").
bool bTypeRequete(u16 w) { return w == 20 || w == 134; }

}  // namespace

CKLClass::~CKLClass() {
  __LibereCaches();
  TermineClasse();
}

// The name is fixed by the first call, and call_once makes concurrent callers wait for it; a
// context name that changes later is not picked up. The text belongs to m_clNomComplet, so the
// pointer must not outlive the class.
const wchar_t* CKLClass::pszGetNomComplet() {
  std::call_once(m_clNomCompletConstruit, [this] {
    CContexteExecution* pclContexte = vpclGetContexteExecution();
    const wchar_t* pszComposant = pclContexte != nullptr ? pclContexte->vpszGetNomLogiqueComplet() : nullptr;
    if (pszComposant != nullptr && pszComposant[0] != L'\0') {
      m_clNomComplet = CTString(pszComposant, L".", clGetNom().pszGet());
    } else {
      m_clNomComplet = clGetNom().pszGet();
    }
  });
  return m_clNomComplet.pszGet();
}

// No context counts as yes, so such a class initialises its bases first.
bool CKLClass::bDependanceInitialisation() const {
  const CContexteExecution* pclContexte = vpclGetContexteExecution();
  return pclContexte == nullptr || pclContexte->bDependanceInitialisationClasse();
}

void CKLClass::InitChargement(CGestPOO* pclGestPOO, CElementExecution* pclElement, CVJLIndex* pclIndex,
                              u32 nTailleEntete) {
  m_pclGestPOO = pclGestPOO;
  m_pclElement = pclElement;
  m_pclIndex = pclIndex;
  m_nTailleEntete = nTailleEntete;
}

bool CKLClass::vbLoad(CVJBufferMark& buffer, unsigned int nOptions, IGestType* piGestType) {
  // What the machines found of the class before is searched again.
  ChangeResolution();
  if (!bDeserialise(buffer, nOptions, piGestType)) return false;
  InitManipClass();
  // Changed a second time because a lookup made during the read could have been resolved on a
  // half-read description. A failed read returns earlier, with only the first change made.
  ChangeResolution();
  return true;
}

// Having no machine or no class code counts as success, so the callers go on as if the code had
// run.
bool CKLClass::vbExecuteCodeClasse(u32 nTraitement, CVM* pclVM) {
  if (pclVM == nullptr || m_nIdCodeClasse == kID_CODE_AUCUN) return true;
  CInfoProchainAppel clInfo;
  CCodeAExecuter clCode;
  clCode.nIdElement = m_nIdCodeClasse;
  clCode.nTraitement = nTraitement;
  pclVM->AddRef();
  pclVM->SetCallingObject(nullptr);
  const bool b = pclVM->bExecuteCodeInterne_AddRefRelease(clInfo, clCode, nullptr, pclVM->pclGetErreur(), 0, nullptr);
  pclVM->Release();
  return b;
}

bool CKLClass::bExecuteInitClass(CVM* pclVM) {
  if (m_bInitialisee) return true;
  if (m_bEnInitialisation) {
    // Asked again while its own initialisation runs (a cycle through its
    // bases or its code): nothing more is done.
    if (pclVM != nullptr && pclVM->AppelMacro_bWarningAnomalie()) {
      CXError clWarning(&gstMyModuleInfo0);
      clWarning.SetUserError(&gstMyModuleInfo0, kWARNING_INIT_CYCLE, clGetNom().pszGet());
      PtrLocalisation piLocalisation(pclVM->piGetLocalisationProjet());
      pclVM->SignaleWarningExecutionLocalisation(&clWarning, piLocalisation.get());
    }
    // True lets the outer call go on: if A initialises its base B and B's code leads back here for
    // A, that inner request succeeds at once although A is unfinished.
    return true;
  }
  // Set before the bases are visited, so that a cycle through them is seen; each way out below
  // clears it.
  m_bEnInitialisation = true;
  // With dependency ordering, the bases first.
  if (bDependanceInitialisation()) {
    for (int i = 0; i < vnGetNbClasseBase(); ++i) {
      CKLClass* pclBase = vpclGetClasseBase(i);
      if (pclBase != nullptr && !pclBase->bExecuteInitClass(pclVM)) {
        m_bEnInitialisation = false;
        return false;
      }
    }
  }
  if (bInitStatique(pclVM)) {
    // Done before the class's code runs, so the manager is told of the class even when that code
    // fails.
    if (m_pclGestPOO != nullptr) m_pclGestPOO->_AjouteClasseInitialisee(this);
    m_bInitialisee = vbExecuteCodeClasse(kTRAITEMENT_INIT_CLASSE, pclVM);
  }
  m_bEnInitialisation = false;
  return m_bInitialisee;
}

// The flag is set before the code runs, so a repeated or nested call returns true at once, even if
// the first one failed. The static members are ended after the code, which may still use them, and
// only if it succeeded.
bool CKLClass::bExecuteTermClass(CVM* pclVM) {
  if (m_bTerminee) return true;
  m_bTerminee = true;
  const bool b = vbExecuteCodeClasse(kTRAITEMENT_TERM_CLASSE, pclVM);
  if (b) bTermStatique(pclVM);
  return b;
}

bool CKLClass::bInitStatique(CVM* pclVM) {
  // An existing block keeps its values: a new attempt after failed initialisation code goes
  // straight on to that code.
  if (m_pbyStatique != nullptr) return true;
  if (m_nTailleStatique <= 0) return true;
  m_tabSectionStatique.clear();
  for (int i = 0; i < m_nNbSectionStatique; ++i) m_tabSectionStatique.push_back(std::make_unique<CInfoEx>());
  m_pbyStatique = static_cast<unsigned char*>(std::calloc(static_cast<size_t>(m_nTailleStatique), 1));
  CXError* pclErreur = pclVM != nullptr ? pclVM->pclGetErreur() : nullptr;
  if (m_pbyStatique == nullptr) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_MEMOIRE_OPERATION);
    return false;
  }
  for (const auto& p : m_tabMembre) {
    if (!p->bGlobal()) continue;
    unsigned char* pby = m_pbyStatique + p->nOffset;
    // Bit 0x0100 is dropped before the comparisons: 0x0114 becomes 0x14, which is 20, and so takes
    // a name.
    const u16 wType = static_cast<u16>(p->clType.wGetType() & ~0x0100u);
    std::wstring sNom;
    if (bTypeRequete(wType)) sNom = std::wstring(clGetNom().pszGet()) + L"##" + p->clNom.pszGet();
    const int nOption = s_nOptionInitElement(wType, wType == 37 || wType == 111 ? 1 : 0);
    if (!CMemoireKL::bInitMemoire(pby, p->clType, pclVM, pclErreur) ||
        !CMemoireKL::bInitElement(pby, p->clType, sNom.empty() ? nullptr : sNom.c_str(), &p->clAttributs, nullptr,
                                  nullptr, nOption, pclVM, pclErreur)) {
      if (pclErreur != nullptr) {
        pclErreur->AddUserMessageFirst(&gstMyModuleInfo0, kMESSAGE_MEMBRE_STATIQUE, p->clNom.pszGet(),
                                       clGetNom().pszGet());
      }
      // What was set up before is ended with the block.
      for (const auto& q : m_tabMembre) {
        // Stops at the failing member: with statics a, b, c and a failure on b, only a is ended.
        if (q.get() == p.get()) break;
        if (q->bGlobal()) CMemoireKL::TermMemoire(m_pbyStatique + q->nOffset, q->clType, nullptr, 1, 0, pclVM);
      }
      std::free(m_pbyStatique);
      // Null again, so that a later attempt builds a new block instead of taking this one as
      // ready.
      m_pbyStatique = nullptr;
      return false;
    }
  }
  return true;
}

bool CKLClass::bTermStatique(CVM* pclVM) {
  if (m_pbyStatique == nullptr) return true;
  for (const auto& p : m_tabMembre) {
    if (p->bGlobal()) CMemoireKL::TermMemoire(m_pbyStatique + p->nOffset, p->clType, nullptr, 1, 0, pclVM);
  }
  std::free(m_pbyStatique);
  m_pbyStatique = nullptr;
  m_tabSectionStatique.clear();
  return true;
}

// Frees the raw memory only: no termination code runs and no member is ended. After bTermStatique
// the pointer is already null, and freeing null does nothing.
void CKLClass::TermineClasse() {
  std::free(m_pbyStatique);
  m_pbyStatique = nullptr;
  m_tabSectionStatique.clear();
}

}  // namespace vj

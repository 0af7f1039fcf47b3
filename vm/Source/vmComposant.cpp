// Variables of components and components written in the language, as the
// machine reaches them for a call: a component's variable read or written
// through a temporary variable object, the embedding host's doors to them,
// and the component projects loaded by name whose code and elements a call
// goes into.
#include "util/any/CAny.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/classes/CKLClass.h"
#include "vm/context/CContexteExecution.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CGeneriqueObjet.h"
#include "vm/startup/CMainVM.h"
#include "vm/startup/CThread.h"
#include "vm/variables/CVariable.h"

namespace vj {

// Access to a component's variable goes through a CVariableComposante made for that one operation
// and released by a scope guard, whatever the way out. Contexts and libraries are asked of the
// global gpclMainVM or of the machine's thread, after a test that the pointer is set.
// __BeforeCompoCall and __ChangeComposant share m_pclContexteComposant, the component context the
// machine keeps between them. Most entries answer false or null on failure; __BeforeCompoCall
// returns nothing and reports through m_clErreur and __SignaleErreurComposant.
extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

// A component variable object that lives for one access.
struct STVariableTemporaire {
  // One reference, owned by the guard and given back with vRelease, never with delete.
  CVariableComposante* pcl;
  ~STVariableTemporaire() {
    if (pcl != nullptr) pcl->vRelease();
  }
};

}  // namespace

// ---- Variables of components ----------------------------------------------------------------

bool CVM::bAffecteVariableComposante(int nComposante, int nVariable, int nFlags, const CAny* pclValeur,
                                     CXError* pclErreur) {
  if (pclValeur == nullptr) return false;
  // The result of the return below is computed before st is destroyed, so the object is alive
  // during the assignment and released even if that throws.
  STVariableTemporaire st{new CVariableComposante(nComposante, nVariable, nFlags)};
  return st.pcl->vbAffecteAny(*pclValeur, this, pclErreur);
}

bool CVM::bRecupereVariableComposante(int nComposante, int nVariable, int nFlags, CAny* pclValeur,
                                      CXError* pclErreur) {
  if (pclValeur == nullptr) return false;
  STVariableTemporaire st{new CVariableComposante(nComposante, nVariable, nFlags)};
  return st.pcl->vbEmpileAny(*pclValeur, 0, this, pclErreur);
}

// The object outlives the call here, so no guard is used: it is handed to the caller, and a
// failure is described in m_clErreur.
CGeneriqueObjet* CVM::__vpclCreeVariableComposante(int nComposante, int nVariable) {
  return CVariableComposante::s_pclCreeVariableComposante(nComposante, nVariable, this, &m_clErreur);
}

namespace {
// The embedding flags around one access of the host: bits 0 and 1, and
// bit 2 when asked; put back as they were afterwards.
class CFlagsEmbarquement {
 public:
  // The old value is saved before the body changes the word. With 0x14 and bFlag false, the word
  // becomes 0x17, then 0x13 once bit 2 is cleared; the destructor puts 0x14 back.
  CFlagsEmbarquement(u32& nFlags, bool bFlag) : m_nFlags(nFlags), m_nAvant(nFlags) {
    m_nFlags |= 0x3u;
    if (bFlag) m_nFlags |= 0x4u;
    else m_nFlags &= ~0x4u;
  }
  // The whole word is restored, so a change made to another bit during the access is dropped too.
  ~CFlagsEmbarquement() { m_nFlags = m_nAvant; }

 private:
  u32& m_nFlags;
  u32 m_nAvant;
};
}  // namespace

bool CVM::bKLEEcritVariableKL(int nComposante, int nVariable, int nFlags, IObjetAPCode*, bool bFlag) {
  // The value to write is the top of the stack; without one, nothing is popped and no flag is
  // touched.
  if (nGetNbNiveaux() < 1) return false;
  // Declared before st, hence destroyed after it: the flags are still in force while the variable
  // object is released.
  CFlagsEmbarquement clFlags(m_nOptionAppelExterne, bFlag);
  STVariableTemporaire st{new CVariableComposante(nComposante, nVariable, nFlags)};
  CSLevel* pclSommet = pclGetNiveau(1);
  const bool b = st.pcl->vbAffecte(pclSommet, this, &m_clErreur, 0);
  // The value is popped whether or not the write succeeded, so the caller finds the stack one
  // level lower in both cases.
  bDepileNiveau(1);
  return b;
}

// The value goes straight into the caller's slot; unlike the write, this leaves the number of
// stack levels to the caller.
bool CVM::bKLELitVariableKL(int nComposante, int nVariable, int nFlags, IObjetAPCode*, CSLevel* pclResultat,
                            bool bFlag) {
  if (pclResultat == nullptr) return false;
  CFlagsEmbarquement clFlags(m_nOptionAppelExterne, bFlag);
  STVariableTemporaire st{new CVariableComposante(nComposante, nVariable, nFlags)};
  return st.pcl->vbEmpile(pclResultat, this, &m_clErreur, 0);
}

// ---- Components written in the language --------------------------------------------------------

void CVM::__BeforeCompoCall(const wchar_t* pszComposant, const wchar_t* pszElement) {
  CContexteExecution* pclProjet = gpclMainVM;
  // 1.
  CContexteExecution* pclComposant =
      pclProjet != nullptr ? pclProjet->pclChargeComposant(pszComposant, this, &m_clErreur) : nullptr;
  if (pclComposant == nullptr) {
    // An error already filled by the loading is kept, as it is more precise; the general one
    // serves when there is none, for instance when there is no project.
    if (m_clErreur.eGetErrorLevel() == CXError::ERRORLEVEL_NONE) {
      m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_MEMBRE_INCONNU, pszComposant != nullptr ? pszComposant : L"");
    }
    __SignaleErreurComposant();
    return;
  }
  m_pclContexteComposant = pclComposant;
  // 2.
  if (pszElement == nullptr || pszElement[0] == 0) {
    // Without an element the context is the whole result, and the project itself is then noted as
    // null.
    if (pclComposant == pclProjet) m_pclContexteComposant = nullptr;
    return;
  }
  // 3.
  CGeneriqueObjet* pclObjet = __piGetElementContexte(pszElement, pclComposant);
  if (pclObjet == nullptr) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_MEMBRE_INCONNU, pszElement);
    __SignaleErreurComposant();
    return;
  }
  // The slot is typed as owner: the reference obtained from the lookup passes to the stack and is
  // not released here.
  CSLevel* pcl = pclEmpileNiveau();
  pcl->SetTypeSimple(CSLevel::kTYPE_OBJET, true);
  pcl->SetPointeur(pclObjet);
}

// Both failure exits of __BeforeCompoCall end here, once m_clErreur is filled. Levels other than 2
// are passed on as they are.
void CVM::__SignaleErreurComposant() {
  // 4. Level 2 raised to 3.
  if (m_clErreur.eGetErrorLevel() == CXError::ERRORLEVEL_2) m_clErreur.SetErrorLevel(CXError::ERRORLEVEL_3);
  __bErreurExecution(&m_clErreur);
}

void CVM::__ChangeComposant(CKLClass* pclClasse) {
  CContexteExecution* pclContexte = pclClasse != nullptr ? pclClasse->vpclGetContexteExecution() : nullptr;
  // A class without a context, or one of the project, leaves the previous component context in
  // place; it is not reset to null.
  if (pclContexte != nullptr && pclContexte != gpclMainVM) m_pclContexteComposant = pclContexte;
}

bool CVM::vbChargeComposant(STChargeComposant& st) {
  // Both results are cleared first, so that every failure exit leaves them null.
  st.pCode = nullptr;
  st.pVJLPrincipale = nullptr;
  CContexteExecution* pclProjet = gpclMainVM;
  if (pclProjet == nullptr || st.pszNom == nullptr) return false;
  // The caller's error object has priority; the machine's own serves when none is given.
  CXError* pclErreur = st.pclErreur != nullptr ? st.pclErreur : &m_clErreur;
  CContexteExecution* pclComposant = pclProjet->pclChargeComposant(st.pszNom, this, pclErreur);
  if (pclComposant == nullptr) return false;
  st.pCode = pclComposant->pclGetBlocCode();
  st.pVJLPrincipale = pclComposant->vpclGetVJLPrincipale();
  return true;
}

// ---- Components by number and by name ---------------------------------------------------------

IKLLibrary* CVM::piGetComposante(int nComposante, CXError* pclErreur) {
  if (m_pclThread == nullptr) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_COMPOSANTE_INCONNUE, nComposante);
    return nullptr;
  }
  return m_pclThread->vpiGetComposante(nComposante, pclErreur);
}

IKLLibrary* CVM::piGetComposanteThread(eCTE eGenre, int nComposante, CXError* pclErreur) {
  // The value of eGenre is used directly as the number of the external thread. When there is no
  // such thread the answer is null and pclErreur is not filled.
  CThread* pclThread = gpclMainVM != nullptr ? gpclMainVM->pclGetThreadExterne(static_cast<int>(eGenre)) : nullptr;
  return pclThread != nullptr ? pclThread->vpiGetComposante(nComposante, pclErreur) : nullptr;
}

IKLLibrary* CVM::piGetComposante_OBSOLETE(int nComposante) {
  return gpclMainVM != nullptr ? gpclMainVM->piChargeComposante(nComposante, false, nullptr) : nullptr;
}

IComposant* CVM::piGetComposantNom(const wchar_t* pszNom) {
  CContexteExecution* pclProjet = gpclMainVM;
  return pclProjet != nullptr && pszNom != nullptr ? pclProjet->piChercheComposant(pszNom) : nullptr;
}

bool CVM::bComposantInfo(const wchar_t* pszNom, const wchar_t* pszRepertoire, int nInfo, CAny* pclResultat,
                         CXError* pclErreur) {
  CContexteExecution* pclProjet = gpclMainVM;
  // Without a project the answer is false and pclErreur stays untouched, so false does not imply a
  // filled error.
  return pclProjet != nullptr && pclProjet->bComposantInfo(pszNom, pszRepertoire, nInfo, pclResultat, this, pclErreur);
}

}  // namespace vj

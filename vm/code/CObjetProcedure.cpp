#include "vm/code/CObjetProcedure.h"

#include "vm/Source/CParametrePile.h"
#include "vm/Source/CVM.h"
#include "vm/classes/CKLClass.h"
#include "vm/classes/CManipuleInstance.h"
#include "vm/code/CDelegue.h"
#include "vm/module/ErrorDef0.h"
#include "vm/variables/CInstanceClasse.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

// The list's lock, taken only by a thread-safe value.
class CVerrouProcedure {
 public:
  CVerrouProcedure(std::recursive_mutex& clMutex, bool bActif) : m_pclMutex(bActif ? &clMutex : nullptr) {
    if (m_pclMutex != nullptr) m_pclMutex->lock();
  }
  ~CVerrouProcedure() {
    if (m_pclMutex != nullptr) m_pclMutex->unlock();
  }
  CVerrouProcedure(const CVerrouProcedure&) = delete;
  CVerrouProcedure& operator=(const CVerrouProcedure&) = delete;

 private:
  std::recursive_mutex* m_pclMutex;
};

}  // namespace

CObjetProcedure::CObjetProcedure(signed char bThreadSafe) : m_bThreadSafe(bThreadSafe != 0) {}

CObjetProcedure::~CObjetProcedure() { __VideListe(); }

void CObjetProcedure::__VideListe() {
  for (CDelegue* pcl : m_tabDelegue) pcl->Release();
  m_tabDelegue.clear();
}

void CObjetProcedure::LibereReference(CVM*) {
  if (m_nRef.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

void CObjetProcedure::SetTraitement(CDelegue* pclDelegue, CVM*) {
  CVerrouProcedure clVerrou(m_clMutex, m_bThreadSafe);
  if (pclDelegue != nullptr) pclDelegue->AddRef();
  __VideListe();
  if (pclDelegue != nullptr) {
    m_tabDelegue.reserve(kPAS_AGRANDISSEMENT);
    m_tabDelegue.push_back(pclDelegue);
  }
}

bool CObjetProcedure::bEstValide() const { return nGetNbTraitement() > 0; }

int CObjetProcedure::nGetNbTraitement() const {
  CVerrouProcedure clVerrou(m_clMutex, m_bThreadSafe);
  return static_cast<int>(m_tabDelegue.size());
}

CDelegue* CObjetProcedure::pclGetTraitementUnique(CXError* pclErreur) const {
  CVerrouProcedure clVerrou(m_clMutex, m_bThreadSafe);
  if (m_tabDelegue.size() == 1) return m_tabDelegue[0];
  if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_TRAITEMENT_UNIQUE);
  return nullptr;
}

int CObjetProcedure::veExecuteInterne(CSLevel* pclParam, int nNbParam, CSLevel* pclRetour, IObjetAPCode* piObjet,
                                      IObjetAPCode* piOrigine, unsigned int, CVM* pclVM) {
  // The list as it stands when the run starts (a procedure may change the
  // value that called it).
  std::vector<CDelegue*> tabDelegue;
  {
    CVerrouProcedure clVerrou(m_clMutex, m_bThreadSafe);
    tabDelegue = m_tabDelegue;
    for (CDelegue* pcl : tabDelegue) pcl->AddRef();
  }
  int e = RESULTATCODE_SANS_CODE;
  for (CDelegue* pclDelegue : tabDelegue) {
    if (e == RESULTATCODE_ECHEC) break;
    CCodeAExecuter clCode;
    clCode.nIdElement = pclDelegue->m_nIdElement;
    clCode.nTraitement = pclDelegue->m_nTraitement;
    clCode.pclInfo = pclDelegue->m_pclInfo;
    clCode.pclParent = pclDelegue->vpclGetTraitementParent();
    CManipuleInstance clInstance;
    if (CInstanceClasse* pclInstance = pclDelegue->pclGetInstance()) {
      CKLClass* pclClasse = pclInstance->pclGetClasse();
      clInstance._SetInstanceClasse(pclInstance, pclClasse != nullptr ? pclClasse->pclGetManipulateur() : nullptr,
                                    CManipuleInstance::kREFERENCE_FORTE);
    }
    CParametrePile clEmpile(pclParam, nNbParam);
    const int eDelegue = pclVM->__eFonctionExecuteCode(
        clCode, clEmpile, pclRetour, clInstance.bDesigne() ? &clInstance : nullptr,
        pclDelegue->m_piObjet != nullptr ? pclDelegue->m_piObjet : piObjet,
        pclDelegue->m_piObjet != nullptr ? pclDelegue->m_piObjet : piOrigine, nullptr, 0, pclVM, nullptr, nullptr);
    e = eDelegue >= RESULTATCODE_ECHEC ? RESULTATCODE_ECHEC : RESULTATCODE_EXECUTE;
  }
  for (CDelegue* pcl : tabDelegue) pcl->Release();
  return e;
}

}  // namespace vj

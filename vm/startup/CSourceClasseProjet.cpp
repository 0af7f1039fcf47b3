#include "vm/startup/CSourceClasseProjet.h"

#include "util/errors/CXError.h"
#include "vm/context/CContexteExecution.h"
#include "vm/context/CEnsembleBase.h"
#include "vm/classes/CKLClass.h"
#include "vm/context/CElementExecution.h"
#include "vm/context/RechercheElement.h"
#include "vm/module/ErrorDef0.h"
#include "vm/variables/CInstanceClasse.h"
#include "vm/startup/CMainVM.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {
constexpr u32 kTYPE_ELEMENT_CLASSE = 4;  // the class elements of a library file
}  // namespace

CKLClass* CSourceClasseProjet::vpclCreeClasse(const wchar_t* pszNom, CSimpleBuffer& clDescription, IGestType*& piGestType,
                                              CXError* pclErreur) {
  piGestType = nullptr;
  const wchar_t* psz = pszNom != nullptr ? pszNom : L"";
  if (m_pclMain == nullptr) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_CLASSE_INCONNUE, psz);
    return nullptr;
  }
  // The class element of that name in the project's sets, its description
  // read.
  STRechercheInterne st(nullptr, m_pclMain->eGetLangueCourante());
  st.pszNomLogique = psz;
  st.nType = kTYPE_ELEMENT_CLASSE;
  st.pclBuffer = &clDescription;
  CXError clRecherche(&gstMyModuleInfo0);
  const int e = m_pclMain->eGetExecInterne(&st, nullptr, &clRecherche);
  // An entry without code (a class without methods) loads no element of
  // its own: its types resolve through the project's element.
  if (e == 0 && st.pclElement == nullptr) st.pclElement = m_pclMain->pclGetElementVMProjet();
  if (e != 0 || st.pclElement == nullptr) {
    if (pclErreur != nullptr) {
      if (e == 2) {
        pclErreur->Copy(&clRecherche);
      } else {
        pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_CLASSE_INCONNUE, psz);
      }
    }
    return nullptr;
  }
  // The run-time class, its description read against its element's types.
  piGestType = st.pclElement;
  auto* pcl = new CKLClass();
  pcl->InitChargement(nullptr, st.pclElement, st.pclIndexTrouve, static_cast<u32>(CInstanceClasse::kTAILLE_ZONE_ENTETE));
  pcl->AddRef();
  return pcl;
}

CGestPOOExec* CSourceClasseProjet::vpclGetGestComposant(const wchar_t* pszNom, CXError*) {
  CEnsembleBase* pclEnsemble = m_pclMain != nullptr && pszNom != nullptr ? m_pclMain->pclChercheEnsemble(pszNom) : nullptr;
  CContexteExecution* pclContexte = pclEnsemble != nullptr ? pclEnsemble->pclGetContexte() : nullptr;
  if (pclContexte == nullptr || pclContexte == m_pclMain) return nullptr;
  return dynamic_cast<CGestPOOExec*>(pclContexte->pclGetGestPOO());
}

}  // namespace vj

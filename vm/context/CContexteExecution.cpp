#include "vm/context/CContexteExecution.h"

#include "vm/code/CCacheTraitement.h"
#include "vm/code/CCodeBlocExec.h"
#include "vm/module/ErrorDef0.h"
#include "util/errors/CXError.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

CContexteExecution::~CContexteExecution() = default;

const wchar_t* CContexteExecution::vpszGetNomLogiqueComplet() { return L""; }
const wchar_t* CContexteExecution::vpszGetDateFixe() { return nullptr; }
const wchar_t* CContexteExecution::vpszGetHeureFixe() { return nullptr; }
IInfoLangue* CContexteExecution::vpiGetInfoLangue(eLANGUE) { return nullptr; }
IElementMultiple* CContexteExecution::piCreeElementMultiple(eLANGUE) { return nullptr; }
bool CContexteExecution::bRechercheElement(const wchar_t*, unsigned int*, CVM*, CXError*) { return false; }
unsigned long CContexteExecution::dwCompileTraitement(STCompile*, CXError*) { return 0; }
IComposant* CContexteExecution::vpiGetComposantInterne() { return nullptr; }
IInfoProjet* CContexteExecution::vpclGetInfoProjet() { return nullptr; }
STParamProjet* CContexteExecution::vpstGetParamProjet() { return nullptr; }
unsigned long CContexteExecution::vdwGetInfoContexte(unsigned int, unsigned long) { return 0; }

bool CContexteExecution::bDeserialiseInformationCode(CVJBufferMark&, u32, CElementExecution*, CXError*) {
  return true;
}

bool CContexteExecution::bGetInfoTraitementNom(CChercheTraitementInterne* pclRecherche) {
  if (m_pclCodeBloc == nullptr) return false;
  CCodeInfo* pclInfo = m_pclCodeBloc->pclGetInfoTraitementMulti(pclRecherche->m_pszNom, pclRecherche->m_pszNomElement);
  if (pclInfo == nullptr) return false;
  pclRecherche->m_pclResultat = pclInfo;
  pclRecherche->m_pclContexteResultat = this;
  return true;
}

CCodeInfo* CContexteExecution::vpclGetInfoTraitementMulti(u64 nId, u32 nTraitement, CInfoProchainAppel&, CVM*,
                                                          CXError*) {
  return m_pclCodeBloc != nullptr ? m_pclCodeBloc->pclGetInfoTraitementMulti(nId, nTraitement) : nullptr;
}

CCodeInfo* CContexteExecution::vpclGetInfoTraitementMono(u64 nId, u32 nTraitement, CInfoProchainAppel& clInfo,
                                                         CVM* pclVM, CXError* pclErreur) {
  return vpclGetInfoTraitementMulti(nId, nTraitement, clInfo, pclVM, pclErreur);
}

CContexteExecution* CContexteExecution::pclChargeComposant(const wchar_t* pszNom, CVM*, CXError* pclErreur) {
  if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_COMPOSANT_INTROUVABLE, pszNom != nullptr ? pszNom : L"");
  return nullptr;
}

CKLCommunClass* CContexteExecution::pclGetClasse(const wchar_t*, CVM*, CXError*) { return nullptr; }

CVM* CContexteExecution::pclGetMainVMThread(CThread*) { return m_pclVMProjet; }

}  // namespace vj

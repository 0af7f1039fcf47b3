#include "vm/context/CContexteExecution.h"

#include "vm/code/CCacheTraitement.h"
#include "vm/code/CCodeBlocExec.h"

namespace vj {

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

}  // namespace vj

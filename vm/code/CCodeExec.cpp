#include "vm/code/CCodeExec.h"

#include "vm/code/CCodeTraitement.h"
#include "vm/objects/CGeneriqueObjet.h"
#include "vm/types/CompteMT.h"

namespace vj {

CCodeExec::CCodeExec(CCodeTraitement* pclTraitement)
    : m_pbyCode(pclTraitement != nullptr ? pclTraitement->pbyGetCode() : nullptr), m_pclTraitement(pclTraitement) {}

CCodeExec::~CCodeExec() {
  LibereVariableLocale(nullptr);
  m_listeTraitementDiffere.DeleteAll();
}

void CCodeExec::AddRef() { nAjouteCompteMT(m_nRef); }

void CCodeExec::Release() {
  if (nRetireCompteMT(m_nRef) == 0) delete this;
}

void CCodeExec::AjouteVariableLocale(CGeneriqueObjet* pclVariable, bool bParametre) {
  m_tabLocale.push_back({pclVariable, bParametre});
  pclVariable->vAddRef();
}

void CCodeExec::LibereVariableLocale(CVM*) {
  std::vector<STLocale> tab;
  tab.swap(m_tabLocale);
  for (const STLocale& st : tab) st.pcl->vRelease();
}

bool CCodeExec::bDeclarationVariable(int, unsigned int, signed char, CContexteElement*) { return true; }

bool CCodeExec::bInitCacheDirect() { return true; }

unsigned long CCodeExec::dwGetInfoGenerique(unsigned long) { return 0; }

}  // namespace vj

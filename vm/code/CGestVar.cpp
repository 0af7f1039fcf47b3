#include "vm/code/CGestVar.h"

#include "vm/objects/CGeneriqueObjet.h"

namespace vj {

CGestVar::~CGestVar() { Libere(); }

void CGestVar::AjouteVariable(CGeneriqueObjet* pclVariable) {
  m_tabVariable.push_back(pclVariable);
  pclVariable->vAddRef();
}

void CGestVar::Termine(CVM*) { m_bTermine = true; }

void CGestVar::Libere() {
  std::vector<CGeneriqueObjet*> tab;
  tab.swap(m_tabVariable);
  for (CGeneriqueObjet* pcl : tab) pcl->vRelease();
}

void CGestVar::s_TermVar(CGeneriqueObjet* pclVariable, CVM* pclVM) { pclVariable->vbLibereDynamique(pclVM, nullptr); }

}  // namespace vj

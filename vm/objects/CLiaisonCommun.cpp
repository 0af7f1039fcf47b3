#include "vm/objects/CLiaisonCommun.h"

#include <algorithm>

#include "vm/objects/CGeneriqueAccesPropriete.h"

namespace vj {

namespace {

constexpr std::size_t kPAS_LIENS = 20;

}  // namespace

CLiaisonCommun::CLiaisonCommun() { m_tabLien.reserve(kPAS_LIENS); }

CLiaisonCommun::~CLiaisonCommun() {
  SetObjetLiaison(nullptr);
  // A link still here holds no reference on this binding (the count is 0):
  // it belongs to no owner or to another one.
  for (CProprieteLiaison* pcl : m_tabLien) delete pcl;
}

void CLiaisonCommun::RetireLien(CProprieteLiaison* pcl) {
  auto it = std::find(m_tabLien.begin(), m_tabLien.end(), pcl);
  if (it == m_tabLien.end()) return;
  m_tabLien.erase(it);
  _vLienRetire(pcl);
}

void CLiaisonCommun::_SupprimeLiaison() {
  // The own links hold references on this binding: it stays alive to the end.
  AddRef();
  std::vector<CProprieteLiaison*> tab;
  tab.swap(m_tabLien);
  for (CProprieteLiaison* pcl : tab) {
    if (CProprieteLiaison* pclAutre = pcl->pclGetContrePartie()) {
      pcl->SetContrePartie(nullptr);
      pclAutre->SetContrePartie(nullptr);
      if (CLiaisonCommun* pclProprietaire = pclAutre->pclGetElement()) pclProprietaire->RetireLien(pclAutre);
      delete pclAutre;
    }
  }
  for (CProprieteLiaison* pcl : tab) delete pcl;
  Release();
}

}  // namespace vj

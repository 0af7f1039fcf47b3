#include "tests/support/CFakeVM.h"

#include "include/IObjetComposante.h"

#include <cstddef>

namespace vj {

int CFakeKLTableau::ms_nVivants = 0;

void CFakeKLTableau::vRelease(IVM* vm) {
  m_pDernierVM = vm;
  if (--m_nRef == 0) delete this;
}

bool CFakeKLTableau::vbAlloue(int type, int count, IVM* /*vm*/, CXError* /*error*/) {
  if (m_bEchecAlloue || count < 0) return false;
  m_nType = type;
  m_tabElements.assign(static_cast<std::size_t>(count), 0);
  return true;
}

bool CFakeKLTableau::vbCopie(IKLTableau* other, IVM* /*vm*/, CXError* /*error*/) {
  const CFakeKLTableau* src = static_cast<const CFakeKLTableau*>(other);
  m_nType = src->m_nType;
  m_tabElements = src->m_tabElements;
  ++m_nCopies;
  return true;
}

IKLTableau* CFakeVM::piCreeTableau(EModeAgrandissement mode) {
  if (m_bEchec) return nullptr;
  CFakeKLTableau* p = new CFakeKLTableau(mode);
  p->m_bEchecAlloue = m_bEchecAlloueSuivant;
  m_bEchecAlloueSuivant = false;
  m_tabCrees.push_back(p);
  return p;
}

IInfoLangue* CFakeVM::vpiGetInfoLangueOuNull(eLANGUE eLangue, unsigned int nReserve) {
  if (nReserve != 0) return nullptr;
  if (eLangue == LANGUE_AUCUNE) eLangue = m_eLangueCourante;
  auto it = m_tabLangues.find(eLangue);
  if (it == m_tabLangues.end()) return nullptr;
  ++it->second.m_nDonnees;
  return &it->second;
}

unsigned long CFakeVM::dwActionGenerique(unsigned int nAction, unsigned long nItem) {
  ++m_nNbActions;
  if (nAction != 13) return 0;
  switch (nItem) {
    case 1:
      return reinterpret_cast<unsigned long>(m_pszLibelleTraitement);
    case 2:
      return reinterpret_cast<unsigned long>(m_pszNomTraitement);
    case 3:
      return static_cast<unsigned long>(m_nLigneTraitement);
    default:
      return 0;
  }
}

}  // namespace vj

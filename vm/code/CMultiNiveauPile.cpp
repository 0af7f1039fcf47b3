/*
 * Keeps copies of stack slots in one block and gives them back, either as further copies (nCopie)
 * or once and for all (nEmpile), after which nothing is kept.
 */
#include "vm/code/CMultiNiveauPile.h"

#include <cstdlib>
#include <new>

#include "vm/Source/VMstack.h"

namespace vj {

void CMultiNiveauPile::Libere() {
  for (int i = 0; i < m_nNb; ++i) m_pclNiveau[i].PurgeEtVide(nullptr);
  std::free(m_pclNiveau);
  m_pclNiveau = nullptr;
  m_nNb = 0;
}

bool CMultiNiveauPile::bRecupere(CSLevel* pclPremier, int n, CVM* pclVM, CXError* pclErreur) {
  Libere();
  if (n <= 0) return true;
  auto* tab = static_cast<CSLevel*>(std::calloc(static_cast<std::size_t>(n), sizeof(CSLevel)));
  if (tab == nullptr) throw std::bad_alloc();
  int i = 0;
  for (; i < n; ++i) {
    CSLevel* p = ::new (&tab[i]) CSLevel();
    p->Copie(&pclPremier[i]);
    if (!p->bPrepareObjetOuValeur(pclVM, pclErreur, 0, nullptr)) break;
  }
  if (i < n) {
    // If slot 2 of 5 fails, i becomes 3 and slots 0 to 2 are purged.
    ++i;  // the slot that failed holds its copy too
    for (int j = 0; j < i; ++j) tab[j].PurgeEtVide(pclVM);
    std::free(tab);
    return false;
  }
  // The members are set once all slots are prepared, so Libere never meets a half-filled block.
  m_pclNiveau = tab;
  m_nNb = n;
  return true;
}

int CMultiNiveauPile::nEmpile(CSLevel* pclDestination) {
  const int n = m_nNb;
  for (int i = 0; i < n; ++i) pclDestination[i].Take(&m_pclNiveau[i]);
  // Take has moved the contents out, so the block is freed without a purge.
  std::free(m_pclNiveau);
  m_pclNiveau = nullptr;
  m_nNb = 0;
  return n;
}

int CMultiNiveauPile::nCopie(CSLevel* pclDestination) const {
  for (int i = 0; i < m_nNb; ++i) pclDestination[i].Copie(&m_pclNiveau[i]);
  return m_nNb;
}

}  // namespace vj

/*
 * Keeps the elements and their used flags in two parallel blocks that __bRedimensionne replaces
 * together. pclAccesElement and bAjoute grow the blocks on demand, then set the flag and raise the
 * count, so no flag is set at or beyond the count. Growth copies the elements to new storage, so
 * an address from pclAccesElement holds only until the next growth.
 */
#include "vm/utilities/CKLArray.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

#include "util/platform/XMalloc.h"

namespace vj {

template <class T>
CKLTableauSimple<T>::CKLTableauSimple(int nCapacite, int nPas) : m_nPas(nPas >= 1 ? nPas : 1) {
  __AlloueTableau(nCapacite);
}

template <class T>
bool CKLTableauSimple<T>::__bRedimensionne(int nCapacite) {
  // Built whole before anything changes: a failed allocation leaves the array.
  if (nCapacite < 0) return false;
  std::unique_ptr<T[]> pNouveaux(new (std::nothrow) T[static_cast<std::size_t>(nCapacite)]());
  // At least one byte is asked for, so that null means failure even for capacity 0.
  std::unique_ptr<u8[], LibereFlags> pbyNouveaux(
      static_cast<u8*>(XMALLOC_pNew_(static_cast<unsigned long>(nCapacite > 0 ? nCapacite : 1))));
  if (pbyNouveaux != nullptr) std::memset(pbyNouveaux.get(), 0, static_cast<std::size_t>(nCapacite));
  if (pbyNouveaux == nullptr || (nCapacite > 0 && pNouveaux == nullptr)) return false;
  const int nGarde = std::min(nCapacite, m_nCapacite);
  for (int i = 0; i < nGarde; ++i) {
    pNouveaux[i] = m_pElements[i];
    pbyNouveaux[i] = m_pbyUtilise[i];
  }
  m_pElements = std::move(pNouveaux);
  m_pbyUtilise = std::move(pbyNouveaux);
  m_nCapacite = nCapacite;
  if (m_nNb > nCapacite) m_nNb = nCapacite;
  return true;
}

template <class T>
bool CKLTableauSimple<T>::__AlloueTableau(int n) {
  m_pElements.reset();
  m_pbyUtilise.reset();
  m_nCapacite = 0;
  m_nNb = 0;
  return __bRedimensionne(n > 0 ? n : 0);
}

template <class T>
bool CKLTableauSimple<T>::__AgranditTableau() {
  if (m_nCapacite > INT32_MAX - m_nPas) return false;
  return __bRedimensionne(m_nCapacite + m_nPas);
}

template <class T>
bool CKLTableauSimple<T>::__AgranditTableau(int nIndice) {
  if (nIndice > INT32_MAX - m_nPas) return false;
  // Index 25 with step 10 gives capacity 35; the maximum keeps a direct call with a low index from
  // shrinking the array.
  return __bRedimensionne(std::max(nIndice + m_nPas, m_nCapacite));
}

template <class T>
void CKLTableauSimple<T>::__LibereTableau() {
  m_pElements.reset();
  m_pbyUtilise.reset();
  m_nCapacite = 0;
  m_nNb = 0;
}

template <class T>
T* CKLTableauSimple<T>::pclAccesElement(int nIndice) {
  if (nIndice < 0) return nullptr;
  if (nIndice >= m_nCapacite && !__AgranditTableau(nIndice)) return nullptr;
  // Skipped elements count too: reaching index 5 of an empty array makes the count 6, with flags 0
  // to 4 clear.
  if (nIndice >= m_nNb) m_nNb = nIndice + 1;
  m_pbyUtilise[nIndice] = 1;
  return &m_pElements[nIndice];
}

template <class T>
bool CKLTableauSimple<T>::bAjoute(const T& valeur) {
  const T copie = valeur;  // the value may be one of ours: the storage may move
  if (m_nNb >= m_nCapacite && !__AgranditTableau()) return false;
  m_pElements[m_nNb] = copie;
  m_pbyUtilise[m_nNb] = 1;
  ++m_nNb;
  return true;
}

template <class T>
void CKLTableauSimple<T>::Vide() {
  for (int i = 0; i < m_nNb; ++i) {
    m_pbyUtilise[i] = 0;
    // Dynamic values are replaced to drop their contents; integers stay, so an index reached again
    // shows its old number until written.
    if constexpr (std::is_same_v<T, CAny>) m_pElements[i] = CAny();
  }
  m_nNb = 0;
}

// The members are defined only here, so another element type needs its own instantiation line.
template class CKLTableauSimple<CAny>;
template class CKLTableauSimple<i32>;

}  // namespace vj

#include "util/strings/CXYStringArray.h"

#include <climits>
#include <new>
#include <utility>

#include "util/platform/XMalloc.h"

namespace vj {

template <typename T>
CXYStringArray<T>::CXYStringArray() {
  CXYStringArray::__AlloueTableau(kPasDefaut);
}

template <typename T>
CXYStringArray<T>::~CXYStringArray() {
  CXYStringArray::__LibereTableau();
}

template <typename T>
void CXYStringArray<T>::__AlloueTableau(int n) {
  CXYStringArray::__LibereTableau();
  __Redimensionne(n < 0 ? 0 : n);
}

template <typename T>
void CXYStringArray<T>::__AgranditTableau() {
  __AgranditTableau(m_nCapacite);
}

template <typename T>
void CXYStringArray<T>::__AgranditTableau(int n) {
  const i64 capacity = static_cast<i64>(n) + m_nPas;
  if (capacity > INT_MAX) throw std::bad_alloc();
  __Redimensionne(static_cast<int>(capacity));
}

template <typename T>
void CXYStringArray<T>::__LibereTableau() {
  for (int i = 0; i < m_nCapacite; i++) m_pTableau[i].~CXYString<T>();   // slots past the count are empty
  XMALLOC_Del_(m_pTableau);
  m_pTableau = nullptr;
  m_nCapacite = 0;
  m_nNb = 0;
}

template <typename T>
void CXYStringArray<T>::__Redimensionne(int capacity) {
  if (capacity < m_nNb) capacity = m_nNb;   // never drops a string in use
  // Allocated before anything changes: a throw leaves the array as it was.
  auto* tab = static_cast<CXYString<T>*>(XXMALLOC_pNew_(static_cast<unsigned long>(capacity) * sizeof(CXYString<T>)));
  for (int i = 0; i < capacity; i++) {
    if (i < m_nNb) new (&tab[i]) CXYString<T>(std::move(m_pTableau[i]));
    else new (&tab[i]) CXYString<T>();
  }
  for (int i = 0; i < m_nCapacite; i++) m_pTableau[i].~CXYString<T>();
  XMALLOC_Del_(m_pTableau);
  m_pTableau = tab;
  m_nCapacite = capacity;
}

template <typename T>
void CXYStringArray<T>::xAjoute(const CXYString<T>& s) {
  CXYString<T> share(s);   // `s` may sit in the storage that growth replaces
  if (m_nNb >= m_nCapacite) __AgranditTableau();
  if (m_nNb >= m_nCapacite) __Redimensionne(m_nNb + 1);   // a derived class set no step
  m_pTableau[m_nNb++] = std::move(share);
}

template <typename T>
CXYString<T>& CXYStringArray<T>::xAccesElement(int i) {
  if (i >= m_nCapacite) __AgranditTableau(i);
  if (i >= m_nCapacite) __Redimensionne(i + 1);   // a derived class set no step
  if (i >= m_nNb) m_nNb = i + 1;
  return m_pTableau[i];
}

template <typename T>
void CXYStringArray<T>::Supprime(int nPos, int nNb) {
  if (nPos < 0 || nPos >= m_nNb || nNb <= 0) return;
  if (nNb > m_nNb - nPos) nNb = m_nNb - nPos;
  // Moving down releases the strings overwritten; the slots left at the end
  // give up theirs.
  for (int i = nPos; i + nNb < m_nNb; ++i) m_pTableau[i] = std::move(m_pTableau[i + nNb]);
  for (int i = m_nNb - nNb; i < m_nNb; ++i) m_pTableau[i].Vide();
  m_nNb -= nNb;
}

template class CXYStringArray<wchar_t>;

}  // namespace vj

/*
 * Keeps the uses held on cached view names in step with a byte buffer of name pointers that lists
 * may share, owns the text copies of a result list, and tracks copied INTO lists in a map.
 * Assigning, clearing and appending names each pair a buffer change with uses taken or given back,
 * when the engine's string cache exists.
 */
#include "sql/statements/CTableauView.h"

#include <cstring>
#include <cwchar>
#include <new>

#include "include/IQBManager.h"
#include "sql/expressions/CopieContexte.h"
#include "sql/statements/CXCachedString.h"
#include "util/containers/CHashTableBounce.h"
#include "util/containers/Croissance.h"

namespace vj {

CTableauView& CTableauView::operator=(const CTableauView& other) {
  if (this == &other) return *this;
  // The old names are given back while the buffer still lists them. If both lists share one
  // buffer, the other list's own uses cover the gap until new ones are taken.
  __LibereNoms();
  m_clNoms = other.m_clNoms;
  if (IQBManager* pi = CXCachedString::s_piCache()) {
    for (int i = 0; i < GetNbView(); ++i) pi->__vAddRefFromCaseSensitiveCache__(GetViewName(i));
  }
  return *this;
}

CTableauView::~CTableauView() { __LibereNoms(); }

void CTableauView::__LibereNoms() {
  if (IQBManager* pi = CXCachedString::s_piCache()) {
    for (int i = 0; i < GetNbView(); ++i) pi->__vReleaseStringFromCaseSensitiveCache__(GetViewName(i));
  }
  m_clNoms.Vide();
}

void CTableauView::AddView(const wchar_t* pszVue) {
  if (pszVue == nullptr) return;
  // The buffer may be shared with another list: nConcat makes it private
  // first, and the other list keeps its own uses.
  if (m_clNoms.nConcat(reinterpret_cast<const unsigned char*>(&pszVue), static_cast<int>(sizeof pszVue)) != 0)
    throw std::bad_alloc();
  // Taken only after the append succeeded, so a throw leaves no use without an entry to release
  // it.
  if (IQBManager* pi = CXCachedString::s_piCache()) pi->__vAddRefFromCaseSensitiveCache__(pszVue);
}

const wchar_t* CTableauView::GetViewName(int n) const {
  const wchar_t* psz = nullptr;
  // Copies the pointer's bytes out of the byte buffer: with 8-byte pointers, n = 2 reads bytes 16
  // to 23.
  std::memcpy(&psz, m_clNoms.pbyGet() + static_cast<std::size_t>(n) * sizeof psz, sizeof psz);
  return psz;
}

CTableauResultat::~CTableauResultat() {
  for (wchar_t* psz : m_tabTextes) delete[] psz;
}

void CTableauResultat::AjouteChaine(const wchar_t* psz) {
  if (psz == nullptr) psz = L"";
  const std::size_t n = std::wcslen(psz) + 1;
  // Room is made before the text is allocated, so that push_back need not grow the vector and lose
  // the copy on failure.
  ReserveUnDePlus(m_tabTextes);
  auto* pszCopie = new wchar_t[n];
  std::wmemcpy(pszCopie, psz, n);
  m_tabTextes.push_back(pszCopie);
}

void CInto::vxCopyContext(CContext*, CInto* pclSource, CHashTableBounce* pclCopies, ICopyContextInfo*, unsigned) {
  // A source already in the map keeps its first entry.
  if (pclCopies != nullptr && !pclCopies->bGetElement(pclSource, nullptr, nullptr) &&
      !pclCopies->bAddElement(pclSource, this))
    throw std::bad_alloc();
}

CInto* CInto::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                               unsigned nFlags) {
  return pclCopieContexteDans(this, new CInto(), pclContexte, pclCopies, piInfo, nFlags);
}

void CInto::s_OublieCopie(CInto* pclSource, CInto* pclCopie, CHashTableBounce* pclCopies) {
  void* pv = nullptr;
  // The entry goes only if it still designates this copy; one recorded for another copy stays.
  if (pclCopies != nullptr && pclCopies->bGetElement(pclSource, &pv, nullptr) && pv == pclCopie)
    pclCopies->bDeleteElement(pclSource, nullptr, nullptr);
}

}  // namespace vj

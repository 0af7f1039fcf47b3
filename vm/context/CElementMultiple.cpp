/*
 * Builds a list of elements and serves their contents by index. nEnumereElement lends the table to
 * the execution context's search, and bRemplitBufferElement then answers either from the bytes an
 * entry holds or through a context. The last method receives names during an enumeration,
 * completes them with a prefix and puts them to the rights filter.
 */
#include "vm/context/CElementMultiple.h"

#include <string>

#include "util/buffers/CSimpleBuffer.h"
#include "vm/context/CContexteExecution.h"

namespace vj {

void CTabElementMultiple::AjouteElement(CContexteExecution* pclContexte, CVJLFile* pclVJL, CVJLIndex* pclIndex) {
  auto p = std::make_unique<CUnElementMultiple>();
  p->pclContexte = pclContexte;
  p->pclVJL = pclVJL;
  p->pclIndex = pclIndex;
  m_tab.push_back(std::move(p));
}

void CTabElementMultiple::AjouteBuffer(CSimpleBuffer* pclBuffer) {
  // A null buffer still adds an entry, an empty one. Otherwise the bytes are copied and the
  // caller's buffer is emptied, ready for reuse.
  auto p = std::make_unique<CUnElementMultiple>();
  if (pclBuffer != nullptr) {
    p->clBuffer.CopyBuffer(pclBuffer->pGetData(), static_cast<unsigned long>(pclBuffer->nGetSize()));
    pclBuffer->SetSize(0);
  }
  m_tab.push_back(std::move(p));
}

int CElementMultiple::nEnumereElement(unsigned int nType, int /*nReserve*/) {
  // Emptied first, so a second call replaces the list and earlier indices lose their meaning.
  m_clTab.SupprimeTout();
  STRechercheMultiple st;
  st.nType = nType;
  st.pclTab = &m_clTab;
  st.eLangue = m_eLangue;
  if (m_pclContexte != nullptr) m_pclContexte->vRechercheElementMultiple(&st);
  return m_clTab.nGetNbElement();
}

bool CElementMultiple::bRemplitBufferElement(int i, CSimpleBuffer* pclBuffer, int /*nReserve*/) {
  // The list is handed to other components: a number outside its entries
  // (or no buffer) reads nothing.
  if (i < 0 || i >= m_clTab.nGetNbElement() || pclBuffer == nullptr) return false;
  CUnElementMultiple* p = m_clTab.pclGetElement(i);
  if (p->pclVJL == nullptr) {
    pclBuffer->CopyBuffer(p->clBuffer.pGetData(), static_cast<unsigned long>(p->clBuffer.nGetSize()));
    return true;
  }
  // The entry's own context comes before the list's.
  CContexteExecution* pclContexte = p->pclContexte != nullptr ? p->pclContexte : m_pclContexte;
  return pclContexte != nullptr && pclContexte->vbRemplitBufferElement(p, pclBuffer, m_eLangue, nullptr);
}

int CEnumerationElementContexte::vEnumereElement(const wchar_t* pszNom, unsigned int nType, int nFlags) {
  // Declared outside the block because pszNom may point into it until the end. Prefix "A" and name
  // "B" give "A.B".
  std::wstring sComplet;
  if (!m_sPrefixe.empty()) {
    sComplet = m_sPrefixe + L"." + (pszNom != nullptr ? pszNom : L"");
    pszNom = sComplet.c_str();
  }
  if ((m_nOptions & kOPTION_DROITS) != 0 && ms_piDroits != nullptr) {
    // A non-zero answer is returned at once and vnTraiteElement never sees the element.
    const int n = ms_piDroits->veAutoriseElement(pszNom, m_nValeur, nType);
    if (n != 0) return n;
  }
  return vnTraiteElement(pszNom, m_nValeur, nType, nFlags);
}

}  // namespace vj

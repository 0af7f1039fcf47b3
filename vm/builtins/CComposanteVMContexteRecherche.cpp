// The store of the array search contexts: the position where a search of
// one array stopped, kept for the next search of the same array in the
// modes that go on from it. Five records live in the component object, so
// that a few searches in progress need no allocation; further ones go to an
// overflow table made on first need. The searches run concurrently (they
// carry the thread-safe flag), so every step on the store runs under its
// lock and the searches work on copies.
#include <mutex>

#include "util/containers/CTableauDeBuffer.h"
#include "vm/module/CComposanteVM.h"

namespace vj {

STRechercheParcours CComposanteVM::vstLitContexteRechercheTableau(const void* pCle) {
  if (pCle == nullptr) return STRechercheParcours{};
  std::lock_guard<std::mutex> verrou(m_mutexRechercheTableau);
  const STRechercheParcours* pst = pstGetContexteRechercheTableau(pCle);
  if (pst != nullptr) return *pst;
  STRechercheParcours st;
  st.pCle = pCle;
  return st;
}

void CComposanteVM::vEcritContexteRechercheTableau(const STRechercheParcours& st) {
  if (st.pCle == nullptr) return;
  std::lock_guard<std::mutex> verrou(m_mutexRechercheTableau);
  STRechercheParcours* pst = pstGetContexteRechercheTableau(st.pCle);
  if (pst != nullptr) *pst = st;
}

STRechercheParcours* CComposanteVM::pstGetContexteRechercheTableau(const void* pCle) {
  if (pCle == nullptr) return nullptr;
  STRechercheParcours* pst = __pstChercheContexteRechercheTableau(pCle);
  if (pst != nullptr) return pst;
  const STRechercheParcours stNouveau;
  return __pstNouveauContexteRechercheTableau(pCle, stNouveau.nDernier, stNouveau.nReserve);
}

STRechercheParcours* CComposanteVM::__pstNouveauContexteRechercheTableau(const void* pCle, i32 nDernier,
                                                                         i32 nReserve) {
  STRechercheParcours stNouveau;
  stNouveau.pCle = pCle;
  stNouveau.nDernier = nDernier;
  stNouveau.nReserve = nReserve;
  for (STRechercheParcours& st : m_tabRechercheTableau) {
    if (st.pCle == nullptr) {
      st = stNouveau;
      return &st;
    }
  }
  if (m_pclRechercheTableauSuite == nullptr) {
    m_pclRechercheTableauSuite =
        std::make_unique<CTableauDeBuffer>(static_cast<int>(sizeof(STRechercheParcours)), 10, 30);
  }
  if (!m_pclRechercheTableauSuite->Ajoute(&stNouveau)) return nullptr;
  return static_cast<STRechercheParcours*>(
      m_pclRechercheTableauSuite->pGetAt(m_pclRechercheTableauSuite->nGetNbElement() - 1));
}

STRechercheParcours* CComposanteVM::__pstChercheContexteRechercheTableau(const void* pCle) {
  if (pCle == nullptr) return nullptr;
  for (STRechercheParcours& st : m_tabRechercheTableau) {
    if (st.pCle == pCle) return &st;
  }
  if (m_pclRechercheTableauSuite != nullptr) {
    for (int i = 0; i < m_pclRechercheTableauSuite->nGetNbElement(); ++i) {
      auto* pst = static_cast<STRechercheParcours*>(m_pclRechercheTableauSuite->pGetAt(i));
      if (pst->pCle == pCle) return pst;
    }
  }
  return nullptr;
}

void CComposanteVM::__LibereContexteRechercheTableau(STRechercheParcours* pst) {
  if (pst == nullptr) return;
  if (pst >= m_tabRechercheTableau && pst < m_tabRechercheTableau + kNB_RECHERCHE_TABLEAU_FIXES) {
    *pst = STRechercheParcours{};
    return;
  }
  if (m_pclRechercheTableauSuite == nullptr) return;
  const auto* pDebut = static_cast<const STRechercheParcours*>(m_pclRechercheTableauSuite->pGetData());
  const std::ptrdiff_t i = pst - pDebut;
  if (i >= 0 && i < m_pclRechercheTableauSuite->nGetNbElement()) {
    m_pclRechercheTableauSuite->Supprime(static_cast<int>(i), 1);
  }
}

int CComposanteVM::nGetNbContexteRechercheSuite() {
  std::lock_guard<std::mutex> verrou(m_mutexRechercheTableau);
  return m_pclRechercheTableauSuite != nullptr ? m_pclRechercheTableauSuite->nGetNbElement() : 0;
}

}  // namespace vj

/*
 * Splits a dotted name into element and treatment parts and keeps recent search results in a short
 * list. A look-up walks from slot 0 to the first free slot, moves a match to the front and copies
 * its results into the search; an addition shifts the list down and fills slot 0. Entries are
 * usable only under the generation count they were recorded with.
 */
#include "vm/code/CCacheTraitement.h"

#include <cwchar>
#include <cwctype>
#include <utility>

namespace vj {

namespace {

// A null b counts as empty, so a search without an element matches an entry recorded with an empty
// one. Both texts must end together: "Calc" against "Calcul" stops at 4 and fails.
bool bEgalSansCasse(const std::wstring& a, const wchar_t* b) {
  if (b == nullptr) b = L"";
  std::size_t i = 0;
  for (; i < a.size() && b[i] != L'\0'; ++i) {
    if (std::towupper(static_cast<wint_t>(a[i])) != std::towupper(static_cast<wint_t>(b[i]))) return false;
  }
  return i == a.size() && b[i] == L'\0';
}

}  // namespace

CChercheTraitementInterne::CChercheTraitementInterne(CVM* pclVM, const wchar_t* pszNomComplet)
    : m_pclVM(pclVM), m_pszNomComplet(pszNomComplet) {
  if (pszNomComplet == nullptr) return;
  const wchar_t* pszPoint = std::wcsrchr(pszNomComplet, L'.');
  if (pszPoint == nullptr) {
    m_pszNom = pszNomComplet;
    return;
  }
  // "A.B.C" gives name "C" and element "A.B"; ".C" leaves the element null. The name points into
  // the caller's text, which must outlive this object.
  m_pszNom = pszPoint + 1;
  if (pszPoint > pszNomComplet) {
    m_clPartieElement.Set(std::wstring(pszNomComplet, static_cast<std::size_t>(pszPoint - pszNomComplet)).c_str());
    m_pszNomElement = m_clPartieElement.pszGet();
  }
}

void CCacheTraitement::_InitCacheTraitement() {
  m_tabEntree = std::make_unique<STEntree[]>(kNB_ENTREE);
  m_nGeneration = nGenerationRecherche();
}

void CCacheTraitement::_PurgeCacheTraitement() { m_tabEntree.reset(); }

bool CCacheTraitement::bChercheTraitementCache(CChercheTraitementInterne& clRecherche) {
  if (m_tabEntree == nullptr) return false;
  // A description destroyed since the entries were recorded (any of them
  // may name freed memory), or every cache purged.
  if (m_nGeneration != nGenerationRecherche()) {
    _PurgeCacheTraitement();
    return false;
  }
  for (int i = 0; i < kNB_ENTREE && m_tabEntree[i].pclResultat != nullptr; ++i) {
    STEntree& st = m_tabEntree[i];
    if (st.nTypeRecherche != clRecherche.m_nTypeRecherche || !bEgalSansCasse(st.sNom, clRecherche.m_pszNom) ||
        !bEgalSansCasse(st.sNomElement, clRecherche.m_pszNomElement)) {
      continue;
    }
    STEntree stTrouve = std::move(st);
    // Going down from i moves each slot before it is overwritten; slot i itself was saved in
    // stTrouve first.
    for (int j = i; j > 0; --j) m_tabEntree[j] = std::move(m_tabEntree[j - 1]);
    m_tabEntree[0] = std::move(stTrouve);
    clRecherche.m_pclResultat = m_tabEntree[0].pclResultat;
    clRecherche.m_pclContexteResultat = m_tabEntree[0].pclContexte;
    clRecherche.m_bComposante = m_tabEntree[0].bComposante;
    return true;
  }
  return false;
}

void CCacheTraitement::AjouteTraitementCache(const CChercheTraitementInterne& clRecherche) {
  if (!bCacheInitialise()) _InitCacheTraitement();
  for (int j = kNB_ENTREE - 1; j > 0; --j) m_tabEntree[j] = std::move(m_tabEntree[j - 1]);
  STEntree& st = m_tabEntree[0];
  st.sNom = clRecherche.m_pszNom != nullptr ? clRecherche.m_pszNom : L"";
  st.sNomElement = clRecherche.m_pszNomElement != nullptr ? clRecherche.m_pszNomElement : L"";
  st.nTypeRecherche = clRecherche.m_nTypeRecherche;
  // A null result here would mark slot 0 as free and hide the entries behind it, so only
  // successful searches may be recorded.
  st.pclResultat = clRecherche.m_pclResultat;
  st.pclContexte = clRecherche.m_pclContexteResultat;
  st.bComposante = clRecherche.m_bComposante;
}

}  // namespace vj

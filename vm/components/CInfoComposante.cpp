#include "vm/components/CInfoComposante.h"

#include <cstdlib>
#include <cstring>

#include "include/STKLFonction.h"
#include "util/strings/StringCompare.h"
#include "util/strings/StringConvert.h"

namespace vj {

namespace {

constexpr int kFORMAT_UTF8 = 10;
constexpr std::size_t kNOM_MAX = 256;
constexpr unsigned int kCOMPARE_SANS_CASSE_NI_ACCENT = 3;

}  // namespace

CInfoComposante::CInfoComposante(int nComposante, PFN_InfoComposante pfnInfo)
    : m_pfnInfo(pfnInfo), m_nComposante(nComposante) {
  m_nFormat = static_cast<int>(nInfo(INFOCOMPO_FORMAT));
  m_nCodePage = m_nFormat >= kFORMAT_UTF8 ? 65001 : 1252;
}

std::intptr_t CInfoComposante::nInfo(unsigned int nCode, int nIndice) const {
  return m_pfnInfo != nullptr ? reinterpret_cast<std::intptr_t>(m_pfnInfo(nCode, nIndice)) : 0;
}

std::wstring CInfoComposante::sConvertit(const char* psz) const {
  if (psz == nullptr || psz[0] == '\0') return {};
  const std::size_t n = strnlen(psz, kNOM_MAX);
  wchar_t* pszW = nullptr;
  int nLongueur = 0;
  if (!STR_CharToWChar_AnyCodepage(psz, static_cast<int>(n), 0, &pszW, &nLongueur, m_nCodePage)) return {};
  std::wstring s(pszW, nLongueur);
  std::free(pszW);
  return s;
}

void CInfoComposante::GetNom(CNomElementComposante& tabNom, const char* const* ppszNom, std::uint32_t nFlags) const {
  tabNom.clear();
  STNomElement st;
  for (int i = 0; i < 3; ++i) st.tabNom[i] = sConvertit(ppszNom[i]);
  if (st.tabNom[0].empty() && st.tabNom[1].empty() && st.tabNom[2].empty()) return;
  if ((nFlags & STKLFonction::kFLAG_FRANCAIS) != 0 || (nFlags & STKLFonction::kFLAG_ANGLAIS) != 0) {
    st.nLangue = st.nLangueExacte = st.nLangueStandard = (nFlags & STKLFonction::kFLAG_FRANCAIS) != 0 ? 0 : 1;
    tabNom.push_back(st);
    return;
  }
  st.nLangue = st.nLangueExacte = st.nLangueStandard = 0;
  tabNom.push_back(st);
  st.nLangue = 1;
  st.nLangueExacte = st.tabNom[1] == st.tabNom[0] ? 0 : 1;
  st.nLangueStandard =
      STR_nCompareW(st.tabNom[1].c_str(), st.tabNom[0].c_str(), kCOMPARE_SANS_CASSE_NI_ACCENT) == 0 ? 0 : 1;
  tabNom.push_back(st);
}

template <typename TEntree>
bool CInfoComposante::__bImporte(std::vector<STDescElement>& tab, unsigned int nCodeTable, unsigned int nCodeNombre) {
  const std::intptr_t nNombre = nInfo(nCodeNombre);
  const auto* ptab = reinterpret_cast<const TEntree*>(nInfo(nCodeTable));
  if (nNombre <= 0 || ptab == nullptr) return true;
  tab.resize(static_cast<std::size_t>(nNombre));
  CNomElementComposante tabNom;
  for (std::intptr_t i = 0; i < nNombre; ++i) {
    const TEntree& st = ptab[i];
    GetNom(tabNom, st.pszNom, static_cast<std::uint32_t>(st.nFlags));
    STDescElement& stDesc = tab[static_cast<std::size_t>(i)];
    stDesc.tabCible[0] = &st;
    if (!tabNom.empty()) {
      for (int l = 0; l < 3; ++l) stDesc.tabNom[l] = tabNom.front().tabNom[l];
    }
  }
  return true;
}

bool CInfoComposante::bImporteFonction() {
  if (m_bFonction) return true;
  m_bFonction = true;
  return __bImporte<STKLFonction>(m_tabFonction, INFOCOMPO_FONCTIONS, INFOCOMPO_NB_FONCTIONS);
}

bool CInfoComposante::bImporteConstante() {
  if (m_bConstante) return true;
  m_bConstante = true;
  return __bImporte<STKLConstante>(m_tabConstante, INFOCOMPO_CONSTANTES, INFOCOMPO_NB_CONSTANTES);
}

bool CInfoComposante::bImporteVariable() {
  if (m_bVariable) return true;
  m_bVariable = true;
  return __bImporte<STKLVariable>(m_tabVariable, INFOCOMPO_VARIABLES, INFOCOMPO_NB_VARIABLES);
}

namespace {
const STDescElement* pstA(const std::vector<STDescElement>& tab, int n) {
  return n >= 0 && static_cast<std::size_t>(n) < tab.size() ? &tab[static_cast<std::size_t>(n)] : nullptr;
}
}  // namespace

const STDescElement* CInfoComposante::pstGetFonction(int n) const { return pstA(m_tabFonction, n); }
const STDescElement* CInfoComposante::pstGetConstante(int n) const { return pstA(m_tabConstante, n); }
const STDescElement* CInfoComposante::pstGetVariable(int n) const { return pstA(m_tabVariable, n); }

}  // namespace vj

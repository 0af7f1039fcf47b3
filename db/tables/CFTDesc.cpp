#include "db/tables/CFTDesc.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "db/fulltext/CFTFilterConvertParam.h"
#include "db/fulltext/CFTStemmer.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"

namespace vj {

namespace {

constexpr unsigned int kFTDESC_SOURCE = 125;
constexpr u32 kFTDESC_VERSION_MAX = 2;

}  // namespace

void CFTDesc::xAddFilter(const STFiltre& st, const wchar_t* pszTable) {
  if (st.nGenre > kFILTRE_VERSION) xThrowError(kFTDESC_SOURCE, 1, 72130, pszTable != nullptr ? pszTable : L"");
  const bool bRacines = st.nGenre == kFILTRE_RACINES || pclGetFilterInfo(kFILTRE_RACINES) != nullptr;
  if (bRacines) {
    if (st.nGenre == kFILTRE_SYNONYMES || pclGetFilterInfo(kFILTRE_SYNONYMES) != nullptr)
      xThrowError(kFTDESC_SOURCE, 2, 73518, m_sNom.c_str());
    if (st.nGenre == kFILTRE_ACCENT || pclGetFilterInfo(kFILTRE_ACCENT) != nullptr)
      xThrowError(kFTDESC_SOURCE, 3, 73519, m_sNom.c_str());
  }
  if (pclGetFilterInfo(st.nGenre) != nullptr) return;
  m_tabFiltres.push_back(st);
}

void CFTDesc::xCheckDescription() const {
  if (m_sNom.empty()) xThrowError(kFTDESC_SOURCE, 4, 73501);
  if (m_tabItems.empty()) xThrowError(kFTDESC_SOURCE, 5, 73502, m_sNom.c_str());
  if (pclGetFilterInfo(kFILTRE_RACINES) == nullptr) return;
  if (pclGetFilterInfo(kFILTRE_SYNONYMES) != nullptr) xThrowError(kFTDESC_SOURCE, 6, 73518, m_sNom.c_str());
  if (pclGetFilterInfo(kFILTRE_ACCENT) != nullptr) xThrowError(kFTDESC_SOURCE, 7, 73519, m_sNom.c_str());
}

void CFTDesc::CopieObjet(CCtxInfo*, CXError*, const CFTDesc& cl) {
  m_sNom = cl.m_sNom;
  m_nVersionTokenizer = cl.m_nVersionTokenizer;
  m_nValeur = cl.m_nValeur;
  m_tabItems = cl.m_tabItems;
  m_tabFiltres = cl.m_tabFiltres;
  m_sRubriques = cl.m_sRubriques;
}

void CFTDesc::RAZObjet(CCtxInfo* pclCtx, CXError* pclErreur) { CopieObjet(pclCtx, pclErreur, CFTDesc()); }

void CFTDesc::SetStemming(CCtxInfo*, CXError* pclErreur, int nLangue) {
  if (nLangue != 0 && (nLangue < 0 || CFTFilterStemmer::s_pszAlgorithme(static_cast<u32>(nLangue)) == nullptr)) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo7, CFTFilterStemmer::kERR_LANGUE);
    return;
  }
  __SetFiltre(kFILTRE_RACINES, nLangue != 0, static_cast<u32>(nLangue));
}

void CFTDesc::SetTokenizerVersion(CCtxInfo*, CXError* pclErreur, u32 n) {
  if (n < 1 || n > kFTDESC_VERSION_MAX) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo7, 72302u);
    return;
  }
  m_nVersionTokenizer = n;
}

void CFTDesc::__SetFiltre(u32 nGenre, bool bPresent, u32 nValeur, std::vector<u8> tabParametres) {
  auto it = std::find_if(m_tabFiltres.begin(), m_tabFiltres.end(), [nGenre](const STFiltre& st) { return st.nGenre == nGenre; });
  if (!bPresent) {
    if (it != m_tabFiltres.end()) m_tabFiltres.erase(it);
    return;
  }
  if (it == m_tabFiltres.end()) it = m_tabFiltres.insert(m_tabFiltres.end(), STFiltre{nGenre, 0, {}});
  it->nValeur = nValeur;
  it->tabParametres = std::move(tabParametres);
}

std::wstring CFTDesc::__sListe(u32 nGenre, CXError* pclErreur) const {
  std::wstring s;
  const STFiltre* pst = pclGetFilterInfo(nGenre);
  if (pst == nullptr || pst->tabParametres.empty()) return s;
  const std::unique_ptr<CFTFilterConvertParamBase> pcl =
      spclCreeFTFilterConvertParam(nGenre, static_cast<int>(__nValeurFiltre(kFILTRE_LONGUEUR)));
  if (pcl == nullptr) return s;
  pcl->SetSeparators(L"\t", L"\r\n");
  _CXErrorModule7 clErreur;
  if (!pcl->bBinaryToStringParam(pst->tabParametres, &s, &clErreur)) {
    s.clear();
    if (pclErreur != nullptr) pclErreur->Copy(&clErreur);
  }
  return s;
}

void CFTDesc::__SetListe(u32 nGenre, const wchar_t* psz, CXError* pclErreur) {
  if (psz == nullptr || *psz == 0) {
    __SetFiltre(nGenre, false, 0);
    return;
  }
  const std::unique_ptr<CFTFilterConvertParamBase> pcl =
      spclCreeFTFilterConvertParam(nGenre, static_cast<int>(__nValeurFiltre(kFILTRE_LONGUEUR)));
  std::vector<u8> tab;
  _CXErrorModule7 clErreur;
  if (pcl == nullptr || !pcl->bStringToBinaryParam(psz, &tab, pclGetFilterInfo(kFILTRE_CASSE) != nullptr,
                                                     pclGetFilterInfo(kFILTRE_ACCENT) != nullptr, &clErreur)) {
    if (pclErreur != nullptr) pclErreur->Copy(&clErreur);
    return;
  }
  __SetFiltre(nGenre, true, 0, std::move(tab));
}

}  // namespace vj

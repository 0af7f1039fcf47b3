#include "db/tables/CFTDesc.h"

#include "db/module/ErreursQB.h"

namespace vj {

namespace {

constexpr unsigned int kFTDESC_SOURCE = 125;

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

}  // namespace vj

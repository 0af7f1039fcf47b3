// CFilterProperty: the filter of a data access as it was given (its key,
// its bounds in the bytes given, whether each is included, and its
// condition), so that the language reads it back and a saved position puts
// it back. Reference counted; never changed once built.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "util/buffers/CVJUnknown.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CFilterProperty : public CVJUnknown {
 public:
  struct stBorne {
    bool bPresente = false;
    std::vector<u8> tabOctets;
    bool bIncluse = false;
  };

  CFilterProperty(const wchar_t* pszCle, stBorne stMin, stBorne stMax, const wchar_t* pszCondition, bool bCondition)
      : m_sCle(pszCle != nullptr ? pszCle : L""),
        m_stMin(std::move(stMin)),
        m_stMax(std::move(stMax)),
        m_sCondition(pszCondition != nullptr ? pszCondition : L""),
        m_bCondition(bCondition) {}

  const std::wstring& sGetKey() const { return m_sCle; }
  const stBorne& stGetMin() const { return m_stMin; }
  const stBorne& stGetMax() const { return m_stMax; }
  const std::wstring& sGetCondition() const { return m_sCondition; }
  // The filter was given with a condition (option 0x40).
  bool bWithCondition() const { return m_bCondition; }

  // A copy for another context (one reference taken for the caller).
  CFilterProperty* vxpclCopyContext() const {
    auto* pcl = new CFilterProperty(m_sCle.c_str(), m_stMin, m_stMax, m_sCondition.c_str(), m_bCondition);
    pcl->dwAddRef();
    return pcl;
  }

 private:
  std::wstring m_sCle;
  stBorne m_stMin;
  stBorne m_stMax;
  std::wstring m_sCondition;
  bool m_bCondition;
};

}  // namespace vj

// The least of the engine's utility the SQL library's fuzz targets need:
// the engine's case-sensitive string cache the column names live in, one
// counted copy of each text.
#pragma once

#include <map>
#include <string>

#include "include/IQBManager.h"
#include "include/IQBUtil.h"

namespace vj::fuzz {

class CCacheChaines final : public IQBManager {
 public:
  const wchar_t* __vpszGetStringFromCaseSensitiveCache__(const wchar_t* psz) override {
    auto it = m_tab.try_emplace(psz != nullptr ? psz : L"", 0).first;
    ++it->second;
    return it->first.c_str();
  }
  void __vReleaseStringFromCaseSensitiveCache__(const wchar_t* psz) override {
    auto it = m_tab.find(psz != nullptr ? psz : L"");
    if (it != m_tab.end() && --it->second == 0) m_tab.erase(it);
  }
  void __vAddRefFromCaseSensitiveCache__(const wchar_t* psz) override {
    auto it = m_tab.find(psz != nullptr ? psz : L"");
    if (it != m_tab.end()) ++it->second;
  }
  IQBContextExtended* piGetCopyOfContext(IQBContext*, int, CXError*) override { return nullptr; }

 private:
  std::map<std::wstring, long> m_tab;
};

class CUtilMoteur final : public IQBUtil {
 public:
  IQBManager* piGetQBManager() override { return &m_clCache; }

 private:
  CCacheChaines m_clCache;
};

}  // namespace vj::fuzz

// A client context whose procedure collections are given by the test: each
// name maps to a variable manager the test owns; the names asked for are
// recorded.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "vm/code/CGestVar.h"
#include "vm/context/IContexteClient.h"

namespace vj::test {

class CFakeContexteClient : public IContexteClient {
 public:
  CGestVar* pclGetCollectionUtilisateur(const wchar_t* pszNom) override {
    m_tabDemandes.emplace_back(pszNom != nullptr ? pszNom : L"");
    auto it = m_mapCollections.find(pszNom != nullptr ? pszNom : L"");
    return it != m_mapCollections.end() ? it->second : nullptr;
  }
  std::map<std::wstring, CGestVar*> m_mapCollections;
  std::vector<std::wstring> m_tabDemandes;
};

}  // namespace vj::test

// A stand-in for the language component's table of recent search contexts
// (vm/arrays/IContexteRechercheTableau.h): one context per key, kept for
// the test's life; the number of contexts made is counted.
#pragma once

#include <list>

#include "vm/arrays/IContexteRechercheTableau.h"

namespace vj::test {

class CFakeContexteRecherche final : public ITableContexteRecherche {
 public:
  STContexteRechercheTableau* pstGetContexteRechercheTableau(const void* pCle) override {
    if (pCle == nullptr) return nullptr;
    for (STContexteRechercheTableau& st : m_tab) {
      if (st.pCle == pCle) return &st;
    }
    ++m_nCrees;
    m_tab.push_back(STContexteRechercheTableau{pCle, -1});
    return &m_tab.back();
  }
  int m_nCrees = 0;

 private:
  std::list<STContexteRechercheTableau> m_tab;  // addresses stay valid
};

}  // namespace vj::test

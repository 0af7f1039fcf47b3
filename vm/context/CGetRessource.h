// CGetRessource: who receives a resource text: the machine (which pushes it
// onto its value stack) or any other taker. It answers whether it accepts.
#pragma once

#include <string>

#include "util/platform/VJTypes.h"

namespace vj {

class CGetRessource {
 public:
  // The text (null: none) and its locale word (a code page).
  virtual bool vbRecoitRessource(const wchar_t* pszTexte, u32 nLocale) = 0;
  // The answer when there are no resources to ask.
  virtual bool vbSansGestionnaire() { return false; }

 protected:
  ~CGetRessource() = default;
};

// The resource supplier for embedded hosts: it keeps the last text given
// (the empty text for none) and always accepts.
class CGetRessourceLE final : public CGetRessource {
 public:
  bool vbRecoitRessource(const wchar_t* pszTexte, u32) override { return vbEmpileRessource(pszTexte); }
  bool vbEmpileRessource(const wchar_t* pszNom) {
    m_strTexte = pszNom != nullptr ? pszNom : L"";
    return true;
  }
  const std::wstring& strGetTexte() const { return m_strTexte; }

 private:
  std::wstring m_strTexte;
};

}  // namespace vj

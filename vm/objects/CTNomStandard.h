// CTNomStandard<TNom, TStandard>: a name object that holds its two texts in
// shared wide strings, the name as written and its standard form (upper
// case without accents), the latter built on the first lookup and forgotten
// when the name changes. Copies share the strings.
#pragma once

#include "include/CNomStandard.h"
#include "util/strings/CXYString.h"

namespace vj {

template <typename TNom, typename TStandard>
class CTNomStandard : public CNomStandard {
 public:
  CTNomStandard() = default;
  // Either text may be null: that text is left unset.
  CTNomStandard(const wchar_t* pszNom, const wchar_t* pszStandard) {
    if (pszNom != nullptr) SetNom(pszNom);
    if (pszStandard != nullptr) {
      m_clStandard.nAffecteConversion(pszStandard, -1);
      m_pszNomStandard = m_clStandard.pszGet();
    }
  }
  // Both texts copied when present; the standard form is not built here.
  explicit CTNomStandard(const CNomStandard& cl) : CTNomStandard(cl.pszGetNom(), nullptr) { __CopieStandard(cl); }
  CTNomStandard(const CTNomStandard& cl) : CNomStandard() {
    m_clNom = cl.m_clNom;
    m_pszNom = cl.m_pszNom != nullptr ? m_clNom.pszGet() : nullptr;
    __CopieStandard(cl);
  }
  CTNomStandard& operator=(const CTNomStandard& cl) {
    if (this == &cl) return *this;
    m_clNom = cl.m_clNom;
    m_pszNom = cl.m_pszNom != nullptr ? m_clNom.pszGet() : nullptr;
    m_clStandard = TStandard();
    m_pszNomStandard = nullptr;
    __CopieStandard(cl);
    return *this;
  }
  ~CTNomStandard() = default;

  // A new written form; the standard form is rebuilt on the next lookup.
  void SetNom(const wchar_t* pszNom) {
    m_clNom.nAffecteConversion(pszNom, -1);
    m_pszNom = m_clNom.pszGet();
    m_clStandard = TStandard();
    m_pszNomStandard = nullptr;
  }
  void SetNom(const TNom& clNom) {
    m_clNom = clNom;
    m_pszNom = m_clNom.pszGet();
    m_clStandard = TStandard();
    m_pszNomStandard = nullptr;
  }
  const TNom& clGetNom() const { return m_clNom; }

 protected:
  void __vConstruitNomStandard() const override {
    const wchar_t* psz = pszGetNom();
    if (m_clStandard.nAffecteStandard(psz, static_cast<int>(std::char_traits<wchar_t>::length(psz))) != 0) return;
    m_pszNomStandard = m_clStandard.pszGet();
  }

 private:
  void __CopieStandard(const CNomStandard& cl) {
    const CTNomStandard* pcl = dynamic_cast<const CTNomStandard*>(&cl);
    if (pcl != nullptr) {
      if (pcl->m_pszNomStandard != nullptr) {
        m_clStandard = pcl->m_clStandard;
        m_pszNomStandard = m_clStandard.pszGet();
      }
      return;
    }
    // Another kind of name object: its standard form is asked for (built if
    // need be) and copied.
    const wchar_t* psz = cl.pszGetNomStandard();
    if (psz != nullptr) {
      m_clStandard.nAffecteConversion(psz, -1);
      m_pszNomStandard = m_clStandard.pszGet();
    }
  }

  TNom m_clNom;
  mutable TStandard m_clStandard;
};

using CNomStandardVariant = CTNomStandard<CXYString<wchar_t>, CXYString<wchar_t> >;

}  // namespace vj

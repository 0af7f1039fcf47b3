// CNomStandard: a name as written and its standard form (upper case without
// accents, the mapping of logical names), the form in which the machine
// compares the names it looks up.
//
// The standard form may be absent until first asked for: pszGetNomStandard()
// builds it through the one virtual operation __vConstruitNomStandard. It is
// null only when building it failed for want of memory. An absent written
// form reads as an empty name; empty names are never found by lookups.
//
// Layout (in memory): virtual table, pointer to the written form, pointer to
// the standard form. The holder of both texts is the derived class.
#pragma once

namespace vj {

class CNomStandard {
 public:
  const wchar_t* pszGetNom() const { return m_pszNom != nullptr ? m_pszNom : L""; }
  // Builds the standard form on first use; null only when memory ran out.
  const wchar_t* pszGetNomStandard() const {
    if (m_pszNomStandard == nullptr) __vConstruitNomStandard();
    return m_pszNomStandard;
  }
  bool bEstVide() const { return m_pszNom == nullptr || m_pszNom[0] == L'\0'; }

 protected:
  CNomStandard() = default;
  CNomStandard(const wchar_t* pszNom, const wchar_t* pszNomStandard)
      : m_pszNom(pszNom), m_pszNomStandard(pszNomStandard) {}
  CNomStandard(const CNomStandard&) = default;
  CNomStandard& operator=(const CNomStandard&) = default;
  ~CNomStandard() = default;  // never deleted through the base

  // Sets m_pszNomStandard (or leaves it null when memory runs out).
  virtual void __vConstruitNomStandard() const = 0;

  const wchar_t* m_pszNom = nullptr;                  // as written
  mutable const wchar_t* m_pszNomStandard = nullptr;  // built on demand
};

}  // namespace vj

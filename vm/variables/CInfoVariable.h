// CInfoVariable: the declaration of a variable as the compiled code describes
// it, as far as the value model names variables in its messages: its name,
// first. The compiled code's home adds the rest.
#pragma once

namespace vj {

class CTString;

class CInfoVariable {
 public:
  explicit CInfoVariable(const wchar_t* pszNom = nullptr) noexcept : m_pszNom(pszNom) {}
  const wchar_t* pszGetNom() const noexcept { return m_pszNom != nullptr ? m_pszNom : L""; }
  // The full name of the variable for messages.
  void ConstruitNomComplet(CTString* pclNom) const;
  // The same for an absent declaration: empty.
  static void s_ConstruitNomComplet(const CInfoVariable* pcl, CTString* pclNom);

 private:
  const wchar_t* m_pszNom;
};

}  // namespace vj

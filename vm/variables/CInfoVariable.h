// CInfoVariable: the declaration of a variable as the compiled code describes
// it, as far as the value model names variables in its messages: its name,
// and for an element the indices that reach it (the count and the converted
// integer indices, borrowed from the caller). The compiled code's home adds
// the rest.
#pragma once

namespace vj {

class CTString;

class CInfoVariable {
 public:
  explicit CInfoVariable(const wchar_t* pszNom = nullptr) noexcept : m_pszNom(pszNom) {}
  // REQUIRES: pnIndices holds nIndices integers (or nIndices < 1).
  CInfoVariable(const wchar_t* pszNom, int nIndices, const int* pnIndices) noexcept
      : m_pszNom(pszNom), m_nIndices(nIndices), m_pnIndices(pnIndices) {}
  const wchar_t* pszGetNom() const noexcept { return m_pszNom != nullptr ? m_pszNom : L""; }
  int nGetNbIndice() const noexcept { return m_nIndices; }
  // The full name for messages: the name alone without indices, else the
  // name, "[", each index in decimal separated by "," (no blank), "]".
  void ConstruitNomComplet(CTString* pclNom) const;
  // The same for an absent declaration: empty.
  static void s_ConstruitNomComplet(const CInfoVariable* pcl, CTString* pclNom);

 private:
  const wchar_t* m_pszNom;
  int m_nIndices = 0;
  const int* m_pnIndices = nullptr;
};

}  // namespace vj

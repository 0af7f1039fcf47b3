// CInfoFrom: one entry of a statement's FROM clause as the binding of names
// sees it: the name the entry is known by and the table view it reads. The
// statements fill it; the binding only reads it.
#pragma once

#include <string>

namespace vj {

class CTableauView;
class ICommandeForOp;

class CInfoFrom {
 public:
  CInfoFrom(const wchar_t* pszNom, CTableauView* pclVue) : m_sNom(pszNom != nullptr ? pszNom : L""), m_pclVue(pclVue) {}
  virtual ~CInfoFrom() = default;

  // The table's name as the FROM entry gives it.
  virtual const wchar_t* pszGetNom() const { return m_sNom.c_str(); }
  virtual const wchar_t* vpszGetNomFrom() const { return m_sNom.c_str(); }
  // The table view of the entry; not owned.
  CTableauView* pclGetTableauView() const { return m_pclVue; }
  // The sub-query the entry reads (not owned); null for a table.
  ICommandeForOp* pclGetSousRequete() const { return m_piSousRequete; }
  void SetSousRequete(ICommandeForOp* pi) { m_piSousRequete = pi; }

 private:
  std::wstring m_sNom;
  CTableauView* m_pclVue;
  ICommandeForOp* m_piSousRequete = nullptr;
};

}  // namespace vj

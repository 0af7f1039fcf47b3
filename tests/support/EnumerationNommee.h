// An enumeration of the machine known by its name and its members' names,
// numbered from 1 in the order given: a member's name converts to its
// number, any other name fails with the SQL engine's internal error naming
// it. Nothing else converts; it is identical and compatible with itself
// alone. Not counted: it lives on the test's stack.
#pragma once

#include <cwchar>
#include <initializer_list>
#include <vector>

#include "include/IEnumerationVM.h"
#include "sql/module/CXErrorModule28.h"
#include "sql/module/ErrorDef28.h"

namespace vj::test {

class CEnumerationNommee final : public IEnumerationVM {
 public:
  CEnumerationNommee(const wchar_t* pszNom, std::initializer_list<const wchar_t*> lstMembres)
      : m_pszNom(pszNom), m_tabMembres(lstMembres) {}

  int vAddRef() override { return 1; }
  int vRelease() override { return 1; }
  int vnGetVersionIEnumerationVM() override { return kVERSION; }
  bool vbChaineVersValeurQB(const wchar_t* psz, unsigned int* pn, CXError* pclErreur) override {
    for (size_t i = 0; i < m_tabMembres.size(); ++i) {
      if (std::wcscmp(psz, m_tabMembres[i]) == 0) {
        *pn = static_cast<unsigned int>(i + 1);
        return true;
      }
    }
    pclErreur->SetUserError(&gstMyModuleInfo28, ERRSQL_INTERNE, psz);
    return false;
  }
  bool vbValeurQBVersAny(const unsigned int*, CAny&, CXError*) override { return false; }
  bool vbAnyVersValeurQB(const CAny&, unsigned int*, CXError*) override { return false; }
  bool vbChaineVersAny(const wchar_t*, CAny&, CXError*) override { return false; }
  IObjetComposante* vpiAlloueDefinitionType() override { return nullptr; }
  bool vbIdentique(IEnumerationVM* pi) override { return pi == this; }
  bool vbCompatible(IEnumerationVM* pi) override { return pi == this; }
  int veComparePourModifAuto(IEnumerationVM*, CXError*) override { return 3; }
  CHash256 vGetHash() override { return CHash256{}; }
  int veParcoursValeur(IVisiteurEnumerationCombinaisonVM*) override { return 0; }
  const wchar_t* vpszGetNom() const override { return m_pszNom; }

 private:
  const wchar_t* m_pszNom;
  std::vector<const wchar_t*> m_tabMembres;
};

}  // namespace vj::test

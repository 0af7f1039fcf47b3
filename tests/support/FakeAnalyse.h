// An analysis of the editing host as the SQL library's edit-time binder
// sees it (include/IAnalyse.h and IGlobalAnalyse.h, one object for both):
// files of tests/support/FakeFichierGenerique.h by name (case and accents
// ignored), enumerations and combinations by identifier. It counts the
// files its lookups give, so that with the files' own counts a test checks
// that every file, item and full-text index taken was given back.
//
//   test::CFakeAnalyse a;
//   a.Ajoute(L"CLIENT").Ajoute(L"NOM").eType = 2;
//   CCorrecteurSqlQBEdit binder(&errors, static_cast<IAnalyse*>(&a));
//   ...
//   EXPECT_EQ(a.nReferencesTenues(), 0);
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "include/IAnalyse.h"
#include "include/IGlobalAnalyse.h"
#include "tests/support/FakeFichierGenerique.h"
#include "util/strings/StringCompare.h"

namespace vj::test {

class CFakeAnalyse final : public IAnalyse, public IGlobalAnalyse {
 public:
  CFakeFichierGenerique& Ajoute(const wchar_t* psz) {
    m_tabFichiers.push_back(std::make_unique<CFakeFichierGenerique>(psz));
    return *m_tabFichiers.back();
  }
  void AjouteEnumeration(long long ll, IEnumerationVM* pi) { m_tabEnumerations[ll] = pi; }
  void AjouteCombinaison(long long ll, ICombinaisonVM* pi) { m_tabCombinaisons[ll] = pi; }

  // Files, items and full-text indexes given and not given back.
  int nReferencesTenues() const {
    int n = m_nFichiersDonnes;
    for (const auto& pcl : m_tabFichiers) n += pcl->nReferencesTenues();
    return n;
  }
  int nRecherches() const { return m_nRecherches; }

  bool bExisteFichier(const wchar_t* psz) override { return __pclFichier(psz) != nullptr; }
  IFichierGenerique* piGetFichier(const wchar_t* psz) override {
    ++m_nRecherches;
    CFakeFichierGenerique* pcl = __pclFichier(psz);
    if (pcl != nullptr) ++m_nFichiersDonnes;
    return pcl;
  }
  IEnumerationVM* piGetEnumeration(long long ll) override {
    const auto it = m_tabEnumerations.find(ll);
    return it != m_tabEnumerations.end() ? it->second : nullptr;
  }
  ICombinaisonVM* piGetCombinaison(long long ll) override {
    const auto it = m_tabCombinaisons.find(ll);
    return it != m_tabCombinaisons.end() ? it->second : nullptr;
  }

 private:
  CFakeFichierGenerique* __pclFichier(const wchar_t* psz) const {
    for (const auto& pcl : m_tabFichiers) {
      if (STR_nCompareW(pcl->sNom.c_str(), psz != nullptr ? psz : L"", 3) == 0) return pcl.get();
    }
    return nullptr;
  }

  std::vector<std::unique_ptr<CFakeFichierGenerique>> m_tabFichiers;
  std::map<long long, IEnumerationVM*> m_tabEnumerations;
  std::map<long long, ICombinaisonVM*> m_tabCombinaisons;
  int m_nFichiersDonnes = 0;
  int m_nRecherches = 0;
};

}  // namespace vj::test

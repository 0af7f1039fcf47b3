// The output columns of a statement as the engine enumerates them, over
// the SQL library's own column informations (the other enumerations give
// nothing):
//
//   test::CEnumColonnesSortie clColonnes;
//   clColonnes.m_tab.push_back(pclColonne);
#pragma once

#include <cstddef>
#include <vector>

#include "include/IEnumInfoRubrique.h"
#include "include/IInfoRubrique.h"

namespace vj::test {

class CEnumColonnesSortie final : public IEnumInfoRubrique {
 public:
  IInfoRubrique* piEnumRubriqueOUT(signed char bPremier) override {
    if (bPremier) m_n = 0;
    return m_n < m_tab.size() ? m_tab[m_n++] : nullptr;
  }
  IInfoRubrique* piEnumRubriqueHaving(signed char) override { return nullptr; }
  IInfoRubrique* piEnumRubriqueGroupe(signed char) override { return nullptr; }
  IInfoRubrique* piEnumRubriqueAll(signed char) override { return nullptr; }
  int nGetNbRubriqueGroupe() override { return 0; }
  IInfoOrderBy* piEnumRubriqueOrderBy(signed char) override { return nullptr; }
  IInfoFrom* piEnumFichierFrom(signed char) override { return nullptr; }
  IInfoRubrique* piEnumRubriqueClauseOrder(signed char) override { return nullptr; }
  IInfoRubrique* piEnumRubriqueClauseGroupe(signed char) override { return nullptr; }
  const wchar_t* pszEnumNomParametre(signed char) override { return nullptr; }
  int eGetOptionJointure_OBSOLETE() override { return 0; }
  const wchar_t* pszGetNomUnion() override { return nullptr; }
  ITTableau<IInfoJointure*>* vpiEnumJointureON(signed char) override { return nullptr; }
  bool bDistinct() override { return false; }
  int ePartiel() override { return 0; }
  int vnNbPartiel_OBSOLETE() override { return 0; }
  bool bPourCent() override { return false; }
  IInfoRubrique* piEnumRubriqueUpdate(signed char) override { return nullptr; }
  IInfoRubrique* piEnumRubriqueInsert(signed char) override { return nullptr; }
  int vnPartielOffset_OBSOLETE() override { return 0; }
  int eGetOptionJointure() override { return 0; }
  ITTableau<IInfoJointure*>* piGetListeInfoJointure() override { return nullptr; }
  IExpOpExpression* piGetPartielOffset() override { return nullptr; }
  IExpOpExpression* piGetPartielNbElement() override { return nullptr; }
  IInfoRubrique* piEnumRubriqueInvisibleEtOUT(signed char) override { return nullptr; }

  std::vector<IInfoRubrique*> m_tab;

 private:
  std::size_t m_n = 0;
};

}  // namespace vj::test

// CEnumInfoRubriqueNop: the column enumeration of a statement part
// without columns: every operation answers null, 0 or false. The
// enumerations that hold some clauses derive from it and override those.
#pragma once

#include "include/IEnumInfoRubrique.h"

namespace vj {

// Holds no state and ignores the signed char arguments, so each call gives the same answer and
// there is no enumeration to restart. A derived class needs to override only the clauses it holds;
// a caller finds the others empty at the first call.
class CEnumInfoRubriqueNop : public IEnumInfoRubrique {
 public:
  IInfoRubrique* piEnumRubriqueOUT(signed char) override { return nullptr; }
  IInfoRubrique* piEnumRubriqueHaving(signed char) override { return nullptr; }
  IInfoRubrique* piEnumRubriqueGroupe(signed char) override { return nullptr; }
  IInfoRubrique* piEnumRubriqueAll(signed char) override { return nullptr; }
  // Agrees with the null of piEnumRubriqueGroupe; a class that overrides one must keep the other
  // in step.
  int nGetNbRubriqueGroupe() override { return 0; }
  IInfoRubrique* piEnumRubriqueOrderBy(signed char) override { return nullptr; }
  IInfoFrom* piEnumFichierFrom(signed char) override { return nullptr; }
  IInfoOrderBy* piEnumRubriqueClauseOrder(signed char) override { return nullptr; }
  IInfoRubrique* piEnumRubriqueClauseGroupe(signed char) override { return nullptr; }
  const wchar_t* pszEnumNomParametre(signed char) override { return nullptr; }
  int eGetOptionJointure_OBSOLETE() override { return 0; }
  const wchar_t* pszGetNomUnion() override { return nullptr; }
  ITTableau<IExpOpExpression*>* vpiEnumJointureON(signed char) override { return nullptr; }
  bool bDistinct() override { return false; }
  int ePartiel() override { return 0; }
  int vnNbPartiel_OBSOLETE() override { return 0; }
  bool bPourCent() override { return false; }
  IInfoRubrique* piEnumRubriqueUpdate(signed char) override { return nullptr; }
  IInfoRubrique* piEnumRubriqueInsert(signed char) override { return nullptr; }
  int vnPartielOffset_OBSOLETE() override { return 0; }
  // Independent of eGetOptionJointure_OBSOLETE: neither calls the other, so overriding one leaves
  // the other at 0.
  int eGetOptionJointure() override { return 0; }
  ITTableau<IInfoJointure*>* piGetListeInfoJointure() override { return nullptr; }
  IExpOpExpression* piGetPartielOffset() override { return nullptr; }
  IExpOpExpression* piGetPartielNbElement() override { return nullptr; }
  IInfoRubrique* piEnumRubriqueInvisibleEtOUT(signed char) override { return nullptr; }

  // Virtual, so deleting a derived enumeration through a pointer to this class runs the derived
  // destructor.
  virtual ~CEnumInfoRubriqueNop() = default;
};

}  // namespace vj

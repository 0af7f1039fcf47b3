// CInfoRubrique: the partial base of the SQL library's item informations
// (IInfoRubrique). It answers the operations that most items share (no
// alias, a plain item, no aggregate, no computation, option 1, visible)
// and leaves the names, types, sizes, digits, locale and descriptions to
// each item. Its context copy records the source in the map of copies.
#pragma once

#include "include/IInfoRubrique.h"

namespace vj {

class CContext;
class CHashTableBounce;
class ICopyContextInfo;

class CInfoRubrique : public IInfoRubrique {
 public:
  // ---- What the base answers.
  const wchar_t* vpszGetNomAlias() const override { return L""; }
  int eGetTypeRubrique() const override { return kRUBRIQUE_NORMALE; }
  IInfoRubrique* piGetColonneAgregat() override { return nullptr; }
  IExpEvaluable* piGetNewColonneCalcule(IDataAccess*) override { return nullptr; }
  int eGetOpExpression() const override { return -1; }
  const wchar_t* pszGetAliasColInterne() const override { return L""; }
  IExpOpExpression* piGetExpOpExpression() const override { return nullptr; }
  tagRECT stGetPosition() const override { return {}; }
  int eGetOption() const override { return 1; }
  const CAny* pclGetStringAggParameter() const override { return nullptr; }
  bool vbIsInvisible() const override { return false; }

  // ---- Its own operations, in slot order.
  // Records the source in the map of copies unless it is there.
  virtual void vxCopyContext(CContext* pclContexte, CInfoRubrique* pclSource, CHashTableBounce* pclCopies,
                             ICopyContextInfo* piInfo, unsigned nFlags);
  // A copy for another context, made without engine context.
  virtual CInfoRubrique* vxpclCopyContextAlt(CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                             unsigned nFlags) = 0;

  // The integer 0 (a 4-byte integer, not null): the default value of the
  // items that have no other.
  static CAny s_clEntierZero();
  // Forgets the copy recorded for the source when it is that copy (a copy
  // that failed half-way).
  static void s_OublieCopie(const IInfoRubrique* piSource, const IInfoRubrique* piCopie, CHashTableBounce* pclCopies);
};

}  // namespace vj

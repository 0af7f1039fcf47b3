// CExpOpExpression: the view of one expression node that native connectors
// read (IExpOpExpression). It holds one reference on its node, so the node
// outlives every view of it, and keeps the last SQL text it produced until
// the next call of pszGetExpression or its own end. Made with one reference
// for its caller; views of operands are new views.
//
// LIKE patterns fall in three classes, by the pattern expression's
// parameter type when the pattern is an expression (1 starts with, 2
// contains, 3 ends with), else by the "%" of the pattern text: starts with
// when the first "%" is past the start and the last is the last character,
// contains when the first is at the start and the last is the last
// character ("%" alone included), ends with when the first is at the start
// and the last is not the last character; none otherwise ("a%b", no "%").
#pragma once

#include "include/IExpOpExpression.h"
#include "util/buffers/CVJUnknown.h"
#include "util/strings/CXYString.h"

namespace vj {

class COpExpression;

class CExpOpExpression : public CVJUnknown, public IExpOpExpression {
 public:
  // Takes one reference on the node.
  explicit CExpOpExpression(COpExpression* pclNoeud);
  ~CExpOpExpression() override;

  COpExpression* pclGetNoeud() const { return m_pclNoeud; }

  u32 AddRef() override { return dwAddRef(); }
  u32 Release() override { return dwRelease(); }
  int eGetTypeExpression() override;
  IExpOpExpression* piGetOperande1() override;
  IExpOpExpression* piGetOperande2() override;
  bool bIsAgregat() override;
  bool bIsCalcul() override;
  bool bOPCOL_IsAlias() override;
  u64 m64EmptyMethodExpOpExpression() const override { return 0; }
  bool bOPCOL_IsAvecTable() override;
  const wchar_t* pszOPCOL_GetNomTable() override;
  const wchar_t* pszOPCOL_GetNomRubrique() override;
  bool bOPLIT_GetValeur(CAny* pclSortie) override;
  int eOPPARAM_GetTypeParam() override;
  const wchar_t* pszOPPARAM_GetNomParam() override;
  bool bOPLIKE_CommencePar() override;
  bool bOPLIKE_FiniPar() override;
  bool bOPLIKE_Contient() override;
  bool bOPLIKE_NotLike() override;
  IExpOpExpression* piOPLIKE_Parametre() override;
  const wchar_t* pszOPLIKE_LikeFormat() override;
  bool bOPBETWEEN_NotBetween() override;
  IExpOpExpression* piOPBETWEEN_BorneMin() override;
  IExpOpExpression* piOPBETWEEN_BorneMax() override;
  tagRECT stGetPosition() const override;
  const wchar_t* pszOPCOL_GetNomAliasTable() override;
  bool bOPLIKE_CaseSensitive() override;
  tagRECT stGetPositionExpression() const override;
  bool bOPCOL_GetOuterJoin() override;
  bool bOP_Not() override;
  const wchar_t* pszGetExpression() override;
  int nOPCOL_GetIndice() override;
  u64 m140EmptyMethodExpOpExpression() const override { return 0; }
  int eOPLIKE_GetLikeSpecial() const override;
  u32 eGetTypeQB() const override;
  wchar_t cGetEchapementLike() const override;
  tagRECT stGetPositionEchapementLike() const override;
  IExpOpExpression* piGetOperande(unsigned int& nCurseur) override;
  bool vbTypeDynamique() const override;
  bool vbCountDistinct() const override;
  int vnGetIntegerPart() const override;
  int vnGetDecimalPart() const override;
  bool vbMatchAgainstALL() const override;
  ICommandeSql* piGetSousRequete() const override;
  int eOPSousRequeteType() const override;
  int nOPSTRING_GetVal1() override;
  int nOPSTRING_GetVal2() override;
  int eGetOperateurSousRequeteAnyAll() const override;
  int nGetNumCompoKLFunction() const override;
  int nGetNumFuncKLFunction() const override;

  // The class of a LIKE pattern text: 1 starts with, 2 contains, 3 ends
  // with, 0 none.
  static int s_nClasseMotif(const wchar_t* pszMotif);

 private:
  int __nClasseLike() const;

  COpExpression* m_pclNoeud;
  CXYString<wchar_t> m_sTexte;
};

}  // namespace vj

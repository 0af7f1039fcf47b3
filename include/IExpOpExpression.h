// IExpOpExpression: the read-only view of one node of an SQL expression
// tree, by which native connectors translate a statement into their own
// database's SQL without knowing the node classes. Each view holds its node
// (one reference) until it is released; views of operands are new views
// with their own references, which the caller releases.
//
// The questions about a kind of node (column, literal, parameter, LIKE,
// BETWEEN, sub-query, MATCH, string function, language function) answer
// the empty text, false, null or -1 for a node of another kind. The slot
// order is the one connectors bind to, the two reserved slots included.
#pragma once

#include "util/platform/VJTypes.h"
#include "util/platform/WinRect.h"

namespace vj {

class CAny;
class ICommandeSql;

class IExpOpExpression {
 public:
  virtual u32 AddRef() = 0;
  virtual u32 Release() = 0;
  // The node's kind (the expression tree's operator kinds).
  virtual int eGetTypeExpression() = 0;
  virtual IExpOpExpression* piGetOperande1() = 0;
  virtual IExpOpExpression* piGetOperande2() = 0;
  // Aggregate kinds: 27 to 31, 136 to 142, 156.
  virtual bool bIsAgregat() = 0;
  // Calculation kinds: 0 to 6, 135, 149, 157 to 169.
  virtual bool bIsCalcul() = 0;
  // Column: the reference names a select-list alias.
  virtual bool bOPCOL_IsAlias() = 0;
  virtual u64 m64EmptyMethodExpOpExpression() const = 0;  // reserved
  // Column: written with a table part.
  virtual bool bOPCOL_IsAvecTable() = 0;
  virtual const wchar_t* pszOPCOL_GetNomTable() = 0;
  virtual const wchar_t* pszOPCOL_GetNomRubrique() = 0;
  // Literal: copies its value (with its type) into the value given.
  virtual bool bOPLIT_GetValeur(CAny* pclSortie) = 0;
  // Parameter: its type (1 starts with, 2 contains, 3 ends with for a LIKE
  // pattern); else 0.
  virtual int eOPPARAM_GetTypeParam() = 0;
  virtual const wchar_t* pszOPPARAM_GetNomParam() = 0;
  // LIKE: the class of its pattern.
  virtual bool bOPLIKE_CommencePar() = 0;
  virtual bool bOPLIKE_FiniPar() = 0;
  virtual bool bOPLIKE_Contient() = 0;
  virtual bool bOPLIKE_NotLike() = 0;
  // LIKE: a view of its pattern when the pattern is an expression.
  virtual IExpOpExpression* piOPLIKE_Parametre() = 0;
  virtual const wchar_t* pszOPLIKE_LikeFormat() = 0;
  virtual bool bOPBETWEEN_NotBetween() = 0;
  virtual IExpOpExpression* piOPBETWEEN_BorneMin() = 0;
  virtual IExpOpExpression* piOPBETWEEN_BorneMax() = 0;
  // The operator's place in the SQL text.
  virtual tagRECT stGetPosition() const = 0;
  virtual const wchar_t* pszOPCOL_GetNomAliasTable() = 0;
  virtual bool bOPLIKE_CaseSensitive() = 0;
  // The whole expression's place in the SQL text.
  virtual tagRECT stGetPositionExpression() const = 0;
  // Column: bears the outer-join mark.
  virtual bool bOPCOL_GetOuterJoin() = 0;
  // IN, BETWEEN, LIKE and IS NULL: negated.
  virtual bool bOP_Not() = 0;
  // The node's SQL text, valid until the next call or the view's end; null
  // when the text cannot be made.
  virtual const wchar_t* pszGetExpression() = 0;
  // Column: its index (from 1; -1 none).
  virtual int nOPCOL_GetIndice() = 0;
  virtual u64 m140EmptyMethodExpOpExpression() const = 0;  // reserved
  // LIKE: its special form; else 33.
  virtual int eOPLIKE_GetLikeSpecial() const = 0;
  // The engine type the verification found.
  virtual u32 eGetTypeQB() const = 0;
  // LIKE: its ESCAPE character, else the backslash.
  virtual wchar_t cGetEchapementLike() const = 0;
  virtual tagRECT stGetPositionEchapementLike() const = 0;
  // The next operand by the node's cursor (0 to start); null at the end.
  virtual IExpOpExpression* piGetOperande(unsigned int& nCurseur) = 0;
  virtual bool vbTypeDynamique() const = 0;
  // Aggregate: DISTINCT.
  virtual bool vbCountDistinct() const = 0;
  virtual int vnGetIntegerPart() const = 0;
  virtual int vnGetDecimalPart() const = 0;
  // MATCH: its ALL form.
  virtual bool vbMatchAgainstALL() const = 0;
  // Sub-query: its statement (not a reference of the caller's).
  virtual ICommandeSql* piGetSousRequete() const = 0;
  virtual int eOPSousRequeteType() const = 0;
  virtual int nOPSTRING_GetVal1() = 0;
  virtual int nOPSTRING_GetVal2() = 0;
  // Sub-query of kind 0, 2 or 3: its comparison operator; else -1.
  virtual int eGetOperateurSousRequeteAnyAll() const = 0;
  // Call of a language function: its component and its number there.
  virtual int nGetNumCompoKLFunction() const = 0;
  virtual int nGetNumFuncKLFunction() const = 0;

 protected:
  virtual ~IExpOpExpression() = default;
};

}  // namespace vj

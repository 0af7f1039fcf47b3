// COpFullText: MATCH (c1, c2, ...) AGAINST (text) and its ALL form (kind
// 105). Its value is the relevance weight, an 8-byte real, of the current
// record of one table in a full-text search of that table: verification
// finds the full-text index over exactly its columns (or, for a single name
// that binds to no column, the index of that name among the statement's
// tables); execution asks the table's data access for the engine's search
// (IOpFullTextQB) of that index and search text, obtained once and kept,
// and each evaluation reads the weight of the access's current record (0
// for a record the search did not find, and 0 without a search). As a
// condition the weight counts as true when not 0 (the AND/OR evaluation).
//
// The search text is the search expression's value as wide text, or the
// empty text while it is still a parameter. A query sorted on the value
// reads its records through the search, by the search's name.
//
// Ownership: the column list is owned; the search expression holds one
// reference; the search one reference (ExternalAddRef), shared with the
// duplicates of the node; a copy for another context takes the search's
// copy for that context.
#pragma once

#include "sql/expressions/COpExpression.h"

namespace vj {

class CListeOpColonne;
class IOpFullTextQB;

class COpFullText : public COpExpression {
 public:
  // Buffer sizes of the table and index names (terminator included).
  static constexpr int kTAILLE_NOM = 257;

  // Takes over the list and one reference on the search expression.
  COpFullText(CListeOpColonne* pclColonnes, COpExpression* pclRecherche, signed char bAll, ICommandeForOp* piCommande);
  // Empty, for the context copy.
  COpFullText();
  ~COpFullText() override;

  CListeOpColonne* pclGetColonnes() const { return m_pclColonnes; }
  COpExpression* pclGetRecherche() const { return m_pclRecherche; }
  bool bAll() const { return m_bAll != 0; }
  // Found by verification (empty before).
  const wchar_t* pszGetNomTable() const { return m_szTable; }
  const wchar_t* pszGetNomIndex() const { return m_szIndex; }
  // The search held (null before it is obtained).
  IOpFullTextQB* piGetOpFullText() const { return m_piOp; }

  u32 eGetTypeQB() const override { return 7; }
  u32 eGetTypeQB(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piCommande, IDataAccessSqlOp* piAcces) override;
  long nGetTaillePhysique(CCorrecteurSql*, ICommandeForOp*, IDataAccessSqlOp*, signed char) const override { return 8; }
  u16 wGetTypeCle() const override { return 0; }
  bool vbTypeDynamique() const override { return false; }
  bool vbConstant(signed char) const override { return false; }
  // Cursor 0: the search expression's slot; then null.
  COpExpression** vppclGetOperande(unsigned int& n) override;
  // The columns, then the search expression.
  const COpExpression* vpclGetOperande(unsigned int& n) const override;
  bool operator==(const COpExpression& other) const override;
  bool bVerifie(CCorrecteurSql* pclCorrecteur, signed char bFlag) override;
  // The search, asked of the access on first use (one reference kept);
  // errors of the engine's search are raised.
  IOpFullTextQB* piGetOpFullTextQB(IDataAccess* piAcces);
  void vxMiseAJourCAnyColonne(CExpEvaluable* pclEvaluable, CConditionSimple* pclCondition) override;
  void Evalue(CAny* pclResultat) override;
  bool bEvalue() override;
  // Evaluates again: the value follows the current record.
  CAny* pclGetValeur() override;
  bool vbGetSQL(CXYString<wchar_t>* pclSortie, IDataAccess* piAcces) override;
  void vxNormalize(CXYString<wchar_t>* pclSortie, CTabValParser* pclValeurs) const override;
  COpExpression* pclRemplaceParametre(CParameterValueSet& clParametres, CGestionErreur* pclErreur,
                                      signed char bFlag) override;
  void InitAnalyse(signed char b1, COpExpression* pclRacine) override;
  void PatchAferMergeSubQueryInSubQuery(ICommandeForOp* piExterne) override;
  COpExpression* pclGetPatchAferMergeSubQuery(ICommandeForOp* piExterne, ICommandeForOp* piSousRequete) override;
  COpExpression* Duplique(signed char b1, signed char b2) const override;
  COpExpression* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                  unsigned nFlags) override;
  using COpExpression::vxCopyContext;
  virtual void vxCopyContext(CContext* pclContexte, COpFullText* pclSource, CHashTableBounce* pclCopies,
                             ICopyContextInfo* piInfo, unsigned nFlags);

 private:
  bool __bEcritTexte(CXYString<wchar_t>* pclSortie, IDataAccess* piAcces, CTabValParser* pclValeurs,
                     bool bNormalise) const;

  CListeOpColonne* m_pclColonnes = nullptr;
  COpExpression* m_pclRecherche = nullptr;
  signed char m_bAll = 0;
  IOpFullTextQB* m_piOp = nullptr;
  wchar_t m_szTable[kTAILLE_NOM] = {};
  wchar_t m_szIndex[kTAILLE_NOM] = {};
};

}  // namespace vj

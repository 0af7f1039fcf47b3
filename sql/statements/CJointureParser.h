// CJointureParser: one node of a JOIN tree in a FROM clause. Each of its
// two operands is a FROM entry (by its number in the statement's FROM list)
// or another node (one reference held); a number with bit 31 set stands for
// the FROM sub-query of that number until TraitementSousRequete resolves
// it. The node has a kind (0 inner, 1 full outer, 2 right outer, 3 left
// outer, 4 cross), an optional ON condition (one reference), USING list
// (owned) or NATURAL flag, and the set of the FROM entries below it
// (numbers 0 to 63: the statements number at most 64 entries).
//
// Counted (CVJUnknown); a link of the parser's object list (CZList) until
// a statement adopts it; the engine reads it as IInfoJointure.
#pragma once

#include <vector>

#include "include/IInfoJointure.h"
#include "util/buffers/CVJUnknown.h"
#include "util/containers/CTemplateHashTable.h"
#include "util/containers/CFixedBitSet.h"
#include "util/strings/CXYString.h"
#include "vm/utilities/CZList.h"

namespace vj {

class CCommandeSqlRub;
class CContext;
class CHashTableBounce;
class ICopyContextInfo;
class CCorrecteurSql;
class CGestionErreur;
class CListeOpColonne;
class COpExpression;
class COpColonne;
class CParameterValueSet;
class ITableManager;

enum eOPTIONJOINTURE : int {
  eJointureInterne = 0,
  eJointureComplete = 1,
  eJointureDroite = 2,
  eJointureGauche = 3,
  eJointureCroisee = 4,
};

class CJointureParser : public CVJUnknown, public CZList, public IInfoJointure {
 public:
  // A column name a NATURAL join merged.
  struct CInfoRubNatural {
    wchar_t szNom[257];
  };
  // A column visible on one side of a join: its table (the FROM entry's
  // alias, else its name), its name, and whether a full join above it
  // merges it with a column of the other side (COALESCE).
  struct CInfoRubUsing {
    const wchar_t* pszTable;
    wchar_t szNom[257];
    u8 bCoalesce;
  };
  static constexpr int kNOEUD = -2;                  // the operand is a node
  static constexpr int kSOUS_REQUETE = static_cast<int>(0x80000000u);  // bit 31: a FROM sub-query's number

  CJointureParser();
  CJointureParser(int nGauche, int nDroite, eOPTIONJOINTURE e);
  CJointureParser(CJointureParser* pclGauche, CJointureParser* pclDroite, eOPTIONJOINTURE e);
  CJointureParser(int nGauche, CJointureParser* pclDroite, eOPTIONJOINTURE e);
  CJointureParser(CJointureParser* pclGauche, int nDroite, eOPTIONJOINTURE e);
  ~CJointureParser() override;
  CJointureParser(const CJointureParser&) = delete;
  CJointureParser& operator=(const CJointureParser&) = delete;

  // ---- IInfoJointure.
  void vRelease() override { dwRelease(); }
  bool vbFilsGaucheEstTable() override { return m_bGaucheTable != 0; }
  IInfoFrom* vpiGetFilsGaucheTable(ICommandeSql* piCommande) override;
  IInfoJointure* vpiGetFilsGauche() override;
  bool vbFilsDroiteEstTable() override { return m_bDroiteTable != 0; }
  IInfoFrom* vpiGetFilsDroiteTable(ICommandeSql* piCommande) override;
  IInfoJointure* vpiGetFilsDroite() override;
  IExpOpExpression* vpiGetConditionOn() override;
  int veGetTypeJointure() override { return m_eType; }

  // ---- Parts.
  eOPTIONJOINTURE eGetType() const { return m_eType; }
  int nGetTableGauche() const { return m_nGauche; }
  int nGetTableDroite() const { return m_nDroite; }
  CJointureParser* pclGetGauche() const { return m_pclGauche; }
  CJointureParser* pclGetDroite() const { return m_pclDroite; }
  COpExpression* pclGetCondition() const { return m_pclCondition; }
  const CFixedBitSet<64u>& stGetTables() const { return m_stTables; }
  bool bJointureExterne() const { return m_bExterne != 0; }
  bool bNatural() const { return m_bNatural != 0; }
  void SetNatural(bool b) { m_bNatural = b ? 1 : 0; }
  // The USING list (owned from now on).
  void AjouteUsing(CListeOpColonne* pcl);
  CListeOpColonne* pclGetUsing() const { return m_pclUsing; }

  // The ON condition becomes the expression (one reference).
  void AjouteCondition(CCommandeSqlRub* pclRequete, COpExpression* pclCondition);
  // The operand nodes, then the ON condition attached to the statement and
  // checked.
  bool bVerifie(CCommandeSqlRub* pclRequete, CCorrecteurSql* pclCorrecteur);
  // The ON conditions use only the tables of their own node: otherwise 84
  // at the offending column with its full name and the condition's text.
  bool bVerifieTableCondition(CCommandeSqlRub* pclRequete, CCorrecteurSql* pclCorrecteur);
  // The NATURAL and USING conditions built as ON conditions (operand nodes
  // first): 46 at a USING column that one side lacks.
  bool bVerifieNaturalUsing(CCommandeSqlRub* pclRequete, CCorrecteurSql* pclCorrecteur);
  // The column of that table is merged by a NATURAL or USING join of the
  // tree; *pbExterne tells whether that join is not inner.
  bool bIsColonneUtiliseParUsingouNatural(CCommandeSqlRub* pclRequete, CCorrecteurSql* pclCorrecteur,
                                          const wchar_t* pszTable, const wchar_t* pszColonne, signed char* pbExterne);
  // The table is the left operand or lies in the left node.
  bool bTableAGauche(CCommandeSqlRub* pclRequete, const wchar_t* pszTable) const;
  // A table operand of that number, left subtree first: found, and whether
  // its node is a full outer join.
  void SearchSubQuery(int n, signed char& bTrouve, signed char& bComplete) const;
  // The condition the tree adds to the WHERE (null: none); the ON
  // condition of an outer join is handed over as a duplicate it keeps.
  COpExpression* pclGetConditionWhere(CCommandeSqlRub* pclRequete);
  // An ON condition of the tree that the rule-based optimiser, which reads
  // it as a WHERE's, cannot keep the join's own: an outer join's with a
  // conjunct that reads an outer side alone (the left one of a left join,
  // the right one of a right join, either of a full join): it would filter
  // that side's rows instead of choosing their partners; an outer join's
  // with a sub-query, without a conjunct that reads both sides (a product
  // to the rules), with a difference (<>, NOT) or an OR between them (two
  // ranges), over an extended side that is a join of its own, or reading a
  // table an outer join beneath it extends; or an inner join's that reads
  // a table an outer join beneath it extends with nulls.
  bool bConditionHorsRegles() const;
  // A conjunct of the condition (a WHERE's) reads a table an outer join of
  // the tree extends with nulls beside a table outside that join: the rules
  // would join that other table to the extended one as its outer join does
  // and keep the null rows that the conjunct drops.
  bool bConditionLieEtendueAuDehors(COpExpression* pclCondition) const;
  // A conjunct of the condition (a WHERE's) that the rules would put in an
  // outer join's condition or split, and so drop the rows without partner:
  // one holding a sub-query, or an OR reading a table an outer join of the
  // tree extends with nulls and another table.
  bool bConditionSurJoinsHorsRegles(COpExpression* pclCondition) const;
  // An outer join of the tree extends a table with nulls.
  bool bEtendUneTable() const { return !__stTablesEtendues().IsEmpty(); }
  // The old optimiser's outer joins: the columns of the optional side of
  // each outer join's WHERE copy marked.
  void ModifOptionJointure(CCommandeSqlRub* pclRequete);
  // Each ON condition becomes its analysis form, parent first.
  void Analyse(ITableManager* piTM);
  // The engine view of every ON condition, left subtree, node, right.
  void AjouteDansListeParcours(std::vector<IExpOpExpression*>* ptab) const;
  bool bRemplaceParamArbre(CParameterValueSet& clParametres, CGestionErreur* pclErreur);
  // Every table operand moved by the offset; the table sets recomputed.
  void OffsetTableIdAferMergeSubQuery(int nOffset);
  // Merging FROM sub-query n into the statement (W its WHERE condition):
  // every ON condition patched and attached to the statement, parent
  // first.
  void PatchOnAferMergeSubQuery(CCommandeSqlRub* pclRequete, CCommandeSqlRub* pclSousRequete);
  // Operand n becomes the sub-query's join tree T (one reference), W is
  // ANDed onto the ON condition of the node that joins it, unless it lies
  // on a side an outer join preserves: then it goes up, and true says it
  // is still to be merged at the top. Later operands move down by one.
  bool bFusionJoinAferMergeSubQuery(int n, CJointureParser* pclArbre, COpExpression* pclWhere,
                                    CCommandeSqlRub* pclRequete, CCommandeSqlRub* pclSousRequete);
  // The same walk, operand n becoming the table nNouveau.
  bool bPatchOnAndMergeWhereAferMergeSubQuery(int n, int nNouveau, COpExpression* pclWhere,
                                              CCommandeSqlRub* pclRequete, CCommandeSqlRub* pclSousRequete);
  // Every ON condition patched, every table operand moved by the offset.
  void PatchOnAndOffsetTableIdAferMergeSubQuery(int nOffset, CCommandeSqlRub* pclRequete,
                                                CCommandeSqlRub* pclSousRequete);
  // Every node below this one that the set holds leaves it, with the set's
  // reference.
  void RetireFils(CHashKeyPtr<CJointureParser*, CJointureParser*>* pclEnsemble);
  const std::vector<CInfoRubNatural>& clGetNatural() const { return m_tabNatural; }
  // Sub-query operands become the numbers of their FROM entries; the table
  // sets follow.
  void TraitementSousRequete(CCommandeSqlRub* pclRequete);
  // FROM entry t became FROM sub-query q (a view replaced by its code).
  void RemplaceTableByQuery(int t, int q);
  // Outer joins that the tables N, made non-nullable above, cannot keep
  // become inner or left outer joins (a right join has its operands
  // exchanged).
  void SimplifyOuterJoin(const CFixedBitSet<64u>& stNonNulles);
  // The node's SQL text appended (nothing on failure).
  bool bGetSQL(CCommandeSqlRub* pclRequete, CXYString<wchar_t>* psSortie) const;
  // A deep copy (count 0): same kind, flags, tables, ON condition shared
  // with one more reference, operand nodes and USING list duplicated.
  CJointureParser* pclDuplicate() const;
  // The copy for another context (count 0), the map's when it holds one:
  // same kind, flags and tables; the operand nodes, the USING list, the ON
  // condition and the one the WHERE holds each the map's copy or a copy
  // made now, a condition of the source statement becoming the copy's.
  CJointureParser* xpclCopieContexte(const CCommandeSqlRub* pclSource, CCommandeSqlRub* pclCopie,
                                     CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                     unsigned nFlags) const;
  // The table sets below recomputed from the operands.
  void RecalculeTables();

 private:
  // A new join of this one's kind, sides' numbers and tables, without its
  // trees, lists and conditions.
  CJointureParser* __pclNouvelleDeForme() const;
  bool __bTexteOperande(CCommandeSqlRub* pclRequete, bool bTable, int nTable, const CJointureParser* pclNoeud,
                        CXYString<wchar_t>* psSortie) const;
  void __Init();
  void __Offset(int nOffset);
  // The columns one side shows (bGauche: the left one).
  void __GetListeTouteColonnes(CCommandeSqlRub* pclRequete, CCorrecteurSql* pclCorrecteur, bool bGauche,
                               std::vector<CInfoRubUsing>* ptab) const;
  // The visible columns of this node as an operand.
  void __GetColonnesVisibles(CCommandeSqlRub* pclRequete, CCorrecteurSql* pclCorrecteur,
                             std::vector<CInfoRubUsing>* ptab) const;
  bool __bFusionnee(const wchar_t* pszNom) const;
  bool __bConditionNatural(CCommandeSqlRub* pclRequete, CCorrecteurSql* pclCorrecteur);
  bool __bConditionUsing(CCommandeSqlRub* pclRequete, CCorrecteurSql* pclCorrecteur);
  // The operand column of that name over one side's records: the first
  // record's table, COALESCE with the later records' when they are merged
  // by a full join (the USING column given, else a new column).
  COpExpression* __pclCreeColonne(CCommandeSqlRub* pclRequete, const std::vector<CInfoRubUsing>& tab,
                                  const wchar_t* pszNom, const COpColonne* pclUsing) const;
  void __AjouteEt(CCommandeSqlRub* pclRequete, COpExpression* pcl);
  void __PatchCondition(CCommandeSqlRub* pclRequete, CCommandeSqlRub* pclSousRequete);
  // The walk of both merges: operand n becomes the node (when given) or
  // the table nNouveau.
  bool __bFusion(int n, CJointureParser* pclArbre, int nNouveau, COpExpression* pclWhere, CCommandeSqlRub* pclRequete,
                 CCommandeSqlRub* pclSousRequete);
  // The operand is a side this node's join keeps whole (its rows with
  // nulls): a condition on it cannot go into the ON condition.
  bool __bCoteConserve(bool bGauche) const;
  // The tables of one operand (the table, or the node's).
  CFixedBitSet<64u> __stCote(bool bGauche) const;
  // The tables that an outer join of this subtree extends with nulls (the
  // inner side of a left or right join, both sides of a full one).
  CFixedBitSet<64u> __stTablesEtendues() const;

  u8 m_bGaucheTable = 1;
  u8 m_bDroiteTable = 1;
  u8 m_bNatural = 0;
  int m_nGauche = kNOEUD;
  CJointureParser* m_pclGauche = nullptr;
  int m_nDroite = kNOEUD;
  CJointureParser* m_pclDroite = nullptr;
  COpExpression* m_pclCondition = nullptr;
  COpExpression* m_pclConditionWhere = nullptr;  // held by the WHERE
  eOPTIONJOINTURE m_eType = eJointureInterne;
  CListeOpColonne* m_pclUsing = nullptr;
  std::vector<CInfoRubNatural> m_tabNatural;
  CFixedBitSet<64u> m_stTables;
  u8 m_bExterne = 0;
};

}  // namespace vj

// CRequeteAlterTable: ALTER TABLE with its actions, and CREATE INDEX, which
// is an ALTER TABLE of one index addition.
//
// The actions are kept in text order. The check with a table manager
// applies them one by one to a private copy (a clone) of the table's
// physical description, so that an engine refusal is reported at the
// action that caused it and the later ones are not applied; the run hands
// the altered clone to the table manager, which rebuilds the table to it.
// Nothing touches the table while the text is parsed or checked, and a run
// without a clone from a passed check is refused.
//
// Within one statement two added columns, two added indexes, or an added
// column and an added composite index may not share a name (SQL error 52
// at the later one): two unnamed indexes added together share the empty
// name.
#pragma once

#include <memory>
#include <vector>

#include "sql/statements/CColonneDesc.h"
#include "sql/statements/CCommandeSql.h"
#include "util/any/CAny.h"

namespace vj {

class CLitteral;
class ITableDesc;

class CRequeteAlterTable final : public CCommandeSql {
 public:
  enum eAction : int {
    kAUCUNE = 0,
    kAJOUTE_COLONNE = 1,
    kAJOUTE_INDEX = 2,
    kSUPPRIME_COLONNE = 3,
    kSUPPRIME_INDEX = 4,
    kTYPE_COLONNE = 5,
    kDEFAUT_VALEUR = 6,
    kDEFAUT_EXPRESSION = 7,
    kSUPPRIME_DEFAUT = 8,
    kRENOMME_COLONNE = 9,
  };

  // One action of the statement.
  struct CInfoAction {
    int eKind = kAUCUNE;
    CXYString<wchar_t> sNom;  // the column or index; the old name of a rename
    std::unique_ptr<CIndexDesc> pclIndex;        // kind 2
    signed char bSiExiste = 0;                   // kinds 3 and 4
    std::unique_ptr<CColonneDesc> pclColonne;    // kind 1
    std::unique_ptr<CAlterTypeDesc> pclType;     // kind 5, with the column's name
    CXYString<wchar_t> sNouveauNom;              // kind 9
    CAny clDefaut;                               // kind 6; null for kind 8
    CXYString<wchar_t> sExpression;              // kind 7
    signed char bExpressionUnicode = 0;          // kind 7
    CInfoToken clPosition;
    // The column's position for kind 1, the index's for kind 2, else the
    // action's own.
    CInfoToken stGetPosition() const;
  };

  CRequeteAlterTable(signed char bUnicode, const CCompatAnsiUnicode& clCompat, eOptimizerVersion eVersion);
  ~CRequeteAlterTable() override;

  void SetName(const wchar_t* pszNom) { m_sNom = CXYString<wchar_t>(pszNom != nullptr ? pszNom : L""); }
  CInfoToken& clGetPositionNom() { return m_clPositionNom; }
  // Each appends one action; the descriptions are taken (deleted with the
  // statement).
  void AddColumn(CColonneDesc* pcl);
  void AddIndex(CIndexDesc* pcl);
  void DropColumn(const wchar_t* pszNom, signed char bSiExiste, const CInfoToken& clPosition);
  void DropIndex(const wchar_t* pszNom, signed char bSiExiste, const CInfoToken& clPosition);
  void SetTypeColumn(CAlterTypeDesc* pcl, const CInfoToken& clPosition);
  void SetDefaultColumn(const wchar_t* pszNom, const CLitteral* pclLitteral, const CInfoToken& clPosition);
  void SetDefaultColumn(const wchar_t* pszNom, const CXYString<wchar_t>& sExpression, signed char bUnicode,
                        const CInfoToken& clPosition);
  void DropDefaultColumn(const wchar_t* pszNom, const CInfoToken& clPosition);
  void RenameColumn(const wchar_t* pszAncien, const wchar_t* pszNouveau, const CInfoToken& clPosition);

  // Throws this library's error object.
  void xExecute();

  // ---- CCommandeSql.
  bool bVerification(CCorrecteurSql* pclCorrecteur) override;
  bool bGetSQL(CXYString<wchar_t>* psTexte, signed char bAjoute) const override;
  const wchar_t* vpszGetCreateAlterTableName(tagRECT& stPosition) override;
  void vSetTableManager(ITableManager* pi) override {
    if (pi != nullptr) m_piTableManager = pi;
  }
  void vSetTokenText(const CInfoTokenTexte& cl) override { m_clTexte = cl; }

  const wchar_t* pszGetNom() const { return m_sNom.pszGet(); }
  int nGetNbActions() const { return static_cast<int>(m_tabActions.size()); }
  const CInfoAction& clGetAction(int i) const { return *m_tabActions[static_cast<std::size_t>(i)]; }
  // The altered clone (null before a check with a table manager).
  ITableDesc* piGetNouvelleDescription() const { return m_piNouvelle; }

 private:
  CInfoAction& __Ajoute(int eKind, const wchar_t* pszNom, const CInfoToken& clPosition);
  bool __bVerifieBase(CCorrecteurSql* pclCorrecteur) const;
  bool __bVerifieExecution(CCorrecteurSql* pclCorrecteur);
  void __SetNouvelle(ITableDesc* pi);

  CXYString<wchar_t> m_sNom;
  CInfoToken m_clPositionNom;
  CInfoTokenTexte m_clTexte;
  ITableManager* m_piTableManager = nullptr;  // borrowed
  ITableDesc* m_piNouvelle = nullptr;          // one reference
  bool m_bVerifiee = false;                    // the clone took every action
  std::vector<std::unique_ptr<CInfoAction>> m_tabActions;
};

}  // namespace vj

// CCorrecteurSqlQB: the common base of the binders that check statements
// and expressions against a data model: the binder's kind (0 the small
// binders, 1 run time, 2 edit time), its check flags (0x01 set at
// construction) and the helpers they share for the sub-queries of a FROM
// clause and for writable columns. The small binders follow:
// - CCorrecteurExpression binds a lone expression to one table description;
// - CCorrecteurExpressionEdit binds one to a file of an analysis, at edit
//   time;
// - CCorrecteurFiltreQB binds a filter's condition to one table of a table
//   manager.
// Names of the statement are compared ignoring case and accents.
//
// A binder lives as long as one check, on its caller's stack; its error
// manager outlives it.
#pragma once

#include "sql/expressions/CCorrecteurSql.h"
#include "util/strings/CTString.h"

namespace vj {

class CInfoSelect;
class IFichierGenerique;
class IQBDataSourceDescription;
class IQBItemDescription;
class ITableManager;

class CCorrecteurSqlQB : public CCorrecteurSql {
 public:
  static constexpr int kGENRE_SIMPLE = 0;
  static constexpr int kGENRE_EXECUTION = 1;
  static constexpr int kGENRE_EDITION = 2;

  explicit CCorrecteurSqlQB(CGestionErreur* pclErreur);

  int nGetGenre() const { return m_nGenre; }
  bool vbIsTypeEdit() const override { return m_nGenre == kGENRE_EDITION; }

  // The first FROM sub-query of the statement whose alias is the name;
  // null when none.
  static ICommandeForOp* pclSRGetSousRequete(const wchar_t* pszNom, ICommandeForOp* piCommande);
  // Removes, in place, the square brackets around a name written "[...]".
  static wchar_t* ms_pszPurgeCrochet(wchar_t* pszNom);

  bool _bSRExisteSousRequete(const wchar_t* pszNom, ICommandeForOp* piCommande) const {
    return pclSRGetSousRequete(pszNom, piCommande) != nullptr;
  }
  // The first select entry of the sub-query whose alias is the column.
  static CInfoSelect* _pclSRGetColonneSousRequete(ICommandeForOp* piSousRequete, const wchar_t* pszColonne);
  static bool _bAppartientColonneSousRequete(const wchar_t* pszColonne, ICommandeForOp* piSousRequete);
  bool _bSRAppartientColonneSousRequete(const wchar_t* pszColonne, const wchar_t* pszNom,
                                        ICommandeForOp* piCommande) const;
  // True when the column may be written; otherwise raises 80 (composite
  // key), else 81 (computed), else 82 (timestamp) and answers false.
  bool _bCheckWritable(bool bComposee, bool bCalculee, bool bTimestamp, const wchar_t* pszTable,
                       const wchar_t* pszColonne, tagRECT stPosition);

 protected:
  // The answer after a raise: 1 when the check goes on, 2 when it stops.
  static int s_nApresErreur(bool bContinue) { return bContinue ? 1 : 2; }

  // The table that every FROM may name without the analysis holding it,
  // and its one column.
  static constexpr const wchar_t* kDUAL = L"DUAL";
  static constexpr const wchar_t* kDUMMY = L"dummy";
  // Two names the same as table and column names compare (null as empty).
  static bool s_bMemeNom(const wchar_t* a, const wchar_t* b);
  // Two names the same, case ignored and nothing else (DUAL, dummy); never
  // with a null one.
  static bool s_bEgalI(const wchar_t* a, const wchar_t* b);
  static bool s_bVide(const wchar_t* psz) { return psz == nullptr || *psz == 0; }
  // The position of a column node's errors: its first token.
  static tagRECT s_stPositionColonne(const CColonne& cl);

  int m_nGenre = kGENRE_SIMPLE;
};

// A lone expression over one table description (may be null: every
// question then raises 77, which stops the check).
class CCorrecteurExpression final : public CCorrecteurSqlQB {
 public:
  CCorrecteurExpression(CGestionErreur* pclErreur, IQBDataSourceDescription* piTable)
      : CCorrecteurSqlQB(pclErreur), m_piTable(piTable) {}

  int eExisteTable(const wchar_t* pszNom, ICommandeForOp* piCommande, tagRECT stPosition) override;
  int eAppartientColonne(const wchar_t* pszColonne, CInfoFrom* pclFrom, ICommandeForOp* piCommande,
                         tagRECT stTable, tagRECT stColonne, signed char bAlias) override;
  bool bIndiceColonneOk(const wchar_t* pszTable, const wchar_t* pszColonne, int nIndice,
                        ICommandeForOp* piCommande) override;
  int eRetrouveTable(CColonne& clColonne, ICommandeForOp* piCommande, signed char bUsing) override;
  bool vbGetInfo(const wchar_t* pszTable, CTableauView* pclVue, const wchar_t* pszColonne, ICommandeForOp* piCommande,
                 u32& eType, unsigned& nTaille, int* pnEntiere, int* pnDecimale, CXYString<wchar_t>& sLocale,
                 CAny* pclDefaut, IEnumerationVM** ppiEnumeration, ICombinaisonVM** ppiCombinaison,
                 signed char bEcriture, tagRECT stColonne) override;

 private:
  // The item of the table (one external reference), or null.
  IQBItemDescription* __piItem(const wchar_t* pszColonne) const;

  IQBDataSourceDescription* m_piTable;
};

// A lone expression over one file of an analysis (may be null: every
// question then raises 77, which stops the check), with the rules of
// CCorrecteurExpression; a column is typed by its type and its physical
// size alone (the digits of a decimal too).
class CCorrecteurExpressionEdit final : public CCorrecteurSqlQB {
 public:
  CCorrecteurExpressionEdit(CGestionErreur* pclErreur, IFichierGenerique* piFichier)
      : CCorrecteurSqlQB(pclErreur), m_piFichier(piFichier) {}

  int eExisteTable(const wchar_t* pszNom, ICommandeForOp* piCommande, tagRECT stPosition) override;
  int eAppartientColonne(const wchar_t* pszColonne, CInfoFrom* pclFrom, ICommandeForOp* piCommande,
                         tagRECT stTable, tagRECT stColonne, signed char bAlias) override;
  bool bIndiceColonneOk(const wchar_t* pszTable, const wchar_t* pszColonne, int nIndice,
                        ICommandeForOp* piCommande) override;
  int eRetrouveTable(CColonne& clColonne, ICommandeForOp* piCommande, signed char bUsing) override;
  bool vbGetInfo(const wchar_t* pszTable, CTableauView* pclVue, const wchar_t* pszColonne, ICommandeForOp* piCommande,
                 u32& eType, unsigned& nTaille, int* pnEntiere, int* pnDecimale, CXYString<wchar_t>& sLocale,
                 CAny* pclDefaut, IEnumerationVM** ppiEnumeration, ICombinaisonVM** ppiCombinaison,
                 signed char bEcriture, tagRECT stColonne) override;

 private:
  IFichierGenerique* m_piFichier;
};

// A filter's condition on one table of the table manager.
class CCorrecteurFiltreQB final : public CCorrecteurSqlQB {
 public:
  CCorrecteurFiltreQB(CGestionErreur* pclErreur, ITableManager* piTableManager, const wchar_t* pszTable)
      : CCorrecteurSqlQB(pclErreur), m_piTableManager(piTableManager), m_sTable(pszTable) {}

  int eExisteTable(const wchar_t*, ICommandeForOp*, tagRECT) override { return 0; }
  int eAppartientColonne(const wchar_t* pszColonne, CInfoFrom* pclFrom, ICommandeForOp* piCommande,
                         tagRECT stTable, tagRECT stColonne, signed char bAlias) override;
  bool bIndiceColonneOk(const wchar_t* pszTable, const wchar_t* pszColonne, int nIndice,
                        ICommandeForOp* piCommande) override;
  int eRetrouveTable(CColonne& clColonne, ICommandeForOp* piCommande, signed char bUsing) override;
  int nGetDimension(const wchar_t* pszTable, const wchar_t* pszColonne, ICommandeForOp* piCommande) const override;
  bool vbGetInfo(const wchar_t* pszTable, CTableauView* pclVue, const wchar_t* pszColonne, ICommandeForOp* piCommande,
                 u32& eType, unsigned& nTaille, int* pnEntiere, int* pnDecimale, CXYString<wchar_t>& sLocale,
                 CAny* pclDefaut, IEnumerationVM** ppiEnumeration, ICombinaisonVM** ppiCombinaison,
                 signed char bEcriture, tagRECT stColonne) override;
  // The key type of the table's item, so that a LIKE the key can serve
  // becomes its range; 0 when none.
  u16 wGetKeyType(const wchar_t* pszTable, const wchar_t* pszColonne) override;

 private:
  ITableManager* m_piTableManager;
  CTString m_sTable;
};

}  // namespace vj

// CCorrecteurSqlQBEdit: the binder of checks made without an engine
// context, against an analysis (the data model as designed) rather than
// the tables of a running context: the analysis's files are the tables,
// their items the columns, with their keys and full-text indexes; the FROM
// sub-queries of the statement and the pseudo-table DUAL with its column
// "dummy" are accepted too. The saved-SQL object builds one on a global
// analysis when it replaces the parameters of saved SQL code without a
// table manager.
//
// The analysis objects are the editing host's (include/IAnalyse.h,
// IGlobalAnalyse.h, IFichierGenerique.h, IRubriqueGenerique.h,
// IIndexFullTextGenerique.h): every file, item and full-text index a lookup
// gives is released with its own Release once read, also when it throws
// (its exception passes through). Missing files and items get the neutral
// answers (1 for a dimension, 0 or false otherwise), never an error.
//
// One binder per check, on its caller's stack; the bracket
// bGetDescriptionTable ... FinDescriptionTable selects a file, a sub-query
// (one reference held) or DUAL, and the destructor closes an open one.
#pragma once

#include "sql/expressions/CCorrecteurSqlQB.h"

namespace vj {

class CSqlErreur;
class IAnalyse;
class IFichierGenerique;
class IGlobalAnalyse;
class IRubriqueGenerique;

class CCorrecteurSqlQBEdit final : public CCorrecteurSqlQB {
 public:
  // Characters of a column name given by GetNomColonne, terminator included.
  static constexpr unsigned long kTAILLE_NOM = 257;

  // The key-type word of an analysis item: bits of the engine's key types.
  static u16 s_wTypeCle(u16 wGenreCle, u32 dwOptions);

  // REQUIRES: the analysis is not null and outlives the binder.
  CCorrecteurSqlQBEdit(CSqlErreur* pclErreur, IAnalyse* piAnalyse);
  CCorrecteurSqlQBEdit(CSqlErreur* pclErreur, IGlobalAnalyse* piAnalyse);
  ~CCorrecteurSqlQBEdit() override;

  int eExisteTable(const wchar_t* pszNom, ICommandeForOp* piCommande, tagRECT stPosition) override;
  int eAppartientColonne(const wchar_t* pszColonne, CInfoFrom* pclFrom, ICommandeForOp* piCommande,
                         tagRECT stTable, tagRECT stColonne, signed char bAlias) override;
  bool bIndiceColonneOk(const wchar_t* pszTable, const wchar_t* pszColonne, int nIndice,
                        ICommandeForOp* piCommande) override;
  int eRetrouveTable(CColonne& clColonne, ICommandeForOp* piCommande, signed char bUsing) override;
  bool bRetrouveIndexFullText(ICommandeForOp* piCommande, const wchar_t* pszIndex, tagRECT stPosition,
                              wchar_t* pszTableSortie, wchar_t* pszIndexSortie) override;
  // The index name is not given back: pszIndexSortie is left as it is.
  bool bRetrouveIndexFullText(ICommandeForOp* piCommande, const wchar_t* pszTable, CTStringArray* pclColonnes,
                              tagRECT stPosition, wchar_t* pszIndexSortie) override;
  bool bGetDescriptionTable(const wchar_t* pszNom, ICommandeForOp* piCommande) override;
  void FinDescriptionTable() override;
  int nGetNbColonne() const override;
  void GetNomColonne(int nRang, wchar_t* pszSortie) const override;
  bool bInsertDoitAvoirUneValeur(int nRang) const override;
  // Default value and Unicode locale are not filled.
  bool vbGetInfo(const wchar_t* pszTable, CTableauView* pclVue, const wchar_t* pszColonne, ICommandeForOp* piCommande,
                 u32& eType, unsigned& nTaille, int* pnEntiere, int* pnDecimale, CXYString<wchar_t>& sLocale,
                 CAny* pclDefaut, IEnumerationVM** ppiEnumeration, ICombinaisonVM** ppiCombinaison,
                 signed char bEcriture, tagRECT stColonne) override;
  int nGetDimension(const wchar_t* pszTable, const wchar_t* pszColonne, ICommandeForOp* piCommande) const override;
  bool bEstCleComposee(const wchar_t* pszTable, const wchar_t* pszColonne) const override;
  u16 wGetKeyType(const wchar_t* pszTable, const wchar_t* pszColonne) override;

 private:
  bool __bExisteFichier(const wchar_t* pszTable) const;
  // The file of that name with one reference, or null.
  IFichierGenerique* __piGetFichier(const wchar_t* pszTable) const;
  bool __bAppartientColonne(const wchar_t* pszColonne, const wchar_t* pszTable) const;
  int __eRetrouveTableInconnue(CColonne& clColonne, ICommandeForOp* piCommande, bool bUsing);
  // The reading of the item of the table, or the neutral answer when the
  // file or the item is missing.
  template <class R, class F>
  R __tLitRubrique(const wchar_t* pszTable, const wchar_t* pszColonne, R tNeutre, F fLecture) const;

  IAnalyse* m_piAnalyse = nullptr;              // not owned
  IGlobalAnalyse* m_piAnalyseGlobale = nullptr;  // not owned; preferred when set
  IFichierGenerique* m_piFichier = nullptr;      // the current file, one reference
  ICommandeForOp* m_piSousRequete = nullptr;     // the current FROM sub-query, one reference
  u8 m_bDual = 0;                                // DUAL selected
};

}  // namespace vj

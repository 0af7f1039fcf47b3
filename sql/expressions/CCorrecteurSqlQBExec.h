// CCorrecteurSqlQBExec: the binder that checks a statement just before it
// runs, against the table manager of the running engine context: tables,
// queries and snapshots of the context, tables of external databases, and
// the pseudo-table DUAL with its one column "dummy" wherever no real table
// of that name exists.
//
// It keeps a cache of table descriptions by name (case ignored) lent to
// the table manager with each lookup, and one current description for the
// enumeration of one table's columns (bGetDescriptionTable ...
// FinDescriptionTable). Every description it holds is released when it
// dies. An error the table manager reports during a lookup is thrown as
// this library's error by eAppartientColonne, eRetrouveTable and the
// lookup itself; the other questions answer their neutral values.
//
// One binder per statement preparation, used by one thread.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "include/STCacheTableDesc.h"
#include "sql/expressions/CColonne.h"
#include "sql/expressions/CCorrecteurSqlQB.h"
#include "sql/module/CXErrorModule28.h"
#include "util/containers/ITemplateHashTable.h"
#include "util/platform/VJTypes.h"
#include "util/strings/CXYString.h"

namespace vj {

class ITableDesc;

// The cache: its values (include/STCacheTableDesc.h) by table name, case
// ignored, seen by the table manager through ICacheTableDesc.
using CCacheTableDesc =
    CITemplateHashTable<CTemplateHashTableChaineI<CXYString<wchar_t>, STCACHETABLEDESC, const wchar_t*>>;

class CCorrecteurSqlQBExec final : public CCorrecteurSqlQB {
 public:
  // Characters of a column name given by GetNomColonne, terminator included.
  static constexpr unsigned long kTAILLE_NOM = 257;

  CCorrecteurSqlQBExec(CGestionErreur* pclErreur, ITableManager* piTableManager);
  ~CCorrecteurSqlQBExec() override;
  ITableManager* piGetTableManager() const { return m_piTableManager; }

  int eExisteTable(const wchar_t* pszNom, ICommandeForOp* piCommande, tagRECT stPosition) override;
  int eAppartientColonne(const wchar_t* pszColonne, CInfoFrom* pclFrom, ICommandeForOp* piCommande,
                         tagRECT stTable, tagRECT stColonne, signed char bAlias) override;
  bool bIndiceColonneOk(const wchar_t* pszTable, const wchar_t* pszColonne, int nIndice,
                        ICommandeForOp* piCommande) override;
  int eRetrouveTable(CColonne& clColonne, ICommandeForOp* piCommande, signed char bUsing) override;
  bool bRetrouveIndexFullText(ICommandeForOp* piCommande, const wchar_t* pszIndex, tagRECT stPosition,
                              wchar_t* pszTableSortie, wchar_t* pszIndexSortie) override;
  bool bRetrouveIndexFullText(ICommandeForOp* piCommande, const wchar_t* pszTable, CTStringArray* pclColonnes,
                              tagRECT stPosition, wchar_t* pszIndexSortie) override;
  bool bGetDescriptionTable(const wchar_t* pszNom, ICommandeForOp* piCommande) override;
  bool vbRequeteOuSnapshot(const wchar_t* pszNom) override;
  void FinDescriptionTable() override;
  int nGetNbColonne() const override;
  void GetNomColonne(int nRang, wchar_t* pszSortie) const override;
  bool bInsertDoitAvoirUneValeur(int nRang) const override;
  bool bIsTableExt(const wchar_t* pszNom) const override;
  CTString clGetNomBaseExt(const wchar_t* pszNom) const override;
  bool vbGetInfo(const wchar_t* pszTable, CTableauView* pclVue, const wchar_t* pszColonne, ICommandeForOp* piCommande,
                 u32& eType, unsigned& nTaille, int* pnEntiere, int* pnDecimale, CXYString<wchar_t>& sLocale,
                 CAny* pclDefaut, IEnumerationVM** ppiEnumeration, ICombinaisonVM** ppiCombinaison,
                 signed char bEcriture, tagRECT stColonne) override;
  int nGetDimension(const wchar_t* pszTable, const wchar_t* pszColonne, ICommandeForOp* piCommande) const override;
  INAConnectionDescription* xpiGetDescriptionTableCS(const wchar_t* pszNom) const override;
  // The table manager's one call for the three (its description and
  // connection choice asked once).
  void vxPlacementTable(const wchar_t* pszNom, bool* pbRequete, bool* pbExterne,
                        INAConnectionDescription** ppiConnexion) override;
  bool bEstCleComposee(const wchar_t* pszTable, const wchar_t* pszColonne) const override;
  u16 wGetKeyType(const wchar_t* pszTable, const wchar_t* pszColonne) override;

  // The description of the FROM entry's table, one reference for the
  // caller (null when none).
  ITableDesc* xpiGetTableDesc(CInfoFrom* pclFrom);
  // The cache entry stored under that physical name (no new reference).
  ITableDesc* piGetDescritpionFromCacheForPhysicalName(const wchar_t* pszNom);
  ICacheTableDesc* piGetCache() { return &__clCache(); }

 private:
  // The description of the table: the current one or the one answered
  // last for that name (*pbPretee cleared: not to be released, the
  // binder's own reference), else the table manager's (*pbPretee set: one
  // reference for the caller, may be null), asked once a name for the
  // binder's life. Throws the table manager's error when it reported one.
  ITableDesc* __xpiGetTableDesc(const wchar_t* pszNom, bool* pbPretee) const;
  // Notes the name and its description as the last answered (nothing
  // noted when the name finds no room).
  void __Retiens(const wchar_t* pszNom, ITableDesc* pi) const noexcept;
  int __eRetrouveTableInconnue(CColonne& clColonne, ICommandeForOp* piCommande, bool bUsing);
  // The first of the nSelect entries of the statement's select list whose
  // alias is that name (nSelect when none): below kPEU entries read one
  // by one, else through the aliases in their order, kept while the
  // statement, its list's entries (its version) and every alias stay.
  // *pbEgalLu: the answer is an entry whose alias the walk one by one
  // compared equal to the name (s_bMemeNom), not one the ordered aliases
  // gave.
  int __nPremierAlias(ICommandeForOp* piCommande, const wchar_t* pszNom, int nSelect, bool* pbEgalLu);
  // The item read through the description of the table, given to the
  // reader; the neutral answer when there is none or on any exception.
  template <class R, class F>
  R __tLitItem(const wchar_t* pszTable, const wchar_t* pszColonne, R tNeutre, F fLecture) const;

  // The tables are made at their first use: a binder that looks nothing
  // up (a statement's second and third) allocates none. The cache handed
  // to the table manager starts without storage, its first entry makes it:
  // the local table manager writes none in it.
  CCacheTableDesc& __clCache() const {
    if (!m_oCache) m_oCache.emplace(0);
    return *m_oCache;
  }
  CCacheTableDesc& __clDescriptions() const {
    if (!m_oDescriptions) m_oDescriptions.emplace(7);
    return *m_oDescriptions;
  }

  // The record handed to the table manager's item test (which fills it
  // only when it fails): one for the binder's life, made again after it
  // held an error (the answer then is "absent" or a throw).
  CXError& __clErreurItem() {
    if (!m_oErreurItem || m_bErreurItemServie) {
      m_oErreurItem.emplace();
      m_bErreurItemServie = false;
    }
    return *m_oErreurItem;
  }

  // The current description's name changed: the name kept last was
  // compared with another one. Every other description is kept for the
  // binder's life under its name: the mark of vbGetInfo's answers changes
  // with the current description alone.
  void __ChangeCourante() {
    ++m_nCourante;
    SetMarqueInfo(s_nNouvelleMarque());
  }
  // A mark no binder had (never 0).
  static u64 s_nNouvelleMarque();

  ITableManager* m_piTableManager;
  ITableDesc* m_piCourante = nullptr;
  CTString m_sCourante;
  // Counts the changes of m_sCourante.
  u32 m_nCourante = 0;
  mutable std::optional<CCacheTableDesc> m_oCache;
  // The descriptions the table manager gave by name (not physical name) to
  // __xpiGetTableDesc, one reference each: each column of a statement asks
  // for its table's.
  mutable std::optional<CCacheTableDesc> m_oDescriptions;
  // The first of them, in a slot of its own in place of the table (a
  // statement of one table makes none), under its name as written, with
  // its reference. A name the table's keys would find equal to it (case
  // aside, character for character) finds the slot first and never enters
  // the table: the slot and the table answer what the table alone did.
  mutable std::wstring m_sPremiere;
  mutable ITableDesc* m_piPremiere = nullptr;
  // The name __xpiGetTableDesc answered last from m_piPremiere or
  // m_oDescriptions, as it
  // was written, and its description (that table's reference: its entries
  // stay while the binder lives); null before the first.
  mutable std::wstring m_sDerniere;
  mutable ITableDesc* m_piDerniere = nullptr;
  // m_nCourante when m_sDerniere was kept: that name was then found
  // unequal to m_sCourante (every name is kept after that comparison), so
  // while the count stands the same text needs no comparison again.
  mutable u32 m_nCouranteDerniere = 0;
  // The aliases of the last select list __nPremierAlias read through
  // their order: each with its first entry.
  struct STAliasSelect {
    const ICommandeForOp* piCommande = nullptr;
    int nSelect = 0;
    u64 nVersion = 0;
    u64 nVersionAlias = 0;
    std::map<const wchar_t*, int, CNomLogiqueAvant> mapPremiers;
  };
  std::unique_ptr<STAliasSelect> m_pstAlias;
  std::optional<_CXErrorModule28> m_oErreurItem;
  bool m_bErreurItemServie = false;
};

}  // namespace vj

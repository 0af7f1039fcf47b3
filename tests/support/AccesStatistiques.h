// A data access that stands before another (the engine's access on a
// memory table, AccesMemoireMoteur.h) and answers the statistics the SQL
// planners and pre-filters ask, as the test scripts them: the record count
// of the table, the records of each key value and range (a key's values
// given as integers), the duplicates of a key, whether a key has
// statistics; -1 (no statistics) when asked. Every call is counted;
// a copy for another context is itself; everything else goes to the
// access behind it.
//
//   CAccesStatistiques cl(clMemoire.pi());
//   cl.m_llNbEnr = 1000;
//   cl.Valeurs(L"A", {{5, 7}, {6, 50}, {9, 43}});  // 7 records hold 5...
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "include/IDataAccess.h"
#include "util/any/CAny.h"

namespace vj::test {

class CAccesStatistiques final : public IDataAccess {
 public:
  explicit CAccesStatistiques(IDataAccess* pi) : m_pi(pi) {}

  IItemData* piGetItemData(const wchar_t* pszItem) const override { return m_pi->piGetItemData(pszItem); }
  IItemData* vpiQuery_GetItemData(const wchar_t* pszTable, const wchar_t* pszItem, int nNiveau) override { return m_pi->vpiQuery_GetItemData(pszTable, pszItem, nNiveau); }
  IOpFullTextQB* piGetOpFullText(const wchar_t* pszTable, const wchar_t* pszIndex, const wchar_t* pszTexte, bool bAll) override { return m_pi->piGetOpFullText(pszTable, pszIndex, pszTexte, bAll); }
  // A copy for another context shares this stand-in (and the access behind).
  IDataAccess* vxpiCopyContext(CHashTableBounce*, ICopyContextInfo*, u32) override { return this; }
  bool bGetInterfaceHashReference(IDataAccess** ppiCopie, CHashTableBounce*, u32) override {
    *ppiCopie = this;
    return true;
  }
  void vxSetFilter(ISQLFilter* piFiltre, bool bGardePosition, bool bCompteEnregistrements) override { m_pi->vxSetFilter(piFiltre, bGardePosition, bCompteEnregistrements); }
  ITableDesc* piGetTableDesc() const override { return m_pi->piGetTableDesc(); }
  IItemData* piGetDefaultParsingItem() override { return m_pi->piGetDefaultParsingItem(); }
  void xAddResetFilterEntry_OldQueryOptimizer(IDataAccess* piAcces, IItemData* piItem, IDataAccess* piAutre, IItemData* piAutreItem, bool bFlag, IDataAccess* piCible) override { m_pi->xAddResetFilterEntry_OldQueryOptimizer(piAcces, piItem, piAutre, piAutreItem, bFlag, piCible); }
  ILink* piGetLink(int* pnCote, IItemData* piItem, IDataAccess* piAutre, IItemData* piAutreItem) override { return m_pi->piGetLink(pnCote, piItem, piAutre, piAutreItem); }
  void xSetQueryParseKey(const wchar_t* pszItem, int eOrdre) override { m_pi->xSetQueryParseKey(pszItem, eOrdre); }
  void xHConstruitValCle(CAny* pclSortie, const wchar_t* pszItem, u32 nNombre, CAny** ppclValeurs) override { m_pi->xHConstruitValCle(pclSortie, pszItem, nNombre, ppclValeurs); }
  const wchar_t* pszGetQueryParseKey() const override { return m_pi->pszGetQueryParseKey(); }
  const wchar_t* pszGetName() const override { return m_pi->pszGetName(); }
  const wchar_t* pszGetAliasNameInQuery() const override { return m_pi->pszGetAliasNameInQuery(); }
  void xSetAliasNameInQuery(const wchar_t* pszAlias) override { m_pi->xSetAliasNameInQuery(pszAlias); }
  void xHOuvre(int eAcces, u64 nOptions, const wchar_t* pszPassword) override { m_pi->xHOuvre(eAcces, nOptions, pszPassword); }
  const wchar_t* pszGetALIASNAMEINQUERY() const override { return m_pi->pszGetALIASNAMEINQUERY(); }
  void xHModifie(i64 nNumero, u64 nOptions, const wchar_t* pszReplication) override { m_pi->xHModifie(nNumero, nOptions, pszReplication); }
  void xHAjoute(u64 nOptions, CDistinctRecordHash* pclDistinct, const wchar_t* pszReplication) override { m_pi->xHAjoute(nOptions, pclDistinct, pszReplication); }
  void SetQueryMode() override { m_pi->SetQueryMode(); }
  void SetDistinctRecord(bool b) override { m_pi->SetDistinctRecord(b); }
  void SetPartOption(int nOption) override { m_pi->SetPartOption(nOption); }
  void SetPartNumber(int n) override { m_pi->SetPartNumber(n); }
  void SetPartPercent(bool b) override { m_pi->SetPartPercent(b); }
  void SetHaving(IExpEvaluable* piExpression) override { m_pi->SetHaving(piExpression); }
  void SetBreakable(bool b) override { m_pi->SetBreakable(b); }
  void vxExecuteSQLCommand(const wchar_t* pszCommande) override { m_pi->vxExecuteSQLCommand(pszCommande); }
  int eGetAccessType() const override { return m_pi->eGetAccessType(); }
  void xHCreeVue(const wchar_t* pszItems, const wchar_t* pszVue, const wchar_t* pszTri, const wchar_t* pszCondition) override { m_pi->xHCreeVue(pszItems, pszVue, pszTri, pszCondition); }
  void vxSetSQLCode(const wchar_t* pszCode) override { m_pi->vxSetSQLCode(pszCode); }
  void xParseFirst(IItemData* piItem, u64 nOptions) override { m_pi->xParseFirst(piItem, nOptions); }
  void xParseLast(IItemData* piItem, u64 nOptions) override { m_pi->xParseLast(piItem, nOptions); }
  void xParseNext(IItemData* piItem, i64 nNumero, u64 nOptions) override { m_pi->xParseNext(piItem, nNumero, nOptions); }
  void xParsePrevious(IItemData* piItem, i64 nNumero, u64 nOptions) override { m_pi->xParsePrevious(piItem, nNumero, nOptions); }
  void xSearch(IItemData* piItem, const CAny* pclValeur, u64 nOptions) override { m_pi->xSearch(piItem, pclValeur, nOptions); }
  void xHAnnuleRecherche(const wchar_t* pszItem) override { m_pi->xHAnnuleRecherche(pszItem); }
  bool bGetHEnDehors() const override { return m_pi->bGetHEnDehors(); }
  bool bGetHTrouve() const override { return m_pi->bGetHTrouve(); }
  void xHExecuteVue(const wchar_t* psz) override { m_pi->xHExecuteVue(psz); }
  ISQLFilter* piGetFilter() const override { return m_pi->piGetFilter(); }
  bool vbSnapShot() const override { return m_pi->vbSnapShot(); }
  u32 vxdwGetCharset() const override { return m_pi->vxdwGetCharset(); }
  void StopFilling() override { m_pi->StopFilling(); }
  bool vbQuery() const override { return m_pi->vbQuery(); }
  bool bFirstComponentInComposedKey(const wchar_t* pszItem) const override { return m_pi->bFirstComponentInComposedKey(pszItem); }
  void xSetFilterLeft_OldQueryOptimizer(ISQLFilter* piFiltre) override { m_pi->xSetFilterLeft_OldQueryOptimizer(piFiltre); }
  void xSetFilterJointureSelectionSeule_OldQueryOptimizer(ISQLFilter* piFiltre) override { m_pi->xSetFilterJointureSelectionSeule_OldQueryOptimizer(piFiltre); }
  void xSetFilterJointureUniquement_OldQueryOptimizer(ISQLFilter* piFiltre) override { m_pi->xSetFilterJointureUniquement_OldQueryOptimizer(piFiltre); }
  void SetPartOffset(int n) override { m_pi->SetPartOffset(n); }
  IItemData* piGetItemDataIndice(int i) const override { return m_pi->piGetItemDataIndice(i); }
  CRecord* piGetCopyRecord(u32 nOptions, const CRecord* pclRecord, CXError* pclErreur) override { return m_pi->piGetCopyRecord(nOptions, pclRecord, pclErreur); }
  bool bHLitxxx(const wchar_t* pszItem, int eDirection, i64 nNumero, u64 nOptions, CXError* pclErreur) override { return m_pi->bHLitxxx(pszItem, eDirection, nNumero, nOptions, pclErreur); }
  bool bHLit(i64 nNumero, u64 nOptions, CXError* pclErreur) override { return m_pi->bHLit(nNumero, nOptions, pclErreur); }
  CRecord* piGetCopyDefaultRecord(u32 nOptions, CXError* pclErreur) override { return m_pi->piGetCopyDefaultRecord(nOptions, pclErreur); }
  bool bHAjoute(const CRecord* pclRecord, u32 nOptions, CXError* pclErreur) override { return m_pi->bHAjoute(pclRecord, nOptions, pclErreur); }
  bool bHModifie(const CRecord* pclRecord, const CRecord* pclOriginal, u32 nOptions, CXError* pclErreur) override { return m_pi->bHModifie(pclRecord, pclOriginal, nOptions, pclErreur); }
  bool bHSupprime(const CRecord* pclRecord, u32 nOptions, CXError* pclErreur) override { return m_pi->bHSupprime(pclRecord, nOptions, pclErreur); }
  bool bHOuvre(int eAcces, u64 nOptions, const wchar_t* pszPassword, bool bSiNecessaire, CXError* pclErreur) override { return m_pi->bHOuvre(eAcces, nOptions, pszPassword, bSiNecessaire, pclErreur); }
  const wchar_t* pszHFiltre(const wchar_t* pszCondition, int nOptions, CXError* pclErreur) override { return m_pi->pszHFiltre(pszCondition, nOptions, pclErreur); }
  void SetFiltreJoin(IExpEvaluable* piExpression) override { m_pi->SetFiltreJoin(piExpression); }
  void xAddResetFilterEntry(IItemData* piItem, IDataAccess* piAcces) override { m_pi->xAddResetFilterEntry(piItem, piAcces); }
  void vExplain(INoeudXML* piNoeud) override { m_pi->vExplain(piNoeud); }
  void vxHBuildKeyValueByIndice(CAny* pclSortie, u32 i, u32 nNombre, CAny** ppclValeurs) override { m_pi->vxHBuildKeyValueByIndice(pclSortie, i, nNombre, ppclValeurs); }
  bool bHOuvreInterne(int eAcces, u64 nOptions, const wchar_t* pszPassword, bool bSiNecessaire, CXError* pclErreur) override { return m_pi->bHOuvreInterne(eAcces, nOptions, pszPassword, bSiNecessaire, pclErreur); }
  IDataAccess* viGetQueryAccess() override { return m_pi->viGetQueryAccess(); }
  void vRemplitTabItemDataRestant() override { m_pi->vRemplitTabItemDataRestant(); }
  void vxResetFilter(bool b) override { m_pi->vxResetFilter(b); }
  void vInitTelemetry() override { m_pi->vInitTelemetry(); }

  // ---- The statistics.
  i64 xllStatNbRecordRange(const wchar_t* pszItem, const CAny* pclMin, const CAny* pclMax, bool bMinPrefixe,
                           bool bMaxPrefixe, bool, bool) override {
    ++m_nPlages;
    m_tabPlages.push_back({pszItem != nullptr ? pszItem : L"", pclMin != nullptr, pclMax != nullptr, bMinPrefixe, bMaxPrefixe});
    return llCompte(pszItem != nullptr ? pszItem : L"", pclMin, pclMax);
  }
  i64 vxllStatNbRecordRangeByIndice(u32 i, const CAny*, const CAny*, bool, bool, bool, bool) override {
    ++m_nPlages;
    m_tabIndices.push_back(i);
    auto it = m_tabParIndice.find(i);
    return it != m_tabParIndice.end() ? it->second : m_llParIndice;
  }
  i64 xllHNbEnr(u64, int) override {
    ++m_nNbEnr;
    return m_llNbEnr;
  }
  i64 xllStatNbRecord(const wchar_t*) override {
    ++m_nAutres;
    return m_llNbEnr;
  }
  i64 xllStatNbDDuplicates(const wchar_t* pszItem) override {
    ++m_nAutres;
    auto it = m_tabDoublons.find(pszItem != nullptr ? pszItem : L"");
    return it != m_tabDoublons.end() ? it->second : -1;
  }
  bool bStatAvailable(const wchar_t*) override { return m_bStat; }

  // The records of a key per value (integers, in order); a key without
  // values answers -1.
  void Valeurs(const wchar_t* pszCle, std::vector<std::pair<int, i64>> tab) { m_tabValeurs[pszCle] = std::move(tab); }
  i64 llCompte(const std::wstring& sCle, const CAny* pclMin, const CAny* pclMax) const {
    if (m_bSansStat) return -1;
    auto it = m_tabValeurs.find(sCle);
    if (it == m_tabValeurs.end()) return -1;
    auto nEntier = [](const CAny* pcl, long long* pn) { return pcl != nullptr && !pcl->bEstNull() && pcl->nGetINT_64(pn) == 0; };
    long long nMin = 0, nMax = 0;
    const bool bMin = nEntier(pclMin, &nMin), bMax = nEntier(pclMax, &nMax);
    i64 n = 0;
    for (const auto& st : it->second) {
      if (bMin && st.first < nMin) continue;
      if (bMax && st.first > nMax) continue;
      n += st.second;
    }
    return n;
  }

  struct stPlage {
    std::wstring sCle;
    bool bMin, bMax, bMinPrefixe, bMaxPrefixe;
  };
  IDataAccess* m_pi;
  i64 m_llNbEnr = 0;
  bool m_bStat = true;
  bool m_bSansStat = false;  // every range count -1
  std::map<std::wstring, std::vector<std::pair<int, i64>>> m_tabValeurs;
  std::map<std::wstring, i64> m_tabDoublons;
  std::map<u32, i64> m_tabParIndice;
  i64 m_llParIndice = -1;
  std::vector<stPlage> m_tabPlages;
  std::vector<u32> m_tabIndices;
  int m_nPlages = 0;
  int m_nNbEnr = 0;
  int m_nAutres = 0;
};

}  // namespace vj::test

// A data access that stands before another and passes every call to it:
// the base of the test stand-ins that count or answer some calls themselves
// (AccesCompte.h, AccesStatistiques.h) and leave the rest to the access
// behind.
#pragma once

#include "include/IDataAccess.h"

namespace vj::test {

// Forwards each virtual call to the same-named method of the access held in m_pi, with the
// arguments in the same order, and hands back its result untouched. The relay keeps no state
// beyond that pointer, so position, filters and errors live behind it, and two relays over one
// access share them. A derived class overrides just the calls it wants to see; CAccesStatistiques
// does so for the statistics and the context copies. Such an override catches calls made through
// the relay, not those the access behind makes on itself.
class CAccesRelais : public IDataAccess {
 public:
  // The pointer is neither checked nor owned. A null one is accepted here and fails at the first
  // relayed call, which matters because CAccesMemoire::pi() answers null when its library could
  // not be bound. The access must outlive the relay: declare the CAccesMemoire first, so that it
  // is destroyed last.
  explicit CAccesRelais(IDataAccess* pi) : m_pi(pi) {}

  // The item comes straight from the access behind, so what a caller then does on the item no
  // longer passes through the relay and cannot be counted here.
  IItemData* piGetItemData(const wchar_t* pszItem) const override { return m_pi->piGetItemData(pszItem); }
  IItemData* vpiQuery_GetItemData(const wchar_t* pszTable, const wchar_t* pszItem, int nNiveau) override { return m_pi->vpiQuery_GetItemData(pszTable, pszItem, nNiveau); }
  IOpFullTextQB* piGetOpFullText(const wchar_t* pszTable, const wchar_t* pszIndex, const wchar_t* pszTexte, bool bAll) override { return m_pi->piGetOpFullText(pszTable, pszIndex, pszTexte, bAll); }
  IDataAccess* vxpiCopyContext(CHashTableBounce* pclCopies, ICopyContextInfo* piInfo, u32 nOptions) override { return m_pi->vxpiCopyContext(pclCopies, piInfo, nOptions); }
  bool bGetInterfaceHashReference(IDataAccess** ppiCopie, CHashTableBounce* pclCopies, u32 nOptions) override { return m_pi->bGetInterfaceHashReference(ppiCopie, pclCopies, nOptions); }
  void vxSetFilter(ISQLFilter* piFiltre, bool bGardePosition, bool bCompteEnregistrements) override { m_pi->vxSetFilter(piFiltre, bGardePosition, bCompteEnregistrements); }
  ITableDesc* piGetTableDesc() const override { return m_pi->piGetTableDesc(); }
  IItemData* piGetDefaultParsingItem() override { return m_pi->piGetDefaultParsingItem(); }
  // The access pointers among the arguments are passed as received. If one of them is itself a
  // relay, the access behind gets the relay, not the access it stands for.
  void xAddResetFilterEntry_OldQueryOptimizer(IDataAccess* piAcces, IItemData* piItem, IDataAccess* piAutre, IItemData* piAutreItem, bool bFlag, IDataAccess* piCible) override { m_pi->xAddResetFilterEntry_OldQueryOptimizer(piAcces, piItem, piAutre, piAutreItem, bFlag, piCible); }
  ILink* piGetLink(int* pnCote, IItemData* piItem, IDataAccess* piAutre, IItemData* piAutreItem) override { return m_pi->piGetLink(pnCote, piItem, piAutre, piAutreItem); }
  void xSetQueryParseKey(const wchar_t* pszItem, int eOrdre) override { m_pi->xSetQueryParseKey(pszItem, eOrdre); }
  void xHConstruitValCle(CAny* pclSortie, const wchar_t* pszItem, u32 nNombre, CAny** ppclValeurs) override { m_pi->xHConstruitValCle(pclSortie, pszItem, nNombre, ppclValeurs); }
  const wchar_t* pszGetQueryParseKey() const override { return m_pi->pszGetQueryParseKey(); }
  const wchar_t* pszGetName() const override { return m_pi->pszGetName(); }
  const wchar_t* pszGetAliasNameInQuery() const override { return m_pi->pszGetAliasNameInQuery(); }
  // The flags travel by position, whatever an override calls them. In CAccesStatistiques a true
  // first flag skips the low value: with {5, 7}, {6, 50}, {9, 43} and the range 5 to 6, false
  // counts 7 + 50 = 57 and true counts 50.
  i64 xllStatNbRecordRange(const wchar_t* pszItem, const CAny* pclMin, const CAny* pclMax, bool bMinInclus, bool bMaxInclus, bool bFlag1, bool bFlag2) override { return m_pi->xllStatNbRecordRange(pszItem, pclMin, pclMax, bMinInclus, bMaxInclus, bFlag1, bFlag2); }
  i64 xllHNbEnr(u64 nOptions, int eEtat) override { return m_pi->xllHNbEnr(nOptions, eEtat); }
  i64 xllStatNbRecord(const wchar_t* pszItem) override { return m_pi->xllStatNbRecord(pszItem); }
  i64 xllStatNbDDuplicates(const wchar_t* pszItem) override { return m_pi->xllStatNbDDuplicates(pszItem); }
  void xSetAliasNameInQuery(const wchar_t* pszAlias) override { m_pi->xSetAliasNameInQuery(pszAlias); }
  void xHOuvre(int eAcces, u64 nOptions, const wchar_t* pszPassword) override { m_pi->xHOuvre(eAcces, nOptions, pszPassword); }
  // Distinct from pszGetAliasNameInQuery, since C++ names are case-sensitive. Each goes to its own
  // counterpart, and swapping them would still compile because the signatures are the same.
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
  void xHCreeVue(ITTableau<_stITEMNAMEORDERED>& tabTri, const wchar_t* pszCondition, int nMode, u32 nParametre) override { m_pi->xHCreeVue(tabTri, pszCondition, nMode, nParametre); }
  void vxSetSQLCode(const wchar_t* pszCode) override { m_pi->vxSetSQLCode(pszCode); }
  // Any move made by this and the other parse calls happens in the access behind, so code holding
  // that access directly shares the position with users of the relay.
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
  bool bStatAvailable(const wchar_t* pszItem) override { return m_pi->bStatAvailable(pszItem); }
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
  // pclErreur is handed on as it is, here and in the calls below that take one; the relay neither
  // fills it nor reads it, and a false result goes back without being interpreted.
  bool bHLitxxx(const wchar_t* pszItem, int eDirection, i64 nNumero, u64 nOptions, CXError* pclErreur) override { return m_pi->bHLitxxx(pszItem, eDirection, nNumero, nOptions, pclErreur); }
  bool bHLit(i64 nNumero, u64 nOptions, CXError* pclErreur) override { return m_pi->bHLit(nNumero, nOptions, pclErreur); }
  CRecord* piGetCopyDefaultRecord(u32 nOptions, CXError* pclErreur) override { return m_pi->piGetCopyDefaultRecord(nOptions, pclErreur); }
  bool bHAjoute(const CRecord* pclRecord, u32 nOptions, CXError* pclErreur) override { return m_pi->bHAjoute(pclRecord, nOptions, pclErreur); }
  bool bHModifie(const CRecord* pclRecord, const CRecord* pclOriginal, u32 nOptions, CXError* pclErreur) override { return m_pi->bHModifie(pclRecord, pclOriginal, nOptions, pclErreur); }
  bool bHSupprime(const CRecord* pclRecord, u32 nOptions, CXError* pclErreur) override { return m_pi->bHSupprime(pclRecord, nOptions, pclErreur); }
  // Opening has several entries (xHOuvre, bHOuvre, bHOuvreInterne), each relayed on its own.
  // Overriding one does not catch the others.
  bool bHOuvre(int eAcces, u64 nOptions, const wchar_t* pszPassword, bool bSiNecessaire, CXError* pclErreur) override { return m_pi->bHOuvre(eAcces, nOptions, pszPassword, bSiNecessaire, pclErreur); }
  const wchar_t* pszHFiltre(const wchar_t* pszCondition, int nOptions, CXError* pclErreur) override { return m_pi->pszHFiltre(pszCondition, nOptions, pclErreur); }
  void SetFiltreJoin(IExpEvaluable* piExpression) override { m_pi->SetFiltreJoin(piExpression); }
  void xAddResetFilterEntry(IItemData* piItem, IDataAccess* piAcces) override { m_pi->xAddResetFilterEntry(piItem, piAcces); }
  void vExplain(INoeudXML* piNoeud) override { m_pi->vExplain(piNoeud); }
  void vxHBuildKeyValueByIndice(CAny* pclSortie, u32 i, u32 nNombre, CAny** ppclValeurs) override { m_pi->vxHBuildKeyValueByIndice(pclSortie, i, nNombre, ppclValeurs); }
  i64 vxllStatNbRecordRangeByIndice(u32 i, const CAny* pclMin, const CAny* pclMax, bool bMinInclus, bool bMaxInclus, bool bFlag1, bool bFlag2) override { return m_pi->vxllStatNbRecordRangeByIndice(i, pclMin, pclMax, bMinInclus, bMaxInclus, bFlag1, bFlag2); }
  bool bHOuvreInterne(int eAcces, u64 nOptions, const wchar_t* pszPassword, bool bSiNecessaire, CXError* pclErreur) override { return m_pi->bHOuvreInterne(eAcces, nOptions, pszPassword, bSiNecessaire, pclErreur); }
  // Can hand the caller an access other than the relay; calls made on that result are then not
  // seen by a derived class.
  IDataAccess* viGetQueryAccess() override { return m_pi->viGetQueryAccess(); }
  void vRemplitTabItemDataRestant() override { m_pi->vRemplitTabItemDataRestant(); }
  void vxResetFilter(bool b) override { m_pi->vxResetFilter(b); }
  void vInitTelemetry() override { m_pi->vInitTelemetry(); }
  bool vbEcritLigneParOctets(IItemData* const* tab, const void* const* tabDonnees, const int* tabIndices, int n,
                             CXError* pclErreur) override {
    // The arrays and n go on together, unchecked: their lengths must already agree with what the
    // access behind expects.
    return m_pi->vbEcritLigneParOctets(tab, tabDonnees, tabIndices, n, pclErreur);
  }

  // Public and not const, so a test or derived class can reach the access behind directly, or
  // point the relay at another one for later calls. Const methods can still call non-const ones
  // through it, as constness stops at the pointer.
  IDataAccess* m_pi;
};

}  // namespace vj::test

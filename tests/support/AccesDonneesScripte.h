// A data access and its items scripted by the test, for the SQL nodes that
// read items until the statements bind real tables: items by name (case
// and accents ignored) with their analysis type, size, key, memo, digits,
// locale, enumeration and element values; the access's names, its
// out-of-file state, and the item look-ups asked of it in order. Every
// operation the nodes do not use answers nothing.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "include/IDataAccess.h"
#include "include/IItem.h"
#include "include/IItemData.h"
#include "sql/expressions/CColonne.h"
#include "util/any/CAny.h"

namespace vj::test {

// The test sets the public fields and the getters return them as they are. The remaining getters
// return a zero value: null, 0 or false.
class CItemScripte final : public IItem {
 public:
  // The counts are constant and nothing is deleted here: the item is a member of its
  // CItemDataScripte and lives as long as it does.
  unsigned int AddRef() override { return 1; }
  unsigned int dwRelease() override { return 1; }
  unsigned int eGetAnalysisType() const override { return m_eType; }
  unsigned int nGetItemSize() const override { return m_nTaille; }
  // The same default is returned whatever the element; the element asked for is just noted, so
  // that a test can check it.
  const CAny* pclDefaultValue(int nElement) const override {
    m_nElementDefaut = nElement;
    return &m_clDefaut;
  }
  const wchar_t* pszGetName() const override { return m_sNom.c_str(); }
  unsigned short wGetKeyType() const override { return m_wCle; }
  // The component index is ignored: each component reports the key type of the whole item.
  unsigned short wGetKeyType(int) const override { return m_wCle; }
  unsigned short wGetKLType() const override { return m_wKL; }
  int nGetIntegerPart() const override { return m_nEntiere; }
  int nGetDecimalPart() const override { return m_nDecimale; }
  // An empty m_sLocale is reported as null, meaning no locale, and not as an empty name.
  const wchar_t* pszGetUnicodeLocale() const override { return m_sLocale.empty() ? nullptr : m_sLocale.c_str(); }
  IEnumerationVM* vpiGetEnumerationVM() const override { return m_piEnumeration; }
  ICombinaisonVM* vpiGetCombinaisonVM() const override { return nullptr; }
  int nGetNumComponents() const override { return {}; }
  IItem* piGetComponent(int) const override { return {}; }
  const wchar_t* pszGetNAME() const override { return {}; }
  bool bComposed() const override { return {}; }
  unsigned int nGetDimension() const override { return {}; }
  INAItemDescription* piGetNAItemDescription() override { return {}; }
  _GUID vstGetGUID() const override { return {}; }
  bool vbUnicodeLinguistic() const override { return {}; }
  const wchar_t* pszGetNameInSource() const override { return {}; }
  const wchar_t* pszGetSourceName() const override { return {}; }
  bool vbIsComputedColumnAll() const override { return {}; }
  bool vbIsTimestamp() const override { return {}; }

  std::wstring m_sNom;
  unsigned int m_eType = 4;
  unsigned int m_nTaille = 4;
  unsigned short m_wCle = 0;
  unsigned short m_wKL = 8;
  int m_nEntiere = 10;
  int m_nDecimale = 0;
  std::wstring m_sLocale;
  IEnumerationVM* m_piEnumeration = nullptr;
  CAny m_clDefaut;
  // -2 means that no default has been asked for yet, since -1 already stands for the whole item.
  // It is mutable because the const getter writes it.
  mutable int m_nElementDefaut = -2;
};

class CAccesDonneesScripte;

// Joins an item description to its scripted values and to the access that owns it. Writing through
// the interface has no effect; a test fills m_tabValeurs directly.
class CItemDataScripte final : public IItemData {
 public:
  // The name must be non-null, as it is assigned to a wstring. It is stored once, in m_clItem, and
  // both pszGetName methods read it there.
  CItemDataScripte(CAccesDonneesScripte* piAcces, const wchar_t* pszNom) : m_piAcces(piAcces) { m_clItem.m_sNom = pszNom; }
  IItem* piGetItem() override { return &m_clItem; }
  void* piGetDataAccess() override;
  // The key form is the value itself, copied unchanged; the counter tells a test how many times
  // the form was asked for. Both pointers are dereferenced without a test.
  void vxCalculateKeyValue(CAny* pclSortie, const CAny* pclValeur, unsigned) override {
    ++m_nFormesCle;
    *pclSortie = *pclValeur;
  }
  // Derived from m_wCle, so setting that one field changes both the key type and this answer.
  bool bKey() override { return m_clItem.m_wCle != 0; }
  // Element i of the current record (-1 the whole item); records the last
  // element and options asked.
  void xGetValue(CAny* pclValeur, int nIndice, unsigned nFlag) override {
    // Noted before the bounds test, so a request for a missing element is recorded too.
    m_nDernierElement = nIndice;
    m_nDernieresOptions = nFlag;
    // Shifts the index by one: -1 reads slot 0, element 0 reads slot 1, element 2 reads slot 3.
    const std::size_t i = nIndice < 0 ? 0 : static_cast<std::size_t>(nIndice) + 1;
    // When the slot does not exist, the caller's value is left as it was: no error is raised and
    // nothing is cleared.
    if (i < m_tabValeurs.size()) *pclValeur = m_tabValeurs[i];
  }
  bool bMemo() override { return m_bMemo; }
  const wchar_t* pszGetName() override { return m_clItem.m_sNom.c_str(); }
  ILocale* xpiGetCollator() override { return m_piCollateur; }
  void xSetValue(CAny*, int, unsigned) override {}
  void xRAZ() override {}
  void xFillCAny(int) override {}
  CAny* xpclGetCAny(int) override { return {}; }
  void xFillCAnyIndexedFormat(int) override {}
  IQBItemData* piGetQBItemData() override { return {}; }
  IItemData* vxpiCopyContext(CContext*, CHashTableBounce*, ICopyContextInfo*, unsigned) override { return {}; }
  bool bGetInterfaceHashReference(IItemData**, CHashTableBounce*, unsigned) override { return {}; }
  void xGetValueFormat(CAny*, int) override {}
  bool bSetValue(const IItemData*, CXError*) override { return {}; }
  bool bGetValueRecord(IRecord*, CAny*, int, CXError*) override { return {}; }
  bool bSetValueRecord(IRecord*, CAny*, int, unsigned, CXError*) override { return {}; }
  bool vbSetValueFast(const CAny*, int, CXError*) override { return {}; }
  unsigned short vnGenreParOctets() override { return {}; }
  bool vbEcritParOctets(const void*, int, CXError*) override { return {}; }

  CItemScripte m_clItem;
  // [0] the whole item, [i + 1] element i.
  std::vector<CAny> m_tabValeurs;
  bool m_bMemo = false;
  ILocale* m_piCollateur = nullptr;
  // Starts at -2, which differs from the -1 of the whole item, so a test can tell that no value
  // was read.
  int m_nDernierElement = -2;
  unsigned m_nDernieresOptions = 0;
  int m_nFormesCle = 0;

 private:
  CAccesDonneesScripte* m_piAcces;
};

// Owns its items and logs each look-up in m_tabQuestions. The operations that would read, search
// or write records do nothing, so no current record ever moves and the values come from what the
// test put in the items.
class CAccesDonneesScripte final : public IDataAccess {
 public:
  // The alias equals the name until xSetAliasNameInQuery changes it.
  explicit CAccesDonneesScripte(const wchar_t* pszNom) : m_sNom(pszNom), m_sAlias(pszNom) {}
  // The returned pointer stays valid as more items are added, because each item has its own
  // allocation and the vector moves just the owners. Names are not checked for duplicates.
  CItemDataScripte* Ajoute(const wchar_t* pszNom, unsigned eType) {
    m_tabItems.push_back(std::make_unique<CItemDataScripte>(this, pszNom));
    m_tabItems.back()->m_clItem.m_eType = eType;
    return m_tabItems.back().get();
  }
  // Searches in the order of addition, so of two items whose names match the first added is
  // returned; null when there is none.
  CItemDataScripte* pclCherche(const wchar_t* pszNom) const {
    for (const auto& pcl : m_tabItems) {
      if (bMemeNomLogique(pcl->m_clItem.m_sNom.c_str(), pszNom)) return pcl.get();
    }
    return nullptr;
  }
  IItemData* piGetItemData(const wchar_t* pszItem) const override {
    // Logged before the search, so an item that is not found leaves its trace as well. The name
    // must be non-null.
    m_tabQuestions.push_back(L"piGetItemData(" + std::wstring(pszItem) + L")");
    return pclCherche(pszItem);
  }
  // An item of this access when the table is null or its alias.
  IItemData* vpiQuery_GetItemData(const wchar_t* pszTable, const wchar_t* pszItem, int nNiveau) override {
    // A look-up of a without a table at level 0 is logged as "vpiQuery_GetItemData(null,a,0)". The
    // level appears in the log but does not affect the result.
    m_tabQuestions.push_back(L"vpiQuery_GetItemData(" + std::wstring(pszTable != nullptr ? pszTable : L"null") + L"," +
                             pszItem + L"," + std::to_wstring(nNiveau) + L")");
    // The table is compared with the alias and not with the name: once T has the alias X, a
    // look-up on T finds nothing unless the two names match.
    if (pszTable != nullptr && !bMemeNomLogique(pszTable, m_sAlias.c_str())) return nullptr;
    return pclCherche(pszItem);
  }
  const wchar_t* pszGetName() const override { return m_sNom.c_str(); }
  // The pointer is into m_sAlias, so it should not be kept across a call that changes the alias.
  const wchar_t* pszGetAliasNameInQuery() const override { return m_sAlias.c_str(); }
  const wchar_t* pszGetALIASNAMEINQUERY() const override { return m_sAlias.c_str(); }
  // A null alias becomes an empty one; it does not bring the name back.
  void xSetAliasNameInQuery(const wchar_t* pszAlias) override { m_sAlias = pszAlias != nullptr ? pszAlias : L""; }
  bool bGetHEnDehors() const override { return m_bEnDehors; }
  // Returns this same object, so a copied context shares the items, the alias and the log with the
  // original.
  IDataAccess* vxpiCopyContext(CHashTableBounce*, ICopyContextInfo*, u32) override { return this; }
  // Answers that there is no copy to refer to: the output is set to null as well as returning
  // false, so the caller never reads an old pointer.
  bool bGetInterfaceHashReference(IDataAccess** ppi, CHashTableBounce*, u32) override {
    *ppi = nullptr;
    return false;
  }
  IOpFullTextQB* piGetOpFullText(const wchar_t*, const wchar_t*, const wchar_t*, bool) override { return {}; }
  void vxSetFilter(ISQLFilter*, bool, bool) override {}
  ITableDesc* piGetTableDesc() const override { return {}; }
  IItemData* piGetDefaultParsingItem() override { return {}; }
  void xAddResetFilterEntry_OldQueryOptimizer(IDataAccess*, IItemData*, IDataAccess*, IItemData*, bool, IDataAccess*) override {}
  ILink* piGetLink(int*, IItemData*, IDataAccess*, IItemData*) override { return {}; }
  void xSetQueryParseKey(const wchar_t*, int) override {}
  void xHConstruitValCle(CAny*, const wchar_t*, u32, CAny**) override {}
  const wchar_t* pszGetQueryParseKey() const override { return {}; }
  i64 xllStatNbRecordRange(const wchar_t*, const CAny*, const CAny*, bool, bool, bool, bool) override { return {}; }
  i64 xllHNbEnr(u64, int) override { return {}; }
  i64 xllStatNbRecord(const wchar_t*) override { return {}; }
  i64 xllStatNbDDuplicates(const wchar_t*) override { return {}; }
  void xHOuvre(int, u64, const wchar_t*) override {}
  void xHModifie(i64, u64, const wchar_t*) override {}
  void xHAjoute(u64, CDistinctRecordHash*, const wchar_t*) override {}
  void SetQueryMode() override {}
  void SetDistinctRecord(bool) override {}
  void SetPartOption(int) override {}
  void SetPartNumber(int) override {}
  void SetPartPercent(bool) override {}
  void SetHaving(IExpEvaluable*) override {}
  void SetBreakable(bool) override {}
  void vxExecuteSQLCommand(const wchar_t*) override {}
  int eGetAccessType() const override { return {}; }
  void xHCreeVue(ITTableau<_stITEMNAMEORDERED>&, const wchar_t*, int, u32) override {}
  void vxSetSQLCode(const wchar_t*) override {}
  void xParseFirst(IItemData*, u64) override {}
  void xParseLast(IItemData*, u64) override {}
  void xParseNext(IItemData*, i64, u64) override {}
  void xParsePrevious(IItemData*, i64, u64) override {}
  void xSearch(IItemData*, const CAny*, u64) override {}
  void xHAnnuleRecherche(const wchar_t*) override {}
  // Constantly false, so after a search or a read the caller sees no record found.
  bool bGetHTrouve() const override { return {}; }
  void xHExecuteVue(const wchar_t*) override {}
  ISQLFilter* piGetFilter() const override { return {}; }
  bool vbSnapShot() const override { return {}; }
  bool bStatAvailable(const wchar_t*) override { return {}; }
  u32 vxdwGetCharset() const override { return m_dwCharset; }
  void StopFilling() override {}
  bool vbQuery() const override { return {}; }
  bool bFirstComponentInComposedKey(const wchar_t*) const override { return {}; }
  void xSetFilterLeft_OldQueryOptimizer(ISQLFilter*) override {}
  void xSetFilterJointureSelectionSeule_OldQueryOptimizer(ISQLFilter*) override {}
  void xSetFilterJointureUniquement_OldQueryOptimizer(ISQLFilter*) override {}
  void SetPartOffset(int) override {}
  IItemData* piGetItemDataIndice(int) const override { return {}; }
  CRecord* piGetCopyRecord(u32, const CRecord*, CXError*) override { return {}; }
  bool bHLitxxx(const wchar_t*, int, i64, u64, CXError*) override { return {}; }
  bool bHLit(i64, u64, CXError*) override { return {}; }
  CRecord* piGetCopyDefaultRecord(u32, CXError*) override { return {}; }
  bool bHAjoute(const CRecord*, u32, CXError*) override { return {}; }
  bool bHModifie(const CRecord*, const CRecord*, u32, CXError*) override { return {}; }
  bool bHSupprime(const CRecord*, u32, CXError*) override { return {}; }
  bool bHOuvre(int, u64, const wchar_t*, bool, CXError*) override { return {}; }
  const wchar_t* pszHFiltre(const wchar_t*, int, CXError*) override { return {}; }
  void SetFiltreJoin(IExpEvaluable*) override {}
  void xAddResetFilterEntry(IItemData*, IDataAccess*) override {}
  void vExplain(INoeudXML*) override {}
  void vxHBuildKeyValueByIndice(CAny*, u32, u32, CAny**) override {}
  i64 vxllStatNbRecordRangeByIndice(u32, const CAny*, const CAny*, bool, bool, bool, bool) override { return {}; }
  bool bHOuvreInterne(int, u64, const wchar_t*, bool, CXError*) override { return {}; }
  IDataAccess* viGetQueryAccess() override { return {}; }
  void vRemplitTabItemDataRestant() override {}
  void vxResetFilter(bool) override {}
  void vInitTelemetry() override {}
  bool vbEcritLigneParOctets(IItemData* const*, const void* const*, const int*, int, CXError*) override { return {}; }

  std::wstring m_sNom;
  std::wstring m_sAlias;
  bool m_bEnDehors = false;
  u32 m_dwCharset = 0;
  // Mutable because piGetItemData is const yet adds to the log.
  mutable std::vector<std::wstring> m_tabQuestions;
  // Each item points back at this access, so the access must stay at its address while its items
  // are in use.
  std::vector<std::unique_ptr<CItemDataScripte>> m_tabItems;
};

// The conversion to IDataAccess comes before the type is lost, so the void pointer holds the
// address of that base and can be cast back to it. The body stands here because the conversion
// needs the complete class.
inline void* CItemDataScripte::piGetDataAccess() { return static_cast<IDataAccess*>(m_piAcces); }

}  // namespace vj::test

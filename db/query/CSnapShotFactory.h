// CSnapShotFactory: builds what a view of one source needs before it can
// fill, starting with its own table description: the items of the item
// list (every item of the source for "*" or an empty list), each a copy
// of the source's, laid out after the routing zone that keeps the source
// record's position (no zone in the modes without routing, 1 to 3). A
// composite key comes after its components, the components it needs that
// the list does not name being added first. Every ordinary item of a view
// can be sorted and searched: an item that is no key and no memo becomes
// an ascending key with duplicates; over a source of several tables a
// unique key becomes a key with duplicates.
//
// Then the view itself, in this order: its memory table (data type 4)
// made by the table manager, its data access parameters, the view of the
// factory's kind on that table with its item values and its source(s).
// The factory holds one reference on each until it is destroyed; the
// caller takes its own on the view (pclGetSnapShot) first.
//
// Errors of the list (71016 bad name, 71905 unknown item, 72301 "*" with
// other names) are thrown; what was built so far goes with the factory.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "util/platform/VJTypes.h"

namespace vj {

class CDataAccess;
class CDataAccessParameters;
class CItem;
class CSnapShot;
class CTable;
class CTableDesc;
class CTableManager;

class CSnapShotFactory {
 public:
  // Modes of a view: 0 with routing, 1 to 3 without.
  static constexpr int kMODE_ROUTAGE = 0;

  CSnapShotFactory() = default;
  // The factory of that table manager's views (needed by xInit).
  explicit CSnapShotFactory(CTableManager* pclTableManager) : m_pclTableManager(pclTableManager) {}
  virtual ~CSnapShotFactory();
  CSnapShotFactory(const CSnapShotFactory&) = delete;
  CSnapShotFactory& operator=(const CSnapShotFactory&) = delete;

  // The destination description of a view of the source (the factory's
  // reference; the caller takes its own to keep it).
  CTableDesc* xpclInitSSTableDesc(const wchar_t* pszNom, CDataAccess* pclSource, const wchar_t* pszItems, int eMode);
  CTableDesc* pclGetTableDesc() const { return m_pclDesc; }
  // The whole view of one source: description, table, parameters, view.
  void xInit(const wchar_t* pszNom, CDataAccess* pclSource, const wchar_t* pszItems, int eMode);
  // The view built (the factory's reference).
  CSnapShot* pclGetSnapShot() const { return m_pclSnapShot; }

 protected:
  virtual u32 _vnGetRoutingSize();
  // The view's own memory table on the description.
  virtual void _vxInitSSTable();
  // The parameters of the view's name, the view of the factory's kind and
  // its item values.
  void _xInitSSAccess(int eMode);
  virtual CSnapShot* _vxpclGetSnapShot(CDataAccessParameters* pclParametres, int eMode);
  virtual void _vxAddItemDatas();
  virtual void _vxAddItemsDst(u32 nOffset);
  // Adds the copy unless the destination has an item of that name; false
  // (the copy freed) when not added.
  virtual bool _vxbAddItemDst(CItem* pclItem, CDataAccess* pclSource);
  void _xSnapShot_InitTableDescProperties();
  // The table properties a view's description takes from its source's:
  // format, size class, replication, transactions, spacing, journal,
  // ciphers and memo packing.
  static void s_CopySourceTableProperties(CTableDesc* pclDesc, const CTableDesc& clSource);
  // The description's properties (the source's, data type 4).
  virtual void _vxInitTableDescProperties() { _xSnapShot_InitTableDescProperties(); }
  // A new view description under m_pszNom: properties, the items after the
  // routing zone, record size, keys and memos (the factory's reference);
  // a failure destroys it.
  CTableDesc* _xpclNewTableDesc(bool bRoutage);
  void _xAddItemsSrc(u32& nOffset, CDataAccess* pclSource, const std::vector<std::wstring>& tabNoms);
  // The same from a source's description alone (pclSource may be null: it
  // is only handed to _vxbAddItemDst); over several tables (bMonoTable
  // false) unique keys become keys with duplicates.
  void _xAddItemsSrc(u32& nOffset, const CTableDesc* pclDescSource, bool bMonoTable, CDataAccess* pclSource,
                     const std::vector<std::wstring>& tabNoms);
  // The same, every name of the list searched in the source and each copy
  // in the destination (the road when the items cannot be taken by their
  // places, s_bItemsParLeurPlace).
  void _xAddItemsSrcParNom(u32& nOffset, const CTableDesc* pclDescSource, bool bMonoTable, CDataAccess* pclSource,
                           const std::vector<std::wstring>& tabNoms);
  // A copy of the source's item (none: nothing) at the offset, which moves
  // past it when the description takes it.
  void _xAddItemToTableDescDest(const CItem* pclItemSource, bool bMonoTable, CDataAccess* pclSource, u32& nOffset);
  CItem* _xpclSnapShot_GetItemCopy(const CItem* pclSource, bool bMonoTable) const;
  // "" or "*" over this source would expand to its every item, each
  // the description's item of its place as s_bItemsParLeurPlace asks
  // (the forms' distinctness aside, which the check answers).
  bool __bListeDesPlaces(const CDataAccess* pclSource) const;

  // The list names every item of the description in its order, each by its
  // very name, no item a composite key, no alias, no two names of one
  // compared form (QBMISC_sNomCompare under the locale of now): a search of
  // each name finds the item of its place, as CIndexNoms would, and the
  // items can be taken by their places. Up to kITEMS_PAR_PLACE_MAX items,
  // each form shorter than CNomCompare keeps in place.
  static constexpr std::size_t kITEMS_PAR_PLACE_MAX = 16;
  // eFormes: the forms' distinctness to make (kFORMES_A_FAIRE) or as the
  // list's extraction found it.
  static constexpr int kFORMES_A_FAIRE = 0;
  static constexpr int kFORMES_DISTINCTES = 1;
  static constexpr int kFORMES_NON_DISTINCTES = 2;
  static bool s_bItemsParLeurPlace(const CTableDesc& clDesc, const std::vector<std::wstring>& tabNoms,
                                   int eFormes = kFORMES_A_FAIRE);

  // A description's items by name as CTableDesc::pclGetItem finds them
  // (the first item of the name's compared form, QBMISC_sNomCompare, the
  // name taken to its item through the description's aliases first), in
  // one compared form a name and one an item, where pclGetItem compares
  // the name with every item: a list of n names over m items costs n + m
  // forms, not n times m comparisons. The items the description gained
  // since the last search are taken in at the next; the description only
  // grows while the index serves. Up to kINDEX_NOMS_SEUIL items the
  // description answers itself, unless the index keeps its own forms: a
  // description being built, which grows between its searches, would make
  // its table of names again at each (a lock, a copy of the name and a
  // second form an item); its own forms then sit in a short list, and the
  // form a search made for the item about to be added is kept for it
  // (Prend).
  class CIndexNoms {
   public:
    static constexpr std::size_t kINDEX_NOMS_SEUIL = 16;
    explicit CIndexNoms(const CTableDesc* pclDesc, bool bFormesPropres = false)
        : m_pclDesc(pclDesc), m_bFormesPropres(bFormesPropres) {}
    // REQUIRES: a description set (constructor or Reset).
    CItem* pclCherche(const wchar_t* pszNom);
    // REQUIRES: pclItem was just added to the description, after a search
    // of its very name (pclCherche) that found nothing. Takes it in with
    // the form that search made, without a second one.
    void Prend(const CItem* pclItem);
    // Serves that description (null: none), nothing taken in yet.
    void Reset(const CTableDesc* pclDesc);
    const CTableDesc* pclGetDesc() const { return m_pclDesc; }

   private:
    // The items added since the last search, each with its form.
    void __PrendNouveaux();
    void __Ajoute(CItem* pclItem, std::wstring&& sForme);

    const CTableDesc* m_pclDesc;
    bool m_bFormesPropres;
    std::vector<std::wstring> m_tabFormes;  // own forms of a short description, in item order
    std::unordered_map<std::wstring, CItem*> m_tabItems;  // the first item of each form
    std::size_t m_nIndexes = 0;                            // the items taken in
    // The last search's form, when it is the form of the name as given (no
    // alias took it elsewhere), and that name.
    std::wstring m_sDerniereForme;
    const wchar_t* m_pszDernierNom = nullptr;
  };

  // The view's name, the caller's text (xpclInitSSTableDesc): read only
  // while the view is made, under the call that gave it.
  const wchar_t* m_pszNom = L"";
  CTableDesc* m_pclDesc = nullptr;      // one reference
  CDataAccess* m_pclSource = nullptr;   // one table-manager reference
  std::wstring m_sItems;
  std::vector<std::wstring> m_tabNoms;  // the names of the list, "*" expanded
  // Their forms' distinctness as the extraction found it: m_tabNoms is
  // written there alone.
  int m_eFormesNoms = kFORMES_A_FAIRE;
  // The list ("" or "*") names every item of the source by its place, in
  // the description's order, its forms distinct (m_tabNoms is left empty
  // then).
  bool m_bParLeurPlace = false;
  bool m_bCaches = true;                // hidden items in "*"
  CTableManager* m_pclTableManager = nullptr;
  CTable* m_pclTable = nullptr;        // one table reference
  CSnapShot* m_pclSnapShot = nullptr;  // one table-manager reference
  // The parameters of the view's name as _vxInitSSTable found them (the
  // registry's, held by it under the name): _xInitSSAccess, run next under
  // the same section, takes them without looking the name up again.
  CDataAccessParameters* m_pclParametresNom = nullptr;
  CIndexNoms m_clNomsDst{nullptr, true};  // m_pclDesc's items while _vxAddItemsDst adds them
  // While items of distinct forms (s_bItemsParLeurPlace) go into a
  // destination that had none: _vxbAddItemDst adds each without a search.
  bool m_bAjoutsDistincts = false;

 private:
  // Sets m_bAjoutsDistincts for its scope when the destination has no item
  // yet.
  class CAjoutsDistincts {
   public:
    explicit CAjoutsDistincts(CSnapShotFactory* pcl);
    ~CAjoutsDistincts() { m_pcl->m_bAjoutsDistincts = m_bAvant; }
    CAjoutsDistincts(const CAjoutsDistincts&) = delete;
    CAjoutsDistincts& operator=(const CAjoutsDistincts&) = delete;

   private:
    CSnapShotFactory* m_pcl;
    bool m_bAvant;
  };
};

// The factory of a view joining two sources: every visible item of the
// first, then of the second, the routing of both. The first source's
// items keep their names and get the alias "<source>_<item>"; an item of
// the second whose name the first has takes the name "<source>_<item>"
// (its GUID cleared); the second join item is no item of its own but an
// alias of the first, "<second source>_<second join item>".
class CSnapShotFactoryJoin final : public CSnapShotFactory {
 public:
  using CSnapShotFactory::CSnapShotFactory;
  ~CSnapShotFactoryJoin() override;
  // The whole joined view of the two sources.
  void xInitJoin(const wchar_t* pszNom, CDataAccess* pclSource1, CDataAccess* pclSource2, const wchar_t* pszJoin1,
                 const wchar_t* pszJoin2);
  CTableDesc* xpclInitJoinTableDesc(const wchar_t* pszNom, CDataAccess* pclSource1, CDataAccess* pclSource2,
                                    const wchar_t* pszJoin1, const wchar_t* pszJoin2);

 protected:
  u32 _vnGetRoutingSize() override;
  void _vxAddItemsDst(u32 nOffset) override;
  bool _vxbAddItemDst(CItem* pclItem, CDataAccess* pclSource) override;
  CSnapShot* _vxpclGetSnapShot(CDataAccessParameters* pclParametres, int eMode) override;

  CDataAccess* m_pclSource2 = nullptr;  // one table-manager reference
  std::vector<std::wstring> m_tabNoms2;
  std::wstring m_sJoin1;
  std::wstring m_sJoin2;
};

// The factory of a view merging two sources of the same items: the items
// of the first source, after a routing zone as large as the larger of the
// two sources' routings plus the u32 that names the record's source; the
// view supports nulls when either source does.
class CSnapShotFactoryFusion final : public CSnapShotFactory {
 public:
  using CSnapShotFactory::CSnapShotFactory;
  ~CSnapShotFactoryFusion() override;
  // The whole merged view of the two sources.
  void xInitFusion(const wchar_t* pszNom, CDataAccess* pclSource1, CDataAccess* pclSource2, int eOperation);
  CTableDesc* xpclInitFusionTableDesc(const wchar_t* pszNom, CDataAccess* pclSource1, CDataAccess* pclSource2,
                                      int eOperation);

 protected:
  u32 _vnGetRoutingSize() override;
  CSnapShot* _vxpclGetSnapShot(CDataAccessParameters* pclParametres, int eMode) override;

  CDataAccess* m_pclSource2 = nullptr;  // one table-manager reference
  int m_eOperation = 0;
};

}  // namespace vj

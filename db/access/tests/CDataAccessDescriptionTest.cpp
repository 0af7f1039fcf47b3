// A data access taking a new description: the same one or a compatible one
// keeps the item values (switched to the new items), another one rebuilds
// them and converts the current record by item name, a new item taking its
// default value and a value that does not convert keeping it (the
// table access converts its original record too); asked to be
// told, the access refuses an incompatible description and keeps its own.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/files/CMemoQBText.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CRecordQB.h"
#include "db/table/CTableQB.h"
#include "db/tables/CTableAccess.h"
#include "db/tables/CTableDesc.h"
#include "tests/support/ErreurDe.h"
#include "tests/support/FakeStrMemAlloc.h"

namespace vj {

namespace {

using test::nErreurDe;

struct STItemDesc {
  const wchar_t* pszNom;
  u16 nStockage;
  u32 nTaille;
};

// A description of those items with its default record (one reference,
// the caller's).
CTableDesc* pclDescDesc(const std::vector<STItemDesc>& tab, bool bNull = false) {
  auto* pcl = new CTableDesc();
  pcl->dwAddRef();
  pcl->m_sNomLogique = L"CLIENT";
  pcl->m_bNull = bNull;
  for (const STItemDesc& st : tab) pcl->pclAddItem(new CItem(st.pszNom, st.nStockage, st.nTaille));
  pcl->ReComputeRecordSize();
  pcl->__UpdateTabKey();
  pcl->__UpdateTabMemo();
  pcl->xCreateDefaultRecord();
  return pcl;
}

const std::vector<STItemDesc> kDESC_BASE = {{L"NOM", CItem::TYPE_TEXTE, 10}, {L"N", 4, 4}};

// A table access on a description (its table's files never made), its
// current record a copy of the default one with NOM "Dupont", N 42 and the
// number 7, its original record one with NOM "Martin".
class AccesDecrit {
 public:
  explicit AccesDecrit(CTableDesc* pclDesc) {
    m_pclTable = new CTableQB(L"/nulle/part/client", 1031, 1);
    m_pclTable->_AddRefQBManager(0);
    m_pclTable->xInit(nullptr, pclDesc, nullptr, nullptr, nullptr);
    m_pclAcces = CTableAccess::pclCreateTableAccess(L"CLIENT", m_pclTable, nullptr, nullptr, 1, 0);
    m_pclAcces->SetTableDesc(pclDesc);
    m_pclAcces->xAddItemDatasToDataAccess(pclDesc);
    m_pclAcces->SetCurrentRecord(pclEnregistrement(pclDesc, "Dupont", 7));
    m_pclAcces->SetOriginalRecord(pclEnregistrement(pclDesc, "Martin", 7));
  }
  ~AccesDecrit() {
    delete m_pclAcces;
    m_pclTable->dwReleaseQBManager(0);
  }
  AccesDecrit(const AccesDecrit&) = delete;
  AccesDecrit& operator=(const AccesDecrit&) = delete;
  // A clone comes without reference: the slot takes the first.
  static CRecordQB* pclEnregistrement(CTableDesc* pclDesc, const char* pszNom, i64 n) {
    CRecordQB* pcl = dynamic_cast<CRecordQB*>(pclDesc->pclGetDefaultRecord())->vxpclGetClone(7);
    std::memcpy(pcl->pGetValue(pclDesc->pclGetItem(L"NOM"), 0), pszNom, std::strlen(pszNom));
    const i32 nN = 42;
    std::memcpy(pcl->pGetValue(pclDesc->pclGetItem(L"N"), 0), &nN, 4);
    pcl->m_llNumero = n;
    return pcl;
  }
  CDataAccess& cl() { return *m_pclAcces; }
  std::string sTexte(const wchar_t* pszItem, const CRecord* pcl = nullptr) {
    const CItem* pclItem = m_pclAcces->pclGetTableDesc()->pclGetItem(pszItem);
    if (pcl == nullptr) pcl = m_pclAcces->vpclGetCurrentRecord();
    const char* p = reinterpret_cast<const char*>(const_cast<CRecord*>(pcl)->pGetValue(pclItem, 0));
    return std::string(p, strnlen(p, pclItem->m_nTaille));
  }
  i32 nNombre(const wchar_t* pszItem) {
    i32 n = 0;
    std::memcpy(
        &n, m_pclAcces->vpclGetCurrentRecord()->pGetValue(m_pclAcces->pclGetTableDesc()->pclGetItem(pszItem), 0), 4);
    return n;
  }

 private:
  CTableQB* m_pclTable = nullptr;
  CTableAccess* m_pclAcces = nullptr;
};

TEST(DataAccessDescription, TheSameDescriptionKeepsEverything) {
  CTableDesc* pclA = pclDescDesc(kDESC_BASE);
  AccesDecrit st(pclA);
  CItemData* pclNom = st.cl().pclGetItemData(L"NOM");
  CRecord* pclCourant = st.cl().vpclGetCurrentRecord();
  st.cl().xSetTableDesc(pclA, true);
  EXPECT_EQ(st.cl().pclGetTableDesc(), pclA);
  EXPECT_EQ(st.cl().pclGetItemData(L"NOM"), pclNom);
  EXPECT_EQ(st.cl().vpclGetCurrentRecord(), pclCourant);
  pclA->dwRelease();
}

TEST(DataAccessDescription, ACompatibleDescriptionKeepsTheItemValuesOnItsItems) {
  CTableDesc* pclA = pclDescDesc(kDESC_BASE);
  CTableDesc* pclB = pclDescDesc(kDESC_BASE);
  AccesDecrit st(pclA);
  CItemData* pclNom = st.cl().pclGetItemData(L"NOM");
  st.cl().xSetTableDesc(pclB, true);
  EXPECT_EQ(st.cl().pclGetTableDesc(), pclB);
  ASSERT_EQ(st.cl().pclGetItemData(L"NOM"), pclNom);
  EXPECT_EQ(pclNom->pclGetItem(), pclB->pclGetItem(L"NOM"));
  EXPECT_EQ(st.sTexte(L"NOM"), "Dupont");
  pclA->dwRelease();
  pclB->dwRelease();
}

TEST(DataAccessDescription, AnAddedItemRebuildsTheItemValuesAndConvertsTheRecord) {
  CTableDesc* pclA = pclDescDesc(kDESC_BASE);
  CTableDesc* pclB = pclDescDesc({{L"AGE", 4, 4}, {L"NOM", CItem::TYPE_TEXTE, 20}, {L"N", 4, 4}});
  AccesDecrit st(pclA);
  CItemData* pclNom = st.cl().pclGetItemData(L"NOM");
  pclNom->AddRef();
  st.cl().xSetTableDesc(pclB, false);
  EXPECT_EQ(st.cl().pclGetTableDesc(), pclB);
  EXPECT_EQ(st.cl().nGetNumItemData(), 3u);
  EXPECT_NE(st.cl().pclGetItemData(L"NOM"), pclNom);
  EXPECT_EQ(st.cl().pclGetItemData(L"NOM")->pclGetItem(), pclB->pclGetItem(L"NOM"));
  EXPECT_EQ(st.cl().vpclGetCurrentRecord()->vllGetRecnum(), 7);
  EXPECT_EQ(st.sTexte(L"NOM"), "Dupont");
  EXPECT_EQ(st.nNombre(L"N"), 42);
  EXPECT_EQ(st.nNombre(L"AGE"), 0);
  EXPECT_EQ(st.sTexte(L"NOM", st.cl().vpclGetOriginalRecord()), "Martin");
  pclNom->dwRelease();
  pclA->dwRelease();
  pclB->dwRelease();
}

TEST(DataAccessDescription, AValueThatDoesNotConvertKeepsTheDefaultAndItsDefinedState) {
  CTableDesc* pclA = pclDescDesc(kDESC_BASE, true);
  // NOM becomes a number: a text does not cast without the machine.
  CTableDesc* pclB = pclDescDesc({{L"NOM", 4, 4}, {L"N", 4, 4}}, true);
  AccesDecrit st(pclA);
  st.cl().vpclGetCurrentRecord()->vItemValueDefined(pclA->pclGetItem(L"N"), false, static_cast<u32>(-1));
  st.cl().xSetTableDesc(pclB, false);
  EXPECT_EQ(st.nNombre(L"NOM"), 0);
  EXPECT_TRUE(st.cl().vpclGetCurrentRecord()->vbItemValueDefined(pclB->pclGetItem(L"NOM")));
  EXPECT_FALSE(st.cl().vpclGetCurrentRecord()->vbItemValueDefined(pclB->pclGetItem(L"N")));
  pclA->dwRelease();
  pclB->dwRelease();
}

TEST(DataAccessDescription, AnIncompatibleDescriptionWithRaiseIsRefusedAndTheOldOneStays) {
  CTableDesc* pclA = pclDescDesc(kDESC_BASE);
  CTableDesc* pclB = pclDescDesc({{L"NOM", CItem::TYPE_TEXTE, 20}, {L"N", 4, 4}});
  AccesDecrit st(pclA);
  CItemData* pclNom = st.cl().pclGetItemData(L"NOM");
  EXPECT_EQ(nErreurDe([&] { st.cl().xSetTableDesc(pclB, true); }), 72131u);
  EXPECT_EQ(st.cl().pclGetTableDesc(), pclA);
  EXPECT_EQ(st.cl().pclGetItemData(L"NOM"), pclNom);
  EXPECT_EQ(pclNom->pclGetItem(), pclA->pclGetItem(L"NOM"));
  // Without raise the same description is taken.
  st.cl().vxSetTableDesc(pclB);
  EXPECT_EQ(st.cl().pclGetTableDesc(), pclB);
  EXPECT_EQ(st.sTexte(L"NOM"), "Dupont");
  pclA->dwRelease();
  pclB->dwRelease();
}

TEST(DataAccessDescription, ATextMemoMadeAStringCarriesItsLoadedBytes) {
  test::CFakeStrMemAlloc clAlloc;
  test::CInstalleStrMemAlloc clInstalle(&clAlloc);
  CTableDesc* pclA = pclDescDesc({{L"NOM", CItem::TYPE_TEXTE, 10}, {L"N", 4, 4}, {L"M", CItem::TYPE_MEMO_TEXTE, 8},
                                  {L"M2", CItem::TYPE_MEMO_TEXTE, 8}});
  CTableDesc* pclB = pclDescDesc({{L"NOM", CItem::TYPE_TEXTE, 10}, {L"N", 4, 4}, {L"M", CItem::TYPE_TEXTE, 20},
                                  {L"M2", CItem::TYPE_TEXTE, 20}});
  AccesDecrit st(pclA);
  auto* pclMemo = new CMemoQBText();
  pclMemo->SetData(reinterpret_cast<const u8*>("texte du memo"), 13);
  st.cl().vpclGetCurrentRecord()->SetMemo(0, pclMemo);
  st.cl().xSetTableDesc(pclB, false);
  EXPECT_EQ(st.sTexte(L"M"), "texte du memo");
  // The second memo was never loaded: the default value.
  EXPECT_EQ(st.sTexte(L"M2"), "");
  EXPECT_EQ(st.sTexte(L"NOM"), "Dupont");
  pclA->dwRelease();
  pclB->dwRelease();
}

TEST(DataAccessDescription, ATextMadeAMemoBecomesTheMemosData) {
  test::CFakeStrMemAlloc clAlloc;
  test::CInstalleStrMemAlloc clInstalle(&clAlloc);
  CTableDesc* pclA = pclDescDesc(kDESC_BASE);
  CTableDesc* pclB = pclDescDesc({{L"NOM", CItem::TYPE_MEMO_TEXTE, 8}, {L"N", 4, 4}});
  AccesDecrit st(pclA);
  st.cl().xSetTableDesc(pclB, false);
  const CRecord* pcl = st.cl().vpclGetCurrentRecord();
  const CRecord::stMEMODEFINE* pst = pcl->pstGetMemoDefine(0);
  const auto* pclMemo = pst != nullptr ? dynamic_cast<const CMemo*>(pst->pclMemo) : nullptr;
  ASSERT_NE(pclMemo, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(pclMemo->xpbyGetBuf()), pclMemo->xdwGetSize()), "Dupont");
  // The record's memo reference is not the text's bytes.
  i64 o = 0;
  std::memcpy(&o, const_cast<CRecord*>(pcl)->pGetValue(pclB->pclGetItem(L"NOM"), 0), 8);
  EXPECT_NE(std::memcmp(&o, "Dupont", 6), 0);
  pclA->dwRelease();
  pclB->dwRelease();
}

TEST(DataAccessDescription, AnAccessWithoutDescriptionTakesTheNewOne) {
  CTableDesc* pclA = pclDescDesc(kDESC_BASE);
  CDataAccess cl(L"CLIENT", nullptr, nullptr);
  cl.xSetTableDesc(pclA, true);
  EXPECT_EQ(cl.pclGetTableDesc(), pclA);
  EXPECT_EQ(cl.nGetNumItemData(), 0u);
  pclA->dwRelease();
}

}  // namespace

}  // namespace vj

// The item description: the types an engine type gives, the key flags and
// their component mirror, components, key sizes, the Unicode sorts of
// composed keys, storage of computed columns, null and timestamps.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "db/files/CQBConvertKey.h"
#include "db/items/CItem.h"
#include "db/tables/CTableDesc.h"
#include "tests/support/FakeUnicodeManager.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

// Checks an item's rules on small objects built from a name, a storage type, a size and sometimes
// a dimension, setting members directly where a test needs a given state. Composed keys are made
// by setting the flags in m_wCle and filling entries with SetComponent; one test lets a table
// description bind the entries instead. The collation tests replace the Unicode manager held by
// CQBConvertKey with a fake one that counts the locales it makes and those still alive. That count
// shows who keeps a collator and when it is given back, also when several threads ask at once.
TEST(Item, TypesOfAnEngineType) {
  const struct {
    u16 eQBType;
    int nStockage;
    u16 wTypeKL;
  } cas[] = {{2, 1, 18},   {15, 12, 19}, {33, 4, 8},    {39, 20, 110}, {40, 21, 16},
             {41, 22, 13}, {42, 23, 135}, {43, 24, 136}, {1, -1, 0},   {44, -1, 0}};
  for (const auto& c : cas) {
    int nStockage = 0;
    // Both variables start at values other than the failure results, so types 1 and 44 pass only
    // if the call writes -1 and 0 even when it returns false.
    u16 wKL = 1;
    EXPECT_EQ(CItem::s_bTypesOfQBType(c.eQBType, &nStockage, &wKL), c.nStockage >= 0) << c.eQBType;
    EXPECT_EQ(nStockage, c.nStockage) << c.eQBType;
    EXPECT_EQ(wKL, c.wTypeKL) << c.eQBType;
  }
  CItem cl(L"U", 0, 102);
  cl.SetAnalysisType(39);
  EXPECT_EQ(cl.m_nType, CItem::TYPE_UNICODE);
  EXPECT_EQ(cl.wGetKLType(), 110);
}

TEST(Item, KeyFlagsAndTheirMirrorInEntryZero) {
  CItem cl(L"K", 4, 4);
  cl.m_bCle = true;
  cl.m_wCle = CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT;
  // Clearing ascending sets descending in its place and leaves the other flags alone, here the one
  // for duplicates.
  cl.SetAscendant(false);
  EXPECT_EQ(cl.m_wCle, CItem::kCLE_DOUBLONS | CItem::kCLE_DESCENDANT);
  cl.SetIgnoreCase(true);
  ASSERT_EQ(cl.nGetNumComponents(), 1);
  // Entry 0 of a simple key repeats the whole of m_wCle and points to the item itself, so code
  // that walks components can treat simple and composed keys alike.
  EXPECT_EQ(cl.m_tabComposantes[0].wFlags, CItem::kCLE_DOUBLONS | CItem::kCLE_DESCENDANT | CItem::kCLE_IGNORE_CASSE);
  EXPECT_EQ(cl.m_tabComposantes[0].pclItem, &cl);
  cl.SetIgnoreCase(false);
  EXPECT_EQ(cl.m_wCle & CItem::kCLE_IGNORE_CASSE, 0);
  // On a composed key the setters address a component.
  CItem clC(L"KC", CItem::TYPE_BINAIRE, 12);
  clC.m_wCle = CItem::kCLE_COMPOSEE | CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT;
  // The key has no entries yet, so addressing component 1 makes the table grow to two. The flag
  // goes into that entry only and m_wCle stays as it was.
  clC.SetIgnoreAccent(true, 1);
  ASSERT_EQ(clC.nGetNumComponents(), 2);
  EXPECT_EQ(clC.m_tabComposantes[1].wFlags, CItem::kCLE_IGNORE_ACCENTS);
  EXPECT_EQ(clC.m_wCle & CItem::kCLE_IGNORE_ACCENTS, 0);
}

TEST(Item, ComponentsTakeTheirFlags) {
  CItem clCle(L"A", 4, 4);
  clCle.m_bCle = true;
  clCle.m_wCle = CItem::kCLE_UNIQUE | CItem::kCLE_DESCENDANT;
  CItem clSimple(L"B", 1, 11);
  CItem clC(L"AB", CItem::TYPE_BINAIRE, 14);
  clC.m_wCle = CItem::kCLE_COMPOSEE | CItem::kCLE_DOUBLONS;
  // Flags of 0 mean that the entry takes them from the component: a key item passes on its own
  // m_wCle, an item that is no key gives plain ascending. Other values are stored as given, so
  // kCLE_IGNORE_CASSE alone comes without ascending.
  clC.SetComponent(0, &clCle, 0);
  clC.SetComponent(1, &clSimple, 0);
  EXPECT_EQ(clC.m_tabComposantes[0].wFlags, CItem::kCLE_UNIQUE | CItem::kCLE_DESCENDANT);
  EXPECT_EQ(clC.m_tabComposantes[1].wFlags, CItem::kCLE_ASCENDANT);
  clC.SetComponent(1, &clSimple, CItem::kCLE_IGNORE_CASSE);
  EXPECT_EQ(clC.m_tabComposantes[1].wFlags, CItem::kCLE_IGNORE_CASSE);
  // A copy belongs to no description: its components are unbound.
  const CItem clCopie(clC);
  // The entry stays, and only its pointer is null until something binds it again.
  EXPECT_EQ(clCopie.m_tabComposantes[0].pclItem, nullptr);
  EXPECT_EQ(clCopie.m_tabComposantes.size(), 2u);
}

TEST(Item, KeySizes) {
  CItem clBinaire(L"B", CItem::TYPE_BINAIRE, 52);
  EXPECT_EQ(clBinaire.nGetKeySize(), 100u);
  EXPECT_EQ(clBinaire.m_nTailleCle, 0u);  // not cached
  CItem clTexte(L"T", CItem::TYPE_TEXTE, 51);
  EXPECT_EQ(clTexte.nGetKeySize(), 51u);
  // A size set by hand wins over the computed one.
  clTexte.SetKeySize(7);
  EXPECT_EQ(clTexte.nGetKeySize(), 7u);
  // A composed key of an 8-byte integer and a Unicode text of 20 bytes:
  // summed once, then cached.
  CItem clEntier(L"I", 5, 8);
  CItem clUnicode(L"U", CItem::TYPE_UNICODE, 20);
  CItem clC(L"IU", CItem::TYPE_BINAIRE, 28);
  clC.m_wCle = CItem::kCLE_COMPOSEE | CItem::kCLE_DOUBLONS;
  clC.SetComponent(0, &clEntier, 0);
  clC.SetComponent(1, &clUnicode, 0);
  EXPECT_EQ(clC.nGetKeySize(), 28u);
  EXPECT_EQ(clC.m_nTailleCle, 28u);
  // The sum is 8 + 20 = 28. With the new size it would be 48, but the cached value stays, so
  // changing a component does not reach a key whose size was already asked for.
  clUnicode.m_nTaille = 40;
  EXPECT_EQ(clC.nGetKeySize(), 28u);
}

TEST(Item, UnicodeSortsOfComposedKeys) {
  CItem clU(L"U", CItem::TYPE_UNICODE, 42);
  clU.SetUnicodeSortFromLocal(CItem::kLOCALE_TRI_RAPIDE);
  EXPECT_EQ(clU.m_wCle, CItem::kCLE_TRI_RAPIDE);
  clU.SetUnicodeSortFromLocal(CItem::kLOCALE_TRI_BINAIRE);
  EXPECT_EQ(clU.m_wCle, CItem::kCLE_TRI_BINAIRE);
  // A locale name that is neither of the two special ones clears both sort flags, which leaves the
  // linguistic sort.
  clU.SetUnicodeSortFromLocal(L"fr\tFR");
  EXPECT_EQ(clU.m_wCle, 0);
  CItem clI(L"I", 4, 4);
  CItem clC(L"C", CItem::TYPE_BINAIRE, 46);
  clC.SetComponent(0, &clI, 0);
  clC.SetComponent(1, &clU, 0);
  EXPECT_FALSE(clC.bComposedWithUnicode_());  // not a composed key yet
  clC.m_wCle = CItem::kCLE_COMPOSEE | CItem::kCLE_DOUBLONS;
  EXPECT_TRUE(clC.bComposedWithUnicode_());
  EXPECT_TRUE(clC.bComposedWithUnicodeLinguistic_());
  EXPECT_FALSE(clC.bComposedWithUnicodeFastBinary_());
  // The flag is set in the entry while clU itself keeps m_wCle at 0: the sort of a composed key is
  // read from its entries, not from their items.
  clC.m_tabComposantes[1].wFlags |= CItem::kCLE_TRI_RAPIDE;
  EXPECT_FALSE(clC.bComposedWithUnicodeLinguistic_());
  EXPECT_TRUE(clC.bComposedWithUnicodeFastBinary_());
}

TEST(Item, ComputedColumnsNullAndTimestamps) {
  CItem cl(L"C", 4, 4);
  EXPECT_TRUE(cl.bStocke());
  cl.m_sExpression = L"A+1";
  EXPECT_FALSE(cl.bStocke());  // neither persisted nor native
  cl.m_byCalcule = CItem::kETAT_PERSISTE;
  EXPECT_TRUE(cl.bStocke());
  cl.m_byCalcule = CItem::kETAT_NATIF_PRESENT;
  EXPECT_TRUE(cl.bStocke());
  EXPECT_TRUE(cl.bComputedNullAllowed());
  // Null is refused for any one of three reasons, tried in turn: this option, a dimension above 1,
  // or an automatic identifier type.
  cl.m_nOptions = CItem::kOPTION_NULL_REFUSE;
  EXPECT_FALSE(cl.bComputedNullAllowed());
  CItem clTableau(L"T", 4, 4, 3);
  EXPECT_FALSE(clTableau.bComputedNullAllowed());
  CItem clId(L"ID", 5, 8);
  clId.m_nTypeAnalyse = CItem::kANALYSE_IDAUTO_8;
  EXPECT_FALSE(clId.bComputedNullAllowed());
  cl.SetTimestampType(2);
  EXPECT_TRUE(cl.vbIsTimestamp());
  // After 3 the type still reads 2, the value set just before.
  cl.SetTimestampType(3);
  EXPECT_EQ(cl.nGetTimestampType(), 2);
  EXPECT_TRUE(cl.vbIsTimestampInsertUpdate());
  EXPECT_FALSE(cl.vbIsTimestampInsert());
  cl.SetTimestampType(1);
  // Going from 2 to 1 must also remove the modification bit, or the item would carry both.
  EXPECT_EQ(cl.m_nOptions & (CItem::kOPTION_TIMESTAMP_INSERTION | CItem::kOPTION_TIMESTAMP_MODIFICATION),
            CItem::kOPTION_TIMESTAMP_INSERTION);
  cl.SetTimestampType(0);
  EXPECT_FALSE(cl.vbIsTimestamp());
  // Setting the default at index 2 makes the table grow to 3 entries; those before it stay plain
  // values.
  cl.xSetDefaultExpression(2, L"Now()", true);
  ASSERT_EQ(cl.m_tabDefauts.size(), 3u);
  EXPECT_TRUE(cl.m_tabDefauts[2].bComputed());
  EXPECT_FALSE(cl.m_tabDefauts[0].bComputed());
}

TEST(Item, TheDescriptionBindsComponentsAndCountsStoredMemos) {
  auto* pcl = new CTableDesc();
  pcl->dwAddRef();
  pcl->pclAddItem(new CItem(L"A", 4, 4));
  pcl->pclAddItem(new CItem(L"M", CItem::TYPE_MEMO_TEXTE, 8))->m_sExpression = L"A";
  auto* pclC = pcl->pclAddItem(new CItem(L"C", CItem::TYPE_BINAIRE, 4));
  pclC->m_bCle = true;
  pclC->m_wCle = CItem::kCLE_COMPOSEE | CItem::kCLE_DOUBLONS;
  // The entry names its component by position in the description, 0 for A, and has no pointer
  // until ReComputeRecordSize binds it. The key size of 4 can be computed only after that.
  pclC->m_tabComposantes = {{0, CItem::kCLE_ASCENDANT}};
  EXPECT_FALSE(pcl->bHasMemoInFile());  // the only memo is a computed column
  pcl->ReComputeRecordSize();
  EXPECT_EQ(pclC->m_tabComposantes[0].pclItem, pcl->pclGetItem(0));
  EXPECT_EQ(pclC->nGetKeySize(), 4u);
  // A persisted computed column takes up storage, so its memo now counts as being in the file.
  pcl->pclGetItem(1)->m_byCalcule = CItem::kETAT_PERSISTE;
  EXPECT_TRUE(pcl->bHasMemoInFile());
  pcl->dwRelease();
}

// The engine's Unicode manager for a test's scope.
class ItemCollation : public ::testing::Test {
 protected:
  void SetUp() override {
    // The manager is shared by the whole process, so the former one is kept and put back
    // afterwards. TearDown runs before m_clUnicode is destroyed, so CQBConvertKey is not left
    // pointing at it.
    m_piAvant = CQBConvertKey::piGetUnicodeManager();
    CQBConvertKey::SetUnicodeManager(&m_clUnicode);
  }
  void TearDown() override { CQBConvertKey::SetUnicodeManager(m_piAvant); }

  test::CFakeUnicodeManager m_clUnicode;
  IUnicodeManager* m_piAvant = nullptr;
};

TEST_F(ItemCollation, OnlyUnicodeItemsThatNeedOneGetACollatorMadeOnce) {
  // The live count is static and spans tests, so the checks compare with its value at the start.
  // The inner block makes the items' destructors run before the last comparison.
  const int nVivantes = test::CFakeUnicodeManager::s_nNbLocalesVivantes();
  {
    CItem clTexte(L"T", CItem::TYPE_TEXTE, 11);
    EXPECT_EQ(clTexte.xpiGetCollator(), nullptr);
    CItem clU(L"U", CItem::TYPE_UNICODE, 42);
    clU.m_wCle = CItem::kCLE_DOUBLONS | CItem::kCLE_TRI_BINAIRE;
    EXPECT_EQ(clU.xpiGetCollator(), nullptr);  // binary sort, nothing ignored
    // Ignoring case calls for a collator even under the binary sort, which by itself needs none.
    clU.SetIgnoreCase(true);
    clU.m_sCollation = L"fr\tFR";
    ILocale* pi = clU.xpiGetCollator();
    ASSERT_NE(pi, nullptr);
    EXPECT_STREQ(m_clUnicode.pszDernierNom(), "fr\tFR");
    EXPECT_TRUE(m_clUnicode.bDerniereCasseIgnoree());
    EXPECT_EQ(clU.xpiGetCollator(), pi);
    EXPECT_EQ(m_clUnicode.nNbLocalesCreees(), 1);
    // A copy starts without one; the release goes with the item.
    CItem clCopie(clU);
    // The copy makes its own collator, the second one created. Freeing the original's then leaves
    // one more alive than at the start, the copy's.
    EXPECT_NE(clCopie.xpiGetCollator(), pi);
    EXPECT_EQ(m_clUnicode.nNbLocalesCreees(), 2);
    clU.FreeCollator();
    EXPECT_EQ(test::CFakeUnicodeManager::s_nNbLocalesVivantes(), nVivantes + 1);
  }
  EXPECT_EQ(test::CFakeUnicodeManager::s_nNbLocalesVivantes(), nVivantes);
}

TEST_F(ItemCollation, ComponentsShareTheirItemsCollatorUnlessTheirCaseRuleDiffers) {
  CItem clU(L"U", CItem::TYPE_UNICODE, 42);
  clU.m_sCollation = L"de";
  CItem clI(L"I", 4, 4);
  CItem clC(L"C", CItem::TYPE_BINAIRE, 44);
  clC.m_wCle = CItem::kCLE_COMPOSEE | CItem::kCLE_DOUBLONS;
  EXPECT_EQ(clU.xpiGetCollator(0), nullptr);  // not a composed key
  clC.SetComponent(0, &clI, 0);
  clC.SetComponent(1, &clU, CItem::kCLE_ASCENDANT);
  EXPECT_EQ(clC.xpiGetCollator(0), nullptr);
  ILocale* piItem = clC.xpiGetCollator(1);
  ASSERT_NE(piItem, nullptr);
  EXPECT_EQ(piItem, clU.xpiGetCollator());
  // Entry 0 holds the integer, which has no collator, hence null.
  EXPECT_EQ(clC.xpiGetCollator(7), nullptr);  // out of range: entry 0
  // The entry now ignores case and the item does not, so the entry needs a collator of its own. It
  // still takes its locale name from the item, and a second call returns the same one.
  clC.SetComponent(1, &clU, CItem::kCLE_ASCENDANT | CItem::kCLE_IGNORE_CASSE);
  ILocale* piEntree = clC.xpiGetCollator(1);
  ASSERT_NE(piEntree, nullptr);
  EXPECT_NE(piEntree, piItem);
  EXPECT_TRUE(m_clUnicode.bDerniereCasseIgnoree());
  EXPECT_STREQ(m_clUnicode.pszDernierNom(), "de");
  EXPECT_EQ(clC.xpiGetCollator(1), piEntree);
  EXPECT_EQ(m_clUnicode.nNbLocalesCreees(), 2);
}

TEST_F(ItemCollation, NoLocaleIsAnInternalErrorAndNothingIsKept) {
  m_clUnicode.SetRefuseLocales(true);
  CItem clU(L"U", CItem::TYPE_UNICODE, 42);
  try {
    clU.xpiGetCollator();
    ADD_FAILURE() << "a collator without locale";
  } catch (const CXError& cl) {
    EXPECT_EQ(cl.nGetUserErrorCode(), 72326u);
    EXPECT_NE(std::wstring(cl.pszGetDebugMessage()).find(L"=13.55"), std::wstring::npos);
  }
  m_clUnicode.SetRefuseLocales(false);
  // The failed attempt left nothing cached, so the same item succeeds once locales are available.
  EXPECT_NE(clU.xpiGetCollator(), nullptr);
}

TEST_F(ItemCollation, ThreadsOnASharedItemGetOneCollatorAndTheLosersAreReleased) {
  const int nVivantes = test::CFakeUnicodeManager::s_nNbLocalesVivantes();
  {
    CItem clU(L"U", CItem::TYPE_UNICODE, 42);
    clU.m_sCollation = L"fr";
    CItem clI(L"I", 4, 4);
    // Declared after clU and clI, the composed key is destroyed before the items its entries point
    // to.
    CItem clC(L"C", CItem::TYPE_BINAIRE, 44);
    clC.m_wCle = CItem::kCLE_COMPOSEE | CItem::kCLE_DOUBLONS;
    // Ignoring case only in the entry gives two collators to race for, the item's and the entry's.
    clC.SetComponent(0, &clU, CItem::kCLE_ASCENDANT | CItem::kCLE_IGNORE_CASSE);
    constexpr int kFils = 8;
    ILocale* apiItem[kFils] = {};
    ILocale* apiEntree[kFils] = {};
    std::vector<std::thread> tabFils;
    for (int i = 0; i < kFils; ++i)
      tabFils.emplace_back([&, i] {
        // Each thread writes only its own slot and the arrays are read after the joins, so they
        // need no lock.
        apiItem[i] = clU.xpiGetCollator();
        apiEntree[i] = clC.xpiGetCollator(0);
      });
    for (std::thread& t : tabFils) t.join();
    for (int i = 1; i < kFils; ++i) {
      EXPECT_EQ(apiItem[i], apiItem[0]);
      EXPECT_EQ(apiEntree[i], apiEntree[0]);
    }
    // One kept by the item, one by the entry: whatever a losing thread made
    // was given back at once.
    EXPECT_EQ(test::CFakeUnicodeManager::s_nNbLocalesVivantes(), nVivantes + 2);
    // A new component item in the entry drops the entry's collator.
    clC.SetComponent(0, &clI, CItem::kCLE_ASCENDANT);
    // What remains is the collator kept by clU, which goes with it at the end of the block.
    EXPECT_EQ(test::CFakeUnicodeManager::s_nNbLocalesVivantes(), nVivantes + 1);
  }
  EXPECT_EQ(test::CFakeUnicodeManager::s_nNbLocalesVivantes(), nVivantes);
}

}  // namespace

}  // namespace vj

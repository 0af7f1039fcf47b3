// The item type table: its rows, display names, masks, the machine type
// conversions and the compatibility rules of kinds of tables.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "db/items/CInfoType.h"
#include "db/items/CItem.h"

namespace vj {

namespace {

// Checks the item type table, which TYPERUB_Init builds behind the global gpclMapType and
// TYPERUB_Term removes, and the static rules on masks, conversions and connections. Each test on
// this fixture starts with a table built and ends with it removed, so nothing is carried to the
// next one through the global. Rows are read through TYPERUB_bGetType, by pointer or as a copy,
// and compared with literal values, so a changed row must be changed here too. The plain tests at
// the end never build the table.
class ItemTypeTable : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TYPERUB_bEstInit()) TYPERUB_Init();
  }
  void TearDown() override { TYPERUB_Term(); }
};

TEST_F(ItemTypeTable, HoldsThirtySixRowsAndNoneForTheGaps) {
  ASSERT_TRUE(TYPERUB_bEstInit());
  EXPECT_EQ(gpclMapType.load()->nGetCount(), 36u);
  int nLignes = 0;
  // Types 2 to 43 are 42 numbers; without the gaps 19 to 22, 31 and 32, 36 rows remain. Going on
  // to 59 checks that the numbers past the last row are refused too.
  for (eQBTYPES e = 0; e < 60; ++e) {
    // Starts as a non-null address that is never read, so the null check below proves that a
    // failed lookup clears the pointer itself.
    const CInfoType* pst = reinterpret_cast<const CInfoType*>(1);
    const bool bTrouve = TYPERUB_bGetType(e, &pst);
    const bool bSans = e <= 1 || (e >= 19 && e <= 22) || e == 31 || e == 32 || e > 43;
    EXPECT_EQ(bTrouve, !bSans) << e;
    if (!bTrouve) {
      EXPECT_EQ(pst, nullptr);
      EXPECT_TRUE(TYPERUB_csGetNomTypeFromQBType(e).empty()) << e;
    } else {
      ++nLignes;
      EXPECT_EQ(pst->eType, e);
      EXPECT_FALSE(pst->clNomType().empty()) << e;
    }
  }
  EXPECT_EQ(nLignes, 36);
}

TEST_F(ItemTypeTable, RowsKeepTheirProperties) {
  const struct {
    eQBTYPES e;
    int nTaille, nEntiers, nDecimales;
    u32 nIdRes, dwFlags;
    u16 wKL;
  } cas[] = {{39, 50, 0, 0, 25564, 0x6041, 110}, {2, 50, 0, 0, 28097, 0x2041, 18},  {17, 10, 17, 6, 28065, 0x802, 10},
             {23, 260, 0, 0, 28054, 0x2241, 23}, {41, 16, 32, 6, 25550, 0x2, 13},   {43, 4, 0, 0, 25910, 0x8040, 136},
             {33, 4, 10, 0, 28048, 0x304, 8},    {38, 4, 9, 0, 28404, 0x684, 8},    {40, 8, 0, 0, 25549, 0x4208, 16}};
  for (const auto& c : cas) {
    // Zeroed on each turn, so a field the copy left unwritten could not pass with the previous
    // row's value.
    CInfoType st{};
    ASSERT_TRUE(TYPERUB_bGetType(c.e, st)) << c.e;
    EXPECT_EQ(st.nTaille, c.nTaille) << c.e;
    EXPECT_EQ(st.nChiffresEntiers, c.nEntiers) << c.e;
    EXPECT_EQ(st.nChiffresDecimaux, c.nDecimales) << c.e;
    EXPECT_EQ(st.nIdRes, c.nIdRes) << c.e;
    EXPECT_EQ(st.dwFlags, c.dwFlags) << c.e;
    EXPECT_EQ(st.wTypeKL, c.wKL) << c.e;
  }
  EXPECT_EQ(TYPERUB_csGetNomTypeFromQBType(39), L"Unicode text");
  // Row 39 is the language's type 29, stored as a Unicode string.
  int nStockage = 0;
  ASSERT_TRUE(CItem::s_bTypesOfQBType(39, &nStockage, nullptr));
  EXPECT_EQ(nStockage, 20);
  EXPECT_EQ(CItem::s_eItemTypeOfQBType(39), 29);
  // Text memos are the rows 15, 16, 29 and 40.
  std::vector<eQBTYPES> tabMemos;
  for (eQBTYPES e = 2; e <= 43; ++e) {
    const CInfoType* pst = nullptr;
    if (TYPERUB_bGetType(e, &pst) && (pst->dwFlags & CInfoType::kMEMO_TEXTE) != 0) tabMemos.push_back(e);
  }
  EXPECT_EQ(tabMemos, (std::vector<eQBTYPES>{15, 16, 29, 40}));
}

TEST_F(ItemTypeTable, MachineTypeOfAutomaticIdentifiersAndTimeNames) {
  const CInfoType* pst = nullptr;
  ASSERT_TRUE(TYPERUB_bGetType(24, &pst));
  // Row 24 gives 9 for the arguments 1 and 0, but 8 once either is changed to 0 or 102
  // respectively; row 25 gives 9 even for 0 and 0.
  EXPECT_EQ(pst->eGetKLType(1, 0), 9);
  EXPECT_EQ(pst->eGetKLType(0, 0), 8);
  EXPECT_EQ(pst->eGetKLType(1, 102), 8);
  ASSERT_TRUE(TYPERUB_bGetType(25, &pst));
  EXPECT_EQ(pst->eGetKLType(0, 0), 9);
  ASSERT_TRUE(TYPERUB_bGetType(11, &pst));
  EXPECT_EQ(pst->nGetIDResTailleVariable(6), 25460u);
  EXPECT_EQ(pst->nGetIDResTailleVariable(4), 28049u);
  // Row 2 answers 28097, the resource number it holds in the table, where row 11 answers
  // differently for 6 and for 4.
  ASSERT_TRUE(TYPERUB_bGetType(2, &pst));
  EXPECT_EQ(pst->nGetIDResTailleVariable(6), 28097u);
}

TEST_F(ItemTypeTable, TermLeavesNoTable) {
  // TearDown calls this again after the test, so a second call with no table left must do no harm.
  TYPERUB_Term();
  EXPECT_FALSE(TYPERUB_bEstInit());
  const CInfoType* pst = nullptr;
  EXPECT_FALSE(TYPERUB_bGetType(2, &pst));
  EXPECT_TRUE(TYPERUB_csGetNomTypeFromQBType(2).empty());
}

TEST_F(ItemTypeTable, LateInitsFromSeveralThreadsBuildOneTable) {
  // Removes the table made by SetUp; otherwise the threads would find one present and never
  // compete to build it.
  TYPERUB_Term();
  std::vector<std::thread> tabFils;
  for (int i = 0; i < 8; ++i) tabFils.emplace_back([] { TYPERUB_Init(); });
  // All the threads are joined before the first assertion that can leave the test, as destroying a
  // joinable thread ends the program.
  for (std::thread& t : tabFils) t.join();
  ASSERT_TRUE(TYPERUB_bEstInit());
  EXPECT_EQ(gpclMapType.load()->nGetCount(), 36u);  // the leak check sees any second table
}

TEST(ItemTypeMasks, LongAndCompressedForms) {
  // Integer digits are grouped by three from the right, so 5 and 2 give 99 999 then ,99. With no
  // decimals the comma goes too, and with no integer digits the mask starts at the comma.
  EXPECT_EQ(CInfoType::s_clGetFormat(5, 2, true), L"\u00B199 999,99");
  EXPECT_EQ(CInfoType::s_clGetFormat(9, 0, true), L"\u00B1999 999 999");
  EXPECT_EQ(CInfoType::s_clGetFormat(3, 0, false), L"999");
  EXPECT_EQ(CInfoType::s_clGetFormat(0, 2, false), L",99");
  // The short form counts the nines and skips the space: five before the comma and two after give
  // 5,2 behind the # and the sign.
  EXPECT_EQ(CInfoType::s_clCompressFormat(L"\u00B199 999,99"), L"#\u00B15,2");
  EXPECT_EQ(CInfoType::s_clCompressFormat(L"999"), L"#3,0");
  EXPECT_EQ(CInfoType::s_clDecompressFormat(L"#\u00B15,2"), L"\u00B199 999,99");
  EXPECT_EQ(CInfoType::s_clDecompressFormat(L"#5,2"), L"99 999,99");
  // The decimals may be left out of a short form, though compressing writes them even when 0. A
  // text without the leading # comes back unchanged.
  EXPECT_EQ(CInfoType::s_clDecompressFormat(L"#4"), L"9 999");
  EXPECT_EQ(CInfoType::s_clDecompressFormat(L"99,9"), L"99,9");
  EXPECT_EQ(CInfoType::s_clDecompressFormat(L""), L"");
  int nE = 0;
  int nD = 0;
  bool bSigne = false;
  // A mask with no sign character is still reported as signed; the flag was false before the call.
  EXPECT_TRUE(CInfoType::s_bAnalyseFormat(L"99,9", &nE, &nD, &bSigne));
  EXPECT_EQ(nE, 2);
  EXPECT_EQ(nD, 1);
  EXPECT_TRUE(bSigne);
  EXPECT_TRUE(CInfoType::s_bAnalyseFormat(L"-999", &nE, &nD, &bSigne));
  EXPECT_TRUE(bSigne);
  EXPECT_FALSE(CInfoType::s_bAnalyseFormat(L"abc", &nE, &nD, &bSigne));
  const CInfoType stNonSigne{2, 4, 0, 28099, 0x1004, 3, 9};
  EXPECT_EQ(stNonSigne.clGetFormat(), L"9 999");
}

TEST(ItemTypeConversions, MachineTypeToEngineTypeAndWidestText) {
  const struct {
    u16 wKL;
    eQBTYPES e;
  } cas[] = {{0, 0},   {1, 37},  {2, 36},  {7, 3},   {8, 5},   {13, 41}, {14, 5},  {16, 39},
             {18, 2},  {23, 2},  {24, 14}, {29, 30}, {30, 5},  {75, 39}, {79, 39}, {80, 5},
             {110, 39}, {111, 5}, {128, 14}, {129, 11}, {130, 5}};
  // The conversion cannot be reversed: row 33 has machine type 8, which leads back to 5, and row
  // 40 has 16, which leads to 39.
  for (const auto& c : cas) EXPECT_EQ(CGetType::klGetQBTypeFromKLType(c.wKL), c.e) << c.wKL;
  // The longest 4-byte integer, -2147483648, takes 11 characters.
  EXPECT_EQ(CGetType::nGetSizeMaxAfterStringAConversion(5), 11);
  EXPECT_EQ(CGetType::nGetSizeMaxAfterStringAConversion(41), 18);
  EXPECT_EQ(CGetType::nGetSizeMaxAfterStringAConversion(2), -1);
}

TEST(ItemTypeRules, KindsOfTablesAndConnections) {
  EXPECT_TRUE(CMapTypeRubrique::s_bFichierAccepteIdAuto(8));
  EXPECT_FALSE(CMapTypeRubrique::s_bFichierAccepteIdAuto(3));
  EXPECT_EQ(CMapTypeRubrique::s_eTypeCleEtrangereIDAuto(0, 24), 25u);
  EXPECT_EQ(CMapTypeRubrique::s_eTypeCleEtrangereIDAuto(0, 38), 5u);
  EXPECT_EQ(CMapTypeRubrique::s_eTypeCleEtrangereIDAuto(3, 24), 0u);
  std::vector<eQBTYPES> tab;
  CMapTypeRubrique::s_xGetTypeCleEtrangereIDAutoCompatible(1, 24, &tab);
  CMapTypeRubrique::s_xGetTypeCleEtrangereIDAutoCompatible(1, 38, &tab);
  CMapTypeRubrique::s_xGetTypeCleEtrangereIDAutoCompatible(2, 38, &tab);
  // The three calls fill one list, so both its content and its order count.
  EXPECT_EQ(tab, (std::vector<eQBTYPES>{27, 25, 26, 5, 0}));
  const struct {
    u16 nGenre, nCnx, nFormat;
    bool b;
  } cas[] = {{2, 1, 0, false},   {0, 4, 3, false}, {0, 5, 3, true},    {1, 4, 103, false}, {1, 11, 103, true},
             {0, 11, 0, false},  {1, 4, 100, false}, {1, 16, 100, true}, {1, 4, 102, false}, {7, 4, 0, true}};
  for (const auto& c : cas)
    EXPECT_EQ(CMapTypeRubrique::s_bConnexionCompatible(c.nGenre, c.nCnx, c.nFormat), c.b)
        << c.nGenre << " " << c.nCnx << " " << c.nFormat;
  EXPECT_TRUE(CMapTypeRubrique::s_bFichierConnexionObligatoire(0, 0));
  EXPECT_FALSE(CMapTypeRubrique::s_bFichierConnexionObligatoire(7, 304));
  EXPECT_TRUE(CMapTypeRubrique::s_bFichierConnexionObligatoire(1, 103));
  EXPECT_FALSE(CMapTypeRubrique::s_bFichierConnexionObligatoire(4, 0));
  u16 nFormat = 7;
  EXPECT_EQ(CMapTypeRubrique::s_eConnectionToType(11, &nFormat), 1);
  EXPECT_EQ(nFormat, 103);
  EXPECT_EQ(CMapTypeRubrique::s_eConnectionToType(12, &nFormat), 0);
  EXPECT_EQ(nFormat, 304);
  // An unknown connection answers 0xFFFF, since 0 is a valid kind, and sets the format to 0
  // instead of leaving the 304 of the call before.
  EXPECT_EQ(CMapTypeRubrique::s_eConnectionToType(20, &nFormat), 0xFFFF);
  EXPECT_EQ(nFormat, 0);
  EXPECT_FALSE(CMapTypeRubrique::s_bConnexionNatif(16));
  EXPECT_TRUE(CMapTypeRubrique::s_bConnexionNatif(4));
  EXPECT_TRUE(CMapTypeRubrique::s_bFichierAccepteTableau(0, 4));
  EXPECT_FALSE(CMapTypeRubrique::s_bFichierAccepteTableau(0, 5));
}

}  // namespace

}  // namespace vj

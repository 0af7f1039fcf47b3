// Casts of values to what items store, over the machine's own conversions
// and value factory (linked from its core) and its external types:
// currency, date-time, duration, decimal, enumeration and combination
// items, the filter cast of bounds, values from text of those types, the
// record comparison and the key bytes of values.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/items/CItem.h"
#include "db/items/CRecordQB.h"
#include "db/items/QBMiscCast.h"
#include "db/items/QBMiscValeurs.h"
#include "db/module/CXErrorModule7.h"
#include "include/IDecimal.h"
#include "include/IEnumerationCombinaisonManager.h"
#include "tests/support/MachineConversionLiee.h"
#include "tests/support/Octets.h"
#include "tests/support/TypesMachine.h"
#include "util/strings/CKLBIN.h"
#include "util/values/CDateTimeBase.h"
#include "util/buffers/CVJBufferMark.h"

namespace vj {

namespace {

unsigned CastErreur(const std::function<void()>& f, CXError* pcl = nullptr) {
  try {
    f();
  } catch (const CXError& e) {
    if (pcl != nullptr) pcl->Copy(e);
    return e.nGetUserErrorCode();
  }
  return 0;
}

CAny CastValeur(u16 nType, const void* p, unsigned long n) {
  CAny cl;
  cl.__SetType(nType);
  cl.pclGetKind()->SetValue(p, n);
  cl.SetFlags(0);
  return cl;
}
CAny CastTexte(const wchar_t* psz) { return CastValeur(16, psz, std::wcslen(psz) * sizeof(wchar_t)); }

// An item of an engine type (storage and value types from it), at offset 0.
CItem CastItem(u16 eQBType, u32 nTaille, int nEntiers = 0, int nDecimales = 0) {
  CItem cl(L"PRIX", L"", L"", -1, 0, 0, -1, 1, nTaille, 0, eQBType, "");
  cl.SetIntegerPart(nEntiers);
  cl.SetDecimalPart(nDecimales);
  return cl;
}

std::string CastHex(const void* p, unsigned n) { return test::Hex(p, n, ""); }

// A list of the machine's own types: an enumeration Sens {Haut, Bas} at
// index 0 and a combination Droits {Lire, Ecrire} at index 1.
struct STCastTypes {
  test::CListeTypesMachine clListe;
  IEnumerationCombinaisonManager* const pclListe = clListe.pi();
  STCastTypes() { EXPECT_TRUE(clListe.bChargee()); }
};

class ItemCast : public test::CTestMachineConversion {};

TEST_F(ItemCast, DateTimeAndDurationTakeEightBinaryBytesAsTheirs) {
  const u8 aby[8] = {29, 2, 0xE8, 0x07, 0x10, 0x27, 0, 0};
  for (u16 eType : {CItem::kANALYSE_DATEHEURE, CItem::kANALYSE_DUREE}) {
    CItem cl = CastItem(eType, 8);
    CAny clV = CastValeur(28, aby, 8);
    const void* p = nullptr;
    unsigned n = 0;
    cl.xGetPtrAndSizeWithCast(&p, &n, &clV, nullptr, nullptr, 0);
    EXPECT_EQ(clV.nGetTypeCode(), eType == CItem::kANALYSE_DATEHEURE ? 26 : 27);
    ASSERT_EQ(n, 8u);
    EXPECT_EQ(std::memcmp(p, aby, 8), 0);
  }
}

// A binary value given for a Unicode item is its stored form: UTF-16 units
// up to their terminator, pairs joined, closed by U+FFFF when only bytes
// 0xFF follow; the null mark kept. Any other item or value is left alone.
TEST_F(ItemCast, AUnicodeItemReadsABinaryValueAsItsStoredForm) {
  CItem clU = CastItem(CItem::QBTYPE_UNICODE, 40);
  ASSERT_EQ(clU.m_nType, CItem::TYPE_UNICODE);
  const struct {
    std::vector<u8> tabOctets;
    std::wstring sAttendu;
  } kCas[] = {
      {{'B', 0, 0xE9, 0, 't', 0, 'a', 0, 0, 0}, L"B\u00e9ta"},
      {{'a', 0, 'b', 0}, L"ab"},                                       // no terminator
      {{'a', 0, 0x3D, 0xD8, 0x00, 0xDE, 0, 0}, L"a\U0001F600"},        // a pair
      {{'a', 0, 0x3D, 0xD8, 'b', 0}, L"a\xD83D" L"b"},                   // a lone half as it stands
      {{'a', 0, 'b', 0, 0, 0, 0xFF}, L"ab\uFFFF"},                     // closed after the terminator
      {{'a', 0, 'b', 0, 0xFF}, L"ab\uFFFF"},                           // closed without it
      {{'a', 0, 0xFF, 0xFF}, L"a\uFFFF"},                              // the greatest unit itself
      {{'a', 0, 0, 0, 'x', 0}, L"a"},                                   // what follows is not read
      {{0, 0}, L""},
      {{}, L""},
  };
  for (const auto& c : kCas) {
    CAny cl = CastValeur(28, c.tabOctets.data(), static_cast<unsigned long>(c.tabOctets.size()));
    ASSERT_TRUE(QBMISC_bTexteDeFormeStockee(&clU, &cl)) << CastHex(c.tabOctets.data(), c.tabOctets.size());
    EXPECT_EQ(cl.nGetTypeCode(), 110);
    const void* p = nullptr;
    unsigned long n = 0;
    QBMISC_DonneesValeur(&cl, &p, &n);
    const std::wstring s(static_cast<const wchar_t*>(p), p != nullptr ? n / sizeof(wchar_t) : 0);
    EXPECT_EQ(s, c.sAttendu) << CastHex(c.tabOctets.data(), c.tabOctets.size());
  }
  const u8 aby[] = {'a', 0};
  CAny clNull = CastValeur(28, aby, 2);
  clNull.SetNull(true);
  ASSERT_TRUE(QBMISC_bTexteDeFormeStockee(&clU, &clNull));
  EXPECT_TRUE(clNull.bEstNull());
  // A text item, a text value: unchanged.
  CItem clA = CastItem(2, 10);
  CAny clB = CastValeur(28, aby, 2);
  EXPECT_FALSE(QBMISC_bTexteDeFormeStockee(&clA, &clB));
  EXPECT_EQ(clB.nGetTypeCode(), 28);
  CAny clT = CastTexte(L"ab");
  EXPECT_FALSE(QBMISC_bTexteDeFormeStockee(&clU, &clT));
  EXPECT_EQ(clT.nGetTypeCode(), 16);
}

TEST_F(ItemCast, CastErrorsOfTheItemAndOfTheAccess) {
  CItem cl = CastItem(5, 4);
  CDataAccess clAcces(L"COMMANDE", nullptr, nullptr);
  CXError clRecu(&gstMyModuleInfo7);
  CXError clCause(&gstMyModuleInfo7, 70001u);
  EXPECT_EQ(CastErreur([&] { cl.xThrowErrorCast(clCause); }, &clRecu), 71051u);
  CXError clCause2(&gstMyModuleInfo7, 70001u);
  EXPECT_EQ(CastErreur([&] { cl.__xThrowErrorCast(&clAcces, clCause2); }, &clRecu), 71002u);
  // The access's file first, then the item.
  EXPECT_NE(std::wstring(clRecu.pszGetUserMessage()).find(L"COMMANDE: the value does not convert to the type of the item "),
            std::wstring::npos)
      << clRecu.pszGetUserMessage();
  // The bare engine types take eight binary bytes as a date-time too.
  const u8 aby[8] = {1, 1, 0xD0, 0x07, 0, 0, 0, 0};
  CAny clV = CastValeur(28, aby, 8);
  const void* p = nullptr;
  unsigned n = 0;
  CItem::s_GetPtrAndSizeWithCast(&p, &n, &clV, CItem::kANALYSE_DATEHEURE, 0, 0);
  EXPECT_EQ(clV.nGetTypeCode(), 26);
  ASSERT_EQ(n, 8u);
  EXPECT_EQ(std::memcmp(p, aby, 8), 0);
}

TEST_F(ItemCast, CurrencyAndDecimalItems) {
  // A currency: 10 bytes, six decimal places.
  CItem clM = CastItem(17, 10);
  const double d = 1.5;
  CAny clV = CastValeur(12, &d, 8);
  const void* p = nullptr;
  unsigned n = 0;
  clM.xGetPtrAndSizeWithCast(&p, &n, &clV, nullptr, nullptr, 0);
  EXPECT_EQ(clV.nGetTypeCode(), 10);
  ASSERT_EQ(n, 10u);
  EXPECT_EQ(CastHex(p, n), "60E31600000000000000");
  // A decimal of 10 integer and 2 decimal digits: its 6-byte memory form.
  CItem clD = CastItem(CItem::kANALYSE_DECIMAL, 16, 10, 2);
  CAny clT = CastTexte(L"123.45");
  clD.xGetPtrAndSizeWithCast(&p, &n, &clT, nullptr, nullptr, 0);
  EXPECT_EQ(clT.nGetTypeCode(), 13);
  ASSERT_EQ(n, 6u);
  EXPECT_EQ(CastHex(p, n), "393000000000");
  // The bare engine type, with its precision and scale.
  CAny clT2 = CastTexte(L"-2.5");
  CItem::s_GetPtrAndSizeWithCast(&p, &n, &clT2, CItem::kANALYSE_DECIMAL, 4, 1);
  ASSERT_EQ(n, 2u);
  EXPECT_EQ(CastHex(p, n), "E7FF");
  // The key bytes of a decimal: its 32-byte sortable key.
  clD.SetKeySize(32);
  CKLBIN clCle;
  clD.xCalculateKeyValueNoCast(clCle, nullptr, &clT);
  EXPECT_EQ(clCle.nGetTaille(), 32);
}

TEST_F(ItemCast, EnumerationAndCombinationItemsTakeTheirStoredValues) {
  STCastTypes t;
  CItem clE = CastItem(42, 4);
  CItem clC = CastItem(43, 1);
  ASSERT_TRUE(clE.bSetTypeExterne(t.pclListe, 0));
  ASSERT_TRUE(clC.bSetTypeExterne(t.pclListe, 1));
  EXPECT_FALSE(clE.bSetTypeExterne(t.pclListe, 1));  // a combination at 1
  CXError clErreur(&gstMyModuleInfo7);
  CAny clV;
  ASSERT_TRUE(clE.vpiGetEnumerationVM()->vbChaineVersAny(L"Bas", clV, &clErreur));
  const void* p = nullptr;
  unsigned n = 0;
  clE.xGetPtrAndSizeWithCast(&p, &n, &clV, nullptr, nullptr, 0);
  EXPECT_EQ(clV.nGetTypeCode(), 4);
  ASSERT_EQ(n, 4u);
  EXPECT_EQ(CastHex(p, n), "01000000");
  // Already stored: taken as it is.
  const u32 nStocke = 0;
  CAny clS = CastValeur(4, &nStocke, 4);
  clE.xGetPtrAndSizeWithCast(&p, &n, &clS, nullptr, nullptr, 1);
  EXPECT_EQ(CastHex(p, n), "00000000");
  // A text is no enumeration value: the description refuses, 71002 with
  // the file and the item as information 6 and 7.
  CAny clT = CastTexte(L"Bas");
  CDataAccess clAcces(L"COMMANDE", nullptr, nullptr);
  CXError clRefus(&gstMyModuleInfo7);
  EXPECT_EQ(CastErreur([&] { clE.xGetPtrAndSizeWithCast(&p, &n, &clT, nullptr, &clAcces, 0); }, &clRefus), 71002u);
  const void* pInfo = nullptr;
  ASSERT_TRUE(clRefus.bGetInfo(CXError::EIT_LOGICALTABLENAME, &pInfo));
  EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(pInfo)), L"COMMANDE");
  ASSERT_TRUE(clRefus.bGetInfo(CXError::EIT_ITEMNAME, &pInfo));
  EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(pInfo)), L"PRIX");
  // The message names the file, then the item, as the raise passes them.
  EXPECT_NE(std::wstring(clRefus.pszGetUserMessage())
                .find(L"COMMANDE: the value does not convert to the type of the item PRIX."),
            std::wstring::npos)
      << clRefus.pszGetUserMessage();
  // A combination of one byte: the u64 stored value, handed out at 1 byte.
  CAny clO;
  ASSERT_TRUE(clC.vpiGetCombinaisonVM()->vbChaineVersAny(L"Lire+Ecrire", clO, nullptr, &clErreur));
  clC.xGetPtrAndSizeWithCast(&p, &n, &clO, nullptr, nullptr, 0);
  EXPECT_EQ(clO.nGetTypeCode(), 5);
  ASSERT_EQ(n, 1u);
  EXPECT_EQ(CastHex(p, n), "03");
  // The filter cast does the same, and its refusal is the item's 71051.
  CAny clF;
  ASSERT_TRUE(clE.vpiGetEnumerationVM()->vbChaineVersAny(L"Bas", clF, &clErreur));
  QBMISC_CastForFilter(&clE, &clF, 0);
  EXPECT_EQ(clF.nGetTypeCode(), 4);
  CAny clTF = CastTexte(L"Bas");
  EXPECT_EQ(CastErreur([&] { QBMISC_CastForFilter(&clE, &clTF, 0); }), 71051u);
  // A copy of the item holds the type too; the list can go first.
  CItem clCopie(clE);
  EXPECT_EQ(clCopie.vpiGetEnumerationVM(), clE.vpiGetEnumerationVM());
}

TEST_F(ItemCast, ValuesFromTextOfTheMachinesTypes) {
  STCastTypes t;
  // Currency at 0, date-time at 10, decimal at 18, enumeration at 24,
  // combination at 28.
  struct {
    u16 eType;
    u32 nTaille, nOffset;
  } const aDef[] = {{17, 10, 0}, {34, 8, 10}, {41, 6, 18}, {42, 4, 24}, {43, 1, 28}};
  std::vector<CItem> tab;
  for (const auto& d : aDef) {
    tab.push_back(CastItem(d.eType, d.nTaille, d.eType == 41 ? 10 : 0, d.eType == 41 ? 2 : 0));
    tab.back().m_nOffset = d.nOffset;
    tab.back().m_nIndicePhysique = static_cast<u16>(tab.size() - 1);
  }
  ASSERT_TRUE(tab[3].bSetTypeExterne(t.pclListe, 0));
  ASSERT_TRUE(tab[4].bSetTypeExterne(t.pclListe, 1));
  CRecordQB cl(40, 5, 0);
  wchar_t szMonnaie[] = L"1,5";
  wchar_t szDate[] = L"20240229";
  wchar_t szDecimal[] = L"123.45";
  wchar_t szEnum[] = L"Bas";
  wchar_t szComb[] = L"Ecrire";
  wchar_t szInconnu[] = L"Nulle part";
  tab[0].xSetValueFromString(1252, &cl, szMonnaie, 0);
  EXPECT_EQ(std::wstring(szMonnaie), L"1.5");  // the caller's text
  EXPECT_EQ(CastHex(cl[0], 10), "60E31600000000000000");
  tab[1].xSetValueFromString(1252, &cl, szDate, 0);
  EXPECT_EQ(CastHex(cl[10], 8), "1D02E80700000000");
  tab[2].xSetValueFromString(1252, &cl, szDecimal, 0);
  EXPECT_EQ(CastHex(cl[18], 6), "393000000000");
  tab[3].xSetValueFromString(1252, &cl, szEnum, 0);
  EXPECT_EQ(CastHex(cl[24], 4), "01000000");
  tab[4].xSetValueFromString(1252, &cl, szComb, 0);
  EXPECT_EQ(CastHex(cl[28], 1), "02");
  // An unknown name: the description's own error.
  EXPECT_EQ(CastErreur([&] { tab[3].xSetValueFromString(1252, &cl, szInconnu, 0); }), 1187u);
  EXPECT_EQ(CastHex(cl[24], 4), "01000000");
  // bEquals compares the record's bytes at the item's offset.
  EXPECT_TRUE(tab[3].bEquals(&cl, "\x01\0\0\0", 4));
  EXPECT_FALSE(tab[3].bEquals(&cl, "\x02\0\0\0", 4));
  EXPECT_FALSE(tab[3].bEquals(&cl, "\x01\0\0\0", 40));  // beyond the record
}

TEST_F(ItemCast, TheEmptyDefaultOfEachKindIsItsKindsValueOfNoBytesAndARecordTakesIt) {
  struct {
    u16 eType;
    u32 nTaille;
    u16 nKind;
  } const tab[] = {{CItem::kANALYSE_DUREE, 8, 27}, {CItem::kANALYSE_DATEHEURE, 8, 26}, {5, 4, 8}, {7, 8, 12},
                   {17, 10, 10}, {37, 1, 1}, {36, 1, 2}, {28, 10, 28}, {2, 11, 18}};
  for (const auto& c : tab) {
    // No default given, an empty text (as a sent description brings it),
    // the empty default made for a column: each the kind's empty value.
    CItem clSans = CastItem(c.eType, c.nTaille);
    CItem clTexte = CastItem(c.eType, c.nTaille);
    clTexte.xSetDefaultValue(CastTexte(L""), 0);
    CItem clVide = CastItem(c.eType, c.nTaille);
    clVide.xSetEmptyDefaultValue();
    for (CItem* pcl : {&clSans, &clTexte, &clVide}) {
      pcl->xCompleteDescription(nullptr, 0);
      const CAny* pclDefaut = pcl->pclDefaultValue(0);
      ASSERT_NE(pclDefaut, nullptr) << c.eType;
      EXPECT_EQ(pclDefaut->nGetTypeCode(), c.nKind) << c.eType;
      EXPECT_FALSE(pclDefaut->bEstNull()) << c.eType;
      CRecordQB clR(16, 1, 0);
      std::memset(clR[0], 0xAB, 16);
      pcl->m_nIndicePhysique = 0;
      clR.vxSetItemValue(pcl, pclDefaut, 0, static_cast<u32>(-1));
      EXPECT_TRUE(clR.vbItemValueDefined(pcl)) << c.eType;
      EXPECT_EQ(CastHex(clR[0], pcl->nGetItemSize()), std::string(2 * pcl->nGetItemSize(), '0')) << c.eType;
    }
  }
  // An empty text read as a duration or an amount (a description's default
  // given as text) leaves the element at zero.
  CItem clD = CastItem(CItem::kANALYSE_DUREE, 8);
  CItem clM = CastItem(17, 10);
  clM.m_nOffset = 8;
  clM.m_nIndicePhysique = 1;
  CRecordQB clR(18, 2, 0);
  std::memset(clR[0], 0xAB, 18);
  wchar_t szVide[] = L"";
  clD.xSetValueFromString(1252, &clR, szVide, 0);
  clM.xSetValueFromString(1252, &clR, szVide, 0);
  EXPECT_EQ(CastHex(clR[0], 18), std::string(36, '0'));
  // What does not convert stays refused: a text that reads as no duration,
  // a default of text that is not empty, a program's empty text.
  wchar_t szFaux[] = L"jamais";
  EXPECT_EQ(CastErreur([&] { clD.xSetValueFromString(1252, &clR, szFaux, 0); }), 71051u);
  CItem clFaux = CastItem(CItem::kANALYSE_DUREE, 8);
  clFaux.xSetDefaultValue(CastTexte(L"jamais"), 0);
  clFaux.xCompleteDescription(nullptr, 0);
  EXPECT_EQ(CastErreur([&] { clR.vxSetItemValue(&clFaux, clFaux.pclDefaultValue(0), 0, static_cast<u32>(-1)); }),
            71051u);
  const CAny clVide = CastTexte(L"");
  EXPECT_EQ(CastErreur([&] { clR.vxSetItemValue(&clD, &clVide, 0, static_cast<u32>(-1)); }), 71051u);
}

TEST_F(ItemCast, ARecordWritesAndReadsTheMachinesTypesThroughTheItem) {
  STCastTypes t;
  CItem clE = CastItem(42, 4);
  CItem clC = CastItem(43, 1);
  CItem clD = CastItem(CItem::kANALYSE_DECIMAL, 6, 10, 2);
  ASSERT_TRUE(clE.bSetTypeExterne(t.pclListe, 0));
  ASSERT_TRUE(clC.bSetTypeExterne(t.pclListe, 1));
  clC.m_nOffset = 4;
  clD.m_nOffset = 5;
  clE.m_nIndicePhysique = 0;
  clC.m_nIndicePhysique = 1;
  clD.m_nIndicePhysique = 2;
  CRecordQB cl(16, 3, 0);
  CXError clErreur(&gstMyModuleInfo7);
  CAny clV;
  ASSERT_TRUE(clE.vpiGetEnumerationVM()->vbChaineVersAny(L"Bas", clV, &clErreur));
  cl.vxSetItemValue(&clE, &clV, 0, static_cast<u32>(-1));
  ASSERT_TRUE(clC.vpiGetCombinaisonVM()->vbChaineVersAny(L"Ecrire", clV, nullptr, &clErreur));
  cl.vxSetItemValue(&clC, &clV, 0, static_cast<u32>(-1));
  CAny clT = CastTexte(L"-1.5");
  cl.vxSetItemValue(&clD, &clT, 0, static_cast<u32>(-1));
  EXPECT_EQ(CastHex(cl[0], 11), "01000000" "02" "6AFFFFFFFFFF");
  // Read back as the language's values, and as stored codes.
  CAny clLu;
  cl.GetItemValue(&clLu, &clE, 0, 0);
  EXPECT_EQ(clLu.nGetTypeCode(), 135);
  cl.GetItemValue(&clLu, &clE, 0, CRecord::kVALEUR_CODE);
  EXPECT_EQ(clLu.nGetTypeCode(), 4);
  cl.GetItemValue(&clLu, &clC, 0, 0);
  EXPECT_EQ(clLu.nGetTypeCode(), 136);
  cl.GetItemValue(&clLu, &clD, 0, 0);
  ASSERT_EQ(clLu.nGetTypeCode(), 13);
  IDecimal* pi = nullptr;
  ASSERT_LT(clLu.pclGetKind()->nFillBuffer(&pi), 100);
  double d = 0;
  pi->vnGetR8(&d);
  EXPECT_EQ(d, -1.5);
  // A text is no enumeration value: 71051 with the item's name.
  CAny clFaux = CastTexte(L"Bas");
  EXPECT_EQ(CastErreur([&] { cl.vxSetItemValue(&clE, &clFaux, 0, static_cast<u32>(-1)); }), 71051u);
}

TEST_F(ItemCast, ComposedKeysCastTheirComponentsForTheFilter) {
  STCastTypes t;
  CItem clE = CastItem(42, 4);
  ASSERT_TRUE(clE.bSetTypeExterne(t.pclListe, 0));
  CItem clD = CastItem(CItem::kANALYSE_DECIMAL, 3, 4, 1);
  CItem clA(L"A", CItem::TYPE_TEXTE, 6);
  clA.m_wTypeKL = 19;
  CItem clK(L"K", CItem::TYPE_BINAIRE, 0);
  clK.m_wTypeKL = 28;
  clK.m_wCle = CItem::kCLE_COMPOSEE | CItem::kCLE_DOUBLONS;
  clK.SetComponent(0, &clE, CItem::kCLE_ASCENDANT);
  clK.SetComponent(1, &clD, CItem::kCLE_ASCENDANT);
  clK.SetComponent(2, &clA, CItem::kCLE_ASCENDANT);
  clK.bCorrectSize();
  CXError clErreur(&gstMyModuleInfo7);
  CAny clV;
  ASSERT_TRUE(clE.vpiGetEnumerationVM()->vbChaineVersAny(L"Bas", clV, &clErreur));
  CAny clN = CastTexte(L"12.5");
  CAny clT = CastValeur(19, "x", 1);
  CAny* apcl[] = {&clV, &clN, &clT};
  CAny clCle;
  clK.xBuildKey(nullptr, &clCle, 3, apcl, 0, 0);
  void* p = nullptr;
  unsigned long n = 0;
  ASSERT_EQ(clCle.pclGetKind()->nGetDataAdr(&p), 0);
  ASSERT_EQ(clCle.pclGetKind()->nGetUtilDataSize(&n), 0);
  // The stored code, the 3-byte form of 125 (precision 5), the text.
  EXPECT_EQ(CastHex(p, static_cast<unsigned>(n)), "01000000" "7D0000" "78");
}

TEST_F(ItemCast, AnExtremeIsNeverMadeOfBytesForAKindHoldingAReference) {
  // A numeric item described with an object's machine kind: the extreme's
  // bytes would be taken as a pointer; the bound goes through the cast.
  CItem clI = CastItem(5, 4);
  clI.m_wTypeKL = 108;
  const char cMax = static_cast<char>(0xFF);
  CAny cl = CastValeur(19, &cMax, 1);
  EXPECT_EQ(CastErreur([&] { QBMISC_CastForFilter(&clI, &cl, 0); }), 71051u);
}

TEST_F(ItemCast, FilterBoundsAtTheExtremesOfTheirTypes) {
  CItem clI = CastItem(5, 4);    // signed 32 bits
  CItem clU = CastItem(26, 4);   // unsigned 32 bits
  CItem clD = CastItem(CItem::kANALYSE_DATEHEURE, 8);
  const char cMax = static_cast<char>(0xFF);
  const char cMin = 0;
  CAny clMax = CastValeur(19, &cMax, 1);
  CAny clMin = CastValeur(19, &cMin, 1);
  const wchar_t wMax = static_cast<wchar_t>(-1);
  CAny clWMax = CastValeur(16, &wMax, sizeof wMax);
  const struct {
    CItem* pcl;
    CAny* pclV;
    const char* pszHex;
  } cas[] = {{&clI, &clMax, "FFFFFF7F"}, {&clI, &clMin, "00000080"}, {&clU, &clWMax, "FFFFFFFF"}};
  for (const auto& c : cas) {
    CAny cl = *c.pclV;
    QBMISC_CastForFilter(c.pcl, &cl, 0);
    void* p = nullptr;
    ASSERT_LT(cl.pclGetKind()->nGetDataAdr(&p), 100);
    EXPECT_EQ(CastHex(p, 4), c.pszHex);
  }
  CAny cl = clMax;
  QBMISC_CastForFilter(&clD, &cl, 0);
  void* p = nullptr;
  ASSERT_LT(cl.pclGetKind()->nGetDataAdr(&p), 100);
  const CDateTimeBase* pst = static_cast<const CDateTimeBase*>(p);
  CDateTimeBase clFin;
  clFin.FromString(L"99991231235959999");
  EXPECT_EQ(std::memcmp(pst, &clFin, 8), 0);
  // Any other value is converted.
  CAny clT = CastTexte(L"42");
  QBMISC_CastForFilter(&clI, &clT, 0);
  ASSERT_LT(clT.pclGetKind()->nGetDataAdr(&p), 100);
  EXPECT_EQ(CastHex(p, 4), "2A000000");
}

TEST_F(ItemCast, KeyBytesOfValuesAndComposedValues) {
  CItem clI = CastItem(5, 4);
  clI.m_wCle = CItem::kCLE_UNIQUE;
  const i32 n = 5;
  CAny clV = CastValeur(8, &n, 4);
  CKLBIN clCle;
  clI.xCalculateKeyValueNoCast(clCle, nullptr, &clV);
  EXPECT_EQ(CastHex(clCle.pbyGet(), static_cast<unsigned>(clCle.nGetTaille())), "80000005");
  // A composed key of ANSI components of 11 and 6 given "ab" and "c".
  CItem clA(L"A", CItem::TYPE_TEXTE, 11);
  clA.m_wTypeKL = 19;
  CItem clB(L"B", CItem::TYPE_TEXTE, 6);
  clB.m_wTypeKL = 19;
  CItem clK(L"K", CItem::TYPE_BINAIRE, 0);
  clK.m_wTypeKL = 28;
  clK.m_wCle = CItem::kCLE_COMPOSEE | CItem::kCLE_DOUBLONS;
  clK.SetComponent(0, &clA, CItem::kCLE_ASCENDANT);
  clK.SetComponent(1, &clB, CItem::kCLE_ASCENDANT);
  clK.bCorrectSize();
  CAny clT1 = CastValeur(19, "ab", 2);
  CAny clT2 = CastValeur(19, "c", 1);
  CAny* apcl[] = {&clT1, &clT2};
  clK.xCalculateComposedKeyValue(clCle, nullptr, 2, apcl);
  // The key of the 11 value bytes: each component in the sort order of
  // the ANSI character set (a 131, b 148, c 150, the weights of the stored
  // keys in every process), A's slot zero-padded.
  EXPECT_EQ(CastHex(clCle.pbyGet(), static_cast<unsigned>(clCle.nGetTaille())),
            "8394000000000000000000" "96");
}

}  // namespace

}  // namespace vj

// A value written into an integer item of a data file: past the item's
// range it is refused (71002 naming the access and the item), the record
// untouched; within it the item holds its whole number. The check's own
// answers for every kind it reads, then the writes of an item value
// (the general write, the fast one, a copy from a wider item).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "db/access/CDataAccess.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CRecordQB.h"
#include "db/items/PlageEntierItem.h"
#include "db/module/ErreursQB.h"
#include "tests/support/ErreurDe.h"
#include "tests/support/MachineConversionLiee.h"
#include "tests/support/ValeursAny.h"
#include "util/errors/CXError.h"

namespace vj {
namespace {

constexpr u64 kREFUS = 0xDEADBEEFDEADBEEFull;  // the answer: outside the range

CAny Reel(double d) { return test::AnyNatif(12, &d); }
CAny Reel4(float f) { return test::AnyNatif(11, &f); }
CAny Texte(const wchar_t* psz) { return test::AnyTexte(psz); }
CAny TexteA(const char* psz) { return test::AnyTexte(CXYString<char>(psz)); }
// A text converted by the machine into a decimal (13) or a currency (10).
CAny DuTexte(const wchar_t* psz, u16 nKind) {
  CAny cl = test::AnyTexte(psz);
  EXPECT_LT(cl.__nCastTo(nKind, nullptr, 0), 100) << nKind;
  EXPECT_EQ(cl.nGetTypeCode(), nKind);
  return cl;
}

struct STCas {
  const char* pszNom;
  CAny clValeur;
  u16 wTypeKL;   // the item's value kind
  u64 nAttendu;  // the number's bits, or kREFUS
};

class PlageEntierItem : public test::CTestMachineConversion {};

TEST_F(PlageEntierItem, AValuesWholeNumberAgainstEachIntegerKindsRange) {
  const STCas tab[] = {
      // Integers of other kinds, at each end.
      {"I4 127 into I1", test::AnyEntier(8, 127), 6, 127},
      {"I4 128 into I1", test::AnyEntier(8, 128), 6, kREFUS},
      {"I4 -128 into I1", test::AnyEntier(8, static_cast<u32>(-128)), 6, static_cast<u64>(-128)},
      {"I4 -129 into I1", test::AnyEntier(8, static_cast<u32>(-129)), 6, kREFUS},
      {"I8 255 into UI1", test::AnyEntier(9, 255), 2, 255},
      {"I8 256 into UI1", test::AnyEntier(9, 256), 2, kREFUS},
      {"I1 -1 into UI1", test::AnyEntier(6, 0xFF), 2, kREFUS},
      {"UI2 65535 into I2", test::AnyEntier(3, 65535), 7, kREFUS},
      {"UI2 32767 into I2", test::AnyEntier(3, 32767), 7, 32767},
      {"I8 -32769 into I2", test::AnyEntier(9, static_cast<u64>(-32769)), 7, kREFUS},
      {"I8 65536 into UI2", test::AnyEntier(9, 65536), 3, kREFUS},
      {"UI4 2147483648 into I4", test::AnyEntier(4, 2147483648u), 8, kREFUS},
      {"I8 -2147483648 into I4", test::AnyEntier(9, static_cast<u64>(-2147483648ll)), 8,
       static_cast<u64>(-2147483648ll)},
      {"I4 -1 into UI4", test::AnyEntier(8, 0xFFFFFFFFu), 4, kREFUS},
      {"I8 4294967296 into UI4", test::AnyEntier(9, 4294967296ull), 4, kREFUS},
      {"UI8 2^63 into I8", test::AnyEntier(5, 9223372036854775808ull), 9, kREFUS},
      {"UI8 2^63-1 into I8", test::AnyEntier(5, 9223372036854775807ull), 9, 9223372036854775807ull},
      {"I8 -1 into UI8", test::AnyEntier(9, ~u64{0}), 5, kREFUS},
      {"I8 least into UI8", test::AnyEntier(9, 9223372036854775808ull), 5, kREFUS},
      {"boolean into UI1", test::AnyEntier(1, 1), 2, 1},
      // Reals: truncated toward zero, then placed.
      {"R8 127.9 into I1", Reel(127.9), 6, 127},
      {"R8 128.0 into I1", Reel(128.0), 6, kREFUS},
      {"R8 -128.9 into I1", Reel(-128.9), 6, static_cast<u64>(-128)},
      {"R8 -0.5 into UI1", Reel(-0.5), 2, 0},
      {"R8 -1.0 into UI1", Reel(-1.0), 2, kREFUS},
      {"R8 2147483647.9 into I4", Reel(2147483647.9), 8, 2147483647},
      {"R8 2^63 into I8", Reel(9223372036854775808.0), 9, kREFUS},
      {"R8 -2^63 into I8", Reel(-9223372036854775808.0), 9, 9223372036854775808ull},
      {"R8 2^64 into UI8", Reel(18446744073709551616.0), 5, kREFUS},
      {"R8 1e30 into UI8", Reel(1e30), 5, kREFUS},
      {"R8 NaN into I4", Reel(std::nan("")), 8, kREFUS},
      {"R8 infinity into I8", Reel(HUGE_VAL), 9, kREFUS},
      {"R4 2^31 into I4", Reel4(2147483648.0f), 8, kREFUS},
      {"R4 300 into UI2", Reel4(300.0f), 3, 300},
      // Decimals: their integer part, of any size.
      {"decimal 300.25 into UI1", DuTexte(L"300.25", 13), 2, kREFUS},
      {"decimal 255.99 into UI1", DuTexte(L"255.99", 13), 2, 255},
      {"decimal -100.5 into I1", DuTexte(L"-100.5", 13), 6, static_cast<u64>(-100)},
      {"decimal -0.5 into UI8", DuTexte(L"-0.5", 13), 5, 0},
      {"decimal -2^31 into I4", DuTexte(L"-2147483648", 13), 8, static_cast<u64>(-2147483648ll)},
      {"decimal -2^63 into I8", DuTexte(L"-9223372036854775808", 13), 9, 9223372036854775808ull},
      {"decimal -2^63-1 into I8", DuTexte(L"-9223372036854775809", 13), 9, kREFUS},
      {"decimal 2^63 into I8", DuTexte(L"9223372036854775808", 13), 9, kREFUS},
      {"decimal 2^63-0.5 into I8", DuTexte(L"9223372036854775807.5", 13), 9, 9223372036854775807ull},
      {"decimal 2^64-1 into UI8", DuTexte(L"18446744073709551615", 13), 5, ~u64{0}},
      {"decimal 2^64 into UI8", DuTexte(L"18446744073709551616", 13), 5, kREFUS},
      {"decimal 1e30 into UI8", DuTexte(L"1000000000000000000000000000000", 13), 5, kREFUS},
      // Currency amounts: their integer part.
      {"currency 255.5 into UI1", DuTexte(L"255.5", 10), 2, 255},
      {"currency 256 into UI1", DuTexte(L"256", 10), 2, kREFUS},
      {"currency -1 into UI4", DuTexte(L"-1", 10), 4, kREFUS},
      {"currency 3000000000 into I4", DuTexte(L"3000000000", 10), 8, kREFUS},
      // Texts: the leading number as the conversion reads it, of any length.
      {"text 127 into I1", Texte(L"127"), 6, 127},
      {"text 128 into I1", Texte(L"128"), 6, kREFUS},
      {"text blanks -12abc into I1", Texte(L"  -12abc"), 6, static_cast<u64>(-12)},
      {"text 300.5 into I1", Texte(L"300.5"), 6, kREFUS},
      {"text abc into UI1", Texte(L"abc"), 2, 0},
      {"text empty into I8", Texte(L""), 9, 0},
      {"text -1 into UI8", Texte(L"-1"), 5, kREFUS},
      {"text 2^63 into I8", Texte(L"9223372036854775808"), 9, kREFUS},
      {"text -2^63 into I8", Texte(L"-9223372036854775808"), 9, 9223372036854775808ull},
      {"text 2^64 into UI8", Texte(L"18446744073709551616"), 5, kREFUS},
      {"text of 30 digits into UI8", Texte(L"123456789012345678901234567890"), 5, kREFUS},
      {"text +4294967295 into UI4", Texte(L"+4294967295"), 4, 4294967295u},
      {"8-bit text 70000 into I2", TexteA("70000"), 7, kREFUS},
      {"8-bit text 4464 into I2", TexteA("4464"), 7, 4464},
  };
  for (const STCas& c : tab) {
    SCOPED_TRACE(c.pszNom);
    u64 n = 0x5A5A;
    const EPlageEntier e = ePlageEntierItem(c.clValeur, c.wTypeKL, &n);
    if (c.nAttendu == kREFUS) {
      EXPECT_EQ(e, EPlageEntier::kHORS_PLAGE);
      EXPECT_EQ(n, 0x5A5Au);
    } else {
      EXPECT_EQ(e, EPlageEntier::kDANS_PLAGE);
      EXPECT_EQ(n, c.nAttendu);
    }
  }
  // A value of no number: the item's cast decides.
  u64 n = 0;
  const unsigned char aby[2] = {1, 2};
  EXPECT_EQ(ePlageEntierItem(test::AnyBinaire(CKLBIN(aby, 2)), 8, &n), EPlageEntier::kINCONNUE);
}

// An item of a data file's access (kind, size) and its record.
struct STItem {
  explicit STItem(u16 wTypeKL, u32 nTaille, const wchar_t* pszNom = L"N") {
    pclItem = new CItem(pszNom, 4, nTaille);
    pclItem->m_wTypeKL = wTypeKL;
    pclItem->AddRef();
    clAcces.SetCurrentRecord(new CRecordQB(16, 1, 0));
    std::memset((*clAcces.vpclGetCurrentRecord())[0], 0x5A, 16);
    pclDonnee = new CItemData(&clAcces, pclItem);
    pclDonnee->AddRef();
  }
  ~STItem() {
    pclDonnee->dwRelease();
    pclItem->dwRelease();
  }
  std::string sOctets(u32 n) const {
    const u8* p = (*clAcces.vpclGetCurrentRecord())[0];
    std::string s;
    for (u32 i = 0; i < n; ++i) s += "0123456789ABCDEF"[p[i] >> 4], s += "0123456789ABCDEF"[p[i] & 15];
    return s;
  }
  CDataAccess clAcces{L"FICHIER", nullptr, nullptr};
  CItem* pclItem = nullptr;
  CItemData* pclDonnee = nullptr;
};

// Each road of an item value's write: refused past the range (the record
// as it was, 71002), the number's bytes within it, as little-endian.
TEST_F(PlageEntierItem, AWritePastTheItemsRangeIsRefusedAndLeavesTheRecord) {
  const struct {
    const char* pszNom;
    CAny clValeur;
    u16 wTypeKL;
    u32 nTaille;
    const char* pszOctets;  // null: refused
  } tab[] = {
      {"I4 300 into I1", test::AnyEntier(8, 300), 6, 1, nullptr},
      {"I4 -128 into I1", test::AnyEntier(8, static_cast<u32>(-128)), 6, 1, "80"},
      {"R8 65536.5 into UI2", Reel(65536.5), 3, 2, nullptr},
      {"R8 65535.5 into UI2", Reel(65535.5), 3, 2, "FFFF"},
      {"text 4294967297 into I4", Texte(L"4294967297"), 8, 4, nullptr},
      {"text -5 into I4", Texte(L"-5"), 8, 4, "FBFFFFFF"},
      {"decimal 2^63 into I8", DuTexte(L"9223372036854775808", 13), 9, 8, nullptr},
      {"decimal -2^63 into I8", DuTexte(L"-9223372036854775808", 13), 9, 8, "0000000000000080"},
      {"decimal -2^31 into I4", DuTexte(L"-2147483648", 13), 8, 4, "00000080"},
      {"text 2^63 into I8", Texte(L"9223372036854775808"), 9, 8, nullptr},
      {"I8 -1 into UI8", test::AnyEntier(9, ~u64{0}), 5, 8, nullptr},
      {"decimal 2^64-1 into UI8", DuTexte(L"18446744073709551615", 13), 5, 8, "FFFFFFFFFFFFFFFF"},
  };
  // The fast write answers the language's number of the error.
  const unsigned nRefus = __nGetUserErrorCodeFromInternalUserErrorCode(71002, 0);
  for (const auto& c : tab) {
    SCOPED_TRACE(c.pszNom);
    const std::string sAvantRecord = "5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A";
    const std::string sAttendu = c.pszOctets != nullptr ? c.pszOctets : "refused";
    {
      // The general write.
      STItem st(c.wTypeKL, c.nTaille);
      CAny cl(c.clValeur);
      const test::STErreurDe stE = test::stErreurDe([&] { st.pclDonnee->xSetValue(nullptr, &cl, -1, 0); });
      if (stE.bLevee) {
        EXPECT_EQ(stE.nCode, 71002u);
        EXPECT_NE(stE.sMessage.find(L"FICHIER"), std::wstring::npos);
        EXPECT_EQ(st.sOctets(16), sAvantRecord);
      }
      EXPECT_EQ(stE.bLevee ? "refused" : st.sOctets(c.nTaille), sAttendu);
    }
    {
      // The fast write, as the SQL engine's INSERT and UPDATE make it.
      STItem st(c.wTypeKL, c.nTaille);
      CXError clErreur(nullptr);
      const bool bEcrit = st.pclDonnee->vbSetValueFast(&c.clValeur, -1, &clErreur);
      if (!bEcrit) {
        EXPECT_EQ(clErreur.nGetUserErrorCode(), nRefus);
        EXPECT_EQ(st.sOctets(16), sAvantRecord);
      }
      EXPECT_EQ(bEcrit ? st.sOctets(c.nTaille) : "refused", sAttendu);
    }
  }
}

// A copy from an item of a wider kind (an INSERT ... SELECT's column):
// the same rule.
TEST_F(PlageEntierItem, ACopyFromAWiderItemPastTheRangeIsRefused) {
  const struct {
    u64 nSource;  // an 8-byte signed item's value
    u16 wTypeKL;
    u32 nTaille;
    const char* pszOctets;  // null: refused
  } tab[] = {
      {300, 6, 1, nullptr},
      {127, 6, 1, "7F"},
      {static_cast<u64>(-1), 4, 4, nullptr},
      {4294967295u, 4, 4, "FFFFFFFF"},
      {static_cast<u64>(-32768), 7, 2, "0080"},
      {65536, 3, 2, nullptr},
  };
  for (const auto& c : tab) {
    SCOPED_TRACE(testing::Message() << c.nSource << " into " << c.wTypeKL);
    STItem stSource(9, 8, L"S");
    CAny clSource = test::AnyEntier(9, c.nSource);
    stSource.pclDonnee->xSetValue(nullptr, &clSource, -1, 0);
    STItem st(c.wTypeKL, c.nTaille);
    const test::STErreurDe stE =
        test::stErreurDe([&] { st.pclDonnee->xCopyValueFrom(nullptr, stSource.pclDonnee, nullptr, 0, -1, -1); });
    if (stE.bLevee) {
      EXPECT_EQ(stE.nCode, 71002u);
      EXPECT_EQ(st.sOctets(16), "5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A");
    }
    EXPECT_EQ(stE.bLevee ? "refused" : st.sOctets(c.nTaille), c.pszOctets != nullptr ? c.pszOctets : "refused");
  }
}

}  // namespace
}  // namespace vj

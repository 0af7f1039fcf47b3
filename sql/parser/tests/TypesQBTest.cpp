// The item-type toolbox: the families, the aggregated type of two types,
// the fixed sizes and the sizes after a conversion, the cast of a value
// for SQL (an image memo turned into binary) and the reading of a value as
// a 64-bit integer.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "sql/parser/TypeAgrege.h"
#include "sql/parser/TypesQB.h"
#include "tests/support/ArbresSQL.h"
#include "tests/support/DossierTemporaire.h"
#include "tests/support/FakeImageKL.h"
#include "tests/support/QBContexteNeutre.h"
#include "tests/support/ValeursAny.h"
#include "util/strings/CKLBIN.h"
#include "util/values/CKLMemoImage.h"

namespace vj {
namespace {

// The codes 0 to 43 (and two outside) for which a predicate is true.
std::vector<int> Vrais(bool (*pf)(int)) {
  std::vector<int> tab;
  for (int e = -2; e < 46; ++e) {
    if (pf(e)) tab.push_back(e);
  }
  return tab;
}

TEST(TypesQB, EachFamilyHoldsItsCodesAndNoOther) {
  using V = std::vector<int>;
  EXPECT_EQ(Vrais(bIsTypeMemo), (V{15, 16, 18, 29, 30, 40}));
  EXPECT_EQ(Vrais(bIsQBTypeTexte), (V{2, 15, 16, 29, 39, 40}));
  EXPECT_EQ(Vrais(bIsQBTypeTextOrDateTime), (V{2, 11, 14, 15, 16, 29, 34, 39, 40}));
  EXPECT_EQ(Vrais(bIsQBTypeInteger), (V{3, 4, 5, 9, 25, 26, 27, 36}));
  EXPECT_EQ(Vrais(bIsQBTypeIntegerOrBool), (V{3, 4, 5, 9, 25, 26, 27, 36, 37}));
  EXPECT_EQ(Vrais(bIsQBTypeNumeric), (V{3, 4, 5, 6, 7, 9, 13, 17, 24, 25, 26, 27, 36, 37, 38, 41}));
  EXPECT_EQ(Vrais(bIsQBTypeEnumerationCombinaison), (V{42, 43}));
}

TEST(TypesQB, TheAggregatedTypeFollowsTheOrderOfItsTwoTypes) {
  struct Cas {
    u32 a, b, e;
  };
  const Cas tabCas[] = {
      // Numbers: the table is not symmetric.
      {4, 9, 9}, {9, 4, 5}, {13, 33, 28}, {33, 13, 7}, {5, 27, 41}, {27, 4, 41}, {6, 36, 7}, {36, 6, 6},
      // Dates and times.
      {10, 14, 14}, {14, 10, 14}, {11, 14, 34}, {10, 34, 34}, {35, 10, 2},
      // The enumeration with a number takes the unsigned 4-byte row.
      {42, 6, 7}, {42, 3, 26}, {3, 42, 26}, {42, 2, 2},
      // Texts, memos and binaries.
      {5, 2, 2}, {39, 5, 39}, {29, 5, 29}, {39, 29, 40}, {2, 40, 40}, {2, 18, 30}, {28, 5, 28}, {43, 28, 28},
      {28, 15, 30},
      // Exceptions to the rules.
      {12, 14, 29}, {12, 18, 0}, {12, 29, 30}, {29, 28, 29}, {39, 16, 29}, {40, 18, 40},
      // 0 gives the other; a code naming no type gives 0, but for its
      // own kept cells.
      {0, 17, 17}, {17, 0, 17}, {0, 0, 0}, {0, 19, 0}, {19, 5, 0}, {5, 31, 0}, {19, 29, 29}, {22, 23, 30},
      {29, 19, 0},
  };
  for (const Cas& c : tabCas) EXPECT_EQ(eGetAggregatedType(c.a, c.b), c.e) << c.a << ", " << c.b;
  for (u32 e = 0; e < 44; ++e) {
    const bool bSansType = e == 1 || (e >= 19 && e <= 22) || e == 31 || e == 32;
    EXPECT_EQ(eGetAggregatedType(e, e), bSansType ? 0u : e) << e;
  }
}

TEST(TypesQB, FixedSizesAndSizesAfterConversion) {
  EXPECT_EQ(nQBTypeToSize(29), 8);
  EXPECT_EQ(nQBTypeToSize(2), -1);
  EXPECT_EQ(nQBTypeToSize(17), 10);
  EXPECT_EQ(nQBTypeToSize(11), -1);
  EXPECT_EQ(nQBTypeToSize(34), 8);
  EXPECT_EQ(nQBTypeToSize(23), 8);
  struct Cas {
    u32 eCible, eSource;
    unsigned nTaille;
    signed char bExtra;
    int nAttendu;
  };
  const Cas tabCas[] = {
      {2, 5, 4, 0, 11},   {2, 5, 4, 1, 12},   {39, 5, 4, 0, 22},  {39, 5, 4, 1, 24},   {2, 39, 40, 0, 20},
      {39, 2, 40, 0, 80}, {41, 2, 40, 0, 16}, {5, 2, 40, 0, 4},   {2, 29, 100, 1, 100}, {39, 29, 100, 0, 100},
      {2, 2, 7, 1, 7},    {28, 14, 8, 0, 8},  {39, 11, 9, 0, 18}, {2, 42, 4, 1, 4},
  };
  for (const Cas& c : tabCas)
    EXPECT_EQ(nGetSizeAfterConversion(c.eCible, c.eSource, c.nTaille, c.bExtra), c.nAttendu)
        << c.eCible << " <- " << c.eSource;
}

class TypesQBValeurs : public test::CTestArbresSQL {
 protected:
  // A value of kind 30 holding the memo (its reference).
  static CAny MemoImage(CKLMemoImage* pclMemo) {
    CAny cl;
    cl.__SetType(30);
    cl.pclGetKind()->SetValue(static_cast<CVJUnknown*>(pclMemo));
    return cl;
  }
  static std::vector<unsigned char> Octets(CAny& cl) {
    CKLBIN clBin;
    cl.pclGetKind()->nFillBuffer(&clBin);
    return std::vector<unsigned char>(clBin.pbyGet(), clBin.pbyGet() + clBin.nGetTaille());
  }
};

TEST_F(TypesQBValeurs, AnImageMemoAskedAsBinaryBecomesABinaryBuffer) {
  // Its loaded data, asked as a buffer reference: a binary buffer.
  auto* pclMemo = new CKLMemoImage;
  const unsigned char aby[] = {1, 2, 3};
  pclMemo->SetBinData(CKLBIN(aby, 3));
  CAny cl = MemoImage(pclMemo);
  ASSERT_EQ(nSQLCastAny(cl, 29), 0);
  EXPECT_EQ(cl.nGetType(), 28);
  EXPECT_EQ(Octets(cl), (std::vector<unsigned char>{1, 2, 3}));

  // Null: 103, still a null image memo.
  CAny clNull = MemoImage(new CKLMemoImage);
  clNull.SetNull(true);
  EXPECT_EQ(nSQLCastAny(clNull, 28), 103);
  EXPECT_EQ(clNull.nGetTypeCode(), 30);
  EXPECT_TRUE(clNull.bEstNull());

  // No data, no picture, no record and an empty file name: 105, unchanged.
  auto* pclVide = new CKLMemoImage;
  pclVide->SetNomImage(L"");
  CAny clVide = MemoImage(pclVide);
  EXPECT_EQ(nSQLCastAny(clVide, 28), 105);
  EXPECT_EQ(clVide.nGetType(), 30);

  // A picture that cannot write its bytes: 999; one that can: its bytes.
  test::CFakeImageKL clAncienne(7);
  auto* pclImage = new CKLMemoImage;
  pclImage->SetKLImage(&clAncienne);
  CAny clImage = MemoImage(pclImage);
  EXPECT_EQ(nSQLCastAny(clImage, 28), 999);
  EXPECT_EQ(clImage.nGetType(), 30);
  test::CFakeImageKL clPicture(8, {9, 8});
  auto* pclEncode = new CKLMemoImage;
  pclEncode->SetKLImage(&clPicture);
  CAny clEncode = MemoImage(pclEncode);
  ASSERT_EQ(nSQLCastAny(clEncode, 28), 0);
  EXPECT_EQ(Octets(clEncode), (std::vector<unsigned char>{9, 8}));
  EXPECT_EQ(clPicture.m_nRef, 0);  // the memo went with the change of type

  // Its file, read whole.
  test::CDossierTemporaire clDossier;
  const std::string sChemin = clDossier.sChemin() + "/image.bin";
  FILE* pf = std::fopen(sChemin.c_str(), "wb");
  ASSERT_NE(pf, nullptr);
  std::fputs("png", pf);
  std::fclose(pf);
  auto* pclFichier = new CKLMemoImage;
  pclFichier->SetNomImage(std::wstring(sChemin.begin(), sChemin.end()).c_str());
  CAny clFichier = MemoImage(pclFichier);
  ASSERT_EQ(nSQLCastAny(clFichier, 28), 0);
  EXPECT_EQ(Octets(clFichier), (std::vector<unsigned char>{'p', 'n', 'g'}));
  // A file that is not there: 105, unchanged.
  auto* pclAbsent = new CKLMemoImage;
  pclAbsent->SetNomImage(std::wstring(sChemin.begin(), sChemin.end()).append(L".absent").c_str());
  CAny clAbsent = MemoImage(pclAbsent);
  EXPECT_EQ(nSQLCastAny(clAbsent, 28), 105);
  EXPECT_EQ(clAbsent.nGetType(), 30);
}

// The memo of a record, read by the engine context it is bound to.
class CContexteMemo final : public test::CQBContextNeutre {
 public:
  bool bGetMemoDataRecNum(const wchar_t* pszFichier, const wchar_t* pszRubrique, long long llNumero,
                          CAny* pclValeur) override {
    m_sLu = std::wstring(pszFichier) + L"." + pszRubrique + L"#" + std::to_wstring(llNumero);
    if (m_nKind < 0) return false;
    if (m_nKind == 28) {
      *pclValeur = test::AnyBinaire(CKLBIN(m_aby, 2));
    } else if (m_nKind == 29) {
      pclValeur->__SetType(29);
      pclValeur->pclGetKind()->SetValue(m_aby, 2);
    } else {
      *pclValeur = test::AnyEntier32(1);
    }
    return true;
  }
  int m_nKind = 28;
  unsigned char m_aby[2] = {4, 5};
  std::wstring m_sLu;
};

TEST_F(TypesQBValeurs, AnImageMemoOfARecordIsReadThroughItsEngineContext) {
  CContexteMemo clContexte;
  struct Cas {
    int nKind;
    int nStatut;
  };
  for (const Cas& c : {Cas{28, 0}, Cas{29, 0}, Cas{8, 105}, Cas{-1, 114}}) {
    clContexte.m_nKind = c.nKind;
    auto* pclMemo = new CKLMemoImage;
    pclMemo->SetNomTable(L"CLIENT");
    pclMemo->SetNomRubrique(L"PHOTO");
    pclMemo->SetNumEnr(42);
    pclMemo->SetContexteQB(static_cast<IQBContextExtended*>(&clContexte));
    CAny cl = MemoImage(pclMemo);
    EXPECT_EQ(nSQLCastAny(cl, 29), c.nStatut) << c.nKind;
    EXPECT_EQ(clContexte.m_sLu, L"CLIENT.PHOTO#42");
    if (c.nStatut == 0) {
      EXPECT_EQ(cl.nGetType(), 28) << c.nKind;
      EXPECT_EQ(Octets(cl), (std::vector<unsigned char>{4, 5})) << c.nKind;
    } else {
      EXPECT_EQ(cl.nGetType(), 30) << c.nKind;
    }
  }
}

TEST_F(TypesQBValeurs, OtherValuesConvertAsTheDynamicValueDoes) {
  CAny cl = test::AnyEntier32(12);
  EXPECT_EQ(nSQLCastAny(cl, 9), 0);
  EXPECT_EQ(cl.nGetType(), 9);
  EXPECT_EQ(nGetInterger64FromAny(test::AnyEntier32(12)), 12);
  CAny clNull = test::AnyEntier32(5);
  clNull.SetNull(true);
  EXPECT_EQ(nGetInterger64FromAny(clNull), -1);
  EXPECT_EQ(nGetInterger64FromAny(test::AnyEntier32(-1)), -1);
}

}  // namespace
}  // namespace vj

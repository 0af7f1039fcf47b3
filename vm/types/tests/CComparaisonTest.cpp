// Typed comparisons: integers far apart, empty class elements last when
// ascending and first when descending, inline text forms equal to the empty
// string, the choosers' picks and the several-member order.
#include "vm/types/CComparaison.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <cstring>
#include <memory>
#include <vector>

#include "tests/support/FakeClasses.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "util/any/CAny.h"
#include "vm/Source/VMstack.h"
#include "tests/support/ValeursAny.h"
#include "util/strings/CXYString.h"
#include "vm/types/CTypeCommun.h"
#include "vm/variables/CInstanceClasse.h"

namespace vj {
namespace {

using C = CComparaison;

class CComparaisonTest : public test::CTestAllocateurCompte {};

TEST_F(CComparaisonTest, IntegersFarApartSortByValue) {
  std::vector<i32> tab = {2000000000, -2000000000, 0, -1};
  C::CParametre st;
  const C::PFN_Compare pfn = C::s_pfnGetComparaison(CTypeCommun(8), 0);
  EXPECT_EQ(pfn, &C::s_nCompareEntierOffset);
  std::sort(tab.begin(), tab.end(), [&](const i32& a, const i32& b) { return pfn(&a, &b, st) < 0; });
  EXPECT_EQ(tab, (std::vector<i32>{-2000000000, -1, 0, 2000000000}));
  const C::PFN_Compare pfnDec = C::s_pfnGetComparaison(CTypeCommun(8 | 0x100), C::kDECROISSANT);
  std::sort(tab.begin(), tab.end(), [&](const i32& a, const i32& b) { return pfnDec(&a, &b, st) < 0; });
  EXPECT_EQ(tab, (std::vector<i32>{2000000000, 0, -1, -2000000000}));
}

TEST_F(CComparaisonTest, InlineFormsOfNothingEqualTheEmptyString) {
  // PASCAL of length 0, ASCIIZ starting with its zero, FIXE of length 0.
  const unsigned char abyPascal[4] = {0, 'x', 'y', 0};
  const char szAsciiz[4] = {0, 'q', 0, 0};
  CTypeCommun clPascal(21);
  CTypeCommun clAsciiz(23);
  CTypeCommun clFixe(22);
  clFixe.SetExtra(0);
  C::CParametre st;
  st.pclType = &clPascal;
  const unsigned char abyVide[4] = {0, 0, 0, 0};
  EXPECT_EQ(C::s_nCompareChaineXOffset(abyPascal, abyVide, st), 0);
  st.pclType = &clAsciiz;
  EXPECT_EQ(C::s_nCompareChaineXOffset(szAsciiz, abyVide, st), 0);
  st.pclType = &clFixe;
  EXPECT_EQ(C::s_nCompareChaineXOffset("abc", "xyz", st), 0);
  // An absent dynamic string equals an empty one, and orders before "a".
  const void* pNul = nullptr;
  CXYString<char> sVide;
  CXYString<char> sA("a");
  const void* pA = sA.pszGet();
  C::CParametre stA;
  EXPECT_EQ(C::s_nCompareChaineOffset<char>(&pNul, &pNul, stA), 0);
  EXPECT_LT(C::s_nCompareChaineOffset<char>(&pNul, &pA, stA), 0);
  // A PASCAL value against a dynamic string key would compare the same text.
  const unsigned char abyAb[3] = {2, 'a', 'b'};
  const unsigned char abyAc[3] = {2, 'a', 'c'};
  st.pclType = &clPascal;
  EXPECT_LT(C::s_nCompareChaineXOffset(abyAb, abyAc, st), 0);
  EXPECT_GT(C::s_nCompareChaineXOffsetDec(abyAb, abyAc, st), 0);
  // A FIXE of all ones reads up to its zero.
  CTypeCommun clFixeZero(22);
  clFixeZero.SetExtra(0xFFFFFFFFu);
  st.pclType = &clFixeZero;
  EXPECT_EQ(C::s_nCompareChaineXOffset("ab\0x", "ab\0y", st), 0);
}

// Inline texts read up to their zero stop at their capacity: an ASCIIZ
// field of N bytes filled to the end has no zero of its own, and a text of
// capacity N whose zero was lost reads its N characters. Each side is a
// block of exactly the field's bytes (the sanitized build sees an overrun).
TEST_F(CComparaisonTest, InlineTextsStopAtTheirCapacity) {
  struct Cas {
    u16 wType;
    u32 nExtra;
    std::vector<unsigned char> a1, a2;  // the fields' bytes
    int nAttendu;                         // sign
  };
  const auto W = [](const wchar_t* psz, std::size_t n) {
    std::vector<unsigned char> v(n * sizeof(wchar_t));
    std::memcpy(v.data(), psz, v.size());
    return v;
  };
  const Cas cas[] = {
      {23, 4, {'a', 'b', 'c', 'd'}, {'a', 'b', 'c', 'e'}, -1},
      {23, 4, {'a', 'b', 'c', 'd'}, {'a', 'b', 'c', 'd'}, 0},
      {23, 4, {'a', 'b', 0, 'z'}, {'a', 'b', 0, 'y'}, 0},
      {23, 4, {'a', 'b', 'c', 'd'}, {'a', 'b', 'c', 0}, 1},
      // 19 and 16 of capacity N: N characters and a zero, here not a zero.
      {19, 4, {'a', 'b', 'c', 'd', 'x'}, {'a', 'b', 'c', 'd', 'y'}, 0},
      {19, 4, {'a', 'b', 'c', 'd', 'x'}, {'a', 'b', 'c', 'e', 'y'}, -1},
      {16, 2, W(L"abx", 3), W(L"aby", 3), 0},
      {16, 2, W(L"abx", 3), W(L"acx", 3), -1},
      // PASCAL of capacity 3: the length byte and 3 characters; a length
      // byte past them reads the 3.
      {21, 3, {200, 'a', 'b', 'c'}, {3, 'a', 'b', 'c'}, 0},
      {21, 3, {200, 'a', 'b', 'c'}, {2, 'a', 'b', 'c'}, 1},
  };
  for (const Cas& c : cas) {
    CTypeCommun clType(c.wType);
    clType.SetExtra(c.nExtra);
    C::CParametre st;
    st.pclType = &clType;
    st.bCompatAnsi = true;  // wide texts in binary order
    // Blocks of exactly the field's size.
    const std::unique_ptr<unsigned char[]> p1(new unsigned char[c.a1.size()]);
    const std::unique_ptr<unsigned char[]> p2(new unsigned char[c.a2.size()]);
    std::memcpy(p1.get(), c.a1.data(), c.a1.size());
    std::memcpy(p2.get(), c.a2.data(), c.a2.size());
    const int n = C::s_nCompareChaineXOffset(p1.get(), p2.get(), st);
    EXPECT_EQ((n > 0) - (n < 0), c.nAttendu) << c.wType << " " << c.nAttendu;
    const int nDec = C::s_nCompareChaineXOffsetDec(p1.get(), p2.get(), st);
    EXPECT_EQ((nDec > 0) - (nDec < 0), -c.nAttendu) << c.wType << " " << c.nAttendu;
  }
}

// Reals through the generic comparison, against the order worked out by
// hand: every pair antisymmetric, the order transitive, so a sort keeps an
// order; NaN equals NaN.
TEST_F(CComparaisonTest, RealsWithNaNKeepAnOrder) {
  const double dNaN = std::numeric_limits<double>::quiet_NaN();
  const double dInf = std::numeric_limits<double>::infinity();
  const std::vector<double> tab = {dNaN, -dInf, -1.5, -0.0, 0.0, 2.0, dInf, dNaN, 1e308};
  C::CParametre st;
  const CTypeCommun clType(12);
  st.pclType = &clType;
  const C::PFN_Compare pfn = C::s_pfnGetComparaison(clType, 0);
  const auto Signe = [&](double a, double b) {
    const int n = pfn(&a, &b, st);
    return (n > 0) - (n < 0);
  };
  for (const double a : tab) {
    for (const double b : tab) {
      EXPECT_EQ(Signe(a, b), -Signe(b, a)) << a << " " << b;
      if (std::isnan(a) && std::isnan(b)) EXPECT_EQ(Signe(a, b), 0);
      if (!std::isnan(a) && !std::isnan(b)) EXPECT_EQ(Signe(a, b), (a > b) - (a < b)) << a << " " << b;
      for (const double c : tab) {
        if (Signe(a, b) <= 0 && Signe(b, c) <= 0) EXPECT_LE(Signe(a, c), 0) << a << " " << b << " " << c;
      }
    }
  }
}

TEST_F(CComparaisonTest, EmptyInstancesLastAscendingFirstDescending) {
  auto* pclClasse = new test::CClasseDeuxMembres(L"Point");
  pclClasse->AddRef();
  std::vector<CInstanceClasse*> tabInstances;
  for (i32 n : {30, 10, 20}) {
    auto* p = new (std::size_t{test::CClasseDeuxMembres::kTAILLE}) CInstanceClasse(pclClasse, 1);
    std::memcpy(CInstanceClasse::s_byOperateurAdresse(p) + test::CClasseDeuxMembres::kOFFSET_ENTIER, &n, sizeof n);
    tabInstances.push_back(p);
  }
  tabInstances[2]->SetEtat(CInstanceClasse::kETAT_DETRUIT);  // a freed instance is empty
  std::vector<CInstanceClasse*> tab = {tabInstances[0], nullptr, tabInstances[1], tabInstances[2]};
  CTypeCommun clEntier(8);
  C::STCritereTri stCritere;
  stCritere.nOffset = test::CClasseDeuxMembres::kOFFSET_ENTIER;
  stCritere.pclType = &clEntier;
  C::STInfoTri stInfo;
  stInfo.nNbCritere = 1;
  stInfo.pstCritere = &stCritere;
  C::CParametre st;
  const C::PFN_Compare pfn = C::s_pfnGetComparaisonMembre(37, stInfo, st);
  EXPECT_EQ(pfn, &C::s_nCompareEntierClasse);
  EXPECT_EQ(st.nOffset, static_cast<std::uintptr_t>(test::CClasseDeuxMembres::kOFFSET_ENTIER));
  std::stable_sort(tab.begin(), tab.end(), [&](CInstanceClasse* const& a, CInstanceClasse* const& b) {
    return pfn(&a, &b, st) < 0;
  });
  EXPECT_EQ(tab[0], tabInstances[1]);
  EXPECT_EQ(tab[1], tabInstances[0]);
  EXPECT_TRUE(tab[2] == nullptr || tab[2] == tabInstances[2]);
  EXPECT_TRUE(tab[3] == nullptr || tab[3] == tabInstances[2]);
  // Descending: empty ones first.
  stCritere.bCroissant = 0;
  C::CParametre stDec;
  const C::PFN_Compare pfnDec = C::s_pfnGetComparaisonMembre(37, stInfo, stDec);
  EXPECT_EQ(pfnDec, &C::s_nCompareEntierClasseDec);
  std::stable_sort(tab.begin(), tab.end(), [&](CInstanceClasse* const& a, CInstanceClasse* const& b) {
    return pfnDec(&a, &b, stDec) < 0;
  });
  EXPECT_TRUE(tab[0] == nullptr || tab[0] == tabInstances[2]);
  EXPECT_TRUE(tab[1] == nullptr || tab[1] == tabInstances[2]);
  EXPECT_EQ(tab[2], tabInstances[0]);
  EXPECT_EQ(tab[3], tabInstances[1]);
  // A search key against an empty element: -1.
  const i32 nCle = 10;
  CInstanceClasse* pNul = nullptr;
  EXPECT_EQ(C::s_nChercheEntierClasse(&nCle, &pNul, st), -1);
  EXPECT_EQ(C::s_nChercheEntierClasse(&nCle, &tabInstances[1], st), 0);
  for (CInstanceClasse* p : tabInstances) delete p;
  pclClasse->Release();
}

TEST_F(CComparaisonTest, SeveralMembersOfStructures) {
  struct STElement {
    i32 a;
    i32 b;
  };
  CTypeCommun clEntier(8);
  C::STCritereTri tabCritere[2];
  tabCritere[0].nOffset = 0;
  tabCritere[0].pclType = &clEntier;
  tabCritere[1].nOffset = 4;
  tabCritere[1].pclType = &clEntier;
  tabCritere[1].bCroissant = 0;
  C::STInfoTri stInfo;
  stInfo.nNbCritere = 2;
  stInfo.pstCritere = tabCritere;
  C::CParametre st;
  st.nOffset = reinterpret_cast<std::uintptr_t>(&stInfo);
  const C::PFN_Compare pfn = C::s_pfnGetComparaisonMembre(36, stInfo, st);
  EXPECT_EQ(pfn, &C::s_nCompareStruct);
  EXPECT_EQ(st.nOffset, reinterpret_cast<std::uintptr_t>(&stInfo));
  std::vector<STElement> tab = {{2, 1}, {1, 1}, {2, 5}, {1, 9}};
  std::stable_sort(tab.begin(), tab.end(), [&](const STElement& x, const STElement& y) { return pfn(&x, &y, st) < 0; });
  EXPECT_EQ(tab[0].b, 9);
  EXPECT_EQ(tab[1].b, 1);
  EXPECT_EQ(tab[2].b, 5);
  EXPECT_EQ(tab[3].b, 1);
  EXPECT_EQ(C::s_pfnGetComparaisonMembre(4132, stInfo, st), &C::s_nCompareDynStruct);
  EXPECT_EQ(C::s_pfnGetComparaisonMembre(37, stInfo, st), &C::s_nCompareClasse);
  EXPECT_EQ(C::s_pfnGetComparaisonMultiCritre(111), &C::s_nCompareDINOCritere);
}

TEST_F(CComparaisonTest, ChooserPicks) {
  struct Cas {
    u16 w;
    u32 dwExtra;
    int nFlags;
    C::PFN_Compare pfn;
  };
  const Cas tab[] = {
      {8, 0, 0, &C::s_nCompareEntierOffset},
      {13, 0, 0, &C::s_nCompareDecimalOffset_PSB_PSB},
      {13, 0, C::kDECIMAL_REFERENCE, &C::s_nCompareDecimalOffset_PTR_PTR},
      {16, 0, 0, &C::s_nCompareChaineOffset<wchar_t>},
      {19, 0, C::kDECROISSANT, &C::s_nCompareChaineOffsetDec<char>},
      {16, 4, 0, &C::s_nCompareChaineXOffset},
      {21, 0, 0, &C::s_nCompareChaineXOffset},
      {28, 4, 0, &C::s_nCompareChaineXOffset},
      {28, 0, 0, &C::s_nCompareOffset},
      {135, 0, 0, &C::s_nCompareEnumOffset},
      {12, 0, C::kDECROISSANT, &C::s_nCompareOffsetDec},
  };
  for (const Cas& c : tab) {
    CTypeCommun cl(c.w);
    cl.SetExtra(c.dwExtra);
    EXPECT_EQ(C::s_pfnGetComparaison(cl, c.nFlags), c.pfn) << c.w;
  }
}

}  // namespace
}  // namespace vj

namespace vj {
namespace {

using C = CComparaison;

class CComparaisonRechercheTest : public test::CTestAllocateurCompte {};

TEST_F(CComparaisonRechercheTest, OneMemberSearchesOrderTheKeyAgainstTheMember) {
  // An inline PASCAL member searched with a shared 8-bit string key; the
  // Dec twin exchanges the operands.
  const unsigned char abyAb[3] = {2, 'a', 'b'};
  CTypeCommun clPascal(21);
  C::CParametre st;
  st.pclType = &clPascal;
  CXYString<char> sAc("ac");
  CXYString<char> sAb("ab");
  const void* pAc = sAc.pszGet();
  const void* pAb = sAb.pszGet();
  EXPECT_GT(C::s_nChercheChaineXOffset(&pAc, abyAb, st), 0);
  EXPECT_LT(C::s_nChercheChaineXOffsetDec(&pAc, abyAb, st), 0);
  EXPECT_EQ(C::s_nChercheChaineXOffset(&pAb, abyAb, st), 0);
  // An absent key is the empty string: before "ab".
  const void* pNul = nullptr;
  EXPECT_LT(C::s_nChercheChaineXOffset(&pNul, abyAb, st), 0);
}

TEST_F(CComparaisonRechercheTest, ClassAndDynamicStructureSearchesGiveMinusOneForEmptyElements) {
  auto* pclClasse = new test::CClasseDeuxMembres(L"Point");
  pclClasse->AddRef();
  i32 n = 20;
  auto* p = new (std::size_t{test::CClasseDeuxMembres::kTAILLE}) CInstanceClasse(pclClasse, 1);
  std::memcpy(CInstanceClasse::s_byOperateurAdresse(p) + test::CClasseDeuxMembres::kOFFSET_ENTIER, &n, sizeof n);
  CTypeCommun clEntier(8);
  C::CParametre st;
  st.nOffset = test::CClasseDeuxMembres::kOFFSET_ENTIER;
  st.pclType = &clEntier;
  const i32 nCle = 10;
  CInstanceClasse* pNul = nullptr;
  EXPECT_LT(C::s_nChercheEntierClasse(&nCle, &p, st), 0);
  EXPECT_GT(C::s_nChercheEntierClasseDec(&nCle, &p, st), 0);
  EXPECT_EQ(C::s_nChercheEntierClasseDec(&nCle, &pNul, st), -1);
  // Several members: the key is one reference per criterion.
  C::STCritereTri stCritere;
  stCritere.nOffset = test::CClasseDeuxMembres::kOFFSET_ENTIER;
  stCritere.pclType = &clEntier;
  stCritere.bCroissant = 0;
  C::STInfoTri stInfo;
  stInfo.nNbCritere = 1;
  stInfo.pstCritere = &stCritere;
  C::CParametre stMembres;
  stMembres.nOffset = reinterpret_cast<std::uintptr_t>(&stInfo);
  const void* tabCle[1] = {&nCle};
  // Typed kinds: key against member whatever the direction...
  EXPECT_LT(C::s_nChercheClasse(tabCle, &p, stMembres), 0);
  // ...unless every kind follows the direction.
  EXPECT_GT(C::s_nChercheMembresClasse(tabCle, &p, stMembres), 0);
  EXPECT_EQ(C::s_nChercheClasse(tabCle, &pNul, stMembres), -1);
  delete p;
  pclClasse->Release();
}

TEST_F(CComparaisonRechercheTest, CellsOfARowAreSearchedInEachCriterionsDirection) {
  const i32 tabLigne[3] = {5, 7, 9};
  CTypeCommun clEntier(8);
  C::STCritereTri tabCritere[2];
  tabCritere[0].nOffset = 2;  // cell index
  tabCritere[0].pclType = &clEntier;
  tabCritere[1].nOffset = 0;
  tabCritere[1].pclType = &clEntier;
  tabCritere[1].bCroissant = 0;
  C::STInfoTri stInfo;
  stInfo.nNbCritere = 2;
  stInfo.pstCritere = tabCritere;
  C::CParametre st;
  st.nOffset = reinterpret_cast<std::uintptr_t>(&stInfo);
  const i32 nNeuf = 9;
  const i32 nQuatre = 4;
  const void* tabCle[2] = {&nNeuf, &nQuatre};
  // 9 = 9, then descending: the cell 5 against the key 4.
  EXPECT_GT(C::s_nChercheEntierCritere(tabCle, tabLigne, st), 0);
  const i32 nCinq = 5;
  const void* tabEgal[2] = {&nNeuf, &nCinq};
  EXPECT_EQ(C::s_nChercheEntierCritere(tabEgal, tabLigne, st), 0);
}

TEST_F(CComparaisonRechercheTest, IdentitySearchesAnswerZeroOnlyForTheSameObject) {
  int a = 0;
  int b = 0;
  const void* pA = &a;
  const void* pB = &b;
  C::CParametre st;
  EXPECT_EQ(C::s_nChercheDINOOffset(&pA, &pA, st), 0);
  EXPECT_NE(C::s_nChercheDINOOffset(&pA, &pB, st), 0);
}

TEST_F(CComparaisonRechercheTest, AProcedureComparisonAnswersOrThrowsForTheSort) {
  C::STInfoTri stInfo;
  C::CParametre st;
  st.nOffset = reinterpret_cast<std::uintptr_t>(&stInfo);
  stInfo.pclVM = reinterpret_cast<CVM*>(&stInfo);  // any machine: the hook does not use it
  C::ms_pfnAppelleComparaison = [](CVM*, const void* p1, const void* p2, C::STInfoTri*) {
    if (*static_cast<const i32*>(p1) == 13) throw C::kEXCEPTION_COMPARAISON;
    return *static_cast<const i32*>(p1) - *static_cast<const i32*>(p2);
  };
  const i32 x = 3;
  const i32 y = 8;
  const i32 z = 13;
  EXPECT_EQ(C::s_nCompareFonction1(&x, &y, st), -5);
  EXPECT_THROW(C::s_nCompareFonction1(&z, &y, st), int);
  C::ms_pfnAppelleComparaison = nullptr;
  EXPECT_EQ(C::s_pfnGetComparaisonMultiCritre(36), &C::s_nCompareStructCritere);
  EXPECT_EQ(C::s_pfnGetComparaisonMultiCritre(4132), &C::s_nCompareDynStructCritere);
  EXPECT_EQ(C::s_pfnGetComparaisonMultiCritre(37), &C::s_nCompareClasseCritere);
}


// A criteria object that records the values it is handed and orders them
// by the integer member of the fake class.
class CParametreTriTest final : public CParametreTri {
 public:
  bool bCompareElement(CGeneriqueObjet* pcl1, CGeneriqueObjet* pcl2, int& nResultat) override {
    m_nAppels += pcl1 != nullptr && pcl2 != nullptr ? 1 : 0;
    nResultat = m_nReponse;
    return true;
  }
  bool bCompareElement(CGeneriqueObjet* pcl, int& nResultat) override {
    m_nAppels += pcl != nullptr ? 1 : 0;
    nResultat = m_nReponse;
    return true;
  }
  int m_nAppels = 0;
  int m_nReponse = -1;
};

TEST_F(CComparaisonRechercheTest, ClassInstancesAreHandedToTheCriteriaObjectAsValues) {
  auto* pclClasse = new test::CClasseDeuxMembres(L"Point");
  pclClasse->AddRef();
  auto* p = new (std::size_t{test::CClasseDeuxMembres::kTAILLE}) CInstanceClasse(pclClasse, 1);
  CTypeCommun clType(static_cast<u16>(37));
  CParametreTriTest clCritere;
  C::CParametre st;
  st.nOffset = reinterpret_cast<std::uintptr_t>(static_cast<CParametreTri*>(&clCritere));
  st.pclType = &clType;
  EXPECT_EQ(C::s_nCompareClasseCritere(&p, &p, st), -1);
  EXPECT_EQ(C::s_nChercheClasseCritere(nullptr, &p, st), -1);
  EXPECT_EQ(clCritere.m_nAppels, 2);
  delete p;
  pclClasse->Release();
}


TEST_F(CComparaisonRechercheTest, ASlotKeyIsSearchedInACellOfARowOfDynamicValues) {
  CAny tabLigne[2];
  tabLigne[0] = test::AnyEntier(8, 3);
  tabLigne[1] = test::AnyEntier(8, 9);
  CSLevel clCle;
  clCle.SetTypeSimple(8, false);
  clCle.Ecrit<i32>(9);
  C::CParametre st;
  st.nOffset = 1;  // the second cell
  EXPECT_EQ(C::s_nCherchePileVariantOffset(&clCle, tabLigne, st), 0);
  st.nOffset = 0;
  EXPECT_GT(C::s_nCherchePileVariantOffset(&clCle, tabLigne, st), 0);
  // A cell without a raw value: -1.
  CAny tabVide[1];
  EXPECT_EQ(C::s_nCherchePileVariantOffset(&clCle, tabVide, st), -1);
}

}  // namespace
}  // namespace vj

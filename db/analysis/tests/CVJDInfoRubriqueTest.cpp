// Item records of an analysis and their description: round trip at the
// latest version, the rules of older versions, defaults outside the entries.
#include <gtest/gtest.h>

#include <string>

#include "db/analysis/CVJDInfoRubrique.h"
#include "tests/support/DossierTemporaire.h"

namespace vj {
namespace {

std::string Octets(CVJBuffer& cl) { return std::string(reinterpret_cast<const char*>(cl.pGetBuffer()), cl.dwGetSize()); }

stVJDTABRUB Exemple() {
  stVJDTABRUB st;
  st.hJeton = 42;
  st.sNom = L"Nom";
  st.eType = 11;
  st.wTaille = 10;
  st.dwFlags = 0x1A;
  st.wTypeCle = 2;
  st.tabDefauts.resize(2);
  st.tabDefauts[0].bNullDefaut = 1;
  st.tabDefauts[1].bNotNull = 1;
  st.tabDefauts[1].bFormule = 1;
  st.tabDefauts[1].bFormuleUnicode = 1;
  st.tabValDefauts = {CTString(L""), CTString(L"x+1")};
  st.sExpression = L"\u00E9t\u00E9";
  return st;
}

stVJDTABRUB Relit(const std::string& s, u16 wVersion) {
  CVJBufferMutex cl;
  cl.SetAll(s.data(), static_cast<unsigned long>(s.size()));
  stVJDTABRUB st;
  st.Read(&cl, wVersion);
  return st;
}

TEST(AnalyseRubrique, RoundTripAtTheLatestVersion) {
  const stVJDTABRUB st = Exemple();
  CVJBuffer cl;
  st.Write(&cl, CVJBuffer::MTS_ANSI);
  const std::string s = Octets(cl);
  EXPECT_EQ(static_cast<u8>(s[0]), 19);
  const stVJDTABRUB lu = Relit(s, 2559);
  EXPECT_EQ(lu.hJeton, 42);
  EXPECT_EQ(lu.wTaille, 10);  // version 19 keeps the size
  ASSERT_EQ(lu.tabDefauts.size(), 2u);
  EXPECT_EQ(lu.tabDefauts[0].bNullDefaut, 1);
  EXPECT_EQ(lu.tabDefauts[1].bNotNull, 1);
  EXPECT_EQ(lu.tabDefauts[1].bFormuleUnicode, 1);
  EXPECT_STREQ(lu.tabValDefauts[1].pszGet(), L"x+1");
  // The value expression is UTF-8 even among 8-bit strings.
  EXPECT_STREQ(lu.sExpression.pszGet(), L"\u00E9t\u00E9");
  CVJBuffer cl2;
  lu.Write(&cl2, CVJBuffer::MTS_ANSI);
  EXPECT_EQ(Octets(cl2), s);
}

TEST(AnalyseRubrique, OlderRecordVersions) {
  stVJDTABRUB st = Exemple();
  st.wTypeCle = 3;
  CVJBuffer cl;
  st.Write(&cl, CVJBuffer::MTS_UTF8);
  std::string s = Octets(cl);
  // Version 4: a text of type 11 reads size 4 and sub-type 5.
  s[0] = 4;
  stVJDTABRUB lu = Relit(s, 2816);
  EXPECT_EQ(lu.wTaille, 4);
  EXPECT_EQ(lu.dwSousType, 5u);
  EXPECT_EQ(lu.wTypeCle, 1);  // a primary key reads as a unique key
  EXPECT_EQ(lu.tabDefauts[1].bNotNull, 0);
  EXPECT_EQ(lu.tabDefauts[1].bFormule, 0);
  EXPECT_TRUE(lu.sExpression.bEstVide());
  s[0] = 5;
  EXPECT_EQ(Relit(s, 2816).wTaille, 10);
  // Cut records are short reads.
  try {
    Relit(Octets(cl).substr(0, 30), 2816);
    ADD_FAILURE();
  } catch (const CXError& e) {
    EXPECT_TRUE(test::bAMessage(e, 28023));
  }
}

TEST(AnalyseRubrique, DescriptionAnswers) {
  CVJDInfoRubrique cl(nullptr);
  cl.stGet() = Exemple();
  EXPECT_TRUE(cl.bIsValNULLDefaut(0));
  EXPECT_TRUE(cl.bIsNotNULL(1));
  // Outside the entries: clear flags and the empty text.
  for (int i : {-1, 2, 1000}) {
    EXPECT_FALSE(cl.bIsNotNULL(i));
    EXPECT_FALSE(cl.bIsValNULLDefaut(i));
    EXPECT_FALSE(cl.bIsFormuleDefaut(i));
    EXPECT_STREQ(cl.pszGetValDefaut(i), L"");
  }
  EXPECT_EQ(cl.rclGetInfoVignette(3).nLargeur, 0);
  EXPECT_TRUE(cl.bGetGestionVignette());
  EXPECT_FALSE(cl.bGetJournal());  // no analysis: no version from 1549 on
  struct {
    u16 e, attendu;
  } const tabTypes[] = {{19, 36}, {20, 36}, {21, 3}, {22, 3}, {31, 5}, {32, 5}, {33, 33}, {11, 11}};
  for (const auto& c : tabTypes) EXPECT_EQ(CVJDInfoRubrique::s_eGetType(c.e), c.attendu) << c.e;
  EXPECT_STREQ(cl.pszGetNomMultilangue(static_cast<eLANGUE>(1)), L"Nom");
}

TEST(AnalyseRubrique, TypeNameAndTextFlagsComeFromTheTypeTable) {
  CVJDInfoRubrique cl(nullptr);
  struct {
    u16 e;
    const wchar_t* pszNom;  // null: any name that is not empty
    bool bTexte, bMemoTexte;
  } const cas[] = {{39, L"Unicode text", true, false}, {2, nullptr, true, false}, {17, nullptr, false, false},
                   {40, nullptr, false, true},         {50, L"", false, false},    {0, L"", false, false}};
  for (const auto& c : cas) {
    cl.stGet().eType = c.e;
    const std::wstring s = cl.czGetTypeEnClair();
    if (c.pszNom != nullptr) EXPECT_EQ(s, c.pszNom) << c.e;
    else EXPECT_FALSE(s.empty()) << c.e;
    EXPECT_EQ(cl.bEstTypeTexte(), c.bTexte) << c.e;
    EXPECT_EQ(cl.bEstTypeMemoTexte(), c.bMemoTexte) << c.e;
  }
  // A legacy code is named as the type it maps to.
  cl.stGet().eType = 32;
  const std::wstring s32 = cl.czGetTypeEnClair();
  cl.stGet().eType = 5;
  EXPECT_EQ(s32, cl.czGetTypeEnClair());
  EXPECT_FALSE(s32.empty());
}

TEST(AnalyseRubrique, PhysicalSizes) {
  struct {
    unsigned e;
    u16 n;
    int p;
    long attendu;
  } const tab[] = {{41, 5, 0, 18}, {41, 5, 19, 9}, {41, 5, 38, 16}, {41, 0, 1, 1}, {41, 0, 2, 1},  {41, 0, 9, 4},
                   {41, 0, 18, 8}, {39, 10, 0, 22}, {2, 10, 0, 11},  {28, 10, 0, 12}, {14, 0, 0, 9},  {17, 0, 0, 10},
                   {10, 0, 0, 7},  {43, 7, 0, 7},   {20, 9, 0, 0},   {44, 9, 0, 0},  {40, 0, 0, 8}};
  for (const auto& c : tab)
    EXPECT_EQ(CConvertType::nQB6PhysicalItemSize(c.e, c.n, c.p), c.attendu) << c.e << " " << c.p;
}

}  // namespace
}  // namespace vj

// The full-text index records of a table record on their own: an index of
// record version 1 without identifier, a name of 300 characters cut to
// 255, filters made exactly as many as read (or as asked, the first ones
// kept), after-parts of length 0 and longer than their fields, and the
// copy of an index.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "db/analysis/stVJDIndexFullText.h"

namespace vj {
namespace {

constexpr u16 kIFT_VERSION = 2816;

void Charge(CVJBufferMutex* pcl, const CVJBuffer& clSource) {
  pcl->SetAll(clSource.pGetBuffer(), clSource.dwGetSize());
}

// The main part of an index, written field by field: record version,
// index version, name, items, the filters (type, option word, text each)
// and, from version 2, the identifier.
void EcritIndex(CVJBuffer* pcl, u8 byVersion, const std::wstring& sNom, const std::vector<i16>& tabRubriques,
                const std::vector<u32>& tabTypes, u32 dwIdentifiant) {
  *pcl << byVersion << u32{7};
  pcl->SaveString(sNom.c_str(), CVJBuffer::MTS_UTF8, 1252);
  *pcl << static_cast<u32>(tabRubriques.size());
  for (i16 n : tabRubriques) *pcl << n;
  *pcl << static_cast<u32>(tabTypes.size());
  for (u32 e : tabTypes) {
    *pcl << u8{1} << e << (e * 16);
    pcl->SaveString((L"f" + std::to_wstring(e)).c_str(), CVJBuffer::MTS_UTF8, 1252);
  }
  if (byVersion >= 2) *pcl << dwIdentifiant;
}

TEST(IndexFullTextRecord, AVersion1IndexHasIdentifier0AndTheFieldsItWrote) {
  CVJBuffer cl;
  EcritIndex(&cl, 1, L"FT", {3, -1}, {5}, 99);
  cl << u32{0xDEADBEEF};  // what follows the record
  CVJBufferMutex clLu;
  Charge(&clLu, cl);
  stVJDIndexFullText st;
  st.dwIdentifiant = 12;
  st.Read(&clLu, kIFT_VERSION);
  EXPECT_EQ(st.dwIdentifiant, 0u);
  EXPECT_EQ(st.dwVersion, 7u);
  EXPECT_STREQ(st.szNom, L"FT");
  EXPECT_EQ(st.tabRubriques, (std::vector<i16>{3, -1}));
  ASSERT_EQ(st.tabFiltres.size(), 1u);
  EXPECT_EQ(st.tabFiltres[0]->eType, 5u);
  EXPECT_EQ(st.tabFiltres[0]->dwInfo, 80u);
  EXPECT_STREQ(st.tabFiltres[0]->sInfo.pszGet(), L"f5");
  EXPECT_EQ(clLu.xLitVJD<u32>(), 0xDEADBEEFu);
}

TEST(IndexFullTextRecord, ANameOf300CharactersKeeps255AndTheNextFieldsReadRight) {
  const std::wstring sNom(300, L'n');
  CVJBuffer cl;
  EcritIndex(&cl, 2, sNom, {1}, {4}, 31);
  CVJBufferMutex clLu;
  Charge(&clLu, cl);
  stVJDIndexFullText st;
  st.Read(&clLu, kIFT_VERSION);
  EXPECT_EQ(std::wstring(st.szNom), std::wstring(255, L'n'));
  EXPECT_EQ(st.tabRubriques, std::vector<i16>{1});
  EXPECT_EQ(st.dwIdentifiant, 31u);
  EXPECT_EQ(clLu.dwGetReste(), 0u);
}

TEST(IndexFullTextRecord, ThreeFiltersReadIntoARecordOfFiveKeepExactlyThree) {
  CVJBuffer cl;
  EcritIndex(&cl, 2, L"FT", {}, {1, 2, 3}, 4);
  CVJBufferMutex clLu;
  Charge(&clLu, cl);
  stVJDIndexFullText st;
  st._AlloueFiltres(5);
  for (auto& p : st.tabFiltres) p->tabParametres = {9};
  st.Read(&clLu, kIFT_VERSION);
  ASSERT_EQ(st.tabFiltres.size(), 3u);
  for (u32 i = 0; i < 3; ++i) {
    EXPECT_EQ(st.tabFiltres[i]->eType, i + 1);
    // The parameters come with the after-part.
    EXPECT_TRUE(st.tabFiltres[i]->tabParametres.empty());
  }
}

TEST(IndexFullTextRecord, MakingTheFiltersKeepsTheFirstOnesAndAppendsEmptyOnes) {
  stVJDIndexFullText st;
  st._AlloueFiltres(2);
  st.tabFiltres[0]->eType = 8;
  st.tabFiltres[1]->sInfo = L"x";
  st._AlloueFiltres(4);
  ASSERT_EQ(st.tabFiltres.size(), 4u);
  EXPECT_EQ(st.tabFiltres[0]->eType, 8u);
  EXPECT_STREQ(st.tabFiltres[1]->sInfo.pszGet(), L"x");
  EXPECT_EQ(st.tabFiltres[3]->eType, 0u);
  EXPECT_EQ(st.tabFiltres[3]->dwInfo, 0u);
  EXPECT_STREQ(st.tabFiltres[3]->sInfo.pszGet(), L"");
  EXPECT_TRUE(st.tabFiltres[3]->tabParametres.empty());
  st._AlloueFiltres(1);
  ASSERT_EQ(st.tabFiltres.size(), 1u);
  EXPECT_EQ(st.tabFiltres[0]->eType, 8u);
  st._AlloueFiltres(-2);
  EXPECT_TRUE(st.tabFiltres.empty());
  st._AlloueFiltres(3);
  st._LibereFiltres();
  EXPECT_TRUE(st.tabFiltres.empty());
}

// After-parts: the index's marked section, then each filter's (u8 version,
// u32 L, L bytes). A filter of L = 0 ends with empty parameters; a section
// longer than its fields is skipped to its end.
TEST(IndexFullTextRecord, AfterPartsOfLength0AndLongerThanTheirFields) {
  CVJBuffer cl;
  const unsigned oIndex = cl.nReserveTaillePartie();
  cl << u8{1};
  unsigned o = cl.nReserveTaillePartie();
  cl << u8{1} << u32{0};
  cl.SetTaillePartie(o);
  o = cl.nReserveTaillePartie();
  cl << u8{1} << u32{2} << u8{0xAB} << u8{0xCD} << u32{0x11111111};  // 4 bytes more than its fields
  cl.SetTaillePartie(o);
  cl << u8{0x55};  // more than the filters' sections in the index's
  cl.SetTaillePartie(oIndex);
  cl << u32{0xFEEDFACE};
  CVJBufferMutex clLu;
  Charge(&clLu, cl);
  stVJDIndexFullText st;
  st._AlloueFiltres(2);
  st.tabFiltres[0]->tabParametres = {1, 2, 3};
  st.ReadAfter(&clLu);
  EXPECT_TRUE(st.tabFiltres[0]->tabParametres.empty());
  EXPECT_EQ(st.tabFiltres[1]->tabParametres, (std::vector<u8>{0xAB, 0xCD}));
  EXPECT_EQ(clLu.xLitVJD<u32>(), 0xFEEDFACEu);
}

TEST(IndexFullTextRecord, TheCopyTakesEveryFieldAndAsManyFilters) {
  stVJDIndexFullText st;
  st.dwVersion = 3;
  std::wcscpy(st.szNom, L"Texte");
  st.tabRubriques = {4, 5, 6};
  st.dwIdentifiant = 77;
  st._AlloueFiltres(2);
  st.tabFiltres[0]->eType = 1;
  st.tabFiltres[0]->dwInfo = 0x20;
  st.tabFiltres[0]->sInfo = L"fr";
  st.tabFiltres[1]->tabParametres = {7, 8};
  stVJDIndexFullText clCopie;
  clCopie._AlloueFiltres(5);
  clCopie.Init(st);
  EXPECT_EQ(clCopie.dwVersion, 3u);
  EXPECT_STREQ(clCopie.szNom, L"Texte");
  EXPECT_EQ(clCopie.tabRubriques, st.tabRubriques);
  EXPECT_EQ(clCopie.dwIdentifiant, 77u);
  ASSERT_EQ(clCopie.tabFiltres.size(), 2u);
  EXPECT_EQ(clCopie.tabFiltres[0]->eType, 1u);
  EXPECT_EQ(clCopie.tabFiltres[0]->dwInfo, 0x20u);
  EXPECT_STREQ(clCopie.tabFiltres[0]->sInfo.pszGet(), L"fr");
  EXPECT_EQ(clCopie.tabFiltres[1]->tabParametres, (std::vector<u8>{7, 8}));
  // Written, both give the same bytes.
  CVJBuffer a;
  CVJBuffer b;
  st.Write(&a, CVJBuffer::MTS_UTF8);
  st.WriteAfter(&a);
  clCopie.Write(&b, CVJBuffer::MTS_UTF8);
  clCopie.WriteAfter(&b);
  ASSERT_EQ(a.dwGetSize(), b.dwGetSize());
  EXPECT_EQ(std::memcmp(a.pGetBuffer(), b.pGetBuffer(), a.dwGetSize()), 0);
}

}  // namespace
}  // namespace vj

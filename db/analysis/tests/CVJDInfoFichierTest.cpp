// The shared table records of an analysis: their item tables, link and
// trigger lists, full-text indexes, the record cache and the look-ups that
// go through it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cwchar>

#include <string>
#include <vector>

#include "db/analysis/CVJDANALYSE.h"
#include "tests/support/assembleur/analyse/EcrivainAnalyse.h"

namespace vj {
namespace {

void OuvreFichierTest(CVJDANALYSE* p, const char* psz) {
  CSimpleBuffer cl;
  test::SErreurAnalyse err;
  ASSERT_TRUE(test::bAssembleAnalyseCodee(psz, &cl, &err)) << err.nLigne << ": " << err.sMessage;
  p->xOuvreVJD(&cl, L"mem.vjd");
}

const char* const kTABLES =
    "version 2816\n"
    "analyse Schema\n"
    "table Client id=1 guid=G1 abr=CL liaisons=77,78,77 triggers=50,50 position=1,2,30,40 "
    "fulltext=FT1:0,1,2/FT2:1,0\n"
    "table CL id=2 guid=G2\n"
    "table Facture id=3 guid=G3 abr=FA liaisons=77,78\n"
    "rubrique Client A id=11 guid=R11 type=2 taille=10\n"
    "rubrique Client B id=12 type=4 vignettes=10,20,30,40\n"
    "rubrique Client C id=13 elements=2\n"
    "rubrique Client Pr\u00E9nom id=14\n"
    "rubrique Facture IDClient id=21\n"
    "liaison L1 id=77 source=Client jsource=1 rubsource=A jrubsource=11 relie=Facture jrelie=3 rubrelie=IDClient "
    "jrubrelie=21\n"
    "liaison L2 id=78 source=Facture jsource=3 rubsource=IDClient jrubsource=21 relie=Client jrelie=1 rubrelie=B "
    "jrubrelie=12\n"
    "trigger T1 id=50 procedure=Avant\n";

class AnalyseFichierPartage : public ::testing::Test {
 protected:
  void SetUp() override { OuvreFichierTest(&m_cl, kTABLES); }
  CVJDInfoFichier* pclFichier(const wchar_t* psz) {
    CVJDInfoFichier* p = nullptr;
    EXPECT_TRUE(m_cl.xbGetInfoFichier(psz, &p));
    return p;
  }
  CVJDANALYSE m_cl;
};

TEST_F(AnalyseFichierPartage, ItemsByEveryKeyAndNamesWithoutCaseOrAccents) {
  CVJDInfoFichier* p = pclFichier(L"client");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->wGetNbRubrique(), 4);
  CVJDInfoRubrique clRub(&m_cl);
  ASSERT_TRUE(p->xbGetInfoRubrique(L"PRENOM", &clRub));
  EXPECT_TRUE(clRub.bRempli());
  EXPECT_STREQ(clRub.stGet().sNom.pszGet(), L"Pr\u00E9nom");
  EXPECT_TRUE(p->bRubriqueExiste(L"prenom"));
  EXPECT_FALSE(p->bRubriqueExiste(L"Nom"));
  ASSERT_TRUE(p->xbGetInfoRubrique(u16{1}, &clRub));
  EXPECT_STREQ(clRub.stGet().sNom.pszGet(), L"B");
  ASSERT_TRUE(p->xbGetInfoRubrique(i64{13}, &clRub));
  EXPECT_STREQ(clRub.stGet().sNom.pszGet(), L"C");
  CVJDGUID clGuid;
  std::wcscpy(clGuid.sz, L"R11");
  ASSERT_TRUE(p->xbGetInfoRubrique(&clGuid, &clRub));
  EXPECT_STREQ(clRub.stGet().sNom.pszGet(), L"A");
  ASSERT_TRUE(p->xbGetInfoRubriqueParIndiceLogique(3, &clRub));
  EXPECT_EQ(clRub.stGet().hJeton, 14);
  EXPECT_FALSE(p->xbGetInfoRubrique(u16{4}, &clRub));
  EXPECT_FALSE(clRub.bRempli());
  // The thumbnail sizes come from the table's chain.
  ASSERT_TRUE(p->xbGetInfoRubrique(L"B", &clRub));
  ASSERT_EQ(clRub.nGetNbVignette(), 2);
  EXPECT_EQ(clRub.rclGetInfoVignette(1).nLargeur, 30);
  EXPECT_EQ(clRub.rclGetInfoVignette(1).nHauteur, 40);
  const CVJDInfoFichier::stPOSITION st = p->stGetPositionFichier();
  EXPECT_EQ(st.nGauche, 1);
  EXPECT_EQ(st.nBas, 40);
  p->Release();
}

// A chain of thumbnail sizes whose record names itself as the next, under a
// count the content could never hold: each item read walks it no longer than
// the content allows (an alarm ends the child that walks it for ever).
TEST_F(AnalyseFichierPartage, AThumbnailChainThatLoopsUnderADamagedCountEnds) {
  CVJDInfoFichier* p = pclFichier(L"Client");
  ASSERT_NE(p, nullptr);
  _stVJDOFFSET* pst = &p->stGet().stInfoRubEx;
  const i64 oChaine = pst->oOffset;
  ASSERT_NE(oChaine, -1);
  const auto o = static_cast<u32>(oChaine);
  struct SCas {
    const wchar_t* psz;
    u32 nNombre;
    int nVignettes;
  };
  for (const SCas& c : {SCas{L"A", 0xFFFFFFFFu, 0}, SCas{L"C", 0x7FFFFFFFu, 0}, SCas{L"B", 0xFFFFFFFFu, 2}}) {
    EXPECT_EXIT(
        {
          alarm(20);
          m_cl.xWrite(o, &o, 4);
          pst->nNombre = c.nNombre;
          CVJDInfoRubrique clRub(&m_cl);
          const bool b = p->xbGetInfoRubrique(c.psz, &clRub);
          std::_Exit(b && clRub.nGetNbVignette() == c.nVignettes ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "")
        << c.psz;
  }
  p->Release();
}

TEST_F(AnalyseFichierPartage, SubscriptsAskForADimension) {
  CVJDInfoFichier* p = pclFichier(L"Client");
  ASSERT_NE(p, nullptr);
  CVJDInfoRubrique clRub(&m_cl);
  struct SCas {
    const wchar_t* psz;
    bool b;
  };
  for (const SCas& c : {SCas{L"C[2]", true}, SCas{L"C[1]", true}, SCas{L"C[3]", false}, SCas{L"A[2]", false},
                        SCas{L"C[0]", false}, SCas{L"C[", false}, SCas{L"[2]", false}, SCas{L"", false},
                        SCas{L"C", true}})
    EXPECT_EQ(p->xbGetInfoRubrique(c.psz, &clRub), c.b) << c.psz;
  p->Release();
}

TEST_F(AnalyseFichierPartage, LinksOnceTriggersAsListed) {
  CVJDInfoFichier* p = pclFichier(L"Client");
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->nGetNbLiaison(), 2);
  EXPECT_EQ(p->hGetJetonLiaison(0), 77);
  EXPECT_EQ(p->hGetJetonLiaison(1), 78);
  EXPECT_EQ(p->hGetJetonLiaison(2), 0);
  CVJDInfoLiaison clLiaison(&m_cl);
  EXPECT_FALSE(p->xbGetInfoLiaison(u16{2}, &clLiaison));
  ASSERT_TRUE(p->xbGetInfoLiaison(u16{1}, &clLiaison));
  EXPECT_STREQ(clLiaison.pszGetNom(), L"L2");
  ASSERT_EQ(p->nGetNbTrigger(), 2);
  EXPECT_EQ(p->hGetQWordTrigger(1), 50);
  CVJDInfoTrigger clTrigger(&m_cl);
  ASSERT_TRUE(p->xbGetInfoTrigger(u16{0}, &clTrigger));
  EXPECT_STREQ(clTrigger.pszGetProcedure(), L"Avant");
  // Links of an item, either side.
  int nPos = 0;
  ASSERT_TRUE(p->xbEnumFirstLiaisonUtiliseRubrique(&nPos, 12, &clLiaison));
  EXPECT_EQ(nPos, 2);
  EXPECT_FALSE(p->xbEnumNextLiaisonUtiliseRubrique(&nPos, 12, &clLiaison));
  EXPECT_EQ(nPos, 2);
  // Between two named items, either direction.
  ASSERT_TRUE(m_cl.xbGetInfoLiaison(L"Facture", L"IDClient", L"Client", L"A", &clLiaison));
  EXPECT_STREQ(clLiaison.pszGetNom(), L"L1");
  EXPECT_FALSE(m_cl.xbGetInfoLiaison(L"Facture", L"IDClient", L"Client", L"C", &clLiaison));
  EXPECT_FALSE(m_cl.xbGetInfoLiaison(L"Nulle", L"IDClient", L"Client", L"A", &clLiaison));
  p->Release();
}

TEST_F(AnalyseFichierPartage, FullTextIndexByItemsInAnyOrder) {
  CVJDInfoFichier* p = pclFichier(L"Client");
  ASSERT_NE(p, nullptr);
  CVJDInfoIndexFullText clFT;
  ASSERT_TRUE(p->bGetIndexFullTextParRubriques(L"A\tB", &clFT));
  EXPECT_STREQ(clFT.pszGetNom(), L"FT2");
  EXPECT_TRUE(clFT.bRempli());
  EXPECT_TRUE(p->bGetIndexFullTextParRubriques(L"C\tA\tB", nullptr));
  EXPECT_FALSE(p->bGetIndexFullTextParRubriques(L"A\tNom", &clFT));
  EXPECT_FALSE(p->bGetIndexFullTextParRubriques(L"A", &clFT));
  u32 n = 9;
  ASSERT_TRUE(p->bGetIndexFullText(L"ft2", &n));
  EXPECT_EQ(n, 1u);
  EXPECT_FALSE(p->bGetIndexFullText(L"", &n));
  ASSERT_TRUE(p->bGetIndexFullTextParIdentifiant(1, &clFT));
  EXPECT_STREQ(clFT.pszGetNom(), L"FT1");
  // The copy names its table and its analysis, and its filters one by one.
  EXPECT_EQ(clFT.hGetJetonFichier(), p->hGetJeton());
  EXPECT_EQ(clFT.pclGetAnalyse(), p->pGetAnalyse());
  EXPECT_STREQ(clFT.pszGetNomIndexFullText(), L"FT1");
  EXPECT_EQ(clFT.pclGetTabRubriquesIndexFullText(), &clFT.tabGetRubriques());
  ASSERT_EQ(clFT.nGetNbFiltres(), static_cast<int>(clFT.tabGetFiltres().size()));
  for (int i = 0; i < clFT.nGetNbFiltres(); ++i) {
    const stVJDFiltreFullText& st = clFT.tabGetFiltres()[static_cast<std::size_t>(i)];
    EXPECT_EQ(clFT.eGetTypeFiltre(i), st.eType);
    EXPECT_EQ(clFT.dwGetInfoFiltre(i), st.dwInfo);
    EXPECT_STREQ(clFT.pszGetInfoFiltre(i), st.sInfo.pszGet());
  }
  EXPECT_EQ(clFT.pszGetInfoFiltre(clFT.nGetNbFiltres()), nullptr);
  EXPECT_EQ(clFT.eGetTypeFiltre(-1), 0u);
  EXPECT_FALSE(p->bGetIndexFullText(2, &clFT));
  p->Release();
}

// A copy's filters one by one: type, option word and text, nothing past
// the last; the copy keeps the table it was made for.
TEST(IndexFullTextAnalyse, TheCopyGivesEachFilterAndItsTable) {
  stVJDIndexFullText st;
  std::wcscpy(st.szNom, L"FT");
  st._AlloueFiltres(2);
  st.tabFiltres[0]->eType = 5;
  st.tabFiltres[0]->dwInfo = 0x10;
  st.tabFiltres[0]->sInfo = L"fr";
  st.tabFiltres[1]->eType = 7;
  CVJDInfoIndexFullText cl(nullptr, 42);
  cl.Init(st);
  EXPECT_EQ(cl.hGetJetonFichier(), 42);
  ASSERT_EQ(cl.nGetNbFiltres(), 2);
  EXPECT_EQ(cl.eGetTypeFiltre(0), 5u);
  EXPECT_EQ(cl.dwGetInfoFiltre(0), 0x10u);
  EXPECT_STREQ(cl.pszGetInfoFiltre(0), L"fr");
  EXPECT_EQ(cl.eGetTypeFiltre(1), 7u);
  EXPECT_STREQ(cl.pszGetInfoFiltre(1), L"");
  EXPECT_EQ(cl.pszGetInfoFiltre(2), nullptr);
  EXPECT_EQ(cl.dwGetInfoFiltre(2), 0u);
  EXPECT_EQ(cl.pclGetFiltres()->size(), 2u);
}

// "CL" is Client's abbreviation and the name of table 2: the table it
// names is the same whichever of the two the cache held before.
TEST_F(AnalyseFichierPartage, AnAbbreviationFindsItsTableWhateverTheCacheHolds) {
  CVJDInfoFichier* pCL = nullptr;
  ASSERT_TRUE(m_cl.xbGetInfoFichier(i64{2}, &pCL));
  ASSERT_STREQ(pCL->pszGetNom(), L"CL");
  for (const wchar_t* psz : {L"CL", L"cl", L"Cl"}) {
    CVJDInfoFichier* p = pclFichier(psz);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->hGetJeton(), 1) << psz;
    p->Release();
  }
  pCL->Release();
  // Cached, Client is refused by its abbreviation once the filter is on and
  // its query-tool flag set, as the uncached road refuses it.
  CVJDANALYSE cl;
  OuvreFichierTest(&cl, "analyse S\ntable Client id=1 abr=CL visible=1\ntable CL id=2\n");
  CVJDInfoFichier* p = nullptr;
  ASSERT_TRUE(cl.xbGetInfoFichier(i64{1}, &p));
  p->Release();
  cl.ActiveFiltreVJEtat();
  p = reinterpret_cast<CVJDInfoFichier*>(1);
  EXPECT_FALSE(cl.xbGetInfoFichier(L"CL", &p));
  EXPECT_EQ(p, nullptr);
  ASSERT_TRUE(cl.xbGetInfoFichier(L"Client", &p));
  p->Release();
}

TEST_F(AnalyseFichierPartage, TheCacheSharesOneRecordAndPrefersAbbreviations) {
  CVJDInfoFichier* p1 = pclFichier(L"Client");
  CVJDInfoFichier* p2 = pclFichier(L"CLIENT");
  EXPECT_EQ(p1, p2);
  EXPECT_EQ(p1->nRef(), 3);
  // "CL" is Client's abbreviation and another table's name.
  CVJDInfoFichier* p3 = pclFichier(L"CL");
  EXPECT_EQ(p3, p1);
  CVJDInfoFichier* p4 = nullptr;
  ASSERT_TRUE(m_cl.xbGetInfoFichier(u16{2}, &p4));
  EXPECT_STREQ(p4->pszGetNom(), L"Facture");
  CVJDInfoFichier* p5 = nullptr;
  ASSERT_TRUE(m_cl.xbGetInfoFichier(i64{3}, &p5));
  EXPECT_EQ(p4, p5);
  CVJDInfoFichier* p6 = reinterpret_cast<CVJDInfoFichier*>(1);
  EXPECT_FALSE(m_cl.xbGetInfoFichier(L"Nulle", &p6));
  EXPECT_EQ(p6, nullptr);
  for (CVJDInfoFichier* p : {p1, p2, p3, p4, p5}) p->Release();
  EXPECT_EQ(m_cl.clCacheFichiers().nGetNbRecords(), 2);
  m_cl.FermeVJD();
  EXPECT_EQ(m_cl.clCacheFichiers().nGetNbRecords(), 0);
}

// The filter switched on after opening refuses, by its abbreviation, a
// table hidden from the report editor, though another table bears those two
// characters as its name.
TEST(AnalyseFiltreRubriques, AnAbbreviationOfAHiddenTableIsRefused) {
  CVJDANALYSE cl;
  OuvreFichierTest(&cl, "table Cache id=1 abr=CL visible=1\ntable CL id=2\n");
  CVJDInfoFichier clFichier(&cl);
  ASSERT_TRUE(cl._xbGetInfoFichier(L"CL", &clFichier));
  EXPECT_STREQ(clFichier.pszGetNom(), L"Cache");
  cl.ActiveFiltreVJEtat();
  EXPECT_FALSE(cl._xbGetInfoFichier(L"CL", &clFichier));
  EXPECT_FALSE(clFichier.bEstCharge());
  EXPECT_TRUE(cl._xbGetInfoFichier(L"Cache", &clFichier));
}

// Records that only the cache holds go half the limit at a time; records
// that users hold stay.
TEST(AnalyseCacheFichiers, PurgeReleasesOnlyWhatTheCacheAloneHolds) {
  for (bool bTenus : {false, true}) {
    CVJDCache<CVJDInfoFichier> clCache(1000);
    std::vector<CVJDInfoFichier*> tab;
    for (int i = 0; i <= 1000; ++i) {
      auto* p = new CVJDInfoFichier(nullptr);
      p->stGet().hJeton = i + 1;
      p->stGet().sNom = (L"T" + std::to_wstring(i)).c_str();
      p->AddRef();
      clCache.xAddToCache(p);
      if (!bTenus) p->Release();
      tab.push_back(p);
    }
    EXPECT_EQ(clCache.nGetNbRecords(), bTenus ? 1001 : 501) << bTenus;
    if (bTenus) {
      // Released by their users, they go at the next walk, half the limit on.
      for (CVJDInfoFichier* q : tab) q->Release();
      for (int i = 1001; i < 1500; ++i) {
        auto* p = new CVJDInfoFichier(nullptr);
        p->stGet().hJeton = i + 1;
        p->stGet().sNom = (L"T" + std::to_wstring(i)).c_str();
        clCache.xAddToCache(p);
      }
      EXPECT_EQ(clCache.nGetNbRecords(), 1500);
      auto* p = new CVJDInfoFichier(nullptr);
      p->stGet().hJeton = 1501;
      p->stGet().sNom = L"T1500";
      clCache.xAddToCache(p);
      EXPECT_EQ(clCache.nGetNbRecords(), 1001);
      tab.clear();
    }
    CVJDInfoFichier* p = clCache.pclGetFromCache(L"T1000");
    ASSERT_NE(p, nullptr);
    p->Release();
  }
}

// With the filter on, hidden items leave the item tables and the count; a
// table without an item index numbers its items by position.
TEST(AnalyseFiltreRubriques, HiddenItemsCloseTheGap) {
  CVJDANALYSE cl;
  cl.ActiveFiltreVJEtat();
  OuvreFichierTest(&cl,
                   "version 2816\n"
                   "table T id=1 sansindex=1\n"
                   "rubrique T R0 id=10\n"
                   "rubrique T R1 id=11 cache=1\n"
                   "rubrique T R2 id=12\n"
                   "rubrique T R3 id=13\n");
  CVJDInfoFichier* p = nullptr;
  ASSERT_TRUE(cl.xbGetInfoFichier(L"T", &p));
  EXPECT_EQ(p->wGetNbRubrique(), 3);
  CVJDInfoRubrique clRub(&cl);
  const i64 aAttendus[] = {10, 12, 13};
  for (u16 i = 0; i < 3; ++i) {
    ASSERT_TRUE(p->xbGetInfoRubrique(i, &clRub)) << i;
    EXPECT_EQ(clRub.stGet().hJeton, aAttendus[i]);
  }
  EXPECT_FALSE(p->xbGetInfoRubrique(u16{3}, &clRub));
  EXPECT_FALSE(p->bRubriqueExiste(L"R1"));
  p->Release();
}

}  // namespace
}  // namespace vj

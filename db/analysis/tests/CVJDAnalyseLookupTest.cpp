// Look-ups and enumerations of groups, stored queries, triggers, views and
// enumerations in an opened analysis made by the fixture writer.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "db/analysis/CVJDANALYSE.h"
#include "tests/support/assembleur/analyse/EcrivainAnalyse.h"

namespace vj {
namespace {

// The tests below rely on these identifiers and counts: three groups, and two each of connections,
// libraries, triggers, views and enumerations. Adding or removing a line here changes the totals
// they expect.
const char* const kSCHEMA =
    "version 2816\n"
    "analyse Schema\n"
    "connexion 7\n"
    "connexion 8\n"
    "groupe A id=1 tables=10\n"
    "groupe B id=2\n"
    "groupe C id=3\n"
    "library Requetes id=40 elements=5,5 connexion=7\n"
    "library Procedures id=41 elements=7\n"
    "trigger T1 id=50 procedure=Avant type=1 fonctions=3,9\n"
    "trigger T2 id=51 procedure=Apres\n"
    "vue VueM id=60 flags=1 guid=GV membres=Pr\u00E9nom,Ville\n"
    "vue VueN id=61 flags=0 membres=X\n"
    "enumcombi Couleur id=70 options=100,101\n"
    "enumcombi Taille id=71 options=200\n";

// Returns void because ASSERT_TRUE needs it. A failed assembly leaves only this helper, so the
// calling test goes on with an analysis that was not opened. The buffer is local and gone on
// return, while the tests keep using the analysis.
void Ouvre(CVJDANALYSE* p, const char* psz) {
  CSimpleBuffer cl;
  test::SErreurAnalyse err;
  ASSERT_TRUE(test::bAssembleAnalyseCodee(psz, &cl, &err)) << err.nLigne << ": " << err.sMessage;
  p->xOuvreVJD(&cl, L"mem.vjd");
}

TEST(AnalyseRecherche, ThreeGroupsEnumerateThreeTimesThenFalseForGood) {
  CVJDANALYSE cl;
  Ouvre(&cl, kSCHEMA);
  // By identifier before any other group call: the table is built then.
  CVJDInfoGroupe g(&cl);
  ASSERT_TRUE(cl.xbGetInfoGroupe(i64{2}, &g));
  EXPECT_STREQ(g.stGet().sNom.pszGet(), L"B");
  // No group has identifier 9, so the look-up must answer false rather than give a neighbour.
  EXPECT_FALSE(cl.xbGetInfoGroupe(i64{9}, &g));

  void* pCurseur = cl.StartEnumGroupe();
  std::set<std::wstring> setNoms;
  // Collecting the names in a set leaves the order of the walk free, yet still catches a repeat:
  // A, B, B would give two names and fail the comparison.
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(cl.xbEnumNextGroupe(&pCurseur, &g)) << i;
    setNoms.insert(g.stGet().sNom.pszGet());
  }
  EXPECT_EQ(setNoms, (std::set<std::wstring>{L"A", L"B", L"C"}));
  EXPECT_FALSE(cl.xbEnumNextGroupe(&pCurseur, &g));
  EXPECT_FALSE(cl.xbEnumNextGroupe(&pCurseur, &g));
  // Reaching the end closes the walk by itself: the count of walks under way is back to zero
  // without a Stop call.
  EXPECT_EQ(cl.clGroupes().nGetNbParses(), 0);

  // A new opening builds the identifier table again.
  Ouvre(&cl, kSCHEMA);
  ASSERT_TRUE(cl.xbGetInfoGroupe(i64{3}, &g));
  EXPECT_STREQ(g.stGet().sNom.pszGet(), L"C");

  // Connections walk their identifiers.
  CVJDInfoConnexion c(&cl);
  pCurseur = cl.StartEnumConnexion();
  int n = 0;
  while (cl.xbEnumNextConnexion(&pCurseur, &c)) ++n;
  EXPECT_EQ(n, 2);
}

TEST(AnalyseRecherche, LibrariesAndTriggersForTheCaller) {
  CVJDANALYSE cl;
  Ouvre(&cl, kSCHEMA);
  CVJDInfoLibrary* pLib = nullptr;
  ASSERT_TRUE(cl.xbGetInfoLibrary(L"requetes", &pLib));
  // The caller holds the one reference to the record it was given, hence the Release on each path
  // below.
  EXPECT_EQ(pLib->nGetRef(), 1);
  // "elements=5,5" counts as two elements: equal types are not merged.
  EXPECT_EQ(pLib->wGetNbElement(), 2);
  EXPECT_EQ(pLib->dwGetType(0u), 5u);
  EXPECT_EQ(pLib->hGetConnexion(1u), 7u);
  pLib->Release();
  ASSERT_FALSE(cl.xbGetInfoLibrary(L"Absente", &pLib));
  ASSERT_NE(pLib, nullptr);  // the caller's whatever the result
  EXPECT_FALSE(pLib->bRempli());
  pLib->Release();

  void* pCurseur = cl.StartEnumLibrary();
  int n = 0;
  // Each success hands over a new reference, released inside the loop. The last, failing call sets
  // the pointer to null, unlike the failed look-up by name above, so nothing is left to release
  // afterwards.
  while (cl.xbEnumNextLibrary(&pCurseur, &pLib)) {
    ++n;
    pLib->Release();
  }
  EXPECT_EQ(pLib, nullptr);
  EXPECT_EQ(n, 2);

  EXPECT_TRUE(cl.bContientTrigger());
  CVJDInfoTrigger* pTrig = nullptr;
  ASSERT_TRUE(cl.xbGetInfoTrigger(i64{50}, &pTrig));
  EXPECT_STREQ(pTrig->pszGetProcedure(), L"Avant");
  EXPECT_EQ(pTrig->eTriggerType(), 1u);
  EXPECT_EQ(*pTrig->pclGetTabFonctionH(), (std::vector<u32>{3, 9}));
  pTrig->Release();
  // This overload fills an object owned by the test, so the loop has no reference to release.
  CVJDInfoTrigger t(&cl);
  pCurseur = cl.StartEnumTrigger();
  std::set<std::wstring> setNoms;
  while (cl.xbEnumNextTrigger(&pCurseur, &t)) setNoms.insert(t.pszGetNom());
  EXPECT_EQ(setNoms, (std::set<std::wstring>{L"T1", L"T2"}));
}

TEST(AnalyseRecherche, ViewsAndEnumerations) {
  CVJDANALYSE cl;
  Ouvre(&cl, kSCHEMA);
  EXPECT_TRUE(cl.bContientVue());
  EXPECT_TRUE(cl.bVueExists(L"vuem"));
  EXPECT_TRUE(cl.bVueMaterialiseeExists(L"VueM"));
  // An absent view answers false to both questions, so neither function is the negation of the
  // other. VueM has flags=1 and VueN flags=0.
  EXPECT_FALSE(cl.bVueNonMaterialiseeExists(L"VueM"));
  EXPECT_TRUE(cl.bVueNonMaterialiseeExists(L"VueN"));
  EXPECT_FALSE(cl.bVueMaterialiseeExists(L"Absente"));
  EXPECT_FALSE(cl.bVueNonMaterialiseeExists(L"Absente"));

  CVJDInfoVue v;
  ASSERT_TRUE(cl.xbGetInfoVue(L"VueM", &v));
  EXPECT_TRUE(v.bRempli());
  EXPECT_STREQ(v.stGet().szGUID, L"GV");
  // A null output asks only whether the member exists. The name matches "Prénom" without regard to
  // case or accent.
  EXPECT_TRUE(v.bGetInfoRubrique(L"PRENOM", nullptr));
  // Filled again with another view: its member table follows.
  ASSERT_TRUE(cl.xbGetInfoVue(L"VueN", &v));
  EXPECT_FALSE(v.bGetInfoRubrique(L"Ville", nullptr));
  EXPECT_TRUE(v.bGetInfoRubrique(L"X", nullptr));

  void* pCurseur = cl.StartEnumVue();
  ASSERT_TRUE(cl.xbEnumNextVue(&pCurseur, &v));
  // Only one of the two views has been read, so the walk is still open here. Stopping it is what
  // brings the count checked next back to zero.
  cl.StopEnumVue();
  EXPECT_EQ(cl.clVues().nGetNbParses(), 0);

  CVJDInfoEnumCombi e;
  EXPECT_TRUE(cl.bEnumCombiExiste(L"couleur"));
  ASSERT_TRUE(cl.bGetInfoEnumCombi(i64{70}, &e));
  EXPECT_TRUE(e.bGetInfoOptionParIdentifiant(101, nullptr));
  ASSERT_TRUE(cl.bGetInfoEnumCombi(i64{71}, &e));
  // Option 101 belongs to Couleur. Refilling the same object with Taille must drop it and leave
  // only 200.
  EXPECT_FALSE(e.bGetInfoOptionParIdentifiant(101, nullptr));
  EXPECT_TRUE(e.bGetInfoOptionParIdentifiant(200, nullptr));
  EXPECT_FALSE(cl.bGetInfoEnumCombi(i64{99}, &e));
  pCurseur = cl.StartEnumEnumCombi();
  int n = 0;
  while (cl.xbEnumNextEnumCombi(&pCurseur, &e)) ++n;
  EXPECT_EQ(n, 2);
}

TEST(AnalyseRecherche, KindsWithoutEntriesStartAtZero) {
  CVJDANALYSE cl;
  Ouvre(&cl, "version 2816\nanalyse Vide\n");
  void* pCurseur = cl.StartEnumVue();
  EXPECT_EQ(pCurseur, nullptr);
  CVJDInfoVue v;
  // The null cursor of an empty kind can be passed on as it is: the first step simply answers
  // false.
  EXPECT_FALSE(cl.xbEnumNextVue(&pCurseur, &v));
  EXPECT_EQ(cl.StartEnumGroupe(), nullptr);
  EXPECT_FALSE(cl.bContientTrigger());
  EXPECT_FALSE(cl.bContientVue());
}

}  // namespace
}  // namespace vj

namespace vj {
namespace {

// Here visible=1 marks the table that the filter hides. Link 101 leads to that table, and link 102
// names item 99, which no table declares.
const char* const kFILTRE =
    "version 2816\n"
    "analyse Etat\n"
    "table A id=1 guid=GA abr=AA\n"
    "rubrique A IdA id=11\n"
    "table Cachee id=2 guid=GC abr=CC visible=1\n"
    "rubrique Cachee IdC id=21\n"
    "table B id=3 guid=GB abr=BB\n"
    "rubrique B IdB id=31\n"
    "liaison A_B id=100 jsource=1 jrubsource=11 jrelie=3 jrubrelie=31\n"
    "liaison A_Cachee id=101 jsource=1 jrubsource=11 jrelie=2 jrubrelie=21\n"
    "liaison Perdue id=102 jsource=3 jrubsource=99 jrelie=1 jrubrelie=11\n";

TEST(AnalyseFiltreEtat, AHiddenTableLeavesEveryLookupAndItsLinksGo) {
  {
    CVJDANALYSE cl;
    Ouvre(&cl, kFILTRE);
    EXPECT_FALSE(cl.bFiltreVJEtatActif());
    EXPECT_EQ(cl.wGetNbFichier(), 3);
    // Without the filter all three links count, even Perdue with its missing item.
    EXPECT_EQ(cl.wGetNbLiaison(), 3);
    EXPECT_TRUE(cl.bFichierExiste(L"Cachee"));
  }
  CVJDANALYSE cl;
  // The filter goes on before the opening, so the counts below are those of an analysis opened
  // with it active.
  cl.ActiveFiltreVJEtat();
  Ouvre(&cl, kFILTRE);
  EXPECT_TRUE(cl.bFiltreVJEtatActif());
  EXPECT_EQ(cl.wGetNbFichier(), 2);
  stVJDINFOFICHIER st;
  EXPECT_FALSE(cl.xbGetInfoFichier(L"Cachee", &st));
  EXPECT_FALSE(cl.xbGetInfoFichierGUID(L"GC", &st));
  // The integer type picks the key: i64 is an identifier, u32 a position from zero. Identifier 2
  // is the hidden table, whereas position 1 below gives B, whose identifier is 3.
  EXPECT_FALSE(cl.xbGetInfoFichier(i64{2}, &st));
  EXPECT_FALSE(cl.bFichierExiste(L"Cachee"));
  EXPECT_FALSE(cl.bFichierExiste(L"CC"));
  EXPECT_TRUE(cl.bFichierExiste(L"BB"));
  // The following table closes the gap.
  ASSERT_TRUE(cl.xbGetInfoFichier(u32{0}, &st));
  EXPECT_STREQ(st.sNom.pszGet(), L"A");
  ASSERT_TRUE(cl.xbGetInfoFichier(u32{1}, &st));
  EXPECT_STREQ(st.sNom.pszGet(), L"B");
  EXPECT_FALSE(cl.xbGetInfoFichier(u32{2}, &st));
  // Links to the hidden table, or to a missing item, are gone.
  EXPECT_EQ(cl.wGetNbLiaison(), 1);
  CVJDInfoLiaison l(&cl);
  EXPECT_TRUE(cl.xbGetInfoLiaison(L"A_B", &l));
  EXPECT_FALSE(cl.xbGetInfoLiaison(L"A_Cachee", &l));
  EXPECT_FALSE(cl.xbGetInfoLiaison(i64{102}, &l));
  // Of identifiers 100, 101 and 102 only 100 remains, so it takes position 0 and position 1 is
  // already past the end.
  ASSERT_TRUE(cl.xbGetInfoLiaison(u32{0}, &l));
  EXPECT_EQ(l.hGetJeton(), 100);
  EXPECT_FALSE(cl.xbGetInfoLiaison(u32{1}, &l));
}

}  // namespace
}  // namespace vj

namespace vj {
namespace {

TEST(AnalyseRecherche, ContextsLookUpAndWalkOneAnalysisAtOnce) {
  CVJDANALYSE cl;
  Ouvre(&cl, kSCHEMA);
  std::atomic<int> nErreurs{0};
  std::vector<std::thread> tab;
  for (int t = 0; t < 4; ++t) {
    // The threads share the analysis and the error counter, while each has its own result objects
    // and cursor. No group was looked up beforehand, so the first look-up by identifier also
    // happens among the running threads.
    tab.emplace_back([&] {
      CVJDInfoVue v;
      CVJDInfoEnumCombi e;
      CVJDInfoGroupe g(&cl);
      for (int i = 0; i < 200; ++i) {
        if (!cl.xbGetInfoVue(L"VueM", &v) || !v.bGetInfoRubrique(L"Ville", nullptr)) ++nErreurs;
        if (!cl.bGetInfoEnumCombi(i64{71}, &e) || !e.bGetInfoOptionParIdentifiant(200, nullptr)) ++nErreurs;
        if (!cl.xbGetInfoGroupe(i64{3}, &g)) ++nErreurs;
        void* pCurseur = cl.StartEnumGroupe();
        int n = 0;
        while (cl.xbEnumNextGroupe(&pCurseur, &g)) ++n;
        if (n != 3) ++nErreurs;
      }
    });
  }
  // The joins must come before the checks, and before the locals captured by reference go away.
  for (auto& th : tab) th.join();
  EXPECT_EQ(nErreurs.load(), 0);
  // All 4 x 200 = 800 group walks ran to their end, so none may still be counted.
  EXPECT_EQ(cl.clGroupes().nGetNbParses(), 0);
}

}  // namespace
}  // namespace vj

// The project description's own record through the test writer: versions
// that end the record early, the option set, languages, components,
// platforms and the choice of the current one, window names; and the
// procedure settings' stored forms.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <limits>

#include <string>

#include "include/IKLLibrary.h"
#include "tests/support/ComposanteDessin.h"
#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/Octets.h"
#include "tests/support/assembleur/DescriptionProjet.h"
#include "util/buffers/CVJBuffer.h"
#include "util/buffers/CVJBufferMark.h"
#include "util/errors/CXError.h"
#include "vm/context/CParametrageProcedure.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/project/CInfoProjet.h"

namespace vj {
namespace {

// Holds one reference on a project description, made for the given product. The product matters
// because several defaults and blocks below depend on it.
struct Projet {
  CInfoProjet* p;
  explicit Projet(int nProduit = 0) : p(new CInfoProjet(nProduit, nullptr)) { p->CInfoEnsembleCommunPrj::dwAddRef(); }
  ~Projet() { p->CInfoEnsembleCommunPrj::dwRelease(); }
  // Writes the project's record behind a set record and loads it. No directory is given, so
  // relative paths stay as written until a test sets one.
  bool bCharge(const test::STProjetEcrit& st, u16* pnVersion = nullptr) {
    test::STEnsembleEcrit e;
    // The outer version is the same for all tests; nVersionInterne carries the version under test.
    e.nVersion = 318;
    e.nVersionInterne = st.nVersion;
    e.tabElements = st.tabElements;
    e.sSuite = test::sProjet(st);
    const std::string s = test::sEnsemble(e);
    CVJBuffer cl;
    cl.SetAll(s.data(), static_cast<unsigned long>(s.size()));
    cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    _CXErrorModule0 err;
    return p->vbCharge(cl, pnVersion, &err, L"PROJET", 0);
  }
};

// Gives the bytes of one platform block. Tests tell platforms apart by identifier and size, so the
// name can be the same everywhere.
std::string sPlateforme(u32 nType, u32 w, u32 h, u64 qwId) {
  return test::sPlateforme({.nType = nType, .sNom = L"P", .nLargeur = w, .nHauteur = h, .qwId = qwId});
}

// For the mobile product this version ends after the help files, so the options checked below keep
// their defaults. Reading on would take the 0xFF bytes as values.
TEST(InfoProjetTest, Version318DuProduitMobileSArreteApresLesAides) {
  Projet pr(CInfoProjet::kPRODUIT_MOBILE);
  test::STProjetEcrit st;
  st.nVersion = 318;
  st.tabAides = {{L"nouveau.chm", 1}, {L"new.chm", 3}};
  st.sApres = std::string(16, '\xFF');  // never read
  u16 nV = 0;
  ASSERT_TRUE(pr.bCharge(st, &nV));
  EXPECT_EQ(nV, 318);
  CInfoProjet* p = pr.p;
  EXPECT_FALSE(p->vbGetAssistanceAutoQBActive());
  EXPECT_FALSE(p->vbGetHCreationAutoActive());
  EXPECT_EQ(p->veGetExtensionPagesStatiques(), 1);
  EXPECT_STREQ(p->vpszGetExtHTML(), L".htm");
  EXPECT_TRUE(p->vbGetModeCompat18Accueil());
  // Help files are found by language: 3 has one, while 2 was not written and gives null rather
  // than another language's file.
  EXPECT_STREQ(p->pszGetNomAideNouveaute(static_cast<eLANGUE>(3)), L"new.chm");
  EXPECT_EQ(p->pszGetNomAideNouveaute(static_cast<eLANGUE>(2)), nullptr);
}

TEST(InfoProjetTest, AssistanceSelonLeProduitEtLaVersion) {
  // Version 317 takes the product's default for the assistance: on for product 0, off for 6 and
  // 30.
  for (int nProduit : {0, 6, 30}) {
    Projet pr(nProduit);
    test::STProjetEcrit st;
    st.nVersion = 317;
    ASSERT_TRUE(pr.bCharge(st));
    EXPECT_EQ(pr.p->vbGetAssistanceAutoQBActive(), nProduit == 0) << nProduit;
  }
  // At version 384 the stored flag decides: product 6, off by default above, is on here. Extension
  // 2 stands for .html, where 1 gave .htm.
  Projet pr(6);
  test::STProjetEcrit st;
  st.nVersion = 384;
  st.bAssistanceAutoQB = 1;
  st.eExtensionPages = 2;
  ASSERT_TRUE(pr.bCharge(st));
  EXPECT_TRUE(pr.p->vbGetAssistanceAutoQBActive());
  EXPECT_STREQ(pr.p->vpszGetExtHTML(), L".html");
}

// Each answer here has bit 7 (128). Bit 26 of the word adds 4 to make 132, bit 29 adds 16 to make
// 144, bits 6 and 7 together add 1 to make 129, and bit 14 adds 2 to make 130. A zero word gives
// 147, which is 128 + 16 + 2 + 1, and bit 31 alone changes nothing.
TEST(InfoProjetTest, JeuDOptionsDepuisLeMot) {
  EXPECT_EQ(CInfoProjet::s_nJeuOptionsDepuisMot(0), 147u);
  EXPECT_EQ(CInfoProjet::s_nJeuOptionsDepuisMot(0x80000000u), 147u);
  EXPECT_EQ(CInfoProjet::s_nJeuOptionsDepuisMot(1u << 26), 132u);
  EXPECT_EQ(CInfoProjet::s_nJeuOptionsDepuisMot(1u << 29), 144u);
  EXPECT_EQ(CInfoProjet::s_nJeuOptionsDepuisMot(0xC0), 129u);
  EXPECT_EQ(CInfoProjet::s_nJeuOptionsDepuisMot(1u << 14), 130u);
}

TEST(InfoProjetTest, Bit7SuitLOptionKPuisLeJeuStocke) {
  struct Cas {
    u32 v, nOptionK;
    std::vector<u32> tabJeu;
    u32 dwMot;
    bool bUTF8;
    u32 nJeu;
  };
  // Up to 357 the set is worked out from the options word and option K decides bit 7: 147 without
  // it is 19. At 358 the set is stored and bit 7 is on even with option K at 0: no entry gives
  // 128, and 0x05 gives 0x85.
  const Cas tab[] = {
      {357, 0, {}, 0, false, 19},
      {357, 1, {}, 0, true, 147},
      {357, 1, {}, 1u << 26, true, 132},
      {358, 0, {}, 0, true, 128},
      {358, 0, {0x05}, 0, true, 0x85},
  };
  for (const Cas& c : tab) {
    Projet pr;
    test::STProjetEcrit st;
    st.nVersion = c.v;
    st.nOptionK = c.nOptionK;
    st.tabJeuOptions = c.tabJeu;
    st.dwMotOptions = c.dwMot;
    ASSERT_TRUE(pr.bCharge(st)) << c.v;
    // The UTF-8 answer goes with bit 7 of the set in each row: off for 19, on for 147, 132, 128
    // and 0x85.
    EXPECT_EQ(pr.p->vbEncodeHTMLUTF8(), c.bUTF8) << c.v;
    EXPECT_EQ(pr.p->m_nJeuOptions, c.nJeu) << c.v;
  }
}

TEST(InfoProjetTest, LangueZeroDevientUnEtOptionCUnDevientZero) {
  Projet pr;
  test::STProjetEcrit st;
  // Neither value makes the load fail; both are replaced while reading.
  st.nLangue = 0;
  st.nOptionC = 1;
  ASSERT_TRUE(pr.bCharge(st));
  EXPECT_EQ(pr.p->veGetLangue(), static_cast<eLANGUE>(1));
  EXPECT_EQ(pr.p->m_nOptionC, 0u);
}

TEST(InfoProjetTest, FinsDeRecordEtValeur5) {
  // The versions lie around the points where the record grows: the automatic nation counts from
  // 381, the edition flag from 383 and the multiplatform unit from 384. Below its version a field
  // keeps its default although the test sets it.
  for (u32 v : {378u, 379u, 382u, 383u, 384u}) {
    Projet pr;
    test::STProjetEcrit st;
    st.nVersion = v;
    st.nValeur5 = 0;
    st.bNationAutomatique = 1;
    st.eEditionAExec = 2;
    st.bUniteMultiplateforme = 1;
    ASSERT_TRUE(pr.bCharge(st)) << v;
    // Written as 0 but answered as 1 at each of these versions, so the stored value does not come
    // through.
    EXPECT_EQ(pr.p->vrstGetTessaroUtilisateurConst().nValeur5, 1u) << v;
    EXPECT_EQ(pr.p->vbNationAutomatique(), v >= 381) << v;
    EXPECT_EQ(pr.p->veGetFlagEditionAExec(), v >= 383 ? 2 : 0) << v;
    EXPECT_EQ(pr.p->vbGetUniteMultiplateforme(), v >= 384) << v;
  }
}

TEST(InfoProjetTest, TexteLDAPSelonLaVersion) {
  // The text has two limits: it is read at 345, empty at 346 and 351, and read again at 352. A
  // single version comparison in the reader could not give this.
  const std::pair<u32, const wchar_t*> tab[] = {{345, L"texte345"}, {346, L""}, {351, L""}, {352, L"texte352"}};
  for (auto [v, psz] : tab) {
    Projet pr;
    test::STProjetEcrit st;
    st.nVersion = v;
    ASSERT_TRUE(pr.bCharge(st)) << v;
    EXPECT_STREQ(pr.p->vrstGetTessaroUtilisateurConst().sTexteLDAP.pszGet(), psz) << v;
  }
}

TEST(InfoProjetTest, ModeCompatibleDesDroits) {
  // Below 364 the compatible mode follows the rights mode, here 3, and is on. From 364 on the
  // stored value counts, and its 0 turns it off.
  for (u32 v : {363u, 364u}) {
    Projet pr;
    test::STProjetEcrit st;
    st.nVersion = v;
    st.nModeTessaro = 3;
    st.nModeCompatible = 0;
    ASSERT_TRUE(pr.bCharge(st));
    EXPECT_EQ(pr.p->vbModeTKXCompatible(), v < 364) << v;
  }
}

TEST(InfoProjetTest, RepertoiresSansSeparateurFinal) {
  Projet pr;
  // A final separator is removed on setting, and an empty path stays empty. The test directory is
  // then read back in two ways, from the rights structure and from the project, which must agree.
  pr.p->SetRepDonneeExe(L"/donnees/exe/");
  pr.p->SetRepTessaroTest(L"/droits/test/");
  pr.p->SetRepDroitTessaroExe(L"");
  EXPECT_STREQ(pr.p->pszRepDonneeExe(), L"/donnees/exe");
  EXPECT_STREQ(pr.p->vrstGetTessaroUtilisateurConst().sRepTest.pszGet(), L"/droits/test");
  EXPECT_STREQ(pr.p->pszRepTessaroTest(), L"/droits/test");
  EXPECT_STREQ(pr.p->vrstGetTessaroUtilisateurConst().sRepDroitExe.pszGet(), L"");
  // Without a window the component's name is not kept either: "C" is given and the answer is
  // empty.
  pr.p->SetPremiereFenetre(nullptr, L"C");
  EXPECT_STREQ(pr.p->pszNomComposantPremiereFenetre(), L"");
}

TEST(InfoProjetTest, BlocsParProduit) {
  // Products choose among separate blocks: menus for 7 and 30 lie at indexes 0 and 2. Not every
  // product has a field animation block: for 30 the answer is null, so callers must test it.
  Projet pr;
  EXPECT_EQ(pr.p->vpclGetBufferMenuFAA(7), &pr.p->m_tabMenuFAA[0]);
  EXPECT_EQ(pr.p->vpclGetBufferMenuFAA(30), &pr.p->m_tabMenuFAA[2]);
  EXPECT_EQ(pr.p->vpclGetBufferAnimationChamp(30), nullptr);
  EXPECT_EQ(pr.p->vpclGetBufferAnimationChamp(6), &pr.p->m_clAnimationChamp6);
  EXPECT_EQ(pr.p->vnGetVersion(), 32);
}

// ---- Components

TEST(InfoProjetTest, ComposantsExternes) {
  Projet pr;
  test::STProjetEcrit st;
  // Four of the six entries are kept. The third repeats the first one's interface file in another
  // case and the fourth is inactive. Both are left out without failing the load.
  st.tabComposants = {{.sVJI = L"/c/a.vji", .sNom = L"Compo", .sVJK = L"/c/a.vjk", .nMode = 2, .qwId = 77},
                      {.sVJI = L"/c/b.vji", .sNom = L"COMPO", .sVJK = L"/c/b.vjk"},
                      {.sVJI = L"/c/A.VJI", .sNom = L"Autre", .sVJK = L"/c/x.vjk"},
                      {.sVJI = L"/c/c.vji", .sNom = L"Inactif", .sVJK = L"/c/c.vjk", .bActif = 0},
                      {.sVJI = L"/c/d.vji", .sNom = L"Nom9", .sVJK = L"/c/d.vjk"},
                      {.sVJI = L"/c/e.vji", .sNom = L"nom9", .sVJK = L"/c/e.vjk"}};
  ASSERT_TRUE(pr.bCharge(st));
  CInfoProjet* p = pr.p;
  ASSERT_EQ(p->tabComposants().size(), 4u);
  // A name already taken, ignoring case, gets a number: COMPO becomes COMPO1. One that already
  // ends in a number has it raised instead: nom9 clashes with Nom9 and becomes nom10. The entry's
  // own spelling is kept.
  EXPECT_STREQ(p->tabComposants()[1]->vpszGetNomLogique(), L"COMPO1");
  EXPECT_STREQ(p->tabComposants()[3]->vpszGetNomLogique(), L"nom10");
  EXPECT_NE(p->tabComposants()[1]->m_qwId, 0u);
  // The interface comes with a reference for the caller, given back by vRelease below.
  IInfoComposant* pi = p->vpiGetInfoComposant(L"compo");
  ASSERT_NE(pi, nullptr);
  EXPECT_EQ(pi->vnGetModeLancement(), 2);
  EXPECT_STREQ(pi->vpszGetNomPhysiqueVJK(), L"/c/a.vjk");
  pi->vRelease();
  EXPECT_EQ(p->pclRechercheComposantEx(77), p->tabComposants()[0]);
  // Only the file name is compared, ignoring case: /ailleurs/B.vji finds /c/b.vji at index 1
  // although the folders differ.
  EXPECT_EQ(p->nRechercheComposant(nullptr, L"/ailleurs/B.vji"), 1);
  EXPECT_EQ(p->vpiGetInfoComposant(L"Inactif"), nullptr);
  // The new name is free, but the interface file is already in the table, so nothing is added.
  EXPECT_FALSE(p->bAjouteComposant(L"Neuf", L"/c/a.vji", L"", L"", 0, 0, L"", L"", 0, -1, false, true));
  // Each clash raises the trailing number once more; digits never wrap.
  const std::pair<const wchar_t*, const wchar_t*> tab[] = {
      {L"Compo", L"Compo2"}, {L"X007", L"X007"}, {L"X007", L"X8"}, {L"Z99999999999999999999", L"Z99999999999999999999"},
      {L"Z99999999999999999999", L"Z100000000000000000000"}};
  int i = 0;
  // Compo finds COMPO1 taken and goes on to Compo2. X007 is free the first time; the second time 7
  // + 1 gives X8, without the leading zeros. The last number is too large for 64 bits and still
  // goes up by one, gaining a digit.
  for (auto [pszNom, pszAttendu] : tab) {
    // Each round has its own interface file, since a repeated one would be refused before the name
    // was looked at.
    const std::wstring sVJI = L"/n/" + std::to_wstring(i++) + L".vji";
    ASSERT_TRUE(p->bAjouteComposant(pszNom, sVJI.c_str(), L"", L"", 0, 0, L"", L"", 0, -1, false, true));
    EXPECT_STREQ(p->tabComposants().back()->vpszGetNomLogique(), pszAttendu);
  }
}

// A table whose entries repeat one name: each takes the next free number,
// as adding them one by one does, and the table reads in a time linear in
// its entries' names tried (each entry used to try every number its
// predecessors took, each against every component: 2,000 entries took a
// minute and a half, 10,000 would take hours).
TEST(InfoProjetTest, UnNomRepeteDansLaTableDesComposantsPrendLeNombreSuivant) {
  // Large enough for a search whose cost grows with the square of the table to overrun the time
  // limit below.
  constexpr int kN = 2000;
  test::STProjetEcrit st;
  std::vector<std::pair<std::wstring, std::wstring>> tabAttendus;  // asked, taken
  // The file name is taken from the entry's position, so no entry is dropped as a duplicate and
  // position i in the table matches position i in the expected names.
  auto ajoute = [&](const std::wstring& sNom, const std::wstring& sAttendu) {
    st.tabComposants.push_back({.sVJI = L"/c/" + std::to_wstring(st.tabComposants.size()) + L".vji", .sNom = sNom});
    tabAttendus.emplace_back(sNom, sAttendu);
  };
  for (int i = 0; i < kN; ++i) ajoute(L"C", i == 0 ? L"C" : L"C" + std::to_wstring(i));
  ajoute(L"c", L"c" + std::to_wstring(kN));      // a clash ignoring case; its numbers clash too
  // The search for C5 starts at 6. Everything up to C1999 is taken, and c2000 from the line before
  // blocks C2000, so it gets C2001. The last C below then gets C2002.
  ajoute(L"C5", L"C" + std::to_wstring(kN + 1));  // from its own number on
  ajoute(L"X9", L"X9");
  ajoute(L"x9", L"x10");
  ajoute(L"C", L"C" + std::to_wstring(kN + 2));
  Projet pr;
  const auto t0 = std::chrono::steady_clock::now();
  ASSERT_TRUE(pr.bCharge(st));
  const auto nMs = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
  // A wide limit: it is there to catch a cost that grows with the square of the entries, not to
  // measure speed.
  EXPECT_LT(nMs, 20000);
  const auto& tab = pr.p->tabComposants();
  // Stops the test on a wrong size, because the loop below indexes both tables together.
  ASSERT_EQ(tab.size(), tabAttendus.size());
  for (std::size_t i = 0; i < tab.size(); ++i) {
    EXPECT_STREQ(tab[i]->vpszGetNomLogique(), tabAttendus[i].second.c_str()) << i;
  }
  // The same answers added one by one, the tail of the table.
  Projet prUnParUn;
  for (std::size_t i = 0; i < tabAttendus.size(); ++i) {
    // Keeps the first ten entries and the last eight of the 2005, so that adding them one by one
    // stays quick. The eight are the last three of the long run and the five special ones.
    if (i >= 10 && i < tabAttendus.size() - 8) continue;
    const std::wstring sVJI = L"/u/" + std::to_wstring(i) + L".vji";
    ASSERT_TRUE(prUnParUn.p->bAjouteComposant(tabAttendus[i].first.c_str(), sVJI.c_str(), L"", L"", 0, 0, L"", L"",
                                              0, -1, false, true));
  }
  // Without the middle entries the numbers come closer; the first ten and
  // the case and number rules agree.
  const auto& tab2 = prUnParUn.p->tabComposants();
  for (std::size_t i = 0; i < 10; ++i) EXPECT_STREQ(tab2[i]->vpszGetNomLogique(), tabAttendus[i].second.c_str()) << i;
  // Counted from the end, because the skipped entries shift the positions: the last three added
  // are X9, x9 and C.
  EXPECT_STREQ(tab2[tab2.size() - 3]->vpszGetNomLogique(), L"X9");
  EXPECT_STREQ(tab2[tab2.size() - 2]->vpszGetNomLogique(), L"x10");
  // An interface file already in the table, in another case, adds nothing.
  Projet prDouble;
  test::STProjetEcrit stDouble;
  stDouble.tabComposants = {{.sVJI = L"/c/a.vji", .sNom = L"A"}, {.sVJI = L"/C/A.VJI", .sNom = L"B"}};
  ASSERT_TRUE(prDouble.bCharge(stDouble));
  EXPECT_EQ(prDouble.p->tabComposants().size(), 1u);
}

// The component files of a description made absolute against the set's
// directory (trailing blanks stripped); an absolute path stays; the flag is
// cleared; and each of the set's forms of the conversion agrees.
TEST(InfoProjetTest, FichiersDesComposantsRendusAbsolus) {
  Projet pr;
  test::STProjetEcrit st;
  st.tabComposants = {{.sVJI = L"./compo/a.vji  ", .sNom = L"A", .sVJK = L"../lib/a.vjk"},
                      {.sVJI = L"/abs/b.vji", .sNom = L"B", .sVJK = L"./b.vjk"}};
  ASSERT_TRUE(pr.bCharge(st));
  CInfoProjet* p = pr.p;
  // The record was loaded without a directory, so the paths are still relative here and the
  // conversion below has something to work on.
  p->SetRepertoireEnsemble(L"/projets/app", false);
  bool bDrapeau = true;
  p->DeRelativiseFichierComposant(&bDrapeau);
  EXPECT_FALSE(bDrapeau);
  ASSERT_EQ(p->tabComposants().size(), 2u);
  EXPECT_STREQ(p->tabComposants()[0]->vpszGetNomPhysiqueVJI(), L"/projets/app/compo/a.vji");
  // The parent step is worked out, not just appended: ../lib from /projets/app gives /projets/lib.
  EXPECT_STREQ(p->tabComposants()[0]->vpszGetNomPhysiqueVJK(), L"/projets/lib/a.vjk");
  EXPECT_STREQ(p->tabComposants()[1]->vpszGetNomPhysiqueVJI(), L"/abs/b.vji");
  EXPECT_STREQ(p->tabComposants()[1]->vpszGetNomPhysiqueVJK(), L"/projets/app/b.vjk");

  CTString s;
  p->_DerelativiseFichierComposant(L"./x/y.vjk", s);
  EXPECT_STREQ(s.pszGet(), L"/projets/app/x/y.vjk");
  // The allocator is installed before the CXYString is made and, being declared earlier, is
  // removed only after it is destroyed.
  test::CFakeStrMemAlloc alloc;
  test::CInstalleStrMemAlloc installe{&alloc};
  CXYString<wchar_t> xy(L"./x/y.vjk");
  p->DerelativiseFichierEnsemble(xy);
  EXPECT_STREQ(xy.pszGet(), L"/projets/app/x/y.vjk");
  // The conversion rewrites the array in place and is given no size, so the array has the full
  // path length: 9 characters grow to 20 here.
  wchar_t sz[CInfoEnsemble::kTAILLE_CHEMIN] = L"./x/y.vjk";
  p->DerelativiseFichierEnsemble(sz);
  EXPECT_STREQ(sz, L"/projets/app/x/y.vjk");
  // The way back restores the "./" form, so the two conversions undo each other for a path under
  // the set's directory.
  p->RelativiseFichierEnsemble(sz);
  EXPECT_STREQ(sz, L"./x/y.vjk");
}

// A native object made by type identifier through the call record's machine
// gives its C interface; without record, machine or object, none. The
// machine makes it through the drawing component its main machine's shop
// serves.
TEST(InfoProjetTest, ObjetNatifParIdentifiantDeType) {
  test::CEnvironnementVM env;
  test::CFabriqueDessin clFabrique;
  test::CComposanteDessin clComposante(&clFabrique);
  ASSERT_TRUE(clComposante.bCharge());
  test::CVMTenue vm(env.pclCreeProjet());
  STKLAppel st;
  st.piVM = vm.pcl();
  const wchar_t* const pszTrait = L"+:061:5:DES:Trait";
  // With no object allowed, the request reaches the factory but nothing is made, and the caller
  // gets null.
  clFabrique.m_nMaxTraits = 0;
  EXPECT_EQ(pCreeProprieteDino(&st, nullptr, pszTrait), nullptr);  // no object made
  clFabrique.m_nMaxTraits = 1;
  void* p = pCreeProprieteDino(&st, nullptr, pszTrait);
  ASSERT_EQ(clFabrique.m_tabTraits.size(), 1u);
  EXPECT_EQ(p, static_cast<ITraitDessin*>(clFabrique.m_tabTraits[0]));
  // The returned pointer carries its own reference besides the factory's; the vRelease below gives
  // it back.
  EXPECT_EQ(clFabrique.m_tabTraits[0]->nGetCompteur(), 2);  // the factory's and the one it was made with
  clFabrique.m_tabTraits[0]->vRelease();
  // Both requests were recorded, the one that gave no object too. The count is still 2 at the end,
  // which shows that the undeclared identifier and the calls without a machine or a record stop
  // before the factory.
  ASSERT_EQ(clFabrique.m_tabIdDemandes.size(), 2u);
  EXPECT_EQ(clFabrique.m_tabIdDemandes[1], pszTrait);
  // An identifier that the component does not declare: none, the factory
  // not asked.
  EXPECT_EQ(pCreeProprieteDino(&st, nullptr, L"+:061:9:DES:Absent"), nullptr);
  STKLAppel stSansMachine;
  EXPECT_EQ(pCreeProprieteDino(&stSansMachine, nullptr, L"X"), nullptr);
  EXPECT_EQ(pCreeProprieteDino(nullptr, nullptr, L"X"), nullptr);
  EXPECT_EQ(clFabrique.m_tabIdDemandes.size(), 2u);
}

TEST(InfoProjetTest, ComposantsInternesFusionnesParNom) {
  Projet pr;
  test::STProjetEcrit st;
  // The names differ only in case, so both records describe one child, and the later file replaces
  // the first. The table of records still keeps both.
  st.tabComposantsInternes = {{L"CI_Un", L"ci/un.vjci"}, {L"ci_un", L"ci/deux.vjci"}};
  ASSERT_TRUE(pr.bCharge(st));
  CInfoComposantInterne* pcl = pr.p->__pclGetInfoComposantInterne(L"CI_UN");
  ASSERT_NE(pcl, nullptr);
  EXPECT_STREQ(pcl->m_sFichier.pszGet(), L"ci/deux.vjci");
  EXPECT_TRUE(pcl->vbIsComposantInternePartage());
  EXPECT_EQ(pr.p->tabFils().size(), 1u);
  EXPECT_EQ(pr.p->m_tabComposantsInternes.size(), 2u);
  // The path's file name without its extension is matched with the component's name, ignoring
  // case: the file stored for this component is ci/deux.vjci, and yet ci_un.vjci finds it.
  EXPECT_EQ(pr.p->pclRechercheComposantInterneParNomPhysique(L"/x/ci_un.vjci"), pcl);
}

// A long internal component table: each record finds the description of
// its name at once (the first one, ignoring case; an embedded one too), and
// the table reads in a time linear in its records (each record used to
// walk every description made before it).
TEST(InfoProjetTest, UneLongueTableDeComposantsInternesSeLitEnUnPassage) {
  // Long enough for a walk over all earlier descriptions at each record to show in the time limit
  // below.
  constexpr int kN = 40000;
  test::STProjetEcrit st;
  st.tabComposantsEmbarques = {{.sNom = L"Embarque"}};
  for (int i = 0; i < kN; ++i) st.tabComposantsInternes.emplace_back(L"CI_" + std::to_wstring(i), L"ci.vjci");
  st.tabComposantsInternes.emplace_back(L"ci_7", L"sept.vjci");
  st.tabComposantsInternes.emplace_back(L"EMBARQUE", L"embarque.vjci");
  Projet pr;
  const auto t0 = std::chrono::steady_clock::now();
  ASSERT_TRUE(pr.bCharge(st));
  const auto nMs = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
  EXPECT_LT(nMs, 10000);
  // The children are the embedded component and the 40000 distinct names; the last two records
  // only update existing ones. The table of records counts those two but not the embedded
  // component, hence one more.
  EXPECT_EQ(pr.p->tabFils().size(), static_cast<std::size_t>(kN + 1));
  EXPECT_EQ(pr.p->m_tabComposantsInternes.size(), static_cast<std::size_t>(kN + 2));
  CInfoComposantInterne* pcl = pr.p->__pclGetInfoComposantInterne(L"CI_7");
  ASSERT_NE(pcl, nullptr);
  EXPECT_STREQ(pcl->m_sFichier.pszGet(), L"sept.vjci");
  // The repeated record also replaces the spelling of the name, while the description keeps its
  // place.
  EXPECT_STREQ(pcl->m_sNomComposant.pszGet(), L"ci_7");
  // The embedded component is child 0 and CI_0 is child 1, so CI_7 is child 8.
  EXPECT_EQ(pr.p->tabFils()[8], pcl);
  CInfoComposantInterne* pclEmbarque = pr.p->__pclGetInfoComposantInterne(L"embarque");
  ASSERT_EQ(pr.p->tabFils()[0], pclEmbarque);
  EXPECT_STREQ(pclEmbarque->m_sFichier.pszGet(), L"embarque.vjci");
}

// ---- Languages

TEST(InfoProjetTest, DescriptionsDeLangues) {
  Projet pr;
  test::STProjetEcrit st;
  // The project's language is 3, the second description. Language 7 is not described, so the call
  // with a default must give 3 and not simply the first one in the list.
  st.nLangue = 3;
  st.tabInfoLangues = {test::sLangue({.nLangue = 1}), test::sLangue({.nLangue = 3, .nDecimalesNombre = 2})};
  ASSERT_TRUE(pr.bCharge(st));
  CInfoLangue* p = pr.p->piGetInfoLangueOuDefaut(static_cast<eLANGUE>(7));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->eGetLangue(), static_cast<eLANGUE>(3));
  CTString s;
  p->GetMasqueNumeriqueVJEx(&s);
  // The two decimals given for language 3 are the ",99" at the end of the mask.
  EXPECT_STREQ(s.pszGet(), L"+99 999 999 999 999 999,99");
  p->Release();
  // Without the default, an unknown language gives null. A project with no description gives null
  // even when the default is asked for.
  EXPECT_EQ(pr.p->piGetInfoLangue(static_cast<eLANGUE>(7)), nullptr);
  Projet vide;
  EXPECT_EQ(vide.p->piGetInfoLangueOuDefaut(static_cast<eLANGUE>(1)), nullptr);
}

// ---- Platforms

std::vector<test::STEntreePlateformeEcrite> Plateformes(std::initializer_list<std::pair<u32, u32>> tab) {
  std::vector<test::STEntreePlateformeEcrite> r;
  u64 qw = 1;
  // The elements of a braced list are evaluated from left to right, so the block takes qw before
  // it is raised and the window takes the same number: the platform at index i has identifier i +
  // 1 and window FEN_(i + 1).
  for (auto [w, h] : tab) r.push_back({sPlateforme(6, w, h, qw), L"FEN_" + std::to_wstring(qw++), L""});
  return r;
}

TEST(InfoProjetTest, ChoixDeLaPlateformeCourante) {
  struct Cas {
    std::vector<test::STEntreePlateformeEcrite> tab;
    int W, H, nAttendu;
  };
  // On 800x1280 both 320x480 and 768x1024 fit and the larger is chosen; on 1280x800 it is
  // 1024x768, as 768x1024 is too high. An exact size is taken as it is, and 600x700 is preferred
  // to the narrow 300x900. When nothing fits, as on 100x100, a platform is still chosen.
  const Cas tab[] = {
      {Plateformes({{320, 480}, {768, 1024}, {1024, 768}}), 800, 1280, 1},
      {Plateformes({{320, 480}, {768, 1024}, {1024, 768}}), 1280, 800, 2},
      {Plateformes({{320, 480}, {768, 1024}, {1024, 768}}), 768, 1024, 1},
      {Plateformes({{300, 900}, {600, 700}}), 800, 1000, 1},
      {Plateformes({{2000, 3000}}), 100, 100, 0},
      // A screen whose width over height has no int (the smallest over -1):
      // both cover it, the larger width-to-height ratio wins.
      {Plateformes({{320, 480}, {768, 1024}}), std::numeric_limits<int>::min(), -1, 1},
  };
  for (const Cas& c : tab) {
    Projet pr;
    test::STProjetEcrit st;
    st.tabPlateformes = c.tab;
    ASSERT_TRUE(pr.bCharge(st));
    ASSERT_EQ(pr.p->tabPlateformes().size(), c.tab.size());
    pr.p->DeterminePlateformeCourante(c.W, c.H);
    EXPECT_EQ(pr.p->nGetIndicePlateformeCourante(), c.nAttendu) << c.W << "x" << c.H;
    IPlateforme* pi = pr.p->vpiGetPlateformeCourante();
    ASSERT_NE(pi, nullptr);
    // Identifiers start at 1 and indexes at 0, hence the + 1 here and in the window's name.
    EXPECT_EQ(pi->vqwGetId(), static_cast<u64>(c.nAttendu + 1));
    pi->dwRelease();
    const std::wstring sFen = L"FEN_" + std::to_wstring(c.nAttendu + 1);
    // With platforms present, the first window is the one of the current platform, so it changes
    // with the choice.
    EXPECT_STREQ(pr.p->pszPremiereFenetre(), sFen.c_str());
  }
}

TEST(InfoProjetTest, PlateformeCouranteSansChoixOuHorsLimites) {
  Projet pr;
  EXPECT_EQ(pr.p->vpiGetPlateformeCourante(), nullptr);
  test::STProjetEcrit st;
  st.tabPlateformes = Plateformes({{320, 480}, {480, 320}});
  ASSERT_TRUE(pr.bCharge(st));
  // No choice has been made yet, and the first platform answers.
  IPlateforme* pi = pr.p->vpiGetPlateformeCourante();
  ASSERT_NE(pi, nullptr);
  EXPECT_EQ(pi->vqwGetId(), 1u);
  pi->dwRelease();
  // This call takes an identifier, not an index: 2 is the second platform, whose width is 480.
  pi = pr.p->vpiGetPlateforme(2);
  ASSERT_NE(pi, nullptr);
  EXPECT_EQ(pi->vstGetTailleEcran().cx, 480);
  pi->dwRelease();
  EXPECT_EQ(pr.p->vpiGetPlateforme(9), nullptr);
  // An index past the end is accepted when set. The queries then give null rather than falling
  // back on the first platform.
  pr.p->SetIndicePlateformeCourante(5);
  EXPECT_EQ(pr.p->vpiGetPlateformeCourante(), nullptr);
  EXPECT_EQ(pr.p->pszPremiereFenetre(), nullptr);
  EXPECT_EQ(pr.p->pszNomComposantPremiereFenetre(), nullptr);
}

// A platform block of length 0 leaves its entry's section at its end: the
// following entries and the rest of the record are read where they lie.
TEST(InfoProjetTest, BlocDePlateformeVideVaALaFinDeSaSection) {
  Projet pr;
  test::STProjetEcrit st;
  st.tabPlateformes = Plateformes({{320, 480}, {0, 0}, {768, 1024}});
  // The entry stays in the list with its window name but has no platform bytes.
  st.tabPlateformes[1].sBloc.clear();
  // These two fields are checked after the load: they come out right only if the reader ends the
  // empty entry at its proper place.
  st.bNationAutomatique = 1;
  st.eEditionAExec = 3;
  ASSERT_TRUE(pr.bCharge(st));
  ASSERT_EQ(pr.p->tabPlateformes().size(), 2u);
  // The entry without a block is not kept, so the third one written, with identifier 3, is at
  // index 1.
  EXPECT_EQ(pr.p->tabPlateformes()[1]->m_pclPlateforme->vqwGetId(), 3u);
  EXPECT_STREQ(pr.p->tabPlateformes()[1]->m_sPremiereFenetre.pszGet(), L"FEN_3");
  EXPECT_TRUE(pr.p->vbNationAutomatique());
  EXPECT_EQ(pr.p->veGetFlagEditionAExec(), 3);
}

// Stored platforms of kind 3 or of an unknown kind have no class: they make
// no entry, so no query meets an entry without a platform.
TEST(InfoProjetTest, PlateformesSansClasseSontPasseesPartout) {
  Projet pr;
  test::STProjetEcrit st;
  st.tabPlateformes = {{sPlateforme(3, 800, 1280, 1), L"FEN_1", L""},
                       {sPlateforme(9, 800, 1280, 2), L"FEN_2", L""},
                       {sPlateforme(6, 320, 480, 3), L"FEN_3", L""},
                       {sPlateforme(6, 768, 1024, 4), L"FEN_4", L""}};
  ASSERT_TRUE(pr.bCharge(st));
  // Indexes count only the platforms kept, so identifiers 3 and 4 are at 0 and 1, and 1 and 2 are
  // not found.
  ASSERT_EQ(pr.p->tabPlateformes().size(), 2u);
  EXPECT_EQ(pr.p->vpiGetPlateforme(1), nullptr);
  EXPECT_EQ(pr.p->pclGetPlateformeInfoExec(2), nullptr);
  IPlateforme* pi = pr.p->vpiGetPlateformeCourante();
  ASSERT_NE(pi, nullptr);
  EXPECT_EQ(pi->vqwGetId(), 3u);
  pi->dwRelease();
  // The two platforms left out have exactly this screen size; the choice must still fall on
  // 768x1024.
  pr.p->DeterminePlateformeCourante(800, 1280);
  EXPECT_EQ(pr.p->nGetIndicePlateformeCourante(), 1);
  EXPECT_STREQ(pr.p->pszPremiereFenetre(), L"FEN_4");
}

// ---- First window, elements and window names

TEST(InfoProjetTest, PremiereFenetreSansPlateforme) {
  Projet pr;
  test::STProjetEcrit st;
  st.sPremiereFenetre = L"FEN_Absente";
  ASSERT_TRUE(pr.bCharge(st));
  // The stored window is not among the elements, so its name is not given out. In the second
  // project the same query answers, because the element is there.
  EXPECT_EQ(pr.p->pszPremiereFenetre(), nullptr);
  Projet pr2;
  st.sPremiereFenetre = L"FEN_Ici";
  st.tabElements.push_back({.sNomLogique = L"FEN_Ici", .nType = 2, .bProjet = true});
  ASSERT_TRUE(pr2.bCharge(st));
  EXPECT_STREQ(pr2.p->pszPremiereFenetre(), L"FEN_Ici");
  EXPECT_EQ(pr2.p->nElementModifiable(L"FEN_Ici"), 128u);
  // An unknown element answers 128 like a known one, so this value does not tell whether the
  // element exists.
  EXPECT_EQ(pr2.p->nElementModifiable(L"Inconnu"), 128u);
  // For an unknown element the name itself comes back instead of null.
  EXPECT_STREQ(pr2.p->pszGetGabaritOrigine_OBSOLETE(L"Inconnu"), L"Inconnu");
  EXPECT_TRUE(pr2.p->bElementDansBibli(L"fen_ici"));
}

TEST(InfoProjetTest, NomsDeFenetresIntegrees) {
  Projet pr;
  // These names are compared without regard to case and may carry a suffix after a dot. The print
  // windows below allow no suffix: "Apercu.x" is refused.
  EXPECT_TRUE(pr.p->vbIsFenetreTKX(L"page_tkx_login.suffixe"));
  EXPECT_TRUE(pr.p->vbIsFenetreTKX(L"PAGEMOD_TKX_AccesNatif"));
  EXPECT_FALSE(pr.p->vbIsFenetreTKX(L"PAGETPL_TKX_Management"));
  EXPECT_FALSE(pr.p->vbIsFenetreTKX(L""));
  EXPECT_FALSE(pr.p->vbIsFenetreTKX(nullptr));
  int n = 0;
  EXPECT_TRUE(CInfoProjet::s_bIsFenetrePRN(L"vj_watermark", &n));
  // The position in the list of names comes back through the pointer; a name that is not found
  // sets it to -1, replacing the 8 from this call.
  EXPECT_EQ(n, 8);
  EXPECT_TRUE(pr.p->vbIsFenetrePRN(L"APERCU"));
  EXPECT_FALSE(pr.p->vbIsFenetrePRN(L"Apercu.x"));
  EXPECT_FALSE(CInfoProjet::s_bIsFenetrePRN(L"Autre", &n));
  EXPECT_EQ(n, -1);
}

TEST(InfoProjetTest, ConversionDeMasqueEnPlaceEtCopies) {
  // The text and its final zero fill the 8 characters exactly. Letters are replaced one for one, d
  // by J and y by A, so the conversion needs no more room.
  wchar_t sz[8] = L"dd/yyyy";
  CInfoLangue::__ConvertMasque2VJ(sz, 8, true);
  EXPECT_STREQ(sz, L"JJ/AAAA");
  wchar_t szCourt[4] = L"hh:";
  CInfoLangue::__ConvertMasque2VJ(szCourt, 4, false);
  EXPECT_STREQ(szCourt, L"HH:");
  // A null source still gives a string: with true it is a single blank. The caller owns the array
  // and frees it with delete[].
  wchar_t* p = CInfoLangue::__pszCreateStr(nullptr, true);
  EXPECT_STREQ(p, L" ");
  delete[] p;
  p = CInfoLangue::__pszCreateStr(L"", false);
  EXPECT_STREQ(p, L"");
  delete[] p;
  // The name is kept in a static member. In a Windows enumeration a result of 0 ends the calls, so
  // the first calendar would be the one kept.
  EXPECT_EQ(CInfoLangue::__s_EnumCalendarInfoProc(L"gregorien"), 0);
  EXPECT_EQ(CInfoLangue::ms_clInfoCalendar, L"gregorien");
}

// ---- Procedure settings

std::string sCommun(u32 nVersion, u32 dwMode, bool bSection6, u32 n6) {
  // Writes the stored form by hand: the version, the flags and four settings, then from version 4
  // a section for later additions. With bSection6 false the section is empty, as the version 4
  // case below needs.
  CVJBuffer cl;
  cl << nVersion << dwMode << u32{7} << u32{8} << u32{9} << u32{10};
  if (nVersion >= 4) {
    const unsigned int n = CVJBufferMark::s_dwWriteBeginMark(&cl);
    if (bSection6) cl << n6;
    CVJBufferMark::s_WriteEndMark(&cl, n);
  }
  return std::string(reinterpret_cast<const char*>(cl.pGetBuffer()), cl.dwGetSize());
}

// Reads a stored form and checks that the reader ends on its last byte, so that whatever follows
// the settings would be read from the right place.
CParametrageProcedure Lit(const std::string& s) {
  CVJBuffer cl;
  cl.SetAll(s.data(), static_cast<unsigned long>(s.size()));
  cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  CParametrageProcedure p;
  p._DeserialiseCommun(cl);
  EXPECT_EQ(cl.dwGetOffset(), s.size());
  return p;
}

TEST(ParametrageProcedureTest, ConversionsDesAnciennesFormes) {
  struct Cas {
    u32 v, dwMode, dwAttendu, n6;
  };
  // Version 1 loses bit 0x40 and gains high bits: 0x41 becomes 0x30001, but 0x61, which has bit
  // 0x20 as well, becomes 0x10021. Version 2 loses 0x40000, which version 3 keeps. The fifth
  // setting is stored only in the version 5 row; the others get 720000.
  const Cas tab[] = {
      {1, 0x41, 0x30001, 720000}, {1, 0x61, 0x10021, 720000}, {2, 0x40000, 0, 720000},
      {3, 0x40000, 0x40000, 720000}, {4, 0, 0, 720000}, {5, 3, 3, 55},
  };
  for (const Cas& c : tab) {
    const CParametrageProcedure p = Lit(sCommun(c.v, c.dwMode, c.v >= 5, 55));
    EXPECT_EQ(p.m_dwFlags, c.dwAttendu) << c.v;
    EXPECT_EQ(p.m_tabReglage[0], 7u);
    EXPECT_EQ(p.m_tabReglage[4], c.n6) << c.v;
    EXPECT_EQ(p.m_dwTaille, 28u);
  }
}

TEST(ParametrageProcedureTest, FormeCommuneEcriteEtRelue) {
  CParametrageProcedure p;
  p.m_dwFlags = 0x21;
  p.m_tabReglage[4] = 5;
  CVJBuffer cl;
  p.SerialiseBRW(cl);
  const std::string s(reinterpret_cast<const char*>(cl.pGetBuffer()), cl.dwGetSize());
  // The words are little-endian. The outer length 0x24 is 36: its own 4 bytes, six words (24) and
  // the inner section (8). The inner length 8 is its own 4 bytes and the one word. The words 0x64,
  // 0x64, 1 and 0 are settings left at their defaults.
  EXPECT_EQ(test::Hex(s.data(), s.size(), ""),
            "24000000"                                          // section
            "05000000" "21000000" "64000000" "64000000" "01000000" "00000000"
            "08000000" "05000000");                             // [word 6]
  cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  CParametrageProcedure q;
  q.DeserialiseBRW(cl);
  // bCopie tells whether anything changed: false here, as both hold the same values, and true once
  // one setting differs. A null source puts the defaults back.
  EXPECT_FALSE(q.bCopie(&p));
  q.m_tabReglage[4] = 6;
  EXPECT_TRUE(q.bCopie(&p));
  EXPECT_EQ(q.m_tabReglage[4], 5u);
  EXPECT_TRUE(q.bCopie(nullptr));
  EXPECT_EQ(q.m_tabReglage[4], 720000u);
  EXPECT_EQ(q.m_dwFlags, 0u);
}

TEST(ParametrageProcedureTest, FormeCompileeSelonLaVersionDuCode) {
  struct Cas {
    u32 c;
    u32 n6;
  };
  // Code version 16 has a sixth word that becomes the fifth setting, 66. Versions 17 and 18 have
  // only five words, and that setting takes the value of the first one, 11. From 18 on the words
  // lie in a section.
  for (const Cas& k : {Cas{16, 66}, Cas{17, 11}, Cas{18, 11}}) {
    CVJBufferMark cl;
    const unsigned int nSection = k.c >= 18 ? CVJBufferMark::s_dwWriteBeginMark(&cl) : 0;
    cl << u32{0x2} << u32{11} << u32{22} << u32{33} << u32{44};
    if (k.c == 16) cl << u32{66};
    if (k.c >= 18) CVJBufferMark::s_WriteEndMark(&cl, nSection);
    // Read back at the end of the round: it comes out right only if the reader took exactly the
    // words of its version, no more and no fewer.
    cl << u32{0xABCD};  // what follows the settings
    cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    CParametrageProcedure p;
    p.DeserialiseExecution(cl, k.c);
    EXPECT_EQ(p.m_dwFlags, 2u);
    EXPECT_EQ(p.m_tabReglage[3], 44u);
    EXPECT_EQ(p.m_tabReglage[4], k.n6) << k.c;
    u32 n = 0;
    cl >> n;
    EXPECT_EQ(n, 0xABCDu) << k.c;
  }
}

}  // namespace
}  // namespace vj

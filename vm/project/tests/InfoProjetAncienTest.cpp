// The project description's older record (below 317) and the common part
// of project and internal component sets: the extension, embedded internal
// components, indexed access and the analysis path.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "tests/support/DossierTemporaire.h"
#include "tests/support/assembleur/DescriptionProjet.h"
#include "util/buffers/CVJBuffer.h"
#include "util/files/CEltProjetFile.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/project/CInfoProjet.h"
#include "vm/project/FormatProjet.h"

namespace vj {
namespace {

// Holds one reference on a project description for the length of a test. The loops below make a
// new one in each round, so nothing read from one version can answer for the next.
struct Projet {
  CInfoProjet* p;
  explicit Projet(int nProduit = 0) : p(new CInfoProjet(nProduit, nullptr)) { p->CInfoEnsembleCommunPrj::dwAddRef(); }
  ~Projet() { p->CInfoEnsembleCommunPrj::dwRelease(); }
  // Loads a bare record. Only the success flag and the version come back: the error object is
  // local, and an error thrown while reading goes through to the test.
  bool bChargeOctets(const std::string& s, u16* pnVersion = nullptr) {
    CVJBuffer cl;
    cl.SetAll(s.data(), static_cast<unsigned long>(s.size()));
    // Reading starts at the cursor, so it is put back on the first byte after the fill.
    cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    _CXErrorModule0 err;
    return p->vbCharge(cl, pnVersion, &err, L"PROJET", 0);
  }
  // Builds a current-form record: the elements and the directory go in the set part, and the
  // project's own part follows as its suite. Both parts take their version from st.nVersion, so a
  // test sets it once. Paths starting with "./" are later resolved against sRepertoire.
  bool bCharge(const test::STProjetEcrit& st, const std::wstring& sRepertoire = L"") {
    test::STEnsembleEcrit e;
    e.nVersionInterne = st.nVersion;
    e.tabElements = st.tabElements;
    e.sRepertoire = sRepertoire;
    e.sSuite = test::sProjet(st);
    return bChargeOctets(test::sEnsemble(e));
  }
};

// ---- Records below 317

TEST(InfoProjetAncienTest, Version5SansRayureNiRepertoiresNiTexte) {
  // The struck flag and the text are given here, yet neither may show in the answers: at version 5
  // the element is not struck and the multilingual text stays empty.
  Projet pr;
  test::STProjetAncienEcrit st;
  st.nVersion = 5;
  st.tabElements = {{.sNomLogique = L"FEN_A", .sNomPhysique = L"/p/a.wdw", .nType = 258, .bRaye = 1}};
  st.sTexte = L"ignore";
  u16 nV = 0;
  ASSERT_TRUE(pr.bChargeOctets(test::sProjetAncien(st), &nV));
  EXPECT_EQ(nV, 5);
  CInfoProjet* p = pr.p;
  EXPECT_TRUE(p->m_bAncienEnregistrement);
  // The type is written as 258, which is 256 + 2, and the query gives the 2 without the 256.
  EXPECT_EQ(p->dwRechercheElementEx(L"FEN_A", 0), 2u);
  EXPECT_FALSE(p->bElementRayeEx(L"FEN_A", 0));
  EXPECT_TRUE(p->bDejaSauveEx(L"FEN_A", 0));
  // The test gives no identifier, so it asks only for a non-zero one.
  EXPECT_NE(p->qwGetIdElementEx(L"FEN_A", 0), 0u);
  EXPECT_STREQ(p->pszRepDonneeExe(), L"");
  EXPECT_TRUE(p->m_clTexteMultilingue.bEstVide());
  EXPECT_EQ(p->veGetLangue(), static_cast<eLANGUE>(1));
  EXPECT_STREQ(p->vrstGetTessaroUtilisateurConst().sMotDePasse.pszGet(), kMOT_DE_PASSE_TESSARO_DEFAUT);
  EXPECT_STREQ(p->vpszGetExtHTML(), L".htm");
  EXPECT_TRUE(p->vbGetHCreationAutoActive());
}

// Versions 16 and 19 lie on either side of the change. The mode is read from both, but below 19
// the password is the default constant, and from 19 on it is the one that the writer stored.
TEST(InfoProjetAncienTest, MotDePasseDesDroitsDepuis19) {
  for (u32 v : {16u, 19u}) {
    Projet pr;
    test::STProjetAncienEcrit st;
    st.nVersion = v;
    st.nModeTessaro = 3;
    ASSERT_TRUE(pr.bChargeOctets(test::sProjetAncien(st))) << v;
    EXPECT_EQ(pr.p->vrstGetTessaroUtilisateurConst().nMode, 3u);
    EXPECT_STREQ(pr.p->vrstGetTessaroUtilisateurConst().sMotDePasse.pszGet(),
                 v >= 19 ? L"secret" : kMOT_DE_PASSE_TESSARO_DEFAUT) << v;
  }
}

// Versions 256 and 257 must answer alike: whichever way the text is stored, it is found under
// language 1.
TEST(InfoProjetAncienTest, TexteMultilingueSelonLaVersion) {
  for (u32 v : {256u, 257u}) {
    Projet pr;
    test::STProjetAncienEcrit st;
    st.nVersion = v;
    st.sTexte = L"Bonjour";
    ASSERT_TRUE(pr.bChargeOctets(test::sProjetAncien(st))) << v;
    EXPECT_STREQ(pr.p->m_clTexteMultilingue.pszRecupLibelleDeLangue(static_cast<eLANGUE>(1)), L"Bonjour") << v;
  }
}

// The flag of the other files counts from 275 on. At 274 a.txt, written with flag 0, still answers
// as being in the library; at 275 and 276 it does not. With flag 1, b.txt is in it at all three
// versions.
TEST(InfoProjetAncienTest, DrapeauxDesAutresFichiersSelonLaVersion) {
  for (u32 v : {274u, 275u, 276u}) {
    Projet pr;
    test::STProjetAncienEcrit st;
    st.nVersion = v;
    st.tabAutres = {{L"/p/a.txt", 0}, {L"/p/b.txt", 1}};
    ASSERT_TRUE(pr.bChargeOctets(test::sProjetAncien(st))) << v;
    ASSERT_EQ(pr.p->m_tabAutreDansBibli.size(), 2u) << v;
    EXPECT_EQ(pr.p->bElementAutreDansBibli(L"/p/a.txt"), v == 274) << v;
    EXPECT_TRUE(pr.p->bElementAutreDansBibli(L"/p/b.txt"));
  }
}

// Two elements are needed here: the second can give its identifier 98 only if the reader took
// exactly the first one's supplements. The template and the generation path that are checked come
// from the writer, not from this test.
TEST(InfoProjetAncienTest, SupplementsDesElements) {
  Projet pr;
  test::STProjetAncienEcrit st;
  st.nVersion = 306;
  st.tabElements = {{.sNomLogique = L"PAGE_A", .nType = 7, .qwIdCompilation = 99},
                    {.sNomLogique = L"PAGE_B", .nType = 7, .qwIdCompilation = 98}};
  ASSERT_TRUE(pr.bChargeOctets(test::sProjetAncien(st)));
  EXPECT_EQ(pr.p->qwGetIdElementEx(L"PAGE_B", 0), 98u);
  EXPECT_STREQ(pr.p->pszGetGabaritOrigine_OBSOLETE(L"PAGE_A"), L"gabarit");
  const auto* pTab = pr.p->pclGetTabCheminGenerationHTML(L"PAGE_A");
  ASSERT_NE(pTab, nullptr);
  ASSERT_EQ(pTab->size(), 1u);
  EXPECT_STREQ((*pTab)[0].pszGet(), L"WEB\\page.htm");
  EXPECT_TRUE(pr.p->bElementDansBibli(L"PAGE_A"));
}

// A table of version 259: the logical name comes from the interface file,
// which is also the third path and the component file; launch mode 0.
TEST(InfoProjetAncienTest, ComposantsDeVersion259) {
  Projet pr;
  test::STProjetAncienEcrit st;
  st.nVersion = 259;
  // The logical name is the file's name without folder and extension, with the blank turned into
  // an underscore: "mon compo.vji" gives "mon_compo". The stored name and mode 3 must not come
  // back.
  st.tabComposants = {{.sVJI = L"/c/mon compo.vji", .sNom = L"ignore", .sVJK = L"/c/k.vjk", .nMode = 3}};
  ASSERT_TRUE(pr.bChargeOctets(test::sProjetAncien(st)));
  ASSERT_EQ(pr.p->tabComposants().size(), 1u);
  const CInfoComposant* p = pr.p->tabComposants()[0];
  EXPECT_STREQ(p->vpszGetNomLogique(), L"mon_compo");
  EXPECT_STREQ(p->vpszGetNomPhysiqueVJK(), L"/c/mon compo.vji");
  EXPECT_STREQ(p->m_sTroisieme.pszGet(), L"/c/mon compo.vji");
  EXPECT_EQ(p->vnGetModeLancement(), 0);
  EXPECT_EQ(p->m_bDrapeau2, 1);
  EXPECT_EQ(p->m_bDrapeau1, 0);
}

TEST(InfoProjetAncienTest, MotDOptionsDe300) {
  // Both stored words end in the same state: bit 26 (0x04000000) is not kept, bit 27 (0x08000000)
  // is set, and the option set is 128, which is bit 7 alone.
  for (u32 dw : {0x04000000u, 0u}) {
    Projet pr;
    test::STProjetAncienEcrit st;
    st.nVersion = 300;
    st.dwMotOptions = dw;
    ASSERT_TRUE(pr.bChargeOctets(test::sProjetAncien(st)));
    EXPECT_EQ(pr.p->m_dwMotOptions, 0x08000000u) << dw;
    EXPECT_EQ(pr.p->m_nJeuOptions, 128u) << dw;
  }
}

TEST(InfoProjetAncienTest, AidesDepuis315) {
  // At 314 the two help files given to the writer must not appear; at 315 and 316 both do. The
  // stored word and the animation option are the writer's own values and must come out right on
  // either side of that limit.
  for (u32 v : {314u, 315u, 316u}) {
    Projet pr;
    test::STProjetAncienEcrit st;
    st.nVersion = v;
    st.tabAides = {{L"a.chm", 1}, {L"b.chm", 1}};
    ASSERT_TRUE(pr.bChargeOctets(test::sProjetAncien(st))) << v;
    EXPECT_EQ(pr.p->m_tabAideNouveaute.size(), v >= 315 ? 2u : 0u) << v;
    EXPECT_EQ(pr.p->m_dwMotStocke, 0x55u);
    EXPECT_EQ(pr.p->m_nOptionAnim5, 5);
  }
}

// The same project written in the old layout (316) and in the current one
// (318): the readers fill the same fields with the same answers.
TEST(InfoProjetAncienTest, LeMemeProjetEcritDesDeuxFaconsDonneLesMemesReponses) {
  // Both records are written from this one table, so a difference between the answers cannot come
  // from the elements asked for.
  const std::vector<test::STElementEcrit> tabElements = {
      {.sNomLogique = L"FEN_A", .sNomPhysique = L"/p/a.wdw", .nType = 258, .bRaye = 1, .qwIdent = 7,
       .qwIdCompilation = 70, .bProjet = true},
      {.sNomLogique = L"PAGE_B", .sNomPhysique = L"/p/b.wwh", .nType = 7, .qwIdent = 8, .qwIdCompilation = 80,
       .bProjet = true}};
  // The defaulted comparison takes in each field, so a field added here is compared without
  // further code. The lambda below fills the structure by position: its list must keep the order
  // of these declarations.
  struct Reponses {
    u32 nTypeA, bRayeA, bRayeB;
    u64 qwIdentB;
    bool bPublicB, bDejaSauveB;
    std::wstring sPremiereFenetre;
    u32 nLangue, nMode, nModeCompatible, nValeur5;
    bool bModeCompatible;
    std::size_t nAides;
    bool operator==(const Reponses&) const = default;
  };
  // An identifier that is not found leaves qw at 0, which the check against 8 below then catches.
  // A null first window is turned into an empty string because a std::wstring cannot be made from
  // a null pointer.
  auto reponses = [](CInfoProjet* p) {
    u64 qw = 0;
    p->bRechercheIdentEx(L"PAGE_B", &qw, 0);
    const STTessaroUtilisateur& t = p->vrstGetTessaroUtilisateurConst();
    return Reponses{p->dwRechercheElementEx(L"FEN_A", 0), p->bElementRayeEx(L"FEN_A", 0) ? 1u : 0u,
                    p->bElementRayeEx(L"PAGE_B", 0) ? 1u : 0u, qw, p->bElementPublic(L"PAGE_B", 0),
                    p->bDejaSauveEx(L"PAGE_B", 0), p->pszPremiereFenetre() != nullptr ? p->pszPremiereFenetre() : L"",
                    static_cast<u32>(p->veGetLangue()), t.nMode, t.nModeCompatible, t.nValeur5,
                    p->vbModeTKXCompatible(), p->m_tabAideNouveaute.size()};
  };
  // Mode 0 and a non-zero mode are both tried because the compatible mode depends on it: false for
  // 0, true for 3, in both layouts.
  for (u32 nMode : {0u, 3u}) {
    Projet ancien;
    test::STProjetAncienEcrit a;
    a.nVersion = 316;
    a.tabElements = tabElements;
    a.sPremiereFenetre = L"FEN_A";
    a.nLangue = 1;
    a.nModeTessaro = nMode;
    a.tabAides = {{L"a.chm", 1}};
    ASSERT_TRUE(ancien.bChargeOctets(test::sProjetAncien(a))) << nMode;
    Projet courant;
    test::STProjetEcrit c;
    c.nVersion = 318;
    c.tabElements = tabElements;
    c.sPremiereFenetre = L"FEN_A";
    c.nLangue = 1;
    c.nModeTessaro = nMode;
    c.tabAides = {{L"a.chm", 1}};
    ASSERT_TRUE(courant.bCharge(c)) << nMode;
    const Reponses r = reponses(courant.p);
    // Equality alone would also hold if both readers went wrong in the same way, hence the fixed
    // values checked after it.
    EXPECT_TRUE(reponses(ancien.p) == r) << nMode;
    // The known answers themselves.
    EXPECT_EQ(r.nTypeA, 2u);
    EXPECT_EQ(r.bRayeA, 1u);
    EXPECT_EQ(r.qwIdentB, 8u);
    EXPECT_EQ(r.sPremiereFenetre, L"FEN_A");
    EXPECT_EQ(r.nMode, nMode);
    EXPECT_EQ(r.bModeCompatible, nMode != 0) << nMode;
    EXPECT_EQ(r.nValeur5, 1u) << nMode;
    EXPECT_EQ(r.nAides, 1u);
  }
}

// ---- The common part and internal components

TEST(EnsembleCommunTest, ExtensionSelonLaVersion) {
  // Two limits are crossed here. The analysis is known from 336 on, with "./ana/base.vja" resolved
  // against /projets/p, and the stored value from 343 on, so 336 and 338 have the first without
  // the second.
  for (u32 v : {335u, 336u, 338u, 343u}) {
    Projet pr;
    test::STProjetEcrit st;
    st.nVersion = v;
    st.sAnalyse = L"./ana/base.vja";
    ASSERT_TRUE(pr.bCharge(st, L"/projets/p")) << v;
    if (v >= 336) {
      EXPECT_STREQ(pr.p->pszAnalyse(), L"/projets/p/ana/base.vja") << v;
    } else {
      // Without the extension the answer is a null pointer, not an empty string, so a caller has
      // to test for it.
      EXPECT_EQ(pr.p->pszAnalyse(), nullptr) << v;
    }
    EXPECT_EQ(pr.p->m_bValeurStockee, v >= 343) << v;
  }
}

TEST(EnsembleCommunTest, ComposantsInternesEmbarques) {
  // The embedded component's own version decides here, not the project's. Its independent-context
  // flag is written as 1 both times but counts only from 339 on.
  for (u32 vc : {338u, 339u}) {
    Projet pr;
    test::STProjetEcrit st;
    st.tabComposantsEmbarques = {
        {.nVersionInterne = vc,
         .tabElements = {{.sNomLogique = L"FEN_CI", .sNomPhysique = L"/ci/f.wdw", .bProjet = true}},
         .sRepertoire = L"./ci",
         .sNom = L"CI_Un",
         .bContexteIndependant = 1},
        {.nVersionInterne = 384, .sAnalyse = L"x.vja", .sNom = L"CI_Deux"}};
    ASSERT_TRUE(pr.bCharge(st, L"/projets/p")) << vc;
    ASSERT_EQ(pr.p->tabFils().size(), 2u);
    // The name is asked for in another case than the stored "CI_Un" and must still be found.
    CInfoComposantInterne* pcl = pr.p->__pclGetInfoComposantInterne(L"ci_un");
    ASSERT_NE(pcl, nullptr);
    EXPECT_STREQ(pcl->pszGetRepertoire(), L"/projets/p/ci");
    EXPECT_EQ(pcl->bContexteIndependant(), vc >= 339) << vc;
    CInfoComposantInterne* pcl2 = pr.p->__pclGetInfoComposantInterne(L"CI_Deux");
    ASSERT_NE(pcl2, nullptr);
    EXPECT_TRUE(pcl2->bContexteIndependant());  // an analysis, flag 0
    // Found from the project through child sets.
    CInfoEnsemble* pTrouve = nullptr;
    // Option 1 lets the search go down into child sets, and pTrouve then receives the set that
    // holds the element. Without it, as in the call with 0 below, the project looks only at its
    // own elements and finds nothing.
    EXPECT_NE(pr.p->pclRechercheElementEx(L"FEN_CI", 1, &pTrouve), nullptr);
    EXPECT_EQ(pTrouve, pcl);
    EXPECT_NE(pr.p->pclRechercheElementEx(L"FEN_CI", 1 | 16), nullptr);  // its set has no analysis
    EXPECT_EQ(pr.p->pclRechercheElementEx(L"FEN_CI", 0), nullptr);
    pcl->DerelativiseFichier(L"/nouveau");
    // The old folder is dropped and only the file name is kept, joined to the new folder by a
    // backslash: /ci/f.wdw becomes /nouveau\f.wdw.
    EXPECT_STREQ(pcl->pszRechercheElementEx(L"FEN_CI", 0), L"/nouveau\\f.wdw");
  }
}

// Internal components hold internal components; a record whose chain goes
// deeper than any project needs is damaged (each level a frame of the
// reader: a deep enough chain ran the thread out of stack).
TEST(EnsembleCommunTest, ComposantsImbriquesAUneProfondeurBornee) {
  // A chain of n components ends at depth n + 1, below the embedded one at depth 1. With n one
  // less than the maximum, the deepest lies exactly at the maximum and is accepted; with n equal
  // to it, the deepest is one too far and the record is refused. The 30000 case checks that
  // refusal comes early enough to spare the stack.
  struct Cas {
    u32 nImbriques;
    bool bCharge;
  };
  // The project is depth 0, its embedded component 1, the chain below it.
  for (const Cas& c : {Cas{3, true}, Cas{kPROFONDEUR_COMPOSANTS_MAX - 1, true}, Cas{kPROFONDEUR_COMPOSANTS_MAX, false},
                       Cas{30000, false}}) {
    Projet pr;
    test::STProjetEcrit st;
    st.tabComposantsEmbarques = {{.sNom = L"CI_Haut", .nImbriques = c.nImbriques}};
    if (c.bCharge) {
      ASSERT_TRUE(pr.bCharge(st, L"/projets/p")) << c.nImbriques;
      const CInfoEnsemble* pcl = pr.p;
      u32 nProfondeur = 0;
      // Each level has a single child, so following the first one reaches the end of the chain.
      while (!pcl->tabFils().empty()) {
        pcl = pcl->tabFils().front();
        ++nProfondeur;
      }
      EXPECT_EQ(nProfondeur, c.nImbriques + 1);
      EXPECT_STREQ(dynamic_cast<const CInfoComposantInterne*>(pcl)->m_sNomComposant.pszGet(),
                   (L"CI_" + std::to_wstring(c.nImbriques)).c_str());
      continue;
    }
    // A chain that is too deep is reported by the thrown read error, not by a false result, so an
    // ordinary return counts as a failure.
    try {
      pr.bCharge(st, L"/projets/p");
      ADD_FAILURE() << c.nImbriques;
    } catch (const CXError& e) {
      EXPECT_TRUE(test::bAMessage(e, CVJBuffer::kMSG_LECTURE)) << c.nImbriques;
    }
    // The project keeps no child of the refused chain.
    EXPECT_TRUE(pr.p->tabFils().empty()) << c.nImbriques;
  }
}

// An execution part's elements move into the component file's directory,
// each of them, also the older of two whose names differ only in case.
TEST(EnsembleCommunTest, DeplacementDesElementsMemeDeNomRepete) {
  // Made without a project, so the reference is taken here and given back by hand at the end.
  auto* pcl = new CInfoComposantInterne(nullptr, nullptr);
  pcl->dwAddRef();
  for (const auto& [sNom, sPhysique] : {std::pair{L"FEN_A", L"/ancien/a.wdw"}, std::pair{L"fen_a", L"/ancien/b.wdw"}}) {
    auto* a = new CInfoElementPrj();
    a->vInit(sNom, sPhysique, 2);
    pcl->clTable().Ajoute(a);
  }
  pcl->DerelativiseFichier(L"/nouveau");
  ListeNoms tab;
  pcl->GetListeNomPhysique(&tab, 0, nullptr);
  std::vector<std::wstring> tabChemins(tab.begin(), tab.end());
  // The paths are sorted because the order of the list is not what is checked, only that both
  // files have moved.
  std::sort(tabChemins.begin(), tabChemins.end());
  EXPECT_EQ(tabChemins, (std::vector<std::wstring>{L"/nouveau\\a.wdw", L"/nouveau\\b.wdw"}));
  // The search ignores case and gives the later of the two: FEN_A finds the element added as
  // fen_a, with b.wdw. That is why the earlier one has to be checked through the list.
  EXPECT_STREQ(pcl->pszRechercheElementEx(L"FEN_A", 0), L"/nouveau\\b.wdw");
  pcl->dwRelease();
}

TEST(EnsembleCommunTest, AccesIndexeEtCheminDAnalyse) {
  Projet pr;
  test::STProjetEcrit st;
  st.tabElements = {{.sNomLogique = L"A", .nType = 2, .bProjet = true},
                    {.sNomLogique = L"B", .nType = 4, .bProjet = true}};
  st.sAnalyse = L"./ana/Base.vja";
  ASSERT_TRUE(pr.bCharge(st, L"/rien/p"));
  // Before the load the project has no element. Afterwards indexes 0 and 1 answer and 2, one past
  // the last, gives null.
  EXPECT_EQ(pr.p->_pclGetFils(1), nullptr);
  ASSERT_NE(pr.p->_pclGetFils(0), nullptr);
  ASSERT_NE(pr.p->_pclGetFils(1), nullptr);
  EXPECT_EQ(pr.p->_pclGetFils(2), nullptr);
  CTString s;
  // The analysis file is looked for straight under the set's directory: the "ana" folder is
  // dropped and .vja becomes .vjd. The flag makes no difference here.
  EXPECT_STREQ(pr.p->pszAnalyseEnsemble(s, false), L"/rien/p/Base.vjd");
  EXPECT_STREQ(pr.p->pszAnalyseEnsemble(s, true), L"/rien/p/Base.vjd");
  Projet vide;
  // The string starts non-empty to show that a project without an analysis clears it as well as
  // returning null.
  CTString s2 = L"x";
  EXPECT_EQ(vide.p->pszAnalyseEnsemble(s2, true), nullptr);
  EXPECT_TRUE(s2.bEstVide());
}

// Collects the names handed to it, copying each text so that the list does not depend on the
// caller's pointer.
struct Liste final : IEnumerationElement {
  std::vector<std::wstring> tab;
  void vElement(const wchar_t* psz, u32, int) override { tab.emplace_back(psz); }
};

// Only A passes: B has the right type but is struck, and C has type 4 where 2 is asked for.
TEST(EnsembleCommunTest, ListeDesElementsDExecutionParType) {
  Projet pr;
  test::STProjetEcrit st;
  st.tabElements = {{.sNomLogique = L"A", .nType = 2, .bProjet = true},
                    {.sNomLogique = L"B", .nType = 2, .bRaye = 1, .bProjet = true},
                    {.sNomLogique = L"C", .nType = 4, .bProjet = true}};
  ASSERT_TRUE(pr.bCharge(st));
  Liste l;
  pr.p->GetListeNomLogiqueExecution(true, &l, 2, 0);
  ASSERT_EQ(l.tab.size(), 1u);
  EXPECT_EQ(l.tab[0], L"A");
}

// The execution part: a project element file of type 0xE0002 with 5 parts
// whose part 0 holds a set record; its elements move into the file's folder.
TEST(EnsembleCommunTest, PartieDExecution) {
  // mkdtemp writes the folder's real name over the X's, so this has to be a writable array; sz
  // holds the name to use from then on.
  char sz[] = "/tmp/vj_partie_exec_XXXXXX";
  ASSERT_NE(::mkdtemp(sz), nullptr);
  const std::wstring sDossier(sz, sz + std::char_traits<char>::length(sz));
  test::STEnsembleEcrit e;
  e.nVersionInterne = 330;  // no common extension
  e.tabElements = {{.sNomLogique = L"FEN_X", .sNomPhysique = L"/ailleurs/x.wdw", .bProjet = true}};
  const std::string sEnsemble = test::sEnsemble(e);
  {
    CEltProjetFile cl(0xE0002);
    cl.SetNbPartie(5);
    cl.xOpen((sDossier + L"/ci.vjci").c_str(), CVJFile::FORMAT_AUCUN, IXStream::ACCESS_LECTURE_ECRITURE,
             IXStream::SHARE_AUCUN, IXStream::CREATE_CREE, IXStream::FLAG_AUCUN);
    for (int i = 0; i < 5; ++i) {
      // All five parts are added, but only part 0 has any content; the others are empty buffers.
      CVJBuffer clBuffer;
      if (i == 0) clBuffer.SetAll(sEnsemble.data(), static_cast<unsigned long>(sEnsemble.size()));
      cl.xAddPartie(i, &clBuffer, 0);
    }
    // The file was opened without sharing, so it is closed before the component opens it to read.
    cl.Close();
  }
  Projet pr;
  test::STProjetEcrit st;
  // The second component names a file that is never made, for the failure checked at the end.
  st.tabComposantsInternes = {{L"CI", L"./ci.vjci"}, {L"Absent", L"./absent.vjci"}};
  ASSERT_TRUE(pr.bCharge(st, sDossier));
  CInfoComposantInterne* pcl = pr.p->__pclGetInfoComposantInterne(L"CI");
  ASSERT_NE(pcl, nullptr);
  _CXErrorModule0 err;
  ASSERT_TRUE(pcl->ChargePartieExec(&err));
  EXPECT_EQ(std::wstring(pcl->pszRechercheElementEx(L"FEN_X", 0)), sDossier + L"\\x.wdw");
  CInfoComposantInterne* pclAbsent = pr.p->__pclGetInfoComposantInterne(L"Absent");
  ASSERT_NE(pclAbsent, nullptr);
  // A new error object, so that the number found in it can only come from the missing file. That
  // failure is a false result with the error filled in, not an exception.
  _CXErrorModule0 err2;
  EXPECT_FALSE(pclAbsent->ChargePartieExec(&err2));
  EXPECT_GT(err2.nNumErrorId(), 0u);
  std::error_code ec;
  // The form with an error code does not throw, so a failed clean-up does not fail the test.
  std::filesystem::remove_all(sz, ec);
}

}  // namespace
}  // namespace vj

// The project description's records through the test writer: set records
// (versions, element types, coded part), searches and their lock order,
// language masks, target platforms and their scaling.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <chrono>
#include <string>
#include <thread>

#include "tests/support/DossierTemporaire.h"
#include "tests/support/assembleur/DescriptionProjet.h"
#include "util/buffers/CVJBuffer.h"
#include "util/buffers/CVJBufferMark.h"
#include "util/errors/CXError.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/project/CInfoEnsemble.h"
#include "vm/project/CInfoLangue.h"
#include "vm/project/CPlateforme.h"
#include "vm/project/FormatProjet.h"

namespace vj {
namespace {

using test::bAMessage;

struct Ensemble {
  CInfoEnsemble* p = new CInfoEnsemble(nullptr, nullptr);
  Ensemble() { p->dwAddRef(); }
  ~Ensemble() { p->dwRelease(); }
};

bool bCharge(CInfoEnsemble* p, const std::string& s, CXError* pErr, u16* pnVersion = nullptr) {
  CVJBuffer cl;
  if (!s.empty()) cl.SetAll(s.data(), static_cast<unsigned long>(s.size()));
  cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  return p->vbCharge(cl, pnVersion, pErr, L"PROJET", 0);
}

TEST(EnsembleTest, VersionsRefuseesDonnentLeMessage25573Niveau3) {
  for (u32 v : {4u, 512u, 0u, 0x300u}) {
    Ensemble e;
    _CXErrorModule0 err;
    test::STEnsembleEcrit st;
    st.nVersion = v;
    EXPECT_FALSE(bCharge(e.p, test::sEnsemble(st), &err)) << v;
    EXPECT_TRUE(bAMessage(err, kMSG_VERSION_ENSEMBLE)) << v;
    EXPECT_EQ(err.eGetErrorLevel(), CXError::ERRORLEVEL_3);
  }
}

TEST(EnsembleTest, VersionsAnciennesChargentUnEnsembleVide) {
  for (u32 v : {5u, 100u, 316u}) {
    Ensemble e;
    _CXErrorModule0 err;
    test::STEnsembleEcrit st;
    st.nVersion = v;
    u16 nLu = 0;
    EXPECT_TRUE(bCharge(e.p, test::sEnsemble(st), &err, &nLu)) << v;
    EXPECT_EQ(nLu, v);
    EXPECT_EQ(e.p->nNbElementEx(0, nullptr), 0);
  }
}

TEST(EnsembleTest, TypesAnciensMigrentEtLeRecordCodeRevient) {
  test::STEnsembleEcrit st;
  st.nVersion = 318;
  st.nVersionInterne = 330;
  const std::pair<u32, u32> tab[] = {{258, 2}, {259, 8}, {260, 18}, {261, 20}, {262, 262}, {7, 7}};
  int i = 0;
  for (auto [stocke, attendu] : tab) {
    (void)attendu;
    st.tabElements.push_back({.sNomLogique = L"E" + std::to_wstring(i++), .sNomPhysique = L"/p/f" + std::to_wstring(i),
                              .nType = stocke, .qwIdent = static_cast<u64>(100 + i)});
  }
  st.dwMot = 77;
  const std::string s = test::sEnsemble(st);
  // The first two bytes stay in clear; the rest is coded.
  ASSERT_GE(s.size(), 2u);
  EXPECT_EQ(static_cast<u8>(s[0]), 318 & 0xFF);
  EXPECT_EQ(static_cast<u8>(s[1]), 318 >> 8);
  EXPECT_EQ(s.find("E0"), std::string::npos);
  Ensemble e;
  _CXErrorModule0 err;
  u16 nLu = 0;
  ASSERT_TRUE(bCharge(e.p, s, &err, &nLu));
  EXPECT_EQ(nLu, 330);
  EXPECT_EQ(e.p->m_dwMotStocke, 77u);
  i = 0;
  for (auto [stocke, attendu] : tab) {
    (void)stocke;
    EXPECT_EQ(e.p->dwRechercheElementEx((L"e" + std::to_wstring(i++)).c_str(), 0), attendu);
  }
  EXPECT_EQ(e.p->nNbElementEx(0, nullptr), 6);
  EXPECT_STREQ(e.p->pszRechercheNomLogiqueEx(u64{103}, 0), L"E2");
}

TEST(EnsembleTest, UnRecordCoupeEstRefuseParLErreurDeLecture) {
  test::STEnsembleEcrit st;
  st.tabElements.push_back({.sNomLogique = L"FEN"});
  std::string s = test::sEnsemble(st);
  // A coded part cut short cannot be decoded.
  s.resize(s.size() - 3);
  Ensemble e;
  EXPECT_THROW(bCharge(e.p, s, nullptr), CXError);
}

// Elements whose names differ only in case share the logical key, and only
// the newer one is found by name; a new directory still moves each of them
// (the older one kept its old path), and one without a physical name keeps
// it empty.
TEST(EnsembleTest, NouveauRepertoireDeplaceChaqueElementMemeDeNomRepete) {
  Ensemble e;
  e.p->SetRepertoireEnsemble(L"/ancien", false);
  for (const auto& [sNom, sPhysique] : {std::pair{L"FEN_A", L"/ancien/a.wdw"}, std::pair{L"fen_a", L"/ancien/b.wdw"},
                                        std::pair{L"FEN_C", L""}}) {
    auto* a = new CInfoElementPrj();
    a->vInit(sNom, sPhysique, 2);
    e.p->clTable().Ajoute(a);
  }
  e.p->SetRepertoireEnsemble(L"/nouveau", true);
  ListeNoms tab;
  e.p->GetListeNomPhysique(&tab, 0, nullptr);
  std::vector<std::wstring> tabChemins(tab.begin(), tab.end());
  std::sort(tabChemins.begin(), tabChemins.end());
  EXPECT_EQ(tabChemins, (std::vector<std::wstring>{L"", L"/nouveau/a.wdw", L"/nouveau/b.wdw"}));
  for (const wchar_t* psz : {L"/nouveau/a.wdw", L"/nouveau/b.wdw"}) {
    EXPECT_NE(e.p->pclRechercheElementParNomPhysique(psz, 0), nullptr) << psz;
  }
  EXPECT_EQ(e.p->pclRechercheElementParNomPhysique(L"/ancien/a.wdw", 0), nullptr);
  EXPECT_STREQ(e.p->pszRechercheElementEx(L"FEN_A", 0), L"/nouveau/b.wdw");
}

// An element outside the old directory ("../" from it) keeps its path when
// its new place does not exist and its old file does; one inside the old
// directory always moves; so do the other files.
TEST(EnsembleTest, NouveauRepertoireGardeUnFichierQuiNExisteQuAncienne) {
  test::CDossierTemporaire d;
  ASSERT_TRUE(d.bCree());
  std::filesystem::create_directories(d.A("ancien"));
  std::filesystem::create_directories(d.A("autre"));
  std::filesystem::create_directories(d.A("b/nouveau"));
  std::fclose(std::fopen(d.A("autre/garde.txt").c_str(), "w"));
  std::filesystem::create_directories(d.A("b/autre"));
  std::fclose(std::fopen(d.A("autre/suit.txt").c_str(), "w"));
  std::fclose(std::fopen(d.A("b/autre/suit.txt").c_str(), "w"));
  Ensemble e;
  e.p->SetRepertoireEnsemble(d.W(L"ancien").c_str(), false);
  struct Cas {
    const wchar_t* pszNom;
    std::wstring sAvant, sApres;
  };
  const Cas tab[] = {
      {L"GARDE", d.W(L"autre/garde.txt"), d.W(L"autre/garde.txt")},          // new place absent, old there
      {L"SUIT", d.W(L"autre/suit.txt"), d.W(L"b/autre/suit.txt")},           // new place there
      {L"ABSENT", d.W(L"autre/absent.txt"), d.W(L"b/autre/absent.txt")},     // neither
      {L"DEDANS", d.W(L"ancien/dedans.txt"), d.W(L"b/nouveau/dedans.txt")},  // inside the old directory
  };
  for (const Cas& c : tab) {
    auto* a = new CInfoElementPrj();
    a->vInit(c.pszNom, c.sAvant.c_str(), 2);
    e.p->clTable().Ajoute(a);
  }
  e.p->SetRepertoireEnsemble(d.W(L"b/nouveau/").c_str(), true);
  EXPECT_STREQ(e.p->pszGetRepertoire(), d.W(L"b/nouveau").c_str());
  for (const Cas& c : tab) EXPECT_STREQ(e.p->pszRechercheElementEx(c.pszNom, 0), c.sApres.c_str()) << c.pszNom;
}

// Upward and downward walks on two threads: neither holds a set's lock while
// it is in another set, so they never wait on each other.
TEST(EnsembleTest, MarchesMontantesEtDescendantesSansInterblocage) {
  Ensemble racine;
  auto* fils = new CInfoEnsemble(nullptr, racine.p);
  racine.p->AjouteInfoEnsemble(fils);
  for (int i = 0; i < 50; ++i) {
    auto* a = new CInfoElementPrj();
    a->vInit((L"R" + std::to_wstring(i)).c_str(), L"/r", 2);
    racine.p->clTable().Ajoute(a);
    auto* b = new CInfoElementPrj();
    b->vInit((L"F" + std::to_wstring(i)).c_str(), L"/f", 2);
    fils->clTable().Ajoute(b);
  }
  // While a downward walk visits a child's element, the root's lock is free.
  struct Visiteur : IVisiteurElementEnsemble {
    CInfoEnsemble* pRacine;
    bool bLibre = true;
    bool vbVisite(CInfoElementEnsemble* pcl) override {
      if (pcl->vpszGetNomLogique()[0] == L'F') {
        bool b = false;
        std::thread t([&] {
          b = pRacine->clTable().clMutex().try_lock();
          if (b) pRacine->clTable().clMutex().unlock();
        });
        t.join();
        bLibre = bLibre && b;
      }
      return true;
    }
  } v;
  v.pRacine = racine.p;
  EXPECT_TRUE(racine.p->bParcourtElementEnsemble(&v, 1, nullptr));
  EXPECT_TRUE(v.bLibre);
  std::atomic<bool> bFin{false};
  std::thread haut([&] {
    while (!bFin) fils->nNbElementEx(9, nullptr);
  });
  for (int i = 0; i < 2000; ++i) racine.p->nNbElementEx(1, nullptr);
  bFin = true;
  haut.join();
  EXPECT_EQ(fils->nNbElementEx(9, nullptr), 50);  // the child, then the root's other children (none)
}

TEST(LangueTest, MasquesNumeriques) {
  STFormatNombre st;
  st.nNegatif = 1;
  EXPECT_EQ(CInfoLangue::s_FormatNumeriqueVersMasqueVJ(st), L"+99 999 999 999 999 999");
  st.nDecimales = 2;
  EXPECT_EQ(CInfoLangue::s_FormatNumeriqueVersMasqueVJ(st), L"+99 999 999 999 999 999,99");
  st.nNegatif = 0;
  EXPECT_EQ(CInfoLangue::s_FormatNumeriqueVersMasqueVJ(st), L"(99 999 999 999 999 999,99)");
  st.nNegatif = 4;
  EXPECT_EQ(CInfoLangue::s_FormatNumeriqueVersMasqueVJ(st), L"99 999 999 999 999 999,99 +");
}

TEST(LangueTest, MasquesMonetaires) {
  STFormatMonetaire st;
  st.nDecimales = 2;
  st.nPositif = 0;
  st.nNegatif = 1;
  EXPECT_EQ(CInfoLangue::s_FormatMonetaireVersMasqueVJ(st), L"+$99 999 999 999 999 999,99");
  st.nNegatif = 8;
  EXPECT_EQ(CInfoLangue::s_FormatMonetaireVersMasqueVJ(st),
            L"$99 999 999 999 999 999,99;-99 999 999 999 999 999,99 $");
}

TEST(LangueTest, RecordLuEtLibelles) {
  test::STLangueEcrite st;
  st.tabLibelles = {{3, L"court"}, {7, L""}};
  const std::string s = test::sLangue(st);
  CVJBuffer cl;
  cl.SetAll(s.data(), static_cast<unsigned long>(s.size()));
  cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  auto* p = new CInfoLangue();
  p->Charge(cl, false);
  EXPECT_EQ(cl.dwGetOffset(), s.size());
  EXPECT_EQ(p->eGetLangue(), LANGUE_FRANCAIS);
  EXPECT_STREQ(p->vpszGetLibelleMasqueDateHeure(3), L"court");
  EXPECT_STREQ(p->vpszGetLibelleMasqueDateHeure(7), L"");
  EXPECT_EQ(p->vpszGetLibelleMasqueDateHeure(5), nullptr);
  CTString sMasque;
  p->GetMasqueNumeriqueVJEx(&sMasque);
  EXPECT_STREQ(sMasque.pszGet(), L"+99 999 999 999 999 999");
  p->Release();
}

// A language record cut short anywhere, or whose every 32-bit word in turn
// reads as 2^32 - 1 (a count, a section length, a version), ends in the
// read error or loads: never a crash or a list grown past the bytes there.
TEST(LangueTest, UnRecordCoupeOuEndommageFinitParLErreurDeLecture) {
  test::STLangueEcrite st;
  st.tabLibelles = {{3, L"court"}, {7, L"long"}};
  const std::string s = test::sLangue(st);
  auto fCharge = [](const std::string& sOctets) {
    CVJBuffer cl;
    cl.SetAll(sOctets.data(), static_cast<unsigned long>(sOctets.size()));
    cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    auto* p = new CInfoLangue();
    bool bLu = true;
    try {
      p->Charge(cl, false);
    } catch (const CXError&) {
      bLu = false;
    }
    p->Release();
    return bLu;
  };
  ASSERT_TRUE(fCharge(s));
  // Cut anywhere, the record is refused: also inside its last label, whose
  // marked string then says more than the bytes left (before, the buffer
  // read it as 8-bit text, the mark's bytes as the label).
  for (std::size_t n = 0; n < s.size(); ++n) EXPECT_FALSE(fCharge(s.substr(0, n))) << n;
  for (std::size_t i = 0; i + 4 <= s.size(); ++i) {
    std::string t = s;
    std::memset(t.data() + i, 0xFF, 4);
    fCharge(t);
  }
}

TEST(LangueTest, AnciensRecordsFrancais) {
  test::STLangueEcrite st;
  st.nVersion = 1;
  st.bDateWindows = 1;
  const std::string s = test::sLangue(st);
  CVJBuffer cl;
  cl.SetAll(s.data(), static_cast<unsigned long>(s.size()));
  cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  auto* p = new CInfoLangue();
  p->Charge(cl, false);
  EXPECT_STREQ(p->pszGetUniteTailleFic(), L"o;Ko;Mo;Go;To");
  EXPECT_EQ(p->pstGetFormatDate()->nMotDate, 1u);
  EXPECT_EQ(p->pstGetFormatDate()->sMasque, L"JJ/MM/AAAA");
  EXPECT_FALSE(p->bFormatWindowsDate());
  EXPECT_EQ(p->vdwGetLCIDLangue(), 1036u);
  p->Release();
}

CPlateforme* pclPlateforme(const test::STPlateformeEcrite& st) {
  const std::string s = test::sPlateforme(st);
  return CPlateforme::s_pclCreateFromBuffer(s.data(), static_cast<u32>(s.size()), nullptr);
}

TEST(PlateformeTest, AndroidMiseALEchelle) {
  CPlateforme* p = CPlateforme::s_pclCreateFromType(2, nullptr);
  ASSERT_NE(p, nullptr);
  p->vSetTailleEcran(1080, 1920);
  p->vSetDPI(480);
  const STTaillePlateforme t = p->vstGetTailleEcran();
  EXPECT_EQ(t.cx, 360);
  EXPECT_EQ(t.cy, 640);
  EXPECT_EQ(p->veGetTypeMateriel(), 0);
  p->vSetTailleEcran(1536, 2048);
  p->vSetDPI(160);
  EXPECT_EQ(p->vstGetTailleEcran().cx, 1536);
  EXPECT_EQ(p->veGetTypeMateriel(), 1);
  EXPECT_EQ(p->dwRelease(), 0u);
}

// Resolution 0: the stored size, not -1 x -1.
TEST(PlateformeTest, ResolutionNulleGardeLaTailleStockee) {
  for (u32 nType : {2u, 4u, 7u}) {
    CPlateforme* p = pclPlateforme({.nType = nType, .nLargeur = 320, .nHauteur = 480, .nDPI = 0, .nVersionGenre = 12});
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->vstGetTailleEcran().cx, 320) << nType;
    EXPECT_EQ(p->vstGetTailleEcran().cy, 480) << nType;
    p->dwRelease();
  }
}

TEST(PlateformeTest, BlocsLusParGenre) {
  CPlateforme* p = pclPlateforme({.nType = 2, .sNom = L"Phone", .nId = 12, .nLargeur = 1080, .nHauteur = 1920,
                                  .qwId = 99, .nDPI = 480, .nVersionGenre = 7});
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->vnGetIdPlateforme(), 2000);
  EXPECT_EQ(p->vqwGetId(), 99u);
  EXPECT_STREQ(p->vpszGetNom(), L"Phone");
  EXPECT_STREQ(p->vpszGetImageCoque(), L"coque.png");
  EXPECT_EQ(p->vstGetTailleEcran().cx, 360);
  p->dwRelease();
  p = pclPlateforme({.nType = 1, .nId = 4, .nLargeur = 320, .nVersionGenre = 6});
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->vnGetIdPlateforme(), 1002);
  EXPECT_STREQ(p->vpszGetSplash(), L"240X320_SP_Defaut.gif");
  p->dwRelease();
  EXPECT_EQ(pclPlateforme({.nType = 3}), nullptr);
  EXPECT_EQ(pclPlateforme({.nType = 9}), nullptr);
}

// Windows Phone: read by its own kind (the factory makes none), scaled to
// the base resolution, with its kind part's renumbering and defaults.
TEST(PlateformeTest, WindowsPhoneLuParSonGenre) {
  const struct {
    u32 w;
    u32 nId;
    int nIdAttendu, nBarreSysteme, nSIP;
    u32 dwCouleurSIP;
    int cx;
  } tabCas[] = {
      {8, 12, 12, 0, 40, 0x102030, 360},  // every field, no renumbering
      {7, 12, 3000, 0, 40, 0x102030, 360},
      {7, 1500, 1500, 0, 40, 0x102030, 360},
      {5, 12, 3000, 22, 40, 0x102030, 360},
      {4, 12, 3000, 22, 0, 0, 360},      // no soft-input panel values
      {3, 12, 3000, 22, 0, 0, 360},      // the base part's resolution stays
  };
  for (const auto& cas : tabCas) {
    const std::string s = test::sPlateforme(
        {.nType = 3, .nId = cas.nId, .nLargeur = 1080, .nHauteur = 1920, .nDPI = 480, .nVersionGenre = cas.w});
    CVJBuffer cl;
    cl.SetAll(s.data() + 4, static_cast<unsigned long>(s.size() - 4));  // after the kind code
    cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
    CPltWindowsPhone* p = new CPltWindowsPhone();
    p->dwAddRef();
    p->Charge(cl, nullptr);
    EXPECT_EQ(p->vnGetIdPlateforme(), cas.nIdAttendu) << cas.w;
    EXPECT_EQ(p->vnGetHauteurBarreSysteme(), cas.nBarreSysteme) << cas.w;
    EXPECT_EQ(p->vnGetHauteurZoneSIP(), cas.nSIP) << cas.w;
    EXPECT_EQ(p->vdwGetCouleurZoneSIP(), cas.dwCouleurSIP) << cas.w;
    EXPECT_EQ(p->vstGetTailleEcran().cx, cas.cx) << cas.w;
    EXPECT_EQ(cl.dwGetReste(), 0u) << cas.w;
    EXPECT_EQ(p->veGetTypePlateforme(), 3);
    EXPECT_STREQ(p->vpszGetTypePlateformeTexte(), L"Windows Phone");
    EXPECT_EQ(p->vnGetNumImageTypePlatforme(), 3);
    EXPECT_EQ(p->vnGetLargeurAscenseur(), 5);
    EXPECT_EQ(p->dwRelease(), 0u);
  }
}

// The setters: each kind keeps the values it has, the others do nothing,
// and every older twin reaches the current setter.
TEST(PlateformeTest, SettersParGenre) {
  CPlateforme* pMobile = CPlateforme::s_pclCreateFromType(1, nullptr);
  CPlateforme* pAndroid = CPlateforme::s_pclCreateFromType(2, nullptr);
  CPlateforme* pBureau = CPlateforme::s_pclCreateFromType(6, nullptr);
  CPlateforme* pRT = CPlateforme::s_pclCreateFromType(5, nullptr);
  for (CPlateforme* p : {pMobile, pAndroid, pBureau, pRT}) {
    ASSERT_NE(p, nullptr);
    IPlateformeModifiable* pi = p;
    EXPECT_EQ(pi->vnGetVersionIPlateformePerso(), 1);
    IPlateforme* piAncien = p;
    piAncien->vSetNom_OBSOLETE(L"Nom");
    piAncien->vSetHauteurBarreTitre_OBSOLETE(11);
    piAncien->vSetHauteurBarreSysteme_OBSOLETE(12);
    piAncien->vSetCouleurBarreSysteme_OBSOLETE(13);
    piAncien->vSetCouleurBarreTitre_OBSOLETE(14);
    piAncien->vSetImageCoque_OBSOLETE(L"dir/image.png");
    piAncien->vSetProcesseur_OBSOLETE(7);
    piAncien->vSetHauteurZoneSIP_OBSOLETE(15);
    piAncien->vSetCouleurZoneSIP_OBSOLETE(16);
    piAncien->vSetHauteurActionBar_OBSOLETE(17);
    piAncien->vSetHauteurBarreSystemeBas_OBSOLETE(18);
    piAncien->vSetVGA_OBSOLETE(true);
    piAncien->vSetNbOptionMax_OBSOLETE(5);
    EXPECT_STREQ(p->vpszGetNomEx(true), L"Nom");
    EXPECT_EQ(p->vnGetHauteurBarreSysteme(), 12);
    EXPECT_EQ(p->vdwGetCouleurBarreSysteme(), 13u);
    EXPECT_EQ(p->vdwGetCouleurBarreTitre(), 14u);
    EXPECT_STREQ(p->vpszGetImageCoque(), L"image.png");
  }
  // Windows Mobile: its own values (its title bar height answers 0).
  EXPECT_EQ(pMobile->vnGetHauteurBarreTitre(), 0);
  EXPECT_EQ(pMobile->veGetProcesseur(), 7);
  EXPECT_EQ(pMobile->vnGetHauteurZoneSIP(), 15);
  EXPECT_EQ(pMobile->vdwGetCouleurZoneSIP(), 16u);
  EXPECT_TRUE(pMobile->vbVGA());
  EXPECT_EQ(pMobile->vnGetNbOptionMax(), 5);
  // Android: the bars; no processor, no soft-input panel.
  EXPECT_EQ(pAndroid->vnGetHauteurBarreTitre(), 11);
  EXPECT_EQ(pAndroid->vnGetHauteurActionBar(), 17);
  EXPECT_EQ(pAndroid->vnGetHauteurBarreSystemeBas(), 18);
  EXPECT_EQ(pAndroid->veGetProcesseur(), -1);
  EXPECT_EQ(pAndroid->vnGetHauteurZoneSIP(), 0);
  // WinRT: its soft-input panel; the desktop: nothing of the kinds.
  EXPECT_EQ(pRT->vnGetHauteurZoneSIP(), 15);
  EXPECT_EQ(pRT->vdwGetCouleurZoneSIP(), 16u);
  EXPECT_EQ(pBureau->vnGetHauteurZoneSIP(), 0);
  EXPECT_FALSE(pBureau->vbVGA());
  EXPECT_EQ(pBureau->vnGetHauteurActionBar(), 0);
  for (CPlateforme* p : {pMobile, pAndroid, pBureau, pRT}) EXPECT_EQ(p->dwRelease(), 0u);
}

// The hardware type given to a platform: kept by the base; Android keeps
// its own, computes an unknown one first, and takes the given one only
// when it stays unknown.
TEST(PlateformeTest, TypeDeMaterielDonne) {
  CPlateforme* pBureau = CPlateforme::s_pclCreateFromType(6, nullptr);
  EXPECT_EQ(pBureau->veGetTypeMateriel(), CPlateforme::MATERIEL_BUREAU);
  pBureau->_vSetTypeMateriel(5);
  EXPECT_EQ(pBureau->veGetTypeMateriel(), 5);
  pBureau->dwRelease();
  auto* pAndroid = static_cast<CPltAndroid*>(CPlateforme::s_pclCreateFromType(2, nullptr));
  pAndroid->_vSetTypeMateriel(7);
  EXPECT_EQ(pAndroid->veGetTypeMateriel(), 0);  // known: kept
  pAndroid->m_eTypeMateriel = -1;
  pAndroid->_vSetTypeMateriel(7);
  EXPECT_EQ(pAndroid->veGetTypeMateriel(), 7);  // no resolution: still unknown, the given one
  pAndroid->m_eTypeMateriel = -1;
  pAndroid->vSetTailleEcran(1536, 2048);
  pAndroid->m_eTypeMateriel = -1;
  pAndroid->m_nDPI = 160;
  pAndroid->_vSetTypeMateriel(7);
  EXPECT_EQ(pAndroid->veGetTypeMateriel(), 1);  // computed: a tablet
  pAndroid->dwRelease();
}

TEST(PlateformeTest, BlocCoupeEstRefuse) {
  std::string s = test::sPlateforme({.nType = 2, .sNom = L"Phone"});
  s.resize(s.size() - 6);
  EXPECT_THROW(CPlateforme::s_pclCreateFromBuffer(s.data(), static_cast<u32>(s.size()), nullptr), CXError);
}

}  // namespace
}  // namespace vj

namespace vj {
namespace {

// Writes the fuzz target's seeds into $VJ_GRAINES (run by hand when the
// writer changes): the first byte chooses the reader.
TEST(GrainesTest, DISABLED_EcritLesGraines) {
  const char* pszDossier = std::getenv("VJ_GRAINES");
  ASSERT_NE(pszDossier, nullptr);
  auto ecrit = [&](const std::string& sNom, char c, const std::string& s) {
    FILE* f = std::fopen((std::string(pszDossier) + "/" + sNom).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputc(c, f);
    std::fwrite(s.data(), 1, s.size(), f);
    std::fclose(f);
  };
  test::STEnsembleEcrit st;
  st.tabElements.push_back({.sNomLogique = L"FEN_A", .sNomPhysique = L"/p/a.wdw", .nType = 258, .bProjet = true});
  st.tabElements.push_back({.sNomLogique = L"PAGE_B", .nType = 7, .nExtension = 1, .bProjet = true});
  st.tabAutres = {{L"x.txt", 1}};
  ecrit("ensemble_318", 0, test::sEnsemble(st));
  st.nVersion = 317;
  ecrit("ensemble_317", 0, test::sEnsemble(st));
  st.nVersion = 200;
  ecrit("ensemble_200", 0, test::sEnsemble(st));
  ecrit("android", 1, test::sPlateforme({.nType = 2, .sNom = L"P", .nLargeur = 1080, .nHauteur = 1920, .nDPI = 480}));
  ecrit("mobile", 1, test::sPlateforme({.nType = 1, .nId = 4, .nLargeur = 320, .nVersionGenre = 6}));
  ecrit("winrt", 1, test::sPlateforme({.nType = 5, .nLargeur = 800, .nHauteur = 600}));
  ecrit("langue_10", 2, test::sLangue({.tabLibelles = {{3, L"court"}}}));
  ecrit("langue_1", 2, test::sLangue({.nVersion = 1, .bDateWindows = 1}));
  // Project descriptions: the byte after the first chooses the product.
  auto projet = [&](const std::string& sNom, char cProduit, const test::STProjetEcrit& p) {
    test::STEnsembleEcrit e;
    e.nVersionInterne = p.nVersion;
    e.tabElements = p.tabElements;
    e.sSuite = test::sProjet(p);
    ecrit(sNom, 3, std::string(1, cProduit) + test::sEnsemble(e));
  };
  test::STProjetEcrit p;
  p.tabElements.push_back({.sNomLogique = L"FEN_A", .nType = 2, .bProjet = true});
  p.sPremiereFenetre = L"FEN_A";
  p.tabComposants = {{.sVJI = L"a.vji", .sNom = L"A", .sVJK = L"a.vjk"}, {.sVJI = L"b.vji", .sNom = L"a"}};
  p.tabInfoLangues = {test::sLangue({})};
  p.tabAides = {{L"n.chm", 1}};
  p.tabComposantsInternes = {{L"CI", L"ci.vjci"}};
  p.tabPlateformes = {{test::sPlateforme({.nType = 6, .nLargeur = 320, .nHauteur = 480, .qwId = 1}), L"FEN_A", L""},
                      {"", L"", L""},
                      {test::sPlateforme({.nType = 3, .nLargeur = 768, .nHauteur = 1024}), L"", L""},
                      {test::sPlateforme({.nType = 2, .nLargeur = 1080, .nHauteur = 1920, .qwId = 2, .nDPI = 480}),
                       L"FEN_B", L"C"}};
  projet("projet_384", 0, p);
  p.nVersion = 358;
  p.tabJeuOptions = {5};
  projet("projet_358", 1, p);
  p.nVersion = 345;
  projet("projet_345", 1, p);
  p.nVersion = 318;
  projet("projet_318", 2, p);
  // Internal components nested one level past the reader's bound.
  test::STProjetEcrit pImbrique;
  pImbrique.tabComposantsEmbarques = {{.sNom = L"CI_Haut", .nImbriques = kPROFONDEUR_COMPOSANTS_MAX}};
  projet("projet_composants_imbriques", 0, pImbrique);
  // An old record giving a user-rights mode.
  test::STProjetAncienEcrit a;
  a.tabElements = {{.sNomLogique = L"FEN_A", .sNomPhysique = L"/p/a.wdw", .qwIdent = 7}};
  a.sPremiereFenetre = L"FEN_A";
  a.nModeTessaro = 3;
  ecrit("projet_ancien_316_droits", 3, std::string(1, 0) + test::sProjetAncien(a));
  // A component table whose entries repeat one name, in two cases.
  test::STProjetEcrit pRepetes;
  for (int i = 0; i < 40; ++i) {
    pRepetes.tabComposants.push_back({.sVJI = L"/c/" + std::to_wstring(i) + L".vji", .sNom = i % 5 == 4 ? L"c" : L"C"});
  }
  pRepetes.tabComposants.push_back({.sVJI = L"/C/3.VJI", .sNom = L"D"});
  projet("projet_composants_noms_repetes", 0, pRepetes);
  // An internal component table merging records of one name in two cases,
  // one of them an embedded component's.
  test::STProjetEcrit pInternes;
  pInternes.tabComposantsEmbarques = {{.sNom = L"Embarque"}};
  pInternes.tabComposantsInternes = {{L"CI_Un", L"un.vjci"}, {L"ci_un", L"deux.vjci"}, {L"EMBARQUE", L"e.vjci"}};
  projet("projet_composants_internes_repetes", 0, pInternes);
  // Two elements whose names differ only in case, then re-rooted.
  test::STEnsembleEcrit stRepete;
  stRepete.tabElements = {{.sNomLogique = L"FEN_A", .sNomPhysique = L"/p/a.wdw", .bProjet = true},
                          {.sNomLogique = L"fen_a", .sNomPhysique = L"/p/b.wdw", .bProjet = true}};
  stRepete.sRepertoire = L"/p";
  ecrit("ensemble_noms_repetes", 0, test::sEnsemble(stRepete));
  for (u32 v : {1u, 5u}) {
    CVJBuffer cl;
    const unsigned int n = CVJBufferMark::s_dwWriteBeginMark(&cl);
    cl << v << u32{0x41} << u32{100} << u32{100} << u32{1} << u32{0};
    const unsigned int m = CVJBufferMark::s_dwWriteBeginMark(&cl);
    cl << u32{9};
    CVJBufferMark::s_WriteEndMark(&cl, m);
    CVJBufferMark::s_WriteEndMark(&cl, n);
    ecrit("parametrage_" + std::to_string(v), 4,
          std::string(reinterpret_cast<const char*>(cl.pGetBuffer()), cl.dwGetSize()));
  }
}

}  // namespace
}  // namespace vj

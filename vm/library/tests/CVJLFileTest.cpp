// The library file reader over files written by the test writer: header
// known answers, plain and coded index blocks, hidden entries, patches,
// element streams, visitors, used components, and damaged input.
#include "vm/library/CVJLFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/support/assembleur/FichierBibliotheque.h"
#include "util/buffers/CSimpleBuffer.h"
#include "util/files/CMemoryStream.h"
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "tests/support/DossierTemporaire.h"
#include "vm/context/CTabElementMultiple.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "util/platform/WinUtf8.h"
#include "vm/library/CTableauDescComposant.h"
#include "vm/library/CXVJLElement.h"
#include "vm/library/VisiteVJL.h"
#include "vm/module/CXErrorModule0.h"

namespace vj {
namespace {

using test::bAMessage;

// A fresh folder of the test's own, removed after.
class CDossierTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_clDossier.bCree());
    m_sDossier = m_clDossier.sChemin();
    m_wDossier = m_clDossier.wChemin();
  }
  std::wstring W(const std::wstring& sNom) const { return m_wDossier + L"/" + sNom; }
  std::string A(const std::string& sNom) const { return m_sDossier + "/" + sNom; }
  static void Ecrit(const std::string& sChemin, const std::string& sContenu) {
    std::FILE* f = std::fopen(sChemin.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(sContenu.data(), 1, sContenu.size(), f);
    std::fclose(f);
  }
  test::CDossierTemporaire m_clDossier;
  std::string m_sDossier;
  std::wstring m_wDossier;
  test::CFakeStrMemAlloc m_alloc;
  test::CInstalleStrMemAlloc m_installe{&m_alloc};
};
using test::CFichierBibliotheque;
using test::STElementBibliotheque;

constexpr const wchar_t* kGUID = L"0123456789ABCDEF0123456789ABCDEF";

class Bibliotheque : public CDossierTest {
 protected:
  // Writes the file and opens a reader on it.
  bool bOuvre(CVJLFile& cl, const CFichierBibliotheque& f, const std::string& sNom = "LIB.VJL") {
    EXPECT_TRUE(f.bEcrit(A(sNom)));
    return cl.bOpen(W(std::wstring(sNom.begin(), sNom.end())).c_str(), 0);
  }
  static std::string sPartie(CVJLFile& cl, CVJLIndex* p, u32 nLangue) {
    CSimpleBuffer b;
    if (!cl.bGetSimpleBuffer(p, &b, nLangue)) return "<echec>";
    return std::string(static_cast<const char*>(b.pGetData()), static_cast<std::size_t>(b.nGetSize()));
  }
};

TEST_F(Bibliotheque, HeaderKnownAnswers) {
  const struct {
    u32 nFormat;
    bool bBloc;
    u32 nBuild;
    unsigned int nErreur;
  } cas[] = {{1, false, 0, 1108}, {0, false, 0, 1108}, {1000000, false, 0, 1111},
             {10, true, 2104, 1107}, {10, true, 2103, 0}, {6, false, 0, 0}};
  for (const auto& c : cas) {
    CFichierBibliotheque f;
    f.nFormat = c.nFormat;
    f.bBlocVersion = c.bBloc;
    f.nBuild = c.nBuild;
    CVJLFile cl;
    const bool b = bOuvre(cl, f);
    EXPECT_EQ(b, c.nErreur == 0) << c.nFormat;
    if (c.nErreur != 0) {
      ASSERT_NE(cl.pclGetXError(), nullptr);
      EXPECT_EQ(cl.pclGetXError()->nGetUserErrorCode(), c.nErreur) << c.nFormat;
      EXPECT_NE(std::wstring(cl.pclGetXError()->pszGetUserMessage()).find(L"LIB.VJL"), std::wstring::npos);
    }
  }
}

TEST_F(Bibliotheque, EmptyVersionBlockKeepsEveryDefault) {
  CFichierBibliotheque f;
  f.nFormat = 6;
  CVJLFile cl;
  ASSERT_TRUE(bOuvre(cl, f));
  EXPECT_EQ(cl.dwGetBuild(), 2103u);
  EXPECT_EQ(cl.dwGetFormat(), 6u);
  EXPECT_STREQ(cl.pszGetNomComposant(), L"");
  EXPECT_EQ(cl.dwGetNumeroPatch(), 0u);
  EXPECT_EQ(cl.veGetLanguePrincipale(), -1);
  EXPECT_EQ(cl.nGetNbLangue(), 0);
  EXPECT_EQ(cl.qwGetIdBuild(), 0u);
  // Below format 302 the data start 14 bytes after the header area:
  // 20 + format, flags, L1, code offset, L2 (4 bytes: no entry).
  EXPECT_EQ(cl.oGetBaseDonnees(), 20 + 4 + 4 + 4 + 8 + 4 + 4 + 14);
}

// The flags' accessors and setters (the reader's copy only), a version
// block written up to the newest format, and an entry without external
// information.
TEST_F(Bibliotheque, FlagsAndTheNewestVersionBlock) {
  CFichierBibliotheque f;
  f.nFormat = 2103;
  f.bBlocVersion = true;
  f.nFlags = (1u << 16) | (1u << 17) | (1u << 20);
  f.Ajoute({.sNomLogique = L"FEN", .nType = 2, .tabLangues = {{1, "abc"}, {2, "de"}}, .tabRessources = {{1, "r"}}});
  CVJLFile cl;
  ASSERT_TRUE(bOuvre(cl, f));
  EXPECT_EQ(cl.dwGetFormat(), 2103u);
  EXPECT_TRUE(cl.AccepteDebogage_INUTILISE());
  EXPECT_TRUE(cl.bPageAKPAutonome());
  EXPECT_TRUE(cl.vbPageAKPAccueil());
  cl.SetPageAKP_OBSOLETE(false);
  EXPECT_FALSE(cl.bPageAKPAutonome());
  cl.SetPageAKP_OBSOLETE(true);
  EXPECT_TRUE(cl.bPageAKPAutonome());
  EXPECT_EQ(cl.dwGetFlags() & (3u << 17), 1u << 17);
  EXPECT_TRUE(cl.vbDependanceInitialisationClasseActif());
  cl.vDependanceInitialisationClasse();
  EXPECT_FALSE(cl.vbDependanceInitialisationClasseActif());
  cl.AccepteGabarit(true);
  cl.AutoriseTraduction(true);
  EXPECT_TRUE(cl.bAccepteGabarit());
  EXPECT_TRUE(cl.vbTraduction());
  EXPECT_EQ(CVJLFile::nGetCompatSince(), 4);
  EXPECT_STREQ(CVJLFile::pszGetVersionVICourant(), L"21.0.0.0");
  CVJLIndex* p = cl.pclGetIndexFile(0);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(cl.vdwGetTailleTotal(p), 5u);
  EXPECT_EQ(cl.vdwGetTailleRessourceTotal(p), 1u);
  EXPECT_EQ(cl.dwGetVersionElement(p), 1u);
  EXPECT_EQ(cl.veGetTypeNomPhysiqueExecution(p), 0u);
  EXPECT_STREQ(cl.vpszGetNomPhysiqueExecution(p), L"");
  EXPECT_EQ(cl.veGetTypeNomPhysiqueExtraction(p), 0u);
  EXPECT_STREQ(cl.vpszGetNomPhysiqueExtraction(p), L"");
}

// A multiple search gets the library's element of a kind with one element
// per library; other kinds add nothing.
TEST_F(Bibliotheque, MultipleSearchGetsTheElementOfItsKind) {
  CFichierBibliotheque f;
  f.nFormat = 320;
  f.Ajoute({.sNomLogique = L"DIALOGUE", .nType = 9, .tabLangues = {{1, "d"}}});
  f.Ajoute({.sNomLogique = L"FEN", .nType = 2, .tabLangues = {{1, "f"}}});
  CVJLFile cl;
  ASSERT_TRUE(bOuvre(cl, f));
  CTabElementMultiple clTab;
  auto* pclContexte = reinterpret_cast<CContexteExecution*>(&clTab);  // only passed along
  for (u32 nType : {9u, 2u, 10u, 0xD0003u}) {
    STRechercheElementMultiple st{nType, &clTab};
    cl.RechercheElementMultiple(pclContexte, &st);
  }
  ASSERT_EQ(clTab.nGetNbElement(), 1);
  EXPECT_EQ(clTab.pclGetElement(0)->pclVJL, &cl);
  EXPECT_EQ(clTab.pclGetElement(0)->pclContexte, pclContexte);
  EXPECT_STREQ(clTab.pclGetElement(0)->pclIndex->pszGetNomLogique(), L"DIALOGUE");
}

// The telemetry block written to the writer's file at its append position;
// without a file, or past what the file can hold, it fails.
TEST_F(Bibliotheque, TelemetryBlockWrittenAtTheAppendPosition) {
  CFichierBibliotheque f;
  f.nFormat = 320;
  CVJLFile cl;
  ASSERT_TRUE(bOuvre(cl, f));
  CVJBufferMark clBloc(CVJBuffer::BUFFER_CRYPT_HOMEMADE, CVJBuffer::BUFFER_PACK_1, 0, 64, L"cle");
  clBloc << static_cast<u32>(0x11223344);
  EXPECT_FALSE(cl.vbActiveTelemetrie(L"a", L"b", 3, clBloc));  // no writer file
  EXPECT_STREQ(cl.pszGetTelemetrie1(), L"a");
  EXPECT_EQ(cl.dwGetFlagsTelemetrie(), 3u);

  auto* pclFlux = new CMemoryStream();
  pclFlux->dwAddRef();
  ASSERT_TRUE(pclFlux->bOpen(L"ecriture", IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN,
                             IXStream::CREATE_CREE, IXStream::FLAG_AUCUN, nullptr));
  const std::vector<u8> vZeros(64, 0);
  ASSERT_TRUE(pclFlux->bWrite(vZeros.data(), 64, nullptr));
  cl.clGetFichierEcriture().SetStream(pclFlux);
  cl.SetPositionAjout(8);
  ASSERT_TRUE(cl.vbActiveTelemetrie(L"x", L"y", 1, clBloc));
  EXPECT_TRUE(clBloc.bIsCoded());
  EXPECT_EQ(cl.oGetTelemetrie(), 8u);
  EXPECT_EQ(cl.dwGetTailleTelemetrie(), static_cast<u32>(clBloc.dwGetSize()));
  EXPECT_EQ(cl.oGetPositionAjout(), 8u + clBloc.dwGetSize());
  EXPECT_EQ(std::memcmp(pclFlux->pGetAddress() + 8, clBloc.pGetBuffer(), clBloc.dwGetSize()), 0);
  // A position the file cannot reach: refused, the position stays.
  cl.SetPositionAjout(1000);
  EXPECT_FALSE(cl.vbActiveTelemetrie(L"x", L"y", 1, clBloc));
  EXPECT_EQ(cl.oGetPositionAjout(), 1000u);
  EXPECT_EQ(cl.oGetTelemetrie(), 8u);
  cl.clGetFichierEcriture().SetStream(nullptr);
  pclFlux->dwRelease();
}

TEST_F(Bibliotheque, PlainIndexAtFormat6CodedFrom7) {
  for (u32 nFormat : {6u, 7u}) {
    CFichierBibliotheque f;
    f.nFormat = nFormat;
    f.Ajoute({.sNomLogique = L"FENETRE_A", .sNomPhysique = L"C:\\P\\FENETRE_A.vjw", .nType = 2,
              .tabLangues = {{1, "francais"}, {2, "english"}}});
    f.Ajoute({.sNomLogique = L"CACHEE", .nType = 2, .nFlags = 1u << 13, .tabLangues = {{1, "x"}}});
    const std::string s = f.sOctets();
    // The names are in clear in a plain index only.
    EXPECT_EQ(s.find("FENETRE_A") != std::string::npos, nFormat == 6) << nFormat;
    CVJLFile cl;
    ASSERT_TRUE(bOuvre(cl, f)) << nFormat;
    ASSERT_EQ(cl.nGetNbElement(), 2);
    CVJLIndex* p = cl.pclGetIndex(L"fenetre_a", nullptr, nullptr);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(sPartie(cl, p, 2), "english");
    EXPECT_EQ(sPartie(cl, p, 6), "francais");  // 6 falls back on 1
    EXPECT_EQ(sPartie(cl, p, 3), "english");   // 3 falls back on 2
    // A hidden entry is listed but not found by name.
    EXPECT_STREQ(cl.pclGetIndexFile(1)->pszGetNomLogique(), L"CACHEE");
    EXPECT_EQ(cl.pclGetIndex(L"CACHEE", nullptr, nullptr), nullptr);
    // By physical path written with slashes, then from the cache.
    EXPECT_EQ(cl.pclGetIndex(nullptr, L"p/fenetre_a.vjw", nullptr), p);
    EXPECT_EQ(cl.pclGetIndex(nullptr, L"p/fenetre_a.vjw", nullptr), p);
  }
}

TEST_F(Bibliotheque, PackedAndEncipheredParts) {
  CFichierBibliotheque f;
  f.nFormat = 320;
  f.Ajoute({.sNomLogique = L"CODE", .nType = 2, .nFlags = (1u << 6) | (1u << 7),
            .tabLangues = {{1, CFichierBibliotheque::sPartieCodee("contenu du code")}}});
  CVJLFile cl;
  ASSERT_TRUE(bOuvre(cl, f));
  EXPECT_EQ(sPartie(cl, cl.pclGetIndex(L"CODE", nullptr, nullptr), 1), "contenu du code");
}

TEST_F(Bibliotheque, PatchesOfTheSameGuidHighestNumberWins) {
  auto fBib = [&](u32 nFlags, u32 nPatch, const wchar_t* pszGUID, const std::string& sProjet) {
    CFichierBibliotheque f;
    f.nFormat = 320;
    f.bBlocVersion = true;
    f.nFlags = nFlags;
    f.nNumeroPatch = nPatch;
    f.sGUID = pszGUID;
    f.Ajoute({.sNomLogique = L"PROJET", .nType = 1, .tabLangues = {{1, sProjet}}});
    return f;
  };
  constexpr u32 kPATCH = 1u << 14;
  ASSERT_TRUE(fBib(kPATCH, 3, kGUID, "patch 3").bEcrit(A("LIB.VJL.3")));
  ASSERT_TRUE(fBib(kPATCH, 5, kGUID, "patch 5").bEcrit(A("LIB.VJL.5")));
  ASSERT_TRUE(fBib(kPATCH, 7, L"FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF", "autre").bEcrit(A("LIB.VJL.7")));
  Ecrit(A("LIB.VJL.bak"), "not a library");
  CVJLFile cl;
  ASSERT_TRUE(bOuvre(cl, fBib(1u << 11, 0, kGUID, "base")));
  ASSERT_EQ(cl.nGetNbPatch(), 2);
  EXPECT_EQ(cl.pclGetPatch(0)->dwGetNumeroPatch(), 5u);
  EXPECT_EQ(cl.pclGetPatch(1)->dwGetNumeroPatch(), 3u);
  EXPECT_EQ(sPartie(cl, cl.pclGetIndexProjet(), 1), "patch 5");
  // The candidate that is no library is skipped and reported.
  ASSERT_EQ(cl.tabGetIgnores().size(), 1u);
  EXPECT_NE(std::wstring(cl.tabGetIgnores()[0].sChemin.pszGet()).find(L"LIB.VJL.bak"), std::wstring::npos);
}

TEST_F(Bibliotheque, ElementStreamsStopAtTheirEnd) {
  CFichierBibliotheque f;
  f.nFormat = 320;
  f.Ajoute({.sNomLogique = L"TEXTE", .nType = 2, .tabLangues = {{1, "ligne 1\r\nligne 2"}}});
  f.Ajoute({.sNomLogique = L"SUITE", .nType = 2, .tabLangues = {{1, "SUITE"}}});
  CVJLFile cl;
  ASSERT_TRUE(bOuvre(cl, f));
  CXVJLElement* p = cl.pclGetElementVJL(cl.pclGetIndex(L"TEXTE", nullptr, nullptr), nullptr);
  CXError* pclErreur = cl.pclGetXError();
  ASSERT_TRUE(p->bOpen(pclErreur, L"TEXTE", IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE,
                       IXStream::FLAG_AUCUN, nullptr));
  EXPECT_EQ(p->oGetSize(pclErreur), 16);
  _CXErrorModule0 clErreur;
  EXPECT_FALSE(p->bSeek(&clErreur, 16, IXStream::SEEK_DEBUT));  // exactly the size
  EXPECT_TRUE(bAMessage(clErreur, 28005));
  char ab[8];
  u32 nLu = 99;
  EXPECT_TRUE(p->bRead(&clErreur, 16, ab, 4, &nLu));
  EXPECT_EQ(nLu, 0u);
  _CXErrorModule0 clErreur2;
  EXPECT_FALSE(p->bRead(&clErreur2, 14, ab, 4, nullptr));
  EXPECT_TRUE(bAMessage(clErreur2, 28003));
  // A line never runs into the next element: the 8-bit bytes read as wide
  // characters end at the element's end.
  ASSERT_TRUE(p->bSeek(&clErreur, 0, IXStream::SEEK_DEBUT));
  wchar_t sz[64];
  signed char bCoupe = 0;
  ASSERT_TRUE(p->bReadLine(&clErreur, sz, 64, &bCoupe, 0));
  EXPECT_EQ(p->oGetOffset(), 16);
  EXPECT_FALSE(p->bReadLine(&clErreur, sz, 64, &bCoupe, 0));
  // After the library closes, the element is gone.
  p->AddRef();
  cl.Close();
  _CXErrorModule0 clErreur3;
  EXPECT_EQ(p->oGetSize(&clErreur3), -1);
  EXPECT_EQ(clErreur3.nGetUserErrorCode(), 1109u);
  p->Release();
}

class CVisiteur : public IVisiteurVJL {
 public:
  u32 vdwGetVersion() override { return 1; }
  u32 vnGetOptionVisite() override { return m_nOptions; }
  int veVisiteVJL(CVisiteVJL*) override { return ++m_nBibliotheques, 1; }
  int veVisiteVJLType2(CVisiteVJL*) override { return ++m_nBibliotheques, 1; }
  int veVisiteComposantIntegre(CVisiteVJL*) override { return 1; }
  int veVisiteComposantUtilise(CVisiteVJL* p) override {
    m_sUtilises += p->vpszGetNomLogiqueComplet();
    return 1;
  }
  int veVisiteElement(CVisiteVJL*, CVisiteElementVJL* p) override {
    m_sElements += p->vpszGetNomLogique();
    return m_sElements.size() >= m_nArret ? 2 : 0;
  }
  u32 m_nOptions = 0;
  std::size_t m_nArret = 1000;
  int m_nBibliotheques = 0;
  std::wstring m_sElements;
  std::wstring m_sUtilises;
};

TEST_F(Bibliotheque, VisitorStopsTheWalkWith2) {
  CFichierBibliotheque f;
  f.nFormat = 320;
  for (const wchar_t* psz : {L"A", L"B", L"C"}) f.Ajoute({.sNomLogique = psz, .nType = 2, .tabLangues = {{1, "x"}}});
  CVJLFile cl;
  ASSERT_TRUE(bOuvre(cl, f));
  CVisiteur v;
  EXPECT_EQ(cl.vnParcourtElement(&v), 0);
  EXPECT_EQ(v.m_sElements, L"ABC");
  CVisiteur v2;
  v2.m_nArret = 2;
  EXPECT_EQ(cl.vnParcourtElement(&v2), 2);
  EXPECT_EQ(v2.m_sElements, L"AB");
}

TEST_F(Bibliotheque, UsedComponentsWalkedOnce) {
  CFichierBibliotheque c;
  c.nFormat = 320;
  c.Ajoute({.sNomLogique = L"E", .nType = 2, .tabLangues = {{1, "x"}}});
  ASSERT_TRUE(c.bEcrit(A("COMP.VJL")));
  CFichierBibliotheque f;
  f.nFormat = 320;
  f.bBlocVersion = true;
  f.sBlocComposants = test::sBlocComposants(3, {{.sNom = L"Comp", .sChemin = L"X:\\ailleurs\\COMP.VJL"},
                                                {.sNom = L"Comp2", .sChemin = L"COMP.VJL"}});
  CVJLFile cl;
  ASSERT_TRUE(bOuvre(cl, f));
  CVisiteur v;
  v.m_nOptions = IVisiteurVJL::kCOMPOSANTS_UTILISES;
  EXPECT_EQ(cl.vnParcourtElement(&v), 0);
  EXPECT_EQ(v.m_sUtilises, L"Comp");
  EXPECT_EQ(v.m_sElements, L"E");
}

TEST_F(Bibliotheque, ComponentRecordShorterThanItsFields) {
  using test::STDescEcrite;
  // The first record says 8 bytes: its fields are not there. The second is
  // whole and must be read as it stands, not from the first one's bytes.
  std::string s = test::sBlocComposants(3, {{.sNom = L"Long", .nLongueurForcee = 8}});
  CVJBuffer clBloc;
  clBloc.SetAll(s.data(), static_cast<unsigned long>(s.size()));
  CTableauDescComposant t;
  _CXErrorModule0 clErreur;
  EXPECT_FALSE(t.bInitialise(clBloc, nullptr, &clErreur));
  EXPECT_EQ(t.nGetNb(), 0);
  // Extra bytes of a later writer are skipped.
  s = test::sBlocComposants(3, {{.sNom = L"A", .sGUID = kGUID, .sSurplus = "plus"}, {.sNom = L"B"}});
  clBloc.SetAll(s.data(), static_cast<unsigned long>(s.size()));
  ASSERT_TRUE(t.bInitialise(clBloc, nullptr));
  ASSERT_EQ(t.nGetNb(), 2);
  EXPECT_STREQ(t[1].m_sNom.pszGet(), L"B");
}

TEST_F(Bibliotheque, CountsBeyondTheBytesLeftAreRefused) {
  CFichierBibliotheque f;
  f.nFormat = 6;
  f.bCompteForce = true;
  f.nCompteForce = 0x7FFFFFFF;
  CVJLFile cl;
  EXPECT_FALSE(bOuvre(cl, f));
  // A block length past the end of the file.
  std::string s = CFichierBibliotheque().sOctets();
  const u32 nL2 = 0x7FFFFFF0;
  std::memcpy(&s[20 + 12 + 8], &nL2, 4);
  Ecrit(A("L2.VJL"), s);
  CVJLFile cl2;
  EXPECT_FALSE(cl2.bOpen(W(L"L2.VJL").c_str(), 0));
  EXPECT_TRUE(bAMessage(*cl2.pclGetXError(), 28003));
}

TEST_F(Bibliotheque, OpenedOnAStream) {
  CFichierBibliotheque f;
  f.nFormat = 320;
  f.Ajoute({.sNomLogique = L"A", .nType = 2, .tabLangues = {{1, "donnees"}}});
  std::string s = f.sOctets();
  auto* pcl = new CMemoryStream();
  pcl->dwAddRef();
  ASSERT_TRUE(pcl->bAssociate(reinterpret_cast<u8*>(s.data()), static_cast<u32>(s.size())));
  CVJLFile cl;
  ASSERT_TRUE(cl.vbOuvreStream(pcl));
  pcl->dwRelease();
  EXPECT_EQ(sPartie(cl, cl.pclGetIndex(L"A", nullptr, nullptr), 1), "donnees");
}

TEST_F(Bibliotheque, IntegratedLibraryOpensOnlyInsideAnotherFileOrOnAStream) {
  CFichierBibliotheque f;
  f.nFormat = 320;
  f.nFlags = 1u << 23;
  f.Ajoute({.sNomLogique = L"A", .nType = 2, .tabLangues = {{1, "integre"}}});
  CVJLFile cl;
  EXPECT_FALSE(bOuvre(cl, f));
  EXPECT_EQ(cl.pclGetXError()->nGetUserErrorCode(), 1158u);
  EXPECT_NE(std::wstring(cl.pclGetXError()->pszGetDebugMessage()).find(L"VJL_ERR=1"), std::wstring::npos);
  // At an offset of a file, and on a stream, it opens.
  const std::string s = f.sOctets();
  Ecrit(A("CONTENEUR.VJL"), std::string(64, 'x') + s);
  CVJLFile cl2;
  ASSERT_TRUE(cl2.bOpen(W(L"CONTENEUR.VJL").c_str(), 64));
  EXPECT_EQ(sPartie(cl2, cl2.pclGetIndex(L"A", nullptr, nullptr), 1), "integre");
  std::string s3 = s;
  auto* pcl = new CMemoryStream();
  pcl->dwAddRef();
  ASSERT_TRUE(pcl->bAssociate(reinterpret_cast<u8*>(s3.data()), static_cast<u32>(s3.size())));
  CVJLFile cl3;
  EXPECT_TRUE(cl3.vbOuvreStream(pcl));
  pcl->dwRelease();
}

TEST_F(Bibliotheque, TranslationOfTheSameBuildServesItsLanguages) {
  auto fBib = [&](u64 nIdBuild, const std::string& sTexte, u32 nLangue) {
    CFichierBibliotheque f;
    f.nFormat = 320;
    f.bBlocVersion = true;
    f.nFlags = 1u << 21;
    f.sGUID = kGUID;
    f.nIdBuild = nIdBuild;
    f.Ajoute({.sNomLogique = L"FEN", .nType = 2, .tabLangues = {{nLangue, sTexte}}});
    return f;
  };
  ASSERT_TRUE(fBib(7, "english", 4).bEcrit(A("LIB.vjkt")));
  {
    CVJLFile cl;
    ASSERT_TRUE(bOuvre(cl, fBib(7, "francais", 1)));
    ASSERT_EQ(cl.nGetNbTraduction(), 1);
    EXPECT_EQ(cl.eGetEtatTraduction(), 4);
    CVJLIndex* p = cl.pclGetIndex(L"FEN", nullptr, nullptr);
    EXPECT_EQ(sPartie(cl, p, 4), "english");
    // Language 2 has no part anywhere; its first fallback (4) is in the
    // translation, found before the library's own language 1.
    EXPECT_EQ(sPartie(cl, p, 2), "english");
    EXPECT_EQ(sPartie(cl, p, 1), "francais");
  }
  // A translation of another build is opened, refused and left aside.
  ASSERT_TRUE(fBib(8, "english", 4).bEcrit(A("LIB.vjkt")));
  CVJLFile cl;
  ASSERT_TRUE(bOuvre(cl, fBib(7, "francais", 1)));
  EXPECT_EQ(cl.nGetNbTraduction(), 0);
  EXPECT_EQ(cl.eGetEtatTraduction(), 3);
  // Without the translation flag none is looked for.
  CFichierBibliotheque fSans = fBib(8, "francais", 1);
  fSans.nFlags = 0;
  CVJLFile cl2;
  ASSERT_TRUE(bOuvre(cl2, fSans, "LIB.VJL"));
  EXPECT_EQ(cl2.nGetNbTraduction(), 0);
}

TEST_F(Bibliotheque, ReopeningTheSameBuildKeepsTheIndex) {
  auto fBib = [&](u64 nIdBuild, const wchar_t* pszNom) {
    CFichierBibliotheque f;
    f.nFormat = 320;
    f.bBlocVersion = true;
    f.nIdBuild = nIdBuild;
    f.Ajoute({.sNomLogique = pszNom, .nType = 2, .tabLangues = {{1, "x"}}});
    return f;
  };
  CVJLFile cl;
  ASSERT_TRUE(bOuvre(cl, fBib(5, L"AVANT")));
  CVJLIndex* p = cl.pclGetIndex(L"AVANT", nullptr, nullptr);
  ASSERT_NE(p, nullptr);
  cl.FermeVolee();
  // The file is replaced by the same build (other names): the index in
  // memory stays.
  ASSERT_TRUE(fBib(5, L"APRES").bEcrit(A("LIB.VJL")));
  ASSERT_TRUE(cl.bReouvre(0, nullptr));
  EXPECT_EQ(cl.pclGetIndex(L"AVANT", nullptr, nullptr), p);
  EXPECT_EQ(cl.pclGetIndex(L"APRES", nullptr, nullptr), nullptr);
  // A new build reads the index again.
  cl.FermeVolee();
  ASSERT_TRUE(fBib(6, L"APRES").bEcrit(A("LIB.VJL")));
  ASSERT_TRUE(cl.bReouvre(0, nullptr));
  EXPECT_EQ(cl.pclGetIndex(L"AVANT", nullptr, nullptr), nullptr);
  EXPECT_NE(cl.pclGetIndex(L"APRES", nullptr, nullptr), nullptr);
  // A reopening that fails says 1029 with the name.
  cl.FermeVolee();
  std::filesystem::remove(A("LIB.VJL"));
  _CXErrorModule0 clErreur;
  EXPECT_FALSE(cl.bReouvre(0, &clErreur));
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 1029u);
}

}  // namespace
}  // namespace vj

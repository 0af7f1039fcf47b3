// The library file reader over files written by the test writer: header
// known answers, plain and coded index blocks, hidden entries, patches,
// element streams, visitors, used components, and damaged input.
#include "vm/library/CVJLFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/assembleur/FichierBibliotheque.h"
#include "util/buffers/CSimpleBuffer.h"
#include "util/buffers/CVJBuffer.h"
#include "util/files/CMemoryStream.h"
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "tests/support/DossierTemporaire.h"
#include "vm/context/CTabElementMultiple.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "util/platform/WinUtf8.h"
#include "vm/library/CTableauDescComposant.h"
#include "vm/context/CIdentifiantEnsemble.h"
#include "vm/library/CXVJLElement.h"
#include "vm/library/LangueFallback.h"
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

TEST_F(Bibliotheque, FlagSettersWriteTheirBits) {
  CVJLFile cl;
  struct STCas {
    void (CVJLFile::*pfn)(bool);
    u32 nBit;
  };
  const STCas tabCas[] = {{&CVJLFile::SetContexteProjet, 1u << 10}, {&CVJLFile::SetProcedureStockee, 1u << 12},
                          {&CVJLFile::VJLPatch, 1u << 14},          {&CVJLFile::SetCompatible64, 1u << 15},
                          {&CVJLFile::SetVJLIntegre, 1u << 23},     {&CVJLFile::vSetComposantGlobal, 1u << 24}};
  for (const STCas& st : tabCas) {
    (cl.*st.pfn)(true);
    EXPECT_EQ(cl.dwGetFlags() & st.nBit, st.nBit);
    (cl.*st.pfn)(false);
    EXPECT_EQ(cl.dwGetFlags() & st.nBit, 0u);
  }
  cl.SetCompatible64(true);
  cl.SetProcedureStockee(true);
  cl.VJLPatch(true);
  cl.vSetComposantGlobal(true);
  EXPECT_TRUE(cl.bCompatible64());
  EXPECT_TRUE(cl.bProcedureStockee());
  EXPECT_TRUE(cl.bVJLPatch());
  EXPECT_TRUE(cl.vbComposantGlobal());
  CVJGUID clGUID;
  ASSERT_TRUE(clGUID.bGenere());
  cl.SetGUID(clGUID);
  EXPECT_STREQ(cl.vclGetGUID().csGUIDVersChaine().pszGet(), clGUID.csGUIDVersChaine().pszGet());
  // Opening for editing: a missing file fails, an existing one opens.
  EXPECT_FALSE(cl.bOpenEdition(W(L"absente.VJL").c_str()));
  CFichierBibliotheque f;
  ASSERT_TRUE(f.bEcrit(A("EDITION.VJL")));
  CVJLFile clEdition;
  EXPECT_TRUE(clEdition.bOpenEdition(W(L"EDITION.VJL").c_str()));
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
    STRechercheMultiple st{nType, LANGUE_AUCUNE, &clTab};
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

// A stream handed out and given back by its holder leaves the reader's list
// at once: opening an element again and again keeps nothing open.
TEST_F(Bibliotheque, AStreamGivenBackLeavesTheReader) {
  CFichierBibliotheque f;
  f.nFormat = 320;
  f.Ajoute({.sNomLogique = L"TEXTE", .nType = 2, .tabLangues = {{1, "ligne 1"}}});
  CVJLFile cl;
  ASSERT_TRUE(bOuvre(cl, f));
  CVJLIndex* pclIndex = cl.pclGetIndex(L"TEXTE", nullptr, nullptr);
  for (int i = 0; i < 50; ++i) {
    CXVJLElement* p = cl.pclGetElementVJL(pclIndex, nullptr);
    p->AddRef();  // the holder's own, as the machine's element search takes it
    EXPECT_EQ(cl.nGetNbElementsOuverts(), 1u);
    EXPECT_EQ(p->oGetSize(cl.pclGetXError()), 7);
    p->Release();
    EXPECT_EQ(cl.nGetNbElementsOuverts(), 0u);
  }
  // One still held is closed with the reader, and its holder's release frees it.
  CXVJLElement* p = cl.pclGetElementVJL(pclIndex, nullptr);
  p->AddRef();
  cl.Close();
  EXPECT_EQ(cl.nGetNbElementsOuverts(), 0u);
  _CXErrorModule0 clErreur;
  EXPECT_EQ(p->oGetSize(&clErreur), -1);
  p->Release();
}

class CVisiteur : public IVisiteurVJL {
 public:
  u32 vdwGetVersion() override { return 1; }
  u32 vnGetOptionVisite() override { return m_nOptions; }
  int veVisiteVJL(CVisiteVJL*) override { return ++m_nBibliotheques, 1; }
  int veVisiteVJLType2(CVisiteVJL*) override { return ++m_nBibliotheques, 1; }
  int veVisiteComposantIntegre(CVisiteVJL* p) override {
    m_sIntegres += p->vpszGetNomLogiqueComplet();
    return 1;
  }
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
  std::wstring m_sIntegres;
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

// The used-component block is the reader's own, read by the contexts of
// several threads at once: each reading gets every record, whatever the
// others do meanwhile.
TEST_F(Bibliotheque, ThreadsReadOneComponentBlockAtOnce) {
  using test::STDescEcrite;
  std::vector<STDescEcrite> tabEcrites;
  for (int i = 0; i < 40; ++i) tabEcrites.push_back({.sNom = L"C" + std::to_wstring(i), .sChemin = L"chemin"});
  const std::string s = test::sBlocComposants(3, tabEcrites);
  CVJBuffer clBloc;
  clBloc.SetAll(s.data(), static_cast<unsigned long>(s.size()));
  std::atomic<int> nEchecs{0};
  std::vector<std::thread> tab;
  for (int t = 0; t < 8; ++t) {
    tab.emplace_back([&] {
      for (int k = 0; k < 40; ++k) {
        CTableauDescComposant clTable;
        _CXErrorModule0 clErreur;
        if (!clTable.bInitialise(clBloc, nullptr, &clErreur) || clTable.nGetNb() != 40) {
          ++nEchecs;
          continue;
        }
        for (int i = 0; i < 40; ++i) {
          if (std::wstring(clTable[i].m_sNom.pszGet()) != L"C" + std::to_wstring(i)) ++nEchecs;
        }
      }
    });
  }
  for (std::thread& th : tab) th.join();
  EXPECT_EQ(nEchecs.load(), 0);
}

// Lookups by physical path fill the reader's cache of paths, which the
// contexts of several threads ask at once: every thread finds its entries
// (and no entry for a path that names none) while the others fill it.
TEST_F(Bibliotheque, ThreadsLookUpPhysicalPathsAtOnce) {
  CFichierBibliotheque f;
  f.nFormat = 320;
  constexpr int kNB = 30;
  for (int i = 0; i < kNB; ++i) {
    f.Ajoute({.sNomLogique = L"E" + std::to_wstring(i),
              .sNomPhysique = L"D\\E" + std::to_wstring(i) + L".vjw",
              .nType = 2,
              .tabLangues = {{1, "x"}}});
  }
  CVJLFile cl;
  ASSERT_TRUE(bOuvre(cl, f));
  std::atomic<int> nEchecs{0};
  std::vector<std::thread> tab;
  for (int t = 0; t < 8; ++t) {
    tab.emplace_back([&, t] {
      for (int k = 0; k < 60; ++k) {
        const int i = (t * 7 + k) % kNB;
        const std::wstring sChemin = L"D\\E" + std::to_wstring(i) + L".vjw";
        CVJLIndex* p = cl.pclGetIndex(nullptr, sChemin.c_str(), nullptr);
        if (p == nullptr || std::wstring(p->pszGetNomLogique()) != L"E" + std::to_wstring(i)) ++nEchecs;
        const std::wstring sAbsent = L"D\\absent" + std::to_wstring(t) + L"_" + std::to_wstring(k) + L".vjw";
        if (cl.pclGetIndex(nullptr, sAbsent.c_str(), nullptr) != nullptr) ++nEchecs;
      }
    });
  }
  for (std::thread& th : tab) th.join();
  EXPECT_EQ(nEchecs.load(), 0);
}

// An index cut short anywhere (inside a name that then has no end, a count,
// an offset, an entry's section) is refused with the read error when the
// library opens, plain (format 6) and coded (format 320).
TEST_F(Bibliotheque, AnIndexCutShortAnywhereIsRefused) {
  for (const u32 nFormat : {6u, 320u}) {
    CFichierBibliotheque f;
    f.nFormat = nFormat;
    f.Ajoute({.sNomLogique = L"NOMLONG", .sNomPhysique = L"D\\NOMLONG.vjw", .nType = 2,
              .tabLangues = {{1, "abc"}}, .sCode = "code"});
    const std::string s = f.sOctets();
    const std::size_t oL2 = 20 + 12 + 8;  // no version block
    u32 nL2 = 0;
    std::memcpy(&nL2, s.data() + oL2, 4);
    const bool bCode = nFormat >= 7;
    std::string sIndex = s.substr(oL2 + 4, nL2);
    if (bCode) {
      CVJBuffer clCode(CVJBuffer::BUFFER_CRYPT_HOMEMADE, CVJBuffer::BUFFER_PACK_1, 0, 4096,
                       formatvjl::kMOT_DE_PASSE_BLOCS);
      clCode.SetCodedData(sIndex.data(), static_cast<unsigned long>(sIndex.size()));
      ASSERT_TRUE(!clCode.bIsCoded() || clCode.__UncodeBuffer());
      sIndex.assign(reinterpret_cast<const char*>(clCode.pGetBuffer()), static_cast<std::size_t>(clCode.dwGetSize()));
    }
    for (std::size_t n = 0; n < sIndex.size(); ++n) {
      SCOPED_TRACE(testing::Message() << "format " << nFormat << ", index cut at " << n << " of " << sIndex.size());
      std::string sCoupe = sIndex.substr(0, n);
      if (bCode) {
        CVJBuffer clCode(CVJBuffer::BUFFER_CRYPT_HOMEMADE, CVJBuffer::BUFFER_PACK_1, 0, 4096,
                         formatvjl::kMOT_DE_PASSE_BLOCS);
        if (!sCoupe.empty()) clCode.Set(sCoupe.data(), static_cast<unsigned long>(sCoupe.size()));
        clCode.__CodeBuffer();
        sCoupe.assign(reinterpret_cast<const char*>(clCode.pGetBuffer()), static_cast<std::size_t>(clCode.dwGetSize()));
      }
      std::string sFichier = s.substr(0, oL2);
      const u32 nL = static_cast<u32>(sCoupe.size());
      sFichier.append(reinterpret_cast<const char*>(&nL), 4);
      sFichier += sCoupe;
      sFichier += s.substr(oL2 + 4 + nL2);
      Ecrit(A("COUPE.VJL"), sFichier);
      CVJLFile cl;
      EXPECT_FALSE(cl.bOpen(W(L"COUPE.VJL").c_str(), 0));
      EXPECT_TRUE(bAMessage(*cl.pclGetXError(), 28003));
    }
  }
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

// Offsets of an entry's parts that, added to the data base, point before
// it (into the header area, the sum passing 2^64) or past what a file
// position holds: refused when the library opens, as a part past the end
// is; an empty part at such an offset opens and reads nothing.
TEST_F(Bibliotheque, PartOffsetsBeforeTheDataBaseOrPastAnyPosition) {
  const u64 kAVANT_8 = ~0ull - 7;     // 8 bytes before the data base
  const u64 kAVANT_14 = ~0ull - 13;   // the 14 bytes of the older formats' gap
  const u64 kLOIN = 0x7FFFFFFFFFFFFFF0ull;
  const struct {
    u32 nFormat;
    u64 nDecaleLangues;
    u64 nDecaleCode;
    const char* pszCode;
    bool bOuvre;
    const char* pszAttendu;  // the code part read, or nullptr: refused
  } tab[] = {
      {6, 0, 0, "abcd", true, "abcd"},
      {320, 0, 0, "abcd", true, "abcd"},
      {6, 0, kAVANT_8, "abcd", false, nullptr},
      {320, 0, kAVANT_8, "abcd", false, nullptr},
      {301, 0, kAVANT_14, "abcd", false, nullptr},
      {320, kAVANT_8, 0, "abcd", false, nullptr},
      {6, kAVANT_8, 0, "abcd", false, nullptr},
      {320, 0, kLOIN, "abcd", false, nullptr},
      {320, 0, kLOIN, "", true, nullptr},
      {6, 0, kLOIN, "", true, nullptr},
  };
  for (const auto& t : tab) {
    SCOPED_TRACE(testing::Message() << "format " << t.nFormat << " shifts " << t.nDecaleLangues << " "
                                    << t.nDecaleCode << " code '" << t.pszCode << "'");
    CFichierBibliotheque f;
    f.nFormat = t.nFormat;
    f.Ajoute({.sNomLogique = L"A",
              .nType = 2,
              .tabLangues = {{1, "langue"}},
              .sCode = t.pszCode,
              .nDecaleLangues = t.nDecaleLangues,
              .nDecaleCode = t.nDecaleCode});
    CVJLFile cl;
    const bool bOuvert = bOuvre(cl, f);
    EXPECT_EQ(bOuvert, t.bOuvre);
    if (!bOuvert) {
      EXPECT_TRUE(bAMessage(*cl.pclGetXError(), 28003));
      continue;
    }
    CVJLIndex* p = cl.pclGetIndexFile(0);
    ASSERT_NE(p, nullptr);
    CSimpleBuffer b;
    const bool bLu = cl.bGetBufferCode(p, &b);
    if (t.pszAttendu == nullptr) {
      EXPECT_FALSE(bLu);
      EXPECT_LT(cl.oGetOffsetCode(p), 0);
    } else {
      ASSERT_TRUE(bLu);
      EXPECT_EQ(std::string(static_cast<const char*>(b.pGetData()), static_cast<std::size_t>(b.nGetSize())),
                t.pszAttendu);
    }
  }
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

// A reader closed after use and reopened by one thread, on a file replaced
// by another build each time (its index read again), while other threads
// look its entries up, walk them and reopen it too: no walk reads an index
// freed or half read, and every entry found is one of the two builds'.
TEST_F(Bibliotheque, ReopeningOnANewBuildWhileOtherThreadsLookUpEntries) {
  auto fBib = [&](u64 nIdBuild) {
    CFichierBibliotheque f;
    f.nFormat = 320;
    f.bBlocVersion = true;
    f.nIdBuild = nIdBuild;
    for (int i = 0; i < 40; ++i) {
      f.Ajoute({.sNomLogique = L"E" + std::to_wstring(i),
                .sNomPhysique = L"D\\E" + std::to_wstring(i) + L".vjw",
                .nType = 2,
                .tabLangues = {{1, std::to_string(nIdBuild)}}});
    }
    return f;
  };
  ASSERT_TRUE(fBib(7).bEcrit(A("B7.VJL")));
  ASSERT_TRUE(fBib(8).bEcrit(A("B8.VJL")));
  CVJLFile cl;
  ASSERT_TRUE(bOuvre(cl, fBib(6)));
  std::atomic<bool> bFin{false};
  std::atomic<int> nEchecs{0};
  std::vector<std::thread> tab;
  for (int t = 0; t < 4; ++t) {
    tab.emplace_back([&, t] {
      for (int k = 0; !bFin.load(); ++k) {
        const int i = (t * 11 + k) % 40;
        cl.bReouvre(0, nullptr);
        // An entry found is not read here: it lasts until the next reopening
        // on another build. The walk reads each entry under the lock.
        cl.pclGetIndex((L"E" + std::to_wstring(i)).c_str(), nullptr, nullptr);
        const std::wstring sPhysique = L"D\\E" + std::to_wstring(i) + L".vjw";
        cl.pclGetIndex(nullptr, sPhysique.c_str(), nullptr);
        int n = 0;
        cl.ParcourtElement(
            [&](const wchar_t* psz, u32 nType, int) {
              if (nType != 2 || psz[0] != L'E') ++nEchecs;
              ++n;
            },
            nullptr, 2, 0);
        if (n != 0 && n != 40) ++nEchecs;
        cl.pclGetIndexRes(L"E3", nullptr);
      }
    });
  }
  for (int k = 0; k < 150; ++k) {
    cl.FermeVolee();
    std::error_code e;
    std::filesystem::copy_file(A(k % 2 == 0 ? "B7.VJL" : "B8.VJL"), A("LIB.NEW"),
                               std::filesystem::copy_options::overwrite_existing, e);
    std::filesystem::rename(A("LIB.NEW"), A("LIB.VJL"), e);
    if (!cl.bReouvre(0, nullptr)) ++nEchecs;
  }
  bFin = true;
  for (std::thread& th : tab) th.join();
  EXPECT_EQ(nEchecs.load(), 0);
  // The last build's index is the one in memory.
  cl.FermeVolee();
  ASSERT_TRUE(cl.bReouvre(0, nullptr));
  CVJLIndex* p = cl.pclGetIndex(L"E5", nullptr, nullptr);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(sPartie(cl, p, 1), "8");
  EXPECT_EQ(cl.qwGetIdBuild(), 8u);
}

// A library replaced, while closed, by one whose version block holds no
// build identifier (no version block, or a format below 11) is another
// build: the reopening reads its index.
TEST_F(Bibliotheque, ReopeningAFileReplacedByOneWithoutBuildIdentifierReadsItsIndex) {
  const struct {
    u32 nFormat;
    bool bBlocVersion;
  } tab[] = {{320, false}, {10, true}, {6, false}};
  for (const auto& t : tab) {
    SCOPED_TRACE(testing::Message() << "format " << t.nFormat << (t.bBlocVersion ? " with" : " without")
                                    << " version block");
    CFichierBibliotheque f;
    f.nFormat = 320;
    f.bBlocVersion = true;
    f.nIdBuild = 5;
    f.Ajoute({.sNomLogique = L"AVANT", .nType = 2, .tabLangues = {{1, "x"}}});
    CVJLFile cl;
    ASSERT_TRUE(bOuvre(cl, f));
    ASSERT_NE(cl.pclGetIndex(L"AVANT", nullptr, nullptr), nullptr);
    cl.FermeVolee();
    CFichierBibliotheque g;
    g.nFormat = t.nFormat;
    g.bBlocVersion = t.bBlocVersion;
    g.Ajoute({.sNomLogique = L"APRES", .nType = 2, .tabLangues = {{1, "nouveau"}}});
    ASSERT_TRUE(g.bEcrit(A("LIB.VJL")));
    ASSERT_TRUE(cl.bReouvre(0, nullptr));
    EXPECT_EQ(cl.pclGetIndex(L"AVANT", nullptr, nullptr), nullptr);
    CVJLIndex* p = cl.pclGetIndex(L"APRES", nullptr, nullptr);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(sPartie(cl, p, 1), "nouveau");
    // Reopened again unchanged: the same index stays.
    cl.FermeVolee();
    ASSERT_TRUE(cl.bReouvre(0, nullptr));
    EXPECT_EQ(cl.pclGetIndex(L"APRES", nullptr, nullptr), p);
  }
}


// The version block stops at the first field above the file's format: a
// format 9 file has the five texts and the two nested blocks only; one of
// 301 stops after the .NET texts, 305 reads the languages.
TEST_F(Bibliotheque, TheVersionBlockStopsAtTheFirstFieldAboveTheFormat) {
  for (u32 nFormat : {9u, 301u, 305u}) {
    CFichierBibliotheque f;
    f.nFormat = nFormat;
    f.bBlocVersion = true;
    f.sNomComposant = L"Compo";
    f.sSociete = L"Societe";
    f.sVersionCompatible = L"2.0";
    f.nBuild = 2050;
    f.nLanguePrincipale = 4;
    f.tabLangues = {1, 4};
    f.sBlocComposants = test::sBlocComposants(3, {{.sNom = L"C"}});
    CVJLFile cl;
    ASSERT_TRUE(bOuvre(cl, f)) << nFormat;
    EXPECT_STREQ(cl.pszGetNomComposant(), L"Compo");
    EXPECT_STREQ(cl.pszGetSociete(), L"Societe");
    EXPECT_NE(cl.clGetBufferComposant().dwGetSize(), 0u);
    if (nFormat == 9) {
      EXPECT_EQ(cl.dwGetBuild(), 2100u);  // the new reader's default
      EXPECT_STREQ(cl.pszGetVersionCompatible(), L"");
    } else {
      EXPECT_EQ(cl.dwGetBuild(), 2050u);
      EXPECT_STREQ(cl.pszGetVersionCompatible(), L"2.0");
    }
    if (nFormat < 305) {
      EXPECT_EQ(cl.veGetLanguePrincipale(), -1) << nFormat;
      EXPECT_EQ(cl.nGetNbLangue(), 0) << nFormat;
    } else {
      EXPECT_EQ(cl.veGetLanguePrincipale(), 4);
      ASSERT_EQ(cl.nGetNbLangue(), 2);
      EXPECT_EQ(cl.eGetLangue(1), 4u);
    }
  }
}

// Below format 302 the element data start 14 bytes after the header area;
// from 302 right after it. Entries of format 29 and below follow each
// other, from 30 each is a marked section: both read the same.
TEST_F(Bibliotheque, DataBaseAndEntrySectionsByFormat) {
  for (u32 nFormat : {29u, 30u, 301u, 302u}) {
    CFichierBibliotheque f;
    f.nFormat = nFormat;
    f.Ajoute({.sNomLogique = L"A", .nType = 2, .tabLangues = {{1, "premier"}}});
    f.Ajoute({.sNomLogique = L"B", .nType = 2, .tabLangues = {{1, "second"}}});
    CVJLFile cl;
    ASSERT_TRUE(bOuvre(cl, f)) << nFormat;
    EXPECT_EQ(cl.oGetBaseDonnees() - cl.oGetOffsetBlocCode(), nFormat < 302 ? 14 : 0) << nFormat;
    EXPECT_EQ(sPartie(cl, cl.pclGetIndex(L"A", nullptr, nullptr), 1), "premier") << nFormat;
    EXPECT_EQ(sPartie(cl, cl.pclGetIndex(L"B", nullptr, nullptr), 1), "second") << nFormat;
  }
}

// Filing of the entries: of two entries of a kind with one element per
// library the second holds the slot; an entry of type 0 is listed but
// neither slotted nor found by name; a GUID text that is empty is the null
// GUID.
TEST_F(Bibliotheque, SlotsTypeZeroAndTheNullGuid) {
  CFichierBibliotheque f;
  f.nFormat = 320;
  f.bBlocVersion = true;
  f.Ajoute({.sNomLogique = L"PREMIER", .nType = 10, .tabLangues = {{1, "1"}}});
  f.Ajoute({.sNomLogique = L"SECOND", .nType = 10, .tabLangues = {{1, "2"}}});
  f.Ajoute({.sNomLogique = L"ZERO", .nType = 0, .tabLangues = {{1, "0"}}});
  CVJLFile cl;
  ASSERT_TRUE(bOuvre(cl, f));
  EXPECT_EQ(cl.pclGetSlotType(10), cl.pclGetIndexFile(1));
  EXPECT_EQ(cl.pclGetIndex(nullptr, nullptr, nullptr, nullptr, 10, 1), cl.pclGetIndexFile(1));
  EXPECT_EQ(cl.nGetNbElement(), 3);
  EXPECT_EQ(cl.pclGetIndex(L"ZERO", nullptr, nullptr), nullptr);
  EXPECT_EQ(cl.pclGetIndex(L"PREMIER", nullptr, nullptr), nullptr);  // slotted, not named
  EXPECT_TRUE(CIdentifiantEnsemble::s_bGUIDNul(cl.vclGetGUID()));
}

// A patch whose number is below the library's is refused; a library
// without patch flag (bit 11) never looks for patches; the project slot
// answered for identifier 0 is the first patch's.
TEST_F(Bibliotheque, PatchNumbersBelowTheLibrarysAreRefused) {
  auto fBib = [&](u32 nFlags, u32 nPatch, const std::string& sProjet) {
    CFichierBibliotheque f;
    f.nFormat = 320;
    f.bBlocVersion = true;
    f.nFlags = nFlags;
    f.nNumeroPatch = nPatch;
    f.sGUID = kGUID;
    f.Ajoute({.sNomLogique = L"PROJET", .nType = 1, .tabLangues = {{1, sProjet}}});
    return f;
  };
  constexpr u32 kPATCH = 1u << 14;
  ASSERT_TRUE(fBib(kPATCH, 3, "patch 3").bEcrit(A("LIB.VJL.3")));
  ASSERT_TRUE(fBib(kPATCH, 5, "patch 5").bEcrit(A("LIB.VJL.5")));
  Ecrit(A("LIB.VJL.bak"), "not a library");
  CVJLFile cl;
  ASSERT_TRUE(bOuvre(cl, fBib(1u << 11, 4, "base")));
  ASSERT_EQ(cl.nGetNbPatch(), 1);
  EXPECT_EQ(cl.pclGetPatch(0)->dwGetNumeroPatch(), 5u);
  EXPECT_EQ(cl.pclGetIndexRes(0ull), cl.pclGetPatch(0)->pclGetIndexProjet());
  EXPECT_TRUE(cl.bVerifieRecherche(cl.pclGetPatch(0)));
  EXPECT_FALSE(cl.bVerifieRecherche(&cl));
  CVJLFile clSans;
  ASSERT_TRUE(bOuvre(clSans, fBib(0, 0, "base")));
  EXPECT_EQ(clSans.nGetNbPatch(), 0);
  EXPECT_TRUE(clSans.tabGetIgnores().empty());
  EXPECT_EQ(clSans.pclGetIndexRes(0ull), clSans.pclGetIndexProjet());
}

// A name found in the table whose entry has a set name is found only with
// that set; the language fallback of an entry without the language asked
// nor any of its fallbacks gives part 0.
TEST_F(Bibliotheque, SetNamesAndTheLastFallback) {
  CFichierBibliotheque f;
  f.nFormat = 401;
  f.Ajoute({.sNomLogique = L"E", .nType = 2, .tabLangues = {{5, "cinq"}, {7, "sept"}}, .sEnsemble = L"ENS"});
  CVJLFile cl;
  ASSERT_TRUE(bOuvre(cl, f));
  EXPECT_EQ(cl.pclGetIndex(L"E", nullptr, nullptr), nullptr);
  CVJLIndex* p = cl.pclGetIndex(L"E", nullptr, L"ens");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(cl.nGetIndexLangue(p, 0), 0);
  EXPECT_EQ(cl.nGetIndexLangue(p, 7), 1);
  EXPECT_EQ(sPartie(cl, p, 0), "cinq");
  u32 nLue = 0;
  CSimpleBuffer b;
  ASSERT_TRUE(cl.bGetExecutionElement(p, &b, 0, 7, &nLue));
  EXPECT_EQ(nLue, 7u);
}

// Without a project block the buffer is untouched and the answer true;
// without a telemetry block the answer is false.
TEST_F(Bibliotheque, EmptyProjectAndTelemetryBlocks) {
  CFichierBibliotheque f;
  f.nFormat = 2103;
  f.bBlocVersion = true;
  CVJLFile cl;
  ASSERT_TRUE(bOuvre(cl, f));
  CSimpleBuffer b;
  b.CopyBuffer("xyz", 3);
  EXPECT_TRUE(cl.bGetBufferProjet(&b));
  EXPECT_EQ(b.nGetSize(), 3u);
  CVJBufferMark clTelemetrie;
  EXPECT_FALSE(cl.bGetBufferTelemetrie(&clTelemetrie));
}

// A table version 1 record has no GUID: it matches only a previous
// description with the null GUID. A previous description flagged
// integrated lends no path; one not integrated does. Reading a block twice
// appends its descriptions twice; the identifier of a set finds one.
TEST_F(Bibliotheque, ComponentTablesAgainstAPreviousOne) {
  const std::string s1 = test::sBlocComposants(1, {{.sNom = L"A", .sChemin = L"a1"}});
  CVJBuffer clBloc1;
  clBloc1.SetAll(s1.data(), static_cast<unsigned long>(s1.size()));
  CTableauDescComposant tPrecedent;
  const std::string sP = test::sBlocComposants(3, {{.sNom = L"A", .sChemin = L"test/a", .sGUID = kGUID},
                                                   {.sNom = L"B", .sChemin = L"test/b", .nFlags = 1}});
  CVJBuffer clP;
  clP.SetAll(sP.data(), static_cast<unsigned long>(sP.size()));
  ASSERT_TRUE(tPrecedent.bInitialise(clP, nullptr));
  CTableauDescComposant t;
  ASSERT_TRUE(t.bInitialise(clBloc1, &tPrecedent));
  ASSERT_EQ(t.nGetNb(), 1);
  EXPECT_TRUE(CIdentifiantEnsemble::s_bGUIDNul(t[0].m_clGUID));
  EXPECT_STREQ(t[0].m_sChemin.pszGet(), L"a1");  // the previous A has a GUID
  const std::string s3 = test::sBlocComposants(3, {{.sNom = L"a", .sChemin = L"x", .nFlags = 1, .sGUID = kGUID},
                                                   {.sNom = L"B", .sChemin = L"y"}});
  CVJBuffer clBloc3;
  clBloc3.SetAll(s3.data(), static_cast<unsigned long>(s3.size()));
  CTableauDescComposant t3;
  ASSERT_TRUE(t3.bInitialise(clBloc3, &tPrecedent));
  ASSERT_TRUE(t3.bInitialise(clBloc3, &tPrecedent));
  ASSERT_EQ(t3.nGetNb(), 4);
  EXPECT_STREQ(t3[0].m_sChemin.pszGet(), L"test/a");  // lent, though flagged integrated itself
  EXPECT_STREQ(t3[1].m_sChemin.pszGet(), L"y");       // B is integrated in the previous table
  CVJGUID clGUID;
  clGUID.ChaineVersGUID(kGUID);
  EXPECT_EQ(t3.pstGetDescComposant(CIdentifiantEnsemble(L"A", clGUID)), &t3[0]);
  EXPECT_EQ(t3.pstGetDescComposant(CIdentifiantEnsemble(L"B", clGUID)), nullptr);
}

// With options 0x1 and 0x2 the visitor sees the library and its integrated
// components, no element; a component's full name under a library without
// one is its own.
TEST_F(Bibliotheque, IntegratedComponentsWithoutElements) {
  CFichierBibliotheque c;
  c.nFormat = 320;
  c.nFlags = 1u << 23;
  c.Ajoute({.sNomLogique = L"INTERNE", .nType = 2, .tabLangues = {{1, "i"}}});
  CFichierBibliotheque f;
  f.nFormat = 320;
  f.Ajoute({.sNomLogique = L"E", .nType = 2, .tabLangues = {{1, "x"}}});
  f.Ajoute({.sNomLogique = L"COMPO", .nType = 0xD0001, .tabLangues = {{0, c.sOctets()}}});
  CVJLFile cl;
  ASSERT_TRUE(bOuvre(cl, f));
  EXPECT_EQ(cl.pclGetIndexComposantIntegre(L"compo"), cl.pclGetIndexFile(1));
  CVisiteur v;
  v.m_nOptions = IVisiteurVJL::kSANS_ELEMENT | IVisiteurVJL::kCOMPOSANTS_INTEGRES;
  EXPECT_EQ(cl.vnParcourtElement(&v), 0);
  EXPECT_EQ(v.m_nBibliotheques, 1);
  EXPECT_EQ(v.m_sIntegres, L"COMPO");
  EXPECT_EQ(v.m_sElements, L"");
  CVisiteur v2;
  v2.m_nOptions = IVisiteurVJL::kCOMPOSANTS_INTEGRES;
  EXPECT_EQ(cl.vnParcourtElement(&v2), 0);
  EXPECT_EQ(v2.m_sElements, L"EINTERNE");
}

// Integrated components nested without end (each library's one component
// is the library that follows it in the file, to the last bytes) are
// walked to a bounded depth, each level opened once.
TEST_F(Bibliotheque, NestedIntegratedComponentsAreWalkedToABoundedDepth) {
  CFichierBibliotheque f;
  f.nFormat = 320;
  f.Ajoute({.sNomLogique = L"C", .nType = 0xD0001, .tabLangues = {{0, "X"}}});
  const std::string sBibliotheque = f.sOctets();
  // The header area alone: its part (offset 0) starts right after it.
  const std::string sEntete = sBibliotheque.substr(0, sBibliotheque.size() - 1);
  for (const int nNiveaux : {3, 300}) {
    SCOPED_TRACE(nNiveaux);
    std::string s;
    for (int i = 0; i < nNiveaux; ++i) s += sEntete;
    s += "X";
    Ecrit(A("IMBRIQUE.VJL"), s);
    CVJLFile cl;
    ASSERT_TRUE(cl.bOpen(W(L"IMBRIQUE.VJL").c_str(), 0));
    struct CCompte : CVisiteur {
      int veVisiteComposantIntegre(CVisiteVJL*) override { return ++m_nIntegres, 1; }
      int m_nIntegres = 0;
    } v;
    v.m_nOptions = IVisiteurVJL::kSANS_ELEMENT | IVisiteurVJL::kCOMPOSANTS_INTEGRES;
    EXPECT_EQ(cl.vnParcourtElement(&v), 0);
    EXPECT_EQ(v.m_nIntegres, std::min(nNiveaux - 1, CVJLFile::CParcoursVJL::kPROFONDEUR_INTEGRES_MAX));
  }
}

// An integrated component whose part lies at no position (an entry stored
// outside, whose parts the opening does not check, at the offset 2^64 - 1)
// is skipped as one that does not open; the walk goes on with the rest.
TEST_F(Bibliotheque, AnIntegratedComponentAtNoPositionIsNotWalked) {
  CFichierBibliotheque f;
  f.nFormat = 800;
  f.Ajoute({.sNomLogique = L"C",
            .nType = 0xD0001,
            .nFlags = formatvjl::kFLAG_ENTREE_EXTERNE,
            .tabLangues = {{0, "X"}},
            .sNomExterne = L"dehors.fic",
            .nDecaleLangues = ~0ull});
  f.Ajoute({.sNomLogique = L"E", .nType = 2, .tabLangues = {{1, "x"}}});
  CVJLFile cl;
  ASSERT_TRUE(bOuvre(cl, f));
  CVisiteur v;
  v.m_nOptions = IVisiteurVJL::kCOMPOSANTS_INTEGRES;
  EXPECT_EQ(cl.vnParcourtElement(&v), 0);
  EXPECT_EQ(v.m_sIntegres, L"");
  EXPECT_EQ(v.m_sElements, L"E");
}

// An element stream over an external file reads the whole file from its
// start, whatever the entry's parts say.
TEST_F(Bibliotheque, ExternalElementStreamReadsTheWholeFile) {
  CFichierBibliotheque f;
  f.nFormat = 320;
  f.Ajoute({.sNomLogique = L"E", .nType = 2, .tabLangues = {{1, "dans la bibliotheque"}}});
  CVJLFile cl;
  ASSERT_TRUE(bOuvre(cl, f));
  Ecrit(A("externe.txt"), "dehors");
  CXVJLElement* p = cl.pclGetElementVJL(cl.pclGetIndex(L"E", nullptr, nullptr), W(L"externe.txt").c_str());
  ASSERT_NE(p, nullptr);
  _CXErrorModule0 clErreur;
  ASSERT_TRUE(p->bOpen(&clErreur, L"E", IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE,
                       IXStream::FLAG_AUCUN, nullptr));
  EXPECT_EQ(p->oGetSize(&clErreur), 6);
  char ab[8] = {};
  u32 nLu = 0;
  ASSERT_TRUE(p->bRead(&clErreur, 0, ab, 8, &nLu));
  EXPECT_EQ(std::string(ab, nLu), "dehors");
  EXPECT_STREQ(p->vpszGetNomPhysique(), cl.pszGetNomFichier());
}

// An entry stored outside the library keeps parts that the opening does
// not check: one at no position (its offset past what a position holds)
// gives an empty element, on a file and on a stream, never one whose reads
// wrap round to the start of the file.
TEST_F(Bibliotheque, AnExternalEntrysPartAtNoPositionGivesAnEmptyElement) {
  for (const bool bFlux : {false, true}) {
    SCOPED_TRACE(bFlux ? "stream" : "file");
    CFichierBibliotheque f;
    f.nFormat = 800;
    f.Ajoute({.sNomLogique = L"X",
              .nType = 2,
              .nFlags = formatvjl::kFLAG_ENTREE_EXTERNE,
              .tabLangues = {{1, "langue"}},
              .sNomExterne = L"dehors.fic",
              .nDecaleLangues = ~0ull});  // the offset 2^64 - 1
    const std::string s = f.sOctets();
    std::vector<u8> tabOctets(s.begin(), s.end());
    CVJLFile cl;
    auto* pclMemoire = new CMemoryStream();
    pclMemoire->dwAddRef();
    if (bFlux) {
      ASSERT_TRUE(pclMemoire->bAssociate(tabOctets.data(), static_cast<u32>(tabOctets.size())));
      ASSERT_TRUE(cl.vbOuvreStream(pclMemoire));
    } else {
      ASSERT_TRUE(bOuvre(cl, f));
    }
    CVJLIndex* p = cl.pclGetIndex(L"X", nullptr, nullptr);
    ASSERT_NE(p, nullptr);
    EXPECT_LT(cl.oGetOffset(p), 0);
    CSimpleBuffer b;
    EXPECT_FALSE(cl.bGetSimpleBuffer(p, &b, 1));
    CXVJLElement* pclElement = cl.pclGetElementVJL(p, nullptr);
    _CXErrorModule0 clErreur;
    pclElement->bOpen(&clErreur, L"X", IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE,
                      IXStream::FLAG_AUCUN, nullptr);
    EXPECT_EQ(pclElement->oGetSize(&clErreur), -1);
    EXPECT_EQ(clErreur.nGetUserErrorCode(), 1109u);
    char ab[4] = {};
    u32 nLu = 0;
    _CXErrorModule0 clErreur2;
    EXPECT_FALSE(pclElement->bRead(&clErreur2, 1, ab, 3, &nLu));
    EXPECT_NE(std::string(ab, 3), "TLM");
    cl.Close();
    pclMemoire->dwRelease();
  }
}

// A library kept as a module resource opened through the reader with this
// library's module information; when the open fails the reader still owns
// its memory stream.
TEST_F(Bibliotheque, AFailedOpenFromMemoryKeepsTheStream) {
  CVJLFile cl;
  EXPECT_FALSE(cl.bOpen(static_cast<HINSTANCE__*>(nullptr), L"VJL", 12345));
  EXPECT_NE(cl.piGetStream(), nullptr);
  CVJLFile cl2;
  EXPECT_FALSE(cl2.bOuvreVJL(&cl, 0));
}


// A file that cannot be read-locked (another holder writes it) fails with
// option 0x8 without a second attempt; without it the second attempt opens
// it without a lock.
TEST_F(Bibliotheque, OneAttemptOnlyWithOption8) {
  CFichierBibliotheque f;
  f.nFormat = 320;
  f.Ajoute({.sNomLogique = L"A", .nType = 2, .tabLangues = {{1, "a"}}});
  ASSERT_TRUE(f.bEcrit(A("VERROU.VJL")));
  const int fd = ::open(A("VERROU.VJL").c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  struct flock fl = {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &fl), 0);
  CVJLFile cl;
  EXPECT_FALSE(cl.bOpenEx(W(L"VERROU.VJL").c_str(), 0, CVJLFile::kOUVRE_UNE_TENTATIVE));
  CVJLFile cl2;
  EXPECT_TRUE(cl2.bOpenEx(W(L"VERROU.VJL").c_str(), 0, 0));
  EXPECT_EQ(sPartie(cl2, cl2.pclGetIndex(L"A", nullptr, nullptr), 1), "a");
  ::close(fd);
}

// The preferred-language table, row by row as the format gives it.
TEST(LanguesPreferees, TheRowsOfTheTable) {
  const struct {
    u32 nLangue;
    std::vector<u32> tab;
  } cas[] = {{0, {}},           {1, {2, 4}},       {2, {4}},          {4, {2}},          {6, {1, 4, 2}},
             {14, {15, 2, 4}},  {15, {14, 2, 4}},  {34, {35, 2, 4}},  {35, {34, 2, 4}},  {57, {8, 2, 4}},
             {3, {2, 4}},       {65, {2, 4}}};
  for (const auto& c : cas) {
    const u32* p = pRepliLangue(c.nLangue);
    ASSERT_NE(p, nullptr);
    std::vector<u32> tab;
    for (int i = 0; i < kLARGEUR_REPLI && p[i] != 0; ++i) tab.push_back(p[i]);
    EXPECT_EQ(tab, c.tab) << c.nLangue;
  }
  EXPECT_EQ(pRepliLangue(66), nullptr);
}

}  // namespace
}  // namespace vj

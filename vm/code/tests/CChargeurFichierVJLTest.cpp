// The process-wide loader of library files and an execution context's list
// of library files, over files written by the test writer: one physical
// file per library shared and counted, component files refused, slots taken
// and given back, elements found and their code unloaded with their library,
// page libraries loaded for the reader.
#include "vm/code/CChargeurFichierVJL.h"
#include "vm/code/CContexteCollectionProcedure.h"

#include <gtest/gtest.h>
#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <thread>
#include <map>
#include <string>
#include <vector>

#include "tests/support/BibliothequesTest.h"
#include "tests/support/ClassesAssemblees.h"
#include "tests/support/DossierTemporaire.h"
#include "tests/support/EnvironnementVM.h"
#include "include/STGetExecParam.h"
#include "vm/startup/CMainVM.h"
#include "tests/support/FakeCollecteurTopo.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/MoteurReelVM.h"
#include "tests/support/QBContexteNeutre.h"
#include "tests/support/ValeursAny.h"
#include "vm/context/CContexteElement.h"
#include "vm/context/CContexteQB.h"
#include "vm/context/CEnsembleBase.h"
#include "vm/context/CEnumerationElementContexte.h"
#include "vm/project/CInfoProjet.h"
#include "vm/startup/CThread.h"
#include "tests/support/assembleur/Assembleur.h"
#include "tests/support/assembleur/FichierBibliotheque.h"
#include "util/any/CAny.h"
#include "util/buffers/CSimpleBuffer.h"
#include "util/buffers/CVJBufferMark.h"
#include "util/errors/CXError.h"
#include "util/errors/MessageResources.h"
#include "util/files/CMemoryStream.h"
#include "util/files/CEltProjetFile.h"
#include <fstream>
#include <iterator>
#include "util/platform/WinUtf8.h"
#include "vm/Source/CInfoProchainAppel.h"
#include "vm/Source/CVM.h"
#include "vm/code/CCodeBlocExec.h"
#include "vm/context/CContexteExecution.h"
#include "vm/context/CElementExecution.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ModuleBase0.h"
#include "vm/startup/CDumpBuffer.h"

namespace vj {
namespace {

using test::CFichierBibliotheque;

class Chargeur : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_clDossier.bCree());
    m_sDossier = m_clDossier.sChemin();
    CChargeurFichierVJL::s_Init();
  }
  void TearDown() override { CChargeurFichierVJL::s_Term(); }
  std::wstring W(const std::string& sNom) const {
    return plateforme::swUTF8VersWide((m_sDossier + "/" + sNom).c_str());
  }
  void Ecrit(const CFichierBibliotheque& f, const std::string& sNom) { ASSERT_TRUE(f.bEcrit(m_sDossier + "/" + sNom)); }
  static CFichierBibliotheque Simple(const std::string& sContenu = "contenu") {
    CFichierBibliotheque f;
    f.nFormat = 320;
    f.Ajoute({.sNomLogique = L"FEN", .nType = 2, .tabLangues = {{1, sContenu}}});
    return f;
  }
  static CChargeurFichierVJL& Ch() { return *CChargeurFichierVJL::ms_pclChargeur; }
  CFichierVJLPhysique* pclCharge(const std::wstring& sNom, u64 nOffset = 0, CXError* pclErreur = nullptr) {
    STOuvreVJL st;
    st.pszNom = sNom.c_str();
    st.nOffset = nOffset;
    return Ch().pclChargeVJL(st, nullptr, nullptr, pclErreur, 0);
  }

  test::CDossierTemporaire m_clDossier;
  std::string m_sDossier;
  test::CFakeStrMemAlloc m_alloc;
  test::CInstalleStrMemAlloc m_installe{&m_alloc};
};

TEST_F(Chargeur, SameFileTwiceIsOneFileUsedTwice) {
  Ecrit(Simple(), "LIB.VJL");
  CFichierVJLPhysique* p1 = pclCharge(W("LIB.VJL"));
  ASSERT_NE(p1, nullptr);
  // The same path in another case finds the file already open.
  CFichierVJLPhysique* p2 = pclCharge(W("lib.vjl"));
  EXPECT_EQ(p2, p1);
  EXPECT_EQ(p1->m_nUtilisation, 2u);
  EXPECT_EQ(Ch().nGetNbVJL(), 1);
  Ch().DechargeVJL(p1);  // one unload leaves it open
  EXPECT_EQ(Ch().nGetNbVJL(), 1);
  EXPECT_EQ(p1->m_nUtilisation, 1u);
  EXPECT_NE(p1->pclGetIndex(L"FEN", nullptr, nullptr), nullptr);
  Ch().DechargeVJL(p1);
  EXPECT_EQ(Ch().nGetNbVJL(), 0);
}

// Threads load and unload the same library files at once, as the contexts
// of two threads do: each load gives the file that is open (one physical
// file per path), each unload gives back one use, and once all are done the
// table is empty: the loader's table and the usage counts are changed under
// the loader's own lock.
TEST_F(Chargeur, ThreadsLoadAndUnloadTheSameFilesAtOnce) {
  Ecrit(Simple("un"), "UN.VJL");
  Ecrit(Simple("deux"), "DEUX.VJL");
  const std::wstring sUn = W("UN.VJL");
  const std::wstring sDeux = W("DEUX.VJL");
  constexpr int kTHREADS = 8;
  constexpr int kTOURS = 150;
  std::atomic<int> nEchecs{0};
  std::vector<std::thread> tab;
  for (int t = 0; t < kTHREADS; ++t) {
    tab.emplace_back([&, t] {
      for (int i = 0; i < kTOURS; ++i) {
        STOuvreVJL st;
        st.pszNom = ((t + i) % 2 == 0 ? sUn : sDeux).c_str();
        CFichierVJLPhysique* p = Ch().pclChargeVJL(st, nullptr, nullptr, nullptr, 0);
        if (p == nullptr || p->pclGetIndex(L"FEN", nullptr, nullptr) == nullptr) {
          ++nEchecs;
          continue;
        }
        Ch().DechargeVJL(p);
      }
    });
  }
  for (std::thread& th : tab) th.join();
  EXPECT_EQ(nEchecs.load(), 0);
  EXPECT_EQ(Ch().nGetNbVJL(), 0);
  // Loaded again afterwards: a file of its own, used once.
  CFichierVJLPhysique* p = pclCharge(sUn);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->m_nUtilisation, 1u);
  EXPECT_EQ(Ch().nGetNbVJL(), 1);
  Ch().DechargeVJL(p);
  EXPECT_EQ(Ch().nGetNbVJL(), 0);
}

// A new file opened by path is reported to the collector (event 9) with
// the caller's context; a file shared again is not.
TEST_F(Chargeur, NewFilesAreReportedToTheCollector) {
  test::CFakeCollecteurTopo clCollecteur;
  test::CInstalleCollecteurTopo installe(&clCollecteur);
  Ecrit(Simple(), "LIB.VJL");
  auto* piContexte = reinterpret_cast<IInfoCtxCollecteur*>(&m_sDossier);
  STOuvreVJL st;
  const std::wstring w = W("LIB.VJL");
  st.pszNom = w.c_str();
  CFichierVJLPhysique* p1 = Ch().pclChargeVJL(st, piContexte, nullptr, nullptr, 0);
  ASSERT_NE(p1, nullptr);
  ASSERT_EQ(1u, clCollecteur.tabRessources.size());
  EXPECT_EQ(9, clCollecteur.tabRessources[0].nType);
  EXPECT_EQ(w, clCollecteur.tabRessources[0].sTexte);
  EXPECT_EQ(piContexte, clCollecteur.tabRessources[0].piContexte);
  EXPECT_EQ(p1, Ch().pclChargeVJL(st, piContexte, nullptr, nullptr, 0));
  EXPECT_EQ(1u, clCollecteur.tabRessources.size());
  EXPECT_EQ(nullptr, pclCharge(W("ABSENTE.VJL")));
  EXPECT_EQ(1u, clCollecteur.tabRessources.size());
  Ch().DechargeVJL(p1);
  Ch().DechargeVJL(p1);
}

TEST_F(Chargeur, OtherOffsetsAndStreamsAreOtherFiles) {
  // Two libraries in one file: the second at the end of the first.
  const std::string s1 = Simple("premiere").sOctets();
  const std::string s2 = Simple("seconde").sOctets();
  {
    std::FILE* f = std::fopen((m_sDossier + "/DEUX.VJL").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(s1.data(), 1, s1.size(), f);
    std::fwrite(s2.data(), 1, s2.size(), f);
    std::fclose(f);
  }
  CFichierVJLPhysique* p1 = pclCharge(W("DEUX.VJL"));
  CFichierVJLPhysique* p2 = pclCharge(W("DEUX.VJL"), s1.size());
  ASSERT_NE(p1, nullptr);
  ASSERT_NE(p2, nullptr);
  EXPECT_NE(p1, p2);
  CSimpleBuffer b;
  ASSERT_TRUE(p2->bGetSimpleBuffer(p2->pclGetIndex(L"FEN", nullptr, nullptr), &b, 1));
  EXPECT_EQ(std::string(static_cast<const char*>(b.pGetData()), b.nGetSize()), "seconde");

  // A stream open never reuses a file, even over the same bytes.
  std::string s = s1;
  CFichierVJLPhysique* apF[2] = {};
  for (CFichierVJLPhysique*& pF : apF) {
    auto* pcl = new CMemoryStream();
    pcl->dwAddRef();
    ASSERT_TRUE(pcl->bAssociate(reinterpret_cast<u8*>(s.data()), static_cast<u32>(s.size())));
    pF = Ch().pclChargeVJLFlux(pcl, nullptr, nullptr);
    pcl->dwRelease();
    ASSERT_NE(pF, nullptr);
  }
  CFichierVJLPhysique* pF1 = apF[0];
  EXPECT_NE(apF[0], apF[1]);
  EXPECT_EQ(Ch().nGetNbVJL(), 4);
  // An embedded library is not the file that contains it, even at offset 0.
  EXPECT_FALSE(pF1->bCorrespond(p1, 0));
}

TEST_F(Chargeur, FailuresSay1029WithTheName) {
  _CXErrorModule0 clErreur;
  EXPECT_EQ(pclCharge(W("ABSENTE.VJL"), 0, &clErreur), nullptr);
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 1029u);
  EXPECT_NE(std::wstring(clErreur.pszGetUserMessage()).find(L"ABSENTE.VJL"), std::wstring::npos);
  EXPECT_NE(std::wstring(clErreur.pszGetDebugMessage()).find(L"Chargement de la VJL"), std::wstring::npos);
  EXPECT_EQ(Ch().nGetNbVJL(), 0);

  // A stream that holds no library.
  std::string s = "pas une bibliotheque";
  auto* pcl = new CMemoryStream();
  pcl->dwAddRef();
  ASSERT_TRUE(pcl->bAssociate(reinterpret_cast<u8*>(s.data()), static_cast<u32>(s.size())));
  _CXErrorModule0 clErreur2;
  EXPECT_EQ(Ch().pclChargeVJLFlux(pcl, nullptr, &clErreur2), nullptr);
  EXPECT_EQ(pcl->dwRelease(), 0u);  // the file gave its reference back
  EXPECT_EQ(clErreur2.nGetUserErrorCode(), 1029u);

  // A module without such a resource.
  _CXErrorModule0 clErreur3;
  EXPECT_EQ(Ch().pclChargeVJLRessource(&gstMyModuleInfo0, nullptr, L"VJL", 7, nullptr, &clErreur3), nullptr);
  EXPECT_NE(std::wstring(clErreur3.pszGetDebugMessage()).find(L"Chargement de la VJL dans les ressources"),
            std::wstring::npos);
}

TEST_F(Chargeur, InformationValues) {
  CFichierBibliotheque f = Simple();
  f.bBlocVersion = true;
  f.sVersion = L"1.2";
  f.sSociete = L"Societe";
  f.sGUID = L"0123456789ABCDEF0123456789ABCDEF";
  f.nFlags = 1u << 24;
  Ecrit(f, "LIB.VJL");
  CFichierVJLPhysique* p = pclCharge(W("LIB.VJL"));
  ASSERT_NE(p, nullptr);
  CAny a;
  p->RemplitInformation(2, &a, false);
  EXPECT_EQ(a.nGetType(), 16);
  p->RemplitInformation(7, &a, true);
  EXPECT_EQ(a.nGetType(), 19);
  const struct {
    int nInfo;
    u16 nType;
    int nValeur;
  } cas[] = {{10, 8, 5}, {12, 1, 0}, {13, 8, 0}, {14, 1, 1}};
  for (const auto& c : cas) {
    CAny v;
    p->RemplitInformation(c.nInfo, &v, false);
    EXPECT_EQ(v.nGetType(), c.nType) << c.nInfo;
    int n = -1;
    std::memcpy(&n, v.pGetValeur(), sizeof(n));
    EXPECT_EQ(n, c.nValeur) << c.nInfo;
  }
  CAny v;
  p->RemplitInformation(15, &v, false);  // unknown: unchanged
  EXPECT_EQ(v.nGetType(), 0);
  p->RemplitGUID(&v, true);
  ASSERT_EQ(v.nGetType(), 19);
  const char* psz = nullptr;
  v.pclGetKind()->nGetPCASTR(&psz);
  EXPECT_STREQ(psz, "0123456789ABCDEF0123456789ABCDEF");
}

// ---- The page library of a sub-library entry comes through the loader.

TEST_F(Chargeur, PageLibraryLoadedThroughTheLoader) {
  CFichierBibliotheque fPage;
  fPage.nFormat = 320;
  fPage.Ajoute({.sNomLogique = L"PAGE", .nType = 0x10002, .tabLangues = {{1, "page"}}});
  Ecrit(fPage, "PAGE.akl");
  CFichierBibliotheque f;
  f.nFormat = 320;
  f.Ajoute({.sNomLogique = L"PAGE", .nType = 0x10002, .nFlags = 1u << 9, .tabLangues = {{1, "ici"}}});
  Ecrit(f, "LIB.VJL");
  CFichierVJLPhysique* p = pclCharge(W("LIB.VJL"));
  ASSERT_NE(p, nullptr);
  CSimpleBuffer b;
  ASSERT_TRUE(p->bGetSimpleBuffer(p->pclGetIndex(L"PAGE", nullptr, nullptr), &b, 1));
  EXPECT_EQ(std::string(static_cast<const char*>(b.pGetData()), b.nGetSize()), "page");
  EXPECT_EQ(Ch().nGetNbVJL(), 2);  // the page library is the loader's too
  // Without the loader's hook the entry is not resolved.
  CVJLFile::s_SetChargeurSousVJL(nullptr);
  CFichierBibliotheque f2 = f;
  Ecrit(f2, "LIB2.VJL");
  CFichierVJLPhysique* p2 = pclCharge(W("LIB2.VJL"));
  ASSERT_NE(p2, nullptr);
  EXPECT_FALSE(p2->bGetSimpleBuffer(p2->pclGetIndex(L"PAGE", nullptr, nullptr), &b, 1));
}

// The contexts of several threads resolve the page entries of one library
// at once: each entry is read from its page library, every thread reads the
// same part, and the library's table of sub-libraries is not torn.
TEST_F(Chargeur, ThreadsResolvePageEntriesAtOnce) {
  constexpr int kPAGES = 120;
  CFichierBibliotheque f;
  f.nFormat = 320;
  for (int i = 0; i < kPAGES; ++i) {
    const std::wstring sNom = L"PAGE" + std::to_wstring(i);
    CFichierBibliotheque fPage;
    fPage.nFormat = 320;
    fPage.Ajoute({.sNomLogique = sNom, .nType = 0x10002, .tabLangues = {{1, "page" + std::to_string(i)}}});
    Ecrit(fPage, "PAGE" + std::to_string(i) + ".akl");
    f.Ajoute({.sNomLogique = sNom, .nType = 0x10002, .nFlags = 1u << 9, .tabLangues = {{1, "ici"}}});
  }
  Ecrit(f, "LIB.VJL");
  CFichierVJLPhysique* p = pclCharge(W("LIB.VJL"));
  ASSERT_NE(p, nullptr);
  std::atomic<int> nEchecs{0};
  std::vector<std::thread> tab;
  for (int t = 0; t < 6; ++t) {
    tab.emplace_back([&, t] {
      for (int k = 0; k < kPAGES; ++k) {
        const int i = (t % 2 == 0 ? k : kPAGES - 1 - k);
        CSimpleBuffer b;
        CVJLIndex* pEntree = p->pclGetIndex((L"PAGE" + std::to_wstring(i)).c_str(), nullptr, nullptr);
        if (pEntree == nullptr || !p->bGetSimpleBuffer(pEntree, &b, 1) ||
            std::string(static_cast<const char*>(b.pGetData()), b.nGetSize()) != "page" + std::to_string(i)) {
          ++nEchecs;
        }
      }
    });
  }
  for (std::thread& th : tab) th.join();
  EXPECT_EQ(nEchecs.load(), 0);
}

// ---- An execution context's library files.

// A resource block by name (its identifier given back) or by identifier
// (its name given back), read in the language asked; an unknown one is not
// found; without a buffer only the entry is found. An element-file entry
// that cannot be opened is 2502 with "Echec ouverture".
TEST_F(Chargeur, ResourceBlocksByNameAndByIdentifier) {
  CFichierBibliotheque f;
  f.nFormat = 320;
  f.Ajoute({.sNomLogique = L"RES", .nType = 2, .tabLangues = {{1, "x"}}, .tabRessources = {{1, "un"}, {4, "quatre"}},
            .nIdRessource = 42});
  f.Ajoute({.sNomLogique = L"ELEMENT", .nType = 5, .tabLangues = {{1, "pas un fichier d'element"}}});
  // A whole element file of kind 5 whose resource part (part type 3) is
  // read from inside the library.
  {
    const std::wstring sElement = W("ELEMENT.bin");
    CEltProjetFile cl(5);
    cl.SetNbPartie(1);
    cl.xOpen(sElement.c_str(), CVJFile::FORMAT_AUCUN, IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN,
             IXStream::CREATE_CREE, IXStream::FLAG_AUCUN);
    cl.xInitPartie(0, 3, 0, 0, 0);
    CVJBuffer b0;
    b0.SetAll("ressource de l'element", 22);
    cl.xAddPartie(0, &b0, 0);
    cl.Close();
    std::ifstream in(m_sDossier + "/ELEMENT.bin", std::ios::binary);
    const std::string sOctets((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    f.Ajoute({.sNomLogique = L"FICHIER", .nType = 5, .tabLangues = {{1, sOctets}}});
  }
  Ecrit(f, "LIB.VJL");
  CFichierVJLPhysique* p = pclCharge(W("LIB.VJL"));
  ASSERT_NE(p, nullptr);
  CSimpleBuffer b;
  u64 nId = 0;
  STRechercheBlocRessource st;
  st.pszNom = L"res";
  st.pnIdentifiantSortie = &nId;
  st.pclBufferSortie = &b;
  st.eLangue = static_cast<eLANGUE>(4);
  EXPECT_EQ(p->eGetBlocRessource(&st, nullptr), 0);
  EXPECT_EQ(nId, 42u);
  EXPECT_EQ(st.pclFichierTrouve, p);
  EXPECT_EQ(std::string(static_cast<const char*>(b.pGetData()), b.nGetSize()), "quatre");
  CTString sNom;
  STRechercheBlocRessource st2;
  st2.nIdentifiant = 42;
  st2.pclNomSortie = &sNom;
  st2.pclBufferSortie = &b;
  st2.eLangue = static_cast<eLANGUE>(1);
  EXPECT_EQ(p->eGetBlocRessource(&st2, nullptr), 0);
  EXPECT_STREQ(sNom.pszGet(), L"RES");
  EXPECT_EQ(std::string(static_cast<const char*>(b.pGetData()), b.nGetSize()), "un");
  STRechercheBlocRessource st3;
  st3.nIdentifiant = 7;
  EXPECT_EQ(p->eGetBlocRessource(&st3, nullptr), 1);
  STRechercheBlocRessource st4;
  st4.pszNom = L"RES";
  EXPECT_EQ(p->eGetBlocRessource(&st4, nullptr), 0);
  STRechercheBlocRessource st5;
  st5.pszNom = L"ELEMENT";
  st5.pclBufferSortie = &b;
  _CXErrorModule0 clErreur;
  EXPECT_EQ(p->eGetBlocRessource(&st5, &clErreur), 2);
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 2502u);
  EXPECT_NE(std::wstring(clErreur.pszGetDebugMessage()).find(L"Echec"), std::wstring::npos);
  STRechercheBlocRessource st6;
  st6.pszNom = L"FICHIER";
  st6.pclBufferSortie = &b;
  EXPECT_EQ(p->eGetBlocRessource(&st6, nullptr), 0);
  EXPECT_EQ(std::string(static_cast<const char*>(b.pGetData()), b.nGetSize()), "ressource de l'element");
  // The project element file opened on the entry is kept by it.
  CVJLIndex* pFichier = p->pclGetIndex(L"FICHIER", nullptr, nullptr);
  ASSERT_NE(pFichier, nullptr);
  auto* pclOuvert = p->pclOuvreEltProjetFile(pFichier, nullptr);
  ASSERT_NE(pclOuvert, nullptr);
  EXPECT_EQ(p->pclOuvreEltProjetFile(pFichier, nullptr), pclOuvert);
  Ch().DechargeVJL(p);
}

// An execution context asks its library files for a resource block in
// slot order: a file without the block answers not found and the next is
// asked; the first that has it answers (a later one is not asked); without
// any, not found.
TEST_F(Chargeur, TheContextAsksItsLibraryFilesInSlotOrderForAResourceBlock) {
  Ecrit(Simple(), "A.VJL");
  for (const char* pszNom : {"B.VJL", "C.VJL"}) {
    CFichierBibliotheque f;
    f.nFormat = 320;
    f.Ajoute({.sNomLogique = L"RES", .nType = 2, .tabLangues = {{1, "x"}},
              .tabRessources = {{1, std::string(pszNom[0] == 'B' ? "de B" : "de C")}}, .nIdRessource = 42});
    Ecrit(f, pszNom);
  }
  CFichierVJLPhysique* pA = pclCharge(W("A.VJL"));
  CFichierVJLPhysique* pB = pclCharge(W("B.VJL"));
  CFichierVJLPhysique* pC = pclCharge(W("C.VJL"));
  ASSERT_NE(pA, nullptr);
  ASSERT_NE(pB, nullptr);
  ASSERT_NE(pC, nullptr);
  {
    test::CEnvironnementVM env;
    CContexteExecution& c = env.m_clContexte;
    CSimpleBuffer b;
    STRechercheBlocRessource st;
    st.pszNom = L"RES";
    st.pszFichier = L"RES";  // the second key, as a manager made by name gives it
    st.pclBufferSortie = &b;
    st.eLangue = static_cast<eLANGUE>(1);
    EXPECT_EQ(c.__eGetResVJL(&st, nullptr), 1);
    c.__nAjouteNouvelleVJL(pA, nullptr, CFichierVJLContexte::VJL_NOMMEE);
    EXPECT_EQ(c.__eGetResVJL(&st, nullptr), 1);
    c.__nAjouteNouvelleVJL(pB, nullptr, CFichierVJLContexte::VJL_NOMMEE);
    c.__nAjouteNouvelleVJL(pC, nullptr, CFichierVJLContexte::VJL_NOMMEE);
    EXPECT_EQ(c.__eGetResVJL(&st, nullptr), 0);
    EXPECT_EQ(st.pclFichierTrouve, pB);
    EXPECT_EQ(std::string(static_cast<const char*>(b.pGetData()), b.nGetSize()), "de B");
  }
  for (CFichierVJLPhysique* p : {pA, pB, pC}) Ch().DechargeVJL(p);
}

// A library file kept as a resource of a module opens from the module's
// resource bytes, is shared by a second load without being reopened, and
// gives its elements; a resource the module does not have fails with the
// loader's debug text.
// The main machine opens a library kept in a module's resources in the
// project context and finds an element in it (result kind 12, its part
// read); an element it lacks is 1025 naming the resource.
TEST_F(Chargeur, TheMainMachineFindsAnElementInAModulesResources) {
  test::CFakeStrMemAlloc clAllocateur;
  test::CInstalleStrMemAlloc clInstalle{&clAllocateur};
  test::CEnvironnementVM env;
  test::CBibliothequeTest clModule("ressource");
  ASSERT_NE(clModule.h(), nullptr);
  auto pfnFixe = reinterpret_cast<void (*)(unsigned int, const wchar_t*, const void*, unsigned int)>(
      dlsym(clModule.h(), "TEST_FixeRessource"));
  ASSERT_NE(pfnFixe, nullptr);
  const std::string sOctets = Simple("dans le module").sOctets();
  pfnFixe(7, L"VJL", sOctets.data(), static_cast<unsigned int>(sOctets.size()));
  _stINFORESOURCE stRessource;
  stRessource.hModule = clModule.hInstance();
  stRessource.pszGroupe = L"VJL";
  stRessource.nIdentifiant = 7;
  CSimpleBuffer b;
  STGetExecParam st;
  st.pszNomLogique = L"FEN";
  st.nGenre = 2;
  st.pclBuffer = &b;
  st.pstRessource = &stRessource;
  EXPECT_EQ(env.m_clMain.pclGetExecRessource(&st, LANGUE_FRANCAIS, nullptr), nullptr);
  EXPECT_EQ(st.nGenreResultat, STGetExecParam::kRESULTAT_RESSOURCE);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.pGetData()), b.nGetSize()), "dans le module");
  STGetExecParam stAbsent = st;
  stAbsent.pszNomLogique = L"FEN_Absente";
  CXError* pcl = env.m_clMain.pclGetExecRessource(&stAbsent, LANGUE_FRANCAIS, nullptr);
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(pcl->nGetUserErrorCode(), 1025u);
  EXPECT_NE(std::wstring(pcl->pszGetDebugMessage()).find(L"Identifiant de ressource : 7"), std::wstring::npos);
  pcl->RAZ();
  env.m_clMain.CContexteExecution::__DechargeToutVJL(nullptr);
}

TEST_F(Chargeur, LibraryKeptAsAModuleResourceOpensAndIsShared) {
  test::CBibliothequeTest clModule("ressource");
  ASSERT_NE(clModule.h(), nullptr);
  auto pfnFixe = reinterpret_cast<void (*)(unsigned int, const wchar_t*, const void*, unsigned int)>(
      dlsym(clModule.h(), "TEST_FixeRessource"));
  ASSERT_NE(pfnFixe, nullptr);
  const std::string sOctets = Simple("dans le module").sOctets();
  pfnFixe(7, L"VJL", sOctets.data(), static_cast<unsigned int>(sOctets.size()));

  CFichierVJLPhysique* p = Ch().pclChargeVJLRessource(&gstMyModuleInfo0, clModule.hInstance(), L"VJL", 7, nullptr,
                                                      nullptr);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->m_nUtilisation, 1u);
  EXPECT_TRUE(p->bCorrespond(&gstMyModuleInfo0, clModule.hInstance(), L"vjl", 7));
  CVJLIndex* pIndex = p->pclGetIndex(L"FEN", nullptr, nullptr);
  ASSERT_NE(pIndex, nullptr);
  CSimpleBuffer b;
  ASSERT_TRUE(p->bGetExecutionElement(pIndex, &b, 0, 1, nullptr));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.pGetData()), b.nGetSize()), "dans le module");
  EXPECT_EQ(Ch().pclChargeVJLRessource(&gstMyModuleInfo0, clModule.hInstance(), L"VJL", 7, nullptr, nullptr), p);
  EXPECT_EQ(p->m_nUtilisation, 2u);
  EXPECT_EQ(Ch().nGetNbVJL(), 1);

  _CXErrorModule0 clErreur;
  EXPECT_EQ(Ch().pclChargeVJLRessource(&gstMyModuleInfo0, clModule.hInstance(), L"VJL", 8, nullptr, &clErreur),
            nullptr);
  EXPECT_NE(std::wstring(clErreur.pszGetDebugMessage()).find(L"Chargement de la VJL dans les ressources"),
            std::wstring::npos);
  EXPECT_EQ(Ch().nGetNbVJL(), 1);
  Ch().DechargeVJL(p);
  Ch().DechargeVJL(p);
  EXPECT_EQ(Ch().nGetNbVJL(), 0);
}

// The machine library's own start makes the process-wide loader and its end
// closes the files still open and destroys it.
TEST(DebutFinMachine, TheLoaderLivesFromLibraryStartToLibraryEnd) {
  CChargeurFichierVJL::s_Term();
  ASSERT_EQ(CChargeurFichierVJL::ms_pclChargeur, nullptr);
  test::CFakeStrMemAlloc alloc;
  test::CInstalleStrMemAlloc installe{&alloc};
  ASSERT_TRUE(gstModuleBase0.pfnInitLibrary(nullptr));
  EXPECT_NE(CChargeurFichierVJL::ms_pclChargeur, nullptr);
  gstModuleBase0.pfnTermLibrary();
  EXPECT_EQ(CChargeurFichierVJL::ms_pclChargeur, nullptr);
}

class Contexte : public Chargeur {
 protected:
  CGestPOOExec m_clGest{nullptr};  // the machine's class loader, as long as the context
  CContexteExecution m_ctx;
  CFichierVJLContexte* pclAjoute(const std::string& sNom, int* pnSlot = nullptr, CXError* pclErreur = nullptr) {
    const std::wstring s = W(sNom);
    CContexteExecution::STOuvreVJL st;
    st.pszNom = s.c_str();
    CFichierVJLContexte* p = m_ctx.__pclChargeVJL(st, nullptr, pclErreur);
    if (pnSlot != nullptr) *pnSlot = st.nSlot;
    return p;
  }
  void TearDown() override {
    for (int i = 1; i < m_ctx.nGetNbVJL(); ++i) m_ctx.bDechargeVJL(i, nullptr, nullptr);
    Chargeur::TearDown();
  }
};

TEST_F(Contexte, ComponentFilesAreRefused) {
  CFichierBibliotheque f = Simple();
  f.nFlags = 1u << 6;
  Ecrit(f, "COMP.VJL");
  EXPECT_EQ(pclAjoute("COMP.VJL"), nullptr);
  EXPECT_EQ(m_ctx.nGetNbVJL(), 0);
  EXPECT_EQ(Ch().nGetNbVJL(), 0);  // handed back to the loader
}

TEST_F(Contexte, SlotsAreSharedTakenAndGivenBack) {
  Ecrit(Simple(), "A.VJL");
  Ecrit(Simple(), "B.VJL");
  int nA = -1, nA2 = -1, nB = -1;
  CFichierVJLContexte* pA = pclAjoute("A.VJL", &nA);
  ASSERT_NE(pA, nullptr);
  EXPECT_EQ(nA, 1);  // slot 0 is the main library's
  EXPECT_EQ(m_ctx.pclGetVJL(0), nullptr);
  EXPECT_EQ(pA->eGetType(), CFichierVJLContexte::VJL_NOMMEE);
  EXPECT_EQ(pclAjoute("A.VJL", &nA2), pA);  // the same full path: the same slot
  EXPECT_EQ(nA2, 1);
  EXPECT_EQ(pA->pclGetFichier()->m_nUtilisation, 1u);
  // Another context shares the physical file.
  CContexteExecution autre;
  const std::wstring sA = W("A.VJL");
  CContexteExecution::STOuvreVJL st;
  st.pszNom = sA.c_str();
  CFichierVJLContexte* pAutre = autre.__pclChargeVJL(st, nullptr, nullptr);
  ASSERT_NE(pAutre, nullptr);
  EXPECT_EQ(pAutre->pclGetFichier(), pA->pclGetFichier());
  EXPECT_EQ(pA->pclGetFichier()->m_nUtilisation, 2u);
  EXPECT_EQ(m_ctx.pclGetVJLContexte(pAutre), pA);
  EXPECT_TRUE(autre.bDechargeVJL(pAutre, nullptr, nullptr));
  EXPECT_EQ(pA->pclGetFichier()->m_nUtilisation, 1u);

  ASSERT_NE(pclAjoute("B.VJL", &nB), nullptr);
  EXPECT_EQ(nB, 2);
  // Slot 0, an empty slot and a slot beyond the list unload without effect.
  EXPECT_TRUE(m_ctx.bDechargeVJL(0, nullptr, nullptr));
  EXPECT_TRUE(m_ctx.bDechargeVJL(9, nullptr, nullptr));
  EXPECT_TRUE(m_ctx.bDechargeVJL(1, nullptr, nullptr));
  EXPECT_EQ(m_ctx.pclGetVJL(1), nullptr);
  EXPECT_TRUE(m_ctx.bDechargeVJL(1, nullptr, nullptr));
  EXPECT_EQ(Ch().nGetNbVJL(), 1);  // A left the loader with its last user
  // The next library takes the emptied slot.
  int nA3 = -1;
  ASSERT_NE(pclAjoute("A.VJL", &nA3), nullptr);
  EXPECT_EQ(nA3, 1);
}

TEST_F(Contexte, AFailedLoadLeavesTheListAsItWas) {
  _CXErrorModule0 clErreur;
  EXPECT_EQ(pclAjoute("ABSENTE.VJL", nullptr, &clErreur), nullptr);
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 1029u);
  EXPECT_EQ(m_ctx.nGetNbVJL(), 0);
}

TEST_F(Contexte, FindsElementsAndUnloadsTheirCodeWithTheLibrary) {
  std::vector<u8> vBloc;
  assembleur::STErreurAsm stErreur;
  ASSERT_TRUE(assembleur::bAssembleBloc(".bloc version=8\n.traitement Somme objet=0x100 code=1\n    Leave\n", vBloc,
                                        &stErreur))
      << stErreur.sMessage;
  CFichierBibliotheque f;
  f.nFormat = 320;
  f.Ajoute({.sNomLogique = L"COLLECTION", .nType = 2, .tabLangues = {{1, "x"}},
            .sCode = std::string(vBloc.begin(), vBloc.end())});
  Ecrit(f, "CODE.VJL");
  int nSlot = -1;
  CFichierVJLContexte* pcl = pclAjoute("CODE.VJL", &nSlot);
  ASSERT_NE(pcl, nullptr);
  CFichierVJLPhysique* pclFichier = pcl->pclGetFichier();
  CVJLIndex* p = pclFichier->pclGetIndex(L"collection", nullptr, nullptr);
  ASSERT_NE(p, nullptr);

  // The element's code block goes into the context's code block.
  CSimpleBuffer b;
  ASSERT_TRUE(pclFichier->bGetBufferCode(p, &b));
  CVJBufferMark clBloc;
  clBloc.Set(b.pGetData(), static_cast<unsigned long>(b.nGetSize()));
  clBloc.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  CElementExecution clElement;
  clElement.m_pclContexte = &m_ctx;
  ASSERT_TRUE(m_ctx.pclGetBlocCode()->bChargeElement(clBloc, &clElement, false, pcl));
  p->SetElementExecution(m_ctx.pclGetBlocCode(), &clElement);
  EXPECT_EQ(p->pclGetElementExecution(m_ctx.pclGetBlocCode()), &clElement);
  CInfoProchainAppel clInfo;
  EXPECT_NE(m_ctx.vpclGetInfoTraitementMono(0x100, 1, clInfo, nullptr, nullptr), nullptr);

  // Unloading the library unloads its code.
  ASSERT_TRUE(m_ctx.bDechargeVJL(nSlot, nullptr, nullptr));
  EXPECT_EQ(m_ctx.vpclGetInfoTraitementMono(0x100, 1, clInfo, nullptr, nullptr), nullptr);
  EXPECT_EQ(Ch().nGetNbVJL(), 0);
}

// A collection declared in a context, recording its termination and its
// end in a journal shared by the test.
class CCollectionTest final : public CContexteCollectionProcedure {
 public:
  CCollectionTest(std::string sNom, CFichierVJLContexte* pclVJL, std::vector<std::string>& tabJournal,
                  bool bEchec = false)
      : CContexteCollectionProcedure(nullptr, nullptr), m_sNom(std::move(sNom)), m_pclVJL(pclVJL), m_tabJournal(tabJournal), m_bEchec(bEchec) {}
  ~CCollectionTest() override { m_tabJournal.push_back("detruite " + m_sNom); }
  CFichierVJLContexte* vpclGetFichierVJL() const override { return m_pclVJL; }
  bool vbExecuteTerminaison(CVM* pclVM, CXError*) override {
    m_tabJournal.push_back("terminaison " + m_sNom + (pclVM != nullptr ? "" : " sans machine"));
    return !m_bEchec;
  }
  void vTermine(CVM*) override { m_tabJournal.push_back("fin " + m_sNom); }

 private:
  std::string m_sNom;
  CFichierVJLContexte* m_pclVJL;
  std::vector<std::string>& m_tabJournal;
  bool m_bEchec;
};

// A library with a project element whose code holds one treatment, and a
// link block.
CFichierBibliotheque BibliothequeProjet(u64 nObjet) {
  std::vector<u8> vBloc;
  assembleur::STErreurAsm stErreur;
  const std::string sSource =
      ".bloc version=8\n.traitement Init objet=" + std::to_string(nObjet) + " code=1\n    Leave\n";
  EXPECT_TRUE(assembleur::bAssembleBloc(sSource.c_str(), vBloc, &stErreur)) << stErreur.sMessage;
  CFichierBibliotheque f;
  f.nFormat = 801;
  f.bBlocVersion = true;
  f.sBlocLink = test::sBlocLink(2, 0, {{.nType = 1, .sNom = L"Jour", .tabMembres = {L"Lundi"}}});
  f.Ajoute({.sNomLogique = L"PROJET", .nType = 4097, .tabLangues = {{1, "x"}},
            .sCode = std::string(vBloc.begin(), vBloc.end())});
  return f;
}

TEST_F(Contexte, InitialisingALibraryReadsItsLinksAndLoadsTheProjectCodeOnce) {
  Ecrit(BibliothequeProjet(0x100), "P1.VJL");
  Ecrit(BibliothequeProjet(0x200), "P2.VJL");
  CGestPOOExec& clGest = m_clGest;
  m_ctx.SetGestPOO(&clGest);
  const std::wstring s1 = W("P1.VJL"), s2 = W("P2.VJL");
  CContexteExecution::STOuvreVJL st;
  st.pszNom = s1.c_str();
  _CXErrorModule0 clErreur;
  CFichierVJLContexte* p1 = m_ctx.pclChargeInitialiseVJL(st, nullptr, nullptr, &clErreur);
  ASSERT_NE(p1, nullptr) << clErreur.pszGetDebugMessage();
  EXPECT_TRUE(p1->bInitialise());
  EXPECT_TRUE(p1->clGetDynamicLinker().bLu());
  EXPECT_EQ(p1->clGetDynamicLinker().nGetNbLink(), 1);
  EXPECT_EQ(p1->pclGetGestPOO(), &clGest);
  ASSERT_EQ(m_ctx.nGetNbElementExecution(), 1);
  CElementExecution* pclElement = m_ctx.pclGetElementExecution(0);
  EXPECT_EQ(pclElement->m_pclFichierVJL, p1);
  EXPECT_EQ(pclElement->m_clNomLogique, CTString(L"PROJET"));
  CInfoProchainAppel clInfo;
  EXPECT_NE(m_ctx.vpclGetInfoTraitementMono(0x100, 1, clInfo, nullptr, nullptr), nullptr);
  // Again: already initialised, nothing more.
  EXPECT_TRUE(m_ctx._bInitialiseVJL(p1, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(m_ctx.nGetNbElementExecution(), 1);
  // A second library is initialised, its links read, but the project code
  // of the context was loaded already; a link table given takes its links.
  st.pszNom = s2.c_str();
  CFichierVJLContexte* p2 = m_ctx.__pclChargeVJL(st, nullptr, nullptr);
  ASSERT_NE(p2, nullptr);
  CDynamicLinker clLinker;
  ASSERT_TRUE(m_ctx._bInitialiseVJL(p2, nullptr, &clLinker, nullptr, nullptr));
  EXPECT_TRUE(p2->clGetDynamicLinker().bLu());
  EXPECT_EQ(clLinker.nGetNbLink(), 1);
  EXPECT_EQ(m_ctx.nGetNbElementExecution(), 1);
  EXPECT_EQ(m_ctx.vpclGetInfoTraitementMono(0x200, 1, clInfo, nullptr, nullptr), nullptr);
  // Unloading the first library takes its element and its code with it.
  EXPECT_TRUE(m_ctx.bDechargeVJL(p1, nullptr, nullptr));
  EXPECT_EQ(m_ctx.nGetNbElementExecution(), 0);
  EXPECT_EQ(m_ctx.vpclGetInfoTraitementMono(0x100, 1, clInfo, nullptr, nullptr), nullptr);
}

TEST_F(Contexte, AnInitialisationThatFailsUnloadsTheLibraryAgain) {
  CFichierBibliotheque f = BibliothequeProjet(0x100);
  f.sBlocLink = test::sBlocLink(2, 0, {{.nType = 1, .sNom = L"E"}}, 100000);  // damaged
  Ecrit(f, "ABIME.VJL");
  CGestPOOExec& clGest = m_clGest;
  m_ctx.SetGestPOO(&clGest);
  const std::wstring s = W("ABIME.VJL");
  CContexteExecution::STOuvreVJL st;
  st.pszNom = s.c_str();
  _CXErrorModule0 clErreur;
  EXPECT_EQ(m_ctx.pclChargeInitialiseVJL(st, nullptr, nullptr, &clErreur), nullptr);
  EXPECT_TRUE(test::bAMessage(clErreur, 28003));
  EXPECT_EQ(st.nSlot, -1);
  EXPECT_EQ(Ch().nGetNbVJL(), 0);
}

// Unloading a library with a machine: the termination code of its
// collections (last declared first), then of its classes; then its
// collections and classes end and its collection descriptions go. The
// collections of other libraries stay. A termination that fails keeps the
// library in its slot.
TEST_F(Contexte, UnloadingRunsTheTerminationOfItsCollectionsThenClasses) {
  test::CEnvironnementVM env;
  test::CVMTenue vm(env.pclCreeProjet());
  Ecrit(Simple(), "A.VJL");
  Ecrit(Simple(), "B.VJL");
  int nA = -1;
  CFichierVJLContexte* pA = pclAjoute("A.VJL", &nA);
  CFichierVJLContexte* pB = pclAjoute("B.VJL");
  ASSERT_TRUE(pA != nullptr && pB != nullptr);
  // The machine's class loader, with a class of each library, started.
  test::CClassesAssemblees clClasses(m_ctx);
  ASSERT_TRUE(clClasses.bCharge(".classe CA\n.membre N I4\n", vm.pcl(), pA)) << clClasses.sErreur();
  ASSERT_TRUE(clClasses.bCharge(".classe CB\n.membre N I4\n", vm.pcl(), pB)) << clClasses.sErreur();
  CKLClass* pclA = clClasses.pclClasse(L"CA");
  CKLClass* pclB = clClasses.pclClasse(L"CB");
  ASSERT_TRUE(pclA != nullptr && pclB != nullptr);
  pclA->AddRef();  // read after the loader lets them go
  pclB->AddRef();
  const CGestPOOExec& clGest = clClasses.clGest();
  std::vector<std::string> tab;
  m_ctx.AjouteCollection(new CCollectionTest("A1", pA, tab));
  m_ctx.AjouteCollection(new CCollectionTest("B1", pB, tab));
  m_ctx.AjouteCollection(new CCollectionTest("A2", pA, tab));
  CElementExecution clElementA, clElementB;
  clElementA.m_pclFichierVJL = pA;
  clElementB.m_pclFichierVJL = pB;
  m_ctx._pclCreeDescriptionCollection(&clElementA);
  m_ctx._pclCreeDescriptionCollection(&clElementB);
  m_ctx._pclCreeDescriptionCollection(&clElementA);

  ASSERT_TRUE(m_ctx.bDechargeVJL(nA, vm.pcl(), nullptr));
  EXPECT_EQ(tab, (std::vector<std::string>{"terminaison A2", "terminaison A1", "fin A2", "detruite A2", "fin A1",
                                           "detruite A1"}));
  // A's class ended and went; B's stays started.
  EXPECT_TRUE(pclA->bTerminee());
  EXPECT_EQ(clGest.tabGetClasseInitialisee(), std::vector<CKLClass*>{pclB});
  EXPECT_EQ(clClasses.pclClasse(L"CA"), nullptr);
  EXPECT_EQ(m_ctx.nGetNbCollection(), 1);
  EXPECT_EQ(m_ctx.nGetNbDescriptionCollection(), 1);
  EXPECT_EQ(m_ctx._pclGetDescriptionCollection(pB)->pclElement, &clElementB);
  EXPECT_EQ(m_ctx._pclGetDescriptionCollection(pA), nullptr);

  // B's class has a live instance and refuses to end (1139): B stays, its
  // collection too.
  tab.clear();
  CInstanceClasse* pclInstance = pclB->pclInitInstance(1, L"b", vm.pcl(), nullptr);
  ASSERT_NE(pclInstance, nullptr);
  CXError clErreur(&gstMyModuleInfo0);
  EXPECT_FALSE(m_ctx.bDechargeVJL(pB, vm.pcl(), &clErreur));
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 1139u);
  EXPECT_EQ(tab, (std::vector<std::string>{"terminaison B1"}));
  EXPECT_EQ(m_ctx.pclGetVJL(2), pB);
  EXPECT_EQ(m_ctx.nGetNbCollection(), 1);
  EXPECT_FALSE(pclB->bTerminee());
  CKLClass::s_bLibereInstance(pclInstance, 0, vm.pcl());
  // Without a machine no application code runs; the ends still happen.
  tab.clear();
  EXPECT_TRUE(m_ctx.bDechargeVJL(pB, nullptr, nullptr));
  EXPECT_EQ(tab, (std::vector<std::string>{"fin B1", "detruite B1"}));
  EXPECT_EQ(m_ctx.nGetNbCollection(), 0);
  EXPECT_FALSE(pclB->bTerminee()) << "no termination without a machine";
  EXPECT_TRUE(clGest.tabGetClasseInitialisee().empty());
  EXPECT_EQ(clClasses.pclClasse(L"CB"), nullptr);
  pclA->Release();
  pclB->Release();
  EXPECT_EQ(m_ctx.nGetNbDescriptionCollection(), 0);
}

// Each context takes the next log number; item 1 of a context's
// information is forced for every context, else its parent's.
TEST(ContexteInformation, LogNumbersAndAutomaticFileCreation) {
  CContexteExecution a, b;
  EXPECT_EQ(static_cast<u16>(b.vwGetLogID() - a.vwGetLogID()), 1);
  b.m_pclParent = &a;
  EXPECT_EQ(b.vdwGetInfoContexte(1, 0), 0u);
  CContexteExecution::ms_bForceCreationAutoFichierQB = true;
  EXPECT_EQ(b.vdwGetInfoContexte(1, 0), 1u);
  EXPECT_EQ(b.vdwGetInfoContexte(2, 0), 0u);
  CContexteExecution::ms_bForceCreationAutoFichierQB = false;
}

// A library file context's record in a debug dump: a section holding a
// section with the use of its set.
TEST(ContexteInformation, DebugDumpRecordOfALibraryFileContext) {
  auto* pclEnsemble = reinterpret_cast<CEnsembleBase*>(static_cast<std::uintptr_t>(0x1122334455667788ull));
  CFichierVJLContexte cl(nullptr, CFichierVJLContexte::VJL_NOMMEE, pclEnsemble);
  CDumpBuffer clDump(nullptr);
  EXPECT_EQ(cl.eSauveDumpDebogageTrame(clDump), 0);
  const std::string s(reinterpret_cast<const char*>(clDump.pGetBuffer()), static_cast<std::size_t>(clDump.dwGetSize()));
  EXPECT_EQ(s, std::string("\x10\0\0\0\x0c\0\0\0\x88\x77\x66\x55\x44\x33\x22\x11", 16));
}

// ---- The context's face.

// A set of a given name for the element-kind lookups.
class CEnsembleNomme final : public CEnsembleBase {
 public:
  CEnsembleNomme(const wchar_t* pszNom, CContexteExecution* p) : CEnsembleBase(kPRINCIPAL, pszNom, L"", p) {}
  CContexteExecution* vpclGetContexteExecutionAutonome() override { return pclGetContexte(); }
  bool vbContexteQBAutonome() override { return false; }
  void vLibereContexte() override {}
};

// The kind of an element by name: the library slots under the context's
// own component name, then under the set of the element context given.
// A component integrated in a library file of the context is found with
// its offset and opened through the loader.
TEST_F(Contexte, KindsByNameAndIntegratedComponents) {
  CFichierBibliotheque c;
  c.nFormat = 320;
  c.nFlags = 1u << 23;
  c.Ajoute({.sNomLogique = L"INTERNE", .nType = 2, .tabLangues = {{1, "dans le composant"}}});
  CFichierBibliotheque f;
  f.nFormat = 401;
  f.Ajoute({.sNomLogique = L"FEN", .nType = 2, .tabLangues = {{1, "f"}}});
  f.Ajoute({.sNomLogique = L"SOUS", .nType = 3, .tabLangues = {{1, "s"}}, .sEnsemble = L"ENS"});
  f.Ajoute({.sNomLogique = L"COMPO", .nType = 0xD0001, .tabLangues = {{0, c.sOctets()}}});
  Ecrit(f, "LIB.VJL");
  CFichierVJLContexte* p = pclAjoute("LIB.VJL");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(m_ctx.vdwGetTypeElement(L"fen", nullptr), 2u);
  EXPECT_EQ(m_ctx.vdwGetTypeElement(L"INCONNU", nullptr), 0u);
  EXPECT_EQ(m_ctx.vdwGetTypeElement(L"SOUS", nullptr), 0u);
  CEnsembleNomme clEnsemble(L"ENS", &m_ctx);
  CContexteElement clElement;
  clElement.m_pclEnsemble = &clEnsemble;
  EXPECT_EQ(m_ctx.vdwGetTypeElement(L"SOUS", &clElement), 3u);

  STOuvreVJL st;
  EXPECT_FALSE(m_ctx.vbChercheComposantIntegre(L"ABSENT", st));
  ASSERT_TRUE(m_ctx.vbChercheComposantIntegre(L"compo", st));
  CFichierVJLPhysique* pclFichier = p->pclGetFichier();
  EXPECT_STREQ(st.pszNom, pclFichier->pszGetNomFichier());
  EXPECT_EQ(st.nOffset, static_cast<u64>(pclFichier->oGetOffsetML(pclFichier->pclGetIndexComposantIntegre(L"COMPO"), 0)));
  EXPECT_EQ(st.pclParent, pclFichier);
  _CXErrorModule0 clErreur;
  CFichierVJLPhysique* pclCompo = Ch().pclChargeVJLIntegre(st, &m_ctx, &clErreur);
  ASSERT_NE(pclCompo, nullptr);
  EXPECT_NE(pclCompo, pclFichier);
  CSimpleBuffer b;
  ASSERT_TRUE(pclCompo->bGetSimpleBuffer(pclCompo->pclGetIndex(L"INTERNE", nullptr, nullptr), &b, 1));
  EXPECT_EQ(std::string(static_cast<const char*>(b.pGetData()), b.nGetSize()), "dans le composant");
  Ch().DechargeVJL(pclCompo);
  // A component described as integrated is loaded from there.
  CDescComposant stDesc;
  stDesc.m_sNom = L"COMPO";
  stDesc.m_nFlags = CDescComposant::kFLAG_INTEGRE;
  CDescComposant* pstDesc = m_ctx.clGetDescComposant().Ajoute(stDesc);
  CFichierVJLPhysique* pclPhysique = m_ctx.pclChargeComposantPhysique(pstDesc, nullptr, nullptr, &clErreur);
  ASSERT_NE(pclPhysique, nullptr);
  EXPECT_NE(pclPhysique->pclGetIndex(L"INTERNE", nullptr, nullptr), nullptr);
  Ch().DechargeVJL(pclPhysique);
}

// The project's information is the main machine's: a context hands the
// request on. Without project information the Tabulex editor is refused
// and the preview window has an empty name.
TEST(ContexteFace, ProjectInformationComesFromTheMainMachine) {
  test::CFakeStrMemAlloc alloc;
  test::CInstalleStrMemAlloc installe{&alloc};
  test::CEnvironnementVM env;
  env.m_clMain.m_strNomProgramme = L"Appli";
  CContexteExecution ctx;
  CAny v;
  ctx.vRemplitProjetInfo(12, &v, false);
  ASSERT_EQ(v.nGetType(), 16);
  CXYString<wchar_t> sTexte;
  v.__nFillString(&sTexte, nullptr);
  EXPECT_STREQ(sTexte.pszGet(), L"Appli");
  CAny v8;
  ctx.vRemplitProjetInfo(12, &v8, true);
  EXPECT_NE(v8.nGetType(), 16);  // an 8-bit text
  EXPECT_TRUE(ctx.bEditeurTabulexInterdit());
  EXPECT_STREQ(reinterpret_cast<const wchar_t*>(ctx.vuGetInfoFenetreApercu(0)), L"");
  EXPECT_EQ(ctx.vuGetInfoFenetreApercu(1), 0u);
  EXPECT_EQ(ctx.vuGetInfoFenetreApercu(2), 0u);
}

// A context whose project information allows the editor and names a
// preview window answers them.
class CContexteAvecProjet final : public CContexteExecution {
 public:
  explicit CContexteAvecProjet(CInfoProjet* p) : m_pclInfo(p) {}
  IInfoProjet* vpclGetInfoProjet() override { return m_pclInfo; }
  const wchar_t* vpszGetRepertoireDonnees() override { return L"/donnees"; }

 private:
  CInfoProjet* m_pclInfo;
};

// An engine context that keeps the project information and the directory
// substitutions it is given (the engine's own keeps only what it reads of
// them).
class CMoteurProjet final : public test::CQBContextNeutre {
 public:
  CXError* pclGetError() override { return &m_clErreur; }
  void FixeInfo(IInfoProjet* pi) override { m_piInfoProjet = pi; }
  bool bHSubstRep(const wchar_t* pszRepertoire, const wchar_t* pszSubstitut) override {
    m_tabSubstitution[pszRepertoire] = pszSubstitut != nullptr ? pszSubstitut : L"";
    return true;
  }
  CXError m_clErreur{&gstMyModuleInfo0};
  IInfoProjet* m_piInfoProjet = nullptr;
  std::map<std::wstring, std::wstring> m_tabSubstitution;
};

// The project applied to a database context: the engine context receives
// the project information, the main machine initialises it (no execution
// parameter file: nothing more to do), and the data directory is
// substituted for ".". Without project information and directory nothing
// is asked.
TEST(ContexteFace, TheProjectIsAppliedToADatabaseContext) {
  test::CEnvironnementVM env;
  test::CFakeStrMemAlloc alloc;
  test::CInstalleStrMemAlloc installe{&alloc};
  CMoteurProjet qb;
  CExecContexteQB* pclQB = CExecContexteQB::s_pclGetContexteQB(&qb);
  ASSERT_NE(pclQB, nullptr);
  auto* pclInfo = new CInfoProjet(0, nullptr);
  pclInfo->CInfoEnsembleCommunPrj::dwAddRef();
  pclInfo->m_bEditeurTabulexAutorise = 1;
  pclInfo->m_sFenetreApercu = L"FEN_Apercu";
  pclInfo->m_nApercu1 = 3;
  {
    CContexteAvecProjet ctx(pclInfo);
    EXPECT_FALSE(ctx.bEditeurTabulexInterdit());
    EXPECT_STREQ(reinterpret_cast<const wchar_t*>(ctx.vuGetInfoFenetreApercu(0)), L"FEN_Apercu");
    EXPECT_EQ(ctx.vuGetInfoFenetreApercu(1), 3u);
    _CXErrorModule0 clErreur;
    ASSERT_TRUE(ctx.vbOperationContexteQB(pclQB, &clErreur));
    EXPECT_EQ(qb.m_piInfoProjet, static_cast<IInfoProjet*>(pclInfo));
    EXPECT_EQ(qb.m_tabSubstitution[L"."], L"/donnees");
  }
  CContexteExecution ctx2;
  CMoteurProjet qb2;
  CExecContexteQB* pclQB2 = CExecContexteQB::s_pclGetContexteQB(&qb2);
  EXPECT_TRUE(ctx2.vbOperationContexteQB(pclQB2, nullptr));
  EXPECT_EQ(qb2.m_piInfoProjet, nullptr);
  EXPECT_TRUE(qb2.m_tabSubstitution.empty());
  // Without a database context, a directory cannot be substituted.
  EXPECT_FALSE(ctx2._bOperationContexteQB(nullptr, nullptr, L"/donnees", nullptr));
  pclQB2->LibereReference_PourMacro(nullptr);
  pclQB->LibereReference_PourMacro(nullptr);
  pclInfo->CInfoEnsembleCommunPrj::dwRelease();
}

// The database context a thread already uses: its record's, else one an
// own set's context gives; none otherwise.
TEST(ContexteFace, TheDatabaseContextAThreadUses) {
  test::CFakeStrMemAlloc alloc;
  test::CInstalleStrMemAlloc installe{&alloc};
  // An engine context of the real engine that no machine-side object holds.
  test::CEnvironnementVM env;
  test::CMoteurReelVM moteur(&env.m_clMain, VJ_QB_PATH, VJ_ECRIT_ANALYSE_PATH);
  IQBContextExtended* piMoteur = moteur.piCopie();
  ASSERT_NE(piMoteur, nullptr);
  CContexteExecution ctx;
  CThread clThread, clAutre;
  EXPECT_EQ(ctx.vpiUtiliseContexteQB_SansSC(&clThread, 1), nullptr);
  CExecContexteQB* pclQB = CExecContexteQB::s_pclGetContexteQB(piMoteur);  // the record's reference
  piMoteur->nExternalRelease();  // the machine-side object holds it
  ctx.pstNouveauThread_SansSC(&clThread, nullptr)->pclContexteQB = pclQB;
  EXPECT_EQ(ctx.vpiUtiliseContexteQB_SansSC(&clThread, 1), pclQB);
  EXPECT_EQ(ctx.vpiUtiliseContexteQB_SansSC(&clAutre, 1), nullptr);
  // A parent context finds it through the context of its own set.
  CContexteExecution parent;
  auto* pclEnsemble = new CEnsembleNomme(L"COMPO", &ctx);
  parent.AjouteEnsemblePropre(pclEnsemble);
  EXPECT_EQ(parent.vpiUtiliseContexteQB_SansSC(&clThread, 1), pclQB);
  EXPECT_EQ(parent._vpiGetContexteQB_SansSC(nullptr, nullptr), nullptr);
  // The parent's record of that thread takes it (one reference), and the
  // parent, which had none, makes it its own (one more).
  parent.pstNouveauThread_SansSC(&clThread, nullptr);
  EXPECT_EQ(parent.pclGetContexteQBContexte(&clThread, nullptr, nullptr), pclQB);
  EXPECT_EQ(parent.pclGetContexteQBPropre(), pclQB);
  EXPECT_EQ(pclQB->nGetRef(), 3);
  EXPECT_EQ(parent.__nChercheContexteThread_SansSC(&clThread), 0);
  EXPECT_EQ(parent.__nChercheContexteThread_SansSC(&clAutre), -1);
  // The thread's end reaches the own set's context first, then the parent:
  // both records go.
  parent.__TransmetInformationREC(CContexteExecution::kINFORMATION_FIN_THREAD, &clThread, 1);
  EXPECT_EQ(ctx.__nChercheContexteThread_SansSC(&clThread), -1);
  EXPECT_EQ(parent.__nChercheContexteThread_SansSC(&clThread), -1);
  EXPECT_EQ(pclQB->nGetRef(), 1);  // the parent's own
  parent._LibereContexteThread();
  ctx._LibereContexteThread();
}

// An enumeration of a context's elements asks the context of each own set
// the same (a context without project description lists nothing itself).
TEST(ContexteFace, AnEnumerationAsksTheContextsOfTheOwnSets) {
  class CContexteCompte final : public CContexteExecution {
   public:
    void vParcourtElementContexte(CEnumerationElementContexte& e, int nType, bool) override {
      e.vEnumereElement(L"DU_COMPOSANT", static_cast<unsigned int>(nType), 1);
    }
  };
  class CEnumeration final : public CEnumerationElementContexte {
   public:
    CEnumeration() : CEnumerationElementContexte(0, 0) {}
    int vnTraiteElement(const wchar_t* pszNom, int, unsigned int nType, int) override {
      m_tab.emplace_back(std::wstring(pszNom) + L":" + std::to_wstring(nType));
      return 0;
    }
    std::vector<std::wstring> m_tab;
  };
  CContexteCompte clComposant;
  CContexteExecution ctx;
  ctx.AjouteEnsemblePropre(new CEnsembleNomme(L"COMPO", &clComposant));
  CEnumeration e;
  ctx.vParcourtElementContexte(e, 2, false);
  EXPECT_EQ(e.m_tab, (std::vector<std::wstring>{L"DU_COMPOSANT:2"}));
}

// The name of a type word that the contexts give: the language's name
// (type 8 and type 0x108 both name the same message).
TEST(ContexteFace, TheLanguagesNameOfATypeWord) {
  test::CFakeStrMemAlloc alloc;
  test::CInstalleStrMemAlloc installe(&alloc);
  test::CEnvironnementVM env;
  test::CVMTenue vm(env.pclCreeProjet());
  CTString sAttendu;
  ASSERT_TRUE(DLLRES_bLoadString(&gstMyModuleInfo0, 28494, &sAttendu));
  for (u16 nType : {u16{8}, u16{0x108}}) {
    CXYString<wchar_t> s;
    vm->RemplitNomType(nType, s);
    EXPECT_STREQ(s.pszGet(), sAttendu.pszGet()) << nType;
  }
}

TEST(ElementsAttaches, UnloadingGivesTheCodeNumberOfThatCodeBlock) {
  CVJLFile cl;
  CVJLIndex index(&cl, L"E", L"", L"", 2, 0);
  CCodeBlocExec *pA = reinterpret_cast<CCodeBlocExec*>(0x10), *pB = reinterpret_cast<CCodeBlocExec*>(0x20);
  CElementExecution e1, e2;
  e1.m_nBlocCode = 3;
  e2.m_nBlocCode = 7;
  index.SetElementExecution(pA, &e1);
  index.SetElementExecution(pB, &e2);
  EXPECT_EQ(index.nDechargeCode(pA), 3);
  EXPECT_EQ(index.pclGetElementExecution(pA), nullptr);
  EXPECT_EQ(index.pclGetElementExecution(pB), &e2);
  EXPECT_EQ(index.nDechargeCode(pA), -1);
  EXPECT_EQ(index.nDechargeCode(pB), 7);
  index.Libere();
}

// The contexts of several threads, each with its code block, attach and
// detach the elements of one shared entry at once: each finds its own
// element and gives back its own code number, and the list ends empty.
TEST(ElementsAttaches, ThreadsOfTheirOwnCodeBlocksAttachAndDetachAtOnce) {
  CVJLFile cl;
  CVJLIndex index(&cl, L"E", L"", L"", 2, 0);
  constexpr int kTHREADS = 8;
  std::vector<CElementExecution> tabElements(kTHREADS);
  for (int t = 0; t < kTHREADS; ++t) tabElements[static_cast<std::size_t>(t)].m_nBlocCode = t;
  std::atomic<int> nEchecs{0};
  std::vector<std::thread> tab;
  for (int t = 0; t < kTHREADS; ++t) {
    tab.emplace_back([&, t] {
      auto* pclBloc = reinterpret_cast<CCodeBlocExec*>(static_cast<std::uintptr_t>(0x100 * (t + 1)));
      CElementExecution* pclElement = &tabElements[static_cast<std::size_t>(t)];
      for (int k = 0; k < 2000; ++k) {
        index.SetElementExecution(pclBloc, pclElement);
        if (index.pclGetElementExecution(pclBloc) != pclElement) ++nEchecs;
        if (index.nDechargeCode(pclBloc) != t) ++nEchecs;
      }
    });
  }
  for (std::thread& th : tab) th.join();
  EXPECT_EQ(nEchecs.load(), 0);
  for (int t = 0; t < kTHREADS; ++t) {
    auto* pclBloc = reinterpret_cast<CCodeBlocExec*>(static_cast<std::uintptr_t>(0x100 * (t + 1)));
    EXPECT_EQ(index.pclGetElementExecution(pclBloc), nullptr);
  }
  index.Libere();
}

}  // namespace
}  // namespace vj

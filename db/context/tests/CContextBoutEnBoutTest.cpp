// A whole run on the real path: a file CLIENT of 1,000 records written
// through an engine context beside its analysis, read back through a
// context, then an application naming that analysis in its project run by
// the host (vjrun) with the built machine and engine libraries, its
// start-up opening the analysis through the project's context.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "db/context/CContext.h"
#include "db/context/tests/ContexteQBTest.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/LanceHote.h"
#include "tests/support/ValeursAny.h"
#include "tests/support/assembleur/Assembleur.h"
#include "tests/support/assembleur/BibliothequeApplication.h"
#include "util/any/CAny.h"
#include "util/strings/CXYString.h"

namespace vj {

namespace {

constexpr const char* kCTXBB_ANALYSE =
    "analyse E generation=1\n"
    "table CLIENT id=1 guid=G1 abr=CL physique=client typebase=100\n"
    "rubrique CLIENT ID id=11 type=24 taille=8 cle=1\n"
    "rubrique CLIENT NAME id=12 type=2 taille=20 cle=2\n"
    "rubrique CLIENT NOTE id=13 type=15\n";

// The texts the engine makes need the string allocator the machine
// installs in a run.
class BoutEnBout : public test::STStrMemAllocInstalle, public test::ContexteQB {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"e.vjd", kCTXBB_ANALYSE));
    m_pclContexte = std::make_unique<CContext>(1);
    PrepareContexte(*m_pclContexte, 1, L"e.vjd");
  }
  void Ecrit(int nNombre) {
    for (int i = 1; i <= nNombre; ++i) {
      CAny clId = test::AnyEntier(9, static_cast<u64>(i));
      const std::string sNom = "N" + std::to_string(i % 10);
      const std::string sNote = "note of client " + std::to_string(i);
      CAny clNom = test::AnyTexte(CXYString<char>(sNom.c_str()));
      CAny clNote = test::AnyTexte(CXYString<char>(sNote.c_str()));
      ASSERT_TRUE(ctx().bHRAZ(L"CLIENT", nullptr));
      ASSERT_TRUE(ctx().bHSetItemValue(L"CLIENT", L"ID", &clId, -1)) << nErreurLevee();
      ASSERT_TRUE(ctx().bHSetItemValue(L"CLIENT", L"NAME", &clNom, -1)) << nErreurLevee();
      ASSERT_TRUE(ctx().bHSetItemValue(L"CLIENT", L"NOTE", &clNote, -1)) << nErreurLevee();
      ASSERT_TRUE(ctx().bHAjoute(L"CLIENT", 0)) << i << " " << nErreurLevee();
    }
  }
  // An item of the current record as it is typed (items from 1).
  static CAny clRubrique(CContext& cl, unsigned int n) {
    CAny clValeur;
    EXPECT_TRUE(cl.bHRecupereRubrique(&clValeur, L"CLIENT", n, -1, nullptr)) << cl.pclGetContextError()->nGetDetailId();
    return clValeur;
  }
  static std::string sTexte(CContext& cl, unsigned int n) {
    const CAny clValeur = clRubrique(cl, n);
    const char* psz = nullptr;
    if (clValeur.pclGetKind()->nGetPCASTR(&psz) == 0 && psz != nullptr) return psz;
    const wchar_t* pszW = nullptr;
    if (clValeur.pclGetKind()->nGetPCWSTR(&pszW) == 0 && pszW != nullptr) {
      std::string s;
      for (const wchar_t* p = pszW; *p != 0; ++p) s.push_back(static_cast<char>(*p));
      return s;
    }
    return "?" + std::to_string(clValeur.nGetType());
  }
  static long long llId(CContext& cl) {
    long long ll = -1;
    EXPECT_EQ(clRubrique(cl, 1).nGetINT_64(&ll), 0);
    return ll;
  }
  // The answers the application is to print, read through a context.
  void VerifieReponses(CContext& cl) {
    const i64 nCle = 500;
    ASSERT_TRUE(cl.bHLitRecherchePremier(L"CLIENT", L"ID", &nCle, sizeof nCle, 0));
    EXPECT_EQ(sTexte(cl, 2), "N0");
    EXPECT_EQ(sTexte(cl, 3), "note of client 500");
    long long nNombre = 0, nSomme = 0;
    for (bool b = cl.bHLitPremier(L"CLIENT", L"ID", 0); b && !bEnDehors(cl); b = cl.bHLitSuivant(L"CLIENT", L"ID", 0)) {
      ++nNombre;
      nSomme += llId(cl);
    }
    EXPECT_EQ(nNombre, 1000);
    EXPECT_EQ(nSomme, 500500);
    long long nN3 = 0;
    const char szN3[20] = "N3";
    for (bool b = cl.bHLitRecherchePremier(L"CLIENT", L"NAME", szN3, 2, 0); b && bTrouve(cl);
         b = cl.bHLitSuivant(L"CLIENT", L"NAME", 0)) {
      if (sTexte(cl, 2) != "N3") break;
      ++nN3;
    }
    EXPECT_EQ(nN3, 100);
  }
  static bool bEnDehors(CContext& cl) {
    bool b = true;
    EXPECT_TRUE(cl.bHEnDehors(&b, L"CLIENT"));
    return b;
  }
  static bool bTrouve(CContext& cl) {
    bool b = false;
    EXPECT_TRUE(cl.bHTrouve(&b, L"CLIENT"));
    return b;
  }
};

}  // namespace

// The file written through one context reads back through another one,
// from disk.
TEST_F(BoutEnBout, AThousandClientsWrittenAndReadThroughContexts) {
  ASSERT_NO_FATAL_FAILURE(Ecrit(1000));
  ASSERT_NO_FATAL_FAILURE(VerifieReponses(ctx()));
  ASSERT_TRUE(ctx().bHFerme(L"*"));
  CContext* pclAutre = pclNouveauContexte(L"e.vjd", 2);
  ASSERT_NO_FATAL_FAILURE(VerifieReponses(*pclAutre));
}

#if defined(VJRUN_PATH) && defined(VJ_MACHINE_PATH)
// The host runs an application whose project names the analysis: the
// machine's start-up opens it through the project's engine context (the
// machine finds and reads the analysis file), and the application ends.
TEST_F(BoutEnBout, TheHostRunsAnApplicationWhoseProjectOpensTheAnalysis) {
  ASSERT_NO_FATAL_FAILURE(Ecrit(10));
  ASSERT_TRUE(ctx().bHFerme(L"*"));
  namespace fs = std::filesystem;
  const std::string sDossier = m_clDossier.sChemin();
  fs::copy_file(VJ_MACHINE_PATH, sDossier + "/vj210vm.dylib");
  fs::copy_file(VJ_DELIVERABLE_PATH, sDossier + "/vj210qb.dylib");
  std::vector<u8> tabBloc;
  assembleur::STErreurAsm stErreur;
  ASSERT_TRUE(assembleur::bAssembleBloc(".bloc version=8\n"
                                        ".traitement Initialisation objet=0 code=0x30000\n PushInt 0\n Return\n"
                                        ".traitement Fermeture objet=0 code=0x30002\n"
                                        " PushVoid\n PushStrW \"started\"\n PushInt 1\n"
                                        " Fonction dbgSortieStandard 0 0\n PushInt 0\n Return\n",
                                        tabBloc, &stErreur))
      << stErreur.nLigne << ": " << stErreur.sMessage;
  test::STApplicationEcrite stApplication;
  stApplication.sBloc.assign(tabBloc.begin(), tabBloc.end());
  stApplication.sAnalyse = m_clDossier.W(L"e.vjd");
  const std::string sOctets = test::sBibliothequeApplication(stApplication);
  const std::string sApplication = sDossier + "/APP.VJL";
  std::FILE* pf = std::fopen(sApplication.c_str(), "wb");
  ASSERT_NE(pf, nullptr);
  std::fwrite(sOctets.data(), 1, sOctets.size(), pf);
  std::fclose(pf);
  // The engine library is unloaded as the run ends: the converters it
  // keeps for the whole process are then out of the leak checker's reach
  // (they are never freed by design), so the child runs without it.
  const char* pszAvant = std::getenv("ASAN_OPTIONS");
  const std::string sAvant = pszAvant != nullptr ? pszAvant : "";
  ::setenv("ASAN_OPTIONS", (sAvant + (sAvant.empty() ? "" : ":") + "detect_leaks=0").c_str(), 1);
  const test::STSortieHote st = test::stLanceHote(VJRUN_PATH, {"--dll", sDossier, sApplication}, sDossier);
  if (pszAvant != nullptr) {
    ::setenv("ASAN_OPTIONS", sAvant.c_str(), 1);
  } else {
    ::unsetenv("ASAN_OPTIONS");
  }
  EXPECT_EQ(st.sErreur, "");
  EXPECT_EQ(st.sSortie, "started\r\nexit code 0\n");
  EXPECT_EQ(st.nStatut, 0);
}
#endif

}  // namespace vj

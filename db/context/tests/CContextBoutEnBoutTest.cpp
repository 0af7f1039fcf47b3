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
#include "include/STManipAUB.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/LanceHote.h"
#include "tests/support/MachineConversionLiee.h"
#include "tests/support/ValeursAny.h"
#include "tests/support/assembleur/Assembleur.h"
#include "tests/support/assembleur/BibliothequeApplication.h"
#include "util/any/CAny.h"
#include "util/errors/ModuleInfo.h"
#include "vm/types/CInfoLocale.h"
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

// A filter between two language texts (wide, as the machine hands them)
// on the text key keeps the records whose key is that text.
TEST_F(BoutEnBout, AFilterBetweenTwoTextsKeepsTheRecordsOfThatKey) {
  ASSERT_NO_FATAL_FAILURE(Ecrit(100));
  test::CMachineConversionLiee clConversion;  // texts convert as under the machine
  const CAny clN3 = test::AnyTexte(CXYString<wchar_t>(L"N3"));
  STManipAUB stVide;
  stVide.nType = STManipAUB::kAnsi;
  wchar_t* pszFiltre = nullptr;
  const bool b = ctx().bHFiltreAU(&pszFiltre, L"CLIENT", L"NAME", &clN3, &clN3, stVide);
  const std::wstring sFiltre = pszFiltre != nullptr ? pszFiltre : L"?";
  ctx().FreeMemory(pszFiltre);
  ASSERT_TRUE(b) << nErreurLevee();
  EXPECT_EQ(sFiltre, L"NAME");
  int nNombre = 0;
  for (bool b = ctx().bHLitPremier(L"CLIENT", L"NAME", 0); b && !bEnDehors(ctx());
       b = ctx().bHLitSuivant(L"CLIENT", L"NAME", 0)) {
    EXPECT_EQ(sTexte(ctx(), 2), "N3");
    ++nNombre;
  }
  EXPECT_EQ(nNombre, 10);
}

#if defined(VJRUN_PATH) && defined(VJ_MACHINE_PATH)
// The application's closing code: FOR EACH CLIENT where ID = 500 prints
// its NAME and NOTE read as items, FOR EACH CLIENT along ID counts the
// records and sums ID, FOR EACH CLIENT where NAME between "N3" and "N3"
// counts them; every answer goes to the standard output.
constexpr const char* kCTXBB_PROGRAMME =
    ".bloc version=8\n"
    ".traitement Initialisation objet=0 code=0x30000\n PushInt 0\n Return\n"
    ".traitement Fermeture objet=0 code=0x30002\n"
    ".locale n I4\n.locale s I4\n.locale m I4\n"
    ".direct 2 \"CLIENT\" \"NAME\"\n.direct 2 \"CLIENT\" \"NOTE\"\n.direct 2 \"CLIENT\" \"ID\"\n"
    " PushInt 0\n StoVarLoc n\n PushInt 0\n StoVarLoc s\n PushInt 0\n StoVarLoc m\n"
    " PushStrW \"CLIENT\"\n PushStrW \"ID\"\n PushInt 500\n ParcoursAuto b:6 j:fin1\n"
    "corps1:\n"
    " PushVoid\n PushStrW \"NAME \"\n FindDirect w:0\n PushVar\n Add\n PushInt 1\n Fonction dbgSortieStandard 0 0\n"
    " PushVoid\n PushStrW \"NOTE \"\n FindDirect w:1\n PushVar\n Add\n PushInt 1\n Fonction dbgSortieStandard 0 0\n"
    " ParcoursAuto b:7 j:corps1\n"
    "fin1:\n"
    " PushStrW \"CLIENT\"\n PushStrW \"ID\"\n ParcoursAuto b:0 j:fin2\n"
    "corps2:\n"
    " IncVarLocI4 n\n PushVarLocI4 s\n FindDirect w:2\n PushVar\n Add\n StoVarLoc s\n"
    " ParcoursAuto b:7 j:corps2\n"
    "fin2:\n"
    " PushVoid\n PushStrW \"browse \"\n PushVarLocI4 n\n Add\n PushInt 1\n Fonction dbgSortieStandard 0 0\n"
    " PushVoid\n PushStrW \"sum \"\n PushVarLocI4 s\n Add\n PushInt 1\n Fonction dbgSortieStandard 0 0\n"
    " PushStrW \"CLIENT\"\n PushStrW \"NAME\"\n PushStrW \"N3\"\n PushStrW \"N3\"\n ParcoursAuto b:5 j:fin3\n"
    "corps3:\n"
    " IncVarLocI4 m\n"
    " ParcoursAuto b:7 j:corps3\n"
    "fin3:\n"
    " PushVoid\n PushStrW \"N3 \"\n PushVarLocI4 m\n Add\n PushInt 1\n Fonction dbgSortieStandard 0 0\n"
    " PushInt 0\n Return\n";

// The host runs the application whose project names the analysis, in the
// folder of its files: the machine's start-up opens the analysis through
// the project's engine context (the machine finds and reads the analysis
// file), the program reads the file through FOR EACH loops and items and
// prints its answers; a second process runs it again over the same files.
// The standard outputs of both runs.
class BoutEnBoutHote : public BoutEnBout {
 protected:
  void LanceDeuxFois(std::vector<std::string>* pSorties);
};

void BoutEnBoutHote::LanceDeuxFois(std::vector<std::string>* pSorties) {
  {
    // The file is written under the machine's locale, as an application's
    // process writes it: its text keys take the machine's sort weights.
    IInfoLocale* piAvant = CInformationDLL::ms_piInfoLocale;
    std::unique_ptr<CInfoLocale> pclLocale(CInfoLocale::s_pclCreeInfoLocale());
    Ecrit(1000);
    CInformationDLL::ms_piInfoLocale = piAvant;
  }
  if (HasFatalFailure()) return;
  ASSERT_TRUE(ctx().bHFerme(L"*"));
  namespace fs = std::filesystem;
  const std::string sDossier = m_clDossier.sChemin();
  fs::copy_file(VJ_MACHINE_PATH, sDossier + "/vj210vm.dylib");
  fs::copy_file(VJ_DELIVERABLE_PATH, sDossier + "/vj210qb.dylib");
  std::vector<u8> tabBloc;
  assembleur::STErreurAsm stErreur;
  ASSERT_TRUE(assembleur::bAssembleBloc(kCTXBB_PROGRAMME, tabBloc, &stErreur))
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
  for (int nProcessus = 1; nProcessus <= 2; ++nProcessus) {
    const test::STSortieHote st = test::stLanceHote(VJRUN_PATH, {"--dll", sDossier, sApplication}, sDossier, true);
    EXPECT_EQ(st.sErreur, "") << nProcessus;
    EXPECT_EQ(st.nStatut, 0) << nProcessus;
    pSorties->push_back(st.sSortie);
  }
  if (pszAvant != nullptr) {
    ::setenv("ASAN_OPTIONS", sAvant.c_str(), 1);
  } else {
    ::unsetenv("ASAN_OPTIONS");
  }
}

// ID 500 found by a FOR EACH search reads NAME "N0" and its NOTE as items;
// the browse along ID counts 1,000 records summing 500,500; the bounded FOR
// EACH on NAME between "N3" and "N3" counts 100; both processes print the
// same from disk.
TEST_F(BoutEnBoutHote, TheHostRunsAnApplicationThatReadsTheFileThroughItsLoopsAndItems) {
  std::vector<std::string> tabSorties;
  ASSERT_NO_FATAL_FAILURE(LanceDeuxFois(&tabSorties));
  ASSERT_EQ(tabSorties.size(), 2u);
  for (const std::string& s : tabSorties) {
    EXPECT_EQ(s, "NAME N0\r\nNOTE note of client 500\r\nbrowse 1000\r\nsum 500500\r\nN3 100\r\nexit code 0\n");
  }
}
#else
// The build names the host and the machine beside the engine's tests: a
// build that lost them fails here rather than running nothing.
TEST(BoutEnBoutHote, TheHostAndTheMachineAreBuiltBesideTheTests) {
  FAIL() << "VJRUN_PATH or VJ_MACHINE_PATH is not defined: the host test cannot run";
}
#endif

}  // namespace vj

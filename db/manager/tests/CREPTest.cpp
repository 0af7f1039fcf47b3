#include "db/manager/CREP.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "db/analysis/CVJDANALYSE.h"
#include "db/clientserver/CCacheManager.h"
#include "db/module/CXErrorModule7.h"
#include "db/tables/tests/TableAccesLocaleTest.h"
#include "tests/support/ConnecteurServeurScripte.h"
#include "tests/support/CorpsRequeteLu.h"
#include "tests/support/DossierTemporaire.h"
#include "tests/support/ProcessusTest.h"
#include "tests/support/assembleur/analyse/EcrivainAnalyse.h"
#include "util/buffers/CSimpleBuffer.h"
#include "util/containers/CHashTableBounce.h"
#include "util/platform/WinProfile.h"
#include "util/platform/WinUtf8.h"

namespace vj {
namespace {

using test::CDossierTemporaire;
using test::CProcessusEnfant;

class ListeREP : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_dossier.bCree());
    m_sHomeAvant = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
    ::setenv("HOME", m_dossier.sChemin().c_str(), 1);
    SetProfileHomeDirectory(m_dossier.sChemin().c_str());
    // A clean stages the list in the temporary folder: the test's own, so
    // that what a killed child leaves there goes with it.
    const char* pszTemp = std::getenv("TMPDIR");
    m_bTempAvant = pszTemp != nullptr;
    m_sTempAvant = m_bTempAvant ? pszTemp : "";
    std::filesystem::create_directory(m_dossier.A("tmp"));
    ::setenv("TMPDIR", m_dossier.A("tmp").c_str(), 1);
  }
  void TearDown() override {
    SetProfileHomeDirectory(nullptr);
    ::setenv("HOME", m_sHomeAvant.c_str(), 1);
    if (m_bTempAvant) {
      ::setenv("TMPDIR", m_sTempAvant.c_str(), 1);
    } else {
      ::unsetenv("TMPDIR");
    }
  }
  std::string sLit(const std::string& sNom) const {
    std::ifstream f(m_dossier.A(sNom), std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }
  void Ecrit(const std::string& sNom, const std::string& s) const {
    std::ofstream f(m_dossier.A(sNom), std::ios::binary);
    f << s;
  }
  // A list object on "liste.rep" of the folder (no record in QBREP.INI).
  void Ouvre(CREP& cl) const {
    cl.SetManagement(3);
    cl.xOpenSpecific(m_dossier.wChemin().c_str(), L"liste");
  }
  // Every entry of the list: "guid|logical|path[|server|address|base]".
  std::vector<std::wstring> tabEntrees(CREP& cl, bool bServeur = true) {
    std::vector<std::wstring> tab;
    void* h = nullptr;
    wchar_t szG[33], szL[261], szC[261];
    CInfoRepCS clS;
    for (bool b = cl.xbGetFirst(&h, szG, 33, szL, 261, szC, 261, bServeur ? &clS : nullptr, 0, 0); b;
         b = cl.xbGetNext(&h, szG, 33, szL, 261, szC, 261, bServeur ? &clS : nullptr)) {
      std::wstring s = std::wstring(szG) + L"|" + szL + L"|" + szC;
      if (bServeur && clS.bIsOnServeur()) {
        s += std::wstring(L"|") + clS.pszGetServerName() + L"|" + clS.pszGetServerIP() + L"|" +
             clS.pszGetDataBaseName();
      }
      tab.push_back(s);
    }
    EXPECT_EQ(h, nullptr);
    return tab;
  }
  // The logical names of a browse that checks each entry as it goes.
  static std::vector<std::wstring> tabNomsVerifies(CREP& cl) {
    void* h = nullptr;
    wchar_t szL[261];
    std::vector<std::wstring> tab;
    for (bool b = cl.xbGetFirst(&h, nullptr, 0, szL, 261, nullptr, 0, nullptr, 1, 1); b;
         b = cl.xbGetNext(&h, nullptr, 0, szL, 261, nullptr, 0, nullptr)) {
      tab.push_back(szL);
    }
    return tab;
  }
  static unsigned nErreur(const CXError& cl) { return cl.nGetUserErrorCode(); }

  CDossierTemporaire m_dossier;
  std::string m_sHomeAvant;
  std::string m_sTempAvant;
  bool m_bTempAvant = false;
};

constexpr const char* kEntete =
    ";Talmor - Quill Base V7.00 - REP V7.00\r\n"
    ";Do not edit. Please use specific tools.\r\n"
    "ANALYSISGUID=\t;Analysis GUID\r\n";

TEST_F(ListeREP, EmptyListGetsHeaderAndEqualEntriesWriteOneLine) {
  CREP cl;
  Ouvre(cl);
  EXPECT_EQ(cl.sGetNomFichier(), m_dossier.W(L"liste.rep"));
  EXPECT_EQ(sLit("liste.rep"), kEntete);
  cl.xAdd(L"{A1}", L"CLIENT", L"/data/client.fic");
  cl.xAdd(L"{A1}", L"client", L"\\data\\client.fic  ");
  cl.xAdd(L"{A1}", L"Client", L"/data/client.fic\t");
  cl.xAdd(L"{B2}", L"Caf\u00E9", L"/data/caf\u00E9.fic", L"SRV", L"10.0.0.1:4900", L"Base");
  cl.xAdd(L"{B2}", L"CAF\u00C9", L"/data/caf\u00E9.fic", L"srv", L"10.0.0.1:4900", L"BASE");
  // The golden list: the header, one local line and one server line.
  EXPECT_EQ(sLit("liste.rep"), std::string(kEntete) +
                                   "LOCALIZATION_UTF8={A1}\tCLIENT\t/data/client.fic\r\n"
                                   "LOCALIZATION_CS_UTF8={B2}\tCaf\xC3\xA9\t/data/caf\xC3\xA9.fic\tSRV\t10.0.0.1:4900\tBase\r\n");
  EXPECT_FALSE(cl.bIsOpen());
  EXPECT_EQ(cl.nGetProfondeur(), 0);
  EXPECT_EQ(tabEntrees(cl), (std::vector<std::wstring>{L"{A1}|CLIENT|/data/client.fic",
                                                        L"{B2}|Caf\u00E9|/data/caf\u00E9.fic|SRV|10.0.0.1:4900|Base"}));
  EXPECT_EQ(tabEntrees(cl, false), (std::vector<std::wstring>{L"{A1}|CLIENT|/data/client.fic"}));
}

// A list the process may not write. A process with rights over every file
// (the tests run as root) reads it from a child that gave them up.
TEST_F(ListeREP, ReadOnlyListGetsNoHeaderAndAdditionsDoNothing) {
  Ecrit("liste.rep", "");
  ASSERT_EQ(::chmod(m_dossier.A("liste.rep").c_str(), 0444), 0);
  const auto Ajoute = [&] {
    CREP cl;
    Ouvre(cl);
    cl.xAdd(L"{A1}", L"CLIENT", L"/data/client.fic");
    cl.SetManagement(0);
  };
  if (::access(m_dossier.A("liste.rep").c_str(), W_OK) != 0) {
    Ajoute();
  } else {
    constexpr uid_t kPERSONNE = 65534;
    ASSERT_EQ(::chmod(m_dossier.sChemin().c_str(), 0755), 0);
    CProcessusEnfant clEnfant([&] {
      if (::setgid(kPERSONNE) != 0 || ::setuid(kPERSONNE) != 0) return 2;
      // Without the rights, the list is truly read-only to it.
      if (::access(m_dossier.A("liste.rep").c_str(), W_OK) == 0) return 3;
      Ajoute();
      return 0;
    });
    ASSERT_TRUE(clEnfant.bLance());
    EXPECT_EQ(clEnfant.nAttend(), 0);
  }
  EXPECT_EQ(sLit("liste.rep"), "");
}

TEST_F(ListeREP, ManagementModeZeroAddsNothing) {
  CREP cl;
  Ouvre(cl);
  cl.SetManagement(0);
  cl.xAdd(L"{A1}", L"CLIENT", L"/data/client.fic");
  EXPECT_EQ(sLit("liste.rep"), kEntete);
}

TEST_F(ListeREP, LinesAreReadAsTheirKeywordsAndFieldsSay) {
  Ecrit("liste.rep",
        std::string(kEntete) +
            "  LOCALIZATION={W1}\tCAF\xC9 \t /x/caf\xE9.fic   ; a comment\r\n"  // Windows-1252, comment, blanks
            "localization_utf8={X}\tL\t/p\r\n"                                  // keywords keep their case
            "LOCALIZATIONX={X}\tL\t/p\r\n"
            "LOCALIZATION_UTF8={X}\tonly one tab\r\n"
            "LOCALIZATION_CS={S1}\tSRV\t/s/p.fic\tname\taddr\tdb\textra\r\n"
            "LOCALIZATION_UTF8={L1}\tLOC\t/l/p.fic\tignored\n"
            "\r\n"
            "LOCALIZATION_UTF8={E}\tEND\t/e.fic");  // no line end
  CREP cl;
  Ouvre(cl);
  EXPECT_EQ(tabEntrees(cl), (std::vector<std::wstring>{L"{W1}|CAF\u00C9|/x/caf\u00E9.fic",
                                                        L"{S1}|SRV|/s/p.fic|name|addr|db", L"{L1}|LOC|/l/p.fic",
                                                        L"{E}|END|/e.fic"}));
  // A local line after a server one clears the flag and keeps the rest.
  CInfoRepCS clS;
  void* h = nullptr;
  wchar_t szG[33];
  ASSERT_TRUE(cl.xbGetFirst(&h, szG, 33, nullptr, 0, nullptr, 0, &clS, 0, 0));
  ASSERT_TRUE(cl.xbGetNext(&h, szG, 33, nullptr, 0, nullptr, 0, &clS));
  EXPECT_TRUE(clS.bIsOnServeur());
  ASSERT_TRUE(cl.xbGetNext(&h, szG, 33, nullptr, 0, nullptr, 0, &clS));
  EXPECT_FALSE(clS.bIsOnServeur());
  EXPECT_STREQ(clS.pszGetServerName(), L"name");
  CREP::GetClose(&h);
  EXPECT_EQ(h, nullptr);
  CREP::GetClose(&h);
}

TEST_F(ListeREP, AServerEntryIsValidWhenItsServerFindsTheFileInItsDatabase) {
  Ecrit("a.fic", "x");
  std::string sChemin;
  plateforme::bWideVersUTF8(m_dossier.W(L"a.fic").c_str(), sChemin);
  Ecrit("liste.rep", std::string(kEntete) + "LOCALIZATION_UTF8={1}\tA\t" + sChemin +
                         "\r\n"
                         "LOCALIZATION_CS={2}\tSA\t/s/a.fic\tsrvA\taddrA\tbase1\r\n"   // srvA has it
                         "LOCALIZATION_CS={3}\tSB\t/s/b.fic\tsrvA\taddrA\tbase1\r\n"   // srvA has not
                         "LOCALIZATION_CS={4}\tSC\t/s/c.fic\tsrvB\taddrB\tbase2\r\n"   // srvB answers nothing
                         "LOCALIZATION_CS={5}\tSD\t/s/d.fic\tsrvC\taddrC\tbase3\r\n");  // srvC is down
  CCacheManager clCaches;
  CCacheManager* pclAvant = gpclCacheManager;
  gpclCacheManager = &clCaches;
  test::CConnecteurServeurScripte clConnecteur;
  // The servers' channels made first (and held) so that their replies can
  // be scripted.
  CQBClient* pclA = clCaches.xOpenQBClient(L"srvA", &clConnecteur);
  CQBClient* pclB = clCaches.xOpenQBClient(L"srvB", &clConnecteur);
  test::CCanalServeurScripte* pclCanalA = clConnecteur.pclCanal(L"srvA");
  ASSERT_NE(pclCanalA, nullptr);
  for (const u8 by : {1, 0}) {
    test::STReponseScriptee st;
    st.tabParties[0] = {by};
    pclCanalA->AjouteReponse(st);
  }
  CREP cl;
  cl.SetConnecteurServeur(&clConnecteur);
  Ouvre(cl);
  // srvC cannot be reached: the connector refuses any new link.
  clConnecteur.m_bRefuse = true;
  const auto tabVerifies = [&](signed char bSupprime) {
    std::vector<std::wstring> tab;
    void* h = nullptr;
    wchar_t szL[261];
    CInfoRepCS clS;
    for (bool b = cl.xbGetFirst(&h, nullptr, 0, szL, 261, nullptr, 0, &clS, 1, bSupprime); b;
         b = cl.xbGetNext(&h, nullptr, 0, szL, 261, nullptr, 0, &clS)) {
      tab.push_back(szL);
    }
    return tab;
  };
  EXPECT_EQ(tabVerifies(0), (std::vector<std::wstring>{L"A", L"SA"}));
  // Each server entry was asked of its server: request 9, the database
  // then the path; every client taken was given back.
  ASSERT_EQ(pclCanalA->m_tabRequetes.size(), 2u);
  EXPECT_EQ(pclCanalA->m_tabRequetes[0].nCode, 9u);
  {
    test::CLecteurCorps clCorps(pclCanalA->m_tabRequetes[0].tabParties[0]);
    EXPECT_EQ(clCorps.s(), "base1");
    EXPECT_EQ(clCorps.s(), "/s/a.fic");
  }
  EXPECT_EQ(clCaches.nGetQBClientRef(pclA), 1u);
  EXPECT_EQ(clCaches.nGetQBClientRef(pclB), 1u);
  EXPECT_EQ(clConnecteur.m_nConnexions, 2);
  EXPECT_EQ(clConnecteur.m_nDeconnexions, 0);
  // Without the client cache no server entry holds; deleting the invalid
  // lines keeps the local one alone.
  gpclCacheManager = nullptr;
  EXPECT_EQ(tabVerifies(1), (std::vector<std::wstring>{L"A"}));
  EXPECT_EQ(tabEntrees(cl), (std::vector<std::wstring>{L"{1}|A|" + m_dossier.W(L"a.fic")}));
  gpclCacheManager = pclAvant;
  clCaches.FermeQBClient(pclA);
  clCaches.FermeQBClient(pclB);
}

TEST_F(ListeREP, LineReaderCutsLongLinesAndEndsAtALoneCR) {
  const std::string sLong(1500, 'a');
  // A CR at the end of an 80-byte chunk (offset 79) followed by its LF.
  const std::string sBord = std::string(79, 'b') + "\r\nc";
  Ecrit("lignes.rep", sLong + "\r\n" + sBord + "\rlast\r");
  CREP cl;
  cl.xInitFromREPName(m_dossier.W(L"lignes.rep").c_str());
  char sz[1024];
  bool bSuite = false;
  ASSERT_TRUE(cl._xbReadLine(sz, 1024, &bSuite));
  EXPECT_EQ(std::string(sz), std::string(1023, 'a'));
  EXPECT_TRUE(bSuite);
  ASSERT_TRUE(cl._xbReadLine(sz, 1024, &bSuite));
  EXPECT_EQ(std::string(sz), std::string(477, 'a'));
  EXPECT_FALSE(bSuite);
  ASSERT_TRUE(cl._xbReadLine(sz, 1024, &bSuite));
  EXPECT_EQ(std::string(sz), std::string(79, 'b'));
  ASSERT_TRUE(cl._xbReadLine(sz, 1024, &bSuite));
  EXPECT_STREQ(sz, "c");
  ASSERT_TRUE(cl._xbReadLine(sz, 1024, &bSuite));
  EXPECT_STREQ(sz, "last");
  EXPECT_FALSE(cl._xbReadLine(sz, 1024, &bSuite));
  cl.Close();
}

TEST_F(ListeREP, AnEntryLineOver1023BytesReadsAsItsFirst1023AndTheRestIsSkipped) {
  const std::string sChemin(1100, 'p');
  Ecrit("liste.rep", std::string(kEntete) + "LOCALIZATION_UTF8={G}\tL\t/" + sChemin + "\r\n" + ";" +
                         std::string(2000, 'c') + "\r\nLOCALIZATION_UTF8={N}\tNEXT\t/n.fic\r\n");
  CREP cl;
  Ouvre(cl);
  const std::vector<std::wstring> tab = tabEntrees(cl);
  // The first 1,023 bytes of the line, the path kept to 260 characters;
  // the rest of the answered line reads as a line of its own (no entry).
  ASSERT_EQ(tab.size(), 2u);
  EXPECT_EQ(tab[0], L"{G}|L|/" + std::wstring(259, L'p'));
  EXPECT_EQ(tab[1], L"{N}|NEXT|/n.fic");
}

TEST_F(ListeREP, AnEntryWhoseLineWouldPass1023BytesIsRefused) {
  CREP cl;
  Ouvre(cl);
  const std::wstring sLong(1000, L'x');
  unsigned nCode = 0;
  try {
    cl.xAdd(L"{G}", L"LOGIQUE", (L"/" + sLong).c_str());
  } catch (CXError& e) {
    nCode = nErreur(e);
  }
  EXPECT_EQ(nCode, CREP::kERREUR_PARAMETRE);
  EXPECT_EQ(sLit("liste.rep"), kEntete);
  EXPECT_FALSE(cl.bIsOpen());
  EXPECT_EQ(cl.nGetProfondeur(), 0);
  // Exactly 1,023 bytes with the CR LF pass.
  const std::size_t nFixe = std::string("LOCALIZATION_UTF8={G}\tL\t/\r\n").size();
  cl.xAdd(L"{G}", L"L", (L"/" + std::wstring(1023 - nFixe, L'y')).c_str());
  EXPECT_EQ(sLit("liste.rep").size(), std::string(kEntete).size() + 1023);
}

// A field that would not read back as written (a line end, which would
// make a line of its own, a ';' that would make the rest a comment, a TAB
// inside it) is refused as a line too long is: nothing is written, where
// the entry would otherwise be added again at each opening, or forge one.
TEST_F(ListeREP, AnEntryThatWouldNotReadBackAsWrittenIsRefused) {
  struct STCas {
    const wchar_t* pszLogique;
    const wchar_t* pszChemin;
    bool bServeur;
  };
  const STCas tabCas[] = {
      {L"L", L"/data/a;b/client.fic", false},
      {L"A\r\nLOCALIZATION_UTF8={F}\tFORGE\t/etc/passwd", L"/data/c.fic", false},
      {L"L", L"/data/c.fic\nLOCALIZATION_UTF8={F}\tFORGE\t/etc/passwd", false},
      {L"L\tX", L"/data/c.fic", false},
      {L"L", L"/data/c.fic\tX", false},
      {L"L", L"/data/c;d.fic", true},
      {L"L", L"/data/c\t.fic", true},
  };
  for (const STCas& c : tabCas) {
    SCOPED_TRACE(std::wstring(c.pszLogique) + L"|" + c.pszChemin);
    CREP cl;
    Ouvre(cl);
    for (int i = 0; i < 2; ++i) {
      unsigned nCode = 0;
      try {
        if (c.bServeur)
          cl.xAdd(L"{G}", c.pszLogique, c.pszChemin, L"SRV", L"10.0.0.1:4900", L"Base");
        else
          cl.xAdd(L"{G}", c.pszLogique, c.pszChemin);
      } catch (CXError& e) {
        nCode = nErreur(e);
      }
      EXPECT_EQ(nCode, CREP::kERREUR_PARAMETRE);
    }
    EXPECT_EQ(sLit("liste.rep"), kEntete);
    EXPECT_FALSE(cl.bIsOpen());
    EXPECT_EQ(cl.nGetProfondeur(), 0);
  }
  // Blanks ending the last field read back stripped: the same entry.
  CREP cl;
  Ouvre(cl);
  cl.xAdd(L"{G}", L"L", L"/data/c.fic");
  cl.xAdd(L"{G}", L"L", L"/data/c.fic \t ");
  cl.xAdd(L"{G}", L"L", L"/data/c.fic", L"SRV", L"10.0.0.1:4900", L"Base\t");
  cl.xAdd(L"{G}", L"L", L"/data/c.fic", L"SRV", L"10.0.0.1:4900", L"Base");
  EXPECT_EQ(tabEntrees(cl), (std::vector<std::wstring>{L"{G}|L|/data/c.fic", L"{G}|L|/data/c.fic|SRV|10.0.0.1:4900|Base"}));
}

TEST_F(ListeREP, ListingFiltersAndKeepsEachLineOnce) {
  CREP cl;
  Ouvre(cl);
  cl.xAdd(L"{A}", L"CLIENT", L"/d1/client.fic");
  cl.xAdd(L"{A}", L"client", L"/d2/client.fic");
  cl.xAdd(L"{A}", L"client", L"/D1/CLIENT.FIC");
  cl.xAdd(L"{B}", L"FOURNISSEUR", L"/d1/four.fic", L"SRV", L"addr", L"db");
  wchar_t* psz = nullptr;
  unsigned nCode = 0;
  try {
    cl.xBuildListREP(&psz, L"*", L"client", 0);
  } catch (CXError& e) {
    nCode = nErreur(e);
  }
  EXPECT_EQ(nCode, CREP::kERREUR_FILTRE);
  EXPECT_EQ(psz, nullptr);
  EXPECT_FALSE(cl.bIsOpen());
  cl.xBuildListREP(&psz, L"Client", L"*", 0);
  EXPECT_STREQ(psz, L"CLIENT\tclient\t/d1/\r\nclient\tclient\t/d2/");
  delete[] psz;
  cl.xBuildListREP(&psz, nullptr, nullptr, 0);
  EXPECT_STREQ(psz, L"CLIENT\tclient\t/d1/\r\nclient\tclient\t/d2/\r\nFOURNISSEUR\tfour\t/d1/\tSRV\tdb");
  delete[] psz;
  cl.xBuildListREP(&psz, L"AUTRE", nullptr, 0);
  EXPECT_STREQ(psz, L"");
  delete[] psz;
}

TEST_F(ListeREP, CheckAndDeleteRemovesExactlyTheInvalidLines) {
  Ecrit("a.fic", "x");
  Ecrit("b.fic", "x");
  CREP cl;
  Ouvre(cl);
  cl.xAdd(L"{1}", L"A", m_dossier.W(L"a.fic").c_str());
  cl.xAdd(L"{2}", L"MISSING", m_dossier.W(L"missing.fic").c_str());
  cl.xAdd(L"{3}", L"B", m_dossier.W(L"b.fic").c_str());
  cl.xAdd(L"{4}", L"GONE", m_dossier.W(L"gone.fic").c_str());
  EXPECT_EQ(tabNomsVerifies(cl), (std::vector<std::wstring>{L"A", L"B"}));
  cl.SetManagement(3);
  std::vector<std::wstring> tabReste = tabEntrees(cl);
  ASSERT_EQ(tabReste.size(), 2u);
  EXPECT_NE(tabReste[0].find(L"|A|"), std::wstring::npos);
  EXPECT_NE(tabReste[1].find(L"|B|"), std::wstring::npos);
}

TEST_F(ListeREP, DeletingALineRemovesItOnlyWhileItIsStillThere) {
  CREP clA, clB;
  Ouvre(clA);
  Ouvre(clB);
  clA.xAdd(L"{1}", L"UN", L"/1.fic");
  clA.xAdd(L"{2}", L"DEUX", L"/2.fic");
  clA.xAdd(L"{3}", L"TROIS", L"/3.fic");
  // A reads the second entry; B removes the first meanwhile (offsets move).
  void* hA = nullptr;
  wchar_t szL[261];
  ASSERT_TRUE(clA.xbGetFirst(&hA, nullptr, 0, szL, 261, nullptr, 0, nullptr, 0, 0));
  ASSERT_TRUE(clA.xbGetNext(&hA, nullptr, 0, szL, 261, nullptr, 0, nullptr));
  EXPECT_STREQ(szL, L"DEUX");
  void* hB = nullptr;
  ASSERT_TRUE(clB.xbGetFirst(&hB, nullptr, 0, szL, 261, nullptr, 0, nullptr, 0, 0));
  clB.xDelLine(&hB);
  CREP::GetClose(&hB);
  clA.xDelLine(&hA);
  EXPECT_EQ(tabEntrees(clB), (std::vector<std::wstring>{L"{3}|TROIS|/3.fic"}));
  // The browse goes on after the removed line.
  ASSERT_TRUE(clA.xbGetNext(&hA, nullptr, 0, szL, 261, nullptr, 0, nullptr));
  EXPECT_STREQ(szL, L"TROIS");
  CREP::GetClose(&hA);
  // A line that another object removed is not removed twice, nor another one.
  ASSERT_TRUE(clA.xbGetFirst(&hA, nullptr, 0, szL, 261, nullptr, 0, nullptr, 0, 0));
  ASSERT_TRUE(clB.xbGetFirst(&hB, nullptr, 0, szL, 261, nullptr, 0, nullptr, 0, 0));
  clB.xDelLine(&hB);
  CREP::GetClose(&hB);
  clB.xAdd(L"{4}", L"QUATRE", L"/4.fic");
  clA.xDelLine(&hA);
  CREP::GetClose(&hA);
  EXPECT_EQ(tabEntrees(clB), (std::vector<std::wstring>{L"{4}|QUATRE|/4.fic"}));
}

TEST_F(ListeREP, CleanKeepsEachValidEntryOnceInUTF8) {
  Ecrit("a.fic", "x");
  const std::string sA = m_dossier.A("a.fic");
  Ecrit("liste.rep", std::string(kEntete) + "LOCALIZATION={1}\tA\t" + sA + "\r\n" + "LOCALIZATION_UTF8={1}\ta\t" +
                         sA + "  \r\nLOCALIZATION_UTF8={2}\tB\t/missing.fic\r\n;comment\r\n");
  CREP cl;
  Ouvre(cl);
  cl.xClean();
  EXPECT_EQ(sLit("liste.rep"), std::string(kEntete) + "LOCALIZATION_UTF8={1}\tA\t" + sA + "\r\n");
  EXPECT_FALSE(cl.bIsOpen());
}

TEST_F(ListeREP, CleanLeavesNothingInTheTemporaryFolder) {
  // Each staging file of a clean goes when the clean ends, whatever
  // capitals the reserved names held.
  Ecrit("a.fic", "x");
  Ecrit("liste.rep", std::string(kEntete) + "LOCALIZATION_UTF8={1}\tA\t" + m_dossier.A("a.fic") + "\r\n");
  CREP cl;
  Ouvre(cl);
  for (int n = 0; n < 40; ++n) cl.xClean();
  EXPECT_TRUE(std::filesystem::is_empty(m_dossier.A("tmp")));
  EXPECT_EQ(tabEntrees(cl).size(), 1u);
}

TEST_F(ListeREP, AFileNameInUpperCaseOpensTheLowerCaseFile) {
  Ecrit("maj.rep", std::string(kEntete) + "LOCALIZATION_UTF8={1}\tA\t/a\r\n");
  CREP cl;
  cl.xInitFromREPName(m_dossier.W(L"MAJ.REP").c_str());
  EXPECT_EQ(cl.sGetNomFichier(), m_dossier.W(L"maj.rep"));
  EXPECT_EQ(cl.nGetAcces(), 0);
  cl.Close();
  EXPECT_EQ(tabEntrees(cl).size(), 1u);
}

TEST_F(ListeREP, AFileNameWithAccentsOpensTheFileWithoutThem) {
  Ecrit("ete.rep", std::string(kEntete) + "LOCALIZATION_UTF8={1}\tA\t/a\r\n");
  CREP cl;
  cl.xInitFromREPName(m_dossier.W(L"\u00C9t\u00E9.REP").c_str());
  EXPECT_EQ(cl.sGetNomFichier(), m_dossier.W(L"ete.rep"));
  cl.Close();
  EXPECT_EQ(tabEntrees(cl).size(), 1u);
  EXPECT_EQ(CREP::s_sMappeNom(L"/D\u00C9P/Caf\u00E9.REP"), L"/D\u00C9P/cafe.rep");
}

TEST_F(ListeREP, ListOfListFiles) {
  wchar_t* psz = CREP::pszGetRepList(m_dossier.W(L"data/x").c_str(), m_dossier.W(L"Compta.wdd").c_str(), L"{GUID}");
  EXPECT_STREQ(psz, L"");
  delete[] psz;
  Ecrit("compta.rep", "");
  ASSERT_TRUE(WritePrivateProfileStringW(L"{GUID}", L"REP", L"/elsewhere/compta.rep", CREP::kNOM_REDIRECTION));
  psz = CREP::pszGetRepList(m_dossier.W(L"x").c_str(), m_dossier.W(L"Compta.wdd").c_str(), L"{GUID}");
  EXPECT_EQ(std::wstring(psz), m_dossier.W(L"compta.rep") + L"\r\n" + L"/elsewhere/compta.rep");
  delete[] psz;
}

TEST_F(ListeREP, AListOpenedInADirectoryWithCapitalsIsListedUnderTheNameItsOpeningGaveIt) {
  // The opening keeps the directory as it is and maps the base name.
  std::filesystem::create_directories(m_dossier.A("Data"));
  CREP cl;
  cl.xOpenSpecific(m_dossier.W(L"Data").c_str(), L"Compta");
  EXPECT_EQ(cl.sGetNomFichier(), m_dossier.W(L"Data/compta.rep"));
  wchar_t* psz = CREP::pszGetRepList(m_dossier.W(L"Data/x").c_str(), m_dossier.W(L"Compta.wdd").c_str(), L"");
  EXPECT_EQ(std::wstring(psz), m_dossier.W(L"Data/compta.rep"));
  delete[] psz;
}

TEST_F(ListeREP, OpenSpecificRecordsTheListForTheAnalysisUnlessModeIsThree) {
  CREP cl;
  cl.xOpenSpecific(m_dossier.wChemin().c_str(), L"Autre");
  EXPECT_EQ(cl.sGetNomFichier(), m_dossier.W(L"autre.rep"));
  EXPECT_FALSE(cl.bIsOpen());
  EXPECT_EQ(sLit("autre.rep"), kEntete);
}

// Threads, one list object each (one per engine context), adding at once.
TEST_F(ListeREP, ContextsAddingAtOnceLoseAndBreakNoLine) {
  constexpr int kThreads = 6, kEntrees = 40;
  {
    CREP cl;
    Ouvre(cl);
  }
  std::vector<std::thread> tab;
  for (int t = 0; t < kThreads; ++t) {
    tab.emplace_back([this, t] {
      CREP cl;
      Ouvre(cl);
      for (int i = 0; i < kEntrees; ++i) {
        const std::wstring s = std::to_wstring(t) + L"_" + std::to_wstring(i);
        cl.xAdd((L"{" + s + L"}").c_str(), (L"T" + s).c_str(), (L"/t/" + s + L".fic").c_str());
      }
    });
  }
  for (std::thread& th : tab) th.join();
  CREP cl;
  Ouvre(cl);
  const std::vector<std::wstring> tabE = tabEntrees(cl);
  EXPECT_EQ(tabE.size(), static_cast<std::size_t>(kThreads * kEntrees));
  EXPECT_EQ(std::set<std::wstring>(tabE.begin(), tabE.end()).size(), tabE.size());
  const std::string s = sLit("liste.rep");
  EXPECT_EQ(s.compare(0, std::string(kEntete).size(), kEntete), 0);
}

// Processes adding to one list while the parent cleans it again and again
// and one child is killed in the middle: every acknowledged entry is there
// once, every line is whole.
TEST_F(ListeREP, ProcessesAddingWhileCleaningAndAKillLoseNoAcknowledgedLine) {
  constexpr int kEnfants = 3, kEntrees = 60;
  {
    CREP cl;
    Ouvre(cl);
  }
  for (int t = 0; t <= kEnfants; ++t) {
    for (int i = 0; i < kEntrees; ++i) Ecrit(std::to_string(t) + "_" + std::to_string(i) + ".fic", "x");
  }
  auto Ecrivain = [this](int t) {
    CREP cl;
    Ouvre(cl);
    for (int i = 0; i < kEntrees; ++i) {
      const std::wstring s = std::to_wstring(t) + L"_" + std::to_wstring(i);
      cl.xAdd((L"{" + s + L"}").c_str(), (L"T" + s).c_str(), m_dossier.W(s + L".fic").c_str());
      CProcessusEnfant::Rapporte(t * 1000 + i);
    }
    return 0;
  };
  std::vector<std::unique_ptr<CProcessusEnfant>> tab;
  for (int t = 0; t < kEnfants; ++t) tab.push_back(std::make_unique<CProcessusEnfant>([&Ecrivain, t] { return Ecrivain(t); }));
  CProcessusEnfant clTue([&Ecrivain] { return Ecrivain(kEnfants); });
  for (auto& p : tab) ASSERT_TRUE(p->bLance());
  CREP clParent;
  Ouvre(clParent);
  for (int n = 0; n < 8; ++n) clParent.xClean();
  clTue.TueDans(60000, kEntrees / 2);
  std::vector<std::int64_t> tabAcquis = clTue.tabRapports();
  for (auto& p : tab) {
    EXPECT_EQ(p->nAttend(), 0);
    tabAcquis.insert(tabAcquis.end(), p->tabRapports().begin(), p->tabRapports().end());
  }
  clParent.xClean();
  std::set<std::wstring> tabGUID;
  std::vector<std::wstring> tabE = tabEntrees(clParent);
  for (const std::wstring& s : tabE) tabGUID.insert(s.substr(0, s.find(L'|')));
  EXPECT_EQ(tabGUID.size(), tabE.size());
  for (std::int64_t n : tabAcquis) {
    const std::wstring s = L"{" + std::to_wstring(n / 1000) + L"_" + std::to_wstring(n % 1000) + L"}";
    EXPECT_EQ(tabGUID.count(s), 1u) << n;
  }
  // Whole lines only: each line is a header line or a complete entry.
  std::istringstream in(sLit("liste.rep"));
  std::string sLigne;
  while (std::getline(in, sLigne)) {
    ASSERT_FALSE(sLigne.empty());
    EXPECT_EQ(sLigne.back(), '\r');
    if (sLigne[0] == ';' || sLigne.rfind("ANALYSISGUID=", 0) == 0) continue;
    EXPECT_EQ(sLigne.rfind("LOCALIZATION_UTF8={", 0), 0u) << sLigne;
    EXPECT_NE(sLigne.find(".fic\r"), std::string::npos) << sLigne;
  }
}

}  // namespace
}  // namespace vj

namespace vj {
namespace {

// A list bound to an analysis "Compta" (GUID GUIDCOMPTA, one table CLIENT
// of GUID GUIDCLIENT) whose file lies in the test's folder.
class ListeREPAnalyse : public ListeREP {
 protected:
  void SetUp() override {
    ListeREP::SetUp();
    test::SErreurAnalyse err;
    ASSERT_TRUE(test::bAssembleAnalyseCodee("analyse Compta guid=GUIDCOMPTA generation=1\ntable CLIENT id=1 guid=GUIDCLIENT\n",
                                            &m_clImage, &err))
        << err.sMessage;
    m_clAnalyse.xOuvreVJD(&m_clImage, m_dossier.W(L"Compta.wdd").c_str());
  }
  CSimpleBuffer m_clImage;
  CVJDANALYSE m_clAnalyse;
};

TEST_F(ListeREPAnalyse, TheDefaultListLiesBesideTheAnalysisAndNamesItsGUID) {
  CREP cl;
  cl.xInit(&m_clAnalyse);
  cl.xAdd(L"GUIDCLIENT", L"CLIENT", L"/d/client.fic");
  EXPECT_EQ(cl.sGetNomFichier(), m_dossier.W(L"compta.rep"));
  EXPECT_EQ(sLit("compta.rep"),
            ";Talmor - Quill Base V7.00 - REP V7.00\r\n;Do not edit. Please use specific tools.\r\n"
            "ANALYSISGUID=GUIDCOMPTA\t;Analysis GUID\r\nLOCALIZATION_UTF8=GUIDCLIENT\tCLIENT\t/d/client.fic\r\n");
  cl.Term();
}

TEST_F(ListeREPAnalyse, CheckingRemovesEntriesOfUnknownTablesOrMissingFiles) {
  Ecrit("client.fic", "x");
  CREP cl;
  cl.xInit(&m_clAnalyse);
  cl.xAdd(L"GUIDAUTRE", L"AUTRE", m_dossier.W(L"client.fic").c_str());
  cl.xAdd(L"GUIDCLIENT", L"CLIENT", m_dossier.W(L"client.fic").c_str());
  cl.xAdd(L"GUIDCLIENT", L"CLIENT2", m_dossier.W(L"absent.fic").c_str());
  EXPECT_EQ(tabNomsVerifies(cl), (std::vector<std::wstring>{L"CLIENT"}));
  EXPECT_EQ(tabEntrees(cl).size(), 1u);
}

TEST_F(ListeREPAnalyse, ABrowseGoesOnInTheListThatQBREPNames) {
  Ecrit("autre.rep", std::string(kEntete) + "LOCALIZATION_UTF8={R}\tREDIRIGE\t/r.fic\r\n");
  CREP cl;
  cl.xInit(&m_clAnalyse);
  cl.xAdd(L"{D}", L"DEFAUT", L"/d.fic");
  ASSERT_TRUE(WritePrivateProfileStringW(L"GUIDCOMPTA", L"REP", m_dossier.W(L"autre.rep").c_str(),
                                         CREP::kNOM_REDIRECTION));
  EXPECT_EQ(tabEntrees(cl), (std::vector<std::wstring>{L"{D}|DEFAUT|/d.fic", L"{R}|REDIRIGE|/r.fic"}));
  // An entry of the redirected list is found there: no new line.
  CREP clAutre;
  clAutre.xInit(&m_clAnalyse);
  clAutre.xAdd(L"{R}", L"REDIRIGE", L"/r.fic");
  EXPECT_EQ(sLit("compta.rep").find("REDIRIGE"), std::string::npos);
  EXPECT_EQ(sLit("autre.rep"), std::string(kEntete) + "LOCALIZATION_UTF8={R}\tREDIRIGE\t/r.fic\r\n");
  // Naming the list itself, the browse stops at its end.
  ASSERT_TRUE(WritePrivateProfileStringW(L"GUIDCOMPTA", L"REP", m_dossier.W(L"compta.rep").c_str(),
                                         CREP::kNOM_REDIRECTION));
  CREP clSeul;
  clSeul.xInit(&m_clAnalyse);
  EXPECT_EQ(tabEntrees(clSeul), (std::vector<std::wstring>{L"{D}|DEFAUT|/d.fic"}));
  clSeul.xClean();
  EXPECT_EQ(tabEntrees(clSeul).size(), 0u);  // its file does not exist
}

TEST_F(ListeREPAnalyse, OpenSpecificRecordsTheListInQBREP) {
  ASSERT_EQ(::mkdir(m_dossier.A("sous").c_str(), 0700), 0);
  CREP cl;
  cl.xInit(&m_clAnalyse);
  cl.xOpenSpecific(m_dossier.W(L"sous").c_str(), nullptr);
  EXPECT_EQ(cl.sGetNomFichier(), m_dossier.W(L"sous/compta.rep"));
  EXPECT_EQ(CREP::s_sGetFromQBRep(L"GUIDCOMPTA"), m_dossier.W(L"sous/compta.rep"));
  wchar_t* psz = CREP::pszGetRepList(nullptr, m_dossier.W(L"Compta.wdd").c_str(), L"GUIDCOMPTA");
  EXPECT_EQ(std::wstring(psz), m_dossier.W(L"sous/compta.rep"));
  delete[] psz;
}

}  // namespace
}  // namespace vj

namespace vj {
namespace {

TEST_F(ListeREP, ACopyForAnotherContextNamesTheSameListAndIsClosed) {
  CREP cl;
  Ouvre(cl);
  cl.SetManagement(2);
  CHashTableBounce clCopies(0);
  clCopies.SetCmp(&CHashTableBounce::nPtrCompare);
  clCopies.SetHashVal(&CHashTableBounce::dwPtrHashVal);
  std::unique_ptr<CREP> pclCopie(cl.vxpclCopyContext(nullptr, &clCopies, nullptr, 0));
  ASSERT_NE(pclCopie, nullptr);
  EXPECT_EQ(pclCopie->sGetNomFichier(), cl.sGetNomFichier());
  EXPECT_EQ(pclCopie->dwGetManagement(), 2u);
  EXPECT_FALSE(pclCopie->bIsOpen());
  EXPECT_EQ(pclCopie->nGetAcces(), -1);
  void* pValeur = nullptr;
  ASSERT_TRUE(clCopies.bGetElement(&cl, &pValeur, nullptr));
  EXPECT_EQ(pValeur, pclCopie.get());
  pclCopie->xAdd(L"{C}", L"COPIE", L"/c.fic");
  EXPECT_EQ(tabEntrees(cl), (std::vector<std::wstring>{L"{C}|COPIE|/c.fic"}));
}

class ListeREPTable : public test::TableAccesLocale {};

TEST_F(ListeREPTable, ALocalTableGetsTheEntryOfItsDataFile) {
  CTableDesc* pcl = test::pclDescriptionTest();
  pcl->m_sGUIDTable = L"GUIDTABLE";
  pcl->dwAddRef();
  Prepare(pcl, L"client");
  CREP cl;
  cl.SetManagement(3);
  cl.xOpenSpecific(m_clDossier.wChemin().c_str(), L"liste");
  cl.xAdd(m_pclTable);
  void* h = nullptr;
  wchar_t szG[33], szL[261], szC[261];
  ASSERT_TRUE(cl.xbGetFirst(&h, szG, 33, szL, 261, szC, 261, nullptr, 1, 0));
  EXPECT_STREQ(szG, L"GUIDTABLE");
  EXPECT_STREQ(szL, L"CLIENT");
  EXPECT_EQ(std::wstring(szC), W(L"client.fic"));
  EXPECT_FALSE(cl.xbGetNext(&h, szG, 33, szL, 261, szC, 261, nullptr));
}

// A table whose entry would not read back as written is left out of the
// list; its opening is not failed for it.
TEST_F(ListeREPTable, ATableWhoseEntryWouldNotReadBackIsLeftOut) {
  CTableDesc* pcl = test::pclDescriptionTest();
  pcl->m_sGUIDTable = L"GUID;TABLE";
  pcl->dwAddRef();
  Prepare(pcl, L"client");
  CREP cl;
  cl.SetManagement(3);
  cl.xOpenSpecific(m_clDossier.wChemin().c_str(), L"liste");
  EXPECT_NO_THROW(cl.xAdd(m_pclTable));
  std::ifstream f(std::filesystem::path(W(L"liste.rep")), std::ios::binary);
  const std::string sListe((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  EXPECT_EQ(sListe.find("LOCALIZATION"), std::string::npos) << sListe;
  void* h = nullptr;
  EXPECT_FALSE(cl.xbGetFirst(&h, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, 0));
  EXPECT_EQ(h, nullptr);
}

}  // namespace
}  // namespace vj

namespace vj {
namespace {

// A child cleans the list, adds an entry and removes the one before, over
// and over, and is killed with SIGKILL at any moment: the list is always
// whole (its header, entries on whole lines), its first entries are there
// once, the last entry acknowledged is there and the removed ones are not.
TEST_F(ListeREP, AListKilledWhileRewrittenStaysWhole) {
  constexpr int kFixes = 20;
  for (int i = 0; i < kFixes; ++i) Ecrit("a" + std::to_string(i) + ".fic", "x");
  for (int i = 0; i < 400; ++i) Ecrit("b" + std::to_string(i) + ".fic", "x");
  {
    CREP cl;
    Ouvre(cl);
    for (int i = 0; i < kFixes; ++i) {
      cl.xAdd((L"{A" + std::to_wstring(i) + L"}").c_str(), L"A", m_dossier.W(L"a" + std::to_wstring(i) + L".fic").c_str());
    }
  }
  test::CTestCrash clCrash(11);
  int nSuivant = 0;
  clCrash.Execute(
      test::CTestCrash::nToursVoulus(8), 5, 60,
      [this, &nSuivant](int) {
        CREP cl;
        Ouvre(cl);
        for (int k = nSuivant; k < nSuivant + 400 && k < 400; ++k) {
          cl.xClean();
          cl.xAdd((L"{B" + std::to_wstring(k) + L"}").c_str(), L"B", m_dossier.W(L"b" + std::to_wstring(k) + L".fic").c_str());
          CProcessusEnfant::Rapporte(k + 1);
          void* h = nullptr;
          wchar_t szG[33];
          for (bool b = cl.xbGetFirst(&h, szG, 33, nullptr, 0, nullptr, 0, nullptr, 0, 0); b;
               b = cl.xbGetNext(&h, szG, 33, nullptr, 0, nullptr, 0, nullptr)) {
            if (k > 0 && std::wstring(szG) == L"{B" + std::to_wstring(k - 1) + L"}") {
              cl.xDelLine(&h);
              CProcessusEnfant::Rapporte(-k);
            }
          }
        }
        return 0;
      },
      [this, &nSuivant](int, const std::vector<std::int64_t>& tab) {
        const std::string s = sLit("liste.rep");
        ASSERT_EQ(s.compare(0, std::string(kEntete).size(), kEntete), 0);
        ASSERT_TRUE(s.size() >= 2 && s.compare(s.size() - 2, 2, "\r\n") == 0);
        CREP cl;
        Ouvre(cl);
        std::multiset<std::wstring> tabG;
        for (const std::wstring& e : tabEntrees(cl)) tabG.insert(e.substr(0, e.find(L'|')));
        for (int i = 0; i < kFixes; ++i) EXPECT_EQ(tabG.count(L"{A" + std::to_wstring(i) + L"}"), 1u) << i;
        std::int64_t nDernier = 0;
        for (std::int64_t n : tab) {
          if (n > 0) nDernier = std::max(nDernier, n);
          if (n < 0) EXPECT_EQ(tabG.count(L"{B" + std::to_wstring(-n - 1) + L"}"), 0u) << n;
        }
        if (nDernier > 0) EXPECT_EQ(tabG.count(L"{B" + std::to_wstring(nDernier - 1) + L"}"), 1u) << nDernier;
        // The next child goes on after what this one did (a kill between
        // an addition and its report leaves an entry that no report names).
        nSuivant = static_cast<int>(nDernier);
        for (const std::wstring& g : tabG) EXPECT_EQ(tabG.count(g), 1u) << std::string(g.begin(), g.end());
      },
      5);
}

}  // namespace
}  // namespace vj

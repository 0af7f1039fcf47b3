// Writers of a table with a full-text index killed in the middle of its
// writes: the files open again, a damaged full-text file or a record
// missing its words is detected, and a rebuild makes every check pass
// without losing an acknowledged record; a rebuild that runs in another
// process is told as such, not taken for a damaged file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "db/files/tests/FichiersQBTest.h"
#include "db/table/tests/TableTexteIntegralTest.h"
#include "tests/support/ErreurDe.h"
#include "tests/support/JaugeComptee.h"
#include "tests/support/MachineCalculTest.h"
#include "tests/support/ProcessusTest.h"
#include "tests/support/TailleCrashTest.h"

namespace vj::test {
namespace {

constexpr u32 kTICRASH_REBATIR = CTableQB::kREINDEX_TEXTE_INTEGRAL | CTableQB::kREINDEX_SANS_STAT;

class TexteIntegralCrash : public FichiersQB {
 protected:
  std::wstring Chemin() const { return W(L"textes"); }
};

// The child stops for good after the third entry of its record.
int& nTICrashEntrees() {
  static int s_n = 0;
  return s_n;
}
void TICrashArret() {
  if (++nTICrashEntrees() != 3) return;
  CProcessusEnfant::Rapporte(1);
  for (;;) ::pause();
}

TEST_F(TexteIntegralCrash, AWriterKilledInsideARecordsWordsLeavesAFileThatReadsDamagedUntilRebuilt) {
  { CTableTexte cl(Chemin(), true); cl.nAjoute("A1", "alpha beta"); }
  CProcessusEnfant clEnfant([&] {
    CTableTexte cl(Chemin(), false);
    CFTIndex::SetApresEntree(&TICrashArret);
    cl.nAjoute("A2", "un deux trois quatre cinq six");
    return 0;
  });
  ASSERT_TRUE(clEnfant.bLance());
  clEnfant.TueDans(120000, 1);
  ASSERT_EQ(clEnfant.tabRapports().size(), 1u);
  CTableTexte cl(Chemin(), false);
  // The full-text file's operation flag was on disk before the first
  // entry: the file reads as damaged.
  EXPECT_EQ(nErreurDe([&] { cl.tabCherche(L"alpha"); }), 71502u);
  cl.pclTable()->xHReindexe(cl.pclAcces(), kTICRASH_REBATIR, 0);
  EXPECT_EQ(cl.tabCherche(L"alpha"), std::vector<i64>({1}));
  for (i64 n = 1; n <= 2; ++n) {
    std::wstring s;
    EXPECT_TRUE(cl.pclTable()->vxbCheckFTIndex(cl.pclAcces(), nullptr, n, &s)) << n << " " << std::string(s.begin(), s.end());
  }
}

// The child adds records ("R<round>_<k>", each with its own word
// "w<round>x<k>" among common ones) and reports each one added; held by
// one user, its adds keep their entries in memory, written every few adds
// (the cap set low) and at each of its searches.
int nTICrashEcrivain(const std::wstring& sChemin, int nTour, int eMode) {
  if (eMode == CQBFile::HMODE_MONO) CFTIndex::mg_nMaxPendingSize = 4096;
  CTableTexte cl(sChemin, false, {}, false, true, eMode);
  for (int k = 0;; ++k) {
    const std::string sCode = "R" + std::to_string(nTour) + "_" + std::to_string(k);
    const std::string sMot = "w" + std::to_string(nTour) + "x" + std::to_string(k);
    const std::string sTexte = "commun " + sMot + " autre mot encore des mots";
    const i64 n = cl.nAjoute(sCode.c_str(), sTexte.c_str());
    if (eMode == CQBFile::HMODE_MONO && k % 50 == 49) (void)cl.tabCherche(L"commun");
    CProcessusEnfant::Rapporte(static_cast<std::int64_t>(nTour) << 32 | static_cast<std::int64_t>(k) << 8 |
                               static_cast<std::int64_t>(n & 0xFF));
  }
}

// Writers killed at random: the damage the open, a search or a check meets
// is repaired by the rebuild of the keys and the full-text indexes, after
// which every check passes and every acknowledged record's word is found.
void TICrashEcrivainsTues(const std::wstring& sChemin, int eMode) {
  { CTableTexte cl(sChemin, true); }
  CTestCrash clCrash(eMode == CQBFile::HMODE_MONO ? 29 : 23);
  int nReparations = 0;
  clCrash.Execute(
      CTestCrash::nToursVoulus(12), 5, 60, [&](int nTour) { return nTICrashEcrivain(sChemin, nTour, eMode); },
      [&](int /*nTour*/, const std::vector<std::int64_t>& tabRapports) {
        CTableTexte cl(sChemin, false, {}, false, false);
        bool bSain = true;
        try {
          cl.Ouvre();
          const i64 nDernier = cl.pclTable()->pclGetFic()->xllGetRecordCountInFile();
          for (i64 n = 1; n <= nDernier && bSain; ++n) bSain = cl.pclTable()->vxbCheckFTIndex(cl.pclAcces(), nullptr, n, nullptr);
          if (bSain) (void)cl.tabCherche(L"commun");
        } catch (const CXError&) {
          bSain = false;
        }
        if (!bSain) {
          ++nReparations;
          cl.pclTable()->xHReindexe(cl.pclAcces(), kTICRASH_REBATIR, 0);
          cl.Ouvre();
        }
        const i64 nDernier = cl.pclTable()->pclGetFic()->xllGetRecordCountInFile();
        for (i64 n = 1; n <= nDernier; ++n) {
          std::wstring s;
          ASSERT_TRUE(cl.pclTable()->vxbCheckFTIndex(cl.pclAcces(), nullptr, n, &s)) << n;
        }
        for (std::int64_t r : tabRapports) {
          const std::string sMot = "w" + std::to_string(r >> 32) + "x" + std::to_string((r >> 8) & 0xFFFFFF);
          const std::vector<i64> tab = cl.tabCherche(std::wstring(sMot.begin(), sMot.end()).c_str());
          ASSERT_EQ(tab.size(), 1u) << sMot;
          EXPECT_EQ(tab[0] & 0xFF, r & 0xFF) << sMot;
        }
      },
      20, 1);
  EXPECT_GT(clCrash.tabRapports().size(), 20u);
  ::testing::Test::RecordProperty("reparations", nReparations);
}

TEST_F(TexteIntegralCrash, KilledWritersLoseNoAcknowledgedRecordAndARebuildMakesEveryCheckPass) {
  TICrashEcrivainsTues(Chemin(), CQBFile::HMODE_MULTI);
}

// Held by one user, a kill while entries wait in memory leaves a file that
// reads as damaged: the rebuild finds every acknowledged record's words.
TEST_F(TexteIntegralCrash, KilledOneUserWritersLoseNoAcknowledgedRecordOnceRebuilt) {
  TICrashEcrivainsTues(Chemin(), CQBFile::HMODE_MONO);
}

// Two processes add records at the same time: every record has its words,
// found by a search, and every check holds.
TEST_F(TexteIntegralCrash, TwoWritingProcessesLoseNoWord) {
  { CTableTexte cl(Chemin(), true); }
  constexpr int kRECORDS = 40;
  std::vector<std::unique_ptr<CProcessusEnfant>> tabEnfants;
  for (int nProcessus = 0; nProcessus < 2; ++nProcessus) {
    tabEnfants.push_back(std::make_unique<CProcessusEnfant>([&, nProcessus] {
      CTableTexte cl(Chemin(), false);
      for (int k = 0; k < kRECORDS; ++k) {
        const std::string sCode = "P" + std::to_string(nProcessus) + "_" + std::to_string(k);
        const std::string sTexte = "commun p" + std::to_string(nProcessus) + "x" + std::to_string(k) + " fin";
        cl.nAjoute(sCode.c_str(), sTexte.c_str());
      }
      return 0;
    }));
  }
  for (auto& pcl : tabEnfants) {
    ASSERT_TRUE(pcl->bLance());
    EXPECT_EQ(pcl->nAttend(), 0);
  }
  CTableTexte cl(Chemin(), false);
  EXPECT_EQ(cl.tabCherche(L"commun").size(), static_cast<std::size_t>(2 * kRECORDS));
  for (int nProcessus = 0; nProcessus < 2; ++nProcessus)
    for (int k = 0; k < kRECORDS; ++k) {
      const std::string s = "p" + std::to_string(nProcessus) + "x" + std::to_string(k);
      EXPECT_EQ(cl.tabCherche(std::wstring(s.begin(), s.end()).c_str()).size(), 1u) << s;
    }
  for (i64 n = 1; n <= 2 * kRECORDS; ++n) EXPECT_TRUE(cl.pclTable()->vxbCheckFTIndex(cl.pclAcces(), nullptr, n, nullptr));
}

// A gauge that stops the rebuild at its third step (the data file's
// records being read, the file rebuilt cut behind its header and marked)
// until the parent signals.
class CJaugeArretee : public CJaugeComptee {
 public:
  explicit CJaugeArretee(int nArret = 3) : m_nArret(nArret) {}
  void Increase() override {
    CJaugeComptee::Increase();
    if (m_nIncrements != m_nArret) return;
    CProcessusEnfant::Rapporte(1);
    (void)CProcessusEnfant::bAttendSignal();
  }

 private:
  int m_nArret;
};

// The record of code "C7" by its key; -1 when not found.
i64 nTICrashCle(CTableTexte* pcl) {
  pcl->pclAcces()->xHRecherche(L"CODE", "C7", 2, CTableAccess::kOPT_LIRE | CTableAccess::kOPT_DEPUIS_PREMIER, 0);
  return pcl->pclAcces()->bGetHTrouve() ? pcl->pclAcces()->llHNumEnr() : -1;
}

// Another process rebuilds the full-text indexes, or the keys: while it
// runs (its read lock on the rebuilt file's header zone, the header's
// progress set), a table of this process reading that file is told a
// rebuild runs elsewhere (71506), not that the file is damaged (71502,
// which asks for a rebuild of its own); an open is refused the same way
// and rebuilds nothing, a rebuild of this process is refused. Once it
// ends, an open finds every record and rebuilds nothing.
TEST_F(TexteIntegralCrash, ARebuildRunningInAnotherProcessIsNotTakenForADamagedFile) {
  constexpr int kRECORDS = 200;
  const struct {
    const char* pszNom;
    u32 eMode;
    bool bTexte;  // the full-text file rebuilt, else the index file
  } tabCas[] = {
      {"full text", CTableQB::kREINDEX_TEXTE_INTEGRAL, true},
      {"keys", 0, false},
  };
  for (const auto& c : tabCas) {
    SCOPED_TRACE(c.pszNom);
    {
      CTableTexte cl(Chemin(), true);
      for (int k = 0; k < kRECORDS; ++k) cl.nAjoute(("C" + std::to_string(k)).c_str(), "commun mot");
    }
    CTableTexte clAvant(Chemin(), false);
    ASSERT_EQ(clAvant.tabCherche(L"commun").size(), static_cast<std::size_t>(kRECORDS));
    ASSERT_EQ(nTICrashCle(&clAvant), 8);
    CProcessusEnfant clEnfant([&] {
      CTableTexte cl(Chemin(), false);
      CJaugeArretee clJauge;
      clJauge.SetMax(1000);
      cl.pclTable()->xHReindexe(cl.pclAcces(), c.eMode, &clJauge, 0);
      return 0;
    });
    ASSERT_TRUE(clEnfant.bLance());
    ASSERT_TRUE(clEnfant.bAttendRapports(1, 60000));
    if (c.bTexte)
      EXPECT_EQ(nErreurDe([&] { (void)clAvant.tabCherche(L"commun"); }), 71506u);
    else
      EXPECT_EQ(nErreurDe([&] { (void)nTICrashCle(&clAvant); }), 71506u);
    std::unique_ptr<CTableTexte> pcl;
    EXPECT_EQ(nErreurDe([&] { pcl = std::make_unique<CTableTexte>(Chemin(), false); }), 71506u);
    EXPECT_NE(nErreurDe([&] { clAvant.pclTable()->xHReindexe(clAvant.pclAcces(), c.eMode, 0); }), 0u);
    clEnfant.Signale();
    EXPECT_EQ(clEnfant.nAttend(), 0);
    CTableTexte cl(Chemin(), false);
    EXPECT_EQ(cl.pclTable()->nGetIndexReconstruits(), 0u);
    EXPECT_EQ(cl.tabCherche(L"commun").size(), static_cast<std::size_t>(kRECORDS));
    EXPECT_EQ(nTICrashCle(&cl), 8);
  }
}

// The code of the access's current record.
std::string sTICrashCode(CTableTexte* pcl) {
  const char* p = reinterpret_cast<const char*>((*pcl->pclAcces()->vpclGetCurrentRecord())[0]);
  return std::string(p, strnlen(p, 10));
}

// The codes a browse by code meets from the access's position on, the
// step given first.
std::vector<std::string> tabTICrashSuite(CTableTexte* pcl, int eDirection) {
  std::vector<std::string> tab;
  for (pcl->pclAcces()->xHLitxxx(L"CODE", eDirection, 1, CTableAccess::kOPT_LIRE); !pcl->pclAcces()->bGetHEnDehors();
       pcl->pclAcces()->xHLitxxx(L"CODE", CTable::PARSE_SUIVANT, 1, CTableAccess::kOPT_LIRE))
    tab.push_back(sTICrashCode(pcl));
  return tab;
}

// A table of this process open before another process rebuilds the full
// text or the keys (to its end, or killed in the middle and rebuilt by a
// third process): once the rebuild is whole, the table finds the new trees
// without being opened again. The searches by the text and by the key
// find the right records, a browse begun before the rebuild goes on from
// its record, an add goes into the new trees (another process finds it and
// every check of the words passes), and nothing is rebuilt by this table;
// also when the table takes the files whole first (one user: the headers
// then read once more, not taken as they were read when shared).
TEST_F(TexteIntegralCrash, ATableOpenBeforeAnotherProcessRebuildsFindsTheNewTrees) {
  constexpr int kRECORDS = 200;
  const struct {
    const char* pszNom;
    u32 eMode;
    bool bTue;   // the first rebuild killed, a third process's done
    bool bSeul;  // the files then held whole by this table
  } tabCas[] = {
      {"full text", CTableQB::kREINDEX_TEXTE_INTEGRAL, false, false},
      {"keys", 0, false, false},
      {"full text, killed then redone", CTableQB::kREINDEX_TEXTE_INTEGRAL, true, false},
      {"keys, killed then redone", 0, true, false},
      {"full text, then one user", CTableQB::kREINDEX_TEXTE_INTEGRAL, false, true},
      {"keys, then one user", 0, false, true},
  };
  std::vector<std::string> tabCodes;
  for (int k = 0; k < kRECORDS; ++k) tabCodes.push_back("C" + std::to_string(k));
  std::vector<std::string> tabTries = tabCodes;
  std::sort(tabTries.begin(), tabTries.end());
  for (const auto& c : tabCas) {
    SCOPED_TRACE(c.pszNom);
    {
      CTableTexte cl(Chemin(), true);
      for (const std::string& s : tabCodes) cl.nAjoute(s.c_str(), "commun mot");
    }
    CTableTexte clAvant(Chemin(), false);
    ASSERT_EQ(clAvant.tabCherche(L"commun").size(), static_cast<std::size_t>(kRECORDS));
    ASSERT_EQ(nTICrashCle(&clAvant), 8);
    clAvant.pclAcces()->xHLitxxx(L"CODE", CTable::PARSE_PREMIER, 1, CTableAccess::kOPT_LIRE);
    ASSERT_EQ(sTICrashCode(&clAvant), tabTries[0]);
    // A rebuild of another process; the error it met, reported. One that
    // follows a killed one leaves the files to the rebuild to open: the
    // full-text file of a killed rebuild refuses an open (71502).
    const auto Rebatit = [&](bool bArret) {
      const unsigned int n = nErreurDe([&] {
        CTableTexte cl(Chemin(), false, {}, false, !c.bTue);
        CJaugeArretee clJauge;
        clJauge.SetMax(1000);
        CJaugeComptee clSansArret;
        clSansArret.SetMax(1000);
        cl.pclTable()->xHReindexe(cl.pclAcces(), c.eMode, bArret ? &clJauge : &clSansArret, 0);
      });
      if (n != 0) CProcessusEnfant::Rapporte(n);
      return n == 0 ? 0 : 1;
    };
    if (c.bTue) {
      CProcessusEnfant clEnfant([&] { return Rebatit(true); });
      ASSERT_TRUE(clEnfant.bLance());
      ASSERT_TRUE(clEnfant.bAttendRapports(1, 60000));
      clEnfant.Tue();
      // Left half rebuilt: damaged, to be rebuilt.
      if (c.eMode != 0)
        EXPECT_EQ(nErreurDe([&] { (void)clAvant.tabCherche(L"commun"); }), 71502u);
      else
        EXPECT_EQ(nErreurDe([&] { (void)nTICrashCle(&clAvant); }), 71502u);
    }
    {
      CProcessusEnfant clEnfant([&] { return Rebatit(false); });
      ASSERT_TRUE(clEnfant.bLance());
      EXPECT_EQ(clEnfant.nAttend(), 0);
      ASSERT_EQ(clEnfant.tabRapports(), std::vector<std::int64_t>());
    }
    const unsigned int nCtx = CDataAccess::s_nGetContextID(clAvant.pclAcces());
    if (c.bSeul)
      ASSERT_EQ(clAvant.pclTable()->xeSetMode(nCtx, CTableDisk::kMODE_MONO, clAvant.pclTable()->eGetLockMethod()),
                CTableDisk::kMODE_MULTI);
    // The browse goes on after its first record (found again by its key).
    if (!c.bTue) {
      std::vector<std::string> tabSuite;
      EXPECT_EQ(nErreurDe([&] { tabSuite = tabTICrashSuite(&clAvant, CTable::PARSE_SUIVANT); }), 0u);
      EXPECT_EQ(tabSuite, std::vector<std::string>(tabTries.begin() + 1, tabTries.end()));
    }
    EXPECT_EQ(nErreurDe([&] { EXPECT_EQ(clAvant.tabCherche(L"commun").size(), static_cast<std::size_t>(kRECORDS)); }),
              0u);
    EXPECT_EQ(nErreurDe([&] { EXPECT_EQ(nTICrashCle(&clAvant), 8); }), 0u);
    std::vector<std::string> tabTout;
    EXPECT_EQ(nErreurDe([&] { tabTout = tabTICrashSuite(&clAvant, CTable::PARSE_PREMIER); }), 0u);
    EXPECT_EQ(tabTout, tabTries);
    i64 nNouveau = -1;
    EXPECT_EQ(nErreurDe([&] { nNouveau = clAvant.nAjoute("D1", "commun neuf"); }), 0u);
    EXPECT_EQ(nNouveau, kRECORDS + 1);
    EXPECT_EQ(clAvant.tabCherche(L"neuf"), std::vector<i64>({kRECORDS + 1}));
    EXPECT_EQ(clAvant.pclTable()->nGetIndexReconstruits(), 0u);
    if (c.bSeul) (void)clAvant.pclTable()->xeSetMode(nCtx, CTableDisk::kMODE_MULTI, clAvant.pclTable()->eGetLockMethod());
    CProcessusEnfant clLecteur([&] {
      CTableTexte cl(Chemin(), false);
      if (cl.pclTable()->nGetIndexReconstruits() != 0) return 1;
      if (cl.tabCherche(L"neuf") != std::vector<i64>({kRECORDS + 1})) return 2;
      if (cl.tabCherche(L"commun").size() != static_cast<std::size_t>(kRECORDS + 1)) return 3;
      cl.pclAcces()->xHRecherche(L"CODE", "D1", 2, CTableAccess::kOPT_LIRE | CTableAccess::kOPT_DEPUIS_PREMIER, 0);
      if (!cl.pclAcces()->bGetHTrouve() || cl.pclAcces()->llHNumEnr() != kRECORDS + 1) return 4;
      for (i64 n = 1; n <= kRECORDS + 1; ++n)
        if (!cl.pclTable()->vxbCheckFTIndex(cl.pclAcces(), nullptr, n, nullptr)) return 5;
      return 0;
    });
    ASSERT_TRUE(clLecteur.bLance());
    EXPECT_EQ(clLecteur.nAttend(), 0);
  }
}

// A full-text rebuild killed at any of its steps leaves the full-text file
// damaged: an open is refused (71502), a table open before the kill is told
// the same at its search. The rebuild the error asks for then succeeds,
// with the table closed (the rebuild opens the files) or through the table
// open before the kill, and another process's open then finds every
// record's words and rebuilds nothing.
TEST_F(TexteIntegralCrash, AFullTextRebuildKilledAtAnyStepIsRedoneWithTheTableClosedOrOpen) {
  constexpr int kRECORDS = 200;
  const auto Remplit = [&] {
    CTableTexte cl(Chemin(), true);
    for (int k = 0; k < kRECORDS; ++k)
      cl.nAjoute(("C" + std::to_string(k)).c_str(), ("commun mot" + std::to_string(k)).c_str());
  };
  // The steps of a whole rebuild, counted.
  int nEtapes = 0;
  {
    Remplit();
    CTableTexte cl(Chemin(), false);
    CJaugeComptee clJauge;
    clJauge.SetMax(1000);
    cl.pclTable()->xHReindexe(cl.pclAcces(), CTableQB::kREINDEX_TEXTE_INTEGRAL, &clJauge, 0);
    nEtapes = clJauge.m_nIncrements;
  }
  // One full-text index: four quarters of the records read, the end of
  // their insertion, the load of the tree.
  ASSERT_EQ(nEtapes, 6);
  for (int nArret = 1; nArret <= nEtapes; ++nArret) {
    for (const bool bOuverte : {false, true}) {
      SCOPED_TRACE(std::to_string(nArret) + (bOuverte ? ", the table open" : ", the table closed"));
      Remplit();
      std::unique_ptr<CTableTexte> pclAvant;
      if (bOuverte) {
        pclAvant = std::make_unique<CTableTexte>(Chemin(), false);
        ASSERT_EQ(pclAvant->tabCherche(L"commun").size(), static_cast<std::size_t>(kRECORDS));
      }
      CProcessusEnfant clEnfant([&] {
        CTableTexte cl(Chemin(), false);
        CJaugeArretee clJauge(nArret);
        clJauge.SetMax(1000);
        cl.pclTable()->xHReindexe(cl.pclAcces(), CTableQB::kREINDEX_TEXTE_INTEGRAL, &clJauge, 0);
        return 0;
      });
      ASSERT_TRUE(clEnfant.bLance());
      ASSERT_TRUE(clEnfant.bAttendRapports(1, 60000));
      clEnfant.Tue();
      unsigned int nErreur = 0;
      if (bOuverte) {
        EXPECT_EQ(nErreurDe([&] { (void)pclAvant->tabCherche(L"commun"); }), 71502u);
        nErreur = nErreurDe([&] {
          pclAvant->pclTable()->xHReindexe(pclAvant->pclAcces(), CTableQB::kREINDEX_TEXTE_INTEGRAL, nullptr, 0);
        });
        EXPECT_EQ(nErreur, 0u);
        EXPECT_EQ(nErreurDe([&] {
                    EXPECT_EQ(pclAvant->tabCherche(L"commun").size(), static_cast<std::size_t>(kRECORDS));
                  }),
                  0u);
        pclAvant.reset();
      } else {
        std::unique_ptr<CTableTexte> pcl;
        EXPECT_EQ(nErreurDe([&] { pcl = std::make_unique<CTableTexte>(Chemin(), false); }), 71502u);
        pcl.reset();
        nErreur = nErreurDe([&] {
          CTableTexte cl(Chemin(), false, {}, false, false);
          cl.pclTable()->xHReindexe(cl.pclAcces(), CTableQB::kREINDEX_TEXTE_INTEGRAL, nullptr, 0);
        });
        EXPECT_EQ(nErreur, 0u);
      }
      if (nErreur != 0) continue;
      CProcessusEnfant clLecteur([&] {
        CTableTexte cl(Chemin(), false);
        if (cl.pclTable()->nGetIndexReconstruits() != 0) return 1;
        if (cl.tabCherche(L"commun").size() != static_cast<std::size_t>(kRECORDS)) return 2;
        for (int k = 0; k < kRECORDS; ++k) {
          const std::wstring sMot = L"mot" + std::to_wstring(k);
          if (cl.tabCherche(sMot.c_str()) != std::vector<i64>({k + 1})) return 3;
        }
        for (i64 n = 1; n <= kRECORDS; ++n)
          if (!cl.pclTable()->vxbCheckFTIndex(cl.pclAcces(), nullptr, n, nullptr)) return 4;
        if (nTICrashCle(&cl) != 8) return 5;
        return 0;
      });
      ASSERT_TRUE(clLecteur.bLance());
      EXPECT_EQ(clLecteur.nAttend(), 0);
    }
  }
}

// ---- A text import written in sequence (the records outside the keys and
// the full-text indexes until the rebuild at its end).

constexpr i64 kTICRASH_IMPORT = 1500;

// The text of records 1 to n: code "C<k>", text "m<k> commun".
std::wstring TICrashTexteImport(const std::wstring& sChemin, i64 n) {
  std::ofstream f(std::filesystem::path(sChemin), std::ios::binary | std::ios::trunc);
  for (i64 k = 1; k <= n; ++k) f << "\"C" << k << "\",\"m" << k << " commun\"\r\n";
  return sChemin;
}

// Every active record of the file found by a search of its own word, and
// by that search alone; the count of records in *pn.
void TICrashChaqueEnregistrementTrouve(CTableTexte* pcl, const char* pszTour, i64* pn) {
  const i64 nDernier = pcl->pclTable()->pclGetFic()->xllGetRecordCountInFile();
  i64 nActifs = 0;
  for (i64 k = 1; k <= nDernier; ++k) {
    if (!pcl->pclTable()->pclGetFic()->xbIsActiveRecord(k, nullptr)) continue;
    ++nActifs;
    pcl->Lit(k);
    const char* p = reinterpret_cast<const char*>((*pcl->pclAcces()->vpclGetCurrentRecord())[0]);
    const std::string sCode(p, strnlen(p, 10));
    ASSERT_EQ(sCode, "C" + std::to_string(k)) << pszTour << " " << k;
    const std::wstring sMot = L"m" + std::to_wstring(k);
    ASSERT_EQ(pcl->tabCherche(sMot.c_str()), std::vector<i64>({k})) << pszTour << " record " << k;
  }
  EXPECT_EQ(pcl->tabCherche(L"commun").size(), static_cast<std::size_t>(nActifs)) << pszTour;
  *pn = nActifs;
}

// An import into an empty table is written in sequence: once it returns,
// a search finds every record by its words.
TEST_F(TexteIntegralCrash, ASequentialImportLeavesEveryRecordFoundByItsWords) {
  CMachineCalculTest clMachine;  // the text's values converted
  ASSERT_TRUE(clMachine.bLiee());
  const std::wstring sTexte = TICrashTexteImport(W(L"import.txt"), 300);
  { CTableTexte cl(Chemin(), true); }
  CTableTexte cl(Chemin(), false);
  cl.pclAcces()->_xHImporteTexte(sTexte.c_str(), L"*", nullptr, 0x400, nullptr);
  i64 n = 0;
  TICrashChaqueEnregistrementTrouve(&cl, "import", &n);
  EXPECT_EQ(n, 300);
  EXPECT_EQ(cl.pclTable()->nGetIndexReconstruits(), 0);
}

// Children killed inside an import written in sequence: the next open
// rebuilds the keys and the full-text indexes the mark says are behind (or
// the damage is reported and a rebuild mends it), after which every record
// the file holds is found by a search of its word.
TEST_F(TexteIntegralCrash, AKilledSequentialImportLeavesNoRecordOutsideTheFullTextIndexes) {
  constexpr int kTICRASH_MS_MAX = 300;  // the longest delay before a kill
  CMachineCalculTest clMachine;
  ASSERT_TRUE(clMachine.bLiee());
  std::wstring sTexte;
  { CTableTexte cl(Chemin(), true); }
  auto Ecrivain = [&](int /*nTour*/) {
    CTableTexte cl(Chemin(), false);
    CProcessusEnfant::Rapporte(0);
    cl.pclAcces()->_xHImporteTexte(sTexte.c_str(), L"*", nullptr, 0x400, nullptr);
    CProcessusEnfant::Rapporte(1);
    return 0;
  };
  // kTICRASH_IMPORT records at least, as many more as this build needs to
  // outlast the delays: a fast build imports that many before the first
  // kill.
  const i64 nImport = nTailleAuDelaDesTueurs(
      kTICRASH_MS_MAX, kTICRASH_IMPORT, kTICRASH_IMPORT * 512,
      [&](long long n) { sTexte = TICrashTexteImport(W(L"import.txt"), n); }, Ecrivain,
      [&] { CTableTexte clNeuve(Chemin(), true); });
  int nDedans = 0;       // rounds killed with some records written, not all
  int nReparations = 0;  // rounds whose open reported the damage
  CTestCrash clCrash(37);
  clCrash.Execute(
      CTestCrash::nToursVoulus(8), 5, kTICRASH_MS_MAX, Ecrivain,
      [&](int nTour, const std::vector<std::int64_t>& /*tabRapports*/) {
        if (HasFatalFailure()) return;
        const std::string sTour = "round " + std::to_string(nTour);
        std::unique_ptr<CTableTexte> pcl;
        if (nErreurDe([&] { pcl = std::make_unique<CTableTexte>(Chemin(), false); }) != 0) {
          ++nReparations;
          CTableTexte cl(Chemin(), false, {}, false, false);
          cl.pclTable()->xHReindexe(cl.pclAcces(), kTICRASH_REBATIR | 0x4, 0);
          pcl = std::make_unique<CTableTexte>(Chemin(), false);
        }
        i64 n = 0;
        TICrashChaqueEnregistrementTrouve(pcl.get(), sTour.c_str(), &n);
        if (n > 0 && n < nImport) ++nDedans;
        pcl.reset();
        // The next round imports into an empty table again.
        CTableTexte clNeuve(Chemin(), true);
      },
      1, 1);
  std::printf("  %lld records, %d of %d rounds killed inside\n", static_cast<long long>(nImport), nDedans,
              CTestCrash::nToursVoulus(8));
  EXPECT_GT(nDedans, 0) << nImport << " records";
  ::testing::Test::RecordProperty("reparations", nReparations);
}

}  // namespace
}  // namespace vj::test

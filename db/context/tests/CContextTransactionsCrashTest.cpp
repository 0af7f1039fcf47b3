// Transactions of real processes: a writer killed by SIGKILL at random
// points of many transactions, or at each write of one transaction's steps,
// leaves files that open, its unfinished transaction is reported and
// undone, and every committed transaction is whole; four processes
// incrementing one counter in transactions lose no update.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "db/context/tests/ContexteTransactionsTest.h"
#include "db/files/CFileFic.h"
#include "db/items/CRecordQB.h"
#include "include/IQBTransaction.h"
#include "tests/support/ProcessusTest.h"
#include "tests/support/ProduitExecution.h"
#include "trs/fichier/FichierTransaction.h"

namespace vj::test {

namespace {

constexpr int kCTXTRSC_NOTES = 6;
// The places the notes may take: the deleted extra one's is taken again.
constexpr int kCTXTRSC_PLACES = 64;

// The writes of the engine a writer child passes before it kills itself:
// before each write of a record and of a file's zone, and after a deletion's
// record and an add's zone (0: none counted).
std::atomic<int> gnCTXTRSC_Passages{0};
void CTXTRSC_Passe(int /*ePoint*/) {
  if (gnCTXTRSC_Passages.load() > 0 && gnCTXTRSC_Passages.fetch_sub(1) == 1) ::kill(::getpid(), SIGKILL);
}
void CTXTRSC_PasseZone(const CFileFic* /*pclFichier*/, i64 /*o*/, const u8* /*pby*/, u32 /*n*/) { CTXTRSC_Passe(0); }

class TransactionsProcessus : public ContexteTransactions {
 protected:
  static std::string sNom(CContext& cl) {
    const char* psz = reinterpret_cast<const char*>(pItem(cl, 1));
    return std::string(psz, strnlen(psz, 30));
  }
  static void SetNom(CContext& cl, const std::string& s) {
    std::memset(pItem(cl, 1), 0, 30);
    std::memcpy(pItem(cl, 1), s.data(), s.size());
  }
  // A new context of the child, on the test's folder.
  std::unique_ptr<CContext> pclContexteEnfant(unsigned int nId) {
    auto pcl = std::make_unique<CContext>(nId);
    PrepareContexte(*pcl, nId, L"a.vjd");
    return pcl;
  }
  // Nothing of the files held here while the children run.
  void Libere() {
    m_tabContextes.clear();
    m_pclContexte = nullptr;
  }
  static int nMarque(CContext& cl, i64 n) {
    int e = -2;
    if (!cl.bHRecordInfo(L"Client", n, nullptr, &e, IQBContextExtended::kINFO_MARQUE_TRANSACTION))
      return -static_cast<int>(cl.pclGetContextError()->nGetUserErrorCode());
    return e;
  }
  // Transaction A changes records 1 to 3 and is killed in its commit, past
  // the commit's point, once it freed record 1 alone; transaction B, in
  // another process, then changes record 1. A's commit is finished (by a
  // new transaction on its file, or by the rollback of interrupted ones):
  // records 2 and 3 are freed, B's mark on record 1 stays, and B's rollback
  // then gives record 1 back A's value.
  void CommitCoupeFini(bool bParAnnulation) {
    // The files shared by the processes (the multi-user product's mode).
    const CProduitExecution clProduit;
    ASSERT_TRUE(ctx().bHCreation(L"Client", nullptr)) << nErreur();
    for (const char* psz : {"A", "B", "C"}) ASSERT_TRUE(bAjoute(ctx(), 0, psz)) << nErreur();
    Libere();
    const std::wstring sTrs = m_clDossier.W(L"coupee.trs");
    const std::string sChemin = m_clDossier.A("coupee.trs");
    CProcessusEnfant clCoupe([&] {
      auto pcl = pclContexteEnfant(5);
      CContext& cl = *pcl;
      if (!cl.bHTransactionDebut(sTrs.c_str(), nullptr, nullptr)) return 1;
      for (i64 n = 1; n <= 3; ++n) {
        if (!cl.bHLit(L"Client", n, 0)) return 2;
        SetNom(cl, sNom(cl) + "2");
        if (!cl.bHModifie(L"Client", n, 0)) return 3;
      }
      // The commit's point on disk, as the commit writes it, then the
      // first record freed.
      const int fd = ::open(sChemin.c_str(), O_RDWR);
      u8 ab[trs::kTAILLE_ENTETE] = {};
      trs::STEnteteTrs st;
      if (fd < 0 || ::pread(fd, ab, sizeof ab, 0) != static_cast<ssize_t>(sizeof ab) ||
          !trs::bLitEntete(ab, sizeof ab, &st))
        return 4;
      st.eEtat = trs::ETAT_VALIDEE;
      trs::EcritEntete(st, ab);
      if (::pwrite(fd, ab, sizeof ab, 0) != static_cast<ssize_t>(sizeof ab) || ::fdatasync(fd) != 0) return 5;
      if (!cl.bFreeTransactionRecord(L"Client", 1)) return 6;
      CProcessusEnfant::Rapporte(1);
      for (;;) ::pause();
    });
    ASSERT_TRUE(clCoupe.bLance());
    ASSERT_TRUE(clCoupe.bAttendRapports(1, 120000));
    clCoupe.Tue();
    const std::wstring sAutre = m_clDossier.W(L"autre.trs");
    const std::string sSignal = m_clDossier.A("annule");
    CProcessusEnfant clAutre([&] {
      auto pcl = pclContexteEnfant(6);
      CContext& cl = *pcl;
      if (!cl.bHTransactionDebut(sAutre.c_str(), nullptr, nullptr)) return 1;
      if (!cl.bHLit(L"Client", 1, 0)) return 2;
      SetNom(cl, "B-1");
      if (!cl.bHModifie(L"Client", 1, 0)) return 3;
      CProcessusEnfant::Rapporte(1);
      while (::access(sSignal.c_str(), F_OK) != 0) ::usleep(10000);
      if (!cl.bHTransactionAnnule(nullptr, nullptr)) return 4;
      return 0;
    });
    ASSERT_TRUE(clAutre.bLance());
    ASSERT_TRUE(clAutre.bAttendRapports(1, 120000));
    // Record 1 is B's while it runs (its mark cannot be read here).
    CContext* pcl = pclNouveauContexte(L"a.vjd", 1);
    EXPECT_EQ(nMarque(*pcl, 2), 1);
    if (bParAnnulation) {
      ASSERT_TRUE(pcl->bHTransactionInterrompue(sTrs.c_str()));
      ASSERT_TRUE(pcl->bHTransactionAnnule(sTrs.c_str(), nullptr)) << pcl->pclGetContextError()->nGetUserErrorCode();
      EXPECT_FALSE(pcl->bHTransactionInterrompue(sTrs.c_str()));
    } else {
      ASSERT_TRUE(pcl->bHTransactionDebut(sTrs.c_str(), nullptr, nullptr))
          << pcl->pclGetContextError()->nGetUserErrorCode();
      ASSERT_TRUE(pcl->bHTransactionFin(nullptr)) << pcl->pclGetContextError()->nGetUserErrorCode();
    }
    EXPECT_EQ(nMarque(*pcl, 2), 0);
    EXPECT_EQ(nMarque(*pcl, 3), 0);
    Libere();
    std::FILE* pf = std::fopen(sSignal.c_str(), "w");
    ASSERT_NE(pf, nullptr);
    std::fclose(pf);
    EXPECT_EQ(clAutre.nAttend(), 0);
    pcl = pclNouveauContexte(L"a.vjd", 1);
    EXPECT_EQ(sEnregistrement(*pcl, 1), "1:A2:");
    EXPECT_EQ(sEnregistrement(*pcl, 2), "2:B2:");
    EXPECT_EQ(sEnregistrement(*pcl, 3), "3:C2:");
    for (i64 n = 1; n <= 3; ++n) EXPECT_EQ(nMarque(*pcl, n), 0) << n;
  }
};

// Each transaction writes its value into the six notes, deletes the extra
// note the one before added and adds its own: a whole transaction leaves
// seven active notes of one value.
TEST_F(TransactionsProcessus, AWriterKilledInTransactionsLeavesOnlyWholeOnes) {
  ASSERT_TRUE(ctx().bHCreation(L"Client", nullptr)) << nErreur();
  for (int i = 0; i < kCTXTRSC_NOTES; ++i) ASSERT_TRUE(bAjoute(ctx(), 0, "0")) << nErreur();
  ASSERT_TRUE(bAjoute(ctx(), 0, "0")) << nErreur();  // the extra note
  Libere();
  const std::wstring sTrs = m_clDossier.W(L"notes.trs");
  std::int64_t nValide = 0;  // the value of the last commit acknowledged
  int nInterrompues = 0;
  int nAbimes = 0;  // rounds whose data file was reported damaged
  std::size_t nVus = 0;  // the reports of the rounds checked
  CTestCrash clCrash(31);
  clCrash.Execute(
      CTestCrash::nToursVoulus(16), 5, 80,
      [&](int nTour) {
        auto pcl = pclContexteEnfant(5);
        CContext& cl = *pcl;
        for (int k = 1;; ++k) {
          const std::int64_t v = static_cast<std::int64_t>(nTour + 1) * 100000 + k;
          if (!cl.bHTransactionDebut(sTrs.c_str(), nullptr, nullptr)) return 1;
          CProcessusEnfant::Rapporte(-v);
          for (int i = 1; i <= kCTXTRSC_NOTES; ++i) {
            if (!cl.bHLit(L"Client", i, 0)) return 2;
            SetNom(cl, std::to_string(v));
            if (!cl.bHModifie(L"Client", i, 0)) return 3;
          }
          // The extra note: the last active one past the six.
          bool bSupprime = false;
          for (int n = kCTXTRSC_NOTES + 1; !bSupprime; ++n) {
            int e = 0;
            if (n > kCTXTRSC_PLACES || !cl.bHEtat(&e, L"Client", n)) return 4;
            if (e == 1) bSupprime = cl.bHSupprime(L"Client", n);
          }
          if (!bAjoute(cl, 0, std::to_string(v))) return 5;
          if (!cl.bHTransactionFin(nullptr)) return 6;
          CProcessusEnfant::Rapporte(v);
        }
      },
      [&](int nTour, const std::vector<std::int64_t>& tabRapports) {
        SCOPED_TRACE(nTour);
        // The last acknowledged commit, and the transaction begun after it.
        std::int64_t nEnCours = 0;
        for (; nVus < tabRapports.size(); ++nVus) {
          const std::int64_t r = tabRapports[nVus];
          if (r > 0) {
            nValide = r;
            nEnCours = 0;
          } else {
            nEnCours = -r;
          }
        }
        CContext* pcl = pclNouveauContexte(L"a.vjd", 1);
        if (pcl->bHTransactionInterrompue(sTrs.c_str())) {
          ++nInterrompues;
          ASSERT_TRUE(pcl->bHTransactionAnnule(sTrs.c_str(), nullptr)) << pcl->pclGetContextError()->nGetUserErrorCode();
        }
        ASSERT_EQ(pcl->pclGetContextError()->eGetErrorLevel(), 1);
        EXPECT_FALSE(pcl->bHTransactionInterrompue(sTrs.c_str()));
        // A kill between an add's zone and its record, or inside the undo of
        // one, may leave counts the data file cannot hold: the open reports
        // the file damaged (70301) and a rebuild mends it. What follows then
        // holds as for a file that opened.
        {
          int e = 0;
          if (!pcl->bHEtat(&e, L"Client", 1) && pcl->pclGetContextError()->nGetUserErrorCode() == 70301) {
            ++nAbimes;
            ASSERT_TRUE(pcl->bHReindexe(L"Client", nullptr, nullptr, 0, nullptr))
                << pcl->pclGetContextError()->nGetUserErrorCode();
          }
        }
        // Seven active notes of one value: the last acknowledged commit's,
        // or the one of the commit the kill cut after it was made.
        std::map<std::string, int> tabValeurs;
        int nActives = 0;
        for (int n = 1; n <= kCTXTRSC_PLACES; ++n) {
          int e = 0;
          if (!pcl->bHEtat(&e, L"Client", n) || (e != 1 && e != 2 && e != 4)) break;
          if (e != 1) continue;
          ++nActives;
          ASSERT_TRUE(pcl->bHLit(L"Client", n, 0)) << n << ": " << pcl->pclGetContextError()->nGetUserErrorCode();
          ++tabValeurs[sNom(*pcl)];
        }
        EXPECT_EQ(nActives, kCTXTRSC_NOTES + 1);
        ASSERT_EQ(tabValeurs.size(), 1u);
        const std::int64_t nLu = std::strtoll(tabValeurs.begin()->first.c_str(), nullptr, 10);
        EXPECT_TRUE(nLu == nValide || (nEnCours != 0 && nLu == nEnCours)) << nLu << " for " << nValide;
        nValide = nLu;
        // No record keeps a mark, and the deleted places are all in the chain
        // (a deletion cut inside its transaction joins it only when the
        // transaction ends): as many adds take them back, each once, none
        // past them; deleted again, they leave the notes as they were.
        std::set<i64> setSupprimes;
        for (int n = 1; n <= kCTXTRSC_PLACES; ++n) {
          int e = 0;
          if (!pcl->bHEtat(&e, L"Client", n) || (e != 1 && e != 2 && e != 4)) break;
          // (A deleted place's mark reads as none; one still marked is not
          // in the chain, which the adds below find.)
          if (e == 4) setSupprimes.insert(n);
          else EXPECT_EQ(nMarque(*pcl, n), 0) << n;
        }
        std::set<i64> setRepris;
        for (std::size_t i = 0; i < setSupprimes.size(); ++i) {
          ASSERT_TRUE(bAjoute(*pcl, 0, "place")) << pcl->pclGetContextError()->nGetUserErrorCode();
          setRepris.insert(pcl->xpclGetUserDataAccess(L"Client")->vpclGetCurrentRecord()->vllGetRecnum());
        }
        EXPECT_EQ(setRepris, setSupprimes);
        for (i64 n : setRepris) ASSERT_TRUE(pcl->bHSupprime(L"Client", n)) << pcl->pclGetContextError()->nGetUserErrorCode();
        Libere();
      },
      2);
  EXPECT_GT(nValide, 0);
  std::printf("interrupted transactions undone: %d, damaged files rebuilt: %d\n", nInterrompues, nAbimes);
}

// One transaction of the writer above (the six notes written, the extra
// note deleted, an add that takes the one deleted place), killed at each
// write of the engine inside one of its steps in turn, and after the
// step's last; or killed after its add, and the process undoing it killed
// so inside its rollback. Once the interrupted transaction is ended, the
// notes are those of one whole transaction, no record keeps a mark, and
// the one deleted place is in the chain (the next add takes it, the one
// after grows the file) and counted once: a commit killed between the
// record of the deleted note whose mark it freed and the zone that chains
// it left that place out, and the recount of the open after a kill inside
// the deletion or the add counted the deleted note, which the end of the
// transaction counted again.
TEST_F(TransactionsProcessus, AWriterKilledAtEachWriteOfATransactionLeavesItsDeletedPlaceInTheChain) {
  enum eETAPE { SUPPRESSION, AJOUT, VALIDATION, ANNULATION };
  struct STEtape {
    eETAPE e;
    const char* pszNom;
  };
  const STEtape tabEtapes[] = {
      {SUPPRESSION, "the deletion of the extra note"},
      {AJOUT, "the add at the deleted place"},
      {VALIDATION, "the commit"},
      // Of the transaction killed once its add was made, by another process.
      {ANNULATION, "the rollback of the interrupted transaction"},
  };
  const std::wstring sTrs = m_clDossier.W(L"notes.trs");
  constexpr i64 kExtra = kCTXTRSC_NOTES + 1;
  constexpr i64 kPlace = kCTXTRSC_NOTES + 2;
  for (const STEtape& stEtape : tabEtapes) {
    for (int nPassages = 1;; ++nPassages) {
      SCOPED_TRACE(std::string(stEtape.pszNom) + ", write " + std::to_string(nPassages));
      ASSERT_LT(nPassages, 200);
      // Six notes and the extra one of value 0; the place after them
      // deleted, the chain's only one.
      Libere();
      CContext* pcl = pclNouveauContexte(L"a.vjd", 1);
      ASSERT_TRUE(pcl->bHCreation(L"Client", nullptr)) << pcl->pclGetContextError()->nGetUserErrorCode();
      for (i64 n = 1; n <= kPlace; ++n) ASSERT_TRUE(bAjoute(*pcl, 0, "0"));
      ASSERT_TRUE(pcl->bHSupprime(L"Client", kPlace));
      Libere();
      CProcessusEnfant clEnfant([&] {
        auto pclEnfant = pclContexteEnfant(5);
        CContext& cl = *pclEnfant;
        CFileFic::ms_pfnPointEcriture = &CTXTRSC_Passe;
        CFileFic::ms_pfnPointZone = &CTXTRSC_PasseZone;
        const auto Arme = [&](eETAPE e) { gnCTXTRSC_Passages = e == stEtape.e ? nPassages : 0; };
        // The step done without a kill: reported, then killed by the parent.
        const auto Fin = [&](eETAPE e) {
          gnCTXTRSC_Passages = 0;
          if (e != (stEtape.e == ANNULATION ? AJOUT : stEtape.e)) return;
          CProcessusEnfant::Rapporte(1);
          for (;;) ::pause();
        };
        if (!cl.bHTransactionDebut(sTrs.c_str(), nullptr, nullptr)) return 1;
        for (int i = 1; i <= kCTXTRSC_NOTES; ++i) {
          if (!cl.bHLit(L"Client", i, 0)) return 2;
          SetNom(cl, "1");
          if (!cl.bHModifie(L"Client", i, 0)) return 3;
        }
        Arme(SUPPRESSION);
        if (!cl.bHSupprime(L"Client", kExtra)) return 4;
        Fin(SUPPRESSION);
        Arme(AJOUT);
        if (!bAjoute(cl, 0, "1")) return 5;
        Fin(AJOUT);
        Arme(VALIDATION);
        if (!cl.bHTransactionFin(nullptr)) return 6;
        Fin(VALIDATION);
        return 7;
      });
      ASSERT_TRUE(clEnfant.bLance());
      bool bFinie = clEnfant.bAttendRapports(1, 120000);
      clEnfant.Tue();
      ASSERT_EQ(clEnfant.nAttend(), -SIGKILL);
      if (stEtape.e == ANNULATION) {
        ASSERT_TRUE(bFinie);
        CProcessusEnfant clAnnule([&] {
          auto pclEnfant = pclContexteEnfant(6);
          CFileFic::ms_pfnPointEcriture = &CTXTRSC_Passe;
          CFileFic::ms_pfnPointZone = &CTXTRSC_PasseZone;
          gnCTXTRSC_Passages = nPassages;
          if (!pclEnfant->bHTransactionAnnule(sTrs.c_str(), nullptr)) return 1;
          gnCTXTRSC_Passages = 0;
          CProcessusEnfant::Rapporte(1);
          for (;;) ::pause();
        });
        ASSERT_TRUE(clAnnule.bLance());
        bFinie = clAnnule.bAttendRapports(1, 120000);
        clAnnule.Tue();
        ASSERT_EQ(clAnnule.nAttend(), -SIGKILL);
      }
      pcl = pclNouveauContexte(L"a.vjd", 1);
      if (pcl->bHTransactionInterrompue(sTrs.c_str()))
        ASSERT_TRUE(pcl->bHTransactionAnnule(sTrs.c_str(), nullptr)) << pcl->pclGetContextError()->nGetUserErrorCode();
      EXPECT_FALSE(pcl->bHTransactionInterrompue(sTrs.c_str()));
      // Counts the file cannot hold (a kill between an add's zone and its
      // record) make the open report it damaged: a rebuild mends them.
      int e = 0;
      if (!pcl->bHEtat(&e, L"Client", 1) && pcl->pclGetContextError()->nGetUserErrorCode() == 70301)
        ASSERT_TRUE(pcl->bHReindexe(L"Client", nullptr, nullptr, 0, nullptr))
            << pcl->pclGetContextError()->nGetUserErrorCode();
      std::map<std::string, int> tabValeurs;
      std::set<i64> setSupprimes;
      for (i64 n = 1; n <= kPlace; ++n) {
        ASSERT_TRUE(pcl->bHEtat(&e, L"Client", n)) << n;
        EXPECT_EQ(nMarque(*pcl, n), 0) << n;
        if (e == 4) setSupprimes.insert(n);
        if (e != 1) continue;
        ASSERT_TRUE(pcl->bHLit(L"Client", n, 0)) << n;
        ++tabValeurs[sNom(*pcl)];
      }
      ASSERT_EQ(tabValeurs.size(), 1u);
      const std::string sValeur = tabValeurs.begin()->first;
      EXPECT_EQ(tabValeurs.begin()->second, kCTXTRSC_NOTES + 1);
      // Undone, the extra note is back and the place still deleted; kept
      // (a kill past the commit's point), the extra note is the added one.
      if (stEtape.e != VALIDATION) EXPECT_EQ(sValeur, "0");
      EXPECT_EQ(setSupprimes, std::set<i64>{sValeur == "0" ? kPlace : kExtra});
      // The counts are those the records hold (4: the deleted ones). A kill
      // inside the index's change of the deletion or of the add has the open
      // rebuild the index and recount the records.
      long long nCompte = 0;
      ASSERT_TRUE(pcl->bHNbEnr(&nCompte, L"Client", 0));
      EXPECT_EQ(nCompte, kCTXTRSC_NOTES + 1);
      ASSERT_TRUE(pcl->bHNbEnr(&nCompte, L"Client", 4));
      EXPECT_EQ(nCompte, 1);
      ASSERT_TRUE(bAjoute(*pcl, 0, "2")) << pcl->pclGetContextError()->nGetUserErrorCode();
      EXPECT_EQ(pcl->xpclGetUserDataAccess(L"Client")->vpclGetCurrentRecord()->vllGetRecnum(),
                setSupprimes.empty() ? -1 : *setSupprimes.begin());
      ASSERT_TRUE(bAjoute(*pcl, 0, "2")) << pcl->pclGetContextError()->nGetUserErrorCode();
      EXPECT_EQ(pcl->xpclGetUserDataAccess(L"Client")->vpclGetCurrentRecord()->vllGetRecnum(), kPlace + 1);
      if (bFinie || HasFatalFailure()) break;
    }
  }
}

TEST_F(TransactionsProcessus, FourProcessesIncrementingACounterLoseNoUpdate) {
  constexpr int kProcessus = 4;
  constexpr int kIncrements = 15;
  ASSERT_TRUE(ctx().bHCreation(L"Client", nullptr)) << nErreur();
  ASSERT_TRUE(bAjoute(ctx(), 0, "0")) << nErreur();
  Libere();
  std::vector<std::unique_ptr<CProcessusEnfant>> tabEnfants;
  for (int p = 0; p < kProcessus; ++p) {
    tabEnfants.push_back(std::make_unique<CProcessusEnfant>([&, p] {
      auto pcl = pclContexteEnfant(10 + static_cast<unsigned int>(p));
      CContext& cl = *pcl;
      for (int k = 0; k < kIncrements;) {
        if (!cl.bHTransactionDebut(nullptr, nullptr, nullptr)) return 1;
        // Read with the write lock, which the transaction keeps to its end.
        bool b = cl.bHLit(L"Client", 1, 0x10);
        if (b) {
          const long n = std::strtol(sNom(cl).c_str(), nullptr, 10);
          SetNom(cl, std::to_string(n + 1));
          b = cl.bHModifie(L"Client", 1, 0);
        }
        if (b && cl.bHTransactionFin(nullptr)) {
          ++k;
          CProcessusEnfant::Rapporte(k);
          continue;
        }
        // Another one holds the counter: undone, tried again.
        const std::int64_t nRaison = cl.pclGetContextError()->nGetDetailId();
        cl.__SetAllErrorTested();  // as the program that tests the lock error
        if (!cl.bHTransactionAnnule(nullptr, nullptr)) {
          CProcessusEnfant::Rapporte(-nRaison);
          CProcessusEnfant::Rapporte(-static_cast<std::int64_t>(cl.pclGetContextError()->nGetDetailId()));
          return 2;
        }
      }
      return 0;
    }));
    ASSERT_TRUE(tabEnfants.back()->bLance());
  }
  for (auto& pcl : tabEnfants) {
    EXPECT_EQ(pcl->nAttend(), 0);
    for (const std::int64_t n : pcl->tabRapports()) EXPECT_GT(n, 0) << "refused with " << -n;
  }
  CContext* pcl = pclNouveauContexte(L"a.vjd", 1);
  ASSERT_TRUE(pcl->bHLit(L"Client", 1, 0)) << pcl->pclGetContextError()->nGetUserErrorCode();
  EXPECT_EQ(sNom(*pcl), std::to_string(kProcessus * kIncrements));
  EXPECT_FALSE(pcl->bHTransactionInterrompue(nullptr));
}

// A writer killed after its transaction file holds a write and before the
// record was written: the add's number and the modified record are free
// for the others, whose writes the rollback of that transaction then
// leaves as they are; what it did write is undone.
TEST_F(TransactionsProcessus, TheRollbackOfAnInterruptedTransactionLeavesWhatItNeverWroteToTheOthers) {
  ASSERT_TRUE(ctx().bHCreation(L"Client", nullptr)) << nErreur();
  for (const char* psz : {"A", "B", "C"}) ASSERT_TRUE(bAjoute(ctx(), 0, psz)) << nErreur();
  // Record 2's place is the next add's.
  ASSERT_TRUE(ctx().bHSupprime(L"Client", 2)) << nErreur();
  Libere();
  const std::wstring sTrs = m_clDossier.W(L"coupee.trs");
  CProcessusEnfant clEnfant([&] {
    auto pcl = pclContexteEnfant(5);
    CContext& cl = *pcl;
    if (!cl.bHTransactionDebut(sTrs.c_str(), nullptr, nullptr)) return 1;
    // A write made: record 1 renamed.
    if (!cl.bHLit(L"Client", 1, 0)) return 2;
    SetNom(cl, "A2");
    if (!cl.bHModifie(L"Client", 1, 0)) return 3;
    IQBTransaction* pi = cl.piGetTransaction();
    // An add at the free place 2, and a modification of record 3, each on
    // disk in the transaction file, the kill coming before the record.
    if (!pi->vbRegisterOperation(0, L"Client", 2, 0)) return 4;
    if (!cl.bHLit(L"Client", 3, 0)) return 5;
    auto* pclEnr = dynamic_cast<CRecordQB*>(cl.xpclGetUserDataAccess(L"Client")->vpclGetCurrentRecord());
    if (pclEnr == nullptr) return 6;
    pi->vSetRecordBeforeImage(pclEnr->pbyGetImage(), pclEnr->nGetSizeOnDisk(), pclEnr->vpbyGetNullValuesFlags(),
                              pclEnr->vdwGetNullValuesSize());
    if (!pi->vbRegisterOperation(16, L"Client", 3, 0)) return 7;
    CProcessusEnfant::Rapporte(1);
    for (;;) ::pause();
  });
  ASSERT_TRUE(clEnfant.bLance());
  ASSERT_TRUE(clEnfant.bAttendRapports(1, 120000));
  clEnfant.Tue();
  CContext* pcl = pclNouveauContexte(L"a.vjd", 1);
  // Another writer takes place 2 and changes record 3.
  ASSERT_TRUE(bAjoute(*pcl, 0, "D")) << pcl->pclGetContextError()->nGetUserErrorCode();
  ASSERT_EQ(pcl->xpclGetUserDataAccess(L"Client")->vpclGetCurrentRecord()->vllGetRecnum(), 2);
  ASSERT_TRUE(pcl->bHLit(L"Client", 3, 0));
  SetNom(*pcl, "C2");
  ASSERT_TRUE(pcl->bHModifie(L"Client", 3, 0)) << pcl->pclGetContextError()->nGetUserErrorCode();
  ASSERT_TRUE(pcl->bHTransactionInterrompue(sTrs.c_str()));
  ASSERT_TRUE(pcl->bHTransactionAnnule(sTrs.c_str(), nullptr)) << pcl->pclGetContextError()->nGetUserErrorCode();
  EXPECT_FALSE(pcl->bHTransactionInterrompue(sTrs.c_str()));
  // Identifiers are drawn: 1 and 3 kept theirs, the other writer's add
  // drew 4.
  EXPECT_EQ(sEnregistrement(*pcl, 1), "1:A:");
  EXPECT_EQ(sEnregistrement(*pcl, 2), "4:D:");
  EXPECT_EQ(sEnregistrement(*pcl, 3), "3:C2:");
}

// The same place taken by a writer whose own transaction still runs: the
// rollback of the interrupted one is refused while that transaction holds
// the place, and once it is committed leaves its record as it is.
TEST_F(TransactionsProcessus, TheRollbackOfAnInterruptedTransactionLeavesAPlaceARunningOneTookSince) {
  ASSERT_TRUE(ctx().bHCreation(L"Client", nullptr)) << nErreur();
  for (const char* psz : {"A", "B"}) ASSERT_TRUE(bAjoute(ctx(), 0, psz)) << nErreur();
  ASSERT_TRUE(ctx().bHSupprime(L"Client", 2)) << nErreur();
  Libere();
  const std::wstring sTrs = m_clDossier.W(L"coupee.trs");
  CProcessusEnfant clCoupe([&] {
    auto pcl = pclContexteEnfant(5);
    if (!pcl->bHTransactionDebut(sTrs.c_str(), nullptr, nullptr)) return 1;
    if (!pcl->piGetTransaction()->vbRegisterOperation(0, L"Client", 2, 0)) return 2;
    CProcessusEnfant::Rapporte(1);
    for (;;) ::pause();
  });
  ASSERT_TRUE(clCoupe.bLance());
  ASSERT_TRUE(clCoupe.bAttendRapports(1, 120000));
  clCoupe.Tue();
  const std::wstring sAutre = m_clDossier.W(L"autre.trs");
  const std::string sSignal = m_clDossier.A("fin");
  CProcessusEnfant clAutre([&] {
    auto pcl = pclContexteEnfant(6);
    if (!pcl->bHTransactionDebut(sAutre.c_str(), nullptr, nullptr)) return 1;
    if (!bAjoute(*pcl, 0, "D")) return 2;
    CProcessusEnfant::Rapporte(pcl->xpclGetUserDataAccess(L"Client")->vpclGetCurrentRecord()->vllGetRecnum());
    while (::access(sSignal.c_str(), F_OK) != 0) ::usleep(10000);
    if (!pcl->bHTransactionFin(nullptr)) return 3;
    CProcessusEnfant::Rapporte(0);
    return 0;
  });
  ASSERT_TRUE(clAutre.bLance());
  ASSERT_TRUE(clAutre.bAttendRapports(1, 120000));
  ASSERT_EQ(clAutre.tabRapports()[0], 2);
  // While it runs, the rollback cannot reach that place (the running
  // transaction holds it): refused, the interrupted transaction kept.
  CContext* pcl = pclNouveauContexte(L"a.vjd", 1);
  EXPECT_FALSE(pcl->bHTransactionAnnule(sTrs.c_str(), nullptr));
  pcl->__SetAllErrorTested();
  Libere();
  std::FILE* pf = std::fopen(sSignal.c_str(), "w");
  ASSERT_NE(pf, nullptr);
  std::fclose(pf);
  EXPECT_EQ(clAutre.nAttend(), 0);
  // Once it is committed, the rollback leaves its record as it is.
  pcl = pclNouveauContexte(L"a.vjd", 1);
  ASSERT_TRUE(pcl->bHTransactionInterrompue(sTrs.c_str()));
  ASSERT_TRUE(pcl->bHTransactionAnnule(sTrs.c_str(), nullptr)) << pcl->pclGetContextError()->nGetUserErrorCode();
  EXPECT_FALSE(pcl->bHTransactionInterrompue(sTrs.c_str()));
  EXPECT_EQ(sEnregistrement(*pcl, 2), "3:D:");
}

TEST_F(TransactionsProcessus, ACutCommitFinishedByTheNextTransactionLeavesAnotherTransactionsMark) {
  CommitCoupeFini(false);
}

TEST_F(TransactionsProcessus, ACutCommitFinishedByTheRollbackOfInterruptedOnesLeavesAnotherTransactionsMark) {
  CommitCoupeFini(true);
}

}  // namespace

}  // namespace vj::test

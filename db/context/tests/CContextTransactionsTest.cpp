// The context's local transactions on real files through the transaction
// component: what a commit keeps and a rollback brings back (records,
// deletions, memos), a second start, interrupted and damaged transaction
// files, the marks of records, and the check before an upgrade.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "db/context/tests/ContexteTransactionsTest.h"
#include "db/files/CFileFic.h"
#include "tests/support/ErreurDe.h"
#include "tests/support/ProcessusTest.h"
#include "trs/fichier/FichierTransaction.h"
#include "trs/transaction/CQBTransaction.h"

namespace vj::test {

namespace {

class TransactionsContexte : public ContexteTransactions {
 protected:
  // Three notes written outside any transaction.
  void Remplit() {
    ASSERT_TRUE(ctx().bHCreation(L"Client", nullptr)) << nErreur();
    ASSERT_TRUE(bAjoute(ctx(), 1, "Ada", "photo-ada")) << nErreur();
    ASSERT_TRUE(bAjoute(ctx(), 2, "Bob", "photo-bob")) << nErreur();
    ASSERT_TRUE(bAjoute(ctx(), 3, "Cid")) << nErreur();
  }
  // Record 1 changed (name and photo), record 2 deleted, record 4 added.
  void Ecrit(CContext& cl) {
    ASSERT_TRUE(cl.bHLit(L"Client", 1, 0));
    std::memcpy(pItem(cl, 1), "Alice\0", 6);
    ASSERT_TRUE(cl.bSetMemoData(L"Client", L"Photo", "photo-alice", 11));
    ASSERT_TRUE(cl.bHModifie(L"Client", 1, 0)) << cl.pclGetContextError()->nGetUserErrorCode();
    ASSERT_TRUE(cl.bHSupprime(L"Client", 2)) << cl.pclGetContextError()->nGetUserErrorCode();
    ASSERT_TRUE(bAjoute(cl, 4, "Dan", "photo-dan")) << cl.pclGetContextError()->nGetUserErrorCode();
  }
  // A writer process that changes the notes inside a transaction of that
  // transaction file and is killed before it ends it. Nothing of the files
  // is held here meanwhile.
  void EcrivainInterrompu(const std::wstring& sTrs) {
    ASSERT_TRUE(ctx().bHFerme(L"*"));
    CProcessusEnfant clEnfant([&] {
      CContext cl(2);
      PrepareContexte(cl, 2, L"a.vjd");
      if (!cl.bHPosteTrs(L"Caisse 3") || !cl.bHTransactionDebut(sTrs.c_str(), nullptr, nullptr)) return 1;
      Ecrit(cl);
      if (::testing::Test::HasFailure()) return 2;
      CProcessusEnfant::Rapporte(1);
      for (;;) ::pause();
    });
    ASSERT_TRUE(clEnfant.bLance());
    clEnfant.TueDans(30000, 1);
    ASSERT_EQ(clEnfant.tabRapports().size(), 1u);
  }
  std::vector<std::string> tabEtat(CContext& cl, int n = 4) {
    std::vector<std::string> tab;
    for (int i = 1; i <= n; ++i) {
      std::string s = sEnregistrement(cl, i);
      if (i == 4 && s.find(':') != std::string::npos) s = s.substr(s.find(':') + 1);
      tab.push_back(s);
    }
    return tab;
  }
  const std::vector<std::string> kAVANT{"1:Ada:photo-ada", "2:Bob:photo-bob", "3:Cid:", "deleted"};
  // Record 4's automatic identifier is the next one the file gives.
  const std::vector<std::string> kAPRES{"1:Alice:photo-alice", "deleted", "3:Cid:", "Dan:photo-dan"};
};

TEST_F(TransactionsContexte, ASecondStartFailsAndTheFirstGoesOn) {
  ASSERT_NO_FATAL_FAILURE(Remplit());
  ASSERT_TRUE(ctx().bHTransactionDebut(nullptr, nullptr, nullptr)) << nErreur();
  EXPECT_FALSE(ctx().bHTransactionDebut(nullptr, nullptr, nullptr));
  EXPECT_EQ(nErreurLevee(), 72501u);
  // The local start is refused as well, the first transaction untouched.
  EXPECT_FALSE(ctx().bHTransactionDebut(L"VornixQB7", nullptr, nullptr));
  EXPECT_EQ(nErreurLevee(), 72501u);
  EXPECT_NE(ctx().piGetTransaction(), nullptr);
  EXPECT_TRUE(ctx().bTransactionToutesConnexions());
  ASSERT_NO_FATAL_FAILURE(Ecrit(ctx()));
  ASSERT_TRUE(ctx().bHTransactionFin(nullptr)) << nErreur();
  EXPECT_EQ(ctx().piGetTransaction(), nullptr);
  EXPECT_FALSE(ctx().bTransactionToutesConnexions());
  EXPECT_EQ(tabEtat(ctx()), kAPRES);
}

TEST_F(TransactionsContexte, ARollbackBringsBackRecordsDeletionsAndMemos) {
  ASSERT_NO_FATAL_FAILURE(Remplit());
  for (const wchar_t* psz : {L"VornixQB7", static_cast<const wchar_t*>(nullptr)}) {
    SCOPED_TRACE(psz != nullptr ? "local" : "global");
    ASSERT_TRUE(ctx().bHTransactionDebut(psz, nullptr, nullptr)) << nErreur();
    ASSERT_NO_FATAL_FAILURE(Ecrit(ctx()));
    EXPECT_EQ(tabEtat(ctx()), kAPRES);
    ASSERT_TRUE(ctx().bHTransactionAnnule(psz, nullptr)) << nErreur();
    EXPECT_EQ(ctx().piGetTransaction(), nullptr);
    EXPECT_EQ(tabEtat(ctx()), kAVANT);
    // The deleted record comes back with its key: a browse by it reads the
    // three records, as before the transaction.
    int nParCle = 0;
    bool bDehors = true;
    for (bool b = ctx().bHLitPremier(L"Client", L"IDClient", 0); b && ctx().bHEnDehors(&bDehors, L"Client") && !bDehors;
         b = ctx().bHLitSuivant(L"Client", L"IDClient", 0))
      ++nParCle;
    EXPECT_EQ(nParCle, 3);
  }
  // The place of the record deleted and brought back is not reused: the
  // next add takes the one the rolled-back add freed.
  ASSERT_TRUE(bAjoute(ctx(), 5, "Eve")) << nErreur();
  EXPECT_EQ(tabEtat(ctx()), (std::vector<std::string>{"1:Ada:photo-ada", "2:Bob:photo-bob", "3:Cid:", "Eve:"}));
  // Nothing is left behind in the transaction file.
  std::ifstream f(m_clDossier.A("QBTransaction.trs"), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(f), {}).size(), 0u);
}

TEST_F(TransactionsContexte, ACommitKeepsTheWritesAndFreesTheirMarks) {
  ASSERT_NO_FATAL_FAILURE(Remplit());
  ASSERT_TRUE(ctx().bHTransactionDebut(L"VornixQB7", nullptr, nullptr)) << nErreur();
  ASSERT_NO_FATAL_FAILURE(Ecrit(ctx()));
  // Nothing happens to the local transaction on a connection's end.
  ASSERT_TRUE(ctx().bHTransactionFin(nullptr)) << nErreur();
  EXPECT_NE(ctx().piGetTransaction(), nullptr);
  ASSERT_TRUE(ctx().bHTransactionFin(L"vornixqb7")) << nErreur();
  EXPECT_EQ(ctx().piGetTransaction(), nullptr);
  // Another context reads what was committed, without waiting for a mark.
  CContext* pclAutre = pclNouveauContexte(L"a.vjd", 2);
  EXPECT_EQ(tabEtat(*pclAutre), kAPRES);
  EXPECT_FALSE(ctx().bHTransactionInterrompue(nullptr)) << nErreur();
  EXPECT_EQ(ctx().nGetTransactionInterrompue(), -1);
}

// The counts of a table while a transaction runs on it, in its own context
// and in another process: a record the transaction added is active at
// once; one it deleted leaves the active count at once but is counted
// deleted only once the transaction ends (its place joins the chain of
// deleted records then), so that option 8 counts it nowhere meanwhile. The
// counts are the data file's, the same for every reader.
TEST_F(TransactionsContexte, TheCountsOfARunningTransactionsWritesAreTheFilesForEveryReader) {
  ASSERT_NO_FATAL_FAILURE(Remplit());
  const auto Comptes = [](CContext& cl) {
    std::vector<long long> tab;
    for (const unsigned int n : {1u, 2u, 4u, 8u}) {
      long long ll = -1;
      EXPECT_TRUE(cl.bHNbEnr(&ll, L"Client", n)) << n;
      tab.push_back(ll);
    }
    return tab;
  };
  const auto ComptesAilleurs = [&] {
    std::vector<long long> tab;
    CProcessusEnfant clLecteur([&] {
      CContext cl(2);
      PrepareContexte(cl, 2, L"a.vjd");
      for (const long long ll : Comptes(cl)) CProcessusEnfant::Rapporte(ll);
      return ::testing::Test::HasFailure() ? 1 : 0;
    });
    EXPECT_EQ(clLecteur.nAttend(), 0);
    for (const i64 ll : clLecteur.tabRapports()) tab.push_back(ll);
    return tab;
  };
  using V = std::vector<long long>;
  EXPECT_EQ(Comptes(ctx()), (V{3, 0, 0, 3}));
  ASSERT_TRUE(ctx().bHTransactionDebut(L"VornixQB7", nullptr, nullptr)) << nErreur();
  ASSERT_TRUE(bAjoute(ctx(), 4, "Dan")) << nErreur();
  ASSERT_TRUE(ctx().bHSupprime(L"Client", 2)) << nErreur();
  EXPECT_EQ(Comptes(ctx()), (V{3, 0, 0, 3}));
  EXPECT_EQ(ComptesAilleurs(), (V{3, 0, 0, 3}));
  ASSERT_TRUE(ctx().bHTransactionFin(L"vornixqb7")) << nErreur();
  EXPECT_EQ(Comptes(ctx()), (V{3, 0, 1, 4}));
  EXPECT_EQ(ComptesAilleurs(), (V{3, 0, 1, 4}));
  // Cancelled, the transaction's add and deletion leave the counts as
  // they were before it.
  ASSERT_TRUE(ctx().bHTransactionDebut(L"VornixQB7", nullptr, nullptr)) << nErreur();
  ASSERT_TRUE(ctx().bHSupprime(L"Client", 1)) << nErreur();
  EXPECT_EQ(Comptes(ctx()), (V{2, 0, 1, 3}));
  EXPECT_EQ(ComptesAilleurs(), (V{2, 0, 1, 3}));
  ASSERT_TRUE(ctx().bHTransactionAnnule(L"vornixqb7", nullptr)) << nErreur();
  EXPECT_EQ(sEnregistrement(ctx(), 1), "1:Ada:photo-ada");
  EXPECT_EQ(Comptes(ctx()), (V{3, 0, 1, 4}));
  EXPECT_EQ(ComptesAilleurs(), (V{3, 0, 1, 4}));
}

// What the seams of the transaction file and of the data file saw, in
// their order: "entry" an entry written, "synced" that entry synced,
// "record" a record about to be written; with each record write, the
// entries the transaction file held on disk at that moment.
struct STOrdreEcritures {
  std::vector<std::string> tabPoints;
  std::string sTrs;
  std::vector<std::vector<trs::STEntreeTrs>> tabEntreesVues;
};
STOrdreEcritures gstOrdreEcritures;
void OrdreTransaction(int ePoint, const std::string& sChemin) {
  gstOrdreEcritures.sTrs = sChemin;
  gstOrdreEcritures.tabPoints.push_back(ePoint == CQBTransaction::POINT_ENTREE_ECRITE ? "entry" : "synced");
}
void OrdreDonnees(int ePoint) {
  if (ePoint != CFileFic::POINT_AVANT_ENREGISTREMENT) return;
  gstOrdreEcritures.tabPoints.push_back("record");
  std::vector<u8> tab;
  if (std::FILE* pf = std::fopen(gstOrdreEcritures.sTrs.c_str(), "rb")) {
    u8 ab[4096];
    for (std::size_t n; (n = std::fread(ab, 1, sizeof ab, pf)) > 0;) tab.insert(tab.end(), ab, ab + n);
    std::fclose(pf);
  }
  trs::STFichierTrs st;
  (void)trs::eLitFichier(tab.data(), tab.size(), &st);
  gstOrdreEcritures.tabEntreesVues.push_back(st.tabEntrees);
}

// Inside a transaction, each write's entry reaches the transaction file
// and is synced before the data file gets the record: a change, a
// deletion and an add each register, sync, and only then write, and the
// file read at the record's write already holds the entry, the changed
// record's before-image in it.
TEST_F(TransactionsContexte, EachEntryIsWrittenAndSyncedBeforeItsRecord) {
  ASSERT_NO_FATAL_FAILURE(Remplit());
  const std::wstring sTrs = m_clDossier.W(L"ordre.trs");
  ASSERT_TRUE(ctx().bHTransactionDebut(sTrs.c_str(), nullptr, nullptr)) << nErreur();
  gstOrdreEcritures = STOrdreEcritures();
  struct STSeams {
    STSeams() {
      CQBTransaction::ms_pfnPointDisque = &OrdreTransaction;
      CFileFic::ms_pfnPointEcriture = &OrdreDonnees;
    }
    ~STSeams() {
      CQBTransaction::ms_pfnPointDisque = nullptr;
      CFileFic::ms_pfnPointEcriture = nullptr;
    }
  };
  const std::vector<std::pair<int, i64>> tabOperations = {{0, 1}, {1, 2}, {2, 4}};
  for (const auto& [eOperation, n] : tabOperations) {
    SCOPED_TRACE(eOperation);
    const std::size_t nEntreesAvant = gstOrdreEcritures.tabEntreesVues.empty()
                                          ? 0
                                          : gstOrdreEcritures.tabEntreesVues.back().size();
    gstOrdreEcritures.tabPoints.clear();
    gstOrdreEcritures.tabEntreesVues.clear();
    {
      ASSERT_TRUE(ctx().bHLit(L"Client", eOperation == 2 ? 1 : n, 0)) << nErreur();
      const STSeams stSeams;
      if (eOperation == 0) {
        std::memcpy(pItem(ctx(), 1), "Alice\0", 6);
        ASSERT_TRUE(ctx().bHModifie(L"Client", n, 0)) << nErreur();
      } else if (eOperation == 1) {
        ASSERT_TRUE(ctx().bHSupprime(L"Client", n)) << nErreur();
      } else {
        ASSERT_TRUE(bAjoute(ctx(), 4, "Dan")) << nErreur();
      }
    }
    const std::vector<std::string>& tab = gstOrdreEcritures.tabPoints;
    ASSERT_GE(tab.size(), 3u) << testing::PrintToString(tab);
    // The entry, its sync, then the record: never a record before.
    EXPECT_EQ(tab[0], "entry") << testing::PrintToString(tab);
    EXPECT_EQ(tab[1], "synced") << testing::PrintToString(tab);
    EXPECT_EQ(std::count(tab.begin(), tab.end(), "entry"), 1) << testing::PrintToString(tab);
    EXPECT_NE(std::find(tab.begin(), tab.end(), "record"), tab.end()) << testing::PrintToString(tab);
    // Every record write found the entry on disk: one more than before,
    // the last one this operation's on this record.
    ASSERT_FALSE(gstOrdreEcritures.tabEntreesVues.empty());
    for (const std::vector<trs::STEntreeTrs>& tabEntrees : gstOrdreEcritures.tabEntreesVues) {
      ASSERT_EQ(tabEntrees.size(), nEntreesAvant + 1);
      EXPECT_EQ(tabEntrees.back().llEnregistrement, n);
      EXPECT_EQ(tabEntrees.back().sFichier.empty(), false);
    }
    if (eOperation == 0) {
      // The change's before-image holds the name the record had.
      const std::vector<u8>& tabImage = gstOrdreEcritures.tabEntreesVues.front().back().tabImage;
      const std::string sAncien = "Ada";
      EXPECT_NE(std::search(tabImage.begin(), tabImage.end(), sAncien.begin(), sAncien.end()), tabImage.end());
    }
  }
  ASSERT_TRUE(ctx().bHTransactionAnnule(sTrs.c_str(), nullptr)) << nErreur();
  EXPECT_EQ(tabEtat(ctx()), kAVANT);
}

TEST_F(TransactionsContexte, AnInterruptedTransactionIsReportedAndUndoneByAnotherContext) {
  ASSERT_NO_FATAL_FAILURE(Remplit());
  const std::wstring sTrs = m_clDossier.W(L"ventes.trs");
  ASSERT_NO_FATAL_FAILURE(EcrivainInterrompu(sTrs));
  ASSERT_TRUE(ctx().bHTransactionInterrompue(sTrs.c_str())) << nErreur();
  EXPECT_NE(ctx().nGetTransactionInterrompue(), -1);
  const std::wstring sTexte = ctx().pszGetTexteTransactionInterrompue();
  EXPECT_NE(sTexte.find(L"Caisse 3"), std::wstring::npos) << sTexte;
  EXPECT_NE(sTexte.find(L"3 writes"), std::wstring::npos) << sTexte;
  // Its file holds an interrupted transaction: no upgrade of the table.
  std::ofstream(m_clDossier.A("client_$$_TRSVAL.trx")) << "x";
  EXPECT_EQ(nErreurDe([&] { ctx().__xManageTransactionForUpgrade(m_clDossier.W(L"client.fic").c_str()); }), 72514u);
  // The first argument names no connection: it is the transaction file.
  ASSERT_TRUE(ctx().bHTransactionAnnule(sTrs.c_str(), nullptr)) << nErreur();
  EXPECT_EQ(tabEtat(ctx()), kAVANT);
  EXPECT_FALSE(ctx().bHTransactionInterrompue(sTrs.c_str()));
  ctx().ResetTrsVar();
  EXPECT_EQ(ctx().nGetTransactionInterrompue(), -1);
  // Without one the leftover file and its companions go.
  std::ofstream(m_clDossier.A("client_$$_TRSVAL.ndx")) << "x";
  ctx().__xManageTransactionForUpgrade(m_clDossier.W(L"client.fic").c_str());
  for (const char* psz : {"client_$$_TRSVAL.trx", "client_$$_TRSVAL.ndx"})
    EXPECT_FALSE(std::ifstream(m_clDossier.A(psz)).good()) << psz;
}

// Record 1 deleted, then written again over its deleted place (the first
// change refused as a conflict with the record read, the next ones
// written), and a record added: the rollback undoes the writes last
// first, and the image of the deletion, whose record the replay finds
// deleted, is written back at its place rather than weighed against the
// record an earlier entry's replay read. In the transaction's own context
// as in another after its writer was killed.
TEST_F(TransactionsContexte, ARecordDeletedThenWrittenAgainInOneTransactionComesBack) {
  ASSERT_NO_FATAL_FAILURE(Remplit());
  const auto Ecrit = [](CContext& cl) {
    std::vector<unsigned int> tab;
    if (!cl.bHSupprime(L"Client", 1) || !bAjoute(cl, 101, "Eve")) return tab;
    for (int k = 0; k < 3; ++k) {
      if (!cl.bHLit(L"Client", 1, 0)) return tab;
      std::memcpy(pItem(cl, 1), "Zed\0", 4);
      tab.push_back(cl.bHModifie(L"Client", 1, 0) ? 0 : cl.pclGetContextError()->nGetUserErrorCode());
      cl.__SetAllErrorTested();
    }
    return tab;
  };
  const std::vector<unsigned int> kATTENDU = {70700, 0, 0};
  const std::wstring sTrs = m_clDossier.W(L"retour.trs");
  ASSERT_TRUE(ctx().bHTransactionDebut(sTrs.c_str(), nullptr, nullptr)) << nErreur();
  EXPECT_EQ(Ecrit(ctx()), kATTENDU);
  EXPECT_NE(sEnregistrement(ctx(), 1).find(":Zed:"), std::string::npos) << sEnregistrement(ctx(), 1);
  ASSERT_TRUE(ctx().bHTransactionAnnule(sTrs.c_str(), nullptr)) << nErreur();
  EXPECT_EQ(tabEtat(ctx()), kAVANT);
  ASSERT_TRUE(ctx().bHFerme(L"*"));
  CProcessusEnfant clEnfant([&] {
    CContext cl(2);
    PrepareContexte(cl, 2, L"a.vjd");
    if (!cl.bHTransactionDebut(sTrs.c_str(), nullptr, nullptr)) return 1;
    if (Ecrit(cl) != kATTENDU) return 2;
    CProcessusEnfant::Rapporte(1);
    for (;;) ::pause();
  });
  ASSERT_TRUE(clEnfant.bLance());
  clEnfant.TueDans(30000, 1);
  ASSERT_EQ(clEnfant.tabRapports().size(), 1u);
  ASSERT_TRUE(ctx().bHTransactionAnnule(sTrs.c_str(), nullptr)) << nErreur();
  EXPECT_EQ(tabEtat(ctx()), kAVANT);
  EXPECT_FALSE(ctx().bHTransactionInterrompue(sTrs.c_str()));
}

TEST_F(TransactionsContexte, ADamagedTransactionFileIsReportedNotReplayed) {
  ASSERT_NO_FATAL_FAILURE(Remplit());
  const std::wstring sTrs = m_clDossier.W(L"ventes.trs");
  ASSERT_NO_FATAL_FAILURE(EcrivainInterrompu(sTrs));
  // A byte of the first entry changed.
  {
    std::fstream f(m_clDossier.A("ventes.trs"), std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(trs::kTAILLE_ENTETE + 30));
    f.put('\x5A');
  }
  ASSERT_TRUE(ctx().bHTransactionInterrompue(sTrs.c_str())) << nErreur();
  EXPECT_NE(std::wstring(ctx().pszGetTexteTransactionInterrompue()).find(L"Damaged"), std::wstring::npos);
  EXPECT_FALSE(ctx().bHTransactionAnnule(sTrs.c_str(), nullptr));
  EXPECT_EQ(nErreur(), 14001u);
  // Nothing was put back: the records stay as the writer left them.
  EXPECT_EQ(sEnregistrement(ctx(), 3), "3:Cid:");
  EXPECT_EQ(sEnregistrement(ctx(), 2), "deleted");
}

// A record the rollback cannot reach (its file unknown here) stops it with
// the engine's error: nothing is said undone, the transaction stays
// interrupted and its other writes stay for a later rollback.
TEST_F(TransactionsContexte, ARollbackThatCannotReachARecordFailsAndKeepsTheTransaction) {
  ASSERT_NO_FATAL_FAILURE(Remplit());
  const std::wstring sTrs = m_clDossier.W(L"ventes.trs");
  ASSERT_NO_FATAL_FAILURE(EcrivainInterrompu(sTrs));
  {
    trs::STEntreeTrs st;
    st.nSequence = 3;
    st.eOperation = 16;
    st.llEnregistrement = 1;
    st.sFichier = L"Inconnu";
    const std::vector<u8> tab = trs::tabEcritEntree(st);
    // After the entries, over the room of zeros the writer left past them.
    std::fstream f(m_clDossier.A("ventes.trs"), std::ios::in | std::ios::out | std::ios::binary);
    const std::vector<u8> tabFichier((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    trs::STFichierTrs stFichier;
    ASSERT_EQ(trs::eLitFichier(tabFichier.data(), tabFichier.size(), &stFichier), trs::LECTURE_COUPEE);
    ASSERT_EQ(stFichier.tabEntrees.size(), 3u);
    f.clear();
    f.seekp(static_cast<std::streamoff>(stFichier.nTailleValide));
    f.write(reinterpret_cast<const char*>(tab.data()), static_cast<std::streamsize>(tab.size()));
  }
  EXPECT_FALSE(ctx().bHTransactionAnnule(sTrs.c_str(), nullptr));
  // The engine's number for a table it does not know, translated once.
  EXPECT_EQ(nErreur(), 70018u) << nErreurLevee();
  ctx().__SetAllErrorTested();
  // The deletion and the add are still there (the records still marked).
  for (const auto& [n, eAttendu] : {std::pair{2, 4}, std::pair{4, 1}}) {
    int e = 0;
    EXPECT_TRUE(ctx().bHEtat(&e, L"Client", n)) << n;
    EXPECT_EQ(e, eAttendu) << n;
  }
  ASSERT_TRUE(ctx().bHTransactionInterrompue(sTrs.c_str())) << nErreur();
  EXPECT_NE(std::wstring(ctx().pszGetTexteTransactionInterrompue()).find(L"4 writes"), std::wstring::npos);
}

TEST_F(TransactionsContexte, TheMarksOfRecordsAreFreedOneOrAll) {
  ASSERT_NO_FATAL_FAILURE(Remplit());
  EXPECT_FALSE(ctx().bFreeTransactionRecord(L"Client", -1));
  EXPECT_EQ(nErreurLevee(), 72304u);
  ASSERT_TRUE(ctx().bHLit(L"Client", 2, 0));
  EXPECT_TRUE(ctx().bFreeTransactionRecord(L"Client", 0)) << nErreur();
  EXPECT_TRUE(ctx().bHTransactionLibere(L"Client")) << nErreur();
  EXPECT_TRUE(ctx().bHGereTransaction(L"Client", false)) << nErreur();
  EXPECT_EQ(tabEtat(ctx(), 3), (std::vector<std::string>{"1:Ada:photo-ada", "2:Bob:photo-bob", "3:Cid:"}));
}

TEST_F(TransactionsContexte, WithoutTheComponentNothingStarts) {
  m_pclShop->bAbsente = true;
  EXPECT_FALSE(ctx().bHTransactionDebut(nullptr, nullptr, nullptr));
  EXPECT_EQ(nErreurLevee(), 72326u);
  EXPECT_EQ(ctx().piGetTransaction(), nullptr);
  EXPECT_FALSE(ctx().bTransactionToutesConnexions());
  EXPECT_FALSE(ctx().bListeTransaction());
}

}  // namespace

}  // namespace vj::test

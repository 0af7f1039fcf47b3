// The adds of a transaction past the end of a file, whose entries the
// transaction file writes ahead by series: another writer's record at a
// number of a series, changed by the transaction, gets its value back from
// a rollback and keeps the change after a commit; a writer of transactions
// of many adds killed anywhere, or whose disk's power is cut after any of
// its syncs or before any of its writes, leaves every committed
// transaction whole and none of the others' records; processes adding in
// transactions at once leave theirs whole; a rollback undoes the records
// in the order of their writes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "db/context/tests/ContexteCoupureTest.h"
#include "include/IQBContextExtended.h"
#include "tests/support/DisqueCoupable.h"
#include "tests/support/ProcessusTest.h"
#include "tests/support/ProduitExecution.h"
#include "trs/fichier/FichierTransaction.h"
#include "util/files/CopieProjetee.h"

namespace vj::test {

namespace {

// The adds of each transaction of the writers below.
constexpr int kSERIES_AJOUTS = 6;
// The transactions' table with a unique name.
constexpr const char* kSERIES_ANALYSE_NOM_UNIQUE =
    "analyse U generation=1\n"
    "table Client id=1 guid=G1 abr=CL physique=unique typebase=100\n"
    "rubrique Client IDClient id=11 type=24 taille=8 cle=1\n"
    "rubrique Client Nom id=12 type=2 taille=30 cle=1\n"
    "rubrique Client Photo id=13 type=30 taille=8\n";
// What the writer reports once acknowledged.
enum : std::int64_t {
  kSERIES_VALIDEE = 401,
  kSERIES_ANNULEE = 501,
  kSERIES_FIN = 999,
};

class SeriesAjouts : public ContexteCoupure {
 protected:
  // The entries of the transaction file on disk.
  static std::vector<trs::STEntreeTrs> tabEntrees(const std::string& sChemin) {
    std::vector<u8> tab;
    if (std::FILE* pf = std::fopen(sChemin.c_str(), "rb")) {
      u8 ab[4096];
      for (std::size_t n; (n = std::fread(ab, 1, sizeof ab, pf)) > 0;) tab.insert(tab.end(), ab, ab + n);
      std::fclose(pf);
    }
    trs::STFichierTrs st;
    EXPECT_NE(trs::eLitFichier(tab.data(), tab.size(), &st), trs::LECTURE_ENDOMMAGEE);
    return st.tabEntrees;
  }
  static int nMarque(CContext& cl, i64 n) {
    int e = -2;
    if (!cl.bHRecordInfo(L"Client", n, nullptr, &e, IQBContextExtended::kINFO_MARQUE_TRANSACTION)) return -2;
    return e;
  }

  std::wstring sTrs() const { return m_clDossier.W(L"series.trs"); }
  // Transaction 1 adds clients 1 to 6 and is committed; transaction 2
  // adds 7 to 12 and is rolled back. Each step reported once acknowledged.
  std::vector<std::int64_t> tabEcrivain(int nNiveau, const std::function<void(CDisqueCoupable&)>& fArme) {
    return tabSurDisqueCoupable(
        [&] {
          auto pcl = std::make_unique<CContext>(2);
          PrepareContexte(*pcl, 2, L"a.vjd");
          return pcl;
        },
        fArme, [&](CContext& cl) { return nEcrit(cl, nNiveau); });
  }
  int nEcrit(CContext& cl, int nNiveau) {
    int nPrecedent = 0;
    if (!cl.bHSecurite(&nPrecedent, L"Client", nNiveau)) return nEchec(cl, 1);
    for (int t = 0; t < 2; ++t) {
      if (!cl.bHTransactionDebut(sTrs().c_str(), nullptr, nullptr)) return nEchec(cl, 2);
      for (int i = 1; i <= kSERIES_AJOUTS; ++i) {
        const i64 nId = t * kSERIES_AJOUTS + i;
        if (!bAjoute(cl, nId, "T" + std::to_string(nId))) return nEchec(cl, 3);
      }
      if (t == 0 ? !cl.bHTransactionFin(nullptr) : !cl.bHTransactionAnnule(nullptr, nullptr)) return nEchec(cl, 4);
      CProcessusEnfant::Rapporte(t == 0 ? kSERIES_VALIDEE : kSERIES_ANNULEE);
    }
    CProcessusEnfant::Rapporte(kSERIES_FIN);
    return 0;
  }
  void ChangeDansUneSerie(bool bValide);
  void Prepare0() {
    ASSERT_TRUE(ctx().bHCreation(L"Client", nullptr)) << nErreur();
    ASSERT_TRUE(ctx().bHFerme(L"*"));
  }
  // The files as a restart sees them: the interrupted transaction undone,
  // then transaction 1 whole or absent (whole once acknowledged), no client
  // of transaction 2, no record marked.
  void Verifie(const std::vector<std::int64_t>& tabRapports, const std::string& sCoupe) {
    m_pclContexte = pclNouveauContexte(L"a.vjd", 1);
    const std::set<std::int64_t> setVus(tabRapports.begin(), tabRapports.end());
    if (ctx().bHTransactionInterrompue(sTrs().c_str()))
      ASSERT_TRUE(ctx().bHTransactionAnnule(sTrs().c_str(), nullptr)) << nErreur() << " " << sMessage() << sCoupe;
    EXPECT_FALSE(ctx().bHTransactionInterrompue(sTrs().c_str())) << sCoupe;
    // A kill between an add's zone and its record may leave counts the
    // data file cannot hold: the open reports the file damaged and a
    // rebuild mends it.
    {
      int e = 0;
      if (!ctx().bHEtat(&e, L"Client", 1) && nErreur() == 70301)
        ASSERT_TRUE(ctx().bHReindexe(L"Client", nullptr, nullptr, 0, nullptr)) << nErreurLevee() << sCoupe;
    }
    std::map<i64, std::string> tab;
    for (i64 n = 1; n <= 4 * kSERIES_AJOUTS; ++n) {
      // Past the end (the state there reads as deleted): no mark.
      const int eMarque = nMarque(ctx(), n);
      if (eMarque == -1) break;
      EXPECT_EQ(eMarque, 0) << "record " << n << sCoupe;
      const std::string s = sEnregistrement(ctx(), n);
      if (s == "deleted") continue;
      const std::size_t i = s.find(':');
      ASSERT_NE(i, std::string::npos) << s << sCoupe;
      tab[std::stoll(s.substr(0, i))] = s.substr(i + 1);
    }
    const bool bValidee = tab.size() == static_cast<std::size_t>(kSERIES_AJOUTS);
    EXPECT_TRUE(tab.empty() || bValidee) << tab.size() << " clients" << sCoupe;
    if (setVus.count(kSERIES_VALIDEE) != 0) EXPECT_TRUE(bValidee) << sCoupe;
    for (const auto& [nId, s] : tab) {
      EXPECT_LE(nId, kSERIES_AJOUTS) << sCoupe;
      EXPECT_EQ(s, "T" + std::to_string(nId) + ":") << sCoupe;
    }
    ASSERT_TRUE(ctx().bHFerme(L"*"));
  }
};

// The other writer's record 3 lies among the numbers of the series that
// the transaction's add of record 2 opened; the transaction changes it:
// the series closes before the change's entry (record 3's slot given back
// with the others), the rollback gives record 3 back its value, the commit
// keeps the change. The next add opens a series again, the one after it
// writes no entry. The other writer's own transaction then takes record 6,
// a number of that series, and still runs at the end of this one, which
// neither waits for it nor touches its record.
void SeriesAjouts::ChangeDansUneSerie(bool bValide) {
  ASSERT_TRUE(ctx().bHCreation(L"Client", nullptr)) << nErreur();
  CContext& clAutre = *pclNouveauContexte(L"a.vjd", 2);
  const std::string sChemin = m_clDossier.A("series.trs");
  const auto nNumero = [](CContext& cl) {
    return cl.xpclGetUserDataAccess(L"Client")->vpclGetCurrentRecord()->vllGetRecnum();
  };
  ASSERT_TRUE(ctx().bHTransactionDebut(sTrs().c_str(), nullptr, nullptr)) << nErreur();
  ASSERT_TRUE(bAjoute(ctx(), 1, "A")) << nErreur();
  ASSERT_TRUE(bAjoute(ctx(), 2, "B")) << nErreur();
  ASSERT_TRUE(bAjoute(clAutre, 3, "X")) << clAutre.pclGetContextError()->nGetUserErrorCode();
  ASSERT_EQ(nNumero(clAutre), 3);
  const auto nEntreesDe = [&](i64 n, u8 eOperation) {
    int nVues = 0;
    for (const trs::STEntreeTrs& st : tabEntrees(sChemin))
      if (st.llEnregistrement == n && st.eOperation == eOperation) ++nVues;
    return nVues;
  };
  EXPECT_EQ(nEntreesDe(3, 0), 1);
  ASSERT_TRUE(bChange(ctx(), 3, "X2")) << nErreur();
  EXPECT_EQ(nEntreesDe(3, 0), 0);
  EXPECT_EQ(nEntreesDe(3, 16), 1);
  std::size_t nAvant = tabEntrees(sChemin).size();
  ASSERT_TRUE(bAjoute(ctx(), 4, "C")) << nErreur();
  ASSERT_EQ(nNumero(ctx()), 4);
  EXPECT_GT(tabEntrees(sChemin).size(), nAvant);
  nAvant = tabEntrees(sChemin).size();
  ASSERT_TRUE(bAjoute(ctx(), 5, "D")) << nErreur();
  ASSERT_EQ(nNumero(ctx()), 5);
  EXPECT_EQ(tabEntrees(sChemin).size(), nAvant);
  ASSERT_TRUE(clAutre.bHTransactionDebut(m_clDossier.W(L"autre.trs").c_str(), nullptr, nullptr));
  ASSERT_TRUE(bAjoute(clAutre, 6, "Y")) << clAutre.pclGetContextError()->nGetUserErrorCode();
  ASSERT_EQ(nNumero(clAutre), 6);
  EXPECT_EQ(nEntreesDe(6, 0), 1);
  if (bValide)
    ASSERT_TRUE(ctx().bHTransactionFin(nullptr)) << nErreur();
  else
    ASSERT_TRUE(ctx().bHTransactionAnnule(nullptr, nullptr)) << nErreur();
  EXPECT_FALSE(ctx().bHTransactionInterrompue(sTrs().c_str()));
  ASSERT_TRUE(clAutre.bHTransactionFin(nullptr)) << clAutre.pclGetContextError()->nGetUserErrorCode();
  const std::vector<std::string> tabAttendus =
      bValide ? std::vector<std::string>{"1:A:", "2:B:", "3:X2:", "4:C:", "5:D:", "6:Y:"}
              : std::vector<std::string>{"deleted", "deleted", "3:X:", "deleted", "deleted", "6:Y:"};
  for (i64 n = 1; n <= 6; ++n) {
    EXPECT_EQ(sEnregistrement(clAutre, n), tabAttendus[static_cast<std::size_t>(n - 1)]) << n;
    EXPECT_EQ(nMarque(clAutre, n), 0) << n;
  }
}

TEST_F(SeriesAjouts, AnotherWritersRecordAmongTheNumbersOfASeriesIsUndoneAsAChange) { ChangeDansUneSerie(false); }

TEST_F(SeriesAjouts, AnotherWritersRecordAmongTheNumbersOfASeriesKeepsTheCommittedChange) {
  ChangeDansUneSerie(true);
}

// Record 1 gives its unique name to the record an add then makes (and a
// third add takes a slot of the series that add opened): the rollback
// undoes the adds before record 1 gets its name back, the records in the
// order of their last writes.
TEST_F(SeriesAjouts, ARollbackUndoesTheRecordsInTheOrderOfTheirWrites) {
  ASSERT_NO_FATAL_FAILURE(EcritAnalyse(L"u.vjd", kSERIES_ANALYSE_NOM_UNIQUE));
  CContext& cl = *pclNouveauContexte(L"u.vjd", 3);
  ASSERT_TRUE(cl.bHCreation(L"Client", nullptr)) << cl.pclGetContextError()->nGetUserErrorCode();
  ASSERT_TRUE(cl.bHTransactionDebut(sTrs().c_str(), nullptr, nullptr));
  for (const char* psz : {"A", "B"}) ASSERT_TRUE(bAjoute(cl, 0, psz)) << cl.pclGetContextError()->nGetUserErrorCode();
  ASSERT_TRUE(bChange(cl, 1, "A2")) << cl.pclGetContextError()->nGetUserErrorCode();
  for (const char* psz : {"A", "C"}) ASSERT_TRUE(bAjoute(cl, 0, psz)) << cl.pclGetContextError()->nGetUserErrorCode();
  EXPECT_FALSE(bAjoute(cl, 0, "C"));  // the name is unique
  cl.__SetAllErrorTested();
  ASSERT_TRUE(cl.bHTransactionAnnule(nullptr, nullptr))
      << cl.pclGetContextError()->nGetUserErrorCode() << " " << cl.pclGetContextError()->nGetDetailId();
  for (i64 n = 1; n <= 4; ++n) EXPECT_EQ(sEnregistrement(cl, n), "deleted") << n;
  EXPECT_FALSE(cl.bHTransactionInterrompue(sTrs().c_str()));
}

// The commit's question frees a record's mark where the file reaches the
// record, as bFreeTransactionRecord does, and answers -1 past the end.
TEST_F(SeriesAjouts, TheCommitsQuestionFreesTheMarkWhereTheFileReachesTheRecord) {
  ASSERT_TRUE(ctx().bHCreation(L"Client", nullptr)) << nErreur();
  for (const char* psz : {"A", "B"}) ASSERT_TRUE(bAjoute(ctx(), 0, psz)) << nErreur();
  ASSERT_TRUE(ctx().bHTransactionDebut(sTrs().c_str(), nullptr, nullptr)) << nErreur();
  ASSERT_TRUE(bChange(ctx(), 1, "A2")) << nErreur();
  ASSERT_EQ(nMarque(ctx(), 1), 1);
  struct STCas {
    i64 n;
    bool bReussi;
    int eAtteint;
  };
  for (const STCas& c : {STCas{1, true, 1}, STCas{2, true, 1}, STCas{3, true, -1}, STCas{50, true, -1},
                         STCas{-1, false, 7}}) {
    SCOPED_TRACE(c.n);
    int e = 7;
    EXPECT_EQ(ctx().bHRecordInfo(L"Client", c.n, nullptr, &e, IQBContextExtended::kINFO_LIBERE_MARQUE), c.bReussi);
    EXPECT_EQ(e, c.eAtteint);
    if (!c.bReussi) {
      EXPECT_EQ(nErreurLevee(), 72304u);
      ctx().__SetAllErrorTested();
    }
    if (c.eAtteint == 1) EXPECT_EQ(nMarque(ctx(), c.n), 0);
  }
  ASSERT_TRUE(ctx().bHTransactionFin(nullptr)) << nErreur();
  EXPECT_EQ(sEnregistrement(ctx(), 1), "1:A2:");
  EXPECT_EQ(sEnregistrement(ctx(), 2), "2:B:");
}

// The commit's question over a run of adds frees the marks of the records
// the file reaches among them, as the question of each one does, says how
// many it reached, and gives their locks back: another context of the
// process locks a record freed at once, not one still held.
TEST_F(SeriesAjouts, TheCommitsQuestionOverARunFreesTheMarksOfTheRecordsTheFileReaches) {
  ASSERT_TRUE(ctx().bHCreation(L"Client", nullptr)) << nErreur();
  for (const char* psz : {"A", "B", "C"}) ASSERT_TRUE(bAjoute(ctx(), 0, psz)) << nErreur();
  ASSERT_TRUE(ctx().bHTransactionDebut(sTrs().c_str(), nullptr, nullptr)) << nErreur();
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(bAjoute(ctx(), 0, "N" + std::to_string(4 + i))) << nErreur();
  ASSERT_TRUE(bChange(ctx(), 2, "B2")) << nErreur();
  // One of the run deleted: freed by itself, it joins the deleted chain.
  ASSERT_TRUE(ctx().bHSupprime(L"Client", 12)) << nErreur();
  CContext& clAutre = *pclNouveauContexte(L"a.vjd", 2);
  struct STCas {
    i64 n;
    int nNombre;
    bool bReussi;
    int nAtteints;
    std::vector<i64> tabLibres;  // the records whose marks it freed
  };
  std::set<i64> setLibres;
  for (const STCas& c : {STCas{4, 3, true, 3, {4, 5, 6}}, STCas{5, 1, true, 1, {}}, STCas{8, 1, true, 1, {8}},
                         STCas{9, 0, true, 0, {}}, STCas{1, 2, true, 2, {2}}, STCas{2, 2, true, 2, {}},
                         STCas{11, 6, true, 3, {11, 12, 13}}, STCas{40, 3, true, 0, {}},
                         STCas{0, 2, false, 2, {}}, STCas{7, -1, false, -1, {}}}) {
    SCOPED_TRACE(std::to_string(c.n) + " " + std::to_string(c.nNombre));
    int nNombre = c.nNombre;
    EXPECT_EQ(ctx().bHRecordInfo(L"Client", c.n, nullptr, &nNombre, IQBContextExtended::kINFO_LIBERE_MARQUES),
              c.bReussi);
    EXPECT_EQ(nNombre, c.nAtteints);
    if (!c.bReussi) {
      EXPECT_EQ(nErreurLevee(), 72304u);
      ctx().__SetAllErrorTested();
    }
    setLibres.insert(c.tabLibres.begin(), c.tabLibres.end());
    for (i64 n = 2; n <= 13; ++n) {
      // Record 3 is not the transaction's.
      const bool bLibre = setLibres.count(n) != 0;
      EXPECT_EQ(nMarque(ctx(), n), bLibre || n == 3 ? 0 : 1) << n;
      // Freed: another context of the process locks it at once.
      if (!bLibre) continue;
      EXPECT_TRUE(clAutre.bHBloqueNumEnr(L"Client", n, 0x10))
          << n << " " << clAutre.pclGetContextError()->nGetUserErrorCode();
      EXPECT_TRUE(clAutre.bHDebloqueNumEnr(L"Client", n)) << n;
    }
  }
  // Still held by the transaction: refused to the other context.
  EXPECT_FALSE(clAutre.bHBloqueNumEnr(L"Client", 7, 0x10));
  clAutre.__SetAllErrorTested();
  ASSERT_TRUE(ctx().bHTransactionFin(nullptr)) << nErreur();
  for (i64 n = 1; n <= 13; ++n) EXPECT_EQ(nMarque(ctx(), n), 0) << n;
  EXPECT_EQ(sEnregistrement(ctx(), 2), "2:B2:");
  EXPECT_EQ(sEnregistrement(ctx(), 7), "7:N7:");
  EXPECT_EQ(sEnregistrement(ctx(), 13), "13:N13:");
  EXPECT_EQ(sEnregistrement(ctx(), 12), "deleted");
  // The next add takes the deleted place.
  ASSERT_TRUE(bAjoute(ctx(), 0, "Z")) << nErreur();
  EXPECT_NE(sEnregistrement(ctx(), 12), "deleted");
  EXPECT_EQ(nMarque(ctx(), 14), -1);
  EXPECT_TRUE(clAutre.bHBloqueNumEnr(L"Client", 7, 0x10)) << clAutre.pclGetContextError()->nGetUserErrorCode();
  EXPECT_TRUE(clAutre.bHFerme(L"*"));
}

// The write calls made to the table's data file while a scope lives.
class CEcrituresDonnees final : public IObservateurDisque {
 public:
  CEcrituresDonnees() : m_piAvant(IObservateurDisque::pi()) { IObservateurDisque::Installe(this); }
  ~CEcrituresDonnees() { IObservateurDisque::Installe(m_piAvant); }
  CEcrituresDonnees(const CEcrituresDonnees&) = delete;
  CEcrituresDonnees& operator=(const CEcrituresDonnees&) = delete;
  void AvantEcriture(int fd, i64 o, const void* p, u64 n) override {
    if (m_piAvant != nullptr) m_piAvant->AvantEcriture(fd, o, p, n);
    char sz[512] = {};
    const std::string sLien = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t nLien = ::readlink(sLien.c_str(), sz, sizeof sz - 1);
    const std::string sCible(sz, nLien > 0 ? static_cast<std::size_t>(nLien) : 0);
    if (sCible.size() >= 10 && sCible.compare(sCible.size() - 10, 10, "client.fic") == 0) ++m_nEcritures;
  }
  void AvantTaille(int fd, i64 n) override {
    if (m_piAvant != nullptr) m_piAvant->AvantTaille(fd, n);
  }
  void ApresSynchronisation(int fd) override {
    if (m_piAvant != nullptr) m_piAvant->ApresSynchronisation(fd);
  }
  int nEcritures() const { return m_nEcritures; }

 private:
  IObservateurDisque* m_piAvant;
  int m_nEcritures = 0;
};

// Shared (the multi-user product's mode), the commit frees the mark of a
// record it added or changed by the one byte that changes, stored into the
// data file's mapping, the record read out of it, where the file held by one
// process takes its write calls: by both roads the data file after the
// commit is the one before it with each such record's mark bit cleared and
// nothing else; shared, no write call reaches it (where the mapping's copies
// are guarded: else its writes are calls, as held by one process). A record deleted in the
// transaction joins the chain by the call as before.
TEST_F(SeriesAjouts, TheCommitFreesEachMarkByItsOneByteInTheMapping) {
  struct STCas {
    const char* pszCas;
    std::vector<i64> tabChanges;  // of the records 1 to 3, committed before
    int nAjouts;
    i64 nSupprime;  // 0: none
  };
  const auto Lit = [&] {
    std::string s;
    if (std::FILE* pf = std::fopen(m_clDossier.A("client.fic").c_str(), "rb")) {
      char ab[4096];
      for (std::size_t n; (n = std::fread(ab, 1, sizeof ab, pf)) > 0;) s.append(ab, n);
      std::fclose(pf);
    }
    return s;
  };
  for (const bool bPartage : {true, false}) {
    SCOPED_TRACE(bPartage ? "shared" : "held by one process");
    std::optional<CProduitExecution> clProduit;
    if (bPartage) clProduit.emplace();
    // A context of the mode: the product's code is read as it begins.
    m_tabContextes.clear();
    m_pclContexte = pclNouveauContexte(L"a.vjd", 1);
    for (const STCas& c : {STCas{"one add", {}, 1, 0}, STCas{"a run of adds", {}, 40, 0},
                           STCas{"changes", {1, 3}, 0, 0}, STCas{"changes and adds", {2}, 7, 0},
                           STCas{"a deletion among adds", {1}, 5, 2}}) {
      SCOPED_TRACE(c.pszCas);
      for (const char* psz : {"client.fic", "client.ndx", "client.mmo"}) std::remove(m_clDossier.A(psz).c_str());
      ASSERT_TRUE(ctx().bHCreation(L"Client", nullptr)) << nErreur();
      for (const char* psz : {"A", "B", "C"}) ASSERT_TRUE(bAjoute(ctx(), 0, psz)) << nErreur();
      ASSERT_TRUE(ctx().bHTransactionDebut(sTrs().c_str(), nullptr, nullptr)) << nErreur();
      std::map<i64, std::string> tabAttendus = {{1, "1:A:"}, {2, "2:B:"}, {3, "3:C:"}};
      for (const i64 n : c.tabChanges) {
        ASSERT_TRUE(bChange(ctx(), n, "X" + std::to_string(n))) << nErreur();
        tabAttendus[n] = std::to_string(n) + ":X" + std::to_string(n) + ":";
      }
      for (int i = 0; i < c.nAjouts; ++i) {
        const i64 nId = 4 + i;
        ASSERT_TRUE(bAjoute(ctx(), 0, "N" + std::to_string(nId))) << nErreur();
        tabAttendus[nId] = std::to_string(nId) + ":N" + std::to_string(nId) + ":";
      }
      if (c.nSupprime != 0) {
        ASSERT_TRUE(ctx().bHSupprime(L"Client", c.nSupprime)) << nErreur();
        tabAttendus[c.nSupprime] = "deleted";
      }
      const std::string sAvant = Lit();
      int nEcritures = 0;
      {
        const CEcrituresDonnees clEcritures;
        ASSERT_TRUE(ctx().bHTransactionFin(nullptr)) << nErreur();
        nEcritures = clEcritures.nEcritures();
      }
      const std::string sApres = Lit();
      for (const auto& [n, sAttendu] : tabAttendus) {
        EXPECT_EQ(sEnregistrement(ctx(), n), sAttendu) << n;
        EXPECT_EQ(nMarque(ctx(), n), 0) << n;
      }
      ASSERT_TRUE(ctx().bHFerme(L"*"));
      if (c.nSupprime != 0) {
        EXPECT_GT(nEcritures, 0);
        continue;
      }
      // The mapping takes the byte only where its copies are guarded: once
      // a library of its own (the built engine's, a machine's test loads it)
      // holds the fault's signal, this process's transfers stay calls.
      const bool bProjete = bPartage && fichiers::bCopiesProjeteesPossibles();
      EXPECT_EQ(nEcritures, bProjete ? 0 : static_cast<int>(c.tabChanges.size()) + c.nAjouts);
      ASSERT_EQ(sApres.size(), sAvant.size());
      std::size_t nChanges = 0;
      for (std::size_t i = 0; i < sAvant.size(); ++i) {
        if (sAvant[i] == sApres[i]) continue;
        ++nChanges;
        EXPECT_EQ(static_cast<u8>(sApres[i]), static_cast<u8>(sAvant[i]) & ~0x20u) << i;
        EXPECT_NE(static_cast<u8>(sAvant[i]) & 0x20u, 0u) << i;
      }
      EXPECT_EQ(nChanges, c.tabChanges.size() + static_cast<std::size_t>(c.nAjouts));
    }
  }
}

// Three processes run transactions of many adds at once: the numbers they
// take interleave (another's adds fall among each one's series, given back
// at its next add), every committed transaction is whole, every undone one
// gone, no mark and no interrupted transaction left.
TEST_F(SeriesAjouts, ProcessesAddingInTransactionsAtOnceLeaveWholeTransactions) {
  constexpr int kProcessus = 3;
  constexpr int kTransactions = 4;
  constexpr int kAjouts = 25;
  // The files shared by the processes (the multi-user product's mode).
  const CProduitExecution clProduit;
  ASSERT_TRUE(ctx().bHCreation(L"Client", nullptr)) << nErreur();
  ASSERT_TRUE(ctx().bHFerme(L"*"));
  m_tabContextes.clear();
  m_pclContexte = nullptr;
  const auto sTrsDe = [&](int p) { return m_clDossier.W((L"p" + std::to_wstring(p) + L".trs").c_str()); };
  const auto sNomDe = [](int p, int t) { return "P" + std::to_string(p) + "-" + std::to_string(t); };
  std::vector<std::unique_ptr<CProcessusEnfant>> tabEnfants;
  for (int p = 0; p < kProcessus; ++p) {
    tabEnfants.push_back(std::make_unique<CProcessusEnfant>([&, p] {
      const auto nId = static_cast<unsigned int>(10 + p);
      auto pcl = std::make_unique<CContext>(nId);
      PrepareContexte(*pcl, nId, L"a.vjd");
      CContext& cl = *pcl;
      for (int t = 0; t < kTransactions; ++t) {
        if (!cl.bHTransactionDebut(sTrsDe(p).c_str(), nullptr, nullptr)) return nEchec(cl, 1);
        for (int i = 0; i < kAjouts; ++i)
          if (!bAjoute(cl, 0, sNomDe(p, t))) return nEchec(cl, 2);
        if (t % 2 == 0 ? !cl.bHTransactionFin(nullptr) : !cl.bHTransactionAnnule(nullptr, nullptr))
          return nEchec(cl, 3);
      }
      return 0;
    }));
    ASSERT_TRUE(tabEnfants.back()->bLance());
  }
  for (auto& pcl : tabEnfants) EXPECT_EQ(pcl->nAttend(), 0);
  m_pclContexte = pclNouveauContexte(L"a.vjd", 1);
  std::map<std::string, int> tab;
  for (i64 n = 1;; ++n) {
    const int eMarque = nMarque(ctx(), n);
    if (eMarque == -1) break;
    EXPECT_EQ(eMarque, 0) << n;
    const std::string s = sEnregistrement(ctx(), n);
    if (s == "deleted") continue;
    const std::size_t i = s.find(':');
    ASSERT_NE(i, std::string::npos) << s;
    ++tab[s.substr(i + 1, s.size() - i - 2)];
  }
  std::map<std::string, int> tabAttendus;
  for (int p = 0; p < kProcessus; ++p)
    for (int t = 0; t < kTransactions; t += 2) tabAttendus[sNomDe(p, t)] = kAjouts;
  EXPECT_EQ(tab, tabAttendus);
  for (int p = 0; p < kProcessus; ++p) EXPECT_FALSE(ctx().bHTransactionInterrompue(sTrsDe(p).c_str())) << p;
}

// Killed after each report and at random moments.
TEST_F(SeriesAjouts, AWriterOfManyAddsKilledAnywhereLeavesWholeTransactions) {
  ASSERT_NO_FATAL_FAILURE(TueEcrivainPartout(
      kSERIES_FIN, 17, [&] { Prepare0(); },
      [&] {
        auto pcl = std::make_unique<CContext>(2);
        PrepareContexte(*pcl, 2, L"a.vjd");
        return nEcrit(*pcl, 2);
      },
      [&](const std::vector<std::int64_t>& tab, bool, const std::string& sCoupe) { Verifie(tab, sCoupe); }));
}

// The same in the multi-user product's mode, where the commit frees each
// mark of its run from the record's header alone, out of the file's
// mapping (without it the mapping does not serve that file's reads).
TEST_F(SeriesAjouts, AWriterOfManyAddsKilledAnywhereInTheMultiUserModeLeavesWholeTransactions) {
  const CProduitExecution clProduit;
  ASSERT_NO_FATAL_FAILURE(TueEcrivainPartout(
      kSERIES_FIN, 29, [&] { Prepare0(); },
      [&] {
        auto pcl = std::make_unique<CContext>(2);
        PrepareContexte(*pcl, 2, L"a.vjd");
        return nEcrit(*pcl, 2);
      },
      [&](const std::vector<std::int64_t>& tab, bool, const std::string& sCoupe) { Verifie(tab, sCoupe); }));
}

// The power cut after each sync and before writes drawn at random, torn.
TEST_F(SeriesAjouts, AWriterOfManyAddsCutAnywhereLeavesWholeTransactions) {
  ASSERT_NO_FATAL_FAILURE(CoupeEcrivainPartout(
      kSERIES_FIN, true, true, 23, 24, [&] { Prepare0(); },
      [&](auto&& fArme) { return tabEcrivain(2, fArme); },
      [&](const std::vector<std::int64_t>& tab, bool, const std::string& sCoupe) { Verifie(tab, sCoupe); }));
}

}  // namespace

}  // namespace vj::test

// The writes of a local table with real processes: several children add
// through their cursors and increment one record under a record lock at
// the same time; a child killed with SIGKILL while it adds, modifies and
// writes, part of it inside a transaction, loses nothing it was told was
// done, and the records of its unfinished transaction carry the
// in-transaction flag until they are freed.
#include <gtest/gtest.h>

#include <fcntl.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "db/context/CContext.h"
#include "db/files/CBTree.h"
#include "db/files/CLocks.h"
#include "db/files/CVJCache.h"
#include "db/files/tests/FichiersQBTest.h"
#include "db/items/CItemData.h"
#include "db/items/CRecordQB.h"
#include "db/module/ErreursQB.h"
#include "db/table/CTableGeneric.h"
#include "db/table/CTableQB.h"
#include "db/tables/CTableAccess.h"
#include "db/table/tests/CleTexteTest.h"
#include "tests/support/DisqueCoupable.h"
#include "tests/support/ProcessusTest.h"
#include "tests/support/TransactionComposante.h"
#include "tests/support/TableLocaleEcrite.h"
#include "util/files/CXException_EOF.h"

namespace vj::test {

namespace {


// One process's view of the table: its own table object, context and
// cursor over the files.
class CVueTable {
 public:
  CVueTable(const std::wstring& sChemin, bool bCree) : m_clContexte(1) {
    m_pclDesc = pclDescClesTest(false, true);
    m_pclAcces = pclCurseurTableLocale(&m_pclTable, m_pclDesc, sChemin.c_str(), &m_clContexte);
    try {
      if (bCree)
        m_pclTable->xHCreation(m_pclAcces, CCreateParameters{}, nullptr);
      else
        m_pclTable->xHOuvre(m_pclAcces, IXStream::ACCESS_LECTURE_ECRITURE, nullptr, 0);
    } catch (...) {
      // Files that do not open (a damaged index) leave nothing behind.
      __Libere();
      throw;
    }
    m_pclAcces->SetAccess(IXStream::ACCESS_LECTURE_ECRITURE);
  }
  ~CVueTable() { __Libere(); }
  void __Libere() {
    m_clContexte.SetTransaction(nullptr);
    m_pclTable->xDeleteAllLocks(m_pclAcces, 11);
    delete m_pclAcces;
    m_pclTable->dwReleaseQBManager(0);
    m_pclDesc->dwRelease();
  }
  CVueTable(const CVueTable&) = delete;
  CVueTable& operator=(const CVueTable&) = delete;

  void Valeurs(const std::string& sCode, const std::string& sNom, i32 n) {
    CRecord* pcl = m_pclAcces->vpclGetCurrentRecord();
    Texte(pcl, 0, sCode);
    Texte(pcl, 1, sNom);
    Nombre(pcl, 2, 0);
    Nombre(pcl, 3, n);
  }
  void Texte(CRecord* pcl, std::size_t nItem, const std::string& s) {
    const CItem* pclItem = m_pclDesc->pclGetItem(nItem);
    std::memset((*pcl)[pclItem->m_nOffset], 0, 10);
    std::memcpy((*pcl)[pclItem->m_nOffset], s.data(), s.size());
  }
  void Nombre(CRecord* pcl, std::size_t nItem, i32 n) {
    std::memcpy((*pcl)[m_pclDesc->pclGetItem(nItem)->m_nOffset], &n, 4);
  }
  i32 nNombre(const CRecord* pcl, std::size_t nItem) const {
    i32 n = 0;
    std::memcpy(&n, (*pcl)[m_pclDesc->pclGetItem(nItem)->m_nOffset], 4);
    return n;
  }
  std::string sTexte(const CRecord* pcl, std::size_t nItem) const {
    const char* p = reinterpret_cast<const char*>((*pcl)[m_pclDesc->pclGetItem(nItem)->m_nOffset]);
    return std::string(p, strnlen(p, 10));
  }
  i64 nAjoute(const std::string& sCode, const std::string& sNom, i32 n = 0) {
    Valeurs(sCode, sNom, n);
    m_pclAcces->xHAjoute(0);
    return m_pclAcces->vpclGetCurrentRecord()->vllGetRecnum();
  }
  // Record 1's number plus one, under its record lock (waited for).
  i32 nIncremente(bool bEcrit) {
    for (;;) {
      try {
        m_pclTable->xeHBloqueNumEnr(m_pclAcces, 1, CLocks::LT_W);
        break;
      } catch (const CXError& e) {
        if (!bLockErrorCode(e.nGetUserErrorCode())) throw;
      }
      ::usleep(500);
    }
    m_pclAcces->xHLit(1, 1, 0, false);
    const i32 n = nNombre(m_pclAcces->vpclGetCurrentRecord(), 3) + 1;
    Nombre(m_pclAcces->vpclGetCurrentRecord(), 3, n);
    if (bEcrit)
      m_pclAcces->xHEcrit(1, 0);
    else
      m_pclAcces->xHModifie(1, 0);
    m_pclTable->xHDebloqueNumEnr(m_pclAcces, 1);
    return n;
  }
  // Record n as the file holds it (one reference), a record of a
  // transaction without waiting for its end.
  CRecordQB* pclLit(i64 n) {
    CSectionTable cs(m_pclTable);
    return m_pclTable->pclGetFic()->__xReadRecord(m_pclAcces, n, nullptr, CFileFic::kOPT_SANS_ATTENTE_TRS);
  }
  // The record number the key gives for a value, -1 none.
  i64 nCherche(std::size_t nCle, const std::string& s) {
    std::unique_ptr<u8[]> pCle = pCleDeTexte(m_pclTable, m_pclAcces, m_pclDesc, nCle, s);
    i64 n = -1;
    CSectionTable cs(m_pclTable);
    m_pclTable->__xPrepareFileNdx(m_pclAcces, 8, 0);
    const bool b = m_pclTable->tabGetBTrees()[nCle]->xbSearch(m_pclAcces, &n, pCle.get());
    m_pclTable->__xEndFileNdx(m_pclAcces, 8);
    return b ? n : -1;
  }
  i64 nEnregistrements() { return m_pclTable->pclGetFic()->xllGetRecordCountInFile(); }

  CContext m_clContexte;
  CTableDesc* m_pclDesc = nullptr;
  CTableQB* m_pclTable = nullptr;
  CTableAccess* m_pclAcces = nullptr;
};

class EcritureProcessus : public FichiersQB {
 protected:
  std::wstring sChemin() const { return W(L"client"); }
  // Runs the check; an error it throws is the test's failure, told with its
  // number and text.
  static void SansErreur(const std::function<void()>& fnVerifie) {
    try {
      fnVerifie();
    } catch (const CXError& e) {
      const std::wstring s = e.pszGetDebugMessage();
      ADD_FAILURE() << "error " << e.nGetUserErrorCode() << " " << std::string(s.begin(), s.end());
    }
  }
  // A signal between the processes: a file whose coming the other waits
  // for (two minutes at most).
  std::string sFichierSignal(const wchar_t* psz) const {
    const std::wstring s = W(psz);
    return std::string(s.begin(), s.end());
  }
  static void AttendSignal(const std::string& s) {
    for (int i = 0; i < 12000 && ::access(s.c_str(), F_OK) != 0; ++i) ::usleep(10 * 1000);
  }
  static void DonneSignal(const std::string& s) {
    std::FILE* pf = std::fopen(s.c_str(), "wb");
    ASSERT_NE(pf, nullptr);
    std::fclose(pf);
  }
  // Runs the check; where it ends on an error that fnDommage takes for
  // damage found, the index is rebuilt and the check run again. Whether it
  // was rebuilt.
  bool bVerifieOuReconstruit(const std::function<void()>& fnVerifie, bool (*fnDommage)(const CXError&)) {
    try {
      fnVerifie();
      return false;
    } catch (const CXError& e) {
      if (!fnDommage(e)) throw;
    }
    Reconstruit();
    fnVerifie();
    return true;
  }
  static bool bIndexEndommage(const CXError& e) { return e.nGetUserErrorCode() == 71502; }
  static bool bIndexEndommageOuCourt(const CXError& e) {
    return bIndexEndommage(e) || dynamic_cast<const CXException_EOF*>(&e) != nullptr;
  }
  // The index rebuilt from the records, as after a write cut short: the
  // table's own rebuild, over files it opens for it (an index a kill left
  // damaged does not open). The records of a transaction keep their marks.
  void Reconstruit() {
    CTableDesc* pclDesc = pclDescClesTest(false, true);
    {
      CContext clContexte(1);
      auto* pclTable = new CTableQB(sChemin().c_str(), 1031, 1);
      pclTable->_AddRefQBManager(0);
      pclTable->xInit(nullptr, pclDesc, nullptr, nullptr, nullptr);
      CTableAccess* pclAcces = CTableAccess::pclCreateTableAccess(L"CLIENT", pclTable, nullptr, &clContexte, 1, 0);
      pclTable->xHReindexe(pclAcces, 0, 0);
      pclTable->xDeleteAllLocks(pclAcces, 11);
      delete pclAcces;
      pclTable->dwReleaseQBManager(0);
    }
    pclDesc->dwRelease();
  }
};

// The engine's block cache as the engine manager makes it, for one test:
// the nodes a process keeps between its operations, and what tells them
// still current or not.
class CCacheBlocsTest {
 public:
  CCacheBlocsTest() : m_pclAvant(CVJCacheAccess::mg_pclCache) {
    CVJCacheAccess::mg_pclCache = new CVJCache(3145728, 1, 100, 4000);
  }
  ~CCacheBlocsTest() {
    delete CVJCacheAccess::mg_pclCache;
    CVJCacheAccess::mg_pclCache = m_pclAvant;
  }
  CCacheBlocsTest(const CCacheBlocsTest&) = delete;
  CCacheBlocsTest& operator=(const CCacheBlocsTest&) = delete;

 private:
  CVJCache* m_pclAvant;
};

std::string sCodeDe(int nEnfant, int k) { return "P" + std::to_string(nEnfant) + "-" + std::to_string(k); }

// The key text of a crash test's key number: a letter and the number in
// base 36, so that it stays within the nine characters a text of ten holds
// (its last byte is its end) however long a soak runs.
std::string sCleCrash(char c, std::int64_t n) {
  std::string s;
  do {
    s.insert(s.begin(), "0123456789abcdefghijklmnopqrstuvwxyz"[n % 36]);
    n /= 36;
  } while (n != 0);
  return std::string(1, c) + s;
}

}  // namespace

TEST_F(EcritureProcessus, SeveralProcessesAddAndIncrementOneRecordWithoutLoss) {
  constexpr int kEnfants = 4;
  constexpr int kOperations = 25;
  {
    CVueTable cl(sChemin(), true);
    ASSERT_EQ(cl.nAjoute("COMPTEUR", "COMPTEUR"), 1);
  }
  std::vector<std::unique_ptr<CProcessusEnfant>> tabEnfants;
  for (int e = 0; e < kEnfants; ++e) {
    tabEnfants.push_back(std::make_unique<CProcessusEnfant>([&, e] {
      CVueTable cl(sChemin(), false);
      for (int k = 0; k < kOperations; ++k) {
        cl.nAjoute(sCodeDe(e, k), "P" + std::to_string(e));
        cl.nIncremente(k % 5 == 4);
      }
      return 0;
    }));
    ASSERT_TRUE(tabEnfants.back()->bLance());
  }
  for (auto& p : tabEnfants) EXPECT_EQ(p->nAttend(), 0);
  CVueTable cl(sChemin(), false);
  EXPECT_EQ(cl.nEnregistrements(), 1 + kEnfants * kOperations);
  CRecordQB* pcl = cl.pclLit(1);
  EXPECT_EQ(cl.nNombre(pcl, 3), kEnfants * kOperations);
  pcl->dwRelease();
  std::set<i32> tabIds;
  for (i64 n = 1; n <= cl.nEnregistrements(); ++n) {
    pcl = cl.pclLit(n);
    EXPECT_TRUE(pcl->bIsActive()) << n;
    tabIds.insert(cl.nNombre(pcl, 2));
    // Every record is in every key.
    EXPECT_EQ(cl.nCherche(0, cl.sTexte(pcl, 0)), n);
    EXPECT_NE(cl.nCherche(1, cl.sTexte(pcl, 1)), -1);
    pcl->dwRelease();
  }
  // Identifiers unique and dense.
  EXPECT_EQ(tabIds.size(), static_cast<std::size_t>(1 + kEnfants * kOperations));
  EXPECT_EQ(*tabIds.begin(), 1);
  EXPECT_EQ(*tabIds.rbegin(), 1 + kEnfants * kOperations);
  for (int e = 0; e < kEnfants; ++e)
    for (int k = 0; k < kOperations; ++k) EXPECT_NE(cl.nCherche(0, sCodeDe(e, k)), -1) << e << " " << k;
}

TEST_F(EcritureProcessus, RecordsOfAnotherProcesssTransactionStayItsUntilFreed) {
  {
    CVueTable cl(sChemin(), true);
    ASSERT_EQ(cl.nAjoute("COMPTEUR", "COMPTEUR"), 1);
  }
  // The child adds two records in its transaction and modifies record 1
  // in it, reports, keeps them until the parent has looked (a file it
  // makes), then frees them and reports again.
  const std::string sSignal = sFichierSignal(L"vu");
  CProcessusEnfant clEnfant([&] {
    CVueTable cl(sChemin(), false);
    CTransactionComposante clTransaction(&cl.m_clContexte, W(L"t.trs"));
    if (!clTransaction.bDemarree()) return 1;
    cl.m_pclAcces->SetTransactions(true, true);
    const i64 n1 = cl.nAjoute("T1", "T");
    const i64 n2 = cl.nAjoute("T2", "T");
    cl.m_pclAcces->xHLit(1, 1, 0, false);
    cl.Nombre(cl.m_pclAcces->vpclGetCurrentRecord(), 3, 9);
    cl.m_pclAcces->xHModifie(1, 0);
    CProcessusEnfant::Rapporte(n1);
    CProcessusEnfant::Rapporte(n2);
    AttendSignal(sSignal);
    for (const i64 n : {i64{1}, n1, n2}) cl.m_pclTable->vxFreeTransactionRecord(cl.m_pclAcces, n, 0);
    CProcessusEnfant::Rapporte(0);
    return 0;
  });
  ASSERT_TRUE(clEnfant.bLance());
  ASSERT_TRUE(clEnfant.bAttendRapports(2, 120000));
  CVueTable cl(sChemin(), false);
  for (const std::int64_t n : {clEnfant.tabRapports()[1], clEnfant.tabRapports()[0], std::int64_t{1}}) {
    // Marked, and locked by the other process's transaction.
    CRecordQB* pcl = cl.pclLit(n);
    EXPECT_TRUE(pcl->bIsInTransaction()) << n;
    pcl->dwRelease();
    const unsigned int nErreur = nErreurDe([&] { cl.m_pclTable->xeHBloqueNumEnr(cl.m_pclAcces, n, CLocks::LT_W); });
    EXPECT_EQ(nErreur, 71311u) << n << " " << nErreur;
  }
  // Freed, they are anyone's again.
  ASSERT_NO_FATAL_FAILURE(DonneSignal(sSignal));
  ASSERT_TRUE(clEnfant.bAttendRapports(3, 120000));
  for (const std::int64_t n : {std::int64_t{1}, clEnfant.tabRapports()[0], clEnfant.tabRapports()[1]}) {
    CRecordQB* pcl = cl.pclLit(n);
    EXPECT_FALSE(pcl->bIsInTransaction()) << n;
    pcl->dwRelease();
    EXPECT_EQ(nErreurDe([&] { cl.m_pclTable->xeHBloqueNumEnr(cl.m_pclAcces, n, CLocks::LT_W); }), 0u) << n;
    cl.m_pclTable->xHDebloqueNumEnr(cl.m_pclAcces, n);
  }
  CRecordQB* pcl = cl.pclLit(1);
  EXPECT_EQ(cl.nNombre(pcl, 3), 9);
  pcl->dwRelease();
  EXPECT_EQ(clEnfant.nAttend(), 0);
}

// What another process's transaction holds is W: written by no one else,
// read by anyone (an added record as a modified one).
TEST_F(EcritureProcessus, ASearchWithTheLockOptionLocksTheRecordItFindsFromTheFirstSearchOn) {
  {
    CVueTable cl(sChemin(), true);
    for (const char* psz : {"A", "B", "C"}) cl.nAjoute(psz, psz);
  }
  // The child holds record 2's lock until the first signal, then lets it
  // go and, at the second, tries to take it again: 1 reported when another
  // process holds it.
  const std::string sLibre = sFichierSignal(L"libre");
  const std::string sEssai = sFichierSignal(L"essai");
  CProcessusEnfant clEnfant([&] {
    CVueTable cl(sChemin(), false);
    (void)cl.m_pclTable->xeHBloqueNumEnr(cl.m_pclAcces, 2, CLocks::LT_W);
    CProcessusEnfant::Rapporte(0);
    AttendSignal(sLibre);
    cl.m_pclTable->xHDebloqueNumEnr(cl.m_pclAcces, 2);
    CProcessusEnfant::Rapporte(0);
    AttendSignal(sEssai);
    const unsigned int n = nErreurDe([&] { cl.m_pclTable->xeHBloqueNumEnr(cl.m_pclAcces, 2, CLocks::LT_W); });
    CProcessusEnfant::Rapporte(n);
    return 0;
  });
  ASSERT_TRUE(clEnfant.bLance());
  ASSERT_TRUE(clEnfant.bAttendRapports(1, 120000));
  constexpr u64 kVerrou = 0x10;
  const struct {
    const char* pszValeur;
    u64 nOptions;
    bool bAvantLu;  // another record read before the search
  } tabCas[] = {
      {"B", CTableAccess::kOPT_LIRE | CTableAccess::kOPT_DEPUIS_PREMIER | kVerrou, false},
      {"B", CTableAccess::kOPT_LIRE | kVerrou, false},
      {"B", CTableAccess::kOPT_LIRE | CTableAccess::kOPT_DEPUIS_PREMIER | kVerrou | CTableQB::kRECHERCHE_GENERIQUE,
       false},
      {"B", CTableAccess::kOPT_LIRE | CTableAccess::kOPT_DEPUIS_PREMIER | kVerrou, true},
      {"B", CTableAccess::kOPT_DEPUIS_PREMIER | kVerrou, false},
  };
  for (const auto& c : tabCas) {
    // Each search the first of a fresh opening: the lock error, and again
    // for the same search.
    CVueTable cl(sChemin(), false);
    if (c.bAvantLu) cl.m_pclAcces->xHLit(1, 1, 0, false);
    for (int i = 0; i < 2; ++i) {
      const unsigned int n = nErreurDe([&] { cl.m_pclAcces->xHRecherche(L"CODE", c.pszValeur, 1, c.nOptions, 0); });
      EXPECT_EQ(n, 71311u) << c.nOptions << " " << c.bAvantLu << " " << i << " " << n;
    }
  }
  ASSERT_NO_FATAL_FAILURE(DonneSignal(sLibre));
  ASSERT_TRUE(clEnfant.bAttendRapports(2, 120000));
  {
    // Free, the record found is locked by the search, the first after a
    // read of another record: the other process cannot take it.
    CVueTable cl(sChemin(), false);
    cl.m_pclAcces->xHLit(1, 1, 0, false);
    SansErreur([&] {
      cl.m_pclAcces->xHRecherche(L"CODE", "B", 1,
                                 CTableAccess::kOPT_LIRE | CTableAccess::kOPT_DEPUIS_PREMIER | kVerrou, 0);
    });
    EXPECT_TRUE(cl.m_pclAcces->bGetHTrouve());
    EXPECT_EQ(cl.m_pclAcces->vpclGetCurrentRecord()->vllGetRecnum(), 2);
    EXPECT_EQ(cl.m_pclTable->pclGetFic()->eGetLockTypeOnRecord(cl.m_pclAcces, 2, CLocks::GETLOCK_USER), CLocks::LT_W);
    ASSERT_NO_FATAL_FAILURE(DonneSignal(sEssai));
    ASSERT_TRUE(clEnfant.bAttendRapports(3, 120000));
    EXPECT_EQ(clEnfant.tabRapports()[2], 71311);
  }
  EXPECT_EQ(clEnfant.nAttend(), 0);
}

TEST_F(EcritureProcessus, RecordsOfAnotherProcesssTransactionCanBeReadMeanwhile) {
  {
    CVueTable cl(sChemin(), true);
    ASSERT_EQ(cl.nAjoute("COMPTEUR", "COMPTEUR", 4), 1);
  }
  const std::string sSignal = sFichierSignal(L"lu");
  CProcessusEnfant clEnfant([&] {
    CVueTable cl(sChemin(), false);
    CTransactionComposante clTransaction(&cl.m_clContexte, W(L"t.trs"));
    if (!clTransaction.bDemarree()) return 1;
    cl.m_pclAcces->SetTransactions(true, true);
    const i64 n2 = cl.nAjoute("T2", "T", 2);
    cl.m_pclAcces->xHLit(1, 1, 0, false);
    cl.Nombre(cl.m_pclAcces->vpclGetCurrentRecord(), 3, 9);
    cl.m_pclAcces->xHModifie(1, 0);
    CProcessusEnfant::Rapporte(n2);
    AttendSignal(sSignal);
    for (const i64 n : {i64{1}, n2}) cl.m_pclTable->vxFreeTransactionRecord(cl.m_pclAcces, n, 0);
    CProcessusEnfant::Rapporte(0);
    return 0;
  });
  ASSERT_TRUE(clEnfant.bLance());
  ASSERT_TRUE(clEnfant.bAttendRapports(1, 120000));
  CVueTable cl(sChemin(), false);
  struct Cas {
    std::int64_t n;
    i32 nValeur;
  };
  for (const Cas& c : {Cas{clEnfant.tabRapports()[0], 2}, Cas{1, 9}}) {
    // Read at once (no retry: a lock error would show), not written.
    EXPECT_EQ(nErreurDe([&] { cl.m_pclAcces->xHLit(c.n, 0x20000000, 0, false); }), 0u) << c.n;
    EXPECT_EQ(cl.nNombre(cl.m_pclAcces->vpclGetCurrentRecord(), 3), c.nValeur) << c.n;
    EXPECT_EQ(nErreurDe([&] { cl.m_pclTable->xeHBloqueNumEnr(cl.m_pclAcces, c.n, CLocks::LT_W); }), 71311u)
        << c.n;
  }
  ASSERT_NO_FATAL_FAILURE(DonneSignal(sSignal));
  ASSERT_TRUE(clEnfant.bAttendRapports(2, 120000));
  EXPECT_EQ(clEnfant.nAttend(), 0);
}

// A record a process holds stays its own after it modifies or writes it:
// the other process reads it but locks it only once it is let go.
TEST_F(EcritureProcessus, AHeldRecordStaysHeldAfterItsHoldersChange) {
  {
    CVueTable cl(sChemin(), true);
    ASSERT_EQ(cl.nAjoute("COMPTEUR", "COMPTEUR", 4), 1);
  }
  const std::string sSignal = sFichierSignal(L"lache");
  CProcessusEnfant clEnfant([&] {
    CVueTable cl(sChemin(), false);
    cl.m_pclTable->xeHBloqueNumEnr(cl.m_pclAcces, 1, CLocks::LT_W);
    cl.m_pclAcces->xHLit(1, 1, 0, false);
    cl.Nombre(cl.m_pclAcces->vpclGetCurrentRecord(), 3, 9);
    cl.m_pclAcces->xHModifie(1, 0);
    cl.m_pclAcces->xHEcrit(1, 0);
    CProcessusEnfant::Rapporte(1);
    AttendSignal(sSignal);
    cl.m_pclTable->xHDebloqueNumEnr(cl.m_pclAcces, 1);
    CProcessusEnfant::Rapporte(0);
    AttendSignal(sSignal + "2");
    return 0;
  });
  ASSERT_TRUE(clEnfant.bLance());
  ASSERT_TRUE(clEnfant.bAttendRapports(1, 120000));
  CVueTable cl(sChemin(), false);
  EXPECT_EQ(nErreurDe([&] { cl.m_pclAcces->xHLit(1, 0x20000000, 0, false); }), 0u);
  EXPECT_EQ(cl.nNombre(cl.m_pclAcces->vpclGetCurrentRecord(), 3), 9);
  EXPECT_EQ(nErreurDe([&] { cl.m_pclTable->xeHBloqueNumEnr(cl.m_pclAcces, 1, CLocks::LT_W); }), 71311u);
  ASSERT_NO_FATAL_FAILURE(DonneSignal(sSignal));
  ASSERT_TRUE(clEnfant.bAttendRapports(2, 120000));
  EXPECT_EQ(nErreurDe([&] { cl.m_pclTable->xeHBloqueNumEnr(cl.m_pclAcces, 1, CLocks::LT_W); }), 0u);
  cl.m_pclTable->xHDebloqueNumEnr(cl.m_pclAcces, 1);
  ASSERT_NO_FATAL_FAILURE(DonneSignal(sSignal + "2"));
  EXPECT_EQ(clEnfant.nAttend(), 0);
}

// Reports of the writer: an add of key k as k * 4 + 1 (+ 2 inside the
// transaction), the start of a group's freeing as k * 4, its end as
// k * 4 + 3; an increment of record 1 to n as -n.
TEST_F(EcritureProcessus, AKilledWriterLosesNothingAcknowledgedAndLeavesItsTransactionMarked) {
  {
    CVueTable cl(sChemin(), true);
    ASSERT_EQ(cl.nAjoute("COMPTEUR", "COMPTEUR"), 1);
  }
  constexpr int kGroupe = 4;
  constexpr int kParTour = 100000;
  i32 nDernierVu = 0;
  int nReconstructions = 0;
  const auto VerifieUne = [&](int nTour, const std::vector<std::int64_t>& tabRapports) {
    CVueTable cl(sChemin(), false);
    // The adds of this round's transaction group that was not freed.
    std::vector<std::string> tabGroupe;
    bool bLiberation = false;
    i32 nCompteur = 0;
    for (const std::int64_t r : tabRapports) {
      if (r < 0) {
        nCompteur = static_cast<i32>(-r);
        continue;
      }
      const std::int64_t nCle = r / 4;
      if (nCle / kParTour != nTour) continue;
      const std::string sCle = sCleCrash('K', nCle);
      switch (r % 4) {
        case 0: bLiberation = true; break;
        case 2: tabGroupe.push_back(sCle); break;
        case 3:
          tabGroupe.clear();
          bLiberation = false;
          break;
        default: break;
      }
    }
    // Every acknowledged add of every round is there, in its key.
    for (const std::int64_t r : tabRapports) {
      if (r < 0 || r % 4 == 0 || r % 4 == 3) continue;
      const std::string sCle = sCleCrash('K', r / 4);
      const i64 n = cl.nCherche(0, sCle);
      ASSERT_NE(n, -1) << sCle;
      CRecordQB* pcl = cl.pclLit(n);
      EXPECT_TRUE(pcl->bIsActive()) << sCle;
      pcl->dwRelease();
    }
    // The unfinished group is marked (unless its freeing was cut), and
    // no other record is but at most the add the kill cut.
    const std::set<std::string> tabAttendus(tabGroupe.begin(), tabGroupe.end());
    std::size_t nAutres = 0;
    // No identifier is held twice, nor above the highest the file gives
    // out next, whatever round the kill cut.
    std::set<i32> tabIds;
    const i64 llPlusHaut = cl.m_pclTable->pclGetFic()->llGetMaxIdAuto();
    for (i64 n = 1; n <= cl.nEnregistrements(); ++n) {
      CRecordQB* pcl = cl.pclLit(n);
      const std::string s = cl.sTexte(pcl, 0);
      if (!bLiberation && tabAttendus.count(s) != 0) EXPECT_TRUE(pcl->bIsInTransaction()) << s;
      if (pcl->bIsInTransaction() && tabAttendus.count(s) == 0) ++nAutres;
      if (!pcl->bIsDeleted()) {
        const i32 nId = cl.nNombre(pcl, 2);
        EXPECT_TRUE(tabIds.insert(nId).second) << s << " " << nId;
        EXPECT_LE(nId, llPlusHaut) << s;
      }
      pcl->dwRelease();
    }
    EXPECT_LE(nAutres, 1u);
    // No acknowledged increment is lost; the one the kill cut may have
    // gone through.
    const i32 nAttendu = std::max(nCompteur, nDernierVu);
    CRecordQB* pcl = cl.pclLit(1);
    const i32 n = cl.nNombre(pcl, 3);
    pcl->dwRelease();
    EXPECT_TRUE(n == nAttendu || n == nAttendu + 1) << n << " " << nAttendu;
    nDernierVu = n;
    // Freed, no record carries the flag any more.
    cl.m_pclTable->vxFreeAllTransactionRecord(cl.m_pclAcces, 0);
    for (i64 m = 1; m <= cl.nEnregistrements(); ++m) {
      pcl = cl.pclLit(m);
      EXPECT_FALSE(pcl->bIsInTransaction()) << m;
      pcl->dwRelease();
    }
  };
  // A change of the keys that the kill cut leaves the index reported
  // damaged (71502), or a search runs past the end of the index file a cut
  // write left short: damage found, not a loss. The index is rebuilt, and
  // everything checked again.
  const auto Verifie = [&](int nTour, const std::vector<std::int64_t>& tabRapports) {
    if (bVerifieOuReconstruit([&] { VerifieUne(nTour, tabRapports); }, &bIndexEndommageOuCourt)) ++nReconstructions;
  };
  CTestCrash clCrash(11);
  clCrash.Execute(
      CTestCrash::nToursVoulus(8), 10, 80,
      [&](int nTour) {
        CVueTable cl(sChemin(), false);
        // Each round's own transaction file: the one a killed round leaves
        // is an interrupted transaction.
        CTransactionComposante clTransaction(&cl.m_clContexte, W((L"crash" + std::to_wstring(nTour) + L".trs").c_str()));
        if (!clTransaction.bDemarree()) return 1;
        std::vector<i64> tabGroupe;
        for (int k = 0;; ++k) {
          const std::int64_t nCle = static_cast<std::int64_t>(nTour) * kParTour + k;
          const bool bTransaction = (k / kGroupe) % 2 == 1;
          cl.m_clContexte.SetTransaction(bTransaction ? clTransaction.pi() : nullptr);
          cl.m_pclAcces->SetTransactions(bTransaction, bTransaction);
          const i64 n = cl.nAjoute(sCleCrash('K', nCle), "T" + std::to_string(nTour));
          CProcessusEnfant::Rapporte(nCle * 4 + (bTransaction ? 2 : 1));
          if (bTransaction) tabGroupe.push_back(n);
          cl.m_clContexte.SetTransaction(nullptr);
          cl.m_pclAcces->SetTransactions(false, false);
          if (bTransaction && k % kGroupe == kGroupe - 1) {
            // The group ends: its records are freed one by one.
            CProcessusEnfant::Rapporte(nCle * 4);
            for (const i64 nEnr : tabGroupe) cl.m_pclTable->vxFreeTransactionRecord(cl.m_pclAcces, nEnr, 0);
            tabGroupe.clear();
            CProcessusEnfant::Rapporte(nCle * 4 + 3);
          }
          if (k % 3 == 2) CProcessusEnfant::Rapporte(-cl.nIncremente(k % 6 == 5));
        }
        return 0;
      },
      [&](int nTour, const std::vector<std::int64_t>& tabRapports) {
        SCOPED_TRACE(nTour);
        SansErreur([&] { Verifie(nTour, tabRapports); });
      },
      1);
  EXPECT_FALSE(clCrash.tabRapports().empty());
  std::printf("index rebuilt after %d of the rounds\n", nReconstructions);
}

// A writer killed while it adds, deletes and crosses out through the
// cursor: every acknowledged deletion and cross-out has left the keys, and
// every acknowledged add that nothing removed since is there and active.
// Reports: an add of key k as k * 4 + 1, its deletion k * 4 + 2, its
// cross-out k * 4 + 3.
TEST_F(EcritureProcessus, AKilledDeleterLosesNoAcknowledgedDeletionOrCrossOutOrFreeing) {
  {
    CVueTable cl(sChemin(), true);
  }
  constexpr int kParTour = 100000;
  // The keys whose next operation a kill may have cut, of every round so
  // far, not only of the last round (the deletion or cross-out cut in one
  // round stays done or undone in the next ones): only an add reported
  // last, whose deletion or cross-out came next. After any other last
  // report the operation cut is a freeing or the add of a key not
  // reported, and every key reported keeps its state.
  std::set<std::int64_t> tabIncertaines;
  std::size_t nRapportsVus = 0;
  const auto NoteTour = [&](const std::vector<std::int64_t>& tabRapports) {
    if (tabRapports.size() > nRapportsVus && tabRapports.back() >= 0 && tabRapports.back() % 4 == 1) {
      const std::int64_t nCle = tabRapports.back() / 4;
      const std::int64_t k = nCle % kParTour;
      if (k % 2 == 0 || k % 3 == 0) tabIncertaines.insert(nCle);
    }
    nRapportsVus = tabRapports.size();
  };
  const auto VerifieUne = [&](const std::vector<std::int64_t>& tabRapports) {
    CVueTable cl(sChemin(), false);
    std::map<std::int64_t, int> tabEtats;
    // A negative report is a freeing of the crossed-out records: only the
    // cross-outs acknowledged after the last one (and one cut before its
    // report, besides those of the uncertain keys) may still be crossed out.
    i64 nRayesApres = 0;
    for (const std::int64_t r : tabRapports) {
      if (r < 0) {
        nRayesApres = 0;
        continue;
      }
      tabEtats[r / 4] = static_cast<int>(r % 4);
      if (r % 4 == 3) ++nRayesApres;
    }
    if (std::find_if(tabRapports.begin(), tabRapports.end(), [](std::int64_t r) { return r < 0; }) !=
        tabRapports.end()) {
      i64 nRayes = 0;
      for (i64 n = 1; n <= cl.nEnregistrements(); ++n) {
        CRecordQB* pcl = cl.pclLit(n);
        if (pcl->bIsCrossed()) {
          const std::string s = cl.sTexte(pcl, 0);
          const bool bIncertaine = s.size() > 1 && s[0] == 'D' && tabIncertaines.count(std::stoll(s.substr(1), nullptr, 36)) != 0;
          if (!bIncertaine) ++nRayes;
        }
        pcl->dwRelease();
      }
      EXPECT_LE(nRayes, nRayesApres + 1);
    }
    for (const auto& [nCle, eEtat] : tabEtats) {
      if (tabIncertaines.count(nCle) != 0) continue;
      const std::string sCle = sCleCrash('D', nCle);
      const i64 n = cl.nCherche(0, sCle);
      if (eEtat == 1) {
        ASSERT_NE(n, -1) << sCle;
        CRecordQB* pcl = cl.pclLit(n);
        EXPECT_TRUE(pcl->bIsActive()) << sCle;
        pcl->dwRelease();
      } else {
        EXPECT_EQ(n, -1) << sCle << " " << eEtat;
      }
    }
  };
  // The index reported damaged, or a search that ran past the end of the
  // index file a cut write left short: damage found, not a loss.
  const auto Verifie = [&](const std::vector<std::int64_t>& tabRapports) {
    bVerifieOuReconstruit([&] { VerifieUne(tabRapports); }, &bIndexEndommageOuCourt);
  };
  CTestCrash clCrash(12);
  clCrash.Execute(
      CTestCrash::nToursVoulus(8), 10, 80,
      [&](int nTour) {
        CVueTable cl(sChemin(), false);
        for (int k = 0;; ++k) {
          const std::int64_t nCle = static_cast<std::int64_t>(nTour) * kParTour + k;
          const i64 n = cl.nAjoute(sCleCrash('D', nCle), "T" + std::to_string(nTour));
          CProcessusEnfant::Rapporte(nCle * 4 + 1);
          if (k % 2 == 0) {
            cl.m_pclAcces->xHSupprime(n, 0);
            CProcessusEnfant::Rapporte(nCle * 4 + 2);
          } else if (k % 3 == 0) {
            cl.m_pclAcces->xHRaye(n, 0);
            CProcessusEnfant::Rapporte(nCle * 4 + 3);
          }
          if (k % 7 == 6) {
            cl.m_pclTable->xHLibere(cl.m_pclAcces);
            CProcessusEnfant::Rapporte(-1 - nCle);
          }
        }
        return 0;
      },
      [&](int nTour, const std::vector<std::int64_t>& tabRapports) {
        SCOPED_TRACE(nTour);
        NoteTour(tabRapports);
        SansErreur([&] { Verifie(tabRapports); });
      },
      1);
  EXPECT_FALSE(clCrash.tabRapports().empty());
}

// A writer killed while it adds records and empties the table again and
// again: after the last acknowledged emptying only the adds acknowledged
// since (and the one the kill cut) are there, all of them unless the kill
// cut an emptying, and nothing older is found by its key. Reports: an add
// of key k as k * 2 + 1, an emptying after the add of k as k * 2.
TEST_F(EcritureProcessus, AKilledEmptierLeavesOnlyTheAddsSinceItsLastEmptying) {
  {
    CVueTable cl(sChemin(), true);
  }
  constexpr int kParTour = 100000;
  constexpr int kParVidage = 5;
  // What the kill of every round so far may have cut, not only of the last
  // one (an operation cut in one round stays done or undone in the next
  // ones): the add after the round's last report, with the count of the
  // reports before it (it may be there unless an emptying was acknowledged
  // since), and the emptying after it, as the count of the reports before
  // it (the adds reported before it may be gone).
  std::map<std::string, std::size_t> tabAjoutsCoupes;
  std::vector<std::size_t> tabVidagesCoupes;
  std::size_t nRapportsVus = 0;
  const auto NoteTour = [&](int nTour, const std::vector<std::int64_t>& tabRapports) {
    const bool bNouveaux = tabRapports.size() > nRapportsVus;
    nRapportsVus = tabRapports.size();
    if (!bNouveaux) {
      // Not a report this round: the kill may have cut its first add.
      tabAjoutsCoupes.emplace(sCleCrash('V', static_cast<std::int64_t>(nTour) * kParTour), tabRapports.size());
      return;
    }
    const std::int64_t nDernier = tabRapports.back();
    if (nDernier % 2 == 1 && (nDernier / 2) % kParTour % kParVidage == kParVidage - 1)
      tabVidagesCoupes.push_back(tabRapports.size());
    else
      tabAjoutsCoupes.emplace(sCleCrash('V', nDernier / 2 + 1), tabRapports.size());
  };
  const auto VerifieUne = [&](const std::vector<std::int64_t>& tabRapports) {
    std::size_t nDernierVidage = 0;
    for (std::size_t i = 0; i < tabRapports.size(); ++i)
      if (tabRapports[i] % 2 == 0) nDernierVidage = i + 1;
    // The adds since the last acknowledged emptying, and the first of them
    // that no emptying a kill cut since may have taken away.
    std::size_t nSurs = nDernierVidage;
    for (const std::size_t n : tabVidagesCoupes) nSurs = std::max(nSurs, n);
    std::set<std::string> tabDepuis;
    for (std::size_t i = nDernierVidage; i < tabRapports.size(); ++i)
      tabDepuis.insert(sCleCrash('V', tabRapports[i] / 2));
    CVueTable cl(sChemin(), false);
    for (i64 n = 1; n <= cl.nEnregistrements(); ++n) {
      CRecordQB* pcl = cl.pclLit(n);
      const std::string sCle = cl.sTexte(pcl, 0);
      const auto it = tabAjoutsCoupes.find(sCle);
      const bool bCoupe = it != tabAjoutsCoupes.end() && it->second >= nDernierVidage;
      if (pcl->bIsActive()) EXPECT_TRUE(tabDepuis.count(sCle) != 0 || bCoupe) << sCle;
      pcl->dwRelease();
    }
    for (std::size_t i = nSurs; i < tabRapports.size(); ++i)
      EXPECT_NE(cl.nCherche(0, sCleCrash('V', tabRapports[i] / 2)), -1) << tabRapports[i];
    for (std::size_t i = nDernierVidage >= 8 ? nDernierVidage - 8 : 0; i < nDernierVidage; ++i)
      if (tabRapports[i] % 2 == 1) EXPECT_EQ(cl.nCherche(0, sCleCrash('V', tabRapports[i] / 2)), -1);
  };
  const auto Verifie = [&](const std::vector<std::int64_t>& tabRapports) {
    if (tabRapports.empty()) return;
    // An emptying cut before the trees were made again leaves the index
    // reported damaged.
    bVerifieOuReconstruit([&] { VerifieUne(tabRapports); }, &bIndexEndommage);
  };
  CTestCrash clCrash(13);
  clCrash.Execute(
      CTestCrash::nToursVoulus(8), 10, 80,
      [&](int nTour) {
        CVueTable cl(sChemin(), false);
        for (int k = 0;; ++k) {
          const std::int64_t nCle = static_cast<std::int64_t>(nTour) * kParTour + k;
          cl.nAjoute(sCleCrash('V', nCle), "T" + std::to_string(nTour));
          CProcessusEnfant::Rapporte(nCle * 2 + 1);
          if (k % kParVidage == kParVidage - 1) {
            cl.m_pclTable->xHSupprimmeTout(cl.m_pclAcces, nullptr);
            CProcessusEnfant::Rapporte(nCle * 2);
          }
        }
        return 0;
      },
      [&](int nTour, const std::vector<std::int64_t>& tabRapports) {
        SCOPED_TRACE(nTour);
        NoteTour(nTour, tabRapports);
        SansErreur([&] { Verifie(tabRapports); });
      },
      1);
  EXPECT_FALSE(clCrash.tabRapports().empty());
}

// The kill of an emptying at its data file's zone: the file is already cut
// behind its header, and k of the zone's new bytes reach it (none, part of
// them, or all) before the process ends.
std::atomic<bool> gbVidageArme{false};
std::atomic<unsigned int> gnVidageOctets{0};

void TueAuZoneVidage(const CFileFic* pclFichier, i64 o, const u8* pby, u32 n) {
  i64 nActifs = 0;
  std::memcpy(&nActifs, pby + 4, 8);
  // Only the emptying's own zone: every count back to nothing.
  if (!gbVidageArme.load() || nActifs != 0) return;
  const std::wstring sNom = pclFichier->pszGetNomFichier();
  const std::string sChemin(sNom.begin(), sNom.end());
  const int fd = ::open(sChemin.c_str(), O_WRONLY);
  const u32 k = std::min<u32>(gnVidageOctets.load(), n);
  if (fd < 0 || ::pwrite(fd, pby, k, static_cast<off_t>(o)) != static_cast<ssize_t>(k)) std::_Exit(3);
  ::kill(::getpid(), SIGKILL);
}

// An emptying killed after it cut the data file and before, or inside, the
// write of its zone: the next open finds the file before the emptying or
// after it, never a description it reports damaged. Here the records are
// gone, so it is the file after: no record, counts at nothing, the index
// rebuilt from it (the emptying marked it first), the next adds found and
// kept. Reports: an add of key k as k.
TEST_F(EcritureProcessus, AnEmptyingKilledBetweenItsCutAndItsZoneLeavesTheFileEmptied) {
  constexpr int kAjouts = 7;
  for (const unsigned int nOctets : {0u, 4u, 12u, 28u, CFileFic::kTAILLE_INFO}) {
    SCOPED_TRACE(nOctets);
    {
      CVueTable cl(sChemin(), true);
    }
    CProcessusEnfant clEnfant([&] {
      CVueTable cl(sChemin(), false);
      for (int k = 0; k < kAjouts; ++k) {
        cl.nAjoute(sCleCrash('E', k), "T");
        CProcessusEnfant::Rapporte(k);
      }
      // A deleted record too: the chain and its count go as well.
      cl.m_pclAcces->xHSupprime(3, 0);
      gnVidageOctets = nOctets;
      gbVidageArme = true;
      CFileFic::ms_pfnPointZone.store(&TueAuZoneVidage);
      cl.m_pclTable->xHSupprimmeTout(cl.m_pclAcces, nullptr);
      CProcessusEnfant::Rapporte(kAjouts);
      return 0;
    });
    ASSERT_TRUE(clEnfant.bLance());
    EXPECT_EQ(clEnfant.nAttend(), -SIGKILL);
    EXPECT_EQ(clEnfant.tabRapports().size(), static_cast<std::size_t>(kAjouts));
    SansErreur([&] {
      bVerifieOuReconstruit(
          [&] {
            CVueTable cl(sChemin(), false);
            EXPECT_EQ(cl.nEnregistrements(), 0);
            const CFileFic::STHeaderInfo& st = cl.m_pclTable->pclGetFic()->stGetHeaderInfo();
            EXPECT_EQ(st.llActifs, 0);
            EXPECT_EQ(st.llSupprimes, 0);
            EXPECT_EQ(st.llBarres, 0);
            EXPECT_EQ(st.llTeteChaine, -1);
            for (int k = 0; k < kAjouts; ++k) EXPECT_EQ(cl.nCherche(0, sCleCrash('E', k)), -1) << k;
          },
          &bIndexEndommage);
      {
        CVueTable cl(sChemin(), false);
        EXPECT_EQ(cl.nAjoute("B0", "T"), 1);
        EXPECT_EQ(cl.nAjoute("B1", "T"), 2);
      }
      CVueTable cl(sChemin(), false);
      EXPECT_EQ(cl.nEnregistrements(), 2);
      EXPECT_EQ(cl.m_pclTable->pclGetFic()->stGetHeaderInfo().llActifs, 2);
      EXPECT_EQ(cl.nCherche(0, "B0"), 1);
      EXPECT_EQ(cl.nCherche(0, "B1"), 2);
    });
  }
}

// The power cut of an emptying in the middle of its data file's sync,
// armed once its zone (every count back to nothing) is about to be written;
// the zone's offset and the records' start are reported.
CDisqueCoupable* gpclDisqueVidage = nullptr;
unsigned int gnGraineVidage = 0;

void CoupeDansSyncVidage(const CFileFic* pclFichier, i64 o, const u8* pby, u32 /*n*/) {
  i64 nActifs = 0;
  std::memcpy(&nActifs, pby + 4, 8);
  if (gpclDisqueVidage == nullptr || nActifs != 0) return;
  CProcessusEnfant::Rapporte(o);
  CProcessusEnfant::Rapporte(pclFichier->oGetR1());
  gpclDisqueVidage->ArmeDansSync(1, true, gnGraineVidage);
  gpclDisqueVidage = nullptr;
}

// An emptying whose power is cut in the middle of its data file's sync:
// the zone it wrote may reach the disk (torn or whole) while the cut of the
// file behind its header does not. The records then come back, counted
// again by the next open, and the highest automatic identifier, which that
// zone lost, is found again in them: the next add draws an identifier no
// record holds. Where the cut left the file as it was, or emptied, the same
// holds. Some of the seeds tear the zone onto the disk.
TEST_F(EcritureProcessus, AnEmptyingCutInItsSyncNeverHandsOutAnIdentifierARecordHolds) {
  constexpr int kAjouts = 4;
  const std::wstring sBase = sChemin();
  const std::string sFic = std::string(sBase.begin(), sBase.end()) + ".fic";
  const std::string sNdx = std::string(sBase.begin(), sBase.end()) + ".ndx";
  int nZonesSansCoupe = 0;
  for (unsigned int g = 0; g < 8; ++g) {
    SCOPED_TRACE(g);
    {
      CVueTable cl(sChemin(), true);
    }
    CProcessusEnfant clEnfant([&] {
      CDisqueCoupable clDisque;
      clDisque.Suit({sFic, sNdx});
      CVueTable cl(sChemin(), false);
      for (int k = 0; k < kAjouts; ++k) cl.nAjoute(sCleCrash('P', k), "T");
      cl.m_pclTable->xSynchronise();
      gnGraineVidage = g;
      gpclDisqueVidage = &clDisque;
      CFileFic::ms_pfnPointZone.store(&CoupeDansSyncVidage);
      cl.m_pclTable->xHSupprimmeTout(cl.m_pclAcces, nullptr);
      return 5;  // the cut ends the process before
    });
    ASSERT_TRUE(clEnfant.bLance());
    EXPECT_EQ(clEnfant.nAttend(), 0);
    ASSERT_EQ(clEnfant.tabRapports().size(), 2u);
    {
      // What the cut left: the emptying's zone before records it no longer
      // counts?
      const int fd = ::open(sFic.c_str(), O_RDONLY);
      ASSERT_GE(fd, 0);
      u8 aby[12] = {};
      const bool bLu = ::pread(fd, aby, sizeof aby, static_cast<off_t>(clEnfant.tabRapports()[0])) == 12;
      const off_t nTaille = ::lseek(fd, 0, SEEK_END);
      ::close(fd);
      i64 nActifs = -1;
      std::memcpy(&nActifs, aby + 4, 8);
      if (bLu && nActifs == 0 && nTaille > clEnfant.tabRapports()[1]) ++nZonesSansCoupe;
    }
    SansErreur([&] {
      CVueTable cl(sChemin(), false);
      std::set<i32> setIds;
      i32 nMax = 0;
      for (i64 n = 1; n <= cl.nEnregistrements(); ++n) {
        CRecordQB* pcl = cl.pclLit(n);
        if (pcl->bIsActive()) {
          const i32 nId = cl.nNombre(pcl, 2);
          EXPECT_TRUE(setIds.insert(nId).second) << nId;
          nMax = std::max(nMax, nId);
        }
        pcl->dwRelease();
      }
      EXPECT_TRUE(setIds.empty() || setIds.size() == static_cast<std::size_t>(kAjouts)) << setIds.size();
      EXPECT_EQ(cl.m_pclTable->pclGetFic()->stGetHeaderInfo().llActifs, static_cast<i64>(setIds.size()));
      cl.nAjoute("B0", "T");
      EXPECT_GT(cl.nNombre(cl.m_pclAcces->vpclGetCurrentRecord(), 2), nMax);
    });
  }
  EXPECT_GT(nZonesSansCoupe, 0);
}

// What a kill leaves behind, made on purpose: a header that counts an
// active record the file does not hold (a kill between the zone and the
// record of an add), a record cut in the middle at the end of the file (a
// kill inside a write across a page), an index left marked by a change cut
// short. The open takes the count back, finds the mark and rebuilds, which
// mends the rest: the cut record is taken off, the counts and the deleted
// chain are made from the records, every key is found again and the next
// adds go where they should. Two active records past what the file holds
// are more than a kill leaves: the open reports the file damaged before it
// looks at the index, and the rebuild run then mends the same.
TEST_F(EcritureProcessus, TheRebuildTheNextOpenRunsMendsWhatAKillLeftInTheDataFile) {
  for (const i64 nEnTrop : {1, 2}) {
    SCOPED_TRACE(nEnTrop);
    i64 oZ = 0;
    i64 oR1 = 0;
    {
      CVueTable cl(sChemin(), true);
      for (int k = 0; k < 10; ++k) ASSERT_EQ(cl.nAjoute("D" + std::to_string(k), "T"), k + 1);
      cl.m_pclAcces->xHSupprime(3, 0);
      cl.m_pclAcces->xHRaye(5, 0);
      oZ = cl.m_pclTable->pclGetFic()->oGetZ();
      oR1 = cl.m_pclTable->pclGetFic()->oGetR1();
      // The change of the keys cut short: its flag stays on the index.
      CFileNdx* pclNdx = cl.m_pclTable->pclGetNdx();
      pclNdx->xStartParsing(1);
      pclNdx->xBeforeChange();
      pclNdx->SetChanged();
      pclNdx->SetChangeFailed();
      pclNdx->xEndParsing(1);
    }
    const std::string sFic = sFichierSignal(L"client.fic");
    std::vector<u8> tab = tabLit(sFic);
    const std::size_t nS = (tab.size() - static_cast<std::size_t>(oR1)) / 10;
    ASSERT_EQ(tab.size(), static_cast<std::size_t>(oR1) + 10 * nS);
    // Active records more than the file holds, and half a record more.
    i64 nActifs = 0;
    std::memcpy(&nActifs, tab.data() + oZ + 4, 8);
    ASSERT_EQ(nActifs, 8);
    nActifs += nEnTrop;
    std::memcpy(tab.data() + oZ + 4, &nActifs, 8);
    tab.insert(tab.end(), tab.begin() + oR1, tab.begin() + oR1 + static_cast<std::ptrdiff_t>(nS / 2));
    {
      std::FILE* pf = std::fopen(sFic.c_str(), "wb");
      ASSERT_NE(pf, nullptr);
      ASSERT_EQ(std::fwrite(tab.data(), 1, tab.size(), pf), tab.size());
      std::fclose(pf);
    }
    if (nEnTrop > 1) {
      EXPECT_EQ(nErreurDe([&] { CVueTable cl(sChemin(), false); }), 70404u);
      Reconstruit();
    }
    {
      CVueTable cl(sChemin(), false);
      // The open finds the change no process runs any more, and rebuilds
      // (nothing left to rebuild after the rebuild run on the damage).
      EXPECT_EQ(cl.m_pclTable->nGetIndexReconstruits(), nEnTrop > 1 ? 0u : 1u);
      EXPECT_EQ(cl.nEnregistrements(), 10);
      EXPECT_EQ(cl.m_pclTable->pclGetFic()->xoGetSize(), oR1 + 10 * static_cast<i64>(nS));
      const CFileFic::STHeaderInfo& st = cl.m_pclTable->pclGetFic()->stGetHeaderInfo();
      EXPECT_EQ(st.llActifs, 8);
      EXPECT_EQ(st.llSupprimes, 1);
      EXPECT_EQ(st.llBarres, 1);
      for (int k = 0; k < 10; ++k)
        EXPECT_EQ(cl.nCherche(0, "D" + std::to_string(k)), k == 2 || k == 4 ? -1 : k + 1) << k;
      // The deleted record is reused first, then the file grows.
      EXPECT_EQ(cl.nAjoute("E0", "T"), 3);
      EXPECT_EQ(cl.nAjoute("E1", "T"), 11);
    }
    CVueTable cl(sChemin(), false);
    EXPECT_EQ(cl.m_pclTable->nGetIndexReconstruits(), 0u);
    EXPECT_EQ(cl.nCherche(0, "E0"), 3);
    EXPECT_EQ(cl.nCherche(0, "E1"), 11);
    EXPECT_EQ(cl.nCherche(0, "D9"), 10);
  }
}

// An index file a kill left short, cut anywhere after its header: a search
// through it, or its open, reports it damaged (71502), never the end of the
// file; the rebuild makes it whole.
TEST_F(EcritureProcessus, AShortIndexFileIsReportedDamagedAndRebuilt) {
  {
    CVueTable cl(sChemin(), true);
    for (int k = 0; k < 400; ++k) cl.nAjoute("I" + std::to_string(k), "N" + std::to_string(k % 7));
  }
  const std::string sNdx = sFichierSignal(L"client.ndx");
  const std::vector<u8> tabEntier = tabLit(sNdx);
  ASSERT_GT(tabEntier.size(), 4096u);
  std::vector<std::size_t> tabCoupes = {1, 7, 100, tabEntier.size() - 200};
  for (std::size_t n = 211; n < tabEntier.size() - 200; n += tabEntier.size() / 37) tabCoupes.push_back(n);
  for (const std::size_t nCoupe : tabCoupes) {
    SCOPED_TRACE(nCoupe);
    std::FILE* pf = std::fopen(sNdx.c_str(), "wb");
    ASSERT_NE(pf, nullptr);
    ASSERT_EQ(std::fwrite(tabEntier.data(), 1, tabEntier.size() - nCoupe, pf), tabEntier.size() - nCoupe);
    std::fclose(pf);
    // Cut in its free nodes the index stays sound: every key is found, and
    // the next add goes in; else the first error is the damage.
    unsigned int nErreur = 0;
    bool bFin = false;
    try {
      CVueTable cl(sChemin(), false);
      for (int k = 0; k < 400; k += 13) EXPECT_EQ(cl.nCherche(k % 2, "I" + std::to_string(k)), k % 2 == 0 ? k + 1 : -1);
      cl.nAjoute("J" + std::to_string(nCoupe), "N");
      EXPECT_NE(cl.nCherche(0, "J" + std::to_string(nCoupe)), -1);
    } catch (const CXException_EOF&) {
      bFin = true;
    } catch (const CXError& e) {
      nErreur = e.nGetUserErrorCode();
    }
    EXPECT_FALSE(bFin);
    if (nErreur != 0) EXPECT_EQ(nErreur, 71502u);
    if (nCoupe == tabEntier.size() - 200) EXPECT_EQ(nErreur, 71502u);
    Reconstruit();
    CVueTable cl(sChemin(), false);
    for (int k = 0; k < 400; k += 13) EXPECT_EQ(cl.nCherche(0, "I" + std::to_string(k)), k + 1) << k;
  }
}

// The kill point of a writer child: the point of the record's write
// sequence (the B-tree's points after 100), and how many times it is
// passed before the process ends there.
std::atomic<int> gnPointTueEcriture{0};
std::atomic<int> gnPassagesTueEcriture{0};
void TueAuPointEcriture(int ePoint) {
  if (ePoint == gnPointTueEcriture.load() && gnPassagesTueEcriture.fetch_sub(1) == 1) ::kill(::getpid(), SIGKILL);
}
void TueAuPointArbre(int ePoint) { TueAuPointEcriture(100 + ePoint); }

// A writer killed at each point of a record's add and deletion in turn
// (the zone counted, the record written, its keys not yet; inside the
// keys' inserts, a node written, a node split, the tree's header not yet
// written): the next open
// finds the index's interrupted change and rebuilds it, so every
// acknowledged add is found by its keys, every acknowledged deletion is
// gone, and the count is what a walk of the records finds. Reports: an add
// of key k as k * 2 + 1, its deletion as k * 2 + 2.
TEST_F(EcritureProcessus, AWriterKilledInsideARecordsWriteLeavesAFileTheNextOpenRepairs) {
  {
    CVueTable cl(sChemin(), true);
    cl.nAjoute("Z", "Z");
  }
  const int tabPoints[] = {CFileFic::POINT_AJOUT_ZONE,
                           CFileFic::POINT_AJOUT_ENREGISTREMENT,
                           CFileFic::POINT_SUPPRESSION_ENREGISTREMENT,
                           100 + CBTree::POINT_NOEUD_ECRIT,
                           100 + CBTree::POINT_SCISSION,
                           100 + CBTree::POINT_AVANT_ENTETE};
  std::map<std::int64_t, int> tabEtats;  // key number: 1 added, 2 deleted
  std::set<std::int64_t> tabIncertaines;
  std::int64_t nCleSuivante = 0;
  for (const int ePoint : tabPoints) {
    for (const int nPassages : {1, 4}) {
      SCOPED_TRACE(std::to_string(ePoint) + " " + std::to_string(nPassages));
      const std::int64_t nPremiere = nCleSuivante;
      CProcessusEnfant clEnfant([&] {
        CVueTable cl(sChemin(), false);
        gnPointTueEcriture = ePoint;
        gnPassagesTueEcriture = nPassages;
        CFileFic::ms_pfnPointEcriture = &TueAuPointEcriture;
        CBTree::ms_pfnPointEcriture = &TueAuPointArbre;
        for (std::int64_t k = nPremiere;; ++k) {
          const i64 n = cl.nAjoute(sCleCrash('K', k), "N");
          CProcessusEnfant::Rapporte(k * 2 + 1);
          if (k % 2 == 0) {
            cl.m_pclAcces->xHSupprime(n, 0);
            CProcessusEnfant::Rapporte(k * 2 + 2);
          }
        }
        return 0;
      });
      ASSERT_TRUE(clEnfant.bLance());
      EXPECT_EQ(clEnfant.nAttend(), -SIGKILL);
      const std::vector<std::int64_t>& tab = clEnfant.tabRapports();
      for (const std::int64_t r : tab) tabEtats[(r - 1) / 2] = r % 2 == 1 ? 1 : 2;
      // The key of the operation the kill cut: the deletion of the last
      // key added when it is even, else the add of the next one.
      std::int64_t nCoupee = nPremiere;
      if (!tab.empty()) {
        const std::int64_t nDerniere = (tab.back() - 1) / 2;
        nCoupee = tab.back() % 2 == 1 && nDerniere % 2 == 0 ? nDerniere : nDerniere + 1;
      }
      tabIncertaines.insert(nCoupee);
      nCleSuivante = nCoupee + 1;
      SansErreur([&] {
        CVueTable cl(sChemin(), false);
        EXPECT_EQ(cl.m_pclTable->nGetIndexReconstruits(), 1u);
        for (const auto& [nCle, eEtat] : tabEtats) {
          if (tabIncertaines.count(nCle) != 0) continue;
          const i64 n = cl.nCherche(0, sCleCrash('K', nCle));
          if (eEtat == 1) {
            EXPECT_NE(n, -1) << nCle;
          } else {
            EXPECT_EQ(n, -1) << nCle;
          }
        }
        // The counts and the index agree with the records.
        i64 nActifs = 0;
        for (i64 n = 1; n <= cl.nEnregistrements(); ++n) {
          CRecordQB* pcl = cl.pclLit(n);
          if (pcl->bIsActive()) {
            ++nActifs;
            EXPECT_EQ(cl.nCherche(0, cl.sTexte(pcl, 0)), n) << cl.sTexte(pcl, 0);
          }
          pcl->dwRelease();
        }
        EXPECT_EQ(cl.m_pclTable->pclGetFic()->xllGetNumActiveRecord(cl.m_pclAcces, 1, true), nActifs);
        // A file whole again: the next open rebuilds nothing.
        CVueTable clApres(sChemin(), false);
        EXPECT_EQ(clApres.m_pclTable->nGetIndexReconstruits(), 0u);
      });
    }
  }
}

// Two processes add in turns, each keeping its table open and its nodes
// in the block cache, their keys falling into the same nodes of both
// trees: a process's run of its own changes never hides the other's, and
// every key of both is found by each of them and by a process that opens
// the files after.
TEST_F(EcritureProcessus, TwoProcessesAddingInTurnsEachFindEveryKeyOfBoth) {
  CCacheBlocsTest clCache;
  constexpr int kTours = 6;
  constexpr int kAjouts = 40;
  auto sCode = [](int nTour, int k, char c) {
    char sz[16];
    std::snprintf(sz, sizeof sz, "K%02d%02d%c", k, nTour, c);
    return std::string(sz);
  };
  // Of the keys both have added in the rounds before nTours, those a
  // search of the cursor does not find, by either key.
  auto nManquants = [&](CVueTable& cl, int nTours) {
    auto bTrouve = [&](const wchar_t* pszCle, const std::string& s) {
      cl.m_pclAcces->xHRecherche(pszCle, s.data(), static_cast<u32>(s.size()),
                                 CTableAccess::kOPT_LIRE | CTableAccess::kOPT_DEPUIS_PREMIER, 0);
      return cl.m_pclAcces->bGetHTrouve() && cl.sTexte(cl.m_pclAcces->vpclGetCurrentRecord(), 0).size() == 6;
    };
    int n = 0;
    for (int t = 0; t < nTours; ++t)
      for (int k = 0; k < kAjouts; ++k)
        for (const char c : {'a', 'b'})
          if (!bTrouve(L"CODE", sCode(t, k, c)) || !bTrouve(L"NOM", std::string(1, c) + std::to_string(k))) ++n;
    return n;
  };
  { CVueTable cl(sChemin(), true); }
  const std::string sSignal = sFichierSignal(L"tour");
  CProcessusEnfant clEnfant([&] {
    CVueTable cl(sChemin(), false);
    for (int t = 0; t < kTours; ++t) {
      AttendSignal(sSignal + "a" + std::to_string(t));
      if (nManquants(cl, t) != 0) return 10 + t;
      for (int k = 0; k < kAjouts; ++k) cl.nAjoute(sCode(t, k, 'b'), "b" + std::to_string(k));
      CProcessusEnfant::Rapporte(t);
    }
    return nManquants(cl, kTours) == 0 ? 0 : 2;
  });
  ASSERT_TRUE(clEnfant.bLance());
  CVueTable cl(sChemin(), false);
  for (int t = 0; t < kTours; ++t) {
    for (int k = 0; k < kAjouts; ++k) cl.nAjoute(sCode(t, k, 'a'), "a" + std::to_string(k));
    ASSERT_NO_FATAL_FAILURE(DonneSignal(sSignal + "a" + std::to_string(t)));
    ASSERT_TRUE(clEnfant.bAttendRapports(static_cast<std::size_t>(t) + 1, 120000)) << t;
    SansErreur([&] { EXPECT_EQ(nManquants(cl, t + 1), 0) << t; });
  }
  EXPECT_EQ(clEnfant.nAttend(), 0);
  // A process that opens the files after: every key in both trees.
  CVueTable clApres(sChemin(), false);
  SansErreur([&] {
    EXPECT_EQ(nManquants(clApres, kTours), 0);
    for (int t = 0; t < kTours; ++t)
      for (int k = 0; k < kAjouts; ++k)
        for (const char c : {'a', 'b'}) EXPECT_NE(clApres.nCherche(0, sCode(t, k, c)), -1) << t << " " << k << c;
  });
  EXPECT_EQ(clApres.nEnregistrements(), 2 * kTours * kAjouts);
}

// A browse in key order, step by step, its nodes in the block cache, meets
// the keys another process adds ahead of it between its steps, in the node
// it stands in and beyond.
// A browse of NOM standing on a record that another process then deletes,
// moves in the key, or beside which it deletes the next one: the next and
// previous steps go on from the browse's place in the key as the files now
// hold it.
TEST_F(EcritureProcessus, ABrowseGoesOnFromItsPlaceAfterAnotherProcessWrites) {
  enum { SUPPRIME, RENOMME };
  const struct {
    const char* pszNom;
    int eEcriture;
    i64 nEnr;
    const char* pszValeur;
    int eDirection;
    std::vector<std::string> tabAttendus;
  } tab[] = {
      {"current deleted, next", SUPPRIME, 2, "", CTable::PARSE_SUIVANT, {"MARTIN", "-"}},
      {"current deleted, previous", SUPPRIME, 2, "", CTable::PARSE_PRECEDENT, {"BERNARD", "-"}},
      {"current moved ahead, next", RENOMME, 2, "ZOE", CTable::PARSE_SUIVANT, {"MARTIN", "ZOE", "-"}},
      {"current moved back, previous", RENOMME, 2, "ALBERT", CTable::PARSE_PRECEDENT, {"BERNARD", "ALBERT", "-"}},
      {"next deleted, next", SUPPRIME, 3, "", CTable::PARSE_SUIVANT, {"-"}},
  };
  int nRang = 0;
  for (const auto& st : tab) {
    SCOPED_TRACE(st.pszNom);
    const std::wstring sFichiers = sChemin() + std::to_wstring(nRang++);
    {
      CVueTable cl(sFichiers, true);
      cl.nAjoute("C1", "BERNARD");
      cl.nAjoute("C2", "DUPONT");
      cl.nAjoute("C3", "MARTIN");
    }
    CVueTable cl(sFichiers, false);
    std::vector<std::string> tabLus;
    SansErreur([&] {
      const auto Pas = [&](int eDirection) {
        cl.m_pclAcces->xHLitxxx(L"NOM", eDirection, 1, CTableAccess::kOPT_LIRE);
        return cl.m_pclAcces->bGetHEnDehors() ? std::string("-") : cl.sTexte(cl.m_pclAcces->vpclGetCurrentRecord(), 1);
      };
      ASSERT_EQ(Pas(CTable::PARSE_PREMIER), "BERNARD");
      ASSERT_EQ(Pas(CTable::PARSE_SUIVANT), "DUPONT");
      CProcessusEnfant clEnfant([&] {
        CVueTable clAutre(sFichiers, false);
        if (st.eEcriture == SUPPRIME) {
          clAutre.m_pclAcces->xHSupprime(st.nEnr, 0);
        } else {
          clAutre.m_pclAcces->xHLit(st.nEnr, 1, 0, false);
          clAutre.Texte(clAutre.m_pclAcces->vpclGetCurrentRecord(), 1, st.pszValeur);
          clAutre.m_pclAcces->xHModifie(st.nEnr, 0);
        }
        return 0;
      });
      ASSERT_TRUE(clEnfant.bLance());
      ASSERT_EQ(clEnfant.nAttend(), 0);
      while (tabLus.size() < st.tabAttendus.size()) {
        tabLus.push_back(Pas(st.eDirection));
        if (tabLus.back() == "-") break;
      }
    });
    EXPECT_EQ(tabLus, st.tabAttendus);
  }
}

TEST_F(EcritureProcessus, ABrowseStepByStepSeesTheKeysAnotherProcessAddsAheadOfIt) {
  CCacheBlocsTest clCache;
  constexpr int kCles = 60;
  auto sCode = [](int k, char c) {
    char sz[16];
    std::snprintf(sz, sizeof sz, "C%03d%c", k, c);
    return std::string(sz);
  };
  {
    CVueTable cl(sChemin(), true);
    for (int k = 0; k < kCles; ++k) cl.nAjoute(sCode(k, 'a'), "N");
  }
  const std::string sSignal = sFichierSignal(L"pas");
  const std::string sFait = sFichierSignal(L"fait");
  CProcessusEnfant clEnfant([&] {
    CVueTable cl(sChemin(), false);
    for (int k = 0; k < kCles; k += 2) {
      AttendSignal(sSignal + std::to_string(k));
      // Right after the browse's place, and far ahead of it.
      cl.nAjoute(sCode(k, 'b'), "N");
      if (k + 30 < kCles) cl.nAjoute(sCode(k + 30, 'c'), "N");
      DonneSignal(sFait + std::to_string(k));
    }
    return 0;
  });
  ASSERT_TRUE(clEnfant.bLance());
  CVueTable cl(sChemin(), false);
  std::vector<std::string> tabLus;
  SansErreur([&] {
    cl.m_pclAcces->xHLitxxx(L"CODE", CTable::PARSE_PREMIER, 1, CTableAccess::kOPT_LIRE);
    while (!cl.m_pclAcces->bGetHEnDehors()) {
      const std::string s = cl.sTexte(cl.m_pclAcces->vpclGetCurrentRecord(), 0);
      tabLus.push_back(s);
      // On each even key of the first ones: the other process adds, and
      // the next step comes after it.
      if (s.size() == 5 && s[4] == 'a' && (s[3] - '0') % 2 == 0 && tabLus.size() < 200) {
        const int k = std::stoi(s.substr(1, 3));
        if (k < kCles) {
          DonneSignal(sSignal + std::to_string(k));
          AttendSignal(sFait + std::to_string(k));
        }
      }
      cl.m_pclAcces->xHLitxxx(L"CODE", CTable::PARSE_SUIVANT, 1, CTableAccess::kOPT_LIRE);
    }
  });
  EXPECT_EQ(clEnfant.nAttend(), 0);
  // Every key in order: the first ones, each even one followed by the one
  // added after it, and those added far ahead.
  std::vector<std::string> tabAttendus;
  for (int k = 0; k < kCles; ++k) {
    tabAttendus.push_back(sCode(k, 'a'));
    if (k % 2 == 0) tabAttendus.push_back(sCode(k, 'b'));
    if (k >= 30 && k % 2 == 0) tabAttendus.push_back(sCode(k, 'c'));
  }
  EXPECT_EQ(tabLus, tabAttendus);
}

}  // namespace vj::test

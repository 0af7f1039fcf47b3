// A group of adds of a local table held by one user, as an SQL INSERT
// opens it around its rows: the records of the adds at the data file's
// end reach the file together, by one write call, at the group's end or
// before any other use of the file (a read by number, a browse, another
// access's or thread's read, a change, a flush, a block that would
// overflow); the index's change flag stays set on disk while any is kept;
// a duplicate inside the group is refused as ever, the records before it
// kept; a shared table, or an add reusing a deleted place, writes at once.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "db/context/CContext.h"
#include "db/files/CLocks.h"
#include "db/files/tests/FichiersQBTest.h"
#include "db/items/CItemData.h"
#include "db/items/CRecordQB.h"
#include "db/table/CTableQB.h"
#include "db/tables/CTableAccess.h"
#include "tests/support/ErreurDe.h"
#include "tests/support/ProcessusTest.h"
#include "util/files/CDiskFile.h"

namespace vj::test {

namespace {

// CODE (unique key), NOM (key with duplicates), N: no automatic
// identifier, whose highest value would write the header-info zone at each
// add (and so the records kept before it). No reference held: the table
// takes it.
CTableDesc* pclDescGroupe() { return pclDescClesSansReference(false, true, false); }

class AjoutsGroupes : public FichiersQB {
 public:  // the cases' functions use the fixture
  void Ouvre(int nMode) {
    FichiersQB::SetUp();
    m_pclDesc = pclDescGroupe();
    m_pclDesc->dwAddRef();  // the test's, given back at its end
    m_pclTable = new CTableQB(W(L"client").c_str(), nMode, 1);
    m_pclTable->_AddRefQBManager(0);
    m_pclTable->xInit(nullptr, m_pclDesc, nullptr, nullptr, nullptr);
    m_pclAcces = pclAcces(&m_clContexte1);
    m_pclTable->xHCreation(m_pclAcces, CCreateParameters{}, nullptr);
    m_pclAcces2 = pclAcces(&m_clContexte2);
    m_pclTable->xHOuvre(m_pclAcces2, IXStream::ACCESS_LECTURE_ECRITURE, nullptr, 0);
    m_pclAcces->SetAccess(IXStream::ACCESS_LECTURE_ECRITURE);
    m_pclAcces2->SetAccess(IXStream::ACCESS_LECTURE_ECRITURE);
    m_nS = m_pclTable->pclGetFic()->_nRecordSizeOnDisk();
  }
  void SetUp() override { Ouvre(CQBFile::HMODE_MONO); }
  void TearDown() override {
    for (CTableAccess* pcl : {m_pclAcces, m_pclAcces2}) {
      if (pcl == nullptr) continue;
      m_pclTable->xDeleteAllLocks(pcl, 11);
      delete pcl;
    }
    if (m_pclTable != nullptr) m_pclTable->dwReleaseQBManager(0);
    if (m_pclDesc != nullptr) m_pclDesc->dwRelease();
  }
  CTableAccess* pclAcces(CContext* pclContexte) {
    CTableAccess* pcl = CTableAccess::pclCreateTableAccess(L"CLIENT", m_pclTable, nullptr, pclContexte, 1, 0);
    pcl->xAddItemDatasToDataAccess(m_pclDesc);
    return pcl;
  }
  static std::string Code(int i) { return "C" + std::to_string(i); }
  void Valeurs(CTableAccess* pcl, const std::string& sCode, const char* pszNom, i32 n) {
    CRecord* pclEnr = pcl->vpclGetCurrentRecord();
    for (std::size_t k = 0; k < 2; ++k) {
      const CItem* pclItem = m_pclDesc->pclGetItem(k);
      const std::string s = k == 0 ? sCode : pszNom;
      std::memset((*pclEnr)[pclItem->m_nOffset], 0, 10);
      std::memcpy((*pclEnr)[pclItem->m_nOffset], s.data(), s.size());
    }
    std::memcpy((*pclEnr)[m_pclDesc->pclGetItem(2)->m_nOffset], &n, 4);
  }
  i64 nAjoute(int i) {
    Valeurs(m_pclAcces, Code(i), i % 2 == 0 ? "PAIR" : "IMPAIR", i);
    m_pclAcces->xHAjoute(0);
    return m_pclAcces->vpclGetCurrentRecord()->vllGetRecnum();
  }
  // The data file's length on disk (the system's, not the owned size).
  long long nTailleDisque() const {
    struct stat st{};
    return ::stat(A("client.fic").c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
  }
  // Where a record's data start in its image (its header, its null flags).
  long nDebutDonnees() const {
    const CRecord* pcl = m_pclAcces->vpclGetCurrentRecord();
    return static_cast<long>((*pcl)[0] - static_cast<const CRecordQB*>(pcl)->pbyGetImage());
  }
  // Record n's CODE as the file on disk holds it (the system's copy).
  std::string sCodeDisque(i64 n) const {
    std::FILE* pf = std::fopen(A("client.fic").c_str(), "rb");
    if (pf == nullptr) return "?";
    char sz[11] = {};
    const long o = static_cast<long>(m_pclTable->pclGetFic()->oGetR1() + (n - 1) * m_nS +
                                     nDebutDonnees() + m_pclDesc->pclGetItem(0)->m_nOffset);
    const bool b = std::fseek(pf, o, SEEK_SET) == 0 && std::fread(sz, 1, 10, pf) == 10;
    std::fclose(pf);
    return b ? std::string(sz, strnlen(sz, 10)) : "?";
  }
  long long nTailleAvec(i64 nRecords) const { return m_pclTable->pclGetFic()->oGetR1() + nRecords * m_nS; }
  // Record n's CODE and N as pcl holds them, "C7/7".
  std::string Lu(const CRecord* pcl) const {
    const char* p = reinterpret_cast<const char*>((*pcl)[m_pclDesc->pclGetItem(0)->m_nOffset]);
    i32 n = 0;
    std::memcpy(&n, (*pcl)[m_pclDesc->pclGetItem(2)->m_nOffset], 4);
    return std::string(p, strnlen(p, 10)) + "/" + std::to_string(n);
  }
  std::string Lit(CTableAccess* pcl, i64 n) {
    pcl->xHLit(n, 0, 0, false);
    return Lu(pcl->vpclGetCurrentRecord());
  }
  static std::string Attendu(int i) { return Code(i) + "/" + std::to_string(i); }
  // Whether the index file's change flag is set on disk.
  bool bDrapeauIndex() { return m_pclTable->pclGetNdx()->bChangeInterrompue(); }
  // Every record by the unique key, as Lu gives them, and whether every
  // key finds its record.
  std::vector<std::string> Parcours(CTableAccess* pcl) {
    std::vector<std::string> tab;
    IItemData* piCle = pcl->piGetItemData(L"CODE");
    pcl->xParseFirst(piCle, 1);
    while (!pcl->bGetHEnDehors() && tab.size() < 100000) {
      tab.push_back(Lu(pcl->vpclGetCurrentRecord()));
      pcl->xParseNext(piCle, 1, 1);
    }
    return tab;
  }

  CContext m_clContexte1{1};
  CContext m_clContexte2{2};
  CTableDesc* m_pclDesc = nullptr;
  CTableQB* m_pclTable = nullptr;
  CTableAccess* m_pclAcces = nullptr;
  CTableAccess* m_pclAcces2 = nullptr;
  u32 m_nS = 0;
};

class AjoutsGroupesPartages : public AjoutsGroupes {
 protected:
  void SetUp() override { Ouvre(CQBFile::HMODE_MULTI); }
};

}  // namespace

// The records wait in memory, the file as long as before the group and
// the index's flag set on disk; the end writes them and clears it.
TEST_F(AjoutsGroupes, TheGroupsRecordsReachTheFileTogetherAtItsEnd) {
  ASSERT_TRUE(m_pclTable->pclGetFic()->pclGetLocks()->bMonoUser());
  EXPECT_EQ(nAjoute(1), 1);
  const long long nAvant = nTailleDisque();
  EXPECT_EQ(nAvant, nTailleAvec(1));
  EXPECT_FALSE(bDrapeauIndex());
  m_pclAcces->xDebutAjoutsGroupes();
  for (int i = 2; i <= 40; ++i) EXPECT_EQ(nAjoute(i), i);
  EXPECT_EQ(nTailleDisque(), nAvant);
  EXPECT_EQ(m_pclTable->pclGetFic()->xllGetRecordCountInFile(), 40);
  EXPECT_TRUE(bDrapeauIndex());
  m_pclAcces->xFinAjoutsGroupes();
  EXPECT_EQ(nTailleDisque(), nTailleAvec(40));
  EXPECT_FALSE(bDrapeauIndex());
  // An end again does nothing.
  m_pclAcces->xFinAjoutsGroupes();
  for (int i = 1; i <= 40; ++i) EXPECT_EQ(Lit(m_pclAcces2, i), Attendu(i)) << i;
  const std::vector<std::string> tab = Parcours(m_pclAcces2);
  EXPECT_EQ(tab.size(), 40u);
}

// Any other use of the file writes the records kept first (a lock too):
// the read or browse then finds them in the file, the group goes on
// keeping the next.
TEST_F(AjoutsGroupes, AnyOtherUseOfTheFileWritesTheRecordsKeptFirst) {
  struct STCas {
    const char* pszCas;
    // The use, the group's records base + 1 to base + 5 kept.
    void (*pfn)(AjoutsGroupes*, int nBase);
  };
  const STCas tab[] = {
      {"a read by number of a record kept, the same access",
       [](AjoutsGroupes* p, int n) { EXPECT_EQ(p->Lit(p->m_pclAcces, n + 3), Attendu(n + 3)); }},
      {"a read by number by another access",
       [](AjoutsGroupes* p, int n) { EXPECT_EQ(p->Lit(p->m_pclAcces2, n + 5), Attendu(n + 5)); }},
      {"a browse by another access",
       [](AjoutsGroupes* p, int n) { EXPECT_EQ(p->Parcours(p->m_pclAcces2).size(), static_cast<std::size_t>(n + 5)); }},
      {"a read by another thread",
       [](AjoutsGroupes* p, int n) {
         std::string s;
         std::thread cl([&] { s = p->Lit(p->m_pclAcces2, n + 4); });
         cl.join();
         EXPECT_EQ(s, Attendu(n + 4));
       }},
      {"a modification by another access",
       [](AjoutsGroupes* p, int n) {
         p->m_pclAcces2->xHLit(n + 2, 0, 0, false);
         const i32 nValeur = -(n + 2);
         std::memcpy((*p->m_pclAcces2->vpclGetCurrentRecord())[p->m_pclDesc->pclGetItem(2)->m_nOffset], &nValeur, 4);
         p->m_pclAcces2->xHModifie(n + 2, 0);
       }},
      {"a flush", [](AjoutsGroupes* p, int) { p->m_pclTable->pclGetFic()->xFlush(); }},
      {"a record's lock by another access",
       [](AjoutsGroupes* p, int n) {
         p->m_pclAcces2->xHBloqueNumEnr(n + 1, CLocks::LT_W);
         p->m_pclAcces2->xHDebloqueNumEnr(n + 1);
       }},
  };
  int nBase = 0;
  for (const STCas& st : tab) {
    SCOPED_TRACE(st.pszCas);
    m_pclAcces->xDebutAjoutsGroupes();
    for (int i = nBase + 1; i <= nBase + 5; ++i) nAjoute(i);
    EXPECT_EQ(nTailleDisque(), nTailleAvec(nBase));
    st.pfn(this, nBase);
    EXPECT_EQ(nTailleDisque(), nTailleAvec(nBase + 5));
    for (int i = nBase + 6; i <= nBase + 8; ++i) nAjoute(i);
    EXPECT_EQ(nTailleDisque(), nTailleAvec(nBase + 5));
    EXPECT_TRUE(bDrapeauIndex());
    m_pclAcces->xFinAjoutsGroupes();
    EXPECT_EQ(nTailleDisque(), nTailleAvec(nBase + 8));
    EXPECT_FALSE(bDrapeauIndex());
    nBase += 8;
  }
  const std::vector<std::string> tabLus = Parcours(m_pclAcces);
  ASSERT_EQ(tabLus.size(), static_cast<std::size_t>(nBase));
  for (int i = 1; i <= nBase; ++i) {
    // The modified record: the one of the fifth case.
    const std::string sAttendu = i == 4 * 8 + 2 ? Code(i) + "/" + std::to_string(-i) : Attendu(i);
    EXPECT_EQ(Lit(m_pclAcces2, i), sAttendu) << i;
  }
}

// A duplicate inside the group is refused with the error an add outside
// one gives; the records before it stay, written at the end.
TEST_F(AjoutsGroupes, ADuplicateInsideTheGroupIsRefusedAndTheRecordsBeforeItStay) {
  m_pclAcces->xDebutAjoutsGroupes();
  for (int i = 1; i <= 3; ++i) nAjoute(i);
  Valeurs(m_pclAcces, Code(2), "AUTRE", 99);
  EXPECT_EQ(nErreurDe([&] { m_pclAcces->xHAjoute(0); }), 70907u);
  m_pclAcces->xFinAjoutsGroupes();
  EXPECT_EQ(nTailleDisque(), nTailleAvec(3));
  EXPECT_FALSE(bDrapeauIndex());
  EXPECT_EQ(Parcours(m_pclAcces2), (std::vector<std::string>{"C1/1", "C2/2", "C3/3"}));
}

// A block that would pass 64 KB is written first: the file then holds the
// whole blocks' records, the end the rest.
TEST_F(AjoutsGroupes, AGroupOverTheBlocksSizeWritesEachFullBlock) {
  const int nParBloc = static_cast<int>(CDiskFile::kTailleAttente / m_nS);
  const int nTotal = 2 * nParBloc + 7;
  m_pclAcces->xDebutAjoutsGroupes();
  for (int i = 1; i <= nParBloc; ++i) nAjoute(i);
  EXPECT_EQ(nTailleDisque(), nTailleAvec(0));
  nAjoute(nParBloc + 1);
  EXPECT_EQ(nTailleDisque(), nTailleAvec(nParBloc));
  for (int i = nParBloc + 2; i <= nTotal; ++i) nAjoute(i);
  EXPECT_EQ(nTailleDisque(), nTailleAvec(2 * nParBloc));
  m_pclAcces->xFinAjoutsGroupes();
  EXPECT_EQ(nTailleDisque(), nTailleAvec(nTotal));
  EXPECT_EQ(Parcours(m_pclAcces2).size(), static_cast<std::size_t>(nTotal));
  for (int i : {1, nParBloc, nParBloc + 1, 2 * nParBloc, 2 * nParBloc + 1, nTotal})
    EXPECT_EQ(Lit(m_pclAcces2, i), Attendu(i)) << i;
}

// An add that takes a deleted record's place writes at once, inside the
// file; the next, at the end, is kept.
TEST_F(AjoutsGroupes, AnAddReusingADeletedPlaceWritesAtOnce) {
  for (int i = 1; i <= 3; ++i) nAjoute(i);
  m_pclAcces->xHSupprime(2, 0);
  m_pclAcces->xDebutAjoutsGroupes();
  EXPECT_EQ(nAjoute(4), 2);
  EXPECT_EQ(sCodeDisque(2), Code(4));
  EXPECT_EQ(nAjoute(5), 4);
  EXPECT_EQ(nTailleDisque(), nTailleAvec(3));
  m_pclAcces->xFinAjoutsGroupes();
  EXPECT_EQ(nTailleDisque(), nTailleAvec(4));
  EXPECT_EQ(sCodeDisque(4), Code(5));
  EXPECT_EQ(Parcours(m_pclAcces2), (std::vector<std::string>{"C1/1", "C3/3", "C4/4", "C5/5"}));
}

TEST_F(AjoutsGroupesPartages, ASharedTablesGroupWritesEachRecordAtOnce) {
  ASSERT_FALSE(m_pclTable->pclGetFic()->pclGetLocks()->bMonoUser());
  m_pclAcces->xDebutAjoutsGroupes();
  for (int i = 1; i <= 3; ++i) {
    nAjoute(i);
    EXPECT_EQ(nTailleDisque(), nTailleAvec(i));
  }
  EXPECT_FALSE(bDrapeauIndex());
  m_pclAcces->xFinAjoutsGroupes();
  EXPECT_EQ(Parcours(m_pclAcces2).size(), 3u);
}

// The records' write refused at the group's end (the file size limit of
// the process, as a full disk): the end reports it, the file holds what the
// write put in it, and the index's flag stays set on disk for the next
// parse to find the keys of the records lost.
TEST_F(AjoutsGroupes, AGroupWhoseWriteFailsReportsItAndLeavesTheIndexMarked) {
  for (int i = 1; i <= 3; ++i) nAjoute(i);
  const long long nAvant = nTailleDisque();
  CProcessusEnfant cl([&] {
    std::signal(SIGXFSZ, SIG_IGN);
    m_pclAcces->xDebutAjoutsGroupes();
    for (int i = 4; i <= 40; ++i) nAjoute(i);
    struct rlimit st {};
    ::getrlimit(RLIMIT_FSIZE, &st);
    st.rlim_cur = static_cast<rlim_t>(nAvant + 10 * m_nS);
    if (::setrlimit(RLIMIT_FSIZE, &st) != 0) return 9;
    bool bEchec = false;
    try {
      m_pclAcces->xFinAjoutsGroupes();
    } catch (const CXError&) {
      bEchec = true;
    }
    if (!bEchec) return 1;
    if (nTailleDisque() > nAvant + 10 * m_nS) return 2;
    if (!bDrapeauIndex()) return 3;
    return 0;
  });
  ASSERT_TRUE(cl.bLance());
  EXPECT_EQ(cl.nAttend(), 0);
}

// A process killed inside a group of several blocks' records: the data file
// holds the records before the group and whole blocks of the group's, each
// as it was added, none of the block not written; the index is left marked
// as under change (the open finds it interrupted), and its rebuild keys
// every record the file holds.
TEST_F(AjoutsGroupes, KilledInsideAGroupLeavesWholeBlocksAndAnIndexToRebuild) {
  // The fixture's table given back: each process opens the files anew.
  TearDown();
  m_pclAcces = m_pclAcces2 = nullptr;
  m_pclTable = nullptr;
  m_pclDesc = nullptr;
  const std::wstring sChemin = W(L"tue");
  const int nParBloc = static_cast<int>(CDiskFile::kTailleAttente / m_nS);
  i64 nAvant = 0;
  {
    CTableQBOuverte cl(sChemin, pclDescGroupe(), L"CLIENT", true, CQBFile::HMODE_MONO, true);
    m_pclDesc = cl.pclTable()->pclGetTableDesc();
    for (int i = 1; i <= 5; ++i) {
      m_pclAcces = cl.pclAcces();
      nAjoute(i);
    }
    nAvant = 5;
    m_pclAcces = nullptr;
    m_pclDesc = nullptr;
  }
  for (int nEssai = 0; nEssai < 4; ++nEssai) {
    SCOPED_TRACE(nEssai);
    const int nPremier = static_cast<int>(nAvant) + 1;
    CProcessusEnfant clEnfant([&] {
      CTableQBOuverte cl(sChemin, pclDescGroupe(), L"CLIENT", false, CQBFile::HMODE_MONO, true);
      m_pclDesc = cl.pclTable()->pclGetTableDesc();
      m_pclAcces = cl.pclAcces();
      m_pclTable = cl.pclTable();
      m_pclAcces->xDebutAjoutsGroupes();
      for (int i = nPremier; i < nPremier + 10 * nParBloc; ++i) {
        nAjoute(i);
        CProcessusEnfant::Rapporte(i);
      }
      m_pclAcces->xFinAjoutsGroupes();
      return 0;
    });
    ASSERT_TRUE(clEnfant.bLance());
    // Killed past its first block, at another point of the next ones each
    // round.
    ASSERT_TRUE(clEnfant.bAttendRapports(static_cast<std::size_t>(nParBloc + 1 + nEssai * nParBloc / 3), 120000));
    clEnfant.Tue();
    const std::size_t nRapportes = clEnfant.tabRapports().size();
    // The index's change flag as the kill left it on disk: byte 4 of the
    // parse header, after the typed header (20 bytes) and the common block.
    {
      std::FILE* pf = std::fopen(A("tue.ndx").c_str(), "rb");
      ASSERT_NE(pf, nullptr);
      unsigned char by = 0;
      EXPECT_EQ(std::fseek(pf, 20 + 70 + 4 + 4, SEEK_SET), 0);
      EXPECT_EQ(std::fread(&by, 1, 1, pf), 1u);
      std::fclose(pf);
      EXPECT_EQ(by, 1);
    }
    std::unique_ptr<CTableQBOuverte> pcl;
    const unsigned int nErreur = nErreurDe([&] {
      pcl = std::make_unique<CTableQBOuverte>(sChemin, pclDescGroupe(), L"CLIENT", false, CQBFile::HMODE_MONO, true);
    });
    if (nErreur != 0) {
      EXPECT_EQ(nErreur, 71502u);
      pcl = std::make_unique<CTableQBOuverte>(sChemin, pclDescGroupe(), L"CLIENT", false, CQBFile::HMODE_MONO, false);
    }
    m_pclTable = pcl->pclTable();
    m_pclDesc = m_pclTable->pclGetTableDesc();
    m_pclAcces = pcl->pclAcces();
    m_pclTable->xHReindexe(m_pclAcces, 0, 0);
    if (nErreur != 0) pcl->Ouvre();
    const i64 n = m_pclTable->pclGetFic()->xllGetRecordCountInFile();
    const i64 nGroupe = n - nAvant;
    EXPECT_EQ(nGroupe % nParBloc, 0) << nGroupe;
    EXPECT_GE(nGroupe, static_cast<i64>((nRapportes - 1) / static_cast<std::size_t>(nParBloc)) * nParBloc);
    EXPECT_LE(nGroupe, static_cast<i64>(10) * nParBloc);
    for (i64 i = 1; i <= n; i += (i < nAvant ? 1 : 97)) EXPECT_EQ(Lit(m_pclAcces, i), Attendu(static_cast<int>(i))) << i;
    if (n > 0) EXPECT_EQ(Lit(m_pclAcces, n), Attendu(static_cast<int>(n)));
    EXPECT_EQ(Parcours(m_pclAcces).size(), static_cast<std::size_t>(n));
    nAvant = n;
    m_pclAcces = nullptr;
    m_pclTable = nullptr;
    m_pclDesc = nullptr;
  }
}

}  // namespace vj::test

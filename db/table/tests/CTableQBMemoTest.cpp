// The memos of a local table's records through the cursor, over real files:
// an add writes them before the record, a read gives them back, a
// modification that leaves a memo alone keeps its block, one that changes or
// empties it frees the former blocks, a deletion frees them (a binary memo
// with its information block), a copy of a read record gets memos of its
// own, and a record whose memo stays another record's is reported damaged.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "db/access/CDataAccessParameters.h"
#include "db/access/CLinkedRecord.h"
#include "db/context/CContext.h"
#include "db/files/CFileMmo.h"
#include "include/STManipAUB.h"
#include "util/any/CAny.h"
#include "util/files/CDiskFileNoms.h"
#include "db/files/CMemoQBBinary.h"
#include "db/files/CMemoQBText.h"
#include "db/files/tests/FichiersQBTest.h"
#include "db/items/CItemData.h"
#include "db/items/CRecordQB.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/table/CNoteCompaction.h"
#include "db/table/CTableQB.h"
#include "db/tables/CTableAccess.h"
#include "tests/support/FakeLibShop.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/TransactionComposante.h"
#include "tests/support/ProcessusTest.h"
#include "tests/support/TableLocaleEcrite.h"
#include "db/table/tests/OctetsBufferTest.h"

namespace vj::test {

namespace {

class MemosTableLocale : public FichiersQB {
 protected:
  void SetUp() override {
    FichiersQB::SetUp();
    m_pclDesc = pclDescNotes(true);
    m_pclAcces = pclCurseurTableLocale(&m_pclTable, m_pclDesc, W(L"notes").c_str(), &m_clContexte);
    m_pclTable->xHCreation(m_pclAcces, CCreateParameters{}, nullptr);
    m_pclAcces->SetAccess(IXStream::ACCESS_LECTURE_ECRITURE);
  }
  void TearDown() override {
    m_clContexte.SetTransaction(nullptr);
    LibereTableLocale(m_pclTable, m_pclAcces, m_pclDesc);
  }
  // The text memo the kill tests write for their k-th write: 40 to 439
  // letters, then k.
  static std::string sNote(std::int64_t k) {
    return std::string(40 + static_cast<std::size_t>(k * 37 % 400), static_cast<char>('a' + k % 26)) +
           std::to_string(k);
  }
  CRecord* pclCourant() { return m_pclAcces->vpclGetCurrentRecord(); }
  void Code(const char* psz) {
    const CItem* pclItem = m_pclDesc->pclGetItem(0);
    std::memset((*pclCourant())[pclItem->m_nOffset], 0, 10);
    std::memcpy((*pclCourant())[pclItem->m_nOffset], psz, std::strlen(psz));
  }
  // The current record's text memo set by the application.
  void Texte(const std::string& s) {
    auto* pcl = new CMemoQBText();
    pcl->SetData(reinterpret_cast<const u8*>(s.data()), static_cast<u32>(s.size()));
    pclCourant()->SetMemo(0, pcl);
    pclCourant()->SetMemoDefine(0, CRecord::kMEMO_DEFINI_UTILISATEUR);
  }
  void Image(const std::string& s) {
    auto* pcl = new CMemoQBBinary(m_pclDesc->pclGetItem(2));
    pcl->SetData(reinterpret_cast<const u8*>(s.data()), static_cast<u32>(s.size()));
    pcl->xSetUserInfo(L"note");
    pclCourant()->SetMemo(1, pcl);
    pclCourant()->SetMemoDefine(1, CRecord::kMEMO_DEFINI_UTILISATEUR);
  }
  i64 nAjoute(const char* pszCode, const std::string& sTexte) {
    Code(pszCode);
    Texte(sTexte);
    m_pclAcces->xHAjoute(0);
    return pclCourant()->vllGetRecnum();
  }
  // The text memo of the current record, as read.
  std::string sTexteCourant() {
    const CRecord::stMEMODEFINE* pst = pclCourant()->pstGetMemoDefine(0);
    auto* pcl = pst != nullptr ? dynamic_cast<CMemoQBText*>(pst->pclMemo) : nullptr;
    if (pcl == nullptr) return "<none>";
    return std::string(reinterpret_cast<const char*>(pcl->xpbyGetBuf()), pcl->xdwGetSize());
  }
  // The current record's memo object of memo n (null for none).
  CMemo* pclMemoDe(u32 n) {
    const CRecord::stMEMODEFINE* pst = pclCourant()->pstGetMemoDefine(n);
    return pst != nullptr ? dynamic_cast<CMemo*>(pst->pclMemo) : nullptr;
  }
  // The memo offset item nItem holds in record n of the file.
  i64 oMemo(i64 n, std::size_t nItem) {
    CSectionTable cs(m_pclTable);
    CRecordQB* pcl = m_pclTable->pclGetFic()->__xReadRecord(m_pclAcces, n, nullptr, CFileFic::kOPT_SANS_ATTENTE_TRS);
    i64 o = 0;
    std::memcpy(&o, (*pcl)[m_pclDesc->pclGetItem(nItem)->m_nOffset], 8);
    pcl->dwRelease();
    return o;
  }
  // Whether the memo file has a free block.
  bool bBlocLibre() {
    CFileMmo* pcl = m_pclTable->pclGetMmo();
    pcl->__xReadMemoHeader();
    for (int c = CMemoBlock::MEMOBLOCK_MIN; c < CMemoBlock::MEMOBLOCK_MIN + CFileMmo::kNB_CLASSES; ++c)
      if (pcl->oGetFreeListHead(c) != -1) return true;
    return false;
  }

  // Memo contents are strings of the module's allocator.
  CFakeStrMemAlloc m_clAlloc;
  CInstalleStrMemAlloc m_clAllocInstalle{&m_clAlloc};
  CContext m_clContexte{1};
  CTableDesc* m_pclDesc = nullptr;
  CTableQB* m_pclTable = nullptr;
  CTableAccess* m_pclAcces = nullptr;
};

}  // namespace

TEST_F(MemosTableLocale, AnAddWritesTheMemoAndAReadGivesItBack) {
  ASSERT_NE(m_pclTable->pclGetMmo(), nullptr);
  ASSERT_TRUE(m_pclTable->pclGetMmo()->bIsOpen());
  EXPECT_EQ(nAjoute("A1", "premier texte"), 1);
  EXPECT_EQ(nAjoute("B2", "second"), 2);
  EXPECT_NE(oMemo(1, 1), -1);
  EXPECT_NE(oMemo(2, 1), oMemo(1, 1));
  EXPECT_EQ(oMemo(1, 2), -1);  // no image
  m_pclAcces->xHLit(1, 1, 0, false);
  EXPECT_EQ(sTexteCourant(), "premier texte");
  m_pclAcces->xHLit(2, 1, 0, false);
  EXPECT_EQ(sTexteCourant(), "second");
}

// A write the duplicate check refuses leaves no memo block behind: the
// memo file does not grow, or what it grew by is free again; the caller's
// record keeps its code and its memo, and the same write with another code
// then succeeds and gives that memo back.
TEST_F(MemosTableLocale, AWriteRefusedAsADuplicateLeavesNoMemoBlockBehind) {
  enum { AJOUT, MODIFICATION };
  const struct {
    int eOperation;
    const char* pszNom;
    bool bTransaction;
  } tab[] = {
      {AJOUT, "add", false},
      {MODIFICATION, "modify", false},
      {AJOUT, "add inside a transaction", true},
  };
  const auto Nom = [](const CRecord* pcl) {
    const char* p = reinterpret_cast<const char*>((*pcl)[0]);
    return std::string(p, strnlen(p, 10));
  };
  for (const auto& st : tab) {
    SCOPED_TRACE(st.pszNom);
    TearDown();
    std::error_code ec;
    for (const char* psz : {"notes.fic", "notes.ndx", "notes.mmo"}) std::filesystem::remove(A(psz), ec);
    SetUp();
    nAjoute("A1", "premier");
    nAjoute("B2", "second");
    const std::string sNouveau(400, 'n');
    const auto Ecrit = [&] {
      switch (st.eOperation) {
        case AJOUT:
          m_pclAcces->xHAjoute(0);
          break;
        default:
          m_pclAcces->xHModifie(2, 0);
          break;
      }
    };
    std::unique_ptr<CTransactionComposante> pclTransaction;
    if (st.bTransaction) {
      pclTransaction = std::make_unique<CTransactionComposante>(&m_clContexte, W(L"t.trs"));
      ASSERT_TRUE(pclTransaction->bDemarree());
      m_pclAcces->SetTransactions(true, true);
    }
    m_pclAcces->xHLit(2, 1, 0, false);
    Code("A1");
    Texte(sNouveau);
    const i64 nTaille = m_pclTable->pclGetMmo()->xoGetSize();
    unsigned nErreur = 0;
    try {
      Ecrit();
    } catch (const CXError& e) {
      nErreur = e.nGetUserErrorCode();
    }
    EXPECT_EQ(nErreur, 70907u);
    EXPECT_TRUE(m_pclTable->pclGetMmo()->xoGetSize() == nTaille || bBlocLibre());
    // The caller's values stay.
    EXPECT_EQ(Nom(pclCourant()), "A1");
    EXPECT_EQ(sTexteCourant(), sNouveau);
    // The same write with a free code takes the freed blocks: the file ends
    // no longer than one copy of the memo makes it.
    Code("C3");
    Ecrit();
    const i64 nApres = m_pclTable->pclGetMmo()->xoGetSize();
    const i64 n = pclCourant()->vllGetRecnum();
    m_pclAcces->xHLit(n, 1, 0, false);
    EXPECT_EQ(sTexteCourant(), sNouveau);
    EXPECT_EQ(Nom(pclCourant()), "C3");
    // A second memo of that size in a file of its own gives the bound.
    m_pclAcces->xHLit(1, 1, 0, false);
    Code("D4");
    Texte(sNouveau);
    m_pclAcces->xHAjoute(0);
    EXPECT_GT(m_pclTable->pclGetMmo()->xoGetSize(), nApres);
    EXPECT_LE(nApres - nTaille, m_pclTable->pclGetMmo()->xoGetSize() - nApres);
    if (pclTransaction != nullptr) {
      m_clContexte.SetTransaction(nullptr);
      m_pclAcces->SetTransactions(false, false);
      pclTransaction.reset();
    }
  }
}

// The SQL library's add, given a record whose key is taken: false with
// the duplicate's error, the memo blocks given back, and the access's
// current record the caller's, its memo too; the file unchanged.
TEST_F(MemosTableLocale, TheSQLAddOfADuplicateGivesItsBlocksBackAndKeepsTheCallersRecord) {
  nAjoute("A1", "premier");
  Code("A1");
  const std::string sNouveau(300, 'd');
  Texte(sNouveau);
  CRecord* pclDonne = m_pclAcces->piGetCopyRecord(7, nullptr, nullptr);
  ASSERT_NE(pclDonne, nullptr);
  Code("Z9");
  Texte("autre");
  const i64 nTaille = m_pclTable->pclGetMmo()->xoGetSize();
  CXError clErreur(&gstMyModuleInfo7);
  EXPECT_FALSE(m_pclAcces->bHAjoute(pclDonne, 0, &clErreur));
  EXPECT_EQ(clErreur.nGetDetailId(), 70907u);
  EXPECT_TRUE(m_pclTable->pclGetMmo()->xoGetSize() == nTaille || bBlocLibre());
  const char* p = reinterpret_cast<const char*>((*pclCourant())[0]);
  EXPECT_EQ(std::string(p, strnlen(p, 10)), "A1");
  EXPECT_EQ(sTexteCourant(), sNouveau);
  EXPECT_EQ(m_pclAcces->xllHNbEnr(0, CRecord::ETAT_ACTIF), 1);
  pclDonne->dwRelease();
}

// A modification that leaves the memo alone keeps its block and frees
// nothing; one that changes it writes it anew and frees the former blocks;
// one that empties it frees them and leaves the offset -1.
TEST_F(MemosTableLocale, AModificationKeepsChangesOrEmptiesTheMemo) {
  nAjoute("A1", std::string(300, 'x'));
  const i64 oAvant = oMemo(1, 1);
  m_pclAcces->xHLit(1, 1, 0, false);
  Code("A2");
  m_pclAcces->xHModifie(1, 0);
  EXPECT_EQ(oMemo(1, 1), oAvant);
  EXPECT_FALSE(bBlocLibre());
  m_pclAcces->xHLit(1, 1, 0, false);
  EXPECT_EQ(sTexteCourant(), std::string(300, 'x'));
  Texte("court");
  m_pclAcces->xHModifie(1, 0);
  EXPECT_NE(oMemo(1, 1), -1);
  EXPECT_TRUE(bBlocLibre());
  m_pclAcces->xHLit(1, 1, 0, false);
  EXPECT_EQ(sTexteCourant(), "court");
  pclCourant()->DestroyMemo(0, false);  // emptied by the application
  m_pclAcces->xHModifie(1, 0);
  EXPECT_EQ(oMemo(1, 1), -1);
  m_pclAcces->xHLit(1, 1, 0, false);
  EXPECT_EQ(sTexteCourant(), "<none>");
}

// A record written at a number carries its memo: past the end of the file
// the memo is written first, the record pointing at it; rewritten in place
// with another memo, that one is written and the former blocks are freed.
TEST_F(MemosTableLocale, AWriteAtANumberWritesItsMemoAndARewriteFreesTheFormerOne) {
  Code("A1");
  Texte(std::string(300, 'e'));
  m_pclAcces->xHEcrit(3, 0);
  EXPECT_NE(oMemo(3, 1), -1);
  m_pclAcces->xHLit(3, 1, 0, false);
  EXPECT_EQ(sTexteCourant(), std::string(300, 'e'));
  EXPECT_FALSE(bBlocLibre());
  Texte("court");
  m_pclAcces->xHEcrit(3, 0);
  EXPECT_NE(oMemo(3, 1), -1);
  EXPECT_TRUE(bBlocLibre());
  m_pclAcces->xHLit(3, 1, 0, false);
  EXPECT_EQ(sTexteCourant(), "court");
  // Left alone, the memo keeps its block.
  const i64 o = oMemo(3, 1);
  m_pclAcces->xHLit(3, 1, 0, false);
  Code("A2");
  m_pclAcces->xHEcrit(3, 0);
  EXPECT_EQ(oMemo(3, 1), o);
  m_pclAcces->xHLit(3, 1, 0, false);
  EXPECT_EQ(sTexteCourant(), "court");
}

// A deletion frees the record's memos, a binary memo with its information
// block: the next memos take the freed blocks and the file does not grow.
TEST_F(MemosTableLocale, ADeletionFreesTheMemosAndTheirBlocksAreTakenAgain) {
  Code("A1");
  Texte("un texte");
  Image("des octets");
  m_pclAcces->xHAjoute(0);
  EXPECT_NE(oMemo(1, 2), -1);
  const i64 nTaille = m_pclTable->pclGetMmo()->xoGetSize();
  m_pclAcces->xHSupprime(1, 0);
  EXPECT_TRUE(bBlocLibre());
  Code("B2");
  Texte("un texte");
  Image("des octets");
  m_pclAcces->xHAjoute(0);
  EXPECT_EQ(m_pclTable->pclGetMmo()->xoGetSize(), nTaille);
  m_pclAcces->xHLit(1, 1, 0, false);
  EXPECT_EQ(sTexteCourant(), "un texte");
}

// A record added as a copy of one read from the file gets memos of its own.
TEST_F(MemosTableLocale, ACopyOfAReadRecordGetsItsOwnMemos) {
  nAjoute("A1", "partagé");
  m_pclAcces->xHLit(1, 1, 0, false);
  Code("B2");
  m_pclAcces->xHAjoute(0);
  EXPECT_EQ(pclCourant()->vllGetRecnum(), 2);
  EXPECT_NE(oMemo(2, 1), -1);
  EXPECT_NE(oMemo(2, 1), oMemo(1, 1));
  m_pclAcces->xHSupprime(1, 0);
  m_pclAcces->xHLit(2, 1, 0, false);
  EXPECT_EQ(sTexteCourant(), "partagé");
}

// Inside a cascade a deletion is registered as a cross-out and keeps the
// record's memos (the cascade may still be undone); outside one it frees
// them.
TEST_F(MemosTableLocale, InsideACascadeADeletionRegistersACrossOutAndKeepsTheMemos) {
  nAjoute("A1", "gardé");
  CTransactionComposante clTransaction(&m_clContexte, W(L"t.trs"));
  ASSERT_TRUE(clTransaction.bDemarree());
  m_pclAcces->SetTransactions(true, true);
  CLinkedRecord clCascade(2);
  clCascade.SetRecursionInProgressOn();
  m_pclTable->xHSupprime(m_pclAcces, 1, &clCascade, 0);
  const std::vector<trs::STEntreeTrs> tab = clTransaction.tabEntrees();
  ASSERT_EQ(tab.size(), 1u);
  EXPECT_EQ(tab[0].eOperation, CTableQB::kOP_RAYE);
  EXPECT_FALSE(bBlocLibre());
  m_clContexte.SetTransaction(nullptr);
  m_pclAcces->SetTransactions(false, false);
  nAjoute("B2", "libéré");
  m_pclAcces->xHSupprime(pclCourant()->vllGetRecnum(), 0);
  EXPECT_TRUE(bBlocLibre());
}

// A record that points at another record's memo: after the tries, reading
// it is damage (71404), never the other record's text taken for its own.
TEST_F(MemosTableLocale, AMemoThatStaysAnotherRecordsIsReportedDamaged) {
  nAjoute("A1", "de A1");
  nAjoute("B2", "de B2");
  const i64 oA = oMemo(1, 1);
  {
    CSectionTable cs(m_pclTable);
    CFileFic* pclFic = m_pclTable->pclGetFic();
    CRecordQB* pcl = pclFic->__xReadRecord(m_pclAcces, 2, nullptr, CFileFic::kOPT_SANS_ATTENTE_TRS);
    std::memcpy((*pcl)[m_pclDesc->pclGetItem(1)->m_nOffset], &oA, 8);
    pcl->xWrite();
    pcl->dwRelease();
  }
  EXPECT_EQ(nErreurDe([&] { m_pclAcces->xHLit(2, 1, 0, false); }), 71404u);
  m_pclAcces->xHLit(1, 1, 0, false);
  EXPECT_EQ(sTexteCourant(), "de A1");
}

// A memo offset in the data file that names no block of the memo file (a
// damaged or hostile record): the read reports the memo damaged or gives no
// memo, never reads outside the file nor takes another record's memo; the
// record next to it still reads whole.
TEST_F(MemosTableLocale, AMemoOffsetThatNamesNoBlockIsReportedNotFollowed) {
  nAjoute("A1", "de A1");
  nAjoute("B2", std::string(700, 'b'));
  const i64 oA = oMemo(1, 1);
  const i64 nTaille = m_pclTable->pclGetMmo()->xoGetSize();
  const i64 tab[] = {-5,           -2,           -oA,         0,           1,           oA + 1,     oA - 1,
                     nTaille - 1,  nTaille,      nTaille + 8, i64{1} << 40, i64{1} << 62, INT64_MAX, INT64_MIN,
                     oMemo(2, 1) + 512};
  for (const i64 o : tab) {
    SCOPED_TRACE(o);
    {
      CSectionTable cs(m_pclTable);
      CFileFic* pclFic = m_pclTable->pclGetFic();
      CRecordQB* pcl = pclFic->__xReadRecord(m_pclAcces, 2, nullptr, CFileFic::kOPT_SANS_ATTENTE_TRS);
      std::memcpy((*pcl)[m_pclDesc->pclGetItem(1)->m_nOffset], &o, 8);
      pcl->xWrite();
      pcl->dwRelease();
    }
    const unsigned n = nErreurDe([&] { m_pclAcces->xHLit(2, 1, 0, false); });
    EXPECT_TRUE(n == 0 || n == 71404u) << n;
    if (n == 0) EXPECT_NE(sTexteCourant(), "de A1");
    m_pclAcces->xHLit(1, 1, 0, false);
    EXPECT_EQ(sTexteCourant(), "de A1");
  }
}

// Compacting the memo file: the blocks freed by rewrites and deletions go,
// every record keeps its number, state and memos, the data file's header
// and the index file stay as they were.
TEST_F(MemosTableLocale, MemoCompactionKeepsNumbersStatesAndTheIndex) {
  for (int i = 0; i < 6; ++i) nAjoute(("K" + std::to_string(i)).c_str(), std::string(200 + 50 * i, 'a' + i));
  for (int i : {1, 3}) {
    m_pclAcces->xHLit(i + 1, 1, 0, false);
    Texte(std::string(20, 'z'));
    m_pclAcces->xHModifie(i + 1, 0);
  }
  m_pclAcces->xHSupprime(5, 0);
  m_pclAcces->xHRaye(6, 0);
  ASSERT_TRUE(bBlocLibre());
  CFileFic* pclFic = m_pclTable->pclGetFic();
  const CFileFic::STHeaderInfo stAvant = pclFic->stGetHeaderInfo();
  const i64 nTailleAvant = m_pclTable->pclGetMmo()->xoGetSize();
  const std::vector<u8> tabNdx = tabLit(A("notes.ndx"));
  m_pclTable->vxCompactMmo(m_pclAcces, 0);
  ASSERT_TRUE(m_pclTable->pclGetFic()->bIsOpen());
  EXPECT_LT(m_pclTable->pclGetMmo()->xoGetSize(), nTailleAvant);
  EXPECT_FALSE(bBlocLibre());
  EXPECT_EQ(tabLit(A("notes.ndx")), tabNdx);
  pclFic = m_pclTable->pclGetFic();
  (void)pclFic->xllGetNumActiveRecord(m_pclAcces, m_pclAcces->nGetContextID(), true);
  const CFileFic::STHeaderInfo& stApres = pclFic->stGetHeaderInfo();
  EXPECT_EQ(stApres.llActifs, stAvant.llActifs);
  EXPECT_EQ(stApres.llSupprimes, stAvant.llSupprimes);
  EXPECT_EQ(stApres.llBarres, stAvant.llBarres);
  EXPECT_EQ(stApres.llMaxIdAuto, stAvant.llMaxIdAuto);
  EXPECT_EQ(stApres.llTeteChaine, stAvant.llTeteChaine);
  EXPECT_EQ(pclFic->xeGetRecordState(5, nullptr), CRecordQB::ETAT_SUPPRIME);
  EXPECT_EQ(pclFic->xeGetRecordState(6, nullptr), CRecordQB::ETAT_BARRE);
  for (int i : {0, 1, 2, 3}) {
    m_pclAcces->xHLit(i + 1, 1, 0, false);
    EXPECT_EQ(sTexteCourant(), i == 1 || i == 3 ? std::string(20, 'z') : std::string(200 + 50 * i, 'a' + i)) << i;
  }
  // No temporary file is left beside the data file.
  std::set<std::string> tabNoms;
  for (const auto& e : std::filesystem::directory_iterator(A(""))) tabNoms.insert(e.path().filename().string());
  EXPECT_EQ(tabNoms, (std::set<std::string>{"notes.fic", "notes.mmo", "notes.ndx"}));
}

// A protected table whose records and memos are enciphered (password
// "secret" in the cursor's parameters): its files, a cursor on them.
class MemosTableProtegee : public FichiersQB {
 protected:
  void SetUp() override {
    FichiersQB::SetUp();
    m_pclParametres = new CDataAccessParameters();
    m_pclParametres->dwAddRef();  // the test's
    m_pclParametres->SetPassword(L"secret");
  }
  void TearDown() override { m_pclParametres->dwRelease(); }
  static CTableDesc* pclDescription() {
    CTableDesc* pcl = pclDescNotes(false);
    pcl->m_nCryptDonnees = 1;
    pcl->m_nCryptMemo = 1;
    return pcl;
  }
  CTableAccess* pclCurseur(CTableQB** ppclTable, CTableDesc* pclDesc, CContext* pclContexte) const {
    *ppclTable = new CTableQB(W(L"notes").c_str(), 1031, 1);
    (*ppclTable)->_AddRefQBManager(0);
    (*ppclTable)->xInit(nullptr, pclDesc, nullptr, nullptr, nullptr);
    CTableAccess* pcl = CTableAccess::pclCreateTableAccess(L"CLIENT", *ppclTable, m_pclParametres, pclContexte, 1, 0);
    pcl->xAddItemDatasToDataAccess(pclDesc);
    return pcl;
  }
  static void Ouvre(CTableQB* pclTable, CTableAccess* pclAcces) {
    pclTable->xHOuvre(pclAcces, IXStream::ACCESS_LECTURE_ECRITURE, L"secret", CTableQB::kOPT_VERIF_MOT_DE_PASSE);
    pclAcces->SetAccess(IXStream::ACCESS_LECTURE_ECRITURE);
  }
  static void Texte(CTableAccess* pclAcces, const char* pszCode, const std::string& s) {
    CRecord* pcl = pclAcces->vpclGetCurrentRecord();
    std::memset((*pcl)[0], 0, 10);
    std::memcpy((*pcl)[0], pszCode, std::strlen(pszCode));
    auto* pclMemo = new CMemoQBText();
    pclMemo->SetData(reinterpret_cast<const u8*>(s.data()), static_cast<u32>(s.size()));
    pcl->SetMemo(0, pclMemo);
    pcl->SetMemoDefine(0, CRecord::kMEMO_DEFINI_UTILISATEUR);
  }
  static std::string sTexteLu(CTableAccess* pclAcces) {
    const CRecord::stMEMODEFINE* pst = pclAcces->vpclGetCurrentRecord()->pstGetMemoDefine(0);
    auto* pcl = pst != nullptr ? dynamic_cast<CMemoQBText*>(pst->pclMemo) : nullptr;
    if (pcl == nullptr) return "<none>";
    return std::string(reinterpret_cast<const char*>(pcl->xpbyGetBuf()), pcl->xdwGetSize());
  }
  static std::string sCode(CTableAccess* pclAcces) {
    const char* p = reinterpret_cast<const char*>((*pclAcces->vpclGetCurrentRecord())[0]);
    return std::string(p, strnlen(p, 10));
  }
  // Creates the table with n records K0, K1... whose memos are those of
  // sMemo(i).
  template <class F>
  void Cree(int n, F&& sMemo) {
    CContext clContexte{1};
    CTableDesc* pclDesc = pclDescription();
    CTableQB* pclTable = nullptr;
    CTableAccess* pclAcces = pclCurseur(&pclTable, pclDesc, &clContexte);
    CCreateParameters st;
    st.pszPassword = L"secret";
    pclTable->xHCreation(pclAcces, st, nullptr);
    pclAcces->SetAccess(IXStream::ACCESS_LECTURE_ECRITURE);
    ASSERT_TRUE(pclTable->pclGetFic()->bPasswordProtected());
    for (int i = 0; i < n; ++i) {
      Texte(pclAcces, ("K" + std::to_string(i)).c_str(), sMemo(i));
      pclAcces->xHAjoute(0);
    }
    LibereTableLocale(pclTable, pclAcces, pclDesc);
  }
  // Every record of the table reads back, with its memo, when opened with
  // the password.
  template <class F>
  void VerifieLisible(int n, F&& sMemo) {
    CContext clContexte{1};
    CTableDesc* pclDesc = pclDescription();
    CTableQB* pclTable = nullptr;
    CTableAccess* pclAcces = pclCurseur(&pclTable, pclDesc, &clContexte);
    try {
      Ouvre(pclTable, pclAcces);
      for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(nErreurDe([&] { pclAcces->xHLit(i + 1, 1, 0, false); }), 0u);
        EXPECT_EQ(sCode(pclAcces), "K" + std::to_string(i));
        EXPECT_EQ(sTexteLu(pclAcces), sMemo(i));
      }
    } catch (const CXError& e) {
      ADD_FAILURE() << "error " << e.nGetUserErrorCode();
    }
    LibereTableLocale(pclTable, pclAcces, pclDesc);
  }

  // Memo contents are strings of the module's allocator.
  CFakeStrMemAlloc m_clAlloc;
  CInstalleStrMemAlloc m_clAllocInstalle{&m_clAlloc};
  CDataAccessParameters* m_pclParametres = nullptr;
};

// The new files of the compaction are written with the table's key: the
// table reopened with its password reads every record and memo as it was.
TEST_F(MemosTableProtegee, TheCompactionKeepsTheRecordsAndMemosReadable) {
  const auto sMemo = [](int i) { return i == 1 ? std::string(20, 'z') : std::string(150 + 40 * i, 'a' + i); };
  Cree(4, [](int i) { return std::string(150 + 40 * i, 'a' + i); });
  {
    CContext clContexte{1};
    CTableDesc* pclDesc = pclDescription();
    CTableQB* pclTable = nullptr;
    CTableAccess* pclAcces = pclCurseur(&pclTable, pclDesc, &clContexte);
    Ouvre(pclTable, pclAcces);
    pclAcces->xHLit(2, 1, 0, false);
    Texte(pclAcces, "K1", sMemo(1));
    pclAcces->xHModifie(2, 0);
    pclTable->vxCompactMmo(pclAcces, 0);
    LibereTableLocale(pclTable, pclAcces, pclDesc);
  }
  VerifieLisible(4, sMemo);
}

// A writer killed while it compacts a protected table's memo file again
// and again: whatever the kill cut, the table opened with its password
// reads every record and memo as written.
TEST_F(MemosTableProtegee, AKilledCompactionLeavesEveryRecordAndMemoReadable) {
  const auto sMemo = [](int i) { return std::string(100 + 7 * i, 'a' + i % 26); };
  Cree(12, sMemo);
  CTestCrash clCrash(23);
  clCrash.Execute(
      CTestCrash::nToursVoulus(6), 5, 60,
      [&](int /*nTour*/) {
        CContext clContexte{1};
        CTableQB* pclTable = nullptr;
        CTableAccess* pclAcces = pclCurseur(&pclTable, pclDescription(), &clContexte);
        Ouvre(pclTable, pclAcces);
        for (int k = 0;; ++k) {
          pclTable->vxCompactMmo(pclAcces, 0);
          CProcessusEnfant::Rapporte(k);
        }
        return 0;
      },
      [&](int nTour, const std::vector<std::int64_t>& /*tabRapports*/) {
        SCOPED_TRACE(nTour);
        ASSERT_TRUE(CDiskFileNoms::bExist(W(L"notes.fic").c_str()));
        VerifieLisible(12, sMemo);
      },
      1);
  EXPECT_FALSE(clCrash.tabRapports().empty());
}

// A writer killed while it compacts the memo file again and again: the data
// file is always under its name, with every record at its number in its
// state and its memo as it was written (a kill between the exchanges of the
// two files is completed by the open), and no temporary file stays.
TEST_F(MemosTableLocale, AKilledCompactionAlwaysLeavesTheDataFileUnderItsName) {
  for (int i = 0; i < 30; ++i) nAjoute(("K" + std::to_string(i)).c_str(), std::string(100 + 7 * i, 'a' + i % 26));
  for (int i = 0; i < 30; i += 4) m_pclAcces->xHSupprime(i + 1, 0);
  m_pclAcces->xHRaye(2, 0);
  m_pclTable->__CloseFiles();
  const auto Etat = [](int i) {
    return i % 4 == 0 ? CRecordQB::ETAT_SUPPRIME : i == 1 ? CRecordQB::ETAT_BARRE : CRecordQB::ETAT_ACTIF;
  };
  CTestCrash clCrash(22);
  clCrash.Execute(
      CTestCrash::nToursVoulus(8), 5, 60,
      [&](int /*nTour*/) {
        CTableQB* pclTable = nullptr;
        CTableAccess* pclAcces = pclCurseurTableLocale(&pclTable, m_pclDesc, W(L"notes").c_str(), nullptr);
        pclTable->xHOuvre(pclAcces, IXStream::ACCESS_LECTURE_ECRITURE, nullptr, 0);
        for (int k = 0;; ++k) {
          pclTable->vxCompactMmo(pclAcces, 0);
          CProcessusEnfant::Rapporte(k);
        }
        return 0;
      },
      [&](int nTour, const std::vector<std::int64_t>& /*tabRapports*/) {
        SCOPED_TRACE(nTour);
        ASSERT_TRUE(CDiskFileNoms::bExist(W(L"notes.fic").c_str()));
        CTableQB* pclTable = nullptr;
        CTableAccess* pclAcces = pclCurseurTableLocale(&pclTable, m_pclDesc, W(L"notes").c_str(), nullptr);
        try {
          pclTable->xHOuvre(pclAcces, IXStream::ACCESS_LECTURE_ECRITURE, nullptr, 0);
          EXPECT_EQ(pclTable->pclGetFic()->xllGetRecordCountInFile(), 30);
          std::set<std::string> tabNoms;
          for (const auto& e : std::filesystem::directory_iterator(A("")))
            tabNoms.insert(e.path().filename().string());
          EXPECT_EQ(tabNoms, (std::set<std::string>{"notes.fic", "notes.mmo", "notes.ndx"}));
          for (int i = 0; i < 30; ++i) {
            EXPECT_EQ(pclTable->pclGetFic()->xeGetRecordState(i + 1, nullptr), Etat(i)) << i;
            if (Etat(i) != CRecordQB::ETAT_ACTIF) continue;
            ASSERT_EQ(nErreurDe([&] { pclAcces->xHLit(i + 1, 1, 0, false); }), 0u) << i;
            const CRecord::stMEMODEFINE* pst = pclAcces->vpclGetCurrentRecord()->pstGetMemoDefine(0);
            auto* pclTexte = pst != nullptr ? dynamic_cast<CMemoQBText*>(pst->pclMemo) : nullptr;
            ASSERT_NE(pclTexte, nullptr) << i;
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(pclTexte->xpbyGetBuf()), pclTexte->xdwGetSize()),
                      std::string(100 + 7 * i, 'a' + i % 26))
                << i;
          }
        } catch (const CXError& e) {
          ADD_FAILURE() << "error " << e.nGetUserErrorCode();
        }
        pclTable->xDeleteAllLocks(pclAcces, 11);
        delete pclAcces;
        pclTable->dwReleaseQBManager(0);
      },
      1);
  EXPECT_FALSE(clCrash.tabRapports().empty());
}

// A writer killed while it adds records with memos of their own, every
// other add refused as a duplicate after its memo was written: every add
// acknowledged reads back with its memo, the one in flight whole or absent,
// the refused ones never; no memo a record names was freed for another.
TEST_F(MemosTableLocale, AKilledWriterOfRefusedAddsLosesNoAcknowledgedMemo) {
  nAjoute("DUP", "x");
  m_pclTable->__CloseFiles();
  // The add in flight at each round's kill (written, never told): it may
  // stay in the file for every later round.
  std::set<std::int64_t> tabEnVol;
  CTestCrash clCrash(31);
  clCrash.Execute(
      CTestCrash::nToursVoulus(8), 5, 60,
      [&](int nTour) {
        CTableQB* pclTable = nullptr;
        CTableAccess* pclAcces = pclCurseurTableLocale(&pclTable, m_pclDesc, W(L"notes").c_str(), nullptr);
        pclTable->xHOuvre(pclAcces, IXStream::ACCESS_LECTURE_ECRITURE, nullptr, 0);
        pclAcces->SetAccess(IXStream::ACCESS_LECTURE_ECRITURE);
        for (std::int64_t i = 0;; ++i) {
          const std::int64_t k = static_cast<std::int64_t>(nTour) * 1000000 + i;
          CRecord* pcl = pclAcces->vpclGetCurrentRecord();
          const CItem* pclCode = m_pclDesc->pclGetItem(0);
          const std::string sCode = i % 2 == 1 ? std::string("DUP") : std::to_string(k);
          std::memset((*pcl)[pclCode->m_nOffset], 0, 10);
          std::memcpy((*pcl)[pclCode->m_nOffset], sCode.data(), sCode.size());
          const std::string s = sNote(k);
          auto* pclMemo = new CMemoQBText();
          pclMemo->SetData(reinterpret_cast<const u8*>(s.data()), static_cast<u32>(s.size()));
          pcl->SetMemo(0, pclMemo);
          pcl->SetMemoDefine(0, CRecord::kMEMO_DEFINI_UTILISATEUR);
          const unsigned nErreur = nErreurDe([&] { pclAcces->xHAjoute(0); });
          if (nErreur == 0)
            CProcessusEnfant::Rapporte(k);
          else if (nErreur != 70907u || i % 2 == 0)
            return 1;
        }
        return 0;
      },
      [&](int nTour, const std::vector<std::int64_t>& tabRapports) {
        SCOPED_TRACE(nTour);
        const std::set<std::int64_t> tabAcquis(tabRapports.begin(), tabRapports.end());
        // A round killed before its first report was cut in its first add.
        const std::int64_t kPremier = static_cast<std::int64_t>(nTour) * 1000000;
        const std::int64_t kSuivant =
            tabRapports.empty() || tabRapports.back() < kPremier ? kPremier : tabRapports.back() + 2;
        tabEnVol.insert(kSuivant);
        CTableQB* pclTable = nullptr;
        CTableAccess* pclAcces = pclCurseurTableLocale(&pclTable, m_pclDesc, W(L"notes").c_str(), nullptr);
        try {
          pclTable->xHOuvre(pclAcces, IXStream::ACCESS_LECTURE_ECRITURE, nullptr, 0);
          std::set<std::int64_t> tabLus;
          int nDup = 0;
          const i64 nFin = pclTable->pclGetFic()->xllGetRecordCountInFile();
          for (i64 n = 1; n <= nFin; ++n) {
            if (pclTable->pclGetFic()->xeGetRecordState(n, nullptr) != CRecordQB::ETAT_ACTIF) continue;
            ASSERT_EQ(nErreurDe([&] { pclAcces->xHLit(n, 1, 0, false); }), 0u) << n;
            const CRecord* pcl = pclAcces->vpclGetCurrentRecord();
            const char* pszCode = reinterpret_cast<const char*>((*pcl)[m_pclDesc->pclGetItem(0)->m_nOffset]);
            const std::string sCode(pszCode, strnlen(pszCode, 10));
            const CRecord::stMEMODEFINE* pst = pcl->pstGetMemoDefine(0);
            auto* pclTexte = pst != nullptr ? dynamic_cast<CMemoQBText*>(pst->pclMemo) : nullptr;
            std::string s = "<none>";
            if (pclTexte != nullptr)
              s.assign(reinterpret_cast<const char*>(pclTexte->xpbyGetBuf()), pclTexte->xdwGetSize());
            if (sCode == "DUP") {
              ++nDup;
              EXPECT_EQ(s, "x") << n;
              continue;
            }
            const std::int64_t k = std::stoll(sCode);
            EXPECT_EQ(s, sNote(k)) << n;
            EXPECT_TRUE(tabAcquis.count(k) == 1 || tabEnVol.count(k) == 1) << k;
            tabLus.insert(k);
          }
          EXPECT_EQ(nDup, 1);
          for (const std::int64_t k : tabAcquis) EXPECT_EQ(tabLus.count(k), 1u) << k;
        } catch (const CXError& e) {
          ADD_FAILURE() << "error " << e.nGetUserErrorCode();
        }
        pclTable->xDeleteAllLocks(pclAcces, 11);
        delete pclAcces;
        pclTable->dwReleaseQBManager(0);
      },
      1);
  EXPECT_FALSE(clCrash.tabRapports().empty());
}

// A writer killed while it writes records at their numbers again and again,
// each with a memo of its own (past the end of the file at first, then in
// place): every record acknowledged reads back whole with its memo as last
// acknowledged, or, for the record being written, the memo of that write;
// never a damaged memo.
TEST_F(MemosTableLocale, AKilledWriterAtNumbersLosesNoAcknowledgedMemo) {
  constexpr int kRECORDS = 5;
  m_pclTable->__CloseFiles();
  const auto Numero = [](std::int64_t k) { return 1 + static_cast<i64>(k % 1000000 % kRECORDS); };
  std::map<i64, std::int64_t> tabAcquis;  // record -> the write acknowledged last
  CTestCrash clCrash(29);
  clCrash.Execute(
      CTestCrash::nToursVoulus(8), 5, 60,
      [&](int nTour) {
        CTableQB* pclTable = nullptr;
        CTableAccess* pclAcces = pclCurseurTableLocale(&pclTable, m_pclDesc, W(L"notes").c_str(), nullptr);
        pclTable->xHOuvre(pclAcces, IXStream::ACCESS_LECTURE_ECRITURE, nullptr, 0);
        pclAcces->SetAccess(IXStream::ACCESS_LECTURE_ECRITURE);
        for (std::int64_t i = 0;; ++i) {
          const std::int64_t k = static_cast<std::int64_t>(nTour) * 1000000 + i;
          CRecord* pcl = pclAcces->vpclGetCurrentRecord();
          const CItem* pclCode = m_pclDesc->pclGetItem(0);
          std::memset((*pcl)[pclCode->m_nOffset], 0, 10);
          std::memcpy((*pcl)[pclCode->m_nOffset], "K", 1);
          const std::string s = sNote(k);
          auto* pclMemo = new CMemoQBText();
          pclMemo->SetData(reinterpret_cast<const u8*>(s.data()), static_cast<u32>(s.size()));
          pcl->SetMemo(0, pclMemo);
          pcl->SetMemoDefine(0, CRecord::kMEMO_DEFINI_UTILISATEUR);
          pclAcces->xHEcrit(Numero(k), 0);
          CProcessusEnfant::Rapporte(k);
        }
        return 0;
      },
      [&](int nTour, const std::vector<std::int64_t>& tabRapports) {
        SCOPED_TRACE(nTour);
        // The reports are every round's, and a write found landed though
        // unacknowledged stays the record's state: keep the latest.
        for (const std::int64_t k : tabRapports) {
          const auto [it, bNouveau] = tabAcquis.try_emplace(Numero(k), k);
          if (!bNouveau) it->second = std::max(it->second, k);
        }
        // A round killed before its first report was cut in its first write.
        const std::int64_t kPremier = static_cast<std::int64_t>(nTour) * 1000000;
        const std::int64_t kSuivant =
            tabRapports.empty() || tabRapports.back() < kPremier ? kPremier : tabRapports.back() + 1;
        CTableQB* pclTable = nullptr;
        CTableAccess* pclAcces = pclCurseurTableLocale(&pclTable, m_pclDesc, W(L"notes").c_str(), nullptr);
        try {
          pclTable->xHOuvre(pclAcces, IXStream::ACCESS_LECTURE_ECRITURE, nullptr, 0);
          for (i64 n = 1; n <= kRECORDS; ++n) {
            const auto it = tabAcquis.find(n);
            const bool bEnCours = Numero(kSuivant) == n;
            if (it == tabAcquis.end() && (!bEnCours || n > pclTable->pclGetFic()->xllGetRecordCountInFile())) continue;
            ASSERT_EQ(nErreurDe([&] { pclAcces->xHLit(n, 1, 0, false); }), 0u) << n;
            const CRecord::stMEMODEFINE* pst = pclAcces->vpclGetCurrentRecord()->pstGetMemoDefine(0);
            auto* pclTexte = pst != nullptr ? dynamic_cast<CMemoQBText*>(pst->pclMemo) : nullptr;
            std::string s = "<none>";
            if (pclTexte != nullptr)
              s.assign(reinterpret_cast<const char*>(pclTexte->xpbyGetBuf()), pclTexte->xdwGetSize());
            const bool bAcquis = it != tabAcquis.end() && s == sNote(it->second);
            const bool bEcrit = bEnCours && s == sNote(kSuivant);
            EXPECT_TRUE(bAcquis || bEcrit || (it == tabAcquis.end() && s == "<none>")) << n << " " << s;
            if (bEcrit && !bAcquis) tabAcquis[n] = kSuivant;
          }
        } catch (const CXError& e) {
          ADD_FAILURE() << "error " << e.nGetUserErrorCode();
        }
        pclTable->xDeleteAllLocks(pclAcces, 11);
        delete pclAcces;
        pclTable->dwReleaseQBManager(0);
      },
      1);
  EXPECT_FALSE(clCrash.tabRapports().empty());
}

// The exchange part after which a compactor child reports and waits to be
// killed.
unsigned int g_nMemoTestPartieArret = 0;
void MemoTestArretEchange(unsigned int nPartie) {
  if (nPartie != g_nMemoTestPartieArret) return;
  CProcessusEnfant::Rapporte(static_cast<std::int64_t>(nPartie));
  for (;;) ::pause();  // until the parent kills it
}

// A compactor killed on its report after its first exchange (the data
// files exchanged, the memo files not) or after both (its temporary set not
// yet deleted), or within an exchange made of three renames: the next open
// finds the compaction's note, completes or undoes the cut exchange, puts
// the memo file that goes with the data file in place and deletes the set;
// every record and memo reads back as written, and only the table's files
// stay.
TEST_F(MemosTableLocale, AnOpenCompletesACompactionKilledBetweenItsExchanges) {
  const auto Texte = [](int i) { return std::string(150 + 9 * i, static_cast<char>('a' + i)); };
  for (int i = 0; i < 12; ++i) nAjoute(("K" + std::to_string(i)).c_str(), Texte(i));
  // Freed blocks, so that the compaction moves the memos that follow them.
  for (int i : {0, 4}) m_pclAcces->xHSupprime(i + 1, 0);
  m_pclTable->__CloseFiles();
  const std::set<std::string> tabTable{"notes.fic", "notes.mmo", "notes.ndx"};
  const auto Noms = [&] {
    std::set<std::string> tab;
    for (const auto& e : std::filesystem::directory_iterator(A(""))) tab.insert(e.path().filename().string());
    return tab;
  };
  // Where an exchange is three renames, a kill between them leaves the
  // set's file under its name with "~": the states are made from the kill
  // after the data files' exchange.
  enum class ETrois { Aucun, MmoApresLaDeuxieme, MmoApresLaTroisieme, FicApresLaTroisieme };
  struct STCasEchange {
    unsigned int nPartie;
    ETrois eTrois;
  };
  const auto Renomme = [&](const std::string& sDe, const std::string& sVers) {
    ASSERT_EQ(std::rename(A(sDe.c_str()).c_str(), A(sVers.c_str()).c_str()), 0) << sDe << " " << sVers;
  };
  for (const STCasEchange& c : {STCasEchange{0, ETrois::Aucun}, STCasEchange{1, ETrois::Aucun},
                                STCasEchange{0, ETrois::MmoApresLaDeuxieme}, STCasEchange{0, ETrois::MmoApresLaTroisieme},
                                STCasEchange{0, ETrois::FicApresLaTroisieme}}) {
    const unsigned int nPartie = c.nPartie;
    SCOPED_TRACE(static_cast<int>(c.eTrois) * 10 + static_cast<int>(nPartie));
    g_nMemoTestPartieArret = nPartie;
    CProcessusEnfant clEnfant([&] {
      CTableQB::ms_pfnPointEchange = &MemoTestArretEchange;
      CTableQB* pclTable = nullptr;
      CTableAccess* pclAcces = pclCurseurTableLocale(&pclTable, m_pclDesc, W(L"notes").c_str(), nullptr);
      pclTable->xHOuvre(pclAcces, IXStream::ACCESS_LECTURE_ECRITURE, nullptr, 0);
      pclTable->vxCompactMmo(pclAcces, 0);
      return 1;  // never reached: the child is killed on its report
    });
    clEnfant.TueDans(120000, 1);
    ASSERT_EQ(clEnfant.tabRapports(), std::vector<std::int64_t>{nPartie});
    // The kill left the note and the temporary set beside the table.
    EXPECT_EQ(Noms().count("notes.xch"), 1u);
    EXPECT_GT(Noms().size(), tabTable.size() + 1);
    if (c.eTrois != ETrois::Aucun) {
      const std::vector<u8> tabNote = tabLit(A("notes.xch"));
      CNoteCompaction::STContenu st;
      ASSERT_TRUE(CNoteCompaction::bLit(std::string(tabNote.begin(), tabNote.end()), &st));
      const std::string sBase(st.sBase.begin(), st.sBase.end());
      switch (c.eTrois) {
        case ETrois::MmoApresLaDeuxieme: Renomme(sBase + ".mmo", sBase + ".mmo~"); break;
        case ETrois::MmoApresLaTroisieme:
          Renomme(sBase + ".mmo", sBase + ".mmo~");
          Renomme("notes.mmo", sBase + ".mmo");
          break;
        case ETrois::FicApresLaTroisieme:
          // The data files back as they were, then the exchange cut with
          // the table without its data file.
          Renomme("notes.fic", sBase + ".tmp");
          Renomme(sBase + ".fic", "notes.fic");
          Renomme(sBase + ".tmp", sBase + ".fic");
          Renomme(sBase + ".fic", sBase + ".fic~");
          Renomme("notes.fic", sBase + ".fic");
          break;
        case ETrois::Aucun: break;
      }
    }
    CTableQB* pclTable = nullptr;
    CTableAccess* pclAcces = pclCurseurTableLocale(&pclTable, m_pclDesc, W(L"notes").c_str(), nullptr);
    pclTable->xHOuvre(pclAcces, IXStream::ACCESS_LECTURE_ECRITURE, nullptr, 0);
    EXPECT_EQ(Noms(), tabTable);
    for (int i = 0; i < 12; ++i) {
      if (i == 0 || i == 4) {
        EXPECT_EQ(pclTable->pclGetFic()->xeGetRecordState(i + 1, nullptr), CRecordQB::ETAT_SUPPRIME) << i;
        continue;
      }
      ASSERT_EQ(nErreurDe([&] { pclAcces->xHLit(i + 1, 1, 0, false); }), 0u) << i;
      const CRecord::stMEMODEFINE* pst = pclAcces->vpclGetCurrentRecord()->pstGetMemoDefine(0);
      auto* pclTexte = pst != nullptr ? dynamic_cast<CMemoQBText*>(pst->pclMemo) : nullptr;
      ASSERT_NE(pclTexte, nullptr) << i;
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(pclTexte->xpbyGetBuf()), pclTexte->xdwGetSize()), Texte(i))
          << i;
    }
    pclTable->xDeleteAllLocks(pclAcces, 11);
    delete pclAcces;
    pclTable->dwReleaseQBManager(0);
  }
}

// The second exchange failing (here the hook after the first one throws):
// the first is exchanged back, the compaction fails, every memo reads as
// before, no temporary file stays, and the table is open to other
// processes again (no lock of the compaction left behind).
void MemoTestEchangeEnEchec(unsigned int nPartie) {
  if (nPartie == 0) throw _CXErrorModule7(kQB_ERREUR_GPF);
}

TEST_F(MemosTableLocale, AFailedExchangeLeavesTheFormerFilesOpenToOthers) {
  for (int i = 0; i < 4; ++i) nAjoute(("K" + std::to_string(i)).c_str(), std::string(250, 'a' + i));
  m_pclAcces->xHSupprime(1, 0);
  CTableQB::ms_pfnPointEchange = &MemoTestEchangeEnEchec;
  EXPECT_EQ(nErreurDe([&] { m_pclTable->vxCompactMmo(m_pclAcces, 0); }), kQB_ERREUR_GPF);
  CTableQB::ms_pfnPointEchange = nullptr;
  std::set<std::string> tabNoms;
  for (const auto& e : std::filesystem::directory_iterator(A(""))) tabNoms.insert(e.path().filename().string());
  EXPECT_EQ(tabNoms, (std::set<std::string>{"notes.fic", "notes.mmo", "notes.ndx"}));
  for (int i = 1; i < 4; ++i) {
    m_pclAcces->xHLit(i + 1, 1, 0, false);
    EXPECT_EQ(sTexteCourant(), std::string(250, 'a' + i)) << i;
  }
  CProcessusEnfant clEnfant([&] {
    CTableQB* pclTable = nullptr;
    CTableAccess* pclAcces = pclCurseurTableLocale(&pclTable, m_pclDesc, W(L"notes").c_str(), nullptr);
    const unsigned int n = nErreurDe([&] {
      pclTable->xHOuvre(pclAcces, IXStream::ACCESS_LECTURE_ECRITURE, nullptr, 0);
      pclAcces->SetAccess(IXStream::ACCESS_LECTURE_ECRITURE);
      pclAcces->xHLit(2, 1, 0, false);
      pclAcces->xHModifie(2, 0);
    });
    CProcessusEnfant::Rapporte(n == 0 ? 1 : n);
    return 0;
  });
  EXPECT_EQ(clEnfant.nAttend(), 0);
  EXPECT_EQ(clEnfant.tabRapports(), std::vector<std::int64_t>{1});
}

// A table whose data file has an extension of its own: the compaction's
// set goes whole, its data file under that extension too.
TEST_F(MemosTableLocale, ACompactionWithAnExtensionOfItsOwnLeavesNoTemporaryFile) {
  CTableDesc* pclDesc = pclDescNotes(false);
  pclDesc->xSetExtension(L".Dat");
  CTableQB* pclTable = nullptr;
  CTableAccess* pclAcces = pclCurseurTableLocale(&pclTable, pclDesc, W(L"autres").c_str(), &m_clContexte);
  pclTable->xHCreation(pclAcces, CCreateParameters{}, nullptr);
  pclAcces->SetAccess(IXStream::ACCESS_LECTURE_ECRITURE);
  for (int i = 0; i < 3; ++i) {
    CRecord* pcl = pclAcces->vpclGetCurrentRecord();
    std::memset((*pcl)[pclDesc->pclGetItem(0)->m_nOffset], 0, 10);
    (*pcl)[pclDesc->pclGetItem(0)->m_nOffset][0] = static_cast<u8>('A' + i);
    const std::string sTexte(200, static_cast<char>('a' + i));
    auto* pclMemo = new CMemoQBText();
    pclMemo->SetData(reinterpret_cast<const u8*>(sTexte.data()), static_cast<u32>(sTexte.size()));
    pcl->SetMemo(0, pclMemo);
    pcl->SetMemoDefine(0, CRecord::kMEMO_DEFINI_UTILISATEUR);
    pclAcces->xHAjoute(0);
  }
  pclAcces->xHSupprime(1, 0);
  pclTable->vxCompactMmo(pclAcces, 0);
  std::set<std::string> tabNoms;
  for (const auto& e : std::filesystem::directory_iterator(A(""))) tabNoms.insert(e.path().filename().string());
  EXPECT_EQ(tabNoms, (std::set<std::string>{"autres.dat", "autres.mmo", "autres.ndx", "notes.fic", "notes.mmo",
                                            "notes.ndx"}));
  LibereTableLocale(pclTable, pclAcces, pclDesc);
}

// A compaction reopens the files for itself alone: while another process
// holds the table open it fails at level 2 with the sharing violation and
// the files stay as they were; while a compaction holds them, another
// process's open is refused (71303) instead of getting files that are about
// to be replaced under their names.
TEST_F(MemosTableLocale, ACompactionRefusesFilesAnotherProcessHoldsAndIsNotOpenedUnderIt) {
  for (int i = 0; i < 4; ++i) nAjoute(("K" + std::to_string(i)).c_str(), std::string(300, 'a' + i));
  m_pclAcces->xHSupprime(2, 0);
  m_pclTable->pclGetFic()->xFlush();
  m_pclTable->pclGetMmo()->xFlush();
  const std::vector<u8> tabFic = tabLit(A("notes.fic"));
  const std::vector<u8> tabMmo = tabLit(A("notes.mmo"));
  {
    CProcessusEnfant clEnfant([&] {
      CTableQB* pclTable = nullptr;
      CTableAccess* pclAcces = pclCurseurTableLocale(&pclTable, m_pclDesc, W(L"notes").c_str(), nullptr);
      pclTable->xHOuvre(pclAcces, IXStream::ACCESS_LECTURE_ECRITURE, nullptr, 0);
      CProcessusEnfant::Rapporte(1);
      for (;;) ::pause();  // holds the files until killed
      return 0;
    });
    ASSERT_TRUE(clEnfant.bAttendRapports(1, 120000));
    try {
      m_pclTable->vxCompactMmo(m_pclAcces, 0);
      ADD_FAILURE() << "compacted under another process";
    } catch (const CXError& e) {
      EXPECT_EQ(e.dwGetSystemErrorCode(), 0x80000000u);
      EXPECT_EQ(e.nGetUserErrorCode(), 0u);
      EXPECT_EQ(e.eGetErrorLevel(), CXError::ERRORLEVEL_2);
    }
    EXPECT_EQ(tabLit(A("notes.fic")), tabFic);
    EXPECT_EQ(tabLit(A("notes.mmo")), tabMmo);
    EXPECT_FALSE(CDiskFileNoms::bExist(W(L"notes.xch").c_str()));
    // The table goes on as before, open to others again.
    m_pclAcces->xHLit(1, 1, 0, false);
    EXPECT_EQ(sTexteCourant(), std::string(300, 'a'));
  }
  // Held exclusively (as during a compaction): another open is refused.
  m_pclTable->xReopen(m_pclAcces, false, IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_EXCLUSIF);
  {
    CProcessusEnfant clEnfant([&] {
      CTableQB* pclTable = nullptr;
      CTableAccess* pclAcces = pclCurseurTableLocale(&pclTable, m_pclDesc, W(L"notes").c_str(), nullptr);
      const unsigned int n =
          nErreurDe([&] { pclTable->xHOuvre(pclAcces, IXStream::ACCESS_LECTURE_ECRITURE, nullptr, 0); });
      CProcessusEnfant::Rapporte(n);
      return 0;
    });
    EXPECT_EQ(clEnfant.nAttend(), 0);
    EXPECT_EQ(clEnfant.tabRapports(), std::vector<std::int64_t>{71303});
  }
  m_pclTable->xReopen(m_pclAcces, false, IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN);
  // Alone, it compacts.
  m_pclTable->vxCompactMmo(m_pclAcces, 0);
  EXPECT_LT(m_pclTable->pclGetMmo()->xoGetSize(), static_cast<i64>(tabMmo.size()));
  m_pclAcces->xHLit(4, 1, 0, false);
  EXPECT_EQ(sTexteCourant(), std::string(300, 'd'));
}

// The note read back: a note cut in its second step holds the base only
// (no exchange began), a whole one the identities, anything else is none;
// a base with a directory is refused, so that a note names no file outside
// the table's directory.
TEST(NoteCompaction, ANoteReadsAsFarAsItsWholeSteps) {
  const std::string sBase = CNoteCompaction::sEcritBase(L"qbAb12Cd");
  const std::string sEntiere = sBase + CNoteCompaction::sEcritFichiers(2049, 131075, 131076);
  EXPECT_EQ(sEntiere, "VJQB compaction 1\nbase qbAb12Cd\nfiles 2049 131075 131076\nend\n");
  struct STCas {
    std::string s;
    bool bLu;
    std::wstring sBase;
    bool bFichiers;
  };
  const STCas tab[] = {
      {"", true, L"", false},
      {"VJQB comp", true, L"", false},
      {sBase.substr(0, sBase.size() - 3), true, L"", false},
      {sBase, true, L"qbAb12Cd", false},
      {sEntiere.substr(0, sEntiere.size() - 2), true, L"qbAb12Cd", false},
      {sEntiere, true, L"qbAb12Cd", true},
      {"VJQB compaction 2\nbase qb\n", false, L"", false},
      {"VJQB compaction 1\nbase ../qb\n", false, L"", false},
      {"VJQB compaction 1\nbase ..\n", false, L"", false},
      {"VJQB compaction 1\nbase \n", false, L"", false},
      {"VJQB compaction 1\nbase qb\xff\n", false, L"", false},
      {"VJQB compaction 1\nbase qb\xC3\n", false, L"", false},
      {"VJQB compaction 1\nbase qb\xC3\xA9\n", true, L"qb\u00E9", false},
      {sBase + "files 1 2\nend\n", false, L"", false},
      {sBase + "files 1 2 99999999999999999999\nend\n", false, L"", false},
      {sEntiere + "x", false, L"", false},
  };
  for (const STCas& c : tab) {
    SCOPED_TRACE(c.s);
    CNoteCompaction::STContenu st;
    ASSERT_EQ(CNoteCompaction::bLit(c.s, &st), c.bLu);
    if (!c.bLu) continue;
    EXPECT_EQ(st.sBase, c.sBase);
    EXPECT_EQ(st.bFichiers, c.bFichiers);
    if (st.bFichiers) {
      EXPECT_EQ(st.nPeripherique, 2049u);
      EXPECT_EQ(st.nInodeFic, 131075u);
      EXPECT_EQ(st.nInodeMmo, 131076u);
    }
  }
}

// An open meets notes in three states: one a live compaction holds stays
// with its set; one a kill cut before its exchanges goes with its set, the
// files untouched; one that is no note goes alone.
TEST_F(MemosTableLocale, AnOpenDeletesWhatAKilledCompactionLeftAndLeavesALiveOne) {
  nAjoute("A1", "premier");
  m_pclTable->__CloseFiles();
  const std::vector<u8> tabFic = tabLit(A("notes.fic"));
  const std::vector<u8> tabMmo = tabLit(A("notes.mmo"));
  const std::wstring sNote = W(L"notes.xch");
  const auto Ecrit = [&](const char* pszNom, const std::string& sOctets) {
    std::FILE* pf = std::fopen(A(pszNom).c_str(), "wb");
    ASSERT_NE(pf, nullptr);
    std::fwrite(sOctets.data(), 1, sOctets.size(), pf);
    std::fclose(pf);
  };
  const auto Ouvre = [&] {
    m_pclTable->xHOuvre(m_pclAcces, IXStream::ACCESS_LECTURE_ECRITURE, nullptr, 0);
    m_pclTable->__CloseFiles();
  };
  // Live: the lock of another description of the note.
  Ecrit("notes.xch", CNoteCompaction::sEcritBase(L"qbVivant"));
  Ecrit("qbVivant.fic", "x");
  {
    CNoteCompaction clVivante;
    bool bOccupee = false;
    ASSERT_TRUE(clVivante.bOuvre(sNote, false, &bOccupee));
    Ouvre();
    EXPECT_TRUE(CDiskFileNoms::bExist(sNote.c_str()));
    EXPECT_TRUE(CDiskFileNoms::bExist(W(L"qbVivant.fic").c_str()));
  }
  // Dead, cut before its exchanges.
  Ecrit("notes.xch", CNoteCompaction::sEcritBase(L"qbVivant") + "files 12");
  Ecrit("qbVivant.mmo", "y");
  Ouvre();
  EXPECT_FALSE(CDiskFileNoms::bExist(sNote.c_str()));
  EXPECT_FALSE(CDiskFileNoms::bExist(W(L"qbVivant.fic").c_str()));
  EXPECT_FALSE(CDiskFileNoms::bExist(W(L"qbVivant.mmo").c_str()));
  // No note at all: it goes, naming nothing to delete.
  Ecrit("notes.xch", "VJQB compaction 1\nbase ../notes\n");
  Ouvre();
  EXPECT_FALSE(CDiskFileNoms::bExist(sNote.c_str()));
  EXPECT_EQ(tabLit(A("notes.fic")), tabFic);
  EXPECT_EQ(tabLit(A("notes.mmo")), tabMmo);
}

// A rebuild that compacts moves the last records into the free places:
// their memos take their new numbers and read back. With the memo repair,
// a record whose link points at another record's memo loses the link
// (offset -1) and the other record keeps its memo; without it the link
// stays and reads as damaged.
TEST_F(MemosTableLocale, ARebuildKeepsTheMemosOfMovedRecordsAndRepairsLinksWhenAsked) {
  const auto Texte = [](int i) { return std::string(120 + 11 * i, static_cast<char>('a' + i)); };
  for (int i = 0; i < 6; ++i) nAjoute(("K" + std::to_string(i)).c_str(), Texte(i));
  for (int i : {0, 1}) m_pclAcces->xHSupprime(i + 1, 0);
  m_pclTable->xHReindexe(m_pclAcces, CTableQB::kREINDEX_COMPACTE, 80);
  ASSERT_EQ(m_pclTable->pclGetFic()->xllGetRecordCountInFile(), 4);
  std::set<std::string> tabLus;
  for (i64 n = 1; n <= 4; ++n) {
    ASSERT_EQ(nErreurDe([&] { m_pclAcces->xHLit(n, 1, 0, false); }), 0u) << n;
    tabLus.insert(sTexteCourant());
  }
  EXPECT_EQ(tabLus, (std::set<std::string>{Texte(2), Texte(3), Texte(4), Texte(5)}));
  // Record 1's link turned to record 2's memo.
  const i64 oAutre = oMemo(2, 1);
  {
    CSectionTable cs(m_pclTable);
    CRecordQB* pcl = m_pclTable->pclGetFic()->__xReadRecord(m_pclAcces, 1, nullptr, CFileFic::kOPT_SANS_ATTENTE_TRS);
    std::memcpy((*pcl)[m_pclDesc->pclGetItem(1)->m_nOffset], &oAutre, 8);
    pcl->xWrite();
    pcl->dwRelease();
  }
  m_pclTable->xHReindexe(m_pclAcces, 0, 80);
  EXPECT_EQ(oMemo(1, 1), oAutre);
  EXPECT_EQ(nErreurDe([&] { m_pclAcces->xHLit(1, 1, 0, false); }), 71404u);
  m_pclTable->xHReindexe(m_pclAcces, CTableQB::kREINDEX_MEMOS, 80);
  EXPECT_EQ(oMemo(1, 1), -1);
  EXPECT_EQ(oMemo(2, 1), oAutre);
  m_pclAcces->xHLit(2, 1, 0, false);
  const std::string sDeux = sTexteCourant();
  EXPECT_TRUE(tabLus.count(sDeux) == 1) << sDeux;
  ASSERT_EQ(nErreurDe([&] { m_pclAcces->xHLit(1, 1, 0, false); }), 0u);
  EXPECT_EQ(sTexteCourant(), "<none>");
}

// Without keys the data file's own passes run: a compacting rebuild gives
// the moved records' memos their new numbers, a repair with the memo bit
// drops a link to another record's memo.
TEST_F(MemosTableLocale, ARebuildOfATableWithoutKeysKeepsTheMemosOfMovedRecords) {
  auto* pclDesc = new CTableDesc();
  pclDesc->dwAddRef();
  pclDesc->m_sNomLogique = L"LIBRES";
  pclDesc->m_sNomPhysique = L"libres";
  pclDesc->pclAddItem(new CItem(L"CODE", CItem::TYPE_TEXTE, 10));
  pclDesc->pclAddItem(new CItem(L"TEXTE", CItem::TYPE_MEMO_TEXTE, 8));
  pclDesc->ReComputeRecordSize();
  pclDesc->__UpdateTabKey();
  pclDesc->__UpdateTabMemo();
  CTableQB* pclTable = nullptr;
  CTableAccess* pclAcces = pclCurseurTableLocale(&pclTable, pclDesc, W(L"libres").c_str(), &m_clContexte);
  pclTable->xHCreation(pclAcces, CCreateParameters{}, nullptr);
  pclAcces->SetAccess(IXStream::ACCESS_LECTURE_ECRITURE);
  const auto Texte = [](int i) { return std::string(90 + 13 * i, static_cast<char>('k' + i)); };
  const auto Lu = [&](i64 n) {
    pclAcces->xHLit(n, 1, 0, false);
    const CRecord::stMEMODEFINE* pst = pclAcces->vpclGetCurrentRecord()->pstGetMemoDefine(0);
    auto* pcl = pst != nullptr ? dynamic_cast<CMemoQBText*>(pst->pclMemo) : nullptr;
    return pcl == nullptr ? std::string("<none>")
                          : std::string(reinterpret_cast<const char*>(pcl->xpbyGetBuf()), pcl->xdwGetSize());
  };
  for (int i = 0; i < 5; ++i) {
    CRecord* pcl = pclAcces->vpclGetCurrentRecord();
    std::memset((*pcl)[pclDesc->pclGetItem(0)->m_nOffset], 0, 10);
    (*pcl)[pclDesc->pclGetItem(0)->m_nOffset][0] = static_cast<u8>('A' + i);
    const std::string s = Texte(i);
    auto* pclMemo = new CMemoQBText();
    pclMemo->SetData(reinterpret_cast<const u8*>(s.data()), static_cast<u32>(s.size()));
    pcl->SetMemo(0, pclMemo);
    pcl->SetMemoDefine(0, CRecord::kMEMO_DEFINI_UTILISATEUR);
    pclAcces->xHAjoute(0);
  }
  pclAcces->xHSupprime(1, 0);
  pclTable->xHReindexe(pclAcces, CTableQB::kREINDEX_COMPACTE, 80);
  ASSERT_EQ(pclTable->pclGetFic()->xllGetRecordCountInFile(), 4);
  std::set<std::string> tabLus;
  for (i64 n = 1; n <= 4; ++n) {
    std::string s;
    ASSERT_EQ(nErreurDe([&] { s = Lu(n); }), 0u) << n;
    tabLus.insert(s);
  }
  EXPECT_EQ(tabLus, (std::set<std::string>{Texte(1), Texte(2), Texte(3), Texte(4)}));
  // Record 1's link turned to record 2's memo, then the repair.
  i64 oAutre = -1;
  {
    CSectionTable cs(pclTable);
    CRecordQB* pclDeux = pclTable->pclGetFic()->__xReadRecord(pclAcces, 2, nullptr, CFileFic::kOPT_SANS_ATTENTE_TRS);
    std::memcpy(&oAutre, (*pclDeux)[pclDesc->pclGetItem(1)->m_nOffset], 8);
    pclDeux->dwRelease();
    CRecordQB* pcl = pclTable->pclGetFic()->__xReadRecord(pclAcces, 1, nullptr, CFileFic::kOPT_SANS_ATTENTE_TRS);
    std::memcpy((*pcl)[pclDesc->pclGetItem(1)->m_nOffset], &oAutre, 8);
    pcl->xWrite();
    pcl->dwRelease();
  }
  pclTable->xHReindexe(pclAcces, CTableQB::kREINDEX_MEMOS, 80);
  EXPECT_EQ(Lu(1), "<none>");
  EXPECT_EQ(tabLus.count(Lu(2)), 1u);
  LibereTableLocale(pclTable, pclAcces, pclDesc);
}

// The best-fitting thumbnail of a binary memo item that keeps thumbnails:
// of the current record, and of another record read from the memo file
// (the current record left as it is); an item without thumbnails, or a
// deleted record, gives an empty binary value.
TEST_F(MemosTableLocale, TheBestThumbnailOfARecordsImage) {
  CFakeLibShop clShop;
  struct STShopInstalle {
    ILibShop* piAncien;
    ~STShopInstalle() { CInformationDLL::ms_piLibShop = piAncien; }
  } stShop{CInformationDLL::ms_piLibShop};
  CInformationDLL::ms_piLibShop = &clShop;
  clShop.ServeMainPnt();
  CItem* pclImage = m_pclDesc->pclGetItem(2);
  pclImage->m_nOptions |= CMemoQBBinary::kITEM_VIGNETTES;
  pclImage->m_tabThumbnails.push_back({0, 1, 64, 50, 0, 0});
  pclImage->m_tabThumbnails.push_back({0, 1, 200, 50, 0, 0});
  const auto Octets = [](const CAny& cl) {
    EXPECT_EQ(cl.nGetTypeCode(), 28);
    const auto* p = static_cast<const CKLBIN*>(cl.pGetValeur());
    return p == nullptr || p->nGetTaille() == 0 ? std::string()
                                                 : std::string(reinterpret_cast<const char*>(p->pbyGet()),
                                                               static_cast<std::size_t>(p->nGetTaille()));
  };
  Code("A1");
  Texte("premier");
  Image("image");
  m_pclAcces->xHAjoute(0);
  nAjoute("B2", "second");  // with a copy of the image
  nAjoute("C3", "troisieme");
  m_pclAcces->xHSupprime(2, 0);
  m_pclAcces->xHLit(3, 1, 0, false);
  CAny clValeur;
  m_pclTable->vxGetBestThumb(m_pclAcces, L"IMAGE", 1, 100, 40, 0, &clValeur);
  EXPECT_EQ(Octets(clValeur), "IMG 64x50");
  EXPECT_EQ(pclCourant()->vllGetRecnum(), 3);  // the current record stays
  m_pclTable->vxGetBestThumb(m_pclAcces, L"IMAGE", 2, 100, 40, 0, &clValeur);
  EXPECT_EQ(Octets(clValeur), "");  // deleted: no memo
  m_pclTable->vxGetBestThumb(m_pclAcces, L"TEXTE", 1, 100, 40, 0, &clValeur);
  EXPECT_EQ(Octets(clValeur), "");
  m_pclAcces->xHLit(1, 1, 0, false);
  m_pclTable->vxGetBestThumb(m_pclAcces, L"IMAGE", 0, 100, 40, 0, &clValeur);
  EXPECT_EQ(Octets(clValeur), "IMG 64x50");
  // The header read with its thumbnails gives them to the record's memo.
  m_pclTable->xReadItemMemoHeader(m_pclAcces, pclCourant(), pclImage, 1, true);
  auto* pclMemo = dynamic_cast<CMemoQBBinary*>(pclMemoDe(1));
  ASSERT_NE(pclMemo, nullptr);
  EXPECT_TRUE(pclMemo->bThumbnailLoaded());
}

// The memo bytes of a record that is not the current one come from the
// file; of the current one, from its memo entry.
TEST_F(MemosTableLocale, TheMemoDataOfAnotherRecordIsReadFromTheFile) {
  nAjoute("A1", "du premier");
  nAjoute("B2", "du second");
  m_pclAcces->xHLit(1, 1, 0, false);
  CAny clValeur;
  const auto Octets = [&clValeur] { return OctetsBuffer(clValeur); };
  m_pclTable->vxGetMemoData(m_pclAcces, L"TEXTE", 2, &clValeur);
  EXPECT_EQ(Octets(), "du second");
  m_pclTable->vxGetMemoData(m_pclAcces, L"TEXTE", 1, &clValeur);
  EXPECT_EQ(Octets(), "du premier");
  EXPECT_EQ(pclCourant()->vllGetRecnum(), 1);
}

// The data file's compaction moves records into freed slots: their memos
// are made to carry the new numbers, so that they read as theirs. Its
// repair takes a memo owned by another record for none.
TEST_F(MemosTableLocale, MovedRecordsKeepTheirMemosAndAMemoOfAnotherOwnerIsDropped) {
  for (int i = 0; i < 5; ++i) nAjoute(("K" + std::to_string(i)).c_str(), "memo " + std::to_string(i));
  m_pclAcces->xHSupprime(1, 0);
  m_pclAcces->xHSupprime(2, 0);
  CTableQB::CMemosDeTable clMemos(m_pclTable);
  {
    CSectionTable cs(m_pclTable);
    CFileFic* pclFic = m_pclTable->pclGetFic();
    CRecordQB* pclTravail = pclFic->xpclCreateNewRecord();
    pclFic->xCompact(m_pclAcces, pclTravail, nullptr, CFileFic::kMAJ_COMPACTE, m_pclTable->pclGetMmo(), 100, &clMemos);
    pclTravail->dwRelease();
  }
  ASSERT_EQ(m_pclTable->pclGetFic()->xllGetRecordCountInFile(), 3);
  std::set<std::string> tabTextes;
  for (i64 n = 1; n <= 3; ++n) {
    m_pclAcces->xHLit(n, 1, 0, false);
    tabTextes.insert(sTexteCourant());
  }
  EXPECT_EQ(tabTextes, (std::set<std::string>{"memo 2", "memo 3", "memo 4"}));
  // Record 1 made to point at record 2's memo: the repair drops the link,
  // record 2 keeps its own.
  const i64 oDeux = oMemo(2, 1);
  {
    CSectionTable cs(m_pclTable);
    CRecordQB* pcl = m_pclTable->pclGetFic()->__xReadRecord(m_pclAcces, 1, nullptr, CFileFic::kOPT_SANS_ATTENTE_TRS);
    std::memcpy((*pcl)[m_pclDesc->pclGetItem(1)->m_nOffset], &oDeux, 8);
    pcl->xWrite();
    pcl->dwRelease();
    CFileFic* pclFic = m_pclTable->pclGetFic();
    CRecordQB* pclTravail = pclFic->xpclCreateNewRecord();
    u32 nOptions = CFileFic::kMAJ_MEMOS;
    pclFic->xUpdateFile(m_pclAcces, pclTravail, nullptr, &nOptions, m_pclTable->pclGetMmo(), 100, &clMemos);
    pclTravail->dwRelease();
  }
  EXPECT_EQ(oMemo(1, 1), -1);
  EXPECT_EQ(oMemo(2, 1), oDeux);
  m_pclAcces->xHLit(1, 1, 0, false);
  EXPECT_EQ(sTexteCourant(), "<none>");
}

// Inside a transaction neither a modification nor a deletion frees the
// former memos: a rollback gives the record its former offsets back, and
// they must still lead to its memos.
TEST_F(MemosTableLocale, InsideATransactionTheFormerMemosStayForARollback) {
  nAjoute("A1", "avant");
  nAjoute("B2", "gardé");
  const i64 oAvant = oMemo(1, 1);
  CTransactionComposante clTransaction(&m_clContexte, W(L"t.trs"));
  ASSERT_TRUE(clTransaction.bDemarree());
  m_pclAcces->SetTransactions(true, true);
  m_pclAcces->xHLit(1, 1, 0, false);
  Texte("après");
  m_pclAcces->xHModifie(1, 0);
  EXPECT_NE(oMemo(1, 1), oAvant);
  m_pclAcces->xHSupprime(2, 0);
  EXPECT_FALSE(bBlocLibre());
  m_clContexte.SetTransaction(nullptr);
  m_pclAcces->SetTransactions(false, false);
  // The former memo is still whole where the former record pointed.
  CMemoQBText cl;
  cl.SetFile(m_pclTable->pclGetMmo());
  cl.xRead(oAvant);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(cl.xpbyGetBuf()), cl.xdwGetSize()), "avant");
}

// Memo statuses over real files: a status that reads memos reads the
// current record's memo at once (a binary memo only at 1003), 1000 drops
// it; the header alone or every memo of a record is read on demand.
TEST_F(MemosTableLocale, AMemoStatusThatReadsReadsTheCurrentMemoAtOnceAndNotManagedDropsIt) {
  Code("A1");
  Texte("premier texte");
  Image("octets");
  m_pclAcces->xHAjoute(0);
  ASSERT_TRUE(m_pclAcces->_xbSetMemoStatus(L"*", 1000));
  EXPECT_EQ(pclMemoDe(0), nullptr);
  m_pclAcces->xHLit(1, 1, 0, false);
  EXPECT_EQ(sTexteCourant(), "<none>");
  // A binary memo stays unread at 1001, read at 1003.
  ASSERT_TRUE(m_pclAcces->_xbSetMemoStatus(L"IMAGE", 1001));
  EXPECT_EQ(pclMemoDe(1), nullptr);
  ASSERT_TRUE(m_pclAcces->_xbSetMemoStatus(L"IMAGE", 1000));
  struct Cas {
    int eDe, eVers;
    const char* pszAttendu;
  };
  for (const Cas& c : {Cas{1000, 1003, "premier texte"}, Cas{1003, 1000, "<none>"}, Cas{1000, 1001, "premier texte"},
                       Cas{1001, 1002, "premier texte"}, Cas{1002, 1000, "<none>"}, Cas{1000, 1002, "<none>"},
                       Cas{1002, 1003, "premier texte"}}) {
    SCOPED_TRACE(c.eVers);
    ASSERT_EQ(m_pclAcces->eGetMemoStatus(L"TEXTE"), c.eDe);
    ASSERT_TRUE(m_pclAcces->_xbSetMemoStatus(L"TEXTE", c.eVers));
    EXPECT_EQ(sTexteCourant(), c.pszAttendu);
  }
  ASSERT_TRUE(m_pclAcces->_xbSetMemoStatus(L"IMAGE", 1003));
  const auto* pclImage = dynamic_cast<CMemoQBBinary*>(pclMemoDe(1));
  ASSERT_NE(pclImage, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(pclImage->xpbyGetBuf()), pclImage->xdwGetSize()), "octets");
  EXPECT_EQ(pclCourant()->pstGetMemoDefine(1)->byFlags & CRecord::kMEMO_LU_FICHIER, CRecord::kMEMO_LU_FICHIER);
  // A numeric or key item is no memo: nothing to set.
  EXPECT_FALSE(m_pclAcces->_xbSetMemoStatus(L"CODE", 1003));
  EXPECT_EQ(m_pclAcces->eGetMemoStatus(L"CODE"), 1000);
}

TEST_F(MemosTableLocale, TheAccessReadsAMemoHeaderOrEveryMemoOfARecord) {
  Code("A1");
  Texte("premier texte");
  Image("octets");
  m_pclAcces->xHAjoute(0);
  ASSERT_TRUE(m_pclAcces->_xbSetMemoStatus(L"*", 1000));
  m_pclAcces->xHLit(1, 1, 0, false);
  const CItem* pclImage = m_pclDesc->pclGetItem(2);
  m_pclAcces->vxReadItemMemoHeader(pclCourant(), pclImage, 1, true, true);
  const auto* pclEntete = dynamic_cast<CMemoQBBinary*>(pclMemoDe(1));
  ASSERT_NE(pclEntete, nullptr);
  EXPECT_EQ(pclEntete->vxdwGetSizeInHeader(), 6u);
  ASSERT_NE(pclEntete->vpszGetUserInfo(), nullptr);
  EXPECT_EQ(std::wstring(pclEntete->vpszGetUserInfo()), L"note");
  EXPECT_EQ(pclCourant()->pstGetMemoDefine(1)->byFlags & CRecord::kMEMO_LU_FICHIER, 0);
  pclCourant()->DestroyAllMemo(true);
  m_pclAcces->xInitAllMemoItems(pclCourant());
  EXPECT_EQ(sTexteCourant(), "premier texte");
  const auto* pclTout = dynamic_cast<CMemoQBBinary*>(pclMemoDe(1));
  ASSERT_NE(pclTout, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(pclTout->xpbyGetBuf()), pclTout->xdwGetSize()), "octets");
  // A memo the application set is kept.
  Texte("du programme");
  m_pclAcces->xInitAllMemoItems(pclCourant());
  EXPECT_EQ(sTexteCourant(), "du programme");
}

TEST_F(MemosTableLocale, TheItemValueReadsAMemoNotYetReadFromTheFile) {
  Code("A1");
  Texte("premier texte");
  m_pclAcces->xHAjoute(0);
  // Managed without reading: the record comes without its memo, the value
  // read brings it from the file.
  ASSERT_TRUE(m_pclAcces->_xbSetMemoStatus(L"*", 1002));
  m_pclAcces->xHLit(1, 1, 0, false);
  ASSERT_EQ(pclMemoDe(0), nullptr);
  const u8* pby = nullptr;
  u32 n = 0;
  m_pclAcces->xGetMemoData(L"TEXTE", &pby, &n);
  ASSERT_EQ(n, 13u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(pby), n), "premier texte");
  // Not managed: nothing is read.
  ASSERT_TRUE(m_pclAcces->_xbSetMemoStatus(L"TEXTE", 1000));
  m_pclAcces->xGetMemoData(L"TEXTE", &pby, &n);
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(pclMemoDe(0), nullptr);
}

// The memo read or written through the access is the one of the record it
// stands on: reading another record brings that record's memo, read at
// once (1003) or on demand (1002), and a memo set then written goes with
// its own record only.
TEST_F(MemosTableLocale, TheAccessReadsAndWritesTheMemoOfTheRecordItStandsOn) {
  const i64 n1 = nAjoute("A1", "premier");
  const i64 n2 = nAjoute("A2", "second");
  const auto sLu = [&] {
    const u8* pby = nullptr;
    u32 n = 0;
    m_pclAcces->xGetMemoData(L"TEXTE", &pby, &n);
    return std::string(reinterpret_cast<const char*>(pby), n);
  };
  for (int eStatut : {1002, 1003}) {
    SCOPED_TRACE(eStatut);
    ASSERT_TRUE(m_pclAcces->_xbSetMemoStatus(L"*", eStatut));
    m_pclAcces->xHLit(n1, 1, 0, false);
    EXPECT_EQ(sLu(), "premier");
    m_pclAcces->xHLit(n2, 1, 0, false);
    EXPECT_EQ(sLu(), "second");
    m_pclAcces->xHLit(n1, 1, 0, false);
    EXPECT_EQ(sLu(), "premier");
  }
  m_pclAcces->xSetMemoData(L"TEXTE", 1, "nouveau", 7);
  EXPECT_EQ(sLu(), "nouveau");
  m_pclAcces->xHModifie(n1, 0);
  m_pclAcces->xHLit(n2, 1, 0, false);
  EXPECT_EQ(sLu(), "second");
  m_pclAcces->xHLit(n1, 1, 0, false);
  EXPECT_EQ(sLu(), "nouveau");
  // A memo set and not written is the record's until another is read.
  m_pclAcces->xSetMemoData(L"TEXTE", 1, "perdu", 5);
  m_pclAcces->xHLit(n1, 1, 0, false);
  EXPECT_EQ(sLu(), "nouveau");
}

// Another access rewrites the memo of the record this access stands on,
// and another record takes the freed blocks: a memo not read yet (1002)
// is read as the file holds it now, never through the blocks the record
// named before; one read with the record (1003) stays as it was read; and
// reading the record again gives the new memo, whatever the status.
TEST_F(MemosTableLocale, AMemoRewrittenByAnotherAccessIsNotReadFromItsFormerPlace) {
  const i64 n1 = nAjoute("A1", "premier texte");
  nAjoute("A2", "second");
  CTableAccess* pclAutre = CTableAccess::pclCreateTableAccess(L"CLIENT", m_pclTable, nullptr, &m_clContexte, 1, 0);
  pclAutre->xAddItemDatasToDataAccess(m_pclDesc);
  pclAutre->SetAccess(IXStream::ACCESS_LECTURE_ECRITURE);
  const auto sLu = [](CTableAccess* pcl) {
    const u8* pby = nullptr;
    u32 n = 0;
    pcl->xGetMemoData(L"TEXTE", &pby, &n);
    return std::string(reinterpret_cast<const char*>(pby), n);
  };
  for (int eStatut : {1002, 1003}) {
    SCOPED_TRACE(eStatut);
    const std::string sNouveau = "neuf " + std::to_string(eStatut) + " et plus long encore";
    ASSERT_TRUE(m_pclAcces->_xbSetMemoStatus(L"*", eStatut));
    m_pclAcces->xHLit(n1, 1, 0, false);
    pclAutre->xHLit(n1, 1, 0, false);
    const std::string sAvant = sLu(pclAutre);
    pclAutre->xSetMemoData(L"TEXTE", 1, sNouveau.data(), static_cast<u32>(sNouveau.size()));
    pclAutre->xHModifie(n1, 0);
    // Another record written takes the freed blocks.
    pclAutre->xHLit(n1 + 1, 1, 0, false);
    pclAutre->xSetMemoData(L"TEXTE", 1, "XXXXXXXXXXXXX", 13);
    pclAutre->xHModifie(n1 + 1, 0);
    // Read at the record's read (1003): the memo as it was then; on demand
    // (1002): the record's memo as the file holds it now.
    EXPECT_EQ(sLu(m_pclAcces), eStatut == 1003 ? sAvant : sNouveau);
    m_pclAcces->xHLit(n1, 1, 0, false);
    EXPECT_EQ(sLu(m_pclAcces), sNouveau);
  }
  m_pclTable->xDeleteAllLocks(pclAutre, 11);
  delete pclAutre;
}

TEST_F(MemosTableLocale, TheHeaderOfABinaryMemoIsReadForItsGetters) {
  Code("A1");
  Image("octets");
  m_pclAcces->xHAjoute(0);
  ASSERT_TRUE(m_pclAcces->_xbSetMemoStatus(L"*", 1002));
  m_pclAcces->xHLit(1, 1, 0, false);
  ASSERT_EQ(pclMemoDe(1), nullptr);
  const CItemData* pclImage = m_pclAcces->pclGetItemDataMemo(1);
  ASSERT_NE(pclImage->vpszMmoHeaderGetUserInfo(), nullptr);
  EXPECT_EQ(std::wstring(pclImage->vpszMmoHeaderGetUserInfo()), L"note");
  EXPECT_EQ(pclImage->vlMmoHeaderGetFileSize(), 6u);
  ASSERT_TRUE(m_pclAcces->_xbSetMemoStatus(L"IMAGE", 1000));
  EXPECT_EQ(pclImage->vpszMmoHeaderGetUserInfo(), nullptr);
}

}  // namespace vj::test

// The memos of a local table's records through the cursor, over real files:
// an add writes them before the record, a read gives them back, a
// modification that leaves a memo alone keeps its block, one that changes or
// empties it frees the former blocks, a deletion frees them (a binary memo
// with its information block), a copy of a read record gets memos of its
// own, and a record whose memo stays another record's is reported damaged.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "db/access/CLinkedRecord.h"
#include "db/context/CContext.h"
#include "db/files/CFileMmo.h"
#include "db/files/CMemoQBBinary.h"
#include "db/files/CMemoQBText.h"
#include "db/files/tests/FichiersQBTest.h"
#include "db/items/CItemData.h"
#include "db/items/CRecordQB.h"
#include "db/table/CTableQB.h"
#include "db/tables/CTableAccess.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/FakeTransaction.h"
#include "tests/support/TableLocaleEcrite.h"

namespace vj::test {

namespace {

class MemosTableLocale : public FichiersQB {
 protected:
  void SetUp() override {
    FichiersQB::SetUp();
    m_pclDesc = new CTableDesc();
    m_pclDesc->dwAddRef();
    m_pclDesc->m_sNomLogique = L"NOTES";
    m_pclDesc->m_sNomPhysique = L"notes";
    CItem* pclCode = m_pclDesc->pclAddItem(new CItem(L"CODE", CItem::TYPE_TEXTE, 10));
    pclCode->m_bCle = true;
    pclCode->m_wCle = CItem::kCLE_UNIQUE | CItem::kCLE_ASCENDANT;
    pclCode->m_nTailleCle = 10;
    m_pclDesc->pclAddItem(new CItem(L"TEXTE", CItem::TYPE_MEMO_TEXTE, 8));
    m_pclDesc->pclAddItem(new CItem(L"IMAGE", CItem::TYPE_MEMO_BINAIRE, 8));
    m_pclDesc->ReComputeRecordSize();
    m_pclDesc->__UpdateTabKey();
    m_pclDesc->__UpdateTabMemo();
    m_pclAcces = pclCurseurTableLocale(&m_pclTable, m_pclDesc, W(L"notes").c_str(), &m_clContexte);
    m_pclTable->xHCreation(m_pclAcces, CCreateParameters{}, nullptr);
    m_pclAcces->SetAccess(IXStream::ACCESS_LECTURE_ECRITURE);
  }
  void TearDown() override {
    m_clContexte.SetTransaction(nullptr);
    m_pclTable->xDeleteAllLocks(m_pclAcces, 11);
    delete m_pclAcces;
    m_pclTable->dwReleaseQBManager(0);
    m_pclDesc->dwRelease();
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
  CFakeTransaction clTransaction;
  m_clContexte.SetTransaction(&clTransaction);
  m_pclAcces->SetTransactions(true, true);
  CLinkedRecord clCascade(2);
  clCascade.SetRecursionInProgressOn();
  m_pclTable->xHSupprime(m_pclAcces, 1, &clCascade, 0);
  ASSERT_EQ(clTransaction.m_tabOperations.size(), 1u);
  EXPECT_EQ(clTransaction.m_tabOperations[0].eOperation, CTableQB::kOP_RAYE);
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

}  // namespace vj::test

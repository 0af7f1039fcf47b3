// The linked records of a cascade against scripted accesses: the end of a
// delete and of a modify, the cancelling of a failed operation, the one
// error of several failures, and the records already seen.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "db/access/CLinkedRecord.h"
#include "db/items/CRecordQB.h"
#include "db/module/CXErrorModule7.h"
#include "tests/support/FakeStrMemAlloc.h"

namespace vj {

namespace {

// An access that records every call as text and fails on the records asked.
class CFakeAccesLie final : public ILinkedRecordAccess {
 public:
  // The log is borrowed and may be shared by several accesses of one test, so the order of calls
  // across them can be compared as one list.
  CFakeAccesLie(const wchar_t* pszNom, const void* pTable, std::vector<std::string>* pLog)
      : m_sNom(pszNom), m_pTable(pTable), m_pLog(pLog), m_clCourant(40, 2, 0) {}
  // Only counts and never deletes, since the tests keep these accesses on the stack. m_nRef shows
  // that each record added took one reference and that it was given back.
  void vAddRef() override { ++m_nRef; }
  void vRelease() override { --m_nRef; }
  const wchar_t* vpszGetName() const override { return m_sNom.c_str(); }
  const void* pclGetTable() const override { return m_pTable; }
  bool vbNeedOpen() const override { return false; }
  void vxReOpen() override {}
  bool vxbHLit(i64 ll) override {
    Log("read", ll);
    return true;
  }
  CRecord* vpclGetCurrentRecord() const override { return &m_clCourant; }
  void xHSupprime(i64 ll, u64 nOptions) override {
    // Unexpected options are logged with a question mark, so a wrong option breaks the comparison
    // of the logs without an assertion here.
    Log(nOptions == CLinkedRecord::kOPTIONS_SUPPRESSION ? "delete" : "delete?", ll);
    // Thrown after logging, so an attempt that fails still shows in the log.
    if (m_tabEchecs.count(ll) != 0) throw _CXErrorModule7(71219u);
  }
  void xHModifie(i64 ll, u64 nOptions) override {
    Log(nOptions == CLinkedRecord::kOPTIONS_REECRITURE ? "rewrite" : "rewrite?", ll);
    // Writes the state of the current record at the moment of the rewrite, for instance "  version
    // 7 time 77 checked", which proves that the stamp was put back before the write and not after.
    m_pLog->push_back("  version " + std::to_string(m_clCourant.vnGetVersion()) + " time " +
                      std::to_string(m_clCourant.vnGetTime()) + (m_bConflit ? " checked" : " unchecked"));
    if (m_tabEchecs.count(ll) != 0) throw _CXErrorModule7(71219u);
  }
  void xHDebloqueNumEnr(i64 ll) override {
    Log("unlock", ll);
    // Deliberately not the module's own error type: xUnlockModRec has to turn a foreign exception
    // into the internal error 72326.
    if (m_tabEchecsDeblocage.count(ll) != 0) throw std::runtime_error("unlock");
  }
  void vSetCheckModificationConflict(bool b) override { m_bConflit = b; }
  // The clone carries only the stamp and the number, and comes back with one reference already
  // taken for the caller.
  CRecord* vxpclCloneRecord(const CRecord* pcl) override {
    auto* p = new CRecordQB(40, 2, 0);
    p->vCopyTimeAndVersion(pcl);
    p->m_llNumero = pcl->vllGetRecnum();
    p->dwAddRef();
    return p;
  }
  void vxCopyToCurrentRecord(const CRecord* pcl) override {
    // The number is not copied into the current record, so the log takes it from the source.
    m_clCourant.vCopyTimeAndVersion(pcl);
    Log("copy", pcl->vllGetRecnum());
  }

  int m_nRef = 0;
  std::set<i64> m_tabEchecs, m_tabEchecsDeblocage;

 private:
  void Log(const char* psz, i64 ll) {
    std::string s(m_sNom.begin(), m_sNom.end());
    m_pLog->push_back(std::string(psz) + " " + s + " " + std::to_string(ll));
  }
  std::wstring m_sNom;
  const void* m_pTable;
  std::vector<std::string>* m_pLog;
  mutable CRecordQB m_clCourant;
  // Starts switched on, so "unchecked" in the log means that the code under test switched the
  // check off itself.
  bool m_bConflit = true;
};

class EnregistrementsLies : public test::CTestAllocateurCompte {
 protected:
  // The fixture keeps the record in m_tabRecords, so the pointer stays valid after the
  // CLinkedRecord that was given it has ended.
  CRecordQB* pclRecord(i64 ll, u16 nVersion, u32 nTime) {
    auto* p = new CRecordQB(40, 2, 0);
    p->m_llNumero = ll;
    p->vSetVersion(nVersion);
    p->vSetTime(nTime);
    m_tabRecords.emplace_back(p);
    return p;
  }
  std::vector<std::string> m_tabLog;
  // Only the addresses count, as the identity of two tables; the values are never read.
  int m_nTableA = 0, m_nTableB = 0;
  std::vector<std::unique_ptr<CRecordQB>> m_tabRecords;
};

TEST_F(EnregistrementsLies, TheEndOfADeleteDeletesTheCrossedRecords) {
  CFakeAccesLie cl(L"COMMANDE", &m_nTableA, &m_tabLog);
  {
    CLinkedRecord clLies(CLinkedRecord::kOP_SUPPRESSION);
    // Set by hand so that the check after xDelete proves that the end clears it.
    clLies.SetRecursionInProgressOn();
    // Added out of numeric order: the log must show 3, 1, 2, which a sorted walk would not give.
    for (i64 ll : {3, 1, 2}) clLies.xAddCrossedRecord(&cl, ll, 10, 1, nullptr);
    EXPECT_EQ(cl.m_nRef, 3);
    clLies.xDelete();
    EXPECT_FALSE(clLies.bRecursionInProgress());
    EXPECT_EQ(clLies.nGetNumCrossed(), 0u);
  }
  EXPECT_EQ(m_tabLog, (std::vector<std::string>{"delete COMMANDE 3", "delete COMMANDE 1", "delete COMMANDE 2"}));
  EXPECT_EQ(cl.m_nRef, 0);
}

TEST_F(EnregistrementsLies, TheEndOfAModifyOnlyUnlocks) {
  CFakeAccesLie cl(L"COMMANDE", &m_nTableA, &m_tabLog);
  CLinkedRecord clLies(CLinkedRecord::kOP_MODIFICATION);
  clLies.xAddCrossedRecord(&cl, 4, 10, 1, nullptr);
  clLies.xAddModifiedRecord(&cl, pclRecord(8, 2, 20), nullptr);
  // For a modify, xDelete unlocks the crossed record 4 and deletes nothing; the modified record 8
  // waits for xUnlockModRec.
  clLies.xDelete();
  clLies.xUnlockModRec();
  EXPECT_EQ(m_tabLog, (std::vector<std::string>{"unlock COMMANDE 4", "unlock COMMANDE 8"}));
  EXPECT_EQ(cl.m_nRef, 0);
}

TEST_F(EnregistrementsLies, AFailureRestoresModifiedLastFirstAndCrossedWithTheirStamp) {
  CFakeAccesLie cl(L"COMMANDE", &m_nTableA, &m_tabLog);
  CLinkedRecord clLies(CLinkedRecord::kOP_SUPPRESSION);
  clLies.xAddModifiedRecord(&cl, pclRecord(5, 3, 50), nullptr);
  clLies.xAddModifiedRecord(&cl, pclRecord(6, 4, 60), nullptr);
  clLies.xAddCrossedRecord(&cl, 9, 77, 7, nullptr);
  _CXErrorModule7 e(71219u);
  clLies.CancelOperation(&e);
  // The crossed record 9 comes first although it was added last: it is read again and rewritten
  // with the stamp given when it was added, time 77 and version 7, the conflict check still on.
  // The modified records follow from last to first, 6 then 5, each copied from its saved record
  // and written without the check.
  EXPECT_EQ(m_tabLog, (std::vector<std::string>{"read COMMANDE 9", "rewrite COMMANDE 9", "  version 7 time 77 checked",
                                                "copy COMMANDE 6", "rewrite COMMANDE 6", "  version 4 time 60 unchecked",
                                                "copy COMMANDE 5", "rewrite COMMANDE 5",
                                                "  version 3 time 50 unchecked"}));
  EXPECT_EQ(clLies.nGetNumCrossed() + clLies.nGetNumModified(), 0u);
  EXPECT_EQ(cl.m_nRef, 0);
  // A restoring failure adds its message to the error being raised.
  CLinkedRecord clLies2(CLinkedRecord::kOP_SUPPRESSION);
  // One crossed and one modified record fail, so both restoring messages have to reach e2;
  // CancelOperation itself returns without throwing.
  cl.m_tabEchecs = {9, 6};
  clLies2.xAddCrossedRecord(&cl, 9, 77, 7, nullptr);
  clLies2.xAddModifiedRecord(&cl, pclRecord(6, 4, 60), nullptr);
  _CXErrorModule7 e2(71219u);
  clLies2.CancelOperation(&e2);
  const std::wstring s = e2.pszGetUserMessage();
  EXPECT_NE(s.find(L"record 9 of the file COMMANDE, crossed out by the cascade, could not be restored"), std::wstring::npos);
  EXPECT_NE(s.find(L"record 6 of the file COMMANDE, modified by the cascade, could not be restored"), std::wstring::npos);
}

TEST_F(EnregistrementsLies, TwoFailuresWhileDeletingGiveOneError) {
  CFakeAccesLie cl(L"COMMANDE", &m_nTableA, &m_tabLog);
  // Records 1 and 2 fail and 3 does not: the loop has to go on after a failure, unlock each record
  // it could not delete, and throw once at the end with both messages.
  cl.m_tabEchecs = {1, 2};
  CLinkedRecord clLies(CLinkedRecord::kOP_SUPPRESSION);
  for (i64 ll : {1, 2, 3}) clLies.xAddCrossedRecord(&cl, ll, 10, 1, nullptr);
  try {
    clLies.xDelete();
    ADD_FAILURE();
  } catch (const CXError& e) {
    const std::wstring s = e.pszGetUserMessage();
    EXPECT_EQ(e.nGetUserErrorCode(), 71219u) << testing::PrintToString(s);
    EXPECT_NE(s.find(L"record 1 of the file COMMANDE, crossed out by the cascade, could not be deleted"), std::wstring::npos);
    EXPECT_NE(s.find(L"record 2 of the file COMMANDE, crossed out by the cascade, could not be deleted"), std::wstring::npos);
    // The space after the number keeps the search from matching a longer number that begins with
    // 3.
    EXPECT_EQ(s.find(L"record 3 "), std::wstring::npos);
  }
  EXPECT_EQ(m_tabLog, (std::vector<std::string>{"delete COMMANDE 1", "unlock COMMANDE 1", "delete COMMANDE 2",
                                                "unlock COMMANDE 2", "delete COMMANDE 3"}));
  // The list is emptied even though the end threw, which lets the same object be used again below.
  EXPECT_EQ(clLies.nGetNumCrossed(), 0u);
  // A failure that is not the engine's starts with the internal error.
  cl.m_tabEchecsDeblocage = {8};
  clLies.xAddModifiedRecord(&cl, pclRecord(8, 2, 20), nullptr);
  try {
    clLies.xUnlockModRec();
    ADD_FAILURE();
  } catch (const CXError& e) {
    EXPECT_EQ(e.nGetUserErrorCode(), 72326u);
    EXPECT_NE(std::wstring(e.pszGetUserMessage()).find(L"record 8 of the file COMMANDE, modified by the cascade, could not be unlocked"),
              std::wstring::npos);
  }
}

TEST_F(EnregistrementsLies, RecordsSeenThroughAnotherAccessOnTheSameTable) {
  CFakeAccesLie cl(L"COMMANDE", &m_nTableA, &m_tabLog);
  // Another name on the same table address: records are recognised by table and number, not by the
  // access that brought them.
  CFakeAccesLie clAutre(L"CDE2", &m_nTableA, &m_tabLog);
  CFakeAccesLie clAilleurs(L"CLIENT", &m_nTableB, &m_tabLog);
  {
    CLinkedRecord clLies(CLinkedRecord::kOP_RAYURE);
    clLies.xAddCrossedRecord(&cl, 4, 10, 1, nullptr);
    clLies.xAddModifiedRecord(&cl, pclRecord(8, 2, 20), nullptr);
    EXPECT_TRUE(clLies.bAlreadyProccessed(&clAutre, 4));
    EXPECT_TRUE(clLies.bAlreadyProccessed(&clAutre, 8));
    EXPECT_FALSE(clLies.bAlreadyProccessed(&clAutre, 5));
    EXPECT_FALSE(clLies.bAlreadyProccessed(&clAilleurs, 4));
    // Makes the unlocking of record 4 throw while the object is being destroyed. Record 8 must
    // still be unlocked, and the exception must not leave the destructor.
    cl.m_tabEchecsDeblocage = {4};
  }
  // Destroyed without an end: every record still locked is unlocked.
  EXPECT_EQ(m_tabLog, (std::vector<std::string>{"unlock COMMANDE 4", "unlock COMMANDE 8"}));
  EXPECT_EQ(cl.m_nRef, 0);
}

}  // namespace

}  // namespace vj

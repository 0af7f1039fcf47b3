// The checked write sequences over a recording table kind whose primitives
// fail on demand: what each failure undoes, in which order and with which
// options, the link refusal with message 630 in front, the deletion inside a
// cascade that crosses out, and the kind that implements nothing.
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/access/CLink.h"
#include "db/access/CLinkedRecord.h"
#include "db/items/CItem.h"
#include "db/items/CRecordQB.h"
#include "db/module/CXErrorModule7.h"
#include "db/table/CTableGeneric.h"
#include "db/files/tests/FichiersQBTest.h"
#include "tests/support/FakeDataAccessForLink.h"

namespace vj::test {

namespace {

// Every primitive writes its name (and the options where they matter) to
// the log; a primitive named in m_tabEchecs raises instead.
class CTableEnregistreuse final : public CTableGeneric {
 public:
  // Gives two stamps on purpose: 7/700 through the out parameters and 8/800 on the record itself.
  // A test can then tell a completed insertion (8 stays) from one that was undone (7 and 700 are
  // put on the record).
  void _xInsertRecord(CDataAccess*, CRecord* pcl, u64, u16* pnVersion, u32* pnTime, const wchar_t*) override {
    Log("insert");
    *pnVersion = 7;
    *pnTime = 700;
    pcl->vSetVersion(8);
    pcl->vSetTime(800);
  }
  void _xInsertRecordAt(CDataAccess*, CRecord*, CRecord*, bool, const wchar_t*) override { Log("insertAt"); }
  // The record numbers tell the direction: the fixture gives the old record 1 and the new one 2.
  // "modify old->new" is therefore the write itself and "modify new->old" its undoing.
  void _xModifyRecord(CDataAccess*, CRecord* pclA, CRecord*, const wchar_t*, u64) override {
    Log(pclA->vllGetRecnum() == 1 ? "modify old->new" : "modify new->old");
  }
  // The options are part of the entry because the undo paths differ in them: a plain delete logs
  // "delete 0", others carry a flag of CTableGeneric.
  void _xDeleteRecord(CDataAccess*, CLinkedRecord*, CRecord*, u64 nOptions, u8, u64, const wchar_t*) override {
    Log("delete " + std::to_string(nOptions));
  }
  void _xCrossRecord(CDataAccess*, CLinkedRecord*, CRecord*, u64 nOptions, u8, u64, const wchar_t*) override {
    Log("cross " + std::to_string(nOptions));
  }
  void _xUncrossRecord(CDataAccess*, CRecord*) override { Log("uncross"); }
  void _xInsertIndex(CDataAccess*, CRecord*, CRecord*, u64) override { Log("insertIndex"); }
  void _xDeleteIndex(CDataAccess*, CRecord*, CRecord*) override { Log("deleteIndex"); }
  void _vxUpdateFTIndex(CDataAccess*, CRecord*, CRecord*, int n) override { Log("updateFT " + std::to_string(n)); }
  void _vxDeleteFTIndex(CDataAccess*, CRecord*) override { Log("deleteFT"); }
  void _vxAddFTIndex(CDataAccess*, CRecord*, int) override { Log("addFT"); }
  void _xCheckDuplicates(CDataAccess*, CRecord*, CRecord*, u64) override { Log("duplicates"); }

  std::vector<std::string> m_tabLog;
  std::set<std::string> m_tabEchecs;

 private:
  // The entry is logged before the throw, so a failing primitive still appears in the log. Its
  // name is the text before the first space: "updateFT 0" is looked up as "updateFT", and an entry
  // without a space is taken whole. A name stays in the set after it raises, so an undo step
  // calling the same primitive would raise again.
  void Log(const std::string& s) {
    m_tabLog.push_back(s);
    const std::string sNom = s.substr(0, s.find(' '));
    if (m_tabEchecs.count(sNom) != 0) throw _CXErrorModule7(71219u);
  }
};

// The linked-record side of the access: a table that only counts.
class CLieFactice final : public ILinkedRecordAccess {
 public:
  // Reference counting does nothing here: the object is a plain member of its access and lives
  // exactly as long as it.
  void vAddRef() override {}
  void vRelease() override {}
  const wchar_t* vpszGetName() const override { return L"COMMANDE"; }
  const void* pclGetTable() const override { return this; }
  bool vbNeedOpen() const override { return false; }
  void vxReOpen() override {}
  bool vxbHLit(i64) override { return true; }
  CRecord* vpclGetCurrentRecord() const override { return nullptr; }
  void xHSupprime(i64, u64) override {}
  void xHModifie(i64, u64) override {}
  void xHDebloqueNumEnr(i64) override {}
  void vSetCheckModificationConflict(bool) override {}
  CRecord* vxpclCloneRecord(const CRecord*) override { return nullptr; }
  void vxCopyToCurrentRecord(const CRecord*) override {}
};

// An access whose link side is the scripted one.
class CAccesLien final : public CDataAccess {
 public:
  CAccesLien() : CDataAccess(1), m_clLien(L"COMMANDE") {}
  // Null until m_bLiens is set, so a test that does not call LienParentObligatoire runs its write
  // without a link side.
  IDataAccessForLink* vpiGetIDataAccessForLink() override { return m_bLiens ? &m_clLien : nullptr; }
  ILinkedRecordAccess* vpiGetLinkedRecordAccess() override { return &m_clLie; }

  CFakeDataAccessForLink m_clLien;
  CLieFactice m_clLie;
  bool m_bLiens = false;
};

class EcritureGenerique : public ::testing::Test {
 protected:
  EcritureGenerique() : m_clEnr(40, 2, 0), m_clAncien(40, 2, 0) {
    // The starting stamp 3/300 differs from those used elsewhere (7/700 and 8/800 from the
    // insertion, 5 on a place, 42/4200 on a current record), so a version read at the end shows
    // where it came from.
    m_clEnr.SetVersion(3);
    m_clEnr.SetTime(300);
    m_clEnr.m_llNumero = 2;
    m_clAncien.m_llNumero = 1;
    // Only the old record starts as indexed. A modification thus has entries to remove for it, and
    // the tests can check which of the two records holds the indexed mark afterwards.
    m_clAncien.SetAsIndexed();
  }
  ~EcritureGenerique() override {
    // Gives back the reference taken in LienParentObligatoire. The destructor body runs before the
    // members are destroyed, so m_clCle still exists at this point; the pointer is null in tests
    // that set no link.
    if (m_pclLien != nullptr) m_pclLien->dwRelease();
  }
  // A link whose foreign side needs one parent: an orphan child is
  // refused (70901).
  void LienParentObligatoire() {
    m_pclLien = new CLink();
    // The fixture holds its own reference, because it keeps m_pclLien until its destructor, apart
    // from whatever the key does with the link.
    m_pclLien->dwAddRef();
    EXPECT_TRUE(m_pclLien->bSetName(L"L1", nullptr));
    EXPECT_TRUE(m_pclLien->bSetTablePrimary(L"CLIENT", nullptr));
    EXPECT_TRUE(m_pclLien->bSetItemPrimary(L"IDCLIENT", nullptr));
    EXPECT_TRUE(m_pclLien->bSetTableForeign(L"COMMANDE", nullptr));
    EXPECT_TRUE(m_pclLien->bSetItemForeign(L"IDCLIENT", nullptr));
    // The minimum of 1 is what makes an orphan refusable, and it is the number found again in the
    // refusal's text, "Between 1 and".
    EXPECT_TRUE(m_pclLien->bSetForeignCardinalityMin(1, nullptr));
    m_clCle.xAddLink(false, m_pclLien);
    m_clAcces.m_clLien.m_tabCles.push_back(&m_clCle);
    m_clAcces.m_clLien.m_tabChangees.insert(&m_clCle);
    m_clAcces.m_bLiens = true;
  }
  // Joins the entries with a semicolon after each one, so a single string comparison checks the
  // calls, their number, their order and their options. An empty log gives an empty string.
  std::string Log() const {
    std::string s;
    for (const std::string& e : m_clTable.m_tabLog) s += e + ";";
    return s;
  }

  CTableEnregistreuse m_clTable;
  CAccesLien m_clAcces;
  CRecordQB m_clEnr;
  CRecordQB m_clAncien;
  CItem m_clCle{L"IDCLIENT", 4, 4};
  CLink* m_pclLien = nullptr;
};

const std::string kLogAnnuleInsertion = std::to_string(CTableGeneric::kOPT_ANNULE_INSERTION);
const std::string kLogGardeStamp = std::to_string(CTableGeneric::kOPT_STAMP_GARDE);

}  // namespace

TEST_F(EcritureGenerique, AnInsertionRunsEveryStepInOrder) {
  m_clTable._xInsert(&m_clAcces, &m_clEnr, 0, 0, 0, nullptr);
  // Duplicates are looked for before anything is stored, so a refusal there would leave nothing to
  // undo. Keys and full-text entries follow the record.
  EXPECT_EQ(Log(), "duplicates;insert;insertIndex;addFT;");
  EXPECT_TRUE(m_clEnr.bIsIndexed());
  EXPECT_EQ(m_clEnr.wGetVersion(), 8);
}

TEST_F(EcritureGenerique, AFailedIndexStepRemovesTheRecordAndPutsTheStampBack) {
  m_clTable.m_tabEchecs = {"insertIndex"};
  // Set beforehand so that the check below proves the failed insertion clears the transaction
  // mark; without it the mark would be false anyway.
  m_clEnr.SetAsInTransaction();
  EXPECT_EQ(nErreurDe([&] { m_clTable._xInsert(&m_clAcces, &m_clEnr, 0, 0, 0, nullptr); }), 71219u);
  // No deleteIndex is expected, since the index step itself raised and did not complete. The
  // record alone is removed, with the option that marks an undone insertion.
  EXPECT_EQ(Log(), "duplicates;insert;insertIndex;delete " + kLogAnnuleInsertion + ";");
  EXPECT_FALSE(m_clEnr.bIsIndexed());
  EXPECT_FALSE(m_clEnr.bIsInTransaction());
  EXPECT_EQ(m_clEnr.wGetVersion(), 7);
  EXPECT_EQ(m_clEnr.dwGetTime(), 700u);
}

TEST_F(EcritureGenerique, AFailedFullTextStepRemovesTheEntriesThenTheRecord) {
  m_clTable.m_tabEchecs = {"addFT"};
  EXPECT_EQ(nErreurDe([&] { m_clTable._xInsert(&m_clAcces, &m_clEnr, 0, 0, 0, nullptr); }), 71219u);
  // Here the index step had completed, so its entries go first and the record after them, this
  // time with options 0. The full-text step failed, so no deleteFT is expected.
  EXPECT_EQ(Log(), "duplicates;insert;insertIndex;addFT;deleteIndex;delete 0;");
  EXPECT_EQ(m_clEnr.wGetVersion(), 7);
}

TEST_F(EcritureGenerique, ACardinalityRefusalDeletesWithTheStampKeptAndPutsMessage630First) {
  LienParentObligatoire();
  _CXErrorModule7 clErreur;
  try {
    m_clTable._xInsert(&m_clAcces, &m_clEnr, 0, 0, 0, nullptr);
    FAIL();
  } catch (const CXError& e) {
    // The caught error is copied because the exception object ends with the handler, while the
    // checks below come after it.
    clErreur.Copy(e);
  }
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 70901u);
  const std::wstring sMessage = clErreur.pszGetUserMessage();
  // Position 0 means the general message is in front; the next check shows that the detail of the
  // cardinality rule is still present in the same text.
  EXPECT_EQ(sMessage.find(L"The operation was refused by a referential integrity rule"), 0u)
      << testing::PrintToString(sMessage);
  EXPECT_NE(sMessage.find(L"Between 1 and"), std::wstring::npos);
  // The insertion went through, then the record was removed (no index or
  // link steps, its stamp kept) and its stamp put back.
  EXPECT_EQ(Log(), "duplicates;insert;insertIndex;addFT;deleteFT;deleteIndex;delete " + kLogGardeStamp + ";");
  EXPECT_EQ(m_clEnr.wGetVersion(), 7);
  EXPECT_EQ(m_clEnr.dwGetTime(), 700u);
  // With the restrictive checks skipped the same insertion passes.
  m_clTable.m_tabLog.clear();
  // The link and its changed key are still in place, so only the option 0x10000 explains why the
  // same orphan now passes. The log was cleared first because it accumulates over calls.
  m_clTable._xInsert(&m_clAcces, &m_clEnr, 0x10000, 0, 0, nullptr);
  EXPECT_EQ(Log(), "duplicates;insert;insertIndex;addFT;");
}

TEST_F(EcritureGenerique, AnUnexpectedFailureOfACheckBecomes70908) {
  // A link side that fails outside the engine's errors.
  struct CLienCasse final : public IDataAccessForLink {
    int veGetAccessType() const override { return 1; }
    bool vbAllowed(u64) const override { return true; }
    bool vbAllowedDataBase(u64) const override { return true; }
    const wchar_t* vpszGetName() const override { return L"COMMANDE"; }
    const wchar_t* vpszGetDBName() const override { return L""; }
    const wchar_t* vpszGetUserName() const override { return L""; }
    // Raises a standard exception rather than a CXError, which is what the sequences have to turn
    // into an engine error.
    int vnGetNumItemKey() const override { throw std::runtime_error("broken"); }
    CItem* vpclGetItemKey(int) const override { return nullptr; }
    CRecord* vpclGetCurrentRecord() const override { return nullptr; }
    bool vxbKeyHasChanged(const CItem*, const CRecord*, const CRecord*) override { return true; }
    bool vbAllLinkDisable(int) const override { return false; }
    bool vbAllLinkIgnored() const override { return false; }
    bool vbLinkActif(const CLink*, int, int) const override { return true; }
    bool vxbCardinalitySearch(const CRecord*, const CItem*, const wchar_t*, const wchar_t*, const wchar_t*, int, int,
                              const wchar_t*, bool, bool*) override {
      return true;
    }
    void vxRecurseModDel(const CItem*, CLink*, CLinkedRecord*, eRECURSIONMODE, const CRecord*) override {}
    CLinkStatus* vpclGetLinkStatus() const override { return nullptr; }
  };
  struct CAccesCasse final : public CDataAccess {
    CAccesCasse() : CDataAccess(L"COMMANDE", nullptr, nullptr) {}
    IDataAccessForLink* vpiGetIDataAccessForLink() override { return &m_cl; }
    CLienCasse m_cl;
  };
  CAccesCasse clAcces;
  // Runs one write and checks the error it turns into: its code, the place in its debug text and
  // the table name. The place strings end with a carriage return, so "=37.1" cannot match a longer
  // number such as "=37.10".
  const auto Verifie = [&](auto f, const wchar_t* pszLieu) {
    try {
      f();
      ADD_FAILURE();
    } catch (const CXError& e) {
      EXPECT_EQ(e.nGetUserErrorCode(), 70908u);
      EXPECT_NE(std::wstring(e.pszGetDebugMessage()).find(pszLieu), std::wstring::npos);
      const void* p = nullptr;
      // Stops the lambda before a null p is read as a string; it leaves only the lambda, so the
      // remaining writes are still tried.
      ASSERT_TRUE(e.bGetInfo(CXError::EIT_LOGICALTABLENAME, &p));
      EXPECT_STREQ(static_cast<const wchar_t*>(p), L"COMMANDE");
    }
  };
  Verifie([&] { m_clTable._xInsert(&clAcces, &m_clEnr, 0, 0, 0, nullptr); }, L"=37.1\r");
  // A record that is not indexed skips the link step of a deletion, so without this mark the
  // failing link side would not be reached.
  m_clEnr.SetAsIndexed();
  Verifie([&] { m_clTable._xDelete(&clAcces, &m_clEnr, nullptr, 0, true, 0, 0, nullptr); }, L"=37.2\r");
  m_clAncien.SetAsIndexed();
  Verifie([&] { m_clTable._xModify(&clAcces, &m_clAncien, &m_clEnr, nullptr, 0, 0, 0, nullptr); }, L"=37.3\r");
}

TEST_F(EcritureGenerique, AnInsertionAtAPlaceChecksLinksOnlyWhenAsked) {
  LienParentObligatoire();
  CRecordQB clPlace(40, 2, 0);
  clPlace.SetVersion(5);
  // The fifth argument decides on the link check: with false the orphan goes in, with true the
  // same record is refused with 70901.
  m_clTable._xInsertAt(&m_clAcces, &clPlace, &m_clEnr, 0, false, 0, 0, nullptr);
  EXPECT_EQ(Log(), "duplicates;insertAt;insertIndex;addFT;");
  m_clTable.m_tabLog.clear();
  EXPECT_EQ(nErreurDe([&] { m_clTable._xInsertAt(&m_clAcces, &clPlace, &m_clEnr, 0, true, 0, 0, nullptr); }),
            70901u);
  EXPECT_EQ(m_clEnr.wGetVersion(), 5);  // the place's stamp put back
}

// An insertion at a place whose keys or full-text entries fail: a deleted
// place is deleted again, a record the place held (active, not indexed) is
// written back rather than lost.
TEST_F(EcritureGenerique, AFailedInsertionAtAPlacePutsBackTheRecordItHeld) {
  // Two failing steps crossed with two states of the place. deleteIndex is expected only when
  // addFT fails, because only then were the keys complete. The last entry is the undoing: insertAt
  // for an active place, delete 0 for a deleted one.
  struct SCas {
    const char* pszEchec;
    bool bSupprimee;
    const char* pszLog;
  };
  const SCas tab[] = {
      {"insertIndex", false, "duplicates;insertAt;insertIndex;insertAt;"},
      {"addFT", false, "duplicates;insertAt;insertIndex;addFT;deleteIndex;insertAt;"},
      {"insertIndex", true, "duplicates;insertAt;insertIndex;delete 0;"},
      {"addFT", true, "duplicates;insertAt;insertIndex;addFT;deleteIndex;delete 0;"},
  };
  for (const SCas& st : tab) {
    SCOPED_TRACE(std::string(st.pszEchec) + (st.bSupprimee ? " deleted" : " active"));
    // A new place for each case, so that neither the deleted mark nor a stamp is carried over from
    // the case before.
    CRecordQB clPlace(40, 2, 0);
    clPlace.SetVersion(5);
    if (st.bSupprimee) clPlace.SetAsDeleted();
    m_clTable.m_tabLog.clear();
    m_clTable.m_tabEchecs = {st.pszEchec};
    // Links are asked for, but this test installs no link side, so the only failure is the
    // scripted one.
    EXPECT_EQ(nErreurDe([&] { m_clTable._xInsertAt(&m_clAcces, &clPlace, &m_clEnr, 0, true, 0, 0, nullptr); }),
              71219u);
    EXPECT_EQ(Log(), st.pszLog);
    EXPECT_FALSE(m_clEnr.bIsIndexed());
    EXPECT_EQ(m_clEnr.wGetVersion(), 5);
  }
}

TEST_F(EcritureGenerique, AModificationWhoseFullTextStepFailsPutsTheOldValuesAndEntriesBack) {
  m_clTable.m_tabEchecs = {"updateFT"};
  EXPECT_EQ(nErreurDe([&] { m_clTable._xModify(&m_clAcces, &m_clAncien, &m_clEnr, nullptr, 0, 0, 0, nullptr); }),
            71219u);
  // The first five entries are the write up to the failing step; the last three undo it: new
  // entries out, old values back, old entries in. updateFT does not come again, as its failure
  // left nothing to take back.
  EXPECT_EQ(Log(),
            "duplicates;deleteIndex;modify old->new;insertIndex;updateFT 0;deleteIndex;modify new->old;insertIndex;");
  EXPECT_TRUE(m_clAncien.bIsIndexed());
  EXPECT_FALSE(m_clEnr.bIsIndexed());
}

TEST_F(EcritureGenerique, AModificationWhoseStorageFailsPutsTheOldEntriesBack) {
  m_clTable.m_tabEchecs = {"modify"};
  EXPECT_EQ(nErreurDe([&] { m_clTable._xModify(&m_clAcces, &m_clAncien, &m_clEnr, nullptr, 0, 0, 0, nullptr); }),
            71219u);
  // The storage step failed, so no "modify new->old" follows; only the old entries, removed before
  // it, are put back.
  EXPECT_EQ(Log(), "duplicates;deleteIndex;modify old->new;insertIndex;");
  EXPECT_TRUE(m_clAncien.bIsIndexed());
}

TEST_F(EcritureGenerique, ADeletionInsideACascadeCrossesOutAndIsRecorded) {
  CLinkedRecord clLies(CLinkedRecord::kOP_SUPPRESSION);
  // This is what turns the deletion into a cross-out: the log below shows cross with the cascade
  // option where a plain deletion logs delete.
  clLies.SetRecursionInProgressOn();
  m_clEnr.SetAsIndexed();
  m_clTable._xDelete(&m_clAcces, &m_clEnr, &clLies, 0, true, 0, 0, nullptr);
  EXPECT_EQ(Log(), "deleteFT;deleteIndex;cross " + std::to_string(CTableGeneric::kOPT_CASCADE) + ";");
  ASSERT_EQ(clLies.nGetNumCrossed(), 1u);
  // The record is found under the access's linked-record side and the number 2 that the fixture
  // gave it.
  EXPECT_TRUE(clLies.bAlreadyProccessed(&m_clAcces.m_clLie, 2));
  EXPECT_FALSE(m_clEnr.bIsIndexed());
  EXPECT_EQ(m_clEnr.wGetVersion(), 4);  // stamped: version + 1
}

TEST_F(EcritureGenerique, StampsOfADeletionAndRecordsThatAreNotIndexed) {
  // Bit 42 keeps the stamp; a record that is not indexed has no index,
  // full-text nor link step.
  LienParentObligatoire();
  // The link side is installed, yet neither the link check nor the index and full-text steps
  // appear, because the record was not marked as indexed.
  m_clTable._xDelete(&m_clAcces, &m_clEnr, nullptr, CTableGeneric::kOPT_STAMP_GARDE, true, 0, 0, nullptr);
  EXPECT_EQ(Log(), "delete " + kLogGardeStamp + ";");
  EXPECT_EQ(m_clEnr.wGetVersion(), 3);
  // Bit 41 takes the stamp of the access's current record.
  auto* pclCourant = new CRecordQB(40, 2, 0);
  // 42 and 4200 can come neither from keeping the stamp (3/300) nor from adding one to the version
  // (4), so the checks prove that the current record's stamp was copied.
  pclCourant->SetVersion(42);
  pclCourant->SetTime(4200);
  m_clAcces.SetCurrentRecord(pclCourant);
  m_clTable._xCross(&m_clAcces, &m_clEnr, nullptr, CTableGeneric::kOPT_STAMP_COURANT, 0, 0, nullptr);
  EXPECT_EQ(m_clEnr.wGetVersion(), 42);
  EXPECT_EQ(m_clEnr.dwGetTime(), 4200u);
  m_clAcces.SetCurrentRecord(nullptr);
}

TEST_F(EcritureGenerique, AFailedCrossOutPutsEntriesFullTextAndStampBack) {
  m_clTable.m_tabEchecs = {"cross"};
  m_clEnr.SetAsIndexed();
  EXPECT_EQ(nErreurDe([&] { m_clTable._xCross(&m_clAcces, &m_clEnr, nullptr, 0, 0, 0, nullptr); }), 71219u);
  // The undo steps run in the reverse order of the removals: deleteFT then deleteIndex are
  // answered by insertIndex then addFT. The version is back at 3, not the 4 that a completed
  // cross-out without options would leave.
  EXPECT_EQ(Log(), "deleteFT;deleteIndex;cross 0;insertIndex;addFT;");
  EXPECT_TRUE(m_clEnr.bIsIndexed());
  EXPECT_EQ(m_clEnr.wGetVersion(), 3);
  EXPECT_EQ(m_clEnr.dwGetTime(), 300u);
}

TEST_F(EcritureGenerique, AFailedDeletionOfARecordNotIndexedKeepsItsStamp) {
  m_clTable.m_tabEchecs = {"delete"};
  EXPECT_EQ(nErreurDe([&] { m_clTable._xDelete(&m_clAcces, &m_clEnr, nullptr, 0, true, 0, 0, nullptr); }), 71219u);
  // With no entries removed beforehand there is nothing to put back, so the failing call is the
  // only one logged and the record stays not indexed.
  EXPECT_EQ(Log(), "delete 0;");
  EXPECT_EQ(m_clEnr.wGetVersion(), 3);
  EXPECT_EQ(m_clEnr.dwGetTime(), 300u);
  EXPECT_FALSE(m_clEnr.bIsIndexed());
}

TEST(EcritureGeneriqueVide, AKindWithoutPrimitivesAcceptsEveryWriteAndChangesNothing) {
  CTableGeneric cl;
  CDataAccess clAcces(1);
  CRecordQB clEnr(40, 2, 0);
  CRecordQB clAncien(40, 2, 0);
  clEnr.SetVersion(3);
  cl._xInsert(&clAcces, &clEnr, 0, 0, 0, nullptr);
  cl._xModify(&clAcces, &clAncien, &clEnr, nullptr, 0, 0, 0, nullptr);
  // The option to keep the stamp is needed here and for the deletion below: the sequence itself
  // stamps the record with version + 1, even when the primitive does nothing, and the version
  // would not stay at 3.
  cl._xCross(&clAcces, &clEnr, nullptr, CTableGeneric::kOPT_STAMP_GARDE, 0, 0, nullptr);
  cl._xDelete(&clAcces, &clEnr, nullptr, CTableGeneric::kOPT_STAMP_GARDE, true, 0, 0, nullptr);
  EXPECT_EQ(clEnr.wGetVersion(), 3);
  EXPECT_EQ(cl._xllGetLastRecNum(), -1);
  // Starts at 0 so that the -1 checked below can only have been written by the read, meaning no
  // record was found.
  i64 n = 0;
  cl._vxIndexedRead(&n, &clAcces, nullptr, nullptr, 0, 1, false, nullptr);
  EXPECT_EQ(n, -1);
}

}  // namespace vj::test

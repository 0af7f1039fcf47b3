// The structure upgrade of a local table's files, on real files: records
// rewritten into a new set at their own numbers (a new automatic
// identifier numbers the records that are not deleted, fixed-length texts
// grow with their blanks, times, dates and durations change kind), the
// two sets exchanged, an upgrade in place that fails putting the former
// files back, and an exchange that fails or was cut short.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "db/context/CContext.h"
#include "db/files/tests/FichiersQBTest.h"
#include "db/items/CItemData.h"
#include "db/items/CRecordQB.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/table/CNoteCompaction.h"
#include "db/table/CNoteEchange.h"
#include "db/table/CTableQB.h"
#include "db/table/CUpgrade.h"
#include "db/tables/CTableAccess.h"
#include "db/files/CMemoQBBinary.h"
#include "db/files/CMemoQBText.h"
#include "tests/support/ErreurDe.h"
#include "tests/support/FakeRequeteManager.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/JaugeComptee.h"
#include "tests/support/TableLocaleEcrite.h"
#include "tests/support/ProcessusTest.h"
#include "util/values/CDateTimeBase.h"

namespace vj::test {

namespace {

// One item of a test description: name, storage type, size, engine type,
// key.
struct STItemUpg {
  // Positional initialisers such as {L"NOM", 1, 10, 2, true} fill these fields in order, so the
  // field order is part of every test table. Reordering them changes the meaning of all the lists;
  // the wide name can only be given first.
  const wchar_t* pszNom;
  u16 nStockage;
  u32 nTaille;
  u16 eQBType;
  bool bCle;
};

// A description of those items (one reference, the caller's).
CTableDesc* pclDescUpg(const std::vector<STItemUpg>& tab, bool bEspaces = false) {
  // The object is counted from here on: a test ends with dwRelease on each description it asked
  // for, while each CVueUpg takes and returns a count of its own. Nothing deletes a description
  // directly.
  auto* pcl = new CTableDesc();
  pcl->dwAddRef();
  pcl->m_sNomLogique = L"CLIENT";
  pcl->m_sNomPhysique = L"client";
  pcl->m_bEspace55 = bEspaces;
  for (const STItemUpg& st : tab) {
    CItem* pclItem = pcl->pclAddItem(new CItem(st.pszNom, st.nStockage, st.nTaille));
    pclItem->m_nTypeAnalyse = st.eQBType;
    if (st.bCle) {
      // The key must admit duplicates, since the gauge test adds 300 records with the same NOM.
      // Its length is the whole item's, so widening NOM from 10 to 20 also changes the key and
      // brings the index into the upgrade.
      pclItem->m_bCle = true;
      pclItem->m_wCle = CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT;
      pclItem->m_nTailleCle = static_cast<u16>(st.nTaille);
    }
  }
  // The three calls come after the last item is added because record size, keys and memos follow
  // from the complete item list. The helpers further down that append items to a finished
  // description run the same calls again for that reason.
  pcl->ReComputeRecordSize();
  pcl->__UpdateTabKey();
  pcl->__UpdateTabMemo();
  return pcl;
}

// A table of a description on the files of a path, with its own context
// and cursor: created, opened, or left closed.
class CVueUpg {
 public:
  // FERMEE touches no file: it gives the table and cursor of a description whose files vxUpgrade
  // or xUpgrade is to make. CREE and OUVRE leave the table open until Libere or an explicit
  // __CloseFiles.
  enum eOUVERTURE { CREE, OUVRE, FERMEE };
  // The password serves both roads: on creation it goes into the parameters and protects the new
  // file, on opening it is passed with the verification option. Null means an unprotected
  // creation, or an opening without that option.
  CVueUpg(const std::wstring& sChemin, CTableDesc* pclDesc, eOUVERTURE e, const wchar_t* pszPassword = nullptr)
      : m_clContexte(1), m_pclDesc(pclDesc) {
    // The view holds its own reference because many tests release their description while the view
    // is still in scope. The destructor runs after that release and still reads m_pclDesc, so
    // without this count it would work on a freed object.
    m_pclDesc->dwAddRef();
    m_pclTable = new CTableQB(sChemin.c_str(), 1031, 1);
    // This reference keeps the table alive until dwReleaseQBManager in Libere gives it back; the
    // table is never deleted directly. The two calls must stay paired, with the same argument.
    m_pclTable->_AddRefQBManager(0);
    m_pclTable->xInit(nullptr, m_pclDesc, nullptr, nullptr, nullptr);
    m_pclAcces = CTableAccess::pclCreateTableAccess(L"CLIENT", m_pclTable, nullptr, &m_clContexte, 1, 0);
    // One data object for each item, in the description's order. The loop runs before the files
    // are created or opened, so the cursor is complete when xHCreation or xHOuvre receives it.
    for (CItem* pclItem : m_pclDesc->tabGetItems()) m_pclAcces->xAddItemData(new CItemData(m_pclAcces, pclItem));
    try {
      CCreateParameters st;
      st.pszPassword = pszPassword;
      if (e == CREE)
        m_pclTable->xHCreation(m_pclAcces, st, nullptr);
      else if (e == OUVRE)
        m_pclTable->xHOuvre(m_pclAcces, IXStream::ACCESS_LECTURE_ECRITURE, pszPassword,
                            pszPassword != nullptr ? CTableQB::kOPT_VERIF_MOT_DE_PASSE : 0);
    } catch (...) {
      // When a constructor throws, the destructor does not run, so the cursor, the table reference
      // and the description reference have to be given back here. The tests that expect a refused
      // opening, such as a wrong password, pass through this path.
      Libere();
      throw;
    }
    m_pclAcces->SetAccess(IXStream::ACCESS_LECTURE_ECRITURE);
  }
  ~CVueUpg() { Libere(); }
  // The order matters: locks are dropped through the cursor while the files are open, then the
  // files close, then the cursor goes before the table it points to, and the description last. It
  // runs once for a view, either from the constructor's catch or from the destructor, since it
  // leaves the pointers as they were.
  void Libere() {
    m_pclTable->xDeleteAllLocks(m_pclAcces, 11);
    m_pclTable->__CloseFiles();
    delete m_pclAcces;
    m_pclTable->dwReleaseQBManager(0);
    m_pclDesc->dwRelease();
  }
  // The view owns raw pointers and two counted references, so a copy would release them twice.
  CVueUpg(const CVueUpg&) = delete;
  CVueUpg& operator=(const CVueUpg&) = delete;

  CTableQB* pclTable() const { return m_pclTable; }
  CTableAccess* pclAcces() const { return m_pclAcces; }
  // The address is found through this view's description, so the record must come from this view
  // and the item name must exist in it. The pointer leads into the record itself: writing through
  // it changes the record, and it is of use only as long as the record holds the same contents.
  u8* pItem(CRecord* pcl, const wchar_t* pszItem) const { return (*pcl)[m_pclDesc->pclGetItem(pszItem)->m_nOffset]; }
  // A record added with the values that f writes into its bytes.
  i64 nAjoute(const std::function<void(CVueUpg&, CRecord*)>& f) {
    // The record's bytes are cleared before f writes, so any item that f leaves out is zero and a
    // text shorter than its item is already ended by a zero. Record numbers start at 1 in a new
    // file, which is why tests read records 1, 2, 3 after as many calls.
    CRecord* pcl = m_pclAcces->vpclGetCurrentRecord();
    std::memset((*pcl)[0], 0, m_pclDesc->nGetDiskRecordSize());
    f(*this, pcl);
    m_pclAcces->xHAjoute(0);
    return m_pclAcces->vpclGetCurrentRecord()->vllGetRecnum();
  }
  // Copies the characters without their final zero and without looking at the item's size. The
  // caller keeps the text within the item, and relies on the cleared record of nAjoute for the end
  // of the text.
  void Texte(CRecord* pcl, const wchar_t* pszItem, const char* psz) const {
    std::memcpy(pItem(pcl, pszItem), psz, std::strlen(psz));
  }
  // The type of n decides how many bytes are written, so it must match the item: an i32 for a
  // 4-byte item, an i64 for an 8-byte duration. A plain literal such as 1 is deduced as int and
  // writes four bytes.
  template <typename T>
  void Nombre(CRecord* pcl, const wchar_t* pszItem, T n) const {
    std::memcpy(pItem(pcl, pszItem), &n, sizeof(n));
  }
  // Record n read: its state, and the item's bytes.
  CRecord* pclLit(i64 n) {
    // Reads without taking a lock, so checking a record never stands in the way of another writer.
    // The record returned is the cursor's current one: callers do not delete it, and they take
    // what they need from it before moving the cursor again.
    m_pclTable->xHLit(m_pclAcces, n, 0, CLocks::LT_AUCUN, nullptr);
    return m_pclAcces->vpclGetCurrentRecord();
  }
  // Stops at the first zero byte or at the item's size, whichever comes first, so a text filling
  // its item is read without running into the next one. Blanks are kept, which lets the tests
  // count the padding.
  std::string sTexte(i64 n, const wchar_t* pszItem) {
    const char* p = reinterpret_cast<const char*>(pItem(pclLit(n), pszItem));
    return std::string(p, strnlen(p, m_pclDesc->pclGetItem(pszItem)->m_nTaille));
  }
  // Copying with memcpy avoids reading a number through a misaligned pointer, since an item may
  // start at any offset. As in Nombre, T has to be as wide as the item.
  template <typename T>
  T nNombre(i64 n, const wchar_t* pszItem) {
    T v{};
    std::memcpy(&v, pItem(pclLit(n), pszItem), sizeof(v));
    return v;
  }
  // Returns the text the index check writes; the tests take an empty string as an index that
  // agrees with its records. A check that throws is not caught here and fails the calling test.
  std::wstring sVerifie() {
    std::wstring s;
    m_pclTable->xHVerifieIndex(m_pclAcces, nullptr, &s);
    return s;
  }

 private:
  CContext m_clContexte;
  CTableDesc* m_pclDesc;
  CTableQB* m_pclTable = nullptr;
  CTableAccess* m_pclAcces = nullptr;
};

class UpgradeTableLocale : public FichiersQB {
 protected:
  // The hooks are static members of CTableQB, shared by all tables of the process. Resetting them
  // here keeps a hook from firing in the next test when an assertion ends a test before its own
  // reset.
  void TearDown() override {
    CTableQB::SetApresCleReindexee(nullptr);
    CTableQB::SetApresEtapeUpgrade(nullptr);
  }
  // The old files of pclAncienne (records written by f), upgraded to
  // pclNouvelle through a new set named "nouveau", the sets exchanged.
  void Upgrade(CTableDesc* pclAncienne, CTableDesc* pclNouvelle, const std::function<void(CVueUpg&)>& f,
               CUpgrade* pclPlan) {
    {
      // The creating view lives in its own block so that its files are closed and its locks
      // dropped before the same files are reopened as the old set.
      CVueUpg cl(W(L"client"), pclAncienne, CVueUpg::CREE);
      f(cl);
    }
    CVueUpg clAncien(W(L"client"), pclAncienne, CVueUpg::OUVRE);
    CVueUpg clNouveau(W(L"nouveau"), pclNouvelle, CVueUpg::FERMEE);
    // The plan must know both names before vxUpgrade runs, because the same plan is then used by
    // xTransferFiles to find the files. The old table is open during the rewrite, as its records
    // are read through it, and the new one starts closed.
    pclPlan->xSetOldName(W(L"client").c_str(), L"", nullptr, false);
    pclPlan->xSetNewName(W(L"nouveau").c_str(), L"", nullptr);
    clNouveau.pclAcces()->vxUpgrade(clAncien.pclAcces(), pclPlan, nullptr, nullptr);
    // The old table lets go of its files before the exchange, since afterwards the name "client"
    // designates the upgraded set. The view itself stays alive and is released normally at the end
    // of the function.
    clAncien.pclTable()->__CloseFiles();
    pclPlan->xTransferFiles();
  }
  bool bExiste(const char* psz) const { return std::filesystem::exists(A(psz)); }
  static std::vector<u8> tabOctets(const std::string& s) { return tabLit(s); }
};

// Four records are written and the second deleted. The rewrite keeps every record at its number,
// and identifiers are handed out in that order to the living ones only: records 1, 3 and 4 receive
// 1, 2 and 3, while the deleted record 2 keeps its place with 0.
TEST_F(UpgradeTableLocale, ANewIdentifierNumbersTheRecordsThatAreNotDeleted) {
  CTableDesc* pclA = pclDescUpg({{L"NOM", 1, 10, 2, true}});
  CTableDesc* pclB = pclDescUpg({{L"NOM", 1, 10, 2, true}, {L"ID", 4, 4, CItem::kANALYSE_IDAUTO, false}});
  CUpgrade clPlan;
  Upgrade(pclA, pclB,
          [](CVueUpg& cl) {
            for (const char* psz : {"un", "deux", "trois", "quatre"})
              cl.nAjoute([psz](CVueUpg& v, CRecord* pcl) { v.Texte(pcl, L"NOM", psz); });
            cl.pclTable()->xHSupprime(cl.pclAcces(), 2, 0);
          },
          &clPlan);
  // Adding an item changes the record's layout, so the data file is rewritten. The key on NOM is
  // the same in both descriptions and the record numbers do not move, so the existing index can be
  // kept.
  EXPECT_TRUE(clPlan.bUpgradeRecord());
  EXPECT_FALSE(clPlan.bUpgradeIndex());
  // Without a backup the previous files went.
  EXPECT_FALSE(bExiste("nouveau.fic"));
  EXPECT_FALSE(bExiste("nouveau.ndx"));
  // The result is read with a fresh description holding the same items as pclB, so nothing the
  // upgrade may have left in pclB takes part in the check.
  CTableDesc* pclC = pclDescUpg({{L"NOM", 1, 10, 2, true}, {L"ID", 4, 4, CItem::kANALYSE_IDAUTO, false}});
  CVueUpg cl(W(L"client"), pclC, CVueUpg::OUVRE);
  EXPECT_EQ(cl.pclTable()->pclGetFic()->xllGetRecordCountInFile(), 4);
  EXPECT_EQ(cl.nNombre<i32>(1, L"ID"), 1);
  EXPECT_EQ(cl.sTexte(1, L"NOM"), "un");
  EXPECT_TRUE(cl.pclLit(2)->bIsDeleted());
  EXPECT_EQ(cl.nNombre<i32>(2, L"ID"), 0);
  EXPECT_EQ(cl.nNombre<i32>(3, L"ID"), 2);
  EXPECT_EQ(cl.sTexte(3, L"NOM"), "trois");
  EXPECT_EQ(cl.nNombre<i32>(4, L"ID"), 3);
  // The old index serves the rewritten file, and the next add goes on.
  EXPECT_EQ(cl.sVerifie(), L"");
  // The file's counter has to follow the identifiers given by the rewrite: 3 was the last one, so
  // the new record receives 4. A counter left at its start would hand out 1 a second time.
  const i64 n = cl.nAjoute([](CVueUpg& v, CRecord* pcl) { v.Texte(pcl, L"NOM", "cinq"); });
  EXPECT_EQ(cl.nNombre<i32>(n, L"ID"), 4);
  pclA->dwRelease();
  pclB->dwRelease();
  pclC->dwRelease();
}

// The third argument of pclDescUpg sets m_bEspace55 on both descriptions, which is what makes
// texts blank-filled here. The other tests leave it false and read their texts back without
// trailing blanks.
TEST_F(UpgradeTableLocale, AGrownFixedLengthTextIsCompletedWithBlanks) {
  CTableDesc* pclA = pclDescUpg({{L"NOM", 1, 10, 2, true}}, true);
  CTableDesc* pclB = pclDescUpg({{L"NOM", 1, 20, 2, true}}, true);
  CUpgrade clPlan;
  Upgrade(pclA, pclB,
          [](CVueUpg& cl) {
            cl.nAjoute([](CVueUpg& v, CRecord* pcl) { v.Texte(pcl, L"NOM", "ABC"); });
            cl.nAjoute([](CVueUpg& v, CRecord* pcl) { v.Texte(pcl, L"NOM", "ABCDEFGHI"); });
          },
          &clPlan);
  // The key is as long as the item, 10 bytes before and 20 after, so here, unlike in the
  // identifier test, the index has to be rebuilt too.
  EXPECT_TRUE(clPlan.bUpgradeIndex());
  CTableDesc* pclC = pclDescUpg({{L"NOM", 1, 20, 2, true}}, true);
  CVueUpg cl(W(L"client"), pclC, CVueUpg::OUVRE);
  // The grown item has 20 bytes but the text read back has 19 characters: 3 letters and 16 blanks,
  // or 9 letters and 10 blanks below. The last byte stays zero, otherwise sTexte would return 20
  // characters.
  EXPECT_EQ(cl.sTexte(1, L"NOM"), "ABC" + std::string(16, ' '));
  EXPECT_EQ(cl.sTexte(2, L"NOM"), "ABCDEFGHI" + std::string(10, ' '));
  EXPECT_EQ(cl.sVerifie(), L"");
  pclA->dwRelease();
  pclB->dwRelease();
  pclC->dwRelease();
}

TEST_F(UpgradeTableLocale, TimesDatesAndDurationsChangeKind) {
  // Items are matched between the two lists by name, and each line pairs with the one in the same
  // place in tabB. Only the kinds and sizes of H1, H2, D, DU, DU2 and H3 differ; NOM stays the
  // unchanged key.
  const std::vector<STItemUpg> tabA = {{L"NOM", 1, 10, 2, true},      {L"H1", 1, 5, 11, false},
                                       {L"H2", 1, 5, 11, false},      {L"D", 1, 9, 14, false},
                                       {L"DU", 16, 8, 35, false},     {L"DU2", 16, 8, 35, false},
                                       {L"H3", 1, 5, 11, false}};
  const std::vector<STItemUpg> tabB = {{L"NOM", 1, 10, 2, true},      {L"H1", 16, 8, 35, false},
                                       {L"H2", 15, 8, 34, false},     {L"D", 15, 8, 34, false},
                                       {L"DU", 1, 10, 11, false},     {L"DU2", 15, 8, 34, false},
                                       {L"H3", 4, 4, 8, false}};
  CTableDesc* pclA = pclDescUpg(tabA);
  CTableDesc* pclB = pclDescUpg(tabB);
  CUpgrade clPlan;
  // The duration is counted in milliseconds: 43200000 + 2040000 + 56000 + 789 = 45296789, that is
  // 12:34:56.789. All its parts differ, so a part lost or exchanged in the conversion shows in the
  // result.
  const i64 llDuree = 12 * 3600000LL + 34 * 60000 + 56 * 1000 + 789;
  Upgrade(pclA, pclB,
          [&](CVueUpg& cl) {
            cl.nAjoute([&](CVueUpg& v, CRecord* pcl) {
              v.Texte(pcl, L"NOM", "a");
              v.Texte(pcl, L"H1", "1230");
              v.Texte(pcl, L"H2", "0930");
              v.Texte(pcl, L"D", "20240131");
              v.Nombre(pcl, L"DU", llDuree);
              // Three whole days are added, giving 304496789, to show that the conversion to a
              // date and time keeps the time of day only. The expected value below is therefore
              // 12:34:56.789 with a date of zeros.
              v.Nombre(pcl, L"DU2", llDuree + 3 * 86400000LL);
              v.Texte(pcl, L"H3", "1230");
            });
          },
          &clPlan);
  CTableDesc* pclC = pclDescUpg(tabB);
  CVueUpg cl(W(L"client"), pclC, CVueUpg::OUVRE);
  // The text "1230" is read as 12 hours 30 minutes: 12 x 3600000 + 30 x 60000 = 45000000
  // milliseconds.
  EXPECT_EQ(cl.nNombre<i64>(1, L"H1"), 45000000);
  // The expected bytes are built with the value class itself, so the test does not repeat its
  // layout. The vectors are compared by size and content, so the class must be exactly as long as
  // the 8 bytes that Octets takes from the item.
  const auto DateHeure = [](int a, int m, int j, int h, int mi, int s, int ms) {
    CDateTimeBase clDH;
    clDH.Set(a, m, j, h, mi, s, ms);
    std::vector<u8> tab(sizeof(clDH));
    std::memcpy(tab.data(), &clDH, sizeof(clDH));
    return tab;
  };
  const auto Octets = [&](const wchar_t* pszItem) {
    std::vector<u8> tab(8);
    std::memcpy(tab.data(), cl.pItem(cl.pclLit(1), pszItem), 8);
    return tab;
  };
  // A time alone becomes a date and time whose year, month and day are zero; a date alone, on the
  // next line, becomes midnight of that day.
  EXPECT_EQ(Octets(L"H2"), DateHeure(0, 0, 0, 9, 30, 0, 0));
  EXPECT_EQ(Octets(L"D"), DateHeure(2024, 1, 31, 0, 0, 0, 0));
  // A duration keeps its minutes, seconds and milliseconds, whatever the
  // days.
  EXPECT_EQ(cl.sTexte(1, L"DU"), "123456789");
  EXPECT_EQ(Octets(L"DU2"), DateHeure(0, 0, 0, 12, 34, 56, 789));
  // A time text made a number is 0.
  EXPECT_EQ(cl.nNombre<i32>(1, L"H3"), 0);
  pclA->dwRelease();
  pclB->dwRelease();
  pclC->dwRelease();
}

// The two texts swap kinds, so one upgrade covers both directions. A item of 10 bytes becomes one
// of 22, enough for ten 16-bit characters and a 16-bit zero, and the other way round for U.
TEST_F(UpgradeTableLocale, TextsChangeWidthThroughTheCodePageOfTheFiles) {
  const std::vector<STItemUpg> tabA = {{L"NOM", 1, 10, 2, true}, {L"A", 1, 10, 2, false}, {L"U", 20, 22, 39, false}};
  const std::vector<STItemUpg> tabB = {{L"NOM", 1, 10, 2, true}, {L"A", 20, 22, 39, false}, {L"U", 1, 10, 2, false}};
  CTableDesc* pclA = pclDescUpg(tabA);
  CTableDesc* pclB = pclDescUpg(tabB);
  CUpgrade clPlan;
  Upgrade(pclA, pclB,
          [](CVueUpg& cl) {
            cl.nAjoute([](CVueUpg& v, CRecord* pcl) {
              v.Texte(pcl, L"NOM", "a");
              v.Texte(pcl, L"A", "Caf\xe9");
              // The final 0 is part of the array, so five 16-bit units are copied and the wide
              // text is ended by a full 16-bit zero. Texte cannot be used here because it stops at
              // the first zero byte.
              const u16 aw[] = {'N', 'o', 0xEB, 'l', 0};
              std::memcpy(v.pItem(pcl, L"U"), aw, sizeof(aw));
            });
          },
          &clPlan);
  CTableDesc* pclC = pclDescUpg(tabB);
  CVueUpg cl(W(L"client"), pclC, CVueUpg::OUVRE);
  const u8* p = cl.pItem(cl.pclLit(1), L"A");
  // Each character is two bytes with the low one first. The single byte E9 has become the unit
  // 00E9, and the last two zeros check that the wide text is properly ended.
  const u8 abyCafe[] = {'C', 0, 'a', 0, 'f', 0, 0xE9, 0, 0, 0};
  EXPECT_EQ(std::memcmp(p, abyCafe, sizeof(abyCafe)), 0);
  EXPECT_EQ(cl.sTexte(1, L"U"), "No\xebl");
  for (auto* pcl : {pclA, pclB, pclC}) pcl->dwRelease();
}

// The added item N forces the rewrite of the records, so the gauge has 300 records to advance
// over. The sets are not exchanged: only the progress of vxUpgrade is looked at.
TEST_F(UpgradeTableLocale, TheGaugeGoesRecordByRecordToItsEnd) {
  CTableDesc* pclA = pclDescUpg({{L"NOM", 1, 10, 2, true}});
  CTableDesc* pclB = pclDescUpg({{L"NOM", 1, 10, 2, true}, {L"N", 4, 4, 8, false}});
  {
    CVueUpg cl(W(L"client"), pclA, CVueUpg::CREE);
    for (int i = 0; i < 300; ++i) cl.nAjoute([](CVueUpg& v, CRecord* pcl) { v.Texte(pcl, L"NOM", "x"); });
  }
  CVueUpg clAncien(W(L"client"), pclA, CVueUpg::OUVRE);
  CVueUpg clNouveau(W(L"nouveau"), pclB, CVueUpg::FERMEE);
  CUpgrade clPlan;
  clPlan.xSetOldName(W(L"client").c_str(), L"", nullptr, false);
  clPlan.xSetNewName(W(L"nouveau").c_str(), L"", nullptr);
  CJaugeComptee clJauge(100);
  clNouveau.pclAcces()->vxUpgrade(clAncien.pclAcces(), &clPlan, &clJauge, nullptr);
  // 300 records share the whole range: a step of a third each.
  EXPECT_NEAR(clJauge.dGetCurrentValue(), 100.0, 1e-6);
  // 100/30 is about 3.33, what ten of the 300 records are worth, one record being worth a third.
  // Both comparisons allow a small difference because the value is a sum of floating-point steps.
  EXPECT_NEAR(clJauge.dGetStep(), 100.0 / 30, 1e-6);
  pclA->dwRelease();
  pclB->dwRelease();
}

// Old and new names are given the same password, and the upgraded file must still be protected,
// readable with it and closed to any other.
TEST_F(UpgradeTableLocale, ARewrittenProtectedFileKeepsItsKey) {
  CTableDesc* pclA = pclDescUpg({{L"NOM", 1, 10, 2, true}});
  CTableDesc* pclB = pclDescUpg({{L"NOM", 1, 10, 2, true}, {L"N", 4, 4, 8, false}});
  {
    CVueUpg cl(W(L"client"), pclA, CVueUpg::CREE, L"secret");
    cl.nAjoute([](CVueUpg& v, CRecord* pcl) { v.Texte(pcl, L"NOM", "un"); });
  }
  {
    CVueUpg clAncien(W(L"client"), pclA, CVueUpg::OUVRE, L"secret");
    CVueUpg clNouveau(W(L"nouveau"), pclB, CVueUpg::FERMEE);
    CUpgrade clPlan;
    // The password and the last argument go together: a plain file is named with null and false, a
    // protected one with its password and true.
    clPlan.xSetOldName(W(L"client").c_str(), L"", L"secret", true);
    clPlan.xSetNewName(W(L"nouveau").c_str(), L"", L"secret");
    clNouveau.pclAcces()->vxUpgrade(clAncien.pclAcces(), &clPlan, nullptr, nullptr);
    EXPECT_TRUE(clPlan.bUpgradeRecord());
    clAncien.pclTable()->__CloseFiles();
    clPlan.xTransferFiles();
  }
  CTableDesc* pclC = pclDescUpg({{L"NOM", 1, 10, 2, true}, {L"N", 4, 4, 8, false}});
  {
    CVueUpg cl(W(L"client"), pclC, CVueUpg::OUVRE, L"secret");
    EXPECT_TRUE(cl.pclTable()->pclGetFic()->bPasswordProtected());
    EXPECT_EQ(cl.sTexte(1, L"NOM"), "un");
    EXPECT_EQ(cl.sVerifie(), L"");
  }
  // The view's constructor throws on the wrong password, after giving back what it had taken. The
  // good opening above is in its own block, so no view still holds the file when this one is
  // tried.
  EXPECT_EQ(nErreurDe([&] { CVueUpg cl(W(L"client"), pclC, CVueUpg::OUVRE, L"autre"); }), 70407u);
  for (auto* p : {pclA, pclB, pclC}) p->dwRelease();
}

TEST_F(UpgradeTableLocale, AForcedPasswordRewritesTheFileUnderTheNewOne) {
  CTableDesc* pclA = pclDescUpg({{L"NOM", 1, 10, 2, true}});
  CTableDesc* pclB = pclDescUpg({{L"NOM", 1, 10, 2, true}});
  CUpgrade clPlan;
  // The two descriptions are identical, so nothing in the structure calls for a rewrite; the
  // option alone makes bUpgradeRecord true below. It has to be set before vxUpgrade, and the new
  // password comes with xSetNewName.
  clPlan.SetOption(CUpgrade::kOPTION_MOT_DE_PASSE);
  {
    CVueUpg cl(W(L"client"), pclA, CVueUpg::CREE);
    cl.nAjoute([](CVueUpg& v, CRecord* pcl) { v.Texte(pcl, L"NOM", "un"); });
  }
  {
    CVueUpg clAncien(W(L"client"), pclA, CVueUpg::OUVRE);
    CVueUpg clNouveau(W(L"nouveau"), pclB, CVueUpg::FERMEE);
    clPlan.xSetOldName(W(L"client").c_str(), L"", nullptr, false);
    clPlan.xSetNewName(W(L"nouveau").c_str(), L"", L"neuf");
    clNouveau.pclAcces()->vxUpgrade(clAncien.pclAcces(), &clPlan, nullptr, nullptr);
    EXPECT_TRUE(clPlan.bUpgradeRecord());
    clAncien.pclTable()->__CloseFiles();
    clPlan.xTransferFiles();
  }
  CTableDesc* pclC = pclDescUpg({{L"NOM", 1, 10, 2, true}});
  {
    CVueUpg cl(W(L"client"), pclC, CVueUpg::OUVRE, L"neuf");
    EXPECT_TRUE(cl.pclTable()->pclGetFic()->bPasswordProtected());
    EXPECT_EQ(cl.sTexte(1, L"NOM"), "un");
    EXPECT_EQ(cl.sVerifie(), L"");
  }
  EXPECT_EQ(nErreurDe([&] { CVueUpg cl(W(L"client"), pclC, CVueUpg::OUVRE, L"autre"); }), 70407u);
  for (auto* p : {pclA, pclB, pclC}) p->dwRelease();
}

TEST_F(UpgradeTableLocale, WithABackupTheNewNameKeepsThePreviousFiles) {
  CTableDesc* pclA = pclDescUpg({{L"NOM", 1, 10, 2, true}});
  CTableDesc* pclB = pclDescUpg({{L"NOM", 1, 10, 2, true}, {L"N", 4, 4, 8, false}});
  CUpgrade clPlan;
  // With a null path the previous files stay beside the new ones, under the name given to
  // xSetNewName. Without this call xTransferFiles deletes them, as the identifier test checks.
  clPlan.SetBackup(true, nullptr);
  Upgrade(pclA, pclB, [](CVueUpg& cl) { cl.nAjoute([](CVueUpg& v, CRecord* pcl) { v.Texte(pcl, L"NOM", "un"); }); },
          &clPlan);
  CTableDesc* pclC = pclDescUpg({{L"NOM", 1, 10, 2, true}});
  {
    // The name "nouveau" now holds the old set, so it is opened with the old description, without
    // N. "client" below needs the new one.
    CVueUpg cl(W(L"nouveau"), pclC, CVueUpg::OUVRE);
    EXPECT_EQ(cl.sTexte(1, L"NOM"), "un");
    EXPECT_EQ(cl.sVerifie(), L"");
  }
  CTableDesc* pclD = pclDescUpg({{L"NOM", 1, 10, 2, true}, {L"N", 4, 4, 8, false}});
  CVueUpg cl(W(L"client"), pclD, CVueUpg::OUVRE);
  EXPECT_EQ(cl.sTexte(1, L"NOM"), "un");
  for (auto* p : {pclA, pclB, pclC, pclD}) p->dwRelease();
}

// The rebuild's hook that fails.
void UpgEchec() { xThrowError(30, 99, 71507); }

TEST_F(UpgradeTableLocale, AnUpgradeInPlaceRewritesTheIndexAndAFailurePutsTheFormerFilesBack) {
  CTableDesc* pclA = pclDescUpg({{L"NOM", 1, 10, 2, true}, {L"N", 4, 4, 8, false}});
  // N becomes a key: the header and the index change, no record does.
  CTableDesc* pclB = pclDescUpg({{L"NOM", 1, 10, 2, true}, {L"N", 4, 4, 8, true}});
  // N goes down as the record number goes up: record 1 holds 5, record 3 holds 3 and record 5
  // holds 1. The key on N therefore has an order opposite to that of the records, and a rebuild
  // that merely followed the file would not pass the index check.
  const auto Ecrit = [](CVueUpg& cl) {
    for (i32 i = 1; i <= 5; ++i)
      cl.nAjoute([i](CVueUpg& v, CRecord* pcl) {
        v.Texte(pcl, L"NOM", "n");
        v.Nombre(pcl, L"N", 6 - i);
      });
  };
  {
    CVueUpg cl(W(L"client"), pclA, CVueUpg::CREE);
    Ecrit(cl);
  }
  // The bytes are taken once the view is closed, and compared after the failed upgrade. Equality
  // of the whole files shows more than readable records: neither the header nor the index keeps a
  // trace of the attempt.
  const std::vector<u8> tabFic = tabOctets(A("client.fic"));
  const std::vector<u8> tabNdx = tabOctets(A("client.ndx"));
  {
    CVueUpg clAncien(W(L"client"), pclA, CVueUpg::OUVRE);
    CVueUpg clNouveau(W(L"nouveau"), pclB, CVueUpg::FERMEE);
    CUpgrade clPlan;
    clPlan.xSetOldName(W(L"client").c_str(), L"", nullptr, false);
    clPlan.xSetNewName(W(L"nouveau").c_str(), L"", nullptr);
    // The hook is called once a key has been rebuilt, so the failure comes when the index has
    // already been worked on and there is something to put back.
    CTableQB::SetApresCleReindexee(&UpgEchec);
    EXPECT_EQ(nErreurDe([&] {
                clNouveau.pclTable()->xUpgrade(clNouveau.pclAcces(), clAncien.pclAcces(), &clPlan, nullptr, nullptr);
              }),
              71507u);
    CTableQB::SetApresCleReindexee(nullptr);
    EXPECT_FALSE(clPlan.bUpgradeRecord());
    // The old table still reads its files as they were.
    EXPECT_EQ(clAncien.nNombre<i32>(3, L"N"), 3);
  }
  EXPECT_EQ(tabOctets(A("client.fic")), tabFic);
  EXPECT_EQ(tabOctets(A("client.ndx")), tabNdx);
  // The copies kept aside during an upgrade in place are removed once the former files are back; a
  // leftover would otherwise lie beside an intact set.
  EXPECT_FALSE(bExiste("client.fic.bak"));
  {
    // The same upgrade is run again from the restored files, this time without the failing hook,
    // which also shows that the first attempt did not block the next one.
    CVueUpg clAncien(W(L"client"), pclA, CVueUpg::OUVRE);
    CVueUpg clNouveau(W(L"nouveau"), pclB, CVueUpg::FERMEE);
    CUpgrade clPlan;
    clPlan.xSetOldName(W(L"client").c_str(), L"", nullptr, false);
    clPlan.xSetNewName(W(L"nouveau").c_str(), L"", nullptr);
    clNouveau.pclTable()->xUpgrade(clNouveau.pclAcces(), clAncien.pclAcces(), &clPlan, nullptr, nullptr);
    clAncien.pclTable()->__CloseFiles();
    clPlan.xTransferFiles();
  }
  EXPECT_FALSE(bExiste("client.fic.bak"));
  CTableDesc* pclC = pclDescUpg({{L"NOM", 1, 10, 2, true}, {L"N", 4, 4, 8, true}});
  CVueUpg cl(W(L"client"), pclC, CVueUpg::OUVRE);
  EXPECT_EQ(cl.sVerifie(), L"");
  // One tree for each key: NOM and the newly indexed N. Record 5 still holds 1, as no record was
  // rewritten.
  EXPECT_EQ(cl.pclTable()->tabGetBTrees().size(), 2u);
  EXPECT_EQ(cl.nNombre<i32>(5, L"N"), 1);
  for (auto* p : {pclA, pclB, pclC}) p->dwRelease();
}

namespace {

// The directory of temporary files the context of the rebuilt access gives
// while a key is rebuilt; with g_bUpgEchoue the rebuild then fails.
CContext* g_pclUpgContexte = nullptr;
// The hook is a plain function without arguments, so the context it looks at, the directory it
// finds and whether it fails all pass through these globals. The test sets them before installing
// the hook.
std::wstring g_sUpgRepertoire;
bool g_bUpgEchoue = false;
void UpgNoteRepertoire() {
  // Read while the rebuild is running, because by the time xUpgrade returns the context has its
  // own directory back. The copy is made before the possible throw, so a failed run can be checked
  // as well.
  g_sUpgRepertoire = g_pclUpgContexte->pszGetReindexTempDirectory();
  if (g_bUpgEchoue) xThrowError(30, 99, 71507);
}

}  // namespace

// An upgrade rebuilds its indexes with the plan's backup directory as the
// context's directory of temporary files, and puts the context's own back
// after, also when the rebuild fails.
TEST_F(UpgradeTableLocale, TheRebuildOfAnUpgradeWorksInThePlansBackupDirectory) {
  CTableDesc* pclA = pclDescUpg({{L"NOM", 1, 10, 2, true}, {L"N", 4, 4, 8, false}});
  CTableDesc* pclB = pclDescUpg({{L"NOM", 1, 10, 2, true}, {L"N", 4, 4, 8, true}});
  {
    CVueUpg cl(W(L"client"), pclA, CVueUpg::CREE);
    cl.nAjoute([](CVueUpg& v, CRecord* pcl) { v.Nombre(pcl, L"N", 1); });
  }
  const std::wstring sSauvegarde = W(L"sauve/");
  // The failing run goes first: it leaves the set as it was, so the second run can open it again
  // with the old description and succeed.
  for (bool bEchec : {true, false}) {
    CVueUpg clAncien(W(L"client"), pclA, CVueUpg::OUVRE);
    CVueUpg clNouveau(W(L"nouveau"), pclB, CVueUpg::FERMEE);
    // The directory is set on the context of the old view's access, which the rebuild uses. The
    // two views have separate contexts, so setting it through clNouveau would not reach the
    // rebuild.
    CContext* pclContexte = clAncien.pclAcces()->vpclGetContext();
    ASSERT_NE(pclContexte, nullptr);
    pclContexte->SetReindexTempDirectory(L"/travail");
    EXPECT_STREQ(clAncien.pclAcces()->vpszGetReindexTempDirectory(), L"/travail");
    CUpgrade clPlan;
    clPlan.xSetOldName(W(L"client").c_str(), L"", nullptr, false);
    clPlan.xSetNewName(W(L"nouveau").c_str(), L"", nullptr);
    // The plan receives a full name, the directory followed by "x". The rebuild is expected to
    // work in the directory part only, ending with its slash, so "sauve/x" yields "sauve/".
    clPlan.SetBackup(true, (sSauvegarde + L"x").c_str());
    g_pclUpgContexte = pclContexte;
    // Cleared on each turn, or the directory noted by the failing run would satisfy the check of
    // the second run even if the hook were not called.
    g_sUpgRepertoire.clear();
    g_bUpgEchoue = bEchec;
    CTableQB::SetApresCleReindexee(&UpgNoteRepertoire);
    const unsigned n = nErreurDe(
        [&] { clNouveau.pclTable()->xUpgrade(clNouveau.pclAcces(), clAncien.pclAcces(), &clPlan, nullptr, nullptr); });
    CTableQB::SetApresCleReindexee(nullptr);
    EXPECT_EQ(n, bEchec ? 71507u : 0u);
    EXPECT_EQ(g_sUpgRepertoire, sSauvegarde);
    EXPECT_STREQ(pclContexte->pszGetReindexTempDirectory(), L"/travail");
  }
  for (auto* p : {pclA, pclB}) p->dwRelease();
}

TEST_F(UpgradeTableLocale, AnUpgradeInPlaceWithABackupKeepsThePreviousFilesUnderTheNewName) {
  CTableDesc* pclA = pclDescUpg({{L"NOM", 1, 10, 2, true}, {L"N", 4, 4, 8, false}});
  CTableDesc* pclB = pclDescUpg({{L"NOM", 1, 10, 2, true}, {L"N", 4, 4, 8, true}});
  CUpgrade clPlan;
  clPlan.SetBackup(true, nullptr);
  Upgrade(pclA, pclB,
          [](CVueUpg& cl) {
            for (i32 i = 1; i <= 3; ++i)
              cl.nAjoute([i](CVueUpg& v, CRecord* pcl) {
                v.Texte(pcl, L"NOM", "n");
                v.Nombre(pcl, L"N", i);
              });
          },
          &clPlan);
  EXPECT_FALSE(clPlan.bUpgradeRecord());
  CTableDesc* pclC = pclDescUpg({{L"NOM", 1, 10, 2, true}, {L"N", 4, 4, 8, false}});
  {
    CVueUpg cl(W(L"nouveau"), pclC, CVueUpg::OUVRE);
    // The files kept are those from before the upgrade, hence one tree only and the old
    // description. The upgraded set under "client" has two trees, one for NOM and one for N.
    EXPECT_EQ(cl.pclTable()->tabGetBTrees().size(), 1u);
    EXPECT_EQ(cl.nNombre<i32>(3, L"N"), 3);
    EXPECT_EQ(cl.sVerifie(), L"");
  }
  CTableDesc* pclD = pclDescUpg({{L"NOM", 1, 10, 2, true}, {L"N", 4, 4, 8, true}});
  CVueUpg cl(W(L"client"), pclD, CVueUpg::OUVRE);
  EXPECT_EQ(cl.pclTable()->tabGetBTrees().size(), 2u);
  EXPECT_EQ(cl.sVerifie(), L"");
  for (auto* p : {pclA, pclB, pclC, pclD}) p->dwRelease();
}

// A persisted computed item of the new description is computed for each
// record; when that fails the new files go and the old set stays whole.
TEST_F(UpgradeTableLocale, AFailedRewriteDeletesTheNewFilesAndLeavesTheOldOnes) {
  // Declared before the descriptions and views so that it is still there when they are used: the
  // value expression of TOTAL is evaluated through it.
  CFakeRequeteManager clSQL;
  const auto Nouvelle = [] {
    CTableDesc* pcl = pclDescUpg({{L"NOM", 1, 10, 2, true}, {L"TOTAL", 4, 4, 8, false}});
    pcl->pclGetItem(L"TOTAL")->xSetValueExpression(L"NOM+1", true, true);
    return pcl;
  };
  CTableDesc* pclA = pclDescUpg({{L"NOM", 1, 10, 2, true}});
  CTableDesc* pclB = Nouvelle();
  {
    CVueUpg cl(W(L"client"), pclA, CVueUpg::CREE);
    for (const char* psz : {"un", "deux"}) cl.nAjoute([psz](CVueUpg& v, CRecord* pcl) { v.Texte(pcl, L"NOM", psz); });
  }
  {
    CVueUpg clAncien(W(L"client"), pclA, CVueUpg::OUVRE);
    CVueUpg clNouveau(W(L"nouveau"), pclB, CVueUpg::FERMEE);
    CUpgrade clPlan;
    clPlan.xSetOldName(W(L"client").c_str(), L"", nullptr, false);
    clPlan.xSetNewName(W(L"nouveau").c_str(), L"", nullptr);
    // Prepares the next evaluation to fail with 70001. The code must come out of vxUpgrade
    // unchanged, and the call count checked below shows that the error comes from the evaluation
    // and not from an earlier step.
    clSQL.m_stProchaine.bEvalue = false;
    clSQL.m_stProchaine.nErreurEvaluation = 70001;
    EXPECT_EQ(test::nErreurDe([&] { clNouveau.pclAcces()->vxUpgrade(clAncien.pclAcces(), &clPlan, nullptr, nullptr); }), 70001u);
    EXPECT_GT(clSQL.m_nAppels, 0);
    EXPECT_FALSE(bExiste("nouveau.fic"));
    EXPECT_FALSE(bExiste("nouveau.ndx"));
    // The old file is not locked any more: it takes a write.
    clAncien.nAjoute([](CVueUpg& v, CRecord* pcl) { v.Texte(pcl, L"NOM", "trois"); });
    EXPECT_EQ(clAncien.sTexte(2, L"NOM"), "deux");
  }
  {
    CVueUpg cl(W(L"client"), pclA, CVueUpg::OUVRE);
    // Two records from the start plus the one added after the failure. The added record went
    // through the view that was open during the failed upgrade, and the index has followed it.
    EXPECT_EQ(cl.pclTable()->pclGetFic()->xllGetRecordCountInFile(), 3);
    EXPECT_EQ(cl.sVerifie(), L"");
  }
  pclA->dwRelease();
  pclB->dwRelease();
}

// Two sets of files by hand, for the exchange alone.
class EchangeUpgrade : public FichiersQB {
 protected:
  // The stream closes at the end of the function, so the content is on disk for the next call. An
  // existing file is replaced, not extended.
  void Ecrit(const char* psz, const std::string& s) {
    std::ofstream f(A(psz), std::ios::binary);
    f << s;
  }
  std::string sLit(const char* psz) {
    std::ifstream f(A(psz), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  // Sets by hand what vxUpgrade works out from two descriptions. EndOfBuild comes last, once all
  // the marks are set. No call names the records, yet with the memo marked the data files are
  // exchanged too; the in-place test leaves UpgradeMemo out and finds bUpgradeRecord false.
  void Plan(CUpgrade* pcl) {
    pcl->xSetOldName(W(L"client").c_str(), L"", nullptr, false);
    pcl->xSetNewName(W(L"nouveau").c_str(), L"", nullptr);
    pcl->UpgradeIndex();
    pcl->UpgradeMemo();
    pcl->OldTableWithIndex();
    pcl->NewTableWithIndex();
    pcl->OldTableWithMemo();
    pcl->NewTableWithMemo();
    pcl->EndOfBuild();
  }
};

TEST_F(EchangeUpgrade, AFailedMemoExchangePutsTheDataAndIndexFilesBack) {
  Ecrit("client.fic", "A-fic");
  Ecrit("client.ndx", "A-ndx");
  Ecrit("client.mmo", "A-mmo");
  Ecrit("nouveau.fic", "B-fic");
  // "nouveau.mmo" is deliberately not written although the plan announces a memo file, so the
  // exchange meets a missing file: system error 2, no such file.
  Ecrit("nouveau.ndx", "B-ndx");
  CUpgrade cl;
  Plan(&cl);
  {
    // xSwapFiles alone undoes its partial exchange and leaves both sets where they were.
    // xTransferFiles below fails in the same way, but also deletes the new set, since no backup
    // was asked for.
    const ::vj::test::STErreurDe stErreur = ::vj::test::stErreurDe([&] { (void)CTableQB::xSwapFiles(&cl); });
    EXPECT_EQ(stErreur.nSysteme, 2u);
    EXPECT_TRUE(stErreur.bAMessage(28124));
  }
  EXPECT_EQ(sLit("client.fic"), "A-fic");
  EXPECT_EQ(sLit("client.ndx"), "A-ndx");
  EXPECT_EQ(sLit("client.mmo"), "A-mmo");
  EXPECT_EQ(sLit("nouveau.fic"), "B-fic");
  EXPECT_EQ(sLit("nouveau.ndx"), "B-ndx");
  EXPECT_FALSE(std::filesystem::exists(A("client.fic.upg")));
  // Without a backup the new set goes with the failure.
  {
    const ::vj::test::STErreurDe stErreur = ::vj::test::stErreurDe([&] { (void)cl.xTransferFiles(); });
    EXPECT_EQ(stErreur.nSysteme, 2u);
    EXPECT_TRUE(stErreur.bAMessage(28124));
  }
  EXPECT_FALSE(std::filesystem::exists(A("nouveau.fic")));
  EXPECT_EQ(sLit("client.fic"), "A-fic");
}

// Each file carries its set and its extension as content, for instance "A-ndx", so a file that
// ends under the wrong name or with the wrong extension is told apart at once.
TEST_F(EchangeUpgrade, TheExchangeLeavesTheOldNameWithTheUpgradedFiles) {
  for (const char* psz : {"fic", "ndx", "mmo"}) {
    Ecrit((std::string("client.") + psz).c_str(), std::string("A-") + psz);
    Ecrit((std::string("nouveau.") + psz).c_str(), std::string("B-") + psz);
  }
  CUpgrade cl;
  Plan(&cl);
  // The backup is what leaves the old set under "nouveau" for the last comparison; otherwise those
  // three files would be deleted after the exchange.
  cl.SetBackup(true, nullptr);
  cl.xTransferFiles();
  for (const char* psz : {"fic", "ndx", "mmo"}) {
    EXPECT_EQ(sLit((std::string("client.") + psz).c_str()), std::string("B-") + psz);
    EXPECT_EQ(sLit((std::string("nouveau.") + psz).c_str()), std::string("A-") + psz);
  }
}

// The old table has both indexes and the new one has none, and the records are not rewritten. The
// transfer therefore swaps nothing: it deletes client.ndx and client.ftx and leaves the data and
// memo files alone. No "nouveau" file exists at any time.
TEST_F(EchangeUpgrade, InPlaceTheIndexesTheNewTableLacksAreDeleted) {
  for (const char* psz : {"fic", "ndx", "ftx", "mmo"}) Ecrit((std::string("client.") + psz).c_str(), "A");
  CUpgrade cl;
  cl.xSetOldName(W(L"client").c_str(), L"", nullptr, false);
  cl.xSetNewName(W(L"nouveau").c_str(), L"", nullptr);
  cl.UpgradeIndex();
  cl.OldTableWithIndex();
  cl.OldTableWithFTIndex();
  cl.OldTableWithMemo();
  cl.NewTableWithMemo();
  cl.EndOfBuild();
  ASSERT_FALSE(cl.bUpgradeRecord());
  cl.xTransferFiles();
  EXPECT_TRUE(std::filesystem::exists(A("client.fic")));
  EXPECT_FALSE(std::filesystem::exists(A("client.ndx")));
  EXPECT_FALSE(std::filesystem::exists(A("client.ftx")));
  EXPECT_TRUE(std::filesystem::exists(A("client.mmo")));
}

TEST_F(UpgradeTableLocale, ASetWhoseExchangeWasCutShortIsRefused) {
  CTableDesc* pclA = pclDescUpg({{L"NOM", 1, 10, 2, true}});
  {
    CVueUpg cl(W(L"client"), pclA, CVueUpg::CREE);
  }
  // An empty mark says that a change had begun but not how to undo it, so the opening is refused
  // with 72105. The set itself is intact: once the mark is removed the same opening succeeds.
  std::ofstream(A("client.fic.upg")).close();
  EXPECT_EQ(nErreurDe([&] { CVueUpg cl(W(L"client"), pclA, CVueUpg::OUVRE); }), 72105u);
  std::filesystem::remove(A("client.fic.upg"));
  EXPECT_EQ(nErreurDe([&] { CVueUpg cl(W(L"client"), pclA, CVueUpg::OUVRE); }), 0u);
  // Files made anew are whole: the mark left goes with their creation.
  std::ofstream(A("client.fic.upg")).close();
  { CVueUpg cl(W(L"client"), pclA, CVueUpg::CREE); }
  EXPECT_FALSE(bExiste("client.fic.upg"));
  EXPECT_EQ(nErreurDe([&] { CVueUpg cl(W(L"client"), pclA, CVueUpg::OUVRE); }), 0u);
  pclA->dwRelease();
}

}  // namespace

}  // namespace vj::test

namespace vj::test {

namespace {

// The child's steps: each reports, the one asked for waits there to be
// killed.
int& nUpgCrashCible() {
  // -1 means stop nowhere: steps are counted from 1, so the comparison in UpgCrashEtape is never
  // true and the child runs to its end.
  static int s_n = -1;
  return s_n;
}
int& nUpgCrashVus() {
  static int s_n = 0;
  return s_n;
}
void UpgCrashEtape() {
  // The step is reported before the wait, so the parent knows the child stands exactly there when
  // it kills it. pause returns after a handled signal, hence the endless loop around it.
  const int n = ++nUpgCrashVus();
  CProcessusEnfant::Rapporte(n);
  if (n == nUpgCrashCible())
    for (;;) ::pause();
}

constexpr int kUPG_CRASH_ENR = 20;

std::vector<STItemUpg> tabUpgCrashAncien() { return {{L"NOM", 1, 10, 2, true}, {L"N", 4, 4, 8, false}}; }
// The rewriting road: a longer key; in place: one more key.
std::vector<STItemUpg> tabUpgCrashNouveau(bool bEnPlace) {
  // In place, N only becomes a key and the records stay as they are. On the other road NOM grows
  // from 10 to 20 bytes, which changes each record and so requires a new set.
  if (bEnPlace) return {{L"NOM", 1, 10, 2, true}, {L"N", 4, 4, 8, true}};
  return {{L"NOM", 1, 20, 2, true}, {L"N", 4, 4, 8, false}};
}

class UpgradeCrash : public FichiersQB {
 protected:
  void TearDown() override {
    CTableQB::SetApresCleReindexee(nullptr);
    CTableQB::SetApresEtapeUpgrade(nullptr);
  }
  void Copie(const char* pszDe, const char* pszVers) {
    std::filesystem::copy_file(A(pszDe), A(pszVers), std::filesystem::copy_options::overwrite_existing);
  }
  // The files of the model, the records written once.
  void Modele() {
    // The model is written once and then only copied by Remet, so each kill starts from the same
    // bytes without creating the table again. The names run from "nom101" to "nom120", all of the
    // same length and in record order.
    CTableDesc* pcl = pclDescUpg(tabUpgCrashAncien());
    {
      CVueUpg cl(W(L"modele"), pcl, CVueUpg::CREE);
      for (int i = 1; i <= kUPG_CRASH_ENR; ++i)
        cl.nAjoute([i](CVueUpg& v, CRecord* pclEnr) {
          v.Texte(pclEnr, L"NOM", ("nom" + std::to_string(100 + i)).c_str());
          v.Nombre(pclEnr, L"N", static_cast<i32>(i));
        });
    }
    pcl->dwRelease();
  }
  void Remet() {
    // Everything a killed child may leave is removed before the copies are put in place. A
    // leftover client.fic.upg would make the next opening refuse or undo a set it has nothing to
    // do with. Removing a file that does not exist is not an error.
    for (const char* psz : {"client.fic.upg", "client.fic.bak", "client.ndx.bak", "nouveau.fic", "nouveau.ndx"})
      std::filesystem::remove(A(psz));
    Copie("modele.fic", "client.fic");
    Copie("modele.ndx", "client.ndx");
  }
  // In the child: the whole upgrade, the files put in place.
  int nUpgrade(bool bEnPlace, int nCible) {
    nUpgCrashCible() = nCible;
    nUpgCrashVus() = 0;
    // Both hooks lead to the same function, so exchange steps and rebuilt keys share one
    // numbering. The counter is reset just above so that step n means the same thing in each
    // child.
    CTableQB::SetApresEtapeUpgrade(&UpgCrashEtape);
    CTableQB::SetApresCleReindexee(&UpgCrashEtape);
    CTableDesc* pclA = pclDescUpg(tabUpgCrashAncien());
    CTableDesc* pclB = pclDescUpg(tabUpgCrashNouveau(bEnPlace));
    {
      CVueUpg clAncien(W(L"client"), pclA, CVueUpg::OUVRE);
      CVueUpg clNouveau(W(L"nouveau"), pclB, CVueUpg::FERMEE);
      CUpgrade clPlan;
      clPlan.xSetOldName(W(L"client").c_str(), L"", nullptr, false);
      clPlan.xSetNewName(W(L"nouveau").c_str(), L"", nullptr);
      clNouveau.pclAcces()->vxUpgrade(clAncien.pclAcces(), &clPlan, nullptr, nullptr);
      clAncien.pclTable()->__CloseFiles();
      clPlan.xTransferFiles();
    }
    pclA->dwRelease();
    pclB->dwRelease();
    return 0;
  }
  // Whether the set opens whole under that description (its records and
  // its index as written); the error of its open otherwise.
  unsigned int nOuvreEntier(const std::vector<STItemUpg>& tab, bool* pbEntier) {
    // Two answers are needed: a result of 0 with *pbEntier false means the set opened but its
    // records or index are not those written, while a nonzero result is the error of the opening
    // itself. The flag is cleared first, so an exception leaves it false.
    CTableDesc* pcl = pclDescUpg(tab);
    *pbEntier = false;
    const unsigned int n = nErreurDe([&] {
      CVueUpg cl(W(L"client"), pcl, CVueUpg::OUVRE);
      // The number of records is checked first, and the loop stops at the first difference, so no
      // record beyond the end of a shorter file is read.
      bool b = cl.pclTable()->pclGetFic()->xllGetRecordCountInFile() == kUPG_CRASH_ENR;
      for (int i = 1; b && i <= kUPG_CRASH_ENR; ++i)
        b = cl.sTexte(i, L"NOM") == "nom" + std::to_string(100 + i) && cl.nNombre<i32>(i, L"N") == i;
      *pbEntier = b && cl.sVerifie().empty();
    });
    pcl->dwRelease();
    return n;
  }
  // Kills the upgrade at each of its steps in turn (twice over): each
  // time the old set or the new one opens whole (a cut exchange undone),
  // or, in place, the set is refused while its mark says it was being
  // changed.
  void Execute(bool bEnPlace) {
    Modele();
    Remet();
    int nEtapes = 0;
    {
      // A first child runs without stopping, only to learn how many steps this road has. The kills
      // then adapt by themselves when steps are added to the upgrade.
      CProcessusEnfant cl([&] { return nUpgrade(bEnPlace, -1); });
      ASSERT_EQ(cl.nAttend(), 0);
      nEtapes = static_cast<int>(cl.tabRapports().size());
    }
    ASSERT_GT(nEtapes, 2);
    int nAncien = 0;
    int nNouveau = 0;
    int nRefuse = 0;
    int nRepris = 0;
    for (int nTour = 0; nTour < 2 * nEtapes; ++nTour) {
      // With 7 steps, turns 0 to 6 give targets 1 to 7 and turns 7 to 13 give them again.
      const int nCible = nTour % nEtapes + 1;
      Remet();
      {
        CProcessusEnfant cl([&] { return nUpgrade(bEnPlace, nCible); });
        // The parent waits until the child has reported the target step, then kills it there.
        // Killing earlier would stop the child at a step chosen by chance.
        ASSERT_TRUE(cl.bAttendRapports(static_cast<std::size_t>(nCible), 120000)) << nCible;
        cl.Tue();
      }
      if (std::filesystem::exists(A("client.fic.upg"))) {
        // The note of a cut exchange puts the old set back at its open; the
        // mark of a rewrite in place, which says nothing, refuses the set.
        bool b = false;
        // Opening is itself the repair: for a cut exchange it puts the old set back and removes
        // the mark, so the old description is the one to try first. An error means the mark could
        // not be used to undo anything.
        const unsigned int n = nOuvreEntier(tabUpgCrashAncien(), &b);
        if (n == 0) {
          EXPECT_FALSE(bEnPlace) << nCible;
          EXPECT_TRUE(b) << nCible;
          EXPECT_FALSE(std::filesystem::exists(A("client.fic.upg"))) << nCible;
          ++nRepris;
          continue;
        }
        // A refused set must be refused under both descriptions, with the same code, so that
        // neither the old program nor the new one works on files that are half changed.
        EXPECT_EQ(n, 72105u) << nCible;
        EXPECT_EQ(nOuvreEntier(tabUpgCrashNouveau(bEnPlace), &b), 72105u) << nCible;
        ++nRefuse;
        continue;
      }
      bool bNouveau = false;
      // Without a mark the set is finished or untouched. The new description is tried first and
      // counts only if the content is whole as well; otherwise the set has to be whole under the
      // old one.
      if (nOuvreEntier(tabUpgCrashNouveau(bEnPlace), &bNouveau) == 0 && bNouveau) {
        ++nNouveau;
        continue;
      }
      bool bAncien = false;
      EXPECT_EQ(nOuvreEntier(tabUpgCrashAncien(), &bAncien), 0u) << nCible;
      EXPECT_TRUE(bAncien) << nCible;
      ++nAncien;
    }
    // Every kind of ending was met: in place some sets are refused, while
    // every cut exchange is undone.
    EXPECT_GT(nAncien, 0);
    // These counts keep the loop from passing without having met the cases it is about: if no kill
    // fell during an exchange, nRepris would be 0 and the test would fail.
    if (bEnPlace) {
      EXPECT_GT(nRefuse, 0);
    } else {
      EXPECT_EQ(nRefuse, 0);
      EXPECT_GT(nRepris, 0);
    }
    EXPECT_GT(nNouveau, 0);
  }
};

TEST_F(UpgradeCrash, AKilledRewriteLeavesAWholeSet) { Execute(false); }

// While another process upgrades the file, a write of it is refused on
// its lock; once the upgrader is gone, the file takes writes again.
TEST_F(UpgradeCrash, AnotherProcessCannotWriteTheFileBeingUpgraded) {
  Modele();
  Remet();
  // The child is held at step 5 of the rewriting road and stays alive, so its lock on the file
  // lasts through the first attempt to write.
  CProcessusEnfant clEnfant([&] { return nUpgrade(false, 5); });
  ASSERT_TRUE(clEnfant.bAttendRapports(5, 120000));
  CTableDesc* pclA = pclDescUpg(tabUpgCrashAncien());
  {
    CVueUpg cl(W(L"client"), pclA, CVueUpg::OUVRE);
    // Opening the file is allowed during the upgrade, only the write is refused, with 71311.
    // xHAjoute is called directly because nAjoute passes no option, and kOPT_SANS_ESSAI is wanted
    // here.
    const unsigned int n = nErreurDe([&] {
      CRecord* pcl = cl.pclAcces()->vpclGetCurrentRecord();
      cl.Texte(pcl, L"NOM", "intrus");
      cl.pclAcces()->xHAjoute(CTableQB::kOPT_SANS_ESSAI);
    });
    EXPECT_EQ(n, 71311u) << n;
    // The system drops a dead process's locks, so the same view, without being reopened, can write
    // just after the kill.
    clEnfant.Tue();
    EXPECT_EQ(nErreurDe([&] { cl.nAjoute([](CVueUpg& v, CRecord* pcl) { v.Texte(pcl, L"NOM", "apres"); }); }), 0u);
  }
  pclA->dwRelease();
}

TEST_F(UpgradeCrash, AKilledUpgradeInPlaceLeavesAWholeSetOrARefusedOne) { Execute(true); }

}  // namespace

}  // namespace vj::test

namespace vj::test {

namespace {

// Memo contents are strings of the module's allocator.
class UpgradeMemos : public UpgradeTableLocale {
 protected:
  // The new memo object is handed to the record, and nothing here deletes it. n counts the memo
  // items alone, not all items: in the notes description TEXTE is 0 and, where present, IMAGE is
  // 1.
  static void Memo(CRecord* pcl, u32 n, const std::string& s) {
    auto* pclMemo = new CMemoQBText();
    pclMemo->SetData(reinterpret_cast<const u8*>(s.data()), static_cast<u32>(s.size()));
    pcl->SetMemo(n, pclMemo);
    pcl->SetMemoDefine(n, CRecord::kMEMO_DEFINI_UTILISATEUR);
  }
  static std::string sMemo(const CRecord* pcl, u32 n) {
    const CRecord::stMEMODEFINE* pst = pcl->pstGetMemoDefine(n);
    auto* pclMemo = pst != nullptr ? dynamic_cast<CMemoQBText*>(pst->pclMemo) : nullptr;
    if (pclMemo == nullptr) return "<none>";
    return std::string(reinterpret_cast<const char*>(pclMemo->xpbyGetBuf()), pclMemo->xdwGetSize());
  }
  static void Ecrit(CVueUpg& cl) {
    const std::pair<const char*, const char*> tab[] = {{"A1", "premier texte"}, {"B2", "un second texte plus long"}};
    for (const auto& st : tab)
      cl.nAjoute([&st](CVueUpg& v, CRecord* pcl) {
        v.Texte(pcl, L"CODE", st.first);
        Memo(pcl, 0, st.second);
      });
  }
  static CTableDesc* pclNotes(const std::vector<STItemUpg>& tabPlus) {
    // Of each added item only the name, storage type and size are used here; the engine type and
    // the key flag of STItemUpg are ignored. An item that must be a key has to go through
    // pclDescUpg.
    CTableDesc* pcl = pclDescNotes(false);
    for (const STItemUpg& st : tabPlus) pcl->pclAddItem(new CItem(st.pszNom, st.nStockage, st.nTaille));
    pcl->ReComputeRecordSize();
    pcl->__UpdateTabKey();
    pcl->__UpdateTabMemo();
    return pcl;
  }

  // The allocator is declared before the object that installs it, so it is built first and
  // destroyed last. The other order would leave a destroyed allocator installed for a moment.
  CFakeStrMemAlloc m_clAlloc;
  CInstalleStrMemAlloc m_clAllocInstalle{&m_clAlloc};
};

// Adding a number changes the records but no memo, so client.mmo stays where it is and the
// rewritten records still find their texts in it. A new memo file under "nouveau" is never made.
TEST_F(UpgradeMemos, AMemoNotRewrittenStaysInTheOldMemoFile) {
  CTableDesc* pclA = pclNotes({});
  CTableDesc* pclB = pclNotes({{L"N", 4, 4, 8, false}});
  CUpgrade clPlan;
  Upgrade(pclA, pclB, &Ecrit, &clPlan);
  EXPECT_TRUE(clPlan.bUpgradeRecord());
  EXPECT_FALSE(clPlan.bUpgradeMemo());
  EXPECT_TRUE(bExiste("client.mmo"));
  EXPECT_FALSE(bExiste("nouveau.mmo"));
  CTableDesc* pclC = pclNotes({{L"N", 4, 4, 8, false}});
  CVueUpg cl(W(L"client"), pclC, CVueUpg::OUVRE);
  EXPECT_EQ(sMemo(cl.pclLit(1), 0), "premier texte");
  EXPECT_EQ(sMemo(cl.pclLit(2), 0), "un second texte plus long");
  for (auto* p : {pclA, pclB, pclC}) p->dwRelease();
}

// A second memo item changes what the memo file has to hold, so the memos are copied into a new
// file. TEXTE keeps its content at index 0, and the added AUTRE, at index 1, has none in the old
// records.
TEST_F(UpgradeMemos, ARewrittenMemoGoesIntoTheNewMemoFile) {
  CTableDesc* pclA = pclNotes({});
  CTableDesc* pclB = pclNotes({{L"AUTRE", CItem::TYPE_MEMO_TEXTE, 8, 0, false}});
  CUpgrade clPlan;
  Upgrade(pclA, pclB, &Ecrit, &clPlan);
  EXPECT_TRUE(clPlan.bUpgradeMemo());
  EXPECT_FALSE(bExiste("nouveau.mmo"));
  CTableDesc* pclC = pclNotes({{L"AUTRE", CItem::TYPE_MEMO_TEXTE, 8, 0, false}});
  CVueUpg cl(W(L"client"), pclC, CVueUpg::OUVRE);
  EXPECT_EQ(sMemo(cl.pclLit(1), 0), "premier texte");
  EXPECT_EQ(sMemo(cl.pclLit(1), 1), "<none>");
  EXPECT_EQ(sMemo(cl.pclLit(2), 0), "un second texte plus long");
  EXPECT_EQ(cl.sVerifie(), L"");
  for (auto* p : {pclA, pclB, pclC}) p->dwRelease();
}

TEST_F(UpgradeMemos, ARewrittenBinaryMemoKeepsItsInformation) {
  CTableDesc* pclA = pclDescNotes(true);
  CTableDesc* pclB = pclDescNotes(true);
  pclB->pclAddItem(new CItem(L"AUTRE", CItem::TYPE_MEMO_TEXTE, 8));
  pclB->ReComputeRecordSize();
  pclB->__UpdateTabMemo();
  CUpgrade clPlan;
  Upgrade(pclA, pclB,
          [pclA](CVueUpg& cl) {
            cl.nAjoute([pclA](CVueUpg& v, CRecord* pcl) {
              v.Texte(pcl, L"CODE", "A1");
              Memo(pcl, 0, "texte");
              auto* pclImage = new CMemoQBBinary(pclA->pclGetItem(L"IMAGE"));
              pclImage->SetData(reinterpret_cast<const u8*>("\x01\x02\x03"), 3);
              pclImage->xSetUserInfo(L"note");
              pcl->SetMemo(1, pclImage);
              pcl->SetMemoDefine(1, CRecord::kMEMO_DEFINI_UTILISATEUR);
            });
          },
          &clPlan);
  EXPECT_TRUE(clPlan.bUpgradeMemo());
  CTableDesc* pclC = pclDescNotes(true);
  pclC->pclAddItem(new CItem(L"AUTRE", CItem::TYPE_MEMO_TEXTE, 8));
  pclC->ReComputeRecordSize();
  pclC->__UpdateTabMemo();
  CVueUpg cl(W(L"client"), pclC, CVueUpg::OUVRE);
  CRecord* pcl = cl.pclLit(1);
  EXPECT_EQ(sMemo(pcl, 0), "texte");
  // The user information belongs to the memo's header, so that header is read explicitly before
  // the memo is fetched. The pointer taken on the next line depends on this call having been made.
  cl.pclAcces()->vxReadItemMemoHeader(pcl, pclC->pclGetItem(L"IMAGE"), 1, true, true);
  const CRecord::stMEMODEFINE* pst = pcl->pstGetMemoDefine(1);
  auto* pclImage = pst != nullptr ? dynamic_cast<CMemoQBBinary*>(pst->pclMemo) : nullptr;
  ASSERT_NE(pclImage, nullptr);
  EXPECT_EQ(pclImage->vxdwGetSizeInHeader(), 3u);
  ASSERT_NE(pclImage->vpszGetUserInfo(), nullptr);
  EXPECT_STREQ(pclImage->vpszGetUserInfo(), L"note");
  for (auto* p : {pclA, pclB, pclC}) p->dwRelease();
}

TEST_F(UpgradeMemos, ATextMemoMadeATextKeepsItsBeginning) {
  CTableDesc* pclA = pclNotes({});
  CTableDesc* pclB = pclDescUpg({{L"CODE", 1, 10, 2, true}, {L"TEXTE", 1, 16, 2, false}});
  CUpgrade clPlan;
  Upgrade(pclA, pclB, &Ecrit, &clPlan);
  CTableDesc* pclC = pclDescUpg({{L"CODE", 1, 10, 2, true}, {L"TEXTE", 1, 16, 2, false}});
  CVueUpg cl(W(L"client"), pclC, CVueUpg::OUVRE);
  EXPECT_EQ(cl.sTexte(1, L"TEXTE"), "premier texte");
  // The item has 16 bytes, so 15 characters and the final zero remain: "un second texte plus long"
  // is cut after "un second texte". The first text has 13 characters and fits whole.
  EXPECT_EQ(cl.sTexte(2, L"TEXTE"), "un second texte");
  for (auto* p : {pclA, pclB, pclC}) p->dwRelease();
}

}  // namespace

}  // namespace vj::test

// The set moved to the new description's name once in place: every file
// of it goes, none is replaced, and a kill part-way leaves the set whole
// under one name whichever name is opened next.
namespace vj::test {

namespace {

TEST_F(UpgradeMemos, TheUpgradedSetMovesToTheNewNameWithItsRecordsAndMemos) {
  CTableDesc* pclA = pclNotes({});
  CTableDesc* pclB = pclNotes({{L"N", 4, 4, 8, false}});
  CUpgrade clPlan;
  Upgrade(pclA, pclB, &Ecrit, &clPlan);
  // xMoveToName moves the files that the plan says the new table has, so a plan without the memo
  // flag would leave client.mmo behind and the checks below would fail for another reason.
  ASSERT_TRUE(clPlan.bNewTableWithMemo());
  clPlan.xMoveToName(W(L"renomme").c_str(), L"");
  for (const char* psz : {"client.fic", "client.ndx", "client.mmo", "client.fic.upg", "renomme.fic.upg"})
    EXPECT_FALSE(bExiste(psz)) << psz;
  EXPECT_TRUE(bExiste("renomme.fic"));
  EXPECT_TRUE(bExiste("renomme.mmo"));
  EXPECT_EQ(bExiste("renomme.ndx"), clPlan.bNewTableWithIndex());
  CTableDesc* pclC = pclNotes({{L"N", 4, 4, 8, false}});
  {
    CVueUpg cl(W(L"renomme"), pclC, CVueUpg::OUVRE);
    EXPECT_EQ(cl.pclTable()->pclGetFic()->xllGetRecordCountInFile(), 2);
    EXPECT_EQ(sMemo(cl.pclLit(1), 0), "premier texte");
    EXPECT_EQ(sMemo(cl.pclLit(2), 0), "un second texte plus long");
    EXPECT_EQ(cl.sVerifie(), L"");
  }
  for (auto* p : {pclA, pclB, pclC}) p->dwRelease();
}

class RenommeUpgrade : public EchangeUpgrade {
 protected:
  void Quatre(const char* pszBase, const char* pszContenu) {
    // The content names the original extension, so a data file that has become "renomme.dat" can
    // still be recognised by "A-fic".
    for (const char* psz : {"fic", "ndx", "ftx", "mmo"})
      Ecrit((std::string(pszBase) + "." + psz).c_str(), std::string(pszContenu) + psz);
  }
  // Hides the Plan of EchangeUpgrade: for a move only the files of the new table count, here the
  // data file and its three companions, and the name change is noted as well. Nothing is marked
  // for rewriting.
  void Plan(CUpgrade* pcl) {
    pcl->xSetOldName(W(L"client").c_str(), L"", nullptr, false);
    pcl->xSetNewName(W(L"nouveau").c_str(), L"", nullptr);
    pcl->NewTableWithIndex();
    pcl->NewTableWithFTIndex();
    pcl->NewTableWithMemo();
    pcl->SetNameChange();
  }
};

TEST_F(RenommeUpgrade, TheFourFilesMoveUnderTheNewNameAndNoneStays) {
  Quatre("client", "A-");
  CUpgrade cl;
  Plan(&cl);
  // The second argument replaces the extension of the data file only; index, full-text and memo
  // files keep theirs. The mark follows the data file's name, hence renomme.dat.upg below.
  cl.xMoveToName(W(L"renomme").c_str(), L".dat");
  for (const char* psz : {"dat", "ndx", "ftx", "mmo"}) {
    EXPECT_EQ(sLit((std::string("renomme.") + psz).c_str()), std::string("A-") + (psz[0] == 'd' ? "fic" : psz));
    EXPECT_FALSE(std::filesystem::exists(A((std::string("client.") + (psz[0] == 'd' ? "fic" : psz)).c_str())));
  }
  EXPECT_FALSE(std::filesystem::exists(A("client.fic.upg")));
  EXPECT_FALSE(std::filesystem::exists(A("renomme.dat.upg")));
}

TEST_F(RenommeUpgrade, OnlyTheFilesTheNewTableHasMoveAndAFileUnderTheNewNameStopsTheMove) {
  Quatre("client", "A-");
  {
    // Only the memo is declared, so the data and memo files move. client.ndx stays, and the
    // stranger renomme.ftx does not stop the move because no full-text index is to go there.
    CUpgrade cl;
    cl.xSetOldName(W(L"client").c_str(), L"", nullptr, false);
    cl.NewTableWithMemo();
    Ecrit("renomme.ftx", "B-ftx");  // not the new table's: left alone
    cl.xMoveToName(W(L"renomme").c_str(), L"");
    EXPECT_EQ(sLit("renomme.fic"), "A-fic");
    EXPECT_EQ(sLit("renomme.mmo"), "A-mmo");
    EXPECT_EQ(sLit("renomme.ftx"), "B-ftx");
    EXPECT_EQ(sLit("client.ndx"), "A-ndx");
    EXPECT_FALSE(std::filesystem::exists(A("renomme.ndx")));
  }
  // A file already under the new name is not replaced: nothing moves.
  Quatre("client", "C-");
  // This time the memo file's target exists and the plan has a memo. The move is refused with
  // system error 17, file exists, before anything changes place, so all four files are still under
  // "client".
  Ecrit("autre.mmo", "D-mmo");
  CUpgrade cl;
  Plan(&cl);
  {
    const ::vj::test::STErreurDe stErreur = ::vj::test::stErreurDe([&] { (void)cl.xMoveToName(W(L"autre").c_str(), L""); });
    EXPECT_EQ(stErreur.nSysteme, 17u);
    EXPECT_TRUE(stErreur.bAMessage(28140));
  }
  for (const char* psz : {"fic", "ndx", "ftx", "mmo"})
    EXPECT_EQ(sLit((std::string("client.") + psz).c_str()), std::string("C-") + psz);
  EXPECT_EQ(sLit("autre.mmo"), "D-mmo");
  EXPECT_FALSE(std::filesystem::exists(A("autre.fic")));
  EXPECT_FALSE(std::filesystem::exists(A("client.fic.upg")));
  EXPECT_FALSE(std::filesystem::exists(A("autre.fic.upg")));
}

// The notes a cut move leaves, by hand: the new name's follows the old
// name's; while the old name's is there either undoes the move, once it
// is gone the new name's goes alone.
TEST_F(RenommeUpgrade, TheNoteOfTheNewNameUndoesTheMoveOnlyWhileTheOldNamesIsThere) {
  const std::wstring sA = W(L"client.fic"), sB = W(L"renomme.fic");
  const std::wstring sAm = W(L"client.mmo"), sBm = W(L"renomme.mmo");
  const auto Notes = [&](bool bAncienne) {
    Ecrit("client.fic", "A-fic");
    Ecrit("client.mmo", "A-mmo");
    std::vector<CNoteEchange::STPartie> tabA(2), tabB(2);
    // The two notes describe the same files in opposite directions: the old name's note gives old
    // then new, the new name's gives new then old. In each the data file comes after the memo
    // file.
    ASSERT_TRUE(CNoteEchange::bPartie(CNoteEchange::GENRE_VERS_NOUVEAU, sAm, sBm, &tabA[0]));
    ASSERT_TRUE(CNoteEchange::bPartie(CNoteEchange::GENRE_VERS_NOUVEAU, sA, sB, &tabA[1]));
    ASSERT_TRUE(CNoteEchange::bPartie(CNoteEchange::GENRE_VERS_ANCIEN, sBm, sAm, &tabB[0]));
    ASSERT_TRUE(CNoteEchange::bPartie(CNoteEchange::GENRE_VERS_ANCIEN, sB, sA, &tabB[1]));
    CNoteCompaction clA, clB;
    // The new name's note is placed first and also records the path of the old name's mark. That
    // path is how an opening under the new name later finds out whether the old name's note is
    // still there.
    ASSERT_TRUE(CNoteEchange::bPose(tabB, CTableQB::sUpgradeMark(sB), &clB, CTableQB::sUpgradeMark(sA)));
    if (bAncienne) ASSERT_TRUE(CNoteEchange::bPose(tabA, CTableQB::sUpgradeMark(sA), &clA));
    std::filesystem::rename(A("client.mmo"), A("renomme.mmo"));  // cut after the memo file
    // The notes are closed before the tests resume them, as they would be once the process that
    // held them is gone.
    clA.Ferme();
    clB.Ferme();
  };
  // Both notes: the new name's open puts the set back under the old name.
  Notes(true);
  EXPECT_TRUE(CNoteEchange::bReprend(CTableQB::sUpgradeMark(sB), sB));
  EXPECT_EQ(sLit("client.mmo"), "A-mmo");
  EXPECT_FALSE(std::filesystem::exists(A("renomme.mmo")));
  // The old name's note left is then a note of nothing.
  EXPECT_TRUE(CNoteEchange::bReprend(CTableQB::sUpgradeMark(sA), sA));
  EXPECT_EQ(sLit("client.fic"), "A-fic");
  EXPECT_EQ(sLit("client.mmo"), "A-mmo");
  EXPECT_FALSE(std::filesystem::exists(A("client.fic.upg")));
  // The new name's alone (the old name's gone, which a move does only once
  // every file is under the new name): it goes and moves nothing.
  std::filesystem::remove(A("client.mmo"));
  Notes(false);
  EXPECT_TRUE(CNoteEchange::bReprend(CTableQB::sUpgradeMark(sB), sB));
  EXPECT_FALSE(std::filesystem::exists(A("renomme.fic.upg")));
  EXPECT_EQ(sLit("renomme.mmo"), "A-mmo");
  // The line it reads back.
  CNoteEchange::STContenu st;
  ASSERT_TRUE(CNoteEchange::bLit(CNoteEchange::sEcrit({}, L"/d/x.fic.upg"), &st));
  EXPECT_EQ(st.sApres, L"/d/x.fic.upg");
  EXPECT_TRUE(st.bFin);
  // An "after" line without a path is refused when read, so a damaged note is not mistaken for one
  // that depends on no other.
  EXPECT_FALSE(CNoteEchange::bLit(std::string(CNoteEchange::kLIGNE_GENRE) + "after \nend\n", &st));
}

// The child upgrades (rewriting the records, the memos staying in their
// file) and moves the set of three files to a new name; killed at each
// step in turn, then the new name or the old opened first: the set is
// whole under exactly one name, every record and memo there.
class RenommeCrash : public UpgradeCrash {
 protected:
  // The crash descriptions plus a memo item, so that each set has three files to move. The derived
  // sizes and tables are computed again because the item is added to a finished description.
  static CTableDesc* pclDesc(bool bNouvelle) {
    CTableDesc* pcl = pclDescUpg(bNouvelle ? tabUpgCrashNouveau(false) : tabUpgCrashAncien());
    pcl->pclAddItem(new CItem(L"TEXTE", CItem::TYPE_MEMO_TEXTE, 8));
    pcl->ReComputeRecordSize();
    pcl->__UpdateTabKey();
    pcl->__UpdateTabMemo();
    return pcl;
  }
  static std::string sTexte(int i) { return "texte du " + std::to_string(i); }
  void ModeleMemos() {
    CTableDesc* pcl = pclDesc(false);
    {
      CVueUpg cl(W(L"modele"), pcl, CVueUpg::CREE);
      for (int i = 1; i <= kUPG_CRASH_ENR; ++i)
        cl.nAjoute([i](CVueUpg& v, CRecord* pclEnr) {
          v.Texte(pclEnr, L"NOM", ("nom" + std::to_string(100 + i)).c_str());
          v.Nombre(pclEnr, L"N", static_cast<i32>(i));
          auto* pclMemo = new CMemoQBText();
          const std::string s = sTexte(i);
          pclMemo->SetData(reinterpret_cast<const u8*>(s.data()), static_cast<u32>(s.size()));
          pclEnr->SetMemo(0, pclMemo);
          pclEnr->SetMemoDefine(0, CRecord::kMEMO_DEFINI_UTILISATEUR);
        });
    }
    pcl->dwRelease();
  }
  void RemetTout() {
    // Adds to Remet the files that only the move or a memo can leave. client.mmo is removed with
    // them and copied again at the end, so each run starts with its own memo file.
    for (const char* psz : {"renomme.fic", "renomme.ndx", "renomme.mmo", "renomme.fic.upg", "client.mmo", "nouveau.mmo"})
      std::filesystem::remove(A(psz));
    Remet();
    Copie("modele.mmo", "client.mmo");
  }
  int nUpgradeRenomme(int nCible) {
    nUpgCrashCible() = nCible;
    nUpgCrashVus() = 0;
    CTableQB::SetApresEtapeUpgrade(&UpgCrashEtape);
    CTableQB::SetApresCleReindexee(&UpgCrashEtape);
    CTableDesc* pclA = pclDesc(false);
    CTableDesc* pclB = pclDesc(true);
    {
      CVueUpg clAncien(W(L"client"), pclA, CVueUpg::OUVRE);
      CVueUpg clNouveau(W(L"nouveau"), pclB, CVueUpg::FERMEE);
      CUpgrade clPlan;
      clPlan.xSetOldName(W(L"client").c_str(), L"", nullptr, false);
      clPlan.xSetNewName(W(L"nouveau").c_str(), L"", nullptr);
      clNouveau.pclAcces()->vxUpgrade(clAncien.pclAcces(), &clPlan, nullptr, nullptr);
      clAncien.pclTable()->__CloseFiles();
      clPlan.xTransferFiles();
      // The same plan goes on to the second move, so a kill can fall in the rewrite, in the
      // exchange or in the renaming, all counted in one sequence of steps.
      clPlan.xMoveToName(W(L"renomme").c_str(), L"");
    }
    pclA->dwRelease();
    pclB->dwRelease();
    return 0;
  }
  // The error of the open under that name, and whether the set there is
  // whole under one of the two descriptions.
  unsigned int nOuvreSous(const wchar_t* pszNom, bool* pbEntier) {
    *pbEntier = false;
    // Both descriptions are tried because the set under a name may have been upgraded or not. The
    // result is 0 only for a whole set; otherwise it is the first error met, or 1 when the set
    // opened but its content did not agree.
    unsigned int nPremiere = 0;
    for (bool bNouvelle : {true, false}) {
      CTableDesc* pcl = pclDesc(bNouvelle);
      const unsigned int n = nErreurDe([&] {
        CVueUpg cl(W(pszNom), pcl, CVueUpg::OUVRE);
        bool b = cl.pclTable()->pclGetFic()->xllGetRecordCountInFile() == kUPG_CRASH_ENR;
        for (int i = 1; b && i <= kUPG_CRASH_ENR; ++i) {
          b = cl.sTexte(i, L"NOM") == "nom" + std::to_string(100 + i) && cl.nNombre<i32>(i, L"N") == i;
          const CRecord::stMEMODEFINE* pst = cl.pclLit(i)->pstGetMemoDefine(0);
          auto* pclMemo = pst != nullptr ? dynamic_cast<CMemoQBText*>(pst->pclMemo) : nullptr;
          // The memo is compared with the text made from the record's own number, so a record that
          // points to another record's memo is noticed as well as a missing one.
          b = b && pclMemo != nullptr &&
              std::string(reinterpret_cast<const char*>(pclMemo->xpbyGetBuf()), pclMemo->xdwGetSize()) == sTexte(i);
        }
        *pbEntier = b && cl.sVerifie().empty();
      });
      pcl->dwRelease();
      if (n == 0 && *pbEntier) return 0;
      if (nPremiere == 0) nPremiere = n != 0 ? n : 1;
    }
    return nPremiere;
  }

  CFakeStrMemAlloc m_clAlloc;
  CInstalleStrMemAlloc m_clAllocInstalle{&m_clAlloc};
};

TEST_F(RenommeCrash, AKilledMoveLeavesTheSetWholeUnderOneNameWhicheverIsOpenedFirst) {
  ModeleMemos();
  RemetTout();
  int nEtapes = 0;
  {
    CProcessusEnfant cl([&] { return nUpgradeRenomme(-1); });
    ASSERT_EQ(cl.nAttend(), 0);
    nEtapes = static_cast<int>(cl.tabRapports().size());
  }
  ASSERT_GT(nEtapes, 6);
  int nSousAncien = 0, nSousNouveau = 0;
  for (int nTour = 0; nTour < 2 * nEtapes; ++nTour) {
    const int nCible = nTour % nEtapes + 1;
    // Each step met once with each name opened first.
    const bool bNouveauDAbord = nTour >= nEtapes;
    RemetTout();
    {
      CProcessusEnfant cl([&] { return nUpgradeRenomme(nCible); });
      ASSERT_TRUE(cl.bAttendRapports(static_cast<std::size_t>(nCible), 120000)) << nCible;
      cl.Tue();
    }
    bool bPremier = false, bSecond = false;  // whole when opened
    const wchar_t* pszPremier = bNouveauDAbord ? L"renomme" : L"client";
    const wchar_t* pszSecond = bNouveauDAbord ? L"client" : L"renomme";
    const unsigned int nPremier = nOuvreSous(pszPremier, &bPremier);
    const unsigned int nSecond = nOuvreSous(pszSecond, &bSecond);
    // Comparing the two results as booleans asks for exactly one success: it fails when the set is
    // found under both names and also when it is found under neither.
    EXPECT_NE(nPremier == 0, nSecond == 0) << nCible << " " << nPremier << " " << nSecond;
    const bool bAncien = (bNouveauDAbord ? nSecond : nPremier) == 0;
    // Nothing of the set beside the other name, no note left.
    const char* pszAutre = bAncien ? "renomme" : "client";
    // The name that lost must have nothing left, since a stray index or memo file would stop a
    // later move to that name or join a table created there.
    for (const char* pszExt : {".fic", ".ndx", ".mmo", ".fic.upg"})
      EXPECT_FALSE(std::filesystem::exists(A((std::string(pszAutre) + pszExt).c_str()))) << nCible << " " << pszAutre << pszExt;
    EXPECT_FALSE(std::filesystem::exists(A(bAncien ? "client.fic.upg" : "renomme.fic.upg"))) << nCible;
    (bAncien ? nSousAncien : nSousNouveau) += 1;
  }
  // Both endings must have occurred, otherwise the kills would have covered only one side of the
  // move.
  EXPECT_GT(nSousAncien, 0);
  EXPECT_GT(nSousNouveau, 0);
}

}  // namespace

}  // namespace vj::test

// The table base: its name and directory, its identification, its critical
// section shared by the contexts' threads, its count and the records it makes.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "db/access/CDataAccess.h"
#include "db/files/CMemoQBBinary.h"
#include "db/files/CMemoQBText.h"
#include "db/items/CItemData.h"
#include "db/items/CLastItem.h"
#include "db/items/CRecordGeneric.h"
#include "db/manager/CQBManager.h"
#include "db/module/ModuleBase7.h"
#include "db/table/CTable.h"
#include "db/tablemanager/CTableManager.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "db/table/tests/OctetsBufferTest.h"
#include "include/STManipAUB.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/files/CDiskFileChemins.h"

namespace vj {

namespace {

// The least a concrete table needs. The inherited constructors are used as they are and the three
// overrides do nothing, so what the tests observe comes from CTable itself. A path that asks
// bIsOpen gets a closed table, and lock releases have no effect.
class CTableBase : public CTable {
 public:
  using CTable::CTable;
  bool bIsOpen(CDataAccess* /*pclAccess*/) override { return false; }
  void xDeleteAllLocks(CDataAccess* /*pclAccess*/, int /*nMode*/) override {}
  void xDeleteAllLocks(unsigned int /*nContextID*/) override {}
};

TEST(TableBase, NameDirectoryAndIdentification) {
  CTableBase cl(L"/data/base/client", CTable::kDATATYPE_NON_ENREGISTRE);
  EXPECT_STREQ(cl.pszGetName(), L"/data/base/client");
  EXPECT_STREQ(cl.pszGetDirectory(), L"/data/base/");
  EXPECT_EQ(cl.pszGetIdentification(), nullptr);
  // The literal is split after the second \x01 because a hexadecimal escape takes every hex digit
  // that follows: written together, "\x01db" would be read as one character. The "s" of "srv" is
  // no hex digit, so the first escape needs no split.
  cl.SetIdentification(L"\x01srv\x01" L"db\x01.\\client");
  EXPECT_STREQ(cl.pszGetIdentification(), L"\x01srv\x01" L"db\x01.\\client");
  // Null clears the identification: the getter goes back to null, not to an empty text.
  cl.SetIdentification(nullptr);
  EXPECT_EQ(cl.pszGetIdentification(), nullptr);
  EXPECT_EQ(cl.eGetAccess(), IXStream::ACCESS_AUCUN);
  EXPECT_EQ(cl.pstGetGUID(), nullptr);
}

// The name cut to 260 characters, the directory up to the name's last "/"
// included (empty without one), whatever the name.
TEST(TableBase, TheNameAndItsDirectoryWhateverTheName) {
  // The two lengths around the limit. s260 fits exactly and is kept whole. sLong has 3 + 300 + 2 =
  // 305 characters, so the cut leaves "/r/" and 257 times "b". Its second-last character, the last
  // "/", is lost with the cut, which is why the expected directory is "/r/" and not the long path:
  // the directory follows the name as kept.
  const std::wstring s260(260, L'a');
  const std::wstring sLong = L"/r/" + std::wstring(300, L'b') + L"/c";
  const struct {
    const wchar_t* pszNom;
    std::wstring sNom;
    std::wstring sRepertoire;
  } tab[] = {
      {nullptr, L"", L""},
      {L"", L"", L""},
      {L"client", L"client", L""},
      {L"/", L"/", L"/"},
      {L"a/b/", L"a/b/", L"a/b/"},
      {L"./x", L"./x", L"./"},
      {s260.c_str(), s260, L""},
      {sLong.c_str(), sLong.substr(0, 260), L"/r/"},
  };
  for (const auto& c : tab) {
    CTableBase cl(c.pszNom, CTable::kDATATYPE_NON_ENREGISTRE);
    EXPECT_EQ(std::wstring(cl.pszGetName()), c.sNom);
    EXPECT_EQ(std::wstring(cl.pszGetDirectory()), c.sRepertoire) << c.sNom.size();
  }
}

TEST(TableBase, CriticalSectionIsReleasedOnTheLastLeave) {
  CTableBase cl(L"t", CTable::kDATATYPE_NON_ENREGISTRE);
  const auto bLibre = [&cl] {
    std::atomic<bool> b{false};
    std::thread t([&] {
      cl._IncreaseCritical();
      b = true;
      cl._DecreaseCritical();
    });
    // The other thread is let in only once the section is free.
    for (int i = 0; i < 20 && !b; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const bool bEntre = b;
    return std::pair<bool, std::thread>(bEntre, std::move(t));
  };
  // A free table leaves nothing, and its section still works after.
  EXPECT_EQ(cl.nLeaveCritical(), 0);
  // Entries by the same thread nest. Three entries less two leaves keep a depth of one, which is
  // enough to shut another thread out.
  cl._IncreaseCritical();
  cl._IncreaseCritical();
  cl._IncreaseCritical();
  cl._DecreaseCritical();
  cl._DecreaseCritical();
  auto [bEntre, t] = bLibre();
  EXPECT_FALSE(bEntre);  // still held once
  cl._DecreaseCritical();
  // The join must come after the last leave: the other thread waits in _IncreaseCritical as long
  // as this one holds the section, and joining it earlier would never return.
  t.join();
  // A thread that does not hold the section leaves nothing of the holder's;
  // the holder's depth comes back.
  cl._IncreaseCritical();
  cl._IncreaseCritical();
  std::thread([&cl] { EXPECT_EQ(cl.nLeaveCritical(), 0); }).join();
  // Gives up all the levels at once and returns how many there were, here two. The thread that
  // failed to leave just before has not changed that depth.
  EXPECT_EQ(cl.nLeaveCritical(), 2);
  // Shows that the section is really free after nLeaveCritical: were one level still held, this
  // thread would block on entering and the join would hang.
  std::thread([&cl] {
    cl._IncreaseCritical();
    cl._DecreaseCritical();
  }).join();
  // The counterpart of nLeaveCritical: the depth it returned is handed back to take the section
  // again at the same level. The leave that follows finds the two levels and frees them, so the
  // table ends the test unheld.
  cl.EnterCriticalTurn(2);
  EXPECT_EQ(cl.nLeaveCritical(), 2);
}

TEST(TableBase, TheManagersCountAndItsRecords) {
  // Allocated with new and never deleted here, since the release that brings the manager's count
  // to zero destroys the table. The count starts at zero: two references added, then 1 and 0 on
  // the releases. The pointer is dead after the second.
  auto* pcl = new CTableBase(L"t", CTable::kDATATYPE_NON_ENREGISTRE);
  pcl->_AddRefQBManager();
  pcl->_AddRefQBManager();
  EXPECT_EQ(pcl->dwReleaseQBManager(0), 1);
  EXPECT_EQ(pcl->dwReleaseQBManager(0), 0);  // destroyed
  auto* pclDesc = new CTableDesc();
  pclDesc->pclAddItem(new CItem(L"A", 4, 4));
  pclDesc->ReComputeRecordSize();
  // A new record comes with one reference, owned by the caller, so the single dwRelease below is
  // enough.
  CRecordQB* pclRec = CTable::xpclNewRecordQB(pclDesc);
  EXPECT_EQ(pclRec->nGetSizeOnDisk(), pclDesc->nGetRecordSizeOnDisk());
  EXPECT_EQ(pclRec->dwGetRefCount(), 1u);
  pclRec->dwRelease();
  delete pclDesc;
}

// A table that tells when it is destroyed.
class CTableTemoin : public CTableBase {
 public:
  // The flag belongs to the test and must outlive the table, because a destroyed table can no
  // longer be asked anything. The destructor writes through the pointer, so it must not be null.
  CTableTemoin(const wchar_t* pszNom, bool* pbDetruite) : CTableBase(pszNom, 1), m_pbDetruite(pbDetruite) {}
  ~CTableTemoin() override { *m_pbDetruite = true; }

 private:
  bool* m_pbDetruite;
};

// Runs f and returns the user error code of the CXError it throws, or 0 when it throws nothing.
// Exceptions of other types go through to the test framework.
unsigned int nErreurTable(const std::function<void()>& f) {
  try {
    f();
  } catch (const CXError& cl) {
    return cl.nGetUserErrorCode();
  }
  return 0;
}

TEST(TableBase, TheLastReleaseOfTheContextsTakesTheTableOutOfTheRegistry) {
  CQBManager clManager;
  // The global points to a local of this test, so it is set back to null at the end; otherwise
  // later tests would find a pointer to a destroyed manager.
  gpclQBManager = &clManager;
  bool bDetruite = false;
  auto* pcl = new CTableTemoin(L"/d/client", &bDetruite);
  // The search at the end of the test goes by this identification, not by the name "/d/client".
  pcl->SetIdentification(L"/d/client.fic");
  clManager.xAddTable(pcl);  // the registry's reference
  CTableManager clContexte1;
  CTableManager clContexte2;
  pcl->AddRef(&clContexte1, nullptr, nullptr, 0);
  pcl->AddRef(&clContexte2, nullptr, nullptr, 0);
  EXPECT_EQ(clContexte1.nGetTableUses(pcl), 1);
  // One reference from the registry and one from each of the two contexts. The first context's
  // release leaves two, so the table stays; after the second only the registry's own is left, and
  // that release drops it as well.
  EXPECT_EQ(pcl->nGetRefQBManager(), 3);
  // Another context still uses it: kept, and still registered.
  EXPECT_FALSE(pcl->bRelease(&clContexte1, nullptr, nullptr, 0));
  EXPECT_EQ(clContexte1.nGetTableUses(pcl), 0);
  EXPECT_FALSE(bDetruite);
  EXPECT_EQ(clManager.nGetNbTables(), 1u);
  // The last context's release: out of the registry, destroyed.
  EXPECT_TRUE(pcl->bRelease(&clContexte2, nullptr, nullptr, 0));
  // From here pcl points to a destroyed table; only the flag and the manager may be consulted.
  EXPECT_TRUE(bDetruite);
  EXPECT_EQ(clManager.nGetNbTables(), 0u);
  CTable* pclTrouvee = nullptr;
  EXPECT_FALSE(clManager.xbFindTable(&pclTrouvee, L"/d/client.fic", 0));
  gpclQBManager = nullptr;
}

TEST(TableBase, RecordsAndMemosOfEachKind) {
  auto* pclDesc = new CTableDesc();
  // The key mark is set before __UpdateTabKey is called, and it accounts for the single key
  // counted in the records below.
  pclDesc->pclAddItem(new CItem(L"A", 4, 4))->m_bCle = true;
  pclDesc->pclAddItem(new CItem(L"B", 1, 20));
  pclDesc->ReComputeRecordSize();
  pclDesc->__UpdateTabKey();
  EXPECT_EQ(CTable::xpclNewRecord(pclDesc, 5), nullptr);
  EXPECT_EQ(CTable::xpclNewRecord(pclDesc, 7), nullptr);
  // The kinds whose records are not generic. With items A and B, the null count is 2, one for each
  // item, while the key count is 1, as only A is marked as key.
  for (int e : {1, 2, 6, 18}) {
    CRecordQB* pcl = CTable::xpclNewRecord(pclDesc, e);
    ASSERT_NE(pcl, nullptr) << e;
    EXPECT_FALSE(pcl->vbIsRecordGeneric());
    EXPECT_EQ(pcl->nGetDataSize(), pclDesc->nGetDiskRecordSize());
    EXPECT_EQ(pcl->nGetNullCount(), 2u);
    EXPECT_EQ(pcl->nGetKeyCount(), 1u);
    pcl->dwRelease();
  }
  // The kinds that get a generic record. It starts with record number -1, so it stands for no
  // record of the file yet, and its key count does not depend on the key mark: 2 here, against 1
  // above.
  for (int e : {3, 4, 9, 10, 13, 14, 15, 17}) {
    CRecordQB* pcl = CTable::xpclNewRecord(pclDesc, e);
    ASSERT_NE(pcl, nullptr) << e;
    ASSERT_TRUE(pcl->vbIsRecordGeneric());
    EXPECT_EQ(pcl->vllGetRecnum(), -1);
    EXPECT_EQ(pcl->byGetFlags(), 0);
    EXPECT_EQ(pcl->nGetKeyCount(), 2u);  // one per item in the file
    EXPECT_EQ(pcl->dwGetRefCount(), 1u);
    pcl->dwRelease();
  }
  // -1 follows the description's kind.
  pclDesc->m_eTypeDonnees = 4;
  CRecordQB* pcl = CTable::xpclNewRecord(pclDesc, -1);
  EXPECT_TRUE(pcl->vbIsRecordGeneric());
  pcl->dwRelease();
  // 5 is a kind without records, so -1 now gives null just as passing 5 directly did above.
  pclDesc->m_eTypeDonnees = 5;
  EXPECT_EQ(CTable::xpclNewRecord(pclDesc, -1), nullptr);

  CItem clTexte(L"T", CItem::TYPE_MEMO_TEXTE, 8);
  CItem clUnicode(L"U", CItem::TYPE_MEMO_UNICODE, 8);
  CItem clBinaire(L"B", CItem::TYPE_MEMO_BINAIRE, 8);
  CItem clEntier(L"E", 4, 4);
  CDataAccess clAcces(1);
  // Text and Unicode memos share one class; the item's type chooses it. The caller owns the memo
  // returned and deletes it.
  for (const CItem* pclItem : {&clTexte, &clUnicode}) {
    CMemo* pclMemo = CTable::xpclNewMemo(&clAcces, pclItem);
    EXPECT_NE(dynamic_cast<CMemoQBText*>(pclMemo), nullptr);
    delete pclMemo;
  }
  CMemo* pclMemo = CTable::xpclNewMemo(&clAcces, &clBinaire);
  EXPECT_NE(dynamic_cast<CMemoQBBinary*>(pclMemo), nullptr);
  delete pclMemo;
  // An item that is not a memo gives null, not an error.
  EXPECT_EQ(CTable::xpclNewMemo(&clAcces, &clEntier), nullptr);
  delete pclDesc;
}

TEST(TableBase, IdentificationTexts) {
  // The three parts are joined by \x01 and each "/" of the last two becomes "\". The third gets
  // ".\" in front unless it already starts with a dot: "client" and "./client" both end as
  // ".\client", ".client" stays as it is, and "/abs/t" becomes "\abs\t", then ".\\abs\t" with two
  // backslashes in a row.
  struct {
    const wchar_t* pszPremier;
    const wchar_t* pszSecond;
    const wchar_t* pszTroisieme;
    const wchar_t* pszAttendu;
  } const tab[] = {
      {L"{guid}", L"base", L"client", L"{guid}\x01" L"base\x01.\\client"},
      {L"{guid}", L"base", L"./client", L"{guid}\x01" L"base\x01.\\client"},
      {L"{guid}", L"base", L"sous/rep/client", L"{guid}\x01" L"base\x01.\\sous\\rep\\client"},
      {L"10.0.0.1", L"b/c", L".client", L"10.0.0.1\x01" L"b\\c\x01.client"},
      {L"", L"", L"/abs/t", L"\x01\x01.\\\\abs\\t"},
  };
  for (const auto& st : tab) {
    // Both functions must give the same text for the same parts, whether the first looks like an
    // identifier or an address. Each returns an array that the caller frees with delete[].
    wchar_t* psz = CTable::xpszGetTableIdCSGUID(st.pszPremier, st.pszSecond, st.pszTroisieme);
    EXPECT_STREQ(psz, st.pszAttendu) << st.pszTroisieme;
    delete[] psz;
    psz = CTable::xpszGetTableIdCSIP(st.pszPremier, st.pszSecond, st.pszTroisieme);
    EXPECT_STREQ(psz, st.pszAttendu);
    delete[] psz;
  }
  CTableDesc clDesc;
  clDesc.m_sExtension = L".dat";
  // The dot of the directory "d.x" is no extension: only what follows the last separator counts,
  // so ".dat" is added. A name with its own extension keeps it, even when it differs from the
  // description's, as "/d/client.fic" shows.
  wchar_t* psz = CTable::xpzCreateIdentificationBase(&clDesc, L"/d.x/client");
  EXPECT_STREQ(psz, L"/d.x/client.dat");
  delete[] psz;
  psz = CTable::xpzCreateIdentificationBase(&clDesc, L"/d/client.fic");
  EXPECT_STREQ(psz, L"/d/client.fic");
  delete[] psz;
  EXPECT_EQ(CTable::sCreateIdentificationBase(&clDesc, L"/d.x/client"), L"/d.x/client.dat");
  EXPECT_EQ(CTable::sCreateIdentificationBase(&clDesc, L"/d/client.fic"), L"/d/client.fic");
  // A dot ending the name is an extension; no path at all takes the
  // extension alone; a description without one takes the default.
  EXPECT_EQ(CTable::sCreateIdentificationBase(&clDesc, L"/d/client."), L"/d/client.");
  // The backslash counts as a separator too; otherwise the dot in "d.x" would pass for an
  // extension and nothing would be added.
  EXPECT_EQ(CTable::sCreateIdentificationBase(&clDesc, L"c:\\d.x\\client"), L"c:\\d.x\\client.dat");
  EXPECT_EQ(CTable::sCreateIdentificationBase(&clDesc, nullptr), L".dat");
  EXPECT_EQ(CTable::sCreateIdentificationBase(&clDesc, L""), L".dat");
  CTableDesc clSans;
  EXPECT_EQ(CTable::sCreateIdentificationBase(&clSans, L"/d/client"), L"/d/client.fic");
}

TEST(TableBase, TheFoundStateOfABrowse) {
  auto* pclDesc = new CTableDesc();
  CItem* pclA = pclDesc->pclAddItem(new CItem(L"A", 4, 4));
  pclDesc->ReComputeRecordSize();
  CDataAccess clAcces(L"CLIENT", nullptr, nullptr);
  clAcces.SetTableDesc(pclDesc);
  auto* pclCourant = new CRecordQB(8, 1, 0);
  clAcces.SetCurrentRecord(pclCourant);
  auto* pclDonnee = new CItemData(&clAcces, pclA);
  // Paired with the dwRelease at the end of the test, which gives this reference up.
  pclDonnee->AddRef();
  CTableBase cl(L"t", 1);
  bool bIntervalle = false;
  // No item, no browse state, no success to test, not the browse's item.
  EXPECT_TRUE(cl.xbHTrouve(&clAcces, nullptr, &bIntervalle));
  EXPECT_TRUE(bIntervalle);
  EXPECT_TRUE(cl.xbHTrouve(&clAcces, pclDonnee, &bIntervalle));
  pclDonnee->xInitLastItem(true);
  CLastItem* pclEtat = pclDonnee->pclGetLastItem();
  ASSERT_NE(pclEtat, nullptr);
  EXPECT_TRUE(cl.xbHTrouve(&clAcces, pclDonnee, &bIntervalle));
  // Even with the filter flag raised, the answer stays true, because the item is not yet marked as
  // the key in use.
  pclEtat->SetFilterFlag(true);
  EXPECT_TRUE(cl.xbHTrouve(&clAcces, pclDonnee, &bIntervalle));
  pclDonnee->SetKeyInUse(true);
  // An inactive current record of an item that is no key: neither.
  pclCourant->SetAsCrossed();
  // Set to the opposite of what is expected, so that the false read afterwards proves the call
  // wrote it.
  bIntervalle = true;
  EXPECT_FALSE(cl.xbHTrouve(&clAcces, pclDonnee, &bIntervalle));
  EXPECT_FALSE(bIntervalle);
  // Results the browse state knows.
  pclEtat->SetSearch(false);
  pclEtat->SetFilter(true);
  EXPECT_FALSE(cl.xbHTrouve(&clAcces, pclDonnee, &bIntervalle));
  EXPECT_TRUE(bIntervalle);
  pclEtat->SetSearch(true);
  pclEtat->SetFilter(false);
  EXPECT_TRUE(cl.xbHTrouve(&clAcces, pclDonnee, &bIntervalle));
  EXPECT_FALSE(bIntervalle);
  pclDonnee->dwRelease();
}

// The text held by a value, or "?" when it has another type, the conversion fails or the pointer
// is null. "?" keeps these cases apart from an empty text, which some properties rightly give. The
// null test also protects the construction of the wstring.
std::wstring sTexteDe(const CAny& cl) {
  const wchar_t* psz = nullptr;
  if (cl.nGetTypeCode() != 16 || cl.pclGetKind()->nGetPCWSTR(&psz) != 0 || psz == nullptr) return L"?";
  return psz;
}

class TableBaseProprietes : public test::CTestAllocateurCompte {};

TEST_F(TableBaseProprietes, OfItsFiles) {
  // The capital and the accent are there for the file property, which gives "client". The
  // directory property comes without its ending "/", unlike pszGetDirectory.
  CTableBase cl(L"/tmp/base/Cli\u00e9nt", 1);
  CAny clValeur;
  _CXErrorModule7 clErreur;
  ASSERT_TRUE(cl.vbGetPropDirectory(nullptr, 0, &clValeur, &clErreur));
  EXPECT_EQ(sTexteDe(clValeur), L"/tmp/base");
  ASSERT_TRUE(cl.vbGetPropFile(nullptr, 0, &clValeur, &clErreur));
  EXPECT_EQ(sTexteDe(clValeur), L"client");
  // No directory: the current one.
  CTableBase clSans(L"client", 1);
  ASSERT_TRUE(clSans.vbGetPropDirectory(nullptr, 0, &clValeur, &clErreur));
  wchar_t szCourant[CTable::kTAILLE_NOM] = {};
  ASSERT_TRUE(CDiskFileChemins::bGetFullPath(szCourant, CTable::kTAILLE_NOM, L"./", nullptr, &clErreur));
  std::wstring sCourant = szCourant;
  // Brings the expected path to the property's form, without an ending "/". The size test keeps
  // the root "/" from becoming an empty text.
  if (sCourant.size() > 1 && sCourant.back() == L'/') sCourant.pop_back();
  EXPECT_EQ(sTexteDe(clValeur), sCourant);
  // Without a description, no replication directory: the current one too.
  ASSERT_TRUE(clSans.vbGetPropReplicationDirectory(nullptr, 0, &clValeur, &clErreur));
  EXPECT_EQ(sTexteDe(clValeur), sCourant);
  // A table without a GUID succeeds with an empty text, whereas the generation number and the
  // password property below fail with an error.
  ASSERT_TRUE(cl.vbGetPropTableGUID(nullptr, 0, &clValeur, &clErreur));
  EXPECT_EQ(sTexteDe(clValeur), L"");
  EXPECT_FALSE(cl.vbGetPropGenerationNumber(nullptr, 0, &clValeur, &clErreur));
  EXPECT_EQ(clErreur.nGetUserErrorCode(), __nGetUserErrorCodeFromInternalUserErrorCode(72106, 0));
  // Cleared so that the next check cannot pass on the error left by the previous call.
  clErreur.RAZ();
  EXPECT_FALSE(cl.vbGetPropPasswordProtected(nullptr, nullptr, &clValeur, &clErreur));
  EXPECT_EQ(clErreur.nGetUserErrorCode(), __nGetUserErrorCodeFromInternalUserErrorCode(72106, 0));
}

TEST_F(TableBaseProprietes, MemoDataAndThumbnails) {
  auto* pclDesc = new CTableDesc();
  pclDesc->pclAddItem(new CItem(L"A", 4, 4));
  CItem* pclM = pclDesc->pclAddItem(new CItem(L"M", CItem::TYPE_MEMO_BINAIRE, 8));
  // A takes bytes 0 to 3, so M starts at 4 and its 8 bytes end at 12, the size given to the record
  // below.
  pclM->m_nOffset = 4;
  pclDesc->ReComputeRecordSize();
  CDataAccess clAcces(L"CLIENT", nullptr, nullptr);
  clAcces.SetTableDesc(pclDesc);
  clAcces.SetCurrentRecord(new CRecordQB(12, 2, 0));
  clAcces.xAddItemDatasToDataAccess(pclDesc);
  // The index counts the memo items alone: M is the second item of the description but memo 0.
  CItemData* pclDonneeM = clAcces.pclGetItemDataMemo(0);
  ASSERT_EQ(pclDonneeM->pclGetItem(), pclM);
  CTableBase cl(L"t", 1);
  CAny clValeur;
  const auto Octets = [&clValeur] { return test::OctetsBuffer(clValeur); };
  // No memo yet: an empty buffer.
  cl.vxGetMemoData(&clAcces, L"M", 1, &clValeur);
  EXPECT_EQ(Octets(), "");
  CMemo* pclMemo = pclDonneeM->xpclGetRecordMemo(clAcces.vpclGetCurrentRecord(), true);
  ASSERT_NE(pclMemo, nullptr);
  pclMemo->SetData(reinterpret_cast<const u8*>("abc"), 3);
  // The name is given in lower case on purpose: the item M is found whatever the case.
  cl.vxGetMemoData(&clAcces, L"m", 1, &clValeur);
  EXPECT_EQ(Octets(), "abc");
  // The value still holds "abc" from the call before, so the empty buffer shows that the call
  // replaced it, although the memo has data.
  cl.vxGetBestThumb(&clAcces, L"M", 1, 10, 10, 0, &clValeur);
  EXPECT_EQ(Octets(), "");
}

TEST(TableBase, WhatAKindWithoutTheOperationAnswers) {
  CTableBase cl(L"t", 1);
  CDataAccess clAcces(L"CLIENT", nullptr, nullptr);
  EXPECT_EQ(nErreurTable([&] { cl.vxExecuteSQLCommand(L"SELECT 1"); }), 72327u);
  EXPECT_EQ(nErreurTable([&] { cl.vxCloseBeforeOpen(&clAcces); }), 72327u);
  // The bounds start at values other than zero, so the zeros read afterwards were written by the
  // call.
  i64 llBas = 5, llHaut = 6;
  cl.vxGetNextIdAutoBounds(&clAcces, 2, &llBas, &llHaut);
  EXPECT_EQ(llBas, 0);
  EXPECT_EQ(llHaut, 0);
  // Nothing to read back: the call only has to return without throwing.
  cl.vxSetIdAutoBounds(&clAcces, 1, 2);
  EXPECT_EQ(cl.vpclGetNAQBConnectionDescription(), nullptr);
  EXPECT_EQ(nErreurTable([&] { (void)cl.xnHVersion(&clAcces); }), 72322u);
  EXPECT_EQ(nErreurTable([&] { cl.xUpgrade(&clAcces, nullptr); }), 72201u);
  EXPECT_EQ(cl.vxpclNewDefaultRecord(0), nullptr);
  EXPECT_EQ(cl.vxdwGetCharset(&clAcces), 0u);
  EXPECT_FALSE(cl.vbOpenWithBadPassword());
  i64 llMin = 5;
  i64 llMax = 5;
  cl.vxGetIdAutoBounds(&llMin, &llMax);
  EXPECT_EQ(llMin, 0);
  EXPECT_EQ(llMax, 0);
}

}  // namespace

}  // namespace vj

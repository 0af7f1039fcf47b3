// The memo blocks of a local transaction: those its writes stop naming and
// those it writes wait for its end, then go once no record names them (the
// commit keeps what it wrote, a rollback what it gives back), so that the
// memo file takes them again; a memo that reads as damaged in a rollback is
// taken as absent, never freed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "db/context/tests/ContexteTransactionsTest.h"
#include "tests/support/ProcessusTest.h"

namespace vj::test {

namespace {

class TransactionsMemos : public ContexteTransactions {
 protected:
  void Remplit() {
    ASSERT_TRUE(ctx().bHCreation(L"Client", nullptr)) << nErreur();
    ASSERT_TRUE(bAjoute(ctx(), 1, "Ada", "photo-ada")) << nErreur();
    ASSERT_TRUE(bAjoute(ctx(), 2, "Bob", "photo-bob")) << nErreur();
    ASSERT_TRUE(bAjoute(ctx(), 3, "Cid", "photo-cid")) << nErreur();
  }
  // Record 1's photo changed, record 2 deleted, record 4 added with one.
  void Ecrit() {
    ASSERT_TRUE(ctx().bHLit(L"Client", 1, 0));
    ASSERT_TRUE(ctx().bSetMemoData(L"Client", L"Photo", "photo-alice", 11));
    ASSERT_TRUE(ctx().bHModifie(L"Client", 1, 0)) << nErreur();
    ASSERT_TRUE(ctx().bHSupprime(L"Client", 2)) << nErreur();
    ASSERT_TRUE(bAjoute(ctx(), 4, "Dan", "photo-dan")) << nErreur();
  }
  std::uintmax_t nTailleMemos() { return std::filesystem::file_size(m_clDossier.A("client.mmo")); }
  // Record n's memo offset as the record holds it.
  i64 oPhoto(i64 n) {
    EXPECT_TRUE(ctx().bHLit(L"Client", n, 0));
    i64 o = -1;
    std::memcpy(&o, pItem(ctx(), 2), sizeof o);
    return o;
  }
  std::vector<std::string> tabEtat(int n) {
    std::vector<std::string> tab;
    for (int i = 1; i <= n; ++i) tab.push_back(sEnregistrement(ctx(), i));
    return tab;
  }
};

TEST_F(TransactionsMemos, ARollbackFreesTheBlocksItsWritesLeftAndTheNextOneTakesThem) {
  ASSERT_NO_FATAL_FAILURE(Remplit());
  const std::vector<std::string> kAVANT{"1:Ada:photo-ada", "2:Bob:photo-bob", "3:Cid:photo-cid"};
  std::uintmax_t nApresPremiere = 0;
  for (int t = 0; t < 3; ++t) {
    SCOPED_TRACE(t);
    ASSERT_TRUE(ctx().bHTransactionDebut(nullptr, nullptr, nullptr)) << nErreur();
    ASSERT_NO_FATAL_FAILURE(Ecrit());
    // Nothing is freed while the transaction runs.
    EXPECT_GT(ctx().nMemosTransaction(), 0u);
    ASSERT_TRUE(ctx().bHTransactionAnnule(nullptr, nullptr)) << nErreur();
    EXPECT_EQ(ctx().nMemosTransaction(), 0u);
    EXPECT_EQ(tabEtat(3), kAVANT);
    // Each rollback after the first writes only over the blocks the one
    // before freed.
    if (t == 0) nApresPremiere = nTailleMemos();
    EXPECT_EQ(nTailleMemos(), nApresPremiere);
  }
}

TEST_F(TransactionsMemos, ACommitFreesTheBlocksItsWritesStoppedNamingAndKeepsThoseItWrote) {
  ASSERT_NO_FATAL_FAILURE(Remplit());
  ASSERT_TRUE(ctx().bHTransactionDebut(nullptr, nullptr, nullptr)) << nErreur();
  ASSERT_NO_FATAL_FAILURE(Ecrit());
  const std::uintmax_t nAvant = nTailleMemos();
  ASSERT_TRUE(ctx().bHTransactionFin(nullptr)) << nErreur();
  EXPECT_EQ(ctx().nMemosTransaction(), 0u);
  // The photos of records 1 and 2 as they were went: two adds with photos
  // of their sizes take their blocks.
  ASSERT_TRUE(bAjoute(ctx(), 5, "Eve", "photo-eve")) << nErreur();
  ASSERT_TRUE(bAjoute(ctx(), 6, "Fay", "photo-fay")) << nErreur();
  EXPECT_EQ(nTailleMemos(), nAvant);
  const std::vector<std::string> tab = tabEtat(4);
  EXPECT_EQ(tab[0], "1:Ada:photo-alice");
  EXPECT_EQ(tab[2], "3:Cid:photo-cid");
  EXPECT_NE(tab[3].find(":Dan:photo-dan"), std::string::npos) << tab[3];
  // Every record that the adds took a place for reads its own photo.
  std::vector<std::string> tabPhotos;
  for (i64 n = 1; n <= 8; ++n) {
    const std::string s = sEnregistrement(ctx(), n);
    if (s == "none") break;
    if (s != "deleted") tabPhotos.push_back(s.substr(s.rfind(':') + 1));
  }
  std::sort(tabPhotos.begin(), tabPhotos.end());
  EXPECT_EQ(tabPhotos, (std::vector<std::string>{"photo-alice", "photo-cid", "photo-dan", "photo-eve", "photo-fay"}));
}

// The block a transaction wrote for record 1 is damaged on disk before the
// rollback: the rollback reads it as absent, gives the record its photo
// back from the before-image and leaves the damaged block as it is.
TEST_F(TransactionsMemos, ARollbackThatMeetsADamagedMemoGivesTheRecordItsValueAndFreesNothingOfIt) {
  ASSERT_NO_FATAL_FAILURE(Remplit());
  ASSERT_TRUE(ctx().bHTransactionDebut(nullptr, nullptr, nullptr)) << nErreur();
  ASSERT_NO_FATAL_FAILURE(Ecrit());
  const i64 o = oPhoto(1);
  ASSERT_GT(o, 0);
  const std::string sAbime(24, '\xEE');
  {
    std::fstream f(m_clDossier.A("client.mmo"), std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(o));
    f.write(sAbime.data(), static_cast<std::streamsize>(sAbime.size()));
  }
  ASSERT_FALSE(ctx().bHLit(L"Client", 1, 0));
  EXPECT_EQ(nErreurLevee(), 71404u);
  ctx().__SetAllErrorTested();
  ASSERT_TRUE(ctx().bHTransactionAnnule(nullptr, nullptr)) << nErreur() << " " << nErreurLevee();
  EXPECT_EQ(tabEtat(3), (std::vector<std::string>{"1:Ada:photo-ada", "2:Bob:photo-bob", "3:Cid:photo-cid"}));
  {
    std::ifstream f(m_clDossier.A("client.mmo"), std::ios::binary);
    f.seekg(static_cast<std::streamoff>(o));
    std::string s(sAbime.size(), '\0');
    f.read(s.data(), static_cast<std::streamsize>(s.size()));
    EXPECT_EQ(s, sAbime);
  }
  // The memo file takes memos again, and every record keeps its own.
  for (i64 i = 7; i <= 10; ++i) ASSERT_TRUE(bAjoute(ctx(), i, "N" + std::to_string(i), "n" + std::to_string(i)));
  EXPECT_EQ(tabEtat(3), (std::vector<std::string>{"1:Ada:photo-ada", "2:Bob:photo-bob", "3:Cid:photo-cid"}));
  for (i64 n = 4; n <= 8; ++n) {
    const std::string s = sEnregistrement(ctx(), n);
    EXPECT_TRUE(s == "deleted" || s.find(":N") != std::string::npos) << n << " " << s;
  }
}

}  // namespace

}  // namespace vj::test

namespace vj::test {

namespace {

// A deleted record's place keeps the offsets its memos had; their blocks
// were freed with it and may be another record's since. A write at that
// place names none of them, and frees none.
TEST_F(TransactionsMemos, AWriteAtADeletedPlaceFreesNoBlockItsFormerMemosHad) {
  for (const bool bEcrit : {true, false}) {
    SCOPED_TRACE(bEcrit ? "written" : "modified");
    ASSERT_NO_FATAL_FAILURE(Remplit());
    ASSERT_TRUE(ctx().bHSupprime(L"Client", 2)) << nErreur();
    // Record 1 takes the block record 2's photo left.
    ASSERT_TRUE(ctx().bHLit(L"Client", 1, 0));
    ASSERT_TRUE(ctx().bSetMemoData(L"Client", L"Photo", bEcrit ? "photo-ava" : "photo-amy", 9));
    ASSERT_TRUE(ctx().bHModifie(L"Client", 1, 0)) << nErreur();
    Prepare(ctx(), 2, "Bea", "photo-bea");
    ASSERT_TRUE(bEcrit ? ctx().bHEcrit(L"Client", 2, 0) : ctx().bHModifie(L"Client", 2, 0)) << nErreur();
    // The next memos written take whatever was freed.
    ASSERT_TRUE(bAjoute(ctx(), 5, "Eve", "photo-eve")) << nErreur();
    ASSERT_TRUE(bAjoute(ctx(), 6, "Fay", "photo-fay")) << nErreur();
    const std::vector<std::string> tab = tabEtat(3);
    EXPECT_EQ(tab[0], bEcrit ? "1:Ada:photo-ava" : "1:Ada:photo-amy");
    EXPECT_NE(tab[1].find(":Bea:photo-bea"), std::string::npos) << tab[1];
    EXPECT_EQ(tab[2], "3:Cid:photo-cid");
  }
}

}  // namespace

}  // namespace vj::test

namespace vj::test {

namespace {

// The same damage met by the rollback of an interrupted transaction: its
// writer killed, another context undoes it.
TEST_F(TransactionsMemos, TheRollbackOfAnInterruptedTransactionTakesADamagedMemoAsAbsent) {
  ASSERT_NO_FATAL_FAILURE(Remplit());
  const std::wstring sTrs = m_clDossier.W(L"abime.trs");
  ASSERT_TRUE(ctx().bHFerme(L"*"));
  CProcessusEnfant clEnfant([&] {
    CContext cl(2);
    PrepareContexte(cl, 2, L"a.vjd");
    if (!cl.bHTransactionDebut(sTrs.c_str(), nullptr, nullptr)) return 1;
    if (!cl.bHLit(L"Client", 1, 0) || !cl.bSetMemoData(L"Client", L"Photo", "photo-alice", 11) ||
        !cl.bHModifie(L"Client", 1, 0))
      return 2;
    i64 o = -1;
    std::memcpy(&o, pItem(cl, 2), sizeof o);
    CProcessusEnfant::Rapporte(o);
    for (;;) ::pause();
  });
  ASSERT_TRUE(clEnfant.bLance());
  clEnfant.TueDans(30000, 1);
  ASSERT_EQ(clEnfant.tabRapports().size(), 1u);
  const i64 o = clEnfant.tabRapports()[0];
  ASSERT_GT(o, 0);
  const std::string sAbime(24, '\xEE');
  {
    std::fstream f(m_clDossier.A("client.mmo"), std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(o));
    f.write(sAbime.data(), static_cast<std::streamsize>(sAbime.size()));
  }
  ASSERT_TRUE(ctx().bHTransactionInterrompue(sTrs.c_str())) << nErreur();
  ASSERT_TRUE(ctx().bHTransactionAnnule(sTrs.c_str(), nullptr)) << nErreur() << " " << nErreurLevee();
  EXPECT_FALSE(ctx().bHTransactionInterrompue(sTrs.c_str()));
  EXPECT_EQ(tabEtat(3), (std::vector<std::string>{"1:Ada:photo-ada", "2:Bob:photo-bob", "3:Cid:photo-cid"}));
  for (i64 i = 7; i <= 9; ++i) ASSERT_TRUE(bAjoute(ctx(), i, "N" + std::to_string(i), "n" + std::to_string(i)));
  EXPECT_EQ(tabEtat(3), (std::vector<std::string>{"1:Ada:photo-ada", "2:Bob:photo-bob", "3:Cid:photo-cid"}));
}

}  // namespace

}  // namespace vj::test

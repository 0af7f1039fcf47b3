// The transaction object on its files without an engine: which file of a
// name's family a transaction takes, what a registration writes and a
// cancel zeroes, what a commit leaves, and the refusals outside a running
// transaction.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/DossierTemporaire.h"
#include "trs/fichier/FichierTransaction.h"
#include "trs/module/ErrorDef14.h"
#include "trs/transaction/CQBTransaction.h"

namespace vj {

namespace {

long long nTaille(const std::string& s) {
  struct stat st {};
  return ::stat(s.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

// Whether the entries of the file are those bytes after its header, only
// zeros after them (the room written ahead).
::testing::AssertionResult bEntreesSont(const std::string& sChemin, const std::vector<u8>& tabEntrees) {
  std::vector<u8> tab;
  if (FILE* pf = std::fopen(sChemin.c_str(), "rb")) {
    u8 ab[4096];
    for (std::size_t n; (n = std::fread(ab, 1, sizeof ab, pf)) > 0;) tab.insert(tab.end(), ab, ab + n);
    std::fclose(pf);
  }
  const std::size_t nFin = trs::kTAILLE_ENTETE + tabEntrees.size();
  if (tab.size() < nFin) return ::testing::AssertionFailure() << "file of " << tab.size() << " bytes";
  if (!std::equal(tabEntrees.begin(), tabEntrees.end(), tab.begin() + trs::kTAILLE_ENTETE))
    return ::testing::AssertionFailure() << "other entries";
  if (std::any_of(tab.begin() + static_cast<std::ptrdiff_t>(nFin), tab.end(), [](u8 c) { return c != 0; }))
    return ::testing::AssertionFailure() << "bytes after the entries";
  return ::testing::AssertionSuccess();
}

TEST(QBTransaction, EachTransactionTakesTheFirstFreeFileOfItsName) {
  test::CDossierTemporaire clDossier;
  ASSERT_TRUE(clDossier.bCree());
  const std::wstring sNom = clDossier.W(L"caisse.TRS");
  EXPECT_EQ(CQBTransaction::s_tabFamille(sNom.c_str())[1], clDossier.A("caisse_1.trs"));
  CQBTransaction cl1, cl2, cl3;
  ASSERT_TRUE(cl1.vbStart(nullptr, sNom.c_str(), nullptr, 0));
  ASSERT_TRUE(cl2.vbStart(nullptr, sNom.c_str(), nullptr, 0));
  EXPECT_EQ(cl1.sGetChemin(), clDossier.A("caisse.trs"));
  EXPECT_EQ(cl2.sGetChemin(), clDossier.A("caisse_1.trs"));
  EXPECT_EQ(nTaille(cl1.sGetChemin()), static_cast<long long>(trs::kTAILLE_ENTETE));
  // A running transaction is nobody's interrupted one.
  wchar_t sz[CQBTransaction::kTAILLE_DESCRIPTION];
  EXPECT_EQ(cl3.vnQueryInterrupted(nullptr, sNom.c_str(), sz, CQBTransaction::kTAILLE_DESCRIPTION), -1);
  EXPECT_EQ(sz[0], 0);
  ASSERT_TRUE(cl1.vbCommit(0));
  EXPECT_EQ(nTaille(clDossier.A("caisse.trs")), 0);
  ASSERT_TRUE(cl3.vbStart(nullptr, sNom.c_str(), nullptr, 0));
  EXPECT_EQ(cl3.sGetChemin(), clDossier.A("caisse.trs"));
  EXPECT_FALSE(cl3.vbStart(nullptr, sNom.c_str(), nullptr, 0));
  EXPECT_EQ(cl3.vpclGetError()->nGetUserErrorCode(), ERR_TRS_ETAT);
}

TEST(QBTransaction, ARegisteredWriteIsOnDiskAndACancelledOneIsCutOff) {
  test::CDossierTemporaire clDossier;
  ASSERT_TRUE(clDossier.bCree());
  const std::wstring sNom = clDossier.W(L"t");
  auto pcl = std::make_unique<CQBTransaction>();
  CQBTransaction& cl = *pcl;
  EXPECT_FALSE(cl.vbRegisterOperation(16, L"Client", 1, 0));
  EXPECT_EQ(cl.vpclGetError()->nGetUserErrorCode(), ERR_TRS_ETAT);
  ASSERT_TRUE(cl.vbStart(nullptr, sNom.c_str(), L"'Client', Commande\r\nLigne", 0));
  EXPECT_TRUE(cl.vbParticipates(L"client"));
  EXPECT_TRUE(cl.vbParticipates(L"LIGNE"));
  EXPECT_FALSE(cl.vbParticipates(L"Stock"));
  const unsigned char abImage[12] = {0x10, 1, 0, 0, 0, 0, 0, 0, 0xFF, 'A', 'd', 'a'};
  const unsigned char abNulls[1] = {0xFF};
  cl.vSetRecordBeforeImage(abImage, sizeof abImage, abNulls, sizeof abNulls);
  cl.vSetMemoBeforeImage(0, "memo", 4);
  ASSERT_TRUE(cl.vbRegisterOperation(16, L"Client", 1, 0));
  trs::STEntreeTrs st;
  st.eOperation = 16;
  st.llEnregistrement = 1;
  st.sFichier = L"Client";
  st.tabImage.assign(abImage, abImage + sizeof abImage);
  st.tabNulls = {0xFF};
  st.tabMemos = {{0, trs::MEMO_VALEUR, {'m', 'e', 'm', 'o'}}};
  const std::vector<u8> tabEntree = trs::tabEcritEntree(st);
  EXPECT_TRUE(bEntreesSont(cl.sGetChemin(), tabEntree));
  // The entries go over room of zeros written ahead of them.
  EXPECT_GE(nTaille(cl.sGetChemin()), static_cast<long long>(CQBTransaction::kPLACE_MIN));
  ASSERT_TRUE(cl.vbValidateOperation());
  ASSERT_TRUE(cl.vbRegisterOperation(0, L"Client", 2, 0));
  trs::STEntreeTrs stAjout;
  stAjout.nSequence = 1;
  stAjout.llEnregistrement = 2;
  stAjout.sFichier = L"Client";
  std::vector<u8> tabDeux = tabEntree;
  const std::vector<u8> tabAjout = trs::tabEcritEntree(stAjout);
  tabDeux.insert(tabDeux.end(), tabAjout.begin(), tabAjout.end());
  EXPECT_TRUE(bEntreesSont(cl.sGetChemin(), tabDeux));
  cl.vCancelOperation();
  EXPECT_TRUE(bEntreesSont(cl.sGetChemin(), tabEntree));
  // The object goes with its transaction running: the file stays behind,
  // an interrupted transaction of one write.
  pcl.reset();
  CQBTransaction clApres;
  wchar_t sz[CQBTransaction::kTAILLE_DESCRIPTION];
  EXPECT_NE(clApres.vnQueryInterrupted(nullptr, sNom.c_str(), sz, CQBTransaction::kTAILLE_DESCRIPTION), -1);
  EXPECT_NE(std::wstring(sz).find(L"1 writes"), std::wstring::npos);
  // A short buffer gets what fits, its zero included.
  wchar_t szCourt[8];
  EXPECT_NE(clApres.vnQueryInterrupted(nullptr, sNom.c_str(), szCourt, 8), -1);
  EXPECT_EQ(std::wstring(szCourt), std::wstring(sz).substr(0, 7));
  EXPECT_FALSE(clApres.vbCommit(0));
  EXPECT_EQ(clApres.vpclGetError()->nGetUserErrorCode(), ERR_TRS_ETAT);
}

}  // namespace

}  // namespace vj

// Transactions over two data files and their memo files: a writer process
// writes one value into three records of each file, with a photo of that
// value, committing the transactions of odd number and rolling back the
// others, and is killed by SIGKILL at random points of the starts, writes,
// commits and rollbacks. After each kill the interrupted transaction is
// undone and both files hold one value whole, records and photos: the last
// acknowledged commit's, or that of the commit the kill cut after its
// point; never a rolled back one, never one file's value beside the other's.
// The same writes on a disk whose power is cut after each of its syncs in
// turn: every acknowledged commit is there whole in both files. A
// transaction left open when its context ends is the next context's
// interrupted transaction, undone in both files.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/context/CContext.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/items/CItem.h"
#include "db/items/CRecord.h"
#include "db/tables/CTableDesc.h"
#include "tests/support/DisqueCoupable.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/ProcessusTest.h"
#include "tests/support/ShopComposanteTransaction.h"

namespace vj::test {

namespace {

constexpr const char* kTFC_ANALYSE =
    "analyse A generation=1\n"
    "table Client id=1 guid=G1 abr=CL physique=client typebase=100\n"
    "rubrique Client IDClient id=11 type=24 taille=8 cle=1\n"
    "rubrique Client Nom id=12 type=2 taille=30\n"
    "rubrique Client Photo id=13 type=30 taille=8\n"
    "table Compte id=2 guid=G2 abr=CO physique=compte typebase=100\n"
    "rubrique Compte IDCompte id=21 type=24 taille=8 cle=1\n"
    "rubrique Compte Nom id=22 type=2 taille=30\n"
    "rubrique Compte Photo id=23 type=30 taille=8\n";
constexpr const wchar_t* kTFC_FICHIERS[] = {L"Client", L"Compte"};
constexpr int kTFC_ENREGISTREMENTS = 3;
// A rollback acknowledged: reported as the value plus this.
constexpr std::int64_t kTFC_ANNULEE = std::int64_t{1} << 40;

class TransactionsFichiers : private STStrMemAllocInstalle, public ContextesQB {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"a.vjd", kTFC_ANALYSE));
    m_pclShop = std::make_unique<CShopComposanteTransaction>(m_clDossier.wChemin());
  }
  void TearDown() override {
    m_tabContextes.clear();
    m_pclShop.reset();
  }
  static u8* pItem(CContext& cl, const wchar_t* pszFichier, const wchar_t* pszItem) {
    CDataAccess* pcl = cl.xpclGetUserDataAccess(pszFichier);
    return (*pcl->vpclGetCurrentRecord())[pcl->pclGetTableDesc()->pclGetItem(pszItem)->m_nOffset];
  }
  // Record n's photo for value v, of a size that moves with v so that
  // memos change their blocks.
  static std::string sPhoto(std::int64_t v, i64 n) {
    return "p" + std::to_string(v) + "-" + std::to_string(n) + std::string(static_cast<std::size_t>(v % 7) * 60, 'x');
  }
  // Record n of the file set to value v, photo included.
  static bool bEcrit(CContext& cl, const wchar_t* pszFichier, i64 n, std::int64_t v, bool bAjout) {
    const std::string sNom = std::to_string(v);
    const std::string sImage = sPhoto(v, n);
    if (bAjout) {
      if (!cl.bHRAZ(pszFichier, nullptr)) return false;
      std::memcpy(pItem(cl, pszFichier, std::wstring(L"ID").append(pszFichier).c_str()), &n, sizeof n);
    } else if (!cl.bHLit(pszFichier, n, 0)) {
      return false;
    }
    std::memset(pItem(cl, pszFichier, L"Nom"), 0, 30);
    std::memcpy(pItem(cl, pszFichier, L"Nom"), sNom.data(), sNom.size());
    if (!cl.bSetMemoData(pszFichier, L"Photo", sImage.data(), static_cast<unsigned int>(sImage.size()))) return false;
    return bAjout ? cl.bHAjoute(pszFichier, 0) : cl.bHModifie(pszFichier, n, 0);
  }
  // One transaction of a child: begun (-v reported), every record of every
  // file set to v (the files in turn, so that each entry of one lies
  // between two of the other), then committed (v reported) or rolled back
  // (v + kTFC_ANNULEE reported). 0, or the step that failed (1 to 4).
  static int nTransaction(CContext& cl, const std::wstring& sTrs, std::int64_t v, bool bValide) {
    if (!cl.bHTransactionDebut(sTrs.c_str(), nullptr, nullptr)) return 1;
    CProcessusEnfant::Rapporte(-v);
    for (i64 n = 1; n <= kTFC_ENREGISTREMENTS; ++n)
      for (const wchar_t* psz : kTFC_FICHIERS)
        if (!bEcrit(cl, psz, n, v, false)) return 2;
    if (bValide) {
      if (!cl.bHTransactionFin(nullptr)) return 3;
      CProcessusEnfant::Rapporte(v);
    } else {
      if (!cl.bHTransactionAnnule(nullptr, nullptr)) return 4;
      CProcessusEnfant::Rapporte(v + kTFC_ANNULEE);
    }
    return 0;
  }
  // Record n of the file as its value, "" when its photo is not its own,
  // "error <code>" when it cannot be read.
  static std::string sValeur(CContext& cl, const wchar_t* pszFichier, i64 n) {
    if (!cl.bHLit(pszFichier, n, 0)) return "error " + std::to_string(cl.pclGetContextError()->nGetUserErrorCode());
    const char* psz = reinterpret_cast<const char*>(pItem(cl, pszFichier, L"Nom"));
    const std::string s(psz, strnlen(psz, 30));
    const void* p = nullptr;
    unsigned int nTaille = 0;
    if (!cl.bGetMemoData(pszFichier, L"Photo", &p, &nTaille) || p == nullptr) return "";
    if (std::string(static_cast<const char*>(p), nTaille) != sPhoto(std::strtoll(s.c_str(), nullptr, 10), n)) return "";
    return s;
  }
  // A context of the child, on the test's folder.
  std::unique_ptr<CContext> pclContexteEnfant(unsigned int nId) {
    auto pcl = std::make_unique<CContext>(nId);
    PrepareContexte(*pcl, nId, L"a.vjd");
    return pcl;
  }
  void Cree() {
    CContext* pcl = pclNouveauContexte(L"a.vjd", 1);
    for (const wchar_t* psz : kTFC_FICHIERS) {
      ASSERT_TRUE(pcl->bHCreation(psz, nullptr)) << pcl->pclGetContextError()->nGetUserErrorCode();
      for (i64 n = 1; n <= kTFC_ENREGISTREMENTS; ++n)
        ASSERT_TRUE(bEcrit(*pcl, psz, n, 0, true)) << pcl->pclGetContextError()->nGetUserErrorCode();
    }
    m_tabContextes.clear();
  }
  // Every record of both files holds one value: returned (-1 when not).
  std::int64_t nValeurUnique(CContext& cl) {
    std::string sUne;
    bool bPremier = true;
    for (const wchar_t* psz : kTFC_FICHIERS)
      for (i64 n = 1; n <= kTFC_ENREGISTREMENTS; ++n) {
        const std::string s = sValeur(cl, psz, n);
        EXPECT_FALSE(s.empty() || s.rfind("error", 0) == 0) << n << ": " << s;
        if (bPremier) sUne = s;
        EXPECT_EQ(s, sUne) << n;
        if (s != sUne || s.empty()) return -1;
        bPremier = false;
      }
    int e = 0;
    for (const wchar_t* psz : kTFC_FICHIERS) EXPECT_FALSE(cl.bHEtat(&e, psz, kTFC_ENREGISTREMENTS + 1) && e == 1);
    return std::strtoll(sUne.c_str(), nullptr, 10);
  }

  std::unique_ptr<CShopComposanteTransaction> m_pclShop;
};

}  // namespace

TEST_F(TransactionsFichiers, AWriterKilledInTransactionsOverTwoFilesAndTheirMemosLeavesOneWholeValue) {
  ASSERT_NO_FATAL_FAILURE(Cree());
  const std::wstring sTrs = m_clDossier.W(L"deux.trs");
  std::int64_t nValide = 0;
  std::size_t nVus = 0;
  int nInterrompues = 0;
  int nAnnulees = 0;
  CTestCrash clCrash(47);
  clCrash.Execute(
      CTestCrash::nToursVoulus(16), 5, 150,
      [&](int nTour) {
        auto pcl = pclContexteEnfant(5);
        CContext& cl = *pcl;
        for (int k = 1;; ++k) {
          const std::int64_t v = static_cast<std::int64_t>(nTour + 1) * 100000 + k;
          if (const int e = nTransaction(cl, sTrs, v, k % 2 == 1)) return e;
        }
      },
      [&](int nTour, const std::vector<std::int64_t>& tabRapports) {
        SCOPED_TRACE(nTour);
        // The last acknowledged commit, and a commit begun after it.
        std::int64_t nEnCours = 0;
        for (; nVus < tabRapports.size(); ++nVus) {
          const std::int64_t r = tabRapports[nVus];
          if (r < 0) {
            nEnCours = (-r % 100000) % 2 == 1 ? -r : 0;
          } else if (r >= kTFC_ANNULEE) {
            ++nAnnulees;
            nEnCours = 0;
          } else {
            nValide = r;
            nEnCours = 0;
          }
        }
        CContext* pcl = pclNouveauContexte(L"a.vjd", 1);
        if (pcl->bHTransactionInterrompue(sTrs.c_str())) {
          ++nInterrompues;
          ASSERT_TRUE(pcl->bHTransactionAnnule(sTrs.c_str(), nullptr)) << pcl->pclGetContextError()->nGetUserErrorCode();
        }
        ASSERT_EQ(pcl->pclGetContextError()->eGetErrorLevel(), 1);
        EXPECT_FALSE(pcl->bHTransactionInterrompue(sTrs.c_str()));
        const std::int64_t nLu = nValeurUnique(*pcl);
        EXPECT_TRUE(nLu == nValide || (nEnCours != 0 && nLu == nEnCours)) << nLu << " for " << nValide;
        if (nLu > 0) nValide = nLu;
        m_tabContextes.clear();
      },
      1, 1);
  EXPECT_GT(nValide, 0);
  std::printf("interrupted transactions undone: %d, rollbacks acknowledged: %d\n", nInterrompues, nAnnulees);
}

// Four transactions over both files, the odd ones committed, on a disk
// whose power is cut after its n-th sync for every n the whole run makes,
// then in the middle of every third one (its last write torn):
// after the restart the interrupted transaction is undone and both files
// hold one value, the last acknowledged commit's or that of a commit cut
// past its point.
TEST_F(TransactionsFichiers, APowerCutAfterAnySyncOfTransactionsOverTwoFilesLeavesOneWholeValue) {
  const std::wstring sTrs = m_clDossier.W(L"coupe.trs");
  const auto tabEcrit = [&](std::uint64_t nSync, bool bDans) {
    CProcessusEnfant cl([&] {
      auto pcl = pclContexteEnfant(5);
      CContext& c = *pcl;
      CDisqueCoupable clDisque;
      std::vector<std::string> tabSuivis;
      for (const char* psz : {"client", "compte"})
        for (const char* pszExt : {".fic", ".ndx", ".mmo"}) tabSuivis.push_back(m_clDossier.A(psz) + pszExt);
      clDisque.Suit(tabSuivis);
      if (nSync != 0 && !bDans) clDisque.ArmeSync(nSync, false, 0);
      // In the middle of the sync, its last write torn.
      if (nSync != 0 && bDans) clDisque.ArmeDansSync(nSync, true, static_cast<unsigned int>(nSync));
      for (int k = 1; k <= 4; ++k) {
        const std::int64_t v = 100000 + k;
        if (const int e = nTransaction(c, sTrs, v, k % 2 == 1)) return e;
      }
      CProcessusEnfant::Rapporte(static_cast<std::int64_t>(clDisque.nSyncs()));
      return 0;
    });
    EXPECT_TRUE(cl.bLance());
    EXPECT_EQ(cl.nAttend(), 0);
    return cl.tabRapports();
  };
  ASSERT_NO_FATAL_FAILURE(Cree());
  const std::vector<std::int64_t> tabEntier = tabEcrit(0, false);
  ASSERT_FALSE(tabEntier.empty());
  const std::int64_t nSyncs = tabEntier.back();
  ASSERT_GT(nSyncs, 4);
  int nInterrompues = 0;
  // In the middle of every third sync only, to keep the run short.
  for (std::int64_t t = 1; t <= 2 * nSyncs; ++t) {
    const std::int64_t s = (t - 1) % nSyncs + 1;
    const bool bDans = t > nSyncs;
    if (bDans && s % 3 != 1) continue;
    SCOPED_TRACE(std::to_string(s) + (bDans ? " in the sync" : " after the sync"));
    m_tabContextes.clear();
    std::filesystem::remove_all(m_clDossier.A("coupe.trs"));
    for (const char* psz : {"client", "compte"})
      for (const char* pszExt : {".fic", ".ndx", ".mmo"}) std::filesystem::remove(m_clDossier.A(psz) + pszExt);
    ASSERT_NO_FATAL_FAILURE(Cree());
    const std::vector<std::int64_t> tab = tabEcrit(static_cast<std::uint64_t>(s), bDans);
    std::int64_t nValide = 0;
    std::int64_t nEnCours = 0;
    for (const std::int64_t r : tab) {
      if (r < 0) {
        nEnCours = (-r % 100000) % 2 == 1 ? -r : 0;
      } else if (r >= kTFC_ANNULEE) {
        nEnCours = 0;
      } else if (r > 100000) {
        nValide = r;
        nEnCours = 0;
      }
    }
    CContext* pcl = pclNouveauContexte(L"a.vjd", 1);
    if (pcl->bHTransactionInterrompue(sTrs.c_str())) {
      ++nInterrompues;
      ASSERT_TRUE(pcl->bHTransactionAnnule(sTrs.c_str(), nullptr)) << pcl->pclGetContextError()->nGetUserErrorCode();
    }
    ASSERT_EQ(pcl->pclGetContextError()->eGetErrorLevel(), 1);
    const std::int64_t nLu = nValeurUnique(*pcl);
    EXPECT_TRUE(nLu == nValide || (nEnCours != 0 && nLu == nEnCours)) << nLu << " for " << nValide;
    m_tabContextes.clear();
  }
  std::printf("syncs cut after: %lld, interrupted transactions undone: %d\n", static_cast<long long>(nSyncs),
              nInterrompues);
}

// A context that ends with its transaction running neither commits nor
// rolls it back: the next context finds it interrupted, the records of
// both files still in it, and its rollback gives them back whole.
TEST_F(TransactionsFichiers, ATransactionLeftOpenAtTheContextsEndIsUndoneInBothFilesByTheNext) {
  ASSERT_NO_FATAL_FAILURE(Cree());
  const std::wstring sTrs = m_clDossier.W(L"ouverte.trs");
  for (const bool bGlobale : {false, true}) {
    SCOPED_TRACE(bGlobale);
    {
      auto pcl = pclContexteEnfant(7);
      ASSERT_TRUE(bGlobale ? pcl->bHTransactionDebut(sTrs.c_str(), nullptr, nullptr)
                           : pcl->bHTransactionDebut(L"VornixQB7", sTrs.c_str(), L"*"))
          << pcl->pclGetContextError()->nGetUserErrorCode();
      for (i64 n = 1; n <= kTFC_ENREGISTREMENTS; ++n)
        for (const wchar_t* psz : kTFC_FICHIERS) ASSERT_TRUE(bEcrit(*pcl, psz, n, 77, false));
    }
    CContext* pcl = pclNouveauContexte(L"a.vjd", 1);
    ASSERT_TRUE(pcl->bHTransactionInterrompue(sTrs.c_str()));
    ASSERT_TRUE(pcl->bHTransactionAnnule(sTrs.c_str(), nullptr)) << pcl->pclGetContextError()->nGetUserErrorCode();
    EXPECT_FALSE(pcl->bHTransactionInterrompue(sTrs.c_str()));
    EXPECT_EQ(nValeurUnique(*pcl), 0);
    // The records are free again: a transaction of this context writes
    // them and commits.
    ASSERT_TRUE(pcl->bHTransactionDebut(sTrs.c_str(), nullptr, nullptr)) << pcl->pclGetContextError()->nGetUserErrorCode();
    for (i64 n = 1; n <= kTFC_ENREGISTREMENTS; ++n)
      for (const wchar_t* psz : kTFC_FICHIERS) ASSERT_TRUE(bEcrit(*pcl, psz, n, 0, false));
    ASSERT_TRUE(pcl->bHTransactionFin(nullptr));
    EXPECT_EQ(nValeurUnique(*pcl), 0);
    m_tabContextes.clear();
  }
}

}  // namespace vj::test

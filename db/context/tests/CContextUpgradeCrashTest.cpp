// The crash test of the language's upgrade: a child upgrades a table of
// every record through its context and is killed (SIGKILL) at each step
// the table reports in turn, from the copy of the records to the exchange
// of the files. At reopen the old file or the new one is there with every
// record (a cut exchange undone), never neither and never half done; an
// upgrade run again then ends with the new file and every record.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "db/access/CDataAccess.h"
#include "db/context/CContext.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/items/CRecord.h"
#include "db/table/CTableQB.h"
#include "db/tables/CTableAccess.h"
#include "db/tables/CTableDesc.h"
#include "db/tablemanager/CTableManager.h"
#include "tests/support/DisqueCoupable.h"
#include "tests/support/ErreurDe.h"
#include "tests/support/ProcessusTest.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

constexpr int kCTXUC_ENREGISTREMENTS = 40;

std::string sCtxUCAnalyse(int nGeneration, int nTailleNom) {
  const std::string sGen = std::to_string(nGeneration);
  return "analyse A guid=GA generation=" + sGen +
         "\n"
         "table A id=1 guid=GT1 guidanalyse=GA physique=a typebase=100 generation=" +
         sGen +
         "\n"
         "rubrique A ID id=11 guid=0123456789ABCDEF0123456789ABC101 type=24 taille=8 cle=1\n"
         "rubrique A Nom id=12 guid=0123456789ABCDEF0123456789ABC102 type=2 taille=" +
         std::to_string(nTailleNom) + " cle=2\n";
}

// The child's steps: each reports; the one asked for waits there to be
// killed.
int& nCtxUCCible() {
  static int s_n = -1;
  return s_n;
}
int& nCtxUCVus() {
  static int s_n = 0;
  return s_n;
}
void CtxUCEtape() {
  const int n = ++nCtxUCVus();
  test::CProcessusEnfant::Rapporte(n);
  if (n == nCtxUCCible())
    for (;;) ::pause();
}

class UpgradeContexteCrash : public test::ContextesQB {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"a1.vjd", sCtxUCAnalyse(1, 30)));
    EcritAnalyse(L"a2.vjd", sCtxUCAnalyse(2, 40));
    CContext* pcl = pclNouveauContexte(L"a1.vjd");
    ASSERT_TRUE(pcl->bHCreation(L"A", nullptr));
    CDataAccess* pclAcces = pcl->pclGetTableManager()->pclGetUserDataAccessIfOpened(L"A");
    const CTableDesc* pclDesc = pclAcces->pclGetTableDesc();
    const CItem* pclNom = pclDesc->pclGetItem(L"Nom");
    for (i64 i = 1; i <= kCTXUC_ENREGISTREMENTS; ++i) {
      CRecord* pclEnr = pclAcces->vpclGetCurrentRecord();
      std::memset((*pclEnr)[0], 0, pclNom->m_nOffset + pclNom->m_nTaille);
      std::memcpy((*pclEnr)[pclDesc->pclGetItem(L"ID")->m_nOffset], &i, sizeof i);
      const std::string s = "nom" + std::to_string(i);
      std::memcpy((*pclEnr)[pclNom->m_nOffset], s.data(), s.size());
      pclAcces->vpclCastToTableAccess()->xHAjoute(0);
    }
    ASSERT_TRUE(pcl->bHFerme(L"*"));
    pcl->pclGetTableManager()->CloseCurrentAnalysis();
    std::filesystem::create_directory(m_clDossier.A("modele"));
    for (const char* psz : {"a.fic", "a.ndx"})
      std::filesystem::copy_file(m_clDossier.A(psz), m_clDossier.A("modele") + "/" + psz);
  }
  void TearDown() override {
    CTableQB::SetApresEtapeUpgrade(nullptr);
    CTableQB::SetApresCleReindexee(nullptr);
  }
  // The folder as the model left it: the old files only.
  void Remet() {
    for (const auto& e : std::filesystem::directory_iterator(m_clDossier.A(""))) {
      const std::string s = e.path().filename().string();
      if (e.is_regular_file() && e.path().extension() != ".vjd") std::filesystem::remove(e.path());
    }
    for (const char* psz : {"a.fic", "a.ndx"})
      std::filesystem::copy_file(m_clDossier.A("modele") + "/" + psz, m_clDossier.A(psz));
  }
  // In the child: the upgrade through a context, killed at step nCible.
  int nUpgrade(int nCible) {
    nCtxUCCible() = nCible;
    nCtxUCVus() = 0;
    CTableQB::SetApresEtapeUpgrade(&CtxUCEtape);
    CTableQB::SetApresCleReindexee(&CtxUCEtape);
    CContext* pcl = pclNouveauContexte(L"a2.vjd");
    if (!pcl->bHUpdateTableKL(L"A", 0, nullptr, nullptr, nullptr)) return 1;
    test::CProcessusEnfant::Rapporte(1000);
    return 0;
  }
  // The name's size of the file at a.fic and whether every record is
  // there; the error of its open otherwise (0 when it opened).
  unsigned int nOuvre(int* pnTaille, bool* pbEntier) {
    *pnTaille = -1;
    *pbEntier = false;
    CContext* pcl = pclNouveauContexte(nullptr);
    const unsigned int n = test::nErreurDe([&] {
      CDataAccess* pclAcces =
          pcl->pclGetTableManager()->xpclHDeclareExterne(m_clDossier.W(L"a.fic").c_str(), L"Vue", nullptr);
      pclAcces->xHOuvre(IXStream::ACCESS_LECTURE, 0, nullptr);
      const CItem* pclNom = pclAcces->pclGetTableDesc()->pclGetItem(L"Nom");
      *pnTaille = static_cast<int>(pclNom->m_nTaille);
      bool b = true;
      for (i64 i = 1; b && i <= kCTXUC_ENREGISTREMENTS; ++i) {
        b = pclAcces->vxbHLit(i, 1, 0, false);
        if (!b) break;
        const char* p = reinterpret_cast<const char*>((*pclAcces->vpclGetCurrentRecord())[pclNom->m_nOffset]);
        b = std::string(p, strnlen(p, pclNom->m_nTaille)) == "nom" + std::to_string(i);
      }
      // The index reads them all too, in key order.
      i64 nParIndex = 0;
      for (pclAcces->xHLitxxx(L"ID", 0, 1, 0x400001); !pclAcces->bGetHEnDehors(); pclAcces->xHLitxxx(L"ID", 2, 1, 1))
        ++nParIndex;
      *pbEntier = b && !pclAcces->vxbHLit(kCTXUC_ENREGISTREMENTS + 1, 1, 0, false) &&
                  nParIndex == kCTXUC_ENREGISTREMENTS;
    });
    pcl->pclGetTableManager()->CloseCurrentAnalysis();
    return n;
  }
};

}  // namespace

TEST_F(UpgradeContexteCrash, AWriterKilledAtAnyStepOfAnUpgradeLeavesTheOldFileOrTheNewOneWhole) {
  Remet();
  int nEtapes = 0;
  {
    test::CProcessusEnfant cl([&] { return nUpgrade(-1); });
    ASSERT_EQ(cl.nAttend(), 0);
    ASSERT_FALSE(cl.tabRapports().empty());
    EXPECT_EQ(cl.tabRapports().back(), 1000);
    nEtapes = static_cast<int>(cl.tabRapports().size()) - 1;
  }
  ASSERT_GT(nEtapes, 2);
  int nAncien = 0, nNouveau = 0, nVivants = 0;
  for (int nCible = 1; nCible <= nEtapes; ++nCible) {
    Remet();
    {
      test::CProcessusEnfant cl([&] { return nUpgrade(nCible); });
      ASSERT_TRUE(cl.bAttendRapports(static_cast<std::size_t>(nCible), 120000)) << nCible;
      // While the exchange lives, its files are left alone and refused.
      if (std::filesystem::exists(m_clDossier.A("a.fic.upg"))) {
        int n = -1;
        bool b = false;
        const unsigned int nRefus = nOuvre(&n, &b);
        EXPECT_TRUE(nRefus == 71303u || nRefus == 72105u) << nCible << " " << nRefus;
        EXPECT_TRUE(std::filesystem::exists(m_clDossier.A("a.fic.upg"))) << nCible;
        ++nVivants;
      }
      cl.Tue();
    }
    int nTaille = -1;
    bool bEntier = false;
    const unsigned int nErreur = nOuvre(&nTaille, &bEntier);
    // A cut exchange of the files is undone at the open: never neither.
    EXPECT_EQ(nErreur, 0u) << nCible;
    EXPECT_TRUE(bEntier) << nCible << " " << nTaille;
    EXPECT_TRUE(nTaille == 31 || nTaille == 41) << nCible << " " << nTaille;
    (nTaille == 41 ? nNouveau : nAncien) += 1;
    EXPECT_FALSE(std::filesystem::exists(m_clDossier.A("a.fic.upg"))) << nCible;
    // The upgrade run again (a context of this process) ends it.
    CContext* pcl = pclNouveauContexte(L"a2.vjd");
    const bool b = pcl->bHUpdateTableKL(L"A", 0, nullptr, nullptr, nullptr);
    pcl->pclGetTableManager()->CloseCurrentAnalysis();
    EXPECT_TRUE(b) << nCible << " " << pcl->pclGetContextError()->nGetDetailId();
    EXPECT_EQ(nOuvre(&nTaille, &bEntier), 0u) << nCible;
    EXPECT_TRUE(bEntier) << nCible;
    EXPECT_EQ(nTaille, 41) << nCible;
  }
  EXPECT_GT(nAncien, 0);
  EXPECT_GT(nNouveau, 0);
  EXPECT_GT(nVivants, 0);
}

// The same upgrade over a disk whose power is cut (tests/support/
// DisqueCoupable.h) after each of its syncs in turn, then before writes
// drawn at random, their last sectors torn: at the restart the old file or
// the new one is there whole, never neither, and the upgrade run again ends
// with the new one.
TEST_F(UpgradeContexteCrash, APowerCutAtAnySyncOrWriteOfAnUpgradeLeavesTheOldFileOrTheNewOneWhole) {
  // The reports of the child: 1000 at the end, then its syncs and writes.
  const auto tabUpgrade = [&](std::uint64_t nSync, std::uint64_t nEcriture, unsigned int nGraine,
                              bool bCoupeFin = false) {
    Remet();
    test::CProcessusEnfant cl([&] {
      test::CDisqueCoupable clDisque;
      clDisque.Suit({m_clDossier.A("a.fic"), m_clDossier.A("a.ndx")});
      if (nSync != 0) clDisque.ArmeSync(nSync, false, 0);
      if (nEcriture != 0) clDisque.ArmeEcriture(nEcriture, true, nGraine);
      CContext* pcl = pclNouveauContexte(L"a2.vjd");
      if (!pcl->bHUpdateTableKL(L"A", 0, nullptr, nullptr, nullptr)) return 1;
      test::CProcessusEnfant::Rapporte(1000);
      test::CProcessusEnfant::Rapporte(static_cast<std::int64_t>(clDisque.nSyncs()));
      test::CProcessusEnfant::Rapporte(static_cast<std::int64_t>(clDisque.nEcritures()));
      if (bCoupeFin) clDisque.Coupe(false, 0);
      return 0;
    });
    EXPECT_EQ(cl.nAttend(), 0);
    return cl.tabRapports();
  };
  const auto Verifie = [&](const std::string& sCoupe) {
    int nTaille = -1;
    bool bEntier = false;
    EXPECT_EQ(nOuvre(&nTaille, &bEntier), 0u) << sCoupe;
    EXPECT_TRUE(bEntier) << sCoupe;
    EXPECT_TRUE(nTaille == 31 || nTaille == 41) << nTaille << sCoupe;
    CContext* pcl = pclNouveauContexte(L"a2.vjd");
    const bool b = pcl->bHUpdateTableKL(L"A", 0, nullptr, nullptr, nullptr);
    pcl->pclGetTableManager()->CloseCurrentAnalysis();
    EXPECT_TRUE(b) << pcl->pclGetContextError()->nGetDetailId() << sCoupe;
    EXPECT_EQ(nOuvre(&nTaille, &bEntier), 0u) << sCoupe;
    EXPECT_TRUE(bEntier) << sCoupe;
    EXPECT_EQ(nTaille, 41) << sCoupe;
  };
  const std::vector<std::int64_t> tabEntier = tabUpgrade(0, 0, 0);
  ASSERT_EQ(tabEntier.size(), 3u);
  ASSERT_EQ(tabEntier[0], 1000);
  const std::int64_t nSyncs = tabEntier[1];
  const std::int64_t nEcritures = tabEntier[2];
  ASSERT_GT(nSyncs, 0);
  ASSERT_GT(nEcritures, 0);
  // Cut once the upgrade is done: what it left unsynced is lost.
  (void)tabUpgrade(0, 0, 0, true);
  Verifie(" (at the end)");
  for (std::int64_t n = 1; n <= nSyncs; ++n) {
    (void)tabUpgrade(static_cast<std::uint64_t>(n), 0, 0);
    Verifie(" (after sync " + std::to_string(n) + ")");
  }
  std::uint64_t nHasard = 11;
  for (unsigned int i = 0; i < 12; ++i) {
    nHasard = nHasard * 6364136223846793005ull + 1442695040888963407ull;
    const std::uint64_t w = 1 + (nHasard >> 33) % static_cast<std::uint64_t>(nEcritures);
    (void)tabUpgrade(0, w, i);
    Verifie(" (before write " + std::to_string(w) + ", torn)");
  }
}

// A process that has the file open (several users) keeps it: the upgrade is
// refused on the lock, and what that process writes afterwards is in the
// file, not in a former one the exchange would have put aside.
TEST_F(UpgradeContexteCrash, AnUpgradeIsRefusedWhileAnotherProcessHasTheFileOpen) {
  Remet();
  const std::string sSignal = m_clDossier.A("signal");
  test::CProcessusEnfant cl([&] {
    CContext* pcl = pclNouveauContexte(L"a1.vjd");
    int nPrecedent = 0;
    if (!pcl->bHMode(&nPrecedent, L"*", CContext::kMODE_MULTI, CContext::kMETHODE_DIRECTE)) return 1;
    CDataAccess* pclAcces = pcl->pclGetTableManager()->xpclGetUserDataAccess(L"A", 0, nullptr, 0, 0, 0);
    pclAcces->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, 0, nullptr);
    test::CProcessusEnfant::Rapporte(1);
    // Told by the parent (the file's appearance, not a delay).
    for (int i = 0; i < 12000 && !std::filesystem::exists(sSignal); ++i) ::usleep(10000);
    const CTableDesc* pclDesc = pclAcces->pclGetTableDesc();
    CRecord* pclEnr = pclAcces->vpclGetCurrentRecord();
    std::memset((*pclEnr)[0], 0, pclDesc->pclGetItem(L"Nom")->m_nOffset + pclDesc->pclGetItem(L"Nom")->m_nTaille);
    const i64 n = kCTXUC_ENREGISTREMENTS + 1;
    std::memcpy((*pclEnr)[pclDesc->pclGetItem(L"ID")->m_nOffset], &n, sizeof n);
    pclAcces->vpclCastToTableAccess()->xHAjoute(0);
    if (!pcl->bHFerme(L"*")) return 2;
    test::CProcessusEnfant::Rapporte(2);
    return 0;
  });
  ASSERT_TRUE(cl.bAttendRapports(1, 120000));
  CContext* pcl = pclNouveauContexte(L"a2.vjd");
  int nPrecedent = 0;
  ASSERT_TRUE(pcl->bHMode(&nPrecedent, L"*", CContext::kMODE_MULTI, CContext::kMETHODE_DIRECTE));
  EXPECT_FALSE(pcl->bHUpdateTableKL(L"A", 0, nullptr, nullptr, nullptr));
  EXPECT_EQ(pcl->pclGetContextError()->nGetDetailId(), 71303u);
  pcl->pclGetTableManager()->CloseCurrentAnalysis();
  std::ofstream(sSignal).close();
  EXPECT_EQ(cl.nAttend(), 0);
  EXPECT_EQ(cl.tabRapports().size(), 2u);
  // The old file, with the child's record after the others.
  CContext* pclLecteur = pclNouveauContexte(nullptr);
  CDataAccess* pclAcces =
      pclLecteur->pclGetTableManager()->xpclHDeclareExterne(m_clDossier.W(L"a.fic").c_str(), L"Vue", nullptr);
  pclAcces->xHOuvre(IXStream::ACCESS_LECTURE, 0, nullptr);
  EXPECT_EQ(pclAcces->pclGetTableDesc()->pclGetItem(L"Nom")->m_nTaille, 31u);
  EXPECT_EQ(pclAcces->vpclCastToTableAccess()->xllHNbEnr(0, 1), kCTXUC_ENREGISTREMENTS + 1);
  pclLecteur->pclGetTableManager()->CloseCurrentAnalysis();
  // Once it is gone, the upgrade runs.
  CContext* pclApres = pclNouveauContexte(L"a2.vjd");
  EXPECT_TRUE(pclApres->bHUpdateTableKL(L"A", 0, nullptr, nullptr, nullptr))
      << pclApres->pclGetContextError()->nGetDetailId();
}

}  // namespace vj

// Export to another file, file copies and emptying through the context, on
// real files: what a filtered source writes, how the new file is named,
// the destinations refused, the copy modes; and a copy killed (SIGKILL) at
// each of its steps, which leaves the source whole and the destination
// either missing or whole.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/connection/CNAQBConnection.h"
#include "db/context/CContext.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/files/CVJCache.h"
#include "db/items/CItem.h"
#include "db/manager/CQBManager.h"
#include "db/items/CRecord.h"
#include "db/tables/CTableAccess.h"
#include "db/tables/CTableDesc.h"
#include "db/tablemanager/CTableManager.h"
#include "tests/support/CanalServeurScripte.h"
#include "tests/support/DisqueCoupable.h"
#include "tests/support/ErreurDe.h"
#include "tests/support/JaugeComptee.h"
#include "tests/support/ProcessusTest.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

constexpr const char* kCTXVT_ANALYSE =
    "analyse A generation=1\n"
    "table Client id=1 guid=G1 abr=CL physique=client typebase=100\n"
    "rubrique Client IDClient id=11 type=24 taille=8 cle=1\n"
    "rubrique Client Nom id=12 type=2 taille=30 cle=2\n";

const std::vector<const char*>& tabCtxVTNoms() {
  static const std::vector<const char*> s_tab{"Martin", "Dupont", "Petit", "Durand", "Bernard", "Duval"};
  return s_tab;
}

class VersFichierContexte : public test::ContexteQB {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"a.vjd", kCTXVT_ANALYSE));
    m_pclContexte = std::make_unique<CContext>(1);
    PrepareContexte(*m_pclContexte, 1, L"a.vjd");
    ASSERT_TRUE(ctx().bHCreation(L"Client", nullptr));
    CDataAccess* pcl = pclClient();
    const CTableDesc* pclDesc = pcl->pclGetTableDesc();
    i64 n = 0;
    for (const char* psz : tabCtxVTNoms()) {
      ++n;
      CRecord* pclEnr = pcl->vpclGetCurrentRecord();
      std::memset((*pclEnr)[0], 0, 38);
      std::memcpy((*pclEnr)[pclDesc->pclGetItem(L"IDClient")->m_nOffset], &n, sizeof n);
      std::memcpy((*pclEnr)[pclDesc->pclGetItem(L"Nom")->m_nOffset], psz, std::strlen(psz));
      pcl->vpclCastToTableAccess()->xHAjoute(0);
    }
  }
  CDataAccess* pclClient() { return ctx().pclGetTableManager()->pclGetUserDataAccessIfOpened(L"Client"); }
  // The names of a data file's records by number; {"!<error>"} when it
  // does not open.
  std::vector<std::string> tabNoms(const std::wstring& sChemin, std::wstring* psLogique = nullptr) {
    CContext* pcl = pclNouveauContexte(nullptr);
    std::vector<std::string> tab;
    const unsigned int nErreur = test::nErreurDe([&] {
      if (psLogique != nullptr) {
        CTableDesc* pclDesc = pcl->pclGetTableManager()->xpclGetExternalTableDesc(nullptr, sChemin.c_str(), nullptr,
                                                                                  0, nullptr);
        *psLogique = pclDesc->pszGetLogicalName();
        pclDesc->dwRelease();
      }
      CDataAccess* pclAcces = pcl->pclGetTableManager()->xpclHDeclareExterne(sChemin.c_str(), L"Vue", nullptr);
      pclAcces->xHOuvre(IXStream::ACCESS_LECTURE, 0, nullptr);
      const CItem* pclNom = pclAcces->pclGetTableDesc()->pclGetItem(L"Nom");
      for (i64 i = 1; pclAcces->vxbHLit(i, 1, 0, false); ++i) {
        const char* p = reinterpret_cast<const char*>((*pclAcces->vpclCastToTableAccess()->vpclGetCurrentRecord())[pclNom->m_nOffset]);
        tab.emplace_back(p, strnlen(p, pclNom->m_nTaille));
      }
      // The index reads as many.
      std::size_t nParIndex = 0;
      for (pclAcces->xHLitxxx(L"Nom", 0, 1, 0x400001); !pclAcces->bGetHEnDehors(); pclAcces->xHLitxxx(L"Nom", 2, 1, 1))
        ++nParIndex;
      if (nParIndex != tab.size()) tab.emplace_back("!index");
    });
    pcl->pclGetTableManager()->CloseCurrentAnalysis();
    if (nErreur != 0) return {"!" + std::to_string(nErreur)};
    return tab;
  }
  std::vector<std::string> tabTous() { return {tabCtxVTNoms().begin(), tabCtxVTNoms().end()}; }
};

}  // namespace

TEST_F(VersFichierContexte, AFilteredSourceWritesItsRecordsFromOneInTheFiltersOrderAndStaysWhereItWas) {
  CTableAccess* pclTable = pclClient()->vpclCastToTableAccess();
  // Nom is a case-sensitive key: its bounds are written in the names' case.
  pclTable->xpzHFiltre(L"Nom", "Du", 2, true, "Du", 2, true, nullptr, 0);
  ASSERT_TRUE(ctx().bHLit(L"Client", 4, 0));
  ASSERT_TRUE(ctx().bHVersFichier(L"Client", m_clDossier.W(L"export.fic").c_str())) << nErreurLevee();
  EXPECT_EQ(tabNoms(m_clDossier.W(L"export.fic")), (std::vector<std::string>{"Dupont", "Durand", "Duval"}));
  EXPECT_EQ(pclTable->llHNumEnr(), 4);
}

TEST_F(VersFichierContexte, APathWithoutExtensionGetsALowerCaseDataFileAndAFreeLogicalName) {
  ASSERT_TRUE(ctx().bHVersFichier(L"Client", m_clDossier.W(L"Clients").c_str())) << nErreurLevee();
  std::wstring sLogique;
  EXPECT_EQ(tabNoms(m_clDossier.W(L"clients.fic"), &sLogique), tabTous());
  EXPECT_EQ(sLogique, L"clients");
  // The name of a known table gets the first free number.
  std::filesystem::create_directory(m_clDossier.A("sous"));
  ASSERT_TRUE(ctx().bHVersFichier(L"Client", m_clDossier.W(L"sous/CLIENT").c_str())) << nErreurLevee();
  EXPECT_EQ(tabNoms(m_clDossier.W(L"sous/client.fic"), &sLogique), tabTous());
  EXPECT_EQ(sLogique, L"client_1");
}

TEST_F(VersFichierContexte, AnExistingDestinationIsRefusedAndKeptAsItWas) {
  ASSERT_TRUE(ctx().bHVersFichier(L"Client", m_clDossier.W(L"export").c_str())) << nErreurLevee();
  const auto nTaille = std::filesystem::file_size(m_clDossier.A("export.fic"));
  pclClient()->vpclCastToTableAccess()->xpzHFiltre(L"Nom", "Du", 2, true, "Du", 2, true, nullptr, 0);
  EXPECT_FALSE(ctx().bHVersFichier(L"Client", m_clDossier.W(L"export").c_str()));
  EXPECT_EQ(nErreurLevee(), 72343u);
  EXPECT_NE(std::wstring(ctx().pclGetContextError()->pszGetUserMessage()).find(m_clDossier.W(L"export.fic")),
            std::wstring::npos);
  EXPECT_EQ(std::filesystem::file_size(m_clDossier.A("export.fic")), nTaille);
  // An index or memo file alone is enough.
  std::filesystem::remove(m_clDossier.A("export.fic"));
  EXPECT_FALSE(ctx().bHVersFichier(L"Client", m_clDossier.W(L"export").c_str()));
  EXPECT_EQ(nErreurLevee(), 72343u);
}

// An item flagged out (item flag bit 0) is left out of the exported file:
// the items kept follow each other from offset 0, keys numbered again, and
// none keeps the source's names or identifiers.
TEST_F(VersFichierContexte, AnItemFlaggedOutIsLeftOutAndTheOthersCloseUpWithoutTheirSources) {
  CDataAccess* pclSource = pclClient();
  CTableDesc* pclDescSource = const_cast<CTableDesc*>(pclSource->pclGetTableDesc());
  CItem* pclId = pclDescSource->pclGetItem(L"IDClient");
  CItem* pclNomSource = pclDescSource->pclGetItem(L"Nom");
  ASSERT_NE(pclId, nullptr);
  ASSERT_NE(pclNomSource, nullptr);
  pclNomSource->xSetGUID(L"0123456789ABCDEF0123456789ABCDEF");
  ASSERT_NE(*pclNomSource->pszGetSourceName(), 0);
  pclDescSource->SetOptionWord(pclDescSource->nGetOptionWord() | 0x80000000u | 0x20000000u);
  pclId->m_wContenu = static_cast<u16>(pclId->m_wContenu | 0x1);
  const u32 nTailleNom = pclNomSource->nGetTailleDisque();
  {
    CTableDesc* pcl = ctx().__xVF_pclGetDescDest(pclSource);
    ASSERT_EQ(pcl->nGetNumItems(), 1);
    const CItem* pclNom = pcl->pclGetItem(0);
    EXPECT_EQ(std::wstring(pclNom->pszGetName()), L"Nom");
    EXPECT_EQ(pclNom->m_nOffset, 0u);
    EXPECT_EQ(pclNom->nGetPhysicalIndice(), 0);
    EXPECT_EQ(pclNom->nGetKeyIndice(), 0);
    EXPECT_EQ(pclNom->sGetGUIDText(), "");
    EXPECT_EQ(std::wstring(pclNom->pszGetSourceName()), L"");
    EXPECT_EQ(std::wstring(pclNom->pszGetNameInSource()), L"");
    EXPECT_EQ(pcl->nGetDiskRecordSize(), nTailleNom);
    EXPECT_EQ(pcl->nGetKeyListSize(), 1);
    EXPECT_EQ(pcl->m_eTypeDonnees, 1);
    EXPECT_EQ(pcl->m_sGUIDTable, L"");
    // Of the general flags only those that change how records read.
    EXPECT_EQ(pcl->nGetOptionWord() & 0xA0000000u, 0x80000000u);
    ASSERT_NE(pcl->pclGetDefaultRecord(), nullptr);
    EXPECT_EQ(pcl->pclGetDefaultRecord()->nGetDataSize(), nTailleNom);
    pcl->dwRelease();
  }
  pclDescSource->SetOptionWord(pclDescSource->nGetOptionWord() & ~(0x80000000u | 0x20000000u));
  // The file written: its description and its records.
  ASSERT_TRUE(ctx().bHVersFichier(L"Client", m_clDossier.W(L"sansid.fic").c_str())) << nErreurLevee();
  pclId->m_wContenu = static_cast<u16>(pclId->m_wContenu & ~0x1);
  EXPECT_EQ(tabNoms(m_clDossier.W(L"sansid.fic")), tabTous());
  CContext* pclAutre = pclNouveauContexte(nullptr);
  const unsigned int nErreur = test::nErreurDe([&] {
    CTableDesc* pclDesc = pclAutre->pclGetTableManager()->xpclGetExternalTableDesc(
        nullptr, m_clDossier.W(L"sansid.fic").c_str(), nullptr, 0, nullptr);
    EXPECT_EQ(pclDesc->nGetNumItems(), 1);
    EXPECT_EQ(pclDesc->pclGetItem(L"IDClient"), nullptr);
    ASSERT_NE(pclDesc->pclGetItem(L"Nom"), nullptr);
    EXPECT_EQ(pclDesc->pclGetItem(L"Nom")->m_nOffset, 0u);
    EXPECT_EQ(pclDesc->nGetDiskRecordSize(), nTailleNom);
    // The file gives its items identifiers of its own.
    EXPECT_NE(pclDesc->pclGetItem(L"Nom")->sGetGUIDText(), "0123456789ABCDEF0123456789ABCDEF");
    pclDesc->dwRelease();
  });
  EXPECT_EQ(nErreur, 0u);
  pclAutre->pclGetTableManager()->CloseCurrentAnalysis();
}

TEST_F(VersFichierContexte, CopyModesOutsideZeroToTwoAreRefusedAndBit0x100RefusesAnExistingDestination) {
  ASSERT_TRUE(ctx().bHFerme(L"Client"));
  const std::wstring sSource = m_clDossier.W(L"client.fic");
  for (int nMode : {3, 0x103, -1, 0x200}) {
    EXPECT_FALSE(ctx().bHCopieFichier(L"", m_clDossier.W(L"copie.fic").c_str(), L"", sSource.c_str(), nMode, nullptr))
        << nMode;
    EXPECT_EQ(nErreurLevee(), 72302u) << nMode;
  }
  EXPECT_FALSE(std::filesystem::exists(m_clDossier.A("copie.fic")));
  // 0x101: the data (and memos) only.
  ASSERT_TRUE(ctx().bHCopieFichier(L"", m_clDossier.W(L"copie.fic").c_str(), L"", sSource.c_str(), 0x101, nullptr))
      << nErreurLevee();
  EXPECT_TRUE(std::filesystem::exists(m_clDossier.A("copie.fic")));
  EXPECT_FALSE(std::filesystem::exists(m_clDossier.A("copie.ndx")));
  EXPECT_FALSE(ctx().bHCopieFichier(L"", m_clDossier.W(L"copie.fic").c_str(), L"", sSource.c_str(), 0x100, nullptr));
  EXPECT_EQ(nErreurLevee(), 72345u);
  // Mode 0 every file; mode 2 the index made again.
  ASSERT_TRUE(ctx().bHCopieFichier(L"", m_clDossier.W(L"tout/copie.fic").c_str(), L"", sSource.c_str(), 0, nullptr))
      << nErreurLevee();
  EXPECT_EQ(tabNoms(m_clDossier.W(L"tout/copie.fic")), tabTous());
  ASSERT_TRUE(ctx().bHCopieFichier(L"", m_clDossier.W(L"copie.fic").c_str(), L"", sSource.c_str(), 2, nullptr))
      << nErreurLevee();
  EXPECT_EQ(tabNoms(m_clDossier.W(L"copie.fic")), tabTous());
  // Nothing but the files is left in the folder.
  for (const auto& e : std::filesystem::directory_iterator(m_clDossier.A("")))
    EXPECT_NE(e.path().extension(), ".cp~") << e.path();
}

// A copy refused because its destination exists leaves the destination as
// it found it: still open in every context of the process that had it
// open, nothing let go.
TEST_F(VersFichierContexte, ACopyRefusedForAnExistingDestinationLeavesItOpenEverywhere) {
  const std::wstring sCible = m_clDossier.W(L"client.fic");
  const std::wstring sAutre = m_clDossier.W(L"autre.fic");
  ASSERT_TRUE(ctx().bHCopieFichier(L"", sAutre.c_str(), L"", sCible.c_str(), 1, nullptr)) << nErreurLevee();
  ASSERT_TRUE(ctx().bHFerme(L"Client"));
  // Two contexts of one engine manager: one has the file open, the other
  // copies onto it.
  CVJCache* pclCacheAvant = CVJCacheAccess::mg_pclCache;
  CVJCacheAccess::mg_pclCache = nullptr;
  {
    auto pclManager = std::make_unique<CQBManager>();
    ASSERT_TRUE(pclManager->bInit());
    CContext* pclCopie = pclManager->xpclGetContext();
    CContext* pclAutre = pclManager->xpclGetContext();
    ASSERT_NE(pclCopie, nullptr);
    ASSERT_NE(pclAutre, nullptr);
    PrepareContexte(*pclCopie, pclCopie->nGetNumero(), L"a.vjd");
    PrepareContexte(*pclAutre, pclAutre->nGetNumero(), L"a.vjd");
    ASSERT_TRUE(pclAutre->bHOuvre(L"Client", nullptr, 1)) << pclAutre->pclGetContextError()->nGetDetailId();
    CTableManager* pclTM = pclAutre->pclGetTableManager();
    CDataAccess* pclOuvert = pclTM->pclGetUserDataAccessIfOpened(L"Client");
    ASSERT_NE(pclOuvert, nullptr);
    for (int nMode : {0x100, 0x101, 0x102}) {
      EXPECT_FALSE(pclCopie->bHCopieFichier(L"", sCible.c_str(), L"", sAutre.c_str(), nMode, nullptr)) << nMode;
      EXPECT_EQ(pclCopie->pclGetContextError()->nGetDetailId(), 72345u) << nMode;
      EXPECT_EQ(pclTM->pclGetUserDataAccessIfOpened(L"Client"), pclOuvert) << nMode;
    }
    // Taken, it lets the destination go there first.
    ASSERT_TRUE(pclCopie->bHCopieFichier(L"", sCible.c_str(), L"", sAutre.c_str(), 1, nullptr))
        << pclCopie->pclGetContextError()->nGetDetailId();
    EXPECT_EQ(pclTM->pclGetUserDataAccessIfOpened(L"Client"), nullptr);
    pclCopie->pclGetTableManager()->CloseCurrentAnalysis();
    pclTM->CloseCurrentAnalysis();
  }
  CVJCacheAccess::mg_pclCache = pclCacheAvant;
}

namespace {

// A file's bytes, none when it is missing.
std::vector<u8> tabCtxVTOctets(const std::string& sChemin) {
  std::vector<u8> tab;
  std::FILE* pf = std::fopen(sChemin.c_str(), "rb");
  if (pf == nullptr) return tab;
  for (int c = std::fgetc(pf); c != EOF; c = std::fgetc(pf)) tab.push_back(static_cast<u8>(c));
  std::fclose(pf);
  return tab;
}

}  // namespace

// A copy onto a destination another process has open is refused before
// anything is written (71303 naming the destination): replaced under it,
// that process would go on with files no name reaches. The refusal is a
// lock error the program tests as any other. Its files stay as they were,
// and it reads them; once it let them go, the copy goes through.
TEST_F(VersFichierContexte, ACopyOntoADestinationAnotherProcessHasOpenIsRefused) {
  const std::wstring sCible = m_clDossier.W(L"client.fic");
  const std::wstring sAutre = m_clDossier.W(L"autre.fic");
  ASSERT_TRUE(ctx().bHCopieFichier(L"", sAutre.c_str(), L"", sCible.c_str(), 0, nullptr)) << nErreurLevee();
  ASSERT_TRUE(ctx().bHSupprimeTout(L"Client")) << nErreurLevee();
  ASSERT_TRUE(ctx().bHFerme(L"Client"));
  test::CProcessusEnfant clAutre([&] {
    CContext* pcl = pclNouveauContexte(L"a.vjd");
    if (!pcl->bHOuvre(L"Client", nullptr, 1)) return 1;
    test::CProcessusEnfant::Rapporte(1);
    if (!test::CProcessusEnfant::bAttendSignal()) return 2;
    long long n = -1;
    if (!pcl->bHNbEnr(&n, L"Client", 0)) return 3;
    test::CProcessusEnfant::Rapporte(n);
    return 0;
  });
  ASSERT_TRUE(clAutre.bAttendRapports(1, 120000));
  const std::vector<u8> tabAvant = tabCtxVTOctets(m_clDossier.A("client.fic"));
  for (const int nMode : {0, 1, 2}) {
    EXPECT_FALSE(ctx().bHCopieFichier(L"", sCible.c_str(), L"", sAutre.c_str(), nMode, nullptr)) << nMode;
    EXPECT_EQ(nErreurLevee(), 71303u) << nMode;
    // A lock error, which the program tests as any other.
    bool bBlocage = false;
    EXPECT_TRUE(ctx().bHErreurBlocage(&bBlocage));
    EXPECT_TRUE(bBlocage) << nMode;
    EXPECT_EQ(tabCtxVTOctets(m_clDossier.A("client.fic")), tabAvant) << nMode;
    EXPECT_FALSE(std::filesystem::exists(m_clDossier.A("client.fic.cp~"))) << nMode;
  }
  clAutre.Signale();
  EXPECT_EQ(clAutre.nAttend(), 0);
  ASSERT_EQ(clAutre.tabRapports().size(), 2u);
  EXPECT_EQ(clAutre.tabRapports()[1], 0);  // its own files, emptied
  ASSERT_TRUE(ctx().bHCopieFichier(L"", sCible.c_str(), L"", sAutre.c_str(), 0, nullptr)) << nErreurLevee();
  EXPECT_EQ(tabNoms(sCible), tabTous());
}

// A copy onto a destination another open of this process has open, one the
// closing of the contexts' accesses does not reach (here a context the
// engine manager does not list), is refused as beside another process
// (71303, a lock error), the destination's bytes unchanged; that open goes
// on with its files. Let go, the copy goes through.
TEST_F(VersFichierContexte, ACopyOntoADestinationAnotherOpenOfThisProcessHasOpenIsRefused) {
  const std::wstring sCible = m_clDossier.W(L"client.fic");
  const std::wstring sAutre = m_clDossier.W(L"autre.fic");
  ASSERT_TRUE(ctx().bHCopieFichier(L"", sAutre.c_str(), L"", sCible.c_str(), 0, nullptr)) << nErreurLevee();
  ASSERT_TRUE(ctx().bHSupprimeTout(L"Client")) << nErreurLevee();
  ASSERT_NE(pclClient(), nullptr);
  const std::vector<u8> tabAvant = tabCtxVTOctets(m_clDossier.A("client.fic"));
  CContext* pclCopie = pclNouveauContexte(L"a.vjd");
  for (const int nMode : {0, 1, 2}) {
    EXPECT_FALSE(pclCopie->bHCopieFichier(L"", sCible.c_str(), L"", sAutre.c_str(), nMode, nullptr)) << nMode;
    EXPECT_EQ(pclCopie->pclGetContextError()->nGetDetailId(), 71303u) << nMode;
    bool bBlocage = false;
    EXPECT_TRUE(pclCopie->bHErreurBlocage(&bBlocage));
    EXPECT_TRUE(bBlocage) << nMode;
    EXPECT_EQ(tabCtxVTOctets(m_clDossier.A("client.fic")), tabAvant) << nMode;
  }
  long long n = -1;
  EXPECT_TRUE(ctx().bHNbEnr(&n, L"Client", 0)) << nErreurLevee();
  EXPECT_EQ(n, 0);  // its own files, emptied
  ASSERT_TRUE(ctx().bHFerme(L"Client"));
  ASSERT_TRUE(pclCopie->bHCopieFichier(L"", sCible.c_str(), L"", sAutre.c_str(), 0, nullptr))
      << pclCopie->pclGetContextError()->nGetDetailId();
  EXPECT_EQ(tabNoms(sCible), tabTous());
}

// A copy of a source another process holds for its writes (its file lock)
// is refused with the lock error, nothing written to the destination: the
// copy keeps the source from other processes' writes while it reads it, so
// that the records, memos and keys it copies belong together. Once that
// process let the file go, the copy goes through.
TEST_F(VersFichierContexte, ACopyOfASourceAnotherProcessHoldsForItsWritesIsRefused) {
  const std::wstring sSource = m_clDossier.W(L"client.fic");
  const std::wstring sCible = m_clDossier.W(L"copie/client.fic");
  ASSERT_TRUE(ctx().bHFerme(L"Client"));
  m_pclManager->SetHNbEssais(2);
  test::CProcessusEnfant clAutre([&] {
    CContext* pcl = pclNouveauContexte(L"a.vjd");
    if (!pcl->bHBloqueFichier(L"Client", 0x10)) return 1;
    test::CProcessusEnfant::Rapporte(1);
    return test::CProcessusEnfant::bAttendSignal() ? 0 : 2;
  });
  ASSERT_TRUE(clAutre.bAttendRapports(1, 120000));
  for (const int nMode : {0, 1}) {
    EXPECT_FALSE(ctx().bHCopieFichier(L"", sCible.c_str(), L"", sSource.c_str(), nMode, nullptr)) << nMode;
    EXPECT_EQ(nErreurLevee(), 71310u) << nMode;  // the file's header zone held elsewhere
    bool bBlocage = false;
    EXPECT_TRUE(ctx().bHErreurBlocage(&bBlocage));
    EXPECT_TRUE(bBlocage) << nMode;
    EXPECT_FALSE(std::filesystem::exists(m_clDossier.A("copie/client.fic"))) << nMode;
    EXPECT_FALSE(std::filesystem::exists(m_clDossier.A("copie/client.fic.cp~"))) << nMode;
  }
  clAutre.Signale();
  EXPECT_EQ(clAutre.nAttend(), 0);
  ASSERT_TRUE(ctx().bHCopieFichier(L"", sCible.c_str(), L"", sSource.c_str(), 0, nullptr)) << nErreurLevee();
  EXPECT_EQ(tabNoms(sCible), tabTous());
}

TEST_F(VersFichierContexte, EmptyingATableDeletesEveryRecord) {
  ASSERT_TRUE(ctx().bHSupprimeTout(L"Client")) << nErreurLevee();
  EXPECT_EQ(pclClient()->vpclCastToTableAccess()->xllHNbEnr(0, 1), 0);
  EXPECT_EQ(tabNoms(m_clDossier.W(L"client.fic")), std::vector<std::string>{});
}

namespace {

int& nCtxVTCible() {
  static int s_n = -1;
  return s_n;
}
int& nCtxVTVus() {
  static int s_n = 0;
  return s_n;
}
void CtxVTEtape() {
  const int n = ++nCtxVTVus();
  test::CProcessusEnfant::Rapporte(n);
  if (n == nCtxVTCible())
    for (;;) ::pause();
}

}  // namespace

TEST_F(VersFichierContexte, ACopyKilledAtAnyStepLeavesTheSourceWholeAndTheDestinationMissingOrWhole) {
  ASSERT_TRUE(ctx().bHFerme(L"Client"));
  const std::wstring sSource = m_clDossier.W(L"client.fic");
  const std::wstring sCible = m_clDossier.W(L"copie/client.fic");
  const auto Copie = [&](int nCible) {
    nCtxVTCible() = nCible;
    nCtxVTVus() = 0;
    CContext::SetApresEtapeCopie(&CtxVTEtape);
    CContext* pcl = pclNouveauContexte(L"a.vjd");
    if (!pcl->bHCopieFichier(L"", sCible.c_str(), L"", sSource.c_str(), 0, nullptr)) return 1;
    test::CProcessusEnfant::Rapporte(1000);
    return 0;
  };
  int nEtapes = 0;
  {
    test::CProcessusEnfant cl([&] { return Copie(-1); });
    ASSERT_EQ(cl.nAttend(), 0);
    nEtapes = static_cast<int>(cl.tabRapports().size()) - 1;
  }
  ASSERT_GE(nEtapes, 4);
  int nManquant = 0;
  int nEntier = 0;
  // Three times over: onto no destination, then onto a whole one; the
  // third time the next copy comes before any open, and puts the set the
  // kill cut back itself before making it whole.
  for (int nTour = 0; nTour < 3 * nEtapes; ++nTour) {
    const int nCible = nTour % nEtapes + 1;
    if (nTour < nEtapes) std::filesystem::remove_all(m_clDossier.A("copie"));
    {
      test::CProcessusEnfant cl([&] { return Copie(nCible); });
      ASSERT_TRUE(cl.bAttendRapports(static_cast<std::size_t>(nCible), 120000)) << nCible;
      cl.Tue();
    }
    if (nTour >= 2 * nEtapes) {
      ASSERT_TRUE(ctx().bHCopieFichier(L"", sCible.c_str(), L"", sSource.c_str(), 0, nullptr)) << nErreurLevee();
      EXPECT_EQ(tabNoms(sCible), tabTous()) << nCible;
      continue;
    }
    EXPECT_EQ(tabNoms(sSource), tabTous()) << nCible;
    // Read first: the open brings a set whose exchange the kill cut back
    // to the former one (here none).
    const std::vector<std::string> tab = tabNoms(sCible);
    if (!std::filesystem::exists(m_clDossier.A("copie/client.fic"))) {
      ++nManquant;
    } else {
      EXPECT_EQ(tab, tabTous()) << nCible;
      ++nEntier;
    }
    // A copy run again makes it whole.
    ASSERT_TRUE(ctx().bHCopieFichier(L"", sCible.c_str(), L"", sSource.c_str(), 0, nullptr)) << nErreurLevee();
    EXPECT_EQ(tabNoms(sCible), tabTous()) << nCible;
  }
  CContext::SetApresEtapeCopie(nullptr);
  EXPECT_GT(nManquant, 0);
  EXPECT_GT(nEntier, 0);
}

namespace {

// A file's bytes ("" when it is missing).
std::string sCtxVTOctets(const std::string& sChemin) {
  std::string s;
  if (std::FILE* pf = std::fopen(sChemin.c_str(), "rb")) {
    char ab[4096];
    for (std::size_t n; (n = std::fread(ab, 1, sizeof ab, pf)) > 0;) s.append(ab, n);
    std::fclose(pf);
  }
  return s;
}

}  // namespace

// An export killed part-way: the source stays whole, and the destination
// is missing or whole, never a file of some of the records under its name;
// an export run again after the kill writes it whole.
TEST_F(VersFichierContexte, AnExportKilledPartWayLeavesNoFileOfSomeRecordsUnderItsName) {
  constexpr int kEnregistrements = 1500;
  std::vector<std::string> tabAttendus = tabTous();
  {
    CDataAccess* pcl = pclClient();
    const CTableDesc* pclDesc = pcl->pclGetTableDesc();
    for (i64 n = 7; n <= kEnregistrements; ++n) {
      const std::string s = "N" + std::to_string(n);
      CRecord* pclEnr = pcl->vpclGetCurrentRecord();
      std::memset((*pclEnr)[0], 0, 38);
      std::memcpy((*pclEnr)[pclDesc->pclGetItem(L"IDClient")->m_nOffset], &n, sizeof n);
      std::memcpy((*pclEnr)[pclDesc->pclGetItem(L"Nom")->m_nOffset], s.data(), s.size());
      pcl->vpclCastToTableAccess()->xHAjoute(0);
      tabAttendus.push_back(s);
    }
  }
  const std::vector<std::string>& tabParNom = tabAttendus;
  ASSERT_TRUE(ctx().bHFerme(L"Client"));
  const std::wstring sCible = m_clDossier.W(L"export/e.fic");
  const auto Exporte = [&] {
    CContext* pcl = pclNouveauContexte(L"a.vjd");
    int e = 0;
    if (!pcl->bHEtat(&e, L"Client", 1)) return 1;
    test::CProcessusEnfant::Rapporte(1);
    if (!pcl->bHVersFichier(L"Client", sCible.c_str())) return 2;
    test::CProcessusEnfant::Rapporte(2);
    return 0;
  };
  // The time of a whole export, and the kills drawn within it.
  std::filesystem::create_directory(m_clDossier.A("export"));
  auto t0 = std::chrono::steady_clock::now();
  {
    test::CProcessusEnfant cl(Exporte);
    ASSERT_TRUE(cl.bAttendRapports(1, 120000));
    t0 = std::chrono::steady_clock::now();
    ASSERT_EQ(cl.nAttend(), 0);
  }
  const int nMs = std::max(2, static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                   std::chrono::steady_clock::now() - t0)
                                                   .count()));
  ASSERT_EQ(tabNoms(sCible).size(), tabParNom.size());
  int nManquant = 0;
  int nEntier = 0;
  unsigned int nHasard = 12345;
  const int nTours = test::CTestCrash::nToursVoulus(12);
  for (int nTour = 0; nTour < nTours; ++nTour) {
    std::filesystem::remove_all(m_clDossier.A("export"));
    std::filesystem::create_directory(m_clDossier.A("export"));
    nHasard = nHasard * 1103515245u + 12345u;
    const int nDelai = static_cast<int>((nHasard >> 8) % static_cast<unsigned int>(nMs * 3 / 2 + 1));
    {
      test::CProcessusEnfant cl(Exporte);
      ASSERT_TRUE(cl.bAttendRapports(1, 120000));
      cl.TueDans(nDelai, 2);
    }
    SCOPED_TRACE(nDelai);
    // Read first: the open puts back a set whose exchange the kill cut.
    const std::vector<std::string> tab = tabNoms(sCible);
    if (!std::filesystem::exists(m_clDossier.A("export/e.fic"))) {
      ++nManquant;
      // Run again, the export writes the destination whole.
      ASSERT_TRUE(ctx().bHVersFichier(L"Client", sCible.c_str())) << nErreurLevee();
      EXPECT_EQ(tabNoms(sCible).size(), tabParNom.size());
    } else {
      EXPECT_EQ(tab.size(), tabParNom.size()) << (tab.empty() ? "" : tab[0]);
      ++nEntier;
    }
    EXPECT_EQ(tabNoms(m_clDossier.W(L"client.fic")), tabAttendus);
    ASSERT_TRUE(ctx().bHFerme(L"Client"));
  }
  std::printf("destination missing: %d, whole: %d (whole export %d ms)\n", nManquant, nEntier, nMs);
  EXPECT_GT(nManquant, 0);
}

// An export acknowledged and then the power cut: its files were on disk
// before they took the destination's names.
TEST_F(VersFichierContexte, AnExportAcknowledgedBeforeAPowerCutIsWholeAfterIt) {
  ASSERT_TRUE(ctx().bHFerme(L"Client"));
  const std::wstring sCible = m_clDossier.W(L"exporte.fic");
  {
    test::CProcessusEnfant cl([&] {
      test::CDisqueCoupable clDisque;
      clDisque.Suit({m_clDossier.A("client.fic"), m_clDossier.A("client.ndx")});
      CContext* pcl = pclNouveauContexte(L"a.vjd");
      if (!pcl->bHVersFichier(L"Client", sCible.c_str())) return 1;
      test::CProcessusEnfant::Rapporte(1);
      clDisque.Coupe(false, 0);
      return 0;
    });
    ASSERT_EQ(cl.nAttend(), 0);
    ASSERT_EQ(cl.tabRapports().size(), 1u);
  }
  EXPECT_EQ(tabNoms(sCible), tabTous());
  EXPECT_EQ(tabNoms(m_clDossier.W(L"client.fic")), tabTous());
}

// A copy acknowledged and then the power cut: the files put into place
// were on disk before their names, so the destination reads whole, onto no
// destination as onto a former one (which the copy deleted).
TEST_F(VersFichierContexte, ACopyAcknowledgedBeforeAPowerCutIsWholeAfterIt) {
  ASSERT_TRUE(ctx().bHFerme(L"Client"));
  const std::wstring sSource = m_clDossier.W(L"client.fic");
  const std::wstring sCible = m_clDossier.W(L"copie/client.fic");
  std::filesystem::remove_all(m_clDossier.A("copie"));
  for (const int nMode : {0, 1, 0}) {
    SCOPED_TRACE(nMode);
    {
      test::CProcessusEnfant cl([&] {
        test::CDisqueCoupable clDisque;
        clDisque.Suit({m_clDossier.A("client.fic"), m_clDossier.A("client.ndx"), m_clDossier.A("copie/client.fic"),
                       m_clDossier.A("copie/client.ndx")});
        CContext* pcl = pclNouveauContexte(L"a.vjd");
        if (!pcl->bHCopieFichier(L"", sCible.c_str(), L"", sSource.c_str(), nMode, nullptr)) return 1;
        test::CProcessusEnfant::Rapporte(1);
        clDisque.Coupe(false, 0);
        return 0;
      });
      ASSERT_EQ(cl.nAttend(), 0);
      ASSERT_EQ(cl.tabRapports().size(), 1u);
    }
    // The files copied hold the source's bytes (an index not copied is
    // gone); with its index the copy reads whole.
    EXPECT_EQ(sCtxVTOctets(m_clDossier.A("copie/client.fic")), sCtxVTOctets(m_clDossier.A("client.fic")));
    EXPECT_EQ(std::filesystem::exists(m_clDossier.A("copie/client.ndx")), nMode == 0);
    if (nMode == 0) {
      EXPECT_EQ(sCtxVTOctets(m_clDossier.A("copie/client.ndx")), sCtxVTOctets(m_clDossier.A("client.ndx")));
      EXPECT_EQ(tabNoms(sCible), tabTous());
    }
    EXPECT_EQ(tabNoms(sSource), tabTous());
  }
}

namespace {

// A file of n bytes of that letter.
void CtxVTFichier(const std::string& sChemin, std::size_t n, char c) {
  std::FILE* pf = std::fopen(sChemin.c_str(), "wb");
  ASSERT_NE(pf, nullptr) << sChemin;
  const std::string s(n, c);
  ASSERT_EQ(std::fwrite(s.data(), 1, n, pf), n);
  std::fclose(pf);
}

// The first byte of a file, 0 when it is missing.
char cCtxVTPremier(const std::string& sChemin) {
  std::FILE* pf = std::fopen(sChemin.c_str(), "rb");
  if (pf == nullptr) return 0;
  const int c = std::fgetc(pf);
  std::fclose(pf);
  return c == EOF ? 0 : static_cast<char>(c);
}

}  // namespace

TEST_F(VersFichierContexte, TheCopyModesChooseTheFilesCopiedTheGaugeAndTheReindexing) {
  // A source of every kind of file (3000, 5000, 2048 and 4096 bytes: 2, 4,
  // 2 and 4 KB) and a former destination of each kind.
  for (const char* psz : {"s.fic", "s.ndx", "s.ftx", "s.mmo"}) {
    const std::string sExt = std::string(psz).substr(1);
    const std::size_t n = sExt == ".fic" ? 3000 : sExt == ".ndx" ? 5000 : sExt == ".ftx" ? 2048 : 4096;
    ASSERT_NO_FATAL_FAILURE(CtxVTFichier(m_clDossier.A(psz), n, 'n'));
  }
  struct STCas {
    int nMode;
    bool bIndex;  // .ndx and .ftx copied
    u32 nMax;     // of the gauge
  };
  for (const STCas& st : {STCas{0, true, 12}, STCas{1, false, 6}, STCas{0x100, false, 6}, STCas{0x101, false, 6},
                          STCas{0x102, false, 6}}) {
    for (const char* psz : {"d.fic", "d.ndx", "d.ftx", "d.mmo"}) {
      std::filesystem::remove(m_clDossier.A(psz));
      if ((st.nMode & 0x100) == 0) ASSERT_NO_FATAL_FAILURE(CtxVTFichier(m_clDossier.A(psz), 10, 'o'));
    }
    test::CJaugeComptee clJauge;
    ASSERT_TRUE(ctx().bHCopieFichier(L"", m_clDossier.W(L"d.fic").c_str(), L"", m_clDossier.W(L"s.fic").c_str(),
                                     st.nMode, &clJauge))
        << st.nMode << " " << nErreurLevee();
    EXPECT_EQ(clJauge.m_nMax, st.nMax) << st.nMode;
    EXPECT_EQ(clJauge.dGetCurrentValue(), st.nMax) << st.nMode;
    EXPECT_EQ(cCtxVTPremier(m_clDossier.A("d.fic")), 'n') << st.nMode;
    EXPECT_EQ(cCtxVTPremier(m_clDossier.A("d.mmo")), 'n') << st.nMode;
    // An index not copied is not left over from before either, and none
    // is made (0x102 is not mode 2: no reindexing).
    EXPECT_EQ(cCtxVTPremier(m_clDossier.A("d.ndx")), st.bIndex ? 'n' : 0) << st.nMode;
    EXPECT_EQ(cCtxVTPremier(m_clDossier.A("d.ftx")), st.bIndex ? 'n' : 0) << st.nMode;
  }
  // Mode 2 counts the data and the memos half as much again (6 KB x 1.5)
  // and reindexes: here the data is no data file, which the reindexing
  // finds.
  test::CJaugeComptee clJauge;
  EXPECT_FALSE(ctx().bHCopieFichier(L"", m_clDossier.W(L"d2.fic").c_str(), L"", m_clDossier.W(L"s.fic").c_str(), 2,
                                    &clJauge));
  EXPECT_EQ(clJauge.m_nMax, 9u);
  // A source without memos takes a former memo file away with the former data.
  std::filesystem::remove(m_clDossier.A("s.mmo"));
  ASSERT_NO_FATAL_FAILURE(CtxVTFichier(m_clDossier.A("d.mmo"), 10, 'o'));
  ASSERT_TRUE(ctx().bHCopieFichier(L"", m_clDossier.W(L"d.fic").c_str(), L"", m_clDossier.W(L"s.fic").c_str(), 1,
                                   nullptr))
      << nErreurLevee();
  EXPECT_FALSE(std::filesystem::exists(m_clDossier.A("d.mmo")));
}

TEST_F(VersFichierContexte, ModeTwoRebuildsTheIndexOfARealFileAnd0x102MakesNone) {
  ASSERT_TRUE(ctx().bHFerme(L"Client"));
  const std::wstring sSource = m_clDossier.W(L"client.fic");
  ASSERT_TRUE(ctx().bHCopieFichier(L"", m_clDossier.W(L"r2/client.fic").c_str(), L"", sSource.c_str(), 2, nullptr))
      << nErreurLevee();
  EXPECT_TRUE(std::filesystem::exists(m_clDossier.A("r2/client.ndx")));
  EXPECT_EQ(tabNoms(m_clDossier.W(L"r2/client.fic")), tabTous());
  ASSERT_TRUE(
      ctx().bHCopieFichier(L"", m_clDossier.W(L"r102/client.fic").c_str(), L"", sSource.c_str(), 0x102, nullptr))
      << nErreurLevee();
  EXPECT_TRUE(std::filesystem::exists(m_clDossier.A("r102/client.fic")));
  EXPECT_FALSE(std::filesystem::exists(m_clDossier.A("r102/client.ndx")));
}

// A copy onto a former destination of other records, killed at each of its
// steps and at random moments: the destination is the former one, or the
// new one whole, or (between the former data file's removal and the new
// one's arrival) no data file at all; never a mix, and what is there opens.
TEST_F(VersFichierContexte, ACopyKilledOntoAFormerDestinationLeavesItOrTheWholeNewOne) {
  ASSERT_TRUE(ctx().bHFerme(L"Client"));
  const std::wstring sSource = m_clDossier.W(L"client.fic");
  const std::wstring sAncien = m_clDossier.W(L"ancien/client.fic");
  const std::wstring sCible = m_clDossier.W(L"cible/client.fic");
  // The former destination: the source's records under another name.
  ASSERT_TRUE(ctx().bHCopieFichier(L"", sAncien.c_str(), L"", sSource.c_str(), 0, nullptr)) << nErreurLevee();
  {
    CContext* pcl = pclNouveauContexte(nullptr);
    const unsigned int nErreur = test::nErreurDe([&] {
      CDataAccess* pclA = pcl->pclGetTableManager()->xpclHDeclareExterne(sAncien.c_str(), L"Ancien", nullptr);
      pclA->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, 0, nullptr);
      // Every name of the former file is "Ancien".
      CTableAccess* pclT = pclA->vpclCastToTableAccess();
      const CItem* pclNom = pclA->pclGetTableDesc()->pclGetItem(L"Nom");
      for (i64 i = 1; i <= static_cast<i64>(tabCtxVTNoms().size()); ++i) {
        ASSERT_TRUE(pclA->vxbHLit(i, 1, 0, false));
        char* p = reinterpret_cast<char*>((*pclT->vpclGetCurrentRecord())[pclNom->m_nOffset]);
        std::memset(p, 0, pclNom->m_nTaille);
        std::memcpy(p, "Ancien", 6);
        pclT->xHModifie(i, 0);
      }
      pcl->pclGetTableManager()->CloseDataAccess(pclA);
    });
    ASSERT_EQ(nErreur, 0u);
    pcl->pclGetTableManager()->CloseCurrentAnalysis();
  }
  const std::vector<std::string> tabAncien(tabCtxVTNoms().size(), "Ancien");
  ASSERT_EQ(tabNoms(sAncien), tabAncien);
  const auto Copie = [&](int nCible, int nAttenteUs) {
    nCtxVTCible() = nCible;
    nCtxVTVus() = 0;
    CContext::SetApresEtapeCopie(&CtxVTEtape);
    CContext* pcl = pclNouveauContexte(L"a.vjd");
    test::CProcessusEnfant::Rapporte(0);
    if (nAttenteUs > 0) ::usleep(static_cast<useconds_t>(nAttenteUs));
    if (!pcl->bHCopieFichier(L"", sCible.c_str(), L"", sSource.c_str(), 0, nullptr)) return 1;
    test::CProcessusEnfant::Rapporte(1000);
    return 0;
  };
  int nEtapes = 0;
  {
    test::CProcessusEnfant cl([&] { return Copie(-1, 0); });
    ASSERT_EQ(cl.nAttend(), 0);
    nEtapes = static_cast<int>(cl.tabRapports().size()) - 2;
  }
  ASSERT_GE(nEtapes, 4);
  int nAncien = 0;
  int nNouveau = 0;
  unsigned int nGraine = 2026;
  for (int nTour = 0; nTour < 2 * nEtapes; ++nTour) {
    std::filesystem::remove_all(m_clDossier.A("cible"));
    std::filesystem::copy(m_clDossier.A("ancien"), m_clDossier.A("cible"));
    {
      // At each step, then at random moments once the child has started.
      const bool bEtape = nTour < nEtapes;
      test::CProcessusEnfant cl([&] { return Copie(bEtape ? nTour + 1 : -1, 0); });
      if (bEtape) {
        ASSERT_TRUE(cl.bAttendRapports(static_cast<std::size_t>(nTour + 2), 120000)) << nTour;
      } else {
        ASSERT_TRUE(cl.bAttendRapports(1, 120000)) << nTour;
        nGraine = nGraine * 1103515245u + 12345u;
        ::usleep((nGraine >> 8) % 4000);
      }
      cl.Tue();
    }
    EXPECT_EQ(tabNoms(sSource), tabTous()) << nTour;
    // The data file is always there: the former one or the new one, its
    // set brought back to the former one at the open when the kill cut the
    // exchange.
    ASSERT_TRUE(std::filesystem::exists(m_clDossier.A("cible/client.fic"))) << nTour;
    const std::vector<std::string> tab = tabNoms(sCible);
    if (tab == tabAncien) {
      ++nAncien;
    } else {
      EXPECT_EQ(tab, tabTous()) << nTour;
      ++nNouveau;
    }
  }
  CContext::SetApresEtapeCopie(nullptr);
  EXPECT_GT(nAncien, 0);
  EXPECT_GT(nNouveau, 0);
}

}  // namespace vj

namespace vj {

namespace {

class CopieVersServeur : public test::ContextesQB {
 protected:
  CopieVersServeur() { m_bServeurScripte = true; }
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"s.vjd",
                                           "analyse S generation=6\n"
                                           "connexion 7 nom=Srv type=16 base=Ventes\n"
                                           "table Client id=1 abr=CL physique=client typebase=100\n"
                                           "rubrique Client IDClient id=11 type=24 taille=8 cle=1\n"));
    m_pclContexte = pclNouveauContexte(L"s.vjd", 5);
    ASSERT_TRUE(m_pclContexte->bHCreation(L"Client", nullptr));
    ASSERT_TRUE(m_pclContexte->bHFerme(L"Client"));
    CNAQBConnection* pcl = m_pclContexte->pclGetTableManager()->xpclGetConnectionCS(L"Srv");
    ASSERT_NE(pcl, nullptr);
    m_pclCanal = dynamic_cast<test::CCanalServeurScripte*>(pcl->pclGetClient());
    ASSERT_NE(m_pclCanal, nullptr);
  }
  unsigned int nErreur() { return m_pclContexte->pclGetContextError()->nGetDetailId(); }
  CContext* m_pclContexte = nullptr;
  test::CCanalServeurScripte* m_pclCanal = nullptr;
};

}  // namespace

TEST_F(CopieVersServeur, ALocalFileGoesToTheServerThroughItsTableAndAPasswordNeedsTheServersFunction) {
  const std::wstring sSource = m_clDossier.W(L"client.fic");
  m_pclCanal->AjouteReponse(test::STReponseScriptee{});
  ASSERT_TRUE(m_pclContexte->bHCopieFichier(L"Srv", L"/srv/client.fic", L"", sSource.c_str(), 0, nullptr))
      << nErreur();
  ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 1u);
  EXPECT_EQ(m_pclCanal->m_tabRequetes[0].nCode, 1084u);
  // The temporary declaration of the source is gone.
  unsigned int nCurseur = 0;
  while (CDataAccess* pcl = m_pclContexte->pclGetTableManager()->pclParseOpenedDataAccess(&nCurseur))
    EXPECT_EQ(std::wstring(pcl->pszGetName()).find(L"##"), std::wstring::npos) << pcl->pszGetName();
  // Mode 2 with a file password, on a server without the copies' password.
  m_pclCanal->m_tabRequetes.clear();
  EXPECT_FALSE(m_pclContexte->bHCopieFichier2(L"Srv", L"/srv/client.fic", L"", sSource.c_str(), 2, nullptr, L"pw"));
  EXPECT_EQ(nErreur(), 73234u);
  EXPECT_TRUE(m_pclCanal->m_tabRequetes.empty());
  // From a server: the request goes, and without a reply the copy fails.
  EXPECT_FALSE(m_pclContexte->bHCopieFichier(L"", m_clDossier.W(L"copie.fic").c_str(), L"Srv", L"/srv/client.fic", 0,
                                             nullptr));
  EXPECT_EQ(nErreur(), 72326u);
  ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 1u);
  EXPECT_EQ(m_pclCanal->m_tabRequetes[0].nCode, 1085u);
}

}  // namespace vj

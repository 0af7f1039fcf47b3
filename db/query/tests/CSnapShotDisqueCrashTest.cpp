// The crash test of INTO fills: a child process fills INTO views of a local
// source table again and again (written straight into the file, filled in
// memory then copied and reindexed, moved to the file when memory runs
// out), reporting each fill it finished, and is killed with SIGKILL at
// varied points. The source must then read whole and unchanged, and the
// INTO file either open with every row it holds a row of the source, or be
// refused with an error; never misread. The same for an INTO of a grouping
// query whose groups move to the file when memory runs out.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "db/query/CSnapShot.h"
#include "db/query/CSnapShotQuery.h"
#include "db/query/tests/VueDisqueTest.h"
#include "db/table/CTableQB.h"
#include "db/tablemanager/CTableManager.h"
#include "tests/support/FakeEnumInfoRubrique.h"
#include "tests/support/MachineCalculTest.h"
#include "tests/support/ProcessusTest.h"
#include "tests/support/TableLocaleEcrite.h"

namespace vj::test {

namespace {

constexpr int kCRASH_LIGNES = 120;

// The source row of number n: NOM "R<n>", N n.
std::vector<u8> tabCrashLigne(int n) {
  std::vector<u8> tab(14, 0);
  char sz[11] = {};
  std::snprintf(sz, sizeof sz, "R%03d", n);
  std::memcpy(tab.data(), sz, std::strlen(sz));
  std::memcpy(tab.data() + 10, &n, 4);
  return tab;
}

CTableDesc* pclCrashDescription() {
  CTableDesc* pcl = CVueDisqueTest::pclDescription(L"SOURCE", false);
  pcl->m_eTypeDonnees = 1;
  pcl->m_sNomPhysique = L"source";
  pcl->dwAddRef();
  return pcl;
}

// A local table opened on its files at that path (no extension).
class CCrashTable {
 public:
  CCrashTable(const std::wstring& sChemin, CTableDesc* pclDesc, CContext* pclContexte) {
    m_pclTable = new CTableQB(sChemin.c_str(), 1031, 1);
    m_pclTable->_AddRefQBManager(0);
    m_pclTable->xInit(nullptr, pclDesc, nullptr, nullptr, nullptr);
    m_pclAcces = CTableAccess::pclCreateTableAccess(L"SOURCE", m_pclTable, nullptr, pclContexte, 1, 0);
    m_pclAcces->xAddItemDatasToDataAccess(pclDesc);
    try {
      m_pclAcces->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, CTableAccess::kOUVERTURE_SANS_FERMER, nullptr);
    } catch (...) {
      Libere();
      throw;
    }
  }
  ~CCrashTable() { Libere(); }
  CCrashTable(const CCrashTable&) = delete;
  CCrashTable& operator=(const CCrashTable&) = delete;
  // Every active record's (NOM, N) in record order.
  std::vector<std::pair<std::string, int>> tabLignes() {
    std::vector<std::pair<std::string, int>> tab;
    const CTableDesc* pclDesc = m_pclAcces->pclGetTableDesc();
    const u32 nNom = pclDesc->pclGetItem(L"NOM")->m_nOffset;
    const u32 nN = pclDesc->pclGetItem(L"N")->m_nOffset;
    const i64 llDernier = m_pclTable->_xllGetLastRecNum();
    for (i64 i = 1; i <= llDernier; ++i) {
      m_pclAcces->xHLit(i, 0, 0, false);
      const CRecord* pcl = m_pclAcces->vpclGetCurrentRecord();
      if (m_pclAcces->bGetHEnDehors() || pcl == nullptr || !pcl->bIsActive()) continue;
      const char* p = reinterpret_cast<const char*>((*pcl)[nNom]);
      int n = 0;
      std::memcpy(&n, (*pcl)[nN], 4);
      tab.emplace_back(std::string(p, strnlen(p, 10)), n);
    }
    return tab;
  }
  CTableAccess* pclAcces() const { return m_pclAcces; }

 private:
  void Libere() {
    m_pclTable->xDeleteAllLocks(m_pclAcces, 11);
    m_pclAcces->dwTMRelease();
    m_pclTable->dwReleaseQBManager(0);
  }
  CTableQB* m_pclTable = nullptr;
  CTableAccess* m_pclAcces = nullptr;
};

class VuesDisqueCrash : public CVueDisqueTest {};

// The check of a round: the source whole and unchanged; the INTO file
// opens with rows of the source only (counted in *pnOuverts), or is
// refused; the next round starts without it.
void VerifieCrashInto(CDossierTemporaire& clDossier, CContext* pclContexte, int nTour, std::size_t* pnOuverts) {
  {
    CTableDesc* pclDesc = pclCrashDescription();
    CCrashTable clSource(clDossier.W(L"source"), pclDesc, pclContexte);
    const auto tab = clSource.tabLignes();
    ASSERT_EQ(tab.size(), static_cast<std::size_t>(kCRASH_LIGNES)) << nTour;
    for (int i = 1; i <= kCRASH_LIGNES; ++i) {
      char sz[11] = {};
      std::snprintf(sz, sizeof sz, "R%03d", i);
      EXPECT_EQ(tab[static_cast<std::size_t>(i - 1)], (std::pair<std::string, int>{sz, i})) << nTour;
    }
    pclDesc->dwRelease();
  }
  const std::wstring sFichier = clDossier.W(L"resultat");
  CTableDesc* pclDesc = nullptr;
  try {
    pclDesc = CTableManager::xpclGetExternalTableDesc((sFichier + L".fic").c_str(), nullptr);
  } catch (const CXError&) {
    return;  // missing or refused
  }
  try {
    CCrashTable clInto(sFichier, pclDesc, pclContexte);
    for (const auto& st : clInto.tabLignes()) {
      char sz[11] = {};
      std::snprintf(sz, sizeof sz, "R%03d", st.second);
      EXPECT_TRUE(st.second >= 1 && st.second <= kCRASH_LIGNES && st.first == sz)
          << nTour << ": " << st.first << " " << st.second;
    }
    ++*pnOuverts;
  } catch (const CXError&) {
    // Refused as damaged.
  }
  pclDesc->dwRelease();
  std::remove(std::string(sFichier.begin(), sFichier.end()).append(".fic").c_str());
  std::remove(std::string(sFichier.begin(), sFichier.end()).append(".ndx").c_str());
}

}  // namespace

TEST_F(VuesDisqueCrash, AWriterKilledInIntoFillsLeavesItsSourceIntactAndAFileThatOpensOrIsRefused) {
  {
    CTableDesc* pclDesc = pclCrashDescription();
    CTableLocaleEcrite cl(pclDesc, m_clDossier.W(L"source").c_str());
    for (int i = 1; i <= kCRASH_LIGNES; ++i) {
      const std::vector<u8> tab = tabCrashLigne(i);
      cl.nAjoute(tab.data(), tab.size());
    }
    pclDesc->dwRelease();
  }
  std::size_t nOuverts = 0;
  CTestCrash clCrash(23);
  clCrash.Execute(
      CTestCrash::nToursVoulus(12), 5, 120,
      [&](int nTour) {
        CTableDesc* pclDesc = pclCrashDescription();
        CCrashTable clSource(m_clDossier.W(L"source"), pclDesc, m_pclContexte);
        for (int k = nTour;; ++k) {
          auto* pclTable = pclTableMemoire(L"resultat", false);
          std::unique_ptr<CSnapShot> pclVue(
              CSnapShot::pclCreateSnapShot(L"resultat", pclTable, nullptr, m_pclContexte, 1, 0));
          pclTable->dwReleaseQBManager(0);
          pclVue->SetFlag(CSnapShot::kF_VERS_DISQUE, true);
          pclVue->vSetSourceDataAccess(clSource.pclAcces());
          clSource.pclAcces()->AddTMRef();
          std::vector<_stITEMNAMEORDERED> tabTri;
          const u64 nLimite = CTableMemory::mg_nMaxUsedMemory;
          switch (k % 3) {
            case 0:  // straight into the file
              tabTri = {{L"NOM", 1010}};
              break;
            case 1:  // in memory, then copied and reindexed
              tabTri = {{L"N", 1011}};
              pclVue->SetPartOption(1);
              pclVue->SetPartNumber(40);
              break;
            default:  // moved to the file when memory runs out
              pclVue->SetDistinctRecord(true);
              CTableMemory::mg_nMaxUsedMemory = CTableMemory::mg_nUsedMemory.load() + 30 * 14;
              break;
          }
          pclVue->xHCreeVue(tabTri, L"", CSnapShot::kVUE_PAS_DE_THREAD, 0);
          CTableMemory::mg_nMaxUsedMemory = nLimite;
          CProcessusEnfant::Rapporte(k);
          pclVue->xHDetruitVue();
        }
        return 0;
      },
      [&](int nTour, const std::vector<std::int64_t>& /*tabRapports*/) {
        VerifieCrashInto(m_clDossier, m_pclContexte, nTour, &nOuverts);
      },
      3);
  EXPECT_GT(clCrash.tabRapports().size(), 0u);
  EXPECT_GT(nOuverts, 0u);
}

TEST_F(VuesDisqueCrash, AWriterKilledInGroupingIntoFillsMovingToTheFileLeavesItsSourceIntact) {
  {
    CTableDesc* pclDesc = pclCrashDescription();
    CTableLocaleEcrite cl(pclDesc, m_clDossier.W(L"source").c_str());
    for (int i = 1; i <= kCRASH_LIGNES; ++i) {
      const std::vector<u8> tab = tabCrashLigne(i);
      cl.nAjoute(tab.data(), tab.size());
    }
    pclDesc->dwRelease();
  }
  // The machine's calculations, bound before the children are made.
  CMachineCalculTest clMachine;
  ASSERT_TRUE(clMachine.bLiee());
  // GROUP BY NOM, N: one group per source row, NOM and N its values, and
  // a sum of N that HAVING alone reads, kept in the room the view's records
  // reserve after their items: the groups held in memory are read back
  // from the file with it.
  CFakeEnumInfoRubrique clColonnes;
  for (const wchar_t* psz : {L"NOM", L"N"}) {
    clColonnes.m_tabOUT.emplace_back(L"SOURCE", psz, nullptr, 0);
    clColonnes.m_tabGroupe.emplace_back(L"SOURCE", psz, nullptr, 0);
  }
  CFakeInfoRubrique clSomme(L"SOURCE", L"SUMH", nullptr, 0);
  clSomme.m_eOperateur = CSnapShotQuery::kAGG_SUM;
  clSomme.m_bAliasInterne = true;
  clSomme.m_sAliasInterne = L"N";
  clColonnes.m_tabHaving.emplace_back(L"SOURCE", L"SUMH", nullptr, IInfoRubrique::kRUBRIQUE_AGREGAT);
  clColonnes.m_tabHaving.back().m_pclAgregat = &clSomme;
  clColonnes.m_tabHaving.back().m_eTypeQB = 7;  // an 8-byte real
  clColonnes.m_tabHaving.back().m_nTaille = 8;
  std::size_t nOuverts = 0;
  CTestCrash clCrash(31);
  clCrash.Execute(
      CTestCrash::nToursVoulus(8), 5, 120,
      [&](int /*nTour*/) {
        CTableDesc* pclDesc = pclCrashDescription();
        CCrashTable clSource(m_clDossier.W(L"source"), pclDesc, m_pclContexte);
        for (int k = 0;; ++k) {
          auto* pclTable = pclTableMemoire(L"resultat", false);
          auto* pclDescVue = const_cast<CTableDesc*>(pclTable->pclGetTableDesc());
          pclDescVue->SetDiskRecordSize(pclDescVue->nGetDiskRecordSize() + 8);
          pclDescVue->AddReservedNullFlag();
          std::unique_ptr<CSnapShotQuery> pclVue(
              CSnapShotQuery::pclCreateSnapShotQuery(L"resultat", pclTable, nullptr, m_pclContexte, 1, 0));
          pclTable->dwReleaseQBManager(0);
          pclVue->SetFlag(CSnapShot::kF_VERS_DISQUE, true);
          pclVue->SetFlag(CSnapShot::kF_REMPLIR_THREAD, false);
          pclVue->vSetSourceDataAccess(clSource.pclAcces());
          clSource.pclAcces()->AddTMRef();
          pclVue->xInit(&clColonnes);
          const u64 nLimite = CTableMemory::mg_nMaxUsedMemory;
          // Room for 30 groups, or for none every other fill.
          CTableMemory::mg_nMaxUsedMemory = CTableMemory::mg_nUsedMemory.load() + (k % 2 == 0 ? 30 * 14 : 0);
          pclVue->xHCreeVue(std::vector<_stITEMNAMEORDERED>{}, L"", CSnapShot::kVUE_PAS_DE_THREAD, 0);
          CTableMemory::mg_nMaxUsedMemory = nLimite;
          CProcessusEnfant::Rapporte(k);
          pclVue->xHDetruitVue();
        }
        return 0;
      },
      [&](int nTour, const std::vector<std::int64_t>& /*tabRapports*/) {
        VerifieCrashInto(m_clDossier, m_pclContexte, nTour, &nOuverts);
      },
      3);
  EXPECT_GT(clCrash.tabRapports().size(), 0u);
  EXPECT_GT(nOuverts, 0u);
}

}  // namespace vj::test

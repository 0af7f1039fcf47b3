// Native queries: the options and browse flags turned into the driver's,
// what drivers of each version are given (parameters, execution
// descriptor), the rows read through the access of kind 3 and as a memory
// table, the information block, and the driver's refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "db/connection/CNAQBConnectionDescription.h"
#include "db/context/CContext.h"
#include "db/items/CItem.h"
#include "db/manager/CHashNativeDriver.h"
#include "db/manager/CQBManager.h"
#include "db/module/ModuleBase7.h"
#include "db/query/CQueryNative.h"
#include "db/query/CQueryParametersValue.h"
#include "db/table/CTableMemory.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CTableDesc.h"
#include "tests/support/FakeQueryExecution.h"
#include "tests/support/PiloteNatifTest.h"
#include "util/any/CAny.h"
#include "util/buffers/CVJBuffer.h"
#include "util/errors/CXError.h"

namespace vj::test {

namespace {

constexpr int kRN_FOURNISSEUR = 3;

// The number and the debug text of the engine error a call throws.
struct STRN_Erreur {
  unsigned int nErreur = 0;
  std::wstring sDebug;
};
template <class F>
STRN_Erreur stRN_Erreur(F&& f) {
  STRN_Erreur st;
  try {
    f();
  } catch (const CXError& cl) {
    st.nErreur = cl.nGetUserErrorCode();
    st.sDebug = cl.pszGetDebugMessage();
  }
  return st;
}

TEST(ConversionsNatives, EngineQueryOptionsBecomeTheDriversBitsAndTheOthersAreDropped) {
  struct STCas {
    u64 nMoteur;
    u32 nPilote;
  };
  const STCas tab[] = {
      {0x2002, 0xA},       {0x800040, 0x300}, {0x2, 0x2},          {0x4, 0x4},   {0x2000, 0x8},
      {0x40000000, 0x10},  {0x20, 0x20},      {0x10000000, 0x40},  {0x40, 0x100}, {0x800000, 0x200},
      {0x1 | 0x8 | 0x80000000ull, 0}, {0, 0},
  };
  for (const STCas& st : tab)
    EXPECT_EQ(CNAQBConvertConst::nConvertQBNA_QueryOptions(st.nMoteur), st.nPilote) << std::hex << st.nMoteur;
}

TEST(ConversionsNatives, BrowseFlagsBecomeParseFlagsAndADirection) {
  struct STCas {
    u32 nFlags;
    u32 nParse;
    int eDirection;
  };
  const STCas tab[] = {
      {0x80000000u | 0x4000 | 0x100, 0x4000 | 0x8000 | 0x100 | 0x100000, 0},
      {0x18, 0, 1},
      {0x10, 0, 2},
      {0x20, 0, 3},
      {0x40 | 0x2000, 0x40 | 0x2000, 0},
      {0x100000, 0x10000, 0},
      {0x1000000, 0x20, 0},
      {0x8000000, 0x20000, 0},
      {0x200000, 0x40000, 0},
      {0x400000, 0x80000, 0},
  };
  for (const STCas& st : tab) {
    u32 n = 0xDEAD;
    int e = -1;
    CNAQBConvertConst::ConvertQBNA_eHPARSEMODE(st.nFlags, &n, &e);
    EXPECT_EQ(n, st.nParse) << std::hex << st.nFlags;
    EXPECT_EQ(e, st.eDirection) << std::hex << st.nFlags;
  }
  // Either output may be absent.
  CNAQBConvertConst::ConvertQBNA_eHPARSEMODE(0x18, nullptr, nullptr);
}

// A context whose native connection reaches the test driver; the rows a
// query gives are described by one 4-byte integer N.
class RequetesNatives : public testing::Test {
 protected:
  RequetesNatives() {
    m_pclTM->SetIdContexte(4);
    m_pclConnexion->dwAddRef();
    m_pclEmprunt = std::make_unique<CHashNativeDriver::CEmprunt>(
        gpclQBManager->clGetDrivers(), CHashNativeDriver::nGetNumNativeDll(kRN_FOURNISSEUR));
    m_pst = CPiloteNatifDuTest::pstEtatDriver();
    m_pclDesc->dwAddRef();
    EXPECT_TRUE(m_pclDesc->bSetLogicalName(L"LIGNES", nullptr));
    auto* pclItem = new CItem(L"N", 4, 4);
    pclItem->SetAnalysisType(5);
    CAny clZero;
    const int nZero = 0;
    clZero.__SetType(pclItem->wGetKLType());
    clZero.pclGetKind()->SetValue(&nZero, sizeof(nZero));
    clZero.SetFlags(0);
    pclItem->xSetDefaultValue(clZero, 0);
    m_pclDesc->xAddItem(pclItem, false, false);
    m_pclDesc->__AlterRelayoutForTest();
    m_piSource = m_pclDesc->piGetNADataSourceDescription();
    if (m_pst != nullptr) {
      m_pst->nVersionDriver = 12;
      m_pst->nOperationRefusee = 0;
      m_pst->nCodeRefusDriver = 0;
      m_pst->nExecutions = 0;
      m_pst->nParametresDonnes = 0;
      m_pst->nPrepareesLiberees = 0;
      m_pst->piDescriptionLignes = m_piSource;
      const int tabValeurs[] = {10, 20, 30};
      std::memcpy(m_pst->abyLignes, tabValeurs, sizeof tabValeurs);
      m_pst->nLignes = 3;
      m_pst->nTailleLigne = 4;
      m_pst->szParcours[0] = 0;
    }
  }
  ~RequetesNatives() override {
    if (m_pst != nullptr) {
      m_pst->piDescriptionLignes = nullptr;
      m_pst->nVersionDriver = 0;
      m_pst->nOperationRefusee = 0;
    }
    m_pclTM->__DeleteAllQueryParametersValue();
    m_pclEmprunt.reset();
    m_piSource->nExternalRelease();
    m_pclDesc->dwRelease();
    m_pclConnexion->dwRelease();
  }
  CDataAccess* pclRequete(const wchar_t* pszTexte = L"SELECT N FROM T", int nMode = 0,
                          const IQueryExecution* piExecution = nullptr) {
    return m_pclTM->__xpclInitNewQueryNative(pszTexte, m_pclConnexion, nMode, nullptr, piExecution);
  }
  static std::vector<int> tabValeurs(CDataAccess* pcl) {
    std::vector<int> tab;
    const u32 nOffset = pcl->pclGetTableDesc()->pclGetItem(L"N")->m_nOffset;
    pcl->xHLitxxx(nullptr, 0, 1, 1);
    while (!pcl->bGetHEnDehors()) {
      int n = 0;
      std::memcpy(&n, (*pcl->vpclGetCurrentRecord())[nOffset], 4);
      tab.push_back(n);
      pcl->xHLitxxx(nullptr, 2, 1, 1);
    }
    return tab;
  }

  CPiloteNatifDuTest m_clPilote;
  CContext m_clContexte{4};
  CTableManager* m_pclTM = m_clContexte.pclGetTableManager();
  CNAQBConnectionDescription* m_pclConnexion = new CNAQBConnectionDescription(L"Natif", kRN_FOURNISSEUR);
  std::unique_ptr<CHashNativeDriver::CEmprunt> m_pclEmprunt;
  test_driver::STEtatDriverTest* m_pst = nullptr;
  CTableDesc* m_pclDesc = new CTableDesc();
  INADataSourceDescription* m_piSource = nullptr;  // the test's external reference
};

TEST_F(RequetesNatives, DriversOfVersions7To13GetParametersFrom8AndTheDescriptorFrom13) {
  ASSERT_NE(m_pst, nullptr);
  m_pst->piDescriptionLignes = nullptr;  // no rows: only what the driver is given matters here
  CFakeQueryExecution clExecution(L"TABLE_CTRL", false);
  clExecution.m_nFlags = 0x80000000u | 0x4000 | 0x100;
  struct STCas {
    int nVersion;
    int nParametres;
    int nOperation;
  };
  for (const STCas& st : {STCas{7, 0, 16}, STCas{12, 1, 16}, STCas{13, 1, 33}}) {
    m_pst->nVersionDriver = st.nVersion;
    m_pst->nParametresDonnes = 0;
    m_pst->nDerniersDrapeaux = 0;
    EXPECT_EQ(pclRequete(L"SELECT 1", 0x2002, &clExecution), nullptr);
    EXPECT_EQ(m_pst->nParametresDonnes, st.nParametres) << st.nVersion;
    EXPECT_EQ(m_pst->nDerniereExecution, st.nOperation) << st.nVersion;
    EXPECT_EQ(m_pst->nDernieresOptionsRequete, 0xAu);
    EXPECT_TRUE(m_pst->bResultatDemande);
    EXPECT_STREQ(m_pst->szDernierTexte, L"SELECT 1");
    if (st.nOperation == 33) {
      EXPECT_EQ(m_pst->nDerniersDrapeaux, 0x4000u | 0x8000 | 0x100 | 0x100000);
      EXPECT_STREQ(m_pst->pszDerniereTableControle, L"TABLE_CTRL");
    }
  }
  // The parameter set given is the query's, which now knows its
  // connection and its number.
  CQueryParametersValue* pcl = m_pclTM->xpclGetQueryParameterValue(L"SELECT 1", false);
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(m_pst->piDerniersParametres, static_cast<INAQueryParametersValue*>(pcl));
  EXPECT_EQ(pcl->pclGetConnection(), m_pclConnexion);
  EXPECT_EQ(pcl->dwGetNativeQueryId(), m_pclTM->nGetLastNativeQueryId());
  EXPECT_EQ(m_pst->nDernierNumeroRequete, m_pclTM->nGetLastNativeQueryId());
}

TEST_F(RequetesNatives, AStatementWithoutRowsGivesNoAccessAndGivesTheDriverBack) {
  ASSERT_NE(m_pst, nullptr);
  m_pst->piDescriptionLignes = nullptr;
  const int nRefs = m_pst->nRefs;
  const u32 nAvant = m_pclTM->nGetLastNativeQueryId();
  EXPECT_EQ(pclRequete(L"DELETE FROM T", 0x800040), nullptr);
  EXPECT_EQ(m_pst->nDernieresOptionsRequete, 0x300u);
  EXPECT_EQ(m_pst->nParametresDonnes, 1);
  EXPECT_EQ(m_pst->nRefs, nRefs);
  EXPECT_EQ(m_pclTM->nGetLastNativeQueryId(), nAvant + 1);
}

TEST_F(RequetesNatives, TheRowsAreReadThroughAQueryAccessAndOnceAsAMemoryTable) {
  ASSERT_NE(m_pst, nullptr);
  const int nRefs = m_pst->nRefs;
  CDataAccess* pcl = pclRequete();
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(pcl->eGetAccessType(), 3);
  EXPECT_TRUE(pcl->vbQuery());
  auto* pclNatif = dynamic_cast<CQueryAccessNative*>(pcl);
  ASSERT_NE(pclNatif, nullptr);
  EXPECT_EQ(pclNatif->vdwGetNativeAccessId(), m_pclTM->nGetLastNativeQueryId());
  EXPECT_TRUE(pclNatif->pclGetTable()->bIsQueryNative());
  // The table holds the driver while the access lives.
  EXPECT_EQ(m_pst->nRefs, nRefs + 1);
  EXPECT_EQ(tabValeurs(pcl), (std::vector<int>{10, 20, 30}));
  // The rows' calls name the query by its number.
  ASSERT_NE(CPiloteNatifDuTest::pstEtat(), nullptr);
  EXPECT_EQ(CPiloteNatifDuTest::pstEtat()->nDernierAccesNatif, m_pclTM->nGetLastNativeQueryId());
  // Read once: later calls answer the same table, the current record kept.
  pcl->xHLitxxx(nullptr, 0, 1, 1);
  CTableMemory* pclMemoire = pclNatif->pclGetMemoryTable();
  ASSERT_NE(pclMemoire, nullptr);
  EXPECT_EQ(pclMemoire->llGetRecordCount(), 3);
  const u32 nOffset = pcl->pclGetTableDesc()->pclGetItem(L"N")->m_nOffset;
  int n = 0;
  std::memcpy(&n, (*pclMemoire->pclGetRecord(3))[nOffset], 4);
  EXPECT_EQ(n, 30);
  std::memcpy(&n, (*pcl->vpclGetCurrentRecord())[nOffset], 4);
  EXPECT_EQ(n, 10);
  test_driver::STEtatTableTest* pstTable = CPiloteNatifDuTest::pstEtat();
  ASSERT_NE(pstTable, nullptr);
  const int nAppels = pstTable->nAppels;
  EXPECT_EQ(pclNatif->pclGetMemoryTable(), pclMemoire);
  EXPECT_EQ(pstTable->nAppels, nAppels);
  EXPECT_EQ(pclMemoire->llGetRecordCount(), 3);
  // The information block: u8 14, u32 number, u32 count, two u32 0.
  CVJBuffer clBloc;
  auto* pclTable = dynamic_cast<CQueryNative*>(pclNatif->pclGetTable());
  ASSERT_NE(pclTable, nullptr);
  EXPECT_TRUE(pclTable->bSerializeInfos(pcl, &clBloc, 0x01020304));
  ASSERT_EQ(clBloc.dwGetSize(), 17u);
  const u8* p = static_cast<const u8*>(clBloc.pGetBuffer());
  EXPECT_EQ(std::vector<u8>(p, p + 17),
            (std::vector<u8>{14, 0x04, 0x03, 0x02, 0x01, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  pcl->dwTMRelease();
  EXPECT_EQ(m_pst->nRefs, nRefs);
}

TEST_F(RequetesNatives, ABestBrowseItemOfTheDriverIsUsedWhenNoneIsNamed) {
  ASSERT_NE(m_pst, nullptr);
  std::wcscpy(m_pst->szParcours, L"N");
  CDataAccess* pcl = pclRequete();
  ASSERT_NE(pcl, nullptr);
  auto* pclTable = dynamic_cast<CQueryNative*>(dynamic_cast<CQueryAccessNative*>(pcl)->pclGetTable());
  ASSERT_NE(pclTable, nullptr);
  ASSERT_NE(pclTable->pclGetDesignatedKey(), nullptr);
  EXPECT_STREQ(pclTable->pclGetDesignatedKey()->pszGetName(), L"N");
  EXPECT_EQ(tabValeurs(pcl), (std::vector<int>{10, 20, 30}));
  pcl->dwTMRelease();
}

TEST_F(RequetesNatives, OldDriversRefuseTheOptionOfVersion8AndRefusalsAreTheDriversErrors) {
  ASSERT_NE(m_pst, nullptr);
  const int nRefs = m_pst->nRefs;
  m_pst->nVersionDriver = 7;
  EXPECT_EQ(stRN_Erreur([&] { pclRequete(L"SELECT 1", 0x40000000); }).nErreur, 72808u);
  EXPECT_EQ(m_pst->nExecutions, 0);
  EXPECT_EQ(m_pst->nParametresDonnes, 0);
  m_pst->nVersionDriver = 12;
  m_pst->nCodeRefusDriver = 17;
  for (int nOperation : {29, 16}) {
    m_pst->nOperationRefusee = nOperation;
    const STRN_Erreur stRefus = stRN_Erreur([&] { pclRequete(L"SELECT 1"); });
    EXPECT_EQ(stRefus.nErreur, 72326u) << nOperation;
    EXPECT_NE(stRefus.sDebug.find(L"17"), std::wstring::npos) << nOperation;
  }
  m_pst->nCodeRefusDriver = 0;
  EXPECT_EQ(m_pst->nRefs, nRefs);
}

TEST_F(RequetesNatives, APreparedQueryRunsAgainUnderItsNumberWithoutRows) {
  ASSERT_NE(m_pst, nullptr);
  CQueryParametersValue* pcl = m_pclTM->xpclGetQueryParameterValue(L"REQ", true);
  pcl->SetNativeQueryId(41);
  pcl->SetQueryPrepared(true);
  const u32 nAvant = m_pclTM->nGetLastNativeQueryId();
  EXPECT_EQ(pclRequete(L"REQ", 0x2), nullptr);
  EXPECT_EQ(m_pst->nDerniereExecution, 16);
  EXPECT_FALSE(m_pst->bResultatDemande);
  EXPECT_EQ(m_pst->nDernierNumeroRequete, 41u);
  EXPECT_EQ(m_pst->nDernieresOptionsRequete, 0x2u);
  EXPECT_EQ(m_pst->nParametresDonnes, 1);
  EXPECT_EQ(m_pclTM->nGetLastNativeQueryId(), nAvant);
  // Asked to run anew, it is a new query with its rows.
  CDataAccess* pclAcces = pclRequete(L"REQ", 0x20000000);
  ASSERT_NE(pclAcces, nullptr);
  EXPECT_EQ(m_pclTM->nGetLastNativeQueryId(), nAvant + 1);
  pclAcces->dwTMRelease();
}

// The parameter record of a query that ran on a native connection goes
// with the statement its driver prepared for it: a driver of version 14 on
// is asked to free it (operation 34) under the query's name and native
// number, on its connection; an older one is not asked, nor any driver for
// a record of no native connection. A description of the query's name
// cancelled takes the record along.
TEST_F(RequetesNatives, TheStatementADriverPreparedGoesWithItsQuerysParameters) {
  ASSERT_NE(m_pst, nullptr);
  const auto Execute = [&](const wchar_t* pszNom) {
    m_pst->nVersionDriver = 12;
    CDataAccess* pcl = pclRequete(pszNom);
    ASSERT_NE(pcl, nullptr);
    pcl->dwTMRelease();
    ASSERT_NE(m_pclTM->dwGetNativeQueryId(pszNom), 0u);
    ASSERT_EQ(m_pclTM->pclGetNativeQueryConnection(pszNom), m_pclConnexion);
  };
  const void* piConnexion = static_cast<INAConnectionDescription*>(m_pclConnexion);
  for (const int nVersion : {13, 14}) {
    SCOPED_TRACE(nVersion);
    ASSERT_NO_FATAL_FAILURE(Execute(L"REQ"));
    const u32 nNumero = m_pclTM->dwGetNativeQueryId(L"REQ");
    m_pst->nVersionDriver = nVersion;
    m_pst->nPrepareesLiberees = 0;
    const int nRefs = m_pst->nRefs;
    m_pclTM->DeleteQueryParametersValue(L"REQ");
    EXPECT_EQ(m_pclTM->xpclGetQueryParameterValue(L"REQ", false), nullptr);
    EXPECT_EQ(m_pst->nRefs, nRefs);  // the driver given back
    if (nVersion < 14) {
      EXPECT_EQ(m_pst->nPrepareesLiberees, 0);
      continue;
    }
    EXPECT_EQ(m_pst->nPrepareesLiberees, 1);
    EXPECT_EQ(m_pst->nDerniereLibereeNumero, nNumero);
    EXPECT_EQ(std::wstring(m_pst->szDerniereLibereeNom), L"REQ");
    EXPECT_EQ(m_pst->piDerniereLibereeConnexion, piConnexion);
  }
  (void)m_pclTM->xpclGetQueryParameterValue(L"LOCALE", true);
  m_pst->nVersionDriver = 14;
  m_pst->nPrepareesLiberees = 0;
  m_pclTM->DeleteQueryParametersValue(L"LOCALE");
  EXPECT_EQ(m_pst->nPrepareesLiberees, 0);
  // Through the cancelled description of that name.
  ASSERT_NO_FATAL_FAILURE(Execute(L"LIGNES"));
  m_pclTM->xHDecritFichier(m_pclDesc);
  m_pst->nVersionDriver = 14;
  EXPECT_TRUE(m_pclTM->bCancelDescription(L"LIGNES", 0));
  EXPECT_EQ(m_pclTM->xpclGetQueryParameterValue(L"LIGNES", false), nullptr);
  EXPECT_EQ(m_pst->nPrepareesLiberees, 1);
  EXPECT_EQ(std::wstring(m_pst->szDerniereLibereeNom), L"LIGNES");
}

// Closing the analysis removes every query's parameter record as the
// removal of one does: a driver of version 14 on is asked to free the
// statement it prepared for each record of a native connection, which
// stays open past the analysis (without it the statement lived on with
// its connection, its query's record and number gone); an older driver is
// not asked.
TEST_F(RequetesNatives, ClosingTheAnalysisFreesTheStatementsOfTheQueriesParameters) {
  ASSERT_NE(m_pst, nullptr);
  const void* piConnexion = static_cast<INAConnectionDescription*>(m_pclConnexion);
  for (const int nVersion : {13, 14}) {
    SCOPED_TRACE(nVersion);
    m_pst->nVersionDriver = 12;
    CDataAccess* pcl = pclRequete(L"REQ");
    ASSERT_NE(pcl, nullptr);
    pcl->dwTMRelease();
    const u32 nNumero = m_pclTM->dwGetNativeQueryId(L"REQ");
    ASSERT_NE(nNumero, 0u);
    (void)m_pclTM->xpclGetQueryParameterValue(L"LOCALE", true);
    m_pst->nVersionDriver = nVersion;
    m_pst->nPrepareesLiberees = 0;
    const int nRefs = m_pst->nRefs;
    m_pclTM->CloseCurrentAnalysis();
    EXPECT_EQ(m_pclTM->xpclGetQueryParameterValue(L"REQ", false), nullptr);
    EXPECT_EQ(m_pclTM->xpclGetQueryParameterValue(L"LOCALE", false), nullptr);
    EXPECT_EQ(m_pst->nRefs, nRefs);  // the driver given back
    if (nVersion < 14) {
      EXPECT_EQ(m_pst->nPrepareesLiberees, 0);
      continue;
    }
    EXPECT_EQ(m_pst->nPrepareesLiberees, 1);
    EXPECT_EQ(m_pst->nDerniereLibereeNumero, nNumero);
    EXPECT_EQ(std::wstring(m_pst->szDerniereLibereeNom), L"REQ");
    EXPECT_EQ(m_pst->piDerniereLibereeConnexion, piConnexion);
  }
}

}  // namespace

}  // namespace vj::test

// The maintenance operations of a table access over real files, each one
// binding an access left without its shared table first: the check of its
// keys, the description of its index, the progress of a rebuild, the
// composed-key migration, the emptying, the replication path and the memo
// bytes of a record.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "db/access/CDataAccess.h"
#include "db/context/CContext.h"
#include "db/files/CMemoQBText.h"
#include "db/files/tests/FichiersQBTest.h"
#include "db/items/CItem.h"
#include "db/items/CRecord.h"
#include "db/items/CRecordQB.h"
#include "db/table/CCreateParameters.h"
#include "db/manager/CQBManager.h"
#include "db/table/CTable.h"
#include "db/table/CTableQB.h"
#include "db/tables/CTableAccess.h"
#include "db/tables/CTableDesc.h"
#include "db/tablemanager/CTableManager.h"
#include "include/STManipAUB.h"
#include "tests/support/DossierTemporaire.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/TableLocaleEcrite.h"
#include "tests/support/assembleur/analyse/EcrivainAnalyse.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/files/CXFile.h"
#include "util/files/IXStream.h"

namespace vj {

namespace {

constexpr const char* kTAMT_ANALYSE =
    "analyse A generation=1\n"
    "table Client id=1 guid=G1 abr=CL physique=client typebase=100\n"
    "rubrique Client Nom id=12 type=2 taille=10 cle=2\n"
    "rubrique Client Ville id=13 type=2 taille=20\n";

class MaintenanceTableAccess : public testing::Test {
 protected:
  MaintenanceTableAccess() { gpclQBManager = m_pclManager.get(); }
  ~MaintenanceTableAccess() override {
    m_pclContexte.reset();
    gpclQBManager = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(m_clDossier.bCree());
    test::SErreurAnalyse err;
    ASSERT_TRUE(test::bEcritFichierAnalyse(kTAMT_ANALYSE, m_clDossier.W(L"a.vjd"), &err))
        << err.nLigne << ": " << err.sMessage;
    m_pclContexte = std::make_unique<CContext>(1u);
    m_pclContexte->FixeAutoCreateMode(true);
    m_pclTM = m_pclContexte->pclGetTableManager();
    m_pclTM->pclGetDefaultParameters()->xSetDirectory(m_clDossier.wChemin().c_str(), false);
    m_pclTM->xOpenAnalysis(m_clDossier.W(L"a.vjd").c_str(), nullptr, nullptr, nullptr);
    CDataAccess* pcl = m_pclTM->xpclGetUserDataAccess(L"Client", 1, nullptr, 1, 0, 0);
    pcl->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, 0, nullptr);
    m_pclAcces = pcl->vpclCastToTableAccess();
    ASSERT_NE(m_pclAcces, nullptr);
  }
  void Ajoute(const char* psz) {
    CRecord* pcl = m_pclAcces->vpclGetCurrentRecord();
    std::memset((*pcl)[0], 0, pcl->nGetDataSize());
    std::memcpy((*pcl)[0], psz, std::strlen(psz));
    m_pclAcces->xHAjoute(0);
  }
  // Leaves the access without its table; the table it had.
  CTable* pclDelie() {
    CTable* pcl = m_pclAcces->pclGetTable();
    m_pclAcces->xSetTable(nullptr, true);
    return pcl;
  }
  std::string sContenu(const std::string& sChemin) const {
    std::ifstream f(sChemin, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }

  test::CDossierTemporaire m_clDossier;
  std::unique_ptr<CQBManager> m_pclManager = std::make_unique<CQBManager>();
  std::unique_ptr<CContext> m_pclContexte;
  CTableManager* m_pclTM = nullptr;
  CTableAccess* m_pclAcces = nullptr;
};

}  // namespace

TEST_F(MaintenanceTableAccess, TheIndexIsCheckedDescribedAndWatchedThroughTheAccess) {
  Ajoute("MARTIN");
  Ajoute("DUPONT");
  // A name that is no key checks nothing, and so needs no table.
  CTable* pclTable = pclDelie();
  std::wstring sRapport;
  m_pclAcces->xHVerifieIndex(L"Ville", &sRapport);
  m_pclAcces->xHVerifieIndex(L"Inconnu", &sRapport);
  EXPECT_EQ(m_pclAcces->pclGetTable(), nullptr);
  // A key, and every key: sound, nothing reported.
  for (const wchar_t* psz : {L"Nom", L"*", L"", static_cast<const wchar_t*>(nullptr)}) {
    (void)pclDelie();
    m_pclAcces->xHVerifieIndex(psz, &sRapport);
    EXPECT_EQ(m_pclAcces->pclGetTable(), pclTable);
    EXPECT_EQ(sRapport, L"");
  }
  (void)pclDelie();
  EXPECT_EQ(m_pclAcces->vxnGetReindexationInProgress(nullptr), 0);
  EXPECT_EQ(m_pclAcces->pclGetTable(), pclTable);

  (void)pclDelie();
  {
    CXFile clFichier;
    clFichier.xOpen(m_clDossier.W(L"info.txt").c_str(), IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN,
                    IXStream::CREATE_CREE, IXStream::FLAG_AUCUN, nullptr);
    m_pclAcces->xHInfoIndex(&clFichier);
    clFichier.Close();
  }
  EXPECT_EQ(m_pclAcces->pclGetTable(), pclTable);
  const std::string s = sContenu(m_clDossier.A("info.txt"));
  const std::wstring w(reinterpret_cast<const wchar_t*>(s.data()), s.size() / sizeof(wchar_t));
  EXPECT_NE(w.find(L"<" + m_clDossier.W(L"client.ndx") + L">"), std::wstring::npos);
  EXPECT_NE(w.find(L" : <Nom>   Taille : 11\r\n  Hauteur de l'arbre : 1\r\n"), std::wstring::npos);
}

TEST_F(MaintenanceTableAccess, EmptyingAndTheReplicationPathBindTheAccessFirst) {
  Ajoute("MARTIN");
  Ajoute("DUPONT");
  Ajoute("DURAND");
  CTable* pclTable = pclDelie();
  m_pclAcces->vxHSupprimeTout(nullptr);
  EXPECT_EQ(m_pclAcces->pclGetTable(), pclTable);
  EXPECT_EQ(dynamic_cast<CTableQB*>(pclTable)->pclGetFic()->xllGetRecordCountInFile(), 0);
  // The file takes records again.
  Ajoute("LEROY");
  EXPECT_EQ(dynamic_cast<CTableQB*>(pclTable)->pclGetFic()->xllGetRecordCountInFile(), 1);

  const std::string sAvant = sContenu(m_clDossier.A("client.fic"));
  (void)pclDelie();
  m_pclAcces->vxChangeReplicationPath(L"/rep/client");
  EXPECT_EQ(m_pclAcces->pclGetTable(), pclTable);
  EXPECT_STREQ(pclTable->pclGetTableDesc()->pszGetReplicationPath(), L"/rep/client");
  EXPECT_NE(sContenu(m_clDossier.A("client.fic")), sAvant);
}

TEST_F(MaintenanceTableAccess, AMigrationOfAnEmptyFileBindsAndCountsNothing) {
  CTable* pclTable = pclDelie();
  const CItem* pclNom = pclTable->pclGetTableDesc()->pclGetItem(0);
  EXPECT_EQ(m_pclAcces->xHMigreCleComposeeReliee(pclNom, L"Ville", nullptr), 0);
  EXPECT_EQ(m_pclAcces->pclGetTable(), pclTable);
}

// A table its access created from the analysis reopens in the same mode
// with its cache flushed: the description read back from the data file is
// the analysis's one, its simple key its own single component.
TEST_F(MaintenanceTableAccess, AFreshlyCreatedTableReopensInTheSameMode) {
  ASSERT_TRUE(m_pclAcces->vbIsOpen());
  m_pclAcces->xReOpenSameMode();
  Ajoute("MARTIN");
  m_pclAcces->xReOpenSameMode();
  EXPECT_TRUE(m_pclAcces->vbIsOpen());
  m_pclAcces->xHLit(1, 1, 0, false);
  const char* p = reinterpret_cast<const char*>((*m_pclAcces->vpclGetCurrentRecord())[0]);
  EXPECT_EQ(std::string(p, strnlen(p, 10)), "MARTIN");
}

namespace {

// A local table of a key and a text memo over real files, read through a
// table access.
class MemoTableAccess : public test::FichiersQB {
 protected:
  void SetUp() override {
    FichiersQB::SetUp();
    m_pclDesc = new CTableDesc();
    m_pclDesc->dwAddRef();
    m_pclDesc->m_sNomLogique = L"NOTES";
    m_pclDesc->m_sNomPhysique = L"notes";
    CItem* pclCode = m_pclDesc->pclAddItem(new CItem(L"CODE", CItem::TYPE_TEXTE, 10));
    pclCode->m_bCle = true;
    pclCode->m_wCle = CItem::kCLE_UNIQUE | CItem::kCLE_ASCENDANT;
    pclCode->m_nTailleCle = 10;
    m_pclDesc->pclAddItem(new CItem(L"TEXTE", CItem::TYPE_MEMO_TEXTE, 8));
    m_pclDesc->ReComputeRecordSize();
    m_pclDesc->__UpdateTabKey();
    m_pclDesc->__UpdateTabMemo();
    m_pclAcces = test::pclCurseurTableLocale(&m_pclTable, m_pclDesc, W(L"notes").c_str(), &m_clContexte);
    m_pclTable->xHCreation(m_pclAcces, CCreateParameters{}, nullptr);
    m_pclAcces->SetAccess(IXStream::ACCESS_LECTURE_ECRITURE);
  }
  void TearDown() override {
    m_pclTable->xDeleteAllLocks(m_pclAcces, 11);
    delete m_pclAcces;
    m_pclTable->dwReleaseQBManager(0);
    m_pclDesc->dwRelease();
  }
  void Ajoute(const char* pszCode, const std::string& sTexte) {
    CRecord* pcl = m_pclAcces->vpclGetCurrentRecord();
    std::memset((*pcl)[0], 0, 10);
    std::memcpy((*pcl)[0], pszCode, std::strlen(pszCode));
    auto* pclMemo = new CMemoQBText();
    pclMemo->SetData(reinterpret_cast<const u8*>(sTexte.data()), static_cast<u32>(sTexte.size()));
    pcl->SetMemo(0, pclMemo);
    pcl->SetMemoDefine(0, CRecord::kMEMO_DEFINI_UTILISATEUR);
    m_pclAcces->xHAjoute(0);
  }
  std::string sMemo(const wchar_t* pszItem, i64 nEnr) {
    CAny cl;
    m_pclAcces->vxGetMemoData(pszItem, nEnr, &cl);
    EXPECT_EQ(cl.nGetTypeCode(), 28);
    STManipAUB st;
    if (cl.nGetManipAUB(&st) != 0) return "?";
    u32 n = 0;
    const unsigned char* p = st.pbyGetContenuUtile(n);
    return std::string(reinterpret_cast<const char*>(p), n);
  }

  test::CFakeStrMemAlloc m_clAlloc;
  test::CInstalleStrMemAlloc m_clAllocInstalle{&m_clAlloc};
  CContext m_clContexte{1};
  CTableDesc* m_pclDesc = nullptr;
  CTableQB* m_pclTable = nullptr;
  CTableAccess* m_pclAcces = nullptr;
};

}  // namespace

TEST_F(MemoTableAccess, TheMemoOfARecordIsReadThroughTheAccess) {
  Ajoute("A", "du premier");
  Ajoute("B", "du second");
  EXPECT_EQ(sMemo(L"TEXTE", 2), "du second");
  EXPECT_EQ(sMemo(L"TEXTE", 1), "du premier");
  // The current record stays the one the access holds.
  EXPECT_EQ(m_pclAcces->vpclGetCurrentRecord()->vllGetRecnum(), 2);
}

// Creating the files through the access leaves the current record's memos
// pointing at none, also when the access only binds.
TEST_F(MemoTableAccess, ACreationMarksTheCurrentRecordsMemosUndefined) {
  auto* pclCourant = dynamic_cast<CRecordQB*>(m_pclAcces->vpclGetCurrentRecord());
  ASSERT_NE(pclCourant, nullptr);
  const CItem* pclTexte = m_pclDesc->pclGetItem(1);
  pclTexte->SetMemoOffsetInRecord(pclCourant, 77);
  ASSERT_EQ(pclTexte->oGetMemoOffsetInRecord(pclCourant), 77);
  CCreateParameters st;
  st.nOptions = CTableAccess::kCREATION_LIER_SEULEMENT;
  m_pclAcces->xHCreation(st, nullptr);
  EXPECT_EQ(pclTexte->oGetMemoOffsetInRecord(pclCourant), -1);
}

}  // namespace vj

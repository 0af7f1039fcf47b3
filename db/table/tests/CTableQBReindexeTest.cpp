// The rebuild of a local table's index and the check of its keys: a
// rebuild gives trees that find every active record (compacting the data
// file during the first key with mode 0x1), the check of a sound index adds
// nothing, an entry whose record holds another key is named with its
// record, a key that writers kept changing is not shown sound, and a file
// whose rebuild nobody runs any more is told apart. A rebuilding process
// killed between two keys leaves an index that the check names key by key
// and that a rebuild makes sound.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "db/context/CContext.h"
#include "include/IGaugeControl.h"
#include "db/files/tests/FichiersQBTest.h"
#include "db/items/CItemData.h"
#include "db/items/CRecordQB.h"
#include "db/table/CTableGeneric.h"
#include "db/table/CTableQB.h"
#include "util/files/CDiskFileCache.h"
#include "db/tables/CTableAccess.h"
#include "tests/support/ErreurDe.h"
#include "db/table/tests/CleTexteTest.h"
#include "tests/support/JaugeComptee.h"
#include "tests/support/ProcessusTest.h"
#include "util/files/CXFile.h"
#include "util/strings/CodePages.h"

namespace vj::test {

namespace {

// One view of the table: its own table object, context and cursor.
class CVueReindexe {
 public:
  CVueReindexe(const std::wstring& sChemin, bool bCree, bool bOuvre = true, int eMode = CQBFile::HMODE_MULTI)
      : m_clContexte(1) {
    m_pclDesc = pclDescClesTest(false, true);
    m_pclTable = new CTableQB(sChemin.c_str(), eMode, 1);
    m_pclTable->_AddRefQBManager(0);
    m_pclTable->xInit(nullptr, m_pclDesc, nullptr, nullptr, nullptr);
    m_pclAcces = CTableAccess::pclCreateTableAccess(L"CLIENT", m_pclTable, nullptr, &m_clContexte, 1, 0);
    for (CItem* pclItem : m_pclDesc->tabGetItems()) m_pclAcces->xAddItemData(new CItemData(m_pclAcces, pclItem));
    if (bCree)
      m_pclTable->xHCreation(m_pclAcces, CCreateParameters{}, nullptr);
    else if (bOuvre)
      m_pclTable->xHOuvre(m_pclAcces, IXStream::ACCESS_LECTURE_ECRITURE, nullptr, 0);
    m_pclAcces->SetAccess(IXStream::ACCESS_LECTURE_ECRITURE);
  }
  ~CVueReindexe() {
    m_pclTable->xDeleteAllLocks(m_pclAcces, 11);
    delete m_pclAcces;
    m_pclTable->dwReleaseQBManager(0);
    m_pclDesc->dwRelease();
  }
  CVueReindexe(const CVueReindexe&) = delete;
  CVueReindexe& operator=(const CVueReindexe&) = delete;

  CTableQB* pclTable() const { return m_pclTable; }
  CTableAccess* pclAcces() const { return m_pclAcces; }

  void Valeurs(const std::string& sCode, const std::string& sNom) {
    CRecord* pcl = m_pclAcces->vpclGetCurrentRecord();
    Texte(pcl, 0, sCode);
    Texte(pcl, 1, sNom);
    Nombre(pcl, 2, 0);
    Nombre(pcl, 3, 0);
  }
  void Texte(CRecord* pcl, std::size_t nItem, const std::string& s) {
    const CItem* pclItem = m_pclDesc->pclGetItem(nItem);
    std::memset((*pcl)[pclItem->m_nOffset], 0, 10);
    std::memcpy((*pcl)[pclItem->m_nOffset], s.data(), s.size());
  }
  void Nombre(CRecord* pcl, std::size_t nItem, i32 n) {
    std::memcpy((*pcl)[m_pclDesc->pclGetItem(nItem)->m_nOffset], &n, 4);
  }
  i64 nAjoute(const std::string& sCode, const std::string& sNom) {
    Valeurs(sCode, sNom);
    m_pclAcces->xHAjoute(0);
    return m_pclAcces->vpclGetCurrentRecord()->vllGetRecnum();
  }
  // Record n read and modified through the access with the two values.
  void Modifie(i64 n, const std::string& sCode, const std::string& sNom) {
    m_pclAcces->xHLit(n, 1, 0, false);
    Texte(m_pclAcces->vpclGetCurrentRecord(), 0, sCode);
    Texte(m_pclAcces->vpclGetCurrentRecord(), 1, sNom);
    m_pclAcces->xHModifie(n, 0);
  }
  // Record n rewritten with the values, its keys left as they were.
  void Ecrit(i64 n, const std::string& sCode, const std::string& sNom) {
    Valeurs(sCode, sNom);
    m_pclTable->xHEcrit(m_pclAcces, n, 0);
  }
  // The record number the key's tree gives for a value, -1 none.
  i64 nCherche(std::size_t nCle, const std::string& s) {
    std::unique_ptr<u8[]> pCle = pCleDeTexte(m_pclTable, m_pclAcces, m_pclDesc, nCle, s);
    i64 n = -1;
    return m_pclTable->tabGetBTrees()[nCle]->xbSearch(m_pclAcces, &n, pCle.get()) ? n : -1;
  }
  std::wstring sVerifie() {
    std::wstring s;
    m_pclTable->xHVerifieIndex(m_pclAcces, nullptr, &s);
    return s;
  }
  i64 nEnregistrements() { return m_pclTable->pclGetFic()->xllGetRecordCountInFile(); }

 private:
  CContext m_clContexte;
  CTableDesc* m_pclDesc = nullptr;
  CTableQB* m_pclTable = nullptr;
  CTableAccess* m_pclAcces = nullptr;
};

class ReindexeTableLocale : public FichiersQB {
 protected:
  void TearDown() override {
    CTableQB::SetApresParcoursVerif(nullptr);
    CTableQB::SetApresCleReindexee(nullptr);
  }
  std::wstring sChemin() const { return W(L"client"); }
};

std::string sCodeReindexe(int n) { return "C" + std::to_string(n); }

CVueReindexe* gpclVueEcrivain = nullptr;
int gnParcoursVerif = 0;
// Another view writes a record between two walks of the check.
void EcritEntreDeuxParcours() {
  ++gnParcoursVerif;
  gpclVueEcrivain->Ecrit(1, "C1", "N1");
}

// A gauge that counts its steps, over 1,300 until told otherwise.
class CJaugeReindexe : public CJaugeComptee {
 public:
  CJaugeReindexe() : CJaugeComptee(1300) {}
};

CTableQB* gpclTableJauge = nullptr;
std::vector<int> gtabProgres;
void NoteProgres() { gtabProgres.push_back(gpclTableJauge->pclGetFic()->xnGetReindexationInProgress()); }

}  // namespace

TEST_F(ReindexeTableLocale, AGaugeTakesSixStepsPerKeyWithTheProgressWrittenAndEndsAtItsMaximum) {
  CVueReindexe cl(sChemin(), true);
  for (int i = 1; i <= 20; ++i) cl.nAjoute(sCodeReindexe(i), "N");
  CJaugeReindexe clJauge;
  gpclTableJauge = cl.pclTable();
  gtabProgres.clear();
  CTableQB::SetApresCleReindexee(&NoteProgres);
  cl.pclTable()->xHReindexe(cl.pclAcces(), 0, &clJauge, 0);
  EXPECT_EQ(clJauge.m_nIncrements, 13);
  EXPECT_EQ(clJauge.m_dValeur, 1300);
  // 7 and 13 steps of 100 each out of 1,300.
  EXPECT_EQ(gtabProgres, (std::vector<int>{53, 100}));
  EXPECT_EQ(cl.pclTable()->vxnGetReindexationInProgress(cl.pclAcces()), 0);
  EXPECT_EQ(cl.sVerifie(), L"");
}

TEST_F(ReindexeTableLocale, ASoundIndexAddsNothingAndARebuildFindsEveryActiveRecord) {
  CVueReindexe cl(sChemin(), true);
  for (int i = 1; i <= 40; ++i) cl.nAjoute(sCodeReindexe(i), "N" + std::to_string(i % 7));
  for (const i64 n : {3, 17, 40}) cl.pclTable()->xHSupprime(cl.pclAcces(), n, 0);
  EXPECT_EQ(cl.sVerifie(), L"");
  cl.pclTable()->xHReindexe(cl.pclAcces(), 0, 0);
  EXPECT_EQ(cl.sVerifie(), L"");
  EXPECT_EQ(cl.nCherche(0, "C20"), 20);
  EXPECT_EQ(cl.nCherche(0, "C17"), -1);
  EXPECT_EQ(cl.pclTable()->vxnGetReindexationInProgress(cl.pclAcces()), 0);
  // The file keeps its numbers without compaction, and the records written
  // after the rebuild keep the trees in step.
  EXPECT_EQ(cl.nEnregistrements(), 40);
  const i64 n = cl.nAjoute("C41", "N0");
  EXPECT_EQ(cl.nCherche(0, "C41"), n);
  EXPECT_EQ(cl.sVerifie(), L"");
}

TEST_F(ReindexeTableLocale, TheCompactionRunsDuringTheFirstKeyAndTheOtherKeysSeeItsNumbers) {
  CVueReindexe cl(sChemin(), true);
  for (int i = 1; i <= 6; ++i) cl.nAjoute(sCodeReindexe(i), "N" + std::to_string(i));
  for (const i64 n : {2, 3}) cl.pclTable()->xHSupprime(cl.pclAcces(), n, 0);
  cl.pclTable()->xHReindexe(cl.pclAcces(), CTableQB::kREINDEX_COMPACTE, 0);
  EXPECT_EQ(cl.nEnregistrements(), 4);
  // C6 and C5 moved into the holes 2 and 3; both keys find them there.
  EXPECT_EQ(cl.nCherche(0, "C6"), 2);
  EXPECT_EQ(cl.nCherche(0, "C5"), 3);
  EXPECT_EQ(cl.nCherche(1, "N6"), 2);
  EXPECT_EQ(cl.nCherche(1, "N5"), 3);
  EXPECT_EQ(cl.nCherche(1, "N4"), 4);
  EXPECT_EQ(cl.sVerifie(), L"");
}

// What the data file reads through after each key of a rebuild: its read
// cache (null: none), the block it holds and the direction of its fills.
CTableQB* gpclTableCache = nullptr;
struct STCacheVu {
  bool bCache;
  i64 oDebut;
  u32 nLongueur;
  u8 bAvant;
};
std::vector<STCacheVu> gtabCachesVus;
void NoteLeCacheDeLaReconstruction() {
  const CDiskFileCache* pcl = gpclTableCache->pclGetFic()->pclGetCacheLecture();
  gtabCachesVus.push_back(pcl == nullptr ? STCacheVu{false, 0, 0, 0}
                                         : STCacheVu{true, pcl->oGetDebutBloc(), pcl->nGetLongueurBloc(),
                                                     pcl->m_bForward});
}

// A rebuild reads the data file through a cache of as many whole records as
// 256 KiB hold (here the whole small file at once, forwards, also after a
// repair that read backwards); the data file reads through its own stream
// again afterwards, and the index is sound.
TEST_F(ReindexeTableLocale, ARebuildReadsThroughA256KiBCacheOfWholeRecords) {
  CVueReindexe cl(sChemin(), true);
  for (int i = 1; i <= 40; ++i) cl.nAjoute(sCodeReindexe(i), "N" + std::to_string(i));
  gpclTableCache = cl.pclTable();
  CTableQB::SetApresCleReindexee(&NoteLeCacheDeLaReconstruction);
  for (const u32 eMode : {0u, CTableQB::kREINDEX_ARRIERE}) {
    SCOPED_TRACE(eMode);
    gtabCachesVus.clear();
    cl.pclTable()->xHReindexe(cl.pclAcces(), eMode, 0);
    ASSERT_EQ(gtabCachesVus.size(), 2u);  // two keys
    CFileFic* pclFic = cl.pclTable()->pclGetFic();
    const i64 nTaille = pclFic->xoGetSize();
    const u32 nEnr = pclFic->_nRecordSizeOnDisk();
    for (const STCacheVu& st : gtabCachesVus) {
      EXPECT_TRUE(st.bCache);
      EXPECT_EQ(st.bAvant, 1);
      // The records from the first on in one block: the file is smaller
      // than the cache.
      EXPECT_LE(st.oDebut + st.nLongueur, nTaille);
      EXPECT_GE(st.nLongueur, 40u * nEnr);
      EXPECT_LE(st.nLongueur, nEnr * (262144 / nEnr));
    }
    EXPECT_EQ(pclFic->pclGetCacheLecture(), nullptr);
    EXPECT_EQ(cl.sVerifie(), L"");
    EXPECT_EQ(cl.nCherche(0, "C17"), 17);
  }
}

// In mono-user mode the data file's disk file holds its size: a rebuild
// that cuts the file through the cache leaves it measuring the file again,
// so that the next add lands right after the last record.
TEST_F(ReindexeTableLocale, AMonoUserRebuildThatCutsTheFileLeavesTheSizeRight) {
  {
    CVueReindexe clCreation(sChemin(), true);
    for (int i = 1; i <= 10; ++i) clCreation.nAjoute(sCodeReindexe(i), "N" + std::to_string(i));
  }
  CVueReindexe cl(sChemin(), false, true, CQBFile::HMODE_MONO);
  for (const i64 n : {2, 5, 7}) cl.pclTable()->xHSupprime(cl.pclAcces(), n, 0);
  cl.pclTable()->xHReindexe(cl.pclAcces(), CTableQB::kREINDEX_COMPACTE, 0);
  ASSERT_EQ(cl.nEnregistrements(), 7);
  EXPECT_EQ(cl.nAjoute("C99", "N99"), 8);
  EXPECT_EQ(cl.nEnregistrements(), 8);
  EXPECT_EQ(cl.nCherche(0, "C99"), 8);
  EXPECT_EQ(cl.sVerifie(), L"");
  CFileFic* pclFic = cl.pclTable()->pclGetFic();
  EXPECT_EQ(pclFic->xoGetSize(), pclFic->_oRecordNumber2RecordOffset(9));
}

TEST_F(ReindexeTableLocale, ARecordOfATransactionForbidsTheCompactionEvenWithoutTheRepair) {
  CVueReindexe cl(sChemin(), true);
  for (int i = 1; i <= 6; ++i) cl.nAjoute(sCodeReindexe(i), "N" + std::to_string(i));
  cl.pclTable()->xHSupprime(cl.pclAcces(), 2, 0);
  CFileFic* pclFic = cl.pclTable()->pclGetFic();
  const auto Marque = [&](bool b) {
    CSectionTable cs(cl.pclTable());
    CRecordQB* pcl = pclFic->__xReadRecord(nullptr, 3, nullptr, CFileFic::kOPT_SANS_ATTENTE_TRS);
    if (b)
      pcl->SetAsInTransaction();
    else
      pcl->UnsetAsInTransaction();
    pcl->xWriteHeader();
    pcl->dwRelease();
  };
  Marque(true);
  for (const u32 eMode : {CTableQB::kREINDEX_COMPACTE | CTableQB::kREINDEX_SANS_REPARATION, CTableQB::kREINDEX_COMPACTE}) {
    cl.pclTable()->xHReindexe(cl.pclAcces(), eMode, 0);
    EXPECT_EQ(cl.nEnregistrements(), 6) << eMode;
    EXPECT_EQ(cl.nCherche(0, "C3"), 3) << eMode;
    EXPECT_EQ(cl.nCherche(0, "C6"), 6) << eMode;
  }
  Marque(false);
  cl.pclTable()->xHReindexe(cl.pclAcces(), CTableQB::kREINDEX_COMPACTE | CTableQB::kREINDEX_SANS_REPARATION, 0);
  EXPECT_EQ(cl.nEnregistrements(), 5);
  EXPECT_EQ(cl.nCherche(0, "C6"), 2);
  EXPECT_EQ(cl.nCherche(0, "C3"), 3);
  EXPECT_EQ(cl.sVerifie(), L"");
}

TEST_F(ReindexeTableLocale, TheFillValueReachesTheTrees) {
  std::vector<i64> tabTailles;
  for (const u32 nValeur : {80u, 100u}) {
    CVueReindexe cl(sChemin(), true);
    for (int i = 1; i <= 3000; ++i) cl.nAjoute(sCodeReindexe(i), "N" + std::to_string(i));
    cl.pclTable()->xHReindexe(cl.pclAcces(), CTableQB::kREINDEX_SANS_STAT, nValeur);
    EXPECT_EQ(cl.sVerifie(), L"");
    tabTailles.push_back(cl.pclTable()->pclGetNdx()->xoGetSize());
  }
  // Nodes filled to 90 percent take more room than full ones.
  EXPECT_GT(tabTailles[0], tabTailles[1]);
}

TEST_F(ReindexeTableLocale, AnIdentifierKeyFillsItsNodesWhateverTheValue) {
  std::vector<i64> tabTailles;
  for (const u32 nValeur : {0u, 80u, 100u}) {
    auto* pclDesc = new CTableDesc();
    pclDesc->dwAddRef();
    pclDesc->m_sNomLogique = L"IDS";
    pclDesc->m_sNomPhysique = L"ids";
    CItem* pclId = pclDesc->pclAddItem(new CItem(L"ID", 4, 4));
    pclId->m_nTypeAnalyse = CItem::kANALYSE_IDAUTO;
    pclId->m_bCle = true;
    pclId->m_wCle = CItem::kCLE_UNIQUE | CItem::kCLE_ASCENDANT;
    pclDesc->ReComputeRecordSize();
    pclDesc->__UpdateTabKey();
    pclDesc->__UpdateTabMemo();
    {
      CContext clContexte(1);
      auto* pclTable = new CTableQB(W(L"ids").c_str(), 1031, 1);
      pclTable->_AddRefQBManager(0);
      pclTable->xInit(nullptr, pclDesc, nullptr, nullptr, nullptr);
      CTableAccess* pclAcces = CTableAccess::pclCreateTableAccess(L"IDS", pclTable, nullptr, &clContexte, 1, 0);
      for (CItem* pclItem : pclDesc->tabGetItems()) pclAcces->xAddItemData(new CItemData(pclAcces, pclItem));
      pclTable->xHCreation(pclAcces, CCreateParameters{}, nullptr);
      pclAcces->SetAccess(IXStream::ACCESS_LECTURE_ECRITURE);
      for (int i = 0; i < 3000; ++i) pclAcces->xHAjoute(0);
      pclTable->xHReindexe(pclAcces, CTableQB::kREINDEX_SANS_STAT, nValeur);
      std::wstring s;
      pclTable->xHVerifieIndex(pclAcces, nullptr, &s);
      EXPECT_EQ(s, L"");
      tabTailles.push_back(pclTable->pclGetNdx()->xoGetSize());
      pclTable->xDeleteAllLocks(pclAcces, 11);
      delete pclAcces;
      pclTable->dwReleaseQBManager(0);
    }
    pclDesc->dwRelease();
  }
  EXPECT_EQ(tabTailles[0], tabTailles[1]);
  EXPECT_EQ(tabTailles[1], tabTailles[2]);
}

TEST_F(ReindexeTableLocale, AnEntryPointingAtARecordWithAnotherKeyIsNamedWithThatRecord) {
  CVueReindexe cl(sChemin(), true);
  for (int i = 1; i <= 5; ++i) cl.nAjoute(sCodeReindexe(i), "N" + std::to_string(i));
  cl.Ecrit(2, "Z9", "N2");
  EXPECT_EQ(cl.sVerifie(), L"CODE\t2\t-1\r\n");
  std::wstring s = L"avant:";
  cl.pclTable()->xHVerifieIndex(cl.pclAcces(), cl.pclAcces()->pclGetItemData(L"NOM"), &s);
  EXPECT_EQ(s, L"avant:");
  cl.pclTable()->xHReindexe(cl.pclAcces(), 0, 0);
  EXPECT_EQ(cl.sVerifie(), L"");
  EXPECT_EQ(cl.nCherche(0, "Z9"), 2);
}

// An access that keeps no index does no key work at all: the records it
// adds, modifies and deletes leave the trees alone (no missing entry is
// reported), and a rebuild afterwards gives sound trees that an access
// keeping its index writes on.
TEST_F(ReindexeTableLocale, WritesWithoutIndexUpkeepTouchNoKeyAndARebuildMakesTheIndexSound) {
  CVueReindexe cl(sChemin(), true);
  const i64 n1 = cl.nAjoute("C1", "N1");
  cl.pclAcces()->vSetGestionIndex(false);
  const i64 n2 = cl.nAjoute("C2", "N2");
  const i64 n3 = cl.nAjoute("C3", "N3");
  EXPECT_EQ(cl.nCherche(0, "C2"), -1);
  EXPECT_EQ(nErreurDe([&] { cl.Modifie(n2, "C22", "N22"); }), 0u);
  EXPECT_EQ(nErreurDe([&] { cl.pclAcces()->xHSupprime(n3, 0); }), 0u);
  // A record added while the index was kept: its entries stay as they were.
  EXPECT_EQ(nErreurDe([&] { cl.Modifie(n1, "C11", "N11"); }), 0u);
  EXPECT_EQ(cl.nCherche(0, "C1"), n1);
  EXPECT_EQ(cl.nCherche(0, "C11"), -1);
  EXPECT_EQ(cl.nCherche(0, "C22"), -1);
  cl.pclAcces()->vSetGestionIndex(true);
  cl.pclTable()->xHReindexe(cl.pclAcces(), 0, 0);
  EXPECT_EQ(cl.sVerifie(), L"");
  EXPECT_EQ(cl.nCherche(0, "C1"), -1);
  EXPECT_EQ(cl.nCherche(0, "C11"), n1);
  EXPECT_EQ(cl.nCherche(1, "N22"), n2);
  EXPECT_EQ(cl.nCherche(0, "C3"), -1);
  EXPECT_EQ(nErreurDe([&] { cl.Modifie(n2, "C2", "N2"); }), 0u);
  EXPECT_EQ(cl.nCherche(0, "C2"), n2);
  EXPECT_EQ(nErreurDe([&] { cl.pclAcces()->xHSupprime(n1, 0); }), 0u);
  EXPECT_EQ(cl.nCherche(0, "C11"), -1);
  EXPECT_EQ(cl.sVerifie(), L"");
}

TEST_F(ReindexeTableLocale, AKeyThatWritersChangedDuringEveryWalkIsNotShownSound) {
  CVueReindexe cl(sChemin(), true);
  for (int i = 1; i <= 5; ++i) cl.nAjoute(sCodeReindexe(i), "N" + std::to_string(i));
  CVueReindexe clEcrivain(sChemin(), false);
  gpclVueEcrivain = &clEcrivain;
  gnParcoursVerif = 0;
  CTableQB::SetApresParcoursVerif(&EcritEntreDeuxParcours);
  std::wstring s;
  cl.pclTable()->xHVerifieIndex(cl.pclAcces(), cl.pclAcces()->pclGetItemData(L"CODE"), &s);
  EXPECT_EQ(gnParcoursVerif, 10);
  EXPECT_EQ(s, L"CODE\r\n");
  CTableQB::SetApresParcoursVerif(nullptr);
  EXPECT_EQ(cl.sVerifie(), L"");
}

TEST_F(ReindexeTableLocale, TextKeysOfAnotherCharsetThanTheCurrentOneAreNotChecked) {
  CVueReindexe cl(sChemin(), true);
  cl.nAjoute("C1", "N1");
  const int nCourant = nGetCharsetFromCodePage(nGetCodePageCourant());
  cl.pclTable()->pclGetFic()->xSetCharset(cl.pclAcces(), nCourant == 161 ? 162 : 161);
  std::wstring s;
  EXPECT_EQ(nErreurDe([&] { cl.pclTable()->xHVerifieIndex(cl.pclAcces(), nullptr, &s); }), 71508u);
  EXPECT_EQ(s, L"");
}

TEST_F(ReindexeTableLocale, AProgressThatNoProcessRunsIsRefused) {
  CVueReindexe cl(sChemin(), true);
  cl.nAjoute("C1", "N1");
  EXPECT_EQ(cl.pclTable()->vxnGetReindexationInProgress(cl.pclAcces()), 0);
  cl.pclTable()->pclGetFic()->xSetReindexationInProgress(40);
  EXPECT_EQ(nErreurDe([&] { cl.pclTable()->vxnGetReindexationInProgress(cl.pclAcces()); }), 71507u);
  cl.pclTable()->xHReindexe(cl.pclAcces(), 0, 0);
  EXPECT_EQ(cl.pclTable()->vxnGetReindexationInProgress(cl.pclAcces()), 0);
}

TEST_F(ReindexeTableLocale, TheIndexDescriptionNamesTheFileAndEachKeyBeforeItsTree) {
  CVueReindexe cl(sChemin(), true);
  cl.nAjoute("C1", "N1");
  {
    CXFile clFichier;
    clFichier.xOpen(W(L"info.txt").c_str(), IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN,
                    IXStream::CREATE_CREE, IXStream::FLAG_AUCUN, nullptr);
    cl.pclTable()->xHInfoIndex(cl.pclAcces(), &clFichier);
    clFichier.Close();
  }
  const std::vector<u8> tab = tabLit(A("info.txt"));
  const std::wstring s(reinterpret_cast<const wchar_t*>(tab.data()), tab.size() / sizeof(wchar_t));
  const std::wstring sDebut = L"Fichier d'index : <" + sChemin() + L".ndx>\r\n---------------\r\n" +
                              L"Cl\u00e9 : <CODE>   Taille : 10\r\n  Hauteur de l'arbre : 1\r\n";
  EXPECT_EQ(s.substr(0, sDebut.size()), sDebut);
  EXPECT_NE(s.find(L"\r\n\r\nCl\u00e9 : <NOM>   Taille : 10\r\n  Hauteur"), std::wstring::npos);
  EXPECT_EQ(s.substr(s.size() - 4), L"\r\n\r\n");
}

TEST_F(ReindexeTableLocale, ATableWithoutKeysIsRepairedOrCompacted) {
  CTableDesc* pclDesc = new CTableDesc();
  pclDesc->dwAddRef();
  pclDesc->m_sNomLogique = L"SANSCLE";
  pclDesc->m_sNomPhysique = L"sanscle";
  pclDesc->pclAddItem(new CItem(L"N", 4, 4));
  pclDesc->ReComputeRecordSize();
  pclDesc->__UpdateTabKey();
  pclDesc->__UpdateTabMemo();
  {
    CContext clContexte(1);
    auto* pclTable = new CTableQB(W(L"sanscle").c_str(), 1031, 1);
    pclTable->_AddRefQBManager(0);
    pclTable->xInit(nullptr, pclDesc, nullptr, nullptr, nullptr);
    CTableAccess* pclAcces = CTableAccess::pclCreateTableAccess(L"SANSCLE", pclTable, nullptr, &clContexte, 1, 0);
    pclTable->xHCreation(pclAcces, CCreateParameters{}, nullptr);
    pclAcces->SetAccess(IXStream::ACCESS_LECTURE_ECRITURE);
    for (i32 i = 1; i <= 5; ++i) {
      std::memcpy((*pclAcces->vpclGetCurrentRecord())[0], &i, 4);
      pclAcces->xHAjoute(0);
    }
    pclTable->xHSupprime(pclAcces, 2, 0);
    CFileFic* pclFic = pclTable->pclGetFic();
    pclTable->xHReindexe(pclAcces, 0, 0);
    EXPECT_EQ(pclFic->xllGetRecordCountInFile(), 5);
    std::wstring s;
    pclTable->xHVerifieIndex(pclAcces, nullptr, &s);
    EXPECT_EQ(s, L"");
    pclTable->xHReindexe(pclAcces, CTableQB::kREINDEX_COMPACTE, 0);
    EXPECT_EQ(pclFic->xllGetRecordCountInFile(), 4);
    EXPECT_EQ(pclFic->xllGetNumActiveRecord(pclAcces, 1, true), 4);
    EXPECT_EQ(pclTable->pclGetNdx() == nullptr || !pclTable->pclGetNdx()->bIsOpen(), true);
    pclTable->xDeleteAllLocks(pclAcces, 11);
    delete pclAcces;
    pclTable->dwReleaseQBManager(0);
  }
  pclDesc->dwRelease();
}

namespace {

// In the rebuilding child: one report per tree built, then a pause long
// enough for the kill.
void RapporteEtAttend() {
  CProcessusEnfant::Rapporte(1);
  ::usleep(30 * 1000 * 1000);
}

// A gauge that tells another thread that it moved.
class CJaugeSignalee : public CJaugeReindexe {
 public:
  void Move(u32 n) override {
    CJaugeReindexe::Move(n);
    m_bBouge = true;
  }
  std::atomic<bool> m_bBouge{false};
};

}  // namespace

TEST_F(ReindexeTableLocale, AWaitOnARebuildWhoseProcessDiesEndsWithTheAbandon) {
  {
    CVueReindexe cl(sChemin(), true);
    for (int i = 1; i <= 50; ++i) cl.nAjoute(sCodeReindexe(i), "N");
  }
  CVueReindexe clAttente(sChemin(), false);
  EXPECT_EQ(clAttente.pclTable()->vxnGetReindexationInProgress(clAttente.pclAcces()), 0);
  CJaugeReindexe clSansRebuild;
  EXPECT_EQ(clAttente.pclTable()->vxnGetReindexationInProgress(clAttente.pclAcces(), &clSansRebuild), 0);
  CProcessusEnfant clEnfant([&] {
    CVueReindexe cl(sChemin(), false);
    CTableQB::SetApresCleReindexee(&RapporteEtAttend);
    cl.pclTable()->xHReindexe(cl.pclAcces(), 0, 0);
    return 0;
  });
  ASSERT_TRUE(clEnfant.bLance());
  ASSERT_TRUE(clEnfant.bAttendRapports(1, 60 * 1000));
  // The rebuild is alive: its progress is read as it is.
  EXPECT_GT(clAttente.pclTable()->vxnGetReindexationInProgress(clAttente.pclAcces()), 0);
  // The wait sees the progress, then the rebuilding process dies.
  CJaugeSignalee clJauge;
  std::thread clTueur([&] {
    for (int i = 0; i < 6000 && !clJauge.m_bBouge; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    clEnfant.Tue();
  });
  EXPECT_EQ(nErreurDe([&] { clAttente.pclTable()->vxnGetReindexationInProgress(clAttente.pclAcces(), &clJauge); }),
            71507u);
  clTueur.join();
  EXPECT_GT(clJauge.m_dValeur, 0);
}

TEST_F(ReindexeTableLocale, ARebuildKilledBetweenTwoKeysIsNamedAndTheNextOpenRebuildsIt) {
  constexpr int kEnregistrements = 300;
  {
    CVueReindexe cl(sChemin(), true);
    for (int i = 1; i <= kEnregistrements; ++i) cl.nAjoute(sCodeReindexe(i), "N" + std::to_string(i % 13));
  }
  for (int nTour = 0; nTour < 3; ++nTour) {
    CProcessusEnfant clEnfant([&] {
      CVueReindexe cl(sChemin(), false);
      CTableQB::SetApresCleReindexee(&RapporteEtAttend);
      cl.pclTable()->xHReindexe(cl.pclAcces(), nTour == 1 ? CTableQB::kREINDEX_COMPACTE : 0, 0);
      return 0;
    });
    ASSERT_TRUE(clEnfant.bLance());
    // Killed once the first tree is built and the second one not begun.
    ASSERT_TRUE(clEnfant.bAttendRapports(1, 60 * 1000));
    clEnfant.Tue();
    {
      // The check names each key of the index, and the progress left
      // behind belongs to nobody; the next open runs the rebuild again.
      CVueReindexe cl(sChemin(), false, false);
      EXPECT_EQ(cl.sVerifie(), L"CODE\t-1\r\nNOM\t-1\r\n");
      EXPECT_EQ(nErreurDe([&] { cl.pclTable()->vxnGetReindexationInProgress(cl.pclAcces()); }), 71507u);
      EXPECT_EQ(nErreurDe([&] {
                  cl.pclTable()->xHOuvre(cl.pclAcces(), IXStream::ACCESS_LECTURE_ECRITURE, nullptr, 0);
                }),
                0u);
      EXPECT_EQ(cl.pclTable()->nGetIndexReconstruits(), 1u);
      EXPECT_EQ(cl.sVerifie(), L"");
    }
    CVueReindexe cl(sChemin(), false);
    EXPECT_EQ(cl.sVerifie(), L"");
    EXPECT_EQ(cl.pclTable()->vxnGetReindexationInProgress(cl.pclAcces()), 0);
    for (int i = 1; i <= kEnregistrements; i += 37) EXPECT_EQ(cl.nCherche(0, sCodeReindexe(i)), i) << nTour;
  }
}

}  // namespace vj::test

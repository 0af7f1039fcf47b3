// The maintenance operations of a table access over real files, each one
// binding an access left without its shared table first: the check of its
// keys, the description of its index, the progress of a rebuild, the
// composed-key migration, the emptying, the replication path and the memo
// bytes of a record.
#include <gtest/gtest.h>

#include "tests/support/ErreurDe.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "db/access/CDataAccess.h"
#include "db/context/CContext.h"
#include "db/files/CMemoQBBinary.h"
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
#include "db/tables/tests/TableAccessClientTest.h"
#include "db/tablemanager/CTableManager.h"
#include "include/STManipAUB.h"
#include "tests/support/DossierTemporaire.h"
#include "tests/support/FakeLibShop.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/TableLocaleEcrite.h"
#include "db/table/tests/OctetsBufferTest.h"
#include "tests/support/assembleur/analyse/EcrivainAnalyse.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/files/CXFile.h"
#include "util/errors/ModuleInfo.h"
#include "util/files/IXStream.h"

namespace vj {

namespace {

class MaintenanceTableAccess : public test::TableAccessClient {
 protected:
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

TEST_F(MaintenanceTableAccess, TheRecordCountBindsTheAccessAndCountsByState) {
  Ajoute("MARTIN");
  Ajoute("DUPONT");
  Ajoute("DURAND");
  Ajoute("LEROY");
  m_pclAcces->xHRaye(2, 0);
  m_pclAcces->xHSupprime(3, 0);
  CTable* pclTable = pclDelie();
  IDataAccess* pi = m_pclAcces;
  EXPECT_EQ(pi->xllHNbEnr(0, 1), 2);
  EXPECT_EQ(m_pclAcces->pclGetTable(), pclTable);
  struct SCas {
    int eEtat;
    i64 n;
  };
  for (const SCas& c : {SCas{1, 2}, SCas{2, 1}, SCas{4, 1}, SCas{3, 3}, SCas{8, 4}})
    EXPECT_EQ(m_pclAcces->xllHNbEnr(0, c.eEtat), c.n) << c.eEtat;
  // The header as held: the same count without reading it again.
  EXPECT_EQ(m_pclAcces->xllHNbEnr(CTableQB::kNBENR_SANS_RELECTURE, 8), 4);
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
    m_pclDesc = test::pclDescNotes(false);
    m_pclAcces = test::pclCurseurTableLocale(&m_pclTable, m_pclDesc, W(L"notes").c_str(), &m_clContexte);
    m_pclTable->xHCreation(m_pclAcces, CCreateParameters{}, nullptr);
    m_pclAcces->SetAccess(IXStream::ACCESS_LECTURE_ECRITURE);
  }
  void TearDown() override {
    test::LibereTableLocale(m_pclTable, m_pclAcces, m_pclDesc);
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
    return test::OctetsBuffer(cl);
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
  st.nOptions = CTableAccess::kCREATION_LIER_SEULEMENT | CTableAccess::kOUVERTURE_SANS_FERMER;
  m_pclAcces->xHCreation(st, nullptr);
  EXPECT_EQ(pclTexte->oGetMemoOffsetInRecord(pclCourant), -1);
}

// A local table whose binary memo keeps thumbnails of 64 and 200 pixels
// (50 high), made by the image component when the memo is written: the
// access gives the one that best fits, of the current record or of another.
TEST(VignettesTableAccess, TheBestThumbnailOfARecordsImageComesThroughTheAccess) {
  test::CFakeStrMemAlloc clAlloc;
  test::CInstalleStrMemAlloc clAllocInstalle(&clAlloc);
  test::CFakeLibShop clShop;
  ILibShop* piAncien = CInformationDLL::ms_piLibShop;
  CInformationDLL::ms_piLibShop = &clShop;
  clShop.ServeMainPnt();
  test::CDossierTemporaire clDossier;
  ASSERT_TRUE(clDossier.bCree());
  CContext clContexte(1);
  CTableDesc* pclDesc = test::pclDescNotes(true);
  CItem* pclImage = pclDesc->pclGetItem(L"IMAGE");
  pclImage->m_nOptions |= CMemoQBBinary::kITEM_VIGNETTES;
  for (u16 w : {64, 200}) pclImage->m_tabThumbnails.push_back({0, 1, w, 50, 0, 0});
  CTableQB* pclTable = nullptr;
  CTableAccess* pclAcces = test::pclCurseurTableLocale(&pclTable, pclDesc, clDossier.W(L"notes").c_str(), &clContexte);
  pclTable->xHCreation(pclAcces, CCreateParameters{}, nullptr);
  pclAcces->SetAccess(IXStream::ACCESS_LECTURE_ECRITURE);
  const auto Ajoute = [&](const char* pszCode, const char* pszImage) {
    CRecord* pcl = pclAcces->vpclGetCurrentRecord();
    std::memset((*pcl)[0], 0, 10);
    std::memcpy((*pcl)[0], pszCode, std::strlen(pszCode));
    auto* pclMemo = new CMemoQBBinary(pclImage);
    pclMemo->SetData(reinterpret_cast<const u8*>(pszImage), static_cast<u32>(std::strlen(pszImage)));
    pcl->SetMemo(1, pclMemo);
    pcl->SetMemoDefine(1, CRecord::kMEMO_DEFINI_UTILISATEUR);
    pclAcces->xHAjoute(0);
  };
  Ajoute("A", "image");
  Ajoute("B", "photo");
  const auto Vignette = [&](const wchar_t* pszItem, i64 n, int nMode, u32 nLargeur, u32 nHauteur) {
    CAny cl;
    pclAcces->vxGetBestThumb(pszItem, n, nMode, nLargeur, nHauteur, &cl);
    EXPECT_EQ(cl.nGetTypeCode(), 28);
    EXPECT_FALSE(cl.bEstNull());
    return test::OctetsBuffer(cl);
  };
  EXPECT_EQ(Vignette(L"IMAGE", 1, 0, 100, 40), "IMG 64x50");
  EXPECT_EQ(Vignette(L"IMAGE", 1, 3, 100, 40), "IMG 200x50");
  EXPECT_EQ(Vignette(L"IMAGE", 0, 0, 100, 40), "IMG 64x50");
  EXPECT_EQ(Vignette(L"IMAGE", 2, 0, 300, 300), "");
  // The current record stays; a text memo has no thumbnails.
  EXPECT_EQ(pclAcces->vpclGetCurrentRecord()->vllGetRecnum(), 2);
  EXPECT_EQ(Vignette(L"TEXTE", 1, 0, 100, 40), "");
  // An unbound access binds first: no table manager knows this one's
  // name, and the binding's error passes on.
  pclAcces->xSetTable(nullptr, true);
  EXPECT_EQ(test::nErreurDe([&] { Vignette(L"IMAGE", 1, 0, 100, 40); }), 70114u);
  EXPECT_EQ(pclAcces->pclGetTable(), nullptr);
  test::LibereTableLocale(pclTable, pclAcces, pclDesc);
  CInformationDLL::ms_piLibShop = piAncien;
}

}  // namespace vj

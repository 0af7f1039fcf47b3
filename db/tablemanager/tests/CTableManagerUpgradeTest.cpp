// What a data file is to the analysis of the context (its flags, its
// structure compared with the analysis table's), and the two accesses of an
// upgrade the table manager opens and gives back, on real files written by
// a context on an earlier analysis.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/context/CContext.h"
#include "db/files/CFileFic.h"
#include "db/items/CItemData.h"
#include "db/items/CRecord.h"
#include "db/items/CRecordQB.h"
#include "db/tables/CTableAccess.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/manager/CQBManager.h"
#include "db/module/CXErrorModule7.h"
#include "db/table/CTable.h"
#include "db/table/CUpgrade.h"
#include "db/tables/CTableDesc.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CFTDesc.h"
#include "tests/support/ErreurDe.h"
#include "tests/support/ValeursAny.h"
#include "util/buffers/CVJBuffer.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

// The table of the first analysis, then the same table at a later
// generation, the same structure or a longer name.
std::string sTMUAnalyse(int nGeneration, int nTailleNom) {
  return "analyse A guid=GA generation=" + std::to_string(nGeneration) +
         "\n"
         "table Client id=1 guid=G1 guidanalyse=GA physique=client typebase=100 generation=" +
         std::to_string(nGeneration) +
         "\n"
         "rubrique Client IDClient id=11 guid=0123456789ABCDEF0123456789ABCD11 type=24 taille=8 cle=1\n"
         "rubrique Client Nom id=12 guid=0123456789ABCDEF0123456789ABCD12 type=2 taille=" +
         std::to_string(nTailleNom) +
         "\n"
         "table Fournisseur id=2 guid=G2 guidanalyse=GA physique=fournisseur typebase=100 generation=1\n"
         "rubrique Fournisseur IDFournisseur id=21 guid=0123456789ABCDEF0123456789ABCD21 type=24 taille=8 cle=1\n";
}

class UpgradeFichiers : public test::ContextesQB {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"a1.vjd", sTMUAnalyse(1, 30)));
    EcritAnalyse(L"a2.vjd", sTMUAnalyse(2, 30));
    EcritAnalyse(L"a3.vjd", sTMUAnalyse(2, 40));
    // The data file of Client made at the first generation.
    CTableManager* pclTM = pclContexte(L"a1.vjd");
    pclTM->xpclGetUserDataAccess(L"Client", 0, nullptr, 0, 0, 0)
        ->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, 0, nullptr);
    pclTM->CloseCurrentAnalysis();
    m_sClient = m_clDossier.W(L"client.fic");
  }
  CTableManager* pclContexte(const wchar_t* pszAnalyse) {
    return pclNouveauContexte(pszAnalyse)->pclGetTableManager();
  }
  // The flags of the check, -1 when it answers false.
  struct STVerif {
    long long nFlags = -1;
    bool bErreur = false;
    unsigned int nErreur = 0;
    std::wstring sNom;
    std::wstring sGUID;
  };
  static STVerif stVerifie(CTableManager* pclTM, const std::wstring& sChemin) {
    STVerif st;
    wchar_t szNom[64] = {}, szGUID[33] = {};
    u32 n = 0;
    _CXErrorModule7 clErreur;
    if (pclTM->bCheckFICStructure(sChemin.c_str(), nullptr, nullptr, szNom, 64, szGUID, 33, &n, &st.bErreur,
                                  &clErreur))
      st.nFlags = n;
    st.nErreur = st.bErreur ? clErreur.nGetUserErrorCode() : 0;
    st.sNom = szNom;
    st.sGUID = szGUID;
    return st;
  }

  std::wstring m_sClient;
};

// A table of every kind of default: a number with its default, an array
// with one, a fixed text with one, a text memo.
constexpr const char* kTMU_DEFAUTS =
    "analyse D guid=GD generation=1\n"
    "table Defauts id=1 guid=GT guidanalyse=GD physique=defauts typebase=100 generation=1\n"
    "rubrique Defauts ID id=11 guid=0123456789ABCDEF0123456789ABCD31 type=24 taille=8 cle=1\n"
    "rubrique Defauts N id=12 guid=0123456789ABCDEF0123456789ABCD32 type=5 taille=4 defaut=7\n"
    "rubrique Defauts T id=13 guid=0123456789ABCDEF0123456789ABCD33 type=5 taille=4 elements=3 defaut=5\n"
    "rubrique Defauts Nom id=14 guid=0123456789ABCDEF0123456789ABCD34 type=2 taille=6 defaut=ab\n"
    "rubrique Defauts Notes id=15 guid=0123456789ABCDEF0123456789ABCD35 type=15 taille=8\n";
// The same table without constant defaults.
constexpr const char* kTMU_SANS_DEFAUTS =
    "analyse D guid=GD generation=1\n"
    "table Defauts id=1 guid=GT guidanalyse=GD physique=defauts typebase=100 generation=1\n"
    "rubrique Defauts ID id=11 guid=0123456789ABCDEF0123456789ABCD31 type=24 taille=8 cle=1\n"
    "rubrique Defauts N id=12 guid=0123456789ABCDEF0123456789ABCD32 type=5 taille=4\n"
    "rubrique Defauts T id=13 guid=0123456789ABCDEF0123456789ABCD33 type=5 taille=4 elements=3\n"
    "rubrique Defauts Nom id=14 guid=0123456789ABCDEF0123456789ABCD34 type=2 taille=6\n"
    "rubrique Defauts Notes id=15 guid=0123456789ABCDEF0123456789ABCD35 type=15 taille=8\n";

// The null flags and data of a record (its header left out).
std::vector<u8> TMU_tabContenu(const CRecord* pcl) {
  const auto* pclQB = dynamic_cast<const CRecordQB*>(pcl);
  if (pclQB == nullptr) return {};
  return std::vector<u8>(pclQB->pbyGetImage() + CRecordQB::kTAILLE_ENTETE,
                         pclQB->pbyGetImage() + pclQB->nGetSizeOnDisk());
}

// Bytes as hex, for the messages.
std::string TMU_sHex(const std::vector<u8>& tab) {
  std::string s;
  char sz[4];
  for (u8 b : tab) {
    std::snprintf(sz, sizeof sz, "%02x", b);
    s += sz;
  }
  return s;
}

// The default record a data file stores, as a file read without any
// description gives it, null flags and data.
std::vector<u8> TMU_tabDefautDuFichier(const std::wstring& sChemin) {
  CFileFic cl(nullptr);
  cl.xOpen(sChemin.c_str(), L"", L"", false, 0, 0, CVJFile::FORMAT_AUCUN, IXStream::ACCESS_LECTURE,
           IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN, nullptr, 0);
  return TMU_tabContenu(cl.pclGetTableDesc()->pclGetDefaultRecord());
}

// Stores over a file's default record the fresh image (header and data
// zero, every null flag set) that files written before the description's
// record was stored hold.
void TMU_EcritImageFraiche(const std::wstring& sChemin) {
  CFileFic cl(nullptr);
  cl.xOpen(sChemin.c_str(), L"", L"", false, 0, 0, CVJFile::FORMAT_AUCUN, IXStream::ACCESS_LECTURE_ECRITURE,
           IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN, nullptr, 0);
  const u32 nS = cl._nRecordSizeOnDisk();
  const CRecordQB clFrais(nS, static_cast<u32>(cl.pclGetTableDesc()->nGetNumItemPhysicallyInFic()));
  wchar_t sz[68];
  CFileFic::s_PreparePassPhrase(20 + 70, sz);
  CVJBuffer clBuffer(CVJBuffer::BUFFER_CRYPT_HOMEMADE, CVJBuffer::BUFFER_PACK_AUCUN, 0, nS, sz);
  clBuffer.SetAll(clFrais.pbyGetImage(), nS);
  clBuffer.DefineFirstCodedByte(0);
  clBuffer.xToFile(&cl, cl.oGetZ() + 44, nullptr);
}

}  // namespace

TEST_F(UpgradeFichiers, AResetANewRecordAndTheStoredDefaultRecordAreOneRecord) {
  EcritAnalyse(L"d.vjd", kTMU_DEFAUTS);
  CContext* pclCtx = pclNouveauContexte(L"d.vjd");
  ASSERT_TRUE(pclCtx->bHCreation(L"Defauts", nullptr));
  CDataAccess* pclAcces = pclCtx->pclGetTableManager()->pclGetUserDataAccessIfOpened(L"Defauts");
  ASSERT_NE(pclAcces, nullptr);
  auto* pclTableAcces = dynamic_cast<CTableAccess*>(pclAcces);
  ASSERT_NE(pclTableAcces, nullptr);
  // Null flags (five items stored and present, three unused bits 0) and
  // data: ID 0, N = 7, T = {5, 5, 5}, Nom "ab" (7 bytes with its end),
  // Notes no memo.
  std::vector<u8> tabAttendu(1 + 8 + 4 + 12 + 7 + 8, 0);
  tabAttendu[0] = 0xF8;
  tabAttendu[1 + 8] = 7;
  for (int i = 0; i < 3; ++i) tabAttendu[1 + 12 + 4 * i] = 5;
  tabAttendu[1 + 24] = 'a';
  tabAttendu[1 + 25] = 'b';
  std::memset(&tabAttendu[1 + 31], 0xFF, 8);
  CRecordQB* pclNeuf = pclTableAcces->pclGetTable()->vxpclNewDefaultRecord(0);
  ASSERT_NE(pclNeuf, nullptr);
  EXPECT_EQ(TMU_sHex(TMU_tabContenu(pclNeuf)), TMU_sHex(tabAttendu));
  pclNeuf->dwRelease();
  const CAny clN = test::AnyEntier32(99);
  ASSERT_TRUE(pclCtx->bHSetItemValue(L"Defauts", L"N", &clN, -1));
  ASSERT_TRUE(pclCtx->bHSetItemValue(L"Defauts", L"T", &clN, 2));
  ASSERT_TRUE(pclCtx->bHRAZ(L"Defauts", nullptr));
  EXPECT_EQ(TMU_sHex(TMU_tabContenu(pclAcces->vpclGetCurrentRecord())), TMU_sHex(tabAttendu));
  pclCtx->pclGetTableManager()->CloseDataAccess(pclAcces);
  EXPECT_EQ(TMU_sHex(TMU_tabDefautDuFichier(m_clDossier.W(L"defauts.fic"))), TMU_sHex(tabAttendu));
  // A file made on the analysis is the analysis's table.
  EXPECT_EQ(stVerifie(pclContexte(L"d.vjd"), m_clDossier.W(L"defauts.fic")).nFlags, 0x4E);
}

TEST_F(UpgradeFichiers, AFileWrittenBeforeItsDefaultRecordWasStoredIsStillTheAnalysisTable) {
  EcritAnalyse(L"s.vjd", kTMU_SANS_DEFAUTS);
  CContext* pclCtx = pclNouveauContexte(L"s.vjd");
  ASSERT_TRUE(pclCtx->bHCreation(L"Defauts", nullptr));
  pclCtx->pclGetTableManager()->CloseDataAccess(
      pclCtx->pclGetTableManager()->pclGetUserDataAccessIfOpened(L"Defauts"));
  const std::wstring sChemin = m_clDossier.W(L"defauts.fic");
  const std::vector<u8> tabAvant = TMU_tabDefautDuFichier(sChemin);
  TMU_EcritImageFraiche(sChemin);
  // Read, such a file has the record its items build: no memo.
  EXPECT_EQ(TMU_tabDefautDuFichier(sChemin), tabAvant);
  EXPECT_EQ(stVerifie(pclContexte(L"s.vjd"), sChemin).nFlags, 0x4E);
  // And a reset and a new record of it are the analysis's.
  CContext* pclAutre = pclNouveauContexte(L"s.vjd");
  ASSERT_TRUE(pclAutre->bHRAZ(L"Defauts", nullptr));
  CDataAccess* pclAcces = pclAutre->pclGetTableManager()->pclGetUserDataAccessIfOpened(L"Defauts");
  ASSERT_NE(pclAcces, nullptr);
  EXPECT_EQ(TMU_tabContenu(pclAcces->vpclGetCurrentRecord()), tabAvant);
  CRecordQB* pclNeuf = dynamic_cast<CTableAccess*>(pclAcces)->pclGetTable()->vxpclNewDefaultRecord(0);
  EXPECT_EQ(TMU_tabContenu(pclNeuf), tabAvant);
  pclNeuf->dwRelease();
}

TEST_F(UpgradeFichiers, AFileOfAnOlderGenerationIsFlaggedAndItsStructureComparedWithTheAnalysis) {
  // The same structure at a later generation.
  CTableManager* pclTM = pclContexte(L"a2.vjd");
  CTableDesc* pclDesc = nullptr;
  u32 nFlags = 0;
  bool bErreur = true;
  _CXErrorModule7 clErreur;
  ASSERT_TRUE(pclTM->bGetUpgradeInfo(m_sClient.c_str(), nullptr, nullptr, &bErreur, &pclDesc, &nFlags, &clErreur));
  EXPECT_FALSE(bErreur);
  EXPECT_EQ(nFlags, 0x5Eu);
  ASSERT_NE(pclDesc, nullptr);
  EXPECT_STREQ(pclDesc->pszGetLogicalName(), L"Client");
  pclDesc->dwRelease();
  const STVerif st = stVerifie(pclTM, m_sClient);
  EXPECT_EQ(st.nFlags, 0x5E);
  EXPECT_EQ(st.sGUID, L"G1");
  // A longer item: the structure differs.
  EXPECT_EQ(stVerifie(pclContexte(L"a3.vjd"), m_sClient).nFlags, 0x5F);
  // The generation of the file: nothing older, nothing different.
  EXPECT_EQ(stVerifie(pclContexte(L"a1.vjd"), m_sClient).nFlags, 0x4E);
}

TEST_F(UpgradeFichiers, WithoutAnalysisOrForAJournalTheAnswerIsFalseWithoutError) {
  CTableManager* pclTM = pclContexte(nullptr);
  STVerif st = stVerifie(pclTM, m_sClient);
  EXPECT_EQ(st.nFlags, -1);
  EXPECT_FALSE(st.bErreur);
  // A log table's data file of the engine.
  pclTM = pclContexte(L"a2.vjd");
  CTableDesc* pclJournal = pclTM->xpclGetAnalysisTableDesc(L"Client", 1);
  pclJournal->xSetLogicalName(L"ClientJNL");
  pclJournal->m_sNomPhysique = L"clientjnl";
  pclJournal->m_bLog = true;
  CDataAccess* pclAcces = pclTM->xpclGetNewDataAccess(pclJournal, m_clDossier.W(L"clientjnl.fic").c_str(), 0, 0, 0);
  pclAcces->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, 0, nullptr);
  pclTM->CloseDataAccess(pclAcces);
  pclJournal->dwRelease();
  st = stVerifie(pclTM, m_clDossier.W(L"clientjnl.fic"));
  EXPECT_EQ(st.nFlags, -1);
  EXPECT_FALSE(st.bErreur);
}

TEST_F(UpgradeFichiers, AFileIsMatchedByItsNameWhenItsIdentifiersAreUnknownAndElseGives70117) {
  // A file of another analysis whose file name is a table of this one.
  EcritAnalyse(L"b.vjd",
               "analyse B guid=GB generation=1\n"
               "table Autre id=1 guid=H1 guidanalyse=GB physique=client typebase=100 generation=1\n"
               "rubrique Autre IDAutre id=11 type=24 taille=8 cle=1\n"
               "table Produit id=2 guid=H2 guidanalyse=GB physique=produit typebase=100 generation=1\n"
               "rubrique Produit Ref id=21 type=2 taille=10\n");
  std::filesystem::remove(m_clDossier.A("client.fic"));
  std::filesystem::remove(m_clDossier.A("client.ndx"));
  CTableManager* pclB = pclContexte(L"b.vjd");
  for (const wchar_t* psz : {L"Autre", L"Produit"})
    pclB->xpclGetUserDataAccess(psz, 0, nullptr, 0, 0, 0)->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, 0, nullptr);
  pclB->CloseCurrentAnalysis();
  CTableManager* pclTM = pclContexte(L"a1.vjd");
  STVerif st = stVerifie(pclTM, m_sClient);
  EXPECT_FALSE(st.bErreur);
  // Neither identifier is this analysis's; the description takes the name.
  EXPECT_EQ(st.nFlags & 0x7E, 0x40);
  EXPECT_EQ(st.sNom, L"client");
  st = stVerifie(pclTM, m_clDossier.W(L"produit.fic"));
  EXPECT_EQ(st.nFlags, -1);
  EXPECT_TRUE(st.bErreur);
  EXPECT_EQ(st.nErreur, 70117u);
}

TEST_F(UpgradeFichiers, TheDescriptionOfTheUpgradeIsTheAnalysisOnesElseTheProgramsElse70114) {
  CTableManager* pclTM = pclContexte(L"a2.vjd");
  EXPECT_EQ(pclTM->xpclGetTableDescForUpgrade(L"Client")->m_nGeneration, 2u);
  EXPECT_EQ(test::nErreurDe([&] { pclTM->xpclGetTableDescForUpgrade(L"Rien"); }), 70114u);
}

TEST_F(UpgradeFichiers, ATableOnAnotherConnectionIsRefusedBeforeAnyFileIsMade) {
  CTableManager* pclTM = pclContexte(L"a2.vjd");
  pclTM->xDescribeConnection(L"Ora", L"Moi", L"Pw", L"ORA", L"Base", L"VornixOracle", -1, nullptr, 0);
  pclTM->xHChangeConnexion(L"Client", L"Ora");
  const std::wstring sNouveau = m_clDossier.W(L"neuf/client.fic");
  CDataAccess* pclNouveau = reinterpret_cast<CDataAccess*>(1);
  CDataAccess* pclAncien = reinterpret_cast<CDataAccess*>(1);
  std::wstring sChemin;
  signed char bProtege = 0;
  EXPECT_EQ(test::nErreurDe([&] {
              pclTM->xInitUpgradeFIC(L"Client", m_sClient.c_str(), nullptr, sNouveau.c_str(), &pclNouveau,
                                     &pclAncien, 0, nullptr, &bProtege, &sChemin);
            }),
            72205u);
  EXPECT_EQ(pclNouveau, nullptr);
  EXPECT_EQ(pclAncien, nullptr);
  EXPECT_FALSE(std::filesystem::exists(m_clDossier.A("neuf")));
  unsigned int nCurseur = 0;
  EXPECT_EQ(pclTM->pclParseOpenedDataAccess(&nCurseur), nullptr);
}

TEST_F(UpgradeFichiers, TheUpgradeOpensTheOldFileUnderATemporaryNameAndTheNewOneAndForgetsThemAtItsEnd) {
  CTableManager* pclTM = pclContexte(L"a3.vjd");
  CDataAccess* pclOuvert = pclTM->xpclGetUserDataAccess(L"Client", 0, nullptr, 0, 0, 0);
  ASSERT_NE(pclOuvert, nullptr);
  const std::wstring sNouveau = m_clDossier.W(L"neuf/client.fic");
  CDataAccess* pclNouveau = nullptr;
  CDataAccess* pclAncien = nullptr;
  std::wstring sChemin;
  signed char bProtege = 0;
  pclTM->xInitUpgradeFIC(L"Client", m_sClient.c_str(), nullptr, sNouveau.c_str(), &pclNouveau, &pclAncien, 0,
                         nullptr, &bProtege, &sChemin);
  ASSERT_NE(pclNouveau, nullptr);
  ASSERT_NE(pclAncien, nullptr);
  EXPECT_EQ(sChemin, sNouveau);
  EXPECT_TRUE(std::filesystem::is_directory(m_clDossier.A("neuf")));
  // The table's own access was closed; the old file is read on the
  // description it stores, the new one is the analysis's.
  EXPECT_EQ(pclTM->pclGetUserDataAccessIfOpened(L"Client"), nullptr);
  const std::wstring sTemporaire = pclAncien->pszGetName();
  EXPECT_NE(sTemporaire, L"Client");
  EXPECT_EQ(pclNouveau->pclGetTableDesc()->pclGetItem(L"Nom")->m_nTaille -
                pclAncien->pclGetTableDesc()->pclGetItem(L"Nom")->m_nTaille,
            10u);
  EXPECT_TRUE(pclTM->bTableNameExists(sTemporaire.c_str(), static_cast<signed char>(0)));
  CUpgrade clPlan;
  pclTM->TermUpgradeFIC(pclNouveau, pclAncien, &clPlan, m_sClient.c_str(), sNouveau.c_str());
  EXPECT_FALSE(pclTM->bTableNameExists(sTemporaire.c_str(), static_cast<signed char>(0)));
  EXPECT_EQ(pclTM->pclGetUserDataAccessIfOpened(sTemporaire.c_str()), nullptr);
  // The name is free again for the next upgrade.
  pclTM->xInitUpgradeFIC(L"Client", m_sClient.c_str(), nullptr, sNouveau.c_str(), &pclNouveau, &pclAncien,
                         CTableManager::kUPG_GARDE_ACCES, nullptr, &bProtege, &sChemin);
  EXPECT_EQ(std::wstring(pclAncien->pszGetName()), sTemporaire);
  pclTM->TermUpgradeFIC(pclNouveau, pclAncien, &clPlan, m_sClient.c_str(), sNouveau.c_str());
}

TEST_F(UpgradeFichiers, WithoutANewPathTheNewFilesAreReservedNextToTheOldOne) {
  CTableManager* pclTM = pclContexte(L"a3.vjd");
  CDataAccess* pclNouveau = nullptr;
  CDataAccess* pclAncien = nullptr;
  std::wstring sChemin;
  signed char bProtege = 0;
  // The old file where the table lies.
  pclTM->xInitUpgradeFIC(L"Client", nullptr, nullptr, nullptr, &pclNouveau, &pclAncien, 0, nullptr, &bProtege,
                         &sChemin);
  ASSERT_NE(pclNouveau, nullptr);
  const std::filesystem::path clNouveau(std::string(sChemin.begin(), sChemin.end()));
  EXPECT_EQ(clNouveau.parent_path(), std::filesystem::path(m_clDossier.A("client.fic")).parent_path());
  EXPECT_EQ(clNouveau.extension(), ".fic");
  EXPECT_TRUE(std::filesystem::exists(clNouveau));
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(clNouveau).replace_extension(".ndx")));
  EXPECT_EQ(pclNouveau->pclGetTableDesc()->pclGetItem(L"Nom")->m_nTaille, 41u);
  pclTM->TermUpgradeFIC(pclNouveau, pclAncien, nullptr, nullptr, nullptr);
}

// A new description with a full-text index has its full-text file reserved
// beside the others; one without gets none.
TEST_F(UpgradeFichiers, AFullTextIndexOfTheNewDescriptionHasItsFileReservedToo) {
  CTableManager* pclTM = pclContexte(L"a3.vjd");
  for (bool bTexteIntegral : {false, true}) {
    // One reference, the test's.
    CTableDesc* pclDesc = pclTM->xpclGetTableDesc(L"Client", nullptr)->xpclGetClone(0, false);
    if (bTexteIntegral) {
      auto* pclFT = new CFTDesc(L"FNOM", 0);
      pclFT->m_tabItems = {1};
      pclDesc->AddFTIndex(pclFT);
    }
    CDataAccess* pclNouveau = nullptr;
    CDataAccess* pclAncien = nullptr;
    std::wstring sChemin;
    signed char bProtege = 0;
    pclTM->xInitUpgradeFIC(L"Client", nullptr, nullptr, nullptr, &pclNouveau, &pclAncien, 0, pclDesc, &bProtege,
                           &sChemin);
    ASSERT_NE(pclNouveau, nullptr);
    const std::filesystem::path clNouveau(std::string(sChemin.begin(), sChemin.end()));
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(clNouveau).replace_extension(".ndx")));
    EXPECT_EQ(std::filesystem::exists(std::filesystem::path(clNouveau).replace_extension(".ftx")), bTexteIntegral);
    pclTM->TermUpgradeFIC(pclNouveau, pclAncien, nullptr, nullptr, nullptr);
    pclDesc->dwRelease();
  }
}

TEST_F(UpgradeFichiers, WhenTheNewAccessFailsTheOldOneIsGivenBackAndNoneIsReturned) {
  CTableManager* pclTM = pclContexte(L"a2.vjd");
  CDataAccess* pclNouveau = nullptr;
  CDataAccess* pclAncien = nullptr;
  std::wstring sChemin;
  signed char bProtege = 0;
  // A new description without a name.
  auto* pclSansNom = new CTableDesc();
  pclSansNom->dwAddRef();
  EXPECT_EQ(test::nErreurDe([&] {
              pclTM->xInitUpgradeFIC(L"Client", m_sClient.c_str(), nullptr, m_clDossier.W(L"neuf.fic").c_str(),
                                     &pclNouveau, &pclAncien, 0, pclSansNom, &bProtege, &sChemin);
            }),
            72121u);
  pclSansNom->dwRelease();
  EXPECT_EQ(pclNouveau, nullptr);
  EXPECT_EQ(pclAncien, nullptr);
  unsigned int nCurseur = 0;
  EXPECT_EQ(pclTM->pclParseOpenedDataAccess(&nCurseur), nullptr);
  // Its temporary name is free again.
  EXPECT_FALSE(pclTM->bTableNameExists(L"0Client", static_cast<signed char>(0)));
}

}  // namespace vj

namespace vj {

TEST_F(UpgradeFichiers, TheTwoAccessesCarryTheRecordsOfTheOldFileIntoTheNewOne) {
  {
    CTableManager* pclTM = pclContexte(L"a1.vjd");
    CDataAccess* pcl = pclTM->xpclGetUserDataAccess(L"Client", 0, nullptr, 0, 0, 0);
    pcl->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, 0, nullptr);
    CRecord* pclRecord = pcl->vpclGetCurrentRecord();
    std::memcpy((*pclRecord)[pcl->pclGetTableDesc()->pclGetItem(L"Nom")->m_nOffset], "Dupont", 6);
    pcl->vpclCastToTableAccess()->xHAjoute(0);
    pclTM->CloseCurrentAnalysis();
  }
  CTableManager* pclTM = pclContexte(L"a3.vjd");
  const std::wstring sNouveau = m_clDossier.W(L"neuf/client.fic");
  CDataAccess* pclNouveau = nullptr;
  CDataAccess* pclAncien = nullptr;
  std::wstring sChemin;
  signed char bProtege = 0;
  pclTM->xInitUpgradeFIC(L"Client", m_sClient.c_str(), nullptr, sNouveau.c_str(), &pclNouveau, &pclAncien, 0,
                         nullptr, &bProtege, &sChemin);
  CUpgrade clPlan;
  pclNouveau->pclGetTableDesc()->xBuildUpgrade(&clPlan, pclAncien->pclGetTableDesc(), m_sClient.c_str());
  clPlan.xSetOldName(m_clDossier.W(L"client").c_str(), L"", nullptr, false);
  clPlan.xSetNewName(m_clDossier.W(L"neuf/client").c_str(), L"", nullptr);
  // A longer text item rewrites the records; its key, unchanged, keeps its
  // index, which goes with the upgraded records.
  EXPECT_TRUE(clPlan.bUpgradeRecord());
  EXPECT_FALSE(clPlan.bUpgradeIndex());
  pclNouveau->vxUpgrade(pclAncien, &clPlan, nullptr, nullptr);
  pclTM->TermUpgradeFIC(pclNouveau, pclAncien, &clPlan, m_sClient.c_str(), sNouveau.c_str());
  clPlan.xTransferFiles();
  // The upgraded file, in the old one's place and declared, holds the
  // record with the longer item.
  CDataAccess* pcl = pclTM->xpclHDeclareExterne(m_sClient.c_str(), L"Neuf", nullptr);
  pcl->xHOuvre(IXStream::ACCESS_LECTURE, 0, nullptr);
  EXPECT_EQ(pcl->pclGetTableDesc()->pclGetItem(L"Nom")->m_nTaille, 41u);
  ASSERT_TRUE(pcl->vxbHLit(1, 1, 0, false));
  const u8* p = (*pcl->vpclGetCurrentRecord())[pcl->pclGetTableDesc()->pclGetItem(L"Nom")->m_nOffset];
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(p), 6), "Dupont");
  EXPECT_FALSE(pcl->vxbHLit(2, 1, 0, false));
  // Its key finds the record: the upgraded file has its index.
  CTableAccess* pclTA = pcl->vpclCastToTableAccess();
  pclTA->xParseFirst(pclTA->xpclGetItemData(L"IDClient"), 1);
  ASSERT_FALSE(pclTA->bGetHEnDehors());
  EXPECT_EQ(pclTA->llHNumEnr(), 1);
  pclTA->xParseNext(pclTA->xpclGetItemData(L"IDClient"), 1, 1);
  EXPECT_TRUE(pclTA->bGetHEnDehors());
}

}  // namespace vj

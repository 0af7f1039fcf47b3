// The language's upgrade of data files through the context, on real files
// written at one generation of an analysis and upgraded by a context on a
// later (or earlier) one: what is refused, what needs nothing, what is
// carried over, and the switches the upgrade turns off coming back.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/access/CDataAccessParameters.h"
#include "db/access/CStatusTable.h"
#include "db/connection/CTenueReference.h"
#include "db/context/CContext.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/items/CItem.h"
#include "db/items/CRecord.h"
#include "db/manager/CQBUtil.h"
#include "db/module/CXErrorModule7.h"
#include "db/tables/CTableAccess.h"
#include "db/tables/CTableDesc.h"
#include "db/tablemanager/CTableManager.h"
#include "include/ITableDesc.h"
#include "include/IQBDataSourceDescription.h"
#include "include/IQBItemDescription.h"
#include "include/ITableManager.h"
#include "tests/support/ErreurDe.h"
#include "tests/support/ValeursAny.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

// An analysis of tables A, B and C (a key and a name each) at a generation;
// the generation and the name's size of each table may be set apart.
struct STCtxUTable {
  const char* pszNom;
  int nGeneration;
  int nTailleNom;
};
std::string sCtxUAnalyse(int nGeneration, const std::vector<STCtxUTable>& tab) {
  std::string s = "analyse A guid=GA generation=" + std::to_string(nGeneration) + "\n";
  int nId = 1;
  for (const STCtxUTable& t : tab) {
    const std::string sNom = t.pszNom;
    const std::string sId = std::to_string(nId);
    s += "table " + sNom + " id=" + sId + " guid=GT" + sId + " guidanalyse=GA physique=" + sNom +
         " typebase=100 generation=" + std::to_string(t.nGeneration) + "\n";
    s += "rubrique " + sNom + " ID id=" + sId + "1 guid=0123456789ABCDEF0123456789ABC" + sId +
         "01 type=24 taille=8 cle=1\n";
    s += "rubrique " + sNom + " Nom id=" + sId + "2 guid=0123456789ABCDEF0123456789ABC" + sId + "02 type=2 taille=" +
         std::to_string(t.nTailleNom) + "\n";
    ++nId;
  }
  return s;
}

constexpr int kCTXUT_ENREGISTREMENTS = 5;

class UpgradeContexte : public test::ContextesQB {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(PrepareDossier()); }
  // The files of the tables written by a context on that analysis, with
  // their records (the name "nomN" for key N).
  void Ecrit(const wchar_t* pszAnalyse, const std::vector<const wchar_t*>& tabTables) {
    CContext* pcl = pclNouveauContexte(pszAnalyse);
    for (const wchar_t* pszTable : tabTables) {
      ASSERT_TRUE(pcl->bHCreation(pszTable, nullptr)) << pcl->pclGetContextError()->nGetUserErrorCode();
      CDataAccess* pclAcces = pcl->pclGetTableManager()->pclGetUserDataAccessIfOpened(pszTable);
      ASSERT_NE(pclAcces, nullptr);
      const CTableDesc* pclDesc = pclAcces->pclGetTableDesc();
      for (i64 i = 1; i <= kCTXUT_ENREGISTREMENTS; ++i) {
        CRecord* pclEnr = pclAcces->vpclGetCurrentRecord();
        std::memset((*pclEnr)[0], 0, pclDesc->pclGetItem(L"Nom")->m_nOffset + pclDesc->pclGetItem(L"Nom")->m_nTaille);
        std::memcpy((*pclEnr)[pclDesc->pclGetItem(L"ID")->m_nOffset], &i, sizeof i);
        const std::string sNom = "nom" + std::to_string(i);
        std::memcpy((*pclEnr)[pclDesc->pclGetItem(L"Nom")->m_nOffset], sNom.data(), sNom.size());
        pclAcces->vpclCastToTableAccess()->xHAjoute(0);
      }
    }
    ASSERT_TRUE(pcl->bHFerme(L"*"));
    pcl->pclGetTableManager()->CloseCurrentAnalysis();
  }
  // The name's size the table's file stores and whether every record is
  // there with its name; -1 when the file does not open.
  // (pnErreur: the open's error, which is then no failure of the test)
  int nTailleNom(const wchar_t* pszFichier, bool* pbEntier = nullptr, unsigned int* pnErreur = nullptr) {
    if (pbEntier != nullptr) *pbEntier = false;
    CContext* pcl = pclNouveauContexte(nullptr);
    int nTaille = -1;
    const unsigned int nErreur = test::nErreurDe([&] {
      CDataAccess* pclAcces =
          pcl->pclGetTableManager()->xpclHDeclareExterne(m_clDossier.W(pszFichier).c_str(), L"Vue", nullptr);
      pclAcces->xHOuvre(IXStream::ACCESS_LECTURE, 0, nullptr);
      const CItem* pclNom = pclAcces->pclGetTableDesc()->pclGetItem(L"Nom");
      nTaille = static_cast<int>(pclNom->m_nTaille);
      bool b = true;
      for (i64 i = 1; b && i <= kCTXUT_ENREGISTREMENTS; ++i) {
        b = pclAcces->vxbHLit(i, 1, 0, false);
        if (!b) break;
        const char* p = reinterpret_cast<const char*>((*pclAcces->vpclGetCurrentRecord())[pclNom->m_nOffset]);
        b = std::string(p, strnlen(p, pclNom->m_nTaille)) == "nom" + std::to_string(i);
      }
      b = b && !pclAcces->vxbHLit(kCTXUT_ENREGISTREMENTS + 1, 1, 0, false);
      if (pbEntier != nullptr) *pbEntier = b;
      pcl->pclGetTableManager()->CloseCurrentAnalysis();
    });
    if (pnErreur != nullptr) *pnErreur = nErreur;
    if (nErreur != 0 && pnErreur == nullptr) {
      std::string sListe;
      for (const auto& e : std::filesystem::directory_iterator(m_clDossier.A(""))) sListe += e.path().filename().string() + " ";
      ADD_FAILURE() << "open: " << nErreur << " " << sListe;
    }
    return nErreur == 0 ? nTaille : -1;
  }
  ino_t nInode(const char* psz) {
    struct stat st {};
    return ::stat(m_clDossier.A(psz).c_str(), &st) == 0 ? st.st_ino : 0;
  }
  static unsigned int nErreurDe(CContext* pcl) { return pcl->pclGetContextError()->nGetDetailId(); }
};

}  // namespace

// The password question on a file not open asks an access made for the
// call alone: none is left registered behind it, none becomes the current
// file, and the same question again gets the same answer; on an open file
// the open access answers and stays.
TEST_F(UpgradeContexte, APasswordQuestionOnAFileNotOpenLeavesNoAccessBehind) {
  EcritAnalyse(L"a1.vjd", sCtxUAnalyse(1, {{"A", 1, 30}, {"B", 1, 30}}));
  Ecrit(L"a1.vjd", {L"A", L"B"});
  CContext* pcl = pclNouveauContexte(L"a1.vjd");
  CTableManager* pclTM = pcl->pclGetTableManager();
  ASSERT_TRUE(pcl->bHChangeMotDePasse(L"B", L"Neuf")) << nErreurDe(pcl);
  ASSERT_TRUE(pcl->bHFerme(L"*"));
  ASSERT_EQ(pclTM->pclGetUserDataAccessIfOpened(L"B"), nullptr);
  struct STCas {
    const wchar_t* pszFichier;
    bool bOuvert;
    bool bProtege;
  };
  const STCas tabCas[] = {
      {L"A", false, false}, {L"B", false, true}, {L"A", false, false}, {L"A", true, false}, {L"B", false, true},
  };
  for (const STCas& st : tabCas) {
    const std::wstring sCas = std::wstring(st.pszFichier) + (st.bOuvert ? L" open" : L" closed");
    CDataAccess* pclOuvert = nullptr;
    if (st.bOuvert) {
      ASSERT_TRUE(pcl->bHOuvre(st.pszFichier, nullptr, 3)) << nErreurDe(pcl);
      pclOuvert = pclTM->pclGetUserDataAccessIfOpened(st.pszFichier);
      ASSERT_NE(pclOuvert, nullptr);
    }
    CDataAccess* pclCourant = pclTM->pclGetLastUsedDataAccess();
    for (int nFois = 0; nFois < 2; ++nFois) {
      bool bProtege = !st.bProtege;
      ASSERT_TRUE(pcl->bGetPasswordProtected(st.pszFichier, &bProtege)) << nErreurDe(pcl);
      EXPECT_EQ(bProtege, st.bProtege) << sCas.c_str() << " " << nFois;
      EXPECT_EQ(pclTM->pclGetUserDataAccessIfOpened(st.pszFichier), pclOuvert) << sCas.c_str();
      EXPECT_EQ(pclTM->pclGetLastUsedDataAccess(), st.bOuvert ? pclOuvert : pclCourant) << sCas.c_str();
    }
    ASSERT_TRUE(pcl->bHFerme(L"*"));
  }
  pclTM->CloseCurrentAnalysis();
}

TEST_F(UpgradeContexte, ATableWithoutFilesNeedsNothingAndGetsNone) {
  EcritAnalyse(L"a2.vjd", sCtxUAnalyse(2, {{"A", 2, 40}}));
  CContext* pcl = pclNouveauContexte(L"a2.vjd");
  EXPECT_TRUE(pcl->bHUpdateTableKL(L"A", 0, nullptr, nullptr, nullptr)) << nErreurDe(pcl);
  EXPECT_FALSE(std::filesystem::exists(m_clDossier.A("a.fic")));
  EXPECT_FALSE(std::filesystem::exists(m_clDossier.A("a.ndx")));
}

TEST_F(UpgradeContexte, TheRecordsOfTheOldFileReachTheNewStructureAndAnUpToDateFileIsLeftAlone) {
  EcritAnalyse(L"a1.vjd", sCtxUAnalyse(1, {{"A", 1, 30}}));
  EcritAnalyse(L"a2.vjd", sCtxUAnalyse(2, {{"A", 2, 40}}));
  Ecrit(L"a1.vjd", {L"A"});
  ASSERT_EQ(nTailleNom(L"a.fic"), 31);
  CContext* pcl = pclNouveauContexte(L"a2.vjd");
  ASSERT_TRUE(pcl->bHUpdateTableKL(L"A", 0, nullptr, nullptr, nullptr)) << nErreurDe(pcl);
  bool bEntier = false;
  EXPECT_EQ(nTailleNom(L"a.fic", &bEntier), 41);
  EXPECT_TRUE(bEntier);
  // Nothing left beside the file (the location list is the context's).
  for (const auto& e : std::filesystem::directory_iterator(m_clDossier.A("")))
    EXPECT_TRUE(e.path().filename() == "a.fic" || e.path().filename() == "a.ndx" ||
                e.path().extension() == ".vjd" || e.path().extension() == ".rep")
        << e.path();
  // Up to date: the same file stays.
  const ino_t n = nInode("a.fic");
  EXPECT_TRUE(pcl->bHUpdateTableKL(L"A", 0, nullptr, nullptr, nullptr)) << nErreurDe(pcl);
  EXPECT_EQ(nInode("a.fic"), n);
}

// A new description naming the files otherwise: the upgraded set goes to
// its name (in lower case), nothing stays under the old one.
TEST_F(UpgradeContexte, AFileUpgradedToADescriptionOfAnotherNameMovesToThatName) {
  EcritAnalyse(L"a1.vjd", sCtxUAnalyse(1, {{"A", 1, 30}}));
  std::string s = sCtxUAnalyse(2, {{"A", 2, 40}});
  s.replace(s.find("physique=A"), std::strlen("physique=A"), "physique=Clients");
  EcritAnalyse(L"a2.vjd", s);
  Ecrit(L"a1.vjd", {L"A"});
  CContext* pcl = pclNouveauContexte(L"a2.vjd");
  ASSERT_TRUE(pcl->bUpgradeFIC(L"GT1", nullptr, m_clDossier.W(L"a.fic").c_str(), nullptr, 0, nullptr, nullptr))
      << nErreurDe(pcl);
  pcl->pclGetTableManager()->CloseCurrentAnalysis();
  for (const char* psz : {"a.fic", "a.ndx", "a.fic.upg", "clients.fic.upg"})
    EXPECT_FALSE(std::filesystem::exists(m_clDossier.A(psz))) << psz;
  EXPECT_TRUE(std::filesystem::exists(m_clDossier.A("clients.ndx")));
  bool bEntier = false;
  EXPECT_EQ(nTailleNom(L"clients.fic", &bEntier), 41);
  EXPECT_TRUE(bEntier);
}

TEST_F(UpgradeContexte, AFileOfANewerGenerationIsRefusedUnlessGoingBackIsAllowed) {
  EcritAnalyse(L"a1.vjd", sCtxUAnalyse(1, {{"A", 1, 30}}));
  EcritAnalyse(L"a2.vjd", sCtxUAnalyse(2, {{"A", 2, 40}}));
  Ecrit(L"a2.vjd", {L"A"});
  CContext* pcl = pclNouveauContexte(L"a1.vjd");
  EXPECT_FALSE(pcl->bHUpdateTableKL(L"A", 0, nullptr, nullptr, nullptr));
  EXPECT_EQ(nErreurDe(pcl), 72135u);
  EXPECT_EQ(std::wstring(pcl->pclGetContextError()->pszGetUserMessage()).find(L"The file of A is as recent"), 0u);
  EXPECT_EQ(nTailleNom(L"a.fic"), 41);
  ASSERT_TRUE(pcl->bHUpdateTableKL(L"A", 0x2, nullptr, nullptr, nullptr)) << nErreurDe(pcl);
  bool bEntier = false;
  EXPECT_EQ(nTailleNom(L"a.fic", &bEntier), 31);
  EXPECT_TRUE(bEntier);
}

TEST_F(UpgradeContexte, AnUpToDateFileIsRebuiltForANewPasswordOnlyAndThePasswordIsRegistered) {
  EcritAnalyse(L"a1.vjd", sCtxUAnalyse(1, {{"A", 1, 30}}));
  Ecrit(L"a1.vjd", {L"A"});
  CContext* pcl = pclNouveauContexte(L"a1.vjd");
  const ino_t n = nInode("a.fic");
  // The same (empty) password: nothing done.
  EXPECT_TRUE(pcl->bHUpdateTableKL(L"A", 0x1, L"", nullptr, nullptr)) << nErreurDe(pcl);
  EXPECT_EQ(nInode("a.fic"), n);
  ASSERT_TRUE(pcl->bHUpdateTableKL(L"A", 0x1, L"Secret", nullptr, nullptr)) << nErreurDe(pcl);
  EXPECT_NE(nInode("a.fic"), n);
  const wchar_t* psz =
      pcl->pclGetTableManager()->xpclGetDataAccessParameters(L"A", nullptr, true, true)->pszGetPassword();
  ASSERT_NE(psz, nullptr);
  EXPECT_STREQ(psz, L"Secret");
  // The file now wants it.
  bool bEntier = false;
  unsigned int nErreur = 0;
  EXPECT_EQ(nTailleNom(L"a.fic", &bEntier, &nErreur), -1);
  EXPECT_EQ(nErreur, 70407u);
}

TEST_F(UpgradeContexte, AChangedPasswordIsTheOnlyOneTheFileOpensWithAfterwards) {
  EcritAnalyse(L"a1.vjd", sCtxUAnalyse(1, {{"A", 1, 30}}));
  Ecrit(L"a1.vjd", {L"A"});
  CContext* pcl = pclNouveauContexte(L"a1.vjd");
  ASSERT_TRUE(pcl->bHOuvre(L"A", nullptr, 3)) << nErreurDe(pcl);
  bool bProtege = true;
  ASSERT_TRUE(pcl->bGetPasswordProtected(L"A", &bProtege)) << nErreurDe(pcl);
  EXPECT_FALSE(bProtege);
  ASSERT_TRUE(pcl->bHChangeMotDePasse(L"A", L"Neuf")) << nErreurDe(pcl);
  // Asked of the closed file.
  ASSERT_TRUE(pcl->bGetPasswordProtected(L"A", &bProtege)) << nErreurDe(pcl);
  EXPECT_TRUE(bProtege);
  ASSERT_TRUE(pcl->bHFerme(L"*"));
  pcl->pclGetTableManager()->CloseCurrentAnalysis();
  // Without it, and with another, the file refuses to open.
  unsigned int nErreur = 0;
  EXPECT_EQ(nTailleNom(L"a.fic", nullptr, &nErreur), -1);
  EXPECT_EQ(nErreur, 70407u);
  for (const wchar_t* psz : {L"", L"Ancien"}) {
    CContext* pclAutre = pclNouveauContexte(L"a1.vjd");
    EXPECT_FALSE(pclAutre->bHOuvre(L"A", psz, 3)) << psz;
    pclAutre->pclGetTableManager()->CloseCurrentAnalysis();
  }
  // With it, every record is there.
  CContext* pclNeuf = pclNouveauContexte(L"a1.vjd");
  ASSERT_TRUE(pclNeuf->bHOuvre(L"A", L"Neuf", 3)) << nErreurDe(pclNeuf);
  CDataAccess* pclAcces = pclNeuf->pclGetTableManager()->pclGetUserDataAccessIfOpened(L"A");
  ASSERT_NE(pclAcces, nullptr);
  for (i64 i = 1; i <= kCTXUT_ENREGISTREMENTS; ++i) EXPECT_TRUE(pclAcces->vxbHLit(i, 1, 0, false)) << i;
  EXPECT_FALSE(pclAcces->vxbHLit(kCTXUT_ENREGISTREMENTS + 1, 1, 0, false));
  pclNeuf->bHFerme(L"*");
  pclNeuf->pclGetTableManager()->CloseCurrentAnalysis();
}

TEST_F(UpgradeContexte, AnAlterTableOfTheSQLLibraryRebuildsTheFileOnItsNewDescription) {
  EcritAnalyse(L"a1.vjd", sCtxUAnalyse(1, {{"A", 1, 30}}));
  Ecrit(L"a1.vjd", {L"A"});
  CContext* pcl = pclNouveauContexte(L"a1.vjd");
  ITableManager* pi = pcl->pclGetTableManager();
  _CXErrorModule7 e;
  ITableDesc* piDesc = pi->vpiGetTableDesc(L"A", &e);
  ASSERT_NE(piDesc, nullptr) << e.nGetUserErrorCode();
  CTableDesc* pclNouvelle = dynamic_cast<CTableDesc*>(piDesc)->xpclGetClone(0, false);
  dynamic_cast<CTableDesc*>(piDesc)->dwRelease();
  const CTenueReference<CTableDesc> clTenue(pclNouvelle, true);
  // ALTER TABLE A ALTER COLUMN Nom of 40 characters: the same generation
  // and identifiers as the file, another structure.
  ASSERT_TRUE(pclNouvelle->vbAlterItemType(L"Nom", 2, 40, 0, nullptr, &e)) << e.nGetUserErrorCode();
  const ino_t n = nInode("a.fic");
  ASSERT_TRUE(pi->vbAlterTable(L"A", pclNouvelle, 0, &e)) << e.nGetUserErrorCode();
  EXPECT_NE(pclNouvelle->pclGetDefaultRecord(), nullptr);
  EXPECT_NE(nInode("a.fic"), n);
  bool bEntier = false;
  EXPECT_EQ(nTailleNom(L"a.fic", &bEntier), 41);
  EXPECT_TRUE(bEntier);
  // A description naming no file: the reason goes into the error, nothing
  // made.
  CTableDesc* pclAbsente = pclNouvelle->xpclGetClone(0, false);
  const CTenueReference<CTableDesc> clTenueAbsente(pclAbsente, true);
  ASSERT_TRUE(pclAbsente->bSetPhysicalName(L"absente", &e));
  _CXErrorModule7 e2;
  EXPECT_FALSE(pi->vbAlterTable(L"A", pclAbsente, 0, &e2));
  EXPECT_NE(std::wstring(e2.pszGetUserMessage()).find(L"absente.fic"), std::wstring::npos);
  EXPECT_EQ(nInode("absente.fic"), 0u);
  EXPECT_EQ(nTailleNom(L"a.fic"), 41);
  // Not a description of the engine: the engine's internal error.
  _CXErrorModule7 e3;
  EXPECT_FALSE(pi->vbAlterTable(L"A", nullptr, 0, &e3));
  EXPECT_EQ(e3.nGetUserErrorCode(), 72326u);
}

// An access of the table left open would go on writing into the files the
// rebuild replaces: ALTER closes it first, and the next access works on the
// new files.
TEST_F(UpgradeContexte, AnAlterTableClosesTheContextsOpenAccessSoNothingWrittenAfterIsLost) {
  EcritAnalyse(L"a1.vjd", sCtxUAnalyse(1, {{"A", 1, 30}}));
  Ecrit(L"a1.vjd", {L"A"});
  CContext* pcl = pclNouveauContexte(L"a1.vjd");
  CTableManager* pclTM = pcl->pclGetTableManager();
  ASSERT_TRUE(pcl->bHOuvre(L"A", nullptr, 3)) << nErreurDe(pcl);
  ASSERT_TRUE(pclTM->pclGetUserDataAccessIfOpened(L"A")->vxbHLit(2, 1, 0, false));
  _CXErrorModule7 e;
  ITableDesc* piDesc = static_cast<ITableManager*>(pclTM)->vpiGetTableDesc(L"A", &e);
  ASSERT_NE(piDesc, nullptr);
  CTableDesc* pclNouvelle = dynamic_cast<CTableDesc*>(piDesc)->xpclGetClone(0, false);
  dynamic_cast<CTableDesc*>(piDesc)->dwRelease();
  const CTenueReference<CTableDesc> clTenue(pclNouvelle, true);
  ASSERT_TRUE(pclNouvelle->vbAlterItemType(L"Nom", 2, 40, 0, nullptr, &e));
  ASSERT_TRUE(static_cast<ITableManager*>(pclTM)->vbAlterTable(L"A", pclNouvelle, 0, &e)) << e.nGetUserErrorCode();
  EXPECT_EQ(pclTM->pclGetUserDataAccessIfOpened(L"A"), nullptr);
  const unsigned int nErreur = test::nErreurDe([&] {
    CDataAccess* pclAcces = pcl->xpclGetUserDataAccess(L"A");
    pclAcces->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, 0, nullptr);
    const CTableDesc* pclDesc = pclAcces->pclGetTableDesc();
    const CItem* pclNom = pclDesc->pclGetItem(L"Nom");
    EXPECT_EQ(pclNom->m_nTaille, 41u);
    EXPECT_TRUE(pclAcces->vxbHLit(3, 1, 0, false));
    CRecord* pclEnr = pclAcces->vpclGetCurrentRecord();
    const i64 n = kCTXUT_ENREGISTREMENTS + 1;
    std::memset((*pclEnr)[0], 0, pclNom->m_nOffset + pclNom->m_nTaille);
    std::memcpy((*pclEnr)[pclDesc->pclGetItem(L"ID")->m_nOffset], &n, sizeof n);
    std::memcpy((*pclEnr)[pclNom->m_nOffset], "nom6", 4);
    pclAcces->vpclCastToTableAccess()->xHAjoute(0);
  });
  ASSERT_EQ(nErreur, 0u);
  ASSERT_TRUE(pcl->bHFerme(L"*"));
  pclTM->CloseCurrentAnalysis();
  // The file holds the record written after the ALTER.
  CContext* pclLecteur = pclNouveauContexte(nullptr);
  EXPECT_EQ(test::nErreurDe([&] {
              CDataAccess* pclAcces = pclLecteur->pclGetTableManager()->xpclHDeclareExterne(
                  m_clDossier.W(L"a.fic").c_str(), L"Vue", nullptr);
              pclAcces->xHOuvre(IXStream::ACCESS_LECTURE, 0, nullptr);
              EXPECT_TRUE(pclAcces->vxbHLit(kCTXUT_ENREGISTREMENTS + 1, 1, 0, false));
            }),
            0u);
  pclLecteur->pclGetTableManager()->CloseCurrentAnalysis();
}

// The language's upgrade closes them as well, an analysis table's included.
TEST_F(UpgradeContexte, AnUpgradeClosesTheContextsOpenAccessOfTheTable) {
  EcritAnalyse(L"a1.vjd", sCtxUAnalyse(1, {{"A", 1, 30}}));
  Ecrit(L"a1.vjd", {L"A"});
  CContext* pcl = pclNouveauContexte(L"a1.vjd");
  ASSERT_TRUE(pcl->bHOuvre(L"A", nullptr, 3)) << nErreurDe(pcl);
  ASSERT_NE(pcl->pclGetTableManager()->pclGetUserDataAccessIfOpened(L"A"), nullptr);
  const ino_t n = nInode("a.fic");
  ASSERT_TRUE(pcl->bHUpdateTableKL(L"A", 0x1, L"Secret", nullptr, nullptr)) << nErreurDe(pcl);
  EXPECT_NE(nInode("a.fic"), n);
  EXPECT_EQ(pcl->pclGetTableManager()->pclGetUserDataAccessIfOpened(L"A"), nullptr);
  // Opened again, on the new file and its password.
  ASSERT_TRUE(pcl->bHOuvre(L"A", L"Secret", 3)) << nErreurDe(pcl);
  CDataAccess* pclAcces = pcl->pclGetTableManager()->pclGetUserDataAccessIfOpened(L"A");
  ASSERT_NE(pclAcces, nullptr);
  EXPECT_TRUE(pclAcces->vxbHLit(kCTXUT_ENREGISTREMENTS, 1, 0, false));
  pcl->bHFerme(L"*");
  pcl->pclGetTableManager()->CloseCurrentAnalysis();
}

// Another context of the process holding the table open stops the upgrade
// as another process would (its writes would go into the replaced files);
// once it has closed the table, the upgrade runs.
TEST_F(UpgradeContexte, AnotherContextUsingTheTableStopsTheUpgradeWith71303) {
  EcritAnalyse(L"a1.vjd", sCtxUAnalyse(1, {{"A", 1, 30}}));
  Ecrit(L"a1.vjd", {L"A"});
  CContext* pclAutre = pclNouveauContexte(L"a1.vjd");
  ASSERT_TRUE(pclAutre->bHOuvre(L"A", nullptr, 3)) << nErreurDe(pclAutre);
  CContext* pcl = pclNouveauContexte(L"a1.vjd");
  const ino_t n = nInode("a.fic");
  EXPECT_FALSE(pcl->bHUpdateTableKL(L"A", 0x1, L"Secret", nullptr, nullptr));
  EXPECT_EQ(nErreurDe(pcl), 71303u);
  EXPECT_EQ(nInode("a.fic"), n);
  CDataAccess* pclAcces = pclAutre->pclGetTableManager()->pclGetUserDataAccessIfOpened(L"A");
  ASSERT_NE(pclAcces, nullptr);
  EXPECT_TRUE(pclAcces->vxbHLit(kCTXUT_ENREGISTREMENTS, 1, 0, false));
  ASSERT_TRUE(pclAutre->bHFerme(L"*"));
  pclAutre->pclGetTableManager()->CloseCurrentAnalysis();
  // (a context that has not tested its lock error answers 72309 first)
  CContext* pclApres = pclNouveauContexte(L"a1.vjd");
  ASSERT_TRUE(pclApres->bHUpdateTableKL(L"A", 0x1, L"Secret", nullptr, nullptr)) << nErreurDe(pclApres);
  EXPECT_NE(nInode("a.fic"), n);
}

TEST_F(UpgradeContexte, OptionsOutsideTheSetAreRefused) {
  EcritAnalyse(L"a1.vjd", sCtxUAnalyse(1, {{"A", 1, 30}}));
  CContext* pcl = pclNouveauContexte(L"a1.vjd");
  for (unsigned int n : {0x4u, 0x8u, 0x10u, 0x100u}) {
    EXPECT_FALSE(pcl->bHUpdateTableKL(L"A", n, nullptr, nullptr, nullptr)) << n;
    EXPECT_EQ(nErreurDe(pcl), 72302u) << n;
  }
  // 0x40 and the default marker pass.
  EXPECT_TRUE(pcl->bHUpdateTableKL(L"A", 0x40 | 0x80, nullptr, nullptr, nullptr)) << nErreurDe(pcl);
}

TEST_F(UpgradeContexte, EveryTableStopsAtTheFirstThatFailsAndTheOnesBeforeItStayUpgraded) {
  EcritAnalyse(L"a1.vjd", sCtxUAnalyse(1, {{"A", 1, 30}, {"B", 1, 30}, {"C", 1, 30}}));
  EcritAnalyse(L"b5.vjd", sCtxUAnalyse(1, {{"A", 1, 30}, {"B", 5, 30}, {"C", 1, 30}}));
  EcritAnalyse(L"a2.vjd", sCtxUAnalyse(2, {{"A", 2, 40}, {"B", 2, 40}, {"C", 2, 40}}));
  Ecrit(L"a1.vjd", {L"A", L"C"});
  Ecrit(L"b5.vjd", {L"B"});
  CContext* pcl = pclNouveauContexte(L"a2.vjd");
  EXPECT_FALSE(pcl->bHUpdateTableKL(L"*", 0, nullptr, nullptr, nullptr));
  EXPECT_EQ(nErreurDe(pcl), 72135u);
  EXPECT_EQ(nTailleNom(L"a.fic"), 41);
  EXPECT_EQ(nTailleNom(L"b.fic"), 31);
  EXPECT_EQ(nTailleNom(L"c.fic"), 31);
}

TEST_F(UpgradeContexte, TheOldFilesGoToTheBackupDirectoryWhenOneIsGiven) {
  EcritAnalyse(L"a1.vjd", sCtxUAnalyse(1, {{"A", 1, 30}}));
  EcritAnalyse(L"a2.vjd", sCtxUAnalyse(2, {{"A", 2, 40}}));
  Ecrit(L"a1.vjd", {L"A"});
  CContext* pcl = pclNouveauContexte(L"a2.vjd");
  ASSERT_TRUE(pcl->bHUpdateTableKL(L"A", 0, nullptr, m_clDossier.W(L"sauve").c_str(), nullptr)) << nErreurDe(pcl);
  bool bEntier = false;
  EXPECT_EQ(nTailleNom(L"a.fic", &bEntier), 41);
  EXPECT_TRUE(bEntier);
  EXPECT_EQ(nTailleNom(L"sauve/a.fic", &bEntier), 31);
  EXPECT_TRUE(bEntier);
}

// Journaling is off for every table while the files change; afterwards the
// context's switch and the default of every table are what they were, also
// when they were on and also when the upgrade failed.
TEST_F(UpgradeContexte, JournalingComesBackAsItWasAfterAnUpgrade) {
  EcritAnalyse(L"a1.vjd", sCtxUAnalyse(1, {{"A", 1, 30}}));
  EcritAnalyse(L"a2.vjd", sCtxUAnalyse(2, {{"A", 2, 40}}));
  Ecrit(L"a2.vjd", {L"A"});
  struct STCas {
    const wchar_t* pszAnalyse;
    int nJournal;
    unsigned int nOptions;
    bool bReussit;
  };
  // Refused (a newer file), done going back, then done forward.
  for (const STCas& c : {STCas{L"a1.vjd", 1, 0, false}, STCas{L"a1.vjd", 1, 0x2, true}, STCas{L"a2.vjd", 0, 0, true},
                         STCas{L"a1.vjd", 0, 0, false}, STCas{L"a1.vjd", 3, 0x2, true}}) {
    CContext* pcl = pclNouveauContexte(c.pszAnalyse);
    CTableManager* pclTM = pcl->pclGetTableManager();
    (void)pclTM->nSetStatus(L"*", CStatusTable::STATUS_JOURNAL, c.nJournal);
    pcl->SetGereJournal(c.nJournal != 0);
    EXPECT_EQ(pcl->bHUpdateTableKL(L"A", c.nOptions, nullptr, nullptr, nullptr), c.bReussit) << nErreurDe(pcl);
    EXPECT_EQ(pclTM->nSetStatus(L"*", CStatusTable::STATUS_JOURNAL, c.nJournal), c.nJournal) << c.nJournal;
    EXPECT_EQ(pcl->bGereJournal(), c.nJournal != 0) << c.nJournal;
  }
}

TEST_F(UpgradeContexte, EachTablesOwnJournalingComesBackAsWell) {
  EcritAnalyse(L"a1.vjd", sCtxUAnalyse(1, {{"A", 1, 30}, {"B", 1, 30}}));
  EcritAnalyse(L"a2.vjd", sCtxUAnalyse(2, {{"A", 2, 40}, {"B", 1, 30}}));
  Ecrit(L"a1.vjd", {L"A"});
  CContext* pcl = pclNouveauContexte(L"a2.vjd");
  CTableManager* pclTM = pcl->pclGetTableManager();
  (void)pclTM->nSetStatus(L"*", CStatusTable::STATUS_JOURNAL, 0);
  (void)pclTM->nSetStatus(L"B", CStatusTable::STATUS_JOURNAL, 1);
  ASSERT_TRUE(pcl->bHUpdateTableKL(L"A", 0, nullptr, nullptr, nullptr)) << nErreurDe(pcl);
  EXPECT_EQ(pclTM->nSetStatus(L"B", CStatusTable::STATUS_JOURNAL, 1), 1);
  EXPECT_EQ(pclTM->nSetStatus(L"*", CStatusTable::STATUS_JOURNAL, 0), 0);
}

// A table the program described (as CREATE TABLE describes it): after an
// ALTER, the context's declaration is the new structure, so that the rows
// read back with their values in the same context, and the declaration can
// be withdrawn and made again.
TEST_F(UpgradeContexte, AnAlterTableRenewsTheDeclarationOfATableTheProgramDescribed) {
  CContext* pcl = pclNouveauContexte(nullptr);
  ITableManager* pi = pcl->pclGetTableManager();
  // Described as CREATE TABLE T (a INT, e INT, d INT) describes it.
  CQBUtil clUtil;
  IQBUtil* piUtil = &clUtil;
  const auto piRubrique = [&](const wchar_t* psz) {
    auto* piItem = static_cast<IQBItemDescription*>(piUtil->piGetQBItemDescription());
    EXPECT_TRUE(piItem->bSetName(psz, nullptr));
    EXPECT_TRUE(piItem->bSetType(5, nullptr));
    return piItem;
  };
  {
    auto* piDesc = static_cast<IQBDataSourceDescription*>(piUtil->piGetQBDataSourceDescription());
    ASSERT_NE(piDesc, nullptr);
    piDesc->bSetNullSupported(true, nullptr);
    piDesc->bSetLogicalName(L"T", nullptr);
    piDesc->bSetPhysicalName(L"t", nullptr);
    for (const wchar_t* psz : {L"a", L"e", L"d"}) {
      IQBItemDescription* piItem = piRubrique(psz);
      EXPECT_TRUE(pcl->bHDecritRubrique(piDesc, piItem)) << nErreurDe(pcl);
      piItem->nExternalRelease();
    }
    ASSERT_TRUE(pcl->bHDecritFichier(piDesc)) << nErreurDe(pcl);
    piDesc->nExternalRelease();
  }
  ASSERT_TRUE(pcl->bHCreationSiInexistant(L"T", nullptr)) << nErreurDe(pcl);
  const auto Ajoute = [&](std::initializer_list<std::pair<const wchar_t*, int>> tab) {
    for (const auto& [psz, n] : tab) {
      const CAny cl = test::AnyEntier32(n);
      ASSERT_TRUE(pcl->bHSetItemValue(L"T", psz, &cl, 0)) << nErreurDe(pcl);
    }
    ASSERT_TRUE(pcl->bHAjoute(L"T", 0)) << nErreurDe(pcl);
  };
  Ajoute({{L"a", 1}, {L"e", 10}, {L"d", 5}});
  Ajoute({{L"a", 2}, {L"e", 20}, {L"d", 6}});
  // ADD c, DROP d, RENAME e TO f on a clone of the file's description.
  _CXErrorModule7 e;
  ITableDesc* piPhysique = pi->vpiGetPhysicalTableDesc(L"T", &e);
  ASSERT_NE(piPhysique, nullptr) << e.nGetUserErrorCode();
  ITableDesc* piNouvelle = piPhysique->vpiGetClone(0, &e);
  piPhysique->dwRelease();
  ASSERT_NE(piNouvelle, nullptr) << e.nGetUserErrorCode();
  const CTenueReference<CTableDesc> clTenueNouvelle(dynamic_cast<CTableDesc*>(piNouvelle), true);
  IQBItemDescription* piC = piRubrique(L"c");
  ASSERT_TRUE(piNouvelle->vbAlterAddItem(piC, &e)) << e.nGetUserErrorCode();
  piC->nExternalRelease();
  ASSERT_TRUE(piNouvelle->vbAlterDropItem(L"d", false, &e)) << e.nGetUserErrorCode();
  ASSERT_TRUE(piNouvelle->vbAlterRenameItem(L"e", L"f", &e)) << e.nGetUserErrorCode();
  ASSERT_TRUE(pi->vbAlterTable(L"T", piNouvelle, 66, &e)) << e.nGetUserErrorCode() << " " << e.pszGetUserMessage();
  // The rows in the same context, under the new structure.
  const auto nValeur = [&](i64 n, const wchar_t* pszRubrique) {
    if (!pcl->bHLit(L"T", n, 0)) return -1000 - static_cast<int>(nErreurDe(pcl) % 1000);
    CAny cl;
    if (!pcl->bHGetItemValue(L"T", pszRubrique, &cl, 0)) return -999;
    if (cl.__nCastTo(8, nullptr, 0) >= 100) return -998;
    return *static_cast<const int*>(cl.pGetValeur());
  };
  EXPECT_EQ(nValeur(1, L"a"), 1);
  EXPECT_EQ(nValeur(1, L"f"), 10);
  EXPECT_EQ(nValeur(2, L"f"), 20);
  EXPECT_EQ(nValeur(2, L"c"), 0);
  EXPECT_EQ(nValeur(2, L"a"), 2);
  CAny clVide;
  EXPECT_FALSE(pcl->bHGetItemValue(L"T", L"d", &clVide, 0));
  // A row written after the ALTER carries the new column.
  Ajoute({{L"a", 3}, {L"f", 30}, {L"c", 300}});
  EXPECT_EQ(nValeur(3, L"c"), 300);
  // The declaration is the program's again: withdrawn, then described anew.
  ASSERT_TRUE(pcl->bHAnnuleDeclaration(L"T")) << nErreurDe(pcl);
  EXPECT_FALSE(pcl->pclGetTableManager()->bTableNameExists(L"T", static_cast<signed char>(0)));
  pcl->pclGetTableManager()->CloseCurrentAnalysis();
}

}  // namespace vj

// The context's file functions on real files: HOuvre of one table, of a
// group and of every table, with its modes and errors; HFerme of every kind
// of name, a close that fails among others; the automatic opening of the
// lookups; the engine manager's close of a physical file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/context/CContext.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/manager/CQBManager.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ModuleBase7.h"
#include "db/table/CTable.h"
#include "db/table/CTableQB.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CTableAccess.h"
#include "db/tables/CTableDesc.h"
#include "tests/support/DossierTemporaire.h"
#include "tests/support/ErreurDe.h"
#include "tests/support/assembleur/analyse/EcrivainAnalyse.h"
#include "util/errors/CXError.h"
#include "util/files/IXStream.h"

namespace vj {

namespace {

constexpr const char* kCTXOT_ANALYSE =
    "analyse A generation=1\n"
    "table Client id=1 guid=G1 abr=CL physique=client typebase=100\n"
    "rubrique Client IDClient id=11 type=24 taille=8 cle=1\n"
    "rubrique Client Nom id=12 type=2 taille=30\n"
    "table Facture id=2 guid=G2 abr=FA physique=facture typebase=100\n"
    "rubrique Facture IDFacture id=21 type=24 taille=8 cle=1\n"
    "table Stock id=3 guid=G3 abr=ST physique=stock typebase=100\n"
    "rubrique Stock IDStock id=31 type=24 taille=8 cle=1\n"
    "groupe Ventes id=1 tables=1,2\n";

// An access whose close fails as a flush on a full disk does, after its
// file was let go.
class CAccesFermetureRatee : public CDataAccess {
 public:
  CAccesFermetureRatee(const wchar_t* pszNom, CContext* pclContexte, int* pnFermetures, unsigned int nSysteme)
      : CDataAccess(pszNom, nullptr, pclContexte), m_pnFermetures(pnFermetures), m_nSysteme(nSysteme) {}
  void vxHFerme(bool /*bReset*/, bool /*bCache*/) override {
    ++*m_pnFermetures;
    _CXErrorModule7 cl;
    cl.SetSystemError(m_nSysteme, nullptr);
    throw cl;
  }

 private:
  int* m_pnFermetures;
  unsigned int m_nSysteme;
};

// An access whose read-write open is refused for lack of rights (the
// refusal's extra information 1) and whose read-only open succeeds.
class CAccesLectureSeule : public CDataAccess {
 public:
  CAccesLectureSeule(const wchar_t* pszNom, CContext* pclContexte) : CDataAccess(pszNom, nullptr, pclContexte) {}
  bool vbNeedOpen(int /*eAcces*/, bool /*bAuto*/) const override { return true; }
  void _xHOuvre(int eAcces, u64 nOptions, const wchar_t* /*pszPassword*/) override {
    m_tabOuvertures.push_back(eAcces);
    m_nOptions = nOptions;
    if (eAcces == IXStream::ACCESS_LECTURE) return;
    _CXErrorModule7 cl;
    cl.SetSystemError(13, nullptr);
    cl.__SetXInfo(1, true);
    throw cl;
  }
  std::vector<int> m_tabOuvertures;
  u64 m_nOptions = 0;
};

// An access whose every open fails with that system error as a local data
// file's open reports it (through the table's account of a failed open).
class CAccesRefuseSurDisque : public CDataAccess {
 public:
  CAccesRefuseSurDisque(const wchar_t* pszNom, CContext* pclContexte, const CTableQB* pclTable, unsigned int nSysteme)
      : CDataAccess(pszNom, nullptr, pclContexte), m_pclTable(pclTable), m_nSysteme(nSysteme) {}
  bool vbNeedOpen(int /*eAcces*/, bool /*bAuto*/) const override { return true; }
  void _xHOuvre(int /*eAcces*/, u64 /*nOptions*/, const wchar_t* /*pszPassword*/) override {
    _CXErrorModule7 cl;
    cl.SetSystemError(m_nSysteme, nullptr);
    m_pclTable->__ConcatErrorMessageOnFailedOpenFile(L"client", &cl, false);
    throw cl;
  }

 private:
  const CTableQB* m_pclTable;
  unsigned int m_nSysteme;
};

class FichiersDuContexte : public test::ContextesQB {
 protected:
  FichiersDuContexte() { m_bAutoCreation = false; }
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"a.vjd", kCTXOT_ANALYSE));
    m_pclContexte = pclNouveauContexte(L"a.vjd", 1);
    m_pclTM = m_pclContexte->pclGetTableManager();
  }
  // The files of those tables created (and closed again).
  void Cree(std::initializer_list<const wchar_t*> lst) {
    m_pclContexte->FixeAutoCreateMode(true);
    for (const wchar_t* psz : lst) {
      CDataAccess* pcl = m_pclTM->xpclGetUserDataAccess(psz, 1, nullptr, 1, 0, 0);
      pcl->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, 0, nullptr);
      pcl->vxHFerme(true, false);
    }
    m_pclContexte->FixeAutoCreateMode(false);
  }
  bool bOuvert(const wchar_t* pszNom) {
    CDataAccess* pcl = m_pclTM->pclGetUserDataAccessIfOpened(pszNom);
    CTableAccess* pclTA = pcl != nullptr ? pcl->vpclCastToTableAccess() : nullptr;
    return pclTA != nullptr && pclTA->vbIsOpen();
  }
  int eAcces(const wchar_t* pszNom) {
    return m_pclTM->pclGetUserDataAccessIfOpened(pszNom)->vpclCastToTableAccess()->veGetAccess();
  }
  void HOuvre(const wchar_t* pszNom, int eMode, const wchar_t* pszPassword = nullptr) {
    const wchar_t* psz = pszPassword;
    m_pclContexte->xHOuvreFichiers(pszNom, &psz, eMode);
  }
  int nAccesEnregistres() {
    int n = 0;
    unsigned int nCurseur = 0;
    while (m_pclTM->pclParseOpenedDataAccess(&nCurseur) != nullptr) ++n;
    return n;
  }
  std::string sFichier(const char* pszNom) { return m_clDossier.sChemin() + "/" + pszNom; }

  CContext* m_pclContexte = nullptr;
  CTableManager* m_pclTM = nullptr;
};

}  // namespace

TEST(ModesHOuvre, EachModeGivesItsStreamModeAndAnyOtherIsRefused) {
  EXPECT_EQ(CContext::xeModeHOuvre(1), IXStream::ACCESS_LECTURE);
  EXPECT_EQ(CContext::xeModeHOuvre(2), IXStream::ACCESS_AUCUN);
  EXPECT_EQ(CContext::xeModeHOuvre(3), IXStream::ACCESS_LECTURE_ECRITURE);
  for (int e : {0, 4, -1, 1031}) EXPECT_EQ(test::stErreurDe([&] { CContext::xeModeHOuvre(e); }).nCode, 72302u) << e;
}

TEST_F(FichiersDuContexte, EveryTableWithABadModeIsRefusedBeforeAnythingOpens) {
  Cree({L"Client", L"Facture", L"Stock"});
  const int nAvant = nAccesEnregistres();
  EXPECT_EQ(test::stErreurDe([&] { HOuvre(L"*", 4); }).nCode, 72302u);
  EXPECT_EQ(nAccesEnregistres(), nAvant);
  for (const wchar_t* psz : {L"Client", L"Facture", L"Stock"}) EXPECT_FALSE(bOuvert(psz)) << psz;
}

TEST_F(FichiersDuContexte, EveryTableOrAGroupOpensAndTheLastUsedAccessStays) {
  Cree({L"Client", L"Facture", L"Stock"});
  m_pclTM->SetLastUsedDataAccess(nullptr);
  HOuvre(L"Ventes", 1);
  EXPECT_TRUE(bOuvert(L"Client"));
  EXPECT_TRUE(bOuvert(L"Facture"));
  EXPECT_FALSE(bOuvert(L"Stock"));
  EXPECT_EQ(eAcces(L"Client"), IXStream::ACCESS_LECTURE);
  HOuvre(L"*", 3);
  for (const wchar_t* psz : {L"Client", L"Facture", L"Stock"}) {
    EXPECT_TRUE(bOuvert(psz)) << psz;
    EXPECT_EQ(eAcces(psz), IXStream::ACCESS_LECTURE_ECRITURE) << psz;
  }
  EXPECT_EQ(m_pclTM->pclGetLastUsedDataAccess(), nullptr);
  // One table becomes the last used one.
  HOuvre(L"stock", 2);
  EXPECT_EQ(m_pclTM->pclGetLastUsedDataAccess(), m_pclTM->pclGetUserDataAccessIfOpened(L"Stock"));
}

TEST_F(FichiersDuContexte, ATableOpenInASufficientModeIsNotOpenedAgain) {
  Cree({L"Client"});
  HOuvre(L"Client", 3);
  // Its file gone, an open would fail: the access is kept as it is.
  ASSERT_EQ(::unlink(sFichier("client.fic").c_str()), 0);
  // Read-only asked of a read-write access narrows its mode in place.
  HOuvre(L"Client", 1);
  EXPECT_EQ(eAcces(L"Client"), IXStream::ACCESS_LECTURE);
  HOuvre(L"Client", 2);
  EXPECT_TRUE(bOuvert(L"Client"));
  EXPECT_EQ(eAcces(L"Client"), IXStream::ACCESS_LECTURE);
  // Once closed, it opens again and finds the file missing.
  m_pclContexte->xHFermeFichiers(L"Client");
  const test::STErreurDe st = test::stErreurDe([&] { HOuvre(L"Client", 3); });
  EXPECT_TRUE(st.bLevee);
  EXPECT_EQ(st.nSysteme, 2u);
}

TEST_F(FichiersDuContexte, AMissingFileIsALevelTwoErrorOrCreatedUnderAutomaticCreation) {
  const test::STErreurDe st = test::stErreurDe([&] { HOuvre(L"Client", 3); });
  ASSERT_TRUE(st.bLevee);
  EXPECT_EQ(st.nCode, 0u);
  EXPECT_EQ(st.nSysteme, 2u);
  EXPECT_EQ(st.eNiveau, CXError::ERRORLEVEL_2);
  EXPECT_FALSE(bOuvert(L"Client"));
  struct stat stFichier {};
  EXPECT_NE(::stat(sFichier("client.fic").c_str(), &stFichier), 0);
  m_pclContexte->FixeAutoCreateMode(true);
  HOuvre(L"Client", 3);
  EXPECT_TRUE(bOuvert(L"Client"));
  EXPECT_EQ(::stat(sFichier("client.fic").c_str(), &stFichier), 0);
  // Every table: the first missing one ends the call at level 2 too.
  m_pclContexte->FixeAutoCreateMode(false);
  EXPECT_EQ(test::stErreurDe([&] { HOuvre(L"*", 3); }).eNiveau, CXError::ERRORLEVEL_2);
}

TEST_F(FichiersDuContexte, AnEmptyNameOpensTheLastUsedAccessAndWithoutOneIs72117) {
  EXPECT_EQ(test::stErreurDe([&] { HOuvre(L"", 3); }).nCode, 72117u);
  Cree({L"Facture"});
  HOuvre(L"Facture", 1);
  m_pclContexte->xHFermeFichiers(nullptr);
  EXPECT_FALSE(bOuvert(L"Facture"));
  HOuvre(L"", 3);
  EXPECT_TRUE(bOuvert(L"Facture"));
}

TEST_F(FichiersDuContexte, ClosingAnUnknownNameOrAFileNotOpenSucceeds) {
  Cree({L"Client"});
  EXPECT_FALSE(test::stErreurDe([&] { m_pclContexte->xHFermeFichiers(L"PasUneTable"); }).bLevee);
  EXPECT_FALSE(test::stErreurDe([&] { m_pclContexte->xHFermeFichiers(L"Client"); }).bLevee);
  EXPECT_FALSE(test::stErreurDe([&] { m_pclContexte->xHFermeFichiers(nullptr); }).bLevee);
}

TEST_F(FichiersDuContexte, TheNamesOfHFermeCloseWhatTheyName) {
  Cree({L"Client", L"Facture", L"Stock"});
  // A null name: the last used access alone.
  HOuvre(L"*", 3);
  HOuvre(L"Stock", 3);
  m_pclContexte->xHFermeFichiers(nullptr);
  EXPECT_FALSE(bOuvert(L"Stock"));
  EXPECT_TRUE(bOuvert(L"Client"));
  // A group: its tables.
  m_pclContexte->xHFermeFichiers(L"ventes");
  EXPECT_FALSE(bOuvert(L"Client"));
  EXPECT_FALSE(bOuvert(L"Facture"));
  // An empty name acts as "*".
  HOuvre(L"*", 3);
  m_pclContexte->xHFermeFichiers(L"");
  for (const wchar_t* psz : {L"Client", L"Facture", L"Stock"}) EXPECT_FALSE(bOuvert(psz)) << psz;
  HOuvre(L"*", 3);
  m_pclContexte->xHFermeFichiers(L"*");
  for (const wchar_t* psz : {L"Client", L"Facture", L"Stock"}) EXPECT_FALSE(bOuvert(psz)) << psz;
  // One table: it becomes the last used access.
  HOuvre(L"Client", 3);
  HOuvre(L"Facture", 3);
  m_pclContexte->xHFermeFichiers(L"Client");
  EXPECT_FALSE(bOuvert(L"Client"));
  EXPECT_TRUE(bOuvert(L"Facture"));
  EXPECT_EQ(m_pclTM->pclGetLastUsedDataAccess(), m_pclTM->pclGetUserDataAccessIfOpened(L"Client"));
}

TEST_F(FichiersDuContexte, AFailedCloseIsReportedAtLevelTwoAfterEveryFileIsClosed) {
  Cree({L"Client"});
  HOuvre(L"Client", 3);
  int nFermetures = 0;
  // Two tables whose closes fail (a full disk, then an I/O error) around
  // one that closes: the first failure, in the analysis's order, is the one
  // reported.
  m_pclTM->__xAddOpenedDataAccess(new CAccesFermetureRatee(L"Facture", m_pclContexte, &nFermetures, 28));
  m_pclTM->__xAddOpenedDataAccess(new CAccesFermetureRatee(L"Stock", m_pclContexte, &nFermetures, 5));
  const test::STErreurDe st = test::stErreurDe([&] { m_pclContexte->xHFermeFichiers(L"*"); });
  ASSERT_TRUE(st.bLevee);
  EXPECT_EQ(st.eNiveau, CXError::ERRORLEVEL_2);
  EXPECT_EQ(st.nSysteme, 28u);
  EXPECT_EQ(nFermetures, 2);
  EXPECT_FALSE(bOuvert(L"Client"));
  // One table whose close fails.
  const test::STErreurDe stUne = test::stErreurDe([&] { m_pclContexte->xHFermeFichiers(L"Facture"); });
  EXPECT_EQ(stUne.nSysteme, 28u);
  EXPECT_EQ(stUne.eNiveau, CXError::ERRORLEVEL_2);
  EXPECT_EQ(nFermetures, 3);
}

TEST_F(FichiersDuContexte, ALookupOpensForItsUseAndPassesOnlyTheFailureItMust) {
  Cree({L"Client"});
  const auto Cherche = [&](CContext::eOPENTIME e) {
    return m_pclContexte->xpclGetUserDataAccess(L"Client", e, 1, nullptr, 1, 0, true);
  };
  Cherche(CContext::eOPENTIME_SANS_OUVERTURE);
  EXPECT_FALSE(bOuvert(L"Client"));
  // A reading use tries read-write first.
  Cherche(CContext::eOPENTIME_LECTURE);
  EXPECT_TRUE(bOuvert(L"Client"));
  EXPECT_EQ(eAcces(L"Client"), IXStream::ACCESS_LECTURE_ECRITURE);
  Cherche(CContext::eOPENTIME_ECRITURE);
  EXPECT_TRUE(bOuvert(L"Client"));
  // A missing file: a writing use passes the failure on, and so does a
  // reading one when read-only fails too.
  m_pclContexte->xHFermeFichiers(L"Client");
  ASSERT_EQ(::unlink(sFichier("client.fic").c_str()), 0);
  EXPECT_EQ(test::stErreurDe([&] { Cherche(CContext::eOPENTIME_ECRITURE); }).nSysteme, 2u);
  EXPECT_EQ(test::stErreurDe([&] { Cherche(CContext::eOPENTIME_LECTURE); }).nSysteme, 2u);
  // Under automatic creation a reading use creates the file.
  m_pclContexte->FixeAutoCreateMode(true);
  Cherche(CContext::eOPENTIME_LECTURE);
  EXPECT_TRUE(bOuvert(L"Client"));
}

TEST_F(FichiersDuContexte, HOuvreAndHFermeAnswerThroughTheContextError) {
  Cree({L"Client"});
  CContext& cl = *m_pclContexte;
  EXPECT_FALSE(cl.bHOuvre(L"*", nullptr, 4));
  EXPECT_EQ(cl.pclGetError()->nGetDetailId(), 72302u);
  EXPECT_FALSE(cl.bHOuvre(L"Facture", nullptr, 3));
  EXPECT_EQ(cl.pclGetError()->dwGetSystemErrorCode(), 2u);
  EXPECT_EQ(cl.pclGetError()->eGetErrorLevel(), CXError::ERRORLEVEL_2);
  EXPECT_TRUE(cl.bHOuvre(L"Client", nullptr, 3));
  EXPECT_EQ(cl.pclGetError()->eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
  EXPECT_EQ(m_pclTM->pclGetLastUsedDataAccess(), m_pclTM->pclGetUserDataAccessIfOpened(L"Client"));
  EXPECT_TRUE(cl.bHFerme(L"Client"));
  EXPECT_TRUE(cl.bHFerme(L"Inconnue"));
  EXPECT_TRUE(cl.bHFerme(nullptr));
  int nFermetures = 0;
  m_pclTM->__xAddOpenedDataAccess(new CAccesFermetureRatee(L"Stock", m_pclContexte, &nFermetures, 28));
  EXPECT_FALSE(cl.bHFerme(L"*"));
  EXPECT_EQ(cl.pclGetError()->dwGetSystemErrorCode(), 28u);
  EXPECT_EQ(cl.pclGetError()->eGetErrorLevel(), CXError::ERRORLEVEL_2);
  EXPECT_EQ(nFermetures, 1);
}

TEST_F(FichiersDuContexte, TheCloseOfAPhysicalFileClosesItsAccessesOnly) {
  Cree({L"Client", L"Facture"});
  HOuvre(L"Client", 3);
  HOuvre(L"Facture", 3);
  m_pclContexte->CloseDataAccessClassicFromPhysicalName(m_clDossier.W(L"client.fic").c_str());
  EXPECT_FALSE(bOuvert(L"Client"));
  EXPECT_TRUE(bOuvert(L"Facture"));
  m_pclContexte->CloseDataAccessClassicFromPhysicalName(m_clDossier.W(L"autre.fic").c_str());
  EXPECT_TRUE(bOuvert(L"Facture"));
}

TEST_F(FichiersDuContexte, APrivateAccessIsNeitherTheUserAccessNorTheLastUsedOne) {
  Cree({L"Client"});
  HOuvre(L"Client", 3);
  CDataAccess* pclUtilisateur = m_pclTM->pclGetUserDataAccessIfOpened(L"Client");
  ASSERT_EQ(m_pclTM->pclGetLastUsedDataAccess(), pclUtilisateur);
  // No name: on the last used access's table.
  CDataAccess* pcl = m_pclContexte->__xpclGetNewDataAccess(nullptr, nullptr, 0);
  ASSERT_NE(pcl, nullptr);
  EXPECT_NE(pcl, pclUtilisateur);
  EXPECT_STREQ(pcl->pszGetName(), L"Client");
  EXPECT_EQ(m_pclTM->pclGetLastUsedDataAccess(), pclUtilisateur);
  EXPECT_EQ(m_pclTM->pclGetUserDataAccessIfOpened(L"Client"), pclUtilisateur);
  m_pclTM->CloseDataAccess(pcl);
  m_pclTM->SetLastUsedDataAccess(nullptr);
  EXPECT_EQ(test::stErreurDe([&] { m_pclContexte->__xpclGetNewDataAccess(L"", nullptr, 0); }).nCode, 72117u);
}

TEST_F(FichiersDuContexte, EveryTableTakesTheDeclaredTablesAndClosingTakesTheAliasesToo) {
  m_pclContexte->FixeAutoCreateMode(true);
  CTableDesc* pclDesc = m_pclTM->xpclGetAnalysisTableDesc(L"Client", true);
  pclDesc->xSetLogicalName(L"Source");
  pclDesc->m_sNomPhysique = L"source";
  m_pclTM->xKeepTableDesc(pclDesc);
  pclDesc->dwRelease();
  HOuvre(L"*", 3);
  for (const wchar_t* psz : {L"Client", L"Facture", L"Stock", L"Source"}) EXPECT_TRUE(bOuvert(psz)) << psz;
  m_pclTM->clGetAlias().xInsert(L"Autre", nullptr, L"Client");
  HOuvre(L"Autre", 3);
  EXPECT_TRUE(bOuvert(L"Autre"));
  m_pclContexte->xHFermeFichiers(L"*");
  for (const wchar_t* psz : {L"Client", L"Facture", L"Stock", L"Source", L"Autre"}) EXPECT_FALSE(bOuvert(psz)) << psz;
  // A data source of the program closes through the context; a table of
  // the analysis does not.
  HOuvre(L"Source", 3);
  EXPECT_FALSE(m_pclContexte->bCloseDataSource(L"Client"));
  EXPECT_TRUE(m_pclContexte->bCloseDataSource(L"Source"));
  EXPECT_EQ(m_pclTM->pclGetUserDataAccessIfOpened(L"Source"), nullptr);
}

TEST_F(FichiersDuContexte, AnAutomaticOpenRefusedForLackOfRightsLeavesTheOpenRefusedMark) {
  CAccesLectureSeule cl(L"Protegee", m_pclContexte);
  // A reading use falls back to read-only.
  m_pclContexte->__xAutoOpen(&cl, false);
  EXPECT_EQ(cl.m_tabOuvertures, (std::vector<int>{IXStream::ACCESS_LECTURE_ECRITURE, IXStream::ACCESS_LECTURE}));
  EXPECT_EQ(cl.m_nOptions, CContext::kOUVERTURE_AUTOMATIQUE);
  // A writing use passes the refusal on and leaves the mark.
  cl.m_tabOuvertures.clear();
  cl.SetOpenedAutomatically(false);
  const test::STErreurDe st = test::stErreurDe([&] { m_pclContexte->__xAutoOpen(&cl, true); });
  EXPECT_EQ(st.nSysteme, 13u);
  EXPECT_EQ(cl.m_tabOuvertures, (std::vector<int>{IXStream::ACCESS_LECTURE_ECRITURE}));
  EXPECT_TRUE(cl.bOpenedAutomatically());
}

TEST_F(FichiersDuContexte, ALocalFileRefusedForLackOfRightsLeavesTheOpenRefusedMark) {
  Cree({L"Client"});
  CDataAccess* pclClient = m_pclTM->xpclGetUserDataAccess(L"Client", 1, nullptr, 1, 0, 0);
  pclClient->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, 0, nullptr);
  const auto* pclTable = dynamic_cast<const CTableQB*>(pclClient->vpclCastToTableAccess()->pclGetTable());
  ASSERT_NE(pclTable, nullptr);
  ASSERT_EQ(pclTable->eGetLocation(), CTableQB::kLOCATION_DISQUE);
  // Refused for lack of rights (EACCES): marked, for a writing use as for
  // a reading one, and the refusal reaches the caller unchanged.
  for (const bool bEcriture : {true, false}) {
    CAccesRefuseSurDisque cl(L"Client", m_pclContexte, pclTable, 13);
    const test::STErreurDe st = test::stErreurDe([&] { m_pclContexte->__xAutoOpen(&cl, bEcriture); });
    EXPECT_TRUE(st.bLevee);
    EXPECT_EQ(st.nSysteme, 13u);
    EXPECT_TRUE(cl.bOpenedAutomatically()) << bEcriture;
  }
  // Another failure (a full disk) leaves no mark.
  CAccesRefuseSurDisque clPlein(L"Client", m_pclContexte, pclTable, 28);
  const test::STErreurDe st = test::stErreurDe([&] { m_pclContexte->__xAutoOpen(&clPlein, true); });
  EXPECT_EQ(st.nSysteme, 28u);
  EXPECT_FALSE(clPlein.bOpenedAutomatically());
}

TEST_F(FichiersDuContexte, DuringAnAssistanceOnlyTheAssistedTableMayUseTheEngine) {
  CContext& cl = *m_pclContexte;
  EXPECT_TRUE(cl.bCanUseQB(L"Client"));
  EXPECT_FALSE(cl.bCanUseQB(nullptr));
  cl.SetAssistanceEnCours(true, L"Client");
  EXPECT_TRUE(cl.bCanUseQB(L"CLIENT"));
  EXPECT_FALSE(cl.bCanUseQB(L"Facture"));
  EXPECT_FALSE(cl.bCanUseQB(nullptr));
  cl.SetAssistanceEnCours(false, nullptr);
  EXPECT_TRUE(cl.bCanUseQB(L"Facture"));
  // An ended assistance keeps no table: one begun again without a name
  // assists none, not the one before.
  cl.SetAssistanceEnCours(true, nullptr);
  EXPECT_FALSE(cl.bCanUseQB(L"Client"));
  EXPECT_FALSE(cl.bCanUseQB(L"Facture"));
  cl.SetAssistanceEnCours(true, L"Client");
  cl.SetAssistanceEnCours(true, nullptr);
  EXPECT_FALSE(cl.bCanUseQB(L"Client"));
  cl.SetAssistanceEnCours(false, nullptr);
  EXPECT_TRUE(cl.bCanUseQB(L"Client"));
}

}  // namespace vj

// Opening tables by name through the table manager: the analysis it opens
// through the engine manager, the description it takes from it, the shared
// table it finds or makes on real files, the structure check against a data
// file that exists, the errors of bad names, of no analysis and of missing
// files, and several threads and contexts opening one name.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <cwchar>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/analysis/CAnalysis.h"
#include "db/context/CContext.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/manager/CQBManager.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ModuleBase7.h"
#include "db/table/CTable.h"
#include "db/table/CTableDisk.h"
#include "db/table/CTableQB.h"
#include "db/files/CBTree.h"
#include "db/files/CVJCache.h"
#include "db/items/CItem.h"
#include "db/tables/CTableAccess.h"
#include "db/tables/CTableAccessJnl.h"
#include "db/tables/CTableDesc.h"
#include "db/tablemanager/CTableManager.h"
#include "tests/support/CVMSansEffet.h"
#include "tests/support/DossierTemporaire.h"
#include "tests/support/PiloteNatifTest.h"
#include "tests/support/assembleur/analyse/EcrivainAnalyse.h"
#include "util/errors/CXError.h"
#include "util/files/IXStream.h"

namespace vj {

namespace {

// Opens tables by name through a context's table manager and checks which access, description and
// shared table come out, on real files in a temporary folder. The fixture writes this analysis and
// makes contexts on it. The tests follow an access's keys in the context's registry, its
// references on the shared table, and the engine manager's counts of tables and analyses. A user
// access is registered and found again by name, while a new access stays outside the registry and
// its caller closes it. Data files appear on a read-write open, so tests that read records first
// go through pclOuvreEtCree and xHAjoute.
constexpr const char* kTMO_ANALYSE =
    "analyse A generation=1\n"
    "table Client id=1 guid=G1 abr=CL physique=client typebase=100\n"
    "rubrique Client IDClient id=11 type=24 taille=8 cle=1\n"
    "rubrique Client Nom id=12 type=2 taille=30\n"
    "rubrique Client Ville id=13 type=2 taille=20\n"
    "vue VueM id=60 flags=1 membres=A,B\n"
    "vue VueN id=61 flags=0 membres=X\n";

struct STErreurTMO {
  // Zero stands for "nothing was thrown", which several tests compare with.
  unsigned int nCode = 0;
  std::wstring sNom;  // information 6
  std::wstring sMessage;
};

// Runs the call and keeps what its error says. The texts are copied because the error object ends
// with the catch block, and an exception of another type is left to pass on.
STErreurTMO TMOT_stErreur(const std::function<void()>& f) {
  STErreurTMO st;
  try {
    f();
  } catch (const CXError& cl) {
    st.nCode = cl.nGetUserErrorCode();
    st.sMessage = cl.pszGetUserMessage();
    const void* p = nullptr;
    // The table's name is an optional part of an error; sNom stays empty when it is absent or
    // null.
    if (cl.bGetInfo(CXError::EIT_LOGICALTABLENAME, &p) && p != nullptr) st.sNom = static_cast<const wchar_t*>(p);
  }
  return st;
}

// A failing stat counts as absent whatever its reason, and a folder counts as present.
bool TMOT_bExiste(const std::string& s) {
  struct stat st {};
  return ::stat(s.c_str(), &st) == 0;
}

class OuvertureParNom : public test::ContextesQB {
 protected:
  // PrepareDossier reports trouble through fatal assertions, which leave that function only; the
  // macro stops the set-up here as well.
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"a.vjd", kTMO_ANALYSE)); }
  // A new context whose tables lie in the test's folder, on that analysis
  // (none for null).
  CTableManager* pclNouveauContexte(const wchar_t* pszAnalyse = L"a.vjd") {
    // The class name is needed because this method hides the base one; a plain call would come
    // back here without end. The new context is added at the back of m_tabContextes, where tests
    // pick it up.
    return ContextesQB::pclNouveauContexte(pszAnalyse)->pclGetTableManager();
  }
  // Counts the registry keys that lead to the access by walking the whole registry: 2 for a table
  // held under its name and its abbreviation, 0 for an access that was never registered.
  static int nCles(CTableManager* pclTM, const CDataAccess* pclAcces) {
    int n = 0;
    // The walk starts at zero, and each call moves the cursor on until it gives null.
    unsigned int nCurseur = 0;
    while (const CDataAccess* pcl = pclTM->pclParseOpenedDataAccess(&nCurseur)) n += pcl == pclAcces ? 1 : 0;
    return n;
  }
  // Gives the shared table behind an access, or null when there is no access, when it is not a
  // table access, or when it is unbound. No reference is taken, so the pointer must not be used
  // once the table's last holder has gone.
  static CTable* pclTable(CDataAccess* pcl) {
    CTableAccess* pclTA = pcl != nullptr ? pcl->vpclCastToTableAccess() : nullptr;
    return pclTA != nullptr ? pclTA->pclGetTable() : nullptr;
  }
  // Opens the user access of the name and creates its files when missing.
  CDataAccess* pclOuvreEtCree(CTableManager* pclTM, const wchar_t* pszNom) {
    CDataAccess* pcl = pclTM->xpclGetUserDataAccess(pszNom, 1, nullptr, 1, 0, 0);
    // Getting the access makes no file. The read-write open does, as long as the context's
    // automatic creation is on; BadNamesNoAnalysisViewsAndMissingFiles turns it off to get the
    // error.
    pcl->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, 0, nullptr);
    return pcl;
  }

};

}  // namespace

TEST_F(OuvertureParNom, AnAbbreviationOpensTheTableUnderBothKeysOnItsFiles) {
  CTableManager* pclTM = pclNouveauContexte();
  ASSERT_NE(pclTM->pclGetAnalysis(), nullptr);
  CDataAccess* pcl = pclTM->xpclGetUserDataAccess(L"cl", 0, nullptr, 0, 0, 0);
  ASSERT_NE(pcl, nullptr);
  // The access bears the logical name of its table even when it was asked for by abbreviation and
  // in lower case.
  EXPECT_STREQ(pcl->pszGetName(), L"Client");
  EXPECT_EQ(nCles(pclTM, pcl), 2);
  EXPECT_EQ(pcl->nGetClesRegistre(), 2);  // the registry's count of them
  EXPECT_EQ(pclTM->xpclGetUserDataAccess(L"CLIENT", 0, nullptr, 0, 0, 0), pcl);
  // The context's own method must end at the same registry as the table manager's.
  EXPECT_EQ(m_tabContextes.front()->xpclGetUserDataAccess(L"client"), pcl);
  EXPECT_EQ(pclTM->pclGetUserDataAccessIfOpened(L"Cl"), pcl);
  // One set of parameters under both names.
  EXPECT_EQ(pclTM->xpclGetDataAccessParameters(L"CL", nullptr, false, false),
            pclTM->xpclGetDataAccessParameters(L"Client", nullptr, false, false));
  EXPECT_EQ(pcl->pclGetParameters(), pclTM->xpclGetDataAccessParameters(L"Client", nullptr, false, false));
  // The shared table of the file, registered once with the engine manager.
  CTable* pclT = pclTable(pcl);
  ASSERT_NE(pclT, nullptr);
  EXPECT_EQ(pclT->eGetDataType(), 1);
  // The shared table is named by its full path without an extension: the folder followed by the
  // physical name client.
  EXPECT_EQ(std::wstring(pclT->pszGetName()), m_clDossier.W(L"client"));
  EXPECT_EQ(m_pclManager->nGetNbTables(), 1u);
  // The three items of Client in the analysis; no file exists yet, so the description can come
  // from nowhere else.
  EXPECT_EQ(pcl->pclGetTableDesc()->nGetNumItems(), 3);
  EXPECT_NE(pcl->xpclGetItemData(L"Ville"), nullptr);
  // The access works on the real files: made on opening, written, read back
  // by another context through the same shared table.
  pcl->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, 0, nullptr);
  EXPECT_TRUE(TMOT_bExiste(m_clDossier.A("client.fic")));
  // The open that met no file closed the access, and the creation bound it
  // again, on a table made anew on the same files: still the only one.
  pclT = pclTable(pcl);
  ASSERT_NE(pclT, nullptr);
  EXPECT_EQ(m_pclManager->nGetNbTables(), 1u);
  // Writes one record, the one the second context reads below.
  pcl->vpclCastToTableAccess()->xHAjoute(0);
  CTableManager* pclAutre = pclNouveauContexte();
  // Two contexts that open the same analysis file hold one analysis object.
  EXPECT_EQ(pclAutre->pclGetAnalysis(), pclTM->pclGetAnalysis());
  CDataAccess* pclLecteur = pclAutre->xpclGetUserDataAccess(L"Client", 1, nullptr, 1, 0, 0);
  // The registry belongs to a context, so the second one gets an access of its own, although both
  // stand on the same shared table.
  EXPECT_NE(pclLecteur, pcl);
  EXPECT_EQ(pclTable(pclLecteur), pclT);
  pclLecteur->xHOuvre(IXStream::ACCESS_LECTURE, 0, nullptr);
  EXPECT_TRUE(pclLecteur->vxbHLit(1, 1, 0, false));
  // One record was added, so record 1 is read and record 2 does not exist.
  EXPECT_FALSE(pclLecteur->vxbHLit(2, 1, 0, false));
  // The count is that of one context: the second context also uses the table, and the answer is
  // still 1.
  EXPECT_EQ(pclTM->dwGetRefTableByContext(pclT), 1u);
  // Closing by name forgets both keys and the context's description; the
  // shared table stays while another context reads it, and goes with the
  // last access.
  pclTM->xCloseDataAccess(L"CL");
  EXPECT_EQ(pclTM->pclGetUserDataAccessIfOpened(L"Client"), nullptr);
  EXPECT_EQ(pclTM->pclGetUserDataAccessIfOpened(L"CL"), nullptr);
  // This context holds nothing of the table any more, yet the table itself is still valid through
  // the other context's access.
  EXPECT_EQ(pclTM->dwGetRefTableByContext(pclT), 0u);
  EXPECT_EQ(pclTM->__pclGetTableDesc(L"Client", nullptr), nullptr);
  EXPECT_EQ(m_pclManager->nGetNbTables(), 1u);
  pclAutre->xCloseDataAccess(L"Client");
  // The other context's access was the last holder, so the table leaves the engine manager here
  // and pclT must not be used from now on.
  EXPECT_EQ(m_pclManager->nGetNbTables(), 0u);
  // Opened again, on a new shared table.
  EXPECT_NE(pclTable(pclTM->xpclGetUserDataAccess(L"Client", 0, nullptr, 0, 0, 0)), nullptr);
  EXPECT_EQ(m_pclManager->nGetNbTables(), 1u);
}

TEST_F(OuvertureParNom, ANameAskedAgainFollowsTheRegistryTheLastUsedAccessAndTheTrigger) {
  CTableManager* pclTM = pclNouveauContexte();
  // Names are asked for twice in a row throughout this test, so that the second answer may come
  // from a remembered result. A null remembered here must not hide the access opened on the next
  // line.
  for (int i = 0; i < 2; ++i) EXPECT_EQ(pclTM->pclGetUserDataAccessIfOpened(L"Client"), nullptr);
  CDataAccess* pcl = pclTM->xpclGetUserDataAccess(L"Client", 0, nullptr, 0, 0, 0);
  ASSERT_NE(pcl, nullptr);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(pclTM->pclGetUserDataAccessIfOpened(L"Client"), pcl);
    // The other key in between makes the following question for Client arrive after a different
    // name.
    EXPECT_EQ(pclTM->pclGetUserDataAccessIfOpened(L"CL"), pcl);
    EXPECT_EQ(pclTM->pclGetUserDataAccessIfOpened(L"Client"), pcl);
  }
  // Another access of the name made the last used one is the name's while
  // it is; then the registered one again.
  CDataAccess* pclNouveau = pclTM->xpclGetNewDataAccess(L"Client", 0, nullptr, nullptr, 0, 0, 0);
  ASSERT_NE(pclNouveau, pcl);
  // The last used access goes before the registry for a name they share, although it has no key of
  // its own.
  pclTM->SetLastUsedDataAccess(pclNouveau);
  EXPECT_EQ(pclTM->pclGetUserDataAccessIfOpened(L"Client"), pclNouveau);
  EXPECT_EQ(pclTM->pclGetUserDataAccessIfOpened(L"Client"), pclNouveau);
  pclTM->SetLastUsedDataAccess(pcl);
  EXPECT_EQ(pclTM->pclGetUserDataAccessIfOpened(L"Client"), pcl);
  // The access whose trigger runs answers for its table's name.
  pclTM->SetLastUsedDataAccess(nullptr);
  // The last used access was cleared just before, so only the trigger can lead to pclNouveau here.
  pclTM->SetTriggerDataAccess(pclNouveau);
  EXPECT_EQ(pclTM->pclGetUserDataAccessIfOpened(L"Client"), pclNouveau);
  EXPECT_EQ(pclTM->pclGetUserDataAccessIfOpened(L"Client"), pclNouveau);
  pclTM->SetTriggerDataAccess(nullptr);
  EXPECT_EQ(pclTM->pclGetUserDataAccessIfOpened(L"Client"), pcl);
  // No key holds this access, so it is closed by its pointer; closing by name would reach the
  // registered one.
  pclTM->CloseDataAccess(pclNouveau);
  // Closed, then opened again: each answer is the registry's of the moment.
  pclTM->xCloseDataAccess(L"Client");
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(pclTM->pclGetUserDataAccessIfOpened(L"Client"), nullptr);
    EXPECT_EQ(pclTM->pclGetUserDataAccessIfOpened(L"CL"), nullptr);
  }
  // Opened by the abbreviation this time; both names must give the new access.
  CDataAccess* pclEncore = pclTM->xpclGetUserDataAccess(L"CL", 0, nullptr, 0, 0, 0);
  ASSERT_NE(pclEncore, nullptr);
  EXPECT_EQ(pclTM->pclGetUserDataAccessIfOpened(L"Client"), pclEncore);
  EXPECT_EQ(pclTM->pclGetUserDataAccessIfOpened(L"CL"), pclEncore);
  // A name longer than those kept is found as ever.
  const std::wstring sLong(80, L'X');
  for (int i = 0; i < 2; ++i) EXPECT_EQ(pclTM->pclGetUserDataAccessIfOpened(sLong.c_str()), nullptr);
  // A null or empty name gives null here, without an error, whereas xpclGetUserDataAccess refuses
  // the same names with 72121.
  EXPECT_EQ(pclTM->pclGetUserDataAccessIfOpened(nullptr), nullptr);
  EXPECT_EQ(pclTM->pclGetUserDataAccessIfOpened(L""), nullptr);
}

// The caller's reference on an access that is not a query the registry
// keeps besides its creation's hold is never taken for the registry: a
// table opened under the name, an access the name finds only as the last
// used one. Each is closed afterwards without its reference given back
// (the address checker sees any release of one already ended).
TEST_F(OuvertureParNom, ACallersReferenceGoesToTheRegistryOnlyForAnAccessItsCloseLeavesAlive) {
  CTableManager* pclTM = pclNouveauContexte();
  // Adds a reference as a caller would, offers it with RendOuGardeReferenceRequete, and checks
  // that the access is not marked as held by the registry through it. The access must be the one
  // Client leads to at that moment.
  const auto Rend = [pclTM](CDataAccess* pcl) {
    ASSERT_EQ(pclTM->pclGetUserDataAccessIfOpened(L"Client"), pcl);
    pcl->dwAddRef();
    pclTM->RendOuGardeReferenceRequete(pcl);
    EXPECT_FALSE(pcl->bReferenceRegistre());
    EXPECT_EQ(pcl->dwGetRefCount(), 1u);  // kept, as before
  };
  // First case: a table's access, registered under its names but not a query.
  CDataAccess* pclOuvert = pclTM->xpclGetUserDataAccess(L"Client", 0, nullptr, 0, 0, 0);
  Rend(pclOuvert);
  CDataAccess* pclDernier = pclTM->xpclGetNewDataAccess(L"Client", 0, nullptr, nullptr, 0, 0, 0);
  // Second case: the name leads to this access only while it is the last used one, so the registry
  // has no key for it.
  pclTM->SetLastUsedDataAccess(pclDernier);
  Rend(pclDernier);
  pclTM->CloseDataAccess(pclDernier);
  // Closing the last used access leaves the registered one under the name.
  EXPECT_EQ(pclTM->pclGetUserDataAccessIfOpened(L"Client"), pclOuvert);
  pclTM->xCloseDataAccess(L"Client");
  EXPECT_EQ(pclTM->pclGetUserDataAccessIfOpened(L"Client"), nullptr);
}

TEST_F(OuvertureParNom, ANewAccessIsNotRegisteredAndClosesAlone) {
  CTableManager* pclTM = pclNouveauContexte();
  CDataAccess* pclUtilisateur = pclTM->xpclGetUserDataAccess(L"Client", 0, nullptr, 0, 0, 0);
  CDataAccess* pclNouveau = pclTM->xpclGetNewDataAccess(L"Client", 0, nullptr, nullptr, 0, 0, 0);
  EXPECT_NE(pclNouveau, pclUtilisateur);
  EXPECT_EQ(nCles(pclTM, pclNouveau), 0);
  EXPECT_EQ(pclNouveau->nGetClesRegistre(), 0);
  // The count kept in the access must agree with a full walk of the registry, since the close
  // relies on it.
  EXPECT_EQ(pclUtilisateur->nGetClesRegistre(), nCles(pclTM, pclUtilisateur));
  // Being outside the registry changes neither the shared table nor the set of parameters; both
  // are those of the name.
  EXPECT_EQ(pclTable(pclNouveau), pclTable(pclUtilisateur));
  EXPECT_EQ(pclNouveau->pclGetParameters(), pclUtilisateur->pclGetParameters());
  // Its close, which knows at once that no key holds it, leaves the
  // registered one under both keys.
  pclTM->CloseDataAccess(pclNouveau);
  // A close that removed keys by name and not by access would have taken the registered one out
  // here.
  EXPECT_EQ(pclTM->pclGetUserDataAccessIfOpened(L"Client"), pclUtilisateur);
  EXPECT_EQ(pclTM->pclGetUserDataAccessIfOpened(L"CL"), pclUtilisateur);
  EXPECT_EQ(nCles(pclTM, pclUtilisateur), 2);
  EXPECT_EQ(pclUtilisateur->nGetClesRegistre(), 2);
  // The registered one's close walks the registry and takes both keys out.
  pclTM->CloseDataAccess(pclUtilisateur);
  EXPECT_EQ(pclTM->pclGetUserDataAccessIfOpened(L"Client"), nullptr);
  EXPECT_EQ(pclTM->pclGetUserDataAccessIfOpened(L"CL"), nullptr);
  unsigned int nCurseur = 0;
  // A walk from zero that gives null at once means the registry holds no key at all.
  EXPECT_EQ(pclTM->pclParseOpenedDataAccess(&nCurseur), nullptr);
}

TEST_F(OuvertureParNom, BadNamesNoAnalysisViewsAndMissingFiles) {
  CTableManager* pclTM = pclNouveauContexte();
  EXPECT_EQ(TMOT_stErreur([&] { pclTM->xpclGetUserDataAccess(L"", 0, nullptr, 0, 0, 0); }).nCode, 72121u);
  // A null name and an empty one are the same mistake and get the same code.
  EXPECT_EQ(TMOT_stErreur([&] { pclTM->xpclGetUserDataAccess(nullptr, 0, nullptr, 0, 0, 0); }).nCode, 72121u);
  // An analysis is open but does not know the name: 70117. The same question without an analysis
  // gives 70114 further down, so the two cases can be told apart.
  EXPECT_EQ(TMOT_stErreur([&] { pclTM->xpclGetUserDataAccess(L"Rien", 0, nullptr, 0, 0, 0); }).nCode, 70117u);
  // VueM has flags=1 in the analysis and is refused as a view, with its name both in the error's
  // information and in its message.
  const STErreurTMO stVue = TMOT_stErreur([&] { pclTM->xpclGetUserDataAccess(L"VueM", 0, nullptr, 0, 0, 0); });
  EXPECT_EQ(stVue.nCode, 74308u);
  EXPECT_EQ(stVue.sNom, L"VueM");
  EXPECT_NE(stVue.sMessage.find(L"VueM is a view"), std::wstring::npos) << stVue.sMessage;
  // The refusal must leave no half-made entry under the name.
  EXPECT_EQ(pclTM->pclGetUserDataAccessIfOpened(L"VueM"), nullptr);
  // Without an analysis nothing names a table.
  CTableManager* pclSans = pclNouveauContexte(nullptr);
  const STErreurTMO stSans = TMOT_stErreur([&] { pclSans->xpclGetUserDataAccess(L"Client", 0, nullptr, 0, 0, 0); });
  EXPECT_EQ(stSans.nCode, 70114u);
  // A missing data file opens as an access; its files fail on opening
  // unless the context creates them.
  m_tabContextes.front()->FixeAutoCreateMode(false);
  // This succeeds although the file is missing; the error comes only with xHOuvre in the block
  // below.
  CDataAccess* pcl = pclTM->xpclGetUserDataAccess(L"Client", 1, nullptr, 1, 0, 0);
  try {
    pcl->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, 0, nullptr);
    ADD_FAILURE() << "opened a missing file";
  } catch (const CXError& cl) {
    // System error 2 is "no such file or directory", passed on inside the engine's error.
    EXPECT_EQ(cl.dwGetSystemErrorCode(), 2u);
  }
  // With automatic creation off, the refused open must not leave a file behind.
  EXPECT_FALSE(TMOT_bExiste(m_clDossier.A("client.fic")));
  // A directory that makes the path too long is refused, not cut.
  CTableManager* pclLong = pclNouveauContexte();
  // Adds a folder name of 250 letters to the test's folder. The path is refused with 72113;
  // cutting it would silently point to another file.
  pclLong->pclGetDefaultParameters()->xSetDirectory((m_clDossier.wChemin() + L"/" + std::wstring(250, L'd')).c_str(),
                                                    false);
  EXPECT_EQ(TMOT_stErreur([&] { pclLong->xpclGetUserDataAccess(L"Client", 0, nullptr, 0, 0, 0); }).nCode, 72113u);
  // The error comes while the access is being made, and nothing may stay registered for the name.
  EXPECT_EQ(pclLong->pclGetUserDataAccessIfOpened(L"Client"), nullptr);
}

TEST_F(OuvertureParNom, AnExistingFileGivesItsDescriptionAndIsCheckedAgainstTheAnalysis) {
  // The file is made with the analysis's three items.
  {
    // Writes client.fic with the three items of the first analysis, which the later analyses are
    // compared with.
    CTableManager* pclTM = pclNouveauContexte();
    pclOuvreEtCree(pclTM, L"Client");
    pclTM->CloseCurrentAnalysis();
  }
  // The contexts go before their manager, which is replaced next. Otherwise a description or table
  // still in memory could answer in place of the one in the file.
  m_tabContextes.clear();
  // A new process's registry, and analyses that describe the table apart.
  m_pclManager = std::make_unique<CQBManager>();
  // The assignment above destroyed the former manager, so the global must be moved to the new one
  // before a context is made.
  gpclQBManager = m_pclManager.get();
  // Leaves out Ville, which the file has: a file with more items than the analysis is still
  // compatible.
  EcritAnalyse(L"deux.vjd",
               "analyse A generation=2\n"
               "table Client id=1 guid=G1 abr=CL physique=client typebase=100\n"
               "rubrique Client IDClient id=11 type=24 taille=8 cle=1\n"
               "rubrique Client Nom id=12 type=2 taille=30\n");
  // Asks for Pays, which the file does not have: this is the incompatible case.
  EcritAnalyse(L"pays.vjd",
               "analyse A generation=3\n"
               "table Client id=1 guid=G1 abr=CL physique=client typebase=100\n"
               "rubrique Client IDClient id=11 type=24 taille=8 cle=1\n"
               "rubrique Client Pays id=14 type=2 taille=20\n");
  // Compatible (the default check): the file's description, three items.
  CTableManager* pclTM = pclNouveauContexte(L"deux.vjd");
  CDataAccess* pcl = nullptr;
  // The error is dropped on purpose; if there is one, pcl stays null and the next line stops the
  // test.
  TMOT_stErreur([&] { pcl = pclTM->xpclGetUserDataAccess(L"Client", 1, nullptr, 1, 0, 0); });
  ASSERT_NE(pcl, nullptr);
  // This analysis describes two items, so three can only come from the file.
  EXPECT_EQ(pcl->pclGetTableDesc()->nGetNumItems(), 3);
  // The abbreviation is still CL on the description taken from the file.
  EXPECT_STREQ(pcl->pclGetTableDesc()->vpszGetAbbreviation(), L"CL");
  pclTM->CloseCurrentAnalysis();
  // The same sequence as above: contexts first, then a new manager and the global.
  m_tabContextes.clear();
  m_pclManager = std::make_unique<CQBManager>();
  gpclQBManager = m_pclManager.get();
  // The same check against a file that lacks an item: 72136.
  CTableManager* pclPays = pclNouveauContexte(L"pays.vjd");
  const STErreurTMO stPays = TMOT_stErreur([&] { pclPays->xpclGetUserDataAccess(L"Client", 1, nullptr, 1, 0, 0); });
  // The file holds IDClient, Nom and Ville but not Pays, which the analysis requires.
  EXPECT_EQ(stPays.nCode, 72136u);
  EXPECT_EQ(stPays.sNom, L"Client");
  EXPECT_NE(stPays.sMessage.find(L"file of Client is not compatible"), std::wstring::npos) << stPays.sMessage;
  // The check fails after the file was looked at, and the shared table must not remain registered.
  EXPECT_EQ(m_pclManager->nGetNbTables(), 0u);
  // Identical descriptions asked: 72109, found in the registry or read.
  CTableManager* pclStrict = pclNouveauContexte(L"deux.vjd");
  // Raises the check for this one table before it is opened; the default check would accept this
  // file, as shown above.
  pclStrict->nSetStatus(L"Client", 17, 0x80000);
  // Three items in the file against two in the analysis are compatible but not identical.
  EXPECT_EQ(TMOT_stErreur([&] { pclStrict->xpclGetUserDataAccess(L"Client", 1, nullptr, 1, 0, 0); }).nCode, 72109u);
  // Without the check it opens.
  EXPECT_NE(pclStrict->xpclGetUserDataAccess(L"Client", 0, nullptr, 1, 0, 0), nullptr);
}

TEST_F(OuvertureParNom, ThreadsAndContextsOpeningOneNameShareOneTable) {
  CTableManager* pclTM = pclNouveauContexte();
  constexpr int kFILS = 6;
  // Sized in advance so that each thread writes a slot of its own, which needs no lock; the slots
  // are read after the joins.
  std::vector<CDataAccess*> tab(kFILS, nullptr);
  std::vector<std::thread> tabFils;
  for (int i = 0; i < kFILS; ++i)
    tabFils.emplace_back([&, i] { tab[i] = pclTM->xpclGetUserDataAccess(i % 2 ? L"CL" : L"Client", 0, nullptr, 0, 0, 0); });
  for (std::thread& cl : tabFils) cl.join();
  // The two names and six threads must end on one access; a second one would mean two threads both
  // found the registry empty.
  for (CDataAccess* pcl : tab) EXPECT_EQ(pcl, tab[0]);
  EXPECT_EQ(nCles(pclTM, tab[0]), 2);

  std::vector<CTableManager*> tabTM;
  // The contexts are made here, before the threads, because making one adds to a list shared by
  // the whole fixture. They are made without an analysis so that the threads also compete in
  // opening it.
  for (int i = 0; i < kFILS; ++i) tabTM.push_back(pclNouveauContexte(nullptr));
  std::vector<CTable*> tabTables(kFILS, nullptr);
  // Atomic because several threads may count at once.
  std::atomic<int> nErreurs{0};
  // The finished threads are removed before the vector takes new ones.
  tabFils.clear();
  for (int i = 0; i < kFILS; ++i) {
    tabFils.emplace_back([&, i] {
      // An exception that left a thread's function would end the whole process, so errors are
      // counted and checked after the join.
      try {
        tabTM[i]->xOpenAnalysis(m_clDossier.W(L"a.vjd").c_str(), nullptr, nullptr, nullptr);
        tabTables[i] = pclTable(tabTM[i]->xpclGetUserDataAccess(L"Client", 1, nullptr, 1, 0, 0));
      } catch (const CXError&) {
        ++nErreurs;
      }
    });
  }
  for (std::thread& cl : tabFils) cl.join();
  EXPECT_EQ(nErreurs.load(), 0);
  // The first context still holds its access, so its table is alive and can serve as the
  // reference.
  for (CTable* pcl : tabTables) EXPECT_EQ(pcl, pclTable(tab[0]));
  EXPECT_EQ(m_pclManager->nGetNbTables(), 1u);
  // Seven contexts opened the same file, and one analysis must stand for them all.
  EXPECT_EQ(m_pclManager->nGetNbAnalyses(), 1);
}

// Another context opening the analysis frees none of the descriptions a
// context holds from it; a context opening it again alone has them made again.
TEST_F(OuvertureParNom, AContextOpeningASharedAnalysisLeavesTheOthersDescriptions) {
  CTableManager* pclA = pclNouveauContexte();
  // Asking for a description makes the analysis keep it, so the count taken below is above zero
  // and its loss would show.
  const CTableDesc* pclDesc = pclA->xpclGetTableDesc(L"Client", nullptr);
  CAnalysis* pclAnalyse = pclA->pclGetAnalysis();
  const int nCaches = pclAnalyse->nGetNbTableDescCache(true);
  ASSERT_GT(nCaches, 0);
  CTableManager* pclB = pclNouveauContexte();
  ASSERT_EQ(pclB->pclGetAnalysis(), pclAnalyse);
  // The opening by B must find the analysis in use and leave what A already took from it.
  EXPECT_EQ(pclAnalyse->nGetNbTableDescCache(true), nCaches);
  // Reads through A's old pointer, which is valid only if the description was not freed.
  EXPECT_STREQ(pclDesc->pszGetLogicalName(), L"Client");
  // Held by A again from a context of its own, still shared.
  pclA->xOpenAnalysis(m_clDossier.W(L"a.vjd").c_str(), nullptr, nullptr, nullptr);
  EXPECT_EQ(pclAnalyse->nGetNbTableDescCache(true), nCaches);
  EXPECT_STREQ(pclDesc->pszGetLogicalName(), L"Client");
  // From here on A is the analysis's only holder, the case in which opening it again drops the
  // kept descriptions.
  pclB->CloseCurrentAnalysis();
  pclA->xOpenAnalysis(m_clDossier.W(L"a.vjd").c_str(), nullptr, nullptr, nullptr);
  ASSERT_EQ(pclA->pclGetAnalysis(), pclAnalyse);
  // The analysis is the same object, emptied of its descriptions. pclDesc points to one of them
  // and is not read again.
  EXPECT_EQ(pclAnalyse->nGetNbTableDescCache(true), 0);
}

TEST_F(OuvertureParNom, ClosingTheAnalysisClosesWhatItOpened) {
  CTableManager* pclTM = pclNouveauContexte();
  CDataAccess* pcl = pclTM->xpclGetUserDataAccess(L"Client", 0, nullptr, 0, 0, 0);
  // Sets the pointer that the closing has to clear: the access ends with the analysis, and a last
  // used access left behind would lead to freed memory.
  pclTM->SetLastUsedDataAccess(pcl);
  ASSERT_EQ(m_pclManager->nGetNbAnalyses(), 1);
  pclTM->CloseCurrentAnalysis();
  EXPECT_EQ(pclTM->pclGetAnalysis(), nullptr);
  EXPECT_EQ(pclTM->pclGetLastUsedDataAccess(), nullptr);
  EXPECT_EQ(pclTM->pclGetUserDataAccessIfOpened(L"Client"), nullptr);
  // The parameters kept under the table's name go with the analysis too.
  EXPECT_EQ(pclTM->xpclGetDataAccessParameters(L"Client", nullptr, false, false), nullptr);
  EXPECT_EQ(m_pclManager->nGetNbAnalyses(), 0);
  // Back in the state of a context that never had an analysis, with the same 70114.
  EXPECT_EQ(TMOT_stErreur([&] { pclTM->xpclGetUserDataAccess(L"Client", 0, nullptr, 0, 0, 0); }).nCode, 70114u);
  // Opened again, a second analysis replaces the first.
  pclTM->xOpenAnalysis(m_clDossier.W(L"a.vjd").c_str(), nullptr, nullptr, nullptr);
  EXPECT_NE(pclTM->xpclGetUserDataAccess(L"Client", 0, nullptr, 0, 0, 0), nullptr);
  EcritAnalyse(L"b.vjd", "analyse B generation=5\ntable Autre id=1 typebase=100\nrubrique Autre X id=2\n");
  // Opened without closing the first: the manager has to close Client's access and give the old
  // analysis back by itself.
  pclTM->xOpenAnalysis(m_clDossier.W(L"b.vjd").c_str(), nullptr, nullptr, nullptr);
  EXPECT_EQ(pclTM->pclGetUserDataAccessIfOpened(L"Client"), nullptr);
  // One and not two: the replaced analysis had no other holder.
  EXPECT_EQ(m_pclManager->nGetNbAnalyses(), 1);
  EXPECT_TRUE(pclTM->bTableNameExists(L"Autre", false));
  EXPECT_FALSE(pclTM->bTableNameExists(L"Client", false));
}

TEST_F(OuvertureParNom, KindsOfNamesAndCancelledDescriptions) {
  CTableManager* pclTM = pclNouveauContexte();
  // A value none of the kinds below is compared with, so it shows whether a call wrote the kind.
  int eKind = -1;
  EXPECT_TRUE(pclTM->bTableNameExists(L"client", &eKind));
  EXPECT_EQ(eKind, CTableManager::kOBJET_TABLE);
  EXPECT_TRUE(pclTM->bTableNameExists(L"VueN", &eKind));
  // VueN has flags=0 and is reported as a query, while VueM, with flags=1, is what the opening
  // test refuses as a view.
  EXPECT_EQ(eKind, CTableManager::kOBJET_REQUETE);
  eKind = -1;
  EXPECT_FALSE(pclTM->bTableNameExists(L"Rien", &eKind));
  // For an unknown name the caller's variable is left as it was.
  EXPECT_EQ(eKind, -1);
  // A description of the program is cancelled; the analysis's are not.
  CTableDesc* pclDesc = pclTM->xpclGetAnalysisTableDesc(L"Client", true);
  // The second argument gave a description the caller holds and may change; it is released below,
  // once the context keeps it.
  pclDesc->xSetLogicalName(L"Importee");
  pclTM->xKeepTableDesc(pclDesc);
  pclDesc->dwRelease();
  EXPECT_TRUE(pclTM->bTableNameExists(L"Importee", &eKind));
  EXPECT_EQ(eKind, CTableManager::kOBJET_TABLE);
  // The two forms differ for a table of the analysis: this one raises 70110, the next one answers
  // false. Neither removes anything.
  EXPECT_EQ(TMOT_stErreur([&] { pclTM->xCancelDescription(L"Client"); }).nCode, 70110u);
  EXPECT_FALSE(pclTM->bCancelDescription(L"Client", false));
  // The name is matched without regard to case.
  EXPECT_TRUE(pclTM->bCancelDescription(L"IMPORTEE", false));
  EXPECT_FALSE(pclTM->bTableNameExists(L"Importee", &eKind));
  EXPECT_FALSE(pclTM->bCancelDescription(L"Importee", false));
  // Cancelling an unknown name raises no error in this form, while the other form tells of it by
  // answering false.
  EXPECT_EQ(TMOT_stErreur([&] { pclTM->xCancelDescription(L"Importee"); }).nCode, 0u);
}

TEST_F(OuvertureParNom, AnAnalysisOpenedForTheListings) {
  CTableManager* pclSans = pclNouveauContexte(nullptr);
  // The caller provides the analysis object; the call fills it and gives its address back, and the
  // context does not become its owner.
  CAnalysis clAnalyse;
  // Neither a file nor an open analysis to fall back on: 70108.
  EXPECT_EQ(TMOT_stErreur([&] { pclSans->__xpclGetAnalysis7(clAnalyse, nullptr, nullptr); }).nCode, 70108u);
  // The listing's analysis is separate from the context, which still has none open.
  EXPECT_EQ(pclSans->__xpclGetAnalysis7(clAnalyse, m_clDossier.W(L"a.vjd").c_str(), nullptr), &clAnalyse);
  EXPECT_TRUE(clAnalyse.bTableNameExists(L"Client", false, false));
  CAnalysis clAbsente;
  EXPECT_EQ(TMOT_stErreur([&] { pclSans->__xpclGetAnalysis7(clAbsente, m_clDossier.W(L"non.vjd").c_str(), nullptr); })
                .nCode,
            70105u);
  // The file exists but states an older version; it is refused with the same code as a missing
  // file.
  EcritAnalyse(L"ancienne.vjd", "version 0x501\nanalyse V\n");
  CAnalysis clAncienne;
  EXPECT_EQ(TMOT_stErreur([&] {
              pclSans->__xpclGetAnalysis7(clAncienne, m_clDossier.W(L"ancienne.vjd").c_str(), nullptr);
            }).nCode,
            70105u);
  CTableManager* pclTM = pclNouveauContexte();
  // With no file named, the context's open analysis is given and the caller's object is not used.
  EXPECT_EQ(pclTM->__xpclGetAnalysis7(clAnalyse, nullptr, nullptr), pclTM->pclGetAnalysis());
}

TEST_F(OuvertureParNom, AModeForEveryTableIsTheModeOfATableOpenedLater) {
  CTableManager* pclTM = pclNouveauContexte();
  // Set before the table exists, so the mode has to be remembered and applied when the table is
  // opened below.
  pclTM->xeSetHMode(L"*", 1031, 1);
  CTable* pcl = pclTM->xpclGetTable(L"Client", 0, nullptr, nullptr, IXStream::ACCESS_AUCUN, 0, 0, 0);
  // Mode and lock method belong to a table on disk, hence the cast; the assertion guards the two
  // reads after it.
  auto* pclT = dynamic_cast<CTableDisk*>(pcl);
  ASSERT_NE(pclT, nullptr);
  EXPECT_EQ(pclT->eGetMode(), 1031);
  EXPECT_EQ(pclT->eGetLockMethod(), 1);
  // The table was asked for directly and no access holds it, so the test gives its reference back
  // itself.
  CTableManager::ReleaseTable(pcl, 0);
}

TEST_F(OuvertureParNom, ANativeTableIsNeverStructureChecked) {
  EcritAnalyse(L"natif.vjd",
               std::string(kTMO_ANALYSE) + "table N id=2 typebase=304 type=0 repertoire=D extension=.xml\n"
                                           "rubrique N X id=21 type=2 taille=10\n");
  CTableManager* pclTM = pclNouveauContexte(L"natif.vjd");
  // Asked with false: the analysis keeps this description and the test does not release it, unlike
  // the copy taken below.
  CTableDesc* pclNatif = pclTM->xpclGetAnalysisTableDesc(L"N", false);
  ASSERT_EQ(pclNatif->m_eTypeDonnees, 13);
  // The physical name is the first half of the identification built below, so both must use the
  // same text.
  pclTM->xpclGetDataAccessParameters(L"N", nullptr, true, true)->xSetPhysicalName(L"natif", false);
  // The shared table of that native name, on a description of its own that
  // the analysis's is not the same as.
  CTableDesc* pclAutre = pclTM->xpclGetAnalysisTableDesc(L"Client", true);
  test::CPiloteNatifDuTest clPilote;
  // Built on Client's description on purpose: it has other items than N, so a structure check
  // would find a difference and fail.
  CTableNative* pclFaux = clPilote.pclTable(pclAutre, 3, L"NATIVE", false);
  // The table keeps the description it was built on; this gives back the test's own reference.
  pclAutre->dwRelease();
  // Registered under the name a native table of that name takes: its name,
  // then the identification of the connection it is reached through.
  int eType = pclNatif->m_eTypeDonnees;
  CNAQBConnectionDescription* pclCnx = nullptr;
  // Answers through its first two arguments, the type and the connection. The connection comes
  // with a reference, given back below once its identification has been read.
  pclTM->__xModifyTableType(&eType, &pclCnx, L"N", pclNatif, nullptr, 0);
  ASSERT_NE(pclCnx, nullptr);
  // It must be exactly what xpclGetTable builds for N; with any other text the search misses this
  // table, and the comparison below fails.
  pclFaux->SetIdentification((std::wstring(L"natif") + pclCnx->pszGetIdentification()).c_str());
  pclCnx->dwRelease();
  m_pclManager->xAddTable(pclFaux);
  // Asks for identical descriptions, the strictest check, which must not be applied to a native
  // table.
  pclTM->nSetStatus(L"N", 17, 0x80000);
  CTable* pcl = nullptr;
  EXPECT_EQ(TMOT_stErreur([&] { pcl = pclTM->xpclGetTable(L"N", 1, nullptr, nullptr, IXStream::ACCESS_AUCUN, 1, 0, 0); }).nCode, 0u);
  // The registered table comes back as it is, in spite of its foreign description.
  EXPECT_EQ(pcl, pclFaux);
  CTableManager::ReleaseTable(pcl, 0);
}

TEST_F(OuvertureParNom, AnExternalFileOpensByItsPathOnItsOwnDescription) {
  CTableManager* pclTM = pclNouveauContexte();
  CDataAccess* pclEcrit = pclOuvreEtCree(pclTM, L"Client");
  // One record, read back later through the path alone.
  pclEcrit->vpclCastToTableAccess()->xHAjoute(0);
  pclTM->xCloseDataAccess(L"Client");
  // Without an analysis the description can come only from the data file itself.
  CTableManager* pclSans = pclNouveauContexte(nullptr);
  CDataAccess* pcl = pclSans->xpclGetNewExternalDataAccess(m_clDossier.W(L"client.fic").c_str(), nullptr);
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(pcl->eGetAccessType(), 4);
  EXPECT_EQ(pcl->pclGetTableDesc()->nGetNumItems(), 3);
  // The file holds the table Client, but opening it by path registers nothing under that name.
  EXPECT_EQ(pclSans->pclGetUserDataAccessIfOpened(L"Client"), nullptr);
  pcl->xHOuvre(IXStream::ACCESS_LECTURE, 0, nullptr);
  EXPECT_TRUE(pcl->vxbHLit(1, 1, 0, false));
  // No key leads to this access, so it has to be closed by its pointer.
  pclSans->CloseDataAccess(pcl);
  try {
    // Here getting the access already fails, with no open needed: with no file there is no
    // description to build on. A table of the analysis fails later, in xHOuvre.
    pclSans->xpclGetNewExternalDataAccess(m_clDossier.W(L"absent.fic").c_str(), nullptr);
    ADD_FAILURE() << "opened a missing file";
  } catch (const CXError& cl) {
    EXPECT_EQ(cl.dwGetSystemErrorCode(), 2u);
  }
  EXPECT_EQ(TMOT_stErreur([&] { pclSans->xpclGetNewExternalDataAccess(L"", nullptr); }).nCode, 72121u);
}

// A journal access knows its table by its description and data file, not
// by a name an analysis knows: unbound, it binds again by them, through
// the table manager's form for a description and a full path.
TEST_F(OuvertureParNom, AJournalAccessBindsAgainByItsDescriptionAndDataFile) {
  CTableManager* pclTM = pclNouveauContexte();
  CDataAccess* pclEcrit = pclOuvreEtCree(pclTM, L"Client");
  pclEcrit->vpclCastToTableAccess()->xHAjoute(0);
  pclTM->xCloseDataAccess(L"Client");
  CTableManager* pclSans = pclNouveauContexte(nullptr);
  CDataAccess* pcl = pclSans->xpclGetNewExternalDataAccess(m_clDossier.W(L"client.fic").c_str(), nullptr);
  // An external file is reached through a journal access, and the methods used below exist on that
  // type.
  auto* pclJnl = dynamic_cast<CTableAccessJnl*>(pcl);
  ASSERT_NE(pclJnl, nullptr);
  ASSERT_NE(pclJnl->pszGetFullTableName(), nullptr);
  // Copied now, because the text is compared after the access has been unbound and bound again.
  const std::wstring sNom = pclJnl->pszGetFullTableName();
  // Kept to check that the table bound again carries this very description and not a second one
  // read from the file.
  CTableDesc* pclDesc = pclJnl->pclGetTableDesc();
  // Unbinds the access while leaving its description and full name, the two things xDefineTable
  // needs to find the table again.
  pclJnl->xSetTable(nullptr, true);
  ASSERT_EQ(pclJnl->pclGetTable(), nullptr);
  // No analysis is open in this context, so a search by logical name would fail here.
  pclJnl->xDefineTable();
  ASSERT_NE(pclJnl->pclGetTable(), nullptr);
  EXPECT_EQ(pclJnl->pclGetTable()->pclGetTableDesc(), pclDesc);
  // The open closes it first and binds it again the same way.
  pcl->xHOuvre(IXStream::ACCESS_LECTURE, 0, nullptr);
  EXPECT_TRUE(pcl->vxbHLit(1, 1, 0, false));
  EXPECT_EQ(std::wstring(pclJnl->pszGetFullTableName()), sNom);
  // Two bindings have taken place, yet one shared table is registered; the close below must take
  // that last one away.
  EXPECT_EQ(m_pclManager->nGetNbTables(), 1u);
  pclSans->CloseDataAccess(pcl);
  EXPECT_EQ(m_pclManager->nGetNbTables(), 0u);
}

// The form for a description and a full path: the description kept under
// the logical name stands for the caller's, and the shared table's for
// both when the table is another's; the caller's one reference follows.
TEST_F(OuvertureParNom, TheTableOfADescriptionAndAPathTakesTheDescriptionKeptOrTheTables) {
  CTableManager* pclTM = pclNouveauContexte();
  CDataAccess* pclEcrit = pclOuvreEtCree(pclTM, L"Client");
  CTable* pclLaTable = pclTable(pclEcrit);
  CTableDesc* pclDuTable = pclLaTable->pclGetTableDesc();
  // A clone has the same content at another address, so the replacement made by the call can be
  // seen by comparing pointers.
  CTableDesc* pclDesc = pclDuTable->xpclGetClone(8, 1);
  ASSERT_NE(pclDesc, pclDuTable);
  // Counted after the clone and before the call, so the difference is the call's alone.
  const u32 nAvant = pclDuTable->dwGetRefCount();
  wchar_t sz[CTable::kTAILLE_NOM] = {};
  // The call wants the full path of the data file, and the table builds it into a buffer of the
  // size it requires.
  pclLaTable->BuildFICName(sz);
  // Takes the address of the description pointer, because it may give back the caller's
  // description and put another in its place.
  CTable* pcl = pclTM->xpclGetTable(&pclDesc, sz, nullptr, IXStream::ACCESS_LECTURE, 0);
  EXPECT_EQ(pcl, pclLaTable);
  EXPECT_EQ(pclDesc, pclDuTable);
  // The one reference the caller held on its clone is now held on the table's own description:
  // nAvant + 1.
  EXPECT_EQ(pclDuTable->dwGetRefCount(), nAvant + 1);
  // The table and the description are two separate references, given back one after the other.
  CTableManager::ReleaseTable(pcl, 0);
  pclDesc->dwRelease();
  // A null description is refused with the code of an empty name, before the path matters.
  CTableDesc* pclVide = nullptr;
  EXPECT_EQ(TMOT_stErreur([&] { pclTM->xpclGetTable(&pclVide, sz, nullptr, IXStream::ACCESS_LECTURE, 0); }).nCode,
            72121u);
}

TEST_F(OuvertureParNom, ACopyForAnotherContextHoldsTheAnalysisOfItsOwn) {
  CTableManager* pclSource = pclNouveauContexte();
  CAnalysis* pclAnalyse = pclSource->pclGetAnalysis();
  const u32 nAvant = pclAnalyse->dwGetRefCount();
  {
    // Lives in this block only, so the count after the brace shows whether its end gives the
    // analysis back.
    CContext clCopie(99);
    CHashTableBounce clCopies(7);
    // The table of copies finds an object by its address, so both hashing and comparison must be
    // the pointer ones and be set before the copy starts.
    clCopies.SetHashVal(&CHashTableBounce::dwPtrHashVal);
    clCopies.SetCmp(&CHashTableBounce::nPtrCompare);
    clCopie.pclGetTableManager()->vxCopyContext(&clCopie, pclSource, &clCopies, nullptr, CTableManager::kCOPIE_LEGERE);
    EXPECT_EQ(clCopie.pclGetTableManager()->pclGetAnalysis(), pclAnalyse);
    // The copy takes a reference of its own and does not lean on the source's.
    EXPECT_EQ(pclAnalyse->dwGetRefCount(), nAvant + 1);
    EXPECT_TRUE(clCopie.pclGetTableManager()->bTableNameExists(L"Client", false));
  }
  EXPECT_EQ(pclAnalyse->dwGetRefCount(), nAvant);
}

TEST_F(OuvertureParNom, AFullCopyOfAContextHoldingARealAccessGivesBackItsSharedTable) {
  // Whichever context goes first, the shared table goes with the last one.
  for (const bool bSourceDAbord : {false, true}) {
    // Each round makes its own source, since the round before ended with its contexts destroyed.
    CTableManager* pclSource = pclNouveauContexte();
    CDataAccess* pcl = pclOuvreEtCree(pclSource, L"Client");
    pcl->vpclCastToTableAccess()->xHAjoute(0);
    CTable* pclT = pclTable(pcl);
    ASSERT_NE(pclT, nullptr);
    // Taken before the copy, to be compared with once the copy has gone.
    const int nRefAvant = pclT->nGetRefQBManager();
    auto pclCopie = std::make_unique<CContext>(99);
    CHashTableBounce clCopies(7);
    clCopies.SetHashVal(&CHashTableBounce::dwPtrHashVal);
    clCopies.SetCmp(&CHashTableBounce::nPtrCompare);
    // The source is the context made last, hence back() of the list.
    pclCopie->vxCopyContext(m_tabContextes.back().get(), &clCopies, nullptr, 0);
    CDataAccess* pclCopieAcces = pclCopie->pclGetTableManager()->pclGetUserDataAccessIfOpened(L"Client");
    ASSERT_NE(pclCopieAcces, nullptr);
    // Same name, but an object of its own in the copy; sharing the source's access would make the
    // two ends close it twice.
    ASSERT_NE(pclCopieAcces, pcl);
    EXPECT_EQ(pclTable(pclCopieAcces), pclT);
    // The copy's access must count on the shared table, or the table would end with the source
    // while the copy still uses it.
    EXPECT_GT(pclT->nGetRefQBManager(), nRefAvant);
    EXPECT_TRUE(pclCopieAcces->vxbHLit(1, 1, 0, false));
    EXPECT_EQ(m_pclManager->nGetNbTables(), 1u);
    if (bSourceDAbord) {
      // Ends the source with its access, so pclSource and pcl are dangling after this line.
      m_tabContextes.clear();
      EXPECT_EQ(m_pclManager->nGetNbTables(), 1u) << "the copy still reads it";
      pclCopie.reset();
    } else {
      pclCopie.reset();
      // Back to the number before the copy: the copy returned what it had taken and nothing of the
      // source's.
      EXPECT_EQ(pclT->nGetRefQBManager(), nRefAvant);
      m_tabContextes.clear();
    }
    EXPECT_EQ(m_pclManager->nGetNbTables(), 0u) << bSourceDAbord;
  }
}

TEST_F(OuvertureParNom, AFullCopyOfAContextWhoseCurrentFileIsNotRegisteredGivesBackItsSharedTable) {
  // The current file is an access of its own, outside the registry; the
  // name it bears is free in the copy, or held there by the copy of the
  // registered access of that name. Whichever context goes first, nothing
  // stays behind and the shared table goes with the last one.
  for (const bool bNomPris : {false, true}) {
    for (const bool bSourceDAbord : {false, true}) {
      CTableManager* pclSource = pclNouveauContexte();
      CDataAccess* pclUtilisateur = pclOuvreEtCree(pclSource, L"Client");
      pclUtilisateur->vpclCastToTableAccess()->xHAjoute(0);
      // Leaves the name free: the current file opened below will then have no registered access
      // beside it.
      if (!bNomPris) pclSource->CloseDataAccess(pclUtilisateur);
      CDataAccess* pclCourant = pclSource->xpclGetNewDataAccess(L"Client", 0, nullptr, nullptr, 0, 0, 0);
      pclCourant->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, 0, nullptr);
      pclSource->SetLastUsedDataAccess(pclCourant);
      // A new access is in no registry, so the copy cannot find it by walking the keys; it has to
      // follow the last used pointer.
      ASSERT_EQ(nCles(pclSource, pclCourant), 0);
      // Read after xHOuvre, since opening may bind the access to a table made anew.
      CTable* pclT = pclTable(pclCourant);
      ASSERT_NE(pclT, nullptr);
      ASSERT_EQ(m_pclManager->nGetNbTables(), 1u);
      auto pclCopie = std::make_unique<CContext>(99);
      CHashTableBounce clCopies(7);
      clCopies.SetHashVal(&CHashTableBounce::dwPtrHashVal);
      clCopies.SetCmp(&CHashTableBounce::nPtrCompare);
      pclCopie->vxCopyContext(m_tabContextes.back().get(), &clCopies, nullptr, 0);
      CTableManager* pclTMCopie = pclCopie->pclGetTableManager();
      CDataAccess* pclCopieCourant = pclTMCopie->pclGetLastUsedDataAccess();
      ASSERT_NE(pclCopieCourant, nullptr);
      // The copy's current file must be neither of the source's two accesses.
      EXPECT_NE(pclCopieCourant, pclCourant);
      EXPECT_NE(pclCopieCourant, pclUtilisateur);
      EXPECT_EQ(pclTable(pclCopieCourant), pclT);
      EXPECT_TRUE(pclCopieCourant->vxbHLit(1, 1, 0, false));
      // The copy's current file is the access of that name it holds.
      EXPECT_EQ(nCles(pclTMCopie, pclCopieCourant), 2) << bNomPris;
      if (bSourceDAbord) {
        // The source's registry has no key for this access, so it is closed here by its pointer
        // before the contexts go.
        pclSource->CloseDataAccess(pclCourant);
        m_tabContextes.clear();
        EXPECT_EQ(m_pclManager->nGetNbTables(), 1u) << "the copy still reads it";
        pclCopie.reset();
      } else {
        pclCopie.reset();
        EXPECT_EQ(m_pclManager->nGetNbTables(), 1u) << "the source still reads it";
        // The same close in the other order, after the copy has already ended.
        pclSource->CloseDataAccess(pclCourant);
        m_tabContextes.clear();
      }
      // Zero in all four rounds means that no reference was left behind, whether the name was
      // taken or free.
      EXPECT_EQ(m_pclManager->nGetNbTables(), 0u) << bNomPris << bSourceDAbord;
    }
  }
}

TEST_F(OuvertureParNom, TheEngineManagersFullCopyOfAContextGivesBackItsSharedTable) {
  CVJCache* pclCacheAvant = CVJCacheAccess::mg_pclCache;  // the started manager makes its own
  // Cleared before bInit so that the manager makes a cache of its own and does not take over the
  // one already there.
  CVJCacheAccess::mg_pclCache = nullptr;
  ASSERT_TRUE(m_pclManager->bInit());
  for (const bool bSourceDAbord : {false, true}) {
    CTableManager* pclSource = pclNouveauContexte();
    CDataAccess* pcl = pclOuvreEtCree(pclSource, L"Client");
    pcl->vpclCastToTableAccess()->xHAjoute(0);
    _CXErrorModule7 clErreur;
    // The manager makes the copy and keeps track of it, so it must be ended with nReleaseContext
    // and not deleted.
    CContext* pclCopie = m_pclManager->xpclGetCopyOfContext(m_tabContextes.back().get(), 0, &clErreur);
    ASSERT_NE(pclCopie, nullptr) << clErreur.pszGetUserMessage();
    CDataAccess* pclCopieAcces = pclCopie->pclGetTableManager()->pclGetUserDataAccessIfOpened(L"Client");
    ASSERT_NE(pclCopieAcces, nullptr);
    EXPECT_EQ(pclTable(pclCopieAcces), pclTable(pcl));
    EXPECT_TRUE(pclCopieAcces->vxbHLit(1, 1, 0, false));
    if (bSourceDAbord) {
      m_tabContextes.clear();
      EXPECT_EQ(m_pclManager->nGetNbTables(), 1u) << "the copy still reads it";
      // The copy outlives its source here, so its release is what frees the last hold on the
      // table.
      m_pclManager->nReleaseContext(pclCopie, nullptr);
    } else {
      m_pclManager->nReleaseContext(pclCopie, nullptr);
      EXPECT_EQ(m_pclManager->nGetNbTables(), 1u) << "the source still reads it";
      m_tabContextes.clear();
    }
    EXPECT_EQ(m_pclManager->nGetNbTables(), 0u) << bSourceDAbord;
  }
  // The global is cleared before the manager is destroyed, and the former cache is put back after
  // it, once the manager's own cache is no longer in use.
  gpclQBManager = nullptr;
  m_pclManager.reset();
  CVJCacheAccess::mg_pclCache = pclCacheAvant;
}

TEST_F(OuvertureParNom, TheAccessesToADataFileAreClosedByItsPath) {
  CTableManager* pclTM = pclNouveauContexte();
  pclTM->xpclGetUserDataAccess(L"Client", 0, nullptr, 0, 0, 0);
  // A path no access uses: nothing is closed and nothing is raised.
  m_tabContextes.front()->CloseDataAccessClassicFromPhysicalName(m_clDossier.W(L"autre.fic").c_str());
  EXPECT_NE(pclTM->pclGetUserDataAccessIfOpened(L"CL"), nullptr);
  // One path closes the access under both of its keys.
  m_tabContextes.front()->CloseDataAccessClassicFromPhysicalName(m_clDossier.W(L"client.fic").c_str());
  EXPECT_EQ(pclTM->pclGetUserDataAccessIfOpened(L"Client"), nullptr);
  EXPECT_EQ(pclTM->pclGetUserDataAccessIfOpened(L"CL"), nullptr);
  pclTM->xpclGetUserDataAccess(L"Client", 0, nullptr, 0, 0, 0);
  // The same file without its extension: both spellings are recognised.
  m_tabContextes.front()->CloseDataAccessClassicFromPhysicalName(m_clDossier.W(L"client").c_str());
  EXPECT_EQ(pclTM->pclGetUserDataAccessIfOpened(L"Client"), nullptr);
}

TEST_F(OuvertureParNom, AQualifiedItemNameGivesTheItemValueOfTheUserAccess) {
  CTableManager* pclTM = pclNouveauContexte();
  // No access is open at this point. The qualified name opens the user access of Client as a side
  // effect, and the next lines rely on it.
  CItemData* pcl = pclTM->__xpclGetItemData(L"Client.Ville");
  ASSERT_NE(pcl, nullptr);
  CDataAccess* pclAcces = pclTM->pclGetUserDataAccessIfOpened(L"Client");
  ASSERT_NE(pclAcces, nullptr);
  EXPECT_EQ(pclAcces->xpclGetItemData(L"Ville"), pcl);
  // The abbreviation before the dot leads to the same access, and so to the same item value
  // object.
  EXPECT_EQ(pclTM->__xpclGetItemData(L"CL.Nom"), pclAcces->xpclGetItemData(L"Nom"));
  // No table part, an item the table lacks, an unknown table, a query and an empty table name:
  // each gives null and not an error.
  for (const wchar_t* psz : {L"Client", L"Client.Pays", L"Rien.Ville", L"VueN.X", L".Ville"})
    EXPECT_EQ(pclTM->__xpclGetItemData(psz), nullptr) << psz;
}

TEST_F(OuvertureParNom, ATextKeyOfTheAnalysisIsWrittenInATreeOfItsKeySize) {
  EcritAnalyse(L"texte.vjd",
               "analyse T generation=4\n"
               "table Article id=1 abr=AR typebase=100\n"
               "rubrique Article Ref id=11 type=2 taille=12 cle=2\n"
               "rubrique Article Libelle id=12 type=2 taille=40\n");
  CTableManager* pclTM = pclNouveauContexte(L"texte.vjd");
  CDataAccess* pcl = pclOuvreEtCree(pclTM, L"Article");
  pcl->vpclCastToTableAccess()->xHAjoute(0);
  pcl->vpclCastToTableAccess()->xHAjoute(0);
  auto* pclT = dynamic_cast<CTableQB*>(pclTable(pcl));
  ASSERT_NE(pclT, nullptr);
  // Ref is the one item of Article with a key, so there is one tree.
  ASSERT_EQ(pclT->tabGetBTrees().size(), 1u);
  CItem* pclRef = pcl->pclGetTableDesc()->pclGetItem(L"Ref");
  // The tree's key length must follow the item's key size; a different one would cut the keys or
  // read past them.
  EXPECT_EQ(pclT->tabGetBTrees()[0]->nGetKeyLength(), pclRef->nGetKeySize());
  // Two records were added, so the second one can be read.
  EXPECT_TRUE(pcl->vxbHLit(2, 1, 0, false));
}

TEST_F(OuvertureParNom, ATableOfADatabaseServerGetsAServerAccessWithoutASharedTable) {
  EcritAnalyse(L"serveur.vjd",
               "analyse S generation=6\n"
               "connexion 7 nom=Srv type=16 base=B\n"
               "table Distante id=3 abr=DI typebase=103 connexion=7\n"
               "rubrique Distante Code id=31 type=2 taille=10\n");
  CTableManager* pclTM = pclNouveauContexte(L"serveur.vjd");
  CDataAccess* pcl =
      pclTM->xpclGetUserDataAccess(L"DI", 1, nullptr, 1, CTableManager::kFLAG_SANS_SERVEUR, 0);
  // The flag kFLAG_SANS_SERVEUR lets this succeed, whereas the same table asked for without it
  // fails below for lack of a server.
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(pcl->eGetAccessType(), 19);
  EXPECT_STREQ(pcl->pszGetName(), L"Distante");
  EXPECT_EQ(pclTM->pclGetUserDataAccessIfOpened(L"distante"), pcl);
  ASSERT_NE(pcl->pclGetTableDesc(), nullptr);
  EXPECT_NE(pcl->xpclGetItemData(L"Code"), nullptr);
  // Records stay with the server, so the engine manager has no shared table to register.
  EXPECT_EQ(m_pclManager->nGetNbTables(), 0u);
  // Asked of its server, which this context has no connector to reach: the
  // connection's error, and the section is given back whole.
  EXPECT_EQ(TMOT_stErreur([&] { pclTM->xpclGetNewDataAccess(L"Distante", 1, nullptr, nullptr, 1, 0, 0); }).nCode,
            73202u);
  // The error left through the critical section, and its depth must be back to zero.
  EXPECT_EQ(pclTM->nGetCriticalDepth(), 0);
  std::atomic<bool> bEntre{false};
  // Asked from another thread: if this one still held the section, the new thread would wait
  // inside it and the join would never return.
  std::thread([&] {
    pclTM->__IncreaseCritical();
    bEntre = true;
    pclTM->__DecreaseCritical();
  }).join();
  EXPECT_TRUE(bEntre);
}

TEST_F(OuvertureParNom, ADescriptionOfTheProgramOpensOnItsOwnFileAndIsKept) {
  CTableManager* pclTM = pclNouveauContexte();
  CTableDesc* pclDesc = pclTM->xpclGetAnalysisTableDesc(L"Client", true);
  pclDesc->xSetLogicalName(L"Importee");
  // Gives the description a data file of its own; the clone still has client as its physical name,
  // which would open Client's file.
  pclDesc->m_sNomPhysique = L"Importee";
  CDataAccess* pcl = pclTM->xpclGetNewDataAccess(pclDesc, nullptr, 0, 0, 0);
  ASSERT_NE(pcl, nullptr);
  // The file's name is in lower case although the description says Importee.
  EXPECT_EQ(std::wstring(pclTable(pcl)->pszGetName()), m_clDossier.W(L"importee"));
  // Starts on a value that means no single origin, so the check below proves that the call wrote
  // the real one.
  CHashTableDesc::eTABLEDESCORIGINE eOrigine = CHashTableDesc::eORIGINE_TOUTE;
  EXPECT_EQ(pclTM->__pclGetTableDesc(L"importee", &eOrigine), pclTable(pcl)->pclGetTableDesc());
  EXPECT_EQ(eOrigine, CHashTableDesc::eORIGINE_EXTERNE);
  // Closes the access only. The description stays with the context, and its name can be opened
  // afterwards.
  pclTM->CloseDataAccess(pcl);
  // Its name now opens it as any table.
  EXPECT_EQ(pclTable(pclTM->xpclGetUserDataAccess(L"Importee", 0, nullptr, 0, 0, 0))->pclGetTableDesc(),
            pclTM->__pclGetTableDesc(L"Importee", nullptr));
  // The test's own reference, given back after its last use; the context keeps its hold.
  pclDesc->dwRelease();
  CTableDesc* pclSansNom = pclTM->xpclGetAnalysisTableDesc(L"Client", true);
  // Without a logical name there is nothing to keep the description under, and the call refuses it
  // as it does an empty name.
  pclSansNom->xSetLogicalName(L"");
  EXPECT_EQ(TMOT_stErreur([&] { pclTM->xpclGetNewDataAccess(pclSansNom, nullptr, 0, 0, 0); }).nCode, 72121u);
  pclSansNom->dwRelease();
}

TEST_F(OuvertureParNom, ContextsOpeningAndClosingOneFileTogetherKeepItWhole) {
  {
    CTableManager* pclTM = pclNouveauContexte();
    pclOuvreEtCree(pclTM, L"Client")->vpclCastToTableAccess()->xHAjoute(0);
    // Closes all accesses of this context, so the threads start with the file present and no
    // shared table registered.
    pclTM->xCloseDataAccess(L"*");
  }
  constexpr int kFILS = 4;
  std::vector<CTableManager*> tabTM;
  for (int i = 0; i < kFILS; ++i) tabTM.push_back(pclNouveauContexte());
  std::atomic<int> nErreurs{0};
  std::atomic<int> nLus{0};
  std::vector<std::thread> tabFils;
  for (int i = 0; i < kFILS; ++i) {
    tabFils.emplace_back([&, i] {
      // The repeated opening and closing makes the shared table come and go, so that one thread's
      // last release can meet another's first opening.
      for (int n = 0; n < 20; ++n) {
        try {
          CDataAccess* pcl = tabTM[i]->xpclGetUserDataAccess(L"Client", 1, nullptr, 1, 0, 0);
          pcl->xHOuvre(IXStream::ACCESS_LECTURE, 0, nullptr);
          // Counts records really read, not openings; the total below is 4 * 20 = 80.
          if (pcl->vxbHLit(1, 1, 0, false)) ++nLus;
          // Closed in each round and not at the end: this is what lets the table fall back to no
          // holder.
          tabTM[i]->xCloseDataAccess(L"Client");
        } catch (const CXError&) {
          ++nErreurs;
        }
      }
    });
  }
  for (std::thread& cl : tabFils) cl.join();
  EXPECT_EQ(nErreurs.load(), 0);
  EXPECT_EQ(nLus.load(), kFILS * 20);
  // One reference lost among the threads would leave the table registered here.
  EXPECT_EQ(m_pclManager->nGetNbTables(), 0u);
}

TEST_F(OuvertureParNom, ADataSourceClosesWithTheAliasesThatStoodForIt) {
  CTableManager* pclTM = pclNouveauContexte();
  pclTM->xpclGetUserDataAccess(L"Client", 0, nullptr, 0, 0, 0);
  // A table of the analysis is not a data source: the answer is false and its access stays open.
  EXPECT_FALSE(pclTM->bCloseDataSource(L"Client"));
  EXPECT_NE(pclTM->pclGetUserDataAccessIfOpened(L"Client"), nullptr);
  CTableDesc* pclDesc = pclTM->xpclGetAnalysisTableDesc(L"Client", true);
  pclDesc->xSetLogicalName(L"Source");
  pclDesc->m_sNomPhysique = L"source";
  pclTM->xKeepTableDesc(pclDesc);
  pclDesc->dwRelease();
  // Vue1 has no description of its own; the name is resolved to Source when it is opened.
  pclTM->clGetAlias().xInsert(L"Vue1", nullptr, L"Source");
  pclTM->xpclGetUserDataAccess(L"Source", 0, nullptr, 0, 0, 0);
  CDataAccess* pclAlias = pclTM->xpclGetUserDataAccess(L"Vue1", 0, nullptr, 0, 0, 0);
  // The access keeps the alias as its name, although it stands on the table of Source.
  EXPECT_STREQ(pclAlias->pszGetName(), L"Vue1");
  EXPECT_EQ(pclTable(pclAlias), pclTable(pclTM->pclGetUserDataAccessIfOpened(L"Source")));
  EXPECT_TRUE(pclTM->bCloseDataSource(L"Source"));
  EXPECT_EQ(pclTM->pclGetUserDataAccessIfOpened(L"Source"), nullptr);
  EXPECT_EQ(pclTM->pclGetUserDataAccessIfOpened(L"Vue1"), nullptr);
  // The alias has gone with its source: the name now answers for itself, where it stood for Source
  // before.
  EXPECT_STREQ(pclTM->pszGetOriginalName(L"Vue1"), L"Vue1");
}

TEST_F(OuvertureParNom, AContextThatEndsGivesItsSharedTablesBack) {
  CTableManager* pclTM = pclNouveauContexte();
  pclTM->xpclGetUserDataAccess(L"Client", 0, nullptr, 0, 0, 0);
  ASSERT_EQ(m_pclManager->nGetNbTables(), 1u);
  // Nothing was closed by hand, so the end of the context has to give back both the table and the
  // analysis.
  m_tabContextes.clear();
  EXPECT_EQ(m_pclManager->nGetNbTables(), 0u);
  EXPECT_EQ(m_pclManager->nGetNbAnalyses(), 0);
}

TEST_F(OuvertureParNom, ANewAccessLeavesTheSharedTablesCountsAsItFoundThemAtItsClose) {
  // The table held by the user access of a context or by nothing else: each
  // new access adds one reference and one ordinary user, its close takes
  // them back, and the table held by nothing leaves the registry at the
  // last close; contexts' threads opening and closing their new accesses
  // together, and threads sharing one context, end on the same counts.
  CTableManager* pclPremier = pclNouveauContexte();
  pclOuvreEtCree(pclPremier, L"Client")->vpclCastToTableAccess()->xHAjoute(0);
  // Read after the file has been made, since the opening may have replaced the table bound before.
  CTable* pclT = pclTable(pclPremier->pclGetUserDataAccessIfOpened(L"Client"));
  ASSERT_NE(pclT, nullptr);
  const int nRef = pclT->nGetRefQBManager();
  const int nOrdinaires = pclT->nGetUtilisateursOrdinaires();
  {
    CTableManager* pclTM = pclNouveauContexte();
    std::vector<CDataAccess*> tab;
    for (int i = 1; i <= 3; ++i) {
      tab.push_back(pclTM->xpclGetNewDataAccess(L"Client", 1, nullptr, nullptr, 1, 0, 0));
      // A different table here would make the counts below say nothing about the access just made.
      EXPECT_EQ(pclTable(tab.back()), pclT);
      EXPECT_EQ(pclT->nGetRefQBManager(), nRef + i);
      EXPECT_EQ(pclT->nGetUtilisateursOrdinaires(), nOrdinaires + i);
    }
    EXPECT_TRUE(tab.front()->vxbHLit(1, 1, 0, false));
    for (std::size_t i = 0; i < tab.size(); ++i) {
      pclTM->CloseDataAccess(tab[i]);
      // Worked through for three accesses: after the first close nRef + 2, after the second nRef +
      // 1, after the third nRef again.
      EXPECT_EQ(pclT->nGetRefQBManager(), nRef + 2 - static_cast<int>(i));
      EXPECT_EQ(pclT->nGetUtilisateursOrdinaires(), nOrdinaires + 2 - static_cast<int>(i));
    }
  }
  constexpr int kFILS = 4;
  constexpr int kTOURS = 25;
  std::vector<CTableManager*> tabTM;
  for (int i = 0; i < kFILS; ++i) tabTM.push_back(pclNouveauContexte());
  // Shared by half of the threads, so that the counts are also taken and returned by several
  // threads of a single context.
  CTableManager* pclCommun = pclNouveauContexte();
  std::atomic<int> nErreurs{0};
  std::atomic<int> nLus{0};
  // One thread's work: open, read the record and close, counting errors and not letting them out
  // of the thread.
  const auto Tours = [&](CTableManager* pclTM) {
    for (int n = 0; n < kTOURS; ++n) {
      try {
        CDataAccess* pcl = pclTM->xpclGetNewDataAccess(L"Client", 1, nullptr, nullptr, 1, 0, 0);
        pcl->xHOuvre(IXStream::ACCESS_LECTURE, 0, nullptr);
        if (pclTable(pcl) != nullptr && pcl->vxbHLit(1, 1, 0, false)) ++nLus;
        pclTM->CloseDataAccess(pcl);
      } catch (const CXError&) {
        ++nErreurs;
      }
    }
  };
  // The round with the table held must come first: it uses the access of pclPremier, which the
  // second round closes.
  for (const bool bTenue : {true, false}) {
    SCOPED_TRACE(bTenue ? "held by a user access" : "held by nothing else");
    if (!bTenue) pclPremier->xCloseDataAccess(L"*");
    EXPECT_EQ(m_pclManager->nGetNbTables(), bTenue ? 1u : 0u);
    // The reads are counted anew for each round, while the errors keep adding up and are expected
    // to be zero both times.
    nLus = 0;
    std::vector<std::thread> tabFils;
    for (int i = 0; i < kFILS; ++i) {
      // Two threads per turn, one on a context of its own and one on the common one: 2 * 4 threads
      // of 25 rounds give the 200 reads expected below.
      tabFils.emplace_back([&, i] { Tours(tabTM[i]); });
      tabFils.emplace_back([&] { Tours(pclCommun); });
    }
    for (std::thread& cl : tabFils) cl.join();
    EXPECT_EQ(nErreurs.load(), 0);
    EXPECT_EQ(nLus.load(), 2 * kFILS * kTOURS);
    // In the second round the table has ended and pclT is dangling, so the counts are read only
    // while the user access holds it.
    if (bTenue) {
      EXPECT_EQ(pclT->nGetRefQBManager(), nRef);
      EXPECT_EQ(pclT->nGetUtilisateursOrdinaires(), nOrdinaires);
    }
    EXPECT_EQ(m_pclManager->nGetNbTables(), bTenue ? 1u : 0u);
  }
}

}  // namespace vj

namespace vj {

TEST_F(OuvertureParNom, AMemoryTableOpensByNameAsTheContextsOwnTable) {
  CTableManager* pclTM = pclNouveauContexte();
  // A description of the program with the memory data type.
  CTableDesc* pclDesc = pclTM->xpclGetAnalysisTableDesc(L"Client", true);
  pclDesc->xSetLogicalName(L"Memo");
  // The copy still bears the abbreviation CL; it is emptied so that the new table does not claim a
  // key of Client.
  pclDesc->xSetAbbreviation(L"");
  pclDesc->m_eTypeDonnees = 4;
  pclTM->__xKeepTableDesc(pclDesc, L"Memo", CHashTableDesc::eORIGINE_EXTERNE);
  pclDesc->dwRelease();
  CDataAccess* pcl = nullptr;
  try {
    pcl = pclOuvreEtCree(pclTM, L"Memo");
  } catch (const CXError& e) {
    // Reports the engine's code and message, which an exception left to the framework would not
    // show.
    FAIL() << e.nGetUserErrorCode() << " " << testing::PrintToString(std::wstring(e.pszGetUserMessage()));
  }
  CTable* pclT = pclTable(pcl);
  ASSERT_NE(pclT, nullptr);
  EXPECT_EQ(pclT->eGetDataType(), 4);
  try {
    pcl->vpclCastToTableAccess()->xHAjoute(0);
    CDataAccess* pclAutre = pclTM->xpclGetNewDataAccess(L"Memo", 1, nullptr, nullptr, 1, 0, 0);
    // Within one context the name leads to one memory table, so the record added through the first
    // access can be read through this one.
    EXPECT_EQ(pclTable(pclAutre), pclT);
    pclAutre->xHOuvre(IXStream::ACCESS_LECTURE, 0, nullptr);
    EXPECT_TRUE(pclAutre->vxbHLit(1, 1, 0, false));
    pclTM->CloseDataAccess(pclAutre);
  } catch (const CXError& e) {
    FAIL() << e.nGetUserErrorCode() << " " << testing::PrintToString(std::wstring(e.pszGetUserMessage()));
  }
  // No file: the table lives in the process only.
  EXPECT_FALSE(TMOT_bExiste(m_clDossier.A("memo.fic")));
  // Another context has a table of its own under that name, which the
  // language writes without opening it first.
  CTableManager* pclAutreTM = pclNouveauContexte();
  CContext* pclAutreContexte = m_tabContextes.back().get();
  CTableDesc* pclAutreDesc = pclAutreTM->xpclGetAnalysisTableDesc(L"Client", true);
  pclAutreDesc->xSetLogicalName(L"Memo");
  pclAutreDesc->xSetAbbreviation(L"");
  pclAutreDesc->m_eTypeDonnees = 4;
  // The same name and type as in the first context, but kept by this one, which makes a separate
  // table below.
  pclAutreTM->__xKeepTableDesc(pclAutreDesc, L"Memo", CHashTableDesc::eORIGINE_EXTERNE);
  pclAutreDesc->dwRelease();
  // The table was never opened by hand: adding by name has to open and create it. On failure, the
  // context's error code is printed.
  EXPECT_TRUE(pclAutreContexte->bHAjoute(L"Memo", 0)) << pclAutreContexte->pclGetContextError()->nGetUserErrorCode();
  EXPECT_TRUE(pclAutreContexte->bHAjoute(L"Memo", 0x8000)) << pclAutreContexte->pclGetContextError()->nGetUserErrorCode();
  CDataAccess* pclAutre = pclAutreTM->pclGetUserDataAccessIfOpened(L"Memo");
  ASSERT_NE(pclAutre, nullptr);
  // Two tables of one name, one per context, in contrast to the tables on disk, which contexts
  // share.
  EXPECT_NE(pclTable(pclAutre), pclT);
  EXPECT_TRUE(pclAutre->vxbHLit(2, 1, 0, false));
  // Two records here and one in the first context: neither table has seen the other's additions.
  EXPECT_FALSE(pclAutre->vxbHLit(3, 1, 0, false));
  EXPECT_TRUE(pcl->vxbHLit(1, 1, 0, false));
  EXPECT_FALSE(pcl->vxbHLit(2, 1, 0, false));
}

}  // namespace vj

namespace vj {

namespace {

// A machine that counts the contexts it is asked to prepare.
class CVMPreparation final : public CVMSansEffet {
 public:
  explicit CVMPreparation(int nVersion) : m_nVersion(nVersion) {}
  int nGetVersion() override { return m_nVersion; }
  // Records what it was called with and answers true, so that the opening of the analysis goes on.
  bool bOperationContexteQB(IQBContextExtended* pi, CXError* pclErreur, unsigned int nFlags) override {
    m_tabContextes.push_back(pi);
    m_bErreur = pclErreur != nullptr;
    m_nFlags = nFlags;
    return true;
  }
  int m_nVersion;
  std::vector<IQBContextExtended*> m_tabContextes;
  bool m_bErreur = false;
  // Starts on a value the test does not expect, so a zero read later was written by the call.
  unsigned int m_nFlags = 99;
};

// The product code of the run for a scope.
struct STProduit {
  // The product code is static and seen by the whole process, so the former value is kept for the
  // destructor.
  explicit STProduit(int n) : nAvant(CInformationDLL::ms_nCodeProduitExecution) {
    CInformationDLL::ms_nCodeProduitExecution = n;
  }
  // Puts the value back even when a failed assertion leaves the test early.
  ~STProduit() { CInformationDLL::ms_nCodeProduitExecution = nAvant; }
  int nAvant;
};

}  // namespace

TEST_F(OuvertureParNom, AWebRunsMachineTakesPartInOpeningTheAnalysis) {
  struct STCas {
    int nProduit;
    int nVersion;
    bool bAppel;
  };
  // Product 30 calls the machine from version 23 on and not at 22. The value 0x00740016 is also
  // accepted, although its low half, 0x16, is 22, so the whole number counts. Product 1 never
  // calls it here.
  for (const STCas& c : {STCas{30, 0x00740016, true}, STCas{30, 22, false}, STCas{30, 23, true},
                         STCas{1, 0x00740016, false}}) {
    SCOPED_TRACE(testing::Message() << c.nProduit << " " << c.nVersion);
    CVMPreparation clVM(c.nVersion);
    const STProduit stProduit(c.nProduit);
    CContext* pclContexte = ContextesQB::pclNouveauContexte(nullptr);
    // Set before the opening, since the machine is asked during xOpenAnalysis.
    pclContexte->SetVM(&clVM);
    pclContexte->pclGetTableManager()->xOpenAnalysis(m_clDossier.W(L"a.vjd").c_str(), nullptr, nullptr, nullptr);
    // An assertion and not an expectation, because the next lines read the first entry.
    ASSERT_EQ(clVM.m_tabContextes.size(), c.bAppel ? 1u : 0u);
    if (c.bAppel) {
      // The machine receives the interface part of the context, so the context is converted to it
      // before the addresses are compared.
      EXPECT_EQ(clVM.m_tabContextes[0], static_cast<IQBContextExtended*>(pclContexte));
      EXPECT_FALSE(clVM.m_bErreur);
      EXPECT_EQ(clVM.m_nFlags, 0u);
    }
    pclContexte->pclGetTableManager()->CloseCurrentAnalysis();
    // The context stays in the fixture's list after this round, while clVM ends with it, so the
    // pointer must be taken back first.
    pclContexte->SetVM(nullptr);
  }
}

}  // namespace vj

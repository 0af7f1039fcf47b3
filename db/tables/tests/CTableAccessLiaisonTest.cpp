// A table access left without its shared table binds again on the first
// operation that needs it: the context's table manager finds the table of
// its logical name (or opens it on its files) and gives its temporary
// reference back; a name no analysis knows leaves the access unbound.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "db/access/CDataAccess.h"
#include "db/context/CContext.h"
#include "db/files/CFileFic.h"
#include "db/items/CItemData.h"
#include "db/manager/CQBManager.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ModuleBase7.h"
#include "db/table/CCreateParameters.h"
#include "db/table/CTable.h"
#include "db/tables/CTableAccess.h"
#include "db/tables/CTableDesc.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/tests/TableAccessClientTest.h"
#include "tests/support/DossierTemporaire.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/ValeursAny.h"
#include "tests/support/assembleur/analyse/EcrivainAnalyse.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/files/IXStream.h"

namespace vj {

namespace {

unsigned TALT_nErreur(const std::function<void()>& f) {
  try {
    f();
  } catch (const CXError& cl) {
    return cl.nGetUserErrorCode();
  }
  return 0;
}

class LiaisonTableAccess : public test::TableAccessClient {
 protected:
  std::string Nom() const {
    const char* p = reinterpret_cast<const char*>((*m_pclAcces->vpclGetCurrentRecord())[0]);
    return std::string(p, strnlen(p, 10));
  }
};

}  // namespace

TEST_F(LiaisonTableAccess, AnUnboundAccessBindsToItsNamesTableOnTheFirstOperation) {
  Ajoute("MARTIN");
  Ajoute("DUPONT");
  CTable* pclTable = m_pclAcces->pclGetTable();
  ASSERT_NE(pclTable, nullptr);
  const int nReferences = pclTable->nGetRefQBManager();

  // A read by number binds the access to the same shared table again.
  m_pclAcces->xSetTable(nullptr, true);
  EXPECT_EQ(m_pclAcces->pclGetTable(), nullptr);
  m_pclAcces->xHLit(2, 1, 0, false);
  EXPECT_EQ(m_pclAcces->pclGetTable(), pclTable);
  EXPECT_EQ(Nom(), "DUPONT");
  // The table manager's temporary reference went back: only the access's
  // own came with it.
  EXPECT_EQ(pclTable->nGetRefQBManager(), nReferences);

  // So do a browse, a write and a filter.
  m_pclAcces->xSetTable(nullptr, true);
  m_pclAcces->xHLitxxx(L"Nom", CTable::PARSE_PREMIER, 1, CTableAccess::kOPT_LIRE);
  EXPECT_EQ(m_pclAcces->pclGetTable(), pclTable);
  EXPECT_EQ(Nom(), "DUPONT");
  m_pclAcces->xSetTable(nullptr, true);
  Ajoute("DURAND");
  EXPECT_EQ(m_pclAcces->pclGetTable(), pclTable);
  m_pclAcces->xHLit(3, 1, 0, false);
  EXPECT_EQ(Nom(), "DURAND");
  m_pclAcces->xSetTable(nullptr, true);
  EXPECT_EQ(m_pclAcces->xpzHFiltre(L"Nom", "DU", 2, true, "DU", 2, true, nullptr, 0), L"Nom");
  EXPECT_EQ(m_pclAcces->pclGetTable(), pclTable);
  m_pclAcces->xSetTable(nullptr, true);
  m_pclAcces->xDefineTable();
  EXPECT_EQ(m_pclAcces->pclGetTable(), pclTable);
  EXPECT_EQ(pclTable->nGetRefQBManager(), nReferences);
}

TEST_F(LiaisonTableAccess, ANameNoAnalysisKnowsLeavesTheAccessUnbound) {
  CDataAccessParameters* pclParametres = m_pclTM->xpclGetDataAccessParameters(L"Rien", nullptr, true, true);
  auto* pcl = new CTableAccess(L"Rien", pclParametres, m_pclContexte.get(), 0);
  EXPECT_EQ(TALT_nErreur([&] { pcl->xHLit(1, 1, 0, false); }), 70117u);
  EXPECT_EQ(pcl->pclGetTable(), nullptr);
  EXPECT_EQ(TALT_nErreur([&] { pcl->xDefineTable(); }), 70117u);
  EXPECT_EQ(pcl->pclGetTable(), nullptr);
  delete pcl;
  // Without a context there is no table manager to ask.
  auto* pclSeul = new CTableAccess(L"Client", pclParametres, nullptr, 0);
  EXPECT_EQ(TALT_nErreur([&] { pclSeul->xDefineTable(); }), 72326u);
  EXPECT_EQ(pclSeul->pclGetTable(), nullptr);
  delete pclSeul;
}

TEST_F(LiaisonTableAccess, ACloseLeavesTheAccessUnboundAndAnOpenBindsItAgain) {
  Ajoute("MARTIN");
  m_pclAcces->xHLit(1, 1, 0, false);
  m_pclAcces->xpzHFiltre(L"Nom", "M", 1, true, "N", 1, true, nullptr, 0);
  CTable* pclAvant = m_pclAcces->pclGetTable();
  EXPECT_TRUE(m_pclAcces->vbIsOpen());
  EXPECT_EQ(m_pclTM->dwGetRefTableByContext(pclAvant), 1u);

  // With a reset the filters go too; the last hold of the shared table
  // goes with the access's.
  m_pclAcces->xHFerme(true, false);
  EXPECT_EQ(m_pclAcces->pclGetTable(), nullptr);
  EXPECT_FALSE(m_pclAcces->vbIsOpen());
  EXPECT_EQ(m_pclAcces->pclGetFilterItem(), nullptr);
  EXPECT_NE(m_pclAcces->byGetState() & CTableAccess::kETAT_MODE_NON_FIXE, 0);
  EXPECT_EQ(m_pclTM->dwGetRefTableByContext(pclAvant), 0u);
  EXPECT_EQ(m_pclManager->nGetNbTables(), 0u);
  m_pclAcces->xHFerme(true, false);  // unbound: nothing

  // The open binds first, on the table of the name made again.
  m_pclAcces->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, 0, nullptr);
  CTable* pclApres = m_pclAcces->pclGetTable();
  ASSERT_NE(pclApres, nullptr);
  EXPECT_TRUE(m_pclAcces->vbIsOpen());
  EXPECT_EQ(m_pclManager->nGetNbTables(), 1u);
  EXPECT_EQ(m_pclTM->dwGetRefTableByContext(pclApres), 1u);
  m_pclAcces->xHLit(1, 1, 0, false);
  EXPECT_EQ(Nom(), "MARTIN");
}

// A close that gives up the last hold of the shared table, then an open:
// the access binds to a table made again, with a description of its own,
// and its item values follow that description's items, so its keys browse
// and search as before.
TEST_F(LiaisonTableAccess, AnOpenAfterACloseReadsTheKeysOfTheTableMadeAgain) {
  Ajoute("MARTIN");
  Ajoute("DUPONT");
  const CTableDesc* pclAvant = m_pclAcces->pclGetTableDesc();
  m_pclAcces->xHFerme(true, false);
  ASSERT_EQ(m_pclManager->nGetNbTables(), 0u);
  m_pclAcces->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, 0, nullptr);
  const CTableDesc* pclApres = m_pclAcces->pclGetTable()->pclGetTableDesc();
  ASSERT_NE(pclApres, pclAvant);
  EXPECT_EQ(m_pclAcces->pclGetTableDesc(), pclApres);
  ASSERT_NE(m_pclAcces->pclGetItemData(L"Nom"), nullptr);
  EXPECT_EQ(m_pclAcces->pclGetItemData(L"Nom")->pclGetItem(), pclApres->pclGetItem(L"Nom"));
  m_pclAcces->xHLitxxx(L"Nom", CTable::PARSE_PREMIER, 1, CTableAccess::kOPT_LIRE);
  EXPECT_EQ(Nom(), "DUPONT");
  m_pclAcces->xHLitxxx(L"Nom", CTable::PARSE_SUIVANT, 1, CTableAccess::kOPT_LIRE);
  EXPECT_EQ(Nom(), "MARTIN");
  m_pclAcces->xHRecherche(L"Nom", "DUPONT", 6, 0x1003, 0);
  EXPECT_TRUE(m_pclAcces->bGetHTrouve());
  EXPECT_EQ(Nom(), "DUPONT");
  // Built on the description its data file stores, the table writes the
  // keys of an add.
  EXPECT_EQ(pclApres->nGetKeyListSize(), 1);
  Ajoute("DURAND");
  m_pclAcces->xHLitxxx(L"Nom", CTable::PARSE_DERNIER, 1, CTableAccess::kOPT_LIRE);
  EXPECT_EQ(Nom(), "MARTIN");
  m_pclAcces->xHLitxxx(L"Nom", CTable::PARSE_PRECEDENT, 1, CTableAccess::kOPT_LIRE);
  EXPECT_EQ(Nom(), "DURAND");
}

// An open closes the access first and binds it again by its name: on the
// same shared table (held meanwhile), so the item values still reach their
// keys. Bit 29 opens the access on the table it is bound to, as it is.
TEST_F(LiaisonTableAccess, AnOpenClosesFirstAndBindsAgainUnlessBit29) {
  Ajoute("MARTIN");
  Ajoute("DUPONT");
  CTable* pclTable = m_pclAcces->pclGetTable();
  const int nReferences = pclTable->nGetRefQBManager();
  m_pclAcces->xHOuvre(IXStream::ACCESS_LECTURE, 0, nullptr);
  EXPECT_EQ(m_pclAcces->pclGetTable(), pclTable);
  EXPECT_EQ(pclTable->nGetRefQBManager(), nReferences);
  EXPECT_TRUE(m_pclAcces->vbIsOpen());
  EXPECT_EQ(m_pclAcces->veGetAccess(), IXStream::ACCESS_LECTURE);
  m_pclAcces->xHLitxxx(L"Nom", CTable::PARSE_PREMIER, 1, CTableAccess::kOPT_LIRE);
  EXPECT_EQ(Nom(), "DUPONT");

  // An access bound to the table under a name no analysis knows: closed
  // first, it cannot bind again, and is left unbound.
  CDataAccessParameters* pclParametres = m_pclTM->xpclGetDataAccessParameters(L"Rien", nullptr, true, true);
  CTableAccess* pclRien = CTableAccess::pclCreateTableAccess(L"Rien", pclTable, pclParametres, m_pclContexte.get(), 1, 0);
  pclRien->xAddItemDatasToDataAccess(pclTable->pclGetTableDesc());
  EXPECT_EQ(TALT_nErreur([&] { pclRien->xHOuvre(IXStream::ACCESS_LECTURE, 0, nullptr); }), 70117u);
  EXPECT_EQ(pclRien->pclGetTable(), nullptr);
  EXPECT_EQ(pclTable->nGetRefQBManager(), nReferences);
  pclRien->xSetTable(pclTable, false);
  pclRien->xHOuvre(IXStream::ACCESS_LECTURE, CTableAccess::kOUVERTURE_SANS_FERMER, nullptr);
  EXPECT_TRUE(pclRien->vbIsOpen());
  EXPECT_TRUE(pclRien->vxbHLit(2, 1, 0, false));
  // A creation closes first too.
  CCreateParameters st;
  st.nOptions = CTableAccess::kCREATION_LIER_SEULEMENT;
  EXPECT_EQ(TALT_nErreur([&] { pclRien->xHCreation(st, nullptr); }), 70117u);
  EXPECT_EQ(pclRien->pclGetTable(), nullptr);
  delete pclRien;
}

// An open or a creation that fails leaves the access closed and unbound,
// the shared table given back; bit 29 leaves it bound as it was.
TEST_F(LiaisonTableAccess, AFailedOpenOrCreationLeavesTheAccessUnbound) {
  auto Echoue = [](const std::function<void()>& f) {
    try {
      f();
    } catch (const CXError&) {
      return true;
    }
    return false;
  };
  Ajoute("MARTIN");
  m_pclAcces->xHFerme(false, false);
  ASSERT_EQ(m_pclManager->nGetNbTables(), 0u);
  m_pclAcces->xDefineTable();
  CTable* pclTable = m_pclAcces->pclGetTable();
  ASSERT_NE(pclTable, nullptr);
  ASSERT_FALSE(m_pclAcces->vbIsOpen());
  // A folder where the data file should be: nothing opens it nor makes it.
  const std::string sFichier = m_clDossier.A("client.fic");
  ASSERT_EQ(std::rename(sFichier.c_str(), m_clDossier.A("garde").c_str()), 0);
  ASSERT_EQ(::mkdir(sFichier.c_str(), 0700), 0);

  // Bit 29: the access stays on the table it was bound to.
  EXPECT_TRUE(Echoue([&] {
    m_pclAcces->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, CTableAccess::kOUVERTURE_SANS_FERMER, nullptr);
  }));
  EXPECT_EQ(m_pclAcces->pclGetTable(), pclTable);
  EXPECT_FALSE(m_pclAcces->vbIsOpen());

  EXPECT_TRUE(Echoue([&] { m_pclAcces->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, 0, nullptr); }));
  EXPECT_EQ(m_pclAcces->pclGetTable(), nullptr);
  EXPECT_EQ(m_pclManager->nGetNbTables(), 0u);
  EXPECT_NE(m_pclAcces->byGetState() & CTableAccess::kETAT_MODE_NON_FIXE, 0);

  CCreateParameters st;
  st.eAccess = IXStream::ACCESS_LECTURE_ECRITURE;
  EXPECT_TRUE(Echoue([&] { m_pclAcces->xHCreationSiInexistant(st); }));
  EXPECT_EQ(m_pclAcces->pclGetTable(), nullptr);
  EXPECT_EQ(m_pclManager->nGetNbTables(), 0u);

  // With the file back, the same access opens it and reads its keys.
  ASSERT_EQ(::rmdir(sFichier.c_str()), 0);
  ASSERT_EQ(std::rename(m_clDossier.A("garde").c_str(), sFichier.c_str()), 0);
  m_pclAcces->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, 0, nullptr);
  EXPECT_TRUE(m_pclAcces->vbIsOpen());
  Ajoute("DUPONT");
  m_pclAcces->xHLitxxx(L"Nom", CTable::PARSE_PREMIER, 1, CTableAccess::kOPT_LIRE);
  EXPECT_EQ(Nom(), "DUPONT");
  m_pclAcces->xHLitxxx(L"Nom", CTable::PARSE_SUIVANT, 1, CTableAccess::kOPT_LIRE);
  EXPECT_EQ(Nom(), "MARTIN");
}

// New journal directories go into the data file's header, whether the
// table is open or closed (opened for it and closed again); a directory
// equal to the recorded one changes nothing.
TEST_F(LiaisonTableAccess, NewJournalDirectoriesAreRecordedInTheDataFile) {
  Ajoute("MARTIN");
  struct STChemins {
    std::wstring sJournal, sOperations, sSauvegarde;
  };
  const auto Fichier = [&] {
    CFileFic clFichier(nullptr);
    clFichier.xOpen(m_clDossier.W(L"client.fic").c_str(), L"", L"", false, 0, 0, CVJFile::FORMAT_AUCUN,
                    IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN,
                    nullptr, 0);
    const CTableDesc* pcl = clFichier.pclGetTableDesc();
    STChemins st{pcl->pszGetSaveTablePath(), pcl->pszGetOperationTablePath(), pcl->pszGetLogBackupPath()};
    clFichier.Close();
    return st;
  };
  m_pclAcces->vxChangeLogOperationPath(L"/jnl", nullptr, L"/sauve");
  EXPECT_STREQ(m_pclAcces->pclGetTable()->pclGetTableDesc()->pszGetSaveTablePath(), L"/jnl");
  EXPECT_STREQ(m_pclAcces->pclGetTableDesc()->pszGetLogBackupPath(), L"/sauve");
  STChemins st = Fichier();
  EXPECT_EQ(st.sJournal, L"/jnl");
  EXPECT_EQ(st.sOperations, L"");
  EXPECT_EQ(st.sSauvegarde, L"/sauve");

  // Bound but closed: opened for the change and closed again.
  m_pclAcces->xHFerme(false, false);
  m_pclAcces->xDefineTable();
  ASSERT_FALSE(m_pclAcces->vbIsOpen());
  m_pclAcces->vxChangeLogOperationPath(L"/jnl2", L"/ope", nullptr);
  EXPECT_FALSE(m_pclAcces->vbIsOpen());
  st = Fichier();
  EXPECT_EQ(st.sJournal, L"/jnl2");
  EXPECT_EQ(st.sOperations, L"/ope");
  m_pclAcces->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, 0, nullptr);
  m_pclAcces->xHLit(1, 1, 0, false);
  EXPECT_EQ(Nom(), "MARTIN");
}

// The journal directories a data file records survive its reopening: the
// reopened table shows them, and its next header rewrite keeps those it
// does not change.
TEST_F(LiaisonTableAccess, RecordedJournalDirectoriesSurviveAReopenAndAHeaderRewrite) {
  Ajoute("MARTIN");
  // The journal, operation, journal backup and replication directories, in
  // one text.
  using STChemins = std::wstring;
  const auto Chemins = [](const CTableDesc* pcl) {
    return std::wstring(pcl->pszGetSaveTablePath()) + L"|" + pcl->pszGetOperationTablePath() + L"|" +
           pcl->pszGetLogBackupPath() + L"|" + pcl->pszGetReplicationPath();
  };
  const auto Fichier = [&](const wchar_t* pszSubstitution) {
    CFileFic clFichier(nullptr);
    clFichier.xOpen(m_clDossier.W(L"client.fic").c_str(), L"", L"", false, 0, 0, CVJFile::FORMAT_AUCUN,
                    IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN,
                    nullptr, 0);
    CTableDesc* pcl = clFichier.pclGetTableDesc();
    // What opening a table on its file does to the description read.
    if (pszSubstitution != nullptr) pcl->xSetSubstDirectory(pszSubstitution);
    STChemins st = Chemins(pcl);
    clFichier.Close();
    return st;
  };
  const auto Rouvre = [&] {
    m_pclAcces->xHFerme(false, false);
    m_pclContexte.reset();
    m_pclContexte = std::make_unique<CContext>(1u);
    m_pclContexte->FixeAutoCreateMode(true);
    m_pclTM = m_pclContexte->pclGetTableManager();
    m_pclTM->pclGetDefaultParameters()->xSetDirectory(m_clDossier.wChemin().c_str(), false);
    m_pclTM->xOpenAnalysis(m_clDossier.W(L"a.vjd").c_str(), nullptr, nullptr, nullptr);
    CDataAccess* pcl = m_pclTM->xpclGetUserDataAccess(L"Client", 1, nullptr, 1, 0, 0);
    pcl->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, 0, nullptr);
    m_pclAcces = pcl->vpclCastToTableAccess();
  };
  m_pclAcces->vxChangeLogOperationPath(L"/jnl", L"/ope", L"/sauve");
  m_pclAcces->vxChangeReplicationPath(L"/repl");
  const STChemins stAttendu = L"/jnl|/ope|/sauve|/repl";
  EXPECT_EQ(Fichier(nullptr), stAttendu);
  EXPECT_EQ(Fichier(L"/ailleurs"), stAttendu);
  Rouvre();
  ASSERT_NE(m_pclAcces, nullptr);
  EXPECT_EQ(Chemins(m_pclAcces->pclGetTable()->pclGetTableDesc()), stAttendu);
  // A rewrite of the header for one directory keeps the others.
  m_pclAcces->vxChangeLogOperationPath(L"/jnl2", nullptr, nullptr);
  const STChemins stApres = L"/jnl2|/ope|/sauve|/repl";
  EXPECT_EQ(Fichier(nullptr), stApres);
  Rouvre();
  ASSERT_NE(m_pclAcces, nullptr);
  EXPECT_EQ(Chemins(m_pclAcces->pclGetTable()->pclGetTableDesc()), stApres);
  EXPECT_EQ(Fichier(nullptr), stApres);
  m_pclAcces->xHLit(1, 1, 0, false);
  EXPECT_EQ(Nom(), "MARTIN");
}

// The context's directory substitutions: a declared directory gives its
// substitute, the main-directory marker the substituted main directory.
TEST_F(LiaisonTableAccess, TheDirectorySubstitutionReplacesDeclaredDirectoriesAndTheMainMarker) {
  m_pclTM->xHSubstRep(L"/jnl", L"/ailleurs/jnl/");
  m_pclTM->xHSubstRep(L"/base", L"  /donnees/  ");
  struct STCas {
    const wchar_t* pszRepertoire;
    const wchar_t* pszPrincipal;
    const wchar_t* pszAttendu;
  };
  const STCas tabCas[] = {
      {L"/jnl", L"/base", L"/ailleurs/jnl"},
      {L"/jnl/", L"/base", L"/ailleurs/jnl"},
      {L"/autre", L"/base", L"/autre"},
      {L"<MAIN_QB_DIR>/ope", L"/base", L"/donnees/ope"},
      {L"<MAIN_QB_DIR>/ope", L"/rien", L"/rien/ope"},
      {L"<MAIN_QB_DIR>/ope", L"", L"./ope"},
      {L"", L"/base", L"."},
      {nullptr, nullptr, L"."},
  };
  for (const STCas& st : tabCas) {
    std::wstring s = L"x";
    m_pclTM->GetSubstDirectory(L"Client", st.pszRepertoire, st.pszPrincipal, &s);
    EXPECT_EQ(s, st.pszAttendu) << (st.pszRepertoire != nullptr ? st.pszRepertoire : L"(null)");
  }
  // "." has a substitute too; an empty substitute cancels one.
  m_pclTM->xHSubstRep(L".", L"/courant");
  std::wstring s;
  m_pclTM->GetSubstDirectory(L"Client", L"<MAIN_QB_DIR>/ope", nullptr, &s);
  EXPECT_EQ(s, L"/courant/ope");
  m_pclTM->xHSubstRep(L"/jnl", L"");
  EXPECT_STREQ(m_pclTM->pszGetSubstDir(L"/jnl"), L"/jnl");
  // Results are cut to the width of a path.
  const std::wstring sLong(400, L'a');
  m_pclTM->GetSubstDirectory(L"Client", sLong.c_str(), nullptr, &s);
  EXPECT_EQ(s.size(), 261u);
}

// A new data file records the journal directories the program chose for
// the access, passed through the context's substitutions.
TEST_F(LiaisonTableAccess, ACreatedDataFileRecordsTheAccessJournalDirectoriesAfterSubstitution) {
  m_pclAcces->xHFerme(false, false);
  m_pclContexte.reset();
  for (const char* psz : {"client.fic", "client.ndx", "client.mmo", "client.ftx"}) std::remove(m_clDossier.A(psz).c_str());
  m_pclContexte = std::make_unique<CContext>(1u);
  m_pclContexte->FixeAutoCreateMode(true);
  m_pclTM = m_pclContexte->pclGetTableManager();
  m_pclTM->pclGetDefaultParameters()->xSetDirectory(m_clDossier.wChemin().c_str(), false);
  m_pclTM->xOpenAnalysis(m_clDossier.W(L"a.vjd").c_str(), nullptr, nullptr, nullptr);
  m_pclTM->xHSubstRep(L"/jnl", L"/ailleurs/jnl");
  m_pclTM->xHSubstRep(L".", L"/base");
  m_pclTM->xpclGetDataAccessParameters(L"Client", nullptr, true, true)
      ->xSetPathJNL(L"/jnl", L"<MAIN_QB_DIR>/ope", L"/sauve");
  CDataAccess* pcl = m_pclTM->xpclGetUserDataAccess(L"Client", 1, nullptr, 1, 0, 0);
  pcl->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, 0, nullptr);
  m_pclAcces = pcl->vpclCastToTableAccess();
  ASSERT_NE(m_pclAcces, nullptr);
  const auto Chemins = [](const CTableDesc* pclDesc) {
    return std::wstring(pclDesc->pszGetSaveTablePath()) + L"|" + pclDesc->pszGetOperationTablePath() + L"|" +
           pclDesc->pszGetLogBackupPath() + L"|" + pclDesc->pszGetReplicationPath();
  };
  const std::wstring sAttendu = L"/ailleurs/jnl|/base/ope|/sauve|";
  EXPECT_EQ(Chemins(m_pclAcces->pclGetTable()->pclGetTableDesc()), sAttendu);
  Ajoute("MARTIN");
  CFileFic clFichier(nullptr);
  clFichier.xOpen(m_clDossier.W(L"client.fic").c_str(), L"", L"", false, 0, 0, CVJFile::FORMAT_AUCUN,
                  IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN,
                  nullptr, 0);
  EXPECT_EQ(Chemins(clFichier.pclGetTableDesc()), sAttendu);
  clFichier.Close();
}

TEST_F(LiaisonTableAccess, LockingARecordNeedsOneThatExists) {
  Ajoute("MARTIN");
  CDataAccess* pclNouveau = m_pclTM->xpclGetNewDataAccess(L"Client", 0, nullptr, nullptr, 0, 0, 0);
  CTableAccess* pcl = pclNouveau->vpclCastToTableAccess();
  ASSERT_NE(pcl, nullptr);
  pcl->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, 0, nullptr);
  EXPECT_EQ(TALT_nErreur([&] { pcl->xHBloqueNumEnr(0, 2); }), 70403u);
  EXPECT_EQ(TALT_nErreur([&] { pcl->xHBloqueNumEnr(5, 2); }), 70412u);
  EXPECT_EQ(TALT_nErreur([&] { pcl->xHDebloqueNumEnr(5); }), 70412u);
  EXPECT_EQ(TALT_nErreur([&] { pcl->xHBloqueNumEnr(1, 2); }), 0u);
  EXPECT_EQ(TALT_nErreur([&] { pcl->xHDebloqueNumEnr(1); }), 0u);
  // Record 0 is the original record's.
  m_pclAcces->xHLit(1, 1, 0, false);
  EXPECT_EQ(TALT_nErreur([&] { m_pclAcces->xHBloqueNumEnr(0, 3); }), 0u);
  EXPECT_EQ(TALT_nErreur([&] { m_pclAcces->xHBloqueNumEnr(0, 0); }), 0u);
  m_pclTM->CloseDataAccess(pclNouveau);
}

TEST_F(LiaisonTableAccess, FileLocksAndPropertiesBindTheAccessFirst) {
  test::CFakeStrMemAlloc clMemoire;
  test::CInstalleStrMemAlloc clAlloc(&clMemoire);
  Ajoute("MARTIN");
  CTable* pclTable = m_pclAcces->pclGetTable();
  m_pclAcces->xSetTable(nullptr, true);
  CAny cl;
  _CXErrorModule7 e;
  ASSERT_TRUE(m_pclAcces->vbGetPropFile(0, &cl, &e));
  EXPECT_EQ(m_pclAcces->pclGetTable(), pclTable);
  EXPECT_EQ(std::wstring(test::ChaineW(cl).pszGet()), L"client");
  // The local table reads its generation from its open data file.
  EXPECT_TRUE(m_pclAcces->vbGetPropGenerationNumber(0, &cl, &e));
  EXPECT_EQ(e.nGetUserErrorCode(), 0u);
  ASSERT_TRUE(m_pclAcces->vbGetPropFillTerminated(0, &cl, &e));
  int n = 0;
  ASSERT_EQ(cl.nGetINT(&n), 0);
  EXPECT_EQ(n, 1);

  m_pclAcces->xSetTable(nullptr, true);
  EXPECT_EQ(TALT_nErreur([&] { (void)m_pclAcces->xeHBloqueFichier(3, 0); }), 0u);
  EXPECT_EQ(m_pclAcces->pclGetTable(), pclTable);
  EXPECT_EQ(TALT_nErreur([&] { m_pclAcces->xHDebloqueFichier(0); }), 0u);

  // A name no analysis knows: the binding's error, and false.
  CDataAccessParameters* pclParametres = m_pclTM->xpclGetDataAccessParameters(L"Rien", nullptr, true, true);
  auto* pclRien = new CTableAccess(L"Rien", pclParametres, m_pclContexte.get(), 0);
  _CXErrorModule7 eRien;
  EXPECT_FALSE(pclRien->vbGetPropDirectory(0, &cl, &eRien));
  EXPECT_EQ(eRien.nGetUserErrorCode(), 70117u);
  EXPECT_FALSE(pclRien->vbGetPropFile(0, &cl, nullptr));
  EXPECT_FALSE(pclRien->vbAutoIndexing(10));
  delete pclRien;
}

TEST_F(LiaisonTableAccess, AReopenTakesTheTablesModeUnlessTheModeIsFixed) {
  Ajoute("MARTIN");
  CTable* pclTable = m_pclAcces->pclGetTable();
  // The files were made by the open, which leaves the mode unfixed; an
  // explicit open on them fixes read-write: a reopen keeping it leaves it.
  EXPECT_NE(m_pclAcces->byGetState() & CTableAccess::kETAT_MODE_NON_FIXE, 0);
  m_pclAcces->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, 0, nullptr);
  ASSERT_EQ(m_pclAcces->byGetState() & CTableAccess::kETAT_MODE_NON_FIXE, 0);
  m_pclAcces->vxReOpen(IXStream::ACCESS_LECTURE, true);
  EXPECT_EQ(m_pclAcces->veGetAccess(), IXStream::ACCESS_LECTURE_ECRITURE);
  EXPECT_EQ(pclTable->eGetAccess(), IXStream::ACCESS_LECTURE);
  // Otherwise the access follows the table, state bit 0 taking the flag.
  m_pclAcces->vxReOpen(IXStream::ACCESS_LECTURE, false);
  EXPECT_EQ(m_pclAcces->veGetAccess(), IXStream::ACCESS_LECTURE);
  EXPECT_EQ(m_pclAcces->byGetState() & CTableAccess::kETAT_MODE_NON_FIXE, 0);
  m_pclAcces->vxReOpen(IXStream::ACCESS_LECTURE_ECRITURE, false);
  EXPECT_EQ(m_pclAcces->veGetAccess(), IXStream::ACCESS_LECTURE_ECRITURE);
  m_pclAcces->xHLit(1, 1, 0, false);
  EXPECT_EQ(Nom(), "MARTIN");
  // A reopen that cannot bind fails, the access left unbound.
  CDataAccessParameters* pclParametres = m_pclTM->xpclGetDataAccessParameters(L"Rien", nullptr, true, true);
  auto* pclRien = new CTableAccess(L"Rien", pclParametres, m_pclContexte.get(), 0);
  EXPECT_EQ(TALT_nErreur([&] { pclRien->vxReOpen(IXStream::ACCESS_LECTURE, false); }), 70117u);
  EXPECT_EQ(pclRien->pclGetTable(), nullptr);
  pclRien->xReOpenSameMode();  // not open: nothing
  delete pclRien;
}

TEST_F(LiaisonTableAccess, ACreationBindsAClosedAccessAndEmptiesTheFiles) {
  Ajoute("MARTIN");
  m_pclAcces->xHFerme(false, false);
  ASSERT_EQ(m_pclAcces->pclGetTable(), nullptr);
  // Bit 31 binds only.
  CCreateParameters st;
  st.nOptions = CTableAccess::kCREATION_LIER_SEULEMENT;
  m_pclAcces->xHCreation(st, nullptr);
  EXPECT_NE(m_pclAcces->pclGetTable(), nullptr);
  m_pclAcces->xHFerme(false, false);
  st.nOptions = 0;
  m_pclAcces->xHCreation(st, nullptr);
  ASSERT_NE(m_pclAcces->pclGetTable(), nullptr);
  EXPECT_NE(m_pclAcces->byGetState() & CTableAccess::kETAT_MODE_NON_FIXE, 0);
  EXPECT_EQ(m_pclAcces->veGetAccess(), m_pclAcces->pclGetTable()->eGetAccess());
  m_pclAcces->xHLit(1, 1, 0, false);
  EXPECT_TRUE(m_pclAcces->bGetHEnDehors());
  Ajoute("DUPONT");
  m_pclAcces->xHLit(1, 1, 0, false);
  EXPECT_EQ(Nom(), "DUPONT");
}

}  // namespace vj

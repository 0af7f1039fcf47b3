// A context's access to a shared table over a real data file: its birth and
// binding, the roles of its records, reads by number, record states, the
// records kept after a modification conflict, and its end.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "db/access/CDataAccessParameters.h"
#include "db/files/CLocks.h"
#include "db/files/CQBFile.h"
#include "db/items/CItemData.h"
#include "db/module/ErreursQB.h"
#include "db/tables/CTableAccess.h"
#include "db/tables/tests/TableAccesLocaleTest.h"
#include "util/containers/CHashTableBounce.h"
#include "tests/support/ErreurDe.h"
#include "util/errors/CXError.h"

namespace vj::test {

namespace {

class TableAcces : public TableAccesLocale {
 protected:
  void SetUp() override {
    TableAccesLocale::SetUp();
    CTableDesc* pcl = pclDescriptionTest();
    pcl->dwAddRef();
    Prepare(pcl, L"client");
  }
  template <typename F>
  static unsigned nErreur(F&& f) {
    return nErreurDe(f);
  }
};

}  // namespace

TEST_F(TableAcces, ANewAccessIsBoundNotFoundAndOutOfRange) {
  EXPECT_EQ(m_pclAcces->pclGetTable(), m_pclTable);
  EXPECT_EQ(m_pclTable->nGetRefQBManager(), 3);  // the test's, the writer's, its own
  EXPECT_EQ(m_pclAcces->eGetAccessType(), 0);
  EXPECT_EQ(m_pclAcces->byGetState(), 0x37);
  EXPECT_TRUE(m_pclAcces->vbGereNDX());
  EXPECT_TRUE(m_pclAcces->vbFillTerminated());
  EXPECT_FALSE(m_pclAcces->bGetHTrouve());
  EXPECT_TRUE(m_pclAcces->bGetHEnDehors());
  ASSERT_NE(m_pclAcces->vpclGetCurrentRecord(), nullptr);
  ASSERT_NE(m_pclAcces->vpclGetOriginalRecord(), nullptr);
  EXPECT_NE(m_pclAcces->vpclGetCurrentRecord(), m_pclAcces->vpclGetOriginalRecord());
  EXPECT_EQ(m_pclAcces->llHNumEnr(), -1);
  EXPECT_GT(m_pclAcces->vnSizeOf(), sizeof(CTableAccess));
  m_pclAcces->vSetGestionIndex(false);
  EXPECT_EQ(m_pclAcces->byGetState(), 0x07);
}

// Binding gives the table the parameters' mode and lock method: one user
// by default (the files then held whole), several when they ask for it; an
// access without parameters leaves the table as it was made.
TEST_F(TableAcces, BindingUsesTheTableInTheParametersMode) {
  EXPECT_EQ(m_pclTable->eGetMode(), CQBFile::HMODE_MULTI);
  auto* pclParametres = new CDataAccessParameters();
  pclParametres->dwAddRef();  // the test's
  CTableAccess* pclSeul = CTableAccess::pclCreateTableAccess(L"CLIENT", m_pclTable, pclParametres, &m_clContexte, 1, 0);
  EXPECT_EQ(m_pclTable->eGetMode(), CQBFile::HMODE_MONO);
  EXPECT_EQ(m_pclTable->eGetLockMethod(), CDataAccessParameters::kMETHODE_DEFAUT);
  EXPECT_TRUE(m_pclTable->pclGetFic()->pclGetLocks()->bMonoUser());
  // Bound again after a close: the parameters' mode again.
  pclParametres->SetLockMode(CQBFile::HMODE_MULTI);
  pclParametres->SetLockMethode(1021);
  pclSeul->xSetTable(nullptr, false);
  pclSeul->xSetTable(m_pclTable, false);
  EXPECT_EQ(m_pclTable->eGetMode(), CQBFile::HMODE_MULTI);
  EXPECT_EQ(m_pclTable->eGetLockMethod(), 1021);
  EXPECT_FALSE(m_pclTable->pclGetFic()->pclGetLocks()->bMonoUser());
  m_pclTable->xDeleteAllLocks(pclSeul, 11);
  delete pclSeul;
  pclParametres->dwRelease();
}

TEST_F(TableAcces, RecordZeroWithoutACurrentRecordIs70403) {
  EXPECT_EQ(nErreur([&] { m_pclAcces->xHLit(0, 1, 0, false); }), 70403u);
  EXPECT_EQ(nErreur([&] { m_pclAcces->xCurrentRecordMustBeDefined(); }), 70403u);
  EXPECT_EQ(m_pclAcces->_xllGetRealRecNum(7), 7);
}

TEST_F(TableAcces, ReadsByNumberAndRecordZero) {
  ASSERT_EQ(Ajoute("DUPONT"), 1);
  ASSERT_EQ(Ajoute("MARTIN"), 2);
  m_pclAcces->xHLit(2, 1, 0, false);
  EXPECT_FALSE(m_pclAcces->bGetHEnDehors());
  EXPECT_EQ(m_pclAcces->llHNumEnr(), 2);
  EXPECT_EQ(m_pclAcces->vpclGetOriginalRecord()->vllGetRecnum(), 2);
  EXPECT_EQ(Nom(m_pclAcces->vpclGetCurrentRecord()), "MARTIN");
  EXPECT_EQ(m_pclAcces->vpclGetNextCurrentRecord(), nullptr);
  // 0 reads the original record's number again.
  m_pclAcces->xHLit(1, 1, 0, false);
  m_pclAcces->xHLit(0, 1, 0, false);
  EXPECT_EQ(Nom(m_pclAcces->vpclGetCurrentRecord()), "DUPONT");
  // Beyond the file: no error, out of range, the current record kept.
  EXPECT_EQ(nErreur([&] { m_pclAcces->xHLit(9, 1, 0, false); }), 0u);
  EXPECT_TRUE(m_pclAcces->bGetHEnDehors());
  EXPECT_EQ(m_pclAcces->llHNumEnr(), 1);
  EXPECT_EQ(Nom(m_pclAcces->vpclGetCurrentRecord()), "DUPONT");
}

TEST_F(TableAcces, TheRecordReadAheadIsCurrentUntilTheStepEnds) {
  ASSERT_EQ(Ajoute("DUPONT"), 1);
  // The table reads ahead into the access.
  m_pclTable->xHLit(m_pclAcces, 1, 1, 0, nullptr);
  CRecord* pcl = m_pclAcces->vpclGetNextCurrentRecord();
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(m_pclAcces->vpclGetCurrentRecord(), pcl);
  m_pclAcces->_vxCopyAndFreeNextCurrentRecord(false, false);
  EXPECT_EQ(m_pclAcces->vpclGetNextCurrentRecord(), nullptr);
  EXPECT_NE(m_pclAcces->vpclGetCurrentRecord(), pcl);
  EXPECT_EQ(Nom(m_pclAcces->vpclGetCurrentRecord()), "DUPONT");
}

TEST_F(TableAcces, AFillRecordIsTheCurrentRecordOfTheThreadThatInstalledItAlone) {
  ASSERT_EQ(Ajoute("DUPONT"), 1);
  m_pclAcces->xHLit(1, 1, 0, false);
  CRecord* pclPropre = m_pclAcces->vpclGetCurrentRecord();
  ASSERT_NE(pclPropre, nullptr);
  CRecord* pclRemplissage = m_pclEcrivain->vpclGetCurrentRecord();
  ASSERT_NE(pclRemplissage, pclPropre);
  // A filling thread installs its record: the current record there, while
  // a reader of the rows already filled keeps its own values.
  CRecord* pclVuParLeRemplissage = nullptr;
  CRecord* pclVuParLeLecteur = nullptr;
  std::thread clRemplissage([&] {
    m_pclAcces->SetFillRecord(pclRemplissage);
    pclVuParLeRemplissage = m_pclAcces->vpclGetCurrentRecord();
    std::thread clLecteur([&] { pclVuParLeLecteur = m_pclAcces->vpclGetCurrentRecord(); });
    clLecteur.join();
  });
  clRemplissage.join();
  EXPECT_EQ(pclVuParLeRemplissage, pclRemplissage);
  EXPECT_EQ(pclVuParLeLecteur, pclPropre);
  EXPECT_EQ(m_pclAcces->vpclGetCurrentRecord(), pclPropre);
  m_pclAcces->SetFillRecord(nullptr);
  EXPECT_EQ(m_pclAcces->vpclGetCurrentRecord(), pclPropre);
}

// The record an item value, a fill or a step reads in line is the one the
// access answers when asked, in each of the states that answer follows: its
// own record, a step's record read ahead, a fill record on the thread that
// installed it and on another, and after the step.
TEST_F(TableAcces, TheCurrentRecordReadInLineIsTheOneTheAccessAnswers) {
  ASSERT_EQ(Ajoute("DUPONT"), 1);
  ASSERT_EQ(Ajoute("MARTIN"), 2);
  const CDataAccess* pclDonnees = m_pclAcces;
  EXPECT_TRUE(pclDonnees->bEstTableAccess());
  const auto Meme = [&](const char* pszCas) {
    SCOPED_TRACE(pszCas);
    ASSERT_NE(pclDonnees->vpclGetCurrentRecord(), nullptr);
    EXPECT_EQ(pclRecordCourantDe(pclDonnees), pclDonnees->vpclGetCurrentRecord());
  };
  Meme("its own record");
  m_pclAcces->xHLit(1, 1, 0, false);
  Meme("a record read");
  m_pclTable->xHLit(m_pclAcces, 2, 1, 0, nullptr);
  ASSERT_NE(m_pclAcces->vpclGetNextCurrentRecord(), nullptr);
  Meme("a step's record read ahead");
  EXPECT_EQ(pclRecordCourantDe(pclDonnees), m_pclAcces->vpclGetNextCurrentRecord());
  m_pclAcces->_vxCopyAndFreeNextCurrentRecord(false, false);
  Meme("after the step");
  EXPECT_EQ(Nom(pclRecordCourantDe(pclDonnees)), "MARTIN");
  CRecord* pclRemplissage = m_pclEcrivain->vpclGetCurrentRecord();
  std::thread clRemplissage([&] {
    m_pclAcces->SetFillRecord(pclRemplissage);
    Meme("a fill record on its thread");
    EXPECT_EQ(pclRecordCourantDe(pclDonnees), pclRemplissage);
    std::thread clLecteur([&] {
      Meme("a fill record on another thread");
      EXPECT_NE(pclRecordCourantDe(pclDonnees), pclRemplissage);
    });
    clLecteur.join();
    m_pclAcces->SetFillRecord(nullptr);
  });
  clRemplissage.join();
  Meme("the fill over");
}

TEST_F(TableAcces, ADeletedRecordGivesOnlyItsHeaderAndNumber) {
  ASSERT_EQ(Ajoute("DUPONT"), 1);
  ASSERT_EQ(Ajoute("MARTIN"), 2);
  m_pclAcces->xHLit(1, 1, 0, false);
  Supprime(2);
  m_pclAcces->xHLit(2, 1, 0, false);
  EXPECT_EQ(m_pclAcces->llHNumEnr(), 2);
  EXPECT_TRUE(m_pclAcces->vpclGetCurrentRecord()->bIsDeleted());
  EXPECT_EQ(Nom(m_pclAcces->vpclGetCurrentRecord()), "DUPONT");
}

TEST_F(TableAcces, RecordStates) {
  ASSERT_EQ(Ajoute("DUPONT"), 1);
  ASSERT_EQ(Ajoute("MARTIN"), 2);
  Supprime(2);
  EXPECT_EQ(m_pclAcces->xeHEtat(1, 0), 1);
  EXPECT_EQ(m_pclAcces->xeHEtat(2, 0), 4);
  m_pclAcces->xHLit(1, 1, 0, false);
  EXPECT_FALSE(m_pclAcces->bGetHEnDehors());
  EXPECT_EQ(m_pclAcces->xeHEtat(0, 0), 1);
  EXPECT_EQ(m_pclAcces->xeHEtat(5, 0), 4);
  EXPECT_TRUE(m_pclAcces->bGetHEnDehors());
}

TEST_F(TableAcces, ConflictRecordsAreKeptUntilFreed) {
  ASSERT_EQ(Ajoute("DUPONT"), 1);
  ASSERT_EQ(Ajoute("MARTIN"), 2);
  Supprime(2);
  // Records as read: the active one and the deleted one.
  m_pclAcces->xHLit(1, 1, 0, false);
  CRecordQB* pclLu = dynamic_cast<CRecordQB*>(m_pclAcces->vpclGetCurrentRecord())->vxpclGetClone(7);
  pclLu->dwAddRef();
  m_pclAcces->xHLit(2, 1, 0, true);
  CRecordQB* pclFichier = dynamic_cast<CRecordQB*>(m_pclAcces->vpclGetCurrentRecord())->vxpclGetClone(7);
  pclFichier->dwAddRef();
  m_pclAcces->xCopyRecordsOnModificationError(pclLu, pclFichier, m_pclAcces->vpclGetCurrentRecord());
  pclLu->dwRelease();
  pclFichier->dwRelease();
  int e = 0;
  m_pclAcces->vxErrStatusModifiy_GetItemDataValue(&e, CTableAccess::kCONFLIT_LU);
  EXPECT_EQ(e, 1);
  m_pclAcces->vxErrStatusModifiy_GetItemDataValue(&e, CTableAccess::kCONFLIT_FICHIER);
  EXPECT_EQ(e, 4);
  e = 99;
  m_pclAcces->vxErrStatusModifiy_GetItemDataValue(&e, 2013);  // no such kind
  EXPECT_EQ(e, 99);
  ASSERT_NE(m_pclAcces->pclGetFileRecord(), nullptr);
  EXPECT_EQ(Nom(m_pclAcces->pclGetConflictRecord(CTableAccess::kCONFLIT_LU)), "DUPONT");
  m_pclAcces->FreeErrModifyRecord();
  EXPECT_EQ(m_pclAcces->pclGetFileRecord(), nullptr);
  m_pclAcces->vxErrStatusModifiy_GetItemDataValue(&e, CTableAccess::kCONFLIT_LU);
  EXPECT_EQ(e, 99);
}

TEST_F(TableAcces, WritesNeedAWritableMode) {
  m_pclAcces->SetAccess(IXStream::ACCESS_LECTURE);
  auto Erreur = [&](bool* pbAuto) {
    try {
      m_pclAcces->xHAjoute(0);
    } catch (const CXError& e) {
      *pbAuto = e.__bGetXInfo(1);
      return e.nGetUserErrorCode();
    }
    return 0u;
  };
  bool bAuto = true;
  EXPECT_EQ(Erreur(&bAuto), 72118u);
  EXPECT_FALSE(bAuto);
  m_pclAcces->SetOpenedAutomatically(true);
  EXPECT_EQ(Erreur(&bAuto), 72118u);
  EXPECT_TRUE(bAuto);
  EXPECT_EQ(m_pclAcces->llHNumEnr(), -1);
}

TEST_F(TableAcces, AnAddedRecordBecomesCurrentAndOriginal) {
  m_pclAcces->SetAccess(IXStream::ACCESS_LECTURE_ECRITURE);
  std::memcpy((*m_pclAcces->vpclGetCurrentRecord())[0], "DURAND", 6);
  m_pclAcces->xHAjoute(0);
  EXPECT_EQ(m_pclAcces->llHNumEnr(), 1);
  EXPECT_EQ(m_pclAcces->vpclGetOriginalRecord()->vllGetRecnum(), 1);
  EXPECT_EQ(Nom(m_pclAcces->vpclGetOriginalRecord()), "DURAND");
  EXPECT_TRUE(m_pclAcces->vpclGetCurrentRecord()->bIsActive());
  EXPECT_EQ(NomLu(1), "DURAND");
}

TEST_F(TableAcces, ModifyingAnotherRecordLeavesTheCurrentOneAlone) {
  m_pclAcces->SetAccess(IXStream::ACCESS_LECTURE_ECRITURE);
  ASSERT_EQ(Ajoute("DUPONT"), 1);
  ASSERT_EQ(Ajoute("MARTIN"), 2);
  m_pclAcces->xHLit(1, 1, 0, false);
  std::memcpy((*m_pclAcces->vpclGetCurrentRecord())[0], "DUPOND", 6);
  m_pclAcces->xHModifie(2, 0);
  EXPECT_EQ(Nom(m_pclAcces->vpclGetOriginalRecord()), "DUPONT");
  m_pclAcces->xHModifie(0, 0);
  EXPECT_EQ(Nom(m_pclAcces->vpclGetOriginalRecord()), "DUPOND");
  for (i64 n : {1, 2}) EXPECT_EQ(NomLu(n), "DUPOND") << n;
}

TEST_F(TableAcces, DeletingBeyondTheFileIs70412AndTheCurrentRecordIsMarked) {
  m_pclAcces->SetAccess(IXStream::ACCESS_LECTURE_ECRITURE);
  ASSERT_EQ(Ajoute("DUPONT"), 1);
  EXPECT_EQ(nErreur([&] { m_pclAcces->xHSupprime(5, 0); }), 70412u);
  EXPECT_EQ(nErreur([&] { m_pclAcces->xHSupprime(0, 0); }), 70403u);
  m_pclAcces->xHLit(1, 1, 0, false);
  m_pclAcces->xHSupprime(0, 0);
  EXPECT_TRUE(m_pclAcces->vpclGetCurrentRecord()->bIsDeleted());
  EXPECT_TRUE(m_pclAcces->vpclGetOriginalRecord()->bIsDeleted());
  EXPECT_EQ(m_pclAcces->xeHEtat(1, 0), 4);
}

TEST(TableAccesIdAuto, AGivenNegativeAutomaticIdentifierIs72114) {
  test::CDossierTemporaire clDossier;
  ASSERT_TRUE(clDossier.bCree());
  auto* pclDesc = new CTableDesc();
  pclDesc->dwAddRef();
  pclDesc->m_sNomLogique = L"FACTURE";
  CItem* pclId = pclDesc->pclAddItem(new CItem(L"ID", 4, 4));
  pclId->m_nTypeAnalyse = CItem::kANALYSE_IDAUTO;
  pclDesc->pclAddItem(new CItem(L"MONTANT", 5, 8));
  pclDesc->ReComputeRecordSize();
  {
    CTableLocaleEcrite cl(pclDesc, clDossier.W(L"facture").c_str());
    CTableAccess* pcl = cl.pclGetAcces();
    const i32 nMoinsUn = -1;
    std::memcpy(pcl->vpclGetCurrentRecord()->pGetValue(pclId, 0), &nMoinsUn, 4);
    EXPECT_EQ(nErreurDe([&] { pcl->xHAjoute(0x100); }), 72114u);
    // Without the option the value is the table's affair.
    pcl->xHAjoute(0);
    EXPECT_EQ(pcl->llHNumEnr(), 1);
  }
  pclDesc->dwRelease();
}

TEST_F(TableAcces, ClientServerForm) {
  auto Octets = [](const CVJBuffer& cl) {
    const auto* p = static_cast<const u8*>(cl.pGetBuffer());
    return std::vector<u8>(p, p + cl.dwGetSize());
  };
  m_pclAcces->SetAccess(IXStream::ACCESS_LECTURE_ECRITURE);
  {
    CVJBuffer cl;
    ASSERT_TRUE(m_pclAcces->bSerialize(&cl, 0x1));
    // 2, the options, the search state (the options, out of file, not
    // found, no search), the mode, state bit 0 and no current record yet.
    const std::vector<u8> tabAttendu = {2,    1,    0,    0,    0,    1,    0,    0,    0,    1,    0,    0,    0,
                                        0,    0,    0,    0,    0,    0,    0,    0,    2,    1,    0,    0,    0,
                                        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(Octets(cl), tabAttendu);
  }
  ASSERT_EQ(Ajoute("DUPONT"), 1);
  m_pclAcces->xHLit(1, 1, 0, false);
  CVJBuffer cl;
  ASSERT_TRUE(m_pclAcces->bSerialize(&cl, 0x3));
  const std::vector<u8> tab = Octets(cl);
  ASSERT_GT(tab.size(), 34u);
  i64 n = 0;
  std::memcpy(&n, tab.data() + 26, 8);
  EXPECT_EQ(n, 1);
  // The record's own form follows.
  CVJBuffer clRecord;
  ASSERT_TRUE(m_pclAcces->vpclGetCurrentRecord()->bSerialize(&clRecord, 0x3));
  EXPECT_EQ(std::vector<u8>(tab.begin() + 34, tab.end()), Octets(clRecord));
  // Without a current record: the null marker.
  m_pclAcces->_vTerminate();
  CVJBuffer clVide;
  ASSERT_TRUE(m_pclAcces->bSerialize(&clVide, 0x2));
  EXPECT_EQ(Octets(clVide), (std::vector<u8>{2, 2, 0, 0, 0, 2, 0, 0, 0, 0}));
}

// Browses of the key NOM of an indexed table.
class TableAccesParcours : public TableAccesLocale {
 protected:
  void SetUp() override {
    TableAccesLocale::SetUp();
    CTableDesc* pcl = pclDescriptionTest();
    pcl->dwAddRef();
    Prepare(pcl, L"client");
    for (const char* psz : {"MARTIN", "DUPONT", "DURAND"}) Ajoute(psz);
  }
  std::string Lit(int eDirection, i64 nNombre = 1) {
    m_pclAcces->xHLitxxx(L"NOM", eDirection, nNombre, 1);
    return Nom(m_pclAcces->vpclGetCurrentRecord());
  }
};

TEST_F(TableAccesParcours, NextOnAKeyNeverPositionedIs71025) {
  unsigned nCode = 0;
  try {
    m_pclAcces->xHLitxxx(L"NOM", CTable::PARSE_SUIVANT, 1, 1);
  } catch (const CXError& e) {
    nCode = e.nGetUserErrorCode();
  }
  EXPECT_EQ(nCode, 71025u);
}

TEST_F(TableAccesParcours, ABrowsePastTheEndRaisesNothingAndKeepsTheRecord) {
  EXPECT_EQ(Lit(CTable::PARSE_PREMIER), "DUPONT");
  EXPECT_FALSE(m_pclAcces->bGetHEnDehors());
  EXPECT_TRUE(m_pclAcces->bGetHTrouve());
  EXPECT_EQ(Lit(CTable::PARSE_SUIVANT), "DURAND");
  EXPECT_EQ(Lit(CTable::PARSE_SUIVANT), "MARTIN");
  EXPECT_EQ(m_pclAcces->llHNumEnr(), 1);
  EXPECT_EQ(Lit(CTable::PARSE_SUIVANT), "MARTIN");
  EXPECT_TRUE(m_pclAcces->bGetHEnDehors());
  EXPECT_FALSE(m_pclAcces->bGetHTrouve());
  EXPECT_EQ(m_pclAcces->llHNumEnr(), 1);
  // The key stands where it stood: previous goes back one.
  EXPECT_EQ(Lit(CTable::PARSE_PRECEDENT), "DURAND");
  EXPECT_FALSE(m_pclAcces->bGetHEnDehors());
}

TEST_F(TableAccesParcours, TheDescendingOrderSwapsTheDirections) {
  m_pclAcces->SetBrowseOrder(CDataAccess::kHORDRE_DESCENDANT);
  EXPECT_EQ(Lit(CTable::PARSE_PREMIER), "MARTIN");
  EXPECT_EQ(Lit(CTable::PARSE_SUIVANT), "DURAND");
  EXPECT_EQ(Lit(CTable::PARSE_DERNIER), "DUPONT");
}

TEST_F(TableAccesParcours, ACountSkipsRecordsAndWithoutReadingOnlyPositions) {
  EXPECT_EQ(Lit(CTable::PARSE_PREMIER, 2), "DURAND");
  m_pclAcces->xHLitxxx(L"NOM", CTable::PARSE_SUIVANT, 1, 0);  // positions only
  EXPECT_FALSE(m_pclAcces->bGetHEnDehors());
  EXPECT_EQ(m_pclAcces->llHNumEnr(), 3);
  EXPECT_EQ(Lit(CTable::PARSE_PRECEDENT), "DURAND");
}

// A context copy carries the saved current record and key position: the
// copy, moved elsewhere, comes back to them, its records and key state its
// own (the source, deleted first, takes nothing of the copy's with it).
TEST_F(TableAccesParcours, AContextCopyComesBackToTheSavedRecordAndKeyPosition) {
  const struct {
    bool bSourceDetruite;
    const char* pszNom;
  } tab[] = {{false, "source kept"}, {true, "source deleted"}};
  for (const auto& st : tab) {
    SCOPED_TRACE(st.pszNom);
    CTableAccess* pclSource = pclAcces(nullptr);
    pclSource->xHLitxxx(L"NOM", CTable::PARSE_PREMIER, 1, 1);
    pclSource->xHLitxxx(L"NOM", CTable::PARSE_SUIVANT, 1, 1);
    ASSERT_EQ(Nom(pclSource->vpclGetCurrentRecord()), "DURAND");
    pclSource->vxSaveCurrentRecordAndPosition();
    CHashTableBounce clCopies(0);
    clCopies.SetCmp(&CHashTableBounce::nPtrCompare);
    clCopies.SetHashVal(&CHashTableBounce::dwPtrHashVal);
    CTableAccess* pcl = pclSource->vxpclCopyContext(nullptr, &clCopies, nullptr, 0);
    ASSERT_NE(pcl, nullptr);
    if (st.bSourceDetruite) {
      delete pclSource;
      pclSource = nullptr;
    }
    pcl->xHLitxxx(L"NOM", CTable::PARSE_PREMIER, 1, 1);
    EXPECT_EQ(Nom(pcl->vpclGetCurrentRecord()), "DUPONT");
    pcl->vxRestoreRecordAndPosition();
    EXPECT_EQ(Nom(pcl->vpclGetCurrentRecord()), "DURAND");
    pcl->xHLitxxx(L"NOM", CTable::PARSE_SUIVANT, 1, 1);
    EXPECT_EQ(Nom(pcl->vpclGetCurrentRecord()), "MARTIN");
    if (pclSource != nullptr) {
      // The source's own saved state is untouched by the copy's moves.
      pclSource->xHLitxxx(L"NOM", CTable::PARSE_DERNIER, 1, 1);
      pclSource->vxRestoreRecordAndPosition();
      EXPECT_EQ(Nom(pclSource->vpclGetCurrentRecord()), "DURAND");
      pclSource->xHLitxxx(L"NOM", CTable::PARSE_PRECEDENT, 1, 1);
      EXPECT_EQ(Nom(pclSource->vpclGetCurrentRecord()), "DUPONT");
      delete pclSource;
    }
    // Saved again and restored, the copy's own state serves.
    pcl->vxSaveCurrentRecordAndPosition();
    pcl->xHLitxxx(L"NOM", CTable::PARSE_PREMIER, 1, 1);
    pcl->vxRestoreRecordAndPosition();
    EXPECT_EQ(Nom(pcl->vpclGetCurrentRecord()), "MARTIN");
    delete pcl;
  }
}

// A browse standing on DURAND (record 3) while another access writes: the
// next step goes on from the place in the key, whatever became of the
// record there; a saved position comes back to its record after writes
// around it.
TEST_F(TableAccesParcours, ABrowseGoesOnFromItsPlaceAfterAnotherAccessWrites) {
  enum { SUPPRIME, RENOMME, AJOUTE };
  const struct {
    const char* pszNom;
    int eEcriture;
    i64 nEnr;
    const char* pszValeur;
    int eDirection;
    std::vector<std::string> tabAttendus;  // the steps' records; "-" out of range
  } tab[] = {
      {"current deleted, next", SUPPRIME, 3, "", CTable::PARSE_SUIVANT, {"MARTIN", "-"}},
      {"current deleted, previous", SUPPRIME, 3, "", CTable::PARSE_PRECEDENT, {"DUPONT", "-"}},
      {"current moved back, next", RENOMME, 3, "ALBERT", CTable::PARSE_SUIVANT, {"MARTIN", "-"}},
      {"current moved back, previous", RENOMME, 3, "ALBERT", CTable::PARSE_PRECEDENT, {"DUPONT", "ALBERT", "-"}},
      {"current moved ahead, next", RENOMME, 3, "ZOE", CTable::PARSE_SUIVANT, {"MARTIN", "ZOE", "-"}},
      {"a duplicate added after it", AJOUTE, 0, "DURAND", CTable::PARSE_SUIVANT, {"DURAND", "MARTIN", "-"}},
      {"the next one deleted", SUPPRIME, 1, "", CTable::PARSE_SUIVANT, {"-"}},
      {"the previous one renamed ahead", RENOMME, 2, "DUVAL", CTable::PARSE_SUIVANT, {"DUVAL", "MARTIN", "-"}},
  };
  const auto Renomme = [&](i64 n, const char* psz) {
    m_pclEcrivain->xHLit(n, 1, 0, false);
    CRecord* pcl = m_pclEcrivain->vpclGetCurrentRecord();
    std::memset((*pcl)[0], 0, 10);
    std::memcpy((*pcl)[0], psz, std::strlen(psz));
    m_pclEcrivain->xHModifie(n, 0);
  };
  for (const auto& st : tab) {
    SCOPED_TRACE(st.pszNom);
    // The fixture's three records in new files.
    RepartDeZero();
    ASSERT_EQ(Lit(CTable::PARSE_PREMIER), "DUPONT");
    ASSERT_EQ(Lit(CTable::PARSE_SUIVANT), "DURAND");
    ASSERT_EQ(m_pclAcces->llHNumEnr(), 3);
    switch (st.eEcriture) {
      case SUPPRIME:
        Supprime(st.nEnr);
        break;
      case RENOMME:
        Renomme(st.nEnr, st.pszValeur);
        break;
      default:
        Ajoute(st.pszValeur);
        break;
    }
    std::vector<std::string> tabLus;
    for (std::size_t i = 0; i < st.tabAttendus.size(); ++i) {
      const std::string s = Lit(st.eDirection);
      tabLus.push_back(m_pclAcces->bGetHEnDehors() ? std::string("-") : s);
      if (m_pclAcces->bGetHEnDehors()) break;
    }
    EXPECT_EQ(tabLus, st.tabAttendus);
  }
}

// A position saved on DURAND (record 3), writes of another access around
// it, the return: the record read again as the file now holds it, and the
// key going on from its place.
TEST_F(TableAccesParcours, AReturnAfterAnotherAccessWritesReadsTheRecordAgainAndGoesOn) {
  enum { COMPTEUR, VOISINS };
  const struct {
    const char* pszNom;
    int eEcriture;
    u32 nCompteur;
    std::vector<std::string> tabSuivants;
    std::vector<std::string> tabPrecedents;
  } tab[] = {
      {"its counter changed", COMPTEUR, 7, {"MARTIN"}, {"DUPONT"}},
      {"a record added before it, the first deleted", VOISINS, 0, {"MARTIN"}, {"DUPUIS", "-"}},
  };
  for (const auto& st : tab) {
    SCOPED_TRACE(st.pszNom);
    RepartDeZero();
    ASSERT_EQ(Lit(CTable::PARSE_PREMIER), "DUPONT");
    ASSERT_EQ(Lit(CTable::PARSE_SUIVANT), "DURAND");
    CRecordedPosition* pcl = m_pclAcces->xpclHSauvePosition(L"NOM", 0);
    ASSERT_NE(pcl, nullptr);
    if (st.eEcriture == COMPTEUR) {
      m_pclEcrivain->xHLit(3, 1, 0, false);
      std::memcpy((*m_pclEcrivain->vpclGetCurrentRecord())[10], &st.nCompteur, 4);
      m_pclEcrivain->xHModifie(3, 0);
    } else {
      Ajoute("DUPUIS");
      Supprime(2);
    }
    Lit(CTable::PARSE_DERNIER);
    m_pclAcces->xHRetourPosition(pcl, 0);
    EXPECT_EQ(Nom(m_pclAcces->vpclGetCurrentRecord()), "DURAND");
    EXPECT_EQ(m_pclAcces->llHNumEnr(), 3);
    u32 n = 0;
    std::memcpy(&n, (*m_pclAcces->vpclGetCurrentRecord())[10], 4);
    EXPECT_EQ(n, st.nCompteur);
    EXPECT_FALSE(m_pclAcces->bGetHEnDehors());
    CRecordedPosition* pclAutre = m_pclAcces->xpclHSauvePosition(L"NOM", 0);
    const auto Pas = [&](int eDirection, std::size_t nPas) {
      std::vector<std::string> tabLus;
      for (std::size_t i = 0; i < nPas; ++i) {
        const std::string s = Lit(eDirection);
        tabLus.push_back(m_pclAcces->bGetHEnDehors() ? std::string("-") : s);
        if (m_pclAcces->bGetHEnDehors()) break;
      }
      return tabLus;
    };
    EXPECT_EQ(Pas(CTable::PARSE_SUIVANT, st.tabSuivants.size()), st.tabSuivants);
    m_pclAcces->xHRetourPosition(pclAutre, 0);
    EXPECT_EQ(Pas(CTable::PARSE_PRECEDENT, st.tabPrecedents.size()), st.tabPrecedents);
    for (CRecordedPosition* pclP : {pcl, pclAutre}) {
      m_pclAcces->xHLiberePosition(pclP);
      pclP->dwRelease();
    }
  }
}

TEST_F(TableAccesParcours, RecordsLockedElsewhereArePassedOverWhenAsked) {
  CDataAccess clAutre(5);  // another context
  m_pclTable->pclGetFic()->xeLockRecord(&clAutre, 3, CLocksE::LT_RW, 0);
  EXPECT_EQ(Lit(CTable::PARSE_PREMIER), "DUPONT");
  m_pclAcces->xHLitxxx(L"NOM", CTable::PARSE_SUIVANT, 1, 1 | CTableAccess::kOPT_SAUTER_BLOQUES);
  EXPECT_EQ(m_pclAcces->llHNumEnr(), 1);  // MARTIN, past DURAND
  unsigned nCode = 0;
  try {
    Lit(CTable::PARSE_PRECEDENT);
  } catch (const CXError& e) {
    nCode = e.nGetUserErrorCode();
  }
  EXPECT_EQ(nCode, 71313u) << nCode;
  EXPECT_EQ(m_pclAcces->llHNumEnr(), 1);
  m_pclTable->pclGetFic()->xUnlockRecord(&clAutre, 3, CLocksE::DELETE_USER);
}

TEST_F(TableAccesParcours, SearchesOfAShortTextFindTheRecordsThatBeginWithIt) {
  auto Cherche = [&](const char* psz, u64 nOptions) {
    m_pclAcces->xHRecherche(L"NOM", psz, static_cast<int>(std::strlen(psz)), nOptions, 0);
    const u8* p = (*m_pclAcces->vpclGetCurrentRecord())[0];
    return std::string(reinterpret_cast<const char*>(p), strnlen(reinterpret_cast<const char*>(p), 10));
  };
  // Generic searches (0x1000): the value is a prefix.
  EXPECT_EQ(Cherche("DU", 0x1003), "DUPONT");
  EXPECT_TRUE(m_pclAcces->bGetHTrouve());
  EXPECT_FALSE(m_pclAcces->bGetHEnDehors());
  EXPECT_EQ(Lit(CTable::PARSE_SUIVANT), "DURAND");  // the search positioned the key
  EXPECT_EQ(Cherche("DU", 0x1001), "DURAND");        // from the last
  EXPECT_EQ(Lit(CTable::PARSE_PRECEDENT), "DUPONT");
  // A value no record begins with: the next one, not found.
  EXPECT_EQ(Cherche("E", 0x1003), "MARTIN");
  EXPECT_FALSE(m_pclAcces->bGetHTrouve());
  EXPECT_FALSE(m_pclAcces->bGetHEnDehors());
  // Beyond every record: out of range, the current record kept.
  EXPECT_EQ(Cherche("ZZ", 0x1003), "MARTIN");
  EXPECT_TRUE(m_pclAcces->bGetHEnDehors());
  EXPECT_FALSE(m_pclAcces->bGetHTrouve());
}

// An exact search on a key with duplicates: from the first, the lowest
// number of the value, then the next ones of the value in order and, past
// them, the next record of the key, found no more; from the last, the
// highest number, then back.
TEST_F(TableAccesParcours, AnExactSearchOnDuplicatesGivesEachRecordOfTheValueInTurn) {
  ASSERT_EQ(Ajoute("DURAND"), 4);
  ASSERT_EQ(Ajoute("DURAND"), 5);
  const struct {
    const char* pszNom;
    u64 nOptions;
    int eDirection;
    std::vector<std::pair<i64, bool>> tabAttendus;  // record, found
  } tab[] = {
      {"from the first", 0x3, CTable::PARSE_SUIVANT, {{3, true}, {4, true}, {5, true}, {1, false}}},
      {"from the last", 0x1, CTable::PARSE_PRECEDENT, {{5, true}, {4, true}, {3, true}, {2, false}}},
  };
  for (const auto& st : tab) {
    SCOPED_TRACE(st.pszNom);
    std::vector<std::pair<i64, bool>> tabLus;
    m_pclAcces->xHRecherche(L"NOM", "DURAND", 6, st.nOptions, 0);
    tabLus.emplace_back(m_pclAcces->llHNumEnr(), m_pclAcces->bGetHTrouve());
    while (tabLus.size() < st.tabAttendus.size()) {
      m_pclAcces->xHLitxxx(L"NOM", st.eDirection, 1, 1);
      if (m_pclAcces->bGetHEnDehors()) break;
      tabLus.emplace_back(m_pclAcces->llHNumEnr(), m_pclAcces->bGetHTrouve());
    }
    EXPECT_EQ(tabLus, st.tabAttendus);
  }
}

// Writes that keep the keys' positions (option 0x40), on a table whose CODE
// is unique and NOM has duplicates, the browse of NOM standing on DUPONT: a
// refused write puts the key back there and leaves the caller's values in
// the current record; one that succeeds leaves the key on the record
// written, as the table put it.
class TableAccesEcritureGardePositions : public TableAccesLocale {
 protected:
  void SetUp() override {
    TableAccesLocale::SetUp();
    Prepare(pclDescClesTest(false, false), L"client");
    for (const auto& [pszCode, pszNom] : {std::pair{"C1", "BERNARD"}, {"C2", "DUPONT"}, {"C3", "MARTIN"}})
      Remplit(pszCode, pszNom), m_pclEcrivain->xHAjoute(0);
  }
  void Remplit(const char* pszCode, const char* pszNom) {
    CRecord* pcl = m_pclEcrivain->vpclGetCurrentRecord();
    std::memset((*pcl)[0], 0, 20);
    std::memcpy((*pcl)[0], pszCode, std::strlen(pszCode));
    std::memcpy((*pcl)[10], pszNom, std::strlen(pszNom));
  }
  std::string Champ(u32 nOffset) {
    const char* p = reinterpret_cast<const char*>((*m_pclEcrivain->vpclGetCurrentRecord())[nOffset]);
    return std::string(p, strnlen(p, 10));
  }
  std::string Lit(int eDirection) {
    m_pclEcrivain->xHLitxxx(L"NOM", eDirection, 1, 1);
    return m_pclEcrivain->bGetHEnDehors() ? std::string("-") : Champ(10);
  }
};

TEST_F(TableAccesEcritureGardePositions, TheBrowseGoesOnFromItsPlaceAfterTheWrite) {
  enum { AJOUT, MODIFICATION };
  const struct {
    const char* pszNom;
    int eOperation;
    const char* pszCode;
    const char* pszNomEcrit;
    unsigned nErreur;
    std::vector<std::string> tabSuivants;
  } tab[] = {
      {"an add", AJOUT, "C9", "CLAIRE", 0, {"DUPONT", "MARTIN", "-"}},
      {"an add refused as a duplicate", AJOUT, "C1", "CLAIRE", 70907, {"MARTIN", "-"}},
      {"a modification", MODIFICATION, "C2", "ZOE", 0, {"-"}},
      {"a modification refused as a duplicate", MODIFICATION, "C3", "ZOE", 70907, {"MARTIN", "-"}},
  };
  for (const auto& st : tab) {
    SCOPED_TRACE(st.pszNom);
    RepartDeZero();
    ASSERT_EQ(Lit(CTable::PARSE_PREMIER), "BERNARD");
    ASSERT_EQ(Lit(CTable::PARSE_SUIVANT), "DUPONT");
    Remplit(st.pszCode, st.pszNomEcrit);
    const unsigned n = nErreurDe([&] {
      if (st.eOperation == AJOUT)
        m_pclEcrivain->xHAjoute(0x40);
      else
        m_pclEcrivain->xHModifie(2, 0x40);
    });
    EXPECT_EQ(n, st.nErreur);
    EXPECT_FALSE(m_pclEcrivain->bGetHEnDehors());
    // The caller's values stay in the current record.
    EXPECT_EQ(Champ(0), st.pszCode);
    EXPECT_EQ(Champ(10), st.pszNomEcrit);
    std::vector<std::string> tabLus;
    while (tabLus.size() < st.tabSuivants.size()) {
      tabLus.push_back(Lit(CTable::PARSE_SUIVANT));
      if (tabLus.back() == "-") break;
    }
    EXPECT_EQ(tabLus, st.tabSuivants);
  }
}

TEST_F(TableAccesParcours, TheCurrentRecordAndKeyPositionArePutBack) {
  EXPECT_EQ(Lit(CTable::PARSE_PREMIER), "DUPONT");
  m_pclAcces->vxSaveCurrentRecordAndPosition();
  ASSERT_NE(m_pclAcces->pclGetSavedCurrentRecord(), nullptr);
  EXPECT_EQ(Lit(CTable::PARSE_SUIVANT), "DURAND");
  EXPECT_EQ(Lit(CTable::PARSE_SUIVANT), "MARTIN");
  m_pclAcces->vxRestoreRecordAndPosition();
  EXPECT_EQ(m_pclAcces->llHNumEnr(), 2);
  const u8* p = (*m_pclAcces->vpclGetCurrentRecord())[0];
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(p), 6), "DUPONT");
  // The key goes on from the saved place.
  EXPECT_EQ(Lit(CTable::PARSE_SUIVANT), "DURAND");
}

namespace {

// A local table that notes the maintenance it is asked for.
class CTableMaintenanceNotee : public CTableQB {
 public:
  using CTableQB::CTableQB;
  void xHReindexe(CDataAccess*, u32 eMode, u32 nOptions) override {
    m_sAppels += "reindexe " + std::to_string(eMode) + " " + std::to_string(nOptions) + ";";
  }
  void vxCompactMmo(CDataAccess*, u32 eMode) override { m_sAppels += "memos " + std::to_string(eMode) + ";"; }
  std::string m_sAppels;
};

using TableAccesMaintenance = FichiersQB;

}  // namespace

TEST_F(TableAccesMaintenance, ReindexingWithBit0x800Is71512AndTheRestGoesToTheTable) {
  CTableDesc* pclDesc = pclDescriptionTest();
  pclDesc->dwAddRef();
  {
    CTableLocaleEcrite cl(pclDesc, W(L"client").c_str());
  }
  auto* pclTable = new CTableMaintenanceNotee(W(L"client").c_str(), 1031, 1);
  pclTable->_AddRefQBManager(0);
  pclTable->xInit(nullptr, pclDesc, nullptr, nullptr, nullptr);
  CTableAccess* pcl = CTableAccess::pclCreateTableAccess(L"CLIENT", pclTable, nullptr, nullptr, 1, 0);
  EXPECT_EQ(nErreurDe([&] { pcl->xHReindexe(CTableAccess::kREINDEX_REFUSE, 0); }), 71512u);
  EXPECT_EQ(pclTable->m_sAppels, "");
  pcl->xHReindexe(0, 3);
  pcl->xHReindexe(CTableAccess::kREINDEX_COMPACTE_MEMOS, 0);
  EXPECT_EQ(pclTable->m_sAppels, "reindexe 0 3;memos 4096;");
  delete pcl;
  pclTable->dwReleaseQBManager(0);
  pclDesc->dwRelease();
}

TEST_F(TableAcces, AContextCopyHasItsOwnRecordsOnTheSameTable) {
  m_pclAcces->SetAccess(IXStream::ACCESS_LECTURE_ECRITURE);
  m_pclAcces->vSetCheckModificationConflict(false);
  ASSERT_EQ(Ajoute("DUPONT"), 1);
  m_pclAcces->xHLit(1, 1, 0, false);
  CHashTableBounce clCopies(0);
  clCopies.SetCmp(&CHashTableBounce::nPtrCompare);
  clCopies.SetHashVal(&CHashTableBounce::dwPtrHashVal);
  CTableAccess* pcl = m_pclAcces->vxpclCopyContext(nullptr, &clCopies, nullptr, 0);
  ASSERT_NE(pcl, nullptr);
  void* p = nullptr;
  ASSERT_TRUE(clCopies.bGetElement(m_pclAcces, &p, nullptr));
  EXPECT_EQ(p, pcl);
  EXPECT_STREQ(pcl->pszGetName(), L"CLIENT");
  CDataAccess* pclVu = pcl;
  EXPECT_EQ(pclVu->vxpclCheckCastToTableAccess(), pcl);
  EXPECT_EQ(pcl->pclGetTable(), m_pclTable);
  EXPECT_EQ(m_pclTable->nGetRefQBManager(), 4);
  EXPECT_EQ(pcl->veGetAccess(), IXStream::ACCESS_LECTURE_ECRITURE);
  EXPECT_FALSE(pcl->vbCheckModificationConflict());
  ASSERT_NE(pcl->vpclGetCurrentRecord(), nullptr);
  EXPECT_NE(pcl->vpclGetCurrentRecord(), m_pclAcces->vpclGetCurrentRecord());
  EXPECT_EQ(pcl->llHNumEnr(), 1);
  EXPECT_EQ(Nom(pcl->vpclGetCurrentRecord()), "DUPONT");
  EXPECT_EQ(pcl->vpclGetOriginalRecord()->vllGetRecnum(), 1);
  // Each goes its own way.
  ASSERT_EQ(Ajoute("MARTIN"), 2);
  pcl->xHLit(2, 1, 0, false);
  EXPECT_EQ(m_pclAcces->llHNumEnr(), 1);
  delete pcl;
  EXPECT_EQ(m_pclTable->nGetRefQBManager(), 3);
}

TEST_F(TableAcces, TerminationRunsOnceAndGivesTheTableBack) {
  m_pclAcces->_vTerminate();
  EXPECT_TRUE(m_pclAcces->bTerminated());
  EXPECT_EQ(m_pclAcces->pclGetTable(), nullptr);
  EXPECT_EQ(m_pclTable->nGetRefQBManager(), 2);
  EXPECT_EQ(m_pclAcces->vpclGetCurrentRecord(), nullptr);
  m_pclAcces->_vTerminate();
  EXPECT_EQ(m_pclTable->nGetRefQBManager(), 2);
}

// The writer's access opened its files for reading and writing: its mode
// is fixed, and only a wanted mode the table's open does not give needs a
// new open.
TEST_F(TableAcces, AnOpenIsNeededOnlyForAModeTheOpenDoesNotGive) {
  EXPECT_EQ(m_pclEcrivain->byGetState() & CTableAccess::kETAT_MODE_NON_FIXE, 0);
  EXPECT_EQ(m_pclEcrivain->veGetAccess(), IXStream::ACCESS_LECTURE_ECRITURE);
  struct Cas {
    int eVoulu;
    bool bAuto;
    bool bOuvrir;
    IXStream::eACCESS eApres;
  };
  for (const Cas& c : {Cas{-1, false, false, IXStream::ACCESS_LECTURE_ECRITURE},
                       Cas{0, true, false, IXStream::ACCESS_LECTURE_ECRITURE},  // automatic: kept
                       Cas{0, false, false, IXStream::ACCESS_LECTURE},
                       Cas{2, false, false, IXStream::ACCESS_LECTURE_ECRITURE},  // the table's mode
                       Cas{1, false, true, IXStream::ACCESS_LECTURE_ECRITURE}}) {
    SCOPED_TRACE(testing::Message() << c.eVoulu << c.bAuto);
    EXPECT_EQ(m_pclEcrivain->vbNeedOpen(c.eVoulu, c.bAuto), c.bOuvrir);
    EXPECT_EQ(m_pclEcrivain->veGetAccess(), c.eApres);
  }
  // Read only, asked for writing automatically with the mode fixed: a new
  // open is needed only when the table could not give it.
  m_pclEcrivain->vbNeedOpen(0, false);
  EXPECT_FALSE(m_pclEcrivain->vbNeedOpen(2, true));
  EXPECT_EQ(m_pclEcrivain->veGetAccess(), IXStream::ACCESS_LECTURE);
  // Unbound: always.
  m_pclAcces->_vTerminate();
  EXPECT_TRUE(m_pclAcces->vbNeedOpen(-1, false));
}

namespace {

// An access that notes what it asks of its journal, journaled as the test
// says.
class CAccesJournalNote final : public CTableAccess {
 public:
  using CTableAccess::CTableAccess;
  bool vxbLockJournal(int eCode, i64 n) override {
    m_sAppels += "lock " + std::to_string(eCode) + " " + std::to_string(n) + ";";
    return m_bJournal;
  }
  void vxJournal(int eCode, i64 n) override {
    m_sAppels += "journal " + std::to_string(eCode) + " " + std::to_string(n) + ";";
  }
  void vxUnLockJournal() override { m_sAppels += "unlock;"; }
  bool m_bJournal = true;
  std::string m_sAppels;
};

}  // namespace

TEST_F(TableAcces, AJournaledReadIsJournaledAndAFailedOneGivesTheLockBack) {
  ASSERT_EQ(Ajoute("DUPONT"), 1);
  auto* pcl = new CAccesJournalNote(L"CLIENT", nullptr, nullptr, 0);
  pcl->vxConstructor(m_pclTable, 1);
  pcl->xHLit(1, 1, 0, false);
  EXPECT_EQ(Nom(pcl->vpclGetCurrentRecord()), "DUPONT");
  pcl->xHLit(9, 1, 0, false);
  EXPECT_TRUE(pcl->bGetHEnDehors());
  EXPECT_EQ(pcl->m_sAppels, "lock 5 1;journal 5 1;lock 5 9;unlock;");
  pcl->m_sAppels.clear();
  pcl->m_bJournal = false;
  pcl->xHLit(1, 1, 0, false);
  EXPECT_EQ(pcl->m_sAppels, "lock 5 1;");
  m_pclTable->xDeleteAllLocks(pcl, 11);
  delete pcl;
}

}  // namespace vj::test

// The journal of a journaled local data file: its three file layouts, the
// images and operation rows each write leaves, the station's figures, and
// a journal that cannot be written undoing the write.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "db/access/CJournalSaveTable.h"
#include "db/access/CJournalSrcRestore.h"
#include "db/files/CFileFic.h"
#include "db/files/CFileMmo.h"
#include "db/items/CRecordQB.h"
#include "db/items/CItem.h"
#include "db/items/CRecord.h"
#include "db/manager/CQBManager.h"
#include "db/manager/CQBUtil.h"
#include "db/module/ModuleBase7.h"
#include "db/table/CCreateParameters.h"
#include "db/table/CUpgrade.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/tests/TableAccesLocaleTest.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/ErreurDe.h"
#include "tests/support/FakeLibShop.h"
#include "tests/support/FakeSQL.h"
#include "tests/support/FakeHistoryViews.h"
#include "tests/support/TransactionComposante.h"
#include "tests/support/JaugeComptee.h"
#include "tests/support/MachineCalculTest.h"
#include "tests/support/TableLocaleEcrite.h"
#include "util/files/CDiskFile.h"
#include "util/platform/CVJGUID.h"

namespace vj::test {

namespace {

class Journal : public TableAccesLocale {
 protected:
  void SetUp() override {
    TableAccesLocale::SetUp();
    CTableDesc* pcl = pclDescriptionTest();
    pcl->dwAddRef();
    if (m_bNote) {
      // A text memo as an analysis describes it.
      pcl->pclAddItem(new CItem(L"NOTE", CItem::TYPE_MEMO_TEXTE, 8))->m_nTypeAnalyse = 15;
      pcl->ReComputeRecordSize();
      pcl->__UpdateTabMemo();
    }
    pcl->SetLogMethod(m_nMethode);
    for (CItem* pclItem : pcl->tabGetItems()) pclItem->m_wContenu |= CItem::kITEM_LOG;
    Prepare(pcl, L"client");
    m_pclJ = pclJournalise(&m_clContexte);
  }
  void TearDown() override {
    if (m_pclJ != nullptr) {
      m_pclTable->xDeleteAllLocks(m_pclJ, 11);
      delete m_pclJ;
    }
    TableAccesLocale::TearDown();
  }
  // A journaled writer of the context: it has parameters of its name.
  CTableAccess* pclJournalise(CContext* pclContexte) {
    CDataAccessParameters* pclParametres =
        pclContexte->pclGetTableManager()->xpclGetDataAccessParameters(L"CLIENT", nullptr, true, true);
    CTableAccess* pcl = CTableAccess::pclCreateTableAccess(L"CLIENT", m_pclTable, pclParametres, pclContexte, 1, 0);
    pcl->xAddItemDatasToDataAccess(m_pclDesc);
    pcl->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, CTableAccess::kOUVERTURE_SANS_FERMER, nullptr);
    return pcl;
  }
  i64 AjouteJ(const char* psz, i32 nCompteur) {
    CRecord* pcl = m_pclJ->vpclGetCurrentRecord();
    std::memset((*pcl)[0], 0, pcl->nGetDataSize());
    std::memcpy((*pcl)[0], psz, std::strlen(psz));
    std::memcpy((*pcl)[10], &nCompteur, 4);
    m_pclJ->xHAjoute(0);
    return m_pclJ->llHNumEnr();
  }
  void ModifieJ(i64 n, i32 nCompteur) {
    m_pclJ->xHLit(n, 1, 0, false);
    std::memcpy((*m_pclJ->vpclGetCurrentRecord())[10], &nCompteur, 4);
    m_pclJ->xHModifie(n, 0);
  }
  // The rows of a journal file in identifier order, each as the values of
  // the items named.
  static std::vector<std::vector<u64>> tabLignes(CJournalTable& cl, const wchar_t* pszCle,
                                                 const std::vector<const wchar_t*>& tabItems) {
    std::vector<std::vector<u64>> tab;
    CTableAccess* pcl = cl.pclGetAccess();
    pcl->xHLitxxx(pszCle, CTable::PARSE_PREMIER, 1, 1);
    while (!pcl->bGetHEnDehors()) {
      std::vector<u64> tabLigne;
      for (const wchar_t* psz : tabItems) tabLigne.push_back(cl._xnGetEntier(psz));
      tab.push_back(tabLigne);
      pcl->xHLitxxx(pszCle, CTable::PARSE_SUIVANT, 1, 1);
    }
    return tab;
  }
  std::vector<std::vector<u64>> tabImages() {
    return tabLignes(*m_pclJ->pclGetJournal(), L"ID_Sauvegarde",
                     {L"ID_Sauvegarde", L"Numero_Enregistrement", L"ID_FonctionKL", L"COMPTEUR"});
  }
  std::vector<std::vector<u64>> tabOperations() {
    return tabLignes(m_pclJ->pclGetJournal()->clGetOperationTable(), L"ID_Operation",
                     {L"ID_FonctionKL", L"Numero_Enregistrement", L"ID_Sauvegarde_Enregistrement_Original",
                      L"ID_Sauvegarde_Enregistrement_Modifi\u00e9", L"ID_FichierJNL"});
  }

  // An identification file whose next identifier does not fit the two
  // bytes of an operation row: the next journal entry cannot be written.
  void IdentificationHorsLimite() {
    CTableAccess* pclAutre = pclJournalise(&m_clContexte);
    CJournalIdTable cl;
    cl.vxInit(pclAutre, CJournalTable::kCREE);
    cl._xResetRecord();
    cl._xSetEntier(L"ID_FichierJNL", 70000);
    cl._xSetTexte(L"GUID_Fichier_Source", std::string(32, 'F'));
    cl._xSetTexte(L"GUID_Fichier_JNL", std::string(32, 'F'));
    cl.pclGetAccess()->xHAjoute(0x100);
    cl.xCloseFile();
    delete pclAutre;
  }

  u32 m_nMethode = 1;
  bool m_bNote = false;  // the table has a journaled text memo NOTE
  CTableAccess* m_pclJ = nullptr;
};

class JournalSansSauvegarde : public Journal {
 protected:
  void SetUp() override {
    m_nMethode = CJournalSaveTable::kLOG_ECRITURES | CJournalSaveTable::kLOG_SANS_SAUVEGARDE;
    Journal::SetUp();
  }
};

// One item of a layout: name, offset, eQBType, size, key word.
using TItem = std::tuple<std::wstring, u32, u16, u16, u16>;

std::vector<TItem> tabDisposition(const CTableDesc* pcl) {
  std::vector<TItem> tab;
  for (const CItem* p : pcl->tabGetItems())
    tab.emplace_back(p->pszGetName(), p->m_nOffset, p->m_nTypeAnalyse, p->m_nTaille, p->m_wCle);
  return tab;
}

constexpr u16 kUNIQ = CItem::kCLE_UNIQUE | CItem::kCLE_ASCENDANT;
constexpr u16 kDUP = CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT;

}  // namespace

TEST_F(Journal, TheThreeFilesHaveTheirLayouts) {
  AjouteJ("ALBERT", 7);
  CJournalSaveTable* pclJ = m_pclJ->pclGetJournal();
  ASSERT_NE(pclJ, nullptr);
  EXPECT_EQ(pclJ->sGetPhysicalName(), L"clientJNL");
  EXPECT_EQ(pclJ->sGetFullPath(), W(L"clientjnl"));
  const std::vector<TItem> tabId = {
      {L"ID_FichierJNL", 0, 24, 8, kUNIQ},
      {L"GUID_Fichier_Source", 8, 2, 33, kDUP},
      {L"GUID_Fichier_JNL", 41, 2, 33, kDUP},
      {L"Emplacement_Fichier_Source", 74, 2, 256, kDUP | CItem::kCLE_IGNORE_CASSE | CItem::kCLE_IGNORE_ACCENTS}};
  EXPECT_EQ(tabDisposition(pclJ->clGetIdentificationTable().pclGetAccess()->pclGetTableDesc()), tabId);
  const std::vector<TItem> tabOp = {{L"ID_Operation", 0, 24, 8, kUNIQ},
                                    {L"ID_FichierJNL", 8, 9, 2, 0},
                                    {L"Numero_Enregistrement", 10, 27, 8, 0},
                                    {L"ID_Sauvegarde_Enregistrement_Original", 18, 27, 8, 0},
                                    {L"ID_Sauvegarde_Enregistrement_Modifi\u00e9", 26, 27, 8, 0},
                                    {L"ID_FonctionKL", 34, 9, 2, 0},
                                    {L"Poste_Nom", 36, 2, 13, 0},
                                    {L"Poste_AdresseIP", 49, 27, 8, 0},
                                    {L"Application", 57, 2, 13, 0},
                                    {L"HPosteID", 70, 2, 17, 0},
                                    {L"HJournalInfoMsg", 87, 2, 13, 0},
                                    {L"Heure_Poste_Client", 100, 34, 8, 0},
                                    {L"ID_Replica", 108, 26, 4, 0}};
  EXPECT_EQ(tabDisposition(pclJ->clGetOperationTable().pclGetAccess()->pclGetTableDesc()), tabOp);
  const std::vector<TItem> tabSauvegarde = {{L"ID_Sauvegarde", 0, 24, 8, kUNIQ},
                                            {L"Numero_Enregistrement", 8, 27, 8, kDUP},
                                            {L"Etat_Enregistrement", 16, 27, 8, 0},
                                            {L"ID_FonctionKL", 24, 9, 2, 0},
                                            {L"Poste_Nom", 26, 2, 13, 0},
                                            {L"Poste_AdresseIP", 39, 27, 8, 0},
                                            {L"Application", 47, 2, 13, 0},
                                            {L"HPosteID", 60, 2, 17, 0},
                                            {L"HJournalInfoMsg", 77, 2, 13, 0},
                                            {L"Heure_Poste_Client", 90, 34, 8, 0},
                                            {L"NOM", 98, 2, 10, kDUP},
                                            {L"COMPTEUR", 108, 0, 4, 0},
                                            {L"VALEUR", 112, 0, 8, 0}};
  std::vector<TItem> tabLue = tabDisposition(pclJ->pclGetAccess()->pclGetTableDesc());
  // The journaled items keep their own kinds: only the first ten are fixed.
  ASSERT_EQ(tabLue.size(), tabSauvegarde.size());
  for (std::size_t i = 0; i < tabLue.size(); ++i) {
    EXPECT_EQ(std::get<0>(tabLue[i]), std::get<0>(tabSauvegarde[i]));
    EXPECT_EQ(std::get<1>(tabLue[i]), std::get<1>(tabSauvegarde[i]));
    EXPECT_EQ(std::get<3>(tabLue[i]), std::get<3>(tabSauvegarde[i]));
    if (i < 10) EXPECT_EQ(std::get<2>(tabLue[i]), std::get<2>(tabSauvegarde[i]));
  }
  EXPECT_EQ(pclJ->pclGetAccess()->pclGetTableDesc()->pclGetLogTable()->nGetNumItems(), 3);
  EXPECT_TRUE(pclJ->pclGetAccess()->pclGetTableDesc()->m_bLog);
  EXPECT_EQ(pclJ->pclGetAccess()->pclGetTable()->eGetDataType(), 2);
}

TEST_F(Journal, AnOperationRowHoldsItsBytes) {
  m_clContexte.SetStationId(L"POSTE-7");
  m_pclJ->pclGetParameters()->xSetJournalInfo(L"lot 12");
  const i64 n = AjouteJ("ALBERT", 7);
  CJournalOpTable& clOp = m_pclJ->pclGetJournal()->clGetOperationTable();
  CTableAccess* pcl = clOp.pclGetAccess();
  pcl->xHLitxxx(L"ID_Operation", CTable::PARSE_PREMIER, 1, 1);
  ASSERT_FALSE(pcl->bGetHEnDehors());
  const u8* p = (*pcl->vpclGetCurrentRecord())[0];
  std::vector<u8> tab(p, p + CJournalTable::kTAILLE_OPERATION);
  const CJournalSaveTable& clJ = *m_pclJ->pclGetJournal();
  std::vector<u8> tabAttendu(CJournalTable::kTAILLE_OPERATION, 0);
  auto Pose = [&](u32 o, u64 v, u32 nTaille) {
    for (u32 i = 0; i < nTaille; ++i) tabAttendu[o + i] = static_cast<u8>(v >> (8 * i));
  };
  auto Texte = [&](u32 o, const std::string& s) { std::memcpy(&tabAttendu[o], s.data(), s.size()); };
  Pose(0, 1, 8);                                     // ID_Operation
  Pose(8, static_cast<u64>(clJ.llGetIdFichier()), 2);  // ID_FichierJNL
  Pose(10, static_cast<u64>(n), 8);
  Pose(18, 0, 8);  // no before-image for an add
  Pose(26, 1, 8);  // its after-image, the first saved
  Pose(34, 0, 2);  // the add's code
  Texte(36, clJ.sGetStationName());
  Pose(49, static_cast<u64>(clJ.llGetStationAddress()), 8);
  Texte(57, clJ.sGetApplication().substr(0, 12));
  Texte(70, "POSTE-7");
  Texte(87, "lot 12");
  std::memcpy(&tabAttendu[100], &tab[100], 8);  // the time of the station
  EXPECT_EQ(tab, tabAttendu);
  EXPECT_EQ(clJ.llGetIdFichier(), 1);
  CDateTimeBase clHeure;
  std::memcpy(&clHeure, &tab[100], 8);
  EXPECT_TRUE(clHeure.bDateValide());
}

TEST_F(Journal, ASaveRowAndAnIdentificationRowHoldTheirBytes) {
  m_clContexte.SetStationId(L"POSTE-7");
  const i64 n = AjouteJ("ALBERT", 7);
  CJournalSaveTable& clJ = *m_pclJ->pclGetJournal();
  CTableAccess* pcl = clJ.pclGetAccess();
  pcl->xHLitxxx(L"ID_Sauvegarde", CTable::PARSE_PREMIER, 1, 1);
  ASSERT_FALSE(pcl->bGetHEnDehors());
  const CRecord* pclLigne = pcl->vpclGetCurrentRecord();
  ASSERT_EQ(pclLigne->nGetDataSize(), CJournalTable::kTAILLE_SAUVEGARDE_FIXE + 22u);
  const u8* p = (*pclLigne)[0];
  std::vector<u8> tab(p, p + pclLigne->nGetDataSize());
  std::vector<u8> tabAttendu(tab.size(), 0);
  auto Pose = [&](u32 o, u64 v, u32 nTaille) {
    for (u32 i = 0; i < nTaille; ++i) tabAttendu[o + i] = static_cast<u8>(v >> (8 * i));
  };
  auto Texte = [&](u32 o, const std::string& s) { std::memcpy(&tabAttendu[o], s.data(), s.size()); };
  Pose(0, 1, 8);                                // ID_Sauvegarde
  Pose(8, static_cast<u64>(n), 8);              // Numero_Enregistrement
  // Etat_Enregistrement: the record's header as the file wrote it.
  m_pclJ->xHLit(n, 1, 0, false);
  const u8* pbyEntete = nullptr;
  u32 nEntete = 0;
  m_pclJ->vpclGetCurrentRecord()->vGetHeader(&pbyEntete, &nEntete);
  ASSERT_GE(nEntete, 7u);
  std::memcpy(&tabAttendu[16], pbyEntete, std::min(nEntete, 8u));
  Pose(24, 0, 2);                               // ID_FonctionKL: the add
  Texte(26, clJ.sGetStationName());
  Pose(39, static_cast<u64>(clJ.llGetStationAddress()), 8);
  Texte(47, clJ.sGetApplication().substr(0, 12));
  Texte(60, "POSTE-7");
  std::memcpy(&tabAttendu[90], &tab[90], 8);   // the station's time
  Texte(98, "ALBERT");                          // NOM, COMPTEUR, VALEUR as the record holds them
  Pose(108, 7, 4);
  EXPECT_EQ(tab, tabAttendu);
  // The identification row: identifier, the two GUIDs, the file's path.
  CJournalIdTable& clId = clJ.clGetIdentificationTable();
  clId.pclGetAccess()->xHLitxxx(L"ID_FichierJNL", CTable::PARSE_PREMIER, 1, 1);
  const u8* pId = (*clId.pclGetAccess()->vpclGetCurrentRecord())[0];
  std::vector<u8> tabId(pId, pId + CJournalTable::kTAILLE_IDENTIFICATION);
  std::vector<u8> tabIdAttendu(CJournalTable::kTAILLE_IDENTIFICATION, 0);
  tabIdAttendu[0] = 1;
  // The GUIDs of the file and of its save table, 32 digits each.
  auto GUID = [](const CTable* pclTable, u8* pSortie) {
    CVJGUID clGUID;
    std::memcpy(&clGUID.m_stGUID, pclTable->pstGetGUID(), sizeof clGUID.m_stGUID);
    char szGUID[40] = {};
    clGUID.GUIDVersChaine(szGUID);
    ASSERT_EQ(std::strlen(szGUID), 32u);
    std::memcpy(pSortie, szGUID, 32);
  };
  GUID(m_pclTable, &tabIdAttendu[8]);
  GUID(pcl->pclGetTable(), &tabIdAttendu[41]);
  const std::string sChemin = A("client.fic");
  std::memcpy(&tabIdAttendu[74], sChemin.data(), sChemin.size());
  EXPECT_EQ(tabId, tabIdAttendu);
}

TEST_F(Journal, EachWriteLeavesItsImagesAndItsRow) {
  const i64 n1 = AjouteJ("ALBERT", 1);
  const i64 n2 = AjouteJ("BERTHE", 2);
  ModifieJ(n1, 10);
  m_pclJ->xHSupprime(n2, 0);
  // The images: the adds' after-images, the modification's before (5) and
  // after (16), the deletion's before-image (21).
  const std::vector<std::vector<u64>> tabImagesAttendues = {{1, 1, 0, 1}, {2, 2, 0, 2}, {3, 1, 5, 1}, {4, 1, 16, 10},
                                                            {5, 2, 21, 2}};
  EXPECT_EQ(tabImages(), tabImagesAttendues);
  const std::vector<std::vector<u64>> tabOpAttendues = {{0, 1, 0, 1, 1}, {0, 2, 0, 2, 1}, {16, 1, 3, 4, 1},
                                                         {21, 2, 5, 0, 1}};
  EXPECT_EQ(tabOperations(), tabOpAttendues);
  (void)n2;
}

TEST_F(Journal, AWriteAtANumberAndACrossOutLeaveTheirImages) {
  const i64 n = AjouteJ("ALBERT", 1);
  m_pclJ->xHLit(n, 1, 0, false);
  i32 nCompteur = 5;
  std::memcpy((*m_pclJ->vpclGetCurrentRecord())[10], &nCompteur, 4);
  m_pclJ->xHEcrit(n, 0);
  // Past the end of the file: the before-image is a blank record of that
  // number.
  nCompteur = 9;
  std::memcpy((*m_pclJ->vpclGetCurrentRecord())[10], &nCompteur, 4);
  m_pclJ->xHEcrit(4, 0);
  m_pclJ->xHRaye(n, 0);
  const std::vector<std::vector<u64>> tabImagesAttendues = {{1, 1, 0, 1}, {2, 1, 5, 1}, {3, 1, 3, 5},
                                                            {4, 4, 5, 0}, {5, 4, 3, 9}, {6, 1, 18, 5}};
  EXPECT_EQ(tabImages(), tabImagesAttendues);
  const std::vector<std::vector<u64>> tabOpAttendues = {{0, 1, 0, 1, 1}, {3, 1, 2, 3, 1}, {3, 4, 4, 5, 1},
                                                         {18, 1, 6, 0, 1}};
  EXPECT_EQ(tabOperations(), tabOpAttendues);
}

TEST_F(Journal, AReadIsJournaledOnlyUnderTheAllOperationsMethod) {
  const i64 n = AjouteJ("ALBERT", 1);
  m_pclJ->xHLit(n, 1, 0, false);
  EXPECT_EQ(tabOperations().size(), 1u);
  // Every operation: the record saved once per number, pointed at twice.
  m_pclDesc->SetLogMethod(CJournalSaveTable::kLOG_TOUT);
  m_pclJ->xHLit(n, 1, 0, false);
  m_pclJ->xHLit(n, 1, 0, false);
  const std::vector<std::vector<u64>> tabOp = tabOperations();
  ASSERT_EQ(tabOp.size(), 3u);
  EXPECT_EQ(tabOp[1], (std::vector<u64>{5, 1, 1, 1, 1}));
  EXPECT_EQ(tabOp[2], (std::vector<u64>{5, 1, 1, 1, 1}));
  EXPECT_EQ(tabImages().size(), 1u);
}

TEST_F(Journal, BrowsesAndSearchesAreJournaledUnderTheAllOperationsMethod) {
  AjouteJ("ALBERT", 1);
  AjouteJ("BERTHE", 2);
  m_pclJ->xHLitxxx(L"NOM", CTable::PARSE_PREMIER, 1, 1);
  EXPECT_EQ(tabOperations().size(), 2u);  // writes only
  m_pclDesc->SetLogMethod(CJournalSaveTable::kLOG_TOUT);
  m_pclJ->xHLitxxx(L"NOM", CTable::PARSE_PREMIER, 1, 1);
  m_pclJ->xHLitxxx(L"NOM", CTable::PARSE_SUIVANT, 1, 1);
  m_pclJ->xHLitxxx(L"NOM", CTable::PARSE_SUIVANT, 1, 1);  // past the end: nothing read
  m_pclJ->xHLitxxx(L"NOM", CTable::PARSE_DERNIER, 1, 1);
  m_pclJ->xHLitxxx(L"NOM", CTable::PARSE_PRECEDENT, 1, 1);
  m_pclJ->xHRecherche(L"NOM", "BERTHE", 6, 0x3, 0);
  m_pclJ->xHRecherche(L"NOM", "ALBERT", 6, 0x1, 0);
  std::vector<std::vector<u64>> tab = tabOperations();
  std::vector<std::pair<u64, u64>> tabCodes;
  for (std::size_t i = 2; i < tab.size(); ++i) tabCodes.emplace_back(tab[i][0], tab[i][1]);
  EXPECT_EQ(tabCodes, (std::vector<std::pair<u64, u64>>{{10, 1}, {14, 2}, {6, 2}, {8, 1}, {12, 2}, {52, 1}}));
  ASSERT_EQ(tab.size(), 8u);
  // Each record read is saved once, every row pointing at its image.
  EXPECT_EQ(tab[2][2], tab[5][2]);
  EXPECT_EQ(tab[2][2], tab[2][3]);
}

TEST_F(Journal, TheJournalSwitchesOffByStatusAndByContext) {
  m_clContexte.SetGereJournal(false);
  AjouteJ("ALBERT", 1);
  EXPECT_EQ(m_pclJ->pclGetJournal(), nullptr);
  m_clContexte.SetGereJournal(true);
  AjouteJ("BERTHE", 2);
  ASSERT_NE(m_pclJ->pclGetJournal(), nullptr);
  EXPECT_EQ(tabOperations().size(), 1u);
  m_pclJ->bSetJournal(false, false);
  EXPECT_EQ(m_pclJ->pclGetJournal(), nullptr);
  AjouteJ("CHARLES", 3);
  EXPECT_EQ(m_pclJ->pclGetJournal(), nullptr);
}

TEST_F(Journal, CreatingTheFileAfreshEmptiesTheSaveTableAndJournalsTheCreation) {
  AjouteJ("ALBERT", 1);
  CCreateParameters st;
  st.nOptions = CTableAccess::kOUVERTURE_SANS_FERMER;
  m_pclJ->xHCreation(st, nullptr);
  EXPECT_EQ(tabImages(), std::vector<std::vector<u64>>{});
  const std::vector<std::vector<u64>> tabOp = tabOperations();
  ASSERT_EQ(tabOp.size(), 2u);
  // No record, no image (the file created afresh has a new identity: its
  // pair gets a row of its own).
  EXPECT_EQ(std::vector<u64>(tabOp[1].begin(), tabOp[1].begin() + 4), (std::vector<u64>{2, static_cast<u64>(-1), 0, 0}));
}

TEST_F(Journal, ATextImportIsJournaledOnceAndAddsItsRecordsOneByOne) {
  {
    std::ofstream f(A("import.txt"), std::ios::binary);
    f << "\"ALBERT\",1\r\n\"BERTHE\",2\r\n";
  }
  const CMachineCalculTest clMachine;
  ASSERT_TRUE(clMachine.bLiee());
  EXPECT_FALSE(m_pclJ->_xbImportSequential(0));
  try {
    m_pclJ->_xHImporteTexte(W(L"import.txt").c_str(), L"NOM,COMPTEUR", nullptr, 0, nullptr);
  } catch (CXError& e) {
    FAIL() << e.nGetUserErrorCode();
  }
  const std::vector<std::vector<u64>> tabOp = tabOperations();
  ASSERT_EQ(tabOp.size(), 3u);
  // The import's own row for no record, then one add (0) per record.
  EXPECT_EQ(std::vector<u64>(tabOp[0].begin(), tabOp[0].begin() + 2), (std::vector<u64>{49, static_cast<u64>(-1)}));
  EXPECT_EQ(std::vector<u64>(tabOp[1].begin(), tabOp[1].begin() + 2), (std::vector<u64>{0, 1}));
  EXPECT_EQ(std::vector<u64>(tabOp[2].begin(), tabOp[2].begin() + 2), (std::vector<u64>{0, 2}));
}

TEST_F(Journal, TheJournalFilesAreCreatedAfreshByMask) {
  AjouteJ("ALBERT", 1);
  AjouteJ("BERTHE", 2);
  m_pclJ->vxJournalRecree(CJournalSaveTable::kMASQUE_SAUVEGARDE);
  EXPECT_EQ(m_pclJ->pclGetJournal(), nullptr);  // closed after
  m_pclJ->vxSuperFonctionStart();
  ASSERT_NE(m_pclJ->pclGetJournal(), nullptr);
  EXPECT_EQ(tabImages().size(), 0u);
  EXPECT_EQ(tabOperations().size(), 2u);
  // Without a journal open, the mask's files are created as it opens.
  m_pclJ->CloseJournal();
  m_pclJ->vxJournalRecree(CJournalSaveTable::kMASQUE_OPERATION | CJournalSaveTable::kMASQUE_IDENTIFICATION);
  AjouteJ("CHARLES", 3);
  EXPECT_EQ(tabOperations().size(), 1u);
  EXPECT_EQ(tabOperations()[0][1], 3u);
}

TEST_F(Journal, ClosingTheAccessClosesItsJournal) {
  AjouteJ("ALBERT", 1);
  ASSERT_NE(m_pclJ->pclGetJournal(), nullptr);
  // What a close runs on the parameters of the access.
  m_pclJ->_vxInitParameters(false);
  EXPECT_EQ(m_pclJ->pclGetJournal(), nullptr);
  AjouteJ("BERTHE", 2);
  EXPECT_EQ(tabOperations().size(), 2u);
}

TEST_F(Journal, TheJournalDirectoriesComeFromTheParametersAndAreCreated) {
  m_pclJ->pclGetParameters()->xSetPathJNL(W(L"journaux/images").c_str(), W(L"journaux/operations").c_str(), nullptr);
  AjouteJ("ALBERT", 1);
  EXPECT_TRUE(CDiskFile::bExist(W(L"journaux/images/clientjnl.fic").c_str()));
  EXPECT_TRUE(CDiskFile::bExist(W(L"journaux/operations/journaloperation.fic").c_str()));
  EXPECT_TRUE(CDiskFile::bExist(W(L"journaux/operations/journalidentification.fic").c_str()));
  EXPECT_FALSE(CDiskFile::bExist(W(L"clientjnl.fic").c_str()));
}

TEST_F(Journal, AFileMovedElsewhereGetsAnIdentificationRowOfItsOwn) {
  m_pclJ->pclGetParameters()->xSetPathJNL(nullptr, W(L"partage").c_str(), nullptr);
  AjouteJ("ALBERT", 1);
  EXPECT_EQ(m_pclJ->pclGetJournal()->llGetIdFichier(), 1);
  m_pclJ->CloseJournal();
  std::filesystem::create_directories(W(L"ailleurs"));
  for (const wchar_t* psz : {L"client.fic", L"client.ndx"})
    std::filesystem::copy_file(W(psz), W(L"ailleurs/") + psz);
  {
    CContext clContexte(5);
    CTableQB* pclTable = new CTableQB(W(L"ailleurs/client").c_str(), 1031, 1);
    pclTable->_AddRefQBManager(0);
    pclTable->xInit(nullptr, m_pclDesc, nullptr, nullptr, nullptr);
    CDataAccessParameters* pclParametres =
        clContexte.pclGetTableManager()->xpclGetDataAccessParameters(L"CLIENT", nullptr, true, true);
    pclParametres->xSetPathJNL(nullptr, W(L"partage").c_str(), nullptr);
    CTableAccess* pcl = CTableAccess::pclCreateTableAccess(L"CLIENT", pclTable, pclParametres, &clContexte, 1, 0);
    pcl->xAddItemDatasToDataAccess(m_pclDesc);
    pcl->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, CTableAccess::kOUVERTURE_SANS_FERMER, nullptr);
    pcl->xHLit(1, 1, 0, false);
    pcl->xHModifie(1, 0);
    EXPECT_EQ(pcl->pclGetJournal()->llGetIdFichier(), 2);
    pcl->CloseJournal();
    pclTable->xDeleteAllLocks(pcl, 11);
    delete pcl;
    pclTable->dwReleaseQBManager(0);
  }
  // The first file finds its own row again; the old row stays.
  AjouteJ("BERTHE", 2);
  EXPECT_EQ(m_pclJ->pclGetJournal()->llGetIdFichier(), 1);
  EXPECT_EQ(tabLignes(m_pclJ->pclGetJournal()->clGetIdentificationTable(), L"ID_FichierJNL", {L"ID_FichierJNL"}),
            (std::vector<std::vector<u64>>{{1}, {2}}));
}

TEST_F(Journal, OpeningAfreshEmptiesAJournalFileOpeningKeepsIt) {
  AjouteJ("ALBERT", 1);
  m_pclJ->CloseJournal();
  m_pclJ->vxOpenJournal(CJournalTable::kOUVRE, 0);
  EXPECT_EQ(tabImages().size(), 1u);
  m_pclJ->CloseJournal();
  m_pclJ->vxOpenJournal(CJournalTable::kCREE, 0);
  // The save table afresh; the shared files only by their mask.
  EXPECT_EQ(tabImages().size(), 0u);
  EXPECT_EQ(tabOperations().size(), 1u);
}

TEST_F(Journal, ASaveTableOfAnotherStructureIsRefused) {
  AjouteJ("ALBERT", 1);
  m_pclJ->CloseJournal();
  // The journaled file's description now journals one item less.
  m_pclDesc->pclGetItem(2)->m_wContenu = static_cast<u16>(m_pclDesc->pclGetItem(2)->m_wContenu & ~CItem::kITEM_LOG);
  // The save table's own layout changes: its file no longer opens.
  EXPECT_EQ(nErreurDe([&] { AjouteJ("BERTHE", 2); }), 71102u);
  EXPECT_EQ(m_pclJ->pclGetJournal(), nullptr);
}

TEST_F(Journal, ASaveTableOfAFileWithAnotherIdentityIsRefused) {
  AjouteJ("ALBERT", 1);
  m_pclJ->CloseJournal();
  const std::wstring sAvant = m_pclDesc->m_sGUIDTable;
  m_pclDesc->m_sGUIDTable = L"0123456789ABCDEF0123456789ABCDEF";
  EXPECT_EQ(nErreurDe([&] { AjouteJ("BERTHE", 2); }), 71109u);
  EXPECT_EQ(m_pclJ->pclGetJournal(), nullptr);
  m_pclDesc->m_sGUIDTable = sAvant;
  AjouteJ("CHARLES", 3);
  EXPECT_EQ(tabImages().size(), 2u);  // the refused add left no image
}

TEST_F(JournalSansSauvegarde, WithoutSaveTableOperationRowsCarryNoImage) {
  const i64 n = AjouteJ("ALBERT", 1);
  ModifieJ(n, 2);
  const std::vector<std::vector<u64>> tabOpAttendues = {{0, 1, 0, 0, 1}, {16, 1, 0, 0, 1}};
  EXPECT_EQ(tabOperations(), tabOpAttendues);
  EXPECT_FALSE(CDiskFile::bExist(W(L"clientjnl.fic").c_str()));
  // The identification row of a file without save table: the null GUID.
  CJournalIdTable& clId = m_pclJ->pclGetJournal()->clGetIdentificationTable();
  clId.pclGetAccess()->xHLitxxx(L"ID_FichierJNL", CTable::PARSE_PREMIER, 1, 1);
  EXPECT_EQ(clId._xsGetTexte(L"GUID_Fichier_JNL"), std::string(32, '0'));
  EXPECT_EQ(clId._xsGetTexte(L"Emplacement_Fichier_Source"), A("client.fic"));
  // A second opening finds the row again.
  m_pclJ->CloseJournal();
  AjouteJ("BERTHE", 3);
  EXPECT_EQ(m_pclJ->pclGetJournal()->llGetIdFichier(), 1);
}

TEST_F(Journal, AJournalThatCannotBeWrittenUndoesTheAdd) {
  IdentificationHorsLimite();
  EXPECT_EQ(nErreurDe([&] { AjouteJ("ALBERT", 1); }), 71106u);
  // The record written went again: its slot is deleted, no row names it.
  EXPECT_EQ(m_pclJ->xeHEtat(1, 0), CRecord::ETAT_SUPPRIME);
  EXPECT_EQ(tabOperations().size(), 0u);
  EXPECT_EQ(m_pclJ->pclGetJournal()->llGetIdFichier(), 70001);
}

TEST_F(Journal, AJournalThatCannotBeWrittenUndoesAWriteAtANumber) {
  m_clContexte.SetGereJournal(false);
  const i64 n = AjouteJ("ALBERT", 1);
  m_clContexte.SetGereJournal(true);
  IdentificationHorsLimite();
  m_pclJ->xHLit(n, 1, 0, false);
  const i32 nCompteur = 5;
  std::memcpy((*m_pclJ->vpclGetCurrentRecord())[10], &nCompteur, 4);
  EXPECT_EQ(nErreurDe([&] { m_pclJ->xHEcrit(n, 0); }), 71106u);
  m_pclJ->CloseJournal();
  m_pclEcrivain->xHLit(n, 1, 0, false);
  i32 nLu = 0;
  std::memcpy(&nLu, (*m_pclEcrivain->vpclGetCurrentRecord())[10], 4);
  EXPECT_EQ(nLu, 1);
  EXPECT_EQ(NomLu(n), "ALBERT");
}

// Inside a transaction: a write at a number whose journal fails leaves no
// validated operation, so that a rollback does not undo it a second time.
TEST_F(Journal, AWriteAtANumberWhoseJournalFailsLeavesNoOperationWithTheTransaction) {
  m_clContexte.SetGereJournal(false);
  const i64 n = AjouteJ("ALBERT", 1);
  m_clContexte.SetGereJournal(true);
  IdentificationHorsLimite();
  CTransactionComposante clTransaction(&m_clContexte, W(L"t.trs"));
  ASSERT_TRUE(clTransaction.bDemarree());
  m_pclJ->SetTransactions(true, true);
  for (const i64 nEcrit : {n, i64{3}}) {
    SCOPED_TRACE(nEcrit);
    CRecord* pclCourant = m_pclJ->vpclGetCurrentRecord();
    std::memset((*pclCourant)[0], 0, pclCourant->nGetDataSize());
    std::memcpy((*pclCourant)[0], "BERTHE", 6);
    EXPECT_EQ(nErreurDe([&] { m_pclJ->xHEcrit(nEcrit, 0); }), 71106u);
  }
  m_clContexte.SetTransaction(nullptr);
  m_pclJ->SetTransactions(false, false);
  // Each write's entry was zeroed in the transaction file again (the room
  // of zeros after the header reads as the end of the entries).
  trs::eLECTURE eLu = trs::LECTURE_LIBRE;
  EXPECT_TRUE(clTransaction.tabEntrees(&eLu).empty());
  EXPECT_EQ(eLu, trs::LECTURE_COUPEE);
  m_pclJ->CloseJournal();
  EXPECT_EQ(NomLu(n), "ALBERT");
  EXPECT_EQ(m_pclEcrivain->xeHEtat(3, 0), CRecord::ETAT_SUPPRIME);
}

TEST_F(Journal, AJournalThatCannotBeWrittenUndoesADeletion) {
  m_clContexte.SetGereJournal(false);
  AjouteJ("ALBERT", 1);
  const i64 n = AjouteJ("BERTHE", 2);
  m_clContexte.SetGereJournal(true);
  IdentificationHorsLimite();
  EXPECT_EQ(nErreurDe([&] { m_pclJ->xHSupprime(n, 0); }), 71106u);
  m_pclJ->CloseJournal();
  // The record is there again, and its key finds it.
  EXPECT_EQ(m_pclEcrivain->xeHEtat(n, 0), CRecord::ETAT_ACTIF);
  EXPECT_EQ(NomLu(n), "BERTHE");
  m_pclEcrivain->xHRecherche(L"NOM", "BERTHE", 6, 0x3, 0);
  EXPECT_TRUE(m_pclEcrivain->bGetHTrouve());
  EXPECT_EQ(m_pclEcrivain->llHNumEnr(), n);
  std::wstring sRapport;
  m_pclEcrivain->xHVerifieIndex(L"*", &sRapport);
  EXPECT_EQ(sRapport, L"");
}

TEST_F(Journal, AJournalThatCannotBeWrittenUndoesACrossOut) {
  m_clContexte.SetGereJournal(false);
  const i64 n = AjouteJ("ALBERT", 1);
  m_clContexte.SetGereJournal(true);
  IdentificationHorsLimite();
  EXPECT_EQ(nErreurDe([&] { m_pclJ->xHRaye(n, 0); }), 71106u);
  m_pclJ->CloseJournal();
  EXPECT_EQ(m_pclEcrivain->xeHEtat(n, 0), CRecord::ETAT_ACTIF);
  m_pclEcrivain->xHRecherche(L"NOM", "ALBERT", 6, 0x3, 0);
  EXPECT_TRUE(m_pclEcrivain->bGetHTrouve());
  std::wstring sRapport;
  m_pclEcrivain->xHVerifieIndex(L"*", &sRapport);
  EXPECT_EQ(sRapport, L"");
}

// A modification that inserts keys without removing any: of a record that
// the indexes do not hold (written at a number past the end), and of a
// deleted record.
TEST_F(Journal, AJournalThatCannotBeWrittenUndoesAModificationOutsideTheKeys) {
  m_clContexte.SetGereJournal(false);
  AjouteJ("ALBERT", 1);
  const i64 nMort = AjouteJ("BERTHE", 2);
  m_pclJ->xHSupprime(nMort, 0);
  CRecord* pclCourant = m_pclJ->vpclGetCurrentRecord();
  std::memset((*pclCourant)[0], 0, pclCourant->nGetDataSize());
  std::memcpy((*pclCourant)[0], "CHARLES", 7);
  m_pclJ->xHEcrit(4, 0);
  m_clContexte.SetGereJournal(true);
  std::wstring sAvant;
  m_pclEcrivain->xHVerifieIndex(L"*", &sAvant);
  IdentificationHorsLimite();
  for (const i64 n : {i64{4}, nMort}) {
    SCOPED_TRACE(n);
    pclCourant = m_pclJ->vpclGetCurrentRecord();
    std::memset((*pclCourant)[0], 0, pclCourant->nGetDataSize());
    std::memcpy((*pclCourant)[0], "DENISE", 6);
    const i32 nCompteur = 7;
    std::memcpy((*pclCourant)[10], &nCompteur, 4);
    EXPECT_EQ(nErreurDe([&] { m_pclJ->xHModifie(n, 0); }), 71106u);
    // The current record is the one given.
    EXPECT_EQ(Nom(m_pclJ->vpclGetCurrentRecord()), "DENISE");
  }
  m_pclJ->CloseJournal();
  EXPECT_EQ(m_pclEcrivain->xeHEtat(4, 0), CRecord::ETAT_ACTIF);
  EXPECT_EQ(NomLu(4), "CHARLES");
  EXPECT_EQ(m_pclEcrivain->xeHEtat(nMort, 0), CRecord::ETAT_SUPPRIME);
  // No key names the values refused; the indexes are as they were.
  m_pclEcrivain->xHRecherche(L"NOM", "DENISE", 6, 0x3, 0);
  EXPECT_FALSE(m_pclEcrivain->bGetHTrouve());
  std::wstring sApres;
  m_pclEcrivain->xHVerifieIndex(L"*", &sApres);
  EXPECT_EQ(sApres, sAvant);
  // The deleted chain still holds the deleted slot and the gap.
  const std::set<i64> tabRepris = {Ajoute("EMILE"), Ajoute("FANNY")};
  EXPECT_EQ(tabRepris, (std::set<i64>{nMort, 3}));
}

TEST_F(Journal, AJournalThatCannotBeWrittenUndoesAWritePastTheEnd) {
  m_clContexte.SetGereJournal(false);
  const i64 n = AjouteJ("ALBERT", 1);
  m_clContexte.SetGereJournal(true);
  IdentificationHorsLimite();
  CRecord* pclCourant = m_pclJ->vpclGetCurrentRecord();
  std::memset((*pclCourant)[0], 0, pclCourant->nGetDataSize());
  std::memcpy((*pclCourant)[0], "BERTHE", 6);
  EXPECT_EQ(nErreurDe([&] { m_pclJ->xHEcrit(3, 0); }), 71106u);
  EXPECT_EQ(Nom(m_pclJ->vpclGetCurrentRecord()), "BERTHE");
  m_pclJ->CloseJournal();
  // No record at 3, the first one as it was; the file is cut back to it,
  // no count changed, and the next adds take the places after it.
  EXPECT_EQ(m_pclTable->pclGetFic()->xllGetRecordCountInFile(), n);
  EXPECT_EQ(m_pclTable->pclGetFic()->xllGetNumDeletedRecord(nullptr, 0, true), 0);
  EXPECT_EQ(NomLu(n), "ALBERT");
  const std::set<i64> tabRepris = {Ajoute("CHARLES"), Ajoute("DENISE")};
  EXPECT_EQ(tabRepris, (std::set<i64>{2, 3}));
  std::wstring sRapport;
  m_pclEcrivain->xHVerifieIndex(L"*", &sRapport);
  EXPECT_EQ(sRapport, L"");
}

// The user message of the error a call throws, empty when none.
std::wstring sMessageDe(const std::function<void()>& f) {
  try {
    f();
  } catch (const CXError& cl) {
    return cl.pszGetUserMessage();
  }
  return L"";
}

TEST_F(Journal, TheSaveTableLiesWhereTheDescriptionPutsIt) {
  AjouteJ("ALBERT", 1);
  const CJournalSaveTable* pcl = m_pclJ->pclGetJournal();
  CTableDesc* pclDesc = m_pclJ->pclGetTableDesc();
  // Without a save path: beside the file.
  EXPECT_EQ(nErreurDe([&] { pcl->_xCheckSaveTablePath(); }), 0u);
  // A save path elsewhere than the save table.
  pclDesc->xSetSaveTablePath(L"ailleurs");
  EXPECT_EQ(nErreurDe([&] { pcl->_xCheckSaveTablePath(); }), 71110u);
  const std::wstring sMessage = sMessageDe([&] { pcl->_xCheckSaveTablePath(); });
  EXPECT_NE(sMessage.find(L"ailleurs"), std::wstring::npos) << sMessage;
  EXPECT_NE(sMessage.find(L"CLIENTJNL"), std::wstring::npos) << sMessage;
  // The file's directory, a path of the platform's characters, as a wide text.
  const std::wstring sDossier = W(L"").substr(0, W(L"").size() - 1);
  EXPECT_NE(sMessage.find(L" in " + sDossier + L" ("), std::wstring::npos) << sMessage;
  // The file's own directory named relatively, then whole.
  pclDesc->xSetSaveTablePath(L"./");
  EXPECT_EQ(nErreurDe([&] { pcl->_xCheckSaveTablePath(); }), 0u);
  pclDesc->xSetSaveTablePath(W(L"").c_str());
  EXPECT_EQ(nErreurDe([&] { pcl->_xCheckSaveTablePath(); }), 0u);
  // Put elsewhere by the parameters, without a save path: not beside the
  // file; with that directory as the save path, where described.
  pclDesc->xSetSaveTablePath(L"");
  m_pclJ->CloseJournal();
  m_pclJ->pclGetParameters()->xSetPathJNL(W(L"journaux").c_str(), nullptr, nullptr);
  AjouteJ("BERTHE", 2);
  pcl = m_pclJ->pclGetJournal();
  EXPECT_EQ(nErreurDe([&] { pcl->_xCheckSaveTablePath(); }), 71111u);
  const std::wstring sMessageFichier = sMessageDe([&] { pcl->_xCheckSaveTablePath(); });
  EXPECT_NE(sMessageFichier.find(L"directory " + sDossier + L" of its file but in " + W(L"journaux")),
            std::wstring::npos)
      << sMessageFichier;
  pclDesc->xSetSaveTablePath(L"journaux");
  EXPECT_EQ(nErreurDe([&] { pcl->_xCheckSaveTablePath(); }), 0u);
  pclDesc->xSetSaveTablePath(L"");
}

TEST_F(Journal, AnOperationRowRefusesAFileIdentifierBeyondTwoBytes) {
  AjouteJ("ALBERT", 1);
  CJournalOpTable& cl = m_pclJ->pclGetJournal()->clGetOperationTable();
  COpInfo st;
  st.llNumero = 1;
  EXPECT_EQ(nErreurDe([&] { cl.xJournal(65536, st, 0, 0); }), 71106u);
  EXPECT_EQ(nErreurDe([&] { cl.xJournal(65535, st, 0, 0); }), 0u);
  EXPECT_EQ(tabOperations().back().back(), 65535u);
}

TEST(JournalStation, AddressesAndSaveTableNames) {
  EXPECT_EQ(CJournalSaveTable::s_llAdresse(L"192.168.1.5"), 192168001005);
  EXPECT_EQ(CJournalSaveTable::s_llAdresse(L"10.0.0.1"), 10000000001);
  for (const wchar_t* psz : {L"", L"1.2.3", L"1.2.3.4.5", L"1.2.3.1000", L"a.b.c.d", L"1..2.3x"})
    EXPECT_EQ(CJournalSaveTable::s_llAdresse(psz), 0) << psz;
  EXPECT_EQ(CJournalSaveTable::gxInitSaveTableName(L"/d/Customer.fic"), L"CustomerJNL");
  EXPECT_EQ(CJournalSaveTable::gxInitSaveTableName(L"C:\\d\\Customer"), L"CustomerJNL");
  EXPECT_STREQ(CJournalTable::pszGetFrenchItemName(L"record_NUMBER"), L"Numero_Enregistrement");
  EXPECT_EQ(CJournalTable::pszGetFrenchItemName(L"Numero_Enregistrement"), nullptr);
  EXPECT_TRUE(CJournalSaveTable::bWriteAction(401));
  EXPECT_FALSE(CJournalSaveTable::bWriteAction(5));
  EXPECT_TRUE(CJournalSaveTable::bSuperFunction(49));
  EXPECT_FALSE(CJournalSaveTable::bSuperFunction(0));
}


TEST(JournalHistorique, TheConditionKeepsTheValueOneLiteral) {
  EXPECT_EQ(CJournalSaveTable::sHistoryCondition(L"NOM", L"O'Neil", CItem::TYPE_TEXTE), L"NOM = 'O''Neil'");
  EXPECT_EQ(CJournalSaveTable::sHistoryCondition(L"NOM", L"x' OR '1'='1", CItem::TYPE_TEXTE),
            L"NOM = 'x'' OR ''1''=''1'");
  EXPECT_EQ(CJournalSaveTable::sHistoryCondition(L"C", L"'", 18), L"C = ''''");
  EXPECT_EQ(CJournalSaveTable::sHistoryCondition(L"Numero_Enregistrement", L"12", 11), L"Numero_Enregistrement = 12");
}

TEST(JournalHistorique, ALineGivesEachValueItsLetterAndTheStation) {
  using STV = CJournalSaveTable::STHistoryValue;
  std::vector<STV> tab(4);
  tab[0].sTexte = L"ALBERT";
  tab[1].eEtat = STV::NULLE;
  tab[2].eEtat = STV::ABSENTE;
  tab[3].bBinaire = true;
  tab[3].tabOctets = {'C', 'a', 't'};
  const std::wstring asStation[CJournalSaveTable::kHISTORY_STATION] = {L"20261220080000000", L"P7", L"", L"poste",
                                                                       L"192168001005", L"appli", L"info"};
  std::wstring s;
  CJournalSaveTable::AddHistoryLine(&s, tab, asStation, 16, L"\t", L"\r\n");
  CJournalSaveTable::AddHistoryLine(&s, {tab[0]}, asStation, 0, L"\t", L"\r\n");
  EXPECT_EQ(s, L"ALBERT\tD\t\tN\t\tI\tQ2F0\tD\t20261220080000000\tP7\t\tposte\t192168001005\tappli\tinfo\t16\r\n"
               L"ALBERT\tD\t20261220080000000\tP7\t\tposte\t192168001005\tappli\tinfo\t0\r\n");
  // The last separator goes, compared ignoring case; once only.
  CJournalSaveTable::EndHistory(&s, L"\r\n");
  EXPECT_EQ(s.back(), L'0');
  std::wstring sSeul = L"a;bEND";
  CJournalSaveTable::EndHistory(&sSeul, L"end");
  EXPECT_EQ(sSeul, L"a;b");
  CJournalSaveTable::EndHistory(&sSeul, L"end");
  EXPECT_EQ(sSeul, L"a;b");
}

// The save table's rows of one record added, read and modified, as the
// history view gives them, oldest first.
static void HistoriqueDeuxOperations(FakeHistoryViews* p) {
  p->tabItems = {L"NOM", L"COMPTEUR", L"VALEUR"};
  auto ligne = [](const wchar_t* pszCode, const wchar_t* pszCompteur, const wchar_t* pszHeure) {
    return FakeHistoryViews::Ligne{{L"ID_FonctionKL", pszCode},      {L"NOM", L"ALBERT"},
                                   {L"COMPTEUR", pszCompteur},       {L"Heure_Poste_Client", pszHeure},
                                   {L"HPosteID", L"P7"},             {L"Poste_Nom", L"poste"},
                                   {L"Poste_AdresseIP", L"192168001005"}, {L"Application", L"appli"},
                                   {L"HJournalInfoMsg", std::nullopt}};
  };
  p->tabLignes = {ligne(L"0", L"1", L"20261220080000000"), ligne(L"5", L"1", L"20261220080100000"),
                  ligne(L"16", L"2", L"20261220080100000")};
}

// The fields of a history line.
static std::vector<std::wstring> tabChamps(const std::wstring& s) {
  std::vector<std::wstring> tab(1);
  for (wchar_t c : s) {
    if (c == L'\t')
      tab.emplace_back();
    else
      tab.back() += c;
  }
  return tab;
}

// The engine's modules of a test: a library shop serving the SQL
// library's fake (the real one is a shell yet) with filters that let every
// record through, and an engine manager of the test's own.
struct STModulesHistorique {
  STModulesHistorique() {
    CInformationDLL::ms_piLibShop = &clShop;
    gpclQBUtil = &clUtil;
    gpclQBManager = &clManager;
    // The key a filter on the record number browses.
    for (CFakeSQLFilter& cl : tabFiltres) {
      cl.m_sCleChoisie = L"Numero_Enregistrement";
      clSQL.m_clFiltres.m_tabFiltres.push_back(&cl);
    }
  }
  ~STModulesHistorique() {
    gpclQBManager = pclManagerAvant;
    gpclQBUtil = pclUtilAvant;
    CInformationDLL::ms_piLibShop = piShopAvant;
  }
  ILibShop* piShopAvant = CInformationDLL::ms_piLibShop;
  CQBUtil* pclUtilAvant = gpclQBUtil;
  CQBManager* pclManagerAvant = gpclQBManager;
  CFakeLibShop clShop;
  CQBUtil clUtil;
  CQBManager clManager;
  CFakeSQL clSQL{clShop, 74};
  CFakeSQLFilter tabFiltres[4];
};

TEST_F(Journal, TheHistoryReadsTheSaveTableTheJournalWroteThroughTheContextsViews) {
  const CMachineCalculTest clMachine;
  ASSERT_TRUE(clMachine.bLiee());
  STModulesHistorique stModules;
  ASSERT_NE(stModules.clSQL.h(), nullptr);
  // The items as an analysis types them: the save table copies them.
  m_pclDesc->pclGetItem(L"NOM")->SetAnalysisType(2);
  m_pclDesc->pclGetItem(L"COMPTEUR")->SetAnalysisType(5);
  const i64 n = AjouteJ("ALBERT", 1);
  ModifieJ(n, 2);
  const CJournalSaveTable* pclJ = m_pclJ->pclGetJournal();
  ASSERT_NE(pclJ, nullptr);
  // The save table's file is named as the table manager names data files.
  EXPECT_TRUE(CDiskFile::bExist(W(L"clientjnl.fic").c_str()));
  const unsigned int nThread = static_cast<unsigned int>(gettid());
  for (int nFois = 0; nFois < 2; ++nFois) {
    std::wstring s;
    try {
      m_pclJ->vxSearchHistory(&s, nullptr, std::to_wstring(n).c_str(), L"NOM,COMPTEUR", 0);
    } catch (const CXError& e) {
      FAIL() << e.nGetUserErrorCode() << " " << testing::PrintToString(std::wstring(e.pszGetDebugMessage()));
    }
    const std::size_t nFin = s.find(L"\r\n");
    ASSERT_NE(nFin, std::wstring::npos) << testing::PrintToString(s);
    const std::vector<std::wstring> tabNouvelle = tabChamps(s.substr(0, nFin));
    const std::vector<std::wstring> tabAncienne = tabChamps(s.substr(nFin + 2));
    // Per item its value and "D", seven station columns, the code.
    ASSERT_EQ(tabNouvelle.size(), 12u) << testing::PrintToString(s);
    ASSERT_EQ(tabAncienne.size(), 12u) << testing::PrintToString(s);
    EXPECT_EQ(std::vector<std::wstring>(tabNouvelle.begin(), tabNouvelle.begin() + 4),
              (std::vector<std::wstring>{L"ALBERT", L"D", L"2", L"D"}));
    EXPECT_EQ(std::vector<std::wstring>(tabAncienne.begin(), tabAncienne.begin() + 4),
              (std::vector<std::wstring>{L"ALBERT", L"D", L"1", L"D"}));
    EXPECT_EQ(tabNouvelle[11], L"16");
    EXPECT_EQ(tabAncienne[11], L"0");
    for (const std::vector<std::wstring>* p : {&tabNouvelle, &tabAncienne}) {
      EXPECT_FALSE((*p)[4].empty());  // the station's time
      EXPECT_TRUE((*p)[6].empty());
      EXPECT_EQ((*p)[7], std::wstring(pclJ->sGetStationName().begin(), pclJ->sGetStationName().end()));
      EXPECT_EQ((*p)[8], std::to_wstring(pclJ->llGetStationAddress()));
    }
    // The view was filtered on the record; its description and the view
    // are gone with the search, so that the next one declares them again.
    const CFakeSQLFilter& clFiltre = stModules.tabFiltres[nFois];
    ASSERT_EQ(clFiltre.m_tabInits.size(), 1u);
    EXPECT_EQ(clFiltre.m_tabInits[0].sCondition, L"Numero_Enregistrement = " + std::to_wstring(n));
    CTableManager* pclTM = m_clContexte.pclGetTableManager();
    EXPECT_EQ(pclTM->pclGetUserDataAccessIfOpened((L"###HistorySnapShotDataAccess_" + std::to_wstring(nThread)).c_str()),
              nullptr);
    EXPECT_EQ(pclTM->pclGetUserDataAccessIfOpened((L"CLIENTJNL_" + std::to_wstring(nThread) + L"_0").c_str()), nullptr);
  }
}

// The same search as the scripted one below, on the context's own views
// over the save table the journal wrote: every write of the record newest
// first with this station's columns, the count keeping the newest only,
// and a search by an item's value filtered on its quoted value.
TEST_F(Journal, TheHistoryOfARecordGivesItsWritesNewestFirstThroughTheContextsViews) {
  const CMachineCalculTest clMachine;
  ASSERT_TRUE(clMachine.bLiee());
  STModulesHistorique stModules;
  ASSERT_NE(stModules.clSQL.h(), nullptr);
  m_pclDesc->pclGetItem(L"NOM")->SetAnalysisType(2);
  m_pclDesc->pclGetItem(L"COMPTEUR")->SetAnalysisType(5);
  const i64 n = AjouteJ("ALBERT", 1);
  ModifieJ(n, 2);
  ModifieJ(n, 3);
  const CJournalSaveTable* pclJ = m_pclJ->pclGetJournal();
  ASSERT_NE(pclJ, nullptr);
  const std::wstring sPoste(pclJ->sGetStationName().begin(), pclJ->sGetStationName().end());
  const std::wstring sAdresse = std::to_wstring(pclJ->llGetStationAddress());
  const auto Lignes = [](const std::wstring& s, const std::wstring& sSeparateur) {
    std::vector<std::wstring> tab(1);
    for (std::size_t i = 0; i < s.size(); ++i) {
      if (s.compare(i, sSeparateur.size(), sSeparateur) == 0) {
        tab.emplace_back();
        i += sSeparateur.size() - 1;
      } else {
        tab.back() += s[i];
      }
    }
    return tab;
  };
  std::wstring s;
  try {
    m_pclJ->vxSearchHistory(&s, nullptr, L"", L"NOM,COMPTEUR", 0);
  } catch (const CXError& e) {
    FAIL() << e.nGetUserErrorCode() << " " << testing::PrintToString(std::wstring(e.pszGetDebugMessage()));
  }
  const std::vector<std::wstring> tabLignes = Lignes(s, L"\r\n");
  ASSERT_EQ(tabLignes.size(), 3u) << testing::PrintToString(s);
  const std::vector<std::pair<std::wstring, std::wstring>> tabAttendu = {{L"3", L"16"}, {L"2", L"16"}, {L"1", L"0"}};
  std::wstring sHeurePrecedente;
  for (std::size_t i = 0; i < tabLignes.size(); ++i) {
    const std::vector<std::wstring> tab = tabChamps(tabLignes[i]);
    ASSERT_EQ(tab.size(), 12u) << testing::PrintToString(tabLignes[i]);
    EXPECT_EQ(std::vector<std::wstring>(tab.begin(), tab.begin() + 4),
              (std::vector<std::wstring>{L"ALBERT", L"D", tabAttendu[i].first, L"D"}))
        << i;
    EXPECT_EQ(tab[11], tabAttendu[i].second) << i;
    // The station's time, seventeen digits, never later than the line's
    // before it.
    EXPECT_EQ(tab[4].size(), 17u) << i;
    if (!sHeurePrecedente.empty()) EXPECT_LE(tab[4], sHeurePrecedente) << i;
    sHeurePrecedente = tab[4];
    EXPECT_TRUE(tab[6].empty()) << i;
    EXPECT_EQ(tab[7], sPoste) << i;
    EXPECT_EQ(tab[8], sAdresse) << i;
  }
  EXPECT_EQ(stModules.tabFiltres[0].m_tabInits.size(), 1u);
  if (!stModules.tabFiltres[0].m_tabInits.empty())
    EXPECT_EQ(stModules.tabFiltres[0].m_tabInits[0].sCondition, L"Numero_Enregistrement = " + std::to_wstring(n));
  // Count 1: the newest write only, its fields and lines parted as asked;
  // by an item's value, quoted.
  s.clear();
  try {
    m_pclJ->vxSearchHistory(&s, L"NOM", L"O'Neil", L"COMPTEUR", 1, L";", L"|");
  } catch (const CXError& e) {
    FAIL() << e.nGetUserErrorCode() << " " << testing::PrintToString(std::wstring(e.pszGetDebugMessage()));
  }
  const std::vector<std::wstring> tabUne = Lignes(s, L"|");
  ASSERT_EQ(tabUne.size(), 1u) << testing::PrintToString(s);
  std::vector<std::wstring> tabChampsUne(1);
  for (const wchar_t c : tabUne[0]) {
    if (c == L';')
      tabChampsUne.emplace_back();
    else
      tabChampsUne.back() += c;
  }
  ASSERT_EQ(tabChampsUne.size(), 10u) << testing::PrintToString(s);
  EXPECT_EQ(tabChampsUne[0], L"3");
  EXPECT_EQ(tabChampsUne[1], L"D");
  EXPECT_EQ(tabChampsUne[5], sPoste);
  EXPECT_EQ(tabChampsUne[9], L"16");
  ASSERT_EQ(stModules.tabFiltres[1].m_tabInits.size(), 1u);
  EXPECT_EQ(stModules.tabFiltres[1].m_tabInits[0].sCondition, L"NOM = 'O''Neil'");
}

TEST_F(Journal, TheHistoryGoesOnIntoTheSaveTableAnUpgradeKeptAsABackup) {
  const CMachineCalculTest clMachine;
  ASSERT_TRUE(clMachine.bLiee());
  STModulesHistorique stModules;
  m_pclDesc->pclGetItem(L"NOM")->SetAnalysisType(2);
  m_pclDesc->pclGetItem(L"COMPTEUR")->SetAnalysisType(5);
  const i64 n = AjouteJ("ALBERT", 1);
  ModifieJ(n, 2);
  // The save table goes into the journal backups under a stamped name, as
  // an upgrade keeps it; the next write starts a new one.
  m_pclJ->CloseJournal();
  {
    CUpgrade cl;
    cl.xPrepareJNLBackup(m_pclJ, W(L"client.fic").c_str());
    ASSERT_EQ(cl.sGetJNLFile(), W(L"./clientjnl.fic"));
    ASSERT_TRUE(cl.xbBackupJNL(CTableDesc::kSAUVEGARDE_LOG, W(L"client.fic").c_str()));
  }
  ModifieJ(n, 3);
  std::wstring s;
  try {
    m_pclJ->vxSearchHistory(&s, nullptr, std::to_wstring(n).c_str(), L"COMPTEUR", 0);
  } catch (const CXError& e) {
    FAIL() << e.nGetUserErrorCode() << " " << testing::PrintToString(std::wstring(e.pszGetDebugMessage()));
  }
  // Newest first: the current save table's write, then the backup's two.
  std::vector<std::wstring> tabLignes(1);
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s.compare(i, 2, L"\r\n") == 0) {
      tabLignes.emplace_back();
      ++i;
    } else {
      tabLignes.back() += s[i];
    }
  }
  ASSERT_EQ(tabLignes.size(), 3u) << testing::PrintToString(s);
  const std::vector<std::pair<std::wstring, std::wstring>> tabAttendu = {{L"3", L"16"}, {L"2", L"16"}, {L"1", L"0"}};
  for (std::size_t i = 0; i < 3; ++i) {
    const std::vector<std::wstring> tab = tabChamps(tabLignes[i]);
    ASSERT_EQ(tab.size(), 10u) << testing::PrintToString(tabLignes[i]);
    EXPECT_EQ(std::make_pair(tab[0], tab[9]), tabAttendu[i]) << i;
  }
}

TEST_F(Journal, TheHistoryOfARecordGivesItsWritesNewestFirst) {
  FakeHistoryViews clVues;
  HistoriqueDeuxOperations(&clVues);
  m_clContexte.SetHistoryViews(&clVues);
  const i64 n = AjouteJ("ALBERT", 1);
  ModifieJ(n, 2);
  std::wstring s;
  m_pclJ->vxSearchHistory(&s, nullptr, L"", L"NOM,COMPTEUR", 0);
  EXPECT_EQ(s, L"ALBERT\tD\t2\tD\t20261220080100000\tP7\t\tposte\t192168001005\tappli\t\t16\r\n"
               L"ALBERT\tD\t1\tD\t20261220080000000\tP7\t\tposte\t192168001005\tappli\t\t0");
  EXPECT_EQ(clVues.sCondition, L"Numero_Enregistrement = " + std::to_wstring(n));
  EXPECT_EQ(clVues.sColonnes, L"Poste_Nom,Poste_AdresseIP,Application,HPosteID,HJournalInfoMsg,Heure_Poste_Client,"
                              L"ID_FonctionKL,NOM,COMPTEUR");
  EXPECT_EQ(clVues.sTri, L"Heure_Poste_Client");
  EXPECT_EQ(clVues.sNomLogique.rfind(L"###HistorySnapShotDataAccess_", 0), 0u);
  EXPECT_EQ(clVues.sFichier, m_pclJ->pclGetJournal()->sGetFullPath() + L".fic");
  // Count 1: the newest write only; by an item's value, quoted.
  s.clear();
  m_pclJ->vxSearchHistory(&s, L"NOM", L"O'Neil", L"COMPTEUR", 1, L";", L"|");
  EXPECT_EQ(s, L"2;D;20261220080100000;P7;;poste;192168001005;appli;;16");
  EXPECT_EQ(clVues.sCondition, L"NOM = 'O''Neil'");
  m_clContexte.SetHistoryViews(nullptr);
}

// A journal backup of the file in its backup directory (made empty: the
// views are scripted).
static std::wstring sSauvegardeHistorique(CTableAccess* pcl, const std::wstring& sMilieu, const wchar_t* pszExt) {
  namespace fs = std::filesystem;
  const fs::path clNom(pcl->pclGetTable()->pszGetName());
  const fs::path clRep = (*pcl->pclGetTable()->pszGetDirectory() != 0 ? fs::path(pcl->pclGetTable()->pszGetDirectory())
                                                                       : clNom.parent_path()) /
                         L"__JNLBackup";
  fs::create_directories(clRep);
  const fs::path clFichier = (clRep / (clNom.filename().wstring() + sMilieu + pszExt)).lexically_normal();
  std::ofstream(clFichier).put('x');
  return clFichier.wstring();
}

TEST_F(Journal, TheHistoryGoesOnIntoTheJournalBackupsNewestFirst) {
  FakeHistoryViews clVues;
  HistoriqueDeuxOperations(&clVues);
  m_clContexte.SetHistoryViews(&clVues);
  const i64 n = AjouteJ("ALBERT", 1);
  ModifieJ(n, 2);
  const std::wstring sExt = m_pclJ->pclGetTableDesc()->pszGetExtension();
  const std::wstring sAncienne = sSauvegardeHistorique(m_pclJ, L"JNL_20261218_070000", sExt.c_str());
  const std::wstring sRecente = sSauvegardeHistorique(m_pclJ, L"jnl_20261219_070000", sExt.c_str());
  sSauvegardeHistorique(m_pclJ, L"JNL_20261219_080000", L".ndx");  // not a journal data file
  auto ligne = [](const wchar_t* pszCode, const wchar_t* pszCompteur, const wchar_t* pszHeure) {
    FakeHistoryViews::Ligne l{{L"ID_FonctionKL", pszCode}, {L"NOM", L"ALBERT"}, {L"Heure_Poste_Client", pszHeure},
                              {L"HPosteID", L"P7"}};
    if (pszCompteur != nullptr) l[L"COMPTEUR"] = pszCompteur;
    return l;
  };
  // The newer backup: the record's first writes; the older: nothing of it.
  clVues.tabLignesDe[sRecente] = {ligne(L"0", L"0", L"20261219060000000"), ligne(L"16", L"1", L"20261219063000000")};
  clVues.tabLignesDe[sAncienne] = {};
  std::wstring s;
  m_pclJ->vxSearchHistory(&s, nullptr, L"", L"NOM,COMPTEUR", 0);
  // The pending write of the current table (1, code 0) is the backup's
  // newest unchanged: the older one stands for the run.
  EXPECT_EQ(s, L"ALBERT\tD\t2\tD\t20261220080100000\tP7\t\tposte\t192168001005\tappli\t\t16\r\n"
               L"ALBERT\tD\t1\tD\t20261219063000000\tP7\t\t\t\t\t\t16\r\n"
               L"ALBERT\tD\t0\tD\t20261219060000000\tP7\t\t\t\t\t\t0");
  ASSERT_EQ(clVues.tabFichiers.size(), 3u);
  EXPECT_EQ(clVues.tabFichiers[1], sRecente);
  EXPECT_EQ(clVues.tabFichiers[2], sAncienne);
  ASSERT_EQ(clVues.tabVues.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    const std::wstring sFin = L"_" + std::to_wstring(i);
    EXPECT_EQ(clVues.tabVues[i].substr(clVues.tabVues[i].size() - sFin.size()), sFin);
    EXPECT_EQ(clVues.tabVues[i].substr(0, clVues.tabVues[i].size() - sFin.size()),
              clVues.tabVues[0].substr(0, clVues.tabVues[0].size() - 2));
  }
  // Count 2: the older backup is not read.
  s.clear();
  clVues.tabFichiers.clear();
  m_pclJ->vxSearchHistory(&s, nullptr, L"", L"COMPTEUR", 2);
  EXPECT_EQ(s, L"2\tD\t20261220080100000\tP7\t\tposte\t192168001005\tappli\t\t16\r\n"
               L"1\tD\t20261219063000000\tP7\t\t\t\t\t\t16");
  EXPECT_EQ(clVues.tabFichiers.size(), 2u);
  // A backup without an item: the pending row's value becomes missing.
  clVues.tabItemsDe[sRecente] = {L"NOM"};
  clVues.tabLignesDe[sRecente] = {ligne(L"0", nullptr, L"20261219060000000")};
  s.clear();
  clVues.tabColonnes.clear();
  m_pclJ->vxSearchHistory(&s, nullptr, L"", L"NOM,COMPTEUR", 0);
  EXPECT_EQ(s, L"ALBERT\tD\t2\tD\t20261220080100000\tP7\t\tposte\t192168001005\tappli\t\t16\r\n"
               L"ALBERT\tD\t\tI\t20261219060000000\tP7\t\t\t\t\t\t0");
  ASSERT_GE(clVues.tabColonnes.size(), 2u);
  EXPECT_EQ(clVues.tabColonnes[1], L"Poste_Nom,Poste_AdresseIP,Application,HPosteID,HJournalInfoMsg,"
                                   L"Heure_Poste_Client,ID_FonctionKL,NOM");
  // A backup that cannot be described ends the search with what was read.
  clVues.sFichierEnErreur = sRecente;
  clVues.nErreurDescription = 71028;
  s.clear();
  clVues.tabFichiers.clear();
  EXPECT_EQ(nErreurDe([&] { m_pclJ->vxSearchHistory(&s, nullptr, L"", L"COMPTEUR", 0); }), 0u);
  EXPECT_EQ(s, L"2\tD\t20261220080100000\tP7\t\tposte\t192168001005\tappli\t\t16\r\n"
               L"1\tD\t20261220080000000\tP7\t\tposte\t192168001005\tappli\t\t0");
  EXPECT_EQ(clVues.tabFichiers.size(), 2u);
  // The same failure on the current save table comes back.
  clVues.sFichierEnErreur = clVues.tabFichiers[0];
  EXPECT_EQ(nErreurDe([&] { m_pclJ->vxSearchHistory(&s, nullptr, L"", L"COMPTEUR", 0); }), 71028u);
  m_clContexte.SetHistoryViews(nullptr);
}

TEST_F(Journal, AHistoryThatCannotBeSearchedSaysWhy) {
  FakeHistoryViews clVues;
  HistoriqueDeuxOperations(&clVues);
  m_clContexte.SetHistoryViews(&clVues);
  std::wstring s;
  // No current record to give the history of.
  EXPECT_EQ(nErreurDe([&] { m_pclJ->vxSearchHistory(&s, nullptr, L"0", L"NOM", 0); }), 70403u);
  AjouteJ("ALBERT", 1);
  // The view's creation fails: its error comes back.
  clVues.nErreurCreation = 71027;
  EXPECT_EQ(nErreurDe([&] { m_pclJ->vxSearchHistory(&s, nullptr, L"", L"NOM", 0); }), 71027u);
  clVues.nErreurCreation = 0;
  // An item the save table lacks.
  clVues.tabItems = {L"NOM"};
  EXPECT_EQ(nErreurDe([&] { m_pclJ->vxSearchHistory(&s, nullptr, L"", L"NOM,COMPTEUR", 0); }), 71044u);
  clVues.tabItems = {L"NOM", L"COMPTEUR"};
  // A view that fails while read ends its search with what was read.
  clVues.nErreurLecture = 71028;
  clVues.nLecturesAvantErreur = 1;
  EXPECT_EQ(nErreurDe([&] { m_pclJ->vxSearchHistory(&s, nullptr, L"", L"COMPTEUR", 0); }), 0u);
  EXPECT_EQ(s, L"2\tD\t20261220080100000\tP7\t\tposte\t192168001005\tappli\t\t16");
  EXPECT_TRUE(s.find(L"\r\n") == std::wstring::npos);
  // Without views given, the context's own serve: a view that its filter
  // cannot be made for fails the first step, which comes back.
  m_clContexte.SetHistoryViews(nullptr);
  STModulesHistorique stModules;
  stModules.clSQL.m_clFiltres.m_tabFiltres.clear();
  EXPECT_EQ(nErreurDe([&] { m_pclJ->vxSearchHistory(&s, nullptr, L"", L"NOM", 0); }), 72329u);
  EXPECT_EQ(stModules.clSQL.m_clFiltres.m_tabDemandes.size(), 1u);
}

// ---- Restoring a file from its journal.

namespace {

class Restauration : public Journal {
 protected:
  // The records of the file rebuilt from the journal into the folder given:
  // per number its state, name and counter.
  using TEnr = std::tuple<int, std::string, i32>;
  std::vector<TEnr> tabRestaure(u32 eMode, const wchar_t* pszDebut = nullptr, const wchar_t* pszJournal = L"clientjnl.fic",
                                const wchar_t* pszFin = nullptr) {
    m_pclJ->CloseJournal();
    std::filesystem::create_directories(W(L"dest"));
    CJournalSrcRestore cl(&m_clContexteR);
    cl.xInit(W(pszJournal).c_str(), nullptr, W(L"dest").c_str(), pszDebut, pszFin, &m_clJaugeEnr, &m_clJaugeIndex);
    EXPECT_EQ(cl.sGetRebuiltPath(), W(L"dest/client.fic"));
    cl.xRestore(eMode);
    return tabEnregistrements(cl.pclGetRebuiltAccess());
  }
  static std::vector<TEnr> tabEnregistrements(CTableAccess* pcl) {
    std::vector<TEnr> tab;
    auto* pclTable = dynamic_cast<CTableQB*>(pcl->pclGetTable());
    const i64 nFin = pclTable->pclGetFic()->xllGetRecordCountInFile();
    for (i64 n = 1; n <= nFin; ++n) {
      const int e = pcl->xeHEtat(n, 0);
      pcl->xHLit(n, 1, 0, true);
      const CRecord* pclEnr = pcl->vpclGetCurrentRecord();
      i32 nCompteur = 0;
      std::memcpy(&nCompteur, (*pclEnr)[10], 4);
      tab.emplace_back(e, e == CRecord::ETAT_SUPPRIME ? std::string() : Nom(pclEnr), e == CRecord::ETAT_SUPPRIME ? 0 : nCompteur);
    }
    return tab;
  }
  // A journal written by hand under the English column names: rows of
  // record number, code, name, counter and hour of 2026-12-20.
  struct STLigneJ {
    u64 n;
    u16 eCode;
    const char* pszNom;
    i32 nCompteur;
    int nHeure;
  };
  void EcritJournalAnglais(const std::vector<STLigneJ>& tabLignes) {
    auto* pclDesc = new CTableDesc();
    pclDesc->dwAddRef();
    pclDesc->m_sNomLogique = L"CLIENTJNL";
    pclDesc->m_sNomPhysique = L"clientjnl_en";
    pclDesc->m_bLog = true;
    pclDesc->m_eTypeDonnees = 2;
    CItem* pclId = pclDesc->pclAddItem(new CItem(L"ID_Backup", 5, 8));
    pclId->m_nTypeAnalyse = CItem::kANALYSE_IDAUTO_8;
    pclId->m_bCle = true;
    pclId->m_wCle = kUNIQ;
    for (const wchar_t* psz : {L"Record_Number", L"Record_Status"}) pclDesc->pclAddItem(new CItem(psz, 11, 8));
    pclDesc->pclAddItem(new CItem(L"KLFunction_Id", 9, 2));
    pclDesc->pclAddItem(new CItem(L"Server_Time", 15, 8));
    pclDesc->pclAddItem(new CItem(L"NOM", CItem::TYPE_TEXTE, 10));
    pclDesc->pclAddItem(new CItem(L"COMPTEUR", 4, 4));
    pclDesc->ReComputeRecordSize();
    pclDesc->__UpdateTabKey();
    pclDesc->SetLogTable(m_pclDesc->xpclGetClone(0, false));
    {
      CTableLocaleEcrite cl(pclDesc, W(L"clientjnl_en").c_str());
      for (const STLigneJ& st : tabLignes) {
        std::vector<u8> tab(48, 0);
        std::memcpy(&tab[8], &st.n, 8);
        std::memcpy(&tab[24], &st.eCode, 2);
        CDateTimeBase clHeure;
        clHeure.Set(2026, 12, 20, st.nHeure, 0, 0, 0);
        std::memcpy(&tab[26], &clHeure, 8);
        std::memcpy(&tab[34], st.pszNom, std::strlen(st.pszNom));
        std::memcpy(&tab[44], &st.nCompteur, 4);
        cl.nAjoute(tab.data(), tab.size());
      }
    }
    pclDesc->dwRelease();
  }
  CContext m_clContexteR{2};
  CJaugeComptee m_clJaugeEnr{0};
  CJaugeComptee m_clJaugeIndex{0};
};

}  // namespace

TEST_F(Restauration, ReplayingGivesTheFileItsRecordsBack) {
  const i64 n1 = AjouteJ("ALBERT", 1);
  const i64 n2 = AjouteJ("BERTHE", 2);
  const i64 n3 = AjouteJ("CHARLES", 3);
  ModifieJ(n1, 10);
  ModifieJ(n1, 11);  // modified twice: its last image
  m_pclJ->xHSupprime(n2, 0);  // rewritten, then deleted
  m_pclJ->xHRaye(n3, 0);
  const i64 n4 = AjouteJ("DENISE", 4);  // takes the deleted slot
  EXPECT_EQ(n4, n2);
  const std::vector<TEnr> tabAttendu = {{CRecord::ETAT_ACTIF, "ALBERT", 11},
                                        {CRecord::ETAT_ACTIF, "DENISE", 4},
                                        {CRecord::ETAT_BARRE, "CHARLES", 3}};
  EXPECT_EQ(tabEnregistrements(m_pclJ), tabAttendu);
  EXPECT_EQ(tabRestaure(CJournalSrcRestore::kMODE_CREE | CJournalSrcRestore::kMODE_REJOUE), tabAttendu);
  EXPECT_EQ(m_clJaugeEnr.m_dValeur, 30.0);
  EXPECT_EQ(m_clJaugeEnr.m_nMax, 30u);
}

// The writes of a transaction are journaled as they are made; a rollback
// gives the records back through the access, whose writes are journaled in
// turn: the journal replays to the file as the rollback left it.
TEST_F(Restauration, ARolledBackTransactionReplaysToTheRecordsGivenBack) {
  const i64 n1 = AjouteJ("ALBERT", 1);
  CTransactionComposante clTransaction(&m_clContexte, W(L"t.trs"));
  ASSERT_TRUE(clTransaction.bDemarree());
  m_pclJ->SetTransactions(true, true);
  ModifieJ(n1, 10);
  const i64 n2 = AjouteJ("BERTHE", 2);
  EXPECT_EQ(clTransaction.tabEntrees().size(), 2u);
  m_clContexte.SetTransaction(nullptr);
  m_pclJ->SetTransactions(false, false);
  m_clContexte.SetValidationOuAnnulationTransaction(true);
  ModifieJ(n1, 1);
  m_pclJ->xHSupprime(n2, 0);
  m_clContexte.SetValidationOuAnnulationTransaction(false);
  const std::vector<TEnr> tabAttendu = {{CRecord::ETAT_ACTIF, "ALBERT", 1}, {CRecord::ETAT_SUPPRIME, "", 0}};
  EXPECT_EQ(tabEnregistrements(m_pclJ), tabAttendu);
  EXPECT_EQ(tabRestaure(CJournalSrcRestore::kMODE_CREE | CJournalSrcRestore::kMODE_REJOUE), tabAttendu);
}

// A place deleted, written again and deleted again by the rows: the
// replay rewrites a deleted place in place, which leaves the deleted chain
// whole, without a place that names itself, each deleted place on it once.
TEST_F(Restauration, APlaceDeletedTwiceIsOnTheDeletedChainOnce) {
  EcritJournalAnglais({{1, 0, "ALBERT", 1, 7}, {1, 21, "ALBERT", 1, 8}, {1, 0, "BERTHE", 2, 9}, {1, 21, "BERTHE", 2, 10},
                       {2, 0, "CLAUDE", 3, 11}, {3, 0, "DENISE", 4, 12}, {3, 21, "DENISE", 4, 13}});
  const std::vector<TEnr> tabAttendu = {
      {CRecord::ETAT_SUPPRIME, "", 0}, {CRecord::ETAT_ACTIF, "CLAUDE", 3}, {CRecord::ETAT_SUPPRIME, "", 0}};
  std::filesystem::create_directories(W(L"dest"));
  CJournalSrcRestore cl(&m_clContexteR);
  cl.xInit(W(L"clientjnl_en.fic").c_str(), nullptr, W(L"dest").c_str(), nullptr, nullptr, nullptr, nullptr);
  cl.xRestore(3);
  CTableAccess* pcl = cl.pclGetRebuiltAccess();
  EXPECT_EQ(tabEnregistrements(pcl), tabAttendu);
  CFileFic* pclFic = dynamic_cast<CTableQB*>(pcl->pclGetTable())->pclGetFic();
  std::vector<i64> tabChaine;
  for (i64 n = pclFic->stGetHeaderInfo().llTeteChaine; n != -1 && tabChaine.size() < 8;) {
    tabChaine.push_back(n);
    CRecordQB* pclEnr = pclFic->__xReadRecord(nullptr, n, nullptr, CFileFic::kOPT_SANS_ATTENTE_TRS);
    n = pclEnr->llGetLink();
    pclEnr->dwRelease();
  }
  std::sort(tabChaine.begin(), tabChaine.end());
  EXPECT_EQ(tabChaine, (std::vector<i64>{1, 3}));
  EXPECT_EQ(pclFic->stGetHeaderInfo().llSupprimes, 2);
}

TEST_F(Restauration, TheRebuiltFileIsIndexed) {
  AjouteJ("BERTHE", 2);
  AjouteJ("ALBERT", 1);
  tabRestaure(CJournalSrcRestore::kMODE_CREE | CJournalSrcRestore::kMODE_REJOUE);
  CJournalSrcRestore cl(&m_clContexteR);
  cl.xInit(W(L"clientjnl.fic").c_str(), nullptr, W(L"dest").c_str(), nullptr, nullptr, nullptr, nullptr);
  cl.xRestore(0);  // opens the rebuilt file only
  CTableAccess* pcl = cl.pclGetRebuiltAccess();
  pcl->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, CTableAccess::kOUVERTURE_SANS_FERMER, nullptr);
  std::wstring sRapport;
  pcl->xHVerifieIndex(L"*", &sRapport);
  EXPECT_EQ(sRapport, L"");
  pcl->xHLitxxx(L"NOM", CTable::PARSE_PREMIER, 1, 1);
  EXPECT_EQ(Nom(pcl->vpclGetCurrentRecord()), "ALBERT");
}

TEST_F(Restauration, ModeOneOnlyEmptiesTheFile) {
  AjouteJ("ALBERT", 1);
  EXPECT_EQ(tabRestaure(CJournalSrcRestore::kMODE_CREE), std::vector<TEnr>{});
  EXPECT_EQ(m_clJaugeEnr.m_nIncrements, 0);
}

TEST_F(Restauration, AStartDateAfterEveryRowRestoresNothing) {
  AjouteJ("ALBERT", 1);
  EXPECT_EQ(tabRestaure(3, L"99991231"), std::vector<TEnr>{});
  EXPECT_EQ(tabRestaure(3, L"19991231").size(), 1u);
}

// The bounds are weighed to the millisecond against the time each row
// was journaled (UTC), its hour included: the first and the last
// millisecond of the row's day bound it from both sides.
TEST_F(Restauration, TheDateRangeWeighsTheRowsHours) {
  AjouteJ("ALBERT", 1);
  CDateTimeBase cl;
  cl.InitDateCouranteUTC();
  char sz[kLongueurDateHeure + 1];
  cl.VersChaine(sz, kLongueurDateHeure);
  const std::wstring sJour(sz, sz + 8);
  const std::wstring sPremiere = sJour + L"000000000";
  const std::wstring sDerniere = sJour + L"235959999";
  EXPECT_EQ(tabRestaure(3, sDerniere.c_str()), std::vector<TEnr>{});
  EXPECT_EQ(tabRestaure(3, sPremiere.c_str()).size(), 1u);
  EXPECT_EQ(tabRestaure(3, nullptr, L"clientjnl.fic", sPremiere.c_str()), std::vector<TEnr>{});
  EXPECT_EQ(tabRestaure(3, nullptr, L"clientjnl.fic", sDerniere.c_str()).size(), 1u);
}

TEST_F(Restauration, DatesAndFilesThatAreRefused) {
  AjouteJ("ALBERT", 1);
  m_pclJ->CloseJournal();
  CJournalSrcRestore cl(&m_clContexteR);
  const std::wstring sJournal = W(L"clientjnl.fic");
  EXPECT_EQ(nErreurDe([&] { cl.xInit(sJournal.c_str(), nullptr, nullptr, L"2026AB01", nullptr, nullptr, nullptr); }),
            72351u);
  EXPECT_EQ(nErreurDe([&] { cl.xInit(sJournal.c_str(), nullptr, nullptr, nullptr, L"00000000", nullptr, nullptr); }),
            72351u);
  EXPECT_EQ(nErreurDe([&] { cl.xInit(W(L"client.fic").c_str(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr); }),
            71104u);
  // The shared operation file is a journal without a journaled file.
  EXPECT_EQ(nErreurDe([&] {
              cl.xInit(W(L"journaloperation.fic").c_str(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
            }),
            71104u);
}

TEST_F(Restauration, AJournalWithEnglishColumnsIsReadThroughThem) {
  EcritJournalAnglais({{1, 0, "ALBERT", 1, 8}, {2, 0, "BERTHE", 2, 8}, {1, 5, "ALBERT", 1, 8}, {1, 16, "ALBERT", 7, 8},
                       {2, 21, "BERTHE", 2, 8}});
  const std::vector<TEnr> tabAttendu = {{CRecord::ETAT_ACTIF, "ALBERT", 7}, {CRecord::ETAT_SUPPRIME, "", 0}};
  EXPECT_EQ(tabRestaure(3, nullptr, L"clientjnl_en.fic"), tabAttendu);
}

TEST_F(Restauration, TheDateRangeStartsAtTheFirstRowNotBeforeItsStart) {
  // Rows at 7:00, 8:00, 7:00, 9:00 and 10:00 of 2026-12-20.
  EcritJournalAnglais({{1, 0, "ALBERT", 1, 7}, {1, 16, "ALBERT", 2, 8}, {2, 0, "BERTHE", 3, 7}, {1, 16, "ALBERT", 4, 9},
                       {2, 16, "BERTHE", 5, 10}});
  // A row exactly at the start is replayed, and every one after it, an
  // earlier one too; the first row after the end stops the replay.
  const std::vector<TEnr> tabAttendu = {{CRecord::ETAT_ACTIF, "ALBERT", 4}, {CRecord::ETAT_ACTIF, "BERTHE", 3}};
  EXPECT_EQ(tabRestaure(3, L"20261220080000000", L"clientjnl_en.fic", L"20261220093000000"), tabAttendu);
  EXPECT_EQ(tabRestaure(3, L"20261220110000000", L"clientjnl_en.fic"), std::vector<TEnr>{});
}

}  // namespace vj::test

namespace vj::test {

TEST_F(Restauration, TheContextsAccessOfTheFileIsClosedBeforeTheFileIsMadeAgain) {
  AjouteJ("ALBERT", 1);
  // The restoring context holds the file open under its name, its table
  // held in the engine manager's registry as an application's is.
  auto pclManager = std::make_unique<CQBManager>();
  gpclQBManager = pclManager.get();
  CTableManager* pclTM = m_clContexteR.pclGetTableManager();
  CTableDesc* pclDesc = m_pclDesc->xpclGetClone(0, false);
  CTableAccess* pclOuvert = pclTM->xpclGetNewDataAccess(pclDesc, W(L"client.fic").c_str(), 0, 0, 0)
                                ->vpclCastToTableAccess();
  ASSERT_NE(pclOuvert, nullptr);
  pclOuvert->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, CTableAccess::kOUVERTURE_SANS_FERMER, nullptr);
  pclTM->__xAddOpenedDataAccess(pclOuvert);
  ASSERT_NE(pclOuvert->pclGetTable(), nullptr);
  const std::vector<TEnr> tabAttendu = {{CRecord::ETAT_ACTIF, "ALBERT", 1}};
  EXPECT_EQ(tabRestaure(CJournalSrcRestore::kMODE_CREE | CJournalSrcRestore::kMODE_REJOUE), tabAttendu);
  EXPECT_EQ(pclOuvert->pclGetTable(), nullptr);
  EXPECT_EQ(pclTM->pclGetUserDataAccessIfOpened(L"CLIENT"), pclOuvert);
  EXPECT_TRUE(pclTM->__bRemoveOpenedDataAccess(pclOuvert));
  pclTM->CloseDataAccess(pclOuvert);
  pclDesc->dwRelease();
  gpclQBManager = nullptr;
}

// ---- Journaled memos.

namespace {

class RestaurationMemo : public Restauration {
 protected:
  // The memos' texts live as long as the accesses that hold them.
  CFakeStrMemAlloc m_clAlloc;
  CInstalleStrMemAlloc m_clInstalle{&m_clAlloc};
  void SetUp() override {
    m_bNote = true;
    Restauration::SetUp();
  }
  static std::string sNote(CDataAccess* pcl) {
    CAny cl;
    pcl->pclGetItemData(L"NOTE")->vxGetValue(&cl, nullptr, -1, 0);
    if (cl.bEstNull()) return "<null>";
    void* p = nullptr;
    unsigned long n = 0;
    cl.pclGetKind()->nGetDataAdr(&p);
    cl.pclGetKind()->nGetUtilDataSize(&n);
    std::string s(static_cast<const char*>(p), n);
    while (!s.empty() && s.back() == 0) s.pop_back();
    return s;
  }
  void Note(const char* psz) {
    m_pclJ->pclGetItemData(L"NOTE")->vxSetValueSize(m_pclJ->vpclGetCurrentRecord(), 0, psz,
                                                    static_cast<unsigned>(std::strlen(psz)), -1);
  }
  // The notes of the save table's rows, in saving order.
  std::vector<std::string> tabNotesSauvees() {
    std::vector<std::string> tab;
    CTableAccess* pcl = m_pclJ->pclGetJournal()->pclGetAccess();
    pcl->xHLitxxx(L"ID_Sauvegarde", CTable::PARSE_PREMIER, 1, 1);
    while (!pcl->bGetHEnDehors()) {
      tab.push_back(sNote(pcl));
      pcl->xHLitxxx(L"ID_Sauvegarde", CTable::PARSE_SUIVANT, 1, 1);
    }
    return tab;
  }
};

}  // namespace

// An add whose journal cannot be written goes again, and so do the blocks
// its memo took: the memo file does not grow, or what it grew by is free.
TEST_F(RestaurationMemo, AnAddWhoseJournalFailsFreesTheBlocksOfItsMemo) {
  CFileMmo* pclMmo = m_pclTable->pclGetMmo();
  ASSERT_NE(pclMmo, nullptr);
  ASSERT_TRUE(pclMmo->bIsOpen());
  const i64 nTaille = pclMmo->xoGetSize();
  IdentificationHorsLimite();
  CRecord* pcl = m_pclJ->vpclGetCurrentRecord();
  std::memset((*pcl)[0], 0, pcl->nGetDataSize());
  std::memcpy((*pcl)[0], "ALBERT", 6);
  const std::string sTexte(300, 'n');
  Note(sTexte.c_str());
  EXPECT_EQ(nErreurDe([&] { m_pclJ->xHAjoute(0); }), 71106u);
  EXPECT_EQ(m_pclJ->xeHEtat(1, 0), CRecord::ETAT_SUPPRIME);
  bool bLibre = false;
  pclMmo->__xReadMemoHeader();
  for (int c = CMemoBlock::MEMOBLOCK_MIN; c < CMemoBlock::MEMOBLOCK_MIN + CFileMmo::kNB_CLASSES; ++c)
    if (pclMmo->oGetFreeListHead(c) != -1) bLibre = true;
  EXPECT_TRUE(pclMmo->xoGetSize() == nTaille || bLibre) << pclMmo->xoGetSize() - nTaille;
  // The caller's record keeps its values.
  EXPECT_EQ(sNote(m_pclJ), sTexte);
}

// A journaled memo has a copy in the save table: each image keeps its memo's
// contents (the before-image the file's former memo), and a restore gives
// the record its last memo back.
TEST_F(RestaurationMemo, EachImageKeepsItsMemoAndTheRestoreGivesItBack) {
  CRecord* pcl = m_pclJ->vpclGetCurrentRecord();
  std::memset((*pcl)[0], 0, pcl->nGetDataSize());
  std::memcpy((*pcl)[0], "ALBERT", 6);
  Note("premier texte");
  m_pclJ->xHAjoute(0);
  const i64 n = m_pclJ->llHNumEnr();
  m_pclJ->xHLit(n, 1, 0, false);
  Note("second texte");
  m_pclJ->xHModifie(n, 0);
  EXPECT_EQ(m_pclJ->pclGetJournal()->pclGetAccess()->pclGetTableDesc()->nGetNumMemos(), 1);
  EXPECT_EQ(tabNotesSauvees(), std::vector<std::string>({"premier texte", "premier texte", "second texte"}));
  m_pclJ->CloseJournal();
  std::filesystem::create_directories(W(L"dest"));
  CJournalSrcRestore cl(&m_clContexteR);
  cl.xInit(W(L"clientjnl.fic").c_str(), nullptr, W(L"dest").c_str(), nullptr, nullptr, nullptr, nullptr);
  cl.xRestore(CJournalSrcRestore::kMODE_CREE | CJournalSrcRestore::kMODE_REJOUE);
  CTableAccess* pclRebati = cl.pclGetRebuiltAccess();
  pclRebati->xHLit(n, 1, 0, true);
  EXPECT_EQ(Nom(pclRebati->vpclGetCurrentRecord()), "ALBERT");
  EXPECT_EQ(sNote(pclRebati), "second texte");
}

}  // namespace vj::test

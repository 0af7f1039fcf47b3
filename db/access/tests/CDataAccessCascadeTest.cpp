// The integrity rules of two linked local tables in real files, CLIENT
// (CODE, unique) and COMMANDE (NUM, unique; CODE, with duplicates), both
// reached through the accesses their context holds: refusals, cascades of
// deletions, cross-outs and key changes, a foreign file that does not
// exist, the triggers of the linked records, and the foreign access given
// back its records and position.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <cstring>
#include <iterator>
#include <functional>
#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/access/CLink.h"
#include "db/access/CLinkedRecord.h"
#include "db/context/CContext.h"
#include "db/files/tests/FichiersQBTest.h"
#include "db/items/CItem.h"
#include "db/items/CRecord.h"
#include "db/module/CXErrorModule7.h"
#include "db/table/CTableQB.h"
#include "db/tables/CTableAccess.h"
#include "tests/support/CVMSansEffet.h"
#include "tests/support/FakeProcedure.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/ErreurDe.h"

namespace vj::test {

namespace {

// A machine whose trigger procedure answers what the test scripts (the
// context's return-code variable) and runs the test's hook.
class CVMCascade final : public CVMSansEffet {
 public:
  explicit CVMCascade(CContext* pclContexte) : m_pclContexte(pclContexte) {}
  IAppelMethode* piGetMethode(const wchar_t* /*pszClasse*/, const wchar_t* /*pszNom*/, CXError* /*e*/) override {
    m_clProcedure.vAddRef();
    return &m_clProcedure;
  }
  bool bExecuteTraitement(IAppelMethode* /*pi*/, int /*n*/, CXError* /*e*/, int /*n2*/) override {
    ++m_nAppels;
    const u32 nPosition = m_pclContexte->stGetVariablesQB().n2;
    if (m_fnCrochet) m_fnCrochet();
    if (nPosition == 'A' && m_nAppels <= static_cast<int>(m_tabReponses.size()))
      m_pclContexte->stGetVariablesQB().n3 = m_tabReponses[static_cast<std::size_t>(m_nAppels - 1)];
    return true;
  }
  CContext* m_pclContexte;
  test::CFakeProcedure m_clProcedure{L"Avant"};
  std::vector<u32> m_tabReponses;  // letters, by call (0: no answer)
  std::function<void()> m_fnCrochet;
  int m_nAppels = 0;
};

CTableDesc* pclCascadeDesc(const wchar_t* pszLogique, const wchar_t* pszPhysique, const wchar_t* pszCle,
                           const wchar_t* pszSecond, bool bSecondCle, u16 nTypeCode = CItem::TYPE_TEXTE) {
  auto* pcl = new CTableDesc();
  pcl->dwAddRef();
  pcl->m_sNomLogique = pszLogique;
  pcl->m_sNomPhysique = pszPhysique;
  CItem* pclCle = pcl->pclAddItem(new CItem(pszCle, std::wcscmp(pszCle, L"CODE") == 0 ? nTypeCode : u16{CItem::TYPE_TEXTE}, 10));
  pclCle->m_bCle = true;
  pclCle->m_wCle = CItem::kCLE_UNIQUE | CItem::kCLE_ASCENDANT;
  pclCle->m_nTailleCle = 10;
  CItem* pclSecond = pcl->pclAddItem(
      new CItem(pszSecond, std::wcscmp(pszSecond, L"CODE") == 0 ? nTypeCode : u16{CItem::TYPE_TEXTE}, 10));
  if (bSecondCle) {
    pclSecond->m_bCle = true;
    pclSecond->m_wCle = CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT;
    pclSecond->m_nTailleCle = 10;
  }
  pcl->ReComputeRecordSize();
  pcl->__UpdateTabKey();
  pcl->__UpdateTabMemo();
  pcl->xCreateDefaultRecord();
  return pcl;
}

class CascadeLiens : public FichiersQB {
 protected:
  void SetUp() override {
    FichiersQB::SetUp();
    m_clContexte.SetVM(&m_clVM);
    m_clParametres.dwAddRef();  // the test's own
    m_clParametres.xSetTableName(L"COMMANDE");
    Descriptions();
  }
  void Descriptions(u16 nTypeCode = CItem::TYPE_TEXTE) {
    if (m_pclDescClient != nullptr) m_pclDescClient->dwRelease();
    if (m_pclDescCommande != nullptr) m_pclDescCommande->dwRelease();
    m_pclDescClient = pclCascadeDesc(L"CLIENT", L"client", L"CODE", L"NOM", false, nTypeCode);
    m_pclDescCommande = pclCascadeDesc(L"COMMANDE", L"commande", L"NUM", L"CODE", true, nTypeCode);
  }
  // The link CLIENT.CODE -> COMMANDE.CODE with its rules (2020 none, 2021
  // refuse, 2022 cascade, 2023 clear), then both tables, COMMANDE's files
  // only when asked.
  void Lie(int eSuppression, int eModification, bool bCommandeExiste = true) {
    m_pclLien = new CLink();
    m_pclLien->dwAddRef();
    ASSERT_TRUE(m_pclLien->bSetName(L"CLIENT_COMMANDE", nullptr));
    ASSERT_TRUE(m_pclLien->bSetTablePrimary(L"CLIENT", nullptr));
    ASSERT_TRUE(m_pclLien->bSetItemPrimary(L"CODE", nullptr));
    ASSERT_TRUE(m_pclLien->bSetTableForeign(L"COMMANDE", nullptr));
    ASSERT_TRUE(m_pclLien->bSetItemForeign(L"CODE", nullptr));
    ASSERT_TRUE(m_pclLien->bSetPrimaryCardinalityMin(0, nullptr));
    ASSERT_TRUE(m_pclLien->bSetPrimaryCardinalityMax(-1, nullptr));
    ASSERT_TRUE(m_pclLien->bSetForeignCardinalityMin(0, nullptr));
    ASSERT_TRUE(m_pclLien->bSetForeignCardinalityMax(1, nullptr));
    ASSERT_TRUE(m_pclLien->bSetDeletionRule(eSuppression, nullptr));
    ASSERT_TRUE(m_pclLien->bSetModificationRule(eModification, nullptr));
    m_pclDescClient->pclGetItem(L"CODE")->xAddLink(true, m_pclLien);
    m_pclDescCommande->pclGetItem(L"CODE")->xAddLink(false, m_pclLien);
    m_pclClient = pclTable(m_pclDescClient, L"client", L"CLIENT", nullptr, true, &m_pclTableClient);
    m_pclCommande = pclTable(m_pclDescCommande, L"commande", L"COMMANDE", &m_clParametres, bCommandeExiste,
                             &m_pclTableCommande);
  }
  CTableAccess* pclTable(CTableDesc* pclDesc, const wchar_t* pszFichier, const wchar_t* pszNom,
                         CDataAccessParameters* pclParametres, bool bCree, CTableQB** ppclTable) {
    *ppclTable = new CTableQB(W((pszFichier + m_sSuffixe).c_str()).c_str(), 1031, 1);
    (*ppclTable)->_AddRefQBManager(0);  // the test's own
    (*ppclTable)->xInit(nullptr, pclDesc, nullptr, nullptr, nullptr);
    CTableAccess* pcl = CTableAccess::pclCreateTableAccess(pszNom, *ppclTable, pclParametres, &m_clContexte, 1, 0);
    pcl->xAddItemDatasToDataAccess(pclDesc);
    if (bCree) {
      (*ppclTable)->xHCreation(pcl, CCreateParameters{}, nullptr);
      pcl->SetAccess(IXStream::ACCESS_LECTURE_ECRITURE);
    }
    m_clContexte.pclGetTableManager()->__xAddOpenedDataAccess(pcl);
    return pcl;
  }
  void TearDown() override {
    CTableManager* pclTM = m_clContexte.pclGetTableManager();
    for (CTableAccess* pcl : {m_pclClient, m_pclCommande}) {
      if (pcl == nullptr) continue;
      pcl->pclGetTable()->xDeleteAllLocks(pcl, 11);
      pclTM->CloseDataAccess(pcl);
    }
    for (CTableQB* pcl : {m_pclTableClient, m_pclTableCommande})
      if (pcl != nullptr) pcl->dwReleaseQBManager(0);
    if (m_pclLien != nullptr) m_pclLien->dwRelease();
    m_pclDescClient->dwRelease();
    m_pclDescCommande->dwRelease();
    m_pclDescClient = m_pclDescCommande = nullptr;
  }

  // A text item's bytes, or a binary one's counted bytes.
  static void Texte(CTableAccess* pcl, const wchar_t* pszItem, const char* psz) {
    const CItem* pclItem = pcl->pclGetTableDesc()->pclGetItem(pszItem);
    u8* p = (*pcl->vpclGetCurrentRecord())[pclItem->m_nOffset];
    const u16 n = static_cast<u16>(std::strlen(psz));
    if (pclItem->m_nType == CItem::TYPE_BINAIRE) {
      std::memset(p, 0, pclItem->nGetTailleDisque());
      std::memcpy(p, &n, 2);
      p += 2;
    } else {
      std::memset(p, 0, 10);
    }
    std::memcpy(p, psz, n);
  }
  static std::string sTexte(CTableAccess* pcl, const wchar_t* pszItem) {
    const CItem* pclItem = pcl->pclGetTableDesc()->pclGetItem(pszItem);
    const char* p = reinterpret_cast<const char*>((*pcl->vpclGetCurrentRecord())[pclItem->m_nOffset]);
    if (pclItem->m_nType == CItem::TYPE_BINAIRE) {
      u16 n = 0;
      std::memcpy(&n, p, 2);
      return std::string(p + 2, std::min<u32>(n, pclItem->nGetTailleDisque() - 2));
    }
    return std::string(p, strnlen(p, 10));
  }
  i64 nAjoute(CTableAccess* pcl, const wchar_t* pszPremier, const char* pszA, const wchar_t* pszSecond,
              const char* pszB) {
    Texte(pcl, pszPremier, pszA);
    Texte(pcl, pszSecond, pszB);
    pcl->xHAjoute(0);
    return pcl->vpclGetCurrentRecord()->vllGetRecnum();
  }
  i64 nClient(const char* pszCode) { return nAjoute(m_pclClient, L"CODE", pszCode, L"NOM", "nom"); }
  i64 nCommande(const char* pszNum, const char* pszCode) {
    return nAjoute(m_pclCommande, L"NUM", pszNum, L"CODE", pszCode);
  }
  // The state of a record in its file, and its CODE read by number.
  int eEtat(CTableAccess* pcl, i64 n) { return pcl->xeHEtat(n, 0); }
  std::string sCodeCommande(i64 n) {
    m_pclCommande->xHLit(n, 0x1, 1, true);
    return sTexte(m_pclCommande, L"CODE");
  }
  unsigned nErreur(const std::function<void()>& f) {
    try {
      f();
    } catch (const CXError& e) {
      return e.nGetUserErrorCode();
    }
    return 0;
  }

  std::wstring m_sSuffixe;
  test::CFakeStrMemAlloc m_clAllocateur;  // the machine's, which the trigger variables' texts come from
  test::CInstalleStrMemAlloc m_clInstalle{&m_clAllocateur};
  CContext m_clContexte{9};
  CVMCascade m_clVM{&m_clContexte};
  CDataAccessParameters m_clParametres;
  CTableDesc* m_pclDescClient = nullptr;
  CTableDesc* m_pclDescCommande = nullptr;
  CLink* m_pclLien = nullptr;
  CTableQB* m_pclTableClient = nullptr;
  CTableQB* m_pclTableCommande = nullptr;
  CTableAccess* m_pclClient = nullptr;
  CTableAccess* m_pclCommande = nullptr;
};

constexpr int kCasActif = CRecord::ETAT_ACTIF;
constexpr int kCasRaye = CRecord::ETAT_BARRE;
constexpr int kCasSuppr = CRecord::ETAT_SUPPRIME;

enum class EOpParent { Supprime, Raye, ChangeCle };

struct CCasCascade {
  const char* pszCas;
  int eSuppression, eModification;
  EOpParent eOp;
  unsigned nErreur;
  int eParent;
  int eEnfant1, eEnfant2;  // the two orders of client "C1"
  const char* pszCode1;    // their CODE afterwards
  int eAutre;              // the order of client "C2", never touched
};

TEST_F(CascadeLiens, TableOfCases) {
  const CCasCascade atab[] = {
      {"refused deletion", 2021, 2020, EOpParent::Supprime, 70910, kCasActif, kCasActif, kCasActif, "C1", kCasActif},
      {"no rule", 2020, 2020, EOpParent::Supprime, 0, kCasSuppr, kCasActif, kCasActif, "C1", kCasActif},
      {"cascaded deletion", 2022, 2020, EOpParent::Supprime, 0, kCasSuppr, kCasSuppr, kCasSuppr, "C1", kCasActif},
      {"cleared on deletion", 2023, 2020, EOpParent::Supprime, 0, kCasSuppr, kCasActif, kCasActif, "", kCasActif},
      {"cascaded cross-out", 2022, 2020, EOpParent::Raye, 0, kCasRaye, kCasRaye, kCasRaye, "C1", kCasActif},
      {"new key cascaded", 2020, 2022, EOpParent::ChangeCle, 0, kCasActif, kCasActif, kCasActif, "C9", kCasActif},
      {"cleared on key change", 2020, 2023, EOpParent::ChangeCle, 0, kCasActif, kCasActif, kCasActif, "", kCasActif},
      {"refused key change", 2020, 2021, EOpParent::ChangeCle, 70910, kCasActif, kCasActif, kCasActif, "C1", kCasActif},
  };
  for (const CCasCascade& st : atab) {
    SCOPED_TRACE(st.pszCas);
    TearDown();
    m_pclLien = nullptr;
    m_pclClient = m_pclCommande = nullptr;
    m_pclTableClient = m_pclTableCommande = nullptr;
    m_sSuffixe = std::to_wstring(&st - atab);
    Descriptions();
    Lie(st.eSuppression, st.eModification);
    const i64 nC1 = nClient("C1");
    nClient("C2");
    const i64 nO1 = nCommande("O1", "C1");
    const i64 nO2 = nCommande("O2", "C1");
    const i64 nO3 = nCommande("O3", "C2");
    const unsigned n = nErreur([&] {
      switch (st.eOp) {
        case EOpParent::Supprime: m_pclClient->xHSupprime(nC1, 0); break;
        case EOpParent::Raye: m_pclClient->xHRaye(nC1, 0); break;
        case EOpParent::ChangeCle:
          m_pclClient->xHLit(nC1, 0x1, 1, false);
          Texte(m_pclClient, L"CODE", "C9");
          m_pclClient->xHModifie(nC1, 0);
          break;
      }
    });
    EXPECT_EQ(n, st.nErreur);
    EXPECT_EQ(eEtat(m_pclClient, nC1), st.eParent);
    EXPECT_EQ(eEtat(m_pclCommande, nO1), st.eEnfant1);
    EXPECT_EQ(eEtat(m_pclCommande, nO2), st.eEnfant2);
    EXPECT_EQ(eEtat(m_pclCommande, nO3), st.eAutre);
    if (st.eEnfant1 == kCasActif) {
      EXPECT_EQ(sCodeCommande(nO1), st.pszCode1);
      EXPECT_EQ(sCodeCommande(nO2), st.pszCode1);
    }
    EXPECT_EQ(sCodeCommande(nO3), "C2");
  }
}

TEST_F(CascadeLiens, AForeignFileThatDoesNotExistHasNothingToCascadeInto) {
  Lie(2022, 2022, false);
  const i64 nC1 = nClient("C1");
  EXPECT_EQ(nErreur([&] { m_pclClient->xHSupprime(nC1, 0); }), 0u);
  EXPECT_EQ(eEtat(m_pclClient, nC1), kCasSuppr);
}

TEST_F(CascadeLiens, ACascadedDeletionCrossesOutFirstAndDeletesAtTheEnd) {
  Lie(2022, 2020);
  const i64 nC1 = nClient("C1");
  const i64 nO1 = nCommande("O1", "C1");
  nCommande("O2", "C1");
  m_pclCommande->xAddTrigger(21, CTrigger::ePOSITION_AVANT, L"Avant");
  // Before the second order goes, the first is crossed out, not deleted.
  std::vector<int> tabEtats;
  m_clVM.m_fnCrochet = [&] { tabEtats.push_back(m_pclTableCommande->xeHEtat(m_pclCommande, nO1, 0)); };
  m_pclClient->xHSupprime(nC1, 0);
  ASSERT_EQ(tabEtats.size(), 2u);
  EXPECT_EQ(tabEtats[0], kCasActif);
  EXPECT_EQ(tabEtats[1], kCasRaye);
  EXPECT_EQ(eEtat(m_pclCommande, nO1), kCasSuppr);
}

// A record that two links reach (here a second link on the same items) is
// crossed out by the first branch of the cascade; the second branch's
// search passes over it instead of crossing it out again, and the deletion
// at the end deletes each record once.
TEST_F(CascadeLiens, ARecordTwoLinksReachIsProcessedOnce) {
  Lie(2022, 2020);
  auto* pclSecond = new CLink();
  pclSecond->dwAddRef();
  ASSERT_TRUE(pclSecond->bSetName(L"CLIENT_COMMANDE_BIS", nullptr));
  ASSERT_TRUE(pclSecond->bSetTablePrimary(L"CLIENT", nullptr));
  ASSERT_TRUE(pclSecond->bSetItemPrimary(L"CODE", nullptr));
  ASSERT_TRUE(pclSecond->bSetTableForeign(L"COMMANDE", nullptr));
  ASSERT_TRUE(pclSecond->bSetItemForeign(L"CODE", nullptr));
  ASSERT_TRUE(pclSecond->bSetPrimaryCardinalityMin(0, nullptr));
  ASSERT_TRUE(pclSecond->bSetPrimaryCardinalityMax(-1, nullptr));
  ASSERT_TRUE(pclSecond->bSetForeignCardinalityMin(0, nullptr));
  ASSERT_TRUE(pclSecond->bSetForeignCardinalityMax(1, nullptr));
  ASSERT_TRUE(pclSecond->bSetDeletionRule(2022, nullptr));
  ASSERT_TRUE(pclSecond->bSetModificationRule(2020, nullptr));
  m_pclDescClient->pclGetItem(L"CODE")->xAddLink(true, pclSecond);
  m_pclDescCommande->pclGetItem(L"CODE")->xAddLink(false, pclSecond);
  pclSecond->dwRelease();
  const i64 nC1 = nClient("C1");
  const i64 nO1 = nCommande("O1", "C1");
  const i64 nO2 = nCommande("O2", "C1");
  const i64 nO3 = nCommande("O3", "C2");
  EXPECT_EQ(nErreur([&] { m_pclClient->xHSupprime(nC1, 0); }), 0u);
  EXPECT_EQ(eEtat(m_pclClient, nC1), kCasSuppr);
  EXPECT_EQ(eEtat(m_pclCommande, nO1), kCasSuppr);
  EXPECT_EQ(eEtat(m_pclCommande, nO2), kCasSuppr);
  EXPECT_EQ(eEtat(m_pclCommande, nO3), kCasActif);
}

// Two links that make a cycle: CLIENT.CODE -> COMMANDE.CODE cascading
// deletions and COMMANDE.NUM -> CLIENT.NOM with the row's rule. Deleting
// client C1 reaches its order O1, whose deletion reaches C1 again and C3
// (named after O1): the cycle ends there, each record goes once, C2 and O2
// stay. A refusal at the second level undoes the first: all stay.
TEST_F(CascadeLiens, ACycleOfLinksEndsAndARefusalUndoesTheLevelsBefore) {
  const struct {
    const char* pszCas;
    int eRegleRetour;
    unsigned nErreur;
    int eTouches;  // C1, O1 and C3 afterwards
  } atab[] = {{"cascaded both ways", 2022, 0, kCasSuppr}, {"refused on the way back", 2021, 70910, kCasActif}};
  for (const auto& st : atab) {
    SCOPED_TRACE(st.pszCas);
    TearDown();
    m_pclLien = nullptr;
    m_pclClient = m_pclCommande = nullptr;
    m_pclTableClient = m_pclTableCommande = nullptr;
    m_sSuffixe = L"c" + std::to_wstring(&st - atab);
    Descriptions();
    m_pclDescClient->dwRelease();
    m_pclDescClient = pclCascadeDesc(L"CLIENT", L"client", L"CODE", L"NOM", true);
    Lie(2022, 2020);
    auto* pclRetour = new CLink();
    pclRetour->dwAddRef();
    ASSERT_TRUE(pclRetour->bSetName(L"COMMANDE_CLIENT", nullptr));
    ASSERT_TRUE(pclRetour->bSetTablePrimary(L"COMMANDE", nullptr));
    ASSERT_TRUE(pclRetour->bSetItemPrimary(L"NUM", nullptr));
    ASSERT_TRUE(pclRetour->bSetTableForeign(L"CLIENT", nullptr));
    ASSERT_TRUE(pclRetour->bSetItemForeign(L"NOM", nullptr));
    ASSERT_TRUE(pclRetour->bSetPrimaryCardinalityMin(0, nullptr));
    ASSERT_TRUE(pclRetour->bSetPrimaryCardinalityMax(-1, nullptr));
    ASSERT_TRUE(pclRetour->bSetForeignCardinalityMin(0, nullptr));
    ASSERT_TRUE(pclRetour->bSetForeignCardinalityMax(1, nullptr));
    ASSERT_TRUE(pclRetour->bSetDeletionRule(st.eRegleRetour, nullptr));
    ASSERT_TRUE(pclRetour->bSetModificationRule(2020, nullptr));
    m_pclDescCommande->pclGetItem(L"NUM")->xAddLink(true, pclRetour);
    m_pclDescClient->pclGetItem(L"NOM")->xAddLink(false, pclRetour);
    pclRetour->dwRelease();
    const i64 nC1 = nAjoute(m_pclClient, L"CODE", "C1", L"NOM", "O1");
    const i64 nC2 = nAjoute(m_pclClient, L"CODE", "C2", L"NOM", "O9");
    const i64 nC3 = nAjoute(m_pclClient, L"CODE", "C3", L"NOM", "O1");
    const i64 nO1 = nCommande("O1", "C1");
    const i64 nO2 = nCommande("O2", "C2");
    EXPECT_EQ(nErreur([&] { m_pclClient->xHSupprime(nC1, 0); }), st.nErreur);
    EXPECT_EQ(eEtat(m_pclClient, nC1), st.eTouches);
    EXPECT_EQ(eEtat(m_pclCommande, nO1), st.eTouches);
    EXPECT_EQ(eEtat(m_pclClient, nC3), st.eTouches);
    EXPECT_EQ(eEtat(m_pclClient, nC2), kCasActif);
    EXPECT_EQ(eEtat(m_pclCommande, nO2), kCasActif);
  }
}

// The cascade's search itself: records the linked records crossed out are
// passed over, like those of the set; one they only modified is found (it
// still holds the value it is searched by); none left answers false.
TEST_F(CascadeLiens, TheCascadeSearchPassesOverTheRecordsItProcessed) {
  Lie(2022, 2020);
  const i64 nO1 = nCommande("O1", "C1");
  const i64 nO2 = nCommande("O2", "C1");
  nCommande("O3", "C2");
  CItemData* pclCle = m_pclCommande->pclGetItemData(L"CODE");
  char ach[10] = {'C', '1'};
  CLinkedRecord clLies(CLinkedRecord::kOP_RAYURE);
  clLies.xAddCrossedRecord(m_pclCommande->vpiGetLinkedRecordAccess(), nO1, 0, 0, nullptr);
  ASSERT_TRUE(m_pclCommande->xbSearchEqualRecord(pclCle, ach, 10, {}, &clLies));
  EXPECT_EQ(m_pclCommande->vpclGetCurrentRecord()->vllGetRecnum(), nO2);
  ASSERT_TRUE(m_pclCommande->xbSearchEqualRecord(pclCle, ach, 10, {}, nullptr));
  EXPECT_EQ(m_pclCommande->vpclGetCurrentRecord()->vllGetRecnum(), nO1);
  m_pclCommande->xHLit(nO2, 0x1, 1, false);
  clLies.xAddModifiedRecord(m_pclCommande->vpiGetLinkedRecordAccess(), m_pclCommande->vpclGetCurrentRecord(),
                            nullptr);
  EXPECT_TRUE(clLies.bAlreadyProccessed(m_pclCommande->vpiGetLinkedRecordAccess(), nO2));
  ASSERT_TRUE(m_pclCommande->xbSearchEqualRecord(pclCle, ach, 10, {}, &clLies));
  EXPECT_EQ(m_pclCommande->vpclGetCurrentRecord()->vllGetRecnum(), nO2);
  clLies.xAddCrossedRecord(m_pclCommande->vpiGetLinkedRecordAccess(), nO2, 0, 0, nullptr);
  EXPECT_FALSE(m_pclCommande->xbSearchEqualRecord(pclCle, ach, 10, {}, &clLies));
}

TEST_F(CascadeLiens, ABeforeTriggerAnsweringALeavesThatRecordAndEFails) {
  Lie(2022, 2020);
  const i64 nC1 = nClient("C1");
  const i64 nO1 = nCommande("O1", "C1");
  const i64 nO2 = nCommande("O2", "C1");
  m_pclCommande->xAddTrigger(21, CTrigger::ePOSITION_AVANT, L"Avant");
  m_clVM.m_tabReponses = {'A', 0};
  m_pclClient->xHSupprime(nC1, 0);
  EXPECT_EQ(eEtat(m_pclCommande, nO1), kCasActif);
  EXPECT_EQ(eEtat(m_pclCommande, nO2), kCasSuppr);
  EXPECT_EQ(m_clContexte.stGetVariablesQB().n3, 0u);

  const i64 nC2 = nClient("C2");
  const i64 nO3 = nCommande("O3", "C2");
  const i64 nO4 = nCommande("O4", "C2");
  m_clVM.m_nAppels = 0;
  m_clVM.m_tabReponses = {0, 'E'};
  try {
    m_pclClient->xHSupprime(nC2, 0);
    ADD_FAILURE() << "the cascade passed";
  } catch (const CXError& e) {
    EXPECT_EQ(e.nGetUserErrorCode(), 72606u);
  }
  // Nothing stays done: the order crossed out first is active again.
  EXPECT_EQ(eEtat(m_pclClient, nC2), kCasActif);
  EXPECT_EQ(eEtat(m_pclCommande, nO3), kCasActif);
  EXPECT_EQ(eEtat(m_pclCommande, nO4), kCasActif);
  EXPECT_EQ(m_clContexte.stGetVariablesQB().n3, 0u);
}

TEST_F(CascadeLiens, TheForeignAccessKeepsItsRecordsAndPosition) {
  Lie(2022, 2022);
  const i64 nC1 = nClient("C1");
  nClient("C2");
  nCommande("O1", "C1");
  nCommande("O2", "C2");
  const i64 nO3 = nCommande("O3", "C2");
  nCommande("O4", "C1");
  // The orders' access stands on O2 of the NUM key.
  m_pclCommande->xHLitxxx(L"NUM", CTable::PARSE_PREMIER, 1, 0x1);
  m_pclCommande->xHLitxxx(L"NUM", CTable::PARSE_SUIVANT, 1, 0x1);
  ASSERT_EQ(sTexte(m_pclCommande, L"NUM"), "O2");
  const i64 nCourant = m_pclCommande->vpclGetCurrentRecord()->vllGetRecnum();
  m_pclClient->xHSupprime(nC1, 0);
  EXPECT_EQ(m_pclCommande->vpclGetCurrentRecord()->vllGetRecnum(), nCourant);
  EXPECT_EQ(sTexte(m_pclCommande, L"NUM"), "O2");
  EXPECT_EQ(m_pclCommande->vpclGetOriginalRecord()->vllGetRecnum(), nCourant);
  EXPECT_TRUE(m_pclCommande->bGetHTrouve());
  m_pclCommande->xHLitxxx(L"NUM", CTable::PARSE_SUIVANT, 1, 0x1);
  EXPECT_EQ(m_pclCommande->vpclGetCurrentRecord()->vllGetRecnum(), nO3);
}

TEST_F(CascadeLiens, LinkedRecordsOnlyWhereARuleMayCascade) {
  Lie(2022, 2022);
  // The orders' keys are primary in no link.
  EXPECT_EQ(m_pclCommande->_xpclCreateLinkedRecord(CLinkedRecord::kOP_SUPPRESSION), nullptr);
  EXPECT_EQ(m_pclCommande->vpclGetLinkStatus(), m_clContexte.pclGetTableManager()->pclGetLinkStatus());
  CLinkedRecord* pcl = m_pclClient->_xpclCreateLinkedRecord(CLinkedRecord::kOP_SUPPRESSION);
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(pcl->eGetOriginalOperation(), CLinkedRecord::kOP_SUPPRESSION);
  delete pcl;
  // The key item's value says whether its record is linked: an active
  // deletion or modification rule is enough.
  EXPECT_TRUE(m_pclClient->pclGetItemData(L"CODE")->bLinkedRecord());
  EXPECT_FALSE(m_pclCommande->pclGetItemData(L"NUM")->bLinkedRecord());
  m_clContexte.pclGetTableManager()->pclGetLinkStatus()->_bSetStatus(2, false);
  EXPECT_TRUE(m_pclClient->pclGetItemData(L"CODE")->bLinkedRecord());
  // Deletion and modification rules off for every link: none.
  m_clContexte.pclGetTableManager()->pclGetLinkStatus()->_bSetStatus(3, false);
  EXPECT_FALSE(m_pclClient->pclGetItemData(L"CODE")->bLinkedRecord());
  EXPECT_EQ(m_pclClient->_xpclCreateLinkedRecord(CLinkedRecord::kOP_SUPPRESSION), nullptr);
}

TEST_F(CascadeLiens, TheCountingSearchOfTheCardinalities) {
  Lie(2020, 2020);
  nClient("C1");
  nCommande("O1", "C1");
  nCommande("O2", "C1");
  const CItem* pclCode = m_pclDescClient->pclGetItem(L"CODE");
  const auto Compte = [&](const wchar_t* pszTable, int nMin, int nMax, bool bAbsente, bool* pbTrouve) {
    return m_pclClient->vxbCardinalitySearch(m_pclClient->vpclGetCurrentRecord(), pclCode, L"", pszTable, L"CODE",
                                             nMin, nMax, L"CLIENT_COMMANDE", bAbsente, pbTrouve);
  };
  bool bTrouve = false;
  EXPECT_TRUE(Compte(L"COMMANDE", 1, -1, false, &bTrouve));
  EXPECT_TRUE(bTrouve);
  EXPECT_TRUE(Compte(L"COMMANDE", 2, 2, false, &bTrouve));
  EXPECT_FALSE(Compte(L"COMMANDE", 0, 1, false, &bTrouve));
  EXPECT_FALSE(Compte(L"COMMANDE", 3, -1, false, nullptr));
  // No bound: true at once, without looking for the other file.
  EXPECT_TRUE(Compte(L"INCONNUE", 0, -1, false, &bTrouve));
  EXPECT_FALSE(bTrouve);
  EXPECT_EQ(nErreur([&] { Compte(L"INCONNUE", 1, -1, false, nullptr); }), 72326u);
  // A value no order holds.
  Texte(m_pclClient, L"CODE", "C3");
  EXPECT_FALSE(Compte(L"COMMANDE", 1, -1, false, &bTrouve));
  EXPECT_FALSE(bTrouve);
}

TEST_F(CascadeLiens, TheCountingSearchOnAFileThatDoesNotExist) {
  Lie(2020, 2020, false);
  nClient("C1");
  const CItem* pclCode = m_pclDescClient->pclGetItem(L"CODE");
  const auto Compte = [&](int nMin, bool bAbsente) {
    return m_pclClient->vxbCardinalitySearch(m_pclClient->vpclGetCurrentRecord(), pclCode, L"", L"COMMANDE", L"CODE",
                                             nMin, 1, L"CLIENT_COMMANDE", bAbsente, nullptr);
  };
  EXPECT_TRUE(Compte(0, false));
  EXPECT_FALSE(Compte(0, true));
  EXPECT_FALSE(Compte(1, true));
  {
    const ::vj::test::STErreurDe stErreur = ::vj::test::stErreurDe([&] { (void)Compte(1, false); });
    EXPECT_EQ(stErreur.nSysteme, 2u);
    EXPECT_TRUE(stErreur.bAMessage(28139));
  }
}

// The slot of a virtual operation in its interface's table (the Itanium
// form of a pointer to a virtual member: one plus the slot's offset).
template <class F>
std::intptr_t nCascadeSlot(F f) {
  static_assert(sizeof(F) == 2 * sizeof(std::intptr_t));
  std::intptr_t n = 0;
  std::memcpy(&n, &f, sizeof(n));
  EXPECT_EQ(n % static_cast<std::intptr_t>(sizeof(void*)), 1) << "not a virtual operation";
  return (n - 1) / static_cast<std::intptr_t>(sizeof(void*));
}

TEST(CascadeInterface, TheLinksSeeTheAccessThroughSlotsInTheirOrder) {
  using L = IDataAccessForLink;
  const std::intptr_t tab[] = {
      nCascadeSlot(&L::veGetAccessType),      nCascadeSlot(&L::vbAllowed),
      nCascadeSlot(&L::vbAllowedDataBase),    nCascadeSlot(&L::vpszGetName),
      nCascadeSlot(&L::vpszGetDBName),        nCascadeSlot(&L::vpszGetUserName),
      nCascadeSlot(&L::vnGetNumItemKey),      nCascadeSlot(&L::vpclGetItemKey),
      nCascadeSlot(&L::vpclGetCurrentRecord), nCascadeSlot(&L::vxbKeyHasChanged),
      nCascadeSlot(&L::vbAllLinkDisable),     nCascadeSlot(&L::vbAllLinkIgnored),
      nCascadeSlot(&L::vbLinkActif),          nCascadeSlot(&L::vxbCardinalitySearch),
      nCascadeSlot(&L::vxRecurseModDel),      nCascadeSlot(&L::vpclGetLinkStatus),
  };
  for (std::size_t i = 0; i < std::size(tab); ++i) EXPECT_EQ(tab[i], static_cast<std::intptr_t>(i)) << i;
  // Every access is its own view; without a context every link is checked.
  CDataAccess cl(L"CLIENT", nullptr, nullptr);
  EXPECT_EQ(cl.vpiGetIDataAccessForLink(), static_cast<IDataAccessForLink*>(&cl));
  EXPECT_EQ(cl.vpclGetLinkStatus(), nullptr);
  EXPECT_TRUE(cl.vbLinkActif(nullptr, 2, 1));
  EXPECT_FALSE(cl.vbAllLinkIgnored());
  cl.DisconnectIntegrity();
  EXPECT_TRUE(cl.vbAllLinkIgnored());
}

TEST_F(CascadeLiens, ABinaryKeyCascadesOnItsCountedBytesExactly) {
  TearDown();
  Descriptions(CItem::TYPE_BINAIRE);
  Lie(2022, 2022);
  const i64 nAB = nClient("AB");
  nClient("ABC");
  const i64 nO1 = nCommande("O1", "AB");
  const i64 nO2 = nCommande("O2", "ABC");
  const i64 nO3 = nCommande("O3", "AB");
  // A new key for AB: its orders follow, not those of ABC.
  m_pclClient->xHLit(nAB, 0x1, 1, false);
  Texte(m_pclClient, L"CODE", "XY");
  m_pclClient->xHModifie(nAB, 0);
  EXPECT_EQ(sCodeCommande(nO1), "XY");
  EXPECT_EQ(sCodeCommande(nO2), "ABC");
  EXPECT_EQ(sCodeCommande(nO3), "XY");
  // Its deletion takes them, and leaves ABC's.
  m_pclClient->xHSupprime(nAB, 0);
  EXPECT_EQ(eEtat(m_pclCommande, nO1), kCasSuppr);
  EXPECT_EQ(eEtat(m_pclCommande, nO3), kCasSuppr);
  EXPECT_EQ(eEtat(m_pclCommande, nO2), kCasActif);
}

TEST_F(CascadeLiens, TheLinkOfAnItemTowardsAnotherTable) {
  Lie(2022, 2022);
  int eCote = -1;
  EXPECT_EQ(m_pclClient->pclGetLink(&eCote, L"code", L"COMMANDE", L"CODE"), m_pclLien);
  EXPECT_EQ(eCote, 1);  // the orders are the foreign side
  EXPECT_EQ(m_pclCommande->pclGetLink(&eCote, L"CODE", L"CLIENT", L"CODE"), m_pclLien);
  EXPECT_EQ(eCote, 0);
  EXPECT_EQ(m_pclClient->piGetLink(&eCote, L"CODE", L"COMMANDE", L"CODE"), static_cast<ILink*>(m_pclLien));
  EXPECT_EQ(m_pclClient->pclGetLink(&eCote, L"NOM", L"COMMANDE", L"CODE"), nullptr);
  EXPECT_EQ(eCote, 2);
  EXPECT_EQ(m_pclClient->pclGetLink(&eCote, L"INCONNU", L"COMMANDE", L"CODE"), nullptr);
  EXPECT_EQ(eCote, 2);
}

}  // namespace

}  // namespace vj::test

// Scheduled backups, optimisations and view refreshes of a server through
// the context, against a scripted server and the real machine's arrays: the
// functions each needs (checked before anything is sent), identifier 0 sent
// for a new object and the server's kept, the lists read back into arrays
// of the kind's class, and the task record a new context starts with.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "db/clientserver/CBackupDesc.h"
#include "db/clientserver/CKLTask.h"
#include "db/clientserver/CMatViewPlanificationDINO.h"
#include "db/clientserver/COptimisationPlanifiee.h"
#include "db/clientserver/CPlanification.h"
#include "db/clientserver/CQBClient.h"
#include "db/connection/CNAQBConnection.h"
#include "db/context/CContext.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/module/CXErrorModule7.h"
#include "db/tablemanager/CTableManager.h"
#include "include/IKLTableau.h"
#include "include/IOnHErrorDelegate.h"
#include "tests/support/CanalServeurScripte.h"
#include "tests/support/CorpsRequeteLu.h"
#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeFoncSupported.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/FakeValeursMachine.h"
#include "tests/support/JaugeComptee.h"
#include "tests/support/Octets.h"
#include "util/buffers/CVJBuffer.h"
#include "util/module/ModuleExports.h"
#include "vm/components/CGestComposanteExecution.h"
#include "vm/components/CInfoComposante.h"
#include "vm/objects/CServicesValeurVM.h"

namespace vj {

namespace {

using test::CCanalServeurScripte;
using test::CLecteurCorps;
using test::STReponseScriptee;

constexpr const char* kCTXPLT_ANALYSE =
    "analyse P generation=1\n"
    "connexion 7 nom=Srv type=16 base=Compta\n"
    "table Commande id=3 guid=G3 physique=commande typebase=103 connexion=7\n"
    "rubrique Commande IDCommande id=31 type=24 taille=8 cle=1\n";

class PlanificationsContexte : private test::STStrMemAllocInstalle, public test::ContextesQB {
 protected:
  PlanificationsContexte() { m_bServeurScripte = true; }
  void SetUp() override {
    ASSERT_TRUE(m_clComposantes.bChargeComposante(7, &exports::InfoComposante, false));
    ASSERT_NE(CBackupDesc::ms_piType, nullptr);
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"p.vjd", kCTXPLT_ANALYSE));
    m_pclContexte = pclNouveauContexte(L"p.vjd", 3);
    m_pclContexte->SetVM(m_clVM.pcl());
    CNAQBConnection* pcl = m_pclContexte->pclGetTableManager()->xpclGetConnectionCS(L"Srv");
    m_pclCanal = dynamic_cast<CCanalServeurScripte*>(pcl->pclGetClient());
    ASSERT_NE(m_pclCanal, nullptr);
  }
  void TearDown() override {
    if (m_pclContexte != nullptr) m_pclContexte->SetVM(nullptr);
  }
  unsigned int nErreur() { return m_pclContexte->pclGetContextError()->nGetUserErrorCode(); }
  unsigned int nErreurLevee() { return m_pclContexte->pclGetContextError()->nGetDetailId(); }
  static STReponseScriptee stIdentifiant(u32 n) {
    STReponseScriptee st;
    test::Ajoute32(&st.tabParties[0], n);
    return st;
  }
  const CCanalServeurScripte::STRequete& stDerniere() { return m_pclCanal->m_tabRequetes.back(); }

  test::CInstalleServicesValeur m_clServices{&gclServicesValeurVM};
  CGestComposanteExecution m_clComposantes;
  test::CEnvironnementVM m_clEnv;
  test::CVMTenue m_clVM{m_clEnv.pclCreeProjet()};
  CContext* m_pclContexte = nullptr;
  CCanalServeurScripte* m_pclCanal = nullptr;
};

TEST_F(PlanificationsContexte, AnAddSendsIdentifierZeroAndKeepsTheServersOne) {
  CBackupDesc* pcl = CBackupDesc::s_pclCreeObjet(nullptr, nullptr);
  pcl->nIdentifiant = 9;
  EXPECT_FALSE(m_pclContexte->bHModifieSauvegardePlanifiee(L"Srv", pcl, true));
  EXPECT_EQ(nErreurLevee(), 73234u);
  EXPECT_TRUE(m_pclCanal->m_tabRequetes.empty());
  m_pclCanal->Annonce(97);
  // A refused add leaves identifier 0.
  _CXErrorModule7 clRefus;
  clRefus.SetUserError(&gstMyModuleInfo7, 73225u);
  m_pclCanal->AjouteReponse(CCanalServeurScripte::stReponseErreur(clRefus));
  EXPECT_FALSE(m_pclContexte->bHModifieSauvegardePlanifiee(L"Srv", pcl, true));
  EXPECT_EQ(nErreurLevee(), 73225u);
  EXPECT_EQ(pcl->nIdentifiant, 0u);
  m_pclCanal->AjouteReponse(stIdentifiant(0xC0000077u));
  ASSERT_TRUE(m_pclContexte->bHModifieSauvegardePlanifiee(L"Srv", pcl, true)) << nErreur();
  EXPECT_EQ(pcl->nIdentifiant, 0xC0000077u);
  EXPECT_EQ(stDerniere().nCode, 1207u);
  {
    CLecteurCorps cl(stDerniere().tabParties[0]);
    EXPECT_EQ(cl.n32(), 1u);  // one part
    (void)cl.n32();
    EXPECT_EQ(cl.n8(), CBackupDesc::kMARQUE_CS);
    EXPECT_EQ(cl.n32(), 0u);  // identifier 0
  }
  // A replace sends the identifier it has.
  m_pclCanal->AjouteReponse(stIdentifiant(0xC0000077u));
  ASSERT_TRUE(m_pclContexte->bHModifieSauvegardePlanifiee(L"Srv", pcl, false)) << nErreur();
  {
    CLecteurCorps cl(stDerniere().tabParties[0]);
    (void)cl.n32();
    (void)cl.n32();
    (void)cl.n8();
    EXPECT_EQ(cl.n32(), 0xC0000077u);
  }
  pcl->dwRelease();
}

TEST_F(PlanificationsContexte, LocalTimeNeedsItsFunctionButAViewScheduleDoesNot) {
  m_pclCanal->Annonce(97);
  CBackupDesc* pcl = CBackupDesc::s_pclCreeObjet(nullptr, nullptr);
  CPlanification* pclPlan = pcl->GetObjetPlanificationComplete(nullptr, nullptr);
  pclPlan->bHeureUTC = false;
  pclPlan->dwRelease();
  ASSERT_TRUE(pcl->bUseLocalTime());
  EXPECT_FALSE(m_pclContexte->bHModifieSauvegardePlanifiee(L"Srv", pcl, true));
  EXPECT_EQ(nErreurLevee(), 73234u);
  EXPECT_TRUE(m_pclCanal->m_tabRequetes.empty());
  COptimisationPlanifiee* pclOpt = COptimisationPlanifiee::s_pclCreeObjet(nullptr, nullptr);
  pclPlan = pclOpt->GetObjetPlanification(nullptr, nullptr);
  pclPlan->bHeureUTC = false;
  pclPlan->dwRelease();
  EXPECT_FALSE(m_pclContexte->bHModifieOptimisationPlanifiee(L"Srv", pclOpt, true));
  EXPECT_EQ(nErreurLevee(), 73234u);
  EXPECT_TRUE(m_pclCanal->m_tabRequetes.empty());
  CMatViewPlanificationDINO* pclVue = CMatViewPlanificationDINO::s_pclCreeObjet(nullptr, nullptr);
  pclPlan = pclVue->GetObjetPlanification(nullptr, nullptr);
  pclPlan->bHeureUTC = false;
  pclPlan->dwRelease();
  m_pclCanal->AjouteReponse(stIdentifiant(5));
  ASSERT_TRUE(m_pclContexte->bHModifiePlanification(L"Srv", pclVue, true)) << nErreur();
  EXPECT_EQ(stDerniere().nCode, 1240u);
  EXPECT_EQ(pclVue->nIdentifiant, 5u);
  // With the function, the optimisation goes.
  m_pclCanal->Annonce(116);
  m_pclCanal->AjouteReponse(stIdentifiant(6));
  ASSERT_TRUE(m_pclContexte->bHModifieOptimisationPlanifiee(L"Srv", pclOpt, true)) << nErreur();
  EXPECT_EQ(stDerniere().nCode, 1203u);
  EXPECT_EQ(pclOpt->nIdentifiant, 6u);
  pclVue->dwRelease();
  pclOpt->dwRelease();
  pcl->dwRelease();
}

TEST_F(PlanificationsContexte, DeleteAndExecuteRequests) {
  m_pclCanal->Annonce(97);
  CMatViewPlanificationDINO* pclVue = CMatViewPlanificationDINO::s_pclCreeObjet(nullptr, nullptr);
  pclVue->nIdentifiant = 12;
  // The view schedule's delete and every execution by kind need 122.
  EXPECT_FALSE(m_pclContexte->bHSupprimePlanification(L"Srv", pclVue));
  EXPECT_EQ(nErreurLevee(), 73234u);
  EXPECT_FALSE(m_pclContexte->bHExecutePlanification(L"Srv", pclVue));
  EXPECT_EQ(nErreurLevee(), 73234u);
  EXPECT_TRUE(m_pclCanal->m_tabRequetes.empty());
  m_pclCanal->Annonce(122);
  struct STCas {
    const char* pszNom;
    std::function<bool()> f;
    u32 nCode;
    const char* pszCorps;
  };
  COptimisationPlanifiee* pclOpt = COptimisationPlanifiee::s_pclCreeObjet(nullptr, nullptr);
  pclOpt->nIdentifiant = 0x0102;
  const STCas tabCas[] = {
      {"backup delete", [&] { return m_pclContexte->bHSupprimeSauvegardePlanifiee(L"Srv", 7); }, 1208, "07000000"},
      {"optimisation delete", [&] { return m_pclContexte->bHSupprimeOptimisationPlanifiee(L"Srv", 8); }, 1204,
       "08000000"},
      {"view delete", [&] { return m_pclContexte->bHSupprimePlanification(L"Srv", pclVue); }, 1241, "0C000000"},
      {"backup run", [&] { return m_pclContexte->bHExecuteSauvegardePlanifiee(L"Srv", 3, true); }, 1211,
       "0300000001"},
      {"view run", [&] { return m_pclContexte->bHExecutePlanification(L"Srv", pclVue); }, 1244, "0C00000003000000"},
      {"optimisation run", [&] { return m_pclContexte->bHExecutePlanification(L"Srv", pclOpt); }, 1244,
       "0201000002000000"},
  };
  for (const STCas& st : tabCas) {
    m_pclCanal->AjouteReponse(STReponseScriptee{});
    ASSERT_TRUE(st.f()) << st.pszNom << " " << nErreur();
    EXPECT_EQ(stDerniere().nCode, st.nCode) << st.pszNom;
    EXPECT_EQ(test::Hex(stDerniere().tabParties[0].data(), stDerniere().tabParties[0].size(), ""), st.pszCorps)
        << st.pszNom;
  }
  pclOpt->dwRelease();
  pclVue->dwRelease();
}

TEST_F(PlanificationsContexte, ListsAreArraysOfTheKindsClass) {
  IKLTableau* pi = reinterpret_cast<IKLTableau*>(std::uintptr_t{8});
  EXPECT_FALSE(m_pclContexte->bHListePlanification(&pi, L"Srv", 4));
  EXPECT_EQ(nErreurLevee(), 72302u);
  EXPECT_EQ(pi, nullptr);
  // Kind 3 without 122: the empty array all the same.
  m_pclCanal->Annonce(97);
  EXPECT_FALSE(m_pclContexte->bHListePlanification(&pi, L"Srv", 3));
  EXPECT_EQ(nErreurLevee(), 73234u);
  ASSERT_NE(pi, nullptr);
  EXPECT_EQ(pi->vnGetNbElement(), 0);
  pi->vRelease(m_clVM.pcl());
  pi = nullptr;
  EXPECT_TRUE(m_pclCanal->m_tabRequetes.empty());
  // An empty list.
  m_pclCanal->AjouteReponse(STReponseScriptee{});
  ASSERT_TRUE(m_pclContexte->bHListeSauvegardePlanifiee(&pi, L"Srv")) << nErreur();
  EXPECT_EQ(stDerniere().nCode, 1209u);
  ASSERT_NE(pi, nullptr);
  EXPECT_EQ(pi->vnGetNbElement(), 0);
  pi->vRelease(m_clVM.pcl());
  // Two optimisations, each part a kind byte and the object's form.
  STReponseScriptee st;
  st.tabParties.clear();
  for (u32 n : {21u, 22u}) {
    COptimisationPlanifiee* pcl = COptimisationPlanifiee::s_pclCreeObjet(nullptr, nullptr);
    pcl->nIdentifiant = n;
    const CQBClient::CPair clPair(m_pclCanal);
    CVJBuffer cl;
    ASSERT_TRUE(pcl->bSerializeCS(&cl, &clPair, 0));
    st.tabParties.emplace_back(cl.pGetBuffer(), cl.pGetBuffer() + cl.dwGetSize());
    pcl->dwRelease();
  }
  m_pclCanal->AjouteReponse(st);
  ASSERT_TRUE(m_pclContexte->bHListeOptimisationPlanifiee(&pi, L"Srv")) << nErreur();
  EXPECT_EQ(stDerniere().nCode, 1205u);
  ASSERT_NE(pi, nullptr);
  ASSERT_EQ(pi->vnGetNbElement(), 2);
  for (int i = 0; i < 2; ++i) {
    IObjetComposante* piObjet = nullptr;
    _CXErrorModule7 e;
    ASSERT_TRUE(pi->vbLitObjetComposante(i, piObjet, &e));
    auto* pcl = dynamic_cast<COptimisationPlanifiee*>(piObjet);
    ASSERT_NE(pcl, nullptr);
    EXPECT_EQ(pcl->nIdentifiant, 21u + static_cast<u32>(i));
  }
  pi->vRelease(m_clVM.pcl());
  // Tasks and view schedules need 122.
  pi = nullptr;
  EXPECT_FALSE(m_pclContexte->bHListePlanification(&pi, L"Srv", CContext::kPLANIFICATION_TACHE));
  EXPECT_EQ(nErreurLevee(), 73234u);
  if (pi != nullptr) pi->vRelease(m_clVM.pcl());
}

// Damaged list replies are refused with 72326 before an array is made for
// what they claim: a count of parts beyond the body's bytes (which would
// otherwise ask the machine for an array of that many objects), a part
// shorter than its length says, a part that holds no object of the kind.
TEST_F(PlanificationsContexte, DamagedListRepliesAreRefusedBeforeTheirArray) {
  const std::vector<std::vector<u8>> tabCorps = {
      {0x02, 0x00, 0x00, 0x2D, 0x00, 0x00, 0x2D, 0x00, 0x00, 0x00, 0x29, 0x05},
      {0x01, 0x00, 0x00, 0x00, 0x09, 0x00, 0x00, 0x00, 0x2D},
      {0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x2D},
  };
  const test::FakeFoncSupported clPair;
  for (int nGenre = 0; nGenre < 4; ++nGenre) {
    for (const std::vector<u8>& tab : tabCorps) {
      CVJBuffer cl;
      cl.Set(tab.data(), static_cast<unsigned long>(tab.size()));
      unsigned int nErreur = 0;
      try {
        IKLTableau* pi = CContext::s_xpiTableauPlanifications(m_clVM.pcl(), nGenre, cl, &clPair);
        pi->vRelease(m_clVM.pcl());
      } catch (const CXError& e) {
        nErreur = e.nGetUserErrorCode();
      }
      EXPECT_EQ(nErreur, 72326u) << nGenre << " " << tab.size();
    }
  }
}

// An absent object is a bad parameter, refused before anything is sent,
// whatever the server offers; never a read through the null pointer.
TEST_F(PlanificationsContexte, AnAbsentObjectIsRefusedBeforeAnythingIsSent) {
  for (int n : {79, 89, 97, 116, 122}) m_pclCanal->Annonce(n);
  struct STCas {
    const char* pszNom;
    std::function<bool()> f;
    unsigned int nErreur;
  };
  int nId = 5;
  unsigned int nIdSauvegarde = 5;
  const STCas tabCas[] = {
      {"task add", [&] { return m_pclContexte->bHAjouteTache(&nId, L"Srv", nullptr); }, 72302},
      {"task add without identifier", [&] { return m_pclContexte->bHAjouteTache(nullptr, L"Srv", nullptr); }, 72302},
      {"task change", [&] { return m_pclContexte->bHModifieTache(L"Srv", 3, nullptr); }, 72302},
      {"backup", [&] { return m_pclContexte->bHSauvegarde(&nIdSauvegarde, L"Srv", nullptr); }, 72302},
      {"scheduled backup", [&] { return m_pclContexte->bHModifieSauvegardePlanifiee(L"Srv", nullptr, true); }, 72302},
      {"scheduled optimisation",
       [&] { return m_pclContexte->bHModifieOptimisationPlanifiee(L"Srv", nullptr, false); }, 72302},
      {"view schedule", [&] { return m_pclContexte->bHModifiePlanification(L"Srv", nullptr, true); }, 72302},
      {"view schedule delete", [&] { return m_pclContexte->bHSupprimePlanification(L"Srv", nullptr); }, 72302},
  };
  for (const STCas& st : tabCas) {
    EXPECT_FALSE(st.f()) << st.pszNom;
    EXPECT_EQ(nErreurLevee(), st.nErreur) << st.pszNom;
    EXPECT_TRUE(m_pclCanal->m_tabRequetes.empty()) << st.pszNom;
  }
  EXPECT_EQ(nIdSauvegarde, 0u);
}

// A task's information run again (the host answering "again" to a locked
// database) hands the caller the last attempt's object alone: the one made
// by the attempt before is given back, not left behind.
TEST_F(PlanificationsContexte, ATaskInformationRunAgainKeepsOneObject) {
  class CDelegue final : public IOnHErrorDelegate {
   public:
    unsigned int vnOnHError(IQBContextExtended*, bool, int, const wchar_t*) override {
      ++m_nAppels;
      return CContext::kREPONSE_REESSAI;
    }
    int m_nAppels = 0;
  } clDelegue;
  m_pclManager->SetOnHErrorDelegate(&clDelegue);
  m_pclCanal->Annonce(89);
  _CXErrorModule7 clBloquee;
  clBloquee.SetUserError(&gstMyModuleInfo7, 71301u);
  clBloquee.AddInfo(CXError::EIT_LOGICALTABLENAME, L"Commande");
  _CXErrorModule7 clRefus;
  clRefus.SetUserError(&gstMyModuleInfo7, 73225u);
  m_pclCanal->AjouteReponse(CCanalServeurScripte::stReponseErreur(clBloquee));
  m_pclCanal->AjouteReponse(CCanalServeurScripte::stReponseErreur(clRefus));
  CKLTask* pcl = nullptr;
  EXPECT_FALSE(m_pclContexte->bHInfoTache(L"Srv", 4, &pcl));
  m_pclManager->SetOnHErrorDelegate(nullptr);
  EXPECT_EQ(clDelegue.m_nAppels, 1);
  EXPECT_EQ(m_pclCanal->m_tabRequetes.size(), 2u);
  EXPECT_EQ(nErreurLevee(), 73225u);
  ASSERT_NE(pcl, nullptr);
  pcl->dwRelease();
}

TEST_F(PlanificationsContexte, ARefusedRestoreLeavesTheGaugeAtItsMaximum) {
  m_pclCanal->Annonce(81);
  test::CJaugeComptee clJauge(250);
  clJauge.m_dValeur = 40;
  _CXErrorModule7 clRefus;
  clRefus.SetUserError(&gstMyModuleInfo7, 73225u);
  m_pclCanal->AjouteReponse(CCanalServeurScripte::stReponseErreur(clRefus));
  EXPECT_FALSE(m_pclContexte->bHRestaureSauvegarde(L"Srv", L"sauv", 0, &clJauge));
  EXPECT_EQ(nErreurLevee(), 73225u);
  EXPECT_EQ(clJauge.m_dValeur, 250.0);
}

TEST_F(PlanificationsContexte, ANewContextsTaskRecordIsTheReset) {
  CContext& cl = *m_pclContexte;
  const stTask& st = cl.stGetTache();
  const wchar_t* const tabAttendus[] = {L"", L"*", L"*", L"*", L"0", L"0"};
  for (int i = 0; i < stTask::kNB_TEXTES; ++i)
    EXPECT_EQ(std::wstring(st.tabTexte[i].pszGet() != nullptr ? st.tabTexte[i].pszGet() : L""), tabAttendus[i]) << i;
  EXPECT_EQ(st.tabNombre[0], 1u);
  EXPECT_EQ(st.tabNombre[1], 0u);
  cl.stGetTache().tabNombre[1] = 5;
  (void)cl.stGetTache().tabTexte[1].nAffecteConversion(L"3", -1);
  EXPECT_TRUE(cl.bHRAZTache());
  EXPECT_EQ(std::wstring(cl.stGetTache().tabTexte[1].pszGet()), L"*");
  EXPECT_EQ(st.tabNombre[1], 0u);
}

}  // namespace

}  // namespace vj

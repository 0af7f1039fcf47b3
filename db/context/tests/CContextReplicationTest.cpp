// The replication configurations of a server through the context, against
// a scripted server and the real machine's arrays: the functions each needs
// (checked before anything is sent), the request fields and the
// configuration's form as sent, the identifier the server gives, and the
// list read back into an array of configurations, its count checked
// against the parts the reply holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/clientserver/CKLRSConfig.h"
#include "db/clientserver/CQBClient.h"
#include "db/connection/CNAQBConnection.h"
#include "db/context/CContext.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/module/CXErrorModule7.h"
#include "db/tablemanager/CTableManager.h"
#include "include/IKLTableau.h"
#include "tests/support/CanalServeurScripte.h"
#include "tests/support/CorpsRequeteLu.h"
#include "tests/support/EnvironnementVM.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/FakeValeursMachine.h"
#include "tests/support/Octets.h"
#include "util/buffers/CVJBuffer.h"
#include "util/module/ModuleExports.h"
#include "vm/components/CClasseDINO.h"
#include "vm/components/CGestComposanteExecution.h"
#include "vm/components/CInfoComposante.h"
#include "vm/objects/CServicesValeurVM.h"

namespace vj {

namespace {

using test::CCanalServeurScripte;
using test::CLecteurCorps;
using test::STReponseScriptee;

// Table Commande is tied to the connection through connexion=7, the number given to Srv. The tests
// look both up by name, so renaming either here means changing the L"Srv" and L"Commande" literals
// below.
constexpr const char* kCTXRST_ANALYSE =
    "analyse R generation=1\n"
    "connexion 7 nom=Srv type=16 base=Compta\n"
    "table Commande id=3 guid=G3 physique=commande typebase=103 connexion=7\n"
    "rubrique Commande IDCommande id=31 type=24 taille=8 cle=1\n";

// The allocator base comes first, so it is in place before the contexts' base is built and
// outlives it. The members below are destroyed before both bases, which is why TearDown takes the
// machine away from the context first.
class ReplicationServeurContexte : private test::STStrMemAllocInstalle, public test::ContextesQB {
 protected:
  // Set in the constructor so that it already holds when SetUp prepares the folder and opens the
  // context.
  ReplicationServeurContexte() { m_bServeurScripte = true; }
  void SetUp() override {
    // The machine knows the engine's classes: configurations become its
    // objects.
    ASSERT_TRUE(m_clComposantes.bChargeComposante(7, &exports::InfoComposante, false));
    CClasseDINOExec* pclClasse = m_clComposantes.pclGetInfoComposante(7)->pclGetClasse(6);
    ASSERT_NE(pclClasse, nullptr);
    // The component must be loaded by now: the configurations' type is checked here because the
    // arrays read back hold them as machine objects.
    ASSERT_NE(CKLRSConfig::ms_piType, nullptr);
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"r.vjd", kCTXRST_ANALYSE));
    // The 3 given here is the context number that the add request carries as its first field.
    m_pclContexte = pclNouveauContexte(L"r.vjd", 3);
    m_pclContexte->SetVM(m_clVM.pcl());
    CNAQBConnection* pcl = m_pclContexte->pclGetTableManager()->xpclGetConnectionCS(L"Srv");
    // The client belongs to the connection and is borrowed here. The cast gives null for any
    // client but the scripted one, and the test then stops before it runs.
    m_pclCanal = dynamic_cast<CCanalServeurScripte*>(pcl->pclGetClient());
    ASSERT_NE(m_pclCanal, nullptr);
  }
  void TearDown() override {
    // TearDown also runs after a SetUp that failed early, when the context may still be null.
    if (m_pclContexte != nullptr) m_pclContexte->SetVM(nullptr);
  }
  unsigned int nErreur() { return m_pclContexte->pclGetContextError()->nGetUserErrorCode(); }
  // The refusals are checked by this detail code; nErreur() is what a failed call prints.
  unsigned int nErreurLevee() { return m_pclContexte->pclGetContextError()->nGetDetailId(); }
  // The form of a configuration as this server reads it.
  std::vector<u8> tabForme(CKLRSConfig* pcl) {
    // The form is written for the scripted channel itself, so the expected bytes must be taken
    // under the same announcements as the call they are compared with.
    const CQBClient::CPair clPair(m_pclCanal);
    CVJBuffer cl;
    pcl->SerializeCS(&clPair, &cl);
    return {cl.pGetBuffer(), cl.pGetBuffer() + cl.dwGetSize()};
  }
  // The caller owns the reference returned and ends it with dwRelease(). The check inside is an
  // EXPECT because an ASSERT cannot be used in a function that returns a value.
  CKLRSConfig* pclConfig(const wchar_t* pszServeur) {
    CKLRSConfig* pcl = CKLRSConfig::s_pclCreeObjet(nullptr, nullptr);
    pcl->sServeur = pszServeur;
    EXPECT_TRUE(pcl->bSetFichiers({L"Commande"}, m_clVM.pcl(), nullptr));
    return pcl;
  }
  // Configuration i of an array of them (borrowed).
  static CKLRSConfig* pclElement(IKLTableau* pi, int i) {
    IObjetComposante* piObjet = nullptr;
    _CXErrorModule7 e;
    EXPECT_TRUE(pi->vbLitObjetComposante(i, piObjet, &e));
    // Null when the element is missing or is not a configuration, so callers test it before use.
    return dynamic_cast<CKLRSConfig*>(piObjet);
  }

  // The machine's own value services release the arrays' objects.
  test::CInstalleServicesValeur m_clServices{&gclServicesValeurVM};
  CGestComposanteExecution m_clComposantes;
  test::CEnvironnementVM m_clEnv;
  // Built from m_clEnv, so it must stay declared after it; it is then also destroyed before it.
  test::CVMTenue m_clVM{m_clEnv.pclCreeProjet()};
  CContext* m_pclContexte = nullptr;
  CCanalServeurScripte* m_pclCanal = nullptr;
};

TEST_F(ReplicationServeurContexte, AnAddedConfigurationTakesTheServersIdentifier) {
  CKLRSConfig* pcl = pclConfig(L"b:4900");
  EXPECT_FALSE(m_pclContexte->bHRSAjouteConfig(L"Srv", pcl, true, nullptr));
  EXPECT_EQ(nErreurLevee(), 73234u);
  m_pclCanal->Annonce(114);
  // A schedule in the server's local time (a new one is in universal time)
  // needs a function of its own.
  CPlanification* pclPlan = pcl->GetObjetPlanification(nullptr, nullptr);
  EXPECT_FALSE(pcl->bUseLocalTime());
  pclPlan->bHeureUTC = false;
  // Releasing the schedule drops this reference alone: the change stays in the configuration, as
  // the next check shows.
  pclPlan->dwRelease();
  ASSERT_TRUE(pcl->bUseLocalTime());
  EXPECT_FALSE(m_pclContexte->bHRSAjouteConfig(L"Srv", pcl, true, nullptr));
  EXPECT_EQ(nErreurLevee(), 73234u);
  // Both refusals so far came before any request left.
  EXPECT_TRUE(m_pclCanal->m_tabRequetes.empty());
  m_pclCanal->Annonce(116);
  // A refused add leaves the identifier as it was.
  STReponseScriptee stRefus;
  stRefus.byStatus = STReponseScriptee::kERREUR;
  m_pclCanal->AjouteReponse(stRefus);
  EXPECT_FALSE(m_pclContexte->bHRSAjouteConfig(L"Srv", pcl, true, nullptr));
  EXPECT_EQ(pcl->nIdentifiant, 0u);
  STReponseScriptee st;
  test::Ajoute32(&st.tabParties[0], 77);
  m_pclCanal->AjouteReponse(st);
  // Taken before the call, because a successful add writes 77 into the configuration and the form
  // sent was made while the identifier was still 0.
  const std::vector<u8> tabForme = this->tabForme(pcl);
  ASSERT_TRUE(m_pclContexte->bHRSAjouteConfig(L"Srv", pcl, true, nullptr)) << nErreur();
  EXPECT_EQ(pcl->nIdentifiant, 77u);
  ASSERT_EQ(m_pclCanal->m_tabRequetes.back().nCode, CQBClient::kREQUETE_RS_AJOUTE);
  CLecteurCorps cl(m_pclCanal->m_tabRequetes.back().tabParties[0]);
  EXPECT_EQ(cl.n32(), 3u);  // the context
  EXPECT_EQ(cl.n8(), 1u);   // the flag
  cl.n(8);                  // the gauge's identifier
  EXPECT_EQ(cl.n32(), 1u);  // one part: the form
  EXPECT_EQ(cl.n32(), tabForme.size());
  EXPECT_EQ(cl.tab(tabForme.size()), tabForme);
  // Nothing may follow the form, so a field added at the end of the request fails here.
  EXPECT_EQ(cl.nReste(), 0u);
  pcl->dwRelease();
}

TEST_F(ReplicationServeurContexte, OnlyAConfigurationTheServerNumberedIsModified) {
  m_pclCanal->Annonce(114);
  CKLRSConfig* pcl = pclConfig(L"b:4900");
  // The identifier is still 0, as in a configuration never added, and the call is refused without
  // a request.
  EXPECT_FALSE(m_pclContexte->bHRSModifieConfig(L"Srv", pcl));
  EXPECT_EQ(nErreurLevee(), 72302u);
  EXPECT_TRUE(m_pclCanal->m_tabRequetes.empty());
  pcl->nIdentifiant = 9;
  m_pclCanal->AjouteReponse(STReponseScriptee{});
  ASSERT_TRUE(m_pclContexte->bHRSModifieConfig(L"Srv", pcl)) << nErreur();
  EXPECT_EQ(m_pclCanal->m_tabRequetes.back().nCode, CQBClient::kREQUETE_RS_MODIFIE);
  CLecteurCorps cl(m_pclCanal->m_tabRequetes.back().tabParties[0]);
  // The body starts directly with the count of parts: unlike the add, no context, flag or gauge
  // precedes it.
  EXPECT_EQ(cl.n32(), 1u);
  const std::vector<u8> tabForme = this->tabForme(pcl);
  EXPECT_EQ(cl.n32(), tabForme.size());
  EXPECT_EQ(cl.tab(tabForme.size()), tabForme);
  // Deleting by the object sends its two identifiers.
  pcl->nValeurServeur = 0x0A0B;
  m_pclCanal->Annonce(119);
  m_pclCanal->AjouteReponse(STReponseScriptee{});
  ASSERT_TRUE(m_pclContexte->bHRSSupprimeConfig(L"Srv", pcl, 2u)) << nErreur();
  // Little-endian fields: 9 on four bytes, 0x0A0B on eight (0B 0A, then six zeros), then the
  // argument 2 on four, 16 bytes in all.
  EXPECT_EQ(test::Hex(m_pclCanal->m_tabRequetes.back().tabParties[0].data(),
                      m_pclCanal->m_tabRequetes.back().tabParties[0].size(), ""),
            "09000000" "0B0A000000000000" "02000000");
  // The cast types the null, so the overload taking a configuration is the one called.
  EXPECT_FALSE(m_pclContexte->bHRSSupprimeConfig(L"Srv", static_cast<CKLRSConfig*>(nullptr), 0u));
  EXPECT_EQ(nErreurLevee(), 72302u);
  pcl->dwRelease();
}

TEST_F(ReplicationServeurContexte, TheListIsAnArrayOfTheConfigurationsTheReplyHolds) {
  m_pclCanal->Annonce(114);
  IKLTableau* pi = nullptr;
  // Listing options need a function of their own.
  EXPECT_FALSE(m_pclContexte->bHRSListeConfig(&pi, L"Srv", 2));
  EXPECT_EQ(nErreurLevee(), 73234u);
  // A refused call leaves the caller's pointer null.
  EXPECT_EQ(pi, nullptr);
  // None: an empty array.
  STReponseScriptee stVide;
  test::Ajoute32(&stVide.tabParties[0], 0);
  m_pclCanal->AjouteReponse(stVide);
  ASSERT_TRUE(m_pclContexte->bHRSListeConfig(&pi, L"Srv", 0)) << nErreur();
  ASSERT_NE(pi, nullptr);
  EXPECT_EQ(pi->vnGetNbElement(), 0);
  pi->vRelease(m_clVM.pcl());
  EXPECT_EQ(m_pclCanal->m_tabRequetes.back().nCode, CQBClient::kREQUETE_RS_LISTE);
  EXPECT_TRUE(m_pclCanal->m_tabRequetes.back().tabParties[0].empty());
  // Two, read with the options.
  m_pclCanal->Annonce(115);
  STReponseScriptee st;
  // Part 0 holds the count and each following part one form, so the count must equal the parts
  // pushed after it.
  test::Ajoute32(&st.tabParties[0], 2);
  for (const wchar_t* psz : {L"a:1", L"b:2"}) {
    CKLRSConfig* pcl = pclConfig(psz);
    pcl->nIdentifiant = psz[0] == L'a' ? 1 : 2;
    st.tabParties.push_back(tabForme(pcl));
    pcl->dwRelease();
  }
  m_pclCanal->AjouteReponse(st);
  ASSERT_TRUE(m_pclContexte->bHRSListeConfig(&pi, L"Srv", 3)) << nErreur();
  EXPECT_EQ(m_pclCanal->m_tabRequetes.back().nCode, CQBClient::kREQUETE_RS_LISTE_OPTIONS);
  // The options, 3, open the body, whereas the plain list above sent an empty one.
  EXPECT_EQ(test::Hex(m_pclCanal->m_tabRequetes.back().tabParties[0].data(), 4, ""), "03000000");
  ASSERT_NE(pi, nullptr);
  ASSERT_EQ(pi->vnGetNbElement(), 2);
  // The array keeps the order of the reply: a:1 with identifier 1, then b:2 with 2.
  for (int i = 0; i < 2; ++i) {
    CKLRSConfig* pcl = pclElement(pi, i);
    ASSERT_NE(pcl, nullptr);
    EXPECT_EQ(pcl->nIdentifiant, static_cast<u32>(i + 1));
    EXPECT_EQ(pcl->sServeur, i == 0 ? L"a:1" : L"b:2");
    EXPECT_EQ(pcl->tabGetFichiers(nullptr), std::vector<std::wstring>{L"Commande"});
    EXPECT_FALSE(pcl->bPasswordChange());
  }
  pi->vRelease(m_clVM.pcl());
}

TEST_F(ReplicationServeurContexte, ACountBeyondTheRepliesPartsIsRefusedBeforeAnyArray) {
  m_pclCanal->Annonce(114);
  // One form is sent for each count. 2 is one too many; 0xFFFFFFFF would be -1 if read as signed,
  // and wraps to 0 if 1 is added for the count's own part, so a comparison done either way could
  // let it through.
  for (u32 nCompte : {2u, 0xFFFFFFFFu}) {
    STReponseScriptee st;
    test::Ajoute32(&st.tabParties[0], nCompte);
    CKLRSConfig* pcl = pclConfig(L"a:1");
    st.tabParties.push_back(tabForme(pcl));
    pcl->dwRelease();
    m_pclCanal->AjouteReponse(st);
    IKLTableau* pi = nullptr;
    EXPECT_FALSE(m_pclContexte->bHRSListeConfig(&pi, L"Srv", 0)) << nCompte;
    EXPECT_EQ(nErreurLevee(), 72326u);
    EXPECT_EQ(pi, nullptr);
  }
  // A part that is no configuration.
  STReponseScriptee st;
  test::Ajoute32(&st.tabParties[0], 1);
  // The count of 1 agrees with the single part here, so the refusal has to come from reading the
  // part itself, with the same error and no array.
  st.tabParties.push_back({42, 1, 0});
  m_pclCanal->AjouteReponse(st);
  IKLTableau* pi = nullptr;
  EXPECT_FALSE(m_pclContexte->bHRSListeConfig(&pi, L"Srv", 0));
  EXPECT_EQ(nErreurLevee(), 72326u);
  EXPECT_EQ(pi, nullptr);
}

}  // namespace
}  // namespace vj

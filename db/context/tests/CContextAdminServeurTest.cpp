// The administration of database servers through the context: against a
// server-manager service of the test on a loopback address of its own (real
// TCP on the service's ports 4999 and 5002), and against scripted servers
// for the requests sent through a connection.
#include <gtest/gtest.h>

#include <cstdio>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "db/clientserver/CManagerCS.h"
#include "db/clientserver/CQBClient.h"
#include "db/clientserver/CSerialiseClientServeur.h"
#include "db/connection/CNAQBConnection.h"
#include "db/context/CContext.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/manager/CActionClient.h"
#include "db/module/CXErrorModule7.h"
#include "db/tablemanager/CTableManager.h"
#include "db/manager/CQBManager.h"
#include "tests/support/CFakeVM.h"
#include "tests/support/CanalServeurScripte.h"
#include "tests/support/FakeProcedure.h"
#include "tests/support/CorpsRequeteLu.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/JaugeComptee.h"
#include "tests/support/ServiceGestionnaireScripte.h"
#include "tests/support/ValeursAny.h"
#include "util/any/CAny.h"
#include "util/buffers/CVJBuffer.h"
#include "util/compress/CZLWCompresseur.h"
#include "util/errors/CXError.h"
#include "util/errors/ModuleInfo.h"

namespace vj {

namespace {

using test::CCanalServeurScripte;
using test::CLecteurCorps;
using test::CServiceGestionnaireScripte;
using test::STReponseScriptee;

constexpr const char* kCTXAST_ANALYSE = "analyse A generation=1\n";
// An INFO reply: the machine's five fields, then two servers.
constexpr const char* kCTXAST_INFO = "INFO\tmachine\t3\t1\t0\tx\tAlpha\t4900\tBeta\t4901";

// Widens byte by byte, which is right for the ASCII addresses, ports and log lines used here but
// not for UTF-8 text beyond ASCII.
std::wstring CtxAST_W(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// Each test gets a fresh context and either services on a loopback address (Services) or a
// scripted server behind a connection (Canal). The allocator base is listed first, so it is built
// before ContextesQB and destroyed after it.
class AdministrationServeurs : private test::STStrMemAllocInstalle, public test::ContextesQB {
 protected:
  // GoogleTest constructs the fixture before it calls SetUp, so the flag is already set when the
  // context is made.
  AdministrationServeurs() { m_bServeurScripte = true; }
  void SetUp() override {
    // A fatal failure inside a helper only leaves that helper; this macro makes the caller stop as
    // well. The same holds for the calls of Services and Canal.
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"a.vjd", kCTXAST_ANALYSE));
    // The 3 is the context's number, which the tests find again in the request bodies.
    m_pclContexte = pclNouveauContexte(L"a.vjd", 3);
  }
  CContext& c() { return *m_pclContexte; }
  unsigned int nErreur() { return m_pclContexte->pclGetContextError()->nGetDetailId(); }
  std::wstring sMessage() {
    const wchar_t* psz = m_pclContexte->pclGetContextError()->pszGetUserMessage();
    return psz != nullptr ? psz : L"";
  }
  // Services on the ports asked, at one loopback address no one else uses.
  void Services(std::vector<unsigned short> tabPorts) {
    // The ports must all be free on one address. If 4999 opens and 5002 does not, the round is
    // dropped and both are tried on another address, up to 50 times. Calling Services again
    // replaces the earlier services, so recorded lines, connections and queued replies start from
    // nothing.
    for (int nEssai = 0; nEssai < 50; ++nEssai) {
      m_sHote = CServiceGestionnaireScripte::s_sAdresseLibre();
      m_tabServices.clear();
      bool bTous = true;
      for (const unsigned short n : tabPorts) {
        m_tabServices.push_back(std::make_unique<CServiceGestionnaireScripte>(m_sHote, n));
        bTous = bTous && m_tabServices.back()->bEcoute();
      }
      if (bTous) return;
    }
    FAIL() << "no loopback address is free";
  }
  CServiceGestionnaireScripte& srv(std::size_t i = 0) { return *m_tabServices[i]; }
  // The port text brings its own colon, as in ":4901"; with the default the address carries no
  // port at all.
  std::wstring sAdresse(const char* pszPort = "") { return CtxAST_W(m_sHote) + CtxAST_W(pszPort); }

  // A scripted server with those capabilities, reached by connection pszCnx().
  void Canal(std::vector<int> tabFonctions, const wchar_t* pszBase = L"Base", const wchar_t* pszPair = L"") {
    // Each call opens a connection of its own to a source of its own: S1 to srv1, then S2 to srv2.
    // m_pclCanal, m_pclConnexion and m_sCnx follow the newest one, so a test that still needs an
    // earlier channel must save its pointer first.
    ++m_nCanaux;
    m_sCnx = L"S" + std::to_wstring(m_nCanaux);
    const std::wstring sSource = L"srv" + std::to_wstring(m_nCanaux) + L":4900";
    CNAQBConnection* pcl = m_pclContexte->pclGetTableManager()->xOpenConnection(
        m_sCnx.c_str(), L"Moi", L"Pw", sSource.c_str(), pszBase, L"VornixQB7", -1, nullptr, 0);
    m_pclConnexion = pcl;
    m_pclCanal = dynamic_cast<CCanalServeurScripte*>(pcl->pclGetClient());
    // The cast gives null when the connection's client is not a scripted one, and the lines below
    // would then dereference it.
    ASSERT_NE(m_pclCanal, nullptr);
    m_pclCanal->m_sPair = pszPair;
    // Capabilities belong to the channel and can be added later with Annonce, as several tests do
    // to show the same call first refused and then sent.
    for (int n : tabFonctions) m_pclCanal->Annonce(n);
  }
  const wchar_t* pszCnx() const { return m_sCnx.c_str(); }
  // Queues a successful reply whose part 0 holds the given bytes. It must be queued before the
  // call that is to receive it; with no bytes, part 0 is empty.
  void Succes(std::vector<u8> tabPartie0 = {}) {
    STReponseScriptee st;
    st.tabParties[0] = std::move(tabPartie0);
    m_pclCanal->AjouteReponse(st);
  }
  // Queues a reply that carries an error of that code, which the context is then expected to
  // report as its own.
  void Erreur(unsigned int nCode) {
    _CXErrorModule7 cl;
    cl.SetUserError(&gstMyModuleInfo7, nCode);
    m_pclCanal->AjouteReponse(CCanalServeurScripte::stReponseErreur(cl));
  }
  std::size_t nRequetes() const { return m_pclCanal->m_tabRequetes.size(); }
  // The index is not checked here, so tests assert the number of requests before reading a body by
  // its position.
  const std::vector<u8>& corps(std::size_t i = 0) const { return m_pclCanal->m_tabRequetes[i].tabParties[0]; }
  // Copies the text and gives the memory back to the context, so the caller's pointer must not be
  // read afterwards. A null shows as "(null)", which keeps it distinct from an empty text in the
  // comparisons.
  std::wstring sTexte(wchar_t* psz) {
    const std::wstring s = psz != nullptr ? psz : L"(null)";
    c().FreeMemory(psz);
    return s;
  }

  CContext* m_pclContexte = nullptr;
  std::string m_sHote;
  std::vector<std::unique_ptr<CServiceGestionnaireScripte>> m_tabServices;
  CCanalServeurScripte* m_pclCanal = nullptr;
  CNAQBConnection* m_pclConnexion = nullptr;
  std::wstring m_sCnx;
  int m_nCanaux = 0;
};

}  // namespace

// ---- The server-manager service.

TEST_F(AdministrationServeurs, StartingByAddressAndPortAsksTheListThenStartsTheServerListedOnThatPort) {
  ASSERT_NO_FATAL_FAILURE(Services({CManagerCS::kPORT_SERVICE}));
  srv().AjouteReponse(kCTXAST_INFO);
  srv().AjouteReponse("OK");
  // Two exchanges take place: INFO gives the list, then START names the server found in it. Port
  // 4901 stands beside Beta in kCTXAST_INFO, so Beta is started although the caller gave no name.
  ASSERT_TRUE(c().bHDemarreServeur(sAdresse(":4901").c_str(), nullptr)) << nErreur();
  EXPECT_EQ(srv().tabLignes(), (std::vector<std::string>{"INFO", "START\tBeta"}));
  // Without a port, the server on 4900.
  srv().AjouteReponse(kCTXAST_INFO);
  srv().AjouteReponse("OK");
  ASSERT_TRUE(c().bHDemarreServeur(sAdresse().c_str(), L"")) << nErreur();
  EXPECT_EQ(srv().tabLignes().back(), "START\tAlpha");
}

TEST_F(AdministrationServeurs, TheServiceIsSoughtOnPort4999ThenOn5002) {
  // Only the second port listens here, so the single connection counted below is the one made
  // after 4999 refused.
  ASSERT_NO_FATAL_FAILURE(Services({CManagerCS::kPORT_SERVICE_SECOURS}));
  srv().AjouteReponse(kCTXAST_INFO);
  wchar_t* psz = nullptr;
  // The port in the address is that of a database server, not of the service, and it does not
  // narrow the list: both servers come back.
  ASSERT_TRUE(c().bHListeServeur(&psz, sAdresse(":4901").c_str(), 0)) << nErreur();
  EXPECT_EQ(sTexte(psz), L"Alpha\t4900\r\nBeta\t4901");
  EXPECT_EQ(srv().nConnexions(), 1);
  // Both there: 4999 answers, 5002 is not asked.
  ASSERT_NO_FATAL_FAILURE(Services({CManagerCS::kPORT_SERVICE, CManagerCS::kPORT_SERVICE_SECOURS}));
  srv(0).AjouteReponse(kCTXAST_INFO);
  ASSERT_TRUE(c().bHListeServeur(&psz, sAdresse().c_str(), 2000)) << nErreur();
  EXPECT_EQ(sTexte(psz), L"Alpha\t4900\r\nBeta\t4901");
  EXPECT_EQ(srv(0).nConnexions(), 1);
  EXPECT_EQ(srv(1).nConnexions(), 0);
}

// The INFO exchange has to succeed first, since the name is checked against the list before START
// is sent. In the error reply the fields are ERROR, x and msg, and it is msg that must appear in
// the user's message.
TEST_F(AdministrationServeurs, AnErrorReplyIs73238WithItsThirdField) {
  ASSERT_NO_FATAL_FAILURE(Services({CManagerCS::kPORT_SERVICE}));
  srv().AjouteReponse(kCTXAST_INFO);
  srv().AjouteReponse("ERROR\tx\tmsg");
  EXPECT_FALSE(c().bHDemarreServeur(sAdresse(":4900").c_str(), L"Alpha"));
  EXPECT_EQ(nErreur(), 73238u);
  EXPECT_NE(sMessage().find(L"msg"), std::wstring::npos) << sMessage();
}

TEST_F(AdministrationServeurs, TheServerNameMustMatchTheListAndThePort) {
  struct STCas {
    const char* pszPort;
    const wchar_t* pszNom;
    unsigned int nErreur;
  };
  // Nothing is listed on 4902, hence 73237. Port 4901 is listed but belongs to Beta, so asking for
  // Alpha there gives 73236. Gamma is not in the list at all, which gives 73241 with or without a
  // port.
  for (const STCas& st : {STCas{":4902", nullptr, 73237u}, STCas{":4901", L"Alpha", 73236u},
                          STCas{"", L"Gamma", 73241u}, STCas{":4900", L"Gamma", 73241u}}) {
    // New services in each round keep the recorded lines to that round, so the check for a lone
    // INFO proves that no START followed the mismatch.
    ASSERT_NO_FATAL_FAILURE(Services({CManagerCS::kPORT_SERVICE}));
    srv().AjouteReponse(kCTXAST_INFO);
    EXPECT_FALSE(c().bHDemarreServeur(sAdresse(st.pszPort).c_str(), st.pszNom)) << st.pszPort;
    EXPECT_EQ(nErreur(), st.nErreur) << st.pszPort;
    EXPECT_EQ(srv().tabLignes(), std::vector<std::string>{"INFO"}) << st.pszPort;
  }
  // A name without port only needs to be listed.
  ASSERT_NO_FATAL_FAILURE(Services({CManagerCS::kPORT_SERVICE}));
  srv().AjouteReponse(kCTXAST_INFO);
  srv().AjouteReponse("OK");
  EXPECT_TRUE(c().bHDemarreServeur(sAdresse().c_str(), L"Beta")) << nErreur();
}

// Fields and lines of the protocol are separated by these characters, so a name holding one could
// add a field or a whole command. The connection count of 0 shows that the refusal comes before
// even the INFO request.
TEST_F(AdministrationServeurs, ANameWithATabCrOrLfIsRefusedBeforeAnythingIsSent) {
  ASSERT_NO_FATAL_FAILURE(Services({CManagerCS::kPORT_SERVICE}));
  for (const wchar_t* psz : {L"Alpha\tSTOP", L"Alpha\r\nSTART\tBeta", L"A\nB"}) {
    EXPECT_FALSE(c().bHDemarreServeur(sAdresse().c_str(), psz));
    EXPECT_EQ(nErreur(), 72302u);
    // Starting from 7 shows that the state is set to 0 on a refusal too, rather than left
    // untouched.
    int nEtat = 7;
    EXPECT_FALSE(c().bHEtatServeur(&nEtat, sAdresse().c_str(), psz));
    EXPECT_EQ(nErreur(), 72302u);
    EXPECT_EQ(nEtat, 0);
  }
  EXPECT_EQ(srv().nConnexions(), 0);
}

TEST_F(AdministrationServeurs, TheStateIsReadFromTheTwoExactRepliesAndIsZeroOtherwise) {
  struct STCas {
    const char* pszReponse;
    int nEtat;
  };
  // The reply is compared without regard to case, as "status\tStopped" gives 2, but it must have
  // exactly two fields: a third one after RUNNING gives 0. An ERROR reply also gives 0, and the
  // call still succeeds.
  for (const STCas& st : {STCas{"STATUS\tRUNNING", 1}, STCas{"status\tStopped", 2}, STCas{"STATUS\tRUNNING\t1", 0},
                          STCas{"STATUS", 0}, STCas{"ERROR\t1\tno", 0}}) {
    ASSERT_NO_FATAL_FAILURE(Services({CManagerCS::kPORT_SERVICE}));
    srv().AjouteReponse(kCTXAST_INFO);
    srv().AjouteReponse(st.pszReponse);
    int nEtat = 9;
    ASSERT_TRUE(c().bHEtatServeur(&nEtat, sAdresse(":4901").c_str(), nullptr)) << nErreur();
    EXPECT_EQ(nEtat, st.nEtat) << st.pszReponse;
    EXPECT_EQ(srv().tabLignes().back(), "STATUS\tBeta");
  }
}

TEST_F(AdministrationServeurs, WithoutAServiceTheStateIsZeroAndTheCallSucceeds) {
  // An address where nothing listens: both ports refuse at once.
  const std::wstring s = CtxAST_W(CServiceGestionnaireScripte::s_sAdresseLibre());
  // The same silence is treated in two ways: the state call succeeds with 0, while the list call
  // fails with 73239 and leaves its pointer null.
  int nEtat = 9;
  ASSERT_TRUE(c().bHEtatServeur(&nEtat, s.c_str(), L"Alpha")) << nErreur();
  EXPECT_EQ(nEtat, 0);
  // The list reports it.
  wchar_t* psz = nullptr;
  EXPECT_FALSE(c().bHListeServeur(&psz, s.c_str(), 0));
  EXPECT_EQ(nErreur(), 73239u);
  EXPECT_EQ(psz, nullptr);
}

TEST_F(AdministrationServeurs, AnInfoReplyOfUnderSevenFieldsListsNoServerAndAnOddFieldIsLeftOut) {
  struct STCas {
    const char* pszReponse;
    const wchar_t* pszListe;
  };
  // INFO and the machine's five fields make six, and the servers follow in pairs of name and port.
  // The second case has seven fields, a name without its port, so nothing is listed. The third has
  // nine: Alpha and 4900 form a pair, and Beta is left out.
  for (const STCas& st : {STCas{"INFO\tm\t1\t2\t3\t4", L""}, STCas{"INFO\tm\t1\t2\t3\t4\tAlpha", L""},
                          STCas{"INFO\tm\t1\t2\t3\t4\tAlpha\t4900\tBeta", L"Alpha\t4900"}, STCas{"INFO", L""}}) {
    ASSERT_NO_FATAL_FAILURE(Services({CManagerCS::kPORT_SERVICE}));
    srv().AjouteReponse(st.pszReponse);
    wchar_t* psz = nullptr;
    ASSERT_TRUE(c().bHListeServeur(&psz, sAdresse().c_str(), 0)) << nErreur();
    EXPECT_EQ(sTexte(psz), st.pszListe) << st.pszReponse;
  }
}

// ---- Requests through a connection.

TEST_F(AdministrationServeurs, ClientPrioritiesOutsideMinusTenToTenAreRefusedUnsent) {
  ASSERT_NO_FATAL_FAILURE(Canal({70}));
  CClientInfo clClient;
  for (int i = 0; i < CClientInfo::kNB_TEXTES; ++i) clClient.SetTexte(i, (L"t" + std::to_wstring(i)).c_str());
  // The context takes the five texts t0 to t4 by the swap, and the accepted priority requests
  // below must carry them.
  c().SwapClientInfo(&clClient);
  for (int n : {11, -11, 300, -300}) {
    EXPECT_FALSE(c().bHPrioriteClient(pszCnx(), n)) << n;
    EXPECT_EQ(nErreur(), 73259u);
    EXPECT_FALSE(c().bHPriorite(pszCnx(), true, n, nullptr)) << n;
    EXPECT_EQ(nErreur(), 73259u);
  }
  // Eight refused calls, two for each of the four values, have sent nothing; this must be checked
  // before the accepted ones add requests.
  EXPECT_EQ(nRequetes(), 0u);
  for (int n : {10, -10}) {
    Succes();
    ASSERT_TRUE(c().bHPrioriteClient(pszCnx(), n)) << nErreur();
    ASSERT_EQ(m_pclCanal->m_tabRequetes.back().nCode, 1152u);
    CLecteurCorps cl(m_pclCanal->m_tabRequetes.back().tabParties[0]);
    // The priority travels in a single byte, so -10 is sent as 246 and has to be read back as
    // signed.
    EXPECT_EQ(static_cast<i8>(cl.n8()), n);
    EXPECT_EQ(cl.n32(), 1u);  // one part: the five texts
    // Skips the part's length; the texts that follow are checked one by one and nothing may remain
    // after them.
    cl.n32();
    for (int i = 0; i < CClientInfo::kNB_TEXTES; ++i) EXPECT_EQ(cl.s(), "t" + std::to_string(i));
    EXPECT_EQ(cl.nReste(), 0u);
  }
  // Reading the priority takes any value and gives the server's.
  std::vector<u8> tab;
  test::Ajoute32(&tab, static_cast<u32>(-3));
  Succes(tab);
  int nPriorite = 0;
  // With false the range is not applied: 500 goes out unchanged after a zero byte, and the
  // server's -3 comes back through the pointer.
  ASSERT_TRUE(c().bHPriorite(pszCnx(), false, 500, &nPriorite)) << nErreur();
  EXPECT_EQ(nPriorite, -3);
  CLecteurCorps cl(corps(nRequetes() - 1));
  EXPECT_EQ(cl.n8(), 0u);
  EXPECT_EQ(cl.n32(), 500u);
  // Without the server's function 70: 73234.
  ASSERT_NO_FATAL_FAILURE(Canal({}));
  // Priority 0 is within the range, so the refusal can only come from the missing function.
  EXPECT_FALSE(c().bHPrioriteClient(pszCnx(), 0));
  EXPECT_EQ(nErreur(), 73234u);
}

TEST_F(AdministrationServeurs, LogInformationOfKindTwoIsRefusedBeforeAnyConnection) {
  // The pointer starts with a value that is not null, so the check below proves that the call
  // cleared it. The connection does not exist either: getting 72302, and not the 72901 of an
  // unknown connection, shows that the kind is tested first.
  wchar_t* psz = reinterpret_cast<wchar_t*>(1);
  EXPECT_FALSE(c().bHInfoLog(&psz, L"NoSuchConnection", 2));
  EXPECT_EQ(nErreur(), 72302u);
  EXPECT_EQ(psz, nullptr);
  EXPECT_EQ(m_clConnecteur.m_nConnexions, 0);
}

TEST_F(AdministrationServeurs, LogInformationUnpacksTheServersBlockAndRefusesAStatedSizeItsBytesCannotHold) {
  ASSERT_NO_FATAL_FAILURE(Canal({69}));
  // A text packed by the system's compressor.
  std::string sLog;
  // The remainder by 7 makes the lines repeat, so the text compresses well.
  for (int i = 0; i < 200; ++i) sLog += "2026-12-20 connexion " + std::to_string(i % 7) + "\r\n";
  CZLWCompresseur clCompresseur;
  std::vector<u8> tabBloc(sLog.size() + 16);
  const u32 nBloc = clCompresseur.dwCompression(sLog.data(), sLog.size(), tabBloc.data(), tabBloc.size());
  ASSERT_GT(nBloc, 0u);
  // The block must be shorter than the text; otherwise the test would not show that a compressed
  // block is unpacked.
  ASSERT_LT(nBloc, sLog.size());
  tabBloc.resize(nBloc);
  Succes(tabBloc);
  wchar_t* psz = nullptr;
  ASSERT_TRUE(c().bHInfoLog(&psz, pszCnx(), 1)) << nErreur();
  EXPECT_EQ(sTexte(psz), CtxAST_W(sLog));
  ASSERT_EQ(nRequetes(), 1u);
  EXPECT_EQ(m_pclCanal->m_tabRequetes[0].nCode, 1149u);
  // The block states two gigabytes its 4 bytes of code cannot give.
  std::vector<u8> tabFaux = {4, 4, 0, 0, 0, 0x00, 0xFE, 0xFF, 0x7F, 0, 0, 1, 2, 3, 4};
  Succes(tabFaux);
  // The refusal must come as an error of the context with a null pointer, the stated size being
  // only a claim of the reply.
  EXPECT_FALSE(c().bHInfoLog(&psz, pszCnx(), 1));
  EXPECT_EQ(nErreur(), 72326u);
  EXPECT_EQ(psz, nullptr);
  // A stated size of 0 is an empty text.
  Succes({0, 0, 0, 0, 0});
  ASSERT_TRUE(c().bHInfoLog(&psz, pszCnx(), 1)) << nErreur();
  EXPECT_EQ(sTexte(psz), L"");
  // A stored block longer than its bytes.
  Succes({0, 9, 0, 0, 0, 'a', 'b'});
  EXPECT_FALSE(c().bHInfoLog(&psz, pszCnx(), 1));
  EXPECT_EQ(nErreur(), 72326u);
}

TEST_F(AdministrationServeurs, AStopThatFailsBecauseTheServerWentAwayStillClosesTheLinks) {
  ASSERT_NO_FATAL_FAILURE(Canal({2}));
  // The count is taken after the connection is open, so the difference below is due to the stop
  // alone. It is taken again before each later case, because Canal opens further connections.
  int nFermees = m_clConnecteur.m_nDeconnexions;
  // The scripted server answers the stop with 73250. The call treats that as a server already
  // gone: it succeeds and closes the link. The 70001 further down is reported instead, and the
  // connection stays open.
  Erreur(73250);
  ASSERT_TRUE(c().bHArreteServeur(pszCnx())) << nErreur();
  ASSERT_EQ(nRequetes(), 1u);
  EXPECT_EQ(m_pclCanal->m_tabRequetes[0].nCode, 1115u);
  EXPECT_EQ(corps(), (std::vector<u8>{0, 0, 0, 0}));
  EXPECT_EQ(m_clConnecteur.m_nDeconnexions, nFermees + 1);
  EXPECT_EQ(m_pclCanal->m_nArrets, 1);
  // Another error leaves the connection open.
  ASSERT_NO_FATAL_FAILURE(Canal({2}));
  nFermees = m_clConnecteur.m_nDeconnexions;
  Erreur(70001);
  EXPECT_FALSE(c().bHArreteServeur(pszCnx()));
  EXPECT_EQ(nErreur(), 70001u);
  EXPECT_TRUE(m_pclConnexion->bEstOuverte());
  EXPECT_EQ(m_clConnecteur.m_nDeconnexions, nFermees);
  // A link that knows its server's address closes every connection to it.
  ASSERT_NO_FATAL_FAILURE(Canal({2}, L"Base", L"10.0.0.9:4900"));
  // The next Canal replaces m_pclCanal, and the first channel is needed below to show that it
  // received no request.
  CCanalServeurScripte* pclPremier = m_pclCanal;
  const std::wstring sPremiere = m_sCnx;
  ASSERT_NO_FATAL_FAILURE(Canal({2}, L"Base", L"10.0.0.9:4900"));
  nFermees = m_clConnecteur.m_nDeconnexions;
  Succes();
  ASSERT_TRUE(c().bHArreteServeur(pszCnx())) << nErreur();
  // Both connections have the same peer address, so one stop request on the second closes the two
  // of them.
  EXPECT_EQ(m_clConnecteur.m_nDeconnexions, nFermees + 2);
  EXPECT_EQ(pclPremier->m_tabRequetes.size(), 0u);
  (void)sPremiere;
  // Without function 2 nothing is sent.
  ASSERT_NO_FATAL_FAILURE(Canal({}));
  EXPECT_FALSE(c().bHArreteServeur(pszCnx()));
  EXPECT_EQ(nErreur(), 73234u);
  EXPECT_EQ(nRequetes(), 0u);
}

TEST_F(AdministrationServeurs, ServerInformationReportsAnUnknownConnectionALostLinkAndAServerError) {
  wchar_t* psz = nullptr;
  EXPECT_FALSE(c().bHInfoServeur(L"NoSuchConnection", 0, &psz));
  EXPECT_EQ(nErreur(), 72901u);
  EXPECT_EQ(psz, nullptr);
  ASSERT_NO_FATAL_FAILURE(Canal({}));
  // No reply has been queued, which the scripted channel presents as a lost link; the context
  // reports it as 72326.
  EXPECT_FALSE(c().bHInfoServeur(pszCnx(), 0, &psz));  // no reply comes
  EXPECT_EQ(nErreur(), 72326u);
  Erreur(70001);
  EXPECT_FALSE(c().bHInfoServeur(pszCnx(), 0, &psz));
  EXPECT_EQ(nErreur(), 70001u);
  EXPECT_EQ(psz, nullptr);
  // The reply is a byte 1 followed by the text, and only the text reaches the caller.
  std::vector<u8> tab = {1};
  test::AjouteTexte(&tab, "version 7");
  Succes(tab);
  ASSERT_TRUE(c().bHInfoServeur(pszCnx(), 0, &psz)) << nErreur();
  EXPECT_EQ(sTexte(psz), L"version 7");
  // No reply is queued for this call: the option 0x2000 is refused with 72302, not with the 72326
  // of a link that gives no answer.
  EXPECT_FALSE(c().bHInfoServeur(pszCnx(), 0x2000, &psz));
  EXPECT_EQ(nErreur(), 72302u);
}

TEST_F(AdministrationServeurs, LockInformationOfAConnectionAsksItsServer) {
  ASSERT_NO_FATAL_FAILURE(Canal({}));
  std::vector<u8> tab = {1};
  test::AjouteTexte(&tab, "poste 4");
  Succes(tab);
  wchar_t* psz = nullptr;
  ASSERT_TRUE(c().bHInfoBlocage(&psz, pszCnx(), L"Client", 12)) << nErreur();
  EXPECT_EQ(sTexte(psz), L"poste 4");
  ASSERT_EQ(nRequetes(), 1u);
  EXPECT_EQ(m_pclCanal->m_tabRequetes[0].nCode, 1082u);
  {
    CLecteurCorps cl(corps());
    EXPECT_EQ(cl.n32(), 3u);  // the context
    EXPECT_EQ(cl.n32(), 0u);  // no access
    EXPECT_EQ(cl.s(), "Client");
    // The 12 travels as a value of eight bytes, after the name.
    EXPECT_EQ(cl.n(8), 12u);
    EXPECT_EQ(cl.nReste(), 0u);
  }
  // The pointer still holds the address that sTexte freed, so it is reset before the next calls
  // are checked.
  psz = nullptr;
  Erreur(70001);
  EXPECT_FALSE(c().bHInfoBlocage(&psz, pszCnx(), L"Client", -1));
  EXPECT_EQ(nErreur(), 70001u);
  EXPECT_EQ(psz, nullptr);
  // A name no connection bears is a file: this analysis has none of it.
  EXPECT_FALSE(c().bHInfoBlocage(&psz, L"Personne", nullptr, -1));
  EXPECT_EQ(nErreur(), 70116u);
  // The count is still 2, so looking for the name as a file asked nothing of the server.
  EXPECT_EQ(nRequetes(), 2u);
}

TEST_F(AdministrationServeurs, DeletingADatabaseNeedsFunction54OnlyWithOptions) {
  ASSERT_NO_FATAL_FAILURE(Canal({46}));
  Succes();
  // Without options, function 46 is enough and request 1116 is sent; the null name is replaced by
  // the connection's default database.
  ASSERT_TRUE(c().bHSupprimeBaseDeDonnees(pszCnx(), nullptr)) << nErreur();
  ASSERT_EQ(nRequetes(), 1u);
  EXPECT_EQ(m_pclCanal->m_tabRequetes[0].nCode, 1116u);
  {
    CLecteurCorps cl(corps());
    EXPECT_EQ(cl.s(), "Base");  // the connection's default database
    EXPECT_EQ(cl.n32(), 0u);
    EXPECT_EQ(cl.nReste(), 0u);
  }
  // The option 1 calls for function 54. The refusal leaves the request count at 1, and once 54 is
  // announced the same call goes out as request 1132.
  EXPECT_FALSE(c().bHSupprimeBaseDeDonneesEx(pszCnx(), L"Autre", 1));
  EXPECT_EQ(nErreur(), 73234u);
  EXPECT_EQ(nRequetes(), 1u);
  m_pclCanal->Annonce(54);
  Succes();
  ASSERT_TRUE(c().bHSupprimeBaseDeDonneesEx(pszCnx(), L"Autre", 1)) << nErreur();
  EXPECT_EQ(m_pclCanal->m_tabRequetes[1].nCode, 1132u);
  CLecteurCorps cl(corps(1));
  EXPECT_EQ(cl.s(), "Autre");
  EXPECT_EQ(cl.n32(), 1u);
  // No database given and none by default.
  ASSERT_NO_FATAL_FAILURE(Canal({46}, L""));
  EXPECT_FALSE(c().bHSupprimeBaseDeDonnees(pszCnx(), L""));
  EXPECT_EQ(nErreur(), 73209u);
}

TEST_F(AdministrationServeurs, AnActionOnClientsSendsTheClientRecordAndTheValues) {
  ASSERT_NO_FATAL_FAILURE(Canal({6}));
  CClientInfo clClient;
  // Only the first of the client's texts is filled, so the record must hold "Poste1" and then
  // empty texts.
  clClient.SetTexte(0, L"Poste1");
  c().SwapClientInfo(&clClient);
  CAny tab[2] = {test::AnyTexte(L"Bonjour"), test::AnyEntier32(7)};
  Succes();
  ASSERT_TRUE(c().bHActionSurClient(pszCnx(), 0x40000001, 2, tab)) << nErreur();
  ASSERT_EQ(nRequetes(), 1u);
  EXPECT_EQ(m_pclCanal->m_tabRequetes[0].nCode, 1128u);
  CLecteurCorps cl(corps());
  EXPECT_EQ(cl.n32(), 0x40000001u);
  EXPECT_EQ(cl.n32(), 2u);  // two parts
  const u32 nPartie = cl.n32();
  EXPECT_EQ(cl.s(), "Poste1");
  for (int i = 1; i < CClientInfo::kNB_TEXTES; ++i) EXPECT_EQ(cl.s(), "");
  // The part's length counts a terminating zero for each text: 6 characters and a zero make 7 for
  // "Poste1", and the four empty texts add one byte each, 11 in all.
  EXPECT_EQ(nPartie, 7u + 4u);
  cl.n32();
  EXPECT_EQ(cl.n32(), 2u);  // the values' count
  ASSERT_NO_FATAL_FAILURE(Canal({}));
  EXPECT_FALSE(c().bHActionSurClient(pszCnx(), 0x40000000, 0, nullptr));
  EXPECT_EQ(nErreur(), 73234u);
}

TEST_F(AdministrationServeurs, TheWorkingDirectoryFunctionsAlwaysFail) {
  // Starts as a pointer that is not null, to show that the failing call sets it to null. Neither
  // function is given a connection, and both report 73269.
  wchar_t* psz = reinterpret_cast<wchar_t*>(1);
  EXPECT_FALSE(c().bHRepTravailServeur(&psz));
  EXPECT_EQ(nErreur(), 73269u);
  EXPECT_EQ(psz, nullptr);
  EXPECT_FALSE(c().bHPurgeRepTravail());
  EXPECT_EQ(nErreur(), 73269u);
}

TEST_F(AdministrationServeurs, AServerCallHandlerIsAProcedureAWindowOrNone) {
  // These settings are static and shared by the whole process, so their values are kept here and
  // put back at the end for the tests that follow.
  const u32 nOptionsAvant = CInformationDLL::ms_dwOptions;
  const int nProduitAvant = CInformationDLL::ms_nCodeProduitExecution;
  CInformationDLL::ms_dwOptions = 0;
  CInformationDLL::ms_nCodeProduitExecution = 0;
  CFakeVM clVM;
  test::CFakeProcedure clProc(L"MaProc");
  clVM.m_tabProcedures[L"MaProc"] = &clProc;
  // The fake machine gives this name type 2 and has no procedure under it, so the name is taken as
  // that of a window.
  clVM.m_tabTypes[L"FenAppel"] = 2;
  IAppelMethode* pi = nullptr;
  std::wstring sFenetre;
  bool bThread = false;
  // A procedure, on a pool thread (option bit 0); the manager keeps the
  // only reference left.
  ASSERT_TRUE(c().bHSurAppelServeur(5, &clVM, L"MaProc", 1)) << nErreur();
  ASSERT_TRUE(m_pclManager->bGetSurAppel(5, &pi, &sFenetre, &bThread));
  EXPECT_EQ(pi, &clProc);
  EXPECT_TRUE(bThread);
  // One reference is left, the manager's own. It falls to 0 further down, when the window takes
  // the procedure's place.
  EXPECT_EQ(clProc.m_nRef, 1);
  ASSERT_EQ(clVM.m_tabRecherches.size(), 1u);
  EXPECT_EQ(clVM.m_tabRecherches[0].nTaille, 32u);
  EXPECT_EQ(clVM.m_tabRecherches[0].nPortee, 1);
  // A window replaces it.
  ASSERT_TRUE(c().bHSurAppelServeur(5, &clVM, L"FenAppel", 0)) << nErreur();
  ASSERT_TRUE(m_pclManager->bGetSurAppel(5, &pi, &sFenetre, &bThread));
  EXPECT_EQ(pi, nullptr);
  EXPECT_EQ(sFenetre, L"FenAppel");
  EXPECT_FALSE(bThread);
  EXPECT_EQ(clProc.m_nRef, 0);
  // No procedure of that name: 72320, in web mode 72332; a window without
  // interface: 72355.
  EXPECT_FALSE(c().bHSurAppelServeur(5, &clVM, L"Inconnue", 0));
  EXPECT_EQ(nErreur(), 72320u);
  // The name FenAppel was accepted a moment ago; with this product code the same call is refused
  // with 72332.
  CInformationDLL::ms_nCodeProduitExecution = 30;
  EXPECT_FALSE(c().bHSurAppelServeur(5, &clVM, L"FenAppel", 0));
  EXPECT_EQ(nErreur(), 72332u);
  CInformationDLL::ms_nCodeProduitExecution = 0;
  // The option bit 0x40 alone, with the product code back at 0, gives the other refusal, 72355.
  CInformationDLL::ms_dwOptions = 0x40;
  EXPECT_FALSE(c().bHSurAppelServeur(5, &clVM, L"FenAppel", 0));
  EXPECT_EQ(nErreur(), 72355u);
  CInformationDLL::ms_dwOptions = 0;
  // An empty name takes the handler away.
  ASSERT_TRUE(c().bHSurAppelServeur(5, &clVM, L"", 0)) << nErreur();
  // No entry remains for 5, and the manager therefore answers false rather than giving an empty
  // handler.
  EXPECT_FALSE(m_pclManager->bGetSurAppel(5, &pi, &sFenetre, &bThread));
  CInformationDLL::ms_dwOptions = nOptionsAvant;
  CInformationDLL::ms_nCodeProduitExecution = nProduitAvant;
}

TEST_F(AdministrationServeurs, AFileIsSoughtInTheDefaultDatabaseAndADirectoryDeletedWithFunction99) {
  ASSERT_NO_FATAL_FAILURE(Canal({}));
  // Starts at 7, which is neither answer, so the 1 read below has to come from the reply.
  signed char bExiste = 7;
  Succes({1});
  ASSERT_TRUE(c().bHFichierExisteCS(pszCnx(), L"./client.fic", &bExiste)) << nErreur();
  EXPECT_EQ(bExiste, 1);
  ASSERT_EQ(nRequetes(), 1u);
  EXPECT_EQ(m_pclCanal->m_tabRequetes[0].nCode, 9u);
  {
    CLecteurCorps cl(corps());
    // The caller gave only a path, so the database in the body is the connection's default one.
    EXPECT_EQ(cl.s(), "Base");
    EXPECT_EQ(cl.s(), "./client.fic");
    EXPECT_EQ(cl.nReste(), 0u);
  }
  Succes({0});
  ASSERT_TRUE(c().bHFichierExisteCS(pszCnx(), L"./autre.fic", &bExiste)) << nErreur();
  EXPECT_EQ(bExiste, 0);
  // A reply without the byte is a damaged one.
  Succes({});
  EXPECT_FALSE(c().bHFichierExisteCS(pszCnx(), L"./autre.fic", &bExiste));
  EXPECT_EQ(nErreur(), 72326u);
  // No reply is queued here: without function 99 the call stops with 73234. After the announcement
  // the same call sends the path and then its option.
  EXPECT_FALSE(c().bHSupprimeRepertoire(pszCnx(), L"./vieux", 1));
  EXPECT_EQ(nErreur(), 73234u);
  m_pclCanal->Annonce(99);
  Succes();
  ASSERT_TRUE(c().bHSupprimeRepertoire(pszCnx(), L"./vieux", 1)) << nErreur();
  EXPECT_EQ(m_pclCanal->m_tabRequetes.back().nCode, CQBClient::kREQUETE_SUPPRIME_REPERTOIRE);
  CLecteurCorps cl(m_pclCanal->m_tabRequetes.back().tabParties[0]);
  EXPECT_EQ(cl.s(), "./vieux");
  EXPECT_EQ(cl.n32(), 1u);
  // Without a default database the file is not sought.
  ASSERT_NO_FATAL_FAILURE(Canal({}, L""));
  EXPECT_FALSE(c().bHFichierExisteCS(pszCnx(), L"./client.fic", &bExiste));
  EXPECT_EQ(nErreur(), 73209u);
  EXPECT_EQ(nRequetes(), 0u);
}

TEST_F(AdministrationServeurs, ASettingSendsItsValueWhenGivenAndAnswersTheServersValueAsText) {
  ASSERT_NO_FATAL_FAILURE(Canal({67}));
  const CQBClient::CPair clPair(m_pclCanal);
  // Builds the reply with the serialiser the client uses, so the test does not fix the bytes of a
  // value by hand. The lambda contains an ASSERT, which leaves only the lambda, and its calls are
  // therefore wrapped in ASSERT_NO_FATAL_FAILURE.
  const auto Reponse = [&](const CAny& cl) {
    CVJBuffer clValeur;
    ASSERT_TRUE(CSerialiseClientServeur::bSerializeCAnyCS(&clValeur, cl, &clPair, 0));
    Succes(std::vector<u8>(clValeur.pGetBuffer(), clValeur.pGetBuffer() + clValeur.dwGetSize()));
  };
  ASSERT_NO_FATAL_FAILURE(Reponse(test::AnyTexte(L"120")));
  wchar_t* psz = nullptr;
  // The value goes out as an integer and the answer arrives as a text; what the caller gets is the
  // server's answer, not an echo of its own value.
  const CAny clValeur = test::AnyEntier32(120);
  ASSERT_TRUE(c().bHGereServeur(&psz, pszCnx(), 4, &clValeur)) << nErreur();
  EXPECT_EQ(sTexte(psz), L"120");
  ASSERT_EQ(nRequetes(), 1u);
  EXPECT_EQ(m_pclCanal->m_tabRequetes[0].nCode, 1146u);
  {
    CLecteurCorps cl(corps());
    // The body holds the setting's number, a byte that tells whether a value is given, a u32 of 1,
    // then the count of parts. For the read further down the byte is 0 and the count is 0, with
    // the rest unchanged.
    EXPECT_EQ(cl.n32(), 4u);
    EXPECT_EQ(cl.n8(), 1u);
    EXPECT_EQ(cl.n32(), 1u);
    EXPECT_EQ(cl.n32(), 1u);  // one part: the value
    CVJBuffer clAttendu;
    ASSERT_TRUE(CSerialiseClientServeur::bSerializeCAnyCS(&clAttendu, clValeur, &clPair, 0));
    EXPECT_EQ(cl.n32(), clAttendu.dwGetSize());
    EXPECT_EQ(cl.tab(clAttendu.dwGetSize()),
              std::vector<u8>(clAttendu.pGetBuffer(), clAttendu.pGetBuffer() + clAttendu.dwGetSize()));
    EXPECT_EQ(cl.nReste(), 0u);
  }
  // Read only: no value sent.
  ASSERT_NO_FATAL_FAILURE(Reponse(test::AnyTexte(L"")));
  ASSERT_TRUE(c().bHGereServeur(&psz, pszCnx(), 4, nullptr)) << nErreur();
  EXPECT_EQ(sTexte(psz), L"");
  CLecteurCorps cl(corps(1));
  EXPECT_EQ(cl.n32(), 4u);
  EXPECT_EQ(cl.n8(), 0u);
  EXPECT_EQ(cl.n32(), 1u);
  EXPECT_EQ(cl.n32(), 0u);  // no part
  // A reply that holds no value is a damaged one.
  Succes({});
  EXPECT_FALSE(c().bHGereServeur(&psz, pszCnx(), 4, nullptr));
  EXPECT_EQ(nErreur(), 72326u);
  EXPECT_EQ(psz, nullptr);
}

namespace {

// A nullable text as the scripted server reads it: a presence byte, then
// the text and its zero.
std::string sCtxASTNullable(CLecteurCorps& cl) {
  if (cl.n8() == 0) return "(null)";
  return cl.s();
}

}  // namespace

TEST_F(AdministrationServeurs, AServersFileComesToTheLocalDiskThroughFourFilesTheServerKnowsByTheirIds) {
  ASSERT_NO_FATAL_FAILURE(Canal({}));
  const std::wstring sCible = m_clDossier.W(L"copie/client.fic");
  test::CJaugeComptee clJauge;
  Succes();
  ASSERT_TRUE(c().bHCopieFichier(L"", sCible.c_str(), pszCnx(), L"./client.fic", 1, &clJauge)) << nErreur();
  ASSERT_EQ(nRequetes(), 1u);
  EXPECT_EQ(m_pclCanal->m_tabRequetes[0].nCode, 1085u);
  CLecteurCorps cl(corps());
  EXPECT_EQ(cl.n32(), 3u);  // the context
  EXPECT_EQ(sCtxASTNullable(cl), "./client.fic");
  const std::string sBase = m_clDossier.A("copie/client");
  // The four local names come from the single destination given: its extension is replaced by each
  // of these in turn.
  for (const char* psz : {".fic", ".ndx", ".ftx", ".mmo"}) EXPECT_EQ(sCtxASTNullable(cl), sBase + psz);
  std::vector<u32> tabIds;
  for (int i = 0; i < 4; ++i) tabIds.push_back(cl.n32());
  // Each id must differ from zero and from the ones before it, or the server could not tell the
  // four files apart.
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_NE(tabIds[i], 0u);
    for (std::size_t j = 0; j < i; ++j) EXPECT_NE(tabIds[i], tabIds[j]);
  }
  EXPECT_EQ(cl.n32(), 1u);  // the options
  // The gauge's id is free to vary, so it is read only to reach the end of the body.
  cl.n(8);                  // the gauge's id
  EXPECT_EQ(cl.nReste(), 0u);
  // The gauge must stand at its maximum once the copy has succeeded.
  EXPECT_EQ(clJauge.dGetCurrentValue(), clJauge.m_nMax);
  // The second form with the server's function 83; bit 0x100 keeps an
  // existing destination, unsent.
  m_pclCanal->Annonce(83);
  Succes();
  ASSERT_TRUE(c().bHCopieFichier(L"", sCible.c_str(), pszCnx(), L"./client.fic", 0, nullptr)) << nErreur();
  EXPECT_EQ(m_pclCanal->m_tabRequetes.back().nCode, 1179u);
  // An empty file is enough for the destination to exist. fopen creates no directory, so the
  // folder must already be there.
  std::FILE* pf = std::fopen(m_clDossier.A("copie/client.fic").c_str(), "wb");
  ASSERT_NE(pf, nullptr);
  std::fclose(pf);
  EXPECT_FALSE(c().bHCopieFichier(L"", sCible.c_str(), pszCnx(), L"./client.fic", 0x100, nullptr));
  EXPECT_EQ(nErreur(), 72345u);
  // The count stays at the two copies made before, so the existing file was noticed without asking
  // the server.
  EXPECT_EQ(nRequetes(), 2u);
}

TEST_F(AdministrationServeurs, ACopyWithinOneServerIsOneRequestAndItsPasswordNeedsFunction74) {
  ASSERT_NO_FATAL_FAILURE(Canal({}));
  // A second connection to the same server shares its link.
  CNAQBConnection* pclAutre = m_pclContexte->pclGetTableManager()->xOpenConnection(
      L"Meme", L"Moi", L"Pw", L"srv1:4900", L"Base", L"VornixQB7", -1, nullptr, 0);
  // The source is the srv1 of the first Canal, so both connections must give the same client; the
  // single request checked below depends on that.
  ASSERT_EQ(pclAutre->pclGetClient(), m_pclCanal);
  Succes();
  ASSERT_TRUE(c().bHCopieFichier(pszCnx(), L"./copie.fic", L"Meme", L"./client.fic", 0, nullptr)) << nErreur();
  ASSERT_EQ(nRequetes(), 1u);
  EXPECT_EQ(m_pclCanal->m_tabRequetes[0].nCode, 1086u);
  {
    CLecteurCorps cl(corps());
    cl.n32();                 // the source link's session
    EXPECT_EQ(cl.n32(), 3u);  // the context
    EXPECT_EQ(sCtxASTNullable(cl), "./copie.fic");
    EXPECT_EQ(sCtxASTNullable(cl), "./client.fic");
    EXPECT_EQ(cl.n32(), 0u);
    cl.n(8);
    EXPECT_EQ(cl.nReste(), 0u);
  }
  // The password makes the call depend on function 74. It is refused with 73234 first, then sent
  // as request 1163 once the function is announced.
  EXPECT_FALSE(c().bHCopieFichier2(pszCnx(), L"./copie.fic", L"Meme", L"./client.fic", 2, nullptr, L"pw"));
  EXPECT_EQ(nErreur(), 73234u);
  m_pclCanal->Annonce(74);
  Succes();
  ASSERT_TRUE(c().bHCopieFichier2(pszCnx(), L"./copie.fic", L"Meme", L"./client.fic", 2, nullptr, L"pw"))
      << nErreur();
  EXPECT_EQ(m_pclCanal->m_tabRequetes.back().nCode, 1163u);
  CLecteurCorps cl(m_pclCanal->m_tabRequetes.back().tabParties[0]);
  // Skips the session, the context and the two paths, checked above for the form without a
  // password. The password comes after them and before the options.
  cl.n32();
  cl.n32();
  sCtxASTNullable(cl);
  sCtxASTNullable(cl);
  EXPECT_EQ(sCtxASTNullable(cl), "pw");
  EXPECT_EQ(cl.n32(), 2u);
}

TEST_F(AdministrationServeurs, ACopyBetweenTwoServersAlwaysEndsTheTransferOnTheSource) {
  ASSERT_NO_FATAL_FAILURE(Canal({}));
  // Saved before the second Canal, after which m_pclCanal is the destination; Erreur below
  // therefore queues its reply there.
  CCanalServeurScripte* pclSource = m_pclCanal;
  const std::wstring sSource = m_sCnx;
  ASSERT_NO_FATAL_FAILURE(Canal({}));
  CCanalServeurScripte* pclDest = m_pclCanal;
  // Queues the source's answer to the opening of a transfer: a handle in four bytes, then three
  // bytes that the test only expects to see passed on.
  const auto Init = [&](u32 nHandle) {
    std::vector<u8> tab;
    test::Ajoute32(&tab, nHandle);
    tab.insert(tab.end(), {9, 8, 7});
    STReponseScriptee st;
    st.tabParties[0] = tab;
    pclSource->AjouteReponse(st);
  };
  Init(77);
  pclDest->AjouteReponse(STReponseScriptee{});
  // Each channel has its own queue. The source needs two replies, one for the opening and one for
  // the end, and the destination needs one for the copy.
  pclSource->AjouteReponse(STReponseScriptee{});
  ASSERT_TRUE(c().bHCopieFichier(pszCnx(), L"./copie.fic", sSource.c_str(), L"./client.fic", 0, nullptr)) << nErreur();
  ASSERT_EQ(pclSource->m_tabRequetes.size(), 2u);
  EXPECT_EQ(pclSource->m_tabRequetes[0].nCode, 1088u);
  EXPECT_EQ(pclSource->m_tabRequetes[1].nCode, 1089u);
  // The end of the transfer names the handle from the opening reply, 77 in little-endian order.
  EXPECT_EQ(pclSource->m_tabRequetes[1].tabParties[0], (std::vector<u8>{77, 0, 0, 0}));
  ASSERT_EQ(pclDest->m_tabRequetes.size(), 1u);
  EXPECT_EQ(pclDest->m_tabRequetes[0].nCode, 1084u);
  {
    // The destination's fields, then the source's session, the handle and
    // the transfer's values as the source gave them.
    const std::vector<u8>& tab = pclDest->m_tabRequetes[0].tabParties[0];
    // Eleven bytes cover the session, the handle and the three values. The last seven are
    // compared; the session before them is not fixed by the test.
    ASSERT_GE(tab.size(), 11u);
    EXPECT_EQ(std::vector<u8>(tab.end() - 7, tab.end()), (std::vector<u8>{77, 0, 0, 0, 9, 8, 7}));
  }
  {
    CLecteurCorps cl(pclSource->m_tabRequetes[0].tabParties[0]);
    EXPECT_EQ(cl.n32(), 3u);
    EXPECT_EQ(sCtxASTNullable(cl), "./client.fic");
    EXPECT_EQ(cl.n32(), 0u);
    EXPECT_EQ(cl.n8(), 0u);  // no gauge
    EXPECT_EQ(cl.nReste(), 0u);
  }
  // The destination refuses: the source's transfer still ends, and the
  // destination's error is the one reported. The source's function 83
  // chooses the second and third forms.
  pclSource->Annonce(83);
  // Another handle, 78, makes sure that the end request below belongs to this transfer and not to
  // the first one.
  Init(78);
  Erreur(70001);
  pclSource->AjouteReponse(STReponseScriptee{});
  EXPECT_FALSE(c().bHCopieFichier(pszCnx(), L"./copie.fic", sSource.c_str(), L"./client.fic", 0, nullptr));
  EXPECT_EQ(nErreur(), 70001u);
  ASSERT_EQ(pclSource->m_tabRequetes.size(), 4u);
  // With function 83 on the source the opening becomes 1180 and the copy 1178, in place of 1088
  // and 1084, while the end remains 1089.
  EXPECT_EQ(pclSource->m_tabRequetes[2].nCode, 1180u);
  EXPECT_EQ(pclSource->m_tabRequetes[3].nCode, 1089u);
  EXPECT_EQ(pclSource->m_tabRequetes[3].tabParties[0], (std::vector<u8>{78, 0, 0, 0}));
  EXPECT_EQ(pclDest->m_tabRequetes.back().nCode, 1178u);
  // A source that opens no transfer sends nothing to the destination.
  pclSource->AjouteReponse(STReponseScriptee{});
  EXPECT_FALSE(c().bHCopieFichier(pszCnx(), L"./copie.fic", sSource.c_str(), L"./client.fic", 0, nullptr));
  EXPECT_EQ(nErreur(), 72326u);
  EXPECT_EQ(pclDest->m_tabRequetes.size(), 2u);
}

TEST_F(AdministrationServeurs, TheDatabasesOfAServerAreListedWithTheTableManagersOptions) {
  ASSERT_NO_FATAL_FAILURE(Canal({45}));
  std::vector<u8> tab = {1};
  test::AjouteTexte(&tab, "Compta\r\nVentes");
  Succes(tab);
  wchar_t* psz = nullptr;
  ASSERT_TRUE(c().bHListeBaseDeDonnees(&psz, pszCnx())) << nErreur();
  EXPECT_EQ(sTexte(psz), L"Compta\r\nVentes");
  EXPECT_EQ(m_pclCanal->m_tabRequetes.back().nCode, 1062u);
  // Succes takes its bytes by value, so the same vector serves for both replies.
  Succes(tab);
  ASSERT_TRUE(c().bHListeBaseDeDonneesEx(&psz, pszCnx(), 512)) << nErreur();
  EXPECT_EQ(sTexte(psz), L"Compta\r\nVentes");
  EXPECT_EQ(m_pclCanal->m_tabRequetes.back().nCode, 1114u);
  // The value 300 is refused with 72302 before anything is sent, while 512 was accepted as request
  // 1114.
  EXPECT_FALSE(c().bHListeBaseDeDonneesEx(&psz, pszCnx(), 300));
  EXPECT_EQ(nErreur(), 72302u);
  EXPECT_EQ(psz, nullptr);
  EXPECT_EQ(nRequetes(), 2u);
}

TEST_F(AdministrationServeurs, ALogDownloadChecksItsPeriodAndTheServersFunction) {
  ASSERT_NO_FATAL_FAILURE(Canal({}));
  struct STCas {
    const wchar_t* pszDebut;
    const wchar_t* pszFin;
    unsigned int nErreur;
  };
  // The server lacks function 69, so 73234 means that the period was accepted and the call went on
  // to the next check. Two equal instants of 17 digits are refused with 72351, and an end one unit
  // later in the last digit passes. Two equal years pass, unlike two equal instants. An empty end,
  // a letter in a bound and an end before the start are refused.
  for (const STCas& st : {STCas{L"2026x", L"2027", 72351u}, STCas{L"2026", L"", 72351u},
                          STCas{L"20261220103000000", L"20261220103000000", 72351u},
                          STCas{L"2027", L"2026", 72351u}, STCas{L"2026", L"2026", 73234u},
                          STCas{L"20261220103000000", L"20261220103000001", 73234u}}) {
    EXPECT_FALSE(c().bHRecupereLog(pszCnx(), st.pszDebut, st.pszFin, L"/tmp/x.log", nullptr)) << st.pszDebut;
    EXPECT_EQ(nErreur(), st.nErreur) << st.pszDebut << " " << st.pszFin;
  }
  // With the function announced the same period goes past that check and stops at the next one,
  // 72321, still without a request.
  m_pclCanal->Annonce(69);
  EXPECT_FALSE(c().bHRecupereLog(pszCnx(), L"2026", L"2026", L"/tmp/x.log", nullptr));
  EXPECT_EQ(nErreur(), 72321u);
  EXPECT_EQ(nRequetes(), 0u);
}

}  // namespace vj

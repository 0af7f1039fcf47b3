// The server access's open, table binding, close and end over a scripted
// server: the requests' bytes, the replies applied, the record cache
// shared by accesses on one table key, and the errors of refused and
// damaged replies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/clientserver/CCacheClient.h"
#include "db/clientserver/CCacheEnreg.h"
#include "db/clientserver/CCorpsClientServeur.h"
#include "db/connection/CNAQBConnection.h"
#include "db/context/CContext.h"
#include "db/module/CXErrorModule7.h"
#include "db/tablemanager/CDataAccessQBClient.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CTableDesc.h"
#include "tests/support/CanalServeurScripte.h"
#include "tests/support/ConnecteurServeurScripte.h"
#include "tests/support/CorpsRequeteLu.h"
#include "tests/support/ErreurDe.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "util/errors/CXError.h"

namespace vj {
namespace {

// Part 0 of an open reply: lead byte, id, cache key, file, third text,
// character set (Windows-1252 texts).
std::vector<u8> DAQBT_Liaison(u32 nId, const std::string& sCle, const std::string& sFichier, u32 nCharset) {
  // The order must match what the binding reader takes: one byte in front, the id, three texts
  // each closed by a zero, then the character set. The damaged replies further on are made by
  // cutting or replacing this part.
  std::vector<u8> tab{0x5A};
  test::Ajoute32(&tab, nId);
  test::AjouteTexte(&tab, sCle.c_str());
  test::AjouteTexte(&tab, sFichier.c_str());
  test::AjouteTexte(&tab, "trois");
  test::Ajoute32(&tab, nCharset);
  return tab;
}

// Part 1: lead byte, the access's flags, the search state (no field).
std::vector<u8> DAQBT_Etat() { return {0x5A, 0, 0, 0, 0, 0, 0, 0, 0}; }

test::STReponseScriptee DAQBT_Ouverture(u32 nId, const std::string& sCle, u32 nCharset = 1252) {
  test::STReponseScriptee st;
  st.byStatus = test::STReponseScriptee::kLIGNES;
  // Part 0 binds the access and part 1 gives its state. The tests that need a description or an
  // error add it as a third part.
  st.tabParties = {DAQBT_Liaison(nId, sCle, "CLIENT.FIC", nCharset), DAQBT_Etat()};
  return st;
}

std::vector<u8> DAQBT_Erreur(unsigned int nCode) {
  _CXErrorModule7 cl;
  cl.SetUserError(&gstMyModuleInfo7, nCode);
  // The error is taken out of a full error reply, so that it can be added to a reply of another
  // status. An open that succeeds with an error needs its bytes in this form.
  return test::CCanalServeurScripte::stReponseErreur(cl).tabParties[0];
}

// Gives each test a connection to a scripted server and the accesses made on it. The fixture owns
// the accesses: those a test does not end itself are deleted in the destructor, before the current
// analysis is closed.
class AccesServeur : public testing::Test {
 protected:
  AccesServeur() {
    m_pclTM->SetIdContexte(9);
    // The connector is set before the connection is opened, so that the opening goes through it.
    // Its channel for "srv:4900" can be asked for only with the same server name.
    m_pclTM->SetConnecteurServeur(&m_clConnecteur);
    m_pclCnx = m_pclTM->xOpenConnection(L"Cnx", L"Moi", L"MotSecret", L"srv:4900", L"Base", L"VornixQB7", -1,
                                        nullptr, 0);
    m_pclCanal = m_clConnecteur.pclCanal(L"srv:4900");
  }
  ~AccesServeur() override {
    // The accesses go first, while the connection and its channel still exist, because the end of
    // an access open on the server sends a request.
    for (CDataAccessQBClient* pcl : m_tabAcces) delete pcl;
    m_pclTM->CloseCurrentAnalysis();
  }
  CDataAccessQBClient* pclAcces(const wchar_t* pszNom, bool bUtilisateur = true) {
    auto* pcl = new CDataAccessQBClient(pszNom, nullptr, &m_clContexte, bUtilisateur);
    // The access gets its connection before xConstructor runs. It is not opened here: that takes
    // an xInit from the test, after its reply has been queued.
    pcl->SetServeur(m_pclCnx, 0);
    pcl->xConstructor();
    m_tabAcces.push_back(pcl);
    return pcl;
  }
  void Termine(CDataAccessQBClient* pcl) {
    // The pointer leaves the list before the object is deleted, otherwise the fixture's destructor
    // would delete it a second time.
    std::erase(m_tabAcces, pcl);
    delete pcl;
  }
  // Returns the error code the open raised, or 0 if it raised none. A test can then go on to look
  // at the state the failure left in the access.
  unsigned int nErreurInit(CDataAccessQBClient* pcl) {
    try {
      pcl->xInit(0, 1);
    } catch (const CXError& e) {
      return e.nGetUserErrorCode();
    }
    return 0;
  }

  // The order of these members matters: they are built from top to bottom and destroyed in
  // reverse. The allocator is thus installed before the context and the connector exist, and
  // outlives them.
  test::CFakeStrMemAlloc m_clAlloc;
  test::CInstalleStrMemAlloc m_clInstalle{&m_clAlloc};
  CContext m_clContexte{9};
  CTableManager* m_pclTM = m_clContexte.pclGetTableManager();
  test::CConnecteurServeurScripte m_clConnecteur;
  CNAQBConnection* m_pclCnx = nullptr;
  test::CCanalServeurScripte* m_pclCanal = nullptr;
  std::vector<CDataAccessQBClient*> m_tabAcces;
};

// The plain open, to a server that announces no function: it checks the whole body, byte by byte,
// then each thing the binding sets, from the server id to the shared record cache and its count of
// users.
TEST_F(AccesServeur, TheOpenSendsItsFieldsAndTakesTheBindingOfTheReply) {
  CDataAccessQBClient* pcl = pclAcces(L"CLIENT");
  EXPECT_EQ(pcl->eGetAccessType(), 19);
  EXPECT_EQ(pcl->eGetSourceType(), 18);
  EXPECT_EQ(pcl->nGetObjectFlags(), 32u);
  EXPECT_TRUE(pcl->vbNeedOpen(0, false));
  m_pclCanal->AjouteReponse(DAQBT_Ouverture(77, "srv|Base|CLIENT", 1252));
  pcl->xInit(1, 0);
  ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 1u);
  EXPECT_EQ(m_pclCanal->m_tabRequetes[0].nCode, CDataAccessQBClient::kREQUETE_NOUVEL_ACCES);
  // Context, allocation flag, name, 2, password (none), connection name.
  std::vector<u8> tabAttendu{9, 0, 0, 0, 1, 0, 0, 0, 'C', 'L', 'I', 'E', 'N', 'T', 0, 2, 0, 0, 0, 0, 'C', 'n', 'x', 0};
  EXPECT_EQ(m_pclCanal->m_tabRequetes[0].tabParties[0], tabAttendu);
  EXPECT_EQ(pcl->dwGetServerAccessId(), 77u);
  EXPECT_TRUE(pcl->vbIsOpen());
  EXPECT_FALSE(pcl->vbNeedOpen(0, false));
  EXPECT_EQ(pcl->vxdwGetCharset(), 1252u);
  EXPECT_EQ(std::wstring(pcl->pszGetCacheKey()), L"srv|Base|CLIENT");
  CCacheEnreg* pclCache = pcl->pclGetCacheEnreg();
  ASSERT_NE(pclCache, nullptr);
  // The cache is found under the key the server gave, so another access that receives the same key
  // gets this same object.
  EXPECT_EQ(CCacheClient::pclGetCacheEnreg(L"srv|Base|CLIENT"), pclCache);
  EXPECT_EQ(std::wstring(pclCache->pszGetFileName()), L"CLIENT.FIC");
  EXPECT_EQ(std::wstring(pclCache->pszGetThirdText()), L"trois");
  EXPECT_EQ(pclCache->nGetUsers(), 1);
  EXPECT_TRUE(pcl->bCountedUser());
  EXPECT_EQ(pcl->llHNumEnr(), -1);
}

TEST_F(AccesServeur, AServerThatDescribesTakesTheCallerFlagsAndSendsTheDescription) {
  // The functions are announced before the access is made, since its flags are already checked
  // before the open.
  m_pclCanal->Annonce(CDataAccessQBClient::kFONC_OUVERTURE_DECRITE);
  m_pclCanal->Annonce(CDataAccessQBClient::kFONC_OBJETS_ETENDUS);
  CDataAccessQBClient* pcl = pclAcces(L"CLIENT", false);
  // The plain access has 0x20; here the bit 0x200 comes on top of it.
  EXPECT_EQ(pcl->nGetObjectFlags(), 0x220u);
  test::STReponseScriptee st = DAQBT_Ouverture(5, "K1");
  auto* pclDesc = new CTableDesc();
  // The description is counted by references: it is held while it is written into the buffer, then
  // released rather than deleted. The buffer keeps the bytes that the reply needs.
  pclDesc->dwAddRef();
  pclDesc->xSetLogicalName(L"CLIENT_SERVEUR");
  CVJBuffer clDesc;
  const CQBClient::CPair clPair(m_pclCanal);
  ASSERT_TRUE(pclDesc->bSerializeCS(&clDesc, &clPair, 0));
  pclDesc->dwRelease();
  st.tabParties.emplace_back(clDesc.pGetBuffer(), clDesc.pGetBuffer() + clDesc.dwGetSize());
  m_pclCanal->AjouteReponse(st);
  pcl->xInit(1, 0);
  ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 1u);
  EXPECT_EQ(m_pclCanal->m_tabRequetes[0].nCode, CDataAccessQBClient::kREQUETE_NOUVEL_ACCES_EX);
  const std::vector<u8>& tab = m_pclCanal->m_tabRequetes[0].tabParties[0];
  ASSERT_GE(tab.size(), 10u);
  // The second number of the body is 0 here, where the plain open sends 1 for the same xInit(1,
  // 0). This access was made with false as its last argument.
  EXPECT_EQ(std::vector<u8>(tab.begin() + 4, tab.begin() + 8), (std::vector<u8>{0, 0, 0, 0}));
  EXPECT_EQ(std::vector<u8>(tab.end() - 2, tab.end()), (std::vector<u8>{1, 0}));
  ASSERT_NE(pcl->pclGetTableDesc(), nullptr);
  EXPECT_EQ(std::wstring(pcl->pclGetTableDesc()->pszGetLogicalName()), L"CLIENT_SERVEUR");
  EXPECT_EQ(pcl->dwGetServerAccessId(), 5u);
}

// Follows the count of users of a record cache through two opens, a repeated binding, a change of
// key and the end of both accesses. A cache must go with its last user and not before.
TEST_F(AccesServeur, AccessesOnOneKeyShareTheRecordCacheUntilTheLastGoes) {
  CDataAccessQBClient* pclA = pclAcces(L"A");
  CDataAccessQBClient* pclB = pclAcces(L"B");
  m_pclCanal->AjouteReponse(DAQBT_Ouverture(1, "K"));
  m_pclCanal->AjouteReponse(DAQBT_Ouverture(2, "K"));
  pclA->xInit(0, 0);
  pclB->xInit(0, 0);
  CCacheEnreg* pclCache = pclA->pclGetCacheEnreg();
  ASSERT_EQ(pclB->pclGetCacheEnreg(), pclCache);
  EXPECT_EQ(pclCache->nGetUsers(), 2);
  // A second open reply with the same key keeps the cache and the count.
  CVJBuffer clReponse;
  test::STReponseScriptee st = DAQBT_Ouverture(1, "K");
  const std::vector<u8> tabOctets = test::tabEcritReponse(st);
  clReponse.Set(tabOctets.data() + 1, static_cast<unsigned long>(tabOctets.size() - 1));
  _CXErrorModule7 clErreur;
  // The reply is handed over directly, without its first written byte, so the binding is applied a
  // second time with no request. A count that rose here would keep the cache alive after both
  // accesses have gone.
  pclA->xDeserializeInit(clReponse, 2, false, &clErreur);
  EXPECT_EQ(pclA->pclGetCacheEnreg(), pclCache);
  EXPECT_EQ(pclCache->nGetUsers(), 2);
  // Another key gives the old cache back first.
  const std::vector<u8> tabAutre = test::tabEcritReponse(DAQBT_Ouverture(1, "K2"));
  // The buffer is emptied before it takes the second reply, so that nothing of the first is left
  // in it.
  clReponse.SetSize(0);
  clReponse.Set(tabAutre.data() + 1, static_cast<unsigned long>(tabAutre.size() - 1));
  pclA->xDeserializeInit(clReponse, 2, false, &clErreur);
  // The two addresses can be compared because B still holds the cache of "K": it has not been
  // freed, so its address cannot have been taken again.
  EXPECT_NE(pclA->pclGetCacheEnreg(), pclCache);
  EXPECT_EQ(pclCache->nGetUsers(), 1);
  EXPECT_EQ(pclA->pclGetCacheEnreg()->nGetUsers(), 1);
  // B was the last user of "K", its count having fallen from 2 to 1 when A moved to "K2". Ending B
  // must therefore remove that cache, while A's own stays until A ends.
  Termine(pclB);
  EXPECT_EQ(CCacheClient::pclGetCacheEnreg(L"K"), nullptr);
  Termine(pclA);
  EXPECT_EQ(CCacheClient::pclGetCacheEnreg(L"K2"), nullptr);
}

TEST_F(AccesServeur, CloseSendsTheIdAndTheFullFlagAndKeepsTheServerAccess) {
  CDataAccessQBClient* pcl = pclAcces(L"CLIENT");
  // An id whose four bytes all differ shows their order in the requests: 0x01020304 travels as 4,
  // 3, 2, 1. The close adds a 1 after it, for the full close.
  m_pclCanal->AjouteReponse(DAQBT_Ouverture(0x01020304, "K"));
  pcl->xInit(0, 0);
  CCacheEnreg* pclCache = pcl->pclGetCacheEnreg();
  m_pclCanal->AjouteReponse(test::STReponseScriptee{});
  pcl->vxHFerme(true, false);
  ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 2u);
  EXPECT_EQ(m_pclCanal->m_tabRequetes[1].nCode, CDataAccessQBClient::kREQUETE_FERME);
  EXPECT_EQ(m_pclCanal->m_tabRequetes[1].tabParties[0], (std::vector<u8>{4, 3, 2, 1, 1}));
  EXPECT_TRUE(pcl->vbNeedOpen(0, false));
  EXPECT_FALSE(pcl->bCountedUser());
  // The access no longer counts as a user, yet it keeps its pointer to the cache and its server
  // id. It can then be opened again on the same binding, and its end still has an id to send.
  EXPECT_EQ(pclCache->nGetUsers(), 0);
  EXPECT_EQ(pcl->pclGetCacheEnreg(), pclCache);
  EXPECT_EQ(pcl->dwGetServerAccessId(), 0x01020304u);
  // The end closes the server's access: request 1007 with its id.
  m_pclCanal->AjouteReponse(test::STReponseScriptee{});
  Termine(pcl);
  ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 3u);
  EXPECT_EQ(m_pclCanal->m_tabRequetes[2].nCode, CDataAccessQBClient::kREQUETE_FIN_ACCES);
  EXPECT_EQ(m_pclCanal->m_tabRequetes[2].tabParties[0], (std::vector<u8>{4, 3, 2, 1}));
}

TEST_F(AccesServeur, AFullCloseGivesBackTheLocksTheAccessBookedWhileAnotherUserStays) {
  struct STCas {
    bool bFichier;
    bool bComplet;
    bool bReste;  // the booking is still there after the close
  };
  // Record lock with a full close, file lock with a full close, record lock with a partial one.
  // The booking goes in the first two cases and stays in the third.
  const STCas atab[] = {{false, true, false}, {true, true, false}, {false, false, true}};
  for (const STCas& stCas : atab) {
    SCOPED_TRACE(testing::Message() << stCas.bFichier << stCas.bComplet);
    CDataAccessQBClient* pclA = pclAcces(L"A");
    CDataAccessQBClient* pclB = pclAcces(L"B");
    m_pclCanal->AjouteReponse(DAQBT_Ouverture(1, "K"));
    m_pclCanal->AjouteReponse(DAQBT_Ouverture(2, "K"));
    pclA->xInit(0, 0);
    pclB->xInit(0, 0);
    CCacheEnreg* pclCache = pclA->pclGetCacheEnreg();
    ASSERT_EQ(pclCache->nGetUsers(), 2);
    if (stCas.bFichier) {
      test::STReponseScriptee st;
      st.byStatus = test::STReponseScriptee::kLIGNES;
      st.tabParties = {{0x5A, 1}};
      m_pclCanal->AjouteReponse(st);
      (void)pclA->xeHBloqueFichier(2, 0);
    } else {
      m_pclCanal->AjouteReponse(test::STReponseScriptee{});
      pclA->xHBloqueNumEnr(5, 2);
    }
    CLockDescQBClient cl;
    // The booking must be there before the close, otherwise finding none afterwards would prove
    // nothing.
    ASSERT_TRUE(stCas.bFichier ? pclCache->bGetFileLockDesc(&cl) : pclCache->bGetLockDesc(5, &cl));
    m_pclCanal->AjouteReponse(test::STReponseScriptee{});
    pclA->vxHFerme(stCas.bComplet, false);
    // B still uses the record cache: only A's own bookings go.
    EXPECT_EQ(pclCache->nGetUsers(), 1);
    EXPECT_EQ(stCas.bFichier ? pclCache->bGetFileLockDesc(&cl) : pclCache->bGetLockDesc(5, &cl), stCas.bReste);
    m_pclCanal->AjouteReponse(test::STReponseScriptee{});
    m_pclCanal->AjouteReponse(test::STReponseScriptee{});
    // Each end sends a request, hence the two replies queued above. Both accesses must end within
    // the pass, so that the next one starts with a new cache for "K" and no booking left in it.
    Termine(pclB);
    Termine(pclA);
  }
}

TEST_F(AccesServeur, AnAccessNeverOpenedOnTheServerSendsNothing) {
  CDataAccessQBClient* pcl = pclAcces(L"CLIENT");
  EXPECT_FALSE(pcl->vbIsOpen());
  // No reply is queued: with no server id there is nothing to close, and neither this call nor the
  // end of the access may send a request.
  pcl->vxHFerme(true, false);
  Termine(pcl);
  EXPECT_TRUE(m_pclCanal->m_tabRequetes.empty());
}

TEST_F(AccesServeur, AnIdGivenToABatchIsNotClosedAgain) {
  CDataAccessQBClient* pcl = pclAcces(L"CLIENT");
  m_pclCanal->AjouteReponse(DAQBT_Ouverture(8, "K"));
  pcl->xInit(0, 0);
  // nTerminate hands the id to the caller, who becomes the one to close it. The end of the access
  // then sends nothing, and the open remains the single request.
  EXPECT_EQ(pcl->nTerminate(), 8u);
  Termine(pcl);
  EXPECT_EQ(m_pclCanal->m_tabRequetes.size(), 1u);
}

TEST_F(AccesServeur, ARefusedOpenRaisesTheServersErrorAndLeavesTheAccessUnopened) {
  CDataAccessQBClient* pcl = pclAcces(L"CLIENT");
  _CXErrorModule7 cl;
  cl.SetUserError(&gstMyModuleInfo7, 70107u);
  m_pclCanal->AjouteReponse(test::CCanalServeurScripte::stReponseErreur(cl));
  try {
    pcl->xInit(0, 0);
    FAIL();
  } catch (const CXError& e) {
    EXPECT_EQ(e.nGetUserErrorCode(), 70107u);
    // The information is a pointer obtained from the exception, so it is read inside the handler,
    // while the exception still exists.
    const void* p = nullptr;
    ASSERT_TRUE(e.bGetInfo(CXError::EIT_INFOSERVEUR, &p));
    // The connection's database, as the connector names the server.
    EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(p)), L"srv:4900");
  }
  // A refusal carries no binding, so the access has no server id and no cache and still needs
  // opening. The next test shows the other case, where an error comes with a valid binding.
  EXPECT_EQ(pcl->dwGetServerAccessId(), 0u);
  EXPECT_EQ(pcl->pclGetCacheEnreg(), nullptr);
  EXPECT_TRUE(pcl->vbNeedOpen(0, false));
}

TEST_F(AccesServeur, AnOpenReportingAnErrorStaysBoundThenRaisesIt) {
  CDataAccessQBClient* pcl = pclAcces(L"CLIENT");
  test::STReponseScriptee st = DAQBT_Ouverture(6, "K");
  // With this status the reply holds its two usual parts and then the error as a third one. The
  // binding is applied before the error is raised, so the access is open with id 6 although xInit
  // throws.
  st.byStatus = test::STReponseScriptee::kSUCCES_ERREUR;
  st.tabParties.push_back(DAQBT_Erreur(70203u));
  m_pclCanal->AjouteReponse(st);
  EXPECT_EQ(nErreurInit(pcl), 70203u);
  EXPECT_EQ(pcl->dwGetServerAccessId(), 6u);
  ASSERT_NE(pcl->pclGetCacheEnreg(), nullptr);
  EXPECT_FALSE(pcl->vbNeedOpen(0, false));
}

TEST_F(AccesServeur, DamagedOpenRepliesAre72326AndChangeNothing) {
  struct STCas {
    const char* pszCas;
    test::STReponseScriptee st;
  };
  std::vector<STCas> tabCas;
  // Each case starts from a complete reply and spoils one thing in it, so a failure points to the
  // check that did not catch it.
  const auto Cas = [&](const char* psz, auto Modifie) {
    test::STReponseScriptee st = DAQBT_Ouverture(4, "K");
    Modifie(&st);
    tabCas.push_back({psz, st});
  };
  Cas("status 1", [](test::STReponseScriptee* p) { p->byStatus = 1; });
  Cas("part 0 empty", [](test::STReponseScriptee* p) { p->tabParties[0].clear(); });
  // An id of 0 is how an access not open on the server appears, so a reply that gives it cannot be
  // a binding.
  Cas("server id 0", [](test::STReponseScriptee* p) { p->tabParties[0] = DAQBT_Liaison(0, "K", "F", 1); });
  Cas("character set cut", [](test::STReponseScriptee* p) { p->tabParties[0].resize(p->tabParties[0].size() - 1); });
  // Six bytes are the one in front, the four of the id and the "K", so the text loses its closing
  // zero and the reader must stop at the end of the part.
  Cas("text not ended", [](test::STReponseScriptee* p) { p->tabParties[0].resize(6); });
  Cas("no part 1", [](test::STReponseScriptee* p) { p->tabParties.resize(1); });
  Cas("part 1 empty", [](test::STReponseScriptee* p) { p->tabParties[1].clear(); });
  Cas("state cut", [](test::STReponseScriptee* p) { p->tabParties[1].resize(3); });
  // Bit 0 of the flags promises a record number, but the part still has its 9 bytes. It would need
  // 5 more to skip and 8 for the number, 22 in all.
  Cas("record number cut", [](test::STReponseScriptee* p) { p->tabParties[1][1] = 1; });
  Cas("status 12 without its error", [](test::STReponseScriptee* p) { p->byStatus = 12; });
  Cas("status 12 with a damaged error", [](test::STReponseScriptee* p) {
    // Status 12 promises an error in a third part. Here the part exists but its single byte cannot
    // be read as an error, whereas the case before has no such part.
    p->byStatus = 12;
    p->tabParties.push_back({0xFF});
  });
  for (const STCas& stCas : tabCas) {
    CDataAccessQBClient* pcl = pclAcces(L"CLIENT");
    m_pclCanal->AjouteReponse(stCas.st);
    EXPECT_EQ(nErreurInit(pcl), 72326u) << stCas.pszCas;
    // The id, the cache and the need to open are all checked, because a binding applied before the
    // whole reply is read would show in one of them.
    EXPECT_EQ(pcl->dwGetServerAccessId(), 0u) << stCas.pszCas;
    EXPECT_EQ(pcl->pclGetCacheEnreg(), nullptr) << stCas.pszCas;
    EXPECT_TRUE(pcl->vbNeedOpen(0, false)) << stCas.pszCas;
    Termine(pcl);
  }
  // No reply at all.
  CDataAccessQBClient* pcl = pclAcces(L"CLIENT");
  // No reply is queued, and silence gives the same error as a damaged reply. The last check then
  // shows that none of the cases left a cache behind under "K".
  EXPECT_EQ(nErreurInit(pcl), 72326u);
  EXPECT_EQ(CCacheClient::pclGetCacheEnreg(L"K"), nullptr);
}

TEST_F(AccesServeur, TheRecordNumberOfTheStateAndTheRecordThatMustBeDefined) {
  CDataAccessQBClient* pcl = pclAcces(L"CLIENT");
  try {
    (void)pcl->xCurrentRecordMustBeDefined();
    FAIL();
  } catch (const CXError& e) {
    EXPECT_EQ(e.nGetUserErrorCode(), 70403u);
  }
  test::STReponseScriptee st = DAQBT_Ouverture(3, "K");
  // Flag bit 0: 5 bytes skipped, then the record number (i64).
  st.tabParties[1] = {0x5A, 1, 0, 0, 0, 0, 0, 0, 0, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 42, 0, 0, 0, 0, 0, 0, 0};
  m_pclCanal->AjouteReponse(st);
  pcl->xInit(0, 0);
  EXPECT_EQ(pcl->dwGetServerAccessId(), 3u);
}

test::STReponseScriptee DAQBT_OuvertureLangage(std::vector<u8> tabLiaison) {
  test::STReponseScriptee st;
  st.byStatus = test::STReponseScriptee::kSUCCES;
  // The front byte is added here, so the tests write just what follows it: 1 and a binding, or 0
  // for none.
  tabLiaison.insert(tabLiaison.begin(), 0x5A);
  st.tabParties = {tabLiaison};
  return st;
}

// Goes through the three answers an open by the language can get: a binding with the same key, no
// binding, and a binding with another key. The count of users must end at 1 each time.
TEST_F(AccesServeur, TheLanguagesOpenSendsTheModesMaskAndRebindsOnlyForAnotherKey) {
  CDataAccessQBClient* pcl = pclAcces(L"CLIENT");
  m_pclCanal->AjouteReponse(DAQBT_Ouverture(0x11, "K"));
  pcl->xInit(0, 0);
  CCacheEnreg* pclCache = pcl->pclGetCacheEnreg();
  m_pclCanal->AjouteReponse(test::STReponseScriptee{});
  pcl->vxHFerme(true, false);
  EXPECT_EQ(pclCache->nGetUsers(), 0);
  // The same key: the same record cache, counted again.
  m_pclCanal->AjouteReponse(DAQBT_OuvertureLangage({1, 'K', 0}));
  pcl->xHOuvre(2, 0, L"pw");
  ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 3u);
  EXPECT_EQ(m_pclCanal->m_tabRequetes[2].nCode, CDataAccessQBClient::kREQUETE_OUVRE);
  // The body is the id, the access mask and the password. Mode 2 gives 0xC0000000, so its high
  // byte comes last of the four; "pw" follows with its closing zero.
  EXPECT_EQ(m_pclCanal->m_tabRequetes[2].tabParties[0],
            (std::vector<u8>{0x11, 0, 0, 0, 0, 0, 0, 0xC0, 'p', 'w', 0}));
  EXPECT_EQ(pcl->pclGetCacheEnreg(), pclCache);
  EXPECT_EQ(pclCache->nGetUsers(), 1);
  EXPECT_EQ(pcl->nGetOpenMode(), 2);
  EXPECT_FALSE(pcl->vbNeedOpen(0, false));
  // No binding: nothing changes; counted once only.
  m_pclCanal->AjouteReponse(DAQBT_OuvertureLangage({0}));
  // The access is already counted since the open before, with no close in between, so this one
  // must not add to the count. The open mode still follows the call, here from 2 to 0.
  pcl->xHOuvre(0, 0, nullptr);
  EXPECT_EQ(pcl->pclGetCacheEnreg(), pclCache);
  EXPECT_EQ(pclCache->nGetUsers(), 1);
  EXPECT_EQ(pcl->nGetOpenMode(), 0);
  // Another key: its file name and third text follow, the old cache goes.
  m_pclCanal->AjouteReponse(DAQBT_OuvertureLangage({1, 'K', '2', 0, 'F', 0, 'T', 0}));
  pcl->xHOuvre(1, 0, nullptr);
  CCacheEnreg* pclNouveau = pcl->pclGetCacheEnreg();
  ASSERT_NE(pclNouveau, nullptr);
  EXPECT_EQ(std::wstring(pclNouveau->pszGetCacheName()), L"K2");
  EXPECT_EQ(std::wstring(pclNouveau->pszGetFileName()), L"F");
  EXPECT_EQ(pclNouveau->nGetUsers(), 1);
  // This access was the last user of "K", so the cache of that key is gone once it has moved to
  // "K2".
  EXPECT_EQ(CCacheClient::pclGetCacheEnreg(L"K"), nullptr);
  // Mode 1 gives 0x40000000, and a null password is sent as an empty text, one zero byte, so that
  // the body keeps its three fields.
  EXPECT_EQ(m_pclCanal->m_tabRequetes.back().tabParties[0], (std::vector<u8>{0x11, 0, 0, 0, 0, 0, 0, 0x40, 0}));
}

TEST_F(AccesServeur, TheLanguagesOpenRefusedOrDamagedKeepsTheAccessAsItWas) {
  CDataAccessQBClient* pcl = pclAcces(L"CLIENT");
  m_pclCanal->AjouteReponse(DAQBT_Ouverture(3, "K"));
  pcl->xInit(0, 0);
  CCacheEnreg* pclCache = pcl->pclGetCacheEnreg();
  // In turn: a part with no byte at all, a binding announced without its key, and a new key whose
  // third text is missing. The last comes closest to being applied, so it shows that the old cache
  // is kept until all the texts are read.
  const std::vector<std::vector<u8>> tabDamaged = {{}, {1}, {1, 'K', '2', 0, 'F', 0}};
  for (const std::vector<u8>& tab : tabDamaged) {
    test::STReponseScriptee st = DAQBT_OuvertureLangage(tab);
    // The helper puts a byte in front even of an empty list, so the part has to be emptied again
    // to get a reply without any byte.
    if (tab.empty()) st.tabParties[0].clear();
    m_pclCanal->AjouteReponse(st);
    try {
      pcl->xHOuvre(1, 0, nullptr);
      ADD_FAILURE() << tab.size();
    } catch (const CXError& e) {
      EXPECT_EQ(e.nGetUserErrorCode(), 72326u) << tab.size();
    }
    EXPECT_EQ(pcl->pclGetCacheEnreg(), pclCache);
    // The mode is still -1, its value before any successful open by the language: the mode asked
    // for is stored once the reply has been accepted. The refusal below leaves it the same way.
    EXPECT_EQ(pcl->nGetOpenMode(), -1);
  }
  _CXErrorModule7 cl;
  cl.SetUserError(&gstMyModuleInfo7, 70107u);
  m_pclCanal->AjouteReponse(test::CCanalServeurScripte::stReponseErreur(cl));
  try {
    pcl->xHOuvre(1, 0, nullptr);
    ADD_FAILURE();
  } catch (const CXError& e) {
    EXPECT_EQ(e.nGetUserErrorCode(), 70107u);
  }
  EXPECT_EQ(pcl->nGetOpenMode(), -1);
}

std::vector<u8> DAQBT_Description(const IFoncSupported* pi, const wchar_t* pszNom) {
  auto* pcl = new CTableDesc();
  pcl->dwAddRef();
  pcl->xSetLogicalName(pszNom);
  CVJBuffer cl;
  EXPECT_TRUE(pcl->bSerializeCS(&cl, pi, 0));
  pcl->dwRelease();
  // The braces pick the vector's constructor from two pointers, as pointers do not convert to
  // bytes. The bytes are copied, so they outlive the local buffer.
  return {cl.pGetBuffer(), cl.pGetBuffer() + cl.dwGetSize()};
}

TEST_F(AccesServeur, TheDescriptionSynchronisesWhenTheServerKnowsHow) {
  CDataAccessQBClient* pcl = pclAcces(L"CLIENT");
  // Not open on the server: nothing to synchronise.
  EXPECT_TRUE(pcl->vbSynchronizeDescription());
  m_pclCanal->AjouteReponse(DAQBT_Ouverture(0x21, "K"));
  pcl->xInit(0, 0);
  // A server without the function: false, nothing asked.
  EXPECT_FALSE(pcl->vbSynchronizeDescription());
  EXPECT_EQ(m_pclCanal->m_tabRequetes.size(), 1u);
  m_pclCanal->Annonce(CDataAccessQBClient::kFONC_SYNCHRONISE_DESCRIPTION);
  const CQBClient::CPair clPair(m_pclCanal);
  test::STReponseScriptee st;
  // The name differs from the one the access was made with, so finding it in the table description
  // shows that the server's description has been taken.
  st.tabParties = {DAQBT_Description(&clPair, L"NOUVELLE")};
  m_pclCanal->AjouteReponse(st);
  EXPECT_TRUE(pcl->vbSynchronizeDescription());
  ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 2u);
  EXPECT_EQ(m_pclCanal->m_tabRequetes[1].nCode, CDataAccessQBClient::kREQUETE_SYNCHRONISE_DESCRIPTION);
  EXPECT_EQ(m_pclCanal->m_tabRequetes[1].tabParties[0], (std::vector<u8>{0x21, 0, 0, 0}));
  ASSERT_NE(pcl->pclGetTableDesc(), nullptr);
  EXPECT_EQ(std::wstring(pcl->pclGetTableDesc()->pszGetLogicalName()), L"NOUVELLE");
  // A part that holds no description: 72326, the description kept.
  st.tabParties = {{0}};
  m_pclCanal->AjouteReponse(st);
  try {
    (void)pcl->vbSynchronizeDescription();
    ADD_FAILURE();
  } catch (const CXError& e) {
    EXPECT_EQ(e.nGetUserErrorCode(), 72326u);
  }
  // The description from the earlier, successful call is still there: a part that cannot be read
  // must not replace it.
  EXPECT_EQ(std::wstring(pcl->pclGetTableDesc()->pszGetLogicalName()), L"NOUVELLE");
}

TEST_F(AccesServeur, AReopenNamesTheServerAccessAndRaisesARefusal) {
  CDataAccessQBClient* pcl = pclAcces(L"CLIENT");
  m_pclCanal->AjouteReponse(DAQBT_Ouverture(0x31, "K"));
  pcl->xInit(0, 0);
  m_pclCanal->AjouteReponse(test::STReponseScriptee{});
  pcl->xReOpenSameMode();
  ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 2u);
  EXPECT_EQ(m_pclCanal->m_tabRequetes[1].nCode, CDataAccessQBClient::kREQUETE_REOUVRE);
  // The body is the server id alone. The mode is not sent, so the server reopens from what it
  // knows of this access.
  EXPECT_EQ(m_pclCanal->m_tabRequetes[1].tabParties[0], (std::vector<u8>{0x31, 0, 0, 0}));
  _CXErrorModule7 cl;
  cl.SetUserError(&gstMyModuleInfo7, 70107u);
  m_pclCanal->AjouteReponse(test::CCanalServeurScripte::stReponseErreur(cl));
  try {
    pcl->xReOpenSameMode();
    ADD_FAILURE();
  } catch (const CXError& e) {
    EXPECT_EQ(e.nGetUserErrorCode(), 70107u);
  }
  try {
    (void)pcl->_xllGetRealRecNum();
    ADD_FAILURE();
  } catch (const CXError& e) {
    EXPECT_EQ(e.nGetUserErrorCode(), 70403u);
  }
}

TEST_F(AccesServeur, ACreateAndOpenBindingRebindsOnlyForAnotherKey) {
  // With this function announced, the body carries a character set after the two texts. That is
  // why the reply further down which stops after "T" is a damaged one.
  m_pclCanal->Annonce(CDataAccessQBClient::kFONC_CHARSET_CREATION);
  CDataAccessQBClient* pcl = pclAcces(L"CLIENT");
  // Builds the buffer as the access receives it: the front byte is added to the part, the reply is
  // written whole, then its first byte is left out. No request is sent in this test.
  const auto Corps = [](std::vector<u8> tab) {
    tab.insert(tab.begin(), 0x5A);
    test::STReponseScriptee st;
    st.tabParties = {tab};
    const std::vector<u8> tabOctets = test::tabEcritReponse(st);
    CVJBuffer cl;
    cl.Set(tabOctets.data() + 1, static_cast<unsigned long>(tabOctets.size() - 1));
    return cl;
  };
  // The last four bytes are the character set, lowest first: E4 04 gives 0x04E4, which is 1252.
  pcl->xDeserializeCacheEnreg(Corps({'K', 0, 'F', 0, 'T', 0, 0xE4, 0x04, 0, 0}));
  CCacheEnreg* pclCache = pcl->pclGetCacheEnreg();
  ASSERT_NE(pclCache, nullptr);
  EXPECT_EQ(std::wstring(pclCache->pszGetThirdText()), L"T");
  EXPECT_EQ(pcl->vxdwGetCharset(), 1252u);
  EXPECT_FALSE(pcl->vbNeedOpen(0, false));
  // The same key: its two texts skipped, the same cache.
  pcl->xDeserializeCacheEnreg(Corps({'K', 0, 'X', 0, 'Y', 0, 1, 0, 0, 0}));
  EXPECT_EQ(pcl->pclGetCacheEnreg(), pclCache);
  EXPECT_EQ(std::wstring(pclCache->pszGetFileName()), L"F");
  EXPECT_EQ(pcl->vxdwGetCharset(), 1u);
  // Damaged: the character set missing; the access as it was.
  EXPECT_EQ(test::stErreurDe([&] { pcl->xDeserializeCacheEnreg(Corps({'K', '2', 0, 'F', 0, 'T', 0})); }).nCode,
            72326u);
  // The reply named "K2", yet the access still has the cache of "K": the key is not acted on
  // before the character set has been read.
  EXPECT_EQ(pcl->pclGetCacheEnreg(), pclCache);
  // Another key: a cache of that key (the former one freed, its address
  // maybe taken again), and none left under the former key.
  pcl->xDeserializeCacheEnreg(Corps({'K', '2', 0, 'F', 0, 'T', 0, 2, 0, 0, 0}));
  ASSERT_NE(pcl->pclGetCacheEnreg(), nullptr);
  EXPECT_EQ(std::wstring(pcl->pclGetCacheEnreg()->pszGetCacheName()), L"K2");
  EXPECT_EQ(CCacheClient::pclGetCacheEnreg(L"K2"), pcl->pclGetCacheEnreg());
  EXPECT_EQ(pcl->vxdwGetCharset(), 2u);
  EXPECT_EQ(CCacheClient::pclGetCacheEnreg(L"K"), nullptr);
}

TEST(AccesServeurLiaison, ModesTravelAsAccessMasks) {
  EXPECT_EQ(CDataAccessQBClient::s_dwMasqueAcces(0), 0x80000000u);
  EXPECT_EQ(CDataAccessQBClient::s_dwMasqueAcces(1), 0x40000000u);
  EXPECT_EQ(CDataAccessQBClient::s_dwMasqueAcces(2), 0xC0000000u);
  // Mode 2 is the sum of the masks of 0 and 1, and any other value tested gives 0. That includes
  // -1, which is the open mode of an access before its first open by the language.
  EXPECT_EQ(CDataAccessQBClient::s_dwMasqueAcces(3), 0u);
  EXPECT_EQ(CDataAccessQBClient::s_dwMasqueAcces(-1), 0u);
}

TEST(AccesServeurLiaison, TheBindingReaderTakesUtf8TextsWithFunction106) {
  // A peer that supports a single function, the one for Unicode texts, so the reader's choice of
  // text form can be tested without a channel or a connection.
  class CPair final : public IFoncSupported {
   public:
    bool bIsFoncSupported(int n) const override { return n == IFoncSupported::kFONC_UNICODE; }
    const wchar_t* vpszGetPeerComputerName() const override { return L""; }
  } clPair;
  std::vector<u8> tab{0, 9, 0, 0, 0, 'K', 0xC3, 0xA9, 0, 'F', 0, 0, 0xE4, 0x04, 0, 0};
  CDataAccessQBClient::STLiaison st;
  ASSERT_TRUE(CDataAccessQBClient::s_bLitLiaison(&clPair, tab.data(), tab.size(), &st));
  EXPECT_EQ(st.nIdServeur, 9u);
  EXPECT_EQ(st.sCle, L"K\u00e9");
  EXPECT_EQ(st.sFichier, L"F");
  EXPECT_EQ(st.sTroisieme, L"");
  EXPECT_EQ(st.nCharset, 1252u);
}

}  // namespace
}  // namespace vj

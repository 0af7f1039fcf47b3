// What the table manager asks of a server reached by its address rather
// than through a connection: the check of a stored element and the
// description of a data file kept on that server, each on a client the
// cache manager shares and gets back on every way out.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "db/clientserver/CCacheManager.h"
#include "db/clientserver/CQBClient.h"
#include "db/clientserver/CSerialiseClientServeur.h"
#include "db/context/CContext.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/manager/CInfoRepCS.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/module/ModuleBase7.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CTableDesc.h"
#include "tests/support/CanalServeurScripte.h"
#include "tests/support/CorpsRequeteLu.h"
#include "tests/support/ErreurDe.h"
#include "util/buffers/CVJBuffer.h"
#include "util/errors/CXError.h"
#include "util/platform/WinProfile.h"

namespace vj {

namespace {

using test::CCanalServeurScripte;
using test::CLecteurCorps;
using test::nErreurDe;
using test::STReponseScriptee;

// Runs the table manager against a scripted server channel, with no network behind it. The fixture
// obtains that channel once, resets the connection counts and makes sure a global cache manager
// exists. A test then queues replies in the order they will be consumed, makes the call, and reads
// back the recorded requests field by field. VerifieRendu closes the loop by comparing connections
// with disconnections. The last test takes the same path through an enumeration of the location
// list, which needs its own home directory.
constexpr const char* kTMPAT_ANALYSE =
    "analyse A generation=1 guid=00112233445566778899AABBCCDDEEFF\n"
    "table Client id=1 guid=G1 physique=client typebase=100\n"
    "rubrique Client IDClient id=11 type=24 taille=8 cle=1\n"
    "library Requetes id=40 elements=5\n";
// The fixture connects with this same text, so that later calls by address reach the channel whose
// replies were scripted.
constexpr const wchar_t* kTMPAT_ADRESSE = L"10.1.2.3:4900";

// Shared state of the tests: a context opened on the small analysis above, its table manager, the
// scripted channel and a cache manager.
class ParAdresse : public test::ContextesQB {
 protected:
  // Set in the constructor so that the choice is already made when SetUp calls the base class
  // helpers.
  ParAdresse() { m_bServeurScripte = true; }
  void SetUp() override {
    // A fatal failure inside a helper returns from that helper alone; the macro makes SetUp stop
    // too.
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"a.vjd", kTMPAT_ANALYSE));
    m_pclContexte = pclNouveauContexte(L"a.vjd", 3);
    m_pclTM = m_pclContexte->pclGetTableManager();
    m_pclAvant = gpclCacheManager;
    if (gpclCacheManager == nullptr) {
      // Made only when the process has no cache manager yet. The reference taken here belongs to
      // the fixture, and TearDown releases it.
      m_pclGestion = new CCacheManager();
      m_pclGestion->dwAddRef();
      gpclCacheManager = m_pclGestion;
    }
    // The server's channel, made beforehand so that its replies can be
    // scripted; the counts start after it.
    m_pclSrv = dynamic_cast<CCanalServeurScripte*>(m_clConnecteur.vxpclConnecteAdresse(kTMPAT_ADRESSE));
    // The cast gives null if the connector hands out another kind of channel, and every test
    // dereferences this pointer.
    ASSERT_NE(m_pclSrv, nullptr);
    m_clConnecteur.vDeconnecte(m_pclSrv);
    // The connection made above would otherwise be counted, and a test with one call would see 2
    // instead of 1.
    m_clConnecteur.m_nConnexions = m_clConnecteur.m_nDeconnexions = 0;
  }
  void TearDown() override {
    // The global pointer is put back before the release, so it does not point at a manager that
    // may just have been destroyed.
    gpclCacheManager = m_pclAvant;
    if (m_pclGestion != nullptr) m_pclGestion->dwRelease();
  }
  // Every client opened has been given back, and the cache keeps none.
  void VerifieRendu(int nConnexions) {
    // The expected number is cumulative since SetUp, not since the previous check: a test that
    // checks 1 and then makes two more calls passes 3.
    EXPECT_EQ(m_clConnecteur.m_nConnexions, nConnexions);
    EXPECT_EQ(m_clConnecteur.m_nDeconnexions, nConnexions);
    EXPECT_EQ(gpclCacheManager->nGetQBClientRef(m_pclSrv), 0u);
  }
  // Puts the bytes in the first part of the reply, which stands for a successful answer.
  static STReponseScriptee stReponse(std::vector<u8> tab) {
    STReponseScriptee st;
    st.tabParties[0] = std::move(tab);
    return st;
  }
  // Builds the reply from a real error object, so the refusal carries its code in the form the
  // client decodes.
  static STReponseScriptee stRefus(unsigned int nCode) {
    _CXErrorModule7 cl;
    cl.SetUserError(&gstMyModuleInfo7, nCode);
    return CCanalServeurScripte::stReponseErreur(cl);
  }

  CContext* m_pclContexte = nullptr;
  CTableManager* m_pclTM = nullptr;
  CCanalServeurScripte* m_pclSrv = nullptr;
  CCacheManager* m_pclAvant = nullptr;
  // Stays null when a cache manager already existed; TearDown then releases nothing.
  CCacheManager* m_pclGestion = nullptr;
};

}  // namespace

TEST_F(ParAdresse, AnElementOfTheAnalysisIsCheckedWithoutSessionAndTheServersAnswerReturned) {
  m_pclSrv->Annonce(71);
  m_pclSrv->AjouteReponse(stReponse({7, 0, 0, 0}));
  // The four reply bytes are read low byte first, so 7, 0, 0, 0 gives 7.
  EXPECT_EQ(m_pclTM->xdwCheckElement(kTMPAT_ADRESSE, L"Txt", L"Requetes", 5), 7u);
  ASSERT_EQ(m_pclSrv->m_tabRequetes.size(), 1u);
  EXPECT_EQ(m_pclSrv->m_tabRequetes[0].nCode, 20u);
  CLecteurCorps cl(m_pclSrv->m_tabRequetes[0].tabParties[0]);
  EXPECT_EQ(cl.s(), "Txt");
  EXPECT_EQ(cl.n32(), 5u);
  // The call passes the name Requetes; the 40 comes from the id of that library in the analysis
  // text.
  EXPECT_EQ(cl.n(8), 40u);
  EXPECT_EQ(cl.s(), "Requetes");
  // Read without being compared, because the fields follow one another and the GUID can be reached
  // only past it.
  cl.s();  // the version as decimal text
  EXPECT_EQ(cl.s(), "00112233445566778899AABBCCDDEEFF");
  // Nothing left over shows that the request carries no further field.
  EXPECT_EQ(cl.nReste(), 0u);
  VerifieRendu(1);
}

TEST_F(ParAdresse, TheExplicitFormSendsItsFieldsAsGiven) {
  m_pclSrv->Annonce(71);
  m_pclSrv->AjouteReponse(stReponse({0x04, 0x03, 0x02, 0x01}));
  // Each byte differs, here and in the 64-bit argument, so a swapped order or a truncation would
  // change the result: 04 03 02 01 must come back as 0x01020304.
  EXPECT_EQ(m_pclTM->xdwCheckElement(kTMPAT_ADRESSE, L"T", 7, 0x0102030405060708ull, L"Coll", 12, L"GUIDX"),
            0x01020304u);
  CLecteurCorps cl(m_pclSrv->m_tabRequetes.at(0).tabParties[0]);
  EXPECT_EQ(cl.s(), "T");
  EXPECT_EQ(cl.n32(), 7u);
  EXPECT_EQ(cl.n(8), 0x0102030405060708ull);
  EXPECT_EQ(cl.s(), "Coll");
  EXPECT_EQ(cl.s(), "12");
  EXPECT_EQ(cl.s(), "GUIDX");
  EXPECT_EQ(cl.nReste(), 0u);
  VerifieRendu(1);
}

TEST_F(ParAdresse, RefusalsOfTheCheckGiveTheClientBackEveryTime) {
  // Without the function: 73234 naming the address, nothing sent.
  const test::STErreurDe stE = test::stErreurDe([&] { m_pclTM->xdwCheckElement(kTMPAT_ADRESSE, L"", L"Requetes", 5); });
  EXPECT_EQ(stE.nCode, 73234u);
  EXPECT_TRUE(m_pclSrv->m_tabRequetes.empty());
  // A client was opened and returned even though no request was sent.
  VerifieRendu(1);
  m_pclSrv->Annonce(71);
  // The server's refusal is raised; a reply without its number is 72326.
  m_pclSrv->AjouteReponse(stRefus(70001));
  EXPECT_EQ(nErreurDe([&] { m_pclTM->xdwCheckElement(kTMPAT_ADRESSE, L"", L"Requetes", 5); }), 70001u);
  m_pclSrv->AjouteReponse(stReponse({1, 2, 3}));
  EXPECT_EQ(nErreurDe([&] { m_pclTM->xdwCheckElement(kTMPAT_ADRESSE, L"", L"Requetes", 5); }), 72326u);
  VerifieRendu(3);
  // An unreachable server: 72333.
  m_clConnecteur.m_bRefuse = true;
  EXPECT_EQ(nErreurDe([&] { m_pclTM->xdwCheckElement(kTMPAT_ADRESSE, L"", L"Requetes", 5); }), 72333u);
  // Lifted before the next case; otherwise a 72333 could hide the error expected from the closed
  // analysis.
  m_clConnecteur.m_bRefuse = false;
  // Without an analysis the element cannot be read: 70108, no server asked.
  m_pclTM->CloseCurrentAnalysis();
  EXPECT_EQ(nErreurDe([&] { m_pclTM->xdwCheckElement(kTMPAT_ADRESSE, L"", L"Requetes", 5); }), 70108u);
  // Still 3: neither the refused connection nor the call without an analysis adds to the counts.
  VerifieRendu(3);
}

TEST_F(ParAdresse, TheContextsChecksGiveTheAnswerOrFailWithTheError) {
  m_pclSrv->Annonce(71);
  m_pclSrv->AjouteReponse(stReponse({9, 0, 0, 0}));
  m_pclSrv->AjouteReponse(stReponse({3, 0, 0, 0}));
  // Starts at a value no scripted reply gives, so an output left untouched would be noticed.
  int nEtat = -1;
  ASSERT_TRUE(m_pclContexte->bHCheckElement(kTMPAT_ADRESSE, L"Base", L"Requetes", 5, &nEtat))
      << m_pclContexte->pclGetContextError()->nGetUserErrorCode();
  EXPECT_EQ(nEtat, 9);
  ASSERT_TRUE(m_pclContexte->bHCheckElementAna(kTMPAT_ADRESSE, L"Base", 7, 41, L"Coll", 2, L"G", &nEtat));
  EXPECT_EQ(nEtat, 3);
  // Index 1 is the second call, the explicit form; its fields must arrive as given, with no lookup
  // in the analysis.
  CLecteurCorps cl(m_pclSrv->m_tabRequetes.at(1).tabParties[0]);
  EXPECT_EQ(cl.s(), "Base");
  EXPECT_EQ(cl.n32(), 7u);
  EXPECT_EQ(cl.n(8), 41u);
  EXPECT_EQ(cl.s(), "Coll");
  EXPECT_EQ(cl.s(), "2");
  EXPECT_EQ(cl.s(), "G");
  // An unreachable server: false, the error in the context (as the
  // program sees it).
  m_clConnecteur.m_bRefuse = true;
  EXPECT_FALSE(m_pclContexte->bHCheckElementAna(kTMPAT_ADRESSE, L"Base", 7, 41, L"Coll", 2, L"G", &nEtat));
  // The context holds the converted code, so the expected 72333 goes through the same conversion
  // before the comparison.
  EXPECT_EQ(m_pclContexte->pclGetContextError()->nGetUserErrorCode(),
            __nGetUserErrorCodeFromInternalUserErrorCode(72333u, 0));
  VerifieRendu(2);
}

TEST_F(ParAdresse, AFileOnAServerIsDescribedByThatServerWithoutSession) {
  const CQBClient::CPair clPair(m_pclSrv);
  std::vector<u8> tabDesc;
  {
    auto* pcl = new CTableDesc();
    pcl->dwAddRef();
    pcl->xSetLogicalName(L"Client");
    CVJBuffer clOctets;
    // Written for the pair of the scripted channel, so the bytes have the form the client expects
    // from that server.
    ASSERT_TRUE(pcl->bSerializeCS(&clOctets, &clPair, 0));
    pcl->dwRelease();
    // Copied out because the buffer ends with this block, while the reply is queued after it.
    tabDesc.assign(clOctets.pGetBuffer(), clOctets.pGetBuffer() + clOctets.dwGetSize());
  }
  m_pclSrv->AjouteReponse(stReponse(tabDesc));
  CInfoRepCS clServeur;
  clServeur.SetOnServer(1);
  clServeur.SetServerIP(kTMPAT_ADRESSE);
  clServeur.SetDataBase(L"Compta");
  CTableDesc* pclDesc = nullptr;
  // Starts true, so the false expected below must have been written by the call.
  bool bErreur = true;
  _CXErrorModule7 clErreur;
  ASSERT_TRUE(m_pclTM->bGetUpgradeInfo(L"client.fic", &clServeur, nullptr, &bErreur, &pclDesc, nullptr, &clErreur))
      << clErreur.nGetUserErrorCode();
  EXPECT_FALSE(bErreur);
  ASSERT_NE(pclDesc, nullptr);
  EXPECT_STREQ(pclDesc->pszGetLogicalName(), L"Client");
  EXPECT_EQ(pclDesc->m_eTypeDonnees, 18);
  EXPECT_EQ(pclDesc->m_eSousType, -1);
  // The description is handed over with a reference that the caller has to release.
  pclDesc->dwRelease();
  ASSERT_EQ(m_pclSrv->m_tabRequetes.size(), 1u);
  EXPECT_EQ(m_pclSrv->m_tabRequetes[0].nCode, CQBClient::kREQUETE_DESCRIPTION_EXTERNE_SANS_SESSION);
  CVJBuffer clAttendu;
  // The expected body comes from the same serialiser: the database name first, then the file name.
  CSerialiseClientServeur::SetNullableString(&clPair, &clAttendu, L"Compta");
  CSerialiseClientServeur::SetNullableString(&clPair, &clAttendu, L"client.fic");
  EXPECT_EQ(m_pclSrv->m_tabRequetes[0].tabParties[0],
            std::vector<u8>(clAttendu.pGetBuffer(), clAttendu.pGetBuffer() + clAttendu.dwGetSize()));
  VerifieRendu(1);
}

TEST_F(ParAdresse, AServerThatRefusesOrSendsNoDescriptionGivesTheErrorAndTheClientBack) {
  CInfoRepCS clServeur;
  clServeur.SetOnServer(1);
  clServeur.SetServerIP(kTMPAT_ADRESSE);
  clServeur.SetDataBase(L"Compta");
  const auto nErreur = [&] {
    bool bErreur = false;
    _CXErrorModule7 clErreur;
    CTableDesc* pclDesc = nullptr;
    // EXPECT is used because this lambda returns a code, and the ASSERT macros need a function
    // returning void.
    EXPECT_FALSE(m_pclTM->bGetUpgradeInfo(L"client.fic", &clServeur, nullptr, &bErreur, &pclDesc, nullptr, &clErreur));
    EXPECT_TRUE(bErreur);
    EXPECT_EQ(pclDesc, nullptr);
    return clErreur.nGetUserErrorCode();
  };
  m_pclSrv->AjouteReponse(stRefus(70001));
  EXPECT_EQ(nErreur(), 70001u);
  m_pclSrv->AjouteReponse(stReponse({1, 2, 3}));
  // Three bytes do not make a description, so the reply is reported as 72326 and no object is
  // handed out.
  EXPECT_EQ(nErreur(), 72326u);
  VerifieRendu(2);
  m_clConnecteur.m_bRefuse = true;
  EXPECT_EQ(nErreur(), 72333u);
}

}  // namespace vj

namespace vj {

// A checked enumeration of the location list reads a server's entry through
// that server, as the entry's server part says, not as a local file of the
// same relative path.
TEST_F(ParAdresse, ACheckedLocationListAsksTheServerOfAServersEntryForItsDescription) {
  // The per-user redirection file of the lists lies in the test's folder.
  const std::string sHomeAvant = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
  ::setenv("HOME", m_clDossier.sChemin().c_str(), 1);
  // Set before the entry is added, so that writing and enumerating the list use the same folder.
  SetProfileHomeDirectory(m_clDossier.sChemin().c_str());
  const CQBClient::CPair clPair(m_pclSrv);
  std::vector<u8> tabDesc;
  {
    auto* pcl = new CTableDesc();
    pcl->dwAddRef();
    pcl->xSetLogicalName(L"Client");
    CVJBuffer clOctets;
    ASSERT_TRUE(pcl->bSerializeCS(&clOctets, &clPair, 0));
    pcl->dwRelease();
    tabDesc.assign(clOctets.pGetBuffer(), clOctets.pGetBuffer() + clOctets.dwGetSize());
  }
  // The GUIDs are those of the analysis and of its Client table, which ties the entry to the
  // logical name expected below.
  m_pclTM->xAddREP(L"00112233445566778899AABBCCDDEEFF", L"G1", L"Client", L"./client.fic", kTMPAT_ADRESSE,
                   kTMPAT_ADRESSE, L"Compta");
  // The entry's existence, then its description.
  m_pclSrv->AjouteReponse(stReponse({1}));
  // Order matters: the single byte 1 answers the existence request, and these bytes answer the
  // description request that follows.
  m_pclSrv->AjouteReponse(stReponse(tabDesc));
  void* h = nullptr;
  wchar_t szGUID[40], szLogique[300], szChemin[300];
  CInfoRepCS clServeur;
  u32 nFlags = 0;
  bool bErreur = true;
  _CXErrorModule7 clErreur;
  // Kept in a variable instead of asserted at once, so the enumeration is closed and the home
  // directory restored even when the call fails; a failing ASSERT would leave the function here.
  const bool b = m_pclTM->xbGetREPFirst(&h, szGUID, 40, szLogique, 300, szChemin, 300, &clServeur, &nFlags, &bErreur,
                                        &clErreur);
  CTableManager::GetREPClose(&h);
  SetProfileHomeDirectory(nullptr);
  ::setenv("HOME", sHomeAvant.c_str(), 1);
  ASSERT_TRUE(b);
  EXPECT_FALSE(bErreur) << clErreur.nGetUserErrorCode();
  EXPECT_TRUE(clServeur.bIsOnServeur());
  EXPECT_STREQ(szLogique, L"Client");
  ASSERT_EQ(m_pclSrv->m_tabRequetes.size(), 2u);
  EXPECT_EQ(m_pclSrv->m_tabRequetes[1].nCode, CQBClient::kREQUETE_DESCRIPTION_EXTERNE_SANS_SESSION);
  CVJBuffer clAttendu;
  CSerialiseClientServeur::SetNullableString(&clPair, &clAttendu, L"Compta");
  // The path is sent as the entry stores it, with its leading ./, and is not turned into a local
  // path.
  CSerialiseClientServeur::SetNullableString(&clPair, &clAttendu, L"./client.fic");
  EXPECT_EQ(m_pclSrv->m_tabRequetes[1].tabParties[0],
            std::vector<u8>(clAttendu.pGetBuffer(), clAttendu.pGetBuffer() + clAttendu.dwGetSize()));
  // Two requests were recorded and two clients opened, both given back.
  VerifieRendu(2);
}

}  // namespace vj

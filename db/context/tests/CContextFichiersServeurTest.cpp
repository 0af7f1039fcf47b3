// The data files of a directory of a database server through the context,
// against a scripted server reached by its address: the request, each
// listed file checked against the analysis with the description the server
// sent, the end of the list, and a reply whose count its bytes cannot hold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/clientserver/CCacheManager.h"
#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/CParseFicCS.h"
#include "db/clientserver/CQBClient.h"
#include "db/context/CContext.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/module/CXErrorModule7.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CTableDesc.h"
#include "tests/support/CanalServeurScripte.h"
#include "tests/support/CorpsRequeteLu.h"
#include "tests/support/FakeFoncSupported.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "util/buffers/CVJBuffer.h"

namespace vj {

namespace {

using test::CCanalServeurScripte;
using test::CLecteurCorps;
using test::STReponseScriptee;

constexpr const char* kCTXFST_ANALYSE =
    "analyse S guid=GUIDS generation=1\n"
    "table Client id=1 guid=G1 guidanalyse=GUIDS physique=client typebase=100\n"
    "rubrique Client IDClient id=11 type=24 taille=8 cle=1\n";
// SetUp and the tests use this same address, so the channel SetUp keeps is the one that receives
// the tests' requests and gives the scripted replies.
constexpr const wchar_t* kCTXFST_ADRESSE = L"10.1.2.3:4900";

// The allocator base is listed first, so it is built before the contexts' base and destroyed after
// it.
class FichiersServeurContexte : private test::STStrMemAllocInstalle, public test::ContextesQB {
 protected:
  // Set in the constructor because SetUp already creates a context and uses the connector.
  FichiersServeurContexte() { m_bServeurScripte = true; }
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"s.vjd", kCTXFST_ANALYSE));
    m_pclContexte = pclNouveauContexte(L"s.vjd", 3);
    m_pclAvant = gpclCacheManager;
    // A manager is installed only when the process has none. The previous pointer, null or not, is
    // kept so TearDown can put it back.
    if (gpclCacheManager == nullptr) {
      m_pclGestion = new CCacheManager();
      // This reference belongs to the fixture and is matched by the dwRelease in TearDown.
      m_pclGestion->dwAddRef();
      gpclCacheManager = m_pclGestion;
    }
    m_pclSrv = dynamic_cast<CCanalServeurScripte*>(m_clConnecteur.vxpclConnecteAdresse(kCTXFST_ADRESSE));
    ASSERT_NE(m_pclSrv, nullptr);
    // The connection is handed back at once but the pointer stays in use, so the fixture relies on
    // the connector keeping the channel alive after a disconnection.
    m_clConnecteur.vDeconnecte(m_pclSrv);
    // Both counters restart at zero, so the later comparisons count only the connections made by
    // the test itself.
    m_clConnecteur.m_nConnexions = m_clConnecteur.m_nDeconnexions = 0;
  }
  void TearDown() override {
    // The global is restored before the release, so it never points to a manager this fixture has
    // given up.
    gpclCacheManager = m_pclAvant;
    if (m_pclGestion != nullptr) m_pclGestion->dwRelease();
  }
  // A reply listing those files, each with the analysis's description of Client.
  void RepondListe(const std::vector<std::wstring>& tabChemins) {
    CTableDesc* pclDesc = m_pclContexte->pclGetTableManager()->xpclGetAnalysisTableDesc(L"Client", 1);
    std::vector<CParseFicCS::STEntree> tab;
    for (const std::wstring& s : tabChemins) tab.push_back({s, pclDesc});
    const CQBClient::CPair clPeer(m_pclSrv);  // written as this server writes
    CCorpsClientServeur clCorps;
    clCorps.InitSerialisation();
    // The part is written between InitSerialisation and bFinBufferPourAjoutPartie, and the body
    // can be read only once bTermineSerialisation has closed it.
    ASSERT_TRUE(CParseFicCS::s_bEcrit(&clPeer, tab, 32, clCorps.pclGetBufferPourAjoutPartie()));
    ASSERT_TRUE(clCorps.bFinBufferPourAjoutPartie());
    ASSERT_TRUE(clCorps.bTermineSerialisation());
    // The description is released only after s_bEcrit has gone through the entries that point to
    // it.
    pclDesc->dwRelease();
    STReponseScriptee st;
    CVJBuffer clPartie;
    // A scripted reply holds separate parts, not a whole body, so part 0 is taken back out of the
    // serialised bytes.
    ASSERT_TRUE(CCorpsClientServeur::s_bLitPartie(clCorps.clGetCorps().pGetBuffer(), clCorps.clGetCorps().dwGetSize(),
                                                  0, &clPartie));
    const u8* p = clPartie.pGetBuffer();
    st.tabParties[0].assign(p, p + clPartie.dwGetSize());
    m_pclSrv->AjouteReponse(st);
  }

  CContext* m_pclContexte = nullptr;
  CCanalServeurScripte* m_pclSrv = nullptr;
  CCacheManager* m_pclAvant = nullptr;
  CCacheManager* m_pclGestion = nullptr;
};

TEST_F(FichiersServeurContexte, EachListedFileIsCheckedWithTheDescriptionTheServerSent) {
  ASSERT_NO_FATAL_FAILURE(RepondListe({L"./compta/client.fic"}));
  void* pCurseur = nullptr;
  wchar_t szNom[64] = {};
  wchar_t szGUID[40] = {};
  wchar_t szChemin[300] = {};
  int nEtat = 0;
  _CXErrorModule7 clErreur;
  ASSERT_TRUE(m_pclContexte->bGetFICFirstCS(&pCurseur, kCTXFST_ADRESSE, L"./compta", nullptr, nullptr, L"*.fic", true,
                                            szNom, 64, szGUID, 40, szChemin, 300, &nEtat, &clErreur))
      << clErreur.nGetUserErrorCode();
  EXPECT_NE(pCurseur, nullptr);
  EXPECT_STREQ(szNom, L"Client");
  EXPECT_STREQ(szChemin, L"./compta/client.fic");
  // The state is a set of bits, so only this one is tested. It is set here because the reply
  // carries the description taken from the context's own analysis.
  EXPECT_NE(nEtat & CTableManager::kUPG_MEME_ANALYSE, 0);
  ASSERT_EQ(m_pclSrv->m_tabRequetes.size(), 1u);
  EXPECT_EQ(m_pclSrv->m_tabRequetes[0].nCode, CParseFicCS::kREQUETE);
  // Fields are read in the order they were sent: a byte 1, the directory, a byte 1, the mask, a
  // byte 1. A remainder of 0 shows that nothing follows.
  CLecteurCorps cl(m_pclSrv->m_tabRequetes[0].tabParties[0]);
  EXPECT_EQ(cl.n8(), 1u);
  EXPECT_EQ(cl.s(), "./compta");
  EXPECT_EQ(cl.n8(), 1u);
  EXPECT_EQ(cl.s(), "*.fic");
  EXPECT_EQ(cl.n8(), 1u);
  EXPECT_EQ(cl.nReste(), 0u);
  // The end of the list frees the cursor; the client went back at once.
  EXPECT_FALSE(m_pclContexte->bGetFICNextCS(&pCurseur, szNom, 64, szGUID, 40, szChemin, 300, &nEtat, &clErreur));
  EXPECT_EQ(pCurseur, nullptr);
  EXPECT_STREQ(szNom, L"");
  // Closing a cursor that is already null succeeds, so a caller may close after reaching the end
  // of the list.
  EXPECT_TRUE(m_pclContexte->bGetFICCloseCS(&pCurseur));
  EXPECT_EQ(m_clConnecteur.m_nConnexions, m_clConnecteur.m_nDeconnexions);
  EXPECT_FALSE(m_pclContexte->bError());
}

TEST_F(FichiersServeurContexte, ACountTheReplyCannotHoldIsRefusedAndTheCursorFreed) {
  STReponseScriptee st;
  // The count is little-endian: 0xE8 + 0x03 * 256 = 232 + 768 = 1,000.
  st.tabParties[0] = {0xE8, 0x03, 0x00, 0x00, 0x00, 0x00};  // 1,000 entries in 2 bytes
  m_pclSrv->AjouteReponse(st);
  void* pCurseur = nullptr;
  // The name starts non-empty so that the check for an empty text proves the failed call cleared
  // it.
  wchar_t szNom[64] = L"x";
  wchar_t szChemin[300] = {};
  _CXErrorModule7 clErreur;
  EXPECT_FALSE(m_pclContexte->bGetFICFirstCS(&pCurseur, kCTXFST_ADRESSE, L".", nullptr, nullptr, L"*.fic", false,
                                             szNom, 64, nullptr, 0, szChemin, 300, nullptr, &clErreur));
  EXPECT_EQ(pCurseur, nullptr);
  EXPECT_STREQ(szNom, L"");
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 72326u);
  EXPECT_EQ(m_clConnecteur.m_nConnexions, m_clConnecteur.m_nDeconnexions);
  // The server's refusal goes to the caller's error too.
  EXPECT_FALSE(m_pclContexte->bGetFICFirstCS(&pCurseur, kCTXFST_ADRESSE, L".", nullptr, nullptr, L"*.fic", false,
                                             szNom, 64, nullptr, 0, szChemin, 300, nullptr, &clErreur));
  EXPECT_EQ(pCurseur, nullptr);
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 72326u);
}

TEST(ListeFichiersServeur, TheEntriesRoundTripAndADamagedReplyLeavesNone) {
  // This test has no fixture, so it installs the allocator itself, declared first so that it
  // outlives the other locals.
  test::STStrMemAllocInstalle clAlloc;
  const test::FakeFoncSupported clPeer;
  auto* pclDesc = new CTableDesc();
  pclDesc->dwAddRef();
  pclDesc->xSetLogicalName(L"T");
  std::vector<CParseFicCS::STEntree> tab = {{L"a.fic", pclDesc}, {L"b/c.fic", pclDesc}};
  CCorpsClientServeur clCorps;
  clCorps.InitSerialisation();
  ASSERT_TRUE(CParseFicCS::s_bEcrit(&clPeer, tab, 32, clCorps.pclGetBufferPourAjoutPartie()));
  ASSERT_TRUE(clCorps.bFinBufferPourAjoutPartie());
  ASSERT_TRUE(clCorps.bTermineSerialisation());
  // Released before the reading, so the description checked below is the one rebuilt from the
  // bytes.
  pclDesc->dwRelease();
  const CVJBuffer& clOctets = clCorps.clGetCorps();
  CParseFicCS cl;
  _CXErrorModule7 e;
  // The reader gets the whole body, not an extracted part, and the same value 32 the writer was
  // given.
  ASSERT_TRUE(cl.bLit(&clPeer, clOctets.pGetBuffer(), clOctets.dwGetSize(), 32, &e));
  ASSERT_EQ(cl.nGetNombre(), 2u);
  EXPECT_EQ(cl.stGet(1).sChemin, L"b/c.fic");
  EXPECT_STREQ(cl.stGet(1).pclDesc->pszGetLogicalName(), L"T");
  // Every cut of the reply is refused, whole entries or not.
  for (u64 n = 0; n < clOctets.dwGetSize(); ++n) {
    // A new reader and error for each length, so no result carries over from the cut before.
    CParseFicCS clCoupe;
    _CXErrorModule7 eCoupe;
    EXPECT_FALSE(clCoupe.bLit(&clPeer, clOctets.pGetBuffer(), n, 32, &eCoupe)) << n;
    // Even a cut that falls after the complete first entry must leave a count of 0, not 1.
    EXPECT_EQ(clCoupe.nGetNombre(), 0u);
  }
}

}  // namespace
}  // namespace vj

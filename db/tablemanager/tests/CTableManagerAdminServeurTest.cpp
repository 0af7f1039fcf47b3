// Server administration through the table manager, SQL text sent to a
// server, native query numbers and the tables of server queries, each
// against a scripted server.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "db/clientserver/CCacheClient.h"
#include "db/clientserver/CCachePage.h"
#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/CQBClient.h"
#include "db/connection/CNAQBConnection.h"
#include "db/connection/CNAQBConnectionDescription.h"
#include "db/context/CContext.h"
#include "db/context/CVariablesQB.h"
#include "db/connection/CTenueReference.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/manager/CHashNativeDriver.h"
#include "db/manager/CQBManager.h"
#include "db/manager/CHCrypto.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ModuleBase7.h"
#include "db/query/CQueryParametersValue.h"
#include "db/tablemanager/CTableManager.h"
#include "tests/support/CanalServeurScripte.h"
#include "tests/support/CorpsRequeteLu.h"
#include "tests/support/ErreurDe.h"
#include "tests/support/FakeInformationParseur.h"
#include "tests/support/FakeRequeteManager.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/PiloteNatifTest.h"
#include "tests/support/ValeursAny.h"
#include "util/containers/CHashTableBounce.h"
#include "include/INADriver.h"
#include "util/buffers/CSimpleBuffer.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

using test::CCanalServeurScripte;
using test::CLecteurCorps;
using test::nErreurDe;
using test::STReponseScriptee;

// The tables fall in three groups that the tests rely on: Client names no connection, Commande and
// Produit name connection 7 (Srv), Stock names connection 9 (Autre). Moving a table to another
// connection changes which mixtures the query tests see refused with 73212.
constexpr const char* kTMADT_ANALYSE =
    "analyse A generation=1\n"
    "connexion 7 nom=Srv type=16 base=Compta\n"
    "connexion 9 nom=Autre type=16 base=Ailleurs\n"
    "table Client id=1 guid=G1 physique=client typebase=100\n"
    "rubrique Client IDClient id=11 type=24 taille=8 cle=1\n"
    "table Commande id=3 guid=G3 physique=commande typebase=103 connexion=7\n"
    "rubrique Commande IDCommande id=31 type=24 taille=8 cle=1\n"
    "table Produit id=4 guid=G4 physique=produit typebase=103 connexion=7\n"
    "rubrique Produit IDProduit id=41 type=24 taille=8 cle=1\n"
    "table Stock id=5 guid=G5 physique=stock typebase=103 connexion=9\n"
    "rubrique Stock IDStock id=51 type=24 taille=8 cle=1\n";

// Base classes are built in the order written and destroyed in reverse, so the string allocator
// stands before the contexts are made and is still there when they go. Keep it first.
class AdminServeur : private test::STStrMemAllocInstalle, public test::ContextesQB {
 protected:
  // Set in the constructor so that the choice is made before SetUp builds the context. SetUp's
  // dynamic_cast finds a scripted client only if this took effect.
  AdminServeur() { m_bServeurScripte = true; }
  void SetUp() override {
    // A fatal failure inside a helper returns only from that helper. The macro stops SetUp as
    // well, so no context is opened on a folder that was not prepared.
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"a.vjd", kTMADT_ANALYSE));
    // The context number 3 given here is the first u32 the query tests read back from a request
    // body.
    m_pclContexte = pclNouveauContexte(L"a.vjd", 3);
    m_pclTM = m_pclContexte->pclGetTableManager();
    CNAQBConnection* pcl = m_pclTM->xpclGetConnectionCS(L"Srv");
    // The cast gives null for any other kind of client, and the assertion below then ends SetUp
    // before a test can use the pointer.
    m_pclCanal = dynamic_cast<CCanalServeurScripte*>(pcl->pclGetClient());
    ASSERT_NE(m_pclCanal, nullptr);
  }
  stUTILISATEUR& stU() { return m_pclContexte->stGetUtilisateur(); }
  // A server that announces nothing yet, reached by a new connection of
  // its own (pszCnx names it).
  void CanalNeuf() {
    // The number goes up before use, so the first call gives connection S1 on srv1:4900 and the
    // second S2 on srv2:4900. The distinct source matters: two connections to one server share a
    // client, and functions announced for an earlier case would then count for the next one.
    ++m_nCanaux;
    m_sCnx = L"S" + std::to_wstring(m_nCanaux);
    const std::wstring sSource = L"srv" + std::to_wstring(m_nCanaux) + L":4900";
    CNAQBConnection* pcl = m_pclTM->xOpenConnection(m_sCnx.c_str(), L"Moi", L"Pw", sSource.c_str(), L"Base",
                                                    L"VornixQB7", -1, nullptr, 0);
    m_pclCanal = dynamic_cast<CCanalServeurScripte*>(pcl->pclGetClient());
    ASSERT_NE(m_pclCanal, nullptr);
  }
  // Points into m_sCnx, so the pointer holds only until the next CanalNeuf. Before the first call
  // it names Srv, the connection of the analysis.
  const wchar_t* pszCnx() const { return m_sCnx.c_str(); }
  // The former text goes first, so an empty s leaves the field empty without a conversion. The
  // assertion inside returns from this helper only; the test itself goes on.
  static void Texte(CXYString<wchar_t>* ps, const std::wstring& s) {
    ps->Vide();
    if (!s.empty()) ASSERT_EQ(ps->nAffecteConversion(s.c_str(), -1), STRMEM_OK);
  }
  // Replies are scripted ahead: this must come before the call whose request it answers.
  void Succes() { m_pclCanal->AjouteReponse(STReponseScriptee{}); }
  // A reply of status 1 whose part 0 holds that text as a list.
  void ReponseTexte(const char* psz) {
    STReponseScriptee st;
    st.tabParties[0].push_back(1);
    test::AjouteTexte(&st.tabParties[0], psz);
    m_pclCanal->AjouteReponse(st);
  }

  CContext* m_pclContexte = nullptr;
  CTableManager* m_pclTM = nullptr;
  // The client that the current connection uses, borrowed from it and not deleted here. CanalNeuf
  // moves it to the new connection's client, so m_tabRequetes then shows that client's requests
  // alone.
  CCanalServeurScripte* m_pclCanal = nullptr;
  std::wstring m_sCnx = L"Srv";
  int m_nCanaux = 0;
};

}  // namespace

// The length rule has both ends tested: 51 characters and an empty name give 73247, 2 and 50
// characters pass.
TEST_F(AdminServeur, AUserNameOf51CharactersIsRefusedBeforeAnythingIsSentAnd50IsSent) {
  Texte(&stU().tabTexte[0], std::wstring(51, L'u'));
  EXPECT_EQ(nErreurDe([&] { m_pclTM->xHAjouteUtilisateur(L"Srv"); }), 73247u);
  Texte(&stU().tabTexte[0], L"");
  EXPECT_EQ(nErreurDe([&] { m_pclTM->xHAjouteUtilisateur(L"Srv"); }), 73247u);
  // Two refused calls and still no request: the check of the name comes before the exchange with
  // the server.
  EXPECT_TRUE(m_pclCanal->m_tabRequetes.empty());
  EXPECT_EQ(CTableManager::__xCheckUserGroupName(L"ab"), 1);
  Texte(&stU().tabTexte[0], std::wstring(50, L'u'));
  Texte(&stU().tabTexte[1], L"secret");
  Succes();
  m_pclTM->xHAjouteUtilisateur(L"Srv");
  ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 1u);
  EXPECT_EQ(m_pclCanal->m_tabRequetes[0].nCode, 1067u);
  // The name, five texts, the password's hash (never the password), the
  // binary value; nothing more in the base form.
  CLecteurCorps cl(m_pclCanal->m_tabRequetes[0].tabParties[0]);
  // The reader moves forward with each call, so the reads must follow the order of the body.
  // Leaving one out shifts the meaning of those after it.
  EXPECT_EQ(cl.s(), std::string(50, 'u'));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(cl.s(), "");
  // The expected bytes come from the same digest function, applied to the text put in tabTexte[1].
  // The body carries them behind their u32 length.
  CVJBuffer clHash;
  CHCrypto::ComputeLoginDigest(L"secret", &clHash);
  ASSERT_EQ(cl.n32(), CHCrypto::kTAILLE_EMPREINTE);
  EXPECT_EQ(cl.tab(CHCrypto::kTAILLE_EMPREINTE),
            std::vector<u8>(clHash.pGetBuffer(), clHash.pGetBuffer() + clHash.dwGetSize()));
  // An empty binary value still takes its u32 length of 0 in the body, which is why nothing
  // remains after it.
  EXPECT_EQ(cl.n32(), 0u);
  EXPECT_EQ(cl.nReste(), 0u);
  // A group name obeys the same rule.
  Texte(&m_pclContexte->stGetGroupe().tabTexte[0], std::wstring(51, L'g'));
  EXPECT_EQ(nErreurDe([&] { m_pclTM->xHAjouteGroupe(L"Srv"); }), 73247u);
  // The count is still the 1 of the user added above, so the refused group sent nothing.
  EXPECT_EQ(m_pclCanal->m_tabRequetes.size(), 1u);
}

// The last text (variable 95) travels only in the newest forms: any text
// that is not empty takes them (one character as well as many), and a
// server without their function refuses it before anything is sent; an
// empty one keeps the older forms. The same for a change of the user.
TEST_F(AdminServeur, TheExtendedTextChoosesTheFormOfAddingAUser) {
  // One case: the extended text, the functions the server announces, whether the user is changed
  // or added, and the request expected.
  struct STCas {
    const char* pszEtendu;
    std::vector<int> tabFonctions;
    bool bModifie;
    u32 nRequete;  // 0: 73234 and nothing sent
  };
  // An add goes from 1067 to 1107 with function 44, and to 1214 when the text is not empty and 110
  // is there. A change goes the same way through 1071, 1109 and 1216. The row with an empty text
  // and {44, 110} shows that 110 alone does not choose the newest form; the one with "abcd" and
  // {110} shows that it does not need 44.
  const STCas tabCas[] = {
      {"", {44}, false, 1107},       {"", {}, false, 1067},          {"", {44, 110}, false, 1107},
      {"abcd", {44, 110}, false, 1214}, {"abcd", {44}, false, 0},    {"abcd", {110}, false, 1214},
      {"abc", {44, 110}, false, 1214}, {"a", {44, 110}, false, 1214}, {"abc", {44}, false, 0},
      {"a", {}, false, 0},           {"abc", {110}, false, 1214},    {"", {44}, true, 1109},
      {"", {}, true, 1071},          {"ab", {44, 110}, true, 1216},  {"ab", {44}, true, 0},
      {"abcd", {44, 110}, true, 1216},
  };
  for (const STCas& st : tabCas) {
    const std::string sCas = std::string(st.pszEtendu) + (st.bModifie ? " change" : " add");
    // A new channel for each case, since a case that announces nothing must not inherit the
    // functions of the one before.
    CanalNeuf();
    for (int n : st.tabFonctions) m_pclCanal->Annonce(n);
    // The user record belongs to the context and outlives each case, so the fields the case
    // depends on are written again, the extended text above all: "abcd" left from one row would
    // change the form of the next.
    Texte(&stU().tabTexte[0], L"Marc");
    // The pointer pair widens the text byte by byte, which is right for the ASCII texts of this
    // table.
    Texte(&stU().sTexte10, std::wstring(st.pszEtendu, st.pszEtendu + std::strlen(st.pszEtendu)));
    // The two flags and the number are set in every case, also where the form has no room for
    // them. The base forms must then leave them out, and the others must carry 1 and 1 as the
    // flags value 3.
    stU().tabNombre[0] = 1;
    stU().tabNombre[1] = 1;
    stU().tabNombre[2] = 42;
    const auto Envoie = [&] {
      if (st.bModifie) {
        m_pclTM->xHModifieUtilisateur(pszCnx(), L"Ancien");
      } else {
        m_pclTM->xHAjouteUtilisateur(pszCnx());
      }
    };
    if (st.nRequete == 0) {
      // No reply is scripted on this path, as the call must raise before it asks the server.
      const test::STErreurDe stE = test::stErreurDe(Envoie);
      EXPECT_EQ(stE.nCode, 73234u) << sCas;
      EXPECT_TRUE(m_pclCanal->m_tabRequetes.empty()) << sCas;
      continue;
    }
    Succes();
    Envoie();
    ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 1u) << sCas;
    EXPECT_EQ(m_pclCanal->m_tabRequetes[0].nCode, st.nRequete) << sCas;
    // What the server reads of the body.
    CLecteurCorps cl(m_pclCanal->m_tabRequetes[0].tabParties[0]);
    if (st.bModifie) EXPECT_EQ(cl.s(), "Ancien") << sCas;
    EXPECT_EQ(cl.s(), "Marc") << sCas;
    for (int i = 0; i < 5; ++i) cl.s();
    // Reads a u32 length and then that many bytes, first for the password's digest and then for
    // the binary value. Their sizes do not matter here, only that the reader lands on what
    // follows.
    cl.tab(cl.n32());
    cl.tab(cl.n32());
    // The base forms stop here: the flags and the 42 set in the record are not sent, and the
    // reader must be at the end.
    if (st.nRequete == 1067 || st.nRequete == 1071) {
      EXPECT_EQ(cl.nReste(), 0u) << sCas;
      continue;
    }
    // The flags travel in one u16: bit 0 for tabNombre[0], bit 1 for tabNombre[1], so 1 and 1 give
    // 1 + 2 = 3.
    EXPECT_EQ(cl.n16(), 3u) << sCas;  // both flags
    EXPECT_EQ(cl.n32(), 42u) << sCas;
    if (st.nRequete == 1214 || st.nRequete == 1216) EXPECT_EQ(cl.s(), st.pszEtendu) << sCas;
    EXPECT_EQ(cl.nReste(), 0u) << sCas;
  }
}

TEST_F(AdminServeur, ModifyingAUserWithoutWritingThePasswordSendsAnEmptyHash) {
  Texte(&stU().tabTexte[0], L"Marc");
  // The record holds a password text in both passes. What decides is byVariable54Ecrite: at 0 the
  // body carries the length 0 in place of the digest, at 1 the digest of this text.
  Texte(&stU().tabTexte[1], L"ancien");
  for (const u8 byEcrit : {u8{0}, u8{1}}) {
    // Each pass has its own channel, so request 0 below is the one this pass sent.
    CanalNeuf();
    stU().byVariable54Ecrite = byEcrit;
    Succes();
    m_pclTM->xHModifieUtilisateur(pszCnx(), L"Ancien");
    ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 1u);
    EXPECT_EQ(m_pclCanal->m_tabRequetes[0].nCode, 1071u);
    CLecteurCorps cl(m_pclCanal->m_tabRequetes[0].tabParties[0]);
    EXPECT_EQ(cl.s(), "Ancien");
    EXPECT_EQ(cl.s(), "Marc");
    for (int i = 0; i < 5; ++i) cl.s();
    EXPECT_EQ(cl.n32(), byEcrit != 0 ? CHCrypto::kTAILLE_EMPREINTE : 0u);
  }
}

TEST_F(AdminServeur, ReadingAUserFillsTheContextsUserRecord) {
  // A server without function 44: the base reply.
  STReponseScriptee st;
  // The base reply in the order it is read: three texts, a binary value behind its u32 length (0
  // here), two texts. It has no flags, no number and no extended text.
  for (const char* psz : {"T55", "T56", "T57"}) test::AjouteTexte(&st.tabParties[0], psz);
  test::Ajoute32(&st.tabParties[0], 0);
  for (const char* psz : {"T58", "T60"}) test::AjouteTexte(&st.tabParties[0], psz);
  m_pclCanal->AjouteReponse(st);
  // Values left from an earlier use of the record. The base reply does not carry them, so the call
  // has to reset them: 0, 1 and 9 must become 1, 0 and 0, the 5 becomes 0, and the extended text
  // is emptied. Without these starting values a field left alone would go unnoticed.
  stU().tabNombre[0] = 0;
  stU().tabNombre[1] = 1;
  stU().tabNombre[2] = 9;
  stU().llNombre = 5;
  stU().byVariable54Ecrite = 1;
  Texte(&stU().sTexte10, L"etendu");
  ASSERT_TRUE(m_pclTM->xbHInfoUtilisateur(pszCnx(), L"Marc"));
  EXPECT_EQ(m_pclCanal->m_tabRequetes.back().nCode, 1068u);
  // The name is taken from the argument, as the reply does not hold it. The reply's texts go to
  // the fields from tabTexte[2] on.
  EXPECT_STREQ(stU().tabTexte[0].pszGet(), L"Marc");
  EXPECT_STREQ(stU().tabTexte[2].pszGet(), L"T55");
  EXPECT_STREQ(stU().tabTexte[4].pszGet(), L"T57");
  EXPECT_STREQ(stU().tabTexte[6].pszGet(), L"T58");
  EXPECT_STREQ(stU().tabTexte[7].pszGet(), L"T60");
  EXPECT_EQ(stU().tabNombre[0], 1u);
  EXPECT_EQ(stU().tabNombre[1], 0u);
  EXPECT_EQ(stU().tabNombre[2], 0u);
  EXPECT_EQ(stU().llNombre, 0u);
  EXPECT_EQ(stU().byVariable54Ecrite, 0);
  EXPECT_TRUE(stU().sTexte10.bEstVide());
  // The second extended form: flags, number, short text, text 69, extended.
  CanalNeuf();
  m_pclCanal->Annonce(44);
  m_pclCanal->Annonce(110);
  STReponseScriptee st2;
  for (const char* psz : {"a", "b", "c"}) test::AjouteTexte(&st2.tabParties[0], psz);
  // A binary value of two bytes: the length 2, then 7 and 8. A reader that ignored the length
  // would take these bytes for the next text.
  test::Ajoute32(&st2.tabParties[0], 2);
  st2.tabParties[0].push_back(7);
  st2.tabParties[0].push_back(8);
  for (const char* psz : {"d", "e"}) test::AjouteTexte(&st2.tabParties[0], psz);
  // The flags as a u16 with its low byte first: 2, 0 is the value 2. Bit 0 is clear and bit 1 set,
  // hence tabNombre[0] at 0 and tabNombre[1] at 1 below.
  st2.tabParties[0].push_back(2);
  st2.tabParties[0].push_back(0);
  test::Ajoute32(&st2.tabParties[0], 77);
  for (const char* psz : {"AB", "t69", "long texte"}) test::AjouteTexte(&st2.tabParties[0], psz);
  m_pclCanal->AjouteReponse(st2);
  ASSERT_TRUE(m_pclTM->xbHInfoUtilisateur(pszCnx(), L"Luc"));
  EXPECT_EQ(m_pclCanal->m_tabRequetes.back().nCode, 1215u);
  EXPECT_EQ(stU().tabNombre[0], 0u);
  EXPECT_EQ(stU().tabNombre[1], 1u);
  EXPECT_EQ(stU().tabNombre[2], 77u);
  // The short text "AB" is packed with its first character in the lowest byte: 'A' is 0x41 and 'B'
  // is 0x42, which gives 0x4241.
  EXPECT_EQ(stU().llNombre, 0x4241u);
  EXPECT_STREQ(stU().sTexte9.pszGet(), L"t69");
  EXPECT_STREQ(stU().sTexte10.pszGet(), L"long texte");
  // Nothing found; a damaged reply.
  STReponseScriptee stRien;
  // A user that is not found is an answer, not an error: the call returns false and raises
  // nothing.
  stRien.byStatus = STReponseScriptee::kAUCUNE_LIGNE;
  m_pclCanal->AjouteReponse(stRien);
  EXPECT_FALSE(m_pclTM->xbHInfoUtilisateur(pszCnx(), L"Personne"));
  STReponseScriptee stCourt;
  // The part ends after its first text, so the fields due after it are missing. This raises 72326,
  // unlike the reply without rows above.
  stCourt.tabParties[0] = {'a', 0};
  m_pclCanal->AjouteReponse(stCourt);
  EXPECT_EQ(nErreurDe([&] { m_pclTM->xbHInfoUtilisateur(pszCnx(), L"Luc"); }), 72326u);
}

TEST_F(AdminServeur, ConnectedUsersOfATableAskItsServerForItsPhysicalName) {
  wchar_t* psz = nullptr;
  // Options need function 77, named by a table or a connection.
  EXPECT_EQ(nErreurDe([&] { m_pclTM->xHListeUtilisateurConnecte(L"Commande", L"", L"", 1, &psz); }), 73234u);
  EXPECT_EQ(nErreurDe([&] { m_pclTM->xHListeUtilisateurConnecte(L"Srv", L"", L"", 1, &psz); }), 73234u);
  // A table without server.
  EXPECT_EQ(nErreurDe([&] { m_pclTM->xHListeUtilisateurConnecte(L"Client", L"", L"", 0, &psz); }), 73225u);
  EXPECT_TRUE(m_pclCanal->m_tabRequetes.empty());
  ReponseTexte("Marc\tPoste1");
  // When a table is named, the two texts given are not what is sent: the second text of the body
  // holds the physical name "commande" from the analysis, not "ignoree".
  m_pclTM->xHListeUtilisateurConnecte(L"Commande", L"ignoree", L"ignoree", 0, &psz);
  ASSERT_NE(psz, nullptr);
  EXPECT_STREQ(psz, L"Marc\tPoste1");
  // The text comes as an array the caller owns, so each successful call needs its delete[].
  delete[] psz;
  ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 1u);
  EXPECT_EQ(m_pclCanal->m_tabRequetes[0].nCode, 1077u);
  CLecteurCorps cl(m_pclCanal->m_tabRequetes[0].tabParties[0]);
  cl.s();
  EXPECT_NE(cl.s().find("commande"), std::string::npos);
  // A connection sends the names as given; with 77 the options follow.
  m_pclCanal->Annonce(77);
  ReponseTexte("Luc");
  m_pclTM->xHListeUtilisateurConnecte(L"Srv", L"Base", L"T", 6, &psz);
  delete[] psz;
  // With function 77 announced the request becomes 1167 and has a u32 more, the options 6, behind
  // the two names.
  EXPECT_EQ(m_pclCanal->m_tabRequetes.back().nCode, 1167u);
  CLecteurCorps cl2(m_pclCanal->m_tabRequetes.back().tabParties[0]);
  EXPECT_EQ(cl2.s(), "Base");
  EXPECT_EQ(cl2.s(), "T");
  EXPECT_EQ(cl2.n32(), 6u);
}

TEST_F(AdminServeur, GroupsTakeTheirExtendedFormsWithFunction114) {
  stGROUPE& stG = m_pclContexte->stGetGroupe();
  Texte(&stG.tabTexte[0], L"Compta");
  Texte(&stG.tabTexte[3], L"long");
  // The refused change comes before any reply is scripted. The third text is emptied next, and the
  // same server without function 114 then takes the older form.
  EXPECT_EQ(nErreurDe([&] { m_pclTM->xHModifieGroupe(L"Srv", L"Ancien"); }), 73234u);
  Texte(&stG.tabTexte[3], L"");
  Succes();
  m_pclTM->xHAjouteGroupe(L"Srv");
  EXPECT_EQ(m_pclCanal->m_tabRequetes.back().nCode, 1073u);
  Succes();
  m_pclTM->xHSupprimeGroupe(L"Srv", L"Compta");
  EXPECT_EQ(m_pclCanal->m_tabRequetes.back().nCode, 1074u);
  EXPECT_EQ(CLecteurCorps(m_pclCanal->m_tabRequetes.back().tabParties[0]).n32(), 1u);
  m_pclCanal->Annonce(114);
  STReponseScriptee st;
  for (const char* psz : {"un", "deux", "trois"}) test::AjouteTexte(&st.tabParties[0], psz);
  m_pclCanal->AjouteReponse(st);
  // The three texts of the reply go to tabTexte[1] to [3], and the name asked for goes to
  // tabTexte[0], in place of "Compta".
  ASSERT_TRUE(m_pclTM->xbHInfoGroupe(L"Srv", L"Paie"));
  EXPECT_EQ(m_pclCanal->m_tabRequetes.back().nCode, 1232u);
  EXPECT_STREQ(stG.tabTexte[0].pszGet(), L"Paie");
  EXPECT_STREQ(stG.tabTexte[3].pszGet(), L"trois");
  Texte(&stG.tabTexte[3], L"long");
  Succes();
  // The change sends the name to look for, then the record as it stands. Both are "Paie" because
  // the read above put that name in the record; "un" and "deux" come from the same reply, and only
  // "long" was written since.
  m_pclTM->xHModifieGroupe(L"Srv", L"Paie");
  EXPECT_EQ(m_pclCanal->m_tabRequetes.back().nCode, 1231u);
  CLecteurCorps cl(m_pclCanal->m_tabRequetes.back().tabParties[0]);
  EXPECT_EQ(cl.s(), "Paie");
  EXPECT_EQ(cl.s(), "Paie");
  EXPECT_EQ(cl.s(), "un");
  EXPECT_EQ(cl.s(), "deux");
  EXPECT_EQ(cl.s(), "long");
}

// A group's third text travels only in the forms of function 114: any
// text that is not empty takes them, refused before anything is sent by a
// server without it; an empty one keeps the older forms.
TEST_F(AdminServeur, AGroupsThirdTextOfAnyLengthTakesTheFormThatCarriesIt) {
  // One case: the group's third text, whether function 114 is announced, whether the group is
  // changed or added, and the request expected.
  struct STCas {
    const char* pszTexte;
    bool bFonction114;
    bool bModifie;
    u32 nRequete;  // 0: 73234 and nothing sent
  };
  // Without a third text an add is 1073 and a change 1075, with or without the function for the
  // add. With one they are 1230 and 1231. Texts of 1, 3 and 4 characters stand side by side to
  // show that the length plays no part.
  const STCas tabCas[] = {
      {"", false, false, 1073},  {"", true, false, 1073},   {"a", true, false, 1230},  {"abc", true, false, 1230},
      {"abcd", true, false, 1230}, {"a", false, false, 0},  {"abc", false, false, 0},  {"", false, true, 1075},
      {"ab", true, true, 1231},  {"ab", false, true, 0},    {"long", true, true, 1231},
  };
  stGROUPE& stG = m_pclContexte->stGetGroupe();
  for (const STCas& st : tabCas) {
    const std::string sCas = std::string(st.pszTexte) + (st.bModifie ? " change" : " add");
    CanalNeuf();
    if (st.bFonction114) m_pclCanal->Annonce(114);
    // The record is shared by the cases, so its four texts are written anew in each one, the empty
    // third text included.
    Texte(&stG.tabTexte[0], L"Compta");
    Texte(&stG.tabTexte[1], L"un");
    Texte(&stG.tabTexte[2], L"deux");
    Texte(&stG.tabTexte[3], std::wstring(st.pszTexte, st.pszTexte + std::strlen(st.pszTexte)));
    const auto Envoie = [&] {
      if (st.bModifie) {
        m_pclTM->xHModifieGroupe(pszCnx(), L"Paie");
      } else {
        m_pclTM->xHAjouteGroupe(pszCnx());
      }
    };
    if (st.nRequete == 0) {
      EXPECT_EQ(nErreurDe(Envoie), 73234u) << sCas;
      EXPECT_TRUE(m_pclCanal->m_tabRequetes.empty()) << sCas;
      continue;
    }
    Succes();
    Envoie();
    ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 1u) << sCas;
    EXPECT_EQ(m_pclCanal->m_tabRequetes[0].nCode, st.nRequete) << sCas;
    CLecteurCorps cl(m_pclCanal->m_tabRequetes[0].tabParties[0]);
    if (st.bModifie) EXPECT_EQ(cl.s(), "Paie") << sCas;
    EXPECT_EQ(cl.s(), "Compta") << sCas;
    EXPECT_EQ(cl.s(), "un") << sCas;
    EXPECT_EQ(cl.s(), "deux") << sCas;
    // The older forms end after "deux". These two add the third text, and the end of the body is
    // checked for both kinds.
    if (st.nRequete == 1230 || st.nRequete == 1231) EXPECT_EQ(cl.s(), st.pszTexte) << sCas;
    EXPECT_EQ(cl.nReste(), 0u) << sCas;
  }
}

TEST_F(AdminServeur, DatabaseListsCheckTheirOptionsAndTheServersFunction) {
  // A value that is not null, there only to show that the refused call sets the pointer to null.
  // It points to nothing and must be neither read nor deleted.
  wchar_t* psz = reinterpret_cast<wchar_t*>(1);
  // The options are checked before the server's functions: 0 gives 72302 on any server, while 512
  // is valid but gives 73234 until function 45 is announced. 256 needs no function here.
  EXPECT_EQ(nErreurDe([&] { m_pclTM->xHListeBaseDeDonnees(&psz, L"Srv", 0); }), 72302u);
  EXPECT_EQ(psz, nullptr);
  EXPECT_EQ(nErreurDe([&] { m_pclTM->xHListeBaseDeDonnees(&psz, L"Srv", 512); }), 73234u);
  EXPECT_TRUE(m_pclCanal->m_tabRequetes.empty());
  ReponseTexte("Compta\r\nPaie");
  m_pclTM->xHListeBaseDeDonnees(&psz, L"Srv", 256);
  ASSERT_NE(psz, nullptr);
  EXPECT_STREQ(psz, L"Compta\r\nPaie");
  delete[] psz;
  EXPECT_EQ(m_pclCanal->m_tabRequetes.back().nCode, 1062u);
  m_pclCanal->Annonce(45);
  ReponseTexte("Compta");
  m_pclTM->xHListeBaseDeDonnees(&psz, L"Srv", 512);
  EXPECT_EQ(m_pclCanal->m_tabRequetes.back().nCode, 1114u);
  delete[] psz;
  // A name that is no connection gives 72901; the option is one that succeeded above, so only the
  // name can be the cause.
  EXPECT_EQ(nErreurDe([&] { m_pclTM->xHListeBaseDeDonnees(&psz, L"Inconnue", 256); }), 72901u);
}

TEST_F(AdminServeur, AFailingServerInformationGivesNoTextAndTheServersError) {
  wchar_t* psz = nullptr;
  // A refused option raises here, before the exchange. The 73225 further down comes from the
  // server's reply, after one request has gone out.
  EXPECT_EQ(nErreurDe([&] { m_pclTM->xHInfoServeur(L"Srv", 0x2000, &psz); }), 72302u);
  EXPECT_TRUE(m_pclCanal->m_tabRequetes.empty());
  _CXErrorModule7 clServeur;
  clServeur.SetUserError(&gstMyModuleInfo7, 73225u);
  m_pclCanal->AjouteReponse(CCanalServeurScripte::stReponseErreur(clServeur));
  // Starts from a value that is not null, so that the null found afterwards comes from the failing
  // call itself.
  psz = reinterpret_cast<wchar_t*>(1);
  EXPECT_EQ(nErreurDe([&] { m_pclTM->xHInfoServeur(L"Srv", 1, &psz); }), 73225u);
  EXPECT_EQ(psz, nullptr);
  ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 1u);
  EXPECT_EQ(m_pclCanal->m_tabRequetes[0].nCode, 1080u);
  EXPECT_EQ(CLecteurCorps(m_pclCanal->m_tabRequetes[0].tabParties[0]).n32(), 1u);
}

TEST_F(AdminServeur, BansGoWithTheDefaultDatabaseAndTwoConnectionsOnOneClientHearTheStationOnce) {
  Succes();
  // A null name stands for the connection's default database, which the body of the first request
  // is compared with below.
  m_pclTM->xHInterditAccesBaseDeDonnees(L"Srv", nullptr);
  Succes();
  m_pclTM->xFinHInterditAccesBaseDeDonnees(L"Srv", L"Paie");
  ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 2u);
  CLecteurCorps cl0(m_pclCanal->m_tabRequetes[0].tabParties[0]);
  const CNAQBConnectionDescription* pclDesc = m_pclTM->xpclGetConnectionCS(L"Srv")->pclGetDescription();
  const std::wstring sDefaut = pclDesc->pszGetConnectionDefaultDataBase();
  EXPECT_EQ(cl0.s(), std::string(sDefaut.begin(), sDefaut.end()));
  // Both calls send the same shape, a name and a byte: 1 starts the ban and 0 ends it.
  EXPECT_EQ(cl0.n8(), 1u);
  CLecteurCorps cl1(m_pclCanal->m_tabRequetes[1].tabParties[0]);
  EXPECT_EQ(cl1.s(), "Paie");
  EXPECT_EQ(cl1.n8(), 0u);
  // A second connection to the same server shares its client.
  m_pclTM->xOpenConnection(L"Deux", L"Moi", L"Pw", pclDesc->pszGetConnectionDataBase(), L"Base", L"VornixQB7", -1,
                           nullptr, 0);
  // Emptied so that the counts below start from zero after the opening of the second connection.
  m_pclCanal->m_tabRequetes.clear();
  m_pclTM->HPosteCS(L"Poste1");
  EXPECT_TRUE(m_pclCanal->m_tabRequetes.empty());  // without function 75
  m_pclCanal->Annonce(75);
  // One reply for one expected request: the walk over the connections must send to the shared
  // client once, although two connections lead to it.
  Succes();
  m_pclTM->HPosteCS(L"Poste1");
  ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 1u);
  EXPECT_EQ(m_pclCanal->m_tabRequetes[0].nCode, 1164u);
  CLecteurCorps cl(m_pclCanal->m_tabRequetes[0].tabParties[0]);
  EXPECT_EQ(cl.n32(), 3u);
  EXPECT_EQ(cl.s(), "Poste1");
}

TEST_F(AdminServeur, SQLTextGoesInTheFormTheServerTakes) {
  // The character U+4E2D is the last but one, before the closing quote. It shows which forms keep
  // the text and which lose characters on the way.
  const wchar_t* pszTexte = L"SELECT * FROM Commande WHERE Nom='\u4E2D'";
  struct STCas {
    std::vector<int> tabFonctions;
    u32 nRequete;
  };
  // Function 108 comes first, 86 next, and 1083 is left for a server with neither. The first row
  // announces both, to show that 108 wins.
  const STCas tabCas[] = {{{108, 86}, 1213}, {{86}, 1187}, {{}, 1083}};
  // The mixed form comes from the SQL library's conversion.
  test::CFakeRequeteManager clSQL;
  for (const STCas& st : tabCas) {
    CanalNeuf();
    for (int n : st.tabFonctions) m_pclCanal->Annonce(n);
    Succes();
    CVJBuffer clParties;
    const u8 abParties[] = {9, 8};
    // Two arbitrary bytes that stand for the parts already serialized. They must come out
    // unchanged right behind the text.
    clParties.Set(abParties, 2);
    CVJBuffer clReponse;
    _CXErrorModule7 clErreur;
    CNAQBConnection* pclCnx = m_pclTM->xpclGetConnectionCS(pszCnx());
    EXPECT_EQ(m_pclTM->__dwSendQueryToServer(pclCnx, L"R", pszTexte, 4, clParties, &clReponse, &clErreur), 1u);
    ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 1u);
    EXPECT_EQ(m_pclCanal->m_tabRequetes[0].nCode, st.nRequete);
    CLecteurCorps cl(m_pclCanal->m_tabRequetes[0].tabParties[0]);
    EXPECT_EQ(cl.n32(), 3u);
    EXPECT_EQ(cl.s(), "R");
    EXPECT_EQ(cl.n32(), 4u);
    // The unit depends on the form: characters of two bytes each in 1213, bytes in the two others.
    const u32 n = cl.n32();
    if (st.nRequete == 1213) {
      // The text unchanged, its character outside Windows-1252 included.
      ASSERT_EQ(n, std::wcslen(pszTexte));
      const std::vector<u8> tab = cl.tab(2 * n);
      // The last but one character starts at byte 2 * (n - 2). Its code 0x4E2D is sent low byte
      // first, so 0x2D and then 0x4E.
      EXPECT_EQ(tab[2 * (n - 2)], 0x2D);
      EXPECT_EQ(tab[2 * (n - 2) + 1], 0x4E);
    } else {
      // The mixed form: its flags (8-bit in the code page), then the text.
      const std::vector<u8> tab = cl.tab(n);
      // Form 1187 has a flags byte in front, counted in the length; 1083 starts with the text
      // itself. In both, the character outside the code page has become '?'.
      const std::size_t nDebut = st.nRequete == 1187 ? 1 : 0;
      if (nDebut == 1) EXPECT_EQ(tab[0], 0u);
      EXPECT_EQ(std::string(tab.begin() + static_cast<long>(nDebut), tab.end()),
                "SELECT * FROM Commande WHERE Nom='?'");
    }
    EXPECT_EQ(cl.n8(), 9u);
    EXPECT_EQ(cl.n8(), 8u);
  }
}

TEST_F(AdminServeur, NativeQueriesAreNumberedFromOneUntilTheNumbersRunOut) {
  EXPECT_EQ(m_pclTM->__xnNextNativeQueryId(), 1u);
  EXPECT_EQ(m_pclTM->__xnNextNativeQueryId(), 2u);
  // Brings the counter close to its end: after 0xFFFFFFFD comes 0xFFFFFFFE, and the next call
  // raises 72327. The failing call leaves the last number as it was, so 0xFFFFFFFF is not given
  // out.
  m_pclTM->__SetLastNativeQueryId(0xFFFFFFFDu);
  EXPECT_EQ(m_pclTM->__xnNextNativeQueryId(), 0xFFFFFFFEu);
  EXPECT_EQ(nErreurDe([&] { m_pclTM->__xnNextNativeQueryId(); }), 72327u);
  EXPECT_EQ(m_pclTM->nGetLastNativeQueryId(), 0xFFFFFFFEu);
}

TEST_F(AdminServeur, AServerQueryOverAServerTableAndALocalOneIsRefusedBeforeSending) {
  // Two ways for tables not to fit one server query: Client has no server, and Stock is on a
  // server other than that of Commande. Both give the same error.
  for (const std::vector<std::wstring>& tab :
       {std::vector<std::wstring>{L"Commande", L"Client"}, std::vector<std::wstring>{L"Commande", L"Stock"}}) {
    m_pclCanal->m_tabRequetes.clear();
    const test::STErreurDe st = test::stErreurDe(
        [&] { m_pclTM->__xpclInitNewQueryCSTables(L"MaRequete", nullptr, 0, L"SELECT 1", nullptr, tab); });
    EXPECT_EQ(st.nCode, 73212u);
    EXPECT_TRUE(m_pclCanal->m_tabRequetes.empty());
  }
  // The error left the call by an exception, and the depth is back at 0: each entry into the
  // section was undone on the way out.
  EXPECT_EQ(m_pclTM->nGetCriticalDepth(), 0);
}

TEST_F(AdminServeur, AServerQueryDescribesEachDistinctTableOnce) {
  m_pclCanal->Annonce(122);
  CCorpsClientServeur clRequete;
  clRequete.InitSerialisation();
  CNAQBConnection* pclCnx = nullptr;
  std::vector<CNAQBConnection*> tabCnx;
  // The third name is the first one in another case, so it is the same table. Three names give two
  // descriptions and two table connections.
  m_pclTM->__xCheckAndSerializeQuery(L"Q", {L"Commande", L"Produit", L"commande"}, &pclCnx, &tabCnx, &clRequete);
  ASSERT_NE(pclCnx, nullptr);
  EXPECT_EQ(tabCnx.size(), 2u);
  // The body has to be closed before a part can be read from it.
  ASSERT_TRUE(clRequete.bTermineSerialisation());
  CVJBuffer clPartie;
  ASSERT_TRUE(CCorpsClientServeur::s_bLitPartie(clRequete.clGetCorps().pGetBuffer(),
                                                clRequete.clGetCorps().dwGetSize(), 0, &clPartie));
  std::vector<u8> tab(clPartie.pGetBuffer(), clPartie.pGetBuffer() + clPartie.dwGetSize());
  CLecteurCorps cl(tab);
  EXPECT_EQ(cl.n32(), 2u);
  EXPECT_EQ(cl.n8(), 0u);  // the tables decide
  EXPECT_EQ(cl.n8(), 1u);  // a name follows
  EXPECT_EQ(cl.s(), "Commande");
  EXPECT_EQ(cl.n8(), 33u);  // the first byte of a description
  // The call hands over a reference for each entry of the list and one more for pclCnx. All of
  // them are given back here, even where they concern the same connection.
  for (CNAQBConnection* pcl : tabCnx) pcl->dwRelease();
  pclCnx->dwRelease();
}

TEST_F(AdminServeur, AServerQueryOnANamedConnectionSendsNoTablesAndANoRowsReplyKeepsTheLastIdOnMinusOne) {
  m_pclCanal->Annonce(108);
  m_pclCanal->Annonce(29);
  m_pclCanal->Annonce(38);
  CNAQBConnectionDescription* pclDesc = m_pclTM->xpclGetConnectionCS(L"Srv")->pclGetDescription();
  // Builds the reply in reading order: the last identifier as 8 bytes, low byte first (0x100 gives
  // 0, 1, then six zeros), the record count 5, then the number of tables and their names. The
  // count and the names are there because functions 29 and 38 are announced.
  const auto Reponse = [&](i64 ll, std::vector<const char*> tabTables) {
    STReponseScriptee st;
    st.byStatus = STReponseScriptee::kAUCUNE_LIGNE;
    for (int i = 0; i < 8; ++i) st.tabParties[0].push_back(static_cast<u8>(static_cast<u64>(ll) >> (8 * i)));
    test::Ajoute32(&st.tabParties[0], 5);
    test::Ajoute32(&st.tabParties[0], static_cast<u32>(tabTables.size()));
    for (const char* psz : tabTables) test::AjouteTexte(&st.tabParties[0], psz);
    m_pclCanal->AjouteReponse(st);
  };
  Reponse(0x100, {});
  EXPECT_EQ(m_pclTM->__xpclInitNewQueryCSTables(L"Q", pclDesc, 0, L"UPDATE Commande SET X=1", nullptr, {}),
            nullptr);
  EXPECT_EQ(m_pclTM->vllGetLastInsertIdAuto(), 0x100);
  EXPECT_EQ(m_pclContexte->nGetNbEnrTraiteRequete(), 5u);
  // The identifier -1 means that the statement produced none. The 0x100 of the statement before
  // must then remain.
  Reponse(-1, {"Commande"});
  EXPECT_EQ(m_pclTM->__xpclInitNewQueryCSTables(L"Q", pclDesc, 0, L"UPDATE Commande SET X=2", nullptr, {}),
            nullptr);
  EXPECT_EQ(m_pclTM->vllGetLastInsertIdAuto(), 0x100);
  EXPECT_EQ(m_pclTM->nGetCriticalDepth(), 0);
  ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 2u);
  EXPECT_EQ(m_pclCanal->m_tabRequetes[1].nCode, 1213u);
  // After the text: part 1 holds u32 0 and the explicit byte 1.
  CLecteurCorps cl(m_pclCanal->m_tabRequetes[1].tabParties[0]);
  cl.n32();
  cl.s();
  cl.n32();
  // Skips the text, whose length counts characters of two bytes. The connection was named, so no
  // table list was needed to find it.
  cl.tab(2 * cl.n32());
  EXPECT_EQ(cl.n32(), 3u);  // parts
  EXPECT_EQ(cl.n32(), 5u);  // part 1's length
  EXPECT_EQ(cl.n32(), 0u);
  EXPECT_EQ(cl.n8(), 1u);
  // The server's error names the database.
  _CXErrorModule7 clServeur;
  clServeur.SetUserError(&gstMyModuleInfo7, 73225u);
  m_pclCanal->AjouteReponse(CCanalServeurScripte::stReponseErreur(clServeur));
  EXPECT_EQ(nErreurDe([&] { m_pclTM->__xpclInitNewQueryCSTables(L"Q", pclDesc, 0, L"X", nullptr, {}); }), 73225u);
  EXPECT_EQ(m_pclTM->nGetCriticalDepth(), 0);
}

TEST_F(AdminServeur, AServerQueryOfTextSendsItsParameterRecordInPartThree) {
  m_pclCanal->Annonce(108);
  CNAQBConnectionDescription* pclDesc = m_pclTM->xpclGetConnectionCS(L"Srv")->pclGetDescription();
  const auto SansLignes = [&] {
    STReponseScriptee st;
    // Eight bytes 0xFF make the identifier -1. Neither 29 nor 38 is announced here, so the reply
    // ends there.
    st.byStatus = STReponseScriptee::kAUCUNE_LIGNE;
    for (int i = 0; i < 8; ++i) st.tabParties[0].push_back(0xFF);
    m_pclCanal->AjouteReponse(st);
  };
  // Part 3 of the last request, after the text, parts 1 and 2.
  const auto Partie3 = [&] {
    CLecteurCorps cl(m_pclCanal->m_tabRequetes.back().tabParties[0]);
    cl.n32();
    cl.s();
    cl.n32();
    cl.tab(2 * cl.n32());
    EXPECT_EQ(cl.n32(), 3u);
    cl.tab(cl.n32());
    cl.tab(cl.n32());
    return cl.tab(cl.n32());
  };
  SansLignes();
  EXPECT_EQ(m_pclTM->__xpclInitNewQueryCSTables(L"Q", pclDesc, 0, L"UPDATE Commande SET X=1", nullptr, {}),
            nullptr);
  // Without parameters the part is not empty: it holds the single byte 0, which says that no
  // record follows.
  EXPECT_EQ(Partie3(), std::vector<u8>{0});

  // Gives the reference back when the scope ends, also when an assertion leaves the test early.
  struct STRelache {
    CQueryParametersValue* pcl;
    ~STRelache() { pcl->dwRelease(); }
  };
  auto* pclParametres = new CQueryParametersValue(L"Q");
  pclParametres->AddRef();
  const STRelache stTenue{pclParametres};
  const CAny clValeur = test::AnyEntier32(0x1234);
  pclParametres->xSetParameterValue(L"pA", &clValeur);
  SansLignes();
  EXPECT_EQ(m_pclTM->__xpclInitNewQueryCSTables(L"Q", pclDesc, 0, L"UPDATE Commande SET X={pA}", pclParametres, {}),
            nullptr);
  const std::vector<u8> tab = Partie3();
  // u8 1, then the record: u32 count 1, u32 flags (an input parameter),
  // the name in the 8-bit form of a server without Unicode texts, the
  // value in the server's form.
  ASSERT_GE(tab.size(), 12u);
  EXPECT_EQ(std::vector<u8>(tab.begin(), tab.begin() + 12),
            (std::vector<u8>{1, 1, 0, 0, 0, 3, 0, 0, 0, 'p', 'A', 0}));
  const CQBClient::CPair clPair(m_pclCanal);
  CVJBuffer clForme(0, 64);
  ASSERT_TRUE(pclParametres->bSerializeCS(&clForme, &clPair, 0));
  // Behind the leading byte, the part must be the same bytes as the record serialized for the same
  // client pair.
  EXPECT_EQ(std::vector<u8>(tab.begin() + 1, tab.end()),
            std::vector<u8>(clForme.pGetBuffer(), clForme.pGetBuffer() + clForme.dwGetSize()));
  // What the server reads back is the value given.
  auto* pclLu = new CQueryParametersValue();
  pclLu->AddRef();
  const STRelache stTenueLu{pclLu};
  CVJBuffer clRelu(0, 64);
  // Takes the part without its leading byte, which is not part of the record. The position then
  // goes back to the start, where the reading begins.
  clRelu.Set(tab.data() + 1, static_cast<unsigned long>(tab.size() - 1));
  clRelu.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  ASSERT_TRUE(pclLu->bDeserializeCS(&clRelu, &clPair, 0));
  // Read back under "PA" although it was set as "pA": the name is found whatever its case.
  EXPECT_EQ(test::Lit<i32>(*pclLu->xpclGetParameterValue(L"PA", false)), 0x1234);
  EXPECT_EQ(m_pclTM->nGetCriticalDepth(), 0);
}

TEST_F(AdminServeur, AQueryLockAtDepthTwoParsesOutsideTheSectionAndLeavesDepthTwoAlsoWhenTheParseFails) {
  test::CFakeRequeteManager clSQL;
  const test::CPiloteNatifDuTest clPilote;
  test::CFakeInformationParseur clInformation;
  clSQL.m_piInformation = &clInformation;
  // Called by the fake library when it parses. The depth it notes is the one the library runs
  // under, which the test cannot see from outside.
  clSQL.m_fnProfondeur = [](ITableManager* pi) { return static_cast<CTableManager*>(pi)->nGetCriticalDepth(); };
  auto* pclDesc = new CNAQBConnectionDescription(L"Native", 3);
  pclDesc->dwAddRef();
  const CTenueReference<CNAQBConnectionDescription> refDesc(pclDesc, true);
  // The driver held by the test keeps its library loaded, its state read.
  const CHashNativeDriver::CEmprunt clGarde(gpclQBManager->clGetDrivers(), CHashNativeDriver::nGetNumNativeDll(3));
  m_pclTM->__IncreaseCritical();
  m_pclTM->__IncreaseCritical();
  m_pclTM->xSQLBloqueRequete(pclDesc, 0, L"SELECT * FROM Client", L"V");
  EXPECT_EQ(m_pclTM->nGetCriticalDepth(), 2);
  // The test holds the section twice, yet the parse ran at depth 0, and the depth is 2 again
  // afterwards. Giving back one level only would show as 1 here.
  EXPECT_EQ(clSQL.m_tabProfondeurs, std::vector<int>{0});
  test_driver::STEtatDriverTest* pstDriver = test::CPiloteNatifDuTest::pstEtatDriver();
  ASSERT_NE(pstDriver, nullptr);
  EXPECT_EQ(pstDriver->nVerrous, 1);
  // The information the library gave with the count 0 was held while the
  // driver locked, then given back.
  EXPECT_EQ(clInformation.m_nRelaches, 1);
  EXPECT_EQ(clInformation.dwGetRefCount(), 0u);
  // Mode 4: parsed without the context's tables.
  m_pclTM->xSQLBloqueRequete(pclDesc, 4, L"SELECT * FROM Client", L"V");
  ASSERT_FALSE(clSQL.m_tabAppelsRequetes.empty());
  EXPECT_EQ(clSQL.m_tabAppelsRequetes.back().piTables, nullptr);
  EXPECT_EQ(clSQL.m_tabAppelsRequetes.back().sTexte, L"SELECT * FROM Client");
  // The parse now fails. The depth must still come back to 2, and the driver's count of locks
  // stays at 2, as the driver is not reached.
  clSQL.m_nErreur = 70114;
  EXPECT_EQ(nErreurDe([&] { m_pclTM->xSQLBloqueRequete(pclDesc, 0, L"SELECT", L"V"); }), 70114u);
  EXPECT_EQ(m_pclTM->nGetCriticalDepth(), 2);
  EXPECT_EQ(pstDriver->nVerrous, 2);
  m_pclTM->__DecreaseCritical();
  m_pclTM->__DecreaseCritical();
  // A table lock, and the driver's refusal raised; the driver given back.
  const int nRefs = pstDriver->nRefs;
  m_pclTM->xSQLBloqueTable(pclDesc, L"CLIENTS");
  EXPECT_EQ(pstDriver->nVerrous, 3);
  // The driver now refuses the lock. The error is raised as 72326, and the count of references
  // checked below shows that the driver was given back on this path too.
  pstDriver->nCodeRefusDriver = 9;
  EXPECT_EQ(nErreurDe([&] { m_pclTM->xSQLBloqueTable(pclDesc, L"CLIENTS"); }), 72326u);
  pstDriver->nCodeRefusDriver = 0;
  EXPECT_EQ(pstDriver->nRefs, nRefs);
}

TEST_F(AdminServeur, TheSQLLibrarysServerQueryTakesTheTablesOfItsStatement) {
  test::CFakeCommandeSql clCommande;
  clCommande.m_tabTables.Ajoute(L"Commande");
  clCommande.m_tabTables.Ajoute(L"Client");
  // Not null on purpose: the failing call must overwrite it. The error comes back through clErreur
  // and the result false, without an exception.
  IDataAccess* piSortie = reinterpret_cast<IDataAccess*>(1);
  _CXErrorModule7 clErreur;
  EXPECT_FALSE(m_pclTM->vbCreateQueryAccessCS(&piSortie, L"Q", 0, L"SELECT", &clCommande, &clErreur));
  EXPECT_EQ(clErreur.nGetUserErrorCode(), 73212u);
  EXPECT_EQ(piSortie, nullptr);
  EXPECT_TRUE(m_pclCanal->m_tabRequetes.empty());
  // Without a statement the text is parsed (outside the section).
  test::CFakeRequeteManager clSQL;
  test::CFakeCommandeSql clParse;
  clParse.m_tabTables.Ajoute(L"Produit");
  clSQL.m_piCommande = &clParse;
  // The section is entered once below. The parse must see depth 0, and the depth must be 1 again
  // on return.
  clSQL.m_fnProfondeur = [](ITableManager* pi) { return static_cast<CTableManager*>(pi)->nGetCriticalDepth(); };
  STReponseScriptee st;
  st.byStatus = STReponseScriptee::kAUCUNE_LIGNE;
  for (int i = 0; i < 8; ++i) st.tabParties[0].push_back(0xFF);
  m_pclCanal->AjouteReponse(st);
  m_pclTM->__IncreaseCritical();
  // No description is given: the table Produit found by the parse leads to Srv, and the request
  // does arrive on that channel.
  EXPECT_EQ(m_pclTM->__xpclInitNewQueryCS(L"Q", nullptr, 0, L"DELETE FROM Produit", nullptr, nullptr), nullptr);
  EXPECT_EQ(m_pclTM->nGetCriticalDepth(), 1);
  m_pclTM->__DecreaseCritical();
  EXPECT_EQ(clSQL.m_tabProfondeurs, std::vector<int>{0});
  ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 1u);
  EXPECT_EQ(m_pclCanal->m_tabRequetes[0].nCode, 1083u);
}

TEST_F(AdminServeur, ACompiledQueryCarriesItsConnectionInTheServersErrorAndAnOldServerGetsItsSQLText) {
  CNAQBConnection* pclCnx = m_pclTM->xpclGetConnectionCS(L"Srv");
  const u8 abCompile[] = {1, 2, 3};
  CVJBuffer clCompile;
  clCompile.Set(abCompile, 3);
  _CXErrorModule7 clServeur;
  clServeur.SetUserError(&gstMyModuleInfo7, 73225u);
  m_pclCanal->AjouteReponse(CCanalServeurScripte::stReponseErreur(clServeur));
  // Caught by hand, as the code alone is not enough: the exception must also carry the connection
  // in its pointer information.
  try {
    m_pclTM->__xpclInitNewQueryCS(L"Q", pclCnx, 0, clCompile, 0, nullptr);
    ADD_FAILURE();
  } catch (const CXError& cl) {
    EXPECT_EQ(cl.nGetUserErrorCode(), 73225u);
    const void* p = nullptr;
    ASSERT_TRUE(cl.bGetInfo(CXError::EIT_POINTEUR, &p));
    EXPECT_EQ(p, pclCnx);
  }
  ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 1u);
  EXPECT_EQ(m_pclCanal->m_tabRequetes[0].nCode, 1013u);
  CLecteurCorps cl(m_pclCanal->m_tabRequetes[0].tabParties[0]);
  EXPECT_EQ(cl.n32(), 3u);  // the context
  ASSERT_EQ(cl.n32(), 3u);
  EXPECT_EQ(cl.tab(3), (std::vector<u8>{1, 2, 3}));
  EXPECT_EQ(cl.s(), "Q");
  // A server without Unicode texts gets the query as SQL text, in the
  // mode the SQL library gave.
  test::CFakeRequeteManager clSQL;
  clSQL.m_sCodeSQL = L"DELETE FROM Commande";
  clSQL.m_nModeCodeSQL = 8;
  STReponseScriptee st;
  st.byStatus = STReponseScriptee::kAUCUNE_LIGNE;
  for (int i = 0; i < 8; ++i) st.tabParties[0].push_back(0xFF);
  m_pclCanal->AjouteReponse(st);
  EXPECT_EQ(m_pclTM->__xpclInitNewQueryCS16(&clSQL, L"Q", pclCnx, 0, clCompile, 0, nullptr), nullptr);
  ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 2u);
  EXPECT_EQ(m_pclCanal->m_tabRequetes[1].nCode, 1083u);
  CLecteurCorps cl2(m_pclCanal->m_tabRequetes[1].tabParties[0]);
  cl2.n32();
  EXPECT_EQ(cl2.s(), "Q");
  // The mode sent is the 8 that came with the SQL text, not the 0 of the call.
  EXPECT_EQ(cl2.n32(), 8u);
  // The length of "DELETE FROM Commande": 6 + 1 + 4 + 1 + 8 = 20 characters, with no flags byte in
  // this form.
  EXPECT_EQ(cl2.n32(), 20u);
  // A failed conversion raises the SQL library's error.
  clSQL.m_nErreur = 70114;
  EXPECT_EQ(nErreurDe([&] { m_pclTM->__xpclInitNewQueryCS16(&clSQL, L"Q", pclCnx, 0, clCompile, 0, nullptr); }),
            70114u);
  // The conversion fails before the exchange, so the two earlier requests are still the only ones.
  EXPECT_EQ(m_pclCanal->m_tabRequetes.size(), 2u);
}

TEST_F(AdminServeur, AStatementWithoutRowsDropsTheClientCacheOfEveryTableTheServerNames) {
  // Function 38 without 29: the names follow the identifier directly, with no record count between
  // them.
  m_pclCanal->Annonce(38);
  auto* pclCommande = new CCachePage();
  auto* pclProduit = new CCachePage();
  pclCommande->dwAddRef();
  pclProduit->dwAddRef();
  CCacheClient::RegisterPageForCopyOfContext(pclCommande, L"Commande");
  CCacheClient::RegisterPageForCopyOfContext(pclProduit, L"Produit");
  // Both pages are marked as filled, so that a cleared flag can only come from the statement.
  pclCommande->SetFlags(CCachePage::kPAGE_REMPLIE);
  pclProduit->SetFlags(CCachePage::kPAGE_REMPLIE);
  STReponseScriptee st;
  st.byStatus = STReponseScriptee::kAUCUNE_LIGNE;
  for (int i = 0; i < 8; ++i) st.tabParties[0].push_back(0xFF);
  test::Ajoute32(&st.tabParties[0], 1);
  // In another case than the registered "Commande", which must be found all the same.
  test::AjouteTexte(&st.tabParties[0], "COMMANDE");
  // A known value to start from: the reply's identifier is -1, so the 7 must be unchanged at the
  // end.
  m_pclContexte->SetLastIdAuto(7);
  m_pclCanal->AjouteReponse(st);
  CNAQBConnectionDescription* pclDesc = m_pclTM->xpclGetConnectionCS(L"Srv")->pclGetDescription();
  EXPECT_EQ(m_pclTM->__xpclInitNewQueryCSTables(L"Q", pclDesc, 0, L"UPDATE Commande SET X=1", nullptr, {}),
            nullptr);
  // The named table's page is emptied where it stands, still reachable.
  EXPECT_EQ(pclCommande->byGetFlags() & CCachePage::kPAGE_REMPLIE, 0);
  EXPECT_NE(pclProduit->byGetFlags() & CCachePage::kPAGE_REMPLIE, 0);
  EXPECT_EQ(CCacheClient::nGetPageCount(L"Commande"), 1u);
  EXPECT_EQ(m_pclTM->vllGetLastInsertIdAuto(), 7);
  // The pages are registered through static functions and would outlast the test. They leave the
  // cache before the test drops its own references.
  CCacheClient::RemovePage(pclCommande);
  CCacheClient::RemovePage(pclProduit);
  pclCommande->dwRelease();
  pclProduit->dwRelease();
}

TEST(ReponseSansLignes, TheReaderTakesTheFieldsTheServersFunctionsAnnounce) {
  CCanalServeurScripte clCanal;
  const CQBClient::CPair clPair(&clCanal);
  // Frames the bytes as a body of one part: u32 1, the length, the content. The length is worked
  // out each time, so a shortened part below has a correct frame and fails only in its content.
  const auto Corps = [](const std::vector<u8>& tabPartie) {
    std::vector<u8> tab;
    test::Ajoute32(&tab, 1);
    test::Ajoute32(&tab, static_cast<u32>(tabPartie.size()));
    tab.insert(tab.end(), tabPartie.begin(), tabPartie.end());
    return tab;
  };
  std::vector<u8> tabPartie = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  CTableManager::STReponseSansLignes st;
  std::vector<u8> tab = Corps(tabPartie);
  ASSERT_TRUE(CTableManager::s_bLitReponseSansLignes(&clPair, tab.data(), tab.size(), &st));
  EXPECT_EQ(st.llDernierIdAuto, -1);
  EXPECT_FALSE(st.bEnregistrements);
  clCanal.Annonce(29);
  clCanal.Annonce(38);
  // The same bytes as before, now too short: with 29 and 38 announced a record count and a list of
  // names are due after the identifier.
  EXPECT_FALSE(CTableManager::s_bLitReponseSansLignes(&clPair, tab.data(), tab.size(), &st));
  test::Ajoute32(&tabPartie, 4);
  test::Ajoute32(&tabPartie, 2);
  test::AjouteTexte(&tabPartie, "A");
  test::AjouteTexte(&tabPartie, "Bc");
  tab = Corps(tabPartie);
  ASSERT_TRUE(CTableManager::s_bLitReponseSansLignes(&clPair, tab.data(), tab.size(), &st));
  EXPECT_EQ(st.nEnregistrements, 4u);
  ASSERT_EQ(st.tabTables.size(), 2u);
  EXPECT_EQ(st.tabTables[1], L"Bc");
  // A count beyond the bytes, a name without its end, a byte too many.
  for (const std::size_t nCoupe : {std::size_t{1}, std::size_t{3}}) {
    std::vector<u8> tabCourt(tabPartie.begin(), tabPartie.end() - static_cast<long>(nCoupe));
    tab = Corps(tabCourt);
    EXPECT_FALSE(CTableManager::s_bLitReponseSansLignes(&clPair, tab.data(), tab.size(), &st));
  }
  // One byte more than the fields need is refused as well: the part has to be read exactly to its
  // end.
  tabPartie.push_back(0);
  tab = Corps(tabPartie);
  EXPECT_FALSE(CTableManager::s_bLitReponseSansLignes(&clPair, tab.data(), tab.size(), &st));
}

TEST_F(AdminServeur, ANationWalkFromAnotherThreadWaitsForTheContextsSection) {
  std::atomic<bool> bFini{false};
  std::thread clAutre;
  {
    // Entered before the thread is started, so that the other thread cannot reach the section
    // first.
    m_pclTM->__IncreaseCritical();
    clAutre = std::thread([&] {
      CHashTableBounce clClients(7);
      clClients.SetHashVal(&CHashTableBounce::dwPtrHashVal);
      clClients.SetCmp(&CHashTableBounce::nPtrCompare);
      m_pclTM->xChangeNationCS(5, &clClients);
      m_pclTM->xChangeLocaleCS(0x40C, &clClients);
      bFini = true;
    });
    // While the context holds its section, the walk cannot have run.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // These checks must not leave the test: a thread that is still joinable when it is destroyed
    // ends the program.
    EXPECT_FALSE(bFini.load());
    EXPECT_TRUE(m_pclCanal->m_tabNations.empty());
    // The section is left before the join. Joining while it is held would block both threads for
    // good.
    m_pclTM->__DecreaseCritical();
  }
  clAutre.join();
  EXPECT_TRUE(bFini.load());
  EXPECT_EQ(m_pclCanal->m_tabNations, std::vector<int>{5});
  // The resynchronisation walks under the section too; nothing to redo.
  EXPECT_TRUE(m_pclTM->xbSynchronizeDescriptionCS(L"Commande"));
}

}  // namespace vj

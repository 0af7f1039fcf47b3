// The accounts and rights functions of the context against a scripted
// server: the user record as reset and read, the password's digest sent
// only when written, and the checks of the rights texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "db/clientserver/CQBClient.h"
#include "db/connection/CNAQBConnection.h"
#include "db/context/CContext.h"
#include "db/context/CVariablesQB.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/manager/CActionClient.h"
#include "db/manager/CHCrypto.h"
#include "db/tablemanager/CTableManager.h"
#include "tests/support/CanalServeurScripte.h"
#include "tests/support/CorpsRequeteLu.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

using test::CCanalServeurScripte;
using test::CLecteurCorps;
using test::STReponseScriptee;

// Loc exists in the analysis without being a database server, which lets a test tell a connection
// of the wrong kind (73225) from an unknown name (72901). The physical name commande is what the
// rights test later finds at the end of the file name sent to the server.
constexpr const char* kCTXUT_ANALYSE =
    "analyse A generation=1\n"
    "connexion 7 nom=Srv type=16 base=Compta\n"
    "connexion 8 nom=Loc type=1 base=Compta\n"
    "table Commande id=3 guid=G3 physique=commande typebase=103 connexion=7\n"
    "rubrique Commande IDCommande id=31 type=24 taille=8 cle=1\n";

// Bases are built in the order written and destroyed in reverse, so STStrMemAllocInstalle is in
// place before the contexts' base is constructed and outlives it. Swapping the two would change
// that.
class Utilisateurs : private test::STStrMemAllocInstalle, public test::ContextesQB {
 protected:
  // Set in the constructor because GoogleTest runs SetUp after it: the flag is already true when
  // PrepareDossier and the first pclNouveauContexte are called.
  Utilisateurs() { m_bServeurScripte = true; }
  void SetUp() override {
    // A fatal assertion only leaves the function it stands in. The macro also ends SetUp here, and
    // GoogleTest then skips the test body, so c() is not reached with a null m_pclContexte.
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"a.vjd", kCTXUT_ANALYSE));
    m_pclContexte = pclNouveauContexte(L"a.vjd", 3);
  }
  CContext& c() { return *m_pclContexte; }
  // A reference, not a copy: what a test writes through it is what the context's next call sends,
  // and what a call or a reset changes shows through it at once.
  stUTILISATEUR& stU() { return m_pclContexte->stGetUtilisateur(); }
  // The engine's number of the last error.
  unsigned int nErreur() { return m_pclContexte->pclGetContextError()->nGetDetailId(); }
  // A server of its own announcing those capabilities, reached by the
  // connection pszCnx(); pszBase its default database.
  void Canal(std::vector<int> tabFonctions, const wchar_t* pszBase = L"Base") {
    // The counter gives each call its own connection name and source: the first opens S1 on
    // srv1:4900, the second S2 on srv2:4900. A test can thus ask for a second server with other
    // capabilities without meeting the first one again.
    ++m_nCanaux;
    m_sCnx = L"S" + std::to_wstring(m_nCanaux);
    const std::wstring sSource = L"srv" + std::to_wstring(m_nCanaux) + L":4900";
    CNAQBConnection* pcl = m_pclContexte->pclGetTableManager()->xOpenConnection(
        m_sCnx.c_str(), L"Moi", L"Pw", sSource.c_str(), pszBase, L"VornixQB7", -1, nullptr, 0);
    // The cast gives null when the client is not the scripted channel. The assertion then leaves
    // Canal only, which is why the tests wrap the call in ASSERT_NO_FATAL_FAILURE.
    m_pclCanal = dynamic_cast<CCanalServeurScripte*>(pcl->pclGetClient());
    ASSERT_NE(m_pclCanal, nullptr);
    // The channel can be reached only once the connection is open, so the capabilities are
    // announced here, before the test makes its first call on it.
    for (int n : tabFonctions) m_pclCanal->Annonce(n);
  }
  // The pointer goes into m_sCnx, so it holds until the next Canal, which assigns a new name.
  const wchar_t* pszCnx() const { return m_sCnx.c_str(); }
  // Replaces the text whatever it held. An empty psz stops after the emptying, with no conversion;
  // psz itself must not be null, as its first character is read.
  static void Texte(CXYString<wchar_t>* ps, const wchar_t* psz) {
    ps->Vide();
    if (*psz != L'\0') ASSERT_EQ(ps->nAffecteConversion(psz, -1), STRMEM_OK);
  }
  // Replies are scripted ahead: this goes before the call that is to receive it, and after Canal,
  // since m_pclCanal is used unchecked.
  void Succes() { m_pclCanal->AjouteReponse(STReponseScriptee{}); }
  void ReponseTexte(const char* psz) {
    STReponseScriptee st;
    // The body is one byte of value 1 and then the text, in that order. The tests get back the
    // text alone, without the byte.
    st.tabParties[0].push_back(1);
    test::AjouteTexte(&st.tabParties[0], psz);
    m_pclCanal->AjouteReponse(st);
  }

  CContext* m_pclContexte = nullptr;
  // Null until Canal succeeds, then the channel of the latest call. After a second Canal, the
  // requests seen through it are the new server's only.
  CCanalServeurScripte* m_pclCanal = nullptr;
  std::wstring m_sCnx;
  int m_nCanaux = 0;
};

}  // namespace

// Dirties the record, resets it, then reads the body of an add field by field, so that a value
// surviving the reset shows either in the record or in what is sent.
TEST_F(Utilisateurs, AResetUserRecordSendsFlagsWordOneAndValueZero) {
  // A new context's record already has the reset values.
  EXPECT_EQ(stU().tabNombre[0], 1u);
  Texte(&stU().tabTexte[2], L"texte");
  Texte(&stU().sTexte9, L"t69");
  // The values must differ from the reset ones to prove anything: tabNombre[0] starts at 1, hence
  // the 0 here, while the fields after it get non-zero values.
  stU().tabNombre[0] = 0;
  stU().tabNombre[1] = 1;
  stU().tabNombre[2] = 500;
  stU().llNombre = 77;
  stU().byVariable54Ecrite = 1;
  ASSERT_TRUE(c().bHRAZUtilisateur());
  EXPECT_TRUE(stU().tabTexte[2].bEstVide());
  EXPECT_TRUE(stU().sTexte9.bEstVide());
  EXPECT_EQ(stU().llNombre, 0u);
  EXPECT_EQ(stU().byVariable54Ecrite, 0);
  // Written after the reset, which would have emptied it. It is the only text set, so the body
  // must hold Marc followed by five empty texts.
  Texte(&stU().tabTexte[0], L"Marc");
  ASSERT_NO_FATAL_FAILURE(Canal({44}));
  Succes();
  ASSERT_TRUE(c().bHAjouteUtilisateur(pszCnx()));
  ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 1u);
  EXPECT_EQ(m_pclCanal->m_tabRequetes[0].nCode, 1107u);
  CLecteurCorps cl(m_pclCanal->m_tabRequetes[0].tabParties[0]);
  EXPECT_EQ(cl.s(), "Marc");
  for (int i = 0; i < 5; ++i) EXPECT_EQ(cl.s(), "");
  // The add always sends the digest (here of the empty password).
  EXPECT_EQ(cl.n32(), CHCrypto::kTAILLE_EMPREINTE);
  // Reads past the digest without comparing its bytes. The reader moves forward with each call, so
  // the reads must keep the order and width of the fields; nReste at 0 then shows that nothing
  // follows the last one.
  cl.tab(CHCrypto::kTAILLE_EMPREINTE);
  EXPECT_EQ(cl.n32(), 0u);
  EXPECT_EQ(cl.n16(), 1u);
  EXPECT_EQ(cl.n32(), 0u);
  EXPECT_EQ(cl.nReste(), 0u);
}

// Both records are filled before they are reset, and one client text is read back in between;
// without that, texts that had never been set would pass as emptied ones.
TEST_F(Utilisateurs, ResettingTheGroupAndClientRecordsEmptiesTheirTexts) {
  for (CXYString<wchar_t>& s : c().stGetGroupe().tabTexte) Texte(&s, L"g");
  CClientInfo clClient;
  for (int i = 0; i < CClientInfo::kNB_TEXTES; ++i) clClient.SetTexte(i, L"poste");
  c().SwapClientInfo(&clClient);
  EXPECT_STREQ(c().clGetClientInfo().pszGetTexte(4), L"poste");
  ASSERT_TRUE(c().bHRAZGroupe());
  for (const CXYString<wchar_t>& s : c().stGetGroupe().tabTexte) EXPECT_TRUE(s.bEstVide());
  ASSERT_TRUE(c().bHRAZClient());
  for (int i = 0; i < CClientInfo::kNB_TEXTES; ++i) EXPECT_STREQ(c().clGetClientInfo().pszGetTexte(i), L"");
}

// The password is marked as written before the info, and the change after it still sends a digest
// size of 0: reading an account cancels the pending write. Otherwise changing an account just read
// would also replace its password.
TEST_F(Utilisateurs, AModifyRightAfterAnInfoSendsAnEmptyDigestBlock) {
  ASSERT_NO_FATAL_FAILURE(Canal({}));
  Texte(&stU().tabTexte[1], L"secret");
  stU().byVariable54Ecrite = 1;
  STReponseScriptee st;
  // The info's reply is three texts, a 32-bit number and two more texts. The reader takes them in
  // sequence, so the number has to stay between c and d.
  for (const char* psz : {"a", "b", "c"}) test::AjouteTexte(&st.tabParties[0], psz);
  test::Ajoute32(&st.tabParties[0], 0);
  for (const char* psz : {"d", "e"}) test::AjouteTexte(&st.tabParties[0], psz);
  m_pclCanal->AjouteReponse(st);
  ASSERT_TRUE(c().bHInfoUtilisateur(pszCnx(), L"Marc"));
  Succes();
  ASSERT_TRUE(c().bHModifieUtilisateur(pszCnx(), L"Marc"));
  ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 2u);
  EXPECT_EQ(m_pclCanal->m_tabRequetes[1].nCode, 1071u);
  CLecteurCorps cl(m_pclCanal->m_tabRequetes[1].tabParties[0]);
  EXPECT_EQ(cl.s(), "Marc");
  EXPECT_EQ(cl.s(), "Marc");
  EXPECT_EQ(cl.s(), "a");
  // The digest size comes after seven texts: Marc twice, a, and the four skipped here. The loop
  // over seven further down relies on the same count.
  for (int i = 0; i < 4; ++i) cl.s();
  EXPECT_EQ(cl.n32(), 0u);  // no digest
  // Once the program writes the password again, its digest goes, never the
  // password itself.
  c().EcritVariable(54);
  Succes();
  ASSERT_TRUE(c().bHModifieUtilisateur(pszCnx(), L"Marc"));
  // Index 2 is the third request on this channel, after the info and the first change.
  const std::vector<u8>& tab = m_pclCanal->m_tabRequetes[2].tabParties[0];
  EXPECT_EQ(std::search(tab.begin(), tab.end(), std::begin("secret"), std::end("secret") - 1), tab.end());
  CLecteurCorps cl2(tab);
  for (int i = 0; i < 7; ++i) cl2.s();
  EXPECT_EQ(cl2.n32(), CHCrypto::kTAILLE_EMPREINTE);
}

// A false return has two meanings here: no account was read, with no error set, or the server
// failed, with bError() true. A caller has to ask bError() to tell them apart; in both cases the
// record keeps its earlier texts.
TEST_F(Utilisateurs, AnInfoAnsweredWithAnotherStatusGivesFalseWithoutErrorAndKeepsTheRecord) {
  ASSERT_NO_FATAL_FAILURE(Canal({}));
  Texte(&stU().tabTexte[0], L"Avant");
  Texte(&stU().tabTexte[2], L"garde");
  for (const u8 byStatus : {STReponseScriptee::kAUCUNE_LIGNE, STReponseScriptee::kLIGNES}) {
    STReponseScriptee st;
    st.byStatus = byStatus;
    m_pclCanal->AjouteReponse(st);
    // The status is a u8, which a stream would print as a character; the conversion makes a
    // failure show its number.
    EXPECT_FALSE(c().bHInfoUtilisateur(pszCnx(), L"Personne")) << int{byStatus};
    EXPECT_FALSE(c().bError()) << int{byStatus};
    EXPECT_STREQ(stU().tabTexte[0].pszGet(), L"Avant");
    EXPECT_STREQ(stU().tabTexte[2].pszGet(), L"garde");
  }
  // A server error is one.
  STReponseScriptee stErreur;
  stErreur.byStatus = STReponseScriptee::kERREUR;
  m_pclCanal->AjouteReponse(stErreur);
  EXPECT_FALSE(c().bHInfoUtilisateur(pszCnx(), L"Personne"));
  EXPECT_TRUE(c().bError());
  EXPECT_STREQ(stU().tabTexte[0].pszGet(), L"Avant");
}

// Each row gives a list of rights, the values for them, and either the error expected or the
// letters sent. The rows share one channel, so requests are counted relative to the start of each
// row.
TEST_F(Utilisateurs, TheRightsValuesAreOneLetterOrOnePerRight) {
  ASSERT_NO_FATAL_FAILURE(Canal({44}));
  struct STCas {
    const wchar_t* pszDroits;
    const wchar_t* pszValeurs;
    unsigned int nErreur;  // 0: sent
    const char* pszEnvoye;
  };
  // Three rights take one letter for all (O) or exactly three: ON and ONHO give 73330, and the
  // tabs of O, N, H are dropped to send ONH. An unaccepted letter gives 72302, as does a malformed
  // list: an empty first right in #A#, no closing # in A#B. ALL# cannot be changed, even in A#ALL#
  // with ON, where the counts agree.
  const STCas tabCas[] = {
      {L"A#B#C#", L"O", 0, "O"},       {L"A#B#C#", L"ON", 73330, nullptr}, {L"A#B#C#", L"X", 72302, nullptr},
      {L"A#B#C#", L"O\tN\tH", 0, "ONH"}, {L"A#B#C#", L"ONHO", 73330, nullptr}, {L"ALL#", L"O", 72302, nullptr},
      {L"A#ALL#", L"ON", 72302, nullptr}, {L"#A#", L"O", 72302, nullptr},  {L"A#B", L"O", 72302, nullptr},
  };
  for (const STCas& st : tabCas) {
    const std::size_t nAvant = m_pclCanal->m_tabRequetes.size();
    // Only a row that sends gets a reply; one queued for a refused row would be left over when the
    // next row runs.
    if (st.nErreur == 0) Succes();
    const bool b = c().bHModifieDroit(pszCnx(), L"Luc", 4, st.pszDroits, st.pszValeurs, L"Compta", L"Commande");
    if (st.nErreur != 0) {
      EXPECT_FALSE(b) << st.pszValeurs;
      EXPECT_EQ(nErreur(), st.nErreur) << st.pszDroits << L" " << st.pszValeurs;
      // The refusal comes before anything is sent, so the server never sees a malformed list.
      EXPECT_EQ(m_pclCanal->m_tabRequetes.size(), nAvant);
      continue;
    }
    ASSERT_TRUE(b) << st.pszValeurs;
    ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), nAvant + 1);
    EXPECT_EQ(m_pclCanal->m_tabRequetes.back().nCode, 1110u);
    CLecteurCorps cl(m_pclCanal->m_tabRequetes.back().tabParties[0]);
    EXPECT_EQ(cl.s(), "Luc");
    EXPECT_EQ(cl.n32(), 4u);
    EXPECT_EQ(cl.s(), "A#B#C#");
    EXPECT_EQ(cl.s(), st.pszEnvoye);
    EXPECT_EQ(cl.s(), "Compta");
    const std::string sFichier = cl.s();  // the table as the server names it
    // The suffix commande.fic is 12 characters long, and the name must be longer, so something
    // precedes it. Testing the size first also keeps size() - 12 from wrapping round on a shorter
    // name.
    EXPECT_TRUE(sFichier.size() > 12 && sFichier.compare(sFichier.size() - 12, 12, "commande.fic") == 0) << sFichier;
    EXPECT_EQ(cl.nReste(), 0u);
  }
}

// Reading and changing follow different rules: ALL# is accepted by the read though a change
// refuses it, and a view (kind 8 here) can be read where a file (kind 4) fails with 73209.
TEST_F(Utilisateurs, AllIsReadButNotChangedAndAViewIsReadWithoutDatabase) {
  ASSERT_NO_FATAL_FAILURE(Canal({44}, L""));
  ReponseTexte("A#O");
  wchar_t* psz = nullptr;
  ASSERT_TRUE(c().bHInfoDroit(&psz, pszCnx(), L"Luc", 8, L"ALL#", 3, L"", L"MaVue"));
  ASSERT_NE(psz, nullptr);
  EXPECT_STREQ(psz, L"A#O");
  c().FreeMemory(psz);
  ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 1u);
  EXPECT_EQ(m_pclCanal->m_tabRequetes[0].nCode, 1111u);
  CLecteurCorps cl(m_pclCanal->m_tabRequetes[0].tabParties[0]);
  EXPECT_EQ(cl.s(), "Luc");
  EXPECT_EQ(cl.n32(), 8u);
  EXPECT_EQ(cl.s(), "ALL#");
  EXPECT_EQ(cl.n32(), 3u);
  EXPECT_EQ(cl.s(), "");
  EXPECT_EQ(cl.s(), "MaVue");
  EXPECT_EQ(cl.nReste(), 0u);
  // Changing a view's rights, or reading a file's, needs a database.
  EXPECT_FALSE(c().bHModifieDroit(pszCnx(), L"Luc", 8, L"A#", L"O", L"", L"MaVue"));
  EXPECT_EQ(nErreur(), 73209u);
  EXPECT_FALSE(c().bHInfoDroit(&psz, pszCnx(), L"Luc", 4, L"A#", 0, L"", L"Commande"));
  EXPECT_EQ(nErreur(), 73209u);
  // A failed read must hand back null, not the address of the text freed above, or a caller that
  // frees whatever it received would free it twice.
  EXPECT_EQ(psz, nullptr);
  EXPECT_EQ(m_pclCanal->m_tabRequetes.size(), 1u);
  // A server without rights.
  ASSERT_NO_FATAL_FAILURE(Canal({}));
  // Canal has just replaced m_pclCanal, so the empty request list checked below is that of the new
  // server, which announces no capability.
  EXPECT_FALSE(c().bHInfoDroit(&psz, pszCnx(), L"Luc", 1, L"A#", 0, L"", nullptr));
  EXPECT_EQ(nErreur(), 73234u);
  EXPECT_TRUE(m_pclCanal->m_tabRequetes.empty());
}

TEST_F(Utilisateurs, ListsAreHeapTextsTheCallerGivesBack) {
  ASSERT_NO_FATAL_FAILURE(Canal({}));
  ReponseTexte("Marc\r\nLuc");
  wchar_t* psz = nullptr;
  ASSERT_TRUE(c().bHListeUtilisateur(&psz, pszCnx()));
  EXPECT_STREQ(psz, L"Marc\r\nLuc");
  // A successful call puts a new text in psz, so the previous one is given back first; reusing the
  // variable without this would leak it.
  c().FreeMemory(psz);
  ReponseTexte("Compta");
  ASSERT_TRUE(c().bHListeGroupe(&psz, pszCnx()));
  EXPECT_STREQ(psz, L"Compta");
  c().FreeMemory(psz);
  EXPECT_FALSE(c().bHListeGroupe(&psz, L"Inconnue"));
  EXPECT_EQ(nErreur(), 72901u);
  EXPECT_EQ(psz, nullptr);
}

TEST_F(Utilisateurs, AnAnalysisTellsWhetherItHasAPasswordAndTheErrorBeforeStays) {
  EcritAnalyse(L"p.vjd", "version 2816\nanalyse P motdepasse=x\n");
  bool b = false;
  ASSERT_TRUE(c().bVJDPasswordProtected(m_clDossier.W(L"p.vjd").c_str(), &b));
  EXPECT_TRUE(b);
  // b is still true from the call before, so false here shows that the answer was really written.
  ASSERT_TRUE(c().bVJDPasswordProtected(m_clDossier.W(L"a.vjd").c_str(), &b));
  EXPECT_FALSE(b);
  // The error of the call before is not reset.
  EXPECT_FALSE(c().bHListeGroupe(nullptr, L"Inconnue"));
  // The number is kept to show that a successful question leaves the previous error in place.
  // After this call the return value tells success, not the context's error.
  const unsigned int nAvant = nErreur();
  ASSERT_TRUE(c().bVJDPasswordProtected(m_clDossier.W(L"a.vjd").c_str(), &b));
  EXPECT_EQ(nErreur(), nAvant);
  EXPECT_FALSE(c().bVJDPasswordProtected(m_clDossier.W(L"absente.vjd").c_str(), &b));
}

// Accounts and rights live on a database server only: on a connection of
// another kind every operation fails with 73225 and on no connection at all
// with its unknown name, sending nothing and keeping the records.
TEST_F(Utilisateurs, AccountsAndRightsNeedAServerConnection) {
  // With these capabilities announced there is a working server beside the two bad names, and its
  // channel can show that no request strayed to it.
  ASSERT_NO_FATAL_FAILURE(Canal({44, 110, 114}));
  Texte(&stU().tabTexte[0], L"Marc");
  Texte(&stU().tabTexte[1], L"secret");
  Texte(&c().stGetGroupe().tabTexte[0], L"Compta");
  wchar_t* psz = nullptr;
  struct STCas {
    const char* pszNom;
    std::function<bool(const wchar_t*)> f;
  };
  // The functions capture psz and the fixture by reference, so the operations share one output
  // pointer. It starts null and must still be null after every call.
  const STCas tabCas[] = {
      {"user add", [&](const wchar_t* p) { return c().bHAjouteUtilisateur(p); }},
      {"user change", [&](const wchar_t* p) { return c().bHModifieUtilisateur(p, L"Marc"); }},
      {"user delete", [&](const wchar_t* p) { return c().bSupprimeUtilisateur(p, L"Marc"); }},
      {"user info", [&](const wchar_t* p) { return c().bHInfoUtilisateur(p, L"Marc"); }},
      {"user list", [&](const wchar_t* p) { return c().bHListeUtilisateur(&psz, p); }},
      {"group add", [&](const wchar_t* p) { return c().bHAjouteGroupe(p); }},
      {"group change", [&](const wchar_t* p) { return c().bHModifieGroupe(p, L"Compta"); }},
      {"group delete", [&](const wchar_t* p) { return c().bHSupprimeGroupe(p, L"Compta"); }},
      {"group info", [&](const wchar_t* p) { return c().bHInfoGroupe(p, L"Compta"); }},
      {"group list", [&](const wchar_t* p) { return c().bHListeGroupe(&psz, p); }},
      {"ban", [&](const wchar_t* p) { return c().bHInterditAccesBaseDeDonnees(p, nullptr); }},
      {"ban end", [&](const wchar_t* p) { return c().bFinHInterditAccesBaseDeDonnees(p, L"Compta"); }},
      {"right change", [&](const wchar_t* p) { return c().bHModifieDroit(p, L"Marc", 1, L"A#", L"O", nullptr, nullptr); }},
      {"right info",
       [&](const wchar_t* p) { return c().bHInfoDroit(&psz, p, L"Marc", 4, L"A#", 0, L"Compta", L"Commande"); }},
  };
  for (const STCas& st : tabCas) {
    // The fourteen operations run on both names, 28 calls in all, and the error depends only on
    // the name, not on the operation.
    for (const wchar_t* pszConnexion : {L"Loc", L"Inconnue"}) {
      EXPECT_FALSE(st.f(pszConnexion)) << st.pszNom;
      // Compared as a std::wstring because comparing the two pointers would compare addresses, not
      // characters.
      EXPECT_EQ(nErreur(), std::wstring(pszConnexion) == L"Loc" ? 73225u : 72901u) << st.pszNom;
      EXPECT_EQ(psz, nullptr) << st.pszNom;
    }
  }
  EXPECT_TRUE(m_pclCanal->m_tabRequetes.empty());
  EXPECT_STREQ(stU().tabTexte[0].pszGet(), L"Marc");
  EXPECT_STREQ(stU().tabTexte[1].pszGet(), L"secret");
  EXPECT_STREQ(c().stGetGroupe().tabTexte[0].pszGet(), L"Compta");
}

// The password questions and the password change on local files: no
// rights apply there; a missing, empty or unknown name, or no answer
// slot, is a failure with an error, never a crash nor a success.
TEST_F(Utilisateurs, PasswordQuestionsOnBadNamesFail) {
  bool b = true;
  struct STCas {
    const char* pszNom;
    std::function<bool()> f;
  };
  // The rows without an answer slot name an analysis and a table that do exist, a.vjd and
  // Commande, so the null slot is the only reason left for them to fail.
  const STCas tabCas[] = {
      {"analysis null", [&] { return c().bVJDPasswordProtected(nullptr, &b); }},
      {"analysis empty", [&] { return c().bVJDPasswordProtected(L"", &b); }},
      {"analysis no answer", [&] { return c().bVJDPasswordProtected(m_clDossier.W(L"a.vjd").c_str(), nullptr); }},
      {"file null", [&] { return c().bGetPasswordProtected(nullptr, &b); }},
      {"file empty", [&] { return c().bGetPasswordProtected(L"", &b); }},
      {"file unknown", [&] { return c().bGetPasswordProtected(L"Inconnu", &b); }},
      {"file no answer", [&] { return c().bGetPasswordProtected(L"Commande", nullptr); }},
      {"change null", [&] { return c().bHChangeMotDePasse(nullptr, L"x"); }},
      {"change empty", [&] { return c().bHChangeMotDePasse(L"", L"x"); }},
      {"change unknown", [&] { return c().bHChangeMotDePasse(L"Inconnu", L"x"); }},
  };
  for (const STCas& st : tabCas) {
    EXPECT_FALSE(st.f()) << st.pszNom;
    // The return value alone is not enough: as the account info shows, false can also come without
    // an error, and these calls must set one.
    EXPECT_TRUE(c().bError()) << st.pszNom;
  }
}

}  // namespace vj

// The properties of a server's objects through the context, against a
// scripted server: the identifiers each way takes (checked before anything
// is sent), the server's function, the default database of the kinds that
// need one, a table of the context sent by its physical name, the request
// bodies byte by byte and the value read back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/clientserver/CKLTask.h"
#include "db/clientserver/CQBClient.h"
#include "db/clientserver/CSerialiseClientServeur.h"
#include "db/connection/CNAQBConnection.h"
#include "db/context/CContext.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/tablemanager/CTableManager.h"
#include "tests/support/CanalServeurScripte.h"
#include "tests/support/CorpsRequeteLu.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/Octets.h"
#include "tests/support/ValeursAny.h"
#include "util/any/CAny.h"
#include "util/buffers/CVJBuffer.h"

namespace vj {

namespace {

using test::CCanalServeurScripte;
using test::CLecteurCorps;
using test::STReponseScriptee;

// Each fixture test opens a context on a small analysis written to disk, whose one connection,
// Srv, ends in a scripted channel instead of a network. A test announces the functions the server
// is to have and queues its replies, both before the call they serve. It then calls the context
// and reads back the requests the channel recorded. Refusals are told apart by their error code,
// and an empty request list shows that nothing was sent. The digest test alone needs no context,
// since it calls a static function; its literals vouch for the digests that the replication test
// compares.
constexpr const char* kCTXPRST_ANALYSE =
    "analyse P generation=1\n"
    "connexion 7 nom=Srv type=16 base=Compta\n"
    "table Commande id=3 guid=G3 physique=commande typebase=103 connexion=7\n"
    "rubrique Commande IDCommande id=31 type=24 taille=8 cle=1\n";

// The allocator base comes first on purpose: bases are constructed in the order listed and
// destroyed in reverse, so it is in place before ContextesQB exists and outlives it.
class ProprietesServeurContexte : private test::STStrMemAllocInstalle, public test::ContextesQB {
 protected:
  // Set in the constructor, so that the flag holds before SetUp makes the context.
  ProprietesServeurContexte() { m_bServeurScripte = true; }
  void SetUp() override {
    // A fatal assertion inside a helper only leaves that helper; this wrapper makes SetUp stop as
    // well.
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"p.vjd", kCTXPRST_ANALYSE));
    m_pclContexte = pclNouveauContexte(L"p.vjd", 3);
    CNAQBConnection* pcl = m_pclContexte->pclGetTableManager()->xpclGetConnectionCS(L"Srv");
    // The cast gives null when the connection's client is not the scripted channel. The fatal
    // assertion then keeps the test body from running, so the tests use m_pclCanal without
    // checking it.
    m_pclCanal = dynamic_cast<CCanalServeurScripte*>(pcl->pclGetClient());
    ASSERT_NE(m_pclCanal, nullptr);
  }
  unsigned int nErreur() { return m_pclContexte->pclGetContextError()->nGetUserErrorCode(); }
  // The checks made before sending are compared by this detail number, the server's own refusal by
  // the user code above.
  unsigned int nErreurLevee() { return m_pclContexte->pclGetContextError()->nGetDetailId(); }

  CContext* m_pclContexte = nullptr;
  CCanalServeurScripte* m_pclCanal = nullptr;
};

TEST_F(ProprietesServeurContexte, OnlyTwoIdentifiersAreWrittenAndEveryCheckComesBeforeSending) {
  // A value that is not null and is not dereferenced: the null found after the refused read can
  // then only have been written by the call.
  wchar_t* psz = reinterpret_cast<wchar_t*>(1);
  // "B#" is refused here with 72302 but passes the identifier check of the read below, which stops
  // later, at 73234: reading and writing do not accept the same identifiers.
  EXPECT_FALSE(m_pclContexte->bHModifiePropriete(L"Srv", 1, L"B#", L"v", nullptr, nullptr));
  EXPECT_EQ(nErreurLevee(), 72302u);
  EXPECT_FALSE(m_pclContexte->bHInfoPropriete(&psz, L"Srv", 1, L"G#", nullptr, nullptr));
  EXPECT_EQ(nErreurLevee(), 72302u);
  EXPECT_EQ(psz, nullptr);
  // "B#" is read, but a server without the function refuses.
  EXPECT_FALSE(m_pclContexte->bHInfoPropriete(&psz, L"Srv", 1, L"B#", nullptr, nullptr));
  EXPECT_EQ(nErreurLevee(), 73234u);
  EXPECT_EQ(m_pclContexte->pclGetContextError()->eGetErrorLevel(), 2);
  EXPECT_TRUE(m_pclCanal->m_tabRequetes.empty());
}

TEST_F(ProprietesServeurContexte, AFilesPropertyGoesWithTheDefaultDatabaseAndThePhysicalName) {
  // Function 44 serves both the read here and the write of the next test; without it the read ends
  // in 73234, as above.
  m_pclCanal->Annonce(44);
  STReponseScriptee st;
  // The byte 1 says that a text follows. The request bodies use the same mark, with a lone 0 for
  // an absent text.
  st.tabParties[0].push_back(1);
  test::AjouteTexte(&st.tabParties[0], "valeur");
  m_pclCanal->AjouteReponse(st);
  wchar_t* psz = nullptr;
  ASSERT_TRUE(m_pclContexte->bHInfoPropriete(&psz, L"Srv", 4, L"C#", L"", L"Commande")) << nErreur();
  ASSERT_NE(psz, nullptr);
  EXPECT_STREQ(psz, L"valeur");
  // The text read belongs to the caller, who gives it back through the context.
  m_pclContexte->FreeMemory(psz);
  ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 1u);
  EXPECT_EQ(m_pclCanal->m_tabRequetes[0].nCode, CQBClient::kREQUETE_INFO_PROPRIETE);
  // The reader moves forward field by field, so the order of the checks is the order of the body:
  // object type, identifier, database, file. The final nReste of 0 rules out trailing bytes.
  CLecteurCorps cl(m_pclCanal->m_tabRequetes[0].tabParties[0]);
  EXPECT_EQ(cl.n32(), 4u);
  EXPECT_EQ(cl.n8(), 1u);
  EXPECT_EQ(cl.s(), "C#");
  EXPECT_EQ(cl.n8(), 1u);
  // "Compta" is the base= of connection Srv in the analysis; the call does not pass it.
  EXPECT_EQ(cl.s(), "Compta");
  EXPECT_EQ(cl.n8(), 1u);
  // The table's server-relative physical name, as the table manager makes it.
  std::wstring sPhysique;
  m_pclContexte->pclGetTableManager()->xGetPhysicalNameCS(L"Commande", &sPhysique);
  // The comparison below would also hold if both names were empty; this check excludes that.
  EXPECT_NE(sPhysique.find(L"commande.fic"), std::wstring::npos);
  EXPECT_EQ(cl.s(), std::string(sPhysique.begin(), sPhysique.end()));
  EXPECT_EQ(cl.nReste(), 0u);
}

TEST_F(ProprietesServeurContexte, AServersPropertyIsWrittenWithoutDatabaseNorFile) {
  m_pclCanal->Annonce(44);
  STReponseScriptee st;
  st.tabParties[0].push_back(1);
  test::AjouteTexte(&st.tabParties[0], "ignoree");
  m_pclCanal->AjouteReponse(st);
  // The write has no output for the text of the reply, and succeeds with one present.
  ASSERT_TRUE(m_pclContexte->bHModifiePropriete(L"Srv", 1, L"F#", L"x", nullptr, nullptr)) << nErreur();
  ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 1u);
  EXPECT_EQ(m_pclCanal->m_tabRequetes[0].nCode, CQBClient::kREQUETE_MODIFIE_PROPRIETE);
  CLecteurCorps cl(m_pclCanal->m_tabRequetes[0].tabParties[0]);
  EXPECT_EQ(cl.n32(), 1u);
  EXPECT_EQ(cl.n8(), 1u);
  EXPECT_EQ(cl.s(), "F#");
  // The value written sits between the identifier and the database, a field that the read's body
  // does not have.
  EXPECT_EQ(cl.n8(), 1u);
  EXPECT_EQ(cl.s(), "x");
  EXPECT_EQ(cl.n8(), 0u);
  EXPECT_EQ(cl.n8(), 0u);
  EXPECT_EQ(cl.nReste(), 0u);
  // A refusal is the server's error.
  STReponseScriptee stRefus;
  // "A#" passes the local checks, so the 70199 below comes from the reply's status.
  stRefus.byStatus = STReponseScriptee::kERREUR;
  m_pclCanal->AjouteReponse(stRefus);
  EXPECT_FALSE(m_pclContexte->bHModifiePropriete(L"Srv", 1, L"A#", L"y", nullptr, nullptr));
  EXPECT_EQ(nErreur(), 70199u);
}

TEST_F(ProprietesServeurContexte, AnElementUnknownToTheAnalysisIsStillDeletedByTheUnknownIdentifier) {
  EXPECT_FALSE(m_pclContexte->bHSupprimeElement(L"Srv", L"Absent", 5));
  EXPECT_EQ(nErreurLevee(), 73234u);  // without the server's function, nothing sent
  EXPECT_TRUE(m_pclCanal->m_tabRequetes.empty());
  m_pclCanal->Annonce(71);
  // A reply left at its defaults counts as a success with nothing in it.
  m_pclCanal->AjouteReponse(STReponseScriptee{});
  ASSERT_TRUE(m_pclContexte->bHSupprimeElement(L"Srv", L"Absent", 5)) << nErreur();
  ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 1u);
  CLecteurCorps cl(m_pclCanal->m_tabRequetes[0].tabParties[0]);
  EXPECT_EQ(cl.n32(), 5u);
  // The unknown identifier has its low 56 bits set and its top byte clear, so a 64-bit -1 would
  // not match.
  EXPECT_EQ(cl.n(8), 0x00FFFFFFFFFFFFFFull);
  // The name follows directly here, without the presence byte that the property requests put
  // before their texts.
  EXPECT_EQ(cl.s(), "Absent");
  EXPECT_EQ(cl.nReste(), 0u);
}

TEST_F(ProprietesServeurContexte, ATaskIsActivatedAndItsInformationBelongsToTheCallerEvenOnFailure) {
  m_pclCanal->Annonce(79);
  STReponseScriptee st;
  // Four bytes, low byte first, make 1; b starts at 0, so the 1 read back comes from the reply.
  st.tabParties[0] = {1, 0, 0, 0};
  m_pclCanal->AjouteReponse(st);
  signed char b = 0;
  ASSERT_TRUE(m_pclContexte->bHActiveTache(&b, L"Srv", 12, true, false)) << nErreur();
  EXPECT_EQ(b, 1);
  CLecteurCorps cl(m_pclCanal->m_tabRequetes.at(0).tabParties[0]);
  EXPECT_EQ(cl.n32(), 12u);
  // The two booleans travel as 32-bit numbers, true as 1 and false as 0.
  EXPECT_EQ(cl.n32(), 1u);
  EXPECT_EQ(cl.n32(), 0u);
  // Without the description function the request fails; the task made is the caller's.
  CKLTask* pclTache = nullptr;
  EXPECT_FALSE(m_pclContexte->bHInfoTache(L"Srv", 12, &pclTache));
  EXPECT_EQ(nErreurLevee(), 73234u);
  ASSERT_NE(pclTache, nullptr);
  // A count of 1 means that the caller holds the only reference, which the dwRelease below gives
  // up. A caller that skipped it because the call failed would leak the task.
  EXPECT_EQ(pclTache->dwGetRefCount(), 1u);
  pclTache->dwRelease();
}

std::string CtxPrsT_Hex(const std::vector<u8>& tab) { return test::Hex(tab.data(), tab.size(), ""); }

// The surrogate case matters where wchar_t has 32 bits: U+1F600 is then one character and must be
// split into D83D and DE00 before the digest. Digesting the wide characters as they lie in memory
// would give another result.
TEST(ReplicationContexte, ThePasswordGoesAsTheDigestOfItsUtf16Text) {
  EXPECT_EQ(CtxPrsT_Hex(CContext::s_tabEmpreinteMotDePasseRS(L"")),
            "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855");
  EXPECT_EQ(CtxPrsT_Hex(CContext::s_tabEmpreinteMotDePasseRS(L"pw")),
            "96936E717BB7C5DECA64C3B19D5A1FDA0A45B95386E37BA86ECFD9F0F7D57A8F");
  // A character above U+FFFF goes as its surrogate pair.
  EXPECT_EQ(CtxPrsT_Hex(CContext::s_tabEmpreinteMotDePasseRS(L"\U0001F600")),
            "81C96284B596ED3155A3F0F11DA0DD13494DC91618323A3BFF4C9701229015CC");
  // Null gives no bytes at all, which keeps an absent password distinct from one that is given.
  EXPECT_TRUE(CContext::s_tabEmpreinteMotDePasseRS(nullptr).empty());
}

TEST_F(ProprietesServeurContexte, TheReplicationInitialisationSendsTheDigestNeverThePassword) {
  // The value 4 is refused although the function is missing too, so the argument is checked first;
  // 0 passes that check and meets the missing function.
  EXPECT_FALSE(m_pclContexte->bHRSInit(L"Srv", 4, 1, L"pw", 2, 3));
  EXPECT_EQ(nErreurLevee(), 72302u);
  EXPECT_FALSE(m_pclContexte->bHRSInit(L"Srv", 0, 1, L"pw", 2, 3));
  EXPECT_EQ(nErreurLevee(), 73234u);
  EXPECT_TRUE(m_pclCanal->m_tabRequetes.empty());
  m_pclCanal->Annonce(114);
  for (const wchar_t* psz : {L"pw", L"", static_cast<const wchar_t*>(nullptr)}) {
    m_pclCanal->AjouteReponse(STReponseScriptee{});
    ASSERT_TRUE(m_pclContexte->bHRSInit(L"Srv", 3, 7, psz, 8, 9)) << nErreur();
    ASSERT_FALSE(m_pclCanal->m_tabRequetes.empty());
    EXPECT_EQ(m_pclCanal->m_tabRequetes.back().nCode, 1227u);
    CLecteurCorps cl(m_pclCanal->m_tabRequetes.back().tabParties[0]);
    EXPECT_EQ(cl.n32(), 3u);
    EXPECT_EQ(cl.n32(), 7u);
    // The digest goes behind its length, 32 for a text and 0 for null, so the two numbers after it
    // are found in either case.
    const u32 n = cl.n32();
    const std::vector<u8> tabEmpreinte = cl.tab(n);
    EXPECT_EQ(tabEmpreinte, CContext::s_tabEmpreinteMotDePasseRS(psz));
    EXPECT_EQ(n, psz != nullptr ? 32u : 0u);
    EXPECT_EQ(cl.n32(), 8u);
    EXPECT_EQ(cl.n32(), 9u);
    EXPECT_EQ(cl.nReste(), 0u);
  }
}

TEST_F(ProprietesServeurContexte, AConfigurationIsDeletedByTheIdentifierItsOptionsName) {
  struct STCas {
    int nId;
    unsigned long long nId64;
    unsigned int nOptions;
  };
  // Option 1 takes the 32-bit identifier and option 2 the 64-bit one. The cases fail in turn
  // because no option is given, because option 1 meets nId 0, because option 2 meets nId64 0, and
  // because 3 asks for both.
  for (const STCas& st : {STCas{0, 5, 0}, STCas{0, 5, 1}, STCas{3, 0, 2}, STCas{3, 5, 3}}) {
    EXPECT_FALSE(m_pclContexte->bHRSSupprimeConfig(L"Srv", st.nId, st.nId64, st.nOptions)) << st.nOptions;
    EXPECT_EQ(nErreurLevee(), 72302u) << st.nOptions;
  }
  EXPECT_TRUE(m_pclCanal->m_tabRequetes.empty());
  m_pclCanal->Annonce(114);
  // The 64-bit identifier needs a function of its own.
  EXPECT_FALSE(m_pclContexte->bHRSSupprimeConfig(L"Srv", 0, 0x0102030405060708ull, 2));
  EXPECT_EQ(nErreurLevee(), 73234u);
  m_pclCanal->Annonce(119);
  m_pclCanal->AjouteReponse(STReponseScriptee{});
  ASSERT_TRUE(m_pclContexte->bHRSSupprimeConfig(L"Srv", 0, 0x0102030405060708ull, 2)) << nErreur();
  EXPECT_EQ(m_pclCanal->m_tabRequetes.back().nCode, CQBClient::kREQUETE_RS_SUPPRIME_EX);
  // The body is nId on 4 bytes, nId64 on 8 and the options on 4, low byte first:
  // 0x0102030405060708 becomes 0807060504030201. Its eight different bytes would show any swap.
  EXPECT_EQ(test::Hex(m_pclCanal->m_tabRequetes.back().tabParties[0].data(),
                      m_pclCanal->m_tabRequetes.back().tabParties[0].size(), ""),
            "00000000080706050403020102000000");
  m_pclCanal->AjouteReponse(STReponseScriptee{});
  ASSERT_TRUE(m_pclContexte->bHRSSupprimeConfig(L"Srv", 4, 0, 1)) << nErreur();
  EXPECT_EQ(m_pclCanal->m_tabRequetes.back().nCode, CQBClient::kREQUETE_RS_SUPPRIME);
  // The 32-bit request has no room for nId64: only 4, then the option 1.
  EXPECT_EQ(test::Hex(m_pclCanal->m_tabRequetes.back().tabParties[0].data(),
                      m_pclCanal->m_tabRequetes.back().tabParties[0].size(), ""),
            "0400000001000000");
}

TEST_F(ProprietesServeurContexte, TheReplicationInformationIsTextAndTheTriggerANumber) {
  m_pclCanal->Annonce(114);
  STReponseScriptee st;
  st.tabParties[0].push_back(1);
  test::AjouteTexte(&st.tabParties[0], "etat");
  m_pclCanal->AjouteReponse(st);
  wchar_t* psz = nullptr;
  ASSERT_TRUE(m_pclContexte->bHRSInfo(&psz, L"Srv")) << nErreur();
  ASSERT_NE(psz, nullptr);
  EXPECT_STREQ(psz, L"etat");
  m_pclContexte->FreeMemory(psz);
  m_pclCanal->AjouteReponse(STReponseScriptee{});
  ASSERT_TRUE(m_pclContexte->bHRSDeclenche(L"Srv", 6)) << nErreur();
  EXPECT_EQ(m_pclCanal->m_tabRequetes.back().nCode, CQBClient::kREQUETE_RS_DECLENCHE);
  EXPECT_EQ(test::Hex(m_pclCanal->m_tabRequetes.back().tabParties[0].data(), 4, ""), "06000000");
}

TEST_F(ProprietesServeurContexte, ParametersAreSavedAndLoadedInTheirClientServerForm) {
  // Neither connection nor default: 73269, and an empty ANSI text out.
  CAny clLu = test::AnyEntier(9, 5);
  EXPECT_FALSE(m_pclContexte->bHChargeParametre(&clLu, nullptr, L"P", nullptr));
  EXPECT_EQ(nErreurLevee(), 73269u);
  // clLu held an integer of type 9 before the call, so type 19 shows that a failed load still
  // replaces the output.
  EXPECT_EQ(clLu.nGetTypeCode(), 19);
  // This one function serves both the save and the load below.
  m_pclCanal->Annonce(84);
  m_pclCanal->AjouteReponse(STReponseScriptee{});
  const CAny clValeur = test::AnyEntier(9, 42);
  ASSERT_TRUE(m_pclContexte->bHSauveParametre(L"Srv", L"Seuil", &clValeur)) << nErreur();
  const CQBClient::CPair clPeer(m_pclCanal);
  {
    CVJBuffer clAttendu;
    // The expected body is built with the same serialiser and peer, so what is tested is its
    // composition: the nullable name, then the value.
    CSerialiseClientServeur::SetNullableString(&clPeer, &clAttendu, L"Seuil");
    ASSERT_TRUE(CSerialiseClientServeur::bSerializeCAnyCS(&clAttendu, clValeur, &clPeer, 0));
    const std::vector<u8>& tab = m_pclCanal->m_tabRequetes.back().tabParties[0];
    EXPECT_EQ(m_pclCanal->m_tabRequetes.back().nCode, CQBClient::kREQUETE_PARAMETRE_SAUVE);
    EXPECT_EQ(test::Hex(tab.data(), tab.size(), ""), test::Hex(clAttendu.pGetBuffer(), clAttendu.dwGetSize(), ""));
  }
  // The load with a default: the reply's value comes out.
  STReponseScriptee st;
  CVJBuffer clReponse;
  ASSERT_TRUE(CSerialiseClientServeur::bSerializeCAnyCS(&clReponse, clValeur, &clPeer, 0));
  st.tabParties[0].assign(clReponse.pGetBuffer(), clReponse.pGetBuffer() + clReponse.dwGetSize());
  m_pclCanal->AjouteReponse(st);
  // The default, 7, differs from the 42 of the reply, so a load that fell back on it would fail
  // the comparison below.
  const CAny clDefaut = test::AnyEntier(9, 7);
  ASSERT_TRUE(m_pclContexte->bHChargeParametre(&clLu, L"Srv", L"Seuil", &clDefaut)) << nErreur();
  // The value read is the one sent, byte for byte in its form.
  EXPECT_EQ(clLu.nGetTypeCode(), 9);
  CVJBuffer clRelu;
  ASSERT_TRUE(CSerialiseClientServeur::bSerializeCAnyCS(&clRelu, clLu, &clPeer, 0));
  EXPECT_EQ(test::Hex(clRelu.pGetBuffer(), clRelu.dwGetSize(), ""), test::Hex(clReponse.pGetBuffer(), clReponse.dwGetSize(), ""));
  CLecteurCorps cl(m_pclCanal->m_tabRequetes.back().tabParties[0]);
  EXPECT_EQ(cl.n8(), 1u);
  EXPECT_EQ(cl.s(), "Seuil");
  EXPECT_EQ(cl.n8(), 1u);  // a default follows
  EXPECT_NE(cl.nReste(), 0u);
}

}  // namespace
}  // namespace vj

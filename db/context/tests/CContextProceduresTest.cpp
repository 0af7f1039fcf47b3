// The stored procedures, stored elements, server triggers and debugger
// attachment of the context against a scripted server: the bytes of the
// procedure request and of its presence bitmap, the new values that land in
// the caller's variables, the failed call's empty text, and the checks made
// before anything is sent.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "db/clientserver/CQBClient.h"
#include "db/clientserver/CSerialiseClientServeur.h"
#include "db/clientserver/ProcedureServeur.h"
#include "db/connection/CNAQBConnection.h"
#include "db/context/CContext.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/module/CXErrorModule7.h"
#include "db/tablemanager/CTableManager.h"
#include "tests/support/CanalServeurScripte.h"
#include "tests/support/CorpsRequeteLu.h"
#include "tests/support/FakeFoncSupported.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/FakeVariableKL.h"
#include "tests/support/ValeursAny.h"
#include "util/any/CAny.h"
#include "util/buffers/CVJBuffer.h"

namespace vj {

namespace {

using test::CCanalServeurScripte;
using test::CFakeVariableKL;
using test::CLecteurCorps;
using test::STReponseScriptee;

constexpr const char* kCTXPRT_ANALYSE =
    "analyse A generation=1\n"
    "connexion 7 nom=Srv type=16 base=Compta\n"
    "table Commande id=3 guid=G3 physique=commande typebase=103 connexion=7\n"
    "rubrique Commande IDCommande id=31 type=24 taille=8 cle=1\n";

int ProcT_n(const CAny& cl) {
  int n = -1;
  EXPECT_EQ(cl.nGetINT(&n), 0) << "type " << cl.nGetType();
  return n;
}

class ProceduresServeur : private test::STStrMemAllocInstalle, public test::ContextesQB {
 protected:
  ProceduresServeur() { m_bServeurScripte = true; }
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"a.vjd", kCTXPRT_ANALYSE));
    m_pclContexte = pclNouveauContexte(L"a.vjd", 3);
  }
  CContext& c() { return *m_pclContexte; }
  unsigned int nErreur() { return m_pclContexte->pclGetContextError()->nGetDetailId(); }
  void Canal(std::vector<int> tabFonctions) {
    CNAQBConnection* pcl = m_pclContexte->pclGetTableManager()->xOpenConnection(
        L"S1", L"Moi", L"Pw", L"srv1:4900", L"Base", L"VornixQB7", -1, nullptr, 0);
    m_pclCanal = dynamic_cast<CCanalServeurScripte*>(pcl->pclGetClient());
    ASSERT_NE(m_pclCanal, nullptr);
    for (int n : tabFonctions) m_pclCanal->Annonce(n);
  }
  // A procedure reply: the bitmap's bytes, then the values in order.
  void Reponse(std::vector<u8> tabPresence, const std::vector<CAny>& tabValeurs) {
    STReponseScriptee st;
    st.tabParties[0] = std::move(tabPresence);
    for (const CAny& cl : tabValeurs) {
      CVJBuffer clTampon;
      cl.Serialise(clTampon);
      st.tabParties[0].insert(st.tabParties[0].end(), clTampon.pGetBuffer(),
                              clTampon.pGetBuffer() + clTampon.dwGetSize());
    }
    m_pclCanal->AjouteReponse(st);
  }
  void ReponseErreur(unsigned int n) {
    _CXErrorModule7 cl;
    cl.SetUserError(&gstMyModuleInfo7, n);
    m_pclCanal->AjouteReponse(CCanalServeurScripte::stReponseErreur(cl));
  }
  // The parameters' part of the last procedure request, after its name.
  std::vector<u8> tabPartieParametres(const char* pszNom) {
    EXPECT_EQ(m_pclCanal->m_tabRequetes.back().nCode, 1153u);
    const std::vector<u8>& tab = m_pclCanal->m_tabRequetes.back().tabParties[0];
    CLecteurCorps cl(tab);
    EXPECT_EQ(cl.n32(), c().pclGetTableManager()->nGetIdContexte());
    EXPECT_EQ(cl.n32(), std::string(pszNom).size() + 1);
    EXPECT_EQ(cl.s(), pszNom);
    const u32 nCorps = cl.n32();
    EXPECT_EQ(nCorps, cl.nReste());
    EXPECT_EQ(cl.n32(), 1u);  // one part
    const u32 nPartie = cl.n32();
    EXPECT_EQ(nPartie, cl.nReste());
    return cl.tab(nPartie);
  }

  CContext* m_pclContexte = nullptr;
  CCanalServeurScripte* m_pclCanal = nullptr;
};

}  // namespace

TEST_F(ProceduresServeur, NoParametersSendACountOfZeroAndReadAOneByteBitmap) {
  ASSERT_NO_FATAL_FAILURE(Canal({71}));
  // Bit 0 set: the result follows.
  Reponse({0x01}, {test::AnyEntier32(42)});
  CAny clResultat = test::AnyEntier32(7);
  ASSERT_TRUE(c().bHExecuteProcedure(&clResultat, L"S1", L"Proc", 0, nullptr)) << nErreur();
  EXPECT_EQ(ProcT_n(clResultat), 42);
  const std::vector<u8> tab = tabPartieParametres("Proc");
  EXPECT_EQ(tab, (std::vector<u8>{0, 0, 0, 0}));
  // Without bit 0 the result stays as the caller gave it.
  Reponse({0x00}, {});
  ASSERT_TRUE(c().bHExecuteProcedure(&clResultat, L"S1", L"Proc", 0, nullptr)) << nErreur();
  EXPECT_EQ(ProcT_n(clResultat), 42);
  // A bitmap missing: damaged, nothing changed.
  Reponse({}, {});
  EXPECT_FALSE(c().bHExecuteProcedure(&clResultat, L"S1", L"Proc", 0, nullptr));
  EXPECT_EQ(ProcT_n(clResultat), 42);
}

// The procedure's name: its length with the terminator, 0 and no bytes for
// none, UTF-8 for a server with Unicode strings, else code page 1252.
TEST_F(ProceduresServeur, TheNameTravelsWithItsLengthInTheServersEncoding) {
  ASSERT_NO_FATAL_FAILURE(Canal({71}));
  CAny clResultat;
  const auto tabDebut = [this](std::size_t n) {
    const std::vector<u8>& tab = m_pclCanal->m_tabRequetes.back().tabParties[0];
    return std::vector<u8>(tab.begin(), tab.begin() + static_cast<long>(std::min(n, tab.size())));
  };
  const u8 byCtx = static_cast<u8>(c().pclGetTableManager()->nGetIdContexte());
  Reponse({0}, {});
  ASSERT_TRUE(c().bHExecuteProcedure(&clResultat, L"S1", nullptr, 0, nullptr)) << nErreur();
  EXPECT_EQ(tabDebut(12), (std::vector<u8>{byCtx, 0, 0, 0, 0, 0, 0, 0, 12, 0, 0, 0}));
  Reponse({0}, {});
  ASSERT_TRUE(c().bHExecuteProcedure(&clResultat, L"S1", L"Pr\u00E9", 0, nullptr)) << nErreur();
  EXPECT_EQ(tabDebut(12), (std::vector<u8>{byCtx, 0, 0, 0, 4, 0, 0, 0, 'P', 'r', 0xE9, 0}));
  m_pclCanal->Annonce(106);
  Reponse({0}, {});
  ASSERT_TRUE(c().bHExecuteProcedure(&clResultat, L"S1", L"Pr\u00E9", 0, nullptr)) << nErreur();
  EXPECT_EQ(tabDebut(13), (std::vector<u8>{byCtx, 0, 0, 0, 5, 0, 0, 0, 'P', 'r', 0xC3, 0xA9, 0}));
}

TEST_F(ProceduresServeur, EightParametersReadATwoByteBitmapTheEighthAtBitZeroOfTheSecond) {
  ASSERT_NO_FATAL_FAILURE(Canal({71}));
  std::vector<CFakeVariableKL> tabVariables;
  tabVariables.reserve(8);
  for (int i = 0; i < 8; ++i) tabVariables.emplace_back(test::AnyEntier32(100 + i), i == 2 ? 13 : 0);
  std::vector<IKLVariable*> tabPi;
  for (CFakeVariableKL& cl : tabVariables) tabPi.push_back(&cl);
  // Parameter 1 (bit 2 of byte 0), parameter 2, the expression (bit 3),
  // parameter 7 (bit 0 of byte 1).
  Reponse({0x0C, 0x01}, {test::AnyEntier32(11), test::AnyEntier32(12), test::AnyEntier32(17)});
  CAny clResultat = test::AnyEntier32(5);
  ASSERT_TRUE(c().bHExecuteProcedure(&clResultat, L"S1", L"Calcule", 8, tabPi.data())) << nErreur();
  EXPECT_EQ(ProcT_n(clResultat), 5);
  const int tabAttendu[8] = {100, 11, 12, 103, 104, 105, 106, 17};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(ProcT_n(tabVariables[i].m_clValeur), tabAttendu[i]) << i;
  EXPECT_EQ(tabVariables[0].m_nAffectations, 0);
  // The request: the count, then per parameter its flag and its value.
  const std::vector<u8> tab = tabPartieParametres("Calcule");
  CVJBuffer clPartie;
  clPartie.Set(tab.data(), static_cast<unsigned long>(tab.size()));
  clPartie.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  u8 ab[4];
  ASSERT_TRUE(clPartie.Get(ab, 4));
  EXPECT_EQ(ab[0], 8);
  const test::FakeFoncSupported clPeer;
  for (int i = 0; i < 8; ++i) {
    u8 by = 9;
    ASSERT_TRUE(clPartie.Get(&by, 1));
    EXPECT_EQ(by, i == 2 ? 1 : 0) << i;
    CAny cl;
    ASSERT_TRUE(CSerialiseClientServeur::bDeserializeCAnyCS(&clPartie, &cl, &clPeer, 0));
    EXPECT_EQ(ProcT_n(cl), 100 + i);
  }
  EXPECT_EQ(clPartie.dwGetReste(), 0u);
}

TEST_F(ProceduresServeur, WithoutTheServersFunctionTheResultIsAnEmptyTextAndNothingIsSent) {
  ASSERT_NO_FATAL_FAILURE(Canal({}));
  CAny clResultat = test::AnyEntier32(5);
  EXPECT_FALSE(c().bHExecuteProcedure(&clResultat, L"S1", L"Proc", 0, nullptr));
  EXPECT_EQ(nErreur(), 73234u);
  EXPECT_EQ(clResultat.nGetType(), 110);
  // The error names the connection's data source.
  const std::wstring sMessage = c().pclGetContextError()->pszGetUserMessage();
  EXPECT_NE(sMessage.find(L"srv1:4900"), std::wstring::npos);
  const wchar_t* pszVide = *static_cast<wchar_t* const*>(clResultat.pGetValeur());
  EXPECT_TRUE(pszVide == nullptr || *pszVide == 0);
  EXPECT_FALSE(clResultat.bEstNull());
  CAny tabValeurs[1] = {test::AnyEntier32(1)};
  CAny clAny = test::AnyEntier32(5);
  EXPECT_FALSE(c().bHExecuteProcedureAny(&clAny, L"S1", L"Proc", 1, tabValeurs));
  EXPECT_EQ(nErreur(), 73234u);
  EXPECT_EQ(clAny.nGetType(), 110);
  // An unknown connection fails the same way.
  clAny = test::AnyEntier32(5);
  EXPECT_FALSE(c().bHExecuteProcedureAny(&clAny, L"Inconnue", L"Proc", 0, nullptr));
  EXPECT_EQ(nErreur(), 72901u);
  EXPECT_EQ(clAny.nGetType(), 110);
  EXPECT_TRUE(m_pclCanal->m_tabRequetes.empty());
}

TEST_F(ProceduresServeur, TheServersErrorLeavesTheEmptyTextAndAFailedAssignmentKeepsTheOnesBefore) {
  ASSERT_NO_FATAL_FAILURE(Canal({71}));
  ReponseErreur(70108);
  CAny clResultat = test::AnyEntier32(5);
  EXPECT_FALSE(c().bHExecuteProcedure(&clResultat, L"S1", L"Proc", 0, nullptr));
  EXPECT_EQ(nErreur(), 70108u);
  EXPECT_EQ(clResultat.nGetType(), 110);
  // Parameter 0 gets its value, parameter 1 refuses, parameter 2 is not
  // reached.
  CFakeVariableKL tabVariables[3] = {CFakeVariableKL(test::AnyEntier32(0)), CFakeVariableKL(test::AnyEntier32(1)),
                                     CFakeVariableKL(test::AnyEntier32(2))};
  tabVariables[1].m_bRefuseAffectation = true;
  tabVariables[1].m_nErreur = 73260;
  IKLVariable* tabPi[3] = {&tabVariables[0], &tabVariables[1], &tabVariables[2]};
  Reponse({0x0F}, {test::AnyEntier32(9), test::AnyEntier32(10), test::AnyEntier32(11), test::AnyEntier32(12)});
  EXPECT_FALSE(c().bHExecuteProcedure(&clResultat, L"S1", L"Proc", 3, tabPi));
  EXPECT_EQ(nErreur(), 73260u);
  EXPECT_EQ(ProcT_n(clResultat), 9);
  EXPECT_EQ(ProcT_n(tabVariables[0].m_clValeur), 10);
  EXPECT_EQ(ProcT_n(tabVariables[2].m_clValeur), 2);
  // A reply that announces more values than it holds changes nothing.
  tabVariables[1].m_bRefuseAffectation = false;
  Reponse({0x07}, {test::AnyEntier32(30), test::AnyEntier32(31)});
  EXPECT_FALSE(c().bHExecuteProcedure(&clResultat, L"S1", L"Proc", 3, tabPi));
  EXPECT_EQ(ProcT_n(clResultat), 9);
  EXPECT_EQ(ProcT_n(tabVariables[0].m_clValeur), 10);
  EXPECT_EQ(ProcT_n(tabVariables[1].m_clValeur), 1);
  // A parameter that cannot be read fails before anything is sent.
  const std::size_t nEnvoyees = m_pclCanal->m_tabRequetes.size();
  tabVariables[2].m_bRefuseLecture = true;
  EXPECT_FALSE(c().bHExecuteProcedure(&clResultat, L"S1", L"Proc", 3, tabPi));
  EXPECT_EQ(nErreur(), 70108u);
  EXPECT_EQ(m_pclCanal->m_tabRequetes.size(), nEnvoyees);
}

TEST_F(ProceduresServeur, TheValuesFormUpdatesTheArrayInPlaceAndSendsNoPlainFlag) {
  ASSERT_NO_FATAL_FAILURE(Canal({71}));
  CAny tabValeurs[2] = {test::AnyEntier32(1), test::AnyTexte(L"a")};
  Reponse({0x05}, {test::AnyEntier32(3), test::AnyTexte(L"b")});
  CAny clResultat;
  ASSERT_TRUE(c().bHExecuteProcedureAny(&clResultat, L"S1", L"P", 2, tabValeurs)) << nErreur();
  EXPECT_EQ(ProcT_n(clResultat), 3);
  EXPECT_EQ(ProcT_n(tabValeurs[0]), 1);
  EXPECT_STREQ(test::ChaineW(tabValeurs[1]).pszGet(), L"b");
  const std::vector<u8> tab = tabPartieParametres("P");
  ASSERT_GT(tab.size(), 5u);
  EXPECT_EQ(tab[4], 0);
}

TEST_F(ProceduresServeur, TheStoredElementsListChecksItsOptionsFirst) {
  ASSERT_NO_FATAL_FAILURE(Canal({72}));
  wchar_t* psz = nullptr;
  EXPECT_FALSE(c().bHListeElementStocke(&psz, L"S1", 0x2));
  EXPECT_EQ(nErreur(), 72302u);
  EXPECT_TRUE(m_pclCanal->m_tabRequetes.empty());
  STReponseScriptee st;
  test::AjouteTexte(&st.tabParties[0], "Coll1\r\nReq2");
  m_pclCanal->AjouteReponse(st);
  ASSERT_TRUE(c().bHListeElementStocke(&psz, L"S1", 0x20 | 0x40000)) << nErreur();
  ASSERT_NE(psz, nullptr);
  EXPECT_STREQ(psz, L"Coll1\r\nReq2");
  c().FreeMemory(psz);
  ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 1u);
  EXPECT_EQ(m_pclCanal->m_tabRequetes[0].nCode, 1157u);
  EXPECT_EQ(m_pclCanal->m_tabRequetes[0].tabParties[0], (std::vector<u8>{0x20, 0, 4, 0}));
  // An empty reply: no list.
  m_pclCanal->AjouteReponse(STReponseScriptee{});
  ASSERT_TRUE(c().bHListeElementStocke(&psz, L"S1", 0x20)) << nErreur();
  EXPECT_EQ(psz, nullptr);
  // A text without its end is damage.
  STReponseScriptee stSansFin;
  stSansFin.tabParties[0] = {'a', 'b'};
  m_pclCanal->AjouteReponse(stSansFin);
  EXPECT_FALSE(c().bHListeElementStocke(&psz, L"S1", 0x20));
  EXPECT_EQ(psz, nullptr);
}

TEST_F(ProceduresServeur, ListingWithoutTheFunctionIs73234) {
  ASSERT_NO_FATAL_FAILURE(Canal({71, 76}));
  wchar_t* psz = nullptr;
  EXPECT_FALSE(c().bHListeElementStocke(&psz, L"S1", 0x20));
  EXPECT_EQ(nErreur(), 73234u);
  EXPECT_FALSE(c().bAttacheDebogueurDirect(L"S1", nullptr));
  EXPECT_EQ(nErreur(), 73234u);
  EXPECT_TRUE(m_pclCanal->m_tabRequetes.empty());
}

TEST_F(ProceduresServeur, TheDebuggerFormsAndTheCallersData) {
  ASSERT_NO_FATAL_FAILURE(Canal({77}));
  CVJBuffer clDonnees;
  const u8 abDonnees[] = {0xDE, 0xAD};
  clDonnees.Set(abDonnees, 2);
  for (int i = 0; i < 3; ++i) m_pclCanal->AjouteReponse(STReponseScriptee{});
  ASSERT_TRUE(c().bAttacheDebogueurDirect(L"S1", &clDonnees)) << nErreur();
  ASSERT_TRUE(c().bAttacheDebogueurDirect(L"S1", 0x0102030405060708ull, nullptr)) << nErreur();
  ASSERT_TRUE(c().bAttacheDebogueurFiltre(L"S1", L"a", L"", L"c", L"d", &clDonnees)) << nErreur();
  ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 3u);
  for (const auto& st : m_pclCanal->m_tabRequetes) EXPECT_EQ(st.nCode, 1166u);
  EXPECT_EQ(m_pclCanal->m_tabRequetes[0].tabParties[0], (std::vector<u8>{1, 0xDE, 0xAD}));
  EXPECT_EQ(m_pclCanal->m_tabRequetes[1].tabParties[0], (std::vector<u8>{2, 8, 7, 6, 5, 4, 3, 2, 1}));
  EXPECT_EQ(m_pclCanal->m_tabRequetes[2].tabParties[0],
            (std::vector<u8>{3, 'a', 0, 0, 'c', 0, 'd', 0, 0xDE, 0xAD}));
  // The server's refusal is the error.
  ReponseErreur(72123);
  EXPECT_FALSE(c().bAttacheDebogueurDirect(L"S1", nullptr));
  EXPECT_EQ(nErreur(), 72123u);
}

TEST_F(ProceduresServeur, ServerTriggersGoThroughTheTableManager) {
  ASSERT_NO_FATAL_FAILURE(Canal({76}));
  // The analysis has no trigger: creating them all does nothing.
  EXPECT_TRUE(c().bHCreeTriggerServeur(L"*")) << nErreur();
  EXPECT_TRUE(c().bHCreeTriggerServeur(L"")) << nErreur();
  EXPECT_TRUE(m_pclCanal->m_tabRequetes.empty());
  // A kind other than 1 and 2.
  EXPECT_FALSE(c().bHDecritTriggerServeur(L"S1", L"T", L"P", 3, L"Commande", L"HAjoute"));
  EXPECT_EQ(nErreur(), 72605u);
  // Without a procedure the trigger comes from the analysis, which lacks it.
  EXPECT_FALSE(c().bHDecritTriggerServeur(L"S1", L"T", L"", 1, L"", L""));
  EXPECT_NE(nErreur(), 72605u);
  m_pclCanal->AjouteReponse(STReponseScriptee{});
  EXPECT_TRUE(c().bHActiveTriggerServeur(L"S1", L"T", L"Commande", false)) << nErreur();
  ASSERT_FALSE(m_pclCanal->m_tabRequetes.empty());
  EXPECT_EQ(m_pclCanal->m_tabRequetes.back().nCode, 1160u);
  m_pclCanal->AjouteReponse(STReponseScriptee{});
  EXPECT_TRUE(c().bHDetruitTriggerServeur(L"S1", L"T", L"Commande")) << nErreur();
  EXPECT_EQ(m_pclCanal->m_tabRequetes.back().nCode, 1159u);
}

}  // namespace vj

// The frames of the client/server link and what a client does with those
// it receives: the header's bytes and its checks, replies told from server
// calls, the calls' table, client actions handed to the engine manager,
// and frames a scripted server pushes between and during its replies.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/CQBClient.h"
#include "db/clientserver/CSerialiseClientServeur.h"
#include "db/clientserver/TrameClientServeur.h"
#include "db/manager/CActionClient.h"
#include "db/manager/CQBManager.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ModuleBase7.h"
#include "tests/support/CanalServeurScripte.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/PlusGrandeAllocation.h"
#include "tests/support/ValeursAny.h"
#include "util/buffers/CVJBuffer.h"

namespace vj {

namespace {

using test::CCanalServeurScripte;
using test::STReponseScriptee;

// Call 1016, signal 7, connection 0x01020304, body 1 2 3 4 5.
const std::vector<u8> ktabQBA_Trame = {0xF8, 0x03, 0x18, 0x00, 0x00, 0x00, 0x07, 0x04, 0x03, 0x02, 0x01, 0x1F,
                                       0x95, 0x23, 0x5E, 0x5C, 0x6B, 0xA6, 0xC7, 0x01, 0x02, 0x03, 0x04, 0x05};

// The body of a client action: the five texts, then the values.
std::vector<u8> tabQBA_CorpsAction(const IFoncSupported& clPair, const std::vector<std::wstring>& tabTextes,
                                   const std::vector<CAny>& tabValeurs) {
  CCorpsClientServeur cl;
  cl.InitSerialisation();
  CVJBuffer* p = cl.pclGetBufferPourAjoutPartie();
  for (const std::wstring& s : tabTextes) CSerialiseClientServeur::SetSimpleString(&clPair, p, s.c_str());
  cl.bFinBufferPourAjoutPartie();
  p = cl.pclGetBufferPourAjoutPartie();
  *p << static_cast<u32>(tabValeurs.size());
  for (const CAny& a : tabValeurs) EXPECT_TRUE(CSerialiseClientServeur::bSerializeCAnyCS(p, a, &clPair, 0));
  cl.bFinBufferPourAjoutPartie();
  cl.bTermineSerialisation();
  const CVJBuffer& clCorps = cl.clGetCorps();
  return std::vector<u8>(clCorps.pGetBuffer(), clCorps.pGetBuffer() + clCorps.dwGetSize());
}

const std::vector<std::wstring> ktabQBA_Textes = {L"poste", L"10.0.0.2", L"appli", L"projet", L"admin"};

}  // namespace

TEST(TrameClientServeur, AFrameIsItsHeaderThenItsBodyAndReadsBack) {
  const std::vector<u8> tabCorps = {1, 2, 3, 4, 5};
  EXPECT_EQ(trame::tabEcritTrame(1016, 7, 0x01020304, tabCorps.data(), tabCorps.size()), ktabQBA_Trame);
  trame::STEntete st;
  const u8* p = nullptr;
  std::size_t n = 0;
  ASSERT_TRUE(trame::bLitTrame(ktabQBA_Trame.data(), ktabQBA_Trame.size(), &st, &p, &n));
  EXPECT_EQ(st.nCode, 1016u);
  EXPECT_EQ(st.nLongueur, 24u);
  EXPECT_EQ(st.bySignal, 7u);
  EXPECT_EQ(st.nConnexion, 0x01020304u);
  EXPECT_EQ(std::vector<u8>(p, p + n), tabCorps);
  // An empty body.
  const std::vector<u8> tabVide = trame::tabEcritTrame(trame::kCODE_REPONSE, 0, 0, nullptr, 0);
  ASSERT_EQ(tabVide.size(), trame::kTAILLE_ENTETE);
  ASSERT_TRUE(trame::bLitTrame(tabVide.data(), tabVide.size(), &st, &p, &n));
  EXPECT_TRUE(trame::bEstReponse(st.nCode));
  EXPECT_EQ(n, 0u);
}

TEST(TrameClientServeur, ADamagedFrameIsRefused) {
  struct STCas {
    const char* psz;
    std::size_t nOctet;  // the byte changed (past the end: the frame cut by one)
  };
  const STCas atab[] = {{"code", 0},         {"length", 2},   {"signal", 6}, {"connection", 10},
                        {"check word", 12}, {"checksum", 16}, {"body", 21},  {"cut", 24}};
  for (const STCas& c : atab) {
    std::vector<u8> tab = ktabQBA_Trame;
    if (c.nOctet < tab.size())
      tab[c.nOctet] ^= 0x40;
    else
      tab.pop_back();
    trame::STEntete st;
    st.nCode = 77;
    const u8* p = nullptr;
    std::size_t n = 99;
    EXPECT_FALSE(trame::bLitTrame(tab.data(), tab.size(), &st, &p, &n)) << c.psz;
    EXPECT_EQ(st.nCode, 77u) << c.psz;
    EXPECT_EQ(n, 99u) << c.psz;
  }
  // Shorter than a header; a length below the header's.
  trame::STEntete st;
  EXPECT_FALSE(trame::bLitEntete(ktabQBA_Trame.data(), trame::kTAILLE_ENTETE - 1, &st));
  std::vector<u8> tab = trame::tabEcritTrame(5, 0, 0, nullptr, 0);
  tab[2] = 18;
  // The check word made right again for the wrong length.
  const u32 nControle = trame::nControleEntete(tab.data());
  for (int i = 0; i < 4; ++i) tab[trame::kOFFSET_CONTROLE + i] = static_cast<u8>(nControle >> (8 * i));
  EXPECT_FALSE(trame::bLitEntete(tab.data(), tab.size(), &st));
}

TEST(TrameClientServeur, CallsFromOneThousandOnTakeTheirNumberMinus985) {
  const u32 atab[][2] = {{1, 1}, {6, 6}, {13, 13}, {1005, 20}, {1006, 21}, {1016, 31}};
  for (const auto& c : atab) EXPECT_EQ(trame::nIndexAppel(c[0]), c[1]) << c[0];
}

TEST(QBClientAppels, AnActionsBodyGivesTheFiveTextsAndTheValues) {
  const test::STStrMemAllocInstalle clAlloc;
  CCanalServeurScripte clCanal;
  const CQBClient::CPair clPair(&clCanal);
  const std::vector<u8> tab = tabQBA_CorpsAction(clPair, ktabQBA_Textes, {test::AnyEntier(8, 41), test::AnyEntier(8, 42)});
  CActionClient cl(500);
  ASSERT_TRUE(CQBClient::s_bLitAction(&clPair, tab.data(), tab.size(), &cl));
  for (int i = 0; i < CClientInfo::kNB_TEXTES; ++i)
    EXPECT_EQ(std::wstring(cl.clGetClientInfo().pszGetTexte(i)), ktabQBA_Textes[static_cast<std::size_t>(i)]);
  ASSERT_EQ(cl.tabGetParametres().size(), 2u);
  int n = 0;
  EXPECT_EQ(cl.tabGetParametres()[1].nGetINT(&n), 0);
  EXPECT_EQ(n, 42);
  // Every cut body is refused.
  for (std::size_t nCoupe = 0; nCoupe < tab.size(); ++nCoupe) {
    CActionClient clCoupe(500);
    EXPECT_FALSE(CQBClient::s_bLitAction(&clPair, tab.data(), nCoupe, &clCoupe)) << nCoupe;
  }
}

// A count of values that the bytes after it do not hold (a million, then a
// megabyte that holds no value): refused, with no room made for the million
// values it announced (64 bytes each).
TEST(QBClientAppels, AnActionsCountOfValuesSizesNothingItsBytesDoNotHold) {
  if (!test::CPlusGrandeAllocation::bDisponible()) GTEST_SKIP() << "allocations are measured in the sanitizer build";
  const test::STStrMemAllocInstalle clAlloc;
  CCanalServeurScripte clCanal;
  const CQBClient::CPair clPair(&clCanal);
  constexpr u32 kVALEURS = 1000000;
  CCorpsClientServeur clCorps;
  clCorps.InitSerialisation();
  CVJBuffer* p = clCorps.pclGetBufferPourAjoutPartie();
  for (const std::wstring& s : ktabQBA_Textes) CSerialiseClientServeur::SetSimpleString(&clPair, p, s.c_str());
  clCorps.bFinBufferPourAjoutPartie();
  p = clCorps.pclGetBufferPourAjoutPartie();
  *p << kVALEURS;
  const std::vector<u8> tabDommage(kVALEURS, 0xFF);
  p->Set(tabDommage.data(), static_cast<unsigned long>(tabDommage.size()));
  clCorps.bFinBufferPourAjoutPartie();
  clCorps.bTermineSerialisation();
  const CVJBuffer& cl = clCorps.clGetCorps();
  const std::vector<u8> tab(cl.pGetBuffer(), cl.pGetBuffer() + cl.dwGetSize());
  CActionClient clAction(500);
  bool bLu = true;
  test::CPlusGrandeAllocation clMesure;
  const std::size_t n = clMesure.nMesure([&] { bLu = CQBClient::s_bLitAction(&clPair, tab.data(), tab.size(), &clAction); });
  EXPECT_FALSE(bLu);
  EXPECT_TRUE(clAction.tabGetParametres().empty());
  // The part's own copy is the largest request a reader needs.
  EXPECT_LE(n, 2 * tab.size());
}

TEST(QBClientAppels, AReplyFrameAnswersTheRequestThatWaitsAndCallsBeforeItRunMeanwhile) {
  const test::STStrMemAllocInstalle clAlloc;
  CQBManager clManager;
  gpclQBManager = &clManager;
  CCanalServeurScripte clCanal;
  const CQBClient::CPair clPair(&clCanal);
  const std::vector<u8> tabAction = tabQBA_CorpsAction(clPair, ktabQBA_Textes, {test::AnyEntier(8, 7)});
  // While the first request waits: a client action, a damaged frame, a
  // memo call (dropped), then its reply in a frame.
  clCanal.AjouteTrame(CCanalServeurScripte::tabTrameAppel(500, tabAction));
  std::vector<u8> tabAbimee = CCanalServeurScripte::tabTrameAppel(501, tabAction);
  tabAbimee.back() ^= 1;
  clCanal.AjouteTrame(tabAbimee);
  clCanal.AjouteTrame(CCanalServeurScripte::tabTrameAppel(CQBClient::kAPPEL_MEMO_VUE, {1, 2, 3, 4}));
  STReponseScriptee stReponse;
  stReponse.tabParties = {{9, 8, 7}};
  clCanal.AjouteReponseTrame(stReponse, 3);
  // Then a plain reply, and an action left for after it.
  clCanal.AjouteReponse(STReponseScriptee{});
  clCanal.AjouteTrame(CCanalServeurScripte::tabTrameAppel(CQBClient::kAPPEL_ACTION, tabAction));
  _CXErrorModule7 clErreur;
  CVJBuffer clReponse;
  const CVJBuffer clCorps;
  EXPECT_EQ(clCanal.vdwRequete(1063, clCorps, &clReponse, &clErreur), CQBClient::kSTATUT_SUCCES);
  CVJBuffer clPartie;
  ASSERT_TRUE(CCorpsClientServeur::s_bLitPartie(clReponse.pGetBuffer(), clReponse.dwGetSize(), 0, &clPartie));
  EXPECT_EQ(std::vector<u8>(clPartie.pGetBuffer(), clPartie.pGetBuffer() + clPartie.dwGetSize()),
            (std::vector<u8>{9, 8, 7}));
  EXPECT_EQ(clCanal.m_tabRecus, (std::vector<CQBClient::eRECU>{CQBClient::eRECU_APPEL, CQBClient::eRECU_ABIME,
                                                               CQBClient::eRECU_ABANDON, CQBClient::eRECU_REPONSE}));
  EXPECT_EQ(clManager.nGetNbActionsEnAttente(), 1u);
  EXPECT_EQ(clCanal.vdwRequete(1063, clCorps, &clReponse, &clErreur), CQBClient::kSTATUT_SUCCES);
  EXPECT_EQ(clManager.nGetNbActionsEnAttente(), 1u);
  // Between replies: the link receives with no request waiting.
  EXPECT_EQ(clCanal.RecoitTrames(), 1u);
  EXPECT_EQ(clCanal.m_tabRecus.back(), CQBClient::eRECU_APPEL);
  EXPECT_EQ(clManager.nGetNbActionsEnAttente(), 2u);
  EXPECT_EQ(clCanal.nGetNbAppelsRecus(), 3u);
  // An action whose body does not read is dropped; so is a page for a view
  // no table knows.
  EXPECT_EQ(clCanal.eRecoitTrame(tabAbimee.data(), tabAbimee.size()), CQBClient::eRECU_ABIME);
  const std::vector<u8> tabCourte = CCanalServeurScripte::tabTrameAppel(502, {1, 0, 0, 0});
  EXPECT_EQ(clCanal.eRecoitTrame(tabCourte.data(), tabCourte.size()), CQBClient::eRECU_ABANDON);
  const std::vector<u8> tabPage = CCanalServeurScripte::tabTrameAppel(CQBClient::kAPPEL_PAGE_VUE, {0x55, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(clCanal.eRecoitTrame(tabPage.data(), tabPage.size()), CQBClient::eRECU_ABANDON);
  EXPECT_EQ(clManager.nGetNbActionsEnAttente(), 2u);
  // Calls 20 and 31 share their places in the table with 1005 and 1016:
  // they are client actions all the same.
  for (u32 nAppel : {20u, 31u}) {
    const std::vector<u8> tab = CCanalServeurScripte::tabTrameAppel(nAppel, tabAction);
    EXPECT_EQ(clCanal.eRecoitTrame(tab.data(), tab.size()), CQBClient::eRECU_APPEL) << nAppel;
  }
  EXPECT_EQ(clManager.nGetNbActionsEnAttente(), 4u);
  gpclQBManager = nullptr;
}

TEST(QBClientAppels, TheLinksErrorIsKeptUntilAnother) {
  CCanalServeurScripte clCanal;
  _CXErrorModule7 cl;
  EXPECT_FALSE(clCanal.bGetErreurLien(&cl));
  _CXErrorModule7 clLien;
  clLien.SetUserError(&gstMyModuleInfo7, 73202u);
  clCanal.SetErreurLien(clLien);
  ASSERT_TRUE(clCanal.bGetErreurLien(&cl));
  EXPECT_EQ(cl.nGetUserErrorCode(), 73202u);
  // An empty error: the link holds again.
  clCanal.SetErreurLien(_CXErrorModule7());
  EXPECT_FALSE(clCanal.bGetErreurLien(&cl));
}

}  // namespace vj

// The cluster manager's client against a manager of our own on the
// loopback address: the version check both ways, requests and their bytes,
// replies, the manager's calls, refusals and damaged frames, and links
// that fail apart.
#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

#include "db/clientserver/CClusterManagerClient.h"
#include "db/clientserver/CQBSocket.h"
#include "db/clientserver/TrameClientServeur.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ModuleBase7.h"
#include "tests/support/ErreurDe.h"
#include "tests/support/FakeGestionnaireCluster.h"
#include "util/buffers/CVJBuffer.h"
#include "util/buffers/CVJBufferMark.h"

namespace vj {

namespace {

using test::CFakeGestionnaireCluster;

// A client connected to the manager (null when the factory failed, the
// error's number in *pnErreur); the caller releases it.
CClusterManagerClient* CMT_pclConnecte(CFakeGestionnaireCluster* pclGestionnaire, unsigned int* pnErreur = nullptr,
                                       const std::wstring& sAdresse = L"") {
  pclGestionnaire->Lance();
  CClusterManagerClient* pcl = nullptr;
  const unsigned int n = test::nErreurDe([&] {
    pcl = CClusterManagerClient::xpclFactory(sAdresse.empty() ? pclGestionnaire->sAdresse().c_str() : sAdresse.c_str());
  });
  pclGestionnaire->bAttend();
  if (pnErreur != nullptr) *pnErreur = n;
  if (pcl != nullptr) {
    pcl->dwAddRef();
    pcl->SetDelaiReponse(5000);
  }
  return pcl;
}

std::vector<u8> CMT_Fin(u8 byStatus, const std::vector<u8>& tabDonnees = {}) {
  std::vector<u8> tab;
  CFakeGestionnaireCluster::Ajoute32(&tab, static_cast<u32>(tabDonnees.size()));
  tab.insert(tab.end(), tabDonnees.begin(), tabDonnees.end());
  tab.push_back(byStatus);
  return tab;
}

}  // namespace

TEST(ClientGestionnaireCluster, TheVersionMessageIsThirtyBytes) {
  CFakeGestionnaireCluster clGestionnaire;
  ASSERT_TRUE(clGestionnaire.bEcoute());
  CClusterManagerClient* pcl = CMT_pclConnecte(&clGestionnaire);
  ASSERT_NE(pcl, nullptr);
  const std::vector<u8>& tab = clGestionnaire.tabVersionRecue;
  ASSERT_EQ(tab.size(), 30u);
  trame::STEntete st;
  const u8* pCorps = nullptr;
  std::size_t nCorps = 0;
  ASSERT_TRUE(trame::bLitTrame(tab.data(), tab.size(), &st, &pCorps, &nCorps));
  EXPECT_EQ(st.nCode, 0);
  EXPECT_EQ(st.nLongueur, 30u);
  EXPECT_EQ(st.bySignal, 1);
  EXPECT_EQ(st.nConnexion, 0u);
  EXPECT_EQ(std::vector<u8>(pCorps, pCorps + nCorps), (std::vector<u8>{5, 0, 0, 0, 1, 0, 2, 0, 0x40, 2, 0}));
  EXPECT_TRUE(pcl->bEstConnecte());
  EXPECT_EQ(pcl->veGetType(), 3);
  EXPECT_EQ(pcl->vpszGetPeerComputerName(), clGestionnaire.sAdresse());
  pcl->dwRelease();
}

TEST(ClientGestionnaireCluster, AnAddressWithoutPortReachesPort4997) {
  CFakeGestionnaireCluster clGestionnaire(CClusterManagerClient::kPORT_DEFAUT);
  if (!clGestionnaire.bEcoute()) GTEST_SKIP() << "port 4997 is taken on this machine";
  CClusterManagerClient* pcl = CMT_pclConnecte(&clGestionnaire, nullptr, L"127.0.0.1");
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(clGestionnaire.tabVersionRecue.size(), 30u);
  pcl->dwRelease();
}

TEST(ClientGestionnaireCluster, VersionsFromOnePointThreeAreAccepted) {
  const struct {
    i16 nMajeure;
    i16 nMineure;
    bool bAccepte;
  } tabCas[] = {{1, 2, false}, {0, 9, false}, {1, 3, true}, {2, 0, true}};
  for (const auto& c : tabCas) {
    CFakeGestionnaireCluster clGestionnaire;
    clGestionnaire.stVersion.nMajeure = c.nMajeure;
    clGestionnaire.stVersion.nMineure = c.nMineure;
    clGestionnaire.Lance();
    CClusterManagerClient* pcl = nullptr;
    const test::STErreurDe st = test::stErreurDe([&] { pcl = CClusterManagerClient::xpclFactory(clGestionnaire.sAdresse().c_str()); });
    clGestionnaire.bAttend();
    EXPECT_EQ(pcl != nullptr, c.bAccepte) << c.nMajeure << "." << c.nMineure;
    if (pcl != nullptr) {
      pcl->dwAddRef();
      EXPECT_EQ(pcl->nGetVersionMajeure(), c.nMajeure);
      EXPECT_EQ(pcl->nGetVersionMineure(), c.nMineure);
      pcl->dwRelease();
      continue;
    }
    EXPECT_EQ(st.nCode, CClusterManagerClient::kERREUR_VERSION);
    const std::wstring sVersion = std::to_wstring(c.nMajeure) + L"." + std::to_wstring(c.nMineure);
    EXPECT_NE(st.sMessage.find(sVersion + L", at least 1.3"), std::wstring::npos) << st.sMessage;
  }
}

TEST(ClientGestionnaireCluster, AManagerWithoutCapabilityByteGetsNamesInCodePage1252) {
  CFakeGestionnaireCluster clGestionnaire;
  clGestionnaire.stVersion.bCapacites = false;
  CClusterManagerClient* pcl = CMT_pclConnecte(&clGestionnaire);
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(pcl->byGetCapacites(), 0);
  EXPECT_FALSE(pcl->bIsFoncSupported(106));
  EXPECT_TRUE(pcl->bIsFoncSupported(22));
  EXPECT_TRUE(pcl->bIsFoncSupported(130));
  EXPECT_FALSE(pcl->bIsFoncSupported(23));
  auto f = std::async(std::launch::async, [pcl] {
    CVJBuffer cl;
    return pcl->dwAddNode(L"\u00e9", &cl);
  });
  trame::STEntete st;
  std::vector<u8> tabCorps;
  ASSERT_TRUE(clGestionnaire.bLitRequete(&st, &tabCorps));
  EXPECT_EQ(st.nCode, CClusterManagerClient::kAJOUTE_NOEUD);
  EXPECT_EQ(tabCorps, (std::vector<u8>{2, 0, 0, 0, 0xE9, 0}));
  clGestionnaire.Repond(st.bySignal, CMT_Fin(1));
  EXPECT_EQ(f.get(), 1);
  pcl->dwRelease();
}

TEST(ClientGestionnaireCluster, ANodeNameTravelsWithItsTerminatorOrAsZeroAlone) {
  CFakeGestionnaireCluster clGestionnaire;
  CClusterManagerClient* pcl = CMT_pclConnecte(&clGestionnaire);
  ASSERT_NE(pcl, nullptr);
  ASSERT_TRUE(pcl->bIsFoncSupported(106));
  const struct {
    const wchar_t* psz;
    u32 nLongueur;
    std::vector<u8> tabCorps;
  } tabCas[] = {{nullptr, 23, {0, 0, 0, 0}}, {L"A", 25, {2, 0, 0, 0, 'A', 0}}, {L"\u00e9", 26, {3, 0, 0, 0, 0xC3, 0xA9, 0}}};
  for (const auto& c : tabCas) {
    auto f = std::async(std::launch::async, [&] {
      CVJBuffer cl;
      return pcl->dwRemoveNode(c.psz, &cl);
    });
    trame::STEntete st;
    std::vector<u8> tabCorps;
    ASSERT_TRUE(clGestionnaire.bLitRequete(&st, &tabCorps));
    EXPECT_EQ(st.nCode, CClusterManagerClient::kRETIRE_NOEUD);
    EXPECT_EQ(st.nLongueur, c.nLongueur);
    EXPECT_EQ(tabCorps, c.tabCorps);
    clGestionnaire.Repond(st.bySignal, CMT_Fin(2));
    EXPECT_EQ(f.get(), 2);
  }
  pcl->dwRelease();
}

TEST(ClientGestionnaireCluster, RepliesGiveTheirNumbersTextsDataAndStatus) {
  CFakeGestionnaireCluster clGestionnaire;
  CClusterManagerClient* pcl = CMT_pclConnecte(&clGestionnaire);
  ASSERT_NE(pcl, nullptr);
  // Two requests wait together; the manager answers the second first.
  auto fEtat = std::async(std::launch::async, [pcl] {
    u32 nEtat = 0;
    CVJBuffer cl;
    const int n = pcl->dwClusterState(&nEtat, &cl);
    return std::make_pair(n, std::make_pair(nEtat, static_cast<u32>(cl.dwGetSize())));
  });
  trame::STEntete stEtat;
  std::vector<u8> tabCorps;
  ASSERT_TRUE(clGestionnaire.bLitRequete(&stEtat, &tabCorps));
  EXPECT_EQ(stEtat.nCode, CClusterManagerClient::kETAT_CLUSTER);
  EXPECT_TRUE(tabCorps.empty());
  auto fSynchro = std::async(std::launch::async, [pcl] {
    std::wstring s1;
    std::wstring s2;
    CVJBuffer cl;
    const int n = pcl->dwInfoSynchronisation(&s1, &s2, L"N", &cl);
    return std::make_pair(n, s1 + L"|" + s2);
  });
  trame::STEntete stSynchro;
  ASSERT_TRUE(clGestionnaire.bLitRequete(&stSynchro, &tabCorps));
  EXPECT_EQ(stSynchro.nCode, CClusterManagerClient::kINFO_SYNCHRO);
  EXPECT_NE(stSynchro.bySignal, stEtat.bySignal);
  std::vector<u8> tab = {2, 0, 0, 0, 'u', 0, 3, 0, 0, 0, 0xC3, 0xA9, 0};
  const std::vector<u8> tabFin = CMT_Fin(1);
  tab.insert(tab.end(), tabFin.begin(), tabFin.end());
  clGestionnaire.Repond(stSynchro.bySignal, tab);
  tab = {7, 0, 0, 0};
  const std::vector<u8> tabFinEtat = CMT_Fin(0xF5, {1, 2, 3});
  tab.insert(tab.end(), tabFinEtat.begin(), tabFinEtat.end());
  clGestionnaire.Repond(stEtat.bySignal, tab);
  const auto stSynchroLu = fSynchro.get();
  EXPECT_EQ(stSynchroLu.first, 1);
  EXPECT_EQ(stSynchroLu.second, L"u|\u00e9");
  const auto stEtatLu = fEtat.get();
  EXPECT_EQ(stEtatLu.first, -11);  // the status byte, signed
  EXPECT_EQ(stEtatLu.second.first, 7u);
  EXPECT_EQ(stEtatLu.second.second, 3u);
  pcl->dwRelease();
}

TEST(ClientGestionnaireCluster, AManagersCallIsAnsweredWithNoDataAndResultZero) {
  CFakeGestionnaireCluster clGestionnaire;
  CClusterManagerClient* pcl = CMT_pclConnecte(&clGestionnaire);
  ASSERT_NE(pcl, nullptr);
  const struct {
    u16 nCode;
    std::vector<u8> tabCorps;
    u32 nLongueur;
  } tabCas[] = {{1001, {2, 0, 0, 0, 9, 9}, 27}, {1000, {4, 0, 0, 0}, 27}, {1003, {}, 35}, {1002, {0, 0, 0, 0}, 27}};
  u8 bySignal = 40;
  for (const auto& c : tabCas) {
    clGestionnaire.EnvoieTrame(c.nCode, bySignal, c.tabCorps);
    trame::STEntete st;
    std::vector<u8> tabCorps;
    ASSERT_TRUE(clGestionnaire.bLitRequete(&st, &tabCorps)) << c.nCode;
    EXPECT_EQ(st.nCode, trame::kCODE_REPONSE);
    EXPECT_EQ(st.bySignal, bySignal);
    EXPECT_EQ(st.nLongueur, c.nLongueur);
    EXPECT_EQ(tabCorps, std::vector<u8>(c.nLongueur - 19, 0));
    ++bySignal;
  }
  EXPECT_EQ(pcl->nGetAppelsRepondus(), 4u);
  EXPECT_TRUE(pcl->bEstConnecte());
  pcl->dwRelease();
}

TEST(ClientGestionnaireCluster, AnEmptyReplyBodyReadsNothingMore) {
  CFakeGestionnaireCluster clGestionnaire;
  CClusterManagerClient* pcl = CMT_pclConnecte(&clGestionnaire);
  ASSERT_NE(pcl, nullptr);
  auto f = std::async(std::launch::async, [pcl] {
    return test::nErreurDe([pcl] {
      CVJBuffer cl;
      pcl->dwStartCluster(&cl);
    });
  });
  trame::STEntete st;
  std::vector<u8> tabCorps;
  ASSERT_TRUE(clGestionnaire.bLitRequete(&st, &tabCorps));
  EXPECT_EQ(st.nCode, CClusterManagerClient::kDEMARRE);
  EXPECT_EQ(st.nLongueur, 19u);
  // The empty reply, then a call in the same write: the call is the next
  // frame the client reads.
  std::vector<u8> tab = trame::tabEcritTrame(trame::kCODE_REPONSE, st.bySignal, 0, nullptr, 0);
  const std::vector<u8> tabCorpsAppel = {0, 0, 0, 0};
  const std::vector<u8> tabAppel = trame::tabEcritTrame(1001, 9, 0, tabCorpsAppel.data(), tabCorpsAppel.size());
  tab.insert(tab.end(), tabAppel.begin(), tabAppel.end());
  clGestionnaire.Envoie(tab);
  // Too short for the data it promises: the request fails, the link holds.
  EXPECT_EQ(f.get(), CClusterManagerClient::kERREUR_LIEN);
  ASSERT_TRUE(clGestionnaire.bLitRequete(&st, &tabCorps));
  EXPECT_EQ(st.nCode, trame::kCODE_REPONSE);
  EXPECT_EQ(st.bySignal, 9);
  EXPECT_TRUE(pcl->bEstConnecte());
  pcl->dwRelease();
}

TEST(ClientGestionnaireCluster, ARefusalOrADamagedHeaderFailsEveryWaiterAndEndsTheLink) {
  // A frame of that code and length, its check word right or not.
  const auto Entete = [](u16 nCode, u32 nLongueur, bool bControleJuste) {
    std::vector<u8> tab = trame::tabEcritTrame(nCode, 0, 0, nullptr, 0);
    for (int i = 0; i < 4; ++i) tab[trame::kOFFSET_LONGUEUR + static_cast<std::size_t>(i)] = static_cast<u8>(nLongueur >> (8 * i));
    u32 n = trame::nControleEntete(tab.data());
    if (!bControleJuste) n ^= 1;
    for (int i = 0; i < 4; ++i) tab[trame::kOFFSET_CONTROLE + static_cast<std::size_t>(i)] = static_cast<u8>(n >> (8 * i));
    return tab;
  };
  const struct {
    const char* pszCas;
    std::vector<u8> tab;
  } tabCas[] = {
      {"refusal", Entete(trame::kCODE_REFUS, 19, true)},
      {"check word", Entete(trame::kCODE_REPONSE, 19, false)},
      {"unknown code", Entete(1004, 19, true)},
      {"under a header", Entete(trame::kCODE_REPONSE, 18, true)},
      {"over the limit", Entete(trame::kCODE_REPONSE, CClusterManagerClient::kLIMITE_1 + 1, true)},
  };
  for (const auto& c : tabCas) {
    CFakeGestionnaireCluster clGestionnaire;
    CClusterManagerClient* pcl = CMT_pclConnecte(&clGestionnaire);
    ASSERT_NE(pcl, nullptr) << c.pszCas;
    auto f = std::async(std::launch::async, [pcl] {
      return test::nErreurDe([pcl] {
        CVJBuffer cl;
        pcl->dwGetNodeList(&cl);
      });
    });
    trame::STEntete st;
    std::vector<u8> tabCorps;
    ASSERT_TRUE(clGestionnaire.bLitRequete(&st, &tabCorps));
    clGestionnaire.Envoie(c.tab);
    EXPECT_EQ(f.get(), CClusterManagerClient::kERREUR_LIEN) << c.pszCas;
    // The link ended: the client shut its side, a later request fails
    // with the same error.
    EXPECT_TRUE(clGestionnaire.bClientFerme()) << c.pszCas;
    EXPECT_EQ(test::nErreurDe([pcl] { pcl->dwStopCluster(nullptr); }), CClusterManagerClient::kERREUR_LIEN) << c.pszCas;
    EXPECT_FALSE(pcl->bEstConnecte());
    pcl->dwRelease();
  }
}

TEST(ClientGestionnaireCluster, ALostLinkFailsOnlyItsOwnWaiters) {
  // Two links, two requests waiting on each; the first link ends (its
  // manager goes away, or refuses), then the second link's manager
  // answers: only the first link's waiters fail, with that link's error.
  const struct {
    const char* pszCas;
    bool bRefus;
    unsigned int nErreur;
  } tabCas[] = {
      {"manager gone", false, CQBSocket::kERREUR_LIEN},
      {"refusal", true, CClusterManagerClient::kERREUR_LIEN},
  };
  for (const auto& c : tabCas) {
    CFakeGestionnaireCluster clPerdu;
    CFakeGestionnaireCluster clGarde;
    CClusterManagerClient* pclPerdu = CMT_pclConnecte(&clPerdu);
    CClusterManagerClient* pclGarde = CMT_pclConnecte(&clGarde);
    ASSERT_NE(pclPerdu, nullptr) << c.pszCas;
    ASSERT_NE(pclGarde, nullptr) << c.pszCas;
    // A waiter: the error's number (0 none) and the reply's data size.
    const auto Attente = [](CClusterManagerClient* pcl, bool bListe) {
      return std::async(std::launch::async, [pcl, bListe] {
        CVJBuffer cl;
        int nStatus = 0;
        const unsigned int n = test::nErreurDe([&] { nStatus = bListe ? pcl->dwGetNodeList(&cl) : pcl->dwStartCluster(&cl); });
        return std::make_pair(n, std::make_pair(nStatus, static_cast<u32>(cl.dwGetSize())));
      });
    };
    auto fPerdu1 = Attente(pclPerdu, true);
    auto fGarde1 = Attente(pclGarde, true);
    auto fPerdu2 = Attente(pclPerdu, false);
    auto fGarde2 = Attente(pclGarde, false);
    trame::STEntete tabEntetes[2];
    std::vector<u8> tabCorps;
    for (trame::STEntete& st : tabEntetes) ASSERT_TRUE(clPerdu.bLitRequete(&st, &tabCorps)) << c.pszCas;
    for (trame::STEntete& st : tabEntetes) ASSERT_TRUE(clGarde.bLitRequete(&st, &tabCorps)) << c.pszCas;
    if (c.bRefus)
      clPerdu.EnvoieTrame(trame::kCODE_REFUS, 0, {});
    else
      clPerdu.Ferme();
    EXPECT_EQ(fPerdu1.get().first, c.nErreur) << c.pszCas;
    EXPECT_EQ(fPerdu2.get().first, c.nErreur) << c.pszCas;
    EXPECT_FALSE(pclPerdu->bEstConnecte()) << c.pszCas;
    // The other link's requests still wait, and each gets its own reply.
    EXPECT_TRUE(pclGarde->bEstConnecte()) << c.pszCas;
    clGarde.Repond(tabEntetes[1].bySignal, CMT_Fin(3, {1, 2}));
    clGarde.Repond(tabEntetes[0].bySignal, CMT_Fin(1, {9}));
    const auto st1 = fGarde1.get();
    const auto st2 = fGarde2.get();
    const bool bListeDabord = tabEntetes[0].nCode == CClusterManagerClient::kLISTE_NOEUDS;
    EXPECT_EQ(st1.first, 0u) << c.pszCas;
    EXPECT_EQ(st2.first, 0u) << c.pszCas;
    EXPECT_EQ(st1.second, bListeDabord ? std::make_pair(1, 1u) : std::make_pair(3, 2u)) << c.pszCas;
    EXPECT_EQ(st2.second, bListeDabord ? std::make_pair(3, 2u) : std::make_pair(1, 1u)) << c.pszCas;
    // After: the lost link fails at once, the other one still carries requests.
    EXPECT_EQ(test::nErreurDe([pclPerdu] { pclPerdu->dwStopCluster(nullptr); }), c.nErreur) << c.pszCas;
    auto fApres = Attente(pclGarde, true);
    trame::STEntete st;
    ASSERT_TRUE(clGarde.bLitRequete(&st, &tabCorps)) << c.pszCas;
    clGarde.Repond(st.bySignal, CMT_Fin(1));
    EXPECT_EQ(fApres.get(), std::make_pair(0u, std::make_pair(1, 0u))) << c.pszCas;
    pclPerdu->dwRelease();
    pclGarde->dwRelease();
  }
}

TEST(ClientGestionnaireCluster, AReplyNoRequestWaitsForIsDropped) {
  CFakeGestionnaireCluster clGestionnaire;
  CClusterManagerClient* pcl = CMT_pclConnecte(&clGestionnaire);
  ASSERT_NE(pcl, nullptr);
  auto f = std::async(std::launch::async, [pcl] {
    u32 n = 0;
    CVJBuffer cl;
    pcl->dwChooseSegment(&n, &cl);
    return n;
  });
  trame::STEntete st;
  std::vector<u8> tabCorps;
  ASSERT_TRUE(clGestionnaire.bLitRequete(&st, &tabCorps));
  EXPECT_EQ(tabCorps, (std::vector<u8>{0, 0, 0, 0}));
  std::vector<u8> tab = {5, 0, 0, 0};
  const std::vector<u8> tabFin = CMT_Fin(1);
  tab.insert(tab.end(), tabFin.begin(), tabFin.end());
  clGestionnaire.Repond(static_cast<u8>(st.bySignal + 1), {9, 0, 0, 0});
  clGestionnaire.Repond(st.bySignal, tab);
  EXPECT_EQ(f.get(), 5u);
  EXPECT_TRUE(pcl->bEstConnecte());
  pcl->dwRelease();
}

TEST(ClientGestionnaireCluster, AnUnreachableManagerOrOneThatIsNoneFailsTheFactory) {
  CFakeGestionnaireCluster clFerme;
  const std::wstring sAdresse = clFerme.sAdresse();
  clFerme.FermeEcoute();
  CClusterManagerClient* pcl = nullptr;
  const test::STErreurDe st = test::stErreurDe([&] { pcl = CClusterManagerClient::xpclFactory(sAdresse.c_str()); });
  EXPECT_EQ(pcl, nullptr);
  EXPECT_EQ(st.nCode, CClusterManagerClient::kERREUR_INJOIGNABLE);
  CFakeGestionnaireCluster clAbime;
  clAbime.stVersion.bFausseSomme = true;
  unsigned int nErreur = 0;
  EXPECT_EQ(CMT_pclConnecte(&clAbime, &nErreur), nullptr);
  EXPECT_EQ(nErreur, CClusterManagerClient::kERREUR_PAS_GESTIONNAIRE);
}


// A manager that refuses the version check with its error (status 11): the
// factory fails with that error naming the manager; data that hold no
// error, or an error without number, are no manager's answer.
TEST(ClientGestionnaireCluster, AVersionCheckRefusedGivesTheManagersErrorNamingIt) {
  const auto tabErreur = [](unsigned int nCode) {
    CVJBufferMark clMarque;
    _CXErrorModule7 cl;
    if (nCode != 0) cl.SetUserError(&gstMyModuleInfo7, nCode);
    cl.Serialise(clMarque);
    return std::vector<u8>(clMarque.pGetBuffer(), clMarque.pGetBuffer() + clMarque.dwGetSize());
  };
  const struct {
    const char* pszCas;
    std::vector<u8> tabDonnees;
    unsigned int nAttendu;
    bool bAdresse;
  } tabCas[] = {
      {"the manager's error", tabErreur(73225u), 73225u, true},
      {"an error without number", tabErreur(0), CClusterManagerClient::kERREUR_PAS_GESTIONNAIRE, false},
      {"no error at all", {1, 2, 3}, CClusterManagerClient::kERREUR_PAS_GESTIONNAIRE, false},
  };
  for (const auto& c : tabCas) {
    SCOPED_TRACE(c.pszCas);
    CFakeGestionnaireCluster clGestionnaire;
    ASSERT_TRUE(clGestionnaire.bEcoute());
    clGestionnaire.stVersion.nStatus = 11;
    clGestionnaire.stVersion.tabDonnees = c.tabDonnees;
    clGestionnaire.Lance();
    CClusterManagerClient* pcl = nullptr;
    unsigned int nCode = 0;
    std::wstring sInfo;
    try {
      pcl = CClusterManagerClient::xpclFactory(clGestionnaire.sAdresse().c_str());
    } catch (const CXError& e) {
      nCode = e.nGetUserErrorCode();
      const void* p = nullptr;
      if (e.bGetInfo(CXError::EIT_INFOSERVEUR, &p) && p != nullptr) sInfo = static_cast<const wchar_t*>(p);
    }
    clGestionnaire.bAttend();
    EXPECT_EQ(pcl, nullptr);
    EXPECT_EQ(nCode, c.nAttendu);
    if (c.bAdresse) EXPECT_EQ(sInfo, clGestionnaire.sAdresse());
    if (pcl != nullptr) pcl->dwRelease();
  }
}

}  // namespace vj

// Sending a local table's files to a server: the request chosen and its
// fields, the gauge's steps and its end, the files the server reads back by
// id, an open table's ban on changes, a closed table's files opened for the
// send, and the server's error raised.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "db/clientserver/CCacheManager.h"
#include "db/clientserver/CQBClient.h"
#include "db/connection/CNAQBConnection.h"
#include "db/manager/CObjectWithId.h"
#include "db/manager/CQBManager.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ModuleBase7.h"
#include "db/table/CTableQB.h"
#include "db/tables/CTableAccess.h"
#include "db/tables/tests/TableAccesLocaleTest.h"
#include "tests/support/CanalServeurScripte.h"
#include "tests/support/ErreurDe.h"
#include "tests/support/JaugeComptee.h"
#include "util/errors/CXError.h"
#include "util/files/CXFile.h"

namespace vj::test {

namespace {

// The fields of a copy request's body as the client wrote them.
struct STCopieLue {
  u32 nIdContexte = 0;
  std::string sRepertoire;
  std::string sPassword;
  u32 anIds[4] = {};  // data, index, full text, memo
  u32 nMode = 0;
  u64 qwJauge = 0;
  u32 nPas = 0;
};

STCopieLue stLit(const test::CCanalServeurScripte::STRequete& st) {
  const std::vector<u8>& tab = st.tabParties[0];
  std::size_t i = 0;
  const auto Lit32 = [&] {
    u32 n = 0;
    for (int k = 0; k < 4; ++k) n |= static_cast<u32>(tab.at(i++)) << (8 * k);
    return n;
  };
  const auto LitTexte = [&] {
    std::string s;
    if (tab.at(i++) == 0) return s;
    while (tab.at(i) != 0) s += static_cast<char>(tab.at(i++));
    ++i;
    return s;
  };
  STCopieLue stLu;
  stLu.nIdContexte = Lit32();
  stLu.sRepertoire = LitTexte();
  if (st.nCode != CQBClient::kREQUETE_COPIE_VERS_SERVEUR) stLu.sPassword = LitTexte();
  stLu.anIds[0] = Lit32();
  stLu.anIds[1] = Lit32();
  if (st.nCode == CQBClient::kREQUETE_COPIE_VERS_SERVEUR_3) stLu.anIds[2] = Lit32();
  stLu.anIds[3] = Lit32();
  stLu.nMode = Lit32();
  stLu.qwJauge = Lit32();
  stLu.qwJauge |= static_cast<u64>(Lit32()) << 32;
  stLu.nPas = Lit32();
  EXPECT_EQ(Lit32(), 0u);  // flags
  EXPECT_EQ(i, tab.size());
  return stLu;
}

class EnvoiServeur : public TableAccesLocale {
 protected:
  void SetUp() override {
    TableAccesLocale::SetUp();
    gpclQBManager = m_pclManager.get();
    m_pclCaches = new CCacheManager();
    m_pclCaches->dwAddRef();
    gpclCacheManager = m_pclCaches;
    CTableDesc* pcl = pclDescriptionTest();
    pcl->__UpdateTabKey();
    pcl->dwAddRef();
    Prepare(pcl, L"client");
    m_pclConnexion = new CNAQBConnection(nullptr, nullptr, true);
    m_pclConnexion->SetClient(&m_clServeur);
  }
  void TearDown() override {
    m_pclConnexion->SetClient(nullptr);
    delete m_pclConnexion;
    TableAccesLocale::TearDown();
    gpclCacheManager = nullptr;
    m_pclCaches->dwRelease();
    gpclQBManager = nullptr;
  }
  static i64 nTaille(const std::wstring& s) {
    CXFile cl;
    cl.xOpen(s.c_str(), IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE,
             IXStream::FLAG_AUCUN, nullptr);
    const i64 n = cl.xoGetSize();
    cl.Close();
    return n;
  }

  std::unique_ptr<CQBManager> m_pclManager = std::make_unique<CQBManager>();
  CCacheManager* m_pclCaches = nullptr;
  test::CCanalServeurScripte m_clServeur;
  CNAQBConnection* m_pclConnexion = nullptr;
};

TEST_F(EnvoiServeur, TheStepsCountWholeBlocksOfTheFilesTheModeSends) {
  // Data 10, index 70000, full text 1, memo 65536, blocks of 65536.
  EXPECT_EQ(CTableQB::s_nPasEnvoi(10, 70000, 1, 65536, 0, 65536), 1u + 2u + 1u + 2u);
  EXPECT_EQ(CTableQB::s_nPasEnvoi(10, 70000, 1, 65536, 1, 65536), 1u + 2u);
  EXPECT_EQ(CTableQB::s_nPasEnvoi(10, 70000, 1, 65536, 2, 65536), 4u);  // 3 * 1.4
  EXPECT_EQ(CTableQB::s_nPasEnvoi(10, -1, -1, -1, 0, 65536), 1u);
}

TEST_F(EnvoiServeur, AnOpenTableSendsItsOpenFilesUnderABanOnChanges) {
  Ajoute("DUPONT");
  m_clServeur.AjouteReponse(test::STReponseScriptee{});
  CJaugeComptee clJauge(100);
  m_pclEcrivain->vxHCopieFichierClientVersServeur(m_pclConnexion, L"/srv/base", 0, &clJauge, nullptr);
  ASSERT_EQ(m_clServeur.m_tabRequetes.size(), 1u);
  EXPECT_EQ(m_clServeur.m_tabRequetes[0].nCode, 1084u);
  const STCopieLue st = stLit(m_clServeur.m_tabRequetes[0]);
  EXPECT_EQ(st.nIdContexte, m_pclEcrivain->nGetContextID());
  EXPECT_EQ(st.sRepertoire, "/srv/base");
  EXPECT_NE(st.anIds[0], 0u);
  EXPECT_NE(st.anIds[1], 0u);
  EXPECT_NE(st.anIds[0], st.anIds[1]);
  EXPECT_EQ(st.anIds[3], 0u);  // no memo file
  EXPECT_EQ(st.nMode, 0u);
  EXPECT_NE(st.qwJauge, 0u);
  EXPECT_EQ(st.nPas, CTableQB::s_nPasEnvoi(nTaille(W(L"client.fic")), nTaille(W(L"client.ndx")), -1, -1, 0,
                                           CQBClient::kTAILLE_BLOC_TRANSFERT));
  // The ids and the gauge went with the request; the gauge ends full.
  EXPECT_EQ(nErreurDe([&] { (void)xpGetObjectFromIdOfKind(st.anIds[0], CObjectWithId::eFICHIER_ENVOYE); }),
            72357u);
  EXPECT_EQ(m_pclCaches->nGetNbGauges(), 0u);
  EXPECT_EQ(clJauge.dGetCurrentValue(), 100);
  // The ban on changes ended: the writer adds again.
  Ajoute("MARTIN");
}

TEST_F(EnvoiServeur, TheRequestIsChosenByFullTextCapabilityAndPassword) {
  // The files as plain files: data, index, full text (none for false).
  const std::wstring sFic = W(L"client.fic");
  struct STCas {
    bool bFtx;
    bool bCapacite;
    const wchar_t* pszPassword;
    u32 nRequete;
  };
  const STCas aCas[] = {
      {true, true, nullptr, 1178}, {true, true, L"pw", 1178}, {true, false, L"pw", 1162},
      {false, true, L"pw", 1162},  {true, false, L"", 1084},  {false, false, nullptr, 1084},
  };
  for (const STCas& stCas : aCas) {
    test::CCanalServeurScripte clServeur;
    if (stCas.bCapacite) clServeur.Annonce(83);
    clServeur.AjouteReponse(test::STReponseScriptee{});
    m_pclConnexion->SetClient(&clServeur);
    CXFile clFic;
    clFic.xOpen(sFic.c_str(), IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE,
                IXStream::FLAG_AUCUN, nullptr);
    CXFile clFtx;
    clFtx.xOpen(sFic.c_str(), IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE,
                IXStream::FLAG_AUCUN, nullptr);
    CTableQB::__xHCopieFichierClientVersServeur(&clFic, nullptr, stCas.bFtx ? &clFtx : nullptr, nullptr, 5,
                                                m_pclConnexion, L"D", 1, nullptr, stCas.pszPassword);
    m_pclConnexion->SetClient(&m_clServeur);
    ASSERT_EQ(clServeur.m_tabRequetes.size(), 1u);
    EXPECT_EQ(clServeur.m_tabRequetes[0].nCode, stCas.nRequete) << stCas.bFtx << stCas.bCapacite;
    const STCopieLue st = stLit(clServeur.m_tabRequetes[0]);
    EXPECT_EQ(st.nIdContexte, 5u);
    EXPECT_NE(st.anIds[0], 0u);
    EXPECT_EQ(st.anIds[1], 0u);
    EXPECT_EQ(st.anIds[2] != 0, stCas.nRequete == 1178);
    if (stCas.nRequete != 1084 && stCas.pszPassword != nullptr) EXPECT_EQ(st.sPassword, "pw");
    // Without a gauge: no id and no steps.
    EXPECT_EQ(st.qwJauge, 0u);
    EXPECT_EQ(st.nPas, 0u);
  }
}

TEST_F(EnvoiServeur, TheServersErrorIsRaisedAndTheGaugeOnlyUnregistered) {
  _CXErrorModule7 clServeur;
  clServeur.SetUserError(&gstMyModuleInfo7, 70407u, L"CLIENT");
  m_clServeur.AjouteReponse(test::CCanalServeurScripte::stReponseErreur(clServeur));
  CJaugeComptee clJauge(100);
  clJauge.Move(30);
  EXPECT_EQ(nErreurDe([&] {
              m_pclEcrivain->vxHCopieFichierClientVersServeur(m_pclConnexion, L"/srv", 0, &clJauge, L"pw");
            }),
            70407u);
  EXPECT_EQ(m_clServeur.m_tabRequetes.at(0).nCode, 1162u);
  EXPECT_EQ(m_pclCaches->nGetNbGauges(), 0u);
  EXPECT_EQ(clJauge.dGetCurrentValue(), 30);
  // No reply at all fails too, and the ban on changes ended both times.
  EXPECT_NE(nErreurDe([&] {
              m_pclEcrivain->vxHCopieFichierClientVersServeur(m_pclConnexion, L"/srv", 0, nullptr, nullptr);
            }),
            0u);
  Ajoute("MARTIN");
  // A connection without a server client sends nothing.
  CNAQBConnection* pclLocale = new CNAQBConnection(nullptr, nullptr, true);
  EXPECT_NE(nErreurDe([&] { m_pclEcrivain->vxHCopieFichierClientVersServeur(pclLocale, L"/srv", 0, nullptr, nullptr); }),
            0u);
  delete pclLocale;
  EXPECT_EQ(m_clServeur.m_tabRequetes.size(), 2u);
}

TEST_F(EnvoiServeur, AClosedTableWithoutIndexFileIsSentInModeOne) {
  Ajoute("DUPONT");
  // Another table object on the same files, never opened.
  auto* pclFermee = new CTableQB(W(L"client").c_str(), 1031, 1);
  pclFermee->_AddRefQBManager(0);
  pclFermee->xInit(nullptr, m_pclDesc, nullptr, nullptr, nullptr);
  CTableAccess* pclAcces = CTableAccess::pclCreateTableAccess(L"CLIENT", pclFermee, nullptr, &m_clContexte, 1, 0);
  pclAcces->xAddItemDatasToDataAccess(m_pclDesc);
  ASSERT_FALSE(pclFermee->pclGetFic()->bIsOpen());
  // With its index file: mode 0 sends it.
  m_clServeur.AjouteReponse(test::STReponseScriptee{});
  pclAcces->vxHCopieFichierClientVersServeur(m_pclConnexion, L"/srv", 0, nullptr, nullptr);
  STCopieLue st = stLit(m_clServeur.m_tabRequetes.at(0));
  EXPECT_EQ(st.nMode, 0u);
  EXPECT_NE(st.anIds[1], 0u);
  // Without it: mode 1, no index id.
  ASSERT_EQ(std::remove(A("client.ndx").c_str()), 0);
  m_clServeur.AjouteReponse(test::STReponseScriptee{});
  CJaugeComptee clJauge(100);
  pclAcces->vxHCopieFichierClientVersServeur(m_pclConnexion, L"/srv", 0, &clJauge, nullptr);
  st = stLit(m_clServeur.m_tabRequetes.at(1));
  EXPECT_EQ(st.nMode, 1u);
  EXPECT_NE(st.anIds[0], 0u);
  EXPECT_EQ(st.anIds[1], 0u);
  EXPECT_EQ(st.nPas, CTableQB::s_nPasEnvoi(nTaille(W(L"client.fic")), -1, -1, -1, 1,
                                           CQBClient::kTAILLE_BLOC_TRANSFERT));
  // The files were closed again and the zone lock given back.
  EXPECT_FALSE(pclFermee->pclGetFic()->bIsOpen());
  Ajoute("MARTIN");
  delete pclAcces;
  pclFermee->dwReleaseQBManager(0);
}

// A server whose request runs the test's check while the files are sent.
class CServeurPendantEnvoi final : public CQBClient {
 public:
  explicit CServeurPendantEnvoi(std::function<void(const CVJBuffer&)> fn) : m_fn(std::move(fn)) {}
  bool vbEstOuvert() const override { return true; }
  bool vbEnvoieRequete(u32, const CVJBuffer&) override { return true; }
  u32 vdwRequete(u32, const CVJBuffer& clCorps, CVJBuffer*, CXError*) override {
    m_fn(clCorps);
    return kSTATUT_SUCCES;
  }

 private:
  std::function<void(const CVJBuffer&)> m_fn;
};

TEST_F(EnvoiServeur, DuringTheSendTheIdsGiveTheFilesAndOtherContextsCannotWrite) {
  Ajoute("DUPONT");
  CContext clAutre{2};
  CTableAccess* pclAutre = pclAcces(&clAutre);
  pclAutre->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, CTableAccess::kOUVERTURE_SANS_FERMER, nullptr);
  const auto AjouteAutre = [&] {
    CRecord* pcl = pclAutre->vpclGetCurrentRecord();
    std::memset((*pcl)[0], 0, pcl->nGetDataSize());
    std::memcpy((*pcl)[0], "AUTRE", 5);
    pclAutre->xHAjoute(0);
  };
  unsigned nPendant = 0;
  void* apFichiers[2] = {};
  CServeurPendantEnvoi clServeur([&](const CVJBuffer& clCorps) {
    test::CCanalServeurScripte::STRequete st{CQBClient::kREQUETE_COPIE_VERS_SERVEUR, {}};
    st.tabParties.emplace_back(clCorps.pGetBuffer(), clCorps.pGetBuffer() + clCorps.dwGetSize());
    const STCopieLue stLu = stLit(st);
    apFichiers[0] = xpGetObjectFromIdOfKind(stLu.anIds[0], CObjectWithId::eFICHIER_ENVOYE);
    apFichiers[1] = xpGetObjectFromIdOfKind(stLu.anIds[1], CObjectWithId::eFICHIER_ENVOYE);
    nPendant = nErreurDe(AjouteAutre);
  });
  m_pclConnexion->SetClient(&clServeur);
  m_pclEcrivain->vxHCopieFichierClientVersServeur(m_pclConnexion, L"/srv", 0, nullptr, nullptr);
  m_pclConnexion->SetClient(&m_clServeur);
  EXPECT_EQ(apFichiers[0], static_cast<CXFile*>(m_pclTable->pclGetFic()));
  EXPECT_EQ(apFichiers[1], static_cast<CXFile*>(m_pclTable->pclGetNdx()));
  EXPECT_NE(nPendant, 0u);
  // Once sent, the other context writes again.
  EXPECT_EQ(nErreurDe(AjouteAutre), 0u);
  m_pclTable->xDeleteAllLocks(pclAutre, 11);
  delete pclAutre;
}

}  // namespace

}  // namespace vj::test

// The upgrade of a table that lives on a database server, against a
// scripted server: the file's existence and description asked of the
// server, the decision taken on what it answers, then one request carrying
// the new description; the server's refusal naming the language's table.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "db/clientserver/CQBClient.h"
#include "db/access/CDataAccess.h"
#include "db/connection/CNAQBConnection.h"
#include "db/connection/CNAQBConnectionDescription.h"
#include "db/context/CContext.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/items/CItem.h"
#include "db/items/CRecord.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ModuleBase7.h"
#include "db/tables/CTableAccess.h"
#include "db/tables/CTableDesc.h"
#include "db/tablemanager/CTableManager.h"
#include "tests/support/CanalServeurScripte.h"
#include "tests/support/CorpsRequeteLu.h"
#include "tests/support/JaugeComptee.h"
#include "util/buffers/CVJBuffer.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

using test::CCanalServeurScripte;
using test::CLecteurCorps;
using test::STReponseScriptee;

constexpr const char* kCTXUS_ANALYSE =
    "analyse A guid=GA generation=2\n"
    "connexion 7 nom=Srv type=16 base=Ventes\n"
    "table Commande id=3 guid=G3 guidanalyse=GA physique=commande typebase=103 connexion=7 generation=2\n"
    "rubrique Commande ID id=31 guid=0123456789ABCDEF0123456789ABC301 type=24 taille=8 cle=1\n"
    "rubrique Commande Nom id=32 guid=0123456789ABCDEF0123456789ABC302 type=2 taille=40\n";

class UpgradeServeur : public test::ContextesQB {
 protected:
  UpgradeServeur() { m_bServeurScripte = true; }
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"a.vjd", kCTXUS_ANALYSE));
    m_pclContexte = pclNouveauContexte(L"a.vjd", 4);
    CNAQBConnection* pcl = m_pclContexte->pclGetTableManager()->xpclGetConnectionCS(L"Srv");
    ASSERT_NE(pcl, nullptr);
    m_pclCanal = dynamic_cast<CCanalServeurScripte*>(pcl->pclGetClient());
    ASSERT_NE(m_pclCanal, nullptr);
  }
  // The reply describing the server's file: the analysis's table at that
  // generation, its name of that size, the defaults of its layout.
  STReponseScriptee stFichier(int nGeneration, u32 nTailleNom) {
    CTableDesc* pcl =
        m_pclContexte->pclGetTableManager()->xpclGetTableDescForUpgrade(L"Commande")->xpclGetClone(0, false);
    pcl->m_nGeneration = nGeneration;
    pcl->pclGetItem(L"Nom")->m_nTaille = nTailleNom;
    pcl->ReComputeRecordSize();
    CVJBuffer cl;
    const CQBClient::CPair clPair(m_pclCanal);
    EXPECT_TRUE(pcl->bSerializeCS(&cl, &clPair, 0));
    pcl->dwRelease();
    STReponseScriptee st;
    st.tabParties[0].assign(cl.pGetBuffer(), cl.pGetBuffer() + cl.dwGetSize());
    return st;
  }
  // The file exists, then the server describes it.
  void Fichier(int nGeneration, u32 nTailleNom) {
    m_pclCanal->Annonce(static_cast<int>(CQBClient::kFONC_DESCRIPTION_EXTERNE));
    m_pclCanal->AjouteReponse(STReponseScriptee{});
    m_pclCanal->AjouteReponse(stFichier(nGeneration, nTailleNom));
  }
  // The context's error and its reference, for a failure's message.
  std::string sErreur() const {
    const CXError* pcl = m_pclContexte->pclGetContextError();
    const std::wstring s = std::to_wstring(pcl->nGetDetailId()) + L" " +
                           (pcl->pszGetDebugMessage() != nullptr ? pcl->pszGetDebugMessage() : L"");
    return std::string(s.begin(), s.end());
  }
  unsigned int nErreur() const { return m_pclContexte->pclGetContextError()->nGetDetailId(); }

  CContext* m_pclContexte = nullptr;
  CCanalServeurScripte* m_pclCanal = nullptr;
};

}  // namespace

// An older file of another structure is rebuilt by the server: one request
// after the two questions, with the context, no passwords, the server's
// path, the options, no backup and the gauge's id, then the description
// in its client/server form; the gauge ends at its maximum.
TEST_F(UpgradeServeur, AnOlderServerFileIsRebuiltByOneRequestCarryingTheNewDescription) {
  Fichier(1, 20);
  m_pclCanal->AjouteReponse(STReponseScriptee{});
  test::CJaugeComptee clJauge;
  ASSERT_TRUE(m_pclContexte->bHUpdateTableKL(L"Commande", 0, nullptr, nullptr, &clJauge)) << sErreur();
  ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 3u);
  EXPECT_EQ(m_pclCanal->m_tabRequetes[2].nCode, CQBClient::kREQUETE_UPGRADE_FIC);
  CLecteurCorps cl(m_pclCanal->m_tabRequetes[2].tabParties[0]);
  EXPECT_EQ(cl.n32(), 4u);   // the context
  EXPECT_EQ(cl.n8(), 0u);    // no new password
  EXPECT_EQ(cl.n8(), 1u);    // the old path: the server's physical name
  EXPECT_NE(cl.s().find("commande"), std::string::npos);
  EXPECT_EQ(cl.n8(), 0u);    // no old password
  EXPECT_EQ(cl.n32(), 0u);   // options
  EXPECT_EQ(cl.n8(), 0u);    // no backup
  cl.n(8);                   // the remote gauge's id
  EXPECT_EQ(cl.n32(), 1u);   // one part
  const u32 nTaille = cl.n32();
  EXPECT_EQ(nTaille, cl.nReste());
  // The part is the new description as the client/server form writes it.
  CTableDesc* pclNouvelle = m_pclContexte->pclGetTableManager()->xpclGetTableDescForUpgrade(L"Commande");
  CVJBuffer clAttendu;
  const CQBClient::CPair clPair(m_pclCanal);
  ASSERT_TRUE(pclNouvelle->bSerializeCS(&clAttendu, &clPair, 0));
  EXPECT_EQ(cl.tab(nTaille), std::vector<u8>(clAttendu.pGetBuffer(), clAttendu.pGetBuffer() + clAttendu.dwGetSize()));
  EXPECT_EQ(clJauge.dGetCurrentValue(), static_cast<double>(clJauge.nGetMax()));
}

// A server with function 113 gets the extended request, which also names
// the table; a backup directory goes relative to the server's database.
TEST_F(UpgradeServeur, TheExtendedRequestNamesTheTableAndTheBackupIsRelative) {
  m_pclCanal->Annonce(static_cast<int>(CQBClient::kFONC_UPGRADE_FIC_EX));
  Fichier(1, 20);
  m_pclCanal->AjouteReponse(STReponseScriptee{});
  ASSERT_TRUE(m_pclContexte->bHUpdateTableKL(L"Commande", 0, nullptr, L"sauve", nullptr)) << sErreur();
  ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 3u);
  EXPECT_EQ(m_pclCanal->m_tabRequetes[2].nCode, CQBClient::kREQUETE_UPGRADE_FIC_EX);
  CLecteurCorps cl(m_pclCanal->m_tabRequetes[2].tabParties[0]);
  cl.n32();
  cl.n8();
  cl.n8();
  cl.s();
  cl.n8();
  cl.n32();
  EXPECT_EQ(cl.n8(), 1u);
  const std::string sSauvegarde = cl.s();
  EXPECT_EQ(sSauvegarde.rfind("./sauve", 0), 0u) << sSauvegarde;
  cl.n(8);
  EXPECT_EQ(cl.n8(), 1u);
  EXPECT_EQ(cl.s(), "Commande");
}

// What the server answers decides before anything is rebuilt: a file of a
// newer generation, or of the same one with another structure, is 72135; a
// file missing on the server needs nothing; a server that cannot describe
// its files is 73234.
TEST_F(UpgradeServeur, TheServersAnswersDecideBeforeAnyRebuildIsAsked) {
  // A server that does not describe its files is asked nothing more.
  m_pclCanal->AjouteReponse(STReponseScriptee{});
  EXPECT_FALSE(m_pclContexte->bHUpdateTableKL(L"Commande", 0, nullptr, nullptr, nullptr));
  EXPECT_EQ(nErreur(), 73234u);
  EXPECT_EQ(m_pclCanal->m_tabRequetes.size(), 1u);
  for (int nGeneration : {3, 2}) {
    m_pclCanal->m_tabRequetes.clear();
    Fichier(nGeneration, 20);
    EXPECT_FALSE(m_pclContexte->bHUpdateTableKL(L"Commande", 0, nullptr, nullptr, nullptr));
    EXPECT_EQ(nErreur(), 72135u) << nGeneration;
    EXPECT_EQ(m_pclCanal->m_tabRequetes.size(), 2u);
  }
  m_pclCanal->m_tabRequetes.clear();
  STReponseScriptee stAbsent;
  stAbsent.byStatus = STReponseScriptee::kAUCUNE_LIGNE;
  m_pclCanal->AjouteReponse(stAbsent);
  ASSERT_TRUE(m_pclContexte->bHUpdateTableKL(L"Commande", 0, nullptr, nullptr, nullptr)) << sErreur();
  EXPECT_EQ(m_pclCanal->m_tabRequetes.size(), 1u);
}

// The server's refusal of the rebuild is the context's error, the table
// named; the maker's form on a connection sends the same request, taking
// the analysis's description of the GUID.
TEST_F(UpgradeServeur, TheServersRefusalIsTheErrorAndTheMakersFormGoesThroughTheConnection) {
  Fichier(1, 20);
  _CXErrorModule7 clServeur;
  clServeur.SetUserError(&gstMyModuleInfo7, 70107u);
  m_pclCanal->AjouteReponse(CCanalServeurScripte::stReponseErreur(clServeur));
  EXPECT_FALSE(m_pclContexte->bHUpdateTableKL(L"Commande", 0, nullptr, nullptr, nullptr));
  EXPECT_EQ(nErreur(), 70107u);
  m_pclCanal->m_tabRequetes.clear();
  m_pclCanal->AjouteReponse(STReponseScriptee{});
  ASSERT_TRUE(m_pclContexte->bUpgradeFICEx(L"G3", L"neuf", L"data/commande.fic", L"ancien", L"Srv", 0x2, nullptr,
                                           nullptr))
      << sErreur();
  ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 1u);
  EXPECT_EQ(m_pclCanal->m_tabRequetes[0].nCode, CQBClient::kREQUETE_UPGRADE_FIC);
  CLecteurCorps cl(m_pclCanal->m_tabRequetes[0].tabParties[0]);
  EXPECT_EQ(cl.n32(), 4u);
  EXPECT_EQ(cl.n8(), 1u);
  EXPECT_EQ(cl.s(), "neuf");
  EXPECT_EQ(cl.n8(), 1u);
  EXPECT_EQ(cl.s(), "data/commande.fic");
  EXPECT_EQ(cl.n8(), 1u);
  EXPECT_EQ(cl.s(), "ancien");
  EXPECT_EQ(cl.n32(), 0x2u);
  // An unknown connection sends nothing.
  m_pclCanal->m_tabRequetes.clear();
  EXPECT_FALSE(m_pclContexte->bUpgradeFICEx(L"G3", L"neuf", L"data/commande.fic", nullptr, L"Aucune", 0, nullptr,
                                            nullptr));
  EXPECT_EQ(nErreur(), 72901u);
  EXPECT_TRUE(m_pclCanal->m_tabRequetes.empty());
}

// The maker's tool on a local copy of a server table's file: the table is
// rebuilt as a local file through a connection of the upgrade's own, the
// server never asked; afterwards the table is on its own connection again
// and the upgrade's connection is gone.
TEST_F(UpgradeServeur, ALocalCopyOfAServerTablesFileIsRebuiltThroughATemporaryLocalConnection) {
  EcritAnalyse(L"b.vjd",
               "analyse A guid=GA generation=1\n"
               "table Commande id=3 guid=G3 guidanalyse=GA physique=commande typebase=100 generation=1\n"
               "rubrique Commande ID id=31 guid=0123456789ABCDEF0123456789ABC301 type=24 taille=8 cle=1\n"
               "rubrique Commande Nom id=32 guid=0123456789ABCDEF0123456789ABC302 type=2 taille=20\n");
  {
    CContext* pclEcrivain = pclNouveauContexte(L"b.vjd");
    ASSERT_TRUE(pclEcrivain->bHCreation(L"Commande", nullptr));
    CDataAccess* pclAcces = pclEcrivain->pclGetTableManager()->pclGetUserDataAccessIfOpened(L"Commande");
    ASSERT_NE(pclAcces, nullptr);
    const CTableDesc* pclDesc = pclAcces->pclGetTableDesc();
    for (i64 i = 1; i <= 3; ++i) {
      CRecord* pclEnr = pclAcces->vpclGetCurrentRecord();
      std::memcpy((*pclEnr)[pclDesc->pclGetItem(L"ID")->m_nOffset], &i, sizeof i);
      pclAcces->vpclCastToTableAccess()->xHAjoute(0);
    }
    ASSERT_TRUE(pclEcrivain->bHFerme(L"*"));
    pclEcrivain->pclGetTableManager()->CloseCurrentAnalysis();
  }
  const std::wstring sFichier = m_clDossier.W(L"commande.fic");
  ASSERT_TRUE(m_pclContexte->bUpgradeFIC(L"G3", nullptr, sFichier.c_str(), nullptr, 0, nullptr, nullptr))
      << sErreur();
  EXPECT_TRUE(m_pclCanal->m_tabRequetes.empty());
  // The file now has the new structure and its records.
  CContext* pclLecteur = pclNouveauContexte(nullptr);
  CDataAccess* pclLu = pclLecteur->pclGetTableManager()->xpclHDeclareExterne(sFichier.c_str(), L"Vue", nullptr);
  pclLu->xHOuvre(IXStream::ACCESS_LECTURE, 0, nullptr);
  EXPECT_EQ(pclLu->pclGetTableDesc()->pclGetItem(L"Nom")->m_nTaille, 41u);  // 40 and its end
  EXPECT_TRUE(pclLu->vxbHLit(3, 1, 0, false));
  EXPECT_FALSE(pclLu->vxbHLit(4, 1, 0, false));
  pclLecteur->pclGetTableManager()->CloseCurrentAnalysis();
  // Commande is back on its server; the upgrade's connection is gone.
  CTableManager* pclTM = m_pclContexte->pclGetTableManager();
  CNAQBConnectionDescription* pclCnx = pclTM->xpclGetNAQBConnectionDescription(L"Commande");
  ASSERT_NE(pclCnx, nullptr);
  EXPECT_EQ(pclCnx->eGetProvider(), CNAQBConnectionDescription::kPROVIDER_SERVEUR);
  pclCnx->dwRelease();
  EXPECT_FALSE(pclTM->bConnectionExists(L"__CnxModifAuto\u0001"));
}

}  // namespace vj

namespace vj {

namespace {

// Tables of every layout an analysis gives: a text with its default, a
// text memo and a binary memo, an array, a composed key, an item that
// refuses nulls.
constexpr const char* kCTXUS_DISPOSITIONS =
    "analyse D generation=1\n"
    "table Texte id=1 physique=texte typebase=100\n"
    "rubrique Texte ID id=11 type=24 taille=8 cle=1\n"
    "rubrique Texte Nom id=12 type=2 taille=30 defaut=abc\n"
    "table Memos id=2 physique=memos typebase=100\n"
    "rubrique Memos ID id=21 type=24 taille=8 cle=1\n"
    "rubrique Memos Notes id=22 type=12 taille=8\n"
    "rubrique Memos Photo id=23 type=30 taille=8\n"
    "table Tableau id=3 physique=tableau typebase=100\n"
    "rubrique Tableau Code id=31 type=24 taille=8 elements=3\n"
    "rubrique Tableau Nom id=32 type=2 taille=10 cle=2\n"
    "table Composee id=4 physique=composee typebase=100\n"
    "rubrique Composee Nom id=41 type=2 taille=20\n"
    "rubrique Composee Ville id=42 type=2 taille=30\n"
    "rubrique Composee NomVille id=43 type=2 taille=50 cle=2 composantes=0,256\n"
    "table Refus id=5 physique=refus typebase=100\n"
    "rubrique Refus ID id=51 type=24 taille=8 cle=1\n"
    "rubrique Refus Code id=52 type=2 taille=6 nonnull=1\n";

}  // namespace

// An analysis's description with its default record reads back through the
// client/server form, whatever its layout: the same record size, the same
// default record; and one whose items changed size after its default record
// was made sends the default record of its new layout.
TEST_F(UpgradeServeur, AnAnalysisDescriptionWithItsDefaultRecordReadsBack) {
  ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"d.vjd", kCTXUS_DISPOSITIONS));
  CContext* pclContexte = pclNouveauContexte(L"d.vjd", 4);
  const CQBClient::CPair clPair(m_pclCanal);
  struct STCas {
    const wchar_t* pszTable;
    const wchar_t* pszAgrandie;  // an item made longer before the writing
  };
  for (const STCas& st : {STCas{L"Texte", nullptr}, STCas{L"Memos", nullptr}, STCas{L"Tableau", nullptr},
                          STCas{L"Composee", nullptr}, STCas{L"Refus", nullptr}, STCas{L"Texte", L"Nom"},
                          STCas{L"Tableau", L"Nom"}}) {
    SCOPED_TRACE(std::wstring(st.pszTable) + L" " + (st.pszAgrandie != nullptr ? st.pszAgrandie : L""));
    CTableDesc* pcl = nullptr;
    try {
      pcl = pclContexte->pclGetTableManager()->xpclGetTableDesc(st.pszTable, nullptr)->xpclGetClone(0, false);
    } catch (const CXError& e) {
      FAIL() << e.nGetDetailId();
    }
    ASSERT_NE(pcl->pclGetDefaultRecord(), nullptr);
    if (st.pszAgrandie != nullptr) {
      pcl->pclGetItem(st.pszAgrandie)->m_nTaille += 12;
      pcl->ReComputeRecordSize();
    }
    CVJBuffer cl;
    ASSERT_TRUE(pcl->bSerializeCS(&cl, &clPair, 0));
    cl.Seek(1, CVJBuffer::BUFFER_SEEK_DEBUT);
    auto* pclLu = new CTableDesc();
    pclLu->dwAddRef();
    CXError e(&gstMyModuleInfo7);
    EXPECT_TRUE(pclLu->bDeserializeCS(&cl, &clPair, 0, nullptr, &e)) << e.nGetUserErrorCode();
    EXPECT_EQ(cl.dwGetReste(), 0u);
    EXPECT_EQ(pclLu->nGetDiskRecordSize(), pcl->nGetDiskRecordSize());
    ASSERT_NE(pclLu->pclGetDefaultRecord(), nullptr);
    EXPECT_EQ(pclLu->pclGetDefaultRecord()->nGetDataSize(), pcl->nGetDiskRecordSize());
    if (st.pszAgrandie == nullptr)
      EXPECT_TRUE(pclLu->pclGetDefaultRecord()->bSameContent(pcl->pclGetDefaultRecord(), true));
    pclLu->dwRelease();
    pcl->dwRelease();
  }
}

}  // namespace vj

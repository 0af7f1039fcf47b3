// Tables declared beside the analysis: external data files (their names,
// their passwords in every form a key was made from, a declaration that
// fails and is tried again) and descriptions imported from another analysis
// file (old or unreadable files, a new name, the connection it gets).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/clientserver/CQBClient.h"
#include "db/connection/CNAQBConnection.h"
#include "db/connection/CNAQBConnectionDescription.h"
#include "db/context/CContext.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/items/CItem.h"
#include "db/manager/CQBManager.h"
#include "db/module/ModuleBase7.h"
#include "db/table/CCreateParameters.h"
#include "db/tables/CTableAccess.h"
#include "db/tables/CTableDesc.h"
#include "db/tablemanager/CTableManager.h"
#include "tests/support/ConnecteurServeurScripte.h"
#include "tests/support/DossierTemporaire.h"
#include "tests/support/ErreurDe.h"
#include "tests/support/PiloteNatifTest.h"
#include "tests/support/assembleur/analyse/EcrivainAnalyse.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

constexpr const char* kTMDT_ANALYSE =
    "analyse A generation=1\n"
    "table Client id=1 guid=G1 abr=CL physique=client typebase=100\n"
    "rubrique Client IDClient id=11 type=24 taille=8 cle=1\n"
    "rubrique Client Nom id=12 type=2 taille=30\n"
    "table DefFic id=2 guid=G2 physique=deffic typebase=100\n"
    "rubrique DefFic Code id=21 type=2 taille=10\n";

constexpr const char* kTMDT_AUTRE =
    "analyse B generation=1\n"
    "table Produit id=1 guid=P1 abr=PR physique=produit typebase=100\n"
    "rubrique Produit Ref id=11 type=2 taille=10 cle=1\n"
    "rubrique Produit Prix id=12 type=24 taille=8\n";

class DeclarationsDeTables : public test::ContextesQB {
 protected:
  DeclarationsDeTables() { m_bAutoCreation = false; }
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"a.vjd", kTMDT_ANALYSE));
    EcritAnalyse(L"b.vjd", kTMDT_AUTRE);
  }
  CTableManager* pclNouveauContexte() { return ContextesQB::pclNouveauContexte()->pclGetTableManager(); }
  // The data file of an analysis table made under that password (none for
  // null), copied to the test's folder under the file name given.
  std::wstring sCreeFichier(const wchar_t* pszTable, const wchar_t* pszPassword, const std::wstring& sFichier) {
    CTableManager* pclTM = pclNouveauContexte();
    m_tabContextes.back()->FixeAutoCreateMode(true);
    CDataAccess* pcl = pclTM->xpclGetUserDataAccess(pszTable, 0, nullptr, 0, 0, 0);
    pcl->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, 0, pszPassword);
    pclTM->CloseCurrentAnalysis();
    // The companion files follow the data file.
    const std::filesystem::path pCible(m_clDossier.W(sFichier));
    const std::wstring sBase = std::wstring(pszTable) == L"Client" ? L"client" : L"deffic";
    for (const wchar_t* pszExtension : {L".ndx", L".mmo", L".ftx"}) {
      const std::filesystem::path p(m_clDossier.W(sBase + pszExtension));
      if (std::filesystem::exists(p))
        std::filesystem::rename(p, pCible.parent_path() / (pCible.stem().wstring() + pszExtension));
    }
    std::filesystem::rename(m_clDossier.W(sBase + L".fic"), pCible);
    return pCible.wstring();
  }

};

}  // namespace

TEST_F(DeclarationsDeTables, ALogicalNameWithABlankOrTabAtAnEndIsRefused) {
  const std::wstring sFichier = sCreeFichier(L"Client", nullptr, L"ext.fic");
  CTableManager* pclTM = pclNouveauContexte();
  for (const wchar_t* psz : {L" T", L"T ", L"\tT", L"T\t", L""}) {
    EXPECT_EQ(test::nErreurDe([&] { pclTM->xpclHDeclareExterne(sFichier.c_str(), psz, nullptr); }), 72113u)
        << "[" << std::wstring(psz).size() << "]";
    EXPECT_EQ(test::nErreurDe([&] { pclTM->xImportTableDesc(L"Produit", m_clDossier.W(L"b.vjd").c_str(), nullptr,
                                                            psz[0] != 0 ? psz : L" ", 0); }),
              72113u);
  }
  // A blank inside the name is a name.
  CDataAccess* pcl = pclTM->xpclHDeclareExterne(sFichier.c_str(), L"T 1", nullptr);
  ASSERT_NE(pcl, nullptr);
  EXPECT_STREQ(pcl->pclGetTableDesc()->pszGetLogicalName(), L"T 1");
}

TEST_F(DeclarationsDeTables, TheDeclaredFileOpensUnderItsNameFromItsOwnDirectory) {
  std::filesystem::create_directory(m_clDossier.A("sous"));
  const std::wstring sFichier = sCreeFichier(L"Client", nullptr, L"sous/Autre.FIC");
  CTableManager* pclTM = pclNouveauContexte();
  CDataAccess* pcl = pclTM->xpclHDeclareExterne(sFichier.c_str(), L"Ext", nullptr);
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(pclTM->pclGetUserDataAccessIfOpened(L"EXT"), pcl);
  const CDataAccessParameters* pclParametres = pclTM->xpclGetDataAccessParameters(L"Ext", nullptr, false, false);
  ASSERT_NE(pclParametres, nullptr);
  EXPECT_STREQ(pclParametres->pszGetPhysicalName(), L"Autre");
  std::wstring sRepertoire = pclParametres->pszGetDirectory();
  for (wchar_t& c : sRepertoire)
    if (c == L'\\') c = L'/';
  EXPECT_EQ(sRepertoire, m_clDossier.W(L"sous"));
  EXPECT_STREQ(pcl->pclGetTableDesc()->pszGetExtension(), L".FIC");
  EXPECT_EQ(test::nErreurDe([&] { pcl->xHOuvre(IXStream::ACCESS_LECTURE, 0, nullptr); }), 0u);
  // Declared once: a second declaration of the name is refused.
  EXPECT_EQ(test::nErreurDe([&] { pclTM->xpclHDeclareExterne(sFichier.c_str(), L"ext", nullptr); }), 70103u);
  // A name of the analysis cannot be declared either.
  EXPECT_EQ(test::nErreurDe([&] { pclTM->xpclHDeclareExterne(sFichier.c_str(), L"Client", nullptr); }), 70113u);
}

TEST_F(DeclarationsDeTables, APasswordIsTriedInTheFormItsKeyWasMadeFromThenAsTheOlderLowerCaseKey) {
  const struct {
    const wchar_t* pszTable;
    const wchar_t* pszCree;
    const wchar_t* pszDeclare;
    unsigned int nErreur;
  } cas[] = {
      // Windows-1252 text: its 8-bit form.
      {L"Client", L"secret", L"secret", 0},
      {L"Client", L"caf\u00e9", L"CAF\u00c9", 0},
      // Other characters: the wide form.
      {L"Client", L"\u043c\u0438\u0440", L"\u043c\u0438\u0440", 0},
      {L"Client", L"\u043c\u0438\u0440", L"???", 70407},
      // The table whose key keeps the case: the older key of the
      // lower-case text, 8-bit then wide.
      {L"DefFic", L"secret", L"SECRET", 0},
      {L"DefFic", L"ab\u043c", L"AB\u043c", 0},
      {L"DefFic", L"SECRET", L"secret", 70407},
      {L"Client", L"secret", L"autre", 70407},
      {L"Client", L"secret", L"", 70407},
      {L"Client", L"secret", nullptr, 70407},
      // A file without password opens whatever is given.
      {L"Client", nullptr, L"nimporte", 0},
  };
  int i = 0;
  for (const auto& c : cas) {
    const std::wstring sFichier = sCreeFichier(c.pszTable, c.pszCree, L"mdp" + std::to_wstring(i++) + L".fic");
    CTableManager* pclTM = pclNouveauContexte();
    signed char bProtege = -1;
    EXPECT_EQ(test::nErreurDe([&] {
                pclTM->xpclGetDataAccessFromExternalTableDesc(sFichier.c_str(), L"Ext", c.pszDeclare, 1, 0, &bProtege,
                                                              0, 0);
              }),
              c.nErreur)
        << i;
    if (c.nErreur == 0) EXPECT_EQ(bProtege, c.pszCree != nullptr ? 1 : 0) << i;
    // A refused password leaves nothing declared.
    if (c.nErreur != 0) EXPECT_EQ(pclTM->pclGetUserDataAccessIfOpened(L"Ext"), nullptr) << i;
  }
}

TEST_F(DeclarationsDeTables, AThirdTextThatNamesNoConnectionIsThePassword) {
  const std::wstring sFichier = sCreeFichier(L"Client", L"secret", L"ext.fic");
  CTableManager* pclTM = pclNouveauContexte();
  EXPECT_EQ(test::nErreurDe([&] { pclTM->xpclHDeclareExterne(sFichier.c_str(), L"Ext", L"faux"); }), 70407u);
  CDataAccess* pcl = pclTM->xpclHDeclareExterne(sFichier.c_str(), L"Ext", L"secret");
  ASSERT_NE(pcl, nullptr);
  EXPECT_STREQ(pcl->pclGetParameters()->pszGetPassword(), L"secret");
  EXPECT_EQ(test::nErreurDe([&] { pcl->xHOuvre(IXStream::ACCESS_LECTURE, 0, L"secret"); }), 0u);
}

TEST_F(DeclarationsDeTables, AnOldFormatDataFileSaysSo) {
  std::filesystem::path p = m_clDossier.A("vieux.fic");
  {
    std::FILE* f = std::fopen(p.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("*0xx!old data file", f);
    std::fclose(f);
  }
  CTableManager* pclTM = pclNouveauContexte();
  try {
    pclTM->xpclHDeclareExterne(m_clDossier.W(L"vieux.fic").c_str(), L"Vieux", nullptr);
    ADD_FAILURE();
  } catch (const CXError& e) {
    bool b1023 = false;
    for (unsigned int n = 0; n < e.nNumErrorId(); ++n) b1023 = b1023 || e.nGetErrorId(n) == 1023;
    EXPECT_TRUE(b1023);
    EXPECT_EQ(e.nGetDetailId(), 70411u);
  }
  EXPECT_EQ(pclTM->pclGetUserDataAccessIfOpened(L"Vieux"), nullptr);
}

TEST_F(DeclarationsDeTables, ADeclarationThatFailsAfterKeepingItsDescriptionCanBeTriedAgain) {
  // A file without extension whose path has 258 characters: it reads, but
  // the table's path (the default extension added) is too long.
  std::string sRepertoire = m_clDossier.sChemin() + "/" + std::string(100, 'p');
  std::filesystem::create_directories(sRepertoire);
  const std::wstring sFichier = sCreeFichier(L"Client", nullptr, L"ext.fic");
  const std::string sNom(258 - sRepertoire.size() - 1, 'f');
  const std::wstring sLoin = std::filesystem::path(sRepertoire + "/" + sNom).wstring();
  ASSERT_EQ(sLoin.size(), 258u);
  std::filesystem::rename(sFichier, sLoin);
  CTableManager* pclTM = pclNouveauContexte();
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(test::nErreurDe([&] { pclTM->xpclHDeclareExterne(sLoin.c_str(), L"Loin", nullptr); }), 72113u) << i;
    EXPECT_EQ(pclTM->__pclGetTableDesc(L"Loin", nullptr), nullptr) << i;
    EXPECT_EQ(pclTM->pclGetUserDataAccessIfOpened(L"Loin"), nullptr) << i;
  }
  // Moved where its path fits, the same name declares.
  std::filesystem::rename(sLoin, sFichier);
  EXPECT_NE(pclTM->xpclHDeclareExterne(sFichier.c_str(), L"Loin", nullptr), nullptr);
}

TEST_F(DeclarationsDeTables, ImportingFromAnOldOrUnreadableAnalysisIsRefused) {
  EcritAnalyse(L"ancienne.vjd", "version 0x501\nanalyse V\n");
  {
    std::FILE* f = std::fopen(m_clDossier.A("rien.vjd").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("abc", f);
    std::fclose(f);
  }
  CTableManager* pclTM = pclNouveauContexte();
  try {
    pclTM->xImportTableDesc(L"Produit", m_clDossier.W(L"ancienne.vjd").c_str(), nullptr, nullptr, 0);
    ADD_FAILURE();
  } catch (const CXError& e) {
    EXPECT_EQ(e.nGetUserErrorCode(), 70132u);
    EXPECT_NE(std::wstring(e.pszGetUserMessage()).find(L"ancienne.vjd"), std::wstring::npos);
  }
  EXPECT_EQ(test::nErreurDe([&] {
              pclTM->xImportTableDesc(L"Produit", m_clDossier.W(L"rien.vjd").c_str(), nullptr, nullptr, 0);
            }),
            70119u);
  EXPECT_EQ(pclTM->__pclGetTableDesc(L"Produit", nullptr), nullptr);
}

TEST_F(DeclarationsDeTables, AnImportedTableTakesItsNewNameAndIsDeclaredOnce) {
  CTableManager* pclTM = pclNouveauContexte();
  pclTM->xImportTableDesc(L"Produit", m_clDossier.W(L"b.vjd").c_str(), nullptr, L"Article", 0);
  CHashTableDesc::eTABLEDESCORIGINE eOrigine = CHashTableDesc::eORIGINE_TOUTE;
  const CTableDesc* pclDesc = pclTM->__pclGetTableDesc(L"ARTICLE", &eOrigine);
  ASSERT_NE(pclDesc, nullptr);
  EXPECT_EQ(eOrigine, CHashTableDesc::eORIGINE_EXTERNE);
  EXPECT_STREQ(pclDesc->pszGetLogicalName(), L"Article");
  EXPECT_EQ(pclDesc->vpszGetAbbreviation() == nullptr || *pclDesc->vpszGetAbbreviation() == 0, true);
  ASSERT_EQ(pclDesc->nGetNumItems(), 2);
  for (const CItem* pclItem : pclDesc->tabGetItems()) EXPECT_STREQ(pclItem->pszGetSourceName(), L"Article");
  EXPECT_EQ(pclTM->__pclGetTableDesc(L"Produit", nullptr), nullptr);
  EXPECT_EQ(test::nErreurDe([&] {
              pclTM->xImportTableDesc(L"Produit", m_clDossier.W(L"b.vjd").c_str(), nullptr, L"Article", 0);
            }),
            70103u);
  // Its table is a data file of the context's directory.
  m_tabContextes.back()->FixeAutoCreateMode(true);
  CDataAccess* pcl = pclTM->xpclGetUserDataAccess(L"Article", 0, nullptr, 0, 0, 0);
  pcl->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, 0, nullptr);
  EXPECT_TRUE(std::filesystem::exists(m_clDossier.A("produit.fic")));
  // The description of a name from another analysis, with a reference.
  CTableDesc* pclAutre = pclTM->__xpclGetTableDescFromNameWithRef(L"Produit", m_clDossier.W(L"b.vjd").c_str(), nullptr);
  EXPECT_STREQ(pclAutre->pszGetLogicalName(), L"Produit");
  pclAutre->dwRelease();
  CTableDesc* pclLocal = pclTM->__xpclGetTableDescFromNameWithRef(L"Article", nullptr, nullptr);
  EXPECT_EQ(pclLocal, pclDesc);
  pclLocal->dwRelease();
}

TEST_F(DeclarationsDeTables, ImportingUnderAServerConnectionGivesThatTableALocalOne) {
  CTableManager* pclTM = pclNouveauContexte();
  auto* pclServeur = new CNAQBConnectionDescription(L"Srv", CNAQBConnectionDescription::kPROVIDER_SERVEUR);
  pclServeur->dwAddRef();
  pclTM->pclGetDefaultParameters()->xSetConnection(pclServeur);
  pclServeur->dwRelease();
  pclTM->xImportTableDesc(L"Produit", m_clDossier.W(L"b.vjd").c_str(), nullptr, nullptr, 0);
  CDataAccessParameters* pclParametres = pclTM->xpclGetDataAccessParameters(L"Produit", nullptr, false, false);
  ASSERT_NE(pclParametres, nullptr);
  const CNAQBConnectionDescription* pclCnx = pclParametres->xpclGetConnectionDescription(false);
  ASSERT_NE(pclCnx, nullptr);
  EXPECT_EQ(pclCnx->eGetProvider(), CNAQBConnectionDescription::kPROVIDER_LOCAL);
  EXPECT_STREQ(pclCnx->pszGetConnectionProvider(), L"VornixQB7");
  EXPECT_EQ(pclTM->pclGetDefaultParameters()->xpclGetConnectionDescription(false)->eGetProvider(),
            CNAQBConnectionDescription::kPROVIDER_SERVEUR);
}

}  // namespace vj

namespace vj {

TEST_F(DeclarationsDeTables, ADeclarationThroughAConnectionGoesToItsDriverAndNeverToAServerByParameters) {
  const test::CPiloteNatifDuTest clPilote;
  CTableManager* pclTM = pclNouveauContexte();
  EXPECT_EQ(test::nErreurDe([&] {
              pclTM->xHDeclareExterneNA(L"EMP", L"Emp", L"Moi", L"Pw", L"srv", L"VornixQB7", -1);
            }),
            73208u);
  // A native connection: the table's description is the driver's, which
  // this one cannot give.
  pclTM->xDescribeConnection(L"Ora", L"Moi", L"Pw", L"ORA", L"Base", L"VornixOracle", -1, nullptr, 0);
  EXPECT_EQ(test::nErreurDe([&] { pclTM->xpclHDeclareExterne(L"EMP", L"Emp", L"Ora"); }), 72326u);
  EXPECT_EQ(test::nErreurDe([&] {
              pclTM->xHDeclareExterneNA(L"EMP", L"Emp", L"Moi", L"Pw", L"ORA", L"VornixOracle", -1);
            }),
            72326u);
  EXPECT_EQ(pclTM->__pclGetTableDesc(L"Emp", nullptr), nullptr);
}

namespace {

// A server's reply holding a description of that logical name, written for
// the peer that channel is.
test::STReponseScriptee TMDT_stDescription(const test::CCanalServeurScripte* pclCanal, const wchar_t* pszNom) {
  auto* pcl = new CTableDesc();
  pcl->dwAddRef();
  pcl->xSetLogicalName(pszNom);
  CVJBuffer cl;
  const CQBClient::CPair clPair(pclCanal);
  EXPECT_TRUE(pcl->bSerializeCS(&cl, &clPair, 0));
  pcl->dwRelease();
  test::STReponseScriptee st;
  st.tabParties[0].assign(cl.pGetBuffer(), cl.pGetBuffer() + cl.dwGetSize());
  return st;
}

// The nullable text at offset *pi of a request's body (Windows-1252).
std::wstring TMDT_sTexte(const std::vector<u8>& tab, std::size_t* pi) {
  if (*pi >= tab.size() || tab[(*pi)++] == 0) return L"<null>";
  std::wstring s;
  while (*pi < tab.size() && tab[*pi] != 0) s += static_cast<wchar_t>(tab[(*pi)++]);
  ++*pi;
  return s;
}

}  // namespace

TEST_F(DeclarationsDeTables, AServerDescribesAndDeclaresItsTablesForTheContext) {
  test::CConnecteurServeurScripte clConnecteur;
  CTableManager* pclTM = pclNouveauContexte();
  pclTM->SetConnecteurServeur(&clConnecteur);
  pclTM->SetIdContexte(6);
  pclTM->xDescribeConnection(L"Srv", L"Moi", L"MotSecret", L"10.0.0.5:4900", L"Base", L"VornixQB7", -1, nullptr, 0);
  CNAQBConnection* pclCnx = pclTM->xOpenConnection(L"Srv", 0);
  test::CCanalServeurScripte* pclCanal = clConnecteur.pclCanal(L"10.0.0.5:4900");
  ASSERT_NE(pclCanal, nullptr);
  CNAQBConnectionDescription* pclDesc = pclCnx->pclGetDescription();
  // A server that cannot describe an external table is not asked.
  EXPECT_EQ(test::nErreurDe([&] { pclTM->xpclGetNewTableDescFromNativeAccess(L"data/emp", pclDesc); }), 73234u);
  EXPECT_TRUE(pclCanal->m_tabRequetes.empty());
  pclCanal->Annonce(static_cast<int>(CQBClient::kFONC_DESCRIPTION_EXTERNE));
  pclCanal->AjouteReponse(TMDT_stDescription(pclCanal, L"EMP"));
  CTableDesc* pcl = nullptr;
  EXPECT_EQ(test::nErreurDe([&] { pcl = pclTM->xpclGetNewTableDescFromNativeAccess(L"data/emp", pclDesc); }), 0u);
  ASSERT_NE(pcl, nullptr);
  EXPECT_STREQ(pcl->pszGetLogicalName(), L"EMP");
  pcl->dwRelease();
  ASSERT_EQ(pclCanal->m_tabRequetes.size(), 1u);
  EXPECT_EQ(pclCanal->m_tabRequetes[0].nCode, CQBClient::kREQUETE_DESCRIPTION_EXTERNE);
  std::size_t i = 0;
  EXPECT_EQ(TMDT_sTexte(pclCanal->m_tabRequetes[0].tabParties[0], &i), L"data/emp.fic");
  EXPECT_EQ(TMDT_sTexte(pclCanal->m_tabRequetes[0].tabParties[0], &i), L"<null>");
  // A name longer than a path is refused, never cut to another file's name.
  const std::wstring sLong = L"data/" + std::wstring(300, L'e');
  EXPECT_EQ(test::nErreurDe([&] { pclTM->xpclGetNewTableDescFromNativeAccess(sLong.c_str(), pclDesc); }), 72113u);
  EXPECT_EQ(pclCanal->m_tabRequetes.size(), 1u);
  // A reply that holds no description, or more than one, is refused.
  test::STReponseScriptee stVide;
  pclCanal->AjouteReponse(stVide);
  EXPECT_EQ(test::nErreurDe([&] { pclTM->xpclGetNewTableDescFromNativeAccess(L"emp.fic", pclDesc); }), 72326u);
  test::STReponseScriptee stPlus = TMDT_stDescription(pclCanal, L"EMP");
  stPlus.tabParties[0].push_back(0);
  pclCanal->AjouteReponse(stPlus);
  EXPECT_EQ(test::nErreurDe([&] { pclTM->xpclGetNewTableDescFromNativeAccess(L"emp.fic", pclDesc); }), 72326u);

  // The declaration: the server declares the table for the context.
  pclCanal->m_tabRequetes.clear();
  _CXErrorModule7 clServeur;
  clServeur.SetUserError(&gstMyModuleInfo7, 70107u);
  pclCanal->AjouteReponse(test::CCanalServeurScripte::stReponseErreur(clServeur));
  try {
    pclTM->xpclHDeclareExterne(L"data/emp.fic", L"Emp", L"Srv");
    ADD_FAILURE();
  } catch (const CXError& e) {
    EXPECT_EQ(e.nGetUserErrorCode(), 70107u);
    const void* p = nullptr;
    ASSERT_TRUE(e.bGetInfo(CXError::EIT_INFOSERVEUR, &p));
    EXPECT_STREQ(static_cast<const wchar_t*>(p), L"10.0.0.5:4900");
  }
  EXPECT_EQ(pclTM->__pclGetTableDesc(L"Emp", nullptr), nullptr);
  ASSERT_EQ(pclCanal->m_tabRequetes.size(), 1u);
  EXPECT_EQ(pclCanal->m_tabRequetes[0].nCode, CQBClient::kREQUETE_DECLARE_EXTERNE);
  const std::vector<u8>& tab = pclCanal->m_tabRequetes[0].tabParties[0];
  ASSERT_GE(tab.size(), 4u);
  EXPECT_EQ(tab[0], 6);
  i = 4;
  EXPECT_EQ(TMDT_sTexte(tab, &i), L"data/emp.fic");
  EXPECT_EQ(TMDT_sTexte(tab, &i), L"Emp");
  EXPECT_EQ(TMDT_sTexte(tab, &i), L"<null>");
  EXPECT_EQ(TMDT_sTexte(tab, &i), L"Srv");
  EXPECT_EQ(i, tab.size());
  // The server declared it: the table takes the server's connection and
  // its file's directory and name there. Its access opens through the
  // server, which the engine's client/server access does not do yet
  // (72326): then nothing keeps the name declared, and a retry meets the
  // same refusal, not 70103.
  for (int nEssai = 0; nEssai < 2; ++nEssai) {
    pclCanal->AjouteReponse(TMDT_stDescription(pclCanal, L"EMP"));
    EXPECT_EQ(test::nErreurDe([&] { pclTM->xpclHDeclareExterne(L"data/emp.fic", L"Emp", L"Srv"); }), 72326u);
    EXPECT_EQ(pclTM->__pclGetTableDesc(L"Emp", nullptr), nullptr);
  }
  CDataAccessParameters* pclParametres = pclTM->xpclGetDataAccessParameters(L"Emp", nullptr, false, false);
  ASSERT_NE(pclParametres, nullptr);
  EXPECT_STREQ(pclParametres->pszGetDirectory(), L"data");
  EXPECT_STREQ(pclParametres->pszGetPhysicalName(), L"emp");
  EXPECT_EQ(pclParametres->xpclGetConnectionDescription(false), pclDesc);
  pclTM->CloseCurrentAnalysis();
  pclTM->__CloseAllConnections();
  pclTM->SetConnecteurServeur(nullptr);
}

}  // namespace vj

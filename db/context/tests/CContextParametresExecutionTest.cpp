// The engine sections of an application's execution parameter file, read by
// the engine manager's start over a real engine context: a data file moved
// and renamed, then created where the file says; a connection described and
// a file moved onto it; a file declared from its own path.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "db/connection/CNAQBConnectionDescription.h"
#include "db/context/CContext.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/module/CXErrorModule7.h"
#include "db/tablemanager/CTableManager.h"
#include "tests/support/ParametresEnMemoire.h"
#include "tests/support/ValeursAny.h"
#include "util/any/CAny.h"

namespace vj {

namespace {

constexpr const char* kCTXPE_ANALYSE =
    "analyse P generation=1\n"
    "table Client id=1 guid=G1 abr=CL physique=client typebase=100\n"
    "rubrique Client IDClient id=11 type=24 taille=8 cle=1\n"
    "rubrique Client Nom id=12 type=2 taille=30\n"
    "table Commande id=2 guid=G2 abr=CO physique=commande typebase=100\n"
    "rubrique Commande IDCommande id=21 type=24 taille=8 cle=1\n";

class ParametresExecution : public test::ContexteQB {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"p.vjd", kCTXPE_ANALYSE));
    m_pclContexte = std::make_unique<CContext>(1);
    PrepareContexte(*m_pclContexte, 1, L"p.vjd");
  }
  int eInit(unsigned int nFlags) { return m_pclManager->eInitQB(&m_clParametres, &m_clErreur, &ctx(), nFlags); }
  bool bFichier(const std::string& sNom) { return std::filesystem::is_regular_file(m_clDossier.A(sNom)); }
  const CNAQBConnectionDescription* pclConnexion(const wchar_t* pszTable) {
    return ctx().pclGetTableManager()->pclGetHChangeConnectionDesc(pszTable);
  }

  test::CParametresEnMemoire m_clParametres;
  _CXErrorModule7 m_clErreur;
};

TEST_F(ParametresExecution, AFileIsMovedRenamedAndCreatedWhereTheFileSays) {
  m_clParametres.m_tab[L"CONNECT"] = {
      {L"NBFILE", L"1"},
      {L"FILE_1_NAME", L"Client"},
      {L"FILE_1_PATH", m_clDossier.W(L"ailleurs")},
      {L"FILE_1_FIC", L"/ignore/clients.fic"},
  };
  ASSERT_EQ(eInit(8 | 2), 1) << m_clErreur.nGetUserErrorCode();
  EXPECT_TRUE(bFichier("ailleurs/clients.fic"));
  EXPECT_FALSE(bFichier("client.fic"));
  // The records go to the moved file.
  CAny clId = test::AnyEntier(9, 7);
  ASSERT_TRUE(ctx().bHRAZ(L"Client", nullptr));
  ASSERT_TRUE(ctx().bHSetItemValue(L"Client", L"IDClient", &clId, -1));
  ASSERT_TRUE(ctx().bHAjoute(L"Client", 0)) << nErreurLevee();
  EXPECT_FALSE(bFichier("client.fic"));
  long long ll = 0;
  ASSERT_TRUE(ctx().bHNbEnr(&ll, L"Client", 0)) << nErreurLevee();
  EXPECT_EQ(ll, 1);
}

// A connection of a native driver, its password deciphered with the file's
// key, and a file moved onto it; an unknown connection stops the step.
TEST_F(ParametresExecution, AConnectionIsDescribedAndAFileMovedOntoIt) {
  m_clParametres.m_tab[L"CONNECT_MASTER_RPL"] = {
      {L"NBCX", L"1"},
      {L"NOM_1", L"Xml"},
      {L"BASE_1", L"VornixXML"},
      {L"ADRESSE_1", L"/data/ventes.xml"},
      {L"LOGIN_1", L"moi"},
      {L"PWD_1", test::sMotDePasseParametres("secret", L"la cle")},
      {L"DATABASE_1", L"ventes"},
      {L"ACCES_1", L"1"},
      {L"NBFILE", L"1"},
      {L"FILE_1_NAME", L"Commande"},
      {L"FILE_1_CNX", L"Xml"},
  };
  const auto eFournisseur = [&](const wchar_t* pszTable) {
    const CNAQBConnectionDescription* pcl = pclConnexion(pszTable);
    return pcl != nullptr ? pcl->eGetProvider() : -1;
  };
  EXPECT_NE(eFournisseur(L"Commande"), CNAQBConnectionDescription::kPROVIDER_XML);
  ASSERT_EQ(eInit(4), 1) << m_clErreur.nGetUserErrorCode();
  const CNAQBConnectionDescription* pcl = pclConnexion(L"Commande");
  ASSERT_NE(pcl, nullptr);
  EXPECT_EQ(pcl->eGetProvider(), CNAQBConnectionDescription::kPROVIDER_XML);
  EXPECT_EQ(std::wstring(pcl->pszGetName()), L"Xml");
  EXPECT_EQ(std::wstring(pcl->pszGetConnectionDataBase()), L"/data/ventes.xml");
  EXPECT_EQ(std::wstring(pcl->pszGetConnectionUserName()), L"moi");
  EXPECT_EQ(std::wstring(pcl->pszGetConnectionPassword()), L"secret");
  EXPECT_NE(eFournisseur(L"Client"), CNAQBConnectionDescription::kPROVIDER_XML);
  // A change onto a connection never described fails with the engine's
  // error and the parameter file's message.
  m_clParametres.m_tab[L"CONNECT_MASTER_RPL"][L"FILE_1_CNX"] = L"Inconnue";
  m_clParametres.m_tab[L"CONNECT_MASTER_RPL"][L"NBCX"] = L"0";
  EXPECT_EQ(eInit(4), 0);
  EXPECT_EQ(m_clErreur.nGetDetailId(), 72901u);
  bool bMessage = false;
  for (unsigned int i = 0; i < m_clErreur.nNumErrorId(); ++i) bMessage = bMessage || m_clErreur.nGetErrorId(i) == 7089u;
  EXPECT_TRUE(bMessage);
}

TEST_F(ParametresExecution, AFileIsDeclaredFromItsPathWithTheDataFileExtension) {
  m_clParametres.m_tab[L"CONNECT"] = {
      {L"NBFILE", L"1"}, {L"FILE_1_NAME", L"Client"}, {L"FILE_1_PATH", m_clDossier.W(L"neuf")},
      {L"FILE_1_FIC", L"clients"}};
  ASSERT_EQ(eInit(8 | 2), 1) << m_clErreur.nGetUserErrorCode();
  ASSERT_TRUE(bFichier("neuf/clients.fic"));
  // Declared again under another name from the path the section builds
  // (no extension given: the data file's).
  m_clParametres.m_tab[L"CONNECT"][L"FILE_1_NAME"] = L"Copie";
  ASSERT_EQ(eInit(8 | 1), 1) << m_clErreur.nGetUserErrorCode();
  long long ll = -1;
  ASSERT_TRUE(ctx().bHNbEnr(&ll, L"Copie", 0)) << nErreurLevee();
  EXPECT_EQ(ll, 0);
}

}  // namespace

}  // namespace vj

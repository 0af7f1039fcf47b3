// The language's declarations, aliases, names and directories through the
// engine context, over real files: tables of another analysis, the
// directory placeholders, groups, the old forms' codes, the existence and
// deletion of files.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "db/access/CDataAccessParameters.h"
#include "db/context/CContext.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/tablemanager/CTableManager.h"
#include "include/IQBContextExtended.h"
#include "tests/support/ProcessusTest.h"
#include "tests/support/ValeursAny.h"
#include "util/any/CAny.h"
#include "util/strings/CXYString.h"

namespace vj {

namespace {

constexpr unsigned int kCTXDT_OPTION = 72302;

constexpr const char* kCTXDT_ANALYSE =
    "analyse D generation=1\n"
    "table Client id=1 guid=G1 abr=CL physique=client typebase=100\n"
    "rubrique Client IDClient id=11 type=24 taille=8 cle=1\n"
    "rubrique Client Nom id=12 type=2 taille=30\n"
    "table Commande id=2 guid=G2 abr=CO physique=commande typebase=100\n"
    "rubrique Commande IDCommande id=21 type=24 taille=8 cle=1\n"
    "groupe G id=1 tables=1,2\n";

constexpr const char* kCTXDT_AUTRE =
    "analyse B generation=1\n"
    "table Produit id=1 guid=P1 abr=PR physique=produit typebase=100\n"
    "rubrique Produit IDProduit id=11 type=24 taille=8 cle=1\n"
    "rubrique Produit Libelle id=12 type=2 taille=30\n";

class DeclarationsContexte : public test::ContexteQB {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"d.vjd", kCTXDT_ANALYSE));
    ASSERT_NO_FATAL_FAILURE(EcritAnalyse(L"b.vjd", kCTXDT_AUTRE));
    m_pclContexte = std::make_unique<CContext>(1);
    PrepareContexte(*m_pclContexte, 1, L"d.vjd");
  }
  std::wstring sRepertoire(const wchar_t* pszTable) {
    CDataAccessParameters* pcl =
        ctx().pclGetTableManager()->xpclGetDataAccessParameters(pszTable, nullptr, false, false);
    return pcl != nullptr && pcl->pszGetDirectory() != nullptr ? pcl->pszGetDirectory() : L"";
  }
  bool bExiste(const wchar_t* pszTable) {
    signed char b = -1;
    EXPECT_TRUE(ctx().bHFichierExiste(pszTable, &b)) << pszTable << " " << nErreurLevee();
    return b == 1;
  }
  void AjouteClient(int nId) {
    CAny clId = test::AnyEntier(9, static_cast<u64>(nId));
    ASSERT_TRUE(ctx().bHRAZ(L"Client", nullptr));
    ASSERT_TRUE(ctx().bHSetItemValue(L"Client", L"IDClient", &clId, -1));
    ASSERT_TRUE(ctx().bHAjoute(L"Client", 0)) << nErreurLevee();
  }
};

// "?" and "*" stand for "."; a group's tables each take the directory.
TEST_F(DeclarationsContexte, DirectoryPlaceholdersStandForTheCurrentDirectory) {
  IQBContextExtended* pi = &ctx();
  for (const wchar_t* psz : {L"*", L"?", L"."}) {
    ASSERT_TRUE(pi->bHChangeRep(L"Client", L"ailleurs")) << nErreurLevee();
    EXPECT_EQ(sRepertoire(L"Client"), L"ailleurs");
    ASSERT_TRUE(pi->bHChangeRep(L"Client", psz)) << nErreurLevee();
    EXPECT_EQ(sRepertoire(L"Client"), L".") << psz;
  }
  ASSERT_TRUE(pi->bHChangeRep(L"G", L"groupe")) << nErreurLevee();
  EXPECT_EQ(sRepertoire(L"Client"), L"groupe");
  EXPECT_EQ(sRepertoire(L"Commande"), L"groupe");
}

// Mode 4 is refused before the analysis file is read; mode 0 declares as 2.
// The location mode: 0 stands for 2, above 3 refused; a group's tables each
// take the location and its values; a table alone takes it alone.
TEST_F(DeclarationsContexte, TheLocationOfATableOrAGroupTakesItsModeAndValues) {
  const auto eLocalisation = [&](const wchar_t* pszTable, std::vector<int>* pTab) {
    CDataAccessParameters* pcl = ctx().pclGetTableManager()->xpclGetDataAccessParameters(pszTable, nullptr, true, true);
    int n = 0;
    const CAny* p = nullptr;
    const int e = pcl->eGetLocation(&n, &p);
    pTab->clear();
    for (int i = 0; i < n; ++i) {
      int nValeur = 0;
      EXPECT_EQ(p[i].nGetINT(&nValeur), 0);
      pTab->push_back(nValeur);
    }
    return e;
  };
  IQBContextExtended* pi = &ctx();
  CAny tab[2] = {test::AnyEntier(8, 12), test::AnyEntier(8, 34)};
  const CAny* pclPremiere = tab;
  const auto* ppp = reinterpret_cast<const wchar_t* const* const*>(&pclPremiere);
  std::vector<int> tabLu;
  ASSERT_TRUE(pi->bHChangeLocalisation(L"G", 0, 2, ppp)) << nErreurLevee();
  for (const wchar_t* psz : {L"Client", L"Commande"}) {
    EXPECT_EQ(eLocalisation(psz, &tabLu), 2) << psz;
    EXPECT_EQ(tabLu, (std::vector<int>{12, 34})) << psz;
  }
  ASSERT_TRUE(pi->bHChangeLocalisation(L"Client", 3, 0, nullptr)) << nErreurLevee();
  EXPECT_EQ(eLocalisation(L"Client", &tabLu), 3);
  EXPECT_TRUE(tabLu.empty());
  EXPECT_EQ(eLocalisation(L"Commande", &tabLu), 2);
  EXPECT_FALSE(pi->bHChangeLocalisation(L"Client", 4, 0, nullptr));
  EXPECT_EQ(nErreurLevee(), kCTXDT_OPTION);
  EXPECT_EQ(eLocalisation(L"Client", &tabLu), 3);
}

// A local table knows of no lock owner: success and no text; the table
// becomes the last used one.
TEST_F(DeclarationsContexte, LockInformationOfALocalTableIsNoText) {
  AjouteClient(1);
  wchar_t* psz = reinterpret_cast<wchar_t*>(&psz);
  ASSERT_TRUE(ctx().bHInfoBlocage(&psz, L"Commande", nullptr, 1)) << nErreurLevee();
  EXPECT_EQ(psz, nullptr);
  EXPECT_EQ(std::wstring(ctx().pclGetTableManager()->xpclGetLastUsedDataAccess()->pszGetName()), L"Commande");
  EXPECT_FALSE(ctx().bHInfoBlocage(&psz, L"Personne", nullptr, -1));
  EXPECT_EQ(nErreurLevee(), 70116u);
}

TEST_F(DeclarationsContexte, DeclarationModesAreCheckedAndATableOfAnotherAnalysisIsDeclared) {
  const std::wstring sAutre = m_clDossier.W(L"b.vjd");
  EXPECT_FALSE(ctx().bHDeclareEx(L"Produit", sAutre.c_str(), nullptr, nullptr, 4));
  EXPECT_EQ(nErreurLevee(), kCTXDT_OPTION);
  EXPECT_FALSE(ctx().pclGetTableManager()->bTableNameExists(L"Produit", static_cast<signed char>(0)));
  EXPECT_FALSE(ctx().bHDeclareEx(L"Produit", sAutre.c_str(), nullptr, nullptr, -1));
  EXPECT_EQ(nErreurLevee(), kCTXDT_OPTION);
  ASSERT_TRUE(ctx().bHDeclareEx(L"Produit", sAutre.c_str(), nullptr, nullptr, 0)) << nErreurLevee();
  EXPECT_TRUE(ctx().pclGetTableManager()->bTableNameExists(L"Produit", static_cast<signed char>(0)));
  // Declared again: the name is taken.
  EXPECT_FALSE(ctx().bHDeclare(L"Produit", sAutre.c_str(), nullptr, nullptr));
  // Under a new name; a name with a blank at an end is refused.
  EXPECT_TRUE(ctx().bHDeclare(L"Produit", sAutre.c_str(), nullptr, L"Article")) << nErreurLevee();
  EXPECT_FALSE(ctx().bHDeclare(L"Produit", sAutre.c_str(), nullptr, L"Article2 "));
  EXPECT_EQ(nErreurLevee(), 72113u);
  // Its file exists once it is made; the declaration goes again.
  EXPECT_FALSE(bExiste(L"Article"));
  ASSERT_TRUE(ctx().bHCreation(L"Article", nullptr)) << nErreurLevee();
  EXPECT_TRUE(bExiste(L"Article"));
  EXPECT_TRUE(ctx().bHAnnuleDeclaration(L"Article")) << nErreurLevee();
  EXPECT_FALSE(ctx().pclGetTableManager()->bTableNameExists(L"Article", static_cast<signed char>(0)));
  // A table of the analysis is no declaration to cancel.
  EXPECT_FALSE(ctx().bHAnnuleDeclaration(L"Client"));
}

TEST_F(DeclarationsContexte, TheOldFormsGiveTheirCodes) {
  int nCode = -1;
  EXPECT_FALSE(ctx().bHAlias_55(&nCode, L"Inconnu", L"Autre", nullptr));
  EXPECT_EQ(nCode, 8);  // an unknown source
  EXPECT_TRUE(ctx().bHAlias_55(&nCode, L"Client", L"ClientBis", nullptr)) << nErreurLevee();
  EXPECT_EQ(nCode, 0);
  EXPECT_TRUE(ctx().pclGetTableManager()->bTableNameExists(L"ClientBis", static_cast<signed char>(0)));
  EXPECT_FALSE(ctx().bHAlias_55(&nCode, L"Client", L"Commande", nullptr));
  EXPECT_EQ(nCode, 1);  // the alias names a table (72101)
  EXPECT_TRUE(ctx().bHAnnuleAlias(L"ClientBis")) << nErreurLevee();
  EXPECT_FALSE(ctx().pclGetTableManager()->bTableNameExists(L"ClientBis", static_cast<signed char>(0)));
  EXPECT_TRUE(ctx().bHAlias(L"Client", L"ClientTer", nullptr)) << nErreurLevee();
  EXPECT_TRUE(ctx().bHAlias(L"*", L"", nullptr)) << nErreurLevee();
  EXPECT_FALSE(ctx().pclGetTableManager()->bTableNameExists(L"ClientTer", static_cast<signed char>(0)));
  const std::wstring sAutre = m_clDossier.W(L"b.vjd");
  EXPECT_TRUE(ctx().bHAliasExterne(&nCode, L"Produit", sAutre.c_str(), nullptr, L"Article")) << nErreurLevee();
  EXPECT_EQ(nCode, 0);
  EXPECT_FALSE(ctx().bHAliasExterne(&nCode, L"Produit", sAutre.c_str(), nullptr, L"Article"));
  EXPECT_EQ(nCode, 3);  // the new name is taken
  EXPECT_TRUE(ctx().bHAliasExterne(&nCode, L"Produit", sAutre.c_str(), nullptr, nullptr)) << nErreurLevee();
  EXPECT_FALSE(ctx().bHAliasExterne(&nCode, L"Produit", sAutre.c_str(), nullptr, nullptr));
  EXPECT_EQ(nCode, 2);  // its own name is taken
  EXPECT_FALSE(ctx().bHAliasExterne(&nCode, L"Absent", sAutre.c_str(), nullptr, nullptr));
  EXPECT_EQ(nCode, 5);
  // The codes by number.
  EXPECT_EQ(CContext::s_nCodeAlias55(nullptr), 0);
  EXPECT_EQ(CContext::s_eModeDeclaration(0), 2);
  EXPECT_EQ(CContext::s_eModeDeclaration(3), 3);
}

// A new physical name: the files are made under it; deleting removes them.
TEST_F(DeclarationsContexte, PhysicalNamesAndDeletedFiles) {
  ASSERT_TRUE(ctx().bHSubstNom(L"Client", L"clients2")) << nErreurLevee();
  ASSERT_NO_FATAL_FAILURE(AjouteClient(1));
  EXPECT_TRUE(std::filesystem::exists(m_clDossier.A("clients2.fic")));
  EXPECT_FALSE(std::filesystem::exists(m_clDossier.A("client.fic")));
  EXPECT_TRUE(bExiste(L"Client"));
  EXPECT_TRUE(ctx().bHSupprimeFichier(L"", L"Client")) << nErreurLevee();
  EXPECT_FALSE(std::filesystem::exists(m_clDossier.A("clients2.fic")));
  EXPECT_FALSE(bExiste(L"Client"));
  EXPECT_FALSE(ctx().bHSupprimeFichier(L"Serveur", L"Client"));
  EXPECT_TRUE(ctx().bHChangeNom(L"Commande", L"cmd")) << nErreurLevee();
  EXPECT_FALSE(bExiste(L"Commande"));
  EXPECT_FALSE(bExiste(L"Inconnue"));
}

// A deletion while another context of this process has the table open is
// refused as one beside another process is (71303 naming the file held, a
// lock error): deleted under it, that context would go on with files no
// name reaches. Its records stay, it writes after the refusal; once it let
// the table go, the same deletion takes the files.
TEST_F(DeclarationsContexte, ADeletionBesideAnotherContextThatHasTheTableOpenIsRefused) {
  ASSERT_NO_FATAL_FAILURE(AjouteClient(1));
  ASSERT_TRUE(ctx().bHFerme(L"Client"));
  CContext* pclAutre = pclNouveauContexte(L"d.vjd");
  ASSERT_TRUE(pclAutre->bHOuvre(L"Client", nullptr, 3)) << pclAutre->pclGetContextError()->nGetDetailId();
  ASSERT_TRUE(pclAutre->bHLitPremier(L"Client", L"IDClient", 0)) << pclAutre->pclGetContextError()->nGetDetailId();
  EXPECT_FALSE(ctx().bHSupprimeFichier(L"", L"Client"));
  EXPECT_EQ(nErreurLevee(), 71303u);
  bool bBlocage = false;
  EXPECT_TRUE(ctx().bHErreurBlocage(&bBlocage));
  EXPECT_TRUE(bBlocage);
  EXPECT_TRUE(std::filesystem::exists(m_clDossier.A("client.fic")));
  EXPECT_TRUE(std::filesystem::exists(m_clDossier.A("client.ndx")));
  // The other context goes on with its files and its new record is there.
  CAny clId = test::AnyEntier(9, 2);
  ASSERT_TRUE(pclAutre->bHRAZ(L"Client", nullptr));
  ASSERT_TRUE(pclAutre->bHSetItemValue(L"Client", L"IDClient", &clId, -1));
  EXPECT_TRUE(pclAutre->bHAjoute(L"Client", 0)) << pclAutre->pclGetContextError()->nGetDetailId();
  long long n = -1;
  EXPECT_TRUE(pclAutre->bHNbEnr(&n, L"Client", 0));
  EXPECT_EQ(n, 2);
  ASSERT_TRUE(pclAutre->bHFerme(L"Client"));
  n = -1;
  EXPECT_TRUE(ctx().bHNbEnr(&n, L"Client", 0)) << nErreurLevee();
  EXPECT_EQ(n, 2);
  ASSERT_TRUE(ctx().bHFerme(L"Client"));
  EXPECT_TRUE(ctx().bHSupprimeFichier(L"", L"Client")) << nErreurLevee();
  EXPECT_FALSE(std::filesystem::exists(m_clDossier.A("client.fic")));
  EXPECT_FALSE(std::filesystem::exists(m_clDossier.A("client.ndx")));
}

// The same deletion while another process has the table open: refused
// alike (the lock error), the files kept; that process's record added after
// the refusal is read once it let the table go, then the deletion goes.
TEST_F(DeclarationsContexte, ADeletionBesideAnotherProcessThatHasTheTableOpenIsRefused) {
  ASSERT_NO_FATAL_FAILURE(AjouteClient(1));
  ASSERT_TRUE(ctx().bHFerme(L"Client"));
  test::CProcessusEnfant clAutre([&] {
    CContext* pcl = pclNouveauContexte(L"d.vjd");
    if (!pcl->bHOuvre(L"Client", nullptr, 3)) return 1;
    test::CProcessusEnfant::Rapporte(1);
    if (!test::CProcessusEnfant::bAttendSignal()) return 2;
    CAny clId = test::AnyEntier(9, 2);
    if (!pcl->bHRAZ(L"Client", nullptr) || !pcl->bHSetItemValue(L"Client", L"IDClient", &clId, -1)) return 3;
    if (!pcl->bHAjoute(L"Client", 0)) return 4;
    return pcl->bHFerme(L"Client") ? 0 : 5;
  });
  ASSERT_TRUE(clAutre.bAttendRapports(1, 120000));
  EXPECT_FALSE(ctx().bHSupprimeFichier(L"", L"Client"));
  EXPECT_EQ(nErreurLevee(), 71303u);
  bool bBlocage = false;
  EXPECT_TRUE(ctx().bHErreurBlocage(&bBlocage));
  EXPECT_TRUE(bBlocage);
  EXPECT_TRUE(std::filesystem::exists(m_clDossier.A("client.fic")));
  clAutre.Signale();
  EXPECT_EQ(clAutre.nAttend(), 0);
  long long n = -1;
  EXPECT_TRUE(ctx().bHNbEnr(&n, L"Client", 0)) << nErreurLevee();
  EXPECT_EQ(n, 2);
  ASSERT_TRUE(ctx().bHFerme(L"Client"));
  EXPECT_TRUE(ctx().bHSupprimeFichier(L"", L"Client")) << nErreurLevee();
  EXPECT_FALSE(std::filesystem::exists(m_clDossier.A("client.fic")));
}

// An opened view holds its name: a declaration under it is refused (70112,
// HAliasExterne's code 3) and keeps nothing, where it was once declared
// beside the view, which the name went on reaching; the view destroyed, the
// same declaration takes the name.
TEST_F(DeclarationsContexte, ADeclarationUnderTheNameOfAnOpenedViewIsRefused) {
  ASSERT_NO_FATAL_FAILURE(AjouteClient(1));
  ASSERT_NO_FATAL_FAILURE(AjouteClient(2));
  ASSERT_TRUE(ctx().bHFerme(L"Client"));
  const std::wstring sFichier = m_clDossier.W(L"client.fic");
  const std::wstring sAutre = m_clDossier.W(L"b.vjd");
  const struct {
    const char* pszCas;
    std::function<bool()> fn;
    int nCode;  // HAliasExterne's out code when refused, -1 for the others
  } tab[] = {
      {"HDeclareExterne", [&] { return ctx().bHDeclareExterne(sFichier.c_str(), L"V", nullptr); }, -1},
      {"HDeclare", [&] { return ctx().bHDeclare(L"Produit", sAutre.c_str(), nullptr, L"V"); }, -1},
      {"HAliasExterne", [&] {
         int n = -1;
         const bool b = ctx().bHAliasExterne(&n, L"Produit", sAutre.c_str(), nullptr, L"V");
         if (!b) EXPECT_EQ(n, 3);
         return b;
       },
       3},
  };
  for (const auto& c : tab) {
    SCOPED_TRACE(c.pszCas);
    ASSERT_TRUE(ctx().bHCreeVue(L"V", L"Client", L"*", L"IDClient", L"", 0x10, 7)) << nErreurLevee();
    EXPECT_FALSE(c.fn());
    EXPECT_EQ(nErreurLevee(), 70112u);
    long long n = -1;
    EXPECT_TRUE(ctx().bHNbEnr(&n, L"V", 0)) << nErreurLevee();
    EXPECT_EQ(n, 2);
    ASSERT_TRUE(ctx().bHDetruitVue(L"V")) << nErreurLevee();
    EXPECT_TRUE(c.fn()) << nErreurLevee();
    EXPECT_TRUE(ctx().bHAnnuleDeclaration(L"V")) << nErreurLevee();
  }
}

// An alias holds its name: a declaration under it (the external, the other
// analysis's and the described forms) is refused, with the error of the
// name the alias stands for (70113, an analysis table; 70103, a declared
// one), and keeps nothing: declared beside the alias, the name went on
// reaching the alias's table and the declared one could not be reached.
// The alias cancelled, the same declaration takes the name.
TEST_F(DeclarationsContexte, ADeclarationUnderTheNameOfAnAliasIsRefused) {
  ASSERT_NO_FATAL_FAILURE(AjouteClient(1));
  ASSERT_NO_FATAL_FAILURE(AjouteClient(2));
  ASSERT_TRUE(ctx().bHFerme(L"Client"));
  const std::wstring sFichier = m_clDossier.W(L"client.fic");
  const std::wstring sAutre = m_clDossier.W(L"b.vjd");
  const struct {
    const char* pszCas;
    std::function<bool()> fn;
  } tab[] = {
      {"HDeclareExterne", [&] { return ctx().bHDeclareExterne(sFichier.c_str(), L"A", nullptr); }},
      {"HDeclare", [&] { return ctx().bHDeclare(L"Produit", sAutre.c_str(), nullptr, L"A"); }},
      {"HAliasExterne", [&] {
         int n = -1;
         const bool b = ctx().bHAliasExterne(&n, L"Produit", sAutre.c_str(), nullptr, L"A");
         EXPECT_EQ(n, b ? 0 : 3);
         return b;
       }},
  };
  ASSERT_TRUE(ctx().bHDeclareExterne(sFichier.c_str(), L"Declaree", nullptr)) << nErreurLevee();
  const struct {
    const wchar_t* pszOriginal;
    unsigned int nErreur;
  } tabOriginaux[] = {{L"Commande", 70113u}, {L"Declaree", 70103u}};
  for (const auto& o : tabOriginaux) {
    for (const auto& c : tab) {
      SCOPED_TRACE(c.pszCas);
      ASSERT_TRUE(ctx().bHAlias(o.pszOriginal, L"A", nullptr)) << nErreurLevee();
      EXPECT_FALSE(c.fn());
      EXPECT_EQ(nErreurLevee(), o.nErreur);
      // The alias still reaches its table, and nothing was declared.
      EXPECT_EQ(ctx().pclGetTableManager()->pszGetOriginalName(L"A"), std::wstring(o.pszOriginal));
      EXPECT_FALSE(ctx().bHAnnuleDeclaration(L"A"));
      ASSERT_TRUE(ctx().bHAlias(o.pszOriginal, L"", nullptr)) << nErreurLevee();
      EXPECT_TRUE(c.fn()) << nErreurLevee();
      EXPECT_TRUE(ctx().bHAnnuleDeclaration(L"A")) << nErreurLevee();
    }
  }
}

}  // namespace
}  // namespace vj

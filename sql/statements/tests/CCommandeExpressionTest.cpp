// The operator context shared by statements and lone expressions (the
// collator of the character set, the machine reference of the outermost
// statement) and the one-table context of a lone expression.
#include <gtest/gtest.h>

#include "include/ILocale.h"
#include "include/INAConnectionDescription.h"
#include "include/IQBDataSourceDescription.h"
#include "include/IUnicodeManager.h"
#include "sql/statements/CCommandeExpression.h"
#include "sql/statements/CCommandeSql.h"
#include "sql/statements/CInfoFrom.h"
#include "tests/support/ArbresSQL.h"
#include "tests/support/CopiesContexte.h"
#include "tests/support/CVMSansEffet.h"
#include "tests/support/FakeInfoLocale.h"
#include "tests/support/MoteurParShop.h"

namespace vj {
namespace {

// The engine utility of the fixture with the Unicode library's manager.
class CQBUtilAvecUnicode final : public IQBUtil {
 public:
  // Passes the calls on to the fixture's utility, except the one for the Unicode manager; the
  // machine counters of that utility therefore still see what goes through this one.
  explicit CQBUtilAvecUnicode(IQBUtil* pi) : m_pi(pi) {}
  IQBManager* piGetQBManager() override { return m_pi->piGetQBManager(); }
  // Without a manager here, piGetGlobalCollator would return null and the collator test could not
  // start.
  IUnicodeManager* piGetUnicodeManager() override { return test::CUnicodeCharge::s_piManager(); }
  IVM* piGetIVMCouranteClient(CXError* pcl) override { return m_pi->piGetIVMCouranteClient(pcl); }
  void ReleaseIVMCouranteCliente() override { m_pi->ReleaseIVMCouranteCliente(); }

 private:
  IQBUtil* m_pi;
};

class CContexteOperateurTest : public test::CTestArbresSQL {
 protected:
  void SetUp() override {
    test::CTestArbresSQL::SetUp();
    // The library finds its utility through this global pointer; the previous value is kept for
    // TearDown to put back.
    m_piAvant = CSQLManager::ms_piQBUtil.exchange(&m_clUtil);
  }
  void TearDown() override {
    // m_clUtil is a member of the fixture, so the global pointer must stop naming it before the
    // fixture is destroyed.
    CSQLManager::ms_piQBUtil.store(m_piAvant);
    test::CTestArbresSQL::TearDown();
  }
  // A lone-expression context with one holder, given back at the end.
  CCommandeExpression* Contexte(IQBDataSourceDescription* piSource = nullptr) {
    auto* pcl = new CCommandeExpression(nullptr, piSource);
    // This is the holder that LibereContextes gives back; a test must not release the context
    // itself.
    pcl->vAddRef();
    m_tabContextes.push_back(pcl);
    return pcl;
  }
  // Called by the tests at their end, before TearDown, while m_clUtil is still installed:
  // destroying a context may hand a machine back through it. The list is emptied so that a second
  // call releases nothing twice.
  void LibereContextes() {
    for (CCommandeExpression* pcl : m_tabContextes) pcl->vRelease();
    m_tabContextes.clear();
  }
  CQBUtilAvecUnicode m_clUtil{&m_clQBUtil};
  IQBUtil* m_piAvant = nullptr;
  std::vector<CCommandeExpression*> m_tabContextes;
};

TEST_F(CContexteOperateurTest, EachCharacterSetHasItsLocale) {
  struct Cas {
    int nCharset;
    const char* pszLocale;
  };
  // The last two sets, 0 and 77, are in no case of the switch and check its default.
  const Cas tab[] = {{128, "JA\tJP\t"}, {129, "KO\tKR\t"}, {130, "KO\tKR\t"}, {134, "ZH\tCN\t"},
                     {136, "ZH\tTW\t"}, {161, "EL\tGR\t"}, {162, "TR\tTR\t"}, {163, "VI\tVN\t"},
                     {177, "HE\tIL\t"}, {178, "AR\tAE\t"}, {186, "LT\tLT\t"}, {204, "RU\tRU\t"},
                     {222, "TH\tTH\t"}, {238, "PL\tPL\t"}, {0, "FR\tFR\t"},   {77, "FR\tFR\t"}};
  for (const Cas& c : tab) EXPECT_STREQ(ICommandeForOp::s_pszLocaleCollateur(c.nCharset), c.pszLocale) << c.nCharset;
}

TEST_F(CContexteOperateurTest, TheCollatorOfTheCharacterSetIsMadeOnceAndNotCopied) {
  test::CFakeInfoLocale clLocale;
  test::CInfoLocaleScope clScope(&clLocale);
  // Two sets with a locale of their own and one, 77, that falls to the default.
  for (int nCharset : {128, 129, 77}) {
    // Set before the first request, since the locale is chosen when the collator is made and then
    // kept; each pass also takes a new context for that reason.
    clLocale.SetCharset(nCharset);
    CCommandeExpression* pcl = Contexte();
    ILocale* pi = pcl->piGetGlobalCollator();
    ASSERT_NE(pi, nullptr) << nCharset;
    EXPECT_EQ(pcl->piGetGlobalCollator(), pi) << "two calls, one object";
    // Tertiary strength: case counts.
    EXPECT_NE(pi->eCompareWide(L"a", L"A", -1), pi->eCompareWide(L"a", L"a", -1));
    test::CCopiesContexte clCopies(7);
    CCommandeExpression* pclCopie = pcl->vxpclCopyContext(nullptr, &clCopies, nullptr, 0);
    ASSERT_NE(pclCopie, nullptr);
    pclCopie->vAddRef();
    // piGetCollateurTenu only reads the member. It has to be asked before piGetGlobalCollator,
    // which would fill it.
    EXPECT_EQ(pclCopie->piGetCollateurTenu(), nullptr);
    ILocale* piCopie = pclCopie->piGetGlobalCollator();
    EXPECT_NE(piCopie, nullptr);
    // The original still holds its collator here, so a different address does prove a second
    // object.
    EXPECT_NE(piCopie, pi) << "the copy asks anew";
    pclCopie->vRelease();
  }
  LibereContextes();
}

// A sub-query context whose main statement is another context.
class CSousContexte final : public ICommandeForOp {
 public:
  // The main context is kept without a reference and is used only when a call climbs to it.
  explicit CSousContexte(ICommandeForOp* piPrincipale) : m_piPrincipale(piPrincipale) {}
  bool vbModeExecution() const override { return true; }
  bool vbExecuteOnQuillbaseServer() const override { return false; }
  bool vbExecuteExternal() const override { return false; }
  int vnGetNbTable() const override { return 0; }
  int vnGetNbColonne() const override { return 0; }
  using ICommandeForOp::vnGetNumColonneSELECT;
  int vnGetNumColonneSELECT(const COpExpression*) const override { return -1; }
  void vGetNomUtilisateurConnexion(CXYString<wchar_t>&) const override {}
  int vnNumTable(const wchar_t*) const override { return -2; }
  int vnNumTableParNom(const wchar_t*) const override { return -2; }
  CInfoFrom* vpclGetTable(int) override { return nullptr; }
  // The answer this class exists for: being non-null, it makes xpiGetProcVM pass the request on to
  // the main context.
  ICommandeForOp* vpclGetRequetePrincipale() const override { return m_piPrincipale; }
  const wchar_t* vpszGetAliasTableFromRubrique(const wchar_t*) override { return nullptr; }
  int vnAjouteAccesQB(const wchar_t*, const wchar_t*, int, bool) override { return -1; }
  CInfoAccesQB* vpclGetAccesQB(int) override { return nullptr; }

 private:
  ICommandeForOp* m_piPrincipale;
};

TEST_F(CContexteOperateurTest, TheMachineReferenceLivesOnTheOutermostStatementOneReferencePerCall) {
  CCommandeExpression* pcl = Contexte();
  CSousContexte clSous(pcl);
  IVMRef* pi1 = pcl->xpiGetProcVM(1);
  EXPECT_EQ(pi1->dwGetRefCount(), 2u);  // the context's and the caller's
  // The call climbs to pcl, so the sub-context makes no reference of its own and adds one to the
  // shared count.
  IVMRef* pi2 = clSous.xpiGetProcVM(0);
  EXPECT_EQ(pi2, pi1);
  // One for the context, one for pi1 and one for pi2.
  EXPECT_EQ(pi1->dwGetRefCount(), 3u);
  pi2->dwRelease();
  // A machine held goes back when the context resets it; the reference stays.
  CVMSansEffet clVM;
  // The machine that piGetIVM will obtain through the fixture's utility.
  m_clQBUtil.m_piVMClient = &clVM;
  EXPECT_EQ(pi1->piGetIVM(nullptr, CCompatAnsiUnicode::Unicode), &clVM);
  pcl->ResetVM();
  EXPECT_EQ(m_clQBUtil.m_nVMRendues, 1);
  // This call also adds a reference, though its result is only compared. The count had fallen to 2
  // after the release of pi2 and is 3 again, hence the two releases that follow to leave the
  // context's own.
  EXPECT_EQ(pcl->xpiGetProcVM(0), pi1);
  pi1->dwRelease();
  pi1->dwRelease();
  EXPECT_EQ(pi1->dwGetRefCount(), 1u);
  // Fetches the machine again after the reset, so that the reference holds one when the context is
  // destroyed; that makes the second return counted below.
  EXPECT_EQ(pi1->piGetIVM(nullptr, CCompatAnsiUnicode::Unicode), &clVM);
  LibereContextes();  // the destructor hands the machine back
  EXPECT_EQ(m_clQBUtil.m_nVMRendues, 2);
  // clVM is local to the test, so the fixture must not keep its address.
  m_clQBUtil.m_piVMClient = nullptr;
}

// A real table description of the engine: object 74 of the engine library
// loaded by the machine's shop, named.
class CDescriptionReelle {
 public:
  explicit CDescriptionReelle(const wchar_t* pszNom) : m_clMoteur(VJ_QB_PATH, VJ_ECRIT_ANALYSE_PATH) {
    // On any failure m_pi stays null, and the tests assert pi() before using it.
    if (!m_clMoteur.bPret()) return;
    _CXErrorModule28 clErreur;
    m_pi = static_cast<IQBDataSourceDescription*>(
        m_clMoteur.piShop()->pGetInterface1(kOBJET_DESCRIPTION, 7, L"QBDataSourceDescription", &clErreur));
    if (m_pi == nullptr) return;
    m_pi->ExternalAddRef();
    if (!m_pi->bSetLogicalName(pszNom, nullptr)) {
      // Gives back the reference just taken and clears the pointer, so the destructor does not
      // release it again.
      m_pi->nExternalRelease();
      m_pi = nullptr;
    }
  }
  ~CDescriptionReelle() {
    // The body of the destructor runs before the members are destroyed, so the description is
    // released while m_clMoteur still exists.
    if (m_pi != nullptr) m_pi->nExternalRelease();
  }
  IQBDataSourceDescription* pi() const { return m_pi; }

 private:
  static constexpr int kOBJET_DESCRIPTION = 74;
  test::CMoteurParShop m_clMoteur;
  IQBDataSourceDescription* m_pi = nullptr;
};

TEST_F(CContexteOperateurTest, ALoneExpressionHasItsOneTable) {
  CDescriptionReelle clTable(L"Client");
  ASSERT_NE(clTable.pi(), nullptr);
  CCommandeExpression* pcl = Contexte(clTable.pi());
  EXPECT_EQ(pcl->vnGetNbTable(), 1);
  EXPECT_EQ(pcl->eGetType(), 0);
  EXPECT_TRUE(pcl->vbModeExecution());
  EXPECT_EQ(pcl->vclGetCompatAnsiUnicode(), CCompatAnsiUnicode::Unicode);
  struct Cas {
    const wchar_t* pszNom;
    int n;
  };
  // The name matches whatever its case; another name and the empty one both give -2.
  for (const Cas& c : {Cas{L"CLIENT", 0}, Cas{L"client", 0}, Cas{L"Commande", -2}, Cas{L"", -2}}) {
    EXPECT_EQ(pcl->vnNumTable(c.pszNom), c.n) << c.pszNom;
    EXPECT_EQ(pcl->vnNumTableParNom(c.pszNom), c.n) << c.pszNom;
    EXPECT_EQ(pcl->vnNumParAliasPuisNom(c.pszNom), c.n) << c.pszNom;
  }
  EXPECT_STREQ(pcl->vpszGetNomFrom(0), L"Client");
  EXPECT_EQ(pcl->vpszGetNomFrom(1), nullptr);
  CInfoFrom* pclFrom = pcl->vpclGetTable(0);
  ASSERT_NE(pclFrom, nullptr);
  // A lone expression answers with its single entry whatever the number, here 5, whereas
  // vpszGetNomFrom gives null from 1 on.
  EXPECT_EQ(pcl->vpclGetTable(5), pclFrom);
  EXPECT_STREQ(pclFrom->pszGetNom(), L"Client");
  EXPECT_EQ(pcl->vnAjouteAccesQB(L"Client", L"NOM", -1, true), 0);
  // Same item in another case and with the other bPrincipale: access 0 is found again. VILLE is
  // new and takes 1, so number 2 is unknown.
  EXPECT_EQ(pcl->vnAjouteAccesQB(L"Client", L"nom", -1, false), 0);
  EXPECT_EQ(pcl->vnAjouteAccesQB(L"Client", L"VILLE", -1, false), 1);
  EXPECT_EQ(pcl->vnNumTableAccesQB(1), 0);
  EXPECT_EQ(pcl->vpclGetAccesQB(1)->nGetNumTable(), 0);
  EXPECT_EQ(pcl->vpclGetAccesQB(2), nullptr);

  // Without a data source: no table, no entry.
  CCommandeExpression* pclVide = Contexte();
  EXPECT_EQ(pclVide->vnGetNbTable(), 0);
  EXPECT_EQ(pclVide->vpclGetTable(0), nullptr);
  EXPECT_EQ(pclVide->vnNumTable(L"Client"), -2);
  LibereContextes();
}

TEST_F(CContexteOperateurTest, ACopyKeepsTheDataSourceAndAccessesNotTheConnection) {
  CDescriptionReelle clTable(L"Client");
  ASSERT_NE(clTable.pi(), nullptr);
  struct CConnexion final : INAConnectionDescription {
    // Both ways of releasing lower the same counter, so n is the number of references still held.
    void AddRef() override { ++n; }
    void Release() override { --n; }
    int eGetProvider() const override { return 1; }
    const wchar_t* pszGetName() const override { return L""; }
    const wchar_t* pszGetConnectionDataBase() const override { return L""; }
    const wchar_t* pszGetConnectionDefaultDataBase() const override { return L""; }
    int nExternalRelease() override { return --n; }
    int n = 0;
  } clConnexion;
  auto* pcl = new CCommandeExpression(&clConnexion, clTable.pi());
  pcl->vAddRef();
  EXPECT_EQ(clConnexion.n, 1);
  pcl->vnAjouteAccesQB(L"Client", L"NOM", -1, false);
  // Makes the original's entry before the copy, so that the comparison further down would show an
  // entry shared by the two.
  pcl->vpclGetTable(0);
  test::CCopiesContexte clCopies(7);
  ICommandeForOp* piCopie = pcl->vxpiCopyContext(&clCopies, nullptr, 0);
  ASSERT_NE(piCopie, nullptr);
  auto* pclCopie = static_cast<CCommandeExpression*>(piCopie);
  pclCopie->vAddRef();
  EXPECT_EQ(pclCopie->piGetSource(), clTable.pi());
  EXPECT_EQ(pclCopie->vpiGetConnexion(), nullptr);
  ASSERT_EQ(pclCopie->vnGetNbColonne(), 1);
  // Another object with the same item name: the access was duplicated, not shared.
  EXPECT_NE(pclCopie->vpclGetAccesQB(0), pcl->vpclGetAccesQB(0));
  EXPECT_STREQ(pclCopie->vpclGetAccesQB(0)->pszGetNomRubrique(), L"NOM");
  // The map knows the copy of the context.
  ICommandeForOp* piTrouve = nullptr;
  // The map is keyed by the source, so the question is put to pcl and the answer is its copy.
  EXPECT_TRUE(pcl->bGetInterfaceHashReference(&piTrouve, &clCopies, 0));
  EXPECT_EQ(piTrouve, piCopie);
  // The copy's entry is its own, from the same name.
  EXPECT_NE(pclCopie->vpclGetTable(0), pcl->vpclGetTable(0));
  pclCopie->vRelease();
  pcl->vRelease();
  // The original's reference was the only one taken: the count went from 1 to 0, and the copy,
  // which has no connection, did not change it.
  EXPECT_EQ(clConnexion.n, 0);
}

}  // namespace
}  // namespace vj

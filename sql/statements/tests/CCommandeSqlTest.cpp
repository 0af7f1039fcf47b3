// The statement base: optimiser versions, where a statement runs, its
// duplicates and context copies, its sub-query text, and the reference to
// the language machine that it hands back once.
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <thread>

#include "include/INAConnectionDescription.h"
#include "include/ICommandeSql.h"
#include "sql/module/ErrorDef28.h"
#include "sql/module/ErreurSQL.h"
#include "sql/statements/CCommandeSql.h"
#include "sql/statements/CCommandeSqlWhere.h"
#include "sql/statements/CRequeteDelete.h"
#include "sql/statements/CRequeteInsert.h"
#include "sql/statements/CRequeteSelect.h"
#include "sql/statements/CRequeteUpdate.h"
#include "tests/support/ArbresSQL.h"
#include "tests/support/CopiesContexte.h"
#include "tests/support/CVMSansEffet.h"
#include "tests/support/EchecAllocation.h"
#include "util/module/CRecycleurMemoire.h"

namespace vj {
namespace {

// A connection that counts the references it is given.
class CConnexionComptee final : public INAConnectionDescription {
 public:
  void AddRef() override { ++m_nRef; }
  void Release() override { --m_nRef; }
  int eGetProvider() const override { return 12; }
  const wchar_t* pszGetName() const override { return L"cnx"; }
  const wchar_t* pszGetConnectionDataBase() const override { return L""; }
  const wchar_t* pszGetConnectionDefaultDataBase() const override { return L""; }
  int nExternalRelease() override { return --m_nRef; }
  int m_nRef = 0;
};

// A statement whose text's writing throws what the test gives, once it has
// written part of it.
class CRequeteTexteLanceur final : public CCommandeSql {
 public:
  explicit CRequeteTexteLanceur(std::function<void()> fLance)
      : CCommandeSql(0, CCompatAnsiUnicode::Unicode, eOptimiseurNouveau, 0), m_fLance(std::move(fLance)) {}
  bool bGetSQL(CXYString<wchar_t>* psTexte, signed char) const override {
    *psTexte = CXYString<wchar_t>(L"SELECT");
    m_fLance();
    return true;
  }
  std::function<void()> m_fLance;
};

class CCommandeSqlTest : public test::CTestArbresSQL {
 protected:
  // A statement with one reference, given back at the end.
  CCommandeSql* Nouvelle(eOptimizerVersion e, bool bNomsPhysiques = false, bool bUnicode = false) {
    auto* pcl = new CCommandeSql(bUnicode ? 1 : 0, CCompatAnsiUnicode::Unicode, e, bNomsPhysiques ? 1 : 0);
    pcl->dwAddRef();
    m_tabStatements.push_back(pcl);
    return pcl;
  }
  void TearDown() override {
    for (CCommandeSql* pcl : m_tabStatements) pcl->dwRelease();
    test::CTestArbresSQL::TearDown();
  }
  std::vector<CCommandeSql*> m_tabStatements;
};

TEST_F(CCommandeSqlTest, OptimiserVersionsAnswerTheThreeTests) {
  struct Cas {
    eOptimizerVersion e;
    bool bAncien, bSansLiaison, bNouveau;
  };
  for (const Cas& c : {Cas{eOptimiseurAncienSansLiaison, true, true, false}, Cas{eOptimiseurAncien, true, false, false},
                       Cas{eOptimiseurNouveau, false, false, true}, Cas{eOptimiseurAucun, false, false, false}}) {
    CCommandeSql* pcl = Nouvelle(c.e);
    EXPECT_EQ(pcl->bOldQueryOptimizer(), c.bAncien) << c.e;
    EXPECT_EQ(pcl->vbOldQueryOptimizerWithoutLink(), c.bSansLiaison) << c.e;
    EXPECT_EQ(pcl->__bNewQueryOptimizer(), c.bNouveau) << c.e;
    EXPECT_EQ(pcl->eGetOptimizerVersion(), c.e);
    // Name checking on, every other flag off.
    EXPECT_EQ(pcl->byGetFlags() & 0x3F, CCommandeSql::kVERIF_QB);
  }
  EXPECT_TRUE(Nouvelle(eOptimiseurNouveau, false, true)->vbIsTousLiterauxUnicode());
  EXPECT_EQ(Nouvelle(eOptimiseurNouveau)->eGetType(), 0);
}

TEST_F(CCommandeSqlTest, ThePlacementOfEachSetOfFlags) {
  // local, server query, server table, external query, external table,
  // forced local -> on client, on server, on external database.
  struct Cas {
    u8 tab[6];
    bool bClient, bServeur, bExterne;
  };
  const Cas tabCas[] = {
      {{0, 0, 0, 0, 0, 0}, false, false, false},
      {{0, 0, 1, 0, 0, 0}, false, true, false},   // a server table alone runs on the server
      {{0, 1, 0, 0, 0, 0}, false, false, false},  // a server query alone does not
      {{0, 1, 1, 0, 0, 0}, false, true, false},
      {{0, 0, 0, 0, 1, 0}, false, false, true},
      {{0, 0, 1, 0, 1, 0}, true, false, false},   // external beside server: on the client
      {{0, 1, 0, 0, 1, 0}, true, false, false},
      {{0, 0, 0, 1, 0, 0}, true, false, false},
      {{0, 0, 0, 1, 1, 0}, true, false, false},
      {{1, 0, 1, 0, 0, 0}, true, false, false},
      {{0, 0, 1, 0, 0, 1}, true, false, false},
      {{0, 0, 0, 0, 1, 1}, true, false, false},
  };
  for (const Cas& c : tabCas) {
    CQuiExecute cl;
    cl.m_bLocal = c.tab[0];
    cl.m_bRequeteServeur = c.tab[1];
    cl.m_bTableServeur = c.tab[2];
    cl.m_bRequeteExterne = c.tab[3];
    cl.m_bTableExterne = c.tab[4];
    cl.m_bForceLocal = c.tab[5];
    const std::string s = testing::PrintToString(std::vector<int>(c.tab, c.tab + 6));
    EXPECT_EQ(cl.bMustExecuteOnClient(), c.bClient) << s;
    EXPECT_EQ(cl.bExecuteOnQuillbaseServer(), c.bServeur) << s;
    EXPECT_EQ(cl.bExecuteExternal(), c.bExterne) << s;
  }
}

TEST_F(CCommandeSqlTest, RunningLocallyDropsTheSourcesButKeepsDecidedAndForcedLocal) {
  CConnexionComptee clConnexion;
  {
    CQuiExecute cl;
    cl.SetConnexion(&clConnexion);
    EXPECT_EQ(clConnexion.m_nRef, 1);
    cl.m_sNomBase = L"base";
    cl.m_bRequeteServeur = cl.m_bTableServeur = cl.m_bRequeteExterne = cl.m_bTableExterne = 1;
    cl.m_bDecide = cl.m_bForceLocal = 1;
    cl.SetQBClient();
    EXPECT_EQ(clConnexion.m_nRef, 0);
    EXPECT_EQ(cl.piGetConnexion(), nullptr);
    EXPECT_TRUE(cl.m_sNomBase.bEstVide());
    EXPECT_EQ(cl.m_bLocal, 1);
    EXPECT_EQ(cl.m_bRequeteServeur + cl.m_bTableServeur + cl.m_bRequeteExterne + cl.m_bTableExterne, 0);
    EXPECT_EQ(cl.m_bDecide, 1);
    EXPECT_EQ(cl.m_bForceLocal, 1);
    cl.SetConnexion(&clConnexion);
  }
  EXPECT_EQ(clConnexion.m_nRef, 0) << "the record gives its connection back";
}

TEST_F(CCommandeSqlTest, ADuplicateKeepsTheSearchModeAndPhysicalNamesAContextCopyNeither) {
  CConnexionComptee clConnexion;
  CCommandeSql* pclSource = Nouvelle(eOptimiseurAncien, true, true);
  pclSource->SetType(eRequeteSelect);
  pclSource->SetModeOptim(true);
  pclSource->SetFlag(CCommandeSql::kUNION_IMPLICITE, true);
  pclSource->SetFlag(CCommandeSql::kEXPLAIN, true);
  pclSource->clGetQuiExecute().SetConnexion(&clConnexion);
  pclSource->clGetQuiExecute().m_bTableServeur = 1;
  pclSource->clGetQuiExecute().m_sNomBase = L"B";
  pclSource->SetCodeSQLSousRequete(CXYString<wchar_t>(L"SELECT 1"));
  int nCollecteur = 0;
  pclSource->SetCollecteur(&nCollecteur);

  // A duplicate is built with the source's options, then copies the rest.
  CCommandeSql* pclDuplique = Nouvelle(eOptimiseurAncien, true, true);
  pclDuplique->xDuplique(pclSource, 1);
  // A context copy starts empty.
  test::CCopiesContexte clCopies(7);
  CCommandeSql* pclCopie = pclSource->vxpclCopyContext(nullptr, &clCopies, nullptr, 0);
  ASSERT_NE(pclCopie, nullptr);
  pclCopie->dwAddRef();
  m_tabStatements.push_back(pclCopie);
  void* pv = nullptr;
  EXPECT_TRUE(clCopies.bGetElement(pclSource, &pv, nullptr));
  EXPECT_EQ(pv, pclCopie);

  struct Cas {
    const char* pszNom;
    CCommandeSql* pcl;
    bool bModeOptim, bNomsPhysiques, bExplain;
  };
  for (const Cas& c : {Cas{"duplicate", pclDuplique, true, true, true}, Cas{"copy", pclCopie, false, false, false}}) {
    EXPECT_EQ(c.pcl->vbIsModeOptim(), c.bModeOptim) << c.pszNom;
    EXPECT_EQ(c.pcl->vbUseTablePhysicalName(), c.bNomsPhysiques) << c.pszNom;
    EXPECT_EQ((c.pcl->byGetFlags() & CCommandeSql::kEXPLAIN) != 0, c.bExplain) << c.pszNom;
    EXPECT_EQ(c.pcl->eGetType(), eRequeteSelect) << c.pszNom;
    EXPECT_TRUE(c.pcl->bUnionImplicite()) << c.pszNom;
    EXPECT_TRUE(c.pcl->vbIsTousLiterauxUnicode()) << c.pszNom;
    EXPECT_EQ(c.pcl->eGetOptimizerVersion(), eOptimiseurAncien) << c.pszNom;
    EXPECT_EQ(c.pcl->clGetQuiExecute().piGetConnexion(), &clConnexion) << c.pszNom;
    EXPECT_TRUE(c.pcl->clGetQuiExecute().bExecuteOnQuillbaseServer()) << c.pszNom;
    EXPECT_STREQ(c.pcl->clGetQuiExecute().m_sNomBase.pszGet(), L"B") << c.pszNom;
    EXPECT_EQ(c.pcl->pGetCollecteur(), &nCollecteur) << c.pszNom;
    ASSERT_NE(c.pcl->pszGetCodeSQLSousRequete(), nullptr);
    EXPECT_NE(c.pcl->pszGetCodeSQLSousRequete(), pclSource->pszGetCodeSQLSousRequete()) << "a copy of the text";
    EXPECT_STREQ(c.pcl->pszGetCodeSQLSousRequete(), L"SELECT 1");
  }
  EXPECT_EQ(clConnexion.m_nRef, 3);
  for (CCommandeSql* pcl : m_tabStatements) pcl->dwRelease();
  m_tabStatements.clear();
  EXPECT_EQ(clConnexion.m_nRef, 0);
}

TEST_F(CCommandeSqlTest, ACopyThatCannotBeRecordedIsNullAndLeavesNothing) {
  CCommandeSql* pclSource = Nouvelle(eOptimiseurNouveau);
  pclSource->SetCodeSQLSousRequete(CXYString<wchar_t>(L"SELECT a FROM t"));
  test::CCopiesContexte clCopies(0);  // no room until its first insertion
  {
    test::CEchecAllocation clEchec(0);
    EXPECT_EQ(pclSource->vxpclCopyContext(nullptr, &clCopies, nullptr, 0), nullptr);
  }
  EXPECT_EQ(clCopies.dwGetNumElement(), 0u);
}

TEST_F(CCommandeSqlTest, TheSubQueryTextIsACopyAndAnEmptyTextClearsIt) {
  CCommandeSql* pcl = Nouvelle(eOptimiseurNouveau);
  EXPECT_EQ(pcl->pszGetCodeSQLSousRequete(), nullptr);
  pcl->SetCodeSQLSousRequete(CXYString<wchar_t>(L"SELECT 1"));
  EXPECT_STREQ(pcl->pszGetCodeSQLSousRequete(), L"SELECT 1");
  pcl->SetCodeSQLSousRequete(CXYString<wchar_t>(L"SELECT 22"));
  EXPECT_STREQ(pcl->pszGetCodeSQLSousRequete(), L"SELECT 22");
  pcl->SetCodeSQLSousRequete(CXYString<wchar_t>());
  EXPECT_EQ(pcl->pszGetCodeSQLSousRequete(), nullptr);
}

// The machine the reference takes is recorded and handed back once.
class CVMRefTest : public CCommandeSqlTest {
 protected:
  void SetUp() override {
    CCommandeSqlTest::SetUp();
    m_clQBUtil.m_piVMClient = &m_clVM;
  }
  void TearDown() override {
    m_clQBUtil.m_piVMClient = nullptr;
    CCommandeSqlTest::TearDown();
  }
  class CVMNotee final : public CVMSansEffet {
   public:
    void SetQBContext(IQBContextExtended* pi) override { m_piContexte = pi; }
    void vSetCompatAnsiUnicode(const CCompatAnsiUnicode& cl) override { m_clCompat = cl; }
    IQBContextExtended* m_piContexte = reinterpret_cast<IQBContextExtended*>(1);
    CCompatAnsiUnicode m_clCompat;
  };
  CVMNotee m_clVM;
};

TEST_F(CVMRefTest, ResetAThreadChangeAndTheDestructorEachHandTheMachineBackOnce) {
  auto* pcl = new IVMRef();
  pcl->dwAddRef();
  EXPECT_EQ(pcl->piGetIVM(nullptr, CCompatAnsiUnicode::Compat16), &m_clVM);
  EXPECT_EQ(pcl->piGetVMTenue(), &m_clVM);
  EXPECT_EQ(m_clVM.m_piContexte, nullptr);
  EXPECT_EQ(m_clVM.m_clCompat, CCompatAnsiUnicode::Compat16);
  // The same thread again: the machine held, not a second one.
  EXPECT_EQ(pcl->piGetIVM(nullptr, CCompatAnsiUnicode::Unicode), &m_clVM);
  EXPECT_EQ(m_clQBUtil.m_nVMPrises, 1);
  pcl->ResetIfThreadChange();
  EXPECT_EQ(m_clQBUtil.m_nVMRendues, 0);
  pcl->Reset();
  pcl->Reset();
  EXPECT_EQ(m_clQBUtil.m_nVMRendues, 1);
  EXPECT_EQ(pcl->piGetVMTenue(), nullptr);

  // Taken by another thread: dropped on this one.
  std::thread([&] { EXPECT_EQ(pcl->piGetIVM(nullptr, CCompatAnsiUnicode::Unicode), &m_clVM); }).join();
  EXPECT_EQ(m_clQBUtil.m_nVMPrises, 2);
  pcl->ResetIfThreadChange();
  EXPECT_EQ(m_clQBUtil.m_nVMRendues, 2);
  EXPECT_EQ(pcl->piGetVMTenue(), nullptr);

  EXPECT_EQ(pcl->piGetIVM(nullptr, CCompatAnsiUnicode::Unicode), &m_clVM);
  pcl->dwRelease();
  EXPECT_EQ(m_clQBUtil.m_nVMRendues, 3);
  EXPECT_EQ(m_clQBUtil.m_nVMPrises, 3);
}

TEST_F(CVMRefTest, NoClientMachineGivesNullAndHoldsNothing) {
  m_clQBUtil.m_piVMClient = nullptr;
  IVMRef cl;
  EXPECT_EQ(cl.piGetIVM(nullptr, CCompatAnsiUnicode::Unicode), nullptr);
  cl.Reset();
  EXPECT_EQ(m_clQBUtil.m_nVMRendues, 0);
}

// Each kind of statement made at every parse takes its block from the
// library's recycler of its size and gives it back at its last release:
// the next statement of that kind is made in the block the last one left,
// both forms of construction, and a class derived larger keeps to the heap.
template <class T>
void VerifieBlocsRecycles() {
  CRecycleurMemoire& cl = clRecycleurExactDe<T, T::kMAX_BLOCS_LIBRES>();
  CRecycleurMemoire::s_VideTout();
  T* p = new T(1, CCompatAnsiUnicode::Unicode, eOptimiseurNouveau, 0, 1);
  void* pBloc = p;
  p->dwAddRef();
  EXPECT_EQ(cl.nGetNbLibres(), 0u);
  p->dwRelease();
  EXPECT_EQ(cl.nGetNbLibres(), 1u);
  T* q = new T();
  EXPECT_EQ(static_cast<void*>(q), pBloc);
  EXPECT_EQ(cl.nGetNbLibres(), 0u);
  q->dwAddRef();
  q->dwRelease();
  EXPECT_EQ(cl.nGetNbLibres(), 1u);
  struct STPlusLarge final : T {
    long nEnPlus[3] = {};
  };
  T* r = new STPlusLarge();
  EXPECT_NE(static_cast<void*>(r), pBloc);
  r->dwAddRef();
  r->dwRelease();
  EXPECT_EQ(cl.nGetNbLibres(), 1u);
  CRecycleurMemoire::s_VideTout();
}

TEST(CCommandeSqlBlocs, TheStatementsOfEveryParseReuseTheirBlocks) {
  VerifieBlocsRecycles<CRequeteSelect>();
  VerifieBlocsRecycles<CRequeteUpdate>();
  VerifieBlocsRecycles<CRequeteInsert>();
  VerifieBlocsRecycles<CRequeteDelete>();
}

// The parser's actions ask the statement on top of their stack what it is
// at each clause: a SELECT is one with a WHERE clause and a SELECT, an
// UPDATE one with a WHERE clause and an UPDATE, a DELETE and the filter's
// statement one with a WHERE clause only, an INSERT and the base none;
// each the very object, as the class tree's cast finds it.
TEST(CCommandeSqlSortes, EachStatementAnswersTheKindsItIsAndNoOther) {
  const std::function<CCommandeSql*()> tab[] = {
      [] { return new CRequeteSelect(0, CCompatAnsiUnicode::Unicode, eOptimiseurNouveau, 0, 1); },
      [] { return new CRequeteUpdate(0, CCompatAnsiUnicode::Unicode, eOptimiseurNouveau, 0, 1); },
      [] { return new CRequeteDelete(0, CCompatAnsiUnicode::Unicode, eOptimiseurNouveau, 0, 1); },
      [] { return new CCommandeSqlWhere(0, CCompatAnsiUnicode::Unicode, eOptimiseurNouveau, 0, 1); },
      [] { return new CRequeteInsert(0, CCompatAnsiUnicode::Unicode, eOptimiseurNouveau, 0, 1); },
      [] { return new CCommandeSql(0, CCompatAnsiUnicode::Unicode, eOptimiseurNouveau, 0); },
  };
  // Whether each answers as a statement with WHERE, a SELECT, an UPDATE.
  const bool tabAttendu[][3] = {{true, true, false},  {true, false, true},   {true, false, false},
                                {true, false, false}, {false, false, false}, {false, false, false}};
  for (std::size_t i = 0; i < std::size(tab); ++i) {
    SCOPED_TRACE(i);
    CCommandeSql* pcl = tab[i]();
    pcl->dwAddRef();
    EXPECT_EQ(pcl->vpclGetWhere() != nullptr, tabAttendu[i][0]);
    EXPECT_EQ(pcl->vpclGetSelect() != nullptr, tabAttendu[i][1]);
    EXPECT_EQ(pcl->vpclGetUpdate() != nullptr, tabAttendu[i][2]);
    EXPECT_EQ(pcl->vpclGetWhere(), dynamic_cast<CCommandeSqlWhere*>(pcl));
    EXPECT_EQ(pcl->vpclGetSelect(), dynamic_cast<CRequeteSelect*>(pcl));
    EXPECT_EQ(pcl->vpclGetUpdate(), dynamic_cast<CRequeteUpdate*>(pcl));
    pcl->dwRelease();
  }
}

// The statement's text as the engine asks it: whatever writing it throws
// (memory that runs out, a node's error) is the slot's false, never an
// exception out of the library.
TEST_F(CCommandeSqlTest, WritingTheTextThatThrowsIsFalseNotAnException) {
  const std::function<void()> tab[] = {
      [] { throw std::bad_alloc(); },
      [] { throw std::runtime_error("x"); },
      [] { xThrowErrorSQL(2u, 1u, ERRSQL_MESSAGE, L"texte"); },
  };
  for (std::size_t i = 0; i < std::size(tab); ++i) {
    SCOPED_TRACE(i);
    auto* pcl = new CRequeteTexteLanceur(tab[i]);
    pcl->dwAddRef();
    ICommandeSql* pi = pcl;
    CXYString<wchar_t> s;
    bool bPasse = false;
    bool bResultat = true;
    try {
      bResultat = pi->vbGetSQL(&s, 0);
    } catch (...) {
      bPasse = true;
    }
    EXPECT_FALSE(bPasse);
    EXPECT_FALSE(bResultat);
    pi->dwExternalRelease();
  }
  // Written without a failure: true, the text written.
  auto* pcl = new CRequeteTexteLanceur([] {});
  pcl->dwAddRef();
  CXYString<wchar_t> s;
  EXPECT_TRUE(static_cast<ICommandeSql*>(pcl)->vbGetSQL(&s, 0));
  EXPECT_STREQ(s.pszGet(), L"SELECT");
  pcl->dwRelease();
}

}  // namespace
}  // namespace vj

// The language's procedures and constants called from SQL, and stored
// procedures: the description asked of the dynamic compiler, the call made
// on the statement's machine, its errors and warnings.
#include "sql/functions/CGenericFunction.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "include/IItemData.h"
#include "sql/expressions/COpColonne.h"
#include "sql/functions/CParameterList.h"
#include "sql/module/CGestionErreur.h"
#include "tests/support/AccesMemoireMoteur.h"
#include "tests/support/ArbresSQL.h"
#include "tests/support/CVMSansEffet.h"
#include "tests/support/FakeDescriptionKL.h"

namespace vj::test {
namespace {

// A machine that records the call it is asked to make and gives
// m_clResultat; m_fnPendant runs during the call.
class CVMEnregistreuse final : public CVMSansEffet {
 public:
  // One record serves both ways of pushing, told apart by bRubrique: a value leaves piItem null
  // and nIndice 0, an item leaves clValeur as constructed.
  struct stPousse {
    bool bRubrique;
    CAny clValeur;
    IQBItemData* piItem;
    int nIndice;
  };
  void PrepareAppelProcedure() override {
    ++m_nPreparations;
    // Only the last prepared call's arguments are kept, whereas m_tabAppels and m_tabTermines go
    // on growing over the whole test.
    m_tabPousses.clear();
  }
  bool bEmpileParametreProcedure(CAny* pcl, signed char, signed char*) override {
    m_tabPousses.push_back({false, *pcl, nullptr, 0});
    return true;
  }
  bool bEmpileRubriqueProcedure(IQBItemData* pi, int n) override {
    m_tabPousses.push_back({true, CAny(), pi, n});
    return true;
  }
  // Only the address is kept: the result is written through it during the next call, so the
  // caller's value must live until then.
  void SetCAnyForReturnValue(CAny* pcl) override { m_pclRetour = pcl; }
  bool bAppelleFonctionKL(int a, int b, int c, int n) override {
    m_tabAppels.push_back({a, b, c, n});
    CAny* pclRetour = m_pclRetour;  // this call's: a call made meanwhile names its own
    // The hook runs before the result is written, so a test can call back into the node in the
    // middle of a call.
    if (m_fnPendant) m_fnPendant();
    if (!m_bReussit) {
      // On failure the return value is left untouched and the error waits in m_clErreur, to be
      // read through pclGetErreur.
      m_clErreur.SetUserError(&gstMyModuleInfo28, 28000011u, L"P");
      return false;
    }
    if (pclRetour != nullptr) *pclRetour = m_clResultat;
    return true;
  }
  void TermineAppelProcedure(int n) override { m_tabTermines.push_back(n); }
  CXError* pclGetErreur() override { return &m_clErreur; }

  int m_nPreparations = 0;
  std::vector<stPousse> m_tabPousses;
  std::vector<std::vector<int>> m_tabAppels;
  std::vector<int> m_tabTermines;
  CAny* m_pclRetour = nullptr;
  CAny m_clResultat = AnyEntier32(99);
  bool m_bReussit = true;
  std::function<void()> m_fnPendant;
  _CXErrorModule28 m_clErreur;
};

class CWarnings final : public ISQLInfoWarning {
 public:
  // A null text is kept as an empty one, so that the count of warnings stays right.
  void vAjouteWarning(const wchar_t* psz, const tagRECT*) override { m_tab.emplace_back(psz != nullptr ? psz : L""); }
  // Nothing to free: the test owns this object on its stack.
  void vRelease() override {}
  std::vector<std::wstring> m_tab;
};

class FonctionLangage : public CTestArbresSQL {
 protected:
  void SetUp() override {
    CTestArbresSQL::SetUp();
    m_clQBUtil.m_piCompilateur = &m_clCompilateur;
    m_clQBUtil.m_piVMClient = &m_clVM;
    // F gives value type 8, has the identifiers 5, 6, 7 that the call must repeat, and no flags.
    m_clCompilateur.m_tabProcedures[L"F"] = {8, {5, 6, 7}, 0};
  }
  void TearDown() override {
    CTestArbresSQL::TearDown();
    // Read after the base class's clean-up, so that a text handed back there still counts.
    EXPECT_EQ(m_clCompilateur.m_nErreursDonnees, 0) << "error texts of the compiler not handed back";
  }
  CKLFunction* KL(const wchar_t* pszNom, std::initializer_list<COpExpression*> tab) {
    auto* pclListe = new CParameterList();
    for (COpExpression* pcl : tab) pclListe->AddParameter(pcl);
    return Tient(new CKLFunction(pszNom, pclListe, &m_clCommande));
  }
  bool bVerifie(COpExpression* pcl, CGestionErreur* pclErreur = nullptr) {
    // m_clErreur is not cleared between checks, so the tests that expect a failure pass an error
    // object of their own.
    CCorrecteurScripte clCorrecteur(pclErreur != nullptr ? pclErreur : &m_clErreur);
    return pcl->bVerifie(&clCorrecteur, 0);
  }
  static std::wstring SQL(COpExpression* pcl) {
    CXYString<wchar_t> s;
    EXPECT_TRUE(pcl->vbGetSQL(&s, nullptr));
    return s.pszGet() != nullptr ? s.pszGet() : L"";
  }

  CGestionErreur m_clErreur{TabErreurSql, kNB_TAB_ERREUR_SQL, 0, nullptr, nullptr};
  CFakeCompilateurKL m_clCompilateur;
  CVMEnregistreuse m_clVM;
};

TEST_F(FonctionLangage, ACallPushesConstantsByValueAndColumnsAsItemsAndGivesTheResult) {
  CAccesMemoire clTable(L"T", {{L"N", CAccesMemoire::kENTIER_4, 4}});
  ASSERT_TRUE(clTable.bPret());
  const CAny clN = AnyEntier32(5);
  ASSERT_TRUE(clTable.Ajoute({&clN}));
  auto* pclColonne = new COpColonne(new CColonne(L"T", L"N", -1, nullptr, nullptr), &m_clCommande);
  CKLFunction* pcl = KL(L"F", {Lit(1), pclColonne});
  // The column must be bound to the open access, as the call hands the machine its item and not
  // its value: the 5 of the record never shows among the pushes.
  pclColonne->xpiInitItemData(clTable.pi());
  ASSERT_NE(pclColonne->piGetItemData(), nullptr);
  // The compatibility is set before the check because the description carries it: Compat16 comes
  // out as byCompatibilite 1.
  m_clCommande.m_clCompat = CCompatAnsiUnicode::Compat16;
  m_clCommande.AjouteFrom(L"T");
  ASSERT_TRUE(bVerifie(pcl)) << m_clErreur.nGetEntree() << " " << m_clErreur.pszGetMessage();
  ASSERT_EQ(m_clCompilateur.m_tabDescriptions.size(), 1u);
  const STDescriptionProcedureKL& st = m_clCompilateur.m_tabDescriptions[0];
  EXPECT_EQ(st.nTaille, sizeof(STDescriptionProcedureKL));
  EXPECT_EQ(m_clCompilateur.m_tabNomsDecrits[0], L"F");
  EXPECT_EQ(st.nNbArguments, 2u);
  EXPECT_EQ(st.awTypesArguments[0], 8);
  EXPECT_EQ(st.byCompatibilite, 1);
  // Value type 8 is the 4-byte integer item.
  EXPECT_EQ(pcl->eGetTypeQB(), 5u);
  EXPECT_EQ(pcl->nGetTaillePhysique(nullptr, nullptr, nullptr, 0), 4);
  EXPECT_EQ(pcl->vwGetKLType(nullptr), 8);
  ASSERT_NE(pcl->piGetVMRef(), nullptr);
  // A second check answers at once.
  ASSERT_TRUE(bVerifie(pcl));
  EXPECT_EQ(m_clCompilateur.m_tabDescriptions.size(), 1u);

  long long n = 0;
  EXPECT_EQ(Evalue(pcl).nGetINT_64(&n), 0);
  EXPECT_EQ(n, 99);
  CVMEnregistreuse& vm = m_clVM;
  ASSERT_EQ(vm.m_tabPousses.size(), 2u);
  EXPECT_FALSE(vm.m_tabPousses[0].bRubrique);
  int n1 = 0;
  EXPECT_EQ(vm.m_tabPousses[0].clValeur.nGetINT(&n1), 0);
  EXPECT_EQ(n1, 1);
  EXPECT_TRUE(vm.m_tabPousses[1].bRubrique);
  EXPECT_EQ(vm.m_tabPousses[1].piItem, pclColonne->piGetItemData()->piGetQBItemData());
  EXPECT_EQ(vm.m_tabPousses[1].nIndice, -1);
  EXPECT_EQ(vm.m_tabAppels, (std::vector<std::vector<int>>{{5, 6, 7, 2}}));
  EXPECT_EQ(SQL(pcl), L" KL.F (1 ,T.N  )");
}

// The description record in memory: native pointers, its first word its
// size, the fields in the order the compiler reads them.
TEST(DescriptionProcedureKL, Layout) {
  // With 8-byte pointers, 4 bytes of padding follow nTaille. The argument types fill 20 to 42,
  // room for eleven 16-bit types; three 4-byte identifiers go from 44 to 56; padding after
  // byCompatibilite leads to 72, and 16 more bytes give 88.
  EXPECT_EQ(offsetof(STDescriptionProcedureKL, nTaille), 0u);
  EXPECT_EQ(offsetof(STDescriptionProcedureKL, pszNom), 8u);
  EXPECT_EQ(offsetof(STDescriptionProcedureKL, nNbArguments), 16u);
  EXPECT_EQ(offsetof(STDescriptionProcedureKL, awTypesArguments), 20u);
  EXPECT_EQ(offsetof(STDescriptionProcedureKL, wTypeResultat), 42u);
  EXPECT_EQ(offsetof(STDescriptionProcedureKL, anIdentifiant), 44u);
  EXPECT_EQ(offsetof(STDescriptionProcedureKL, pszErreur), 56u);
  EXPECT_EQ(offsetof(STDescriptionProcedureKL, nFlags), 64u);
  EXPECT_EQ(offsetof(STDescriptionProcedureKL, byCompatibilite), 68u);
  EXPECT_EQ(offsetof(STDescriptionProcedureKL, abyReserve), 72u);
  EXPECT_EQ(sizeof(STDescriptionProcedureKL), 88u);
  const STDescriptionProcedureKL st;
  // A fresh record already carries its size, has no error text, and holds -1 in its identifiers
  // until a description fills them.
  EXPECT_EQ(st.nTaille, 88u);
  EXPECT_EQ(st.anIdentifiant[0], -1);
  EXPECT_EQ(st.anIdentifiant[2], -1);
  EXPECT_EQ(st.pszErreur, nullptr);
}

TEST_F(FonctionLangage, DeterministicOnConstantsIsConstantYetCalledAtEachEvaluation) {
  m_clCompilateur.m_tabProcedures[L"D"] = {8, {5, 6, 8}, STDescriptionProcedureKL::kFLAG_DETERMINISTE};
  CKLFunction* pcl = KL(L"D", {Lit(1)});
  // The flag is known only once the compiler has described D, so before the check even a call on
  // constants is not constant.
  EXPECT_FALSE(pcl->vbConstant(0));
  ASSERT_TRUE(bVerifie(pcl));
  EXPECT_TRUE(pcl->vbConstant(0));
  Evalue(pcl);
  Evalue(pcl);
  // Two evaluations, two calls: being constant does not make the node keep its first result.
  EXPECT_EQ(m_clVM.m_tabAppels.size(), 2u);
  // A duplicate is not deterministic.
  auto* pclCopie = static_cast<CKLFunction*>(Tient(pcl->Duplique(0, 0)));
  EXPECT_FALSE(pclCopie->vbConstant(0));
  EXPECT_EQ(pclCopie->piGetVMRef(), pcl->piGetVMRef());
}

TEST_F(FonctionLangage, ACallBackIntoTheNodeFails28000011) {
  CKLFunction* pcl = KL(L"F", {Lit(1)});
  ASSERT_TRUE(bVerifie(pcl));
  int nErreur = 0;
  bool bDedans = false;
  m_clVM.m_fnPendant = [&] {
    // The guard stops the hook from recursing without end should the inner evaluation reach the
    // machine instead of failing.
    if (bDedans) return;
    bDedans = true;
    CAny cl;
    // Caught inside the hook, so that the inner error does not unwind through the outer call,
    // which must end normally.
    try {
      pcl->Evalue(&cl);
    } catch (const CXError& e) {
      nErreur = static_cast<int>(e.nGetUserErrorCode());
    }
  };
  Evalue(pcl);
  m_clVM.m_fnPendant = nullptr;
  EXPECT_EQ(nErreur, 28000011);
  // The inner call's prepared arguments were dropped; the node is free again.
  EXPECT_EQ(m_clVM.m_tabTermines, std::vector<int>{1});
  Evalue(pcl);
  // One call before and one now: the refused inner call was never made on the machine.
  EXPECT_EQ(m_clVM.m_tabAppels.size(), 2u);
}

TEST_F(FonctionLangage, AFailedCallThrowsTheMachinesErrorWithTheStatementsText) {
  CKLFunction* pcl = KL(L"F", {Lit(1)});
  ASSERT_TRUE(bVerifie(pcl));
  m_clVM.m_bReussit = false;
  try {
    Evalue(pcl);
    ADD_FAILURE();
  } catch (const CXError& e) {
    EXPECT_EQ(e.nGetUserErrorCode(), 28000011u);
    // The machine's error was raised with "P" alone, so finding KL.F shows that the SQL text of
    // the call was added on the way.
    EXPECT_NE(std::wstring(e.pszGetUserMessage()).find(L"KL.F"), std::wstring::npos) << e.pszGetUserMessage();
  }
  // A failed call must not leave the node marked as evaluated, or its missing result could be
  // taken for a value.
  EXPECT_FALSE(pcl->bEvalue());
}

TEST_F(FonctionLangage, CheckErrors) {
  struct stCas {
    const wchar_t* pszNom;
    int nArguments;
    int nErreur;
    const wchar_t* pszDansMessage;
  } tab[] = {
      {L"INCONNUE", 1, 33, L"procedure inconnue"},
      {L"SANSTYPE", 1, 31, L"SANSTYPE"},
      {L"F", 12, 33, L"F"},
  };
  // A result type of 0 stands for a procedure the compiler knows but gives no type for: entry 31,
  // where an unknown name and too many arguments both give 33.
  m_clCompilateur.m_tabProcedures[L"SANSTYPE"] = {0, {1, 2, 3}, 0};
  for (const stCas& st : tab) {
    CGestionErreur clErreur{TabErreurSql, kNB_TAB_ERREUR_SQL, 0, nullptr, nullptr};
    auto* pclListe = new CParameterList();
    for (int i = 0; i < st.nArguments; ++i) pclListe->AddParameter(Lit(i));
    CKLFunction* pcl = Tient(new CKLFunction(st.pszNom, pclListe, &m_clCommande));
    EXPECT_FALSE(bVerifie(pcl, &clErreur)) << st.pszNom;
    EXPECT_EQ(clErreur.nGetEntree(), st.nErreur) << st.pszNom;
    EXPECT_NE(std::wstring(clErreur.pszGetMessage()).find(st.pszDansMessage), std::wstring::npos)
        << clErreur.pszGetMessage();
  }
  // 12 arguments never reach the compiler.
  EXPECT_EQ(m_clCompilateur.m_tabDescriptions.size(), 2u);
  // Without a compiler: the engine's error at the node.
  m_clQBUtil.m_piCompilateur = nullptr;
  CGestionErreur clErreur{TabErreurSql, kNB_TAB_ERREUR_SQL, 0, nullptr, nullptr};
  EXPECT_FALSE(bVerifie(KL(L"F", {}), &clErreur));
  ASSERT_NE(clErreur.pclGetErreur(), nullptr);
  EXPECT_EQ(clErreur.pclGetErreur()->nGetUserErrorCode(), 28000011u);
}

TEST_F(FonctionLangage, AProcedureThatDuplicatesAnSQLFunctionWarns) {
  m_clCompilateur.m_tabProcedures[L"MAJ"] = {16, {0, 32, 0}, 0};
  m_clCompilateur.m_tabProcedures[L"AUTRE"] = {16, {0, 31, 0}, 0};
  CWarnings clWarnings;
  CGestionErreur clErreur{TabErreurSql, kNB_TAB_ERREUR_SQL, 0, &clWarnings, nullptr};
  ASSERT_TRUE(bVerifie(KL(L"MAJ", {LitTexte(L"a")}), &clErreur));
  // Both checks share one error object and both succeed: a duplicate is only warned about, and the
  // count of one shows that AUTRE added nothing.
  ASSERT_TRUE(bVerifie(KL(L"AUTRE", {LitTexte(L"a")}), &clErreur));
  ASSERT_EQ(clWarnings.m_tab.size(), 1u);
  EXPECT_NE(clWarnings.m_tab[0].find(L"MAJ"), std::wstring::npos) << clWarnings.m_tab[0];
  EXPECT_NE(clWarnings.m_tab[0].find(L"UPPER"), std::wstring::npos) << clWarnings.m_tab[0];
}

TEST_F(FonctionLangage, ARootCallGivesItsValueTypeAndAnArgumentItsOwn) {
  m_clCompilateur.m_tabProcedures[L"R"] = {12, {1, 2, 3}, 0};
  // The machine gives a value of type 8 while R is declared 12, so the type that comes out tells
  // whether the node converted it.
  m_clVM.m_clResultat = AnyEntier32(4);
  CKLFunction* pclRacine = KL(L"R", {});
  ASSERT_TRUE(bVerifie(pclRacine));
  EXPECT_EQ(Evalue(pclRacine).nGetTypeCode(), 12);
  CKLFunction* pclArgument = KL(L"R", {});
  CKLFunction* pclAppelant = KL(L"F", {pclArgument});
  // Checking the caller checks its argument too: pclArgument is evaluated below without a check of
  // its own.
  ASSERT_TRUE(bVerifie(pclAppelant));
  m_clVM.m_tabPousses.clear();
  CAny cl;
  pclArgument->Evalue(&cl);
  EXPECT_EQ(cl.nGetTypeCode(), 8);
}

TEST_F(FonctionLangage, TheUndecidedStringIsUnicodeWhenAnArgumentIs) {
  // Type 75 is settled by the check from the arguments: the text literal leads to 19 and 29, the
  // column of type 39 to 16 and 40. The item type is thus not simply copied from the argument,
  // which has 39.
  m_clCompilateur.m_tabProcedures[L"S"] = {75, {1, 1, 1}, 0};
  CKLFunction* pclAnsi = KL(L"S", {LitTexte(L"a")});
  ASSERT_TRUE(bVerifie(pclAnsi));
  EXPECT_EQ(pclAnsi->vwGetKLType(nullptr), 19);
  EXPECT_EQ(pclAnsi->eGetTypeQB(), 29u);
  CKLFunction* pclUnicode = KL(L"S", {Col(L"u", 39)});
  ASSERT_TRUE(bVerifie(pclUnicode));
  EXPECT_EQ(pclUnicode->vwGetKLType(nullptr), 16);
  EXPECT_EQ(pclUnicode->eGetTypeQB(), 40u);
}

TEST_F(FonctionLangage, ALanguageConstantGivesItsValueAndType) {
  m_clCompilateur.m_tabConstantes[L"C"] = AnyEntier32(12);
  auto* pcl = Tient(new CConstanteKL(L"C", &m_clCommande));
  ASSERT_TRUE(bVerifie(pcl));
  EXPECT_EQ(pcl->eGetTypeQB(), 5u);
  EXPECT_TRUE(pcl->vbConstant(0));
  int n = 0;
  EXPECT_EQ(Evalue(pcl).nGetINT(&n), 0);
  EXPECT_EQ(n, 12);
  EXPECT_EQ(SQL(pcl), L" KL.C");
  CGestionErreur clErreur{TabErreurSql, kNB_TAB_ERREUR_SQL, 0, nullptr, nullptr};
  // An unknown constant fails the check under an entry of its own, 83, with the name in the
  // message.
  EXPECT_FALSE(bVerifie(Tient(new CConstanteKL(L"X", &m_clCommande)), &clErreur));
  EXPECT_EQ(clErreur.nGetEntree(), 83);
  EXPECT_NE(std::wstring(clErreur.pszGetMessage()).find(L"X"), std::wstring::npos);
}

TEST_F(FonctionLangage, AStoredProcedureIsRefusedLocallyAndWrittenBackForTheServer) {
  auto* pclListe = new CParameterList();
  pclListe->AddParameter(Lit(3));
  auto* pcl = Tient(new CStoredFunction(L"base", L"dbo", L"CALCUL", pclListe, &m_clCommande));
  CGestionErreur clErreur{TabErreurSql, kNB_TAB_ERREUR_SQL, 0, nullptr, nullptr};
  EXPECT_FALSE(bVerifie(pcl, &clErreur));
  EXPECT_EQ(clErreur.nGetEntree(), 34);
  // The same node is checked again once the statement goes to the server; the earlier refusal is
  // not remembered.
  m_clCommande.m_bServeur = true;
  EXPECT_TRUE(bVerifie(pcl));
  // The "base" and "dbo" given to the constructor do not appear in the text, only the name and the
  // arguments.
  EXPECT_EQ(SQL(pcl), L" CALCUL (3  )");
  EXPECT_TRUE(pcl->vbTypeDynamique());
}

}  // namespace
}  // namespace vj::test

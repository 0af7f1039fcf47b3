// The old-syntax language variables of the engine context: their storage
// by number, their defaults, the effects of the machine's writes, the
// record variables after a move, the lock period and the binary forms.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/component/CComposanteQuillbase.h"
#include "db/context/CContext.h"
#include "db/manager/CQBManager.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "util/strings/CXYStringArray.h"

namespace vj {

namespace {

class ContextVariables : public test::CTestAllocateurCompte {
 protected:
  // The cast from void* is unchecked, so the caller must name the type the variable is stored as.
  // A failed lookup only records a test failure and leaves the pointer null, and a caller that
  // dereferences the result then crashes.
  template <class T>
  T* p(int n) {
    void* pv = nullptr;
    EXPECT_TRUE(m_pclContexte->bGetVariableAdresse(&pv, n)) << n;
    return static_cast<T*>(pv);
  }
  // Writes the value in place, as the machine does, and tells the context.
  template <class T>
  T Ecrit(int n, T valeur) {
    *p<T>(n) = valeur;
    // EcritVariable may correct the stored value in place, which is why the value is read again
    // afterwards: 250 written to variable 52 comes back as 10000.
    m_pclContexte->EcritVariable(n);
    return *p<T>(n);
  }
  std::wstring Texte(int n) { return p<CXYString<wchar_t>>(n)->pszGet(); }
  // A failed assertion leaves only this helper: the context is then not told of the write, and the
  // calling test goes on.
  void EcritTexte(int n, const wchar_t* psz) {
    ASSERT_EQ(p<CXYString<wchar_t>>(n)->nAffecteConversion(psz, -1), STRMEM_OK);
    m_pclContexte->EcritVariable(n);
  }
  void TearDown() override {
    m_pclContexte.reset();  // its strings go back before the allocator is checked
    // These three values are static in CContext, so one written by a test would outlive its
    // context and reach the tests that follow.
    CContext::snTempsAttenteClients() = m_nAttenteAvant;
    CContext::snTailleBlocServeur() = m_nTailleAvant;
    CContext::snChoixDriver() = m_nDriverAvant;
    test::CTestAllocateurCompte::TearDown();
  }

  // Declared before the context, which keeps a pointer to it: members are destroyed in reverse
  // order, so the manager outlives the context even if TearDown does not run.
  CQBManager m_clManager;
  std::unique_ptr<CContext> m_pclContexte = std::make_unique<CContext>(12, &m_clManager);
  const i32 m_nAttenteAvant = CContext::snTempsAttenteClients();
  const u32 m_nTailleAvant = CContext::snTailleBlocServeur();
  const i32 m_nDriverAvant = CContext::snChoixDriver();
};

TEST_F(ContextVariables, TheClientTimeOutTakesItsFallbacks) {
  struct STCas {
    i32 nEcrit;
    i32 nAttendu;
  };
  // 0 gives 2000 and -1 gives 30000; other values below 500 give 10000, and from 500 up the value
  // is kept. 499 and 500 check both sides of that limit.
  for (const STCas& st : {STCas{0, 2000}, STCas{250, 10000}, STCas{-5, 10000}, STCas{-1, 30000}, STCas{600, 600},
                          STCas{499, 10000}, STCas{500, 500}})
    EXPECT_EQ(Ecrit<i32>(52, st.nEcrit), st.nAttendu) << st.nEcrit;
  // One value for the process: another context sees it.
  CContext clAutre(13);
  void* pv = nullptr;
  ASSERT_TRUE(clAutre.bGetVariableAdresse(&pv, 52));
  // Equal addresses, not just equal values, prove that both contexts share one storage.
  EXPECT_EQ(pv, p<i32>(52));
}

TEST_F(ContextVariables, WritesAreSetToTheirFallbacks) {
  // A refused value is replaced by a fixed fallback, not by the value held before: -3 gives
  // 100000, the default of variable 50.
  EXPECT_EQ(Ecrit<i64>(50, -3), 100000);
  EXPECT_EQ(Ecrit<i64>(50, 7), 7);
  EXPECT_EQ(Ecrit<u32>(78, 42), 11534336u);
  EXPECT_EQ(Ecrit<u32>(78, 100), 100u);
  // Values outside the accepted choices become 1, while 0 is a valid choice and stays 0.
  EXPECT_EQ(Ecrit<i32>(83, 9), 1);
  EXPECT_EQ(Ecrit<i32>(83, -1), 1);
  EXPECT_EQ(Ecrit<i32>(83, 3), 3);
  EXPECT_EQ(Ecrit<i32>(83, 0), 0);
  EXPECT_EQ(Ecrit<i32>(49, 0), 100);
  EXPECT_EQ(Ecrit<i32>(49, 2), 2);
  // The value is capped, not cut to 16 bits: 0x10000 would otherwise become 0.
  EXPECT_EQ(Ecrit<u32>(67, 0x10000), 0xFFFFu);
  EXPECT_EQ(Ecrit<u32>(67, 0xFFFF), 0xFFFFu);
  // This flag tells only that variable 54 was written; addressing the variable does not raise it,
  // a write announced to the context does.
  EXPECT_EQ(m_pclContexte->stGetUtilisateur().byVariable54Ecrite, 0);
  EcritTexte(54, L"x");
  EXPECT_EQ(m_pclContexte->stGetUtilisateur().byVariable54Ecrite, 1);
}

TEST_F(ContextVariables, TheDirectoryKeepsAFinalSeparator) {
  // Either kind of slash counts as a final separator, and the one added is a forward slash. An
  // empty text has no final separator either, so it becomes "/".
  for (const auto& [pszEcrit, pszAttendu] : std::vector<std::pair<const wchar_t*, const wchar_t*>>{
           {L"d", L"d/"}, {L"d/", L"d/"}, {L"c:\\d\\", L"c:\\d\\"}, {L"", L"/"}}) {
    EcritTexte(92, pszEcrit);
    EXPECT_EQ(Texte(92), pszAttendu) << pszEcrit;
  }
}

TEST_F(ContextVariables, TheRetryCountsGoToTheEngineManager) {
  EXPECT_EQ(Ecrit<i32>(22, 7), 7);
  EXPECT_EQ(m_clManager.nGetHNbEssais(), 7);
  Ecrit<i32>(22, 0);  // refused: the manager keeps its count
  Ecrit<i32>(22, -2);
  EXPECT_EQ(m_clManager.nGetHNbEssais(), 7);
  Ecrit<i32>(22, -1);
  EXPECT_EQ(m_clManager.nGetHNbEssais(), CQBManager::kNB_ESSAIS_SANS_LIMITE);
  // Variable 48 feeds a separate count, the one for reads, and not the count that variable 22
  // sets.
  Ecrit<i32>(48, 9);
  EXPECT_EQ(m_clManager.nGetHNbEssaisLecture(), 9);
}

TEST_F(ContextVariables, NumbersOutsideOneToNinetySevenHaveNoVariable) {
  for (int n : {0, 98, -1, 1000}) {
    // Starts non-null, so that the check below shows a refused number clears the caller's pointer.
    void* pv = &n;
    EXPECT_FALSE(m_pclContexte->bGetVariableAdresse(&pv, n)) << n;
    EXPECT_EQ(pv, nullptr);
  }
  for (int n = 1; n <= 97; ++n) {
    if (n >= 79 && n <= 82) continue;  // the language component's
    void* pv = nullptr;
    EXPECT_TRUE(m_pclContexte->bGetVariableAdresse(&pv, n)) << n;
    EXPECT_NE(pv, nullptr) << n;
  }
}

TEST_F(ContextVariables, DefaultsAndTheirReset) {
  EXPECT_EQ(*p<u32>(8), 1u);
  EXPECT_EQ(*p<u32>(30), 0u);
  EXPECT_EQ(*p<i64>(27), 0);
  EXPECT_EQ(*p<u32>(2), 65u);
  EXPECT_EQ(*p<u32>(20), 65u);
  EXPECT_EQ(*p<i32>(22), 50);
  EXPECT_EQ(*p<i32>(48), 50);
  EXPECT_EQ(*p<u32>(23), 5u);
  EXPECT_EQ(*p<i32>(49), 100);
  EXPECT_EQ(*p<i64>(50), 100000);
  EXPECT_EQ(*p<u32>(51), 1u);
  EXPECT_EQ(*p<i32>(42), -1);
  EXPECT_EQ(*p<i16>(44), 5001);
  EXPECT_EQ(*p<u32>(94), 12u);  // the context id
  EXPECT_EQ(Texte(26), L"");

  *p<u32>(8) = 0;
  *p<i32>(22) = 3;
  *p<i32>(42) = 4;
  *p<i16>(44) = 1;
  EcritTexte(26, L"CLIENT");
  _STVARSQLXX_55& stSQL = m_pclContexte->stGetVarSQL();
  *p<i32>(37) = 4;
  // Written without telling the context: the reset has to clear what is stored, whether or not the
  // write was announced.
  ASSERT_EQ(p<CXYString<wchar_t>>(31)->nAffecteConversion(L"base", -1), STRMEM_OK);
  p<CXYStringArray<wchar_t>>(41)->xAjoute(CXYString<wchar_t>(L"NOM"));
  EXPECT_EQ(stSQL.tabTitres.nGetNbElements(), 1);
  // The reset works in place: stSQL, taken before it, still refers to the context's block and
  // shows the cleared values.
  m_pclContexte->ResetQBVar();
  EXPECT_EQ(*p<u32>(8), 1u);
  EXPECT_EQ(*p<i32>(22), 50);
  EXPECT_EQ(*p<i32>(42), -1);
  EXPECT_EQ(*p<i16>(44), 5001);
  EXPECT_EQ(Texte(26), L"");
  EXPECT_EQ(stSQL.nNbColonnes, 0);
  EXPECT_EQ(Texte(31), L"");
  EXPECT_EQ(stSQL.tabTitres.nGetNbElements(), 0);
  // The emptied array still has room for ten titles: its count is 0 but its capacity is not.
  EXPECT_EQ(stSQL.tabTitres.nGetCapacite(), 10);
}

TEST_F(ContextVariables, RecordsAreAddressedFieldByField) {
  stUTILISATEUR& stU = m_pclContexte->stGetUtilisateur();
  EXPECT_EQ(p<void>(53), &stU.tabTexte[0]);
  EXPECT_EQ(p<void>(57), &stU.tabTexte[4]);
  // The numbers do not follow the order of the fields: 59 comes before 58 in the record.
  EXPECT_EQ(p<void>(59), &stU.tabTexte[5]);
  EXPECT_EQ(p<void>(58), &stU.tabTexte[6]);
  EXPECT_EQ(p<void>(60), &stU.tabTexte[7]);
  EXPECT_EQ(p<void>(65), &stU.tabNombre[0]);
  EXPECT_EQ(p<void>(68), &stU.llNombre);
  EXPECT_EQ(p<void>(69), &stU.sTexte9);
  EXPECT_EQ(p<void>(95), &stU.sTexte10);
  stGROUPE& stG = m_pclContexte->stGetGroupe();
  EXPECT_EQ(p<void>(61), &stG.tabTexte[0]);
  EXPECT_EQ(p<void>(97), &stG.tabTexte[3]);
  stTask& stT = m_pclContexte->stGetTache();
  // Each number stands at the index of its text field, so 91 is field 0 and 88 is field 5.
  const int tabTaches[] = {91, 86, 84, 85, 87, 88};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(p<void>(tabTaches[i]), &stT.tabTexte[i]) << tabTaches[i];
  EXPECT_EQ(p<void>(90), &stT.tabNombre[0]);
  EXPECT_EQ(p<void>(89), &stT.tabNombre[1]);
  EcritTexte(74, L"poste");
  EXPECT_STREQ(m_pclContexte->clGetClientInfo().pszGetTexte(2), L"poste");
  // The old SQL variables, in their block's order.
  _STVARSQLXX_55& stS = m_pclContexte->stGetVarSQL();
  EXPECT_EQ(p<void>(34), &stS.nEnDehors);
  EXPECT_EQ(p<void>(40), &stS.nRequete);
  EXPECT_EQ(p<void>(39), &stS.nLignesEnAttente);
  EXPECT_EQ(p<void>(41), &stS.tabTitres);
}

TEST_F(ContextVariables, TheComponentsTextsAreEmptiedWhenAddressed) {
  void* pv = nullptr;
  EXPECT_FALSE(m_pclContexte->bGetVariableAdresse(&pv, 80));  // no component
  EXPECT_EQ(pv, nullptr);
  CComposanteQuillbase clComposante;
  m_pclContexte->ComposanteInit(&clComposante);
  ASSERT_EQ(clComposante.sGetTexteVariable(1).nAffecteConversion(L"ancien", -1), STRMEM_OK);
  // Asking for the address is what empties the text, so "ancien" is gone before anything is
  // written.
  ASSERT_TRUE(m_pclContexte->bGetVariableAdresse(&pv, 80));
  EXPECT_EQ(pv, &clComposante.sGetTexteVariable(1));
  EXPECT_EQ(Texte(80), L"");
  EcritTexte(81, L"nouveau");
  EXPECT_EQ(clComposante.sGetTexteVariable(2).pszGet(), std::wstring());  // released after the write
  // The component is local to this test and the context lives until TearDown, so it is detached
  // before it is destroyed.
  m_pclContexte->ComposanteInit(nullptr);
}

TEST_F(ContextVariables, TheODBCHandleIsReadWhenAsked) {
  EXPECT_EQ(*p<void*>(77), nullptr);  // no SQL function loaded the library
  void* h = m_pclContexte->clGetSQLManager().hChargeHandleODBC();
  ASSERT_NE(h, nullptr) << "the ODBC library (unixodbc) is installed";
  // The variable is refreshed when it is addressed, so each check asks for it again instead of
  // keeping an earlier pointer.
  EXPECT_EQ(*p<void*>(77), h);
  m_pclContexte->clGetSQLManager().FermeSQLManager();
  EXPECT_EQ(*p<void*>(77), nullptr);
  // The end of the machine's use of the context closes the SQL functions.
  ASSERT_NE(m_pclContexte->clGetSQLManager().hChargeHandleODBC(), nullptr);
  EXPECT_TRUE(m_pclContexte->bHTermineContexteVM());
  EXPECT_EQ(*p<void*>(77), nullptr);
}

TEST_F(ContextVariables, TheRecordVariablesWithoutAccess) {
  *p<u32>(9) = 3;
  *p<u32>(1) = 1;
  // Variables 9 and 1 were made non-zero above, so the zeros below come from this call and not
  // from the defaults.
  m_pclContexte->SetQB55RecordVar(nullptr);
  EXPECT_EQ(*p<i64>(27), -1);
  EXPECT_EQ(*p<u32>(8), 1u);
  EXPECT_EQ(*p<u32>(30), 0u);
  EXPECT_EQ(*p<u32>(1), 0u);
  EXPECT_EQ(*p<u32>(29), 0u);
  EXPECT_EQ(*p<u32>(9), 0u);
}

TEST_F(ContextVariables, OutOfFileAndFoundGoToEveryOpenAccess) {
  auto* pclUn = new CDataAccess(L"CLIENT", nullptr, m_pclContexte.get());
  auto* pclDeux = new CDataAccess(L"COMMANDE", nullptr, m_pclContexte.get());
  m_pclContexte->pclGetTableManager()->__xAddOpenedDataAccess(pclUn);  // the manager's from now on
  m_pclContexte->pclGetTableManager()->__xAddOpenedDataAccess(pclDeux);
  Ecrit<u32>(8, 0);
  // Any non-zero value counts as found, here 5; the context itself gives 1 when it fills the
  // variable after a move.
  Ecrit<u32>(30, 5);
  for (CDataAccess* pcl : {pclUn, pclDeux}) {
    EXPECT_FALSE(pcl->bGetHEnDehors());
    EXPECT_TRUE(pcl->bGetHTrouve());
  }
  Ecrit<u32>(8, 1);
  Ecrit<u32>(30, 0);
  EXPECT_TRUE(pclDeux->bGetHEnDehors());
  EXPECT_FALSE(pclDeux->bGetHTrouve());
  // After a move: the variables take the access's answers.
  pclUn->SetHEnDehors(false);
  pclUn->SetHTrouve(true);
  *p<u32>(9) = 4;
  // Only the access passed in counts: pclDeux is still out of file and not found, yet the
  // variables become 0 and 1.
  m_pclContexte->SetQB55RecordVar(pclUn);
  EXPECT_EQ(*p<u32>(8), 0u);
  EXPECT_EQ(*p<u32>(30), 1u);
  EXPECT_EQ(*p<u32>(9), 0u);
  EXPECT_EQ(*p<i64>(27), -1);  // no current record
  EXPECT_EQ(*p<u32>(1), 0u);
}

TEST_F(ContextVariables, TheLockPeriod) {
  EXPECT_FALSE(m_pclContexte->bPeriodeVerrou());
  EXPECT_TRUE(m_pclContexte->bHDebutVerrou());
  EXPECT_TRUE(m_pclContexte->bPeriodeVerrou());
  // Its result is the answer of the close, so this test checks only that the period has ended.
  m_pclContexte->bHFinVerrou();  // closes every file of the context
  EXPECT_FALSE(m_pclContexte->bPeriodeVerrou());
}

// A context whose directory change, transaction station and close are
// recorded, to show what the old forms hand on.
class CContexteRelais final : public CContext {
 public:
  CContexteRelais() : CContext(14) {}
  bool bHChangeRep(const wchar_t* pszFichier, const wchar_t* pszRepertoire) override {
    m_tabAppels.push_back(std::wstring(L"rep ") + pszFichier + L"," + pszRepertoire);
    return true;
  }
  bool bHPosteTrs(const wchar_t* pszPoste) override {
    m_tabAppels.push_back(std::wstring(L"poste ") + pszPoste);
    return true;
  }
  // Its answer can be set, so that a failing close can be played without files.
  bool bHFerme(const wchar_t* pszFichier) override {
    m_tabAppels.push_back(std::wstring(L"ferme ") + pszFichier);
    return m_bFermeReussit;
  }
  std::vector<std::wstring> m_tabAppels;
  bool m_bFermeReussit = true;
};

TEST(ContextVariablesRelais, TheOldFormsHandOnTheirCall) {
  CContexteRelais cl;
  EXPECT_TRUE(cl.bHAssigne(L"CLIENT", L"/donnees"));
  EXPECT_TRUE(cl.bHPoste(42));
  EXPECT_TRUE(cl.bHPoste(-7));
  EXPECT_TRUE(cl.bHDebutVerrou());
  EXPECT_TRUE(cl.bHFinVerrou());
  cl.m_bFermeReussit = false;
  cl.bHDebutVerrou();
  EXPECT_FALSE(cl.bHFinVerrou());  // the close's answer
  // The lock period ends even when the close fails; only the returned value tells of the failure.
  EXPECT_FALSE(cl.bPeriodeVerrou());
  // Starting a lock period adds no entry, and each end closes with "*". The station number is
  // handed on as decimal text with its sign.
  EXPECT_EQ(cl.m_tabAppels, (std::vector<std::wstring>{L"rep CLIENT,/donnees", L"poste 42", L"poste -7", L"ferme *",
                                                         L"ferme *"}));
}

TEST_F(ContextVariables, BinaryFormsOfValues) {
  char tab[16];
  // Each check takes one byte more than the form writes: the 0xEE left behind it shows that
  // nothing was written past the end.
  auto Octets = [&](int n) { return std::vector<u8>(tab, tab + n); };
  std::memset(tab, 0xEE, sizeof(tab));
  EXPECT_TRUE(m_pclContexte->bHConvertV(tab, static_cast<char>(0xAB)));
  EXPECT_EQ(Octets(2), (std::vector<u8>{0xAB, 0xEE}));
  EXPECT_TRUE(m_pclContexte->bHConvertC(tab, 0xFE));
  EXPECT_EQ(Octets(2), (std::vector<u8>{0xFE, 0xEE}));
  EXPECT_TRUE(m_pclContexte->bHConvertU(tab, 0x1234));
  // Low byte first: 0x1234 is stored as 34 12, and -2, which is 0xFFFE on 16 bits, as FE FF.
  EXPECT_EQ(Octets(3), (std::vector<u8>{0x34, 0x12, 0xEE}));
  EXPECT_TRUE(m_pclContexte->bHConvertE(tab, -2));
  EXPECT_EQ(Octets(3), (std::vector<u8>{0xFE, 0xFF, 0xEE}));
  EXPECT_TRUE(m_pclContexte->bHConvertL(tab, 0x01020304));
  EXPECT_EQ(Octets(5), (std::vector<u8>{4, 3, 2, 1, 0xEE}));
  EXPECT_TRUE(m_pclContexte->bHConvertR(tab, 1.5f));
  // 1.5f is 0x3FC00000 in IEEE 754, stored low byte first; as a double it is 0x3FF8000000000000.
  EXPECT_EQ(Octets(5), (std::vector<u8>{0, 0, 0xC0, 0x3F, 0xEE}));
  EXPECT_TRUE(m_pclContexte->bHConvertD(tab, 1.5));
  EXPECT_EQ(Octets(9), (std::vector<u8>{0, 0, 0, 0, 0, 0, 0xF8, 0x3F, 0xEE}));
  const u8 tabHuit[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  // Filled again, so that bytes left by the double cannot pass for bytes copied from tabHuit.
  std::memset(tab, 0xEE, sizeof(tab));
  EXPECT_TRUE(m_pclContexte->bHConvertP(tab, tabHuit));
  EXPECT_EQ(Octets(9), (std::vector<u8>{1, 2, 3, 4, 5, 6, 7, 8, 0xEE}));
  // A currency value: its 8-byte low part, then its 2-byte high part.
  const u8 tabMonetaire[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  std::memset(tab, 0xEE, sizeof(tab));
  EXPECT_TRUE(m_pclContexte->bHConvertM(tab, tabMonetaire));
  EXPECT_EQ(Octets(11), (std::vector<u8>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0xEE}));
}

}  // namespace

}  // namespace vj

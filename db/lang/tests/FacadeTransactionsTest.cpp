// The transaction functions of the language and the station name through
// their stubs: what reaches the engine context for the omitted arguments,
// the answers handed back, the failures' errors, and the number form of
// the station name ending in the engine's station operation.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

#include "db/component/CComposanteQuillbase.h"
#include "db/context/CContext.h"
#include "db/lang/FonctionsQB7.h"
#include "db/lang/tests/ContexteEnregistreurQB7.h"
#include "db/lang/tests/MachineComposanteQB7.h"
#include "db/module/CXErrorModule7.h"
#include "include/STKLFonction.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/QBContexteNeutre.h"

namespace vj {
namespace {

using test::sArg;
using test::sNum;

// An engine context that writes each call it receives as one line.
class CContexteTransactionsQB7 final : public test::CContexteEnregistreurQB7 {
 public:
  // A null argument is written as null and a text in quotes, so a row of the table below can tell
  // an omitted argument from an empty one.
  bool bHTransactionDebut(const wchar_t* a, const wchar_t* b, const wchar_t* c) override {
    return J(L"bHTransactionDebut " + sArg(a) + L" " + sArg(b) + L" " + sArg(c));
  }
  bool bHTransactionFin(const wchar_t* a) override { return J(L"bHTransactionFin " + sArg(a)); }
  bool bHTransactionAnnule(const wchar_t* a, const wchar_t* b) override {
    return J(L"bHTransactionAnnule " + sArg(a) + L" " + sArg(b));
  }
  bool bHTransactionAnnuleID(const wchar_t* a, int n) override {
    return J(L"bHTransactionAnnuleID " + sArg(a) + L" " + sNum(n));
  }
  bool bHTransactionIsolation(const wchar_t* a, int n) override {
    return J(L"bHTransactionIsolation " + sArg(a) + L" " + sNum(n));
  }
  // The answer comes from m_bInterrompue, not from the writing of the line, so a test can turn the
  // query's result over while the call is still recorded.
  bool bHTransactionInterrompue(const wchar_t* a) override {
    J(L"bHTransactionInterrompue " + sArg(a));
    return m_bInterrompue;
  }
  bool bHTransactionListe(wchar_t** pp, const wchar_t* a) override {
    // The text is set before the answer is known, so a call that fails hands one over too; the
    // failed list further down relies on this to see the text freed.
    const wchar_t* psz = L"12\tCLIENT\tposte";
    *pp = static_cast<wchar_t*>(std::malloc((std::wcslen(psz) + 1) * sizeof(wchar_t)));
    // The count takes in the terminating zero, which the reader of the text needs to find its end.
    std::wmemcpy(*pp, psz, std::wcslen(psz) + 1);
    return J(L"bHTransactionListe " + sArg(a));
  }
  bool bHTransactionLibere(const wchar_t* a) override { return J(L"bHTransactionLibere " + sArg(a)); }
  bool bFreeTransactionRecord(const wchar_t* a, long long n) override {
    return J(L"bFreeTransactionRecord " + sArg(a) + L" " + sNum(n));
  }
  bool bHGereTransaction(const wchar_t* a, bool b) override {
    return J(L"bHGereTransaction " + sArg(a) + L" " + sNum(b));
  }
  bool bHPosteTrs(const wchar_t* a) override { return J(L"bHPosteTrs " + sArg(a)); }
  bool bHPoste(int n) override { return J(L"bHPoste " + sNum(n)); }
  bool m_bInterrompue = true;
};

using ComposanteQB7Transactions = test::CAppelsQB7<CContexteTransactionsQB7>;

// Each row calls one syntax of one function through its stub and compares the single line the
// context wrote, which shows both the operation chosen and the value given for what was left out.
TEST_F(ComposanteQB7Transactions, OmittedArgumentsReachTheEngineAsTheirFixedValues) {
  const wchar_t* c = L"CNX";
  const wchar_t* t = L"a.trs";
  const wchar_t* l = L"CLIENT,COMMANDE";
  const wchar_t* f = L"CLIENT";
  // The stubs take untyped addresses, so each variable must have the exact width its syntax reads:
  // the record number is 64-bit, the others are int.
  long long r = 9;
  int n = 2;
  int b = 1;
  int z = 0;
  struct Cas {
    const char* pszFonction;
    int nSyntaxe;
    // Each entry is the address of a variable; for a text that is the address of the pointer, not
    // the pointer itself.
    std::vector<void*> tab;
    const wchar_t* pszAttendu;
  };
  // The syntax number alone can change the operation: HTransactionAnnule 3 with 'CNX' and 2 ends
  // in bHTransactionAnnuleID, and HTransactionLibere 2 in bFreeTransactionRecord. HGereTransaction
  // 0 gives no file, and the context receives '*'.
  const std::vector<Cas> tabCas = {
      {"HTransactionDebut", 0, {}, L"bHTransactionDebut null null null"},
      {"HTransactionDebut", 1, {&c}, L"bHTransactionDebut 'CNX' null null"},
      {"HTransactionDebut", 2, {&c, &t}, L"bHTransactionDebut 'CNX' 'a.trs' null"},
      {"HTransactionDebut", 3, {&c, &t, &l}, L"bHTransactionDebut 'CNX' 'a.trs' 'CLIENT,COMMANDE'"},
      {"HTransactionFin", 0, {}, L"bHTransactionFin null"},
      {"HTransactionFin", 1, {&c}, L"bHTransactionFin 'CNX'"},
      {"HTransactionAnnule", 0, {}, L"bHTransactionAnnule null null"},
      {"HTransactionAnnule", 1, {&c}, L"bHTransactionAnnule 'CNX' null"},
      {"HTransactionAnnule", 2, {&c, &f}, L"bHTransactionAnnule 'CNX' 'CLIENT'"},
      {"HTransactionAnnule", 3, {&c, &n}, L"bHTransactionAnnuleID 'CNX' 2"},
      {"HTransactionAnnule", 4, {&t}, L"bHTransactionAnnule 'a.trs' null"},
      {"HTransactionIsolation", 0, {&c, &n}, L"bHTransactionIsolation 'CNX' 2"},
      {"HTransactionInterrompue", 0, {}, L"bHTransactionInterrompue null"},
      {"HTransactionInterrompue", 1, {&t}, L"bHTransactionInterrompue 'a.trs'"},
      {"HTransactionListe", 0, {&c}, L"bHTransactionListe 'CNX'"},
      {"HTransactionLibere", 0, {}, L"bHTransactionLibere null"},
      {"HTransactionLibere", 1, {&f}, L"bHTransactionLibere 'CLIENT'"},
      {"HTransactionLibere", 2, {&f, &r}, L"bFreeTransactionRecord 'CLIENT' 9"},
      {"HGereTransaction", 0, {&b}, L"bHGereTransaction '*' 1"},
      {"HGereTransaction", 1, {&f, &z}, L"bHGereTransaction 'CLIENT' 0"},
      {"HPoste", 0, {&f}, L"bHPosteTrs 'CLIENT'"},
      {"HPoste", 1, {&n}, L"bHPoste 2"},
  };
  // sAppelle puts the line back to (none) before each call, so a row cannot pass on what the
  // previous one wrote.
  for (const Cas& k : tabCas)
    EXPECT_EQ(sAppelle(k.pszFonction, k.nSyntaxe, k.tab), k.pszAttendu) << k.pszFonction << " " << k.nSyntaxe;
}

// The steps share one machine and one context, so their order matters: the count of freed texts
// adds up, and m_bReponse stays false until it is set back.
TEST_F(ComposanteQB7Transactions, AnswersAreTheEnginesAndFailuresHandTheErrorOver) {
  const wchar_t* c = L"CNX";
  // The interrupted-transaction query answers what the engine found.
  sAppelle("HTransactionInterrompue", 0, {});
  EXPECT_EQ(m_clVM.m_nCode, 1u);
  EXPECT_EQ(m_clVM.m_llValeur, 1);
  m_clContexte.m_bInterrompue = false;
  sAppelle("HTransactionInterrompue", 0, {});
  EXPECT_EQ(m_clVM.m_llValeur, 0);
  // The freeing answers 1 or 0 as an integer.
  sAppelle("HTransactionLibere", 0, {});
  EXPECT_EQ(m_clVM.m_nCode, 8u);
  EXPECT_EQ(m_clVM.m_llValeur, 1);
  // The server's list: copied, the engine's text freed.
  sAppelle("HTransactionListe", 0, {&c});
  EXPECT_EQ(m_clVM.m_nCode, 121u);
  // The machine copied the characters during the hand-over, so they can still be compared after
  // the stub has let go of its string.
  EXPECT_EQ(m_clVM.m_sTexte, L"12\tCLIENT\tposte");
  EXPECT_EQ(m_clContexte.m_nLiberes, 1);
  // A refused start: false, the context's error the component's.
  m_clContexte.m_bReponse = false;
  // The context double fills in no error when it refuses, so the error is placed there before the
  // call; the component must then show the same code.
  m_clContexte.m_clErreur.SetUserError(&gstMyModuleInfo7, 72501);
  m_clContexte.m_clErreur.SetErrorLevel(CXError::ERRORLEVEL_2);
  sAppelle("HTransactionDebut", 0, {});
  EXPECT_EQ(m_clVM.m_llValeur, 0);
  EXPECT_EQ(m_clComposante.pclGetError()->nGetUserErrorCode(), 72501u);
  // A failed list still frees the engine's text.
  sAppelle("HTransactionListe", 0, {&c});
  // The count was 1 after the successful list, so 2 means exactly one more text was freed.
  EXPECT_EQ(m_clContexte.m_nLiberes, 2);
  // Without a context: the failure values, nothing asked of an engine.
  m_clVM.m_piContexte = nullptr;
  // The context would accept again, so a failure from here on can only come from the machine
  // having none to give.
  m_clContexte.m_bReponse = true;
  EXPECT_EQ(sAppelle("HTransactionFin", 0, {}), L"(none)");
  EXPECT_EQ(m_clVM.m_llValeur, 0);
  EXPECT_EQ(sAppelle("HTransactionListe", 0, {&c}), L"(none)");
  // The machine double writes (null) when the pointer handed back is null.
  EXPECT_EQ(m_clVM.m_sTexte, L"(null)");
}

// A real engine context whose station operation tells what it was given.
class CContextePoste final : public CContext {
 public:
  CContextePoste() : CContext(1) {}
  // The call is recorded and then passed on to the real operation, so the tests can check both
  // what was given and the station name that results.
  bool bHPosteTrs(const wchar_t* psz) override {
    // A std::wstring cannot be built from a null pointer, hence the substitute text.
    m_tabPostes.push_back(psz != nullptr ? psz : L"(null)");
    return CContext::bHPosteTrs(psz);
  }
  std::vector<std::wstring> m_tabPostes;
};

// bHPoste is not overridden here, so the number goes through CContext's own code, and a recorded
// text proves that it reached bHPosteTrs.
TEST_F(ComposanteQB7Transactions, TheNumberFormOfTheStationEndsInTheStationOperation) {
  CContextePoste clContexte;
  m_clVM.m_piContexte = &clContexte;
  int n = 12;
  const wchar_t* psz = L"caisse";
  sAppelle("HPoste", 1, {&n});
  EXPECT_EQ(m_clVM.m_llValeur, 1);
  // This must stop the test on failure, since the next check reads the first element.
  ASSERT_EQ(clContexte.m_tabPostes.size(), 1u);
  EXPECT_EQ(clContexte.m_tabPostes[0], L"12");
  EXPECT_STREQ(clContexte.pszGetStationId(), L"12");
  // The stub receives the address of n, so the new value is read at the next call; the sign must
  // survive the conversion to text.
  n = -7;
  sAppelle("HPoste", 1, {&n});
  EXPECT_STREQ(clContexte.pszGetStationId(), L"-7");
  sAppelle("HPoste", 0, {&psz});
  EXPECT_STREQ(clContexte.pszGetStationId(), L"caisse");
  // One entry for each of the three calls: 12, -7 and caisse.
  EXPECT_EQ(clContexte.m_tabPostes.size(), 3u);
  // The machine belongs to the fixture and outlives the local context, so its pointer is cleared
  // before that context is destroyed.
  m_clVM.m_piContexte = nullptr;
}

}  // namespace
}  // namespace vj

// The connection functions of the language through their stubs: what
// reaches the engine context for every overload (the omitted arguments'
// fixed values, a user or password given as Null), the answers handed
// back and the failures' errors.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cwchar>
#include <utility>
#include <string>
#include <vector>

#include "db/component/CComposanteQuillbase.h"
#include "db/lang/FonctionsQB7.h"
#include "db/lang/tests/ContexteEnregistreurQB7.h"
#include "db/lang/tests/MachineComposanteQB7.h"
#include "db/module/CXErrorModule7.h"
#include "include/STKLFonction.h"
#include "util/strings/CKLBIN.h"
#include "tests/support/MachineConversionLiee.h"
#include "tests/support/QBContexteNeutre.h"
#include "tests/support/ValeursAny.h"

namespace vj {
namespace {

using test::sArg;
using test::sNum;

// An engine context that writes each call it receives as one line.
class CContexteConnexionsQB7 final : public test::CContexteEnregistreurQB7 {
 public:
  // sArg puts a text in quotes and writes a null pointer as null, so an expected line can tell
  // 'CNX' from an argument that was not supplied. What J returns is the engine's answer to the
  // stub; the failure test turns it to false through m_bReponse.
  bool bHOuvreConnexion(const wchar_t* a) override { return J(L"bHOuvreConnexion " + sArg(a)); }
  bool bHOuvreNouvelleConnexion(const wchar_t* a, const wchar_t* u, const wchar_t* p, const wchar_t* s,
                                const wchar_t* d, const wchar_t* v, int n, const wchar_t* e,
                                unsigned int o) override {
    // The values are written in the order of the parameters, so two of them swapped on the way
    // give a different line. Each place is filled even when null, which keeps a missing database
    // visible in the fifth position.
    return J(L"bHOuvreNouvelleConnexion " + sArg(a) + L" " + sArg(u) + L" " + sArg(p) + L" " + sArg(s) +
             L" " + sArg(d) + L" " + sArg(v) + L" " + sNum(n) + L" " + sArg(e) + L" " + sNum(o));
  }
  bool bHDecritConnexion(const wchar_t* a, const wchar_t* u, const wchar_t* p, const wchar_t* s, const wchar_t* d,
                         const wchar_t* v, int n, const wchar_t* e, unsigned int o) override {
    // Same layout as the line of bHOuvreNouvelleConnexion: for the same nine values the two lines
    // differ by the operation's name alone.
    return J(L"bHDecritConnexion " + sArg(a) + L" " + sArg(u) + L" " + sArg(p) + L" " + sArg(s) + L" " +
             sArg(d) + L" " + sArg(v) + L" " + sNum(n) + L" " + sArg(e) + L" " + sNum(o));
  }
  bool bHConnecte(const wchar_t* a, const wchar_t* u, const wchar_t* p, const wchar_t* s, const wchar_t* v, int n,
                  int t, const wchar_t* const* tab, int nb) override {
    std::wstring sValeurs;
    // Reads exactly nb pointers, so tab is not touched when nb is 0. Without extra values the line
    // ends in [0]; with two it ends in [2] followed by both texts.
    for (int k = 0; k < nb; ++k) sValeurs += L" " + sArg(tab[k]);
    return J(L"bHConnecte " + sArg(a) + L" " + sArg(u) + L" " + sArg(p) + L" " + sArg(s) + L" " +
             sArg(v) + L" " + sNum(n) + L" " + sNum(t) + L" [" + sNum(nb) + L"]" + sValeurs);
  }
  bool bHFermeConnexion(const wchar_t* a) override { return J(L"bHFermeConnexion " + sArg(a)); }
  bool bHChangeConnexion(const wchar_t* a, const wchar_t* b) override {
    return J(L"bHChangeConnexion " + sArg(a) + L" " + sArg(b));
  }
  bool bHReconnecte() override { return J(L"bHReconnecte"); }
  // The engine's text that a list or the diagnostic answers.
  bool T(wchar_t** pp, const std::wstring& s) {
    *pp = static_cast<wchar_t*>(std::malloc((m_sTexte.size() + 1) * sizeof(wchar_t)));
    // The + 1 takes in the terminating zero: the 8 characters of the default text need 9 wchar_t.
    // The copy is made before J answers, so a failing call still leaves the stub a text to
    // release.
    std::wmemcpy(*pp, m_sTexte.c_str(), m_sTexte.size() + 1);
    return J(s);
  }
  bool bHListeConnexion(wchar_t** pp, unsigned int n) override { return T(pp, L"bHListeConnexion " + sNum(n)); }
  // Kept under a name of its own in the line, so the table can show which forms of HListeConnexion
  // take this call and which take the short one.
  bool bHListeConnexionEx(wchar_t** pp, unsigned int n, const wchar_t* a, const wchar_t* b) override {
    return T(pp, L"bHListeConnexionEx " + sNum(n) + L" " + sArg(a) + L" " + sArg(b));
  }
  bool bHListeProvider(wchar_t** pp) override { return T(pp, L"bHListeProvider"); }
  bool bHListeUtilisateurConnecte(wchar_t** pp, const wchar_t* a, const wchar_t* b, const wchar_t* c) override {
    return T(pp, L"bHListeUtilisateurConnecte " + sArg(a) + L" " + sArg(b) + L" " + sArg(c));
  }
  bool bHDiagnostiqueConnexion(wchar_t** pp, const wchar_t* a, const wchar_t* b, int n) override {
    return T(pp, L"bHDiagnostiqueConnexion " + sArg(a) + L" " + sArg(b) + L" " + sNum(n));
  }
  bool bHDebitConnexion(long long* pll, const wchar_t* a, int n) override {
    *pll = 16384;
    // The figure is already written when J answers. With m_bReponse false the stub therefore
    // receives 16384 together with a failure and must not hand the number on.
    return J(L"bHDebitConnexion " + sArg(a) + L" " + sNum(n));
  }
  std::wstring m_sTexte = L"CNX\tprov";
  bool bHSimuleReseau(const wchar_t* a, int n) override { return J(L"bHSimuleReseau " + sArg(a) + L" " + sNum(n)); }
};

using ComposanteQB7Connexions = test::CAppelsQB7<CContexteConnexionsQB7>;

// Every overload with the exact call and the values supplied for what it
// lacks; HConnectionOpen and HConnectionClose reach the same calls.
TEST_F(ComposanteQB7Connexions, EveryOverloadReachesTheEngineWithItsSuppliedValues) {
  // The tables below hold the addresses of these variables, not their values. The pointers
  // themselves are left non-const because the address of a const variable would not convert to
  // void*.
  const wchar_t* c = L"CNX";
  const wchar_t* u = L"admin";
  const wchar_t* p = L"secret";
  const wchar_t* s = L"srv:4900";
  const wchar_t* d = L"compta";
  const wchar_t* v = L"prov";
  const wchar_t* e = L"Timeout=5";
  const wchar_t* f = L"CLIENT";
  // The access 1 and the options 2 differ from the values supplied for omitted ones, 3 and 0. A
  // line therefore shows whether a number came from the call or was filled in.
  int a = 1;
  int o = 2;
  struct Cas {
    // Selects the overload. It cannot be deduced from the number of arguments: syntaxes 1 and 2 of
    // HDiagnostiqueConnexion both take two, a text in one and a number in the other.
    int nSyntaxe;
    std::vector<void*> tab;
    const wchar_t* pszAttendu;
  };
  // Syntax 0 takes the short engine call; the ten others share the long one. Syntaxes 3 to 6 have
  // no database, so their fifth text is null, while 7 to 10 give 'compta'. In syntax 3 the omitted
  // access becomes 3, the extended information null and the options 0; syntax 6 supplies all three
  // and ends in 1 'Timeout=5' 2.
  const std::vector<Cas> tabOuvre = {
      {0, {&c}, L"bHOuvreConnexion 'CNX'"},
      {1, {&c, &e}, L"bHOuvreNouvelleConnexion 'CNX' null null null null null 3 'Timeout=5' 0"},
      {2, {&c, &e, &a}, L"bHOuvreNouvelleConnexion 'CNX' null null null null null 1 'Timeout=5' 0"},
      {3, {&c, &u, &p, &s, &v}, L"bHOuvreNouvelleConnexion 'CNX' 'admin' 'secret' 'srv:4900' null 'prov' 3 null 0"},
      {4, {&c, &u, &p, &s, &v, &a}, L"bHOuvreNouvelleConnexion 'CNX' 'admin' 'secret' 'srv:4900' null 'prov' 1 null 0"},
      {5, {&c, &u, &p, &s, &v, &a, &e},
       L"bHOuvreNouvelleConnexion 'CNX' 'admin' 'secret' 'srv:4900' null 'prov' 1 'Timeout=5' 0"},
      {6, {&c, &u, &p, &s, &v, &a, &e, &o},
       L"bHOuvreNouvelleConnexion 'CNX' 'admin' 'secret' 'srv:4900' null 'prov' 1 'Timeout=5' 2"},
      {7, {&c, &u, &p, &s, &d, &v},
       L"bHOuvreNouvelleConnexion 'CNX' 'admin' 'secret' 'srv:4900' 'compta' 'prov' 3 null 0"},
      {8, {&c, &u, &p, &s, &d, &v, &a},
       L"bHOuvreNouvelleConnexion 'CNX' 'admin' 'secret' 'srv:4900' 'compta' 'prov' 1 null 0"},
      {9, {&c, &u, &p, &s, &d, &v, &a, &e},
       L"bHOuvreNouvelleConnexion 'CNX' 'admin' 'secret' 'srv:4900' 'compta' 'prov' 1 'Timeout=5' 0"},
      {10, {&c, &u, &p, &s, &d, &v, &a, &e, &o},
       L"bHOuvreNouvelleConnexion 'CNX' 'admin' 'secret' 'srv:4900' 'compta' 'prov' 1 'Timeout=5' 2"},
  };
  // Both names run through the same eleven rows, so a change made to one of them alone fails here,
  // with the name and syntax in the message.
  for (const char* pszFonction : {"HOuvreConnexion", "HConnectionOpen"})
    for (const Cas& k : tabOuvre)
      EXPECT_EQ(sAppelle(pszFonction, k.nSyntaxe, k.tab), k.pszAttendu) << pszFonction << " " << k.nSyntaxe;
  // The numbering does not follow that of HOuvreConnexion: there is no form with the name alone,
  // so syntax 0 already carries the extended information, and the long forms, 2 to 5, have the
  // database.
  const std::vector<Cas> tabDecrit = {
      {0, {&c, &e}, L"bHDecritConnexion 'CNX' null null null null null 3 'Timeout=5' 0"},
      {1, {&c, &e, &a}, L"bHDecritConnexion 'CNX' null null null null null 1 'Timeout=5' 0"},
      {2, {&c, &u, &p, &s, &d, &v}, L"bHDecritConnexion 'CNX' 'admin' 'secret' 'srv:4900' 'compta' 'prov' 3 null 0"},
      {3, {&c, &u, &p, &s, &d, &v, &a}, L"bHDecritConnexion 'CNX' 'admin' 'secret' 'srv:4900' 'compta' 'prov' 1 null 0"},
      {4, {&c, &u, &p, &s, &d, &v, &a, &e},
       L"bHDecritConnexion 'CNX' 'admin' 'secret' 'srv:4900' 'compta' 'prov' 1 'Timeout=5' 0"},
      {5, {&c, &u, &p, &s, &d, &v, &a, &e, &o},
       L"bHDecritConnexion 'CNX' 'admin' 'secret' 'srv:4900' 'compta' 'prov' 1 'Timeout=5' 2"},
  };
  for (const Cas& k : tabDecrit)
    EXPECT_EQ(sAppelle("HDecritConnexion", k.nSyntaxe, k.tab), k.pszAttendu) << "HDecritConnexion " << k.nSyntaxe;
  const wchar_t* t = L"CLIENT";
  // Each syntax adds one argument at the end of the previous one. The final [0] shows that a call
  // with at most seven arguments passes no extra values.
  const std::vector<Cas> tabConnecte = {
      {0, {&t}, L"bHConnecte 'CLIENT' null null null null 3 0 [0]"},
      {1, {&t, &u}, L"bHConnecte 'CLIENT' 'admin' null null null 3 0 [0]"},
      {2, {&t, &u, &p}, L"bHConnecte 'CLIENT' 'admin' 'secret' null null 3 0 [0]"},
      {3, {&t, &u, &p, &s}, L"bHConnecte 'CLIENT' 'admin' 'secret' 'srv:4900' null 3 0 [0]"},
      {4, {&t, &u, &p, &s, &v}, L"bHConnecte 'CLIENT' 'admin' 'secret' 'srv:4900' 'prov' 3 0 [0]"},
      {5, {&t, &u, &p, &s, &v, &a}, L"bHConnecte 'CLIENT' 'admin' 'secret' 'srv:4900' 'prov' 1 0 [0]"},
      {6, {&t, &u, &p, &s, &v, &a, &o}, L"bHConnecte 'CLIENT' 'admin' 'secret' 'srv:4900' 'prov' 1 2 [0]"},
  };
  for (const Cas& k : tabConnecte)
    EXPECT_EQ(sAppelle("HConnecte", k.nSyntaxe, k.tab), k.pszAttendu) << "HConnecte " << k.nSyntaxe;
  EXPECT_EQ(sAppelle("HFermeConnexion", 0, {&c}), L"bHFermeConnexion 'CNX'");
  EXPECT_EQ(sAppelle("HConnectionClose", 0, {&c}), L"bHFermeConnexion 'CNX'");
  // The two names are different texts so that the line proves their order is kept: 'CLIENT' first,
  // then 'CNX'.
  EXPECT_EQ(sAppelle("HChangeConnexion", 0, {&f, &c}), L"bHChangeConnexion 'CLIENT' 'CNX'");
  EXPECT_EQ(sAppelle("HReconnecte", 0, {}), L"bHReconnecte");
  // Syntax 0 has the number alone, and the connection name reaches the engine as null. In syntax 1
  // the name comes first and the number moves to the second place.
  EXPECT_EQ(sAppelle("HSimuleReseau", 0, {&a}), L"bHSimuleReseau null 1");
  EXPECT_EQ(sAppelle("HSimuleReseau", 1, {&c, &a}), L"bHSimuleReseau 'CNX' 1");
  const wchar_t* l = L";";
  const wchar_t* k = L"|";
  const wchar_t* x = L"trace";
  // HListeConnexion without arguments asks the short call with 256. Its other forms use the Ex
  // call, where a missing separator becomes a line end for the first and a tab for the second:
  // giving ';' alone yields ';' and then a tab.
  const std::vector<std::pair<const char*, Cas>> tabTextes = {
      {"HListeConnexion", {0, {}, L"bHListeConnexion 256"}},
      {"HListeConnexion", {1, {&o}, L"bHListeConnexionEx 2 '\r\n' '\t'"}},
      {"HListeConnexion", {2, {&o, &l}, L"bHListeConnexionEx 2 ';' '\t'"}},
      {"HListeConnexion", {3, {&o, &l, &k}, L"bHListeConnexionEx 2 ';' '|'"}},
      {"HListeProvider", {0, {}, L"bHListeProvider"}},
      {"HListeUtilisateurConnecte", {0, {&c}, L"bHListeUtilisateurConnecte 'CNX' null null"}},
      {"HListeUtilisateurConnecte", {1, {&c, &d}, L"bHListeUtilisateurConnecte 'CNX' 'compta' null"}},
      {"HListeUtilisateurConnecte", {2, {&c, &d, &f}, L"bHListeUtilisateurConnecte 'CNX' 'compta' 'CLIENT'"}},
      {"HDiagnostiqueConnexion", {0, {&c}, L"bHDiagnostiqueConnexion 'CNX' null 0"}},
      {"HDiagnostiqueConnexion", {1, {&c, &x}, L"bHDiagnostiqueConnexion 'CNX' 'trace' 0"}},
      {"HDiagnostiqueConnexion", {2, {&c, &o}, L"bHDiagnostiqueConnexion 'CNX' null 2"}},
      {"HDiagnostiqueConnexion", {3, {&c, &x, &o}, L"bHDiagnostiqueConnexion 'CNX' 'trace' 2"}},
  };
  // Each function in this table must hand back a text, because the loop checks the machine's text
  // after each row and the count of releases after the loop.
  for (const auto& [pszFonction, k2] : tabTextes) {
    EXPECT_EQ(sAppelle(pszFonction, k2.nSyntaxe, k2.tab), k2.pszAttendu) << pszFonction << " " << k2.nSyntaxe;
    EXPECT_EQ(m_clVM.m_nCode, 121u);
    EXPECT_EQ(m_clVM.m_sTexte, L"CNX\tprov");
  }
  // One release for each row, 12 in this table. The counter runs over the whole test, so the
  // equality also shows that the opening, describing and closing calls above released nothing.
  EXPECT_EQ(m_clContexte.m_nLiberes, static_cast<int>(tabTextes.size()));
  // The engine's operation has another name than the language's function, and the omitted number
  // reaches it as 0.
  EXPECT_EQ(sAppelle("HQualiteConnexion", 0, {&c}), L"bHDebitConnexion 'CNX' 0");
  EXPECT_EQ(m_clVM.m_nCode, 9u);
  // The value comes from the engine's output parameter, not from its boolean answer, which would
  // give 1.
  EXPECT_EQ(m_clVM.m_llValeur, 16384);
}

TEST_F(ComposanteQB7Connexions, AUserOrPasswordGivenAsNullReachesTheEngineAsNull) {
  const wchar_t* c = L"CNX";
  // The pointer given for the user is not null. The null expected in the lines below comes from
  // the machine's list of Null arguments, which the stub has to consult.
  const wchar_t* u = L"";
  const wchar_t* p = L"";
  const wchar_t* s = L"srv:4900";
  const wchar_t* v = L"prov";
  const wchar_t* d = L"compta";
  // Both Null: null user, password and database, access 3.
  m_clVM.m_tabArgumentsNull = {2, 3};
  // Positions count from 1: the name is 1, the user 2 and the password 3. The null in the fifth
  // text is there for another reason, as syntax 3 has no database at all.
  EXPECT_EQ(sAppelle("HOuvreConnexion", 3, {&c, &u, &p, &s, &v}),
            L"bHOuvreNouvelleConnexion 'CNX' null null 'srv:4900' null 'prov' 3 null 0");
  EXPECT_EQ(m_clVM.m_llValeur, 1);
  // The list of Null arguments is still the one set for the previous call. It fits here too, since
  // user and password are again arguments 2 and 3.
  EXPECT_EQ(sAppelle("HDecritConnexion", 2, {&c, &u, &p, &s, &d, &v}),
            L"bHDecritConnexion 'CNX' null null 'srv:4900' 'compta' 'prov' 3 null 0");
  // Only the password Null: the empty user stays an empty text.
  m_clVM.m_tabArgumentsNull = {3};
  EXPECT_EQ(sAppelle("HOuvreConnexion", 7, {&c, &u, &p, &s, &d, &v}),
            L"bHOuvreNouvelleConnexion 'CNX' '' null 'srv:4900' 'compta' 'prov' 3 null 0");
  // Neither: empty texts pass as empty texts.
  m_clVM.m_tabArgumentsNull.clear();
  EXPECT_EQ(sAppelle("HOuvreConnexion", 3, {&c, &u, &p, &s, &v}),
            L"bHOuvreNouvelleConnexion 'CNX' '' '' 'srv:4900' null 'prov' 3 null 0");
  // The extended-information forms ask nothing of the machine about Null.
  const wchar_t* e = L"x";
  // The calls above have left their questions in this list, so it is emptied before the two calls
  // that must add none.
  m_clVM.m_tabNullsLus.clear();
  // The extended information is argument 2 here, the position of the user in the long forms. The
  // lines these two calls return are not checked; only the list of questions matters.
  sAppelle("HOuvreConnexion", 1, {&c, &e});
  sAppelle("HDecritConnexion", 0, {&c, &e});
  EXPECT_TRUE(m_clVM.m_tabNullsLus.empty());
}

TEST_F(ComposanteQB7Connexions, HConnecteWithNineArgumentsPassesTheLastTwoAsTexts) {
  const wchar_t* t = L"*";
  const wchar_t* u = L"";
  const wchar_t* p = L"";
  const wchar_t* s = L"src";
  const wchar_t* v = L"prov";
  int a = 3;
  int o = 1;
  // Makes the first entry of m_tabArguments stand for argument 8 and the second for argument 9.
  m_clVM.m_nPremierArgument = 8;
  m_clVM.m_tabArguments = {test::AnyTexte(L"Mode=Share"), test::AnyTexte(L"Cache=1")};
  m_clVM.m_tabArgumentsNull = {2, 3};
  // The final 9 is the number of arguments in the call. Seven are in the table, so the stub has 9
  // - 7 = 2 left to ask the machine for, which the line shows as [2].
  EXPECT_EQ(sAppelle("HConnecte", 6, {&t, &u, &p, &s, &v, &a, &o}, 9),
            L"bHConnecte '*' null null 'src' 'prov' 3 1 [2] 'Mode=Share' 'Cache=1'");
  // The extra values are asked for by their position in the whole call, in rising order and once
  // each.
  EXPECT_EQ(m_clVM.m_tabArgumentsLus, (std::vector<int>{8, 9}));
  // A value that cannot be read: false, nothing asked of the engine, no
  // error raised.
  m_clVM.m_tabArguments.pop_back();
  // Argument 8 can still be read but 9 is gone. One unreadable value is enough to give up the
  // call: the engine does not receive a shortened list.
  EXPECT_EQ(sAppelle("HConnecte", 6, {&t, &u, &p, &s, &v, &a, &o}, 9), L"(none)");
  EXPECT_EQ(m_clVM.m_llValeur, 0);
  EXPECT_EQ(m_clComposante.pclGetError()->nGetUserErrorCode(), 0u);
}

// The extra values are converted as the machine converts a value to a
// text: a conversion that succeeds with a remark (a number, a buffer whose
// last bytes make no whole character) still gives its text, and only one
// that fails ends the call.
TEST_F(ComposanteQB7Connexions, HConnecteTakesTheTextOfEveryConversionThatSucceeds) {
  // Not named again in this test: it acts by being alive, so it has to be created before the calls
  // and stay in scope until the last one.
  test::CMachineConversionLiee clConversion;
  const wchar_t* t = L"*";
  const wchar_t* u = L"u";
  const wchar_t* p = L"p";
  const wchar_t* s = L"src";
  const wchar_t* v = L"prov";
  int a = 3;
  int o = 0;
  // "A" in four bytes, then one byte that is no whole character.
  const unsigned char abyOctets[] = {0x41, 0, 0, 0, 0x42};
  m_clVM.m_nPremierArgument = 8;
  m_clVM.m_tabArguments = {test::AnyEntier32(7), test::AnyBinaire(CKLBIN(abyOctets, 5))};
  EXPECT_EQ(sAppelle("HConnecte", 6, {&t, &u, &p, &s, &v, &a, &o}, 9),
            L"bHConnecte '*' 'u' 'p' 'src' 'prov' 3 0 [2] '7' 'A'");
  EXPECT_EQ(m_clVM.m_llValeur, 1);
  // A value that gives no text: false, the engine not asked.
  m_clVM.m_tabArguments = {test::AnyEntier32(7), CAny()};
  EXPECT_EQ(sAppelle("HConnecte", 6, {&t, &u, &p, &s, &v, &a, &o}, 9), L"(none)");
  EXPECT_EQ(m_clVM.m_llValeur, 0);
}

TEST_F(ComposanteQB7Connexions, FailuresHandTheErrorOverAndNoContextCallsNothing) {
  const wchar_t* c = L"CNX";
  m_clContexte.m_bReponse = false;
  // The error is placed in the context, not in the component, so finding 72901 in the component
  // later proves that the stub carried it over.
  m_clContexte.m_clErreur.SetUserError(&gstMyModuleInfo7, 72901);
  m_clContexte.m_clErreur.SetErrorLevel(CXError::ERRORLEVEL_2);
  // The engine is reached as in a success; only its answer differs. The result is then 0, and the
  // error is taken from the context.
  EXPECT_EQ(sAppelle("HOuvreConnexion", 0, {&c}), L"bHOuvreConnexion 'CNX'");
  EXPECT_EQ(m_clVM.m_nCode, 1u);
  EXPECT_EQ(m_clVM.m_llValeur, 0);
  EXPECT_EQ(m_clComposante.pclGetError()->nGetUserErrorCode(), 72901u);
  // A failed list: empty, the engine's text still freed; a failed
  // measurement: 0 whatever the engine wrote.
  sAppelle("HListeProvider", 0, {});
  // The engine did write a text here, as T fills it before answering. The machine must receive
  // none of it, while the release counted next still takes place.
  EXPECT_EQ(m_clVM.m_sTexte, L"(null)");
  EXPECT_EQ(m_clContexte.m_nLiberes, 1);
  sAppelle("HQualiteConnexion", 0, {&c});
  // bHDebitConnexion has written 16384 by then, so 0 shows that the stub looks at the answer
  // before it uses the figure.
  EXPECT_EQ(m_clVM.m_llValeur, 0);
  m_clVM.m_piContexte = nullptr;
  // The engine is made willing to succeed again, so the zeros below can only come from the missing
  // context and not from a refused call.
  m_clContexte.m_bReponse = true;
  EXPECT_EQ(sAppelle("HFermeConnexion", 0, {&c}), L"(none)");
  EXPECT_EQ(m_clVM.m_llValeur, 0);
  EXPECT_EQ(sAppelle("HQualiteConnexion", 0, {&c}), L"(none)");
  EXPECT_EQ(m_clVM.m_llValeur, 0);
}

}  // namespace
}  // namespace vj

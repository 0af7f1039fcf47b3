// The list and description functions of the language through their stubs:
// what reaches the engine context for the omitted arguments, a Null
// password told from an empty one, the engine's text copied and freed on
// every path, and the second connection of the links.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

#include "db/component/CComposanteQuillbase.h"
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

// An engine context that writes each call as one line and answers its
// text (null: none) in a block of the C allocator.
class CContexteListesQB7 final : public test::CContexteEnregistreurQB7 {
 public:
  // The overrides all end here: the call line replaces the previous one in m_sAppel, so only the
  // last engine call of a stub can be read back. Functions that return no text pass null for pp.
  bool J(wchar_t** pp, const std::wstring& s) {
    m_sAppel = s;
    // With m_pszTexte null, *pp is left as the caller set it; it is not cleared.
    if (pp != nullptr && m_pszTexte != nullptr) {
      // The count includes the terminator: the default text has 4 characters, so 5 are allocated
      // and copied. An empty text still takes a block of one character, which gives the caller
      // something to free.
      const std::size_t n = std::wcslen(m_pszTexte) + 1;
      *pp = static_cast<wchar_t*>(std::malloc(n * sizeof(wchar_t)));
      std::wmemcpy(*pp, m_pszTexte, n);
    }
    // The answer plays no part in filling *pp, so a false answer can come with an allocated text.
    // The failure case of the last test depends on this to check that the block is freed even
    // then.
    return m_bReponse;
  }
  bool bHListeFichier(wchar_t** pp, int o) override { return J(pp, L"bHListeFichier " + sNum(o)); }
  bool bHListeFichier(wchar_t** pp, const wchar_t* a, const wchar_t* b, unsigned int o) override {
    return J(pp, L"bHListeFichier " + sArg(a) + L" " + sArg(b) + L" " + sNum(o));
  }
  // The access is written before the options, so a line ending in "1 64" means access 1 and
  // options 64. Swapping the two would break the expected lines of syntaxes 6 to 8.
  bool bHListeFichierNA(wchar_t** pp, const wchar_t* u, const wchar_t* p, const wchar_t* s, const wchar_t* f, int a,
                        unsigned int o) override {
    return J(pp, L"bHListeFichierNA " + sArg(u) + L" " + sArg(p) + L" " + sArg(s) + L" " + sArg(f) + L" " +
                     sNum(a) + L" " + sNum(o));
  }
  bool bHListeCle(wchar_t** pp, const wchar_t* f, unsigned int o) override {
    return J(pp, L"bHListeCle " + sArg(f) + L" " + sNum(o));
  }
  bool bHListeCle(wchar_t** pp, const wchar_t* f, const wchar_t* a, const wchar_t* b, unsigned int o) override {
    return J(pp, L"bHListeCle " + sArg(f) + L" " + sArg(a) + L" " + sArg(b) + L" " + sNum(o));
  }
  bool bHListeRubrique(wchar_t** pp, const wchar_t* f, int o) override {
    return J(pp, L"bHListeRubrique " + sArg(f) + L" " + sNum(o));
  }
  bool bHListeRubrique(wchar_t** pp, const wchar_t* f, const wchar_t* a, const wchar_t* b, unsigned int o) override {
    return J(pp, L"bHListeRubrique " + sArg(f) + L" " + sArg(a) + L" " + sArg(b) + L" " + sNum(o));
  }
  // The record is only compared with null and written as 1 or 0, never dereferenced, so a test can
  // pass an address with no object behind it.
  bool bHListeRubriqueDino(wchar_t** pp, void* r, int o) override {
    return J(pp, L"bHListeRubriqueDino " + sNum(r != nullptr) + L" " + sNum(o));
  }
  bool bHListeLiaison(wchar_t** pp, const wchar_t* f, const wchar_t* a, const wchar_t* b, unsigned int o) override {
    return J(pp, L"bHListeLiaison " + sArg(f) + L" " + sArg(a) + L" " + sArg(b) + L" " + sNum(o));
  }
  bool bHListeREP(wchar_t** pp, const wchar_t* a, const wchar_t* b, const wchar_t* c, unsigned int o) override {
    return J(pp, L"bHListeREP " + sArg(a) + L" " + sArg(b) + L" " + sArg(c) + L" " + sNum(o));
  }
  bool bHListeAnalyse(wchar_t** pp, const wchar_t* a, const wchar_t* b) override {
    return J(pp, L"bHListeAnalyse " + sArg(a) + L" " + sArg(b));
  }
  bool bHInfoRubrique(wchar_t** pp, const wchar_t* f, const wchar_t* i) override {
    return J(pp, L"bHInfoRubrique " + sArg(f) + L" " + sArg(i));
  }
  // The same name is written as for the text overload; the quotes tell them apart. A text gives
  // 'src', a number gives a bare 2, so a stub that picked the wrong overload would fail the
  // comparison.
  bool bHInfoRubrique(wchar_t** pp, const wchar_t* f, int x) override {
    return J(pp, L"bHInfoRubrique " + sArg(f) + L" " + sNum(x));
  }
  // The second key comes before the link name. The two-argument form of the language therefore has
  // to leave a null in the middle: 'src' null 'CLIENT'.
  bool bHAjouteLiaisonAna(const wchar_t* k, const wchar_t* k2, const wchar_t* l) override {
    return J(nullptr, L"bHAjouteLiaisonAna " + sArg(k) + L" " + sArg(k2) + L" " + sArg(l));
  }
  bool bHSupprimeLiaison(const wchar_t* k, const wchar_t* k2, IQBLinkDescription* d) override {
    return J(nullptr, L"bHSupprimeLiaison " + sArg(k) + L" " + sArg(k2) + L" " + sNum(d != nullptr));
  }
  // The pointer is not owned and is read again at each call, so whatever a test assigns must
  // outlive its calls; string literals do.
  const wchar_t* m_pszTexte = L"A\r\nB";
};

using ComposanteQB7Listes = test::CAppelsQB7<CContexteListesQB7>;

// Each row calls one syntax and compares the whole engine line. An omitted option arrives as 256
// in most lists, 512 in the form with a provider (whose omitted access is 3) and 0 in HListeREP,
// while omitted texts arrive as null.
TEST_F(ComposanteQB7Listes, OmittedArgumentsReachTheEngineAsTheirFixedValues) {
  const wchar_t* f = L"CLIENT";
  const wchar_t* a = L"ana.vjd";
  const wchar_t* b = L"pw";
  const wchar_t* c = L"src";
  const wchar_t* d = L"VornixXML";
  // Written in decimal as 64, which differs from the fixed values 256, 512 and 0, so an option
  // that was given cannot be mistaken for one filled in by the stub.
  int o = 0x40;
  int x = 2;
  int nAcces = 1;
  void* pRecord = reinterpret_cast<void*>(0x10);
  void* pDescription = nullptr;
  struct Cas {
    const char* pszFonction;
    int nSyntaxe;
    // The entries are addresses of the arguments, not their values: a text is passed as the
    // address of its pointer. The variables above must therefore stay alive until the loop has
    // run.
    std::vector<void*> tab;
    const wchar_t* pszAttendu;
  } const kCas[] = {
      {"HListeFichier", 0, {}, L"bHListeFichier 256"},
      {"HListeFichier", 1, {&o}, L"bHListeFichier 64"},
      {"HListeFichier", 2, {&a}, L"bHListeFichier 'ana.vjd' null 256"},
      {"HListeFichier", 3, {&a, &o}, L"bHListeFichier 'ana.vjd' null 64"},
      {"HListeFichier", 4, {&a, &b}, L"bHListeFichier 'ana.vjd' 'pw' 256"},
      {"HListeFichier", 5, {&a, &b, &o}, L"bHListeFichier 'ana.vjd' 'pw' 64"},
      {"HListeFichier", 6, {&a, &b, &c, &d}, L"bHListeFichierNA 'ana.vjd' 'pw' 'src' 'VornixXML' 3 512"},
      {"HListeFichier", 7, {&a, &b, &c, &d, &nAcces}, L"bHListeFichierNA 'ana.vjd' 'pw' 'src' 'VornixXML' 1 512"},
      {"HListeFichier", 8, {&a, &b, &c, &d, &nAcces, &o},
       L"bHListeFichierNA 'ana.vjd' 'pw' 'src' 'VornixXML' 1 64"},
      {"HListeCle", 0, {&f}, L"bHListeCle 'CLIENT' 256"},
      {"HListeCle", 3, {&f, &a, &o}, L"bHListeCle 'CLIENT' 'ana.vjd' null 64"},
      {"HListeCle", 4, {&f, &a, &b}, L"bHListeCle 'CLIENT' 'ana.vjd' 'pw' 256"},
      {"HListeRubrique", 0, {&f}, L"bHListeRubrique 'CLIENT' 256"},
      {"HListeRubrique", 1, {&f, &o}, L"bHListeRubrique 'CLIENT' 64"},
      {"HListeRubrique", 2, {&f, &a}, L"bHListeRubrique 'CLIENT' 'ana.vjd' null 256"},
      {"HListeRubrique", 6, {&pRecord}, L"bHListeRubriqueDino 1 256"},
      {"HListeRubrique", 7, {&pRecord, &o}, L"bHListeRubriqueDino 1 64"},
      {"HListeLiaison", 0, {}, L"bHListeLiaison null null null 256"},
      {"HListeLiaison", 1, {&o}, L"bHListeLiaison null null null 64"},
      {"HListeLiaison", 3, {&f, &o}, L"bHListeLiaison 'CLIENT' null null 64"},
      {"HListeLiaison", 7, {&f, &a, &b, &o}, L"bHListeLiaison 'CLIENT' 'ana.vjd' 'pw' 64"},
      {"HListeREP", 0, {}, L"bHListeREP null null null 0"},
      {"HListeREP", 4, {&a, &b}, L"bHListeREP 'ana.vjd' 'pw' null 0"},
      {"HListeREP", 7, {&a, &b, &c, &o}, L"bHListeREP 'ana.vjd' 'pw' 'src' 64"},
      {"HListeAnalyse", 0, {&a}, L"bHListeAnalyse 'ana.vjd' null"},
      {"HListeAnalyse", 1, {&a, &b}, L"bHListeAnalyse 'ana.vjd' 'pw'"},
      {"HInfoRubrique", 0, {&f, &c}, L"bHInfoRubrique 'CLIENT' 'src'"},
      {"HInfoRubrique", 1, {&f, &x}, L"bHInfoRubrique 'CLIENT' 2"},
      {"HAjouteLiaison", 1, {&c, &f}, L"bHAjouteLiaisonAna 'src' null 'CLIENT'"},
      {"HAjouteLiaison", 0, {&c, &d, &f}, L"bHAjouteLiaisonAna 'src' 'VornixXML' 'CLIENT'"},
      {"HSupprimeLiaison", 3, {&c, &pDescription}, L"bHSupprimeLiaison 'src' null 0"},
  };
  for (const Cas& c1 : kCas) {
    // The function and syntax are added to the message because several rows share a function name,
    // and the engine line alone would not tell which row failed.
    EXPECT_EQ(sAppelle(c1.pszFonction, c1.nSyntaxe, c1.tab), c1.pszAttendu) << c1.pszFonction << " " << c1.nSyntaxe;
  }
}

TEST_F(ComposanteQB7Listes, ANullPasswordIsToldFromAnEmptyOne) {
  const wchar_t* a = L"moi";
  const wchar_t* v = L"";
  const wchar_t* c = L"src";
  const wchar_t* d = L"VornixXML";
  // Positions count from 1, so 2 designates the password. Its text v is empty in both calls; only
  // this setting changes, and the engine receives null in the first and '' in the second, where 0
  // marks no argument as null.
  m_clVM.m_nArgumentNull = 2;
  EXPECT_EQ(sAppelle("HListeFichier", 6, {&a, &v, &c, &d}), L"bHListeFichierNA 'moi' null 'src' 'VornixXML' 3 512");
  EXPECT_EQ(m_clVM.m_tabNullsLus, (std::vector<int>{2}));
  m_clVM.m_nArgumentNull = 0;
  EXPECT_EQ(sAppelle("HListeFichier", 6, {&a, &v, &c, &d}), L"bHListeFichierNA 'moi' '' 'src' 'VornixXML' 3 512");
}

// The steps share one context and m_nLiberes is never reset, so the expected counts run 1, 2, 3.
// Adding or moving a call that returns a text shifts the later ones.
TEST_F(ComposanteQB7Listes, TheEnginesTextIsCopiedAndFreedOnEveryPath) {
  sAppelle("HListeFichier", 0, {});
  EXPECT_EQ(m_clVM.m_nCode, 121u);
  EXPECT_EQ(m_clVM.m_sTexte, L"A\r\nB");
  EXPECT_EQ(m_clContexte.m_nLiberes, 1);
  // An empty text: the empty string, the text still freed.
  m_clContexte.m_pszTexte = L"";
  // A marker that no call here returns, so the next check proves that the result was written again
  // and not left from the first call.
  m_clVM.m_sTexte = L"?";
  sAppelle("HListeFichier", 0, {});
  EXPECT_EQ(m_clVM.m_sTexte, L"(null)");
  EXPECT_EQ(m_clContexte.m_nLiberes, 2);
  // A failure: the text freed, the error handed over, the empty string.
  m_clContexte.m_pszTexte = L"gone";
  m_clContexte.m_bReponse = false;
  // The recording context raises no error by itself when it answers false, so the error has to be
  // in place before the call for the component to have one to take over.
  m_clContexte.m_clErreur.SetUserError(&gstMyModuleInfo7, 72302);
  const wchar_t* f = L"CLIENT";
  sAppelle("HListeCle", 0, {&f});
  EXPECT_EQ(m_clContexte.m_nLiberes, 3);
  // The same record as for the empty text above: "gone" was allocated by the engine but must not
  // reach the language.
  EXPECT_EQ(m_clVM.m_sTexte, L"(null)");
  EXPECT_EQ(m_clComposante.pclGetError()->nGetUserErrorCode(), 72302u);
  // No engine context: the empty string, nothing asked.
  m_clVM.m_piContexte = nullptr;
  int o = 0;
  // HListeCle was the last call recorded, so "(none)" also shows that its line is not carried over
  // into this one.
  EXPECT_EQ(sAppelle("HListeLiaison", 1, {&o}), L"(none)");
}

}  // namespace
}  // namespace vj

// The import and export functions of the language through their stubs:
// what reaches the engine context for the omitted arguments, the older text
// import's result code, and the record texts handed back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "db/component/CComposanteQuillbase.h"
#include "db/lang/FonctionsQB7.h"
#include "db/lang/tests/ContexteEnregistreurQB7.h"
#include "db/lang/tests/MachineComposanteQB7.h"
#include "db/module/CXErrorModule7.h"
#include "include/STKLFonction.h"
#include "tests/support/FakeJaugeExec.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/QBContexteNeutre.h"

namespace vj {
namespace {

using test::sArg;
using test::sNum;

// Reduces the gauge to present or absent, so an expected line never depends on an address that
// changes from run to run.
std::wstring IET_j(const IGaugeControl* pi) { return pi != nullptr ? L"J" : L"-"; }

// An engine context that writes each call it receives as one line.
class CContexteImportExportQB7 final : public test::CContexteEnregistreurQB7 {
 public:
  bool bHImporteTexte(const wchar_t* f, const wchar_t* t, const wchar_t* r, const wchar_t* s, unsigned int o,
                      IGaugeControl* pj) override {
    return J(L"bHImporteTexte " + sArg(f) + L" " + sArg(t) + L" " + sArg(r) + L" " + sArg(s) + L" " +
             sNum(o) + L" " + IET_j(pj));
  }
  // The code goes out through pn before the answer is given, so a call that answers false still
  // delivers m_nCode55. The older import's test relies on this with code 5.
  bool bHImporteTexte_55(int* pn, const wchar_t* f, const wchar_t* t, const wchar_t* r, const wchar_t* s,
                         unsigned int o, IGaugeControl* pj) override {
    *pn = m_nCode55;
    return J(L"bHImporteTexte_55 " + sArg(f) + L" " + sArg(t) + L" " + sArg(r) + L" " + sArg(s) + L" " +
             sNum(o) + L" " + IET_j(pj));
  }
  bool bHImporteXML(const wchar_t* f, const wchar_t* x, const wchar_t* r, const wchar_t* a, unsigned int o,
                    IGaugeControl* pj) override {
    return J(L"bHImporteXML " + sArg(f) + L" " + sArg(x) + L" " + sArg(r) + L" " + sArg(a) + L" " + sNum(o) +
             L" " + IET_j(pj));
  }
  // Logged under its own name so that the table can tell which of the two XML entries was reached.
  // The rows with a gauge expect this one, with a null root when none was passed; the rows without
  // a gauge expect bHImporteXML.
  bool bHImporteXML2(const wchar_t* f, const wchar_t* x, const wchar_t* r, const wchar_t* a, unsigned int o,
                     IGaugeControl* pj, const wchar_t* pszRacine) override {
    return J(L"bHImporteXML2 " + sArg(f) + L" " + sArg(x) + L" " + sArg(r) + L" " + sArg(a) + L" " + sNum(o) +
             L" " + IET_j(pj) + L" " + sArg(pszRacine));
  }
  bool bHImporteJSON(const wchar_t* f, const wchar_t* x, const wchar_t* r, const wchar_t* a, unsigned int o,
                     IGaugeControl* pj) override {
    return J(L"bHImporteJSON " + sArg(f) + L" " + sArg(x) + L" " + sArg(r) + L" " + sArg(a) + L" " + sNum(o) +
             L" " + IET_j(pj));
  }
  bool bHImporteXLS(const wchar_t* f, const wchar_t* x, int n, const wchar_t* r, unsigned int o,
                    IGaugeControl* pj) override {
    return J(L"bHImporteXLS " + sArg(f) + L" " + sArg(x) + L" " + sNum(n) + L" " + sArg(r) + L" " + sNum(o) +
             L" " + IET_j(pj));
  }
  bool bHExporteXML(const wchar_t* f, const wchar_t* x, const wchar_t* r, unsigned int o,
                    IGaugeControl* pj) override {
    return J(L"bHExporteXML " + sArg(f) + L" " + sArg(x) + L" " + sArg(r) + L" " + sNum(o) + L" " + IET_j(pj));
  }
  bool bHExporteJSON(const wchar_t* f, const wchar_t* x, const wchar_t* r, unsigned int o,
                     IGaugeControl* pj) override {
    return J(L"bHExporteJSON " + sArg(f) + L" " + sArg(x) + L" " + sArg(r) + L" " + sNum(o) + L" " + IET_j(pj));
  }
  // The record texts: "<x/>" allocated for the caller, also on failure.
  char* pszTexte() {
    // Five bytes are the four characters and the terminating zero. Each call needs a block of its
    // own, because the block is released after the call and a literal or shared buffer could not
    // be.
    auto* p = static_cast<char*>(std::malloc(5));
    std::memcpy(p, "<x/>", 5);
    return p;
  }
  // The text is set whatever the answer will be, so a false answer still leaves a block to
  // release. The last test counts on that.
  bool bHEnregistrementVersXML(char** pp, const wchar_t* f, const wchar_t* r, unsigned int o) override {
    *pp = pszTexte();
    return J(L"bHEnregistrementVersXML " + sArg(f) + L" " + sArg(r) + L" " + sNum(o));
  }
  bool bHEnregistrementVersJSON(char** pp, const wchar_t* f, const wchar_t* r) override {
    *pp = pszTexte();
    return J(L"bHEnregistrementVersJSON " + sArg(f) + L" " + sArg(r));
  }
  int m_nCode55 = 0;
};

using ComposanteQB7ImportExport = test::CAppelsQB7<CContexteImportExportQB7>;

// The syntax numbers used by the other tests start at zero, so a count of 19 for HImporteXML makes
// 18 the highest valid one, which the argument table below does exercise. Adding a syntax means
// changing the count here as well.
TEST_F(ComposanteQB7ImportExport, TheTablesSyntaxCounts) {
  const struct {
    const char* pszFonction;
    int n;
  } tab[] = {{"HImporteTexte", 9},         {"HImporteTexte_55", 5}, {"HImporteXML", 19},
             {"HImporteJSON", 5},          {"HImporteXLS", 5},      {"HExporteXML", 9},
             {"HExporteJSON", 9},          {"HEnregistrementVersXML", 4}, {"HEnregistrementVersJSON", 3}};
  // The loop goes on after a mismatch, and the streamed name tells which function failed.
  for (const auto& c : tab) EXPECT_EQ(gstTabFonction7[nPositionFonctionQB7(c.pszFonction)].nNbSyntaxe, c.n) << c.pszFonction;
}

// The fixed values differ by function. Omitted options become 1024 for the text, XML and XLS
// imports, 2 for the JSON import and both exports, and 127 for the XML record text. An omitted
// item list becomes '*', and an omitted gauge arrives as null.
TEST_F(ComposanteQB7ImportExport, OmittedArgumentsReachTheEngineAsTheirFixedValues) {
  const wchar_t* f = L"CLIENT";
  const wchar_t* t = L"in.txt";
  const wchar_t* r = L"NOM";
  const wchar_t* a = L"ID";
  const wchar_t* s = L";";
  const wchar_t* x = L"racine";
  // 0x2001 is 8193 in the expected lines, unlike any of the fixed option values, so a passed
  // option cannot be mistaken for an omitted one.
  int o = 0x2001;
  // Differs from the 1 that HImporteXLS syntax 3 expects when the number is omitted.
  int n = 3;
  // The same low half as o with bit 32 set on top. The engine takes an unsigned int, so syntaxes
  // 16 and 18 of HImporteXML expect 8193 and not 4294975489.
  long long ll = 0x100002001LL;
  test::CFakeJaugeExec clJauge;
  IJaugeExec* g = &clJauge;
  struct Cas {
    const char* pszFonction;
    int nSyntaxe;
    // Addresses of the variables that hold the arguments, not the arguments themselves: a string
    // is passed as the address of its pointer. void* drops the type, so each entry must point to
    // the type its syntax reads, and the variables must outlive the calls.
    std::vector<void*> tab;
    const wchar_t* pszAttendu;
  };
  // The syntax number, not the number of arguments, decides what a position means. HImporteXML
  // syntaxes 1 and 3 both take two arguments, but the second is the options in one (null source,
  // 8193) and the source in the other ('in.txt', 1024).
  const std::vector<Cas> tabCas = {
      {"HImporteTexte", 0, {&f, &t}, L"bHImporteTexte 'CLIENT' 'in.txt' '*' ',\x7F\"\x7F\r\n' 1024 -"},
      {"HImporteTexte", 2, {&f, &t, &o, &g}, L"bHImporteTexte 'CLIENT' 'in.txt' '*' ',\x7F\"\x7F\r\n' 8193 J"},
      {"HImporteTexte", 3, {&f, &t, &r}, L"bHImporteTexte 'CLIENT' 'in.txt' 'NOM' ',\x7F\"\x7F\r\n' 1024 -"},
      {"HImporteTexte", 7, {&f, &t, &r, &s, &o}, L"bHImporteTexte 'CLIENT' 'in.txt' 'NOM' ';' 8193 -"},
      {"HImporteTexte_55", 0, {&f, &t}, L"bHImporteTexte_55 'CLIENT' 'in.txt' '*' ',\x7F\"\x7F\r\n' 1024 -"},
      {"HImporteTexte_55", 4, {&f, &t, &r, &s, &o, &g}, L"bHImporteTexte_55 'CLIENT' 'in.txt' 'NOM' ';' 8193 J"},
      {"HImporteXML", 0, {&f}, L"bHImporteXML 'CLIENT' null '*' '*' 1024 -"},
      {"HImporteXML", 1, {&f, &o}, L"bHImporteXML 'CLIENT' null '*' '*' 8193 -"},
      {"HImporteXML", 2, {&f, &o, &g}, L"bHImporteXML2 'CLIENT' null '*' '*' 8193 J null"},
      {"HImporteXML", 3, {&f, &t}, L"bHImporteXML 'CLIENT' 'in.txt' '*' '*' 1024 -"},
      {"HImporteXML", 8, {&f, &t, &r, &o, &g}, L"bHImporteXML2 'CLIENT' 'in.txt' 'NOM' '*' 8193 J null"},
      {"HImporteXML", 9, {&f, &t, &r, &a}, L"bHImporteXML 'CLIENT' 'in.txt' 'NOM' 'ID' 1024 -"},
      {"HImporteXML", 12, {&f, &o, &g, &x}, L"bHImporteXML2 'CLIENT' null '*' '*' 8193 J 'racine'"},
      {"HImporteXML", 15, {&f, &t, &r, &a, &o, &g, &x}, L"bHImporteXML2 'CLIENT' 'in.txt' 'NOM' 'ID' 8193 J 'racine'"},
      {"HImporteXML", 16, {&f, &t, &r, &a, &ll}, L"bHImporteXML 'CLIENT' 'in.txt' 'NOM' 'ID' 8193 -"},
      {"HImporteXML", 18, {&f, &t, &r, &a, &ll, &g}, L"bHImporteXML2 'CLIENT' 'in.txt' 'NOM' 'ID' 8193 J null"},
      {"HImporteJSON", 0, {&f, &t}, L"bHImporteJSON 'CLIENT' 'in.txt' '*' '*' 2 -"},
      {"HImporteJSON", 4, {&f, &t, &r, &a, &o, &g}, L"bHImporteJSON 'CLIENT' 'in.txt' 'NOM' 'ID' 8193 J"},
      {"HImporteXLS", 0, {&f, &t, &n}, L"bHImporteXLS 'CLIENT' 'in.txt' 3 '*' 1024 -"},
      {"HImporteXLS", 1, {&f, &t, &n, &r}, L"bHImporteXLS 'CLIENT' 'in.txt' 3 'NOM' 1024 -"},
      {"HImporteXLS", 3, {&f, &t}, L"bHImporteXLS 'CLIENT' 'in.txt' 1 '*' 1024 -"},
      {"HImporteXLS", 4, {&f, &t, &n, &r, &o, &g}, L"bHImporteXLS 'CLIENT' 'in.txt' 3 'NOM' 8193 J"},
      {"HExporteXML", 0, {&f}, L"bHExporteXML 'CLIENT' null '*' 2 -"},
      {"HExporteXML", 5, {&f, &t, &o, &g}, L"bHExporteXML 'CLIENT' 'in.txt' '*' 8193 J"},
      {"HExporteXML", 6, {&f, &t, &r}, L"bHExporteXML 'CLIENT' 'in.txt' 'NOM' 2 -"},
      {"HExporteJSON", 0, {&f, &o}, L"bHExporteJSON 'CLIENT' null '*' 8193 -"},
      {"HExporteJSON", 2, {&f}, L"bHExporteJSON 'CLIENT' null '*' 2 -"},
      {"HExporteJSON", 3, {&f, &t}, L"bHExporteJSON 'CLIENT' 'in.txt' '*' 2 -"},
      {"HExporteJSON", 6, {&f, &t, &r}, L"bHExporteJSON 'CLIENT' 'in.txt' 'NOM' 2 -"},
      {"HExporteJSON", 8, {&f, &t, &r, &o, &g}, L"bHExporteJSON 'CLIENT' 'in.txt' 'NOM' 8193 J"},
      {"HEnregistrementVersXML", 0, {&f, &r}, L"bHEnregistrementVersXML 'CLIENT' 'NOM' 127"},
      {"HEnregistrementVersXML", 1, {&f}, L"bHEnregistrementVersXML 'CLIENT' '*' 127"},
      {"HEnregistrementVersXML", 2, {}, L"bHEnregistrementVersXML null '*' 127"},
      {"HEnregistrementVersXML", 3, {&f, &r, &o}, L"bHEnregistrementVersXML 'CLIENT' 'NOM' 8193"},
      {"HEnregistrementVersJSON", 0, {}, L"bHEnregistrementVersJSON null '*'"},
      {"HEnregistrementVersJSON", 1, {&f}, L"bHEnregistrementVersJSON 'CLIENT' '*'"},
      {"HEnregistrementVersJSON", 2, {&f, &r}, L"bHEnregistrementVersJSON 'CLIENT' 'NOM'"},
  };
  // One comparison checks the entry reached, the order of its arguments and the values filled in.
  // The syntax number is printed because a function has several rows.
  for (const Cas& c : tabCas)
    EXPECT_EQ(sAppelle(c.pszFonction, c.nSyntaxe, c.tab), c.pszAttendu) << c.pszFonction << " " << c.nSyntaxe;
}

TEST_F(ComposanteQB7ImportExport, TheOlderTextImportAnswersItsCodeAndTwoWithoutAContext) {
  const wchar_t* f = L"CLIENT";
  const wchar_t* t = L"in.txt";
  // Meeting 72312: false, code 5, the error handed over.
  m_clContexte.m_bReponse = false;
  m_clContexte.m_nCode55 = 5;
  m_clContexte.m_clErreur.SetUserError(&gstMyModuleInfo7, 72312);
  m_clContexte.m_clErreur.SetErrorLevel(CXError::ERRORLEVEL_2);
  sAppelle("HImporteTexte_55", 0, {&f, &t});
  EXPECT_EQ(m_clVM.m_nCode, 8u);
  // The function answers the engine's code, not its boolean: 5 comes back although the engine
  // answered false.
  EXPECT_EQ(m_clVM.m_llValeur, 5);
  // The error was set on the context and is read here from the component, which shows that it was
  // carried across.
  EXPECT_EQ(m_clComposante.pclGetError()->nGetUserErrorCode(), 72312u);
  // From here on no engine can be reached, so the values below come from the stubs themselves. The
  // earlier 5 must be overwritten by 2, then that 2 by 0, so a stale value would fail either
  // check.
  m_clVM.m_piContexte = nullptr;
  EXPECT_EQ(sAppelle("HImporteTexte_55", 1, {&f, &t, &t}), L"(none)");
  EXPECT_EQ(m_clVM.m_llValeur, 2);
  // The current import answers plain 0 in the case where the older one answers 2.
  EXPECT_EQ(sAppelle("HImporteTexte", 0, {&f, &t}), L"(none)");
  EXPECT_EQ(m_clVM.m_llValeur, 0);
}

TEST_F(ComposanteQB7ImportExport, TheRecordTextIsCopiedOnSuccessAndTheEnginesTextAlwaysFreed) {
  const wchar_t* f = L"CLIENT";
  sAppelle("HEnregistrementVersXML", 1, {&f});
  EXPECT_EQ(m_clVM.m_nCode, 19u);
  EXPECT_EQ(m_clVM.m_sTexteA, "<x/>");
  EXPECT_EQ(m_clContexte.m_nLiberes, 1);
  // Only the answer changes; the stub still allocates its text, so this call checks the failure
  // path with a real block to release.
  m_clContexte.m_bReponse = false;
  sAppelle("HEnregistrementVersJSON", 1, {&f});
  EXPECT_EQ(m_clVM.m_nCode, 19u);
  EXPECT_EQ(m_clVM.m_sTexteA, "(null)");  // the empty string: no characters
  // The counter runs on from the first call: 2 means one release per call, the failed one
  // included.
  EXPECT_EQ(m_clContexte.m_nLiberes, 2);
}

}  // namespace
}  // namespace vj

// The filter, view and query functions of the language through their
// stubs: what reaches the engine context for the omitted arguments, the
// condition HFiltreContient builds, the trailing values of the builders and
// of the queries, the composite bounds, the texts copied and freed; then
// the filters end to end on a real data file through an engine context.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/component/CComposanteQuillbase.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/items/CItemData.h"
#include "db/lang/FonctionsQB7.h"
#include "db/lang/tests/ContexteEnregistreurQB7.h"
#include "db/lang/tests/MachineComposanteQB7.h"
#include "db/manager/tests/ModulesQBTest.h"
#include "db/module/CXErrorModule7.h"
#include "db/tables/CTableAccess.h"
#include "include/STKLFonction.h"
#include "include/STManipAUB.h"
#include "tests/support/FakeSQL.h"
#include "tests/support/FakeSQLFilter.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/QBContexteNeutre.h"
#include "tests/support/ValeursAny.h"
#include "util/files/IXStream.h"

namespace vj {
namespace {

using test::sArg;
using test::sNum;

// A dynamic value: an integer as its number, a text quoted (an 8-bit one
// with a leading a), null for none.
std::wstring FltT_v(const CAny* pcl) {
  // A null pointer and an empty value print differently: "null" says the stub passed no value at
  // all, "empty" says it passed a value of type code 0. The expected traces rely on that
  // difference for omitted bounds.
  if (pcl == nullptr) return L"null";
  switch (pcl->nGetTypeCode()) {
    case 8: {
      int n = 0;
      pcl->nGetINT(&n);
      return sNum(n);
    }
    case 16:
      return sArg(test::ChaineW(*pcl).pszGet());
    case 19: {
      const char* psz = test::ChaineA(*pcl).pszGet();
      // A null text becomes "" first, because building a std::string from a null pointer is
      // undefined. The bytes are then widened one by one, which reads correctly for plain ASCII
      // texts.
      const std::string s = psz != nullptr ? psz : "";
      return L"a'" + std::wstring(s.begin(), s.end()) + L"'";
    }
    case 0:
      return L"empty";
    default:
      // A type code not handled above prints as its number in angle brackets, so a stub that
      // passes an unexpected type breaks the comparison visibly instead of looking like a value.
      return L"<" + sNum(pcl->nGetTypeCode()) + L">";
  }
}
// The count comes first, then the values, as in "2 ['A',7]". With a count of 0 the pointer is not
// read and the result is "0 []", so pcl may then be null.
std::wstring FltT_vs(unsigned int n, const CAny* pcl) {
  std::wstring s = sNum(n) + L" [";
  for (unsigned int i = 0; i < n; ++i) s += (i != 0 ? L"," : L"") + FltT_v(&pcl[i]);
  return s + L"]";
}
// The prefix keeps the encoding in the trace: u for a wide text, a for an 8-bit one. A stub that
// converted the text on its way to the engine would therefore change the line, even with the same
// characters.
std::wstring FltT_m(const STManipAUB& st) {
  if (st.nType == STManipAUB::kUnicode) return L"u" + sArg(st.pszGetStringW());
  if (st.nType == STManipAUB::kAnsi) {
    const std::string s = st.pszGetStringA();
    return L"a'" + std::wstring(s.begin(), s.end()) + L"'";
  }
  return L"kind" + sNum(st.nType);
}

// An engine context that writes each call as one line, answers m_bReponse
// (a failure with error m_nErreur at level 3) and its text in a block of
// the C allocator.
class CContexteFiltresQB7 final : public test::CContexteEnregistreurQB7 {
 public:
  // Call lines are joined with " | ", the first one replacing the "(none)" marker, so a test can
  // check both which calls were made and their order. A text is returned only by the methods that
  // pass their pp on to here.
  bool J(const std::wstring& s, wchar_t** pp = nullptr) {
    m_sAppel = m_sAppel == L"(none)" ? s : m_sAppel + L" | " + s;
    // The block is handed out before the answer is looked at, so a failing call also gives the
    // caller a text to free. With m_pszTexte null, *pp is left untouched.
    if (pp != nullptr && m_pszTexte != nullptr) {
      // The length counts the terminator, so the copy below carries it along.
      const std::size_t n = std::wcslen(m_pszTexte) + 1;
      *pp = static_cast<wchar_t*>(std::malloc(n * sizeof(wchar_t)));
      std::wmemcpy(*pp, m_pszTexte, n);
    }
    // Both conditions are needed: a false answer with m_nErreur at 0 is a failure that leaves no
    // error in the context.
    if (!m_bReponse && m_nErreur != 0) {
      m_clErreur.SetUserError(&gstMyModuleInfo7, m_nErreur);
      m_clErreur.SetErrorLevel(CXError::ERRORLEVEL_3);
    }
    return m_bReponse;
  }
  // ---- filters
  bool bHActiveFiltre(const wchar_t* f, const wchar_t* k) override {
    return J(L"bHActiveFiltre " + sArg(f) + L" " + sArg(k));
  }
  bool bHDesactiveFiltre(const wchar_t* f, const wchar_t* k) override {
    return J(L"bHDesactiveFiltre " + sArg(f) + L" " + sArg(k));
  }
  bool bHActiveFiltreAuto(const wchar_t* a, const wchar_t* b) override {
    return J(L"bHActiveFiltreAuto " + sArg(a) + L" " + sArg(b));
  }
  bool bHDesactiveFiltreAuto(const wchar_t* a, const wchar_t* b) override {
    return J(L"bHDesactiveFiltreAuto " + sArg(a) + L" " + sArg(b));
  }
  bool bHAnnuleRecherche(const wchar_t* f, const wchar_t* k) override {
    return J(L"bHAnnuleRecherche " + sArg(f) + L" " + sArg(k));
  }
  bool bHFiltre(wchar_t** pp, const wchar_t* f, const wchar_t* k, const CAny* a, const CAny* b,
                const wchar_t* c) override {
    return J(L"bHFiltre " + sArg(f) + L" " + sArg(k) + L" " + FltT_v(a) + L" " + FltT_v(b) + L" " + sArg(c), pp);
  }
  bool bHFiltreAU(wchar_t** pp, const wchar_t* f, const wchar_t* k, const CAny* a, const CAny* b,
                  const STManipAUB& c) override {
    return J(L"bHFiltreAU " + sArg(f) + L" " + sArg(k) + L" " + FltT_v(a) + L" " + FltT_v(b) + L" " + FltT_m(c),
             pp);
  }
  bool bHFiltreConditionAU(wchar_t** pp, const wchar_t* f, const STManipAUB& c) override {
    return J(L"bHFiltreConditionAU " + sArg(f) + L" " + FltT_m(c), pp);
  }
  bool bHFiltreEx(wchar_t** pp, const wchar_t* f, const wchar_t* k, int g, unsigned int n, const CAny* v) override {
    return J(L"bHFiltreEx " + sArg(f) + L" " + sArg(k) + L" " + sNum(g) + L" " + FltT_vs(n, v), pp);
  }
  bool bHFiltreConditionEx(wchar_t** pp, const wchar_t* f, const wchar_t* c, unsigned int o) override {
    return J(L"bHFiltreConditionEx " + sArg(f) + L" " + sArg(c) + L" " + sNum(o), pp);
  }
  // The built key is a number that tells where it came from: 100 times the rank of the
  // construction plus the count of components. A first key of 2 components gives 102, a second key
  // of 1 component gives 201, so the filter call that follows shows which key landed in which
  // bound.
  bool bHConstruitValCleEx(CAny* pcl, const wchar_t* f, const wchar_t* k, int n, const CAny* v, int o) override {
    ++m_nConstructions;
    *pcl = test::AnyEntier32(100 * m_nConstructions + n);
    const bool b = J(L"bHConstruitValCleEx " + sArg(f) + L" " + sArg(k) + L" " + FltT_vs(static_cast<unsigned>(n), v) +
                     L" " + sNum(o));
    // The counter was raised before this test, so it is at least 1 and an m_nEchecConstruction of
    // 0 matches no construction. The call is written to the trace even when it fails. The counter
    // runs on from call to call until the test sets it back to 0.
    return b && m_nConstructions != m_nEchecConstruction;
  }
  // ---- views
  bool bHCreeVue(const wchar_t* v, const wchar_t* f, const wchar_t* r, const wchar_t* t, const wchar_t* c, int m,
                 unsigned int n) override {
    return J(L"bHCreeVue " + sArg(v) + L" " + sArg(f) + L" " + sArg(r) + L" " + sArg(t) + L" " + sArg(c) +
             L" " + sNum(m) + L" " + sNum(n));
  }
  bool bHCreeVueAU(const wchar_t* v, const wchar_t* f, const wchar_t* r, const wchar_t* t, const STManipAUB& c, int m,
                   unsigned int n) override {
    return J(L"bHCreeVueAU " + sArg(v) + L" " + sArg(f) + L" " + sArg(r) + L" " + sArg(t) + L" " + FltT_m(c) +
             L" " + sNum(m) + L" " + sNum(n));
  }
  // The view number answered is fixed at 12, and at 13 in bHCreeVueDeVue_55, so a test can tell
  // that the number came from the engine and from which of the two forms.
  bool bHCreeVue_55(int* pn, const wchar_t* f, const wchar_t* r, const wchar_t* t, const wchar_t* c, int m,
                    unsigned int n) override {
    *pn = 12;
    return J(L"bHCreeVue_55 " + sArg(f) + L" " + sArg(r) + L" " + sArg(t) + L" " + sArg(c) + L" " +
             sNum(m) + L" " + sNum(n));
  }
  bool bHCreeVueDeVue_55(int* pn, int a, int b, unsigned int o, const wchar_t* t) override {
    *pn = 13;
    return J(L"bHCreeVueDeVue_55 " + sNum(a) + L" " + sNum(b) + L" " + sNum(o) + L" " + sArg(t));
  }
  bool bHTrieVue(const wchar_t* v, const wchar_t* r) override { return J(L"bHTrieVue " + sArg(v) + L" " + sArg(r)); }
  bool bHTrieVue_55(int v, int n, bool b) override {
    // The answer of J is dropped: this call succeeds whatever m_bReponse says.
    J(L"bHTrieVue_55 " + sNum(v) + L" " + sNum(n) + L" " + sNum(b));
    return true;
  }
  bool bHFusionneVue(const wchar_t* v, const wchar_t* a, const wchar_t* b, int o, const wchar_t* t, const wchar_t* t2,
                     int m, unsigned int n) override {
    return J(L"bHFusionneVue " + sArg(v) + L" " + sArg(a) + L" " + sArg(b) + L" " + sNum(o) + L" " +
             sArg(t) + L" " + sArg(t2) + L" " + sNum(m) + L" " + sNum(n));
  }
  bool bHExecuteVue(const wchar_t* v, const wchar_t* c) override {
    return J(L"bHExecuteVue " + sArg(v) + L" " + sArg(c));
  }
  bool bHExecuteVueAU(const wchar_t* v, const STManipAUB& c) override {
    return J(L"bHExecuteVueAU " + sArg(v) + L" " + FltT_m(c));
  }
  bool bHDetruitVue(const wchar_t* v) override { return J(L"bHDetruitVue " + sArg(v)); }
  bool bHVueVersFichier(const wchar_t* v) override { return J(L"bHVueVersFichier " + sArg(v)); }
  // ---- queries
  bool bHListeParamRequete(wchar_t** pp, const wchar_t* q, unsigned int o) override {
    return J(L"bHListeParamRequete " + sArg(q) + L" " + sNum(o), pp);
  }
  bool bHExecuteRequeteLocalisation(ILocalisation* l, const wchar_t* q, const wchar_t* c, int m, bool b,
                                    unsigned int n, CAny* v) override {
    // The localisation is written as 0 or 1 for null or not, since an address would differ from
    // run to run. The values after it show their count first, then their contents.
    return J(L"bHExecuteRequeteLocalisation " + sNum(l != nullptr) + L" " + sArg(q) + L" " + sArg(c) + L" " +
             sNum(m) + L" " + sNum(b) + L" " + FltT_vs(n, v));
  }
  bool bHPrepareRequeteVJR(const wchar_t* q, const wchar_t* c, int m) override {
    return J(L"bHPrepareRequeteVJR " + sArg(q) + L" " + sArg(c) + L" " + sNum(m));
  }
  bool bHPrepareRequeteSQL(const wchar_t* q, const wchar_t* c, int m, const wchar_t* t) override {
    return J(L"bHPrepareRequeteSQL " + sArg(q) + L" " + sArg(c) + L" " + sNum(m) + L" " + sArg(t));
  }
  bool bHExecuteRequeteSQL(const wchar_t* q, const wchar_t* c, int m, const wchar_t* t) override {
    return J(L"bHExecuteRequeteSQL " + sArg(q) + L" " + sArg(c) + L" " + sNum(m) + L" " + sArg(t));
  }
  bool bHExecuteRequeteSQLEx(const wchar_t* q, const wchar_t* c, int m, const STManipAUB& t) override {
    return J(L"bHExecuteRequeteSQLEx " + sArg(q) + L" " + sArg(c) + L" " + sNum(m) + L" " + FltT_m(t));
  }
  bool bHOptimiseRequete(const wchar_t* q, unsigned int n, const CAny* v) override {
    return J(L"bHOptimiseRequete " + sArg(q) + L" " + FltT_vs(n, v));
  }
  ITTableau<ICommandeSql*>* piGetAnalyseQueryEdition(const STManipAUB& t) override {
    // The address of m_nAnalyse serves as a non-null result to pass along. There is no array
    // behind it, so it must not be dereferenced.
    return J(L"piGetAnalyseQueryEdition " + FltT_m(t)) ? reinterpret_cast<ITTableau<ICommandeSql*>*>(&m_nAnalyse)
                                                       : nullptr;
  }
  // At 0, a false answer raises no error; any other value becomes the user error code of the
  // failure.
  unsigned int m_nErreur = 0;
  const wchar_t* m_pszTexte = L"NOM";
  int m_nConstructions = 0;
  int m_nEchecConstruction = 0;  // the construction (1-based) that fails
  int m_nAnalyse = 0;
};

// Calls go through sAppelle, which runs a function by its name and syntax number and returns the
// trace left by the recording context. The result is then read from m_clVM and the error from the
// component.
class ComposanteQB7Filtres : public test::CAppelsQB7<CContexteFiltresQB7> {
 protected:
  // A text parameter as the machine passes it: a view of a shared string.
  STManipAUB stTexte(const CXYString<wchar_t>& s) {
    STManipAUB st;
    // The parameter points straight into the buffer of s, so s must outlive it. This is why the
    // tests keep the shared string in a local variable of its own instead of passing a temporary.
    st.pValeur = s.pszGet();
    st.nType = STManipAUB::kUnicode;
    return st;
  }
  // This reads the error of the component, not the m_clErreur of the recording context: it is
  // filled once the stub has handed the engine's error over.
  unsigned int nErreurComposante() { return m_clComposante.pclGetError()->nGetUserErrorCode(); }
};

TEST_F(ComposanteQB7Filtres, OmittedArgumentsReachTheEngineAsTheirFixedValues) {
  const wchar_t* f = L"CLIENT";
  const wchar_t* k = L"NOM";
  const wchar_t* r = L"NOM,VILLE";
  const wchar_t* t = L"+NOM";
  const wchar_t* c = L"CNX";
  const wchar_t* q = L"REQ_Clients";
  const wchar_t* s = L"SELECT 1";
  const CXYString<wchar_t> sCondition(L"VILLE='Lyon'");
  STManipAUB m = stTexte(sCondition);
  CAny clA = test::AnyEntier32(5);
  CAny clB = test::AnyTexte(L"Z");
  // The sample numbers differ from one another so that two swapped arguments would show in the
  // trace. The mode 0x40 appears there in decimal, as 64.
  int nMode = 0x40;
  int nNumero = 3;
  int nOperation = 1;
  int nVue = 4;
  int bFaux = 0;
  struct Cas {
    const char* pszFonction;
    int nSyntaxe;
    // The arguments are passed by address: for a name, the address of the pointer variable; for a
    // value, the CAny itself; for a number, the integer variable. The order is that of the syntax
    // called, and the types must match it, since void* hides any mistake from the compiler.
    std::vector<void*> tab;
    // What the omitted arguments turn into is fixed by these lines: a missing list of items
    // arrives as '*', a missing third argument of the old sort as 1, the other missing texts and
    // bounds as null, and missing modes and numbers as 0. Other values here mean that programs
    // relying on the short forms would behave differently.
    const wchar_t* pszAttendu;
  } const kCas[] = {
      {"HFiltre", 0, {&f, &k, &clA}, L"bHFiltre 'CLIENT' 'NOM' 5 null null"},
      {"HFiltre", 1, {&f, &k, &clA, &clB}, L"bHFiltre 'CLIENT' 'NOM' 5 'Z' null"},
      {"HFiltre", 2, {&f, &k, &clA, &clB, &m}, L"bHFiltreAU 'CLIENT' 'NOM' 5 'Z' u'VILLE='Lyon''"},
      {"HFiltre", 3, {&f, &m}, L"bHFiltreConditionAU 'CLIENT' u'VILLE='Lyon''"},
      {"HActiveFiltre", 0, {}, L"bHActiveFiltre null null"},
      {"HActiveFiltre", 1, {&f}, L"bHActiveFiltre 'CLIENT' null"},
      {"HDesactiveFiltre", 0, {}, L"bHDesactiveFiltre null null"},
      {"HDesactiveFiltre", 1, {&f}, L"bHDesactiveFiltre 'CLIENT' null"},
      {"HActiveFiltreAuto", 0, {&f}, L"bHActiveFiltreAuto 'CLIENT' null"},
      {"HActiveFiltreAuto", 1, {&f, &c}, L"bHActiveFiltreAuto 'CLIENT' 'CNX'"},
      {"HDesactiveFiltreAuto", 0, {&f}, L"bHDesactiveFiltreAuto 'CLIENT' null"},
      {"HDesactiveFiltreAuto", 1, {&f, &c}, L"bHDesactiveFiltreAuto 'CLIENT' 'CNX'"},
      {"HAnnuleRecherche", 0, {}, L"bHAnnuleRecherche null null"},
      {"HAnnuleRecherche", 1, {&f}, L"bHAnnuleRecherche 'CLIENT' null"},
      {"HAnnuleRecherche", 2, {&f, &k}, L"bHAnnuleRecherche 'CLIENT' 'NOM'"},
      // Views.
      {"HCreeVue", 0, {&q, &f}, L"bHCreeVue 'REQ_Clients' 'CLIENT' '*' null null 0 0"},
      {"HCreeVue", 1, {&q, &f, &r}, L"bHCreeVue 'REQ_Clients' 'CLIENT' 'NOM,VILLE' null null 0 0"},
      {"HCreeVue", 2, {&q, &f, &r, &t}, L"bHCreeVue 'REQ_Clients' 'CLIENT' 'NOM,VILLE' '+NOM' null 0 0"},
      {"HCreeVue", 3, {&q, &f, &nMode}, L"bHCreeVue 'REQ_Clients' 'CLIENT' '*' null null 64 0"},
      {"HCreeVue", 4, {&q, &f, &nMode, &nNumero}, L"bHCreeVue 'REQ_Clients' 'CLIENT' '*' null null 64 3"},
      {"HCreeVue", 5, {&q, &f, &r, &nMode}, L"bHCreeVue 'REQ_Clients' 'CLIENT' 'NOM,VILLE' null null 64 0"},
      {"HCreeVue", 6, {&q, &f, &r, &nMode, &nNumero}, L"bHCreeVue 'REQ_Clients' 'CLIENT' 'NOM,VILLE' null null 64 3"},
      {"HCreeVue", 7, {&q, &f, &r, &t, &nMode}, L"bHCreeVue 'REQ_Clients' 'CLIENT' 'NOM,VILLE' '+NOM' null 64 0"},
      {"HCreeVue", 8, {&q, &f, &r, &t, &nMode, &nNumero},
       L"bHCreeVue 'REQ_Clients' 'CLIENT' 'NOM,VILLE' '+NOM' null 64 3"},
      {"HCreeVue", 9, {&q, &f, &r, &t, &m}, L"bHCreeVueAU 'REQ_Clients' 'CLIENT' 'NOM,VILLE' '+NOM' u'VILLE='Lyon'' 0 0"},
      {"HCreeVue", 10, {&q, &f, &r, &t, &m, &nMode},
       L"bHCreeVueAU 'REQ_Clients' 'CLIENT' 'NOM,VILLE' '+NOM' u'VILLE='Lyon'' 64 0"},
      {"HCreeVue", 11, {&q, &f, &r, &t, &m, &nMode, &nNumero},
       L"bHCreeVueAU 'REQ_Clients' 'CLIENT' 'NOM,VILLE' '+NOM' u'VILLE='Lyon'' 64 3"},
      {"HCreeVue_55", 0, {&f}, L"bHCreeVue_55 'CLIENT' '*' null null 0 0"},
      {"HCreeVue_55", 3, {&f, &r, &t, &s}, L"bHCreeVue_55 'CLIENT' 'NOM,VILLE' '+NOM' 'SELECT 1' 0 0"},
      {"HCreeVue_55", 5, {&f, &r, &t, &s, &nMode, &nNumero},
       L"bHCreeVue_55 'CLIENT' 'NOM,VILLE' '+NOM' 'SELECT 1' 64 3"},
      {"HCreeVue_55", 6, {&nVue, &nNumero, &nOperation}, L"bHCreeVueDeVue_55 4 3 1 null"},
      {"HCreeVue_55", 7, {&nVue, &nNumero, &nOperation, &r}, L"bHCreeVueDeVue_55 4 3 1 'NOM,VILLE'"},
      {"HTrieVue", 0, {}, L"bHTrieVue null null"},
      {"HTrieVue", 1, {&q}, L"bHTrieVue 'REQ_Clients' null"},
      {"HTrieVue", 2, {&q, &t}, L"bHTrieVue 'REQ_Clients' '+NOM'"},
      {"HTrieVue", 3, {&nVue, &nNumero}, L"bHTrieVue_55 4 3 1"},
      {"HTrieVue", 4, {&nVue, &nNumero, &bFaux}, L"bHTrieVue_55 4 3 0"},
      {"HTriVue", 2, {&q, &t}, L"bHTrieVue 'REQ_Clients' '+NOM'"},
      {"HTriVue", 3, {&nVue, &nNumero}, L"bHTrieVue_55 4 3 1"},
      {"HFusionneVue", 0, {&q, &f, &k, &nOperation, &r},
       L"bHFusionneVue 'REQ_Clients' 'CLIENT' 'NOM' 1 'NOM,VILLE' null 0 0"},
      {"HFusionneVue", 3, {&q, &f, &k, &nOperation, &r, &t, &nMode, &nNumero},
       L"bHFusionneVue 'REQ_Clients' 'CLIENT' 'NOM' 1 'NOM,VILLE' '+NOM' 64 3"},
      {"HExecuteVue", 0, {}, L"bHExecuteVue null null"},
      {"HExecuteVue", 1, {&q}, L"bHExecuteVue 'REQ_Clients' null"},
      {"HExecuteVue", 2, {&q, &m}, L"bHExecuteVueAU 'REQ_Clients' u'VILLE='Lyon''"},
      {"HDetruitVue", 0, {}, L"bHDetruitVue null"},
      {"HDetruitVue", 1, {&q}, L"bHDetruitVue 'REQ_Clients'"},
      {"HVueVersFichier", 0, {&q}, L"bHVueVersFichier 'REQ_Clients'"},
      // Queries: a new execution, without localisation.
      {"HExecuteRequete", 0, {&q}, L"bHExecuteRequeteLocalisation 0 'REQ_Clients' null 0 1 0 []"},
      {"HExecuteRequete", 1, {&q, &nMode}, L"bHExecuteRequeteLocalisation 0 'REQ_Clients' null 64 1 0 []"},
      {"HExecuteRequete", 2, {&q, &c}, L"bHExecuteRequeteLocalisation 0 'REQ_Clients' 'CNX' 0 1 0 []"},
      {"HExecuteRequete", 3, {&q, &c, &nMode}, L"bHExecuteRequeteLocalisation 0 'REQ_Clients' 'CNX' 64 1 0 []"},
      {"HPrepareRequete", 0, {&q, &c}, L"bHPrepareRequeteVJR 'REQ_Clients' 'CNX' 0"},
      {"HPrepareRequete", 1, {&q, &c, &nMode}, L"bHPrepareRequeteVJR 'REQ_Clients' 'CNX' 64"},
      {"HPrepareRequeteSQL", 0, {&q, &c, &s}, L"bHPrepareRequeteSQL 'REQ_Clients' 'CNX' 0 'SELECT 1'"},
      {"HPrepareRequeteSQL", 1, {&q, &c, &nMode, &s}, L"bHPrepareRequeteSQL 'REQ_Clients' 'CNX' 64 'SELECT 1'"},
      // Without text: the query prepared under that name.
      {"HExecuteRequeteSQL", 0, {&q}, L"bHExecuteRequeteSQL 'REQ_Clients' null 0 null"},
      {"HExecuteRequeteSQL", 1, {&q, &m}, L"bHExecuteRequeteSQLEx 'REQ_Clients' null 0 u'VILLE='Lyon''"},
      {"HExecuteRequeteSQL", 2, {&q, &nMode, &m}, L"bHExecuteRequeteSQLEx 'REQ_Clients' null 64 u'VILLE='Lyon''"},
      {"HExecuteRequeteSQL", 3, {&q, &c, &m}, L"bHExecuteRequeteSQLEx 'REQ_Clients' 'CNX' 0 u'VILLE='Lyon''"},
      {"HExecuteRequeteSQL", 4, {&q, &c, &nMode, &m},
       L"bHExecuteRequeteSQLEx 'REQ_Clients' 'CNX' 64 u'VILLE='Lyon''"},
      {"HOptimiseRequete", 0, {&q}, L"bHOptimiseRequete 'REQ_Clients' 0 []"},
      {"HListeParamRequete", 0, {&q}, L"bHListeParamRequete 'REQ_Clients' 0"},
      {"piGetQuery", 0, {&m}, L"piGetAnalyseQueryEdition u'VILLE='Lyon''"},
  };
  for (const Cas& c1 : kCas) {
    // The function name and the syntax number are added to the message, because the loop would
    // otherwise report the same source line for whichever case failed.
    EXPECT_EQ(sAppelle(c1.pszFonction, c1.nSyntaxe, c1.tab), c1.pszAttendu) << c1.pszFonction << " " << c1.nSyntaxe;
  }
}

TEST_F(ComposanteQB7Filtres, ResultsComeBackInTheirShapes) {
  const wchar_t* f = L"CLIENT";
  const wchar_t* k = L"NOM";
  CAny clA = test::AnyEntier32(5);
  // A filter: the engine's text, copied, then freed.
  sAppelle("HFiltre", 0, {&f, &k, &clA});
  EXPECT_EQ(m_clVM.m_nCode, 121u);
  EXPECT_EQ(m_clVM.m_sTexte, L"NOM");
  // One block was handed out by J and one was freed: the result was copied before the free, since
  // the text is still readable in m_clVM.
  EXPECT_EQ(m_clContexte.m_nLiberes, 1);
  // The old view forms answer the view's number.
  sAppelle("HCreeVue_55", 0, {&f});
  EXPECT_EQ(m_clVM.m_nCode, 8u);
  // 12 is the number the recording bHCreeVue_55 writes through its first parameter.
  EXPECT_EQ(m_clVM.m_llValeur, 12);
  // The old sort changes nothing but the access used last: true.
  int nVue = 1;
  int nNumero = 3;
  sAppelle("HTrieVue", 3, {&nVue, &nNumero});
  EXPECT_EQ(m_clVM.m_nCode, 1u);
  EXPECT_EQ(m_clVM.m_llValeur, 1);
  // The query editor's analysis goes as a pointer-size integer.
  const CXYString<wchar_t> s(L"SELECT 1");
  STManipAUB m = stTexte(s);
  sAppelle("piGetQuery", 0, {&m});
  EXPECT_EQ(m_clVM.m_nCode, 14u);
  // A failure: the text freed, the error handed over, the empty text.
  m_clContexte.m_bReponse = false;
  // From here on the recording context answers false with this error, until the end of the test.
  m_clContexte.m_nErreur = 72302;
  sAppelle("HFiltre", 0, {&f, &k, &clA});
  // The count adds up over the test: 1 from the first filter and 1 from this failing one. The
  // calls in between receive no text block, so they do not change it.
  EXPECT_EQ(m_clContexte.m_nLiberes, 2);
  EXPECT_EQ(m_clVM.m_sTexte, L"(null)");
  EXPECT_EQ(nErreurComposante(), 72302u);
  // The error is cleared so that the next check can only succeed with an error handed over by the
  // next call.
  m_clComposante.pclGetError()->RAZ();
  sAppelle("HExecuteRequeteSQL", 1, {&f, &m});
  EXPECT_EQ(m_clVM.m_llValeur, 0);
  EXPECT_EQ(nErreurComposante(), 72302u);
  // No engine context: nothing asked, the neutral results.
  m_clVM.m_piContexte = nullptr;
  // The recorder is still there but the machine no longer gives it out, so the trace stays at
  // "(none)". A stub must test the context before using it, including this one, which has a
  // condition to build first.
  EXPECT_EQ(sAppelle("HFiltreContient", 0, {&f, &k, &clA}), L"(none)");
  EXPECT_EQ(sAppelle("HExecuteRequete", 0, {&f}), L"(none)");
  EXPECT_EQ(m_clVM.m_llValeur, 0);
}

TEST_F(ComposanteQB7Filtres, ContainsBuildsAnEscapedLikeCondition) {
  const wchar_t* f = L"CLIENT";
  const wchar_t* k = L"NOM";
  struct Cas {
    // The last number of the expected line follows the encoding of this value: 64 when it is a
    // wide text, 0 when it is an 8-bit one. The condition itself is wide in both cases.
    CAny clValeur;
    const wchar_t* pszAttendu;
  } const kCas[] = {
      {test::AnyTexte(L"l'\u00e9t\u00e9 50%"),
       L"bHFiltreConditionEx 'CLIENT' 'NOM like '%l\\'\u00e9t\u00e9 50\\%%'' 64"},
      {test::AnyTexte(L""), L"bHFiltreConditionEx 'CLIENT' 'NOM like '%%'' 64"},
      {test::AnyTexte(L"a_b\\c"), L"bHFiltreConditionEx 'CLIENT' 'NOM like '%a\\_b\\\\c%'' 64"},
      // An 8-bit value is read in the locale's code page, flag 0.
      {test::AnyTexte(CXYString<char>("abc")), L"bHFiltreConditionEx 'CLIENT' 'NOM like '%abc%'' 0"},
  };
  for (const Cas& c1 : kCas) {
    // The cast is there because the cases are const while the argument list holds void*.
    EXPECT_EQ(sAppelle("HFiltreContient", 0, {&f, &k, const_cast<CAny*>(&c1.clValeur)}), c1.pszAttendu);
    // The text returned is the engine's answer, not the condition that was built.
    EXPECT_EQ(m_clVM.m_sTexte, L"NOM");
  }
  // A value whose escaped form outgrows the stack buffer.
  const std::wstring sLong(700, L'%');
  // 700 percent signs become 1400 characters once escaped. With the 11 characters of "NOM like '%"
  // before them and the 2 closing ones after, the condition is 1413 characters long.
  CAny clLong = test::AnyTexte(sLong.c_str());
  std::wstring sAttendu;
  for (int i = 0; i < 700; ++i) sAttendu += L"\\%";
  EXPECT_EQ(sAppelle("HFiltreContient", 0, {&f, &k, &clLong}),
            L"bHFiltreConditionEx 'CLIENT' 'NOM like '%" + sAttendu + L"%'' 64");
}

// The values after the key do not come as declared parameters: the function reads them from the
// machine by position, up to the number of parameters of the call. The three builders make the
// same engine call and differ by the kind they pass: 0 for starting with, 1 for between, 2 for
// identical.
TEST_F(ComposanteQB7Filtres, TheBuildersReachTheEngineWithTheirKindAndTheTrailingValues) {
  const wchar_t* f = L"CLIENT";
  const wchar_t* k = L"NOM";
  CAny clPremier = test::AnyTexte(L"A");
  m_clVM.m_tabArguments = {test::AnyTexte(L"A"), test::AnyEntier32(7)};
  // Positions start at 1: the file is 1 and the key 2, so the first value is 3. A call with 4
  // parameters reads positions 3 and 4, hence the 2 values in the traces below.
  m_clVM.m_nPremierArgument = 3;
  EXPECT_EQ(sAppelle("HFiltreCommencePar", 0, {&f, &k, &clPremier}, 4), L"bHFiltreEx 'CLIENT' 'NOM' 0 2 ['A',7]");
  EXPECT_EQ(sAppelle("HFiltreComprisEntre", 0, {&f, &k, &clPremier}, 4), L"bHFiltreEx 'CLIENT' 'NOM' 1 2 ['A',7]");
  EXPECT_EQ(sAppelle("HFiltreIdentique", 0, {&f, &k, &clPremier}, 4), L"bHFiltreEx 'CLIENT' 'NOM' 2 2 ['A',7]");
  EXPECT_EQ(m_clVM.m_sTexte, L"NOM");
  // A file and a key only: the empty text, no filter set.
  m_clVM.m_sTexte = L"?";
  EXPECT_EQ(sAppelle("HFiltreIdentique", 0, {&f, &k, &clPremier}, 2), L"(none)");
  // The text was set to "?" before the call, so "(null)" proves that the function wrote an empty
  // result and did not just leave the old one.
  EXPECT_EQ(m_clVM.m_sTexte, L"(null)");
  // A value that cannot be read: the empty text, nothing raised, the
  // engine not called.
  m_clVM.m_tabArgumentsLus.clear();
  // With 5 parameters the positions to read are 3, 4 and 5, but the machine holds two values only.
  // The read of position 5 fails, and the filter is dropped instead of being set with the two
  // values already read.
  EXPECT_EQ(sAppelle("HFiltreIdentique", 0, {&f, &k, &clPremier}, 5), L"(none)");
  EXPECT_EQ(m_clVM.m_tabArgumentsLus, (std::vector<int>{3, 4, 5}));
  EXPECT_EQ(m_clContexte.m_clErreur.eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
}

TEST_F(ComposanteQB7Filtres, QueriesTakeTheirValuesAfterTheMode) {
  const wchar_t* q = L"REQ_Clients";
  const wchar_t* c = L"CNX";
  int nMode = 0;
  m_clVM.m_tabArguments = {test::AnyEntier32(1), test::AnyTexte(L"B")};
  // The query and the mode take positions 1 and 2, so the values start at 3 and a call with 4
  // parameters has two of them.
  m_clVM.m_nPremierArgument = 3;
  EXPECT_EQ(sAppelle("HExecuteRequete", 1, {&q, &nMode}, 4),
            L"bHExecuteRequeteLocalisation 0 'REQ_Clients' null 0 1 2 [1,'B']");
  // The connection shifts the values by one place: they start at 4, and 5 parameters again make
  // two values.
  m_clVM.m_nPremierArgument = 4;
  EXPECT_EQ(sAppelle("HExecuteRequete", 3, {&q, &c, &nMode}, 5),
            L"bHExecuteRequeteLocalisation 0 'REQ_Clients' 'CNX' 0 1 2 [1,'B']");
  // With a connection and no mode: mode 0 and no values, whatever the call
  // had.
  EXPECT_EQ(sAppelle("HExecuteRequete", 2, {&q, &c}, 4),
            L"bHExecuteRequeteLocalisation 0 'REQ_Clients' 'CNX' 0 1 0 []");
  // There is no mode here, so the values follow the query directly: positions 2 and 3 for a call
  // with 3 parameters.
  m_clVM.m_nPremierArgument = 2;
  EXPECT_EQ(sAppelle("HOptimiseRequete", 0, {&q}, 3), L"bHOptimiseRequete 'REQ_Clients' 2 [1,'B']");
  // A value that cannot be read: false, the engine not called.
  EXPECT_EQ(sAppelle("HOptimiseRequete", 0, {&q}, 4), L"(none)");
  // The fourth parameter asked for a third value that the machine does not have. Nothing is
  // optimised with a partial list of values.
  EXPECT_EQ(m_clVM.m_llValeur, 0);
}

TEST_F(ComposanteQB7Filtres, CompositeBoundsAreBuiltIntoKeysFirst) {
  const wchar_t* f = L"CLIENT";
  const wchar_t* k = L"NOMVILLE";
  CAny tabMin[] = {test::AnyTexte(L"A"), test::AnyTexte(L"B")};
  CAny tabMax[] = {test::AnyTexte(L"Y")};
  // The structure points to the local array and carries its count. The two bounds have different
  // counts on purpose: 2 components for the lower one, 1 for the upper.
  STTabAny stMin{tabMin, 2};
  STTabAny stMax{tabMax, 1};
  const CXYString<wchar_t> s(L"VILLE='Lyon'");
  STManipAUB m = stTexte(s);
  // The lower key is the first construction with 2 components, so it is 102 in the filter call.
  // The upper bound was not given and stays null.
  EXPECT_EQ(sAppelle("HFiltre", 4, {&f, &k, &stMin}),
            L"bHConstruitValCleEx 'CLIENT' 'NOMVILLE' 2 ['A','B'] 0 | bHFiltre 'CLIENT' 'NOMVILLE' 102 null null");
  // The counter goes back to 0 so that the next call numbers its keys from 1 again.
  m_clContexte.m_nConstructions = 0;
  // The lower bound must be built before the upper one: 102 is construction 1 with 2 components,
  // 201 is construction 2 with 1 component. Built the other way round, they would read 101 and
  // 202.
  EXPECT_EQ(sAppelle("HFiltre", 5, {&f, &k, &stMin, &stMax}),
            L"bHConstruitValCleEx 'CLIENT' 'NOMVILLE' 2 ['A','B'] 0 | bHConstruitValCleEx 'CLIENT' 'NOMVILLE' 1 "
            L"['Y'] 0 | bHFiltre 'CLIENT' 'NOMVILLE' 102 201 null");
  m_clContexte.m_nConstructions = 0;
  EXPECT_EQ(sAppelle("HFiltre", 6, {&f, &k, &stMin, &stMax, &m}),
            L"bHConstruitValCleEx 'CLIENT' 'NOMVILLE' 2 ['A','B'] 0 | bHConstruitValCleEx 'CLIENT' 'NOMVILLE' 1 "
            L"['Y'] 0 | bHFiltreAU 'CLIENT' 'NOMVILLE' 102 201 u'VILLE='Lyon''");
  // A bound that cannot be built: its error raised, the second one not
  // built, no filter.
  m_clContexte.m_nConstructions = 0;
  m_clContexte.m_nEchecConstruction = 1;
  // The error is set by hand because m_bReponse is still true here: J then raises nothing, and
  // only the chosen construction answers false.
  m_clContexte.m_clErreur.SetUserError(&gstMyModuleInfo7, 72302);
  m_clContexte.m_clErreur.SetErrorLevel(CXError::ERRORLEVEL_3);
  m_clVM.m_sTexte = L"?";
  // The trace ends after the first construction, which shows that neither the second key nor the
  // filter was attempted.
  EXPECT_EQ(sAppelle("HFiltre", 5, {&f, &k, &stMin, &stMax}),
            L"bHConstruitValCleEx 'CLIENT' 'NOMVILLE' 2 ['A','B'] 0");
  EXPECT_EQ(nErreurComposante(), 72302u);
  EXPECT_EQ(m_clVM.m_sTexte, L"(null)");
}

// ---- end to end, on a real data file

constexpr const char* kFILTRES_ANALYSE =
    "analyse A generation=1\n"
    "table Client id=1 guid=G1 abr=CL physique=client typebase=100\n"
    "rubrique Client IDClient id=11 type=24 taille=8 cle=1\n"
    "rubrique Client Nom id=12 type=2 taille=30 cle=2\n"
    "rubrique Client Ville id=13 type=2 taille=20\n";

// The component is called directly here, without sAppelle. What a call would normally bring along
// is set by hand: m_stAppel.nNbParametre gives the number of parameters and m_clVM the values by
// position, and both must be updated before calling a builder.
class FacadeFiltres : public test::ContexteQB {
 protected:
  void SetUp() override {
    // A fatal failure inside a helper only leaves the helper. The macro stops SetUp as well, so
    // the lines below do not run without their data files.
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"a.vjd", kFILTRES_ANALYSE));
    m_pclContexte = std::make_unique<CContext>(1);
    PrepareContexte(*m_pclContexte, 1, L"a.vjd");
    // The machine holds a plain pointer; m_pclContexte owns the context and must live as long as
    // calls are made.
    m_clVM.m_piContexte = m_pclContexte.get();
    m_stAppel.piVM = &m_clVM;
    m_stAppel.nComposante = 7;
    m_pclAppel = std::make_unique<test::CAppelInstalleQB7>(m_clComposante, m_stAppel);
    // Records 1 to 5.
    CDataAccess* pcl = ctx().xpclGetUserDataAccess(L"Client");
    pcl->xHOuvre(IXStream::ACCESS_LECTURE_ECRITURE, 0, nullptr);
    const char* apsz[] = {"Alpha", "Beta", "Bertin", "Delta", "Gamma"};
    // Identifiers follow the order of insertion, which is alphabetical except for one pair: Beta
    // is 2 and Bertin 3, while Bertin sorts first. A browse on Nom therefore visits 1, 3, 2, 4, 5,
    // and results in that order prove that the key was followed, not the order of the records.
    for (int i = 0; i < 5; ++i) {
      CAny clId = test::AnyEntier(9, static_cast<u64>(i + 1));
      CAny clNom = test::AnyTexte(CXYString<char>(apsz[i]));
      pcl->xpclGetItemData(L"IDClient")->xSetValue(nullptr, &clId, -1, 0);
      pcl->xpclGetItemData(L"Nom")->xSetValue(nullptr, &clNom, -1, 0);
      pcl->vpclCastToTableAccess()->xHAjoute(0);
    }
  }
  void TearDown() override {
    // The installed call is removed before the context goes, while the component, the machine and
    // the context it was set up with still exist.
    m_pclAppel.reset();
    m_pclContexte.reset();
  }
  // The identifiers the browse on the key visits.
  std::vector<long long> tabParcours(const wchar_t* pszCle) {
    std::vector<long long> tab;
    // The limit of 10 stops a browse that would not end. The file has five records, so a correct
    // result does not reach it and an endless one shows up as ten identifiers.
    for (bool b = m_clComposante.HLitPremier(L"Client", pszCle); b && tab.size() < 10;
         b = m_clComposante.HLitSuivant(L"Client", pszCle)) {
      // The answer of the read is not enough to know that a record was found: the position is
      // checked too, otherwise the current record could be counted once more at the end.
      if (!bTrouve()) break;
      long long n = 0;
      // IDClient is the first item of the record and takes 8 bytes, the size of n. Its bytes are
      // copied instead of read through a cast pointer, which would need an aligned address.
      std::memcpy(&n, (*ctx().xpclGetUserDataAccess(L"Client")->vpclGetCurrentRecord())[0], sizeof n);
      tab.push_back(n);
    }
    return tab;
  }
  // The error the language sees, for the messages of failures.
  std::string sErreur() {
    const CXError* pcl = m_clComposante.pclGetError();
    const std::wstring s = std::wstring(pcl->pszGetUserMessage()) + L" / " + pcl->pszGetDebugMessage();
    return std::to_string(pcl->nGetDetailId()) + " " + std::string(s.begin(), s.end());
  }
  bool bTrouve() {
    bool b = false;
    // The result is false in two cases: the position is outside the file, or the question itself
    // failed.
    return ctx().bHEnDehors(&b, L"Client") && !b;
  }
  // The order of these members matters. The allocator comes before the object that installs it,
  // and both come before the component: members are destroyed in reverse, so the component goes
  // while its allocator is still installed.
  test::CFakeStrMemAlloc m_alloc;
  test::CInstalleStrMemAlloc m_installe{&m_alloc};
  CComposanteQuillbase m_clComposante;
  test::CVMComposanteQB7 m_clVM;
  STKLAppel m_stAppel{};
  std::unique_ptr<test::CAppelInstalleQB7> m_pclAppel;
};

TEST_F(FacadeFiltres, TheBuildersFilterTheKeyOnTheCallsValues) {
  CAny clValeur = test::AnyTexte(CXYString<char>("Be"));
  m_clVM.m_tabArguments = {clValeur};
  m_clVM.m_nPremierArgument = 3;
  // Three parameters: the file, the key and one value, read at position 3.
  m_stAppel.nNbParametre = 3;
  CXYString<wchar_t> s = m_clComposante.HFiltreCommencePar(L"Client", L"Nom", &clValeur);
  ASSERT_STREQ(s.pszGet(), L"Nom") << sErreur();
  // Bertin (3) and Beta (2) start with "Be", and Bertin comes first in the key.
  EXPECT_EQ(tabParcours(L"Nom"), (std::vector<long long>{3, 2}));
  // Deactivated, every record; active again, the filter's.
  ASSERT_TRUE(m_clComposante.HDesactiveFiltre(L"Client"));
  // The count alone is checked: all five records are back once the filter no longer applies.
  EXPECT_EQ(tabParcours(L"Nom").size(), 5u);
  ASSERT_TRUE(m_clComposante.HActiveFiltre(L"Client"));
  // The filter was kept while inactive: it returns without its values being given again.
  EXPECT_EQ(tabParcours(L"Nom"), (std::vector<long long>{3, 2}));
  // Between two values (the lower bound's components, an empty value, the
  // upper one's), bounds included.
  m_clVM.m_tabArguments = {test::AnyTexte(CXYString<char>("Alpha")), CAny(), test::AnyTexte(CXYString<char>("Beta"))};
  // The file and the key plus three values make 5 parameters. The empty value in the middle
  // separates the components of the two bounds, so it counts as a parameter as well.
  m_stAppel.nNbParametre = 5;
  // clValeur still holds "Be", but the bounds are taken from the machine's arguments, not from
  // this parameter.
  s = m_clComposante.HFiltreComprisEntre(L"Client", L"Nom", &clValeur);
  ASSERT_STREQ(s.pszGet(), L"Nom") << sErreur();
  // Alpha (1) and Beta (2) are the bounds themselves, and Bertin (3) lies between them in the key.
  // Delta and Gamma are beyond the upper bound.
  EXPECT_EQ(tabParcours(L"Nom"), (std::vector<long long>{1, 3, 2}));
  // File and key alone: no filter set, the one before stays.
  m_stAppel.nNbParametre = 2;
  EXPECT_TRUE(m_clComposante.HFiltreIdentique(L"Client", L"Nom", &clValeur).bEstVide());
  EXPECT_EQ(tabParcours(L"Nom"), (std::vector<long long>{1, 3, 2}));
  ASSERT_TRUE(m_clComposante.HDesactiveFiltre(L"Client"));
  // Getting the five records back shows that the filter lifted was the one set before the call
  // without values.
  EXPECT_EQ(tabParcours(L"Nom").size(), 5u);
}

// The same builders on a file declared from its data file's own description
// (its simple keys list no component): one value bounds the key by itself.
TEST_F(FacadeFiltres, TheBuildersFilterASimpleKeyOfAFileDeclaredFromItsDescription) {
  // Client is closed before its data file is declared again under another name.
  ASSERT_TRUE(ctx().bHFerme(L"Client"));
  const std::wstring sFichier = m_clDossier.W(L"client.fic");
  ASSERT_TRUE(ctx().bHDeclareExterne(sFichier.c_str(), L"X", nullptr));
  // This is the browse of tabParcours for the name X, as that method is tied to Client. The same
  // limit of 10 applies.
  const auto Parcours = [&](const wchar_t* pszCle) {
    std::vector<long long> tab;
    for (bool b = m_clComposante.HLitPremier(L"X", pszCle); b && tab.size() < 10;
         b = m_clComposante.HLitSuivant(L"X", pszCle)) {
      // The flag starts at true, so a position that was not filled in would end the browse instead
      // of adding an identifier.
      bool bDehors = true;
      if (!ctx().bHEnDehors(&bDehors, L"X") || bDehors) break;
      long long n = 0;
      std::memcpy(&n, (*ctx().xpclGetUserDataAccess(L"X")->vpclGetCurrentRecord())[0], sizeof n);
      tab.push_back(n);
    }
    return tab;
  };
  CAny clValeur = test::AnyEntier(9, 4);
  m_clVM.m_tabArguments = {clValeur};
  m_clVM.m_nPremierArgument = 3;
  m_stAppel.nNbParametre = 3;
  CXYString<wchar_t> s = m_clComposante.HFiltreIdentique(L"X", L"IDClient", &clValeur);
  EXPECT_STREQ(s.pszGet(), L"IDClient") << sErreur();
  EXPECT_EQ(Parcours(L"IDClient"), (std::vector<long long>{4}));
  // Only the machine's arguments change: clValeur still holds the number 4, yet the filter on Nom
  // works on "Be".
  m_clVM.m_tabArguments = {test::AnyTexte(CXYString<char>("Be"))};
  s = m_clComposante.HFiltreCommencePar(L"X", L"Nom", &clValeur);
  EXPECT_STREQ(s.pszGet(), L"Nom") << sErreur();
  EXPECT_EQ(Parcours(L"Nom"), (std::vector<long long>{3, 2}));
  m_clVM.m_tabArguments = {test::AnyEntier(9, 2), CAny(), test::AnyEntier(9, 3)};
  m_stAppel.nNbParametre = 5;
  s = m_clComposante.HFiltreComprisEntre(L"X", L"IDClient", &clValeur);
  EXPECT_STREQ(s.pszGet(), L"IDClient") << sErreur();
  // The order is now that of IDClient, so 2 comes before 3, whereas the filter on Nom above gave 3
  // before 2.
  EXPECT_EQ(Parcours(L"IDClient"), (std::vector<long long>{2, 3}));
}

TEST_F(FacadeFiltres, AViewOfEveryItemAndTheQueryModesReachTheLanguage) {
  // No item list is given, so the view is created with '*', and the five records of Client are
  // expected in it.
  ASSERT_TRUE(m_clComposante.HCreeVue(L"V", L"Client")) << sErreur();
  long long n = 0;
  for (bool b = m_clComposante.HLitPremier(L"V"); b && n < 10; b = m_clComposante.HLitSuivant(L"V")) {
    bool bDehors = true;
    if (!ctx().bHEnDehors(&bDehors, L"V") || bDehors) break;
    ++n;
  }
  EXPECT_EQ(n, 5);
  EXPECT_TRUE(m_clComposante.HDetruitVue(L"V")) << sErreur();
  // The SQL query modes the engine refuses reach the language as errors.
  const CXYString<wchar_t> s(L"SELECT * FROM Client");
  // The parameter is filled by hand because stTexte belongs to the other fixture. It points into
  // s, which must stay alive during both calls.
  STManipAUB st;
  st.pValeur = s.pszGet();
  st.nType = STManipAUB::kUnicode;
  EXPECT_FALSE(m_clComposante.HExecuteRequeteSQL(L"R", 0x01, st));
  EXPECT_EQ(m_clComposante.pclGetError()->nGetDetailId(), 72302u);
  // Without this reset, the second check could read the error left by the first call.
  m_clComposante.pclGetError()->RAZ();
  EXPECT_FALSE(m_clComposante.HExecuteRequeteSQL(L"R", 0x04, st));
  EXPECT_EQ(m_clComposante.pclGetError()->nGetDetailId(), 72313u);
}

// The same context with the SQL library's fake, which takes condition
// filters.
class FacadeFiltresSQL : public test::STStrMemAllocInstalle, public test::ModulesQB<test::ContextesQB> {
 protected:
  void SetUp() override {
    // This override replaces the base version, which must be called explicitly and first: the
    // folder and the context below are prepared on top of what it sets up.
    test::ModulesQB<test::ContextesQB>::SetUp();
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"a.vjd", kFILTRES_ANALYSE));
    m_clVM.m_piContexte = pclNouveauContexte();
    m_stAppel.piVM = &m_clVM;
    m_stAppel.nComposante = 7;
    // The file, the key and the value to search for.
    m_stAppel.nNbParametre = 3;
    m_pclAppel = std::make_unique<test::CAppelInstalleQB7>(m_clComposante, m_stAppel);
    // This is the key the fake filter reports as chosen, and so the text the language function is
    // expected to return.
    m_clFiltre.m_sCleChoisie = L"Nom";
    // The fake library is given the address of m_clFiltre, so what the engine passes when it sets
    // the filter can be read back from m_tabInits.
    m_clSQL.m_clFiltres.m_tabFiltres = {&m_clFiltre};
  }
  void TearDown() override {
    m_pclAppel.reset();
    // The installed call is gone by now, and the contexts are destroyed before the base undoes its
    // own setup: the reverse of the order in SetUp.
    m_tabContextes.clear();
    test::ModulesQB<test::ContextesQB>::TearDown();
  }
  CComposanteQuillbase m_clComposante;
  test::CVMComposanteQB7 m_clVM;
  STKLAppel m_stAppel{};
  std::unique_ptr<test::CAppelInstalleQB7> m_pclAppel;
  test::CFakeSQL m_clSQL{m_clShop, 74};
  test::CFakeSQLFilter m_clFiltre;
};

TEST_F(FacadeFiltresSQL, ContainsHandsTheEscapedConditionToTheFilterOfTheFile) {
  // The fake must be in place before the filter is set; without it the checks below would have
  // nothing to read.
  ASSERT_NE(m_clSQL.h(), nullptr);
  CAny clValeur = test::AnyTexte(L"l'\u00e9t\u00e9 50%");
  const CXYString<wchar_t> s = m_clComposante.HFiltreContient(L"Client", L"Nom", &clValeur);
  EXPECT_STREQ(s.pszGet(), L"Nom") << m_clComposante.pclGetError()->nGetDetailId();
  ASSERT_EQ(m_clFiltre.m_tabInits.size(), 1u);
  // The escaping is the one checked with the recording context, this time seen at the far end: the
  // engine passes the condition to the filter unchanged, with the key named as the caller wrote
  // it.
  EXPECT_EQ(m_clFiltre.m_tabInits[0].sCondition, L"Nom like '%l\\'\u00e9t\u00e9 50\\%%'");
  // 0x40 is the 64 of the traces for a wide text, so the option also goes through the engine
  // unchanged.
  EXPECT_EQ(m_clFiltre.m_tabInits[0].nOptions, 0x40);
  EXPECT_FALSE(m_clFiltre.m_tabInits[0].bCle);
}

}  // namespace
}  // namespace vj

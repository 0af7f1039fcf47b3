// The writing, locking, file, declaration and trigger functions of the
// language through their stubs: what reaches the engine context for the
// omitted arguments, the pre-set results without a context, the values
// read from the machine and the list handed back as a text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

#include "db/component/CComposanteQuillbase.h"
#include "db/context/CKLRecord.h"
#include "db/context/CKLRecordItem.h"
#include "db/lang/FonctionsQB7.h"
#include "db/lang/tests/ContexteEnregistreurQB7.h"
#include "db/lang/tests/MachineComposanteQB7.h"
#include "db/module/CXErrorModule7.h"
#include "include/STKLFonction.h"
#include "tests/support/FakeStrMemAlloc.h"
#include "tests/support/QBContexteNeutre.h"
#include "tests/support/ValeursAny.h"

namespace vj {
namespace {

using test::sArg;
using test::sNum;

// An engine context that writes each call it receives as one line:
// the operation, then its arguments (texts quoted, null, numbers).
class CContexteEcritureQB7 final : public test::CContexteEnregistreurQB7 {
 public:
  bool bHAjoute(const wchar_t* f, unsigned int o) override { return J(L"bHAjoute " + sArg(f) + L" " + sNum(o)); }
  // The object is written as 1 or 0 for present or null, because its address changes from run to
  // run and could not be part of an expected line.
  bool bHAjouteDino(const wchar_t* f, IObjetBase* pi, unsigned int o) override {
    return J(L"bHAjouteDino " + sArg(f) + L" " + sNum(pi != nullptr) + L" " + sNum(o));
  }
  bool bHRAZDino(IObjetBase* pi) override { return J(L"bHRAZDino " + sNum(pi != nullptr)); }
  // The two overloads of bHRAZDino share one name in the line and are told apart by its length:
  // this one adds the item, so "bHRAZDino 1" can only come from the other.
  bool bHRAZDino(IObjetBase* pi, const wchar_t* i) override {
    return J(L"bHRAZDino " + sNum(pi != nullptr) + L" " + sArg(i));
  }
  bool bHCopieEnregDino(IObjetBase* pd, IObjetBase* ps, const wchar_t* di, const wchar_t* si,
                        unsigned int o) override {
    // The rec: mark shows which side was a language object, followed by 1 or 0 for its presence. A
    // side given by file name appears as a quoted text, so the three overloads cannot be confused.
    // The destination comes first in each.
    return J(L"bHCopieEnregDino rec:" + sNum(pd != nullptr) + L" rec:" + sNum(ps != nullptr) + L" " + sArg(di) +
             L" " + sArg(si) + L" " + sNum(o));
  }
  bool bHCopieEnregDino(const wchar_t* d, IObjetBase* ps, const wchar_t* di, const wchar_t* si,
                        unsigned int o) override {
    return J(L"bHCopieEnregDino " + sArg(d) + L" rec:" + sNum(ps != nullptr) + L" " + sArg(di) + L" " +
             sArg(si) + L" " + sNum(o));
  }
  bool bHCopieEnregDino(IObjetBase* pd, const wchar_t* s, const wchar_t* di, const wchar_t* si,
                        unsigned int o) override {
    return J(L"bHCopieEnregDino rec:" + sNum(pd != nullptr) + L" " + sArg(s) + L" " + sArg(di) + L" " +
             sArg(si) + L" " + sNum(o));
  }
  bool bHRecupereEnregistrementAUDino(CAny* pcl, IObjetBase* pi, const wchar_t* a1, const wchar_t* a2,
                                      unsigned int o) override {
    *pcl = test::AnyEntier32(43);
    // The value is set before the answer and is different from the 41 and 42 used by the two other
    // reading functions.
    return J(L"bHRecupereEnregistrementAUDino " + sNum(pi != nullptr) + L" " + sArg(a1) + L" " + sArg(a2) +
             L" " + sNum(o));
  }
  bool bHModifieEx(const wchar_t* f, long long r, unsigned int o) override {
    return J(L"bHModifieEx " + sArg(f) + L" " + sNum(r) + L" " + sNum(o));
  }
  bool bHSupprime(const wchar_t* f, long long r) override { return J(L"bHSupprime " + sArg(f) + L" " + sNum(r)); }
  // The form with options has a name of its own in the line. HSupprime uses it when options are
  // given and the plain call when they are not, so no default options appear for a deletion.
  bool bHSupprimeEx(const wchar_t* f, long long r, unsigned int o) override {
    return J(L"bHSupprimeEx " + sArg(f) + L" " + sNum(r) + L" " + sNum(o));
  }
  bool bHRaye(const wchar_t* f, long long r, unsigned int o) override {
    return J(L"bHRaye " + sArg(f) + L" " + sNum(r) + L" " + sNum(o));
  }
  bool bHEcrit(const wchar_t* f, long long r, unsigned int o) override {
    return J(L"bHEcrit " + sArg(f) + L" " + sNum(r) + L" " + sNum(o));
  }
  bool bHRAZ(const wchar_t* f, const wchar_t* i) override { return J(L"bHRAZ " + sArg(f) + L" " + sArg(i)); }
  bool bHCopieEnreg(const wchar_t* d, const wchar_t* s, void* di, void* si, int o) override {
    // The two item lists arrive as void* and are read back as wide texts. This holds as long as
    // the stub passes such a text or null, since nothing here can check the type.
    return J(L"bHCopieEnreg " + sArg(d) + L" " + sArg(s) + L" " + sArg(static_cast<const wchar_t*>(di)) + L" " +
             sArg(static_cast<const wchar_t*>(si)) + L" " + sNum(o));
  }
  bool bHCopieEnreg_55(int* pn, const wchar_t* d, const wchar_t* s, bool b) override {
    *pn = 3;
    // The result 3 differs from the 7 expected when there is no context, so the test of integer
    // results can tell the engine's value from the preset one.
    return J(L"bHCopieEnreg_55 " + sArg(d) + L" " + sArg(s) + L" " + sNum(b));
  }
  bool bHChangeCle(const wchar_t* f, const wchar_t* k, unsigned int o) override {
    return J(L"bHChangeCle " + sArg(f) + L" " + sArg(k) + L" " + sNum(o));
  }
  bool bHRecupereEnregistrementAU(CAny* pcl, const wchar_t* f, const wchar_t* a1, const wchar_t* a2,
                                  unsigned int o) override {
    *pcl = test::AnyEntier32(41);
    return J(L"bHRecupereEnregistrementAU " + sArg(f) + L" " + sArg(a1) + L" " + sArg(a2) + L" " + sNum(o));
  }
  bool bHRecupereRubrique(CAny* pcl, const wchar_t* f, unsigned int n, int e, const wchar_t* sep) override {
    *pcl = test::AnyEntier32(42);
    return J(L"bHRecupereRubrique " + sArg(f) + L" " + sNum(n) + L" " + sNum(e) + L" " + sArg(sep));
  }
  bool bHVersRubrique(const wchar_t* f, unsigned int n, int e, const wchar_t* sep, const CAny* pcl) override {
    // Only the presence of the value is written, so a row of the table does not prove which value
    // was handed over.
    return J(L"bHVersRubrique " + sArg(f) + L" " + sNum(n) + L" " + sNum(e) + L" " + sArg(sep) + L" " +
             sNum(pcl != nullptr));
  }
  bool bHBloqueFichier(const wchar_t* f, unsigned int m) override {
    return J(L"bHBloqueFichier " + sArg(f) + L" " + sNum(m));
  }
  bool bHBloqueNumEnr(const wchar_t* f, long long r, unsigned int m) override {
    return J(L"bHBloqueNumEnr " + sArg(f) + L" " + sNum(r) + L" " + sNum(m));
  }
  bool bHDebloqueNumEnr(const wchar_t* f, long long r) override {
    return J(L"bHDebloqueNumEnr " + sArg(f) + L" " + sNum(r));
  }
  bool bHMode(int* pn, const wchar_t* f, int m, int me) override {
    *pn = 1030;
    // 1030 is neither the mode passed in the test of integer results, 1031, nor the 0 or 1 of a
    // boolean answer, so it can be recognised as the engine's own result.
    return J(L"bHMode " + sArg(f) + L" " + sNum(m) + L" " + sNum(me));
  }
  bool bHOuvre(const wchar_t* f, const wchar_t* p, int a) override {
    return J(L"bHOuvre " + sArg(f) + L" " + sArg(p) + L" " + sNum(a));
  }
  bool bHOuvreAnalyse(const wchar_t* a1, const wchar_t* a2) override {
    return J(L"bHOuvreAnalyse " + sArg(a1) + L" " + sArg(a2));
  }
  bool bHCreationJNL(const wchar_t* f, const wchar_t* p, const wchar_t* j1, const wchar_t* j2,
                     unsigned int o) override {
    return J(L"bHCreationJNL " + sArg(f) + L" " + sArg(p) + L" " + sArg(j1) + L" " + sArg(j2) + L" " +
             sNum(o));
  }
  bool bHCreationSiInexistantOptimise(const wchar_t* f, const wchar_t* p, unsigned int o) override {
    return J(L"bHCreationSiInexistantOptimise " + sArg(f) + L" " + sArg(p) + L" " + sNum(o));
  }
  bool bHFichierExiste(const wchar_t* f, signed char* pb) override {
    *pb = 1;
    return J(L"bHFichierExiste " + sArg(f));
  }
  bool bHFichierExisteCS(const wchar_t* c, const wchar_t* f, signed char* pb) override {
    *pb = 0;
    // Answers 0 where bHFichierExiste answers 1, so the result of HFichierExiste also tells which
    // of the two calls was made.
    return J(L"bHFichierExisteCS " + sArg(c) + L" " + sArg(f));
  }
  bool bHChangeLocalisation(const wchar_t* f, int m, unsigned int n, const wchar_t* const* const* pp) override {
    // The parameter is typed as pointers to texts but carries the address of a pointer to CAny
    // values lying one after the other. pp itself is read even when n is 0 and must not be null;
    // the pointer it leads to may be.
    const CAny* pcl = *reinterpret_cast<const CAny* const*>(pp);
    std::wstring s = L"bHChangeLocalisation " + sArg(f) + L" " + sNum(m) + L" " + sNum(n);
    // Goes through exactly n values, so a null array is harmless with a count of 0. For the values
    // 10 and 20 and the mode 2 the line ends in 2 2 10 20: the mode, the count, then the values.
    for (unsigned int i = 0; i < n; ++i) {
      int nValeur = 0;
      pcl[i].nGetINT(&nValeur);
      s += L" " + sNum(nValeur);
    }
    // The word null is added when there is no array, which separates a null pointer from an array
    // with no elements.
    return J(s + (pcl == nullptr ? L" null" : L""));
  }
  bool bHGereREP(bool* pb, bool b, const wchar_t* a1, void* a2) override {
    *pb = false;
    // The engine leaves false in *pb while its answer is normally true. The expected result 0 thus
    // shows that the function returns the output and not the answer.
    return J(L"bHGereREP " + sNum(b) + L" " + sArg(a1) + L" " + sArg(static_cast<const wchar_t*>(a2)));
  }
  bool bHOptimise(const wchar_t* f, const wchar_t* k) override { return J(L"bHOptimise " + sArg(f) + L" " + sArg(k)); }
  bool bHDeclareEx(const wchar_t* a1, const wchar_t* a2, const wchar_t* a3, const wchar_t* a4, int m) override {
    return J(L"bHDeclareEx " + sArg(a1) + L" " + sArg(a2) + L" " + sArg(a3) + L" " + sArg(a4) + L" " + sNum(m));
  }
  bool bHDeclare(const wchar_t* a1, const wchar_t* a2, const wchar_t* a3, const wchar_t* a4) override {
    return J(L"bHDeclare " + sArg(a1) + L" " + sArg(a2) + L" " + sArg(a3) + L" " + sArg(a4));
  }
  bool bHDeclareExterne(const wchar_t* a1, const wchar_t* a2, const wchar_t* a3) override {
    return J(L"bHDeclareExterne " + sArg(a1) + L" " + sArg(a2) + L" " + sArg(a3));
  }
  bool bHDeclareExterneOLEDB(const wchar_t* t, const wchar_t* l, const wchar_t* u, const wchar_t* p,
                             const wchar_t* s, const wchar_t* pr, int a) override {
    // This call takes an access number after its six texts, which bHDeclareExterne does not have.
    // The table expects 3 there when the call omits it.
    return J(L"bHDeclareExterneOLEDB " + sArg(t) + L" " + sArg(l) + L" " + sArg(u) + L" " + sArg(p) + L" " +
             sArg(s) + L" " + sArg(pr) + L" " + sNum(a));
  }
  bool bHAlias(const wchar_t* f, const wchar_t* a, const wchar_t* t) override {
    return J(L"bHAlias " + sArg(f) + L" " + sArg(a) + L" " + sArg(t));
  }
  bool bHAliasExterne(int* pn, const wchar_t* a1, const wchar_t* a2, const wchar_t* a3, const wchar_t* a4) override {
    *pn = 0;
    // The 0 stored in *pn replaces a preset of 5, the value expected when the engine cannot be
    // reached.
    return J(L"bHAliasExterne " + sArg(a1) + L" " + sArg(a2) + L" " + sArg(a3) + L" " + sArg(a4));
  }
  bool bHActiveTrigger(const wchar_t* f, const wchar_t* fn, int t) override {
    return J(L"bHActiveTrigger " + sArg(f) + L" " + sArg(fn) + L" " + sNum(t));
  }
  bool bHDetruitTrigger(const wchar_t* f, const wchar_t* fn, int t) override {
    return J(L"bHDetruitTrigger " + sArg(f) + L" " + sArg(fn) + L" " + sNum(t));
  }
  bool bHDecritTrigger_55(int* pn, const wchar_t* f, const wchar_t* fn, const wchar_t* p, int t) override {
    *pn = 5;
    return J(L"bHDecritTrigger_55 " + sArg(f) + L" " + sArg(fn) + L" " + sArg(p) + L" " + sNum(t));
  }
  bool bHActivateTrigger_55(int* pn, const wchar_t* f, const wchar_t* fn, int t, bool b) override {
    *pn = 0;
    // The boolean at the end is written as 1 or 0, so the line shows which state the stub asked
    // for as well as the trigger concerned.
    return J(L"bHActivateTrigger_55 " + sArg(f) + L" " + sArg(fn) + L" " + sNum(t) + L" " + sNum(b));
  }
  bool bHDetruitTrigger_55(int* pn, const wchar_t* f, const wchar_t* fn, int t) override {
    *pn = 0;
    return J(L"bHDetruitTrigger_55 " + sArg(f) + L" " + sArg(fn) + L" " + sNum(t));
  }
  bool bHListeTrigger(wchar_t** pp, const wchar_t* f, const wchar_t* a2, const wchar_t* a3, unsigned int o) override {
    const wchar_t* psz = L"Client\tproc\tHAjoute\tA\t1";
    *pp = static_cast<wchar_t*>(std::malloc((std::wcslen(psz) + 1) * sizeof(wchar_t)));
    // The literal is copied to the heap because the stub gives the text back for release, which a
    // literal would not allow. The copy includes the terminating zero and is made whatever J
    // answers, so a failed call has a text to release as well.
    std::wmemcpy(*pp, psz, std::wcslen(psz) + 1);
    return J(L"bHListeTrigger " + sArg(f) + L" " + sArg(a2) + L" " + sArg(a3) + L" " + sNum(o));
  }
  bool bHGereTrigger(int* pn, int n) override {
    *pn = 1;
    // Stores 1, where the result without a context is expected to be 0.
    return J(L"bHGereTrigger " + sNum(n));
  }
};

using ComposanteQB7Ecriture = test::CAppelsQB7<CContexteEcritureQB7>;

TEST_F(ComposanteQB7Ecriture, OmittedArgumentsReachTheEngineAsTheirFixedValues) {
  // The three texts are all different, so an argument landing in the wrong place changes the
  // expected line.
  const wchar_t* f = L"CLIENT";
  const wchar_t* g = L"PAYS";
  const wchar_t* i = L"NOM";
  // The rows pass these variables by address as void*, which loses their type. Each must therefore
  // have the width its function reads: record numbers and some options are long long, while n and
  // m are int. Passing an int where eight bytes are read would take in neighbouring memory.
  long long r = 7;
  long long o = 0x10;
  int n = 3;
  int m = 0x20;
  // A null object on purpose: in this test the Record forms must reach the engine with a 0 for the
  // object. Rows with a real Record are in the next test.
  void* pRecord = nullptr;
  CAny clValeur = test::AnyEntier32(5);
  struct Cas {
    const char* pszFonction;
    // The overload's number, which follows no order of argument count: syntax 0 of HModifie takes
    // three arguments and syntax 3 none.
    int nSyntaxe;
    // Addresses of the argument variables, in the order of the call; empty for the forms without
    // arguments.
    std::vector<void*> tab;
    const wchar_t* pszAttendu;
  };
  // The fixed values depend on the function. Omitted options are 128 for HAjoute, HRaye or HEcrit,
  // 1088 for HModifie_55, 4096 for HCopieEnreg and 256 for HListeTrigger. An omitted file is null
  // for most functions but '*' for HMode, and an omitted record number is 0. HVersRubrique
  // supplies a tab as separator where HRecupereRubrique passes null. HDecritTrigger_55 reaches
  // three engine calls according to its syntax: describe for 0, activate for 1, destroy for 4 and
  // 5.
  const std::vector<Cas> tabCas = {
      {"HAjoute", 0, {}, L"bHAjoute null 128"},
      {"HAjoute", 1, {&f}, L"bHAjoute 'CLIENT' 128"},
      {"HAjoute", 2, {&f, &o}, L"bHAjoute 'CLIENT' 16"},
      {"HAjoute", 3, {&f, &pRecord}, L"bHAjouteDino 'CLIENT' 0 128"},
      {"HAjoute", 4, {&f, &pRecord, &o}, L"bHAjouteDino 'CLIENT' 0 16"},
      {"HModifie", 0, {&f, &r, &o}, L"bHModifieEx 'CLIENT' 7 16"},
      {"HModifie", 3, {}, L"bHModifieEx null 0 128"},
      {"HModifie_55", 0, {&f}, L"bHModifieEx 'CLIENT' 0 1088"},
      {"HModifie_55", 1, {}, L"bHModifieEx null 0 1088"},
      {"HSupprime", 0, {&f, &r, &o}, L"bHSupprimeEx 'CLIENT' 7 16"},
      {"HSupprime", 1, {&f, &r}, L"bHSupprime 'CLIENT' 7"},
      {"HSupprime", 3, {}, L"bHSupprime null 0"},
      {"HRaye", 2, {&f}, L"bHRaye 'CLIENT' 0 128"},
      {"HEcrit", 1, {&f, &r}, L"bHEcrit 'CLIENT' 7 128"},
      {"HRAZ", 1, {&f}, L"bHRAZ 'CLIENT' '*'"},
      {"HRAZ", 2, {}, L"bHRAZ null '*'"},
      {"HCopieEnreg", 4, {&f, &g}, L"bHCopieEnreg 'CLIENT' 'PAYS' null null 4096"},
      {"HCopieEnreg", 5, {&f, &g, &n}, L"bHCopieEnreg 'CLIENT' 'PAYS' null null 3"},
      {"HCopieEnreg", 2, {&f, &g, &i}, L"bHCopieEnreg 'CLIENT' 'PAYS' 'NOM' null 4096"},
      {"HCopieEnreg", 1, {&f, &g, &i, &i, &n}, L"bHCopieEnreg 'CLIENT' 'PAYS' 'NOM' 'NOM' 3"},
      {"HCopieEnreg_55", 1, {&f, &g}, L"bHCopieEnreg_55 'CLIENT' 'PAYS' 0"},
      {"HChangeCle", 3, {&f}, L"bHChangeCle 'CLIENT' null 128"},
      {"HChangeCle", 1, {&f, &o}, L"bHChangeCle 'CLIENT' null 16"},
      {"HRecupereRubrique", 0, {&f, &n}, L"bHRecupereRubrique 'CLIENT' 3 -1 null"},
      {"HRecupereRubrique", 1, {&f, &n, &m}, L"bHRecupereRubrique 'CLIENT' 3 32 null"},
      {"HRecupereRubrique", 2, {&f, &n, &i}, L"bHRecupereRubrique 'CLIENT' 3 -1 'NOM'"},
      {"HVersRubrique", 0, {&f, &n, &clValeur}, L"bHVersRubrique 'CLIENT' 3 -1 '\t' 1"},
      {"HVersRubrique", 2, {&f, &n, &i, &clValeur}, L"bHVersRubrique 'CLIENT' 3 -1 'NOM' 1"},
      {"HBloqueFichier", 2, {}, L"bHBloqueFichier null 128"},
      {"HBloqueFichier", 3, {&m}, L"bHBloqueFichier null 32"},
      {"HBloqueNumEnr", 4, {&m}, L"bHBloqueNumEnr null 0 32"},
      {"HDebloqueNumEnr", 3, {&r}, L"bHDebloqueNumEnr null 7"},
      {"HMode", 3, {&n}, L"bHMode '*' 3 1020"},
      {"HMode", 1, {&f, &n}, L"bHMode 'CLIENT' 3 1020"},
      {"HOuvre", 3, {&f}, L"bHOuvre 'CLIENT' null 2"},
      {"HOuvre", 1, {&f, &n}, L"bHOuvre 'CLIENT' null 3"},
      {"HOuvreAnalyse", 1, {&f}, L"bHOuvreAnalyse 'CLIENT' null"},
      {"HCreation", 7, {&f, &g, &i}, L"bHCreationJNL 'CLIENT' 'PAYS' 'NOM' null 0"},
      {"HCreationSiInexistant", 3, {&f, &n}, L"bHCreationSiInexistantOptimise 'CLIENT' null 3"},
      {"HFichierExiste", 0, {&g, &f}, L"bHFichierExisteCS 'PAYS' 'CLIENT'"},
      {"HGereREP", 2, {&n}, L"bHGereREP 1 null null"},
      {"HOptimise", 2, {}, L"bHOptimise null '*'"},
      {"HOptimise", 1, {&f}, L"bHOptimise 'CLIENT' '*'"},
      {"HDeclare", 0, {&f, &g}, L"bHDeclare 'CLIENT' 'PAYS' null null"},
      {"HDeclare", 3, {&f, &g, &i, &i, &n}, L"bHDeclareEx 'CLIENT' 'PAYS' 'NOM' 'NOM' 3"},
      {"HDeclareExterne", 0, {&f, &g}, L"bHDeclareExterne 'CLIENT' 'PAYS' null"},
      {"HDeclareExterne", 2, {&f, &g, &i, &i, &i, &i}, L"bHDeclareExterneOLEDB 'CLIENT' 'PAYS' 'NOM' 'NOM' 'NOM' 'NOM' 3"},
      {"HAlias", 1, {&f}, L"bHAlias 'CLIENT' null null"},
      {"HAliasExterne", 2, {&f, &g}, L"bHAliasExterne 'CLIENT' 'PAYS' null null"},
      {"HActiveTrigger", 0, {}, L"bHActiveTrigger null null 0"},
      {"HActiveTrigger", 1, {&f}, L"bHActiveTrigger 'CLIENT' null 0"},
      {"HActiveTrigger", 4, {&n}, L"bHActiveTrigger null null 3"},
      {"HDetruitTrigger", 2, {&f, &g}, L"bHDetruitTrigger 'CLIENT' 'PAYS' 0"},
      {"HDecritTrigger_55", 0, {&f, &g, &i, &n}, L"bHDecritTrigger_55 'CLIENT' 'PAYS' 'NOM' 3"},
      {"HDecritTrigger_55", 1, {&f, &g, &n, &n}, L"bHActivateTrigger_55 'CLIENT' 'PAYS' 3 1"},
      {"HDecritTrigger_55", 4, {&f}, L"bHDetruitTrigger_55 'CLIENT' null 0"},
      {"HDecritTrigger_55", 5, {}, L"bHDetruitTrigger_55 null null 0"},
      {"HListeTrigger", 0, {}, L"bHListeTrigger null null null 256"},
      {"HListeTrigger", 3, {&f, &n}, L"bHListeTrigger 'CLIENT' null null 3"},
      {"HGereTrigger", 0, {&n}, L"bHGereTrigger 3"},
  };
  // EXPECT_EQ lets the loop go on after a mismatch, so one run reports each wrong row with its
  // function and syntax.
  for (const Cas& c : tabCas)
    EXPECT_EQ(sAppelle(c.pszFonction, c.nSyntaxe, c.tab), c.pszAttendu) << c.pszFonction << " " << c.nSyntaxe;
}

// The Record forms hand the machine's Record or item to the engine as the
// language object it is, without keeping a reference of their own.
TEST_F(ComposanteQB7Ecriture, RecordFormsReachTheEngineWithTheirRecordAndFixedValues) {
  const wchar_t* f = L"CLIENT";
  const wchar_t* i = L"NOM";
  const wchar_t* j = L"VILLE";
  int n = 0x20;
  // The cast gives the null argument a definite pointer type. The Record starts with one
  // reference, held by this test and given back on its last line.
  CKLRecord* pclRecord = CKLRecord::s_xpclNouveau(static_cast<CTableDesc*>(nullptr));
  CKLRecordItem clRubrique(pclRecord, L"NOM");
  // The rows pass &pRecord, the address of this pointer, just as a text is passed by the address
  // of its own pointer. Passing the object's address directly would make the stub read the
  // object's first bytes as a pointer.
  void* pRecord = pclRecord;
  void* pRubrique = &clRubrique;
  struct Cas {
    const char* pszFonction;
    int nSyntaxe;
    std::vector<void*> tab;
    const wchar_t* pszAttendu;
  };
  // Syntaxes 6 to 23 of HCopieEnreg form three groups of six: Record to Record, Record to file
  // with the file first (12 to 17), and file to Record (18 to 23). Within a group the item lists
  // go from two to one to none, and each odd syntax adds the options to the even one before it: 12
  // ends in 4096, 13 in 32. HRecupereEnregistrement without arguments (8) has no Record to pass
  // and uses the call by file name with nulls; its omitted options are 0.
  const std::vector<Cas> tabCas = {
      {"HAjoute", 3, {&f, &pRecord}, L"bHAjouteDino 'CLIENT' 1 128"},
      {"HRAZ", 3, {&pRecord}, L"bHRAZDino 1 '*'"},
      {"HRAZ", 4, {&pRecord, &i}, L"bHRAZDino 1 'NOM'"},
      {"HRAZ", 5, {&pRubrique}, L"bHRAZDino 1"},
      {"HCopieEnreg", 6, {&pRecord, &pRecord, &i, &j}, L"bHCopieEnregDino rec:1 rec:1 'NOM' 'VILLE' 4096"},
      {"HCopieEnreg", 7, {&pRecord, &pRecord, &i, &j, &n}, L"bHCopieEnregDino rec:1 rec:1 'NOM' 'VILLE' 32"},
      {"HCopieEnreg", 8, {&pRecord, &pRecord, &i}, L"bHCopieEnregDino rec:1 rec:1 'NOM' null 4096"},
      {"HCopieEnreg", 9, {&pRecord, &pRecord, &i, &n}, L"bHCopieEnregDino rec:1 rec:1 'NOM' null 32"},
      {"HCopieEnreg", 10, {&pRecord, &pRecord}, L"bHCopieEnregDino rec:1 rec:1 null null 4096"},
      {"HCopieEnreg", 11, {&pRecord, &pRecord, &n}, L"bHCopieEnregDino rec:1 rec:1 null null 32"},
      {"HCopieEnreg", 12, {&f, &pRecord, &i, &j}, L"bHCopieEnregDino 'CLIENT' rec:1 'NOM' 'VILLE' 4096"},
      {"HCopieEnreg", 13, {&f, &pRecord, &i, &j, &n}, L"bHCopieEnregDino 'CLIENT' rec:1 'NOM' 'VILLE' 32"},
      {"HCopieEnreg", 14, {&f, &pRecord, &i}, L"bHCopieEnregDino 'CLIENT' rec:1 'NOM' null 4096"},
      {"HCopieEnreg", 15, {&f, &pRecord, &i, &n}, L"bHCopieEnregDino 'CLIENT' rec:1 'NOM' null 32"},
      {"HCopieEnreg", 16, {&f, &pRecord}, L"bHCopieEnregDino 'CLIENT' rec:1 null null 4096"},
      {"HCopieEnreg", 17, {&f, &pRecord, &n}, L"bHCopieEnregDino 'CLIENT' rec:1 null null 32"},
      {"HCopieEnreg", 18, {&pRecord, &f, &i, &j}, L"bHCopieEnregDino rec:1 'CLIENT' 'NOM' 'VILLE' 4096"},
      {"HCopieEnreg", 19, {&pRecord, &f, &i, &j, &n}, L"bHCopieEnregDino rec:1 'CLIENT' 'NOM' 'VILLE' 32"},
      {"HCopieEnreg", 20, {&pRecord, &f, &i}, L"bHCopieEnregDino rec:1 'CLIENT' 'NOM' null 4096"},
      {"HCopieEnreg", 21, {&pRecord, &f, &i, &n}, L"bHCopieEnregDino rec:1 'CLIENT' 'NOM' null 32"},
      {"HCopieEnreg", 22, {&pRecord, &f}, L"bHCopieEnregDino rec:1 'CLIENT' null null 4096"},
      {"HCopieEnreg", 23, {&pRecord, &f, &n}, L"bHCopieEnregDino rec:1 'CLIENT' null null 32"},
      {"HRecupereEnregistrement", 5, {&pRecord, &i, &j}, L"bHRecupereEnregistrementAUDino 1 'NOM' 'VILLE' 0"},
      {"HRecupereEnregistrement", 6, {&pRecord, &i}, L"bHRecupereEnregistrementAUDino 1 'NOM' null 0"},
      {"HRecupereEnregistrement", 7, {&pRecord}, L"bHRecupereEnregistrementAUDino 1 null null 0"},
      {"HRecupereEnregistrement", 8, {}, L"bHRecupereEnregistrementAU null null null 0"},
      {"HRecupereEnregistrement", 9, {&pRecord, &i, &j, &n}, L"bHRecupereEnregistrementAUDino 1 'NOM' 'VILLE' 32"},
  };
  for (const Cas& c : tabCas)
    EXPECT_EQ(sAppelle(c.pszFonction, c.nSyntaxe, c.tab), c.pszAttendu) << c.pszFonction << " " << c.nSyntaxe;
  // The content of a Record is handed over by the facade, even without a
  // context.
  sAppelle("HRecupereEnregistrement", 7, {&pRecord});
  EXPECT_EQ(m_clVM.m_nCode, 31u);
  // The type is not 0 because the engine put an integer in the value; 0 is the type of a value
  // that was left empty.
  EXPECT_NE(m_clVM.m_nTypeValeur, 0);
  m_clVM.m_piContexte = nullptr;
  // Resets the code left by the previous call. Without this the 31 expected below would be found
  // even if nothing had been handed to the machine.
  m_clVM.m_nCode = 0;
  sAppelle("HRecupereEnregistrement", 7, {&pRecord});
  EXPECT_EQ(m_clVM.m_nCode, 31u);
  EXPECT_EQ(m_clVM.m_nTypeValeur, 0);
  // Only the Record's creator holds it.
  EXPECT_EQ(pclRecord->dwGetRefCount(), 1u);
  // Gives back the creator's reference, the last one according to the check above, so pclRecord
  // must not be used after this.
  pclRecord->dwRelease();
}

TEST_F(ComposanteQB7Ecriture, IntegerResultsAreWhatTheEngineLeftOrTheirPresetValue) {
  const wchar_t* f = L"CLIENT";
  // Chosen one above the 1030 that bHMode stores, so the engine's result and the number passed by
  // the caller cannot be mistaken for each other.
  int n = 1031;
  struct Cas {
    const char* pszFonction;
    int nSyntaxe;
    std::vector<void*> tab;
    // Expected when the engine answers: the content of its output parameter, or its boolean answer
    // as 0 or 1 for a function such as HCopieEnreg.
    long long llAvecContexte;
    // Expected when there is no context: the value the function had set before trying to reach the
    // engine.
    long long llSansContexte;
  };
  // The preset differs from one function to the next: 7 for HCopieEnreg_55, 5 for HAliasExterne, 4
  // for HDecritTrigger_55, and 1 for HGereREP, the one yes-or-no function here that answers true
  // without an engine. Two rows expect the same number on both sides, HAlias_55 with 7 and syntax
  // 0 of HFichierExiste with 0, so they fix the result without telling where it came from.
  const std::vector<Cas> tabCas = {
      {"HMode", 3, {&n}, 1030, 1031},          {"HCopieEnreg_55", 1, {&f, &f}, 3, 7},
      {"HAlias_55", 2, {&f}, 7, 7},            {"HAliasExterne", 2, {&f, &f}, 0, 5},
      {"HDecritTrigger_55", 4, {&f}, 0, 4},    {"HGereTrigger", 0, {&n}, 1, 0},
      {"HCopieEnreg", 4, {&f, &f}, 1, 0},      {"HFichierExiste", 1, {&f}, 1, 0},
      {"HFichierExiste", 0, {&f, &f}, 0, 0},   {"HGereREP", 2, {&n}, 0, 1},
  };
  for (const Cas& c : tabCas) {
    // Has to be set again on each turn, because the second half of the previous one removed the
    // context.
    m_clVM.m_piContexte = &m_clContexte;
    sAppelle(c.pszFonction, c.nSyntaxe, c.tab);
    EXPECT_EQ(m_clVM.m_llValeur, c.llAvecContexte) << c.pszFonction;
    // The same call with the same arguments is repeated, so the difference between the two results
    // is due to the context alone.
    m_clVM.m_piContexte = nullptr;
    sAppelle(c.pszFonction, c.nSyntaxe, c.tab);
    EXPECT_EQ(m_clVM.m_llValeur, c.llSansContexte) << c.pszFonction;
  }
}

TEST_F(ComposanteQB7Ecriture, AFailureHandsTheContextsErrorOver) {
  const wchar_t* f = L"CLIENT";
  m_clContexte.m_bReponse = false;
  // Set before the call in the context's own error, from which the stub is expected to take it
  // once the answer is false.
  m_clContexte.m_clErreur.SetUserError(&gstMyModuleInfo7, 72606);
  m_clContexte.m_clErreur.SetErrorLevel(CXError::ERRORLEVEL_2);
  sAppelle("HAjoute", 1, {&f});
  EXPECT_EQ(m_clVM.m_llValeur, 0);
  // The component must hold the same code, 72606, as was placed in the context; a false result
  // alone would not tell the caller why.
  EXPECT_EQ(m_clComposante.pclGetError()->nGetUserErrorCode(), 72606u);
}

TEST_F(ComposanteQB7Ecriture, TheRecordIsHandedToTheMachineEvenWithoutAContext) {
  const wchar_t* f = L"CLIENT";
  // Omitted arguments reach the engine as two null texts and options 0.
  EXPECT_EQ(sAppelle("HRecupereEnregistrement", 1, {&f}), L"bHRecupereEnregistrementAU 'CLIENT' null null 0");
  EXPECT_EQ(m_clVM.m_nCode, 31u);
  // The engine's integer arrived, so the type is not 0. The code 31 on its own proves less, since
  // it is the same without a context.
  EXPECT_NE(m_clVM.m_nTypeValeur, 0);
  m_clVM.m_piContexte = nullptr;
  // Cleared so that the 31 found after the next call is sure to have been set by that call.
  m_clVM.m_nCode = 0;
  // No call reaches the engine, yet the machine still gets a value. A function that returned early
  // without handing one over would leave the code at 0.
  EXPECT_EQ(sAppelle("HRecupereEnregistrement", 0, {}), L"(none)");
  EXPECT_EQ(m_clVM.m_nCode, 31u);
  EXPECT_EQ(m_clVM.m_nTypeValeur, 0);  // empty
}

TEST_F(ComposanteQB7Ecriture, LocationValuesAreReadFromTheMachineAfterTheFileAndTheMode) {
  const wchar_t* f = L"CLIENT";
  int m = 2;
  // Called with its two fixed arguments and no more: the count is 0 and the engine receives a null
  // array.
  EXPECT_EQ(sAppelle("HChangeLocalisation", 0, {&f, &m}), L"bHChangeLocalisation 'CLIENT' 2 0 null");
  m_clVM.m_tabArguments = {test::AnyEntier32(10), test::AnyEntier32(20)};
  // The 4 is the number of arguments in the call. The table supplies two, so 4 - 2 = 2 values are
  // read from the machine, here 10 and 20.
  EXPECT_EQ(sAppelle("HChangeLocalisation", 0, {&f, &m}, 4), L"bHChangeLocalisation 'CLIENT' 2 2 10 20");
  // The positions asked for are 3 and 4, as the file and the mode are arguments 1 and 2.
  EXPECT_EQ(m_clVM.m_tabArgumentsLus, (std::vector<int>{3, 4}));
  // A value the machine cannot give: false, the engine not called.
  EXPECT_EQ(sAppelle("HChangeLocalisation", 0, {&f, &m}, 5), L"(none)");
  EXPECT_EQ(m_clVM.m_llValeur, 0);
  // The error is raised by the facade itself, since the engine was not called and its context had
  // none to offer.
  EXPECT_EQ(m_clComposante.pclGetError()->nGetUserErrorCode(), 70002u);
}

TEST_F(ComposanteQB7Ecriture, AnArgumentGivenAsTheNullValueReachesTheEngineAsNull) {
  const wchar_t* f = L"CLIENT";
  const wchar_t* v = L"";
  // The position of the argument the machine reports as Null, counted from 1: 3 is v in the call
  // below. With 0, as set further down, no argument is Null.
  m_clVM.m_nArgumentNull = 3;
  EXPECT_EQ(sAppelle("HDeclareExterne", 1, {&f, &f, &v}), L"bHDeclareExterne 'CLIENT' 'CLIENT' null");
  m_clVM.m_nArgumentNull = 0;
  // The same call with the same pointer now passes the text itself, so the null before came from
  // the machine's answer and not from the content of v.
  EXPECT_EQ(sAppelle("HDeclareExterne", 1, {&f, &f, &v}), L"bHDeclareExterne 'CLIENT' 'CLIENT' ''");
  m_clVM.m_nArgumentNull = 4;
  // The address of m_nArgumentNull also serves as the seventh argument, the access number. That is
  // why the line ends in 4, and changing the Null position here changes the expected number too.
  EXPECT_EQ(sAppelle("HDeclareExterne", 3, {&f, &f, &f, &v, &f, &f, &m_clVM.m_nArgumentNull}),
            L"bHDeclareExterneOLEDB 'CLIENT' 'CLIENT' 'CLIENT' null 'CLIENT' 'CLIENT' 4");
}

TEST_F(ComposanteQB7Ecriture, TheTriggerListIsCopiedAndTheEnginesTextFreed) {
  const wchar_t* f = L"CLIENT";
  int o = 0;
  // Options of 0 are given explicitly; the form without them would send 256.
  sAppelle("HListeTrigger", 3, {&f, &o});
  EXPECT_EQ(m_clVM.m_nCode, 121u);
  // Read after the engine's buffer has been released, so the machine must have its own copy of the
  // text.
  EXPECT_EQ(m_clVM.m_sTexte, L"Client\tproc\tHAjoute\tA\t1");
  EXPECT_EQ(m_clContexte.m_nLiberes, 1);
  m_clContexte.m_bReponse = false;
  sAppelle("HListeTrigger", 2, {&f});
  // The counter is not reset between the two calls: 1 from the success plus 1 from the failure. A
  // stub that released the text on success alone would stay at 1.
  EXPECT_EQ(m_clContexte.m_nLiberes, 2);  // also after a failure
}

}  // namespace
}  // namespace vj

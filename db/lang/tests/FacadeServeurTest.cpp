// The server administration functions of the language through their
// stubs: what reaches the engine context for every overload (the values
// supplied for what a syntax lacks, the fixed kinds and options), the
// answers handed back, the procedure's parameters passed as the caller's
// variables, and the neutral answers without a context.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cwchar>
#include <string>
#include <utility>
#include <vector>

#include "db/clientserver/CKLTask.h"
#include "db/component/CComposanteQuillbase.h"
#include "db/connection/CNAQBConnection.h"
#include "db/context/CContext.h"
#include "db/context/tests/ContexteQBTest.h"
#include "db/tablemanager/CTableManager.h"
#include "db/lang/FonctionsQB7.h"
#include "db/lang/tests/ContexteEnregistreurQB7.h"
#include "db/lang/tests/MachineComposanteQB7.h"
#include "db/module/CXErrorModule7.h"
#include "include/IGaugeControl.h"
#include "include/STKLFonction.h"
#include "tests/support/CanalServeurScripte.h"
#include "tests/support/FakeJaugeExec.h"
#include "tests/support/FakeVariableKL.h"
#include "tests/support/QBContexteNeutre.h"
#include "tests/support/ValeursAny.h"

namespace vj {
namespace {

using test::sArg;
using test::sNum;

// A value as type:content (integers and Unicode texts).
std::wstring SrvT_v(const CAny* pcl) {
  // A null pointer has its own word, so a syntax that supplies no value cannot be confused with
  // one that supplies an empty value: HGereServeur without its value must print nullvalue.
  if (pcl == nullptr) return L"nullvalue";
  const u16 nType = pcl->nGetType();
  std::wstring s = sNum(nType) + L":";
  // Texts are quoted and integers are not, so the text 'val' gives 16:'val' while the 32-bit
  // integer 5 gives 8:5. The type comes first because a value sent with the right content but the
  // wrong integer type must fail the comparison too.
  if (pcl->nGetTypeCode() == 16) return s + L"'" + test::ChaineW(*pcl).pszGet() + L"'";
  long long ll = 0;
  // nGetINT_64 answers 0 when the conversion succeeds. A value that is neither a text nor
  // convertible ends in a question mark, so it still shows up in the compared line instead of
  // being dropped.
  if (pcl->nGetINT_64(&ll) == 0) return s + sNum(ll);
  return s + L"?";
}
// Only presence is written, because the engine receives an IGaugeControl while the program gives
// an IJaugeExec: the two pointers cannot be compared directly.
std::wstring SrvT_j(const IGaugeControl* pi) { return pi != nullptr ? L"gauge" : L"nogauge"; }

// An engine context that writes each call it receives as one line.
class CContexteServeurQB7 final : public test::CContexteEnregistreurQB7 {
 public:
  // Every override ends here, directly or through T. The line replaces the previous one, so
  // m_sAppel holds only the last call; m_nAppels is what shows that no call, or no further call,
  // took place. The answer is m_bReponse for all functions alike.
  bool J(const std::wstring& s) {
    m_sAppel = s;
    ++m_nAppels;
    return m_bReponse;
  }
  // Gives the caller a malloc copy of m_sTexte that the caller must have released. The copy is
  // made even when m_bReponse is false, so a stub that forgets the text after a failure shows up
  // in the count m_nLiberes.
  bool T(wchar_t** pp, const std::wstring& s) {
    *pp = static_cast<wchar_t*>(std::malloc((m_sTexte.size() + 1) * sizeof(wchar_t)));
    // The count includes the terminating zero: for the five letters of "texte", six wide
    // characters are allocated and copied.
    std::wmemcpy(*pp, m_sTexte.c_str(), m_sTexte.size() + 1);
    return J(s);
  }
  bool bHDemarreServeur(const wchar_t* a, const wchar_t* b) override {
    return J(L"bHDemarreServeur " + sArg(a) + L" " + sArg(b));
  }
  bool bHArreteServeur(const wchar_t* a) override { return J(L"bHArreteServeur " + sArg(a)); }
  bool bHEtatServeur(int* pn, const wchar_t* a, const wchar_t* b) override {
    *pn = m_nSortie;
    // The out value is written before the answer and whatever the answer is, so a failing call
    // still leaves m_nSortie in the caller's integer.
    return J(L"bHEtatServeur " + sArg(a) + L" " + sArg(b));
  }
  bool bHListeServeur(wchar_t** pp, const wchar_t* a, int n) override {
    return T(pp, L"bHListeServeur " + sArg(a) + L" " + sNum(n));
  }
  // The out text comes last here, whereas the list functions take it first. The written line keeps
  // only the inputs, in their parameter order.
  bool bHInfoServeur(const wchar_t* a, int n, wchar_t** pp) override {
    return T(pp, L"bHInfoServeur " + sArg(a) + L" " + sNum(n));
  }
  bool bHListeBaseDeDonnees(wchar_t** pp, const wchar_t* a) override { return T(pp, L"bHListeBaseDeDonnees " + sArg(a)); }
  // A separate engine entry from the form without options. The two write different names, so the
  // table can tell which one an overload chose, not just which values it passed.
  bool bHListeBaseDeDonneesEx(wchar_t** pp, const wchar_t* a, unsigned int n) override {
    return T(pp, L"bHListeBaseDeDonneesEx " + sArg(a) + L" " + sNum(n));
  }
  bool bHSupprimeBaseDeDonnees(const wchar_t* a, const wchar_t* b) override {
    return J(L"bHSupprimeBaseDeDonnees " + sArg(a) + L" " + sArg(b));
  }
  bool bHSupprimeBaseDeDonneesEx(const wchar_t* a, const wchar_t* b, unsigned int n) override {
    return J(L"bHSupprimeBaseDeDonneesEx " + sArg(a) + L" " + sArg(b) + L" " + sNum(n));
  }
  // A text that was not supplied prints as null without quotes and an empty one as '', so the
  // expected lines can require one or the other. For a server property both the database and the
  // file must arrive as null.
  bool bHInfoPropriete(wchar_t** pp, const wchar_t* a, int n, const wchar_t* p, const wchar_t* b,
                       const wchar_t* f) override {
    return T(pp, L"bHInfoPropriete " + sArg(a) + L" " + sNum(n) + L" " + sArg(p) + L" " + sArg(b) + L" " +
                     sArg(f));
  }
  // The new value stands between the property name and the database, so the order is not that of
  // bHInfoPropriete with one text added at the end.
  bool bHModifiePropriete(const wchar_t* a, int n, const wchar_t* p, const wchar_t* v, const wchar_t* b,
                          const wchar_t* f) override {
    return J(L"bHModifiePropriete " + sArg(a) + L" " + sNum(n) + L" " + sArg(p) + L" " + sArg(v) + L" " +
             sArg(b) + L" " + sArg(f));
  }
  // The values arrive as an array of nb elements. The number is written in brackets before them,
  // so a wrong count is visible even if the first values are right: a text and the integer 3 give
  // [2] 16:'val' 4:3.
  bool bHActionSurClient(const wchar_t* a, int n, unsigned int nb, const CAny* pcl) override {
    std::wstring s = L"bHActionSurClient " + sArg(a) + L" " + sNum(n) + L" [" + sNum(nb) + L"]";
    for (unsigned int k = 0; k < nb; ++k) s += L" " + SrvT_v(&pcl[k]);
    return J(s);
  }
  bool bHPrioriteClient(const wchar_t* a, int n) override { return J(L"bHPrioriteClient " + sArg(a) + L" " + sNum(n)); }
  // The flag tells a change from a mere reading: the form with a priority sends 1 and the
  // priority, the form without sends 0 and 0. It is written as a number, like the flags of the
  // trigger functions.
  bool bHPriorite(const wchar_t* a, bool b, int n, int* pn) override {
    *pn = m_nSortie;
    return J(L"bHPriorite " + sArg(a) + L" " + sNum(b) + L" " + sNum(n));
  }
  bool bHInfoLog(wchar_t** pp, const wchar_t* a, int n) override {
    return T(pp, L"bHInfoLog " + sArg(a) + L" " + sNum(n));
  }
  bool bHRecupereLog(const wchar_t* a, const wchar_t* d, const wchar_t* f, const wchar_t* c,
                     IGaugeControl* pi) override {
    return J(L"bHRecupereLog " + sArg(a) + L" " + sArg(d) + L" " + sArg(f) + L" " + sArg(c) + L" " +
             SrvT_j(pi));
  }
  // The length is given explicitly, so the block is exactly the bytes 1, 2, 3 without the
  // literal's closing zero. The block is also given when the answer is false.
  bool bHInfoPerfBinaire(const wchar_t* a, const wchar_t* d, const wchar_t* f, CAny* pcl) override {
    const CKLBIN b(reinterpret_cast<const unsigned char*>("\x01\x02\x03"), 3);
    *pcl = test::AnyBinaire(b);
    return J(L"bHInfoPerfBinaire " + sArg(a) + L" " + sArg(d) + L" " + sArg(f));
  }
  // The machine's address changes from run to run, so it is compared with m_piVMAttendue and
  // written as a word. Anything but the fixture's own machine gives "other" and fails the expected
  // line.
  bool bHSurAppelServeur(int n, IVM* piVM, const wchar_t* p, unsigned int o) override {
    return J(L"bHSurAppelServeur " + sNum(n) + L" " + (piVM == m_piVMAttendue ? L"vm" : L"other") + L" " +
             sArg(p) + L" " + sNum(o));
  }
  bool bHRepTravailServeur(wchar_t** pp) override { return T(pp, L"bHRepTravailServeur"); }
  bool bHPurgeRepTravail() override { return J(L"bHPurgeRepTravail"); }
  // The value may be null, which SrvT_v writes as nullvalue; it is not read otherwise.
  bool bHGereServeur(wchar_t** pp, const wchar_t* a, int n, const CAny* pcl) override {
    return T(pp, L"bHGereServeur " + sArg(a) + L" " + sNum(n) + L" " + SrvT_v(pcl));
  }
  // Plays the engine's side of a procedure call: reads each variable, overwrites it, then fills
  // the result. With n at 0 the array is never touched, and the line says whether it was null,
  // since an empty call must pass no array at all.
  bool bHExecuteProcedure(CAny* pclResultat, const wchar_t* a, const wchar_t* p, int n, IKLVariable** ppi) override {
    std::wstring s = L"bHExecuteProcedure " + sArg(a) + L" " + sArg(p) + L" [" + sNum(n) + L"]" +
                     (ppi == nullptr ? L" nullarray" : L"");
    for (int k = 0; k < n; ++k) {
      CAny cl;
      // Read before the assignment below, so the line shows what the caller's variable held when
      // the call was made.
      ppi[k]->bRecupere(&cl, nullptr);
      s += L" " + SrvT_v(&cl);
      // The new value depends on the position, so a swapped or repeated variable is noticed: the
      // first variable receives 1000 and the second 1001.
      const CAny clNouvelle = test::AnyEntier32(1000 + k);
      ppi[k]->bAffecte(&clNouvelle, nullptr);
    }
    if (m_bResultat) *pclResultat = test::AnyEntier32(77);
    // Done after the result is filled, so on failure the type is 110 whatever m_bResultat says.
    if (!m_bReponse) pclResultat->__SetType(110);
    return J(s);
  }
  bool bHListeElementStocke(wchar_t** pp, const wchar_t* a, unsigned int n) override {
    return T(pp, L"bHListeElementStocke " + sArg(a) + L" " + sNum(n));
  }
  bool bHSupprimeElement(const wchar_t* a, const wchar_t* b, int n) override {
    return J(L"bHSupprimeElement " + sArg(a) + L" " + sArg(b) + L" " + sNum(n));
  }
  bool bHUpdateElement(const wchar_t* a, const wchar_t* b, int n, unsigned int o) override {
    return J(L"bHUpdateElement " + sArg(a) + L" " + sArg(b) + L" " + sNum(n) + L" " + sNum(o));
  }
  bool bHCreeTriggerServeur(const wchar_t* a) override { return J(L"bHCreeTriggerServeur " + sArg(a)); }
  bool bHDecritTriggerServeur(const wchar_t* a, const wchar_t* t, const wchar_t* p, int n, const wchar_t* f,
                              const wchar_t* g) override {
    return J(L"bHDecritTriggerServeur " + sArg(a) + L" " + sArg(t) + L" " + sArg(p) + L" " + sNum(n) + L" " +
             sArg(f) + L" " + sArg(g));
  }
  // One engine entry serves both enabling and disabling; the last number, 1 or 0, is the only
  // difference between the lines of HActiveTriggerServeur and HDesactiveTriggerServeur.
  bool bHActiveTriggerServeur(const wchar_t* a, const wchar_t* b, const wchar_t* c, bool e) override {
    return J(L"bHActiveTriggerServeur " + sArg(a) + L" " + sArg(b) + L" " + sArg(c) + L" " + sNum(e));
  }
  bool bHDetruitTriggerServeur(const wchar_t* a, const wchar_t* b, const wchar_t* c) override {
    return J(L"bHDetruitTriggerServeur " + sArg(a) + L" " + sArg(b) + L" " + sArg(c));
  }
  bool bHListeTriggerServeur(wchar_t** pp, const wchar_t* a, const wchar_t* b) override {
    return T(pp, L"bHListeTriggerServeur " + sArg(a) + L" " + sArg(b));
  }
  // The history is asked for either by key, with an item name and a value, or by a 64-bit number.
  // In the second case the item name is null and the number travels in the same CAny, written as
  // 9:12.
  bool bHDerniereModificationEx(wchar_t** pp, const wchar_t* f, const wchar_t* r, const CAny* pcl, const wchar_t* l,
                                unsigned int n, const wchar_t* c, const wchar_t* g) override {
    return T(pp, L"bHDerniereModificationEx " + sArg(f) + L" " + sArg(r) + L" " + SrvT_v(pcl) + L" " +
                     sArg(l) + L" " + sNum(n) + L" " + sArg(c) + L" " + sArg(g));
  }
  bool bHInfoBlocage(wchar_t** pp, const wchar_t* f, const wchar_t* b, long long n) override {
    return T(pp, L"bHInfoBlocage " + sArg(f) + L" " + sArg(b) + L" " + sNum(n));
  }
  // The first integer is written first and the last one last, around the two texts. These texts
  // are '*' when the syntax does not give them.
  bool bHGereCache(int a, const wchar_t* f, const wchar_t* r, int t, int* pn) override {
    *pn = m_nSortie;
    return J(L"bHGereCache " + sNum(a) + L" " + sArg(f) + L" " + sArg(r) + L" " + sNum(t));
  }
  bool bHInfoFichier(CAny* pcl, const wchar_t* f, int n) override {
    *pcl = test::AnyEntier32(55);
    return J(L"bHInfoFichier " + sArg(f) + L" " + sNum(n));
  }
  // Gives 56 where the overload without the leading name gives 55, so the two values stay
  // distinguishable. Both write the same function name, and the extra quoted text is what
  // separates their lines.
  bool bHInfoFichier(CAny* pcl, const wchar_t* a, const wchar_t* f, int n) override {
    *pcl = test::AnyEntier32(56);
    return J(L"bHInfoFichier " + sArg(a) + L" " + sArg(f) + L" " + sNum(n));
  }
  bool bHSupprimeRepertoire(const wchar_t* a, const wchar_t* r, unsigned int o) override {
    return J(L"bHSupprimeRepertoire " + sArg(a) + L" " + sArg(r) + L" " + sNum(o));
  }
  bool bHSupprimeFichier(const wchar_t* a, const wchar_t* f) override {
    return J(L"bHSupprimeFichier " + sArg(a) + L" " + sArg(f));
  }
  bool bHSupprimeFichierEx(const wchar_t* a, const wchar_t* f, unsigned int o) override {
    return J(L"bHSupprimeFichierEx " + sArg(a) + L" " + sArg(f) + L" " + sNum(o));
  }
  bool bHCopieFichier(const wchar_t* a, const wchar_t* b, const wchar_t* c, const wchar_t* d, int o,
                      IGaugeControl* pi) override {
    return J(L"bHCopieFichier " + sArg(a) + L" " + sArg(b) + L" " + sArg(c) + L" " + sArg(d) + L" " +
             sNum(o) + L" " + SrvT_j(pi));
  }
  // The entry with the additional last text. It has its own name in the line, so a copy given such
  // a text cannot pass by reaching bHCopieFichier and losing it.
  bool bHCopieFichier2(const wchar_t* a, const wchar_t* b, const wchar_t* c, const wchar_t* d, int o,
                       IGaugeControl* pi, const wchar_t* m) override {
    return J(L"bHCopieFichier2 " + sArg(a) + L" " + sArg(b) + L" " + sArg(c) + L" " + sArg(d) + L" " +
             sNum(o) + L" " + SrvT_j(pi) + L" " + sArg(m));
  }

  // The task is made before the request, whatever its answer (none when
  // m_bSansTache).
  bool bHInfoTache(const wchar_t* a, int n, CKLTask** pp) override {
    *pp = m_bSansTache ? nullptr : CKLTask::s_pclCreeObjet(nullptr, nullptr);
    // A plain copy of the pointer, without a reference of its own. It lets a test compare the
    // object and check its count, and it is no longer valid once the last reference has been
    // released.
    m_pclTache = *pp;
    return J(L"bHInfoTache " + sArg(a) + L" " + sNum(n));
  }

  // When true, bHInfoTache gives a null task.
  bool m_bSansTache = false;
  CKLTask* m_pclTache = nullptr;
  // When false, bHExecuteProcedure leaves the result as the caller prepared it.
  bool m_bResultat = true;
  // The integer written through the out parameter of the state, priority and cache functions. It
  // is not 0, so it differs from the neutral answer given without a context.
  int m_nSortie = 9;
  int m_nAppels = 0;
  // Must be set by the fixture before the first call: while it is null, a real machine would be
  // written as "other".
  IVM* m_piVMAttendue = nullptr;
  std::wstring m_sTexte = L"texte";
};

// CAppelsQB7 supplies the recording context, the machine, the component and sAppelle, which calls
// a function by name and syntax number and returns the line written by the context.
class ComposanteQB7Serveur : public test::CAppelsQB7<CContexteServeurQB7> {
 protected:
  ComposanteQB7Serveur() { m_clContexte.m_piVMAttendue = &m_clVM; }
};

// One row of the overload table: the function and syntax number to call, its arguments, and the
// exact line the engine must receive.
struct STCasSrv {
  const char* pszFonction;
  int nSyntaxe;
  // Addresses of the arguments, in the order of the syntax. For a text it is the address of the
  // pointer, for an integer the address of the variable, but for a CAny the address of the value
  // itself. The variables must outlive the call.
  std::vector<void*> tab;
  const wchar_t* pszAttendu;
};

}  // namespace

// Every overload with the exact call and the values supplied for what it
// lacks.
TEST_F(ComposanteQB7Serveur, EveryOverloadReachesTheEngineWithItsSuppliedValues) {
  // All these texts differ from one another, so two arguments passed in the wrong order change the
  // line and cannot pass unnoticed.
  const wchar_t* c = L"CNX";
  const wchar_t* a = L"hote:4901";
  const wchar_t* s = L"Serveur";
  const wchar_t* b = L"Compta";
  const wchar_t* f = L"Client";
  const wchar_t* g = L"Client2";
  const wchar_t* p = L"Prop";
  const wchar_t* v = L"val";
  const wchar_t* t = L"TRG";
  const wchar_t* r = L"Proc";
  const wchar_t* l = L"Client,Commande";
  const wchar_t* x = L"HAjoute";
  const wchar_t* d1 = L"20260101";
  const wchar_t* d2 = L"20261231";
  const wchar_t* k = L"IDClient";
  const wchar_t* sc = L";";
  const wchar_t* sl = L"|";
  const wchar_t* m = L"pw";
  // The integers 3, 2 and 12 differ for the same reason as the texts. They also differ from
  // supplied values such as 0 and -1, so a default used in place of an argument is seen.
  int n = 3;
  int o = 2;
  // Must be a 64-bit variable: its address is read as such by the call, and the expected value is
  // 9:12, not 8:12.
  long long e = 12;
  // The flag of the update functions becomes an option: 1 sends 4, and 0 sends 2, the same as the
  // syntax without the flag.
  signed char oui = 1;
  signed char non = 0;
  test::CFakeJaugeExec clJauge;
  IJaugeExec* pj = &clJauge;
  // A null gauge is not treated alike everywhere. HRecupereLog passes no gauge for it, while the
  // HCopieFichier syntaxes that have a gauge parameter still hand the engine one; only those
  // without the parameter pass none.
  IJaugeExec* pjNulle = nullptr;
  const CAny clValeur = test::AnyEntier32(5);
  const CAny* pclValeur = &clValeur;
  // The rows fix the defaults as well as the order. HInfoServeur without a mask sends 127,
  // HListeElementStocke without a kind sends 32, HInfoBlocage without a number sends -1. In the
  // trigger functions the texts keep their rank: with a trigger and a file list, 'TRG' goes into
  // the first place and the third is ''. Two rows may share a syntax to test different argument
  // values.
  const std::vector<STCasSrv> tabCas = {
      {"HDemarreServeur", 0, {&a}, L"bHDemarreServeur 'hote:4901' null"},
      {"HDemarreServeur", 1, {&a, &s}, L"bHDemarreServeur 'hote:4901' 'Serveur'"},
      {"HArreteServeur", 0, {&c}, L"bHArreteServeur 'CNX'"},
      {"HEtatServeur", 0, {&a}, L"bHEtatServeur 'hote:4901' null"},
      {"HEtatServeur", 1, {&a, &s}, L"bHEtatServeur 'hote:4901' 'Serveur'"},
      {"HListeServeur", 0, {&a}, L"bHListeServeur 'hote:4901' 0"},
      {"HListeServeur", 1, {&a, &n}, L"bHListeServeur 'hote:4901' 3"},
      {"HInfoServeur", 0, {&c}, L"bHInfoServeur 'CNX' 127"},
      {"HInfoServeur", 1, {&c, &n}, L"bHInfoServeur 'CNX' 3"},
      {"HListeBaseDeDonnees", 0, {&c}, L"bHListeBaseDeDonnees 'CNX'"},
      {"HListeBaseDeDonnees", 1, {&c, &o}, L"bHListeBaseDeDonneesEx 'CNX' 2"},
      {"HSupprimeBaseDeDonnees", 0, {&c}, L"bHSupprimeBaseDeDonnees 'CNX' null"},
      {"HSupprimeBaseDeDonnees", 1, {&c, &o}, L"bHSupprimeBaseDeDonneesEx 'CNX' null 2"},
      {"HSupprimeBaseDeDonnees", 2, {&c, &b, &o}, L"bHSupprimeBaseDeDonneesEx 'CNX' 'Compta' 2"},
      {"HSupprimeBaseDeDonnees", 3, {&c, &b}, L"bHSupprimeBaseDeDonnees 'CNX' 'Compta'"},
      {"HInfoProprieteServeur", 0, {&c, &p}, L"bHInfoPropriete 'CNX' 1 'Prop' null null"},
      {"HInfoProprieteBaseDeDonnees", 0, {&c, &p, &b}, L"bHInfoPropriete 'CNX' 2 'Prop' 'Compta' null"},
      {"HInfoProprieteFichier", 0, {&c, &p, &b, &f}, L"bHInfoPropriete 'CNX' 4 'Prop' 'Compta' 'Client'"},
      {"HModifieProprieteServeur", 0, {&c, &p, &v}, L"bHModifiePropriete 'CNX' 1 'Prop' 'val' null null"},
      {"HModifieProprieteBaseDeDonnees", 0, {&c, &p, &v, &b}, L"bHModifiePropriete 'CNX' 2 'Prop' 'val' 'Compta' null"},
      {"HModifieProprieteFichier", 0, {&c, &p, &v, &b, &f},
       L"bHModifiePropriete 'CNX' 4 'Prop' 'val' 'Compta' 'Client'"},
      {"HEnvoieMessageVersClient", 0, {&c, &v, &n}, L"bHActionSurClient 'CNX' 1073741824 [2] 16:'val' 4:3"},
      {"HDeconnecteClient", 0, {&c, &v, &n}, L"bHActionSurClient 'CNX' 1073741825 [2] 16:'val' 4:3"},
      {"HPrioriteClient", 0, {&c, &n}, L"bHPrioriteClient 'CNX' 3"},
      {"HPriorite", 0, {&c, &n}, L"bHPriorite 'CNX' 1 3"},
      {"HPriorite", 1, {&c}, L"bHPriorite 'CNX' 0 0"},
      {"HInfoLog", 0, {&c, &n}, L"bHInfoLog 'CNX' 3"},
      {"HRecupereLog", 0, {&c, &d1, &d2, &f}, L"bHRecupereLog 'CNX' '20260101' '20261231' 'Client' nogauge"},
      {"HRecupereLog", 1, {&c, &d1, &d2, &f, &pjNulle},
       L"bHRecupereLog 'CNX' '20260101' '20261231' 'Client' nogauge"},
      {"HRecupereLog", 1, {&c, &d1, &d2, &f, &pj}, L"bHRecupereLog 'CNX' '20260101' '20261231' 'Client' gauge"},
      {"__HInfoStatistiquesActivite", 0, {&c, &d1}, L"bHInfoPerfBinaire 'CNX' '20260101' null"},
      {"__HInfoStatistiquesActivite", 1, {&c, &d1, &d2}, L"bHInfoPerfBinaire 'CNX' '20260101' '20261231'"},
      {"HSurAppelServeur", 0, {&n}, L"bHSurAppelServeur 3 vm null 0"},
      {"HSurAppelServeur", 1, {&n, &r}, L"bHSurAppelServeur 3 vm 'Proc' 0"},
      {"HSurAppelServeur", 2, {&n, &r, &o}, L"bHSurAppelServeur 3 vm 'Proc' 2"},
      {"HRepTravailServeur", 0, {}, L"bHRepTravailServeur"},
      {"HPurgeRepTravail", 0, {}, L"bHPurgeRepTravail"},
      {"HGereServeur", 0, {&c, &n, const_cast<CAny*>(pclValeur)}, L"bHGereServeur 'CNX' 3 8:5"},
      {"HGereServeur", 1, {&c, &n}, L"bHGereServeur 'CNX' 3 nullvalue"},
      {"HListeElementStocke", 0, {&c}, L"bHListeElementStocke 'CNX' 32"},
      {"HListeElementStocke", 1, {&c, &o}, L"bHListeElementStocke 'CNX' 2"},
      {"HSupprimeRequete", 0, {&c, &r}, L"bHSupprimeElement 'CNX' 'Proc' 5"},
      {"HSupprimeCollection", 0, {&c, &r}, L"bHSupprimeElement 'CNX' 'Proc' 7"},
      {"HMiseAJourRequete", 0, {&c, &r}, L"bHUpdateElement 'CNX' 'Proc' 5 2"},
      {"HMiseAJourRequete", 1, {&c, &r, &oui}, L"bHUpdateElement 'CNX' 'Proc' 5 4"},
      {"HMiseAJourCollection", 0, {&c, &r}, L"bHUpdateElement 'CNX' 'Proc' 7 2"},
      {"HMiseAJourCollection", 1, {&c, &r, &oui}, L"bHUpdateElement 'CNX' 'Proc' 7 4"},
      {"HMiseAJourCollection", 1, {&c, &r, &non}, L"bHUpdateElement 'CNX' 'Proc' 7 2"},
      {"HCreeTriggerServeur", 0, {&t}, L"bHCreeTriggerServeur 'TRG'"},
      {"HDecritTriggerServeur", 0, {&t, &r, &n, &l}, L"bHDecritTriggerServeur null 'TRG' 'Proc' 3 'Client,Commande' ''"},
      {"HDecritTriggerServeur", 1, {&t, &r, &n, &l, &x},
       L"bHDecritTriggerServeur null 'TRG' 'Proc' 3 'Client,Commande' 'HAjoute'"},
      {"HDecritTriggerServeur", 2, {&c, &t, &r, &n}, L"bHDecritTriggerServeur 'CNX' 'TRG' 'Proc' 3 '' ''"},
      {"HDecritTriggerServeur", 3, {&c, &t, &r, &n, &l},
       L"bHDecritTriggerServeur 'CNX' 'TRG' 'Proc' 3 'Client,Commande' ''"},
      {"HDecritTriggerServeur", 4, {&c, &t, &r, &n, &l, &x},
       L"bHDecritTriggerServeur 'CNX' 'TRG' 'Proc' 3 'Client,Commande' 'HAjoute'"},
      {"HActiveTriggerServeur", 0, {&t, &l}, L"bHActiveTriggerServeur 'TRG' 'Client,Commande' '' 1"},
      {"HActiveTriggerServeur", 1, {&c, &t}, L"bHActiveTriggerServeur 'CNX' 'TRG' '' 1"},
      {"HActiveTriggerServeur", 2, {&c, &t, &l}, L"bHActiveTriggerServeur 'CNX' 'TRG' 'Client,Commande' 1"},
      {"HDesactiveTriggerServeur", 0, {&t, &l}, L"bHActiveTriggerServeur 'TRG' 'Client,Commande' '' 0"},
      {"HDesactiveTriggerServeur", 1, {&c, &t}, L"bHActiveTriggerServeur 'CNX' 'TRG' '' 0"},
      {"HDesactiveTriggerServeur", 2, {&c, &t, &l}, L"bHActiveTriggerServeur 'CNX' 'TRG' 'Client,Commande' 0"},
      {"HDetruitTriggerServeur", 0, {&t, &l}, L"bHDetruitTriggerServeur 'TRG' 'Client,Commande' ''"},
      {"HDetruitTriggerServeur", 1, {&c, &t}, L"bHDetruitTriggerServeur 'CNX' 'TRG' ''"},
      {"HDetruitTriggerServeur", 2, {&c, &t, &l}, L"bHDetruitTriggerServeur 'CNX' 'TRG' 'Client,Commande'"},
      {"HListeTriggerServeur", 0, {&c}, L"bHListeTriggerServeur 'CNX' ''"},
      {"HListeTriggerServeur", 1, {&c, &l}, L"bHListeTriggerServeur 'CNX' 'Client,Commande'"},
      {"HHistoriqueModification", 0, {&f, &k, const_cast<CAny*>(pclValeur), &l, &n, &sc, &sl},
       L"bHDerniereModificationEx 'Client' 'IDClient' 8:5 'Client,Commande' 3 ';' '|'"},
      {"HHistoriqueModification", 1, {&f, &k, const_cast<CAny*>(pclValeur), &l, &n},
       L"bHDerniereModificationEx 'Client' 'IDClient' 8:5 'Client,Commande' 3 null null"},
      {"HHistoriqueModification", 2, {&f, &k, const_cast<CAny*>(pclValeur), &l, &n, &sc},
       L"bHDerniereModificationEx 'Client' 'IDClient' 8:5 'Client,Commande' 3 ';' null"},
      {"HHistoriqueModification", 3, {&f, &k, const_cast<CAny*>(pclValeur), &l},
       L"bHDerniereModificationEx 'Client' 'IDClient' 8:5 'Client,Commande' 0 null null"},
      {"HHistoriqueModification", 4, {&f, &e, &l, &n, &sc, &sl},
       L"bHDerniereModificationEx 'Client' null 9:12 'Client,Commande' 3 ';' '|'"},
      {"HHistoriqueModification", 5, {&f, &e, &l, &n},
       L"bHDerniereModificationEx 'Client' null 9:12 'Client,Commande' 3 null null"},
      {"HHistoriqueModification", 6, {&f, &e, &l, &n, &sc},
       L"bHDerniereModificationEx 'Client' null 9:12 'Client,Commande' 3 ';' null"},
      {"HHistoriqueModification", 7, {&f, &e, &l},
       L"bHDerniereModificationEx 'Client' null 9:12 'Client,Commande' 0 null null"},
      {"HInfoBlocage", 0, {&f, &g, &e}, L"bHInfoBlocage 'Client' 'Client2' 12"},
      {"HInfoBlocage", 1, {&f, &g}, L"bHInfoBlocage 'Client' 'Client2' -1"},
      {"HInfoBlocage", 2, {&f, &e}, L"bHInfoBlocage 'Client' null 12"},
      {"HInfoBlocage", 3, {&f}, L"bHInfoBlocage 'Client' null -1"},
      {"HGereCache", 0, {&n, &f, &k, &o}, L"bHGereCache 3 'Client' 'IDClient' 2"},
      {"HGereCache", 1, {&n, &f, &o}, L"bHGereCache 3 'Client' '*' 2"},
      {"HGereCache", 2, {&n, &o}, L"bHGereCache 3 '*' '*' 2"},
      {"HInfoFichier", 0, {&c, &f, &n}, L"bHInfoFichier 'CNX' 'Client' 3"},
      {"HInfoFichier", 1, {&f, &n}, L"bHInfoFichier 'Client' 3"},
      {"HSupprimeRepertoire", 0, {&c, &f}, L"bHSupprimeRepertoire 'CNX' 'Client' 0"},
      {"HSupprimeFichier", 0, {&c, &f, &o}, L"bHSupprimeFichierEx 'CNX' 'Client' 2"},
      {"HSupprimeFichier", 1, {&c, &f}, L"bHSupprimeFichier 'CNX' 'Client'"},
      {"HCopieFichier", 0, {&c, &f, &b, &g, &o, &pjNulle, &m},
       L"bHCopieFichier2 'CNX' 'Client' 'Compta' 'Client2' 2 gauge 'pw'"},
      {"HCopieFichier", 1, {&c, &f, &b, &g, &pjNulle}, L"bHCopieFichier 'CNX' 'Client' 'Compta' 'Client2' 0 gauge"},
      {"HCopieFichier", 2, {&c, &f, &b, &g, &o, &pj}, L"bHCopieFichier 'CNX' 'Client' 'Compta' 'Client2' 2 gauge"},
      {"HCopieFichier", 3, {&c, &f, &b, &g, &o}, L"bHCopieFichier 'CNX' 'Client' 'Compta' 'Client2' 2 nogauge"},
      {"HCopieFichier", 4, {&c, &f, &b, &g}, L"bHCopieFichier 'CNX' 'Client' 'Compta' 'Client2' 0 nogauge"},
  };
  // The release count checked after the loop is the number of rows whose engine function hands out
  // a text through T. The 8 rows of HHistoriqueModification and the 4 of HInfoBlocage are 12 of
  // the 29, for instance. A new row of that sort raises the expected number by one.
  for (const STCasSrv& st : tabCas)
    EXPECT_EQ(sAppelle(st.pszFonction, st.nSyntaxe, st.tab), st.pszAttendu) << st.pszFonction << " " << st.nSyntaxe;
  // Every engine text was given back.
  EXPECT_EQ(m_clContexte.m_nLiberes, 29);
}

// What each kind of result hands the machine: texts, integers from the
// engine's out value, the performance block, the values of files, and the
// two syntaxes that declare no result.
TEST_F(ComposanteQB7Serveur, TheResultsReachTheMachineByTheirKind) {
  const wchar_t* c = L"CNX";
  const wchar_t* t = L"TRG";
  const wchar_t* f = L"Client";
  int n = 3;
  // The machine records a result code and the value itself, so each call is followed by a check of
  // both: here 121 with the text.
  sAppelle("HInfoLog", 0, {&c, &n});
  EXPECT_EQ(m_clVM.m_nCode, 121u);
  EXPECT_EQ(m_clVM.m_sTexte, L"texte");
  // The answer is the engine's out value 9, not the boolean that the engine function returns.
  sAppelle("HEtatServeur", 0, {&c});
  EXPECT_EQ(m_clVM.m_nCode, 8u);
  EXPECT_EQ(m_clVM.m_llValeur, 9);
  // The same text serves as connection and as date, since only the result matters here and the
  // recorder does not interpret its arguments.
  sAppelle("__HInfoStatistiquesActivite", 0, {&c, &c});
  EXPECT_EQ(m_clVM.m_nCode, 28u);
  EXPECT_EQ(m_clVM.m_tabOctets, (std::vector<unsigned char>{1, 2, 3}));
  sAppelle("HInfoFichier", 1, {&f, &n});
  EXPECT_EQ(m_clVM.m_nCode, 31u);
  EXPECT_EQ(m_clVM.m_nTypeValeur, 8);
  // The value is the engine's also after a failure; a failed text is
  // empty and hands the error over.
  m_clContexte.m_bReponse = false;
  // The error has to be in the context before the call, because the component takes it over from
  // there when the engine answers false.
  m_clContexte.m_clErreur.SetUserError(&gstMyModuleInfo7, 73234);
  // The previous call already left 8 here. Without this reset, the check after the failure would
  // pass even if no value had been handed over.
  m_clVM.m_nTypeValeur = -1;
  sAppelle("HInfoFichier", 0, {&c, &f, &n});
  EXPECT_EQ(m_clVM.m_nTypeValeur, 8);
  EXPECT_EQ(m_clComposante.pclGetError()->nGetUserErrorCode(), 73234u);
  // The engine allocated "texte" although it failed. The program must not see it, yet it must be
  // released: with the text of HInfoLog, that makes the 2 releases expected below.
  sAppelle("HListeTriggerServeur", 0, {&c});
  EXPECT_EQ(m_clVM.m_sTexte, L"(null)");
  EXPECT_EQ(m_clContexte.m_nLiberes, 2);
  m_clContexte.m_bReponse = true;
  // A syntax without result leaves the code untouched, so it is cleared first and must still be 0
  // after both calls. HActiveTriggerServeur with the same arguments does declare a result and sets
  // it to 1.
  m_clVM.m_nCode = 0;
  EXPECT_EQ(sAppelle("HDetruitTriggerServeur", 0, {&t, &f}), L"bHDetruitTriggerServeur 'TRG' 'Client' ''");
  EXPECT_EQ(m_clVM.m_nCode, 0u);
  sAppelle("HDesactiveTriggerServeur", 0, {&t, &f});
  EXPECT_EQ(m_clVM.m_nCode, 0u);
  sAppelle("HActiveTriggerServeur", 0, {&t, &f});
  EXPECT_EQ(m_clVM.m_nCode, 1u);
}

// A task comes to the machine as its component-object interface, with the
// reference the engine gave it; after a failure too, the error handed over;
// none is null.
TEST_F(ComposanteQB7Serveur, TheTaskOfAServerComesAsAComponentObjectEvenAfterAFailure) {
  const wchar_t* c = L"CNX";
  int n = 12;
  // The second round repeats the same checks with a refused request: the task exists before the
  // answer, so it must reach the machine in both cases.
  for (const bool bReponse : {true, false}) {
    m_clContexte.m_bReponse = bReponse;
    if (!bReponse) m_clContexte.m_clErreur.SetUserError(&gstMyModuleInfo7, 73234);
    // Cleared in each round, so the pointer compared below can only come from the current call.
    m_clVM.m_pObjet = nullptr;
    EXPECT_EQ(sAppelle("HInfoTache", 0, {&c, &n}), L"bHInfoTache 'CNX' 12");
    EXPECT_EQ(m_clVM.m_nCode, 111u);
    ASSERT_NE(m_clContexte.m_pclTache, nullptr);
    // The comparison is between raw addresses, and an object with several bases may have a
    // different address for each. The casts therefore have to lead to the interface the machine
    // receives before the conversion to void*.
    EXPECT_EQ(m_clVM.m_pObjet, static_cast<void*>(static_cast<IObjetComposante*>(
                                   static_cast<CObjetComposanteBase*>(m_clContexte.m_pclTache))));
    // This call both checks the count and frees the task, so m_pclTache must not be used again
    // until the next request replaces it. A result other than 0 would mean that a reference had
    // been added and not given back.
    EXPECT_EQ(m_clContexte.m_pclTache->vRelease(), 0);  // the one reference was the machine's
    if (!bReponse) EXPECT_EQ(m_clComposante.pclGetError()->nGetUserErrorCode(), 73234u);
  }
  // The answer is still false from the last round, so this is a refused request without any task.
  m_clContexte.m_bSansTache = true;
  // Any address that is not null will do: it shows that the null found afterwards was really
  // written by the call.
  m_clVM.m_pObjet = &n;
  sAppelle("HInfoTache", 0, {&c, &n});
  EXPECT_EQ(m_clVM.m_nCode, 111u);
  EXPECT_EQ(m_clVM.m_pObjet, nullptr);
}

// A count of 0 given by the program is the empty text at once; the forms
// without a count ask the engine with 0.
TEST_F(ComposanteQB7Serveur, AnExplicitCountOfZeroIsAnEmptyHistoryWithoutCall) {
  const wchar_t* f = L"Client";
  const wchar_t* k = L"IDClient";
  const wchar_t* l = L"*";
  int zero = 0;
  long long e = 4;
  const CAny clValeur = test::AnyEntier32(5);
  // Cleared before the calls so that the final check of 0 shows that an empty history raises no
  // error.
  m_clComposante.pclGetError()->RAZ();
  // This is the form by key, and the one below is the form by number. Both must stop at the zero
  // count before reaching the engine, which leaves the recorded line at (none).
  EXPECT_EQ(sAppelle("HHistoriqueModification", 1, {&f, &k, const_cast<CAny*>(&clValeur), &l, &zero}), L"(none)");
  EXPECT_EQ(m_clVM.m_nCode, 121u);
  EXPECT_EQ(m_clVM.m_sTexte, L"(null)");
  EXPECT_EQ(sAppelle("HHistoriqueModification", 5, {&f, &e, &l, &zero}), L"(none)");
  EXPECT_EQ(m_clContexte.m_nAppels, 0);
  EXPECT_EQ(m_clComposante.pclGetError()->nGetUserErrorCode(), 0u);
}

// The procedure's parameters are the caller's own variables: the values
// the engine gives them land there; the result is the engine's value with
// its type.
TEST_F(ComposanteQB7Serveur, AProcedureGetsTheCallersVariablesAndGivesBackTheEnginesValue) {
  const wchar_t* c = L"CNX";
  const wchar_t* r = L"Proc";
  // Without extra parameters the engine must get a count of 0 and a null array, not an array of no
  // elements.
  EXPECT_EQ(sAppelle("HExecuteProcedure", 0, {&c, &r}), L"bHExecuteProcedure 'CNX' 'Proc' [0] nullarray");
  EXPECT_EQ(m_clVM.m_nCode, 31u);
  EXPECT_EQ(m_clVM.m_nTypeValeur, 8);
  test::CFakeVariableKL clV1(test::AnyEntier32(1));
  test::CFakeVariableKL clV2(test::AnyTexte(L"b"));
  m_clVM.m_tabVariables = {&clV1, &clV2};
  // The 4 counts all the parameters of the call: the connection and the procedure name, then two
  // variables. The machine is therefore asked for arguments 3 and 4, and the engine receives 4 - 2
  // = 2 variables.
  EXPECT_EQ(sAppelle("HExecuteProcedure", 0, {&c, &r}, 4), L"bHExecuteProcedure 'CNX' 'Proc' [2] 8:1 16:'b'");
  EXPECT_EQ(m_clVM.m_tabArgumentsLus, (std::vector<int>{3, 4}));
  EXPECT_EQ(clV1.m_clValeur.nGetType(), 8);
  long long ll = 0;
  // The second variable held the text 'b' and now converts to an integer: the assignment replaced
  // the type along with the content. 1001 is the recorder's 1000 plus position 1, which also shows
  // that the order was kept.
  ASSERT_EQ(clV2.m_clValeur.nGetINT_64(&ll), 0);
  EXPECT_EQ(ll, 1001);
  // The references taken for the call must have been given back once it is over, for both
  // variables.
  EXPECT_EQ(clV1.m_nReferences, 0);
  EXPECT_EQ(clV2.m_nReferences, 0);
  // No result sent back: an empty value.
  m_clContexte.m_bResultat = false;
  // An impossible type, so the 0 expected below has to come from this call.
  m_clVM.m_nTypeValeur = -1;
  sAppelle("HExecuteProcedure", 0, {&c, &r});
  EXPECT_EQ(m_clVM.m_nCode, 31u);
  EXPECT_EQ(m_clVM.m_nTypeValeur, 0);
  // A failure: the engine's empty text and its error.
  m_clContexte.m_bReponse = false;
  m_clContexte.m_clErreur.SetUserError(&gstMyModuleInfo7, 73234);
  m_clVM.m_tabVariables.clear();
  sAppelle("HExecuteProcedure", 0, {&c, &r});
  EXPECT_EQ(m_clVM.m_nTypeValeur, 110);
  EXPECT_EQ(m_clComposante.pclGetError()->nGetUserErrorCode(), 73234u);
  // A variable that cannot be had: nothing called, 0 of type 8, the ones
  // taken released.
  m_clContexte.m_bReponse = true;
  // The first variable is obtained and the second is not, which makes the component go back on a
  // reference it has already taken. With the null in first place that release would not be
  // exercised.
  m_clVM.m_tabVariables = {&clV1, nullptr};
  const int nAppels = m_clContexte.m_nAppels;
  // Earlier calls left their line here, so it is reset by hand; finding it unchanged afterwards,
  // with the same call count, shows that the engine was not reached.
  m_clContexte.m_sAppel = L"(none)";
  EXPECT_EQ(sAppelle("HExecuteProcedure", 0, {&c, &r}, 4), L"(none)");
  EXPECT_EQ(m_clContexte.m_nAppels, nAppels);
  EXPECT_EQ(m_clVM.m_nTypeValeur, 8);
  EXPECT_EQ(clV1.m_nReferences, 0);
}

// Without an engine context nothing is called: false, 0, empty texts, the
// procedure's 0 of type 8.
TEST_F(ComposanteQB7Serveur, WithoutAContextTheAnswersAreNeutral) {
  // The machine no longer gives a context, but the recorder still exists, so its call count can be
  // checked at the end.
  m_clVM.m_piContexte = nullptr;
  // The methods are called directly on the component, so the C++ return values themselves are
  // checked rather than what the machine records.
  EXPECT_EQ(m_clComposante.HEtatServeur(L"h", nullptr), 0);
  EXPECT_EQ(m_clComposante.HPriorite(L"c"), 0);
  EXPECT_EQ(m_clComposante.HGereCache(1, 10), 0);
  EXPECT_FALSE(m_clComposante.HDemarreServeur(L"h", nullptr));
  EXPECT_TRUE(m_clComposante.HInfoLog(L"c", 1).bEstVide());
  // The neutral value is not the same for both functions that return a CAny: HInfoFichier gives an
  // empty one of type 0, HExecuteProcedure an integer of type 8.
  EXPECT_EQ(m_clComposante.HInfoFichier(L"f", 1).nGetType(), 0);
  const CAny cl = m_clComposante.HExecuteProcedure(L"c", L"p");
  EXPECT_EQ(cl.nGetType(), 8);
  EXPECT_EQ(m_clContexte.m_nAppels, 0);
}

// The language's call through the real engine context to a scripted
// server: the server's new value of the second parameter lands in the
// caller's variable, the result comes back with its type.
class ComposanteQB7ProcedureMoteur : private test::STStrMemAllocInstalle, public test::ContextesQB {
 protected:
  // The flag is set in the constructor so that it already holds when SetUp opens the connection.
  // STStrMemAllocInstalle is the first base, hence built before ContextesQB and destroyed after
  // it; keep that order.
  ComposanteQB7ProcedureMoteur() { m_bServeurScripte = true; }
  void SetUp() override {
    // A fatal failure inside the helper only leaves the helper. The macro also stops SetUp, so no
    // context is created on a folder that was not prepared.
    ASSERT_NO_FATAL_FAILURE(PrepareDossier(L"a.vjd",
                                           "analyse A generation=1\n"
                                           "table Client id=1 guid=G1 physique=client\n"
                                           "rubrique Client IDClient id=11 type=24 taille=8 cle=1\n"));
    m_pclContexte = pclNouveauContexte(L"a.vjd", 3);
    // S1 is the name under which the test later calls the procedure, so both must stay the same.
    CNAQBConnection* pcl = m_pclContexte->pclGetTableManager()->xOpenConnection(
        L"S1", L"Moi", L"Pw", L"srv1:4900", L"Base", L"VornixQB7", -1, nullptr, 0);
    // The cast gives null if the connection was not made with a scripted client; the assertion
    // that follows then ends the setup before the channel is used.
    m_pclCanal = dynamic_cast<test::CCanalServeurScripte*>(pcl->pclGetClient());
    ASSERT_NE(m_pclCanal, nullptr);
    m_pclCanal->Annonce(71);
    // The component reaches its engine through the machine, so giving the real context here is
    // what replaces the recorder of the other fixture.
    m_clVM.m_piContexte = m_pclContexte;
    m_stAppel.piVM = &m_clVM;
    m_stAppel.nComposante = 7;
  }

  CContext* m_pclContexte = nullptr;
  test::CCanalServeurScripte* m_pclCanal = nullptr;
  CComposanteQuillbase m_clComposante;
  test::CVMComposanteQB7 m_clVM;
  STKLAppel m_stAppel{};
};

TEST_F(ComposanteQB7ProcedureMoteur, TheServersNewValueLandsInTheCallersVariable) {
  test::CFakeVariableKL clV1(test::AnyEntier32(1));
  test::CFakeVariableKL clV2(test::AnyEntier32(2));
  m_clVM.m_tabVariables = {&clV1, &clV2};
  // Bits 0 and 2: the result and parameter 1.
  test::STReponseScriptee st;
  // 0x05 is 101 in binary. Bit 1, for parameter 0, is clear, so the server sends nothing for the
  // first variable and it must keep its 1.
  st.tabParties[0].push_back(0x05);
  // The values follow the mask in the order of its bits: the result first, then parameter 1.
  // Swapping them would put 20 in the result and the text in the variable.
  for (const CAny& cl : {test::AnyTexte(L"fait"), test::AnyEntier32(20)}) {
    CVJBuffer clTampon;
    cl.Serialise(clTampon);
    // Each value is serialised in its own buffer and its bytes are appended directly after the
    // previous ones, with nothing added between them.
    st.tabParties[0].insert(st.tabParties[0].end(), clTampon.pGetBuffer(), clTampon.pGetBuffer() + clTampon.dwGetSize());
  }
  // The answer has to be waiting in the channel before the procedure is called, since the call
  // reads it at once.
  m_pclCanal->AjouteReponse(st);
  // Two names and two variables, counted together as in the recorded calls.
  m_stAppel.nNbParametre = 4;
  // A named object, so it lasts until the end of the test; an unnamed temporary would be gone
  // before the procedure is called on the next line.
  const test::CAppelInstalleQB7 clAppel(m_clComposante, m_stAppel);
  const CAny clResultat = m_clComposante.HExecuteProcedure(L"S1", L"Proc");
  // Checked as an assertion because the text is read just after. On failure the message gives the
  // context's error detail, which tells a refused call from a wrong type.
  ASSERT_EQ(clResultat.nGetTypeCode(), 16) << m_pclContexte->pclGetContextError()->nGetDetailId();
  EXPECT_STREQ(test::ChaineW(clResultat).pszGet(), L"fait");
  long long ll = 0;
  ASSERT_EQ(clV2.m_clValeur.nGetINT_64(&ll), 0);
  EXPECT_EQ(ll, 20);
  // The variable the server did not mention is unchanged: it is neither emptied nor given the
  // value meant for the second one.
  ASSERT_EQ(clV1.m_clValeur.nGetINT_64(&ll), 0);
  EXPECT_EQ(ll, 1);
  EXPECT_EQ(clV1.m_nReferences, 0);
  // The size is asserted before the element is read, and it also shows that the procedure took a
  // single request.
  ASSERT_EQ(m_pclCanal->m_tabRequetes.size(), 1u);
  EXPECT_EQ(m_pclCanal->m_tabRequetes[0].nCode, 1153u);
}

}  // namespace vj


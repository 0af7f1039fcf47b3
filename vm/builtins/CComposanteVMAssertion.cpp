// Assertions and unit-test checks: an assertion that fails runs the calling
// machine's assertion treatment while assertions are on; a check that fails
// builds its text (a message of the machine with the values as text, and
// the user's message built from the call's further values) and reports it,
// by order of preference, to the procedure the application registered, to
// the assertion treatment, or, in automatic test mode, to the test report
// of component 54.
#include <mutex>
#include <string>

#include "include/IAppelMethode.h"
#include "util/errors/CXError.h"
#include "util/errors/MessageResources.h"
#include "util/strings/CTString.h"
#include "util/strings/CXYString.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/builtins/CAppelIntegre.h"
#include "vm/module/CComposanteVM.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/startup/CMainVM.h"
#include "util/errors/MessageVerifie.h"
#include "vm/types/CMemoireKL.h"
#include "vm/types/CServicesValeur.h"

namespace vj {

namespace {

// Messages of the failed checks: with the value texts, and without.
constexpr unsigned int kMSG_EGALITE = 7029;
constexpr unsigned int kMSG_EGALITE_SANS_TEXTE = 7030;
constexpr unsigned int kMSG_DIFFERENCE = 7031;
constexpr unsigned int kMSG_DIFFERENCE_SANS_TEXTE = 7032;
constexpr unsigned int kMSG_VRAI = 7033;
constexpr unsigned int kMSG_VRAI_SANS_TEXTE = 7034;
constexpr unsigned int kMSG_FAUX = 7035;
constexpr unsigned int kMSG_FAUX_SANS_TEXTE = 7036;
constexpr unsigned int kMSG_NULL = 7037;
constexpr unsigned int kMSG_NON_NULL = 7038;

// Launch mode bits of an automatic test run.
constexpr u32 kLANCEMENT_TEST_AUTO = 0x1000;
constexpr u32 kLANCEMENT_TEST_AUTO_2 = 0x200;
// The test report: function 1 of component 54, syntax 0.
constexpr int kCOMPOSANTE_TEST = 54;
constexpr int kFONCTION_RESULTAT_TEST = 1;
// The array type (null bit masked).
constexpr u16 kTYPE_TABLEAU = 0x53;
constexpr u16 kTYPE_BOOL = 1;

// The text of a slot's value; false when it has none.
bool bTexte(CSLevel* pcl, CVM* pclVM, CXYString<wchar_t>& s) {
  CAny cl;
  CXError clErreur(&gstMyModuleInfo0);
  if (pcl == nullptr || !pcl->bGetValeurAny(cl, 0, pclVM, &clErreur)) return false;
  return cl.__nFillString(&s, nullptr) < 100;
}

// The text as a construction format that gives it back as it is: each
// marker of the construction (the per cent sign and its full-width form)
// doubled, so that a checked value's text such as "%1" stays text and does
// not take a parameter of the user's message.
CXYString<wchar_t> sFormatLitteral(const wchar_t* psz) {
  std::wstring s;
  for (const wchar_t* p = psz != nullptr ? psz : L""; *p != 0; ++p) {
    s.push_back(*p);
    if (*p == L'%' || *p == L'\xFF05') s.push_back(*p);
  }
  return CXYString<wchar_t>(s.c_str());
}

// Message n with up to two texts; the empty text when it cannot be formatted
// or when its pattern (a message file may reword it) reads anything but
// those two texts.
CXYString<wchar_t> sMessage(unsigned int n, const wchar_t* psz1 = nullptr, const wchar_t* psz2 = nullptr) {
  CTString str;
  if (!bFormateMessageVerifie(&gstMyModuleInfo0, n, &str, "ss", psz1 != nullptr ? psz1 : L"",
                              psz2 != nullptr ? psz2 : L"")) {
    return CXYString<wchar_t>();
  }
  return CXYString<wchar_t>(str.pszGet());
}

// Whether two slots are equal (the machine's equality); false with the
// error when they cannot be compared.
bool bEgaux(CVM* pclVM, CSLevel* pcl1, CSLevel* pcl2, bool& bEgal, CXError* pclErreur) {
  signed char b = 0;
  signed char bNull = 0;
  if (!pclVM->__bEgalite(pcl1, pcl2, &b, L"=", &bNull, pclErreur)) return false;
  bEgal = b != 0;
  return true;
}

// One assertion treatment under way (an assertion's or a failed check's):
// the process-wide re-entry guard is false while any runs. The treatments
// are counted under a lock rather than the guard saved and put back, since
// the checks run outside the language's section: two threads whose
// treatments overlap end in any order, and the guard must be true again
// once the last is done (a saved value put back would leave it false for
// good when the first to begin ends last).
class CTraitementAssertion {
 public:
  CTraitementAssertion() {
    const std::lock_guard<std::mutex> clVerrou(s_clMutex());
    ++s_nEnCours();
    CMainVM::ms_bAssertAutorise.store(false);
  }
  ~CTraitementAssertion() {
    const std::lock_guard<std::mutex> clVerrou(s_clMutex());
    if (--s_nEnCours() == 0) CMainVM::ms_bAssertAutorise.store(true);
  }
  CTraitementAssertion(const CTraitementAssertion&) = delete;
  CTraitementAssertion& operator=(const CTraitementAssertion&) = delete;

 private:
  static std::mutex& s_clMutex() {
    static std::mutex s_cl;
    return s_cl;
  }
  static int& s_nEnCours() {
    static int s_n = 0;
    return s_n;
  }
};

// A slot holding the boolean.
struct STBooleen {
  CSLevel cl;
  explicit STBooleen(bool b) {
    cl.SetTypeSimple(kTYPE_BOOL, false);
    cl.Ecrit<i32>(b ? 1 : 0);
  }
};

}  // namespace

i32 CComposanteVM::dbgActiveAssertion() { return CMainVM::ms_bAssertActifExterne.load() ? 1 : 0; }

i32 CComposanteVM::dbgActiveAssertion(int nActive) {
  const bool bAvant = CMainVM::ms_bAssertActifExterne.load();
  CMainVM::ms_bAssertActifExterne.store((nActive & 0xFF) != 0);
  return bAvant ? 1 : 0;
}

void CComposanteVM::dbgAssertion(int nCondition, const wchar_t* pszMessage) {
  if (nCondition != 0) return;
  CVM* pclVM = __pclVMAppel();
  // Switches off, an assertion already treated, or a report tool's run.
  if (pclVM == nullptr || !pclVM->__bAssertionActive()) return;
  const CTraitementAssertion clTraitement;
  pclVM->TraiteAssert(pszMessage != nullptr ? pszMessage : L"");
}

void CComposanteVM::dbgSurErreur(const wchar_t* pszProcedure) {
  s_RAZTraitementErreurTest();
  CVM* pclVM = __pclVMAppel();
  if (pszProcedure == nullptr || pszProcedure[0] == 0 || pclVM == nullptr) return;
  IAppelMethode* pi = pclVM->piGetMethode(nullptr, pszProcedure, pclGetError());
  if (pi == nullptr) return;
  s_SetTraitementErreurTest(pi);
  pi->vRelease();
}

void CComposanteVM::__AssertionOuResultatTest(const wchar_t* pszTexte, int nGenre, const wchar_t* pszMessage,
                                              int nPremier) {
  CVM* pclVM = __pclVMAppel();
  if (pclVM == nullptr) return;
  // 1. The report text: the check's, then the user's message built from
  // the call's values after it.
  CXYString<wchar_t> sRapport(pszTexte != nullptr ? pszTexte : L"");
  if (pszMessage != nullptr) {
    // The check's text is taken as it is; only the user's message has
    // markers.
    const CXYString<wchar_t> sLitteral = sFormatLitteral(sRapport.pszGet());
    CXYString<wchar_t> sFormat;
    sFormat.printf(L"%ls%ls%ls", sLitteral.pszGet() != nullptr ? sLitteral.pszGet() : L"",
                   sRapport.nGetLongueur() > 0 ? L"\r\n" : L"", pszMessage);
    STKLAppel* pst = pstGetAppelCourant();
    const int nDernier = pst != nullptr ? pst->nNbParametre : 0;
    CXYString<wchar_t> s;
    if (!pclVM->vbParametreConstruitChaineW(nPremier, nDernier, s, sFormat.pszGet(), pclGetError())) return;
    sRapport = s;
  }
  const wchar_t* pszRapport = sRapport.pszGet() != nullptr ? sRapport.pszGet() : L"";
  // 2. The procedure the application registered, alone.
  if (IAppelMethode* pi = s_piPrendTraitementErreurTest()) {
    CXError clErreur(&gstMyModuleInfo0);
    if (pclVM->bPushString(pszRapport, &clErreur)) pclVM->bExecuteTraitement(pi, 1, &clErreur, 0);
    pi->vRelease();
    if (clErreur.eGetErrorLevel() != CXError::ERRORLEVEL_NONE) RaiseErrorCopy(&clErreur);
    return;
  }
  // 3. Outside an automatic test: the assertion treatment.
  const u32 nLancement = gpclMainVM != nullptr ? gpclMainVM->m_nModeLancement : 0;
  if ((nLancement & (kLANCEMENT_TEST_AUTO | kLANCEMENT_TEST_AUTO_2)) == 0) {
    const CTraitementAssertion clTraitement;
    pclVM->TraiteAssert(pszRapport);
    return;
  }
  // 4. The test report records (kind, text).
  CXError clErreur(&gstMyModuleInfo0);
  if (pclVM->bPushInt(nGenre, &clErreur) && pclVM->bPushString(pszRapport, &clErreur)) {
    pclVM->bAppelDirectFonctionComposanteUnicode(kCOMPOSANTE_TEST, kFONCTION_RESULTAT_TEST, 0, 2, &clErreur);
  }
  if (clErreur.eGetErrorLevel() != CXError::ERRORLEVEL_NONE) RaiseErrorCopy(&clErreur);
}

namespace {

// Prepares a checked slot; false with the error in the component's.
bool bPrepare(CComposanteVM& cl, CVM* pclVM, CSLevel* pcl) {
  return pcl != nullptr && pcl->bPrepareObjetOuValeur(pclVM, cl.pclGetError(), 0, nullptr);
}

}  // namespace

void CComposanteVM::__dbgVerifieEgalite(CSLevel* pcl1, CSLevel* pcl2, int nGenre, const wchar_t* pszMessage,
                                        int nPremier) {
  CVM* pclVM = __pclVMAppel();
  if (pclVM == nullptr || !bPrepare(*this, pclVM, pcl1) || !bPrepare(*this, pclVM, pcl2)) return;
  bool bEgal = false;
  CXYString<wchar_t> sTexte;
  if ((pcl2->wGetTypeMasque() & 0xFF) == kTYPE_TABLEAU && pcl1->wGetTypeMasque() != kTYPE_TABLEAU) {
    // A value list against an array: element by element.
    const auto* ptab = static_cast<const STTabAny*>(pcl2->pGetPointeur());
    CTString s;
    const int e = ptab != nullptr && gpclServicesValeur != nullptr
                      ? gpclServicesValeur->veCompareTableauValeur(pcl1->pGetPointeur(), *ptab, &s, pclVM,
                                                                   pclGetError())
                      : 0;
    if (e == 0) return;
    bEgal = e == 1;
    sTexte = CXYString<wchar_t>(s.pszGet());
  } else if (!bEgaux(pclVM, pcl1, pcl2, bEgal, pclGetError())) {
    return;
  }
  if (bEgal) return;
  if (sTexte.nGetLongueur() == 0) {
    CXYString<wchar_t> s1, s2;
    sTexte = bTexte(pcl1, pclVM, s1) && bTexte(pcl2, pclVM, s2) ? sMessage(kMSG_EGALITE, s2.pszGet(), s1.pszGet())
                                                                : sMessage(kMSG_EGALITE_SANS_TEXTE);
  }
  __AssertionOuResultatTest(sTexte.pszGet(), nGenre, pszMessage, nPremier);
}

void CComposanteVM::__dbgVerifieDifference(CSLevel* pcl1, CSLevel* pcl2, int nGenre, const wchar_t* pszMessage,
                                           int nPremier) {
  CVM* pclVM = __pclVMAppel();
  if (pclVM == nullptr || !bPrepare(*this, pclVM, pcl1) || !bPrepare(*this, pclVM, pcl2)) return;
  bool bEgal = false;
  if (!bEgaux(pclVM, pcl1, pcl2, bEgal, pclGetError()) || !bEgal) return;
  CXYString<wchar_t> s1, s2;
  const CXYString<wchar_t> sTexte = bTexte(pcl1, pclVM, s1) && bTexte(pcl2, pclVM, s2)
                                        ? sMessage(kMSG_DIFFERENCE, s1.pszGet(), s2.pszGet())
                                        : sMessage(kMSG_DIFFERENCE_SANS_TEXTE);
  __AssertionOuResultatTest(sTexte.pszGet(), nGenre, pszMessage, nPremier);
}

void CComposanteVM::__dbgVerifieVrai(CSLevel* pcl, int nGenre, const wchar_t* pszMessage, int nPremier) {
  CVM* pclVM = __pclVMAppel();
  if (pclVM == nullptr || !bPrepare(*this, pclVM, pcl)) return;
  STBooleen st(true);
  bool bEgal = false;
  if (!bEgaux(pclVM, pcl, &st.cl, bEgal, pclGetError()) || bEgal) return;
  CXYString<wchar_t> s;
  const CXYString<wchar_t> sTexte =
      bTexte(pcl, pclVM, s) ? sMessage(kMSG_VRAI, s.pszGet()) : sMessage(kMSG_VRAI_SANS_TEXTE);
  __AssertionOuResultatTest(sTexte.pszGet(), nGenre, pszMessage, nPremier);
}

void CComposanteVM::__dbgVerifieFaux(CSLevel* pcl, int nGenre, const wchar_t* pszMessage, int nPremier) {
  CVM* pclVM = __pclVMAppel();
  if (pclVM == nullptr || !bPrepare(*this, pclVM, pcl)) return;
  STBooleen st(false);
  bool bEgal = false;
  if (!bEgaux(pclVM, pcl, &st.cl, bEgal, pclGetError()) || bEgal) return;
  CXYString<wchar_t> s;
  const CXYString<wchar_t> sTexte =
      bTexte(pcl, pclVM, s) ? sMessage(kMSG_FAUX, s.pszGet()) : sMessage(kMSG_FAUX_SANS_TEXTE);
  __AssertionOuResultatTest(sTexte.pszGet(), nGenre, pszMessage, nPremier);
}

void CComposanteVM::__dbgVerifieNull(CSLevel* pcl, int nGenre, const wchar_t* pszMessage, int nPremier) {
  CVM* pclVM = __pclVMAppel();
  if (pclVM == nullptr || !bPrepare(*this, pclVM, pcl)) return;
  signed char bNull = 0;
  if (!CMemoireKL::bOperateurIsNull(pcl->pbyGetValeur(), pcl->clGetType(), bNull, 0, pclVM, pclGetError())) return;
  if (bNull != 0) return;
  __AssertionOuResultatTest(sMessage(kMSG_NULL).pszGet(), nGenre, pszMessage, nPremier);
}

void CComposanteVM::__dbgVerifieNonNull(CSLevel* pcl, int nGenre, const wchar_t* pszMessage, int nPremier) {
  CVM* pclVM = __pclVMAppel();
  if (pclVM == nullptr || !bPrepare(*this, pclVM, pcl)) return;
  signed char bNull = 0;
  if (!CMemoireKL::bOperateurIsNull(pcl->pbyGetValeur(), pcl->clGetType(), bNull, 0, pclVM, pclGetError())) return;
  if (bNull == 0) return;
  __AssertionOuResultatTest(sMessage(kMSG_NON_NULL).pszGet(), nGenre, pszMessage, nPremier);
}

void CComposanteVM::__dbgErreur(int nGenre, const wchar_t* pszMessage, int nPremier) {
  __AssertionOuResultatTest(L"", nGenre, pszMessage != nullptr ? pszMessage : L"", nPremier);
}

namespace {

const STMethodeIntegree gtabAssertion[] = {
    {"dbgActiveAssertion",
     [](CAppelIntegre& cl) {
       CComposanteVM& c = cl.clComposante();
       cl.SetBooleen(static_cast<u32>(cl.nNbArgument() == 0 ? c.dbgActiveAssertion()
                                                             : c.dbgActiveAssertion(cl.nEntier(0))));
     }},
    {"dbgAssertion", [](CAppelIntegre& cl) { cl.clComposante().dbgAssertion(cl.nEntier(0), cl.pszTexte(1)); }},
    {"dbgSurErreur", [](CAppelIntegre& cl) { cl.clComposante().dbgSurErreur(cl.pszTexte(0)); }},
    {"__dbgVerifieEgalite",
     [](CAppelIntegre& cl) {
       cl.clComposante().__dbgVerifieEgalite(cl.pclNiveau(0), cl.pclNiveau(1), cl.nEntier(2), cl.pszTexte(3),
                                             cl.nEntier(4));
     }},
    {"__dbgVerifieDifference",
     [](CAppelIntegre& cl) {
       cl.clComposante().__dbgVerifieDifference(cl.pclNiveau(0), cl.pclNiveau(1), cl.nEntier(2), cl.pszTexte(3),
                                                cl.nEntier(4));
     }},
    {"__dbgVerifieVrai",
     [](CAppelIntegre& cl) {
       cl.clComposante().__dbgVerifieVrai(cl.pclNiveau(0), cl.nEntier(1), cl.pszTexte(2), cl.nEntier(3));
     }},
    {"__dbgVerifieFaux",
     [](CAppelIntegre& cl) {
       cl.clComposante().__dbgVerifieFaux(cl.pclNiveau(0), cl.nEntier(1), cl.pszTexte(2), cl.nEntier(3));
     }},
    {"__dbgVerifieNull",
     [](CAppelIntegre& cl) {
       cl.clComposante().__dbgVerifieNull(cl.pclNiveau(0), cl.nEntier(1), cl.pszTexte(2), cl.nEntier(3));
     }},
    {"__dbgVerifieNonNull",
     [](CAppelIntegre& cl) {
       cl.clComposante().__dbgVerifieNonNull(cl.pclNiveau(0), cl.nEntier(1), cl.pszTexte(2), cl.nEntier(3));
     }},
    {"__dbgErreur",
     [](CAppelIntegre& cl) { cl.clComposante().__dbgErreur(cl.nEntier(0), cl.pszTexte(1), cl.nEntier(2)); }},
};

}  // namespace

std::span<const STMethodeIntegree> MethodesAssertion() { return gtabAssertion; }

}  // namespace vj

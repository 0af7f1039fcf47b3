// A fake language component for the tests of the library shop, the
// component registry and calls of component functions. Built in two copies,
// vjtestcompoa.dylib and vjtestcompob.dylib (VJ_TEST_COMPOSANTE 'A' or 'B'),
// so that a test can load two components and see the order between them.
//
// It exports the whole module protocol of a language component (bInitLibrary,
// TermLibrary, Execution, CommandeComposante, pQueryProxy with the component
// object 60, DeclareProxy, InfoComposante, bInitKLConvFromVM,
// bInitKLCalcFromVM) and tells every call it receives to the journal function
// the test registers (TEST_FixeJournal), as (library letter, what, first
// number, second number). Its answers follow the settings of
// TablesComposanteTest.h (TEST_Regle); TEST_Reinitialise puts them back.
#include <cstdint>
#include <cstring>
#include <map>
#include <string>

#include "include/IKLLibrary.h"
#include "include/STKLFonction.h"
#include "tests/support/bibliotheques/TablesComposanteTest.h"

#define VJ_TEST_EXPORT extern "C" __attribute__((visibility("default")))

#ifndef VJ_TEST_COMPOSANTE
#define VJ_TEST_COMPOSANTE 'A'
#endif

using namespace vj;
using namespace vj::test_composante;

namespace {

using PFN_Journal = void (*)(char, const char*, std::intptr_t, std::intptr_t);
using PFN_ExecutionVM = std::intptr_t (*)(int, void*);
PFN_Journal gpfnJournal = nullptr;
PFN_ExecutionVM gpfnExecutionVM = nullptr;  // the machine's Execution, for REGLE_APPEL_3052
std::intptr_t gtabRegle[kNB_REGLES] = {};
bool gbReglesInitialisees = false;

void Note(const char* psz, std::intptr_t n1 = 0, std::intptr_t n2 = 0) {
  if (gpfnJournal != nullptr) gpfnJournal(VJ_TEST_COMPOSANTE, psz, n1, n2);
}

std::intptr_t nRegle(eReglage e) {
  if (!gbReglesInitialisees) {
    for (int i = 0; i < kNB_REGLES; ++i) gtabRegle[i] = kREGLES_DEFAUT[i];
    gbReglesInitialisees = true;
  }
  return gtabRegle[e];
}

// ---- declarations

// Stubs: (call record, component object, parameters); each tells its
// function position and syntax.
template <int nFonction, int nSyntaxe>
int Stub(void* /*pAppel*/, void* /*pObjet*/, void* /*ppParametre*/) {
  Note("stub", nFonction, nSyntaxe);
  return 0;
}

// Signatures: result, then one code per declared parameter.
const std::uint32_t gtabSignatureVide[] = {0};
const std::uint32_t gtabSignatureEntier[] = {8, 8};

const STKLSyntaxe gtabSyntaxe0[] = {
    {reinterpret_cast<void*>(&Stub<0, 0>), 0, 0, gtabSignatureVide, 0, 0, 0},
    {reinterpret_cast<void*>(&Stub<0, 1>), 0, 0, gtabSignatureEntier, 1, 0, 0},
};
// Syntax 0 of function 1 takes an integer and a text (and more): what the
// machine's test report hands a component (a kind and a text).
int StubEntierTexte(void*, void*, void* pp);
const std::uint32_t gtabSignatureEntierTexte[] = {8, 8, 80};
const STKLSyntaxe gtabSyntaxe1[] = {
    {reinterpret_cast<void*>(&StubEntierTexte), 0, 0, gtabSignatureEntierTexte, 2 | STKLSyntaxe::kPARAMETRES_PLUS, 0,
     0},
};
const STKLSyntaxe gtabSyntaxe2[] = {
    {nullptr, 0, 0, gtabSignatureVide, 0, 0, 0},  // no body
};

// ---- the functions that tell what they received

// The error object the machine reads after a call (the test's), and the
// test's function that fills it: (error, function, rank of the call).
void* gpErreur = nullptr;
using PFN_Erreur = void (*)(void*, int, int);
PFN_Erreur gpfnErreur = nullptr;
int gnAppel = 0;
std::string gsTexte;

void Echec(int nFonction) {
  ++gnAppel;
  if (gpfnErreur != nullptr) gpfnErreur(gpErreur, nFonction, gnAppel);
}

// A text parameter in the tagged form: characters at 0, kind at 8, extra
// at 16.
int StubTexte(void*, void*, void* pp) {
  const auto* pby = static_cast<unsigned char**>(pp)[0];
  const void* pCaracteres;
  std::uint16_t nGenre;
  std::uint64_t nExtra;
  std::memcpy(&pCaracteres, pby, sizeof pCaracteres);
  std::memcpy(&nGenre, pby + 8, sizeof nGenre);
  std::memcpy(&nExtra, pby + 16, sizeof nExtra);
  gsTexte.clear();
  if (pCaracteres != nullptr && nGenre == 19) gsTexte = static_cast<const char*>(pCaracteres);
  if (pCaracteres != nullptr && nGenre == 16) {
    for (const wchar_t* p = static_cast<const wchar_t*>(pCaracteres); *p != 0; ++p) gsTexte += static_cast<char>(*p);
  }
  Note("param", nGenre, static_cast<std::intptr_t>(nExtra));
  Echec(kFONCTION_TEXTE);
  return 0;
}
// Function 1: the stub line, then the integer as "param"; the text is kept.
int StubEntierTexte(void*, void*, void* pp) {
  Note("stub", 1, 0);
  std::int32_t n;
  std::memcpy(&n, static_cast<unsigned char**>(pp)[0], sizeof n);
  const auto* pby = static_cast<unsigned char**>(pp)[1];
  const void* pCaracteres;
  std::uint16_t nGenre;
  std::memcpy(&pCaracteres, pby, sizeof pCaracteres);
  std::memcpy(&nGenre, pby + 8, sizeof nGenre);
  gsTexte.clear();
  if (pCaracteres != nullptr && nGenre == 19) gsTexte = static_cast<const char*>(pCaracteres);
  if (pCaracteres != nullptr && nGenre == 16) {
    for (const wchar_t* p = static_cast<const wchar_t*>(pCaracteres); *p != 0; ++p) gsTexte += static_cast<char>(*p);
  }
  Note("param", n);
  return 0;
}
int StubUnicode(void*, void*, void* pp) {
  std::uint16_t nGenre;
  std::memcpy(&nGenre, static_cast<unsigned char**>(pp)[0] + 8, sizeof nGenre);
  Note("param", nGenre);
  return 0;
}
// A string array: a pointer to 24-byte views, the last of kind 0.
int StubTableau(void*, void*, void* pp) {
  const unsigned char* pbyTableau;
  std::memcpy(&pbyTableau, static_cast<unsigned char**>(pp)[0], sizeof pbyTableau);
  std::intptr_t n = 0;
  std::uint16_t nPremier = 0;
  for (;; ++n) {
    std::uint16_t nGenre;
    std::memcpy(&nGenre, pbyTableau + 24 * n + 8, sizeof nGenre);
    if (n == 0) nPremier = nGenre;
    if (nGenre == 0) break;
  }
  Note("param", n, nPremier);
  return 0;
}
template <int nSyntaxe>
int StubSurcharge(void*, void*, void*) {
  Note("param", nSyntaxe);
  return 0;
}
int StubReessaie(void*, void*, void* pp) {
  std::int32_t n;
  std::memcpy(&n, static_cast<unsigned char**>(pp)[0], sizeof n);
  Note("param", n, gnAppel + 1);
  Echec(kFONCTION_REESSAIE);
  return 0;
}

const std::uint32_t gtabSignatureTexte[] = {0, 80};
const std::uint32_t gtabSignatureUnicode[] = {0, 79};
const std::uint32_t gtabSignatureTableau[] = {0, 125};
const std::uint32_t gtabSignatureR8[] = {0, 12};
const std::uint32_t gtabSignatureDSTRW[] = {0, 16};

const STKLSyntaxe gtabSyntaxeTexte[] = {{reinterpret_cast<void*>(&StubTexte), 0, 0, gtabSignatureTexte, 1, 0, 0}};
const STKLSyntaxe gtabSyntaxeUnicode[] = {
    {reinterpret_cast<void*>(&StubUnicode), 0, 0, gtabSignatureUnicode, 1, 0, 0}};
const STKLSyntaxe gtabSyntaxeTableau[] = {
    {reinterpret_cast<void*>(&StubTableau), 0, 0, gtabSignatureTableau, 1, 0, 0}};
const STKLSyntaxe gtabSyntaxeSurcharge[] = {
    {reinterpret_cast<void*>(&StubSurcharge<0>), 0, 0, gtabSignatureR8, 1, 0, 0},
    {reinterpret_cast<void*>(&StubSurcharge<1>), 0, 0, gtabSignatureEntier, 1, 0, 0},
    {reinterpret_cast<void*>(&StubSurcharge<2>), 0, 0, gtabSignatureEntier, 1 | STKLSyntaxe::kPARAMETRES_PLUS, 0, 0},
    {reinterpret_cast<void*>(&StubSurcharge<3>), 0, 0, gtabSignatureDSTRW, 1, 0, 0},
};
const STKLSyntaxe gtabSyntaxeReessaie[] = {
    {reinterpret_cast<void*>(&StubReessaie), 0, 0, gtabSignatureEntier, 1, 0, 0}};

const STKLFonction gtabFonction[kNB_FONCTIONS] = {
    {kNOM_DECLARE, kNOM_DECLARE_ANG, nullptr, STKLFonction::kFLAG_SANS_SECTION, 0, 3, 2, gtabSyntaxe0},
    {"Groupe.Somme", "Group.Sum", nullptr, 0, 1, 3, 1, gtabSyntaxe1},
    {"SansCorps", "sanscorps", nullptr, 0, 2, 3, 1, gtabSyntaxe2},
    {"Texte", "Text", nullptr, 0, kFONCTION_TEXTE, 3, 1, gtabSyntaxeTexte},
    {"Unicode", "Unicode", nullptr, 0, kFONCTION_UNICODE, 3, 1, gtabSyntaxeUnicode},
    {"Tableau", "Array", nullptr, 0, kFONCTION_TABLEAU, 3, 1, gtabSyntaxeTableau},
    {"Surcharge", "Overload", nullptr, 0, kFONCTION_SURCHARGE, 3, 4, gtabSyntaxeSurcharge},
    {"Reessaie", "Retry", nullptr, 0, kFONCTION_REESSAIE, 3, 1, gtabSyntaxeReessaie},
};

const wchar_t kTEXTE_CONSTANTE[] = L"texte";
const STKLConstante gtabConstante[kNB_CONSTANTES] = {
    {{"ctEntier", "ctInteger", nullptr}, 0, 42, 8 << 8},
    {{"ctTexte", "ctText", nullptr}, 0, reinterpret_cast<std::intptr_t>(kTEXTE_CONSTANTE), 122 << 8},
};

const STKLVariable gtabVariable[kNB_VARIABLES] = {
    {{"gVariable", "gVariable", nullptr}, 0, 0, 3, 8},
    {{"gVariableMobile", "gMobileVariable", nullptr}, 1u << 7, kVARIABLE_MOBILE, 3, 8},
    {{"gVariableRefusee", "gRefusedVariable", nullptr}, 0, kVARIABLE_REFUSEE, 3, 8},
    {{"gLectureSeule", "gReadOnly", nullptr}, 0, kVARIABLE_LECTURE_SEULE, 3, 8},
    {{"gObjet", "gObject", nullptr}, 0, kVARIABLE_OBJET, 3, 111},
};
std::int32_t gtabValeurVariable[kNB_VARIABLES] = {};
void* gpObjetComposante = &gtabValeurVariable[kVARIABLE_OBJET];

const STKLPropriete gtabPropriete[kNB_PROPRIETES] = {
    {{"Lisible", "Readable", nullptr}, 0, 8, 0, 3, 0},
    {{"Cachee", "Hidden", nullptr}, 0, 8, 1, 3, 0},
};
// One row per property: the first may be read in column 1; the second
// grants nothing.
const std::uint8_t gtabAcces[kNB_PROPRIETES * kNB_COLONNES] = {0, 8, 0, 0};

const char* const gtabTypeRef[] = {"+:003:2:TEST:Objet", nullptr};
const char kAIDE[] = "";
const char* const gtabAide[] = {kAIDE, kAIDE, kAIDE, nullptr};

// ---- the component object (object 60)

class CObjetComposanteTest final : public IKLLibrary {
 public:
  int nGetVersion() override { return 1; }
  int nGetCompatSince() override { return 1; }
  int nGetDllNum() override { return 0; }
  int Release() override {
    Note("Release");
    delete this;
    return 0;
  }
  void* pQueryProxy(int) override { return nullptr; }
  void AssertValid_INTERNE_OBSOLETE() override {}
  int nGetLibraryId_OBSOLETE() override { return 0; }
  int nGetVersionKL_OBSOLETE() override { return 0; }
  int nGetVersionKLCompat_OBSOLETE() override { return 0; }
  void GetResume_DEPRECATED(wchar_t*, unsigned long) override {}
  void GetDescription_DEPRECATED(wchar_t*, unsigned long) override {}
  const wchar_t* pzGetHelpFile_DEPRECATED() override { return L""; }
  CXError* pclGetError() override { return static_cast<CXError*>(gpErreur); }
  void SetLibShop_OBSOLETE(ILibShop* pi) override { Note("SetLibShop", reinterpret_cast<std::intptr_t>(pi)); }
  bool bFinInitKLL() override {
    Note("bFinInitKLL");
    return nRegle(REGLE_FIN_INIT_KLL) != 0;
  }
  void TermKLL() override { Note("TermKLL"); }
  unsigned long dwActionGenerique(unsigned int, unsigned long) override { return 0; }
  void* InfoComposante_OBSOLETE(unsigned int, unsigned long) override { return nullptr; }
  STKLAppel* ChangeContexteAppel(STKLAppel* pst) override { return pst; }
  void* pRecupereAdresseVariable(STKLAppel* pst) override {
    const int n = pst != nullptr ? pst->nFonction : -1;
    Note("Adresse", n, pst != nullptr ? pst->bSectionTenue : 0);
    if (n < 0 || n >= kNB_VARIABLES || n == kVARIABLE_REFUSEE) return nullptr;
    if (n == kVARIABLE_OBJET) return &gpObjetComposante;
    return &gtabValeurVariable[n];
  }
  bool bSignaleEcritureVariable(STKLAppel* pst) override {
    const int n = pst != nullptr ? pst->nFonction : -1;
    Note("Ecriture", n, pst != nullptr ? pst->bSectionTenue : 0);
    return n >= 0 && n < kNB_VARIABLES && n != kVARIABLE_LECTURE_SEULE;
  }
  void DumpMemoireInstance(IDumpMemoire*) override {}
};

struct STInit {
  std::size_t nTaille;
  void* hVM;
  std::uint32_t nUtilisation1;
  std::uint32_t nUtilisation2;
  void* piLibShop;
};

__attribute__((destructor)) void Fini() { Note("fini"); }

}  // namespace

VJ_TEST_EXPORT void TEST_FixeJournal(PFN_Journal pfn) { gpfnJournal = pfn; }

VJ_TEST_EXPORT void TEST_FixeExecutionVM(PFN_ExecutionVM pfn) { gpfnExecutionVM = pfn; }

VJ_TEST_EXPORT void TEST_Regle(int nCle, std::intptr_t nValeur) {
  nRegle(REGLE_FORMAT);
  if (nCle >= 0 && nCle < kNB_REGLES) gtabRegle[nCle] = nValeur;
}

VJ_TEST_EXPORT void TEST_Reinitialise() { gbReglesInitialisees = false; }

// The error object the component object gives the machine, and the
// function the stubs of functions 3 and 7 call after each call.
VJ_TEST_EXPORT void TEST_FixeErreur(void* pErreur, PFN_Erreur pfn) {
  gpErreur = pErreur;
  gpfnErreur = pfn;
  gnAppel = 0;
}

// The text the last call of function 3 received (8-bit; wide characters
// cut to their low byte).
VJ_TEST_EXPORT const char* TEST_DernierTexte() { return gsTexte.c_str(); }

VJ_TEST_EXPORT bool bInitLibrary(void* hInstance) {
  Note("bInitLibrary", hInstance != nullptr ? 1 : 0);
  return nRegle(REGLE_INIT_LIBRARY) != 0;
}

VJ_TEST_EXPORT void TermLibrary() { Note("TermLibrary"); }

VJ_TEST_EXPORT std::intptr_t Execution(int nCode, void* pParametre) {
  switch (nCode) {
    case 3985: {
      const auto* pst = static_cast<const STInit*>(pParametre);
      Note("3985", static_cast<std::intptr_t>(pst->nTaille), static_cast<std::intptr_t>(pst->nUtilisation1));
      Note("3985+", static_cast<std::intptr_t>(pst->nUtilisation2), pst->piLibShop != nullptr ? 1 : 0);
      Note("3985++", pst->hVM != nullptr ? 1 : 0);
      if (nRegle(REGLE_APPEL_3052) != 0 && gpfnExecutionVM != nullptr) {
        // The library asks the machine to end the application from inside
        // its own start-up: the machine must not unload it under our feet.
        Note("3052", gpfnExecutionVM(3052, nullptr));
      }
      return nRegle(REGLE_REPONSE_3985);
    }
    case 3984:
      Note("3984", pParametre != nullptr ? 1 : 0);
      return nRegle(REGLE_REPONSE_3984);
    case 4963:
      Note("4963");
      return nRegle(REGLE_REPONSE_4963);
    default:
      Note("Execution", nCode, reinterpret_cast<std::intptr_t>(pParametre));
      return 1;
  }
}

VJ_TEST_EXPORT long CommandeComposante(long nCommande, long nParametre) {
  Note("CommandeComposante", nCommande, nParametre != 0 ? 1 : 0);
  return 0;
}

// Objects the test hands to the library for pQueryProxy to give (by
// number; null takes one back).
std::map<int, void*>& tabObjetsFixes() {
  static std::map<int, void*> s_tab;
  return s_tab;
}

VJ_TEST_EXPORT void TEST_FixeObjet(int nObjet, void* pObjet) {
  if (pObjet == nullptr) {
    tabObjetsFixes().erase(nObjet);
  } else {
    tabObjetsFixes()[nObjet] = pObjet;
  }
}

VJ_TEST_EXPORT void* pQueryProxy(int nObjet) {
  Note("pQueryProxy", nObjet);
  if (auto it = tabObjetsFixes().find(nObjet); it != tabObjetsFixes().end()) return it->second;
  if (nObjet == 60 && nRegle(REGLE_OBJET_60) != 0) return static_cast<IKLLibrary*>(new CObjetComposanteTest);
  return nullptr;
}

VJ_TEST_EXPORT void DeclareProxy(const void** ppExports, std::uint16_t* pnExports, const void** ppImports,
                                 std::uint16_t* pnImports) {
  Note("DeclareProxy");
  if (ppExports != nullptr) *ppExports = nullptr;
  if (pnExports != nullptr) *pnExports = 0;
  if (ppImports != nullptr) *ppImports = nullptr;
  if (pnImports != nullptr) *pnImports = 0;
}

VJ_TEST_EXPORT void* InfoComposante(unsigned int nCode, int nIndice) {
  switch (nCode) {
    case 0: return reinterpret_cast<void*>(nRegle(REGLE_FORMAT));
    case 1: return nullptr;
    case 4: case 39: return nIndice >= 0 && nIndice < 4 ? const_cast<char*>(gtabAide[nIndice]) : nullptr;
    case 13: return const_cast<std::uint8_t*>(gtabAcces);
    case 14: return reinterpret_cast<void*>(std::intptr_t{kNB_COLONNES});
    case 23: return const_cast<STKLConstante*>(gtabConstante);
    case 24: return reinterpret_cast<void*>(std::intptr_t{kNB_CONSTANTES});
    case 25: return const_cast<STKLVariable*>(gtabVariable);
    case 26: return reinterpret_cast<void*>(std::intptr_t{kNB_VARIABLES});
    case 31: return const_cast<const char**>(gtabTypeRef);
    case 32: return reinterpret_cast<void*>(std::intptr_t{1});
    case 33: return const_cast<STKLFonction*>(gtabFonction);
    case 34: return reinterpret_cast<void*>(std::intptr_t{kNB_FONCTIONS});
    case 35: return const_cast<STKLPropriete*>(gtabPropriete);
    case 36: return reinterpret_cast<void*>(std::intptr_t{kNB_PROPRIETES});
    default: return nullptr;  // 40: no name block, names are in the entries
  }
}

VJ_TEST_EXPORT bool bInitKLConvFromVM(void* hVM, int nVersion, int nCompatibilite) {
  Note("bInitKLConvFromVM", nVersion, nCompatibilite);
  (void)hVM;
  return nRegle(REGLE_CONVERSION) != 0;
}

VJ_TEST_EXPORT bool bInitKLCalcFromVM(void* hVM, int nVersion, int nCompatibilite) {
  Note("bInitKLCalcFromVM", nVersion, nCompatibilite);
  (void)hVM;
  return nRegle(REGLE_CALCUL) != 0;
}

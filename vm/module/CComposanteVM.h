// CComposanteVM: the machine seen as a language component: its component
// object (object 60 of the library, a new one per request) that carries
// the built-in functions the stubs call (StubsComposanteVM.h), and the
// table of its own standard properties (family 2 of the component
// registry), one row per property number 0 to 43, as the machine declares
// them through its component information.
//
// Built-in functions: a method is run by name (vbAppelleMethode); a method
// not held yet answers false and its stub reports the function unavailable
// (5005). The shorter forms of the text-to-array and array-to-text
// functions take CR LF between lines and TAB between columns for the
// separators they omit.
//
// Row (seven 32-bit words): message number of the property's name
// (1042 + n), 0, 0, declaration flags, second flags word, declared type
// code, property number n. The flags are 0x01000000 / 0, except the font
// properties (rows 10 to 19 and 22: 0x00200000 / 0x80) and row 9 (0 / 0).
// Declared type 121 is the string of the code's string mode.
#pragma once

#include <atomic>

#include "util/module/CKLLibrary.h"
#include "util/platform/VJTypes.h"
#include "util/strings/CXYString.h"
#include "vm/components/StubsComposanteVM.h"

namespace vj {

class IObjetBase;

struct STKLProprieteVM {
  u32 nMessageNom;
  u32 nReserve1;
  u32 nReserve2;
  u32 dwFlags;
  u32 dwFlags2;
  u32 nTypeDeclare;
  u32 nPropriete;
};
static_assert(sizeof(STKLProprieteVM) == 28);

class CXError;
class CTString;
class CObjetProcedure;
class CVM;
struct STKLAppel;
class IHasard;
class IAppelMethode;
class IKLTableau;
struct STParcoursChaine;

// The library's objects other than its component object, by number.
void* KLL_pQueryOtherProxy(int nObjet);

class CComposanteVM : public CKLLibrary, public IMethodesComposanteVM {
 public:
  CComposanteVM();
  ~CComposanteVM() override = default;

  bool vbAppelleMethode(const char* pszMethode, const STArgumentStub* ptabArgument, int nNbArgument,
                        CResultatStub& clResultat, STKLAppel* pstAppel) override;

  // ---- Code compiled while the application runs (the calling machine's
  // context does the work, CContexteExecutionDynamique.cpp).
  // The language's Compile: a procedure under a name; 0 compiled, 1 refused
  // (strMessage the compiler's text), 2 no compiler or a name of compiled
  // code. ppclProcedure, when given, receives a procedure value over it.
  int __Compile(const wchar_t* pszNom, const wchar_t* pszCode, CTString& strMessage, CObjetProcedure** ppclProcedure,
                CVM* pclVM, CXError* pclErreur);
  // The language's ExecuteCode and EvalueExpression (the value left in the
  // machine's return slot); false with the error filled.
  bool ExecuteCode(const wchar_t* pszCode, const wchar_t* pszNom, STKLAppel* pstAppel, CVM* pclVM, CXError* pclErreur);
  bool EvalueExpression(const wchar_t* pszExpression, STKLAppel* pstAppel, CVM* pclVM, CXError* pclErreur);

  // Text to array and back with the separators given (the built-in
  // functions' full forms; not held yet: they do nothing and answer an
  // empty text).
  virtual void vChaineVersTableau(const CXYString<wchar_t>& strTexte, void* pTableau,
                                  const CXYString<wchar_t>& strLigne, const CXYString<wchar_t>& strColonne);
  virtual CXYString<wchar_t> vTableauVersChaine(void* pTableau, const CXYString<wchar_t>& strLigne,
                                                const CXYString<wchar_t>& strColonne);
  void ChaineVersTableau(const CXYString<wchar_t>& strTexte, void* pTableau);
  void ChaineVersTableau(const CXYString<wchar_t>& strTexte, void* pTableau, const CXYString<wchar_t>& strLigne);
  CXYString<wchar_t> TableauVersChaine(void* pTableau);
  CXYString<wchar_t> TableauVersChaine(void* pTableau, const CXYString<wchar_t>& strLigne);

  // ---- Searches and extraction steps of strings (FOR EACH over a string
  // and the built-in functions). Comparisons are exact, character by
  // character.
  // The 1-based position of the substring from 1-based nDebut (0 counts as
  // 1), 0 when absent. Options: bit 0 backwards (an occurrence that begins
  // at or before nDebut), bit 1 whole words, bit 2 case and accents
  // ignored.
  static int __s_nPosition(const CXYString<char>& str, const CXYString<char>& strSous, int nDebut, u32 nOptions);
  static int __s_nPosition(const CXYString<wchar_t>& str, const CXYString<wchar_t>& strSous, int nDebut,
                           u32 nOptions);
  // One step forwards from the walk's position with one separator: the
  // piece up to the next occurrence, its 0-based start, the position after
  // the separator; none found (or an empty separator): the rest of the
  // string and position -1. REQUIRES: the position is not -1. Answers 0.
  static int s_nExtraitChaineSuivant(STParcoursChaine& st, const CXYString<char>& str,
                                     const CXYString<char>& strSeparateur, CXYString<char>& strMorceau, int& nDebut);
  static int s_nExtraitChaineSuivant(STParcoursChaine& st, const CXYString<wchar_t>& str,
                                     const CXYString<wchar_t>& strSeparateur, CXYString<wchar_t>& strMorceau,
                                     int& nDebut);
  // One step backwards from the walk's position (the last character of the
  // piece): the last occurrence that ends at or before it; found at f: the
  // piece after it, its start f + the separator's length, the position
  // f - 1; none: the string's beginning up to the position, start 0,
  // position -2. REQUIRES: the position is not -2. Answers 0.
  static int s_nExtraitChainePrecedent(STParcoursChaine& st, const CXYString<char>& str,
                                       const CXYString<char>& strSeparateur, CXYString<char>& strMorceau,
                                       int& nDebut);
  static int s_nExtraitChainePrecedent(STParcoursChaine& st, const CXYString<wchar_t>& str,
                                       const CXYString<wchar_t>& strSeparateur, CXYString<wchar_t>& strMorceau,
                                       int& nDebut);
  // The same with any of n separators (CVM::__s_nPositionTabOptimise: at
  // one place the longest, then the later, cuts; empty ones never cut).
  static int s_nExtraitChaineSuivantTab(STParcoursChaine& st, const CXYString<char>& str,
                                        const CXYString<char>* tabSeparateur, int nNbSeparateur,
                                        CXYString<char>& strMorceau, int& nDebut);
  static int s_nExtraitChaineSuivantTab(STParcoursChaine& st, const CXYString<wchar_t>& str,
                                        const CXYString<wchar_t>* tabSeparateur, int nNbSeparateur,
                                        CXYString<wchar_t>& strMorceau, int& nDebut);
  static int s_nExtraitChainePrecedentTab(STParcoursChaine& st, const CXYString<char>& str,
                                          const CXYString<char>* tabSeparateur, int nNbSeparateur,
                                          CXYString<char>& strMorceau, int& nDebut);
  static int s_nExtraitChainePrecedentTab(STParcoursChaine& st, const CXYString<wchar_t>& str,
                                          const CXYString<wchar_t>* tabSeparateur, int nNbSeparateur,
                                          CXYString<wchar_t>& strMorceau, int& nDebut);

  static constexpr int kNB_PROPRIETES = 44;
  static constexpr u32 kTYPE_CHAINE = 121;  // the string of the code's string mode
  static const STKLProprieteVM ms_pstTabPropriete[kNB_PROPRIETES];

  // The process's random-number object (include/IHasard.h): asked for from
  // the library shop on the first request and kept; null with the shop's
  // error in pclErreur when it cannot be had.
  static IHasard* spiGetHasard(CXError* pclErreur);
  // Releases the object; the next request asks the shop again.
  static void ReleaseHasard();
  static inline IHasard* ms_piHasard = nullptr;

  // The test error procedure the language registered (dbgSurErreur), one
  // reference held; null when none. s_RAZTraitementErreurTest releases and
  // forgets it (the main machine's end of the method calls).
  static void s_SetTraitementErreurTest(IAppelMethode* pi);
  static void s_RAZTraitementErreurTest();
  static inline IAppelMethode* ms_piTraitementErreurTest = nullptr;
};

}  // namespace vj

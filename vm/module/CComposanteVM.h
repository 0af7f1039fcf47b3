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

#include "util/module/CKLLibrary.h"
#include "util/platform/VJTypes.h"
#include "util/strings/CXYString.h"
#include "vm/components/StubsComposanteVM.h"

namespace vj {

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

class IKLTableau;

// The library's objects other than its component object, by number.
void* KLL_pQueryOtherProxy(int nObjet);

class CComposanteVM : public CKLLibrary, public IMethodesComposanteVM {
 public:
  CComposanteVM();
  ~CComposanteVM() override = default;

  bool vbAppelleMethode(const char* pszMethode, const STArgumentStub* ptabArgument, int nNbArgument,
                        CResultatStub& clResultat, STKLAppel* pstAppel) override;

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

  static constexpr int kNB_PROPRIETES = 44;
  static constexpr u32 kTYPE_CHAINE = 121;  // the string of the code's string mode
  static const STKLProprieteVM ms_pstTabPropriete[kNB_PROPRIETES];
};

}  // namespace vj

// The stubs of the machine's own functions (component 0): one stub per
// syntax that has a body on this platform (597 for the 609 such syntaxes:
// an entry that carries a further name of a function, or that shares
// another entry's syntaxes, uses that entry's stubs; the 35 others have
// none and the call fails with 5005).
//
// One table binds every stub: (function position, syntax) -> the method of
// the component object that it calls, its argument recipe and the result
// code that it hands back. A recipe lists, in the method's order, pN (the
// value of parameter N), &pN (the element itself: descriptor, slot, dynamic
// value), integer constants and "vide" (an empty wide string) for what the
// syntax omits; a syntax that the table gives no recipe passes its
// parameters as they come. The method's name is the function's, or the
// method that the function shares (EchangeLigne -> DeplaceLigne).
//
// A stub builds the arguments, asks the component object to run the method
// of its binding (IMethodesComposanteVM; a method not built yet answers
// false and the stub reports 5005 on the calling machine), then hands the
// method's result to the calling machine with RetourFonctionComposante (the
// result code of the binding when it gives one, else the method's). A
// shared string or dynamic value result is released after the hand-over,
// also when the hand-over throws; a shared string of code 16 or 19 that the
// machine's own hand-over takes goes to the result slot with the result's
// own hold (no share and release). The machine's own component object (by
// its exact type) runs a binding's body at once over the recipe and the
// parameter cells, without building the argument table. EnModeJava,
// EnModeEmulateurAndroid and EnModeEmulateurWindowsPhone hand false without
// a call; the free slot returns at once. Every stub returns 0.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "include/IKLLibrary.h"
#include "util/any/CAny.h"
#include "util/platform/VJTypes.h"
#include "util/strings/CKLBIN.h"
#include "util/strings/CXYString.h"

namespace vj {

// The array descriptor that a parameter of declaration type 103 with the
// address bit is: a stub hands it to the method as the element itself (an
// ELEMENT argument), never reading it.
struct STManipTableau;
struct STMethodeIntegree;

// One argument that a stub hands to a method.
struct STArgumentStub {
  // VALEUR_OCTET: the value of the parameter taken as a signed byte.
  enum eGenre : u8 { VALEUR = 0, ELEMENT = 1, CONSTANTE = 2, TEXTE_VIDE = 3, VALEUR_OCTET = 4 };
  eGenre e = CONSTANTE;
  int nParametre = 0;     // VALEUR, ELEMENT: 1-based
  i64 nConstante = 0;     // CONSTANTE
  void* pElement = nullptr;  // VALEUR, ELEMENT: the parameter's element as the machine prepared it
};

// What a method produced: nothing, a scalar (in 8 bytes), a shared wide
// string, a shared 8-bit string, a byte buffer, a zero-terminated text that
// the result does not own (a constant: codes 110 wide, 18 8-bit) or a
// dynamic value, with the result code it would hand over. Shared strings
// and buffers go to the machine as their characters (the block's own
// pointer, null for an empty value), which the machine shares.
class CResultatStub {
 public:
  enum eGenre { AUCUN = 0, SCALAIRE = 1, CHAINE = 2, ANY = 3, CHAINE_A = 4, BINAIRE = 5, TEXTE_C = 6 };
  void SetScalaire(u64 n, u32 nCode) {
    m_eGenre = SCALAIRE;
    m_nScalaire = n;
    m_nCode = nCode;
  }
  // A string or buffer given as a temporary is taken over, not shared.
  void SetChaine(const CXYString<wchar_t>& str, u32 nCode) { SetChaine(CXYString<wchar_t>(str), nCode); }
  void SetChaine(CXYString<wchar_t>&& str, u32 nCode) {
    m_eGenre = CHAINE;
    m_strChaine = std::move(str);
    m_nCode = nCode;
  }
  void SetChaineA(const CXYString<char>& str, u32 nCode = 19) { SetChaineA(CXYString<char>(str), nCode); }
  void SetChaineA(CXYString<char>&& str, u32 nCode = 19) {
    m_eGenre = CHAINE_A;
    m_strChaineA = std::move(str);
    m_nCode = nCode;
  }
  void SetBinaire(const CKLBIN& cl) { SetBinaire(CKLBIN(cl)); }
  void SetBinaire(CKLBIN&& cl) {
    m_eGenre = BINAIRE;
    m_clBinaire = std::move(cl);
    m_nCode = 28;
  }
  // REQUIRES: pTexte outlives the hand-over (a constant).
  void SetTexteC(const void* pTexte, u32 nCode) {
    m_eGenre = TEXTE_C;
    m_pTexte = pTexte;
    m_nCode = nCode;
  }
  CAny& clSetAny() {
    m_eGenre = ANY;
    m_nCode = 31;
    return m_clAny;
  }
  // A counted object handed over by its address: the machine's slot takes
  // a reference of its own; the result holds the method's one until it
  // goes (pfnLibere gives it back), so an object no machine takes ends.
  void SetObjet(void* p, u32 nCode, void (*pfnLibere)(void*)) {
    SetScalaire(reinterpret_cast<std::uintptr_t>(p), nCode);
    m_pObjet = p != nullptr && pfnLibere != nullptr ? std::shared_ptr<void>(p, pfnLibere) : nullptr;
  }
  // What the machine receives for this result (RetourFonctionComposante's
  // value address); null for AUCUN.
  void* pValeurRetour();
  eGenre m_eGenre = AUCUN;
  u32 m_nCode = 0;
  u64 m_nScalaire = 0;
  CXYString<wchar_t> m_strChaine;
  CXYString<char> m_strChaineA;
  CKLBIN m_clBinaire;
  const void* m_pTexte = nullptr;
  CAny m_clAny;
  std::shared_ptr<void> m_pObjet;  // the reference of SetObjet
};

// The component object's side: runs a method by name; false when the
// machine does not hold that method yet.
class IMethodesComposanteVM {
 public:
  virtual bool vbAppelleMethode(const char* pszMethode, const STArgumentStub* ptabArgument, int nNbArgument,
                                CResultatStub& clResultat, STKLAppel* pstAppel) = 0;
  // The method of binding nLiaison of the stubs' table (its sMethode), as
  // vbAppelleMethode runs it: the stubs' way, which lets the object find
  // a binding's method once for every call.
  virtual bool vbAppelleLiaison(int nLiaison, const STArgumentStub* ptabArgument, int nNbArgument,
                                CResultatStub& clResultat, STKLAppel* pstAppel) = 0;

 protected:
  ~IMethodesComposanteVM() = default;
};

class CStubsComposanteVM {
 public:
  static constexpr int kNB_STUBS = 597;
  enum eFamille : u8 { FAMILLE_METHODE = 0, FAMILLE_FAUX = 1, FAMILLE_VIDE = 2 };

  struct STLiaison {
    int nPosition = 0;
    int nSyntaxe = 0;
    std::string sNom;      // the stub's name: KLL_<function>_<syntax>
    std::string sMethode;
    std::vector<STArgumentStub> tabRecette;
    bool bRecette = false;  // false: the parameters as they come
    // The highest parameter that the recipe reads (0: none; -1: one below 1,
    // which has no cell).
    int nParametreMax = 0;
    // The body that the machine's own object runs for sMethode (null when
    // no family holds that name).
    const STMethodeIntegree* pstCorps = nullptr;
    u32 nCodeResultat = 0;  // 0: the method's
    enum eFamille eFamille = FAMILLE_METHODE;
  };

  static const CStubsComposanteVM& s_clGet();
  // The parameter cells that the machine prepares for a binding's syntax:
  // its declared parameters (further values of the call are not cells).
  static int s_nNbCellule(const STLiaison& st);

  // The stub of a syntax, null for a syntax without one.
  void* pfnStub(int nPosition, int nSyntaxe) const;
  // Runs the stub of (function position, syntax): the body of the stubs
  // written under their own names (KLL_ExecuteTraitement_0 ...).
  static int s_nExecuteSyntaxe(int nPosition, int nSyntaxe, STKLAppel* pstAppel, void* pComposante,
                               void** ppParametre);
  const STLiaison* pstGetLiaison(int nPosition, int nSyntaxe) const;
  // The index of the binding of (function position, syntax) in the table;
  // -1 for none (s_nExecute then returns at once). A named stub finds it
  // once.
  static int s_nIndiceLiaison(int nPosition, int nSyntaxe);
  const std::vector<STLiaison>& tabLiaison() const { return m_tabLiaison; }

  // Runs binding n of the table (the stubs' common body).
  static int s_nExecute(int n, STKLAppel* pstAppel, void* pComposante, void** ppParametre);

  // The hand-over to the calling machine (a test may put its own).
  using PFN_Retour = void (*)(STKLAppel* pstAppel, void* pValeur, unsigned int nCode);
  static PFN_Retour ms_pfnRetour;
  static void s_RetourMachine(STKLAppel* pstAppel, void* pValeur, unsigned int nCode);

 private:
  CStubsComposanteVM();
  std::vector<STLiaison> m_tabLiaison;
  std::vector<int> m_tabPremier;  // per position: index of its first binding, -1 without
};

}  // namespace vj

// FOR EACH over a string: the positions of the occurrences of a substring,
// or the pieces of a string cut by a separator, forwards or from the end.
// The machine fills an iterator from three stack slots (the first operand
// lowest, then the second, then the option; CVM::__bInitialisePourToutChaine)
// and the FOR EACH instructions walk it through CGeneriquePourTout.
//
// Flags bit 0: set forwards, clear from the end. An option operand, when
// given, decides instead: even forwards, odd from the end; its other bits
// reach the position search.
//
// Positions are 1-based and overlap (aa in aaaa: 1, 2, 3). Pieces never
// hold the separator: a string ending with it gives an empty last piece, two
// adjacent separators an empty piece, an empty separator the whole string.
// The key of a piece is its 1-based position.
//
// S is CXYString<char> (8-bit, type 19) or CXYString<wchar_t> (wide, 16).
#pragma once

#include <vector>

#include "include/STManipAUB.h"
#include "util/strings/CXYString.h"
#include "vm/objects/CGeneriquePourTout.h"

namespace vj {

// The walk's record, three 32-bit words: the key of the walked text (0: a
// free record of the component's walk table), the current position
// (0-based; -1 a forward walk ended, -2 a backward field walk ended) and
// the walk's option word (bit 0x1: backwards). The extraction steps of the
// built-in functions (CComposanteVM::s_nExtraitChaine...) and FOR EACH
// move it; the built-ins keep their walks in the component object between
// calls (CComposanteVM::__pstChercheContexteParcoursChaine).
struct STParcoursChaine {
  u32 nCle = 0;
  i32 nPosition = 0;
  u32 nOptions = 0;
};
static_assert(sizeof(STParcoursChaine) == 12);

// What every string iterator shares whatever its character width: the
// machine fills it through this face (CVM::__bInitialisePourToutChaine).
class CPourToutChaineBaseCommun : public CGeneriquePourTout {
 public:
  static constexpr u32 kFLAG_AVANT = 0x1;

  CPourToutChaineBaseCommun(CVM* pclVM, const STInfoInitParcours& stInfo, u32 nFlags)
      : CGeneriquePourTout(pclVM, stInfo), m_nFlags(nFlags) {}

  // The string type of the operands (19 or 16).
  virtual u16 vwGetTypeChaine() const = 0;
  // The member string that takes operand 1 / 2 (as the sequence's one
  // pointer), or null when the class takes an array.
  virtual void* vpcsGetChaineParametre1() = 0;
  virtual void vSetTableauParametre1(STManipAUB*) {}
  virtual void* vpcsGetChaineParametre2() = 0;
  virtual void vSetTableauParametre2(STManipAUB*) {}

  bool bAvant() const { return (m_nFlags & kFLAG_AVANT) != 0; }
  // After the operands: the direction and the option.
  void SetOption(i32 nOption) {
    m_nFlags = (nOption % 2 == 0) ? (m_nFlags | kFLAG_AVANT) : (m_nFlags & ~kFLAG_AVANT);
    m_stParcours.nCle = 0;
    m_nOption = nOption;
  }

 protected:
  u32 m_nFlags;
  STParcoursChaine m_stParcours;
  i32 m_nOption = 0;
  i32 m_nResultat = 0;  // positions: the 1-based position; pieces: the piece's 0-based start
};

// The string iterators of one character width: their operands are strings
// of that width (19 for CXYString<char>, 16 for CXYString<wchar_t>).
template <typename S>
class CPourToutChaineBase : public CPourToutChaineBaseCommun {
 public:
  using CPourToutChaineBaseCommun::CPourToutChaineBaseCommun;
  u16 vwGetTypeChaine() const override;
};

// The positions of a substring (operand 1) in a string (operand 2): the
// shared base of the position forms.
template <typename S>
class CPourToutPositionOccurrence : public CPourToutChaineBase<S> {
 public:
  using CPourToutChaineBase<S>::CPourToutChaineBase;
  void* vpcsGetChaineParametre1() override { return &m_clCherche; }
  void* vpcsGetChaineParametre2() override { return &m_clChaine; }
  bool vbEmpileValeurCourant(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) override;
  int vnGetIterateur(int) override { return this->m_nResultat; }

 protected:
  S m_clCherche;
  S m_clChaine;
};

// The positions of one substring.
template <typename S>
class CPourToutPositionOccurrenceMono final : public CPourToutPositionOccurrence<S> {
 public:
  using CPourToutPositionOccurrence<S>::CPourToutPositionOccurrence;
  int vePremier(CVM* pclVM, CXError* pclErreur) override;
  int veSuivant(CVM* pclVM, CXError* pclErreur) override;

 private:
  using Base = CPourToutPositionOccurrence<S>;
  using Base::bAvant;
  using Base::m_clChaine;
  using Base::m_clCherche;
  using Base::m_nOption;
  using Base::m_nResultat;
  using Base::m_stParcours;
  using Base::PARCOURS_ELEMENT;
  using Base::PARCOURS_FIN;
};

// The pieces of a string (operand 1): the string, the current piece, the
// walk's start and what a piece and its key push; the kinds below say where
// the string is cut.
template <typename S>
class CPourToutExtraitChaine : public CPourToutChaineBase<S> {
 public:
  using CPourToutChaineBase<S>::CPourToutChaineBase;
  void* vpcsGetChaineParametre1() override { return &m_clChaine; }
  int vePremier(CVM* pclVM, CXError* pclErreur) override;
  bool vbEmpileValeurCourant(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) override;
  bool vbEmpileCleCourant(int n, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) override;

 protected:
  using CPourToutChaineBase<S>::bAvant;
  using CPourToutChaineBase<S>::m_nResultat;
  using CPourToutChaineBase<S>::m_stParcours;
  using CPourToutChaineBase<S>::PARCOURS_ELEMENT;
  using CPourToutChaineBase<S>::PARCOURS_FIN;
  S m_clChaine;
  S m_clMorceau;
};

// The pieces of a string (operand 1) cut by one separator (operand 2).
template <typename S>
class CPourToutExtraitChaineMono final : public CPourToutExtraitChaine<S> {
 public:
  using CPourToutExtraitChaine<S>::CPourToutExtraitChaine;
  void* vpcsGetChaineParametre2() override { return &m_clSeparateur; }
  int veSuivant(CVM* pclVM, CXError* pclErreur) override;

 private:
  using Base = CPourToutExtraitChaine<S>;
  using Base::bAvant;
  using Base::m_clChaine;
  using Base::m_clMorceau;
  using Base::m_nResultat;
  using Base::m_stParcours;
  using Base::PARCOURS_ELEMENT;
  using Base::PARCOURS_FIN;
  S m_clSeparateur;
};

// The pieces of a string (operand 1) cut by any of several separators
// (operand 2, a list of values made an array of strings, which the iterator
// owns). Where several separators begin at one place (forwards) or end at
// one place (from the end), the longest cuts, and of equally long ones the
// later in the list; empty separators never cut.
template <typename S>
class CPourToutExtraitChaineMulti final : public CPourToutExtraitChaine<S> {
 public:
  using CPourToutExtraitChaine<S>::CPourToutExtraitChaine;
  ~CPourToutExtraitChaineMulti() override;
  void* vpcsGetChaineParametre2() override { return nullptr; }
  // Takes the array over (freed with CVM::s_LibereTableauChaine).
  void vSetTableauParametre2(STManipAUB* tabSeparateur) override;
  int veSuivant(CVM* pclVM, CXError* pclErreur) override;

 private:
  using Base = CPourToutExtraitChaine<S>;
  using Base::bAvant;
  using Base::m_clChaine;
  using Base::m_clMorceau;
  using Base::m_nResultat;
  using Base::m_stParcours;
  using Base::PARCOURS_ELEMENT;
  using Base::PARCOURS_FIN;
  STManipAUB* m_tabSeparateur = nullptr;
  std::vector<S> m_tabTexte;  // the separators in the string's form
};

// Options of the position search.
inline constexpr u32 kPOSITION_ARRIERE = 0x1;    // backwards, for an occurrence that begins at or before the start
inline constexpr u32 kPOSITION_MOT_ENTIER = 0x2;  // the characters just before and after the occurrence are white
                                                  // space or punctuation, or lie outside the string
inline constexpr u32 kPOSITION_SOUPLE = 0x4;      // characters compared one by one ignoring case and accents

// The 1-based position of the substring in the string from 1-based nDebut
// (below 1: from the start) under the options above; other bits are
// ignored. 0 when none.
template <typename T>
int nPositionSousChaine(const T* psz, int nLg, const T* pszCherche, int nLgCherche, int nDebut, u32 nOptions);

// A forward step of a walk over the fields of the text psz of nLg units at
// one separator of nSep units, from nPosition (the 0-based start of the
// field): the field's length; nPosition moves past the separator found, or
// to -1 where the field ends the text (the walk's end).
template <typename T>
int nPasChampAvant(int& nPosition, const T* psz, int nLg, const T* pszSep, int nSep) {
  const int d = nPosition;
  const int f = nSep > 0 ? nPositionSousChaine(psz, nLg, pszSep, nSep, d + 1, 0) - 1 : -1;
  nPosition = f >= 0 ? f + nSep : -1;
  return (f >= 0 ? f : nLg) - d;
}

// How many characters of the searched text match the text at 0-based nA:
// forwards its characters from the first against psz[nA], psz[nA + 1] ...;
// with kPOSITION_ARRIERE its characters from the last against psz[nA],
// psz[nA - 1] ...; kPOSITION_SOUPLE compares softly. Stops at the first
// mismatch. REQUIRES: the comparison stays inside the text.
template <typename T>
int __s_nCompareChaineBIDIR(const T* psz, const T* pszCherche, int nLgCherche, int nA, u32 nOptions);
// Whether a match of nLgCherche characters at nA (its first character
// forwards, nPas 1; its last backwards, nPas -1), with nReste places left
// to visit from nA in that direction, is a whole word: the character past
// its far end and the one before nA are white space or punctuation, or lie
// outside the text.
template <typename T>
bool __s_bMotComplet(const T* psz, int nLg, int nLgCherche, int nA, int nReste, int nPas);

// The search among several texts is CVM::__s_nPositionTabOptimise; the
// built-in functions' search and extraction steps are CComposanteVM's
// (__s_nPosition, s_nExtraitChaine...).

}  // namespace vj

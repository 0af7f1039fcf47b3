// CIndiceSubElem: the index list of one access to a sub-element (an array
// element, a row of a control, a branch of a tree): up to kNB_MAX indices,
// each either a stack slot of the interpreter or an integer already known.
//
// Fields, in order: the count of indices; the number of leading indices an
// outer access has already consumed (the first index is reported to the
// user as that number plus 1); the first of the consecutive index slots
// (null for a list built from integers); the number of indices already
// converted to integers; the converted indices. A slot index is converted
// once and remembered: a later use of the same list does not convert again.
//
// The list is owned by the caller and lives on its stack; it never owns the
// slots it reads.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

class CAny;
class CSLevel;
class CVM;
class CXError;
template <typename T>
class CXYString;

class CIndiceSubElem {
 public:
  static constexpr int kNB_MAX = 10;
  // Answers of eGetTabIndiceEntier.
  enum EIndices : int { INDICES_EGAL = 0, INDICES_ECHEC = 1, INDICES_MOINS = 2, INDICES_PLUS = 3 };

  CIndiceSubElem() = default;
  // Over nCount indices lying in the slots from pclSlots upwards, nothing
  // converted. A count outside 0..kNB_MAX gives an empty list that bValide
  // refuses (the converted indices have room for ten).
  CIndiceSubElem(CSLevel* pclSlots, int nCount) noexcept;
  // One integer (count 1, converted 1).
  explicit CIndiceSubElem(int nIndice) noexcept;
  // n integers; false from bValide when n is outside 0..kNB_MAX (the list
  // is then empty).
  CIndiceSubElem(const int* pnIndices, int n) noexcept;
  // The list a name's bracketed text gives (nExtraitIndice); an empty list
  // when the text is not one.
  explicit CIndiceSubElem(const wchar_t* pszTexte) noexcept { nExtraitIndice(pszTexte); }
  CIndiceSubElem(const CIndiceSubElem&) = default;
  CIndiceSubElem& operator=(const CIndiceSubElem&) = default;

  // The index text of a property name: "[" then decimal pieces separated
  // by "," up to "]" (an empty piece reads 0). The list is emptied first and
  // receives the indices read, all converted. Returns the characters used,
  // "[" and "]" included; -1 when the text does not begin with "[", ends
  // before "]", holds anything but digits, "," and "]" (a sign, a blank),
  // names a value beyond 32 bits, or reaches ten indices (the indices read
  // so far stay). REQUIRES: nothing (null is -1).
  int nExtraitIndice(const wchar_t* pszTexte) noexcept;
  // Reads the bracketed indices of a name ("[2]", "[1,3]", "[1][3]", blanks
  // allowed around the numbers) and appends them to the list. False, the
  // list unchanged, when the text is not such a list or would exceed
  // kNB_MAX indices.
  bool bAjouteTexte(const wchar_t* psz);
  // Appends the other list's indices converted to integers; false (list
  // unchanged, error filled) when one does not convert or the list would
  // exceed kNB_MAX.
  bool bAjoute(CIndiceSubElem& clAutre, CVM* pclVM, CXError* pclErreur);

  // False for a list built from more indices than it holds: an access
  // must refuse it rather than read part of it.
  bool bValide() const noexcept { return !m_bTropLong; }
  int nGetNb() const noexcept { return static_cast<int>(m_nNb); }
  int nGetConsomme() const noexcept { return static_cast<int>(m_nConsomme); }
  bool bVide() const noexcept { return m_nNb == 0; }
  CSLevel* pclGetNiveaux() const noexcept { return m_pclNiveaux; }

  // Index i (0-based) as an integer, converted once; false with the
  // invalid conversion to an integer. REQUIRES: i < nGetNb().
  bool bGetIndiceEntier(int i, int& n, CVM* pclVM, CXError* pclErreur);
  // Every index as an integer: INDICES_EGAL when the count equals nVoulu,
  // INDICES_MOINS when there are fewer, INDICES_PLUS when more (the array
  // given in each case), INDICES_ECHEC when a conversion failed.
  int eGetTabIndiceEntier(int nVoulu, const int*& pnIndices, CVM* pclVM, CXError* pclErreur);
  // The first index as a dynamic value: an integer already known as a
  // 32-bit integer; a slot read as a dynamic value (a control gives its
  // value); user error 1053 when it does not convert. REQUIRES: a list of
  // at least one index.
  bool bGetIndiceAny(CAny& clValeur, CVM* pclVM, CXError* pclErreur);
  // The first index as an integer (0, in n) or a text (1, in s): an index
  // already known is an integer; a slot is read by CSLevel::eGetIntString.
  // -1 with the error filled when it is neither. REQUIRES: at least one
  // index.
  int eGetIndiceEntierOuTexte(int& n, CXYString<wchar_t>& s, CVM* pclVM, CXError* pclErreur);
  // Drops the first n dimensions (they count as consumed). n beyond the
  // count drops them all.
  void SupprimeDimension(int n) noexcept;
  // Exchanges the first two indices (a row and a column); nothing with
  // fewer than two. Both are converted first; false when one does not.
  bool bEchangeDeuxPremiers(CVM* pclVM, CXError* pclErreur);

 private:
  u32 m_nNb = 0;
  u32 m_nConsomme = 0;
  CSLevel* m_pclNiveaux = nullptr;
  u32 m_nConverti = 0;  // indices 0 .. m_nConverti - 1 are in m_tabIndice
  i32 m_tabIndice[kNB_MAX] = {};
  bool m_bTropLong = false;  // built from a count outside 0..kNB_MAX
};

}  // namespace vj

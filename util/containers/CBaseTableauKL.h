// CBaseTableauKL: holds a language array created by the virtual machine.
//
// Fields: the array's interface (null when none; the holder owns one
// reference) and the language type of its elements. The holder gives its
// reference back (with no machine) when it goes or takes a new array.
#pragma once

#include <string>
#include <vector>

#include "include/IKLTableau.h"
#include "include/IVM.h"

namespace vj {

class CXError;

class CBaseTableauKL {
 public:
  explicit CBaseTableauKL(unsigned short type) : m_nType(type) {}
  CBaseTableauKL(const CBaseTableauKL&) = delete;
  ~CBaseTableauKL();

  // Gives up the array held, asks the machine for a new one with the growth
  // mode and sizes it to n elements. False when the machine gives no array
  // (or there is no machine), or when the sizing fails (error filled by the
  // array).
  bool bAlloue(int n, IVM::EModeAgrandissement mode, IVM* vm, CXError* error);

  // The array with one more reference for the caller, or null.
  operator IKLTableau*() const;

  // Copies other's elements into its own array. Nothing happens unless both
  // hold an array.
  CBaseTableauKL& operator=(const CBaseTableauKL& other);

  IKLTableau* piGetTableau() const { return m_piTableau; }

  // The element type of texts.
  static constexpr unsigned short kTYPE_TEXTE = 16;
  // A new array of the machine (one reference for the caller) holding the
  // texts in order; null when the machine gives none or the array refuses
  // them (error filled by the array).
  static IKLTableau* s_piNouveauTextes(const std::vector<std::wstring>& tab, IVM* vm, CXError* error);
  // The texts of a one-dimension array of texts, in order; false (the
  // error filled by the array, *ptab untouched) when one cannot be read.
  static bool s_bLitTextes(IKLTableau* pi, std::vector<std::wstring>* ptab, CXError* error);
  unsigned short nGetType() const { return m_nType; }

 private:
  IKLTableau* m_piTableau = nullptr;
  unsigned short m_nType;
};

}  // namespace vj

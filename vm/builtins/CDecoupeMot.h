// CDecoupeMot: the split of a Unicode text into words for the word
// built-ins. A word is a maximal run of letters and digits (character types
// 0x100 and 0x10 of CComposanteVM::nCaractType); every other character
// separates words. Each word is reported in order to __vbSignaleMot, whose
// refusal stops the split.
//
// CCompteMot counts the words; CMotVersTableau appends each word to an
// array as a Unicode string.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

class CObjetTableau;
class CVM;
class CXError;

class CDecoupeMot {
 public:
  virtual ~CDecoupeMot() = default;
  // False when a word was refused, true otherwise.
  bool bDecoupeMot(const wchar_t* psz, int n);

 protected:
  // One word: n characters from psz. False stops the split.
  virtual bool __vbSignaleMot(const wchar_t* psz, int n) = 0;
};

class CCompteMot final : public CDecoupeMot {
 public:
  int nGetNombre() const { return m_nNombre; }

 protected:
  bool __vbSignaleMot(const wchar_t*, int) override {
    ++m_nNombre;
    return true;
  }

 private:
  int m_nNombre = 0;
};

// REQUIRES: the caller holds the array for a change (its own section or
// the language section). A failed append refuses the word: the split stops
// and the error is in pclErreur.
class CMotVersTableau final : public CDecoupeMot {
 public:
  CMotVersTableau(CObjetTableau* pclTableau, CVM* pclVM, CXError* pclErreur)
      : m_pclTableau(pclTableau), m_pclVM(pclVM), m_pclErreur(pclErreur) {}

 protected:
  bool __vbSignaleMot(const wchar_t* psz, int n) override;

 private:
  CObjetTableau* m_pclTableau;
  CVM* m_pclVM;
  CXError* m_pclErreur;
};

}  // namespace vj

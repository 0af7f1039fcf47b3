// CDecoupeMot: the split of a Unicode text into words for the word
// built-ins. A word is a maximal run of letters and digits (character types
// 0x100 and 0x10 of CComposanteVM::nCaractType); every other character
// separates words. Each word is reported in order to __vbSignaleMot, whose
// refusal stops the split.
//
// CCompteMot counts the words.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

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

}  // namespace vj

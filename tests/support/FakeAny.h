// A dynamic value for tests, until the machine's own lands: an integer under
// one of the integer type words, or a wide string (16), an 8-bit string (19)
// or a byte block (28) that the value owns (a share). It answers the two
// reads the string layer makes of a dynamic value, with the machine's rules:
// - nGetBYTE: type words 2 and 6 give their byte as stored; 3 and 7 their
//   16-bit pattern, 4 and 8 their 32-bit pattern, 5, 9 and 14 their 64-bit
//   pattern, each when it reads, unsigned, at most 255; anything else 115,
//   the byte untouched;
// - nGetManipAUB: a view of the string or block (no share), kind 16, 19 or
//   28 and zero reserved bits; 105 for any other value, the view untouched.
// It also defines STTabAny_nGetBYTE over an array of them.
#pragma once

#include "include/STManipAUB.h"
#include "util/strings/CKLBIN.h"
#include "util/strings/CXYString.h"
#include "util/strings/STTabAny.h"

namespace vj {

class CAny {
 public:
  CAny() = default;
  // An integer of type word nType holding the bit pattern `valeur`.
  static CAny Entier(u16 nType, u64 valeur);
  static CAny Texte(const CXYString<wchar_t>& s);
  static CAny Texte(const CXYString<char>& s);
  static CAny Binaire(const CKLBIN& b);

  u16 nGetType() const { return m_nType; }
  int nGetBYTE(unsigned char& byte) const;
  int nGetManipAUB(STManipAUB* view) const;

 private:
  u16 m_nType = 0;
  u64 m_qwValeur = 0;
  CXYString<wchar_t> m_sLarge;
  CXYString<char> m_sAnsi;
  CKLBIN m_bin;
};

}  // namespace vj

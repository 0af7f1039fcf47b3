// CDataCompressor: the decoder of the packed message texts kept in each
// library's resource block, and the symbol tables its packing tool shares.
//
// Packed form: groups of two bytes g, h (each 1-255) carry three symbols of a
// 40-letter alphabet: m = (g - 1) * 255 + (h - 1), symbols m / 1600,
// (m / 40) % 40 and m % 40. A single byte left at the end carries one symbol
// plus one.
//
//   symbols 0-3   one-shot shift: the next character comes from set 0-3
//   symbols 4-7   lock set 0-3 (and drop a pending shift)
//   symbols 8-39  character: byte (symbol - 8) of the set in effect
//   under set 3   38 copies the byte after the group; 39 reads a count n
//                 after the group and copies the n bytes after it; the rest
//                 of that group is ignored
//
// The set in effect is the pending one-shot set, else the locked one (0 at
// the start). The unpacked bytes are UTF-8 or UTF-16LE text as the resource
// record says (STRessourceModule::dwType).
//
// The four sets are part of the resource format: the tool that packs a
// library's texts must use exactly the tables below (each sorted ascending,
// 32 bytes in the first three, 30 in the fourth, whose last two symbols are
// the escapes).
//
// Stateless between calls apart from one decoder object's own fields; the
// static entry points build their own decoder, so any thread may call them.
#pragma once

#include "util/errors/RessourceModule.h"
#include "util/platform/VJTypes.h"

namespace vj {

enum eCHARSET : int { CHARSET_1 = 0, CHARSET_2 = 1, CHARSET_3 = 2, CHARSET_4 = 3 };

enum eCHARSETSHIFT : int {
  CSS_SHIFT_1 = 0,  // one-shot shifts to sets 0-3
  CSS_SHIFT_2 = 1,
  CSS_SHIFT_3 = 2,
  CSS_SHIFT_4 = 3,
  CSS_LOCK_1 = 4,   // locks of sets 0-3
  CSS_LOCK_2 = 5,
  CSS_LOCK_3 = 6,
  CSS_LOCK_4 = 7,
  CSS_PREMIER_CARACTERE = 8,
  CSS_ECHAPPE_OCTET = 38,  // under set 3: one literal byte follows the group
  CSS_ECHAPPE_SUITE = 39,  // under set 3: a count and that many bytes follow
  CSS_NB_SYMBOLES = 40,
};

class CDataCompressor {
 public:
  // Results of the decoders.
  static constexpr int kDC_OK = 0;
  static constexpr int kDC_TROP_PETIT = 2;     // output full: text cut and terminated
  static constexpr int kDC_MEMOIRE = 3;        // the work buffer could not be had
  static constexpr int kDC_INVALIDE = 4;       // a zero byte or impossible symbol; or an unknown text kind
  static constexpr int kDC_ECHAPPE_COUPE = 5;  // an escape's bytes run past the input

  static const u8 tabCharset1[32];
  static const u8 tabCharset2[32];
  static const u8 tabCharset3[32];
  static const u8 tabCharset4[30];

  CDataCompressor() = default;

  // Decodes nEntree packed bytes into pbySortie, whose size is *pnCapacite;
  // *pnCapacite then holds the number of text bytes decoded (terminator not
  // included; bytes past the capacity are counted, not written). The output
  // is terminated with a zero byte when it fits (kDC_OK), else its last byte
  // becomes the terminator (kDC_TROP_PETIT); kDC_INVALIDE, kDC_ECHAPPE_COUPE
  // for damaged input.
  int nDeCompress(u8* pbySortie, int* pnCapacite, const u8* pbyEntree, int nEntree);

  // Decodes the resource's text into pszSortie, of *pnNombre wide characters.
  // kDC_OK: *pnNombre = the text's length; kDC_TROP_PETIT: the text was cut
  // to capacity - 1 characters and terminated, *pnNombre = that count. A kind
  // other than UTF-8 / UTF-16 gives kDC_INVALIDE, and any failure -1 in
  // *pnNombre. Invalid UTF-8 or UTF-16 becomes U+FFFD.
  static int s_nDeCompress(wchar_t* pszSortie, int* pnNombre, STRessourceModule& stRessource);
  // The resource's text in a new wide string of at most 1.5 x length + 2
  // characters with its terminator, to be freed with free(); null when the
  // text cannot be decoded or memory runs out.
  static wchar_t* s_pszDeCompress(STRessourceModule& stRessource);

  // For the packing tool: a byte's symbol in a set (position + 8), -1 when
  // the set lacks it; the lock symbol of a set (8 for an unknown set); the
  // set a shift or lock symbol selects (-1 for other symbols).
  static int _nGetValue(u8 byOctet, eCHARSET eJeu);
  static int _nGetCharsetSwitch(eCHARSET eJeu);
  static int _nGetCharset(int nSymbole);

 protected:
  // Appends one output byte (counted always, written when it fits).
  void _AddASCIIDigit(u8 byOctet);
  // Applies a shift, lock or character symbol; nShift is the pending
  // one-shot set (-1 none). REQUIRES: not an escape of the set in effect.
  void _AddASCIIDigit(int nSymbole, int& nShift);

 private:
  int __nJeuEnEffet(int nShift) const { return nShift >= 0 ? nShift : m_nJeuVerrouille; }
  int __nEchappe(int nSymbole, u32& nPosition);

  const u8* m_pbyEntree = nullptr;
  u32 m_nEntree = 0;
  u8* m_pbySortie = nullptr;
  u32 m_nCapacite = 0;
  u32 m_nSortie = 0;        // bytes decoded so far
  int m_nJeuVerrouille = 0;  // locked set 0-3
};

}  // namespace vj

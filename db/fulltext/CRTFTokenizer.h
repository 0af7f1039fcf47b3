// The RTF tokenizer: cuts an RTF document into words without rendering it.
// It follows groups and their code pages, decodes escaped bytes ("\'e9")
// and Unicode characters ("\u233" or "\u-26215", with their fallback
// characters; beyond 16 bits, a pair of surrogates), reads
// the font table for the fonts' character sets, and skips the destinations
// whose text is not the document's (headers, footers, notes, document
// information, style sheets, pictures, starred destinations...). The value's
// bytes are read as they are, up to the first zero byte. Malformed RTF
// never fails: unbalanced braces shift the depth and the code-page stack,
// a truncated control ends with the text.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "db/fulltext/ITokenizer.h"

namespace vj {

class CRTFTokenizer : public ITokenizer {
 public:
  explicit CRTFTokenizer(u32 nVersion) : ITokenizer(nVersion) {}
  void vInitialize(const void* pText, u32 nSize, bool bUnicode, u32 nCharset) override;

 protected:
  bool _vbGetNextToken(CToken* pclWord) override;

 private:
  // The next word as the bytes give it; the caller keeps its valid UTF-8.
  bool __bMotBrut(CToken* pclWord);
  // At the byte after "\"; true when the word ends.
  bool __bTraiteCommande(CToken* pclWord);
  bool __bTraite8bitsChar(CToken* pclWord);
  // The character of a byte (and its trail byte) in the current code page.
  u32 __GetCharSequence(u8 by);
  bool __bTraiteUniCharV2(int nCode, CToken* pclWord);
  // Skips the fallback characters of a Unicode control.
  void __SauteRemplacement();
  void __FontTable();
  // Skips the rest of the current group and its closing brace.
  void __SauteGroupe();
  bool __bHexa(const char* p, int n) const;

  std::unordered_map<int, int> m_tabPolices;
  int m_nPoliceMax = 0;
  int m_nPageCourante = 1252;
  int m_nProfondeur = 0;
  int m_nRemplacement = 1;
  int m_nPoliceDefaut = -1;
  bool m_bImage = false;
  std::vector<int> m_tabPages;
};

}  // namespace vj

// The HTML tokenizer, and the tokenizer that chooses for each value between
// plain text, HTML and RTF.
//
// HTML: a word may run across inline tags ("<b>") and character references
// ("&eacute;", "&#233;", "&#xE9;", decoded into the word); "<br>", "</p>"
// and "</title>" break words, other tags do not; comments, "<script>" and
// "<style>" (written without attributes) are skipped whole; the keywords of
// a meta tag are read when its content attribute follows its name
// attribute; a text ending inside a word held across a tag loses that word.
//
// The choice (CMultiTokenizer): RTF when the RTF flag is set and the value
// begins with "{\rtf" (at least 12 bytes of UTF-16 or 6 of 8-bit text);
// else HTML when the HTML flag is set and the value holds, ignoring case,
// "<html>", "<head>", "<body>", "<!doctype html", "<title>", "<!--" or "<br";
// else plain text.
#pragma once

#include <memory>

#include "db/fulltext/CRTFTokenizer.h"
#include "db/fulltext/ITokenizer.h"

namespace vj {

// One row of the table of character references (16 bytes).
struct STHTMLENTITE {
  char szTexte[11];
  u8 nLongueur;
  u8 abyUTF8[4];
};
inline constexpr int kNB_ENTITES_HTML = 253;
extern const STHTMLENTITE tabHTML_UTF8[kNB_ENTITES_HTML];

// The reference at the start of the text (nLength: the bytes there, -1 the
// text's own length) decoded into pOut (8 bytes at least, zero-terminated);
// its length, 0 when the text begins with no reference known. A numeric
// reference gives its whole code point; a surrogate or a number above
// U+10FFFF is none.
int nConvertHTML_UTF8(const char* pText, int nLength, char* pOut);

class CHTMLTokenizer : public ITokenizer {
 public:
  explicit CHTMLTokenizer(u32 nVersion) : ITokenizer(nVersion) {}
  void vInitialize(const void* pText, u32 nSize, bool bUnicode, u32 nCharset) override;

 protected:
  bool _vbGetNextToken(CToken* pclWord) override;

 private:
  // At the "<": skips the tag; true when it breaks words.
  bool _bTraiteBalise();
  void _ParseMeta();
  bool __bCommencePar(const char* pszMotif) const;
  void __SauteJusqua(const char* pszMotif);
  void __SauteBalise();

  bool m_bMeta = false;
};

class CMultiTokenizer : public ITokenizer {
 public:
  CMultiTokenizer(bool bRTF, bool bHTML, u32 nVersion)
      : ITokenizer(nVersion), m_clSimple(nVersion), m_clRTF(nVersion), m_clHTML(nVersion), m_bRTF(bRTF),
        m_bHTML(bHTML) {}
  void vInitialize(const void* pText, u32 nSize, bool bUnicode, u32 nCharset) override;
  void vTerminate() override;
  // The tokenizer the last value went to.
  const ITokenizer* pclGetChosen() const { return m_pclChoisi; }

 protected:
  bool _vbGetNextToken(CToken* pclWord) override {
    return m_pclChoisi != nullptr && m_pclChoisi->bGetRawToken(pclWord);
  }

 private:
  CSimpleTokenizer m_clSimple;
  CRTFTokenizer m_clRTF;
  CHTMLTokenizer m_clHTML;
  bool m_bRTF;
  bool m_bHTML;
  ITokenizer* m_pclChoisi = nullptr;
};

}  // namespace vj

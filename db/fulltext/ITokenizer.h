// The tokenizers of a full-text index: they turn an item's value (8-bit
// text in the table's character set, or UTF-16) into UTF-8 words, each
// passed through the index's filters and numbered by its position.
//
// Separators. Version 1: a byte below 0x80 that is not an ASCII letter or
// digit; bytes of 0x80 and above never are. Version 2: "$", and every
// character the Unicode manager calls space, punctuation, control or
// symbol (without a manager, the version 1 rule).
//
// Per record: vInitialize for each value in turn, words until
// vbGetNextToken answers false, vTerminate once after the last value; the
// positions run on across the values of one record. Words are views on
// the converted text, valid until vTerminate. One thread at a time (the
// index's mutex).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "db/fulltext/CFTFilter.h"
#include "db/fulltext/CToken.h"

namespace vj {

class ITokenizer {
 public:
  explicit ITokenizer(u32 nVersion) : m_nVersion(nVersion) {}
  virtual ~ITokenizer() = default;
  ITokenizer(const ITokenizer&) = delete;
  ITokenizer& operator=(const ITokenizer&) = delete;

  // A filter's answer to bASCIIByLength is the same all its life: the
  // tokenizer's is made as the filters come.
  void AddFilter(std::unique_ptr<ITokenFilter> pcl) {
    if (m_bASCIIParLongueur) m_bASCIIParLongueur = pcl->bASCIIByLength(&m_nMinASCII);
    m_tabFiltres.push_back(std::move(pcl));
  }
  // The value's text becomes the current text, in UTF-8.
  virtual void vInitialize(const void* pText, u32 nSize, bool bUnicode, u32 nCharset) = 0;
  // Tells the next vInitialize that its 8-bit value's bytes hold no zero
  // (its caller cut it there): a tokenizer may skip seeking one. The next
  // vInitialize forgets it; a tokenizer that does not read it decides as
  // without it.
  void SetNextValueWithoutZero(bool b) { m_bSuivanteSansZero = b; }
  virtual void vTerminate();
  // The next word that the filters keep, and its position.
  virtual bool vbGetNextToken(CToken* pclWord, u32* pnPosition);
  // The filters in order (with bForPrefix those that serve prefixes);
  // false as soon as one drops the word.
  bool bFilter(CToken* pclWord, bool bForPrefix);
  // True when every filter decides on an ASCII word by its length alone
  // and changes at most its letters' case: then such a word is kept when
  // it has at least *pnMin bytes.
  bool bASCIIByLength(u32* pnMin) const {
    *pnMin = m_nMinASCII;
    return m_bASCIIParLongueur;
  }
  void xCompatibleWithBegin() const;
  bool bIsSeparator(const char* pUtf8, const char* pEnd) const;
  // A byte of 8-bit text (0x80 and above never are) and a character.
  bool bIsSeparator7bits(char c) const;
  bool bIsSeparatorChar32(wchar_t c) const;
  // The next word before the filters (a multiple tokenizer reads its chosen
  // tokenizer's words this way).
  bool bGetRawToken(CToken* pclWord) { return _vbGetNextToken(pclWord); }
  // When the current text is a value read where it lies, cut on its own
  // bytes: the bytes not yet read, and the table of the bytes that
  // separate words (a zero byte among them), for a caller that cuts them
  // itself (each word then given to vRawWord); else false.
  virtual bool vbGetRawText(const u8** ppDebut, const u8** ppFin, const bool** ppabSeparateurs) const {
    (void)ppDebut, (void)ppFin, (void)ppabSeparateurs;
    return false;
  }
  // vInitialize, for a caller that reads the value's bytes where they lie
  // (vbGetRawText) and looks at each of its bytes above 0x7F itself: when
  // the value would be read so but for what its bytes above 0x7F tell,
  // the tokenizer reads it so and *ppabAcceptes is the table of the bytes
  // above 0x7F that such a reading takes (null: all); the value is read so
  // only if each of them is in the table, and a caller that meets another
  // must not take the text's words as the value's. Else false, and the
  // current text is nothing to read (nor vbGetRawText's).
  virtual bool vbInitializeInPlace(const void* pText, u32 nSize, bool bUnicode, u32 nCharset,
                                   const bool** ppabAcceptes) {
    vInitialize(pText, nSize, bUnicode, nCharset);
    const u8* p = nullptr;
    const u8* pFin = nullptr;
    const bool* ab = nullptr;
    *ppabAcceptes = nullptr;
    return vbGetRawText(&p, &pFin, &ab);
  }
  // The end of the word that opens at p (a byte that separates nothing)
  // in the bytes before pFin, cut by such a table; *pbASCII: whether its
  // bytes are all below 0x80. The table's bytes below 0x80 separate words
  // exactly when they are no ASCII letter or digit, as in every table
  // vbGetRawText gives.
  static const u8* s_pRawWordEnd(const u8* p, const u8* pFin, const bool* abSeparateurs, bool* pbASCII);
  // A word of that text (bytes between separators) as _vbGetNextToken
  // gives it: a view when it is ASCII, else converted into the token.
  virtual void vRawWord(const u8* p, u32 n, CToken* pclWord) const { pclWord->SetValue(reinterpret_cast<const char*>(p), n); }
  // A code point in UTF-8 (1 to 4 bytes); a surrogate or a number above
  // U+10FFFF appends nothing, so that no key holds invalid UTF-8, and 0
  // nothing, so that no word holds a zero byte.
  static void s_AddUTF8(CToken* pclWord, u32 nCodePoint);
  // The same into pOut (at least 4 bytes); the byte count, 0 for none.
  static u32 s_nEncodeUTF8(u32 nCodePoint, char* pOut);
  u32 nGetVersion() const { return m_nVersion; }
  // Takes out of the word the bytes that form no valid UTF-8 character
  // (raw bytes of an RTF document's own code page may not); true when the
  // word still holds one.
  static bool s_bKeepValidUTF8(CToken* pclWord);
  // The byte length of the UTF-8 character at p (1 for a stray byte).
  static u32 s_nCharLength(const char* p, const char* pEnd);

 protected:
  virtual bool _vbGetNextToken(CToken* pclWord) = 0;
  void _xAllocateUTF8(const void* pText, u32 nSize, bool bUnicode, u32 nCharset);

  const char* m_pDebut = nullptr;
  const char* m_pCourant = nullptr;
  const char* m_pFin = nullptr;
  // What SetNextValueWithoutZero said of the next value; the tokenizer
  // that reads it sets it back to false.
  bool m_bSuivanteSansZero = false;

 private:
  std::vector<std::unique_ptr<ITokenFilter>> m_tabFiltres;
  // bASCIIByLength's answer and least length for the filters so far (up
  // to the first that answers false).
  bool m_bASCIIParLongueur = true;
  u32 m_nMinASCII = 0;
  std::vector<std::unique_ptr<std::string>> m_tabBuffers;
  std::vector<std::unique_ptr<std::string>> m_tabLibres;  // storage of former texts
  u32 m_nPosition = 0;
  u32 m_nVersion;
};

// Plain text: a word runs from a non-separator to the next separator, a
// zero byte or the end.
class CSimpleTokenizer : public ITokenizer {
 public:
  explicit CSimpleTokenizer(u32 nVersion);
  ~CSimpleTokenizer() override;
  // Its words end at the value's first zero character: what follows is
  // not converted. An 8-bit value that its page converts byte by byte
  // (ASCII in a page whose bytes below 0x80 are ASCII, any text of a
  // single-byte page each of whose bytes converts alone) is not copied:
  // its words are cut on its own bytes by a table of the page's
  // separators, a word of ASCII a view on the value, another converted
  // alone into the token, the same words as the converted text gives.
  void vInitialize(const void* pText, u32 nSize, bool bUnicode, u32 nCharset) override;
  void vTerminate() override;
  bool vbGetRawText(const u8** ppDebut, const u8** ppFin, const bool** ppabSeparateurs) const override;
  bool vbInitializeInPlace(const void* pText, u32 nSize, bool bUnicode, u32 nCharset,
                           const bool** ppabAcceptes) override;
  void vRawWord(const u8* p, u32 n, CToken* pclWord) const override;

 protected:
  bool _vbGetNextToken(CToken* pclWord) override;

 private:
  // A page's bytes in UTF-8 and which of them separate words, for this
  // tokenizer's version and the Unicode manager it was made with.
  struct STPageLue;
  // The page of the character set, made when it changes.
  const STPageLue& __stPage(u32 nCharset);
  bool __bLitSurPlace(const u8* pby, u32 nSize, u32 nCharset);
  std::unique_ptr<STPageLue> m_pstPage;
  // The current text's page while it is the value's own bytes, else null.
  const STPageLue* m_pstLue = nullptr;
};

}  // namespace vj

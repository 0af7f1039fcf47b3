// What the conversions take from an image memo (CKLMemoImage), the validity
// of the language's time and date texts, and heap texts made of raw bytes.
//
// An image memo stands for an image held in a file (its name) or in a memo
// item of a record (table, item, record number and the data source that can
// read it), possibly with its bytes already loaded. When the conversion
// matrix turns a memo into a text, an extractor asks the memo for its name
// or content and writes the answer in its target's own form:
//
//   extractor                target   file name          content (buffer / pointer and size)
//   CExtraitMemoImageDSTRA   DSTRA    to 8 bits (cp)     the bytes are the characters
//   CExtraitMemoImageDSTRW   DSTRW    copied             option 0x40: 8-bit text in cp; else
//                                                        wide characters of 4 bytes (5 when
//                                                        the buffer's length is not a multiple)
//   CExtraitMemoImagePSTRA   PSTRA    to 8 bits (cp)     the bytes copied into a heap text
//   CExtraitMemoImagePSTRW   PSTRW    copied             option 0x40: 8-bit text in cp; else
//                                                        wide characters of 4 bytes
//
// Each writes into the raw target area of its type (Conversion.h), which it
// finds empty (null) and leaves holding the result the caller owns. Codes
// are the matrix's: 0, 5, 100 (allocation or code-page conversion), 104 (a
// memo with no bytes asked for a buffer), 114 (the data source could not
// read the record: the error stays in the data source).
//
// Extractors live on the converting thread's stack; reading through a data
// source runs on that thread under the data source's rules.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

class CKLBIN;
class CKLMemoImage;

class CExtraitMemoImage {
 public:
  CExtraitMemoImage(void* pCible, u32 nCodePage, u32 nOptions) noexcept
      : m_pCible(pCible), m_nCodePage(nCodePage), m_nOptions(nOptions) {}
  CExtraitMemoImage(const CExtraitMemoImage&) = delete;
  CExtraitMemoImage& operator=(const CExtraitMemoImage&) = delete;

  // Fills the target from the memo: its file name when it has one; else,
  // with a data source, the memo item of the record (a buffer or a buffer
  // reference; a value of any other type goes on); else its loaded bytes;
  // else the empty name.
  int nExtraitMemoImage(CKLMemoImage* pclMemo);
  // The memo's bytes into a byte block that holds nothing: through the data
  // source as above, else the bytes loaded (fetched first when needed). 0
  // when the block holds at least a byte, or when the memo says its bytes
  // are loaded; 104 otherwise.
  static int s_nExtraitMemoImage(CKLMemoImage* pclMemo, CKLBIN* pclBin);

 protected:
  ~CExtraitMemoImage() = default;

  virtual int __vnNomFichierImage(const wchar_t* pszNom) = 0;
  virtual int __vnContenuBinaire(const CKLBIN& clContenu) = 0;
  virtual int __vnContenuBinaire(const unsigned char* pby, u32 nTaille) = 0;

  void* m_pCible;      // the target's raw area
  u32 m_nCodePage;     // code page of the conversion
  u32 m_nOptions;      // options word of the conversion
};

class CExtraitMemoImageDSTRA final : public CExtraitMemoImage {
 public:
  using CExtraitMemoImage::CExtraitMemoImage;

 private:
  int __vnNomFichierImage(const wchar_t* pszNom) override;
  int __vnContenuBinaire(const CKLBIN& clContenu) override;
  int __vnContenuBinaire(const unsigned char* pby, u32 nTaille) override;
};

class CExtraitMemoImageDSTRW final : public CExtraitMemoImage {
 public:
  using CExtraitMemoImage::CExtraitMemoImage;

 private:
  int __vnNomFichierImage(const wchar_t* pszNom) override;
  int __vnContenuBinaire(const CKLBIN& clContenu) override;
  int __vnContenuBinaire(const unsigned char* pby, u32 nTaille) override;
};

class CExtraitMemoImagePSTRA final : public CExtraitMemoImage {
 public:
  using CExtraitMemoImage::CExtraitMemoImage;

 private:
  int __vnNomFichierImage(const wchar_t* pszNom) override;
  int __vnContenuBinaire(const CKLBIN& clContenu) override;
  int __vnContenuBinaire(const unsigned char* pby, u32 nTaille) override;
};

class CExtraitMemoImagePSTRW final : public CExtraitMemoImage {
 public:
  using CExtraitMemoImage::CExtraitMemoImage;

 private:
  int __vnNomFichierImage(const wchar_t* pszNom) override;
  int __vnContenuBinaire(const CKLBIN& clContenu) override;
  int __vnContenuBinaire(const unsigned char* pby, u32 nTaille) override;
};

// A time text HHMM[SS[m[m[m]]]]: 0, 4, 6, 7, 8 or 9 digits, hours at most
// 23, minutes at most 59, seconds below 60 (fractions not tested). The
// empty text (and null) is valid.
bool bHeureValideKL(const wchar_t* psz);
// A date text YYYYMMDD that is a real date; null and empty are valid.
bool bDateValideKL(const wchar_t* psz);

// New heap texts (free) of raw bytes: nTaille / 4 wide characters, or
// nTaille 8-bit characters, then a terminator; an empty text for a size of
// 0; null when the allocation fails.
wchar_t* STR_pszCreateFromBinaryW(const void* p, unsigned long nTaille);
char* STR_pszCreateFromBinaryA(const void* p, unsigned long nTaille);

}  // namespace vj

// CVJMFile: the reader of a message file, which replaces the compiled-in
// messages of the run-time libraries with texts of another language or
// wording. Every library's message layer (MessageResources.h) reads it
// first when a message file path is set.
//
// A typed file (CVJFile) of type 0x100001, little-endian; H is the header
// size the typed header states (20 when written):
//   H            u32 version: 0 and 1 store texts in Windows-1252, later
//                versions in UTF-8
//   H + 4        u32 distance D from the end of this word to the index
//   H + 8 + D    u32 count N of index entries
//   H + 12 + D   N entries of 12 bytes, ascending by message number
//                (unsigned): u32 number, u64 offset of the text record
//                from the base B
//   B = H + 12 + D + 12 N: text records
// Text record at B + offset: 1 byte (not read), u32 length L in bytes, then
// L bytes of text in the file's code page (no terminator stored; a zero
// character inside ends the text). A record position of 0 counts as missing.
//
// Every count and offset comes from the file and is bounded by its size: an
// index that does not fit makes the whole file unreadable, a record that
// does not fit makes its message missing. The index is loaded once: after a
// failed load every number is missing until the reader is made again.
// Nothing throws out of the b/n operations. Thread-safe: one lock guards the
// header values, the index and the stream's seek-and-read pairs.
#pragma once

#include <mutex>
#include <vector>

#include "util/files/CVJFile.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CTString;

class CVJMFile : public CVJFile {
 public:
  static constexpr u32 kTYPE_FICHIER_VJM = 0x100001;
  static constexpr u32 kTAILLE_ENTREE = 12;      // one index entry
  static constexpr u32 kTAILLE_TETE_TEXTE = 5;   // the skipped byte and L
  static constexpr u32 kVERSION_UTF8 = 2;        // the first version in UTF-8
  static constexpr unsigned int kCP_ANSI = 1252;
  static constexpr unsigned int kCP_UTF8 = 65001;

  struct STEntree {
    u32 nNumero;
    u64 oTexte;  // from the text base
  };

  CVJMFile() : CVJFile(kTYPE_FICHIER_VJM) {}
  explicit CVJMFile(IXStream* piStream) : CVJFile(piStream, kTYPE_FICHIER_VJM) {}
  ~CVJMFile() override = default;

  // Opens the file for reading (shared) and reads its header; false when it
  // is no message file (the reason in the stream's error object).
  bool bOuvre(const wchar_t* pszChemin);
  // The typed header, then the version (its code page) and the distance.
  void xReadHeader(i64* pnOffset) override;

  // True when the file opens as a message file and its index loads; the
  // file is closed again in both cases.
  static bool s_bVerifieFormat(const wchar_t* pszChemin);
  bool bVerifieFormat(const wchar_t* pszChemin);

  // Text n converted from the file's code page; false when missing or
  // unreadable (out untouched).
  bool bLoadString(unsigned int n, CTString* pclOut);
  // Text n into the buffer: at most capacity - 1 characters and a
  // terminator; the text's full length in characters, 0 when missing (the
  // buffer then holds the empty text when it has room for it).
  int nLoadString(unsigned int n, wchar_t* pszBuffer, int nCapacite);
  // Forgets the header values and the index.
  void Purge();

  u32 nGetVersion() const { return m_nVersion; }
  unsigned int nGetCodePage() const { return m_nCodePage; }
  u32 nGetNbEntree();  // loads the index; 0 when it cannot
  // The index entries as read (loads the index).
  std::vector<STEntree> tabGetIndex();

 private:
  bool __bChargeIndex();                       // REQUIRES: m_clVerrou held
  bool __bLitTexte(unsigned int n, std::vector<char>& tab);  // REQUIRES: m_clVerrou held
  bool __bLit(i64 o, void* p, u32 n);

  std::recursive_mutex m_clVerrou;
  u32 m_nVersion = 0;
  u32 m_nDistance = 0;
  u64 m_oIndex = 0;      // position of N
  u64 m_oBaseTexte = 0;  // B
  u32 m_nNbEntree = 0;
  std::vector<STEntree> m_tabIndex;
  unsigned int m_nCodePage = kCP_UTF8;
  bool m_bChargementTente = false;
  bool m_bIndexCharge = false;
  bool m_bEnteteLue = false;
};

}  // namespace vj

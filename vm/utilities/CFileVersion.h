// CFileVersion: the version-information block of a library or executable,
// found by scanning the file's bytes, kept as a copy, and asked for values by
// key. The machine's topology collector reads the version text of the
// running module through it.
//
// The block as it lies in a file (every library of this system carries one
// among its constant data, vm/module/VersionInfo0.cpp for the machine):
//   "VersionInfoMarkStart", a zero byte
//   entries: key, zero byte, value, zero byte, repeated; the keys are
//            version-resource paths such as "\StringFileInfo\000004E4\FileVersion"
//   a further zero byte, "VersionInfoMarkEnd", a zero byte
// The copy kept runs from the first key to just before the end mark. A
// candidate shorter than 35 bytes (a pair of marks that only names them) is
// passed over and the search goes on after it.
//
// A key is looked up at every byte offset of the copy in turn, as the start
// of a zero-terminated text compared without regard to case; the first match
// wins and its value is the text after it. So a key also matches the tail of
// a longer text ("FileVersion" answers for "\StringFileInfo\000004E4\FileVersion").
// A text or value that runs to the end of the copy without a terminator is
// not taken. No error object: every member answers false. One object per use.
#pragma once

#include <cstddef>

#include "util/platform/VJTypes.h"
#include "util/strings/CXYString.h"

namespace vj {

class CFileVersion {
 public:
  static constexpr u32 kTAILLE_MINIMALE = 35;  // bytes of a block worth keeping

  CFileVersion() = default;
  CFileVersion(const CFileVersion&) = delete;
  CFileVersion& operator=(const CFileVersion&) = delete;
  ~CFileVersion();

  // Loads the block of the file (a copy made earlier is released first);
  // true when a block was found and copied.
  bool bLoad(const wchar_t* pszChemin);
  bool _bLoad(const wchar_t* pszChemin, const char* pszMarqueDebut, const char* pszMarqueFin);
  // The same search over bytes already in memory (a copy made earlier is
  // released first).
  bool _bLoadOctets(const unsigned char* pby, std::size_t n, const char* pszMarqueDebut, const char* pszMarqueFin);
  // The marks of this system's blocks.
  static const char* s_pszMarqueDebut();
  static const char* s_pszMarqueFin();

  // The value of a key: its address inside the copy and its byte length
  // without the terminator. REQUIRES: a key is given.
  bool bGetBinaryValue(const wchar_t* pszCle, void** ppValeur, unsigned int* pnLongueur) const;
  // The value converted from Windows-1252.
  bool bGetStringValue(const wchar_t* pszCle, CXYString<wchar_t>& clValeur) const;
  bool __bGetValue(const char* pszCle, void** ppValeur, unsigned int* pnLongueur) const;

  // The first place of a zero-terminated pattern in n bytes; null when it
  // does not occur; the start for an empty pattern.
  static const unsigned char* _memstr(const unsigned char* pby, int n, const char* pszMotif);

  const unsigned char* pbyGetData() const { return m_pbyData; }
  u32 nGetSize() const { return m_nTaille; }

 private:
  void __Libere();

  unsigned char* m_pbyData = nullptr;  // from the C allocator; none before a load
  u32 m_nTaille = 0;
};

}  // namespace vj

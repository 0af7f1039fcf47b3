// CFSPath: one path of any length, with the path rules of CDiskFile.
//
// The text lives inline (261 wide characters) while it has at most 260
// characters, so that ordinary paths never touch the heap; a longer text
// lives in one shared string (CXYString<wchar_t>), and the inline text is then
// empty. Shortening never moves a long text back inline; only Assign, Clear
// and a length of 0 release it. A CFSPath is a value: copies share a long
// text until one of them changes, which first makes its own copy.
//
// A long text comes from the machine's string allocator: when it cannot be
// had, the operation throws std::bad_alloc and the path keeps its text.
// One thread uses a path at a time; copies may live in different threads.
#pragma once

#include "util/strings/CXYString.h"

namespace vj {

class CFSPath {
 public:
  static constexpr int kLongueurInline = 260;

  CFSPath() { m_szInline[0] = L'\0'; }
  CFSPath(const CFSPath& cl);
  explicit CFSPath(const wchar_t* psz) : CFSPath() { Assign(psz, -1); }
  CFSPath& operator=(const CFSPath& cl);
  ~CFSPath() = default;

  const wchar_t* pszGet() const { return m_clLong.bEstVide() ? m_szInline : m_clLong.pszGet(); }
  operator const wchar_t*() const { return pszGet(); }
  int nGetLength() const;
  bool bEstVide() const { return pszGet()[0] == L'\0'; }
  bool bEstLong() const { return !m_clLong.bEstVide(); }

  // Empties the path and releases the long text.
  void Clear();
  // The first n characters of `psz` (-1: all of it); null empties the path.
  // The path's own text with n other than -1 cuts the path to n.
  void Assign(const wchar_t* psz, int n = -1);
  // n characters (-1: all; 0: nothing). A text inside the path's own is
  // appended once, from a copy.
  void Append(const wchar_t* psz, int n = -1);
  // The same with one slash between when the path is not empty, does not end
  // with a separator and the text does not begin with one.
  void AppendWithDirectorySeparator(const wchar_t* psz, int n = -1);
  void AppendOverlap(const wchar_t* psz, int n = -1);
  void AppendWithDirectorySeparatorOverlap(const wchar_t* psz, int n = -1);
  // Cuts to n characters when longer.
  void Truncate(int n);
  // Sets the length to n (0 releases the long text). REQUIRES: n <= length,
  // or the characters up to n were written through __PrepareModification.
  void __SetSize(int n);
  // Room for n characters, length n (the text moves to the long text above
  // 260); returns the characters to write. Characters past the old length
  // are unspecified until written.
  wchar_t* __PrepareModification(int n);
  // Makes a shared long text private.
  void __PrepareModification();

  void ConvertToUnix();     // backslashes become slashes
  void ConvertToWindows();  // slashes become backslashes
  // A non-empty path not ending with a separator gets a slash.
  void WithDirectorySeparator();
  // One trailing separator goes.
  void WithoutDirectorySeparator();

  // The extension's dot, or the terminator.
  const wchar_t* pszGetExtension() const;
  // The file-name part (past a leading "X:" and the last separator).
  const wchar_t* pszGetFileAndExtension() const;
  // The extension, dot included, becomes `ext` as it is (no dot is added).
  void ChangeExtension(const wchar_t* ext);
  void ChangeFileAndExtension(const wchar_t* name);
  void ExtractDirectory();         // keeps the directory, separator included
  void ExtractFileAndExtension();  // keeps the file-name part
  void ExtractExtension();         // keeps the extension
  void ExtractFile();              // keeps the file name without extension
  void Split(CFSPath* dir, CFSPath* nameAndExt) const;
  void Split(CFSPath* dir, CFSPath* name, CFSPath* ext) const;

  // The full form of `psz` (CDiskFile::GetFullPathName); when it cannot be
  // made (no current directory), the text as given.
  void AssignAbsolutePath(const wchar_t* psz);
  void ConvertToAbsolute();
  // The running program's executable; false when it cannot be read.
  bool bGetModule();

  // True when index > 0 and the character before it is no separator.
  static bool __bNeedSeparator(const wchar_t* psz, int index);

 private:
  // Replaces characters [from, from + count) by n characters of psz.
  // REQUIRES: psz does not point into the path.
  void __Remplace(int from, int count, const wchar_t* psz, int n);
  void __Garde(int from, int n);  // keeps n characters from `from`

  wchar_t m_szInline[kLongueurInline + 1];
  CXYString<wchar_t> m_clLong;  // the text when longer than 260; else empty
};

}  // namespace vj

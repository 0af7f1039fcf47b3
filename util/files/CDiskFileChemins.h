// The path functions of the disk file: Windows-style names on a POSIX file
// system.
//
// The rest of the system writes names the Windows way, with backslashes, and
// keeps them in buffers of kTailleChemin (261) wide characters: paths of at
// most 260 characters and the terminator. Here a backslash in an input path
// counts as a slash; functions that must not change their input work on a
// private copy, those said to work in place change the caller's text, and
// results always use slashes. There are no drive letters: a path is absolute
// when it begins with a slash. Names and prefixes compare exactly, case
// included. The extension of a name is the text from the last dot of its
// last segment to its end, dot included (.profile is all extension).
//
// These are class functions of CDiskFile, which derives from this class;
// call them as CDiskFile::Name. Functions taking a size count characters.
// No function here locks: the current directory and the environment are
// process-wide, read at the moment of the call.
#pragma once

#include "util/platform/VJTypes.h"
#include "util/strings/CXYString.h"

namespace vj {

class CXError;
class CTString;

class CDiskFileChemins {
 public:
  static constexpr int kTailleChemin = 261;           // fixed path buffers, terminator included
  static constexpr int kLongueurCheminMax = kTailleChemin - 1;

  // ---- separators (in place; return the text)
  static char* pszBackSlash2Slash(char* psz);
  static wchar_t* pszBackSlash2Slash(wchar_t* psz);
  static char* pszSlash2BackSlash(char* psz);
  static wchar_t* pszSlash2BackSlash(wchar_t* psz);
  // On a string's text, made private first; null for an empty string.
  static wchar_t* pszBackSlash2Slash(CXYString<wchar_t>& cl);
  static wchar_t* pszSlash2BackSlash(CXYString<wchar_t>& cl);
  static wchar_t* pszBackSlash2Slash(CTString& cl);
  static wchar_t* pszSlash2BackSlash(CTString& cl);

  // ---- parts of a name
  // Past a leading "X:" (any character then a colon), then past the last
  // slash or backslash.
  static const wchar_t* pszGetPtrToFileName(const wchar_t* psz);
  static wchar_t* pszGetPtrToFileName(wchar_t* psz) {
    return const_cast<wchar_t*>(pszGetPtrToFileName(static_cast<const wchar_t*>(psz)));
  }
  // The extension's dot, or the terminator; a null or empty path is returned.
  static const wchar_t* pszGetPtrToExtension(const wchar_t* psz);
  static wchar_t* pszGetPtrToExtension(wchar_t* psz) {
    return const_cast<wchar_t*>(pszGetPtrToExtension(static_cast<const wchar_t*>(psz)));
  }
  // In place: backslashes become slashes, then the extension is cut.
  static void DelExtension(wchar_t* psz);
  // Removes the text from the last dot after the last slash.
  static void DelExtension(CXYString<wchar_t>& cl);
  // Replaces the extension (from the dot when `ext` has one, else after it)
  // or adds one (with a dot when `ext` has none), within `size` characters
  // of `path` (terminator included). In place: backslashes become slashes.
  static void ChangeExtension(wchar_t* path, unsigned size, const wchar_t* ext);
  static void ChangeExtension(CXYString<wchar_t>& cl, const wchar_t* ext);

  // ---- directory end slashes (in place; backslashes become slashes)
  // A non-empty text not ending with a slash gets one. REQUIRES: room for it.
  static void DirectoryWithEndSlash(wchar_t* psz);
  static void DirectoryWithEndSlash(char* psz);
  static void DirectoryWithEndSlash(CXYString<wchar_t>& cl);
  static void DirectoryWithEndSlash(CTString& cl);
  // Every trailing slash goes ("/" becomes empty).
  static void DirectoryWithoutEndSlash(wchar_t* psz);
  // One trailing slash goes.
  static void DirectoryWithoutEndSlash(CXYString<wchar_t>& cl);
  static void DirectoryWithoutEndSlash(CTString& cl);
  // Inserts "./" before the text. REQUIRES: room for two more characters.
  static void PrefixeCurrentDirectory(wchar_t* psz);

  // ---- tests of a name
  static bool bIsRelativePath(const wchar_t* psz);      // begins with a dot
  static bool bIsRelativeFileName(const wchar_t* psz);  // empty, or no leading slash
  // Windows names: false for a leading backslash, a letter and a colon, or a
  // trailing colon; true otherwise (and when empty).
  static bool bIsRelativeFileName_WIN32(const wchar_t* psz);
  static bool bUNCName(const wchar_t* psz);  // \\server\...
  static bool bUNCNameA(const char* psz);
  static bool bValidName(const wchar_t* psz);      // none of \ / : * ? " < > |
  static bool bValidFullName(const wchar_t* psz);  // none of * ? " < > |

  // The wildcard test of directory searches: exact characters, "?" any one
  // character, "*" any run (possibly empty); the dot is plain ("*.*" needs a
  // dot). The character after a star is searched for exactly, a "?" there
  // included. An empty mask matches nothing.
  static bool _bFiltreFileName(const wchar_t* name, const wchar_t* mask);
  // "." and "..".
  static bool bIsAVirtualDirectory(const wchar_t* name);

  // ---- building and splitting
  // Copies `path` into `out` (null: the text already in `out`), then
  // backslashes become slashes and trailing spaces go.
  // REQUIRES: out holds kTailleChemin characters.
  static void StandardizeFileName(wchar_t* out, const wchar_t* path);
  // dir (a slash added when it has none) + name + ext (a dot first when it
  // has none); an empty name ends the text. Backslashes become slashes.
  // REQUIRES: out holds kTailleChemin characters; longer results are cut.
  static void MakePath(wchar_t* out, const wchar_t* dir, const wchar_t* name, const wchar_t* ext);
  // dir: up to and including the last slash; name: the rest before its last
  // dot; ext: from that dot. Any output may be null; each holds
  // kTailleChemin characters (longer parts are cut).
  template <typename T>
  static void __SplitPath(const T* path, T* dir, T* name, T* ext);
  template <typename T>
  static void __SplitPath(const T* path, T* dir, T* nameAndExt);

  // ---- full paths
  // The full, normalised form of `path` in `out` (`size` characters). Returns
  // its length; 0 on failure; `size` or more when `out` is too small (then
  // nothing is written and the result is the room needed). "~" starts with
  // the user's home directory from the user database; a relative path is
  // joined to the current directory. Normalisation removes each "/../" with
  // the segment before it, then each "/./". `out` may be `path`.
  static unsigned GetFullPathName(const wchar_t* path, unsigned size, wchar_t* out, wchar_t** unused);
  // GetFullPathName reporting through `error`: false on failure (message
  // 28131, EIT_SRCFILE = the path) or when `out` is too small; *needed (when
  // given) receives the result, plus one when the path fitted.
  static bool bGetFullPath(wchar_t* out, unsigned long size, const wchar_t* path, unsigned* needed, CXError* error);
  // In place in a kTailleChemin buffer; throws the library's error.
  static void xGetFullPath(wchar_t* path);
  static bool bStandardizeExistingFileName(wchar_t* out, unsigned size, const wchar_t* path);
  static bool bGetUNCName(wchar_t* out, unsigned size, const wchar_t* path, CXError* error);
  // Copies at most `size` characters, terminator included; true.
  static bool bGetLongPathName(wchar_t* out, unsigned size, const wchar_t* path);
  // In place: each "/./" becomes "/", then each segment followed by "/../"
  // goes with it (a ".." segment or a missing slash before stops that one).
  static void SimplifyPath(wchar_t* psz);

  // ---- relative paths (out holds kTailleChemin characters; false and
  // nothing written when the result exceeds 260 characters)
  // Mode 0: a `rel` not beginning with a dot is returned as it is; mode 1: a
  // `rel` beginning with a slash; other modes always resolve.
  static bool bRelativeToFullPath(wchar_t* out, const wchar_t* rel, const wchar_t* base, signed char mode);
  // `target` relative to the directory `base`: "./x" or "../../x". With
  // `strict`, false when only the empty base is a prefix.
  static bool bPathRelativePathTo(wchar_t* out, const wchar_t* target, const wchar_t* base, signed char strict);

  // ---- comparisons (exact, after slashes and without trailing spaces)
  static bool bSameFileName(const wchar_t* a, const wchar_t* b);
  // The same, after one trailing slash goes from each non-empty side.
  static bool bSameDirectoryName(const wchar_t* a, const wchar_t* b);
  // A side whose flag is true is compared by its full path.
  static bool bSameDirectoryNameEx(const wchar_t* a, signed char fullA, const wchar_t* b, signed char fullB);

  // ---- current and home directories
  // REQUIRES: out holds kTailleChemin characters. Message 28307 on failure.
  static bool bGetCurrentDirectory(wchar_t* out, CXError* error);
  // HOME, else the user database's home directory, else ".".
  static void GetHomeDir(CTString* out);
  static bool Unix_gethomedir(wchar_t* buffer, unsigned long size);
  // The current directory (read through a byte buffer of `size` bytes) in at
  // most `size` characters; false on failure.
  static bool Unix_getcwd(wchar_t* buffer, unsigned long size);
};

}  // namespace vj

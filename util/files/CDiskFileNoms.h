// File operations by name: the class functions of CDiskFile that act on
// files named by a path rather than on an open stream.
//
// The system-call layer hands wide paths to POSIX in UTF-8 (a backslash
// taken as a slash) and returns the call's result and errno unchanged; a
// path that is not valid Unicode fails with EILSEQ without reaching the
// system. Above it: existence and type tests, the attribute word shared with
// directory searches, status, size and modification time, permissions and
// owner, delete, rename, move, copy, concatenation and extraction, loading and
// saving whole files, loading a text with byte-order-mark detection, and disk
// space.
//
// Functions beginning with b return false and fill the error object when one
// is given, clearing it first (bExist, bIsADirectory, bIsAFile and
// bForceDelete never fill it); those beginning with x throw the errors of the
// disk files they open. No function locks.
//
// The attribute word: the file-type bits of the status without its lowest
// type bit (0x8000 regular file, 0x4000 directory, 0xC000 socket, 0x2000
// character device, 0x6000 block device, 0 a FIFO), the nine permission
// bits, and 0x80000000 when the name after the last slash begins with a dot.
#pragma once

#include <dirent.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <utime.h>

#include <cstdio>

#include "util/files/CDiskFileTemps.h"
#include "util/platform/VJTypes.h"
#include "util/strings/CXYString.h"

namespace vj {

class CKLBIN;
class CXError;
class IXStream;

class CDiskFileNoms {
 public:
  static constexpr int kAttributRepertoire = 0x4000;
  static constexpr int kAttributFichier = 0x8000;
  static constexpr int kAttributCache = static_cast<int>(0x80000000u);

  // The kind of text found by the text loader.
  enum etxType : int {
    etxANSI = 0,   // an 8-bit code page
    etxUTF8 = 1,
    etxUTF16 = 2,
  };

  // ---- system-call layer
  static int Unix_open(const wchar_t* path, int flags);
  static int Unix_open(const wchar_t* path, int flags, unsigned short mode);
  static int Unix_ropen(const wchar_t* path, int flags, unsigned short mode);
  static std::FILE* Unix_fopen(const wchar_t* path, const char* mode);
  // *error (when given) receives errno.
  static int Unix_stat(const wchar_t* path, struct stat* st, unsigned* error);
  static int Unix_lstat(const wchar_t* path, struct stat* st);
  static int Unix_access(const wchar_t* path, int mode, unsigned* error);
  static int __Unix_statfs(const wchar_t* path, struct statfs* st);
  static int Unix_chmod(const wchar_t* path, unsigned short mode);
  static int __Unix_chown(const wchar_t* path, unsigned uid, unsigned gid);
  static int Unix_utime(const wchar_t* path, const struct utimbuf* times);
  static int Unix_unlink(const wchar_t* path);
  static int __Unix_rename(const wchar_t* from, const wchar_t* to);
  static int __Unix_mkdir(const wchar_t* path, unsigned short mode);
  static int __Unix_rmdir(const wchar_t* path);
  static int Unix_mkfifo(const wchar_t* path, unsigned short mode);
  static DIR* __Unix_opendir(const wchar_t* path);
  static int Unix_chdir(const wchar_t* path);
  // Runs the command text through the system's shell; its status.
  static int Unix_system(const wchar_t* command);

  // ---- tests and status
  // The name exists (anything), by the access test for existence.
  static bool bExist(const wchar_t* path, unsigned& error, CXError* pclErreur = nullptr);
  static bool bExist(const wchar_t* path, CXError* pclErreur = nullptr);
  static bool bIsADirectory(const wchar_t* path, CXError* pclErreur = nullptr);
  static bool bIsAFile(const wchar_t* path, CXError* pclErreur = nullptr);
  // False when the name does not exist (error untouched) or its status
  // cannot be read (message 28128).
  static bool bGetFileStatus(const wchar_t* path, struct stat* st, CXError* pclErreur = nullptr);
  // The size of a regular file or socket; -1 otherwise.
  static i64 s_oGetSize(const wchar_t* path, CXError* pclErreur = nullptr);
  // Local broken-down time, milliseconds 0.
  static bool bGetLastModificationTime(const wchar_t* path, CDiskFileTemps::_stXFILETIME* st,
                                       CXError* pclErreur = nullptr);
  // The attribute word, and the size and modification time (UTC) when asked
  // for; error receives errno. Message 28130 on failure.
  static bool __bGetFileAttributesAndSize(int& attributes, i64* size, _FILETIME* modified, const wchar_t* path,
                                          unsigned& error, CXError* pclErreur = nullptr);
  static bool bGetFileAttributes(const wchar_t* path, int& attributes, unsigned& error, CXError* pclErreur = nullptr);
  static bool bGetFileAttributes(int* attributes, const wchar_t* path, CXError* pclErreur = nullptr);
  // The attribute word of a status and a name.
  static int _nAttributs(unsigned mode, const wchar_t* path);

  // ---- changes
  // -1 and -2 make the file read only for everyone (0444); any other value
  // readable and writable by everyone the process's creation mask allows.
  static bool bSetFileAttributes(const wchar_t* path, int attributes, CXError* pclErreur = nullptr);
  static bool bSetFileAttributesUnix(const wchar_t* path, unsigned short mode, CXError* pclErreur = nullptr);
  static bool bSetFileOwnerUnix(const wchar_t* path, unsigned uid, unsigned gid, CXError* pclErreur = nullptr);
  static bool bSetFileOwnerAttributes(const wchar_t* path, unsigned short mode, unsigned uid, unsigned gid,
                                      CXError* pclErreur = nullptr);
  // Never follows a symbolic link: a link is deleted as the link it is.
  static bool bDelete(const wchar_t* path, CXError* pclErreur = nullptr);
  static bool bForceDelete(const wchar_t* path, CXError* pclErreur = nullptr);
  // Never replaces an existing name (EEXIST, message 28124); atomic.
  static bool bRename(const wchar_t* newName, const wchar_t* oldName, CXError* pclErreur = nullptr);
  // Exchanges two existing names in one atomic step where the file system
  // allows it (RENAME_EXCHANGE); false with ENOTSUP when it does not, so
  // that the caller may exchange them another way.
  static bool bExchange(const wchar_t* first, const wchar_t* second, CXError* pclErreur = nullptr);
  // Replaces an existing newName atomically (across file systems: copied
  // beside it, then renamed over it, then the old name deleted); true at once
  // for two spellings of one name.
  static bool bMove(const wchar_t* newName, const wchar_t* oldName, CXError* pclErreur = nullptr);
  // False for two names of one file (message 28125).
  static bool bCopy(const wchar_t* target, const wchar_t* source, CXError* pclErreur = nullptr);

  // ---- whole files and copies (throw the library's error)
  // The whole file into the buffer (an empty file: the empty buffer). The
  // buffer changes only when the whole file has been read; a file larger
  // than a buffer can hold is refused (EFBIG, message 28003).
  static void xChargeFichier(CKLBIN& buffer, const wchar_t* path);
  // Creates the file, or empties an existing one, and writes the buffer's
  // bytes; the file is held exclusively while it is written.
  static void xSauveFichier(const CKLBIN& buffer, const wchar_t* path);
  static void xConcat(const wchar_t* target, const wchar_t* source);
  static void xExtract(const wchar_t* target, const wchar_t* source, i64 offset, i64 count);
  static void _xsCopyUnix(const wchar_t* target, const wchar_t* source);
  static bool xChargeTexteBOM(CXYString<wchar_t>& text, const wchar_t* path, unsigned codePage, etxType* kind);
  static bool xChargeTexteBOMFromIXStream(CXYString<wchar_t>& text, IXStream* stream, unsigned codePage,
                                          etxType* kind);
  // FF FE: UTF-16 LE; FE FF: UTF-16 BE; EF BB BF: UTF-8; no mark: UTF-8 when
  // the whole buffer is valid UTF-8, else the code page. True.
  static bool xChargeTexteBOMFromBuffer(CXYString<wchar_t>& text, unsigned char* bytes, unsigned length,
                                        unsigned codePage, etxType* kind);

  // ---- the same without exceptions (false on failure). bChargeFichier and
  // bSauveFichier move the failure into pclErreur when one is given; the
  // others keep it to themselves.
  static bool bChargeFichier(CKLBIN& buffer, const wchar_t* path, CXError* pclErreur);
  static bool bSauveFichier(const CKLBIN& buffer, const wchar_t* path, CXError* pclErreur);
  static bool bConcat(const wchar_t* target, const wchar_t* source);
  static bool bExtract(const wchar_t* target, const wchar_t* source, i64 offset, i64 count);
  static bool _sbCopyUnix(const wchar_t* target, const wchar_t* source);
  static bool bChargeTexteBOM(CXYString<wchar_t>& text, const wchar_t* path, unsigned codePage, etxType* kind);
  static bool bChargeTexteBOMFromIXStream(CXYString<wchar_t>& text, IXStream* stream, unsigned codePage,
                                          etxType* kind);
  static bool bChargeTexteBOMFromBuffer(CXYString<wchar_t>& text, unsigned char* bytes, unsigned length,
                                        unsigned codePage, etxType* kind);

  // ---- disk space (null path: the current directory)
  static bool bGetDiskSpace(const wchar_t* path, u64* total, u64* free, CXError* pclErreur = nullptr);
  static bool bGetDiskFreeSpace(const wchar_t* path, u64* free, CXError* pclErreur = nullptr);

  // ---- error filling
  // Without an error object false; otherwise clears it and, when the call
  // failed, records level 3 and errno: true when an error was recorded.
  static bool _bOnError(signed char succeeded, CXError* pclErreur);
  static void _OnMemoryError(CXError* pclErreur);
};

}  // namespace vj

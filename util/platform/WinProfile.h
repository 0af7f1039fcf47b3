// The Windows profile functions on POSIX: settings kept in text files of
// sections and key lines, and the per-user settings file "/.TLM.conf" in the
// home directory of the process's user.
//
// A profile file is 8-bit text in Windows-1252, or UTF-16 little-endian when
// it begins with FF FE (the marker is not text). Lines end with LF, which
// belongs to the line; a CR before it stays in the line, and values end at
// the first CR or LF.
//
//   [Section]            header: '[', the name, ']', after leading white space
//   Key = value          key line: the key, then a space, a tab or '=', then
//                        the value after the first '=' (blanks skipped)
//   : comment            skipped inside a section
//
// Readers and writers follow one matching rule, so that what a write
// replaces is what a read returns: leading white space is skipped, section
// and key names compare without regard to case (ASCII and Latin-1 letters),
// a key line must hold a '=', and a section runs to the next line that,
// after its leading white space, begins with '[' and holds a ']' (blank
// lines do not end it). A new key goes after the last line of its section
// that is not blank; a new section, and a line end first when the file's
// last line has none, at the end of the file. Written lines are
// "key = value" LF and "[section]" LF; a file that a write creates is 8-bit.
//
// Nothing is cached: every call opens, scans and closes the file. A write
// holds an exclusive open-file-description lock on the file for its whole
// read-modify-write, waiting at most kDelaiVerrouProfilMs on the monotonic
// clock, and replaces the file atomically: the new text is written to a
// temporary file in the same directory, flushed to the disk and renamed
// over the old one (its permissions kept). The temporary is the file's name
// followed by kSuffixeTemporaireProfil: a writer killed before its rename
// leaves it, and the next write of the file, under the lock, removes it and
// makes its own (a name it may not remove, another user's in a shared
// directory, makes it take one of its own beside it, ".XXXXXX"). Concurrent writers, threads or
// processes, therefore never lose each other's keys, and readers, which
// take no lock, see the old file or the new one, never a mix. Only when the
// directory refuses the temporary file is the file rewritten in place,
// still under the lock.
//
// File names: a name holding '/' or '\' is used as it is; a bare name is
// placed in the home directory of the process's user (the user database
// entry of the real user id). Every '\' becomes '/'. A resolved name holds
// at most 260 characters: a longer one is refused rather than cut, because
// the cut name would be another file. Wide names reach the system in UTF-8,
// 8-bit names as they are.
//
// Failures: a file that cannot be opened (or a name that cannot be
// resolved) makes readers give the default (or an empty text) and writers
// false; an empty key name is refused by writers; a write that fails leaves
// the file as it was. There is no error object.
#pragma once

#include <cstdio>

namespace vj {

constexpr unsigned kTailleNomProfil = 261;  // resolved name buffers, terminator included
constexpr int kDelaiVerrouProfilMs = 10000;  // how long a writer waits for another one
inline constexpr char kSuffixeTemporaireProfil[] = ".~ecriture";  // the temporary of a write, beside the file

// ---- Windows profile functions ------------------------------------------------

// Reads the value of key in section into buffer (size characters, cut to
// size - 1) and returns its length. With section null, or empty and key
// null or empty, the section names instead (an empty section with a key
// reads that key under the header "[]", where a write of it goes); with key
// null or empty, the key names of the section; lists are separated and ended by CR LF. When nothing is found
// (and no key line was found, not even one with an empty value), the default
// is copied (cut to size - 1) and its length returned; without a default, 0
// and an empty text.
unsigned GetPrivateProfileStringW(const wchar_t* pszSection, const wchar_t* pszCle, const wchar_t* pszDefaut,
                                  wchar_t* pszBuffer, unsigned nTaille, const wchar_t* pszFichier);
unsigned GetPrivateProfileString(const wchar_t* pszSection, const wchar_t* pszCle, const wchar_t* pszDefaut,
                                 wchar_t* pszBuffer, unsigned nTaille, const wchar_t* pszFichier);
unsigned GetPrivateProfileStringA(const char* pszSection, const char* pszCle, const char* pszDefaut, char* pszBuffer,
                                  unsigned nTaille, const char* pszFichier);
// The value read as a base-10 integer (leading blanks and a sign allowed,
// reading stops at the first other character, no digit gives 0, held to the
// int range); a missing key gives the default.
int GetPrivateProfileInt(const wchar_t* pszSection, const wchar_t* pszCle, int nDefaut, const wchar_t* pszFichier);
// The same on the per-user settings file.
unsigned GetProfileString(const wchar_t* pszSection, const wchar_t* pszCle, const wchar_t* pszDefaut,
                          wchar_t* pszBuffer, unsigned nTaille);
int GetProfileInt(const wchar_t* pszSection, const wchar_t* pszCle, int nDefaut);

// Writes or replaces key in section; a null value deletes the key; a null
// key deletes the whole section. A missing section is appended (also, with
// an empty header left behind, when a key of it is deleted). The file is
// created when missing. False for a null section, an empty key, a file that
// cannot be created or locked, or a failed write (the file then stays as it
// was).
bool WritePrivateProfileStringW(const wchar_t* pszSection, const wchar_t* pszCle, const wchar_t* pszValeur,
                                const wchar_t* pszFichier);
bool WritePrivateProfileString(const wchar_t* pszSection, const wchar_t* pszCle, const wchar_t* pszValeur,
                               const wchar_t* pszFichier);
bool WritePrivateProfileStringA(const char* pszSection, const char* pszCle, const char* pszValeur,
                                const char* pszFichier);
bool WriteProfileString(const wchar_t* pszSection, const wchar_t* pszCle, const wchar_t* pszValeur);

// Puts the per-user settings file and bare names in another directory than
// the user's home (null: the user database's home again). Tests use it so
// that they never touch the real user's settings.
void SetProfileHomeDirectory(const char* pszRepertoire);

// ---- Building blocks over an open stream ----------------------------------------
// The char forms work on 8-bit files, the wchar_t forms on UTF-16 files
// (units little-endian); the stream is placed at the start of the text.

// The reader: the count as GetPrivateProfileStringW gives it before the
// default, in a buffer of nTaille characters (nothing is written when the
// buffer is null or nTaille is not positive); bTrouve is set when the key's
// line was found.
template <class T>
int __GetPrivateProfileString(FILE* pFichier, const T* pszSection, const T* pszCle, T* pszBuffer, int nTaille,
                              signed char& bTrouve);
template <>
int __GetPrivateProfileString<char>(FILE*, const char*, const char*, char*, int, signed char&);
template <>
int __GetPrivateProfileString<wchar_t>(FILE*, const wchar_t*, const wchar_t*, wchar_t*, int, signed char&);

// The writer, editing the stream in place (the functions above run it on a
// private copy); true when every write succeeded. REQUIRES: the stream is
// open for reading and writing on a file descriptor.
template <class T, class TUnite>
bool __WritePrivateProfileString(FILE* pFichier, const T* pszSection, const T* pszCle, const T* pszValeur);
template <>
bool __WritePrivateProfileString<char, char>(FILE*, const char*, const char*, const char*);
template <>
bool __WritePrivateProfileString<wchar_t, unsigned short>(FILE*, const wchar_t*, const wchar_t*, const wchar_t*);

// One key line "key = value" LF at the current position; a null value
// writes nothing and succeeds.
bool __bWriteKey(FILE* pFichier, const char* pszCle, const char* pszValeur);
bool __bWriteKey(FILE* pFichier, const wchar_t* pszCle, const wchar_t* pszValeur);
// Replaces the bytes from nDebut to nFin by one key line (by nothing when
// the value or the key is null): the bytes after nFin are kept in memory,
// written back after the line, and the file is cut where they end. False,
// with the file unchanged, when that memory cannot be had.
bool __bWriteKey(FILE* pFichier, int nDebut, int nFin, const char* pszCle, const char* pszValeur);
bool __bWriteKey(FILE* pFichier, int nDebut, int nFin, const wchar_t* pszCle, const wchar_t* pszValeur);
// n characters at the current position: bytes as they are, or wide
// characters as UTF-16 units (a character beyond U+FFFF as a pair).
bool __bWriteTextMemoire(FILE* pFichier, const char* pszTexte, int n);
bool __bWriteTextMemoire(FILE* pFichier, const wchar_t* pszTexte, int n);

// The next character: a byte, a wide character of the C library's wide
// stream, or one UTF-16 little-endian unit; -1 at the end.
template <class T, class TUnite>
int STRG_nGetChar(FILE* pFichier);
template <>
int STRG_nGetChar<char, char>(FILE*);
template <>
int STRG_nGetChar<wchar_t, wchar_t>(FILE*);
template <>
int STRG_nGetChar<wchar_t, unsigned short>(FILE*);

// One line into a growable malloc buffer (*pnCapacite bytes): bytes, or
// UTF-16 units for the wide form. Returns the bytes consumed, -1 at the end
// of the file.
template <class T>
int STRG_nGetLine(T** ppszLigne, int* pnCapacite, FILE* pFichier);
template <>
int STRG_nGetLine<char>(char**, int*, FILE*);
template <>
int STRG_nGetLine<wchar_t>(wchar_t**, int*, FILE*);

// True when the file begins with FF FE. A stream at the start of the file
// is left after the marker; otherwise its position is restored.
bool bFichierUnicode(FILE* pFichier);

// Resolves *ppszNom (rules above) into pszTravail (kTailleNomProfil
// characters) and points *ppszNom at it. False, with *ppszNom unchanged,
// for a null name, a bare name without a home directory, or a result longer
// than 260 characters.
bool __PrivateProfilePatchName(const wchar_t** ppszNom, wchar_t* pszTravail);
bool __PrivateProfilePatchName(const char** ppszNom, char* pszTravail);

// The name of the per-user settings file into pszChemin (kTailleNomProfil
// characters); false when the user has no home directory or the name is
// longer than 260 characters.
bool bGetTLMCONFPath(wchar_t* pszChemin);

}  // namespace vj

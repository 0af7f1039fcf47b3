// The spy output of the assertion facility: trace lines appended to a file
// that a profile file names, and the length of a UTF-16 text.
//
// Profile "XASSERT.INI" (a bare name, found where the profile functions
// look), section "Spy": "PID" (integer), "IGNORE_PID" (integer),
// "CurrentSpy" (path of the spy file, at most 261 characters). Spying is on
// when PID is the current process id or IGNORE_PID is 1, and CurrentSpy
// names a file.
//
// A line is the prefix, the text, the suffix and CR LF, each piece appended
// in UTF-8 by its own open, write and close. When the file cannot be opened a
// box (Abort, Retry, Ignore; Ignore is the default, so that a process without
// a user goes on) asks what to do: Retry tries again, Abort ends the process,
// Ignore gives false.
#pragma once

namespace vj {

inline constexpr unsigned kTAILLE_CHEMIN_ESPION = 261;

// True when spying is on; the first form copies the spy file's path
// (kTAILLE_CHEMIN_ESPION characters).
bool XASS_bSpyActif(wchar_t* pszChemin);
bool XASS_bSpyActif();
// Writes one spy line (nLongueur < 0: the text up to its terminator; pieces
// may be null). False when spying is off or a piece could not be written.
bool XASS_bWriteSpy(const wchar_t* pszTexte, int nLongueur, const wchar_t* pszPrefixe, const wchar_t* pszSuffixe);
// The option word of the assertion facility: 0.
int XASS_nGetOption();
// The number of 16-bit units before the terminating 0 (0 for null).
unsigned int XALIGN_utf16len(const unsigned short* psz);

// The same two with the profile file given (tests).
bool __XASS_bSpyActif(const wchar_t* pszProfil, wchar_t* pszChemin);
bool __XASS_bWriteSpy(const wchar_t* pszProfil, const wchar_t* pszTexte, int nLongueur, const wchar_t* pszPrefixe,
                      const wchar_t* pszSuffixe);

}  // namespace vj

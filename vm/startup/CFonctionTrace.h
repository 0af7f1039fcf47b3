// CFonctionTrace: where the language's trace functions write: the trace
// window of the user-interface component, or a text file. The main machine
// holds one.
//
// State (a word of bits): 0 not started; 2 traces discarded; 4 to the file;
// 8 to the trace window; 16 no output (server mode without a file); all
// ones: every call does nothing. Server mode is bit 0x400 of the main
// machine's launch mode word; a machine in server mode never opens the
// trace window.
//
// Start options (bTraceDebut's mode): 0x2 discard; 0x4 to a file; 0x8 to the
// window; 0x10 delete the file first; 0x1000 handed to the window. A mode of
// 0 is 0x8 outside server mode.
//
// Trace file, by the character mode of the calling code: Unicode code
// writes UTF-8, the byte order mark EF BB BF once when the file is created
// and each non-empty text followed by CR LF; a failure copies the file's
// error. ANSI code appends each text followed by LF in the multibyte
// encoding of the current locale; a file that cannot be opened is skipped.
//
// No lock of its own: the machine serialises the language's trace calls.
#pragma once

#include "util/platform/VJTypes.h"
#include "util/strings/CTString.h"

namespace vj {

class CMainVM;
class CVM;
class CXError;

class CFonctionTrace {
 public:
  static constexpr u32 kETAT_NON_DEMARRE = 0;
  static constexpr u32 kETAT_IGNORE = 2;
  static constexpr u32 kETAT_FICHIER = 4;
  static constexpr u32 kETAT_FENETRE = 8;
  static constexpr u32 kETAT_SANS_SORTIE = 16;
  static constexpr u32 kETAT_INACTIF = 0xFFFFFFFFu;

  static constexpr int kMODE_IGNORE = 0x2;
  static constexpr int kMODE_FICHIER = 0x4;
  static constexpr int kMODE_FENETRE = 0x8;
  static constexpr int kMODE_SUPPRIME = 0x10;
  static constexpr int kMODE_OPTION_FENETRE = 0x1000;

  static constexpr u32 kMODE_LANCEMENT_SERVEUR = 0x400;

  // pclMain: the machine whose launch mode, project name and user-interface
  // object the trace uses (null: none; no server mode, no window).
  explicit CFonctionTrace(CMainVM* pclMain = nullptr) : m_pclMain(pclMain) {}

  // Starts the output; false with the error filled.
  bool bTraceDebut(int nMode, const wchar_t* pszFichier, CVM* pclVM, CXError* pclErreur);
  // Writes a text; false with the error filled.
  bool bTrace(const wchar_t* pszTexte, CVM* pclVM, CXError* pclErreur);
  // Closes the trace window (outside server mode) and returns to state 0.
  void TraceFin();

  u32 nGetEtat() const { return m_nEtat; }
  void SetEtat(u32 n) { m_nEtat = n; }
  const wchar_t* pszGetFichier() const { return m_strFichier.pszGet(); }

  // The file writers (bUnicode: the calling code's character mode).
  static bool s_bEcritFichierUnicode(const wchar_t* pszFichier, const wchar_t* pszTexte, CXError* pclErreur);
  static bool s_bEcritFichierAnsi(const wchar_t* pszFichier, const wchar_t* pszTexte);
  // True when the code that the machine runs is Unicode code (no machine:
  // Unicode).
  static bool s_bCodeUnicode(CVM* pclVM);

 private:
  bool __bModeServeur() const;
  bool __bEcritFichier(const wchar_t* pszTexte, CVM* pclVM, CXError* pclErreur);

  CMainVM* m_pclMain;
  u32 m_nEtat = kETAT_NON_DEMARRE;
  CTString m_strFichier;
};

}  // namespace vj

// How the streams and the file functions fill and throw errors; not for use
// outside this folder.
//
// A failure fills an error object with level 3, the running library's module
// information, the system error (code and the C library's text of errno) and
// a numbered message placed first in the user message; an x function then
// throws a copy of it as the library's error, the stream keeping its own.
#pragma once

#include <cerrno>

#include "util/errors/CXError.h"

namespace vj::fichiers {

// The sharing-violation code: a refused share mode or a byte range held by
// another process.
constexpr u32 kViolationPartage = 0x80000000u;

// The messages of the streams, the disk file and the file functions.
enum eMessageFichier : unsigned int {
  MSG_FLUSH = 28001,
  MSG_OUVERTURE_CREATION = 28002,
  MSG_LECTURE = 28003,
  MSG_TAILLE = 28004,
  MSG_DEPLACEMENT = 28005,
  MSG_ECRITURE = 28008,
  MSG_SUPPRESSION = 28123,
  MSG_RENOMMAGE = 28124,
  MSG_COPIE = 28125,
  MSG_CREATION_REPERTOIRE = 28126,
  MSG_SUPPRESSION_REPERTOIRE = 28127,
  MSG_STATUT = 28128,
  MSG_DATE_MODIFICATION = 28129,
  MSG_ATTRIBUTS = 28130,
  MSG_CHEMIN_COMPLET = 28131,
  MSG_REPERTOIRE_TEMPORAIRE = 28133,
  MSG_NOM_TEMPORAIRE = 28134,
  MSG_RECHERCHE_OUVERTURE = 28135,
  MSG_RECHERCHE_LECTURE = 28136,
  MSG_RECHERCHE_FERMETURE = 28137,
  MSG_ESPACE_DISQUE = 28138,
  MSG_OUVERTURE = 28139,
  MSG_CREATION = 28140,
  MSG_VERROU = 28145,
  MSG_DEVERROU = 28146,
  MSG_REPERTOIRE_COURANT = 28307,
  MSG_FLUX_LECTURE_SEULE = 28881,
  MSG_ELEMENT_ECRITURE = 28996,
  MSG_PROPRIETAIRE = 25852,
};

// The running library's module information (null before it is declared).
const _stMyModuleInfo* pstModule();

// Level 3, module information, system error nSysteme (its text from the
// current errno; 0 clears it), then message n with its arguments first in
// the user message (0: no message).
void RemplitErreur(CXError& cl, u32 nSysteme, unsigned int n, ...);
void RemplitErreurList(CXError& cl, u32 nSysteme, unsigned int n, va_list args);

// The common ending of the b file functions: the error object (when given)
// is cleared and, on failure, filled with the saved errno, message n with its
// arguments and EIT_SRCFILE / EIT_DSTFILE (each when given); errno is kept
// and bSucces returned.
bool bResultat(bool bSucces, CXError* pclErreur, const wchar_t* pszSource, const wchar_t* pszCible, unsigned int n,
               ...);

// Throws a copy of the error as the running library's error.
[[noreturn]] void xLance(const CXError& cl);

// Keeps errno across a scope (the error filling may change it).
class CGardeErrno {
 public:
  CGardeErrno() : m_n(errno) {}
  ~CGardeErrno() { errno = m_n; }
  int nGet() const { return m_n; }

 private:
  int m_n;
};

}  // namespace vj::fichiers

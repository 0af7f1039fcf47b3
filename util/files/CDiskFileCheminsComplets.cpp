// The path functions of CDiskFileChemins that report through the error
// object.
#include <cerrno>
#include <vector>

#include "util/errors/CXError.h"
#include "util/files/CDiskFileChemins.h"
#include "util/files/ErreurFichier.h"

namespace vj {

bool CDiskFileChemins::bGetFullPath(wchar_t* out, unsigned long size, const wchar_t* path, unsigned* needed,
                                    CXError* error) {
  const unsigned nTaille = size > 0xFFFFFFFFul ? 0xFFFFFFFFu : static_cast<unsigned>(size);
  if (error != nullptr) error->RAZ();
  const unsigned n = GetFullPathName(path, nTaille, out, nullptr);
  if (needed != nullptr) *needed = n;
  if (n == 0) {
    if (error != nullptr) {
      const int nErrno = errno;
      const wchar_t* pszChemin = path != nullptr ? path : L"";
      fichiers::RemplitErreur(*error, static_cast<u32>(nErrno), fichiers::MSG_CHEMIN_COMPLET, pszChemin);
      error->AddInfo(CXError::EIT_SRCFILE, pszChemin);
      errno = nErrno;
    }
    return false;
  }
  const bool bTient = n < nTaille;
  if (needed != nullptr && bTient) *needed = n + 1;
  return bTient;
}

void CDiskFileChemins::xGetFullPath(wchar_t* path) {
  if (bGetFullPath(path, kTailleChemin, path, nullptr, nullptr)) return;
  CXError cl(fichiers::pstModule());
  unsigned nBesoin = 0;
  if (!bGetFullPath(path, kTailleChemin, path, &nBesoin, &cl) && cl.eGetErrorLevel() == CXError::ERRORLEVEL_NONE) {
    // The full path is longer than the buffer: reported, never cut.
    errno = ENAMETOOLONG;
    fichiers::RemplitErreur(cl, ENAMETOOLONG, fichiers::MSG_CHEMIN_COMPLET, path);
    cl.AddInfo(CXError::EIT_SRCFILE, path);
  }
  if (cl.eGetErrorLevel() != CXError::ERRORLEVEL_NONE) fichiers::xLance(cl);
}

bool CDiskFileChemins::bGetUNCName(wchar_t* out, unsigned size, const wchar_t* path, CXError*) {
  const unsigned n = GetFullPathName(path, size, out, nullptr);
  return n != 0;
}

bool CDiskFileChemins::bGetCurrentDirectory(wchar_t* out, CXError* error) {
  if (error != nullptr) error->RAZ();
  if (Unix_getcwd(out, kTailleChemin)) return true;
  if (error != nullptr) {
    const int nErrno = errno;
    fichiers::RemplitErreur(*error, static_cast<u32>(nErrno), fichiers::MSG_REPERTOIRE_COURANT);
    errno = nErrno;
  }
  return false;
}

}  // namespace vj

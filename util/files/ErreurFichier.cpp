/*
 * Fills error objects for file operations with the module, a system error and an optional message,
 * and hands errno back unchanged to the caller.
 */
#include "util/files/ErreurFichier.h"

#include <cstdarg>

#include "util/errors/ModuleCourant.h"

namespace vj::fichiers {

const _stMyModuleInfo* pstModule() { return CModuleCourant::pstGetModuleInfo(); }

void RemplitErreurList(CXError& cl, u32 nSysteme, unsigned int n, va_list args) {
  const int nErrno = errno;
  const _stMyModuleInfo* pst = pstModule();
  cl.SetErrorLevel(CXError::ERRORLEVEL_3);
  cl.InitModInfo(pst, false);
  // Restored in case the calls above changed it, so that SetSystemErrorParam runs with the
  // caller's errno.
  errno = nErrno;
  cl.SetSystemErrorParam(nSysteme);
  if (n != 0) cl.AddUserMessageListFirst(pst, n, args);
  errno = nErrno;
}

void RemplitErreur(CXError& cl, u32 nSysteme, unsigned int n, ...) {
  va_list args;
  va_start(args, n);
  RemplitErreurList(cl, nSysteme, n, args);
  va_end(args);
}

// The error object is reset on success too; a null one skips all recording. The reason comes from
// errno, so call this right after the operation, before anything else can change it.
bool bResultat(bool bSucces, CXError* pclErreur, const wchar_t* pszSource, const wchar_t* pszCible, unsigned int n,
               ...) {
  if (pclErreur == nullptr) return bSucces;
  const int nErrno = errno;
  pclErreur->RAZ();
  if (!bSucces) {
    va_list args;
    va_start(args, n);
    errno = nErrno;
    RemplitErreurList(*pclErreur, static_cast<u32>(nErrno), n, args);
    va_end(args);
    if (pszSource != nullptr) pclErreur->AddInfo(CXError::EIT_SRCFILE, pszSource);
    if (pszCible != nullptr) pclErreur->AddInfo(CXError::EIT_DSTFILE, pszCible);
  }
  errno = nErrno;
  return bSucces;
}

void xLance(const CXError& cl) { throw CXError(pstModule(), cl); }

}  // namespace vj::fichiers

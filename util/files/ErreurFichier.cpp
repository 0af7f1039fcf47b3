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

void xLance(const CXError& cl) { throw CXError(pstModule(), cl); }

}  // namespace vj::fichiers

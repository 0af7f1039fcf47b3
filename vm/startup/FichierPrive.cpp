#include "vm/startup/FichierPrive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "util/strings/CTStringAnsi.h"

namespace vj {

bool bPrepareFichierPrive(const wchar_t* pszChemin, unsigned nMode) {
  const CTStringAnsi strChemin(pszChemin);
  const int fd = ::open(strChemin.pszGet(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW,
                        static_cast<mode_t>(nMode));
  if (fd < 0) return false;
  const bool bOk = ::fchmod(fd, static_cast<mode_t>(nMode)) == 0;
  ::close(fd);
  return bOk;
}

}  // namespace vj

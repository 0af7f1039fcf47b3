// Another process's change under way over an index file, for the tests of
// the reads that meet one: run in a child process, it holds the file's
// header zone for writing while the torn bytes the test wrote lie there,
// puts the sound bytes back a while after, lets the zone go, then waits to
// be killed.
#pragma once

#include <unistd.h>

#include <functional>

#include "db/access/CDataAccess.h"
#include "db/files/CFileNdx.h"
#include "tests/support/ProcessusTest.h"

namespace vj::test {

// Reports 1 once the zone is held, calls fnRemetSain 1.5 s later, gives the
// zone back and reports 2. REQUIRES: clFichier open in the child.
[[noreturn]] inline void TientChangeEnCours(CFileNdx& clFichier, const std::function<void()>& fnRemetSain) {
  CDataAccess clAcces(3);
  clFichier.xLockHeader(&clAcces, 3, CFileNdx::kVERROU_ECRITURE);
  CProcessusEnfant::Rapporte(1);
  ::usleep(1500 * 1000);
  fnRemetSain();
  clFichier.xUnlockHeader(&clAcces, 3, CFileNdx::kVERROU_ECRITURE);
  CProcessusEnfant::Rapporte(2);
  for (;;) ::pause();
}

}  // namespace vj::test

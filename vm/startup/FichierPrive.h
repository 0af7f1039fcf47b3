// The files that hold an application's state (execution logs, audits,
// debug and memory dumps) are created readable and writable by their owner
// only: the path is created or emptied with that mode before the file
// facade opens it, so that the facade's own creation mode never applies and
// an existing file of a wider mode is narrowed too.
#pragma once

namespace vj {

// True when the file now exists, empty, with the mode given (0600 for the
// files above). A path that cannot be reached gives false; the facade's
// own open then reports it.
bool bPrepareFichierPrive(const wchar_t* pszChemin, unsigned nMode);

}  // namespace vj

// The user errors of the transaction component (component 14), reached
// through its module information (gstMyModuleInfo14).
#pragma once

#include <cstddef>

#include "util/errors/UserErrors.h"

namespace vj {

// A transaction file that is damaged: its path. It is not replayed.
inline constexpr unsigned int ERR_TRS_ENDOMMAGE = 14001;
// A transaction file that cannot be created, read or written: its path
// (the system error beside).
inline constexpr unsigned int ERR_TRS_FICHIER = 14002;
// Every transaction file of that name is in use: the name.
inline constexpr unsigned int ERR_TRS_OCCUPE = 14003;
// An operation outside a running transaction (start twice, commit or
// rollback without one).
inline constexpr unsigned int ERR_TRS_ETAT = 14004;
// A record the engine could not put back or free: file, record number
// (the engine's error beside).
inline constexpr unsigned int ERR_TRS_REJEU = 14005;

inline constexpr std::size_t kNB_ERRORDEF14 = 5;
extern const STErrorDef gstErrorDef14[kNB_ERRORDEF14];

}  // namespace vj

// CGlobalInfo: the machine library's global information, as far as the
// machines use it so far: the project's machine and the main thread, the
// external callback that the embedding host leaves for the next machine,
// the global default that goes with it, the option byte that every machine
// copies, and the project parameters. Start-up fills it (gpclGlobalInfo);
// machines read it, and the one machine that takes the pending callback
// clears it.
#pragma once

#include <cstdint>

#include "util/platform/VJTypes.h"
#include "util/strings/CTString.h"

namespace vj {

class CThread;
class CVM;
class IObjetAPCode;
struct STParamProjet;

// The pending callback of the embedding host: four words, a flag word (bit 0:
// taken from the host) and three values.
struct STCallbackExterne {
  std::uintptr_t tabMot[4] = {0, 0, 0, 0};
  u32 nFlags = 0;
  std::uintptr_t tabValeur[3] = {0, 0, 0};
};

class CGlobalInfo {
 public:
  CVM* m_pclVMProjet = nullptr;             // the project's machine
  CThread* m_pclThreadPrincipal = nullptr;  // the main thread
  bool m_bCallbackEnAttente = false;        // m_stCallbackAttente holds a callback
  STCallbackExterne m_stCallbackAttente;
  std::uintptr_t m_nDefautGlobal = 0;       // the global default of the callback words
  u8 m_bOptionGlobale = 0;                  // copied by every machine
  STParamProjet* m_pstParamProjet = nullptr;
  CTString m_strNomApplication;             // the application's name, for messages
  IObjetAPCode* m_piObjetAppelant = nullptr;  // the calling object when no machine has one (not held)
};

extern CGlobalInfo* gpclGlobalInfo;

}  // namespace vj

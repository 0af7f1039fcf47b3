// CCodeAExecuter: what a call runs: an element identifier and a treatment
// number (the high 16 bits the kind of treatment, the low 16 bits the
// event), or the treatment's description given directly (both numbers all
// ones), and the frame whose variables the new frame sees (a local
// procedure's parent), or none.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

class CCodeExec;
class CCodeInfo;

struct CCodeAExecuter {
  static constexpr u64 kID_DIRECT = ~u64{0};
  static constexpr u32 kTRAITEMENT_DIRECT = ~u32{0};

  u64 nIdElement = kID_DIRECT;
  u32 nTraitement = kTRAITEMENT_DIRECT;
  CCodeInfo* pclInfo = nullptr;
  CCodeExec* pclParent = nullptr;
};

// The results of an execution.
enum EResultatCode : int {
  RESULTATCODE_EXECUTE = 0,     // found and run
  RESULTATCODE_SANS_CODE = 1,   // no code for it: nothing run, not an error
  RESULTATCODE_ECHEC = 2,       // failure, the machine's error says why
  RESULTATCODE_INTROUVABLE = 3,
  RESULTATCODE_INDISPONIBLE = 4,  // its code is not available (1185)
};

}  // namespace vj

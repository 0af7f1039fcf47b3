// The resource block of vj210vm (generated at build time from
// util/errors/messages.txt and vm/module/messages.txt) and its lookup.
#pragma once

#include "util/errors/ResBlock.h"

namespace vj {

extern const u8 _pbyBufferRes0[];

class CResAnsi0 : public CResAnsi {
 public:
  static STLangue m_stRessource;
};

// The library's resource lookup (its module information's lookup field).
bool bGetResAnsi0(STRessourceModule& stRequete);

}  // namespace vj

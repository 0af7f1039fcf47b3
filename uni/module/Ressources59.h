// The resource block of vj210uni (generated at build time from
// util/errors/messages.txt and uni/module/messages.txt) and its lookup.
#pragma once

#include "util/errors/ResBlock.h"

namespace vj {

extern const u8 _pbyBufferRes59[];

class CResAnsi59 : public CResAnsi {
 public:
  static STLangue m_stRessource;
};

// The library's resource lookup (its module information's lookup field).
bool bGetResAnsi59(STRessourceModule& stRequete);

}  // namespace vj

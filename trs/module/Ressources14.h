// The resource block of the transaction component (generated at build time
// from util/errors/messages.txt and trs/module/messages.txt) and its lookup.
#pragma once

#include "util/errors/ResBlock.h"

namespace vj {

extern const u8 _pbyBufferRes14[];

class CResAnsi14 : public CResAnsi {
 public:
  static STLangue m_stRessource;
};

// The component's resource lookup (its module information's lookup field).
bool bGetResAnsi14(STRessourceModule& stRequete);

}  // namespace vj

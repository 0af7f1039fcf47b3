// The resource block of the message digest component (generated at build
// time from util/errors/messages.txt) and its lookup.
#pragma once

#include "util/errors/ResBlock.h"

namespace vj {

extern const u8 _pbyBufferRes10[];

class CResAnsi10 : public CResAnsi {
 public:
  static STLangue m_stRessource;
};

// The component's resource lookup (its module information's lookup field).
bool bGetResAnsi10(STRessourceModule& stRequete);

}  // namespace vj

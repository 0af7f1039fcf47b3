// The resource block of the XML and JSON component (generated at build time
// from util/errors/messages.txt and xml/module/messages.txt) and its lookup.
#pragma once

#include "util/errors/ResBlock.h"

namespace vj {

extern const u8 _pbyBufferRes4[];

class CResAnsi4 : public CResAnsi {
 public:
  static STLangue m_stRessource;
};

// The component's resource lookup (its module information's lookup field).
bool bGetResAnsi4(STRessourceModule& stRequete);

}  // namespace vj

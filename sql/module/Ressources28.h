// The resource block of vj210sql (generated at build time from
// util/errors/messages.txt and sql/module/messages.txt) and its lookup.
#pragma once

#include "util/errors/ResBlock.h"

namespace vj {

extern const u8 _pbyBufferRes28[];

class CResAnsi28 : public CResAnsi {
 public:
  static STLangue m_stRessource;
};

// The library's resource lookup (its module information's lookup field).
bool bGetResAnsi28(STRessourceModule& stRequete);

}  // namespace vj

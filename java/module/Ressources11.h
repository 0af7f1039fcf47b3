// The resource block of vj210jav (generated at build time from
// util/errors/messages.txt and java/module/messages.txt) and its lookup.
#pragma once

#include "util/errors/ResBlock.h"

namespace vj {

extern const u8 _pbyBufferRes11[];

class CResAnsi11 : public CResAnsi {
 public:
  static STLangue m_stRessource;
};

// The library's resource lookup (its module information's lookup field).
bool bGetResAnsi11(STRessourceModule& stRequete);

}  // namespace vj

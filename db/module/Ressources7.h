// The engine's resource block (generated at build time from
// util/errors/messages.txt and db/module/messages.txt) and its lookup.
#pragma once

#include "util/errors/ResBlock.h"

namespace vj {

extern const u8 _pbyBufferRes7[];

class CResAnsi7 : public CResAnsi {
 public:
  static STLangue m_stRessource;
};

// The engine's resource lookup (its module information's lookup field).
bool bGetResAnsi7(STRessourceModule& stRequete);

}  // namespace vj

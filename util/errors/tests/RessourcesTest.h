// The resource block of the utility library's tests (component 99), packed
// at build time from util/errors/messages.txt and util/errors/tests/messages.txt,
// and a module information record over it.
#pragma once

#include "util/errors/ModuleInfo.h"
#include "util/errors/ResBlock.h"

namespace vj {

extern const u8 _pbyBufferRes99[];

class CResAnsi99 : public CResAnsi {
 public:
  static STLangue m_stRessource;
};

bool bGetResAnsi99(STRessourceModule& stRequete);

// Component 99, "vjtest.dylib" version "1.2.3", its block and a small table of
// user errors (see ErrorTestModule.cpp).
extern const _stMyModuleInfo gstMyModuleInfoTest;

}  // namespace vj

// CXException_EOF: the end-of-file exception of the file layer: a read or a
// record number that reaches past the end of a file. It is an error object
// like any other (level 3, the read message); callers that walk a file
// catch it apart to tell the end from a failure.
#pragma once

#include "util/errors/CXError.h"

namespace vj {

class CXException_EOF : public CXError {
 public:
  static constexpr unsigned int kMSG_FIN_FICHIER = 28003;
  explicit CXException_EOF(const _stMyModuleInfo* pstModule) : CXError(pstModule) {
    SetErrorLevel(ERRORLEVEL_3);
    AddDebugMessageNoFormat(L"##(CXException_EOF)##");
  }
};

}  // namespace vj

// A memory stream that grows on a seek past its end once it owns its block,
// as a data file grows where its header leaves free space: the data file
// targets write new files into it.
#pragma once

#include "util/files/CMemoryStream.h"

namespace vj::fuzz {

class CFluxFic : public CMemoryStream {
 public:
  void xOpen(const wchar_t* name, eACCESS access, eSHARE share, eCREATE create, eFLAG flag,
             signed char* created) override {
    CMemoryStream::xOpen(name, access, share, create, flag, created);
    if (create == CREATE_CREE) xSetAutoExpandMode(1);
  }
};

}  // namespace vj::fuzz

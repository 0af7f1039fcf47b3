// A memory stream that grows on a seek past its end once it owns its block,
// as a data file grows where its header leaves free space: the data file
// targets write new files into it; and the open of a data file over a
// stream, as those targets make it.
#pragma once

#include "db/files/CFileFic.h"
#include "util/errors/CXError.h"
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

// Opens cl over piFlux, with no format and no sharing: false when the open
// refuses the file.
inline bool bOuvreFic(CFileFic& cl, IXStream* piFlux, IXStream::eACCESS eAcces, IXStream::eCREATE eCreation) {
  cl.SetStream(piFlux);
  try {
    cl.xOpen(L"fuzz.fic", L"", L"", false, 0, 0, CVJFile::FORMAT_AUCUN, eAcces, IXStream::SHARE_AUCUN, eCreation,
             IXStream::FLAG_AUCUN, nullptr, 0);
  } catch (const CXError&) {
    return false;
  }
  return true;
}

}  // namespace vj::fuzz

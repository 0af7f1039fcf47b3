// CCreateParameters: what a table's creation is given: the access the files
// are opened with afterwards, the password and a second password (either
// protects the data file), the creation options, and whether an open made
// them for a missing file.
#pragma once

#include "util/platform/VJTypes.h"
#include "util/files/IXStream.h"

namespace vj {

struct CCreateParameters {
  // Options: the description keeps its Unicode language; the data file is
  // stamped with the current charset.
  static constexpr u64 kOPT_GARDE_LANGUE = 0x800000ull;
  static constexpr u64 kOPT_CHARSET = 0x80ull;

  IXStream::eACCESS eAccess = IXStream::ACCESS_LECTURE_ECRITURE;
  const wchar_t* pszPassword = nullptr;
  const wchar_t* pszPassword2 = nullptr;
  u64 nOptions = 0;
  // Made by an open that found the file missing.
  bool bCreationAutomatique = false;
};

}  // namespace vj

// IServeurMemos: what a binary memo of a client table asks of the server
// connection for its thumbnails (request 1134): the connection's
// capabilities, its default database for messages, and the thumbnail store
// of one memo item of one record. The client/server layer implements it.
#pragma once

#include "db/clientserver/IFoncSupported.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CKLBIN;
class CXError;

class IServeurMemos : public IFoncSupported {
 public:
  static constexpr u32 kVIGNETTES_RECUES = 2;
  static constexpr u32 kREPONSE_ERREUR = 11;
  // Fills the store with the server's bytes: 2 on success, 11 with the
  // reply's error in pclErreur.
  virtual u32 dwGetThumb(const wchar_t* pszItem, i64 llRecNum, CKLBIN* pclStore, CXError* pclErreur) = 0;
  virtual const wchar_t* pszGetDefaultDatabase() const = 0;
};

}  // namespace vj

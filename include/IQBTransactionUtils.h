// IQBTransactionUtils: the engine's helper for the transaction component
// (object 79 of the engine's pQueryProxy): it gives that component the
// passwords of the journal and data tables of an engine context.
//
// Reference counted by ExternalAddRef / nExternalRelease (not atomically:
// one thread at a time uses it); a new object has the count 0. Slot order:
// the version block, ExternalAddRef, nExternalRelease, pszGetName, the
// destructors.
#pragma once

#include "include/IStdVersion.h"

namespace vj {

class IQBContext;

// The access value that the engine and the transaction component share:
// pszGetName answers only a caller that gives it.
inline constexpr long long kCLE_ACCES_TRANSACTION = 0x4A4E4C5057445451LL;

class IQBTransactionUtils : public IStdVersion {
 public:
  virtual void ExternalAddRef() = 0;
  // One reference fewer; the object goes when the count was 1. The new count.
  virtual int nExternalRelease() = 0;
  // The password of the journal or data table pszNom of the context; null
  // when there is none, when the access value is not kCLE_ACCES_TRANSACTION
  // or on an error.
  virtual const wchar_t* pszGetName(IQBContext* piContext, const wchar_t* pszNom, long long llAcces) = 0;
  virtual ~IQBTransactionUtils() = default;
};

}  // namespace vj

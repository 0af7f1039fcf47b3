// The small encoders of the client/server and numbered-part bodies that the
// engine's objects use in their serialised forms: nullable strings and
// GUIDs. One home for each stored form:
//   SetNullableString         u8 presence (1/0), then the text in string
//                             mode 4 (UTF-8, zero-terminated) when the peer
//                             supports capability 106, else mode 2
//                             (Windows-1252, zero-terminated)
//   SetNullableStringOldANSI  u8 presence, then Windows-1252, zero-terminated
//   SetNullableGUID           u8 1, then the GUID text as Windows-1252,
//                             zero-terminated; the reader keeps at most 32
//                             characters
//   SetStringRPCNullable      u8 presence, then mode 2 (code page 1252)
// Readers distrust the bytes: a missing presence byte or a malformed text
// answers false, the target then null.
#pragma once

#include <string>

#include "util/buffers/CVJBuffer.h"

namespace vj {

class IFoncSupported;

class CSerialiseClientServeur {
 public:
  static void SetNullableString(const IFoncSupported* piPeer, CVJBuffer* pclBuffer, const wchar_t* psz);
  // *ppsz: a new text (delete[]) or null for an absent one.
  static bool bGetNullableString(const IFoncSupported* piPeer, CVJBuffer* pclBuffer, wchar_t** ppsz);
  static void SetNullableStringOldANSI(CVJBuffer* pclBuffer, const wchar_t* psz);
  static bool bGetNullableStringOldANSI(CVJBuffer* pclBuffer, wchar_t** ppsz);
  static void SetNullableGUID(CVJBuffer* pclBuffer, const wchar_t* pszGUID);
  static bool bGetNullableGUID(CVJBuffer* pclBuffer, std::wstring* psGUID);
};

class CSerializeRPC {
 public:
  static void SetStringRPCNullable(CVJBuffer* pclBuffer, const wchar_t* psz);
  static bool bGetStringRPCNullable(CVJBuffer* pclBuffer, wchar_t** ppsz);
};

}  // namespace vj

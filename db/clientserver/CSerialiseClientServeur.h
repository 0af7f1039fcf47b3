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
//   SetSimpleGUID             the GUID's text as Windows-1252,
//                             zero-terminated: empty for the null GUID, else
//                             32 hexadecimal digits
//   SetStringRPCNullable      u8 presence, then mode 2 (code page 1252)
//   bSerializeCAnyCS,         a dynamic value as its one record
//   bSerializeCAnyFlags       (util/any/AnyRecord.h); the type information
//                             of an item travels beside it, not in it
//   bSerializeNULL            u8 0, the kind of no object
// Readers distrust the bytes: a missing presence byte or a malformed text
// answers false, the target then null; a damaged value record answers false
// with the value and the cursor as they were.
#pragma once

#include <string>

#include "util/buffers/CVJBuffer.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CAny;
class IFoncSupported;
class IInterfaceAddRefRelease;

class CSerialiseClientServeur {
 public:
  static void SetNullableString(const IFoncSupported* piPeer, CVJBuffer* pclBuffer, const wchar_t* psz);
  // *ppsz: a new text (delete[]) or null for an absent one.
  static bool bGetNullableString(const IFoncSupported* piPeer, CVJBuffer* pclBuffer, wchar_t** ppsz);
  static void SetNullableStringOldANSI(CVJBuffer* pclBuffer, const wchar_t* psz);
  static bool bGetNullableStringOldANSI(CVJBuffer* pclBuffer, wchar_t** ppsz);
  static void SetNullableGUID(CVJBuffer* pclBuffer, const wchar_t* pszGUID);
  static bool bGetNullableGUID(CVJBuffer* pclBuffer, std::wstring* psGUID);
  static void SetSimpleGUID(const IFoncSupported* piPeer, CVJBuffer* pclBuffer, const std::string& sGUID);
  // False for a text that is neither empty nor 32 hexadecimal digits.
  static bool bGetSimpleGUID(const IFoncSupported* piPeer, CVJBuffer* pclBuffer, std::string* psGUID);
  // The dynamic value of an item (its type information beside it).
  static bool bSerializeCAnyCS(CVJBuffer* pclBuffer, const CAny& clValeur, const IFoncSupported* piPeer,
                               u32 nFlags);
  static bool bDeserializeCAnyCS(CVJBuffer* pclBuffer, CAny* pclValeur, const IFoncSupported* piPeer, u32 nFlags);
  // Skips one value; false (cursor unchanged) on a damaged record.
  static bool bSeekSerializedCAnyCS(CVJBuffer* pclBuffer, const IFoncSupported* piPeer, u32 nFlags);
};

class CSerializeRPC {
 public:
  // The type information that travels with a value of an item: the item's
  // machine value type and, for enumerations and combinations, its type
  // description (not owned).
  struct CInfoType {
    u16 wTypeKL = 0;
    IInterfaceAddRefRelease* piDescription = nullptr;
  };
  static constexpr u8 kOBJET_AUCUN = 0;
  static void bSerializeNULL(CVJBuffer* pclBuffer) { *pclBuffer << kOBJET_AUCUN; }
  static bool bSerializeCAnyFlags(CVJBuffer* pclBuffer, const CAny& clValeur, u32 nFlags);
  static bool bDeserializeCAnyFlags(CVJBuffer* pclBuffer, CAny* pclValeur, u32 nFlags);
  static void SetStringRPCNullable(CVJBuffer* pclBuffer, const wchar_t* psz);
  static bool bGetStringRPCNullable(CVJBuffer* pclBuffer, wchar_t** ppsz);
};

}  // namespace vj

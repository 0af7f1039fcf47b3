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
// The objects read by their kind byte (pclDeserializeObject: local forms;
// pclDeserializeObjectCS: client/server forms) come back in a CObjetLu,
// which holds the object with one reference until it is taken.
// Readers distrust the bytes: a missing presence byte or a malformed text
// answers false, the target then null; a damaged value record answers false
// with the value and the cursor as they were.
#pragma once

#include <string>
#include <utility>

#include "util/buffers/CVJBuffer.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CAny;
class CItem;
class CTableDesc;
class CVJUnknown;
class IEnumerationCombinaisonManager;
class IFoncSupported;
class IInterfaceAddRefRelease;

// One object read by its kind byte: kinds 3 and 37
// (on-disk record), 4 and 38 (generic record), 5 and 36 (binary memo), 6
// and 35 (text memo), 22 (link), 30 to 32 (browse states) are reference
// counted objects (pclGetObject); 23 an item description (pclGetItem, one
// internal reference); 33 a table description (pclGetTableDesc, one
// reference). Empty (kind kept, no object) for the kind of no object, a
// kind without reader or a damaged form. What it still holds is released
// with it; a Take gives the object and its reference to the caller.
class CObjetLu {
 public:
  CObjetLu() = default;
  CObjetLu(u8 byGenre, CVJUnknown* pcl) : m_byGenre(byGenre), m_pclObjet(pcl) {}
  CObjetLu(u8 byGenre, CItem* pcl) : m_byGenre(byGenre), m_pclItem(pcl) {}
  CObjetLu(u8 byGenre, CTableDesc* pcl) : m_byGenre(byGenre), m_pclDesc(pcl) {}
  CObjetLu(CObjetLu&& cl) noexcept { *this = std::move(cl); }
  CObjetLu& operator=(CObjetLu&& cl) noexcept;
  CObjetLu(const CObjetLu&) = delete;
  CObjetLu& operator=(const CObjetLu&) = delete;
  ~CObjetLu() { Libere(); }

  u8 byGetGenre() const { return m_byGenre; }
  bool bVide() const { return m_pclObjet == nullptr && m_pclItem == nullptr && m_pclDesc == nullptr; }
  CVJUnknown* pclGetObject() const { return m_pclObjet; }
  CItem* pclGetItem() const { return m_pclItem; }
  CTableDesc* pclGetTableDesc() const { return m_pclDesc; }
  CVJUnknown* pclTakeObject() { return std::exchange(m_pclObjet, nullptr); }
  CItem* pclTakeItem() { return std::exchange(m_pclItem, nullptr); }
  CTableDesc* pclTakeTableDesc() { return std::exchange(m_pclDesc, nullptr); }
  void Libere();

 private:
  u8 m_byGenre = 0;
  CVJUnknown* m_pclObjet = nullptr;
  CItem* m_pclItem = nullptr;
  CTableDesc* m_pclDesc = nullptr;
};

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
  // An object in its client/server object form: the local forms of kinds
  // 3 to 6, 22 and 23, and kinds 30 to 33 and 35 to 38; table accesses
  // (2) are opened by their context's table manager, not read here; the
  // positions of
  // queries (27 to 29), full-text descriptions (39, read with their table)
  // and the client's browse states (43) have no reader here, and a list of
  // positions (26) is read by the list itself. The manager numbers the
  // type descriptions of items and tables (null: none travel).
  static CObjetLu pclDeserializeObjectCS(CVJBuffer* pclBuffer, const IFoncSupported* piPeer, u32 nOptions,
                                         void* pContexte, IEnumerationCombinaisonManager* piManager = nullptr);
  // A text without presence byte: UTF-8 when the peer supports function
  // 106, else Windows-1252, zero-terminated.
  static void SetSimpleString(const IFoncSupported* piPeer, CVJBuffer* pclBuffer, const wchar_t* psz);
  // The text SetSimpleString wrote; false, the cursor kept, when malformed.
  static bool bGetSimpleString(const IFoncSupported* piPeer, CVJBuffer* pclBuffer, std::wstring* ps);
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
  // An object in its local object form: kinds 3 to 6, 22 and 23 (table
  // accesses, 2, are opened by their context's table manager).
  static CObjetLu pclDeserializeObject(CVJBuffer* pclBuffer, u32 nOptions);
};

}  // namespace vj

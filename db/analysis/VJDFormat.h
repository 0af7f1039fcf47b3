// The layout of an analysis file's content (part 1 of its element file):
// framing, version gates, header and extension entries, and the checksum.
// The reader (CVJDANALYSE) and the fixture writer share it.
//
// Part 1 of the element file: bytes 0-3 plain, the rest packed (method 1)
// then enciphered (method 1) with the analysis buffer password. Offsets are
// in the decoded content, from byte 0 of part 1, little-endian:
//   0                u16 header size: 96 (any for version 1547)
//   2                u16 version, 1547 to 3071
//   4                u32 checksum of the bytes from offset 8 on
//   8                header block: entries (12 bytes each)
//   8 + header size  u16 extension marker 0x800-0x8FF (from version 1564)
//   10 + header size u16 extension size (at most 144 bytes used)
//   12 + header size extension block: entries
#pragma once

#include <cstddef>
#include <cstring>
#include <string>

#include "util/platform/VJTypes.h"

namespace vj {

#pragma pack(push, 1)
// Where an index table (or a record) lies, and its entry count.
struct _stVJDOFFSET {
  i64 oOffset;  // -1: absent; only the low 32 bits position the cursor
  u32 nNombre;
};
#pragma pack(pop)
static_assert(sizeof(_stVJDOFFSET) == 12);

namespace vjd {

inline constexpr u32 kTYPE_ELEMENT = 0x70004;           // element type of the file
inline constexpr u32 kVERSION_ELEMENT_MAX = 0x2FFF0;    // highest element-file header version read
inline constexpr u32 kPREMIER_OCTET_CODE = 4;           // first coded byte of part 1
inline constexpr u16 kVERSION_MIN = 1547;
inline constexpr u16 kVERSION_MAX = 3071;
inline constexpr u16 kVERSION_OCTET_VERSION = 1550;     // records begin with a version byte
inline constexpr u16 kVERSION_INFO_RECORD = 1563;       // analysis information as a record
inline constexpr u16 kVERSION_EXTENSION = 1564;         // extension block present
inline constexpr u16 kVERSION_UTF8 = 2560;              // strings in UTF-8
inline constexpr u16 kTAILLE_ENTETE = 96;               // header block size (8 entries)
inline constexpr u16 kNB_ENTETE = 8;
inline constexpr u16 kNB_EXTENSION = 12;
inline constexpr u16 kTAILLE_EXTENSION_MAX = 144;
inline constexpr u16 kMARQUEUR_EXTENSION_MIN = 0x800;
inline constexpr u16 kMARQUEUR_EXTENSION_MAX = 0x8FF;
inline constexpr u32 kTAILLE_DEBUT = 8;                 // sizes, version, checksum
inline constexpr u32 kNB_ENTREES_MAX = 65535;           // entries of one index table

// Header entries.
inline constexpr int kENTETE_INFO = 0;
inline constexpr int kENTETE_FICHIERS = 4;
inline constexpr int kENTETE_LIAISONS = 5;
inline constexpr int kENTETE_CONNEXIONS = 6;
inline constexpr int kENTETE_ABREVIATIONS = 7;
// Extension entries.
inline constexpr int kEXT_GROUPES = 1;
inline constexpr int kEXT_LIBRARIES = 3;
inline constexpr int kEXT_TRIGGERS = 6;
inline constexpr int kEXT_VUES = 8;
inline constexpr int kEXT_ENUMCOMBI_NOM = 10;
inline constexpr int kEXT_ENUMCOMBI_ID = 11;

// Messages of the container's errors.
inline constexpr unsigned kMSG_SEEK = 28015;
inline constexpr unsigned kMSG_ENTETE = 28018;
inline constexpr unsigned kMSG_VERSION = 28019;
inline constexpr unsigned kMSG_LECTURE = 28023;
inline constexpr unsigned kMSG_PARTIE = 28142;
inline constexpr unsigned kMSG_CHECKSUM = 28143;

// Sum modulo 2^32 of the little-endian u32 words from offset 8, then of the
// 0 to 3 bytes left; 0 for a content of at most 8 bytes.
inline u32 dwChecksum(const u8* p, std::size_t n) {
  if (n <= kTAILLE_DEBUT) return 0;
  const u8* q = p + kTAILLE_DEBUT;
  std::size_t nReste = n - kTAILLE_DEBUT;
  u32 dw = 0;
  for (; nReste >= 4; nReste -= 4, q += 4) {
    u32 w;
    std::memcpy(&w, q, 4);
    dw += w;
  }
  for (; nReste > 0; --nReste, ++q) dw += *q;
  return dw;
}

// The analysis buffer password: a setting of 10 wide characters shared with
// the tool that writes analysis files. It is never shown nor logged. Set it
// once at start-up (null restores the built-in value).
inline std::wstring& _sMotDePasseBuffer() {
  static std::wstring s(L"Kv7#qB2!xR");
  return s;
}
inline const wchar_t* pszGetMotDePasseBuffer() { return _sMotDePasseBuffer().c_str(); }
inline void SetMotDePasseBuffer(const wchar_t* psz) { _sMotDePasseBuffer() = psz != nullptr ? psz : L"Kv7#qB2!xR"; }

}  // namespace vjd
}  // namespace vj

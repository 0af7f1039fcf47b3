// CVJBufferMark: the serialisation buffer with versioned headers and
// length-prefixed sections, which make stored formats extensible: a reader
// skips what a newer writer added at the end of a section, and refuses data
// written for a newer reader.
//
// Header (main header at offset 0, or nested at the cursor), little-endian:
//   offset 0   u32 header size: 12 when written; a reader accepts any value
//              of at least 12 and skips the bytes beyond 12
//   offset 4   u32 version of the data
//   offset 8   u32 compatibility version: the oldest reader version that can
//              read the data
// The main header places the first coded byte at 12: it stays plain while
// everything after it is packed and enciphered as the buffer's methods say.
//
// Section:
//   offset 0   u32 L: the section's length from the start of this field
//              (4 + its content); 0 for a section never closed
//   offset 4   L - 4 bytes of content, which may hold nested sections
//
// Writers open a section, write its content and close it; readers take the
// end offset, read the fields they know in the order written, and finish
// with s_ReadEndMark at that end. The section functions work on any buffer.
#pragma once

#include "util/buffers/CVJBuffer.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CVJBufferMark : public CVJBuffer {
 public:
  static constexpr u32 kTAILLE_ENTETE = 12;
  static constexpr u32 kOFFSET_VERSION = 4;
  static constexpr u32 kOFFSET_COMPAT = 8;

  // Results of the header readers.
  static constexpr int kENTETE_OK = 0;
  static constexpr int kENTETE_COURT = 1;           // cut short
  static constexpr int kENTETE_MALFORME = 2;        // size below 12, or nothing after extra bytes
  static constexpr int kENTETE_TROP_RECENT = -1;    // needs a newer reader
  static constexpr int kENTETE_TROP_ANCIEN = -2;    // older than the reader accepts

  using CVJBuffer::CVJBuffer;

  // Cursor to 0, first coded byte 12 (without decoding), the 12-byte header;
  // the cursor ends at 12.
  void WriteEntetePrincipale(unsigned int nVersion, unsigned int nCompatVersion);
  // Cursor to 0, first coded byte 12 (without decoding), then s_nReadEntete.
  int nReadEntetePrincipale(unsigned int nReaderVersion, unsigned int nMinVersion, unsigned int* pnVersion,
                            unsigned int* pnCompatVersion);

  // A 12-byte header at the cursor.
  static void s_WriteEntete(CVJBuffer* pcl, unsigned int nVersion, unsigned int nCompatVersion);
  // Reads and checks a header at the cursor: 0 accepted, 1 cut short, 2
  // malformed, -1 written for a newer reader (compatibility version above
  // nReaderVersion), -2 older than nMinVersion. The versions go to the
  // out-parameters as they are read; the cursor stands after the last field
  // read.
  static int s_nReadEntete(CVJBuffer* pcl, unsigned int nReaderVersion, unsigned int nMinVersion,
                           unsigned int* pnVersion, unsigned int* pnCompatVersion);

  // Opens a section: a u32 0 at the cursor, whose offset is returned.
  static unsigned int s_dwWriteBeginMark(CVJBuffer* pcl);
  // Closes the section opened at nStart: L = cursor - nStart into its field
  // (the cursor stays); returns L.
  static unsigned int s_WriteEndMark(CVJBuffer* pcl, unsigned int nStart);
  // Reads a section's length field at the cursor; returns the section's end
  // offset (field offset + L, at most 0xFFFFFFFF). A field cut short by the
  // end of the buffer counts as L = 0: the end is the field's offset.
  static unsigned int s_dwReadBeginMark(CVJBuffer* pcl, unsigned int* pnLength);
  // The same, but 0 for a section never closed (L = 0).
  static unsigned int s_dwReadBeginMarkFromDummy(CVJBuffer* pcl);
  // The cursor to nEnd, never past the used end.
  static void s_ReadEndMark(CVJBuffer* pcl, unsigned int nEnd);
};

// The ANSI/Unicode compatibility descriptor that accompanies queries sent to
// a database server. Stored as one section of length 16: u32 16, u32 1 (the
// descriptor's format version), u32 kind, u32 version.
class CCompatAnsiUnicode {
 public:
  enum ECompatAnsiUnicode : u32 {
    COMPAT_INVALIDE = 0,
    COMPAT_VERSION16 = 1,
    COMPAT_COMPAT16 = 2,
    COMPAT_UNICODE = 3,
  };
  static constexpr u32 kVERSION_FORMAT = 1;

  constexpr CCompatAnsiUnicode() = default;
  constexpr CCompatAnsiUnicode(u32 nType, u32 nVersion) : m_nType(nType), m_nVersion(nVersion) {}

  static const CCompatAnsiUnicode Version16;  // kind 1, version 16
  static const CCompatAnsiUnicode Compat16;   // kind 2, version 16
  static const CCompatAnsiUnicode Unicode;    // kind 3, version 0
  static const CCompatAnsiUnicode Invalide;   // 0, 0

  // 1 Version16, 2 Compat16, 3 Unicode, any other Invalide.
  static const CCompatAnsiUnicode& s_clGetCompatAnsiUnicode(ECompatAnsiUnicode e);

  // The section at the cursor. A failure between opening and closing the
  // section closes it before the error goes on.
  void Serialise(CVJBufferMark& cl) const;
  // Reads the section at the cursor and ends at the section's end.
  void Deserialise(CVJBufferMark& cl);

  u32 nGetType() const { return m_nType; }
  u32 nGetVersion() const { return m_nVersion; }
  bool operator==(const CCompatAnsiUnicode&) const = default;

 private:
  u32 m_nType = 0;
  u32 m_nVersion = 0;
};

}  // namespace vj

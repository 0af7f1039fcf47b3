// CRecordQB: one record of a data file in memory: the image as it lies on
// disk, its record number and file offset, and the data file and
// serialisation buffer through which it is read and written (the file sets
// both when it creates or reads a record).
//
// The image (S bytes, little-endian):
//   offset 0        1  state flags: 0x80 deleted, 0x40 crossed out, 0x20
//                      written in a transaction not yet ended, 0x10 indexed
//   offset 1        2  u16 version: counts the writes of the record
//   offset 3        4  u32 time stamp, seconds since 1970
//   offset 7        1  reserved, 0
//   offset 8        ceil(n / 8) null bitmap: item i at byte i / 8, bit
//                      7 - i % 8; 1 = value present (absent when n is 0)
//   offset 8 + ceil(n / 8)  the data, at least 8 bytes; a deleted record
//                      keeps there the i64 number of the next record of the
//                      deleted-record chain (-1 for the last)
// Only the data is enciphered: the buffer's first coded byte is 8 +
// ceil(n / 8). Reference counted; one thread at a time.
#pragma once

#include <cstring>
#include <vector>

#include "util/buffers/CVJBuffer.h"
#include "util/buffers/CVJUnknown.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CXFile;

class CRecordQB : public CVJUnknown {
 public:
  static constexpr u8 kFLAG_SUPPRIME = 0x80;
  static constexpr u8 kFLAG_BARRE = 0x40;
  static constexpr u8 kFLAG_TRANSACTION = 0x20;
  static constexpr u8 kFLAG_INDEXE = 0x10;
  static constexpr u32 kTAILLE_ENTETE = 8;
  static constexpr u32 kOFFSET_VERSION = 1;
  static constexpr u32 kOFFSET_TEMPS = 3;
  // States (CRecord::eGetState).
  enum eETAT : int { ETAT_ACTIF = 1, ETAT_BARRE = 2, ETAT_SUPPRIME = 4 };

  // A fresh image: every byte 0, every bitmap bit 1.
  CRecordQB(u32 nTaille, u32 nNbNull);
  ~CRecordQB() override = default;

  static u32 s_nTailleBitmap(u32 nNbNull) { return (nNbNull + 7) / 8; }
  u32 nGetSizeOnDisk() const { return static_cast<u32>(m_tabImage.size()); }
  u32 nGetFirstCodedByte() const { return kTAILLE_ENTETE + s_nTailleBitmap(m_nNbNull); }
  u8* pbyGetImage() { return m_tabImage.data(); }
  const u8* pbyGetImage() const { return m_tabImage.data(); }
  // The data part at an offset.
  u8* operator[](u32 nOffset) { return m_tabImage.data() + nGetFirstCodedByte() + nOffset; }
  u8* vpbyGetNullValuesFlags() { return m_tabImage.data() + kTAILLE_ENTETE; }
  void InitFresh();
  void SetAllPresent();

  // ---- Header.
  u8 byGetFlags() const { return m_tabImage[0]; }
  void SetFlags(u8 n) { m_tabImage[0] = n; }
  bool bIsDeleted() const { return (byGetFlags() & kFLAG_SUPPRIME) != 0; }
  bool bIsCrossed() const { return (byGetFlags() & kFLAG_BARRE) != 0; }
  bool bIsActive() const { return !bIsDeleted() && !bIsCrossed(); }
  bool bIsInTransaction() const { return (byGetFlags() & kFLAG_TRANSACTION) != 0; }
  bool bIsIndexed() const { return (byGetFlags() & kFLAG_INDEXE) != 0; }
  void SetAsActive() { m_tabImage[0] &= static_cast<u8>(~(kFLAG_SUPPRIME | kFLAG_BARRE)); }
  void SetAsDeleted() { m_tabImage[0] = static_cast<u8>((m_tabImage[0] | kFLAG_SUPPRIME) & ~kFLAG_BARRE); }
  void SetAsCrossed(bool b) {
    m_tabImage[0] = b ? static_cast<u8>(m_tabImage[0] | kFLAG_BARRE) : static_cast<u8>(m_tabImage[0] & ~kFLAG_BARRE);
  }
  void SetAsInTransaction() { m_tabImage[0] |= kFLAG_TRANSACTION; }
  void UnsetAsInTransaction() { m_tabImage[0] &= static_cast<u8>(~kFLAG_TRANSACTION); }
  void UnsetAsIndexed() { m_tabImage[0] &= static_cast<u8>(~kFLAG_INDEXE); }
  // False when deleted and crossed out, or deleted or crossed out and indexed.
  bool bValidHeader() const;
  int eGetState() const { return bIsDeleted() ? ETAT_SUPPRIME : bIsCrossed() ? ETAT_BARRE : ETAT_ACTIF; }
  u16 wGetVersion() const;
  void SetVersion(u16 n);
  u32 dwGetTime() const;
  void SetTime(u32 n);
  void InitTime();
  // The chain link of a deleted record (the first 8 data bytes).
  i64 llGetLink() const;
  void SetLink(i64 n);

  // ---- Place.
  i64 m_llNumero = -1;
  i64 m_oOffset = -1;
  void SetFile(CXFile* pclFile, CVJBuffer* pclBuffer) {
    m_pclFile = pclFile;
    m_pclBuffer = pclBuffer;
  }
  CXFile* pclGetFile() const { return m_pclFile; }

  // ---- Reads and writes at the record's offset through the file's buffer
  // (the stream's errors pass on). A short read gives got < size.
  void xRead(u32* pnLu);
  void xReadHeader(u32* pnLu);
  void xWrite();
  void xWriteHeader();
  // Copies header, bitmap and data of another image of the same size.
  void CopyFrom(const CRecordQB& cl) { m_tabImage = cl.m_tabImage; }

 private:
  bool __bImageEnClair() const;

  std::vector<u8> m_tabImage;
  u32 m_nNbNull;
  CXFile* m_pclFile = nullptr;
  CVJBuffer* m_pclBuffer = nullptr;
};

}  // namespace vj

// CGenBuffer: the append-only byte buffer in which the machine's serialisers
// build their records: little-endian integers of 1, 2, 4 and 8 bytes, byte
// runs, texts in UTF-8 or a code page, and 32-bit fields reserved first and
// filled once what they describe has been written (section sizes, counts,
// tables of offsets).
//
// Two families append. The b members answer false, writing nothing, when no
// room can be made: the memory may not grow, or the allocation failed (the
// buffer then keeps its memory and bytes). The members without the b always
// append and throw std::bad_alloc when they cannot. Room for n bytes is there
// when used + n stays below the capacity (so a buffer that may not grow never
// fills its last byte; the unconditional members may fill it); otherwise a
// buffer that may grow doubles its capacity until used + n fits.
//
// Offsets are byte offsets from the start. The members that write at an
// offset write only within what was already written: an offset (or a table
// entry) that is not gets nothing written. The serialisers start at
// kTAILLE_SERIALISEUR bytes, growable. A buffer belongs to one serialiser on
// one thread.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

class CGenBuffer {
 public:
  static constexpr unsigned long kTAILLE_SERIALISEUR = 32768;

  // REQUIRES: nTaille > 0 for a buffer that may grow (growth doubles it).
  CGenBuffer(unsigned long nTaille, signed char bPeutGrandir);
  CGenBuffer(const CGenBuffer&) = delete;
  CGenBuffer& operator=(const CGenBuffer&) = delete;
  ~CGenBuffer();

  bool bAddBYTE(u8 n);
  bool bAddWORD(u16 n);
  bool bAddINT(int n);
  bool bAddDWORD(u32 n);
  bool bAddQWORD(u64 n);
  void AddBYTE(u8 n);
  void AddWORD(u16 n);
  void AddINT(int n);
  void AddDWORD(u32 n);
  void AddQWORD(u64 n);
  bool bAddBUFFER(const void* p, unsigned long n);
  void AddBUFFER(const void* p, unsigned long n);
  // The n bytes of an 8-bit text; the zero-terminated form without its zero.
  bool bAddCSTRAnsi(const char* psz, unsigned long n);
  bool bAddCSTRAnsi(const char* psz);
  // The used bytes of another buffer.
  bool bAjoute(const CGenBuffer* pcl);
  // u32 L, then the L bytes of the text in UTF-8, no terminator; an empty or
  // null text is the four bytes of a 0 length. When L fits but the text does
  // not, L stays written and the answer is false.
  bool bAddStringUTF8(const wchar_t* psz);
  // The text in the code page, without length or terminator.
  bool bAddWSTRAnsi(const wchar_t* psz, unsigned int nCodePage);
  bool bAddXSTRAnsi(const wchar_t* psz, unsigned int nCodePage) { return bAddWSTRAnsi(psz, nCodePage); }
  // One byte per character: the text in Windows-1252 ('?' for a character
  // outside it); AddSTRING puts the character count (u32) in front.
  void AddCSTR(const wchar_t* psz);
  void AddSTRING(const wchar_t* psz);

  // A u32 0 appended; its offset, for dwEcritTaille or EcritNombre.
  u32 dwReserveTaille();
  u32 dwReserveNombre();
  // Writes at nOffset, and returns, the bytes written after that 4-byte
  // field: used - nOffset - 4 (0 and nothing written for a bad offset).
  u32 dwEcritTaille(u32 nOffset);
  void EcritNombre(u32 nOffset, int n);
  bool bRewriteDWORD(u32 nOffset, u32 n);  // false for a bad offset
  // n u32 of 0 appended (a table of offsets); the table's offset.
  u32 dwReserveTabDWORD(int n);
  // Entry nIndex of the table at nTable receives the current position
  // relative to the table's start (used - nTable); returns nIndex.
  int InscritOffsetCourantTabDWORD(u32 nTable, int nIndex);
  void InscritOffsetTabDWORD(u32 nTable, int nIndex, u32 n);

  // Room for n bytes, the cursor moved past them: their address (valid until
  // the next append), or null when no room can be made.
  void* pReserveBuffer(unsigned long n);
  bool bLargeEnough(long n);
  // When growth is allowed, doubles the capacity until it holds n bytes and
  // reallocates; false when it is not or the allocation failed.
  bool bResize(unsigned long n);
  u8* pGetCurAdd() const { return m_pbyData + m_nUtilise; }
  // The cursor moves past n bytes written at pGetCurAdd(); nothing when that
  // would pass the capacity.
  void Wrote(int n);
  // The memory becomes exactly the used bytes.
  void Shrink();
  // Hands the memory (free it with free) and the used size over; the buffer
  // keeps none.
  void GetBuffer(u8** ppData, u32* pnTaille);

  const u8* pGetData() const { return m_pbyData; }
  u32 nGetUtilise() const { return m_nUtilise; }
  u32 nGetCapacite() const { return m_nCapacite; }

 private:
  // Room for n bytes by the rule above (bStrict: below the capacity).
  bool __bPlace(u64 n, bool bStrict);
  void __Ecrit(const void* p, unsigned long n);  // REQUIRES: room made
  bool __bAjoute(const void* p, unsigned long n);
  void __Ajoute(const void* p, unsigned long n);
  bool __bDansUtilise(u64 nOffset, u64 n) const { return nOffset + n <= m_nUtilise; }

  u8* m_pbyData = nullptr;  // malloc'd, owned (none after GetBuffer)
  u32 m_nUtilise = 0;
  u32 m_nCapacite = 0;
  signed char m_bPeutGrandir;
};

}  // namespace vj

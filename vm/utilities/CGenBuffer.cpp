/*
 * Builds a binary record by appending integers, raw bytes and converted texts to one heap block,
 * which doubles when it is allowed to grow. The appends reserve room through __bPlace before they
 * write, and they come in two families: the bAdd ones answer false when there is no room, the Add
 * ones throw std::bad_alloc. Lengths and offset tables known only later are reserved as zeros and
 * filled in afterwards. Positions are handed around as offsets, since a growth may move the block.
 */
#include "vm/utilities/CGenBuffer.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <new>

#include "util/strings/CodePages.h"

namespace vj {

CGenBuffer::CGenBuffer(unsigned long nTaille, signed char bPeutGrandir) : m_bPeutGrandir(bPeutGrandir) {
  if (nTaille > 0xFFFFFFFFul) nTaille = 0xFFFFFFFFul;
  // At least one byte is requested, so a null pointer means failure even for a size of zero.
  m_pbyData = static_cast<u8*>(std::malloc(nTaille != 0 ? nTaille : 1));
  if (m_pbyData != nullptr) m_nCapacite = static_cast<u32>(nTaille);
}

CGenBuffer::~CGenBuffer() { std::free(m_pbyData); }

bool CGenBuffer::bResize(unsigned long n) {
  if (!m_bPeutGrandir) return false;
  // A capacity of zero starts from n itself, as doubling zero would never end. From 100, a request
  // for 350 goes through 200 to 400.
  u64 nNouvelle = m_nCapacite != 0 ? m_nCapacite : n;
  while (nNouvelle < n) nNouvelle *= 2;
  // Doubling can pass the 32-bit limit though n does not: 0xC0000000 doubles to 0x180000000, which
  // is cut back to 0xFFFFFFFF.
  if (nNouvelle > 0xFFFFFFFFull) {
    if (n > 0xFFFFFFFFul) return false;
    nNouvelle = 0xFFFFFFFFull;
  }
  if (nNouvelle == m_nCapacite && m_pbyData != nullptr) return true;
  void* p = std::realloc(m_pbyData, nNouvelle != 0 ? static_cast<std::size_t>(nNouvelle) : 1);
  // A failed realloc leaves the old block intact, so the content and capacity remain as they were.
  if (p == nullptr) return false;
  m_pbyData = static_cast<u8*>(p);
  m_nCapacite = static_cast<u32>(nNouvelle);
  return true;
}

bool CGenBuffer::__bPlace(u64 n, bool bStrict) {
  const u64 nFin = u64{m_nUtilise} + n;
  // The strict form wants one byte left over, which matters for a buffer that may not grow: with a
  // capacity of 8 it takes 7 bytes in strict mode and 8 otherwise. A growable buffer accepts the
  // exact fit too, because bResize finds the capacity sufficient.
  if (m_pbyData != nullptr && (bStrict ? nFin < m_nCapacite : nFin <= m_nCapacite)) return true;
  return nFin <= 0xFFFFFFFFull && bResize(static_cast<unsigned long>(nFin));
}

// Does no check of its own: __bPlace must have succeeded for n bytes just before.
void CGenBuffer::__Ecrit(const void* p, unsigned long n) {
  if (n != 0) std::memcpy(m_pbyData + m_nUtilise, p, n);
  m_nUtilise += static_cast<u32>(n);
}

bool CGenBuffer::__bAjoute(const void* p, unsigned long n) {
  if (!__bPlace(n, true)) return false;
  __Ecrit(p, n);
  return true;
}

void CGenBuffer::__Ajoute(const void* p, unsigned long n) {
  if (!__bPlace(n, false)) throw std::bad_alloc();
  __Ecrit(p, n);
}

// Integers are copied as they lie in memory, so in the machine's byte order and without alignment
// padding.
bool CGenBuffer::bAddBYTE(u8 n) { return __bAjoute(&n, sizeof(n)); }
bool CGenBuffer::bAddWORD(u16 n) { return __bAjoute(&n, sizeof(n)); }
bool CGenBuffer::bAddINT(int n) { return __bAjoute(&n, sizeof(n)); }
bool CGenBuffer::bAddDWORD(u32 n) { return __bAjoute(&n, sizeof(n)); }
bool CGenBuffer::bAddQWORD(u64 n) { return __bAjoute(&n, sizeof(n)); }
void CGenBuffer::AddBYTE(u8 n) { __Ajoute(&n, sizeof(n)); }
void CGenBuffer::AddWORD(u16 n) { __Ajoute(&n, sizeof(n)); }
void CGenBuffer::AddINT(int n) { __Ajoute(&n, sizeof(n)); }
void CGenBuffer::AddDWORD(u32 n) { __Ajoute(&n, sizeof(n)); }
void CGenBuffer::AddQWORD(u64 n) { __Ajoute(&n, sizeof(n)); }
bool CGenBuffer::bAddBUFFER(const void* p, unsigned long n) { return __bAjoute(p, n); }
void CGenBuffer::AddBUFFER(const void* p, unsigned long n) { __Ajoute(p, n); }
bool CGenBuffer::bAddCSTRAnsi(const char* psz, unsigned long n) { return __bAjoute(psz, n); }
bool CGenBuffer::bAddCSTRAnsi(const char* psz) { return psz == nullptr || __bAjoute(psz, std::strlen(psz)); }

bool CGenBuffer::bAjoute(const CGenBuffer* pcl) {
  if (pcl == nullptr) return true;
  if (pcl == this) {
    // Its own bytes: they may move when the memory grows.
    const u32 n = m_nUtilise;
    if (!__bPlace(n, true)) return false;
    // m_pbyData is read after the growth, so the source is the current block. The two ranges touch
    // at n but do not overlap.
    std::memcpy(m_pbyData + n, m_pbyData, n);
    m_nUtilise += n;
    return true;
  }
  return __bAjoute(pcl->m_pbyData, pcl->m_nUtilise);
}

// Writes a DWORD byte count, then the bytes without terminator. The count is of UTF-8 bytes, not
// characters: a lone U+00E9 gives 2.
bool CGenBuffer::bAddStringUTF8(const wchar_t* psz) {
  if (psz == nullptr || psz[0] == L'\0') return bAddDWORD(0);
  // The bytes with the terminator, as the conversion itself counts them.
  const int nAvecZero = WideCharToMultiByte(kCodePageUTF8, 0, psz, -1, nullptr, 0, nullptr, nullptr);
  if (nAvecZero <= 0) return false;
  const u32 nLongueur = static_cast<u32>(nAvecZero - 1);
  if (!bAddDWORD(nLongueur)) return false;
  if (!__bPlace(u64{nLongueur} + 1, true)) return false;
  WideCharToMultiByte(kCodePageUTF8, 0, psz, -1, reinterpret_cast<char*>(pGetCurAdd()), nAvecZero, nullptr, nullptr);
  m_nUtilise += nLongueur;  // the next append writes over the terminator
  return true;
}

bool CGenBuffer::bAddWSTRAnsi(const wchar_t* psz, unsigned int nCodePage) {
  if (psz == nullptr || psz[0] == L'\0') return true;
  const int nAvecZero = WideCharToMultiByte(nCodePage, 0, psz, -1, nullptr, 0, nullptr, nullptr);
  if (nAvecZero <= 0) return false;
  // The converter writes the terminator too, so room is made for it although it is not counted in
  // the used size.
  if (!__bPlace(static_cast<u64>(nAvecZero), true)) return false;
  WideCharToMultiByte(nCodePage, 0, psz, -1, reinterpret_cast<char*>(pGetCurAdd()), nAvecZero, nullptr, nullptr);
  m_nUtilise += static_cast<u32>(nAvecZero - 1);
  return true;
}

void CGenBuffer::AddCSTR(const wchar_t* psz) {
  const std::size_t n = psz != nullptr ? std::wcslen(psz) : 0;
  if (n == 0) return;
  if (!__bPlace(u64{n} + 1, false)) throw std::bad_alloc();
  const int nAvecZero = WideCharToMultiByte(kCodePageWindows1252, 0, psz, static_cast<int>(n) + 1,
                                            reinterpret_cast<char*>(pGetCurAdd()), static_cast<int>(n) + 1, nullptr,
                                            nullptr);
  // Windows-1252 takes one byte per character, so any result other than n + 1 counts as a failure.
  if (nAvecZero != static_cast<int>(n) + 1) throw std::bad_alloc();  // the converter failed
  m_nUtilise += static_cast<u32>(n);
}

void CGenBuffer::AddSTRING(const wchar_t* psz) {
  AddDWORD(static_cast<u32>(psz != nullptr ? std::wcslen(psz) : 0));
  AddCSTR(psz);
}

u32 CGenBuffer::dwReserveTaille() {
  const u32 nOffset = m_nUtilise;
  AddDWORD(0);
  return nOffset;
}

u32 CGenBuffer::dwReserveNombre() { return dwReserveTaille(); }

// Fills a slot from dwReserveTaille with the number of bytes appended since, the slot itself
// excluded: a slot at 10 and a used size of 34 give 34 - 10 - 4 = 20.
u32 CGenBuffer::dwEcritTaille(u32 nOffset) {
  if (!__bDansUtilise(nOffset, 4)) return 0;
  const u32 n = m_nUtilise - nOffset - 4;
  std::memcpy(m_pbyData + nOffset, &n, 4);
  return n;
}

void CGenBuffer::EcritNombre(u32 nOffset, int n) {
  if (__bDansUtilise(nOffset, 4)) std::memcpy(m_pbyData + nOffset, &n, 4);
}

bool CGenBuffer::bRewriteDWORD(u32 nOffset, u32 n) {
  if (!__bDansUtilise(nOffset, 4)) return false;
  std::memcpy(m_pbyData + nOffset, &n, 4);
  return true;
}

u32 CGenBuffer::dwReserveTabDWORD(int n) {
  const u32 nOffset = m_nUtilise;
  if (n <= 0) return nOffset;
  // Widened before the multiplication, since a large count times 4 does not fit in 32 bits.
  const u64 nOctets = u64{static_cast<u32>(n)} * 4;
  if (!__bPlace(nOctets, false)) throw std::bad_alloc();
  std::memset(pGetCurAdd(), 0, static_cast<std::size_t>(nOctets));
  m_nUtilise += static_cast<u32>(nOctets);
  return nOffset;
}

int CGenBuffer::InscritOffsetCourantTabDWORD(u32 nTable, int nIndex) {
  // The entry is relative to the table, not to the buffer: for three entries at offset 100, data
  // placed right behind them is recorded as 12.
  if (nTable <= m_nUtilise) InscritOffsetTabDWORD(nTable, nIndex, m_nUtilise - nTable);
  return nIndex;
}

void CGenBuffer::InscritOffsetTabDWORD(u32 nTable, int nIndex, u32 n) {
  if (nIndex < 0) return;
  const u64 nOffset = u64{nTable} + u64{static_cast<u32>(nIndex)} * 4;
  if (__bDansUtilise(nOffset, 4)) std::memcpy(m_pbyData + nOffset, &n, 4);
}

// The bytes count as used at once but are not initialised. The caller must fill them before
// anything else is appended, as a growth may move the block.
void* CGenBuffer::pReserveBuffer(unsigned long n) {
  if (!__bPlace(n, false)) return nullptr;
  void* p = pGetCurAdd();
  m_nUtilise += static_cast<u32>(n);
  return p;
}

// Makes room without counting it; a caller that then writes at the current end reports the bytes
// through Wrote, which ignores a count that exceeds the capacity.
bool CGenBuffer::bLargeEnough(long n) { return n <= 0 || __bPlace(static_cast<u64>(n), true); }

void CGenBuffer::Wrote(int n) {
  if (n > 0 && u64{m_nUtilise} + static_cast<u64>(n) <= m_nCapacite) m_nUtilise += static_cast<u32>(n);
}

void CGenBuffer::Shrink() {
  if (m_pbyData == nullptr || m_nUtilise == m_nCapacite) return;
  void* p = std::realloc(m_pbyData, m_nUtilise != 0 ? m_nUtilise : 1);
  if (p == nullptr) return;  // the larger block stays
  m_pbyData = static_cast<u8*>(p);
  // May become zero, in which case bResize starts again from the requested size.
  m_nCapacite = m_nUtilise;
}

// Hands the block over to the caller, who must release it with free. With a null ppData only the
// size is reported and the buffer keeps its content.
void CGenBuffer::GetBuffer(u8** ppData, u32* pnTaille) {
  if (ppData != nullptr) {
    *ppData = m_pbyData;
    m_pbyData = nullptr;
    m_nCapacite = 0;
  }
  // The size has to be read before the next line resets it.
  if (pnTaille != nullptr) *pnTaille = m_nUtilise;
  if (ppData != nullptr) m_nUtilise = 0;
}

}  // namespace vj

// The debugger records of an event (exception, error, assertion, warning):
// where it happened (CPositionDebogueur), the call stack of positions
// (CPileDebogueur), and the record that holds both with the error itself
// (CDebogageErreur). The machine keeps the last record prepared for an
// exception (CVM::SetDumpException) until the handling code leaves; debug
// dumps store records in the dump form, the debugger reads the full form.
//
// Stored layouts, written into a marked buffer (CVJBufferMark: a section is
// a u32 L counted from the start of its field, then L - 4 bytes; a reader
// ends at the section's end, so later writers may append fields). Integers
// little-endian, strings in the buffer's marked form.
//
//   position (one section):
//     u32 version (1) | u64 object id | u32 code id | u32 file type |
//     u16 line | string code name
//   call stack (one section): full: u32 version (1) | u32 count n | n
//     sections, each holding one position section; not full: empty
//   error record, dump form (one section):
//     u32 version (1) | u32 kind | u32 second word | u32 third word |
//     string text | the error (CXError::Serialise) | position | call stack (full)
//   error record, full form (no section of its own):
//     u32 version (2) | u32 kind | u32 second word | u32 third word |
//     string text | u32 L | L bytes: the error serialised into a buffer of
//     its own (L 0 when not full) | position | call stack (full or empty)
//
// Readers distrust their input: a stack's count is bounded by its section's
// bytes (an entry takes at least 4), every section end by the buffer; a
// refused record leaves the reader at the record's end when it has one.
// CDebogageErreur is reference counted (atomic), made with one reference.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "util/platform/VJTypes.h"
#include "util/strings/CTString.h"
#include "vm/module/CXErrorModule0.h"

namespace vj {

class CVJBufferMark;

class CPositionDebogueur {
 public:
  static constexpr u32 kVERSION = 1;

  void Serialise(CVJBufferMark& cl) const;
  // Reads one position section; false (the reader at the section's end, or
  // where the damaged field began) when a field does not fit.
  bool bDeserialise(CVJBufferMark& cl);
  void Deserialise(CVJBufferMark& cl) { bDeserialise(cl); }
  bool operator==(const CPositionDebogueur& cl) const;

  u32 m_nVersion = 0;                  // the version read with the record
  u64 m_qwIdObjet = ~u64{0};           // the object whose code runs
  u32 m_dwIdCode = 0xFFFFFFFFu;        // the code block
  u32 m_dwTypeFichier = 0;             // the type of the file the code comes from
  u16 m_wLigne = 0xFFFF;               // the current line of the code
  CTString m_strNomCode;               // the code's internal name
};

class CPileDebogueur {
 public:
  static constexpr u32 kVERSION = 1;
  static constexpr std::size_t kPAS = 20;  // growth step of the array

  // The section: with bComplet the version, the count and the positions;
  // otherwise empty.
  void Serialise(CVJBufferMark& cl, signed char bComplet) const;
  // Reads the section (a section shorter than 5 bytes is an empty stack);
  // false when a position or the section does not fit.
  bool bDeserialise(CVJBufferMark& cl);
  void Ajoute(const CPositionDebogueur& cl) { m_tab.push_back(std::make_unique<CPositionDebogueur>(cl)); }
  std::size_t nGetNb() const { return m_tab.size(); }
  const CPositionDebogueur& operator[](std::size_t i) const { return *m_tab[i]; }
  void Vide() { m_tab.clear(); }

  u32 m_nVersion = 0;

 private:
  std::vector<std::unique_ptr<CPositionDebogueur>> m_tab;
};

class CDebogageErreur {
 public:
  // Kinds of event.
  static constexpr u32 kEXCEPTION = 1;
  static constexpr u32 kERREUR = 2;
  static constexpr u32 kASSERTION = 3;
  static constexpr u32 kWARNING = 4;
  static constexpr u32 kVERSION_DUMP = 1;
  static constexpr u32 kVERSION_COMPLET = 2;

  CDebogageErreur() = default;
  CDebogageErreur(const CDebogageErreur&) = delete;
  CDebogageErreur& operator=(const CDebogageErreur&) = delete;

  void AddRef() { m_nRef.fetch_add(1, std::memory_order_relaxed); }
  void Release() {
    if (m_nRef.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }
  CXError& clGetErreur() { return m_clErreur; }

  // The dump form; its reader is false when the embedded error or the call
  // stack cannot be read, and always ends at the record's section end.
  void SerialiseDump(CVJBufferMark& cl) const;
  bool bDeserialiseDump(CVJBufferMark& cl);
  // The full form (true); its reader is false when the embedded error or
  // the call stack cannot be read. A record of version 1 has no call stack.
  bool bSerialise(CVJBufferMark& cl, signed char bComplet) const;
  bool bDeserialise(CVJBufferMark& cl);

  u32 m_nVersion = 0;
  u32 m_nGenre = 0;          // kEXCEPTION ... kWARNING
  u32 m_nMot2 = 0;           // set to 0 by every producer
  u32 m_nMot3 = 0;           // not set by the producers
  _CXErrorModule0 m_clErreur;
  CPositionDebogueur m_clPosition;
  CTString m_strTexte;
  CPileDebogueur m_clPile;

 private:
  ~CDebogageErreur() = default;
  std::atomic<int> m_nRef{1};
};

// The project's debugging identifier: the MD5 digest of "DBG_<project>_PRJ"
// taken over its characters as 32-bit little-endian units (no terminator),
// as 32 upper-case hexadecimal digits.
void ConstruitGUIDProjetDebogage(CTString* pstrOut, const wchar_t* pszProjet);
// The name of a debugging signal: the format given, else "DBGSVC%d" with
// bService, else "DBG%d", filled with the number; the name is the MD5 digest
// of that text taken as above, in upper-case hexadecimal.
// REQUIRES: pszOut holds 33 characters.
void ConstruitNomSignalDebogage(wchar_t* pszOut, unsigned int nNumero, signed char bService, const wchar_t* pszFormat);

}  // namespace vj

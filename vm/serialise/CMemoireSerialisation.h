// CMemoireSerialisation: one value of a binary stream decoded into the
// memory form of its kind, then converted into a destination of another
// type (the binary reader's generic conversion, CSerialiseBIN).
//
// nLitDepuis decodes by the stream type: a boolean byte into 4 bytes;
// numbers, currency, dates and durations as held; the wide date and time
// (24, 25: one byte per character) widened to wide characters; a decimal
// (u8 precision, u8 scale, its memory) into a decimal; the string kinds
// (16, 17, 19, 21, 22, 23, 81: u32 marker, u32 n, then n UTF-16 units when
// the marker's bit 31 is set, else n bytes) into a wide (16) or 8-bit (19)
// shared string; a byte buffer (28) into a byte block; an image memo (30)
// into its name (16) or its data (28). It never reads past the bytes it is
// given.
//
// bEcritVers converts into the destination: the string kinds, the byte
// block and the decimal by the typed-memory assignments; any other type by
// the machine's conversion with overflow check (a status of 100 or more
// fails). A value of the destination's own plain type is copied.
//
// Built empty, used for one element, destroyed afterwards.
#pragma once

#include "include/IDecimal.h"
#include "util/platform/VJTypes.h"
#include "util/strings/CKLBIN.h"
#include "util/strings/CXYString.h"
#include "util/values/CDecimal.h"
#include "vm/types/CTypeCommun.h"

namespace vj {

class CVM;
class CXError;

class CMemoireSerialisation {
 public:
  CMemoireSerialisation() = default;
  CMemoireSerialisation(const CMemoireSerialisation&) = delete;
  CMemoireSerialisation& operator=(const CMemoireSerialisation&) = delete;

  // Decodes one stream element of the type from the nReste bytes at p: the
  // bytes consumed; 0 when the type has no memory form here; -1 when the
  // element is damaged or cut short, or its conversion fails.
  i64 nLitDepuis(const unsigned char* p, const CTypeCommun& clTypeFlux, u64 nReste);
  // Converts the decoded value into the destination (its type given); the
  // last argument is the context's ANSI/Unicode compatibility word.
  bool bEcritVers(unsigned char* pby, const CTypeCommun& clDestination, unsigned int nCompatible, CVM* pclVM,
                  CXError* pclErreur);

  u16 wGetType() const noexcept { return m_wType; }
  const void* pGetMemoire() const noexcept { return m_p; }

 private:
  alignas(16) unsigned char m_aby[64] = {};
  const void* m_p = m_aby;       // the value in memory form
  u16 m_wType = 0;               // its type
  CXYString<char> m_clTexteA;    // an 8-bit string
  CXYString<wchar_t> m_clTexte;  // a wide string
  CKLBIN m_clOctets;             // a byte block
  CDecimal m_clDecimal{38, 0};
  IDecimal* m_piDecimal = nullptr;
  u8 m_bBooleen = 0;
  // A decimal as stored (copied as it is into the same decimal type).
  u8 m_nPrecision = 0;
  u8 m_nEchelle = 0;
  unsigned char m_abyDecimal[18] = {};
};

}  // namespace vj

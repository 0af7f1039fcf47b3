// CNAQBRecord: a record as a native-access driver hands it over: a header
// of the driver's own, then the value bytes laid out as the table
// description's record data; beside them one null-flag byte per item (0:
// the item has no value). The driver makes it; each holder counts one
// reference, and the engine destroys a buffer whose count falls to 0 unless
// the driver marked it as its own.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "util/platform/VJTypes.h"

namespace vj {

class CNAQBRecord {
 public:
  CNAQBRecord(u32 nTailleEntete, std::vector<u8> tabOctets, std::vector<u8> tabNuls = {})
      : m_tabOctets(std::move(tabOctets)),
        m_tabNuls(std::move(tabNuls)),
        m_nTailleEntete(nTailleEntete <= m_tabOctets.size() ? nTailleEntete : static_cast<u32>(m_tabOctets.size())) {}

  const u8* pbyGetValues() const { return m_tabOctets.data() + m_nTailleEntete; }
  u8* pbyGetValues() { return m_tabOctets.data() + m_nTailleEntete; }
  // The bytes of the value area (the header left out).
  u32 nGetValuesSize() const { return static_cast<u32>(m_tabOctets.size()) - m_nTailleEntete; }
  u32 nGetTotalSize() const { return static_cast<u32>(m_tabOctets.size()); }
  u32 nGetHeaderSize() const { return m_nTailleEntete; }
  const u8* pbyGetNullValuesFlags() const { return m_tabNuls.data(); }
  u8* pbyGetNullValuesFlags() { return m_tabNuls.data(); }
  u32 nGetFlagFieldSize() const { return static_cast<u32>(m_tabNuls.size()); }
  // Whether the item of that rank has a value; a rank without a flag byte
  // has one.
  bool bItemValueDefined(u32 nRang) const { return nRang >= m_tabNuls.size() || m_tabNuls[nRang] != 0; }

  void AddRef() { ++m_nRefs; }
  // One reference less; true when none is left.
  bool bRelease() { return --m_nRefs <= 0; }
  bool bOwnedByDriver() const { return m_bDuDriver; }
  void SetOwnedByDriver(bool b) { m_bDuDriver = b; }

 private:
  std::vector<u8> m_tabOctets;
  std::vector<u8> m_tabNuls;
  u32 m_nTailleEntete;
  int m_nRefs = 1;
  bool m_bDuDriver = false;
};

}  // namespace vj

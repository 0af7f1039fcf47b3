// CNAQBRecord: a record as a native-access driver hands it over: a header
// of the driver's own, then the value bytes laid out as the table
// description's record data.
#pragma once

#include <utility>
#include <vector>

#include "util/platform/VJTypes.h"

namespace vj {

class CNAQBRecord {
 public:
  CNAQBRecord(u32 nTailleEntete, std::vector<u8> tabOctets)
      : m_tabOctets(std::move(tabOctets)),
        m_nTailleEntete(nTailleEntete <= m_tabOctets.size() ? nTailleEntete : static_cast<u32>(m_tabOctets.size())) {}

  const u8* pbyGetValues() const { return m_tabOctets.data() + m_nTailleEntete; }
  u32 nGetTotalSize() const { return static_cast<u32>(m_tabOctets.size()); }
  u32 nGetHeaderSize() const { return m_nTailleEntete; }

 private:
  std::vector<u8> m_tabOctets;
  u32 m_nTailleEntete;
};

}  // namespace vj

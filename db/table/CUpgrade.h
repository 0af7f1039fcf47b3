// CUpgrade: the options of a structure upgrade of a table's files. So far
// what the files ask of it: whether the upgrade forces the analysis and
// table identifiers of the description into the files, and whether the new
// table gets new automatic identifiers. The upgrade itself comes with the
// table kinds of the engine.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

class CUpgrade {
 public:
  static constexpr u32 kOPTION_GUID_ANALYSE = 0x4;
  static constexpr u32 kOPTION_GUID_TABLE = 0x8;

  explicit CUpgrade(u32 nOptions = 0, int nRangIdAuto = -1) : m_nOptions(nOptions), m_nRangIdAuto(nRangIdAuto) {}

  bool bForceAnalysisGUID() const { return (m_nOptions & kOPTION_GUID_ANALYSE) != 0; }
  bool bForceTableGUID() const { return (m_nOptions & kOPTION_GUID_TABLE) != 0; }
  // The rank of the automatic identifier item is 0 or more.
  bool bNewTableWithNewIDAuto() const { return m_nRangIdAuto >= 0; }

 private:
  u32 m_nOptions;
  int m_nRangIdAuto;
};

}  // namespace vj

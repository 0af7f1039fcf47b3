// CUpgrade: the options and the plan of a structure upgrade of a table's
// files: whether the upgrade forces the analysis and table identifiers of
// the description into the files, whether the new table gets new automatic
// identifiers, what must be redone (header, records, index, memos; each
// step is recorded once however often it is asked) and which old item each
// new item comes from. The upgrade itself comes with the table kinds of
// the engine.
#pragma once

#include <utility>
#include <vector>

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
  int nGetNewIDAutoIndex() const { return m_nRangIdAuto; }

  // ---- The plan.
  // The new item at a physical index comes from the old one at another.
  void xUpgradeItem(int nNouveau, int nAncien) { m_tabItems.emplace_back(nNouveau, nAncien); }
  const std::vector<std::pair<int, int>>& tabGetItems() const { return m_tabItems; }
  void UpgradeHeader() { m_nEtapes |= kETAPE_ENTETE; }
  void UpgradeRecord() { m_nEtapes |= kETAPE_ENREGISTREMENTS; }
  void UpgradeIndex() { m_nEtapes |= kETAPE_INDEX; }
  void UpgradeMemo() { m_nEtapes |= kETAPE_MEMOS; }
  // The automatic identifier item at that physical index starts again.
  void NewTableWithNewIDAuto(int nIndice) { m_nRangIdAuto = nIndice; }
  static constexpr u32 kETAPE_ENTETE = 0x1;
  static constexpr u32 kETAPE_ENREGISTREMENTS = 0x2;
  static constexpr u32 kETAPE_INDEX = 0x4;
  static constexpr u32 kETAPE_MEMOS = 0x8;
  u32 nGetSteps() const { return m_nEtapes; }

 private:
  u32 m_nOptions;
  int m_nRangIdAuto;
  u32 m_nEtapes = 0;
  std::vector<std::pair<int, int>> m_tabItems;
};

}  // namespace vj

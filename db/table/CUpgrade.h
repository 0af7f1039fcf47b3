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
  // Full-text indexes again (the header too); the null support, the
  // spaces of padded texts added or removed, and a change of file name.
  void UpgradeFTX() { m_nEtapes |= kETAPE_TEXTE_INTEGRAL | kETAPE_ENTETE; }
  void UpgradeNullSupport() { m_nEtapes |= kETAPE_NULL; }
  void SetAddSpace() { m_nEtapes |= kETAPE_AJOUT_ESPACES; }
  void SetDeleteSpace() { m_nEtapes |= kETAPE_RETRAIT_ESPACES; }
  void SetNameChange() { m_nEtapes |= kETAPE_NOM; }
  // What the old and the new tables hold.
  void OldTableWithIndex() { m_nPossede |= kA_ANCIENNE_INDEX; }
  void NewTableWithIndex() { m_nPossede |= kA_NOUVELLE_INDEX; }
  void NewTableWithIndexMmo() { m_nPossede |= kA_NOUVELLE_INDEX_MEMO; }
  void NewTableWithFTMmo() { m_nPossede |= kA_NOUVELLE_FT_MEMO; }
  void OldTableWithFTIndex() { m_nPossede |= kA_ANCIENNE_FT; }
  void NewTableWithFTIndex() { m_nPossede |= kA_NOUVELLE_FT; }
  void OldTableWithMemo() { m_nPossede |= kA_ANCIENNE_MEMO; }
  void NewTableWithMemo() { m_nPossede |= kA_NOUVELLE_MEMO; }
  static constexpr u32 kA_ANCIENNE_INDEX = 0x1;
  static constexpr u32 kA_NOUVELLE_INDEX = 0x2;
  static constexpr u32 kA_NOUVELLE_INDEX_MEMO = 0x4;
  static constexpr u32 kA_NOUVELLE_FT_MEMO = 0x8;
  static constexpr u32 kA_ANCIENNE_FT = 0x10;
  static constexpr u32 kA_NOUVELLE_FT = 0x20;
  static constexpr u32 kA_ANCIENNE_MEMO = 0x40;
  static constexpr u32 kA_NOUVELLE_MEMO = 0x80;
  u32 nGetHeld() const { return m_nPossede; }
  // An older generation may replace a newer one.
  static constexpr u32 kOPTION_RETOUR_ARRIERE = 0x10;
  bool bRollbackAllowed() const { return (m_nOptions & kOPTION_RETOUR_ARRIERE) != 0; }
  bool bUpgradeRecord() const { return (m_nEtapes & kETAPE_ENREGISTREMENTS) != 0; }
  bool bUpgradeMemo() const { return (m_nEtapes & kETAPE_MEMOS) != 0; }
  // The index mark, or an identifier forced into the files.
  bool bUpgradeIndex() const {
    return (m_nEtapes & kETAPE_INDEX) != 0 || (m_nOptions & (kOPTION_GUID_ANALYSE | kOPTION_GUID_TABLE)) != 0;
  }
  // Whether the new and the old tables have a password (a method-3 cipher
  // with the variant flag is none without one).
  bool bNewPasswordProtected() const { return m_bMotDePasseNouveau; }
  bool bOldPasswordProtected() const { return m_bMotDePasseAncien; }
  void SetPasswordProtected(bool bAncienne, bool bNouvelle) {
    m_bMotDePasseAncien = bAncienne;
    m_bMotDePasseNouveau = bNouvelle;
  }
  // Before and after the plan is built: a password that changes rewrites
  // the index and the memos; at the end a record or index step implies the
  // header, a memo step the records and the header.
  void CheckOption() {
    if (m_bMotDePasseAncien != m_bMotDePasseNouveau) m_nEtapes |= kETAPE_INDEX | kETAPE_MEMOS;
  }
  void EndOfBuild() {
    if ((m_nEtapes & kETAPE_MEMOS) != 0) m_nEtapes |= kETAPE_ENREGISTREMENTS;
    if ((m_nEtapes & (kETAPE_ENREGISTREMENTS | kETAPE_INDEX | kETAPE_TEXTE_INTEGRAL)) != 0) m_nEtapes |= kETAPE_ENTETE;
  }
  static constexpr u32 kETAPE_TEXTE_INTEGRAL = 0x10;
  static constexpr u32 kETAPE_NULL = 0x20;
  static constexpr u32 kETAPE_AJOUT_ESPACES = 0x40;
  static constexpr u32 kETAPE_RETRAIT_ESPACES = 0x80;
  static constexpr u32 kETAPE_NOM = 0x100;
  static constexpr u32 kETAPE_ENTETE = 0x1;
  static constexpr u32 kETAPE_ENREGISTREMENTS = 0x2;
  static constexpr u32 kETAPE_INDEX = 0x4;
  static constexpr u32 kETAPE_MEMOS = 0x8;
  u32 nGetSteps() const { return m_nEtapes; }

 private:
  u32 m_nOptions;
  int m_nRangIdAuto;
  u32 m_nEtapes = 0;
  u32 m_nPossede = 0;
  bool m_bMotDePasseAncien = false;
  bool m_bMotDePasseNouveau = false;
  std::vector<std::pair<int, int>> m_tabItems;
};

}  // namespace vj

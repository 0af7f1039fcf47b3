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
  void UpgradeFullText() { m_nEtapes |= kETAPE_TEXTE_INTEGRAL | kETAPE_ENTETE; }
  void UpgradeNullSupport() { m_nEtapes |= kETAPE_NULL; }
  void AddSpaces() { m_nEtapes |= kETAPE_AJOUT_ESPACES; }
  void RemoveSpaces() { m_nEtapes |= kETAPE_RETRAIT_ESPACES; }
  void SetNameChange() { m_nEtapes |= kETAPE_NOM; }
  // What the old and the new tables hold.
  void SetHasKeys(bool bAncienne, bool bNouvelle) { __Possede(kA_CLES, bAncienne, bNouvelle); }
  void SetHasFullText(bool bAncienne, bool bNouvelle) { __Possede(kA_TEXTE_INTEGRAL, bAncienne, bNouvelle); }
  void SetHasMemos(bool bAncienne, bool bNouvelle) { __Possede(kA_MEMOS, bAncienne, bNouvelle); }
  void SetIndexedMemo() { m_nPossede |= kA_MEMO_INDEXE; }
  void SetFullTextIndexedMemo() { m_nPossede |= kA_MEMO_TEXTE_INTEGRAL; }
  static constexpr u32 kA_CLES = 0x1;            // old; the new one's bit is shifted by 8
  static constexpr u32 kA_TEXTE_INTEGRAL = 0x2;
  static constexpr u32 kA_MEMOS = 0x4;
  static constexpr u32 kA_MEMO_INDEXE = 0x10000;
  static constexpr u32 kA_MEMO_TEXTE_INTEGRAL = 0x20000;
  u32 nGetHeld() const { return m_nPossede; }
  // An older generation may replace a newer one.
  bool bAllowRollback() const { return (m_nOptions & kOPTION_RETOUR_ARRIERE) != 0; }
  static constexpr u32 kOPTION_RETOUR_ARRIERE = 0x10;
  // Whether the new and the old tables have a password (a method-3 cipher
  // with the variant flag is none without one).
  bool bNewPasswordProtected() const { return m_bMotDePasseNouveau; }
  bool bOldPasswordProtected() const { return m_bMotDePasseAncien; }
  void SetPasswordProtected(bool bAncienne, bool bNouvelle) {
    m_bMotDePasseAncien = bAncienne;
    m_bMotDePasseNouveau = bNouvelle;
  }
  // Before and after the plan is built: the options are consistent, and a
  // record or memo step implies the header (a memo step the records too).
  void CheckOption() {}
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
  void __Possede(u32 n, bool bAncienne, bool bNouvelle) {
    m_nPossede |= (bAncienne ? n : 0) | (bNouvelle ? n << 8 : 0);
  }
  std::vector<std::pair<int, int>> m_tabItems;
};

}  // namespace vj

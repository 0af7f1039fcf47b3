// CUpgrade: the plan and the file bookkeeping of one structure upgrade of
// a local data file: the caller's options, the old and new file names,
// extensions and passwords, what has to be redone (header, records, index,
// full-text index, memos, null support; each step is recorded once however
// often it is asked), which old item each new item comes from, the counter
// of a new automatic identifier, and the journal files of the old file,
// kept open to be moved into a backup or deleted once the upgrade is over.
//
// A step implies the header (and a memo step the records): the marks are
// kept as asked and folded together when the build ends, and the readers
// answer as folded at any time.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "util/any/CAny.h"
#include "util/files/CDiskFile.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CDataAccess;

class CUpgrade {
 public:
  // Options: the new password forced, an older generation may replace a
  // newer one, the analysis and the table identifiers of the description
  // forced into the files, a whole number past the range of the integer
  // item it goes into failing the upgrade (the conversion would keep its
  // low bits). Other bits are kept and not read.
  static constexpr u32 kOPTION_MOT_DE_PASSE = 0x1;
  static constexpr u32 kOPTION_RETOUR_ARRIERE = 0x2;
  static constexpr u32 kOPTION_GUID_ANALYSE = 0x4;
  static constexpr u32 kOPTION_GUID_TABLE = 0x8;
  static constexpr u32 kOPTION_ENTIERS_DANS_PLAGE = 0x100;

  explicit CUpgrade(u32 nOptions = 0, int nRangIdAuto = -1);
  ~CUpgrade();
  CUpgrade(const CUpgrade&) = delete;
  CUpgrade& operator=(const CUpgrade&) = delete;

  // ---- Options and names.
  void SetOption(u32 nOptions) { m_nOptions = nOptions; }
  u32 nGetOptions() const { return m_nOptions; }
  bool bForcePassword() const { return (m_nOptions & kOPTION_MOT_DE_PASSE) != 0; }
  bool bRollbackAllowed() const { return (m_nOptions & kOPTION_RETOUR_ARRIERE) != 0; }
  bool bForceAnalysisGUID() const { return (m_nOptions & kOPTION_GUID_ANALYSE) != 0; }
  bool bForceTableGUID() const { return (m_nOptions & kOPTION_GUID_TABLE) != 0; }
  bool bIntegersInRange() const { return (m_nOptions & kOPTION_ENTIERS_DANS_PLAGE) != 0; }
  // Names are paths without extension; an empty extension is ".fic"; a
  // null password stores none.
  void xSetOldName(const wchar_t* pszNom, const wchar_t* pszExtension, const wchar_t* pszPassword, bool bProtege);
  void xSetNewName(const wchar_t* pszNom, const wchar_t* pszExtension, const wchar_t* pszPassword);
  const wchar_t* pzGetOldName() const { return m_sAncienNom.c_str(); }
  const wchar_t* pzGetNewName() const { return m_sNouveauNom.c_str(); }
  const wchar_t* pzGetOldExtension() const { return m_sAncienneExtension.c_str(); }
  const wchar_t* pzGetNewExtension() const { return m_sNouvelleExtension.c_str(); }
  const wchar_t* pzGetOldPassword() const { return m_bAncienMotDePasse ? m_sAncienMotDePasse.c_str() : nullptr; }
  const wchar_t* pzGetNewPassword() const { return m_bNouveauMotDePasse ? m_sNouveauMotDePasse.c_str() : nullptr; }
  // Old and new name (and extension) exchanged; passwords stay.
  void SwapNames();
  // Keep the previous files under the new name; a path given makes its
  // directory part the backup directory.
  void SetBackup(bool bBackup, const wchar_t* pszChemin);
  bool bBackup() const { return m_bBackup; }
  const wchar_t* pszGetBackupDirectory() const { return m_sRepertoireBackup.c_str(); }

  // ---- Passwords.
  bool bOldPasswordProtected() const { return m_bAncienProtege; }
  // With the password forced: a non-empty new password; else the old
  // file's protection.
  bool bNewPasswordProtected() const;

  // ---- The plan.
  // The new item at a physical index comes from the old one at another.
  void xUpgradeItem(int nNouveau, int nAncien) { m_tabItems.emplace_back(nNouveau, nAncien); }
  const std::vector<std::pair<int, int>>& tabGetItems() const { return m_tabItems; }
  int nGetNbItemToCopy() const { return static_cast<int>(m_tabItems.size()); }
  int nGetOldItem(int i) const { return m_tabItems[static_cast<std::size_t>(i)].second; }
  int nGetNewItem(int i) const { return m_tabItems[static_cast<std::size_t>(i)].first; }
  void UpgradeHeader() { m_nEtapes |= kETAPE_ENTETE; }
  void UpgradeRecord() { m_nEtapes |= kETAPE_ENREGISTREMENTS; }
  void UpgradeIndex() { m_nEtapes |= kETAPE_INDEX; }
  void UpgradeMemo() { m_nEtapes |= kETAPE_MEMOS; }
  void UpgradeFTX() { m_nEtapes |= kETAPE_TEXTE_INTEGRAL | kETAPE_ENTETE; }
  void UpgradeNullSupport() { m_nEtapes |= kETAPE_NULL; }
  void SetAddSpace() { m_nEtapes |= kETAPE_AJOUT_ESPACES; }
  void SetDeleteSpace() { m_nEtapes |= kETAPE_RETRAIT_ESPACES; }
  void SetNameChange() { m_nEtapes |= kETAPE_NOM; }
  bool bUpgradeHeader() const {
    return (m_nEtapes & (kETAPE_ENTETE | kETAPE_ENREGISTREMENTS | kETAPE_INDEX | kETAPE_MEMOS |
                         kETAPE_TEXTE_INTEGRAL)) != 0;
  }
  bool bUpgradeRecord() const { return (m_nEtapes & (kETAPE_ENREGISTREMENTS | kETAPE_MEMOS | kETAPE_NULL)) != 0; }
  bool bUpgradeNullSupport() const { return (m_nEtapes & kETAPE_NULL) != 0; }
  bool bAddSpace() const { return (m_nEtapes & kETAPE_AJOUT_ESPACES) != 0; }
  bool bDeleteSpace() const { return (m_nEtapes & kETAPE_RETRAIT_ESPACES) != 0; }
  bool bNameChanged() const { return (m_nEtapes & kETAPE_NOM) != 0; }
  // The mark, or an identifier forced into the files.
  bool bUpgradeIndex() const { return (m_nEtapes & kETAPE_INDEX) != 0 || bGUIDForce(); }
  bool bUpgradeFTX() const { return (m_nEtapes & kETAPE_TEXTE_INTEGRAL) != 0 || bGUIDForce(); }
  bool bUpgradeMemo() const { return (m_nEtapes & kETAPE_MEMOS) != 0 || bGUIDForce(); }
  // The automatic identifier item at that physical index is new: records
  // get the counter, from 1.
  void NewTableWithNewIDAuto(int nIndice) { m_nRangIdAuto = nIndice; }
  bool bNewTableWithNewIDAuto() const { return m_nRangIdAuto >= 0; }
  int nGetNewTableIDAutoRank() const { return m_nRangIdAuto; }
  int nGetNewIDAutoIndex() const { return m_nRangIdAuto; }
  CAny* pclGetIDAuto() { return &m_clIdAuto; }
  void IncIDAuto();
  // With the password forced and an old password missing or different:
  // header, records, index and memos.
  void CheckOption();
  // Folds the marks (a step implies the header, a memo step the records);
  // with the extra rebuild flag, a memo key or a full-text memo rebuilt
  // rewrites the records and the memos too.
  void EndOfBuild();
  bool bExtraRebuild() const { return m_bReconstructionSupplementaire; }

  // ---- What the old and the new tables hold.
  void OldTableWithIndex() { m_nPossede |= kA_ANCIENNE_INDEX; }
  void NewTableWithIndex() { m_nPossede |= kA_NOUVELLE_INDEX; }
  void NewTableWithIndexMmo() { m_nPossede |= kA_NOUVELLE_INDEX_MEMO; }
  void NewTableWithFTMmo() { m_nPossede |= kA_NOUVELLE_FT_MEMO; }
  void OldTableWithFTIndex() { m_nPossede |= kA_ANCIENNE_FT; }
  void NewTableWithFTIndex() { m_nPossede |= kA_NOUVELLE_FT; }
  void OldTableWithMemo() { m_nPossede |= kA_ANCIENNE_MEMO; }
  void NewTableWithMemo() { m_nPossede |= kA_NOUVELLE_MEMO; }
  bool bOldTableWithIndex() const { return (m_nPossede & kA_ANCIENNE_INDEX) != 0; }
  bool bNewTableWithIndex() const { return (m_nPossede & kA_NOUVELLE_INDEX) != 0; }
  bool bNewTableWithIndexMmo() const { return (m_nPossede & kA_NOUVELLE_INDEX_MEMO) != 0; }
  bool bNewTableWithFTMmo() const { return (m_nPossede & kA_NOUVELLE_FT_MEMO) != 0; }
  bool bOldTableWithFTIndex() const { return (m_nPossede & kA_ANCIENNE_FT) != 0; }
  bool bNewTableWithFTIndex() const { return (m_nPossede & kA_NOUVELLE_FT) != 0; }
  bool bOldTableWithMemo() const { return (m_nPossede & kA_ANCIENNE_MEMO) != 0; }
  bool bNewTableWithMemo() const { return (m_nPossede & kA_NOUVELLE_MEMO) != 0; }
  static constexpr u32 kA_ANCIENNE_INDEX = 0x1;
  static constexpr u32 kA_NOUVELLE_INDEX = 0x2;
  static constexpr u32 kA_NOUVELLE_INDEX_MEMO = 0x4;
  static constexpr u32 kA_NOUVELLE_FT_MEMO = 0x8;
  static constexpr u32 kA_ANCIENNE_FT = 0x10;
  static constexpr u32 kA_NOUVELLE_FT = 0x20;
  static constexpr u32 kA_ANCIENNE_MEMO = 0x40;
  static constexpr u32 kA_NOUVELLE_MEMO = 0x80;
  u32 nGetHeld() const { return m_nPossede; }

  // The marks as asked (before EndOfBuild folds them).
  static constexpr u32 kETAPE_ENTETE = 0x1;
  static constexpr u32 kETAPE_ENREGISTREMENTS = 0x2;
  static constexpr u32 kETAPE_INDEX = 0x4;
  static constexpr u32 kETAPE_MEMOS = 0x8;
  static constexpr u32 kETAPE_TEXTE_INTEGRAL = 0x10;
  static constexpr u32 kETAPE_NULL = 0x20;
  static constexpr u32 kETAPE_AJOUT_ESPACES = 0x40;
  static constexpr u32 kETAPE_RETRAIT_ESPACES = 0x80;
  static constexpr u32 kETAPE_NOM = 0x100;
  u32 nGetSteps() const { return m_nEtapes; }

  // ---- Files (CUpgrade.cpp).
  // Opens the save table files of a journaled old file (its description's
  // log method not 0): the save table's directory is the description's
  // save-table path ("." without one) taken from the data file's directory
  // when relative; its name the data file's name followed by "JNL" with the
  // description's extension, then ".ndx" and ".mmo" when they exist. An
  // open that fails propagates.
  void xPrepareJNLBackup(CDataAccess* pclAncien, const wchar_t* pszFichier);
  // Moves the journal files into the journal backup directory of the path
  // given (resolved against the data file's directory), under
  // "<name>JNL_YYYYMMDD_HHMMSS" in UTC; true without journal files. A move
  // that fails puts back the files already moved; false then, the error
  // in pclErreur when given.
  bool xbBackupJNL(const wchar_t* pszBackup, const wchar_t* pszFichier, CXError* pclErreur = nullptr);
  // Deletes the journal files; true without them; false when the save
  // table stays (its index and memo are deleted whatever happens).
  bool xbDeleteJNL(CXError* pclErreur = nullptr);
  // The journal files found (empty when none).
  const std::wstring& sGetJNLFile() const { return m_sJnlFic; }
  // Puts the upgraded files in place: after a rewrite the two sets are
  // exchanged (the old name then holds the upgraded files), and without a
  // backup the previous ones, now under the new name, are deleted; after
  // an upgrade in place the index or full-text file the new table no
  // longer has is deleted.
  void xTransferFiles();
  // Once the files are in place under the old name: moves the set to the
  // name given (a path without extension; an empty extension is ".fic"),
  // with the index, full-text and memo files the new table has (see
  // CTableQB::xMoveSet).
  void xMoveToName(const wchar_t* pszNom, const wchar_t* pszExtension);

 private:
  bool bGUIDForce() const { return (m_nOptions & (kOPTION_GUID_ANALYSE | kOPTION_GUID_TABLE)) != 0; }
  void __CloseJNL();

  u32 m_nOptions;
  bool m_bBackup = false;
  std::wstring m_sNouveauNom;
  std::wstring m_sNouvelleExtension;
  std::wstring m_sNouveauMotDePasse;
  bool m_bNouveauMotDePasse = false;
  std::wstring m_sAncienNom;
  std::wstring m_sAncienneExtension;
  std::wstring m_sAncienMotDePasse;
  bool m_bAncienMotDePasse = false;
  u32 m_nEtapes = 0;
  bool m_bAncienProtege = false;
  // Set by nothing in the engine.
  bool m_bReconstructionSupplementaire = false;
  std::wstring m_sRepertoireBackup;
  CAny m_clIdAuto;
  int m_nRangIdAuto;
  std::vector<std::pair<int, int>> m_tabItems;  // {new physical index, old physical index}
  u32 m_nPossede = 0;
  // The save table files of the old file, and their paths.
  CDiskFile m_clJnlFic;
  CDiskFile m_clJnlNdx;
  CDiskFile m_clJnlMmo;
  std::wstring m_sJnlFic;
  std::wstring m_sJnlNdx;
  std::wstring m_sJnlMmo;
};

// Makes the directory part of a backup path when it does not exist; a
// failed creation raises its error.
class CTableUpgrader {
 public:
  static void xUpgrade_CreateBackupDirectory(void* pIgnore, const wchar_t* pszChemin);
};

}  // namespace vj

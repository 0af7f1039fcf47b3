// The upgrade plan's rules and its files: the journal files of the old
// file moved into a time-stamped backup or deleted, and the upgraded set
// put in place of the old one.
#include "db/table/CUpgrade.h"

#include <ctime>
#include <string>
#include <utility>

#include "db/access/CDataAccess.h"
#include "db/files/QBMiscNomsFichiers.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/table/CTableQB.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tables/CTableDesc.h"
#include "util/files/CDiskFileNoms.h"
#include "util/files/CDiskFileRecherche.h"
#include "util/strings/CTString.h"
#include "util/values/CXTime.h"

namespace vj {

namespace {

// Both numbers are only handed to QBAddReferenceIE when a backup directory cannot be made; they
// tag the error and steer nothing else.
constexpr unsigned int kUPG_SOURCE = 141;
constexpr unsigned int kUPG_POINT_REPERTOIRE = 2;

// The directory part of a path, its slash kept (empty without one).
std::wstring sUpgDossier(const std::wstring& s) {
  // Either separator counts, and the last one wins: "data/clients" gives "data/", while "clients"
  // gives an empty string.
  const std::size_t n = s.find_last_of(L"/\\");
  return n == std::wstring::npos ? std::wstring() : s.substr(0, n + 1);
}

// The file name of a path without its directory and extension.
std::wstring sUpgNomSeul(const std::wstring& s) {
  // The directory is cut first, so that a dot in a directory name is never taken for the
  // extension. Only the last dot counts, and one in first place is kept: "a.b/clients.old.fic"
  // gives "clients.old", and ".fic" stays ".fic".
  const std::size_t nDebut = s.find_last_of(L"/\\");
  std::wstring sNom = nDebut == std::wstring::npos ? s : s.substr(nDebut + 1);
  const std::size_t nPoint = sNom.rfind(L'.');
  if (nPoint != std::wstring::npos && nPoint != 0) sNom.resize(nPoint);
  return sNom;
}

bool bUpgAbsolu(const std::wstring& s) { return !s.empty() && (s[0] == L'/' || s[0] == L'\\'); }

// An empty path stays empty: a slash added to it would turn a relative name appended later into
// one at the root.
std::wstring sUpgAvecSlash(std::wstring s) {
  if (!s.empty() && s.back() != L'/' && s.back() != L'\\') s += L'/';
  return s;
}

// A backup path resolved against the directory of the reference path,
// ending with a separator.
// Empty when it cannot be made.
std::wstring sUpgCheminSauvegardeJournal(const wchar_t* pszBackup, const wchar_t* pszReference) {
  // A null or empty backup path becomes ".", so the table manager always gets a path to resolve.
  std::wstring s = pszBackup != nullptr && *pszBackup != 0 ? pszBackup : L".";
  std::wstring sChemin;
  if (!CTableManager::sGetLogBackupFullPath(&sChemin, s.c_str(), pszReference)) return {};
  return sChemin;
}

}  // namespace

CUpgrade::CUpgrade(u32 nOptions, int nRangIdAuto) : m_nOptions(nOptions), m_nRangIdAuto(nRangIdAuto) {
  // The type is set before the value is written, because the write goes straight into the item's
  // storage as a long long. The counter starts at 1, the first identifier given out.
  m_clIdAuto.__SetType(9);
  *static_cast<long long*>(m_clIdAuto.pGetValeur()) = 1;
}

CUpgrade::~CUpgrade() { __CloseJNL(); }

// The destructor runs this for plans that never opened a journal file too, so closing has to be
// harmless on an unopened file.
void CUpgrade::__CloseJNL() {
  m_clJnlFic.Close();
  m_clJnlNdx.Close();
  m_clJnlMmo.Close();
}

// ---- Options and names.

void CUpgrade::xSetOldName(const wchar_t* pszNom, const wchar_t* pszExtension, const wchar_t* pszPassword,
                           bool bProtege) {
  m_sAncienNom = pszNom != nullptr ? pszNom : L"";
  m_sAncienneExtension = pszExtension != nullptr && *pszExtension != 0 ? pszExtension : L".fic";
  // Null and empty differ: an empty password counts as given, and the getter then returns ""
  // instead of null. A null one leaves the flag and the text as they were.
  if (pszPassword != nullptr) {
    m_sAncienMotDePasse = pszPassword;
    m_bAncienMotDePasse = true;
  }
  m_bAncienProtege = bProtege;
}

void CUpgrade::xSetNewName(const wchar_t* pszNom, const wchar_t* pszExtension, const wchar_t* pszPassword) {
  m_sNouveauNom = pszNom != nullptr ? pszNom : L"";
  m_sNouvelleExtension = pszExtension != nullptr && *pszExtension != 0 ? pszExtension : L".fic";
  if (pszPassword != nullptr) {
    m_sNouveauMotDePasse = pszPassword;
    m_bNouveauMotDePasse = true;
  }
}

void CUpgrade::SwapNames() {
  std::swap(m_sAncienNom, m_sNouveauNom);
  std::swap(m_sAncienneExtension, m_sNouvelleExtension);
}

void CUpgrade::SetBackup(bool bBackup, const wchar_t* pszChemin) {
  m_bBackup = bBackup;
  // "save/clients" stores "save/", and a bare "clients" stores an empty directory. A null or empty
  // path keeps the directory set before.
  if (pszChemin != nullptr && *pszChemin != 0) m_sRepertoireBackup = sUpgDossier(pszChemin);
}

bool CUpgrade::bNewPasswordProtected() const {
  if (bForcePassword()) return m_bNouveauMotDePasse && !m_sNouveauMotDePasse.empty();
  return m_bAncienProtege;
}

// ---- The plan.

void CUpgrade::IncIDAuto() {
  long long ll = 0;
  // A value that cannot be read as an integer counts as 0, so the counter goes on from 1.
  if (m_clIdAuto.nGetINT_64(&ll) != 0) ll = 0;
  m_clIdAuto.__SetType(9);
  *static_cast<long long*>(m_clIdAuto.pGetValeur()) = ll + 1;
}

void CUpgrade::CheckOption() {
  if (!bForcePassword()) return;
  // The rewrite is skipped only when both passwords were given and are equal; one missing on
  // either side is enough to mark the steps.
  if (!m_bAncienMotDePasse || !m_bNouveauMotDePasse || m_sAncienMotDePasse != m_sNouveauMotDePasse)
    m_nEtapes |= kETAPE_ENTETE | kETAPE_ENREGISTREMENTS | kETAPE_INDEX | kETAPE_MEMOS;
}

void CUpgrade::EndOfBuild() {
  if (m_bReconstructionSupplementaire &&
      ((bNewTableWithIndexMmo() && bUpgradeIndex()) || (bNewTableWithFTMmo() && bUpgradeFTX())))
    m_nEtapes |= kETAPE_ENTETE | kETAPE_ENREGISTREMENTS | kETAPE_MEMOS;
  // The records marks must be added before the header test below, which relies on them. A memo
  // mark alone, 0x8, becomes 0xA here and 0xB at the end; a null-support mark, 0x20, becomes 0x22
  // and then 0x23.
  if ((m_nEtapes & kETAPE_MEMOS) != 0) m_nEtapes |= kETAPE_ENREGISTREMENTS;
  if ((m_nEtapes & kETAPE_NULL) != 0) m_nEtapes |= kETAPE_ENREGISTREMENTS;
  if ((m_nEtapes & (kETAPE_ENREGISTREMENTS | kETAPE_INDEX | kETAPE_TEXTE_INTEGRAL)) != 0) m_nEtapes |= kETAPE_ENTETE;
}

// ---- Journal files.

void CUpgrade::xPrepareJNLBackup(CDataAccess* pclAncien, const wchar_t* pszFichier) {
  const CTableDesc* pclDesc = pclAncien != nullptr ? pclAncien->pclGetTableDesc() : nullptr;
  if (pclDesc == nullptr || pclDesc->eGetLogMethod() == 90) return;
  // Files and paths of an earlier call are dropped first, since the same three members are opened
  // again below.
  __CloseJNL();
  m_sJnlFic.clear();
  m_sJnlNdx.clear();
  m_sJnlMmo.clear();
  const std::wstring sFichier = pszFichier != nullptr ? pszFichier : L"";
  std::wstring sDossier = pclDesc->pszGetSaveTablePath();
  if (sDossier.empty()) sDossier = L".";
  // With the data file "data/clients.fic" and the save path "jnl", the directory becomes
  // "data/jnl", and the name is built from "clientsJNL".
  if (!bUpgAbsolu(sDossier)) sDossier = sUpgDossier(sFichier) + sDossier;
  // The save table's files as the journal names them on disk.
  const std::wstring sBase = sUpgAvecSlash(sDossier) + QBMISC_sDataFileName(sUpgNomSeul(sFichier) + L"JNL");
  const std::wstring sFic = CTableQB::BuildFICName(sBase.c_str(), pclDesc->pszGetExtension());
  // The save table decides for the whole set: without it the paths stay empty, which the backup
  // and the deletion both read as nothing to do.
  if (!CDiskFileNoms::bExist(sFic.c_str())) return;
  m_clJnlFic.xOpen(sFic.c_str(), IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_EXCLUSIF, IXStream::CREATE_OUVRE,
                   IXStream::FLAG_AUCUN, nullptr);
  // The path is recorded only once the open has succeeded, so a throwing open leaves no name
  // behind for a file that is not held.
  m_sJnlFic = sFic;
  const std::pair<CDiskFile*, std::wstring*> tab[] = {{&m_clJnlNdx, &m_sJnlNdx}, {&m_clJnlMmo, &m_sJnlMmo}};
  const wchar_t* const apszExt[] = {L".ndx", L".mmo"};
  for (int i = 0; i < 2; ++i) {
    const std::wstring s = sBase + apszExt[i];
    if (!CDiskFileNoms::bExist(s.c_str())) continue;
    tab[i].first->xOpen(s.c_str(), IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_EXCLUSIF,
                        IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN, nullptr);
    *tab[i].second = s;
  }
}

bool CUpgrade::xbBackupJNL(const wchar_t* pszBackup, const wchar_t* pszFichier, CXError* pclErreur) {
  if (m_sJnlFic.empty()) return true;
  const std::wstring sDossier = sUpgCheminSauvegardeJournal(pszBackup, pszFichier);
  if (!CDiskFileNoms::bExist(sDossier.c_str()) && !CDiskFileRecherche::bCreateDirectory(sDossier.c_str(), pclErreur))
    return false;
  // One stamp is taken for the three files, so that they keep a common base name in the backup.
  CXTime clMaintenant;
  clMaintenant.SetUTCTime(static_cast<long>(std::time(nullptr)));
  CTString sTampon;
  clMaintenant.GetKLTimeAAAAMMJJ_HHMMSS(sTampon);
  std::wstring sStamp = sTampon.pszGet();
  for (wchar_t& c : sStamp)
    if (c == L' ') c = L'_';
  const std::wstring sBase = sDossier + sUpgNomSeul(m_sJnlFic) + L"_" + sStamp;
  const std::size_t nPoint = m_sJnlFic.rfind(L'.');
  const std::wstring sFicCible = sBase + (nPoint != std::wstring::npos ? m_sJnlFic.substr(nPoint) : L"");
  const std::wstring sNdxCible = sBase + L".ndx";
  const std::wstring sMmoCible = sBase + L".mmo";
  // Each file is closed just before its own move, as an exclusive handle still open can block the
  // rename.
  m_clJnlFic.Close();
  // The target comes first and the source second, here and in the moves back below.
  if (!CDiskFileNoms::bMove(sFicCible.c_str(), m_sJnlFic.c_str(), pclErreur)) return false;
  bool bNdxDeplace = false;
  if (!m_sJnlNdx.empty()) {
    m_clJnlNdx.Close();
    if (!CDiskFileNoms::bMove(sNdxCible.c_str(), m_sJnlNdx.c_str(), pclErreur)) {
      // The moves back are given no error object, so pclErreur still describes the move that
      // failed. The paths are kept too, and still name the original places.
      CDiskFileNoms::bMove(m_sJnlFic.c_str(), sFicCible.c_str());
      return false;
    }
    bNdxDeplace = true;
  }
  if (!m_sJnlMmo.empty()) {
    m_clJnlMmo.Close();
    if (!CDiskFileNoms::bMove(sMmoCible.c_str(), m_sJnlMmo.c_str(), pclErreur)) {
      if (bNdxDeplace) CDiskFileNoms::bMove(m_sJnlNdx.c_str(), sNdxCible.c_str());
      CDiskFileNoms::bMove(m_sJnlFic.c_str(), sFicCible.c_str());
      return false;
    }
  }
  // Emptied paths make a later backup or deletion return true at once.
  m_sJnlFic.clear();
  m_sJnlNdx.clear();
  m_sJnlMmo.clear();
  return true;
}

bool CUpgrade::xbDeleteJNL(CXError* pclErreur) {
  if (m_sJnlFic.empty()) return true;
  m_clJnlFic.Close();
  // A failed deletion is accepted when the file is gone anyway. If it is still there, the paths
  // are kept and the index and memo are not touched, so the call can be repeated.
  if (!CDiskFileNoms::bDelete(m_sJnlFic.c_str(), pclErreur) && CDiskFileNoms::bExist(m_sJnlFic.c_str())) return false;
  m_clJnlNdx.Close();
  m_clJnlMmo.Close();
  // From here the save table no longer exists, so a failure on its index or memo is ignored.
  if (!m_sJnlNdx.empty()) CDiskFileNoms::bDelete(m_sJnlNdx.c_str());
  if (!m_sJnlMmo.empty()) CDiskFileNoms::bDelete(m_sJnlMmo.c_str());
  m_sJnlFic.clear();
  m_sJnlNdx.clear();
  m_sJnlMmo.clear();
  return true;
}

// ---- The upgraded files put in place.

void CUpgrade::xTransferFiles() {
  // This also holds for a memo or null-support mark alone, even before the marks are folded.
  if (bUpgradeRecord() || m_bReconstructionSupplementaire) {
    if (m_bBackup)
      CTableQB::xSwapFiles(this);
    else
      CTableQB::xRenameFiles(this);
    // The deletions below concern an upgrade in place only; after a rewrite the whole set has
    // already been replaced.
    return;
  }
  if (bOldTableWithIndex() && !bNewTableWithIndex()) CTableQB::DeleteIndex(this);
  if (bOldTableWithFTIndex() && !bNewTableWithFTIndex()) CTableQB::DeleteFTIndex(this);
}

void CUpgrade::xMoveToName(const wchar_t* pszNom, const wchar_t* pszExtension) {
  const wchar_t* pszExt = pszExtension != nullptr && *pszExtension != 0 ? pszExtension : L".fic";
  // The source is the old name, which holds the upgraded set by now, but the flags are those of
  // the new table because they tell which files that set has.
  CTableQB::xMoveSet(m_sAncienNom.c_str(), m_sAncienneExtension.c_str(), pszNom, pszExt, bNewTableWithIndex(),
                     bNewTableWithFTIndex(), bNewTableWithMemo());
}

void CTableUpgrader::xUpgrade_CreateBackupDirectory(void* /*pIgnore*/, const wchar_t* pszChemin) {
  if (pszChemin == nullptr || *pszChemin == 0) return;
  // Only the directory part is made: "save/clients" checks and creates "save/", and a path without
  // a separator needs nothing.
  const std::wstring sDossier = sUpgDossier(pszChemin);
  if (sDossier.empty() || CDiskFileNoms::bExist(sDossier.c_str())) return;
  _CXErrorModule7 clErreur;
  if (CDiskFileRecherche::bCreateDirectory(sDossier.c_str(), &clErreur)) return;
  QBAddReferenceIE(&clErreur, kUPG_SOURCE, kUPG_POINT_REPERTOIRE);
  xThrowError(&clErreur, 0);
}

}  // namespace vj

/*
 * Journals the writes made through one table access: images of the record go to a save table, and
 * a row in the operations table refers to them by their identifiers. xInit opens the tables that
 * the description's log method asks for and checks that the save table still matches the journaled
 * file. Each operation then runs as xLockJournal, xSaveNewRecord where there is a new image,
 * xJournal and xUnLockJournal. The new record must be handed over after the lock, because locking
 * drops any record still held.
 */
#include "db/access/CJournalSaveTable.h"

#include <unistd.h>

#include <cstring>
#include <exception>
#include <filesystem>
#include <mutex>

#include "db/access/CStatusTable.h"
#include "db/context/CContext.h"
#include "db/items/CItem.h"
#include "db/items/CRecord.h"
#include "db/manager/CNetFile.h"
#include "db/module/ErreursQB.h"
#include "db/table/CTable.h"
#include "db/tables/CTableAccess.h"
#include "db/tables/CTableDesc.h"
#include "db/tablemanager/CTableManager.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

constexpr unsigned int kJST_UNITE = 27;
constexpr unsigned int kJST_ERR_INTERNE = 71106;
constexpr unsigned int kJST_ERR_STRUCTURE = 71107;
constexpr unsigned int kJST_ERR_GUID = 71109;
constexpr unsigned int kJST_ERR_CHEMIN_DECRIT = 71110;
constexpr unsigned int kJST_ERR_CHEMIN_FICHIER = 71111;
constexpr u64 kJST_AJOUT = 64;
constexpr u64 kJST_RECHERCHE = 9;
constexpr std::size_t kJST_POSTE = 12;

// Runs f; an engine error other than 71106 becomes 71106 with it as cause.
template <class F>
void JSTRenumerote(unsigned int nPlace, F&& f) {
  // Only CXError is translated; other exceptions pass through unchanged. A 71106 is rethrown as it
  // is, so nested calls keep the innermost place instead of wrapping it again.
  try {
    f();
  } catch (const CXError& e) {
    if (e.nGetUserErrorCode() == kJST_ERR_INTERNE) throw;
    xThrowError(kJST_UNITE, nPlace, &e, kJST_ERR_INTERNE);
  }
}

// A journal directory with the description's directory mark replaced.
std::wstring sJSTSubstitue(const std::wstring& s, const CTableDesc* pclDesc) {
  // Without a substitute directory in the description, the mark stands for the current directory,
  // ".".
  return CTableDesc::sWithDirectory(
      s, pclDesc != nullptr && *pclDesc->pszGetSubstDirectory() != 0 ? pclDesc->pszGetSubstDirectory() : L".");
}

// The save path a description gives, its directory mark replaced.
std::wstring sJSTCheminDecrit(const CTableDesc* pclDesc) {
  return pclDesc != nullptr ? sJSTSubstitue(pclDesc->pszGetSaveTablePath(), pclDesc) : std::wstring();
}

// A directory as compared: absolute (a relative one taken from clBase),
// normalised, without trailing slashes.
std::filesystem::path clJSTRepertoire(const std::wstring& s, const std::filesystem::path& clBase) {
  // With the base /data/app, "..\JNL\" becomes "../JNL/", then /data/app/../JNL/, and ends as
  // /data/JNL. An empty text is taken as "." and gives the base itself. The root keeps its single
  // slash.
  std::wstring sSlashes = s;
  for (wchar_t& c : sSlashes)
    if (c == L'\\') c = L'/';
  std::filesystem::path cl(sSlashes.empty() ? L"." : sSlashes);
  if (cl.is_relative()) cl = clBase / cl;
  std::wstring sNormal = cl.lexically_normal().wstring();
  while (sNormal.size() > 1 && sNormal.back() == L'/') sNormal.pop_back();
  return sNormal;
}

// The file system decides first, so two paths that reach one directory through a link are equal.
// When it cannot tell, for instance because neither directory exists, the normalised paths are
// compared as text.
bool bJSTMemeRepertoire(const std::filesystem::path& cl1, const std::filesystem::path& cl2) {
  std::error_code ec;
  const bool b = std::filesystem::equivalent(cl1, cl2, ec);
  return ec ? cl1 == cl2 : b;
}

}  // namespace

// Gives back the reference taken by xSaveNewRecord if no operation consumed it.
CJournalSaveTable::~CJournalSaveTable() { _xFreeNewRecord(); }

// ---- Codes.

bool CJournalSaveTable::bWriteAction(u32 e) {
  // This list serves twice: _bJournalised uses it when the log method keeps writes only, and the
  // history search skips rows whose code is not in it. A code added here changes both.
  switch (e) {
    case 0: case 2: case 3: case 16: case 18: case 21: case 49: case 71: case 191: case 401: return true;
    default: return false;
  }
}

// These codes are write actions too, but no record image is kept for them: the save table is
// neither locked nor filled, and only the operations table gets a row.
bool CJournalSaveTable::bSuperFunction(u32 e) { return e == 2 || e == 49 || e == 71 || e == 191 || e == 401; }

bool CJournalSaveTable::bReadRecord(u32 e) {
  return e == 5 || e == 6 || e == 8 || e == 10 || e == 12 || e == 14 || e == 52;
}

// The journal status is read for all items ("*"), and 0 turns journaling off. Without a
// description, or without the writes-only flag, every code is journaled; with the flag, only those
// of bWriteAction.
bool CJournalSaveTable::_bJournalised(u32 eCode) const {
  if (m_pclJournalise == nullptr || m_pclJournalise->pclGetParameters() == nullptr) return false;
  if (m_pclJournalise->pclGetParameters()->nGetStatus(L"*", CStatusTable::STATUS_JOURNAL) == 0) return false;
  const CTableDesc* pclDesc = m_pclJournalise->pclGetTableDesc();
  if (pclDesc == nullptr || (pclDesc->m_nMethodeLog & kLOG_ECRITURES) == 0) return true;
  return bWriteAction(eCode);
}

// ---- Names.

std::wstring CJournalSaveTable::gxInitSaveTableName(const wchar_t* pszChemin) {
  // The directory is removed before the extension is looked for, so a dot in a directory name does
  // no harm. "C:\data\CLIENT.FIC" gives "CLIENTJNL", and "a.b.fic" gives "a.bJNL".
  std::wstring s = pszChemin != nullptr ? pszChemin : L"";
  for (wchar_t& c : s)
    if (c == L'\\') c = L'/';
  const std::size_t nSlash = s.rfind(L'/');
  if (nSlash != std::wstring::npos) s.erase(0, nSlash + 1);
  const std::size_t nPoint = s.rfind(L'.');
  if (nPoint != std::wstring::npos) s.erase(nPoint);
  return s + L"JNL";
}

i64 CJournalSaveTable::s_llAdresse(const wchar_t* pszIP) {
  if (pszIP == nullptr) return 0;
  std::wstring sChiffres;
  int nGroupes = 0;
  const wchar_t* p = pszIP;
  for (;;) {
    std::wstring sGroupe;
    while (*p >= L'0' && *p <= L'9') sGroupe += *p++;
    if (sGroupe.size() > 3) return 0;
    sChiffres += std::wstring(3 - sGroupe.size(), L'0') + sGroupe;
    ++nGroupes;
    if (*p == 0) break;
    // A point after the fourth group would open a fifth one, so it is refused here.
    if (*p != L'.' || nGroupes == 4) return 0;
    ++p;
  }
  if (nGroupes != 4) return 0;
  i64 n = 0;
  for (wchar_t c : sChiffres) n = n * 10 + (c - L'0');
  return n;
}

// The physical name comes from the data file and the logical one from the access, so the two can
// differ although both end in "JNL".
void CJournalSaveTable::_vxInitJnlTableName() {
  wchar_t szFichier[CTable::kTAILLE_NOM] = {};
  if (m_pclJournalise != nullptr && m_pclJournalise->pclGetTable() != nullptr)
    m_pclJournalise->pclGetTable()->BuildFICName(szFichier);
  m_sNomPhysique = gxInitSaveTableName(szFichier);
  m_sNomLogique = std::wstring(m_pclJournalise != nullptr ? m_pclJournalise->pszGetName() : L"") + L"JNL";
}

void CJournalSaveTable::_vxGetFullName() {
  const CTableDesc* pclDesc = m_pclJournalise != nullptr ? m_pclJournalise->pclGetTableDesc() : nullptr;
  const CDataAccessParameters* pclParametres =
      m_pclJournalise != nullptr ? m_pclJournalise->pclGetParameters() : nullptr;
  // A path set in the access's parameters wins over the description's. _xCheckSaveTablePath later
  // compares the directory obtained with the one described.
  const wchar_t* pszParam = pclParametres != nullptr ? pclParametres->pszGetPathJNL(0) : nullptr;
  std::wstring s;
  if (pszParam != nullptr && *pszParam != 0)
    s = pszParam;
  else if (pclDesc != nullptr)
    s = pclDesc->pszGetSaveTablePath();
  s = sJSTSubstitue(s, pclDesc);
  _xSetFullName(s.empty() ? L"." : s);
}

void CJournalSaveTable::_xCheckSaveTablePath() const {
  if (m_pclJournalise == nullptr) xThrowError(kJST_UNITE, 46, kJST_ERR_INTERNE);
  const CTable* pclTable = m_pclJournalise->pclGetTable();
  // The data file's directory is made absolute from the process's current directory, and then
  // serves as the base for the save table's. A relative journal path therefore follows the data
  // file, not the process.
  const std::filesystem::path clFichier = clJSTRepertoire(
      pclTable != nullptr ? pclTable->pszGetDirectory() : L"", std::filesystem::current_path());
  const std::filesystem::path clSauvegarde = clJSTRepertoire(m_sRepertoire, clFichier);
  const std::wstring sDecrit = sJSTCheminDecrit(m_pclJournalise->pclGetTableDesc());
  // Two rules, one at a time: a described path must be the directory in use, and without one the
  // save table must lie beside the data file. Being beside the data file is not enough when the
  // description names another place.
  if (!sDecrit.empty()) {
    if (!bJSTMemeRepertoire(clSauvegarde, clJSTRepertoire(sDecrit, clFichier))) {
      // The path's own characters are 8-bit here: the message reads wide texts.
      const std::wstring sFichier = clFichier.wstring();
      xThrowError(62, 1, kJST_ERR_CHEMIN_DECRIT, sDecrit.c_str(), sFichier.c_str(), m_sNomLogique.c_str(),
                  m_pclJournalise->pszGetName());
    }
    return;
  }
  if (!bJSTMemeRepertoire(clSauvegarde, clFichier)) {
    const std::wstring sFichier = clFichier.wstring();
    const std::wstring sSauvegarde = clSauvegarde.wstring();
    xThrowError(62, 2, kJST_ERR_CHEMIN_FICHIER, sFichier.c_str(), sSauvegarde.c_str(), m_sNomLogique.c_str(),
                m_pclJournalise->pszGetName());
  }
}

const wchar_t* CJournalSaveTable::_vpszGetPassword() {
  return m_pclJournalise != nullptr ? m_pclJournalise->vpszGetPassword() : nullptr;
}

// ---- The save table's description.

void CJournalSaveTable::_vxCompleteTableDesc(CTableDesc* pclDesc) {
  JSTRenumerote(40, [&] {
    const CTableDesc* pclSource = m_pclJournalise->pclGetTableDesc();
    // The whole source description is copied first, and the names, directory and items that follow
    // replace or extend it. Moving the copy down would overwrite them.
    pclDesc->xCopyDescription(pclSource);
    std::memcpy(pclDesc->m_abyIdentifiant, pclSource->m_abyIdentifiant, sizeof pclDesc->m_abyIdentifiant);
    pclDesc->xSetLogicalName(m_sNomLogique.c_str());
    pclDesc->m_sNomPhysique = m_sNomPhysique;
    if (*pclSource->pszGetSaveTablePath() != 0) pclDesc->xSetDefaultDirectory(pclSource->pszGetSaveTablePath());
    // The save table carries a clone of the journaled description. __xCheckSourceDesc reads it
    // back from the file to detect a structure that has changed since.
    pclDesc->SetLogTable(pclSource->xpclGetClone(0, false));
    _vxAddItems(pclDesc);
    // Sizes and the key and memo tables are worked out from the items, so these calls must stay
    // after _vxAddItems.
    pclDesc->ReComputeRecordSize();
    pclDesc->__UpdateTabKey();
    pclDesc->__UpdateTabMemo();
  });
}

void CJournalSaveTable::_vxAddItems(CTableDesc* pclDesc) {
  // Rank, key index and offset run through the whole layout: the calls below advance them for the
  // fixed items, and the journaled items carry on from there. Changing the order of the calls
  // changes the layout of the file.
  int nRang = 0;
  int nCle = 0;
  u32 nOffset = 0;
  xCreateItem(pclDesc, 1, 0, L"ID_Sauvegarde", 24, 8, &nRang, &nCle, &nOffset);
  xCreateItem(pclDesc, 2, 0, L"Numero_Enregistrement", 27, 8, &nRang, &nCle, &nOffset);
  xCreateItem(pclDesc, 0, 0, L"Etat_Enregistrement", 27, 8, &nRang, &nCle, &nOffset);
  xCreateStationItems(pclDesc, &nRang, &nCle, &nOffset);
  if (!m_bItemsJournalises) return;
  // The journaled items, in the file's order: an automatic identifier
  // becomes a plain integer of its size and, like a journal key, a key
  // with duplicates. A memo's copy keeps its contents in the save table's
  // own memo file.
  for (const CItem* pclSource : m_pclJournalise->pclGetTableDesc()->tabGetItems()) {
    // Composed keys and items that are not stored have no bytes of their own to copy.
    if (!pclSource->bGetLog() || pclSource->bComposedKey() || !pclSource->bStocke()) continue;
    auto* pcl = new CItem();
    try {
      pcl->xCopyPhysicalDescription(pclSource);
      if (pclSource->m_tabDefauts.empty()) pcl->m_tabDefauts.clear();
      const bool bIdAuto = pclSource->bIsIdAuto();
      if (bIdAuto) {
        // A 4-byte identifier becomes type 5 on 4 bytes; any other size becomes type 19 on 8
        // bytes.
        pcl->xSetType(pclSource->m_nTaille == 4 ? 5 : 19);
        pcl->m_nTaille = pclSource->m_nTaille == 4 ? 4 : 8;
      }
      // The source's key settings are cleared first, so an ordinary key of the file is not a key
      // here. Only the items chosen below take a key index, which keeps the indexes consecutive.
      pcl->m_bCle = false;
      pcl->m_wCle = 0;
      pcl->m_nIndiceCle = -1;
      if (bIdAuto || pclSource->bGetLogKey()) {
        pcl->m_bCle = true;
        // The order is made ascending whatever the source's was, while its case, accent and
        // punctuation options are kept so that searches compare in the same way.
        pcl->m_wCle = static_cast<u16>(CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT |
                                       (pclSource->m_wCle & (CItem::kCLE_IGNORE_CASSE | CItem::kCLE_IGNORE_ACCENTS |
                                                             CItem::kCLE_IGNORE_PONCTUATION)));
        pcl->m_nIndiceCle = nCle++;
      }
      pcl->m_nIndicePhysique = static_cast<u16>(nRang);
      pcl->m_nIndiceLogique = static_cast<u16>(nRang);
      pcl->m_nOffset = nOffset;
      pcl->m_nOptions &= ~CItem::kOPTION_LOG_CLE;
      pclDesc->pclAddItem(pcl);
    } catch (...) {
      // The item still belongs to this loop when a step fails. The 71106 thrown here passes
      // through the wrapper of _vxCompleteTableDesc as it is.
      delete pcl;
      xThrowError(kJST_UNITE, 41, kJST_ERR_INTERNE);
    }
    ++nRang;
    // An array takes its size times its dimension: a 4-byte item of dimension 3 at offset 40 puts
    // the next one at 52.
    nOffset += static_cast<u32>(pcl->m_nTaille) * pcl->m_nDimension;
  }
}

// ---- Preparing.

void CJournalSaveTable::xInit(CTableAccess* pclJournalise, int eCreation, u32 nMasque) {
  m_pclJournalise = pclJournalise;
  m_pclContexte = pclJournalise->vpclGetContext();
  const u32 nMethode = pclJournalise->pclGetTableDesc()->m_nMethodeLog;
  // The log method's flags are negative: each one set removes a part, so a method with neither
  // keeps both images and operations.
  m_bSauvegarde = (nMethode & kLOG_SANS_SAUVEGARDE) == 0;
  m_bOperations = (nMethode & kLOG_SANS_OPERATIONS) == 0;
  if (m_bSauvegarde) {
    // Worked out before vxInit because _vxAddItems depends on it: with no item marked for the log,
    // the save table holds only its fixed and station items.
    m_bItemsJournalises = false;
    for (const CItem* pcl : pclJournalise->pclGetTableDesc()->tabGetItems())
      m_bItemsJournalises = m_bItemsJournalises || pcl->bGetLog();
    vxInit(pclJournalise, (nMasque & kMASQUE_SAUVEGARDE) != 0 ? kCREE : eCreation);
    __xCheckSourceDesc();
  } else {
    m_bInit = false;
  }
  if (m_bOperations) {
    // Opened first, since the lock below is taken on the directory of this table.
    m_clOperations.vxInit(pclJournalise, (nMasque & kMASQUE_OPERATION) != 0 ? kCREE : kOUVRE);
    // The pair's row looked up and added under the directory's lock: two
    // processes that open the journal together find one row.
    const CVerrouRepertoire clVerrou(m_clOperations.sGetDirectory());
    // Tells the identification table that its directory is already locked by this method. The mark
    // is removed on both ways out, before the lock itself ends with the block.
    m_clIdentification.SetDirectoryLocked(true);
    try {
      m_clIdentification.vxInit(pclJournalise, (nMasque & kMASQUE_IDENTIFICATION) != 0 ? kCREE : kOUVRE);
      // The identifier links the journaled file to its save table, or to none when images are not
      // kept. xJournal writes it in each operation row.
      m_llIdFichier = m_clIdentification.xllGetSaveTableId(pclJournalise->pclGetTable(),
                                                           m_bSauvegarde ? m_pclAcces->pclGetTable() : nullptr);
    } catch (...) {
      m_clIdentification.SetDirectoryLocked(false);
      throw;
    }
    m_clIdentification.SetDirectoryLocked(false);
  }
  __InitStation();
  m_bInit = true;
}

void CJournalSaveTable::__xCheckSourceDesc() {
  // The description the save table's file stores, and the journaled one
  // it keeps: the file's own, not the one this journal opened it with.
  CTableDesc* pclStockee = nullptr;
  JSTRenumerote(45, [&] {
    pclStockee = CTableManager::xpclGetExternalTableDesc(sGetFileName().c_str(),
                                                         _vpszGetPassword());
  });
  const CTableDesc* pclSource = m_pclJournalise->pclGetTableDesc();
  const CTableDesc* pclAttache = pclStockee->pclGetLogTable();
  // The file's reader marks the journaled description it keeps as a
  // journal's: its items are compared, not the file-level flags.
  const bool bMeme = pclAttache == nullptr ||
                     pclAttache->bHasSameDescriptionAs(pclSource, CTableDesc::kSAME_SANS_FICHIER, nullptr);
  const bool bMemeGUID = pclStockee->m_sGUIDTable == pclSource->m_sGUIDTable;
  // The attached description is reached through the stored one, so both comparisons come before
  // this release. Their results are kept so that the release also happens before either throw. A
  // file without an attached description passes the structure test and is judged on its GUID
  // alone.
  pclStockee->dwRelease();
  if (!bMeme) xThrowError(62, 3, kJST_ERR_STRUCTURE, m_sNomPhysique.c_str(), m_pclJournalise->pszGetName());
  if (!bMemeGUID) xThrowError(62, 4, kJST_ERR_GUID, m_pclJournalise->pszGetName(), m_sChemin.c_str());
}

void CJournalSaveTable::__InitStation() {
  // The station is the process's: one reading guards it.
  static std::mutex s_mutexStation;
  std::lock_guard<std::mutex> verrou(s_mutexStation);
  CNetFile& clNet = QBGetNetFile();
  // A station that cannot be read does not stop the journal. Name and address are cleared
  // together, even if only the address failed.
  try {
    std::string s = JNL_sEnHuitBits(clNet.xpszGetHostName());
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
    // The name is cut to 12 bytes after its trailing blanks are removed.
    if (s.size() > kJST_POSTE) s.resize(kJST_POSTE);
    m_sPoste = s;
    m_llAdresse = s_llAdresse(clNet.xpszGetHostIP());
  } catch (const CXError&) {
    m_sPoste.clear();
    m_llAdresse = 0;
  }
  char sz[261] = {};
  // readlink writes no terminator, so the text is built from the length returned. On failure the
  // application name stays empty.
  const ssize_t n = readlink("/proc/self/exe", sz, 260);
  m_sApplication.clear();
  if (n > 0) {
    std::string s(sz, static_cast<std::size_t>(n));
    for (char& c : s)
      if (c == '\\') c = '/';
    // Keeps the bare program name: "/opt/app/serveur.bin" gives "serveur".
    const std::size_t nSlash = s.rfind('/');
    if (nSlash != std::string::npos) s.erase(0, nSlash + 1);
    const std::size_t nPoint = s.rfind('.');
    if (nPoint != std::string::npos) s.erase(nPoint);
    m_sApplication = s;
  }
}

// Built once per operation, so the image before, the image after and the operation row all carry
// the same time and station.
COpInfo CJournalSaveTable::_stInitOperationInfo(u32 eCode, i64 n) const {
  COpInfo st;
  st.llNumero = n;
  st.eCode = eCode;
  st.sPoste = m_sPoste;
  st.llAdresse = m_llAdresse;
  st.sApplication = m_sApplication;
  if (m_pclContexte != nullptr) st.sPosteId = m_pclContexte->pszGetStationId();
  const CDataAccessParameters* pclParametres = m_pclJournalise->pclGetParameters();
  if (pclParametres != nullptr && pclParametres->pszGetJournalInfo() != nullptr) st.sInfo = pclParametres->pszGetJournalInfo();
  st.clHeure.InitDateCouranteUTC();
  return st;
}

// ---- Writing.

void CJournalSaveTable::xSaveNewRecord(CRecord* pcl) {
  // The new reference is taken before the old one is dropped: if the same record is handed over
  // twice, releasing first could destroy it.
  if (pcl != nullptr) pcl->dwAddRef();
  _xFreeNewRecord();
  m_pclNouveau = pcl;
}

void CJournalSaveTable::_xFreeNewRecord() {
  if (m_pclNouveau == nullptr) return;
  CRecord* pcl = m_pclNouveau;
  // The member is cleared before the release, so it never points to a record already given up.
  m_pclNouveau = nullptr;
  pcl->dwRelease();
}

i64 CJournalSaveTable::_xllSaveRecord(const CRecord* pcl, const COpInfo& st, u32 eCode) {
  i64 llId = 0;
  JSTRenumerote(42, [&] {
    if (pcl == nullptr) xThrowError(kJST_UNITE, 43, kJST_ERR_INTERNE);
    // One current record serves for every row written, so it is reset first; otherwise values of
    // the previous image could remain in items not set below.
    _xResetRecord();
    if (m_bItemsJournalises) {
      xCopyItemsByName(m_pclAcces->pclGetTableDesc(), m_pclAcces->vpclGetCurrentRecord(),
                       m_pclJournalise->pclGetTableDesc(), pcl);
      // The memos' contents, read from the journaled file when the image
      // does not hold them yet (its former blocks are freed only after the
      // journal).
      xCopyMemosByName(m_pclAcces, m_pclAcces->vpclGetCurrentRecord(), m_pclJournalise, const_cast<CRecord*>(pcl));
    }
    _xSetEntier(L"Numero_Enregistrement", static_cast<u64>(st.llNumero));
    const u8* pbyEntete = nullptr;
    u32 nEntete = 0;
    pcl->vGetHeader(&pbyEntete, &nEntete);
    // The header fills exactly 8 bytes: a 5-byte one is followed by three zeros, and a longer one
    // keeps its first 8.
    u8 abyEntete[8] = {};
    if (pbyEntete != nullptr) std::memcpy(abyEntete, pbyEntete, nEntete < 8 ? nEntete : 8u);
    _xSetOctets(L"Etat_Enregistrement", abyEntete, sizeof abyEntete);
    // The code comes from the parameter, not from st: for a modification the image before is
    // stored under kCODE_AVANT while st holds the operation's own code.
    _xSetEntier(L"ID_FonctionKL", eCode);
    _xSetTexte(L"Poste_Nom", st.sPoste);
    _xSetEntier(L"Poste_AdresseIP", static_cast<u64>(st.llAdresse));
    _xSetTexte(L"Application", st.sApplication);
    _xSetTexte(L"HPosteID", JNL_sEnHuitBits(st.sPosteId.c_str()));
    _xSetTexte(L"HJournalInfoMsg", st.sInfo ? JNL_sEnHuitBits(st.sInfo->c_str()) : std::string());
    _xSetOctets(L"Heure_Poste_Client", &st.clHeure, sizeof st.clHeure);
    llId = _xllAjoute(kJST_AJOUT);
  });
  return llId;
}

// Locks the save table, then the operations table. If the second lock fails the first is undone,
// so the caller holds either all the locks or none that this method could release.
void CJournalSaveTable::xLockJournal(u32 eCode, i64 /*n*/) {
  m_eCode = eCode;
  _xFreeNewRecord();
  const bool bSauvegarde = m_bSauvegarde && !bSuperFunction(eCode);
  if (bSauvegarde) xLockJNL();
  if (m_bOperations) {
    try {
      m_clOperations.xLockJNL();
    } catch (...) {
      if (bSauvegarde) {
        try {
          xUnLockJNL();
        } catch (...) {  // the lock's failure is the one passed on
        }
      }
      throw;
    }
  }
}

// The code must be the one given to xLockJournal, since it decides again whether the save table
// was locked.
void CJournalSaveTable::xUnLockJournal(u32 eCode, i64 /*n*/) {
  _xFreeNewRecord();
  m_eCode = 0xFFFFFFFF;
  // Both files are released; the first failure is the one passed on.
  std::exception_ptr pErreur;
  auto Libere = [&](CJournalTable& cl) {
    try {
      cl.xUnLockJNL();
    } catch (...) {
      if (!pErreur) pErreur = std::current_exception();
    }
  };
  if (m_bSauvegarde && !bSuperFunction(eCode)) Libere(*this);
  if (m_bOperations) Libere(m_clOperations);
  if (pErreur) std::rethrow_exception(pErreur);
}

void CJournalSaveTable::xJournal(u32 eCode, i64 n) {
  const COpInfo st = _stInitOperationInfo(eCode, n);
  i64 llAvant = 0;
  i64 llApres = 0;
  if (m_bSauvegarde) {
    const CRecord* pclCourant = m_pclJournalise->vpclGetCurrentRecord();
    // Without a record handed over by xSaveNewRecord, the access's current record is the new
    // image.
    const CRecord* pclNouveau = m_pclNouveau != nullptr ? m_pclNouveau : pclCourant;
    const CRecord* pclFichier = m_pclJournalise->pclGetFileRecord();
    // The identifiers stay 0 where no image exists: a creation has only the one after, a deletion
    // only the one before, and a super function neither. That test comes before the modification
    // and deletion tests, so a super function writes no image even if it would match them.
    if (bCreateNewRecord(eCode)) {
      llApres = _xllSaveRecord(pclNouveau, st, eCode);
    } else if (bSuperFunction(eCode)) {
    } else if (bModifyRecord(eCode)) {
      // The image before comes from the record as read from the file. If the two rows get
      // identifiers 501 and 502, the operation row refers to 501 and then 502.
      llAvant = _xllSaveRecord(pclFichier, st, kCODE_AVANT);
      llApres = _xllSaveRecord(pclNouveau, st, eCode);
    } else if (bDeleteRecord(eCode)) {
      llAvant = _xllSaveRecord(pclFichier, st, eCode);
    } else {
      // Any other code leaves the record unchanged, so a row already saved under this record
      // number is reused for both identifiers. The current record is saved only when the search
      // finds none.
      JSTRenumerote(44, [&] {
        m_pclAcces->xHRecherche(L"Numero_Enregistrement", &n, static_cast<int>(sizeof n), kJST_RECHERCHE, 0);
      });
      if (m_pclAcces->bGetHTrouve())
        llAvant = llApres = m_pclAcces->llHNumEnr();
      else
        llAvant = llApres = _xllSaveRecord(pclCourant, st, eCode);
    }
  }
  // Written last because it needs the identifiers of the images.
  if (m_bOperations) m_clOperations.xJournal(m_llIdFichier, st, llAvant, llApres);
  _xFreeNewRecord();
}

// A bit of the mask acts only if the log method uses that part; the identification table goes with
// the operations.
void CJournalSaveTable::xJournalRecree(u32 nMasque) {
  if (m_bSauvegarde && (nMasque & kMASQUE_SAUVEGARDE) != 0) xJnlRecree();
  if (m_bOperations) {
    if ((nMasque & kMASQUE_OPERATION) != 0) m_clOperations.xJnlRecree();
    if ((nMasque & kMASQUE_IDENTIFICATION) != 0) m_clIdentification.xJnlRecree();
  }
}

}  // namespace vj

/*
 * Builds, opens, locks and fills the journal files kept beside a journaled data file, with the
 * shared identification and operation journals as concrete kinds. Initialisation runs in one fixed
 * order, since names give the path, names and items give the description, and the path and
 * description together open an access through the context's table manager. Rows are then written
 * by resetting the access's current record, storing raw bytes in its items by name and adding it.
 * The identification journal supplies the file identifier that each operation row carries.
 * Internal failures are reported as 71106, and opening or recreating a file takes the directory
 * lock unless the caller has declared that it holds it.
 */
#include "db/access/CJournalTable.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "db/context/CContext.h"
#include "db/files/QBMiscNomsFichiers.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CRecord.h"
#include "db/manager/CNetFile.h"
#include "db/module/ErreursQB.h"
#include "db/table/CCreateParameters.h"
#include "db/table/CTable.h"
#include "db/tables/CTableAccess.h"
#include "db/tables/CTableDesc.h"
#include "db/tablemanager/CTableManager.h"
#include "util/errors/CXError.h"
#include "util/platform/CVJGUID.h"
#include "util/strings/CodePages.h"
#include "util/strings/CTString.h"
#include "util/strings/StringCompare.h"

namespace vj {

namespace {

// The data access's unit in internal references, and the journal's.
constexpr unsigned int kJNL_UNITE = 27;
constexpr unsigned int kJNL_ERR_INTERNE = 71106;
constexpr unsigned int kJNL_ERR_OUVERTURE = 71102;
// Raised when the location column of an identification row is not a text item, so that no path can
// be compared.
constexpr unsigned int kJNL_ERR_EMPLACEMENT = 71103;
constexpr unsigned int kJNL_ERR_PAS_JOURNAL = 71104;
// Raised when a save table's GUID is already recorded for a different source table.
constexpr unsigned int kJNL_ERR_GUID = 71109;
constexpr unsigned int kJNL_ERR_STRUCTURE = 72109;
constexpr int kJNL_GENRE = 2;
constexpr int kJNL_REPLICATION_AUCUNE = 2050;
constexpr u64 kJNL_RECHERCHE = 9;
constexpr u64 kJNL_AJOUT = 128;
constexpr int kJNL_PRECEDENT = 3;
constexpr int kJNL_VERROU_ECRITURE = 2;

// One column under its two names; the lookup goes from the English one to the French one only.
struct STJournalAlias {
  const wchar_t* pszAnglais;
  const wchar_t* pszFrancais;
};

// The French names must match those given to xCreateItem, because items are found by name.
// "Application" is listed although both names are equal, so that it too counts as a known alias.
constexpr STJournalAlias g_astJournalAlias[] = {
    {L"JNLFile_ID", L"ID_FichierJNL"},
    {L"Source_File_GUID", L"GUID_Fichier_Source"},
    {L"JNL_File_GUID", L"GUID_Fichier_JNL"},
    {L"Source_File_Location", L"Emplacement_Fichier_Source"},
    {L"Operation_ID", L"ID_Operation"},
    {L"Record_Number", L"Numero_Enregistrement"},
    {L"Source_Record_Backup_ID", L"ID_Sauvegarde_Enregistrement_Original"},
    {L"Modified_Record_Backup_ID", L"ID_Sauvegarde_Enregistrement_Modifi\u00e9"},
    {L"KLFunction_ID", L"ID_FonctionKL"},
    {L"WorkStation_Name", L"Poste_Nom"},
    {L"Workstation_IPAddress", L"Poste_AdresseIP"},
    {L"HPost_ID", L"HPosteID"},
    {L"Application", L"Application"},
    {L"HLogInfoMsg", L"HJournalInfoMsg"},
    {L"Client_Workstation_Time", L"Heure_Poste_Client"},
    {L"Replica_ID", L"ID_Replica"},
    {L"ID_Backup", L"ID_Sauvegarde"},
    {L"Record_Status", L"Etat_Enregistrement"},
};

// The 32 upper-case digits of a table's GUID (the null GUID's without one).
std::string JNLsGUID(const CTable* pcl) {
  // The GUID object keeps its initial value when there is no table or no GUID, and that text marks
  // the rows without a save table. The 32 digits and their zero fill exactly the 33-byte GUID
  // columns.
  CVJGUID cl;
  const u8* p = pcl != nullptr ? pcl->pstGetGUID() : nullptr;
  if (p != nullptr) std::memcpy(&cl.m_stGUID, p, sizeof cl.m_stGUID);
  char sz[40] = {};
  cl.GUIDVersChaine(sz);
  return sz;
}

// std::filesystem takes only the slash as separator on this platform, so a path written with
// backslashes would otherwise count as one single name.
std::wstring JNLsSlashes(std::wstring s) {
  for (wchar_t& c : s)
    if (c == L'\\') c = L'/';
  return s;
}

}  // namespace

CJournalTable::CVerrouRepertoire::CVerrouRepertoire(const std::wstring& sRepertoire) {
  const std::string s = std::filesystem::path(sRepertoire).string();
  // The lock is taken on the directory itself, so it needs no extra file and works before any
  // journal file exists. O_CLOEXEC keeps a program started meanwhile from inheriting the
  // descriptor and with it the lock.
  m_fd = ::open(s.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (m_fd < 0) return;
  // A signal can interrupt the wait for another holder; the call is then simply made again.
  while (::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
  }
}

CJournalTable::CVerrouRepertoire::~CVerrouRepertoire() {
  if (m_fd >= 0) ::close(m_fd);  // closing releases the lock
}

// Converts in two calls, the first one only measuring. The length -1 makes the count include the
// final zero: "abc" gives n = 4, and the resize brings the string back to 3 characters. Null,
// empty and unconvertible texts all give an empty string.
std::string JNL_sEnHuitBits(const wchar_t* psz) {
  if (psz == nullptr || *psz == 0) return {};
  const int n = WideCharToMultiByte(kCodePageCourant, 0, psz, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return {};
  std::string s(static_cast<std::size_t>(n), '\0');
  if (WideCharToMultiByte(kCodePageCourant, 0, psz, -1, s.data(), n, nullptr, nullptr) <= 0) return {};
  s.resize(std::strlen(s.c_str()));
  return s;
}

// A linear search that returns a pointer into the static table, so the caller neither frees it nor
// has to copy it.
const wchar_t* CJournalTable::pszGetFrenchItemName(const wchar_t* pszNom) {
  if (pszNom == nullptr) return nullptr;
  for (const STJournalAlias& st : g_astJournalAlias)
    if (STR_nCompareW(st.pszAnglais, pszNom, 1) == 0) return st.pszFrancais;
  return nullptr;
}

// The access goes first because it was opened on the description. Closing passes through the
// context's table manager, so the context must still be alive here.
CJournalTable::~CJournalTable() {
  xCloseFile();
  if (m_pclDesc != nullptr) m_pclDesc->dwRelease();
}

// A missing description is refused in the same way as one without the journal flag that
// _vxInitTableDesc sets.
void CJournalTable::xCheckJnlTableDesc(const wchar_t* pszChemin, const CTableDesc* pclDesc) {
  if (pclDesc == nullptr || !pclDesc->m_bLog) xThrowError(65, 1, kJNL_ERR_PAS_JOURNAL, pszChemin);
}

// ---- Opening.

void CJournalTable::vxInit(CTableAccess* pclJournalise, int eCreation) {
  // The steps below depend on each other: the path uses the physical name, the description uses
  // both names, and the access needs the path and the description. The journaled access is only
  // borrowed and is read again later for its parameters and directory.
  m_pclJournalise = pclJournalise;
  m_pclContexte = pclJournalise != nullptr ? pclJournalise->vpclGetContext() : nullptr;
  _vxInitJnlTableName();
  _vxGetFullName();
  _vxInitTableDesc();
  _vxInitTableAccess(eCreation);
  m_bInit = true;
}

// The new description is built aside and replaces m_pclDesc only once complete, so a failure
// releases it and leaves the former one in place.
void CJournalTable::_vxInitTableDesc() {
  auto* pcl = new CTableDesc();
  pcl->dwAddRef();
  try {
    _vxCompleteTableDesc(pcl);
    // The default record is made after the items, since its layout comes from their offsets and
    // sizes.
    pcl->xCreateDefaultRecord();
    // The code of an operation defaults to -1 (no operation).
    if (const CItem* pclCode = pcl->pclGetItem(L"ID_FonctionKL"); pclCode != nullptr && pcl->pclGetDefaultRecord() != nullptr)
      std::memset((*pcl->pclGetDefaultRecord())[pclCode->m_nOffset], 0xFF, pclCode->m_nTaille);
    // These settings make the file a journal that is neither journaled nor replicated itself.
    pcl->m_eTypeDonnees = kJNL_GENRE;
    pcl->SetLogMethod(0);
    pcl->m_bReplique = false;
    pcl->m_eReplicat = kJNL_REPLICATION_AUCUNE;
    pcl->m_bLog = true;
  } catch (const CXError& e) {
    pcl->dwRelease();
    // An error that already has the internal code goes up unchanged; the others are wrapped once,
    // with the original passed along.
    if (e.nGetUserErrorCode() == kJNL_ERR_INTERNE) throw;
    xThrowError(kJNL_UNITE, 60, &e, kJNL_ERR_INTERNE);
  } catch (...) {
    pcl->dwRelease();
    throw;
  }
  if (m_pclDesc != nullptr) m_pclDesc->dwRelease();
  m_pclDesc = pcl;
}

// The logical name is set before the items because xCreateItem copies it into each of them. The
// record size, key table and memo table are worked out last, when no item remains to be added.
void CJournalTable::_vxCompleteTableDesc(CTableDesc* pclDesc) {
  pclDesc->xInitDefaultDescription(m_sNomPhysique.c_str());
  pclDesc->xSetLogicalName(m_sNomLogique.c_str());
  pclDesc->m_sNomPhysique = m_sNomPhysique;
  _vxAddItems(pclDesc);
  pclDesc->ReComputeRecordSize();
  pclDesc->__UpdateTabKey();
  pclDesc->__UpdateTabMemo();
}

// The directory set in the journaled access's parameters wins over the one in its description. The
// directory mark is replaced by the substitution directory, and "." stands in where nothing is
// given; _xSetFullName then resolves it.
std::wstring CJournalTable::_sGetOperationDirectory() const {
  const CTableDesc* pclDesc = m_pclJournalise != nullptr ? m_pclJournalise->pclGetTableDesc() : nullptr;
  const CDataAccessParameters* pclParametres =
      m_pclJournalise != nullptr ? m_pclJournalise->pclGetParameters() : nullptr;
  const wchar_t* pszParam = pclParametres != nullptr ? pclParametres->pszGetPathJNL(1) : nullptr;
  const std::wstring sSubst = pclDesc != nullptr ? pclDesc->pszGetSubstDirectory() : L".";
  if (pszParam != nullptr && *pszParam != 0) return CTableDesc::sWithDirectory(pszParam, sSubst);
  std::wstring s = pclDesc != nullptr ? pclDesc->pszGetOperationTablePath() : L"";
  if (s.find(CTableDesc::kMARQUE_REPERTOIRE) != std::wstring::npos) return CTableDesc::sWithDirectory(s, sSubst.empty() ? L"." : sSubst);
  return s.empty() ? L"." : s;
}

void CJournalTable::_vxGetFullName() { _xSetFullName(_sGetOperationDirectory()); }

// A relative directory is taken from the journaled table's own directory, or from the current one
// when there is none. With a table in /data/base, the text "journal\2" gives /data/base/journal/2.
void CJournalTable::_xSetFullName(const std::wstring& sTexte) {
  namespace fs = std::filesystem;
  fs::path clRep(JNLsSlashes(sTexte.empty() ? L"." : sTexte));
  if (clRep.is_relative()) {
    const CTable* pclTable = m_pclJournalise != nullptr ? m_pclJournalise->pclGetTable() : nullptr;
    const fs::path clBase = pclTable != nullptr && *pclTable->pszGetDirectory() != 0
                                ? fs::path(pclTable->pszGetDirectory())
                                : fs::current_path();
    clRep = clBase / clRep;
  }
  clRep = clRep.lexically_normal();
  // Trailing slashes go because one is put back before the file name; the size test keeps the root
  // "/" from becoming empty.
  std::wstring sRep = clRep.wstring();
  while (sRep.size() > 1 && sRep.back() == L'/') sRep.pop_back();
  std::error_code ec;
  if (!fs::is_directory(clRep, ec)) {
    // Missing parent directories are created too. The call sets the error code anew, so what the
    // test above left in it does not count.
    fs::create_directories(clRep, ec);
    if (ec) xThrowError(65, 4, kJNL_ERR_INTERNE);
  }
  m_sRepertoire = sRep;
  m_sChemin = sRep + L"/" + QBMISC_sDataFileName(m_sNomPhysique);
}

std::wstring CJournalTable::sGetFileName() const {
  return m_sChemin + QBMISC_sDataFileName(m_pclDesc != nullptr ? m_pclDesc->pszGetExtensionWithDefault() : L".fic");
}

void CJournalTable::_vxInitTableAccess(int eCreation) {
  // An access left from an earlier initialisation is given back first, otherwise its hold would be
  // lost when the pointer is overwritten.
  xCloseFile();
  if (m_pclContexte == nullptr) xThrowError(kJNL_UNITE, 61, kJNL_ERR_INTERNE);
  CTableManager* pclTM = m_pclContexte->pclGetTableManager();
  const std::wstring sFichier = sGetFileName();
  // The lock lasts until the method ends, by return or by exception, and so covers the creation as
  // well as the opening. It is skipped when the caller holds it, since a second descriptor on the
  // same directory would wait for the first without end.
  std::optional<CVerrouRepertoire> clVerrou;
  if (!m_bRepertoireVerrouille) clVerrou.emplace(m_sRepertoire);
  try {
    CDataAccess* pcl = pclTM->xpclGetNewDataAccess(m_pclDesc, sFichier.c_str(), 0, 0, 0);
    m_pclAcces = pcl->vpclCastToTableAccess();
    if (m_pclAcces == nullptr) {
      // xCloseFile does nothing while m_pclAcces is null, so the access that failed the cast has
      // to be given back here.
      pclTM->CloseDataAccess(pcl);
      xThrowError(kJNL_UNITE, 62, kJNL_ERR_INTERNE);
    }
    const wchar_t* pszPassword = _vpszGetPassword();
    if (pszPassword != nullptr && *pszPassword != 0) m_pclAcces->xHPasse(pszPassword);
    CCreateParameters st;
    st.eAccess = IXStream::ACCESS_LECTURE_ECRITURE;
    st.pszPassword = pszPassword;
    // The access was just bound to the table of this path: nothing to
    // close, and a rebinding would look for the table by name elsewhere.
    st.nOptions |= CTableAccess::kOUVERTURE_SANS_FERMER;
    if (eCreation == kCREE)
      m_pclAcces->xHCreation(st, nullptr);
    else
      m_pclAcces->xHCreationSiInexistant(st);
  } catch (const CXError& e) {
    // The half-opened access is closed before the error leaves, so the object never keeps an
    // access that failed to open.
    xCloseFile();
    const unsigned int n = e.nGetUserErrorCode();
    // A structure that does not match becomes an opening error carrying the journal's name.
    if (n == kJNL_ERR_STRUCTURE) xThrowError(65, 3, kJNL_ERR_OUVERTURE, m_sNomPhysique.c_str());
    if (n == kJNL_ERR_INTERNE) throw;
    xThrowError(kJNL_UNITE, 63, &e, kJNL_ERR_INTERNE);
  } catch (...) {
    xCloseFile();
    throw;
  }
}

// May be called repeatedly and without an open file: the pointer is cleared before the access is
// handed back, so a second call finds nothing to close.
void CJournalTable::xCloseFile() {
  if (m_pclAcces == nullptr) return;
  if (m_bVerrou) {
    // A failed unlock is swallowed because this method also runs in the destructor and while
    // another error is being handled; the file must be closed all the same.
    try {
      xUnLockJNL();
    } catch (...) {
      m_bVerrou = false;
    }
  }
  CTableAccess* pcl = m_pclAcces;
  m_pclAcces = nullptr;
  // The table manager closes the access and gives its table back.
  if (m_pclContexte != nullptr) m_pclContexte->pclGetTableManager()->CloseDataAccess(pcl);
}

// Uses the access already open, so it keeps its description and path. The directory lock is taken
// as for an opening, so that no other process following the same rule opens the file half made.
void CJournalTable::xJnlRecree() {
  if (m_pclAcces == nullptr) xThrowError(kJNL_UNITE, 64, kJNL_ERR_INTERNE);
  std::optional<CVerrouRepertoire> clVerrou;
  if (!m_bRepertoireVerrouille) clVerrou.emplace(m_sRepertoire);
  CCreateParameters st;
  st.eAccess = IXStream::ACCESS_LECTURE_ECRITURE;
  st.pszPassword = _vpszGetPassword();
  st.nOptions |= CTableAccess::kOUVERTURE_SANS_FERMER;
  m_pclAcces->xHCreation(st, nullptr);
}

// ---- Locks.

void CJournalTable::xLockJNL() {
  if (m_pclAcces == nullptr) xThrowError(kJNL_UNITE, 65, kJNL_ERR_INTERNE);
  m_pclAcces->xeHBloqueFichier(kJNL_VERROU_ECRITURE, 0);
  // Set only after the lock has succeeded, so that closing never releases a lock that was not
  // obtained.
  m_bVerrou = true;
}

void CJournalTable::xUnLockJNL() {
  if (m_pclAcces == nullptr || !m_bVerrou) return;
  // Cleared before the call: if the release throws, a later close does not try it again.
  m_bVerrou = false;
  m_pclAcces->xHDebloqueFichier(0);
}

// ---- Items and values.

void CJournalTable::xCreateStationItems(CTableDesc* pclDesc, int* pnRang, int* pnIndiceCle, u32* pnOffset) {
  xCreateItem(pclDesc, 0, 0, L"ID_FonctionKL", 9, 2, pnRang, pnIndiceCle, pnOffset);
  xCreateItem(pclDesc, 0, 0, L"Poste_Nom", 2, 13, pnRang, pnIndiceCle, pnOffset);
  xCreateItem(pclDesc, 0, 0, L"Poste_AdresseIP", 27, 8, pnRang, pnIndiceCle, pnOffset);
  xCreateItem(pclDesc, 0, 0, L"Application", 2, 13, pnRang, pnIndiceCle, pnOffset);
  xCreateItem(pclDesc, 0, 0, L"HPosteID", 2, 17, pnRang, pnIndiceCle, pnOffset);
  xCreateItem(pclDesc, 0, 0, L"HJournalInfoMsg", 2, 13, pnRang, pnIndiceCle, pnOffset);
  xCreateItem(pclDesc, 0, 0, L"Heure_Poste_Client", 34, 8, pnRang, pnIndiceCle, pnOffset);
}

// The rank, key index and offset belong to the caller and start at zero for a new layout. After a
// unique 8-byte item at offset 0 they are 1, 1 and 8; an item without a key leaves the key index
// as it was.
CItem* CJournalTable::xCreateItem(CTableDesc* pclDesc, int nCle, u16 wCleEnPlus, const wchar_t* pszNom,
                                  u16 eQBType, u32 nTaille, int* pnRang, int* pnIndiceCle, u32* pnOffset) {
  auto* pcl = new CItem(pszNom, pclDesc->pszGetLogicalName(), pszNom, -1, *pnRang, *pnRang,
                        nCle != 0 ? *pnIndiceCle : -1, 1, nTaille, *pnOffset, eQBType, "");
  try {
    // Every journal item's default is zero bytes (the code's -1 is set in
    // the default record).
    pcl->m_tabDefauts.clear();
    if (nCle != 0) {
      pcl->m_bCle = true;
      pcl->m_wCle = static_cast<u16>((nCle == 1 ? CItem::kCLE_UNIQUE : CItem::kCLE_DOUBLONS) | CItem::kCLE_ASCENDANT |
                                     wCleEnPlus);
    }
    pclDesc->pclAddItem(pcl);
  } catch (...) {
    // The item still belongs to this method when adding it fails. The counters have not moved yet,
    // because they advance only after success.
    delete pcl;
    xThrowError(kJNL_UNITE, 66, kJNL_ERR_INTERNE);
  }
  ++*pnRang;
  if (nCle != 0) ++*pnIndiceCle;
  *pnOffset += nTaille;
  return pcl;
}

// Looks in the open access's description, whose offsets fit its current record. It throws when
// there is no access or no such item, which is why its callers use both without a test.
const CItem* CJournalTable::_xpclItem(const wchar_t* pszItem) const {
  const CTableDesc* pclDesc = m_pclAcces != nullptr ? m_pclAcces->pclGetTableDesc() : nullptr;
  const CItem* pcl = pclDesc != nullptr ? pclDesc->pclGetItem(pszItem) : nullptr;
  if (pcl == nullptr) xThrowError(kJNL_UNITE, 67, kJNL_ERR_INTERNE);
  return pcl;
}

void CJournalTable::_xResetRecord() {
  if (m_pclAcces == nullptr) xThrowError(kJNL_UNITE, 68, kJNL_ERR_INTERNE);
  m_pclAcces->vxHRAZ(L"*", 0, nullptr);
}

// Clears the whole item before copying, so a shorter value leaves nothing of the former one.
// Longer data is cut to the item's size without an error.
void CJournalTable::_xSetOctets(const wchar_t* pszItem, const void* p, u32 n) {
  const CItem* pclItem = _xpclItem(pszItem);
  CRecord* pcl = m_pclAcces->vpclGetCurrentRecord();
  u8* pby = (*pcl)[pclItem->m_nOffset];
  const u32 nTaille = pclItem->m_nTaille;
  std::memset(pby, 0, nTaille);
  if (n > nTaille) n = nTaille;
  // With no bytes to copy, p may be null, which memcpy does not accept.
  if (n != 0) std::memcpy(pby, p, n);
  // The bytes were written past the item's own setters, so the record has to be told that the item
  // now has a value.
  pcl->vItemValueDefined(pclItem, true, 0);
}

void CJournalTable::_xSetTexte(const wchar_t* pszItem, const std::string& s) {
  const CItem* pclItem = _xpclItem(pszItem);
  // One byte is kept for the final zero, which comes from the clearing in _xSetOctets: the 13-byte
  // Poste_Nom holds at most 12 characters.
  const u32 nMax = pclItem->m_nTaille > 0 ? pclItem->m_nTaille - 1u : 0u;
  _xSetOctets(pszItem, s.data(), static_cast<u32>(s.size()) < nMax ? static_cast<u32>(s.size()) : nMax);
}

// The high bytes that do not fit are dropped silently, so a caller must check the range where it
// matters. In a 2-byte item, 0x1234 is stored as 34 12, whereas 0x11234 would be stored just the
// same.
void CJournalTable::_xSetEntier(const wchar_t* pszItem, u64 n) {
  const CItem* pclItem = _xpclItem(pszItem);
  // Little-endian: the low bytes of the value fill the item.
  u8 aby[8];
  for (int i = 0; i < 8; ++i) aby[i] = static_cast<u8>(n >> (8 * i));
  _xSetOctets(pszItem, aby, pclItem->m_nTaille < 8 ? pclItem->m_nTaille : 8u);
}

// The value is widened with zeros, not with its sign: a 2-byte code of -1 reads as 65,535. The
// record passed must have the layout of the open access, which is needed even then to find the
// item.
u64 CJournalTable::_xnGetEntier(const wchar_t* pszItem, const CRecord* pclRecord) const {
  const CItem* pclItem = _xpclItem(pszItem);
  const CRecord* pcl = pclRecord != nullptr ? pclRecord : m_pclAcces->vpclGetCurrentRecord();
  const u8* pby = (*pcl)[pclItem->m_nOffset];
  u64 n = 0;
  const u32 nTaille = pclItem->m_nTaille < 8 ? pclItem->m_nTaille : 8u;
  for (u32 i = 0; i < nTaille; ++i) n |= u64{pby[i]} << (8 * i);
  return n;
}

std::string CJournalTable::_xsGetTexte(const wchar_t* pszItem, const CRecord* pclRecord) const {
  const CItem* pclItem = _xpclItem(pszItem);
  const CRecord* pcl = pclRecord != nullptr ? pclRecord : m_pclAcces->vpclGetCurrentRecord();
  const char* p = reinterpret_cast<const char*>((*pcl)[pclItem->m_nOffset]);
  // The length is bounded by the item's size, so a text that fills its item without a final zero
  // does not run into the next column.
  return std::string(p, strnlen(p, pclItem->m_nTaille));
}

// Items are matched by name, so the two layouts may differ in order and offsets. Target items
// without a usable counterpart keep what they held; memos are left to xCopyMemosByName.
void CJournalTable::xCopyItemsByName(const CTableDesc* pclDescCible, CRecord* pclCible,
                                     const CTableDesc* pclDescSource, const CRecord* pclSource) {
  for (const CItem* pclC : pclDescCible->tabGetItems()) {
    if (!pclC->bStocke() || pclC->bMemo() || pclC->bComposedKey()) continue;
    const CItem* pclS = pclDescSource->pclGetItem(pclC->pszGetName());
    if (pclS == nullptr || !pclS->bStocke() || pclS->bMemo() || pclS->bComposedKey()) continue;
    // An array item is copied as one block, its size being the element size times the number of
    // elements.
    const u32 nC = static_cast<u32>(pclC->m_nTaille) * pclC->m_nDimension;
    const u32 nS = static_cast<u32>(pclS->m_nTaille) * pclS->m_nDimension;
    // Both ranges are checked in 64 bits, so that the sum cannot wrap, before any byte of this
    // item is touched.
    if (static_cast<u64>(pclC->m_nOffset) + nC > pclCible->nGetDataSize() ||
        static_cast<u64>(pclS->m_nOffset) + nS > pclSource->nGetDataSize())
      xThrowError(kJNL_UNITE, 72, kJNL_ERR_INTERNE);
    u8* pby = (*pclCible)[pclC->m_nOffset];
    std::memset(pby, 0, nC);
    // The shorter size decides and nothing is converted: from 4 bytes to 8, the last four stay
    // zero; from 8 to 4, only the first four are kept.
    std::memcpy(pby, (*pclSource)[pclS->m_nOffset], nC < nS ? nC : nS);
    // The record's key value for this item no longer matches the bytes just written. The source's
    // defined state is then carried over, so a null item stays null.
    pclCible->vxUndefineKeyValue(pclC);
    pclCible->vItemValueDefined(pclC, pclSource->vbItemValueDefined(pclS), 0);
  }
}

void CJournalTable::xCopyMemosByName(CDataAccess* pclCible, CRecord* pclRecordCible, CDataAccess* pclSource,
                                     CRecord* pclRecordSource) {
  for (const CItem* pclC : pclCible->pclGetTableDesc()->tabGetItems()) {
    if (!pclC->bStocke() || !pclC->bMemo()) continue;
    CItemData* pclDataC = pclCible->pclGetItemData(pclC->pszGetName());
    CItemData* pclDataS = pclSource->pclGetItemData(pclC->pszGetName());
    // A memo absent from the source, or stored there as an ordinary item, is passed over and the
    // target's memo is left alone.
    if (pclDataC == nullptr || pclDataS == nullptr || pclDataS->pclGetItem() == nullptr ||
        !pclDataS->pclGetItem()->bMemo())
      continue;
    pclDataC->xCopyValueFrom(pclRecordCible, pclDataS, pclRecordSource, 0, 0, 0);
  }
}

// Needs an open access. The identifier is read after the add, from the same current record.
i64 CJournalTable::_xllAjoute(u64 nOptions) {
  m_pclAcces->xHAjoute(nOptions);
  return xllGetIdAutoValue(m_pclAcces, nullptr);
}

i64 CJournalTable::xllGetIdAutoValue(CDataAccess* pclAccess, const CRecord* pclRecord) {
  const CTableDesc* pclDesc = pclAccess != nullptr ? pclAccess->pclGetTableDesc() : nullptr;
  const CItem* pclItem = pclDesc != nullptr ? pclDesc->pclGetIdAutoItem() : nullptr;
  // The access is required even when a record is given, since its description tells where the
  // identifier lies.
  const CRecord* pcl = pclRecord != nullptr ? pclRecord : (pclAccess != nullptr ? pclAccess->vpclGetCurrentRecord() : nullptr);
  if (pclItem == nullptr || pcl == nullptr) xThrowError(kJNL_UNITE, 69, kJNL_ERR_INTERNE);
  const u8* pby = (*pcl)[pclItem->m_nOffset];
  i64 n = 0;
  // An identifier has 4 or 8 bytes; the short form goes through a signed 32-bit value and so keeps
  // its sign. Copying the bytes avoids reading a wide integer at an unaligned offset.
  if (pclItem->m_nTaille == 4) {
    i32 n4 = 0;
    std::memcpy(&n4, pby, 4);
    n = n4;
  } else {
    std::memcpy(&n, pby, 8);
  }
  return n;
}

// ---- The identification of the journaled files.

void CJournalIdTable::_vxInitJnlTableName() { m_sNomPhysique = m_sNomLogique = kNOM; }

const wchar_t* CJournalIdTable::_vpszGetPassword() {
  return m_pclContexte != nullptr ? m_pclContexte->pclGetTableManager()->pszGetPwdJnlIdentification() : nullptr;
}

// The order of the calls gives the offsets: 8 bytes put the source GUID at 8, 33 more the journal
// GUID at 41, 33 more the location at 74, and 256 more end the record at 330.
void CJournalIdTable::_vxAddItems(CTableDesc* pclDesc) {
  int nRang = 0;
  int nCle = 0;
  u32 nOffset = 0;
  xCreateItem(pclDesc, 1, 0, L"ID_FichierJNL", 24, 8, &nRang, &nCle, &nOffset);
  xCreateItem(pclDesc, 2, 0, L"GUID_Fichier_Source", 2, 33, &nRang, &nCle, &nOffset);
  xCreateItem(pclDesc, 2, 0, L"GUID_Fichier_JNL", 2, 33, &nRang, &nCle, &nOffset);
  xCreateItem(pclDesc, 2, CItem::kCLE_IGNORE_CASSE | CItem::kCLE_IGNORE_ACCENTS, L"Emplacement_Fichier_Source", 2, 256,
              &nRang, &nCle, &nOffset);
}

// Reads the access's current row, so a search must have found one first. The paths are compared as
// file names, not as plain strings, since one file can be written in several ways.
bool CJournalIdTable::__xbNommeLeFichier(const std::wstring& sChemin) const {
  const CItem* pclItem = _xpclItem(L"Emplacement_Fichier_Source");
  if (pclItem->m_nType != CItem::TYPE_TEXTE) xThrowError(63, 1, kJNL_ERR_EMPLACEMENT, sChemin.c_str());
  const CTString sLu(_xsGetTexte(L"Emplacement_Fichier_Source").c_str());
  return CNetFile::xbSameFileNameUNC(nullptr, sLu.pszGet(), sChemin.c_str());
}

// The row identifier is not filled in here, being an automatic one. The added row stays current,
// and xllGetSaveTableId reads its identifier from there.
void CJournalIdTable::__xAjouteLigne(const std::string& sSource, const std::string& sJnl, const std::wstring& sChemin) {
  _xResetRecord();
  _xSetTexte(L"GUID_Fichier_Source", sSource);
  _xSetTexte(L"GUID_Fichier_JNL", sJnl);
  _xSetTexte(L"Emplacement_Fichier_Source", JNL_sEnHuitBits(sChemin.c_str()));
  m_pclAcces->xHAjoute(kJNL_AJOUT);
}

// Whichever branch runs, the row found or added is the current one at the end, and its identifier
// is returned. A table found under another path gets a further row with the same GUIDs and the new
// location, and the former row is kept.
i64 CJournalIdTable::xllGetSaveTableId(CTable* pclJournalise, CTable* pclSauvegarde) {
  if (m_pclAcces == nullptr) xThrowError(kJNL_UNITE, 70, kJNL_ERR_INTERNE);
  wchar_t szFichier[CTable::kTAILLE_NOM] = {};
  if (pclJournalise != nullptr) pclJournalise->BuildFICName(szFichier);
  const std::wstring sChemin = szFichier;
  const std::string sSource = JNLsGUID(pclJournalise);
  const std::string sNul = JNLsGUID(nullptr);
  if (pclSauvegarde != nullptr) {
    const std::string sJnl = JNLsGUID(pclSauvegarde);
    // With a save table, its GUID is the search key, and the row must name the same source table.
    m_pclAcces->xHRecherche(L"GUID_Fichier_JNL", sJnl.data(), static_cast<int>(sJnl.size()), kJNL_RECHERCHE, 0);
    bool bTrouve = m_pclAcces->bGetHTrouve();
    if (bTrouve) {
      if (_xsGetTexte(L"GUID_Fichier_Source") != sSource)
        xThrowError(63, 3, kJNL_ERR_GUID, sChemin.c_str(), m_sNomPhysique.c_str());
      bTrouve = __xbNommeLeFichier(sChemin);
    }
    if (!bTrouve) __xAjouteLigne(sSource, sJnl, sChemin);
  } else {
    // Without a save table, the rows sharing the source's GUID are walked until one has the null
    // journal GUID. Rows that belong to save tables are stepped over.
    m_pclAcces->xHRecherche(L"GUID_Fichier_Source", sSource.data(), static_cast<int>(sSource.size()),
                            kJNL_RECHERCHE, 0);
    bool bArret = false;
    // The GUID is compared again at each step because the walk can leave the group of equal keys
    // before it reaches the end of the file.
    while (m_pclAcces->bGetHTrouve() && !m_pclAcces->bGetHEnDehors() &&
           _xsGetTexte(L"GUID_Fichier_Source") == sSource) {
      if (_xsGetTexte(L"GUID_Fichier_JNL") == sNul) {
        // Tells a walk that met a null-GUID row, where any adding is already done, from one that
        // met none and still needs its row.
        bArret = true;
        if (!__xbNommeLeFichier(sChemin)) __xAjouteLigne(sSource, sNul, sChemin);
        break;
      }
      m_pclAcces->xHLitxxx(L"GUID_Fichier_Source", kJNL_PRECEDENT, 1, kJNL_RECHERCHE);
    }
    if (!bArret) __xAjouteLigne(sSource, sNul, sChemin);
  }
  return static_cast<i64>(_xnGetEntier(L"ID_FichierJNL"));
}

// ---- The operations.

void CJournalOpTable::_vxInitJnlTableName() { m_sNomPhysique = m_sNomLogique = kNOM; }

const wchar_t* CJournalOpTable::_vpszGetPassword() {
  return m_pclContexte != nullptr ? m_pclContexte->pclGetTableManager()->pszGetPwdJnlOperation() : nullptr;
}

// The first five columns take 8, 2, 8, 8 and 8 bytes, so the station columns begin at 34; they end
// at 108, and the 4 bytes of ID_Replica make the record 112 bytes long.
void CJournalOpTable::_vxAddItems(CTableDesc* pclDesc) {
  int nRang = 0;
  int nCle = 0;
  u32 nOffset = 0;
  xCreateItem(pclDesc, 1, 0, L"ID_Operation", 24, 8, &nRang, &nCle, &nOffset);
  xCreateItem(pclDesc, 0, 0, L"ID_FichierJNL", 9, 2, &nRang, &nCle, &nOffset);
  xCreateItem(pclDesc, 0, 0, L"Numero_Enregistrement", 27, 8, &nRang, &nCle, &nOffset);
  xCreateItem(pclDesc, 0, 0, L"ID_Sauvegarde_Enregistrement_Original", 27, 8, &nRang, &nCle, &nOffset);
  xCreateItem(pclDesc, 0, 0, L"ID_Sauvegarde_Enregistrement_Modifi\u00e9", 27, 8, &nRang, &nCle, &nOffset);
  xCreateStationItems(pclDesc, &nRang, &nCle, &nOffset);
  xCreateItem(pclDesc, 0, 0, L"ID_Replica", 26, 4, &nRang, &nCle, &nOffset);
}

// Writes one row from a reset record. ID_Operation and ID_Replica are not set here. Without the
// range check, identifier 70,000 would be stored as 4,464, its low 16 bits.
void CJournalOpTable::xJournal(i64 llIdFichier, const COpInfo& st, i64 llAvant, i64 llApres) {
  if (m_pclAcces == nullptr) xThrowError(kJNL_UNITE, 71, kJNL_ERR_INTERNE);
  // The item keeps 2 bytes: a larger identifier would name another file.
  if (llIdFichier < 0 || llIdFichier > 0xFFFF) xThrowError(62, 7, kJNL_ERR_INTERNE);
  _xResetRecord();
  _xSetEntier(L"ID_FichierJNL", static_cast<u64>(llIdFichier));
  // A record number of -1, meaning none, is stored as eight 0xFF bytes.
  _xSetEntier(L"Numero_Enregistrement", static_cast<u64>(st.llNumero));
  _xSetEntier(L"ID_Sauvegarde_Enregistrement_Original", static_cast<u64>(llAvant));
  _xSetEntier(L"ID_Sauvegarde_Enregistrement_Modifi\u00e9", static_cast<u64>(llApres));
  _xSetEntier(L"ID_FonctionKL", st.eCode);
  _xSetTexte(L"Poste_Nom", st.sPoste);
  _xSetEntier(L"Poste_AdresseIP", static_cast<u64>(st.llAdresse));
  _xSetTexte(L"Application", st.sApplication);
  _xSetTexte(L"HPosteID", JNL_sEnHuitBits(st.sPosteId.c_str()));
  // An absent message is stored as an empty text, so the row does not tell it from an empty one.
  _xSetTexte(L"HJournalInfoMsg", st.sInfo ? JNL_sEnHuitBits(st.sInfo->c_str()) : std::string());
  _xSetOctets(L"Heure_Poste_Client", &st.clHeure, sizeof st.clHeure);
  m_pclAcces->xHAjoute(kJNL_AJOUT);
}

}  // namespace vj

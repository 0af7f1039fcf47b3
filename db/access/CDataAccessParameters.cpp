/*
 * Keeps the settings of one table's access (names, password, directory, connection, locks,
 * statuses, error procedures, journal paths, location) and tells the table's server about changes.
 * Setters that concern the server store the value, then call UpdateServer, which marks the set
 * unsent, finds the client by table name and sends a body shaped by the kind of change. Sets are
 * copied by xCopy, or by vxCopyContext when a whole context is duplicated. Connections, status
 * items and error calls are held by reference count. bSerializeCS and bDeserializeCS must keep the
 * same field order.
 */
#include "db/access/CDataAccessParameters.h"

#include <cstring>
#include <cwchar>
#include <cwctype>

#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/CQBClient.h"
#include "db/clientserver/CSerialiseClientServeur.h"
#include "db/context/CContext.h"
#include "db/tablemanager/CTableManager.h"
#include "db/connection/CNAQBConnectionDescription.h"
#include "db/manager/QBMiscNoms.h"
#include "include/IAppelMethode.h"
#include "util/buffers/CVJBuffer.h"
#include "util/containers/CHashTableBounce.h"
#include "util/crypto/EffaceSecret.h"
#include "util/errors/ModuleInfo.h"
#include "util/module/CRecycleurMemoire.h"
#include "util/strings/StringCompare.h"
#include "util/strings/StringLocale.h"

namespace vj {

namespace {

// Lowest byte first, whatever the machine's own order: 258 goes out as 02 01 00 00 and -1 as four
// FF bytes. The shift is done on the unsigned value, so a negative number gives up its bits
// unchanged.
void DAPEcritI32(CVJBuffer* pcl, i32 n) {
  u8 ab[4];
  for (int i = 0; i < 4; ++i) ab[i] = static_cast<u8>(static_cast<u32>(n) >> (8 * i));
  pcl->Set(ab, 4);
}

// Reverse of DAPEcritI32. On a short buffer it returns false and leaves *pn as it was.
bool DAPLitI32(CVJBuffer* pcl, i32* pn) {
  u8 ab[4];
  if (!pcl->Get(ab, 4)) return false;
  u32 w = 0;
  for (int i = 0; i < 4; ++i) w |= static_cast<u32>(ab[i]) << (8 * i);
  *pn = static_cast<i32>(w);
  return true;
}

// A nullable string read into a text; false on a malformed one.
bool DAPLitTexte(const IFoncSupported* piPeer, CVJBuffer* pcl, std::wstring* ps, bool* pbPresent) {
  // The reader hands over an array that this function owns: it is copied into the text, then
  // freed. Null and empty both give an empty text, and only pbPresent tells them apart.
  wchar_t* psz = nullptr;
  if (!CSerialiseClientServeur::bGetNullableString(piPeer, pcl, &psz)) return false;
  *pbPresent = psz != nullptr;
  *ps = psz != nullptr ? psz : L"";
  delete[] psz;
  return true;
}

// A text copied, an empty one by emptying the copy in line (a set is
// copied from the defaults at each query, most of its texts empty).
void DAPCopieTexte(std::wstring& s, const std::wstring& sSource) {
  if (sSource.empty()) {
    s.clear();
  } else {
    s = sSource;
  }
}

bool DAPEgalTexte(const wchar_t* a, const wchar_t* b) {
  // Null equals only null: null against an empty text is a difference, because no password and an
  // empty one are not the same setting. Otherwise the comparison is exact, case included.
  if (a == nullptr || b == nullptr) return a == b;
  return std::wcscmp(a, b) == 0;
}

// Slot of the error assistance by the bit of the mask.
constexpr int kDAP_BITS_SLOTS[CDataAccessParameters::kNB_ASSISTANCES] = {0x1,  0x200, 0x2,   0x4,  0x8,
                                                                         0x10, 0x80,  0x100, 0x400};

}  // namespace

// Blocks come from the recycler shared with operator delete below. Both must name the same type
// and the same limit, since a block taken by one is given back through the other.
void* CDataAccessParameters::operator new(std::size_t nTaille) {
  return pAlloueRecycleOuTas<CDataAccessParameters, kMAX_PARAMETRES_LIBRES>(nTaille);
}

void CDataAccessParameters::operator delete(void* p, std::size_t nTaille) noexcept {
  LibereRecycleOuTas<CDataAccessParameters, kMAX_PARAMETRES_LIBRES>(p, nTaille);
}

CDataAccessParameters::CDataAccessParameters() {
  // The lock mode starts at the web default under this product code; otherwise it keeps the value
  // its declaration gives.
  if (CInformationDLL::ms_nCodeProduitExecution == 30) m_eMode = kMODE_DEFAUT_WEB;
}

// The delegated constructor has finished when this body runs, so an exception below still calls
// the destructor, which releases what was already taken.
CDataAccessParameters::CDataAccessParameters(CContext* pclContexte, const wchar_t* pszNom,
                                             const wchar_t* pszAbreviation, const CDataAccessParameters* pclModele)
    : CDataAccessParameters() {
  xSetTableName(pszNom);
  // At most two characters are kept and the third place stays the terminator: "ABC" becomes "AB".
  for (int i = 0; pszAbreviation != nullptr && i < 2 && pszAbreviation[i] != 0; ++i) {
    m_szAbreviation[i] = pszAbreviation[i];
  }
  m_pclContexte = pclContexte;
  // The model is copied without its names, so the table name and abbreviation given to this
  // constructor stay.
  if (pclModele != nullptr) xCopy(*pclModele, false);
}

CDataAccessParameters::~CDataAccessParameters() {
  // Cleared while the string still owns its memory; afterwards the characters would be out of
  // reach.
  __EffacePassword();
  __FreeAssistance();
  // The status items may be kept for this thread's next copy instead of being freed.
  __RendStatusItems();
  if (m_pclConnexion != nullptr) m_pclConnexion->dwRelease();
}

// A directory set apart from the connection's wins, even when it is none. Otherwise a local
// connection with a database gives its own, and failing that the stored one serves. The pointer
// belongs to this set or to its connection and lasts until either changes.
const wchar_t* CDataAccessParameters::pszGetDirectory() const {
  if (m_bRepertoireFixe) return m_bRepertoire ? m_sRepertoire.c_str() : nullptr;
  if (m_pclConnexion != nullptr && m_pclConnexion->eGetProvider() == CNAQBConnectionDescription::kPROVIDER_LOCAL &&
      *m_pclConnexion->pszGetConnectionDataBase() != 0) {
    return m_pclConnexion->pszGetConnectionDataBase();
  }
  return m_bRepertoire ? m_sRepertoire.c_str() : nullptr;
}

CNAQBConnectionDescription* CDataAccessParameters::xpclGetConnectionDescription(bool) { return m_pclConnexion; }

void CDataAccessParameters::xSetConnection(CNAQBConnectionDescription* pclConnexion) {
  if (pclConnexion == m_pclConnexion) return;
  // The new reference is taken before the old one is let go, in case releasing the old connection
  // would bring down the new one.
  if (pclConnexion != nullptr) pclConnexion->dwAddRef();
  if (m_pclConnexion != nullptr) {
    m_bEnvoye = false;
    CNAQBConnectionDescription* pcl = m_pclConnexion;
    // The member is emptied before the release, so nothing that runs during it can find the old
    // connection through this set.
    m_pclConnexion = nullptr;
    pcl->dwRelease();
  }
  if (pclConnexion != nullptr) {
    if (pclConnexion->eGetProvider() == CNAQBConnectionDescription::kPROVIDER_LOCAL) {
      // No connection is held at this point, so xSetDirectory compares the database with the set's
      // own directory. It may raise m_bRepertoireFixe, which must be lowered after the call and
      // not before, or pszGetDirectory would stop following the connection.
      if (*pclConnexion->pszGetConnectionDataBase() != 0) xSetDirectory(pclConnexion->pszGetConnectionDataBase(), true);
      m_bRepertoireFixe = false;
    } else if (pclConnexion->eGetProvider() != CNAQBConnectionDescription::kPROVIDER_NATIF) {
      // For a provider that is neither local nor native, the stored directory is forgotten.
      m_sRepertoire.clear();
      m_bRepertoire = false;
    }
  }
  m_pclConnexion = pclConnexion;
  if (!m_bEnvoye) UpdateServer(UPD_TOUT, nullptr, 0, 0);
}

void CDataAccessParameters::__xGetConnectionCopy(const CDataAccessParameters& cl) {
  if (cl.m_pclConnexion == nullptr) {
    // A source without a connection still goes through xSetConnection, so the one held here is
    // released.
    xSetConnection(nullptr);
    return;
  }
  // The copy works on its own clone: later changes to one set's connection do not reach the other.
  xSetConnection(cl.m_pclConnexion->xpclGetClone());
}

void CDataAccessParameters::vxCopyContext(CContext* pclContexte, const CDataAccessParameters* pclSource,
                                          CHashTableBounce* pclCopies) {
  // This copy is recorded before anything else is copied, so an object reached further down that
  // refers to the source finds this set and does not make a second one.
  if (pclCopies != nullptr && !pclCopies->bGetElement(pclSource, nullptr, nullptr)) {
    pclCopies->xAddElement(const_cast<CDataAccessParameters*>(pclSource), this);
  }
  const CDataAccessParameters& cl = *pclSource;
  m_pclContexte = pclContexte;
  // The kind of distant access restarts at its default in the new context, although its number,
  // flag and texts are copied.
  m_eAccesDistant = kACCES_DISTANT_DEFAUT;
  m_nAccesDistant = cl.m_nAccesDistant;
  m_bAccesDistant = cl.m_bAccesDistant;
  m_bRepertoireFixe = cl.m_bRepertoireFixe;
  m_sNom = cl.m_sNom;
  std::memcpy(m_szAbreviation, cl.m_szAbreviation, sizeof m_szAbreviation);
  __FreeAssistance();
  if (cl.m_pAssistance != nullptr) {
    m_pAssistance = std::make_unique<_stONERRORDEF[]>(kNB_ASSISTANCES);
    for (int i = 0; i < kNB_ASSISTANCES; ++i) {
      // The assignment copies the call's pointer without counting it, so the reference is added
      // right after; __FreeAssistance later gives back one for each slot.
      m_pAssistance[i] = cl.m_pAssistance[i];
      if (m_pAssistance[i].piAppel != nullptr) m_pAssistance[i].piAppel->vAddRef();
    }
  }
  // Copying a set onto itself must skip this, or the password would be erased before it is read.
  if (&cl != this) {
    __EffacePassword();
    m_sPassword = cl.m_sPassword;
  }
  m_bPassword = cl.m_bPassword;
  for (int i = 0; i < 4; ++i) m_tabJournal[i] = cl.m_tabJournal[i];
  m_sRepertoire = cl.m_sRepertoire;
  m_bRepertoire = cl.m_bRepertoire;
  m_sNomPhysique = cl.m_sNomPhysique;
  m_bNomPhysique = cl.m_bNomPhysique;
  for (int i = 0; i < 3; ++i) m_tabDistant[i] = cl.m_tabDistant[i];
  // The new connection is made before the old one is released, so an exception while copying it
  // leaves the old one in place.
  CNAQBConnectionDescription* pclConnexion =
      cl.m_pclConnexion != nullptr ? cl.m_pclConnexion->vxpclCopyContext(pclContexte, pclCopies) : nullptr;
  if (m_pclConnexion != nullptr) m_pclConnexion->dwRelease();
  m_pclConnexion = pclConnexion;
  m_eMode = cl.m_eMode;
  m_eMethode = cl.m_eMethode;
  m_bMotDePasseExplicite = cl.m_bMotDePasseExplicite;
  m_eLocation = cl.m_eLocation;
  m_tabLocation = cl.m_tabLocation;
  for (const STStatusNomme& st : cl.m_tabStatusItem) {
    // A name already in this list keeps its item; the source's item of that name is passed over.
    if (__pclFindStatusItem(st.sNom.c_str()) != nullptr) continue;
    void* pCopie = nullptr;
    CStatusItem* pcl = nullptr;
    // An item already copied for another holder in this context is shared, not doubled; a new copy
    // is recorded so that later holders find it too.
    if (pclCopies != nullptr && pclCopies->bGetElement(st.pcl, &pCopie, nullptr) && pCopie != nullptr) {
      pcl = static_cast<CStatusItem*>(pCopie);
    } else {
      pcl = new CStatusItem(*st.pcl);
      if (pclCopies != nullptr) pclCopies->xAddElement(st.pcl, pcl);
    }
    // The list owns one reference for each entry, whether the item was found in the map or just
    // made.
    pcl->dwAddRef();
    __xAjouteStatusItem(st.sNom.c_str(), pcl, true);
  }
  m_clStatus.vxCopyContext(pclContexte, &cl.m_clStatus, pclCopies);
}

CDataAccessParameters* CDataAccessParameters::vxpclCopyContext(CContext* pclContexte,
                                                                CHashTableBounce* pclCopies) const {
  // The name "*" only fills the constructor's argument: vxCopyContext replaces it with the
  // source's.
  auto* pcl = new CDataAccessParameters(nullptr, L"*", nullptr, nullptr);
  // This reference goes to the caller with the result, and is given back here if the copy fails.
  pcl->dwAddRef();
  try {
    pcl->vxCopyContext(pclContexte, this, pclCopies);
  } catch (...) {
    pcl->dwRelease();
    throw;
  }
  return pcl;
}

// Releases the call held by each slot before the array goes, since destroying the array would drop
// only the pointers.
void CDataAccessParameters::__FreeAssistance() {
  if (m_pAssistance == nullptr) return;
  for (int i = 0; i < kNB_ASSISTANCES; ++i) {
    if (m_pAssistance[i].piAppel != nullptr) m_pAssistance[i].piAppel->vRelease();
  }
  m_pAssistance.reset();
}

void CDataAccessParameters::__FreeStatusItems() {
  for (STStatusNomme& st : m_tabStatusItem) st.pcl->dwRelease();
  m_tabStatusItem.clear();
  // An empty list makes no claim about distinct names; __xAjouteStatusItem sets the mark again
  // with the first item.
  m_pLocaleStatusDistincts = nullptr;
}

void CDataAccessParameters::xSetTableAbbreviation(const wchar_t* psz) {
  // All three places are cleared first, because the loop stops at the end of a short text: "A"
  // given after "XY" must leave "A", not "AY".
  m_szAbreviation[0] = m_szAbreviation[1] = m_szAbreviation[2] = 0;
  for (int i = 0; psz != nullptr && i < 2 && psz[i] != 0; ++i) m_szAbreviation[i] = psz[i];
  UpdateServer(UPD_ABREVIATION, m_szAbreviation, 0, 0);
}

// The password's characters are cleared before its text is let go or written
// over: a longer one moves it, a shorter one would leave its tail behind.
void CDataAccessParameters::__EffacePassword() {
  EffaceSecret(m_sPassword.data(), m_sPassword.size() * sizeof(wchar_t));
}

void CDataAccessParameters::SetPassword(const wchar_t* pszPassword) {
  // A caller may hand back the pointer got from pszGetPassword. Clearing first would then erase
  // the very text about to be copied.
  if (pszPassword != nullptr && pszPassword == m_sPassword.c_str()) {
    m_bPassword = true;  // its own text given again
    return;
  }
  __EffacePassword();
  m_bPassword = pszPassword != nullptr;
  m_sPassword = pszPassword != nullptr ? pszPassword : L"";
}

void CDataAccessParameters::xSetPassword(const wchar_t* pszPassword, bool bExplicite, bool bEnvoi) {
  m_bMotDePasseExplicite = bExplicite;
  // An empty password counts as none from here on, both in the comparison and in what is stored.
  if (pszPassword != nullptr && *pszPassword == 0) pszPassword = nullptr;
  const wchar_t* pszAvant = pszGetPassword();
  // Decided before SetPassword, because pszAvant points into the text that SetPassword erases. The
  // first test settles the case where just one side is null, so the comparison gets two real
  // texts.
  const bool bChange = (pszAvant == nullptr) != (pszPassword == nullptr) ||
                       (pszAvant != nullptr && STR_nCompareW(pszAvant, pszPassword, STRCMP_IGNORE_CASSE) != 0);
  SetPassword(pszPassword);
  if (bEnvoi && bChange) UpdateServer(UPD_MOT_DE_PASSE, pszGetPassword(), m_bMotDePasseExplicite ? 1 : 0, 0);
}

void CDataAccessParameters::xSetDirectory(const wchar_t* pszRepertoire, bool bEnvoi) {
  if (pszRepertoire != nullptr && *pszRepertoire == 0) pszRepertoire = nullptr;
  const wchar_t* pszAvant = pszGetDirectory();
  // Compared with the directory in effect, which may be the connection's database. Giving that
  // same directory leaves the set following its connection; a different one, or none in place of
  // one, fixes the set's own.
  if ((pszAvant == nullptr) != (pszRepertoire == nullptr) ||
      (pszAvant != nullptr && STR_nCompareW(pszAvant, pszRepertoire, STRCMP_STANDARD) != 0)) {
    m_bRepertoireFixe = true;
  }
  if (pszRepertoire == nullptr) {
    m_bRepertoire = false;
    m_sRepertoire.clear();
  } else {
    m_sRepertoire = QBMISC_sStandardizeFileAndDirectoryName(pszRepertoire);
    for (wchar_t& c : m_sRepertoire) {
      // Stored with backslashes only, so the same directory written either way compares equal
      // later.
      if (c == L'/') c = L'\\';
    }
    m_bRepertoire = true;
  }
  if (bEnvoi) UpdateServer(UPD_REPERTOIRE, pszGetDirectory(), 0, 0);
}

void CDataAccessParameters::xSetPhysicalName(const wchar_t* pszNom, bool bEnvoi) {
  // Trailing blanks are dropped: "CLIENT  " is kept as "CLIENT", and a name made only of blanks
  // means no physical name.
  std::wstring s = pszNom != nullptr ? pszNom : L"";
  while (!s.empty() && std::iswspace(static_cast<wint_t>(s.back()))) s.pop_back();
  m_bNomPhysique = !s.empty();
  m_sNomPhysique = s;
  if (bEnvoi) UpdateServer(UPD_NOM_PHYSIQUE, pszGetPhysicalName(), 0, 0);
}

void CDataAccessParameters::xSetJournalInfo(const wchar_t* psz) {
  // The journal information lives in the last of the four journal texts; the first three are the
  // paths of xSetPathJNL.
  m_tabJournal[3].Set(psz);
  UpdateServer(UPD_JOURNAL, pszGetJournalInfo(), 0, 0);
}

void CDataAccessParameters::xSetPathJNL(const wchar_t* pszSauvegarde, const wchar_t* pszOperation,
                                        const wchar_t* pszCopie) {
  // Stored without a message of its own: the first two paths reach the server when the whole set
  // is serialised, and the copy path at index 2 is not written there.
  m_tabJournal[0].Set(pszSauvegarde);
  m_tabJournal[1].Set(pszOperation);
  m_tabJournal[2].Set(pszCopie);
}

int CDataAccessParameters::eGetLocation(int* pnNombre, const CAny** ppValeurs) const {
  if (pnNombre != nullptr) *pnNombre = static_cast<int>(m_tabLocation.size());
  // The values are lent, not copied: the pointer lasts until the location is set or copied again.
  // An empty list gives null.
  if (ppValeurs != nullptr) *ppValeurs = m_tabLocation.empty() ? nullptr : m_tabLocation.data();
  return m_eLocation;
}

void CDataAccessParameters::xSetLocation(int e, int nNombre, const CAny* pValeurs) {
  // Built apart and swapped in: pValeurs may be the very array eGetLocation lent out, and an
  // exception while copying leaves the former list whole. A null array gives an empty list
  // whatever nNombre says.
  std::vector<CAny> tab;
  for (int i = 0; pValeurs != nullptr && i < nNombre; ++i) tab.push_back(pValeurs[i]);
  m_tabLocation.swap(tab);
  m_eLocation = e;
}

void CDataAccessParameters::SetLockMode(int e) {
  // Setting the same mode again costs no message to the server.
  if (e == m_eMode) return;
  m_eMode = e;
  UpdateServer(UPD_MODE, nullptr, e, 0);
}

void CDataAccessParameters::SetLockMethode(int e) {
  if (e == m_eMethode) return;
  m_eMethode = e;
  UpdateServer(UPD_METHODE, nullptr, e, 0);
}

void CDataAccessParameters::SetDistantAccess(int e, const wchar_t* psz1, const wchar_t* psz2, const wchar_t* psz3,
                                             bool bFlag, int nNumero) {
  m_eAccesDistant = e;
  // Returning to the default changes the kind only; the texts, flag and number stay stored.
  if (e == kACCES_DISTANT_DEFAUT) return;
  const wchar_t* tab[3] = {psz1, psz2, psz3};
  for (int i = 0; i < 3; ++i) {
    // A null or empty text leaves the one already stored, so a caller can change one of the three
    // without repeating the others.
    if (tab[i] != nullptr && *tab[i] != 0) m_tabDistant[i].Set(tab[i]);
  }
  m_bAccesDistant = bFlag ? 1 : 0;
  m_nAccesDistant = nNumero;
}

CStatusItem* CDataAccessParameters::__pclFindStatusItem(const wchar_t* pszItem, std::size_t nPlace) const {
  if (pszItem == nullptr) return nullptr;
  // The names distinct under the locale of now: one written the same is
  // the only one its comparison finds (a table's access asks each of its
  // items at each statement, by the names they were added under), at the
  // place expected first.
  if (m_pLocaleStatusDistincts != nullptr && m_pLocaleStatusDistincts == &STR_InfoLocale()) {
    // nPlace is only a hint: a wrong or too large one falls through to the search. A caller
    // walking the items in the order they were added finds each at once.
    if (nPlace < m_tabStatusItem.size() && std::wcscmp(m_tabStatusItem[nPlace].sNom.c_str(), pszItem) == 0)
      return m_tabStatusItem[nPlace].pcl;
    for (const STStatusNomme& st : m_tabStatusItem) {
      if (std::wcscmp(st.sNom.c_str(), pszItem) == 0) return st.pcl;
    }
  }
  // The full comparison decides when the mark is absent, when the locale has changed since, or
  // when the name is written differently from the stored one. The first match wins.
  for (const STStatusNomme& st : m_tabStatusItem) {
    if (STR_nCompareW(st.sNom.c_str(), pszItem, STRCMP_STANDARD) == 0) return st.pcl;
  }
  return nullptr;
}

int CDataAccessParameters::nGetStatus(const wchar_t* pszItem, int nStatus) const {
  if (pszItem != nullptr && std::wcscmp(pszItem, L"*") != 0) {
    if (const CStatusItem* pcl = __pclFindStatusItem(pszItem)) {
      // An item answers for these three statuses only and gives 0 for others. A name without an
      // entry of its own falls through to the table's status below.
      return nStatus == 0 || nStatus == 5 || nStatus == 15 ? pcl->nGetStatus(nStatus) : 0;
    }
  }
  return m_clStatus.nGetStatus(nStatus);
}

// Changes the table's statuses and leaves the named items alone, unlike xnSetStatus with "*".
int CDataAccessParameters::nSetStatus(int nStatus, int nValeur, bool bEnvoi) {
  const int nAvant = m_clStatus.nSetStatus(nStatus, nValeur);
  // A message needs both bEnvoi and a real change, and only the three statuses below have one:
  // with another status, bEnvoi has no effect here.
  if (bEnvoi && nAvant != nValeur) {
    if (nStatus == CStatusTable::STATUS_JOURNAL) {
      UpdateServer(UPD_STATUS_7, nullptr, nValeur, 0);
    } else if (nStatus == CStatusTable::STATUS_TRANSACTION) {
      // This status goes out in two messages, first in its own form, then in the general one that
      // carries number and value.
      UpdateServer(UPD_STATUS_9, nullptr, nValeur, 0);
      UpdateServer(UPD_STATUS, nullptr, nStatus, nValeur);
    } else if (nStatus == CStatusTable::STATUS_VERIF_DESCRIPTION) {
      UpdateServer(UPD_STATUS, nullptr, nStatus, nValeur);
    }
  }
  return nAvant;
}

int CDataAccessParameters::xnSetStatus(const wchar_t* pszItem, int nStatus, int nValeur, bool bEnvoi) {
  // The message leaves before the local change and even if the value is already the same. These
  // three statuses stay local.
  if (bEnvoi && nStatus != 19 && nStatus != 20 && nStatus != 21) {
    UpdateServer(UPD_STATUS_ITEM, pszItem, nStatus, nValeur);
  }
  if (pszItem == nullptr || std::wcscmp(pszItem, L"*") == 0) {
    const int nAvant = m_clStatus.nSetStatus(nStatus, nValeur);
    // A value given to the whole table also overwrites the items that had their own. Null means
    // the same as "*".
    for (STStatusNomme& st : m_tabStatusItem) st.pcl->nSetStatus(nStatus, nValeur);
    return nAvant;
  }
  bool bCree = false;
  // An item without an entry gets one here, started from the table's statuses, before the value is
  // written into it.
  CStatusItem* pcl = xpclGetStatusItem(pszItem, true, &bCree);
  return pcl->nSetStatus(nStatus, nValeur);
}

// With bEnregistre the result is the list's own item, created if needed. Without it the result is
// always a fresh object outside the list, copied from the named item or from the table's statuses,
// and returned without a reference added.
CStatusItem* CDataAccessParameters::xpclGetStatusItem(const wchar_t* pszItem, bool bEnregistre, bool* pbCree,
                                                      std::size_t nPlace) {
  CStatusItem* pcl = __pclFindStatusItem(pszItem, nPlace);
  if (pcl != nullptr && bEnregistre) {
    if (pbCree != nullptr) *pbCree = false;
    return pcl;
  }
  // Tells that the name was not in the list, not that an object was made: an unregistered copy of
  // a known item gives false.
  if (pbCree != nullptr) *pbCree = pcl == nullptr;
  auto* pclNouveau = pcl != nullptr ? new CStatusItem(*pcl) : new CStatusItem(m_clStatus, pszItem);
  if (pcl == nullptr && bEnregistre) {
    pclNouveau->dwAddRef();
    // An absent name is found by no search: its empty one may be there.
    __xAjouteStatusItem(pszItem != nullptr ? pszItem : L"", pclNouveau, pszItem != nullptr);
  }
  return pclNouveau;
}

// Appends an item whose reference the caller has already taken; the list gives it back at its end.
// bCherche says that the name was searched just before and not found.
void CDataAccessParameters::__xAjouteStatusItem(const wchar_t* pszItem, CStatusItem* pcl, bool bCherche) {
  const void* pLocale = &STR_InfoLocale();
  m_tabStatusItem.push_back({pszItem, pcl});
  if (!bCherche) {
    m_pLocaleStatusDistincts = nullptr;
  } else if (m_tabStatusItem.size() == 1) {
    // One name alone is distinct under whatever locale is current. From then on the mark lasts
    // only while each addition was searched under that same locale; otherwise it is dropped and
    // searches use the full comparison.
    m_pLocaleStatusDistincts = pLocale;
  } else if (m_pLocaleStatusDistincts != pLocale) {
    m_pLocaleStatusDistincts = nullptr;
  }
}

// The position in kTYPES_ERREUR is also the slot in m_pAssistance, so that table and
// kDAP_BITS_SLOTS must stay in the same order. An unknown type gives -1.
int CDataAccessParameters::__nSlot(int eType) {
  for (int i = 0; i < kNB_ASSISTANCES; ++i) {
    if (kTYPES_ERREUR[i] == eType) return i;
  }
  return -1;
}

void CDataAccessParameters::xHSurErreur(int nTypes, int eTypeAppel, const wchar_t* pszProcedure,
                                        IAppelMethode* piAppel) {
  if (pszProcedure != nullptr) {
    // The array is made on the first registration, so a set without error procedures carries none.
    if (m_pAssistance == nullptr) m_pAssistance = std::make_unique<_stONERRORDEF[]>(kNB_ASSISTANCES);
    for (int i = 0; i < kNB_ASSISTANCES; ++i) {
      // One call can serve several slots: a mask of 3 holds bits 0x1 and 0x2, which are slots 0
      // and 2.
      if ((nTypes & kDAP_BITS_SLOTS[i]) == 0) continue;
      _stONERRORDEF& st = m_pAssistance[i];
      st.eType = eTypeAppel;
      st.sProcedure = pszProcedure;
      if (st.piAppel != piAppel) {
        // Added before the release, so a call object changing hands does not reach a count of zero
        // in between.
        if (piAppel != nullptr) piAppel->vAddRef();
        if (st.piAppel != nullptr) st.piAppel->vRelease();
        st.piAppel = piAppel;
      }
    }
  } else if (m_pAssistance != nullptr) {
    for (int i = 0; i < kNB_ASSISTANCES; ++i) {
      if ((nTypes & kDAP_BITS_SLOTS[i]) == 0) continue;
      _stONERRORDEF& st = m_pAssistance[i];
      // The reference is given back before the slot is overwritten with a blank one, which would
      // lose the pointer.
      if (st.piAppel != nullptr) st.piAppel->vRelease();
      st = _stONERRORDEF();
    }
  }
  if (m_pAssistance != nullptr) {
    // When no slot holds anything more, the array goes, and GetOnErrorCall answers null again.
    bool bVide = true;
    for (int i = 0; i < kNB_ASSISTANCES && bVide; ++i) {
      bVide = m_pAssistance[i].sProcedure.empty() && m_pAssistance[i].piAppel == nullptr &&
              m_pAssistance[i].eType == 0;
    }
    if (bVide) m_pAssistance.reset();
  }
}

const _stONERRORDEF* CDataAccessParameters::GetOnErrorCall(int eType) const {
  const int i = __nSlot(eType);
  if (i < 0 || m_pAssistance == nullptr) return nullptr;
  // Null means an unknown type or no procedures at all; a slot left blank beside a used one still
  // gives an address, so the caller must look at its content. The pointer lasts until the array is
  // released.
  return &m_pAssistance[i];
}

// Name, abbreviation and physical name are left out of the comparison: two tables set up alike are
// equal here.
bool CDataAccessParameters::bEqualButName(const CDataAccessParameters& cl) const {
  if (!DAPEgalTexte(pszGetPassword(), cl.pszGetPassword()) || !DAPEgalTexte(pszGetDirectory(), cl.pszGetDirectory()) ||
      m_bMotDePasseExplicite != cl.m_bMotDePasseExplicite) {
    return false;
  }
  for (int i = 0; i < kNB_ASSISTANCES; ++i) {
    const _stONERRORDEF* a = m_pAssistance != nullptr ? &m_pAssistance[i] : nullptr;
    const _stONERRORDEF* b = cl.m_pAssistance != nullptr ? &cl.m_pAssistance[i] : nullptr;
    const _stONERRORDEF stVide;
    // A missing array stands for blank slots, so a set without procedures equals one whose slots
    // are all blank.
    if (a == nullptr) a = &stVide;
    if (b == nullptr) b = &stVide;
    if (a->eType != b->eType || a->piAppel != b->piAppel || a->sProcedure != b->sProcedure) return false;
  }
  if (!m_clStatus.bEquals(cl.m_clStatus) || m_eMode != cl.m_eMode || m_eMethode != cl.m_eMethode) return false;
  // Having a connection on one side only is settled first, so the comparison by content has two
  // real objects.
  if ((m_pclConnexion == nullptr) != (cl.m_pclConnexion == nullptr) ||
      (m_pclConnexion != nullptr && !m_pclConnexion->bEquals(*cl.m_pclConnexion))) {
    return false;
  }
  // With equal counts and distinct names, finding each of our items in the other list is enough;
  // the reverse search is not needed.
  if (m_tabStatusItem.size() != cl.m_tabStatusItem.size()) return false;
  for (const STStatusNomme& st : m_tabStatusItem) {
    const CStatusItem* pcl = cl.__pclFindStatusItem(st.sNom.c_str());
    if (pcl == nullptr || !pcl->bEquals(*st.pcl)) return false;
  }
  if (m_eAccesDistant != cl.m_eAccesDistant || m_nAccesDistant != cl.m_nAccesDistant ||
      m_bAccesDistant != cl.m_bAccesDistant) {
    return false;
  }
  for (int i = 0; i < 3; ++i) {
    if (!(m_tabDistant[i] == cl.m_tabDistant[i])) return false;
  }
  for (int i = 0; i < 4; ++i) {
    if (!(m_tabJournal[i] == cl.m_tabJournal[i])) return false;
  }
  if (!m_clTriggers.bEquals(cl.m_clTriggers)) return false;
  if (m_eLocation != cl.m_eLocation || m_tabLocation.size() != cl.m_tabLocation.size()) return false;
  // Values are compared by their serialised bytes. Empty buffers are kept away from memcmp, which
  // must not be given a null pointer even for zero bytes.
  for (std::size_t i = 0; i < m_tabLocation.size(); ++i) {
    CVJBuffer a;
    CVJBuffer b;
    m_tabLocation[i].Serialise(a);
    cl.m_tabLocation[i].Serialise(b);
    if (a.dwGetSize() != b.dwGetSize() ||
        (a.dwGetSize() != 0 && std::memcmp(a.pGetBuffer(), b.pGetBuffer(), a.dwGetSize()) != 0)) {
      return false;
    }
  }
  return true;
}

void CDataAccessParameters::xCopy(const CDataAccessParameters& cl, bool bNom) {
  if (bNom) {
    m_sNom = cl.m_sNom;
    std::memcpy(m_szAbreviation, cl.m_szAbreviation, sizeof m_szAbreviation);
  }
  if (cl.m_pAssistance == nullptr) {
    __FreeAssistance();
  } else {
    if (m_pAssistance == nullptr) m_pAssistance = std::make_unique<_stONERRORDEF[]>(kNB_ASSISTANCES);
    for (int i = 0; i < kNB_ASSISTANCES; ++i) {
      const _stONERRORDEF& src = cl.m_pAssistance[i];
      _stONERRORDEF& dst = m_pAssistance[i];
      // Added before the release, because both slots may hold the same call, and are the same slot
      // when a set is copied onto itself. The assignment after them copies the pointer uncounted.
      if (src.piAppel != nullptr) src.piAppel->vAddRef();
      if (dst.piAppel != nullptr) dst.piAppel->vRelease();
      dst = src;
    }
  }
  m_clTriggers.xCopy(cl.m_clTriggers);
  if (&cl != this) {
    __EffacePassword();
    DAPCopieTexte(m_sPassword, cl.m_sPassword);
  }
  m_bPassword = cl.m_bPassword;
  for (int i = 0; i < 4; ++i) {
    DAPCopieTexte(m_tabJournal[i].s, cl.m_tabJournal[i].s);
    m_tabJournal[i].bPresent = cl.m_tabJournal[i].bPresent;
  }
  m_eMode = cl.m_eMode;
  m_eMethode = cl.m_eMethode;
  m_bMotDePasseExplicite = cl.m_bMotDePasseExplicite;
  m_clStatus.Copy(cl.m_clStatus);
  // Must come before the directory: xSetConnection may rewrite m_sRepertoire, m_bRepertoire and
  // m_bRepertoireFixe, and the lines below then put the source's own values in their place.
  __xGetConnectionCopy(cl);
  DAPCopieTexte(m_sRepertoire, cl.m_sRepertoire);
  m_bRepertoire = cl.m_bRepertoire;
  DAPCopieTexte(m_sNomPhysique, cl.m_sNomPhysique);
  m_bNomPhysique = cl.m_bNomPhysique;
  m_bRepertoireFixe = cl.m_bRepertoireFixe;
  m_eLocation = cl.m_eLocation;
  if (cl.m_tabLocation.empty()) {
    m_tabLocation.clear();
  } else {
    m_tabLocation = cl.m_tabLocation;
  }
  if (cl.m_tabStatusItem.empty()) {
    // An empty source frees our items at once, without asking the thread's keeper.
    __FreeStatusItems();
  } else {
    __xCopyStatusItems(cl);
  }
  m_eAccesDistant = cl.m_eAccesDistant;
  m_nAccesDistant = cl.m_nAccesDistant;
  m_bAccesDistant = cl.m_bAccesDistant;
  for (int i = 0; i < 3; ++i) {
    if (cl.m_tabDistant[i].bPresent) m_tabDistant[i] = cl.m_tabDistant[i];
  }
  // An unsent source makes this set unsent too; a source already sent says nothing about this set,
  // whose mark stays.
  if (!cl.m_bEnvoye) m_bEnvoye = false;
}

// The status items a set gave back at its end, one set a thread: each
// item and its management held by the list alone, so that nothing can
// tell one made again in place from a new one.
struct CDataAccessParameters::STStatutsRendus {
  // A list of more items keeps its blocks for its own end.
  static constexpr std::size_t kMAX = 64;
  std::vector<STStatusNomme> tab;
  // Lowered when the thread's keeper is destroyed, so a set that ends after it frees its items
  // itself instead of handing them over.
  bool bVivant = true;
  STStatutsRendus() = default;
  STStatutsRendus(const STStatutsRendus&) = delete;
  STStatutsRendus& operator=(const STStatutsRendus&) = delete;
  ~STStatutsRendus() {
    bVivant = false;
    for (STStatusNomme& st : tab) st.pcl->dwRelease();
  }
};

CDataAccessParameters::STStatutsRendus& CDataAccessParameters::__s_stStatutsRendus() noexcept {
  // One keeper for each thread, so its list needs no lock.
  thread_local STStatutsRendus st;
  return st;
}

void CDataAccessParameters::__RendStatusItems() noexcept {
  // Most sets hold no item status: the thread's keeper is not asked.
  if (m_tabStatusItem.empty()) return;
  STStatutsRendus& stRendus = __s_stStatutsRendus();
  // The keeper holds one list at a time and at most 64 items: a set of 65, or a second set ending
  // before the next copy takes the first one's items, frees its own.
  bool bRend = stRendus.bVivant && stRendus.tab.empty() && m_tabStatusItem.size() <= STStatutsRendus::kMAX;
  // A reference of another holder (an access's item value sharing a
  // management, a caller keeping an item) keeps the set's end as it was.
  for (std::size_t i = 0; bRend && i < m_tabStatusItem.size(); ++i) {
    const CStatusItem* pcl = m_tabStatusItem[i].pcl;
    // Both counts must be 1, the list's own reference: the next copy rewrites these items in
    // place, and another holder would see its values change.
    bRend = pcl->dwGetRefCount() == 1 && pcl->pclGetItemManagment()->dwGetRefCount() == 1;
  }
  if (!bRend) {
    __FreeStatusItems();
    return;
  }
  // The swap moves the items with their references and allocates nothing, as noexcept requires;
  // this set is left with the keeper's empty list.
  stRendus.tab.swap(m_tabStatusItem);
  m_pLocaleStatusDistincts = nullptr;
}

void CDataAccessParameters::__xCopyStatusItems(const CDataAccessParameters& cl) {
  // Copied whole before ours go: cl may be this set. The copies are the
  // items the thread's last set gave back, made again in place while
  // there are some (the list's room with them), new ones past them.
  std::vector<STStatusNomme> tab;
  STStatutsRendus& stRendus = __s_stStatutsRendus();
  // The kept items leave the keeper before any work that may throw, so from here on this method
  // alone must release them.
  if (stRendus.bVivant) tab.swap(stRendus.tab);
  const std::size_t n = cl.m_tabStatusItem.size();
  try {
    tab.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
      const STStatusNomme& st = cl.m_tabStatusItem[i];
      if (i < tab.size()) {
        // The same names as the last set's, mostly (the same table's
        // statement again): not copied over themselves.
        if (tab[i].sNom != st.sNom) tab[i].sNom = st.sNom;
        // The kept object takes the source's values and keeps the reference it already has, so
        // none is added.
        tab[i].pcl->xReprendCopie(*st.pcl);
        continue;
      }
      auto* pcl = new CStatusItem(*st.pcl);
      pcl->dwAddRef();
      try {
        tab.push_back({st.sNom, pcl});
      } catch (...) {
        // The new item did not make it into the list, so its reference is given back here; the
        // outer handler releases those that did.
        pcl->dwRelease();
        throw;
      }
    }
  } catch (...) {
    // Our own list has not been touched yet, so a failed copy leaves this set's items as they
    // were.
    for (STStatusNomme& st : tab) st.pcl->dwRelease();
    throw;
  }
  // Kept items past the copy's count go.
  while (tab.size() > n) {
    // With 5 items kept and 3 to copy, the last two are released.
    tab.back().pcl->dwRelease();
    tab.pop_back();
  }
  // Read before our items are freed: that call clears the mark, and cl may be this same set. The
  // names are the source's, so what was known of them holds for the copy.
  const void* pLocale = cl.m_pLocaleStatusDistincts;
  __FreeStatusItems();
  m_tabStatusItem.swap(tab);
  m_pLocaleStatusDistincts = pLocale;
}

void CDataAccessParameters::UpdateServer(int eKind, const wchar_t* psz, int nValeur, int nValeur2) {
  // Marked unsent before the early returns: without a context or a server the change stays on
  // record as not sent, and only a completed send raises the mark.
  m_bEnvoye = false;
  if (m_pclContexte == nullptr) return;
  CQBClient* pclClient = m_pclContexte->pclGetTableManager()->xpclGetQBServer(m_sNom.c_str());
  if (pclClient == nullptr) return;
  _UpdateServerSend(pclClient, eKind, psz, nValeur, nValeur2);
}

// The caller gives the client, so the lookup of UpdateServer is skipped. True means that the
// message was sent, false that there was no client or no context.
bool CDataAccessParameters::bResendPassword(CQBClient* pclClient) {
  if (pclClient == nullptr || m_pclContexte == nullptr) return false;
  // The table's own password, not none: a password error is what asks
  // for it.
  _UpdateServerSend(pclClient, UPD_MOT_DE_PASSE, pszGetPassword(), m_bMotDePasseExplicite ? 1 : 0, 0);
  return true;
}

void CDataAccessParameters::_UpdateServerSend(CQBClient* pclClient, int eKind, const wchar_t* psz, int nValeur,
                                              int nValeur2) {
  CCorpsClientServeur clCorps;
  clCorps.InitSerialisation();
  CVJBuffer* pcl = clCorps.pclGetBufferPourAjoutPartie();
  // Modes and status numbers travel on 16 bits: only the low half of the int is kept, while status
  // values keep their full 32.
  const auto u16De = [](int n) { return static_cast<u16>(n); };
  switch (eKind) {
    case UPD_ABREVIATION:
    case UPD_REPERTOIRE:
    case UPD_JOURNAL:
    case UPD_NOM_PHYSIQUE:
      CSerialiseClientServeur::SetNullableString(nullptr, pcl, psz);
      break;
    case UPD_MOT_DE_PASSE: {
      const u8 by = nValeur != 0 ? 1 : 0;
      // The explicit flag goes before the password, the reverse of the whole set's form, where it
      // follows.
      pcl->Set(&by, 1);
      CSerialiseClientServeur::SetNullableString(nullptr, pcl, psz);
      break;
    }
    case UPD_STATUS_ITEM: {
      CSerialiseClientServeur::SetNullableString(nullptr, pcl, psz);
      const u16 w = u16De(nValeur);
      pcl->Set(&w, 2);
      DAPEcritI32(pcl, nValeur2);
      break;
    }
    case UPD_LOCATION:
      DAPEcritI32(pcl, m_eLocation);
      // The count goes ahead of the values, which carry no end mark of their own here.
      DAPEcritI32(pcl, static_cast<i32>(m_tabLocation.size()));
      for (const CAny& cl : m_tabLocation) cl.Serialise(*pcl);
      break;
    case UPD_MODE:
    case UPD_METHODE: {
      const u16 w = u16De(nValeur);
      pcl->Set(&w, 2);
      break;
    }
    case UPD_TOUT:
      bSerializeCS(pcl, nullptr, 0);
      break;
    case UPD_STATUS_7:
    case UPD_STATUS_9:
      DAPEcritI32(pcl, nValeur);
      break;
    case UPD_STATUS: {
      const u16 w = u16De(nValeur);
      pcl->Set(&w, 2);
      DAPEcritI32(pcl, nValeur2);
      break;
    }
    // An unknown kind adds nothing to the part, but the message is still closed and sent.
    default:
      break;
  }
  // The part is closed first, then the body that holds it; only then is the body handed to the
  // client.
  clCorps.bFinBufferPourAjoutPartie();
  clCorps.bTermineSerialisation();
  pclClient->SetDataAccessParameter(m_pclConnexion, m_pclContexte->nGetNumero(), m_sNom.c_str(), eKind,
                                    clCorps.clGetCorps());
  // The password's form and the whole parameters carry the password: the
  // part and the body are cleared before they are freed.
  if (eKind == UPD_MOT_DE_PASSE || eKind == UPD_TOUT) {
    // Done after the send, which still needs the bytes. The capacity is cleared, not just the
    // size, so bytes beyond the current content go as well.
    for (const CVJBuffer* p : {static_cast<const CVJBuffer*>(pcl), &clCorps.clGetCorps()})
      if (p->pGetBuffer() != nullptr) EffaceSecret(p->pGetBuffer(), p->dwGetCapacity());
  }
  // Reached only if the send did not throw; after a failure the set stays unsent.
  m_bEnvoye = true;
}

bool CDataAccessParameters::bSerializeCS(CVJBuffer* pclBuffer, const IFoncSupported* piPeer, u32 nFlags) {
  // bDeserializeCS starts at the abbreviation, so whoever reads the buffer must take this object
  // byte off first.
  pclBuffer->Set(&kOBJET_PARAMETRES, 1);
  CSerialiseClientServeur::SetNullableString(piPeer, pclBuffer, m_szAbreviation);
  CSerialiseClientServeur::SetNullableString(piPeer, pclBuffer, pszGetPassword());
  const u8 byExplicite = m_bMotDePasseExplicite ? 1 : 0;
  pclBuffer->Set(&byExplicite, 1);
  m_clStatus.bSerializeCS(pclBuffer, piPeer, nFlags);
  DAPEcritI32(pclBuffer, m_eMode);
  DAPEcritI32(pclBuffer, m_eMethode);
  CSerialiseClientServeur::SetNullableString(piPeer, pclBuffer, pszGetDirectory());
  CSerialiseClientServeur::SetNullableString(piPeer, pclBuffer, pszGetPhysicalName());
  // The connection is not written: this 0 holds its place, and bDeserializeCS refuses another
  // value.
  const u8 byConnexion = 0;
  pclBuffer->Set(&byConnexion, 1);
  DAPEcritI32(pclBuffer, m_eAccesDistant);
  for (const STTexte& st : m_tabDistant) CSerialiseClientServeur::SetNullableString(piPeer, pclBuffer, st.psz());
  DAPEcritI32(pclBuffer, m_nAccesDistant);
  // The byte is widened with its sign: 255 goes out as -1, and the cast to u8 on reading gives 255
  // again.
  DAPEcritI32(pclBuffer, static_cast<i8>(m_bAccesDistant));
  CSerialiseClientServeur::SetNullableString(piPeer, pclBuffer, m_tabJournal[0].psz());
  CSerialiseClientServeur::SetNullableString(piPeer, pclBuffer, m_tabJournal[1].psz());
  // Index 2 is skipped on purpose of the format: the reader takes 0, 1 and 3 in this same order.
  CSerialiseClientServeur::SetNullableString(piPeer, pclBuffer, m_tabJournal[3].psz());
  DAPEcritI32(pclBuffer, m_eLocation);
  DAPEcritI32(pclBuffer, static_cast<i32>(m_tabLocation.size()));
  for (const CAny& cl : m_tabLocation) cl.Serialise(*pclBuffer);
  m_bEnvoye = true;
  return true;
}

// Reads the fields in the order bSerializeCS writes them, after the object byte. False means a
// short or malformed buffer; the fields read before that point keep their new values, so the set
// is then partly replaced.
bool CDataAccessParameters::bDeserializeCS(CVJBuffer* pclBuffer, const IFoncSupported* piPeer, u32 nFlags) {
  std::wstring s;
  bool b = false;
  if (!DAPLitTexte(piPeer, pclBuffer, &s, &b)) return false;
  m_szAbreviation[0] = m_szAbreviation[1] = m_szAbreviation[2] = 0;
  for (std::size_t i = 0; i < 2 && i < s.size(); ++i) m_szAbreviation[i] = s[i];
  if (!DAPLitTexte(piPeer, pclBuffer, &s, &b)) return false;
  SetPassword(b ? s.c_str() : nullptr);
  // The local text held the password in clear. It is wiped before the string goes, as SetPassword
  // has made its own copy.
  EffaceSecret(s.data(), s.size() * sizeof(wchar_t));
  u8 by = 0;
  if (!pclBuffer->Get(&by, 1)) return false;
  m_bMotDePasseExplicite = by != 0;
  if (!m_clStatus.bDeserializeCS(pclBuffer, piPeer, nFlags)) return false;
  i32 n1 = 0;
  i32 n2 = 0;
  // Both numbers are read before either is stored, so the two lock settings change together or not
  // at all.
  if (!DAPLitI32(pclBuffer, &n1) || !DAPLitI32(pclBuffer, &n2)) return false;
  m_eMode = n1;
  m_eMethode = n2;
  if (!DAPLitTexte(piPeer, pclBuffer, &m_sRepertoire, &m_bRepertoire)) return false;
  if (!DAPLitTexte(piPeer, pclBuffer, &m_sNomPhysique, &m_bNomPhysique)) return false;
  // No connection travels: a byte 0; anything else is not this form.
  if (!pclBuffer->Get(&by, 1) || by != 0) return false;
  if (m_pclConnexion != nullptr) {
    CNAQBConnectionDescription* pcl = m_pclConnexion;
    // Since no connection came with the data, the one held until now is dropped, and its member
    // emptied before the release.
    m_pclConnexion = nullptr;
    pcl->dwRelease();
  }
  if (!DAPLitI32(pclBuffer, &n1)) return false;
  m_eAccesDistant = n1;
  for (STTexte& st : m_tabDistant) {
    if (!DAPLitTexte(piPeer, pclBuffer, &st.s, &st.bPresent)) return false;
  }
  if (!DAPLitI32(pclBuffer, &n1) || !DAPLitI32(pclBuffer, &n2)) return false;
  m_nAccesDistant = n1;
  m_bAccesDistant = static_cast<u8>(n2);
  for (int i : {0, 1, 3}) {
    if (!DAPLitTexte(piPeer, pclBuffer, &m_tabJournal[i].s, &m_tabJournal[i].bPresent)) return false;
  }
  if (!DAPLitI32(pclBuffer, &n1) || !DAPLitI32(pclBuffer, &n2)) return false;
  m_eLocation = n1;
  // Each value takes at least a byte: a count beyond what is left is damage.
  if (n2 < 0 || static_cast<u64>(n2) > pclBuffer->dwGetReste()) return false;
  // Filled apart and swapped in once each value has been read: a damaged value leaves the former
  // list in place, though m_eLocation already has its new value.
  std::vector<CAny> tab(static_cast<std::size_t>(n2));
  for (CAny& cl : tab) {
    if (!cl.Deserialise(*pclBuffer)) return false;
  }
  m_tabLocation.swap(tab);
  return true;
}

}  // namespace vj

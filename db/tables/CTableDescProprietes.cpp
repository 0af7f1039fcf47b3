// The general values of a table description: names, described and
// effective paths, the option word, the connection description, the data
// type with its table kind and provider, and the values of a new
// description.
#include <cwchar>
#include <string>

#include "db/connection/CNAQBConnectionDescription.h"
#include "db/items/CItem.h"
#include "db/module/ErreursQB.h"
#include "db/tables/CTableDesc.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

constexpr unsigned int kTDP_ERR_LECTURE_SEULE = 72107;
constexpr unsigned int kTDP_ERR_PARAMETRE = 72302;
constexpr unsigned int kTDP_ERR_SANS_LANGUE = 71046;
// UpdateUnicodeLanguage compares this whole text, tabs included, with an item's described locale
// to find the items that take the creation language.
constexpr const wchar_t* kTDP_MARQUE_CREATION = L"##CREATION##\t##CREATION##\t##CREATION##";

// Null and all-blank texts give an empty one. Only the space character is trimmed, not tabs: in "
// ab " the first kept position is 2 and the last 3, which leaves "ab".
std::wstring TdpSansEspaces(const wchar_t* psz) {
  const std::wstring s = psz != nullptr ? psz : L"";
  const std::size_t n = s.find_first_not_of(L' ');
  return n == std::wstring::npos ? std::wstring() : s.substr(n, s.find_last_not_of(L' ') - n + 1);
}

// Links the value given to bSetDataType with the kind stored in m_eTypeDonnees.
struct STTdpTypeDonnees {
  int eType;
  int nGenre;
  // Null leaves the connection alone, while an empty name is still set on it, creating the
  // connection if there is none.
  const wchar_t* pszProvider;  // null: no provider given
};

// The data types the language may set, with their table kinds and
// provider names (an empty name is the generic native access).
constexpr STTdpTypeDonnees kTDP_TYPES[] = {
    {51, 1, nullptr},
    {55, 4, nullptr},
    {53, 13, L"VornixXBase"},
    {54, 13, L"VornixAS400"},
    {60, 13, L""},
    {61, 13, L"VornixOracle"},
    {62, 13, L"VornixSQLServer"},
    {75, 13, L"VornixSybase"},
    {77, 13, L"VornixProgress"},
    {81, 13, L"VornixXML"},
    {83, 13, L"VornixOracleLite"},
    {84, 13, L"VornixSQLServerMobile"},
    {91, 13, L"VornixSQLAzure"},
};

}  // namespace

std::wstring CTableDesc::sWithDirectory(const std::wstring& sChemin, const std::wstring& sRepertoire) {
  std::wstring s = sChemin;
  const std::wstring sMarque = kMARQUE_REPERTOIRE;
  // The search goes on after the inserted directory, so a directory that contains the mark itself
  // is not expanded again and the loop ends.
  for (std::size_t n = s.find(sMarque); n != std::wstring::npos; n = s.find(sMarque, n + sRepertoire.size()))
    s.replace(n, sMarque.size(), sRepertoire);
  return s;
}

u32 CTableDesc::nGetOptionWord() const {
  // Bits 23 to 29 and bit 31 come from the booleans alone, bits 0 to 22 and bit 30 from
  // m_nOptionsAutres. The masks keep the two sources from overlapping.
  return (m_nOptionsAutres & 0x007FFFFFu) | (m_bHuge ? 0x80000000u : 0) | (m_bLog ? 0x20000000u : 0) |
         (m_bSecure ? 0x10000000u : 0) | (m_bEspace55 ? 0x08000000u : 0) | (m_bTransaction ? 0x04000000u : 0) |
         (m_bReplique ? 0x02000000u : 0) | (m_bNull ? 0x01000000u : 0) | (m_bRepeatableRead ? 0x00800000u : 0) |
         (m_nOptionsAutres & 0x40000000u);
}

// The inverse of nGetOptionWord: 0x41000005 sets m_bNull, clears the other flags and leaves
// 0x40000005 in m_nOptionsAutres, from which the same word is built again.
void CTableDesc::SetOptionWord(u32 n) {
  m_bHuge = (n & 0x80000000u) != 0;
  m_bLog = (n & 0x20000000u) != 0;
  m_bSecure = (n & 0x10000000u) != 0;
  m_bEspace55 = (n & 0x08000000u) != 0;
  m_bTransaction = (n & 0x04000000u) != 0;
  m_bReplique = (n & 0x02000000u) != 0;
  m_bNull = (n & 0x01000000u) != 0;
  m_bRepeatableRead = (n & 0x00800000u) != 0;
  // Bits without a boolean are kept here so that they survive a round trip. A bit that gains its
  // own boolean must leave this mask and those of nGetOptionWord.
  m_nOptionsAutres = n & 0x407FFFFFu;
}

void CTableDesc::xSetLogicalName(const wchar_t* psz) {
  m_sNomLogique = psz != nullptr ? psz : L"";
  m_sNomLogiqueDecrit = m_sNomLogique;
}

void CTableDesc::xSetAliasedLogicalName(const wchar_t* pszAlias) {
  // The current name is saved before the alias replaces it; in the other order both members would
  // hold the alias.
  m_sNomLogiqueDecrit = m_sNomLogique;
  m_sNomLogique = pszAlias != nullptr ? pszAlias : L"";
}

// Starts from the described paths, because the effective ones no longer contain the mark once it
// has been replaced and could not follow a second change of directory.
void CTableDesc::__RecomputePaths() {
  m_sRepertoire = sWithDirectory(m_sRepertoireDecrit, m_sSubstitution);
  m_sSauvegarde = sWithDirectory(m_sSauvegardeDecrit, m_sSubstitution);
  m_sOperations = sWithDirectory(m_sOperationsDecrit, m_sSubstitution);
  m_sReplication = sWithDirectory(m_sReplicationDecrit, m_sSubstitution);
  m_sSauvegardeLog = m_bSauvegardeLogAbsente ? std::wstring() : sWithDirectory(m_sSauvegardeLogDecrit, m_sSubstitution);
}

void CTableDesc::xSetDefaultDirectory(const wchar_t* psz) {
  // The described form keeps its marks for later recomputation, and the effective form is derived
  // at once. Null or blanks empty both.
  m_sRepertoireDecrit = TdpSansEspaces(psz);
  m_sRepertoire = sWithDirectory(m_sRepertoireDecrit, m_sSubstitution);
}

void CTableDesc::xSetSaveTablePathDescribed(const wchar_t* psz) {
  m_sSauvegardeDecrit = TdpSansEspaces(psz);
  m_sSauvegarde = sWithDirectory(m_sSauvegardeDecrit, m_sSubstitution);
}

void CTableDesc::xSetOperationTablePathDescribed(const wchar_t* psz) {
  m_sOperationsDecrit = TdpSansEspaces(psz);
  m_sOperations = sWithDirectory(m_sOperationsDecrit, m_sSubstitution);
}

void CTableDesc::xSetReplicationPathDescribed(const wchar_t* psz) {
  m_sReplicationDecrit = TdpSansEspaces(psz);
  m_sReplication = sWithDirectory(m_sReplicationDecrit, m_sSubstitution);
}

void CTableDesc::xSetLogBackupPathDescribed(const wchar_t* psz, bool bSuffixe) {
  // An absent path and an empty one have the same text, so only this flag tells them apart.
  m_bSauvegardeLogAbsente = psz == nullptr;
  std::wstring s = TdpSansEspaces(psz);
  if (bSuffixe && psz != nullptr) {
    // The separator is the backslash everywhere; the file layer turns it.
    if (s.empty()) s = L".\\";
    else if (s.back() != L'\\') s += L'\\';
    s += kSAUVEGARDE_LOG;
  }
  m_sSauvegardeLogDecrit = s;
  m_sSauvegardeLog = m_bSauvegardeLogAbsente ? std::wstring() : sWithDirectory(s, m_sSubstitution);
}

void CTableDesc::xSetSubstDirectory(const wchar_t* psz) {
  std::wstring s = TdpSansEspaces(psz);
  while (!s.empty() && (s.back() == L'/' || s.back() == L'\\')) s.pop_back();
  // An empty directory becomes the current one, so that a mark is not replaced by nothing.
  m_sSubstitution = s.empty() ? std::wstring(L".") : s;
  // The effective paths depend on the directory just changed and would otherwise still show the
  // former one.
  __RecomputePaths();
}

bool CTableDesc::bSetDefaultDirectory(const wchar_t* psz, CXError* pclErreur) {
  // A read-only description is refused before anything changes, and the error carries the table's
  // logical name. The other setters returning a bool begin with the same test.
  if (m_bLectureSeule) return bSetErrorForKL_And_RetFALSE(pclErreur, 40, 16, kTDP_ERR_LECTURE_SEULE, m_sNomLogique.c_str());
  xSetDefaultDirectory(psz);
  return true;
}

bool CTableDesc::bSetSaveTablePath(const wchar_t* psz, CXError* pclErreur) {
  if (m_bLectureSeule) return bSetErrorForKL_And_RetFALSE(pclErreur, 40, 16, kTDP_ERR_LECTURE_SEULE, m_sNomLogique.c_str());
  xSetSaveTablePathDescribed(psz);
  return true;
}

bool CTableDesc::bSetOperationTablePath(const wchar_t* psz, CXError* pclErreur) {
  if (m_bLectureSeule) return bSetErrorForKL_And_RetFALSE(pclErreur, 40, 16, kTDP_ERR_LECTURE_SEULE, m_sNomLogique.c_str());
  xSetOperationTablePathDescribed(psz);
  return true;
}

bool CTableDesc::bSetReplicationDirectory(const wchar_t* psz, CXError* pclErreur) {
  if (m_bLectureSeule) return bSetErrorForKL_And_RetFALSE(pclErreur, 40, 16, kTDP_ERR_LECTURE_SEULE, m_sNomLogique.c_str());
  xSetReplicationPathDescribed(psz);
  return true;
}

bool CTableDesc::bSetLogBackupPath(const wchar_t* psz, CXError* pclErreur) {
  if (m_bLectureSeule) return bSetErrorForKL_And_RetFALSE(pclErreur, 40, 16, kTDP_ERR_LECTURE_SEULE, m_sNomLogique.c_str());
  // The path is taken as given, without kSAUVEGARDE_LOG; null marks it as absent.
  xSetLogBackupPathDescribed(psz, false);
  return true;
}

// ---- The connection description.

void CTableDesc::SetConnection(CNAQBConnectionDescription* pcl) {
  // The new reference is taken before the old one is released: if the same object is set again and
  // this was its last reference, the other order would destroy it.
  if (pcl != nullptr) pcl->dwAddRef();
  if (m_pclConnexion != nullptr) m_pclConnexion->dwRelease();
  m_pclConnexion = pcl;
}

namespace {

// Creates the connection description on first use, so the setters below can be called in any
// order. Once it exists, eGetDataType answers from it and no longer from m_eTypeDonnees.
CNAQBConnectionDescription* TdpConnexion(CTableDesc* pclDesc) {
  if (pclDesc->pclGetConnection() == nullptr) {
    auto* pcl = new CNAQBConnectionDescription();
    pclDesc->SetConnection(pcl);
  }
  return pclDesc->pclGetConnection();
}

}  // namespace

void CTableDesc::xSetOLEDBDescription(const wchar_t* psz) { TdpConnexion(this)->xSetConnectionDescription(psz); }
void CTableDesc::xSetOLEDBDataBase(const wchar_t* psz) { TdpConnexion(this)->xSetConnectionDataBase(psz); }
void CTableDesc::xSetOLEDBProvider(const wchar_t* psz) { TdpConnexion(this)->xSetConnectionProvider(psz); }
void CTableDesc::xSetOLEDBPassword(const wchar_t* psz) { TdpConnexion(this)->xSetConnectionPassword(psz); }
void CTableDesc::xSetOLEDBUserName(const wchar_t* psz) { TdpConnexion(this)->xSetConnectionUserName(psz); }

void CTableDesc::xSetOLEDBMode(int e) {
  // Tested before TdpConnexion is called, so a mode out of range does not leave a new connection
  // behind.
  if (e < 1 || e > 3) xThrowError(4, 4, kTDP_ERR_PARAMETRE);
  // Modes 1, 2 and 3 are stored as accesses 0, -1 and 2.
  TdpConnexion(this)->SetConnectionAccess(e == 1 ? 0 : e == 2 ? -1 : 2);
}

const wchar_t* CTableDesc::pszGetCtUserName() const {
  // Without a connection these getters answer an empty text and do not create one.
  return m_pclConnexion != nullptr ? m_pclConnexion->pszGetConnectionUserName() : L"";
}
const wchar_t* CTableDesc::pszGetCtDataBase() const {
  return m_pclConnexion != nullptr ? m_pclConnexion->pszGetConnectionDataBase() : L"";
}
const wchar_t* CTableDesc::pszGetCtCaption() const {
  return m_pclConnexion != nullptr ? m_pclConnexion->pszGetConnectionDescription() : L"";
}
const wchar_t* CTableDesc::pszGetCtOLEDBProvider() const {
  return m_pclConnexion != nullptr ? m_pclConnexion->pszGetConnectionProvider() : L"";
}
int CTableDesc::eGetCtAccess() const {
  // Access 0 reads as 1; any other access, or no connection at all, reads as 3.
  return m_pclConnexion != nullptr && m_pclConnexion->nGetConnectionAccess() == 0 ? 1 : 3;
}
const wchar_t* CTableDesc::pszGetOLEDBDataBase() const {
  // Unlike pszGetCtDataBase, this gives null when there is no connection, so the caller must test
  // the result.
  return m_pclConnexion != nullptr ? m_pclConnexion->pszGetConnectionDataBase() : nullptr;
}

// Each use defines one setter that refuses a read-only description, then calls the throwing form
// and turns an exception into a false result.
#define VJ_TDP_CONNEXION(NOM, APPEL)                                                                     \
  bool CTableDesc::NOM(const wchar_t* psz, CXError* pclErreur) {                                         \
    if (m_bLectureSeule)                                                                                 \
      return bSetErrorForKL_And_RetFALSE(pclErreur, 40, 16, kTDP_ERR_LECTURE_SEULE, m_sNomLogique.c_str()); \
    try {                                                                                                \
      APPEL(psz);                                                                                        \
    } catch (...) {                                                                                      \
      return false;                                                                                      \
    }                                                                                                    \
    return true;                                                                                         \
  }
VJ_TDP_CONNEXION(bSetCtUserName, xSetOLEDBUserName)
VJ_TDP_CONNEXION(bSetCtPassword, xSetOLEDBPassword)
VJ_TDP_CONNEXION(bSetCtDataBase, xSetOLEDBDataBase)
VJ_TDP_CONNEXION(bSetCtCaption, xSetOLEDBDescription)
VJ_TDP_CONNEXION(bSetCtOLEDBProvider, xSetOLEDBProvider)
#undef VJ_TDP_CONNEXION

bool CTableDesc::bSetCtAccess(int e, CXError* pclErreur) {
  if (m_bLectureSeule) return bSetErrorForKL_And_RetFALSE(pclErreur, 40, 16, kTDP_ERR_LECTURE_SEULE, m_sNomLogique.c_str());
  // xSetOLEDBMode throws on a mode outside 1 to 3; the error is passed on to pclErreur and the
  // result is false.
  try {
    xSetOLEDBMode(e);
  } catch (CXError& e2) {
    return bSetErrorForKL_And_RetFALSE(&e2, pclErreur);
  }
  return true;
}

// ---- The data type.

bool CTableDesc::bSetDataType(int eType, CXError* pclErreur) {
  if (m_bLectureSeule) return bSetErrorForKL_And_RetFALSE(pclErreur, 40, 16, kTDP_ERR_LECTURE_SEULE, m_sNomLogique.c_str());
  const STTdpTypeDonnees* pst = nullptr;
  for (const STTdpTypeDonnees& st : kTDP_TYPES)
    if (st.eType == eType) pst = &st;
  // The type is looked up before any member is written, so an unknown one leaves the description
  // as it was.
  if (pst == nullptr) return bSetErrorForKL_And_RetFALSE(pclErreur, 4, 9, kTDP_ERR_PARAMETRE);
  m_eTypeDonnees = pst->nGenre;
  // A sub type kept from the former data type would not match the new one.
  m_eSousType = -1;
  if (pst->pszProvider == nullptr) return true;
  return bSetCtOLEDBProvider(pst->pszProvider, pclErreur);
}

int CTableDesc::eGetDataType() const {
  // A connection takes precedence over the table kind, even one just created by a setter and still
  // mostly empty.
  if (m_pclConnexion != nullptr) {
    static constexpr int kTYPES[] = {60, 51, 60, 61, 62, 54, 53, 72, 73, 74, 75, 77, 79, 81, 83, 84, 88, 89, 91, 93};
    const int n = m_pclConnexion->eGetProvider();
    // The provider is an index into the table: 3 gives 61. Outside 0 to 19, the answer is 58. A
    // new provider needs both an entry and a larger bound.
    return n >= 0 && n < 20 ? kTYPES[n] : 58;
  }
  // Several kinds share an answer, so the kind cannot be found again from the result: 1 and 2 both
  // give 51. Kind 13 gives 59 here because no connection tells which provider it is.
  switch (m_eTypeDonnees) {
    case 1: case 2: return 51;
    case 3: case 14: return 56;
    case 4: case 15: case 17: return 55;
    case 6: return 52;
    case 7: return 53;
    case 8: return 54;
    case 9: case 10: return 57;
    case 13: return 59;
    case 18: return 79;
    default: return 58;
  }
}

// ---- A new description.

void CTableDesc::xInitDefaultDescription(const wchar_t* pszNom) {
  m_nGeneration = 0;
  xSetLogicalName(pszNom);
  // Both names start out the same; a caller with a separate physical name sets it after this call,
  // as __xInitTableDesc does.
  m_sNomPhysique = pszNom != nullptr ? pszNom : L"";
  m_sAbreviation.clear();
  m_sExtension = L".fic";
  xSetDefaultDirectory(nullptr);
  m_eTypeDonnees = 1;
  m_eSousType = -1;
  m_sGUIDAnalyse.clear();
  m_sGUIDTable.clear();
  m_nFormat = 0;
  m_bNull = m_bTransaction = m_bEspace55 = m_bSecure = m_bLog = m_bReplique = m_bHuge = false;
  // Only bit 30 is cleared; the low bits of m_nOptionsAutres keep their values.
  m_nOptionsAutres &= ~0x40000000u;
  m_eReplicat = 2050;
  m_nMethodeLog = 0;
  xSetSaveTablePathDescribed(nullptr);
  m_nCryptDonnees = m_nCryptIndex = m_nCryptMemo = 0;
  // Only the three variant bits are reset, as m_nFlags holds other flags too.
  m_nFlags &= ~(kFLAG_VARIANTE_DONNEES | kFLAG_VARIANTE_INDEX | kFLAG_VARIANTE_MEMO);
  m_nPackMemo = 1;
  m_bAncienneDisposition = false;
  m_sVJD5Nom.clear();
  m_sVJD5MotDePasse.clear();
  // Releases any earlier connection, after which eGetDataType relies on the kind set above: 1,
  // which gives 51.
  SetConnection(nullptr);
  m_sNomTableBD.clear();
}

void CTableDesc::UpdateUnicodeLanguage(const wchar_t* pszLangue) {
  const std::wstring sLangue = pszLangue != nullptr ? pszLangue : L"";
  for (CItem* pcl : tabGetItems()) {
    // Items that are not Unicode, or that describe a locale of their own, are left alone.
    if (!pcl->bIsUnicode() || pcl->m_sLocaleDecrite != kTDP_MARQUE_CREATION) continue;
    // Thrown at the first item that needs a language, before any item has changed. If none needs
    // one, an empty language is accepted.
    if (sLangue.empty()) xThrowError(40, 30, kTDP_ERR_SANS_LANGUE, pcl->pszGetName());
    // Released before the new locale is set, so that nothing prepared for the former locale
    // remains.
    pcl->m_clCollateur.Libere();
    pcl->SetUnicodeLocaleTransforme(sLangue.c_str());
  }
  // Stored after the loop, so an exception leaves the former language in place; it is stored even
  // when no item used it.
  m_sLocaleCreation = sLangue;
}

}  // namespace vj

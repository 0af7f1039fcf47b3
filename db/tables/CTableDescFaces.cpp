// The faces a table description gives to other libraries: the engine's and
// the language's (its file options as the language's constants, its items,
// its setters and its numbered properties) and the SQL library's.
#include <cwchar>
#include <string>

#include "db/connection/CNAQBConnectionDescription.h"
#include "db/items/CItem.h"
#include "db/items/QBMiscValeurs.h"
#include "db/module/ErreursQB.h"
#include "db/tables/CTableDesc.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/platform/CVJGUID.h"
#include "util/strings/CXYString.h"

namespace vj {

namespace {

constexpr unsigned int kTDF_ERR_LECTURE_SEULE = 72107;
constexpr unsigned int kTDF_ERR_LECTURE = 72106;
constexpr unsigned int kTDF_ERR_PARAMETRE = 72302;

int TdfCrypt(u8 nMethode, u32 nFlags, u32 nVariante) {
  return nMethode == 3 && (nFlags & nVariante) != 0 ? 34 : 30 + nMethode;
}

// A path as the language reads it: without its trailing separator, "."
// when that leaves nothing.
std::wstring TdfChemin(const std::wstring& s) {
  std::wstring r = s;
  while (!r.empty() && (r.back() == L'/' || r.back() == L'\\')) r.pop_back();
  return r.empty() ? std::wstring(L".") : r;
}

// The text of a value (ANSI read as Windows-1252); empty when none.
std::wstring TdfTexte(const CAny* pcl) {
  std::wstring s;
  return QBMISC_bValeurChaine(pcl, &s) ? s : std::wstring();
}

// A boolean or integer value as a 4-byte integer; 0 for another kind.
int TdfEntier(const CAny* pcl) {
  if (pcl == nullptr || pcl->bEstNull()) return 0;
  const u16 n = pcl->nGetTypeCode();
  if (n != 1 && n != 4 && n != 8) return 0;
  long long ll = 0;
  return pcl->nGetINT_64(&ll) == 0 ? static_cast<int>(ll) : 0;
}

void TdfValeurTexte(CAny* pcl, const std::wstring& s) {
  const CXYString<wchar_t> cl(s.c_str(), static_cast<int>(s.size()));
  pcl->__SetType(16);
  pcl->pclGetKind()->SetValue(&cl);
  pcl->SetFlags(0);
}

IQBItemDescription* TdfFace(CItem* pcl) {
  if (pcl == nullptr) return nullptr;
  pcl->ExternalAddRef();
  return pcl;
}

bool bTdfCache(const CItem* pcl) { return (pcl->m_nOptions & CItem::kOPTION_CACHE) != 0; }

}  // namespace

int CTableDesc::eGetFicCryptMethod() const { return TdfCrypt(m_nCryptDonnees, m_nFlags, kFLAG_VARIANTE_DONNEES); }
int CTableDesc::eGetNdxCryptMethod() const { return TdfCrypt(m_nCryptIndex, m_nFlags, kFLAG_VARIANTE_INDEX); }
int CTableDesc::eGetMmoCryptMethod() const { return TdfCrypt(m_nCryptMemo, m_nFlags, kFLAG_VARIANTE_MEMO); }

// ---- Items through their faces.

IQBItemDescription* CTableDesc::piGetItem(const wchar_t* pszNom) { return TdfFace(pclGetItem(pszNom)); }

IQBItemDescription* CTableDesc::piGetItem(int nRangVisible) {
  if (nRangVisible < 0) return nullptr;
  int n = 0;
  for (CItem* pcl : tabGetItems()) {
    if (bTdfCache(pcl)) continue;
    if (n++ == nRangVisible) return TdfFace(pcl);
  }
  return nullptr;
}

IQBFTDescription* CTableDesc::piGetFTDescription(int nIndice) {
  if (nIndice < 0 || nIndice >= nGetNumFTIndex()) return nullptr;
  CFTDesc* pcl = pclGetFTIndex(nIndice);
  pcl->SetHolder(this);
  ExternalAddRef();
  return pcl;
}

IQBItemDescription* CTableDesc::piGetKey(int nIndice) {
  return nIndice >= 0 && nIndice < nGetKeyListSize() ? TdfFace(pclGetKey(nIndice)) : nullptr;
}

IQBItemDescription* CTableDesc::piGetMemo(int nIndice) {
  return nIndice >= 0 && nIndice < nGetMemoListSize() ? TdfFace(pclGetMemo(nIndice)) : nullptr;
}

int CTableDesc::vnGetNumItemsVisible() const {
  int n = 0;
  for (const CItem* pcl : tabGetItems()) n += bTdfCache(pcl) ? 0 : 1;
  return n;
}

IQBItemDescription* CTableDesc::piGetBestParseQBItemDesc() { return TdfFace(pclGetBestParseItem()); }

IItem* CTableDesc::piSQLGetItem(const wchar_t* pszNom) { return pclGetItem(pszNom); }

IItem* CTableDesc::piSQLGetItem(int nIndice) {
  return nIndice >= 0 && nIndice < nGetNumItems() ? pclGetItem(nIndice) : nullptr;
}

_GUID CTableDesc::vstGetTableGUID() const {
  CVJGUID cl;
  cl.ChaineVersGUID(m_sGUIDTable.c_str());
  return cl.m_stGUID;
}

bool CTableDesc::bAddItem(IQBItemDescription* piItem, CXError* pclErreur) {
  if (piItem == nullptr) return bSetGPFForKL_And_RetFALSE(40, 16, pclErreur);
  return bAddItem(static_cast<CItem*>(piItem), pclErreur);
}

// ---- Setters.

#define VJ_TDF_LECTURE_SEULE()                                                                       \
  do {                                                                                               \
    if (m_bLectureSeule)                                                                             \
      return bSetErrorForKL_And_RetFALSE(pclErreur, 40, 16, kTDF_ERR_LECTURE_SEULE, m_sNomLogique.c_str()); \
  } while (false)

bool CTableDesc::bSetLogicalName(const wchar_t* psz, CXError* pclErreur) {
  VJ_TDF_LECTURE_SEULE();
  xSetLogicalName(psz);
  return true;
}

bool CTableDesc::bSetPhysicalName(const wchar_t* psz, CXError* pclErreur) {
  VJ_TDF_LECTURE_SEULE();
  m_sNomPhysique = psz != nullptr ? psz : L"";
  return true;
}

bool CTableDesc::bSetAnalysisGUID(const wchar_t* psz, CXError* pclErreur) {
  VJ_TDF_LECTURE_SEULE();
  m_sGUIDAnalyse = std::wstring(psz != nullptr ? psz : L"").substr(0, 32);
  return true;
}

bool CTableDesc::bSetTableGUID(const wchar_t* psz, CXError* pclErreur) {
  VJ_TDF_LECTURE_SEULE();
  m_sGUIDTable = std::wstring(psz != nullptr ? psz : L"").substr(0, 32);
  return true;
}

bool CTableDesc::bSetFileFormat(int e, CXError* pclErreur) {
  VJ_TDF_LECTURE_SEULE();
  if (e != 100 && e != 101) return bSetErrorForKL_And_RetFALSE(pclErreur, 4, 12, kTDF_ERR_PARAMETRE);
  m_nFormat = static_cast<u8>(e - 100);
  return true;
}

bool CTableDesc::bSetHugeFile(bool b, CXError* pclErreur) {
  VJ_TDF_LECTURE_SEULE();
  m_bHuge = b;
  return true;
}

bool CTableDesc::bSetReplicat(int e, CXError* pclErreur) {
  VJ_TDF_LECTURE_SEULE();
  if (e != 2050 && e != 2053) return bSetErrorForKL_And_RetFALSE(pclErreur, 4, 66, kTDF_ERR_PARAMETRE);
  m_eReplicat = e;
  return true;
}

bool CTableDesc::bSetLogMethod(int e, CXError* pclErreur) {
  VJ_TDF_LECTURE_SEULE();
  if (e < 90 || e > 92) return bSetErrorForKL_And_RetFALSE(pclErreur, 4, 11, kTDF_ERR_PARAMETRE);
  m_nMethodeLog = static_cast<u8>(e - 90);
  return true;
}

bool CTableDesc::bSetPasswordProtected(bool, CXError* pclErreur) {
  VJ_TDF_LECTURE_SEULE();
  return false;
}

bool CTableDesc::bSetSecure(bool b, CXError* pclErreur) {
  VJ_TDF_LECTURE_SEULE();
  m_bSecure = b;
  return true;
}

namespace {

// A cipher method of the language into the method and the file's variant
// flag; false outside 30 to 34.
bool bTdfCrypt(int e, u8* pnMethode, u32* pnFlags, u32 nVariante) {
  if (e < 30 || e > 34) return false;
  *pnMethode = static_cast<u8>(e == 34 ? 3 : e - 30);
  *pnFlags = e == 34 ? (*pnFlags | nVariante) : (*pnFlags & ~nVariante);
  return true;
}

}  // namespace

bool CTableDesc::bSetFicCryptMethod(int e, CXError* pclErreur) {
  VJ_TDF_LECTURE_SEULE();
  if (!bTdfCrypt(e, &m_nCryptDonnees, &m_nFlags, kFLAG_VARIANTE_DONNEES))
    return bSetErrorForKL_And_RetFALSE(pclErreur, 4, 7, kTDF_ERR_PARAMETRE);
  return true;
}

bool CTableDesc::bSetNdxCryptMethod(int e, CXError* pclErreur) {
  VJ_TDF_LECTURE_SEULE();
  if (!bTdfCrypt(e, &m_nCryptIndex, &m_nFlags, kFLAG_VARIANTE_INDEX))
    return bSetErrorForKL_And_RetFALSE(pclErreur, 4, 7, kTDF_ERR_PARAMETRE);
  return true;
}

bool CTableDesc::bSetMmoCryptMethod(int e, CXError* pclErreur) {
  VJ_TDF_LECTURE_SEULE();
  if (!bTdfCrypt(e, &m_nCryptMemo, &m_nFlags, kFLAG_VARIANTE_MEMO))
    return bSetErrorForKL_And_RetFALSE(pclErreur, 4, 7, kTDF_ERR_PARAMETRE);
  return true;
}

bool CTableDesc::bSetMmoPackMethod(int e, CXError* pclErreur) {
  VJ_TDF_LECTURE_SEULE();
  if (e != 40 && e != 41) return bSetErrorForKL_And_RetFALSE(pclErreur, 4, 8, kTDF_ERR_PARAMETRE);
  m_nPackMemo = static_cast<u8>(e - 40);
  return true;
}

bool CTableDesc::bSetVJD5Name(const wchar_t* psz, CXError* pclErreur) {
  VJ_TDF_LECTURE_SEULE();
  m_sVJD5Nom = psz != nullptr ? psz : L"";
  return true;
}

bool CTableDesc::bSetVJD5Password(const wchar_t* psz, CXError* pclErreur) {
  VJ_TDF_LECTURE_SEULE();
  m_sVJD5MotDePasse = psz != nullptr ? psz : L"";
  return true;
}

bool CTableDesc::bSetVJD5TableName(const wchar_t* psz, CXError* pclErreur) {
  VJ_TDF_LECTURE_SEULE();
  m_sNomTableBD = psz != nullptr ? psz : L"";
  return true;
}

bool CTableDesc::bSetSpace(bool b, CXError* pclErreur) {
  VJ_TDF_LECTURE_SEULE();
  m_bEspace55 = b;
  return true;
}

bool CTableDesc::bSetTransactionFile(bool b, CXError* pclErreur) {
  VJ_TDF_LECTURE_SEULE();
  m_bTransaction = b;
  return true;
}

bool CTableDesc::bSetNullSupported(bool b, CXError* pclErreur) {
  VJ_TDF_LECTURE_SEULE();
  m_bNull = b;
  return true;
}

bool CTableDesc::bSetExtension(const wchar_t* psz, CXError* pclErreur) {
  VJ_TDF_LECTURE_SEULE();
  xSetExtension(psz);
  return true;
}

bool CTableDesc::bSetExtendedInfo(const wchar_t* psz, CXError* pclErreur) {
  VJ_TDF_LECTURE_SEULE();
  m_sInfoEtendue = psz != nullptr ? psz : L"";
  return true;
}

bool CTableDesc::bSetSubDataType(int e, CXError* pclErreur) {
  VJ_TDF_LECTURE_SEULE();
  if (e < 110 || e > 115) return bSetErrorForKL_And_RetFALSE(pclErreur, 4, 69, kTDF_ERR_PARAMETRE);
  m_eSousType = e == 110 ? -1 : e - 110;
  return true;
}

#undef VJ_TDF_LECTURE_SEULE

void CTableDesc::xSetAbbreviation(const wchar_t* psz) {
  m_sAbreviation = std::wstring(psz != nullptr ? psz : L"").substr(0, 2);
}

void CTableDesc::xSetExtension(const wchar_t* psz) {
  if (psz == nullptr) {
    m_sExtension.clear();
    return;
  }
  m_sExtension = *psz == 0 || *psz == L'.' ? std::wstring(psz) : L"." + std::wstring(psz);
}

// ---- The language's properties of a table description.

bool CTableDesc::bGetProperty(int, int nPropriete, CAny* pclValeur, CXError* pclErreur) const {
  if (pclValeur == nullptr) return bSetGPFForKL_And_RetFALSE(40, 15, pclErreur);
  switch (nPropriete) {
    case 0: case 3: TdfValeurTexte(pclValeur, m_sNomLogique); return true;
    case 1: case 4: TdfValeurTexte(pclValeur, m_sNomPhysique); return true;
    case 2: case 5: TdfValeurTexte(pclValeur, TdfChemin(m_sRepertoire)); return true;
    case 6: QBMISC_SetValeurBooleen(pclValeur, m_bHuge); return true;
    case 8: QBMISC_SetValeurEntier(pclValeur, nGetNumItems()); return true;
    case 9: QBMISC_SetValeurEntier(pclValeur, nGetKeyListSize()); return true;
    case 10: QBMISC_SetValeurEntier(pclValeur, nGetMemoListSize()); return true;
    case 11: QBMISC_SetValeurEntier(pclValeur, static_cast<int>(nGetPhysicalRecordSize())); return true;
    case 12: QBMISC_SetValeurEntier(pclValeur, eGetDataType()); return true;
    case 13: QBMISC_SetValeurEntier(pclValeur, eGetFileFormat()); return true;
    case 14: QBMISC_SetValeurEntier(pclValeur, eGetLogMethod()); return true;
    case 15: QBMISC_SetValeurBooleen(pclValeur, m_bSecure); return true;
    case 16: QBMISC_SetValeurEntier(pclValeur, eGetFicCryptMethod()); return true;
    case 17: QBMISC_SetValeurEntier(pclValeur, eGetNdxCryptMethod()); return true;
    case 18: QBMISC_SetValeurEntier(pclValeur, eGetMmoCryptMethod()); return true;
    case 19: QBMISC_SetValeurEntier(pclValeur, eGetMmoPackMethod()); return true;
    case 20: TdfValeurTexte(pclValeur, m_sAbreviation); return true;
    case 21: QBMISC_SetValeurEntier(pclValeur, eGetReplicat()); return true;
    case 38: TdfValeurTexte(pclValeur, m_sLegende); return true;
    case 50: case 82: TdfValeurTexte(pclValeur, TdfChemin(m_sSauvegarde)); return true;
    case 51: QBMISC_SetValeurBooleen(pclValeur, m_bEspace55); return true;
    // The connection's values: empty without a connection description.
    case 52: case 53: TdfValeurTexte(pclValeur, pszGetCtUserName()); return true;
    case 55: case 56: TdfValeurTexte(pclValeur, pszGetCtDataBase()); return true;
    case 57: TdfValeurTexte(pclValeur, pszGetCtCaption()); return true;
    case 60: case 61: TdfValeurTexte(pclValeur, pszGetCtOLEDBProvider()); return true;
    case 86:
      TdfValeurTexte(pclValeur, m_pclConnexion != nullptr ? m_pclConnexion->pszGetConnectionDefaultDataBase() : L"");
      return true;
    case 87: {
      const wchar_t* psz = m_pclConnexion != nullptr ? m_pclConnexion->pszGetConnectionExtendedInfo() : L"";
      TdfValeurTexte(pclValeur, *psz == L';' ? psz + 1 : psz);
      return true;
    }
    case 93: TdfValeurTexte(pclValeur, m_pclConnexion != nullptr ? m_pclConnexion->pszGetName() : L""); return true;
    case 58: case 59: QBMISC_SetValeurEntier(pclValeur, eGetCtAccess()); return true;
    case 88:
      QBMISC_SetValeurEntier(pclValeur, m_pclConnexion != nullptr ? static_cast<int>(m_pclConnexion->lGetCursorOptions()) : 0);
      return true;
    case 62: TdfValeurTexte(pclValeur, m_sVJD5Nom); return true;
    case 63: TdfValeurTexte(pclValeur, m_sNomTableBD); return true;
    case 65: QBMISC_SetValeurEntier(pclValeur, static_cast<int>(m_nGeneration)); return true;
    case 70: case 83: TdfValeurTexte(pclValeur, TdfChemin(m_sOperations)); return true;
    case 84: case 85: TdfValeurTexte(pclValeur, m_sReplication); return true;
    case 89: TdfValeurTexte(pclValeur, m_sExtension); return true;
    case 91: TdfValeurTexte(pclValeur, m_sInfoEtendue); return true;
    case 96: QBMISC_SetValeurBooleen(pclValeur, m_bNull); return true;
    case 121:
      TdfValeurTexte(pclValeur, m_sSauvegardeLog.empty() ? std::wstring(L".\\__JNLBackup") : TdfChemin(m_sSauvegardeLog));
      return true;
    case 133: QBMISC_SetValeurBooleen(pclValeur, m_bRepeatableRead); return true;
    default:
      return bSetErrorForKL_And_RetFALSE(pclErreur, 40, 15, kTDF_ERR_LECTURE, m_sNomLogique.c_str());
  }
}

bool CTableDesc::bSetProperty(int, int nPropriete, const CAny* pclValeur, CXError* pclErreur) {
  const std::wstring s = TdfTexte(pclValeur);
  const int n = TdfEntier(pclValeur);
  switch (nPropriete) {
    case 0: case 3: return bSetLogicalName(s.c_str(), pclErreur);
    case 1: case 4: return bSetPhysicalName(s.c_str(), pclErreur);
    case 2: case 5: return bSetDefaultDirectory(s.c_str(), pclErreur);
    case 6: return bSetHugeFile((n & 0xFF) != 0, pclErreur);
    case 12: return bSetDataType(n, pclErreur);
    case 13: return bSetFileFormat(n, pclErreur);
    case 14: return bSetLogMethod(n, pclErreur);
    case 15: return bSetSecure((n & 0xFF) != 0, pclErreur);
    case 16: return bSetFicCryptMethod(n, pclErreur);
    case 17: return bSetNdxCryptMethod(n, pclErreur);
    case 18: return bSetMmoCryptMethod(n, pclErreur);
    case 19: return bSetMmoPackMethod(n, pclErreur);
    case 21: return bSetReplicat(n, pclErreur);
    case 50: case 82: return bSetSaveTablePath(s.c_str(), pclErreur);
    case 51: return bSetSpace((n & 0xFF) != 0, pclErreur);
    case 52: case 53: return bSetCtUserName(s.c_str(), pclErreur);
    case 54: return bSetCtPassword(s.c_str(), pclErreur);
    case 55: case 56: return bSetCtDataBase(s.c_str(), pclErreur);
    case 57: return bSetCtCaption(s.c_str(), pclErreur);
    case 58: case 59: return bSetCtAccess(n, pclErreur);
    case 60: case 61: return bSetCtOLEDBProvider(s.c_str(), pclErreur);
    case 62: return bSetVJD5Name(s.c_str(), pclErreur);
    case 63: return bSetVJD5TableName(s.c_str(), pclErreur);
    case 64: return bSetVJD5Password(s.c_str(), pclErreur);
    case 70: case 83: return bSetOperationTablePath(s.c_str(), pclErreur);
    case 84: case 85: return bSetReplicationDirectory(s.c_str(), pclErreur);
    case 89: return bSetExtension(s.c_str(), pclErreur);
    case 91: return bSetExtendedInfo(s.c_str(), pclErreur);
    case 96:
      // Written even on a read-only description.
      m_bNull = (n & 0xFF) != 0;
      return true;
    case 121: return bSetLogBackupPath(s.c_str(), pclErreur);
    case 133:
      m_bRepeatableRead = (n & 0xFF) != 0;
      return true;
    default:
      return bSetErrorForKL_And_RetFALSE(pclErreur, 40, 14, kTDF_ERR_LECTURE_SEULE, m_sNomLogique.c_str());
  }
}

}  // namespace vj

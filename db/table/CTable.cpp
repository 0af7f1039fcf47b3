#include "db/table/CTable.h"

#include <cwchar>
#include <string>

#include "db/access/CDataAccess.h"
#include "db/items/CItemData.h"
#include "db/module/ErreursQB.h"
#include "util/files/CXException_EOF.h"

namespace vj {

CTable::CTable(const wchar_t* pszNom, int eDataType) : m_eDataType(eDataType) {
  if (pszNom != nullptr) std::wcsncpy(m_szNom, pszNom, kTAILLE_NOM - 1);
  m_szNom[kTAILLE_NOM - 1] = 0;
  const wchar_t* pszSep = std::wcsrchr(m_szNom, L'/');
  if (pszSep != nullptr) std::wmemcpy(m_szRepertoire, m_szNom, static_cast<std::size_t>(pszSep - m_szNom + 1));
}

CTable::~CTable() {
  if (m_pclDesc != nullptr) m_pclDesc->dwRelease();
  delete[] m_pszIdentification;
}

void CTable::SetIdentification(const wchar_t* psz) {
  delete[] m_pszIdentification;
  m_pszIdentification = nullptr;
  if (psz == nullptr) return;
  const std::size_t n = std::wcslen(psz);
  m_pszIdentification = new wchar_t[n + 1];
  std::wmemcpy(m_pszIdentification, psz, n + 1);
}

int CTable::dwReleaseQBManager(int nCacheMode) {
  if ((nCacheMode & kCACHE_PARTAGE) == 0 && m_nUtilisateursOrdinaires > 0) --m_nUtilisateursOrdinaires;
  if (--m_nRef > 0) return m_nRef;
  delete this;
  return 0;
}

void CTable::_IncreaseCritical() {
  m_mutex.lock();
  ++m_nProfondeur;
}

void CTable::_DecreaseCritical() {
  --m_nProfondeur;
  m_mutex.unlock();
}

int CTable::nLeaveCritical() {
  // A thread that does not hold the section leaves nothing (nor reads the
  // depth another thread changes).
  if (!m_mutex.try_lock()) return 0;
  const int n = m_nProfondeur;
  m_mutex.unlock();
  for (int i = 0; i < n; ++i) _DecreaseCritical();
  return n;
}

void CTable::EnterCriticalTurn(int nProfondeur) {
  for (int i = 0; i < nProfondeur; ++i) _IncreaseCritical();
}

bool CTable::bJournal() {
  CSectionTable cs(this);
  return m_pclDesc != nullptr && (m_pclDesc->m_nMethodeLog & 0x3) != 0;
}

u32 CTable::nGetLEnr() {
  CSectionTable cs(this);
  return m_pclDesc != nullptr ? m_pclDesc->nGetDiskRecordSize() : 0;
}

void CTable::xInit(CTableDesc* pclDesc) {
  CSectionTable cs(this);
  if (pclDesc != nullptr) pclDesc->dwAddRef();
  if (m_pclDesc != nullptr) m_pclDesc->dwRelease();
  m_pclDesc = pclDesc;
}

CRecordQB* CTable::xpclNewRecordQB(const CTableDesc* pclDesc) {
  auto* pcl = new CRecordQB(pclDesc->nGetRecordSizeOnDisk(), static_cast<u32>(pclDesc->nGetNumItemPhysicallyInFic()));
  pcl->dwAddRef();
  return pcl;
}

void CTable::BuildFICName(wchar_t* pszSortie) {
  CSectionTable cs(this);
  std::wstring s = m_szNom;
  s += m_pclDesc != nullptr ? m_pclDesc->pszGetExtension() : L".fic";
  if (s.size() >= kTAILLE_NOM) s.resize(kTAILLE_NOM - 1);
  std::wmemcpy(pszSortie, s.c_str(), s.size() + 1);
}

CRecordQB* CTable::vxpclNewDefaultRecord(int /*nRecordKind*/) {
  CTableDesc* pclDesc = pclGetTableDesc();
  if (pclDesc == nullptr) xThrowError(26, 2, kQB_ERREUR_GPF);
  CRecordQB* pcl = xpclNewRecordQB(pclDesc);
  if (const CRecord* pclDefaut = pclDesc->pclGetDefaultRecord()) {
    try {
      pcl->vxClone(pclDefaut, CRecordQB::kCLONE_DONNEES);
    } catch (...) {
      pcl->dwRelease();
      throw;
    }
  }
  return pcl;
}

void CTable::xHLit(CDataAccess*, i64, u64, int, int*) { throw CXException_EOF(&gstMyModuleInfo7); }

int CTable::xeHEtat(CDataAccess*, i64, u32) { throw CXException_EOF(&gstMyModuleInfo7); }

void CTable::xHRecherche(CDataAccess*, CItemData*, const void*, u32, u64, int) {
  throw CXException_EOF(&gstMyModuleInfo7);
}

void CTable::xHLitxxx(CDataAccess*, CItemData*, int, u64, int*) { throw CXException_EOF(&gstMyModuleInfo7); }

void CTable::xSkipRecord(CDataAccess* pclAccess, CItemData* pclCle, int eDirection, i64 n, u32 nOptions,
                         i64* pnBouge) {
  // Each step without keeping its record.
  for (i64 i = 0; i < n; ++i) {
    xHLitxxx(pclAccess, pclCle, eDirection, nOptions & ~1u, nullptr);
    pclAccess->vSetNextCurrentRecord(nullptr);
    if (pnBouge != nullptr) ++*pnBouge;
    if (eDirection == PARSE_PREMIER) eDirection = PARSE_SUIVANT;
    if (eDirection == PARSE_DERNIER) eDirection = PARSE_PRECEDENT;
  }
}

void CTable::xEvalHTrouve(CDataAccess*, CItemData* pclCle, bool* pbTrouve, bool* pbDansBornes, u32) {
  *pbTrouve = true;
  *pbDansBornes = true;
  if (pclCle != nullptr) pclCle->xTestParseSuccess(pbTrouve, pbDansBornes);
}

void CTable::xHReindexe(CDataAccess*, u32, u32) { xThrowError(26, 8, kQB_ERREUR_GPF); }
void CTable::vxCompactMmo(CDataAccess*, u32) { xThrowError(26, 9, kQB_ERREUR_GPF); }
void CTable::xHAjoute(CDataAccess*, u64) { xThrowError(26, 3, kQB_ERREUR_GPF); }
void CTable::xHModifie(CDataAccess*, i64, u64) { xThrowError(26, 4, kQB_ERREUR_GPF); }
void CTable::xHRaye(CDataAccess*, i64, u64) { xThrowError(26, 5, kQB_ERREUR_GPF); }
void CTable::xHSupprime(CDataAccess*, i64, u64) { xThrowError(26, 6, kQB_ERREUR_GPF); }
void CTable::xHEcrit(CDataAccess*, i64, u64) { xThrowError(26, 7, kQB_ERREUR_GPF); }

const wchar_t* CTable::vpszGetDBName() {
  CSectionTable cs(this);
  return m_pclDesc != nullptr ? m_pclDesc->m_sNomPhysique.c_str() : L"";
}

}  // namespace vj

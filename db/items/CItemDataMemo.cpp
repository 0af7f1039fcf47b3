// Files attached to binary memo items, memo headers and thumbnails, as an
// item value in its memo state reaches them through the record's memo.
#include <cstring>
#include <cwchar>

#include "db/access/CDataAccess.h"
#include "db/files/CMemoQBBinary.h"
#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CRecord.h"
#include "util/strings/CXYString.h"

namespace vj {

CRecord* CItemData::__pclRecordProprietaire(CRecord* pclRecord) const {
  if (pclRecord != nullptr) return pclRecord;
  if (m_pclProprietaire != nullptr && m_pclProprietaire->vpclGetCurrentRecord() != nullptr) {
    return m_pclProprietaire->vpclGetCurrentRecord();
  }
  return m_pclAcces != nullptr ? m_pclAcces->vpclGetCurrentRecord() : nullptr;
}

CMemoQBBinary* CItemData::__xpclMemoBinaire(CRecord* pclRecord, bool bCree) const {
  if (!m_bMemo || m_pclItem == nullptr || !m_pclItem->bMemoBinary()) return nullptr;
  return dynamic_cast<CMemoQBBinary*>(xpclGetRecordMemo(__pclRecordProprietaire(pclRecord), bCree));
}

CMemoQBBinary* CItemData::__xpclMemoBinaireEntete() const {
  if (!m_bMemo || m_pclItem == nullptr || !m_pclItem->bMemoBinary()) return nullptr;
  return dynamic_cast<CMemoQBBinary*>(xpclGetMemoLu(__pclRecordProprietaire(nullptr), true));
}

void CItemData::vxHAttacheMemo(const wchar_t* pszFichier, int eTypeUtilisateur, u32 nTypeBinaire,
                               const wchar_t* pszInfo, u32 nOptionOuverture) {
  if (!m_bMemo || m_nIndiceMemo == kPAS_DE_MEMO) return;
  CRecord* pclRecord = __pclRecordCourant();
  if (pclRecord == nullptr) return;
  if (m_nIndiceMemo < pclRecord->nGetMemoCount()) pclRecord->DestroyMemo(m_nIndiceMemo, false);
  if (pszFichier != nullptr && pszFichier[0] != 0) {
    CMemoQBBinary* pclMemo = __xpclMemoBinaire(pclRecord, true);
    if (pclMemo != nullptr) {
      pclMemo->xSetUserInfo(pszInfo);
      pclMemo->xAttachFileToMemo(pszFichier, eTypeUtilisateur, nTypeBinaire, nOptionOuverture);
      pclRecord->vItemValueDefined(m_pclItem, true, m_nIndiceMemo);
      pclRecord->vxUndefineKeyValue(m_pclItem);
    }
  }
  pclRecord->SetUserDataDefined(m_nIndiceMemo);
}

void CItemData::vxHExtraitMemo(const wchar_t* pszFichier) {
  CMemoQBBinary* pclMemo = __xpclMemoBinaire(__pclRecordCourant(), false);
  if (pclMemo == nullptr) return;
  // An attached file not loaded yet is read first.
  if (pclMemo->bReadAttachedFile()) pclMemo->vxSetDataFromAttachedFile();
  pclMemo->xExtractFileFromCurrentData(pszFichier);
}

wchar_t* CItemData::vxpszHInfoMemo() const {
  if (!m_bMemo) return nullptr;
  const CMemo* pclMemo = xpclGetRecordMemo(__pclRecordProprietaire(nullptr), false);
  CXYString<wchar_t> s;
  if (pclMemo != nullptr) s = pclMemo->xcsInfoLong();
  const wchar_t* psz = s.pszGet();
  const std::size_t n = psz != nullptr ? std::wcslen(psz) : 0;
  auto* pszCopie = new wchar_t[n + 1];
  if (n != 0) std::wmemcpy(pszCopie, psz, n);
  pszCopie[n] = 0;
  return pszCopie;
}

bool CItemData::vbAttachedFileLoaded(CRecord* pclRecord) const {
  const CMemoQBBinary* pcl = __xpclMemoBinaire(pclRecord, false);
  return pcl != nullptr && pcl->bAttachedFile() && pcl->bAttachedFileLoaded();
}

bool CItemData::vbAttachedFile(CRecord* pclRecord) const {
  const CMemoQBBinary* pcl = __xpclMemoBinaire(pclRecord, false);
  return pcl != nullptr && pcl->bAttachedFile();
}

bool CItemData::vbFileDefined(CRecord* pclRecord) const {
  const CMemoQBBinary* pcl =
      __xpclMemoBinaire(pclRecord != nullptr ? pclRecord : __pclRecordCourant(), false);
  return pcl != nullptr && pcl->bReadAttachedFile();
}

const wchar_t* CItemData::vpszGetMmoHeaderFileName() const {
  const CMemoQBBinary* pcl = __xpclMemoBinaireEntete();
  return pcl != nullptr ? pcl->vpszGetFileName() : nullptr;
}

int CItemData::veMmoHeaderGetUserType() const {
  const CMemoQBBinary* pcl = __xpclMemoBinaireEntete();
  return pcl != nullptr ? pcl->veGetUserType() : 3;
}

u32 CItemData::vdwMmoHeaderGetBinaryType() const {
  const CMemoQBBinary* pcl = __xpclMemoBinaireEntete();
  return pcl != nullptr ? pcl->vdwGetBinaryType() : 0;
}

u32 CItemData::vlMmoHeaderGetFileSize() const {
  const CMemoQBBinary* pcl = __xpclMemoBinaireEntete();
  return pcl != nullptr ? pcl->vxdwGetSizeInHeader() : 0;
}

u32 CItemData::vlMmoHeaderGetFileTime() const {
  const CMemoQBBinary* pcl = __xpclMemoBinaireEntete();
  if (pcl == nullptr) return 0;
  const wchar_t* psz = pcl->vpszGetFileName();
  return psz != nullptr && psz[0] != 0 ? pcl->vlGetFileTime() : 0;
}

const wchar_t* CItemData::vpszMmoHeaderGetUserInfo() const {
  const CMemoQBBinary* pcl = __xpclMemoBinaireEntete();
  return pcl != nullptr ? pcl->vpszGetUserInfo() : nullptr;
}

void CItemData::vxSetInfoAsAttachedFile(const CItemData* pclSource, bool bAttache, bool bCharge,
                                        CRecord* pclRecordSource) {
  if (pclSource == nullptr) return;
  const CMemoQBBinary* pclS = pclSource->__xpclMemoBinaire(pclRecordSource, false);
  if (pclS == nullptr) {
    vxSetInfoAsAttachedFile(bAttache, bCharge, nullptr, 3, 0, 0, 0, nullptr);
    return;
  }
  vxSetInfoAsAttachedFile(bAttache, bCharge, pclS->vpszGetFileName(), pclS->veGetUserType(), pclS->vdwGetBinaryType(),
                          pclS->vxdwGetSizeInHeader(), pclS->vlGetFileTime(), pclS->vpszGetUserInfo());
}

void CItemData::vxSetInfoAsAttachedFile(bool bAttache, bool bCharge, const wchar_t* pszFichier, int eTypeUtilisateur,
                                        u32 nTypeBinaire, u32 nTaille, u32 nTemps, const wchar_t* pszInfo) {
  CMemoQBBinary* pcl = __xpclMemoBinaire(nullptr, true);
  if (pcl == nullptr) return;
  pcl->vxSetInfoAsAttachedFile(pszFichier, eTypeUtilisateur, nTypeBinaire, nTaille, nTemps, pszInfo);
  const bool bNom = pcl->vpszGetFileName() != nullptr && pcl->vpszGetFileName()[0] != 0;
  pcl->SetAttachedFileLoaded(bNom && bAttache, bNom && bCharge);
}

void CItemData::xCopyThumb(const CItemData* pclSource, CRecord* pclRecordSource) {
  if (pclSource == nullptr) return;
  const CMemoQBBinary* pclS = pclSource->__xpclMemoBinaire(pclRecordSource, false);
  if (pclS == nullptr) return;
  CMemoQBBinary* pcl = __xpclMemoBinaire(nullptr, true);
  if (pcl != nullptr) pcl->xCopyThumb(pclS);
}

}  // namespace vj

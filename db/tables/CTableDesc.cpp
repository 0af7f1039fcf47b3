#include "db/tables/CTableDesc.h"

#include "db/module/CXErrorModule7.h"

namespace vj {

namespace {

constexpr unsigned int kTDESC_ERR_DESCRIPTION_DIFFERENTE = 72109;

}  // namespace

CTableDesc::~CTableDesc() {
  for (CItem* pcl : m_tabItems) delete pcl;
  for (CFTDesc* pcl : m_tabFT) delete pcl;
  delete m_pclLog;
}

CItem* CTableDesc::pclAddItem(CItem* pcl) {
  pcl->m_nIndicePhysique = static_cast<u16>(m_tabItems.size());
  m_tabItems.push_back(pcl);
  return pcl;
}

void CTableDesc::SetLogTable(CTableDesc* pcl) {
  delete m_pclLog;
  m_pclLog = pcl;
}

int CTableDesc::nGetNumKeys() const {
  int n = 0;
  for (const CItem* pcl : m_tabItems) n += pcl->m_bCle ? 1 : 0;
  return n;
}

int CTableDesc::nGetNumMemos() const {
  int n = 0;
  for (const CItem* pcl : m_tabItems)
    n += pcl->m_nType == CItem::TYPE_MEMO_TEXTE || pcl->m_nType == CItem::TYPE_MEMO_BINAIRE ||
                 pcl->m_nType == CItem::TYPE_MEMO_UNICODE
             ? 1
             : 0;
  return n;
}

int CTableDesc::nGetNumItemPhysicallyInFic() const {
  int n = 0;
  for (const CItem* pcl : m_tabItems) n += pcl->bStocke() ? 1 : 0;
  return n;
}

void CTableDesc::ReComputeRecordSize() {
  u32 nOffset = 0;
  int nNull = 0;
  int nCle = 0;
  for (CItem* pcl : m_tabItems) {
    pcl->m_nIndiceCle = pcl->m_bCle ? nCle++ : -1;
    if (!pcl->bStocke()) {
      pcl->m_nIndiceNull = -1;
      continue;
    }
    pcl->m_nOffset = nOffset;
    pcl->m_nIndiceNull = nNull++;
    nOffset += pcl->nGetTailleDisque();
  }
  m_nTailleDisque = nOffset;
}

u32 CTableDesc::nGetRecordSizeOnDisk() const {
  const u32 n = static_cast<u32>(nGetNumItemPhysicallyInFic());
  return 8 + (n + 7) / 8 + (m_nTailleDisque < 8 ? 8 : m_nTailleDisque);
}

bool CTableDesc::bHasComputedColumnVolatileNatif() const {
  for (const CItem* pcl : m_tabItems)
    if (pcl->bIsComputed() && pcl->m_bVolatileNatif) return true;
  return false;
}

bool CTableDesc::bHasSameDescriptionAs(const CTableDesc* pclAutre, int /*nFlags*/, CXError* pclErreur) const {
  const auto bDifferent = [&](const wchar_t* pszQuoi) {
    if (pclErreur != nullptr) {
      pclErreur->SetUserError(&gstMyModuleInfo7, kTDESC_ERR_DESCRIPTION_DIFFERENTE, m_sNomLogique.c_str());
      pclErreur->AddDebugMessagePrintf(L"##(CTableDesc)-different=<%ls>##", pszQuoi);
    }
    return false;
  };
  if (pclAutre->m_tabItems.size() != m_tabItems.size()) return bDifferent(L"item count");
  for (std::size_t i = 0; i < m_tabItems.size(); ++i) {
    const CItem& a = *m_tabItems[i];
    const CItem& b = *pclAutre->m_tabItems[i];
    if (a.m_sNom != b.m_sNom || a.m_nType != b.m_nType || a.m_nTaille != b.m_nTaille ||
        a.m_nDimension != b.m_nDimension || a.m_bCle != b.m_bCle || a.bStocke() != b.bStocke())
      return bDifferent(a.m_sNom.c_str());
  }
  if (m_bNull != pclAutre->m_bNull) return bDifferent(L"null support");
  return true;
}

}  // namespace vj

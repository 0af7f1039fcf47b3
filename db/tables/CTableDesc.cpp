#include "db/tables/CTableDesc.h"

#include <cstring>

#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "util/buffers/CVJBuffer.h"
#include "util/buffers/CVJBufferMark.h"

namespace vj {

namespace {

constexpr unsigned int kTDESC_ERR_DESCRIPTION_DIFFERENTE = 72109;
constexpr unsigned int kTDESC_ERR_SANS_TYPE = 71050;
constexpr unsigned int kTDESC_ERR_DESCRIPTION_ABIMEE = 70404;

[[noreturn]] void TDescSectionAbimee() {
  _CXErrorModule7 cl;
  cl.SetUserError(&gstMyModuleInfo7, kTDESC_ERR_DESCRIPTION_ABIMEE);
  QBAddReferenceIE(&cl, 5, 3);
  throw cl;
}

bool TDescEnumCombiType(const CItem* pcl) {
  return pcl->m_nTypeAnalyse == CItem::QBTYPE_ENUMERATION || pcl->m_nTypeAnalyse == CItem::QBTYPE_COMBINAISON;
}

}  // namespace

CTableDesc::~CTableDesc() {
  for (CItem* pcl : m_tabItems) pcl->dwRelease();
  for (CFTDesc* pcl : m_tabFT) delete pcl;
  delete m_pclLog;
}

CItem* CTableDesc::pclAddItem(CItem* pcl) {
  pcl->m_nIndicePhysique = static_cast<u16>(m_tabItems.size());
  m_tabItems.push_back(pcl);
  pcl->AddRef();
  return pcl;
}

u32 CTableDesc::nExternalRelease() {
  u32 n = m_nRefExterne.load();
  do {
    if (n == 0) return 0;
  } while (!m_nRefExterne.compare_exchange_weak(n, n - 1));
  dwRelease();  // may end the description: n - 1 is kept aside
  return n - 1;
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
  for (const CItem* pcl : m_tabItems) n += pcl->bMemo() ? 1 : 0;
  return n;
}

bool CTableDesc::bHasMemoInFile() const {
  for (const CItem* pcl : m_tabItems)
    if (pcl->bMemo() && pcl->bStocke()) return true;
  return false;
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
    if (pcl->bComposedKey())
      for (CItem::STComposante& st : pcl->m_tabComposantes)
        st.pclItem = st.nIndicePhysique < m_tabItems.size() ? m_tabItems[st.nIndicePhysique] : nullptr;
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

bool CTableDesc::bHasEnumerationCombinaison() const {
  for (const CItem* pcl : m_tabItems)
    if (TDescEnumCombiType(pcl)) return true;
  return false;
}

void CTableDesc::SerialiseEnumerationCombinationTypeFIC(CVJBuffer* p) const {
  if (bHasEnumerationCombinaison()) {
    // Every enumeration and combination item needs its type.
    std::size_t nIndice = 0;
    for (const CItem* pcl : m_tabItems) {
      const bool bStocke = pcl->bEnumerationOrCombination();
      if (!bStocke && !TDescEnumCombiType(pcl)) continue;
      if (m_tabTypesEnumCombi.empty() || (bStocke && nIndice >= m_tabIndicesEnumCombi.size())) {
        const bool bEnumeration =
            pcl->m_nType == CItem::TYPE_ENUMERATION || pcl->m_nTypeAnalyse == CItem::QBTYPE_ENUMERATION;
        _CXErrorModule7 cl;
        cl.SetUserError(&gstMyModuleInfo7, kTDESC_ERR_SANS_TYPE, pcl->m_sNom.c_str());
        QBAddReferenceIE(&cl, 13, bEnumeration ? 61 : 62);
        throw cl;
      }
      nIndice += bStocke ? 1 : 0;
    }
  }
  const unsigned int nMarque = CVJBufferMark::s_dwWriteBeginMark(p);
  if (bHasEnumerationCombinaison()) {
    p->Set(m_tabTypesEnumCombi.data(), static_cast<unsigned long>(m_tabTypesEnumCombi.size()));
    std::size_t nIndice = 0;
    for (const CItem* pcl : m_tabItems)
      if (pcl->bEnumerationOrCombination()) *p << m_tabIndicesEnumCombi[nIndice++];
  }
  CVJBufferMark::s_WriteEndMark(p, nMarque);
}

void CTableDesc::DeserialiseEnumerationCombinationTypeFIC(CVJBuffer* p) {
  u32 nLongueur = 0;
  *p >> nLongueur;
  if (nLongueur < 4 || nLongueur - 4 > p->dwGetReste()) TDescSectionAbimee();
  const u32 nContenu = nLongueur - 4;
  const u8* pby = p->xpbyLit(nContenu);
  m_tabTypesEnumCombi.clear();
  m_tabIndicesEnumCombi.clear();
  if (!bHasEnumerationCombinaison()) return;
  std::size_t nItems = 0;
  for (const CItem* pcl : m_tabItems) nItems += pcl->bEnumerationOrCombination() ? 1 : 0;
  u32 nBloc = 0;
  if (nContenu < 4) TDescSectionAbimee();
  std::memcpy(&nBloc, pby, 4);
  if (nBloc < 4 || nBloc > nContenu || (nContenu - nBloc) / 4 < nItems) TDescSectionAbimee();
  m_tabTypesEnumCombi.assign(pby, pby + nBloc);
  m_tabIndicesEnumCombi.resize(nItems);
  for (std::size_t i = 0; i < nItems; ++i) std::memcpy(&m_tabIndicesEnumCombi[i], pby + nBloc + 4 * i, 4);
}

}  // namespace vj

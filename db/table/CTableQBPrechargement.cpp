// A local table's record slots, the preloading of its records and keys on
// background threads, and the size test that decides whether it may be
// indexed automatically.
#include <string>

#include "db/access/CDataAccess.h"
#include "db/items/CItem.h"
#include "db/module/ErreursQB.h"
#include "db/table/CTableQB.h"

namespace vj {

namespace {

// Below this size a preload of every key reads only the first one.
constexpr i64 kPRECHARGEMENT_PETIT_INDEX = 0x200000;
// A count of every record, whatever its state.
constexpr u32 kPRECHARGEMENT_TOUS_ETATS = 0x8;

}  // namespace

void CTableQB::vxHRecordInfo(i64 n, CDataAccess* /*pclAccess*/, u16* pnVersion, u32* pnTemps, u8* pnFlags,
                             int nMode) {
  CSectionTable cs(this);
  m_pclFic->xHRecordInfo(n, pnVersion, pnTemps, pnFlags, nMode);
}

void CTableQB::vPreLoad(CDataAccess* pclTableAccess, const wchar_t* pszNom) {
  CSectionTable cs(this);
  m_pclFic->PreLoadRecords(pclTableAccess);
  CTableDesc* pclDesc = pclGetTableDesc();
  if (pclDesc->nGetNumKeys() == 0 || m_pclNdx == nullptr) return;
  const std::wstring sNom = pszNom != nullptr ? pszNom : L"*";
  if (sNom == L"*") {
    // The trees follow the keys in their order: a small index file warms
    // the first key alone.
    const bool bPetit = m_pclNdx->bIsOpen() && m_pclNdx->oGetSize() < kPRECHARGEMENT_PETIT_INDEX;
    for (const auto& pclArbre : m_tabBTree) {
      pclArbre->PreLoadBTree(pclTableAccess, m_pclNdx.get());
      if (bPetit) break;
    }
    return;
  }
  CItem* pclItem = pclDesc->pclGetItem(sNom.c_str());
  if (pclItem == nullptr) {
    xThrowError(kSOURCE, 44, 71036, sNom.c_str(), pclTableAccess != nullptr ? pclTableAccess->pszGetName() : L"");
  }
  if (CBTree* pclArbre = __pclGetIndex(pclItem)) pclArbre->PreLoadBTree(pclTableAccess, m_pclNdx.get());
}

bool CTableQB::vxbAutoIndexing(CDataAccess* pclTableAccess, i64 nSeuil) {
  CSectionTable cs(this);
  bool bOuvert = false;
  try {
    if (!m_pclFic->bIsOpen()) {
      // Opened for this question alone: read only, its key unchecked (the
      // count lies in the header).
      u8 abyCle[kTAILLE_CLE] = {};
      __xOpenFic(pclTableAccess, IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE, &abyCle,
                 false, 0);
      bOuvert = true;
    }
    const i64 nNombre = __xllHNbEnr(pclTableAccess, kPRECHARGEMENT_TOUS_ETATS, true);
    if (bOuvert) {
      m_pclFic->Close();
      m_pclFic->SetStream(m_piElementFic);
    }
    return nSeuil >= nNombre;
  } catch (...) {
    if (bOuvert) {
      m_pclFic->Close();
      m_pclFic->SetStream(m_piElementFic);
    }
    return false;
  }
}

}  // namespace vj

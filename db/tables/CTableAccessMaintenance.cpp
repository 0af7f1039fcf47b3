// The table access's maintenance forwards: checks and descriptions of the
// index, rebuild progress, composed-key migration, emptying, replication
// path, memo bytes, structure upgrade and version. Each binds the access on demand first.
#include <string>
#include <string_view>

#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/module/ErreursQB.h"
#include "db/table/CTable.h"
#include "db/table/CTableQB.h"
#include "db/tables/CTableAccess.h"
#include "util/any/CAny.h"
#include "util/files/IXStream.h"

namespace vj {

namespace {
constexpr unsigned kTACCMAINT_FICHIER = 29;
}  // namespace

// Narrows the bound table to CTableQB for the callers that need that class; another kind of table
// raises error 63 rather than giving null, so they use the result unchecked.
CTableQB* CTableAccess::__xpclTableQBLiee(int eAcces) {
  auto* pcl = dynamic_cast<CTableQB*>(__xpclTableLiee(eAcces));
  if (pcl == nullptr) xThrowError(kTACCMAINT_FICHIER, 63, kQB_ERREUR_GPF);
  return pcl;
}

void CTableAccess::xHVerifieIndex(const wchar_t* pszCle, std::wstring* psRapport) {
  CItemData* pclCle = nullptr;
  // Null, an empty name and "*" all mean every key; pclCle then stays null and the table is given
  // no key.
  const bool bToutes = pszCle == nullptr || *pszCle == L'\0' || std::wstring_view(pszCle) == L"*";
  if (!bToutes) {
    pclCle = pclGetItemData(pszCle);
    // A name that is no key has nothing to check.
    if (pclCle == nullptr || pclCle->pclGetItem() == nullptr || !pclCle->pclGetItem()->m_bCle) return;
  }
  // The key is resolved before this point, so a name that is no key returns without binding the
  // table.
  CDataAccess::CSection cs(this);
  __xpclTableQBLiee(IXStream::ACCESS_AUCUN)->xHVerifieIndex(this, pclCle, psRapport);
}

int CTableAccess::vxnGetReindexationInProgress(IGaugeControl* piJauge) {
  CDataAccess::CSection cs(this);
  CTableQB* pcl = __xpclTableQBLiee(IXStream::ACCESS_AUCUN);
  // Without a gauge the overload taking the access alone is called, so the table is not handed a
  // null gauge.
  return piJauge != nullptr ? pcl->vxnGetReindexationInProgress(this, piJauge) : pcl->vxnGetReindexationInProgress(this);
}

void CTableAccess::xHInfoIndex(CXFile* pclFichier) {
  CDataAccess::CSection cs(this);
  __xpclTableQBLiee(IXStream::ACCESS_AUCUN)->xHInfoIndex(this, pclFichier);
}

i64 CTableAccess::xHMigreCleComposeeReliee(const CItem* pclCle, const wchar_t* pszItem, IGaugeControl* piJauge) {
  CDataAccess::CSection cs(this);
  // Goes through the general table, so no CTableQB is required here.
  return __xpclTableLiee(IXStream::ACCESS_AUCUN)->xHMigreCleComposeeReliee(this, pclCle, pszItem, piJauge);
}

void CTableAccess::vxHSupprimeTout(const wchar_t* pszReplication) {
  CDataAccess::CSection cs(this);
  __xpclTableLiee(IXStream::ACCESS_AUCUN)->xHSupprimmeTout(this, pszReplication);
}

void CTableAccess::vxChangeReplicationPath(const wchar_t* pszChemin) {
  CDataAccess::CSection cs(this);
  // Unlike the index checks, this asks for a read-write binding, as the table is about to change
  // its replication path.
  __xpclTableLiee(IXStream::ACCESS_LECTURE_ECRITURE)->vxChangeReplicationPath(this, pszChemin);
}

void CTableAccess::vxUpgrade(CDataAccess* pclAutre, CUpgrade* pclPlan, IGaugeControl* piJauge,
                            const wchar_t* pszLocale) {
  CDataAccess::CSection cs(this);
  // The cast raises no error: the table receives null when pclAutre is null or is not a
  // CTableAccess.
  __xpclTableLiee(IXStream::ACCESS_AUCUN)
      ->xUpgrade(this, dynamic_cast<CTableAccess*>(pclAutre), pclPlan, piJauge, pszLocale);
}

void CTableAccess::xSetHVersion(i64 n) {
  CDataAccess::CSection cs(this);
  __xpclTableLiee(IXStream::ACCESS_AUCUN)->xSetHVersion(this, static_cast<int>(n));
}

void CTableAccess::vxChangeLogOperationPath(const wchar_t* pszJournal, const wchar_t* pszOperations,
                                            const wchar_t* pszSauvegarde) {
  CDataAccess::CSection cs(this);
  __xpclTableLiee(IXStream::ACCESS_LECTURE_ECRITURE)
      ->vxChangeLogOperationPath(this, pszJournal, pszOperations, pszSauvegarde);
}

void CTableAccess::vxGetMemoData(const wchar_t* pszItem, i64 n, CAny* pclValeur) {
  CDataAccess::CSection cs(this);
  // Memo bytes are read under the access's own mode, m_eAcces, not under ACCESS_AUCUN.
  __xpclTableLiee(m_eAcces)->vxGetMemoData(this, pszItem, n, pclValeur);
}

void CTableAccess::vxGetBestThumb(const wchar_t* pszItem, i64 n, int nMode, u32 nLargeur, u32 nHauteur,
                                  CAny* pclValeur) {
  CDataAccess::CSection cs(this);
  // A negative n becomes 0 before it turns unsigned; -1 would otherwise arrive as
  // 18446744073709551615. The mode also moves behind width and height, as the table's argument
  // order wants.
  __xpclTableLiee(m_eAcces)->vxGetBestThumb(this, pszItem, static_cast<u64>(n < 0 ? 0 : n),
                                            static_cast<int>(nLargeur), static_cast<int>(nHauteur), nMode, pclValeur);
}

}  // namespace vj

// A table access opens its table's files, or creates them when missing.
#include "db/tables/CTableAccess.h"

#include "db/module/ErreursQB.h"
#include "db/table/CTable.h"
#include "db/table/CTableQB.h"

namespace vj {

namespace {

// The open checks the password: the key is derived from it and verified.
constexpr u32 kTABLEACCESS_VERIF_MOT_DE_PASSE = 0x10000000u;

}  // namespace

void CTableAccess::__xItemValuesAtOpening() {
  if (nGetNumItemData() == 0 && pclGetTableDesc() != nullptr) xAddItemDatasToDataAccess(pclGetTableDesc());
}

void CTableAccess::vxActivateMemoFile() {
  if (auto* pcl = dynamic_cast<CTableQB*>(m_pclTable)) pcl->xActivateMemo(this, m_eAcces);
}

void CTableAccess::_xHOuvre(int eAcces, u64 nOptions, const wchar_t* pszPassword) {
  CDataAccess::CSection cs(this);
  if (m_pclTable == nullptr) xThrowError(29, 59, kQB_ERREUR_GPF);
  __xItemValuesAtOpening();
  const auto e = static_cast<IXStream::eACCESS>(eAcces);
  m_pclTable->xHOuvre(this, e, pszPassword, static_cast<u32>(nOptions) | kTABLEACCESS_VERIF_MOT_DE_PASSE);
  SetAccess(e);
  SetOpenedAutomatically(false);
}

void CTableAccess::xHCreationSiInexistant(const CCreateParameters& stParametres) {
  CDataAccess::CSection cs(this);
  if (m_pclTable == nullptr) xThrowError(29, 60, kQB_ERREUR_GPF);
  __xItemValuesAtOpening();
  m_pclTable->xHCreationSiInexistant(this, stParametres);
  SetAccess(stParametres.eAccess);
  SetOpenedAutomatically(false);
}

}  // namespace vj

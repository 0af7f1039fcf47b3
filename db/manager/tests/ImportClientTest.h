// The import and export tests work on a CLIENT table ("client" on disk)
// whose first item, a 10-character text key with duplicates, each test
// names; the items after it are the test's own.
#pragma once

#include "db/items/CItem.h"
#include "db/tables/CTableDesc.h"

namespace vj::test {

inline CTableDesc* pclDescriptionClient(const wchar_t* pszCle) {
  auto* pcl = new CTableDesc();
  pcl->m_sNomLogique = L"CLIENT";
  pcl->m_sNomPhysique = L"client";
  auto* pclCle = pcl->pclAddItem(new CItem(pszCle, CItem::TYPE_TEXTE, 10));
  pclCle->m_bCle = true;
  pclCle->m_wCle = CItem::kCLE_DOUBLONS | CItem::kCLE_ASCENDANT;
  pclCle->m_nTailleCle = 10;
  pclCle->m_sGUID = "0123456789ABCDEF0123456789ABCDEF";
  return pcl;
}

}  // namespace vj::test

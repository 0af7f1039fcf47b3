// What the tests of a table's trees share to look a record up: the key
// value the table computes for a default record whose item of the key's
// rank holds a text (ten characters at most, the rest zero).
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>

#include "db/items/CItem.h"
#include "db/items/CRecordQB.h"
#include "db/table/CTableGeneric.h"
#include "db/table/CTableQB.h"
#include "db/tables/CTableAccess.h"
#include "db/tables/CTableDesc.h"

namespace vj::test {

inline std::unique_ptr<u8[]> pCleDeTexte(CTableQB* pclTable, CTableAccess* pclAcces, const CTableDesc* pclDesc,
                                         std::size_t nCle, const std::string& s) {
  CRecordQB* pcl = pclTable->vxpclNewDefaultRecord(0);
  const CItem* pclItem = pclDesc->pclGetItem(static_cast<int>(nCle));
  std::memset((*pcl)[pclItem->m_nOffset], 0, 10);
  std::memcpy((*pcl)[pclItem->m_nOffset], s.data(), s.size());
  u8* pby = nullptr;
  CTableGeneric::xCalculateGenericKeyValue(pclAcces, pclDesc->pclGetKey(static_cast<int>(nCle)), &pby, pcl, 0);
  pcl->dwRelease();
  return std::unique_ptr<u8[]>(pby);
}

}  // namespace vj::test

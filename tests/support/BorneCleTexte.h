// A text bound of an SQL filter's interval as the SQL library gives it: the
// item's key value of the text, as long as the text gives, a binary value.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "db/files/CQBConvertKey.h"
#include "db/items/CItem.h"
#include "util/any/CAny.h"

namespace vj::test {

inline CAny AnyBorneCleTexte(const CItem* pcl, const char* psz) {
  const u32 n = static_cast<u32>(std::strlen(psz));
  const u32 nCle = pcl->m_nTailleCle != 0
                       ? pcl->m_nTailleCle
                       : static_cast<u32>(CQBConvertKey::nCalculateKeySize(pcl->m_nType, pcl->m_nTaille));
  std::vector<u8> tab(std::max(nCle, n), 0);
  const int nProduit = CQBConvertKey::__nConvertKey(tab.data(), static_cast<int>(tab.size()), psz,
                                                    static_cast<int>(n), pcl->m_nType, pcl->m_wCle, 0, 0, 0, 0);
  tab.resize(static_cast<std::size_t>(std::max(nProduit, 0)));
  CAny cl;
  cl.__SetType(28);
  cl.pclGetKind()->SetValue(tab.data(), static_cast<unsigned long>(tab.size()));
  return cl;
}

}  // namespace vj::test

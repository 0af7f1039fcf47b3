// CItemManagment: the settings of one item in one access: the duplicates
// check, the memo management mode (the memo status of memo items, 1000 to
// 1004), the space management mode of ANSI texts (0 as stored, 1 completed
// with blanks, 2 stripped), and the client browse cache page minimum,
// maximum and size. Reference counted.
#pragma once

#include <cstddef>

#include "util/buffers/CVJUnknown.h"
#include "util/module/CRecycleurMemoire.h"

namespace vj {

class CItemManagment : public CVJUnknown {
 public:
  static constexpr int kMEMO_NON_LU = 1000;
  static constexpr int kMEMO_TEXTE_LU = 1001;
  static constexpr int kMEMO_AUTRE = 1002;
  static constexpr int kMEMO_LU = 1003;
  static constexpr int kMEMO_PAS_MEMO = 1004;

  // An access's item values each make one or share their status item's,
  // and a statement's statuses connected anew make one an item: freed
  // with the access, blocks of the class's own size come from the
  // library's recycler (at most kMAX_GESTIONS_LIBRES kept), a derived
  // object's of another size from the heap.
  static constexpr std::size_t kMAX_GESTIONS_LIBRES = 1024;
  static void* operator new(std::size_t nTaille) {
    return pAlloueRecycleOuTas<CItemManagment, kMAX_GESTIONS_LIBRES>(nTaille);
  }
  static void operator delete(void* p, std::size_t nTaille) noexcept {
    LibereRecycleOuTas<CItemManagment, kMAX_GESTIONS_LIBRES>(p, nTaille);
  }

  bool m_bDoublons = true;
  int m_eMemo = kMEMO_LU;
  int m_eEspace = 0;
  u32 m_nPageMin = 0;
  u32 m_nPageMax = 0;
  u32 m_nPageTaille = 0;
};

}  // namespace vj

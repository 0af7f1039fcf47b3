// The search contexts of containers and arrays: the linear searches of the
// language that go on from the last position found ("from the next one",
// "from the previous one") keep that position per container or array in a
// context that the language component holds among its recent ones. A
// context is found by its key (the container or array object) or made;
// a null key has none.
//
// The container views ask the table they are given; the language component
// implements it over its recent contexts.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

struct STContexteRechercheTableau {
  const void* pCle = nullptr;  // the container or array searched
  i32 nPosition = -1;          // the last position found, 0-based; -1 none
};

class ITableContexteRecherche {
 public:
  // The context of the key, found or made (its position -1 when new); null
  // for a null key. The context stays the table's.
  virtual STContexteRechercheTableau* pstGetContexteRechercheTableau(const void* pCle) = 0;

 protected:
  ~ITableContexteRecherche() = default;
};

}  // namespace vj

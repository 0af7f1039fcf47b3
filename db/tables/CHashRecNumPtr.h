// CHashRecNumPtr: record numbers to pointer-sized values. A query-mode
// operation keeps in it, once each, the numbers of the records its browse
// met (value null) and walks them with bParseKey.
#pragma once

#include "util/containers/CTemplateHashTable.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CHashRecNumPtr : public CTemplateHashTableKey64<i64, void*> {
 public:
  using CTemplateHashTableKey64<i64, void*>::CTemplateHashTableKey64;
  ~CHashRecNumPtr() override = default;
  // Adds the number unless it is there already.
  void xAjoute(i64 n) {
    if (!bGetElement(n, nullptr, nullptr)) xAddElement(n, nullptr);
  }
};

}  // namespace vj

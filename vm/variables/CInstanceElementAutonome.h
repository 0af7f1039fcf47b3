// The element instances of machines that have no element of their own: the
// project's (CInstanceProjet, the named form) and the autonomous ones of
// database-server threads (kind 3), external threads (kind 4) and elements
// run in an execution context (kind 6). The machine that creates one owns
// it and deletes it with itself.
#pragma once

#include "vm/variables/CInstanceElement.h"

namespace vj {

class CInstanceProjet final : public CInstanceElementNom {
 public:
  explicit CInstanceProjet(CVM* pclVM) : CInstanceElementNom(pclVM, TYPE_NOMME) {}
};

class CInstanceElementAutonome final : public CInstanceElement {
 public:
  CInstanceElementAutonome(CVM* pclVM, EType eType) : CInstanceElement(pclVM, eType) {}
};

}  // namespace vj

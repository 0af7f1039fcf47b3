// The search contexts of containers and arrays: the linear searches of the
// language that go on from the last position found ("from the next one",
// "from the previous one") keep that position per container or array in a
// context that the language component holds among its recent ones. A
// context is found by its key (the identity of the container or array
// object) or made; a null key has none.
//
// The store is shared by every language thread and the searches that use
// it run concurrently, so a search never keeps a pointer into it: it reads
// a copy of its context before it runs and writes the copy back after.
// The language component implements the store (CComposanteVM).
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

// One search context: the key, then two words of search state that the
// container's searches read and write; the first is the last row found
// (0-based, -1 none: a new context starts there).
struct STRechercheParcours {
  const void* pCle = nullptr;  // the container or array searched; null: a free record
  i32 nDernier = -1;
  i32 nReserve = 0;
};

class ITableContexteRecherche {
 public:
  // The state kept for the key, a new one (no row found) when the store
  // holds none; the record is made on the way. A null key gives a new
  // state and keeps nothing.
  virtual STRechercheParcours vstLitContexteRechercheTableau(const void* pCle) = 0;
  // Keeps the state for its key (made when absent; nothing for a null key).
  virtual void vEcritContexteRechercheTableau(const STRechercheParcours& st) = 0;

 protected:
  ~ITableContexteRecherche() = default;
};

}  // namespace vj

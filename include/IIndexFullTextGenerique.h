// IIndexFullTextGenerique: a full-text index of a file of an analysis of
// the development environment's editing host (IFichierGenerique): the
// identifiers of the items it covers. Given by its file with one
// reference, given back with Release.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

template <class T>
class CTTableau;

class IIndexFullTextGenerique {
 public:
  virtual void Release() = 0;                                         // 0
  virtual const CTTableau<long long>* pclGetListeRubrique() const = 0;  // 1

 protected:
  ~IIndexFullTextGenerique() = default;
};

}  // namespace vj

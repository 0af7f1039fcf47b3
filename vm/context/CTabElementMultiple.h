// CTabElementMultiple: the collection of a multiple search, which gathers
// the element of one kind that each library of the application carries
// (one dialogue element per library, for instance). The search's own home
// keeps and answers the elements; a library reader only adds its own.
//
// STRechercheElementMultiple: the request handed to each library: the kind
// of element asked and the collection that receives them.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

class CContexteExecution;
class CVJLFile;
class CVJLIndex;

class CTabElementMultiple {
 public:
  // Adds the element (entry) of one library (reader) of a context.
  virtual void AjouteElement(CContexteExecution* pclContexte, CVJLFile* pclVJL, CVJLIndex* pclIndex) = 0;

 protected:
  ~CTabElementMultiple() = default;
};

struct STRechercheElementMultiple {
  u32 nType = 0;
  CTabElementMultiple* pclTab = nullptr;
};

}  // namespace vj

// CTabElementMultiple: the entries of a multiple search, which gathers the
// element of one kind that each library of an execution context carries
// (one dialogue element per library, for instance). A library reader only
// adds its own (AjouteElement); the table owns its entries and frees them
// (with their bytes) when emptied or destroyed.
//
// CUnElementMultiple: one entry: the context that found it (or none), the
// library reader and its index entry, or for a raw entry the bytes it holds.
//
// STRechercheMultiple: the request handed to the context and on to
// each library: the kind of element asked, the language, and the table that
// receives them.
#pragma once

#include <memory>
#include <vector>

#include "include/eLANGUE.h"
#include "util/buffers/CSimpleBuffer.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CContexteExecution;
class CVJLFile;
class CVJLIndex;

struct CUnElementMultiple {
  CContexteExecution* pclContexte = nullptr;
  CVJLFile* pclVJL = nullptr;     // none for a raw entry
  CVJLIndex* pclIndex = nullptr;
  CSimpleBuffer clBuffer;         // the bytes of a raw entry
};

class CTabElementMultiple {
 public:
  CTabElementMultiple() = default;
  CTabElementMultiple(const CTabElementMultiple&) = delete;
  CTabElementMultiple& operator=(const CTabElementMultiple&) = delete;
  virtual ~CTabElementMultiple() = default;

  // Adds the element (entry) of one library (reader) of a context.
  virtual void AjouteElement(CContexteExecution* pclContexte, CVJLFile* pclVJL, CVJLIndex* pclIndex);
  // Adds a raw entry that takes over the buffer's bytes (the buffer is left
  // empty).
  void AjouteBuffer(CSimpleBuffer* pclBuffer);
  void SupprimeTout() { m_tab.clear(); }

  int nGetNbElement() const { return static_cast<int>(m_tab.size()); }
  CUnElementMultiple* pclGetElement(int i) const { return m_tab[static_cast<std::size_t>(i)].get(); }

 private:
  std::vector<std::unique_ptr<CUnElementMultiple>> m_tab;
};

struct STRechercheMultiple {
  u32 nType = 0;
  eLANGUE eLangue = LANGUE_AUCUNE;
  CTabElementMultiple* pclTab = nullptr;
};

}  // namespace vj

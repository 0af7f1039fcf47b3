// CNACopyCtx: what the native drivers are handed while an engine context is
// copied: the source context, its copy and the copy's table of copies
// (source object -> copy), through which a driver finds the copy of a data
// access of the source by its id.
#pragma once

#include "include/INACopyCtx.h"

namespace vj {

class CContext;
class CHashTableBounce;

class CNACopyCtx final : public INACopyCtx {
 public:
  CNACopyCtx(CContext* pclSource, CContext* pclCopie, CHashTableBounce* pclCopies)
      : m_pclSource(pclSource), m_pclCopie(pclCopie), m_pclCopies(pclCopies) {}
  int nGetVersion() override { return 1; }
  int nGetCompatSince() override { return 1; }
  // The source's data access of that native access id (opened in its table
  // manager; the SQL functions' manager holds no data access), its copy from
  // the table of copies, and the copy's native access id. False with 0 when
  // either is missing, for id 0 and for an id wider than 32 bits.
  bool bGetCopyIDOfDataAccess(unsigned long nOriginal, unsigned long* pnCopie) override;
  CContext* pclGetSource() const { return m_pclSource; }
  CContext* pclGetCopie() const { return m_pclCopie; }
  CHashTableBounce* pclGetCopies() const { return m_pclCopies; }

 private:
  CContext* m_pclSource;
  CContext* m_pclCopie;
  CHashTableBounce* m_pclCopies;
};

}  // namespace vj

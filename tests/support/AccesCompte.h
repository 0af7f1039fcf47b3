// A data access that stands before another (the engine's access on a
// memory table, AccesMemoireMoteur.h) and counts what the sub-query nodes
// ask of it: the fills of its view (not passed on: a memory table has no
// view to fill), the resets of its filter (not passed on), the searches and
// the reads (passed on). It answers m_bSnapShot when asked whether it is a
// snapshot; everything else goes to the access behind it.
#pragma once

#include "tests/support/AccesRelais.h"

namespace vj::test {

class CAccesCompte final : public CAccesRelais {
 public:
  explicit CAccesCompte(IDataAccess* pi) : CAccesRelais(pi) {}

  void xParseFirst(IItemData* piItem, u64 nOptions) override { ++m_nLectures; m_pi->xParseFirst(piItem, nOptions); }
  void xParseNext(IItemData* piItem, i64 nNumero, u64 nOptions) override { ++m_nLectures; m_pi->xParseNext(piItem, nNumero, nOptions); }
  void xParsePrevious(IItemData* piItem, i64 nNumero, u64 nOptions) override { ++m_nLectures; m_pi->xParsePrevious(piItem, nNumero, nOptions); }
  void xSearch(IItemData* piItem, const CAny* pclValeur, u64 nOptions) override { ++m_nRecherches; m_pi->xSearch(piItem, pclValeur, nOptions); }
  void xHExecuteVue(const wchar_t*) override { ++m_nRemplissages; }
  bool vbSnapShot() const override { return m_bSnapShot; }
  void vxResetFilter(bool) override { ++m_nRazFiltres; }

  bool m_bSnapShot = true;
  int m_nRemplissages = 0;
  int m_nRazFiltres = 0;
  int m_nRecherches = 0;
  int m_nLectures = 0;
};

}  // namespace vj::test

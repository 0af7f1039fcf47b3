// CTableauLitteral: the values the parser collects for IN, ANY and ALL, in
// text order: each entry a literal value with its position, or a
// parameter. A node of the parser's object list until a predicate takes
// its entries; destruction unlinks it and frees the values and the
// parameter references.
#pragma once

#include <memory>
#include <vector>

#include "sql/parser/CInfoToken.h"
#include "util/any/CAny.h"
#include "vm/utilities/CZList.h"

namespace vj {

class CContext;
class CHashTableBounce;
class COpParametre;
class ICopyContextInfo;

class CTableauLitteral : public CZList {
 public:
  // Exactly one of value and parameter is set.
  struct stVALEUR {
    std::unique_ptr<CAny> pclValeur;
    COpParametre* pclParametre = nullptr;
    CInfoToken clToken;
  };

  CTableauLitteral();
  ~CTableauLitteral() override;
  CTableauLitteral(const CTableauLitteral&) = delete;
  CTableauLitteral& operator=(const CTableauLitteral&) = delete;

  // A copy of the value (same type, same content) and of the position
  // (none: 0).
  void AjouteLitteral(const CAny& clValeur, const CInfoToken* pclToken);
  // The list takes a reference on the parameter; its position is empty.
  void AjouteParametre(COpParametre* pcl);

  // ---- Copies for another engine context: the list enters the map of
  // copies unless there already; each literal is appended again with its
  // value and position, each parameter shared with one more reference.
  // Throws when it cannot grow.
  virtual void vxCopyContext(CContext* pclContexte, CTableauLitteral* pclSource, CHashTableBounce* pclCopies,
                             ICopyContextInfo* piInfo, unsigned nFlags);
  // A new copy; null when the copy failed.
  virtual CTableauLitteral* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies,
                                             ICopyContextInfo* piInfo, unsigned nFlags);
  // Drops the map's entry of the source when it names that copy.
  static void s_OublieCopie(CTableauLitteral* pclSource, CTableauLitteral* pclCopie, CHashTableBounce* pclCopies);

  int nGetNb() const { return static_cast<int>(m_tab.size()); }
  // Null outside the list.
  const stVALEUR* pstGet(int n) const {
    return n >= 0 && n < nGetNb() ? m_tab[static_cast<std::size_t>(n)].get() : nullptr;
  }

 private:
  std::vector<std::unique_ptr<stVALEUR>> m_tab;
};

}  // namespace vj

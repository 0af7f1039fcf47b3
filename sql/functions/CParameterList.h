// CParameterList: the argument list of a function node (CASE and its kin,
// CONCAT, the language's procedures, stored procedures). It is a node of
// the parser's chain of the objects it made (CZList: destroying the list
// unlinks it) and an array of argument nodes, each holding one reference.
// An entry may be empty (null): the constant folding of CASE and its kin
// empties the slots whose values it keeps.
//
// Threads: a list belongs to its function node; it is copied for another
// engine context, never shared between threads.
#pragma once

#include <vector>

#include "vm/utilities/CZList.h"

namespace vj {

class CContext;
class CHashTableBounce;
class COpExpression;
class ICopyContextInfo;

class CParameterList : public CZList {
 public:
  CParameterList() = default;
  // Releases every entry.
  ~CParameterList() override;

  // Appends the node (null appends an empty entry) and takes a reference.
  void AddParameter(COpExpression* pcl);
  // Releases the entry of that rank and leaves it empty; nothing outside
  // the list.
  void DeleteParameter(int nRang);

  int nGetNbParameter() const { return static_cast<int>(m_tabParametres.size()); }
  // The entry of that rank; null when empty or outside the list.
  COpExpression* pclGetParameter(int nRang) const {
    return nRang >= 0 && nRang < nGetNbParameter() ? m_tabParametres[static_cast<size_t>(nRang)] : nullptr;
  }
  // The slot of that rank, for the operand walks; null outside the list.
  COpExpression** ppclGetSlot(int nRang) {
    return nRang >= 0 && nRang < nGetNbParameter() ? &m_tabParametres[static_cast<size_t>(nRang)] : nullptr;
  }

  // ---- Virtual operations, in slot order.
  // A new list whose entries are the entries' duplicates (Duplique with the
  // same flags); empty entries stay empty. A failed duplicate frees what
  // was made and passes on.
  virtual CParameterList* Duplique(signed char b1, signed char b2) const;
  // Fills this empty list with the copies of the source's entries for
  // another engine context: each taken from the map of copies or copied.
  // Throws when an entry's copy failed.
  virtual void vxCopyContext(CContext* pclContexte, CParameterList* pclSource, CHashTableBounce* pclCopies,
                             ICopyContextInfo* piInfo, unsigned nFlags);
  // A new copy; null when the copy failed.
  virtual CParameterList* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                           unsigned nFlags);

 private:
  std::vector<COpExpression*> m_tabParametres;
};

}  // namespace vj

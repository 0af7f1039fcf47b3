// The lists of columns that clauses write in parentheses, and a set of
// column numbers:
// - CListeOpColonne: column operands (a USING clause, the columns of a
//   full-text MATCH), one reference held on each;
// - CListeColonne: column references it owns (the names of ALTER TABLE ...
//   DROP);
// - CTableauColonne: 16-bit column numbers, each once, in the order first
//   added.
// The two lists are nodes of the parser's object list while the parse runs
// (a failed parse frees them); destruction unlinks them. A full list grows
// to the new count plus half of it.
#pragma once

#include <cstdint>
#include <vector>

#include "vm/utilities/CZList.h"

namespace vj {

class CColonne;
class COpColonne;
class CContext;
class CHashTableBounce;
class ICopyContextInfo;

class CListeOpColonne : public CZList {
 public:
  CListeOpColonne() = default;
  ~CListeOpColonne() override;

  // Appends the operand with one reference (null is kept, without one).
  void AjouteColonne(COpColonne* pcl);
  int nGetNbColonne() const { return static_cast<int>(m_tab.size()); }
  COpColonne* pclGetColonne(int n) const {
    return n >= 0 && n < nGetNbColonne() ? m_tab[static_cast<std::size_t>(n)] : nullptr;
  }
  // A new list, in no object list: for each operand, a new one on a copy of
  // its column (no operator context).
  CListeOpColonne* Duplique() const;
  // Each operand of the source at the same place: the map's copy, or a copy
  // made now, with one reference.
  virtual void vxCopyContext(CContext* pclContexte, CListeOpColonne* pclSource, CHashTableBounce* pclCopies,
                             ICopyContextInfo* piInfo, unsigned nFlags);
  virtual CListeOpColonne* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies,
                                            ICopyContextInfo* piInfo, unsigned nFlags);
  static void s_OublieCopie(CListeOpColonne* pclSource, CListeOpColonne* pclCopie, CHashTableBounce* pclCopies);

 private:
  void __Place();
  std::vector<COpColonne*> m_tab;
};

class CListeColonne : public CZList {
 public:
  CListeColonne() = default;
  ~CListeColonne() override;

  // The list owns the column from now on.
  void AjouteColonne(CColonne* pcl);
  int nGetNbColonne() const { return static_cast<int>(m_tab.size()); }
  CColonne* pclGetColonne(int n) const {
    return n >= 0 && n < nGetNbColonne() ? m_tab[static_cast<std::size_t>(n)] : nullptr;
  }

 private:
  std::vector<CColonne*> m_tab;
};

class CTableauColonne {
 public:
  // Appends the number unless present.
  void AjouteColonne(std::uint16_t n);
  void AjouteColonne(const CTableauColonne& cl);
  bool bChercheColonne(std::uint16_t n) const;
  void AfficheColonne() const {}
  int nGetNbColonne() const { return static_cast<int>(m_tab.size()); }
  std::uint16_t nGetColonne(int n) const { return m_tab[static_cast<std::size_t>(n)]; }

 private:
  std::vector<std::uint16_t> m_tab;
};

}  // namespace vj

// IListeIn: what a bound needs of an IN node (kind 22) to expand it into
// ranges: its values, in the list's order, and their sorting (for NOT IN,
// whose gaps lie between sorted values). The IN node implements it; a
// bound whose IN node does not is left whole and the record check decides.
#pragma once

namespace vj {

class COpExpression;

class IListeIn {
 public:
  virtual int nGetNbValeurIn() const = 0;
  // The node of value i (0 <= i < nGetNbValeurIn()); not counted.
  virtual COpExpression* pclGetValeurIn(int i) const = 0;
  // Sorts the values in the order of the column's comparisons.
  virtual void SortTabValeur() = 0;

 protected:
  ~IListeIn() = default;
};

}  // namespace vj

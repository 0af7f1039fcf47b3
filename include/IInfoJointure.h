// IInfoJointure: one node of a statement's JOIN tree as the engine reads
// it: two operands, each a FROM entry of the statement or another node,
// the ON condition and the kind (0 inner, 1 full outer, 2 right outer,
// 3 left outer, 4 cross). An operand node comes with one reference for the
// caller, given back with vRelease.
#pragma once

namespace vj {

class ICommandeSql;
class IExpOpExpression;
class IInfoFrom;

class IInfoJointure {
 public:
  virtual void vRelease() = 0;                                            // 0
  virtual bool vbFilsGaucheEstTable() = 0;                                // 1
  // The FROM entry of a table operand; null for a node.
  virtual IInfoFrom* vpiGetFilsGaucheTable(ICommandeSql* piCommande) = 0;  // 2
  // The operand node (one reference for the caller); null for a table.
  virtual IInfoJointure* vpiGetFilsGauche() = 0;                          // 3
  virtual bool vbFilsDroiteEstTable() = 0;                                // 4
  virtual IInfoFrom* vpiGetFilsDroiteTable(ICommandeSql* piCommande) = 0;  // 5
  virtual IInfoJointure* vpiGetFilsDroite() = 0;                          // 6
  // The ON condition; null without one.
  virtual IExpOpExpression* vpiGetConditionOn() = 0;                      // 7
  virtual int veGetTypeJointure() = 0;                                    // 8

 protected:
  ~IInfoJointure() = default;
};

}  // namespace vj

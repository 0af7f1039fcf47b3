// ISourceAssociation: what a class instance can be associated with so that
// the interface is refreshed when the instance changes: a running element
// (CInstanceElement), which stands for its interface element through its
// machine, or another class instance, which is associated as an object.
// Either answer may be null.
#pragma once

namespace vj {

class CInstanceClasse;
class CVM;

class ISourceAssociation {
 public:
  // The interface element of the source (an element instance: its machine).
  virtual CVM* vpclGetElementIHM() = 0;
  // The instance the source is (a class instance: itself).
  virtual CInstanceClasse* vpclGetObjet() = 0;

 protected:
  ~ISourceAssociation() = default;
};

}  // namespace vj

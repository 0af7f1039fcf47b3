// ITypeDescription: the type that the component registry gives one native
// class when the class is declared (version 1). The class keeps it (its
// static ms_piType, through the class's type stub) and answers it from
// vpiGetTypeReel; a component object is of a class exactly when its real
// type is that class's description, so components compare the pointers and
// never look inside.
#pragma once

namespace vj {

class ITypeDescription {
 public:
  virtual int vnGetVersionITypeDescription() const { return 1; }

 protected:
  ~ITypeDescription() = default;
};

}  // namespace vj

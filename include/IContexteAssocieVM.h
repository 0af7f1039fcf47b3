// IContexteAssocieVM: the machine-side object that an engine context keeps
// as its associated object (one at most per engine context). The engine
// tells it when the engine context goes away; the machine finds its own
// database context from it. Slot order is fixed.
#pragma once

namespace vj {

class CContexteQB;

class IContexteAssocieVM {
 public:
  static constexpr int kVERSION = 1;

  virtual int vnGetVersionIContexteAssocieVM() = 0;
  // The engine context is going away: the object forgets it.
  virtual void vNotifieLiberationContexte() = 0;
  virtual CContexteQB* vpclGetCContexteQB() = 0;

 protected:
  ~IContexteAssocieVM() = default;
};

}  // namespace vj

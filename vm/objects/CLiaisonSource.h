// CLiaisonSource: the source side of the data bindings of one value (the
// ILiaisonSource that the machine's global factory makes for the value's
// binding source, CObjetSource). It holds one reference on the source
// interface; its bound value object is set by the first target that finds
// the value by name, and its links are the source links of the targets
// bound to it.
//
// When the value ends, its CObjetSource asks for vSupprimeLiaison: the
// links go, the target links paired with them are taken out of their
// targets, and the reference on the value is dropped (the value would
// otherwise keep itself alive through its own binding source).
#pragma once

#include "include/ILiaisonSource.h"
#include "include/IObjetSource.h"
#include "vm/objects/CLiaisonCommun.h"

namespace vj {

class CLiaisonSource : public CLiaisonCommun, public ILiaisonSource {
 public:
  static constexpr int kVERSION = 1;

  // One reference taken on the source interface (null allowed).
  explicit CLiaisonSource(IObjetSource* piSource);
  ~CLiaisonSource() override;

  // The source is ending while the link may live on: the link forgets it
  // (its reference ends with the source) and never calls it again.
  void OublieSource() noexcept { m_piSource = nullptr; }

  int vAddRef() override { return AddRef(); }
  int vRelease() override { return Release(); }
  int vnGetVersionILiaisonSource() override { return kVERSION; }
  bool vbNotifieModification(int, int, CXError*) override { return false; }
  bool vbNotifieModificationObjet(IObjetBase*, int, int, CXError*) override { return false; }
  CLiaisonSource* vpclGetCLiaisonSource() override { return this; }
  void vSupprimeLiaison() override;

 private:
  IObjetSource* m_piSource;
};

}  // namespace vj

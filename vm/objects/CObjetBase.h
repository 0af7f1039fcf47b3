// CObjetAddRefRelease: a value object with its own reference count (1 at
// creation, held by the creator); the release that brings it to exactly 0
// deletes the object, any other value (negative ones included) does
// nothing more. Counts change atomically while several language threads
// run (CompteMT.h).
//
// CObjetBase adds the view that components receive of the value
// (CKLVariable): made on first request and kept; it holds one reference on
// the object until it is cut off (_CoupeLien, or the object's end).
#pragma once

#include <atomic>

#include "vm/objects/CGeneriqueObjet.h"
#include "vm/objects/CKLVariable.h"

namespace vj {

class CObjetAddRefRelease : public CGeneriqueObjet {
 public:
  void vAddRef() override;
  void vRelease() override;
  i32 nGetCompteur() const noexcept {
    return std::atomic_ref<i32>(const_cast<i32&>(m_nRef)).load(std::memory_order_relaxed);
  }

 protected:
  CObjetAddRefRelease() = default;
  CObjetAddRefRelease(const CObjetAddRefRelease&) : CGeneriqueObjet() {}
  ~CObjetAddRefRelease() override = default;
  // One reference less without deleting: the new count (for the classes
  // whose last release does more than delete).
  i32 _nRetireReference() noexcept;
  // One reference more, plainly. REQUIRES: one language thread runs.
  void _AjouteReferenceSimple() noexcept { ++m_nRef; }

 private:
  i32 m_nRef = 1;
};

class CObjetBase : public CObjetAddRefRelease {
 public:
  // The kept view, made on first request, bound to the object's machine (or
  // the given one); each call adds one reference to the object.
  CKLVariable* vpclGetKLVariable(CVM* pclVM) override;
  // A view the object does not keep, count 0, bound to the given machine;
  // the object's count does not change.
  CKLVariable* vpclGetKLVariableAutonome(CVM* pclVM) override;
  // Cuts the kept view off: it no longer reaches the object.
  void _CoupeLien();
  // Whether the object keeps a view (_CoupeLien has one to cut).
  bool bVueGardee() const noexcept { return m_pclKLVariable != nullptr; }

 protected:
  CObjetBase() = default;
  ~CObjetBase() override {
    if (m_pclKLVariable != nullptr) __LibereVue();
  }

 private:
  // The object is going: its view must not give back a reference any more.
  void __LibereVue();

  CKLVariable* m_pclKLVariable = nullptr;
};

}  // namespace vj

// CKLObjetComposante: the machine's language-side wrapper of a component
// object (IObjetComposante), made by the main machine's global factory the
// first time a component object needs one (IGlobalFactory::
// vpiAssocieObjetComposante) and kept by the object (vSetKLObjetComposante).
//
// The wrapper lives as long as its object: the object's end
// (vNotifieLiberationInstance) deletes it. It keeps the last error the
// object reported and whether the object lost its owner; the native object
// it gives is the object's own for its type (vpGetSafeObjetC), never through
// the object's vbGetObjetC, which asks the wrapper.
//
// Thread safety: the association is made under one process-wide mutex, so
// an object gets one wrapper; the wrapper's error is guarded by its own.
#pragma once

#include <atomic>
#include <mutex>

#include "include/IKLObjetComposante.h"
#include "vm/module/CXErrorModule0.h"

namespace vj {

class CKLObjetComposante final : public IKLObjetComposante {
 public:
  static constexpr int kVERSION = 1;

  // The object's wrapper: the one it keeps, else a new one given to it.
  // Null for a null object.
  static IKLObjetComposante* s_piAssocie(IObjetComposante* piObjet);

  int vnGetVersionIKLObjetComposante() override { return kVERSION; }
  // The object is gone: the wrapper goes with it.
  void vNotifieLiberationInstance() override;
  void vNotifieInstanceOrpheline() override { m_bOrpheline.store(true, std::memory_order_relaxed); }
  // The error is kept (the last one reported).
  void vNotifieErreurInstance(IVM* piVM, int n, CXError* pclErreur) override;
  // The last error reported, null when none.
  CXError* vpclGetErreur() override;
  // The object's native object of that type; false (null) when it has none.
  bool vbGetObjetC(void*& pObjet, ITypeDescription* piType, int n, CXError* pclErreur) override;
  // Native objects of components declare no memory of their own here.
  void* vpDumpMemoireDINO(IObjetComposante*, ITypeDescription*, unsigned long, const wchar_t*, IDumpMemoire*) override {
    return nullptr;
  }
  void vLibereSectionCritique(CCtxInfo*) override {}

  IObjetComposante* piGetObjet() const { return m_piObjet; }
  bool bOrpheline() const { return m_bOrpheline.load(std::memory_order_relaxed); }

 private:
  explicit CKLObjetComposante(IObjetComposante* piObjet) : m_piObjet(piObjet) {}
  ~CKLObjetComposante() = default;

  IObjetComposante* m_piObjet;  // not counted: the object owns the wrapper
  std::atomic<bool> m_bOrpheline{false};
  std::mutex m_clMutexErreur;
  bool m_bErreur = false;
  _CXErrorModule0 m_clErreur;
};

}  // namespace vj

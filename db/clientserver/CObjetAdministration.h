// CObjetAdministration<T>: what the engine's administration objects (backup
// descriptions, tasks, schedules, scheduled optimisations, file parameters,
// replication configurations, materialized-view schedules) share as values
// of the language: the reference count (one reference for the creator), the
// component-object face through which the machine holds them, their class's
// type description, and creation and copy as the machine asks for them.
//
// T gives CopieObjet(CCtxInfo*, CXError*, const T&) and RAZObjet(CCtxInfo*,
// CXError*). An object is used by one thread at a time.
#pragma once

#include <new>

#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "util/buffers/CVJUnknown.h"
#include "util/module/CObjetComposanteBase.h"

namespace vj {

class CCtxInfo;
class ITypeDescription;

template <class T>
class CObjetAdministration : public CVJUnknown, public CObjetComposanteBase {
 public:
  // The type description of the class, set when the engine declares its
  // types to the machine (null before).
  static inline ITypeDescription* ms_piType = nullptr;

  // A new object with one reference; null, the error filled, when memory
  // runs out.
  static T* s_pclCreeObjet(CCtxInfo* /*pclCtx*/, CXError* pclErreur) {
    T* pcl = new (std::nothrow) T();
    if (pcl == nullptr) {
      if (pclErreur != nullptr) {
        pclErreur->SetUserError(&gstMyModuleInfo7, kQB_ERREUR_GPF);
        pclErreur->AddDebugMessageNoFormat(kQB_MEMORY_EXCEPTION);
      }
      return nullptr;
    }
    pcl->dwAddRef();
    return pcl;
  }

  int vAddRef() override { return static_cast<int>(dwAddRef()); }
  int vRelease() override { return static_cast<int>(dwRelease()); }
  IObjetBase* vpiGetObjetBase() override {
    dwAddRef();
    return static_cast<IObjetBase*>(this);
  }
  IObjetComposante* vpiGetIObjetComposante() override {
    dwAddRef();
    return static_cast<IObjetComposante*>(this);
  }
  void* vpGetObjetC() override { return static_cast<T*>(this); }
  ITypeDescription* vpiGetTypeReel() override { return ms_piType; }
  unsigned long __vnGetTailleTotale() override { return sizeof(T); }
  // A source of another class copies nothing.
  void vCopie(CCtxInfo* pclCtx, CXError* pclErreur, IObjetComposante* piSource) override {
    if (auto* pcl = dynamic_cast<T*>(piSource); pcl != nullptr && pcl != this)
      static_cast<T*>(this)->CopieObjet(pclCtx, pclErreur, *pcl);
  }

 protected:
  CObjetAdministration() = default;
  ~CObjetAdministration() override = default;
};

}  // namespace vj

// ITypeManager: what the library shop, the component readers and the native
// classes ask of the registry of component declarations, in slot order.
// vbChargeComposante registers what a language component declares once its
// library is loaded; false (with the error) makes the load fail.
#pragma once

#include <cstdint>

#include "util/errors/ModuleInfo.h"

namespace vj {

class CDllDesc;
class CXError;
class CTypeCommun;

class ITypeManager {
 public:
  virtual bool vbChargeComposante(CDllDesc* pclDesc, bool bNomsMaintenant, CXError* pclErreur) = 0;
  // The type of a declared type code of a component: the code itself, or,
  // for a component object (low byte 111 or 133) with a type reference in
  // the upper 16 bits, that byte with the referred class. False when the
  // reference is not known.
  virtual bool vbRemplitTypeComposanteRef(CTypeCommun& clType, int nComposante, std::uint32_t nType) = 0;
  // The type of a native class by any of its names; null when none.
  virtual const CTypeCommun* vpclGetTypeParNom(const wchar_t* pszNom) = 0;
  // The type of a full type identifier, made when not known yet.
  virtual const CTypeCommun* vpclGetTypeParIDComplet(const wchar_t* pszTypeID) = 0;
  // A native class's property name: its generic property, marked native.
  virtual void vDeclareProprieteComposante(const wchar_t* const* ppszNoms, int nLangue, int nComposante,
                                           std::uint64_t nFlags) = 0;
  // The type of a component's class number; false (type unchanged) when
  // the class is not known.
  virtual bool vbRemplitTypeComposanteNum(CTypeCommun& clType, int nComposante, int nClasse) = 0;
  // The library whose info entry is pfnInfo, registered as component
  // nComposante, is about to be unloaded: the registry's reader of the
  // component reads what it still reads from the library (its properties'
  // names) and no longer calls that entry (until the component is loaded
  // again).
  virtual void vDetacheComposante(int nComposante, PFN_InfoComposante pfnInfo) = 0;

 protected:
  ~ITypeManager() = default;
};

}  // namespace vj

// IGlobalFactory: the virtual machine's global factory, as the utility
// library uses it. Objects asked for by name are implemented outside the
// run-time. Slot order is the machine's.
#pragma once

#include "include/IEnumerationCombinaisonManager.h"
#include "util/strings/CXYString.h"

namespace vj {

class CXError;
class ILiaisonCible;
class ILiaisonSource;
class IObjetCible;
class IObjetComposante;
class IObjetSource;
class IKLObjetComposante;
class IInterfaceAddRefRelease;
class CTypeCommun;

class IGlobalFactory {
 public:
  // Version 2 and above know the dynamic types.
  virtual int vnGetVersionIGlobalFactory() = 0;
  // The language-side wrapper of a component object, created on demand;
  // null when none can be made.
  virtual IKLObjetComposante* vpiAssocieObjetComposante(IObjetComposante* piObjet) = 0;
  // The link of a binding source / target, holding one reference for the
  // caller; null on failure. A factory that makes no bindings answers null.
  virtual ILiaisonSource* vpiCreeLiaisonSource(IObjetSource* /*piSource*/) { return nullptr; }
  virtual ILiaisonCible* vpiCreeLiaisonCible(IObjetCible* /*piCible*/) { return nullptr; }
  // The type declared under that name by the components; null with the
  // error filled when there is none.
  virtual const CTypeCommun* vpiGetType(const wchar_t* /*pszNom*/, CXError* /*pclErreur*/) { return nullptr; }
  // Offered above version 2: the binding source name with its prefix
  // pszAncien replaced by pszNouveau.
  virtual CXYString<wchar_t> vcsRenommeLiaisonSource(const wchar_t* pszSource, const wchar_t* /*pszAncien*/,
                                                     const wchar_t* /*pszNouveau*/) {
    return CXYString<wchar_t>(pszSource);
  }
  // A new manager of external enumerations and combinations with one
  // reference for the caller; null when none can be made.
  virtual IEnumerationCombinaisonManager* vpiAlloueEnumerationCombinaisonManager() { return nullptr; }
  // Fills an error with a machine error; (100, 0, 0) is out of memory.
  virtual bool vbRemplitErreur(CXError* pclErreur, int n1, int n2, int n3) = 0;

 protected:
  ~IGlobalFactory() = default;
};

}  // namespace vj

// CObjetDefinitionType: the reflection object of a type, the language's own
// definition object that reflection hands out for a type definition
// (ICDefinitionType). This is what the types that keep one need of it until
// reflection builds the object proper on this base: it is made for a
// definition by the factory reflection installs (none: no object), counted,
// reached as the object interface and the component-object interface it
// hands out, and cut off from its definition when the type ends.
//
// A type makes its object on first request and keeps it (one reference);
// when the type ends it detaches the object, whose later questions find no
// definition, and drops its reference.
#pragma once

#include "util/strings/CXYString.h"

namespace vj {

class CCtxInfo;
class CXError;
class ICDefinitionType;
class IObjetBase;
class IObjetComposante;

class CObjetDefinitionType {
 public:
  // A new object for a definition, count 1 for the caller; null while no
  // factory is installed.
  static CObjetDefinitionType* s_pclCree(ICDefinitionType* pclDefinition);

  // The object's count (the same on every face of the object).
  virtual int vAddRef() = 0;
  virtual int vRelease() = 0;
  // The object's interfaces (no reference taken).
  virtual IObjetBase* vpiGetObjetBase() = 0;
  virtual IObjetComposante* vpiGetObjetComposante() = 0;
  // Forgets the definition: the type it described is ending.
  virtual void vDetache() = 0;
  // The name of the described type (null: none).
  virtual const wchar_t* vpszGetNom() { return nullptr; }
  // The name as a new shared string of the machine's allocator; an absent
  // or empty name, or one the allocator refuses, gives the empty string.
  CXYString<wchar_t> GetNom(CCtxInfo* /*pclCtx*/, CXError* /*pclErreur*/) { return s_strNomReflexion(vpszGetNom()); }
  // The rule shared by the names of the reflection descriptions.
  static CXYString<wchar_t> s_strNomReflexion(const wchar_t* pszNom) {
    if (pszNom == nullptr || pszNom[0] == L'\0') return CXYString<wchar_t>();
    return CXYString<wchar_t>(pszNom);  // empty when the allocator refuses
  }

  // The factory reflection installs.
  using PFN_pclCree = CObjetDefinitionType* (*)(ICDefinitionType* pclDefinition);
  static PFN_pclCree ms_pfnCree;

 protected:
  CObjetDefinitionType() = default;
  virtual ~CObjetDefinitionType() = default;
};

}  // namespace vj

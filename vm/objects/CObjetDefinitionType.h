// CObjetDefinitionType: the reflection object of a type, the language's own
// definition object that reflection hands out for a type definition
// (ICDefinitionType), or an empty definition (which reflection gives when
// it finds nothing). It is a
// component object of the machine's own component (family 5, accessor kind
// 0), counted atomically, and answers:
//   vpszGetNom       the definition's name ("" when empty);
//   vwGetType        the definition's type word in mode 3 (Unicode);
//   GetType          the type word in the calling machine's mode;
//   veCompareGenerique  a text (type 16) compared with the definition's
//                    name (0, the answer in the flag); anything else
//                    0x80000003;
//   keyed-collection operations: 0, null or false (version 4 of the
//   keyed-collection interface; version 1 of the definition interface).
// Two definition objects are equal when they hold the same definition.
//
// A type makes its object on first request and keeps it (one reference);
// when the type ends it detaches the object (vDetache), whose later
// questions find no definition, and drops its reference. Tests may install
// another factory (ms_pfnCree); without one s_pclCree makes this object.
#pragma once

#include <atomic>

#include "util/strings/CXYString.h"
#include "util/platform/VJTypes.h"
#include "vm/objects/CObjetNom.h"

namespace vj {

class CAny;
class CCtxInfo;
class CXError;
class ICDefinitionType;
class IObjetBase;
class IObjetComposante;

// A named object: the base collection of a type definition lists the
// definition objects of its bases by name.
class CObjetDefinitionType : public CObjetNom {
 public:
  static constexpr unsigned int kVE_NON_OFFERT = 0x80000003u;
  static constexpr int kVERSION_COLLECTION_CLE = 4;
  static constexpr int kVERSION_DEFINITION_TYPE = 1;
  static constexpr int kFAMILLE = 5;

  // A new object for a definition (null: an empty one), count 1 for the
  // caller.
  static CObjetDefinitionType* s_pclCree(ICDefinitionType* pclDefinition);
  // The object a type keeps in rclGarde, made on first request (the
  // type's reference; null when it cannot be made). Two threads may make
  // one each at the same moment: the first kept stays, the other is
  // detached and dropped.
  static CObjetDefinitionType* s_pclGetOuCree(std::atomic<CObjetDefinitionType*>& rclGarde,
                                              ICDefinitionType* pclDefinition);
  // The language's constructor: an empty definition object.
  static CObjetDefinitionType* s_pclCreeObjet(CCtxInfo* pclCtx, CXError* pclErreur);

  // The object's count (the same on every face of the object).
  int vAddRef() override = 0;
  int vRelease() override = 0;
  // The object's base face, one reference for the caller.
  IObjetBase* vpiGetObjetBase() override = 0;
  // The object's component face, no reference taken.
  virtual IObjetComposante* vpiGetObjetComposante() = 0;
  // Forgets the definition: the type it described is ending.
  virtual void vDetache() = 0;
  // The name of the described type (null: none).
  virtual const wchar_t* vpszGetNom() { return nullptr; }
  // The same as a named object ("" for none).
  const wchar_t* vpszGetNomObjet() override {
    const wchar_t* psz = vpszGetNom();
    return psz != nullptr ? psz : L"";
  }
  // The definition held, one reference more; null when empty.
  virtual ICDefinitionType* vpiGetDefinition() { return nullptr; }
  // The name as a new shared string of the machine's allocator; an absent
  // or empty name, or one the allocator refuses, gives the empty string.
  CXYString<wchar_t> GetNom(CCtxInfo* /*pclCtx*/, CXError* /*pclErreur*/) { return s_strNomReflexion(vpszGetNom()); }
  // The rule shared by the names of the reflection descriptions.
  static CXYString<wchar_t> s_strNomReflexion(const wchar_t* pszNom) {
    if (pszNom == nullptr || pszNom[0] == L'\0') return CXYString<wchar_t>();
    return CXYString<wchar_t>(pszNom);  // empty when the allocator refuses
  }
  // Whether two definition objects hold the same definition.
  static bool s_bMemeDefinition(CObjetDefinitionType* pcl1, CObjetDefinitionType* pcl2);

  // The factory tests install.
  using PFN_pclCree = CObjetDefinitionType* (*)(ICDefinitionType* pclDefinition);
  static PFN_pclCree ms_pfnCree;

 protected:
  CObjetDefinitionType() = default;
  virtual ~CObjetDefinitionType() = default;
};

}  // namespace vj

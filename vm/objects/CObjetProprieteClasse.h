// The value objects of a property of a class of the language (kind 25),
// read and written by calling its getter (treatment kind 0x1E0000) and
// setter (0x1F0000) procedures:
// - CObjetProprieteBase: what both share: a standard property of the value
//   (CObjetProprieteStandard on this object) and a property reached by name
//   through a property path over the property's type;
// - CObjetProprieteClasse: a property of the class itself (the class held
//   with one reference, the property's description, and the accessors
//   found in the class's code on first use);
// - CObjetProprieteInstance: a property of one instance (the instance held
//   by a holder, and the property access of its class).
// The accessors run on the machine of the access: a getter leaves its
// result on top of the machine's stack, a setter takes its argument there;
// the machine's stack is left as it was found on every path.
#pragma once

#include "vm/classes/CInfoPropriete.h"
#include "vm/classes/CManipuleInstance.h"
#include "vm/objects/CObjetBase.h"

namespace vj {

class CCodeTraitement;
class CKLClass;
class CKLManipClass;

class CObjetProprieteBase : public CObjetBase {
 public:
  int eGetType() override { return TYPE_PROPRIETE_BASE; }
  // A new object standing for standard property n of this one.
  CGeneriqueObjet* vpclCreeProprieteIndice(int nPropriete, CVM* pclVM, CXError* pclErreur) override;
  // The property of that name of the property's type (a path over it);
  // null when the type has none.
  CGeneriqueObjet* vpclCreeProprieteGenerique(STProprieteGenerique& stPropriete, CVM* pclVM,
                                              CXError* pclErreur) override;

 protected:
  CObjetProprieteBase() = default;
  // Runs the getter into the slot / the setter with the slot's value.
  static bool _s_bAppelleGetter(const wchar_t* pszNom, CManipuleInstance* pclInstance, CCodeInfo* pclGetter,
                                CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur);
  static bool _s_bAppelleSetter(const wchar_t* pszNom, CManipuleInstance* pclInstance, CCodeInfo* pclSetter,
                                CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur);
};

class CObjetProprieteClasse : public CObjetProprieteBase {
 public:
  // One reference taken on the class. REQUIRES: the description lives as
  // long as the class.
  CObjetProprieteClasse(CKLClass* pclClasse, const CInfoPropriete* pclDescription);
  CObjetProprieteClasse(const CObjetProprieteClasse&) = delete;
  CObjetProprieteClasse& operator=(const CObjetProprieteClasse&) = delete;

  unsigned short vwGetFullType(CVM* pclVM) override;
  void vRemplitType(CTypeCommun& clType, CVM* pclVM) override;
  bool vbEmpile(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) override;
  bool vbAffecte(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) override;

 protected:
  ~CObjetProprieteClasse() override;

 private:
  CCodeInfo* __pclGetTraitement(u32 nGenre);

  CKLClass* m_pclClasse;
  const CInfoPropriete* m_pclDescription;
  CCodeInfo* m_pclGetter = nullptr;
  CCodeInfo* m_pclSetter = nullptr;
};

class CObjetProprieteInstance : public CObjetProprieteBase {
 public:
  // The holder takes a reference on the instance (given back when the
  // object goes); the object keeps its own copy of the access (the
  // accessors it finds stay with it).
  CObjetProprieteInstance(CInstanceClasse* pclInstance, CKLManipClass* pclManipulateur,
                          const CAccesPropriete& clAcces);
  CObjetProprieteInstance(const CObjetProprieteInstance&) = delete;
  CObjetProprieteInstance& operator=(const CObjetProprieteInstance&) = delete;

  unsigned short vwGetFullType(CVM* pclVM) override;
  void vRemplitType(CTypeCommun& clType, CVM* pclVM) override;
  bool vbEmpile(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) override;
  bool vbAffecte(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) override;
  // At the last release the holder gives the instance back first.
  void vRelease() override;

 private:
  ~CObjetProprieteInstance() override = default;

  CManipuleInstance m_clInstance;
  CAccesPropriete m_clAcces;
};

}  // namespace vj

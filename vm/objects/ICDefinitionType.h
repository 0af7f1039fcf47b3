// ICDefinitionType: the definition of a type as the reflection of the
// language sees it (listing the members, properties, methods and base types
// of a class, a native class, an enumeration, a combination). It holds four
// named collections, one each for members, properties, methods and bases;
// the operations that each kind of type gives are pure here, the others
// answer null by default.
#pragma once

#include "vm/objects/CObjetCollectionNom.h"

namespace vj {

class CKLClass;
class CClasseDINOExec;
class CObjetDefinitionType;
class CObjetDescriptionProcedure;
class CObjetDescriptionPropriete;
class CObjetDescriptionVariable;
class ICDescriptionMembre;
class ICDescriptionMethode;
class ICDescriptionPropriete;
class CEnumerationExec;
class CCombinaisonExec;
class IObjetBase;

class ICDefinitionType {
 public:
  ICDefinitionType();
  ICDefinitionType(const ICDefinitionType&) = delete;
  ICDefinitionType& operator=(const ICDefinitionType&) = delete;

  // Slots 1 to 5, given by each kind: life of the definition as the
  // reflection sees it, its name, its kind, its type word (8-bit or Unicode
  // form of the text types).
  virtual void vAddRefType() = 0;
  virtual void vReleaseType() = 0;
  virtual const wchar_t* vpszGetNom() const = 0;
  virtual int veGetType() const = 0;
  virtual int vnGetTypeKelvish(signed char bUnicode) const = 0;
  // Slots 6 to 9: the collections, each with one reference for the caller.
  virtual CObjetCollectionNom* vpiGetCollectionMembre();
  virtual CObjetCollectionNom* vpiGetCollectionPropriete();
  virtual CObjetCollectionNom* vpiGetCollectionMethode();
  virtual CObjetCollectionNom* vpiGetCollectionBase();
  // Slots 10 to 13: the definition as that concrete kind; null by default.
  virtual CKLClass* vpclGetCKLClass() { return nullptr; }
  virtual CClasseDINOExec* vpclGetCClasseDINOExec() { return nullptr; }
  virtual CEnumerationExec* vpclGetCEnumerationExec() { return nullptr; }
  virtual CCombinaisonExec* vpclGetCCombinaisonExec() { return nullptr; }
  // Slots 14 to 16, given by each kind: a comparison with a name (case and
  // accents ignored), the reflection object kept for the definition (its
  // base face with one reference for the caller; null until made), and the
  // filling of the four collections.
  virtual bool vbCompareNom(const wchar_t* pszNom) const = 0;
  virtual IObjetBase* vpiGetObjetDefinition() = 0;
  virtual void _vRemplitCollection() = 0;

  // ---- Filling the collections (what _vRemplitCollection calls).
  // A component's description wrapped in a new value object (one
  // reference on the description) and appended to the member, property or
  // method collection; null is ignored.
  void AjouteDescriptionMembre(ICDescriptionMembre* piDescription);
  void AjouteDescriptionPropriete(ICDescriptionPropriete* piDescription);
  void AjouteDescriptionMethode(ICDescriptionMethode* piDescription);
  // A base's definition object, with one more reference, appended to the
  // base collection; null is ignored.
  void AjouteDescriptionBase(CObjetDefinitionType* pclBase);
  // The first element of that name (standard comparison) in the member,
  // property or method collection, borrowed; null when none.
  CObjetDescriptionVariable* pclGetDescriptionMembre(const wchar_t* pszNom) const;
  CObjetDescriptionPropriete* pclGetDescriptionPropriete(const wchar_t* pszNom) const;
  CObjetDescriptionProcedure* pclGetDescriptionMethode(const wchar_t* pszNom) const;

 protected:
  virtual ~ICDefinitionType();

  // The collections, in the order members, properties, methods, bases.
  enum { COLLECTION_MEMBRE, COLLECTION_PROPRIETE, COLLECTION_METHODE, COLLECTION_BASE, NB_COLLECTIONS };
  CObjetCollectionNom* m_apclCollection[NB_COLLECTIONS];
};

}  // namespace vj

// ICDescriptionElement: the reflection description of one element of a
// type definition (a property or a member), counted. It gives the
// element's name, the definition of the type that declares it and the
// definition of its own type. The classes, native classes and containers
// that give definitions implement it.
#pragma once

namespace vj {

class CConstructeurDefinitionType;
class CGeneriqueObjet;
class CObjetDefinitionType;
class CSLevel;
class CVM;
class CXError;

class ICDescriptionElement {
 public:
  virtual void vAddRef() = 0;
  virtual void vRelease() = 0;
  // The element's name (null: none).
  virtual const wchar_t* vpszGetNom() = 0;
  // The definition object of the declaring type, no reference added; null
  // when none.
  virtual CObjetDefinitionType* vpclGetDefinitionDeclaration() = 0;
  // Fills the visitor with the definition of the element's own type; false
  // when it has none (the visitor is left as it was).
  virtual bool vbRemplitDefinition(CConstructeurDefinitionType& clConstructeur) = 0;
  // (11) The element a key designates in the described object: the key is
  // the stack slot given (an indirection on a component object); one
  // reference, or null with the error filled. None by default.
  virtual CGeneriqueObjet* vpclResoutElement(CSLevel* /*pclCle*/, CVM* /*pclVM*/, CXError* /*pclErreur*/) {
    return nullptr;
  }
  // What reflection tells of the element: inherited from a base type, its
  // family, global (of the class, not of an instance), virtual (a
  // property), masked (a member), readable and writable (a property). A
  // description that does not know answers false or 0.
  virtual bool vbHerite() { return false; }
  virtual int vnGetFamilleElement() { return 0; }
  virtual bool vbGlobal() { return false; }
  virtual bool vbVirtuel() { return false; }
  virtual bool vbMasque() { return false; }
  virtual bool vbLecture() { return false; }
  virtual bool vbEcriture() { return false; }

 protected:
  ~ICDescriptionElement() = default;
};

// A property of a definition.
class ICDescriptionPropriete : public ICDescriptionElement {
 protected:
  ~ICDescriptionPropriete() = default;
};

// A member (variable) of a definition.
class ICDescriptionMembre : public ICDescriptionElement {
 protected:
  ~ICDescriptionMembre() = default;
};

}  // namespace vj

// ICDescriptionMethode: the reflection description of a method of a class,
// as the language's type definitions give it. The machine runs the method
// it describes on a target value (the language's ExecuteMethod on a
// description).
#pragma once

namespace vj {

class CObjetDefinitionType;
class CSLevel;
class CVM;
class CXError;

class ICDescriptionMethode {
 public:
  virtual void vAddRef() = 0;
  virtual void vRelease() = 0;
  // Runs the method on the target slot with the n parameter slots (first
  // lowest), its value into the result slot; false with the error filled.
  virtual bool vbExecute(CSLevel* pclCible, CSLevel* pclParam, int nNbParam, CSLevel* pclResultat, CVM* pclVM,
                         CXError* pclErreur) = 0;
  // The method's name (null: none) and the definition object of the type
  // that declares it (no reference added; null when none), for reflection.
  virtual const wchar_t* vpszGetNom() { return nullptr; }
  virtual CObjetDefinitionType* vpclGetDefinitionDeclaration() { return nullptr; }
  // What reflection tells of the method: inherited from a base type, its
  // family, global (of the class, not of an instance), virtual. A
  // description that does not know answers false or 0.
  virtual bool vbHerite() { return false; }
  virtual int vnGetFamilleElement() { return 0; }
  virtual bool vbGlobal() { return false; }
  virtual bool vbVirtuel() { return false; }

 protected:
  ~ICDescriptionMethode() = default;
};

}  // namespace vj

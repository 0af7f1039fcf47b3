// CObjetDefinitionTypeKL: the definition object the machine makes for
// reflection (CObjetDefinitionType's own form, see there), a component
// object of the machine's component.
#pragma once

#include "include/IObjetCollectionCle.h"
#include "include/IObjetDefinitionType.h"
#include "vm/objects/CObjetComposante.h"
#include "vm/objects/CObjetDefinitionType.h"

namespace vj {

class CVM;
class ICombinaisonVM;
class IEnumerationVM;

class CObjetDefinitionTypeKL final : public CObjetDefinitionType,
                                     public CObjetComposante,
                                     public IObjetCollectionCle,
                                     public IObjetDefinitionType {
 public:
  // The type's own object: no reference on the definition (the type keeps
  // the object and detaches it when it ends). A definition taken by a copy
  // is held with one reference.
  explicit CObjetDefinitionTypeKL(ICDefinitionType* pclDefinition);

  int vAddRef() override { return CObjetComposante::vAddRef(); }
  int vRelease() override { return CObjetComposante::vRelease(); }
  IObjetBase* vpiGetObjetBase() override {
    vAddRef();
    return static_cast<IObjetBase*>(static_cast<CObjetComposante*>(this));
  }
  IObjetComposante* vpiGetObjetComposante() override { return static_cast<IObjetComposante*>(this); }
  IObjetComposante* vpiGetIObjetComposante() override { return CObjetComposante::vpiGetIObjetComposante(); }
  void vDetache() override;
  const wchar_t* vpszGetNom() override;
  ICDefinitionType* vpiGetDefinition() override;

  // ---- The language object's operations.
  // Drops the definition.
  void RAZObjet(CCtxInfo* pclCtx, CXError* pclErreur);
  // Takes the other object's definition (one reference), dropping its own.
  void CopieObjet(CCtxInfo* pclCtx, CXError* pclErreur, CObjetDefinitionType* pclSource);
  void vCopie(CCtxInfo* pclCtx, CXError* pclErreur, IObjetComposante* piSource) override;
  // The definition's type word in mode 3; in the calling machine's mode.
  int vwGetType();
  int GetType(CCtxInfo* pclCtx, CXError* pclErreur);
  // A text compared with the definition's name (0); 0x80000003 for any
  // other value.
  unsigned int veCompareGenerique(const CAny& clValeur, signed char& bEgal, CXError* pclErreur) override;
  // The external enumeration or combination of the definition, one
  // reference for the caller; null when the definition is none of these.
  IEnumerationVM* vpiAlloueEnumeration() override;
  ICombinaisonVM* vpiAlloueCombinaison() override;
  int vnGetVersionIObjetDefinitionType() override { return kVERSION_DEFINITION_TYPE; }
  // The keyed collection: nothing in it.
  int vnGetNbElementCollectionCle(CCtxInfo*, CXError*) override { return 0; }
  IObjetBase* vpiGetElementCollectionCle(int, CCtxInfo*, CXError*) override { return nullptr; }
  bool vbRemplitCleElementCollectionCle(int, CAny*, CCtxInfo*, CXError*) override { return false; }
  IObjetBase* vpiGetElementCollectionCle(const CAny&, CCtxInfo*, CXError*) override { return nullptr; }
  int vnGetVersionIObjetCollectionCle() override { return kVERSION_COLLECTION_CLE; }
  // The keyed-collection face, one reference for the caller.
  IObjetCollectionCle* vpiGetIObjetCollectionCle() override {
    vAddRef();
    return this;
  }

  // ---- Identity.
  int veGetFamille() override { return kFAMILLE; }
  int vnGetTypeAccesseur() override { return 0; }
  ICDefinitionType* vpiGetICDefinitionType() override { return vpiGetDefinition(); }
  bool vbEgaliteObjet(IObjetBase* piAutre) override;
  void* vpGetObjetC() override { return static_cast<CObjetDefinitionType*>(this); }
  ITypeDescription* vpiGetTypeReel() override { return ms_piType; }
  unsigned long __vnGetTailleTotale() override { return sizeof(CObjetDefinitionTypeKL); }

  // The class's static type description, set when the class is declared.
  static ITypeDescription* ms_piType;

 private:
  ~CObjetDefinitionTypeKL() override;
  void __Prend(ICDefinitionType* pclDefinition);

  ICDefinitionType* m_pclDefinition = nullptr;
  bool m_bReference = false;  // a reference held on the definition
};

}  // namespace vj

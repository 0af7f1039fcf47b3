// IObjetComposante: the interface of a component object, an object that a
// component library (not the machine) hands to the language as a value.
//
// The object gives the machine its native object and type description, and
// keeps a link to the language-side wrapper (IKLObjetComposante) that the
// machine associates with it. The operations marked REQUIRED are the
// object's to implement (CObjetComposanteBase implements most of them); the
// others have default answers. Slot order is the machine's (30 operations
// with those of IInterfaceObjetBase).
#pragma once

#include "include/IInterfaceObjetBase.h"
#include "include/ISerialiseObjetComposante.h"

namespace vj {

class CAny;
class CCtxInfo;
class CXError;
class IDumpMemoire;
class IKLObjetComposante;
class ITypeDescription;
class IVM;

// Result of veCompareGenerique when the object does not compare itself.
inline constexpr unsigned int kCOMPARAISON_NON_GEREE = 0x80000003;

class IObjetComposante : public IInterfaceObjetBase {
 public:
  virtual int vnGetVersionIObjetComposante() { return 12; }
  // REQUIRED: the native object and its type description.
  virtual void* vpGetObjetC() = 0;
  virtual ITypeDescription* vpiGetTypeReel() = 0;
  // REQUIRED: the wrapper, read and set.
  virtual IKLObjetComposante* vpiGetKLObjetComposante() = 0;
  virtual void vSetKLObjetComposante(IKLObjetComposante* piKL) = 0;
  // REQUIRED: the object whose lock guards this one.
  virtual IObjetComposante* vpiGetObjetSynchronisation() = 0;
  virtual void vNotifieLiberationExplicite() = 0;
  // REQUIRED: the native object of a given type; false when the object has
  // none (pObjet null).
  virtual bool vbGetObjetC(void*& pObjet, ITypeDescription* piType, int n, CXError* pclErreur) = 0;
  virtual void* vpGetSafeObjetC(ITypeDescription* piType) = 0;
  virtual bool vbEgaliteObjet(IObjetComposante* piAutre) = 0;
  virtual int veDumpMemoire(const wchar_t* pszNom, IDumpMemoire* piDump, void*& pResultat) = 0;
  virtual bool vbSerialisationSpecifique_OBSOLETE() { return false; }
  virtual bool vbSerialise(ISerialiseObjetComposante* /*piSerialise*/, CXError* /*pclErreur*/) { return false; }
  virtual bool vbDeserialise(ISerialiseObjetComposante* /*piSerialise*/, CXError* /*pclErreur*/) { return false; }
  virtual void* vpGetComparaison() { return nullptr; }
  virtual unsigned int veCompareGenerique(const CAny& /*clValeur*/, signed char& /*bEgal*/, CXError* /*pclErreur*/) {
    return kCOMPARAISON_NON_GEREE;
  }
  virtual void vAvantAdoptionOrpheline(CCtxInfo* /*pclCtx*/) {}
  virtual bool vbAutoriseCopieCollectionVersTableau() { return false; }
  virtual void* vpGetInterfaceC() { return nullptr; }
  // REQUIRED: copies another object of the same kind into this one.
  virtual void vCopie(CCtxInfo* pclCtx, CXError* pclErreur, IObjetComposante* piSource) = 0;
  // REQUIRED: an error to report for the object, and the loss of its owner.
  virtual void vNotifieErreurInstance(IVM* piVM, CXError* pclErreur, int n) = 0;
  virtual void vNotifieInstanceOrpheline() = 0;
  virtual bool vbSerialisationSpecifique(ISerialiseObjetComposante::EFormat /*eFormat*/) { return false; }
  // Gives up one reference, whatever the context.
  virtual void vReleaseContexte(CCtxInfo* /*pclCtx*/) { vRelease(); }

 protected:
  ~IObjetComposante() = default;
};

}  // namespace vj

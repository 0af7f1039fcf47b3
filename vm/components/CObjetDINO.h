// CObjetDINO: the language face of a component object, as the native
// classes and their property links see it. The concrete face (its
// reference to the component object, its getters and setters through the
// machine's extension chain, its accessor objects) comes with the classes
// and component objects; the native class only asks for what follows.
//
// A value of type 111 holds a CObjetDINO* (VMstack.h); vpclAsCObjetDINO of
// the face answers itself without a reference, vpclGetObjetDINO with one.
//
// Every operation reports a failure by false or null with the error filled
// by the callee; the links pass it on unchanged.
#pragma once

#include "vm/utilities/CRecyclageThread.h"
#include "vm/utilities/PoolsRecyclage.h"
#include "vm/components/IObjetDINO.h"
#include "vm/objects/CGeneriqueObjet.h"

namespace vj {

class CClasseDINOExec;
class CIndiceSubElem;
class CNomStandard;
class CSLevel;
class CVM;
class CXError;
class IDumpMemoire;
class IObjetBase;
class IObjetComposante;
struct STElementDINO;

class CObjetDINO : public CGeneriqueObjet, public IObjetDINO {
 public:
  // Per-thread recycling of the objects' memory (TRecyclage,
  // CRecyclageThread.h); a derived class of another size uses the heap.
  static constexpr int kPOOL = recyclage::POOL_OBJET_DINO;
  static void InitRecyclage(unsigned int nPool, unsigned int nCleThread, int nMaximum) {
    TRecyclage<CObjetDINO>::InitRecyclage(nPool, nCleThread, nMaximum);
  }
  static void TermRecyclage(signed char b) { TRecyclage<CObjetDINO>::TermRecyclage(b); }
  static void* operator new(std::size_t n) { return TRecyclage<CObjetDINO>::pAlloue(n); }
  static void operator delete(void* p, std::size_t n) noexcept { TRecyclage<CObjetDINO>::Libere(p, n); }

  // Answer of s_eVerifieValidite for a usable object.
  static constexpr int kOBJET_VALIDE = 3;

  int eGetType() override { return TYPE_DINO; }
  CObjetDINO* vpclAsCObjetDINO(CVM*, CXError*) override { return this; }
  // Itself, one reference more.
  CObjetDINO* vpclGetObjetDINO(CVM*, CXError*) override {
    vAddRef();
    return this;
  }
  using CGeneriqueObjet::vpclGetObjetDINO;

  // The native class of the object (never null).
  virtual CClasseDINOExec* vpclGetClasseDINO() = 0;
  // The component object behind the face (no reference added).
  virtual IObjetComposante* vpiGetObjetComposante() = 0;
  // 3 for an object whose component object is still there; anything else
  // leaves it unused (the error filled).
  virtual int veVerifieValidite(CXError* pclErreur) = 0;

  // A property of the object as a value (the property element of its
  // class): its getter pushes into the slot, its setter takes the slot.
  virtual bool vbEmpilePropriete(const STElementDINO& clPropriete, CSLevel* pclNiveau, CVM* pclVM,
                                 CXError* pclErreur) = 0;
  virtual bool vbAffectePropriete(const STElementDINO& clPropriete, CSLevel* pclNiveau, CVM* pclVM,
                                  CXError* pclErreur) = 0;
  // The element of an accessor at the indexes (one reference), null when
  // none.
  virtual CGeneriqueObjet* vpclGetSousElementAccesseur(const STElementDINO& clAccesseur, CIndiceSubElem& clIndices,
                                                       CVM* pclVM, CXError* pclErreur) = 0;
  // The named attribute as a language object (one reference), null when
  // none.
  virtual CGeneriqueObjet* vpclGetAttribut(const CNomStandard& clNom, CVM* pclVM, CXError* pclErreur) = 0;
  // The accessor object of an accessor record index (one reference), null
  // when the object has none.
  virtual IObjetBase* vpiGetAccesseurIndice(int nIndice, CVM* pclVM, CXError* pclErreur) = 0;
  // Declares the object (and through its class its members) in a memory
  // dump under a name; the block declared comes back in pEnregistrement.
  virtual bool vbDumpMemoire(const wchar_t* pszNom, IDumpMemoire& clDump, void*& pEnregistrement, CVM* pclVM,
                             CXError* pclErreur) = 0;

  // What a native function receives for the object when its parameter
  // names a class: the native address the object records, null when none;
  // whether the object is in error (it then gives 0); the base-object
  // interface it records (declared type 133).
  virtual void* vpGetAdresseNative() { return nullptr; }
  virtual bool vbErreur() { return false; }
  virtual IObjetBase* vpiGetObjetBaseNatif() { return nullptr; }

  // The object's answer, or 0 for none.
  static int s_eVerifieValidite(CObjetDINO* pcl, CXError* pclErreur) {
    return pcl != nullptr ? pcl->veVerifieValidite(pclErreur) : 0;
  }

 protected:
  ~CObjetDINO() override = default;
};

}  // namespace vj

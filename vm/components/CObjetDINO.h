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
class CGeneriquePourTout;
class CDumpBuffer;
class CIndiceSubElem;
class CNomStandard;
class CSLevel;
class CVM;
class CXError;
class IDumpMemoire;
class IObjetBase;
class IObjetComposante;
struct STElementDINO;
struct STInfoInitParcours;
struct STProprieteGenerique;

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
  // The same, for the machine's array-element property operations.
  IObjetBase* piGetAccesseurIndiceDirect(int nAccesseur, CVM* pclVM, CXError* pclErreur) {
    return vpiGetAccesseurIndice(nAccesseur, pclVM, pclErreur);
  }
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

  // The object's own record in a debugger dump, one section (the object
  // null: empty):
  //   string  its class's full type identifier
  //   section the header; for the database engine's record class
  //           (component 7, class 7) it holds a section: string the
  //           source table name (the record's IKLRecord face; none: ""),
  //           u32 the item count, string the item list (the dumping
  //           machine's database context; none: 0, "")
  //   u32     the class's property count; per serialised property that
  //           can be read, a section: u32 its number, its value (the
  //           dump's dynamic value form, CDumpBuffer::SauveCAny)
  //   an empty section, then u32 the class's accessor count; per
  //           serialised accessor with an object:
  //           kinds 4, 8, 16, 17 (collections): a section: u32 number, u32
  //             kind, u32 count of the elements written, then each element
  //             that is a component object as its own record
  //           kind 6 (sub-elements): a section: u32 number, u32 kind, u32
  //             count of the component objects written, then per
  //             sub-element a section: string its name, its record when it
  //             is a component object
  //   an empty section
  // An object met again in the same dump (a cycle through collections)
  // gives an empty section. Always 0.
  static int s_eSauveDumpDebogage(CDumpBuffer& clBuffer, CObjetDINO* pcl);

  // The object's answer, or 0 for none.
  static int s_eVerifieValidite(CObjetDINO* pcl, CXError* pclErreur) {
    return pcl != nullptr ? pcl->veVerifieValidite(pclErreur) : 0;
  }

  // ---- What values of type 111 ask of their object (CObjetDINO.cpp).
  // The object pushes itself (type 111, one reference for the slot); an
  // assignment of the object itself changes nothing, any other takes the
  // root behaviour.
  bool vbEmpile(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) override;
  bool vbAffecte(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) override;
  // The FOR EACH iterator over the object's elements: those of its class's
  // walk accessor (else its collection accessor, kind 8), each pushed as
  // the language object of its component object. Capabilities asked by the
  // walk (stInfo.nCapacites) are not offered by such a walk: user error
  // 1132, as for an object without walk accessor. Null with the error.
  virtual CGeneriquePourTout* pclCreePourTout(STInfoInitParcours& stInfo, CVM* pclVM, CXError* pclErreur);
  // A property by name: the property path its class builds for the name
  // (a property, an accessor, an attribute or a member, else the machine's
  // standard property of that name) over this object; without a name the
  // machine's standard property the request numbers. Null with the error
  // (1180 naming an unknown name, 1056 without name or number).
  CGeneriqueObjet* vpclCreeProprieteGenerique(STProprieteGenerique& stPropriete, CVM* pclVM,
                                              CXError* pclErreur) override;
  // An element by indexes: one index reaches the class's one-dimension
  // accessor (a writable one preferred), two its two-dimension accessor;
  // user error 1151 for another count or a class without that accessor.
  // A member by name: the property path its class builds for the name
  // (a sub-element through its kind-6 accessor, a property or an accessor).
  // One reference for the caller; null with the error.
  CGeneriqueObjet* vpclGetSousElementIndice(CIndiceSubElem& clIndices, CVM* pclVM, CXError* pclErreur) override;
  CGeneriqueObjet* vpclGetSousElementNom(const CNomStandard& clNom, CVM* pclVM, CXError* pclErreur) override;
  // The element count of the object: the elements of its collection or
  // walk accessor (0 without one).
  virtual int vnGetDimension(CVM* pclVM, CXError* pclErreur);
  static int s_nGetDimension(CObjetDINO* pcl) { return pcl != nullptr ? pcl->vnGetDimension(nullptr, nullptr) : 0; }
  // Explicit release: the component object learns it is released
  // explicitly, then the holder's reference goes.
  void LibereInstance(CVM* pclVM);

 protected:
  ~CObjetDINO() override = default;
};

}  // namespace vj

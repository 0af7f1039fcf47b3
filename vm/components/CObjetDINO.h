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

 protected:
  ~CObjetDINO() override = default;
};

}  // namespace vj

// CObjetConteneur: what the language's queues, stacks and lists share (type
// word 113): the counted value object over the container's own copy of its
// description (CConteneurCommun: kind, element type, attributes).
//   CConteneurElementBase      the element size and count; properties 23
//                              (count) and 24 (empty); information
//   CConteneurSynchronisation  the container's recursive mutex: every
//                              content change and walk holds it; copies,
//                              fills from a list of values and clears
//
// Kinds (CConteneurCommun::ETypeConteneur): 0 none, 1 list, 2 stack, 3 queue,
// 4 array, 5 associative array; their language type codes 0, 513, 514, 515,
// 34, 62 (s_nGetTypeKelvish).
//
// Life: the count is always atomic; the last release through a machine
// (vLibereReference) clears the elements (values finalised) before the
// object is destroyed; the last vRelease does the same without a machine.
// Elements that a FOR EACH still holds outlive the clear.
//
// Two containers are always locked lower address first.
#pragma once

#include <atomic>
#include <mutex>

#include "util/platform/VJTypes.h"
#include "vm/arrays/CGeneriqueConteneur.h"
#include "vm/objects/CGeneriqueObjet.h"
#include "vm/objects/FaceObjetBase.h"
#include "vm/types/CConteneurCommun.h"

namespace vj {

class CDumpMemoire;
class CObjetDefinitionType;
class CVJBufferMark;
class CSerialise;
class CSLevel;
struct STTabAny;

// What a serialiser hands a container to write or read its elements; the
// container holds its own lock while it uses them.
class ISerialiseConteneur {
 public:
  // One element (its memory, the container's element type), in container
  // order; false makes the container stop and answer false.
  virtual bool vbSerialiseElementConteneur(const unsigned char* pbyValeur, const CTypeCommun& clType) = 0;

 protected:
  ~ISerialiseConteneur() = default;
};
class IDeserialiseConteneur {
 public:
  // True when the input holds a first / a further element (positioned on
  // it). The container asks for the first, then for each element makes a
  // new initialised element at its end, reads it, and asks for the next.
  virtual bool vbElementConteneurPremier() = 0;
  virtual bool vbElementConteneurSuivant() = 0;
  // Reads the current element into the new element's memory; false makes
  // the container stop and answer false.
  virtual bool vbDeserialiseElementConteneur(unsigned char* pbyValeur, const CTypeCommun& clType) = 0;

 protected:
  ~IDeserialiseConteneur() = default;
};

class CObjetConteneur : public CGeneriqueObjet {
 public:
  static int s_nGetTypeKelvish(int eGenre);
  // A new container of the type's description (kind 3 a queue, 2 a stack,
  // 1 a list), count 1; any other kind: the machine's recent-compiler error
  // (code 54) and null.
  static CObjetConteneur* s_pclAlloueConteneur(const CTypeCommun& clType, CVM* pclVM, CXError* pclErreur);

  static constexpr int kFAMILLE = 13;
  void vAddRef() override;
  void vRelease() override;
  // The face components receive, one reference more.
  IObjetBase* vpiGetIObjetBase(CVM* pclVM, CXError* pclErreur) override;
  IObjetBase* vpiGetObjetBase();
  // The container into a dynamic value of type 108 (its face): itself with
  // one more reference when bPartage and it is held once, else a clone; a
  // null container gives a null object.
  static bool s_bCloneVersVariant(CObjetConteneur* pcl, CAny& clValeur, bool bPartage, CVM* pclVM,
                                  CXError* pclErreur);
  // One release; at zero the container is cleared with the machine and
  // destroyed. The new count.
  virtual i32 vLibereReference(CVM* pclVM);
  i32 nGetCompteur() const { return m_nRef.load(std::memory_order_relaxed); }

  int eGetType() override { return 15; }
  unsigned short vwGetFullType(CVM*) override { return 113; }
  void vRemplitType(CTypeCommun& clType, CVM* pclVM) override;
  int veGetFamille() { return 13; }
  bool vbEmpileDirect(CSLevel* pclNiveau) override;
  // A queue, stack or list is not indexed: 1151 for the element's value
  // object (vpclGetSousElement, which the indexed sub-element of the value
  // object answers), its push, its assignment and an instance made in it.
  virtual CGeneriqueObjet* vpclGetSousElement(CIndiceSubElem& clIndices, CVM* pclVM, CXError* pclErreur);
  CGeneriqueObjet* vpclGetSousElementIndice(CIndiceSubElem& clIndices, CVM* pclVM, CXError* pclErreur) override {
    return vpclGetSousElement(clIndices, pclVM, pclErreur);
  }
  bool vbAffecteSousElement(CSLevel* pclNiveau, CIndiceSubElem& clIndices, CVM* pclVM, CXError* pclErreur) override;
  bool vbEmpileSousElement(CSLevel* pclNiveau, CIndiceSubElem& clIndices, CVM* pclVM, CXError* pclErreur) override;
  bool vbCreeInstanceSousElement(CManipuleInstance& clInstance, CIndiceSubElem& clIndices, CVM* pclVM,
                                 CXError* pclErreur) override;

  // Properties: 23 count, 24 empty (queues and stacks add 33 and 34); any
  // other, and every assignment, is the machine's forbidden-property error.
  virtual bool vbGetPropriete(int nPropriete, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur);
  virtual bool vbSetPropriete(int nPropriete, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur);
  // Information: 7 the count, 3 the element's language type, 12 the
  // element type's definition object (type 111).
  virtual void vInfoConteneur(int nGenre, CAny& clResultat, CVM* pclVM, CXError* pclErreur);

  virtual int vnGetNbElement() const = 0;
  // Copy of another container of an identical description; else 3217.
  virtual bool vbCopieElement(CObjetConteneur* pclSource, CVM* pclVM, CXError* pclErreur) = 0;
  virtual bool vbCopieValeur(const STTabAny& tab, bool bConserve, CVM* pclVM, CXError* pclErreur) = 0;
  virtual bool vbSupprimeTout(CVM* pclVM, CXError* pclErreur) = 0;
  virtual u32 veSupprimeTout_USC(CVM* pclVM, CXError* pclErreur) = 0;
  // A new container of the same kind holding copies of the elements.
  virtual CObjetConteneur* __vpclClone(CVM* pclVM, CXError* pclErreur) = 0;

  // The serialiser's container writer / reader: 0 or kVE_ECHEC.
  u32 veSerialise_USC(CSerialise* pclSerialise, int nFlags);
  u32 veDeserialise_USC(CSerialise* pclSerialise);
  // The elements in order, each handed to the writer with the element
  // type (false when it refuses one); read back: one new element at the
  // end for each element the reader announces.
  virtual bool vbSerialiseElement(ISerialiseConteneur& clEcrivain) = 0;
  virtual bool vbDeserialiseElement(IDeserialiseConteneur& clLecteur, CVM* pclVM, CXError* pclErreur) = 0;
  // The container's own description in a serialised value: queues,
  // stacks and lists write nothing of their own.
  virtual void vSerialiseDescription(CVJBufferMark&) {}
  // Memory dump: the container as a zone of kind 16 (element size times
  // count; the kind as extra value) under the name, then each element in
  // its order as "name[n]", used by the zone. The zone's address.
  // A container without elements of its own declares only its zone.
  virtual void* vpDumpMemoire(const wchar_t* pszNom, CDumpMemoire& clDump);
  // The kept reflection object of the container's kind (no reference
  // added; null while reflection installed no factory).
  CObjetDefinitionType* vpclGetDefinitionType() const;
  // Identical descriptions; else 2337.
  bool bVerifieDescription(const CConteneurCommun* pclDescription, CXError* pclErreur) const;
  CConteneurCommun* pclGetDescription() const { return m_pclDescription; }
  int eGetGenre() const { return m_pclDescription->eGetTypeConteneur(); }
  const CTypeCommun& clGetTypeElement() const { return m_pclDescription->clGetTypeElement(); }

 protected:
  // Takes a copy of the description of the kind.
  explicit CObjetConteneur(const CConteneurCommun& clDescription);
  ~CObjetConteneur() override;

 private:
  std::atomic<i32> m_nRef{1};
  CConteneurCommun* m_pclDescription;
  TFaceObjetBase<CObjetConteneur> m_clFace{this};
};

class CConteneurElementBase : public CObjetConteneur {
 public:
  int vnGetNbElement() const override { return m_nNbElement; }
  bool vbGetPropriete(int nPropriete, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) override;
  int nGetTailleElement() const { return m_nTailleElement; }

 protected:
  explicit CConteneurElementBase(const CConteneurCommun& clDescription);

  u32 m_nTailleElement;
  i32 m_nNbElement = 0;
};

class CConteneurSynchronisation : public CConteneurElementBase, public virtual CGeneriqueConteneur {
 public:
  int vnGetNbElement_USC() const override { return m_nNbElement; }
  CGeneriqueObjet* vpclGetObjetVue() override { return this; }
  u32 veSupprimeTout_USC(CVM* pclVM, CXError* pclErreur) override = 0;
  bool vbCopieElement(CObjetConteneur* pclSource, CVM* pclVM, CXError* pclErreur) override;
  // Under the mutex: cleared unless bConserve, then each value added in
  // order (the first failure stops with false).
  bool vbCopieValeur(const STTabAny& tab, bool bConserve, CVM* pclVM, CXError* pclErreur) override;
  bool vbSupprimeTout(CVM* pclVM, CXError* pclErreur) override;
  std::recursive_mutex& clGetMutex() { return m_clMutex; }

  // What the kind does (the caller holds the mutexes).
  virtual bool vbCopieConteneur(CConteneurSynchronisation* pclSource, CVM* pclVM, CXError* pclErreur) = 0;
  virtual bool _vbSupprimeTout(CVM* pclVM, CXError* pclErreur) = 0;
  // Enqueue, push or add at the end.
  virtual bool __vbAjouteElement(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) = 0;

  // Locks two containers lower address first (the same one once).
  static void s_Verrouille(CConteneurSynchronisation* p1, CConteneurSynchronisation* p2);
  static void s_Deverrouille(CConteneurSynchronisation* p1, CConteneurSynchronisation* p2);

 protected:
  using CConteneurElementBase::CConteneurElementBase;
  // A new element: the value initialised for the element type, then the
  // slot assigned into it through a temporary variable; false (nothing to
  // finalise) on failure.
  bool _bInitElement(unsigned char* pby, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur);

  std::recursive_mutex m_clMutex;
};

}  // namespace vj

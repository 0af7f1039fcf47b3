// CSerialiseInstance: one instance registered with a serialisation walker
// (CSerialise). Every value held by reference (class instance, static or
// dynamic structure, component object) is registered once under a number
// and referred to by that number wherever it appears again, so that shared
// instances stay shared and cycles end.
//
// The record holds its instance as a CManipuleInstance holds one (a class
// instance by a strong reference, a dynamic structure or component object
// by one reference, a static structure by address). While writing, the
// number is the position in the table; while reading, the number read from
// the stream. A record read before its instance exists keeps the places to
// fill once the instance is made (addresses to complete).
#pragma once

#include <vector>

#include "util/platform/VJTypes.h"
#include "vm/classes/CManipuleInstance.h"

namespace vj {

class CAny;
class CBaseTypeStructure;
class CClasseDINOExec;
class CKLClass;
class CVM;
class CXError;
class ISourceAssociation;

// A place that waits for the instance of a record.
struct STAdresseInstance {
  enum ETypeAdresse : int {
    ADRESSE_REFERENCE = 1,  // a reference slot (member or variable memory of the instance's type)
    ADRESSE_ANY = 2,        // a dynamic value (CAny)
    ADRESSE_CREE = 3,       // the object was made in place by the caller: only registered
  };
  unsigned char* pbyAdresse = nullptr;
  ETypeAdresse eType = ADRESSE_REFERENCE;
  CBaseTypeStructure* pclClasse = nullptr;
  ISourceAssociation* piSource = nullptr;
};

class CSerialiseInstance : public CManipuleInstance {
 public:
  enum ETypeInstance : int {
    INSTANCE_AUCUNE = 0,
    INSTANCE_STRUCTURE_STATIQUE = 11,
    INSTANCE_STRUCTURE_DYNAMIQUE = 12,
    INSTANCE_CLASSE = 21,
    INSTANCE_DINO = 31,
  };

  CSerialiseInstance(u32 nNumero, bool bRacine) : m_nNumero(nNumero), m_bRacine(bRacine) {}

  // The kind: the one given on reading, else the kind of what is attached.
  ETypeInstance eGetTypeInstance() const noexcept;
  void SetTypeInstance(ETypeInstance e, CBaseTypeStructure* pclClasse) noexcept {
    m_eType = e;
    m_pclClasseLue = pclClasse;
  }
  // The class given on reading, else that of what is attached.
  CBaseTypeStructure* pclGetClasseInstance() const noexcept;
  u32 nGetNumero() const noexcept { return m_nNumero; }
  bool bRacine() const noexcept { return m_bRacine; }
  // The address the instance is known by (the lookup key while writing).
  const void* pGetAdresse() const noexcept;

  std::vector<STAdresseInstance>& tabGetAdresses() noexcept { return m_tabAdresse; }
  void AjouteAdresse(const STAdresseInstance& st) { m_tabAdresse.push_back(st); }

  // Reading: a new instance of the class is attached, then every address
  // waiting for it is filled (a reference slot takes a reference on both
  // counts, a dynamic value a class object holding one). False with the
  // error of a failed allocation or of a refused reference.
  bool bAlloueInstanceClasse(CKLClass* pclClasse, CVM* pclVM, CXError* pclErreur);
  // The same for a component object of the class (a dynamic value waiting
  // for it becomes a value of type 111).
  bool bAlloueObjetDINO(CClasseDINOExec* pclClasse, CVM* pclVM, CXError* pclErreur);
  // The same for a dynamic structure of the record's class.
  bool bAlloueObjetStructureDynamique(CVM* pclVM, CXError* pclErreur);

  // A reference slot (class memory: instance, class manipulator) takes a
  // reference on the instance; what it held before is given back.
  static void s_ReferenceDirecte(unsigned char* pbySlot, CInstanceClasse* pclInstance, ISourceAssociation* piSource,
                                 CVM* pclVM);
  // A dynamic value becomes an object of type 108 holding the instance (a
  // class object with one reference on it).
  static void s_SetAnyInstance(CAny& clValeur, CInstanceClasse* pclInstance);
  // Whether a slot declared of a class may designate an instance of a
  // class: that class or one derived from it (a slot declared with no class
  // takes any).
  static bool s_bClasseAdmise(const CKLClass* pclInstance, CBaseTypeStructure* pclDeclaree);
  // A reference slot gives back what it holds and designates nothing.
  static void s_VideReference(unsigned char* pbySlot, u16 wType, ISourceAssociation* piSource, CVM* pclVM);

 private:
  ETypeInstance m_eType = INSTANCE_AUCUNE;
  CBaseTypeStructure* m_pclClasseLue = nullptr;
  u32 m_nNumero;
  bool m_bRacine;
  std::vector<STAdresseInstance> m_tabAdresse;
};

}  // namespace vj

// CObjetElementAssociatif: one element of an associative array, designated
// by its prepared key (and the key as given) and possibly an occurrence,
// when the interpreter needs the element as an object (its properties,
// increments, references, addresses). The element is looked up again at
// every operation through the array's variant operations: reading never
// adds the key, writing adds it where the variant does.
//
// Standard properties of the element itself (no occurrence): 23 the key's
// occurrence count, 24 true when it has none, 43 true when it has some;
// they cannot be assigned.
//
// A synchronised reference (the array's bit 29) passes the array's access
// check and holds its lock for each operation.
#pragma once

#include "vm/utilities/CRecyclageThread.h"
#include "vm/utilities/PoolsRecyclage.h"
#include "util/any/CAny.h"
#include "vm/objects/CObjetAvecProprieteStandard.h"

namespace vj {

class CObjetAssociatif;
class CVariable;

class CObjetElementAssociatif final : public CObjetAvecProprieteStandard {
 public:
  // Per-thread recycling of the objects' memory (TRecyclage,
  // CRecyclageThread.h); a derived class of another size uses the heap.
  static constexpr int kPOOL = recyclage::POOL_ELEMENT_ASSOCIATIF;
  static void InitRecyclage(unsigned int nPool, unsigned int nCleThread, int nMaximum) {
    TRecyclage<CObjetElementAssociatif>::InitRecyclage(nPool, nCleThread, nMaximum);
  }
  static void TermRecyclage(signed char b) { TRecyclage<CObjetElementAssociatif>::TermRecyclage(b); }
  static void* operator new(std::size_t n) { return TRecyclage<CObjetElementAssociatif>::pAlloue(n); }
  static void operator delete(void* p, std::size_t n) noexcept { TRecyclage<CObjetElementAssociatif>::Libere(p, n); }

  static constexpr int kPROPRIETE_OCCURRENCE = 23;
  static constexpr int kPROPRIETE_VIDE = 24;
  static constexpr int kPROPRIETE_EXISTE = 43;
  static constexpr int kPROPRIETE_ELEMENT = -2;  // also the element itself

  // One reference on the array; nOccurrence from 0, -1 none.
  CObjetElementAssociatif(CObjetAssociatif* pclTableau, const CAny& clCle, const CAny& clCleOrigine, int nOccurrence);

  int eGetType() override { return TYPE_ELEMENT_ASSOCIATIF; }
  void vRemplitType(CTypeCommun& clType, CVM* pclVM) override;
  unsigned short vwGetFullType(CVM* pclVM) override;
  int veGetPropType() override { return 2; }
  bool vbAffecte(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) override;
  bool vbForceCopie(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) override;
  bool vbReferenceElement(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) override;
  bool vbEmpile(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) override;
  bool vbIncremente(CVM* pclVM, CXError* pclErreur) override;
  bool vbDecremente(CVM* pclVM, CXError* pclErreur) override;
  bool vbGetAdresse(unsigned char*& pbyAdresse, CVM* pclVM, CXError* pclErreur) override;
  CGeneriqueObjet* vpiCopie() override;
  // While the reference stands for the element itself: the standard
  // properties 23, 24 and 43 (by the request's numbers, else by name in the
  // common properties of the family) make an indexed property; a control
  // element (138) hands the property to its value; else the standard way.
  CGeneriqueObjet* vpclCreeProprieteGenerique(STProprieteGenerique& stPropriete, CVM* pclVM,
                                              CXError* pclErreur) override;
  // The element for reading designates the instance (no access check).
  // The indices after the key: an occurrence (a copy of this reference
  // designating it), the occurrence then the value's indices, or the
  // generic sub-element.
  CGeneriqueObjet* vpclGetSousElementIndice(CIndiceSubElem& clIndices, CVM* pclVM, CXError* pclErreur) override;
  bool vbCreeInstance(CManipuleInstance& clInstance, CVM* pclVM, CXError* pclErreur) override;
  // 0 with a property; without an out, 1 for a control type (138); else the
  // element's own answer, 2 when there is no element.
  int veGetObjetAPCode(IObjetAPCode** ppi, CVM* pclVM, CXError* pclErreur) override;

  const CAny& clGetCle() const { return m_clCle; }
  const CAny& clGetCleOrigine() const { return m_clCleOrigine; }
  int nGetOccurrence() const { return m_nOccurrence; }

 private:
  ~CObjetElementAssociatif() override;
  // The element for reading (never adds), for writing (may add), or with
  // the machine (a missing key is added); null with the error.
  CVariable* __pclLecture(CXError* pclErreur);
  CVariable* __pclEcriture(CVM* pclVM, CXError* pclErreur);
  CVariable* __pclAvecMachine(CVM* pclVM, CXError* pclErreur);

  CAny m_clCle;
  CAny m_clCleOrigine;
  i32 m_nOccurrence;
  CObjetAssociatif* m_pclTableau;
  bool m_bSynchronise;
};

}  // namespace vj

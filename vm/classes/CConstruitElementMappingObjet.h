// CConstruitElementMappingObjet: the generic constructor that turns a value
// into the mapping element of an object mapping (CMappingObjet.h), with the
// memory of the value's members when it has some.
//
// Visiting answers: 1 when the value gave its element, 2 when the value is
// of no kind this constructor maps. What it takes:
//   a native object    the mapping element of its native class, the
//                      object itself as the operation's object side;
//   a class instance   its class's element, the instance's member area;
//   a structure        its class's element, the structure's memory
//                      (static or dynamic);
//   a data source      a new data-file element over the source's database
//                      context and file name (no item), owned by the
//                      constructor.
//
// The constructor owns the element it made; it dies with it.
//
// Its two sides for a copy (CVM::bCopieMembreAMembre), which also take the
// language's arrays: a value that is an array gives its collection (the
// array checked into the constructor's guard, CGeneriqueConteneur.h) and
// is handed to the collection transfers instead of the member mapping:
//   CConstruitElementMappingObjetSource       request 5, the array's
//                                             collection; every variant is
//                                             taken as an object (4)
//   CConstruitElementMappingObjetDestination  request 7, the array's
//                                             collection that grows
#pragma once

#include <memory>

#include "vm/arrays/CGeneriqueConteneur.h"

namespace vj {

class CElementConstructionMappingObjet;
class CElementConstructionMappingObjetDINO;
class CElementConstructionMappingObjetClasse;
class CKLClass;

class CConstruitElementMappingObjet : public CConstructeurGenerique {
 public:
  // nOption: bit 1 of the caller's flags, kept for the visited values.
  CConstruitElementMappingObjet(CVM* pclVM, CXError* pclErreur, unsigned int nOption);
  ~CConstruitElementMappingObjet() override;

  // The element found (null before a visit took a value).
  CElementConstructionMappingObjet* pclGetElement() const { return m_pclElement; }
  // The value's own object (a native object) and its members' memory.
  CGeneriqueObjet* pclGetObjet() const { return m_pclObjet; }
  unsigned char* pbyGetMemoire() const { return m_pbyMemoire; }
  unsigned int nGetOption() const { return m_nOption; }

  void vSetNomVariable(const wchar_t*) override {}
  int veTableauAssociatif(CObjetAssociatif*) override { return VUE_NON_PRISE; }
  int _veObjetDINO(CObjetDINO* pclObjet) override;
  // A class instance: its class's element over the instance's members.
  int _veObjetClasse(CInstanceClasse* pclInstance) override;
  // A structure: its class's element over the structure's memory.
  int veObjetStructureStatique(unsigned char* pbyMemoire, CBaseTypeStructure* pclType) override;
  int _veObjetStructureDynamique(CObjetStructureDynamique* pclObjet) override;
  int veSourceDeDonnees(CElementQB* pclSource) override;

 protected:
  CVM* _pclGetVM() const { return m_pclVM; }
  CXError* _pclGetErreur() const { return m_pclErreur; }

 private:
  void __Libere();

  CVM* m_pclVM;
  CXError* m_pclErreur;
  unsigned int m_nOption;
  CElementConstructionMappingObjet* m_pclElement = nullptr;  // released with vRelease
  std::unique_ptr<CElementConstructionMappingObjetDINO> m_pclElementDINO;  // a native class's face
  // A class's face over the memory (null class: not taken).
  int __eClasse(CKLClass* pclClasse, unsigned char* pbyMemoire);
  CGeneriqueObjet* m_pclObjet = nullptr;
  unsigned char* m_pbyMemoire = nullptr;
};

class CConstruitElementMappingObjetSource final : public CConstruitElementMappingObjet {
 public:
  using CConstruitElementMappingObjet::CConstruitElementMappingObjet;
  int veTableau(CObjetTableau* pcl) override;
  int _vePrepareObjetAny(CObjetAny*) override { return ANY_OBJET; }
  // The array's collection (null when the value was no array).
  CGeneriqueCollection* pclGetCollection() const;
};

class CConstruitElementMappingObjetDestination final : public CConstruitElementMappingObjet {
 public:
  using CConstruitElementMappingObjet::CConstruitElementMappingObjet;
  int veTableau(CObjetTableau* pcl) override;
  // The array's collection that grows (null when the value was no array).
  CGeneriqueCollectionModifiable* pclGetCollection() const { return m_pclCollection; }

 private:
  CGeneriqueCollectionModifiable* m_pclCollection = nullptr;
};

}  // namespace vj

// The generic constructors that turn a component object into one of its
// collection adapters (CManipuleCollection.h):
// - CConstructeurGeneriqueCollection: the class's implicit one-dimension
//   accessor; kinds 4, 16 give the collection adapter, 8, 17 the keyed
//   collection adapter;
// - CConstructeurGeneriqueTableauModifiable: the implicit two-dimension
//   accessor; kinds 5, 18 give the modifiable array adapter, 9, 19 the
//   modifiable keyed array adapter (none when the component's array is not
//   modifiable).
// A component object is first checked (a null or released one accepted,
// answer 3, when option bit 0 asks for it; any other failure 0). The
// machine's variant object goes to _vePrepareObjetAny first: an empty
// variant becomes an empty array of dynamic values (type 142) and the
// construction goes on with the variant's value. Each
// builder releases the adapter it held before, keeps the new one and
// answers 1 when it holds one, 0 when the class has no matching accessor or
// the creation fails.
#pragma once

#include "vm/arrays/CGeneriqueConteneur.h"

namespace vj {

class CManipuleCollectionBase;
class CManipuleAccesseur;
class CVM;
class CXError;

class CConstructeurGeneriqueDINO : public CConstructeurGenerique {
 public:
  static constexpr unsigned int kOPTION_NUL_ACCEPTE = 0x1;
  static constexpr int kVUE_NULLE = 3;

  CConstructeurGeneriqueDINO(CVM* pclVM, CXError* pclErreur, unsigned int nOptions = 0)
      : m_pclVM(pclVM), m_pclErreur(pclErreur), m_nOptions(nOptions) {}
  ~CConstructeurGeneriqueDINO() override;
  int eObjetDINO(CObjetDINO* pcl) override;
  // A class instance and a dynamic structure: null or freed gives 3 when
  // option bit 0 accepts it, else 0; a usable one goes to the builder.
  int eObjetClasse(CInstanceClasse* pcl) override;
  int eObjetStructureDynamique(CObjetStructureDynamique* pcl) override;
  // An empty variant is given an empty array of dynamic values; 2.
  int _vePrepareObjetAny(CObjetAny* pclVariant) override;
  CGeneriqueConteneur* pclGetAdaptateur() const { return m_pclAdaptateur; }

 protected:
  // Keeps the adapter (null allowed), releasing the one held: 1 or 0.
  int _eGardeAdaptateur(CGeneriqueConteneur* pcl);

  CVM* m_pclVM;
  CXError* m_pclErreur;
  unsigned int m_nOptions;
  CGeneriqueConteneur* m_pclAdaptateur = nullptr;  // owned
};

class CConstructeurGeneriqueCollection final : public CConstructeurGeneriqueDINO {
 public:
  using CConstructeurGeneriqueDINO::CConstructeurGeneriqueDINO;
  int _veObjetDINO(CObjetDINO* pcl) override;
  // The language's arrays (CGeneriqueConteneur.h): a one-dimension array
  // checked with request 5 (else 2309), a fixed array over its owner's
  // memory; their container face kept.
  int veTableau(CObjetTableau* pcl) override;
  int veTableauFixe(const CKLCommunArray* pcl, unsigned char* pbyMemoire) override;
  // An accessor value: the collection view through its accessor.
  int veAccesseurObjetDINO(CObjetAccesseurDINO* pcl) override;
  // A collection that a mapped member hands over as itself (not owned: the
  // member outlives the constructor): 1, or 0 for none.
  int eCollectionMembre(CGeneriqueCollection* pcl) {
    m_pclCollectionMembre = pcl;
    return pcl != nullptr ? VUE_FAITE : VUE_REFUSEE;
  }
  CGeneriqueCollection* pclGetCollectionMembre() const { return m_pclCollectionMembre; }

 private:
  CGeneriqueCollection* m_pclCollectionMembre = nullptr;
};

class CConstructeurGeneriqueTableauModifiable final : public CConstructeurGeneriqueDINO {
 public:
  using CConstructeurGeneriqueDINO::CConstructeurGeneriqueDINO;
  int _veObjetDINO(CObjetDINO* pcl) override;
  // A two-dimension array checked with request 7 (else 2330); its
  // container face kept.
  int veTableau(CObjetTableau* pcl) override;
  // An accessor value: the modifiable array view through its accessor.
  int veAccesseurObjetDINO(CObjetAccesseurDINO* pcl) override;
};

}  // namespace vj

// Object mapping: values copied member by member between two objects (two
// component objects, a component object and a class instance, or a
// component object and the current record of a data file).
//
// - CElementConstructionMappingObjet: the face of what takes part in a
//   mapping (a native class, a class, a data file); it builds the pair of
//   descriptions between itself and another and resolves member names.
// - CElementDescriptionMappingObjet: which element a description side
//   stands for (compared when a cached description is looked for).
// - CMembreMappingObjet: one mapped member, counted (1 at creation), shared
//   by the two descriptions of a pair; it reads a source value and writes a
//   destination.
// - CDescriptionMappingObjet: a source side, a destination side (both
//   owned) and the links (source member -> destination member).
// - CManagerMappingObjet: the cache of descriptions, which owns them.
// - COperationMappingObjet: one mapping being made.
//
// Results of member operations: kFAIT, kABSENT (the object has no such
// member; ignored), kECHEC (the operation's error filled). One thread at a
// time per operation; a manager is used by one thread at a time.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "util/strings/StringCompare.h"
#include "vm/utilities/CAddRefRelease.h"

namespace vj {

class CClasseDINOExec;
class CConstructeurGenerique;
class CContexteQB;
class CGeneriqueCollection;
class CGeneriqueCollectionModifiable;
class CGeneriqueObjet;
class CKLClass;
class CListeAttributCommun;
class CManagerMappingObjet;
class CSLevel;
class CVM;
class CXError;
class COperationMappingObjet;

// The types that transfer between the language and data-file items,
// indexed by the low byte of the type word (160 entries): 1 to 13, 16 to
// 19, 21 to 28, 30, 31, 110, 128, 129, 135 and 136.
extern const unsigned char gbTabTypeCompatibleTransfertVMQB[160];
// Whether an item of that language type takes part in a mapping (the table
// above, or 29, a buffer); a low byte of 160 or more does not.
bool bTypeTransfertVMQB(unsigned short wType);

class CMembreMappingObjet : public CAddRefRelease {
 public:
  static constexpr int kFAIT = 1;
  static constexpr int kABSENT = 2;
  static constexpr int kECHEC = 3;
  // Answers of veConstruitGeneriqueSource.
  static constexpr int kGENERIQUE_ECHEC = 0;
  static constexpr int kGENERIQUE_FAIT = 1;
  static constexpr int kGENERIQUE_NON_CONTENEUR = 2;

  // Made ready for a new operation with a cached description.
  virtual bool vbReinitialise(COperationMappingObjet& clOperation) = 0;
  // The source member builds the generic container of its value.
  virtual int veConstruitGeneriqueSource(COperationMappingObjet& clOperation, CConstructeurGenerique* pclConstructeur) = 0;
  // The source member's value pushed into the slot.
  virtual int veEmpileSource(COperationMappingObjet& clOperation, CSLevel* pclNiveau) = 0;
  // The destination member takes the source member's value.
  virtual int veAffecteDestination(COperationMappingObjet& clOperation, CMembreMappingObjet& clSource) = 0;
};

class CLiaisonMappingObjet {
 public:
  // One reference taken on each member.
  CLiaisonMappingObjet(CMembreMappingObjet* pclSource, CMembreMappingObjet* pclDestination);
  CLiaisonMappingObjet(const CLiaisonMappingObjet&) = delete;
  CLiaisonMappingObjet& operator=(const CLiaisonMappingObjet&) = delete;
  ~CLiaisonMappingObjet();
  CMembreMappingObjet* pclGetSource() const { return m_pclSource; }
  CMembreMappingObjet* pclGetDestination() const { return m_pclDestination; }

 private:
  CMembreMappingObjet* m_pclSource;
  CMembreMappingObjet* m_pclDestination;
};

class CElementDescriptionMappingObjet {
 public:
  virtual ~CElementDescriptionMappingObjet() = default;
  virtual bool vbMemeElementClasse(const CKLClass*) const { return false; }
  virtual bool vbMemeElementDINO(const CClasseDINOExec*) const { return false; }
  virtual bool vbMemeElementFichier(const std::wstring&) const { return false; }
};

// The side of a class of the language: the class (not owned).
class CElementDescriptionMappingObjetClasse final : public CElementDescriptionMappingObjet {
 public:
  explicit CElementDescriptionMappingObjetClasse(const CKLClass* pclClasse) : m_pclClasse(pclClasse) {}
  const CKLClass* pclGetClasse() const { return m_pclClasse; }
  bool vbMemeElementClasse(const CKLClass* pcl) const override { return pcl == m_pclClasse; }

 private:
  const CKLClass* m_pclClasse;
};

// The data file side: the file's name.
class CElementDescriptionMappingObjetFichier final : public CElementDescriptionMappingObjet {
 public:
  explicit CElementDescriptionMappingObjetFichier(std::wstring sFichier) : m_sFichier(std::move(sFichier)) {}
  const std::wstring& sGetFichier() const { return m_sFichier; }
  // The same file name, ignoring case and accents.
  bool vbMemeElementFichier(const std::wstring& s) const override {
    return STR_nCompareW(s.c_str(), m_sFichier.c_str(), kCOMPARAISON_NOM) == 0;
  }
  static constexpr unsigned int kCOMPARAISON_NOM = 3;

 private:
  std::wstring m_sFichier;
};

class CDescriptionMappingObjet {
 public:
  CDescriptionMappingObjet(std::unique_ptr<CElementDescriptionMappingObjet> pclSource,
                           std::unique_ptr<CElementDescriptionMappingObjet> pclDestination)
      : m_pclSource(std::move(pclSource)), m_pclDestination(std::move(pclDestination)) {}

  const CElementDescriptionMappingObjet& clGetSource() const { return *m_pclSource; }
  const CElementDescriptionMappingObjet& clGetDestination() const { return *m_pclDestination; }
  void AjouteLiaison(CMembreMappingObjet* pclSource, CMembreMappingObjet* pclDestination) {
    m_tabLiaison.push_back(std::make_unique<CLiaisonMappingObjet>(pclSource, pclDestination));
  }
  const std::vector<std::unique_ptr<CLiaisonMappingObjet>>& tabGetLiaison() const { return m_tabLiaison; }

 private:
  std::unique_ptr<CElementDescriptionMappingObjet> m_pclSource;
  std::unique_ptr<CElementDescriptionMappingObjet> m_pclDestination;
  std::vector<std::unique_ptr<CLiaisonMappingObjet>> m_tabLiaison;
};

class CElementConstructionMappingObjetFichier;

class CElementConstructionMappingObjet {
 public:
  // Answers of the description builders.
  static constexpr int kDESCRIPTION_ECHEC = 1;
  static constexpr int kDESCRIPTION_FAITE = 2;
  // Answers of veGetMembreMapping.
  static constexpr int kMEMBRE_TROUVE = 0;
  static constexpr int kMEMBRE_ABSENT = 1;
  static constexpr int kMEMBRE_ECHEC = 2;

  virtual bool vbMemeElement(const CElementDescriptionMappingObjet& clDescription) = 0;
  // This element is the destination; the source builds the pair.
  virtual int veConstruitDescription(COperationMappingObjet& clOperation, CManagerMappingObjet& clManager,
                                     CElementConstructionMappingObjet& clSource) = 0;
  // The member of a name (the member out released first, then set with
  // one reference for the caller).
  virtual int veGetMembreMapping(const std::wstring& sNom, CMembreMappingObjet*& pclMembre,
                                 const CListeAttributCommun* pclAttributs) = 0;
  virtual void vRelease() = 0;
  // This element is the source; the argument the destination.
  virtual int veConstruitDescriptionClasse(COperationMappingObjet& clOperation, CManagerMappingObjet& clManager,
                                           CKLClass* pclClasse) = 0;
  virtual int veConstruitDescriptionDINO(COperationMappingObjet& clOperation, CManagerMappingObjet& clManager,
                                         CClasseDINOExec* pclClasse) = 0;
  virtual int veConstruitDescriptionFichier(COperationMappingObjet& clOperation, CManagerMappingObjet& clManager,
                                            CElementConstructionMappingObjetFichier* pclFichier) = 0;

 protected:
  ~CElementConstructionMappingObjet() = default;
};

class CManagerMappingObjet {
 public:
  // The cached description from a source to a destination, or null.
  CDescriptionMappingObjet* pclCherche(CElementConstructionMappingObjet& clSource,
                                       CElementConstructionMappingObjet& clDestination);
  // Owned from now on.
  CDescriptionMappingObjet* pclAjoute(std::unique_ptr<CDescriptionMappingObjet> pcl);
  std::size_t nGetNb() const { return m_tab.size(); }
  // Reuses a cached description whose sides match (its members made
  // ready), else has the destination build one: the operation's current
  // description; kDESCRIPTION_FAITE or kDESCRIPTION_ECHEC.
  int eConstruitOperation(COperationMappingObjet& clOperation, CElementConstructionMappingObjet& clSource,
                          CElementConstructionMappingObjet& clDestination);

 private:
  std::vector<std::unique_ptr<CDescriptionMappingObjet>> m_tab;
};

class COperationMappingObjet {
 public:
  COperationMappingObjet(CVM* pclVM, CXError* pclErreur, CGeneriqueObjet* pclSource, CGeneriqueObjet* pclDestination)
      : m_pclVM(pclVM), m_pclErreur(pclErreur), m_pclSource(pclSource), m_pclDestination(pclDestination) {}
  // A copy that involves a data file: the database context (may be null:
  // the items' members make it on first need); the object sides and their
  // memories are set by the caller.
  COperationMappingObjet(CContexteQB* pclContexteQB, CVM* pclVM, CXError* pclErreur)
      : m_pclVM(pclVM), m_pclErreur(pclErreur), m_pclSource(nullptr), m_pclDestination(nullptr),
        m_pclContexteQB(pclContexteQB) {}

  // Element by element from a collection into one that keeps its size:
  // elements 0 to the smaller count - 1, each source element pushed and
  // assigned (mode 3) to the destination element. 1 done, 3 failed (a count
  // of -1, a missing element, a failed push or assignment).
  int eTransfertCollectionFixe(CGeneriqueCollection& clDestination, CGeneriqueCollection& clSource);
  // The destination emptied (2 when it cannot be), then each source element
  // appended as a new empty element that takes its value. 1 done, 3 failed.
  int eTransfertCollection(CGeneriqueCollectionModifiable& clDestination, CGeneriqueCollection& clSource);
  // The same from the collection that a source member hands to a generic
  // collection constructor: 3 when the member fails, 2 when it hands none.
  int eTransfertCollectionFixe(CGeneriqueCollection& clDestination, CMembreMappingObjet& clSource);
  int eTransfertCollection(CGeneriqueCollectionModifiable& clDestination, CMembreMappingObjet& clSource);

  // The value of a slot copied member by member into a class's memory (an
  // instance's members or a structure): the slot's object as the source
  // element, the class as the destination. False with the error (1047 when
  // the slot holds no object that maps).
  static bool s_bAffecteMembreAMembre(unsigned char* pbyMemoire, CKLClass* pclClasse, CSLevel* pclSource, CVM* pclVM,
                                      CXError* pclErreur);
  // The same with the answers kept apart: done (a null native object
  // included), failed (the error filled), or the slot holds nothing that
  // maps (nothing done, the error left alone). nOption: bit 1 of the
  // assignment's flags, for the visited values.
  static constexpr int kMEMBRE_A_MEMBRE_ECHEC = 0;
  static constexpr int kMEMBRE_A_MEMBRE_FAIT = 1;
  static constexpr int kMEMBRE_A_MEMBRE_NON_PRIS = 2;
  static int s_eAffecteMembreAMembre(unsigned char* pbyMemoire, CKLClass* pclClasse, CSLevel* pclSource,
                                     unsigned int nOption, CVM* pclVM, CXError* pclErreur);

  // Every link of the current description: the destination member takes
  // the source member's value; an absent member (or one with nothing to
  // do) is ignored. False at the first other answer (the error filled).
  bool bExecute();

  CVM* m_pclVM;
  CXError* m_pclErreur;
  CGeneriqueObjet* m_pclSource;
  CGeneriqueObjet* m_pclDestination;
  CDescriptionMappingObjet* m_pclDescription = nullptr;
  unsigned char* m_pbyDestination = nullptr;  // the destination instance's members
  unsigned char* m_pbySource = nullptr;       // the source instance's members
  CContexteQB* m_pclContexteQB = nullptr;     // the database context (not counted)
};

}  // namespace vj

// The data-file side of object mappings (CMappingObjet.h): the current
// record of a data file as one element of a copy.
//
// - CElementConstructionMappingObjetFichier: a data file (and optionally an
//   item) seen through a database context; it builds the descriptions
//   between the file and another element from the file's list of mapped
//   items, and resolves item names into members.
// - CMembreMappingObjetRubrique and its kinds: one item of the file as a
//   mapped member, over its own copy of the item's value object, rebound
//   to each operation's database context:
//     _Simple       pushed and assigned as the item's value;
//     _CleComposee  a composite key: read, never written (it is computed);
//     _Tableau      an item of several elements: copied element by element
//                   as far as both sides go.
// - CMembreMappingObjetEnregistrement: the whole record of a file; a copy
//   between two files is one record copy by item names.
//
// Items whose language type cannot cross between the language and data
// files (gbTabTypeCompatibleTransfertVMQB) take no part in a mapping.
#pragma once

#include <array>
#include <string>

#include "util/containers/CXPtr_vRelease.h"
#include "vm/arrays/CGeneriqueConteneur.h"
#include "vm/classes/CMappingObjet.h"
#include "vm/types/CTypeCommun.h"
#include "vm/context/CParcoursFichierQB.h"

namespace vj {

class CRubrique;


class CMembreMappingObjetRubrique : public CMembreMappingObjet {
 public:
  // The member holds one reference on its own item object.
  explicit CMembreMappingObjetRubrique(CRubrique* pclRubrique) : m_pclRubrique(pclRubrique) {}
  ~CMembreMappingObjetRubrique() override;
  CRubrique* pclGetRubrique() const { return m_pclRubrique; }

  // The operation gets a database context (the machine's, made when
  // needed; none: false) and the item is bound to it.
  bool vbReinitialise(COperationMappingObjet& clOperation) override;
  int veConstruitGeneriqueSource(COperationMappingObjet&, CConstructeurGenerique*) override {
    return kGENERIQUE_NON_CONTENEUR;
  }
  // The item's value: kFAIT, or kECHEC with the operation's error.
  int veEmpileSource(COperationMappingObjet& clOperation, CSLevel* pclNiveau) override;
  // The source's value pushed, then written into the item (mode 3); any
  // answer of the source other than kFAIT passed back unchanged.
  int veAffecteDestination(COperationMappingObjet& clOperation, CMembreMappingObjet& clSource) override;

 protected:
  CRubrique* m_pclRubrique;
};

class CMembreMappingObjetRubrique_Simple final : public CMembreMappingObjetRubrique {
 public:
  using CMembreMappingObjetRubrique::CMembreMappingObjetRubrique;
};

class CMembreMappingObjetRubrique_CleComposee final : public CMembreMappingObjetRubrique {
 public:
  using CMembreMappingObjetRubrique::CMembreMappingObjetRubrique;
  // A composite key is computed by the engine: never written.
  int veAffecteDestination(COperationMappingObjet&, CMembreMappingObjet&) override { return kFAIT; }
};

// The member is also its item seen as a collection: as many elements as the
// item's dimension, element i being the member's own item value object
// with its element index set to i + 1 (one more reference each time; all
// elements are that one object, so a transfer uses one at a time), of any
// type.
class CMembreMappingObjetRubrique_Tableau final : public CMembreMappingObjetRubrique, public CGeneriqueCollection {
 public:
  using CMembreMappingObjetRubrique::CMembreMappingObjetRubrique;
  // Hands its own collection view to a collection constructor: 1 (0 for
  // another constructor).
  int veConstruitGeneriqueSource(COperationMappingObjet& clOperation, CConstructeurGenerique* pclConstructeur) override;
  // A whole array is no single value.
  int veEmpileSource(COperationMappingObjet&, CSLevel*) override { return 0; }
  // The fixed-collection transfer from the source member into this item:
  // elements 0 to the smaller count - 1; the item keeps its size. A source
  // that hands no collection: nothing to do (2). The items' element
  // indexes are given back afterwards.
  int veAffecteDestination(COperationMappingObjet& clOperation, CMembreMappingObjet& clSource) override;

  int vnGetNbElement_USC() const override;
  CGeneriqueObjet* vpclGetElement_USC(int nIndice, CVM* pclVM, CXError* pclErreur) override;
  CTypeCommun vclGetTypeElement_USC() override { return CTypeCommun::TypeANY; }
  u32 veSupprimeTout_USC(CVM*, CXError*) override { return kNON_OFFERT; }
  u32 veModifieContenuCompat12_USC(const STTabAny&, CVM*, CXError*) override { return kNON_OFFERT; }
  CGeneriqueObjet* vpclGetObjetVue() override { return nullptr; }
};

class CMembreMappingObjetEnregistrement final : public CMembreMappingObjet {
 public:
  explicit CMembreMappingObjetEnregistrement(std::wstring sFichier) : m_sFichier(std::move(sFichier)) {}
  const std::wstring& sGetFichier() const { return m_sFichier; }
  bool vbReinitialise(COperationMappingObjet&) override { return true; }
  int veConstruitGeneriqueSource(COperationMappingObjet&, CConstructeurGenerique*) override {
    return kGENERIQUE_NON_CONTENEUR;
  }
  int veEmpileSource(COperationMappingObjet&, CSLevel*) override { return 0; }
  // The source file's current record copied into this file's by item
  // names: kFAIT, or kECHEC with the engine's error.
  int veAffecteDestination(COperationMappingObjet& clOperation, CMembreMappingObjet& clSource) override;

 private:
  std::wstring m_sFichier;
};

class CElementConstructionMappingObjetFichier final : public CElementConstructionMappingObjet,
                                                      public COperationFichierQB {
 public:
  // REQUIRES: the context outlives the element. The names are copied.
  CElementConstructionMappingObjetFichier(CContexteQB* pclContexte, const wchar_t* pszFichier,
                                          const wchar_t* pszRubrique, CVM* pclVM, CXError* pclErreur);
  CElementConstructionMappingObjetFichier(const CElementConstructionMappingObjetFichier&) = delete;
  CElementConstructionMappingObjetFichier& operator=(const CElementConstructionMappingObjetFichier&) = delete;
  ~CElementConstructionMappingObjetFichier() override = default;

  const std::wstring& sGetFichier() const { return m_sFichier; }

  bool vbMemeElement(const CElementDescriptionMappingObjet& clDescription) override {
    return clDescription.vbMemeElementFichier(m_sFichier);
  }
  // This file is the destination: the source builds the pair against it.
  int veConstruitDescription(COperationMappingObjet& clOperation, CManagerMappingObjet& clManager,
                             CElementConstructionMappingObjet& clSource) override {
    return clSource.veConstruitDescriptionFichier(clOperation, clManager, this);
  }
  // The item of that name: kMEMBRE_TROUVE with a new member, the item
  // look-up's own answer when it has no such item (kMEMBRE_ECHEC with the
  // error), kMEMBRE_ABSENT for an item whose type cannot be transferred.
  int veGetMembreMapping(const std::wstring& sNom, CMembreMappingObjet*& pclMembre,
                         const CListeAttributCommun* pclAttributs) override;
  // Deletes the element (one made with new).
  void vRelease() override { delete this; }
  // This file is the source. A class destination fills the pair against
  // this file (its members by their mapped names).
  int veConstruitDescriptionClasse(COperationMappingObjet& clOperation, CManagerMappingObjet& clManager,
                                   CKLClass* pclDestination) override;
  int veConstruitDescriptionDINO(COperationMappingObjet& clOperation, CManagerMappingObjet& clManager,
                                 CClasseDINOExec* pclDestination) override;
  // File to file: one record copy each way.
  int veConstruitDescriptionFichier(COperationMappingObjet& clOperation, CManagerMappingObjet& clManager,
                                    CElementConstructionMappingObjetFichier* pclDestination) override;

  // Fills file->other and other->file (either may be null) from the file's
  // mapped items ("\r\n" between names) that the other element has; false
  // when the list cannot be had or a look-up fails.
  bool bRemplitMappingObjet(CElementConstructionMappingObjet& clAutre, CDescriptionMappingObjet* pclVersAutre,
                            CDescriptionMappingObjet* pclDepuisAutre);

 private:
  std::wstring m_sFichier;
  std::wstring m_sRubrique;
};

}  // namespace vj

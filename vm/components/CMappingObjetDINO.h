// The native classes' side of object mappings (CMappingObjet.h):
// - CElementDescriptionMappingObjetDINO: a description side that stands for
//   a native class;
// - the mapped members of native objects: a property (read by its getter,
//   written by its setter), a sub-element of the class's kind-6 accessor
//   (falling back to the property of the same name when the object has no
//   such sub-element), an attribute of the kind-11 accessor;
// - CElementConstructionMappingObjetDINO: the face of a native class that
//   builds descriptions between itself and another element and resolves
//   member names. It holds nothing but the class, which is never owned by a
//   mapping.
//
// Two native classes that both declare a kind-6 accessor cannot be mapped
// onto each other (user error 2455 with both names).
#pragma once

#include <string>

#include "vm/classes/CMappingObjet.h"
#include "vm/utilities/CNomStandardPile.h"

namespace vj {

class CClasseDINOExec;
class CObjetDINO;
struct STElementDINO;

class CElementDescriptionMappingObjetDINO final : public CElementDescriptionMappingObjet {
 public:
  explicit CElementDescriptionMappingObjetDINO(const CClasseDINOExec* pclClasse) : m_pclClasse(pclClasse) {}
  bool vbMemeElementDINO(const CClasseDINOExec* pcl) const override { return pcl == m_pclClasse; }

 private:
  const CClasseDINOExec* m_pclClasse;
};

class CMembreMappingObjetDINO : public CMembreMappingObjet {
 public:
  const std::wstring& sGetNom() const { return m_sNom; }
  bool vbReinitialise(COperationMappingObjet&) override { return true; }

 protected:
  explicit CMembreMappingObjetDINO(std::wstring sNom) : m_sNom(std::move(sNom)), m_clNom(m_sNom.c_str()) {}
  const CNomStandard& _clNom() const { return m_clNom; }

 private:
  std::wstring m_sNom;
  CNomStandardPile m_clNom;  // over m_sNom (declared after it)
};

class CMembreMappingObjetDINO_Propriete final : public CMembreMappingObjetDINO {
 public:
  explicit CMembreMappingObjetDINO_Propriete(const STElementDINO* pclPropriete);
  int veConstruitGeneriqueSource(COperationMappingObjet&, CConstructeurGenerique*) override {
    return kGENERIQUE_NON_CONTENEUR;
  }
  int veEmpileSource(COperationMappingObjet& clOperation, CSLevel* pclNiveau) override;
  int veAffecteDestination(COperationMappingObjet& clOperation, CMembreMappingObjet& clSource) override;

 private:
  const STElementDINO* m_pclPropriete;
};

class CMembreMappingObjetDINO_SousElement final : public CMembreMappingObjetDINO {
 public:
  // The property (may be null) is taken when the object has no such
  // sub-element.
  CMembreMappingObjetDINO_SousElement(const std::wstring& sNom, const STElementDINO* pclPropriete,
                                      const STElementDINO* pclAccesseur);
  ~CMembreMappingObjetDINO_SousElement() override;
  // The sub-element's generic container is built by the classes' side of
  // mappings; here the member is no container.
  int veConstruitGeneriqueSource(COperationMappingObjet&, CConstructeurGenerique*) override {
    return kGENERIQUE_NON_CONTENEUR;
  }
  int veEmpileSource(COperationMappingObjet& clOperation, CSLevel* pclNiveau) override;
  int veAffecteDestination(COperationMappingObjet& clOperation, CMembreMappingObjet& clSource) override;

 private:
  // The sub-element of the object (one reference) for reading (mode 3) or
  // writing (mode 2): kFAIT, kABSENT, kECHEC.
  int __eGetSousElement(CGeneriqueObjet* pclObjet, COperationMappingObjet& clOperation, CGeneriqueObjet*& pclSortie,
                        int nMode);

  const STElementDINO* m_pclAccesseur;
  CMembreMappingObjetDINO_Propriete* m_pclPropriete = nullptr;  // owned reference, or null
};

class CMembreMappingObjetDINO_Attribut final : public CMembreMappingObjetDINO {
 public:
  CMembreMappingObjetDINO_Attribut(const std::wstring& sNom, const STElementDINO* pclAccesseur)
      : CMembreMappingObjetDINO(sNom), m_pclAccesseur(pclAccesseur) {}
  int veConstruitGeneriqueSource(COperationMappingObjet&, CConstructeurGenerique*) override {
    return kGENERIQUE_NON_CONTENEUR;
  }
  int veEmpileSource(COperationMappingObjet& clOperation, CSLevel* pclNiveau) override;
  int veAffecteDestination(COperationMappingObjet& clOperation, CMembreMappingObjet& clSource) override;

 private:
  // The attribute of the object (one reference) through the kind-11
  // accessor, as a sub-element is reached: kFAIT, kABSENT, kECHEC.
  int __eGetAttribut(CGeneriqueObjet* pclObjet, COperationMappingObjet& clOperation, CGeneriqueObjet*& pclSortie,
                     int nMode);

  const STElementDINO* m_pclAccesseur;
};

class CElementConstructionMappingObjetDINO final : public CElementConstructionMappingObjet {
 public:
  explicit CElementConstructionMappingObjetDINO(CClasseDINOExec* pclClasse) : m_pclClasse(pclClasse) {}

  bool vbMemeElement(const CElementDescriptionMappingObjet& clDescription) override {
    return clDescription.vbMemeElementDINO(m_pclClasse);
  }
  int veConstruitDescription(COperationMappingObjet& clOperation, CManagerMappingObjet& clManager,
                             CElementConstructionMappingObjet& clSource) override {
    return clSource.veConstruitDescriptionDINO(clOperation, clManager, m_pclClasse);
  }
  // With attributes, on a class of component 4 numbered 11 or 15: a list
  // holding attribute 34 names the kind-11 accessor's attribute. Otherwise
  // a kind-6 accessor makes every name a sub-element, else a property of
  // the name; absent otherwise.
  int veGetMembreMapping(const std::wstring& sNom, CMembreMappingObjet*& pclMembre,
                         const CListeAttributCommun* pclAttributs) override;
  void vRelease() override {}
  // A class destination fills the pair against this native class.
  int veConstruitDescriptionClasse(COperationMappingObjet& clOperation, CManagerMappingObjet& clManager,
                                   CKLClass* pclDestination) override;
  int veConstruitDescriptionDINO(COperationMappingObjet& clOperation, CManagerMappingObjet& clManager,
                                 CClasseDINOExec* pclDestination) override;
  int veConstruitDescriptionFichier(COperationMappingObjet& clOperation, CManagerMappingObjet& clManager,
                                    CElementConstructionMappingObjetFichier* pclFichier) override;

  // Fills the descriptions a->b and b->a (either may be null) from a's
  // properties that b has; false when b fails a lookup.
  static bool __s_bRemplitMappingObjet(CClasseDINOExec& a, CClasseDINOExec& b, CDescriptionMappingObjet* pclAB,
                                       CDescriptionMappingObjet* pclBA);
  // True for a class of component 4 numbered 11 or 15 given attribute 34.
  bool __bMappingAttribut(const CListeAttributCommun* pclAttributs) const;

 private:
  CClasseDINOExec* m_pclClasse;
};

}  // namespace vj

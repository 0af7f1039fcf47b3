// CElementConstructionMappingObjetClasse: a run-time class (or structure)
// as one side of an object mapping (CMappingObjet.h). It builds the pair of
// descriptions between the class and another element and answers its
// members by name.
//
// Mapping attributes: kind 14 gives a member the name of the item or member
// it corresponds to (kind 41 replaces it against the native classes of
// component 4, class 15); a member without one maps under its own name.
//
// Filling (bRemplitMappingObjet): own members first, in declaration order,
// then each base's, recursively; a static member, or one whose mapped name
// is empty, takes no part. The names are checked (CVerifieMapping): a
// derived class's member wins over a base member of the same name; two
// members of one class, or of unrelated classes, under one name refuse the
// filling (2456, 2457). A member whose explicit mapped name finds no
// counterpart is signalled (warning 2461) and left out.
//
// Class to class: the class that declares mapping names drives; both
// declaring them is user error 2454 (the source class, the destination
// class).
//
// In every pair, the first description goes from the operation's source to
// its destination and becomes the operation's; both are kept by the
// manager, so that the reverse copy finds its own ready.
//
// The element holds nothing but the class (never owned by a mapping).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "util/platform/VJTypes.h"
#include "vm/classes/CMappingObjet.h"

namespace vj {

class CKLClass;
class CKLCommunClass;
class CVerifieMapping;

class CElementConstructionMappingObjetClasse final : public CElementConstructionMappingObjet {
 public:
  // Component and class numbers of the native class against which the
  // second mapping attribute serves.
  static constexpr int kCOMPOSANTE_ATTRIBUT_DINO = 4;
  static constexpr int kCLASSE_ATTRIBUT_DINO = 15;

  explicit CElementConstructionMappingObjetClasse(CKLClass* pclClasse) : m_pclClasse(pclClasse) {}
  CKLClass* pclGetClasse() const { return m_pclClasse; }

  bool vbMemeElement(const CElementDescriptionMappingObjet& clDescription) override {
    return clDescription.vbMemeElementClasse(m_pclClasse);
  }
  // This class is the destination: the source builds the pair against it.
  int veConstruitDescription(COperationMappingObjet& clOperation, CManagerMappingObjet& clManager,
                             CElementConstructionMappingObjet& clSource) override {
    return clSource.veConstruitDescriptionClasse(clOperation, clManager, m_pclClasse);
  }
  // The instance member of that name in the class or its bases:
  // kMEMBRE_TROUVE with a new member mapping, else kMEMBRE_ABSENT.
  int veGetMembreMapping(const std::wstring& sNom, CMembreMappingObjet*& pclMembre,
                         const CListeAttributCommun* pclAttributs) override;
  // Deletes the element (one made with new).
  void vRelease() override { delete this; }
  // This class is the source; the argument the destination.
  int veConstruitDescriptionClasse(COperationMappingObjet& clOperation, CManagerMappingObjet& clManager,
                                   CKLClass* pclDestination) override;
  int veConstruitDescriptionDINO(COperationMappingObjet& clOperation, CManagerMappingObjet& clManager,
                                 CClasseDINOExec* pclDestination) override;
  int veConstruitDescriptionFichier(COperationMappingObjet& clOperation, CManagerMappingObjet& clManager,
                                    CElementConstructionMappingObjetFichier* pclDestination) override;

  // The pair between this class and another element, filled by this class
  // with attributes of kind nGenreAttribut; bSource: the class is the
  // operation's source. kDESCRIPTION_FAITE, or kDESCRIPTION_ECHEC with
  // nothing kept.
  int eConstruitPaire(COperationMappingObjet& clOperation, CManagerMappingObjet& clManager, bool bSource,
                      int nGenreAttribut, CElementConstructionMappingObjet& clAutre,
                      const std::function<std::unique_ptr<CElementDescriptionMappingObjet>()>& fnDescriptionAutre);

  // Fills pclDepuis (this class's members to the other's) and pclVers (the
  // other's to this class's; either may be null). False when a name is
  // refused or the other side fails a lookup.
  bool bRemplitMappingObjet(COperationMappingObjet& clOperation, int nGenreAttribut,
                            CElementConstructionMappingObjet& clAutre, CDescriptionMappingObjet* pclDepuis,
                            CDescriptionMappingObjet* pclVers);

  // The mapping attribute against a native class (14, or 41 for component
  // 4, class 15).
  static int s_nGenreAttributDINO(const CClasseDINOExec* pclClasse);

 private:
  // One class of the walk: its own members at the offsets given, then its
  // bases.
  bool __bRemplitMappingObjetRec(CKLCommunClass* pclClasse, u32 nOffsetMemoire, i32 nOffsetSection,
                                 CVerifieMapping& clVerifie, CElementConstructionMappingObjet& clAutre,
                                 CDescriptionMappingObjet* pclDepuis, CDescriptionMappingObjet* pclVers);

  CKLClass* m_pclClasse;
};

}  // namespace vj

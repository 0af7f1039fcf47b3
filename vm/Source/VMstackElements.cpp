// Slot services for elements, members and types: whatever the slot holds is
// asked for an element by index, a member by name, a value of rank n, its
// type. Values held in place or by reference answer through the homes of
// their kinds (arrays, associative arrays, dynamic structures, class
// instances, native objects, through the value services); an object
// reference (0xFE00) answers through the object's own operation.
#include "include/CNomStandard.h"
#include "util/errors/CXError.h"
#include "vm/Source/CConversionInvalide.h"
#include "vm/Source/CIndiceSubElem.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CGeneriqueObjet.h"
#include "vm/objects/CObjetStructureDynamique.h"
#include "vm/objects/CObjetStructureStatique.h"
#include "vm/types/CBaseTypeStructure.h"
#include "vm/types/CServicesValeur.h"

namespace vj {

// Serves element, member and rank requests on a stack slot by looking at the slot's type word and
// choosing a route. An object reference is asked through its own virtual methods, while arrays,
// structures and instances held directly go through gpclServicesValeur or the static makers of the
// structure classes. Pushing and assigning an indexed element mostly rest on one step, which makes
// an element object that then pushes itself or takes the value and is released. Type comparison
// and type filling follow the same split between object reference and direct value.
extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

// Place code that goes with the error raised when a member is asked of a kind that has none.
constexpr int kLIEU_MEMBRE = 58;

// Kinds whose elements are reached through veOperationElement. Type 34 differs from the other two:
// its pointer is plain storage, not an array object, so callers pass null as the object for it.
bool bTableau(u16 w) { return w == 34 || w == 62 || w == CTypeCommun::kTYPE_TABLEAU_DYN; }

// Returns false so that a bool method can fill the error and leave in one statement. A null
// pclErreur is accepted and the failure is then told by the result alone.
bool bErreurSousElement(CXError* pclErreur) {
  if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_SOUS_ELEMENT);
  return false;
}

}  // namespace

// Returns an element object that the caller must release, or null on failure. The slot itself
// keeps its value, so it can be asked again.
CGeneriqueObjet* CSLevel::pclCreeSousElementIndice(CIndiceSubElem& clIndices, CVM* pclVM, CXError* pclErreur) {
  const u16 w = wGetTypeMasque();
  if (wGetType() == kTYPE_OBJET || w == 111) {
    // Type 111 has no object of its own here, so a temporary one is made over the value. For an
    // object reference the pointer is only borrowed from the slot.
    auto* pcl = static_cast<CGeneriqueObjet*>(wGetType() == kTYPE_OBJET
                                                   ? pGetPointeur()
                                                   : gpclServicesValeur->vpclCreeObjetMemoire(pbyGetValeur(), m_clType));
    if (pcl == nullptr) {
      bErreurSousElement(pclErreur);
      return nullptr;
    }
    CGeneriqueObjet* pclElement = pcl->vpclGetSousElementIndice(clIndices, pclVM, pclErreur);
    // Only the temporary made for type 111 is released. Releasing in the other case would take
    // away the reference that the slot still holds.
    if (w == 111) pcl->vRelease();
    return pclElement;
  }
  if (bTableau(w) && pGetPointeur() != nullptr) {
    CGeneriqueObjet* pclElement = nullptr;
    void* p = pGetPointeur();
    // Type 34 passes null as the object and its pointer as storage; 62 and the dynamic array pass
    // the same pointer for both. A result of 0 means the element was made.
    const int r = gpclServicesValeur->veOperationElement(CServicesValeur::ELEMENT_OBJET, w, w == 34 ? nullptr : p,
                                                        static_cast<unsigned char*>(p), m_clType, clIndices, nullptr,
                                                        &pclElement, nullptr, pclVM, pclErreur);
    return r == 0 ? pclElement : nullptr;
  }
  bErreurSousElement(pclErreur);
  return nullptr;
}

// Replaces the container in the slot by one of its elements, so the slot is both source and
// destination. The container has to be moved out before the element is pushed.
bool CSLevel::bEmpileSousElement(CIndiceSubElem& clIndices, CVM* pclVM, CXError* pclErreur) {
  if (wGetType() == kTYPE_OBJET) {
    auto* pcl = static_cast<CGeneriqueObjet*>(pGetPointeur());
    // Ownership is read before __Vide empties the slot. The container is released only after the
    // push, because the element is reached through it, and only if the slot owned it.
    const bool bProprietaireObjet = bProprietaire();
    __Vide();
    if (pcl == nullptr) return bErreurSousElement(pclErreur);
    const bool b = pcl->vbEmpileSousElement(this, clIndices, pclVM, pclErreur);
    if (bProprietaireObjet) pcl->vRelease();
    return b;
  }
  // The container waits in clTemp while the slot receives the element. The element object is
  // released first and the container purged last, so the element never outlives what it was taken
  // from. On failure the container is purged as well.
  CSLevel clTemp;
  clTemp.Take(this);
  CGeneriqueObjet* pclElement = clTemp.pclCreeSousElementIndice(clIndices, pclVM, pclErreur);
  const bool b = pclElement != nullptr && pclElement->vbEmpile(this, pclVM, pclErreur, 0);
  if (pclElement != nullptr) pclElement->vRelease();
  if (clTemp.bProprietaire()) clTemp.Purge(pclVM);
  return b;
}

// Assigns pclValeur to an element and leaves the container in the slot. Kinds other than object
// references and type 62 get a temporary element object, which takes the value and is released
// whether or not the assignment worked.
bool CSLevel::bAffecteSousElement(CSLevel* pclValeur, CIndiceSubElem& clIndices, CVM* pclVM, CXError* pclErreur) {
  if (wGetType() == kTYPE_OBJET) {
    auto* pcl = static_cast<CGeneriqueObjet*>(pGetPointeur());
    return pcl != nullptr ? pcl->vbAffecteSousElement(pclValeur, clIndices, pclVM, pclErreur)
                          : bErreurSousElement(pclErreur);
  }
  // An associative array's element is assigned by the array itself, as the
  // element it would make assigns it (without that object).
  if (wGetTypeMasque() == 62 && pGetPointeur() != nullptr) {
    void* p = pGetPointeur();
    return gpclServicesValeur->veOperationElement(CServicesValeur::ELEMENT_AFFECTE, 62, p, static_cast<unsigned char*>(p),
                                                  m_clType, clIndices, pclValeur, nullptr, nullptr, pclVM,
                                                  pclErreur) == 0;
  }
  CGeneriqueObjet* pclElement = pclCreeSousElementIndice(clIndices, pclVM, pclErreur);
  if (pclElement == nullptr) return false;
  const bool b = pclElement->vbAffecte(pclValeur, pclVM, pclErreur, 0);
  pclElement->vRelease();
  return b;
}

// Gives the value of rank nIndice, counted from 0, without changing this slot. Arrays 34 and
// dynamic answer by storage rank, objects that agree and type 111 answer by index, and a slot of
// another kind is copied whole whatever the rank.
bool CSLevel::bExtraitValeur(CSLevel* pclDestination, int nIndice, CVM* pclVM, CXError* pclErreur) {
  const u16 w = wGetTypeMasque();
  const bool bObjet = wGetType() == kTYPE_OBJET;
  // Starting value for slots that hold no object reference; the tests below look at it only
  // together with bObjet.
  u32 e = CGeneriqueObjet::kVE_NON_TRAITE;
  if (bObjet) {
    auto* pcl = static_cast<CGeneriqueObjet*>(pGetPointeur());
    // kVE_NON_TRAITE sends the object to the indexed route and kVE_NON_OFFERT has the slot copied
    // as a single value. A null object counts as the latter. Any other answer ends the extraction
    // with false.
    e = pcl != nullptr ? pcl->veExtraitValeur() : CGeneriqueObjet::kVE_NON_OFFERT;
    if (e != CGeneriqueObjet::kVE_NON_TRAITE && e != CGeneriqueObjet::kVE_NON_OFFERT) return false;
  }
  if (!bObjet && (w == 34 || w == CTypeCommun::kTYPE_TABLEAU_DYN)) {
    // The element of that rank in storage order, pushed with its type.
    return gpclServicesValeur->vbEmpileElementRang(w, w == 34 ? nullptr : pGetPointeur(),
                                                   static_cast<unsigned char*>(pGetPointeur()), m_clType, nIndice,
                                                   pclDestination, pclVM, pclErreur);
  }
  if ((bObjet && e == CGeneriqueObjet::kVE_NON_TRAITE) || w == 111) {
    // The element of index + 1 pushes itself.
    CIndiceSubElem clIndices(nIndice + 1);
    CGeneriqueObjet* pclElement = pclCreeSousElementIndice(clIndices, pclVM, pclErreur);
    if (pclElement == nullptr) return false;
    const bool b = pclElement->vbEmpile(pclDestination, pclVM, pclErreur, 0);
    pclElement->vRelease();
    return b;
  }
  pclDestination->Copie(this);
  return true;
}

// Returns 1 with pclAcces set, 0 on failure, or 2 when the kind has no members and bRapport is 0.
// With 2 no error is filled, so the caller can try something else. pclAcces is null in every case
// but the first.
int CSLevel::eCreeSousElementNomme(CGeneriqueObjet*& pclAcces, const CNomStandard& clNom, CVM* pclVM,
                                   CXError* pclErreur, signed char bRapport) {
  pclAcces = nullptr;
  const u16 w = wGetTypeMasque();
  if (wGetType() == kTYPE_OBJET) {
    auto* pcl = static_cast<CGeneriqueObjet*>(pGetPointeur());
    if (pcl != nullptr) pclAcces = pcl->vpclGetSousElementNom(clNom, pclVM, pclErreur);
    return pclAcces != nullptr ? 1 : 0;
  }
  switch (w) {
    case 36:
      pclAcces = CObjetStructureStatique::s_pclCreeSousElementNomme(static_cast<unsigned char*>(pGetPointeur()),
                                                                    m_clType, clNom, pclVM, pclErreur);
      return pclAcces != nullptr ? 1 : 0;
    case 37:
      pclAcces = gpclServicesValeur->vpclGetMembreNomme(pbyGetValeur(), m_clType, clNom, nullptr, pclVM, pclErreur);
      return pclAcces != nullptr ? 1 : 0;
    case CTypeCommun::kTYPE_STRUCTURE_DYN:
      pclAcces = CObjetStructureDynamique::s_pclCreeSousElementNomme(
          static_cast<CObjetStructureDynamique*>(pGetPointeur()), clNom.pszGetNom(), pclVM, pclErreur, nullptr);
      return pclAcces != nullptr ? 1 : 0;
    case 111: {
      CGeneriqueObjet* pcl = gpclServicesValeur->vpclCreeObjetMemoire(pbyGetValeur(), m_clType);
      if (pcl != nullptr) {
        pclAcces = pcl->vpclGetSousElementNom(clNom, pclVM, pclErreur);
        // The temporary object goes as soon as the member has been asked for; pclAcces is a
        // separate result and stays with the caller.
        pcl->vRelease();
      }
      return pclAcces != nullptr ? 1 : 0;
    }
    default:
      if (bRapport == 0) return 2;
      CConversionInvalide(m_clType, CTypeCommun::TypeSTRUCT_DYN).RemplitErreur(pclErreur, kLIEU_MEMBRE, ERR_VM_MEMBRE);
      return 0;
  }
}

// An object reference describes the value behind it. A null one falls through and gives the slot's
// own type.
void CSLevel::RemplitType(CTypeCommun& clType, CVM* pclVM) const {
  if (wGetType() == kTYPE_OBJET && pGetPointeur() != nullptr) {
    static_cast<CGeneriqueObjet*>(pGetPointeur())->vRemplitType(clType, pclVM);
    return;
  }
  clType = m_clType;
}

// Compares the slot's own type word; an object reference is not followed to the value behind it.
bool CSLevel::bTypeEgal(const CTypeCommun& clType) const {
  const u16 w = wGetTypeMasque();
  const u16 wAutre = clType.wGetTypeMasque();
  if (w != wAutre) {
    // Different kinds still match when the slot carries the null bit and the other type is one of
    // the five listed. A null slot of kind 0 thus equals type 37 but not type 8. The object
    // reference 0xFE00 has bit 0x100 clear, so it does not pass as null.
    const bool bNull = (wGetType() & 0x100) != 0;
    return bNull && (wAutre == 37 || wAutre == 72 || wAutre == 111 || wAutre == 137 ||
                     wAutre == CTypeCommun::kTYPE_TABLEAU_DYN);
  }
  switch (w) {
    case 62: case 113: case CTypeCommun::kTYPE_TABLEAU_DYN: case CTypeCommun::kTYPE_STRUCTURE_DYN: {
      // These kinds are equal by structure: the same description, two missing ones, or two that
      // vbIdentique accepts. One missing description against a present one gives false.
      const CBaseTypeStructure* a = m_clType.pclGetTypeStructure();
      const CBaseTypeStructure* b = clType.pclGetTypeStructure();
      return a == b || (a != nullptr && b != nullptr && a->vbIdentique(*b));
    }
    default:
      return CTypeCommun::s_bIdentique(m_clType, clType);
  }
}

}  // namespace vj

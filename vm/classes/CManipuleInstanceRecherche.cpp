// The lookups of a holder: members, properties, accessors and methods by
// name through the search order (the current node's class, then each
// derived node up to the root of the real class), and the associated
// objects of a class instance.
#include <cstring>
#include <typeinfo>

#include "include/CNomStandard.h"
#include "util/errors/CXError.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/classes/CElementClasse.h"
#include "vm/classes/CInfoPropriete.h"
#include "vm/classes/CKLClass.h"
#include "vm/classes/CManipuleInstance.h"
#include "vm/code/CCodeExec.h"
#include "vm/code/CCodeInfo.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CObjetProprieteClasse.h"
#include "vm/objects/CObjetStructureDynamique.h"
#include "vm/types/CAttributCommun.h"
#include "vm/types/CMemoireKL.h"
#include "vm/utilities/CNomStandardPile.h"
#include "vm/variables/CExtensionInstance.h"
#include "vm/variables/CInstanceClasse.h"
#include "vm/variables/CVariable.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

// __pclGetMembre looks for this attribute on a member; together with a section index other than -1
// it makes the member's variable carry a section.
constexpr unsigned int kATTRIBUT_SECTION_CRITIQUE = 36;
// Given as nIdObjet, it switches off the own-accessor test of the property lookups, so a property
// is built whatever code asks.
constexpr u64 kID_AUCUN = ~u64{0};

// Gives the empty string for a null class or a class without a name, so the error calls can pass
// the result on without a test.
const wchar_t* pszNomClasse(const CKLCommunClass* pcl) {
  return pcl != nullptr && pcl->clGetNom().pszGet() != nullptr ? pcl->clGetNom().pszGet() : L"";
}

// The node at which searches start: the current one, else the class's root.
CKLManipClass* pclNoeudDepart(const CManipuleInstance& cl) {
  // A node that has no class is passed over, and the search starts at the root node of the
  // holder's class. The answer is null when that class is not a CKLClass; the walks below then do
  // not run at all.
  if (cl.pclGetManipulateur() != nullptr && cl.pclGetManipulateur()->pclGetClasse() != nullptr) {
    return cl.pclGetManipulateur();
  }
  auto* pclClasse = dynamic_cast<CKLClass*>(cl.pclGetClasse());
  return pclClasse != nullptr ? pclClasse->pclGetManipulateur() : nullptr;
}

// The class a node searches (the node's, else the holder's).
CKLClass* pclClasseNoeud(const CManipuleInstance& cl, CKLManipClass* pclNoeud) {
  // The callers end their walk when this gives null, so a node without a class is searched through
  // the holder's class as long as there is one.
  if (pclNoeud != nullptr && pclNoeud->pclGetClasse() != nullptr) return pclNoeud->pclGetClasse();
  return dynamic_cast<CKLClass*>(cl.pclGetClasse());
}

// Whether a class is built from a description (members, methods or
// properties in its tables): the lookups by element answer for it.
bool bClasseDecrite(const CKLClass* pcl) {
  // One non-zero count is enough: a class that declares nothing itself but has a base still counts
  // as described.
  return pcl != nullptr &&
         (pcl->nGetNbMembre() > 0 || pcl->nGetNbMethode() > 0 || pcl->nGetNbPropriete() > 0 || pcl->nGetNbBase() > 0);
}

}  // namespace

// ---- Members ---------------------------------------------------------------------------------

CGeneriqueObjet* CManipuleInstance::__pclGetMembre(const CNomStandard& clNom, CXError* pclErreur, signed char bStatique,
                                                   CVM* pclVM, CSLevel* pclEntier4, bool* pbEmpile,
                                                   STMembreEnPlace* pstEnPlace) {
  // Finds the first class on the walk that knows the name, works out where the member lies in the
  // holder's memory, and returns a variable over that place. When pclEntier4 is given and the type
  // allows it, the value goes straight into that slot instead. A null return thus has two
  // meanings: a failure or, with *pbEmpile true, a value already pushed.
  CKLManipClass* pclDepart = pclNoeudDepart(*this);
  unsigned char* pbyBase = nullptr;
  u32 nTailleEntete = 0;
  // The base address and the header size depend on the kind alone, so they are settled before the
  // walk. An instance is the one kind with a header zone to skip. A kind not listed leaves pbyBase
  // null, which still lets a static member be found, since that one does not use the holder's
  // memory.
  switch (m_eGenre) {
    case GENRE_VARIABLE_COMPOSEE:
    case GENRE_STRUCTURE_STATIQUE:
      pbyBase = static_cast<unsigned char*>(m_pMemoire);
      break;
    case GENRE_STRUCTURE_DYNAMIQUE:
      pbyBase = m_pclStructure != nullptr ? m_pclStructure->pbyGetMemoire() : nullptr;
      break;
    case GENRE_INSTANCE:
      pbyBase = m_pclInstance != nullptr ? m_pclInstance->pbyGetInstanceUtilisateur() : nullptr;
      nTailleEntete = static_cast<u32>(CInstanceClasse::kTAILLE_ZONE_ENTETE);
      break;
    default:
      break;
  }
  for (CKLManipClass* pclNoeud = pclDepart; pclNoeud != nullptr; pclNoeud = pclNoeud->pclGetDerive()) {
    CKLClass* pclClasse = pclClasseNoeud(*this, pclNoeud);
    if (pclClasse == nullptr) break;
    CElementClasse* pclElement = pclClasse->pclChercheMembre(clNom);
    if (pclElement == nullptr) continue;
    CInfoMembre* pclMembre = pclElement->vpclGetInfoMembre();
    switch (pclElement->veGetType()) {
      case CElementClasse::MEMBRE_STATIQUE: {
        // The first match decides: a static member that the caller does not accept ends the lookup
        // with an error, and the derived nodes are not tried.
        if (bStatique == 0) {
          if (pclErreur != nullptr) {
            pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_MEMBRE_STATIQUE, pszNomClasse(pclClasse),
                                    clNom.pszGetNom());
          }
          return nullptr;
        }
        // The storage is asked of the class that owns the member, not of the class whose tables
        // gave the name, so an inherited static member is reached through its owner. An owner that
        // is not a CKLClass gives null without filling the error.
        auto* pclProprietaire = dynamic_cast<CKLClass*>(pclMembre->pclProprietaire);
        CVariable* pcl = pclProprietaire != nullptr
                             ? pclProprietaire->pclGetObjetMembreStatique(static_cast<u32>(pclMembre->nOffset),
                                                                         pclMembre->nIndiceSection, pclMembre->clType,
                                                                         &pclMembre->clAttributs)
                             : nullptr;
        if (pcl != nullptr) pcl->SetNom(pclMembre->clNom.pszGet());
        return pcl;
      }
      case CElementClasse::MEMBRE_INSTANCE:
      case CElementClasse::ASSOCIATION: {
        if (pbyBase == nullptr) return nullptr;
        auto* pclInstanceMembre = static_cast<CMembreClasseInstance*>(pclElement);
        // The place is a sum: the node within the object, the header, the element within the
        // node's class, then the member itself. In a structure, where the header counts 0, a node
        // at 16, an element at 8 and a member at 4 give pbyBase + 28.
        unsigned char* pby = pbyBase + pclNoeud->nGetOffset() + nTailleEntete + pclInstanceMembre->nGetOffset() +
                             static_cast<u32>(pclMembre->nOffset);
        if (pclElement->veGetType() == CElementClasse::ASSOCIATION) {
          // The associated instance, searched again with the same name.
          auto* pclAssociee = static_cast<CInstanceClasse*>(CMemoireKL::s_pLitPointeur(pby));
          // The pointer read from memory is checked before it is searched; the check receives
          // pclErreur, and a refusal ends the lookup here.
          if (CInstanceClasse::s_eVerifieValidite(pclAssociee, 0, nullptr, pclErreur) !=
              CInstanceClasse::ETAT_UTILISABLE) {
            return nullptr;
          }
          // A local holder without a reference does the second search. The slot and the place are
          // not handed on: an offset found there would count from the associated instance, not
          // from the one this holder designates.
          CManipuleInstance clAssociee;
          clAssociee._SetInstanceClasse(pclAssociee, nullptr, REFERENCE_AUCUNE);
          return clAssociee.pclGetMembre(clNom, pclErreur, bStatique, pclVM);
        }
        // All three conditions must hold: sections are kept per instance, the member must carry
        // the attribute, and its index must not be -1. The result also rules out the direct push
        // below, which has no variable to attach a section to.
        const bool bSection = m_eGenre == GENRE_INSTANCE &&
                              pclMembre->clAttributs.pclCherche(static_cast<IAttributExtension::ETypeAttribut>(
                                  kATTRIBUT_SECTION_CRITIQUE)) != nullptr &&
                              pclMembre->nIndiceSection != -1;
        // A 4- or 8-byte integer or a real of 8 bytes of an instance, the
        // variable over it a plain one without a section (nor a property:
        // it is made without): pushed as that variable's push would push it
        // (its empty slot filled, CVariable::vbEmpile), the variable
        // neither made nor given back (its references, the instance's and
        // its own, end as they begin).
        const u16 wMembre = pclMembre->clType.wGetTypeMasque();
        // pbEmpile must be given whenever pclEntier4 is, because it is written below without a
        // test. A type refused here goes on to the ordinary variable.
        if (pclEntier4 != nullptr && m_eGenre == GENRE_INSTANCE && !bSection &&
            (wMembre == 8 || wMembre == 9 || wMembre == 12) && !CVariable::s_bTypeSpecial(wMembre)) {
          pclEntier4->__Vide();
          if (wMembre == 8) {
            i32 n;
            // Copying the bytes puts no alignment demand on pby, which is just a sum of offsets.
            std::memcpy(&n, pby, sizeof n);
            pclEntier4->RemplitEntier(n);
          } else {
            pclEntier4->RemplitEnPlace(wMembre, pby, 8);
          }
          // (The nodes before this one had no member of that name: the
          // place is the walk's from the start node, the same for every
          // instance held so.)
          if (pstEnPlace != nullptr) {
            // The offset counts from pbyBase with the header already in it: a member found at
            // pbyBase + 40 is noted as 40, and must be added to the same base address when it is
            // used again.
            pstEnPlace->nOffset = static_cast<u32>(pby - pbyBase);
            pstEnPlace->wType = wMembre;
            pstEnPlace->bTrouve = true;
          }
          *pbEmpile = true;
          // The caller has to look at *pbEmpile before it takes this null for a missing member.
          return nullptr;
        }
        CVariable* pcl = CVariable::s_pclCreeVarTemp(pclMembre->clType, pby, nullptr, &pclMembre->clAttributs, 0);
        if (pcl == nullptr) return nullptr;
        if (bSection) {
          // The section index is a sum like the address: the member's own index, the node's share
          // and the element's share. Index 1 with shares of 4 and 2 asks for section 7 of the
          // instance.
          pcl->SetInfoEx(CKLClass::s_pclGetSectionInstance(
              m_pclInstance,
              pclMembre->nIndiceSection + pclNoeud->nGetOffsetSection() + pclInstanceMembre->nGetOffsetSection()));
        }
        // The variable lies over the instance's memory, so it is told which instance that is. The
        // other kinds have no instance to give.
        if (m_eGenre == GENRE_INSTANCE) pcl->SetInstance(m_pclInstance);
        pcl->SetNom(pclMembre->clNom.pszGet());
        return pcl;
      }
      default:
        // An element of another type does not answer for a member: this leaves the switch, and the
        // walk goes on with the next derived node.
        break;
    }
  }
  if (pclErreur != nullptr) {
    // The message names the holder's class, not the last class searched, so it reads the same
    // wherever the walk ended.
    pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_MEMBRE_COMPOSEE, pszNomClasse(dynamic_cast<CKLClass*>(m_pclClasse)),
                            clNom.pszGetNom());
  }
  return nullptr;
}

// Chooses between two ways to answer. A class with members or bases in its tables is searched by
// standard name, static members accepted; another class, and a holder of kind GENRE_OBJET_DINO,
// goes to the class's own lookup.
CGeneriqueObjet* CManipuleInstance::pclGetMembre(const wchar_t* pszNom, CVM* pclVM, CXError* pclErreur) {
  auto* pclClasse = dynamic_cast<CKLClass*>(m_pclClasse);
  if (pclClasse != nullptr && (pclClasse->nGetNbMembre() > 0 || pclClasse->nGetNbBase() > 0) &&
      m_eGenre != GENRE_OBJET_DINO) {
    CNomStandardPile clNom(pszNom != nullptr ? pszNom : L"");
    return pclGetMembre(clNom, pclErreur, 1, pclVM);
  }
  return __pclGetMembreSansTableau(pclClasse, pszNom, pclVM, pclErreur);
}

// Makes the same choice as pclGetMembre by written name, but reuses the standard form that the
// name already carries. The type test is exact: a name of any other type, even one derived from
// CNomStandardPile, goes through its written form again.
CGeneriqueObjet* CManipuleInstance::__pclGetMembreParNomEcrit(CKLClass* pclClasse, const CNomStandard& clNom,
                                                             CVM* pclVM, CXError* pclErreur, CSLevel* pclEntier4,
                                                             bool* pbEmpile, STMembreEnPlace* pstEnPlace) {
  // (The written form never null: pszGetNom reads an absent one as the
  // empty name, as the search by the written form does. The standard form
  // a CNomStandardPile holds, or maps now, is the mapping of that form that
  // the search by it would make into a name of its own. That search fills
  // an error only where one is given: none given, none filled, as the
  // error object that would have taken it goes unread.)
  if (typeid(clNom) == typeid(CNomStandardPile) && pclClasse != nullptr &&
      (pclClasse->nGetNbMembre() > 0 || pclClasse->nGetNbBase() > 0) && m_eGenre != GENRE_OBJET_DINO) {
    // This is the route that can push the value or note a place. The one below receives neither
    // pointer, so *pbEmpile and the place stay as the caller set them.
    return __pclGetMembre(clNom, pclErreur, 1, pclVM, pclEntier4, pbEmpile, pstEnPlace);
  }
  CXError clSansSuite(&gstMyModuleInfo0);
  return pclGetMembre(clNom.pszGetNom(), pclVM, pclErreur != nullptr ? pclErreur : &clSansSuite);
}

// The class receives the address of the members and resolves the name itself. An instance gets
// that address from s_byOperateurAdresse, the other kinds from m_pMemoire; with no class or no
// address the answer is null and the error is left unfilled.
CGeneriqueObjet* CManipuleInstance::__pclGetMembreSansTableau(CKLClass* pclClasse, const wchar_t* pszNom, CVM* pclVM,
                                                              CXError* pclErreur) {
  // A class that answers for its members itself.
  unsigned char* pbyMembres = m_eGenre == GENRE_INSTANCE ? CInstanceClasse::s_byOperateurAdresse(m_pclInstance)
                                                         : static_cast<unsigned char*>(m_pMemoire);
  if (pclClasse == nullptr || pbyMembres == nullptr) return nullptr;
  return pclClasse->pclGetMembre(pbyMembres, pszNom, pclVM, pclErreur);
}

// ---- Properties ------------------------------------------------------------------------------

CGeneriqueObjet* CManipuleInstance::pclConstruitPropriete(const CNomStandard& clNom, u64 nIdObjet, CXError* pclErreur,
                                                          bool* pbAucune) {
  // Remembers that some class knew the name, even if its element could not serve as a property.
  // *pbAucune is written just at the end of a full walk; the returns inside the loop leave it
  // alone, so the caller must set it to false beforehand.
  bool bElement = false;
  for (CKLManipClass* pclNoeud = pclNoeudDepart(*this); pclNoeud != nullptr; pclNoeud = pclNoeud->pclGetDerive()) {
    CKLClass* pclClasse = pclClasseNoeud(*this, pclNoeud);
    if (pclClasse == nullptr) break;
    CElementClasse* pclElement = pclClasse->pclCherchePropriete(clNom);
    if (pclElement == nullptr) continue;
    bElement = true;
    switch (pclElement->veGetType()) {
      case CElementClasse::PROPRIETE_INSTANCE: {
        auto* pclPropriete = static_cast<CProprieteClasseInstance*>(pclElement);
        // The node's cache holds the property as declared and, if there is one, its redefinition.
        CKLManipClass::STCachePropriete* pst = pclNoeud->pstGetPropriete(
            pclElement->vpszGetNomStandard(), pclPropriete->pclGetInfoPropriete(), pclPropriete->nGetIndice());
        // A class whose tree is not prepared: the property as declared.
        auto* pclDeclarante = dynamic_cast<CKLClass*>(pclPropriete->pclGetInfoPropriete()->pclProprietaire);
        const CAccesPropriete clLocal(pclPropriete->pclGetInfoPropriete(),
                                      pclDeclarante != nullptr ? pclDeclarante : pclClasse, pclNoeud);
        // Three cases in order: no cache entry takes the local description, a redefined entry its
        // redefinition, and the rest the declaration. The reference stays valid because clLocal
        // lives until the end of this case.
        const CAccesPropriete& clAcces = pst == nullptr ? clLocal : pst->bRedefinie ? pst->clRedefinie : pst->clDeclaree;
        // Inside its own accessor a property's name is the member.
        if (nIdObjet != kID_AUCUN && clAcces.pclGetDescription() != nullptr &&
            clAcces.pclGetDescription()->nIdCode == nIdObjet) {
          // This null is not a miss. pclGetProprieteOuMembre goes on to read the member of the
          // same name; building the property here would make the accessor call itself again.
          return nullptr;
        }
        if (m_eGenre != GENRE_INSTANCE) return nullptr;
        return new CObjetProprieteInstance(m_pclInstance, m_pclManipulateur, clAcces);
      }
      case CElementClasse::PROPRIETE_STATIQUE: {
        CInfoPropriete* pclPropriete = static_cast<CProprieteClasseStatique*>(pclElement)->pclGetInfoPropriete();
        // A static property is compared by its own code id, without the cache or a redefinition.
        // No test of the holder's kind follows, since the object is built on a class and needs no
        // instance.
        if (nIdObjet != kID_AUCUN && pclPropriete->nIdCode == nIdObjet) return nullptr;
        auto* pclProprietaire = dynamic_cast<CKLClass*>(pclPropriete->pclProprietaire);
        return new CObjetProprieteClasse(pclProprietaire != nullptr ? pclProprietaire : pclClasse, pclPropriete);
      }
      case CElementClasse::ASSOCIATION: {
        if (m_eGenre != GENRE_INSTANCE || m_pclInstance == nullptr) return nullptr;
        auto* pclAssociation = static_cast<CMembreClasseAssociation*>(pclElement);
        // The header size is not added separately here: the node's offset comes from
        // nGetOffsetEntete, whereas __pclGetMembre adds nGetOffset and the header size.
        unsigned char* pby = m_pclInstance->pbyGetInstanceUtilisateur() + pclNoeud->nGetOffsetEntete() +
                             pclAssociation->nGetOffset() +
                             static_cast<u32>(pclAssociation->vpclGetInfoMembre()->nOffset);
        auto* pclAssociee = static_cast<CInstanceClasse*>(CMemoireKL::s_pLitPointeur(pby));
        if (CInstanceClasse::s_eVerifieValidite(pclAssociee, 0, nullptr, pclErreur) !=
            CInstanceClasse::ETAT_UTILISABLE) {
          return nullptr;
        }
        CManipuleInstance clAssociee;
        clAssociee._SetInstanceClasse(pclAssociee, nullptr, REFERENCE_AUCUNE);
        // The code id goes along, so the own-accessor test also holds in the associated instance.
        // pbAucune does not, so the caller's flag stays false and no place is noted for a name
        // reached through an association.
        return clAssociee.pclConstruitPropriete(clNom, nIdObjet, pclErreur);
      }
      default:
        break;
    }
  }
  if (pbAucune != nullptr) *pbAucune = !bElement;
  if (pclErreur != nullptr) {
    // The class named is the one where the walk started, not the one where it ended.
    pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_PROPRIETE_INCONNUE,
                            pszNomClasse(pclClasseNoeud(*this, pclNoeudDepart(*this))), clNom.pszGetNom());
  }
  return nullptr;
}

// Tries the name as a property first and as a member second, so a property hides a member of the
// same name except inside its own accessor. Described classes use the element tables; the others
// are asked for a description of the property.
CGeneriqueObjet* CManipuleInstance::pclGetProprieteOuMembre(const CNomStandard& clNom, u64 nIdObjet,
                                                            CXError* pclErreur, signed char bErreur, CVM* pclVM,
                                                            CSLevel* pclEntier4, bool* pbEmpile,
                                                            STMembreEnPlace* pstEnPlace) {
  auto* pclClasse = dynamic_cast<CKLClass*>(m_pclClasse);
  if (bClasseDecrite(pclClasse) && m_eGenre != GENRE_OBJET_DINO) {
    bool bAucune = false;
    // No error is given here: a name that is not a property may still be a member, and a message
    // filled now would remain after the member was found.
    if (CGeneriqueObjet* pcl = pclConstruitPropriete(clNom, nIdObjet, nullptr, &bAucune)) return pcl;
    // (A property found inside its own accessor reads the member: that
    // answer depends on the code that asks, and is not given a place.)
    return __pclGetMembreParNomEcrit(pclClasse, clNom, pclVM, bErreur != 0 ? pclErreur : nullptr, pclEntier4,
                                     pbEmpile, bAucune ? pstEnPlace : nullptr);
  }
  if (m_eGenre == GENRE_INSTANCE && m_pclInstance != nullptr && pclClasse != nullptr) {
    u8 nAcces = accespoo::kPUBLIC, nLecture = accespoo::kPUBLIC, nEcriture = accespoo::kPUBLIC;
    auto* pclPropriete =
        dynamic_cast<CInfoPropriete*>(pclClasse->vpclGetPropriete(clNom, nAcces, nLecture, nEcriture, 0));
    if (pclPropriete != nullptr) {
      // The accessors are found in the code of the class that declares the
      // property.
      auto* pclDeclarante = dynamic_cast<CKLClass*>(pclPropriete->pclProprietaire);
      // Needed because the accessors are looked for in this class: an owner that is not a CKLClass
      // is replaced by the holder's class.
      if (pclDeclarante == nullptr) pclDeclarante = pclClasse;
      return new CObjetProprieteInstance(m_pclInstance, m_pclManipulateur,
                                         CAccesPropriete(pclPropriete, pclDeclarante));
    }
  }
  // Reached by undescribed classes and by GENRE_OBJET_DINO. No place is passed, so a value pushed
  // from here is looked up anew next time.
  return __pclGetMembreParNomEcrit(pclClasse, clNom, pclVM, bErreur != 0 ? pclErreur : nullptr, pclEntier4,
                                     pbEmpile);
}

// Finds the code of an accessor and may move the holder to the node that goes with it, so the
// caller should read the holder's node after this call, not before. The caches of the nodes are
// tried first, then the description of the class.
const CCodeInfo* CManipuleInstance::pclPrepareAppelPropriete(const CNomStandard& clNom, u32 nGenre,
                                                              signed char bSansRedefinition, CXError* pclErreur) {
  // The class comes from the instance itself. For any other kind it stays null, which skips both
  // searches and ends in the unknown property error.
  CKLClass* pclClasse = m_eGenre == GENRE_INSTANCE && m_pclInstance != nullptr ? m_pclInstance->pclGetClasse() : nullptr;
  CAccesPropriete* pclAcces = nullptr;
  // Declared at this level because pclAcces may point to it until the accessor is fetched at the
  // end.
  CAccesPropriete clAccesLocal;
  for (CKLManipClass* pclNoeud = pclNoeudDepart(*this); pclClasse != nullptr && pclNoeud != nullptr;
       pclNoeud = pclNoeud->pclGetDerive()) {
    // Unlike the other walks, this one has no fallback to the holder's class: a node without a
    // class ends it.
    if (pclNoeud->pclGetClasse() == nullptr) break;
    CKLManipClass::STCachePropriete* pst = pclNoeud->pstGetPropriete(clNom.pszGetNomStandard(), bSansRedefinition != 0);
    if (pst == nullptr) continue;
    // A non-zero bSansRedefinition keeps the declared property even when the entry has a
    // redefinition.
    pclAcces = bSansRedefinition == 0 && pst->bRedefinie ? &pst->clRedefinie : &pst->clDeclaree;
    // The node moves while m_pclClasse stays as it was. An access without a node changes nothing
    // in the holder.
    if (pclAcces->pclGetNoeud() != nullptr) m_pclManipulateur = pclAcces->pclGetNoeud();
    break;
  }
  if (pclAcces == nullptr && pclClasse != nullptr) {
    // A class whose tree is not prepared: through its description.
    u8 nAcces = accespoo::kPUBLIC, nLecture = accespoo::kPUBLIC, nEcriture = accespoo::kPUBLIC;
    auto* pclPropriete =
        dynamic_cast<CInfoPropriete*>(pclClasse->vpclGetPropriete(clNom, nAcces, nLecture, nEcriture, 0));
    if (pclPropriete != nullptr) {
      auto* pclDeclarante = dynamic_cast<CKLClass*>(pclPropriete->pclProprietaire);
      // This access is built without a node, so on this route the holder keeps its current one.
      clAccesLocal = CAccesPropriete(pclPropriete, pclDeclarante != nullptr ? pclDeclarante : pclClasse);
      pclAcces = &clAccesLocal;
    }
  }
  if (pclAcces == nullptr) {
    if (pclErreur != nullptr) {
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_PROPRIETE_INCONNUE, pszNomClasse(pclClasse), clNom.pszGetNom());
    }
    return nullptr;
  }
  // The property is known by now, but it may lack the accessor asked for. Every nGenre other than
  // the getter's is reported as a missing setter.
  const CCodeInfo* pclInfo = pclAcces->pclGetTraitement(nGenre);
  if (pclInfo == nullptr && pclErreur != nullptr) {
    pclErreur->SetUserError(&gstMyModuleInfo0,
                            nGenre == kGENRE_TRAITEMENT_GETTER ? ERR_VM_GETTER_SANS_CODE : ERR_VM_SETTER_SANS_CODE,
                            clNom.pszGetNom());
  }
  return pclInfo;
}

// ---- Methods ---------------------------------------------------------------------------------

CCodeInfo* CManipuleInstance::pclPrepareAppelMethodeGenerique(const CNomStandard& clNom, signed char bNonVirtuel,
                                                              CXError* pclErreur) {
  // Walks the search order for the code of a method and leaves the holder on the node that
  // supplied it, ready for the call. A caller that needs the earlier node or instance must save it
  // first.
  for (CKLManipClass* pclNoeud = pclNoeudDepart(*this); pclNoeud != nullptr; pclNoeud = pclNoeud->pclGetDerive()) {
    CKLClass* pclClasse = pclClasseNoeud(*this, pclNoeud);
    if (pclClasse == nullptr) break;
    CElementClasse* pclElement = pclClasse->pclChercheMethode(clNom);
    if (pclElement == nullptr) continue;
    switch (pclElement->veGetType()) {
      case CElementClasse::METHODE_INSTANCE: {
        auto* pclMethode = static_cast<CMethodeClasseInstance*>(pclElement);
        CKLManipClass* pclCode = nullptr;
        CCodeInfo* pcl = pclNoeud->pclGetMethodeGenerique(pclElement->vpszGetNomStandard(),
                                                          pclMethode->pclGetInfoMethode(), pclMethode->nGetIndice(),
                                                          bNonVirtuel != 0, &pclCode);
        // This continue acts on the loop, not on the switch: a method without code at this node is
        // no failure until the derived nodes have been tried.
        if (pcl == nullptr) continue;
        if (pclCode != nullptr) {
          // Node and class change together, so that later lookups on this holder start in the
          // class whose code is about to run.
          m_pclManipulateur = pclCode;
          m_pclClasse = pclCode->pclGetClasse();
        }
        return pcl;
      }
      case CElementClasse::ASSOCIATION: {
        if (m_eGenre != GENRE_INSTANCE || m_pclInstance == nullptr) return nullptr;
        auto* pclAssociation = static_cast<CMembreClasseAssociation*>(pclElement);
        unsigned char* pby = m_pclInstance->pbyGetInstanceUtilisateur() + pclNoeud->nGetOffsetEntete() +
                             pclAssociation->nGetOffset() +
                             static_cast<u32>(pclAssociation->vpclGetInfoMembre()->nOffset);
        auto* pclAssociee = static_cast<CInstanceClasse*>(CMemoireKL::s_pLitPointeur(pby));
        if (CInstanceClasse::s_eVerifieValidite(pclAssociee, 0, nullptr, pclErreur) !=
            CInstanceClasse::ETAT_UTILISABLE) {
          return nullptr;
        }
        // The holder is re-targeted to the associated instance.
        _SetInstanceClasse(pclAssociee, nullptr, REFERENCE_PROPRIETAIRE);
        // The search starts over with the same name, now along the search order of the associated
        // instance. The holder keeps its new target even if nothing is found there.
        return pclPrepareAppelMethodeGenerique(clNom, bNonVirtuel, pclErreur);
      }
      default:
        // The first element with this name settles the matter: one of another type, a static
        // method included, is an error here, whereas the member and property walks would go on.
        if (pclErreur != nullptr) {
          pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_METHODE_INCONNUE, pszNomClasse(pclClasse),
                                  clNom.pszGetNom());
        }
        return nullptr;
    }
  }
  if (pclErreur != nullptr) {
    pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_METHODE_INCONNUE,
                            pszNomClasse(pclClasseNoeud(*this, pclNoeudDepart(*this))), clNom.pszGetNom());
  }
  return nullptr;
}

// Answers with the description of a method and leaves the holder unchanged, unlike the overload
// that takes a standard name. A described class is asked for a kept answer, then searched; if that
// finds nothing, or the class is not described, its own _pclGetInfoMethode decides.
const CKLCommunClass::STInfoMethode* CManipuleInstance::pclPrepareAppelMethodeGenerique(const wchar_t* pszNom,
                                                                                        CXError* pclErreur) {
  const wchar_t* psz = pszNom != nullptr ? pszNom : L"";
  CKLClass* pclReelle =
      m_eGenre == GENRE_INSTANCE && m_pclInstance != nullptr ? m_pclInstance->pclGetClasse() : nullptr;
  if (bClasseDecrite(pclReelle)) {
    // The answer of the same call made before, else the method through the
    // search order; a virtual one by the most derived redefinition.
    CKLManipClass* pclDepart = pclNoeudDepart(*this);
    // The start node and the held class both steer the walk, so they belong to the key with the
    // name: the same name asked from another node may have another answer.
    const void* pTenue = pclGetClasse();
    if (const CKLCommunClass::STInfoMethode* pst = pclReelle->pstGetMethodeParNom(psz, pclDepart, pTenue)) return pst;
    const CKLCommunClass::STInfoMethode* pst = __pstChercheMethodeDecrite(psz, pclReelle, pclDepart);
    if (pst != nullptr) {
      // Just a method that was found is kept. A miss is searched again at the next call.
      pclReelle->GardeMethodeParNom(psz, pclDepart, pTenue, pst);
      return pst;
    }
  }
  const CKLClass* pclClasse = pclReelle;
  const CKLCommunClass::STInfoMethode* pst = pclClasse != nullptr ? pclClasse->_pclGetInfoMethode(psz) : nullptr;
  if (pst == nullptr && pclErreur != nullptr) {
    pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_METHODE_INCONNUE, psz,
                            pclClasse != nullptr ? pclClasse->clGetNom().pszGet() : L"");
  }
  return pst;
}

// Repeats the condition under which the lookup by written name uses the answers kept by the real
// class; the two tests must change together.
bool CManipuleInstance::bMethodeParNomGardable() const {
  return m_eGenre == GENRE_INSTANCE && m_pclInstance != nullptr && bClasseDecrite(m_pclInstance->pclGetClasse());
}

// The result points into the element's own call data and is not a copy, so it is good for as long
// as the class keeps that element. Null comes back without an error, and the caller decides what
// to report.
const CKLCommunClass::STInfoMethode* CManipuleInstance::__pstChercheMethodeDecrite(const wchar_t* psz,
                                                                                   CKLClass* pclReelle,
                                                                                   CKLManipClass* pclDepart) {
  {
    const CNomStandardPile clNom(psz);
    for (CKLManipClass* pclNoeud = pclDepart; pclNoeud != nullptr; pclNoeud = pclNoeud->pclGetDerive()) {
      CKLClass* pclClasse = pclClasseNoeud(*this, pclNoeud);
      if (pclClasse == nullptr) break;
      CElementClasse* pclElement = pclClasse->pclChercheMethode(clNom);
      if (pclElement == nullptr) continue;
      if (pclElement->veGetType() != CElementClasse::METHODE_INSTANCE &&
          pclElement->veGetType() != CElementClasse::METHODE_STATIQUE) {
        // No switch surrounds this break, so it ends the walk: a first match that is not a method,
        // such as an association, gives null.
        break;
      }
      // One cast serves both kinds of method, so it relies on the instance method element deriving
      // from the static one.
      auto* pclMethode = static_cast<CMethodeClasseStatique*>(pclElement);
      // Bit 0x80 of nAcces marks a virtual method: 0x81 leads to the second lookup, 0x01 goes
      // straight to the method found on the walk. If the real class gives no method for the name,
      // the one already found is used.
      if ((pclMethode->pclGetInfoMethode()->nAcces & 0x80) != 0) {
        // Virtual: the real class's own lookup answers its most derived
        // definition first.
        CElementClasse* pclRedefinie = pclReelle->pclChercheMethode(clNom);
        if (pclRedefinie != nullptr && (pclRedefinie->veGetType() == CElementClasse::METHODE_INSTANCE ||
                                        pclRedefinie->veGetType() == CElementClasse::METHODE_STATIQUE)) {
          return &static_cast<CMethodeClasseStatique*>(pclRedefinie)->stGetInfoAppel();
        }
      }
      return &pclMethode->stGetInfoAppel();
    }
  }
  return nullptr;
}

// With nBase at 0 or more, moves the holder to that ancestor before it asks for the constructor
// code. A negative nBase, or a holder without a node, stays on the current class. The move remains
// after the return, even when no code is found.
CCodeInfo* CManipuleInstance::pclGetCodeConstructeurMulti(int nBase, unsigned int nNbParametre, CVM* pclVM,
                                                          CXError* pclErreur) {
  if (nBase >= 0 && m_pclManipulateur != nullptr) {
    CKLManipClass* pclNoeud = m_pclManipulateur->pclGetManipAncetre(nBase);
    if (pclNoeud == nullptr) {
      // The holder has not been touched yet, so the class named here is still the one that lacks
      // the base.
      if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_PAS_CLASSE_BASE, pszGetNomClasse(), L"");
      return nullptr;
    }
    m_pclManipulateur = pclNoeud;
    m_pclClasse = pclNoeud->pclGetClasse();
  }
  CKLClass* pclClasse = pclClasseNoeud(*this, m_pclManipulateur);
  return pclClasse != nullptr ? pclClasse->pclGetInfoConstructorExecMulti(nNbParametre, pclVM) : nullptr;
}

// ---- Associated objects ---------------------------------------------------------------------

namespace {
// Null stands for "no associated object"; the callers turn it into a count of 0 and must not index
// the table in that case.
CTableauObjetAssocie* ptabAssocies(CInstanceClasse* pclInstance) {
  if (pclInstance == nullptr) return nullptr;
  // Asked only when the instance has the extension (no empty one made).
  for (CExtensionInstance* p = pclInstance->pclGetExtension(); p != nullptr; p = p->pclGetSuivant()) {
    if (p->vpclGetExtensionObjetAssocie() != nullptr) return pclInstance->pclGetTableauObjetAssocie();
  }
  return nullptr;
}
}  // namespace

void CManipuleInstance::EmpileObjetAssocieOccurrence(CSLevel* pclNiveau) {
  CTableauObjetAssocie* ptab = m_eGenre == GENRE_INSTANCE ? ptabAssocies(m_pclInstance) : nullptr;
  // The type goes in before the value, an i32 as in the direct push of __pclGetMembre. A holder
  // without an instance or a table pushes 0 and is no error.
  pclNiveau->SetTypeSimple(8, false);
  pclNiveau->Ecrit<i32>(ptab != nullptr ? ptab->nGetNbElement() : 0);
}

bool CManipuleInstance::bEmpileObjetAssocie(int nIndice, ObjetAssocie::EUnicite eUnicite, CSLevel* pclNiveau,
                                            CXError* pclErreur) {
  CTableauObjetAssocie* ptab = m_eGenre == GENRE_INSTANCE ? ptabAssocies(m_pclInstance) : nullptr;
  const int nNb = ptab != nullptr ? ptab->nGetNbElement() : 0;
  // Tested before the index and the uniqueness, so that ptab is known to be non-null when it is
  // indexed below.
  if (nNb == 0) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_SANS_OBJET_ASSOCIE);
    return false;
  }
  // Indexes start at 0: with three objects, 0 to 2 pass, while -1 and 3 are refused.
  if (nIndice < 0 || nIndice >= nNb) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_TABLEAU_INDICE, 1, nNb, nIndice);
    return false;
  }
  // Uniqueness concerns the whole table, not the index: with two objects, even index 0 is refused.
  if (eUnicite == ObjetAssocie::UNICITE_SEUL && nNb > 1) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_OBJET_ASSOCIE_MULTIPLE);
    return false;
  }
  CInstanceClasse* pcl = (*ptab)[nIndice];
  // The object goes into the slot with the root node of its real class, or with a null node if it
  // has no class.
  pclNiveau->EmpileObjetUtilisateur(pcl, pcl->pclGetClasse() != nullptr ? pcl->pclGetClasse()->pclGetManipulateur()
                                                                         : nullptr);
  return true;
}

// Builds a new array with one element for each associated object and leaves it in the slot.
// Without any such object the array has size 0, and no error is raised.
void CManipuleInstance::EmpileObjetAssocieTableau(CSLevel* pclNiveau, CVM* pclVM) {
  CTableauObjetAssocie* ptab = m_eGenre == GENRE_INSTANCE ? ptabAssocies(m_pclInstance) : nullptr;
  int nNb = ptab != nullptr ? ptab->nGetNbElement() : 0;
  auto* pclTableau = new CObjetTableau(CObjetTableau::ARRAY_EXPLICITE);
  // Set before the allocation, whose arguments give the size but not the type of the elements.
  pclTableau->SetTypeElement(CTypeCommun::TypeOBJ_PTR);
  pclTableau->bAllocDynamique(1, &nNb, CObjetTableau::ARRAY_EXPLICITE, nullptr, 1, pclVM, nullptr);
  for (int i = 0; i < nNb; ++i) {
    CInstanceClasse* pcl = (*ptab)[i];
    // An element is an instance pointer, a node pointer and a 4-byte options word, in that order.
    // With 8-byte pointers they lie at offsets 0, 8 and 16.
    unsigned char* pby = pclTableau->pbyGetAdresseStructure(i);
    CMemoireKL::s_EcritPointeur(pby, pcl);
    CMemoireKL::s_EcritPointeur(pby + sizeof(void*),
                                pcl->pclGetClasse() != nullptr ? pcl->pclGetClasse()->pclGetManipulateur() : nullptr);
    // The array's end releases its elements as full references (the
    // release of typed memory does not read the options word).
    const u32 nOptions = 0;
    std::memcpy(pby + 2 * sizeof(void*), &nOptions, sizeof nOptions);
    // Balances the release made when the array ends. Without it, that release would use up a
    // reference belonging to another holder, and the instance could be destroyed while still in
    // use.
    pcl->AjouteReference();
  }
  pclNiveau->SetTypeSimple(CTypeCommun::kTYPE_TABLEAU_DYN, true);
  pclNiveau->SetPointeur(pclTableau);
  pclTableau->vAddRef();  // the slot's reference
}

}  // namespace vj

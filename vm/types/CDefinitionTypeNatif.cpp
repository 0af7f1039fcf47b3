/*
 * Provides the shared definitions of native types and describes typed memory to a reflection
 * operation. Definitions are built on first request into a table indexed by base type code, under
 * one mutex, and handed out through their language object with a counted reference. The reflection
 * entry point switches on the masked type word and calls the operation's matching method, either
 * for the declared type or for the value found in memory. LibereTout empties the table, after
 * which a new request would build its entry again.
 */
#include "vm/types/CDefinitionTypeNatif.h"

#include <array>
#include <cstring>
#include <new>

#include "util/any/CAny.h"
#include "util/errors/ModuleInfo.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/arrays/CObjetConteneur.h"
#include "vm/classes/CKLClass.h"
#include "vm/components/CClasseDINO.h"
#include "vm/components/CObjetDINO.h"
#include "vm/types/CConteneurCommun.h"
#include "vm/objects/CObjetDefinitionType.h"
#include "vm/objects/COperationReflexion.h"
#include "vm/types/CMemoireKL.h"
#include "vm/types/CTypeCommun.h"
#include "vm/types/NomType.h"
#include "vm/types/TypeKelvish.h"
#include "vm/variables/CInstanceClasse.h"

namespace vj {

namespace {

// One flag per base type code: the codes that have a native definition.
constexpr std::array<bool, 160> s_tabTypeNatifDefinition() {
  // The table has 160 places but its highest true code is 151, so each code marked here fits the
  // cache of 152 entries. Codes left out, such as 15, 18 or 152, answer false.
  std::array<bool, 160> tab{};
  for (int n = 0; n <= 14; ++n) tab[n] = true;
  for (int n : {16, 17}) tab[n] = true;
  for (int n = 19; n <= 28; ++n) tab[n] = true;
  for (int n : {53, 54, 55, 61, 65, 70, 72, 81, 128, 129, 135, 136, 137, 150, 151}) tab[n] = true;
  tab[134] = true;
  return tab;
}
constexpr std::array<bool, 160> gbTypeNatifDefinition = s_tabTypeNatifDefinition();

// The cache of native definitions: the definition (its creation reference)
// and its language object (one reference), both null until first asked.
struct STEntreeCache {
  CDefinitionTypeNatif* pclDefinition = nullptr;
  CObjetDefinitionType* pclObjet = nullptr;
};
// Guards the whole table below; both the filling and the final release take it.
std::mutex gclMutexCache;
STEntreeCache gpclTabDefinitionTypeNatif[CDefinitionTypeNatif::kNB_ENTREES_CACHE];

constexpr u16 kTYPE_ANY = 31;
constexpr u16 kTYPE_STRUCT = 36;
constexpr u16 kTYPE_OBJ = 37;
// 4133 is 37 with bit 0x1000 set and 16421 is 37 with bit 0x4000; 4207 and 4132 are likewise 111
// and 36 with 0x1000. The masked type word keeps these bits, so each form needs its own case in
// the switch.
constexpr u16 kTYPE_OBJ_DYNAMIQUE = 4133;
constexpr u16 kTYPE_OBJ_POINTEUR = 16421;
constexpr u16 kTYPE_DINO = 111;
constexpr u16 kTYPE_DINO_DYNAMIQUE = 4207;
constexpr u16 kTYPE_CONTENEUR = 113;
constexpr u16 kTYPE_TABLEAU_DYNAMIQUE = 4130;
constexpr u16 kTYPE_ASSOCIATIF = 62;
constexpr u16 kTYPE_STRUCTURE_DYNAMIQUE = 4132;

// Null when the type has no structure or when its structure is not a class.
CKLClass* pclClasseDe(const CTypeCommun& clType) { return dynamic_cast<CKLClass*>(clType.pclGetTypeStructure()); }

}  // namespace

// ---- The definition ----------------------------------------------------------------------------------------

bool CDefinitionTypeNatif::s_bTypeNatifDefinition(int nCode) {
  // The bounds are tested before the table is read, so -1 or 160 simply answers false.
  return nCode >= 0 && nCode < static_cast<int>(gbTypeNatifDefinition.size()) && gbTypeNatifDefinition[nCode];
}

void CDefinitionTypeNatif::vAddRefType() { m_nRef.fetch_add(1, std::memory_order_relaxed); }

void CDefinitionTypeNatif::vReleaseType() {
  // The acquire-release order makes the writes of the threads that released earlier visible to the
  // one that deletes.
  if (m_nRef.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

const wchar_t* CDefinitionTypeNatif::vpszGetNom() const {
  // The name is built inside a const method that several threads may call, hence the once flag.
  // The pointer returned belongs to the definition and lives no longer than it.
  std::call_once(m_clNomFait, [this] { RemplitNomTypeKL(&m_clNom, static_cast<u16>(m_nCode), NCAU_AUCUN); });
  return m_clNom.pszGet();
}

int CDefinitionTypeNatif::vnGetTaille() const { return CTypeCommun::s_nGetTailleTable(static_cast<u16>(m_nCode)); }

int CDefinitionTypeNatif::vnGetTypeKelvish(signed char eModeCompat) const {
  return nTypeKelvish(m_nCode, eModeCompat, CInformationDLL::ms_dwOptions);
}

IObjetBase* CDefinitionTypeNatif::vpiGetObjetDefinition() {
  // Null before the cache links the object, and again after LibereTout has cut the link.
  return m_pclObjet != nullptr ? m_pclObjet->vpiGetObjetBase() : nullptr;
}

// ---- The cache ---------------------------------------------------------------------------------------------

void CMemoireKL::ConstruitDefinitionTypeNatif(CConstructeurDefinitionType& clConstructeur, const CTypeCommun& clType) {
  const int nCode = clType.nGetTypeBase();
  // A code of 152 or more leaves the constructor object without a definition.
  if (nCode >= CDefinitionTypeNatif::kNB_ENTREES_CACHE) return;
  CObjetDefinitionType* pclObjet = nullptr;
  {
    // The whole fill under the lock: a second thread finds the entry made.
    std::lock_guard<std::mutex> verrou(gclMutexCache);
    STEntreeCache& st = gpclTabDefinitionTypeNatif[nCode];
    if (st.pclObjet == nullptr) {
      auto* pclDefinition = new CDefinitionTypeNatif(nCode);
      CObjetDefinitionType* pclNouveau = CObjetDefinitionType::s_pclCree(pclDefinition);
      if (pclNouveau == nullptr) {
        // The creation reference is given back and the entry stays null, so the next request tries
        // again.
        pclDefinition->vReleaseType();
        return;
      }
      pclDefinition->m_pclObjet = pclNouveau;
      st.pclDefinition = pclDefinition;
      st.pclObjet = pclNouveau;
    }
    pclObjet = st.pclObjet;
    // The reference is taken while the lock is held: otherwise LibereTout in another thread could
    // release the object before SetDefinition uses it. The release at the end balances it.
    pclObjet->vAddRef();
  }
  clConstructeur.SetDefinition(pclObjet);
  pclObjet->vRelease();
}

void CMemoireKL::LibereTout() {
  std::lock_guard<std::mutex> verrou(gclMutexCache);
  for (STEntreeCache& st : gpclTabDefinitionTypeNatif) {
    if (st.pclObjet != nullptr) {
      // The object is detached before the cache gives up its reference, since other holders may
      // keep it alive.
      st.pclObjet->vDetache();
      st.pclObjet->vRelease();
    }
    if (st.pclDefinition != nullptr) {
      // The definition may also outlive the cache. Its link, which counts no reference, is cleared
      // so that it does not point to an object already released.
      st.pclDefinition->m_pclObjet = nullptr;
      st.pclDefinition->vReleaseType();
    }
    st = STEntreeCache();
  }
}

// ---- Reflection of typed memory ----------------------------------------------------------------------------

void CMemoireKL::OperationReflexion(COperationReflexion& clOperation, const void* pMemoire, const CTypeCommun& clType) {
  // A null pMemoire asks for a description of the declared type alone; otherwise it is the address
  // of the value, which for objects and containers is itself a pointer to follow.
  const u16 wType = clType.wGetTypeMasque();
  switch (wType) {
    case kTYPE_ANY: {
      if (pMemoire == nullptr) {
        clOperation.vOperationTypeNatif(clType);
        return;
      }
      // A dynamic value is described by what it holds: it goes into a
      // temporary slot, whose own reflection runs.
      const CAny& clValeur = *std::launder(reinterpret_cast<const CAny*>(pMemoire));
      CSLevel clNiveau;
      if (!clNiveau.bConvertTypeANY(&clValeur, clOperation.pclGetErreur())) {
        clOperation.vSetErreur();
      } else if (clNiveau.wGetTypeMasque() == kTYPE_ANY) {
        // A slot still of type 31 after the conversion has no concrete type to describe, so it
        // counts as an error like a failed conversion.
        clOperation.vSetErreur();
      } else {
        clNiveau.OperationReflexion(clOperation);
      }
      // The purge comes after the reflection, which works on the slot's content, and is reached
      // from all three branches.
      clNiveau.PurgeEtVide(clOperation.pclGetVM());
      return;
    }
    case kTYPE_STRUCT:
      clOperation.OperationStructure(pclClasseDe(clType));
      return;
    case kTYPE_OBJ:
    case kTYPE_OBJ_DYNAMIQUE:
    case kTYPE_OBJ_POINTEUR: {
      if (pMemoire == nullptr) {
        if (CKLClass* pcl = pclClasseDe(clType); pcl != nullptr) clOperation.OperationClasse(pcl);
        return;
      }
      auto* pclInstance = static_cast<CInstanceClasse*>(s_pLitPointeur(pMemoire));
      // An instance flagged as destroyed or in error is reported like a null pointer; either flag
      // is enough.
      if (pclInstance == nullptr ||
          (pclInstance->dwGetEtat() & (CInstanceClasse::kETAT_DETRUIT | CInstanceClasse::kETAT_ERREUR)) != 0) {
        clOperation.vObjetPasAlloue();
        return;
      }
      // The class comes from the instance, not from the declaration, so a variable declared with a
      // base class but holding a derived instance is described by the derived class.
      clOperation.OperationClasse(pclInstance->pclGetClasse());
      return;
    }
    case kTYPE_DINO:
    case kTYPE_DINO_DYNAMIQUE: {
      if (pMemoire == nullptr) {
        // The declared native class, when there is one.
        auto* pclClasse = dynamic_cast<CClasseDINOExec*>(clType.pclGetTypeStructure());
        if (pclClasse != nullptr) {
          clOperation.vOperationDINO(pclClasse);
        } else {
          clOperation.vObjetPasAlloue();
        }
        return;
      }
      auto* pclObjet = static_cast<CObjetDINO*>(s_pLitPointeur(pMemoire));
      // An object that exists but has no component behind it is also reported as not allocated.
      if (pclObjet == nullptr || pclObjet->vpiGetObjetComposante() == nullptr) {
        clOperation.vObjetPasAlloue();
        return;
      }
      clOperation.vOperationDINO(pclObjet->vpclGetClasseDINO());
      return;
    }
    case kTYPE_CONTENEUR:
      if (pMemoire == nullptr) {
        auto* pclDescription = dynamic_cast<CConteneurCommun*>(clType.pclGetTypeStructure());
        // A container without a description, or a null container pointer below, makes no call on
        // the operation.
        if (pclDescription != nullptr) clOperation.vOperationDescriptionConteneur(pclDescription);
        return;
      }
      if (auto* pclConteneur = static_cast<CObjetConteneur*>(s_pLitPointeur(pMemoire)); pclConteneur != nullptr) {
        clOperation.vOperationConteneur(pclConteneur);
      }
      return;
    case kTYPE_TABLEAU_DYNAMIQUE:
      // Three situations meet here: no memory describes the declared type, memory holding a null
      // pointer is not allocated, and memory holding a pointer is again described by its type.
      if (pMemoire != nullptr && s_pLitPointeur(pMemoire) == nullptr) {
        clOperation.vObjetPasAlloue();
      } else {
        clOperation.vOperationTypeNatif(clType);
      }
      return;
    case kTYPE_ASSOCIATIF:
      clOperation.vOperationTypeNatif(clType);
      return;
    case kTYPE_STRUCTURE_DYNAMIQUE:
      if (pMemoire != nullptr && s_pLitPointeur(pMemoire) == nullptr) {
        clOperation.vObjetPasAlloue();
      } else {
        clOperation.OperationStructure(pclClasseDe(clType));
      }
      return;
    default:
      // The test uses the base type code, not the masked word of the switch. A type without a
      // native definition makes no call at all.
      if (CDefinitionTypeNatif::s_bTypeNatifDefinition(clType.nGetTypeBase())) clOperation.vOperationTypeNatif(clType);
      return;
  }
}

}  // namespace vj

/*
 * Drives the writing and reading of a value and of the instances it refers to, leaving the format
 * itself to virtual methods. A visit first records the value's kind and address, then that kind
 * decides which method takes over. Instances met on the way are entered in a table, found again by
 * address when writing and by number when reading, and loops run through it while it grows. Class
 * descriptions have a similar table, with one of them current at a time. References taken during
 * the work are released at the end, by the entry point itself or by bTermine.
 */
#include "vm/serialise/CSerialise.h"

#include "include/IObjetComposante.h"

#include "util/any/CAny.h"

#include "util/errors/CXError.h"
#include "util/strings/StringCompare.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/arrays/CKLFilePile.h"
#include "vm/arrays/CKLListe.h"
#include "vm/arrays/CObjetAssociatif.h"
#include "vm/arrays/CObjetConteneur.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/classes/CKLClass.h"
#include "include/STKLFonction.h"
#include "vm/components/CClasseDINO.h"
#include "vm/components/CObjetDINO.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/objects/CGeneriqueObjet.h"
#include "vm/objects/CObjetStructureDynamique.h"
#include "vm/types/CMemoireKL.h"
#include "vm/variables/CInstanceClasse.h"

namespace vj {

namespace {

// Gives null for a null description as well as for one that is not a CKLClass; callers rely on
// that to refuse it.
CKLClass* pclClasseKL(CBaseTypeStructure* pcl) { return dynamic_cast<CKLClass*>(pcl); }

}  // namespace

// m_pclVMParcours starts as the same machine as m_pclVM, but is set to null once the references
// have been released.
CSerialise::CSerialise(int nOptions, CVM* pclVM, CXError* pclErreur)
    : m_nOptions(nOptions), m_pclVM(pclVM), m_pclErreur(pclErreur), m_pclVMParcours(pclVM) {}

CSerialise::~CSerialise() = default;

// ---- Visits -------------------------------------------------------------------------------------------------

int CSerialise::veTableau(CObjetTableau* pcl) {
  // A visit just notes what the value is; nothing is written or read until __eSerialiseValeur or
  // __eDeserialiseValeur uses the note.
  if (pcl == nullptr) return VUE_REFUSEE;
  m_eValeur = VALEUR_TABLEAU;
  m_pValeur = pcl;
  return VUE_FAITE;
}

// A fixed array is refused whatever its content, and the recorded kind stays VALEUR_AUCUNE after
// the reset in __eVisite.
int CSerialise::veTableauFixe(const CKLCommunArray*, unsigned char*) {
  if (m_pclErreur != nullptr) m_pclErreur->SetUserError(&gstMyModuleInfo0, kERREUR_TABLEAU_FIXE);
  return VUE_REFUSEE;
}

int CSerialise::veTableauAssociatif(CObjetAssociatif* pcl) {
  if (pcl == nullptr) return VUE_REFUSEE;
  m_eValeur = VALEUR_ASSOCIATIF;
  m_pValeur = pcl;
  return VUE_FAITE;
}

int CSerialise::veObjetStructureStatique(unsigned char* pby, CBaseTypeStructure* pclClasse) {
  // The address alone does not say how the bytes are laid out, so a structure without a usable
  // class is refused. m_pclClasseValeur has a meaning only together with
  // VALEUR_STRUCTURE_STATIQUE: the other visits leave it as it was.
  if (pby == nullptr || pclClasseKL(pclClasse) == nullptr) return VUE_REFUSEE;
  m_eValeur = VALEUR_STRUCTURE_STATIQUE;
  m_pValeur = pby;
  m_pclClasseValeur = pclClasse;
  return VUE_FAITE;
}

int CSerialise::veFile(CKLFile* pcl) {
  m_eValeur = VALEUR_CONTENEUR;
  // The conversion to CObjetConteneur must come before the address is stored as void*, because the
  // dispatch casts it back to exactly that type. Storing the CKLFile address directly would be
  // wrong if the base does not start at offset 0. The stack and the list follow the same rule.
  m_pValeur = static_cast<CObjetConteneur*>(pcl);
  return pcl != nullptr ? VUE_FAITE : VUE_REFUSEE;
}

int CSerialise::vePile(CKLPile* pcl) {
  m_eValeur = VALEUR_CONTENEUR;
  m_pValeur = static_cast<CObjetConteneur*>(pcl);
  return pcl != nullptr ? VUE_FAITE : VUE_REFUSEE;
}

int CSerialise::veListe(CKLListe* pcl) {
  m_eValeur = VALEUR_CONTENEUR;
  m_pValeur = static_cast<CObjetConteneur*>(pcl);
  return pcl != nullptr ? VUE_FAITE : VUE_REFUSEE;
}

int CSerialise::_veObjetClasse(CInstanceClasse* pcl) {
  if (pcl == nullptr) return VUE_REFUSEE;
  m_eValeur = VALEUR_CLASSE;
  // Stored and later read back as CInstanceClasse*, so the round trip through void* keeps the
  // address valid.
  m_pValeur = pcl;
  return VUE_FAITE;
}

int CSerialise::_veObjetDINO(CObjetDINO* pcl) {
  if (pcl == nullptr) return VUE_REFUSEE;
  m_eValeur = VALEUR_DINO;
  m_pValeur = pcl;
  return VUE_FAITE;
}

int CSerialise::_veObjetStructureDynamique(CObjetStructureDynamique* pcl) {
  if (pcl == nullptr) return VUE_REFUSEE;
  m_eValeur = VALEUR_STRUCTURE_DYNAMIQUE;
  m_pValeur = pcl;
  return VUE_FAITE;
}

int CSerialise::__eVisite(CGeneriqueObjet* pclObjet) {
  // Clearing first means that a visit which records nothing cannot leave the previous value to be
  // processed again.
  m_eValeur = VALEUR_AUCUNE;
  m_pValeur = nullptr;
  if (pclObjet == nullptr) return VUE_REFUSEE;
  return pclObjet->veConstruitGenerique(this, m_pclVM, m_pclErreur);
}

int CSerialise::__eVisite(const CSLevel* pclNiveau) {
  // Same reset as for an object; the level is then asked to present its content to this visitor.
  m_eValeur = VALEUR_AUCUNE;
  m_pValeur = nullptr;
  if (pclNiveau == nullptr) return VUE_REFUSEE;
  return const_cast<CSLevel*>(pclNiveau)->eConstruitGenerique(this, m_pclVM, m_pclErreur);
}

// Sends the recorded value to its own writing method, passing this object so that the value can
// call back into it. The result is a kVE_ status, not a boolean.
u32 CSerialise::__eSerialiseValeur(unsigned int nOptions) {
  const int n = static_cast<int>(nOptions);
  switch (m_eValeur) {
    case VALEUR_TABLEAU: return static_cast<CObjetTableau*>(m_pValeur)->veSerialise_USC(this, n);
    case VALEUR_ASSOCIATIF: return static_cast<CObjetAssociatif*>(m_pValeur)->veSerialise_USC(this, n);
    case VALEUR_CONTENEUR: return static_cast<CObjetConteneur*>(m_pValeur)->veSerialise_USC(this, n);
    case VALEUR_CLASSE:
      return static_cast<u32>(static_cast<CInstanceClasse*>(m_pValeur)->veSerialise_USC(this, n));
    case VALEUR_STRUCTURE_DYNAMIQUE:
      return static_cast<u32>(static_cast<CObjetStructureDynamique*>(m_pValeur)->veSerialise_USC(this, n));
    case VALEUR_DINO: return static_cast<u32>(static_cast<CObjetDINO*>(m_pValeur)->veSerialise_USC(this, n));
    case VALEUR_STRUCTURE_STATIQUE: {
      // A static structure is bare memory with no object to call, so it is entered in the instance
      // table here and written later from there.
      CSerialiseInstance* pcl = _pclSerialiseInstance(m_pValeur, m_pclClasseValeur, n);
      if (pcl == nullptr) return kVE_ECHEC;
      // An entry found again already has its memory attached and is left alone.
      if (!pcl->bDesigne()) pcl->SetInstanceStructureStatique(m_pValeur, m_pclClasseValeur);
      return kVE_FAIT;
    }
    default: return kVE_NON_SUPPORTE;
  }
}

// Reading counterpart of __eSerialiseValeur: the destination recorded by the visit takes itself in
// charge, and the same kinds are covered.
u32 CSerialise::__eDeserialiseValeur() {
  switch (m_eValeur) {
    case VALEUR_TABLEAU: return static_cast<CObjetTableau*>(m_pValeur)->veDeserialise_USC(this);
    case VALEUR_ASSOCIATIF: return static_cast<CObjetAssociatif*>(m_pValeur)->veDeserialise_USC(this);
    case VALEUR_CONTENEUR: return static_cast<CObjetConteneur*>(m_pValeur)->veDeserialise_USC(this);
    case VALEUR_CLASSE: return static_cast<u32>(static_cast<CInstanceClasse*>(m_pValeur)->veDeserialise_USC(this));
    case VALEUR_STRUCTURE_DYNAMIQUE:
      return static_cast<u32>(static_cast<CObjetStructureDynamique*>(m_pValeur)->veDeserialise_USC(this));
    case VALEUR_DINO: return static_cast<u32>(static_cast<CObjetDINO*>(m_pValeur)->veDeserialise_USC(this));
    case VALEUR_STRUCTURE_STATIQUE: {
      // A root static structure takes number 0, so a reference to number 0 met in the stream leads
      // back to this entry.
      CSerialiseInstance* pcl =
          _pclDeserialiseInstance(0, CSerialiseInstance::INSTANCE_STRUCTURE_STATIQUE, m_pclClasseValeur);
      if (pcl == nullptr) return kVE_ECHEC;
      // The memory is attached before the instance loop starts: that loop allocates dynamic
      // structures but expects a static one to have its memory already.
      pcl->SetInstanceStructureStatique(m_pValeur, m_pclClasseValeur);
      return kVE_FAIT;
    }
    default: return kVE_NON_SUPPORTE;
  }
}

// ---- Entry points -------------------------------------------------------------------------------------------

bool CSerialise::bSerialise(CGeneriqueObjet* pclObjet) {
  // The order is fixed: visit, register or write the root value, then write the instances.
  // References are still held on return, whatever the result; bTermine releases them.
  if (__eVisite(pclObjet) != VUE_FAITE) return false;
  if (__eSerialiseValeur(kOPTION_RACINE) != kVE_FAIT) return false;
  return __vbSerialiseInstance();
}

bool CSerialise::bSerialise(const CSLevel* pclNiveau, CGeneriqueObjet* pclDestination) {
  bool bResultat = false;
  if (__eVisite(pclNiveau) != VUE_FAITE) {
    if (m_pclErreur != nullptr) m_pclErreur->SetUserError(&gstMyModuleInfo0, kERREUR_VISITE);
  } else {
    // The chain stops at the first failure, so pclDestination receives the result only when the
    // value and its instances were written.
    bResultat = __eSerialiseValeur(kOPTION_RACINE) == kVE_FAIT && __vbSerialiseInstance() &&
                vbRecupere(pclDestination, m_pclVM, m_pclErreur);
  }
  // Runs after failures too, since instances may already hold references. A failed release turns a
  // success into a failure.
  if (!__bLibereReferences()) bResultat = false;
  m_pclVMParcours = nullptr;
  return bResultat;
}

bool CSerialise::bDeserialise(CGeneriqueObjet* pclObjet) {
  bool bResultat = false;
  // The object is both the visited value and the destination. _vbDeserialiseInstance then fills
  // the instances that reading the root has put in the table.
  if (__eVisite(pclObjet) == VUE_FAITE && __eDeserialiseValeur() == kVE_FAIT) bResultat = _vbDeserialiseInstance();
  if (!__bLibereReferences()) bResultat = false;
  m_pclVMParcours = nullptr;
  return bResultat;
}

bool CSerialise::bDeserialise(const CSLevel* pclNiveau, CGeneriqueObjet* pclSource) {
  bool bResultat = false;
  // The source has to be in place before the destination is visited and read. If it is refused,
  // the visit is skipped but the closing steps below still run.
  if (vbRenseigne(pclSource, m_pclVM, m_pclErreur)) {
    if (__eVisite(pclNiveau) != VUE_FAITE) {
      if (m_pclErreur != nullptr) m_pclErreur->SetUserError(&gstMyModuleInfo0, kERREUR_VISITE);
    } else if (__eDeserialiseValeur() == kVE_FAIT) {
      bResultat = _vbDeserialiseInstance();
    }
  }
  if (!__bLibereReferences()) bResultat = false;
  m_pclVMParcours = nullptr;
  return bResultat;
}

// Performs the closing steps that the other entry points do themselves, for use after bSerialise
// on an object.
bool CSerialise::bTermine() {
  const bool b = __bLibereReferences();
  m_pclVMParcours = nullptr;
  return b;
}

bool CSerialise::__bLibereReferences() {
  bool b = true;
  for (auto& pcl : m_tabInstance) {
    // Goes on after a failure, so that one instance that cannot be released does not keep the
    // later ones held.
    if (!pcl->bLibereReferenceInstance(m_pclVM)) b = false;
  }
  return b;
}

// ---- The instance table -------------------------------------------------------------------------------------

CManipuleInstance* CSerialise::pclSerialiseInstance(const void* pInstance, CBaseTypeStructure* pclClasse, int nOptions) {
  return _pclSerialiseInstance(pInstance, pclClasse, nOptions);
}

CSerialiseInstance* CSerialise::_pclSerialiseInstance(const void* pInstance, CBaseTypeStructure* pclClasse,
                                                      int nOptions) {
  // Several entries may share one address. If structure A begins with a structure B, both start at
  // the same place: looking up B passes over A's entry because the class differs, and B gets an
  // entry of its own.
  auto [itDebut, itFin] = m_tabIndexAdresse.equal_range(pInstance);
  for (auto it = itDebut; it != itFin; ++it) {
    CSerialiseInstance* pcl = m_tabInstance[it->second].get();
    // A structure nested at the start of another shares its address.
    if (pcl->eGetTypeInstance() == CSerialiseInstance::INSTANCE_STRUCTURE_STATIQUE &&
        pcl->pclGetClasseInstance() != pclClasse) {
      continue;
    }
    // The same instance is met a second time, and __vbReutiliseInstance decides whether that is
    // accepted. On refusal the null result makes the caller fail.
    return __vbReutiliseInstance() ? pcl : nullptr;
  }
  // When writing, an instance's number is its position in the table: the first is 0, the next 1.
  const std::size_t n = m_tabInstance.size();
  // Entries are held by unique_ptr, so pointers to them stay valid when the vector grows during a
  // recursive registration.
  m_tabInstance.push_back(std::make_unique<CSerialiseInstance>(static_cast<u32>(n), (nOptions & 16) != 0));
  m_tabIndexAdresse.emplace(pInstance, n);
  return m_tabInstance.back().get();
}

CManipuleInstance* CSerialise::pclDeserialiseInstance(int nNumero, int nGenre, CBaseTypeStructure* pclClasse) {
  return _pclDeserialiseInstance(static_cast<u32>(nNumero), static_cast<CSerialiseInstance::ETypeInstance>(nGenre),
                                 pclClasse);
}

// Finds or creates the entry of a stream number. Numbers can arrive in a different order from
// table positions, hence the separate index. An entry found may be of another kind than eType,
// which callers have to check.
CSerialiseInstance* CSerialise::_pclDeserialiseInstance(u32 nNumero, CSerialiseInstance::ETypeInstance eType,
                                                        CBaseTypeStructure* pclClasse) {
  auto it = m_tabIndexNumero.find(nNumero);
  if (it != m_tabIndexNumero.end()) return m_tabInstance[it->second].get();
  const std::size_t n = m_tabInstance.size();
  m_tabInstance.push_back(std::make_unique<CSerialiseInstance>(nNumero, false));
  m_tabInstance.back()->SetTypeInstance(eType, pclClasse);
  m_tabIndexNumero.emplace(nNumero, n);
  return m_tabInstance.back().get();
}

CSerialiseInstance* CSerialise::_pclSerialiseStructureDynamique(CObjetStructureDynamique* pclStructure) {
  if (pclStructure == nullptr) return nullptr;
  // The key is the address of the structure's memory, not of the object that owns it, so the
  // lookup compares like with like when memory is registered directly.
  CSerialiseInstance* pcl = _pclSerialiseInstance(pclStructure->pbyGetMemoire(), pclStructure->pclGetClasse(), 0);
  if (pcl != nullptr && !pcl->bDesigne()) pcl->SetObjetStructureDynamique(pclStructure);
  return pcl;
}

CSerialiseInstance* CSerialise::_pclSerialiseStructureStatique(const unsigned char* pbyMemoire, CKLClass* pclClasse) {
  CSerialiseInstance* pcl = _pclSerialiseInstance(pbyMemoire, pclClasse, 0);
  // Null means that a repeated instance was refused; an entry already attached must not be
  // attached again.
  if (pcl != nullptr && !pcl->bDesigne()) {
    pcl->SetInstanceStructureStatique(const_cast<unsigned char*>(pbyMemoire), pclClasse);
  }
  return pcl;
}

// Connects a place in memory to a numbered instance that may not exist yet. A reference slot is
// emptied first, then either filled at once when the instance is known or put on the instance's
// waiting list. Null means refusal.
CSerialiseInstance* CSerialise::pclDeserialiseInstanceDynamique(unsigned char* pbyAdresse,
                                                                STAdresseInstance::ETypeAdresse eAdresse, u32 nNumero,
                                                                CSerialiseInstance::ETypeInstance eType,
                                                                CBaseTypeStructure* pclClasse,
                                                                ISourceAssociation* piSource) {
  // Emptied before the number is even looked up, so a refusal further down leaves an empty slot
  // and not a reference to the old object.
  if (eAdresse == STAdresseInstance::ADRESSE_REFERENCE) {
    switch (eType) {
      case CSerialiseInstance::INSTANCE_STRUCTURE_DYNAMIQUE:
        CSerialiseInstance::s_VideReference(pbyAdresse, CTypeCommun::kTYPE_STRUCTURE_DYN, piSource, m_pclVM);
        break;
      case CSerialiseInstance::INSTANCE_CLASSE:
        CSerialiseInstance::s_VideReference(pbyAdresse, 37, piSource, m_pclVM);
        break;
      case CSerialiseInstance::INSTANCE_DINO: {
        auto* pcl = static_cast<CObjetDINO*>(CMemoireKL::s_pLitPointeur(pbyAdresse));
        // The slot is cleared before the release, so code run by the release cannot reach the
        // object through it.
        CMemoireKL::s_EcritPointeur(pbyAdresse, nullptr);
        if (pcl != nullptr) pcl->LibereReference(m_pclVM);
        break;
      }
      // The remaining kinds, static structures among them, cannot be held by reference.
      default: return nullptr;
    }
  }
  CSerialiseInstance* pcl = _pclDeserialiseInstance(nNumero, eType, pclClasse);
  // A number stands for one instance of one kind: a reference of another
  // kind to it is damaged data (its slot could not hold that instance).
  if (pcl->eGetTypeInstance() != eType) return nullptr;
  // The instance already exists, so the request can be settled now. For ADRESSE_ANY nothing is
  // stored here and the caller takes the value from the entry.
  if (pcl->bDesigne()) {
    switch (eAdresse) {
      case STAdresseInstance::ADRESSE_CREE: return nullptr;  // the number is taken
      case STAdresseInstance::ADRESSE_ANY: return pcl;
      default: break;
    }
    switch (eType) {
      case CSerialiseInstance::INSTANCE_STRUCTURE_DYNAMIQUE: {
        CObjetStructureDynamique* pclStructure = pcl->pclGetStructure();
        if (pclStructure == nullptr) return nullptr;
        // The slot becomes one more holder of the structure, so the count goes up before the
        // address is stored.
        pclStructure->vAddRef();
        CMemoireKL::s_EcritPointeur(pbyAdresse, pclStructure);
        return pcl;
      }
      case CSerialiseInstance::INSTANCE_DINO: {
        CObjetDINO* pclObjet = pcl->pclGetObjetDINO();
        if (pclObjet == nullptr) return nullptr;
        pclObjet->vAddRef();
        CMemoireKL::s_EcritPointeur(pbyAdresse, pclObjet);
        return pcl;
      }
      case CSerialiseInstance::INSTANCE_CLASSE:
        // The slot's declared class must accept the instance's real class; otherwise the slot
        // would hold an object of an unexpected type.
        if (pcl->pclGetInstance() == nullptr ||
            !CSerialiseInstance::s_bClasseAdmise(pcl->pclGetInstance()->pclGetClasse(), pclClasse)) {
          return nullptr;
        }
        CSerialiseInstance::s_ReferenceDirecte(pbyAdresse, pcl->pclGetInstance(), piSource, m_pclVM);
        return pcl;
      default: return nullptr;
    }
  }
  // Memory let go of before the instance is built cannot wait for it.
  if (m_nLectureTemporaire > 0 && eAdresse != STAdresseInstance::ADRESSE_CREE) return nullptr;
  // No object exists yet for this number, so the address is recorded with what is needed to fill
  // it: its kind, its class and its association source.
  pcl->AjouteAdresse({pbyAdresse, eAdresse, pclClasse, piSource});
  return pcl;
}

bool CSerialise::_bDeserialiseInstanceStructure(u32 nNumero, unsigned char* pbyMemoire, signed char bDynamique,
                                                CKLClass* pclClasse) {
  // A dynamic structure is reached through a reference that may wait for its instance, whereas a
  // static one lives in pbyMemoire itself and is attached immediately.
  if (bDynamique != 0) {
    return pclDeserialiseInstanceDynamique(pbyMemoire, STAdresseInstance::ADRESSE_REFERENCE, nNumero,
                                           CSerialiseInstance::INSTANCE_STRUCTURE_DYNAMIQUE, pclClasse,
                                           nullptr) != nullptr;
  }
  CSerialiseInstance* pcl =
      _pclDeserialiseInstance(nNumero, CSerialiseInstance::INSTANCE_STRUCTURE_STATIQUE, pclClasse);
  // The number may already belong to an instance of another kind, met earlier in the stream.
  if (pcl->eGetTypeInstance() != CSerialiseInstance::INSTANCE_STRUCTURE_STATIQUE) return false;
  if (pcl->bDesigne() || m_nLectureTemporaire > 0) return false;  // one lasting memory per static structure
  pcl->SetInstanceStructureStatique(pbyMemoire, pclClasse);
  return true;
}

bool CSerialise::_bDeserialiseInstanceClasse(u32 nNumero, unsigned char* pbyMemoire, CKLClass* pclClasse,
                                             ISourceAssociation* piSource) {
  // pbyMemoire is a reference slot: it is emptied, then filled or queued, and true covers both
  // outcomes.
  return pclDeserialiseInstanceDynamique(pbyMemoire, STAdresseInstance::ADRESSE_REFERENCE, nNumero,
                                         CSerialiseInstance::INSTANCE_CLASSE, pclClasse, piSource) != nullptr;
}

// ---- Writing the instances ----------------------------------------------------------------------------------

bool CSerialise::_bSerialiseTouteInstance() {
  // Members may register new instances meanwhile: the count is read again.
  for (m_nInstanceCourante = 0; m_nInstanceCourante < nGetNbInstance(); ++m_nInstanceCourante) {
    // If instance 0 registers two others while being written, the count goes from 1 to 3 and the
    // loop continues with 1 and 2. Access is by position because the vector may have been
    // reallocated in between.
    if (!__bSerialiseInstance(m_tabInstance[static_cast<std::size_t>(m_nInstanceCourante)].get())) return false;
  }
  return true;
}

bool CSerialise::_bSerialiseInstanceRacine() {
  // Having no root entry counts as success with nothing written. Instances after the first are
  // left to _bSerialiseTouteInstance.
  if (m_tabInstance.empty() || !m_tabInstance.front()->bRacine()) return true;
  m_nInstanceCourante = 0;
  return __bSerialiseInstance(m_tabInstance.front().get());
}

// Finds the class and memory of an entry according to its kind, then hands them to the format's
// writing method. A class or component entry without an object is skipped as a success.
bool CSerialise::__bSerialiseInstance(CSerialiseInstance* pcl) {
  switch (pcl->eGetTypeInstance()) {
    case CSerialiseInstance::INSTANCE_STRUCTURE_STATIQUE:
      return _vbSerialiseInstance(pclClasseKL(pcl->pclGetClasseInstance()),
                                  static_cast<const unsigned char*>(pcl->pGetMemoire()));
    case CSerialiseInstance::INSTANCE_STRUCTURE_DYNAMIQUE: {
      CObjetStructureDynamique* pclStructure = pcl->pclGetStructure();
      return _vbSerialiseInstance(pclClasseKL(pcl->pclGetClasseInstance()),
                                  pclStructure != nullptr ? pclStructure->pbyGetMemoire() : nullptr);
    }
    case CSerialiseInstance::INSTANCE_CLASSE: {
      CInstanceClasse* pclInstance = pcl->pclGetInstance();
      if (pclInstance == nullptr) return true;
      // The class is asked of the object and not of the table entry, so an instance of a derived
      // class is written with its own members.
      return _vbSerialiseInstance(pclInstance->pclGetClasse(), pclInstance->pbyGetMembres());
    }
    case CSerialiseInstance::INSTANCE_DINO: {
      CObjetDINO* pclObjet = pcl->pclGetObjetDINO();
      if (pclObjet == nullptr) return true;
      return _vbSerialiseInstance(pclObjet->vpclGetClasseDINO(), pclObjet);
    }
    default: return true;
  }
}

bool CSerialise::_vbSerialiseInstance(CKLClass* pclClasse, const unsigned char* pby) {
  // Reached when the entry has no class or one that is not a CKLClass; the write then fails as a
  // whole.
  if (pclClasse == nullptr) return false;
  return pclClasse->bFonctionSerialise(this, pby, CSerialiseClasse::kMODE_TOUS);
}

bool CSerialise::_vbSerialiseInstance(CClasseDINOExec* pclClasse, CObjetDINO* pclObjet) {
  if (pclClasse == nullptr) return false;
  // The object is passed instead of a memory address, because the component class works on the
  // object itself.
  return pclClasse->bFonctionSerialise(this, pclObjet, kMODE_INSTANCE_DINO);
}

// ---- The instance loop of reading ---------------------------------------------------------------------------

bool CSerialise::_vbDeserialiseInstance() {
  // Each turn asks the format for what comes next for entry i. Status 2 means the instance was
  // there and has been filled, so i advances; 0 stops with a failure; another value keeps i, and
  // the same entry is tried again on the next turn.
  int i = 0;
  // The count is read again on each turn, because filling an instance can add entries for those it
  // refers to.
  while (i < nGetNbInstance()) {
    CSerialiseInstance* pcl = m_tabInstance[static_cast<std::size_t>(i)].get();
    const int nNumero = static_cast<int>(pcl->nGetNumero());
    int e = 0;
    switch (pcl->eGetTypeInstance()) {
      case CSerialiseInstance::INSTANCE_CLASSE: {
        CKLClass* pclClasse = nullptr;
        // The recorded class is passed as the expected one, and pclClasse receives the class to
        // create.
        e = veGetClasseInstanceSuivante(pclClasse, nNumero, pclClasseKL(pcl->pclGetClasseInstance()));
        if (e != 2) break;
        // An instance that is already attached, such as the object given by the caller, is filled
        // in place; otherwise one is allocated.
        if (!pcl->bDesigne() && !pcl->bAlloueInstanceClasse(pclClasse, m_pclVM, m_pclErreur)) return false;
        CInstanceClasse* pclInstance = pcl->pclGetInstance();
        if (pclInstance == nullptr) return false;
        // Reading follows the real class of the instance, which for an attached object need not be
        // the one returned in pclClasse.
        if (!pclInstance->pclGetClasse()->bFonctionDeserialise(this, pclInstance->pbyGetMembres(), pclInstance)) {
          return false;
        }
        break;
      }
      case CSerialiseInstance::INSTANCE_DINO: {
        CClasseDINOExec* pclClasse = nullptr;
        e = veGetClasseDINOInstanceSuivante(pclClasse, nNumero);
        if (e != 2) break;
        // An object is created if the entry has none. The class is still needed afterwards even
        // when the object existed, hence the null test on the next line.
        if (pcl->pclGetObjetDINO() == nullptr && !pcl->bAlloueObjetDINO(pclClasse, m_pclVM, m_pclErreur)) return false;
        if (pclClasse == nullptr || !pclClasse->bFonctionDeserialise(this, pcl->pclGetObjetDINO(), 0)) return false;
        break;
      }
      case CSerialiseInstance::INSTANCE_STRUCTURE_STATIQUE:
      case CSerialiseInstance::INSTANCE_STRUCTURE_DYNAMIQUE: {
        e = veLitEnteteStructureInstanceSuivante(nNumero);
        if (e != 2) break;
        // A static structure without memory is not allocated here; its memory has to be attached
        // beforehand.
        if (pcl->eGetTypeInstance() == CSerialiseInstance::INSTANCE_STRUCTURE_DYNAMIQUE && !pcl->bDesigne() &&
            !pcl->bAlloueObjetStructureDynamique(m_pclVM, m_pclErreur)) {
          return false;
        }
        // A dynamic structure owns its memory through its object; for a static one the entry holds
        // the address directly.
        auto* pbyMemoire = static_cast<unsigned char*>(
            pcl->pclGetStructure() != nullptr ? pcl->pclGetStructure()->pbyGetMemoire() : pcl->pGetMemoire());
        CKLClass* pclClasse = pclClasseKL(pcl->pclGetClasseInstance());
        if (pclClasse == nullptr || !pclClasse->bFonctionDeserialise(this, pbyMemoire, nullptr)) return false;
        break;
      }
      default: return false;
    }
    if (e == 0) return false;
    // Leaving the switch early with a status other than 2 also arrives here, so the after-instance
    // step runs even when i does not move.
    if (e == 2) ++i;
    if (!vbApresDeserialiseInstance()) return false;
  }
  return true;
}

// ---- The class description table ----------------------------------------------------------------------------

bool CSerialise::_bConstruitDescriptionClasse(CKLClass* pclClasse) {
  if (pclClasse == nullptr) return false;
  // A class already described is made current again and keeps its number; no second description is
  // built.
  if (CSerialiseClasse* pcl = _pclGetClasse(pclClasse, nullptr)) {
    m_pclClasseCourante = pcl;
    return true;
  }
  auto pcl = std::make_unique<CSerialiseClasse>(pclClasse, m_nClasseSuivante++);
  m_pclClasseCourante = pcl.get();
  // Both indexes store the position the description is about to take, so they have to be filled
  // before push_back changes the size.
  m_tabIndexClasse.emplace(pclClasse, m_tabClasse.size());
  m_tabIndexNumeroClasse.emplace(pcl->nGetNumero(), m_tabClasse.size());
  m_tabClasse.push_back(std::move(pcl));
  return true;
}

bool CSerialise::_bConstruitDescriptionDeserialisationClasse(CKLClass* pclClasse) {
  CSerialiseClasse* pcl = pclClasse != nullptr ? _pclGetClasse(pclClasse, pclClasse->clGetNom().pszGet()) : nullptr;
  // Set even when nothing was found, so a failure leaves no current description and not the one of
  // an earlier class.
  m_pclClasseCourante = pcl;
  if (pcl == nullptr) return false;
  if (!pcl->bLiee()) {
    // A description found by name is tied to the program's class and then indexed by its address,
    // so the next lookup succeeds without comparing names.
    pcl->LieClasse(pclClasse);
    for (std::size_t i = 0; i < m_tabClasse.size(); ++i) {
      if (m_tabClasse[i].get() == pcl) m_tabIndexClasse.emplace(pclClasse, i);
    }
  }
  return pcl->pclGetClasse() == pclClasse;
}

// Answers null for a number that no description carries.
CSerialiseClasse* CSerialise::_pclGetClasse(u32 nNumero) {
  auto it = m_tabIndexNumeroClasse.find(nNumero);
  return it != m_tabIndexNumeroClasse.end() ? m_tabClasse[it->second].get() : nullptr;
}

CSerialiseClasse* CSerialise::_pclGetClasse(const CKLCommunClass* pclClasse, const wchar_t* pszNom) {
  auto it = m_tabIndexClasse.find(pclClasse);
  // The class address decides first. The name is a second chance for descriptions not yet tied to
  // a class; tied ones are passed over, so a shared name cannot take another class's description.
  // Writers pass no name and skip this step.
  if (it != m_tabIndexClasse.end()) return m_tabClasse[it->second].get();
  if (pszNom != nullptr && pszNom[0] != 0) {
    for (auto& pcl : m_tabClasse) {
      if (!pcl->bLiee() && STR_nCompareW(pcl->pszGetNomCourt(), pszNom, 3) == 0) return pcl.get();
    }
  }
  return nullptr;
}

bool CSerialise::_bConstruitDescriptionClasseDINO(CClasseDINOExec* pclClasse) {
  if (pclClasse == nullptr) return false;
  if (CSerialiseClasse* pcl = _pclGetClasse(pclClasse, nullptr)) {
    m_pclClasseCourante = pcl;
    return true;
  }
  // Draws from the same counter as ordinary classes, so a number identifies one description across
  // both kinds.
  auto pcl = std::make_unique<CSerialiseClasse>(pclClasse, m_nClasseSuivante++, CClasseDINOExec::s_nLangueSerialisation());
  m_pclClasseCourante = pcl.get();
  m_tabIndexClasse.emplace(pclClasse, m_tabClasse.size());
  m_tabIndexNumeroClasse.emplace(pcl->nGetNumero(), m_tabClasse.size());
  m_tabClasse.push_back(std::move(pcl));
  return true;
}

bool CSerialise::_bConstruitDescriptionDeserialisationClasseDINO(CClasseDINOExec* pclClasse) {
  // Works like the version for ordinary classes, with the name taken from the component class.
  CSerialiseClasse* pcl = pclClasse != nullptr ? _pclGetClasse(pclClasse, pclClasse->vpszGetNom()) : nullptr;
  m_pclClasseCourante = pcl;
  if (pcl == nullptr) return false;
  if (!pcl->bLiee()) {
    pcl->LieClasseDINO(pclClasse);
    for (std::size_t i = 0; i < m_tabClasse.size(); ++i) {
      if (m_tabClasse[i].get() == pcl) m_tabIndexClasse.emplace(pclClasse, i);
    }
  }
  return pcl->pclGetClasseDINO() == pclClasse;
}

// These five checks accept whatever they are given and read none of their arguments.
bool CSerialise::bVerifieCompatibilite(const CInfoMembre*, const CMembreBuffer&) { return true; }
bool CSerialise::bVerifieCompatibilite(const CInfoAccesseurDINO*, const CElementBufferBase&) { return true; }
bool CSerialise::bVerifieCompatibilite(const CKLClass*, const CElementBufferBase&) { return true; }
bool CSerialise::bVerifieCompatibilite(const CInfoProprieteDINO*, const CProprieteBuffer&) { return true; }
bool CSerialise::bVerifieType(const CTypeCommun&, const CTypeCommun&) { return true; }

// ---- Component objects ----------------------------------------------------------------------------------------

bool CSerialise::vbAvantSerialiseMembreDINO(CClasseDINOExec*, CSerialiseClasse*& pclSauve, int) {
  // The current description is handed to the caller to keep, because nested component objects
  // change it. vApresSerialiseClasseDINO must get the same pointer back.
  pclSauve = m_pclClasseCourante;
  return true;
}

void CSerialise::vApresSerialiseClasseDINO(CClasseDINOExec*, CSerialiseClasse* pclSauve, int) {
  m_pclClasseCourante = pclSauve;
}

bool CSerialise::vbSerialisationProprieteDINO(CClasseDINOExec*, const STKLOPropriete* pst) {
  // A missing descriptor counts as not serialised, so the property is left out without an error.
  return pst != nullptr && (pst->nOptions & STKLOPropriete::kSERIALISE) != 0;
}

bool CSerialise::vbSerialisationAccesseurDINO(CClasseDINOExec*, const STKLOAccesseur* pst) {
  return pst != nullptr && (pst->nOptions & STKLOAccesseur::kSERIALISE) != 0;
}

bool CSerialise::vbSerialiseProprieteDINO(CClasseDINOExec* pclClasse, int nPropriete, CObjetDINO* pclObjet) {
  // The property's entry in the current description (made current by the
  // format before the properties).
  CSerialiseClasse* pclDescription = m_pclClasseCourante;
  // The lookup tries the current description first and falls back on the class when the
  // description is absent or has no entry for this number.
  const auto* pst = pclDescription != nullptr ? pclDescription->m_clProprietes.pstGetReel(nPropriete) : nullptr;
  const CInfoProprieteDINO* pclPropriete =
      pst != nullptr ? pst->pclReel : (pclClasse != nullptr ? pclClasse->pclGetProprieteSerialisee(nPropriete) : nullptr);
  // An unknown property gives true, as there is nothing to write; a known property without an
  // object gives false.
  if (pclPropriete == nullptr || pclObjet == nullptr) return pclPropriete == nullptr;
  CSLevel clNiveau;
  const bool bLu = pclObjet->vbEmpilePropriete(*pclPropriete, &clNiveau, m_pclVM, m_pclErreur);
  bool b = false;
  if (bLu) b = __vbSerialiseProprieteDINO(pclPropriete, clNiveau);
  // Purged whether or not the property could be read, and after the write, which still uses the
  // value held in the level.
  clNiveau.Purge(m_pclVM);
  return b;
}

bool CSerialise::vbAvantDeserialiseClasseDINO(CClasseDINOExec*, CSerialiseClasse*& pclSauve) {
  // Same pairing as for writing: vApresDeserialiseClasseDINO puts this pointer back.
  pclSauve = m_pclClasseCourante;
  return true;
}

void CSerialise::vApresDeserialiseClasseDINO(CSerialiseClasse* pclSauve) { m_pclClasseCourante = pclSauve; }

void CSerialise::_AjouteClasse(std::unique_ptr<CSerialiseClasse> pcl) {
  // The first description of a number wins.
  m_tabIndexNumeroClasse.emplace(pcl->nGetNumero(), m_tabClasse.size());
  // A description whose number is already indexed is still kept in the table: it can be found by
  // name, but not by number.
  m_tabClasse.push_back(std::move(pcl));
}

// Tells whether a value of this type may refer to an instance. The listed types are answered false
// and an unlisted one true, so a type unknown here is treated as a possible reference.
bool CSerialise::_s_bPeutReferencer(const CTypeCommun& clType) {
  const u16 w = clType.wGetTypeMasque();
  if (w > 0xFF) return true;  // objects held through a pointer
  switch (w) {
    case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9: case 10: case 11: case 12: case 13:
    case 14: case 16: case 17: case 19: case 21: case 22: case 23: case 24: case 25: case 26: case 27: case 28:
    case 30: case 81: case 128: case 129: case 135: case 136: case 150: case 151:
      return false;
    default:
      return true;
  }
}

bool CSerialise::_s_bIndiceEntree(const CObjetAssociatif& clTableau, const unsigned char* pbyValeur, int& nIndice) {
  nIndice = -1;
  const unsigned char* pbyPremiere = clTableau.pbyGetValeur(0);
  // The distance between the first two values gives the step from one entry to the next, without
  // knowing the layout of an entry.
  const std::ptrdiff_t nEcart = clTableau.pbyGetValeur(1) - pbyPremiere;
  if (pbyValeur == nullptr || nEcart <= 0 || pbyValeur < pbyPremiere) return false;
  // With values at 1000 and 1040 the step is 40, so address 1080 gives entry 2. Address 1090 also
  // divides to 2, but the comparison below finds 1080 there and refuses it.
  const std::ptrdiff_t n = (pbyValeur - pbyPremiere) / nEcart;
  // The capacity is tested first, so pbyGetValeur is not called here with a position beyond the
  // table.
  if (n >= clTableau.nGetCapaciteTable() || clTableau.pbyGetValeur(static_cast<int>(n)) != pbyValeur) return false;
  nIndice = static_cast<int>(n);
  return true;
}

// False means that the element could not be added. True with a null pclElement means that it was
// added but no component object could be obtained, so callers have to test both.
bool CSerialise::_s_bAjouteElementDINO(CGeneriqueCollectionModifiable* pclCollection, CObjetDINO*& pclElement,
                                       CVM* pclVM, CXError* pclErreur) {
  pclElement = nullptr;
  CAny clResultat;
  if (pclCollection == nullptr || pclCollection->veAjouteElementVide_USC(&clResultat, pclVM, pclErreur) != 0) {
    return false;
  }
  // The collection answers the new element's component object, or its
  // 1-based position (the element then read back from the collection).
  void* p = nullptr;
  if ((clResultat.nGetType() & 0xFF) == 111) {
    if (clResultat.pclGetKind()->nFillBuffer(&p) == 0 && p != nullptr) {
      pclElement = CObjetDINO::s_pclGetKLObjetDINO(static_cast<IObjetComposante*>(p), 1);
    }
    return true;
  }
  // A collection that accepts additions need not be readable; when it is not, the position cannot
  // be turned into an element.
  auto* pclLecture = dynamic_cast<CGeneriqueCollection*>(pclCollection);
  if ((clResultat.nGetType() & 0xFF) != 8 || pclLecture == nullptr) return true;
  const i32 n = *static_cast<const i32*>(clResultat.pGetValeur());
  // Converts the 1-based answer to the 0-based index: position 3 reads element 2. Zero or a
  // negative position reads nothing.
  CGeneriqueObjet* pcl = n >= 1 ? pclLecture->vpclGetElement_USC(n - 1, pclVM, pclErreur) : nullptr;
  if (pcl == nullptr) return true;
  pclElement = pcl->vpclAsCObjetDINO(pclVM, pclErreur);
  // The element takes its own reference before pcl is released, since pcl may be its last holder;
  // the caller inherits that reference.
  if (pclElement != nullptr) pclElement->vAddRef();
  pcl->vRelease();
  return true;
}

}  // namespace vj

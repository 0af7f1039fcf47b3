// The reflection face of a language class: its type definition, filled
// from the class and its bases, and the descriptions of its elements.
#include <cstring>

#include "util/errors/CXError.h"
#include "util/strings/StringCompare.h"
#include "vm/Source/CCodeAExecuter.h"
#include "vm/Source/CInfoProchainAppel.h"
#include "vm/Source/CParametrePile.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/classes/CDefinitionTypeClasse.h"
#include "vm/classes/CDescriptionElementClasse.h"
#include "vm/classes/CInfoPropriete.h"
#include "vm/classes/CKLClass.h"
#include "vm/classes/CKLStructure.h"
#include "vm/classes/CManipuleInstance.h"
#include "vm/code/CCodeExec.h"
#include "vm/code/CCodeInfo.h"
#include "vm/context/CContexteExecution.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CObjetDefinitionType.h"
#include "vm/objects/CObjetDescription.h"
#include "vm/objects/CObjetProprieteClasse.h"
#include "vm/objects/COperationReflexion.h"
#include "vm/types/CMemoireKL.h"
#include "vm/utilities/CNomStandardPile.h"
#include "vm/variables/CInstanceClasse.h"
#include "vm/variables/CVariable.h"

namespace vj {

// Describes a class for reflection and acts on the elements found there. Each class makes its
// definition once, on demand, and a recursive walk from the class up through its bases fills it
// with descriptions of members, properties and methods. Each description keeps the root class the
// walk started from; a non-static element accepts only an instance of exactly that class, because
// member offsets are worked out for it. From there a member yields a variable on the instance's
// memory, a property yields its own object, and a method is run by the machine.
extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

// The attribute kind of a member guarded by the instance's critical
// section of its index.
constexpr int kATTRIBUT_SECTION_CRITIQUE = 36;
constexpr u8 kFLAG_VIRTUEL = 0x80;

// The result is false in every case, so a caller can set the error and fail in one statement.
// Without an error object the failure is silent.
bool bErreur(CXError* pclErreur, unsigned int nErreur, const wchar_t* psz1, const wchar_t* psz2) {
  if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, nErreur, psz1, psz2);
  return false;
}

// An instance without a class also gives the empty text, since dynamic_cast of a null pointer
// gives null.
const wchar_t* pszNomClasse(const CManipuleInstance& cl) {
  auto* pclClasse = dynamic_cast<CKLCommunClass*>(cl.pclGetClasse());
  return pclClasse != nullptr ? pclClasse->clGetNom().pszGet() : L"";
}

// The identity of the treatment the machine runs now (all ones: none), so
// that inside a property's own accessor its name reaches the member.
u64 nIdTraitementCourant(CVM* pclVM) {
  CCodeExec* pcl = pclVM != nullptr ? pclVM->pclGetCodeExec() : nullptr;
  return pcl != nullptr ? pcl->vqwGetIdObjet() : ~u64{0};
}

// The method's code, asked of the class's execution context (else the
// machine's), whatever its parameter count; null when none.
CCodeInfo* pclInfoMethode(CKLClass* pclClasse, const CInfoMethode* pclMethode, CVM* pclVM) {
  CContexteExecution* pclContexte = pclClasse->vpclGetContexteExecution();
  if (pclContexte == nullptr && pclVM != nullptr) pclContexte = pclVM->pclGetContexteExecution();
  if (pclContexte == nullptr) return nullptr;
  CInfoProchainAppel clInfo;
  return pclContexte->vpclGetInfoTraitementMulti(pclMethode->nIdCode, pclMethode->nGenreCode, clInfo, pclVM, nullptr);
}

}  // namespace

// ---- The definition ---------------------------------------------------------------------------

CDefinitionTypeClasse::~CDefinitionTypeClasse() {
  // The exchange takes the pointer out in one atomic step, leaving null behind. The object is
  // detached before the release because another holder may keep it after this definition has gone.
  if (CObjetDefinitionType* pcl = m_pclObjetDefinition.exchange(nullptr); pcl != nullptr) {
    pcl->vDetache();
    pcl->vRelease();
  }
}

bool CDefinitionTypeClasse::bStructure() const { return dynamic_cast<const CKLStructure*>(m_pclClasse) != nullptr; }

const wchar_t* CDefinitionTypeClasse::vpszGetNom() const {
  // A structure goes by the name it was declared under, when it has one.
  if (const auto* pclStructure = dynamic_cast<const CKLStructure*>(m_pclClasse);
      pclStructure != nullptr && !pclStructure->clGetNomDeclare().bEstVide()) {
    return pclStructure->clGetNomDeclare().pszGet();
  }
  return m_pclClasse->clGetNom().pszGet();
}

// Option 3 is the value the class copy code uses to ignore case and accents. A null on either side
// is a mismatch, not an error.
bool CDefinitionTypeClasse::vbCompareNom(const wchar_t* pszNom) const {
  const wchar_t* pszPropre = vpszGetNom();
  return pszNom != nullptr && pszPropre != nullptr && STR_nCompareW(pszPropre, pszNom, 3) == 0;
}

CObjetDefinitionType* CDefinitionTypeClasse::pclGetObjetDefinition() {
  return CObjetDefinitionType::s_pclGetOuCree(m_pclObjetDefinition, this);
}

// Unlike pclGetObjetDefinition, this creates nothing: it gives null until the object has been
// made.
IObjetBase* CDefinitionTypeClasse::vpiGetObjetDefinition() {
  CObjetDefinitionType* pcl = m_pclObjetDefinition.load(std::memory_order_acquire);
  return pcl != nullptr ? pcl->vpiGetObjetBase() : nullptr;
}

void CDefinitionTypeClasse::_vRemplitCollection() { m_pclClasse->__vRemplitDescription(*this); }

// The delete needs the complete type for the destructor to run, and this place includes it.
void CKLClass::SDefinitionLibere::operator()(CDefinitionTypeClasse* p) const noexcept { delete p; }

// The lock makes concurrent first callers share one definition. The class owns it, so the pointer
// is good only while the class lives.
CDefinitionTypeClasse* CKLClass::pclGetDefinitionType() {
  std::lock_guard<std::mutex> verrou(m_mtxDefinition);
  if (m_pclDefinition == nullptr) m_pclDefinition.reset(new CDefinitionTypeClasse(this));
  return m_pclDefinition.get();
}

// ---- Filling the definition ------------------------------------------------------------------

void CKLClass::__vRemplitDescription(ICDefinitionType& clDefinition) {
  // Offsets count from the start of the member memory (an instance
  // holder's user area).
  __RemplitDescriptionRec(this, this, clDefinition, 0, 0, false);
}

// Handles pclClasse, then goes depth first into its bases, while pclRacine stays the class first
// asked for. The two offsets carry the position of pclClasse's part within that root. Derived
// levels come before their bases, and the name tests below depend on that order: the other way
// round, a base's element would win over the derived one.
void CKLClass::__RemplitDescriptionRec(CKLClass* pclClasse, CKLClass* pclRacine, ICDefinitionType& clDefinition,
                                       u32 nOffsetMemoire, i32 nOffsetSection, bool bHerite) {
  if (pclClasse == nullptr) return;
  // Members: all listed in declaration order; a name already listed (a
  // derived class's member hides the base's) is marked masked.
  for (int i = 0; i < pclClasse->nGetNbMembre(); ++i) {
    CInfoMembre* pclMembre = pclClasse->pclGetMembreIndice(i);
    // bHerite is false only at the root level, so static elements of the bases are left out, here
    // and in the two loops below.
    if (pclMembre == nullptr || (pclMembre->bGlobal() && bHerite)) continue;
    // Looked up before the new description is added, otherwise each member would find itself and
    // be marked. A masked member stays in the list, whereas a property or method of a known name
    // is skipped.
    const bool bMasque = clDefinition.pclGetDescriptionMembre(pclMembre->clNom.pszGet()) != nullptr;
    // With a base size of 16, a class part at 40 and a member offset of 8, the member is at 64.
    const u32 nOffset = static_cast<u32>(pclClasse->nGetTailleBase()) + nOffsetMemoire +
                        static_cast<u32>(pclMembre->nOffset);
    // -1 means no critical section. A member gets an index only when it has both a section number
    // and the attribute; a section base count of 2, an accumulated offset of 3 and an own index of
    // 1 give 6.
    i32 nSection = -1;
    if (pclMembre->nIndiceSection >= 0 &&
        pclMembre->clAttributs.pclCherche(static_cast<IAttributExtension::ETypeAttribut>(kATTRIBUT_SECTION_CRITIQUE)) !=
            nullptr) {
      nSection = pclClasse->nGetNbSectionBase() + nOffsetSection + pclMembre->nIndiceSection;
    }
    // A static member keeps its plain offset, because that one counts from the static block and
    // not from the instance's memory.
    auto* pcl = new CDescriptionMembre(pclClasse, pclRacine, pclMembre, bHerite, bMasque,
                                       pclMembre->bGlobal() ? static_cast<u32>(pclMembre->nOffset) : nOffset, nSection);
    clDefinition.AjouteDescriptionMembre(pcl);
    // The creator's reference ends here, so pcl must not be used after this.
    pcl->Release();
  }
  // Properties: the first of a name wins.
  for (int i = 0; i < pclClasse->nGetNbPropriete(); ++i) {
    CInfoProprieteBase* pclPropriete = pclClasse->pclGetProprieteIndice(i);
    if (pclPropriete == nullptr || (pclPropriete->bGlobal() && bHerite)) continue;
    if (clDefinition.pclGetDescriptionPropriete(pclPropriete->clNom.pszGet()) != nullptr) continue;
    auto* pcl = new CDescriptionPropriete(pclClasse, pclRacine, pclPropriete, bHerite);
    clDefinition.AjouteDescriptionPropriete(pcl);
    pcl->Release();
  }
  // Methods: neither the constructor nor the destructor; the first of a
  // name wins.
  for (int i = 0; i < pclClasse->nGetNbMethode(); ++i) {
    CInfoMethode* pclMethode = pclClasse->pclGetMethodeIndice(i);
    if (pclMethode == nullptr || (pclMethode->bGlobal() && bHerite)) continue;
    if (pclMethode->bConstructeur() || pclMethode->bDestructeur()) continue;
    if (clDefinition.pclGetDescriptionMethode(pclMethode->clNom.pszGet()) != nullptr) continue;
    auto* pcl = new CDescriptionMethode(pclClasse, pclRacine, pclMethode, bHerite);
    clDefinition.AjouteDescriptionMethode(pcl);
    pcl->Release();
  }
  // Bases: the direct ones are listed as bases; every level is filled into
  // the same definition.
  for (int i = 0; i < pclClasse->nGetNbBase(); ++i) {
    const CInfoBase* pclBase = pclClasse->pclGetBase(i);
    // A base that is not a CKLClass gives null and is skipped, together with everything above it.
    auto* pclClasseBase = pclBase != nullptr ? dynamic_cast<CKLClass*>(pclBase->pclClasse) : nullptr;
    if (pclClasseBase == nullptr) continue;
    if (!bHerite) clDefinition.AjouteDescriptionBase(pclClasseBase->pclGetDefinitionType()->pclGetObjetDefinition());
    // Offsets add up on the way: a base at 8 inside a part at 4 is walked with 12. A base reached
    // along two paths is walked twice; the second time its members are listed as masked, and its
    // properties and methods are skipped because their names are known.
    __RemplitDescriptionRec(pclClasseBase, pclRacine, clDefinition, nOffsetMemoire + pclBase->nOffset,
                            nOffsetSection + static_cast<i32>(pclBase->nOffsetSection), true);
  }
}

// ---- Descriptions -----------------------------------------------------------------------------

CDescriptionElementClasse::CDescriptionElementClasse(CKLClass* pclClasse, CKLClass* pclRacine, CClassElem* pclElement,
                                                     bool bHerite)
    : m_pclObjetClasse(pclClasse != nullptr ? pclClasse->pclGetDefinitionType()->pclGetObjetDefinition() : nullptr),
      m_pclRacine(pclRacine),
      m_pclElement(pclElement),
      m_bHerite(bHerite) {}

// fetch_sub returns the count before the decrement, so 1 means this was the last reference. The
// acquire-release order makes what other threads wrote before their own release visible to the
// delete.
void CDescriptionElementClasse::Release() noexcept {
  if (m_nRef.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

const wchar_t* CDescriptionElementClasse::pszGetNom() const { return m_pclElement->clNom.pszGet(); }
bool CDescriptionElementClasse::vbStatique() const { return m_pclElement->bGlobal(); }
bool CDescriptionElementClasse::vbVirtuel() const { return (m_pclElement->nAcces & kFLAG_VIRTUEL) != 0; }

// Turns the target into an instance handle, then compares class pointers. An instance of a class
// derived from the root is therefore refused too, with nErreur naming its class and the element.
// When the target is null or gives no instance, nErreur is not set here.
bool CDescriptionElementClasse::_bInstanceRacine(CSLevel* pclCible, CManipuleInstance& clInstance,
                                                 unsigned int nErreur, CVM* pclVM, CXError* pclErreur) const {
  if (pclCible == nullptr || !pclCible->bCreeInstance(clInstance, pclVM, pclErreur, L"")) return false;
  if (static_cast<CBaseTypeStructure*>(m_pclRacine) != clInstance.pclGetClasse()) {
    return bErreur(pclErreur, nErreur, pszNomClasse(clInstance), pszGetNom());
  }
  return true;
}

CGeneriqueObjet* CDescriptionMembre::vpclGetElement(CSLevel* pclCible, CVM* pclVM, CXError* pclErreur) {
  CVariable* pcl = nullptr;
  if (vbStatique()) {
    // The target is not looked at and may be null. The root is also the declaring class here,
    // since the walk lists no inherited static member.
    pcl = pclGetRacine()->pclGetObjetMembreStatique(m_nOffset, m_pclMembre->nIndiceSection, m_pclMembre->clType,
                                                     &m_pclMembre->clAttributs);
  } else {
    CManipuleInstance clInstance;
    if (!_bInstanceRacine(pclCible, clInstance, kERREUR_CLASSE_MEMBRE, pclVM, pclErreur)) return nullptr;
    unsigned char* pby = clInstance.pbyGetInstanceUtilisateur();
    if (pby == nullptr) return nullptr;
    CInfoEx* pclSection = nullptr;
    // A handle can have user memory without an instance object; the section is then left null, as
    // it is for a member with no section index.
    if (m_nIndiceSection >= 0 && clInstance.pclGetInstance() != nullptr) {
      pclSection = CKLClass::s_pclGetSectionInstance(clInstance.pclGetInstance(), m_nIndiceSection);
    }
    // m_nOffset already counts from this user area with the base parts included, so an inherited
    // member needs no further adjustment.
    pcl = CVariable::s_pclCreeVarTemp(m_pclMembre->clType, pby + m_nOffset, pclSection, &m_pclMembre->clAttributs, 0);
    if (pcl != nullptr && clInstance.pclGetInstance() != nullptr) pcl->SetInstance(clInstance.pclGetInstance());
  }
  if (pcl != nullptr) pcl->SetNom(pszGetNom());
  return pcl;
}

bool CDescriptionMembre::vbRemplitDefinition(CConstructeurDefinitionType& clConstructeur) {
  CMemoireKL::ConstruitDefinitionTypeNatif(clConstructeur, m_pclMembre->clType);
  return true;
}

CDescriptionPropriete::CDescriptionPropriete(CKLClass* pclClasse, CKLClass* pclRacine,
                                             CInfoProprieteBase* pclPropriete, bool bHerite)
    : CDescriptionElementClasse(pclClasse, pclRacine, pclPropriete, bHerite), m_pclPropriete(pclPropriete) {}

// The flag is a negative one: set, it means the property cannot be read. A description that is not
// a CInfoPropriete has no such flag and counts as readable.
bool CDescriptionPropriete::vbLecture() {
  const auto* pcl = dynamic_cast<const CInfoPropriete*>(m_pclPropriete);
  return pcl == nullptr || (pcl->nFlagsProcedure & CInfoPropriete::kFLAG_SANS_LECTURE) == 0;
}

// Same rule as for reading, with the flag that forbids writing.
bool CDescriptionPropriete::vbEcriture() {
  const auto* pcl = dynamic_cast<const CInfoPropriete*>(m_pclPropriete);
  return pcl == nullptr || (pcl->nFlagsProcedure & CInfoPropriete::kFLAG_SANS_ECRITURE) == 0;
}

// A static property needs no target and gets a new object on the root class; if its description is
// not a CInfoPropriete, the result is null with no error set. Otherwise the target must be an
// instance of the root.
CGeneriqueObjet* CDescriptionPropriete::vpclGetElement(CSLevel* pclCible, CVM* pclVM, CXError* pclErreur) {
  if (vbStatique()) {
    const auto* pclInfo = dynamic_cast<const CInfoPropriete*>(m_pclPropriete);
    if (pclInfo == nullptr) return nullptr;
    return new CObjetProprieteClasse(pclGetRacine(), pclInfo);
  }
  CManipuleInstance clInstance;
  if (!_bInstanceRacine(pclCible, clInstance, kERREUR_CLASSE_PROPRIETE, pclVM, pclErreur)) return nullptr;
  CNomStandardPile clNom(pszGetNom());
  // The property is looked for again by name through the instance, not taken from m_pclPropriete.
  // The identity of the running treatment goes along, so that an accessor naming its own property
  // does not call itself again.
  return clInstance.pclConstruitPropriete(clNom, nIdTraitementCourant(pclVM), nullptr);
}

bool CDescriptionPropriete::vbRemplitDefinition(CConstructeurDefinitionType& clConstructeur) {
  CMemoireKL::ConstruitDefinitionTypeNatif(clConstructeur, m_pclPropriete->clType);
  return true;
}

CDescriptionMethode::CDescriptionMethode(CKLClass* pclClasse, CKLClass* pclRacine, CInfoMethode* pclMethode,
                                         bool bHerite)
    : CDescriptionElementClasse(pclClasse, pclRacine, pclMethode, bHerite), m_pclMethode(pclMethode) {}

// A method has no value to hand out, so this fails for any target; vbExecute is the way to use it.
CGeneriqueObjet* CDescriptionMethode::vpclGetElement(CSLevel*, CVM*, CXError* pclErreur) {
  if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_ELEMENT_INCONNU, pszGetNom());
  return nullptr;
}

// An instance method needs a target of exactly the root class; for a static one the target is
// ignored. Without a machine nothing runs and no error is set.
bool CDescriptionMethode::vbExecute(CSLevel* pclCible, CSLevel* pclParam, int nNbParam, CSLevel* pclResultat,
                                    CVM* pclVM, CXError* pclErreur) {
  if (pclVM == nullptr) return false;
  CManipuleInstance clInstance;
  const bool bInstance = !vbStatique();
  if (bInstance && !_bInstanceRacine(pclCible, clInstance, kERREUR_CLASSE_METHODE, pclVM, pclErreur)) return false;
  // The search starts from the root's context even for an inherited method. If no code is found,
  // the call fails without setting an error here.
  CCodeInfo* pclInfo = pclInfoMethode(pclGetRacine(), m_pclMethode, pclVM);
  if (pclInfo == nullptr) return false;
  CCodeAExecuter clCode;
  clCode.pclInfo = pclInfo;
  CParametrePile clEmpile(pclParam, nNbParam);
  // The instance is passed only for a non-static method; a static one gets null, as its handle was
  // never filled.
  const int e = pclVM->eExecuteProcedure(clCode, clEmpile, pclResultat, bInstance ? &clInstance : nullptr, nullptr,
                                         nullptr, nullptr, 0, nullptr, pclErreur);
  // Both 0 and 1 count as success; any other result is a failure.
  return e == 0 || e == 1;
}

}  // namespace vj

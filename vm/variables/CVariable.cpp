/*
 * Gives the interpreter a handle on typed memory that belongs to something else, and runs the life
 * of the value in it. nInitVariable settles the type and starts the value, vbRAZMemoire resets it,
 * and TermVar fills the write-back slot, ends the value and makes the handle ready for another
 * start. The state flags tie these calls together and keep a value from being ended twice. The
 * accessors look at the type and the memory, and most of them treat a variable with a selected
 * property differently, because it then stands for that property.
 */
#include "vm/variables/CVariable.h"

#include <cstring>
#include <new>

#include "include/ILiaisonSource.h"
#include "include/IObjetBase.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/module/CComposanteVM.h"
#include "vm/objects/CGeneriqueAccesPropriete.h"
#include "vm/code/CCodeExec.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/module/ErrorDef0.h"
#include "vm/startup/CMainVM.h"
#include "vm/types/CMemoireKL.h"
#include "vm/types/CServicesValeur.h"
#include "vm/types/NomType.h"
#include "vm/variables/CInfoEx.h"
#include "vm/variables/CInstanceClasse.h"
#include "vm/variables/CInstanceElement.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

constexpr u16 kTYPE_SANS_TYPE = 50;  // parameter without type
constexpr u16 kTYPE_ANY = 31;

// Property numbers whose type depends on the string mode.
constexpr int kPROPRIETE_PARTIE_DATE = 7;
constexpr int kPROPRIETE_PARTIE_HEURE = 8;
constexpr int kPROPRIETE_NOM = 9;
constexpr int kPROPRIETE_CLASSE = 21;


// Without a machine there is no error object, so code that uses this result tests it for null
// before filling it.
CXError* pclErreurVM(CVM* pclVM) { return pclVM != nullptr ? pclVM->pclGetErreur() : nullptr; }

// The database and query descriptions, whose properties are the engine's.
bool bDescriptionQB(u16 w) { return w == 20 || w == 53 || w == 54 || w == 55 || w == 70 || w == 134; }

// The types an untyped parameter takes from its initial value; with only
// objects asked, the object types.
bool bTypeParametreAccepte(u16 w, bool bObjets) {
  // An integer of type 8 is accepted in the general list but refused here, while type 37 is
  // accepted in both.
  if (bObjets) {
    switch (w) {
      case 36: case 37: case 62: case 72: case 111: case 113: case 133: case 137: case 4128:
        return true;
      default:
        return false;
    }
  }
  switch (w) {
    case 1: case 4: case 5: case 8: case 9: case 10: case 11: case 12: case 13: case 14: case 16: case 17: case 19:
    case 24: case 25: case 26: case 27: case 28: case 36: case 37: case 61: case 62: case 65: case 72: case 81:
    case 111: case 113: case 128: case 129: case 133: case 135: case 136: case 137: case 140: case 4128:
    case CTypeCommun::kTYPE_TABLEAU_DYN:
      return true;
    default:
      return false;
  }
}

}  // namespace

// ---- Construction -----------------------------------------------------------------------------------

CVariable::CVariable(unsigned int nFlags) : m_dwFlags(nFlags) {}

// Both handles designate the same bytes: nothing of the value is duplicated. The name is copied as
// text, even when the source only shares it, so the copy does not depend on the life of a
// manager's table of names. A source with flags 0x80 gives a copy with 0x81.
CVariable::CVariable(const CVariable* pclSource)
    : CObjetAvecProprieteStandard(pclSource->m_nPropriete),
      m_nIndiceElement(pclSource->m_nIndiceElement),
      m_pclInfoEx(pclSource->m_pclInfoEx),
      m_clType(pclSource->m_clType),
      m_pbyMemoire(pclSource->m_pbyMemoire),
      m_pclAttributs(pclSource->m_pclAttributs),
      m_pclElement(pclSource->m_pclElement),
      m_piSource(pclSource->m_piSource),
      m_pclNiveauRetour(pclSource->m_pclNiveauRetour),
      m_dwFlags(pclSource->m_dwFlags | kETAT_INITIALISE) {
  m_clNom.Set(pclSource->pszGetNomVariable());
}

// TermVar is not called from here. A creator that wants the value ended and the write-back slot
// filled must call it before the last release.
CVariable::~CVariable() = default;

bool CVariable::s_bTypeSpecial(u16 wType) noexcept { return CTypeCommun::s_nGetProprietaireDefaut(wType) != 0; }

CVariable* CVariable::s_pclCreeVarTemp(const CTypeCommun& clType, void* pMemoire, CInfoEx* pclInfoEx,
                                       const CListeAttributCommun* pclAttributs, unsigned int nOptions) {
  // Tested before the type, so a constant over a plain integer is also a CVariableSpecialConst and
  // refuses writes.
  if ((nOptions & kTEMP_CONSTANTE) != 0) {
    return new CVariableSpecialConst(kFLAGS_TEMPORAIRE, clType, pMemoire, pclInfoEx, pclAttributs);
  }
  if (s_bTypeSpecial(clType.wGetTypeMasque())) {
    return new CVariableSpecial(kFLAGS_TEMPORAIRE, clType, pMemoire, pclInfoEx, pclAttributs);
  }
  return new CVariable(kFLAGS_TEMPORAIRE, clType, pMemoire, pclInfoEx, pclAttributs);
}

// Variables built in a manager's table do not override this, so their copies are ordinary pooled
// objects that can outlive the table.
CGeneriqueObjet* CVariable::vpiCopie() { return new CVariable(this); }
CGeneriqueObjet* CVariableSpecial::vpiCopie() { return new CVariableSpecial(this); }
CGeneriqueObjet* CVariableSpecialConst::vpiCopie() { return new CVariableSpecialConst(this); }

// Sets the association source as well. A creator that also wants an instance as the source must
// call SetInstance afterwards, or this call replaces it.
void CVariable::SetElement(CInstanceElement* pcl) noexcept {
  m_pclElement = pcl;
  m_piSource = pcl;
}

// ---- Lifecycle ---------------------------------------------------------------------------------------

int CVariable::nInitVariable(unsigned int nOptions, CSLevel* pclNiveau, CVM* pclVM) {
  CXError* pclErreur = pclErreurVM(pclVM);
  // An initialised variable never takes a type again. With flags 0x81, options 0 answer INIT_DEJA
  // and leave the value alone, while option 0x2 resets it and answers INIT_FAIT or INIT_ECHEC.
  if ((m_dwFlags & kETAT_INITIALISE) != 0) {
    if ((nOptions & kINIT_RAZ) == 0) return INIT_DEJA;
    return vbRAZMemoire(0, pclVM, pclErreur) ? INIT_FAIT : INIT_ECHEC;
  }
  // Without an initial slot an untyped parameter keeps type 50, and flag 0x40 is not set.
  if (pclNiveau != nullptr && m_clType.wGetTypeMasque() == kTYPE_SANS_TYPE) {
    const u16 wValeur = pclNiveau->wGetTypeMasque();
    // All three bits are needed (0x2C); 0x4 alone does not ask for objects only. Since 0x2C
    // contains 0x4, an objects-only parameter takes its type here but skips bInitElement below.
    const bool bObjets = (nOptions & kINIT_OBJETS) == kINIT_OBJETS;
    if (!bTypeParametreAccepte(wValeur, bObjets)) {
      if (pclErreur != nullptr) {
        CTString clNom;
        RemplitNomTypeKL(&clNom, pclNiveau->clGetType(), nullptr, static_cast<eLANGUE>(-1), NCAU_AUCUN);
        pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_TYPE_PARAMETRE, clNom.pszGet());
      }
      return INIT_ECHEC;
    }
    if (bObjets) {
      m_clType.Copy(pclNiveau->clGetType());
    } else if (wValeur == CSLevel::kTYPE_MULTI_TYPE) {
      // A reference to another slot: its type.
      const auto* pclDesigne = static_cast<const CSLevel*>(pclNiveau->pGetPointeur());
      m_clType.Copy(pclDesigne != nullptr ? pclDesigne->clGetType() : CTypeCommun::TypeANY);
    } else if (wValeur == CTypeCommun::kTYPE_TABLEAU_DYN) {
      m_clType.Copy(pclNiveau->clGetType());
      // The parameter gets its own copy of the array's description when the
      // array can be reached; otherwise it keeps the source's.
      void* pTableau = pclNiveau->pGetPointeur();
      CServicesValeur& s = *gpclServicesValeur;
      // Zero means that access was granted. Only then is vFinAcces owed, and it comes after the
      // duplication so that the description is copied within the access.
      if (pTableau != nullptr && s.veValideAcces(CTypeCommun::kTYPE_TABLEAU_DYN, pTableau, 0x01, pclVM, nullptr) == 0) {
        CBaseTypeStructure* pclCopie = s.vpclDupliqueTableau(pTableau, pclVM);
        s.vFinAcces(CTypeCommun::kTYPE_TABLEAU_DYN, pTableau);
        if (pclCopie != nullptr) m_clType.SetTypeStructure(pclCopie);
      }
    } else if (pclNiveau->clGetType().bNull()) {
      // A null value: an empty dynamic value.
      m_clType.Init();
      m_clType.SetType(kTYPE_ANY);
      // Placement new starts the life of the CAny in the parameter's own memory; it allocates
      // nothing and runs no destructor on what the bytes held.
      if (m_pbyMemoire != nullptr) ::new (static_cast<void*>(m_pbyMemoire)) CAny();
    } else {
      m_clType.Copy(pclNiveau->clGetType());
    }
    // Set before the element is initialised, so that even if this fails a later TermVar gives the
    // parameter its untyped state back.
    m_dwFlags |= kETAT_TYPE_INITIAL;
  }
  if ((nOptions & kINIT_SANS_ELEMENT) == 0 &&
      !CMemoireKL::bInitElement(m_pbyMemoire, m_clType, pszGetNomVariable(), m_pclAttributs, pclNiveau, m_piSource,
                                static_cast<int>(nOptions), pclVM, pclErreur)) {
    return INIT_ECHEC;
  }
  // For an untyped parameter the flags go from 0x8 to 0x48 when the type is taken, then to 0xC9
  // here. Clearing 0x100 lets the next TermVar end the new value.
  m_dwFlags |= kETAT_INITIALISE | kETAT_DISPONIBLE;
  m_dwFlags &= ~kETAT_TERMINE;
  return INIT_FAIT;
}

bool CVariable::bInitMemoire(CVM* pclVM) {
  return CMemoireKL::bInitMemoire(m_pbyMemoire, m_clType, pclVM, pclErreurVM(pclVM));
}

bool CVariable::vbRAZMemoire(int nOptions, CVM* pclVM, CXError* pclErreur) {
  // Held until the function returns, so the whole reset runs under the variable's mutex.
  const CVerrouInfoEx clVerrou(m_pclInfoEx);
  return CMemoireKL::bRAZMemoire(m_pbyMemoire, m_clType, m_pclAttributs, m_piSource,
                                 nOptions | CMemoireKL::kRAZ_FIN_STRUCTURE, pszGetNomVariable(), pclVM, pclErreur);
}

// The order matters: the write-back slot must receive the value before the memory is ended, and
// the initialised flag must last until TermMemoire has been told of it. From 0xC9, a parameter
// whose type has an end to run leaves with 0x108.
void CVariable::TermVar(CVM* pclVM) {
  if (m_clSource.piGetLiaisonSource() != nullptr) m_clSource.SupprimeLiaison();
  if (CSLevel* pclNiveau = m_pclNiveauRetour) {
    // Cleared before the push, so a second TermVar does not write to the caller's slot again. The
    // result of the push is not examined, and the ending goes on.
    m_pclNiveauRetour = nullptr;
    vbEmpile(pclNiveau, pclVM, pclErreurVM(pclVM), 0);
  }
  if (bVueGardee()) _CoupeLien();
  // A temporary over an element (0x82) skips this block, since its memory is ended by its holder.
  // Elsewhere 0x100 is set before the value is ended, so a repeated call finds nothing left to
  // end.
  if ((m_dwFlags & (kETAT_TERMINE | kETAT_MEMOIRE_EXTERNE)) == 0) {
    m_dwFlags |= kETAT_TERMINE;
    if (!CMemoireKL::s_bFinSansEffet(m_clType.wGetTypeMasque())) {
      CMemoireKL::TermMemoire(m_pbyMemoire, m_clType, m_piSource, (m_dwFlags & kETAT_INITIALISE) != 0 ? 1 : 0,
                              (m_dwFlags & kETAT_PARAMETRE) != 0 ? 1 : 0, pclVM);
    }
  }
  if ((m_dwFlags & kETAT_TYPE_INITIAL) != 0) {
    // The parameter is untyped again, ready for its next value.
    m_clType = CTypeCommun::TypePARAM;
    // The bytes still have the layout of the type just dropped, so they are set up again for the
    // untyped parameter. No error object is passed.
    if (m_pbyMemoire != nullptr) CMemoireKL::bInitMemoire(m_pbyMemoire, m_clType, pclVM, nullptr);
    m_dwFlags &= ~kETAT_TYPE_INITIAL;
  }
  m_dwFlags &= ~(kETAT_INITIALISE | kETAT_DISPONIBLE);
}

void CVariable::s_TermVar(CGeneriqueObjet* pclVariable, CVM* pclVM) {
  // The cast gives null for a null pointer as well as for another kind of object, so both are
  // ignored.
  if (auto* pcl = dynamic_cast<CVariable*>(pclVariable)) pcl->TermVar(pclVM);
}

bool CVariable::bManipulePile(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  // Address and type are read only after the preparation, which may change the slot. On failure
  // the variable keeps its former memory and type. On success it points into the slot and is
  // usable only as long as the slot holds that value.
  if (!pclNiveau->bPrepareObjetOuValeur(pclVM, pclErreur, 0, nullptr)) return false;
  m_pbyMemoire = pclNiveau->pbyGetValeur();
  m_clType.Copy(pclNiveau->clGetType());
  return true;
}

void CVariable::SetObjet(CBaseTypeStructure* pclClasse, void* pMemoire) {
  m_pbyMemoire = static_cast<unsigned char*>(pMemoire);
  // Init comes first so that nothing of the former type remains beside the new number and class.
  m_clType.Init();
  m_clType.SetType(37);
  m_clType.SetTypeStructure(pclClasse);
}

void CVariable::SetObjetDynamique(CBaseTypeStructure* pclClasse, void* pMemoire) {
  m_pbyMemoire = static_cast<unsigned char*>(pMemoire);
  m_clType.Init();
  // Unlike SetObjet, which sets 37 whatever the class, the type number here depends on whether a
  // class is given.
  if (pclClasse != nullptr) {
    m_clType.SetType(CTypeCommun::kTYPE_INSTANCE_DYN);
    m_clType.SetTypeStructure(pclClasse);
  } else {
    m_clType.SetType(CTypeCommun::kTYPE_INSTANCE_PTR);
  }
}

// Only the association source changes; the declaring element, used for the full name and the
// machine, stays.
void CVariable::SetInstance(CInstanceClasse* pclInstance) { m_piSource = pclInstance; }

int CVariable::veOperationSectionCritique(EOperationSectionCritique eOperation, CVM* pclVM, CXError* pclErreur) {
  const u16 w = m_clType.wGetTypeMasque();
  CServicesValeur& s = *gpclServicesValeur;
  if (w == 62 || w == CTypeCommun::kTYPE_TABLEAU_DYN) {
    if (eOperation == EOperationSectionCritique::ENTRE) {
      // The container is read under the own mutex: another thread that
      // holds it may give the variable another one and release the old.
      if (m_pclInfoEx != nullptr) m_pclInfoEx->Entre();
      void* pConteneur = m_pbyMemoire != nullptr ? CMemoireKL::s_pLitPointeur(m_pbyMemoire) : nullptr;
      if (pConteneur == nullptr) return 0;  // only the own mutex is held
      // This temporary reference keeps the container alive while the own mutex is free, when
      // another thread may replace it in the variable.
      s.vAjouteReference(w, pConteneur);
      // The container's section is never waited for with the own mutex held.
      if (m_pclInfoEx != nullptr) m_pclInfoEx->Sort();
      s.vbEntreSectionConteneur(w, pConteneur);
      // The own mutex is taken again once the container's section is held, so the caller returns
      // with both. The temporary reference is given back only then.
      if (m_pclInfoEx != nullptr) m_pclInfoEx->Entre();
      s.vLibereReference(w, pConteneur, pclVM);
      return 0;
    }
    // The pointer is read before the own mutex is left, and the container's section is left first,
    // the reverse of the order in which they were finally taken.
    void* pConteneur = m_pbyMemoire != nullptr ? CMemoireKL::s_pLitPointeur(m_pbyMemoire) : nullptr;
    if (pConteneur != nullptr) s.vbSortSectionConteneur(w, pConteneur);
    if (m_pclInfoEx != nullptr) m_pclInfoEx->Sort();
    return 0;
  }
  // Other types have only the own mutex to enter or leave; without one the root class decides the
  // answer.
  if (m_pclInfoEx != nullptr) {
    if (eOperation == EOperationSectionCritique::ENTRE) {
      m_pclInfoEx->Entre();
    } else {
      m_pclInfoEx->Sort();
    }
    return 0;
  }
  return CObjetAvecProprieteStandard::veOperationSectionCritique(eOperation, pclVM, pclErreur);
}

int CVariable::veVerifieDisponibilite(CVM*, CXError* pclErreur) {
  // Temporaries are made with 0x80 already set, so they pass without a call to nInitVariable.
  if ((m_dwFlags & kETAT_DISPONIBLE) != 0) return 0;
  if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_VARIABLE_INDISPONIBLE, pszGetNomVariable());
  return 1;
}

// ---- Faces ----------------------------------------------------------------------------------------------

int CVariable::CFaceSource::vAddRef() {
  m_pclVariable->vAddRef();
  return m_pclVariable->nGetCompteur();
}

int CVariable::CFaceSource::vRelease() {
  m_pclVariable->vRelease();
  // The count is not read back: the release may have destroyed the variable, and this face with
  // it.
  return 0;
}

IObjetBase* CVariable::vpiGetObjetBase() {
  // The face is a member of the variable, so this reference is what keeps the returned address
  // valid; the receiver must release it.
  vAddRef();
  return &m_clFace;
}

CGeneriqueObjet* CVariable::vpclGetCGeneriqueObjet() {
  vAddRef();
  return this;
}

// ---- Accessors ------------------------------------------------------------------------------------------

void CVariable::vRemplitType(CTypeCommun& clType, CVM*) { clType.Copy(m_clType); }

unsigned short CVariable::vwGetFullType(CVM* pclVM) {
  if (__bSansPropriete()) return m_clType.wGetTypeMasque();
  // Tested before the property number, so the name property (9) of a type 20 variable answers 31
  // and not 16 or 19.
  if (bDescriptionQB(m_clType.wGetTypeMasque())) {
    // A property of the database component: its value travels as a dynamic
    // value until the component registry gives its declared type.
    return kTYPE_ANY;
  }
  const bool bAnsi = CVM::s_bModeAnsi(pclVM);
  switch (m_nPropriete) {
    case kPROPRIETE_PARTIE_DATE:
      return bAnsi ? 128 : 24;
    case kPROPRIETE_PARTIE_HEURE:
      return bAnsi ? 129 : 25;
    case kPROPRIETE_NOM: case kPROPRIETE_CLASSE:
      return bAnsi ? 19 : 16;
    default:
      // The bounds are checked before the table is indexed; a number outside it answers 0.
      if (m_nPropriete < 0 || m_nPropriete >= CComposanteVM::kNB_PROPRIETES) return 0;
      return static_cast<unsigned short>(CComposanteVM::ms_pstTabPropriete[m_nPropriete].nTypeDeclare);
  }
}

void* CVariable::vpclGetInfoEx() { return m_pclInfoEx; }

void CVariable::vRemplitNomType(CTString& clNom, CVM* pclVM, CXError* pclErreur) {
  if (!__bSansPropriete()) {
    CObjetAvecProprieteStandard::vRemplitNomType(clNom, pclVM, pclErreur);
    return;
  }
  RemplitNomTypeKL(&clNom, m_clType, m_pbyMemoire, LANGUE_AUCUNE, NCAU_AUCUN);
}

int CVariable::vnGetID() {
  // The identity comes from the memory, not from the handle, so a variable and its copy give the
  // same number.
  return __bSansPropriete() ? static_cast<int>(reinterpret_cast<std::uintptr_t>(m_pbyMemoire)) : 0;
}

int CVariableSpecial::veGetPropType() {
  return __bSansPropriete() && bDescriptionQB(m_clType.wGetTypeMasque()) ? 1 : 2;
}

int CVariable::veGetTypeObjetIHM() { return __bSansPropriete() && m_clType.nGetTypeBase() == 138 ? 1 : 0; }

STObjetDerriere<CObjetTableau> CVariable::vpclGetTableau(CVM*, CXError*) {
  STObjetDerriere<CObjetTableau> st;
  if (!__bSansPropriete()) return st;
  const u16 w = m_clType.wGetTypeMasque();
  // For type 34 the type's description is itself the answer and the memory is not read; a dynamic
  // array is reached through the pointer in memory. No reference is added in either case.
  if (w == 34) st.pclObjet = reinterpret_cast<CObjetTableau*>(m_clType.pclGetTypeStructure());
  if (w == CTypeCommun::kTYPE_TABLEAU_DYN && m_pbyMemoire != nullptr) {
    st.pclObjet = static_cast<CObjetTableau*>(CMemoireKL::s_pLitPointeur(m_pbyMemoire));
  }
  return st;
}

STObjetDerriere<CObjetAssociatif> CVariable::vpclGetTableauAssoc(CVM*, CXError*) {
  STObjetDerriere<CObjetAssociatif> st;
  if (__bSansPropriete() && m_clType.nGetTypeBase() == 62 && m_pbyMemoire != nullptr) {
    st.pclObjet = static_cast<CObjetAssociatif*>(CMemoireKL::s_pLitPointeur(m_pbyMemoire));
  }
  return st;
}

CObjetConteneur* CVariable::vpclGetConteneurBase(CVM*, CXError*) {
  if (!__bSansPropriete() || m_clType.nGetTypeBase() != 113 || m_pbyMemoire == nullptr) return nullptr;
  return static_cast<CObjetConteneur*>(CMemoireKL::s_pLitPointeur(m_pbyMemoire));
}

unsigned char* CVariable::vpbyGetAdresseReelle(CVM*, CXError*) { return m_pbyMemoire; }

IObjetAPCode* CVariable::vpiGetObjetAPCode(CVM*, CXError*) {
  if (!__bSansPropriete() || m_clType.nGetTypeBase() != 138 || m_pbyMemoire == nullptr) return nullptr;
  void* pChamp = CMemoireKL::s_pLitPointeur(m_pbyMemoire);
  // The pointer in memory may designate a control that is no longer valid, so it is checked before
  // it is asked for its object.
  if (!gpclServicesValeur->vbValide(138, pChamp)) return nullptr;
  return gpclServicesValeur->vpiGetObjetAPCodeChamp(pChamp);
}

int CVariable::veGetObjetAPCode(IObjetAPCode** ppi, CVM*, CXError*) {
  if (!__bSansPropriete() || m_clType.nGetTypeBase() != 138 || m_pbyMemoire == nullptr) return 0;
  void* pChamp = CMemoireKL::s_pLitPointeur(m_pbyMemoire);
  // Answer 2 tells an invalid control from a variable that holds none (0). The output is written
  // only past this test, so a caller should read it only on answer 1.
  if (!gpclServicesValeur->vbValide(138, pChamp)) return 2;
  IObjetAPCode* pi = gpclServicesValeur->vpiGetObjetAPCodeChamp(pChamp);
  if (ppi != nullptr) *ppi = pi;
  return pi != nullptr ? 1 : 0;
}

CVM* CVariable::vpclGetVM() { return m_pclElement != nullptr ? m_pclElement->pclGetVM() : nullptr; }

void CVariable::vGetNomComplet(CTString* pclNom) {
  if (pclNom == nullptr) return;
  const wchar_t* pszElement = m_pclElement != nullptr ? m_pclElement->vpszGetNomCompletElement() : nullptr;
  // With element "A" and variable "x" the result is "A.x"; without an element name it is "x", with
  // no leading dot.
  if (pszElement == nullptr || pszElement[0] == 0) {
    pclNom->Set(pszGetNomVariable());
    return;
  }
  pclNom->Set(pszElement, L".", pszGetNomVariable());
}

const wchar_t* CVariable::vpszGetNomContexteEtParent() {
  return m_pclElement != nullptr ? m_pclElement->vpszGetNomContexteEtParent() : nullptr;
}

u32 CVariable::vdwGetTypeParent() { return m_pclElement != nullptr ? m_pclElement->vdwGetTypeParentProjet() : 0; }

int CVariable::veGetInstance(CInstanceClasse*& pclInstance, CVM*, CXError*) {
  // Cleared first, so every early return leaves the caller with null rather than an old pointer.
  pclInstance = nullptr;
  if (!__bSansPropriete() || m_clType.nGetTypeBase() != 37 || m_pbyMemoire == nullptr) return 0;
  pclInstance = static_cast<CInstanceClasse*>(CMemoireKL::s_pLitPointeur(m_pbyMemoire));
  return CInstanceClasse::s_eGetEtat(pclInstance);
}

CObjetDINO* CVariable::vpclAsCObjetDINO(CVM* pclVM, CXError* pclErreur) {
  if (!__bSansPropriete() || m_clType.nGetTypeBase() != 111) {
    return CObjetAvecProprieteStandard::vpclAsCObjetDINO(pclVM, pclErreur);
  }
  return m_pbyMemoire != nullptr ? static_cast<CObjetDINO*>(CMemoireKL::s_pLitPointeur(m_pbyMemoire)) : nullptr;
}

CObjetDINO* CVariable::vpclGetObjetDINO(CVM* pclVM, CXError* pclErreur) {
  if (!__bSansPropriete() || m_clType.nGetTypeBase() != 111) {
    return CObjetAvecProprieteStandard::vpclGetObjetDINO(pclVM, pclErreur);
  }
  void* p = m_pbyMemoire != nullptr ? CMemoireKL::s_pLitPointeur(m_pbyMemoire) : nullptr;
  // The caller receives a reference to give back, unlike vpclAsCObjetDINO, which lends the
  // pointer.
  if (p != nullptr) gpclServicesValeur->vAjouteReference(111, p);
  return static_cast<CObjetDINO*>(p);
}

bool CVariable::vbGetInterfaceGenerique(unsigned int, IInterfaceObjetBase*& pi, CVM*, CXError*) {
  // The output stays null whatever the answer: true means that nothing forbids the access, not
  // that an interface was found.
  pi = nullptr;
  if (m_clType.nGetTypeBase() != 138) return true;
  // A control answers through its access object, which must still be valid.
  void* pChamp = m_pbyMemoire != nullptr ? CMemoireKL::s_pLitPointeur(m_pbyMemoire) : nullptr;
  return gpclServicesValeur->vbValide(138, pChamp);
}

IObjetBase* CVariable::vpiGetIObjetBase(CVM*, CXError*) {
  if (!__bSansPropriete()) return nullptr;
  IObjetBase* pi = m_pbyMemoire != nullptr ? gpclServicesValeur->vpiGetObjetBaseMemoire(m_pbyMemoire, m_clType) : nullptr;
  // The object of the value comes first; failing that, the variable's own face is returned with a
  // reference added.
  return pi != nullptr ? pi : vpiGetObjetBase();
}

bool CVariable::bAlloueTableau(CSLevel* pclTailles, int nNbTaille, CVM* pclVM, CXError* pclErreur) {
  // The mask drops bit 0x100 before the comparison: 0x13E becomes 0x3E, which is 62.
  switch (m_clType.wGetType() & 0xFEFF) {
    case CTypeCommun::kTYPE_TABLEAU_DYN:
    case 62:
    case 34:
      return gpclServicesValeur->vbAlloueTableauVariable(m_pbyMemoire, m_clType, m_pclAttributs, pclTailles, nNbTaille,
                                                         pszGetNomVariable(), pclVM, pclErreur);
    default: {
      constexpr int kFONCTIONNALITE_TABLEAU = 145;
      const CCodeExec* pclFrame = pclVM != nullptr ? pclVM->pclGetCodeExec() : nullptr;
      // The version reported is that of the running code, or 0 when no frame or no treatment can
      // be reached.
      const int nVersion = pclFrame != nullptr && pclFrame->m_pclTraitement != nullptr
                               ? static_cast<int>(pclFrame->m_pclTraitement->nGetVersionCode())
                               : 0;
      CMainVM::RemplitErreurCPLRecente(pclErreur, CMainVM::CPL_NOUVELLE_FONCTIONNALITE, nVersion,
                                       kFONCTIONNALITE_TABLEAU);
      return false;
    }
  }
}

CLiaisonSource* CVariable::vpclGetLiaisonSource(CVM*, CXError*) {
  // The machine's factory makes the object model's links.
  if (!__bSansPropriete()) return nullptr;
  ILiaisonSource* pi = m_clSource._piCreeLiaisonSource();
  return pi != nullptr ? pi->vpclGetCLiaisonSource() : nullptr;
}

CGeneriqueAccesPropriete* CVariable::vpclConstruitPropriete(const CNomStandard& clNom, EOperateurPropriete eOperateur,
                                                            CVM* pclVM, CXError* pclErreur) {
  if (!__bSansPropriete()) return CGeneriqueObjet::vpclConstruitPropriete(clNom, eOperateur, pclVM, pclErreur);
  // Only the type is passed, not the memory, so the path is built without the value.
  return CGeneriqueAccesPropriete::s_pclConstruitPropriete(m_clType, clNom, eOperateur, pclVM, pclErreur);
}

}  // namespace vj

// Instruction handlers: the look-ups that turn what is on the stack into an
// object the next instruction works on: an element by its indexes and a
// standard property by its number. Stack pictures from the deepest slot:
// c the container, i1..in the indexes (at most ten), v a value.
//   FindSubElem  n | c, i1..in -> a reference to the element
//   PushSubElem  n | c, i1..in -> the element's value
//   StoSubElem   n | v, c, i1..in -> nothing (v assigned to the element)
//   FindProp     p | object -> a reference to property p of the object
//   POOPushSubElem n | c, i1..in -> nothing (the element in the instance
//                register)
//   FindSubElemByName name | object -> a reference to its sub-element
//   FindGenericProp name, n words | object -> a generic property object
//   C12_FindGenericProp n entries | reference -> the first alternative
//   FindSpecial k | -> a reference to keyword k's object
//   FindIndirection | (the operands of the indirection) -> a reference
//   FindDirect n | -> direct reference n, taken by the next instruction
#include "vm/Source/CIndiceSubElem.h"
#include "vm/Source/CVM.h"
#include "vm/Source/InstructionOutils.h"
#include "vm/Source/VMstack.h"
#include "vm/arrays/CObjetAssociatif.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/classes/CKLClass.h"
#include "vm/classes/CKLCommunClass.h"
#include "vm/context/CContexteExecution.h"
#include "vm/objects/COperationReflexion.h"
#include "vm/objects/CObjetDefinitionType.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CGeneriqueObjet.h"
#include "vm/utilities/CNomStandardPile.h"
#include "vm/variables/CInfoVariable.h"
#include "vm/variables/CObjetProprieteStandardInstance.h"
#include "vm/variables/CVariable.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

using namespace instruction;

namespace {
constexpr int kNB_INDICE_MAX = 10;
constexpr int kLIEU_PILE_RECHERCHE = 0x1A40;  // fewer slots than the instruction uses
constexpr u16 kTYPE_INSTANCE = 37;
constexpr int kPROPRIETE_PARAMETRE = 2;       // the property kind of a parameter
constexpr int kPROPRIETE_PAR_ADRESSE = 27;    // a parameter's by-address property
constexpr int kPROPRIETE_DEFAUT = 25;         // a parameter's default-value property
constexpr int kTAILLE_ALTERNATIVE = 6;        // word kind, word number, 2 bytes not read

// A slot of a 32- or 64-bit integer that holds nothing to release or
// forget.
bool bEntierSansReste(const CSLevel* pcl) {
  const u16 w = pcl->wGetType();
  return (w == 8 || w == 9) && !pcl->bProprietaire() && pcl->clGetType().pGetExtra() == nullptr;
}

// The slot becomes a reference to the object (whose reference it takes).
void RemplitReference(CSLevel* pcl, CGeneriqueObjet* pclObjet) {
  pcl->__Vide();
  pcl->SetTypeSimple(CTypeCommun::kTYPE_OBJET, true);
  pcl->SetPointeur(pclObjet);
}
}  // namespace

// False (reported as damaged code) when the stack holds fewer than n slots.
bool CVM::__bVerifieNbNiveaux(int n) {
  if (nGetNbNiveaux() >= n) return true;
  m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_MODULE_INVALIDE);
  m_clErreur.AddDebugMessagePrintf(L"UEL = %d", kLIEU_PILE_RECHERCHE);
  __bSignaleErreurNiveau3();
  return false;
}

// The special property of a parameter (25 default value, 27 by address);
// null when p is another property or the object is no parameter.
CGeneriqueObjet* CVM::__pclProprieteSpecialeParametre(CGeneriqueObjet* pclObjet, int p) {
  if (pclObjet == nullptr || pclObjet->veGetPropType() != kPROPRIETE_PARAMETRE) return nullptr;
  if (p == kPROPRIETE_PAR_ADRESSE) return piGetProprieteSpecialeParAdresse(pclObjet);
  if (p == kPROPRIETE_DEFAUT) return piGetProprieteSpecialeDefaut(pclObjet);
  return nullptr;
}

// The index count n read; false (reported) for more than ten indexes or
// fewer slots than n + nAutres.
bool CVM::__bLitNbIndice(int& n, int nAutres) {
  n = nLitOctet(m_pclCodeExec);
  if (n > kNB_INDICE_MAX) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_SOUS_ELEMENT);
    __bSignaleErreurNiveau3();
    return false;
  }
  if (nGetNbNiveaux() < n + nAutres) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_MODULE_INVALIDE);
    m_clErreur.AddDebugMessagePrintf(L"UEL = %d", kLIEU_PILE_RECHERCHE);
    __bSignaleErreurNiveau3();
    return false;
  }
  return true;
}

void CVM::Inst_FindSubElem() {
  int n;
  if (!__bLitNbIndice(n, 1)) return;
  CSLevel* pclConteneur = m_pclSommetPile - n - 1;
  CIndiceSubElem clIndices(pclConteneur + 1, n);
  CGeneriqueObjet* pcl = pclConteneur->pclCreeSousElementIndice(clIndices, this, &m_clErreur);
  if (pcl == nullptr) {
    __bSignaleErreurNiveau3();
    return;
  }
  bDepileNiveau(n + 1);
  CSLevel* pclReference = m_pclSommetPile++;
  pclReference->SetTypeSimple(CTypeCommun::kTYPE_OBJET, true);
  pclReference->SetPointeur(pcl);
}

void CVM::Inst_PushSubElem() {
  int n;
  if (!__bLitNbIndice(n, 1)) return;
  CSLevel* pclConteneur = m_pclSommetPile - n - 1;
  // A dynamic array held by the slot, read at an integer index in its
  // size, its elements of a simple type: the element straight into the
  // container's slot, without an element view (the index slot needs no
  // release). Anything else takes the general read.
  if (n == 1 && pclConteneur->wGetType() != CTypeCommun::kTYPE_OBJET &&
      pclConteneur->wGetTypeMasque() == CTypeCommun::kTYPE_TABLEAU_DYN && pclConteneur[1].wGetTypeMasque() == 8) {
    CSLevel clConteneur;
    clConteneur.Take(pclConteneur);
    if (CObjetTableau::s_bEmpileElementSimple(static_cast<CObjetTableau*>(clConteneur.pGetPointeur()),
                                              pclConteneur[1].Lit<i32>(), pclConteneur)) {
      if (clConteneur.bProprietaire()) clConteneur.Purge(this);
      --m_pclSommetPile;
      return;
    }
    pclConteneur->Take(&clConteneur);
  }
  CIndiceSubElem clIndices(pclConteneur + 1, n);
  if (!pclConteneur->bEmpileSousElement(clIndices, this, &m_clErreur)) {
    __bSignaleErreurNiveau3();
    return;
  }
  bDepileNiveau(n);
}

int CVM::__eAffecteAssociatifDirect(CSLevel* pclConteneur) {
  CSLevel* const pclValeur = pclConteneur - 1;
  auto* pclTableau = static_cast<CObjetAssociatif*>(pclConteneur->pGetPointeur());
  const int e = pclTableau->eAffecteEntierDirect(pclConteneur + 1, pclValeur, this, &m_clErreur);
  if (e != 0) return e;
  // The array's reference the slot holds goes back to the array itself,
  // as the slot's purge would give it back through the value services.
  if (pclConteneur->bProprietaire()) {
    pclConteneur->SetPointeur(nullptr);
    pclConteneur->SetProprietaire(false);
    pclTableau->LibereReference(this);
  }
  // The three slots own nothing now (the key and the value were found
  // so, the container's reference went back): their types forgotten,
  // as the pop of a slot that owns nothing forgets it.
  pclValeur->clGetType().__Oublie();
  pclConteneur->clGetType().__Oublie();
  (pclConteneur + 1)->clGetType().__Oublie();
  return 0;
}

void CVM::Inst_StoSubElem() {
  int n;
  if (!__bLitNbIndice(n, 2)) return;
  CSLevel* pclConteneur = m_pclSommetPile - n - 1;
  CSLevel* pclValeur = pclConteneur - 1;
  // An associative array's element by an integer key, a number assigned:
  // the array's direct road. It changes nothing of the frame, its code or
  // its locals, nor the tables in force (it runs no code: the values are
  // numbers), which the run loop that called it may take as proven.
  if (n == 1 && pclConteneur->wGetTypeMasque() == 62 && pclConteneur->pGetPointeur() != nullptr &&
      bEntierSansReste(pclConteneur + 1) && bEntierSansReste(pclValeur)) {
    const int e = __eAffecteAssociatifDirect(pclConteneur);
    if (e == 1) {
      __bSignaleErreurNiveau3();
      return;
    }
    if (e == 0) {
      m_pclSommetPile = pclValeur;
      __ProuveSansEffet();
      return;
    }
  }
  CIndiceSubElem clIndices(pclConteneur + 1, n);
  if (!pclConteneur->bAffecteSousElement(pclValeur, clIndices, this, &m_clErreur)) {
    __bSignaleErreurNiveau3();
    return;
  }
  bDepileNiveau(n + 2);
}

void CVM::Inst_FindProp() {
  const u16 p = nLitMot(m_pclCodeExec);
  if (nGetNbNiveaux() < 1) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_MODULE_INVALIDE);
    m_clErreur.AddDebugMessagePrintf(L"UEL = %d", kLIEU_PILE_RECHERCHE);
    __bSignaleErreurNiveau3();
    return;
  }
  CSLevel* pcl = m_pclSommetPile - 1;
  if (pcl->wGetTypeMasque() == kTYPE_INSTANCE) {
    auto* pclPropriete = new CObjetProprieteStandardInstance();
    if (!pclPropriete->bInitialise(pcl, p, &m_clErreur)) {
      pclPropriete->vRelease();
      __bSignaleErreurNiveau3();
      return;
    }
    bDepileNiveau(1);
    CSLevel* pclReference = m_pclSommetPile++;
    pclReference->SetTypeSimple(CTypeCommun::kTYPE_OBJET, true);
    pclReference->SetPointeur(pclPropriete);
    return;
  }
  if (pcl->wGetType() == CTypeCommun::kTYPE_OBJET) {
    auto* pclObjet = static_cast<CGeneriqueObjet*>(pcl->pGetPointeur());
    CGeneriqueObjet* pclPropriete = nullptr;
    if (pclObjet != nullptr && pclObjet->veGetPropType() == kPROPRIETE_PARAMETRE &&
        (p == kPROPRIETE_PAR_ADRESSE || p == kPROPRIETE_DEFAUT)) {
      // A parameter's special property; none is the unknown property.
      pclPropriete = __pclProprieteSpecialeParametre(pclObjet, p);
    } else if (pclObjet != nullptr) {
      pclPropriete = pclObjet->vpclCreeProprieteIndice(p, this, &m_clErreur);
    }
    if (pclPropriete == nullptr) {
      if (m_clErreur.nGetUserErrorCode() == 0) m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_PROPRIETE);
      __bErreurExecution(&m_clErreur);
      return;
    }
    if (pcl->bProprietaire() && pclObjet != nullptr) pclObjet->vRelease();
    pcl->SetProprietaire(true);
    pcl->SetPointeur(pclPropriete);
    return;
  }
  m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_PROPRIETE);
  __bSignaleErreurNiveau3();
}

// ---- The instance register filled from an element ----------------------------------------------

void CVM::Inst_POOPushSubElem() {
  int n;
  if (!__bLitNbIndice(n, 1)) return;
  CSLevel* pclConteneur = m_pclSommetPile - n - 1;
  if (pclConteneur->wGetType() == CTypeCommun::kTYPE_OBJET) {
    auto* pclObjet = static_cast<CGeneriqueObjet*>(pclConteneur->pGetPointeur());
    CIndiceSubElem clIndices(pclConteneur + 1, n);
    if (pclObjet == nullptr ||
        !pclObjet->vbCreeInstanceSousElement(m_clManipuleInstance, clIndices, this, &m_clErreur)) {
      if (pclObjet == nullptr) m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_SOUS_ELEMENT);
      if (!__bErreurExecution(&m_clErreur)) return;
    }
    bDepileNiveau(n + 1);  // the indexes, then the reference (its object released)
    return;
  }
  if (pclConteneur->wGetTypeMasque() == CTypeCommun::kTYPE_TABLEAU_DYN) {
    __POOPushElementTableau(pclConteneur, n);
    return;
  }
  CIndiceSubElem clIndices(pclConteneur + 1, n);
  CGeneriqueObjet* pclElement = pclConteneur->pclCreeSousElementIndice(clIndices, this, &m_clErreur);
  if (pclElement == nullptr) {
    __bErreurExecution(&m_clErreur);
    return;
  }
  bDepileNiveau(n);
  const bool b = pclElement->vbCreeInstance(m_clManipuleInstance, this, &m_clErreur);
  bDepileNiveau(1);
  pclElement->vRelease();
  if (!b) __bErreurExecution(&m_clErreur);
}

// An element of a dynamic array straight from its memory: the indexes read
// as integers (popped one by one), the access checked under the array's
// section, the element's address (bounds checked) designated by the
// register with the array's element type.
void CVM::__POOPushElementTableau(CSLevel* pclConteneur, int n) {
  int anIndice[CIndiceSubElem::kNB_MAX] = {};
  for (int i = n - 1; i >= 0; --i) {
    CSLevel* pcl = m_pclSommetPile - 1;
    int nValeur = 0;
    bool b = true;
    if (pcl->wGetType() == 8) {
      nValeur = pcl->Lit<i32>();
    } else {
      b = pcl->ePrepareValeur(0, this, &m_clErreur) != 0 && pcl->bGetIntDirect(nValeur, 0, &m_clErreur);
    }
    if (!b) {
      __bSignaleErreurNiveau3();
      return;
    }
    anIndice[i] = nValeur;
    bDepileNiveau(1);
  }
  STObjetDerriere<CObjetTableau> st = pclConteneur->pclAsCObjetTableau(this, &m_clErreur);
  XISectionCritiqueRelease clSection;
  if (st.nStatut != 0 || st.pclObjet == nullptr ||
      CObjetTableau::s_eValideAcces(st.pclObjet, 1, clSection, this, &m_clErreur) != 0) {
    if (m_clErreur.nGetUserErrorCode() == 0) m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_SOUS_ELEMENT);
    __bSignaleErreurNiveau3();
    return;
  }
  unsigned char* pby = st.pclObjet->__pbyGetAdresseElement_USC(nullptr, n, 1, anIndice, 1, this, &m_clErreur);
  const CInfoVariable clInfo(L"", n, anIndice);
  if (pby == nullptr ||
      !CVariable::s_bCreeInstance(m_clManipuleInstance, pby, st.pclObjet->clGetTypeElement(), clInfo, &m_clErreur)) {
    __bSignaleErreurNiveau3();
    return;
  }
  bDepileNiveau(1);  // the array slot, its reference released
}

// ---- Sub-elements by name ------------------------------------------------------------------------

void CVM::Inst_FindSubElemByNameStd() {
  pLitCellule(m_pclCodeExec);  // the standard form: the name makes its own
  Inst_C17_FindSubElemByName();
}

void CVM::Inst_C17_FindSubElemByName() {
  const auto* pszNom = static_cast<const wchar_t*>(pLitCellule(m_pclCodeExec));
  const CNomStandardPile clNom(pszNom != nullptr ? pszNom : L"");
  __FindSubElemByName(clNom);
}

void CVM::Inst_C10_FindSubElemByName32() { Inst_C17_FindSubElemByName(); }

// ---- Generic properties ----------------------------------------------------------------------------

void CVM::Inst_FindGenericProp() {
  const auto* pszNom = static_cast<const wchar_t*>(pLitCellule(m_pclCodeExec));
  const int n = nLitOctet(m_pclCodeExec);
  int anPropriete[255];
  for (int i = 0; i < n; ++i) anPropriete[i] = nLitMot(m_pclCodeExec);
  if (!__bVerifieNbNiveaux(1)) return;
  const CNomStandardPile clNom(pszNom != nullptr ? pszNom : L"");
  STProprieteGenerique st;
  st.pclNom = &clNom;
  st.pnTabPropriete = n > 0 ? anPropriete : nullptr;
  st.nNbPropriete = n;
  if (!__bPrepareProprieteGenerique(st, 0)) __bSignaleErreurNiveau3();
}

bool CVM::__bPrepareProprieteGenerique(STProprieteGenerique& stPropriete, signed char bEvalue) {
  CSLevel* pclSommet = m_pclSommetPile - 1;
  CGeneriqueObjet* pclProprietaire = nullptr;
  if (bEvalue) {
    // The object pushes its value into its own slot; an object value lets
    // the object go, any other keeps it as the property's owner.
    CGeneriqueObjet* pclObjet =
        pclSommet->wGetType() == CTypeCommun::kTYPE_OBJET ? static_cast<CGeneriqueObjet*>(pclSommet->pGetPointeur())
                                                          : nullptr;
    if (pclObjet != nullptr) {
      const bool bProprietaire = pclSommet->bProprietaire();
      if (!bProprietaire) pclObjet->vAddRef();
      pclSommet->__Vide();
      if (!pclObjet->vbEmpile(pclSommet, this, &m_clErreur, 0)) {
        pclObjet->vRelease();
        return false;
      }
      const u16 w = pclSommet->wGetTypeMasque();
      if (pclSommet->wGetType() == CTypeCommun::kTYPE_OBJET || w == 109 || w == 111) {
        pclObjet->vRelease();
      } else {
        pclProprietaire = pclObjet;
      }
    }
  }
  CGeneriqueObjet* pclPropriete =
      pclSommet->pclCreeProprieteGenerique(stPropriete, pclProprietaire, this, &m_clErreur);
  if (pclProprietaire != nullptr) pclProprietaire->vRelease();
  if (pclPropriete == nullptr) return false;
  if (pclSommet->bProprietaire()) pclSommet->Purge(this);
  RemplitReference(pclSommet, pclPropriete);
  return true;
}

void CVM::Inst_C12_FindGenericProp() {
  const int n = nLitOctet(m_pclCodeExec);
  const u8* pbyEntrees = pbyLitOctets(m_pclCodeExec, static_cast<std::size_t>(n) * kTAILLE_ALTERNATIVE);
  if (!__bVerifieNbNiveaux(1)) return;
  CSLevel* pclSommet = m_pclSommetPile - 1;
  auto* pclObjet = pclSommet->wGetType() == CTypeCommun::kTYPE_OBJET
                       ? static_cast<CGeneriqueObjet*>(pclSommet->pGetPointeur())
                       : nullptr;
  const int nGenre = pclObjet != nullptr ? pclObjet->veGetPropType() : -1;
  CGeneriqueObjet* pclPropriete = nullptr;
  for (int i = 0; i < n && pclObjet != nullptr && pclPropriete == nullptr; ++i) {
    u16 nGenreEntree, nNumero;
    std::memcpy(&nGenreEntree, pbyEntrees + i * kTAILLE_ALTERNATIVE, sizeof nGenreEntree);
    std::memcpy(&nNumero, pbyEntrees + i * kTAILLE_ALTERNATIVE + 2, sizeof nNumero);
    if (nGenreEntree == kPROPRIETE_PARAMETRE && (nNumero == kPROPRIETE_PAR_ADRESSE || nNumero == kPROPRIETE_DEFAUT)) {
      pclPropriete = __pclProprieteSpecialeParametre(pclObjet, nNumero);
      continue;
    }
    if (nGenreEntree != nGenre) continue;
    pclPropriete = pclObjet->vpclCreeProprieteIndice(nNumero, this, &m_clErreur);
    if (pclPropriete == nullptr) {
      __bSignaleErreurNiveau3();
      return;
    }
  }
  if (pclPropriete == nullptr) {
    bDepileNiveau(1);
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_PROPRIETE);
    __bErreurExecution(&m_clErreur);
    return;
  }
  if (pclSommet->bProprietaire()) pclObjet->vRelease();
  pclSommet->SetProprietaire(true);
  pclSommet->SetPointeur(pclPropriete);
}

// ---- Classes as values ------------------------------------------------------------------------------

// The top slot read as a class name and popped; the class's type definition
// pushed in its place.
void CVM::Inst_C15_POOPushClassAlone() {
  if (!__bVerifieNbNiveaux(1)) return;
  CXYString<wchar_t> sNom;
  if (!(m_pclSommetPile - 1)->bGetStringConversion(sNom, 0, nullptr, &m_clErreur)) {
    __bSignaleErreurNiveau3();
    return;
  }
  bDepileNiveau(1);
  const CNomStandardPile clNom(sNom.pszGet() != nullptr ? sNom.pszGet() : L"");
  if (!__bChercheClasse(clNom, 0)) __bSignaleErreurNiveau3();
}

bool CVM::__bChercheClasse(const CNomStandard& clNom, signed char) {
  CContexteExecution* pclContexte = pclGetContexteExecution();
  CKLCommunClass* pclCommun =
      pclContexte != nullptr ? pclContexte->pclGetClasse(clNom.pszGetNom(), this, &m_clErreur) : nullptr;
  auto* pclClasse = dynamic_cast<CKLClass*>(pclCommun);
  if (pclClasse == nullptr) {
    if (m_clErreur.nGetUserErrorCode() == 0) {
      m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_CLASSE_INCONNUE, clNom.pszGetNom());
    }
    return false;
  }
  // The class keeps its definition object (made on first use).
  CConstructeurDefinitionType clConstructeur(this, &m_clErreur);
  clConstructeur.OperationClasse(pclClasse);
  CObjetDefinitionType* pclDefinition =
      clConstructeur.pclGetDefinition(CConstructeurDefinitionType::AVEC_REFERENCE, CConstructeurDefinitionType::GARDE_ERREUR);
  if (pclDefinition == nullptr) return false;
  CSLevel* pcl = pclEmpileNiveau();
  pcl->__Vide();
  pcl->EmpileObjetComposante(pclDefinition->vpiGetObjetComposante());
  pclDefinition->vRelease();
  return true;
}

// ---- Keywords, indirection and direct references -------------------------------------------------

void CVM::Inst_FindSpecial() {
  const int k = nLitOctet(m_pclCodeExec);
  CGeneriqueObjet* pcl = __piGetSpecial(k);
  if (pcl == nullptr) {
    if (m_clErreur.nGetUserErrorCode() == 0) m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_ELEMENT_INCONNU, L"");
    __bSignaleErreurNiveau3();
    return;
  }
  RemplitReference(m_pclSommetPile++, pcl);
}

void CVM::Inst_FindIndirection() {
  CGeneriqueObjet* pcl = __pclGetIndirection();
  if (pcl == nullptr) {
    __bSignaleErreurNiveau3();
    return;
  }
  RemplitReference(m_pclSommetPile++, pcl);
}

// The frame's cache keeps the object; the variable action takes its own
// reference when it pushes it.
void CVM::Inst_FindDirect() {
  const int n = nLitMot(m_pclCodeExec);
  CGeneriqueObjet* pcl = __piGetElementDirect(n);
  if (pcl == nullptr || !__bActionVariable(pcl, 0)) __bSignaleErreurNiveau3();
}

void CVM::Inst_C10_FindDirect32() {
  const int n = nLitMot(m_pclCodeExec);
  CGeneriqueObjet* pcl = __piGetElementDirect32_C10(n);
  if (pcl == nullptr || !__bActionVariable(pcl, 0)) __bSignaleErreurNiveau3();
}

}  // namespace vj

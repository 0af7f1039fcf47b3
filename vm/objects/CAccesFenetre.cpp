/*
 * Builds the access objects of windows and their controls, and holds what they do in their own
 * way: the direct read of a property into a stack slot and the walks through several indices. The
 * creators choose the class from the control kind, and the class decides which walk runs. Both
 * walks use one index dimension per step to go down one child, and release each intermediate
 * object once the next step is done with it. The last child is wrapped by
 * s_pclCreeObjetSansAddRef, which takes over its reference.
 */
#include "vm/objects/CAccesFenetre.h"

#include <cwchar>

#include "include/IFenPrincipale.h"
#include "include/IObjetAPCodeOBJ.h"
#include "util/errors/CXError.h"
#include "util/strings/CXYString.h"
#include "vm/Source/CINiveauPileBase.h"
#include "vm/Source/CIndiceSubElem.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/module/ErrorDef0.h"
#include "vm/components/CCommonProperty.h"
#include "vm/objects/CProprieteChamp.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

constexpr int kGENRE_ARBRE = 19;
constexpr int kGENRE_COLONNE = 56;

// The declared types whose wide text the slot takes as 8-bit text when the
// calling code runs with 8-bit strings.
bool bTypeChaine(u16 w) { return w == 121 || w == 126 || w == 130 || w == 16; }

}  // namespace

// ---- Creation --------------------------------------------------------------------------------------------

CAccesCommunFenetre* CAccesCommunFenetre::s_pclCreeObjetFenetreSansAddRef(IObjetAPCode* piObjet) {
  if (piObjet == nullptr) return nullptr;
  switch (piObjet->vnGetTypeChamp()) {
    case kGENRE_ARBRE:
      return new CAccesChampFenetreArbre(piObjet);
    case 26: case 92:
      return new CAccesChampFenetreValeurDINO(piObjet);
    case kGENRE_COLONNE: {
      // A column without a name, or whose name has no bracket, is an ordinary control; a name such
      // as "COL[2]" selects the indexed class.
      const wchar_t* pszNom = piObjet->vpszGetNom();
      if (pszNom != nullptr && std::wcschr(pszNom, L'[') != nullptr) return new CAccesChampFenetreColonneIndicee(piObjet);
      return new CAccesChampFenetre(piObjet);
    }
    default:
      return new CAccesChampFenetre(piObjet);
  }
}

CAccesCommunFenetre* CAccesCommunFenetre::s_pclCreeObjetFenetreFromIObjetAPCode(IObjetAPCode* piObjet) {
  if (piObjet == nullptr) return nullptr;
  IObjetAPCodeOBJ* piChamp = piObjet->vpiGetObjetOBJ();
  // The caller's reference ends here, whether or not a control form was found; the form is then
  // used through its own reference.
  piObjet->vRelease();
  return s_pclCreeObjetFenetreSansAddRef(piChamp);
}

CAccesFenetre::CAccesFenetre(IFenPrincipale* piFenetre) : CAccesCommunFenetre(piFenetre), m_piFenetre(piFenetre) {}

CAccesFenetre* CAccesFenetre::s_pclCreeObjet(IFenPrincipale* piFenetre) {
  if (piFenetre == nullptr) return nullptr;
  // The access object's destructor releases one reference, so one is taken here and the caller
  // keeps its own.
  piFenetre->vAddRef();
  return new CAccesFenetre(piFenetre);
}

// ---- Window objects ---------------------------------------------------------------------------------------

int CAccesCommunFenetre::vnGetID() {
  // A null object counts as kind 0, which reaches the default case and still answers 0.
  switch (m_piObjet != nullptr ? m_piObjet->vnGetTypeChamp() : 0) {
    case 52: case 53: case 54: case 56: case 66: case 67: case 68:
      return 0;
    default:
      return static_cast<int>(reinterpret_cast<std::uintptr_t>(m_piObjet));
  }
}

bool CAccesCommunFenetre::__vbEmpile(int nPropriete, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  CINiveauPileBase clAcces(pclVM, pclNiveau, pclErreur);
  const CCommonProperty* pclDescription = _pclGetDescription(nPropriete);
  // Only levels 1 and 2 ask for 8-bit text. A property without a description is included too,
  // since its value may turn out to be text.
  if (pclVM != nullptr && pclVM->veGetCompatAnsiUnicode() <= 2 && pclVM->veGetCompatAnsiUnicode() >= 1 &&
      (pclDescription == nullptr || bTypeChaine(pclDescription->clGetType().wGetTypeMasque()))) {
    // Must come before the getter call, which writes its result into the slot through clAcces.
    clAcces.PrepareConversionUnicodeAnsi(true);
  }
  CProprieteChampDirect clAppel(m_piObjet, nPropriete, _pclGetDescription(nPropriete), &clAcces, pclErreur);
  const int n = pclVM != nullptr ? pclVM->veAppelleGetterProprieteChampDirect(clAppel)
                                 : CVM::s_eAppelleGetterProprieteChampDirect(clAppel);
  return CProprieteChampCommun::s_bSucces(n);
}

u16 CAccesChampFenetreValeurDINO::_vnGetTypeProprieteAffectation(const CCommonProperty* pclDescription,
                                                                  u16 wTypeValeur) {
  // The default property of a window control is the value itself; only that one is assigned as
  // type 73.
  if (pclDescription->nGetPropriete() == s_nGetProprieteDefaut(FAMILLEPROP_FENETRE)) return 73;
  return CAccesChampFenetre::_vnGetTypeProprieteAffectation(pclDescription, wTypeValeur);
}

// ---- Trees: a branch by name or position, then the rest of the key from it.

CGeneriqueObjet* CAccesChampFenetreArbre::_vpiGetSousElementIndice(CIndiceSubElem& clIndices, CVM* pclVM,
                                                                   CXError* pclErreur) {
  if (clIndices.bVide() || m_piObjet == nullptr) return nullptr;
  IObjetAPCode* piCourant = m_piObjet;
  // The walk releases piCourant at each step, so the tree needs an extra reference for the first
  // one; m_piObjet keeps its own.
  piCourant->vAddRef();
  for (;;) {
    IObjetAPCode* piFils = nullptr;
    CXYString<wchar_t> sCle;
    int nCle = 0;
    const int e = clIndices.eGetIndiceEntierOuTexte(nCle, sCle, pclVM, pclErreur);
    if (e < 0) {
      piCourant->vRelease();
      return nullptr;
    }
    // Answer 1 means a text index, looked up as a branch name; any other non-negative answer means
    // a position. The error for a missing name also gives the tree's name.
    if (e == 1) {
      piFils = piCourant->vpiGetBranche(sCle.pszGet() != nullptr ? sCle.pszGet() : L"");
      if (piFils == nullptr && pclErreur != nullptr) {
        pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_ELEMENT_ABSENT, sCle.pszGet() != nullptr ? sCle.pszGet() : L"",
                                m_piObjet->vpszGetNom() != nullptr ? m_piObjet->vpszGetNom() : L"");
      }
    } else {
      piFils = piCourant->vpiGetBranche(nCle);
      if (piFils == nullptr && pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_SOUS_ELEMENT);
    }
    // The child has been obtained, so its parent can go; this also covers the path where no child
    // was found.
    piCourant->vRelease();
    if (piFils == nullptr) return nullptr;
    if (clIndices.nGetNb() <= 1) return s_pclCreeObjetSansAddRef(piFils);
    // Drops the index just used, so the next turn reads the following one from the child. For
    // ["A"][3], branch "A" is found first, then its branch 3.
    clIndices.SupprimeDimension(1);
    piCourant = piFils;
  }
}

// ---- Indexed columns: row and column exchanged, then a child by integer.

namespace {

CGeneriqueObjet* pclColonneIndicee(IObjetAPCode* piObjet, CIndiceSubElem& clIndices, CVM* pclVM, CXError* pclErreur) {
  int n = 0;
  if (!clIndices.bGetIndiceEntier(0, n, pclVM, pclErreur)) return nullptr;
  IObjetAPCode* piFils = piObjet->vpiGetSousObjet(n);
  if (piFils == nullptr) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_SOUS_ELEMENT);
    return nullptr;
  }
  // Last index: the child's reference passes to the new access object, so it is not released here.
  if (clIndices.nGetNb() <= 1) return CAccesObjetIHM::s_pclCreeObjetSansAddRef(piFils);
  clIndices.SupprimeDimension(1);
  if (piFils->veGetFamille() == IObjetAPCode::FAMILLE_GRAPHE) {
    // Graphs are reached through their own values, not built here.
    piFils->vRelease();
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_SOUS_ELEMENT);
    return nullptr;
  }
  // The recursive call only borrows piFils, so it is released after the call returns. Each level
  // has one dimension fewer, which ends the recursion.
  CGeneriqueObjet* pcl = pclColonneIndicee(piFils, clIndices, pclVM, pclErreur);
  piFils->vRelease();
  return pcl;
}

}  // namespace

CGeneriqueObjet* CAccesChampFenetreColonneIndicee::_vpiGetSousElementIndice(CIndiceSubElem& clIndices, CVM* pclVM,
                                                                            CXError* pclErreur) {
  if (clIndices.bVide() || m_piObjet == nullptr) return nullptr;
  // With [3][2] the exchange makes 2 the first index: child 2 is taken, then child 3 of it. A
  // single index has nothing to exchange.
  if (clIndices.nGetNb() >= 2 && !clIndices.bEchangeDeuxPremiers(pclVM, pclErreur)) return nullptr;
  return pclColonneIndicee(m_piObjet, clIndices, pclVM, pclErreur);
}

}  // namespace vj

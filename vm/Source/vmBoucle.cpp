// The machine's loop contexts and FOR EACH: starting and ending a loop
// context, entering a FOR EACH on its iterator, the next element, the
// condition, the substitution of the element variable, the iterators over
// values, and the starts of the automatic FOR EACH instruction.
//
// A FOR EACH by reference lends the current element to the frame's local
// table in the element variable's place (the iterator keeps the element
// alive; the table holds no reference of its own); the loop's end gives
// the variable its own object back and assigns it the last accepted
// element. By value, the element is pushed at every turn instead.
#include <typeinfo>

#include "util/errors/CXError.h"
#include "util/strings/CTString.h"
#include "util/any/CAny.h"
#include "vm/Source/CVM.h"
#include "vm/Source/ConstruitErreur.h"
#include "vm/Source/InstructionOutils.h"
#include "vm/Source/VMstack.h"
#include "vm/arrays/CPourToutTableauAssociatif.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CGeneriqueObjet.h"
#include "vm/objects/CGeneriquePourTout.h"
#include "vm/types/NomType.h"
#include "vm/variables/CVariable.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

using namespace instruction;

namespace {
constexpr int kLIEU_CONDITION_REFUSEE = 152;  // internal error: a condition on an iterator that refuses them

// A 4-byte integer slot (type word 8, the other type bytes 0).
void EcritEntier(CSLevel* pcl, i32 n) {
  pcl->SetTypeSimple(8, false);
  pcl->Ecrit<u64>(0);
  pcl->Ecrit<i32>(n);
}

// Gives up an iterator that will not be driven: its release step, then the
// object. The answer of the release step.
bool bLibereIterateur(CGeneriquePourTout* pcl, CVM* pclVM) {
  const bool b = pcl->_vbAvantLiberation(pclVM);
  delete pcl;
  return b;
}
}  // namespace

CContexteBoucle* CVM::__pclGetContexteBoucle(u32 n) {
  if (n == 0) return &m_clContexteBoucle;
  return m_pclCodeExec != nullptr ? m_pclCodeExec->pclGetBoucleSauvee(n - 1) : nullptr;
}

void CVM::__InitialiseBoucle() {
  m_pclCodeExec->EmpileBoucle(m_clContexteBoucle);
  m_clContexteBoucle = CContexteBoucle{};
}

CContexteBoucle* CVM::pclGetContexteBoucle(CObjetConteneur* pclConteneur) {
  CGeneriquePourTout* pcl = m_clContexteBoucle.m_pclIterateur;
  return pcl != nullptr && pcl->vbConteneurCourant(pclConteneur) ? &m_clContexteBoucle : nullptr;
}

CContexteBoucle* CVM::pclGetContexteBoucle(CObjetAssociatif* pclTableau) {
  CGeneriquePourTout* pcl = m_clContexteBoucle.m_pclIterateur;
  return pcl != nullptr && pcl->vbTableauAssociatifCourant(pclTableau) ? &m_clContexteBoucle : nullptr;
}

// ---- Entering, next element, condition -------------------------------------------------

void CVM::__PourToutValide() {
  CContexteBoucle& cl = m_clContexteBoucle;
  if (cl.m_pclIterateur != nullptr) cl.m_pclIterateur->vValideCondition();
  ++cl.m_nCompte;
  if ((cl.m_nFlags & CContexteBoucle::kFLAG_EMPILE_COMPTE) != 0) {
    if (CSLevel* pcl = pclEmpileNiveau()) EcritEntier(pcl, cl.m_nCompte);
  }
}

void CVM::__PourToutPrepare() {
  CContexteBoucle& cl = m_clContexteBoucle;
  if (cl.m_pclIterateur == nullptr) return;
  if ((cl.m_nFlags & CContexteBoucle::kFLAG_EMPILE_CLE) != 0) {
    CSLevel* pcl = pclEmpileNiveau();
    if (pcl != nullptr) {
      pcl->__Vide();
      if (!cl.m_pclIterateur->vbEmpileCleCourant(cl.m_nPosition, pcl, this, &m_clErreur)) pcl->__Vide();
    }
  }
  if ((cl.m_nFlags & CContexteBoucle::kFLAG_PAR_VALEUR) != 0) {
    CSLevel* pcl = pclEmpileNiveau();
    if (pcl != nullptr) {
      pcl->__Vide();
      if (!cl.m_pclIterateur->vbEmpileValeurCourant(pcl, this, &m_clErreur)) pcl->__Vide();
    }
  }
}

bool CVM::__bPourToutSubstitueVariable() {
  CContexteBoucle& cl = m_clContexteBoucle;
  if (cl.m_pclIterateur == nullptr) return false;
  CGeneriqueObjet* pclElement = cl.m_pclIterateur->vpiGetElementCourant(&m_clErreur);
  if (pclElement == nullptr) return false;
  m_pclCodeExec->pclEchangeVariable(static_cast<int>(cl.m_nVariable), pclElement);
  // The table holds the element without a reference of its own: the
  // iterator keeps it alive.
  pclElement->vRelease();
  return true;
}

int CVM::__nPourToutPremier(CGeneriquePourTout* pclIterateur, STInfoInitParcours& stInfo) {
  if (pclIterateur == nullptr) return 4;
  m_clErreurProprieteDINO.RAZ();
  const int e = pclIterateur->vePremier(this, &m_clErreurProprieteDINO);
  if (e == CGeneriquePourTout::PARCOURS_FIN) return bLibereIterateur(pclIterateur, this) ? 0 : 4;
  if (e != CGeneriquePourTout::PARCOURS_ELEMENT) {
    if (e == CGeneriquePourTout::PARCOURS_ERREUR) m_clErreur.LightCopy(&m_clErreurProprieteDINO);
    bLibereIterateur(pclIterateur, this);
    return 4;
  }
  __InitialiseBoucle();
  CContexteBoucle& cl = m_clContexteBoucle;
  cl.m_pclIterateur = pclIterateur;
  cl.m_nFlags = pclIterateur->nGetOptions() | CContexteBoucle::kFLAG_POUR_TOUT;
  cl.m_nPosition = 1;
  cl.m_nCompteur = pclIterateur->vnGetIterateur(1);
  cl.m_pnCompteur = &cl.m_nCompteur;
  cl.m_nOperande1 = stInfo.nOperande1;
  cl.m_nOperande3 = stInfo.nOperande3;
  cl.m_nVariable = stInfo.nVariable;
  // The context stays pushed without its iterator when the start fails
  // from here: the end of the frame's loops removes it.
  auto Abandon = [&]() {
    cl.m_pclIterateur = nullptr;
    bLibereIterateur(pclIterateur, this);
    return 4;
  };
  if ((cl.m_nFlags & CContexteBoucle::kFLAG_PAR_VALEUR) == 0 && cl.m_nVariable != CContexteBoucle::kAUCUNE_VARIABLE) {
    CGeneriqueObjet* pclPropre = m_pclCodeExec->pclGetVariableLocale(static_cast<int>(cl.m_nVariable));
    if (pclPropre == nullptr) {
      m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_MODULE_INVALIDE);
      return Abandon();
    }
    if (!__bPourToutSubstitueVariable()) return Abandon();
    cl.m_pclVariableSauvee = pclPropre;
  }
  if ((cl.m_nFlags & CContexteBoucle::kFLAG_CONDITION) == 0) {
    __PourToutValide();
  } else if (!pclIterateur->vbAutoriseCondition()) {
    ConstruitErreur::Interne(&m_clErreur, EUEL{kLIEU_CONDITION_REFUSEE});
    // The variable gets its own object back before the iterator goes.
    if (cl.m_pclVariableSauvee != nullptr) {
      m_pclCodeExec->pclEchangeVariable(static_cast<int>(cl.m_nVariable), cl.m_pclVariableSauvee);
      cl.m_pclVariableSauvee = nullptr;
    }
    return Abandon();
  }
  __PourToutPrepare();
  return 1;
}

int CVM::__nPourToutSuivant() {
  CContexteBoucle& cl = m_clContexteBoucle;
  CGeneriquePourTout* pcl = cl.m_pclIterateur;
  if (pcl == nullptr) {
    ConstruitErreur::Interne(&m_clErreur, EUEL{kLIEU_CONDITION_REFUSEE});
    return 4;
  }
  m_clErreurProprieteDINO.RAZ();
  const int e = pcl->veSuivant(this, &m_clErreurProprieteDINO);
  if (e == CGeneriquePourTout::PARCOURS_FIN) {
    __bTermineUneBoucle(false);
    return 3;
  }
  if (e != CGeneriquePourTout::PARCOURS_ELEMENT) {
    if (e == CGeneriquePourTout::PARCOURS_ERREUR) m_clErreur.LightCopy(&m_clErreurProprieteDINO);
    return 4;
  }
  ++cl.m_nPosition;
  cl.m_nCompteur = pcl->vnGetIterateur(cl.m_nPosition);
  if ((cl.m_nFlags & CContexteBoucle::kFLAG_PAR_VALEUR) == 0 && cl.m_nVariable != CContexteBoucle::kAUCUNE_VARIABLE &&
      !__bPourToutSubstitueVariable()) {
    return 4;
  }
  if ((cl.m_nFlags & CContexteBoucle::kFLAG_CONDITION) == 0) __PourToutValide();
  __PourToutPrepare();
  return 2;
}

bool CVM::__bPourToutSuivantDirect() noexcept {
  CContexteBoucle& cl = m_clContexteBoucle;
  CGeneriquePourTout* const pcl = cl.m_pclIterateur;
  constexpr u32 kPOUSSE_OU_CONDITION = CContexteBoucle::kFLAG_CONDITION | CContexteBoucle::kFLAG_EMPILE_CLE |
                                       CContexteBoucle::kFLAG_EMPILE_COMPTE | CContexteBoucle::kFLAG_PAR_VALEUR;
  if (pcl == nullptr || (cl.m_nFlags & kPOUSSE_OU_CONDITION) != 0) return false;
  // The element variable, which the general road's substitution would give
  // the element again: the iterator takes the road only when it holds it.
  const CGeneriqueObjet* pclVariable = nullptr;
  if (cl.m_nVariable != CContexteBoucle::kAUCUNE_VARIABLE) {
    if (cl.m_nVariable >= m_pclCodeExec->nGetNbVariableDeclaree()) return false;
    pclVariable = m_pclCodeExec->ppclGetVariablesDeclarees()[cl.m_nVariable];
    if (pclVariable == nullptr) return false;
  }
  if (typeid(*pcl) == typeid(CPourToutTableauAssociatif)) {
    // The associative walk (a final class): its next element and its
    // validation by the class's own steps; its iterator number is the
    // position (the base's), and no count is pushed (tested above), so the
    // rest of __PourToutValide is the count's increment.
    auto* const pclAssociatif = static_cast<CPourToutTableauAssociatif*>(pcl);
    if (!pclAssociatif->bSuivantDirectValide(pclVariable)) return false;
    m_clErreurProprieteDINO.RAZ();
    ++cl.m_nPosition;
    cl.m_nCompteur = cl.m_nPosition;
    ++cl.m_nCompte;
    return true;
  }
  if (!pcl->vbSuivantDirect(pclVariable)) return false;
  // (As the general road leaves the property error: reset before its walk.)
  m_clErreurProprieteDINO.RAZ();
  ++cl.m_nPosition;
  cl.m_nCompteur = pcl->vnGetIterateur(cl.m_nPosition);
  __PourToutValide();
  return true;
}

// ---- Iterators over values ---------------------------------------------------------------

bool CVM::s_bTypeCompatibleParcours(const CTypeCommun& clElement, const CTypeCommun& clVariable, CXError* pclErreur) {
  if (CTypeCommun::s_bTypeCompatibleParcours(clElement, clVariable)) return true;
  if (pclErreur != nullptr) {
    CTString clNom;
    RemplitNomTypeKL(&clNom, clElement, nullptr, LANGUE_AUCUNE, NCAU_AUCUN);
    CTString clTexte;
    clTexte.printf(L" (%ls)", clNom.pszGet() != nullptr ? clNom.pszGet() : L"");
    pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_VARIABLE_PARCOURS, clTexte.pszGet());
  }
  return false;
}

bool CVM::bRecupereVariableParcours(int nIndice, const CTypeCommun& clElement, CVariable** ppVariable) {
  CGeneriqueObjet* pcl = m_pclCodeExec != nullptr ? m_pclCodeExec->pclGetVariableLocale(nIndice) : nullptr;
  auto* pclVariable = dynamic_cast<CVariable*>(pcl);
  *ppVariable = pclVariable;
  if (pclVariable == nullptr) return false;
  return s_bTypeCompatibleParcours(clElement, pclVariable->clGetType(), &m_clErreur);
}

CGeneriquePourTout* CVM::__pclCreePourToutElement(STInfoInitParcours& stInfo, signed char bCleSurPile) {
  CAny* pclCle = nullptr;
  // The walked value and, on top, the key slot: code that left neither is
  // damaged.
  instruction::VerifieNiveauxPile(this, bCleSurPile ? 2 : 1);
  if (bCleSurPile) {
    CSLevel* pclNiveau = pclGetNiveau(1);
    if (pclNiveau->wGetTypeMasque() != 0) {
      pclCle = new CAny();
      pclCle->dwAddRef();
      if (!pclNiveau->bGetObjetOuValeurAny(*pclCle, 0, this, &m_clErreur)) {
        pclCle->dwRelease();
        return nullptr;
      }
    }
    bDepileNiveau(1);
  }
  stInfo.pclCle = pclCle;
  auto TypeDe = [&](u32 n) -> const CTypeCommun* {
    if (n == CContexteBoucle::kAUCUNE_VARIABLE || m_pclCodeExec == nullptr) return nullptr;
    CGeneriqueObjet* pcl = m_pclCodeExec->pclGetVariableLocale(static_cast<int>(n));
    return pcl != nullptr ? pcl->vpclGetTypeVariable() : nullptr;
  };
  stInfo.pclTypeVariable = TypeDe(stInfo.nVariable);
  stInfo.pclTypeSecondeVariable = TypeDe(stInfo.nSecondeVariable);
  if (stInfo.pclTypeSecondeVariable != nullptr) {
    const u16 w = stInfo.pclTypeSecondeVariable->wGetTypeMasque();
    stInfo.bSecondeVariableNumerique = (w >= 2 && w <= 9) || w == 14;
  }
  CSLevel* pclValeur = pclGetNiveau(1);
  CGeneriquePourTout* pclIterateur = nullptr;
  if (pclValeur != nullptr) {
    // The slot answers by what it holds (an object asks itself).
    pclIterateur = pclValeur->pclCreePourTout(stInfo, this, &m_clErreur);
  } else {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_POUR_TOUT);
  }
  // The container took its own reference on the key.
  if (pclCle != nullptr) pclCle->dwRelease();
  stInfo.pclCle = nullptr;
  if (pclValeur != nullptr) bDepileNiveau(1);
  if (pclIterateur != nullptr && stInfo.nCapacites != 0) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_POUR_TOUT_CAPACITE);
    bLibereIterateur(pclIterateur, this);
    return nullptr;
  }
  return pclIterateur;
}

// ---- The automatic FOR EACH's starts ---------------------------------------------------------

bool CVM::__bParcoursPremier_C12(CGeneriquePourTout* pclIterateur, STInfoInitParcours& stInfo, signed char* pbSaut) {
  const int e = pclIterateur != nullptr ? __nPourToutPremier(pclIterateur, stInfo) : 4;
  *pbSaut = e != 1;
  return e == 0 || e == 1;
}

bool CVM::__bParcoursTableau_PremierValeur_C12(signed char bCroissant, signed char* pbSaut) {
  STInfoInitParcours st;
  st.nOptions = CContexteBoucle::kFLAG_PAR_VALEUR | (bCroissant ? CContexteBoucle::kFLAG_CROISSANT : 0);
  return __bParcoursPremier_C12(__pclCreePourToutElement(st, 0), st, pbSaut);
}

bool CVM::__bParcoursTableau_PremierAdresse_C12(signed char bCroissant, signed char bSecondeVariable,
                                                 signed char bCleSurPile, signed char* pbSaut) {
  STInfoInitParcours st;
  st.nOptions = (bCroissant ? CContexteBoucle::kFLAG_CROISSANT : 0) |
                (bSecondeVariable ? CContexteBoucle::kFLAG_SECONDE_VARIABLE : 0);
  st.nVariable = nLitMot(m_pclCodeExec);
  if (bSecondeVariable) st.nSecondeVariable = nLitMot(m_pclCodeExec);
  return __bParcoursPremier_C12(__pclCreePourToutElement(st, bCleSurPile), st, pbSaut);
}

bool CVM::__bParcoursPositionOccurrence_C12(signed char, signed char* pbSaut) {
  STInfoInitParcours st;
  st.nOptions = CContexteBoucle::kFLAG_PAR_VALEUR | CContexteBoucle::kFLAG_CROISSANT;
  return __bParcoursPremier_C12(__pclCreePourToutPositionOccurrence(st), st, pbSaut);
}

bool CVM::__bParcoursExtraitChaine_C12(signed char, signed char* pbSaut) {
  STInfoInitParcours st;
  st.nOptions = CContexteBoucle::kFLAG_PAR_VALEUR | CContexteBoucle::kFLAG_CROISSANT;
  return __bParcoursPremier_C12(__pclCreePourToutExtraitChaine(st), st, pbSaut);
}

bool CVM::__bParcoursChampPremier_C12(unsigned int nFlags, signed char bOperandes, signed char* pbSaut) {
  STInfoInitParcours st;
  st.nOptions = nFlags;
  if (bOperandes) {
    st.nOperande2 = static_cast<u32>(Lit<u64>(m_pclCodeExec));
    st.nOperande3 = static_cast<u32>(Lit<u64>(m_pclCodeExec));
  }
  return __bParcoursPremier_C12(__pclCreePourToutChamp(st), st, pbSaut);
}

bool CVM::__bParcoursSuivant_C12(signed char* pbSaut) {
  const int e = __nPourToutSuivant();
  *pbSaut = e == 2;
  return e == 2 || e == 3;
}

// ---- Ending loops ------------------------------------------------------------------------

bool CVM::__bTermineUneBoucle(bool bFinNormale) {
  if (m_pclCodeExec == nullptr) return true;
  CContexteBoucle& cl = m_clContexteBoucle;
  if (cl.m_pszFichier != nullptr) __TermineBoucleFichier(bFinNormale);
  delete[] cl.m_pszFichier;
  delete[] cl.m_pszRubrique;
  cl.m_pszFichier = nullptr;
  cl.m_pszRubrique = nullptr;
  for (CGeneriqueObjet*& pcl : cl.m_tabSuivi) {
    if (pcl != nullptr) pcl->vRelease();
    pcl = nullptr;
  }
  if (CGeneriquePourTout* pclIterateur = cl.m_pclIterateur) {
    cl.m_pclIterateur = nullptr;
    if (cl.m_pclVariableSauvee != nullptr) {
      CGeneriqueObjet* pclPropre = cl.m_pclVariableSauvee;
      cl.m_pclVariableSauvee = nullptr;
      m_pclCodeExec->pclEchangeVariable(static_cast<int>(cl.m_nVariable), pclPropre);
      // The last element given to the body (and accepted) goes into the
      // variable; none accepted leaves its own value.
      CSLevel clTemp;
      CXError clErreur(&gstMyModuleInfo0);
      if (pclIterateur->vbEmpileValeurValide(&clTemp, this, &clErreur)) pclPropre->vbAffecte(&clTemp, this, &clErreur, 0);
      if (clTemp.bProprietaire()) clTemp.Purge(this);
    }
    bLibereIterateur(pclIterateur, this);
  }
  m_pclCodeExec->bDepileBoucle(cl);
  return true;
}

bool CVM::__bTermineToutBoucle() {
  if (m_pclCodeExec == nullptr) return true;
  while (m_pclCodeExec->m_nNbBoucle > 0) {
    const int n = m_pclCodeExec->m_nNbBoucle;
    __bTermineUneBoucle(false);
    if (m_pclCodeExec->m_nNbBoucle >= n) break;
  }
  return true;
}

}  // namespace vj

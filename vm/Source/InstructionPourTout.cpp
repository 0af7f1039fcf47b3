// Instruction handlers of FOR EACH: the start over a value, a string or a
// table's rows, the next element, the condition, the body's access to the
// current element, its key and the count of a loop chosen by depth, and the
// oldest automatic loops (values, strings, table rows and data files).
//
// Operands of ParcoursPremier by kind (W word, D dword, C address cell):
//   1 value          W options, W element local, W key local, C1, C2, C3
//   5 value          W options, D capabilities, then as kind 1 from the element local
//   2 string pieces  W options, C1, C2, C3
//   3 positions      W options, C1, C3
//   4 table rows     W options, C2, C3
// then the offset past the loop. The cells are kept (their low 32 bits), not
// interpreted.
#include "util/errors/CXError.h"
#include "vm/Source/CVM.h"
#include "vm/Source/ConstruitErreur.h"
#include "vm/Source/InstructionOutils.h"
#include "vm/Source/VMstack.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CGeneriquePourTout.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

using namespace instruction;

namespace {
constexpr int kLIEU_GENRE_POUR_TOUT = 40;   // unknown kind of ParcoursPremier
constexpr int kLIEU_GENRE_SUIVANT = 41;     // unknown kind of ParcoursSuivant
constexpr int kLIEU_GENRE_AUTO = 38;        // unknown kind of ParcoursAuto
constexpr int kLIEU_SANS_ITERATEUR = 153;   // internal error: a loop context without an iterator

// The low 32 bits of the address cell at the code pointer.
u32 nLitCellule(CCodeExec* pclFrame) {
  const std::size_t n = pclFrame->m_pclTraitement->nTailleCellule();
  const u8* pby = pbyLitOctets(pclFrame, n);
  u32 v = 0;
  std::memcpy(&v, pby, sizeof v);
  return v;
}
}  // namespace

void CVM::Inst_ParcoursPremier() {
  CCodeExec* pclFrame = m_pclCodeExec;
  const u8 nGenre = nLitOctet(pclFrame);
  STInfoInitParcours st;
  if (nGenre < 1 || nGenre > 5) {
    __bSignaleCodeTropRecent(kLIEU_GENRE_POUR_TOUT);
    return;
  }
  st.nOptions = nLitMot(pclFrame);
  switch (nGenre) {
    case 1:
    case 5:
      if (nGenre == 5) st.nCapacites = nLitDMot(pclFrame);
      st.nVariable = nLitMot(pclFrame);
      st.nSecondeVariable = nLitMot(pclFrame);
      st.nOperande1 = nLitCellule(pclFrame);
      st.nOperande2 = nLitCellule(pclFrame);
      st.nOperande3 = nLitCellule(pclFrame);
      break;
    case 2:
      st.nOperande1 = nLitCellule(pclFrame);
      st.nOperande2 = nLitCellule(pclFrame);
      st.nOperande3 = nLitCellule(pclFrame);
      break;
    case 3:
      st.nOperande1 = nLitCellule(pclFrame);
      st.nOperande3 = nLitCellule(pclFrame);
      break;
    default:
      st.nOperande2 = nLitCellule(pclFrame);
      st.nOperande3 = nLitCellule(pclFrame);
      break;
  }
  const i32 nSaut = nLitSaut(pclFrame);
  CGeneriquePourTout* pclIterateur = nullptr;
  switch (nGenre) {
    case 1:
    case 5: pclIterateur = __pclCreePourToutElement(st, 1); break;
    case 2: pclIterateur = __pclCreePourToutExtraitChaine(st); break;
    case 3: pclIterateur = __pclCreePourToutPositionOccurrence(st); break;
    default: pclIterateur = __pclCreePourToutChamp(st); break;
  }
  const int e = __nPourToutPremier(pclIterateur, st);
  if (e == 0) pclFrame->m_pbyCode += nSaut;
  else if (e != 1) __bSignaleErreurNiveau3();
}

void CVM::Inst_ParcoursSuivant() {
  const u8 k = nLitOctet(m_pclCodeExec);
  const i32 nSaut = nLitSaut(m_pclCodeExec);
  // An unknown kind is reported; when the report lets execution go on the
  // loop goes on.
  if ((k != 1 && k != 2) && !__bSignaleCodeTropRecent(kLIEU_GENRE_SUIVANT)) return;
  if (!bExecution()) return;
  const int e = __nPourToutSuivant();
  if (e == 2) m_pclCodeExec->m_pbyCode += nSaut;
  else if (e == 4) __bSignaleErreurNiveau3();
}

void CVM::Inst_ParcoursCondition() {
  const i32 nSaut = nLitSaut(m_pclCodeExec);
  const int e = ePopBool();
  if (e == 3) {
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_NON_CONVERTIBLE, L"BOOL");
    __bSignaleErreurNiveau3();
    return;
  }
  if (e == 1) {
    m_pclCodeExec->m_pbyCode += nSaut;
    return;
  }
  __PourToutValide();
}

namespace {
// The iterator of loop context n; null with the internal error filled.
CGeneriquePourTout* pclIterateurDe(CContexteBoucle* pcl, CXError* pclErreur) {
  if (pcl != nullptr && pcl->m_pclIterateur != nullptr) return pcl->m_pclIterateur;
  ConstruitErreur::Interne(pclErreur, EUEL{kLIEU_SANS_ITERATEUR});
  return nullptr;
}
}  // namespace

void CVM::__EmpileCourantPourTout(bool (CGeneriquePourTout::*pfnEmpile)(CSLevel*, CVM*, CXError*)) {
  CGeneriquePourTout* pcl = pclIterateurDe(__pclGetContexteBoucle(nLitDMot(m_pclCodeExec)), &m_clErreur);
  if (pcl == nullptr) {
    __bSignaleErreurNiveau3();
    return;
  }
  CSLevel* pclNiveau = m_pclSommetPile;
  pclNiveau->__Vide();
  const bool b = (pcl->*pfnEmpile)(pclNiveau, this, &m_clErreur);
  ++m_pclSommetPile;
  if (!b) __bSignaleErreurNiveau3();
}

void CVM::Inst_PushElementPourTout() { __EmpileCourantPourTout(&CGeneriquePourTout::vbEmpileValeurCourant); }

void CVM::Inst_FindElementPourTout() { __EmpileCourantPourTout(&CGeneriquePourTout::vbEmpileElementCourant); }

void CVM::Inst_StoElementPourTout() {
  CGeneriquePourTout* pcl = pclIterateurDe(__pclGetContexteBoucle(nLitDMot(m_pclCodeExec)), &m_clErreur);
  if (pcl == nullptr) {
    __bErreurExecution(&m_clErreur);
    return;
  }
  // A refused assignment is reported as it is; the value stays.
  if (!pcl->vbAffecteElementCourant(m_pclSommetPile - 1, this, &m_clErreur)) {
    __bErreurExecution(&m_clErreur);
    return;
  }
  bDepileNiveau(1);
}

void CVM::Inst_PushClePourTout() {
  CContexteBoucle* pclBoucle = __pclGetContexteBoucle(nLitDMot(m_pclCodeExec));
  CGeneriquePourTout* pcl = pclIterateurDe(pclBoucle, &m_clErreur);
  if (pcl == nullptr) {
    __bErreurExecution(&m_clErreur);
    return;
  }
  CSLevel* pclNiveau = m_pclSommetPile;
  pclNiveau->__Vide();
  const bool b = pcl->vbEmpileCleCourant(pclBoucle->m_nPosition, pclNiveau, this, &m_clErreur);
  ++m_pclSommetPile;
  if (!b) __bErreurExecution(&m_clErreur);
}

void CVM::Inst_PushCptPourTout() {
  const CContexteBoucle* pcl = __pclGetContexteBoucle(nLitDMot(m_pclCodeExec));
  CSLevel* pclNiveau = m_pclSommetPile++;
  pclNiveau->SetTypeSimple(8, false);
  pclNiveau->Ecrit<u64>(0);
  pclNiveau->Ecrit<i32>(pcl != nullptr ? pcl->m_nCompte : 0);
}

// The oldest automatic loops: the kind's routine reads its own operands
// after the offset and says whether to jump; the target stays relative to
// the end of the offset field.
void CVM::Inst_ParcoursAuto() {
  CCodeExec* pclFrame = m_pclCodeExec;
  const u8 nGenre = nLitOctet(pclFrame);
  const i32 nSaut = nLitSaut(pclFrame);
  u8* const pbyCible = pclFrame->m_pbyCode + nSaut;
  signed char bSaut = 1;
  bool b = false;
  switch (nGenre) {
    case 0: b = __bParcoursQB_HLitPremier(1, &bSaut); break;
    case 8: b = __bParcoursQB_HLitPremier(0, &bSaut); break;
    case 1: b = __bParcoursQB_HFiltreCondition(1, &bSaut); break;
    case 29: b = __bParcoursQB_HFiltreCondition(0, &bSaut); break;
    case 2: b = __bParcoursQB_HFiltreConditionCle(1, &bSaut); break;
    case 30: b = __bParcoursQB_HFiltreConditionCle(0, &bSaut); break;
    case 3: b = __bParcoursQB_HFiltreMin(1, &bSaut); break;
    case 31: b = __bParcoursQB_HFiltreMin(0, &bSaut); break;
    case 4: b = __bParcoursQB_HFiltreMax(1, &bSaut); break;
    case 32: b = __bParcoursQB_HFiltreMax(0, &bSaut); break;
    case 5: b = __bParcoursQB_HFiltreMinMax(1, &bSaut); break;
    case 33: b = __bParcoursQB_HFiltreMinMax(0, &bSaut); break;
    case 6: b = __bParcoursQB_HLitRecherche(1, 0, &bSaut); break;
    case 9: b = __bParcoursQB_HLitRecherche(0, 0, &bSaut); break;
    case 37: b = __bParcoursQB_HLitRecherche(1, 1, &bSaut); break;
    case 38: b = __bParcoursQB_HLitRecherche(0, 1, &bSaut); break;
    case 7: b = __bParcoursQB_HLitSuivant(&bSaut); break;
    case 10: b = __bParcoursTableau_PremierAdresse_C12(1, 0, 0, &bSaut); break;
    case 14: b = __bParcoursTableau_PremierAdresse_C12(0, 0, 0, &bSaut); break;
    case 39: b = __bParcoursTableau_PremierAdresse_C12(1, 0, 1, &bSaut); break;
    case 40: b = __bParcoursTableau_PremierAdresse_C12(0, 0, 1, &bSaut); break;
    case 24: b = __bParcoursTableau_PremierAdresse_C12(1, 1, 0, &bSaut); break;
    case 28: b = __bParcoursTableau_PremierAdresse_C12(0, 1, 0, &bSaut); break;
    case 41:
    case 42: b = __bParcoursTableau_PremierAdresse_C12(1, 1, 1, &bSaut); break;
    case 11:
    case 12: b = __bParcoursTableau_PremierValeur_C12(nGenre == 11, &bSaut); break;
    case 13: case 19: case 20: case 23: case 27: case 36: case 43: case 45:
      b = __bParcoursSuivant_C12(&bSaut);
      break;
    case 15: b = __bParcoursChampPremier_C12(1, 0, &bSaut); break;
    case 16: b = __bParcoursChampPremier_C12(3, 0, &bSaut); break;
    case 17: b = __bParcoursChampPremier_C12(0, 0, &bSaut); break;
    case 18: b = __bParcoursChampPremier_C12(2, 0, &bSaut); break;
    case 34: b = __bParcoursChampPremier_C12(19, 0, &bSaut); break;
    case 35: b = __bParcoursChampPremier_C12(18, 0, &bSaut); break;
    case 44: {
      const u8 nFlags = nLitOctet(pclFrame);
      b = __bParcoursChampPremier_C12(nFlags, 1, &bSaut);
      break;
    }
    case 21:
    case 22: b = __bParcoursExtraitChaine_C12(nGenre == 21, &bSaut); break;
    case 25:
    case 26: b = __bParcoursPositionOccurrence_C12(nGenre == 25, &bSaut); break;
    default:
      __bSignaleCodeTropRecent(kLIEU_GENRE_AUTO);
      return;
  }
  if (!b) {
    __bSignaleErreurNiveau3();
    return;
  }
  if (bSaut) pclFrame->m_pbyCode = pbyCible;
}

}  // namespace vj

// Rewritings before a statement runs: negation, constant folding, AND/OR
// with a constant, comparisons with a literal moved right and folded into
// the other side, "<>" as a disjunction, and the disjunctive normal form.
#include <algorithm>
#include <cmath>
#include <memory>
#include <typeinfo>
#include <string>

#include "db/items/CInfoType.h"
#include "sql/expressions/CalculEntierSQL.h"
#include "sql/expressions/COpExpression.h"
#include "sql/expressions/COpLitteral.h"
#include "sql/expressions/TexteDateSQL.h"
#include "sql/functions/CFonctionChaineExtraction.h"
#include "sql/parser/TypesQB.h"
#include "sql/statements/ICommandeForOp.h"
#include "util/any/CAnyOperateurs.h"
#include "util/values/CDateTimeBase.h"
#include "util/values/CXTime.h"

namespace vj {

namespace {

// Gives 1 or 0 for the truth of a value, and -1 for a type whose payload is not read here as an
// i32. NULL is not looked at, so callers test bEstNull() first.
int Verite(const CAny& cl) {
  const u16 w = cl.nGetType();
  if (w != 1 && w != 4 && w != 8) return -1;
  return *static_cast<const i32*>(cl.pGetValeur()) != 0 ? 1 : 0;
}

// Builds a boolean that the caller owns. A negative v gives a typed NULL: the payload is still
// written as 0, and the flag alone tells it from false.
CAny* NouveauBooleen(int v) {
  auto* pcl = new CAny();
  pcl->__SetType(1);
  *static_cast<i32*>(pcl->pGetValeur()) = v > 0 ? 1 : 0;
  pcl->SetFlags(v < 0 ? CAny::kFLAG_NULL : 0);
  return pcl;
}

// The comparisons bEvalue folds (=, <>, <, <=, >, >=, the near and the
// loose equalities).
bool bComparaisonEvaluee(eOPEXPRESSION e) {
  // The list must match the cases of __bEvalueComparaison, whose default branch takes whatever
  // kind is left as the loose equality.
  return (e >= 9 && e <= 14) || e == 19 || e == 21;
}

// The EXISTS node shares the literal's kind: only a literal's class counts.
bool bEstLitteral(const COpExpression* pcl) {
  return pcl != nullptr && pcl->eGetOperateur() == op::kLITTERAL && COpLitteral::s_pclDe(pcl) != nullptr;
}

}  // namespace

// Negates the condition in place by replacing its kind with the partner from TabCaracOp. Code that
// must keep the original, such as the boolean cases of __pclConstantSimplifyComp and
// __pclSimplifyDiff, calls it on a Duplique.
void COpExpression::vNegation() {
  const eOPEXPRESSION eNeg = m_eOp >= 0 && m_eOp < op::kNB_KINDS ? TabCaracOp[m_eOp].eNegation : -1;
  if (eNeg == -1) {
    // A kind with no partner carries its negation as a flag. Toggling it, rather than setting it,
    // lets two negations cancel out.
    m_byFlagsB ^= kB_NEGATION;
    return;
  }
  // AND and OR negate their operands (De Morgan), NOT stays over its
  // negated operand. A comparison only takes its partner: its operands are
  // values, and negating one that is itself a condition (a IS NULL, x < y)
  // would invert the comparison's result a second time.
  if (m_eOp == op::kET || m_eOp == op::kOU || m_eOp == op::kNON) {
    if (m_pclOp1 != nullptr) m_pclOp1->vNegation();
    if (m_pclOp2 != nullptr) m_pclOp2->vNegation();
  }
  m_eOp = eNeg;
}

// Gives the operator that keeps the result when the two operands trade places: 3 < x reads as x >
// 3. The same mapping serves when both sides change sign. Kinds that cannot be turned round give
// -1.
eOPEXPRESSION COpExpression::eGetCommute(eOPEXPRESSION e) {
  switch (e) {
    case 0: case 4: case 9: case 10: case 19: case 21: return e;
    case 11: return 13;
    case 13: return 11;
    case 12: return 14;
    case 14: return 12;
    default: return -1;
  }
}

// Folds the operands first, then this node, and keeps the result in m_pclValeur so that a later
// call returns at once. On false this node has no value, though operands folded on the way keep
// theirs.
bool COpExpression::bEvalue() {
  if (m_pclValeur != nullptr) return true;
  if (m_pclOp1 == nullptr) return false;
  if (!m_pclOp1->bEvalue()) return false;
  if (m_pclOp2 != nullptr && !m_pclOp2->bEvalue()) return false;
  // A comparison reads its two values where they lie: its operators take
  // them as they are, and only the arithmetic below changes its copies.
  if (bComparaisonEvaluee(m_eOp) && m_pclOp2 != nullptr) {
    const CAny* pclA = m_pclOp1->pclGetValeur();
    const CAny* pclB = m_pclOp2->pclGetValeur();
    if (pclA != nullptr && pclB != nullptr) return __bEvalueComparaison(*pclA, *pclB);
  }
  // Copies are needed because s_ReelAvecReel below receives both values by pointer and may change
  // them, while the operands keep their own for later readers. With a unary operator b stays as
  // constructed.
  CAny a(*m_pclOp1->pclGetValeur());
  CAny b;
  if (m_pclOp2 != nullptr) b = *m_pclOp2->pclGetValeur();
  if (m_eOp == 0 || m_eOp == 2 || m_eOp == 4 || m_eOp == 5) s_ReelAvecReel(&a, &b);
  // R belongs to this function until SetValeur: each way out before that has to delete it, and the
  // cases that build their own boolean delete it before replacing it.
  auto* R = new CAny();
  int nStatut = 0;
  switch (m_eOp) {
    // Folded as each row computes it: an integer result never wraps.
    case 0: nStatut = nCalculSQL(eCALCULENTIER::kAJOUTE, a, b, R); break;
    case 1: nStatut = nPositif(a, R, 0); break;
    case 2: nStatut = nCalculSQL(eCALCULENTIER::kSOUSTRAIT, a, b, R); break;
    case 3: nStatut = nCalculSQL(eCALCULENTIER::kNEGATIF, a, a, R); break;
    case 4: nStatut = nCalculSQL(eCALCULENTIER::kMULTIPLIE, a, b, R); break;
    case 5: nStatut = nDivise(a, b, R, 0); break;
    // Takes the first value that is not NULL: NULL with 5 gives 5, and two NULLs give the second
    // one, hence NULL.
    case 6: case 7: case 8: *R = a.bEstNull() ? b : a; break;
    case 9: case 10: case 11: case 12: case 13: case 14: case 19: case 21:
      if (a.bEstNull() || b.bEstNull()) {
        delete R;
        R = NouveauBooleen(-1);
        break;
      }
      switch (m_eOp) {
        case 9: nStatut = nEgalite(a, b, R, 0); break;
        case 10: nStatut = nDifferent(a, b, R, 0); break;
        case 11: nStatut = nInferieur(a, b, R, 0); break;
        case 12: nStatut = nInfEgal(a, b, R, 0); break;
        case 13: nStatut = nSuperieur(a, b, R, 0); break;
        case 14: nStatut = nSupEgal(a, b, R, 0); break;
        case 19: nStatut = nPresqueEgal(a, b, R, 0); break;
        default: nStatut = nSoupleEgal(a, b, R, 0); break;
      }
      break;
    // Three-valued logic: one deciding value settles the result even beside a NULL, 0 for AND and
    // 1 for OR. So NULL AND 0 is 0 and NULL OR 1 is 1, while NULL AND 1 stays NULL. Without a
    // decider or a NULL the result is the opposite constant, as in 1 AND 1 = 1.
    case op::kET: case op::kOU: {
      // A value whose type Verite does not read also counts as unknown here, the same as NULL.
      const int va = a.bEstNull() ? -1 : Verite(a);
      const int vb = b.bEstNull() ? -1 : Verite(b);
      const int nDecisif = m_eOp == op::kET ? 0 : 1;
      delete R;
      if (va == nDecisif || vb == nDecisif)
        R = NouveauBooleen(nDecisif);
      else if (va == -1 || vb == -1)
        R = NouveauBooleen(-1);
      else
        R = NouveauBooleen(1 - nDecisif);
      break;
    }
    case op::kNON:
      if (a.bEstNull()) {
        delete R;
        R = NouveauBooleen(-1);
      } else {
        nStatut = nNot(a, R, 0);
      }
      break;
    // XOR has no deciding value: a single unknown operand makes the result NULL.
    case op::kXOR: {
      const int va = a.bEstNull() ? -1 : Verite(a);
      const int vb = b.bEstNull() ? -1 : Verite(b);
      delete R;
      R = NouveauBooleen(va == -1 || vb == -1 ? -1 : ((va != 0) != (vb != 0) ? 1 : 0));
      break;
    }
    // Any other kind is not folded, and false tells the caller that no value was set.
    default:
      delete R;
      return false;
  }
  // Any status but 0 counts as a failure here, whereas the rewritings below reject only 100 and
  // above.
  if (nStatut != 0) {
    delete R;
    return false;
  }
  SetValeur(R);
  return true;
}

// Compares the two values without copying them. A NULL on either side gives a NULL boolean, not
// false, and still counts as a successful fold.
bool COpExpression::__bEvalueComparaison(const CAny& a, const CAny& b) {
  if (a.bEstNull() || b.bEstNull()) {
    SetValeur(NouveauBooleen(-1));
    return true;
  }
  // The result is held until SetValeur takes it, so a failing status leaves no value on the node
  // and frees the attempt.
  auto R = std::make_unique<CAny>();
  int nStatut = 0;
  switch (m_eOp) {
    case 9: nStatut = nEgalite(a, b, R.get(), 0); break;
    case 10: nStatut = nDifferent(a, b, R.get(), 0); break;
    case 11: nStatut = nInferieur(a, b, R.get(), 0); break;
    case 12: nStatut = nInfEgal(a, b, R.get(), 0); break;
    case 13: nStatut = nSuperieur(a, b, R.get(), 0); break;
    case 14: nStatut = nSupEgal(a, b, R.get(), 0); break;
    case 19: nStatut = nPresqueEgal(a, b, R.get(), 0); break;
    default: nStatut = nSoupleEgal(a, b, R.get(), 0); break;
  }
  if (nStatut != 0) return false;
  SetValeur(R.release());
  return true;
}

// Wraps a value, which passes to the literal, and ties it to this node's statement. No reference
// is added here: callers add one or hand the literal to a parent node.
COpExpression* COpExpression::__pclNouveauLitteral(CAny* pclValeur) const {
  auto* pcl = new COpLitteral(pclValeur, 0);
  pcl->SetRequete(m_piCommande);
  pcl->eGetTypeQB(nullptr, m_piCommande, nullptr);
  return pcl;
}

// Shares its contract with the two rewritings that follow. nullptr means that this node stays in
// place; otherwise the result carries a reference for the caller and this node has lost one, so
// the caller must go on with the result and not touch this node again.
COpExpression* COpExpression::__pclConstantSimplify() {
  // A literal is already in its final form; replacing it would only build an equal one.
  if (m_eOp == op::kLITTERAL || !vbConstant(1)) return nullptr;
  // Held until the literal owns it: an evaluation that throws (a constant
  // that is no XML document) leaves nothing behind.
  auto pclValeur = std::make_unique<CAny>();
  Evalue(pclValeur.get());
  // A real that is no number or past the reals' range has no literal that
  // reads back (the statement's text would not parse): the expression stays.
  if (pclValeur->nGetTypeCode() == 12 && !pclValeur->bEstNull() &&
      !std::isfinite(*static_cast<const double*>(pclValeur->pGetValeur())))
    return nullptr;
  // The same test for the 4-byte real, which has to be read through its own width.
  if (pclValeur->nGetTypeCode() == 11 && !pclValeur->bEstNull() &&
      !std::isfinite(*static_cast<const float*>(pclValeur->pGetValeur())))
    return nullptr;
  COpExpression* pcl = __pclNouveauLitteral(pclValeur.release());
  pcl->dwAddRef();
  dwRelease();
  return pcl;
}

// Brings a literal to the type of the operand it is compared with, in place: '12' against an
// integer item becomes the number 12, so the comparison is done on numbers.
void COpExpression::__TypeLitteralReplie() {
  if (m_eOp < op::kEGAL || m_eOp > op::kSUP_EGAL || m_pclOp1 == nullptr || m_pclOp2 == nullptr) return;
  // An external engine or a server types the statement's text itself.
  if (m_piCommande != nullptr && (m_piCommande->vbExecuteExternal() || m_piCommande->vbExecuteOnQuillbaseServer()))
    return;
  // Each operand is tried in turn as the literal, since it may stand on either side of the
  // comparison.
  for (int i = 0; i < 2; ++i) {
    COpExpression* L = i == 0 ? m_pclOp1 : m_pclOp2;
    const COpExpression* E = i == 0 ? m_pclOp2 : m_pclOp1;
    const u32 e = E->eGetTypeQB();
    if (!bEstLitteral(L) || L->eGetTypeQB() == e) continue;
    CAny* pclValeur = L->pclGetValeur();
    if (e == 14 || e == 34) {
      // The call may rewrite the value as it tests it; a text it refuses leaves the literal as it
      // was. Only type 34 then goes on to value type 26, the date-time type.
      if (!bTexteDateSQLEnChiffres(pclValeur)) continue;
      if (e == 34) pclValeur->__nCastTo(26, nullptr, 0);
    } else {
      // A number item: the text's number as it is, of the item's kind when
      // that keeps it; a text of no number stays a text.
      const CInfoType* pst = nullptr;
      // A type with no description gives 0, which is outside the numeric list below, and the
      // literal is left alone.
      const u16 t = TYPERUB_bGetType(e, &pst) && pst != nullptr ? pst->wTypeKL : 0;
      const bool bNombre = (t >= 2 && t <= 9) || t == 11 || t == 12 || t == 13;
      if (!bNombre || !COpLitteral::s_bNombreDuTexte(pclValeur)) continue;
      // Casting must not change the number: 12.5 cut to 12 for an integer item would make the
      // equality match rows holding 12. Such a value keeps its own width.
      if (!COpLitteral::s_bValeurPerdue(*pclValeur, t)) {
        pclValeur->__nCastTo(t, nullptr, 0);
      } else {
        COpLitteral::s_GardeLargeur(pclValeur);
      }
    }
    // The value changed under the literal, so its declared type has to be worked out again. The
    // cast is valid because bEstLitteral checked the class.
    static_cast<COpLitteral*>(L)->Retype();
    // These marks were set for the former pair of types and no longer hold once one operand is
    // retyped.
    m_byFlagsA &= static_cast<u8>(~(kA_COMPARAISON_PRETE | kA_DIRECT));
  }
}

// Removes a constant from an AND or OR: x AND 1 and x OR 0 become x, while x AND 0 and x OR 1
// become the constant itself.
COpExpression* COpExpression::__pclConstantSimplifyOrAnd() {
  if (m_eOp != op::kET && m_eOp != op::kOU) return nullptr;
  COpExpression* pclLit = nullptr;
  COpExpression* pclAutre = nullptr;
  if (bEstLitteral(m_pclOp1)) {
    pclLit = m_pclOp1;
    pclAutre = m_pclOp2;
  } else if (bEstLitteral(m_pclOp2)) {
    pclLit = m_pclOp2;
    pclAutre = m_pclOp1;
  }
  if (pclLit == nullptr || pclAutre == nullptr) return nullptr;
  CAny* pclValeur = pclLit->pclGetValeur();
  if (pclValeur->bEstNull()) return nullptr;  // NULL has no truth value: kept as it is
  // The cast changes the literal's own value, so Retype must follow at once, even when the node is
  // kept in the end.
  pclValeur->__nCastTo(1, nullptr, 0);
  static_cast<COpLitteral*>(pclLit)->Retype();
  const int v = Verite(*pclValeur);
  if (v == -1) return nullptr;
  COpExpression* pclResultat =
      (m_eOp == op::kET && v == 0) || (m_eOp == op::kOU && v == 1) ? pclLit : pclAutre;
  // The reference is added before dwRelease because the result is one of this node's operands: if
  // the release destroyed this node first, the result could go with it.
  pclResultat->dwAddRef();
  dwRelease();
  return pclResultat;
}

namespace {

// A comparison node of the rewritings, its sets taken from pclSource.
COpExpression* NouvelleComparaison(eOPEXPRESSION e, COpExpression* pcl1, COpExpression* pcl2,
                                   const COpExpression* pclSource, ICommandeForOp* piCommande) {
  // Also builds the AND that joins two bounds. It is typed at once, so the new node can be
  // examined like a parsed one.
  auto* pcl = new COpExpression(e, pcl1, pcl2, piCommande);
  pcl->AjouteTableColonne(pclSource);
  pcl->eGetTypeQB(nullptr, piCommande, nullptr);
  return pcl;
}

}  // namespace

// Peels one layer off a comparison with a literal per call: (x + 1) + 2 = 10 becomes x + 1 = 8,
// and a further call is needed to reach x = 7.
COpExpression* COpExpression::__pclConstantSimplifyComp() {
  // +x has the value of x, so the operand takes the node's place, whatever the execution mode.
  if (m_eOp == op::kPLUS_UNAIRE) {
    COpExpression* pcl = m_pclOp1;
    if (pcl == nullptr) return nullptr;
    pcl->dwAddRef();
    dwRelease();
    return pcl;
  }
  if (m_eOp < op::kEGAL || m_eOp > op::kSUP_EGAL) return nullptr;
  if (m_piCommande == nullptr || !m_piCommande->vbModeExecution()) return nullptr;
  COpExpression* L = nullptr;
  COpExpression* E = nullptr;
  // The operator as it reads with the literal on the right: for 3 < x, L is 3, E is x and eOpVu is
  // >. The code below must use it and not m_eOp.
  eOPEXPRESSION eOpVu = m_eOp;
  if (bEstLitteral(m_pclOp1) && m_pclOp2 != nullptr) {
    L = m_pclOp1;
    E = m_pclOp2;
    eOpVu = eGetCommute(m_eOp);
  } else if (bEstLitteral(m_pclOp2) && m_pclOp1 != nullptr) {
    L = m_pclOp2;
    E = m_pclOp1;
  } else {
    return nullptr;
  }
  const CAny& clL = *L->pclGetValeur();
  const u32 eTypeL = L->eGetTypeQB();
  // A boolean expression against 0 or 1.
  if (!E->__bEstColonne() && E->eGetTypeQB() == 37 && bIsQBTypeIntegerOrBool(eTypeL)) {
    long long v = 0;
    // A NULL literal, or one that does not convert to an integer, leaves the comparison as
    // written.
    if (clL.bEstNull() || clL.nGetINT_64(&v) != 0) return nullptr;
    // For a boolean E, E = 1, E > 0 and E >= 1 are E itself, while E = 0, E < 1 and E <= 0 are its
    // negation. Other pairs, such as E >= 0, do not choose between the two and are kept.
    COpExpression* pclResultat = nullptr;
    if ((eOpVu == op::kEGAL && v == 1) || (eOpVu == op::kSUPERIEUR && v == 0) || (eOpVu == op::kSUP_EGAL && v == 1)) {
      pclResultat = E;
    } else if ((eOpVu == op::kEGAL && v == 0) || (eOpVu == op::kINFERIEUR && v == 1) ||
               (eOpVu == op::kINF_EGAL && v == 0)) {
      // The negation works in place, and E is still an operand of this node, so it is applied to a
      // copy.
      pclResultat = E->Duplique(0, 0);
      pclResultat->vNegation();
    } else {
      return nullptr;
    }
    pclResultat->dwAddRef();
    dwRelease();
    return pclResultat;
  }
  // Unary minus: -x op L becomes x op' -L.
  if (E->m_eOp == op::kMOINS_UNAIRE && E->m_pclOp1 != nullptr) {
    // Changing the sign of both sides reverses the order: -x < 5 becomes x > -5, and = stays =.
    auto* pclNeg = new CAny();
    // -L past the integers (the least 8-byte integer's opposite): the
    // condition stays as written, computed at each row.
    bool bDeborde = false;
    if (nCalculSQL(eCALCULENTIER::kNEGATIF, clL, clL, pclNeg, &bDeborde) >= 100 || bDeborde) {
      delete pclNeg;
      return nullptr;
    }
    COpExpression* pclLit = __pclNouveauLitteral(pclNeg);
    COpExpression* pclResultat =
        NouvelleComparaison(eGetCommute(eOpVu), E->m_pclOp1, pclLit, E->m_pclOp1, m_piCommande);
    pclResultat->dwAddRef();
    dwRelease();
    return pclResultat;
  }
  // Arithmetic with a literal: X + L2 op L and the like.
  if ((E->m_eOp == op::kPLUS || E->m_eOp == op::kMOINS || E->m_eOp == op::kMULTIPLIE || E->m_eOp == op::kDIVISE) &&
      bIsQBTypeNumeric(eTypeL)) {
    // The literal L2 inside the arithmetic moves across by the inverse operation: x + 3 < 10 gives
    // 10 - 3 = 7, hence x < 7. L is the outer literal and X is what remains on the left.
    COpExpression* L2 = nullptr;
    COpExpression* X = nullptr;
    if (bEstLitteral(E->m_pclOp2)) {
      L2 = E->m_pclOp2;
      X = E->m_pclOp1;
    } else if (bEstLitteral(E->m_pclOp1) && (E->m_eOp == op::kPLUS || E->m_eOp == op::kMULTIPLIE)) {
      L2 = E->m_pclOp1;
      X = E->m_pclOp2;
    }
    if (L2 == nullptr || X == nullptr || !bIsQBTypeNumeric(L2->eGetTypeQB()) || !bIsQBTypeNumeric(X->eGetTypeQB()))
      return nullptr;
    const CAny& clL2 = *L2->pclGetValeur();
    eOPEXPRESSION eNouveau = eOpVu;
    if (E->m_eOp == op::kMULTIPLIE || E->m_eOp == op::kDIVISE) {
      CAny clZero;
      clZero.__SetType(8);
      int nOrdre = 0;
      // A zero factor cannot be undone by a division, and a zero divisor gives no value to solve
      // for; a failed comparison is treated the same way.
      if (nCompare(clL2, clZero, &nOrdre, 0) >= 100 || nOrdre == 0) return nullptr;
      // Dividing or multiplying both sides by a negative number reverses the order: x * -2 < 10
      // becomes x > -5.
      if (nOrdre < 0) eNouveau = eGetCommute(eOpVu);
    }
    auto* pclValeur = new CAny();
    int nStatut = 0;
    // A bound past the integers (X + 1 = -9223372036854775808): the
    // condition stays as written, computed at each row.
    bool bDeborde = false;
    // Each case applies the inverse of E's operator to the outer literal: x - 4 = 6 gives 6 + 4 =
    // 10, and x / 4 = 3 gives 3 * 4 = 12.
    switch (E->m_eOp) {
      case op::kPLUS: nStatut = nCalculSQL(eCALCULENTIER::kSOUSTRAIT, clL, clL2, pclValeur, &bDeborde); break;
      case op::kMOINS: nStatut = nCalculSQL(eCALCULENTIER::kAJOUTE, clL, clL2, pclValeur, &bDeborde); break;
      case op::kMULTIPLIE: nStatut = nDivise(clL, clL2, pclValeur, 0); break;
      default: nStatut = nCalculSQL(eCALCULENTIER::kMULTIPLIE, clL, clL2, pclValeur, &bDeborde); break;
    }
    if (nStatut >= 100 || bDeborde) {
      delete pclValeur;
      return nullptr;
    }
    COpExpression* pclLit = __pclNouveauLitteral(pclValeur);
    COpExpression* pclResultat = NouvelleComparaison(eNouveau, X, pclLit, X, m_piCommande);
    pclResultat->dwAddRef();
    dwRelease();
    return pclResultat;
  }
  // A prefix of a column: LEFT(c, k) = 'text'.
  if (eOpVu == op::kEGAL && E->m_eOp == op::kLEFT && E->m_pclOp2 == nullptr && E->m_pclOp1 != nullptr &&
      E->m_pclOp1->__bEstColonne() && bIsQBTypeTextOrDateTime(E->m_pclOp1->eGetTypeQB()) && !clL.bEstNull()) {
    COpExpression* pclColonne = E->m_pclOp1;
    // The conversion to text works on a copy, because L itself is reused below as a bound.
    CAny clTexte(clL);
    std::wstring s;
    if (E->eGetTypeQB() == 39 || E->eGetTypeQB() == 40) {
      const wchar_t* psz = nullptr;
      clTexte.__nCastToString(&psz, nullptr);
      s = psz != nullptr ? psz : L"";
    } else {
      const char* psz = nullptr;
      clTexte.__nCastToString(&psz, nullptr);
      // Each byte is widened as unsigned, so that one above 127 does not become a negative
      // character. The text built here serves only for its length and the digit tests.
      for (const char* p = psz != nullptr ? psz : ""; *p != '\0'; ++p) s.push_back(static_cast<unsigned char>(*p));
    }
    const int n = static_cast<int>(s.size());
    const int k = static_cast<CFonctionChaineExtraction*>(E)->nGetVal1();
    COpExpression* pclResultat = nullptr;
    // When more characters are asked for than the text has, the prefix can equal it only if it is
    // the whole column: LEFT(c, 5) = 'abc' becomes c = 'abc'.
    if (k > n) {
      pclResultat = NouvelleComparaison(op::kEGAL, pclColonne->Duplique(0, 0), L->Duplique(0, 0), pclColonne, m_piCommande);
    } else if (k != n || n == 0) {
      // A prefix shorter than the text, as in LEFT(c, 2) = 'abc', and an empty text give no range
      // and are left to the evaluation.
      return nullptr;
    } else if (pclColonne->eGetTypeQB() != 34) {
      // With equal lengths the test becomes a half-open range, c >= 'abc' AND c < bound, the bound
      // being derived from the same value by this constructor.
      auto* pclBorne = new COpLitteral(clL, 1, 0);
      pclBorne->SetRequete(m_piCommande);
      // The lower comparison gets a copy of the column and the upper one the column itself, so the
      // two halves do not share a node.
      COpExpression* pclBas =
          NouvelleComparaison(op::kSUP_EGAL, pclColonne->Duplique(0, 0), L->Duplique(0, 0), pclColonne, m_piCommande);
      COpExpression* pclHaut = NouvelleComparaison(op::kINFERIEUR, pclColonne, pclBorne, pclColonne, m_piCommande);
      pclResultat = NouvelleComparaison(op::kET, pclBas, pclHaut, pclColonne, m_piCommande);
    } else {
      // For type 34 the digits name a period: '2024' becomes c >= the start of 2024 AND c < the
      // first instant after it. All the refusals come before any node is built, so returning there
      // leaves nothing to free.
      bool bZeros = true;
      for (wchar_t c : s) {
        if (c < L'0' || c > L'9') return nullptr;
        if (c != L'0') bZeros = false;
      }
      // Digits that are all zero name no period, so the comparison stays.
      if (bZeros) return nullptr;
      CXTime t1;
      CXTime t2;
      // No instant after the period (as 9999): no upper bound, kept as it is.
      if (!t1.bSetKLDateTimeMin(s.c_str(), -1) || !t2.bSetKLDateTimeMax(s.c_str(), -1)) return nullptr;
      // Turns an instant into a date-time literal. The flags are cleared after the value is set,
      // so that it does not read as NULL.
      const auto DateHeure = [&](const CXTime& t) {
        CDateTime cl;
        t.GetKLDateTime(&cl);
        auto* pcl = new CAny();
        pcl->__SetType(26);
        pcl->pclGetKind()->SetValue(&cl);
        pcl->SetFlags(0);
        return __pclNouveauLitteral(pcl);
      };
      COpExpression* pclBas =
          NouvelleComparaison(op::kSUP_EGAL, pclColonne->Duplique(0, 0), DateHeure(t1), pclColonne, m_piCommande);
      COpExpression* pclHaut = NouvelleComparaison(op::kINFERIEUR, pclColonne, DateHeure(t2), pclColonne, m_piCommande);
      pclResultat = NouvelleComparaison(op::kET, pclBas, pclHaut, pclColonne, m_piCommande);
    }
    pclResultat->dwAddRef();
    dwRelease();
    return pclResultat;
  }
  return nullptr;
}

// Unlike the rewritings above, this one may change the node in place and still return nullptr:
// only a non-null result means that the node was replaced. Neither argument is used.
COpExpression* COpExpression::__pclSimplifyDiff(signed char, COpExpression*) {
  if (m_eOp != op::kDIFFERENT || m_pclOp1 == nullptr || m_pclOp2 == nullptr) return nullptr;
  if (m_piCommande == nullptr || !m_piCommande->vbModeExecution()) return nullptr;
  COpExpression* L = bEstLitteral(m_pclOp2) ? m_pclOp2 : (bEstLitteral(m_pclOp1) ? m_pclOp1 : nullptr);
  if (L != nullptr) {
    COpExpression* E = L == m_pclOp2 ? m_pclOp1 : m_pclOp2;
    const CAny& clL = *L->pclGetValeur();
    long long v = -1;
    // A boolean expression <> 0 is the expression itself, and <> 1 is its negation, made on a
    // copy. Any other integer falls through to the general form.
    if (!E->__bEstColonne() && E->eGetTypeQB() == 37 && bIsQBTypeIntegerOrBool(L->eGetTypeQB()) && !clL.bEstNull() &&
        clL.nGetINT_64(&v) == 0 && (v == 0 || v == 1)) {
      COpExpression* pclResultat = E;
      if (v == 1) {
        pclResultat = E->Duplique(0, 0);
        pclResultat->vNegation();
      }
      pclResultat->dwAddRef();
      dwRelease();
      return pclResultat;
    }
    if (E->__bEstColonne() && bIsQBTypeTexte(E->eGetTypeQB()) && !clL.bEstNull()) {
      CAny cl(clL);
      const wchar_t* psz = nullptr;
      cl.__nCastToString(&psz, nullptr);
      // No text sorts before the empty one, so for a text column differing from it is the same as
      // being greater. This keeps a single comparison instead of a disjunction.
      if (psz == nullptr || *psz == L'\0') {
        m_eOp = op::kSUPERIEUR;
        // With the literal written first, the operands must change sides, since > reads properly
        // only with the column on the left.
        if (E == m_pclOp2) SwapOperande12();
        return nullptr;
      }
    }
  }
  // x <> 5 becomes x > 5 OR x < 5. Both halves are built before SetOperande1 and SetOperande2
  // replace the operands they are made from, and they share those operand nodes.
  COpExpression* pclSup = new COpExpression(op::kSUPERIEUR, m_pclOp1, m_pclOp2, m_piCommande);
  COpExpression* pclInf = new COpExpression(op::kINFERIEUR, m_pclOp1, m_pclOp2, m_piCommande);
  for (COpExpression* pcl : {pclSup, pclInf}) {
    for (const COpExpression* pclOp : {m_pclOp1, m_pclOp2}) {
      // A literal refers to no table or column, so only the other operands add to the sets.
      if (!bEstLitteral(pclOp)) pcl->AjouteTableColonne(pclOp);
    }
    pcl->m_eTypeQB = 37;
  }
  // This node itself becomes the OR, so a parent's pointer to it stays valid.
  m_eOp = op::kOU;
  SetOperande1(pclSup);
  SetOperande2(pclInf);
  // These marks described the former comparison and must not be read on an OR.
  m_byFlagsA &= static_cast<u8>(~(kA_COMPARAISON_PRETE | kA_DYNAMIQUE_TESTE | kA_DYNAMIQUE | kA_DIRECT));
  return nullptr;
}

// ---- Disjunctive normal form.

namespace {

// OR nodes whose nearest AND/OR ancestor acts as an AND.
int CompteOuSousEt(const COpExpression* pcl, bool bInverse, int eParent) {
  // (a OR b) AND (c OR d) counts 2, whereas a OR (b OR c) counts 0. At the root eParent is -1, so
  // an OR there is not counted.
  if (pcl == nullptr) return 0;
  const eOPEXPRESSION e = pcl->eGetOperateur();
  // A NOT swaps the roles of the AND and OR nodes below it, and a second NOT restores them.
  if (e == op::kNON) return CompteOuSousEt(pcl->pclGetOperande1(), !bInverse, eParent);
  if (e != op::kET && e != op::kOU) return 0;
  const int eActe = (e == op::kET) != bInverse ? op::kET : op::kOU;
  int n = (e == op::kOU && eParent == op::kET) ? 1 : 0;
  n += CompteOuSousEt(pcl->pclGetOperande1(), bInverse, eActe);
  n += CompteOuSousEt(pcl->pclGetOperande2(), bInverse, eActe);
  return n;
}

}  // namespace

// Tells whether the AND/OR nodes reached from here are all of one kind. With bDansOu false, a AND
// (b AND c) passes and a AND (b OR c) does not; any other kind ends the descent as a leaf.
bool COpExpression::bEstUnArbreHomogene(const COpExpression* pcl, bool bDansOu) {
  if (pcl == nullptr) return true;
  const eOPEXPRESSION e = pcl->m_eOp;
  if (e != op::kET && e != op::kOU) return true;
  if (!bDansOu && e == op::kOU) return false;
  if (bDansOu && e == op::kET) return false;
  return bEstUnArbreHomogene(pcl->m_pclOp1, bDansOu) && bEstUnArbreHomogene(pcl->m_pclOp2, bDansOu);
}

// Gives the distance to the nearest OR or end of branch. *pbOu is only ever raised, so the caller
// must set it to false first.
int COpExpression::__nGetProfondeurOU(const COpExpression* pcl, bool* pbOu) {
  if (pcl == nullptr) return 0;
  if (pcl->m_eOp == op::kOU) {
    *pbOu = true;
    return 1;
  }
  if (pcl->m_pclOp1 == nullptr && pcl->m_pclOp2 == nullptr) return 1;
  const int n1 = __nGetProfondeurOU(pcl->m_pclOp1, pbOu);
  const int n2 = __nGetProfondeurOU(pcl->m_pclOp2, pbOu);
  // A missing operand counts 0, so a node with a single operand gives 1 however deep that operand
  // goes; the flag still reports an OR below it.
  return 1 + std::min(n1, n2);
}

// Returns the root that must take the place of n. After a distribution n has been released and the
// former OR is the root, so the caller has to store the result in the link that held n.
COpExpression* COpExpression::__s_xpclFormeDisjonctive(COpExpression* n) {
  if (n->m_eOp == op::kET && n->m_pclOp1 != nullptr && n->m_pclOp2 != nullptr) {
    // The OR is brought to the right. When both sides are ORs the right one is distributed first
    // with the left as A, and the recursion splits the rest: (a OR b) AND (c OR d) ends as four
    // ANDs.
    if (n->m_pclOp1->m_eOp == op::kOU && n->m_pclOp2->m_eOp != op::kOU) n->SwapOperande12();
    if (n->m_pclOp2->m_eOp == op::kOU) {
      COpExpression* pclOu = n->m_pclOp2;
      COpExpression* pclA = n->m_pclOp1;
      // Each branch x of the OR (through nested ORs) becomes A AND x.
      const auto Distribue = [&](auto&& self, COpExpression* pclNoeudOu) -> void {
        COpExpression** tab[2] = {&pclNoeudOu->m_pclOp1, &pclNoeudOu->m_pclOp2};
        for (COpExpression** ppcl : tab) {
          COpExpression* x = *ppcl;
          if (x == nullptr) continue;
          // A nested OR stays where it is; only its branches are replaced.
          if (x->m_eOp == op::kOU) {
            self(self, x);
            continue;
          }
          // Each branch gets its own copy of A, because the later passes rewrite nodes in place
          // and must not reach another branch.
          auto* pclEt = new COpExpression(op::kET, pclA->Duplique(0, 0), x, x->m_piCommande);
          pclEt->m_eTypeQB = 37;
          pclEt->AjouteTableColonne(pclEt->m_pclOp1);
          pclEt->AjouteTableColonne(x);
          *ppcl = s_pclPrend(pclEt);
          // The slot's former reference on x is dropped only now that the new AND is in place with
          // x as its operand.
          s_Libere(x);
        }
      };
      Distribue(Distribue, pclOu);
      // The OR is held before n is released, as n is its parent. pclA was also n's operand and
      // must not be used past this point.
      pclOu->dwAddRef();
      n->dwRelease();
      // The new ANDs may still contain ORs, in A or in the branches, so the whole result goes
      // through again.
      COpExpression* pclResultat = __s_xpclFormeDisjonctive(pclOu);
      if (pclResultat->m_pclOp1 != nullptr && pclResultat->m_pclOp2 != nullptr &&
          pclResultat->m_pclOp1->nGetProfondeur() > pclResultat->m_pclOp2->nGetProfondeur())
        pclResultat->SwapOperande12();
      return pclResultat;
    }
  }
  // Any other kind, NOT included, is a leaf of the form: nothing below it is distributed.
  if (n->m_eOp != op::kET && n->m_eOp != op::kOU) return n;
  bool bOu1 = false;
  bool bOu2 = false;
  const int d1 = __nGetProfondeurOU(n->m_pclOp1, &bOu1);
  const int d2 = __nGetProfondeurOU(n->m_pclOp2, &bOu2);
  // The right side goes first, unless the left has the greater distance to its nearest OR. The
  // pointers lead to n's own links, so each rewritten side is put back in place.
  COpExpression** tabOrdre[2] = {&n->m_pclOp2, &n->m_pclOp1};
  bool tabOu[2] = {bOu2, bOu1};
  if (d1 > d2) {
    std::swap(tabOrdre[0], tabOrdre[1]);
    std::swap(tabOu[0], tabOu[1]);
  }
  for (int i = 0; i < 2; ++i) {
    COpExpression** ppcl = tabOrdre[i];
    if (*ppcl != nullptr && tabOu[i]) *ppcl = __s_xpclFormeDisjonctive(*ppcl);
  }
  // Rewriting a side can bring an OR up directly under this AND: in a AND (b AND (c OR d)) the
  // inner part becomes an OR, which then has to be distributed over a.
  if (n->m_eOp == op::kET && !bEstUnArbreHomogene(n, false)) return __s_xpclFormeDisjonctive(n);
  // The shallower operand is put on the left.
  if (n->m_pclOp1 != nullptr && n->m_pclOp2 != nullptr &&
      n->m_pclOp1->nGetProfondeur() > n->m_pclOp2->nGetProfondeur())
    n->SwapOperande12();
  return n;
}

// Takes over the caller's reference on the condition and hands back one on the result, which may
// be another node: the caller must continue with the returned pointer.
COpExpression* COpExpression::s_xpclFormeDisjonctive(COpExpression* pclCondition) {
  if (pclCondition == nullptr) return nullptr;
  COpExpression* pclResultat = pclCondition;
  // Distribution multiplies the branches: n ORs of two branches joined by ANDs give 2^n, already
  // 524288 for 19. From 20 on the condition keeps its shape and is marked with kB_PAS_FND.
  if (CompteOuSousEt(pclCondition, false, -1) < 20) {
    // The form rewrites the AND and OR nodes in place: those another tree
    // holds too (the statement's WHERE, whose text and later runs read
    // them) are rewritten in a copy of the skeleton, its other nodes
    // shared.
    const auto bSquelette = [](const COpExpression* p) {
      // The exact class is required because the copy below is built as a plain COpExpression; a
      // derived node is shared as it is.
      return p != nullptr && (p->m_eOp == op::kET || p->m_eOp == op::kOU) && typeid(*p) == typeid(COpExpression);
    };
    const auto bPartage = [&](auto&& self, const COpExpression* p) -> bool {
      if (!bSquelette(p)) return false;
      // One shared node anywhere in the skeleton is enough to copy the whole of it; a skeleton
      // with a single holder is rewritten directly.
      return p->dwGetRefCount() > 1 || self(self, p->m_pclOp1) || self(self, p->m_pclOp2);
    };
    const auto pclCopie = [&](auto&& self, COpExpression* p) -> COpExpression* {
      if (!bSquelette(p)) return p;
      COpExpression* pcl1 = p->m_pclOp1 != nullptr ? self(self, p->m_pclOp1) : nullptr;
      COpExpression* pcl2 = p->m_pclOp2 != nullptr ? self(self, p->m_pclOp2) : nullptr;
      auto* pcl = new COpExpression(p->m_eOp, pcl1, pcl2, p->m_piCommande);
      p->DuplicationVers(pcl);
      pcl->vReinitProjection();
      return pcl;
    };
    if (bPartage(bPartage, pclCondition)) {
      // The copy is held before the original is released, since the two share their leaves.
      COpExpression* pcl = s_pclPrend(pclCopie(pclCopie, pclCondition));
      s_Libere(pclCondition);
      pclCondition = pcl;
    }
    pclResultat = __s_xpclFormeDisjonctive(pclCondition);
  } else {
    pclCondition->m_byFlagsB |= kB_PAS_FND;
  }
  pclResultat->vReinitProjection();
  return pclResultat;
}

}  // namespace vj

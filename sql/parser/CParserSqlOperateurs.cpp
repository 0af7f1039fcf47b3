// The parser's actions on operators and on comparisons with value lists.
// Each new node goes into the expression list with one reference and the
// operands it adopted leave the list; a null operand is a builder's refusal
// (its error recorded), and no node is made then.
#include <memory>

#include "sql/expressions/COpExpression.h"
#include "sql/expressions/COpIn.h"
#include "sql/expressions/COpLitteral.h"
#include "sql/expressions/COpParametre.h"
#include "sql/parser/CParserSql.h"
#include "sql/statements/CTableauLitteral.h"

namespace vj {

// ---- Operators.

COpExpression* CParserSql::TraiteOperateur(eOPEXPRESSION e, COpExpression* pclGauche, COpExpression* pclDroite,
                                           const CInfoToken* pclTokenOp, const CInfoToken* pclTokenExpression) {
  const bool bUnaire = e == op::kNON || e == op::kPLUS_UNAIRE || e == op::kMOINS_UNAIRE;
  if (pclGauche == nullptr || (!bUnaire && pclDroite == nullptr)) return nullptr;
  COpExpression* pcl = nullptr;
  // The pattern operators of the language are LIKE tests; the loose
  // equalities keep their own node for the local engine.
  if (e == 15 || e == 16 || (!bExecution() && (e == op::kPRESQUE_EGAL || e == op::kSOUPLE_EGAL))) {
    pcl = _pclTraiteOperateurCommencePar(e, pclGauche, pclDroite);
  } else if (e == 17 || e == 18 || e == 20) {
    pcl = _pclTraiteOperateurContient(e, pclGauche, pclDroite);
  } else {
    pcl = _TraiteOperateur(e, pclGauche, pclDroite, pclTokenOp, m_bExecution);
    if (pcl == nullptr) return nullptr;
    if (pcl == pclGauche) {
      // The operand negated itself: it stays where it is.
      pcl->SetTokenExpression(pclTokenExpression);
      return pcl;
    }
    return __pclNouveau(pcl, pclTokenExpression, pclGauche, pclDroite);
  }
  // A LIKE node (already in the list, its value out of it), or the value
  // itself after error 45 (still in the list), or null after error 44; the
  // pattern operand leaves the list once it is no longer needed.
  if (pcl == nullptr || pcl == pclGauche) return pcl;
  pcl->SetTokenExpression(pclTokenExpression);
  OpExpression_IN(pclDroite);
  return pcl;
}

COpExpression* CParserSql::_TraiteOperateur(eOPEXPRESSION e, COpExpression* pclGauche, COpExpression* pclDroite,
                                            const CInfoToken* pclTokenOp, signed char bExecution) {
  if (bExecution && e == op::kNON) {
    pclGauche->vNegation();
    pclGauche->SetTokenOp(pclTokenOp);
    return pclGauche;
  }
  auto* pcl = new COpExpression(e, pclGauche, pclDroite, nullptr);
  pcl->SetTokenOp(pclTokenOp);
  return pcl;
}

COpExpression* CParserSql::TraiteFonction(eOPEXPRESSION e, COpExpression* pcl) {
  if (pcl == nullptr) return nullptr;
  return __pclNouveau(new COpExpression(e, pcl, nullptr, nullptr), &pcl->clGetTokenExpression(), pcl);
}

// ---- Value lists.

COpExpression* CParserSql::__pclGetValeur(eOPEXPRESSION e, COpExpression* pclValeur,
                                          const CTableauLitteral::stVALEUR* pst) {
  COpExpression* pclEntree = nullptr;
  if (pst->pclValeur != nullptr) {
    pclEntree = new COpLitteral(*pst->pclValeur, 0, 0);
    pclEntree->SetTokenExpression(&pst->clToken);
  } else if (pst->pclParametre != nullptr) {
    pclEntree = new COpParametre(*pst->pclParametre);
  } else {
    return nullptr;
  }
  auto* pcl = new COpExpression(e, pclValeur->Duplique(0, 0), pclEntree, nullptr);
  CInfoToken clSpan;
  clSpan.Merge(pclValeur->clGetTokenExpression(), pclEntree->clGetTokenExpression());
  pcl->SetTokenExpression(&clSpan);
  return pcl;
}

namespace {

// IN over a duplicate of the value, negated for "<>", one operand per
// entry in list order (a literal with its position, a copy of a
// parameter).
COpExpression* pclIn(eOPEXPRESSION e, COpExpression* pclValeur, const CTableauLitteral* pclListe) {
  auto* pcl = new COpIn(pclValeur->Duplique(0, 0), e == op::kDIFFERENT ? 1 : 0, nullptr);
  for (int i = 0; i < pclListe->nGetNb(); ++i) {
    const CTableauLitteral::stVALEUR* pst = pclListe->pstGet(i);
    COpExpression* pclEntree = nullptr;
    if (pst->pclValeur != nullptr) {
      pclEntree = new COpLitteral(*pst->pclValeur, 0, 0);
      pclEntree->SetTokenExpression(&pst->clToken);
    } else if (pst->pclParametre != nullptr) {
      pclEntree = new COpParametre(*pst->pclParametre);
    }
    if (pclEntree != nullptr) pcl->AjouteValeur(pclEntree);
  }
  return pcl;
}

}  // namespace

// = ANY (and = SOME) is membership and <> ALL its negation; any other
// quantified comparison is the disjunction (ANY, SOME) or the conjunction
// (ALL) of the single comparisons with each entry, in list order, so that
// 3 > ANY (1, 5) holds and 3 > ALL (1, 5) does not. A list without any
// usable entry falls back to the membership node.
COpExpression* CParserSql::TraiteOperateurAny(eOPEXPRESSION e, COpExpression* pclValeur, CTableauLitteral* pclListe,
                                              signed char, const CInfoToken* pclToken) {
  return __pclQuantifie(e, op::kOU, op::kEGAL, pclValeur, pclListe, pclToken);
}

COpExpression* CParserSql::TraiteOperateurAll(eOPEXPRESSION e, COpExpression* pclValeur, CTableauLitteral* pclListe,
                                              signed char, const CInfoToken* pclToken) {
  return __pclQuantifie(e, op::kET, op::kDIFFERENT, pclValeur, pclListe, pclToken);
}

COpExpression* CParserSql::__pclQuantifie(eOPEXPRESSION e, eOPEXPRESSION eLiaison, eOPEXPRESSION eMembre,
                                          COpExpression* pclValeur, CTableauLitteral* pclListe,
                                          const CInfoToken* pclToken) {
  if (pclValeur == nullptr || pclListe == nullptr) return nullptr;
  COpExpression* pcl = nullptr;
  if (e != eMembre) {
    for (int i = 0; i < pclListe->nGetNb(); ++i) {
      COpExpression* pclUn = __pclGetValeur(e, pclValeur, pclListe->pstGet(i));
      if (pclUn == nullptr) continue;
      pcl = pcl == nullptr ? pclUn : new COpExpression(eLiaison, pcl, pclUn, nullptr);
    }
  }
  if (pcl == nullptr) pcl = pclIn(eMembre, pclValeur, pclListe);
  ZObject_IN(pclListe);
  delete pclListe;
  return __pclNouveau(pcl, pclToken, pclValeur);
}

}  // namespace vj

#include "sql/optimizer/CJoinSelectivity.h"

#include "sql/expressions/COpBetween.h"
#include "sql/expressions/COpIn.h"
#include "sql/optimizer/CJoinPlanifier.h"
#include "sql/optimizer/CRestriction.h"
#include "util/any/CAny.h"

namespace vj {

namespace {

constexpr double kINCONNUE = CJoinSelectivity::kINCONNUE;
bool bInconnue(double d) { return CJoinSelectivity::bInconnue(d); }

// A column node of one column number whose tables are all available.
bool bColonneDisponible(const COpExpression* pcl, const CFixedBitSet<64u>& stAvailable) {
  return pcl != nullptr && pcl->eGetOperateur() == op::kCOLONNE && pcl->clGetColonnes().nGetNbBit() == 1 &&
         pcl->stGetTables().IsSubSet(stAvailable);
}

// The known one, the product of both, or unknown.
double dEt(double s1, double s2) {
  if (!bInconnue(s1) && !bInconnue(s2)) return s1 * s2;
  if (!bInconnue(s1)) return s1;
  if (!bInconnue(s2)) return s2;
  return kINCONNUE;
}

// k records over the record count of a table; unknown while the count is
// not known (-1) or the table empty, so that no estimate leaves [0, 1].
double dSur(double k, i64 llNbEnr) { return llNbEnr >= 1 ? k / static_cast<double>(llNbEnr) : kINCONNUE; }

const CAny* pclValeurLitterale(const COpExpression* pcl) {
  return const_cast<COpExpression*>(pcl)->pclGetValeur();
}

}  // namespace

bool IsAnyTrue(const CAny* pclValeur) {
  if (pclValeur == nullptr || pclValeur->bEstNull()) return false;
  switch (pclValeur->nGetTypeCode()) {
    case 1:
    case 8: {
      int n = 0;
      return pclValeur->nGetINT(&n) < 100 && n != 0;
    }
    case 4: {
      unsigned long long n = 0;
      return pclValeur->nGetBitField_64(n) < 100 && static_cast<u32>(n) != 0;
    }
    default:
      return false;
  }
}

double CJoinSelectivity::dClauseSelectivity(CJoinPlanifier* pclPlanner, const COpExpression* e,
                                            const CFixedBitSet<64u>& stAvailable) {
  if (e == nullptr) return kINCONNUE;
  const eOPEXPRESSION eOp = e->eGetOperateur();
  switch (eOp) {
    case op::kLITTERAL:
      return IsAnyTrue(pclValeurLitterale(e)) ? 1.0 : 0.0;
    case op::kIN: {
      const auto* pclIn = dynamic_cast<const COpIn*>(e);
      const COpExpression* pclTeste = e->pclGetOperande1();
      if (pclIn == nullptr || !bColonneDisponible(pclTeste, stAvailable)) return kINCONNUE;
      double dSomme = 0.0;
      for (unsigned int i = 0; i < pclIn->nGetNbValeur(); ++i)
        dSomme += __dFilterCompSelectivity(pclPlanner, op::kEGAL, pclTeste, pclIn->pclGetValeurListe(i), stAvailable);
      const double s = dSomme < 1.0 ? dSomme : 1.0;
      return e->bNegation() ? 1.0 - s : s;
    }
    case op::kBETWEEN: {
      const auto* pclEntre = dynamic_cast<const COpBetween*>(e);
      if (pclEntre == nullptr) return kINCONNUE;
      const double s = __dFilterRangeSelectivity(pclPlanner, e->pclGetOperande1(), pclEntre->pclGetBorneMin(),
                                                 pclEntre->pclGetBorneMax(), stAvailable);
      if (!e->bNegation()) return s;
      return bInconnue(s) ? kINCONNUE : 1.0 - s;
    }
    case op::kET:
      return dEt(dClauseSelectivity(pclPlanner, e->pclGetOperande1(), stAvailable),
                 dClauseSelectivity(pclPlanner, e->pclGetOperande2(), stAvailable));
    case op::kOU: {
      const double s1 = dClauseSelectivity(pclPlanner, e->pclGetOperande1(), stAvailable);
      const double s2 = dClauseSelectivity(pclPlanner, e->pclGetOperande2(), stAvailable);
      if (bInconnue(s1) || bInconnue(s2)) return kINCONNUE;
      const double s = s1 + s2;
      return s >= 1.0 ? kINCONNUE : s;
    }
    case op::kNON: {
      const double s = dClauseSelectivity(pclPlanner, e->pclGetOperande1(), stAvailable);
      return bInconnue(s) ? kINCONNUE : 1.0 - s;
    }
    case op::kEGAL:
    case op::kDIFFERENT:
    case op::kINFERIEUR:
    case op::kINF_EGAL:
    case op::kSUPERIEUR:
    case op::kSUP_EGAL:
    case op::kPRESQUE_EGAL:
    case op::kSOUPLE_EGAL: {
      const double s = __dFilterCompSelectivity(pclPlanner, eOp == op::kDIFFERENT ? op::kEGAL : eOp,
                                                e->pclGetOperande1(), e->pclGetOperande2(), stAvailable);
      if (bInconnue(s)) return kINCONNUE;
      return eOp == op::kDIFFERENT ? 1.0 - s : s;
    }
    default:
      return kINCONNUE;
  }
}

double CJoinSelectivity::dClauseSelectivity(CJoinPlanifier* pclPlanner, const CTabRestriction& tabRestrictions,
                                            const CFixedBitSet<64u>& stAvailable) {
  double dCourant = kINCONNUE;
  for (i64 i = 0; i < tabRestrictions.nGetCount(); ++i) {
    const double s = dClauseSelectivity(pclPlanner, tabRestrictions[i]->pclGetExpression(), stAvailable);
    if (bInconnue(s)) continue;
    dCourant = bInconnue(dCourant) ? s : dCourant * s;
  }
  return bInconnue(dCourant) ? 1.0 : dCourant;
}

double CJoinSelectivity::__dFilterCompSelectivity(CJoinPlanifier* pclPlanner, eOPEXPRESSION eOp,
                                                  const COpExpression* pclLeft, const COpExpression* pclRight,
                                                  const CFixedBitSet<64u>& stAvailable) {
  const COpExpression* C = pclLeft;
  const COpExpression* V = pclRight;
  if (!(bColonneDisponible(pclLeft, stAvailable) && !pclLeft->vbFromMainQuery())) {
    eOp = COpExpression::eGetCommute(eOp);
    if (eOp < 0) return kINCONNUE;
    C = pclRight;
    V = pclLeft;
  }
  if (!bColonneDisponible(C, stAvailable) || C->vbFromMainQuery()) return kINCONNUE;
  const int t = C->stGetTables().nGetSingleBitIndice();
  const int c = C->clGetColonnes().nGetSingleBitIndice();
  signed char bUnique = 0;
  if (t < 0 || !pclPlanner->bIsKey(t, c, bUnique)) return kINCONNUE;
  if (eOp == op::kEGAL && bUnique) return dSur(1.0, pclPlanner->llGetNbRec(t));
  if (V != nullptr && V->eGetOperateur() == op::kLITTERAL) {
    double dFraction = 0;
    if (pclPlanner->bGetStatRange(eOp, t, c, pclValeurLitterale(V), dFraction) == 1) return dFraction;
  }
  if (eOp == op::kEGAL) {
    if (V != nullptr && V->eGetOperateur() == op::kCOLONNE && V->stGetTables().nGetNbBit() == 1 &&
        V->clGetColonnes().nGetNbBit() == 1) {
      const int t2 = V->stGetTables().nGetSingleBitIndice();
      if (pclPlanner->bIsUniqueKey(t2, V->clGetColonnes().nGetSingleBitIndice()))
        return dSur(1.0, pclPlanner->llGetNbRec(t2));
    }
    const i64 d = pclPlanner->llGetNbDistinct(t, c);
    if (d >= 1) return 1.0 / static_cast<double>(d);
    // Ten records of the table, all of them when it holds fewer.
    const i64 llNbEnr = pclPlanner->llGetNbRec(t);
    return llNbEnr >= 10 ? dSur(10.0, llNbEnr) : (llNbEnr >= 1 ? 1.0 : kINCONNUE);
  }
  return 1.0 / 3.0;
}

double CJoinSelectivity::__dFilterRangeSelectivity(CJoinPlanifier* pclPlanner, const COpExpression* pclTested,
                                                   const COpExpression* pclLow, const COpExpression* pclHigh,
                                                   const CFixedBitSet<64u>& stAvailable) {
  if (!bColonneDisponible(pclTested, stAvailable)) return kINCONNUE;
  if (pclLow != nullptr && pclHigh != nullptr && pclLow->eGetOperateur() == op::kLITTERAL &&
      pclHigh->eGetOperateur() == op::kLITTERAL) {
    const int t = pclTested->stGetTables().nGetSingleBitIndice();
    const int c = pclTested->clGetColonnes().nGetSingleBitIndice();
    double dFraction = 0;
    if (pclPlanner->bGetStatRange(t, c, pclValeurLitterale(pclLow), pclValeurLitterale(pclHigh), dFraction) == 1)
      return dFraction;
  }
  return dEt(__dFilterCompSelectivity(pclPlanner, op::kINFERIEUR, pclLow, pclTested, stAvailable),
             __dFilterCompSelectivity(pclPlanner, op::kINFERIEUR, pclTested, pclHigh, stAvailable));
}

}  // namespace vj

// Preparation of a condition for the rule-based optimiser: the fixed order
// of simplifications, the table and column sets, the analysis nodes, and
// the tables a condition needs non-NULL.
#include "sql/expressions/COpExpression.h"
#include "sql/optimizer/COpAnalyse.h"
#include "sql/statements/ICommandeForOp.h"

namespace vj {

COpExpression* COpExpression::pclInitAnalyse(signed char b1, COpExpression* pclRacine) {
  // Each step that gives a replacement ends it; the replacement holds the
  // slot's reference and this node was released by it.
  if (COpExpression* pcl = __pclConstantSimplify()) return pcl;
  InitAnalyse(b1, pclRacine);
  if (COpExpression* pcl = __pclConstantSimplify()) return pcl;
  __TypeLitteralReplie();
  if (COpExpression* pcl = __pclSimplifyDiff(b1, pclRacine)) return pcl;
  if (COpExpression* pcl = __pclConstantSimplifyOrAnd()) return pcl;
  if (COpExpression* pcl = __pclConstantSimplifyComp()) return pcl;
  return this;
}

void COpExpression::InitAnalyse(signed char b1, COpExpression* pclRacine) {
  if (m_piCommande != nullptr) SetColonne(m_piCommande->vnGetNbColonne());
  unsigned int n = 0;
  while (COpExpression** ppcl = vppclGetOperande(n)) *ppcl = (*ppcl)->pclInitAnalyse(b1, pclRacine);
  xRemplaceExpression(b1);
  n = 0;
  while (const COpExpression* pcl = vpclGetOperande(n)) {
    if (pcl->m_eOp != op::kLITTERAL) AjouteTableColonne(pcl);
  }
}

void COpExpression::xRemplaceExpression(signed char) {
  // Select-list aliases are replaced by the column nodes, which come with
  // the binding of names; the base node has nothing to replace.
}

void COpExpression::vReinitProjection() {
  if (__bEstColonne()) return;
  m_stTables.ClearAlBits();
  unsigned int n = 0;
  while (COpExpression** ppcl = vppclGetOperande(n)) {
    (*ppcl)->vReinitProjection();
    AjouteTableColonne(*ppcl);
  }
}

namespace {

bool bANA_LitSousRequete(const COpExpression* pcl) {
  if (pcl == nullptr) return false;
  if (pcl->eGetOperateur() == op::kSOUS_REQUETE) return true;
  unsigned int n = 0;
  while (const COpExpression* pclOperande = pcl->vpclGetOperande(n)) {
    if (bANA_LitSousRequete(pclOperande)) return true;
  }
  return false;
}

}  // namespace

COpAnalyse* COpExpression::Analyse() const {
  auto* pclThis = const_cast<COpExpression*>(this);
  // An OR over several tables becomes a union of branches, each run as a
  // statement of its own; a sub-query under it reads the records of the
  // statement it was checked in, not those of a branch: such an OR stays
  // one condition, tested where the records of all its tables are.
  const bool bOuEntier = m_eOp == op::kOU && m_stTables.nGetNbBit() >= 2 && bANA_LitSousRequete(this);
  if ((m_eOp == op::kET || m_eOp == op::kOU) && m_pclOp1 != nullptr && m_pclOp2 != nullptr && !bOuEntier) {
    COpAnalyse* pcl1 = m_pclOp1->Analyse();
    COpAnalyse* pcl2 = nullptr;
    try {
      pcl2 = m_pclOp2->Analyse();
    } catch (...) {
      delete pcl1;
      throw;
    }
    return CreeOperateur(m_eOp, pcl1, pcl2);
  }
  if (m_stTables.nGetNbBit() >= 2) {
    auto* pcl = new CNCartesien(m_piCommande);
    pcl->AjouteJointure(pclThis);
    pcl->AjouteTable(this);
    return pcl;
  }
  // The selection takes the condition's tables and columns; a condition
  // that reads no table holds for every table.
  auto* pcl = new CSelection(pclThis, m_piCommande);
  if (bNoTable()) {
    const int nTables = m_piCommande != nullptr ? m_piCommande->vnGetNbTable() : 0;
    for (int i = 0; i < nTables; ++i) pcl->AjouteTable(i);
  }
  return pcl;
}

CFixedBitSet<64u> COpExpression::FindNonNullableTableId() const { return __FindNonNullable(true); }

CFixedBitSet<64u> COpExpression::__FindNonNullable(bool bHaut) const {
  CFixedBitSet<64u> st;
  const auto Set = [&](const COpExpression* pcl, bool b) {
    return pcl != nullptr ? pcl->__FindNonNullable(b) : CFixedBitSet<64u>();
  };
  const eOPEXPRESSION e = m_eOp;
  if (e == op::kCOLONNE) return m_stTables;
  if (e == op::kET && bHaut) {
    st.Union(Set(m_pclOp1, true), Set(m_pclOp2, true));
    return st;
  }
  if (e == op::kET || e == op::kOU) {
    st.Intersection(Set(m_pclOp1, bHaut), Set(m_pclOp2, bHaut));
    return st;
  }
  if (e == op::kNON) return Set(m_pclOp1, false);
  if (e == op::kNULL) return bHaut && bNegation() ? Set(m_pclOp1, false) : st;
  const bool bNullDonneNull = (e >= 0 && e <= 5) || (e >= 9 && e <= 14) || (e >= 19 && e <= 21) || e == 32 ||
                              (e >= 34 && e <= 39) || (e >= 60 && e <= 66) || e == 69 || e == 71 || e == 72 ||
                              (e >= 91 && e <= 93) || (e >= 98 && e <= 102) || (e >= 118 && e <= 129) ||
                              (e >= 133 && e <= 135) || (e >= 143 && e <= 155) || e == 157 || e == 158;
  if (!bNullDonneNull) return st;
  unsigned int n = 0;
  while (const COpExpression* pcl = vpclGetOperande(n)) st.Union(pcl->__FindNonNullable(false));
  return st;
}

}  // namespace vj

// The rewrite rules of the rule-based optimiser: an AND or OR of two
// analysis nodes, by the kinds of the two (S selection, C n-ary product,
// U union). AND distributes over the unions, so that unions stay above
// products above selections; conditions on one table merge into one
// selection.
#include <memory>

#include "sql/expressions/COpExpression.h"
#include "sql/optimizer/COpAnalyse.h"
#include "sql/statements/ICommandeForOp.h"

namespace vj {

namespace {

using CRegle = COpAnalyse* (*)(COpAnalyse*, COpAnalyse*, ICommandeForOp*);

bool bRGL_Est(const COpAnalyse* pcl, eOPANALYSE e) {
  if (pcl->eGetGenre() != e) return false;
  // The binary products of join ordering take no part in the rules.
  return e != eOPANALYSE_CARTESIEN || dynamic_cast<const CNCartesien*>(pcl) != nullptr;
}

// A new selection whose condition is (a op b) over copies of both
// conditions; a and b are destroyed.
COpAnalyse* pclRGL_Fusion1T(int eOp, CSelection* a, CSelection* b, ICommandeForOp* piCommande) {
  COpExpression* pclA = a->pclGetCondition();
  COpExpression* pclB = b->pclGetCondition();
  COpAnalyse* pclResultat = nullptr;
  if (pclA == nullptr || pclB == nullptr) {
    // An empty selection adds no condition to an AND; an OR with it keeps
    // every record of the table.
    CSelection* pclGarde = (eOp == op::kET) == (pclA == nullptr) ? b : a;
    pclResultat = pclGarde;
    delete (pclGarde == a ? b : a);
    return pclResultat;
  }
  // A condition's copy may throw (a quantified comparison reads its
  // sub-query's values as it is copied): the first copy and both
  // selections go with the error, as every rule destroys what it holds.
  COpExpression* pclCopieA = nullptr;
  COpExpression* pclCopieB = nullptr;
  try {
    pclCopieA = pclA->Duplique(0, 0);
    pclCopieA->dwAddRef();
    pclCopieB = pclB->Duplique(0, 0);
  } catch (...) {
    if (pclCopieA != nullptr) pclCopieA->dwRelease();
    delete a;
    delete b;
    throw;
  }
  auto* pclOp = new COpExpression(eOp, pclCopieA, pclCopieB, piCommande);
  pclCopieA->dwRelease();  // the node holds it now
  pclOp->dwAddRef();
  pclOp->AjouteTable(a);
  pclOp->AjouteColonne(a);
  pclOp->AjouteColonne(b);
  auto* pclSelection = new CSelection(pclOp, piCommande);
  pclOp->dwRelease();
  pclSelection->AjouteTable(pclOp);
  delete a;
  delete b;
  return pclSelection;
}

COpAnalyse* pclRGL_S_ET_S(COpAnalyse* a, COpAnalyse* b, ICommandeForOp* piCommande) {
  if (SelectionSurMemeTable(a, b, piCommande))
    return pclRGL_Fusion1T(op::kET, static_cast<CSelection*>(a), static_cast<CSelection*>(b), piCommande);
  auto* pclC = new CNCartesien(piCommande);
  // A selection the product could not take (no one table) is still the
  // rule's to destroy; every rule below destroys what it holds when a
  // rule inside it fails so.
  try {
    pclC->BrancheSelection(static_cast<CSelection*>(a));
  } catch (...) {
    delete pclC;
    delete a;
    delete b;
    throw;
  }
  try {
    pclC->BrancheSelection(static_cast<CSelection*>(b));
  } catch (...) {
    delete pclC;
    delete b;
    throw;
  }
  return pclC;
}

COpAnalyse* pclRGL_S_ET_C(COpAnalyse* s, COpAnalyse* c, ICommandeForOp* piCommande) {
  auto* pclC = static_cast<CNCartesien*>(c);
  int t;
  try {
    t = static_cast<CSelection*>(s)->nGetNumTable();
  } catch (...) {
    delete s;
    delete c;
    throw;
  }
  if (COpAnalyse* n = pclC->GetOperande(t)) {
    pclC->SetOperande(t, nullptr);
    pclC->AjouteTable(s);
    try {
      pclC->SetOperande(t, RegleET(n, s, piCommande));
    } catch (...) {
      delete c;
      throw;
    }
  } else {
    pclC->BrancheSelection(static_cast<CSelection*>(s));
  }
  return pclC;
}

COpAnalyse* pclRGL_S_ET_U(COpAnalyse* s, COpAnalyse* u, ICommandeForOp* piCommande) {
  // Both operands go at the end, the result too when a rule inside fails.
  const std::unique_ptr<COpAnalyse> clS(s), clU(u);
  auto* pclU = static_cast<CNUnion*>(u);
  auto pclResultat = std::make_unique<CNUnion>(piCommande);
  pclResultat->AjouteTable(s);
  pclResultat->AjouteTable(u);
  for (int i = 0; i < pclU->nGetNbOperande(); ++i) {
    COpAnalyse* pcl = RegleET(s->Duplique(), pclU->GetOperande(i)->Duplique(), piCommande);
    if (pcl != nullptr) pclResultat->AjouteOperande(pcl);
  }
  return pclResultat.release();
}

COpAnalyse* pclRGL_C_ET_C(COpAnalyse* a, COpAnalyse* b, ICommandeForOp* piCommande) {
  const std::unique_ptr<COpAnalyse> clA(a), clB(b);
  auto* pclA = static_cast<CNCartesien*>(a);
  auto* pclB = static_cast<CNCartesien*>(b);
  auto pclC = std::make_unique<CNCartesien>(piCommande);
  pclC->AjouteTable(a);
  pclC->AjouteTable(b);
  for (COpExpression* pcl : pclA->tabGetJointures()) pclC->AjouteJointure(pcl);
  for (COpExpression* pcl : pclB->tabGetJointures()) pclC->AjouteJointure(pcl);
  const int nTables = piCommande != nullptr ? piCommande->vnGetNbTable() : 0;
  for (int t = 0; t < nTables; ++t) {
    const COpAnalyse* pcl1 = pclA->GetOperande(t);
    const COpAnalyse* pcl2 = pclB->GetOperande(t);
    COpAnalyse* pcl = nullptr;
    if (pcl1 != nullptr && pcl2 != nullptr) {
      pcl = RegleET(pcl1->Duplique(), pcl2->Duplique(), piCommande);
    } else if (pcl1 != nullptr || pcl2 != nullptr) {
      pcl = (pcl1 != nullptr ? pcl1 : pcl2)->Duplique();
    }
    pclC->SetOperande(t, pcl);
  }
  return pclC.release();
}

COpAnalyse* pclRGL_C_ET_U(COpAnalyse* c, COpAnalyse* u, ICommandeForOp* piCommande) {
  auto* pclU = static_cast<CNUnion*>(u);
  try {
    for (int i = 0; i < pclU->nGetNbOperande(); ++i) {
      COpAnalyse* o = pclU->GetOperande(i);
      pclU->SetOperande(i, nullptr);
      pclU->SetOperande(i, RegleET(o, c->Duplique(), piCommande));
    }
  } catch (...) {
    delete c;
    delete u;
    throw;
  }
  pclU->AjouteTable(c);
  delete c;
  return pclU;
}

COpAnalyse* pclRGL_U_ET_U(COpAnalyse* a, COpAnalyse* b, ICommandeForOp* piCommande) {
  const std::unique_ptr<COpAnalyse> clA(a), clB(b);
  auto pclResultat = std::make_unique<CNUnion>(piCommande);
  pclResultat->AjouteTable(a);
  pclResultat->AjouteTable(b);
  for (int i = 0; i < a->nGetNbOperande(); ++i) {
    for (int j = 0; j < b->nGetNbOperande(); ++j) {
      COpAnalyse* pcl = RegleET(a->GetOperande(i)->Duplique(), b->GetOperande(j)->Duplique(), piCommande);
      if (pcl != nullptr) pclResultat->AjouteOperande(pcl);
    }
  }
  return pclResultat.release();
}

COpAnalyse* pclRGL_S_OU_S(COpAnalyse* a, COpAnalyse* b, ICommandeForOp* piCommande) {
  if (SelectionSurMemeTable(a, b, piCommande))
    return pclRGL_Fusion1T(op::kOU, static_cast<CSelection*>(a), static_cast<CSelection*>(b), piCommande);
  auto* pclU = new CNUnion(piCommande);
  pclU->AjouteOperande(a);
  pclU->AjouteOperande(b);
  return pclU;
}

COpAnalyse* pclRGL_Union2(COpAnalyse* a, COpAnalyse* b, ICommandeForOp* piCommande) {
  auto* pclU = new CNUnion(piCommande);
  pclU->AjouteOperande(a);
  pclU->AjouteOperande(b);
  return pclU;
}

COpAnalyse* pclRGL_S_OU_C(COpAnalyse* s, COpAnalyse* c, ICommandeForOp* piCommande) {
  return pclRGL_Union2(c, s, piCommande);
}

COpAnalyse* pclRGL_S_OU_U(COpAnalyse* s, COpAnalyse* u, ICommandeForOp*) {
  auto* pclU = static_cast<CNUnion*>(u);
  for (int i = 0; i < pclU->nGetNbOperande(); ++i) {
    COpAnalyse* o = pclU->GetOperande(i);
    if (o == nullptr || !bRGL_Est(o, eOPANALYSE_SELECTION) || o->stGetTables() != s->stGetTables()) continue;
    auto* pclO = static_cast<CSelection*>(o);
    ICommandeForOp* piRequete = pclO->pclGetRequete();
    pclU->SetOperande(i, pclRGL_Fusion1T(op::kOU, pclO, static_cast<CSelection*>(s), piRequete));
    return pclU;
  }
  pclU->AjouteOperande(s);
  return pclU;
}

COpAnalyse* pclRGL_C_OU_U(COpAnalyse* c, COpAnalyse* u, ICommandeForOp*) {
  static_cast<CNUnion*>(u)->AjouteOperande(c);
  return u;
}

COpAnalyse* pclRGL_U_OU_U(COpAnalyse* a, COpAnalyse* b, ICommandeForOp* piCommande) {
  COpAnalyse* pclResultat = a;
  for (int j = 0; j < b->nGetNbOperande(); ++j) {
    const COpAnalyse* y = b->GetOperande(j);
    if (y != nullptr) pclResultat = RegleOU(pclResultat, y->Duplique(), piCommande);
  }
  delete b;
  return pclResultat;
}

int nRGL_Indice(const COpAnalyse* pcl) {
  if (bRGL_Est(pcl, eOPANALYSE_SELECTION)) return 0;
  if (bRGL_Est(pcl, eOPANALYSE_CARTESIEN)) return 1;
  if (bRGL_Est(pcl, eOPANALYSE_UNION)) return 2;
  return -1;
}

// Rows: the kind of a, columns: the kind of b; bInverse exchanges the two
// arguments before the call.
struct STRegle {
  CRegle fn;
  bool bInverse;
};

constexpr STRegle gtabRGL_ET[3][3] = {
    {{pclRGL_S_ET_S, false}, {pclRGL_S_ET_C, false}, {pclRGL_S_ET_U, false}},
    {{pclRGL_S_ET_C, true}, {pclRGL_C_ET_C, false}, {pclRGL_C_ET_U, false}},
    {{pclRGL_S_ET_U, true}, {pclRGL_C_ET_U, true}, {pclRGL_U_ET_U, false}},
};
constexpr STRegle gtabRGL_OU[3][3] = {
    {{pclRGL_S_OU_S, false}, {pclRGL_S_OU_C, false}, {pclRGL_S_OU_U, false}},
    {{pclRGL_S_OU_C, true}, {pclRGL_Union2, false}, {pclRGL_C_OU_U, false}},
    {{pclRGL_S_OU_U, true}, {pclRGL_C_OU_U, true}, {pclRGL_U_OU_U, false}},
};

COpAnalyse* pclRGL_Applique(const STRegle (&tab)[3][3], COpAnalyse* a, COpAnalyse* b, ICommandeForOp* piCommande) {
  const int i = a != nullptr ? nRGL_Indice(a) : -1;
  const int j = b != nullptr ? nRGL_Indice(b) : -1;
  if (i < 0 || j < 0) {
    delete a;
    delete b;
    return nullptr;
  }
  const STRegle& st = tab[i][j];
  return st.bInverse ? st.fn(b, a, piCommande) : st.fn(a, b, piCommande);
}

}  // namespace

bool SelectionSurMemeTable(const CNoeud* pclA, const CNoeud* pclB, const ICommandeForOp* piCommande) {
  if (pclA == nullptr || pclB == nullptr) return true;
  const int nTables = piCommande != nullptr ? piCommande->vnGetNbTable() : 0;
  for (int t = 0; t < nTables && t < CNoeud::kNB_TABLES_MAX; ++t) {
    const bool bA = pclA->stGetTables()[t] != 0;
    const bool bB = pclB->stGetTables()[t] != 0;
    if (bA != bB) return false;
    if (bA) return true;
  }
  return true;
}

COpAnalyse* RegleET(COpAnalyse* pclA, COpAnalyse* pclB, ICommandeForOp* piCommande) {
  return pclRGL_Applique(gtabRGL_ET, pclA, pclB, piCommande);
}

COpAnalyse* RegleOU(COpAnalyse* pclA, COpAnalyse* pclB, ICommandeForOp* piCommande) {
  return pclRGL_Applique(gtabRGL_OU, pclA, pclB, piCommande);
}

COpAnalyse* CreeOperateur(int eOp, COpAnalyse* pclA, COpAnalyse* pclB) {
  ICommandeForOp* piCommande = pclA != nullptr ? pclA->pclGetRequete() : nullptr;
  if (eOp == op::kET) return RegleET(pclA, pclB, piCommande);
  if (eOp == op::kOU) return RegleOU(pclA, pclB, piCommande);
  delete pclA;
  delete pclB;
  return nullptr;
}

}  // namespace vj

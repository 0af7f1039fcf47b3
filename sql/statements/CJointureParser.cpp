/*
 * Models the joins of a FROM clause as a tree of reference-counted nodes: each side of a node is
 * either a table number or a child node, and the node adds a join type and possibly a condition.
 * m_stTables caches the tables beneath a node and feeds the condition checks, so it has to be
 * rebuilt whenever numbers or children change. bVerifieNaturalUsing turns NATURAL and USING into
 * ordinary equalities, from the leaves up. pclGetConditionWhere gathers the conditions for the
 * WHERE and must run before ModifOptionJointure, which marks the duplicates it made. The rest
 * simplifies, renumbers, merges or copies the tree.
 */
#include "sql/statements/CJointureParser.h"

#include <algorithm>
#include <cwchar>

#include "sql/expressions/CColonne.h"
#include "sql/expressions/COpColonne.h"
#include "sql/expressions/COpExpression.h"
#include "sql/expressions/CopieContexte.h"
#include "sql/expressions/CCorrecteurSql.h"
#include "sql/module/CGestionErreur.h"
#include "sql/statements/CCommandeSqlRub.h"
#include "sql/statements/CRequeteSelect.h"
#include "sql/functions/CFonctionMulti.h"
#include "sql/functions/CParameterList.h"
#include "sql/statements/CListeColonne.h"

namespace vj {

namespace {

bool bExterne(eOPTIONJOINTURE e) {
  return e == eJointureComplete || e == eJointureDroite || e == eJointureGauche;
}

constexpr eOPEXPRESSION kCOALESCE = static_cast<eOPEXPRESSION>(103);

// The destination needs room for 257 characters: wcsncpy copies at most 256 and adds no terminator
// when the name is that long, so the last cell is set by hand. A null name becomes an empty one.
void CopieNom(wchar_t* pszDest, const wchar_t* psz) {
  std::wcsncpy(pszDest, psz != nullptr ? psz : L"", 256);
  pszDest[256] = 0;
}

bool bContient(const std::vector<CJointureParser::CInfoRubUsing>& tab, const wchar_t* pszNom) {
  return std::any_of(tab.begin(), tab.end(), [&](const auto& r) { return bMemeNomLogique(r.szNom, pszNom); });
}

// Keeps only the records whose name the other list has.
void GardeCommuns(std::vector<CJointureParser::CInfoRubUsing>* ptab,
                  const std::vector<CJointureParser::CInfoRubUsing>& tabAutre) {
  std::erase_if(*ptab, [&](const auto& r) { return !bContient(tabAutre, r.szNom); });
}

// A column reference node of that table (its alias too) and name.
COpColonne* pclNouvelleColonne(const wchar_t* pszTable, const wchar_t* pszNom, ICommandeForOp* piRequete) {
  auto* pclColonne = new CColonne(pszTable, pszNom, -1, nullptr, nullptr);
  pclColonne->SetNomAliasTable(pszTable);
  return new COpColonne(pclColonne, piRequete);
}

}  // namespace

// Takes the references on the children that the destructor gives back. m_bExterne speaks for the
// whole subtree: an inner join above a left join is marked 1 too, which lets SimplifyOuterJoin
// stop at once on a subtree without any outer join.
void CJointureParser::__Init() {
  if (m_pclGauche != nullptr) m_pclGauche->dwAddRef();
  if (m_pclDroite != nullptr) m_pclDroite->dwAddRef();
  m_bExterne = bExterne(m_eType) || (m_pclGauche != nullptr && m_pclGauche->m_bExterne) ||
                       (m_pclDroite != nullptr && m_pclDroite->m_bExterne)
                   ? 1
                   : 0;
  RecalculeTables();
}

CJointureParser::CJointureParser() = default;

CJointureParser::CJointureParser(int nGauche, int nDroite, eOPTIONJOINTURE e)
    : m_nGauche(nGauche), m_nDroite(nDroite), m_eType(e) {
  __Init();
}

CJointureParser::CJointureParser(CJointureParser* pclGauche, CJointureParser* pclDroite, eOPTIONJOINTURE e)
    : m_bGaucheTable(0), m_bDroiteTable(0), m_pclGauche(pclGauche), m_pclDroite(pclDroite), m_eType(e) {
  __Init();
}

CJointureParser::CJointureParser(int nGauche, CJointureParser* pclDroite, eOPTIONJOINTURE e)
    : m_bDroiteTable(0), m_nGauche(nGauche), m_pclDroite(pclDroite), m_eType(e) {
  __Init();
}

CJointureParser::CJointureParser(CJointureParser* pclGauche, int nDroite, eOPTIONJOINTURE e)
    : m_bGaucheTable(0), m_pclGauche(pclGauche), m_nDroite(nDroite), m_eType(e) {
  __Init();
}

CJointureParser::~CJointureParser() {
  if (m_pclConditionWhere != nullptr) m_pclConditionWhere->dwRelease();
  if (m_pclGauche != nullptr) m_pclGauche->dwRelease();
  if (m_pclDroite != nullptr) m_pclDroite->dwRelease();
  if (m_pclCondition != nullptr) m_pclCondition->dwRelease();
  // The USING list is owned outright, without a reference count, unlike the nodes and conditions
  // released above.
  delete m_pclUsing;
}

// Works from the leaves up, so a child's set is right before it is merged. A negative slot names
// no table and adds no bit. For (0 LEFT JOIN 2) INNER JOIN 3, the child gives {0, 2} and the root
// {0, 2, 3}.
void CJointureParser::RecalculeTables() {
  m_stTables.ClearAlBits();
  if (m_pclGauche != nullptr) {
    m_pclGauche->RecalculeTables();
    m_stTables.Union(m_pclGauche->m_stTables);
  } else if (m_nGauche >= 0) {
    m_stTables.SetBit(m_nGauche);
  }
  if (m_pclDroite != nullptr) {
    m_pclDroite->RecalculeTables();
    m_stTables.Union(m_pclDroite->m_stTables);
  } else if (m_nDroite >= 0) {
    m_stTables.SetBit(m_nDroite);
  }
}

// ---- IInfoJointure.

IInfoFrom* CJointureParser::vpiGetFilsGaucheTable(ICommandeSql* piCommande) {
  // A command of another class makes the cast give null, and the answer is then null, as it is for
  // a side that is a node.
  auto* pcl = dynamic_cast<CCommandeSqlRub*>(piCommande);
  return m_bGaucheTable != 0 && pcl != nullptr ? pcl->vpclGetTable(m_nGauche) : nullptr;
}

IInfoFrom* CJointureParser::vpiGetFilsDroiteTable(ICommandeSql* piCommande) {
  auto* pcl = dynamic_cast<CCommandeSqlRub*>(piCommande);
  return m_bDroiteTable != 0 && pcl != nullptr ? pcl->vpclGetTable(m_nDroite) : nullptr;
}

// The caller receives a reference of its own and has to release it. A side that is a table gives
// null here; vpiGetFilsGaucheTable answers for it.
IInfoJointure* CJointureParser::vpiGetFilsGauche() {
  if (m_bGaucheTable != 0 || m_pclGauche == nullptr) return nullptr;
  m_pclGauche->dwAddRef();
  return m_pclGauche;
}

IInfoJointure* CJointureParser::vpiGetFilsDroite() {
  if (m_bDroiteTable != 0 || m_pclDroite == nullptr) return nullptr;
  m_pclDroite->dwAddRef();
  return m_pclDroite;
}

IExpOpExpression* CJointureParser::vpiGetConditionOn() {
  return m_pclCondition != nullptr ? m_pclCondition->piGetIExpOpExpression() : nullptr;
}

// ---- Building and checks.

void CJointureParser::AjouteUsing(CListeOpColonne* pcl) {
  // The node takes ownership of the list. Giving it the list it already holds must change nothing,
  // since the delete below would destroy that list and leave the member dangling.
  if (pcl == m_pclUsing) return;
  delete m_pclUsing;
  m_pclUsing = pcl;
}

void CJointureParser::AjouteCondition(CCommandeSqlRub*, COpExpression* pclCondition) {
  // Added before the old condition is released, so that setting the same condition again does not
  // destroy it.
  if (pclCondition != nullptr) pclCondition->dwAddRef();
  if (m_pclCondition != nullptr) m_pclCondition->dwRelease();
  m_pclCondition = pclCondition;
}

bool CJointureParser::bVerifie(CCommandeSqlRub* pclRequete, CCorrecteurSql* pclCorrecteur) {
  // The order is left subtree, right subtree, then this node's own condition, and the first
  // failure ends the walk.
  if (m_pclGauche != nullptr && !m_pclGauche->bVerifie(pclRequete, pclCorrecteur)) return false;
  if (m_pclDroite != nullptr && !m_pclDroite->bVerifie(pclRequete, pclCorrecteur)) return false;
  if (m_pclCondition == nullptr) return true;
  m_pclCondition->SetRequete(pclRequete);
  return m_pclCondition->bVerifie(pclCorrecteur, 0);
}

// An ON may read only tables beneath its own node. In (A JOIN B ON ...) JOIN C, an inner ON that
// names C is refused with error 84, although C is in the same FROM.
bool CJointureParser::bVerifieTableCondition(CCommandeSqlRub* pclRequete, CCorrecteurSql* pclCorrecteur) {
  if (m_pclGauche != nullptr && !m_pclGauche->bVerifieTableCondition(pclRequete, pclCorrecteur)) return false;
  if (m_pclDroite != nullptr && !m_pclDroite->bVerifieTableCondition(pclRequete, pclCorrecteur)) return false;
  if (m_pclCondition == nullptr) return true;
  COpColonne* pclColonne = nullptr;
  // On failure pclColonne may come back with the offending column, which gives the error its name
  // and position. Without one, the error is raised with an empty name and a zero position.
  if (m_pclCondition->vbUseOnlyTable(m_stTables, &pclColonne)) return true;
  CXYString<wchar_t> sTexte;
  m_pclCondition->vbGetSQL(&sTexte, nullptr);
  int n = sTexte.nGetLongueur();
  while (n > 0 && sTexte.pszGet()[n - 1] == L' ') --n;
  sTexte.Tronque(n);
  CGestionErreur* pclErreur = pclCorrecteur->pclGetErreur();
  const CColonne* pcl = pclColonne != nullptr ? pclColonne->pclGetColonne() : nullptr;
  if (pclErreur != nullptr) {
    const CXYString<wchar_t> sNom = pcl != nullptr ? pcl->csGetNomComplet() : CXYString<wchar_t>(L"");
    tagRECT stPosition{};
    if (pcl != nullptr) {
      pclErreur->SetInfoColonne(pcl->pszGetNomTable(), pcl->pszGetNomColonne());
      CInfoToken clToken;
      pcl->GetTokenComplet(&clToken);
      stPosition = clToken.stGetPosition();
    }
    pclErreur->bLeveErreur(84, stPosition, sNom.pszGet(), sTexte.pszGet());
  }
  return false;
}

void CJointureParser::TraitementSousRequete(CCommandeSqlRub* pclRequete) {
  if (m_pclGauche != nullptr) m_pclGauche->TraitementSousRequete(pclRequete);
  if (m_pclDroite != nullptr) m_pclDroite->TraitementSousRequete(pclRequete);
  // A flagged slot holds an index into the statement's sub-queries and is exchanged for that
  // sub-query's number in the FROM. An index past the end gives kAUCUNE. kNOEUD is tested apart so
  // that the mark of a node is not read as an index.
  const auto resous = [&](int& n) {
    if ((n & kSOUS_REQUETE) == 0 || n == kNOEUD) return;
    const int nSous = n & 0x7FFFFFFF;
    const auto& tab = pclRequete->vpclGetTabSub();
    n = nSous < static_cast<int>(tab.size()) ? pclRequete->clGetFrom().nNumRequete(tab[static_cast<std::size_t>(nSous)])
                                             : CTableauFrom::kAUCUNE;
  };
  if (m_bGaucheTable != 0) resous(m_nGauche);
  if (m_bDroiteTable != 0) resous(m_nDroite);
  // The recursion above has already rebuilt the children's sets, so they are merged as they stand,
  // without the second descent RecalculeTables would make.
  m_stTables.ClearAlBits();
  if (m_pclGauche != nullptr) m_stTables.Union(m_pclGauche->m_stTables);
  if (m_pclDroite != nullptr) m_stTables.Union(m_pclDroite->m_stTables);
  if (m_bGaucheTable != 0 && m_nGauche >= 0) m_stTables.SetBit(m_nGauche);
  if (m_bDroiteTable != 0 && m_nDroite >= 0) m_stTables.SetBit(m_nDroite);
}

// Table t leaves the FROM and becomes sub-query q. With t = 2, a slot holding 2 becomes q with the
// kSOUS_REQUETE flag, one holding 4 becomes 3 and one holding 1 stays. TraitementSousRequete is
// what resolves the flagged form.
void CJointureParser::RemplaceTableByQuery(int t, int q) {
  const auto remplace = [&](int& n) {
    if (n < 0) return;
    if (n == t) {
      m_stTables.ClearBit(n);
      n = q | kSOUS_REQUETE;
    } else if (n > t) {
      m_stTables.ClearBit(n);
      --n;
      m_stTables.SetBit(n);
    }
  };
  if (m_bGaucheTable != 0) remplace(m_nGauche);
  if (m_bDroiteTable != 0) remplace(m_nDroite);
  if (m_pclGauche != nullptr) m_pclGauche->RemplaceTableByQuery(t, q);
  if (m_pclDroite != nullptr) m_pclDroite->RemplaceTableByQuery(t, q);
}

// ---- Simplification.

void CJointureParser::SimplifyOuterJoin(const CFixedBitSet<64u>& N) {
  // N holds the tables for which a row of nulls cannot survive the conditions above this node. A
  // subtree without an outer join has nothing to gain from it.
  if (m_bExterne == 0) return;
  // Both sets are taken before any exchange of the sides, so L and R match the type the switch
  // below reads.
  const CFixedBitSet<64u> L = m_pclGauche != nullptr ? m_pclGauche->m_stTables : [&] {
    CFixedBitSet<64u> s;
    if (m_nGauche >= 0) s.SetBit(m_nGauche);
    return s;
  }();
  const CFixedBitSet<64u> R = m_pclDroite != nullptr ? m_pclDroite->m_stTables : [&] {
    CFixedBitSet<64u> s;
    if (m_nDroite >= 0) s.SetBit(m_nDroite);
    return s;
  }();
  const auto echange = [&] {
    std::swap(m_bGaucheTable, m_bDroiteTable);
    std::swap(m_nGauche, m_nDroite);
    std::swap(m_pclGauche, m_pclDroite);
  };
  const bool bL = N.IsOverlap(L);
  const bool bR = N.IsOverlap(R);
  switch (m_eType) {
    case eJointureGauche:
      // Rows whose right side was filled with nulls would be rejected above anyway, so an inner
      // join gives the same final rows. A LEFT JOIN B under WHERE B.x = 1 is such a case: B is in
      // N.
      if (bR) m_eType = eJointureInterne;
      break;
    case eJointureDroite:
      if (bL) {
        m_eType = eJointureInterne;
      } else {
        // A right join that stays outer is rewritten as a left join with its sides exchanged, so
        // the code after the switch has no right join to deal with.
        m_eType = eJointureGauche;
        echange();
      }
      break;
    case eJointureComplete:
      // Each side found in N removes one sort of null row. When N touches only the left side, the
      // rows without a left partner go and a left join remains; when it touches only the right
      // side, a right join remains, written as a left join after the exchange.
      if (bL && bR) {
        m_eType = eJointureInterne;
      } else if (bL) {
        m_eType = eJointureGauche;
      } else if (bR) {
        m_eType = eJointureGauche;
        echange();
      }
      break;
    default:
      break;
  }
  // Picked after the possible exchange, so that in a left join pclG is the kept side and pclD the
  // side extended with nulls.
  CJointureParser* pclG = m_pclGauche != nullptr && m_pclGauche->m_bExterne ? m_pclGauche : nullptr;
  CJointureParser* pclD = m_pclDroite != nullptr && m_pclDroite->m_bExterne ? m_pclDroite : nullptr;
  if (m_eType == eJointureComplete) {
    // A full join keeps the rows without partner of both sides, so its own ON rejects nothing
    // beneath it and the children receive an empty set.
    const CFixedBitSet<64u> vide;
    if (pclG != nullptr) pclG->SimplifyOuterJoin(vide);
    if (pclD != nullptr) pclD->SimplifyOuterJoin(vide);
    return;
  }
  CFixedBitSet<64u> S;
  if (m_pclCondition != nullptr) S = m_pclCondition->FindNonNullableTableId();
  if (m_eType == eJointureInterne) S.Union(N);
  // The ON of a left join removes no row of the kept side, so that side receives N alone; in an
  // inner join, N and the ON count for both sides. In (A LEFT JOIN B) LEFT JOIN C ON C.x = B.x,
  // the ON must not turn the first join into an inner one, as that would lose rows of A.
  if (pclG != nullptr) pclG->SimplifyOuterJoin(m_eType == eJointureInterne ? S : N);
  if (pclD != nullptr) pclD->SimplifyOuterJoin(S);
}

// ---- Text.

bool CJointureParser::__bTexteOperande(CCommandeSqlRub* pclRequete, bool bTable, int nTable,
                                       const CJointureParser* pclNoeud, CXYString<wchar_t>* psSortie) const {
  if (!bTable) {
    if (pclNoeud == nullptr) return false;
    // The parentheses keep the shape of the tree: without them a join used as right operand could
    // be read back with another grouping.
    psSortie->nConcat(L"(", 1);
    if (!pclNoeud->bGetSQL(pclRequete, psSortie)) return false;
    psSortie->nConcat(L")", 1);
    return true;
  }
  const CInfoFrom* pcl = pclRequete->vpclGetTable(nTable);
  return pcl != nullptr && pcl->bGetSQL(psSortie);
}

bool CJointureParser::bGetSQL(CCommandeSqlRub* pclRequete, CXYString<wchar_t>* psSortie) const {
  // The text is built apart and appended at the end, so psSortie is unchanged when an operand or
  // the condition fails.
  CXYString<wchar_t> s(L"");
  if (!__bTexteOperande(pclRequete, m_bGaucheTable != 0, m_nGauche, m_pclGauche, &s)) return false;
  s.nConcat(L" ", 1);
  if (m_bNatural != 0) s.nConcat(L"NATURAL ", 8);
  // Indexed by the join type, so the order must follow the values 0 to 4 of eOPTIONJOINTURE. A
  // value outside that range is written as INNER JOIN.
  static const wchar_t* const kTYPES[] = {L"INNER JOIN ", L"FULL OUTER JOIN ", L"RIGHT OUTER JOIN ",
                                          L"LEFT OUTER JOIN ", L"CROSS JOIN "};
  const int e = m_eType >= 0 && m_eType <= 4 ? m_eType : 0;
  s.nConcat(kTYPES[e], static_cast<int>(std::wcslen(kTYPES[e])));
  if (!__bTexteOperande(pclRequete, m_bDroiteTable != 0, m_nDroite, m_pclDroite, &s)) return false;
  // NATURAL and USING are written back as such. The equalities built for them sit in
  // m_pclCondition as well and must not appear a second time as an ON.
  if (m_bNatural == 0) {
    if (m_pclUsing != nullptr && m_pclUsing->nGetNbColonne() > 0) {
      s.nConcat(L"USING (", 7);
      for (int i = 0; i < m_pclUsing->nGetNbColonne(); ++i) {
        if (i > 0) s.nConcat(L", ", 2);
        const COpColonne* pcl = m_pclUsing->pclGetColonne(i);
        if (pcl != nullptr && pcl->pclGetColonne() != nullptr) pcl->pclGetColonne()->GetNomColonneAvecCrochet(&s);
      }
      s.nConcat(L")", 1);
    } else if (m_pclCondition != nullptr) {
      s.nConcat(L"ON ", 3);
      if (!m_pclCondition->vbGetSQL(&s, nullptr)) return false;
    }
  }
  psSortie->nConcat(s);
  return true;
}

// ---- NATURAL and USING.

bool CJointureParser::__bFusionnee(const wchar_t* pszNom) const {
  // Two sources are searched: the USING list and the names recorded by __bConditionNatural. The
  // second stays empty until that method has run, so a NATURAL node reports its merged columns
  // only after its check.
  if (m_pclUsing != nullptr) {
    for (int i = 0; i < m_pclUsing->nGetNbColonne(); ++i) {
      const COpColonne* pcl = m_pclUsing->pclGetColonne(i);
      if (pcl != nullptr && pcl->pclGetColonne() != nullptr &&
          bMemeNomLogique(pcl->pclGetColonne()->pszGetNomColonne(), pszNom))
        return true;
    }
  }
  return std::any_of(m_tabNatural.begin(), m_tabNatural.end(),
                     [&](const CInfoRubNatural& r) { return bMemeNomLogique(r.szNom, pszNom); });
}

// Appends one record per column of the chosen side. A node gives what its join shows, merged
// columns already reduced; a sub-query gives its SELECT items; a plain table needs its description
// from pclCorrecteur and adds nothing when that is null or has none.
void CJointureParser::__GetListeTouteColonnes(CCommandeSqlRub* pclRequete, CCorrecteurSql* pclCorrecteur, bool bGauche,
                                              std::vector<CInfoRubUsing>* ptab) const {
  const bool bTable = bGauche ? m_bGaucheTable != 0 : m_bDroiteTable != 0;
  if (!bTable) {
    const CJointureParser* pcl = bGauche ? m_pclGauche : m_pclDroite;
    if (pcl != nullptr) pcl->__GetColonnesVisibles(pclRequete, pclCorrecteur, ptab);
    return;
  }
  CInfoFrom* pclFrom = pclRequete->vpclGetTable(bGauche ? m_nGauche : m_nDroite);
  if (pclFrom == nullptr) return;
  // An alias takes precedence over the table's name. The pointer is borrowed from the FROM entry,
  // so the records must not outlive it, and all records of this table share it, which
  // __bConditionNatural uses to count them.
  const wchar_t* pszTable = *pclFrom->pszGetAlias() != 0 ? pclFrom->pszGetAlias() : pclFrom->pszGetNom();
  CInfoRubUsing r{pszTable, {}, 0};
  if (ICommandeForOp* piSous = pclFrom->pclGetSousRequete()) {
    for (int i = 0; i < piSous->vnGetNbColonneSELECT(); ++i) {
      const CInfoSelect* pcl = piSous->vpclGetInfoSelect(i);
      CopieNom(r.szNom, pcl != nullptr ? pcl->pszGetNomRubrique() : nullptr);
      ptab->push_back(r);
    }
    return;
  }
  if (pclCorrecteur == nullptr || !pclCorrecteur->bGetDescriptionTable(pclFrom->pszGetNom(), pclRequete)) return;
  const int n = pclCorrecteur->nGetNbColonne();
  for (int i = 0; i < n; ++i) {
    wchar_t sz[257] = {};
    pclCorrecteur->GetNomColonne(i, sz);
    sz[256] = 0;
    CopieNom(r.szNom, sz);
    ptab->push_back(r);
  }
  // Paired with the successful bGetDescriptionTable above, once every name has been read.
  pclCorrecteur->FinDescriptionTable();
}

void CJointureParser::__GetColonnesVisibles(CCommandeSqlRub* pclRequete, CCorrecteurSql* pclCorrecteur,
                                            std::vector<CInfoRubUsing>* ptab) const {
  std::vector<CInfoRubUsing> tabG;
  std::vector<CInfoRubUsing> tabD;
  __GetListeTouteColonnes(pclRequete, pclCorrecteur, true, &tabG);
  __GetListeTouteColonnes(pclRequete, pclCorrecteur, false, &tabD);
  const auto retire = [&](std::vector<CInfoRubUsing>* p) {
    std::erase_if(*p, [&](const CInfoRubUsing& r) { return __bFusionnee(r.szNom); });
  };
  // A merged column is shown once, from a side that is not filled with nulls. A right join drops
  // the left copy, a full join keeps both and flags them for COALESCE, the other types drop the
  // right copy. For A LEFT JOIN B USING (id), the visible id is A.id.
  if (m_eType == eJointureDroite) {
    retire(&tabG);
  } else if (m_eType == eJointureComplete) {
    for (auto* p : {&tabG, &tabD}) {
      for (CInfoRubUsing& r : *p) {
        if (__bFusionnee(r.szNom)) r.bCoalesce = 1;
      }
    }
  } else {
    retire(&tabD);
  }
  ptab->insert(ptab->end(), tabG.begin(), tabG.end());
  ptab->insert(ptab->end(), tabD.begin(), tabD.end());
}

// Gives the expression that stands for a named column on one side: a plain reference for the first
// matching record, or a COALESCE of it and the later records flagged bCoalesce. In (A FULL JOIN B
// USING (x)) JOIN C USING (x), the left side becomes COALESCE(A.x, B.x). Later records without the
// flag are ignored, and null comes back when no record has the name.
COpExpression* CJointureParser::__pclCreeColonne(CCommandeSqlRub* pclRequete, const std::vector<CInfoRubUsing>& tab,
                                                 const wchar_t* pszNom, const COpColonne* pclUsing) const {
  const auto reference = [&](const wchar_t* pszTable) -> COpColonne* {
    if (pclUsing == nullptr || pclUsing->pclGetColonne() == nullptr)
      return pclNouvelleColonne(pszTable, pszNom, pclRequete);
    auto* pcl = new COpColonne(*pclUsing->pclGetColonne(), pclRequete);
    CColonne* pclColonne = pcl->pclGetColonne();
    pclColonne->SetNomTable(pszTable);
    pclColonne->SetNomAliasTable(pszTable);
    // Written with its table, as the condition means it: the same name
    // alone would name both sides.
    pclColonne->SetFlags(static_cast<u8>(pclColonne->byGetFlags() | CColonne::kAVEC_TABLE));
    return pcl;
  };
  COpColonne* pclPremiere = nullptr;
  CParameterList* pclListe = nullptr;
  for (const CInfoRubUsing& r : tab) {
    if (!bMemeNomLogique(r.szNom, pszNom)) continue;
    if (pclPremiere == nullptr) {
      pclPremiere = reference(r.pszTable);
      continue;
    }
    if (r.bCoalesce == 0) continue;
    if (pclListe == nullptr) {
      pclListe = new CParameterList();
      // The first reference becomes the first argument only once a second flagged record turns up,
      // which keeps the arguments in the order of the records.
      pclListe->AddParameter(pclPremiere);
    }
    pclListe->AddParameter(reference(r.pszTable));
  }
  if (pclListe == nullptr) return pclPremiere;
  return new CFonctionMulti(kCOALESCE, pclListe, pclRequete);
}

void CJointureParser::__AjouteEt(CCommandeSqlRub* pclRequete, COpExpression* pcl) {
  if (m_pclCondition == nullptr) {
    pcl->dwAddRef();
    m_pclCondition = pcl;
    return;
  }
  // The AND is built on the old condition before the slot's reference to it is dropped, so the old
  // condition lives on as its operand. Releasing first could destroy it.
  auto* pclEt = new COpExpression(op::kET, m_pclCondition, pcl, pclRequete);
  pclEt->dwAddRef();
  m_pclCondition->dwRelease();
  m_pclCondition = pclEt;
}

bool CJointureParser::__bConditionNatural(CCommandeSqlRub* pclRequete, CCorrecteurSql* pclCorrecteur) {
  std::vector<CInfoRubUsing> tabG;
  std::vector<CInfoRubUsing> tabD;
  __GetListeTouteColonnes(pclRequete, pclCorrecteur, true, &tabG);
  __GetListeTouteColonnes(pclRequete, pclCorrecteur, false, &tabD);
  // After both calls each list holds only names found on both sides. The second call can use the
  // reduced tabG, because a name removed from it was absent from tabD.
  GardeCommuns(&tabG, tabD);
  GardeCommuns(&tabD, tabG);
  // One record per name: of two, the one whose table has fewer records
  // goes, the later one on a tie.
  std::vector<CInfoRubUsing> tabNoms = tabG;
  const auto nDeTable = [&](const wchar_t* pszTable) {
    // Counted anew at each comparison, on the list as it shrinks. Tables are told apart by
    // pointer, not by text.
    return std::count_if(tabNoms.begin(), tabNoms.end(), [&](const auto& r) { return r.pszTable == pszTable; });
  };
  for (std::size_t i = 0; i < tabNoms.size(); ++i) {
    for (std::size_t j = i + 1; j < tabNoms.size();) {
      if (!bMemeNomLogique(tabNoms[i].szNom, tabNoms[j].szNom)) {
        ++j;
        continue;
      }
      if (nDeTable(tabNoms[j].pszTable) < nDeTable(tabNoms[i].pszTable) ||
          nDeTable(tabNoms[j].pszTable) == nDeTable(tabNoms[i].pszTable)) {
        tabNoms.erase(tabNoms.begin() + static_cast<std::ptrdiff_t>(j));
      } else {
        // The later record takes the earlier one's place, and j stays put because the erase brings
        // the next record to that position. Only the names and their order matter afterwards: the
        // columns are built from tabG and tabD.
        tabNoms[i] = tabNoms[j];
        tabNoms.erase(tabNoms.begin() + static_cast<std::ptrdiff_t>(j));
      }
    }
  }
  bool bConstruite = false;
  for (const CInfoRubUsing& r : tabNoms) {
    CInfoRubNatural n{};
    CopieNom(n.szNom, r.szNom);
    // Recorded for __bFusionnee, through which a join above learns that this name is merged.
    m_tabNatural.push_back(n);
    COpExpression* pclG = __pclCreeColonne(pclRequete, tabG, r.szNom, nullptr);
    COpExpression* pclD = __pclCreeColonne(pclRequete, tabD, r.szNom, nullptr);
    __AjouteEt(pclRequete, new COpExpression(op::kEGAL, pclG, pclD, pclRequete));
    bConstruite = true;
  }
  // Without a common name no equality is built and the join is accepted with no condition. Testing
  // bConstruite first keeps a null m_pclCondition from being dereferenced.
  return !bConstruite || m_pclCondition->bVerifie(pclCorrecteur, 0);
}

bool CJointureParser::__bConditionUsing(CCommandeSqlRub* pclRequete, CCorrecteurSql* pclCorrecteur) {
  std::vector<CInfoRubUsing> tabG;
  std::vector<CInfoRubUsing> tabD;
  __GetListeTouteColonnes(pclRequete, pclCorrecteur, true, &tabG);
  __GetListeTouteColonnes(pclRequete, pclCorrecteur, false, &tabD);
  GardeCommuns(&tabG, tabD);
  GardeCommuns(&tabD, tabG);
  const auto dansUsing = [&](const CInfoRubUsing& r) {
    for (int i = 0; i < m_pclUsing->nGetNbColonne(); ++i) {
      const COpColonne* pcl = m_pclUsing->pclGetColonne(i);
      if (pcl != nullptr && pcl->pclGetColonne() != nullptr && bMemeNomLogique(pcl->pclGetColonne()->pszGetNomColonne(), r.szNom))
        return true;
    }
    return false;
  };
  // A name found on both sides but not listed in USING is dropped here, so it yields no equality,
  // unlike in a NATURAL join.
  std::erase_if(tabG, [&](const auto& r) { return !dansUsing(r); });
  std::erase_if(tabD, [&](const auto& r) { return !dansUsing(r); });
  for (int i = 0; i < m_pclUsing->nGetNbColonne(); ++i) {
    COpColonne* pcl = m_pclUsing->pclGetColonne(i);
    if (pcl == nullptr || pcl->pclGetColonne() == nullptr) continue;
    pcl->SetRequete(pclRequete);
    const CColonne* pclColonne = pcl->pclGetColonne();
    const wchar_t* pszNom = pclColonne->pszGetNomColonne();
    // A USING column has to exist on both sides. Otherwise error 46 is raised at the column's own
    // position in the statement.
    if (!bContient(tabG, pszNom) || !bContient(tabD, pszNom)) {
      if (CGestionErreur* pclErreur = pclCorrecteur->pclGetErreur()) {
        pclErreur->SetInfoColonne(nullptr, pszNom);
        CInfoToken clToken;
        pclColonne->GetTokenComplet(&clToken);
        pclErreur->bLeveErreur(46, clToken.stGetPosition(), pszNom);
      }
      return false;
    }
    // The USING column itself is passed on, so that each reference is written with its table:
    // USING (id) between A and B gives A.id = B.id, where the bare name would fit both sides.
    COpExpression* pclG = __pclCreeColonne(pclRequete, tabG, pszNom, pcl);
    COpExpression* pclD = __pclCreeColonne(pclRequete, tabD, pszNom, pcl);
    __AjouteEt(pclRequete, new COpExpression(op::kEGAL, pclG, pclD, pclRequete));
  }
  return m_pclCondition == nullptr || m_pclCondition->bVerifie(pclCorrecteur, 0);
}

bool CJointureParser::bVerifieNaturalUsing(CCommandeSqlRub* pclRequete, CCorrecteurSql* pclCorrecteur) {
  // The children come first, because the columns this node sees depend on which ones they have
  // already merged.
  if (m_pclGauche != nullptr && !m_pclGauche->bVerifieNaturalUsing(pclRequete, pclCorrecteur)) return false;
  if (m_pclDroite != nullptr && !m_pclDroite->bVerifieNaturalUsing(pclRequete, pclCorrecteur)) return false;
  // A condition already in place is kept, so a second call does not add the same equalities again.
  if (m_bNatural != 0 && m_pclCondition == nullptr && !__bConditionNatural(pclRequete, pclCorrecteur)) return false;
  if (m_pclUsing != nullptr && m_pclCondition == nullptr && !__bConditionUsing(pclRequete, pclCorrecteur))
    return false;
  return true;
}

namespace {

// The condition holds a column reference of that name.
bool bNommeColonne(COpExpression* pcl, const wchar_t* pszNom) {
  if (pcl == nullptr) return false;
  // A match counts whatever the column's table and however deep it sits in the condition.
  if (auto* pclColonne = dynamic_cast<COpColonne*>(pcl)) {
    if (pclColonne->pclGetColonne() != nullptr && bMemeNomLogique(pclColonne->pclGetColonne()->pszGetNomColonne(), pszNom))
      return true;
  }
  unsigned n = 0;
  while (COpExpression** pp = pcl->vppclGetOperande(n)) {
    if (bNommeColonne(*pp, pszNom)) return true;
  }
  return false;
}

}  // namespace

bool CJointureParser::bIsColonneUtiliseParUsingouNatural(CCommandeSqlRub* pclRequete, CCorrecteurSql* pclCorrecteur,
                                                         const wchar_t* pszTable, const wchar_t* pszColonne,
                                                         signed char* pbExterne) {
  // A table that is unknown or not beneath this node ends the search here, so the recursion
  // follows only branches that hold it.
  const int n = pclRequete->vnNumParAliasPuisNom(pszTable);
  if (n < 0 || m_stTables[n] == 0) return false;
  bool bFusion = false;
  // NATURAL is answered from the condition it produced, so the answer is no until
  // bVerifieNaturalUsing has run. USING is answered from its column list.
  if (m_bNatural != 0) {
    bFusion = bNommeColonne(m_pclCondition, pszColonne);
  } else if (m_pclUsing != nullptr) {
    bFusion = __bFusionnee(pszColonne);
  }
  if (bFusion) {
    // Written only when the column is found, and from the join that merges it: 1 for any type but
    // inner. When nothing is found the caller's value is left as it was.
    if (pbExterne != nullptr) *pbExterne = m_eType != eJointureInterne ? 1 : 0;
    return true;
  }
  if (m_pclGauche != nullptr &&
      m_pclGauche->bIsColonneUtiliseParUsingouNatural(pclRequete, pclCorrecteur, pszTable, pszColonne, pbExterne))
    return true;
  return m_pclDroite != nullptr &&
         m_pclDroite->bIsColonneUtiliseParUsingouNatural(pclRequete, pclCorrecteur, pszTable, pszColonne, pbExterne);
}

bool CJointureParser::bTableAGauche(CCommandeSqlRub* pclRequete, const wchar_t* pszTable) const {
  const int n = pclRequete->vnNumParAliasPuisNom(pszTable);
  if (n < 0) return false;
  // Only the sides of this node count: a table beneath the right side gives false, even when it is
  // on the left of a deeper join.
  if (m_bGaucheTable != 0) return m_nGauche == n;
  return m_pclGauche != nullptr && m_pclGauche->m_stTables[n] != 0;
}

void CJointureParser::SearchSubQuery(int n, signed char& bTrouve, signed char& bComplete) const {
  // bTrouve is set but not cleared, and it is tested between the two children, so it has to come
  // in as 0. bComplete describes the join that holds n directly; a full join higher up is not
  // reported.
  if ((m_bGaucheTable != 0 && m_nGauche == n) || (m_bDroiteTable != 0 && m_nDroite == n)) {
    bTrouve = 1;
    bComplete = m_eType == eJointureComplete ? 1 : 0;
    return;
  }
  if (m_pclGauche != nullptr) {
    m_pclGauche->SearchSubQuery(n, bTrouve, bComplete);
    if (bTrouve != 0) return;
  }
  if (m_pclDroite != nullptr) m_pclDroite->SearchSubQuery(n, bTrouve, bComplete);
}

// ---- The WHERE, the old optimiser, the planner.

COpExpression* CJointureParser::pclGetConditionWhere(CCommandeSqlRub* pclRequete) {
  // Gathers the conditions of the tree into one AND. An inner join lends its own condition;
  // another type gives a duplicate kept in m_pclConditionWhere, so that ModifOptionJointure can
  // mark it without touching the ON. No reference is added for the caller, and the result is null
  // when no node has a condition.
  COpExpression* pclResultat = nullptr;
  if (m_eType == eJointureInterne) {
    pclResultat = m_pclCondition;
  } else if (m_pclCondition != nullptr) {
    m_pclCondition->SetRequete(pclRequete);
    COpExpression* pcl = m_pclCondition->Duplique(0, 0);
    pcl->dwAddRef();
    // A repeated call replaces the duplicate left by the previous one.
    if (m_pclConditionWhere != nullptr) m_pclConditionWhere->dwRelease();
    m_pclConditionWhere = pcl;
    pclResultat = pcl;
  }
  for (CJointureParser* pclFils : {m_pclGauche, m_pclDroite}) {
    if (pclFils == nullptr) continue;
    COpExpression* pcl = pclFils->pclGetConditionWhere(pclRequete);
    if (pcl == nullptr) continue;
    pclResultat = pclResultat == nullptr ? pcl : new COpExpression(op::kET, pclResultat, pcl, pclRequete);
  }
  return pclResultat;
}

namespace {

// Some conjunct of the AND tree answers fn.
template <class F>
bool JP_bUnConjoint(COpExpression* pcl, const F& fn) {
  // An AND with both operands is split; anything else, an OR included, goes whole to fn. For a = 1
  // AND (b = 2 OR c = 3), fn sees a = 1 and then the OR, and the search stops at the first yes.
  if (pcl == nullptr) return false;
  if (pcl->eGetOperateur() == op::kET && pcl->pclGetOperande1() != nullptr && pcl->pclGetOperande2() != nullptr)
    return JP_bUnConjoint(pcl->pclGetOperande1(), fn) || JP_bUnConjoint(pcl->pclGetOperande2(), fn);
  return fn(pcl);
}

// The expression reads a table outside the set.
bool JP_bLitHors(COpExpression* pcl, const CFixedBitSet<64u>& stTables) {
  COpColonne* pclColonne = nullptr;
  return !pcl->vbUseOnlyTable(stTables, &pclColonne);
}

// The tables outside the set.
CFixedBitSet<64u> JP_stAutres(const CFixedBitSet<64u>& stTables) {
  CFixedBitSet<64u> st;
  st.SetBitsInterval(0, static_cast<int>(CFixedBitSet<64u>::nGetSize()));
  st.Subtract(stTables);
  return st;
}

// A conjunct of the AND tree reads only those tables (a constant one too).
bool JP_bConjointSurTables(COpExpression* pcl, const CFixedBitSet<64u>& stTables) {
  return JP_bUnConjoint(pcl, [&](COpExpression* p) { return !JP_bLitHors(p, stTables); });
}

// A sub-query somewhere in the tree.
bool JP_bLitSousRequete(const COpExpression* pcl) {
  if (pcl == nullptr) return false;
  if (pcl->eGetOperateur() == op::kSOUS_REQUETE) return true;
  unsigned int n = 0;
  while (const COpExpression* pclOperande = pcl->vpclGetOperande(n)) {
    if (JP_bLitSousRequete(pclOperande)) return true;
  }
  return false;
}

// A conjunct of the AND tree reads a table of each side; with bDifference,
// one that is a difference (a <> b, NOT ...).
bool JP_bConjointLieLesCotes(COpExpression* pcl, const CFixedBitSet<64u>& stGauche, const CFixedBitSet<64u>& stDroite,
                             bool bDifference) {
  return JP_bUnConjoint(pcl, [&](COpExpression* p) {
    if (bDifference && p->eGetOperateur() != op::kDIFFERENT && p->eGetOperateur() != op::kNON) return false;
    // For an ON limited to the tables of the two sides, leaving the left set and leaving the right
    // set together mean that both sides are read. A.x = B.x qualifies; A.x = 1 does not, since it
    // stays within the left set.
    return JP_bLitHors(p, stGauche) && JP_bLitHors(p, stDroite);
  });
}

// A conjunct of the AND tree is an OR whose branches read a table of each
// side.
bool JP_bConjointOuLieLesCotes(COpExpression* pcl, const CFixedBitSet<64u>& stGauche,
                               const CFixedBitSet<64u>& stDroite) {
  return JP_bUnConjoint(pcl, [&](COpExpression* p) {
    return p->eGetOperateur() == op::kOU && JP_bLitHors(p, stGauche) && JP_bLitHors(p, stDroite);
  });
}

// The condition reads a table of the set.
bool JP_bLitUneTable(COpExpression* pcl, const CFixedBitSet<64u>& stTables) {
  // Asked backwards: the condition reads a table of the set exactly when the tables outside the
  // set are not enough for it.
  return pcl != nullptr && !stTables.IsEmpty() && JP_bLitHors(pcl, JP_stAutres(stTables));
}

// A conjunct of the AND tree reads a table of the first set and a table
// outside the second one.
bool JP_bConjointLitEtSort(COpExpression* pcl, const CFixedBitSet<64u>& stLues, const CFixedBitSet<64u>& stDedans) {
  const CFixedBitSet<64u> stAutres = JP_stAutres(stLues);
  return JP_bUnConjoint(pcl, [&](COpExpression* p) { return JP_bLitHors(p, stAutres) && JP_bLitHors(p, stDedans); });
}

// The number of tables of the set that the condition reads.
int JP_nTablesLues(COpExpression* pcl, const CFixedBitSet<64u>& stTables) {
  int n = 0;
  for (auto it = stTables.IteratorBegin(); !it.bFin(); it.Next()) {
    // Each table is tested as a set of its own. For the condition A.x = C.x and the set {A, B, C},
    // the count is 2.
    CFixedBitSet<64u> st;
    st.SetBit(it.nGetBit());
    if (JP_bLitUneTable(pcl, st)) ++n;
  }
  return n;
}

}  // namespace

bool CJointureParser::bConditionLieEtendueAuDehors(COpExpression* pclCondition) const {
  // Each outer join against the tables outside it, in the tree or not.
  const CFixedBitSet<64u> stEtendues = __stTablesEtendues();
  if (stEtendues.IsEmpty()) return false;
  if (m_eType == eJointureGauche || m_eType == eJointureDroite || m_eType == eJointureComplete) {
    // For A LEFT JOIN B, the condition B.x = C.x is reported: it reads the extended B and leaves
    // {A, B}. B.x = A.x stays inside and is not.
    if (JP_bConjointLitEtSort(pclCondition, stEtendues, m_stTables)) return true;
  }
  // A deeper outer join has a smaller m_stTables, so a condition that stays within this node may
  // still leave the tables of a child.
  for (const CJointureParser* pcl : {m_pclGauche, m_pclDroite}) {
    if (pcl != nullptr && pcl->bConditionLieEtendueAuDehors(pclCondition)) return true;
  }
  return false;
}

bool CJointureParser::bConditionSurJoinsHorsRegles(COpExpression* pclCondition) const {
  const CFixedBitSet<64u> stEtendues = __stTablesEtendues();
  // No extended table means no outer join in this tree, and the answer is no whatever the
  // condition holds.
  if (stEtendues.IsEmpty()) return false;
  const CFixedBitSet<64u> stAutres = JP_stAutres(stEtendues);
  return JP_bUnConjoint(pclCondition, [&](COpExpression* p) {
    // A sub-query: what it reads is known only once checked, and one that
    // reads an extended table beside another (in it or beside it) would be
    // put in the join's condition.
    if (JP_bLitSousRequete(p)) return true;
    // An OR reading an extended table and another: split into union
    // members by the rules.
    return p->eGetOperateur() == op::kOU && JP_bLitHors(p, stAutres) && JP_bLitHors(p, stEtendues);
  });
}

// Expects table slots already resolved to FROM numbers and the child's m_stTables up to date. A
// side with neither table nor node gives an empty set.
CFixedBitSet<64u> CJointureParser::__stCote(bool bGauche) const {
  CFixedBitSet<64u> st;
  const bool bTable = (bGauche ? m_bGaucheTable : m_bDroiteTable) != 0;
  const CJointureParser* pclNoeud = bGauche ? m_pclGauche : m_pclDroite;
  if (bTable) {
    st.SetBit(bGauche ? m_nGauche : m_nDroite);
  } else if (pclNoeud != nullptr) {
    st = pclNoeud->m_stTables;
  }
  return st;
}

// Collects the tables whose columns an outer join may fill with nulls, at any depth. (A LEFT JOIN
// B) INNER JOIN C gives {B}, from the child alone; (A LEFT JOIN B) RIGHT JOIN C gives {A, B}.
CFixedBitSet<64u> CJointureParser::__stTablesEtendues() const {
  CFixedBitSet<64u> st;
  if (m_eType == eJointureGauche || m_eType == eJointureComplete) st.Union(__stCote(false));
  if (m_eType == eJointureDroite || m_eType == eJointureComplete) st.Union(__stCote(true));
  for (const CJointureParser* pcl : {m_pclGauche, m_pclDroite}) {
    if (pcl != nullptr) st.Union(pcl->__stTablesEtendues());
  }
  return st;
}

bool CJointureParser::bConditionHorsRegles() const {
  // Within this block the type is left, right or full, so "not right" means left or full and "not
  // left" means right or full. Any single hit settles the answer.
  if (m_pclCondition != nullptr && m_eType != eJointureInterne && m_eType != eJointureCroisee) {
    // The outer sides: the left one of a left join, the right one of a
    // right join, both of a full join.
    if (m_eType != eJointureDroite && JP_bConjointSurTables(m_pclCondition, __stCote(true))) return true;
    // In A RIGHT JOIN B ON A.x = B.x AND B.y = 1, the conjunct B.y = 1 reads the kept side alone
    // and is caught here. A.y = 1 in its place would not be.
    if (m_eType != eJointureGauche && JP_bConjointSurTables(m_pclCondition, __stCote(false))) return true;
    // A sub-query in it: the inner side's filter the rules make of it
    // chooses no partner.
    if (JP_bLitSousRequete(m_pclCondition)) return true;
    // Without a conjunct that ties both sides the rules read the join as a
    // product, which gives no row at all when no inner record passes; a
    // difference between the sides they read as two ranges of the inner
    // side, and give a null row beside the partners.
    if (!JP_bConjointLieLesCotes(m_pclCondition, __stCote(true), __stCote(false), false)) return true;
    // With the last argument true only <> and NOT conjuncts count: A.x = B.x AND A.y <> B.y passes
    // the test above thanks to its equality and is caught by this one.
    if (JP_bConjointLieLesCotes(m_pclCondition, __stCote(true), __stCote(false), true)) return true;
    // An OR across the sides they read as ranges of the inner side too, and
    // give a null row beside the partners of a branch.
    if (JP_bConjointOuLieLesCotes(m_pclCondition, __stCote(true), __stCote(false))) return true;
    // The side it extends with nulls a join of its own: the rules make the
    // join's rows without partner of its tables one by one, and lose them.
    if (m_eType != eJointureDroite && m_bDroiteTable == 0) return true;
    // The mirrored case, with the left side extended, as in (A JOIN B) RIGHT JOIN C.
    if (m_eType != eJointureGauche && m_bGaucheTable == 0) return true;
    // A table an outer join beneath extends with nulls read by the ON:
    // the rules browse that join anew for each row, and neither its rows
    // without partner nor the nulls the ON reads stay right at every read.
    CFixedBitSet<64u> stEtendues;
    for (const CJointureParser* pcl : {m_pclGauche, m_pclDroite}) {
      if (pcl != nullptr) stEtendues.Union(pcl->__stTablesEtendues());
    }
    // For (A LEFT JOIN B) LEFT JOIN C the set is {B}: an ON with B.x = C.x is caught, one with A.x
    // = C.x is not.
    if (JP_bLitUneTable(m_pclCondition, stEtendues)) return true;
    // An ON that ties the extended side to two tables of the kept one: the
    // rules pair the tables, and two pairs on one extended table make a
    // cycle of joins (no join tree) or two outer joins of their own.
    if (m_eType != eJointureDroite && JP_nTablesLues(m_pclCondition, __stCote(true)) >= 2) return true;
    // For A RIGHT JOIN (B JOIN C) ON A.x = B.x AND A.y = C.y, the kept side is {B, C} and both are
    // read, so the count reaches 2.
    if (m_eType != eJointureGauche && JP_nTablesLues(m_pclCondition, __stCote(false)) >= 2) return true;
  }
  if (m_pclCondition != nullptr && m_eType == eJointureInterne) {
    // An inner join above an outer one: its ON, folded into the WHERE
    // unmarked, would not drop the rows whose nulls it reads.
    CFixedBitSet<64u> stEtendues;
    for (const CJointureParser* pcl : {m_pclGauche, m_pclDroite}) {
      if (pcl != nullptr) stEtendues.Union(pcl->__stTablesEtendues());
    }
    if (!stEtendues.IsEmpty()) {
      CFixedBitSet<64u> stAutres;
      stAutres.SetBitsInterval(0, static_cast<int>(CFixedBitSet<64u>::nGetSize()));
      stAutres.Subtract(stEtendues);
      COpColonne* pclColonne = nullptr;
      // True when the ON cannot do with the tables outside the extended set. In (A LEFT JOIN B)
      // JOIN C, an ON with C.x = B.x is caught and one with C.x = A.x is not.
      if (!m_pclCondition->vbUseOnlyTable(stAutres, &pclColonne)) return true;
    }
  }
  for (const CJointureParser* pcl : {m_pclGauche, m_pclDroite}) {
    if (pcl != nullptr && pcl->bConditionHorsRegles()) return true;
  }
  return false;
}

void CJointureParser::ModifOptionJointure(CCommandeSqlRub* pclRequete) {
  // Without the duplicate made by pclGetConditionWhere there is nothing to mark, and this node is
  // passed over. The marks go on that duplicate, not on the ON.
  if (m_pclCondition != nullptr && m_pclConditionWhere != nullptr) {
    const auto optionnel = [&](bool bTable, int n, const CJointureParser* pclNoeud) {
      if (bTable) {
        m_pclConditionWhere->SetJoinPlus(pclRequete, n);
      } else if (pclNoeud != nullptr) {
        m_pclConditionWhere->SetJoinPlus(pclRequete, pclNoeud->m_stTables);
      }
    };
    // The side marked is the one extended with nulls: the right of a left join, the left of a
    // right join, both of a full join.
    if (m_eType == eJointureComplete || m_eType == eJointureGauche)
      optionnel(m_bDroiteTable != 0, m_nDroite, m_pclDroite);
    if (m_eType == eJointureComplete || m_eType == eJointureDroite)
      optionnel(m_bGaucheTable != 0, m_nGauche, m_pclGauche);
  }
  if (m_pclGauche != nullptr) m_pclGauche->ModifOptionJointure(pclRequete);
  if (m_pclDroite != nullptr) m_pclDroite->ModifOptionJointure(pclRequete);
}

void CJointureParser::Analyse(ITableManager* piTM) {
  // The analysis form takes the slot's reference.
  if (m_pclCondition != nullptr) m_pclCondition = m_pclCondition->pclInitAnalyse(0, m_pclCondition);
  if (m_pclGauche != nullptr) m_pclGauche->Analyse(piTM);
  if (m_pclDroite != nullptr) m_pclDroite->Analyse(piTM);
}

// The conditions come out in the order left subtree, this node, right subtree: for (A JOIN B ON
// c1) JOIN C ON c2, the list receives c1 and then c2.
void CJointureParser::AjouteDansListeParcours(std::vector<IExpOpExpression*>* ptab) const {
  if (m_pclGauche != nullptr) m_pclGauche->AjouteDansListeParcours(ptab);
  if (m_pclCondition != nullptr) ptab->push_back(m_pclCondition->piGetIExpOpExpression());
  if (m_pclDroite != nullptr) m_pclDroite->AjouteDansListeParcours(ptab);
}

// The slot's address is passed, so the root of the condition can itself be exchanged. The walk
// stops at the first failure, and conditions handled before it keep their replaced values.
bool CJointureParser::bRemplaceParamArbre(CParameterValueSet& clParametres, CGestionErreur* pclErreur) {
  if (m_pclCondition != nullptr && !COpExpression::bRemplaceParametreComplet(&m_pclCondition, clParametres, pclErreur, 1))
    return false;
  if (m_pclGauche != nullptr && !m_pclGauche->bRemplaceParamArbre(clParametres, pclErreur)) return false;
  return m_pclDroite == nullptr || m_pclDroite->bRemplaceParamArbre(clParametres, pclErreur);
}

// Moves the table numbers only and leaves m_stTables as it was, so RecalculeTables has to follow
// on the root once the recursion is over. With an offset of 3, slots 0 and 2 become 3 and 5.
void CJointureParser::__Offset(int nOffset) {
  if (m_bGaucheTable != 0 && m_nGauche >= 0) m_nGauche += nOffset;
  if (m_bDroiteTable != 0 && m_nDroite >= 0) m_nDroite += nOffset;
  if (m_pclGauche != nullptr) m_pclGauche->__Offset(nOffset);
  if (m_pclDroite != nullptr) m_pclDroite->__Offset(nOffset);
}

void CJointureParser::OffsetTableIdAferMergeSubQuery(int nOffset) {
  __Offset(nOffset);
  RecalculeTables();
}

// ---- Merging a FROM sub-query.

void CJointureParser::__PatchCondition(CCommandeSqlRub* pclRequete, CCommandeSqlRub* pclSousRequete) {
  if (m_pclCondition == nullptr) return;
  COpExpression* pcl = m_pclCondition->pclGetPatchAferMergeSubQuery(pclRequete, pclSousRequete);
  // The slot changes only when the patch gives a different, non-null root. The new reference is
  // taken before the old one is dropped, in case the new tree still holds the old condition.
  if (pcl != nullptr && pcl != m_pclCondition) {
    pcl->dwAddRef();
    m_pclCondition->dwRelease();
    m_pclCondition = pcl;
  }
  m_pclCondition->SetRequete(pclRequete);
}

void CJointureParser::PatchOnAferMergeSubQuery(CCommandeSqlRub* pclRequete, CCommandeSqlRub* pclSousRequete) {
  __PatchCondition(pclRequete, pclSousRequete);
  if (m_pclGauche != nullptr) m_pclGauche->PatchOnAferMergeSubQuery(pclRequete, pclSousRequete);
  if (m_pclDroite != nullptr) m_pclDroite->PatchOnAferMergeSubQuery(pclRequete, pclSousRequete);
}

bool CJointureParser::__bCoteConserve(bool bGauche) const {
  // A full join keeps both sides whole, as a left join its left side and a
  // right join its right side.
  if (m_eType == eJointureComplete) return true;
  // An inner or cross join keeps neither side whole, so the answer is no for both.
  return bGauche ? m_eType == eJointureGauche : m_eType == eJointureDroite;
}

// Replaces FROM entry n by a join tree or by table nNouveau, and moves higher numbers down.
// pclWhere, the filter that comes with the merged sub-query, goes into the nearest ON above that
// entry which really filters its side. True means that no such join was met and the caller still
// has to place pclWhere.
bool CJointureParser::__bFusion(int n, CJointureParser* pclArbre, int nNouveau, COpExpression* pclWhere,
                                CCommandeSqlRub* pclRequete, CCommandeSqlRub* pclSousRequete) {
  bool bEnAttente = false;
  const auto cote = [&](bool bGauche) {
    u8& bTable = bGauche ? m_bGaucheTable : m_bDroiteTable;
    int& nTable = bGauche ? m_nGauche : m_nDroite;
    CJointureParser*& pclNoeud = bGauche ? m_pclGauche : m_pclDroite;
    bool bIci = false;
    if (bTable != 0) {
      if (nTable == n) {
        if (pclArbre != nullptr) {
          pclArbre->dwAddRef();
          pclNoeud = pclArbre;
          bTable = 0;
          nTable = kNOEUD;
          if (pclArbre->m_bExterne) m_bExterne = 1;
        } else {
          nTable = nNouveau;
        }
        bIci = pclWhere != nullptr;
      } else if (nTable > n) {
        // Entry n leaves its place in the FROM: with n = 1, a slot holding 3 becomes 2.
        --nTable;
      }
    } else if (pclNoeud != nullptr && pclNoeud != pclArbre) {
      // The test above keeps the recursion out of pclArbre, whose slots must not be renumbered as
      // if they belonged to the old tree.
      bIci = pclNoeud->__bFusion(n, pclArbre, nNouveau, pclWhere, pclRequete, pclSousRequete);
    }
    if (!bIci) return;
    // On a kept side the ON chooses partners but removes no row, so the filter has to wait for a
    // join higher up. With S the merged entry, its filter waits in S LEFT JOIN B, while in B LEFT
    // JOIN S it goes into the ON and the rows of B stay whole.
    if (__bCoteConserve(bGauche)) {
      bEnAttente = true;
    } else {
      __AjouteEt(pclRequete, pclWhere);
    }
  };
  cote(true);
  cote(false);
  // Patched after pclWhere may have been added, so that conjunct is treated together with the rest
  // of the condition.
  __PatchCondition(pclRequete, pclSousRequete);
  RecalculeTables();
  return bEnAttente;
}

bool CJointureParser::bFusionJoinAferMergeSubQuery(int n, CJointureParser* pclArbre, COpExpression* pclWhere,
                                                   CCommandeSqlRub* pclRequete, CCommandeSqlRub* pclSousRequete) {
  // __bFusion does not enter the grafted tree, so the conditions of that tree are patched here
  // first. The 0 passed for nNouveau is read only when pclArbre is null.
  if (pclArbre != nullptr) pclArbre->PatchOnAferMergeSubQuery(pclRequete, pclSousRequete);
  return __bFusion(n, pclArbre, 0, pclWhere, pclRequete, pclSousRequete);
}

bool CJointureParser::bPatchOnAndMergeWhereAferMergeSubQuery(int n, int nNouveau, COpExpression* pclWhere,
                                                            CCommandeSqlRub* pclRequete,
                                                            CCommandeSqlRub* pclSousRequete) {
  const bool b = __bFusion(n, nullptr, nNouveau, pclWhere, pclRequete, pclSousRequete);
  RecalculeTables();
  return b;
}

void CJointureParser::PatchOnAndOffsetTableIdAferMergeSubQuery(int nOffset, CCommandeSqlRub* pclRequete,
                                                               CCommandeSqlRub* pclSousRequete) {
  PatchOnAferMergeSubQuery(pclRequete, pclSousRequete);
  OffsetTableIdAferMergeSubQuery(nOffset);
}

void CJointureParser::RetireFils(CHashKeyPtr<CJointureParser*, CJointureParser*>* pclEnsemble) {
  for (CJointureParser* pcl : {m_pclGauche, m_pclDroite}) {
    if (pcl == nullptr) continue;
    // The set holds one reference on each of its nodes. A node found to be a child is taken out
    // and that reference released; its parent's reference keeps it alive for the recursion below.
    // The nodes that remain are not children of any node visited.
    if (pclEnsemble->bGetElement(pcl, nullptr, nullptr)) {
      pclEnsemble->bDeleteElement(pcl, nullptr, nullptr);
      pcl->dwRelease();
    }
    pcl->RetireFils(pclEnsemble);
  }
}

// Copies the plain fields only: children, conditions, USING list and NATURAL names are left to the
// caller. No reference is taken on the new node.
CJointureParser* CJointureParser::__pclNouvelleDeForme() const {
  auto* pcl = new CJointureParser();
  pcl->m_bGaucheTable = m_bGaucheTable;
  pcl->m_bDroiteTable = m_bDroiteTable;
  pcl->m_bNatural = m_bNatural;
  pcl->m_nGauche = m_nGauche;
  pcl->m_nDroite = m_nDroite;
  pcl->m_eType = m_eType;
  pcl->m_bExterne = m_bExterne;
  pcl->m_stTables = m_stTables;
  return pcl;
}

CJointureParser* CJointureParser::pclDuplicate() const {
  CJointureParser* pcl = __pclNouvelleDeForme();
  pcl->m_tabNatural = m_tabNatural;
  // If a copy fails, deleting pcl runs the destructor, which releases the children already
  // attached. That is why each child gets its reference as soon as it is stored.
  try {
    if (m_pclGauche != nullptr) {
      pcl->m_pclGauche = m_pclGauche->pclDuplicate();
      pcl->m_pclGauche->dwAddRef();
    }
    if (m_pclDroite != nullptr) {
      pcl->m_pclDroite = m_pclDroite->pclDuplicate();
      pcl->m_pclDroite->dwAddRef();
    }
    if (m_pclUsing != nullptr) pcl->m_pclUsing = m_pclUsing->Duplique();
  } catch (...) {
    delete pcl;
    throw;
  }
  if (m_pclCondition != nullptr) {
    // The condition is shared, not copied: a change made inside it shows in both trees, while
    // exchanging the slot of one leaves the other alone. m_pclConditionWhere is not carried over
    // and has to be made anew by pclGetConditionWhere.
    m_pclCondition->dwAddRef();
    pcl->m_pclCondition = m_pclCondition;
  }
  return pcl;
}

namespace {

// The copy of a condition of the join, with one reference; its owner the
// copy statement when it was the source's.
COpExpression* JP_pclCopieCondition(COpExpression* pclCondition, const CCommandeSqlRub* pclSource,
                                    CCommandeSqlRub* pclCopie, CContext* pclContexte, CHashTableBounce* pclCopies,
                                    ICopyContextInfo* piInfo, unsigned nFlags) {
  if (pclCondition == nullptr) return nullptr;
  COpExpression* pcl = COpExpression::s_pclCopie(pclCondition, pclContexte, pclCopies, piInfo, nFlags);
  if (pcl == nullptr) throw std::bad_alloc();
  pcl->dwAddRef();
  // Only a copy still attached to the source statement is moved to the new one; a copy with any
  // other owner keeps it.
  if (pcl->pclGetRequete() == static_cast<const ICommandeForOp*>(pclSource))
    pcl->SetRequete(static_cast<ICommandeForOp*>(pclCopie));
  return pcl;
}

}  // namespace

CJointureParser* CJointureParser::xpclCopieContexte(const CCommandeSqlRub* pclSource, CCommandeSqlRub* pclCopie,
                                                    CContext* pclContexte, CHashTableBounce* pclCopies,
                                                    ICopyContextInfo* piInfo, unsigned nFlags) const {
  auto* pclCle = const_cast<CJointureParser*>(this);
  void* pv = nullptr;
  // A node already copied in this pass gives the same copy again, so two pointers to one node
  // become two pointers to one copy. Without a table, each call makes a new node.
  if (pclCopies != nullptr && pclCopies->bGetElement(pclCle, &pv, nullptr)) return static_cast<CJointureParser*>(pv);
  CJointureParser* pcl = __pclNouvelleDeForme();
  try {
    pcl->m_tabNatural = m_tabNatural;
    // Registered before the children and conditions are copied, so that anything beneath leading
    // back to this node finds this copy instead of starting another.
    if (pclCopies != nullptr && !pclCopies->bAddElement(pclCle, pcl)) throw std::bad_alloc();
    if (m_pclGauche != nullptr) {
      pcl->m_pclGauche = m_pclGauche->xpclCopieContexte(pclSource, pclCopie, pclContexte, pclCopies, piInfo, nFlags);
      pcl->m_pclGauche->dwAddRef();
    }
    if (m_pclDroite != nullptr) {
      pcl->m_pclDroite = m_pclDroite->xpclCopieContexte(pclSource, pclCopie, pclContexte, pclCopies, piInfo, nFlags);
      pcl->m_pclDroite->dwAddRef();
    }
    if (m_pclUsing != nullptr) {
      pcl->m_pclUsing = m_pclUsing->vxpclCopyContext(pclContexte, pclCopies, piInfo, nFlags);
      if (pcl->m_pclUsing == nullptr) throw std::bad_alloc();
    }
    pcl->m_pclCondition =
        JP_pclCopieCondition(m_pclCondition, pclSource, pclCopie, pclContexte, pclCopies, piInfo, nFlags);
    pcl->m_pclConditionWhere =
        JP_pclCopieCondition(m_pclConditionWhere, pclSource, pclCopie, pclContexte, pclCopies, piInfo, nFlags);
  } catch (...) {
    // The table may already have been given pcl, so its entry is dealt with before the delete: it
    // must not keep a pointer to a destroyed node.
    OublieCopieManquee(pclCle, pcl, pclCopies);
    delete pcl;
    throw;
  }
  return pcl;
}

}  // namespace vj

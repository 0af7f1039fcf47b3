#include "sql/statements/CRequeteUpdate.h"

#include <new>
#include <typeinfo>

#include "include/IDataAccess.h"
#include "include/IItemData.h"
#include "sql/expressions/CColonne.h"
#include "sql/expressions/CCorrecteurSql.h"
#include "sql/expressions/COpColonne.h"
#include "sql/expressions/COpExpression.h"
#include "sql/expressions/COpLitteral.h"
#include "sql/expressions/COpNull.h"
#include "sql/expressions/COpParametre.h"
#include "sql/expressions/CopieContexte.h"
#include "sql/module/CGestionErreur.h"
#include "sql/module/CXErrorModule28.h"
#include "sql/module/ErrorDef28.h"
#include "sql/statements/CParameterValueSet.h"
#include "sql/statements/CRequeteDelete.h"
#include "sql/statements/CRequeteSelect.h"
#include "sql/statements/CVueCible.h"
#include "util/any/CAny.h"
#include "util/containers/CHashTableBounce.h"
#include "util/strings/StringCompare.h"
#include "util/strings/StringLocale.h"
#include "util/containers/Croissance.h"
#include "util/containers/CListesRendues.h"
#include "util/module/CRecycleurMemoire.h"

namespace vj {

namespace {
bool bMemeNom(const wchar_t* psz1, const wchar_t* psz2) {
  return STR_nCompareW(psz1 != nullptr ? psz1 : L"", psz2 != nullptr ? psz2 : L"", STRCMP_STANDARD) == 0;
}

// The place of the column in the statement's column list; -1 when absent.
int nPlaceColonne(const CCommandeSqlRub* pclRequete, const CColonne* pclColonne) {
  for (int i = 0; i < pclRequete->vnGetNbColonneSELECT(); ++i) {
    const CInfoSelect* pcl = pclRequete->vpclGetInfoSelect(i);
    if (pcl != nullptr && pcl->pclGetColonne() == pclColonne) return i;
  }
  return -1;
}

// Whether the tree reads nothing but the record: each node is, by its
// exact class, an operator, a column, a literal, a parameter or a NULL
// test; any other class (a sub-query, a function, a kind added later)
// counts as a reader.
bool bLitLaLigneSeule(const COpExpression* pcl, int nProfondeur) {
  if (pcl == nullptr) return true;
  constexpr int kPROFONDEUR_MAX = 256;
  if (nProfondeur > kPROFONDEUR_MAX) return false;
  const std::type_info& t = typeid(*pcl);
  // The same description is the same class: the classes' own, met first,
  // answer without the names' comparisons a description of another
  // library's copy needs.
  const bool bMeme = &t == &typeid(COpExpression) || &t == &typeid(COpColonne) || &t == &typeid(COpLitteral) ||
                     &t == &typeid(COpParametre) || &t == &typeid(COpNull);
  if (!bMeme && t != typeid(COpExpression) && t != typeid(COpColonne) && t != typeid(COpLitteral) &&
      t != typeid(COpParametre) && t != typeid(COpNull))
    return false;
  unsigned int n = 0;
  while (const COpExpression* pclOperande = pcl->vpclGetOperande(n)) {
    if (!bLitLaLigneSeule(pclOperande, nProfondeur + 1)) return false;
  }
  return true;
}
}  // namespace

bool gbAffectationsLiaisonGardee = true;

// ---- CInfoAffectation.

CInfoAffectation::CInfoAffectation(CColonne* pclColonne, COpExpression* pclExpression, const CInfoToken* pclToken)
    : m_pclColonne(pclColonne) {
  if (pclToken != nullptr) m_clPosition = *pclToken;
  SetExpression(pclExpression);
}

CInfoAffectation::~CInfoAffectation() { SetExpression(nullptr); }

void* CInfoAffectation::operator new(std::size_t nTaille) {
  return pAlloueRecycleOuTas<CInfoAffectation, kMAX_BLOCS_LIBRES>(nTaille);
}

void CInfoAffectation::operator delete(void* p, std::size_t nTaille) noexcept {
  LibereRecycleOuTas<CInfoAffectation, kMAX_BLOCS_LIBRES>(p, nTaille);
}

void CInfoAffectation::SetExpression(COpExpression* pcl) {
  if (pcl == m_pclExpression) return;
  if (pcl != nullptr) pcl->dwAddRef();
  COpExpression* pclAncienne = m_pclExpression;
  m_pclExpression = pcl;
  if (pclAncienne != nullptr) pclAncienne->dwRelease();
}

COpExpression* CInfoAffectation::pclNouvelleColonne() const {
  return m_pclColonne != nullptr ? new COpColonne(*m_pclColonne, nullptr) : nullptr;
}

bool CInfoAffectation::bVerifie(CCorrecteurSql* pclCorrecteur, CCommandeSqlRub* pclRequete) {
  if (m_pclColonne == nullptr) return false;
  const tagRECT stPosition = m_clPosition.stGetPosition();
  CInfoFrom* pclCible = pclRequete->vpclGetTable(0);
  // The column list's check bound this very column to the target after
  // the question below, or the table manager's item test it asks, found
  // the names it still holds there: that answer (found: no error, no
  // warning), without the test made again.
  const bool bTrouvee = gbAffectationsLiaisonGardee && m_pclColonne->bTrouveeParTest() &&
                        m_pclColonne->bLieeDans(pclRequete, pclCible);
  const int e = bTrouvee ? 0
                         : pclCorrecteur->eAppartientColonne(
                               m_pclColonne->pszGetNomColonne(), pclCible, pclRequete, stPosition, stPosition,
                               static_cast<signed char>(m_pclColonne->byGetFlags() & 0x02));
  if (e == 2) return false;
  // Over a join every table's records are rewritten through the same SET
  // list: an item that one of them lacks is refused here, before any
  // record is written, naming the item and that table.
  for (int j = 1; j < pclRequete->vnGetNbTable(); ++j) {
    CInfoFrom* pclAutre = pclRequete->vpclGetTable(j);
    if (pclAutre == nullptr) continue;
    if (pclCorrecteur->eAppartientColonne(m_pclColonne->pszGetNomColonne(), pclAutre, pclRequete, stPosition,
                                          stPosition, 0) != 0)
      return false;
  }
  // Bound again through the target it was bound to, the column would ask
  // the question just answered (e, found: no error, no warning), then find
  // and write again the item access and description it holds.
  const bool bGardee =
      gbAffectationsLiaisonGardee && e == 0 && (bTrouvee || m_pclColonne->bLieeDans(pclRequete, pclCible));
  if (!bGardee && !m_pclColonne->bVerifie(pclCorrecteur, pclRequete, 0, 0)) return false;
  // Each value is checked on its own, as the first one is: the context an
  // earlier value's check left (n + 1 leaves n's type) would convert a
  // literal of this one to that type ('abc' becoming 0).
  pclCorrecteur->RAZContexte();
  if (m_pclExpression != nullptr && !m_pclExpression->bVerifie(pclCorrecteur, 0)) return false;
  // The column is the entry the SET list gave the column list; found by
  // its names besides, which a target known by an alias (its table's name
  // and its qualifier differ) does not match.
  if (nPlaceColonne(pclRequete, m_pclColonne) >= 0 || pclRequete->vnGetNumColonneSELECT(m_pclColonne) >= 0)
    return true;
  CGestionErreur* pclErreur = pclCorrecteur->pclGetErreur();
  if (pclErreur == nullptr) return false;
  const wchar_t* pszTable = pclRequete->vpszGetNomFrom(0);
  pclErreur->SetInfoColonne(pszTable, m_pclColonne->pszGetNomColonne());
  // A warning: the check goes on unless warnings count as errors.
  return pclErreur->bLeveErreur(10, stPosition, m_pclColonne->pszGetNomColonne(), pszTable != nullptr ? pszTable : L"");
}

bool CInfoAffectation::bUpdate(IDataAccess* piAcces, CXError* pclErreur) {
  IItemData* piItem = piAcces != nullptr && m_pclColonne != nullptr && m_pclExpression != nullptr
                          ? piAcces->piGetItemData(m_pclColonne->pszGetNomColonne())
                          : nullptr;
  if (piItem == nullptr) {
    // The engine raises what it is given: never an empty error.
    if (pclErreur != nullptr)
      pclErreur->Copy(_CXErrorModule28(nullptr, ERRSQL_INTERNE,
                                       m_pclColonne != nullptr ? m_pclColonne->pszGetNomColonne() : L""));
    return false;
  }
  // The expression reads the row as it stands: what the earlier
  // assignments wrote is seen.
  m_pclExpression->xpiInitItemData(piAcces);
  CAny clValeur;
  m_pclExpression->Evalue(&clValeur);
  const int nIndice = m_pclColonne->nGetIndice();
  return piItem->vbSetValueFast(&clValeur, nIndice > 0 ? nIndice - 1 : -1, pclErreur);
}

// ---- CTableauAffectation.

namespace {

// The rooms of the SET lists the thread's UPDATEs ended, for the next
// ones: each took a block of the heap at its first entry and gave it back
// at its end.
thread_local CListesRendues<4, 32, CInfoAffectation*> tg_clListesAffectations;

}  // namespace

CTableauAffectation::CTableauAffectation() { tg_clListesAffectations.Prend(m_tab); }

CTableauAffectation::~CTableauAffectation() {
  Vide();
  tg_clListesAffectations.Rend(m_tab);
}

void CTableauAffectation::xAjoute(CColonne* pclColonne, COpExpression* pclExpression, const CInfoToken* pclToken) {
  ReserveUnDePlus(m_tab);
  m_tab.push_back(new CInfoAffectation(pclColonne, pclExpression, pclToken));
}

void CTableauAffectation::Supprime(int n) {
  if (n < 0 || n >= nGetNb()) return;
  delete m_tab[static_cast<std::size_t>(n)];
  m_tab.erase(m_tab.begin() + n);
}

void CTableauAffectation::Vide() {
  for (CInfoAffectation* pcl : m_tab) delete pcl;
  m_tab.clear();
}

bool CTableauAffectation::bVerifie(CCorrecteurSql* pclCorrecteur, CCommandeSqlRub* pclRequete) {
  for (std::size_t j = 1; j < m_tab.size(); ++j) {
    const CColonne* pclJ = m_tab[j]->pclGetColonne();
    for (std::size_t i = 0; i < j; ++i) {
      const CColonne* pclI = m_tab[i]->pclGetColonne();
      if (pclI == nullptr || pclJ == nullptr) continue;
      if (!bMemeNom(pclI->pszGetNomColonne(), pclJ->pszGetNomColonne()) || pclI->nGetIndice() != pclJ->nGetIndice())
        continue;
      if (CGestionErreur* pclErreur = pclCorrecteur->pclGetErreur())
        pclErreur->bLeveErreur(27, m_tab[j]->clGetPosition().stGetPosition(), pclJ->pszGetNomColonne());
      return false;
    }
  }
  for (CInfoAffectation* pcl : m_tab) {
    if (!pcl->bVerifie(pclCorrecteur, pclRequete)) return false;
  }
  return true;
}

void CTableauAffectation::OublieLiaisons() {
  for (CInfoAffectation* pcl : m_tab) {
    if (pcl->pclGetColonne() != nullptr) pcl->pclGetColonne()->OublieLiaison();
  }
}

bool CTableauAffectation::bUpdate(IDataAccess* piAcces, CXError* pclErreur) {
  for (CInfoAffectation* pcl : m_tab) {
    if (!pcl->bUpdate(piAcces, pclErreur)) return false;
  }
  return true;
}

bool CTableauAffectation::bValeurRubriqueDefinie(const wchar_t* pszItem) {
  for (const CInfoAffectation* pcl : m_tab) {
    if (pcl->pclGetColonne() != nullptr && bMemeNom(pcl->pclGetColonne()->pszGetNomColonne(), pszItem)) return true;
  }
  return false;
}

bool CTableauAffectation::bValeursLisentDesTables() {
  for (const CInfoAffectation* pcl : m_tab) {
    if (!bLitLaLigneSeule(pcl->pclGetExpression(), 0)) return true;
  }
  return false;
}

// ---- CRequeteUpdate.

CRequeteUpdate::CRequeteUpdate(signed char bTousUnicode, const CCompatAnsiUnicode& clCompat,
                               eOptimizerVersion eVersion, signed char bNomsPhysiques, signed char bModeExecution)
    : CCommandeSqlWhere(bTousUnicode, clCompat, eVersion, bNomsPhysiques, bModeExecution) {
  SetType(eRequeteUpdate);
}

CRequeteUpdate::CRequeteUpdate() { SetType(eRequeteUpdate); }

CRequeteUpdate::~CRequeteUpdate() { m_tabAffectations.Vide(); }

void* CRequeteUpdate::operator new(std::size_t nTaille) {
  return pAlloueRecycleOuTas<CRequeteUpdate, kMAX_BLOCS_LIBRES>(nTaille);
}

void CRequeteUpdate::operator delete(void* p, std::size_t nTaille) noexcept {
  LibereRecycleOuTas<CRequeteUpdate, kMAX_BLOCS_LIBRES>(p, nTaille);
}

void CRequeteUpdate::xAjouteAffectation(CColonne* pclColonne, COpExpression* pclExpression,
                                        const CInfoToken* pclToken) {
  m_tabAffectations.xAjoute(pclColonne, pclExpression, pclToken);
}

CInfoAffectation* CRequeteUpdate::pclEnumAffectation(signed char bPremier) {
  if (bPremier != 0) m_nCurseurAffectation = 0;
  CInfoAffectation* pcl = m_tabAffectations.pclGet(m_nCurseurAffectation);
  if (pcl != nullptr) ++m_nCurseurAffectation;
  return pcl;
}

bool CRequeteUpdate::_bVerifie(CCorrecteurSql* pclCorrecteur) {
  // A binding kept by an assignment is one of this check's column list
  // (which a statement run on the server may skip).
  m_tabAffectations.OublieLiaisons();
  if (!CCommandeSqlWhere::_bVerifie(pclCorrecteur)) return false;
  pclCorrecteur->RAZContexte();
  if (!m_tabAffectations.bVerifie(pclCorrecteur, this)) return false;
  // A view as target: its query must take the assignments.
  for (CRequeteSelect* pcl : m_tabSousRequetes) {
    if (!pcl->bVerifieVueUpdatable(pclCorrecteur, nullptr, &m_tabAffectations)) return false;
  }
  return true;
}

CRequeteSelect* CRequeteUpdate::xpclCommandeDeVue(const std::wstring& sCode) {
  return CRequeteDelete::s_xpclParseVue(this, sCode);
}

void CRequeteUpdate::_vFusionneAffectationsVue(CVueCible& clVue) {
  constexpr int kERREUR_VUE = 74;
  constexpr int kERREUR_COLONNE_ABSENTE = 10;
  for (int i = 0; i < m_tabAffectations.nGetNb(); ++i) {
    CInfoAffectation* pcl = m_tabAffectations.pclGet(i);
    const tagRECT stPosition = pcl->clGetPosition().stGetPosition();
    switch (clVue.eRenomme(pcl->pclGetColonne(), nullptr)) {
      case CVueCible::kCALCULEE:
        _RefuseVue(kERREUR_VUE, stPosition, clVue.sGetVue(), L"");
        break;
      case CVueCible::kINCONNUE:
        _RefuseVue(kERREUR_COLONNE_ABSENTE, stPosition, pcl->pclGetColonne()->pszGetNomColonne(), clVue.sGetVue());
        break;
      default:
        break;
    }
    if (COpExpression* pclExpression = pcl->pclGetExpression()) {
      if (COpExpression* pclNouvelle = clVue.xpclRemplace(pclExpression, this)) {
        pcl->SetExpression(pclNouvelle);
        pclNouvelle->dwRelease();
      }
    }
  }
}

bool CRequeteUpdate::bGetSQL(CXYString<wchar_t>* psTexte, signed char bAjoute) const {
  if (psTexte == nullptr) return false;
  if (bAjoute == 0) psTexte->Vide();
  psTexte->nConcat(L"UPDATE ", 7);
  if (!m_tabFrom.bGetSQL(psTexte)) return false;
  for (int i = 0; i < m_tabAffectations.nGetNb(); ++i) {
    const CInfoAffectation* pcl = m_tabAffectations.pclGet(i);
    if (pcl->pclGetColonne() == nullptr || pcl->pclGetExpression() == nullptr) return false;
    if (i == 0) {
      psTexte->nConcat(L"SET ", 4);
    } else {
      psTexte->nConcat(L", ", 2);
    }
    CXYString<wchar_t> sNom;
    pcl->pclGetColonne()->GetNomCompletAvecCrochet(&sNom);
    psTexte->nConcat(sNom.pszGet(), sNom.nGetLongueur());
    psTexte->nConcat(L" = ", 3);
    if (!pcl->pclGetExpression()->vbGetSQL(psTexte, nullptr)) return false;
  }
  return bGetSQL_WHERE(psTexte);
}

bool CRequeteUpdate::bRemplaceParamArbre(CParameterValueSet& clParametres, CGestionErreur* pclErreur) {
  const std::size_t nAbandons = clParametres.tabAbandons().size();
  if (!CCommandeSqlWhere::bRemplaceParamArbre(clParametres, pclErreur)) return false;
  if (!CRequeteDelete::s_bSansConditionAbandonnee(clParametres, nAbandons, clGetTokenWhere(), pclErreur))
    return false;
  for (int i = m_tabAffectations.nGetNb() - 1; i >= 0; --i) {
    CInfoAffectation* pcl = m_tabAffectations.pclGet(i);
    if (pcl->pclGetExpression() == nullptr) continue;
    if (!COpExpression::bRemplaceParametreComplet(pcl->ppclGetSlotExpression(), clParametres, pclErreur, 0))
      continue;
    if (pcl->pclGetExpression() == nullptr) m_tabAffectations.Supprime(i);
  }
  return true;
}

void CRequeteUpdate::xCreeDataAccess(const wchar_t* pszNom, const CXYString<wchar_t>& sTexte, ITableManager* piTM,
                                     CCorrecteurSqlQBExec* pclCorrecteur, int nMode) {
  CRequeteDelete::s_xCreeEtConfie(this, pszNom, sTexte, piTM, pclCorrecteur, nMode);
}

void CRequeteUpdate::xExecuteSur(IDataAccess* piFiltre, const wchar_t* pszNom, const CXYString<wchar_t>& sTexte,
                                 ITableManager* piTM, int nMode) {
  CRequeteDelete::s_xConfieAuGestionnaire(this, piFiltre, pszNom, sTexte, piTM, nMode);
}

// ---- Copies.

CCommandeSqlRub* CRequeteUpdate::xpclGetDuplicate(signed char) const {
  auto* pcl = new CRequeteUpdate(vbIsTousLiterauxUnicode() ? 1 : 0, clGetCompatAnsiUnicode(), eGetOptimizerVersion(),
                                 vbUseTablePhysicalName() ? 1 : 0, vbModeExecution() ? 1 : 0);
  try {
    pcl->CCommandeSqlWhere::xDuplique(static_cast<const CCommandeSqlWhere*>(this), 0);
    // The FROM sub-queries too: a view's query, an insertion's source.
    pcl->xDupliqueSubQuery(this, 0);
    pcl->m_nCurseurAffectation = m_nCurseurAffectation;
    for (int i = 0; i < m_tabAffectations.nGetNb(); ++i) {
      const CInfoAffectation* pclSource = m_tabAffectations.pclGet(i);
      const int n = nPlaceColonne(this, pclSource->pclGetColonne());
      const CInfoSelect* pclEntree = pcl->vpclGetInfoSelect(n);
      const CInfoToken clPosition = pclSource->clGetPosition();
      pcl->xAjouteAffectation(pclEntree != nullptr ? pclEntree->pclGetColonne() : nullptr,
                              pclSource->pclGetExpression(), &clPosition);
    }
  } catch (...) {
    delete pcl;
    throw;
  }
  return pcl;
}

void CRequeteUpdate::vxCopyContext(CContext* pclContexte, CCommandeSqlWhere* pclSource, CHashTableBounce* pclCopies,
                                   ICopyContextInfo* piInfo, unsigned nFlags) {
  if (auto* pcl = dynamic_cast<CRequeteUpdate*>(pclSource)) {
    vxCopyContext(pclContexte, pcl, pclCopies, piInfo, nFlags);
  } else {
    CCommandeSqlWhere::vxCopyContext(pclContexte, pclSource, pclCopies, piInfo, nFlags);
  }
}

void CRequeteUpdate::vxCopyContext(CContext* pclContexte, CRequeteUpdate* pclSource, CHashTableBounce* pclCopies,
                                   ICopyContextInfo* piInfo, unsigned nFlags) {
  CCommandeSqlWhere::vxCopyContext(pclContexte, static_cast<CCommandeSqlWhere*>(pclSource), pclCopies, piInfo,
                                   nFlags);
  m_nCurseurAffectation = pclSource->m_nCurseurAffectation;
  for (int i = 0; i < pclSource->m_tabAffectations.nGetNb(); ++i) {
    const CInfoAffectation* pclAffectation = pclSource->m_tabAffectations.pclGet(i);
    // The column is the copy's entry at the source column's place: the
    // column list owns it.
    const CInfoSelect* pclEntree = vpclGetInfoSelect(nPlaceColonne(pclSource, pclAffectation->pclGetColonne()));
    if (pclAffectation->pclGetExpression() == nullptr) continue;
    COpExpression* pclExpression =
        COpExpression::s_pclCopie(pclAffectation->pclGetExpression(), pclContexte, pclCopies, piInfo, nFlags);
    if (pclExpression == nullptr) throw std::bad_alloc();
    pclExpression->dwAddRef();
    const CInfoToken clPosition = pclAffectation->clGetPosition();
    try {
      xAjouteAffectation(pclEntree != nullptr ? pclEntree->pclGetColonne() : nullptr, pclExpression, &clPosition);
    } catch (...) {
      pclExpression->dwRelease();
      throw;
    }
    if (pclExpression->pclGetRequete() == static_cast<ICommandeForOp*>(pclSource)) pclExpression->SetRequete(this);
    pclExpression->dwRelease();
  }
}

CCommandeSql* CRequeteUpdate::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies,
                                               ICopyContextInfo* piInfo, unsigned nFlags) {
  return pclCopieContexteDans(this, new CRequeteUpdate(), pclContexte, pclCopies, piInfo, nFlags);
}

}  // namespace vj

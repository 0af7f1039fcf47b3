#include "sql/statements/CRequeteInsert.h"

#include <algorithm>
#include <cassert>
#include <new>
#include <typeinfo>
#include <utility>

#include "db/items/CInfoType.h"
#include "include/IDataAccess.h"
#include "include/IItemData.h"
#include "include/ITableManager.h"
#include "sql/expressions/CColonne.h"
#include "sql/expressions/CCorrecteurSql.h"
#include "sql/expressions/CCorrecteurSqlQBExec.h"
#include "sql/expressions/COpColonne.h"
#include "sql/expressions/COpExpression.h"
#include "sql/expressions/COpLitteral.h"
#include "sql/expressions/COpSousRequete.h"
#include "sql/expressions/CopieContexte.h"
#include "sql/manager/CRequeteManager.h"
#include "sql/module/CGestionErreur.h"
#include "sql/module/CXErrorModule28.h"
#include "sql/module/ErrorDef28.h"
#include "sql/statements/CParameterValueSet.h"
#include "sql/statements/CRequeteDelete.h"
#include "sql/statements/CRequeteSelect.h"
#include "sql/statements/ICommandeForOp.h"
#include "util/any/CAny.h"
#include "util/strings/StringCompare.h"
#include "util/strings/StringLocale.h"
#include "util/module/CRecycleurMemoire.h"

namespace vj {

// ---- CInfoInsertion.

CInfoInsertion::CInfoInsertion(COpExpression* pclExpression, const CInfoToken* pclToken, bool bPrend)
    : m_pclExpression(pclExpression) {
  if (pclToken != nullptr) m_clPosition = *pclToken;
  if (m_pclExpression != nullptr && !bPrend) m_pclExpression->dwAddRef();
}

CInfoInsertion::CInfoInsertion(const CAny& clValeur, const CInfoToken& clPosition, const CInfoToken& clSource,
                               ICommandeForOp* piCommande)
    : m_clPosition(clPosition), m_bLitteral(true), m_clSource(clSource), m_piCommande(piCommande),
      m_clLitteral(clValeur) {}

CInfoInsertion::CInfoInsertion(u16 nType, u64 n, const CInfoToken& clPosition, const CInfoToken& clSource,
                               ICommandeForOp* piCommande)
    : m_clPosition(clPosition), m_bLitteral(true), m_clSource(clSource), m_piCommande(piCommande) {
  // A fixed kind of at most 8 bytes into an empty value: never refused.
  const bool b = m_clLitteral.bAffecteFixe(nType, n);
  assert(b);
  (void)b;
}

CInfoInsertion::~CInfoInsertion() {
  if (m_pclExpression != nullptr) m_pclExpression->dwRelease();
}

COpExpression* CInfoInsertion::__pclFaitNoeud() const {
  // The parser's steps for a value's literal: the node of a copy of the
  // value, its reference, its span and place, its statement.
  auto* pcl = new COpLitteral(m_clLitteral, 0, 0);
  pcl->dwAddRef();
  pcl->SetTokenExpression(&m_clPosition);
  pcl->SetTokenSource(m_clSource);
  pcl->SetRequete(m_piCommande);
  m_pclExpression = pcl;
  m_bLitteral = false;
  m_clLitteral.SetNull(true);
  return pcl;
}

bool CInfoInsertion::bVerifie(CCorrecteurSql* pclCorrecteur) {
  if (m_bLitteral) {
    // COpLitteral::bVerifie's steps on the value where they leave the
    // node as a node made of the value after them would be: an
    // enumeration's or a combination's cast (which marks the node and
    // keeps a converted value beside it) is made on the node.
    if (m_piCommande != nullptr && m_piCommande->vbExecuteOnQuillbaseServer()) return true;
    const CCorrecteurSql::stContexteComparaison& st = pclCorrecteur->stGetContexte();
    if ((st.eTypeGauche == 43 && st.piCombinaison != nullptr) || (st.eTypeGauche == 42 && st.piEnumeration != nullptr))
      return __pclFaitNoeud()->bVerifie(pclCorrecteur, 0);
    if (st.eTypeGauche == 0) return true;
    // A value already of the column's value type, and of none that the
    // conversion changes whatever the column (24, 25), is left as it is on
    // both of the conversion's roads.
    const u16 w = m_clLitteral.nGetTypeCode();
    if (st.bTypeKLConnu && w == st.wTypeKLGauche && w != 24 && w != 25) return true;
    COpLitteral::s_ConvertitPourContexte(&m_clLitteral, st, m_piCommande != nullptr && m_piCommande->vbExecuteExternal(),
                                        0);
    return true;
  }
  return m_pclExpression == nullptr || m_pclExpression->bVerifie(pclCorrecteur, 0);
}

bool CInfoInsertion::bGetSQL(CXYString<wchar_t>* psTexte) const {
  // COpLitteral::vbGetSQL's text of the node's value (no LIKE bound).
  if (m_bLitteral) {
    COpLitteral::LiteralVersTexteSQL(m_piCommande, &m_clLitteral, psTexte, 0);
    return true;
  }
  return m_pclExpression != nullptr && m_pclExpression->vbGetSQL(psTexte, nullptr);
}

void CInfoInsertion::LacheExpression() {
  m_bLitteral = false;
  m_clLitteral.SetNull(true);
  COpExpression* pcl = m_pclExpression;
  m_pclExpression = nullptr;
  if (pcl != nullptr) pcl->dwRelease();
}

// ---- CTableauInsertion.

namespace {

// A column's bare literals that its check leaves as they stand: none, all,
// or (any other value) those of that value type.
constexpr int kAUCUN_TEL_QUEL = -1;
constexpr int kTOUT_TEL_QUEL = -2;

}  // namespace

CTableauInsertion::~CTableauInsertion() { Vide(); }

void CTableauInsertion::Vide() {
  m_tab.clear();
  // In the order they were made.
  for (STBlocValeurs& st : m_tabBlocs) {
    auto* pcl = reinterpret_cast<CInfoInsertion*>(st.pOctets.get());
    for (std::size_t i = 0; i < st.nFaites; ++i) pcl[i].~CInfoInsertion();
    st.nFaites = 0;
  }
  m_tabBlocs.clear();
}

// Inline in its callers: a VALUES row's values are made in a loop.
template <class... TArgs>
__attribute__((always_inline)) inline CInfoInsertion* CTableauInsertion::__xpclNouvelleValeur(TArgs&&... args) {
  if (m_tabBlocs.empty() || m_tabBlocs.back().nFaites == m_tabBlocs.back().nCapacite) {
    const std::size_t n =
        m_tabBlocs.empty() ? kVALEURS_BLOC_MIN : std::min(kVALEURS_BLOC_MAX, 2 * m_tabBlocs.back().nCapacite);
    STBlocValeurs st;
    st.pOctets.reset(new unsigned char[n * sizeof(CInfoInsertion)]);
    st.nCapacite = n;
    m_tabBlocs.push_back(std::move(st));
  }
  STBlocValeurs& st = m_tabBlocs.back();
  auto* pcl = new (st.pOctets.get() + st.nFaites * sizeof(CInfoInsertion)) CInfoInsertion(std::forward<TArgs>(args)...);
  ++st.nFaites;
  return pcl;
}

void CTableauInsertion::xAjoute(COpExpression* pclExpression, const CInfoToken* pclToken, bool bPrend) {
  // Room for one more before the entry is made, the table doubling: grown
  // by one entry at a time, a VALUES list would be copied whole at each of
  // its values.
  if (m_tab.size() == m_tab.capacity()) m_tab.reserve(std::max<std::size_t>(8, 2 * m_tab.size()));
  // Room reserved above: the value is in the table once made.
  m_tab.push_back(__xpclNouvelleValeur(pclExpression, pclToken, bPrend));
}

void CTableauInsertion::xAjouteLitteral(const CAny& clValeur, const CInfoToken& clPosition, const CInfoToken& clSource,
                                        ICommandeForOp* piCommande) {
  if (m_tab.size() == m_tab.capacity()) m_tab.reserve(std::max<std::size_t>(8, 2 * m_tab.size()));
  m_tab.push_back(__xpclNouvelleValeur(clValeur, clPosition, clSource, piCommande));
}

void CTableauInsertion::xAjouteEntier(u16 nType, u64 n, const CInfoToken& clPosition, const CInfoToken& clSource,
                                      ICommandeForOp* piCommande) {
  if (m_tab.size() == m_tab.capacity()) m_tab.reserve(std::max<std::size_t>(8, 2 * m_tab.size()));
  m_tab.push_back(__xpclNouvelleValeur(nType, n, clPosition, clSource, piCommande));
}

void CTableauInsertion::xAjouteLigneEntiers(const STEntierLigne* tab, int nValeurs, ICommandeForOp* piCommande) {
  // One call a row rather than one a value (the rows a VALUES row's rule
  // takes whole).
  for (int i = 0; i < nValeurs; ++i) {
    if (m_tab.size() == m_tab.capacity()) m_tab.reserve(std::max<std::size_t>(8, 2 * m_tab.size()));
    const STEntierLigne& st = tab[i];
    m_tab.push_back(__xpclNouvelleValeur(st.nType, st.n, st.clPosition, st.clSource, piCommande));
  }
  xNouvelleListe();
}

void CTableauInsertion::xNouvelleListe() {
  const int n = nGetNb();
  if (m_nForme == 0) {
    m_nParListe = n;
    m_nForme = 1;
  } else if (n - m_nFinListePrecedente != m_nParListe) {
    m_nForme = 2;
  }
  m_nFinListePrecedente = n;
}

bool CTableauInsertion::bPasDeValeurPourLaColonne(int k) const {
  if (m_nParListe <= 0) return false;
  for (int v = k; v < nGetNb(); v += m_nParListe) {
    if (!m_tab[static_cast<std::size_t>(v)]->bDefaut()) return false;
  }
  return true;
}

void CTableauInsertion::SupprimeValeurPourLaColonne(int k) {
  if (m_nParListe <= 0 || k < 0 || k >= m_nParListe) return;
  const int nListes = nGetNb() / m_nParListe;
  for (int l = nListes - 1; l >= 0; --l) {
    const std::size_t v = static_cast<std::size_t>(l * m_nParListe + k);
    m_tab[v]->LacheExpression();
    m_tab.erase(m_tab.begin() + static_cast<std::ptrdiff_t>(v));
  }
  --m_nParListe;
  m_nFinListePrecedente = nGetNb();
}

bool CTableauInsertion::bVerifie(CCorrecteurSql* pclCorrecteur, const CCommandeSqlRub* pclRequete) {
  CGestionErreur* pclErreur = pclCorrecteur->pclGetErreur();
  const tagRECT stPosition = m_clPosition.stGetPosition();
  if (m_nForme != 1) {
    if (pclErreur != nullptr) pclErreur->bLeveErreur(75, stPosition);
    return false;
  }
  if (pclRequete->vnGetNbColonneSELECT() != m_nParListe) {
    if (pclErreur != nullptr) pclErreur->bLeveErreur(28, stPosition);
    return false;
  }
  // The value is checked against the type of its column, an enumeration
  // or a combination with its description, and the column's value type:
  // each column's, read once.
  struct STContexte {
    u32 eType;
    IEnumerationVM* piEnumeration;
    ICombinaisonVM* piCombinaison;
    u16 wTypeKL;
  };
  std::vector<STContexte> tabContextes;
  tabContextes.reserve(static_cast<std::size_t>(m_nParListe));
  for (int k = 0; k < m_nParListe; ++k) {
    const CInfoSelect* pclColonne = pclRequete->vpclGetInfoSelect(k);
    const u32 eType = pclColonne != nullptr ? static_cast<u32>(pclColonne->eGetTypeQB()) : 0u;
    const CInfoType* pst = nullptr;
    const u16 wTypeKL = eType != 0 && TYPERUB_bGetType(eType, &pst) ? pst->wTypeKL : 0;
    tabContextes.push_back({eType, eType == 42 ? pclColonne->vpiGetDescriptionEnumeration(nullptr) : nullptr,
                            eType == 43 ? pclColonne->vpiGetDescriptionCombinaison(nullptr) : nullptr, wTypeKL});
  }
  // A bare literal that CInfoInsertion::bVerifie would leave as it stands
  // whatever the statement: any, against a column of no type; one already
  // of the column's value type, against a column that none of its cases
  // casts on the node (an enumeration, a combination) and whose value type
  // the conversion does not change whatever the column (24, 25). Those are
  // told by the column alone, once, and their values take no call.
  std::vector<int> tabTelQuel(static_cast<std::size_t>(m_nParListe));
  for (int k = 0; k < m_nParListe; ++k) {
    const STContexte& st = tabContextes[static_cast<std::size_t>(k)];
    int n = kAUCUN_TEL_QUEL;
    if (st.eType == 0)
      n = kTOUT_TEL_QUEL;
    else if (!(st.eType == 43 && st.piCombinaison != nullptr) && !(st.eType == 42 && st.piEnumeration != nullptr) &&
             st.wTypeKL != 24 && st.wTypeKL != 25)
      n = st.wTypeKL;
    tabTelQuel[static_cast<std::size_t>(k)] = n;
  }
  // The values in order, the column counted along (no division a value).
  // The checker holds each value's column's context when the value's check
  // runs, and the last value's after the loop, as when every value set it.
  bool bContexteDuDernier = false;
  for (int i = 0, k = 0; i < nGetNb(); ++i) {
    const int kColonne = k;
    if (++k == m_nParListe) k = 0;
    CInfoInsertion* pclValeur = m_tab[static_cast<std::size_t>(i)];
    const int nTelQuel = tabTelQuel[static_cast<std::size_t>(kColonne)];
    if (nTelQuel != kAUCUN_TEL_QUEL) {
      if (const CAny* pclLitteral = pclValeur->pclGetValeurLitterale()) {
        if (nTelQuel == kTOUT_TEL_QUEL || pclLitteral->nGetTypeCode() == nTelQuel) {
          bContexteDuDernier = false;
          continue;
        }
      }
    }
    const STContexte& st = tabContextes[static_cast<std::size_t>(kColonne)];
    pclCorrecteur->SetContexte(st.eType, st.piEnumeration, st.piCombinaison, st.wTypeKL);
    if (!pclValeur->bVerifie(pclCorrecteur)) return false;
    bContexteDuDernier = true;
  }
  if (nGetNb() > 0 && !bContexteDuDernier) {
    const STContexte& st = tabContextes[static_cast<std::size_t>(nGetNb() - 1) % tabContextes.size()];
    pclCorrecteur->SetContexte(st.eType, st.piEnumeration, st.piCombinaison, st.wTypeKL);
  }
  return true;
}

bool CTableauInsertion::bValeurRubriqueDefinie(const wchar_t* pszItem, const ICommandeSql*) {
  if (m_pclRequete == nullptr) return false;
  for (int k = 0; k < m_nParListe && k < m_pclRequete->vnGetNbColonneSELECT(); ++k) {
    const auto* pclInsert = dynamic_cast<const CRequeteInsert*>(m_pclRequete);
    const wchar_t* psz = pclInsert != nullptr ? pclInsert->pszGetNomCible(k) : m_pclRequete->pszGetNomSelectOrigine(k);
    if (STR_nCompareW(psz != nullptr ? psz : L"", pszItem != nullptr ? pszItem : L"", STRCMP_STANDARD) == 0)
      return true;
  }
  return false;
}

bool CTableauInsertion::bInsert(IDataAccess* piAcces, const ICommandeSql*, int nListe, CXError* pclErreur) {
  if (piAcces == nullptr || m_pclRequete == nullptr || m_nParListe <= 0) return false;
  if (nListe < 0 || (nListe + 1) * m_nParListe > nGetNb()) return false;
  // The engine gives a statement's lists in order from the first, on one
  // access: the items found for the first serve the others, and so do the
  // columns' places in the statement (the element written of each item).
  if (nListe == 0 || piAcces != m_piAccesItems || m_tabItems.size() != static_cast<std::size_t>(m_nParListe)) {
    m_tabItems.assign(static_cast<std::size_t>(m_nParListe), nullptr);
    m_tabGenres.assign(static_cast<std::size_t>(m_nParListe), 0);
    m_tabIndices.resize(static_cast<std::size_t>(m_nParListe));
    m_tabElements.resize(static_cast<std::size_t>(m_nParListe));
    m_tabDonnees.resize(static_cast<std::size_t>(m_nParListe));
    for (int k = 0; k < m_nParListe; ++k) {
      const int nIndice = m_pclRequete->nGetIndiceSelect(k);
      m_tabIndices[static_cast<std::size_t>(k)] = nIndice;
      m_tabElements[static_cast<std::size_t>(k)] = nIndice > 0 ? nIndice - 1 : -1;
    }
    m_bLigneParOctets = false;
    m_piAccesItems = piAcces;
  }
  // The list's own statement gives the source (the engine hands it back):
  // its items are given to the values of the first list only.
  IDataAccess* piSource = m_bPremiereFois ? m_pclRequete->piGetInsertSource() : nullptr;
  CInfoInsertion* const* ppclValeurs = m_tab.data() + static_cast<std::size_t>(nListe) * m_nParListe;
  if (m_bLigneParOctets && piSource == nullptr) {
    // Each value written as the loop below would write it, in its order,
    // when every one is a bare literal of its item's kind by bytes.
    int k = 0;
    for (; k < m_nParListe; ++k) {
      const CAny* pclLitteral = ppclValeurs[k]->pclGetValeurLitterale();
      if (pclLitteral == nullptr || pclLitteral->nGetTypeCode() != m_tabGenres[static_cast<std::size_t>(k)] ||
          pclLitteral->bEstNull())
        break;
      m_tabDonnees[static_cast<std::size_t>(k)] = pclLitteral->pGetValeur();
    }
    if (k == m_nParListe) {
      if (!piAcces->vbEcritLigneParOctets(m_tabItems.data(), m_tabDonnees.data(), m_tabElements.data(), m_nParListe,
                                          pclErreur))
        return false;
      m_bPremiereFois = false;
      return true;
    }
  }
  for (int k = 0; k < m_nParListe; ++k) {
    CInfoInsertion* pclValeur = ppclValeurs[k];
    IItemData*& piItem = m_tabItems[static_cast<std::size_t>(k)];
    if (piItem == nullptr) {
      const auto* pclInsert = dynamic_cast<const CRequeteInsert*>(m_pclRequete);
      const wchar_t* pszItem =
          pclInsert != nullptr ? pclInsert->pszGetNomCible(k) : m_pclRequete->pszGetNomSelectOrigine(k);
      piItem = piAcces->piGetItemData(pszItem);
      if (piItem == nullptr) {
        if (pclErreur != nullptr)
          pclErreur->Copy(_CXErrorModule28(nullptr, ERRSQL_INTERNE, pszItem != nullptr ? pszItem : L""));
        return false;
      }
      m_tabGenres[static_cast<std::size_t>(k)] = piItem->vnGenreParOctets();
    }
    const int nIndice = m_tabIndices[static_cast<std::size_t>(k)];
    const int nElement = nIndice > 0 ? nIndice - 1 : -1;
    if (piSource == nullptr) {
      // A bare literal: the value its node's evaluation would copy; one of
      // the kind its item takes by its bytes (told once a statement) is
      // written by them, as vbSetValueFast would write it.
      if (CAny* pclLitteral = pclValeur->pclGetValeurLitterale()) {
        const unsigned short nGenre = m_tabGenres[static_cast<std::size_t>(k)];
        if (nGenre != 0 && pclLitteral->nGetTypeCode() == nGenre && !pclLitteral->bEstNull()) {
          if (!piItem->vbEcritParOctets(pclLitteral->pGetValeur(), nElement, pclErreur)) return false;
          continue;
        }
        if (!piItem->vbSetValueFast(pclLitteral, nElement, pclErreur)) return false;
        continue;
      }
    }
    COpExpression* pclExpression = pclValeur->pclGetExpression();
    if (pclExpression == nullptr) {
      // DEFAULT: the item's value in the default record.
      piItem->xRAZ();
      continue;
    }
    if (piSource != nullptr) pclExpression->xpiInitItemData(piSource);
    auto* pclOpColonne =
        pclExpression->eGetOperateur() == op::kCOLONNE ? dynamic_cast<COpColonne*>(pclExpression) : nullptr;
    if (pclOpColonne != nullptr && pclOpColonne->piGetItemData() != nullptr && nIndice == -1) {
      // A NULL of the source is written as a value: refused where the
      // target takes no NULL, as a NULL of VALUES is; the item copy would
      // leave such a target its zero without a word.
      IItemData* piSource = pclOpColonne->piGetItemData();
      CAny clSource;
      piSource->xGetValue(&clSource, 0, 0);
      if (clSource.bEstNull()) {
        if (!piItem->vbSetValueFast(&clSource, -1, pclErreur)) return false;
        continue;
      }
      if (!piItem->bSetValue(piSource, pclErreur)) return false;
      continue;
    }
    if (pclExpression->eGetOperateur() == op::kLITTERAL && typeid(*pclExpression) == typeid(COpLitteral)) {
      // A literal's value is what its evaluation copies: the item takes
      // its own copy of it.
      if (!piItem->vbSetValueFast(pclExpression->pclGetValeur(), nElement, pclErreur)) return false;
      continue;
    }
    CAny clValeur;
    pclExpression->Evalue(&clValeur);
    if (!piItem->vbSetValueFast(&clValeur, nElement, pclErreur)) return false;
  }
  // Every item found by now: the rows that follow may go by their bytes.
  if (!m_bLigneParOctets) {
    m_bLigneParOctets = true;
    for (unsigned short nGenre : m_tabGenres) m_bLigneParOctets = m_bLigneParOctets && nGenre != 0;
  }
  m_bPremiereFois = false;
  return true;
}

// ---- CRequeteInsert.

CRequeteInsert::CRequeteInsert(signed char bTousUnicode, const CCompatAnsiUnicode& clCompat,
                               eOptimizerVersion eVersion, signed char bNomsPhysiques, signed char bModeExecution)
    : CCommandeSqlRub(bTousUnicode, clCompat, eVersion, bNomsPhysiques, bModeExecution) {
  SetType(eRequeteInsert);
  m_tabInsertions.SetRequete(this);
}

CRequeteInsert::CRequeteInsert() {
  SetType(eRequeteInsert);
  m_tabInsertions.SetRequete(this);
}

CRequeteInsert::~CRequeteInsert() { m_tabInsertions.Vide(); }

void* CRequeteInsert::operator new(std::size_t nTaille) {
  return pAlloueRecycleOuTas<CRequeteInsert, kMAX_BLOCS_LIBRES>(nTaille);
}

void CRequeteInsert::operator delete(void* p, std::size_t nTaille) noexcept {
  LibereRecycleOuTas<CRequeteInsert, kMAX_BLOCS_LIBRES>(p, nTaille);
}

void CRequeteInsert::xAjouteInsertion(COpExpression* pclExpression, const CInfoToken* pclToken, bool bPrend) {
  m_tabInsertions.xAjoute(pclExpression, pclToken, bPrend);
}

CInfoInsertion* CRequeteInsert::pclEnumInsertion(signed char bPremier) {
  if (bPremier != 0) m_nCurseurInsertion = 0;
  CInfoInsertion* pcl = m_tabInsertions.pclGet(m_nCurseurInsertion);
  if (pcl != nullptr) ++m_nCurseurInsertion;
  return pcl;
}

CRequeteSelect* CRequeteInsert::pclGetSource() const {
  const std::vector<CRequeteSelect*>& tab = vpclGetTabSub();
  if (tab.size() >= 2 && tab[0]->bDepuisVue()) return tab[1];
  if (tab.size() == 1 && !tab[0]->bDepuisVue()) return tab[0];
  return nullptr;
}

ICommandeSql* CRequeteInsert::vpiGetReqSource() {
  CRequeteSelect* pcl = pclGetSource();
  return pcl != nullptr ? static_cast<ICommandeSql*>(pcl) : nullptr;
}

IDataAccess* CRequeteInsert::piGetInsertSource() {
  CRequeteSelect* pcl = pclGetSource();
  if (pcl == nullptr) return nullptr;
  // The rows the source delivers as a FROM source (the result the query
  // manager made of it and filled), not its plan: the plan is that
  // result's own source, which its fill reads.
  if (IDataAccess* pi = pcl->piGetDataAccessFrom()) return pi;
  return pcl->piGetDataAccess();
}

void CRequeteInsert::__AttribueColonnes() {
  const int n = vnGetNbColonneSELECT();
  if (n <= 0) return;
  // Each column read once, the values given theirs in order.
  std::vector<CColonne*> tabColonnes(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) {
    const CInfoSelect* pcl = vpclGetInfoSelect(k);
    tabColonnes[static_cast<std::size_t>(k)] = pcl != nullptr ? pcl->pclGetColonne() : nullptr;
  }
  for (int i = 0, k = 0; i < m_tabInsertions.nGetNb(); ++i) {
    m_tabInsertions.pclGet(i)->SetColonne(tabColonnes[static_cast<std::size_t>(k)]);
    if (++k == n) k = 0;
  }
}

bool CRequeteInsert::_bVerifie(CCorrecteurSql* pclCorrecteur) {
  if (!CCommandeSqlRub::_bVerifie(pclCorrecteur)) return false;
  CRequeteSelect* pclSource = pclGetSource();
  if (m_tabInsertions.nGetNb() == 0 && pclSource != nullptr) {
    // INSERT ... SELECT: one row of the source's columns, in its order.
    IInfoRubrique* pi = pclSource->piEnumRubriqueSelect(1, false);
    while (pi != nullptr) {
      auto* pclColonne = new CColonne(nullptr, pi->pszGetNomRubrique(), -1, nullptr, nullptr);
      auto* pclOp = new COpColonne(pclColonne, pclSource);
      pclOp->dwAddRef();
      const bool b = pclOp->bVerifie(pclCorrecteur, 0);
      if (b) xAjouteInsertion(pclOp, nullptr);
      pclOp->dwRelease();
      if (!b) return false;
      pi = pclSource->piEnumRubriqueSelect(0, false);
    }
    m_tabInsertions.xNouvelleListe();
  }
  __AttribueColonnes();
  pclCorrecteur->RAZContexte();
  if (!m_tabInsertions.bVerifie(pclCorrecteur, this)) return false;
  const std::vector<CRequeteSelect*>& tab = vpclGetTabSub();
  if (!tab.empty() && tab[0]->bDepuisVue()) return tab[0]->bVerifieVueUpdatable(pclCorrecteur, this, nullptr);
  return true;
}

const wchar_t* CRequeteInsert::pszGetNomCible(int k) const {
  const wchar_t* psz = pszGetNomSelectOrigine(k);
  const std::vector<CRequeteSelect*>& tab = vpclGetTabSub();
  if (psz == nullptr || tab.empty() || !tab[0]->bDepuisVue()) return psz;
  const CRequeteSelect* pclVue = tab[0];
  for (int i = 0; i < pclVue->vnGetNbColonneSELECT(); ++i) {
    const wchar_t* pszAlias = pclVue->vpszGetNomAlias(i);
    if (pszAlias == nullptr || STR_nCompareW(pszAlias, psz, 3) != 0) continue;
    const wchar_t* pszItem = pclVue->pszGetNomSelectOrigine(i);
    return pszItem != nullptr && *pszItem != 0 ? pszItem : psz;
  }
  return psz;
}

CRequeteSelect* CRequeteInsert::xpclCommandeDeVue(const std::wstring& sCode) {
  return CRequeteDelete::s_xpclParseVue(this, sCode);
}

void CRequeteInsert::_vAjouteSousRequeteFrom() {
  if (vbExecuteOnQuillbaseServer()) return;
  const std::vector<CRequeteSelect*>& tab = vpclGetTabSub();
  if (tab.empty() || !tab[0]->bDepuisVue() || m_tabFrom.nNumRequete(tab[0]) != CTableauFrom::kAUCUNE) return;
  const int n = m_tabFrom.AjouteTable(tab[0], tab[0]->vpszGetNomRequete());
  if (CInfoFrom* pclEntree = m_tabFrom.pclGetTable(n)) pclEntree->SetTokenNom(tab[0]->clGetToken());
}

// ---- Text.

bool CRequeteInsert::bGetSQL(CXYString<wchar_t>* psTexte, signed char bAjoute) const {
  if (psTexte == nullptr) return false;
  if (bAjoute == 0) psTexte->Vide();
  if (!bGetSQL_INSERT(psTexte)) return false;
  if (CRequeteSelect* pclSource = pclGetSource()) return pclSource->bGetSQL(psTexte, 1);
  return bGetSQL_VALUE(psTexte);
}

bool CRequeteInsert::bGetSQL_INSERT(CXYString<wchar_t>* psTexte) const {
  psTexte->nConcat(L"INSERT INTO ", 12);
  if (!m_tabFrom.bGetSQL(psTexte)) return false;
  if (m_tabSelect.nGetNb() == 0) return true;
  psTexte->nConcat(L"( ", 2);
  if (!m_tabSelect.bGetSQL(psTexte, false)) return false;
  psTexte->nConcat(L") ", 2);
  return true;
}

bool CRequeteInsert::bGetSQL_VALUE(CXYString<wchar_t>* psTexte) const {
  psTexte->nConcat(L"VALUES (", 8);
  const int nParListe = m_tabInsertions.nGetParListe();
  for (int i = 0; i < m_tabInsertions.nGetNb(); ++i) {
    if (i > 0) {
      if (nParListe > 0 && i % nParListe == 0) {
        psTexte->nConcat(L") , ( ", 6);
      } else {
        psTexte->nConcat(L", ", 2);
      }
    }
    const CInfoInsertion* pcl = m_tabInsertions.pclGet(i);
    if (pcl->bDefaut()) {
      psTexte->nConcat(L"DEFAULT", 7);
    } else if (!pcl->bGetSQL(psTexte)) {
      return false;
    }
  }
  psTexte->nConcat(L") ", 2);
  return true;
}

// ---- Parameters.

bool CRequeteInsert::bRemplaceParamArbre(CParameterValueSet& clParametres, CGestionErreur* pclErreur) {
  for (int i = 0; i < m_tabInsertions.nGetNb(); ++i) {
    CInfoInsertion* pcl = m_tabInsertions.pclGet(i);
    if (pcl->bDefaut()) continue;
    // A value whose parameter got none becomes DEFAULT.
    if (!COpExpression::bRemplaceParametreComplet(pcl->ppclGetSlotExpression(), clParametres, pclErreur, 0))
      return false;
  }
  if (vpclGetTabSub().empty()) {
    for (int k = m_tabInsertions.nGetParListe() - 1; k >= 0 && m_tabInsertions.nGetParListe() > 1; --k) {
      if (!m_tabInsertions.bPasDeValeurPourLaColonne(k)) continue;
      m_tabInsertions.SupprimeValeurPourLaColonne(k);
      if (CInfoSelect* pclEntree = m_tabSelect.pclGet(k)) {
        m_tabSelect.CTableauDeBuffer::Supprime(k, 1);
        pclEntree->dwRelease();
      }
    }
  }
  return CCommandeSqlRub::bRemplaceParamArbre(clParametres, pclErreur);
}

// ---- Execution.

void CRequeteInsert::xCreeDataAccess(const wchar_t* pszNom, const CXYString<wchar_t>& sTexte, ITableManager* piTM,
                                     CCorrecteurSqlQBExec* pclCorrecteur, int nMode) {
  CInfoFrom* pclCible = vpclGetTable(0);
  // Through a view: the view's own table, with the views it was reached by
  // (the check accepted only plain columns of one table).
  const std::vector<CRequeteSelect*>& tabSous = vpclGetTabSub();
  if (pclCible != nullptr && !tabSous.empty() && tabSous[0]->bDepuisVue() &&
      pclCible->pclGetSource() == static_cast<CCommandeSql*>(tabSous[0]))
    pclCible = tabSous[0]->vpclGetTable(0);
  if (piTM == nullptr || pclCible == nullptr) throw _CXErrorModule28();
  IDataAccess* piCible = CRequeteManager::xpiGetNewDataAccess(piTM, this, pclCible->pszGetNom(),
                                                              &pclCible->clGetVues(), pclCorrecteur, 0, 1, 0);
  if (piCible == nullptr) throw _CXErrorModule28();
  struct STRelache {
    IDataAccess* pi;
    ~STRelache() { pi->dwRelease(); }
  } stCible{piCible};
  for (COpSousRequete* pcl : clGetOperateursSousRequete()) pcl->SetDataAccessPrincipale(piCible);
  if (!vbIsModeOptim() && !piCible->vbSnapShot() && !piCible->vbQuery()) piCible->xHOuvre(2, 0x40000000, nullptr);
  _CXErrorModule28 clErreur;
  IDataAccess* piCree = nullptr;
  const bool b = piTM->bCreateQueryAccess(&piCree, this, pszNom, sTexte.pszGet(), static_cast<unsigned>(nMode),
                                          piCible, 0, &clErreur);
  for (COpSousRequete* pcl : clGetOperateursSousRequete()) pcl->SetDataAccessPrincipale(nullptr);
  if (piCree != nullptr) piCree->dwRelease();
  if (!b) throw _CXErrorModule28(&clErreur, 1);
}

// ---- Copies.

CCommandeSqlRub* CRequeteInsert::xpclGetDuplicate(signed char) const {
  auto* pcl = new CRequeteInsert(vbIsTousLiterauxUnicode() ? 1 : 0, clGetCompatAnsiUnicode(), eGetOptimizerVersion(),
                                 vbUseTablePhysicalName() ? 1 : 0, vbModeExecution() ? 1 : 0);
  try {
    pcl->CCommandeSqlRub::xDuplique(static_cast<const CCommandeSqlRub*>(this), 0);
    // The FROM sub-queries too: a view's query, an insertion's source.
    pcl->xDupliqueSubQuery(this, 0);
    pcl->m_nCurseurInsertion = m_nCurseurInsertion;
    pcl->m_tabInsertions.SetPosition(m_tabInsertions.clGetPosition());
    const int nParListe = m_tabInsertions.nGetParListe();
    for (int i = 0; i < m_tabInsertions.nGetNb(); ++i) {
      const CInfoInsertion* pclSource = m_tabInsertions.pclGet(i);
      const CInfoToken clPosition = pclSource->clGetPosition();
      if (const CAny* pclLitteral = pclSource->pclGetValeurLitterale()) {
        // A bare literal is copied bare, the source only read (its node,
        // made when asked, would have been shared, of the same value and
        // statement).
        pcl->m_tabInsertions.xAjouteLitteral(*pclLitteral, clPosition, pclSource->clGetSource(),
                                             pclSource->piGetCommande());
      } else {
        pcl->xAjouteInsertion(pclSource->pclGetExpression(), &clPosition);
      }
      if (nParListe > 0 && (i + 1) % nParListe == 0) pcl->xNouvelleListeInsertion();
    }
    pcl->__AttribueColonnes();
  } catch (...) {
    delete pcl;
    throw;
  }
  return pcl;
}

void CRequeteInsert::vxCopyContext(CContext* pclContexte, CCommandeSqlRub* pclSource, CHashTableBounce* pclCopies,
                                   ICopyContextInfo* piInfo, unsigned nFlags) {
  if (auto* pcl = dynamic_cast<CRequeteInsert*>(pclSource)) {
    vxCopyContext(pclContexte, pcl, pclCopies, piInfo, nFlags);
  } else {
    CCommandeSqlRub::vxCopyContext(pclContexte, pclSource, pclCopies, piInfo, nFlags);
  }
}

void CRequeteInsert::vxCopyContext(CContext* pclContexte, CRequeteInsert* pclSource, CHashTableBounce* pclCopies,
                                   ICopyContextInfo* piInfo, unsigned nFlags) {
  CCommandeSqlRub::vxCopyContext(pclContexte, static_cast<CCommandeSqlRub*>(pclSource), pclCopies, piInfo, nFlags);
  m_nCurseurInsertion = pclSource->m_nCurseurInsertion;
  m_tabInsertions.SetPosition(pclSource->m_tabInsertions.clGetPosition());
  const int nParListe = pclSource->m_tabInsertions.nGetParListe();
  for (int i = 0; i < pclSource->m_tabInsertions.nGetNb(); ++i) {
    const CInfoInsertion* pclValeur = pclSource->m_tabInsertions.pclGet(i);
    const CInfoToken clPosition = pclValeur->clGetPosition();
    if (const CAny* pclLitteral = pclValeur->pclGetValeurLitterale()) {
      // A bare literal stays one, its source left as it is: the node that
      // the copy makes when asked is the copy of the node that the source
      // would make (the value, the span and place, the statement this one).
      xAjouteLitteral(*pclLitteral, clPosition, pclValeur->clGetSource());
      if (nParListe > 0 && (i + 1) % nParListe == 0) xNouvelleListeInsertion();
      continue;
    }
    COpExpression* pclExpression = nullptr;
    if (pclValeur->pclGetExpression() != nullptr) {
      pclExpression = COpExpression::s_pclCopie(pclValeur->pclGetExpression(), pclContexte, pclCopies, piInfo, nFlags);
      if (pclExpression == nullptr) throw std::bad_alloc();
      pclExpression->dwAddRef();
    }
    try {
      xAjouteInsertion(pclExpression, &clPosition);
    } catch (...) {
      if (pclExpression != nullptr) pclExpression->dwRelease();
      throw;
    }
    if (pclExpression != nullptr) {
      if (pclExpression->pclGetRequete() == static_cast<ICommandeForOp*>(pclSource)) pclExpression->SetRequete(this);
      pclExpression->dwRelease();
    }
    if (nParListe > 0 && (i + 1) % nParListe == 0) xNouvelleListeInsertion();
  }
  __AttribueColonnes();
}

CCommandeSql* CRequeteInsert::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies,
                                               ICopyContextInfo* piInfo, unsigned nFlags) {
  return pclCopieContexteDans(this, new CRequeteInsert(), pclContexte, pclCopies, piInfo, nFlags);
}

}  // namespace vj

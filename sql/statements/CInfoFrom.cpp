/*
 * Implements the entries of a FROM clause and the ordered list that numbers them. An entry pairs a
 * name with an alias held as cached strings and, for a sub-query, an uncounted pointer to its
 * statement; the list holds one reference per entry. Entries are appended first, then bVerifie
 * checks them and fills in empty aliases, which alters what the alias lookups find afterwards. An
 * entry's position is its table number, so inserting or removing one renumbers those behind it.
 * Copies for another context go through a map from source to copy, so that shared entries and
 * sub-queries are reused.
 */
#include "sql/statements/CInfoFrom.h"

#include <cwchar>
#include <new>

#include "sql/expressions/CColonne.h"
#include "sql/expressions/CCorrecteurSql.h"
#include "sql/expressions/CopieContexte.h"
#include "sql/module/CGestionErreur.h"
#include "sql/statements/CCommandeSql.h"
#include "util/containers/CHashTableBounce.h"
#include "util/containers/CListesRendues.h"
#include "util/module/CRecycleurMemoire.h"
#include "util/strings/StringCompare.h"
#include "util/strings/StringLocale.h"
#include "util/containers/Croissance.h"

namespace vj {

// The template arguments must stay the same here and in operator delete, so that a block goes back
// to where it came from.
void* CInfoFrom::operator new(std::size_t nTaille) {
  return pAlloueRecycleOuTas<CInfoFrom, kMAX_ENTREES_FROM_LIBRES>(nTaille);
}

void CInfoFrom::operator delete(void* p, std::size_t nTaille) noexcept {
  LibereRecycleOuTas<CInfoFrom, kMAX_ENTREES_FROM_LIBRES>(p, nTaille);
}

namespace {

constexpr int kERREUR_TABLE_EN_DOUBLE = 3;
// "The SQL statement is not valid": the node sets cannot number the table.
constexpr int kERREUR_TROP_DE_TABLES = 84;

// A null name compares as the empty text, so a null and "" are the same name.
bool bMemeNom(const wchar_t* a, const wchar_t* b) {
  // One text (a column's table shares its entry's string of the cache): the
  // same name under every locale, without the call.
  if (a == b && a != nullptr) return true;
  return STR_nCompareW(a != nullptr ? a : L"", b != nullptr ? b : L"", STRCMP_STANDARD) == 0;
}

// A token whose four coordinates are all zero counts as never set.
bool bPositionDonnee(const CInfoToken& cl) {
  return cl.nLigneDebut != 0 || cl.nLigneFin != 0 || cl.nColonneDebut != 0 || cl.nColonneFin != 0;
}

}  // namespace

// ---- CInfoFrom.

CInfoFrom::CInfoFrom(const wchar_t* pszNom, const wchar_t* pszAlias, const CInfoToken* pclTokenNom,
                     const CInfoToken* pclTokenAlias)
    : m_sNom(pszNom) {
  // The alias written as the table's name, or none (the table's name
  // then), is the cache's string the name holds, shared by one more use
  // without a second search of the cache under its lock; the empty alias
  // (the grammar's for a table without one) holds nothing and reads as ""
  // as the cache's empty text did.
  if (pszAlias == nullptr || (m_sNom.pszGet() != nullptr && std::wcscmp(pszAlias, m_sNom.pszGet()) == 0)) {
    // Done in the body rather than the initializer list: m_sAlias is declared before m_sNom, hence
    // built first, and could not yet read the name there.
    m_sAlias.SetCached(m_sNom.pszGet());
  } else if (*pszAlias != 0) {
    m_sAlias.SetString(pszAlias);
  }
  m_clTokenNom.CopieSimple(pclTokenNom);
  m_clTokenAlias.CopieSimple(pclTokenAlias);
}

CInfoFrom::CInfoFrom(CCommandeSql* pclSource, const wchar_t* pszAlias)
    : m_sNom(pszAlias), m_pclSource(pclSource) {
  m_sAlias.SetCached(m_sNom.pszGet());
}

// Positions stay unset, views empty and the name-change count 0; the sub-query statement is shared
// with the other entry, not duplicated.
CInfoFrom::CInfoFrom(const CInfoFrom* pclAutre)
    : m_sAlias(pclAutre->m_sAlias), m_sNom(pclAutre->m_sNom), m_pclSource(pclAutre->m_pclSource) {}

CInfoFrom::~CInfoFrom() = default;

ICommandeSql* CInfoFrom::piGetSource() const { return m_pclSource; }

ICommandeForOp* CInfoFrom::pclGetSousRequete() const {
  return m_pclSource != nullptr ? m_pclSource->vpiGetCommandeForOp() : nullptr;
}

// For a name in columns 5 to 10 and an alias in 12 to 13 this gives 13; without an alias position
// it gives 10.
u16 CInfoFrom::wGetFin() const {
  return bPositionDonnee(m_clTokenAlias) ? m_clTokenAlias.nColonneFin : m_clTokenNom.nColonneFin;
}

// Aliases take no part: "CLIENT A" and "CLIENT B" are the same table.
bool CInfoFrom::bSameTable(const CInfoFrom* pclAutre) const {
  return pclAutre != nullptr && m_pclSource == nullptr && pclAutre->m_pclSource == nullptr &&
         bMemeNom(pszGetNom(), pclAutre->pszGetNom());
}

bool CInfoFrom::bVerifieNomTable(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piCommande) const {
  if (m_pclSource != nullptr || STR_nCompareW(pszGetNom(), L"DUAL", STRCMP_IGNORE_CASSE) == 0) return true;
  if (pclCorrecteur == nullptr) return true;
  // Only the answer 2 refuses the name; any other answer lets it pass.
  return pclCorrecteur->eExisteTable(pszGetNom(), piCommande, m_clTokenNom.stGetPosition()) != 2;
}

bool CTableauFrom::bVerifie(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piCommande) {
  // All names are checked before any alias is filled in, so a refused table leaves the entries as
  // they were.
  for (CInfoFrom* pcl : m_tab) {
    if (!pcl->bVerifieNomTable(pclCorrecteur, piCommande)) return false;
  }
  CGestionErreur* pclErreur = pclCorrecteur != nullptr ? pclCorrecteur->pclGetErreur() : nullptr;
  for (int n = 0; n < nGetNbTable(); ++n) {
    CInfoFrom* pcl = m_tab[static_cast<std::size_t>(n)];
    // Indexes 0 to 63 pass; the entry at index 64 stops the check even when there is no error
    // manager to report it.
    if (n >= kNB_TABLES_MAX) {
      if (pclErreur != nullptr) pclErreur->bLeveErreur(kERREUR_TROP_DE_TABLES, pcl->stGetPosition(), pcl->pszGetNom());
      return false;
    }
    // The effective name does not change, since it already fell back to the name, but lookups by
    // alias now find this entry.
    if (*pcl->pszGetAlias() == 0) pcl->SetAliasDuNom();
    // A unique effective name finds its own index. With "CLIENT, CLIENT" the lookup gives -1 for
    // both entries, so each is reported, and the loop goes on as long as bLeveErreur returns true.
    if (nNumTable(pcl->vpszGetNomFrom()) == n) continue;
    if (pclErreur != nullptr &&
        !pclErreur->bLeveErreur(kERREUR_TABLE_EN_DOUBLE, pcl->stGetPositionAlias(), pcl->vpszGetNomFrom()))
      return false;
  }
  return true;
}

// CLIENT with alias C gives "CLIENT C ", and without a separate alias "CLIENT ". On false the
// output keeps what was already appended, such as the opening parenthesis.
bool CInfoFrom::bGetSQL(CXYString<wchar_t>* psSortie) const {
  if (m_pclSource != nullptr) {
    psSortie->nConcat(L"(", 1);
    if (!m_pclSource->bGetSQL(psSortie, 1)) return false;
    psSortie->nConcat(L")", 1);
  } else {
    CColonne::AvecSeparateurEspace(pszGetNom(), psSortie);
  }
  psSortie->nConcat(L" ", 1);
  // This comparison is exact, unlike the lookups: an alias "client" on table "CLIENT" is still
  // written out.
  if (!m_sAlias.bEstVide() && (m_pclSource != nullptr || std::wcscmp(pszGetAlias(), pszGetNom()) != 0)) {
    CColonne::AvecSeparateurEspace(pszGetAlias(), psSortie);
    psSortie->nConcat(L" ", 1);
  }
  return true;
}

void CInfoFrom::vxCopyContext(CContext* pclContexte, CInfoFrom* pclSource, CHashTableBounce* pclCopies,
                              ICopyContextInfo* piInfo, unsigned nFlags) {
  // The copy is recorded before the sub-query is copied, so anything below that refers back to
  // this entry finds the copy instead of making another. A copy already recorded is kept.
  if (pclCopies != nullptr && !pclCopies->bGetElement(pclSource, nullptr, nullptr) &&
      !pclCopies->bAddElement(pclSource, this))
    throw std::bad_alloc();
  m_sAlias = pclSource->m_sAlias;
  m_sNom = pclSource->m_sNom;
  // The name was replaced without SetNom, so the count must move here too, or a holder of the old
  // string would take it for current.
  ++m_nChangementsNom;
  m_clTokenNom = pclSource->m_clTokenNom;
  m_clTokenAlias = pclSource->m_clTokenAlias;
  // Cleared first, so that an exception during the sub-query's copy leaves no pointer to an
  // earlier statement.
  m_pclSource = nullptr;
  if (CCommandeSql* pclRequete = pclSource->m_pclSource) {
    void* pv = nullptr;
    if (pclCopies != nullptr && pclCopies->bGetElement(pclRequete, &pv, nullptr)) {
      // The map holds untyped pointers: a statement must have been recorded as a CCommandeSql* for
      // this cast to be valid.
      m_pclSource = static_cast<CCommandeSql*>(pv);
    } else {
      m_pclSource = pclRequete->vxpclCopyContext(pclContexte, pclCopies, piInfo, nFlags);
      if (m_pclSource == nullptr) throw std::bad_alloc();
    }
  }
}

CInfoFrom* CInfoFrom::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                       unsigned nFlags) {
  return pclCopieContexteDans(this, new CInfoFrom(), pclContexte, pclCopies, piInfo, nFlags);
}

// The record is removed only if it names this very copy; one made for the same source by another
// copy stays.
void CInfoFrom::s_OublieCopie(CInfoFrom* pclSource, CInfoFrom* pclCopie, CHashTableBounce* pclCopies) {
  void* pv = nullptr;
  if (pclCopies != nullptr && pclCopies->bGetElement(pclSource, &pv, nullptr) && pv == pclCopie)
    pclCopies->bDeleteElement(pclSource, nullptr, nullptr);
}

// ---- CTableauFrom.

namespace {

// The rooms of the FROM lists the thread's statements ended, for the next
// ones: each took a block of the heap at its first entry and gave it back
// at its end.
thread_local CListesRendues<4, 32, CInfoFrom*> tg_clListesFrom;

}  // namespace

CTableauFrom::CTableauFrom() { tg_clListesFrom.Prend(m_tab); }

CTableauFrom::~CTableauFrom() {
  // The list holds raw pointers, so the references must be released before its room is handed on.
  Vide();
  tg_clListesFrom.Rend(m_tab);
}

// Room is made before the reference is taken, so a failed growth leaves the entry's count
// untouched.
int CTableauFrom::nAjoute(CInfoFrom* pcl) {
  ReserveUnDePlus(m_tab);
  pcl->dwAddRef();
  m_tab.push_back(pcl);
  return nGetNbTable() - 1;
}

int CTableauFrom::nAjouteTable(const wchar_t* pszNom, const wchar_t* pszAlias, const CInfoToken* pclTokenNom,
                               const CInfoToken* pclTokenAlias) {
  return nAjoute(new CInfoFrom(pszNom, pszAlias, pclTokenNom, pclTokenAlias));
}

int CTableauFrom::AjouteTable(CCommandeSql* pclSource, const wchar_t* pszAlias) {
  return nAjoute(new CInfoFrom(pclSource, pszAlias));
}

// The entry leaves the list before its release, which may delete it. Entries behind it move down
// by one, so table numbers kept elsewhere for them no longer match.
void CTableauFrom::Supprime(int n) {
  if (n < 0 || n >= nGetNbTable()) return;
  CInfoFrom* pcl = m_tab[static_cast<std::size_t>(n)];
  m_tab.erase(m_tab.begin() + n);
  pcl->dwRelease();
}

void CTableauFrom::Vide() {
  for (CInfoFrom* pcl : m_tab) pcl->dwRelease();
  m_tab.clear();
}

// The scan goes on after a first match, because only a second one tells a unique name from an
// ambiguous one.
int CTableauFrom::nNumTable(const wchar_t* pszNom) const {
  int nTrouve = kAUCUNE;
  for (int i = 0; i < nGetNbTable(); ++i) {
    if (!bMemeNom(m_tab[static_cast<std::size_t>(i)]->vpszGetNomFrom(), pszNom)) continue;
    if (nTrouve != kAUCUNE) return kPLUSIEURS;
    nTrouve = i;
  }
  return nTrouve;
}

// For "CLIENT A, CLIENT B" the name CLIENT gives -1 here, while nPremierNumParNom gives 0.
int CTableauFrom::nNumTableParNom(const wchar_t* pszNom) const {
  int nTrouve = kAUCUNE;
  for (int i = 0; i < nGetNbTable(); ++i) {
    if (!bMemeNom(m_tab[static_cast<std::size_t>(i)]->pszGetNom(), pszNom)) continue;
    if (nTrouve != kAUCUNE) return kPLUSIEURS;
    nTrouve = i;
  }
  return nTrouve;
}

int CTableauFrom::nPremierNumParNom(const wchar_t* pszNom) const {
  for (int i = 0; i < nGetNbTable(); ++i) {
    if (bMemeNom(m_tab[static_cast<std::size_t>(i)]->pszGetNom(), pszNom)) return i;
  }
  return kAUCUNE;
}

// An alias wins over a name: with T under alias X at 0 and a table X with an empty alias at 1, "X"
// gives 0. Once bVerifie has given entry 1 its name as alias, the same lookup gives -3. Without
// any alias match, the search by name can still answer -1 or -2.
int CTableauFrom::nNumParAliasPuisNom(const wchar_t* pszNom) const {
  int nTrouve = kAUCUNE;
  for (int i = 0; i < nGetNbTable(); ++i) {
    const CInfoFrom* pcl = m_tab[static_cast<std::size_t>(i)];
    if (pcl->pszGetAlias()[0] == 0 || !bMemeNom(pcl->pszGetAlias(), pszNom)) continue;
    if (nTrouve != kAUCUNE) return kPLUSIEURS_ALIAS;
    nTrouve = i;
  }
  return nTrouve != kAUCUNE ? nTrouve : nNumTableParNom(pszNom);
}

int CTableauFrom::nNumRequete(const CCommandeSql* pclSource) const {
  for (int i = 0; i < nGetNbTable(); ++i) {
    // Table entries have a null source, so a null argument must be excluded or it would match the
    // first table.
    if (pclSource != nullptr && m_tab[static_cast<std::size_t>(i)]->pclGetSource() == pclSource) return i;
  }
  return kAUCUNE;
}

bool CTableauFrom::bConflitNomTable(const CTableauFrom& clAutre) const {
  for (const CInfoFrom* pcl : m_tab) {
    for (const CInfoFrom* pclAutre : clAutre.m_tab) {
      if (bMemeNom(pcl->vpszGetNomFrom(), pclAutre->vpszGetNomFrom())) return true;
    }
  }
  return false;
}

bool CTableauFrom::bGetSQL(CXYString<wchar_t>* psSortie) const {
  for (std::size_t i = 0; i < m_tab.size(); ++i) {
    if (i > 0) psSortie->nConcat(L", ", 2);
    if (!m_tab[i]->bGetSQL(psSortie)) return false;
  }
  return true;
}

// The new entries go after those already listed, so their numbers equal the source's only when
// this list starts empty.
void CTableauFrom::xDuplique(const CTableauFrom* pclAutre) {
  for (const CInfoFrom* pcl : pclAutre->m_tab) nAjoute(new CInfoFrom(pcl));
}

void CTableauFrom::vxCopyContext(CContext* pclContexte, const CTableauFrom* pclSource, CHashTableBounce* pclCopies,
                                 ICopyContextInfo* piInfo, unsigned nFlags) {
  for (std::size_t i = 0; i < pclSource->m_tab.size(); ++i) {
    CInfoFrom* pclEntree = pclSource->m_tab[i];
    void* pv = nullptr;
    CInfoFrom* pclCopie = nullptr;
    // An entry already copied elsewhere in the same operation is shared, and this list takes its
    // own reference on it.
    if (pclCopies != nullptr && pclCopies->bGetElement(pclEntree, &pv, nullptr)) {
      pclCopie = static_cast<CInfoFrom*>(pv);
    } else {
      pclCopie = pclEntree->vxpclCopyContext(pclContexte, pclCopies, piInfo, nFlags);
      if (pclCopie == nullptr) throw std::bad_alloc();
    }
    // Inserted at the entry's index, one reference taken.
    ReserveUnDePlus(m_tab);
    pclCopie->dwAddRef();
    // Entries already in this list are pushed behind the copies: copying A, B into a list holding
    // X gives A, then A, X becomes A, B, X. The bound on i keeps the insertion point within the
    // list.
    m_tab.insert(m_tab.begin() + static_cast<std::ptrdiff_t>(i < m_tab.size() ? i : m_tab.size()), pclCopie);
  }
}

}  // namespace vj

#include "sql/statements/CTableauSelect.h"

#include <cwchar>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <string>

#include "sql/expressions/CColonne.h"
#include "sql/expressions/CCorrecteurSqlQB.h"
#include "sql/expressions/CCorrecteurSql.h"
#include "sql/expressions/COpColonne.h"
#include "sql/expressions/COpExpression.h"
#include "sql/functions/CFonctionMulti.h"
#include "sql/functions/CParameterList.h"
#include "sql/module/CGestionErreur.h"
#include "sql/statements/CInfoFrom.h"
#include "util/containers/CBlocGarde.h"
#include "util/containers/CHashTableBounce.h"
#include "sql/statements/ICommandeForOp.h"
#include "util/containers/Croissance.h"
#include "util/platform/XMalloc.h"

namespace vj {

namespace {

constexpr eOPEXPRESSION kCOALESCE = static_cast<eOPEXPRESSION>(103);
constexpr int kERREUR_TABLE_INCONNUE = 9;
// Characters of a column name the binder copies, terminator included.
constexpr int kTAILLE_NOM = 257;

// The storage of the thread's last ended select list, kept for the next
// list's first growth: a statement's list is made at its parse and ended
// with its tree, one a statement, and its storage otherwise went back to
// the heap and was asked for again at the next statement's first entry.
// One room of at most kCAPACITE_GARDEE_SELECT entries (the first growth's
// 30 is 240 bytes), freed with the thread.
constexpr i64 kCAPACITE_GARDEE_SELECT = 30;
thread_local CBlocGarde tg_clPlaceSelect;

bool bMemeNom(const wchar_t* psz1, const wchar_t* psz2) {
  return psz1 != nullptr && psz2 != nullptr && bMemeNomLogique(psz1, psz2);
}

bool bVideSelect(const wchar_t* psz) { return psz == nullptr || *psz == 0; }

std::wstring sFormat(const wchar_t* pszBase, int n) {
  return std::wstring(pszBase != nullptr ? pszBase : L"") + std::to_wstring(n);
}

}  // namespace

// The aliases of the first entries of the list in the names' order, taken
// as the check goes on: the check asks each entry against the entries
// before it, and a long list would compare every alias with every other.
// Below kPEU entries the entries are read one by one. The aliases are the
// entries' own texts: none of the entries taken changes its alias while
// the check lasts. xAdd keeps one from call to call while nothing but
// xAdd changes the list and no alias changes (see xAdd).
class CTableauSelect::CAliasVus {
 public:
  static constexpr int kPEU = 16;
  // The entries taken so far.
  int nGetNbVus() const { return m_nVus; }
  // Whether one of the first n entries (n at least nGetNbVus) has the alias.
  bool bPris(const CTableauSelect& clListe, const wchar_t* pszAlias, int n) {
    while (m_nVus < n) {
      const wchar_t* psz = clListe.GetAt(m_nVus)->vpszGetNomAlias();
      if (psz != nullptr) m_setAlias.insert(psz);
      ++m_nVus;
    }
    return pszAlias != nullptr && m_setAlias.count(pszAlias) != 0;
  }

 private:
  std::set<const wchar_t*, CNomLogiqueAvant> m_setAlias;
  int m_nVus = 0;
};

// The names of the list while a star expands, to find the first entry of
// a name: the expansion inserts its entries one after the other where the
// star stood, so that the list is the entries before that place, those
// inserted, then those after them; each part's aliases are kept in the
// names' order with the first entry of each. Below kPEU entries the list
// is read entry by entry. No entry of the list changes its alias while the
// expansion lasts.
class CTableauSelect::CNomsEtoile {
 public:
  static constexpr int kPEU = 16;
  // nDebut: where the star stood (its first entry goes there).
  explicit CNomsEtoile(int nDebut) : m_nDebut(nDebut) {}
  // The first entry of the list of that alias, null when none; nPosition
  // is where the next entry of the expansion goes.
  const CInfoSelect* pclPremier(const CTableauSelect& clListe, const wchar_t* pszAlias, int nPosition) {
    if (!m_bIndex) {
      if (clListe.nGetNbElement() < kPEU) {
        for (int i = 0; i < clListe.nGetNbElement(); ++i) {
          if (bMemeNom(clListe.GetAt(i)->vpszGetNomAlias(), pszAlias)) return clListe.GetAt(i);
        }
        return nullptr;
      }
      for (int i = 0; i < clListe.nGetNbElement(); ++i)
        __Prend(&m_tabParts[i < m_nDebut ? 0 : i < nPosition ? 1 : 2], clListe.GetAt(i));
      m_bIndex = true;
    }
    for (const CCarte& cl : m_tabParts) {
      auto it = cl.find(pszAlias);
      if (it != cl.end()) return it->second;
    }
    return nullptr;
  }
  // The entry the expansion just inserted.
  void Insere(const CInfoSelect* pclEntree) {
    if (m_bIndex) __Prend(&m_tabParts[1], pclEntree);
  }

 private:
  using CCarte = std::map<const wchar_t*, const CInfoSelect*, CNomLogiqueAvant>;
  static void __Prend(CCarte* pcl, const CInfoSelect* pclEntree) {
    const wchar_t* psz = pclEntree->vpszGetNomAlias();
    if (psz != nullptr) pcl->emplace(psz, pclEntree);  // the first of a name stays
  }

  int m_nDebut;
  bool m_bIndex = false;
  CCarte m_tabParts[3];
};

CTableauSelect::CTableauSelect() : CTTableau<CInfoSelect*>(30, 10) { __NouvelleVersion(); }

CTableauSelect::~CTableauSelect() { Clear(); }

void CTableauSelect::__Change() {
  m_pclVusAjouts.reset();
  __NouvelleVersion();
}

void CTableauSelect::Clear() {
  __Change();
  for (int i = 0; i < nGetNbElement(); ++i) {
    if (GetAt(i) != nullptr) GetAt(i)->dwRelease();
  }
  // The storage, emptied, to the thread's room when it is free; the
  // base's end then frees nothing.
  if (tg_clPlaceSelect.bGarde(m_pBuffer, m_nNbAlloue, kCAPACITE_GARDEE_SELECT)) {
    m_pBuffer = nullptr;
    m_nNbElement = 0;
    m_nNbAlloue = 0;
    return;
  }
  SupprimeToutEtLibere();
}

bool CTableauSelect::Agrandir() {
  // Only a growth from nothing to the very capacity the room has (the
  // base's rule from none, at this call's step): the list's capacity is
  // then what the base's growth gives.
  if (m_pBuffer == nullptr && m_nNbAlloue == 0) {
    i64 n = 0;
    void* p = tg_clPlaceSelect.pPrend(&n);
    if (p != nullptr && n != nCapaciteCroissante(0, __nPasCroissance())) {
      tg_clPlaceSelect.bGarde(p, n, kCAPACITE_GARDEE_SELECT);
      p = nullptr;
    }
    if (p != nullptr) {
      // Asked of the allocator all the same, as the base's growth asks it
      // for a block: a refused allocation refuses the growth.
      if (xmalloc::bRefuse()) {
        tg_clPlaceSelect.bGarde(p, n, kCAPACITE_GARDEE_SELECT);
        return false;
      }
      m_pBuffer = p;
      m_nNbAlloue = static_cast<int>(n);
      return true;
    }
  }
  return CTTableau<CInfoSelect*>::Agrandir();
}


void CTableauSelect::xAdd(CInfoSelect* pclEntree) {
  const wchar_t* psz = pclEntree->vpszGetNomAlias();
  const int n = nGetNbElement();
  if (m_pclVusAjouts != nullptr &&
      (m_nNbAjouts != n || (n > 0 && GetAt(n - 1) != m_pclDernierAjout) ||
       m_nVersionAjouts != CInfoSelect::s_nVersionAlias()))
    __Change();
  if (psz == nullptr || *psz == 0) {
    if (n >= CAliasVus::kPEU && m_pclVusAjouts == nullptr) m_pclVusAjouts = std::make_unique<CAliasVus>();
    const u64 nVersion = CInfoSelect::s_nVersionAlias();
    __ConstruitAlias(pclEntree, -1, m_pclVusAjouts.get());
    // The entry's new alias moved the version once; any other move is
    // another alias, which the kept ones may no longer be.
    if (CInfoSelect::s_nVersionAlias() != nVersion + 1) __Change();
  }
  xAjoute(pclEntree);
  __NouvelleVersion();
  m_nNbAjouts = nGetNbElement();
  m_pclDernierAjout = pclEntree;
  m_nVersionAjouts = CInfoSelect::s_nVersionAlias();
}

void CTableauSelect::xDuplique(const CTableauSelect* pclAutre, ICommandeForOp* piCommande) {
  for (int i = 0; i < pclAutre->nGetNb(); ++i) {
    CInfoSelect* pcl = CInfoSelect::s_pclDuplique(pclAutre->pclGet(i), piCommande);
    pcl->dwAddRef();
    try {
      xAdd(pcl);
    } catch (...) {
      pcl->dwRelease();
      throw;
    }
  }
}

void CTableauSelect::Analyse(CCommandeSqlRub* pclRequete) {
  for (int i = 0; i < nGetNb(); ++i) GetAt(i)->Analyse(pclRequete);
}

void CTableauSelect::PatchAferMergeSubQuery(ICommandeForOp* piExterne, ICommandeForOp* piSousRequete) {
  for (int i = 0; i < nGetNb(); ++i) GetAt(i)->PatchAferMergeSubQuery(piExterne, piSousRequete);
}

bool CTableauSelect::__bAliasPris(const wchar_t* pszAlias, int n, CAliasVus* pclVus) const {
  const int nFin = n < 0 || n > nGetNbElement() ? nGetNbElement() : n;
  if (pclVus != nullptr && nFin >= CAliasVus::kPEU && nFin >= pclVus->nGetNbVus()) return pclVus->bPris(*this, pszAlias, nFin);
  for (int i = 0; i < nFin; ++i) {
    if (bMemeNom(GetAt(i)->vpszGetNomAlias(), pszAlias)) return true;
  }
  return false;
}

bool CTableauSelect::__bAliasPrisApresVerifie(const CCorrecteurSql* pclCorrecteur, int n, u64 nVersion,
                                              u64 nVersionAlias, CAliasVus* pclVus) const {
  const CInfoSelect* pclEntree = GetAt(n);
  const wchar_t* pszAlias = pclEntree->vpszGetNomAlias();
  if (pclCorrecteur != nullptr && pszAlias != nullptr) {
    const CCorrecteurSql::STAliasCherche& st = pclCorrecteur->stGetAliasCherche();
    const CColonne* pclColonne = pclEntree->pclGetColonne();
    // The search, armed for this entry's column and statement, walked this
    // list (neither it nor an alias changed since before the entry's
    // check) one by one, comparing the name with each alias before the
    // first equal one, in the order and with the comparison that the walk
    // below makes with the alias of the same text.
    if (st.bNote && pclColonne != nullptr && st.pclColonne == pclColonne && st.pszNom != nullptr &&
        st.pszNom == pclColonne->pszGetNomColonne() && st.nSelect == nGetNbElement() &&
        st.nSelect < CAliasVus::kPEU && nVersion == m_nVersion && nVersionAlias == CInfoSelect::s_nVersionAlias() &&
        std::wcscmp(st.pszNom, pszAlias) == 0) {
      // No alias before n equal to it.
      if (st.nPremier == n) return false;
      // An alias before n equal to it (the walk below skips an absent one,
      // which the search read as the empty name: it answers then).
      if (st.nPremier >= 0 && st.nPremier < n && GetAt(st.nPremier)->vpszGetNomAlias() != nullptr) return true;
    }
  }
  return __bAliasPris(pszAlias, n, pclVus);
}

void CTableauSelect::__ConstruitAlias(CInfoSelect* pclEntree, int n) { __ConstruitAlias(pclEntree, n, nullptr); }

void CTableauSelect::__ConstruitAlias(CInfoSelect* pclEntree, int n, CAliasVus* pclVus) {
  std::wstring s;
  do {
    ++m_nCompteurAlias;
    s = sFormat(L"Expr", m_nCompteurAlias);
  } while (__bAliasPris(s.c_str(), n, pclVus));
  pclEntree->SetAlias(s.c_str());
}

void CTableauSelect::vxCopyContext(CContext* pclContexte, const CTableauSelect* pclSource, CHashTableBounce* pclCopies,
                                   ICopyContextInfo* piInfo, unsigned nFlags) {
  __Change();
  m_nCompteurAlias = pclSource->m_nCompteurAlias;
  for (int i = 0; i < pclSource->nGetNbElement(); ++i) {
    CInfoSelect* pclEntree = pclSource->GetAt(i);
    void* pv = nullptr;
    CInfoSelect* pclCopie = nullptr;
    if (pclCopies != nullptr && pclCopies->bGetElement(static_cast<IInfoRubrique*>(pclEntree), &pv, nullptr)) {
      pclCopie = static_cast<CInfoSelect*>(static_cast<IInfoRubrique*>(pv));
    } else {
      pclCopie = pclEntree->vxpclCopyContext(pclContexte, pclCopies, piInfo, nFlags);
      if (pclCopie == nullptr) throw std::bad_alloc();
    }
    pclCopie->dwAddRef();
    try {
      xAjoute(pclCopie);
    } catch (...) {
      pclCopie->dwRelease();
      throw;
    }
  }
}

bool CTableauSelect::bNeedExpension() const {
  if (nGetNbElement() == 0) return true;
  for (int i = 0; i < nGetNbElement(); ++i) {
    if (GetAt(i)->bEstEtoile()) return true;
  }
  return false;
}

bool CTableauSelect::bEstEgal(const CTableauSelect& other) const {
  if (nGetNbElement() != other.nGetNbElement()) return false;
  for (int i = 0; i < nGetNbElement(); ++i) {
    const CInfoSelect* a = GetAt(i);
    const CInfoSelect* b = other.GetAt(i);
    if (a->eGetKind() != b->eGetKind()) return false;
    if ((a->pclGetColonne() == nullptr) != (b->pclGetColonne() == nullptr)) return false;
    if ((a->pclGetExpression() == nullptr) != (b->pclGetExpression() == nullptr)) return false;
    if (a->pclGetExpression() != nullptr && !(*a->pclGetExpression() == *b->pclGetExpression())) return false;
    if (a->pclGetColonne() != nullptr) {
      // The lists may be two statements': their access numbers are each
      // their own, the names are compared.
      const CColonne* pclA = a->pclGetColonne();
      const CColonne* pclB = b->pclGetColonne();
      if (!bMemeNom(pclA->pszGetNomColonne(), pclB->pszGetNomColonne())) return false;
      const bool bAlias = !bVideSelect(pclA->pszGetNomAliasTable()) && !bVideSelect(pclB->pszGetNomAliasTable());
      if (bAlias ? !bMemeNomLogique(pclA->pszGetNomAliasTable(), pclB->pszGetNomAliasTable())
                 : !bMemeNomLogique(pclA->pszGetNomTable() != nullptr ? pclA->pszGetNomTable() : L"",
                                    pclB->pszGetNomTable() != nullptr ? pclB->pszGetNomTable() : L""))
        return false;
      if (a->pclGetColonne()->nGetIndice() != b->pclGetColonne()->nGetIndice()) return false;
    }
  }
  return true;
}

bool CTableauSelect::bGetSQL(CXYString<wchar_t>* pclSortie, bool bAvecAlias) const {
  for (int i = 0; i < nGetNbElement(); ++i) {
    if (i > 0) pclSortie->nConcat(L", ", 2);
    if (!GetAt(i)->vbGetSQL(pclSortie, bAvecAlias)) return false;
  }
  return true;
}

const wchar_t* CTableauSelect::pszGetAliasTableFromRubrique(const wchar_t* pszNom) const {
  for (int i = 0; i < nGetNbElement(); ++i) {
    const CInfoSelect* pcl = GetAt(i);
    if (pcl->pclGetColonne() != nullptr && bMemeNom(pcl->vpszGetNomAlias(), pszNom))
      return pcl->pclGetColonne()->pszGetNomAliasTable();
  }
  for (int i = 0; i < nGetNbElement(); ++i) {
    const CInfoSelect* pcl = GetAt(i);
    if (pcl->pclGetColonne() != nullptr && bMemeNom(pcl->pclGetColonne()->pszGetNomColonne(), pszNom))
      return pcl->pclGetColonne()->pszGetNomAliasTable();
  }
  return nullptr;
}

const wchar_t* CTableauSelect::pszGetNomFromAlias(const wchar_t* pszAlias, const wchar_t* pszAliasTable) const {
  for (int i = 0; i < nGetNbElement(); ++i) {
    const CInfoSelect* pcl = GetAt(i);
    if (!bMemeNom(pcl->vpszGetNomAlias(), pszAlias)) continue;
    const CColonne* pclColonne = pcl->pclGetColonne();
    if (pclColonne == nullptr) return nullptr;
    if (pszAliasTable != nullptr && !bMemeNom(pclColonne->pszGetNomAliasTable(), pszAliasTable)) return nullptr;
    return pclColonne->pszGetNomColonne();
  }
  return nullptr;
}

bool CTableauSelect::bVerifie(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piRequete, int eTypeRequete) {
  // The check inserts, removes and renames entries.
  __Change();
  bool bUsing = false;
  if (nGetNbElement() == 0) {
    int nPosition = 0;
    CNomsEtoile clNoms(0);
    if (!__bAddAllItemsFromAllTableToSelect(pclCorrecteur, piRequete, &nPosition, &bUsing, &clNoms)) return false;
  } else {
    const bool bServeur = piRequete != nullptr && piRequete->vbExecuteOnQuillbaseServer();
    CAliasVus clVus;
    int i = 0;
    while (i < nGetNbElement()) {
      CInfoSelect* pclEntree = GetAt(i);
      if (pclEntree->bEstEtoileSeule()) {
        SupprimeCompacte(i);
        __Change();
        int nPosition = i;
        CNomsEtoile clNoms(i);
        const bool bOk = __bAddAllItemsFromAllTableToSelect(pclCorrecteur, piRequete, &nPosition, &bUsing, &clNoms);
        pclEntree->dwRelease();
        if (!bOk) return false;
        i = nPosition;
        continue;
      }
      if (pclEntree->bEstEtoile()) {
        if (bServeur) {
          ++i;
          continue;
        }
        CColonne* pclColonne = pclEntree->pclGetColonne();
        if (!pclColonne->bVerifieTable(pclCorrecteur, piRequete)) return false;
        SupprimeCompacte(i);
        __Change();
        CInfoToken clSpan;
        pclColonne->GetTokenComplet(&clSpan);
        int nPosition = i;
        CNomsEtoile clNoms(i);
        const bool bOk =
            __bAddAllItemsFromTableToSelect(pclCorrecteur, piRequete, pclColonne->pszGetNomTable(),
                                            pclColonne->pszGetNomAliasTable(), clSpan.stGetPosition(), &nPosition,
                                            false, &bUsing, &clNoms);
        pclEntree->dwRelease();
        if (!bOk) return false;
        i = nPosition;
        continue;
      }
      // The first entry's alias has none before it; a later column entry's
      // search among the aliases may answer whether its alias is taken.
      const u64 nVersion = m_nVersion;
      const u64 nVersionAlias = CInfoSelect::s_nVersionAlias();
      const bool bArme = i > 0 && pclCorrecteur != nullptr && pclEntree->pclGetColonne() != nullptr;
      if (bArme) pclCorrecteur->ArmeAliasCherche(pclEntree->pclGetColonne(), piRequete);
      if (!pclEntree->bVerifie(pclCorrecteur, piRequete, eTypeRequete, 1)) return false;
      const bool bPris = i == 0 ? __bAliasPris(pclEntree->vpszGetNomAlias(), 0, &clVus)
                         : bArme ? __bAliasPrisApresVerifie(pclCorrecteur, i, nVersion, nVersionAlias, &clVus)
                                 : __bAliasPris(pclEntree->vpszGetNomAlias(), i, &clVus);
      if (bArme) pclCorrecteur->ArmeAliasCherche(nullptr, nullptr);
      if (bPris) __ConstruitAlias(pclEntree, i, &clVus);
      ++i;
    }
  }
  if (bUsing && !__bVerifieCoalesceUsing(pclCorrecteur)) return false;
  return true;
}

bool CTableauSelect::__bVerifieCoalesceUsing(CCorrecteurSql* pclCorrecteur) {
  for (int i = 0; i < nGetNbElement(); ++i) {
    CInfoSelect* pcl = GetAt(i);
    if (!pcl->bUsing() || pcl->eGetKind() != CInfoSelect::kCALCULE || pcl->pclGetExpression() == nullptr) continue;
    if (!pcl->pclGetExpression()->bVerifie(pclCorrecteur, 1)) return false;
  }
  return true;
}

bool CTableauSelect::__bAddAllItemsFromAllTableToSelect(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piRequete,
                                                        int* pnPosition, bool* pbUsing, CNomsEtoile* pclNoms) {
  if (piRequete == nullptr) return true;
  const int nTables = piRequete->vnGetNbTable();
  for (int t = 0; t < nTables; ++t) {
    CInfoFrom* pclFrom = piRequete->vpclGetTable(t);
    if (pclFrom == nullptr) continue;
    ICommandeForOp* piSous = pclFrom->pclGetSousRequete();
    const wchar_t* pszAlias = *pclFrom->pszGetAlias() != 0 ? pclFrom->pszGetAlias() : nullptr;
    const bool bOk = piSous != nullptr
                         ? __bAddAllItemsFromSubQueryToSelect(pclCorrecteur, piRequete, pclFrom->pszGetNom(), pszAlias,
                                                              piSous, pnPosition, true, pbUsing, pclNoms)
                         : __bAddAllItemsFromTableToSelect(pclCorrecteur, piRequete, pclFrom->pszGetNom(), pszAlias,
                                                           pclFrom->stGetPosition(), pnPosition, true, pbUsing,
                                                           pclNoms);
    if (!bOk) return false;
  }
  return true;
}

bool CTableauSelect::__bAddAllItemsFromTableToSelect(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piRequete,
                                                     const wchar_t* pszTable, const wchar_t* pszAlias,
                                                     tagRECT stPosition, int* pnPosition, bool bTout, bool* pbUsing,
                                                     CNomsEtoile* pclNoms) {
  if (!pclCorrecteur->bGetDescriptionTable(pszTable, piRequete)) {
    // A sub-query or view of that name gives its entries' names.
    if (ICommandeForOp* piSous = CCorrecteurSqlQB::pclSRGetSousRequete(pszTable, piRequete)) {
      for (int i = 0; i < piSous->vnGetNbColonneSELECT(); ++i) {
        const CInfoSelect* pcl = piSous->vpclGetInfoSelect(i);
        const wchar_t* psz = pcl != nullptr ? pcl->pszGetNomRubrique() : nullptr;
        if (!__bAddAllItemsToSelect(pclCorrecteur, piRequete, pszTable, pszAlias, psz != nullptr ? psz : L"",
                                    pnPosition, bTout, pbUsing, pclNoms))
          return false;
      }
      return true;
    }
    CGestionErreur* pclErreur = pclCorrecteur->pclGetErreur();
    if (pclErreur != nullptr) pclErreur->bLeveErreur(kERREUR_TABLE_INCONNUE, stPosition, pszTable != nullptr ? pszTable : L"");
    return false;
  }
  // The names first: adding a column binds it, which may describe another
  // table through the same binder.
  const int nColonnes = pclCorrecteur->nGetNbColonne();
  std::vector<std::wstring> tabNoms;
  tabNoms.reserve(static_cast<std::size_t>(nColonnes > 0 ? nColonnes : 0));
  for (int c = 0; c < nColonnes; ++c) {
    wchar_t szNom[kTAILLE_NOM] = {};
    pclCorrecteur->GetNomColonne(c, szNom);
    szNom[kTAILLE_NOM - 1] = 0;
    tabNoms.emplace_back(szNom);
  }
  pclCorrecteur->FinDescriptionTable();
  for (const std::wstring& sNom : tabNoms) {
    if (pclCorrecteur->bEstCleComposee(pszTable, sNom.c_str())) continue;
    if (!__bAddAllItemsToSelect(pclCorrecteur, piRequete, pszTable, pszAlias, sNom.c_str(), pnPosition, bTout,
                                pbUsing, pclNoms))
      return false;
  }
  return true;
}

bool CTableauSelect::__bAddAllItemsFromSubQueryToSelect(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piRequete,
                                                        const wchar_t* pszNom, const wchar_t* pszAlias,
                                                        ICommandeForOp* piSous, int* pnPosition, bool bTout,
                                                        bool* pbUsing, CNomsEtoile* pclNoms) {
  const int n = piSous->vnGetNbColonneSELECT();
  for (int i = 0; i < n; ++i) {
    const wchar_t* psz = piSous->vpszGetNomAlias(i);
    if (!__bAddAllItemsToSelect(pclCorrecteur, piRequete, pszNom, pszAlias, psz != nullptr ? psz : L"", pnPosition,
                                bTout, pbUsing, pclNoms))
      return false;
  }
  return true;
}

CColonne* CTableauSelect::__pclCreateCol(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piRequete,
                                         const wchar_t* pszTable, const wchar_t* pszAlias, const wchar_t* pszColonne,
                                         int nIndice) {
  auto pcl = std::make_unique<CColonne>(pszAlias != nullptr ? pszAlias : pszTable, pszColonne, nIndice, nullptr,
                                        nullptr);
  if (!pcl->bVerifie(pclCorrecteur, piRequete, 0, 0)) return nullptr;
  return pcl.release();
}

CInfoSelect* CTableauSelect::__pclGetColonneDansSortie(const wchar_t* pszColonne) const {
  for (int i = 0; i < nGetNbElement(); ++i) {
    CInfoSelect* pcl = GetAt(i);
    if (pcl->bUsing() && bMemeNom(pcl->pszGetNomRubriqueOriginale(), pszColonne)) return pcl;
    if (pcl->eGetKind() == CInfoSelect::kCALCULE && pcl->eGetOpExpression() == kCOALESCE &&
        bMemeNom(pcl->vpszGetNomAlias(), pszColonne))
      return pcl;
  }
  return nullptr;
}

bool CTableauSelect::__bFusionneColonneUsing(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piRequete,
                                             CInfoSelect* pclEntree, const wchar_t* pszAlias, const wchar_t* pszTable,
                                             const wchar_t* pszColonne) {
  if (pclEntree->eGetKind() == CInfoSelect::kCALCULE) {
    auto* pclFonction = dynamic_cast<CFonctionMulti*>(pclEntree->pclGetExpression());
    if (pclFonction == nullptr || pclFonction->eGetOperateur() != kCOALESCE) return true;
    CColonne* pcl = __pclCreateCol(pclCorrecteur, piRequete, pszTable, pszAlias, pszColonne, -1);
    if (pcl == nullptr) return false;
    pclFonction->pclGetListe()->AddParameter(new COpColonne(pcl, piRequete));
  } else if (pclEntree->eGetKind() == CInfoSelect::kCOLONNE && pclEntree->pclGetColonne() != nullptr) {
    CColonne* pcl = __pclCreateCol(pclCorrecteur, piRequete, pszTable, pszAlias, pszColonne, -1);
    if (pcl == nullptr) return false;
    auto* pclListe = new CParameterList();
    pclListe->AddParameter(new COpColonne(*pclEntree->pclGetColonne(), piRequete));
    pclListe->AddParameter(new COpColonne(pcl, piRequete));
    pclEntree->SetOpExpressionDontFreeCol(new CFonctionMulti(kCOALESCE, pclListe, piRequete));
  } else {
    return true;
  }
  pclEntree->SetUsing(true);
  return true;
}

bool CTableauSelect::__bAddAllItemsToSelect(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piRequete,
                                            const wchar_t* pszTable, const wchar_t* pszAlias,
                                            const wchar_t* pszColonne, int* pnPosition, bool bTout, bool* pbUsing,
                                            CNomsEtoile* pclNoms) {
  bool bMarqueUsing = false;
  signed char bFusion = 0;
  if (bTout && piRequete != nullptr &&
      piRequete->vbIsColonneUtiliseParUsingouNatural(pclCorrecteur, pszTable, pszColonne, &bFusion)) {
    if (CInfoSelect* pclDeja = __pclGetColonneDansSortie(pszColonne)) {
      *pbUsing = true;
      if (bFusion != 0)
        return __bFusionneColonneUsing(pclCorrecteur, piRequete, pclDeja, pszAlias, pszTable, pszColonne);
      return true;
    }
    bMarqueUsing = true;
  }
  ICommandeForOp* piContexte = piRequete;
  const int nElements = pclCorrecteur->nGetDimension(pszTable, pszColonne, piContexte);
  const bool bLocal = CInfoSelect::s_bExecuteLocal(pclCorrecteur, piRequete);
  for (int k = 0; k < (nElements > 0 ? nElements : 1); ++k) {
    const int nIndice = nElements >= 2 ? k + 1 : -1;
    CColonne* pclColonne = __pclCreateCol(pclCorrecteur, piRequete, pszTable, pszAlias, pszColonne, nIndice);
    if (pclColonne == nullptr) return false;
    const std::wstring sBase = k == 0 ? std::wstring(pszColonne) : std::wstring(pszColonne) + L"_" + std::to_wstring(nIndice);
    std::wstring sCandidat = sBase;
    for (int nEssai = 1;; ++nEssai) {
      const CInfoSelect* pclConflit = pclNoms->pclPremier(*this, sCandidat.c_str(), *pnPosition);
      if (pclConflit == nullptr || pclConflit->pclGetColonne() == nullptr ||
          pclConflit->pclGetColonne()->pszGetNomColonne() == nullptr)
        break;
      sCandidat = sFormat(sBase.c_str(), nEssai);
    }
    auto* pclEntree = new CInfoSelect(pclColonne, sCandidat.c_str(), piRequete);
    pclEntree->dwAddRef();
    if (bLocal) pclEntree->StockeFaitsColonne(piRequete);
    if (bMarqueUsing) pclEntree->SetUsing(true);
    xInsere(pclEntree, *pnPosition);
    __NouvelleVersion();
    pclNoms->Insere(pclEntree);
    ++*pnPosition;
  }
  return true;
}

}  // namespace vj

// The grouping view: its columns connected from the SQL library's
// enumeration, the group of each source record found in the group hash,
// the record folded into the group's aggregates, and at the end of the fill
// the averages, the variances and HAVING.
#include "db/query/CSnapShotQuery.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <limits>
#include <new>

#include "db/items/CItem.h"
#include "db/items/CItemData.h"
#include "db/items/CRecord.h"
#include "db/items/CRecordQB.h"
#include "db/module/CXErrorModule7.h"
#include "db/manager/CNomCompare.h"
#include "db/manager/CQBManager.h"
#include "db/module/ErreursQB.h"
#include "db/query/CDistinctRecordHash.h"
#include "db/table/CTable.h"
#include "db/table/CTableGeneric.h"
#include "db/table/CTableMemory.h"
#include "db/tables/CTableDesc.h"
#include "include/IEnumInfoRubrique.h"
#include "include/IExpEvaluable.h"
#include "include/IInfoRubrique.h"
#include "include/ILocale.h"
#include "include/IRequeteManager.h"
#include "include/INoeudXML.h"
#include "util/any/CAnyOperateurs.h"
#include "util/strings/CKLBIN.h"
#include "util/strings/CXYStringConversion.h"

namespace vj {

namespace {

constexpr u32 kGROUPE_SEAUX = 7;
// The groups of a fill folded in a held copy of their record.
constexpr u32 kGROUPES_TENUS = 1024;
constexpr u32 kCLONE_TENU = CRecordQB::kCLONE_MEMOS | CRecordQB::kCLONE_POSITION | CRecordQB::kCLONE_DONNEES;
// Type codes of the dynamic values met here.
constexpr u16 kGT_BOOLEEN = 1;
constexpr u16 kGT_ENTIER_32 = 8;
constexpr u16 kGT_ENTIER_64 = 9;
constexpr u16 kGT_NATUREL_64 = 5;
constexpr u16 kGT_REEL_8 = 12;
constexpr u16 kGT_DECIMAL = 13;
constexpr u16 kGT_NUMERIQUE_MIN = 2;
constexpr u16 kGT_NUMERIQUE_MAX = 15;
// A conversion to a real succeeds below this status.
constexpr int kGT_CONVERSION_OK = 99;
// Storage types: ANSI and Unicode texts, memos, decimals.
constexpr u16 kGS_TEXTE = 1;
constexpr u16 kGS_UNICODE = 20;
constexpr u16 kGS_MEMO_TEXTE = 12;
constexpr u16 kGS_MEMO_BINAIRE = 13;
constexpr u16 kGS_MEMO_UNICODE = 21;
constexpr u16 kGQ_DECIMAL = 41;
constexpr u32 kGS_ECHANTILLON = 200;
// The search level of the GROUP BY items in the source.
constexpr int kGROUPE_NIVEAU = 2;
constexpr const wchar_t* kGROUPE_MEMBRE_UNION = L"UNION_SRC";
// Internal references of the errors thrown here.
constexpr unsigned int kGR_CALCUL = 40;

bool bGroupeMemeNom(const wchar_t* a, const wchar_t* b) {
  if (a == nullptr || b == nullptr) return false;
  for (; *a != 0 && *b != 0; ++a, ++b)
    if (std::towupper(static_cast<wint_t>(*a)) != std::towupper(static_cast<wint_t>(*b))) return false;
  return *a == *b;
}

bool bVarDev(u32 e) { return e >= CSnapShotQuery::kAGG_STDDEV && e <= CSnapShotQuery::kAGG_VAR_SAMP; }

// A calculation of the machine that failed stops the fold with an engine
// error (never a silent wrong aggregate).
void GroupeCalcul(int nStatut) {
  if (nStatut >= 100) xThrowError(CSnapShot::kSOURCE, kGR_CALCUL, kQB_ERREUR_GPF);
}

// The n bytes at a and at b are the same: a whole number's 4 or 8 in one
// load each, any other length by memcmp (none for 0).
bool bOctetsEgaux(const u8* a, const u8* b, u32 n) {
  if (n == 4) {
    u32 x, y;
    std::memcpy(&x, a, 4);
    std::memcpy(&y, b, 4);
    return x == y;
  }
  if (n == 8) {
    u64 x, y;
    std::memcpy(&x, a, 8);
    std::memcpy(&y, b, 8);
    return x == y;
  }
  return n == 0 || std::memcmp(a, b, n) == 0;
}

u32 dwDjb(const u8* p, u32 n) {
  u32 h = 5381;
  // A whole number's 4 bytes in one run, the same steps as the loop's.
  if (n == 4) return (((h * 33 + p[0]) * 33 + p[1]) * 33 + p[2]) * 33 + p[3];
  for (u32 i = 0; i < n; ++i) h = h * 33 + p[i];
  return h;
}


// The whole-number probe's mix: each value folded in turn, then the
// defined values' mask, spread so that neighbouring values fall on
// different places' low bits.
inline u64 nMelangeValeurSonde(u64 h, i64 v) { return (h ^ static_cast<u64>(v)) * 0x9E3779B97F4A7C15ull; }
inline u64 nMelangeFinSonde(u64 h, u64 nDefinis) {
  h ^= nDefinis;
  h ^= h >> 31;
  h *= 0xBF58476D1CE4E5B9ull;
  h ^= h >> 29;
  return h;
}

}  // namespace

CSnapShotQuery::CSnapShotQuery() = default;

CSnapShotQuery::CSnapShotQuery(const wchar_t* pszNom, CDataAccessParameters* pclParametres, CContext* pclContexte,
                               int nCacheMode)
    : CSnapShot(pszNom, pclParametres, pclContexte, nCacheMode) {}

CSnapShotQuery::~CSnapShotQuery() { CSnapShotQuery::_vTerminate(); }

CSnapShotQuery* CSnapShotQuery::pclCreateSnapShotQuery(const wchar_t* pszNom, CTable* pclTable,
                                                       CDataAccessParameters* pclParametres, CContext* pclContexte,
                                                       int nMode, int nCacheMode) {
  return s_xpclConstruit(new CSnapShotQuery(pszNom, pclParametres, pclContexte, nCacheMode), pclTable, nMode);
}

// ---- Initialisation.

void CSnapShotQuery::xInit(IEnumInfoRubrique* piColonnes) {
  if (piColonnes == nullptr) return;
  for (IInfoRubrique* pi = piColonnes->piEnumRubriqueOUT(1); pi != nullptr; pi = piColonnes->piEnumRubriqueOUT(0)) {
    CItemData* pclVue = pclGetItemData(pi->pszGetNomRubrique());
    if (pclVue != nullptr) __xAddItemDataInList(pclVue, pi);
  }
  // A grouped column is found by its table and its name: by its name alone,
  // GROUP BY k1.m, k2.m would group twice by k1.m (the source lists both
  // under the name m), and take a selected k1.m for k2.m's item.
  for (IInfoRubrique* pi = piColonnes->piEnumRubriqueGroupe(1); pi != nullptr;
       pi = piColonnes->piEnumRubriqueGroupe(0)) {
    STGroupItem st;
    const wchar_t* pszTable = s_pszTableDeLaColonne(pi);
    if (m_pclSource != nullptr && pszTable != nullptr)
      st.pclSource = m_pclSource->vpclQuery_GetItemData(pszTable, pi->pszGetNomRubriqueOriginale(), kGROUPE_NIVEAU);
    if (m_pclSource != nullptr && st.pclSource == nullptr)
      st.pclSource = m_pclSource->vpclQuery_GetItemData(nullptr, pi->pszGetNomRubrique(), kGROUPE_NIVEAU);
    st.pclVue = pszTable != nullptr ? __pclItemDeLaColonne(pszTable, pi->pszGetNomRubriqueOriginale()) : nullptr;
    if (st.pclVue == nullptr) {
      st.pclVue = pclGetItemData(pi->pszGetNomRubrique());
      if (st.pclVue != nullptr && pszTable != nullptr &&
          __bColonneDUneAutreTable(st.pclVue, pszTable, pi->pszGetNomRubriqueOriginale()))
        st.pclVue = nullptr;
    }
    if (st.pclSource != nullptr) st.pclSource->AddRef();
    if (st.pclVue != nullptr) st.pclVue->AddRef();
    m_tabGroupes.push_back(st);
  }
  for (IInfoRubrique* pi = piColonnes->piEnumRubriqueHaving(1); pi != nullptr;
       pi = piColonnes->piEnumRubriqueHaving(0)) {
    // Held already: by the item that is that column, else by the item of
    // its name unless that one is another table's column of its name (the
    // table manager kept room for these by the same rule).
    const wchar_t* pszTable = s_pszTableDeLaColonne(pi);
    bool bTenue = pszTable != nullptr && __pclItemDeLaColonne(pszTable, pi->pszGetNomRubriqueOriginale()) != nullptr;
    if (!bTenue) {
      CItemData* pclNomme = pclGetItemData(pi->pszGetNomRubrique());
      bTenue = pclNomme != nullptr &&
               (pszTable == nullptr || !__bColonneDUneAutreTable(pclNomme, pszTable, pi->pszGetNomRubriqueOriginale()));
    }
    if (!bTenue) __xAddHavingItem(pi);
  }
  // A grouped column that is not selected but that HAVING reads takes the
  // group's value in the hidden item just made for it (a connection, not
  // one of the description's items).
  std::size_t nGroupe = 0;
  for (IInfoRubrique* pi = piColonnes->piEnumRubriqueGroupe(1); pi != nullptr && nGroupe < m_tabGroupes.size();
       pi = piColonnes->piEnumRubriqueGroupe(0), ++nGroupe) {
    STGroupItem& st = m_tabGroupes[nGroupe];
    if (st.pclVue != nullptr) continue;
    const wchar_t* pszTable = s_pszTableDeLaColonne(pi);
    st.pclVue = pszTable != nullptr ? __pclItemDeLaColonne(pszTable, pi->pszGetNomRubriqueOriginale())
                                    : vpclQuery_GetItemData(nullptr, pi->pszGetNomRubrique(), 0);
    if (st.pclVue != nullptr) st.pclVue->AddRef();
  }
  u32 nMoyennes = 0;
  u32 nVarDev = 0;
  for (const STItemConnection& st : m_tabConnexions) {
    if (st.eKind == kAGG_AVG) ++nMoyennes;
    if (bVarDev(st.eKind)) ++nVarDev;
  }
  m_tabCompteurs.assign(nMoyennes, {});
  m_tabVarDev.assign(nVarDev, {});
}

void CSnapShotQuery::__xAddItemDataInList(CItemData* pclVue, IInfoRubrique* piColonne) {
  STItemConnection st;
  st.pclVue = pclVue;
  pclVue->AddRef();
  if (piColonne->eGetTypeRubrique() != IInfoRubrique::kRUBRIQUE_AGREGAT) {
    if (const wchar_t* pszTable = s_pszTableDeLaColonne(piColonne)) {
      const wchar_t* pszColonne = piColonne->pszGetNomRubriqueOriginale();
      st.sTable = pszTable;
      st.sColonne = pszColonne != nullptr ? pszColonne : L"";
    }
    const wchar_t* pszAlias = piColonne->vpszGetNomAlias();
    CItemData* pclSource = nullptr;
    if (m_pclSource != nullptr && pszAlias != nullptr && *pszAlias != 0) pclSource = m_pclSource->pclGetItemData(pszAlias);
    // A table's column reads that table's column of the source: by its name
    // alone, k2.m's hidden item would take k1.m's values (the source lists
    // both under m).
    if (m_pclSource != nullptr && pclSource == nullptr && !st.sTable.empty())
      pclSource = m_pclSource->vpclQuery_GetItemData(st.sTable.c_str(), st.sColonne.c_str(), kGROUPE_NIVEAU);
    if (m_pclSource != nullptr && pclSource == nullptr)
      pclSource = m_pclSource->pclGetItemData(piColonne->pszGetNomRubrique());
    st.pclSource = pclSource;
    const int n = piColonne->nGetIndice();
    st.nIndice = n > 0 ? n - 1 : -1;
  } else {
    IInfoRubrique* piAgregat = piColonne->piGetColonneAgregat();
    st.eKind = piAgregat != nullptr ? static_cast<u32>(piAgregat->eGetOpExpression()) : kAGG_COUNT;
    const wchar_t* pszInterne = piAgregat != nullptr ? piAgregat->pszGetAliasColInterne() : nullptr;
    if (m_pclSource != nullptr && pszInterne != nullptr && *pszInterne != 0)
      st.pclSource = m_pclSource->pclGetItemData(pszInterne);
    const int n = piAgregat != nullptr ? piAgregat->nGetIndice() : -1;
    st.nIndice = n > 0 ? n - 1 : -1;
    m_bAgregat = true;
    st.bDistinct = piColonne->eGetOption() == 0 && st.eKind != kAGG_MIN && st.eKind != kAGG_MAX &&
                   st.eKind != kAGG_EVERY;
    if (st.eKind == kAGG_STRING_AGG) {
      const CAny* pclSep = piAgregat != nullptr ? piAgregat->pclGetStringAggParameter() : nullptr;
      CAny cl;
      if (pclSep != nullptr) {
        cl = *pclSep;
      } else {
        cl.__SetType(19);
        cl.SetFlags(0);
        cl.SetNull(true);
      }
      m_tabSeparateurs.push_back(cl);
    }
  }
  if (st.pclSource != nullptr) {
    st.pclSource->AddRef();
    if (st.pclSource->pclGetItem() != nullptr && pclVue->pclGetItem() != nullptr)
      pclVue->pclGetItem()->m_sLegende = st.pclSource->pclGetItem()->m_sLegende;
  }
  m_tabConnexions.push_back(st);
}

void CSnapShotQuery::__xAddHavingItem(IInfoRubrique* piColonne) {
  CTableDesc* pclDesc = pclGetTableDesc();
  if (pclDesc == nullptr) return;
  // After the last item of the description.
  u32 nOffset = 0;
  for (const CItem* pcl : pclDesc->tabGetItems())
    if (!pcl->bComposedKey()) nOffset = std::max(nOffset, pcl->m_nOffset + pcl->nGetTailleDisque());
  const bool bAgregat = piColonne->eGetTypeRubrique() == IInfoRubrique::kRUBRIQUE_AGREGAT;
  const wchar_t* pszSource =
      bAgregat ? pszGetName() : (m_pclSource != nullptr ? m_pclSource->pszGetName() : piColonne->pszGetNomFichier());
  const wchar_t* pszOrigine = bAgregat ? piColonne->pszGetNomRubrique() : piColonne->pszGetNomRubriqueOriginale();
  const u16 eType = static_cast<u16>(piColonne->eGetTypeQB(m_pclSource));
  const u32 nTaille = static_cast<u32>(piColonne->nGetTaillePhysique(m_pclSource));
  // The description of a grouping view keeps room for these values after
  // its items: a value that would not fit is refused, never written past
  // the records.
  if (nTaille == 0 || nOffset + nTaille > pclDesc->nGetDiskRecordSize())
    xThrowError(kSOURCE, kGR_CALCUL + 2, kQB_ERREUR_GPF);
  const int nIndice = static_cast<int>(pclDesc->tabGetItems().size());
  // The items of a description have names of their own (a move to disk
  // copies the records and binds the item values by name): the column of a
  // name already there (k2.m beside k1.m) is named by its table too.
  std::wstring sNom = piColonne->pszGetNomRubrique() != nullptr ? piColonne->pszGetNomRubrique() : L"";
  const wchar_t* pszTable = s_pszTableDeLaColonne(piColonne);
  if (pszTable != nullptr && pclDesc->pclGetItem(sNom.c_str()) != nullptr) {
    const std::wstring sQualifie = std::wstring(pszTable) + L"." + sNom;
    sNom = sQualifie;
    for (int i = 1; pclDesc->pclGetItem(sNom.c_str()) != nullptr; ++i) sNom = sQualifie + L"_" + std::to_wstring(i);
  }
  auto* pclItem = new CItem(sNom.c_str(), pszSource != nullptr ? pszSource : L"",
                            pszOrigine != nullptr ? pszOrigine : L"", -1, nIndice, nIndice, -1, 1, nTaille, nOffset,
                            eType, "");
  if (eType == kGQ_DECIMAL) {
    int nEntiers = 32;
    int nDecimales = 6;
    piColonne->GetIntegerAndDecimalPart(m_pclSource, &nEntiers, &nDecimales);
    pclItem->m_nChiffresEntiers = static_cast<u32>(nEntiers);
    pclItem->SetDecimalPart(nDecimales);
  }
  if (pclItem->m_nType == kGS_UNICODE || pclItem->m_nType == kGS_MEMO_UNICODE) {
    const wchar_t* psz = piColonne->pszGetUnicodeLocale(m_pclSource);
    if (psz != nullptr) pclItem->SetUnicodeLocale(psz);
  }
  // Not one of the stored items: the records already made keep their
  // layout (their count of null flags included); its value lives in the
  // room reserved for it.
  pclItem->m_wContenu = static_cast<u16>(pclItem->m_wContenu | CItem::kCONTENU_NON_STOCKE);
  pclDesc->pclAddItem(pclItem);
  auto* pclVue = new CItemData(this, pclItem);
  pclVue->AddRef();
  try {
    __xAddItemDataInList(pclVue, piColonne);
  } catch (...) {
    pclVue->dwRelease();
    throw;
  }
  pclVue->dwRelease();  // the connection's reference stays
}

void CSnapShotQuery::SetHaving(IExpEvaluable* piCondition) {
  if (m_piHaving != nullptr) m_piHaving->dwRelease();
  m_piHaving = piCondition;
}

// ---- Reading.

bool CSnapShotQuery::bDirectRead() const {
  if (m_piHaving != nullptr || m_bAgregat || !m_tabGroupes.empty()) return false;
  if (bFlag(kF_DISTINCT) || bFlag(kF_SANS_DOUBLONS)) return false;
  return m_ePartOption == 0 || __bTopBottomDirect();
}

void CSnapShotQuery::_vxInitDistinctRecord() {
  if (!m_tabGroupes.empty()) return;
  CSnapShot::_vxInitDistinctRecord();
}

void CSnapShotQuery::xHLitxxx(const wchar_t* pszItem, int eDirection, i64 nNombre, u64 nOptions) {
  if (!bFillTerminated()) vxWaitUntilFillTerminated();
  CSnapShot::xHLitxxx(pszItem, eDirection, nNombre, nOptions);
}

const wchar_t* CSnapShotQuery::s_pszTableDeLaColonne(IInfoRubrique* pi) {
  if (pi->eGetTypeRubrique() != IInfoRubrique::kRUBRIQUE_NORMALE) return nullptr;
  const wchar_t* psz = pi->pszGetNomFichier();
  const wchar_t* pszColonne = pi->pszGetNomRubriqueOriginale();
  return psz != nullptr && *psz != 0 && pszColonne != nullptr && *pszColonne != 0 ? psz : nullptr;
}

CItemData* CSnapShotQuery::__pclItemDeLaColonne(const wchar_t* pszTable, const wchar_t* pszColonne) const {
  const CNomCompare clTable(pszTable);
  const CNomCompare clColonne(pszColonne);
  for (const STItemConnection& st : m_tabConnexions) {
    if (st.eKind == kAGG_COLONNE && st.pclVue != nullptr && !st.sTable.empty() &&
        CNomCompare(st.sTable.c_str()).sv() == clTable.sv() && CNomCompare(st.sColonne.c_str()).sv() == clColonne.sv())
      return st.pclVue;
  }
  return nullptr;
}

bool CSnapShotQuery::__bColonneDUneAutreTable(const CItemData* pclVue, const wchar_t* pszTable,
                                              const wchar_t* pszColonne) const {
  for (const STItemConnection& st : m_tabConnexions) {
    if (st.pclVue != pclVue) continue;
    return st.eKind == kAGG_COLONNE && !st.sTable.empty() &&
           CNomCompare(st.sTable.c_str()).sv() != CNomCompare(pszTable).sv() &&
           CNomCompare(st.sColonne.c_str()).sv() == CNomCompare(pszColonne).sv();
  }
  return false;
}

CItemData* CSnapShotQuery::vpclQuery_GetItemData(const wchar_t* pszTable, const wchar_t* pszItem, int nNiveau) const {
  // HAVING's column of a table: the item that is that table's column (the
  // grouped one, or its hidden item), two tables' columns of one name each
  // their own. Only HAVING asks so: WHERE's correlated reads through the
  // view want the source's current row.
  if (nNiveau == IDataAccessSqlOp::kNIVEAU_COLONNE_DE_LA_VUE) {
    if (pszTable != nullptr && *pszTable != 0 && pszItem != nullptr)
      if (CItemData* pcl = __pclItemDeLaColonne(pszTable, pszItem)) return pcl;
    nNiveau = 0;
  }
  if (pszTable == nullptr || *pszTable == 0 || bGroupeMemeNom(pszTable, pszGetAliasNameInQuery())) {
    for (const STItemConnection& st : m_tabConnexions)
      if (st.pclVue != nullptr && bGroupeMemeNom(st.pclVue->pszGetName(), pszItem)) return st.pclVue;
    return nullptr;
  }
  if (nNiveau == 1 || nNiveau == 3 || m_pclSource == nullptr) return nullptr;
  return m_pclSource->vpclQuery_GetItemData(pszTable, pszItem, nNiveau == 0 ? 1 : nNiveau);
}

void CSnapShotQuery::vxSetTableDesc(CTableDesc* pclNouvelle) {
  CSnapShot::vxSetTableDesc(pclNouvelle);
  const auto Relie = [this](CItemData*& pcl) {
    if (pcl == nullptr) return;
    CItemData* pclNouveau = pclGetItemData(pcl->pszGetName());
    if (pclNouveau == nullptr || pclNouveau == pcl) return;
    pclNouveau->AddRef();
    pcl->dwRelease();
    pcl = pclNouveau;
  };
  for (STItemConnection& st : m_tabConnexions) Relie(st.pclVue);
  for (STGroupItem& st : m_tabGroupes) Relie(st.pclVue);
  m_tabRoutes.clear();
}

void CSnapShotQuery::vxInitAfterCopy(const CSnapShot* pcl) {
  CSnapShot::vxInitAfterCopy(pcl);
  const auto* pclAutre = dynamic_cast<const CSnapShotQuery*>(pcl);
  if (pclAutre == nullptr || pclAutre == this) return;
  __ReleaseConnections();
  for (const STItemConnection& stAutre : pclAutre->m_tabConnexions) {
    STItemConnection st = stAutre;
    st.pclVue = stAutre.pclVue != nullptr ? pclGetItemData(stAutre.pclVue->pszGetName()) : nullptr;
    if (st.pclVue != nullptr) st.pclVue->AddRef();
    if (st.pclSource != nullptr) st.pclSource->AddRef();
    m_tabConnexions.push_back(st);
  }
  m_bAgregat = pclAutre->m_bAgregat;
  m_tabSeparateurs = pclAutre->m_tabSeparateurs;
  m_tabRoutes.clear();
}

// ---- Explanation.

INoeudXML* CSnapShotQuery::_vExplainHaving(INoeudXML* piNoeud) {
  if (piNoeud == nullptr) return nullptr;
  if (m_piHaving != nullptr) {
    if (INoeudXML* pi = piNoeud->vpiAjouteFils("plan", nullptr)) {
      pi->vbSetAttribut("type", "filter");
      CXYString<wchar_t> sTexte;
      if (!m_piHaving->vbGetSQL(&sTexte)) sTexte = CXYString<wchar_t>(L"");
      pi->vbSetAttribut("filter", CWString_To_UTF8(sTexte).pszGet());
      return pi;
    }
  }
  piNoeud->vAddRef();
  return piNoeud;
}

INoeudXML* CSnapShotQuery::__vExplainAgg(INoeudXML* piNoeud) {
  if (piNoeud == nullptr) return nullptr;
  if (m_bAgregat) {
    if (INoeudXML* pi = piNoeud->vpiAjouteFils("plan", nullptr)) {
      pi->vbSetAttribut("type", "aggregate");
      return pi;
    }
  }
  piNoeud->vAddRef();
  return piNoeud;
}

// ---- Copies for another context.

CTableAccess* CSnapShotQuery::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies,
                                               ICopyContextInfo* piInfo, u32 nOptions) const {
  return s_pclCopie(this, pclContexte, pclCopies, piInfo, nOptions);
}

void CSnapShotQuery::vxCopyContext(CContext* pclContexte, const CSnapShot* pclOriginal, CHashTableBounce* pclCopies,
                                   ICopyContextInfo* piInfo, u32 nOptions) {
  CSnapShot::vxCopyContext(pclContexte, pclOriginal, pclCopies, piInfo, nOptions);
  const auto* pclAutre = dynamic_cast<const CSnapShotQuery*>(pclOriginal);
  if (pclAutre == nullptr) return;
  // An item value of the view: the copy's of that name; of the source: the
  // copy already made of it, else the copied source's of that name.
  const auto Vue = [this](CItemData* pcl) -> CItemData* {
    CItemData* pclCopie = pcl != nullptr ? pclGetItemData(pcl->pszGetName()) : nullptr;
    if (pclCopie != nullptr) pclCopie->AddRef();
    return pclCopie;
  };
  const auto Source = [this, pclCopies](CItemData* pcl) -> CItemData* {
    if (pcl == nullptr) return nullptr;
    void* p = nullptr;
    CItemData* pclCopie = nullptr;
    if (pclCopies != nullptr && pclCopies->bGetElement(pcl, &p, nullptr)) pclCopie = static_cast<CItemData*>(p);
    if (pclCopie == nullptr && m_pclSource != nullptr) pclCopie = m_pclSource->pclGetItemData(pcl->pszGetName());
    if (pclCopie != nullptr) pclCopie->AddRef();
    return pclCopie;
  };
  for (const STItemConnection& stAutre : pclAutre->m_tabConnexions) {
    STItemConnection st = stAutre;
    st.pclVue = Vue(stAutre.pclVue);
    st.pclSource = Source(stAutre.pclSource);
    m_tabConnexions.push_back(st);
  }
  for (const STGroupItem& stAutre : pclAutre->m_tabGroupes) {
    STGroupItem st = stAutre;
    st.pclVue = Vue(stAutre.pclVue);
    st.pclSource = Source(stAutre.pclSource);
    m_tabGroupes.push_back(st);
  }
  m_bAgregat = pclAutre->m_bAgregat;
  m_tabSeparateurs = pclAutre->m_tabSeparateurs;
  m_tabCompteurs.assign(pclAutre->m_tabCompteurs.size(), {});
  m_tabVarDev.assign(pclAutre->m_tabVarDev.size(), {});
  if (pclAutre->m_piHaving != nullptr) SetHaving(__xpiCopieHaving(pclAutre->m_piHaving));
}

IExpEvaluable* CSnapShotQuery::__xpiCopieHaving(IExpEvaluable* piOriginal) {
  // The condition is compiled again from its text, for this view's
  // description: a copy that kept none would give back the groups HAVING
  // refused, so a condition without text makes the copy fail.
  CXYString<wchar_t> sTexte;
  if (!piOriginal->vbGetSQL(&sTexte) || sTexte.pszGet() == nullptr || *sTexte.pszGet() == 0)
    xThrowError(kSOURCE, kGR_CALCUL + 3, kQB_ERREUR_GPF);
  IRequeteManager* piRequetes = CQBManager::xpiGetRequeteManager();
  _CXErrorModule7 clErreur;
  IExpEvaluable* pi = nullptr;
  try {
    CTableDesc* pclDesc = pclGetTableDesc();
    pi = piRequetes->vpiGetExpression(sTexte, pclDesc, nullptr, nullptr, IRequeteManager::kOPTION_UNICODE, &clErreur);
  } catch (...) {
    CQBManager::FreeRequeteManager(piRequetes);
    throw;
  }
  CQBManager::FreeRequeteManager(piRequetes);
  if (pi == nullptr) {
    if (clErreur.nGetUserErrorCode() == 0) xThrowError(kSOURCE, kGR_CALCUL + 4, kQB_ERREUR_GPF);
    xThrowError(&clErreur, 0);
  }
  try {
    pi->xInit();
  } catch (...) {
    pi->dwRelease();
    throw;
  }
  return pi;
}

namespace {

// A whole number of the record's own form: 4 bytes (kind 8) or 8 (kind 9),
// neither composed, computed nor an array.
bool bEntierSimple(const CItem* pcl) {
  if (pcl == nullptr || pcl->bComposedKey() || pcl->bIsComputed() || pcl->nGetDimension() != 1) return false;
  return (pcl->wGetKLType() == kGT_ENTIER_32 && pcl->m_nType == 4 && pcl->nGetItemSize() == 4) ||
         (pcl->wGetKLType() == kGT_ENTIER_64 && pcl->m_nType == 5 && pcl->nGetItemSize() == 8);
}

}  // namespace

// ---- Values.

CRecord* CSnapShotQuery::__pclRecordSource(const CItemData* pcl) const {
  const CDataAccess* pclAcces = pcl->pclGetDataAccess() != nullptr ? pcl->pclGetDataAccess() : m_pclSource;
  return pclAcces != nullptr ? pclAcces->vpclGetCurrentRecord() : nullptr;
}

void CSnapShotQuery::__SansValeur(CItemData* pclVue, CRecord* pclRecord) {
  if (pclVue == nullptr || pclRecord == nullptr || pclVue->pclGetItem() == nullptr) return;
  pclRecord->vItemValueDefined(pclVue->pclGetItem(), false, pclVue->nGetItemMemoIndice());
  pclRecord->vxUndefineKeyValue(pclVue->pclGetItem());
}

void CSnapShotQuery::__PoseZero(CItemData* pclVue, CRecord* pclRecord) {
  if (pclVue == nullptr) return;
  CAny cl;
  cl.__SetType(kGT_ENTIER_64);
  const i64 n = 0;
  cl.pclGetKind()->SetValue(&n);
  cl.SetFlags(0);
  pclVue->xSetValue(pclRecord, &cl, 0, 0);
}

void CSnapShotQuery::__PoseValeur(CItemData* pclVue, CRecord* pclRecord, CAny* pclValeur) {
  if (pclValeur->bEstNull()) {
    __SansValeur(pclVue, pclRecord);
    return;
  }
  pclVue->xSetValue(pclRecord, pclValeur, 0, 0);
}

// ---- Groups.

namespace {

// The units of a Unicode key's bytes up to its first zero unit, copied (the
// bytes need not be aligned for them).
std::vector<unsigned short> UnitesCle(const u8* p, u32 n) {
  std::vector<unsigned short> tab(n / 2);
  if (!tab.empty()) std::memcpy(tab.data(), p, tab.size() * 2);
  std::size_t c = 0;
  while (c < tab.size() && tab[c] != 0) ++c;
  tab.resize(c);
  return tab;
}

// The hash of a key's text by its collator: texts it finds equal hash
// equally.
u32 dwHashCollateur(ILocale* pi, const u8* p, u32 n) {
  static const unsigned short s_wVide = 0;
  const std::vector<unsigned short> tab = UnitesCle(p, n);
  return pi->dwHash(tab.empty() ? &s_wVide : tab.data(), static_cast<int>(tab.size()));
}

bool bEgauxCollateur(ILocale* pi, const u8* pA, u32 nA, const u8* pB, u32 nB) {
  static const unsigned short s_wVide = 0;
  const std::vector<unsigned short> tabA = UnitesCle(pA, nA);
  const std::vector<unsigned short> tabB = UnitesCle(pB, nB);
  return pi->eCompareQBUTF16Len(tabA.empty() ? &s_wVide : tabA.data(), static_cast<int>(tabA.size()),
                                tabB.empty() ? &s_wVide : tabB.data(), static_cast<int>(tabB.size())) == 0;
}

// The collator of a Unicode key sorted by its language; none to be had:
// its bytes decide, as they did.
ILocale* CollateurGroupe(CItem* pclItem) {
  if (pclItem == nullptr || !pclItem->bIsKey() || pclItem->m_nType != kGS_UNICODE || !pclItem->vbUnicodeLinguistic())
    return nullptr;
  try {
    return pclItem->xpiGetCollator();
  } catch (const CXError&) {
    return nullptr;
  }
}

}  // namespace

unsigned int CSnapShotQuery::dwGroupByHashVal(const void* pKey) {
  const auto* pst = static_cast<const __CQueryGroupBy*>(pKey);
  if (pst->ppCollateurs != nullptr) return __dwGroupByHashValCollation(pst);
  u32 h = 0;
  for (u32 i = 0; i < pst->nNombre; ++i)
    if (pst->ppValeurs[i] != nullptr) h ^= dwDjb(pst->ppValeurs[i], pst->pnLongueurs[i]);
  return h;
}

int CSnapShotQuery::nGroupByCompare(const void* pA, const void* pB) {
  const auto* a = static_cast<const __CQueryGroupBy*>(pA);
  const auto* b = static_cast<const __CQueryGroupBy*>(pB);
  if (a->ppCollateurs != nullptr) return __nGroupByCompareCollation(a, b);
  if (a->nNombre != b->nNombre) return 1;
  for (u32 i = 0; i < a->nNombre; ++i) {
    if (a->pnLongueurs[i] != b->pnLongueurs[i]) return 1;
    if ((a->ppValeurs[i] == nullptr) != (b->ppValeurs[i] == nullptr)) return 1;
    if (a->ppValeurs[i] != nullptr && !bOctetsEgaux(a->ppValeurs[i], b->ppValeurs[i], a->pnLongueurs[i])) return 1;
  }
  return 0;
}

// The same, a value of a key sorted by its language by its collator.
unsigned int CSnapShotQuery::__dwGroupByHashValCollation(const __CQueryGroupBy* pst) {
  u32 h = 0;
  for (u32 i = 0; i < pst->nNombre; ++i) {
    if (pst->ppValeurs[i] == nullptr) continue;
    ILocale* pi = pst->ppCollateurs[i];
    h ^= pi != nullptr ? dwHashCollateur(pi, pst->ppValeurs[i], pst->pnLongueurs[i])
                       : dwDjb(pst->ppValeurs[i], pst->pnLongueurs[i]);
  }
  return h;
}

int CSnapShotQuery::__nGroupByCompareCollation(const __CQueryGroupBy* a, const __CQueryGroupBy* b) {
  if (a->nNombre != b->nNombre) return 1;
  for (u32 i = 0; i < a->nNombre; ++i) {
    ILocale* pi = a->ppCollateurs[i];
    if (pi == nullptr && a->pnLongueurs[i] != b->pnLongueurs[i]) return 1;
    if ((a->ppValeurs[i] == nullptr) != (b->ppValeurs[i] == nullptr)) return 1;
    if (a->ppValeurs[i] == nullptr) continue;
    if (pi != nullptr ? !bEgauxCollateur(pi, a->ppValeurs[i], a->pnLongueurs[i], b->ppValeurs[i], b->pnLongueurs[i])
                      : !bOctetsEgaux(a->ppValeurs[i], b->ppValeurs[i], a->pnLongueurs[i]))
      return 1;
  }
  return 0;
}

void CSnapShotQuery::__FreeGroupe(__CQueryGroupBy* pst) {
  if (pst == nullptr) return;
  for (u32 i = 0; pst->ppValeurs != nullptr && i < pst->nNombre; ++i) std::free(pst->ppValeurs[i]);
  std::free(pst->ppValeurs);  // the lengths live in the same block
  __FreeDistinct(&pst->tabDistinct);
  if (pst->pclTenu != nullptr) pst->pclTenu->dwRelease();
  delete pst;
}

void CSnapShotQuery::__FreeDistinct(std::vector<CHashTableBounce*>* ptab) {
  for (CHashTableBounce* pcl : *ptab) {
    if (pcl == nullptr) continue;
    unsigned int nPos = 0;
    void* pValeur = nullptr;
    void* pCle = nullptr;
    while (pcl->bParseTable(&nPos, 0, &pValeur, &pCle)) delete static_cast<STDistinctKey*>(pCle);
    delete pcl;
  }
  ptab->clear();
}

void CSnapShotQuery::__FreeHashQueryGroupBy() {
  if (m_pclGroupes != nullptr) {
    unsigned int nPos = 0;
    void* pValeur = nullptr;
    void* pCle = nullptr;
    while (m_pclGroupes->bParseTable(&nPos, 0, &pValeur, &pCle)) __FreeGroupe(static_cast<__CQueryGroupBy*>(pCle));
    delete m_pclGroupes;
    m_pclGroupes = nullptr;
  }
  __FreeDistinct(&m_tabDistinctUnique);
  if (m_pclGroupeUniqueTenu != nullptr) m_pclGroupeUniqueTenu->dwRelease();
  m_pclGroupeUniqueTenu = nullptr;
  m_nTenus = 0;
  std::free(m_pbyPool);
  m_pbyPool = nullptr;
  m_nPoolCapacite = 0;
  m_nPoolUtilise = 0;
  m_tabGroupesEntiers.clear();
  m_nGroupesEntiers = 0;
  m_eSondeEntiers = kSONDE_A_DECIDER;
  m_bSondeLue = false;
  m_pstGroupeLu = nullptr;
  m_tabPlisValeurs.clear();
}

void CSnapShotQuery::__xFillQueryGroupByWithCurrentRecord() {
  const u32 n = static_cast<u32>(m_tabGroupes.size());
  // Sized once a fill: each record sets every value of them below.
  if (m_tabSondeOctets.size() != n) {
    m_tabSondeOctets.resize(n);
    m_tabSondeValeurs.resize(n);
    m_tabSondeLongueurs.resize(n);
    // Each value's collator, the same for every record of the fill (the
    // groups kept point at them); none at all when no value has one: the
    // groups keep the bytes' road.
    m_tabSondeCollateurs.assign(n, nullptr);
    bool bCollation = false;
    for (u32 i = 0; i < n; ++i) {
      CItemData* pclSource = m_tabGroupes[i].pclSource;
      m_tabSondeCollateurs[i] = CollateurGroupe(pclSource != nullptr ? pclSource->pclGetItem() : nullptr);
      bCollation = bCollation || m_tabSondeCollateurs[i] != nullptr;
    }
    if (!bCollation) m_tabSondeCollateurs.clear();
  }
  m_stSonde.ppValeurs = m_tabSondeValeurs.data();
  m_stSonde.pnLongueurs = m_tabSondeLongueurs.data();
  m_stSonde.ppCollateurs = m_tabSondeCollateurs.empty() ? nullptr : m_tabSondeCollateurs.data();
  m_stSonde.nNombre = n;
  for (u32 i = 0; i < n; ++i) {
    // No value (a missing or a null one) until one is found.
    m_tabSondeValeurs[i] = nullptr;
    m_tabSondeLongueurs[i] = 0;
    CItemData* pclSource = m_tabGroupes[i].pclSource;
    const CItem* pclItem = pclSource != nullptr ? pclSource->pclGetItem() : nullptr;
    CRecord* pclRecord = pclSource != nullptr ? __pclRecordSource(pclSource) : nullptr;
    if (pclItem == nullptr || pclRecord == nullptr) continue;
    std::vector<u8>& tab = m_tabSondeOctets[i];
    if (m_tabGroupes[i].eConversion == 0 && bEntierSimple(pclItem)) {
      // A whole number's key is its bytes, which the dynamic value would
      // give back as they are; read with its presence in one step.
      i64 nValeur = 0;
      if (!pclRecord->xbLitEntierDefini(pclItem, &nValeur)) continue;
      const u32 nTaille = pclItem->nGetItemSize();
      tab.resize(nTaille);
      if (nTaille == 4) {
        const i32 n32 = static_cast<i32>(nValeur);
        std::memcpy(tab.data(), &n32, 4);
      } else {
        std::memcpy(tab.data(), &nValeur, 8);
      }
      m_tabSondeValeurs[i] = tab.data();
      m_tabSondeLongueurs[i] = nTaille;
      continue;
    }
    if (!pclRecord->vbItemValueDefined(pclItem)) continue;
    CAny cl;
    pclSource->vxGetValue(&cl, pclRecord, 0, static_cast<int>(m_tabGroupes[i].eConversion));
    if (cl.bEstNull()) continue;
    const void* p = nullptr;
    unsigned nTaille = 0;
    CKLBIN clCle;
    if (pclItem->bIsKey() && (pclItem->m_nType == kGS_TEXTE || pclItem->m_nType == kGS_UNICODE)) {
      // Strings group by their key's collation.
      pclItem->xCalculateKeyValueNoCast(clCle, pclSource->pclGetDataAccess(), &cl);
      p = clCle.pbyGet();
      nTaille = static_cast<unsigned>(clCle.nGetTaille());
    } else {
      pclSource->GetPtrAndSizeWithoutCast(&p, &nTaille, &cl);
    }
    tab.resize(nTaille == 0 ? 1 : nTaille);
    if (nTaille != 0 && p != nullptr) std::memcpy(tab.data(), p, nTaille);
    m_tabSondeValeurs[i] = tab.data();
    m_tabSondeLongueurs[i] = nTaille;
  }
}

CSnapShotQuery::__CQueryGroupBy* CSnapShotQuery::__xpstCopieSonde() const {
  const u32 n = m_stSonde.nNombre;
  auto* pst = new __CQueryGroupBy();
  // The pointers, then the lengths.
  void* pBloc = std::calloc(n == 0 ? 1 : n, sizeof(u8*) + sizeof(u32));
  if (pBloc == nullptr) {
    delete pst;
    throw std::bad_alloc();
  }
  pst->ppValeurs = static_cast<u8**>(pBloc);
  pst->pnLongueurs = reinterpret_cast<u32*>(static_cast<u8*>(pBloc) + sizeof(u8*) * n);
  pst->nNombre = n;
  pst->ppCollateurs = m_stSonde.ppCollateurs;
  for (u32 i = 0; i < n; ++i) {
    if (m_stSonde.ppValeurs[i] == nullptr) continue;
    const u32 nTaille = m_stSonde.pnLongueurs[i];
    auto* pby = static_cast<u8*>(std::malloc(nTaille == 0 ? 1 : nTaille));
    if (pby == nullptr) {
      __FreeGroupe(pst);
      throw std::bad_alloc();
    }
    if (nTaille != 0) std::memcpy(pby, m_stSonde.ppValeurs[i], nTaille);
    pst->ppValeurs[i] = pby;
    pst->pnLongueurs[i] = nTaille;
  }
  return pst;
}

// ---- Groups found by their whole-number values.

bool CSnapShotQuery::__bSondeEntiers() {
  if (m_eSondeEntiers != kSONDE_A_DECIDER) return m_eSondeEntiers == kSONDE_ENTIERS;
  // The probe's own road reads each such value as its bytes alone: the
  // same key, the same group, read here as a number.
  bool b = m_bPlieOctets && !m_tabGroupes.empty() && m_tabGroupes.size() <= 64;
  for (std::size_t i = 0; b && i < m_tabGroupes.size(); ++i) {
    const STGroupItem& st = m_tabGroupes[i];
    b = st.pclSource != nullptr && st.eConversion == 0 && bEntierSimple(st.pclSource->pclGetItem());
  }
  m_eSondeEntiers = b ? kSONDE_ENTIERS : kSONDE_OCTETS;
  if (b) m_tabSondeEntiers.assign(m_tabGroupes.size(), 0);
  return b;
}

u64 CSnapShotQuery::__nLitSondeEntiers() {
  const std::size_t n = m_tabGroupes.size();
  u64 nDefinis = 0;
  u64 h = 0;
  for (std::size_t i = 0; i < n; ++i) {
    CItemData* pclSource = m_tabGroupes[i].pclSource;
    const CRecord* pclRecord = __pclRecordSource(pclSource);
    i64 v = 0;
    // No record or no value: the null value, as the probe's bytes take it.
    if (pclRecord != nullptr && pclRecord->xbLitEntierDefini(pclSource->pclGetItem(), &v))
      nDefinis |= u64{1} << i;
    else
      v = 0;
    m_tabSondeEntiers[i] = v;
    h = nMelangeValeurSonde(h, v);
  }
  m_nSondeDefinis = nDefinis;
  return nMelangeFinSonde(h, nDefinis);
}

bool CSnapShotQuery::__bMemesEntiers(const __CQueryGroupBy& st) const {
  // The group's key bytes against the values read: a value null in both or
  // the same number of the item's size.
  const std::size_t n = m_tabSondeEntiers.size();
  if (st.nNombre != n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    const u8* pby = st.ppValeurs[i];
    if (((m_nSondeDefinis >> i) & 1) == 0) {
      if (pby != nullptr) return false;
      continue;
    }
    if (pby == nullptr) return false;
    i64 v = 0;
    if (st.pnLongueurs[i] == 4) {
      i32 n32 = 0;
      std::memcpy(&n32, pby, 4);
      v = n32;
    } else if (st.pnLongueurs[i] == 8) {
      std::memcpy(&v, pby, 8);
    } else {
      return false;
    }
    if (v != m_tabSondeEntiers[i]) return false;
  }
  return true;
}

// In line in both its callers: called, it costs a row as much again.
[[gnu::always_inline]] inline CSnapShotQuery::__CQueryGroupBy* CSnapShotQuery::__pstTrouveEntiers(
    u64 nMelange) const {
  if (m_tabGroupesEntiers.empty()) return nullptr;
  const std::size_t nMasque = m_tabGroupesEntiers.size() - 1;
  // At most half the places are taken: a free one ends every search.
  for (std::size_t i = static_cast<std::size_t>(nMelange) & nMasque;; i = (i + 1) & nMasque) {
    const STGroupeEntiers& st = m_tabGroupesEntiers[i];
    if (st.pst == nullptr) return nullptr;
    if (st.nMelange == nMelange && __bMemesEntiers(*st.pst)) return st.pst;
  }
}

void CSnapShotQuery::__xReserveEntiers() {
  if ((m_nGroupesEntiers + 1) * 2 <= m_tabGroupesEntiers.size()) return;
  const std::size_t nPlaces = m_tabGroupesEntiers.empty() ? 64 : m_tabGroupesEntiers.size() * 2;
  std::vector<STGroupeEntiers> tab(nPlaces);
  const std::size_t nMasque = nPlaces - 1;
  for (const STGroupeEntiers& st : m_tabGroupesEntiers) {
    if (st.pst == nullptr) continue;
    std::size_t i = static_cast<std::size_t>(st.nMelange) & nMasque;
    while (tab[i].pst != nullptr) i = (i + 1) & nMasque;
    tab[i] = st;
  }
  m_tabGroupesEntiers.swap(tab);
}

void CSnapShotQuery::__AjouteEntiers(u64 nMelange, __CQueryGroupBy* pst) {
  const std::size_t nMasque = m_tabGroupesEntiers.size() - 1;
  std::size_t i = static_cast<std::size_t>(nMelange) & nMasque;
  while (m_tabGroupesEntiers[i].pst != nullptr) i = (i + 1) & nMasque;
  m_tabGroupesEntiers[i].nMelange = nMelange;
  m_tabGroupesEntiers[i].pst = pst;
  ++m_nGroupesEntiers;
}

void CSnapShotQuery::__xCreeDistinct(std::vector<CHashTableBounce*>* ptab) const {
  for (const STItemConnection& st : m_tabConnexions) {
    if (!st.bDistinct) continue;
    auto* pcl = new CHashTableBounce(kGROUPE_SEAUX);
    pcl->SetCmp(&nDistinctItemCompare);
    pcl->SetHashVal(&dwDistinctItemHashVal);
    ptab->push_back(pcl);
  }
}

void CSnapShotQuery::__xNewSingleGroup() {
  vxHRAZ(L"*", 0, nullptr);
  CRecord* pclRecord = vpclGetCurrentRecord();
  for (u32 i = 0; i < nGetNumItemData(); ++i) __SansValeur(pclGetNItemData(i), pclRecord);
  for (const STItemConnection& st : m_tabConnexions) {
    if (st.eKind == kAGG_COUNT)
      __PoseZero(st.pclVue, pclRecord);
    else
      __SansValeur(st.pclVue, pclRecord);
  }
  for (auto& tab : m_tabCompteurs) tab.push_back(0);
  for (auto& tab : m_tabVarDev) tab.push_back(CInfoVarDev());
  __FreeDistinct(&m_tabDistinctUnique);
  __xCreeDistinct(&m_tabDistinctUnique);
  __xAjouteGroupe();
  m_llGroupeUnique = vpclGetCurrentRecord()->vllGetRecnum();
  if (m_pclGroupeUniqueTenu != nullptr) {
    m_pclGroupeUniqueTenu->dwRelease();
    m_pclGroupeUniqueTenu = nullptr;
    --m_nTenus;
  }
  m_pclGroupeUniqueTenu = __xpclTiens();
}

CRecordQB* CSnapShotQuery::__xpclTiens() {
  if (m_bSansTenue || m_nTenus >= kGROUPES_TENUS) return nullptr;
  const CRecordQB* pclCourant = pclCommeRecordQB(vpclGetCurrentRecord());
  if (pclCourant == nullptr) return nullptr;
  CRecordQB* pcl = pclCourant->vxpclGetClone(kCLONE_TENU);
  pcl->dwAddRef();
  ++m_nTenus;
  return pcl;
}

void CSnapShotQuery::__xEcritGroupeTenu(i64 llNumero, CRecordQB** ppclTenu) {
  CRecordQB* pclTenu = *ppclTenu;
  if (pclTenu == nullptr) return;
  *ppclTenu = nullptr;
  --m_nTenus;
  struct STRelache {
    CRecordQB* pcl;
    ~STRelache() { pcl->dwRelease(); }
  } stTenu{pclTenu};
  // Read, then given the held values, then written: as a group folded in
  // the table is.
  __xLitGroupe(llNumero);
  CRecordQB* pclCourant = pclCommeRecordQB(vpclGetCurrentRecord());
  if (pclCourant == nullptr) xThrowError(kSOURCE, kGR_CALCUL + 6, kQB_ERREUR_GPF);
  pclCourant->vxClone(pclTenu, kCLONE_TENU);
  __xModifieGroupe();
}

void CSnapShotQuery::__xEcritGroupesTenus() {
  m_bSansTenue = true;
  if (m_nTenus == 0) return;
  if (m_pclGroupeUniqueTenu != nullptr) __xEcritGroupeTenu(m_llGroupeUnique, &m_pclGroupeUniqueTenu);
  if (m_pclGroupes == nullptr) return;
  unsigned int nPos = 0;
  void* pValeur = nullptr;
  void* pCle = nullptr;
  while (m_nTenus > 0 && m_pclGroupes->bParseTable(&nPos, 0, &pValeur, &pCle)) {
    auto* pst = static_cast<__CQueryGroupBy*>(pCle);
    if (pst->bPlis) __EcritPlis(*pst);
    __xEcritGroupeTenu(pst->llRecNum, &pst->pclTenu);
  }
}

void CSnapShotQuery::__xAjouteGroupe() {
  if (m_nTenus == 0) {
    _xWriteMovingToDisk([this] { CTableAccess::xHAjoute(__nOptionsAjoutRemplissage()); });
    return;
  }
  try {
    CTableAccess::xHAjoute(__nOptionsAjoutRemplissage());
    return;
  } catch (const CXError& e) {
    if (e.nGetUserErrorCode() != kMEMOIRE_EPUISEE || !_bViewMayBeTransferredToDisk()) throw;
  }
  // The memory ran out (nothing added): the move to disk copies the
  // table's records, so the held groups are written into them first; the
  // new group's record waits aside meanwhile.
  const CRecordQB* pclCourant = pclCommeRecordQB(vpclGetCurrentRecord());
  if (pclCourant == nullptr) xThrowError(kSOURCE, kGR_CALCUL + 7, kQB_ERREUR_GPF);
  CRecordQB* pclNouveau = pclCourant->vxpclGetClone(kCLONE_TENU);
  pclNouveau->dwAddRef();
  struct STRelache {
    CRecordQB* pcl;
    ~STRelache() { pcl->dwRelease(); }
  } stNouveau{pclNouveau};
  __xEcritGroupesTenus();
  CRecordQB* pclCible = pclCommeRecordQB(vpclGetCurrentRecord());
  if (pclCible == nullptr) xThrowError(kSOURCE, kGR_CALCUL + 7, kQB_ERREUR_GPF);
  pclCible->vxClone(pclNouveau, kCLONE_TENU);
  _xWriteMovingToDisk([this] { CTableAccess::xHAjoute(__nOptionsAjoutRemplissage()); });
}

void CSnapShotQuery::vxInitGroup() {
  __FreeHashQueryGroupBy();
  m_tabRoutes.clear();
  m_llGroupeUnique = -1;
  m_bSansTenue = false;
  for (auto& tab : m_tabCompteurs) tab.clear();
  for (auto& tab : m_tabVarDev) tab.clear();
  // A count-only fill writes its one record itself.
  if (!m_bAgregat || !m_tabGroupes.empty() || bFlag(kF_COMPTE_SEUL)) return;
  const wchar_t* pszNom = pszGetName();
  const std::size_t nPrefixe = std::wcslen(kGROUPE_MEMBRE_UNION);
  if (pszNom != nullptr && std::wcsncmp(pszNom, kGROUPE_MEMBRE_UNION, nPrefixe) == 0) return;
  __xNewSingleGroup();
}

void CSnapShotQuery::__xLitGroupe(i64 llNumero) {
  CTableAccess::xHLit(llNumero, 0, 0, false);
  // The read fills the access's own record; while the fill runs, the fold
  // works on the fill's record, which must then hold this group and its
  // number, else another group's values would be folded and written.
  CRecord* pclRemplissage = pclGetFillRecord();
  if (pclRemplissage == nullptr) return;
  CRecordQB* pclQB = pclCommeRecordQB(pclRemplissage);
  if (pclQB == nullptr) xThrowError(kSOURCE, kGR_CALCUL + 5, kQB_ERREUR_GPF);
  pclQB->vxClone(CDataAccess::vpclGetCurrentRecord(), CRecordQB::kCLONE_MEMOS | CRecordQB::kCLONE_POSITION |
                                                          CRecordQB::kCLONE_DONNEES);
}

void CSnapShotQuery::__xPositionOnGroupRecord(bool* pbNouveau, std::vector<CHashTableBounce*>** pptabDistinct,
                                              CRecord** ppclGroupe, bool* pbTenu) {
  *pptabDistinct = nullptr;
  *pbTenu = false;
  m_pstGroupeLu = nullptr;
  const bool bSondeLue = m_bSondeLue;
  m_bSondeLue = false;
  if (m_tabGroupes.empty()) {
    *pbNouveau = m_llGroupeUnique == -1;
    // The group made before the fill is read again, as a found group is.
    if (*pbNouveau)
      __xNewSingleGroup();
    else if (m_pclGroupeUniqueTenu == nullptr)
      __xLitGroupe(m_llGroupeUnique);
    *pptabDistinct = &m_tabDistinctUnique;
    *pbTenu = m_pclGroupeUniqueTenu != nullptr;
    *ppclGroupe = *pbTenu ? static_cast<CRecord*>(m_pclGroupeUniqueTenu) : vpclGetCurrentRecord();
    return;
  }
  if (m_pclGroupes == nullptr) {
    m_pclGroupes = new CHashTableBounce(kGROUPE_SEAUX);
    m_pclGroupes->SetCmp(&nGroupByCompare);
    m_pclGroupes->SetHashVal(&dwGroupByHashVal);
  }
  // The source record's key is looked up in place (whole numbers by their
  // values); a new group takes a copy of it.
  const bool bEntiers =
      m_eSondeEntiers == kSONDE_ENTIERS || (m_eSondeEntiers == kSONDE_A_DECIDER && __bSondeEntiers());
  u64 nMelange = 0;
  __CQueryGroupBy* pstGroupe = nullptr;
  if (bEntiers && bSondeLue) {
    // Read and looked up by this very row's own road (__bPlieLigneEntiers).
    nMelange = m_nMelangeLu;
    pstGroupe = m_pstSondeLue;
  } else if (bEntiers) {
    nMelange = __nLitSondeEntiers();
    pstGroupe = __pstTrouveEntiers(nMelange);
  } else {
    __xFillQueryGroupByWithCurrentRecord();
    void* pValeur = nullptr;
    void* pCle = nullptr;
    if (m_pclGroupes->bGetElement(&m_stSonde, &pValeur, &pCle)) pstGroupe = static_cast<__CQueryGroupBy*>(pCle);
  }
  if (pstGroupe != nullptr) {
    m_pstGroupeLu = pstGroupe;
    *pbNouveau = false;
    *pptabDistinct = &pstGroupe->tabDistinct;
    if (pstGroupe->pclTenu != nullptr) {
      *pbTenu = true;
      *ppclGroupe = pstGroupe->pclTenu;
      return;
    }
    __xLitGroupe(pstGroupe->llRecNum);
    *ppclGroupe = vpclGetCurrentRecord();
    return;
  }
  if (bEntiers) __xFillQueryGroupByWithCurrentRecord();
  __CQueryGroupBy* pst = __xpstCopieSonde();
  try {
    *pbNouveau = true;
    vxHRAZ(L"*", 0, nullptr);
    CRecord* pclRecord = vpclGetCurrentRecord();
    for (const STItemConnection& st : m_tabConnexions) {
      if (st.eKind == kAGG_COUNT) {
        __PoseZero(st.pclVue, pclRecord);
        continue;
      }
      if (st.eKind != kAGG_COLONNE) {
        __SansValeur(st.pclVue, pclRecord);
        continue;
      }
      if (st.pclSource == nullptr || st.pclSource->pclGetItem() == nullptr) continue;
      // A valued column of the source (an entry neither grouped nor an
      // aggregate: a constant, a NULL of no type) takes its value, or its
      // null, from the group's first record, not the reset record's; so
      // does a column HAVING reads inside a grouped expression (T.a of
      // GROUP BY T.a + 1), whose expression is the group's on any record.
      if (!st.pclSource->pclGetItem()->bIsComputed()) {
        CRecord* pclSource = __pclRecordSource(st.pclSource);
        if (pclSource == nullptr || !pclSource->vbItemValueDefined(st.pclSource->pclGetItem())) {
          __SansValeur(st.pclVue, pclRecord);
          continue;
        }
        CAny cl;
        st.pclSource->vxGetValue(&cl, pclSource, 0, 0);
        __PoseValeur(st.pclVue, pclRecord, &cl);
        continue;
      }
      // A computed column of the source takes its value once per group.
      if (!st.pclSource->_xbInitColonneCalcule(false)) continue;
      CAny cl;
      st.pclSource->vxGetValue(&cl, __pclRecordSource(st.pclSource), 0, 0);
      __PoseValeur(st.pclVue, pclRecord, &cl);
    }
    for (const STGroupItem& st : m_tabGroupes) {
      if (st.pclVue == nullptr || st.pclSource == nullptr || st.pclSource->pclGetItem() == nullptr) continue;
      CRecord* pclSource = __pclRecordSource(st.pclSource);
      if (pclSource == nullptr || !pclSource->vbItemValueDefined(st.pclSource->pclGetItem())) {
        __SansValeur(st.pclVue, pclRecord);
        continue;
      }
      CAny cl;
      st.pclSource->vxGetValue(&cl, pclSource, 0, static_cast<int>(st.eConversion));
      __PoseValeur(st.pclVue, pclRecord, &cl);
    }
    for (auto& tab : m_tabCompteurs) tab.push_back(0);
    for (auto& tab : m_tabVarDev) tab.push_back(CInfoVarDev());
    __xAjouteGroupe();
    pst->llRecNum = vpclGetCurrentRecord()->vllGetRecnum();
    __xCreeDistinct(&pst->tabDistinct);
    pst->pclTenu = __xpclTiens();
    if (bEntiers) __xReserveEntiers();
    if (!m_pclGroupes->bAddElement(pst, nullptr)) throw std::bad_alloc();
    if (bEntiers) __AjouteEntiers(nMelange, pst);
  } catch (...) {
    if (pst->pclTenu != nullptr) --m_nTenus;
    __FreeGroupe(pst);
    throw;
  }
  m_pstGroupeLu = pst;
  *pptabDistinct = &pst->tabDistinct;
  *pbTenu = pst->pclTenu != nullptr;
  *ppclGroupe = *pbTenu ? static_cast<CRecord*>(pst->pclTenu) : vpclGetCurrentRecord();
}

// ---- Distinct values.

u32 CSnapShotQuery::s_dwSignature(const u8* pby, u32 nLongueur, const CItem* pclItem) {
  if (pby == nullptr || nLongueur == 0) return 0;
  const bool bMemo = pclItem != nullptr && (pclItem->m_nType == kGS_MEMO_TEXTE ||
                                            pclItem->m_nType == kGS_MEMO_BINAIRE ||
                                            pclItem->m_nType == kGS_MEMO_UNICODE);
  u32 s = 0;
  if (bMemo && nLongueur > kGS_ECHANTILLON) {
    const u32 nPas = (nLongueur / kGS_ECHANTILLON) * 4;
    for (u32 o = 0; o + 4 < nLongueur; o += nPas) {
      u32 w = 0;
      std::memcpy(&w, pby + o, 4);
      s += w;
    }
    return s;
  }
  u32 o = 0;
  for (; o + 4 <= nLongueur; o += 4) {
    u32 w = 0;
    std::memcpy(&w, pby + o, 4);
    s += w;
  }
  for (; o < nLongueur; ++o) s += pby[o];
  return s;
}

unsigned int CSnapShotQuery::dwDistinctItemHashVal(const void* pKey) {
  return static_cast<const STDistinctKey*>(pKey)->nSignature;
}

int CSnapShotQuery::nDistinctItemCompare(const void* pA, const void* pB) {
  const auto* a = static_cast<const STDistinctKey*>(pA);
  const auto* b = static_cast<const STDistinctKey*>(pB);
  if (a->nSignature != b->nSignature || a->nLongueur != b->nLongueur) return 1;
  if (a->nLongueur == 0) return 0;
  const u8* pa = a->nOffset >= 0 ? a->pclVue->m_pbyPool + a->nOffset : a->p;
  const u8* pb = b->nOffset >= 0 ? b->pclVue->m_pbyPool + b->nOffset : b->p;
  return std::memcmp(pa, pb, a->nLongueur) == 0 ? 0 : 1;
}

bool CSnapShotQuery::__xbDistinctNouveau(CHashTableBounce* pclHash, const u8* p, u32 n, const CItem* pclItem) {
  STDistinctKey stCherche;
  stCherche.pclVue = this;
  stCherche.p = p;
  stCherche.nLongueur = n;
  stCherche.nSignature = s_dwSignature(p, n, pclItem);
  if (pclHash->bGetElement(&stCherche, nullptr, nullptr)) return false;
  if (m_nPoolUtilise + n > m_nPoolCapacite || m_pbyPool == nullptr) {
    u32 nCapacite = m_nPoolCapacite == 0 ? (n == 0 ? 16 : 2 * n) : m_nPoolCapacite;
    while (nCapacite < m_nPoolUtilise + n) nCapacite *= 2;
    auto* pby = static_cast<u8*>(std::realloc(m_pbyPool, nCapacite));
    if (pby == nullptr) throw std::bad_alloc();
    m_pbyPool = pby;
    m_nPoolCapacite = nCapacite;
  }
  if (n != 0) std::memcpy(m_pbyPool + m_nPoolUtilise, p, n);
  auto* pst = new STDistinctKey(stCherche);
  pst->p = nullptr;
  pst->nOffset = static_cast<i32>(m_nPoolUtilise);
  m_nPoolUtilise += n;
  if (!pclHash->bAddElement(pst, nullptr)) {
    delete pst;
    throw std::bad_alloc();
  }
  return true;
}

// ---- Folding a source record into its group.

int CSnapShotQuery::__xnCompareMinMax(const CItem* pclItemVue, CAny& v, CAny& clCourant) {
  // A text orders as the view's sort orders its item, by its key in the
  // item's collation; any other value by the language's comparison.
  const bool bTexte = pclItemVue != nullptr && !pclItemVue->bComposedKey() &&
                      (pclItemVue->m_nType == CItem::TYPE_TEXTE || pclItemVue->m_nType == CItem::TYPE_UNICODE);
  if (bTexte) return CTableGeneric::xnCompareGenericKeyValue(this, pclItemVue, &v, &clCourant);
  int nOrdre = 0;
  GroupeCalcul(nCompare(v, clCourant, &nOrdre, 0));
  return nOrdre;
}

void CSnapShotQuery::__CopyRecordFromTAToSS(bool bNouveau, std::vector<CHashTableBounce*>* ptabDistinct,
                                            CRecord* pclRecord, bool bTenu, std::size_t nDepuis) {
  const i64 llNumero = pclRecord->vllGetRecnum();
  u32 nDistinct = 0;
  u32 nMoyenne = 0;
  u32 nVarDev = 0;
  u32 nSeparateur = 0;
  if (m_tabRoutes.size() != m_tabConnexions.size()) __ResoudRoutes();
  std::size_t nConnexion = 0;
  for (const STItemConnection& st : m_tabConnexions) {
    const u8 eRoute = m_tabRoutes[nConnexion++];
    // Those before nDepuis folded already, on the kept values' road (COUNT,
    // SUM and plain columns, which count no averages, spreads, separators
    // or distinct values: see __ResoudRoutes).
    if (nConnexion <= nDepuis) continue;
    if (eRoute != kROUTE_VALEUR && __bPlieEntier(st, eRoute, pclRecord)) continue;
    const u32 nMoyenneIci = st.eKind == kAGG_AVG ? nMoyenne++ : 0;
    const u32 nVarDevIci = bVarDev(st.eKind) ? nVarDev++ : 0;
    const u32 nSeparateurIci = st.eKind == kAGG_STRING_AGG ? nSeparateur++ : 0;
    const u32 nDistinctIci = st.bDistinct ? nDistinct++ : 0;
    const CItem* pclItemVue = st.pclVue != nullptr ? st.pclVue->pclGetItem() : nullptr;
    if (pclItemVue == nullptr || pclItemVue->bComposedKey() || st.eKind == kAGG_COLONNE) continue;
    // 1. The source value.
    bool bPresent = true;
    CAny v;
    v.__SetType(kGT_ENTIER_32);
    v.SetFlags(0);
    v.SetNull(true);
    const CItem* pclItemSource = st.pclSource != nullptr ? st.pclSource->pclGetItem() : nullptr;
    CRecord* pclSource = st.pclSource != nullptr ? __pclRecordSource(st.pclSource) : nullptr;
    if (st.pclSource != nullptr) {
      if (pclItemSource == nullptr || pclSource == nullptr) {
        bPresent = false;
      } else if (pclItemSource->bComposedKey() || pclItemSource->bIsComputed()) {
        st.pclSource->vxGetValue(&v, pclSource, 0, 0);
        bPresent = !v.bEstNull();
      } else {
        bPresent = pclSource->vbItemValueDefined(pclItemSource);
        st.pclSource->vxGetValue(&v, pclSource, 0, 0);
        if (!bPresent) v.SetNull(true);
      }
    }
    // 2. A DISTINCT column folds each value once.
    bool bRepete = false;
    if (st.bDistinct && bPresent && !v.bEstNull() && ptabDistinct != nullptr && nDistinctIci < ptabDistinct->size()) {
      const void* p = nullptr;
      unsigned n = 0;
      if (pclItemSource != nullptr && pclItemSource->bComposedKey())
        st.pclSource->GetPtrAndSizeWithoutCast(&p, &n, &v);
      else if (st.pclSource != nullptr)
        st.pclSource->xGetAddress(&p, &n, 0, pclSource);
      bRepete = !__xbDistinctNouveau((*ptabDistinct)[nDistinctIci], static_cast<const u8*>(p), n, pclItemSource);
    }
    // 3. By kind.
    CAny clCourant;
    st.pclVue->vxGetValue(&clCourant, pclRecord, 0, 0);
    const bool bCourantDefini = pclRecord->vbItemValueDefined(pclItemVue);
    const bool bValeur = bPresent && !bRepete && !v.bEstNull();
    switch (st.eKind) {
      case kAGG_SUM:
      case kAGG_AVG: {
        if (st.eKind == kAGG_AVG && llNumero >= 1 && nMoyenneIci < m_tabCompteurs.size()) {
          auto& tab = m_tabCompteurs[nMoyenneIci];
          if (static_cast<std::size_t>(llNumero) > tab.size()) tab.resize(static_cast<std::size_t>(llNumero), 0);
          u32& n = tab[static_cast<std::size_t>(llNumero - 1)];
          n = bNouveau ? (bValeur ? 1 : 0) : n + (bValeur ? 1 : 0);
        }
        if (!bValeur) break;
        const u16 nType = v.nGetTypeCode();
        if (nType < kGT_NUMERIQUE_MIN || nType > kGT_NUMERIQUE_MAX) GroupeCalcul(v.__nCastTo(clCourant.nGetTypeCode(), nullptr, 0));
        clCourant.SetNull(false);
        CAny clSomme;
        GroupeCalcul(nAjoute(clCourant, v, &clSomme, 0));
        // The machine's sum of two whole numbers wraps past the 8-byte
        // integers: a sum beyond them fails, never comes back of the other sign.
        long long llG = 0, llD = 0, llS = 0;
        if (clSomme.nGetTypeCode() == 9 && clCourant.nGetTypeCode() != 5 && v.nGetTypeCode() != 5 &&
            clCourant.nGetINT_64(&llG) == 0 && v.nGetINT_64(&llD) == 0 && __builtin_add_overflow(llG, llD, &llS))
          GroupeCalcul(100);
        __PoseValeur(st.pclVue, pclRecord, &clSomme);
        break;
      }
      case kAGG_MIN:
      case kAGG_MAX: {
        if (bNouveau) {
          __PoseValeur(st.pclVue, pclRecord, &v);
          break;
        }
        if (v.bEstNull() || bRepete) break;
        if (!bCourantDefini) {
          __PoseValeur(st.pclVue, pclRecord, &v);
          break;
        }
        const int nOrdre = __xnCompareMinMax(pclItemVue, v, clCourant);
        if ((st.eKind == kAGG_MIN && nOrdre < 0) || (st.eKind == kAGG_MAX && nOrdre > 0))
          __PoseValeur(st.pclVue, pclRecord, &v);
        break;
      }
      case kAGG_COUNT: {
        if (!bPresent || bRepete) break;
        long long n = 0;
        if (bCourantDefini) (void)clCourant.nGetINT_64(&n);
        ++n;
        CAny cl;
        cl.__SetType(kGT_ENTIER_64);
        cl.pclGetKind()->SetValue(&n);
        cl.SetFlags(0);
        st.pclVue->xSetValue(pclRecord, &cl, 0, 0);
        break;
      }
      case kAGG_STRING_AGG: {
        if (!bValeur) break;
        const u16 nType = v.nGetTypeCode();
        if (nType != 16 && nType != 20 && nType != 81 && nType != 110)
          GroupeCalcul(v.__nCastTo(clCourant.nGetTypeCode(), nullptr, 0));
        CAny clResultat;
        clCourant.SetNull(false);
        const bool bSansSeparateur =
            nSeparateurIci >= m_tabSeparateurs.size() || m_tabSeparateurs[nSeparateurIci].bEstNull();
        if (!bCourantDefini) {
          GroupeCalcul(nAjoute(clCourant, v, &clResultat, 0));
        } else if (bSansSeparateur) {
          // Without a separator the texts follow each other: a null one
          // would make every sum null and keep only the last text.
          GroupeCalcul(nAjoute(clCourant, v, &clResultat, 0));
        } else {
          CAny clSuite;
          const CAny& clSep = nSeparateurIci < m_tabSeparateurs.size() ? m_tabSeparateurs[nSeparateurIci] : v;
          GroupeCalcul(nAjoute(clSep, v, &clSuite, 0));
          GroupeCalcul(nAjoute(clCourant, clSuite, &clResultat, 0));
        }
        __PoseValeur(st.pclVue, pclRecord, &clResultat);
        break;
      }
      case kAGG_EVERY: {
        if (!bPresent) break;
        if (bCourantDefini) {
          const u16 nType = clCourant.nGetTypeCode();
          if (nType != kGT_BOOLEEN && nType != kGT_ENTIER_32) break;
          int n = 1;
          if (clCourant.nGetINT(&n) == 0 && n == 0) break;
        }
        CAny cl(v);
        GroupeCalcul(cl.__nCastTo(kGT_BOOLEEN, nullptr, 0));
        __PoseValeur(st.pclVue, pclRecord, &cl);
        break;
      }
      default: {
        if (!bVarDev(st.eKind) || !bPresent || nVarDevIci >= m_tabVarDev.size() || llNumero < 1) break;
        CAny cl(v);
        if (cl.bEstNull() || cl.__nCastTo(kGT_REEL_8, nullptr, 0) > kGT_CONVERSION_OK) break;
        double x = 0;
        if (cl.nGetREAL(&x) != 0) break;
        auto& tab = m_tabVarDev[nVarDevIci];
        if (static_cast<std::size_t>(llNumero) > tab.size()) tab.resize(static_cast<std::size_t>(llNumero));
        CInfoVarDev& stSomme = tab[static_cast<std::size_t>(llNumero - 1)];
        stSomme.Ajoute(x);
        break;
      }
    }
  }
  if (!bTenu) __xModifieGroupe();
}

void CSnapShotQuery::__ResoudRoutes() {
  m_tabRoutes.assign(m_tabConnexions.size(), kROUTE_VALEUR);
  m_tabPlis.clear();
  m_pclAccesLigne = nullptr;
  m_tabLecturesGroupes.clear();
  if (!m_bPlieOctets) return;
  for (std::size_t i = 0; i < m_tabConnexions.size(); ++i) {
    const STItemConnection& st = m_tabConnexions[i];
    if (st.bDistinct || st.pclVue == nullptr || !bEntierSimple(st.pclVue->pclGetItem())) continue;
    const bool bSource = st.pclSource == nullptr || bEntierSimple(st.pclSource->pclGetItem());
    if (st.eKind == kAGG_COUNT && bSource) m_tabRoutes[i] = kROUTE_COMPTE;
    if (st.eKind == kAGG_SUM && st.pclSource != nullptr && bSource) m_tabRoutes[i] = kROUTE_SOMME;
  }
  // Kept as numbers between a held group's records: GROUP BY groups whose
  // every connection is such a COUNT or SUM, or a plain column (which
  // folds nothing); no count of averages, spreads, separators or distinct
  // values runs along them.
  if (m_tabGroupes.empty()) return;
  for (std::size_t i = 0; i < m_tabConnexions.size(); ++i) {
    const STItemConnection& st = m_tabConnexions[i];
    if (m_tabRoutes[i] == kROUTE_VALEUR) {
      if (st.eKind == kAGG_COLONNE && !st.bDistinct) continue;
      m_tabPlis.clear();
      return;
    }
    STPli stPli;
    stPli.nConnexion = i;
    stPli.eRoute = m_tabRoutes[i];
    stPli.pclItemVue = st.pclVue->pclGetItem();
    stPli.b4 = stPli.pclItemVue->nGetItemSize() == 4;
    stPli.pclSource = st.pclSource;
    stPli.pclItemSource = st.pclSource != nullptr ? st.pclSource->pclGetItem() : nullptr;
    m_tabPlis.push_back(stPli);
  }
  // One access holding every value a row reads (a grouping of one table's
  // columns): its record is asked for once a row.
  if (m_tabPlis.empty() || m_tabPlis.size() > kPLIS_LIGNE) return;
  const auto pclAcces = [this](const CItemData* pcl) -> const CDataAccess* {
    return pcl->pclGetDataAccess() != nullptr ? pcl->pclGetDataAccess() : m_pclSource;
  };
  const CDataAccess* pclLigne = nullptr;
  const auto bMeme = [&](const CItemData* pcl) {
    if (pcl == nullptr || pcl->pclGetItem() == nullptr) return false;
    const CDataAccess* pclIci = pclAcces(pcl);
    if (pclLigne == nullptr) pclLigne = pclIci;
    return pclIci != nullptr && pclIci == pclLigne;
  };
  for (const STGroupItem& st : m_tabGroupes)
    if (!bMeme(st.pclSource)) return;
  for (const STPli& st : m_tabPlis)
    if (st.pclSource != nullptr && !bMeme(st.pclSource)) return;
  // Their reads planned once a fill: the items stay the same through it.
  m_tabLecturesGroupes.resize(m_tabGroupes.size());
  for (std::size_t i = 0; i < m_tabGroupes.size(); ++i)
    CRecordQB::s_PrepareLectureEntier(m_tabGroupes[i].pclSource->pclGetItem(), &m_tabLecturesGroupes[i]);
  for (STPli& st : m_tabPlis)
    if (st.pclItemSource != nullptr) CRecordQB::s_PrepareLectureEntier(st.pclItemSource, &st.stLecture);
  m_pclAccesLigne = pclLigne;
}

bool CSnapShotQuery::__bPlieLigneEntiers() {
  // A file record (a memory one is one too) reads its whole numbers by
  // its own final steps, called without the table of its class.
  const CRecordQB* pclLu = pclCommeRecordQB(pclRecordCourantDe(m_pclAccesLigne));
  if (pclLu == nullptr) return false;
  // The probe's values and mix, as __nLitSondeEntiers reads them.
  const std::size_t nGroupes = m_tabGroupes.size();
  if (m_tabLecturesGroupes.size() != nGroupes) return false;
  u64 nDefinis = 0;
  u64 h = 0;
  for (std::size_t i = 0; i < nGroupes; ++i) {
    i64 v = 0;
    if (pclLu->xbLitEntierPrevu(m_tabLecturesGroupes[i], &v))
      nDefinis |= u64{1} << i;
    else
      v = 0;
    m_tabSondeEntiers[i] = v;
    h = nMelangeValeurSonde(h, v);
  }
  m_nSondeDefinis = nDefinis;
  h = nMelangeFinSonde(h, nDefinis);
  __CQueryGroupBy* pst = __pstTrouveEntiers(h);
  if (pst == nullptr || pst->pclTenu == nullptr || !pst->bPlis) {
    // The general road takes the look-up made (a new group's row, most
    // of all, is not looked up twice).
    m_bSondeLue = true;
    m_nMelangeLu = h;
    m_pstSondeLue = pst;
    return false;
  }
  // A row one of its values cannot take (out of its item's range) gives
  // the values folded before it back: the general road then folds it whole.
  i64* pn = m_tabPlisValeurs.data() + pst->nPlis;
  const std::size_t n = m_tabPlis.size();
  i64 anAvant[kPLIS_LIGNE];
  for (std::size_t i = 0; i < n; ++i) {
    const STPli& stPli = m_tabPlis[i];
    anAvant[i] = pn[i];
    i64 nValeur = 1;
    if (stPli.pclSource != nullptr) {
      // As __nPlieValeurs reads it; nothing folds from a missing value.
      const bool bPresent = stPli.eRoute == kROUTE_SOMME ? pclLu->xbLitEntierPrevu(stPli.stLecture, &nValeur)
                                                         : pclLu->bDefiniPrevu(stPli.stLecture);
      if (!bPresent) continue;
      if (stPli.eRoute == kROUTE_COMPTE) nValeur = 1;
    }
    i64 nSomme = 0;
    if (__builtin_add_overflow(pn[i], nValeur, &nSomme) || (stPli.b4 && (nSomme < INT32_MIN || nSomme > INT32_MAX))) {
      for (std::size_t j = 0; j < i; ++j) pn[j] = anAvant[j];
      return false;
    }
    pn[i] = nSomme;
  }
  m_pstGroupeLu = pst;
  return true;
}

void CSnapShotQuery::__ChargePlis(__CQueryGroupBy& st) {
  const std::size_t n = m_tabPlis.size();
  if (n == 0 || st.pclTenu == nullptr || m_tabRoutes.size() != m_tabConnexions.size()) return;
  if (st.nPlis == UINT32_MAX) {
    // Once a group, while the fill holds it.
    if (m_tabPlisValeurs.size() > UINT32_MAX - n) return;
    st.nPlis = static_cast<u32>(m_tabPlisValeurs.size());
    m_tabPlisValeurs.resize(m_tabPlisValeurs.size() + n, 0);
  }
  // Each defined: its bytes are the value the next add starts from on the
  // record's road, whichever way it reads them.
  i64* pn = m_tabPlisValeurs.data() + st.nPlis;
  for (std::size_t i = 0; i < n; ++i)
    if (!st.pclTenu->xbLitEntierDefini(m_tabPlis[i].pclItemVue, &pn[i])) return;
  st.bPlis = true;
}

std::size_t CSnapShotQuery::__nPlieValeurs(const __CQueryGroupBy& st) {
  i64* pn = m_tabPlisValeurs.data() + st.nPlis;
  const std::size_t n = m_tabPlis.size();
  for (std::size_t i = 0; i < n; ++i) {
    const STPli& stPli = m_tabPlis[i];
    i64 nValeur = 1;
    if (stPli.pclSource != nullptr) {
      const CRecord* pclSource = __pclRecordSource(stPli.pclSource);
      if (pclSource == nullptr) return i;
      // As __bPlieEntier reads it; nothing folds from a missing value.
      const bool bPresent = stPli.eRoute == kROUTE_SOMME ? pclSource->xbLitEntierDefini(stPli.pclItemSource, &nValeur)
                                                         : pclSource->vbItemValueDefined(stPli.pclItemSource);
      if (!bPresent) continue;
      if (stPli.eRoute == kROUTE_COMPTE) nValeur = 1;
    }
    // Out of the item's range the record's road takes it (and the general
    // road after it), from the values written.
    i64 nSomme = 0;
    if (__builtin_add_overflow(pn[i], nValeur, &nSomme) || (stPli.b4 && (nSomme < INT32_MIN || nSomme > INT32_MAX)))
      return i;
    pn[i] = nSomme;
  }
  return n;
}

void CSnapShotQuery::__EcritPlis(__CQueryGroupBy& st) {
  st.bPlis = false;
  if (st.pclTenu == nullptr) return;
  const i64* pn = m_tabPlisValeurs.data() + st.nPlis;
  for (std::size_t i = 0; i < m_tabPlis.size(); ++i) {
    const STPli& stPli = m_tabPlis[i];
    // The bytes, the defined bit and the key's mark, as an add writes them.
    if (stPli.b4) {
      const i32 n32 = static_cast<i32>(pn[i]);
      st.pclTenu->vxSetItemValue(stPli.pclItemVue, 0, &n32, 4, 0);
    } else {
      st.pclTenu->vxSetItemValue(stPli.pclItemVue, 0, &pn[i], 8, 0);
    }
  }
}

bool CSnapShotQuery::__bPlieEntier(const STItemConnection& st, u8 eRoute, CRecord* pclRecord) const {
  const CItem* pclItemVue = st.pclVue->pclGetItem();
  bool bPresent = true;
  i64 nValeur = 0;
  if (st.pclSource != nullptr) {
    const CItem* pclItemSource = st.pclSource->pclGetItem();
    const CRecord* pclSource = __pclRecordSource(st.pclSource);
    if (pclSource == nullptr) return false;
    // A sum's value read with its presence in one step.
    bPresent = eRoute == kROUTE_SOMME ? pclSource->xbLitEntierDefini(pclItemSource, &nValeur)
                                      : pclSource->vbItemValueDefined(pclItemSource);
  }
  // Nothing folds from a missing value, as on the other road.
  if (!bPresent) return true;
  // A count adds one to its value (none counting as 0); the sum starts from
  // the item's bytes, defined or not, as there. A sum out of the item's
  // range writes nothing and takes the other road. The view's item is no
  // memo: its bytes go as the item data writes them.
  if (eRoute == kROUTE_COMPTE) nValeur = 1;
  return pclRecord->xbAjouteEntier(pclItemVue, nValeur, eRoute == kROUTE_COMPTE);
}

void CSnapShotQuery::__xModifieGroupe() {
  // The group's record keeps its number in the data file when memory ran
  // out.
  _xWriteMovingToDisk([this] { CTableAccess::xHModifie(vpclGetCurrentRecord()->vllGetRecnum(), 0); });
}

void CSnapShotQuery::_vxReportCurrentSourceRecordInSnapShot() {
  if (!m_bAgregat && m_tabGroupes.empty()) {
    CSnapShot::_vxReportCurrentSourceRecordInSnapShot();
    return;
  }
  // A row of one table's whole numbers into a held group: its own road.
  if (m_pclAccesLigne != nullptr && m_eSondeEntiers == kSONDE_ENTIERS && m_tabRoutes.size() == m_tabConnexions.size() &&
      __bPlieLigneEntiers())
    return;
  bool bNouveau = false;
  bool bTenu = false;
  std::vector<CHashTableBounce*>* ptabDistinct = nullptr;
  CRecord* pclGroupe = nullptr;
  __xPositionOnGroupRecord(&bNouveau, &ptabDistinct, &pclGroupe, &bTenu);
  __CQueryGroupBy* pst = bTenu ? m_pstGroupeLu : nullptr;
  if (pst != nullptr && pst->bPlis) {
    // A held group's values kept as numbers: its record is written once,
    // not at each of its records.
    const std::size_t nPlis = __nPlieValeurs(*pst);
    if (nPlis == m_tabPlis.size()) return;
    __EcritPlis(*pst);
    __CopyRecordFromTAToSS(bNouveau, ptabDistinct, pclGroupe, bTenu, m_tabPlis[nPlis].nConnexion);
  } else {
    __CopyRecordFromTAToSS(bNouveau, ptabDistinct, pclGroupe, bTenu);
  }
  if (pst != nullptr) __ChargePlis(*pst);
}

// ---- The end of the fill.

i64 CSnapShotQuery::__llNbRecords() {
  if (auto* pclMemoire = dynamic_cast<CTableMemory*>(pclGetTable())) return pclMemoire->llGetRecordCount();
  // A view on disk (mode 0x4000): every record number of its file, as its
  // limits read them; its groups are averaged, kept by HAVING and made
  // distinct there too.
  return pclGetTable() != nullptr ? pclGetTable()->xllHNbEnr(this, 0x08, 0) : 0;
}

void CSnapShotQuery::CInfoVarDev::Ajoute(double x) {
  ++nNombre;
  if (!std::isfinite(x)) {
    // No spread is read from an infinite or undefined value: 0, as a NaN
    // spread gives.
    dMoyenne = dEcarts = std::numeric_limits<double>::quiet_NaN();
    return;
  }
  if (std::fabs(x) > dEchelle) {
    // A greater magnitude: the unit grows to the power of two above it, the
    // mean and the squares follow exactly (a factor of a power of two).
    int nExposant = 0;
    std::frexp(x, &nExposant);
    const double dNouvelle = std::ldexp(1.0, nExposant);
    if (dEchelle > 0) {
      const double f = dEchelle / dNouvelle;
      dMoyenne *= f;
      dEcarts *= f * f;
    }
    dEchelle = dNouvelle;
  }
  // The running mean and the sum of squared differences: no square of a
  // value is formed, and values close together lose nothing to the
  // difference of two large sums.
  const double y = dEchelle > 0 ? x / dEchelle : 0.0;  // no unit yet: every value was 0
  const double dEcart = y - dMoyenne;
  dMoyenne += dEcart / nNombre;
  dEcarts += dEcart * (y - dMoyenne);
}

bool CSnapShotQuery::s_bVarDev(u32 eKind, const CInfoVarDev& st, double* pd) {
  const double n = st.nNombre;
  if (st.nNombre == 0) return false;
  const bool bPopulation = eKind == kAGG_STDDEV_POP || eKind == kAGG_VAR_POP;
  if (st.nNombre == 1 && !bPopulation) return false;
  // The spread in the unit's square; an undefined one is 0.
  double d = st.dEcarts / (bPopulation ? n : n - 1);
  if (!(d > 0)) d = 0;
  const bool bEcart = eKind == kAGG_STDDEV || eKind == kAGG_STDDEV_POP || eKind == kAGG_STDDEV_SAMP;
  // The unit is applied last, to the root for a deviation: a variance past
  // the greatest real is infinite, its root is not.
  const double dEchelle = st.dEchelle > 0 ? st.dEchelle : 1.0;
  *pd = bEcart ? std::sqrt(d) * dEchelle : d * dEchelle * dEchelle;
  return true;
}

void CSnapShotQuery::__xCalculateAverage() {
  if (m_tabCompteurs.empty()) return;
  for (i64 n = __llNbRecords(); n >= 1; --n) {
    CTableAccess::xHLit(n, 0, 0, true);
    CRecord* pclRecord = vpclGetCurrentRecord();
    if (pclRecord == nullptr || !pclRecord->bIsActive()) continue;
    u32 nMoyenne = 0;
    for (const STItemConnection& st : m_tabConnexions) {
      if (st.eKind != kAGG_AVG) continue;
      const auto& tab = m_tabCompteurs[nMoyenne++];
      if (st.pclVue == nullptr || !pclRecord->vbItemValueDefined(st.pclVue->pclGetItem())) continue;
      const u64 nCompteur = static_cast<std::size_t>(n) <= tab.size() ? tab[static_cast<std::size_t>(n - 1)] : 0;
      if (nCompteur == 0) continue;
      CAny clSomme;
      st.pclVue->vxGetValue(&clSomme, pclRecord, 0, 0);
      CAny clCompteur;
      clCompteur.__SetType(kGT_NATUREL_64);
      clCompteur.pclGetKind()->SetValue(&nCompteur);
      clCompteur.SetFlags(0);
      CAny clMoyenne;
      GroupeCalcul(nDivise(clSomme, clCompteur, &clMoyenne, 0));
      __PoseValeur(st.pclVue, pclRecord, &clMoyenne);
    }
    CTableAccess::xHModifie(n, 0);
  }
}

void CSnapShotQuery::__xCalculateVarDev() {
  if (m_tabVarDev.empty()) return;
  for (i64 n = __llNbRecords(); n >= 1; --n) {
    CTableAccess::xHLit(n, 0, 0, true);
    CRecord* pclRecord = vpclGetCurrentRecord();
    if (pclRecord == nullptr || !pclRecord->bIsActive()) continue;
    u32 nVarDev = 0;
    for (const STItemConnection& st : m_tabConnexions) {
      if (!bVarDev(st.eKind)) continue;
      const auto& tab = m_tabVarDev[nVarDev++];
      const CInfoVarDev stSommes =
          static_cast<std::size_t>(n) <= tab.size() ? tab[static_cast<std::size_t>(n - 1)] : CInfoVarDev();
      double d = 0;
      if (!s_bVarDev(st.eKind, stSommes, &d)) {
        __SansValeur(st.pclVue, pclRecord);
        continue;
      }
      CAny cl;
      cl.__SetType(kGT_REEL_8);
      cl.pclGetKind()->SetValue(&d);
      cl.SetFlags(0);
      st.pclVue->xSetValue(pclRecord, &cl, 0, 0);
    }
    CTableAccess::xHModifie(n, 0);
  }
}

void CSnapShotQuery::__xHavingEvaluation() {
  if (m_piHaving == nullptr) return;
  bool bSupprime = false;
  bool bArret = false;
  for (i64 n = __llNbRecords(); n >= 1; --n) {
    if (m_pclThread != nullptr && m_pclThread->m_eEtat.load() == CSnapshotThread::kETAT_ARRET) {
      bArret = true;
      break;
    }
    CTableAccess::xHLit(n, 0, 0, true);
    const CRecord* pclRecord = vpclGetCurrentRecord();
    if (pclRecord == nullptr || !pclRecord->bIsActive()) continue;
    CAny cl;
    if (!m_piHaving->bEvalue(&cl)) {
      const CXError* pclErreur = m_piHaving->vpclGetEvaluationError();
      if (pclErreur != nullptr) throw CXError(*pclErreur);
      xThrowError(kSOURCE, kGR_CALCUL + 1, kQB_ERREUR_GPF);
    }
    // Only a true condition keeps its group: a null one (a comparison
    // with a null aggregate or group value) is not true.
    int nVrai = 1;
    if (cl.bEstNull() || (cl.nGetINT(&nVrai) == 0 && nVrai == 0)) {
      CTableAccess::xHSupprime(n, 0);
      bSupprime = true;
    }
  }
  if (bArret || !bSupprime) return;
  if (auto* pclMemoire = dynamic_cast<CTableMemory*>(pclGetTable())) {
    pclMemoire->xDeleteInactiveRecords(this);
    if (m_pclTri != nullptr) pclMemoire->xHTrieVue(this, m_pclTri, m_eOrdreTri);
  }
}

void CSnapShotQuery::__xDistinctGroups() {
  // The rows of groups are folded in place while the fill runs, so none
  // is held by the view's duplicate hash then (_vxInitDistinctRecord):
  // the equal rows go now, before the partial selection counts them.
  if (!bFlag(kF_DISTINCT) || (!m_bAgregat && m_tabGroupes.empty())) return;
  CDistinctRecordHash clLignes(this);
  bool bSupprime = false;
  const i64 llNb = __llNbRecords();
  for (i64 n = 1; n <= llNb; ++n) {
    if (m_pclThread != nullptr && m_pclThread->m_eEtat.load() == CSnapshotThread::kETAT_ARRET) return;
    CTableAccess::xHLit(n, 0, 0, true);
    CRecord* pclRecord = vpclGetCurrentRecord();
    if (bGetHEnDehors() || pclRecord == nullptr || !pclRecord->bIsActive()) continue;
    u32 nHash = 0;
    i64 llEgale = -1;
    if (clLignes.bDuplicate(pclRecord, &nHash, &llEgale)) {
      CTableAccess::xHSupprime(n, 0);
      bSupprime = true;
      continue;
    }
    clLignes.xAdd(pclRecord, nHash);
  }
  if (!bSupprime) return;
  if (auto* pclMemoire = dynamic_cast<CTableMemory*>(pclGetTable())) {
    pclMemoire->xDeleteInactiveRecords(this);
    if (m_pclTri != nullptr) pclMemoire->xHTrieVue(this, m_pclTri, m_eOrdreTri);
  }
}

void CSnapShotQuery::_vxTermFill(const std::wstring& sCondition, const wchar_t* pszItem, CSnapshotThread* pclThread) {
  CSnapShot::_vxTermFill(sCondition, pszItem, pclThread);
  __xEcritGroupesTenus();
  __FreeHashQueryGroupBy();
  if (m_bAgregat || !m_tabGroupes.empty()) {
    __xCalculateAverage();
    __xCalculateVarDev();
  }
  __xHavingEvaluation();
  __xDistinctGroups();
  for (auto& tab : m_tabCompteurs) tab.clear();
  for (auto& tab : m_tabVarDev) tab.clear();
}

// ---- The end.

void CSnapShotQuery::__ReleaseConnections() {
  for (STItemConnection& st : m_tabConnexions) {
    if (st.pclVue != nullptr) st.pclVue->dwRelease();
    if (st.pclSource != nullptr) st.pclSource->dwRelease();
  }
  m_tabConnexions.clear();
  m_tabRoutes.clear();
  for (STGroupItem& st : m_tabGroupes) {
    if (st.pclVue != nullptr) st.pclVue->dwRelease();
    if (st.pclSource != nullptr) st.pclSource->dwRelease();
  }
  m_tabGroupes.clear();
}

void CSnapShotQuery::_vTerminate() {
  if (bTerminated()) return;
  __ReleaseConnections();
  CSnapShot::_vTerminate();
  m_tabCompteurs.clear();
  m_tabVarDev.clear();
  m_tabSeparateurs.clear();
  SetHaving(nullptr);
  __FreeHashQueryGroupBy();
}

}  // namespace vj

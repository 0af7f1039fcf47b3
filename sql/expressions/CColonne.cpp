#include "sql/expressions/CColonne.h"

#include "sql/statements/CInfoSelect.h"

#include <algorithm>
#include <cwchar>
#include <initializer_list>
#include <iterator>

#include "include/IDataAccess.h"
#include "include/IDataAccessSqlOp.h"
#include "include/IItem.h"
#include "include/IItemData.h"
#include "include/IQBManager.h"
#include "include/IQBUtil.h"
#include "sql/expressions/CCorrecteurSql.h"
#include "sql/manager/CSQLManager.h"
#include "sql/module/CGestionErreur.h"
#include "sql/module/ErreurSQL.h"
#include "sql/module/ErrorDef28.h"
#include "sql/statements/CInfoAccesQB.h"
#include "sql/statements/CInfoFrom.h"
#include "sql/statements/ICommandeForOp.h"
#include "util/containers/CHashTableBounce.h"
#include "util/module/CRecycleurMemoire.h"
#include "util/strings/StringCompare.h"
#include "util/strings/StringLocale.h"
#include "vm/utilities/CaracteresIdentifiant.h"

namespace vj {

namespace {

// The reserved words that are quoted in generated SQL, sorted by code point.
// ET, INT and OU stand as names too, but the scanner reads them as AND,
// INTEGER and OR, whose words the grammar gives such a name: written bare,
// a column ET would be read back as a column AND.
constexpr const wchar_t* kMOTS_RESERVES[] = {
    L"ALL", L"AS", L"BEGIN", L"BIGINT", L"BLOB", L"BOTH", L"CASE", L"CHARACTER", L"CLOB", L"COLLATE", L"COMMIT",
    L"CREATE", L"CROSS", L"CURRENT_DATE", L"CURRENT_TIMESTAMP", L"CURRENT_USER", L"DECIMAL", L"DEFAULT",
    L"DISTINCT", L"DROP", L"ET", L"FROM", L"FULL", L"GRANT", L"GROUP", L"HAVING", L"IF", L"INNER", L"INT", L"JOIN",
    L"KL", L"LEADING", L"LEFT", L"LIMIT", L"NATURAL", L"NCLOB", L"NON", L"NOT", L"NTEXT", L"NULL", L"NVARCHAR",
    L"ON", L"ORDER", L"OU", L"OUTER", L"PAS", L"PERCENT", L"REFERENCES", L"RIGHT", L"ROLLBACK", L"SELECT", L"SET",
    L"SMALLINT", L"SYSDATE", L"SYSTEM_USER", L"TINYINT", L"TO", L"TRAILING", L"UNION", L"UNIQUE", L"UPDATE",
    L"USING", L"VARBINARY", L"VARCHAR", L"VARYING", L"WHEN", L"WHERE", L"WITH"};
static_assert(std::size(kMOTS_RESERVES) == 68);

// The accented letters that names take unquoted.
bool bLettreAccentuee(wchar_t c) {
  switch (c) {
    case 224: case 226: case 228: case 231: case 232: case 233: case 234: case 235:
    case 238: case 239: case 244: case 246: case 249: case 251: case 252:
      return true;
    default:
      return false;
  }
}

bool bDebutSimple(wchar_t c) {
  return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || c == L'_' || bLettreAccentuee(c);
}
bool bSuiteSimple(wchar_t c) { return bDebutSimple(c) || (c >= L'0' && c <= L'9'); }

// Whether the name is a reserved word, case ignored: a column named select
// must be quoted as surely as one named SELECT.
bool bMotReserve(const wchar_t* pszNom) {
  wchar_t szMajuscule[20];
  std::size_t n = 0;
  for (; pszNom[n] != 0; ++n) {
    if (n + 1 >= std::size(szMajuscule)) return false;  // longer than every reserved word
    const wchar_t c = pszNom[n];
    szMajuscule[n] = (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - L'a' + L'A') : c;
  }
  szMajuscule[n] = 0;
  return std::binary_search(std::begin(kMOTS_RESERVES), std::end(kMOTS_RESERVES), szMajuscule,
                            [](const wchar_t* a, const wchar_t* b) { return std::wcscmp(a, b) < 0; });
}

IQBManager* piGestionnaireCache() {
  IQBUtil* pi = CSQLManager::s_piGetQBUtil();
  IQBManager* piManager = pi != nullptr ? pi->piGetQBManager() : nullptr;
  if (piManager == nullptr) xThrowErrorSQL(11, 1, ERRSQL_INTERNE, L"no engine string cache");
  return piManager;
}

bool bSansTexte(const wchar_t* psz) { return psz == nullptr || *psz == 0; }

}  // namespace

bool bMemeNomLogique(const wchar_t* psz1, const wchar_t* psz2) {
  if (psz1 == psz2) return true;
  return STR_nCompareW(psz1 != nullptr ? psz1 : L"", psz2 != nullptr ? psz2 : L"", STRCMP_STANDARD) == 0;
}

bool CNomLogiqueAvant::operator()(const wchar_t* psz1, const wchar_t* psz2) const {
  if (psz1 == psz2) return false;
  return STR_nCompareW(psz1 != nullptr ? psz1 : L"", psz2 != nullptr ? psz2 : L"", STRCMP_STANDARD) < 0;
}

bool bNeedEscapement(const wchar_t* pszNom) {
  if (pszNom == nullptr) return true;
  if (!bDebutSimple(pszNom[0])) return true;
  for (const wchar_t* p = pszNom + 1; *p != 0; ++p) {
    if (!bSuiteSimple(*p)) return true;
  }
  return bMotReserve(pszNom);
}

// ---- Cache.

// The empty name of every column: no text of the cache, so that the
// columns named without table (most of them, until the binder names it)
// take and give back nothing under the cache's lock. One text for every
// empty name, as the cache gives one for each other text.
const wchar_t CColonne::s_szVide[1] = L"";

bool gbColonneReponsesGardees = true;

const wchar_t* CColonne::__s_pszCache(const wchar_t* psz) {
  IQBManager* piManager = piGestionnaireCache();
  if (bSansTexte(psz)) return s_szVide;
  const wchar_t* pszCache = piManager->__vpszGetStringFromCaseSensitiveCache__(psz);
  if (pszCache == nullptr) xThrowErrorSQL(11, 2, ERRSQL_INTERNE, L"no engine string cache");
  return pszCache;
}
void CColonne::__s_AddRef(const wchar_t* psz) {
  if (psz != nullptr && psz != s_szVide) piGestionnaireCache()->__vAddRefFromCaseSensitiveCache__(psz);
}
void CColonne::__s_Release(const wchar_t* psz) {
  if (psz == nullptr || psz == s_szVide) return;
  IQBUtil* pi = CSQLManager::s_piGetQBUtil();
  IQBManager* piManager = pi != nullptr ? pi->piGetQBManager() : nullptr;
  if (piManager != nullptr) piManager->__vReleaseStringFromCaseSensitiveCache__(psz);
}
void CColonne::__Remplace(const wchar_t*& pszChamp, const wchar_t* psz) {
  // The field's own text again: the case-sensitive cache would give back
  // the field's pointer with one more reference, and the release of the
  // field would take it back. The binder sets a column's table names to
  // what they already are several times a statement (about 320
  // instructions a round trip through the cache's lock).
  const wchar_t* pszTexte = psz != nullptr ? psz : L"";
  // The field's very pointer, or the empty name against an empty text,
  // answer without the comparison (a column named without table holds
  // the empty name until the binder names its table).
  if (pszChamp == pszTexte || (pszChamp == s_szVide && *pszTexte == 0)) return;
  if (pszChamp != nullptr && pszChamp != s_szVide && std::wcscmp(pszChamp, pszTexte) == 0) return;
  // The text of another of the column's names (a table named without
  // alias takes its name as alias): that name's pointer is the one the
  // cache would give, shared by a reference without its lock.
  for (const wchar_t* pszAutre : {m_pszTable, m_pszAlias, m_pszColonne}) {
    if (pszAutre != nullptr && pszAutre != pszChamp && std::wcscmp(pszAutre, pszTexte) == 0) {
      __Partage(pszChamp, pszAutre);
      return;
    }
  }
  const wchar_t* pszNouveau = __s_pszCache(psz);  // taken first: psz may be the field's own text
  if (pszNouveau != pszChamp) OublieLiaison();
  __s_Release(pszChamp);
  pszChamp = pszNouveau;
}
void CColonne::__RemplaceDuCache(const wchar_t*& pszChamp, const wchar_t* psz, const CXCachedString& sCache) {
  const wchar_t* pszCache = sCache.pszGet();
  // Only the holder's own text is known to be the cache's one copy of it:
  // what the search would give back, shared as __Remplace shares another
  // of the column's names. The empty name and every other text go the
  // search's road.
  if (psz == nullptr || psz != pszCache || *psz == 0) {
    __Remplace(pszChamp, psz);
    return;
  }
  // The empty name is no text of the holder's (which is not empty).
  if (pszChamp == pszCache ||
      (pszChamp != nullptr && pszChamp != s_szVide && std::wcscmp(pszChamp, pszCache) == 0))
    return;
  __Partage(pszChamp, pszCache);
}
void CColonne::__Partage(const wchar_t*& pszChamp, const wchar_t* pszAutre) {
  if (pszAutre != pszChamp) OublieLiaison();
  __s_AddRef(pszAutre);
  __s_Release(pszChamp);
  pszChamp = pszAutre;
}

// ---- Construction.

CColonne::CColonne(const wchar_t* pszTable, const wchar_t* pszColonne, int nIndice, const CInfoToken* pclTokenTable,
                   const CInfoToken* pclTokenColonne)
    : m_nIndice(nIndice) {
  m_clTokenTable.CopieSimple(pclTokenTable);
  m_clTokenColonne.CopieSimple(pclTokenColonne);
  m_pszTable = __s_pszCache(pszTable);
  m_pszAlias = m_pszTable;
  __s_AddRef(m_pszAlias);
  m_pszColonne = __s_pszCache(pszColonne);
  if (!bSansTexte(pszTable)) m_byFlags |= kAVEC_TABLE;
}

CColonne::CColonne(const wchar_t* pszColonne) {
  m_pszTable = __s_pszCache(L"");
  m_pszAlias = m_pszTable;
  __s_AddRef(m_pszAlias);
  m_pszColonne = __s_pszCache(pszColonne);
}

CColonne::CColonne(const CColonne& other)
    : CZList(), m_clTokenTable(other.m_clTokenTable), m_clTokenColonne(other.m_clTokenColonne),
      m_nAcces(other.m_nAcces), m_nIndice(other.m_nIndice), m_byFlags(other.m_byFlags) {
  __Partage(m_pszTable, other.m_pszTable);
  __Partage(m_pszAlias, other.m_pszAlias);
  __Partage(m_pszColonne, other.m_pszColonne);
}

void* CColonne::operator new(std::size_t nTaille) {
  return pAlloueRecycleOuTas<CColonne, kMAX_COLONNES_LIBRES>(nTaille);
}

void CColonne::operator delete(void* p, std::size_t nTaille) noexcept {
  LibereRecycleOuTas<CColonne, kMAX_COLONNES_LIBRES>(p, nTaille);
}

CColonne::~CColonne() {
  __s_Release(m_pszTable);
  __s_Release(m_pszAlias);
  __s_Release(m_pszColonne);
}

void CColonne::SetNomColonne(const wchar_t* psz) { __Remplace(m_pszColonne, psz); }
void CColonne::SetNomTable(const wchar_t* psz) { __Remplace(m_pszTable, psz); }
void CColonne::SetNomAliasTable(const wchar_t* psz) { __Remplace(m_pszAlias, psz); }
void CColonne::SetNomTable(const wchar_t* psz, const CXCachedString& sCache) {
  __RemplaceDuCache(m_pszTable, psz, sCache);
}
void CColonne::SetNomAliasTable(const wchar_t* psz, const CXCachedString& sCache) {
  __RemplaceDuCache(m_pszAlias, psz, sCache);
}
void CColonne::SetNomEtAliasTable(const wchar_t* psz) {
  __Remplace(m_pszTable, psz);
  __Remplace(m_pszAlias, psz);
}
void CColonne::SetNomTableDeAlias(const CColonne& other) {
  const wchar_t* pszAutre = other.m_pszAlias;
  // The empty name is no string of the cache: the text's road.
  if (bSansTexte(pszAutre) || pszAutre == s_szVide) {
    __Remplace(m_pszTable, pszAutre);
    return;
  }
  if (m_pszTable == pszAutre || (m_pszTable != nullptr && std::wcscmp(m_pszTable, pszAutre) == 0)) return;
  __Partage(m_pszTable, pszAutre);
}
void CColonne::CopyNomTable(const CColonne& other) { __Partage(m_pszTable, other.m_pszTable); }
void CColonne::CopyNomAliasTable(const CColonne& other) { __Partage(m_pszAlias, other.m_pszAlias); }
void CColonne::CopyNomColonne(const CColonne& other) { __Partage(m_pszColonne, other.m_pszColonne); }
void CColonne::__CopyNomTableDansAlias() { __Partage(m_pszAlias, m_pszTable); }

// ---- Text.

bool CColonne::bGetSQL(CXYString<wchar_t>* pclSortie) {
  if ((m_byFlags & kAVEC_TABLE) != 0 && !bSansTexte(m_pszTable)) {
    GetNomCompletAvecCrochet(pclSortie);
  } else {
    GetNomColonneAvecCrochet(pclSortie);
  }
  if (bJointureExterne()) {
    pclSortie->nConcat(L" (+) ", 5);
  } else {
    pclSortie->nConcat(L" ", 1);
  }
  return true;
}

void CColonne::GetNomColonneAvecCrochet(CXYString<wchar_t>* pclSortie) const {
  // A name of no text is one the statement wrote ("" or []): it is written
  // quoted as any name that needs it, never as nothing, which would read
  // back as a clause or a call short of a name.
  if ((m_byFlags & kTOUTES) != 0) {
    pclSortie->nConcat(L"*", 1);
  } else {
    AvecSeparateurEspace(m_pszColonne, pclSortie);
  }
  if (m_nIndice > 0) pclSortie->nAddPrintf(L"[%d]", m_nIndice);
}

const wchar_t* CColonne::__pszDesignationTable() const {
  if (!bSansTexte(m_pszAlias) && !bMemeNomLogique(m_pszAlias, m_pszTable)) return m_pszAlias;
  return m_pszTable;
}

void CColonne::GetNomCompletAvecCrochet(CXYString<wchar_t>* pclSortie) const {
  if (!bSansTexte(m_pszTable)) {
    AvecSeparateurEspace(__pszDesignationTable(), pclSortie);
    pclSortie->nConcat(L".", 1);
  }
  GetNomColonneAvecCrochet(pclSortie);
}

void CColonne::GetNomTableAvecCrochet(CXYString<wchar_t>* pclSortie) const {
  if (!bSansTexte(m_pszTable)) AvecSeparateurEspace(__pszDesignationTable(), pclSortie);
}

CXYString<wchar_t> CColonne::csGetNomComplet() const {
  CXYString<wchar_t> s(m_pszTable);
  s.nConcat(L".", 1);
  s.nConcat(m_pszColonne, static_cast<int>(std::wcslen(m_pszColonne)));
  return s;
}

void CColonne::AvecSeparateurEspace(const wchar_t* pszNom, CXYString<wchar_t>* pclSortie) {
  if (!bNeedEscapement(pszNom)) {
    pclSortie->nConcat(pszNom, static_cast<int>(std::wcslen(pszNom)));
    return;
  }
  pclSortie->nConcat(L"\"", 1);
  for (const wchar_t* p = pszNom != nullptr ? pszNom : L""; *p != 0; ++p) {
    pclSortie->nConcat(p, 1);
    if (*p == L'"') pclSortie->nConcat(L"\"", 1);
  }
  pclSortie->nConcat(L"\"", 1);
}

bool CColonne::bNomValide(const wchar_t* pszNom) {
  if (pszNom == nullptr) return false;
  const wchar_t c0 = pszNom[0];
  if (!(bDebutSimple(c0) || (c0 > 255 && bCaractereIdentifiantPremier(c0)))) return false;
  for (const wchar_t* p = pszNom + 1; *p != 0; ++p) {
    if (!(bSuiteSimple(*p) || (*p > 255 && bCaractereIdentifiantSuivant(*p)))) return false;
  }
  return true;
}

void CColonne::GetTokenComplet(CInfoToken* pclSortie) const {
  const CInfoToken& t = m_clTokenTable;
  if (t.nLigneDebut == 0 && t.nLigneFin == 0 && t.nColonneDebut == 0 && t.nColonneFin == 0) {
    *pclSortie = m_clTokenColonne;
    return;
  }
  pclSortie->nLigneDebut = t.nLigneDebut;
  pclSortie->nColonneDebut = t.nColonneDebut;
  pclSortie->nLigneFin = m_clTokenColonne.nLigneFin;
  pclSortie->nColonneFin = m_clTokenColonne.nColonneFin;
}

// ---- Comparison.

bool CColonne::bMemeNomComplet(const CColonne* other) const {
  if (m_nAcces >= 0 && m_nAcces == other->m_nAcces) return true;
  if (m_pszColonne != other->m_pszColonne) return false;  // one cached text per name
  if (!bSansTexte(m_pszAlias) && !bSansTexte(other->m_pszAlias)) return bMemeNomLogique(m_pszAlias, other->m_pszAlias);
  return bMemeNomLogique(m_pszTable, other->m_pszTable);
}

// ---- Typing.

IItem* CColonne::__piGetItem(IDataAccessSqlOp* piAcces) const {
  IItemData* piDonnee = nullptr;
  if (!bSansTexte(m_pszTable)) {
    piDonnee = piAcces->vpiQuery_GetItemData(m_pszAlias, m_pszColonne, 0);
    if (piDonnee == nullptr) piDonnee = piAcces->vpiQuery_GetItemData(nullptr, m_pszColonne, 0);
  } else {
    piDonnee = piAcces->piGetItemData(m_pszColonne);
  }
  return piDonnee != nullptr ? piDonnee->piGetItem() : nullptr;
}

namespace {
CInfoAccesQB* pclAcces(const ICommandeForOp* piCommande, int nAcces) {
  if (piCommande == nullptr || nAcces == -1) return nullptr;
  return const_cast<ICommandeForOp*>(piCommande)->vpclGetAccesQB(nAcces);
}
}  // namespace

CInfoAccesQB* CColonne::pclGetAccesQB(const ICommandeForOp* piCommande) const { return pclAcces(piCommande, m_nAcces); }

u32 CColonne::eGetTypeQB(ICommandeForOp* piCommande, IDataAccessSqlOp* piAcces) const {
  if (piAcces != nullptr) {
    IItem* pi = __piGetItem(piAcces);
    return pi != nullptr ? pi->eGetAnalysisType() : 0;
  }
  CInfoAccesQB* pcl = pclAcces(piCommande, m_nAcces);
  return pcl != nullptr ? pcl->eGetTypeQB() : 0;
}

IEnumerationVM* CColonne::piGetEnumerationVM(const ICommandeForOp* piCommande, IDataAccessSqlOp* piAcces) const {
  if (piAcces != nullptr) {
    IItem* pi = __piGetItem(piAcces);
    return pi != nullptr ? pi->vpiGetEnumerationVM() : nullptr;
  }
  CInfoAccesQB* pcl = pclAcces(piCommande, m_nAcces);
  return pcl != nullptr ? pcl->piGetEnumerationVM() : nullptr;
}

ICombinaisonVM* CColonne::piGetCombinaisonVM(const ICommandeForOp* piCommande, IDataAccessSqlOp* piAcces) const {
  if (piAcces != nullptr) {
    IItem* pi = __piGetItem(piAcces);
    return pi != nullptr ? pi->vpiGetCombinaisonVM() : nullptr;
  }
  CInfoAccesQB* pcl = pclAcces(piCommande, m_nAcces);
  return pcl != nullptr ? pcl->piGetCombinaisonVM() : nullptr;
}

void CColonne::GetIntegerAndDecimalPart(const ICommandeForOp* piCommande, IDataAccessSqlOp* piAcces, int* pnEntiere,
                                        int* pnDecimale) const {
  *pnEntiere = 0;
  *pnDecimale = 0;
  if (piAcces != nullptr) {
    if (IItem* pi = __piGetItem(piAcces)) {
      *pnEntiere = pi->nGetIntegerPart();
      *pnDecimale = pi->nGetDecimalPart();
    }
    return;
  }
  if (CInfoAccesQB* pcl = pclAcces(piCommande, m_nAcces)) pcl->GetIntegerAndDecimalPart(nullptr, pnEntiere, pnDecimale);
}

const wchar_t* CColonne::pszGetUnicodeLocale(const ICommandeForOp* piCommande, IDataAccess* piAcces) const {
  if (piAcces != nullptr) {
    IItem* pi = __piGetItem(piAcces);
    return pi != nullptr ? pi->pszGetUnicodeLocale() : nullptr;
  }
  CInfoAccesQB* pcl = pclAcces(piCommande, m_nAcces);
  return pcl != nullptr ? pcl->pszGetUnicodeLocale(nullptr) : nullptr;
}

unsigned CColonne::nGetTaillePhysique(IDataAccessSqlOp* piAcces) const {
  IItem* pi = piAcces != nullptr ? __piGetItem(piAcces) : nullptr;
  return pi != nullptr ? pi->nGetItemSize() : 0;
}

unsigned CColonne::nGetSize(const ICommandeForOp* piCommande) const {
  CInfoAccesQB* pcl = pclAcces(piCommande, m_nAcces);
  return pcl != nullptr ? pcl->nGetTaillePhysique() : 0;
}

const CAny* CColonne::pclGetValeurDefaut(IDataAccess* piAcces) const {
  IItem* pi = piAcces != nullptr ? __piGetItem(piAcces) : nullptr;
  return pi != nullptr ? pi->pclDefaultValue(m_nIndice) : nullptr;
}

CAny CColonne::clGetValeurDefaut(const ICommandeForOp* piCommande) const {
  CInfoAccesQB* pcl = pclAcces(piCommande, m_nAcces);
  return pcl != nullptr ? CAny(pcl->clGetValeurDefaut()) : CAny();
}

const CAny* CColonne::pclGetValeurDefaut(const ICommandeForOp* piCommande) const {
  CInfoAccesQB* pcl = pclAcces(piCommande, m_nAcces);
  return pcl != nullptr ? pcl->pclGetValeurDefaut() : nullptr;
}

u16 CColonne::wGetTypeCle(CCorrecteurSql* pclCorrecteur) const {
  return pclCorrecteur->wGetKeyType(m_pszTable, m_pszColonne);
}

// ---- Binding.

bool CColonne::__bEnregistre(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piCommande, ICommandeForOp* piContexte,
                             CInfoFrom* pclFrom, signed char bInfo, int nTable) {
  CTableauView* pclVue = pclFrom != nullptr ? pclFrom->pclGetTableauView() : nullptr;
  const bool bPrincipale = piContexte != piCommande;
  // A column of a statement two levels up or more: every statement between
  // is correlated too, run again for each row of the one that names it.
  if (bPrincipale) {
    for (ICommandeForOp* pi = piCommande->vpclGetRequetePrincipale(); pi != nullptr && pi != piContexte;
         pi = pi->vpclGetRequetePrincipale())
      pi->vSetCorrelation();
  }
  if (bPrincipale) {
    ms_bPrincipaleVue.store(true, std::memory_order_relaxed);
    m_byFlags |= kPRINCIPALE;
  } else {
    m_byFlags &= static_cast<u8>(~kPRINCIPALE);
  }
  m_nAcces = __nAjouteAcces(piCommande, bPrincipale, bPrincipale ? kTABLE_A_CHERCHER : nTable);
  if ((m_byFlags & kALIAS_SELECT) != 0) {
    pclCorrecteur->RAZResultat();
    return true;
  }
  CInfoAccesQB* pclInfo = piCommande->vpclGetAccesQB(m_nAcces);
  // The access described before by this binder from the same strings (its
  // FROM entry's name, unchanged since, and the access's own column name)
  // in the same statement: the binder promises the same answers, which the
  // access holds (the enumeration refusal, the flags of now, is asked
  // again).
  const u64 nMarque = pclInfo != nullptr && pclFrom != nullptr ? pclCorrecteur->nGetMarqueInfo() : 0;
  const bool bMarquable = nMarque != 0 && m_pszColonne == pclInfo->pszGetColonneCache() &&
                          m_pszTable == pclFrom->clGetNomCache().pszGet() && pclFrom->pclGetSource() == nullptr;
  if (bMarquable) {
    const CInfoAccesQB::STDescription& st = pclInfo->stGetDescription();
    if (st.nMarque == nMarque && st.pclFrom == pclFrom && st.nChangementsNom == pclFrom->nGetChangementsNom() &&
        st.piContexte == piContexte && (st.bEcriture || bInfo == 0) && st.pLocale == &STR_InfoLocale()) {
      const u32 eDecrit = pclInfo->eGetType();
      if ((pclCorrecteur->dwGetFlags() & CCorrecteurSql::kFLAG_REFUSE_ENUMERATION) != 0 &&
          (eDecrit == 42 || eDecrit == 43)) {
        pclCorrecteur->pclGetErreur()->bLeveErreur(76, m_clTokenColonne.stGetPosition(), m_pszTable, m_pszColonne);
        return false;
      }
      pclCorrecteur->SetResultat(eDecrit, pclInfo->piGetEnumerationVM(), pclInfo->piGetCombinaisonVM());
      if (!bPrincipale) {
        m_piLiee = piCommande;
        m_pclTableLiee = pclFrom;
      }
      return true;
    }
  }
  u32 eType = 0;
  unsigned nTaille = 0;
  int nEntiere = 0;
  int nDecimale = 0;
  CXYString<wchar_t> sLocale;
  CAny clDefaut;
  IEnumerationVM* piEnumeration = nullptr;
  ICombinaisonVM* piCombinaison = nullptr;
  // Described in the statement whose FROM entry it names (the main
  // query's for a correlated column: one of its FROM sub-queries).
  if (!pclCorrecteur->vbGetInfo(m_pszTable, pclVue, m_pszColonne, piContexte, eType, nTaille, &nEntiere, &nDecimale,
                                sLocale, &clDefaut, &piEnumeration, &piCombinaison, bInfo,
                                m_clTokenColonne.stGetPosition())) {
    return false;
  }
  if ((pclCorrecteur->dwGetFlags() & CCorrecteurSql::kFLAG_REFUSE_ENUMERATION) != 0 && (eType == 42 || eType == 43)) {
    pclCorrecteur->pclGetErreur()->bLeveErreur(76, m_clTokenColonne.stGetPosition(), m_pszTable, m_pszColonne);
    return false;
  }
  if (pclInfo != nullptr) {
    pclInfo->SetInfo(eType, nTaille, clDefaut, nEntiere, nDecimale, sLocale, piEnumeration, piCombinaison);
    if (bMarquable && pclCorrecteur->bInfoDeDescription() && pclCorrecteur->nGetMarqueInfo() == nMarque) {
      pclInfo->SetDescription(CInfoAccesQB::STDescription{nMarque, &STR_InfoLocale(), pclFrom, piContexte,
                                                          pclFrom->nGetChangementsNom(), bInfo != 0});
    }
  }
  pclCorrecteur->SetResultat(eType, piEnumeration, piCombinaison);
  if (!bPrincipale && pclFrom != nullptr) {
    m_piLiee = piCommande;
    m_pclTableLiee = pclFrom;
  }
  return true;
}

bool CColonne::bLieeDans(ICommandeForOp* piCommande, const CInfoFrom* pclFrom) const {
  if (piCommande == nullptr || pclFrom == nullptr || m_piLiee != piCommande || m_pclTableLiee != pclFrom) return false;
  if ((m_byFlags & kALIAS_SELECT) != 0 || bSansTexte(m_pszTable)) return false;
  // The way a new check would take: the entry its names find in the
  // statement itself, whose name it would take.
  ICommandeForOp* piContexte = piCommande;
  if (__pclChercheTable(piCommande, &piContexte) != pclFrom || piContexte != piCommande) return false;
  const wchar_t* pszNom = pclFrom->pszGetNom();
  return pszNom != nullptr && std::wcscmp(pszNom, m_pszTable) == 0;
}

bool CColonne::bVerifie(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piCommande, signed char bAliasRefuse,
                        signed char bInfo) {
  OublieLiaison();
  m_pclTrouveeDans = nullptr;
  CGestionErreur* pclErreur = pclCorrecteur->pclGetErreur();
  const bool bServeur = piCommande->vbExecuteOnQuillbaseServer();
  const bool bVerifieServeur = (pclCorrecteur->dwGetFlags() & CCorrecteurSql::kFLAG_VERIFIE_SERVEUR) != 0;
  const tagRECT stColonne = m_clTokenColonne.stGetPosition();

  if (!bSansTexte(m_pszTable)) {
    if (bServeur && !bVerifieServeur) {
      pclCorrecteur->RAZResultat();
      return true;
    }
    ICommandeForOp* piContexte = piCommande;
    int nTable = kTABLE_A_CHERCHER;
    CInfoFrom* pclFrom = __pclChercheTable(piCommande, &piContexte, &nTable);
    if (pclFrom == nullptr) {
      pclErreur->bLeveErreur(11, m_clTokenTable.stGetPosition(), m_pszTable);
      return false;
    }
    SetNomTable(pclFrom->pszGetNom(), pclFrom->clGetNomCache());
    const int e = pclCorrecteur->eAppartientColonne(m_pszColonne, pclFrom, piContexte, m_clTokenTable.stGetPosition(),
                                                    stColonne, static_cast<signed char>((m_byFlags & kALIAS_SELECT) != 0));
    if (e == 2) return false;
    if (e != 0) return true;
    if (!pclCorrecteur->bIndiceColonneOk(m_pszTable, m_pszColonne, m_nIndice, piCommande)) {
      return pclErreur->bLeveErreur(30, stColonne, m_nIndice, m_pszTable, m_pszColonne);
    }
    // Bound to the entry that eAppartientColonne found this very name in.
    m_pclTrouveeDans = pclFrom;
    // The alias the entry was found by is unchanged (only the table's name
    // was set): the statement's number of it stands for the access.
    return __bEnregistre(pclCorrecteur, piCommande, piContexte, pclFrom, bInfo, nTable);
  }

  ICommandeForOp* piContexte = piCommande;
  int e = pclCorrecteur->eRetrouveTable(*this, piCommande, bAliasRefuse);
  if (e == CCorrecteurSql::kALIAS_AGREGAT) {
    pclErreur->bLeveErreur(23, stColonne, m_pszColonne, m_pszTable);
    return false;
  }
  if (e == CCorrecteurSql::kAMBIGUE || e == CCorrecteurSql::kERREUR || e == CCorrecteurSql::kABSENTE || e > 6) {
    if (ICommandeForOp* piPrincipale = piCommande->vpclGetRequetePrincipale()) {
      e = pclCorrecteur->eRetrouveTable(*this, piPrincipale, bAliasRefuse);
      piContexte = piPrincipale;
      // Absent there, the statements that enclose it, level by level.
      while (e == CCorrecteurSql::kABSENTE && (piPrincipale = piPrincipale->vpclGetRequetePrincipale()) != nullptr) {
        e = pclCorrecteur->eRetrouveTable(*this, piPrincipale, bAliasRefuse);
        piContexte = piPrincipale;
      }
    }
  }
  if (bSansTexte(m_pszAlias)) {
    const wchar_t* psz = piContexte->vpszGetAliasTableFromRubrique(m_pszColonne);
    if (bSansTexte(psz)) {
      __CopyNomTableDansAlias();
    } else {
      SetNomAliasTable(psz);
    }
  }
  if (bServeur && (!bAliasRefuse || !bVerifieServeur)) {
    pclCorrecteur->RAZResultat();
    return true;
  }
  if (bAliasRefuse && e == CCorrecteurSql::kALIAS_SELECT) {
    pclErreur->bLeveErreur(38, stColonne, m_pszColonne);
    return false;
  }
  switch (e) {
    case CCorrecteurSql::kTROUVEE: {
      const int n = piContexte->vnNumTable(m_pszAlias);
      CInfoFrom* pclFrom = n >= 0 ? piContexte->vpclGetTable(n) : nullptr;
      if (pclFrom == nullptr && !pclErreur->bLeveErreur(18, stColonne, m_pszColonne)) return false;
      // A select entry of that name gave its table as the statement knows
      // it, which may be an alias (UPDATE T x SET b = b + 1): the table is
      // the FROM entry's, as for a qualified name.
      if (pclFrom != nullptr && pclFrom->pclGetSousRequete() == nullptr) {
        SetNomTable(pclFrom->pszGetNom(), pclFrom->clGetNomCache());
      }
      if (!pclCorrecteur->bIndiceColonneOk(m_pszTable, m_pszColonne, m_nIndice, piCommande)) {
        return pclErreur->bLeveErreur(30, stColonne, m_nIndice, m_pszTable, m_pszColonne);
      }
      if (pclFrom == nullptr) return true;
      // The number n of the alias, unchanged since, in this very statement:
      // the access's, which the statement would search again.
      return __bEnregistre(pclCorrecteur, piCommande, piContexte, pclFrom, bInfo,
                           piContexte == piCommande ? n : kTABLE_A_CHERCHER);
    }
    case CCorrecteurSql::kAMBIGUE:
      return true;
    case CCorrecteurSql::kERREUR:
      return false;
    case CCorrecteurSql::kABSENTE:
      pclErreur->SetInfoColonne(m_pszTable, m_pszColonne);
      return pclErreur->bLeveErreur(10, stColonne, m_pszColonne, m_pszTable);
    case CCorrecteurSql::kALIAS_SELECT:
      m_byFlags |= kALIAS_SELECT;
      return __bEnregistre(pclCorrecteur, piCommande, piContexte, nullptr, bInfo);
    default:  // 4 and unknown answers: bound without table information
      return __bEnregistre(pclCorrecteur, piCommande, piContexte, nullptr, bInfo);
  }
}

// The FROM entry the column's table names: by alias (else name) in the
// statement, else by name in the main query, whose statement *ppiContexte
// then becomes; null when neither has it.
CInfoFrom* CColonne::__pclChercheTable(ICommandeForOp* piCommande, ICommandeForOp** ppiContexte,
                                       int* pnTable) const {
  if (pnTable != nullptr) *pnTable = kTABLE_A_CHERCHER;
  const bool bParAlias = !bSansTexte(m_pszAlias);
  int n = piCommande->vnNumTable(bParAlias ? m_pszAlias : m_pszTable);
  if (n >= 0) {
    if (pnTable != nullptr && bParAlias) *pnTable = n;
    return piCommande->vpclGetTable(n);
  }
  // Else in the main query, else in the statements that enclose it, the
  // nearest first: first the name as an entry is written (its alias, or
  // its table without alias), then only the table an alias renames. T.a
  // two levels up names the outer T, not the T t1 of the statement
  // between.
  for (int nPasse = 0; nPasse < 2; ++nPasse) {
    for (ICommandeForOp* piPrincipale = piCommande->vpclGetRequetePrincipale(); piPrincipale != nullptr;
         piPrincipale = piPrincipale->vpclGetRequetePrincipale()) {
      n = nPasse == 0 ? piPrincipale->vnNumTable(m_pszTable) : piPrincipale->vnNumTableParNom(m_pszTable);
      if (n >= 0) {
        *ppiContexte = piPrincipale;
        return piPrincipale->vpclGetTable(n);
      }
    }
  }
  return nullptr;
}

bool CColonne::bVerifieTable(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piCommande) {
  if (piCommande->vbExecuteOnQuillbaseServer()) {
    pclCorrecteur->RAZResultat();
    return true;
  }
  ICommandeForOp* piContexte = piCommande;
  CInfoFrom* pclFrom = __pclChercheTable(piCommande, &piContexte);
  if (pclFrom == nullptr) {
    pclCorrecteur->pclGetErreur()->bLeveErreur(11, m_clTokenTable.stGetPosition(), m_pszTable);
    return false;
  }
  // The table is asked for by its name; the name the star was written
  // with (an alias) stays its alias.
  if (bSansTexte(m_pszAlias)) SetNomAliasTable(pclFrom->vpszGetNomFrom());
  SetNomTable(pclFrom->pszGetNom(), pclFrom->clGetNomCache());
  return pclCorrecteur->eExisteTable(m_pszTable, piContexte, m_clTokenTable.stGetPosition()) != 2;
}

// ---- Rewriting and copies.

void CColonne::PatchAferMergeSubQuery(ICommandeForOp* piExterne) {
  OublieLiaison();
  m_nAcces = __nAjouteAcces(piExterne, false);
}

int CColonne::__nAjouteAcces(ICommandeForOp* piCommande, bool bPrincipale, int nTable) const {
  // The access keeps the names as texts of the cache: an empty one, none
  // of the cache's, is given by its text.
  if (m_pszAlias == s_szVide || m_pszColonne == s_szVide)
    return piCommande->vnAjouteAccesQB(m_pszAlias, m_pszColonne, m_nIndice, bPrincipale);
  if (!bPrincipale && nTable != kTABLE_A_CHERCHER && gbColonneReponsesGardees)
    return piCommande->vnAjouteAccesQBDuCacheDe(nTable, m_pszAlias, m_pszColonne, m_nIndice);
  return piCommande->vnAjouteAccesQBDuCache(m_pszAlias, m_pszColonne, m_nIndice, bPrincipale);
}

CInfoSelect* CColonne::pclGetPatchAferMergeSubQuery(ICommandeForOp* piExterne, ICommandeForOp* piSousRequete) {
  const wchar_t* pszNomSous = piSousRequete != nullptr ? piSousRequete->vpszGetNomRequete() : nullptr;
  if (pszNomSous != nullptr && bMemeNomLogique(m_pszAlias, pszNomSous)) {
    if ((m_byFlags & kALIAS_SELECT) == 0) {
      CInfoSelect* pclEntree = piSousRequete->vpclGetColonneSELECT(m_pszColonne, nullptr);
      if (pclEntree == nullptr) return nullptr;
      pclEntree->PatchAferMergeSubQueryInSubQuery(piExterne);
      if (pclEntree->pclGetExpression() != nullptr) pclEntree->pclGetExpression()->SetRequete(piExterne);
      return pclEntree;
    }
    const CInfoSelect* pclExterne = piExterne->vpclGetColonneSELECT(m_pszColonne, nullptr);
    if (pclExterne == nullptr || pclExterne->eGetKind() != CInfoSelect::kCOLONNE) {
      SetNomTable(L"");
    } else {
      const wchar_t* pszOriginal = pclExterne->pszGetNomFichierOriginal();
      // Both read before either changes: they may be this reference's own.
      const CXYString<wchar_t> sTable(pszOriginal != nullptr && *pszOriginal != 0 ? pszOriginal
                                                                                    : pclExterne->pszGetNomFichier());
      const CXYString<wchar_t> sAlias(pclExterne->pszGetNomFichier());
      SetNomTable(sTable.pszGet());
      SetNomAliasTable(sAlias.pszGet());
    }
  }
  PatchAferMergeSubQuery(piExterne);
  return nullptr;
}

void CColonne::vxCopyContext(CContext*, CColonne* pclSource, CHashTableBounce* pclCopies, ICopyContextInfo*,
                             unsigned) {
  if (pclCopies != nullptr && !pclCopies->bGetElement(pclSource, nullptr, nullptr)) {
    pclCopies->bAddElement(pclSource, this);
  }
  m_clTokenTable = pclSource->m_clTokenTable;
  m_clTokenColonne = pclSource->m_clTokenColonne;
  OublieLiaison();
  m_nAcces = pclSource->m_nAcces;
  m_nIndice = pclSource->m_nIndice;
  m_byFlags = pclSource->m_byFlags;
  __Partage(m_pszTable, pclSource->m_pszTable);
  __Partage(m_pszAlias, pclSource->m_pszAlias);
  __Partage(m_pszColonne, pclSource->m_pszColonne);
}

CColonne* CColonne::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                     unsigned nFlags) {
  CColonne* pcl = nullptr;
  try {
    pcl = new CColonne(L"");
    pcl->vxCopyContext(pclContexte, this, pclCopies, piInfo, nFlags);
  } catch (...) {
    void* pv = nullptr;
    if (pcl != nullptr && pclCopies != nullptr && pclCopies->bGetElement(this, &pv, nullptr) && pv == pcl) {
      pclCopies->bDeleteElement(this, nullptr, nullptr);
    }
    delete pcl;
    return nullptr;
  }
  return pcl;
}

}  // namespace vj

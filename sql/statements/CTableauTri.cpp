/*
 * Resolves the sort keys of a statement to column numbers of its select list and writes them back
 * as SQL text. A key is a position, an expression or a column; the check looks the last two up in
 * the select list, may add an invisible entry for one it doesn't find, and leaves a position in
 * their place. A parameter key is turned by bRemplaceParametre into position or column keys, and
 * the column ones still need the check to get a position. Positions are held from 0 but read and
 * written from 1, and -1 means not resolved. The list holds one reference on each key; a key owns
 * its column and holds a reference on its expression.
 */
#include "sql/statements/CTableauTri.h"

#include <climits>
#include <cwchar>
#include <cwctype>
#include <new>
#include <string>
#include <vector>

#include "sql/expressions/CColonne.h"
#include "sql/expressions/CCorrecteurSql.h"
#include "sql/expressions/COpColonne.h"
#include "sql/expressions/COpExpression.h"
#include "sql/expressions/COpParametre.h"
#include "sql/expressions/CopieContexte.h"
#include "sql/module/CGestionErreur.h"
#include "sql/statements/CCommandeSqlRub.h"
#include "sql/statements/CParameterValueSet.h"
#include "util/any/CAny.h"
#include "util/containers/CHashTableBounce.h"
#include "util/errors/ModuleInfo.h"

namespace vj {

namespace {

constexpr int kERREUR_HORS_SELECT = 19;   // a position outside the select list
constexpr int kERREUR_CLE_ABSENTE = 20;   // a key not in the select list
constexpr u32 kVERSION_ENTREE_INVISIBLE = 22;
// Values cast to this type code take the text path of bRemplaceParametre, where one value may name
// several keys.
constexpr u16 kTYPE_UNICODE = 16;

bool bBlanc(wchar_t c) { return c == L' ' || c == L'\t'; }

// Only spaces and tabs are cut, at both ends; null gives an empty text.
std::wstring sSansBlancs(const wchar_t* psz) {
  std::wstring s(psz != nullptr ? psz : L"");
  size_t nDebut = 0;
  while (nDebut < s.size() && bBlanc(s[nDebut])) ++nDebut;
  size_t nFin = s.size();
  while (nFin > nDebut && bBlanc(s[nFin - 1])) --nFin;
  return s.substr(nDebut, nFin - nDebut);
}

// The text ends with a blank and the word (case ignored).
bool bFinitPar(const std::wstring& s, const wchar_t* pszMot) {
  // pszMot must be in capitals, as only the text's letters are raised. The blank asked for before
  // it keeps a column named "DESC", or "xDESC", from being cut.
  const size_t n = std::wcslen(pszMot);
  if (s.size() < n + 1 || !bBlanc(s[s.size() - n - 1])) return false;
  for (size_t i = 0; i < n; ++i) {
    if (std::towupper(static_cast<wint_t>(s[s.size() - n + i])) != static_cast<wint_t>(pszMot[i])) return false;
  }
  return true;
}

// Decimal digits only, as a value from 1 to INT_MAX; 0 for anything else.
int nPositif(const std::wstring& s) {
  if (s.empty()) return 0;
  long long n = 0;
  for (wchar_t c : s) {
    if (c < L'0' || c > L'9') return 0;
    n = n * 10 + (c - L'0');
    // Leaving at the first excess keeps n far from overflow whatever the length: 2147483648
    // already gives 0.
    if (n > INT_MAX) return 0;
  }
  return static_cast<int>(n);
}

// True for an empty text, which bLitChamp then refuses because nPositif gives 0 for it.
bool bChiffres(const std::wstring& s) {
  for (wchar_t c : s) {
    if (c < L'0' || c > L'9') return false;
  }
  return true;
}

// A name between double quotes, inner quotes doubled.
void EcritNom(const wchar_t* psz, CXYString<wchar_t>* pclSortie) {
  pclSortie->nConcat(L"\"", 1);
  for (const wchar_t* p = psz != nullptr ? psz : L""; *p != 0; ++p) {
    pclSortie->nConcat(p, 1);
    if (*p == L'"') pclSortie->nConcat(L"\"", 1);
  }
  pclSortie->nConcat(L"\"", 1);
}

// One field of a parameter's text read: a position (from 1), or a column
// name with an optional table part and element; the direction when the
// field gives one.
struct stChampTri {
  // When false, the key keeps the direction it already has.
  bool bSens = false;
  eSENSTRI eSens = kTRI_ASCENDANT;
  int nPosition = 0;  // from 1; 0 for a name
  std::wstring sTable;
  std::wstring sColonne;
  // -1 when no element is given; a given one counts from 1.
  int nElement = -1;
};

// False for a text that is neither a position nor a name of identifier
// characters ("[table.]column[[n]]").
bool bLitChamp(const wchar_t* pszTexte, stChampTri* pst) {
  // The suffixes are peeled from the end: "t.c[3] DESC" loses its direction, leaving "t.c[3]",
  // then element 3, then splits at the dot into table "t" and column "c".
  std::wstring s = sSansBlancs(pszTexte);
  if (bFinitPar(s, L"ASC")) {
    pst->bSens = true;
    pst->eSens = kTRI_ASCENDANT;
    // Four characters go, the word and the blank before it; further blanks are cut below.
    s.resize(s.size() - 4);
  } else if (bFinitPar(s, L"DESC")) {
    pst->bSens = true;
    pst->eSens = kTRI_DESCENDANT;
    s.resize(s.size() - 5);
  }
  while (!s.empty() && bBlanc(s.back())) s.pop_back();
  // Digits alone are always a position, so "0" is refused here and never tried as a name.
  if (bChiffres(s)) {
    pst->nPosition = nPositif(s);
    return pst->nPosition > 0;
  }
  const size_t nCrochet = s.find(L'[');
  if (nCrochet != std::wstring::npos) {
    // With the closing bracket last, the length computed below can't go under zero: "a[]" gives an
    // empty element, which is refused.
    if (s.back() != L']') return false;
    pst->nElement = nPositif(s.substr(nCrochet + 1, s.size() - nCrochet - 2));
    if (pst->nElement <= 0) return false;
    s.resize(nCrochet);
  }
  // Only the first dot splits; whatever follows it must be a valid name as a whole.
  const size_t nPoint = s.find(L'.');
  if (nPoint != std::wstring::npos) {
    pst->sTable = s.substr(0, nPoint);
    s.erase(0, nPoint + 1);
    if (!CColonne::bNomValide(pst->sTable.c_str())) return false;
  }
  pst->sColonne = s;
  return CColonne::bNomValide(pst->sColonne.c_str());
}

// Null unless the whole expression is one column; the column returned stays the expression's.
const CColonne* pclColonneDe(const COpExpression* pcl) {
  if (pcl == nullptr || pcl->eGetOperateur() != op::kCOLONNE) return nullptr;
  const auto* pclOp = dynamic_cast<const COpColonne*>(pcl);
  return pclOp != nullptr ? pclOp->pclGetColonne() : nullptr;
}

// The statement may add an invisible entry for a key it does not select:
// not for an editing binder, nor where another database runs it.
bool bAjoutPermis(const CCorrecteurSql* pclCorrecteur, const CCommandeSqlRub* pclRequete) {
  if (pclCorrecteur != nullptr && pclCorrecteur->vbIsTypeEdit()) return false;
  return !pclRequete->vbExecuteExternal() && !pclRequete->vbExecuteOnQuillbaseServer();
}

// The entry just added to the select list made invisible, its facts stored
// as the select list's check stores them where the statement runs here.
int nMarqueInvisible(CCorrecteurSql* pclCorrecteur, CCommandeSqlRub* pclRequete) {
  // This counts on the new entry being the last one, so it must run right after the add, before
  // anything else changes the select list.
  const int n = pclRequete->vnGetNbColonneSELECT() - 1;
  CInfoSelect* pcl = pclRequete->vpclGetInfoSelect(n);
  // With -1 as its position, the key then fails the range check in bVerifie.
  if (pcl == nullptr) return -1;
  pcl->SetInvisible(true);
  if (pcl->pclGetColonne() != nullptr && pcl->pclGetExpression() == nullptr &&
      CInfoSelect::s_bExecuteLocal(pclCorrecteur, pclRequete)) {
    pcl->StockeFaitsColonne(pclRequete);
  }
  return n;
}

}  // namespace

// ---- CInfoTri.

CInfoTri::CInfoTri(int nPosition, eSENSTRI eSens, const CInfoToken* pclToken) : m_nPosition(nPosition), m_eSens(eSens) {
  // The position is stored as given, from 0, while SetInfoFromInt takes one from 1.
  m_clToken.CopieSimple(pclToken);
}

// The key takes its own reference on the expression; the caller keeps its own. The position stays
// -1 until the check finds one.
CInfoTri::CInfoTri(COpExpression* pclExpression, eSENSTRI eSens, const CInfoToken* pclToken)
    : m_nPosition(-1), m_eSens(eSens), m_pclExpression(pclExpression) {
  if (m_pclExpression != nullptr) m_pclExpression->dwAddRef();
  m_clToken.CopieSimple(pclToken);
}

// The key becomes the owner of the column. If this constructor throws, the destructor doesn't run,
// so the caller still has to delete the column.
CInfoTri::CInfoTri(CColonne* pclColonne, eSENSTRI eSens, const CInfoToken* pclToken)
    : m_nPosition(-1), m_eSens(eSens), m_pclColonne(pclColonne) {
  m_clToken.CopieSimple(pclToken);
}

CInfoTri::~CInfoTri() {
  delete m_pclColonne;
  __LibereExpression();
}

void CInfoTri::__LibereExpression() {
  if (m_pclExpression != nullptr) m_pclExpression->dwRelease();
  m_pclExpression = nullptr;
}

// Null for anything but a key whose whole expression is a parameter.
IExpOpExpression* CInfoTri::piGetParam() const {
  if (m_pclExpression == nullptr || m_pclExpression->eGetOperateur() != op::kPARAMETRE) return nullptr;
  return m_pclExpression->piGetIExpOpExpression();
}

bool CInfoTri::bIsParam() const {
  return m_pclColonne == nullptr && m_pclExpression != nullptr && m_pclExpression->eGetOperateur() == op::kPARAMETRE;
}

// Takes a position from 1: 3 is stored as 2. The expression goes, so that the position alone
// defines the key; a column would stay, so the key must not hold one.
void CInfoTri::SetInfoFromInt(int n) {
  m_nPosition = n - 1;
  __LibereExpression();
}

// The text is read into a local first, so a refused one leaves the key untouched.
bool CInfoTri::bSetInfoFromString(const wchar_t* pszTexte, const CInfoToken& clToken) {
  stChampTri st;
  if (!bLitChamp(pszTexte, &st)) return false;
  // A direction in the text wins over the key's: a descending key given "name" stays descending,
  // given "name ASC" it turns ascending.
  if (st.bSens) m_eSens = st.eSens;
  m_clToken = clToken;
  if (st.nPosition > 0) {
    SetInfoFromInt(st.nPosition);
    return true;
  }
  CInfoToken clTable;
  CInfoToken clColonne = clToken;
  if (!st.sTable.empty()) {
    // The key's token is split at the dot: for "cust.name" starting at column 10, the table part
    // ends at 14 and the column part starts at 15.
    clTable = clToken;
    clTable.nColonneFin = static_cast<u16>(clToken.nColonneDebut + st.sTable.size());
    clColonne.nColonneDebut = static_cast<u16>(clTable.nColonneFin + 1);
  }
  // Built before the old column is deleted, so that the key still has its column if this throws.
  auto* pclColonne = new CColonne(st.sTable.empty() ? nullptr : st.sTable.c_str(), st.sColonne.c_str(), st.nElement,
                                  st.sTable.empty() ? nullptr : &clTable, &clColonne);
  delete m_pclColonne;
  m_pclColonne = pclColonne;
  // The name has no position yet; bVerifie must run before the key can be used as one.
  m_nPosition = -1;
  __LibereExpression();
  return true;
}

// Null stands for "no value": no type, a null, a failed cast or a blank text. bRemplaceParametre
// then drops the key from the list.
CAny* CInfoTri::pclGetParamValue(CParameterValueSet& clValeurs) const {
  const auto* pclParametre = dynamic_cast<const COpParametre*>(m_pclExpression);
  if (pclParametre == nullptr) return nullptr;
  CAny* pcl = pclParametre->pclGetValueParam(clValeurs);
  if (pcl == nullptr || pcl->nGetTypeCode() == 0 || pcl->bEstNull()) return nullptr;
  const u16 nCode = pcl->nGetTypeCode();
  // Values of these type codes go back uncast, and bRemplaceParametre reads them as integers; the
  // rest must become text.
  if ((nCode >= 2 && nCode <= 9) || nCode == 14) return pcl;
  // The cast changes the object itself, not a copy. A result of 100 or more counts as a failure.
  if (pcl->__nCastTo(kTYPE_UNICODE, nullptr, 0) >= 100 || pcl->nGetTypeCode() != kTYPE_UNICODE || pcl->bEstNull())
    return nullptr;
  const wchar_t* psz = nullptr;
  if (pcl->__nCastToString(&psz, nullptr) >= 100 || psz == nullptr) return nullptr;
  return sSansBlancs(psz).empty() ? nullptr : pcl;
}

// The position is tested first, so a resolved key is written as its number. Position and column
// texts end with a blank, so that the direction can follow directly.
bool CInfoTri::bGetSQL(CXYString<wchar_t>* pclSortie) const {
  if (m_nPosition >= 0) {
    pclSortie->nAddPrintf(L"%d ", m_nPosition + 1);
  } else if (m_pclExpression != nullptr) {
    if (!m_pclExpression->vbGetSQL(pclSortie, nullptr)) return false;
  } else if (m_pclColonne != nullptr) {
    // A key named by a parameter's value: its names quoted, so that the
    // value stays a name in the text sent on.
    const wchar_t* pszTable = m_pclColonne->pszGetNomTable();
    if (pszTable != nullptr && *pszTable != 0) {
      EcritNom(pszTable, pclSortie);
      pclSortie->nConcat(L".", 1);
    }
    EcritNom(m_pclColonne->pszGetNomColonne(), pclSortie);
    if (m_pclColonne->nGetIndice() > 0) pclSortie->nAddPrintf(L"[%d]", m_pclColonne->nGetIndice());
    pclSortie->nConcat(L" ", 1);
  }
  // Ascending is the SQL default and is left unwritten.
  if (m_eSens == kTRI_DESCENDANT) pclSortie->nConcat(L"DESC ", 5);
  return true;
}

bool CInfoTri::__bVerifieExpression(CCorrecteurSql* pclCorrecteur, CCommandeSqlRub* pclRequete, bool* pbFin) {
  // The call gets the address of the member and may put another expression there, so nothing read
  // from it earlier may be used afterwards.
  if (!COpExpression::s_bVerifieSlot(&m_pclExpression, pclCorrecteur, 0)) return false;
  // Without its value the parameter can't be looked up in the select list. The key stays as it is,
  // and pbFin makes bVerifie succeed before the range check, which position -1 would fail.
  if (m_pclExpression->eGetOperateur() == op::kPARAMETRE && !pclRequete->vbIsModeOptim()) {
    *pbFin = true;
    return true;
  }
  const int n = pclRequete->vnGetNumColonneSELECT(m_pclExpression);
  // From here on the key is a plain position, and its expression is no longer needed.
  if (n >= 0) {
    m_nPosition = n;
    __LibereExpression();
    return true;
  }
  if (CInformationDLL::ms_dwVersionActive < kVERSION_ENTREE_INVISIBLE) {
    return pclCorrecteur->pclGetErreur()->bLeveErreur(kERREUR_CLE_ABSENTE, m_clToken.stGetPosition(), L"");
  }
  if (!bAjoutPermis(pclCorrecteur, pclRequete)) {
    *pbFin = true;
    return true;
  }
  // A lone column is added as a copy in a column entry, the kind whose facts nMarqueInvisible can
  // store; anything else goes in as an expression.
  if (const CColonne* pcl = pclColonneDe(m_pclExpression)) {
    pclRequete->AjouteColonneSelect(new CColonne(*pcl), nullptr, nullptr, nullptr, 1);
  } else {
    pclRequete->AjouteExpressionSelect(m_pclExpression, nullptr, nullptr, nullptr, 1);
  }
  m_nPosition = nMarqueInvisible(pclCorrecteur, pclRequete);
  // Released only now, because the add above still reads the expression.
  __LibereExpression();
  return true;
}

bool CInfoTri::__bVerifieColonne(CCorrecteurSql* pclCorrecteur, CCommandeSqlRub* pclRequete, bool* pbFin) {
  // The column is checked before the lookup, which compares it with the select list's entries.
  if (!m_pclColonne->bVerifie(pclCorrecteur, pclRequete, 0, 0)) return false;
  const int n = pclRequete->vnGetNumColonneSELECT(m_pclColonne);
  if (n >= 0) {
    m_nPosition = n;
    // The position replaces the column, which the key owned and must free itself.
    delete m_pclColonne;
    m_pclColonne = nullptr;
    return true;
  }
  if (CInformationDLL::ms_dwVersionActive >= kVERSION_ENTREE_INVISIBLE) {
    const CXYString<wchar_t> sNom = m_pclColonne->csGetNomComplet();
    return pclCorrecteur->pclGetErreur()->bLeveErreur(kERREUR_CLE_ABSENTE, m_clToken.stGetPosition(), sNom.pszGet());
  }
  if (!bAjoutPermis(pclCorrecteur, pclRequete)) {
    *pbFin = true;
    return true;
  }
  // The entry takes the column over, whatever happens.
  CColonne* pcl = m_pclColonne;
  // Cleared before the call: if the add throws, the key's destructor must not delete a column it
  // has already given away.
  m_pclColonne = nullptr;
  pclRequete->AjouteColonneSelect(pcl, nullptr, nullptr, nullptr, 1);
  m_nPosition = nMarqueInvisible(pclCorrecteur, pclRequete);
  return true;
}

// The error reports the position from 1, as it is written in SQL: a key of 5 on three entries is
// held as 4 and reported as 5.
bool CInfoTri::__bVerifieIntervalle(CCorrecteurSql* pclCorrecteur, const CCommandeSqlRub* pclRequete) const {
  if (m_nPosition >= 0 && m_nPosition < pclRequete->vnGetNbColonneSELECT()) return true;
  // The engine reads the entry at the position: outside the list the check
  // ends here, even where the error manager lets the error pass.
  pclCorrecteur->pclGetErreur()->bLeveErreur(kERREUR_HORS_SELECT, m_clToken.stGetPosition(), m_nPosition + 1);
  return false;
}

void CInfoTri::__xAjouteFiltre(CCommandeSqlRub* pclRequete, IFiltreTri* piFiltre) const {
  // bVerifie has already checked the range. An entry without a column, such as a computed one,
  // adds no condition.
  const CInfoSelect* pclSelect = pclRequete->vpclGetInfoSelect(m_nPosition);
  if (pclSelect == nullptr || pclSelect->pclGetColonne() == nullptr) return;
  // Each sort column becomes a filtered one (column = @@@@n), so that the
  // search for useful indexes sees it.
  const std::wstring sNom = L"@@@@" + std::to_wstring(m_nPosition);
  auto* pclColonne = new COpColonne(*pclSelect->pclGetColonne(), pclRequete);
  auto* pclParametre = new COpParametre(0, sNom.c_str(), kPARAM_SIMPLE, nullptr);
  pclParametre->SetRequete(pclRequete);
  COpExpression* pclCondition = new COpExpression(op::kEGAL, pclColonne, pclParametre, pclRequete);
  // The new condition goes in front of the filter's present one: keys 0 then 2 give (c2 = @@@@2)
  // AND (c0 = @@@@0).
  if (COpExpression* pclAncienne = piFiltre->pclGetExpressionFiltre()) {
    pclCondition = new COpExpression(op::kET, pclCondition, pclAncienne, pclRequete);
  }
  // Held across the hand-over only, so that the release frees the condition if the filter kept no
  // reference.
  pclCondition->dwAddRef();
  piFiltre->SetExpressionFiltre(pclCondition);
  pclCondition->dwRelease();
}

// A column or expression key is resolved first; a key that is already a position goes straight to
// the range check. The filter is fed only in optimisation mode, once the position is known to be
// valid.
bool CInfoTri::bVerifie(CCorrecteurSql* pclCorrecteur, CCommandeSqlRub* pclRequete, IFiltreTri* piFiltre) {
  bool bFin = false;
  if (m_pclColonne != nullptr) {
    if (!__bVerifieColonne(pclCorrecteur, pclRequete, &bFin)) return false;
  } else if (m_pclExpression != nullptr) {
    if (!__bVerifieExpression(pclCorrecteur, pclRequete, &bFin)) return false;
  }
  if (bFin) return true;
  if (!__bVerifieIntervalle(pclCorrecteur, pclRequete)) return false;
  if (pclRequete->vbIsModeOptim() && piFiltre != nullptr) __xAjouteFiltre(pclRequete, piFiltre);
  return true;
}

// The duplicate gets its own copy of a column, since each key deletes its own, but shares the
// expression through a reference.
CInfoTri* CInfoTri::xpclDuplique() const {
  if (m_pclColonne != nullptr) {
    auto* pclColonne = new CColonne(*m_pclColonne);
    try {
      return new CInfoTri(pclColonne, m_eSens, &m_clToken);
    } catch (...) {
      // The constructor threw, so no key owns the copy yet.
      delete pclColonne;
      throw;
    }
  }
  if (m_pclExpression != nullptr) return new CInfoTri(m_pclExpression, m_eSens, &m_clToken);
  return new CInfoTri(m_nPosition, m_eSens, &m_clToken);
}

void CInfoTri::vxCopyContext(CContext* pclContexte, CInfoTri* pclSource, CHashTableBounce* pclCopies,
                             ICopyContextInfo* piInfo, unsigned nFlags) {
  // The map is keyed by the address of the IInfoOrderBy part, which may differ from the object's;
  // each lookup of a key must convert the same way.
  IInfoOrderBy* piSource = pclSource;
  // Registered before the members are copied, so that a lookup made during their copy finds this
  // one. A source already in the map keeps its first copy.
  if (pclCopies != nullptr && !pclCopies->bGetElement(piSource, nullptr, nullptr) &&
      !pclCopies->bAddElement(piSource, static_cast<IInfoOrderBy*>(this))) {
    throw std::bad_alloc();
  }
  m_clToken = pclSource->m_clToken;
  m_nPosition = pclSource->m_nPosition;
  m_eSens = pclSource->m_eSens;
  // The column is the key's own: a copy of its own, never shared.
  if (pclSource->m_pclColonne != nullptr) {
    // Stored in the member at once, so that the destructor frees it if a later step throws.
    m_pclColonne = pclSource->m_pclColonne->vxpclCopyContext(pclContexte, pclCopies, piInfo, nFlags);
    if (m_pclColonne == nullptr) throw std::bad_alloc();
  }
  if (pclSource->m_pclExpression != nullptr) {
    COpExpression* pcl = COpExpression::s_pclCopie(pclSource->m_pclExpression, pclContexte, pclCopies, piInfo, nFlags);
    if (pcl == nullptr) throw std::bad_alloc();
    pcl->dwAddRef();
    m_pclExpression = pcl;
  }
}

CInfoTri* CInfoTri::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                     unsigned nFlags) {
  return pclCopieContexteDans(this, new CInfoTri(), pclContexte, pclCopies, piInfo, nFlags);
}

// Removes the source's map entry only when it points to this very copy; one registered for another
// copy stays.
void CInfoTri::s_OublieCopie(CInfoTri* pclSource, CInfoTri* pclCopie, CHashTableBounce* pclCopies) {
  void* pv = nullptr;
  IInfoOrderBy* piSource = pclSource;
  if (pclCopies != nullptr && pclCopies->bGetElement(piSource, &pv, nullptr) &&
      pv == static_cast<IInfoOrderBy*>(pclCopie)) {
    pclCopies->bDeleteElement(piSource, nullptr, nullptr);
  }
}

// ---- CTableauTri.

CTableauTri::~CTableauTri() {
  // The array holds bare pointers, so the references are given back before its storage is freed.
  for (int i = 0; i < nGetNbElement(); ++i) {
    if (GetAt(i) != nullptr) GetAt(i)->dwRelease();
  }
  SupprimeToutEtLibere();
}

// Appends for a negative place or one at or past the end, else inserts. The reference is taken
// first, so a failure releases it and frees a key just created: callers can pass a new one
// directly.
void CTableauTri::__xAjoute(CInfoTri* pclTri, int nPlace) {
  pclTri->dwAddRef();
  try {
    if (nPlace < 0 || nPlace >= nGetNbElement()) {
      xAjoute(pclTri);
    } else {
      xInsere(pclTri, nPlace);
    }
  } catch (...) {
    pclTri->dwRelease();
    throw;
  }
}

// Moves the keys to the front in their order: [c] taking [a, b] becomes [a, b, c]. No reference
// count changes.
void CTableauTri::xPrendEnTete(CTableauTri* pclAutre) {
  const int n = pclAutre->nGetNb();
  for (int i = 0; i < n; ++i) {
    // The other list's references.
    if (i >= nGetNbElement()) {
      xAjoute(pclAutre->GetAt(i));
    } else {
      xInsere(pclAutre->GetAt(i), i);
    }
  }
  // Empties the slots without releasing the keys, whose references now belong to this list.
  pclAutre->CTableauDeBuffer::Supprime(0, n);
}

// Keeps position keys on the same entries when select entries i and j change places. The else
// matters: a key moved from i to j must not be moved back. Keys still holding a column or an
// expression have no position to follow.
void CTableauTri::EchangePositions(int i, int j) {
  for (int k = 0; k < nGetNb(); ++k) {
    CInfoTri* pcl = GetAt(k);
    if (pcl->pclGetExpression() != nullptr || pcl->pclGetColonne() != nullptr) continue;
    if (pcl->nGetNumColonne() == i) {
      pcl->SetInfoFromInt(j + 1);
    } else if (pcl->nGetNumColonne() == j) {
      pcl->SetInfoFromInt(i + 1);
    }
  }
}

// True for an empty list as well.
bool CTableauTri::bToutesPositions() const {
  for (int k = 0; k < nGetNb(); ++k) {
    const CInfoTri* pcl = GetAt(k);
    if (pcl->pclGetExpression() != nullptr || pcl->pclGetColonne() != nullptr || pcl->nGetNumColonne() < 0)
      return false;
  }
  return true;
}

void CTableauTri::AjouteTri(int nPosition, eSENSTRI eSens, const CInfoToken* pclToken) {
  __xAjoute(new CInfoTri(nPosition, eSens, pclToken), -1);
}

void CTableauTri::AjouteTri(COpExpression* pclExpression, eSENSTRI eSens, const CInfoToken* pclToken) {
  __xAjoute(new CInfoTri(pclExpression, eSens, pclToken), -1);
}

// The column is taken over even on failure: deleted here if the key can't be made, and by the key
// if the append fails.
void CTableauTri::AjouteTri(CColonne* pclColonne, eSENSTRI eSens, const CInfoToken* pclToken) {
  CInfoTri* pcl = nullptr;
  try {
    pcl = new CInfoTri(pclColonne, eSens, pclToken);
  } catch (...) {
    delete pclColonne;
    throw;
  }
  __xAjoute(pcl, -1);
}

// Stops at the first key that fails, leaving the text written so far in the output.
bool CTableauTri::bGetSQL(CXYString<wchar_t>* pclSortie) const {
  for (int i = 0; i < nGetNb(); ++i) {
    if (i > 0) pclSortie->nConcat(L", ", 2);
    if (!GetAt(i)->bGetSQL(pclSortie)) return false;
  }
  return true;
}

bool CTableauTri::bVerifie(CCorrecteurSql* pclCorrecteur, CCommandeSqlRub* pclRequete, IFiltreTri* piFiltre) {
  for (int i = 0; i < nGetNb(); ++i) {
    if (!GetAt(i)->bVerifie(pclCorrecteur, pclRequete, piFiltre)) return false;
  }
  // The first key of a position keeps its direction.
  for (int i = 0; i < nGetNb(); ++i) {
    // Duplicates show only once all the keys are resolved: in "ORDER BY 1, name DESC" with name as
    // first column, both hold 0, and the second is dropped. Unresolved keys, at -1, are not
    // compared.
    const int nPosition = GetAt(i)->nGetNumColonne();
    if (nPosition == -1) continue;
    // Going from the end, a removal moves only keys already compared.
    for (int j = nGetNb() - 1; j > i; --j) {
      if (GetAt(j)->nGetNumColonne() != nPosition) continue;
      // Kept aside because the slot is gone after the removal, which doesn't release the key.
      CInfoTri* pcl = GetAt(j);
      Supprime(j, 1);
      pcl->dwRelease();
    }
  }
  return true;
}

// Replaces one key by the fields of a comma-separated text: "a, b DESC" on the first key of [p, z]
// gives [a, b DESC, z]. The key itself takes the first field, and the others are inserted after
// it.
bool CTableauTri::__bRemplaceTexte(int i, const wchar_t* pszTexte, CGestionErreur* pclErreur) {
  CInfoTri* pclCle = GetAt(i);
  // A copy, because setting the first field overwrites the key's own token.
  const CInfoToken clCle = pclCle->clGetToken();
  // Every field read first: a value refused leaves the key as it was.
  std::vector<std::wstring> tabChamps;
  const std::wstring sTexte(pszTexte);
  // The part after the last comma counts too, so "a," gives "a" and an empty field, and the whole
  // value is refused.
  for (size_t nDebut = 0;;) {
    const size_t nVirgule = sTexte.find(L',', nDebut);
    tabChamps.push_back(sTexte.substr(nDebut, nVirgule == std::wstring::npos ? std::wstring::npos : nVirgule - nDebut));
    if (nVirgule == std::wstring::npos) break;
    nDebut = nVirgule + 1;
  }
  for (const std::wstring& s : tabChamps) {
    stChampTri st;
    if (bLitChamp(s.c_str(), &st)) continue;
    if (pclErreur != nullptr) pclErreur->bLeveErreur(kERREUR_CLE_ABSENTE, clCle.stGetPosition(), pszTexte);
    return false;
  }
  // Read before the first field can change it: on a descending key, "a ASC, b" still sorts b
  // descending.
  const eSENSTRI eSens = pclCle->eGetSensTri();
  // Each field gets its own place for error messages: "a,bc" on a key at column 20 puts the fields
  // at 20 and 22, the comma counted.
  u16 nColonne = clCle.nColonneDebut;
  for (size_t k = 0; k < tabChamps.size(); ++k) {
    const u16 nLongueur = static_cast<u16>(tabChamps[k].size());
    const CInfoToken clChamp(clCle.nLigneDebut, nColonne, clCle.nLigneDebut, static_cast<u16>(nColonne + nLongueur));
    CInfoTri* pcl = pclCle;
    if (k > 0) {
      pcl = new CInfoTri(-1, eSens, &clChamp);
      __xAjoute(pcl, i + static_cast<int>(k));
    }
    // The result can be ignored, as every field was read successfully above.
    pcl->bSetInfoFromString(tabChamps[k].c_str(), clChamp);
    nColonne = static_cast<u16>(nColonne + nLongueur + 1);
  }
  return true;
}

bool CTableauTri::bRemplaceParametre(CParameterValueSet& clValeurs, CGestionErreur* pclErreur) {
  // The index is moved by hand, since keys are removed and inserted during the walk.
  for (int i = 0; i < nGetNb();) {
    CInfoTri* pcl = GetAt(i);
    if (!pcl->bIsParam()) {
      ++i;
      continue;
    }
    CAny* pclValeur = pcl->pclGetParamValue(clValeurs);
    if (pclValeur == nullptr) {
      // The index stays, because the next key has slid into this place.
      Supprime(i, 1);
      pcl->dwRelease();
      continue;
    }
    if (pclValeur->nGetTypeCode() != kTYPE_UNICODE) {
      // Converted on a copy, so that clearing the flags doesn't touch the value given by the
      // caller.
      CAny cl(*pclValeur);
      cl.SetFlags(0);
      unsigned long long n = 0;
      // A failed conversion counts as 0 and is refused below like any position under 1.
      const long long nValeur = cl.nGetBitField_64(n) < 100 ? static_cast<long long>(n) : 0;
      if (nValeur < 1 || nValeur > INT_MAX) {
        // The error's argument is an int, so it is clamped: 5000000000 is reported as INT_MAX.
        const int nArgument = nValeur < INT_MIN ? INT_MIN : (nValeur > INT_MAX ? INT_MAX : static_cast<int>(nValeur));
        if (pclErreur != nullptr) pclErreur->bLeveErreur(kERREUR_HORS_SELECT, pcl->clGetToken().stGetPosition(), nArgument);
        return false;
      }
      pcl->SetInfoFromInt(static_cast<int>(nValeur));
      ++i;
      continue;
    }
    const wchar_t* psz = nullptr;
    pclValeur->__nCastToString(&psz, nullptr);
    const int nAvant = nGetNb();
    if (!__bRemplaceTexte(i, psz != nullptr ? psz : L"", pclErreur)) return false;
    // Skips all the keys the text produced: one key turned into three moves the index by 2 + 1.
    i += nGetNb() - nAvant + 1;
  }
  return true;
}

void CTableauTri::xDuplique(const CTableauTri* pclAutre) {
  for (int i = 0; i < pclAutre->nGetNb(); ++i) __xAjoute(pclAutre->GetAt(i)->xpclDuplique(), -1);
}

void CTableauTri::vxCopyContext(CContext* pclContexte, const CTableauTri* pclSource, CHashTableBounce* pclCopies,
                                ICopyContextInfo* piInfo, unsigned nFlags) {
  // The list enters the map before its keys are copied, so that a lookup made during their copy
  // finds the new list.
  if (pclCopies != nullptr && !pclCopies->bGetElement(pclSource, nullptr, nullptr) &&
      !pclCopies->bAddElement(const_cast<CTableauTri*>(pclSource), this)) {
    throw std::bad_alloc();
  }
  m_clToken = pclSource->m_clToken;
  for (int i = 0; i < pclSource->nGetNb(); ++i) {
    CInfoTri* pclCle = pclSource->GetAt(i);
    void* pv = nullptr;
    CInfoTri* pclCopie = nullptr;
    // A key already copied elsewhere is shared with one more reference, not copied twice. The
    // map's untyped pointer must go back through IInfoOrderBy, the type it was stored as, before
    // it becomes a CInfoTri.
    if (pclCopies != nullptr && pclCopies->bGetElement(static_cast<IInfoOrderBy*>(pclCle), &pv, nullptr))
      pclCopie = static_cast<CInfoTri*>(static_cast<IInfoOrderBy*>(pv));
    if (pclCopie == nullptr) pclCopie = pclCle->vxpclCopyContext(pclContexte, pclCopies, piInfo, nFlags);
    if (pclCopie == nullptr) throw std::bad_alloc();
    __xAjoute(pclCopie, -1);
  }
}

CTableauTri* CTableauTri::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                           unsigned nFlags) const {
  return pclCopieContexteOuNul(this, std::make_unique<CTableauTri>(), pclContexte, pclCopies, piInfo, nFlags);
}

}  // namespace vj

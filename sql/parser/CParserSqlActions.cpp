// The parser's actions on names, columns, literals and parameters.
#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <memory>
#include <string>

#include "sql/expressions/CColonne.h"
#include "sql/expressions/CLitteral.h"
#include "sql/expressions/COpColonne.h"
#include "sql/expressions/COpLitteral.h"
#include "sql/expressions/COpParametre.h"
#include "sql/parser/CNomage.h"
#include "sql/parser/CParserSql.h"
#include "sql/parser/LectureNombre.h"
#include "sql/statements/CCommandeSqlRub.h"
#include "sql/statements/CListeColonne.h"
#include "util/module/CRecycleurMemoire.h"
#include "util/values/CDateTimeBase.h"

namespace vj {

// ---- Names.

void* CNomage::operator new(std::size_t nTaille) {
  return pAlloueRecycleOuTas<CNomage, kMAX_NOMAGES_LIBRES>(nTaille);
}

void CNomage::operator delete(void* p, std::size_t nTaille) noexcept {
  LibereRecycleOuTas<CNomage, kMAX_NOMAGES_LIBRES>(p, nTaille);
}

CNomage::CNomage(const wchar_t* pszBase, const CInfoToken* pclTokenBase, const wchar_t* pszTable,
                 const CInfoToken* pclTokenTable, const wchar_t* pszNom, const CInfoToken* pclTokenNom,
                 int nIndice)
    : m_pszBase(pszBase), m_pszTable(pszTable), m_pszNom(pszNom), m_nIndice(nIndice) {
  m_clTokenBase.CopieSimple(pclTokenBase);
  m_clTokenTable.CopieSimple(pclTokenTable);
  m_clTokenNom.CopieSimple(pclTokenNom);
}

namespace {

// The name's token with its text, the statement's characters at its
// columns (the columns run on over the whole statement).
CInfoTokenTexte clTokenTexte(const CParserBison* pclParser, const CInfoToken& clToken) {
  return CInfoTokenTexte(pclParser->pszGetCodeSQL(), clToken.nColonneDebut, clToken.nColonneFin);
}

}  // namespace

bool CNomage::bVerifieColonne(CParserBison* pclParser) const {
  if (m_pszBase == nullptr) return true;
  pclParser->bLeveErreurTokenTexte(47, clTokenTexte(pclParser, m_clTokenNom));
  return false;
}

bool CNomage::bVerifieFonction(CParserBison* pclParser) const {
  if (m_nIndice == -1) return true;
  pclParser->bLeveErreurTokenTexte(48, clTokenTexte(pclParser, m_clTokenNom));
  return false;
}

CNomage* CParserSql::CreeNomage(const wchar_t* pszBase, const CInfoToken* pclTokenBase, const wchar_t* pszTable,
                                const CInfoToken* pclTokenTable, const wchar_t* pszNom,
                                const CInfoToken* pclTokenNom, int nIndice) {
  auto* pcl = new CNomage(pszBase, pclTokenBase, pszTable, pclTokenTable, pszNom, pclTokenNom, nIndice);
  ZObject_OUT(pcl);
  return pcl;
}

CColonne* CParserSql::CreeColonne(CNomage* pclNom) {
  if (!pclNom->bVerifieColonne(this)) return nullptr;
  const CInfoToken clSansTable;
  auto* pcl = new CColonne(pclNom->m_pszTable != nullptr ? pclNom->m_pszTable : L"", pclNom->m_pszNom,
                           pclNom->m_nIndice, pclNom->m_pszTable != nullptr ? &pclNom->m_clTokenTable : &clSansTable,
                           &pclNom->m_clTokenNom);
  ZObject_OUT(pcl);
  delete pclNom;
  return pcl;
}

CColonne* CParserSql::CreeColonneNommee(const wchar_t* pszTable, const CInfoToken* pclTokenTable,
                                        const wchar_t* pszNom, const CInfoToken* pclTokenNom, int nIndice) {
  const CInfoToken clSansTable;
  auto* pcl = new CColonne(pszTable != nullptr ? pszTable : L"", pszNom, nIndice,
                           pszTable != nullptr && pclTokenTable != nullptr ? pclTokenTable : &clSansTable,
                           pclTokenNom != nullptr ? pclTokenNom : &clSansTable);
  ZObject_OUT(pcl);
  return pcl;
}

CColonne* CParserSql::CreeColonne(const wchar_t* pszNom, const yyltype& stPosition) {
  const CInfoToken clSansTable;
  const CInfoToken clNom = YYLTypeToToken(stPosition);
  auto* pcl = new CColonne(L"", pszNom, -1, &clSansTable, &clNom);
  ZObject_OUT(pcl);
  return pcl;
}

wchar_t* CParserSql::pszPurgeCrochetQuote(wchar_t* psz) {
  if (psz == nullptr || (psz[0] != L'"' && psz[0] != L'[')) return psz;
  const bool bGuillemet = psz[0] == L'"';
  std::size_t n = std::wcslen(psz);
  // The scanner gives the closing character: the last one is dropped.
  std::wmemmove(psz, psz + 1, n - 1);
  n = n >= 2 ? n - 2 : 0;
  psz[n] = 0;
  if (!bGuillemet) return psz;
  // Each pair of double quotes becomes one, from the end towards the start.
  for (std::size_t i = n; i-- > 1;) {
    if (psz[i] == L'"' && psz[i - 1] == L'"') {
      std::wmemmove(psz + i, psz + i + 1, n - i);
      --n;
      --i;
    }
  }
  return psz;
}

COpExpression* CParserSql::CreeOperandeColonne(CColonne* pclColonne) {
  // A column refused (a base name, 47) has no operand.
  if (pclColonne == nullptr) return nullptr;
  // The operand takes the column itself, then out of the parser's list
  // (left there while the operand may fail to be made).
  auto* pcl = new COpColonne(pclColonne, nullptr);
  ZObject_IN(pclColonne);
  pcl->dwAddRef();
  OpExpression_OUT(pcl);
  return pcl;
}

CListeColonne* CParserSql::CreeListeColonne(CColonne* pclColonne) {
  auto pcl = std::make_unique<CListeColonne>();
  AjouteListeColonne(pcl.get(), pclColonne);
  ZObject_OUT(pcl.get());
  return pcl.release();
}

CColonne* CParserSql::AjouteListeColonne(CListeColonne* pclListe, CColonne* pclColonne) {
  pclListe->AjouteColonne(pclColonne);
  ZObject_IN(pclColonne);
  return pclColonne;
}

CListeOpColonne* CParserSql::CreeListeOpColonne(CColonne* pclColonne) {
  auto pcl = std::make_unique<CListeOpColonne>();
  AjouteListeOpColonne(pcl.get(), pclColonne);
  ZObject_OUT(pcl.get());
  return pcl.release();
}

void CParserSql::AjouteListeOpColonne(CListeOpColonne* pclListe, CColonne* pclColonne) {
  // The operand adopts the column; held while the list takes it, so that
  // a list that cannot grow frees both (the column leaves the object list
  // as it goes).
  auto* pclOp = new COpColonne(pclColonne, nullptr);
  pclOp->dwAddRef();
  try {
    pclListe->AjouteColonne(pclOp);
  } catch (...) {
    pclOp->dwRelease();
    throw;
  }
  ZObject_IN(pclColonne);
  pclOp->dwRelease();
}

// ---- Literals.

namespace {

CAny AnyTexteLarge(const std::wstring& s) {
  CAny cl;
  cl.__SetType(110);
  cl.pclGetKind()->SetValue(s.c_str(), static_cast<unsigned long>(s.size() * sizeof(wchar_t)));
  cl.SetFlags(0);
  return cl;
}

template <typename T>
CAny AnyFixe(u16 nType, T v) {
  CAny cl;
  cl.__SetType(nType);
  cl.pclGetKind()->SetValue(&v);
  cl.SetFlags(0);
  return cl;
}

// The characters of a number's text, as digits of an int (the scanner
// gives only digits where this is used).
int nChamp(const wchar_t* psz, int nDebut, int nLongueur) {
  int n = 0;
  for (int i = nDebut; i < nDebut + nLongueur && psz[i] >= L'0' && psz[i] <= L'9'; ++i) n = n * 10 + (psz[i] - L'0');
  return n;
}

// Past the blanks, the letters and the quote of an escape: the first digit.
const wchar_t* pszChamps(const wchar_t* psz) {
  while (*psz != 0 && *psz != L'\'') ++psz;
  return *psz == L'\'' ? psz + 1 : psz;
}

void LitDate(const wchar_t* psz, CDateTimeBase& cl) {
  cl.bModifieAnnee(nChamp(psz, 0, 4));
  cl.bModifieMois(nChamp(psz, 5, 2));
  cl.bModifieJour(nChamp(psz, 8, 2));
}

void LitHeure(const wchar_t* psz, CDateTimeBase& cl) {
  cl.bModifieHeure(nChamp(psz, 0, 2));
  cl.bModifieMinute(nChamp(psz, 3, 2));
  cl.bModifieSeconde(nChamp(psz, 6, 2));
  if (psz[8] == L'.') cl.bModifieMilli(nChamp(psz, 9, 3));
}

}  // namespace

CAny CParserSql::s_clValeurChaine(const wchar_t* pszTexte, bool bUnicode) {
  CAny cl = AnyTexteLarge(s_sTexteChaine(pszTexte));
  // 3. An ANSI string in the current code page unless Unicode.
  if (!bUnicode) cl.__nCastTo(18, nullptr, 0);
  cl.SetFlags(0);
  return cl;
}

std::wstring CParserSql::s_sTexteChaine(const wchar_t* pszTexte) {
  std::wstring s = pszTexte != nullptr ? pszTexte : L"";
  // 1. Without its quotes.
  s = s.size() >= 2 ? s.substr(1, s.size() - 2) : std::wstring();
  // 2. Two backslashes become one, left to right (a backslash before
  // another character keeps both); then, right to left, a quote after a
  // quote or a backslash replaces the pair.
  std::wstring t;
  for (std::size_t i = 0; i < s.size(); ++i) {
    t.push_back(s[i]);
    if (s[i] == L'\\' && i + 1 < s.size()) {
      if (s[i + 1] != L'\\') t.push_back(s[i + 1]);
      ++i;
    }
  }
  for (std::size_t i = t.size(); i-- > 1;) {
    if (t[i] == L'\'' && (t[i - 1] == L'\'' || t[i - 1] == L'\\')) {
      t.erase(i - 1, 1);
      --i;
    }
  }
  return t;
}

bool CParserSql::s_bEntierSimple(const wchar_t* pszTexte, bool bNegatif, u16* pnType, i64* pll) {
  if (pszTexte == nullptr) return false;
  std::size_t n = 0;
  i64 ll = 0;
  for (; n < 18 && pszTexte[n] >= L'0' && pszTexte[n] <= L'9'; ++n) ll = 10 * ll + (pszTexte[n] - L'0');
  if (n == 0 || pszTexte[n] != 0) return false;
  *pnType = n <= 9 ? 8 : 9;
  *pll = bNegatif ? -ll : ll;
  return true;
}

CAny CParserSql::s_clValeurNombre(const wchar_t* pszTexte, bool bNegatif) {
  // Digits alone: the whole number they write, as the general reading
  // below gives it.
  u16 nType = 0;
  i64 llEntier = 0;
  if (s_bEntierSimple(pszTexte, bNegatif, &nType, &llEntier)) {
    // Made in the caller's value (no copy).
    return nType == 8 ? AnyFixe<i32>(8, static_cast<i32>(llEntier)) : AnyFixe<i64>(9, llEntier);
  }
  const std::wstring s = pszTexte != nullptr ? pszTexte : L"";
  // 1. Digits before the point or the exponent, digits after the point.
  const std::size_t nExp = s.find_first_of(L"eE");
  const std::size_t nPoint = s.find(L'.');
  const std::size_t nFinMantisse = nExp == std::wstring::npos ? s.size() : nExp;
  long nI = static_cast<long>(nPoint != std::wstring::npos && nPoint < nFinMantisse ? nPoint : nFinMantisse);
  long nF = nPoint != std::wstring::npos && nPoint < nFinMantisse ? static_cast<long>(nFinMantisse - nPoint - 1) : 0;
  // 2. The exponent moves digits from one side to the other.
  long nX = 0;
  if (nExp != std::wstring::npos) nX = std::wcstol(s.c_str() + nExp + 1, nullptr, 10);
  DecaleChiffresNombre(&nI, &nF, nX);
  const EGenreNombre eGenre = eGenreNombre(nI, nF);
  CAny cl;
  if (eGenre == EGenreNombre::ENTIER) {
    // 3. A whole number, its exponent applied.
    const long double d = std::wcstold(s.c_str(), nullptr);
    long long ll = static_cast<long long>(d + 0.5L);
    if (nExp == std::wstring::npos && nPoint == std::wstring::npos) ll = std::wcstoll(s.c_str(), nullptr, 10);
    if (bNegatif) ll = -ll;
    cl = nI <= 9 ? AnyFixe<i32>(8, static_cast<i32>(ll)) : AnyFixe<i64>(9, static_cast<i64>(ll));
    return cl;
  }
  if (eGenre == EGenreNombre::DECIMAL) {
    // 4. A decimal read from the text.
    cl = AnyTexteLarge((bNegatif ? L"-" : L"") + s);
    cl.__nCastTo(13, nullptr, 0);
    cl.SetFlags(0);
    return cl;
  }
  // 5. A real.
  double d = std::wcstod(s.c_str(), nullptr);
  if (bNegatif) d = -d;
  return AnyFixe<double>(12, d);
}

CAny CParserSql::s_clValeurODBC(const wchar_t* pszTexte, int nGenre) {
  const wchar_t* psz = pszChamps(pszTexte != nullptr ? pszTexte : L"");
  CDateTimeBase cl;
  if (nGenre == 0) {
    LitDate(psz, cl);
    wchar_t sz[9] = {};
    cl.nVersDate(sz, 8);
    char szA[9] = {};
    for (int i = 0; i < 8; ++i) szA[i] = static_cast<char>(sz[i]);
    CAny clValeur;
    clValeur.__SetType(128);
    clValeur.pclGetKind()->SetValue(szA, 8);
    clValeur.SetFlags(0);
    return clValeur;
  }
  if (nGenre == 1) {
    LitHeure(psz, cl);
    wchar_t sz[10] = {};
    cl.nVersHeure(sz, 9);
    char szA[10] = {};
    for (int i = 0; i < 9; ++i) szA[i] = static_cast<char>(sz[i]);
    CAny clValeur;
    clValeur.__SetType(129);
    clValeur.pclGetKind()->SetValue(szA, 9);
    clValeur.SetFlags(0);
    return clValeur;
  }
  LitDate(psz, cl);
  const wchar_t* pszHeure = psz + 10;
  while (*pszHeure == L' ') ++pszHeure;
  LitHeure(pszHeure, cl);
  CDateTime clDate;
  static_cast<CDateTimeBase&>(clDate) = cl;
  return AnyFixe<CDateTime>(26, clDate);
}

CLitteral* CParserSql::__pclEnregistre(CLitteral* pcl) {
  ZObject_OUT(pcl);
  return pcl;
}

CLitteral* CParserSql::__pclNouveauLitteral(const CAny& cl) {
  CLitteral* pcl = m_pclLitteralLibre;
  if (pcl == nullptr) return __pclEnregistre(new CLitteral(cl));
  pcl->SetValeur(cl);
  m_pclLitteralLibre = nullptr;
  return __pclEnregistre(pcl);
}

CLitteral* CParserSql::CreeLitteral(const wchar_t* pszTexte, signed char bLarge) {
  return __pclNouveauLitteral(s_clValeurChaine(pszTexte, bUnicodeLitteraux() || bLarge));
}

CLitteral* CParserSql::CreeLitteralNombre(const wchar_t* pszTexte, signed char bNegatif) {
  // A whole number of digits alone is written straight into the value of
  // the literal's node, as s_clValeurNombre makes it (a value list's
  // numbers: no value made apart, copied, then destroyed). The node an
  // operand let go holds the value before; one of a kind that releases
  // something (a text, a decimal) takes the general road.
  u16 nType = 0;
  i64 llEntier = 0;
  if (s_bEntierSimple(pszTexte, bNegatif != 0, &nType, &llEntier)) {
    CLitteral* pcl = m_pclLitteralLibre;
    if (pcl == nullptr) {
      pcl = new CLitteral();
    } else {
      m_pclLitteralLibre = nullptr;
    }
    __pclEnregistre(pcl);
    if (!pcl->clGetValeur().bAffecteFixe(nType, static_cast<u64>(llEntier)))
      pcl->SetValeur(s_clValeurNombre(pszTexte, bNegatif != 0));
    return pcl;
  }
  CAny cl = s_clValeurNombre(pszTexte, bNegatif != 0);
  if (cl.nGetTypeCode() == 12 && !std::isfinite(*static_cast<const double*>(cl.pGetValeur()))) {
    // Past the range of reals: refused at the number, never infinite.
    bLeveErreur(14);
    return nullptr;
  }
  return __pclNouveauLitteral(cl);
}

CLitteral* CParserSql::CreeLitteralODBCDate(const wchar_t* psz) { return __pclEnregistre(new CLitteral(s_clValeurODBC(psz, 0))); }
CLitteral* CParserSql::CreeLitteralODBCTime(const wchar_t* psz) { return __pclEnregistre(new CLitteral(s_clValeurODBC(psz, 1))); }
CLitteral* CParserSql::CreeLitteralODBCDateTime(const wchar_t* psz) {
  return __pclEnregistre(new CLitteral(s_clValeurODBC(psz, 2)));
}

COpExpression* CParserSql::CreeOperandeLitteral(CLitteral* pclLitteral) {
  if (pclLitteral == nullptr) return nullptr;
  COpExpression* pcl = __pclOperandeDeLitteral(pclLitteral);
  OpExpression_OUT(pcl);
  return pcl;
}

COpExpression* CParserSql::__pclOperandeDeLitteral(CLitteral* pclLitteral) {
  auto* pcl = new COpLitteral(pclLitteral->clGetValeur(), 0, 0);
  // The literal's node serves the next literal (one kept: a value list's
  // literals each become an operand before the next is read).
  ZObject_IN(pclLitteral);
  if (m_pclLitteralLibre == nullptr)
    m_pclLitteralLibre = pclLitteral;
  else
    delete pclLitteral;
  pcl->dwAddRef();
  return pcl;
}

COpExpression* CParserSql::CreeOperandeLitteralNULL() {
  CAny cl;
  cl.SetFlags(0);
  cl.SetNull(true);
  auto* pcl = new COpLitteral(cl, 0, 0);
  pcl->dwAddRef();
  OpExpression_OUT(pcl);
  return pcl;
}

// ---- Parameters.

COpParametre* CParserSql::CreeParametre(const wchar_t* pszNom, ePARAMTYPE eType, const CInfoToken* pclToken) {
  if (!bParametresAutorises()) {
    bLeveErreurTokenPos(43, pclToken != nullptr ? *pclToken : CInfoToken());
    return nullptr;
  }
  auto* pcl = new COpParametre(static_cast<unsigned>(++m_nCompteurParametres), pszNom, eType, pclToken);
  pcl->dwAddRef();
  OpExpression_OUT(pcl);
  // The current statement lists its parameters.
  if (auto* pclRequete = __pclRubCourante())
    pclRequete->AjouteParametre(static_cast<unsigned>(m_nCompteurParametres), pszNom, eType, pclToken);
  return pcl;
}

}  // namespace vj

/*
 * Turns SQL text into parsed statements, view code and lone expressions, and converts query text
 * between encodings. On the parsing roads a local CSqlErreur gathers the messages, a parser built
 * on it runs through SectionCritique_bParse, and what it yields gets a table manager or a data
 * source before it is used or returned. Objects given back to callers carry a reference to be
 * released. Several entry points turn exceptions into the caller's CXError, while the others let
 * them rise. The two text conversions share one token walk over 8-bit text, because literals and
 * the text around them may be in different encodings.
 */
#include "sql/manager/CRequeteManagerTexte.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cwctype>
#include <new>
#include <vector>

#include "include/IDataAccess.h"
#include "include/INAQueryParametersValue.h"
#include "include/ITTableau.h"
#include "include/ITableManager.h"
#include "sql/expressions/CCorrecteurSqlQB.h"
#include "sql/expressions/CCorrecteurSqlQBExec.h"
#include "sql/expressions/CExpEvaluableAutonome.h"
#include "sql/manager/CRequeteManager.h"
#include "sql/module/CGestionErreur.h"
#include "sql/module/CSqlSauve.h"
#include "sql/module/ErrorDef28.h"
#include "sql/module/ErreurSQL.h"
#include "sql/parser/CParserSql.h"
#include "sql/parser/CSqlFlexLexerParser.h"
#include "sql/parser/SqlGrammaire.h"
#include "sql/statements/CCommandeSqlRub.h"
#include "sql/statements/CParameterValueSet.h"
#include "sql/statements/CRequeteCreateView.h"
#include "sql/statements/CRequeteSelect.h"
#include "util/any/CAny.h"
#include "util/buffers/CSimpleBuffer.h"
#include "util/platform/CAUString.h"
#include "util/strings/CXYStringConversion.h"
#include "util/strings/CodePages.h"
#include "util/strings/StringLocale.h"

namespace vj {

namespace {

// Internal references of the query manager (family 1).
constexpr unsigned kFAMILLE = 1;
// Each number tells which step failed, since many of these errors share ERRSQL_INTERNE. Some serve
// several throws: kREF_REMPLACE covers both parameter replacements, and the kREF_VUE_PARSE and
// kREF_VUE_SELECT pair covers both parses of a view. The value 4 is used directly in
// __xExecuteRequeteADO, so it is taken too.
constexpr unsigned kREF_REMPLACE = 7;
constexpr unsigned kREF_NORMALISE_PARSE = 8;
constexpr unsigned kREF_COMMANDE_PARSE = 9;
constexpr unsigned kREF_ANALYSE_PARSE = 10;
constexpr unsigned kREF_NORMALISE_VIDE = 16;
constexpr unsigned kREF_COMMANDE_VIDE = 17;
constexpr unsigned kREF_ANALYSE_VIDE = 18;
constexpr unsigned kREF_PREPARE_PARSE = 19;
constexpr unsigned kREF_PREPARE_VIDE = 20;
constexpr unsigned kREF_PREPARE_VERIFIE = 21;
constexpr unsigned kREF_VUE_PARSE = 22;
constexpr unsigned kREF_VUE_SELECT = 23;
constexpr unsigned kREF_VUE_VERIFIE = 24;
constexpr unsigned kREF_EXPRESSION_PARSE = 25;
constexpr unsigned kREF_EXPRESSION_VIDE = 26;
constexpr unsigned kREF_EXPRESSION_VERIFIE = 27;
// An exception other than an error, met anywhere on a road.
constexpr unsigned kREF_EXCEPTION = 28;

// Names and texts may come in null; an empty string takes their place, so callers need no test of
// their own.
const wchar_t* psz(const wchar_t* p) { return p != nullptr ? p : L""; }

// The parse failure at its place in the text.
[[noreturn]] void xEchecParse(const CXYString<wchar_t>& sTexte, CSqlErreur* pclGestion, unsigned nNumero,
                              const wchar_t* pszNom) {
  // pclGestion must be the collector the failed parser was built on: the message is read from it
  // here, and the lambda does the actual throw.
  xThrowErrorSQLDetail(pclGestion->pszGetMessage(), [&] {
    xThrowErrorSQL(sTexte.pszGet(), 1, pclGestion, kFAMILLE, nNumero, ERRSQL_INTERNE, psz(pszNom));
  });
}
// For a parse that succeeded but gave no usable statement: there is no failing place to show, so
// neither the text nor a collector goes into the error.
[[noreturn]] void xSansRequete(unsigned nNumero, const wchar_t* pszNom) {
  xThrowErrorSQL(kFAMILLE, nNumero, ERRSQL_INTERNE, psz(pszNom));
}

// A statement held for the length of a scope (one reference).
struct STTenue {
  // Setting this field adds no reference. The code that fills it calls dwAddRef itself, and the
  // destructor gives back exactly that one.
  CCommandeSql* pcl = nullptr;
  STTenue() = default;
  // A copy would release the same single reference a second time.
  STTenue(const STTenue&) = delete;
  STTenue& operator=(const STTenue&) = delete;
  ~STTenue() {
    if (pcl != nullptr) pcl->dwRelease();
  }
  // Passes the reference on to the caller: once the field is null, the destructor releases
  // nothing.
  CCommandeSql* pclLibere() {
    CCommandeSql* p = pcl;
    pcl = nullptr;
    return p;
  }
};

// The statements handed to an editor: each with one reference, all
// released with the array.
class CTableauRequetes final : public ITTableau<ICommandeSql*> {
 public:
  ~CTableauRequetes() {
    for (CCommandeSql* pcl : m_tab) pcl->dwRelease();
  }
  int vnGetVersionITTableau() override { return 1; }
  // The array has no count of its own. One vRelease ends it together with its references, so a
  // statement that must outlive it needs a dwAddRef by its user.
  void vRelease() override { delete this; }
  int vnGetNbElement() override { return static_cast<int>(m_tab.size()); }
  // An index below 0 or past the end gives null. The pointer is lent: no reference is added for
  // the caller.
  ICommandeSql* vGetElement(int i) override {
    return i >= 0 && i < vnGetNbElement() ? m_tab[static_cast<std::size_t>(i)] : nullptr;
  }
  // Whatever is pushed here must already carry the reference that the destructor will release.
  std::vector<CCommandeSql*> m_tab;
};

// Positional values as the parameter value set reads them.
class CValeursPositionnelles final : public IParametresParNumero {
 public:
  // Keeps a reference to the caller's array, which must therefore outlive this object.
  explicit CValeursPositionnelles(ITTableau<CAny&>& tab) : m_tab(tab) {}
  unsigned int nGetNombre() const override {
    const int n = m_tab.vnGetNbElement();
    // A negative count becomes 0; cast as it stands, -1 would read as 4294967295 values.
    return n > 0 ? static_cast<unsigned>(n) : 0u;
  }
  CAny* pclGetValeur(unsigned int n) override {
    return n < nGetNombre() ? &m_tab.vGetElement(static_cast<int>(n)) : nullptr;
  }

 private:
  ITTableau<CAny&>& m_tab;
};

// Named values as the parameter value set reads them.
class CValeursNommees final : public IFournisseurParametre {
 public:
  // A null source is accepted: every name then has no value, and the lookup gives null.
  explicit CValeursNommees(INAQueryParametersValue* pi) : m_pi(pi) {}
  CAny* pclGetValeur(const wchar_t* pszNom) override {
    return m_pi != nullptr ? m_pi->vpclGetParameterValueAndSetKnown(pszNom) : nullptr;
  }

 private:
  INAQueryParametersValue* m_pi;
};

// Every token of the UTF-8 text, with its bytes (the prefix of a literal
// given apart); the bytes after the last token (a comment the text ends
// in) come as one more token of code 0. A character refused inside a
// braced parameter leaves the scanner in the parameter, whose text goes on
// growing: a token after such a one brings only the bytes it added.
template <class F>
void PourChaqueJeton(const char* p, std::size_t n, F&& fn) {
  CSqlFlexLexerParser clScanner(p, p + n);
  // Bytes of the input accounted for so far, literal prefixes included. The loop, the cap on a
  // token and the final remainder all rest on it.
  std::size_t nLu = 0;
  std::size_t nDejaVu = 0;  // bytes of the token's text already given
  // Every token but the last reads at least one byte: a bound of its own
  // against a scanner that would not move.
  std::size_t nTours = n + 2;
  // Ends on the scanner's code 0, when all bytes are accounted for, or when the bound runs out. In
  // each case whatever is left goes out through the last line, so no tail is lost. An empty text
  // never calls fn.
  for (int nCode = clScanner.yylex(); nCode != 0 && nLu < n && nTours-- > 0; nCode = clScanner.yylex()) {
    const std::size_t nPrefixe = static_cast<std::size_t>(clScanner.nGetLongueurPrefixe());
    const std::size_t nTexte = static_cast<std::size_t>(clScanner.nGetLongueurTexte());
    // If a LEX_ERREUR_3 token gave 5 bytes and the text has since grown to 9, nDebut is 5 and only
    // the last 4 bytes are new. The min keeps the subtraction below from wrapping when the text is
    // shorter than what was already given.
    const std::size_t nDebut = std::min(nDejaVu, nTexte);
    const std::size_t nNouveaux = std::min(nTexte - nDebut, n - nLu);
    // The prefix of a literal left open is text like any other.
    if (nPrefixe > 0 && nCode != SQL_STRINGW && nCode != SQL_STRINGUTF8) fn(0, p + nLu, std::min(nPrefixe, n - nLu));
    // For SQL_STRINGW and SQL_STRINGUTF8 the prefix is not passed to fn. The callback sees only
    // the code and decides what to write in the prefix's place, if anything.
    fn(nCode, clScanner.pszGetTexte() + nDebut, nNouveaux);
    nLu += nPrefixe + nNouveaux;
    // Only LEX_ERREUR_3 leaves a text that goes on growing. After other tokens the next text
    // starts afresh, so the count returns to 0.
    nDejaVu = nCode == LEX_ERREUR_3 ? nTexte : 0;
  }
  if (nLu < n) fn(0, p + nLu, n - nLu);
}

// The text holds the prefix of a UTF-8 literal, "utf8'" in any case.
bool bContientUTF8(const wchar_t* psz) {
  // Looks back from each quote. In "SELECT UTF8'a'" the quote is at index 11, and indexes 7 to 10
  // hold the prefix. A match may also be the end of a longer word or lie inside a literal; it only
  // sends the text down the token road, where the scanner decides.
  for (const wchar_t* p = std::wcschr(psz, L'\''); p != nullptr; p = std::wcschr(p + 1, L'\'')) {
    // The distance is tested first, so that p[-4] never reads before the start of the text.
    if (p - psz >= 4 && std::towlower(static_cast<wint_t>(p[-4])) == L'u' &&
        std::towlower(static_cast<wint_t>(p[-3])) == L't' && std::towlower(static_cast<wint_t>(p[-2])) == L'f' &&
        p[-1] == L'8') {
      return true;
    }
  }
  return false;
}

// Appends by length, so a zero byte inside the string would not cut it short.
void Ajoute8(std::string* ps, const CXYString<char>& s) { ps->append(s.pszGet(), static_cast<std::size_t>(s.nGetLongueur())); }

}  // namespace

eOptimizerVersion CRequeteManagerTexte::__eGetQueryOptimizer(int nMode) {
  // When both bits are set, kMODE_OPTIMISEUR_0 wins; with neither, the new optimizer is taken.
  if ((nMode & kMODE_OPTIMISEUR_0) != 0) return eOptimiseurAncienSansLiaison;
  if ((nMode & kMODE_OPTIMISEUR_1) != 0) return eOptimiseurAncien;
  return eOptimiseurNouveau;
}

// ---- Saved SQL code.

CXYString<wchar_t> CRequeteManagerTexte::__xclGetRequete(const wchar_t* pszNom, ITableManager* piTables,
                                                         CSimpleBuffer* pclCompile, int* pnMode, int nNbParam,
                                                         CAny* pclValeurs, bool bRemplace) {
  CSqlSauve cl;
  // Must come first: the parameters, the flags and the text used below all belong to the object it
  // fills.
  cl.xDeserialiseBuffer(pszNom, pclCompile);
  const unsigned nNombre = nNbParam > 0 ? static_cast<unsigned>(nNbParam) : 0u;
  int nMode = pnMode != nullptr ? *pnMode : 0;
  // With kMODE_TEXTE_SAUVE no value is put in and the SQL is returned as loaded, but the flags
  // below are still reported.
  if ((nMode & kMODE_TEXTE_SAUVE) == 0) {
    if ((nMode & kMODE_RECHERCHE) != 0) {
      // In search mode the parameters are initialised before the values are applied, and the last
      // argument is always true: bRemplace counts only in the other branch.
      cl.xInitialiseParametresParRecherche();
      cl.xRemplaceValParam(piTables, nNombre, pclValeurs, true);
    } else {
      cl.xRemplaceValParam(piTables, nNombre, pclValeurs, bRemplace);
    }
  }
  // Bits are only added, never cleared, so what the caller set in *pnMode survives. kMODE_UNICODE
  // matters afterwards: the methods that parse with this mode read it to set up their parser.
  if (cl.bParcoursDynamique()) nMode |= kMODE_PARCOURS_DYNAMIQUE;
  if (cl.bSansCorrectionQB()) nMode |= kMODE_SANS_CORRECTION;
  if (cl.vbIsUnicodeLiteral()) nMode |= kMODE_UNICODE;
  if (pnMode != nullptr) *pnMode = nMode;
  return CXYString<wchar_t>(cl.pszGetRequeteSQL());
}

bool CRequeteManagerTexte::vbIsVersionVJR17(CSimpleBuffer* pclCompile) { return CSqlSauve::bIsVersionVJR17(pclCompile); }

bool CRequeteManagerTexte::vbGetCodeSQLFromVJR(ITableManager* piTables, const wchar_t* pszNom, int* pnMode,
                                               CSimpleBuffer* pclCompile, int nNbParam, CAny* pclValeurs,
                                               CXYString<wchar_t>& sSortie, CXError& clErreur) {
  try {
    // The mode and the text are written only at the end, so an error on the way leaves both
    // *pnMode and sSortie as the caller had them.
    sSortie = __xclGetRequete(pszNom, piTables, pclCompile, pnMode, nNbParam, pclValeurs, true);
    return true;
  } catch (CXError& e) {
    return bErreurSQLVersAppelant(e, &clErreur);
  } catch (...) {
    return bExceptionVersAppelant(&clErreur, kFAMILLE, kREF_EXCEPTION);
  }
}

// ---- Statements.

CCommandeSql* CRequeteManagerTexte::pclGetCommandeSql(const wchar_t* pszNom, ITableManager* piTables,
                                                      const CXYString<wchar_t>& sTexte, int nMode, bool bExecution,
                                                      const CCompatAnsiUnicode* pclCompat) {
  // Declared before the parser that receives its address, so that it is destroyed after it. The
  // other parsing methods keep this order too.
  CSqlErreur clGestion;
  CParserSql clParser(sTexte, (nMode & kMODE_UNICODE) != 0 ? 1 : 0, pclCompat, __eGetQueryOptimizer(nMode), 0,
                      &clGestion, bExecution ? 1 : 0, 0);
  if (!SectionCritique_bParse(&clParser)) xEchecParse(sTexte, &clGestion, kREF_COMMANDE_PARSE, pszNom);
  // Only the first statement of the text is taken here; piStartAnalyseEdition is the road that
  // returns them all.
  CCommandeSql* pcl = clParser.pclGetRequete(0);
  if (pcl == nullptr) xSansRequete(kREF_COMMANDE_VIDE, pszNom);
  // This reference belongs to the caller and keeps the statement alive once the local parser is
  // gone. __xRemplaceParametres, for one, moves it into its table.
  pcl->dwAddRef();
  pcl->vSetTableManager(piTables);
  return pcl;
}

ICommandeSql* CRequeteManagerTexte::piPrepare(ITableManager* piTables, const wchar_t* pszNom,
                                              CXYString<wchar_t> sTexte, int nMode, CXError* pclErreur) {
  try {
    CSqlErreur clGestion;
    // Unlike pclGetCommandeSql, this road uses the edition parser, always with the Unicode
    // compatibility, and the mode's optimizer bits play no part.
    CParserSqlEdition clParser(sTexte, (nMode & kMODE_UNICODE) != 0 ? 1 : 0, &CCompatAnsiUnicode::Unicode,
                               &clGestion);
    CCorrecteurSqlQBExec clBinder(&clGestion, piTables);
    if (!SectionCritique_bParse(&clParser)) xEchecParse(sTexte, &clGestion, kREF_PREPARE_PARSE, pszNom);
    CCommandeSql* pcl = clParser.pclGetRequete(0);
    if (pcl == nullptr) xSansRequete(kREF_PREPARE_VIDE, pszNom);
    STTenue stTenue;
    pcl->dwAddRef();
    // From here on a throw, be it from the binding or from the error raised below, releases the
    // statement on its way out.
    stTenue.pcl = pcl;
    pcl->vSetTableManager(piTables);
    clBinder.SetOptions(8);
    if (!pcl->bVerification(&clBinder)) {
      xThrowErrorSQLDetail(clGestion.pszGetMessage(), [&] {
        xThrowErrorSQL(sTexte.pszGet(), 1, &clGestion, kFAMILLE, kREF_PREPARE_VERIFIE, ERRSQL_INTERNE, psz(pszNom));
      });
    }
    // Without pclLibere the holder would drop the reference on return, and the caller would get a
    // statement it does not own.
    return stTenue.pclLibere();
  } catch (CXError& e) {
    bErreurSQLVersAppelant(e, pclErreur);
    return nullptr;
  } catch (...) {
    bExceptionVersAppelant(pclErreur, kFAMILLE, kREF_EXCEPTION);
    return nullptr;
  }
}

ITTableau<ICommandeSql*>* CRequeteManagerTexte::piStartAnalyseEdition(CXError* pclErreur, ITableManager* piTables,
                                                                      CXYString<wchar_t> sTexte, int nMode) {
  try {
    CSqlErreur clGestion;
    CParserSql clParser(sTexte, (nMode & kMODE_UNICODE) != 0 ? 1 : 0, nullptr, __eGetQueryOptimizer(nMode), 0,
                        &clGestion, 0, 0);
    if (!SectionCritique_bParse(&clParser)) xEchecParse(sTexte, &clGestion, kREF_ANALYSE_PARSE, L"");
    // An empty result is an error, so a caller that gets an array finds at least one statement in
    // it.
    if (clParser.nGetNbRequete() == 0) xSansRequete(kREF_ANALYSE_VIDE, L"");
    auto* pclTableau = new CTableauRequetes();
    try {
      // Room is made before any reference is added: push_back then cannot fail between dwAddRef
      // and the moment the array takes charge of the pointer.
      pclTableau->m_tab.reserve(static_cast<std::size_t>(clParser.nGetNbRequete()));
      for (int i = 0; i < clParser.nGetNbRequete(); ++i) {
        CCommandeSql* pcl = clParser.pclGetRequete(i);
        pcl->dwAddRef();
        pclTableau->m_tab.push_back(pcl);
        pcl->vSetTableManager(piTables);
        // An editor reads a SELECT's FROM list whole: each of its derived
        // tables (and theirs) stands there as an entry, as the run's binding
        // would put it.
        if (pcl->eGetType() != eRequeteSelect) continue;
        if (auto* pclSelect = dynamic_cast<CRequeteSelect*>(pcl)) {
          pclSelect->SetNomRequete(kNOM_ANALYSE);
          pclSelect->AddSubQueryInEachFromArray();
        }
      }
    } catch (...) {
      // Releases the statements gathered so far along with the array, then lets the outer handlers
      // fill the caller's error.
      pclTableau->vRelease();
      throw;
    }
    return pclTableau;
  } catch (CXError& e) {
    bErreurSQLVersAppelant(e, pclErreur);
    return nullptr;
  } catch (...) {
    bExceptionVersAppelant(pclErreur, kFAMILLE, kREF_EXCEPTION);
    return nullptr;
  }
}

ICommandeSql* CRequeteManagerTexte::vpiRemplaceParameters(ICommandeSql* piCommande, ITTableau<CAny&>& tabValeurs,
                                                          CXError& clErreur) {
  // A null command, or one that is not a CCommandeSql, gives null with clErreur untouched.
  auto* pcl = dynamic_cast<CCommandeSql*>(piCommande);
  if (pcl == nullptr) return nullptr;
  const int e = pcl->eGetType();
  auto* pclRub = dynamic_cast<CCommandeSqlRub*>(pcl);
  if (tabValeurs.vnGetNbElement() <= 0 || pclRub == nullptr ||
      (e != eRequeteSelect && e != eRequeteUpdate && e != eRequeteInsert && e != eRequeteDelete)) {
    // With no values, or a statement of another kind, the same statement comes back with one more
    // reference. The caller thus releases the result in the same way whether or not it is a copy.
    pcl->dwAddRef();
    return pcl;
  }
  CSqlErreur clGestion;
  // Declared outside the try so that the handler and the failure road below can both release it.
  // It is still null if the duplication itself throws.
  CCommandeSqlRub* pclCopie = nullptr;
  try {
    // Values are put into a duplicate, so the caller's statement keeps its parameters and can
    // serve again with other values.
    pclCopie = pclRub->xpclGetDuplicate(1);
    pclCopie->dwAddRef();
    CValeursPositionnelles clValeurs(tabValeurs);
    CParameterValueSet clSet(&clValeurs);
    if (pclCopie->bRemplaceParamArbre(clSet, &clGestion)) return pclCopie;
  } catch (...) {
    if (pclCopie != nullptr) pclCopie->dwRelease();
    bExceptionVersAppelant(&clErreur, kFAMILLE, kREF_EXCEPTION);
    return nullptr;
  }
  pclCopie->dwRelease();
  if (clGestion.bErreurLevee()) {
    try {
      // Thrown and caught on the spot: this builds the error just as the other methods do, and
      // copies it to the caller without letting an exception out.
      xThrowErrorSQLDetail(clGestion.pszGetMessage(),
                           [&] { xThrowErrorSQL(&clGestion, kFAMILLE, kREF_REMPLACE, ERRSQL_INTERNE, L""); });
    } catch (CXError& err) {
      bErreurSQLVersAppelant(err, &clErreur);
    }
  }
  return nullptr;
}

bool CRequeteManagerTexte::vxbConvertViewCodeToServer(const wchar_t* pszVue, const wchar_t* pszTexte,
                                                      CXYString<wchar_t>& sSortie, ITableManager* piTables,
                                                      CXError* pclErreur) {
  try {
    const CXYString<wchar_t> sTexte(psz(pszTexte));
    CSqlErreur clGestion;
    // The query, and its copy bound to the table manager, whose text the
    // server stores.
    CParserSql clParser(sTexte, 1, nullptr, eOptimiseurNouveau, 0, &clGestion, 0, 0);
    if (!SectionCritique_bParse(&clParser)) xEchecParse(sTexte, &clGestion, kREF_VUE_PARSE, L"");
    // The cast refuses both a missing statement and one that is not a SELECT, so the two cases
    // share one error.
    auto* pclSelect = dynamic_cast<CRequeteSelect*>(clParser.pclGetRequete(0));
    if (pclSelect == nullptr) xSansRequete(kREF_VUE_SELECT, L"");
    CParserSql clCopie(sTexte, 1, nullptr, eOptimiseurNouveau, 0, &clGestion, 0, 0);
    if (!SectionCritique_bParse(&clCopie)) xEchecParse(sTexte, &clGestion, kREF_VUE_PARSE, L"");
    auto* pclCopie = dynamic_cast<CRequeteSelect*>(clCopie.pclGetRequete(0));
    if (pclCopie == nullptr) xSansRequete(kREF_VUE_SELECT, L"");
    STTenue clVue;
    auto* pclVue = new CRequeteCreateView(1, CCompatAnsiUnicode::Unicode, eOptimiseurNouveau);
    // The holder is set before any other work on the view, so each way out of the method releases
    // it.
    clVue.pcl = pclVue;
    pclVue->dwAddRef();
    pclVue->vSetTableManager(piTables);
    pclVue->CreateView(false, false, psz(pszVue), CInfoToken());
    // Taken on the view's behalf before SetRequete; clVue looks after the view's own reference
    // only. The copy is treated in the same way below.
    pclSelect->dwAddRef();
    pclSelect->vSetTableManager(piTables);
    pclVue->SetRequete(pclSelect, CInfoToken(), false, false);
    pclCopie->dwAddRef();
    pclCopie->vSetTableManager(piTables);
    pclVue->SetCopieLiee(pclCopie);
    // Checked where it runs: a view of tables that are not the server's
    // does not verify.
    CCorrecteurSqlQBExec clCorrecteur(&clGestion, piTables);
    // Placement is checked first; when it fails, the verification is not run at all.
    if (!pclVue->bVerifiePlacement(&clCorrecteur, &pclVue->clGetQuiExecute()) ||
        !pclVue->bVerification(&clCorrecteur)) {
      // Called before the throw, as on the success road. The message can still be read afterwards,
      // because it lies in clGestion and not in the view.
      pclVue->vTerm(1);
      xThrowErrorSQLDetail(clGestion.pszGetMessage(),
                           [&] { xThrowErrorSQL(kFAMILLE, kREF_VUE_VERIFIE, ERRSQL_INTERNE, psz(pszVue)); });
    }
    // The text is taken before vTerm, while the view is still whole.
    sSortie = pclVue->csGetViewSQL();
    pclVue->vTerm(1);
    return true;
  } catch (CXError& e) {
    return bErreurSQLVersAppelant(e, pclErreur);
  } catch (...) {
    return bExceptionVersAppelant(pclErreur, kFAMILLE, kREF_EXCEPTION);
  }
}

void CRequeteManagerTexte::__GetRequeteFromNormalize(const wchar_t* pszNom, ITableManager* piTables,
                                                     const CXYString<wchar_t>& sTexte, int nMode,
                                                     CXYString<wchar_t>* psSortie) {
  // The output starts as the source text, then each statement in turn works on the same string. If
  // the parse fails, the caller is left with the text unchanged.
  if (psSortie != nullptr) *psSortie = sTexte;
  CSqlErreur clGestion;
  CParserSql clParser(sTexte, (nMode & kMODE_UNICODE) != 0 ? 1 : 0, nullptr, __eGetQueryOptimizer(nMode), 0,
                      &clGestion, 0, 0);
  if (!SectionCritique_bParse(&clParser)) xEchecParse(sTexte, &clGestion, kREF_NORMALISE_PARSE, pszNom);
  if (clParser.nGetNbRequete() == 0) xSansRequete(kREF_NORMALISE_VIDE, pszNom);
  for (int i = 0; i < clParser.nGetNbRequete(); ++i) {
    CCommandeSql* pcl = clParser.pclGetRequete(i);
    pcl->vSetTableManager(piTables);
    pcl->vNormalizeFrom(psSortie, piTables);
  }
}

void CRequeteManagerTexte::__xRemplaceParametres(const wchar_t* pszNom, CXYString<wchar_t>* psTexte, int nMode,
                                                 const CCompatAnsiUnicode* pclCompat, ITableManager* piTables,
                                                 std::vector<CCommandeSql*>* ptabRequetes,
                                                 INAQueryParametersValue* piValeurs, CGestionErreur* pclGestion) {
  CValeursNommees clFournisseur(piValeurs);
  // Goes from last to first because a new text may differ in length. With statements at 0-9 and
  // 11-20, rewriting the second leaves the first at 0-9; the other way round, the second would
  // have moved before its span was used. An empty table runs no turn.
  for (std::size_t i = ptabRequetes->size(); i-- > 0;) {
    CCommandeSql* pcl = (*ptabRequetes)[i];
    // A new set for each statement, so that bRegenere speaks of this one alone.
    CParameterValueSet clSet(&clFournisseur);
    if (!pcl->bRemplaceParamArbre(clSet, pclGestion)) {
      xThrowErrorSQLDetail(pclGestion->pszGetMessage(),
                           [&] { xThrowErrorSQL(pclGestion, kFAMILLE, kREF_REMPLACE, ERRSQL_INTERNE, psz(pszNom)); });
    }
    // A statement that need not be regenerated stays in the table, and its part of the text is not
    // touched.
    if (!clSet.bRegenere()) continue;
    CXYString<wchar_t> sNouveau;
    if (!pcl->bGetSQL(&sNouveau, 0)) continue;
    // Taken from the old statement, whose columns refer to the whole text. The new one is parsed
    // from sNouveau alone, so its columns would count from there.
    const CInfoToken stSpan = pcl->clGetToken();
    CCommandeSql* pclNouvelle = pclGetCommandeSql(pszNom, piTables, sNouveau, nMode, true, pclCompat);
    // The span of the statement in the whole text, both ends inclusive.
    const int nDebut = stSpan.nColonneDebut;
    // With both ends included, a span from 11 to 20 is 20 - 11 + 1 = 10 characters long.
    const int nLongueur = static_cast<int>(stSpan.nColonneFin) - nDebut + 1;
    // A null text or a span that does not fit skips only the edit of the text; the statement in
    // the table is replaced all the same.
    if (psTexte != nullptr && nLongueur > 0 && nDebut + nLongueur <= psTexte->nGetLongueur()) {
      if (psTexte->Remplace(nDebut, nLongueur, sNouveau.pszGet(), sNouveau.nGetLongueur()) != 0) {
        // The new statement is not in the table yet, so nothing else would release it.
        pclNouvelle->dwRelease();
        throw std::bad_alloc();
      }
    }
    (*ptabRequetes)[i] = pclNouvelle;
    pcl->dwRelease();
  }
}

void CRequeteManagerTexte::__xExecuteRequeteADO(ITableManager* piTables, const wchar_t* pszCommande,
                                                const wchar_t* pszConnexion) {
  IDataAccess* pi = CRequeteManager::xpiGetNewDataAccess(piTables, nullptr, pszConnexion, nullptr, nullptr, 0, 1, 0);
  if (pi == nullptr) xThrowErrorSQL(kFAMILLE, 4, ERRSQL_INTERNE, psz(pszConnexion));
  // Gives the data access back even when the command throws. It is built after the null test
  // because its destructor makes none.
  struct STRend {
    IDataAccess* pi;
    ~STRend() { pi->dwRelease(); }
  } stRend{pi};
  pi->vxExecuteSQLCommand(psz(pszCommande));
}

// ---- Lone expressions.

IExpEvaluable* CRequeteManagerTexte::vpiGetExpression(CXYString<wchar_t> sTexte, IQBDataSourceDescription* piSource,
                                                      IDataAccessSqlOp* piAcces, INAConnectionDescription* piConnexion,
                                                      int nMode, CXError* pclErreur) {
  try {
    CSqlErreur clGestion;
    CParserSql clParser(sTexte, (nMode & kMODE_UNICODE) != 0 ? 1 : 0, nullptr, eOptimiseurNouveau, 0, &clGestion, 1,
                        0);
    if (!SectionCritique_bParse(&clParser)) {
      // Here the collector's message is itself the parameter of an ERRSQL_REQUETE error, whereas
      // the statement roads use ERRSQL_INTERNE with the query's name.
      xThrowErrorSQL(sTexte.pszGet(), 1, &clGestion, kFAMILLE, kREF_EXPRESSION_PARSE, ERRSQL_REQUETE,
                     clGestion.pszGetMessage());
    }
    COpExpression* pclExpression = clParser.pclGetExpression();
    if (pclExpression == nullptr) xThrowErrorSQL(kFAMILLE, kREF_EXPRESSION_VIDE, ERRSQL_REQUETE, L"");
    auto* pcl = new CExpEvaluableAutonome(piSource, piConnexion, pclExpression);
    pcl->dwAddRef();
    CCorrecteurExpression clBinder(&clGestion, piSource);
    bool bVerifie = false;
    // pcl is a bare pointer, so a throw during the check must release it before going on to the
    // outer handlers. A plain false is dealt with below, again with the release before the throw.
    try {
      bVerifie = pcl->bVerifieEtInitialise(&clBinder, piAcces);
    } catch (...) {
      pcl->dwRelease();
      throw;
    }
    if (!bVerifie) {
      pcl->dwRelease();
      xThrowErrorSQL(sTexte.pszGet(), 1, &clGestion, kFAMILLE, kREF_EXPRESSION_VERIFIE, ERRSQL_REQUETE,
                     clGestion.pszGetMessage());
    }
    // Returned with the one reference added above, which the caller must release.
    return pcl;
  } catch (CXError& e) {
    bErreurSQLVersAppelant(e, pclErreur);
    return nullptr;
  } catch (...) {
    bExceptionVersAppelant(pclErreur, kFAMILLE, kREF_EXCEPTION);
    return nullptr;
  }
}

// ---- Text conversions.

unsigned CRequeteManagerTexte::s_nCodePageCourant() {
  // A charset that gives code page 0 falls back to Windows-1252, so callers always have a page to
  // convert with.
  const unsigned n = dwGetCodePageFromCharset(STR_nGetCurrentChangeCharset());
  return n != 0 ? n : kCodePageWindows1252;
}

void CRequeteManagerTexte::vQueryStringConversion(const wchar_t* pszTexte, int nMode, char* /*pszSortie8*/,
                                                  wchar_t* pszSortie, CAUStringManip* pclResultat) {
  const wchar_t* pszT = psz(pszTexte);
  const unsigned nCodePage = s_nCodePageCourant();
  // pszSortie serves only as a flag: nothing is written through it. The result goes to the member
  // buffers, which outlive the call but are emptied by the next one.
  const bool bLarge = pszSortie != nullptr;
  const bool bUnicode = (nMode & kMODE_UNICODE) != 0;
  m_s8.clear();
  m_sW.clear();
  // A wide or UTF-8 literal needs the tokens: the scanner reads its
  // prefixes ignoring case ("l'" opens a wide literal too), and a UTF-8
  // literal written in Windows-1252 would no longer read as UTF-8.
  const bool bLitteralLarge = std::wcsstr(pszT, L"L'") != nullptr || std::wcsstr(pszT, L"l'") != nullptr ||
                              bContientUTF8(pszT);
  // The short road converts the whole text at once. It holds only when literals and the rest share
  // Windows-1252 and no prefixed literal was seen; otherwise each token has to be treated by its
  // kind.
  if (!(bLarge && bUnicode) && nCodePage == kCodePageWindows1252 && !bLitteralLarge) {
    Ajoute8(&m_s8, PCWSTR_To_CAString(pszT, static_cast<int>(kCodePageWindows1252)));
    if (pclResultat != nullptr) *pclResultat = CAUStringManip(m_s8.c_str());
    return;
  }
  const CXYString<char> sUTF8 = PCWSTR_To_UTF8(pszT);
  PourChaqueJeton(sUTF8.pszGet(), static_cast<std::size_t>(sUTF8.nGetLongueur()),
                  [&](int nCode, const char* p, std::size_t n) {
                    const int nN = static_cast<int>(n);
                    const bool bLitteral = nCode == SQL_STRING || nCode == SQL_STRINGW || nCode == SQL_STRINGUTF8;
                    // Wide output in Unicode mode: all tokens go to m_sW, and prefixed literals
                    // lose their prefix.
                    if (bLarge && bUnicode) {
                      const CXYString<wchar_t> s = UTF8_To_CWString(p, nN);
                      m_sW.append(s.pszGet(), static_cast<std::size_t>(s.nGetLongueur()));
                    } else if (bLarge && (nCode == SQL_STRINGW || nCode == SQL_STRINGUTF8)) {
                      // The token's bytes are already UTF-8, so they are kept and only the prefix
                      // is unified: L'é' becomes utf8'é', with é as the bytes C3 A9.
                      m_s8 += "utf8";
                      m_s8.append(p, n);
                    } else if (bLitteral) {
                      // Literals hold data and follow the current code page, while the SQL around
                      // them is always written in Windows-1252. Without a wide output, prefixed
                      // literals come here too and end up as plain ones.
                      Ajoute8(&m_s8, UTF8_To_CAString(p, nN, static_cast<int>(nCodePage)));
                    } else {
                      Ajoute8(&m_s8, UTF8_To_CAString(p, nN, static_cast<int>(kCodePageWindows1252)));
                    }
                  });
  if (pclResultat == nullptr) return;
  *pclResultat = bLarge && bUnicode ? CAUStringManip(m_sW.c_str()) : CAUStringManip(m_s8.c_str());
}

void CRequeteManagerTexte::vQueryStringConversionA16ToWide(const char* pszTexte, CXYString<wchar_t>& sSortie) {
  // A null text is treated as an empty one, which empties sSortie at the end.
  const char* p = pszTexte != nullptr ? pszTexte : "";
  const unsigned nCodePage = s_nCodePageCourant();
  std::wstring s;
  PourChaqueJeton(p, std::strlen(p), [&](int nCode, const char* pTexte, std::size_t n) {
    const int nN = static_cast<int>(n);
    CXYString<wchar_t> sJeton;
    if (nCode == SQL_STRINGW || nCode == SQL_STRINGUTF8) {
      // Both kinds of prefixed literal come out with L, and their bytes are read as UTF-8:
      // utf8'é', stored as C3 A9, gives L'é'. Plain literals are read in the current code page and
      // the rest in Windows-1252, the same split as in vQueryStringConversion.
      s += L"L";
      sJeton = UTF8_To_CWString(pTexte, nN);
    } else if (nCode == SQL_STRING) {
      sJeton = PCASTR_To_CWString(pTexte, static_cast<int>(nCodePage), nN);
    } else {
      sJeton = PCASTR_To_CWString(pTexte, static_cast<int>(kCodePageWindows1252), nN);
    }
    s.append(sJeton.pszGet(), static_cast<std::size_t>(sJeton.nGetLongueur()));
  });
  if (s.empty()) {
    sSortie.Vide();
  } else if (sSortie.nAffecteConversion(s.c_str(), static_cast<int>(s.size())) != 0) {
    throw std::bad_alloc();
  }
}

// ---- Diagnostics.

void CRequeteManagerTexte::vXAllocCountDump(const wchar_t* pszChemin) {
  const CXYString<char> sChemin = PCWSTR_To_UTF8(psz(pszChemin));
  // Mode "a" creates the file or adds to its end, so earlier dumps are kept. An empty path is not
  // tried and takes the error road.
  std::FILE* f = sChemin.nGetLongueur() > 0 ? std::fopen(sChemin.pszGet(), "a") : nullptr;
  if (f == nullptr) {
    // Saved at once, because building the error object may change errno, and put back before the
    // system code is recorded. A value of 0 is replaced by ENOENT, so the error never carries a
    // code that means success.
    const int nErrno = errno != 0 ? errno : ENOENT;
    _CXErrorModule28 cl;
    cl.SetErrorLevel(CXError::ERRORLEVEL_3);
    errno = nErrno;
    cl.SetSystemErrorParam(static_cast<unsigned>(nErrno));
    cl.AddUserMessageFirst(&gstMyModuleInfo28, kMSG_FICHIER, psz(pszChemin));
    throw cl;
  }
  std::fputs(kLIGNE_VERSION, f);
  std::fputs(kLIGNE_COMPTAGE, f);
  std::fclose(f);
}

}  // namespace vj

// CRequeteManagerTexte: the query manager's services on SQL text, beside
// running queries: the text of saved SQL code with its parameter values
// put in, the parse of one statement, preparation, the analysis of a text
// for a query editor, the code of a view as a server stores it, the
// conversions of query text between its wide, 8-bit and UTF-8 forms, lone
// expressions for computed items, parameter replacement in a parsed
// statement, the normalised text and two diagnostics. The operations keep
// the names and arguments of their IRequeteManager slots (the slot in the
// trailing comment), so that the manager's slots hand them on.
//
// Errors: the operations that take an error object catch the library's
// errors into it and answer null or false. What they raise is user error
// 28000002 with the query name (empty for the analyses and the view code)
// and the parser's or binder's message, with the internal reference 1.n of
// the failure (and the place of a parse error); a lone expression raises
// 56000002 with the message alone.
//
// The conversions hand back a view of texts the object keeps: it is valid
// until the next conversion or the object's end. The caller's own buffers
// are never written, their sizes being nowhere agreed: a non-null wide
// output only asks for the wide form.
//
// One object serves one thread at a time; parsing takes the process-wide
// parse mutex.
#pragma once

#include <string>
#include <vector>

#include "sql/statements/CCommandeSql.h"
#include "util/strings/CXYString.h"

namespace vj {

class CAny;
class CAUStringManip;
class CSimpleBuffer;
class CXError;
class ICommandeSql;
class IDataAccessSqlOp;
class IExpEvaluable;
class CGestionErreur;
class IGlobalAnalyse;
class INAQueryParametersValue;
class INAConnectionDescription;
class IQBDataSourceDescription;
class ITableManager;
template <class T>
class ITTableau;

class CRequeteManagerTexte {
 public:
  // Mode bits read here.
  static constexpr int kMODE_RECHERCHE = 0x00000004;       // saved code: marks searched first
  static constexpr int kMODE_PARCOURS_DYNAMIQUE = 0x00000008;
  static constexpr int kMODE_SANS_CORRECTION = 0x00000010;
  static constexpr int kMODE_UNICODE = 0x00000040;
  static constexpr int kMODE_OPTIMISEUR_0 = 0x00000080;
  static constexpr int kMODE_OPTIMISEUR_1 = 0x04000000;
  static constexpr int kMODE_TEXTE_SAUVE = 0x40000000;     // saved code: the text as it is
  // The names statements are analysed under.
  static constexpr const wchar_t* kNOM_ANALYSE = L"Analyse";
  // The diagnostics' lines.
  static constexpr const char* kLIGNE_VERSION = "## VJ210SQL 21.0.78.6\n";
  static constexpr const char* kLIGNE_COMPTAGE = "## XAllocCount disabled\n";
  // Message of a file that cannot be opened (its path).
  static constexpr unsigned kMSG_FICHIER = 28140;

  // The optimiser version of a query mode: 0 with bit 0x80, else 1 with bit
  // 0x4000000, else 2.
  static eOptimizerVersion __eGetQueryOptimizer(int nMode);

  // ---- Saved SQL code.
  // The text of saved code: read under the name; with mode bit 0x40000000
  // as saved, else the values put in (the marks searched first with mode
  // bit 0x04; bRemplace lets a text that does not bind fall back to
  // substituting the marks). The three saved options add 0x08, 0x10 and
  // 0x40 to the mode. Throws.
  static CXYString<wchar_t> __xclGetRequete(const wchar_t* pszNom, ITableManager* piTables, CSimpleBuffer* pclCompile,
                                            int* pnMode, int nNbParam, CAny* pclValeurs, bool bRemplace);
  static bool vbIsVersionVJR17(CSimpleBuffer* pclCompile);  // 19
  // The text with the values put in, the caller's mode updated; false with
  // the error copied.
  static bool vbGetCodeSQLFromVJR(ITableManager* piTables, const wchar_t* pszNom, int* pnMode,
                                  CSimpleBuffer* pclCompile, int nNbParam, CAny* pclValeurs,
                                  CXYString<wchar_t>& sSortie, CXError& clErreur);  // 20

  // ---- Statements.
  // The first statement of the text, one reference for the caller, given
  // the table manager: Unicode literals from mode bit 0x40, the mode's
  // optimiser version, the execution mode as given. Throws 1.9 (no parse)
  // and 1.17 (no statement).
  static CCommandeSql* pclGetCommandeSql(const wchar_t* pszNom, ITableManager* piTables, const CXYString<wchar_t>& sTexte,
                                         int nMode, bool bExecution, const CCompatAnsiUnicode* pclCompat);
  // Parsed with the editor's parser and checked by the run-time binder
  // (option 8): 1.19, 1.20, 1.21. One reference for the caller.
  static ICommandeSql* piPrepare(ITableManager* piTables, const wchar_t* pszNom, CXYString<wchar_t> sTexte, int nMode,
                                 CXError* pclErreur);  // 17
  // Every statement of the text, parsed for an editor (not executed, not
  // checked), each given the table manager; a SELECT is named "Analyse"
  // and lists its derived tables (theirs too) in its FROM list: 1.10,
  // 1.18. The array's release releases them.
  static ITTableau<ICommandeSql*>* piStartAnalyseEdition(CXError* pclErreur, ITableManager* piTables,
                                                         CXYString<wchar_t> sTexte, int nMode);  // 23
  // A statement with positional values put in: the same statement (one
  // more reference) without values or for a kind other than SELECT,
  // UPDATE, INSERT and DELETE; else a duplicate with the values, or null
  // with the error when they cannot be put in.
  static ICommandeSql* vpiRemplaceParameters(ICommandeSql* piCommande, ITTableau<CAny&>& tabValeurs,
                                             CXError& clErreur);  // 22
  // The code of a view as a server stores it, a view built around the
  // text's first statement, a SELECT: 1.22 (no parse), 1.23 (no SELECT),
  // 1.24 with the view's name (it does not verify where it runs: its
  // tables are not one server's). False with the error copied.
  static bool vxbConvertViewCodeToServer(const wchar_t* pszVue, const wchar_t* pszTexte, CXYString<wchar_t>& sSortie,
                                         ITableManager* piTables, CXError* pclErreur);  // 25
  // The text with each statement's FROM clause normalised into the output
  // (which first receives the text): 1.8, 1.16. Throws.
  static void __GetRequeteFromNormalize(const wchar_t* pszNom, ITableManager* piTables, const CXYString<wchar_t>& sTexte,
                                        int nMode, CXYString<wchar_t>* psSortie);
  // Puts the named values into each statement of a run, from the last to
  // the first: a refused replacement throws 1.7 with the sink's message; a
  // statement that must be regenerated is parsed again from its new text,
  // which takes the place of its span in the whole text, and replaces it
  // in the array (the old one released). Throws.
  static void __xRemplaceParametres(const wchar_t* pszNom, CXYString<wchar_t>* psTexte, int nMode,
                                    const CCompatAnsiUnicode* pclCompat, ITableManager* piTables,
                                    std::vector<CCommandeSql*>* ptabRequetes, INAQueryParametersValue* piValeurs,
                                    CGestionErreur* pclGestion);
  // Runs a command on the external database of a connection name. Throws.
  static void __xExecuteRequeteADO(ITableManager* piTables, const wchar_t* pszCommande, const wchar_t* pszConnexion);

  // ---- Lone expressions.
  // The text as an evaluable expression over the data source, checked and
  // bound to the access (each may be null); one reference for the caller.
  // 56000002 with 1.25 (no parse), 1.26 (no expression), 1.27 (not
  // verified); null with the error copied.
  static IExpEvaluable* vpiGetExpression(CXYString<wchar_t> sTexte, IQBDataSourceDescription* piSource,
                                         IDataAccessSqlOp* piAcces, INAConnectionDescription* piConnexion, int nMode,
                                         CXError* pclErreur);  // 26

  // ---- Text conversions (the result views point into this object).
  // Under code page 1252, without wide form asked, a text without wide or
  // UTF-8 literal ("L'", "utf8'" in any case) is its Windows-1252 form. Otherwise the scanner's tokens: with the wide
  // form and mode bit 0x40 the whole text wide; with the wide form asked
  // without it, wide and UTF-8 literals as "utf8" and their UTF-8 bytes,
  // plain literals in the current code page, the rest in Windows-1252; with
  // no wide form the literals in the current code page and the rest in
  // Windows-1252.
  void vQueryStringConversion(const wchar_t* pszTexte, int nMode, char* pszSortie8, wchar_t* pszSortie,
                              CAUStringManip* pclResultat);  // 18
  // 8-bit query text (with "utf8" literals) to wide: wide and UTF-8
  // literals as "L" and their decoded text, plain literals from the current
  // code page, the rest from Windows-1252.
  static void vQueryStringConversionA16ToWide(const char* pszTexte, CXYString<wchar_t>& sSortie);  // 21
  // The current code page (from the character set; 1252 when it has none).
  static unsigned s_nCodePageCourant();

  // ---- Diagnostics.
  static void vComptageInstance(CXYString<wchar_t>*) {}  // 16
  // Appends the two lines to the file; the library's error 28140 with the
  // path and the system's error number when it cannot be opened.
  static void vXAllocCountDump(const wchar_t* pszChemin);  // 24

 private:
  std::string m_s8;   // the 8-bit result of the last conversion
  std::wstring m_sW;  // its wide result
};

}  // namespace vj

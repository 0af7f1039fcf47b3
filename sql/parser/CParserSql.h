// The parser object: one parse of one SQL text.
//
// CParserBison owns what every parse of the library needs: the text and its
// UTF-8 copy, the scanner over it, the token stream that the generated
// parser pulls tokens from, the current token, the error flag and the three
// clean-up lists (auxiliary objects, token strings, expression nodes) that
// hold every object an action built and no parent has adopted yet, so that
// a failed parse frees them all. CParserSql adds the statement stack, the
// finished statements and the options handed to statements; its grammar
// actions are the operations the rules of sql.y call.
//
// The caller builds the parser on its own frame, runs it once with
// SectionCritique_bParse (under the process-wide parse mutex), reads the
// results (taking its own references) and destroys it.
//
// Errors go to the error manager given; the first one the manager does not
// accept as a warning sets the error flag, and the next token request
// throws this library's error object, which ends the parse. Lexical errors
// throw at once.
//
// Texts longer than 65,535 characters are refused before scanning (error
// 14): positions are 16-bit and must never wrap.
#pragma once

#include <memory>
#include <vector>

#include "sql/expressions/COpParametre.h"
#include "sql/parser/CInfoToken.h"
#include "sql/statements/CCommandeSql.h"
#include "util/any/CAny.h"
#include "util/buffers/CVJBufferMark.h"
#include "util/strings/CXYString.h"
#include "vm/utilities/CZList.h"

namespace vj {

class CColonne;
class CGestionErreur;
class CListeColonne;
class CListeOpColonne;
class CLitteral;
class CNomage;
class COpExpression;
class CSqlErreur;
class CSqlFlexLexerParser;

// The semantic value of a grammar symbol: a code, an integer, a text or an
// object, or the text of a number in its own buffer (at most 256
// characters and the terminator).
union SQL_YYSTYPE {
  static constexpr int kTAILLE_NOMBRE = 257;
  i32 n;
  const wchar_t* psz;
  void* p;
  COpExpression* pclOp;
  wchar_t szNombre[kTAILLE_NOMBRE];
};

class CParserBison {
 public:
  // The longest text accepted, in characters.
  static constexpr int kLONGUEUR_MAX = 0xFFFF;

  // nIgnore: the token code the token stream swallows.
  CParserBison(const CXYString<wchar_t>& sTexte, CGestionErreur* pclErreur, int nIgnore);
  virtual ~CParserBison();
  CParserBison(const CParserBison&) = delete;
  CParserBison& operator=(const CParserBison&) = delete;

  // Never null.
  const wchar_t* pszGetCodeSQL() const { return m_sTexte.pszGet(); }
  int nGetLongueurTexte() const { return m_sTexte.nGetLongueur(); }
  CSqlFlexLexerParser* pclGetLexer() const { return m_pclLexer.get(); }
  CGestionErreur* pclGetErreur() const { return m_pclErreur; }
  const CInfoTokenTexte& clGetTokenCourant() const { return m_clToken; }
  int nGetTokenCourant() const { return m_nToken; }
  bool bErreur() const { return m_bErreur != 0; }

  // Runs the generated parser: 0 accepted, 1 syntax error, 2 stacks
  // exhausted. Lexical errors and the error flag throw.
  virtual int nCallBison() = 0;
  // The parse without the mutex: true when accepted and no error recorded.
  bool bParser();

  // ---- Token stream.
  // The next token for the grammar, its value and location; error tokens
  // raised and thrown, texts kept in the string list.
  int nNextToken(SQL_YYSTYPE* pstValeur, yyltype* pstPosition);
  // The next token positioned, or a throw when the error flag is set.
  int nLexNextToken(SQL_YYSTYPE* pstValeur, yyltype* pstPosition, signed char bUnicode);
  // Reads the scanner past the skipped tokens and positions the current
  // token.
  void NextToken(signed char bUnicode);

  // ---- Clean-up lists.
  void ZObject_OUT(CZList* pcl) { m_clObjets.AjouteFin(pcl); }
  void ZString_OUT(CZList* pcl) { m_clChaines.AjouteFin(pcl); }
  static void ZObject_IN(CZList* pcl) { pcl->Detache(); }
  static void ZString_IN(CZList* pcl) { pcl->Detache(); }
  // The list keeps the node's creation reference.
  void OpExpression_OUT(COpExpression* pcl);
  // Takes the node out (searching from the end) and releases the list's
  // reference; nothing for a node not in the list.
  void OpExpression_IN(COpExpression* pcl);
  void DeleteAllZObject() { m_clObjets.DeleteAll(); }
  void DeleteAllZString() { m_clChaines.DeleteAll(); }
  void DeleteAllOpExpression();
  int nGetNbOpExpression() const { return static_cast<int>(m_tabExpressions.size()); }

  // ---- Errors: true when the manager lets the parse go on (a warning);
  // false sets the error flag.
  // At the current token, with its text.
  bool bLeveErreur(int nId);
  bool bLeveErreurTokenTexte(int nId, const CInfoTokenTexte& clToken);
  bool bLeveErreurTokenPos(int nId, const CInfoToken& clToken);
  // Not supported: error 0 at the token with its text.
  bool NonGere(const CInfoTokenTexte* pclToken);
  bool NonGere(const CInfoTokenTexteTmp& clToken);
  // The first wanted character not escaped; -1 when none.
  static int __nGetPos(const wchar_t* psz, wchar_t cCherche, wchar_t cEchappement);

 protected:
  bool __bFinErreur(bool bAccepte);
  bool m_bUnicodeLitteraux = false;

 private:
  CTZListDelete<CZList> m_clObjets;
  CTZListDelete<CZList> m_clChaines;
  std::vector<COpExpression*> m_tabExpressions;
  CGestionErreur* m_pclErreur;
  signed char m_bErreur = 0;
  CInfoTokenTexte m_clToken;
  int m_nToken = 0;
  signed char m_bPremier = 1;
  CXYString<wchar_t> m_sTexte;
  CXYString<char> m_sUTF8;
  std::unique_ptr<CSqlFlexLexerParser> m_pclLexer;
  int m_nIgnore;
};

class CParserSql : public CParserBison {
 public:
  // pclCompat null: CCompatAnsiUnicode::Compat16.
  CParserSql(const CXYString<wchar_t>& sTexte, signed char bUnicodeLitteraux, const CCompatAnsiUnicode* pclCompat,
             eOptimizerVersion eVersion, signed char bOptionRequete, CSqlErreur* pclErreur, signed char bExecution,
             signed char bModeleParametres);
  ~CParserSql() override;

  int nCallBison() override;

  // ---- Statements.
  // A new statement of the kind pushed on the stack (the kinds come with
  // their classes; none yet: nothing is made).
  void NouvelleRequete(eTYPEREQUETE eType);
  // The stack takes the caller's reference.
  void __PushRequete(CCommandeSql* pcl);
  // The top statement with the stack's reference; null when empty.
  CCommandeSql* __PopRequete();
  CCommandeSql* __RequeteCourante() const;
  CCommandeSql* __PremiereRequete() const;
  CCommandeSql* __DeuxiemeRequete() const;
  // Ends the top statement: its own text for the definition and transaction
  // kinds, its position, then the finished statements.
  void RequeteComplete(const CInfoToken& clSpan);
  void CommandeComplete() {}
  void FiltreComplet(COpExpression* pcl);
  void ExpressionSimple(COpExpression* pcl);
  COpExpression* pclGetFiltre() const { return m_pclFiltre; }
  COpExpression* pclGetExpression() const { return m_pclExpression; }
  int nGetNbRequete() const { return static_cast<int>(m_tabRequetes.size()); }
  CCommandeSql* pclGetRequete(int n) const {
    return n >= 0 && n < nGetNbRequete() ? m_tabRequetes[static_cast<std::size_t>(n)] : nullptr;
  }

  // ---- Names and columns (each new object in the object list, each new
  // operand in the expression list, until a parent adopts it).
  // Null tokens leave their positions 0; the name's text is copied.
  CNomage* CreeNomage(const wchar_t* pszBase, const CInfoToken* pclTokenBase, const wchar_t* pszTable,
                      const CInfoToken* pclTokenTable, const wchar_t* pszNom, const CInfoTokenTexte* pclTokenNom,
                      int nIndice);
  // Null after error 47 (a base name); the name record goes.
  CColonne* CreeColonne(CNomage* pclNom);
  // A bare name: no table, no index.
  CColonne* CreeColonne(const wchar_t* pszNom, const yyltype& stPosition);
  // A double-quoted name without its quotes and with each doubled quote
  // single; a bracketed name without its brackets; in place.
  static wchar_t* pszPurgeCrochetQuote(wchar_t* psz);
  // An operand over a copy of the column, which goes.
  COpExpression* CreeOperandeColonne(CColonne* pclColonne);
  // Column lists: each column leaves the object list for the list; an
  // operand list wraps each column in an operand that adopts it.
  CListeColonne* CreeListeColonne(CColonne* pclColonne);
  CColonne* AjouteListeColonne(CListeColonne* pclListe, CColonne* pclColonne);
  CListeOpColonne* CreeListeOpColonne(CColonne* pclColonne);
  void AjouteListeOpColonne(CListeOpColonne* pclListe, CColonne* pclColonne);

  // ---- Literals and parameters.
  // A string from its scanned text (quotes included), Unicode (110) when
  // the option or bLarge is set, else ANSI (18).
  CLitteral* CreeLitteral(const wchar_t* pszTexte, signed char bLarge);
  // A number: 32-bit (8) up to 9 whole digits, 64-bit (9) up to 18, a
  // decimal (13) from 16 to 38 significant digits, else a real (12).
  CLitteral* CreeLitteralNombre(const wchar_t* pszTexte, signed char bNegatif);
  CLitteral* CreeLitteralODBCDate(const wchar_t* psz);
  CLitteral* CreeLitteralODBCTime(const wchar_t* psz);
  CLitteral* CreeLitteralODBCDateTime(const wchar_t* psz);
  // An operand holding a copy of the literal's value; the literal goes.
  COpExpression* CreeOperandeLitteral(CLitteral* pclLitteral);
  COpExpression* CreeOperandeLitteralNULL();
  // A parameter numbered after the previous one of the text; null after
  // error 43 when parameters are not allowed.
  COpParametre* CreeParametre(const wchar_t* pszNom, ePARAMTYPE eType, const CInfoToken* pclToken);
  // The values themselves (ODBC kinds: 0 date, 1 time, 2 timestamp).
  static CAny s_clValeurChaine(const wchar_t* pszTexte, bool bUnicode);
  static CAny s_clValeurNombre(const wchar_t* pszTexte, bool bNegatif);
  static CAny s_clValeurODBC(const wchar_t* pszTexte, int nGenre);

  // ---- Options.
  bool bExecution() const { return m_bExecution != 0; }
  bool bUnicodeLitteraux() const { return m_bUnicodeLitteraux; }
  eOptimizerVersion eGetOptimizerVersion() const { return m_eVersion; }
  const CCompatAnsiUnicode& clGetCompat() const { return m_clCompat; }
  void SetParametresAutorises(signed char b) { m_bParametresAutorises = b; }
  bool bParametresAutorises() const { return m_bParametresAutorises != 0; }
  // ORDER BY and LIMIT apply to the bottom statement of the stack.
  void SetPremiereRequete(signed char b) { m_bPremiereRequete = b; }
  bool bPremiereRequete() const { return m_bPremiereRequete != 0; }
  // The option bytes of LIKE are recorded (else read back).
  void SetEnregistreLike(signed char b) { m_bEnregistreLike = b; }
  bool bEnregistreLike() const { return m_bEnregistreLike != 0; }
  // An aggregate may stand here.
  void SetAgregatsAutorises(signed char b) { m_bAgregatsAutorises = b; }
  bool bAgregatsAutorises() const { return m_bAgregatsAutorises != 0; }
  // LIKE with a parameter as pattern may become comparisons; also each new
  // statement's search mode.
  bool bModeleParametres() const { return m_bModeleParametres != 0; }
  signed char bGetOptionRequete() const { return m_bOptionRequete; }
  int nGetCompteurParametres() const { return m_nCompteurParametres; }

 private:
  CLitteral* __pclEnregistre(CLitteral* pcl);
  std::vector<CCommandeSql*> m_tabRequetes;
  COpExpression* m_pclFiltre = nullptr;
  COpExpression* m_pclExpression = nullptr;
  int m_nCompteurParametres = 0;
  signed char m_bExecution;
  signed char m_bPremiereRequete = 0;
  signed char m_bParametresAutorises = 1;
  signed char m_bEnregistreLike = 1;
  signed char m_bAgregatsAutorises = 0;
  signed char m_bModeleParametres;
  signed char m_bOptionRequete;
  eOptimizerVersion m_eVersion;
  CCompatAnsiUnicode m_clCompat;
  std::vector<CCommandeSql*> m_tabPile;
};

// The editor's parser: optimiser version 2, every other option off.
class CParserSqlEdition final : public CParserSql {
 public:
  CParserSqlEdition(const CXYString<wchar_t>& sTexte, signed char bUnicodeLitteraux,
                    const CCompatAnsiUnicode* pclCompat, CSqlErreur* pclErreur)
      : CParserSql(sTexte, bUnicodeLitteraux, pclCompat, eOptimiseurNouveau, 0, pclErreur, 0, 0) {}
  ~CParserSqlEdition() override = default;
};

// Runs the parse under the process-wide parse mutex: true when accepted with
// no error recorded; false after a syntax error or an error of the parse
// (this library's error object, caught). Any other exception unlocks and
// passes on. False when the library is not started (no mutex).
bool SectionCritique_bParse(CParserSql* pclParser);

}  // namespace vj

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

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "sql/expressions/COpParametre.h"
#include "sql/parser/CInfoToken.h"
#include "sql/parser/ReserveParser.h"
#include "sql/statements/CCommandeSql.h"
#include "sql/statements/CTableauLitteral.h"
#include "util/any/CAny.h"
#include "util/buffers/CVJBufferMark.h"
#include "util/strings/CXYString.h"
#include "vm/utilities/CZList.h"

namespace vj {

class CAlterTypeDesc;
class CColonne;
class CColonneDesc;
class CCommandeSqlRub;
class CGestionErreur;
class CIndexDesc;
class CJointureParser;
class CListeColonne;
class CListeOpColonne;
class CLitteral;
class CNomage;
class COpExpression;
class CParameterList;
class CRequeteInsert;
class CRequeteSelect;
class CSQLType;
class CSqlErreur;
class CSqlFlexLexerParser;

// The semantic value of a grammar symbol: a code, an integer, a text or an
// object, or the text of a number (at most 256 characters), held like the
// other texts by the parser. It stays a word wide: the grammar's stacks
// copy a value at every step.
// The objects are held by the parser's clean-up lists until adopted; a
// rights mask is 64 bits (low word first).
union SQL_YYSTYPE {
  static constexpr int kTAILLE_NOMBRE = 257;  // the longest number and its terminator
  i32 n;
  u64 nMasque;
  const wchar_t* psz;
  void* p;
  COpExpression* pclOp;
  COpParametre* pclParametre;
  CNomage* pclNom;
  CColonne* pclColonne;
  CLitteral* pclLitteral;
  CTableauLitteral* pclTableau;
  CListeOpColonne* pclListeOp;
  CListeColonne* pclListeCol;
  CParameterList* pclParams;
  CJointureParser* pclJointure;
  CSQLType* pclType;
  CColonneDesc* pclColDesc;
  CIndexDesc* pclIndex;
  CAlterTypeDesc* pclAlterType;
  const wchar_t* pszNombre;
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
  CSqlFlexLexerParser* pclGetLexer() const { return m_pclLexer; }
  CGestionErreur* pclGetErreur() const { return m_pclErreur; }
  // The current token with its text (the text of a token that holds no
  // value is widened only when asked: an error or this call).
  const CInfoTokenTexte& clGetTokenCourant() const { return __clTokenTexte(); }
  // The current token's place alone.
  const CInfoToken& clGetPositionCourante() const { return m_clToken; }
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
  // nNextToken's road for the tokens the direct read leaves (bDirectVu: it
  // was just asked), out of line: the direct road stays short enough for
  // the parser's loop to take in.
  __attribute__((noinline)) int __nNextTokenGeneral(SQL_YYSTYPE* pstValeur, yyltype* pstPosition,
                                                    signed char bDirectVu);
  // The next token positioned, or a throw when the error flag is set.
  // bDirectVu: the scanner's direct read was just asked and gave nothing.
  int nLexNextToken(SQL_YYSTYPE* pstValeur, yyltype* pstPosition, signed char bUnicode, signed char bDirectVu);
  // Reads the scanner past the skipped tokens and positions the current
  // token.
  void NextToken(signed char bUnicode, signed char bDirectVu);
  // The grammar's location and value of the current token, code nCode.
  void PoseJeton(SQL_YYSTYPE* pstValeur, yyltype* pstPosition, int nCode) const {
    pstPosition->nDebut = 0;
    pstPosition->first_line = m_clToken.nLigneDebut;
    pstPosition->first_column = m_clToken.nColonneDebut;
    pstPosition->last_line = m_clToken.nLigneFin;
    pstPosition->last_column = m_clToken.nColonneFin;
    pstPosition->nFin = 0;
    pstValeur->n = nCode;
  }

  // ---- Clean-up lists.
  void ZObject_OUT(CZList* pcl) { m_clObjets.AjouteFin(pcl); }
  static void ZObject_IN(CZList* pcl) { pcl->Detache(); }
  // The list keeps the node's creation reference.
  void OpExpression_OUT(COpExpression* pcl);
  // Takes the node out (searching from the end) and releases the list's
  // reference; nothing for a node not in the list.
  void OpExpression_IN(COpExpression* pcl);
  // The place of the node in the list (searching from the end), -1 when it
  // is not there.
  std::ptrdiff_t nPlaceOpExpression(const COpExpression* pcl) const;
  // Takes the node at that place out without releasing the list's
  // reference: its new holder took that reference over.
  void OpExpression_Cede(std::ptrdiff_t nPlace);
  void DeleteAllZObject() { m_clObjets.DeleteAll(); }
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
  // At the end of a VALUES row of pclRequete, its ')' the current token and
  // no lookahead read: the rows of whole numbers that follow it, taken
  // whole (CParserSqlModifications.cpp); pstRegle, the row's rule's place,
  // then ends at the last one's ')'. The count of rows taken.
  int _nLignesEntieres(CRequeteInsert* pclRequete, yyltype* pstRegle);
  bool m_bUnicodeLitteraux = false;

 private:
  // Characters of a block of the token texts: a block stays under the
  // allocator's large requests (1,024 bytes), which would first gather
  // every small block freed before.
  static constexpr std::size_t kTEXTES_BLOC = 240;
  // A copy of the token's text that lasts as long as the parser: the
  // grammar's value of a name, a string, a number or a parameter. The
  // copies follow one another in blocks freed with the parser, a text
  // longer than a quarter of a block in a block of its own; the first
  // block, taken from the scanner's reserve (or made at the first text),
  // goes back to it with the parser's end, its texts gone with the parser.
  const wchar_t* __pszGardeTexte(const wchar_t* psz);
  // The current token's text kept the same way.
  const wchar_t* __pszGardeTexteCourant();
  // The same for a name the scanner's direct read gave: nLongueur bytes of
  // ASCII from psz, none a zero.
  const wchar_t* __pszGardeNomAscii(const char* psz, int nLongueur);
  // The current token's number kept the same way; error 14 (thrown) past
  // the value's buffer.
  const wchar_t* __pszNombreCourant();
  // Room for n characters among the texts.
  wchar_t* __pPlaceTexte(std::size_t n);
  // A block of n characters (a refused allocation throws, as the parse's
  // other allocations do).
  wchar_t* __pNouveauBlocTextes(std::size_t n);

  CTZListDelete<CZList> m_clObjets;
  std::vector<std::unique_ptr<wchar_t, CLibereBlocTextes>> m_tabBlocsTextes;
  std::unique_ptr<wchar_t, CLibereBlocTextes> m_pBlocTextesPremier;
  wchar_t* m_pTexteLibre = nullptr;
  std::size_t m_nTexteReste = 0;
  std::vector<COpExpression*> m_tabExpressions;
  CGestionErreur* m_pclErreur;
  signed char m_bErreur = 0;
  // The current token's text waits in the scanner (valid until its next
  // token) while m_bTexteEnAttente is set.
  const CInfoTokenTexte& __clTokenTexte() const {
    if (m_bTexteEnAttente) __PrendTexteEnAttente();
    return m_clToken;
  }
  void __PrendTexteEnAttente() const;

  mutable CInfoTokenTexte m_clToken;
  mutable signed char m_bTexteEnAttente = 0;
  int m_nToken = 0;
  signed char m_bPremier = 1;
  signed char m_bAscii = 0;  // the statement's text is ASCII alone
  CXYString<wchar_t> m_sTexte;
  // The places in the scanner's bytes (its reserve's) of the characters the text wrote as a surrogate
  // pair (two columns each), in order; the bytes read up to the current
  // token's end and the first pair past it (followed only when there are
  // pairs or units that are no character).
  std::vector<int> m_tabPaires;
  int m_nOctet = 0;
  std::size_t m_nPaire = 0;
  signed char m_bInvalide = 0;     // the text holds a code unit that is no character
  signed char m_bErreurUnite = 0;  // the current token is refused for holding one
  // Taken from the thread's scanners, given back with the parser.
  CSqlFlexLexerParser* m_pclLexer = nullptr;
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
  // The largest count of values of a VALUES row taken whole after a row
  // (a longer one goes through the grammar's rules).
  static constexpr int kVALEURS_LIGNE_ENTIERE = 64;
  // A grown stack of the generated parser, held until LibereVolee (null
  // when there is no memory); the one the parser grew from stays held until
  // it is freed in turn. Whatever is held when the parse ends goes with it.
  void* pAlloueVolee(std::size_t n);
  void LibereVolee(void* p);

  // ---- Statements.
  // A new statement of the kind pushed on the stack with the stack's
  // reference; a kind without its class makes nothing.
  void NouvelleRequete(eTYPEREQUETE eType);
  // The statement of that kind, made with the parser's options; null for
  // the kinds without a statement class.
  CCommandeSql* __xCreeProchaineRequete(signed char bUnicodeLitteraux, const CCompatAnsiUnicode& clCompat,
                                       eOptimizerVersion eVersion, eTYPEREQUETE eType);
  // The stack takes the caller's reference.
  void __PushRequete(CCommandeSql* pcl);
  // The top statement with the stack's reference; null when empty.
  CCommandeSql* __PopRequete();
  CCommandeSql* __RequeteCourante() const;
  // The top statement when it has column lists, else null.
  CCommandeSqlRub* __pclRubCourante() const;
  // The top statement when it is an INSERT, else null.
  CRequeteInsert* __pclInsertCourant() const;
  // The literal's operand with one reference the caller holds, not
  // registered; the literal goes (CreeOperandeLitteral registers it).
  COpExpression* __pclOperandeDeLitteral(CLitteral* pclLitteral);
  CCommandeSql* __PremiereRequete() const;
  CCommandeSql* __DeuxiemeRequete() const;
  // Ends the top statement: its own text for the definition and transaction
  // kinds, its position, then the finished statements.
  void RequeteComplete(const CInfoToken& clSpan);
  void CommandeComplete() {}
  void FiltreComplet(COpExpression* pcl);
  void ExpressionSimple(COpExpression* pcl);
  COpExpression* pclGetFiltre() const { return m_pclFiltre; }
  // The condition-only statement of a filter text, one reference for the
  // caller; null when the text was no condition.
  class CCommandeSqlWhere* pclGetRequeteFiltre() const;
  COpExpression* pclGetExpression() const { return m_pclExpression; }
  int nGetNbRequete() const { return static_cast<int>(m_tabRequetes.size()); }
  CCommandeSql* pclGetRequete(int n) const {
    return n >= 0 && n < nGetNbRequete() ? m_tabRequetes[static_cast<std::size_t>(n)] : nullptr;
  }

  // ---- Names and columns (each new object in the object list, each new
  // operand in the expression list, until a parent adopts it).
  // Null tokens leave their positions 0.
  CNomage* CreeNomage(const wchar_t* pszBase, const CInfoToken* pclTokenBase, const wchar_t* pszTable,
                      const CInfoToken* pclTokenTable, const wchar_t* pszNom, const CInfoToken* pclTokenNom,
                      int nIndice);
  // Null after error 47 (a base name); the name record goes.
  CColonne* CreeColonne(CNomage* pclNom);
  // A bare name: no table, no index.
  CColonne* CreeColonne(const wchar_t* pszNom, const yyltype& stPosition);
  // A column's name as a column reference reads it (an optional table, the
  // name, an optional item index, -1 when none; never a base): the column
  // CreeColonne(CreeNomage(...)) makes, without the name record made and
  // freed between the two.
  CColonne* CreeColonneNommee(const wchar_t* pszTable, const CInfoToken* pclTokenTable, const wchar_t* pszNom,
                              const CInfoToken* pclTokenNom, int nIndice);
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
  // A string's text without its quotes, its escapes resolved.
  static std::wstring s_sTexteChaine(const wchar_t* pszTexte);
  static CAny s_clValeurNombre(const wchar_t* pszTexte, bool bNegatif);
  // Digits alone, 18 at most (nearly every number): true, with the type
  // (8 up to 9 digits, else 9) and the whole number they write, signed.
  static bool s_bEntierSimple(const wchar_t* pszTexte, bool bNegatif, u16* pnType, i64* pll);
  static CAny s_clValeurODBC(const wchar_t* pszTexte, int nGenre);


  // ---- Helpers of the grammar's actions (each tolerates the null a
  // refusing builder returned).
  // The bracket flag of the scanner: "[" is then the index bracket.
  void SetCrochetOperateur(signed char b);
  // The node's expression position; the node itself.
  static COpExpression* Positionne(COpExpression* pcl, const CInfoToken& clSpan);
  // The node's own position (lines 0); the node itself.
  static COpExpression* Place(COpExpression* pcl, const yyltype& stPosition);
  static wchar_t* pszPurgeCrochetQuote(const wchar_t* psz) { return pszPurgeCrochetQuote(const_cast<wchar_t*>(psz)); }
  // A LIKE pattern folded in place (the token's text); the text itself.
  static const wchar_t* pszMajuscules(const wchar_t* psz);
  static const wchar_t* pszMinuscules(const wchar_t* psz);
  // The outer-join mark (lowest flag bit) set to b, the others kept.
  static CColonne* MarqueJointureExterne(CColonne* pcl, int b);
  // Unlinks the column; with a current statement it joins that
  // statement's column list (the statements with column lists), else it
  // goes.
  void AjouteColonne(CColonne* pclColonne, const CInfoToken* pclToken);

  // ---- Value lists of IN, ANY and ALL (each new list in the object list).
  // The parameter leaves the expression list for the list.
  CTableauLitteral* CreeListe(COpParametre* pclParametre);
  // The literal's value and position; the literal goes.
  CTableauLitteral* CreeListe(CLitteral* pclLitteral, const CInfoToken* pclToken);
  void UpdateListe(CTableauLitteral* pclListe, COpParametre* pclParametre);
  void UpdateListe(CTableauLitteral* pclListe, CLitteral* pclLitteral, const CInfoToken* pclToken);

  // ---- Operators and predicates (each new node in the expression list
  // with one reference; the operands it adopted leave the list).
  COpExpression* TraiteOperateur(eOPEXPRESSION e, COpExpression* pclGauche, COpExpression* pclDroite,
                                 const CInfoToken* pclTokenOp, const CInfoToken* pclTokenExpression);
  virtual COpExpression* _TraiteOperateur(eOPEXPRESSION e, COpExpression* pclGauche, COpExpression* pclDroite,
                                          const CInfoToken* pclTokenOp, signed char bExecution);
  // A unary operator or a function without its own class over one operand.
  COpExpression* TraiteFonction(eOPEXPRESSION e, COpExpression* pcl);
  COpExpression* TraiteOperateurNull(COpExpression* pclValeur, signed char bNon);
  COpExpression* TraiteOperateurREGEX(eOPEXPRESSION e, COpExpression* pclValeur, COpExpression* pclModele,
                                      const CInfoToken* pclTokenOp, const CInfoToken* pclTokenExpression, bool bNegation);
  COpExpression* TraiteSoundLike(eOPEXPRESSION e, COpExpression* pclA, COpExpression* pclB,
                                 const CInfoToken* pclTokenOp, const CInfoToken* pclTokenExpression);
  COpExpression* TraiteOperateurBetween(COpExpression* pclValeur, COpExpression* pclBas, COpExpression* pclHaut);
  COpExpression* TraiteOperateurNotBetween(COpExpression* pclValeur, COpExpression* pclBas, COpExpression* pclHaut);
  COpExpression* TraiteOperateurAny(eOPEXPRESSION e, COpExpression* pclValeur, CTableauLitteral* pclListe,
                                    signed char bFormeIn, const CInfoToken* pclToken);
  COpExpression* TraiteOperateurAll(eOPEXPRESSION e, COpExpression* pclValeur, CTableauLitteral* pclListe,
                                    signed char bFormeIn, const CInfoToken* pclToken);
  COpExpression* TraiteOperateurAnySR(eOPEXPRESSION e, COpExpression* pclValeur, signed char bFormeIn,
                                      const CInfoToken* pclToken);
  COpExpression* TraiteOperateurAllSR(eOPEXPRESSION e, COpExpression* pclValeur, signed char bFormeIn,
                                      const CInfoToken* pclToken);
  COpExpression* TraiteOperateurExists();
  COpExpression* TraiteExpressionSR(const CInfoToken& clSpan);
  COpExpression* TraiteOperateurFullText(CListeOpColonne* pclColonnes, COpExpression* pclTexte, signed char bAll,
                                         const CInfoToken* pclToken);
  // The comparison of a duplicate of the value with one list entry by the
  // operator (a literal for a value entry, a copy of the parameter); null
  // for an empty entry. Not in the expression list.
  COpExpression* __pclGetValeur(eOPEXPRESSION e, COpExpression* pclValeur, const CTableauLitteral::stVALEUR* pst);
  // A quantified comparison over a literal list: the single comparisons
  // joined by eLiaison, or the membership node eMembre when e is eMembre or
  // no entry is usable. Takes the list.
  COpExpression* __pclQuantifie(eOPEXPRESSION e, eOPEXPRESSION eLiaison, eOPEXPRESSION eMembre,
                                COpExpression* pclValeur, CTableauLitteral* pclListe, const CInfoToken* pclToken);
  // LIKE with a text pattern (the pattern token as scanned, quotes
  // included; the ESCAPE token likewise or null; the LIKE option byte) or
  // with a parameter. For the local engine the node is marked with the form
  // an index can serve, which the binding turns into comparisons where the
  // column allows it.
  COpExpression* TraiteOperateurLike(COpExpression* pclValeur, signed char bPositif, const wchar_t* pszModele,
                                     signed char bLarge, const wchar_t* pszEchappement, signed char byOptions,
                                     eOPEXPRESSION e);
  virtual COpExpression* TraiteOperateurLike(COpExpression* pclValeur, signed char bPositif,
                                             COpParametre* pclModele, const wchar_t* pszEchappement,
                                             signed char byOptions);
  // Removes the escape character before %, _ and itself, in place.
  static void __PurgeEscape(std::wstring* ps, wchar_t cEchappement);
  // The contains operators (kinds 17, 18, 20): null after error 44 when the
  // pattern is not a literal.
  COpExpression* _pclTraiteOperateurContient(eOPEXPRESSION e, COpExpression* pclValeur, COpExpression* pclModele);
  // The starts-with and loose-equality operators (15, 16, 19, 21): the
  // value itself after error 45 when the pattern is not a literal.
  COpExpression* _pclTraiteOperateurCommencePar(eOPEXPRESSION e, COpExpression* pclValeur, COpExpression* pclModele);
  COpExpression* Like(COpExpression* pclValeur, signed char bPositif, const wchar_t* pszModele, signed char bLarge,
                      const wchar_t* pszEchappement, const CInfoToken* pclTokenModele,
                      const CInfoToken* pclTokenEchappement);
  COpExpression* LikeParametre(COpExpression* pclValeur, signed char bPositif, COpParametre* pclModele,
                               const wchar_t* pszEchappement, const CInfoToken* pclTokenEchappement);

  // ---- Function calls.
  COpExpression* CreeFonction(eOPEXPRESSION e, const CInfoTokenTexteTmp& clNom, COpExpression* pcl1,
                              COpExpression* pcl2, COpExpression* pcl3);
  COpExpression* CreeFonctionChaine(eOPEXPRESSION e, const CInfoTokenTexteTmp& clNom, COpExpression* pcl1,
                                    COpExpression* pcl2, COpExpression* pcl3, COpExpression* pcl4,
                                    const CInfoToken* pclExpression);
  COpExpression* CreeFonctionChaineTaillePos(eOPEXPRESSION e, const CInfoTokenTexteTmp& clNom, COpExpression* pcl1,
                                             COpExpression* pcl2, COpExpression* pcl3, COpExpression* pcl4);
  COpExpression* CreeFonctionChaineTrim(eOPEXPRESSION e, const CInfoTokenTexteTmp& clNom, COpExpression* pclTexte,
                                        COpExpression* pclCaracteres);
  COpExpression* CreeFonctionChaineMulti(eOPEXPRESSION e, const CInfoToken& clToken, COpExpression* pclPremier,
                                         CParameterList* pclListe);
  COpExpression* CreeFonctionMulti(eOPEXPRESSION e, const CInfoToken& clToken, CParameterList* pclListe);
  COpExpression* CreeFonctionSoundEx(eOPEXPRESSION e, const CInfoToken& clToken, COpExpression* pcl);
  COpExpression* CreeFonctionCast(eOPEXPRESSION e, const CInfoToken& clToken, COpExpression* pcl, CSQLType* pclType);
  COpExpression* CreeFonctionAgg(eOPEXPRESSION e, COpExpression* pcl1, COpExpression* pcl2);
  // The option is 1 for ALL or no keyword, 0 for DISTINCT; a null operand
  // is COUNT of rows.
  COpExpression* CreeFonctionCount(int eOption, COpExpression* pcl);
  COpExpression* CreeFonctionAvg(int eOption, COpExpression* pcl);
  COpExpression* CreeFonctionSum(int eOption, COpExpression* pcl);
  COpExpression* CreeFonctionMin(int eOption, COpExpression* pcl);
  COpExpression* CreeFonctionMax(int eOption, COpExpression* pcl);
  COpExpression* CreateFunctionKL(const wchar_t* pszNom, CParameterList* pclListe);
  COpExpression* CreateConstanteKL(const wchar_t* pszNom);
  // Null after error 48 (a name with an item index).
  COpExpression* CreateFunction(CNomage* pclNom, CParameterList* pclListe);
  CParameterList* CreateFunctionParameter(COpExpression* pcl);
  CParameterList* AddFunctionParameter(CParameterList* pclListe, COpExpression* pcl);
  // Error 23 where aggregates are not allowed; the node is still the
  // result.
  COpExpression* UtiliseFonctionAgregat(COpExpression* pcl, const CInfoToken* pclToken);
  COpExpression* UtiliseFonctionChaine(COpExpression* pcl, const CInfoToken*) { return pcl; }

  // ---- Query clauses.
  // The right SELECT popped and joined to the left one; ALL after a plain
  // UNION is refused at the ALL keyword's token.
  void UnionRequete(int bAll, const CInfoToken& clGauche, const CInfoToken& clDroite, const CInfoToken* pclTokenAll);
  void Select(int eOption, int ePartiel, int nNombre, int bPourCent);
  void Select(int eOption, int ePartiel, COpParametre* pclNombre, int bPourCent);
  void Limit(int ePartiel, int nNombre, int nDecalage);
  void Limit(int ePartiel, COpParametre* pclNombre, int nDecalage);
  void Limit(int ePartiel, int nNombre, COpParametre* pclDecalage);
  void Limit(int ePartiel, COpParametre* pclNombre, COpParametre* pclDecalage);
  void AjouteFonctionSelect(COpExpression* pcl, const wchar_t* pszAlias, const CInfoToken* pclTokenAlias);
  void AjouteExpressionSelect(COpExpression* pcl, const wchar_t* pszAlias, const CInfoToken* pclTokenExpression,
                              const CInfoToken* pclTokenAlias);
  // A column written alone in the select list: its entry takes the column
  // itself, as AjouteExpressionSelect does with the operand of a column.
  void AjouteColonneSelect(CColonne* pclColonne, const wchar_t* pszAlias, const CInfoToken* pclTokenExpression,
                           const CInfoToken* pclTokenAlias);
  void AjouteSelectEtoile(const CInfoToken* pclToken);
  // INTO on a SELECT: its position kept, the statement refused there.
  void Into(const CInfoToken* pclToken);
  void Where(COpExpression* pcl, const CInfoToken* pclToken);
  void From();
  int nAjouteTable(const wchar_t* pszTable, const wchar_t* pszAlias, const CInfoToken* pclTokenTable,
                   const CInfoToken* pclTokenAlias);
  int nSousRequeteFrom(const wchar_t* pszAlias, const CInfoToken& clToken);
  CJointureParser* AjouteJointure(int nGauche, int nDroite, int eOption);
  CJointureParser* AjouteJointure(CJointureParser* pclGauche, int nDroite, int eOption);
  CJointureParser* AjouteJointure(int nGauche, CJointureParser* pclDroite, int eOption);
  CJointureParser* AjouteJointure(CJointureParser* pclGauche, CJointureParser* pclDroite, int eOption);
  CJointureParser* AjouteConditionSurJointure(CJointureParser* pcl, COpExpression* pclCondition);
  CJointureParser* AjouteUsingSurJointure(CJointureParser* pcl, CListeOpColonne* pclColonnes);
  CJointureParser* MarqueNaturelle(CJointureParser* pcl);
  void Group(COpExpression* pclHaving, const CInfoToken* pclTokenHaving, const CInfoToken* pclTokenGroup);
  void AjouteSpecificationGroupe(COpExpression* pcl, const CInfoToken* pclToken);
  void Order(const CInfoToken* pclToken);
  void AjouteSpecificationTri(int nPosition, int eSens, const CInfoToken* pclToken);
  void AjouteSpecificationTri(COpExpression* pcl, int eSens, const CInfoToken* pclToken);

  // ---- INSERT, UPDATE, DELETE, EXPLAIN, transactions, GRANT and REVOKE.
  void Insert(const CInfoToken* pclToken);
  void InsertTokenValue(const CInfoToken& clToken);
  // A VALUES row's end; pstRegle, its rule's place, when no lookahead was
  // read for the reduction (the rows that follow it may then be taken
  // whole, and the place runs to the last of them).
  void NouvelleListeInsertion(yyltype* pstRegle);
  // The rows of whole numbers taken whole after a row, since the parser was made.
  int nGetLignesEntieres() const { return m_nLignesEntieres; }
  void TraiteInsertion(COpExpression* pcl, const CInfoToken* pclToken);
  // A literal as a VALUES value at stPosition: what TraiteInsertion does
  // with the literal's operand placed there (the operand's span and the
  // value's position both stPosition's columns), the operand's one
  // reference handed straight to the value rather than registered with the
  // parser first and found again; the general road for a null literal or
  // outside an INSERT.
  void TraiteInsertionLitteral(CLitteral* pclLitteral, const yyltype& stPosition);
  // A VALUES row's whole number token: of at most 18 digits, its value is
  // made in the INSERT's value itself (the literal's node made when asked
  // for), without a literal between; any other as a literal of
  // CreeLitteralNombre.
  void TraiteInsertionEntier(const wchar_t* pszTexte, const yyltype& stPosition);
  void Update(const CInfoToken* pclToken);
  void TraiteAffectation(CColonne* pclColonne, COpExpression* pcl, const CInfoToken* pclToken);
  void Delete(const CInfoToken* pclToken);
  void SetRequeteExplain(const CInfoToken* pclToken);
  void Begin(int eNiveau);
  void SetIsolationLevel(int eNiveau);
  void Commit(int bChaine);
  void Rollback(int bChaine);
  void Grant(int eType);
  void GrantWithGrantOption(int b);
  void GrantSetTypeObjet(int eType, int bTable);
  void xGrantAjouteObjet(const wchar_t* pszNom, const CInfoToken* pclToken);
  void GrantAjouteDroit(u64 nMasque, const CInfoToken* pclToken);
  void xGrantAjouteBeneficiaire(const wchar_t* pszNom);

  // ---- Definitions.
  void CreateTable(const wchar_t* pszNom, const yyltype& stPosition);
  void SetCreateTableAsOption(int bAvecDonnees);
  void AjouteColonneDesc(CColonneDesc* pcl);
  void AjouteIndexDesc(CIndexDesc* pcl, const CInfoToken* pclToken);
  CSQLType* Type(int eType, int nTaille, int nEchelle);
  CColonneDesc* GetColumnDesc(CSQLType* pclType);
  CColonneDesc* GetColumnDesc(const wchar_t* pszNom, const CInfoToken* pclToken, COpExpression* pcl,
                              int bPersistee, const CInfoTokenTexteTmp& clTexte);
  CColonneDesc* SetColName(CColonneDesc* pcl, const wchar_t* pszNom, const CInfoToken& clSpan);
  CColonneDesc* SetDefault(CColonneDesc* pcl, CLitteral* pclLitteral);
  CColonneDesc* SetDefault(CColonneDesc* pcl, const CInfoTokenTexteTmp& clTexte);
  CColonneDesc* SetDefaultNull(CColonneDesc* pcl);
  CColonneDesc* SetUnique(CColonneDesc* pcl);
  CColonneDesc* SetPrimary(CColonneDesc* pcl);
  CColonneDesc* SetKey(CColonneDesc* pcl);
  CColonneDesc* SetIdAuto(CColonneDesc* pcl);
  CColonneDesc* SetLibel(CColonneDesc* pcl, CLitteral* pclLitteral);
  CColonneDesc* SetCollation(CColonneDesc* pcl, CLitteral* pclLitteral);
  CColonneDesc* SetNotNull(CColonneDesc* pcl);
  // Kind 2 (with duplicates) unless given.
  CIndexDesc* CreateIndexDesc(const wchar_t* pszNom, int eType = 2);
  CIndexDesc* AddComposante(CIndexDesc* pcl, const wchar_t* pszColonne, int nOptions);
  CIndexDesc* SetIndexUnique(CIndexDesc* pcl);
  void AlterTable(const wchar_t* pszNom, const yyltype& stPosition);
  void AlterTableAddIndex(CIndexDesc* pcl, const CInfoToken* pclToken);
  void AlterTableAddColumn(CColonneDesc* pcl, const CInfoToken* pclToken);
  void AlterTableDropColumn(const wchar_t* pszNom, int bSiExiste, const yyltype& stPosition, const CInfoToken* pclToken);
  void AlterTableDropColumn(CListeColonne* pclListe, int bSiExiste, const CInfoToken* pclToken);
  void AlterTableSetTypeColumn(const wchar_t* pszNom, CAlterTypeDesc* pcl, const CInfoToken* pclToken);
  void AlterTableSetDefaultColumn(const wchar_t* pszNom, CLitteral* pclLitteral, const CInfoToken* pclToken);
  void AlterTableSetDefaultColumn(const wchar_t* pszNom, COpExpression* pcl, const CInfoTokenTexteTmp& clTexte,
                                  const CInfoToken* pclToken);
  void AlterTableDropDefaultColumn(const wchar_t* pszNom, const CInfoToken* pclToken);
  void AlterTableDropIndex(const wchar_t* pszNom, int bSiExiste, const CInfoToken* pclToken);
  void AlterTableDropIndex(CListeColonne* pclListe, int bSiExiste, const CInfoToken* pclToken);
  void AlterTableRenameColumn(const wchar_t* pszAncien, const wchar_t* pszNouveau, const CInfoToken* pclToken);
  CAlterTypeDesc* GetAlterTypeDesc(CSQLType* pclType);
  CAlterTypeDesc* SetIdAuto(CAlterTypeDesc* pcl);
  CAlterTypeDesc* SetCollation(CAlterTypeDesc* pcl, CLitteral* pclLitteral);
  void Drop(int eType, int bSiExiste);
  void AddDrop(const wchar_t* pszNom, const CInfoToken* pclToken);
  void SetDropOption(int eOption);
  void CreateView(int bMaterialisee, int bAlter, const wchar_t* pszNom, const yyltype& stPosition);
  void SetViewQueryAndOption(const yyltype& stColonnes, int bCheckOption, int bAvecDonnees);
  void SetViewUUID(const wchar_t* pszUUID);
  void CreateTableViewAddColumnAlias(const wchar_t* pszAlias, const CInfoToken* pclToken);
  void RefreshMaterializedView(const wchar_t* pszNom, const yyltype& stPosition, int bAvecDonnees);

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
  // The caller's array of LIKE option bytes (not owned; null: none): each
  // LIKE of a text pattern without ESCAPE appends its byte when recording,
  // else takes the next one from it.
  void SetOptionsLike(std::vector<signed char>* ptab) {
    m_ptabOptionsLike = ptab;
    m_nLectureLike = 0;
  }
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
  // A construct the parse cannot build (no engine description for a
  // column, a kind the grammar never passes): the not-supported error at
  // its place (once: nothing after an error).
  void __EnAttente(const CInfoToken* pclToken);
  // The targets of the query clauses: the current SELECT; the one LIMIT
  // and ORDER BY apply to (the bottom one with the first-statement option,
  // the SELECT of INSERT ... SELECT for ORDER BY); null when none.
  CRequeteSelect* __pclSelectCourant() const;
  CRequeteSelect* __pclSelectLimite() const;
  CRequeteSelect* __pclSelectTri() const;
  // The current statement's operator context; null when none.
  ICommandeForOp* __piContexteCourant() const;
  template <class N, class O>
  void __Limit(int ePartiel, N nombre, O decalage);
  // The new join node given to the current WHERE statement; null (the
  // node gone) when there is none.
  CJointureParser* __pclAdopteJointure(CJointureParser* pcl);
  // ANY, SOME or ALL over the sub-query popped from the stack.
  COpExpression* __pclSousRequeteQuantifiee(eOPEXPRESSION e, COpExpression* pclValeur, bool bAll, signed char bFormeIn,
                                            const CInfoToken* pclToken);
  // A new node into the expression list with its expression position; the
  // operands it adopted leave the list.
  COpExpression* __pclNouveau(COpExpression* pcl, const CInfoToken* pclTokenExpression, COpExpression* pclOp1,
                              COpExpression* pclOp2 = nullptr, COpExpression* pclOp3 = nullptr,
                              COpExpression* pclOp4 = nullptr);
  // The list leaves the object list for the node that adopts it.
  static CParameterList* __pclAdopte(CParameterList* pcl);
  CLitteral* __pclEnregistre(CLitteral* pcl);
  // A literal of the value in the object list: the one an operand let go,
  // else a new one.
  CLitteral* __pclNouveauLitteral(const CAny& cl);
  // The LIKE option byte recorded, replayed or as given.
  signed char __byOptionLike(signed char by);
  std::vector<signed char>* m_ptabOptionsLike = nullptr;
  std::size_t m_nLectureLike = 0;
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
  CLitteral* m_pclLitteralLibre = nullptr;  // in no list: the next literal's node
  int m_nLignesEntieres = 0;
  void* m_pPileVolee = nullptr;     // the generated parser's grown stack
  void* m_pPileAncienne = nullptr;  // the one it grew from, until freed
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

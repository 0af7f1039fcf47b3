// The parser's actions on operators, predicates, value lists and function
// calls: each builds its node over the node classes, puts it into the
// expression list with one reference and takes its operands out of it. A
// null operand means a builder refused it (its error is recorded): no node
// is made then.
#include <memory>

#include "sql/expressions/CColonne.h"
#include "sql/expressions/CLitteral.h"
#include "sql/expressions/COpExpression.h"
#include "sql/expressions/COpBetween.h"
#include "sql/expressions/COpFullText.h"
#include "sql/expressions/COpIn.h"
#include "sql/expressions/COpLike.h"
#include "sql/expressions/COpLitteral.h"
#include "sql/expressions/COpNull.h"
#include "sql/module/CGestionErreur.h"
#include "sql/expressions/COpParametre.h"
#include "sql/functions/CFonctionAgregat.h"
#include "sql/functions/CFonctionCast.h"
#include "sql/functions/CFonctionChaine.h"
#include "sql/functions/CFonctionChaine2.h"
#include "sql/functions/CFonctionChaineExtraction.h"
#include "sql/functions/CFonctionChaineModifCaseReverse.h"
#include "sql/functions/CFonctionChaineTaillePosition.h"
#include "sql/functions/CFonctionDate.h"
#include "sql/functions/CFonctionHash.h"
#include "sql/functions/CFonctionMath.h"
#include "sql/functions/CFonctionMulti.h"
#include "sql/functions/CFonctionPhonetique.h"
#include "sql/functions/CFonctionToChar.h"
#include "sql/functions/CFonctionUnHex.h"
#include "sql/functions/CFonctionXML.h"
#include "sql/functions/CGenericFunction.h"
#include "sql/functions/COpRegExp.h"
#include "sql/functions/CParameterList.h"
#include "sql/parser/CNomage.h"
#include "sql/parser/CParserSql.h"
#include "sql/parser/CSqlFlexLexerParser.h"
#include "sql/statements/CCommandeSqlRub.h"
#include "sql/statements/CListeColonne.h"
#include "sql/statements/CTableauLitteral.h"
#include "util/strings/StringCase.h"

namespace vj {

// ---- Helpers of the actions.

void CParserSql::SetCrochetOperateur(signed char b) { pclGetLexer()->SetCrochetOperateur(b); }

// Null is passed through, so a builder's result can be wrapped directly without a test in the
// grammar. This sets the span of the whole expression, while Place sets the source token.
COpExpression* CParserSql::Positionne(COpExpression* pcl, const CInfoToken& clSpan) {
  if (pcl != nullptr) pcl->SetTokenExpression(&clSpan);
  return pcl;
}

COpExpression* CParserSql::Place(COpExpression* pcl, const yyltype& stPosition) {
  if (pcl != nullptr) pcl->SetTokenSource(YYLTypeToToken(stPosition));
  return pcl;
}

// The token's text is the parser's own string: folded in place.
const wchar_t* CParserSql::pszMajuscules(const wchar_t* psz) {
  // The change is made in the caller's buffer, and the same pointer is returned. A string constant
  // must never be passed, since writing to one is undefined.
  STR_ToUpper(const_cast<wchar_t*>(psz));
  return psz;
}

const wchar_t* CParserSql::pszMinuscules(const wchar_t* psz) {
  STR_ToLower(const_cast<wchar_t*>(psz));
  return psz;
}

CColonne* CParserSql::MarqueJointureExterne(CColonne* pcl, int b) {
  if (pcl == nullptr) return nullptr;
  // The outer join bit is cleared first and the other flags are kept, so calling again with b at 0
  // removes the mark. The cast brings the int that the bit operators yield back to the flag byte.
  pcl->SetFlags(static_cast<u8>((pcl->byGetFlags() & ~CColonne::kJOINTURE_EXTERNE) | (b != 0 ? 1 : 0)));
  return pcl;
}

void CParserSql::AjouteColonne(CColonne* pclColonne, const CInfoToken* pclToken) {
  if (pclColonne == nullptr) return;
  // The column leaves the clean-up list before anything else, because from here it belongs to the
  // statement or is deleted below. Left in the list, it would have two owners.
  ZObject_IN(pclColonne);
  // The current statement's column list takes it; without one it goes,
  // so that nothing is lost track of.
  if (auto* pclRequete = __pclRubCourante()) {
    pclRequete->AjouteColonneSelect(pclColonne, L"", pclToken, nullptr, 0);
    return;
  }
  delete pclColonne;
}

// Common end of nearly all the builders here: it registers the finished node and retires its
// operands. Operands must already have been given to the node's constructor, because afterwards
// the parser's list no longer keeps them alive. Null operands are skipped, so optional arguments
// can be passed as they come.
COpExpression* CParserSql::__pclNouveau(COpExpression* pcl, const CInfoToken* pclTokenExpression,
                                        COpExpression* pclOp1, COpExpression* pclOp2, COpExpression* pclOp3,
                                        COpExpression* pclOp4) {
  // This reference is the one the expression list holds; OpExpression_IN gives it up when a later
  // node takes this one as its operand.
  pcl->dwAddRef();
  OpExpression_OUT(pcl);
  // The span is set before the loop on purpose: the pointer may refer to a token inside an
  // operand, as in TraiteOperateurNull, and must be read before that operand leaves the list.
  pcl->SetTokenExpression(pclTokenExpression);
  for (COpExpression* pclOp : {pclOp1, pclOp2, pclOp3, pclOp4})
    if (pclOp != nullptr && pclOp != pcl) OpExpression_IN(pclOp);
  return pcl;
}

// Takes the list off the clean-up list and returns it, so that it can be written inside a
// constructor call. From then on the new node is its owner. Null stays null, which allows calls
// without parameters.
CParameterList* CParserSql::__pclAdopte(CParameterList* pcl) {
  if (pcl != nullptr) ZObject_IN(pcl);
  return pcl;
}

// ---- Value lists.

CTableauLitteral* CParserSql::CreeListe(COpParametre* pclParametre) {
  // The unique_ptr owns the list until ZObject_OUT has registered it, so an exception in between
  // frees it. The release afterwards leaves the parser as the only owner.
  auto pcl = std::make_unique<CTableauLitteral>();
  UpdateListe(pcl.get(), pclParametre);
  ZObject_OUT(pcl.get());
  return pcl.release();
}

CTableauLitteral* CParserSql::CreeListe(CLitteral* pclLitteral, const CInfoToken* pclToken) {
  auto pcl = std::make_unique<CTableauLitteral>();
  UpdateListe(pcl.get(), pclLitteral, pclToken);
  ZObject_OUT(pcl.get());
  return pcl.release();
}

void CParserSql::UpdateListe(CTableauLitteral* pclListe, COpParametre* pclParametre) {
  if (pclListe == nullptr || pclParametre == nullptr) return;
  // The parameter is added before it leaves the expression list, so it is still referenced while
  // the value list takes it.
  pclListe->AjouteParametre(pclParametre);
  OpExpression_IN(pclParametre);
}

void CParserSql::UpdateListe(CTableauLitteral* pclListe, CLitteral* pclLitteral, const CInfoToken* pclToken) {
  if (pclListe == nullptr || pclLitteral == nullptr) return;
  pclListe->AjouteLitteral(pclLitteral->clGetValeur(), pclToken);
  // Only the value and the token go into the list; the literal object is used up here. The caller
  // must not touch it after the call, except when the list was null and nothing was done.
  delete pclLitteral;
}

// ---- Operators and predicates.

COpExpression* CParserSql::TraiteOperateurNull(COpExpression* pclValeur, signed char bNon) {
  if (pclValeur == nullptr) return nullptr;
  // The node's span is that of its value alone, without the words of the predicate. The token is
  // borrowed from the operand, which __pclNouveau still holds when it reads it.
  return __pclNouveau(new COpNull(pclValeur, bNon != 0, nullptr), &pclValeur->clGetTokenExpression(), pclValeur);
}

COpExpression* CParserSql::TraiteOperateurREGEX(eOPEXPRESSION e, COpExpression* pclValeur, COpExpression* pclModele,
                                                const CInfoToken* pclTokenOp, const CInfoToken* pclTokenExpression,
                                                bool bNegation) {
  if (pclValeur == nullptr || pclModele == nullptr) return nullptr;
  auto* pcl = new COpRegExp(e, pclValeur, pclModele, bNegation);
  pcl->SetTokenOp(pclTokenOp);
  return __pclNouveau(pcl, pclTokenExpression, pclValeur, pclModele);
}

// Builds no operator of its own: both sides are wrapped in the phonetic function e and compared
// for equality, so A SOUNDS LIKE B becomes f(A) = f(B).
COpExpression* CParserSql::TraiteSoundLike(eOPEXPRESSION e, COpExpression* pclA, COpExpression* pclB,
                                           const CInfoToken* pclTokenOp, const CInfoToken* pclTokenExpression) {
  if (pclA == nullptr || pclB == nullptr) return nullptr;
  COpExpression* pclFA = __pclNouveau(new CFonctionPhonetique(e, pclA, nullptr), &pclA->clGetTokenExpression(), pclA);
  COpExpression* pclFB = __pclNouveau(new CFonctionPhonetique(e, pclB, nullptr), &pclB->clGetTokenExpression(), pclB);
  // Neither side needs a null test, since __pclNouveau returns the node it was given. The operands
  // now are the two function nodes; pclA and pclB have already left the list.
  return TraiteOperateur(op::kEGAL, pclFA, pclFB, pclTokenOp, pclTokenExpression);
}

// ---- Function calls.

COpExpression* CParserSql::CreeFonction(eOPEXPRESSION e, const CInfoTokenTexteTmp& clNom, COpExpression* pcl1,
                                        COpExpression* pcl2, COpExpression* pcl3) {
  COpExpression* pcl = nullptr;
  // The operator number chooses the node class: 36 gives a CFonctionMath, 100 a CFonctionDate. The
  // ranges must not overlap, because the first match wins. These first branches hand null operands
  // on to the constructors, unlike the text functions further down, which refuse them.
  if ((e >= 34 && e <= 39) || (e >= 59 && e <= 72) || (e >= 111 && e <= 117) || e == 134 || e == 170) {
    // This class takes two operands. A third one would not reach the node, yet it would still be
    // taken out of the list at the end.
    pcl = new CFonctionMath(e, pcl1, pcl2, nullptr);
  } else if ((e >= 97 && e <= 102) || e == 104 || e == 109 || (e >= 159 && e <= 166)) {
    pcl = new CFonctionDate(e, pcl1, pcl2, pcl3, nullptr);
  } else if (e == 120) {
    pcl = new CFonctionUnHex(e, pcl1, nullptr);
  } else if (e >= 127 && e <= 129) {
    pcl = new CFonctionHash(e, pcl1, nullptr);
  } else if (e >= 167 && e <= 169) {
    // These three kinds need no class of their own: a plain node with the operator number and no
    // operands is enough.
    pcl = new COpExpression(e, nullptr, nullptr, nullptr);
  } else if (e == 130) {
    pcl = new CFonctionXML(e, pcl1, pcl2, nullptr);
  } else if (e == 143) {
    pcl = new CFonctionToChar(pcl1, pcl2, pcl3, nullptr);
  } else if (e == 123 || e == 157) {
    // REPEAT (text, count), CONVERT(x USING name).
    if (pcl1 == nullptr || pcl2 == nullptr) return nullptr;
    // The null before the last argument is the place of the third operand, which the kinds 126 and
    // 158 fill and these two do not have.
    pcl = new CFonctionChaine2(e, pcl1, pcl2, nullptr, nullptr);
  } else if (e == 126 || e == 158) {
    // SPLIT_PART (text, delimiter, field), CONVERT(x, from, to).
    if (pcl1 == nullptr || pcl2 == nullptr || pcl3 == nullptr) return nullptr;
    pcl = new CFonctionChaine2(e, pcl1, pcl2, pcl3, nullptr);
  } else {
    // The grammar passes no other kind.
    __EnAttente(&clNom);
    // The error is recorded and no operand has been touched, so all of them stay in the parser's
    // list and are freed with it.
    return nullptr;
  }
  pcl->SetTokenSource(clNom);
  return __pclNouveau(pcl, &clNom, pcl1, pcl2, pcl3);
}

// The operands a string function cannot go without: a null one is a
// builder's refusal (its error recorded), and no node is made.
namespace {
// Gives the least number of operands for each kind, not the exact one: further operands may be
// null. A new string function that needs more than its text must be added here, or the default of
// 1 lets a refused operand through.
int nOperandesChaine(eOPEXPRESSION e) {
  switch (e) {
    case 42: case 43: case 44: case 50: case 51: case 75: case 76: case 84: case 85: case 86: case 87: case 149:
      return 2;
    case 147:
      return 3;
    default:
      return 1;
  }
}
}  // namespace

COpExpression* CParserSql::CreeFonctionChaine(eOPEXPRESSION e, const CInfoTokenTexteTmp& clNom, COpExpression* pcl1,
                                              COpExpression* pcl2, COpExpression* pcl3, COpExpression* pcl4,
                                              const CInfoToken* pclExpression) {
  const int n = nOperandesChaine(e);
  // With kind 147 the first three operands must be there; with 42 the first two, and a null third
  // is accepted; with 90 only the first. The fourth is never required.
  if (pcl1 == nullptr || (n >= 2 && pcl2 == nullptr) || (n >= 3 && pcl3 == nullptr)) return nullptr;
  COpExpression* pcl = nullptr;
  if ((e >= 90 && e <= 93) || e == 108 || e == 121 || e == 150 || e == 151) {
    pcl = new CFonctionChaine(e, pcl1, nullptr);
  } else if (e == 45 || e == 46 || e == 118 || e == 119 || e == 122 || e == 145) {
    pcl = new CFonctionChaineModifCaseReverse(e, pcl1, nullptr);
  } else if (e == 42 || e == 43 || e == 44 || e == 50 || e == 51 || e == 75 || e == 76 || (e >= 84 && e <= 87) ||
             e == 147 || e == 149) {
    // The constructor folds a constant count, start or length into its
    // number and lets the operand go: the list's reference keeps it alive
    // until __pclNouveau takes it out.
    pcl = new CFonctionChaineExtraction(e, pcl1, pcl2, pcl3, pcl4, nullptr);
  } else {
    // The grammar passes no other kind.
    __EnAttente(&clNom);
    return nullptr;
  }
  pcl->SetTokenSource(clNom);
  // The span falls back to the function's name when the grammar gives none for the whole call.
  return __pclNouveau(pcl, pclExpression != nullptr ? pclExpression : &clNom, pcl1, pcl2, pcl3, pcl4);
}

// The searched text comes first (the grammar turns POSITION, FIND_IN_SET
// and PATINDEX around); the searches need their second operand.
COpExpression* CParserSql::CreeFonctionChaineTaillePos(eOPEXPRESSION e, const CInfoTokenTexteTmp& clNom,
                                                       COpExpression* pcl1, COpExpression* pcl2, COpExpression* pcl3,
                                                       COpExpression* pcl4) {
  // For these four kinds a null second operand is a refusal. For the others it is simply absent,
  // since they measure a single text.
  const bool bRecherche = e == 56 || e == 57 || e == 89 || e == 148;
  if (pcl1 == nullptr || (bRecherche && pcl2 == nullptr)) return nullptr;
  auto* pcl = new CFonctionChaineTaillePosition(e, pcl1, pcl2, pcl3, pcl4, nullptr);
  pcl->SetTokenSource(clNom);
  return __pclNouveau(pcl, &clNom, pcl1, pcl2, pcl3, pcl4);
}

// The text first, then the characters to remove (null: blanks).
COpExpression* CParserSql::CreeFonctionChaineTrim(eOPEXPRESSION e, const CInfoTokenTexteTmp& clNom,
                                                  COpExpression* pclTexte, COpExpression* pclCaracteres) {
  if (pclTexte == nullptr) return nullptr;
  auto* pcl = new CFonctionChaineExtraction(e, pclTexte, pclCaracteres, nullptr, nullptr, nullptr);
  pcl->SetTokenSource(clNom);
  // A null pclCaracteres is legitimate here, and __pclNouveau skips it.
  return __pclNouveau(pcl, &clNom, pclTexte, pclCaracteres);
}

// CONCAT: the first text and the list of the others, which the node adopts.
COpExpression* CParserSql::CreeFonctionChaineMulti(eOPEXPRESSION e, const CInfoToken& clToken, COpExpression* pclPremier,
                                                   CParameterList* pclListe) {
  if (pclPremier == nullptr || pclListe == nullptr) return nullptr;
  // The list is adopted only after both null tests, so a refused call leaves it in the clean-up
  // list.
  auto* pcl = new CFonctionChaineExtraction(e, pclPremier, __pclAdopte(pclListe), nullptr);
  pcl->SetTokenSource(clToken);
  // Only the first text is retired here: AddFunctionParameter already took the others out of the
  // expression list when it put them into the parameter list.
  return __pclNouveau(pcl, &clToken, pclPremier);
}

COpExpression* CParserSql::CreeFonctionMulti(eOPEXPRESSION e, const CInfoToken& clToken, CParameterList* pclListe) {
  if (pclListe == nullptr) return nullptr;
  auto* pcl = new CFonctionMulti(e, __pclAdopte(pclListe), nullptr);
  pcl->SetTokenSource(clToken);
  // No operand is named because all of them sit in the adopted list and left the expression list
  // when they were added.
  return __pclNouveau(pcl, &clToken, nullptr);
}

COpExpression* CParserSql::CreeFonctionSoundEx(eOPEXPRESSION e, const CInfoToken& clToken, COpExpression* pcl1) {
  if (pcl1 == nullptr) return nullptr;
  auto* pcl = new CFonctionPhonetique(e, pcl1, nullptr);
  pcl->SetTokenSource(clToken);
  return __pclNouveau(pcl, &clToken, pcl1);
}

COpExpression* CParserSql::CreeFonctionCast(eOPEXPRESSION e, const CInfoToken& clToken, COpExpression* pcl1,
                                            CSQLType* pclType) {
  if (pcl1 == nullptr || pclType == nullptr) return nullptr;
  auto* pcl = new CFonctionCast(e, pcl1, pclType, nullptr);
  pcl->SetTokenSource(clToken);
  return __pclNouveau(pcl, &clToken, pcl1);
}

COpExpression* CParserSql::CreeFonctionAgg(eOPEXPRESSION e, COpExpression* pcl1, COpExpression* pcl2) {
  if (pcl1 == nullptr) return nullptr;
  // The second operand may be null and the option is fixed at 1, whereas the builders of COUNT,
  // SUM and the others receive theirs. No span is known here, so null is passed.
  return __pclNouveau(new CFonctionAgregat(e, pcl1, pcl2, 1, nullptr), nullptr, pcl1, pcl2);
}

// A null operand of COUNT is COUNT of rows; every other aggregate needs
// its operand.
COpExpression* CParserSql::CreeFonctionCount(int eOption, COpExpression* pcl) {
  return __pclNouveau(new CFonctionAgregat(op::kCOUNT, pcl, eOption, nullptr), nullptr, pcl);
}

COpExpression* CParserSql::CreeFonctionAvg(int eOption, COpExpression* pcl) {
  if (pcl == nullptr) return nullptr;
  return __pclNouveau(new CFonctionAgregat(op::kAVG, pcl, eOption, nullptr), nullptr, pcl);
}

COpExpression* CParserSql::CreeFonctionSum(int eOption, COpExpression* pcl) {
  if (pcl == nullptr) return nullptr;
  return __pclNouveau(new CFonctionAgregat(op::kSUM, pcl, eOption, nullptr), nullptr, pcl);
}

COpExpression* CParserSql::CreeFonctionMin(int eOption, COpExpression* pcl) {
  if (pcl == nullptr) return nullptr;
  return __pclNouveau(new CFonctionAgregat(op::kMIN, pcl, eOption, nullptr), nullptr, pcl);
}

COpExpression* CParserSql::CreeFonctionMax(int eOption, COpExpression* pcl) {
  if (pcl == nullptr) return nullptr;
  return __pclNouveau(new CFonctionAgregat(op::kMAX, pcl, eOption, nullptr), nullptr, pcl);
}

COpExpression* CParserSql::CreateFunctionKL(const wchar_t* pszNom, CParameterList* pclListe) {
  // The function may have no parameter list: __pclAdopte passes null through to the constructor.
  return __pclNouveau(new CKLFunction(pszNom, __pclAdopte(pclListe), nullptr), nullptr, nullptr);
}

COpExpression* CParserSql::CreateConstanteKL(const wchar_t* pszNom) {
  return __pclNouveau(new CConstanteKL(pszNom, nullptr), nullptr, nullptr);
}

COpExpression* CParserSql::CreateFunction(CNomage* pclNom, CParameterList* pclListe) {
  if (pclNom == nullptr) return nullptr;
  // The name is checked before the parameter list is adopted, so a refusal leaves that list with
  // the parser.
  if (!pclNom->bVerifieFonction(this)) return nullptr;
  auto* pcl = new CStoredFunction(pclNom->m_pszBase, pclNom->m_pszTable, pclNom->m_pszNom, __pclAdopte(pclListe), nullptr);
  // The constructor reads the three name parts out of pclNom, so it can go only after the node is
  // built.
  delete pclNom;
  return __pclNouveau(pcl, nullptr, nullptr);
}

CParameterList* CParserSql::CreateFunctionParameter(COpExpression* pcl) {
  auto pclListe = std::make_unique<CParameterList>();
  // The list is registered before its first parameter is added, so it already has an owner if
  // adding fails. CreeListe works the other way round and keeps its unique_ptr until the list is
  // filled.
  ZObject_OUT(pclListe.get());
  CParameterList* pclRetour = pclListe.release();
  return AddFunctionParameter(pclRetour, pcl);
}

CParameterList* CParserSql::AddFunctionParameter(CParameterList* pclListe, COpExpression* pcl) {
  if (pclListe == nullptr) return nullptr;
  // A null parameter is still passed to the list; only the removal from the expression list is
  // guarded. The removal comes second, so the parameter stays referenced while it is added.
  pclListe->AddParameter(pcl);
  if (pcl != nullptr) OpExpression_IN(pcl);
  return pclListe;
}

COpExpression* CParserSql::UtiliseFonctionAgregat(COpExpression* pcl, const CInfoToken* pclToken) {
  // Where aggregates are allowed, or the operand was already refused, the node goes through
  // unchanged.
  if (pcl == nullptr || bAgregatsAutorises()) return pcl;
  // The message names the aggregate as written; its table is none (the
  // select list comes before the FROM clause).
  const CInfoToken clPosition = pclToken != nullptr ? *pclToken : CInfoToken();
  // The aggregate's text is cut from the SQL between the token's two columns, so the message shows
  // the user's own spelling.
  const CInfoTokenTexte clTexte(pszGetCodeSQL(), clPosition.nColonneDebut, clPosition.nColonneFin);
  CGestionErreur* pclErreur = pclGetErreur();
  (void)__bFinErreur(pclErreur != nullptr &&
                     pclErreur->bLeveErreur(23, clPosition.stGetPosition(), clTexte.pszGetTexte(), L""));
  // The node is returned even after the error. It stays in the expression list, which frees it
  // when the parse ends.
  return pcl;
}

}  // namespace vj

namespace vj {

// BETWEEN for the local engine: (V >= low) AND (value <= high), V a
// duplicate of the value; NOT BETWEEN (V < low) OR (value > high). The
// node that keeps the written form comes with its class.
namespace {
COpExpression* pclEntre(CParserSql* pclParser, COpExpression* pclValeur, COpExpression* pclBas,
                        COpExpression* pclHaut, bool bNon) {
  if (pclValeur == nullptr || pclBas == nullptr || pclHaut == nullptr) return nullptr;
  // The value is needed in two comparisons, and each one takes its operands out of the expression
  // list. A single shared node would be taken out twice, hence the copy.
  COpExpression* pclV = pclValeur->Duplique(0, 0);
  if (pclV == nullptr) return nullptr;
  pclV->dwAddRef();
  // The copy is registered with one reference like any other node, because TraiteOperateur expects
  // to find its operands in the list.
  pclParser->OpExpression_OUT(pclV);
  const CInfoToken& clValeur = pclValeur->clGetTokenExpression();
  CInfoToken clBas;
  // Each comparison gets a span from the value to its own bound. In a BETWEEN 1 AND 5, with a at
  // column 0, the low one covers 0 to 10 and the high one 0 to 16. Both spans are computed before
  // the comparisons consume the operands.
  clBas.Merge(clValeur, pclBas->clGetTokenExpression());
  CInfoToken clHaut;
  clHaut.Merge(clValeur, pclHaut->clGetTokenExpression());
  // The copy goes to the low bound and the original to the high one. With bounds 1 and 5 and the
  // value 7, BETWEEN gives 7 >= 1 and 7 <= 5, which is false; NOT BETWEEN gives 7 < 1 or 7 > 5,
  // which is true.
  COpExpression* pclG = pclParser->TraiteOperateur(bNon ? op::kINFERIEUR : op::kSUP_EGAL, pclV, pclBas,
                                                   &pclBas->clGetTokenExpression(), &clBas);
  COpExpression* pclD = pclParser->TraiteOperateur(bNon ? op::kSUPERIEUR : op::kINF_EGAL, pclValeur, pclHaut,
                                                   &pclHaut->clGetTokenExpression(), &clHaut);
  // The high span serves for the whole condition, because it already runs from the value to the
  // last bound.
  COpExpression* pcl = pclParser->TraiteOperateur(bNon ? op::kOU : op::kET, pclG, pclD, nullptr, &clHaut);
  // One condition still: a bound without value drops both comparisons.
  if (pcl != nullptr && pcl->eGetOperateur() == (bNon ? op::kOU : op::kET))
    pcl->SetFlagsB(static_cast<u8>(pcl->byGetFlagsB() | COpExpression::kB_ENTRE));
  return pcl;
}
}  // namespace

// Otherwise one node keeps the written form.
COpExpression* CParserSql::TraiteOperateurBetween(COpExpression* pclValeur, COpExpression* pclBas,
                                                  COpExpression* pclHaut) {
  // The split form is for execution only; its helper makes the same null tests itself. The last
  // argument chooses between BETWEEN and NOT BETWEEN.
  if (bExecution()) return pclEntre(this, pclValeur, pclBas, pclHaut, false);
  if (pclValeur == nullptr || pclBas == nullptr || pclHaut == nullptr) return nullptr;
  // The final 0 marks the plain form, and TraiteOperateurNotBetween passes 1. All three operands
  // are retired together, and the span is that of the value alone.
  return __pclNouveau(new COpBetween(pclValeur, pclBas, pclHaut, 0), &pclValeur->clGetTokenExpression(), pclValeur,
                      pclBas, pclHaut);
}

COpExpression* CParserSql::TraiteOperateurNotBetween(COpExpression* pclValeur, COpExpression* pclBas,
                                                     COpExpression* pclHaut) {
  if (bExecution()) return pclEntre(this, pclValeur, pclBas, pclHaut, true);
  if (pclValeur == nullptr || pclBas == nullptr || pclHaut == nullptr) return nullptr;
  return __pclNouveau(new COpBetween(pclValeur, pclBas, pclHaut, 1), &pclValeur->clGetTokenExpression(), pclValeur,
                      pclBas, pclHaut);
}

COpExpression* CParserSql::TraiteOperateurFullText(CListeOpColonne* pclColonnes, COpExpression* pclTexte,
                                                   signed char bAll, const CInfoToken* pclToken) {
  if (pclColonnes == nullptr || pclTexte == nullptr) return nullptr;
  // The column list leaves the clean-up list only once both arguments are known to be there, since
  // the node owns it from the next line on. The text is the only operand that has to leave the
  // expression list.
  ZObject_IN(pclColonnes);
  return __pclNouveau(new COpFullText(pclColonnes, pclTexte, bAll, nullptr), pclToken, pclTexte);
}

}  // namespace vj

// The grammar's builders of INSERT, UPDATE and DELETE: values and rows of
// an insertion, assignments of an update. The keyword hooks build nothing:
// NouvelleRequete made the statement, the FROM and WHERE actions fill it.
#include "sql/expressions/CColonne.h"
#include "sql/expressions/COpExpression.h"
#include "sql/parser/CParserSql.h"
#include "sql/parser/CSqlFlexLexerParser.h"
#include "sql/statements/CRequeteInsert.h"
#include "sql/statements/CRequeteUpdate.h"

namespace vj {

void CParserSql::Insert(const CInfoToken*) {}
void CParserSql::Update(const CInfoToken*) {}
void CParserSql::Delete(const CInfoToken*) {}

void CParserSql::InsertTokenValue(const CInfoToken& clToken) {
  if (auto* pcl = __pclInsertCourant()) pcl->SetTokenValeurs(clToken);
}

void CParserSql::NouvelleListeInsertion(yyltype* pstRegle) {
  auto* pcl = __pclInsertCourant();
  if (pcl == nullptr) return;
  pcl->xNouvelleListeInsertion();
  if (pstRegle != nullptr) m_nLignesEntieres += _nLignesEntieres(pcl, pstRegle);
}

int CParserBison::_nLignesEntieres(CRequeteInsert* pclRequete, yyltype* pstRegle) {
  // The rows that follow the row just made, each ',' '(' whole numbers of
  // at most 18 digits separated by ',' ')', blanks between any two tokens
  // (space, tab, line ends: the scanner's skipped blanks, one column a
  // byte): tokens and blanks of ASCII bytes, one column each, in a text
  // without surrogate pairs or units that are no character (nNextToken's
  // direct road; the token stream counts no lines, its columns run through
  // the whole text). Each row whole is taken: its values made as
  // TraiteInsertionEntier makes them at the grammar's reduction of each
  // (the same type, value, span and token), then its end as the row's rule
  // makes it. The first row of any other shape (a sign, another literal, an
  // expression, DEFAULT, NULL, a parameter, a comment, a number past 18
  // digits, more than kVALEURS_LIGNE_ENTIERE values, no ')', the buffer's
  // end) and what follows it are read as tokens from its ','.
  if (m_bErreur || m_bPremier || m_bInvalide || !m_tabPaires.empty() || m_nToken != ')' || m_pclLexer == nullptr)
    return 0;
  char* const pOrigine = m_pclLexer->pDebutLectureDirecte();
  if (pOrigine == nullptr) return 0;
  // The column of the byte at pOrigine + k: the ')''s end column + 1 + k.
  const int nBase = m_clToken.nColonneFin + 1;
  const auto nColonne = [&](const char* p) { return nBase + static_cast<int>(p - pOrigine); };
  yyltype stValeur{};
  stValeur.first_line = m_clToken.nLigneDebut;
  stValeur.last_line = m_clToken.nLigneFin;
  CTableauInsertion::STEntierLigne tabValeurs[CParserSql::kVALEURS_LIGNE_ENTIERE];
  const auto bBlanc = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  char* p = pOrigine;  // the end of the rows taken
  char* pFin = nullptr;  // the last one's ')'
  int nLignes = 0;
  for (;;) {
    char* q = p;
    while (bBlanc(*q)) ++q;
    if (*q != ',') break;
    ++q;
    while (bBlanc(*q)) ++q;
    if (*q != '(') break;
    ++q;
    int n = 0;
    char* pBlancs = nullptr;  // the blanks before the row's ')'
    for (;;) {
      while (bBlanc(*q)) ++q;
      const char* const pChiffres = q;
      // The whole digit run (a value past 18 digits, wrapped round in the
      // unsigned sum, is refused below).
      u64 nValeur = 0;
      while (static_cast<unsigned char>(*q - '0') < 10) nValeur = 10 * nValeur + static_cast<u64>(*q++ - '0');
      const long nChiffres = q - pChiffres;
      if (nChiffres == 0 || nChiffres > 18 || n == CParserSql::kVALEURS_LIGNE_ENTIERE) break;
      // TraiteInsertionEntier's value of the token [pChiffres, q).
      stValeur.first_column = nColonne(pChiffres);
      stValeur.last_column = nColonne(q) - 1;
      tabValeurs[n++] = {nValeur, static_cast<u16>(nChiffres <= 9 ? 8 : 9),
                         CInfoToken(static_cast<u16>(stValeur.first_column), static_cast<u16>(stValeur.last_column)),
                         YYLTypeToToken(stValeur)};
      char* const pApres = q;
      while (bBlanc(*q)) ++q;
      if (*q == ',') {
        ++q;
        continue;
      }
      if (*q == ')') pBlancs = pApres;
      break;
    }
    if (pBlancs == nullptr) break;
    // The scanner stands past the row's ')' before its values are made (a
    // throw leaves it after a token read whole).
    pFin = q;
    p = q + 1;
    m_pclLexer->FinLectureDirecte(pBlancs, pFin, p);
    pclRequete->xAjouteLigneEntiers(tabValeurs, n);
    ++nLignes;
    // The next row's bytes read from the scanner's new place (p).
    (void)m_pclLexer->pDebutLectureDirecte();
  }
  // The scanner's terminator back where the last row taken left it (past
  // its ')'), or where the row's ')' left it.
  CSqlFlexLexerParser::AnnuleLectureDirecte(p);
  if (nLignes == 0) return 0;
  // The current token is the last row's ')', its text waiting in the
  // scanner; the rule's place runs to it.
  m_clToken.nColonneDebut = static_cast<u16>(nColonne(pFin));
  m_clToken.nColonneFin = static_cast<u16>(nColonne(pFin));
  m_bTexteEnAttente = 1;
  pstRegle->last_line = m_clToken.nLigneFin;
  pstRegle->last_column = m_clToken.nColonneFin;
  return nLignes;
}

void CParserSql::TraiteInsertion(COpExpression* pclExpression, const CInfoToken* pclToken) {
  auto* pclRequete = __pclInsertCourant();
  if (pclRequete == nullptr) return;
  if (pclExpression != nullptr) pclExpression->SetRequete(pclRequete);
  // The value takes the parser's reference over when the parser holds one
  // (no reference given and taken back, two atomic steps a value); else it
  // takes its own. Until the value is made the parser keeps its reference.
  const std::ptrdiff_t nPlace = pclExpression != nullptr ? nPlaceOpExpression(pclExpression) : -1;
  pclRequete->xAjouteInsertion(pclExpression, pclToken, nPlace >= 0);
  if (nPlace >= 0) OpExpression_Cede(nPlace);
}

void CParserSql::TraiteInsertionLitteral(CLitteral* pclLitteral, const yyltype& stPosition) {
  const CInfoToken clSpan(static_cast<u16>(stPosition.first_column), static_cast<u16>(stPosition.last_column));
  auto* pclRequete = pclLitteral != nullptr ? __pclInsertCourant() : nullptr;
  if (pclRequete == nullptr) {
    TraiteInsertion(Place(Positionne(CreeOperandeLitteral(pclLitteral), clSpan), stPosition), &clSpan);
    return;
  }
  // The value alone, its node made when one is asked for (the check and
  // the row's write read the value).
  pclRequete->xAjouteLitteral(pclLitteral->clGetValeur(), clSpan, YYLTypeToToken(stPosition));
  // The literal serves the next literal (one kept, as a literal's node
  // lets it go).
  ZObject_IN(pclLitteral);
  if (m_pclLitteralLibre == nullptr)
    m_pclLitteralLibre = pclLitteral;
  else
    delete pclLitteral;
}

void CParserSql::TraiteInsertionEntier(const wchar_t* pszTexte, const yyltype& stPosition) {
  // The value CreeLitteralNombre's literal would hold, made where the
  // literal's value would have been copied to.
  u16 nType = 0;
  i64 llEntier = 0;
  auto* pclRequete = __pclInsertCourant();
  if (pclRequete != nullptr && s_bEntierSimple(pszTexte, false, &nType, &llEntier)) {
    const CInfoToken clSpan(static_cast<u16>(stPosition.first_column), static_cast<u16>(stPosition.last_column));
    pclRequete->xAjouteEntier(nType, static_cast<u64>(llEntier), clSpan, YYLTypeToToken(stPosition));
    return;
  }
  TraiteInsertionLitteral(CreeLitteralNombre(pszTexte, 0), stPosition);
}

void CParserSql::TraiteAffectation(CColonne* pclColonne, COpExpression* pclExpression, const CInfoToken* pclToken) {
  if (pclColonne == nullptr) return;
  ZObject_IN(pclColonne);
  auto* pclRequete = __pclRubCourante();
  if (pclRequete == nullptr) {
    delete pclColonne;
    return;
  }
  // The column list owns the column; the assignment only names it.
  pclRequete->AjouteColonneSelect(pclColonne, L"", pclToken, nullptr, 0);
  CRequeteUpdate* pclUpdate = pclRequete->vpclGetUpdate();
  if (pclUpdate == nullptr || pclExpression == nullptr) return;
  pclExpression->SetRequete(pclUpdate);
  pclUpdate->xAjouteAffectation(pclColonne, pclExpression, pclToken);
  OpExpression_IN(pclExpression);
}

}  // namespace vj

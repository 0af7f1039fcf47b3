/*
 * Answers questions about one expression node by testing its operator code, narrowing the node
 * with dynamic_cast and forwarding to the concrete class. A kind-specific question may be put to a
 * node of another kind: it gets a neutral answer (null, empty text, false, a zero rectangle or a
 * default code) instead of an error. Operand accessors go through Vue, which asks the child for
 * its own view, so a caller walks the tree view by view and releases each one. The general
 * accessors use the node without testing it, so they require a view built on a non-null node.
 */
#include "sql/expressions/CExpOpExpression.h"

#include <cwchar>

#include "include/ICommandeSql.h"
#include "sql/expressions/CColonne.h"
#include "sql/expressions/COpBetween.h"
#include "sql/expressions/COpColonne.h"
#include "sql/expressions/COpExpression.h"
#include "sql/expressions/COpFullText.h"
#include "sql/expressions/COpLike.h"
#include "sql/expressions/COpLitteral.h"
#include "sql/expressions/COpParametre.h"
#include "sql/expressions/COpSRComp.h"
#include "sql/expressions/COpSousRequete.h"
#include "sql/functions/CFonctionAgregat.h"
#include "sql/functions/CFonctionChaine.h"
#include "sql/functions/CGenericFunction.h"
#include "sql/statements/CRequeteSelect.h"
#include "util/any/CAny.h"

namespace vj {

namespace {

// A missing operand gives a null pointer, not a view of nothing, so callers must test the result
// before using it.
IExpOpExpression* Vue(const COpExpression* pcl) { return pcl != nullptr ? pcl->piGetIExpOpExpression() : nullptr; }

const CColonne* Colonne(const COpExpression* pcl) {
  if (pcl == nullptr || pcl->eGetOperateur() != op::kCOLONNE) return nullptr;
  // Both tests are needed: the operator code selects the kind and the cast confirms the class,
  // since different classes can carry the same code (see bOPLIT_GetValeur). The helpers below
  // follow the same pattern.
  const auto* pclOp = dynamic_cast<const COpColonne*>(pcl);
  return pclOp != nullptr ? pclOp->pclGetColonne() : nullptr;
}

const COpLike* Like(const COpExpression* pcl) {
  return pcl != nullptr && pcl->eGetOperateur() == op::kLIKE ? dynamic_cast<const COpLike*>(pcl) : nullptr;
}

const COpBetween* Between(const COpExpression* pcl) {
  return pcl != nullptr && pcl->eGetOperateur() == op::kBETWEEN ? dynamic_cast<const COpBetween*>(pcl) : nullptr;
}

const COpSousRequete* SousRequete(const COpExpression* pcl) {
  return pcl != nullptr && pcl->eGetOperateur() == op::kSOUS_REQUETE ? dynamic_cast<const COpSousRequete*>(pcl)
                                                                     : nullptr;
}

// Operator codes whose node may be asked for its two CFonctionChaine values. The ranges are
// inclusive with gaps between them: 46 and 50 are accepted, 47 is not.
bool bTexteChaine(int e) {
  return (e >= 42 && e <= 46) || (e >= 50 && e <= 57) || (e >= 75 && e <= 96) || e == 108 || (e >= 118 && e <= 130) ||
         (e >= 143 && e <= 148);
}

// Turns a null text into an empty one, so the accessors built on it return a pointer that can be
// read without a test.
const wchar_t* Texte(const wchar_t* psz) { return psz != nullptr ? psz : L""; }

}  // namespace

IExpOpExpression* COpExpression::piGetIExpOpExpression() const {
  // The const is cast away because the view counts references on the node and later calls its
  // non-const operations, such as vbGetSQL.
  auto* pcl = new CExpOpExpression(const_cast<COpExpression*>(this));
  // This reference belongs to the caller, who gives it back with Release.
  pcl->dwAddRef();
  return pcl;
}

CExpOpExpression::CExpOpExpression(COpExpression* pclNoeud) : m_pclNoeud(pclNoeud) {
  if (m_pclNoeud != nullptr) m_pclNoeud->dwAddRef();
}

CExpOpExpression::~CExpOpExpression() {
  // Gives back the constructor's reference; the node can end here when the view was its last
  // holder, so pointers read from it must not be used after the view is gone.
  if (m_pclNoeud != nullptr) m_pclNoeud->dwRelease();
}

int CExpOpExpression::eGetTypeExpression() { return m_pclNoeud->eGetOperateur(); }

IExpOpExpression* CExpOpExpression::piGetOperande1() { return Vue(m_pclNoeud->pclGetOperande1()); }
IExpOpExpression* CExpOpExpression::piGetOperande2() { return Vue(m_pclNoeud->pclGetOperande2()); }

bool CExpOpExpression::bIsAgregat() {
  const int e = m_pclNoeud->eGetOperateur();
  // Inclusive ranges again: 31 is an aggregate, 32 is not. A new aggregate code outside them must
  // be added here to be recognised.
  return (e >= 27 && e <= 31) || (e >= 136 && e <= 142) || e == 156;
}

bool CExpOpExpression::bIsCalcul() {
  const int e = m_pclNoeud->eGetOperateur();
  // These codes do not overlap those of bIsAgregat (156 is an aggregate, 157 a computation), so no
  // node answers true to both questions.
  return (e >= 0 && e <= 6) || e == 135 || e == 149 || (e >= 157 && e <= 169);
}

bool CExpOpExpression::bOPCOL_IsAlias() {
  const CColonne* pcl = Colonne(m_pclNoeud);
  return pcl != nullptr && (pcl->byGetFlags() & CColonne::kALIAS_SELECT) != 0;
}

bool CExpOpExpression::bOPCOL_IsAvecTable() {
  const CColonne* pcl = Colonne(m_pclNoeud);
  return pcl != nullptr && (pcl->byGetFlags() & CColonne::kAVEC_TABLE) != 0;
}

const wchar_t* CExpOpExpression::pszOPCOL_GetNomTable() {
  const CColonne* pcl = Colonne(m_pclNoeud);
  return pcl != nullptr ? Texte(pcl->pszGetNomTable()) : L"";
}

const wchar_t* CExpOpExpression::pszOPCOL_GetNomRubrique() {
  const CColonne* pcl = Colonne(m_pclNoeud);
  return pcl != nullptr ? Texte(pcl->pszGetNomColonne()) : L"";
}

const wchar_t* CExpOpExpression::pszOPCOL_GetNomAliasTable() {
  const CColonne* pcl = Colonne(m_pclNoeud);
  return pcl != nullptr ? Texte(pcl->pszGetNomAliasTable()) : L"";
}

bool CExpOpExpression::bOPCOL_GetOuterJoin() {
  const CColonne* pcl = Colonne(m_pclNoeud);
  return pcl != nullptr && pcl->bJointureExterne();
}

int CExpOpExpression::nOPCOL_GetIndice() {
  const CColonne* pcl = Colonne(m_pclNoeud);
  // -1 keeps "not a column" apart from index 0.
  return pcl != nullptr ? pcl->nGetIndice() : -1;
}

bool CExpOpExpression::bOPLIT_GetValeur(CAny* pclSortie) {
  // The EXISTS node shares the kind: only a literal has a value to give.
  auto* pcl = m_pclNoeud->eGetOperateur() == op::kLITTERAL ? dynamic_cast<COpLitteral*>(m_pclNoeud) : nullptr;
  // The output is left untouched whenever the answer is false, so the caller must test the result
  // before reading it.
  if (pcl == nullptr || pclSortie == nullptr) return false;
  CAny* pclValeur = pcl->pclGetValeur();
  if (pclValeur == nullptr) return false;
  *pclSortie = *pclValeur;
  return true;
}

int CExpOpExpression::eOPPARAM_GetTypeParam() {
  const auto* pcl = m_pclNoeud->eGetOperateur() == op::kPARAMETRE ? dynamic_cast<const COpParametre*>(m_pclNoeud)
                                                                   : nullptr;
  return pcl != nullptr ? pcl->nGetTypeParametre() : 0;
}

const wchar_t* CExpOpExpression::pszOPPARAM_GetNomParam() {
  const auto* pcl = m_pclNoeud->eGetOperateur() == op::kPARAMETRE ? dynamic_cast<const COpParametre*>(m_pclNoeud)
                                                                   : nullptr;
  return pcl != nullptr ? Texte(pcl->pszGetNom()) : L"";
}

int CExpOpExpression::s_nClasseMotif(const wchar_t* pszMotif) {
  if (pszMotif == nullptr) return 0;
  const std::size_t n = std::wcslen(pszMotif);
  const wchar_t* pszPremier = std::wcschr(pszMotif, L'%');
  // Leaving here also covers the empty pattern, so n is at least 1 below and n - 1 cannot wrap
  // around.
  if (pszPremier == nullptr) return 0;
  const wchar_t* pszDernier = std::wcsrchr(pszMotif, L'%');
  const bool bDebut = pszPremier == pszMotif;
  // Traced on examples: "ab%" has n = 3 and its "%" at index 2, so bFin alone holds and the class
  // is 1; "%ab%" sets both flags and gives 2; "%ab" gives 3. Just the first and last "%" count, so
  // "a%b%" is class 1 and "%a%b" is class 3.
  const bool bFin = static_cast<std::size_t>(pszDernier - pszMotif) == n - 1;
  if (!bDebut && bFin) return 1;
  if (bDebut && bFin) return 2;
  if (bDebut && !bFin) return 3;
  return 0;
}

int CExpOpExpression::__nClasseLike() const {
  const COpLike* pcl = Like(m_pclNoeud);
  if (pcl == nullptr) return 0;
  // A pattern held as an expression takes precedence over the pattern text, which is then not
  // looked at. An expression that is not a parameter has type 0 here and so belongs to no class.
  if (const COpExpression* pclMotif = pcl->pclGetLikeExpression()) {
    const auto* pclParametre = dynamic_cast<const COpParametre*>(pclMotif);
    const int e = pclParametre != nullptr ? pclParametre->nGetTypeParametre() : 0;
    // Types 1, 2 and 3 are the class numbers themselves; a type outside that range, such as 4,
    // gives 0.
    return e >= 1 && e <= 3 ? (e == 1 ? 1 : e == 2 ? 2 : 3) : 0;
  }
  return s_nClasseMotif(pcl->pszLikeFormat());
}

bool CExpOpExpression::bOPLIKE_CommencePar() { return __nClasseLike() == 1; }
bool CExpOpExpression::bOPLIKE_Contient() { return __nClasseLike() == 2; }
bool CExpOpExpression::bOPLIKE_FiniPar() { return __nClasseLike() == 3; }

// Negation does not change the class: for NOT LIKE 'ab%' held as text, both bOPLIKE_CommencePar
// and this method answer true, so a caller must read both before it translates the predicate.
bool CExpOpExpression::bOPLIKE_NotLike() { return Like(m_pclNoeud) != nullptr && m_pclNoeud->bNegation(); }

IExpOpExpression* CExpOpExpression::piOPLIKE_Parametre() {
  const COpLike* pcl = Like(m_pclNoeud);
  // Null on a LIKE node means that the pattern is not an expression; the caller then reads it with
  // pszOPLIKE_LikeFormat.
  return pcl != nullptr ? Vue(pcl->pclGetLikeExpression()) : nullptr;
}

const wchar_t* CExpOpExpression::pszOPLIKE_LikeFormat() {
  const COpLike* pcl = Like(m_pclNoeud);
  return pcl != nullptr ? Texte(pcl->pszLikeFormat()) : L"";
}

bool CExpOpExpression::bOPLIKE_CaseSensitive() {
  const COpLike* pcl = Like(m_pclNoeud);
  return pcl != nullptr && pcl->bCaseSensitive();
}

int CExpOpExpression::eOPLIKE_GetLikeSpecial() const {
  const COpLike* pcl = Like(m_pclNoeud);
  // The fallback is the plain LIKE code, so this answer cannot tell a caller whether the node is a
  // LIKE at all.
  return pcl != nullptr ? pcl->eGetLikeSpecial() : op::kLIKE;
}

wchar_t CExpOpExpression::cGetEchapementLike() const {
  const COpLike* pcl = Like(m_pclNoeud);
  // A backslash is the answer both when the LIKE gives no escape character and when the node is
  // not a LIKE, so it does not prove that the statement has an ESCAPE clause.
  return pcl != nullptr && pcl->bEscapeDonne() ? pcl->cGetEscape() : L'\\';
}

tagRECT CExpOpExpression::stGetPositionEchapementLike() const {
  const COpLike* pcl = Like(m_pclNoeud);
  return pcl != nullptr ? pcl->clGetPositionEscape().stGetPosition() : tagRECT{0, 0, 0, 0};
}

bool CExpOpExpression::bOPBETWEEN_NotBetween() { return Between(m_pclNoeud) != nullptr && m_pclNoeud->bNegation(); }

IExpOpExpression* CExpOpExpression::piOPBETWEEN_BorneMin() {
  const COpBetween* pcl = Between(m_pclNoeud);
  return pcl != nullptr ? Vue(pcl->pclGetBorneMin()) : nullptr;
}

IExpOpExpression* CExpOpExpression::piOPBETWEEN_BorneMax() {
  const COpBetween* pcl = Between(m_pclNoeud);
  return pcl != nullptr ? Vue(pcl->pclGetBorneMax()) : nullptr;
}

// Uses the operator token, while stGetPositionExpression uses the expression token, so the two
// rectangles can differ for one node.
tagRECT CExpOpExpression::stGetPosition() const { return m_pclNoeud->clGetTokenOp().stGetPosition(); }

tagRECT CExpOpExpression::stGetPositionExpression() const {
  return m_pclNoeud->clGetTokenExpression().stGetPosition();
}

bool CExpOpExpression::bOP_Not() {
  switch (m_pclNoeud->eGetOperateur()) {
    // Negation is reported for these four kinds alone; a node of another kind answers false
    // whatever its own negation flag says.
    case op::kIN: case op::kBETWEEN: case op::kLIKE: case op::kNULL:
      return m_pclNoeud->bNegation();
    default:
      return false;
  }
}

const wchar_t* CExpOpExpression::pszGetExpression() {
  // Nodes append to the text they are given, so it is emptied first; otherwise a second call would
  // return both texts joined together.
  m_sTexte = CXYString<wchar_t>();
  // Null reports a failure, as distinct from the empty string of a node that succeeded without
  // text. A node can fail after writing a part, and that partial text is not handed out.
  if (!m_pclNoeud->vbGetSQL(&m_sTexte, nullptr)) return nullptr;
  return m_sTexte.pszGet() != nullptr ? m_sTexte.pszGet() : L"";
}

u32 CExpOpExpression::eGetTypeQB() const { return m_pclNoeud->eGetTypeQB(); }

IExpOpExpression* CExpOpExpression::piGetOperande(unsigned int& nCurseur) {
  // The cursor belongs to the caller, who starts it at 0 and passes it back until null comes. It
  // can jump over absent operands: a BETWEEN without its lower bound gives the tested expression
  // (cursor 1), then the upper bound (cursor 3).
  return Vue(static_cast<const COpExpression*>(m_pclNoeud)->vpclGetOperande(nCurseur));
}

bool CExpOpExpression::vbTypeDynamique() const { return m_pclNoeud->vbTypeDynamique(); }

bool CExpOpExpression::vbCountDistinct() const {
  // The class alone is tested, with no operator code, so any aggregate of this class with the
  // DISTINCT option answers true, not just a count.
  const auto* pcl = dynamic_cast<const CFonctionAgregat*>(m_pclNoeud);
  return pcl != nullptr && pcl->eGetOption() == CFonctionAgregat::kDISTINCT;
}

int CExpOpExpression::vnGetIntegerPart() const { return m_pclNoeud->nGetPartieEntiere(); }
int CExpOpExpression::vnGetDecimalPart() const { return m_pclNoeud->nGetPartieDecimale(); }

bool CExpOpExpression::vbMatchAgainstALL() const {
  const auto* pcl = m_pclNoeud->eGetOperateur() == op::kFULLTEXT ? dynamic_cast<const COpFullText*>(m_pclNoeud)
                                                                  : nullptr;
  return pcl != nullptr && pcl->bAll();
}

ICommandeSql* CExpOpExpression::piGetSousRequete() const {
  const COpSousRequete* pcl = SousRequete(m_pclNoeud);
  // Unlike the operand accessors, this makes no view and takes no reference itself. Null also
  // comes back when the query object does not implement ICommandeSql.
  return pcl != nullptr ? dynamic_cast<ICommandeSql*>(pcl->pclGetRequete()) : nullptr;
}

int CExpOpExpression::eOPSousRequeteType() const {
  const COpSousRequete* pcl = SousRequete(m_pclNoeud);
  return pcl != nullptr ? pcl->nGetUsage() : -1;
}

int CExpOpExpression::eGetOperateurSousRequeteAnyAll() const {
  const COpSousRequete* pcl = SousRequete(m_pclNoeud);
  if (pcl == nullptr) return -1;
  const int e = pcl->nGetUsage();
  // A plain comparison is accepted as well as ANY and ALL. The answer -1 thus covers a node that
  // is no subquery, a usage without comparison, and a subquery node that is not a COpSRComp.
  if (e != COpSousRequete::kUSAGE_COMPARAISON && e != COpSousRequete::kUSAGE_ALL && e != COpSousRequete::kUSAGE_ANY)
    return -1;
  const auto* pclComp = dynamic_cast<const COpSRComp*>(pcl);
  return pclComp != nullptr ? pclComp->eGetComparaison() : -1;
}

int CExpOpExpression::nOPSTRING_GetVal1() {
  // The code is checked before the cast, so a CFonctionChaine whose code lies outside the listed
  // ranges also gives -1.
  if (!bTexteChaine(m_pclNoeud->eGetOperateur())) return -1;
  auto* pcl = dynamic_cast<CFonctionChaine*>(m_pclNoeud);
  return pcl != nullptr ? pcl->nGetVal1() : -1;
}

int CExpOpExpression::nOPSTRING_GetVal2() {
  if (!bTexteChaine(m_pclNoeud->eGetOperateur())) return -1;
  auto* pcl = dynamic_cast<CFonctionChaine*>(m_pclNoeud);
  return pcl != nullptr ? pcl->nGetVal2() : -1;
}

int CExpOpExpression::nGetNumCompoKLFunction() const {
  const auto* pcl = m_pclNoeud->eGetOperateur() == 73 ? dynamic_cast<const CKLFunction*>(m_pclNoeud) : nullptr;
  // Element 0 is read here and element 1 in nGetNumFuncKLFunction, so the identifier array must
  // hold at least two integers.
  return pcl != nullptr ? pcl->pnGetIdentifiant()[0] : -1;
}

int CExpOpExpression::nGetNumFuncKLFunction() const {
  const auto* pcl = m_pclNoeud->eGetOperateur() == 73 ? dynamic_cast<const CKLFunction*>(m_pclNoeud) : nullptr;
  return pcl != nullptr ? pcl->pnGetIdentifiant()[1] : -1;
}

}  // namespace vj

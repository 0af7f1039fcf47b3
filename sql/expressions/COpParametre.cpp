/*
 * Carries a statement parameter from its parsed form to a literal: the node is written back as
 * text, may take an expected type in bVerifie, and is then exchanged for a literal of the caller's
 * value. pclRemplaceParametre drives that last step, fetching the value through pclGetValueParam
 * and converting a copy through _TransformeQBTypeKLType. The conversion reads m_eTypeQB and
 * m_piCommande, so the type and the statement must be set before it. Replacement changes no field
 * of the node, which can therefore serve again with another set of values.
 */
#include "sql/expressions/COpParametre.h"

#include "db/items/CInfoType.h"
#include "sql/expressions/CCorrecteurSql.h"
#include "sql/expressions/COpLitteral.h"
#include "sql/expressions/TexteDateSQL.h"
#include "sql/module/CGestionErreur.h"
#include "sql/parser/TypesQB.h"
#include "sql/statements/CParameterValueSet.h"
#include "sql/statements/ICommandeForOp.h"
#include "util/strings/CXYString.h"

namespace vj {

COpParametre::COpParametre(unsigned int nNumero, const wchar_t* pszNom, ePARAMTYPE eType, const CInfoToken* pclToken)
    : COpExpression(op::kPARAMETRE, nullptr, nullptr, nullptr),
      m_eType(eType),
      m_sNom(pszNom != nullptr ? pszNom : L""),
      m_nNumero(nNumero) {
  if (pclToken != nullptr) SetTokenExpression(pclToken);
}

COpParametre::COpParametre(const wchar_t* pszNom, int nType, ICommandeForOp* piCommande)
    : COpExpression(op::kPARAMETRE, nullptr, nullptr, piCommande),
      m_eType(static_cast<ePARAMTYPE>(nType)),
      m_sNom(pszNom != nullptr ? pszNom : L""),
      m_nNumero(0) {}

// The base is built anew with no statement; Duplique sets it afterwards.
COpParametre::COpParametre(const COpParametre& other)
    : COpExpression(op::kPARAMETRE, nullptr, nullptr, nullptr),
      m_eType(other.m_eType),
      m_sNom(other.m_sNom),
      m_nNumero(other.m_nNumero),
      m_bBorneSupLike(other.m_bBorneSupLike) {
  SetTokenExpression(&other.m_clTokenExpression);
}

std::wstring COpParametre::sGetNomSansAccolade() const {
  std::wstring s;
  for (wchar_t c : m_sNom) {
    // Braces go wherever they stand, not only at the ends: "{p}" gives "p" and "a{b}" gives "ab".
    if (c != L'{' && c != L'}') s.push_back(c);
  }
  return s;
}

// ---- Text.

void COpParametre::__Texte(CXYString<wchar_t>* pclSortie) const {
  if (m_eType == kPARAM_ANONYME) {
    pclSortie->nConcat(L"?", 1);
    return;
  }
  // The name {p} of kind 2 is written "%{p}% ", of kind 3 "%{p} ". The closing space keeps the
  // next word apart; the anonymous form above returns without one.
  const bool bAvant = m_eType == kPARAM_LIKE_MILIEU || m_eType == kPARAM_LIKE_FIN;
  const bool bApres = m_eType == kPARAM_LIKE_DEBUT || m_eType == kPARAM_LIKE_MILIEU;
  if (bAvant) pclSortie->nConcat(L"%", 1);
  pclSortie->nConcat(m_sNom.c_str(), static_cast<int>(m_sNom.size()));
  if (bApres) pclSortie->nConcat(L"%", 1);
  pclSortie->nConcat(L" ", 1);
}

bool COpParametre::vbGetSQL(CXYString<wchar_t>* pclSortie, IDataAccess*) {
  __Texte(pclSortie);
  return true;
}

void COpParametre::vxNormalize(CXYString<wchar_t>* pclSortie, CTabValParser*) const { __Texte(pclSortie); }

// ---- Typing.

bool COpParametre::bVerifie(CCorrecteurSql* pclCorrecteur, signed char) {
  // A zero type on the left means nothing is known, so a type found earlier is kept.
  if (pclCorrecteur != nullptr && pclCorrecteur->stGetContexte().eTypeGauche != 0) {
    m_eTypeQB = pclCorrecteur->stGetContexte().eTypeGauche;
  }
  return true;
}

u32 COpParametre::eGetTypeQB(CCorrecteurSql*, ICommandeForOp*, IDataAccessSqlOp*) {
  // The fallback is not stored: m_eTypeQB stays 0, and vbTypeDynamique still answers true.
  return m_eTypeQB != 0 ? m_eTypeQB : 2;
}

// ---- Values.

CAny* COpParametre::pclGetValueParam(CParameterValueSet& clParametres) const {
  // The set decides, not the node: once it has numbers, the name is not tried, even when the
  // number finds nothing.
  if (clParametres.bAvecNumeros()) return clParametres.pclGetValueByOrdinal(m_nNumero);
  return clParametres.pclGetValueByName(sGetNomSansAccolade().c_str());
}

void COpParametre::_TransformeQBTypeKLType(CAny* pclValeur) const {
  u16 t = 18;
  if (m_eTypeQB != 0) {
    const CInfoType* pst = nullptr;
    t = TYPERUB_bGetType(m_eTypeQB, &pst) ? pst->wTypeKL : 18;
  } else {
    // Without an expected type the value keeps its own kind if listed here, otherwise the target
    // stays 18. A value of kind 24 thus has target 18, though it first becomes 128 below.
    const u16 w = pclValeur->nGetTypeCode();
    if ((w >= 1 && w <= 23) || w == 28 || w == 81 || w == 110 || w == 134) t = w;
  }
  if (pclValeur->nGetTypeCode() == 24) pclValeur->__nCastTo(128, nullptr, 0);
  if (pclValeur->nGetTypeCode() == 25) pclValeur->__nCastTo(129, nullptr, 0);
  // Read again, since the two casts above may have changed the kind.
  const u16 w = pclValeur->nGetTypeCode();
  // An image memo given for a binary item becomes its bytes.
  if (m_piCommande != nullptr && m_piCommande->vbExecuteExternal()) {
    if (w != t && t != 128 && t != 129 && t != 26) nSQLCastAny(*pclValeur, t);
    return;
  }
  // A date text with dashes for a date or date-time item: its digits.
  if (t == 26 || t == 128) bTexteDateSQLEnChiffres(pclValeur);
  // A fraction that a whole-number item's kind would drop stays, as the
  // same value written in the text does: 4.5 must not become 4, nor
  // 4294967297 become 1.
  if (COpLitteral::s_bResteTelleQuelle(pclValeur, t)) {
    COpLitteral::s_GardeLargeur(pclValeur);
    return;
  }
  // A Unicode text met by an 8-bit text item stays Unicode: the comparison
  // is then made in Unicode, and the characters the item's code page lacks
  // are not lost ("\u00e9\u2713" is not "\u00e9?").
  if ((w == 16 || w == 110) && ((t >= 17 && t <= 19) || (t >= 21 && t <= 23))) return;
  if (w != t && t != 128 && t != 129) nSQLCastAny(*pclValeur, t);
}

COpExpression* COpParametre::pclRemplaceParametre(CParameterValueSet& clParametres, CGestionErreur* pclErreur,
                                                  signed char bObligatoire) {
  CAny* pclValeur = pclGetValueParam(clParametres);
  // A missing value, one of kind 0 and a NULL all count as no value.
  const bool bUtilisable = pclValeur != nullptr && pclValeur->nGetTypeCode() != 0 && !pclValeur->bEstNull();
  if (bObligatoire && !bUtilisable) {
    if (pclErreur != nullptr) {
      pclErreur->bLeveErreur(42, m_clTokenExpression.stGetPosition(), sGetNomSansAccolade().c_str());
    }
    return nullptr;
  }
  if (!bUtilisable) {
    // Null is returned here as in the error case above; the note left in the set, under the name
    // with its braces, marks the difference.
    clParametres.NoteAbandon(m_sNom.c_str());
    return nullptr;
  }
  // Converting a copy leaves the set's value intact for another parameter of the same name, which
  // may expect another type.
  CAny clCopie(*pclValeur);
  _TransformeQBTypeKLType(&clCopie);
  auto* pclLitteral = new COpLitteral(clCopie, m_bBorneSupLike ? 1 : 0, 0);
  pclLitteral->SetTokenExpression(&m_clTokenExpression);
  pclLitteral->SetRequete(m_piCommande);
  return pclLitteral;
}

// ---- Copies.

COpExpression* COpParametre::Duplique(signed char, signed char) const {
  auto* pcl = new COpParametre(*this);
  DuplicationVers(pcl);
  pcl->SetRequete(m_piCommande);
  return pcl;
}

void COpParametre::vxCopyContext(CContext* pclContexte, COpExpression* pclSource, CHashTableBounce* pclCopies,
                                 ICopyContextInfo* piInfo, unsigned nFlags) {
  COpExpression::vxCopyContext(pclContexte, pclSource, pclCopies, piInfo, nFlags);
  // The cast is unchecked: the source must be a COpParametre.
  const auto* pcl = static_cast<const COpParametre*>(pclSource);
  m_eType = pcl->m_eType;
  m_sNom = pcl->m_sNom;
  m_nNumero = pcl->m_nNumero;
  m_bBorneSupLike = pcl->m_bBorneSupLike;
}

COpExpression* COpParametre::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies,
                                              ICopyContextInfo* piInfo, unsigned nFlags) {
  return s_pclCopieContexteDans<COpParametre>(this, new COpParametre(), pclContexte, pclCopies, piInfo, nFlags);
}

}  // namespace vj

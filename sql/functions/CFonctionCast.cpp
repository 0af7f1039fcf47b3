/*
 * Implements the CAST node: a target code is looked up in a table that gives its SQL text, result
 * item type and language type, and Evalue converts the operand's value to that language type. The
 * constructors that receive a target go through __Init, which sets the size parts and both types.
 * bVerifie checks the declared sizes, on which Evalue then relies to cut strings and binaries and
 * to limit decimals. Both text methods write the target through GetTexteType. An unknown target
 * has types 0, writes no type text and leaves the operand's value unconverted.
 */
#include "sql/functions/CFonctionCast.h"

#include <cmath>
#include <cstdio>
#include <cwchar>

#include "db/items/CInfoType.h"
#include "include/IDecimal.h"
#include "sql/expressions/CCorrecteurSql.h"
#include "sql/expressions/TexteDateSQL.h"
#include "sql/module/CGestionErreur.h"
#include "util/strings/CKLBIN.h"
#include "util/strings/CXYString.h"

namespace vj {

namespace {

// A target: its type text, result item type and language type.
struct STCible {
  // The target code and the item type are separate numberings: TINYINT UNSIGNED is target 12 with
  // item type 36, while item type 12 belongs to CHARACTER, target 26.
  _eHITEMTYPE e;
  // A printf format: a single %u takes the size, the two of NUMBER take size and scale, and a text
  // with none ignores the argument.
  const wchar_t* pszTexte;
  u32 eTypeQB;
  u16 wTypeKL;
};

constexpr STCible kCibles[] = {
    {2, L"VARCHAR ( %u )", 2, 19},     {3, L"SMALLINT", 3, 7},
    {4, L"TINYINT", 4, 6},             {5, L"INTEGER", 5, 8},
    {6, L"FLOAT", 6, 11},              {7, L"DOUBLE PRECISION", 7, 12},
    {9, L"SMALLINT UNSIGNED", 9, 3},   {11, L"TIME", 11, 129},
    {12, L"TINYINT UNSIGNED", 36, 2},  {14, L"DATE", 14, 128},
    {15, L"TEXT", 29, 19},             {17, L"MONEY", 17, 10},
    {18, L"BLOB", 30, 28},             {19, L"BIGINT", 25, 9},
    {20, L"BIGINT UNSIGNED", 27, 5},   {22, L"INTEGER UNSIGNED", 26, 4},
    {23, L"VARBINARY ( %u )", 28, 28}, {24, L"DATETIME", 34, 26},
    {26, L"CHARACTER", 12, 17},        {29, L"NVARCHAR ( %u )", 39, 16},
    {30, L"NTEXT", 40, 16},            {31, L"NUMBER ( %u  , %u )", 41, 13},
};

const STCible* pstCible(_eHITEMTYPE e) {
  for (const STCible& st : kCibles) {
    if (st.e == e) return &st;
  }
  return nullptr;
}

// Bytes of a signed binary integer of p decimal digits: the smallest n with
// 2^(8n - 1) >= 10^p.
long nOctetsDecimal(int p) {
  // A precision of 9 needs (9 * 3.32 + 1) / 8 = 3.86, so 4 bytes; 10 needs 4.28, so 5. From 38 on
  // the result stays 16, and a precision of 0 or less gives 18.
  if (p <= 0) return 18;
  if (p > 38) p = 38;
  return static_cast<long>(std::ceil((p * std::log2(10.0) + 1.0) / 8.0));
}

}  // namespace

CFonctionCast::CFonctionCast(eOPEXPRESSION eOp, COpExpression* pclExpression, CSQLType* pclType,
                             ICommandeForOp* piCommande)
    : COpExpression(eOp, pclExpression, nullptr, piCommande) {
  if (pclType != nullptr) __Init(pclType->eGetType(), pclType->nGetTaille(), pclType->nGetPrecision());
  delete pclType;
}

CFonctionCast::CFonctionCast(eOPEXPRESSION eOp, COpExpression* pclExpression, _eHITEMTYPE eCible, int nTaille,
                             int nPrecision, ICommandeForOp* piCommande)
    : COpExpression(eOp, pclExpression, nullptr, piCommande) {
  __Init(eCible, nTaille, nPrecision);
}

void CFonctionCast::__Init(_eHITEMTYPE eCible, int nTaille, int nPrecision) {
  m_eCible = eCible;
  // NUMBER ( 10 , 2 ) is kept as 8 and 2, which __nTaille adds back to 10; VARCHAR ( 20 ) is kept
  // as 20 and 0.
  SetParties(nTaille - nPrecision, nPrecision);
  const STCible* pst = pstCible(eCible);
  m_wTypeKL = pst != nullptr ? pst->wTypeKL : 0;
  m_eTypeQB = pst != nullptr ? pst->eTypeQB : 0;
}

u16 CFonctionCast::wGetKLType() {
  if (m_wTypeKL == 0) {
    const STCible* pst = pstCible(m_eCible);
    if (pst != nullptr) m_wTypeKL = pst->wTypeKL;
  }
  return m_wTypeKL;
}

void CFonctionCast::GetTexteType(CXYString<wchar_t>* pclSortie) const {
  const STCible* pst = pstCible(m_eCible);
  if (pst == nullptr) return;
  // The longest text, NUMBER with two ten-digit numbers, takes 35 characters, so it fits; a longer
  // format in the table has to respect this limit.
  wchar_t sz[64];
  if (m_eCible == 31)
    std::swprintf(sz, 64, pst->pszTexte, static_cast<unsigned>(__nTaille()), static_cast<unsigned>(m_nPartieDecimale));
  else
    std::swprintf(sz, 64, pst->pszTexte, static_cast<unsigned>(__nTaille()));
  pclSortie->nConcat(sz, static_cast<int>(std::wcslen(sz)));
}

long CFonctionCast::nGetTaillePhysique(CCorrecteurSql*, ICommandeForOp*, IDataAccessSqlOp*, signed char) const {
  const long n = __nTaille();
  // The choice goes by item type, not by target code. For a size of 20, VARCHAR takes 21,
  // VARBINARY 22 and NVARCHAR 42; NUMBER ( 10 , 2 ) takes 5, from its ten digits. Types without a
  // case use the size in the type table, and an unknown type gives 0.
  switch (m_eTypeQB) {
    case 2: return n + 1;
    case 11: return 5;
    case 14: return 9;
    case 28: return n + 2;
    case 39: return n * 2 + 2;
    case 41: return nOctetsDecimal(__nTaille());
    default: {
      const CInfoType* pst = nullptr;
      return m_eTypeQB != 0 && TYPERUB_bGetType(m_eTypeQB, &pst) && pst != nullptr ? pst->nTaille : 0;
    }
  }
}

void CFonctionCast::vxNormalize(CXYString<wchar_t>* pclSortie, CTabValParser* pclValeurs) const {
  pclSortie->nConcat(L"CAST( ", 6);
  if (m_pclOp1 != nullptr) m_pclOp1->vxNormalize(pclSortie, pclValeurs);
  pclSortie->nConcat(L" AS ", 4);
  GetTexteType(pclSortie);
  pclSortie->nConcat(L" )", 2);
}

bool CFonctionCast::vbGetSQL(CXYString<wchar_t>* pclSortie, IDataAccess* piAcces) {
  pclSortie->nConcat(L"CAST( ", 6);
  if (m_pclOp1 != nullptr) m_pclOp1->vbGetSQL(pclSortie, piAcces);
  pclSortie->nConcat(L" AS ", 4);
  GetTexteType(pclSortie);
  pclSortie->nConcat(L" ) ", 3);
  return true;
}

bool CFonctionCast::operator==(const COpExpression& other) const {
  if (!COpExpression::operator==(other)) return false;
  const auto* pcl = dynamic_cast<const CFonctionCast*>(&other);
  if (pcl == nullptr || pcl->m_eCible != m_eCible) return false;
  return m_eTypeQB != 41 ||
         (pcl->m_nPartieEntiere == m_nPartieEntiere && pcl->m_nPartieDecimale == m_nPartieDecimale);
}

COpExpression* CFonctionCast::Duplique(signed char b1, signed char b2) const {
  COpExpression* pclOp = m_pclOp1 != nullptr ? m_pclOp1->Duplique(b1, b2) : nullptr;
  auto* pcl = new CFonctionCast(m_eOp, pclOp, m_eCible, __nTaille(), m_nPartieDecimale, m_piCommande);
  DuplicationVers(pcl);
  // Set again after DuplicationVers, so that the copy ends up with the source's parts and types
  // whatever that call wrote.
  pcl->SetParties(m_nPartieEntiere, m_nPartieDecimale);
  pcl->m_eTypeQB = m_eTypeQB;
  pcl->m_wTypeKL = m_wTypeKL;
  return pcl;
}

bool CFonctionCast::bVerifie(CCorrecteurSql* pclCorrecteur, signed char bFlag) {
  if (!COpExpression::bVerifie(pclCorrecteur, bFlag)) return false;
  CGestionErreur* pclErreur = pclCorrecteur != nullptr ? pclCorrecteur->pclGetErreur() : nullptr;
  // Returns false even without an error object, so a check can raise its error and fail in one
  // statement.
  const auto Erreur = [&](int n) {
    if (pclErreur != nullptr) pclErreur->bLeveErreur(n, m_clTokenExpression.stGetPosition());
    return false;
  };
  if ((m_eCible == 2 || m_eCible == 23 || m_eCible == 29) && __nTaille() < 0) return Erreur(51);
  // NUMBER ( 38 , 2 ) passes, while NUMBER ( 39 , 0 ) and NUMBER ( 5 , 6 ) give error 50. A
  // negative size with scale 0 is caught too, since the scale is then greater than the size.
  if (m_eCible == 31 && (m_nPartieDecimale < 0 || __nTaille() >= 39 || m_nPartieDecimale > __nTaille()))
    return Erreur(50);
  return true;
}

void CFonctionCast::Evalue(CAny* pclResultat) {
  if (m_pclOp1 == nullptr) return;
  m_pclOp1->Evalue(pclResultat);
  if (pclResultat->bEstNull()) return;
  if (pclResultat->nGetTypeCode() == 29) {
    // A buffer reference becomes a binary value of its bytes.
    void* p = nullptr;
    unsigned long n = 0;
    pclResultat->pclGetKind()->nGetDataAdr(&p);
    pclResultat->pclGetKind()->nGetDataSize(&n);
    // Built before the type changes, because p was read from the value being retyped. Without an
    // address the size is taken as 0.
    const CKLBIN clOctets(static_cast<const unsigned char*>(p), p != nullptr ? static_cast<int>(n) : 0);
    pclResultat->__SetType(28);
    pclResultat->pclGetKind()->SetValue(&clOctets);
    pclResultat->SetFlags(0);
  }
  const u16 w = wGetKLType();
  if (w == 0) return;
  // A date text with dashes as the digits the conversion reads.
  if (w == 26 || w == 128) bTexteDateSQLEnChiffres(pclResultat);
  if (pclResultat->__nCastTo(w, nullptr, 0) >= 100) {
    // A value that does not convert is the NULL of the target type.
    pclResultat->__SetType(w);
    pclResultat->SetNull(true);
    return;
  }
  const int n = __nTaille();
  // The language type would not be enough to choose by: VARCHAR and TEXT are both 19, but only
  // VARCHAR is cut to a length. Targets without a case are finished once converted.
  switch (m_eCible) {
    case 2: {
      CXYString<char> s;
      pclResultat->__nFillString(&s, nullptr);
      // With a size of 5, "abcdefg" becomes "abcde"; a shorter text keeps its length.
      if (n >= 0 && s.nGetLongueur() > n) s.Tronque(n);
      pclResultat->__SetType(19);
      pclResultat->pclGetKind()->SetValue(&s);
      pclResultat->SetFlags(0);
      break;
    }
    case 29: {
      CXYString<wchar_t> s;
      pclResultat->__nFillString(&s, nullptr);
      if (n >= 0 && s.nGetLongueur() > n) s.Tronque(n);
      pclResultat->__SetType(16);
      pclResultat->pclGetKind()->SetValue(&s);
      pclResultat->SetFlags(0);
      break;
    }
    case 23: {
      void* p = nullptr;
      unsigned long nOctets = 0;
      pclResultat->pclGetKind()->nGetDataAdr(&p);
      pclResultat->pclGetKind()->nGetDataSize(&nOctets);
      // A binary that fits stays as converted. A longer one is rebuilt from its first n bytes,
      // which are read before the type is set again.
      if (n >= 0 && nOctets > static_cast<unsigned long>(n)) {
        const CKLBIN clOctets(static_cast<const unsigned char*>(p), n);
        pclResultat->__SetType(28);
        pclResultat->pclGetKind()->SetValue(&clOctets);
        pclResultat->SetFlags(0);
      }
      break;
    }
    case 31:
      // The value slot holds a pointer to the decimal, tested before use. n counts all the digits,
      // so NUMBER ( 10 , 2 ) passes 10 and 2.
      if (IDecimal* pi = *static_cast<IDecimal**>(pclResultat->pGetValeur())) pi->nCastTo(n, m_nPartieDecimale);
      break;
    default:
      break;
  }
}

bool CFonctionCast::bEvalue() {
  EvalueDansNouvelleValeur();
  return true;
}

bool CFonctionCast::vbPrecise() const {
  // FLOAT and DOUBLE PRECISION are not precise whatever the operand. For other targets a column or
  // a literal as operand is enough: a column cast to INTEGER is precise, cast to FLOAT it is not.
  if (m_eTypeQB == 6 || m_eTypeQB == 7) return false;
  if (m_pclOp1 == nullptr) return false;
  return m_pclOp1->vbPrecise() || m_pclOp1->eGetOperateur() == op::kCOLONNE ||
         m_pclOp1->eGetOperateur() == op::kLITTERAL;
}

COpExpression* CFonctionCast::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies,
                                               ICopyContextInfo* piInfo, unsigned nFlags) {
  return s_pclCopieContexteDans<CFonctionCast>(this, new CFonctionCast(), pclContexte, pclCopies, piInfo, nFlags);
}

void CFonctionCast::vxCopyContext(CContext* pclContexte, CFonctionCast* pclSource, CHashTableBounce* pclCopies,
                                  ICopyContextInfo* piInfo, unsigned nFlags) {
  COpExpression::vxCopyContext(pclContexte, pclSource, pclCopies, piInfo, nFlags);
  // These two fields belong to this class, so the base copy above cannot set them; without them
  // the copy would keep the target 0 of an empty node.
  m_eCible = pclSource->m_eCible;
  m_wTypeKL = pclSource->m_wTypeKL;
}

}  // namespace vj

/*
 * Holds the row restriction of a SELECT, replaces its parameters by numbers, and writes it back as
 * SQL text. Each side, count or offset, lives in one of two forms: an expression pointer or, when
 * that pointer is null, an integer. The setters keep the two forms exclusive, so the text and
 * evaluable methods only have to test the pointer. bRemplaceParametre turns parameter expressions
 * into integers and has to succeed before the integer getters mean anything for a parameterised
 * side: they give 0 until then.
 */
#include "sql/statements/CInfoSelectPartiel.h"

#include <cwchar>
#include <cwctype>
#include <string>

#include "sql/expressions/COpLitteral.h"
#include "sql/expressions/COpParametre.h"
#include "sql/module/CGestionErreur.h"
#include "sql/statements/CParameterValueSet.h"

namespace vj {

namespace {

constexpr int kERREUR_PARTIEL = 61;
constexpr u16 kTYPE_ENTIER32 = 8;

bool bEstTexte(u16 nType) { return nType == 16 || nType == 18 || nType == 19 || nType == 110; }

// The new reference is taken before the old one is released, so passing the expression already in
// the slot cannot destroy it midway. A null pcl just empties the slot, which is how the destructor
// and the integer setters use it.
void Remplace(COpExpression*& pclSlot, COpExpression* pcl) {
  if (pcl != nullptr) pcl->dwAddRef();
  if (pclSlot != nullptr) pclSlot->dwRelease();
  pclSlot = pcl;
}

void Entier(CXYString<wchar_t>* pclSortie, int n, const wchar_t* pszSuite) {
  const std::wstring s = std::to_wstring(n) + pszSuite;
  pclSortie->nConcat(s.c_str(), static_cast<int>(s.size()));
}

void Expression(CXYString<wchar_t>* pclSortie, COpExpression* pcl, const wchar_t* pszSuite) {
  // Each expression writes its own trailing blank; the text keeps one
  // separator of its own.
  CXYString<wchar_t> s;
  pcl->vbGetSQL(&s, nullptr);
  int n = s.nGetLongueur();
  while (n > 0 && s.pszGet()[n - 1] == L' ') --n;
  if (n > 0) pclSortie->nConcat(s.pszGet(), n);
  pclSortie->nConcat(pszSuite, static_cast<int>(std::wcslen(pszSuite)));
}

}  // namespace

CInfoSelectPartiel::~CInfoSelectPartiel() {
  Remplace(m_pclNbEnreg, nullptr);
  Remplace(m_pclOffset, nullptr);
}

void CInfoSelectPartiel::_SetNbEnreg(int n) {
  Remplace(m_pclNbEnreg, nullptr);
  m_nNbEnreg = n;
}

void CInfoSelectPartiel::_SetNbEnreg(COpExpression* pcl) {
  Remplace(m_pclNbEnreg, pcl);
  m_nNbEnreg = 0;
}

void CInfoSelectPartiel::_SetOffset(int n) {
  Remplace(m_pclOffset, nullptr);
  m_nOffset = n;
}

void CInfoSelectPartiel::_SetOffset(COpExpression* pcl) {
  Remplace(m_pclOffset, pcl);
  m_nOffset = 0;
}

void CInfoSelectPartiel::CopieSimple(const CInfoSelectPartiel& other) {
  m_eKind = other.m_eKind;
  m_nNbEnreg = other.m_nNbEnreg;
  m_nOffset = other.m_nOffset;
  m_bPourCent = other.m_bPourCent;
  // Duplique gives this object its own expression, so replacing a parameter here does not disturb
  // the source; Remplace adds the one reference the slot holds.
  Remplace(m_pclNbEnreg, other.m_pclNbEnreg != nullptr ? other.m_pclNbEnreg->Duplique(0, 0) : nullptr);
  Remplace(m_pclOffset, other.m_pclOffset != nullptr ? other.m_pclOffset->Duplique(0, 0) : nullptr);
}

IExpOpExpression* CInfoSelectPartiel::s_piEvaluable(COpExpression* pcl, int n) {
  if (pcl != nullptr) return pcl->piGetIExpOpExpression();
  CAny cl;
  cl.__SetType(kTYPE_ENTIER32);
  u64 nValeur = static_cast<u32>(n);
  cl.pclGetKind()->SetValue(&nValeur);
  cl.SetFlags(0);
  auto* pclLitteral = new COpLitteral(new CAny(cl), 0);
  // This temporary reference keeps the literal alive while its interface is obtained. After the
  // release below, the reference carried by pi keeps it alive, and that one belongs to the caller.
  pclLitteral->dwAddRef();
  IExpOpExpression* pi = pclLitteral->piGetIExpOpExpression();
  pclLitteral->dwRelease();
  return pi;
}

IExpOpExpression* CInfoSelectPartiel::piGetPartielNbElement() const { return s_piEvaluable(m_pclNbEnreg, m_nNbEnreg); }

IExpOpExpression* CInfoSelectPartiel::piGetPartielOffset() const { return s_piEvaluable(m_pclOffset, m_nOffset); }

bool CInfoSelectPartiel::bGetSQL_TopBottom(CXYString<wchar_t>* pclSortie) const {
  if (m_eKind != kPARTIEL_TOP && m_eKind != kPARTIEL_BOTTOM) return true;
  pclSortie->nConcat(m_eKind == kPARTIEL_TOP ? L"TOP " : L"BOTTOM ", m_eKind == kPARTIEL_TOP ? 4 : 7);
  if (m_pclNbEnreg != nullptr) {
    Expression(pclSortie, m_pclNbEnreg, L" ");
  } else {
    Entier(pclSortie, m_nNbEnreg, L" ");
  }
  if (m_bPourCent) pclSortie->nConcat(L"PERCENT ", 8);
  return true;
}

bool CInfoSelectPartiel::bGetSQL_Limit(CXYString<wchar_t>* pclSortie) const {
  if (m_eKind != kPARTIEL_LIMIT && m_eKind != kPARTIEL_LIMIT_OFFSET) return true;
  pclSortie->nConcat(L"LIMIT ", 6);
  // The two kinds put the offset on opposite sides of the count. With count 10 and offset 20 this
  // one gives "LIMIT 20,10 " and kPARTIEL_LIMIT_OFFSET gives "LIMIT 10  OFFSET 20", whose two
  // blanks come from the count and from the keyword.
  if (m_eKind == kPARTIEL_LIMIT) {
    if (m_pclOffset != nullptr) {
      Expression(pclSortie, m_pclOffset, L",");
    } else {
      Entier(pclSortie, m_nOffset, L",");
    }
  }
  if (m_pclNbEnreg != nullptr) {
    Expression(pclSortie, m_pclNbEnreg, L" ");
  } else {
    Entier(pclSortie, m_nNbEnreg, L" ");
  }
  if (m_bPourCent) pclSortie->nConcat(L"PERCENT ", 8);
  if (m_eKind == kPARTIEL_LIMIT_OFFSET) {
    pclSortie->nConcat(L" OFFSET ", 8);
    if (m_pclOffset != nullptr) {
      Expression(pclSortie, m_pclOffset, L"");
    } else {
      Entier(pclSortie, m_nOffset, L"");
    }
  }
  return true;
}

int CInfoSelectPartiel::s_nLitParametre(COpExpression* pclParametre, CParameterValueSet& clValeurs,
                                        CGestionErreur* pclErreur, int* pn) {
  CAny* pclValeur = static_cast<COpParametre*>(pclParametre)->pclGetValueParam(clValeurs);
  if (pclValeur == nullptr || pclValeur->nGetTypeCode() == 0 || pclValeur->bEstNull()) return 0;
  // A text converts silently to 0 when it holds no number: it must hold an
  // integer and nothing else (blanks around it aside).
  auto bTexteEntier = [bTexte = bEstTexte(pclValeur->nGetTypeCode()), clTexte = *pclValeur]() mutable {
    if (!bTexte) return true;
    const wchar_t* psz = nullptr;
    if (clTexte.__nCastToString(&psz, nullptr) >= 100 || psz == nullptr) return false;
    while (*psz == L' ') ++psz;
    if (*psz == L'+' || *psz == L'-') ++psz;
    // At least one digit must follow the optional sign: " +12 " passes, while "12.5", "-" and an
    // empty text fail.
    if (!std::iswdigit(static_cast<wint_t>(*psz))) return false;
    while (std::iswdigit(static_cast<wint_t>(*psz))) ++psz;
    while (*psz == L' ') ++psz;
    return *psz == 0;
  };
  // Judged before __nCastTo, on a copy of the value, because the cast converts the parameter's
  // value in place and the text would be gone.
  const bool bLisible = bTexteEntier();
  int n = -1;
  const int nCode = pclValeur->__nCastTo(kTYPE_ENTIER32, nullptr, 0);
  // A text such as "-5" passes the digit test and is turned down here by n < 0. *pn is written
  // only on success.
  if (!bLisible || nCode >= 100 || pclValeur->nGetINT(&n) >= 100 || n < 0) {
    if (pclErreur != nullptr) {
      pclErreur->bLeveErreur(kERREUR_PARTIEL, pclParametre->clGetTokenExpression().stGetPosition(),
                             static_cast<COpParametre*>(pclParametre)->pszGetNom());
    }
    return -1;
  }
  *pn = n;
  return 1;
}

bool CInfoSelectPartiel::_bRemplaceParametreNbEnreg(CParameterValueSet& clValeurs, CGestionErreur* pclErreur) {
  if (m_pclNbEnreg == nullptr || m_pclNbEnreg->eGetOperateur() != op::kPARAMETRE) return true;
  int n = 0;
  const int e = s_nLitParametre(m_pclNbEnreg, clValeurs, pclErreur, &n);
  if (e < 0) return false;
  if (e == 0) {
    // The offset is dropped with the count, so _bRemplaceParametreOffset then finds no expression
    // and returns true without reading the offset's parameter, whatever it holds.
    m_eKind = kPARTIEL_AUCUN;
    _SetNbEnreg(0);
    _SetOffset(0);
    return true;
  }
  _SetNbEnreg(n);
  return true;
}

bool CInfoSelectPartiel::_bRemplaceParametreOffset(CParameterValueSet& clValeurs, CGestionErreur* pclErreur) {
  if (m_pclOffset == nullptr || m_pclOffset->eGetOperateur() != op::kPARAMETRE) return true;
  int n = 0;
  const int e = s_nLitParametre(m_pclOffset, clValeurs, pclErreur, &n);
  if (e < 0) return false;
  _SetOffset(e == 0 ? 0 : n);
  return true;
}

bool CInfoSelectPartiel::bRemplaceParametre(CParameterValueSet& clValeurs, CGestionErreur* pclErreur) {
  return _bRemplaceParametreNbEnreg(clValeurs, pclErreur) && _bRemplaceParametreOffset(clValeurs, pclErreur);
}

}  // namespace vj

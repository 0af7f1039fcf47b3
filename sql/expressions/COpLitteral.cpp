#include "sql/expressions/COpLitteral.h"

#include <cwchar>

#include "db/items/CInfoType.h"
#include "include/ICombinaisonVM.h"
#include "include/IEnumerationVM.h"
#include "include/IQBUtil.h"
#include "sql/expressions/CCorrecteurSql.h"
#include "sql/manager/CSQLManager.h"
#include "sql/module/CGestionErreur.h"
#include "sql/module/CXErrorModule28.h"
#include "util/any/CAnyOperateurs.h"
#include "util/strings/CXYString.h"

namespace vj {

COpLitteral::COpLitteral(CAny* pclValeur, signed char) {
  m_eOp = op::kLITTERAL;
  if (pclValeur == nullptr) {
    pclValeur = new CAny();
    pclValeur->SetNull(true);
  }
  m_pclValeur = pclValeur;
  Retype();
}

COpLitteral::COpLitteral(const CAny& clValeur, signed char, signed char bBorneSup) : m_bBorneSup(bBorneSup) {
  m_eOp = op::kLITTERAL;
  m_pclValeur = new CAny(clValeur);
  Retype();
}

void COpLitteral::Retype() {
  const u16 w = m_pclValeur->nGetTypeCode();
  m_eTypeQB = w != 0 ? CGetType::klGetQBTypeFromKLType(w) : 0;
}

u32 COpLitteral::eGetTypeQB(CCorrecteurSql*, ICommandeForOp*, IDataAccessSqlOp*) { return m_eTypeQB; }

u16 COpLitteral::vwGetKLType(CCorrecteurSql*) { return m_pclValeur->nGetTypeCode(); }

bool COpLitteral::operator==(const COpExpression& other) const {
  if (other.eGetOperateur() != op::kLITTERAL) return false;
  const auto& clAutre = static_cast<const COpLitteral&>(other);
  if (m_bBorneSup != clAutre.m_bBorneSup) return false;
  const CAny& a = *m_pclValeur;
  const CAny& b = *clAutre.m_pclValeur;
  if (a.bEstNull() || b.bEstNull()) return a.bEstNull() && b.bEstNull();
  if (a.nGetTypeCode() != b.nGetTypeCode()) return false;
  signed char bEgal = 0;
  return nEgalite(a, b, &bEgal, 0) == 0 && bEgal != 0;
}

COpExpression* COpLitteral::Duplique(signed char, signed char) const {
  auto* pcl = new COpLitteral(*m_pclValeur, 0, m_bBorneSup);
  DuplicationVers(pcl);
  return pcl;
}

void COpLitteral::Evalue(CAny* pclResultat) { *pclResultat = *m_pclValeur; }

CAny* COpLitteral::pclGetValeurConvert2(COpExpression*, u16 wTypeCle, signed char, signed char bDirect, u16 wTypeKL,
                                        u32 eTypeQB) {
  CAny cl(*m_pclValeur);
  if (!cl.bEstNull() && cl.nGetTypeCode() != wTypeKL) cl.__nCastTo(wTypeKL, nullptr, 0);
  if (bDirect) {
    m_clConvertie = cl;
  } else {
    IQBUtil* pi = CSQLManager::s_piGetQBUtil();
    if (pi != nullptr) {
      pi->xCalculateGenericKeyValue(&m_clConvertie, &cl, eTypeQB, wTypeCle, 0);
    } else {
      m_clConvertie = cl;
    }
  }
  return &m_clConvertie;
}

bool COpLitteral::bCastToEnumeration(CCorrecteurSql* pclCorrecteur, IEnumerationVM* piEnumeration) {
  if (piEnumeration == nullptr || m_pclValeur->bEstNull()) return true;
  const wchar_t* psz = nullptr;
  CAny clTexte(*m_pclValeur);
  clTexte.__nCastToString(&psz, nullptr);
  unsigned int n = 0;
  _CXErrorModule28 clErreur;
  if (!piEnumeration->vbChaineVersValeurQB(psz != nullptr ? psz : L"", &n, &clErreur)) {
    pclCorrecteur->pclGetErreur()->bLeveErreur(&clErreur, m_clTokenExpression.stGetPosition());
    return false;
  }
  m_pclValeur->__SetType(8);
  m_pclValeur->pclGetKind()->SetValue(&n);
  m_pclValeur->SetFlags(0);
  Retype();
  return true;
}

bool COpLitteral::bCastToCombinaison(CCorrecteurSql* pclCorrecteur, ICombinaisonVM* piCombinaison) {
  if (piCombinaison == nullptr || m_pclValeur->bEstNull()) return true;
  const wchar_t* psz = nullptr;
  CAny clTexte(*m_pclValeur);
  clTexte.__nCastToString(&psz, nullptr);
  u64 n = 0;
  _CXErrorModule28 clErreur;
  if (!piCombinaison->vbChaineVersValeurQB(psz != nullptr ? psz : L"", &n, sizeof n, &clErreur)) {
    pclCorrecteur->pclGetErreur()->bLeveErreur(&clErreur, m_clTokenExpression.stGetPosition());
    return false;
  }
  m_pclValeur->__SetType(9);
  m_pclValeur->pclGetKind()->SetValue(&n);
  m_pclValeur->SetFlags(0);
  Retype();
  return true;
}

// ---- Text and copies.

void COpLitteral::LiteralVersSQL(ICommandeForOp*, CAny* pclValeur, CXYString<wchar_t>* pclSortie, int*, unsigned*,
                                 signed char) {
  if (pclValeur == nullptr || pclValeur->bEstNull()) {
    pclSortie->nConcat(L"NULL ", 5);
    return;
  }
  const u16 w = pclValeur->nGetTypeCode();
  const bool bTexte = w == 16 || w == 18 || w == 19 || w == 110;
  CAny clTexte(*pclValeur);
  const wchar_t* psz = nullptr;
  if (clTexte.__nCastToString(&psz, nullptr) >= 100 || psz == nullptr) psz = L"";
  if (!bTexte) {
    pclSortie->nConcat(psz, static_cast<int>(std::wcslen(psz)));
    pclSortie->nConcat(L" ", 1);
    return;
  }
  pclSortie->nConcat(L"'", 1);
  for (const wchar_t* p = psz; *p != 0; ++p) {
    pclSortie->nConcat(p, 1);
    if (*p == L'\'') pclSortie->nConcat(L"'", 1);
  }
  pclSortie->nConcat(L"' ", 2);
}

bool COpLitteral::vbGetSQL(CXYString<wchar_t>* pclSortie, IDataAccess*) {
  LiteralVersSQL(m_piCommande, m_pclValeur, pclSortie, nullptr, nullptr, 0);
  return true;
}

COpExpression* COpLitteral::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies,
                                             ICopyContextInfo* piInfo, unsigned nFlags) {
  COpLitteral* pcl =
      s_pclCopieContexteDans<COpLitteral>(this, new COpLitteral(nullptr, 0), pclContexte, pclCopies, piInfo, nFlags);
  if (pcl != nullptr) pcl->m_bBorneSup = m_bBorneSup;
  return pcl;
}

}  // namespace vj

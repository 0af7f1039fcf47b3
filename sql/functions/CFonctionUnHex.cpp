#include "sql/functions/CFonctionUnHex.h"

#include <vector>

#include "db/items/CInfoType.h"
#include "util/strings/CKLBIN.h"
#include "util/strings/CXYString.h"

namespace vj {

namespace {

int nChiffre(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool bMemo(u32 e) { return e == 0 || e == 15 || e == 16 || e == 18 || e == 29 || e == 30 || e == 40; }

}  // namespace

bool CFonctionUnHex::s_bDecode(const char* psz, int n, unsigned char* pby) {
  int i = 0;
  if (n % 2 != 0) {
    const int c = nChiffre(psz[0]);
    if (c < 0) return false;
    *pby++ = static_cast<unsigned char>(c);
    i = 1;
  }
  for (; i + 1 < n; i += 2) {
    const int h = nChiffre(psz[i]), l = nChiffre(psz[i + 1]);
    if (h < 0 || l < 0) return false;
    *pby++ = static_cast<unsigned char>(h << 4 | l);
  }
  return true;
}

u32 CFonctionUnHex::eGetTypeQB(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piCommande, IDataAccessSqlOp* piAcces) {
  const u32 t = m_pclOp1 != nullptr ? m_pclOp1->eGetTypeQB(pclCorrecteur, piCommande, piAcces) : 0;
  m_eTypeQB = bMemo(t) ? 30 : 28;
  return m_eTypeQB;
}

long CFonctionUnHex::nGetTaillePhysique(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piCommande,
                                        IDataAccessSqlOp* piAcces, signed char) const {
  if (m_pclOp1 == nullptr) return 8;
  const u32 t = m_pclOp1->eGetTypeQB(pclCorrecteur, piCommande, piAcces);
  if (t == 39) return (m_pclOp1->nGetTaillePhysique(pclCorrecteur, piCommande, piAcces, 0) / 4 + 1) / 2 + 2;
  if (bMemo(t)) return 8;
  if (t == 2 || t == 28) return (m_pclOp1->nGetTaillePhysique(pclCorrecteur, piCommande, piAcces, 0) + 1) / 2 + 2;
  return (CGetType::nGetSizeMaxAfterStringAConversion(static_cast<eQBTYPES>(t)) + 1) / 2 + 2;
}

void CFonctionUnHex::Evalue(CAny* pclResultat) {
  CAny clLocal;
  CAny* v = pclResultat != nullptr ? pclResultat : &clLocal;
  if (m_pclOp1 == nullptr) {
    v->__SetType(28);
    v->SetNull(true);
    return;
  }
  m_pclOp1->Evalue(v);
  if (v->bEstNull()) return;
  CXYString<char> s;
  v->__nFillString(&s, nullptr);
  const int n = s.nGetLongueur();
  std::vector<unsigned char> tab(static_cast<std::size_t>(n + 1) / 2);
  if (n == 0 || !s_bDecode(s.pszGet(), n, tab.data())) {
    v->__SetType(28);
    v->SetNull(true);
    return;
  }
  const CKLBIN b(tab.data(), static_cast<int>(tab.size()));
  v->__SetType(28);
  v->pclGetKind()->SetValue(&b);
  v->SetFlags(0);
}

bool CFonctionUnHex::bEvalue() {
  if (m_pclValeur == nullptr) m_pclValeur = new CAny();
  Evalue(m_pclValeur);
  return true;
}

CAny* CFonctionUnHex::pclGetValeur() {
  bEvalue();
  return m_pclValeur;
}

bool CFonctionUnHex::vbGetSQL(CXYString<wchar_t>* pclSortie, IDataAccess* piAcces) {
  pclSortie->nConcat(L"UNHEX( ", 7);
  if (m_pclOp1 != nullptr) m_pclOp1->vbGetSQL(pclSortie, piAcces);
  pclSortie->nConcat(L") ", 2);
  return true;
}

void CFonctionUnHex::vxNormalize(CXYString<wchar_t>* pclSortie, CTabValParser* pclValeurs) const {
  pclSortie->nConcat(L" UNHEX(", 7);
  if (m_pclOp1 != nullptr) m_pclOp1->vxNormalize(pclSortie, pclValeurs);
  pclSortie->nConcat(L" )", 2);
}

COpExpression* CFonctionUnHex::Duplique(signed char b1, signed char b2) const {
  auto* pcl = new CFonctionUnHex(m_eOp, m_pclOp1 != nullptr ? m_pclOp1->Duplique(b1, b2) : nullptr, m_piCommande);
  DuplicationVers(pcl);
  return pcl;
}

COpExpression* CFonctionUnHex::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies,
                                                ICopyContextInfo* piInfo, unsigned nFlags) {
  return s_pclCopieContexteDans<CFonctionUnHex>(this, new CFonctionUnHex(), pclContexte, pclCopies, piInfo, nFlags);
}

}  // namespace vj

/*
 * Computes a short phonetic code for the text of its operand and serves it as an expression value.
 * Evaluation puts the operand's value into the result slot, reads it as 8-bit text, has s_SoundEx
 * code it, then overwrites the slot with the code. The check clears the typing context before it
 * visits the operand, and both text writers give SOUNDEX whatever the node's kind.
 */
#include "sql/functions/CFonctionPhonetique.h"

#include <cctype>

#include "util/strings/CXYString.h"
#include "util/strings/StringMap.h"

namespace vj {

namespace {

// The digit of a character: its unaccented capital's, '0' for what is not
// then a letter A to Z or has no digit.
char cCode(char c) {
  static const char kCODES[] = "01230120022455012623010202";  // A to Z
  wchar_t w = 0;
  STR_nMapCharIgnoreCaseAccent(&w, static_cast<wchar_t>(static_cast<unsigned char>(c)));
  return w >= L'A' && w <= L'Z' ? kCODES[w - L'A'] : '0';
}

// The cast is needed because isalpha is undefined for a negative char, which a byte above 127 can
// be.
bool bLettre(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

}  // namespace

void CFonctionPhonetique::s_SoundEx(const char* psz, int n, char* pszCode) {
  int i = 0;
  while (i < n && !bLettre(psz[i])) ++i;
  if (i >= n) {
    pszCode[0] = 0;
    return;
  }
  pszCode[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(psz[i])));
  pszCode[1] = pszCode[2] = pszCode[3] = '0';
  pszCode[4] = 0;
  // The first letter's digit counts as already written: in Pfister the f has the 1 of P and is
  // dropped, so the code is P236.
  char cPrecedent = cCode(psz[i]);
  int nEcrits = 1;
  for (++i; i < n && nEcrits < 4; ++i) {
    if (!bLettre(psz[i])) continue;
    const char c = cCode(psz[i]);
    // A letter without a digit leaves cPrecedent as it is: in Tymczak the z and the k both repeat
    // the 2 of c, so T52 is written and the fill makes it T520.
    if (c == '0' || c == cPrecedent) continue;
    pszCode[nEcrits++] = c;
    cPrecedent = c;
  }
}

bool CFonctionPhonetique::bVerifie(CCorrecteurSql* pclCorrecteur, signed char bFlag) {
  // The text is not typed after what the code is compared with.
  if (pclCorrecteur != nullptr) pclCorrecteur->RAZContexte();
  if (m_pclOp1 != nullptr && !m_pclOp1->bVerifie(pclCorrecteur, bFlag)) return false;
  eGetTypeQB(pclCorrecteur, m_piCommande, nullptr);
  return true;
}

void CFonctionPhonetique::Evalue(CAny* pclResultat) {
  CAny clLocal;
  CAny* v = pclResultat != nullptr ? pclResultat : &clLocal;
  CXYString<char> s;
  if (m_pclOp1 != nullptr) {
    // The operand's value sits in the result slot itself, so its text is copied into s before the
    // slot's type is replaced.
    m_pclOp1->Evalue(v);
    v->__nFillString(&s, nullptr);
  }
  char szCode[5] = {};
  s_SoundEx(s.pszGet() != nullptr ? s.pszGet() : "", s.nGetLongueur(), szCode);
  v->__SetType(18);
  v->pclGetKind()->SetValue(szCode);
  v->SetFlags(0);
}

bool CFonctionPhonetique::bEvalue() {
  EvalueDansNouvelleValeur();
  return true;
}

CAny* CFonctionPhonetique::pclGetValeur() {
  bEvalue();
  return m_pclValeur;
}

bool CFonctionPhonetique::vbGetSQL(CXYString<wchar_t>* pclSortie, IDataAccess* piAcces) {
  pclSortie->nConcat(L"SOUNDEX( ", 9);
  if (m_pclOp1 != nullptr) m_pclOp1->vbGetSQL(pclSortie, piAcces);
  pclSortie->nConcat(L") ", 2);
  return true;
}

void CFonctionPhonetique::vxNormalize(CXYString<wchar_t>* pclSortie, CTabValParser* pclValeurs) const {
  pclSortie->nConcat(L" SOUNDEX(", 9);
  if (m_pclOp1 != nullptr) m_pclOp1->vxNormalize(pclSortie, pclValeurs);
  pclSortie->nConcat(L")", 1);
}

COpExpression* CFonctionPhonetique::Duplique(signed char b1, signed char b2) const {
  auto* pcl = new CFonctionPhonetique(m_eOp, m_pclOp1 != nullptr ? m_pclOp1->Duplique(b1, b2) : nullptr, m_piCommande);
  DuplicationVers(pcl);
  return pcl;
}

COpExpression* CFonctionPhonetique::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies,
                                                     ICopyContextInfo* piInfo, unsigned nFlags) {
  return s_pclCopieContexteDans<CFonctionPhonetique>(this, new CFonctionPhonetique(), pclContexte, pclCopies, piInfo,
                                                      nFlags);
}

}  // namespace vj

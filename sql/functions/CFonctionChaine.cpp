#include "sql/functions/CFonctionChaine.h"

#include <climits>

#include <cwchar>
#include <new>

#include "sql/statements/ICommandeForOp.h"
#include "util/strings/CXYString.h"
#include "util/strings/CodePages.h"
#include "util/strings/StringLocale.h"
#include "util/strings/UnicodeForms.h"
#include "util/values/TypesAnalyse.h"

namespace vj {

namespace {

constexpr eOPEXPRESSION kASCII = 90, kBIN = 91, kHEX = 92, kOCT = 93, kUNICODE = 108, kSPACE = 121, kCHAR = 150,
                        kCHR = 151;

// The text of SQL and the name of the normal form of a kind; null for the
// derived families' kinds.
const wchar_t* pszNom(eOPEXPRESSION e) {
  switch (e) {
    case kASCII: return L"ASCII";
    case kBIN: return L"BIN";
    case kHEX: return L"HEX";
    case kOCT: return L"OCT";
    case kUNICODE: return L"UNICODE";
    case kSPACE: return L"SPACE";
    case kCHAR: return L"CHAR";
    case kCHR: return L"CHR";
    default: return nullptr;
  }
}

template <class T>
void SetNatif(CAny* v, u16 wType, const T& t) {
  v->__SetType(wType);
  v->pclGetKind()->SetValue(&t);
  v->SetFlags(0);
}

void SetAnsi(CAny* v, const CXYString<char>& s) { SetNatif(v, 19, s); }

// The value converted to a signed 4-byte integer (0 when it does not
// convert to one). It is read in 64 bits and a number beyond 32 bits is
// bounded to them: CHAR(4294967361) is past 255 and SPACE(4294967299) past
// the longest string, where their low 32 bits (65 and 3) were not.
int nEntier32(CAny* v) {
  CAny cl(*v);
  long long n = 0;
  if (cl.__nCastTo(9, nullptr, 0) < 100 && cl.nGetINT_64(&n) != 0) n = 0;
  return n < INT_MIN ? INT_MIN : n > INT_MAX ? INT_MAX : static_cast<int>(n);
}

}  // namespace

u16 CFonctionChaine::s_wTypeNull(u32 e) { return wKLTypeOfAnalysisType(e); }

bool CFonctionChaine::s_bConversionUTF8() {
  return dwGetCodePageFromCharset(STR_nGetCurrentChangeCharset()) == 65001;
}

// ---- Type and size.

u32 CFonctionChaine::eGetTypeQB(CCorrecteurSql*, ICommandeForOp*, IDataAccessSqlOp*) {
  switch (m_eOp) {
    case kASCII: m_eTypeQB = 9; break;
    case kBIN: case kHEX: case kOCT: m_eTypeQB = 29; break;
    case kUNICODE: m_eTypeQB = 26; break;
    case kSPACE: m_eTypeQB = m_pclOp1 != nullptr && m_pclOp1->vbConstant(1) ? 2 : 29; break;
    case kCHAR: m_eTypeQB = 12; break;
    case kCHR: m_eTypeQB = s_bConversionUTF8() ? 2 : 12; break;
    default: m_eTypeQB = 29; break;
  }
  return m_eTypeQB;
}

long CFonctionChaine::nGetTaillePhysique(CCorrecteurSql*, ICommandeForOp*, IDataAccessSqlOp*,
                                         signed char bTerminateur) const {
  switch (m_eOp) {
    case kASCII: return 2;
    case kUNICODE: return 4;
    case kCHAR: return 1;
    case kCHR: return s_bConversionUTF8() ? (bTerminateur ? 7 : 6) : 1;
    case kSPACE: {
      if (m_pclOp1 == nullptr || !m_pclOp1->vbConstant(1)) return 8;
      m_pclOp1->Evalue(&m_clTravail);
      if (m_clTravail.bEstNull()) return 4;
      const long long n = nEntier32(&m_clTravail);
      if (n < 1) return 4;
      // 64 bits: four bytes a character for a count up to 2^31.
      return static_cast<long>(4 * n + (bTerminateur ? 4 : 0));
    }
    default: return 8;
  }
}

// ---- Evaluation.

void CFonctionChaine::_Transforme(CAny* v) {
  if (v->bEstNull() || v->nGetTypeCode() == 0) {
    v->__SetType(s_wTypeNull(eGetTypeQB(nullptr, m_piCommande, nullptr)));
    v->SetNull(true);
    return;
  }
  switch (m_eOp) {
    case kASCII: {
      CXYString<char> s;
      v->__nFillString(&s, nullptr);
      const u16 n = s.nGetLongueur() > 0 ? static_cast<unsigned char>(s.pszGet()[0]) : 0;
      SetNatif(v, 3, n);
      return;
    }
    case kUNICODE: {
      CXYString<wchar_t> s;
      v->__nFillString(&s, nullptr);
      const u32 n = s.nGetLongueur() > 0 ? static_cast<u32>(s.pszGet()[0]) : 0;
      SetNatif(v, 4, n);
      return;
    }
    case kSPACE: {
      const long long n = nEntier32(v);
      if (n > kTAILLE_MAX_CHAINE) throw std::bad_alloc();
      CXYString<char> s;
      if (n > 0 && s.nComplete(static_cast<int>(n), ' ') >= 100) throw std::bad_alloc();
      SetAnsi(v, s);
      return;
    }
    case kCHAR: {
      const int n = nEntier32(v);
      if (static_cast<unsigned>(n) > 255) {
        v->__SetType(17);
        v->SetNull(true);
        return;
      }
      SetNatif(v, 17, static_cast<char>(n));
      return;
    }
    case kCHR: {
      CAny cl(*v);
      unsigned long long n = 0;
      if (cl.__nCastTo(4, nullptr, 0) < 100) cl.nGetBitField_64(n);
      const u32 c = static_cast<u32>(n);
      if (s_bConversionUTF8()) {
        char sz[5] = {};
        const int nOctets = UTF32ToUTF8(static_cast<wchar_t>(c), sz);
        CXYString<char> s;
        if (nOctets > 0) s.nConcat(sz, nOctets);
        SetAnsi(v, s);
      } else {
        SetNatif(v, 17, static_cast<char>(c & 0xFF));
      }
      return;
    }
    case kBIN: case kOCT: case kHEX: {
      // A negative number gives the two's complement of its signed 8-byte
      // reading whatever its type (a negative decimal's conversion to an
      // unsigned integer stopped at 0); any other reads as an unsigned
      // 8-byte integer.
      unsigned long long n = 0;
      CAny clSigne(*v);
      long long nSigne = 0;
      if (clSigne.__nCastTo(9, nullptr, 0) < 100 && clSigne.nGetINT_64(&nSigne) == 0 && nSigne < 0) {
        n = static_cast<unsigned long long>(nSigne);
      } else {
        CAny cl(*v);
        if (cl.__nCastTo(5, nullptr, 0) > 99) {
          SetNatif(v, 16, CXYString<wchar_t>());
          return;
        }
        cl.nGetBitField_64(n);
      }
      const unsigned nBits = m_eOp == kBIN ? 1 : m_eOp == kOCT ? 3 : 4;
      char sz[65];
      int i = 64;
      sz[i] = 0;
      do {
        sz[--i] = "0123456789ABCDEF"[n & ((1u << nBits) - 1)];
        n >>= nBits;
      } while (n != 0);
      SetAnsi(v, CXYString<char>(sz + i));
      return;
    }
    default: {
      const u32 e = eGetTypeQB(nullptr, m_piCommande, nullptr);
      bool bNull = true;
      if (e == 39 || e == 40) {
        CXYString<wchar_t> s;
        if (v->__nFillString(&s, nullptr) < 100) {
          bNull = _vbGetEval(&s);
          if (!bNull) SetNatif(v, 16, s);
        }
      } else {
        CXYString<char> s;
        if (v->__nFillString(&s, nullptr) < 100) {
          bNull = _vbGetEval(&s);
          if (!bNull) SetAnsi(v, s);
        }
      }
      if (bNull) {
        v->__SetType(s_wTypeNull(e));
        v->SetNull(true);
      }
      return;
    }
  }
}

void CFonctionChaine::Evalue(CAny* pclResultat) {
  if (m_pclOp1 == nullptr) return;
  m_pclOp1->Evalue(pclResultat);
  _Transforme(pclResultat);
}

// The operand is evaluated once. A text function keeps the value its
// evaluation gives and evaluates again when asked for it, so an operand
// of this family is read from what it kept: asking it for its value too
// did each level's work twice, 2^n times for n nested calls. Another
// operand (a column) gives its current value when asked.
bool CFonctionChaine::bEvalue() {
  if (m_pclOp1 == nullptr || !m_pclOp1->bEvalue()) return false;
  const auto* pclChaine = dynamic_cast<const CFonctionChaine*>(m_pclOp1);
  CAny* pclArgument = pclChaine != nullptr ? pclChaine->m_pclValeur : m_pclOp1->pclGetValeur();
  if (pclArgument == nullptr) return false;
  if (m_pclValeur == nullptr) m_pclValeur = new CAny();
  *m_pclValeur = *pclArgument;
  _Transforme(m_pclValeur);
  return true;
}

CAny* CFonctionChaine::pclGetValeur() {
  bEvalue();
  return m_pclValeur;
}

// ---- Text.

bool CFonctionChaine::vbGetSQL(CXYString<wchar_t>* pclSortie, IDataAccess* piAcces) {
  const wchar_t* psz = pszNom(m_eOp);
  if (psz == nullptr) return true;
  CXYString<wchar_t> sOperande;
  if (m_pclOp1 != nullptr) m_pclOp1->vbGetSQL(&sOperande, piAcces);
  pclSortie->nConcat(psz, static_cast<int>(std::wcslen(psz)));
  pclSortie->nConcat(L"(", 1);
  pclSortie->nConcat(sOperande);
  pclSortie->nConcat(L") ", 2);
  return true;
}

// The operand is written in place, so that the places its literals record
// count from the start of the whole normal form.
void CFonctionChaine::vxNormalize(CXYString<wchar_t>* pclSortie, CTabValParser* pclValeurs) const {
  if (const wchar_t* psz = pszNom(m_eOp)) {
    pclSortie->nConcat(L" ", 1);
    pclSortie->nConcat(psz, static_cast<int>(std::wcslen(psz)));
  }
  pclSortie->nConcat(L"(", 1);
  if (m_pclOp1 != nullptr) m_pclOp1->vxNormalize(pclSortie, pclValeurs);
  pclSortie->nConcat(L")", 1);
}

// ---- Copies.

COpExpression* CFonctionChaine::Duplique(signed char b1, signed char b2) const {
  COpExpression* pcl1 = m_pclOp1 != nullptr ? m_pclOp1->Duplique(b1, b2) : nullptr;
  COpExpression* pcl2 = nullptr;
  try {
    pcl2 = m_pclOp2 != nullptr ? m_pclOp2->Duplique(b1, b2) : nullptr;
  } catch (...) {
    if (pcl1 != nullptr) delete pcl1;
    throw;
  }
  auto* pcl = new CFonctionChaine(m_eOp, pcl1, pcl2, m_piCommande);
  DuplicationVers(pcl);
  return pcl;
}

void CFonctionChaine::vxCopyContext(CContext* pclContexte, CFonctionChaine* pclSource, CHashTableBounce* pclCopies,
                                    ICopyContextInfo* piInfo, unsigned nFlags) {
  COpExpression::vxCopyContext(pclContexte, pclSource, pclCopies, piInfo, nFlags);
}

COpExpression* CFonctionChaine::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies,
                                                 ICopyContextInfo* piInfo, unsigned nFlags) {
  return s_pclCopieContexteDans<CFonctionChaine>(this, new CFonctionChaine(), pclContexte, pclCopies, piInfo, nFlags);
}

}  // namespace vj

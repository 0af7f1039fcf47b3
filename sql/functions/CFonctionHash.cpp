/*
 * Evaluates one operand, feeds the bytes of its value to a digest object and replaces the value
 * with the digest in hexadecimal. The digest object is fetched at the first evaluation that needs
 * it and then reused by the node, so it is reset before and after each use. bEvalue and
 * pclGetValeur run Evalue on a cell kept by the node, while the text and copy methods pass through
 * the operand and leave the digest alone.
 */
#include "sql/functions/CFonctionHash.h"

#include <cwchar>
#include <vector>

#include "include/ILibShop.h"
#include "sql/module/CXErrorModule28.h"
#include "sql/module/ErreurSQL.h"
#include "sql/module/ErrorDef28.h"
#include "util/buffers/IMessageDigest.h"
#include "util/errors/ModuleInfo.h"
#include "util/strings/CXYString.h"
#include "util/strings/UnicodeForms.h"

namespace vj {

namespace {

constexpr eOPEXPRESSION kMD5 = 127;
constexpr int kCOMPOSANTE_DIGEST = 10, kOBJET_MD5 = 107, kOBJET_SHA1 = 108, kCOMPOSANTE_SQL = 28;

// UTF-16 units of a Unicode text held here up to 1024 bytes, on the heap
// beyond.
constexpr int kUNITES_LOCALES = 512;

}  // namespace

// Gives back the one reference kept by __xpiGetDigest; the pointer is still null when no
// evaluation got as far as asking for it.
CFonctionHash::~CFonctionHash() {
  if (m_piDigest != nullptr) m_piDigest->Release();
}

// Any operation but kMD5 asks for the SHA1 object. When the request fails the member stays null,
// so the next evaluation asks again.
IMessageDigest* CFonctionHash::__xpiGetDigest() {
  if (m_piDigest != nullptr) return m_piDigest;
  _CXErrorModule28 clErreur;
  ILibShop* piShop = CInformationDLL::ms_piLibShop;
  void* p = piShop != nullptr ? piShop->pGetInterface4(m_eOp == kMD5 ? kOBJET_MD5 : kOBJET_SHA1, kCOMPOSANTE_DIGEST, 1,
                                                       true, L"MessageDigest", kCOMPOSANTE_SQL, &clErreur)
                              : nullptr;
  if (p == nullptr) {
    if (clErreur.eGetErrorLevel() != CXError::ERRORLEVEL_NONE) xThrowErrorSQL(&clErreur, 1);
    // No shop, or one that gave no reason: the function failed.
    xThrowErrorSQL(27, 1, ERRSQL_FONCTION, s_pszTexte(m_eOp));
  }
  m_piDigest = static_cast<IMessageDigest*>(p);
  return m_piDigest;
}

void CFonctionHash::Evalue(CAny* pclResultat) {
  CAny clLocal;
  CAny* v = pclResultat != nullptr ? pclResultat : &clLocal;
  if (m_pclOp1 == nullptr) {
    v->__SetType(19);
    v->SetNull(true);
    return;
  }
  // The operand is evaluated straight into the result cell, so its bytes must be read before the
  // cell is given its final type below.
  m_pclOp1->Evalue(v);
  if (v->bEstNull()) return;
  u16 w = v->nGetTypeCode();
  if (w != 16 && w != 18 && w != 19 && w != 110 && w != 28 && w != 29) {
    v->__nCastTo(19, nullptr, 0);
    w = 19;
  }
  IMessageDigest* pi = __xpiGetDigest();
  // Drops whatever an evaluation interrupted between AddData and FinalDigest may have left in the
  // shared object.
  pi->Reset();
  if (w == 16 || w == 110) {
    CXYString<wchar_t> s;
    v->__nFillString(&s, nullptr);
    const int n = s.nGetLongueur();
    // An empty text adds no data but still goes on to FinalDigest: its result is the digest of
    // zero bytes, not null.
    if (n > 0) {
      // This first call has no buffer and only counts. The count can exceed n where wchar_t has 32
      // bits, since a character above U+FFFF takes two UTF-16 units.
      const int nUnites = WideCharToUTF16(s.pszGet(), n, nullptr, 0);
      unsigned short abyLocal[kUNITES_LOCALES];
      std::vector<unsigned short> tab;
      unsigned short* p = abyLocal;
      if (nUnites > kUNITES_LOCALES) {
        tab.resize(static_cast<std::size_t>(nUnites));
        p = tab.data();
      }
      const int nEcrits = WideCharToUTF16(s.pszGet(), n, p, nUnites);
      // Each unit low byte first, whatever the platform's order.
      std::vector<unsigned char> tabOctets;
      unsigned char abyOctets[2 * kUNITES_LOCALES];
      unsigned char* pby = abyOctets;
      if (nEcrits > kUNITES_LOCALES) {
        tabOctets.resize(2 * static_cast<std::size_t>(nEcrits));
        pby = tabOctets.data();
      }
      for (int i = 0; i < nEcrits; ++i) {
        // The unit 0x0041 becomes the bytes 41 00.
        pby[2 * i] = static_cast<unsigned char>(p[i] & 0xFF);
        pby[2 * i + 1] = static_cast<unsigned char>(p[i] >> 8);
      }
      pi->AddData(pby, static_cast<unsigned>(2 * nEcrits));
    }
  } else if (w == 18 || w == 19) {
    CXYString<char> s;
    v->__nFillString(&s, nullptr);
    if (s.nGetLongueur() > 0) {
      pi->AddData(reinterpret_cast<const unsigned char*>(s.pszGet()), static_cast<unsigned>(s.nGetLongueur()));
    }
  } else {
    unsigned long n = 0;
    void* p = nullptr;
    if (v->pclGetKind()->nGetDataSize(&n) == 0 && n > 0 && v->pclGetKind()->nGetDataAdr(&p) == 0 && p != nullptr) {
      pi->AddData(static_cast<const unsigned char*>(p), static_cast<unsigned>(n));
    }
  }
  unsigned char abyDigest[64] = {};
  const u32 nTaille = pi->dwGetDigestSize() <= sizeof abyDigest ? pi->dwGetDigestSize() : sizeof abyDigest;
  pi->FinalDigest(abyDigest);
  pi->Reset();
  static const char kCHIFFRES[] = "0123456789abcdef";
  // Two digits for each of at most 64 bytes, plus the terminator: 129 characters.
  char szTexte[2 * sizeof abyDigest + 1];
  for (u32 i = 0; i < nTaille; ++i) {
    // High half first: the byte 0xAF is written as "af".
    szTexte[2 * i] = kCHIFFRES[abyDigest[i] >> 4];
    szTexte[2 * i + 1] = kCHIFFRES[abyDigest[i] & 15];
  }
  szTexte[2 * nTaille] = 0;
  const CXYString<char> sTexte(szTexte);
  v->__SetType(19);
  v->pclGetKind()->SetValue(&sTexte);
  v->SetFlags(0);
}

bool CFonctionHash::bEvalue() {
  // The cell is created once and refilled, so a pointer obtained from pclGetValeur shows the new
  // value after the next evaluation.
  if (m_pclValeur == nullptr) m_pclValeur = new CAny();
  Evalue(m_pclValeur);
  return true;
}

CAny* CFonctionHash::pclGetValeur() {
  bEvalue();
  return m_pclValeur;
}

bool CFonctionHash::vbGetSQL(CXYString<wchar_t>* pclSortie, IDataAccess* piAcces) {
  const wchar_t* psz = s_pszTexte(m_eOp);
  pclSortie->nConcat(psz, static_cast<int>(std::wcslen(psz)));
  pclSortie->nConcat(L"( ", 2);
  if (m_pclOp1 != nullptr) m_pclOp1->vbGetSQL(pclSortie, piAcces);
  pclSortie->nConcat(L") ", 2);
  return true;
}

void CFonctionHash::vxNormalize(CXYString<wchar_t>* pclSortie, CTabValParser* pclValeurs) const {
  const wchar_t* psz = s_pszTexte(m_eOp);
  pclSortie->nConcat(L" ", 1);
  pclSortie->nConcat(psz, static_cast<int>(std::wcslen(psz)));
  pclSortie->nConcat(L"(", 1);
  if (m_pclOp1 != nullptr) m_pclOp1->vxNormalize(pclSortie, pclValeurs);
  pclSortie->nConcat(L" )", 2);
}

// The digest is not handed to the duplicate: each node releases its own pointer on destruction,
// and sharing one would need a second reference.
COpExpression* CFonctionHash::Duplique(signed char b1, signed char b2) const {
  auto* pcl = new CFonctionHash(m_eOp, m_pclOp1 != nullptr ? m_pclOp1->Duplique(b1, b2) : nullptr, m_piCommande);
  DuplicationVers(pcl);
  return pcl;
}

// The copy asks for a digest of its own.
COpExpression* CFonctionHash::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies,
                                               ICopyContextInfo* piInfo, unsigned nFlags) {
  return s_pclCopieContexteDans<COpExpression>(this, new CFonctionHash(), pclContexte, pclCopies, piInfo, nFlags);
}

}  // namespace vj

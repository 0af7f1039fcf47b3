// The optional concatenation: a part of a chain of concatenations (a
// separator, as a rule) that is inserted only where it separates two
// non-empty texts and would not be doubled. The four places where the
// optional part stands (start, middle, end, in place into a variable) each
// have their entry; the separator rule itself is the strings' own
// (nConcatSeparateur of CXYString and CKLBIN), applied in the form of the
// target: a Unicode string (16), an 8-bit string (19) or a byte buffer (28).
#include <cstring>

#include "util/strings/CKLBIN.h"
#include "util/strings/CXYString.h"
#include "util/strings/StrBlock.h"
#include "vm/Source/CVM.h"
#include "vm/Source/Calcul.h"
#include "vm/Source/VMstack.h"
#include "vm/objects/CGeneriqueObjet.h"

namespace vj {

namespace {
constexpr u16 kTYPE_UNICODE = 16;
constexpr u16 kTYPE_ANSI = 19;
constexpr u16 kTYPE_BINAIRE = 28;

// The form of a type: 16, 19 or 28; any other type is handled as Unicode.
u16 wForme(u16 w) {
  w = static_cast<u16>(w & ~CTypeCommun::kFLAG_NULL);
  return w == kTYPE_ANSI || w == kTYPE_BINAIRE ? w : kTYPE_UNICODE;
}

// The text of a slot of the form (copied), by its block's length: a text
// may hold characters 0, which are characters like any other.
template <typename T>
CXYString<T> clTexte(const CSLevel* pcl) {
  CXYString<T> cl;
  const auto* psz = static_cast<const T*>(pcl->pGetPointeur());
  if (psz != nullptr) cl.nAffecteConversion(psz, static_cast<int>(strblock::Header(psz)->nLength / sizeof(T)));
  return cl;
}
CKLBIN clOctets(const CSLevel* pcl) {
  const auto* pby = static_cast<const unsigned char*>(pcl->pGetPointeur());
  if (pby == nullptr) return CKLBIN();
  return CKLBIN(pby, static_cast<int>(strblock::Header(pby)->nLength));
}

// The slot receives the block (owner), what it held released first.
void Remplace(CSLevel* pcl, void* pBloc, u16 wType, CVM* pclVM) {
  strblock::Partage(pBloc);
  if (pcl->bProprietaire()) pcl->Purge(pclVM);
  pcl->__Vide();
  pcl->SetTypeSimple(wType, true);
  pcl->SetPointeur(pBloc);
}
}  // namespace

bool CVM::__bConcatenationOptionnelleForme(CSLevel* pclCible, u16 wForme, CSLevel* pclSeparateur, CSLevel* pclValeur,
                                           bool bSansSeparateurSiVide) {
  if ((pclCible->wGetTypeMasque()) != wForme && !pclCible->bConvertit(wForme, this, &m_clErreur)) return false;
  if (!pclSeparateur->bConvertit(wForme, this, &m_clErreur)) return false;
  if (pclValeur != nullptr && !pclValeur->bConvertit(wForme, this, &m_clErreur)) return false;
  const signed char bFlag = bSansSeparateurSiVide ? 1 : 0;
  switch (wForme) {
    case kTYPE_BINAIRE: {
      CKLBIN clResultat = clOctets(pclCible);
      const CKLBIN clSeparateur = clOctets(pclSeparateur);
      const CKLBIN clValeur = pclValeur != nullptr ? clOctets(pclValeur) : CKLBIN();
      clResultat.nConcatSeparateur(&clSeparateur, pclValeur != nullptr ? &clValeur : nullptr, bFlag);
      Remplace(pclCible, clResultat.pbyGetBuffer(), kTYPE_BINAIRE, this);
      return true;
    }
    case kTYPE_ANSI: {
      CXYString<char> clResultat = clTexte<char>(pclCible);
      const CXYString<char> clSeparateur = clTexte<char>(pclSeparateur);
      const CXYString<char> clValeur = pclValeur != nullptr ? clTexte<char>(pclValeur) : CXYString<char>();
      clResultat.nConcatSeparateur(&clSeparateur, pclValeur != nullptr ? &clValeur : nullptr, bFlag);
      Remplace(pclCible, clResultat.pszGetBuffer(), kTYPE_ANSI, this);
      return true;
    }
    default: {
      CXYString<wchar_t> clResultat = clTexte<wchar_t>(pclCible);
      const CXYString<wchar_t> clSeparateur = clTexte<wchar_t>(pclSeparateur);
      const CXYString<wchar_t> clValeur = pclValeur != nullptr ? clTexte<wchar_t>(pclValeur) : CXYString<wchar_t>();
      clResultat.nConcatSeparateur(&clSeparateur, pclValeur != nullptr ? &clValeur : nullptr, bFlag);
      Remplace(pclCible, clResultat.pszGetBuffer(), kTYPE_UNICODE, this);
      return true;
    }
  }
}

bool CVM::__bConcatenationOptionnelle_Debut(CSLevel* pclS, CSLevel* pclB) {
  // A new empty target of B's form, the rule without the flag; the result
  // replaces S.
  const u16 w = wForme(pclB->wGetType());
  CSLevel clCible;
  clCible.SetTypeSimple(w, true);
  clCible.SetPointeur(nullptr);
  if (!__bConcatenationOptionnelleForme(&clCible, w, pclS, pclB, false)) {
    if (clCible.bProprietaire()) clCible.Purge(this);
    return false;
  }
  if (pclS->bProprietaire()) pclS->Purge(this);
  pclS->__Vide();
  pclS->Take(&clCible);
  return true;
}

bool CVM::__bConcatenationOptionnelle_Milieu(CSLevel* pclA, CSLevel* pclS, CSLevel* pclB) {
  const u16 w = wForme(wAjouteEx(pclA->wGetTypeMasque(), pclB->wGetTypeMasque(), 0));
  return __bConcatenationOptionnelleForme(pclA, w, pclS, pclB, true);
}

bool CVM::__bConcatenationOptionnelle_Fin(CSLevel* pclA, CSLevel* pclS) {
  return __bConcatenationOptionnelleForme(pclA, wForme(pclA->wGetType()), pclS, nullptr, true);
}

bool CVM::__bConcatenationOptionnelle_Variable(CGeneriqueObjet* pclV, CSLevel* pclS, CSLevel* pclB) {
  if (pclV == nullptr) return false;
  // The variable's value in a slot above the top, concatenated there, then
  // assigned back (a property goes through its read and its write).
  CSLevel* pclTemp = m_pclSommetPile;
  pclTemp->__Vide();
  if (!pclV->vbEmpile(pclTemp, this, &m_clErreur, 0)) {
    pclTemp->__Vide();
    return false;
  }
  bool b = __bConcatenationOptionnelleForme(pclTemp, wForme(pclTemp->wGetType()), pclS, pclB, true);
  if (b) b = pclV->vbAffecte(pclTemp, this, &m_clErreur, 0);
  if (pclTemp->bProprietaire()) pclTemp->Purge(this);
  pclTemp->__Vide();
  return b;
}

}  // namespace vj

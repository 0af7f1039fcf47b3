#include "vm/Source/CINiveauPileCommun.h"

#include <cstring>
#include <string>

#include "include/STOCAW.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/strings/CKLBIN.h"
#include "util/strings/CXYString.h"
#include "util/strings/StrBlock.h"
#include "vm/Source/CConversionInvalide.h"
#include "vm/Source/CVM.h"
#include "vm/Source/Conversion.h"
#include "vm/Source/VMstack.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/types/CCombinaisonExec.h"
#include "vm/types/CEnumerationCombinaisonExec.h"
#include "vm/types/CEnumerationExec.h"
#include "vm/types/CObjetCombinaison.h"
#include "vm/types/CTypeCommun.h"
#include "vm/types/CTypeExterne.h"
#include "vm/components/CObjetDINO.h"
#include "vm/objects/CGeneriqueObjet.h"

namespace vj {

namespace {

constexpr u16 kFLAG_NULL = 0x100;

// The slot's value to write: its first value for a multi-type slot.
const CSLevel& clValeurEcrite(const CSLevel& cl) {
  if (cl.wGetTypeMasque() == CSLevel::kTYPE_MULTI_TYPE) {
    const CSLevel* pcl = cl.GetValeurMultiType(nullptr, 0);
    if (pcl != nullptr) return *pcl;
  }
  return cl;
}

// The slot takes a shared string it holds a reference on.
template <typename T>
void PartageChaine(CSLevel& cl, const CXYString<T>& s, u16 wType) {
  void* p = const_cast<T*>(s.bEstVide() ? nullptr : s.pszGet());
  strblock::Partage(p);
  cl.SetTypeSimple(wType, true);
  cl.SetPointeur(p);
}

}  // namespace

// ---- The common level ---------------------------------------------------------------------------------------

bool CINiveauPileCommun::bRemplitPile(const void* pSource, unsigned short wType, unsigned int, unsigned long,
                                      CXError* pclErreur, const STOCAW*) {
  _PurgeNiveau();
  return pclGetNiveau()->bFill(pSource, wType, nullptr, pclErreur);
}

bool CINiveauPileCommun::bEcritVersBuffer(void* pCible, unsigned short wType, unsigned int, unsigned long,
                                          CXError* pclErreur, const STOCAW* pstOptions) {
  const CSLevel& cl = clValeurEcrite(*pclGetNiveau());
  const int n = nConversionDepassementInterne(cl.pbyGetValeur(), cl.wGetTypeMasque(), pCible,
                                              static_cast<u16>(wType & ~kFLAG_NULL), 0, pstOptions);
  if (n < 100) return true;
  CConversionInvalide(cl.clGetType(), static_cast<u16>(wType & ~kFLAG_NULL)).RemplitErreur(pclErreur, kLIEU_CONVERSION);
  return false;
}

void CINiveauPileCommun::Recupere(void** ppValeur, unsigned short* pwType) {
  CSLevel& cl = const_cast<CSLevel&>(clValeurEcrite(*pclGetNiveau()));
  if (ppValeur != nullptr) *ppValeur = cl.pbyGetValeur();
  if (pwType != nullptr) *pwType = cl.wGetTypeMasque();
}

bool CINiveauPileCommun::bRecupereAnyValeur(CAny* pclValeur, CXError* pclErreur) {
  if (pclValeur == nullptr) return false;
  CSLevel& cl = const_cast<CSLevel&>(clValeurEcrite(*pclGetNiveau()));
  return cl.bGetValeurAny(*pclValeur, 0, pclGetVM(), pclErreur);
}

bool CINiveauPileCommun::bRecupereAnyObjetOuValeur(CAny* pclValeur, CXError* pclErreur) {
  if (pclValeur == nullptr) return false;
  CSLevel& cl = const_cast<CSLevel&>(clValeurEcrite(*pclGetNiveau()));
  return cl.bGetObjetOuValeurAny(*pclValeur, 0, pclGetVM(), pclErreur);
}

void CINiveauPileCommun::EmpileChaine(const wchar_t* psz) {
  _PurgeNiveau();
  CXYString<wchar_t> s;
  if (psz != nullptr && psz[0] != L'\0') s.nAffecteConversion(psz, -1);
  PartageChaine(*pclGetNiveau(), s, 16);
}

bool CINiveauPileCommun::bEmpileCAny(const CAny* pclValeur, CXError* pclErreur) {
  _PurgeNiveau();
  return pclGetNiveau()->bConvertTypeANY(pclValeur, pclErreur);
}

void CINiveauPileCommun::EmpileStringA(const CXYString<char>& cl) {
  _PurgeNiveau();
  PartageChaine(*pclGetNiveau(), cl, 19);
}

void CINiveauPileCommun::EmpileStringW(const CXYString<wchar_t>& cl) {
  _PurgeNiveau();
  PartageChaine(*pclGetNiveau(), cl, 16);
}

// ---- The ANSI level -------------------------------------------------------------------------------------------

bool CINiveauPileEmpileAnsi::bEmpileCAny(const CAny* pclValeur, CXError* pclErreur) {
  const u16 wCode = pclValeur != nullptr ? pclValeur->nGetTypeCode() : 0;
  if (wCode != 16 && wCode != 110) return CINiveauPileCommun::bEmpileCAny(pclValeur, pclErreur);
  _PurgeNiveau();
  CXYString<char> s;
  if (!pclValeur->bEstNull()) {
    CXYString<wchar_t> w;
    STOCAW st;
    st.nCodePage = m_nCodePage;
    pclValeur->__nFillString(&w, &st);
    if (!w.bEstVide()) s.nAffecteConversionExplicite(w, static_cast<int>(m_nCodePage), 0, nullptr);
  }
  PartageChaine(*pclGetNiveau(), s, 19);
  return true;
}

// ---- The database level --------------------------------------------------------------------------------------

namespace {

constexpr u16 kITEM_ENUMERATION = 135;
constexpr u16 kITEM_COMBINAISON = 136;
constexpr u16 kITEM_TEXTE_UTF16 = 110;
constexpr u16 kITEM_TEXTE_8 = 18;
constexpr u16 kITEM_BOOLEEN = 1;
constexpr u16 kITEM_BIN = 28;
constexpr u16 kITEM_DECIMAL = 13;
constexpr u16 kSLOT_DINO = 111;
constexpr u16 kSLOT_CHAMP = 138;

// A temporary slot ended on every exit.
struct STNiveauTemporaire {
  CSLevel cl;
  CVM* pclVM;
  explicit STNiveauTemporaire(CVM* p) : pclVM(p) {}
  ~STNiveauTemporaire() { cl.Purge(pclVM); }
};

// Length of a text item in units: the whole item less its terminator, or up
// to the terminator (never beyond the item); trailing spaces trimmed when
// asked.
template <typename U>
int nLongueurTexte(const U* p, unsigned long nUnites, unsigned int nOptions) {
  if (nUnites == 0) return 0;
  int n;
  if ((nOptions & CINiveauPileQB::kOPTION_TEXTE_ENTIER) != 0) {
    n = static_cast<int>(nUnites - 1);
  } else {
    n = 0;
    while (static_cast<unsigned long>(n) < nUnites && p[n] != 0) ++n;
  }
  if ((nOptions & CINiveauPileQB::kOPTION_SUPPRIME_ESPACES) != 0) {
    while (n > 0 && p[n - 1] == static_cast<U>(' ')) --n;
  }
  return n;
}

// The types the fill table reads in place from an item, with their size.
bool s_bValeurFixe(u16 w) { return CTypeCommun::s_bValeurEnPlace(w); }

}  // namespace

bool CINiveauPileQB::bRemplitPile(const void* pSource, unsigned short wType, unsigned int nOptions,
                                  unsigned long nTaille, CXError* pclErreur, const STOCAW* pstOptions) {
  CSLevel& cl = *pclGetNiveau();
  const u16 w = static_cast<u16>(wType & ~kFLAG_NULL);
  switch (w) {
    case kITEM_ENUMERATION: {
      auto* pclEnumeration = reinterpret_cast<CEnumerationCombinaisonExec*>(nTaille);
      i32 nIndice = -1;
      if (pSource != nullptr) std::memcpy(&nIndice, pSource, sizeof nIndice);
      _PurgeNiveau();
      if (pclEnumeration == nullptr || nIndice < 0 || nIndice >= pclEnumeration->nGetNbElementDirect()) {
        if (pclErreur != nullptr) {
          pclErreur->SetUserError(&gstMyModuleInfo0, kERREUR_ENUMERATION,
                                  pclEnumeration != nullptr ? pclEnumeration->vpszGetNom() : L"");
        }
        cl.SetTypeSimple(static_cast<u16>(kITEM_ENUMERATION | kFLAG_NULL), false);
        return false;
      }
      // A slot of type 135 holds the enumeration value itself (the value
      // object, not its element part).
      cl.SetTypeSimple(kITEM_ENUMERATION, false);
      cl.SetPointeur(static_cast<CValeurEnumerationExec*>(pclEnumeration->vpclGetElement(nIndice)));
      return true;
    }
    case kITEM_COMBINAISON: {
      // The item's bytes become a combination value (one bit per option).
      auto* pclCombinaison =
          dynamic_cast<CCombinaisonExterne*>(reinterpret_cast<CEnumerationCombinaisonExec*>(nTaille));
      _PurgeNiveau();
      if (pclCombinaison == nullptr || pSource == nullptr) {
        CConversionInvalide(kITEM_COMBINAISON).RemplitErreur(pclErreur, kLIEU_CONVERSION);
        return false;
      }
      CManipuleCombinaison clValeur;
      if (!pclCombinaison->bValeurQBVersValeurKL(static_cast<const unsigned char*>(pSource), clValeur, pclErreur)) {
        return false;
      }
      cl.SetTypeSimple(kITEM_COMBINAISON, true);
      cl.SetPointeur(clValeur.pclDonne());
      return true;
    }
    case kITEM_TEXTE_UTF16: {
      _PurgeNiveau();
      const unsigned long nUnites = nTaille / 2;
      // The item may lie at any address: its units are copied out first.
      std::u16string s(nUnites, u'\0');
      if (pSource != nullptr && nUnites != 0) std::memcpy(s.data(), pSource, nUnites * 2);
      const int n = pSource != nullptr ? nLongueurTexte(s.data(), nUnites, nOptions) : 0;
      CXYString<wchar_t> clTexte;
      const int nCodePage = pstOptions != nullptr ? static_cast<int>(pstOptions->nCodePage) : 0;
      if (n > 0 &&
          clTexte.nAffecteUTF16(reinterpret_cast<const unsigned short*>(s.data()), n, nCodePage) != 0) {
        return false;
      }
      if ((nOptions & kOPTION_COMPLETE) != 0 && nUnites > 0) {
        const int nLongueur = static_cast<int>(nUnites - 1);
        if (clTexte.nGetLongueur() < nLongueur) {
          std::wstring w(clTexte.pszGet());
          w.resize(static_cast<std::size_t>(nLongueur), L' ');
          if (clTexte.nAffecteConversion(w.c_str(), nLongueur) != 0) return false;
        }
      }
      PartageChaine(cl, clTexte, 16);
      return true;
    }
    case kITEM_TEXTE_8: {
      _PurgeNiveau();
      const auto* p = static_cast<const char*>(pSource);
      const int n = p != nullptr ? nLongueurTexte(p, nTaille, nOptions) : 0;
      CXYString<char> clTexte;
      if (n > 0 && clTexte.nAffecteConversion(p, n) != 0) return false;
      if ((nOptions & kOPTION_COMPLETE) != 0 && nTaille > 0 &&
          clTexte.nComplete(static_cast<int>(nTaille - 1), ' ') != 0) {
        return false;
      }
      PartageChaine(cl, clTexte, 19);
      return true;
    }
    case kITEM_BOOLEEN: {
      _PurgeNiveau();
      const u8 b = pSource != nullptr ? *static_cast<const u8*>(pSource) : 0;
      cl.SetTypeSimple(kITEM_BOOLEEN, false);
      cl.Ecrit<u8>(b != 0 ? 1 : 0);
      return true;
    }
    case kITEM_BIN: {
      _PurgeNiveau();
      // A u16 length, then the bytes: never more than the item holds.
      // An item too short for its length word is refused as one whose
      // length reaches past it.
      u16 nLongueur = 0;
      if (pSource != nullptr && nTaille >= 2) std::memcpy(&nLongueur, pSource, sizeof nLongueur);
      if (pSource == nullptr || nTaille < 2 || nLongueur > nTaille - 2) {
        CConversionInvalide(kITEM_BIN).RemplitErreur(pclErreur, kLIEU_CONVERSION);
        return false;
      }
      // The slot shares a new buffer of those bytes (the fill entry of 28
      // reads a shared buffer).
      CKLBIN clBin;
      if (nLongueur != 0 && clBin.nAssign(static_cast<const unsigned char*>(pSource) + 2, nLongueur, 0) != 0) {
        return false;
      }
      return cl.bFill(&clBin, kITEM_BIN, nullptr, pclErreur);
    }
    case kITEM_DECIMAL: {
      _PurgeNiveau();
      CTypeCommun clType(kITEM_DECIMAL);
      clType.SetExtra(static_cast<u32>(nTaille & 0xFFFF));
      cl.FillDecimal(pSource, clType);
      return true;
    }
    case 16:
    case 19:
      if (pSource == nullptr) {
        _PurgeNiveau();
        cl.SetTypeSimple(w, true);
        cl.SetPointeur(nullptr);
        return true;
      }
      break;
    default:
      break;
  }
  // The fill table reads a value of the type's own size: never from an
  // item smaller than that.
  const int nTailleValeur = s_bValeurFixe(w) ? CTypeCommun(w).nGetSize() : 0;
  if (pSource != nullptr && nTailleValeur > 0 && nTaille < static_cast<unsigned long>(nTailleValeur)) {
    _PurgeNiveau();
    CConversionInvalide(w).RemplitErreur(pclErreur, kLIEU_CONVERSION);
    return false;
  }
  return CINiveauPileCommun::bRemplitPile(pSource, wType, nOptions, nTaille, pclErreur, pstOptions);
}

bool CINiveauPileQB::bEcritVersBuffer(void* pCible, unsigned short wType, unsigned int nOptions,
                                      unsigned long nTaille, CXError* pclErreur, const STOCAW* pstOptions) {
  CSLevel& cl = *pclGetNiveau();
  const u16 wItem = static_cast<u16>(wType & ~kFLAG_NULL);
  if (cl.wGetTypeMasque() == CSLevel::kTYPE_MULTI_TYPE) {
    const u16 wVoulu = (nOptions & kOPTION_DATE) != 0 ? 24 : (nOptions & kOPTION_HEURE) != 0 ? 25 : wItem;
    cl.EmpileValeurMultiTypeParType(CTypeCommun(wVoulu), pclGetVM());
  }
  // Values that the item takes through another value.
  switch (cl.wGetTypeMasque()) {
    case kSLOT_DINO: {
      auto* pclObjet = static_cast<CObjetDINO*>(cl.pGetPointeur());
      if (pclObjet == nullptr) return false;
      if (pclGetVM() != nullptr) {
        // The object's default property, asked in the item's type.
        STNiveauTemporaire st(pclGetVM());
        const CTypeCommun clType(wItem);
        if (!pclGetVM()->bEmpileProprieteDefautDINO(pclObjet, &st.cl, &clType, pclErreur)) return false;
        return __bEcritNiveau(st.cl, pCible, wItem, nOptions, nTaille, pclErreur, pstOptions);
      }
      break;
    }
    case kITEM_ENUMERATION: {
      const unsigned char* pbyValeur = cl.pbyGetValeur();
      if (wItem == kITEM_ENUMERATION) {
        auto* pclEnumeration =
            dynamic_cast<CEnumerationExterne*>(reinterpret_cast<CEnumerationCombinaisonExec*>(nTaille));
        if (pclEnumeration == nullptr) return false;
        auto* pclValeur = static_cast<CValeurEnumerationExec*>(cl.pGetPointeur());
        return pclEnumeration->bValeurKLVersValeurQB(pclValeur, static_cast<unsigned int*>(pCible), pclErreur);
      }
      STNiveauTemporaire st(pclGetVM());
      if (!CEnumerationExecCommun::s_bGetValeurAssociee(pbyValeur, &st.cl, pclErreur)) return false;
      return __bEcritNiveau(st.cl, pCible, wItem, nOptions, nTaille, pclErreur, pstOptions);
    }
    case kITEM_COMBINAISON: {
      auto* pclValeur = static_cast<CObjetCombinaison*>(cl.pGetPointeur());
      if (wItem == kITEM_COMBINAISON) {
        auto* pclCombinaison =
            dynamic_cast<CCombinaisonExterne*>(reinterpret_cast<CEnumerationCombinaisonExec*>(nTaille));
        if (pclCombinaison == nullptr) return false;
        return pclCombinaison->bValeurKLVersValeurQB(pclValeur, static_cast<unsigned char*>(pCible), pclErreur);
      }
      STNiveauTemporaire st(pclGetVM());
      CManipuleCombinaison clValeur(pclValeur);
      clValeur.GetValeurAssociee(&st.cl);
      clValeur.pclDonne();  // the slot's reference stays the slot's
      return __bEcritNiveau(st.cl, pCible, wItem, nOptions, nTaille, pclErreur, pstOptions);
    }
    case kSLOT_CHAMP: {
      // A control gives its value while it is still valid.
      auto* pclChamp = static_cast<CGeneriqueObjet*>(cl.pGetPointeur());
      if (pclChamp == nullptr) return false;
      STNiveauTemporaire st(pclGetVM());
      if (!pclChamp->vbEmpile(&st.cl, pclGetVM(), pclErreur, 0)) return false;
      return __bEcritNiveau(st.cl, pCible, wItem, nOptions, nTaille, pclErreur, pstOptions);
    }
    default:
      break;
  }
  return __bEcritNiveau(cl, pCible, wItem, nOptions, nTaille, pclErreur, pstOptions);
}

bool CINiveauPileQB::__bEcritNiveau(CSLevel& cl, void* pCible, u16 wItem, unsigned int nOptions,
                                    unsigned long nTaille, CXError* pclErreur, const STOCAW* pstOptions) {
  if (wItem == kITEM_COMBINAISON && cl.wGetTypeMasque() == 8 && cl.Lit<i32>(0) == 0) {
    // An integer 0 clears the combination: one bit per option, whole bytes.
    auto* pclCombinaison = reinterpret_cast<CEnumerationCombinaisonExec*>(nTaille);
    if (pclCombinaison == nullptr || pCible == nullptr) return false;
    const int nOctets = (pclCombinaison->nGetNbElementDirect() + 7) / 8;
    std::memset(pCible, 0, static_cast<std::size_t>(nOctets));
    return true;
  }
  const bool bAvertit = pclGetVM() != nullptr && pclGetVM()->AppelMacro_bWarningAnomalie();
  const int n = nConversionDepassementQB(cl.pbyGetValeur(), cl.wGetTypeMasque(), pCible, wItem, nOptions,
                                         static_cast<u32>(nTaille), pstOptions, bAvertit ? 1 : 0);
  if (n == 0) return true;
  return CVM::s_nTraiteErreurConversion(n, cl.pbyGetValeur(), cl.clGetType(), CTypeCommun(wItem), pclGetVM(),
                                        pclErreur) < 100;
}

}  // namespace vj

// Reading a slot: preparing a slot that holds an object so that it holds a
// plain value, reading integers, strings and dynamic values out of it,
// converting it in place, and handing out the object it holds.
#include <cstring>

#include "include/IObjetAPCode.h"
#include "include/IObjetBase.h"
#include "include/STOCAW.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/strings/CTString.h"
#include "util/strings/CXYString.h"
#include "util/strings/CodePages.h"
#include "util/strings/StrBlock.h"
#include "vm/Source/CConversionInvalide.h"
#include "vm/Source/CVM.h"
#include "vm/Source/Conversion.h"
#include "vm/Source/VMstack.h"
#include "vm/classes/CKLClass.h"
#include "vm/classes/CManipuleInstance.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CGeneriqueObjet.h"
#include "vm/objects/CObjetStructureDynamique.h"
#include "vm/types/CMemoireKL.h"
#include "vm/types/CServicesValeur.h"
#include "vm/types/NomType.h"
#include "vm/variables/CInstanceClasse.h"

namespace vj {

// Turns what a slot holds into something the caller can use. The preparing methods replace an
// object, a field or a multi-type value by the value behind it, in the slot itself. The readers
// then copy out an integer, boolean, string or CAny; some prepare the slot first and so change it,
// others expect a plain value already. In-place conversions build the new value aside before
// dropping the old one. The last group hands out the object held, and there it matters whether a
// method adds a reference or merely lends the pointer.
extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

// Place codes passed along with a conversion error, a different one for each reading method that
// reports that way.
constexpr int kLIEU_ENTIER = 62;
constexpr int kLIEU_BOOLEEN = 61;
constexpr int kLIEU_CHAINE_AU = 64;
constexpr int kLIEU_CHAINE_STRUCT = 65;
constexpr int kLIEU_CHAINE_CONVERSION = 66;
constexpr unsigned int kCODE_PAGE_1252 = 1252;

}  // namespace

// ---- Preparing ------------------------------------------------------------------------------------

int CSLevel::ePrepareValeur(int nOptions, CVM* pclVM, CXError* pclErreur) {
  // Returns 0 on failure, 1 if the slot was already plain and 2 if it was replaced at least once.
  // A caller that only needs success tests against 0.
  int eResultat = 1;
  // One pass may not be enough, since a pushed value can itself need preparing. An object that
  // pushes a type 138 field, whose value is an integer, takes two passes; the third finds a plain
  // value and returns 2.
  for (;;) {
    const u16 w = wGetType();
    if (w == kTYPE_OBJET) {
      // The pointer is taken out and the slot emptied first, because the object pushes its value
      // into this same slot. Its reference is released whether or not the push succeeded, so after
      // a failure the object is gone from the slot.
      auto* pcl = static_cast<CGeneriqueObjet*>(pGetPointeur());
      __Vide();
      const bool b = pcl != nullptr && pcl->vbEmpile(this, pclVM, pclErreur, 0);
      if (pcl != nullptr) pcl->vRelease();
      if (!b) return 0;
    } else if ((w & CTypeCommun::kMASQUE_NULL) == 111) {
      // The local pointer carries the reference while the slot receives the default property. It
      // is given back after the push, also when pclVM is null and nothing was pushed.
      auto* pclObjet = static_cast<CObjetDINO*>(pGetPointeur());
      m_clType.Init();  // the class description it holds goes now
      m_bProprietaire = 0;
      if (pclObjet == nullptr) return 0;
      const bool b = pclVM != nullptr && pclVM->bEmpileProprieteDefautDINO(pclObjet, this, nullptr, pclErreur);
      gpclServicesValeur->vLibereReference(111, pclObjet, pclVM);
      if (!b) return 0;
    } else if ((w & CTypeCommun::kMASQUE_NULL) == 138) {
      // Same order as for an object: take the pointer, empty the slot, push, release. A field that
      // vbValide refuses is not read, yet its reference is still released.
      void* pChamp = pGetPointeur();
      __Vide();
      const bool b = pChamp != nullptr && gpclServicesValeur->vbValide(138, pChamp) &&
                     gpclServicesValeur->vbEmpileChamp(pChamp, this, pclVM, pclErreur);
      if (pChamp != nullptr) gpclServicesValeur->vLibereReference(138, pChamp, pclVM);
      if (!b) return 0;
    } else if ((w & CTypeCommun::kMASQUE_NULL) == kTYPE_MULTI_TYPE && (nOptions & kPREPARE_GARDE_MULTI_TYPE) == 0) {
      EmpileValeurMultiType(pclVM);
    } else {
      return eResultat;
    }
    eResultat = 2;
  }
}

// Takes a single step, unlike ePrepareValeur, so the slot may still hold an instance, a type 111
// object or a field afterwards. pclType only guides the choice within a multi-type value, and
// nOptions only reaches an object's vbEmpile.
bool CSLevel::bPrepareObjetOuValeur(CVM* pclVM, CXError* pclErreur, int nOptions, const CTypeCommun* pclType) {
  if (wGetTypeMasque() == kTYPE_MULTI_TYPE) {
    if (pclType != nullptr) {
      EmpileValeurMultiTypeParType(*pclType, pclVM);
    } else {
      EmpileValeurMultiType(pclVM);
    }
    return true;
  }
  if (wGetType() != kTYPE_OBJET) return true;
  auto* pcl = static_cast<CGeneriqueObjet*>(pGetPointeur());
  __Vide();
  const bool b = pcl != nullptr && pcl->vbEmpile(this, pclVM, pclErreur, nOptions);
  if (pcl != nullptr) pcl->vRelease();
  return b;
}

// Replaces a type 111 object by the variant value it stands for, if it has one. Other kinds, a
// null object and one that vbObjetDINOValide refuses are left as they are and count as success.
bool CSLevel::bPrepareObjetAny(CVM* pclVM, CXError* pclErreur) {
  if (wGetTypeMasque() != 111) return true;
  void* pObjet = pGetPointeur();
  if (pObjet == nullptr || !gpclServicesValeur->vbObjetDINOValide(pObjet)) return true;
  // The value is first pushed into a separate slot, so this one is touched only on success. Result
  // 0 means there is nothing to replace, 1 that a value was pushed, and anything else is a
  // failure.
  CSLevel clValeur;
  const int e = gpclServicesValeur->veEmpileVariant(pObjet, &clValeur, pclVM, pclErreur);
  if (e == 0) return true;
  if (e != 1) {
    clValeur.PurgeEtVide(pclVM);
    return false;
  }
  // The old object has to be purged before Take writes over the pointer to it.
  PurgeEtVide(pclVM);
  Take(&clValeur);
  return true;
}

// ---- Reading --------------------------------------------------------------------------------------

bool CSLevel::bGetIntDirect(int& nValeur, int nOptions, CXError* pclErreur) {
  const u16 w = wGetTypeMasque();
  // Type 8 is read as it stands. Type 14 is too when kENTIER_UIX_DIRECT is set; without that
  // option it goes through the conversion and its overflow result.
  if (w == 8 || (w == 14 && (nOptions & kENTIER_UIX_DIRECT) != 0)) {
    nValeur = Lit<i32>();
    return true;
  }
  i32 n = 0;
  // Results below 100 count as converted, 100 and above as refused. No error object is passed,
  // because the refusal is reported below with this method's own place code.
  if (CVM::s_nConvertirDepassement(m_abyValeur, m_clType, &n, CTypeCommun::TypeI4, 0, nullptr, nullptr, nullptr) <
      100) {
    nValeur = n;
    return true;
  }
  // Tried only after the conversion has refused: an untyped slot then gives kENTIER_ABSENT and
  // true. The caller that sets this option must test for that value.
  if ((nOptions & kENTIER_VIDE_ACCEPTE) != 0 && wGetType() == 0) {
    nValeur = static_cast<int>(kENTIER_ABSENT);
    return true;
  }
  CConversionInvalide(m_clType, CTypeCommun::TypeI4).RemplitErreur(pclErreur, kLIEU_ENTIER);
  return false;
}

// Gives exactly 0 or 1: a stored 5 comes out as 1. A slot that is not type 1 is prepared first, so
// an object in it is replaced by its value even if the conversion then fails.
bool CSLevel::bGetBool(u32& bValeur, CVM* pclVM, CXError* pclErreur) {
  if (wGetTypeMasque() == 1) {
    bValeur = Lit<u32>() != 0 ? 1u : 0u;
    return true;
  }
  if (ePrepareValeur(0, pclVM, pclErreur) == 0) return false;
  alignas(8) unsigned char aby[40] = {};
  // The same limit as elsewhere, written the other way round: 99 still passes and 100 is refused.
  if (nConversionDepassementEx(pbyGetValeur(), wGetType(), aby, 1, 0) > 99) {
    CConversionInvalide(wGetTypeMasque(), u16{1}).RemplitErreur(pclErreur, EUEL{kLIEU_BOOLEEN});
    return false;
  }
  u32 n = 0;
  std::memcpy(&n, aby, sizeof n);
  bValeur = n != 0 ? 1u : 0u;
  return true;
}

// Returns 0 when the string was read, 1 when the conversion of a type 19 string failed and 2 when
// the slot holds no string. Only the last case fills pclErreur. clValeur is unchanged on both
// failures.
int CSLevel::eGetStringAU(CXYString<wchar_t>& clValeur, CXError* pclErreur) {
  const u16 w = wGetTypeMasque();
  if (w == 16) {
    clValeur = *reinterpret_cast<const CXYString<wchar_t>*>(m_abyValeur);
    return 0;
  }
  if (w == 19) {
    const auto* psz = static_cast<const char*>(pGetPointeur());
    CXYString<wchar_t> cl;
    // The conversion always reads type 19 as code page 1252, whereas ConversionUnicode uses the
    // current code page. A null pointer skips it and gives an empty string.
    if (psz != nullptr && cl.__nConversion(psz, static_cast<int>(strblock::Header(psz)->nLength), 0,
                                           static_cast<int>(kCODE_PAGE_1252), 0, nullptr) != 0) {
      return 1;
    }
    clValeur = std::move(cl);
    return 0;
  }
  CConversionInvalide(m_clType, CTypeCommun::TypeDSTRW).RemplitErreur(pclErreur, kLIEU_CHAINE_AU);
  return 2;
}

// The record returned lives inside the slot, so it is neither freed by the caller nor usable once
// the slot is changed or gone. The string is not converted; the record's type says whether it is
// 16 or 19.
CSLevel::STChaineAU* CSLevel::pstGetStringAU(CXError* pclErreur) {
  const u16 w = wGetTypeMasque();
  if (w != 16 && w != 19) {
    CConversionInvalide(m_clType, CTypeCommun::TypeDSTRA).RemplitErreur(pclErreur, kLIEU_CHAINE_STRUCT);
    return nullptr;
  }
  // The record lies over the value area: the string pointer stays where it
  // is, the descriptor (which owns nothing) is written after it.
  static_assert(sizeof(STChaineAU) <= kTAILLE_VALEUR);
  // The pointer must be read before the record is built over the same bytes. The type is taken
  // from wGetType, so a null flag is kept in it.
  void* p = pGetPointeur();
  auto* pst = ::new (static_cast<void*>(m_abyValeur)) STChaineAU{p, CTypeCommun(m_clType.wGetType())};
  return pst;
}

// Unlike eGetStringAU, this accepts any kind that the conversion can turn into type 16, with the
// caller's options. The slot keeps its value, and clValeur is not written when the conversion is
// refused.
bool CSLevel::bGetStringConversion(CXYString<wchar_t>& clValeur, int nOptions, const STOCAW* pstOptions,
                                   CXError* pclErreur) {
  if (wGetTypeMasque() == 16) {
    clValeur = *reinterpret_cast<const CXYString<wchar_t>*>(m_abyValeur);
    return true;
  }
  void* p = nullptr;
  if (CVM::s_nConvertirDepassement(m_abyValeur, m_clType, &p, CTypeCommun::TypeDSTRW,
                                   static_cast<unsigned int>(nOptions), pstOptions, nullptr, nullptr) >= 100) {
    CConversionInvalide(m_clType, CTypeCommun::TypeDSTRW).RemplitErreur(pclErreur, kLIEU_CHAINE_CONVERSION);
    return false;
  }
  // The conversion's reference passes to the string.
  clValeur = *reinterpret_cast<const CXYString<wchar_t>*>(&p);
  strblock::Libere(p);
  return true;
}

bool CSLevel::bGetValeurAny(CAny& clValeur, int nOptions, CVM* pclVM, CXError* pclErreur) {
  // The slot is changed here: what the CAny receives is the value behind an object or field, and
  // that value stays in the slot.
  if (ePrepareValeur(0, pclVM, pclErreur) == 0) return false;
  int e = 0;
  if (wGetTypeMasque() == 138) {
    e = __eGetValeurChamp(clValeur, nOptions, pclVM, pclErreur);
  } else {
    e = CMemoireKL::eConvToAny(m_abyValeur, m_clType, clValeur, nOptions | CMemoireKL::kANY_NIVEAU, pclErreur);
  }
  if (e == CMemoireKL::ECA_FAIT) return true;
  // Only a type that cannot be converted gets this message, with the type's name in it. Other
  // failures leave pclErreur as the called code left it.
  if (e == CMemoireKL::ECA_NON_CONVERTI && pclErreur != nullptr) {
    CTString clNom;
    RemplitNomTypeKL(&clNom, m_clType, m_abyValeur, LANGUE_AUCUNE, NCAU_AUCUN);
    pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_NON_CONVERTIBLE, clNom.pszGet());
  }
  return false;
}

// Reads a field's value through a temporary slot, so this slot still holds the field afterwards.
// The temporary is purged on success and failure alike.
int CSLevel::__eGetValeurChamp(CAny& clValeur, int nOptions, CVM* pclVM, CXError* pclErreur) {
  if (pclVM == nullptr) return CMemoireKL::ECA_NON_CONVERTI;
  void* pChamp = pGetPointeur();
  if (pChamp == nullptr || !gpclServicesValeur->vbValide(138, pChamp)) return CMemoireKL::ECA_ECHEC;
  CSLevel clTemp;
  int e = CMemoireKL::ECA_ECHEC;
  if (gpclServicesValeur->vbEmpileChamp(pChamp, &clTemp, pclVM, pclErreur)) {
    e = CMemoireKL::eConvToAny(clTemp.m_abyValeur, clTemp.m_clType, clValeur, nOptions | CMemoireKL::kANY_NIVEAU,
                               pclErreur);
  }
  clTemp.PurgeEtVide(pclVM);
  return e;
}

// ---- Converting in place ---------------------------------------------------------------------------

bool CSLevel::bConvertit(u16 wType, CVM* pclVM, CXError* pclErreur) {
  if (wGetType() == kTYPE_OBJET) {
    auto* pcl = static_cast<CGeneriqueObjet*>(pGetPointeur());
    __Vide();
    const bool b = pcl != nullptr && pcl->vbEmpile(this, pclVM, pclErreur, 0);
    if (pcl != nullptr) pcl->vRelease();
    if (!b) return false;
    if (wGetTypeMasque() == wType) return true;
  }
  // The result is built aside: a refused conversion leaves the slot's value intact, and the old
  // value can still be read while the new one is made.
  alignas(8) unsigned char abyResultat[kTAILLE_VALEUR] = {};
  if (CVM::s_nConvertirDepassement(m_abyValeur, m_clType, abyResultat, CTypeCommun(wType), 1, nullptr, pclVM,
                                   pclErreur) >= 100) {
    return false;
  }
  // The null flag must be read before the type is replaced. The old value is then purged if owned,
  // and only after that overwritten. A null slot of type 8 converted to 16 thus ends as type 16
  // with the null flag, owned according to the default for 16.
  const bool bNull = m_clType.bNull();
  if (bProprietaire()) Purge(pclVM);
  std::memcpy(m_abyValeur, abyResultat, sizeof m_abyValeur);
  SetTypeSimple(static_cast<u16>(wType | (bNull ? CTypeCommun::kFLAG_NULL : 0)),
                CTypeCommun::s_nGetProprietaireDefaut(wType) != 0);
  return true;
}

// Turns a type 19 string into type 16 with the current code page; other kinds are left alone. The
// null flag is carried over to the new type.
void CSLevel::ConversionUnicode() {
  if (wGetTypeMasque() != 19) return;
  const auto* psz = static_cast<const char*>(pGetPointeur());
  CXYString<wchar_t> cl;
  if (psz != nullptr) {
    cl.__nConversion(psz, static_cast<int>(strblock::Header(psz)->nLength), 0, static_cast<int>(kCodePageCourant), 0,
                     nullptr);
  }
  const u16 wNull = static_cast<u16>(wGetType() & CTypeCommun::kFLAG_NULL);
  // The old block can go only now, since the conversion above read from it.
  strblock::Libere(pGetPointeur());
  void* p = cl.pszGetBuffer();
  // The slot needs a reference of its own, because cl gives up its reference when the method ends.
  strblock::Partage(p);
  SetTypeSimple(static_cast<u16>(16 | wNull), true);
  SetPointeur(p);
}

// Returns 0 with n set, 1 with s set, or -1. It works on a copy because preparing would replace
// the contents of this slot.
int CSLevel::eGetIntString(int& n, CXYString<wchar_t>& s, CVM* pclVM, CXError* pclErreur) const {
  CSLevel cl;
  cl.Copie(this);
  int e = -1;
  if (cl.ePrepareValeur(0, pclVM, pclErreur) != 0) {
    const u16 w = cl.wGetTypeMasque();
    if (w == 8) {
      n = cl.Lit<i32>();
      e = 0;
    } else if (w == 16 || w == 19) {
      e = cl.eGetStringAU(s, pclErreur) == 0 ? 1 : -1;
    } else if (cl.bGetStringConversion(s, 0, nullptr, nullptr)) {
      e = 1;
    } else if (cl.bGetIntDirect(n, 0, pclErreur)) {
      e = 0;
    }
  }
  cl.PurgeEtVide(pclVM);
  return e;
}

void CSLevel::ConversionAnsi(const STOCAW* pstOptions) {
  if (wGetTypeMasque() != 16) return;
  const auto* psz = static_cast<const wchar_t*>(pGetPointeur());
  CXYString<char> cl;
  // Code page 0, or no options at all, means the current code page.
  const unsigned int nCodePage = pstOptions != nullptr ? pstOptions->nCodePage : 0;
  if (psz != nullptr) {
    // nLength counts bytes, so it is divided to get characters: with a two-byte wchar_t, 10 bytes
    // are 5 characters.
    cl.__nConversion(psz, static_cast<int>(strblock::Header(psz)->nLength / sizeof(wchar_t)), 0,
                     static_cast<int>(nCodePage != 0 ? nCodePage : kCodePageCourant), 0, nullptr);
  }
  const u16 wNull = static_cast<u16>(wGetType() & CTypeCommun::kFLAG_NULL);
  // Same order as in ConversionUnicode: convert, release the old block, then take a reference for
  // the slot before cl ends.
  strblock::Libere(pGetPointeur());
  void* p = cl.pszGetBuffer();
  strblock::Partage(p);
  SetTypeSimple(static_cast<u16>(19 | wNull), true);
  SetPointeur(p);
}

// ---- The objects a slot holds ---------------------------------------------------------------------

namespace {

// Pairs a pointer with a status: 0 when the slot is of the right kind, 1 when it is another kind,
// 2 when an object reference could not supply the object. A slot of type 8 gives 1, a null object
// reference gives 2.
template <typename T>
STObjetDerriere<T> stObjet(int nStatut, T* p) {
  STObjetDerriere<T> st;
  st.nStatut = nStatut;
  st.pclObjet = p;
  return st;
}

}  // namespace

STObjetDerriere<CObjetDINO> CSLevel::pclAsCObjetDINO(CVM* pclVM, CXError* pclErreur) {
  if (wGetType() == kTYPE_OBJET) {
    auto* pcl = static_cast<CGeneriqueObjet*>(pGetPointeur());
    CObjetDINO* p = pcl != nullptr ? pcl->vpclAsCObjetDINO(pclVM, pclErreur) : nullptr;
    return stObjet(p != nullptr ? 0 : 2, p);
  }
  // The pointer is lent, with no reference added, and may be null even though the status is 0.
  // Callers have to test both. The two methods that follow work the same way for their kinds.
  if (wGetTypeMasque() == 111) return stObjet(0, static_cast<CObjetDINO*>(pGetPointeur()));
  return stObjet<CObjetDINO>(1, nullptr);
}

STObjetDerriere<CObjetConteneur> CSLevel::pclAsCConteneurBase(CVM* pclVM, CXError* pclErreur) {
  if (wGetType() == kTYPE_OBJET) {
    auto* pcl = static_cast<CGeneriqueObjet*>(pGetPointeur());
    CObjetConteneur* p = pcl != nullptr ? pcl->vpclGetConteneurBase(pclVM, pclErreur) : nullptr;
    return stObjet(p != nullptr ? 0 : 2, p);
  }
  if (wGetTypeMasque() == 113) return stObjet(0, static_cast<CObjetConteneur*>(pGetPointeur()));
  return stObjet<CObjetConteneur>(1, nullptr);
}

STObjetDerriere<CObjetTableau> CSLevel::pclAsCObjetTableau(CVM* pclVM, CXError* pclErreur) {
  if (wGetType() == kTYPE_OBJET) {
    auto* pcl = static_cast<CGeneriqueObjet*>(pGetPointeur());
    // Only the pointer of the inner answer is used; the status is worked out again from it.
    CObjetTableau* p = pcl != nullptr ? pcl->vpclGetTableau(pclVM, pclErreur).pclObjet : nullptr;
    return stObjet(p != nullptr ? 0 : 2, p);
  }
  if (wGetTypeMasque() == CTypeCommun::kTYPE_TABLEAU_DYN) {
    return stObjet(0, static_cast<CObjetTableau*>(pGetPointeur()));
  }
  return stObjet<CObjetTableau>(1, nullptr);
}

// Differs from pclAsCObjetDINO in that a reference is added for the caller on a directly held
// object, and in that other kinds give a plain null without a status.
CObjetDINO* CSLevel::pclGetObjetDINO(CVM* pclVM, CXError* pclErreur) {
  if (wGetType() == kTYPE_OBJET) {
    auto* pcl = static_cast<CGeneriqueObjet*>(pGetPointeur());
    return pcl != nullptr ? pcl->vpclGetObjetDINO(pclVM, pclErreur) : nullptr;
  }
  if (wGetTypeMasque() != 111) return nullptr;
  void* p = pGetPointeur();
  if (p != nullptr) gpclServicesValeur->vAjouteReference(111, p);
  return static_cast<CObjetDINO*>(p);
}

// Returns 1 when the request was answered, which includes a null slot giving a null interface, and
// 0 otherwise. A slot that is neither an object reference, null nor type 138 leaves *ppiObjet
// untouched.
int CSLevel::eGetObjetAPCode(IObjetAPCode** ppiObjet, CVM* pclVM, CXError* pclErreur) {
  if (wGetType() == kTYPE_OBJET) {
    auto* pcl = static_cast<CGeneriqueObjet*>(pGetPointeur());
    return pcl != nullptr ? pcl->veGetObjetAPCode(ppiObjet, pclVM, pclErreur) : 0;
  }
  // Stores a reference that is already counted and releases the one it replaces, so *ppiObjet must
  // hold null or a valid interface on entry. Without a destination the new reference is released
  // at once, or it would leak.
  const auto Remplace = [ppiObjet](IObjetAPCode* pi) {
    if (ppiObjet == nullptr) {
      if (pi != nullptr) pi->vRelease();
      return;
    }
    IObjetAPCode* piAncien = *ppiObjet;
    *ppiObjet = pi;
    if (piAncien != nullptr) piAncien->vRelease();
  };
  if (m_clType.bNull()) {
    Remplace(nullptr);
    return 1;
  }
  if (wGetTypeMasque() != 138) return 0;
  IObjetAPCode* pi = gpclServicesValeur->vpiGetObjetAPCodeChamp(pGetPointeur());
  Remplace(pi);
  return pi != nullptr ? 1 : 0;
}

// True does not mean that there is an object: a null slot, or a type 138 slot with a null pointer,
// gives true and a null pclObjet. A field taken directly from the slot gets an added reference for
// the caller.
bool CSLevel::bGetObjetIHM(CAccesObjetIHM*& pclObjet) {
  pclObjet = nullptr;
  if (wGetType() == kTYPE_OBJET) {
    auto* pcl = static_cast<CGeneriqueObjet*>(pGetPointeur());
    return pcl != nullptr && pcl->vbGetObjetIHM(pclObjet);
  }
  if (m_clType.bNull()) return true;
  if (wGetTypeMasque() != 138) return false;
  void* p = pGetPointeur();
  if (p != nullptr) gpclServicesValeur->vAjouteReference(138, p);
  pclObjet = static_cast<CAccesObjetIHM*>(p);
  return true;
}

// For a type 61 slot the caller receives a reference of its own to release; kinds without a
// procedure give null and no error.
CObjetProcedure* CSLevel::pclCreeProcedure(CVM* pclVM, CXError* pclErreur) {
  if (wGetType() == kTYPE_OBJET) {
    auto* pcl = static_cast<CGeneriqueObjet*>(pGetPointeur());
    return pcl != nullptr ? pcl->vpclCreeProcedure(pclVM, pclErreur) : nullptr;
  }
  if (wGetTypeMasque() != 61) return nullptr;
  void* p = pGetPointeur();
  if (p != nullptr) gpclServicesValeur->vAjouteReference(61, p);
  return static_cast<CObjetProcedure*>(p);
}

// Answers for a type 109 value held directly; an object reference is not followed here.
void* CSLevel::piGetIObjetCollection() {
  if (wGetTypeMasque() != 109 || pGetPointeur() == nullptr) return nullptr;
  return gpclServicesValeur->vpiGetIObjetCollection(pGetPointeur());
}

IObjetBase* CSLevel::piGetIObjetBase(CVM* pclVM, CXError* pclErreur) {
  if (wGetType() == kTYPE_OBJET) {
    auto* pcl = static_cast<CGeneriqueObjet*>(pGetPointeur());
    return pcl != nullptr ? pcl->vpiGetIObjetBase(pclVM, pclErreur) : nullptr;
  }
  return gpclServicesValeur->vpiGetObjetBaseMemoire(m_abyValeur, m_clType);
}

// Either way the caller gets one reference to release: an added one on the object already there,
// or the first one on an object made for the value in the slot.
CGeneriqueObjet* CSLevel::pclCreeObjet() {
  if (wGetType() == kTYPE_OBJET) {
    auto* pcl = static_cast<CGeneriqueObjet*>(pGetPointeur());
    if (pcl != nullptr) pcl->vAddRef();
    return pcl;
  }
  return gpclServicesValeur->vpclCreeObjetMemoire(m_abyValeur, m_clType);
}

// Gives the instance and its state without adding a reference for a type 37 slot. A null slot of
// another kind gives 1 with a null pclInstance, and kinds without an instance give 0.
int CSLevel::eGetInstance(CInstanceClasse*& pclInstance, CVM* pclVM, CXError* pclErreur) {
  pclInstance = nullptr;
  if (wGetType() == kTYPE_OBJET) {
    auto* pcl = static_cast<CGeneriqueObjet*>(pGetPointeur());
    return pcl != nullptr ? pcl->veGetInstance(pclInstance, pclVM, pclErreur) : 0;
  }
  if (wGetTypeMasque() == 37) {
    pclInstance = static_cast<CInstanceClasse*>(pGetPointeur());
    return CInstanceClasse::s_eGetEtat(pclInstance);
  }
  return m_clType.bNull() ? 1 : 0;
}

// Sets up clInstance to work on what the slot holds. Static structures need their storage and
// description, since the storage alone does not describe its members.
bool CSLevel::bCreeInstance(CManipuleInstance& clInstance, CVM* pclVM, CXError* pclErreur, const wchar_t* pszNom) {
  const u16 w = wGetTypeMasque();
  if (wGetType() == kTYPE_OBJET) {
    auto* pcl = static_cast<CGeneriqueObjet*>(pGetPointeur());
    return pcl != nullptr && pcl->vbCreeInstance(clInstance, pclVM, pclErreur);
  }
  switch (w) {
    case 36:
      clInstance.SetInstanceStructureStatique(pGetPointeur(), m_clType.pclGetTypeStructure());
      return true;
    case 37: case CTypeCommun::kTYPE_STRUCTURE_DYN: {
      void* p = pGetPointeur();
      if (p == nullptr) {
        // Word 1 set: an object existed and was freed.
        const bool bLibere = Lit<u64>(kOFFSET_MOT1) != 0;
        CVM::s_RemplitErreurObjetDynamique(pclErreur, bLibere ? ERR_VM_OBJET_LIBERE : ERR_VM_OBJET_NON_ALLOUE, pszNom);
        if (pclErreur != nullptr) {
          pclErreur->AddDebugMessageNoFormat(w == 37 ? L"Classe:CreeInstance" : L"Structure:CreeInstance");
        }
        return false;
      }
      if (w == 37) {
        // For a live class instance word 1 has another use: it holds the CKLManipClass pointer
        // that goes with the instance. The dynamic structure below needs only its own pointer.
        clInstance._SetInstanceClasse(static_cast<CInstanceClasse*>(p), Lit<CKLManipClass*>(kOFFSET_MOT1),
                                      CManipuleInstance::kREFERENCE_FORTE);
      } else {
        clInstance.SetObjetStructureDynamique(static_cast<CObjetStructureDynamique*>(p));
      }
      return true;
    }
    case 111:
      return gpclServicesValeur->vbCreeInstanceDINO(clInstance, pGetPointeur(), pclVM, pclErreur);
    default:
      // The message takes a name as argument, so a missing one is replaced by an empty string.
      if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_INSTANCE, pszNom != nullptr ? pszNom : L"");
      return false;
  }
}

}  // namespace vj

// Controls designated by a slot or by a name, and the conversions of a slot
// that take a control or a value object as it stands (without reading its
// value) for a native receiver.
//
// Lookups answer 0 found (the holder holds the control, one reference),
// 1 not found, 2 the control may not be reached from this thread (a thread
// that may not touch the user interface: every lookup that would succeed
// answers 2), 3 error (the machine's error filled). A holder releases what
// it held when it is given another control.
//
// Names: trailing blanks are dropped; an empty name designates the object
// whose code runs (or the machine's element); "Element.Control" designates
// a control inside an element found under the run's origin object.
#include <string>

#include "include/IObjetAPCode.h"
#include "include/IInterfaceObjetBase.h"
#include "include/IObjetDessinAPCode.h"
#include "include/IObjetFenetreAPCode.h"
#include "util/strings/StrBlock.h"
#include "vm/module/ErrorDef0.h"
#include "util/strings/CTString.h"
#include "util/strings/CXYString.h"
#include "vm/Source/CVM.h"
#include "vm/Source/ConstruitErreur.h"
#include "vm/Source/VMstack.h"
#include "vm/objects/CAccesObjetIHM.h"
#include "vm/objects/CGeneriqueObjet.h"
#include "vm/objects/CKLVariable.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/startup/CThread.h"
#include "vm/types/CTypeCommun.h"

namespace vj {

// Name lookups run in layers: eGetChamp takes a text from a slot, __eRechercheChampEx tries the
// plain lookup and then the extended one, and __eRechercheChamp consults the cache before
// __piGetObjetInterne walks the dotted name. Conversions start in __eConvDirectCGeneriqueObjet,
// which offers the object's control to __eConvDirectChamp, then deals with the object itself by
// target type. The converters of a control leave the slot untouched when they answer
// CONVNIVEAU_NON_TRAITE, and the caller relies on this to go on with the same object. References
// are counted by hand, so each exit must either hand over or release what it obtained.
extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

constexpr u16 kTYPE_IOBJACODE = 57;
constexpr u16 kTYPE_CHAMP = 138;
constexpr u16 kTYPE_OBJET_BASE = 108;
constexpr u16 kTYPE_INTERFACE = 124;
constexpr u16 kTYPE_DSTRW = 16;
// Compared with the whole of nNatif, not only with its upper half as for kTYPE_INTERFACE.
constexpr unsigned int kNATIF_OBJET_BASE = 0xC0084;
constexpr int kGENRE_VARIABLE = 1;
constexpr int kGENRE_OBJET_12 = 12;
// Makes an empty name designate m_piObjetElement instead of m_piObjetAPCode.
constexpr unsigned int kOPTION_ELEMENT = 0x1;
// Lets eGetChamp answer 1 for an empty name that finds nothing; the holder is then left as it was.
constexpr unsigned int kOPTION_VIDE_TOLERE = 0x2;

// Gives the holder a control (the holder's previous one released).
void Donne(IObjetAPCode*& piHolder, IObjetAPCode* pi) {
  // The reference on pi is taken over, not added. The old control is released last, so the holder
  // already shows the new one if that release runs other code, and giving the same control again
  // works.
  IObjetAPCode* piAncien = piHolder;
  piHolder = pi;
  if (piAncien != nullptr) piAncien->vRelease();
}

// Only the space character is dropped, and only at the end: "Nom  " gives "Nom", a text of spaces
// gives an empty one. Null counts as empty.
std::wstring sSansBlancFinal(const wchar_t* psz) {
  std::wstring s(psz != nullptr ? psz : L"");
  while (!s.empty() && s.back() == L' ') s.pop_back();
  return s;
}

}  // namespace

// A machine with no thread attached is allowed.
bool CVM::__bAutoriseIHM() const { return m_pclThread == nullptr || m_pclThread->m_bAutoriseIHM; }

// Walks the name one part at a time by recursion: "A.B.C" looks for A under the parent, B under A,
// then C under B. The result carries a reference that the caller must release or hand over.
// bParentSeulement bears on the last part alone; the parts before it need no machine.
IObjetAPCode* CVM::__piGetObjetInterne(const wchar_t* pszNom, IObjetAPCode* piParent, bool bParentSeulement) {
  // A run without an origin object arrives here with a null parent, which simply means not found.
  if (piParent == nullptr || pszNom == nullptr) return nullptr;
  const std::wstring sNom(pszNom);
  const std::size_t nPoint = sNom.find(L'.');
  if (nPoint != std::wstring::npos) {
    IObjetAPCode* piIntermediaire = CAccesObjetIHM::s_piGetChamp(piParent, sNom.substr(0, nPoint).c_str(), 1);
    if (piIntermediaire == nullptr) return nullptr;
    IObjetAPCode* pi = __piGetObjetInterne(sNom.c_str() + nPoint + 1, piIntermediaire, bParentSeulement);
    // The intermediate element is needed only while the rest of the name is searched under it.
    piIntermediaire->vRelease();
    return pi;
  }
  IObjetAPCode* pi = CAccesObjetIHM::s_piGetChamp(piParent, sNom.c_str(), 1);
  if (pi == nullptr || !bParentSeulement) return pi;
  // The last part must run code of its own (it has its own machine).
  if (pi->vpiGetVM() != nullptr) return pi;
  // A control that is found but refused still carries the reference from the search.
  pi->vRelease();
  return nullptr;
}

// The holder changes on answer 0, and on the answer 2 that follows a full search, where it is
// emptied. On the other exits it keeps its previous control, so callers must go by the answer and
// not by the holder.
int CVM::__eRechercheChamp(IObjetAPCode*& piHolder, const wchar_t* pszNom, bool bElement, bool bParentSeulement,
                           bool bCache) {
  // 1.
  const std::wstring sNom = sSansBlancFinal(pszNom);
  // 2.
  if (sNom.empty()) {
    IObjetAPCode* pi = bElement ? m_piObjetElement : m_piObjetAPCode;
    // Tested before the thread's right: a missing object answers 1 even from a thread that may not
    // touch the interface.
    if (pi == nullptr) return 1;
    if (!__bAutoriseIHM()) return 2;
    // The machine keeps its own reference, so the holder needs another. It is taken before Donne,
    // which may release the same object.
    pi->vAddRef();
    Donne(piHolder, pi);
    return 0;
  }
  // 3. The machine's cache of simple names under the run's origin object.
  const std::size_t nPoint = sNom.find(L'.');
  // The cache is keyed by name and origin object alone. A search limited to controls with their
  // own machine must bypass it, since a hit would skip that test.
  const bool bCacheNom = bCache && !bParentSeulement && nPoint == std::wstring::npos;
  if (bCacheNom) {
    if (IObjetAPCode* piCache = __piCacheChercheObjet(sNom.c_str(), m_piObjetAPCodeOrigine)) {
      // A dead control is no answer: its reference is dropped and the full search below runs.
      if (!piCache->vbVivant()) {
        piCache->vRelease();
      } else if (!__bAutoriseIHM()) {
        piCache->vRelease();
        return 2;
      } else {
        // The reference given by the cache moves to the holder, so there is no release on this
        // path.
        Donne(piHolder, piCache);
        return 0;
      }
    }
  }
  // 4.
  IObjetAPCode* pi = nullptr;
  if (nPoint != std::wstring::npos) {
    // The first part must exist under the origin object; the rest, which may itself hold dots, is
    // searched inside it.
    IObjetAPCode* piElement = CAccesObjetIHM::s_piGetChamp(m_piObjetAPCodeOrigine, sNom.substr(0, nPoint).c_str(), 1);
    if (piElement == nullptr) return 1;
    pi = __piGetObjetInterne(sNom.c_str() + nPoint + 1, piElement, bParentSeulement);
    piElement->vRelease();
  } else {
    pi = __piGetObjetInterne(sNom.c_str(), m_piObjetAPCodeOrigine, bParentSeulement);
  }
  // 5.
  if (pi == nullptr) return 1;
  // Tested after the search, so that a name that does not exist answers 1 and only a control
  // really found answers 2.
  if (!__bAutoriseIHM()) {
    pi->vRelease();
    Donne(piHolder, nullptr);
    return 2;
  }
  // Stored under the key that step 3 reads: the trimmed name and the origin object.
  if (bCacheNom) __CacheAjouteObjet(pi, sNom.c_str(), m_piObjetAPCodeOrigine);
  Donne(piHolder, pi);
  return 0;
}

// Unlike __eRechercheChamp, this tests the thread's right first: from a thread that may not touch
// the interface, even an unknown name answers 2. That also keeps the extended search from running
// there.
int CVM::__eRechercheChampEx(IObjetAPCode*& piHolder, const wchar_t* pszNom, bool bElement) {
  // 1.
  if (!__bAutoriseIHM()) return 2;
  // 2.
  const int e = __eRechercheChamp(piHolder, pszNom, bElement, false, true);
  // Only "not found" leads to the extended search; a control found, a refusal or an error is
  // final.
  if (e != 1) return e;
  // 3. The extended search of elements.
  CGeneriqueObjet* pclObjet = nullptr;
  if (!__bChercheElementEtendu(pszNom, pclObjet, 2)) return 3;
  if (pclObjet == nullptr) return 1;
  IObjetAPCode* pi = pclObjet->vpiGetObjetAPCode(this, &m_clErreur);
  // Released before the test below, so both exits are covered; the control has its own reference.
  pclObjet->vRelease();
  // An element was found but gives no control: this is an error, not an unknown name.
  if (pi == nullptr) return 3;
  Donne(piHolder, pi);
  return 0;
}

// The answers differ from those of the lookups: 1 the control is in the holder (or an empty name
// was tolerated), 0 the slot designates no control, 2 failure. Forms are tried from the most
// direct to the least: control, object, then text.
int CVM::eGetChamp(CSLevel* pclNiveau, IObjetAPCode*& piHolder, unsigned int nOption) {
  const u16 w = pclNiveau->wGetTypeMasque();
  // 1. A control value.
  if (w == kTYPE_CHAMP) {
    IObjetAPCode* pi = nullptr;
    const int e = pclNiveau->eGetObjetAPCode(&pi, this, &m_clErreur);
    // No control but the answer 1 means the slot designates none; any other answer is a failure.
    if (pi == nullptr) return e == 1 ? 0 : 2;
    Donne(piHolder, pi);
    return 1;
  }
  // 2. A multi-type value: its object form when that object is a control,
  // else its text form.
  CSLevel* pclTexte = pclNiveau;
  if (w == CSLevel::kTYPE_MULTI_TYPE) {
    STChercheMultiType tabCherche[1] = {{CSLevel::kTYPE_OBJET, nullptr}};
    const CSLevel* pclObjetMT = pclNiveau->GetValeurMultiType(tabCherche, 1);
    if (tabCherche[0].pclTrouve != nullptr && pclObjetMT != nullptr && pclObjetMT->wGetType() == CSLevel::kTYPE_OBJET) {
      auto* pclObjet = static_cast<CGeneriqueObjet*>(pclObjetMT->pGetPointeur());
      IObjetAPCode* pi = pclObjet != nullptr ? pclObjet->vpiGetObjetAPCode(this, &m_clErreur) : nullptr;
      // An object that is not a control is no failure: the text form of the same value is tried
      // next.
      if (pi != nullptr) {
        Donne(piHolder, pi);
        return 1;
      }
    }
    STChercheMultiType tabTexte[2] = {{kTYPE_DSTRW, nullptr}, {19, nullptr}};
    const CSLevel* pclForme = pclNiveau->GetValeurMultiType(tabTexte, 2);
    // Neither a wide nor an 8-bit text: nothing can name a control.
    if (tabTexte[0].pclTrouve == nullptr && tabTexte[1].pclTrouve == nullptr) return 0;
    pclTexte = const_cast<CSLevel*>(pclForme);
  }
  // An object reference whose object is a control.
  if (pclNiveau->wGetType() == CSLevel::kTYPE_OBJET) {
    auto* pclObjet = static_cast<CGeneriqueObjet*>(pclNiveau->pGetPointeur());
    // No error object is passed: an object that is no control goes on to be read as text.
    IObjetAPCode* pi = pclObjet != nullptr ? pclObjet->vpiGetObjetAPCode(this, nullptr) : nullptr;
    if (pi != nullptr) {
      Donne(piHolder, pi);
      return 1;
    }
  }
  // 3. A text names it.
  CXYString<wchar_t> clNom;
  // A slot that cannot be read as text designates no control, which is not an error.
  if (pclTexte->eGetStringAU(clNom, nullptr) != 0) return 0;
  const wchar_t* pszNom = clNom.pszGet() != nullptr ? clNom.pszGet() : L"";
  // 4.
  const int e = __eRechercheChampEx(piHolder, pszNom, (nOption & kOPTION_ELEMENT) != 0);
  if (e == 0) return 1;
  // With a text of two spaces and no running object, the lookup answers 1 and the trimmed name is
  // empty: the result is 1 with no control given, so a caller using this option must test its
  // holder.
  if (e == 1 && (nOption & kOPTION_VIDE_TOLERE) != 0 && sSansBlancFinal(pszNom).empty()) return 1;
  // Here e is 1, 2 or 3, and is handed over with the name as typed, spaces included.
  ConstruitErreur::ChampInconnuOuInaccessible(&m_clErreur, e, pszNom);
  return 2;
}

int CVM::__eConvChampInterfaceObjACode(CSLevel* pclNiveau, IObjetAPCode* piChamp) {
  // Taken before the purge, because the slot may hold the last reference that keeps the control
  // alive. The slot then owns this one.
  piChamp->vAddRef();
  if (pclNiveau->bProprietaire()) pclNiveau->Purge(this);
  pclNiveau->SetTypeSimple(kTYPE_IOBJACODE, true);
  pclNiveau->SetPointeur(piChamp);
  return CONVNIVEAU_OK;
}

namespace {
// Releases the temporary objects of the user-interface component.
template <typename T>
struct STRelache {
  // One reference or null. The holder lets the converters below return at any point without a
  // release of their own.
  T* pi;
  ~STRelache() {
    if (pi != nullptr) pi->vRelease();
  }
};
}  // namespace

int CVM::__eConvChampInterface(CSLevel* pclNiveau, IObjetAPCode* piChamp) {
  STRelache<IObjetFenetreAPCode> stFenetre{piChamp->vpiGetObjetFenetre()};
  IInterfaceObjetBase* pi = stFenetre.pi != nullptr ? stFenetre.pi->vpiGetInterface() : nullptr;
  // Answered before the purge, so the slot still holds its object for the next attempt.
  if (pi == nullptr) return CONVNIVEAU_NON_TRAITE;
  if (pclNiveau->bProprietaire()) pclNiveau->Purge(this);
  pclNiveau->__Vide();
  pclNiveau->SetTypeSimple(44, false);
  pclNiveau->SetPointeur(pi);
  // The slot holds no reference on it.
  pi->vRelease();
  return CONVNIVEAU_OK;
}

// Targets 41, 43 and 45 all come here and all receive type 43, without ownership. The window and
// interface objects serve only to reach the value and are released on return, the interface first.
int CVM::__eConvChampObjet(CSLevel* pclNiveau, IObjetAPCode* piChamp) {
  STRelache<IObjetFenetreAPCode> stFenetre{piChamp->vpiGetObjetFenetre()};
  STRelache<IInterfaceObjetBase> stInterface{stFenetre.pi != nullptr ? stFenetre.pi->vpiGetInterface() : nullptr};
  if (stInterface.pi == nullptr) return CONVNIVEAU_NON_TRAITE;
  IObjetBase* pValeur = stInterface.pi->vpiGetObjetBase();
  if (pclNiveau->bProprietaire()) pclNiveau->Purge(this);
  pclNiveau->__Vide();
  pclNiveau->SetTypeSimple(43, false);
  pclNiveau->SetPointeur(pValeur);
  return CONVNIVEAU_OK;
}

int CVM::__eConvChampHandle(CSLevel* pclNiveau, IObjetAPCode* piChamp) {
  STRelache<IObjetFenetreAPCode> stFenetre{piChamp->vpiGetObjetFenetre()};
  if (stFenetre.pi == nullptr) return CONVNIVEAU_NON_TRAITE;
  // Read before the purge, which may drop the slot's object. The slot is not the owner of the
  // handle, so purging it later will not try to release it.
  HWND__* h = stFenetre.pi->vhGetHandle();
  if (pclNiveau->bProprietaire()) pclNiveau->Purge(this);
  pclNiveau->__Vide();
  pclNiveau->SetTypeSimple(15, false);
  pclNiveau->SetPointeur(h);
  return CONVNIVEAU_OK;
}

int CVM::__eConvChampHDC(CSLevel* pclNiveau, IObjetAPCode* piChamp) {
  // 1.
  STRelache<IObjetDessinAPCode> stDessin{piChamp->vpiGetObjetDessin()};
  // A control that cannot be drawn on is left to other conversions, whereas one that can but has
  // no context is an error, reported with its name.
  if (stDessin.pi == nullptr) return CONVNIVEAU_NON_TRAITE;
  // 2.
  void* hDC = stDessin.pi->vhGetDC();
  if (hDC == nullptr) {
    const wchar_t* pszNom = stDessin.pi->vpszGetNom();
    m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_SANS_CONTEXTE_DESSIN, pszNom != nullptr ? pszNom : L"");
    // The slot has not been purged yet and keeps its object.
    return CONVNIVEAU_ECHEC;
  }
  // 3.
  if (pclNiveau->bProprietaire()) pclNiveau->Purge(this);
  pclNiveau->__Vide();
  pclNiveau->SetTypeSimple(66, false);
  pclNiveau->SetPointeur(hDC);
  return CONVNIVEAU_OK;
}

int CVM::__eConvChampWinName(CSLevel* pclNiveau, IObjetAPCode* piChamp) {
  // Only a window.
  if (piChamp->vnGetOptionNom() != 0 || piChamp->vnGetTypeChamp() != 1) return CONVNIVEAU_NON_TRAITE;
  if (pclNiveau->bProprietaire()) pclNiveau->Purge(this);
  pclNiveau->__Vide();
  CXYString<wchar_t> clNom;
  const wchar_t* pszNom = piChamp->vpszGetNom();
  // A null or empty name leaves clNom empty and the conversion still succeeds.
  if (pszNom != nullptr && pszNom[0] != 0) clNom.nAffecteConversion(pszNom, -1);
  void* p = const_cast<wchar_t*>(clNom.pszGet());
  // Adds a share in the text block for the slot. Without it the block would go with clNom at the
  // end of the function, leaving the slot's pointer dangling.
  strblock::Partage(p);
  pclNiveau->SetTypeSimple(kTYPE_DSTRW, true);
  pclNiveau->SetPointeur(p);
  return CONVNIVEAU_OK;
}

// The target selects the converter, but the slot takes the type that converter writes: targets 39
// and 102 give a wide string (16), target 46 gives type 44. The caller keeps its reference on
// piChamp throughout.
int CVM::__eConvDirectChamp(CSLevel* pclNiveau, IObjetAPCode* piChamp, const CTypeCommun& clCible) {
  switch (clCible.wGetTypeMasque()) {
    case 15: return __eConvChampHandle(pclNiveau, piChamp);
    case 39: case 102: return __eConvChampWinName(pclNiveau, piChamp);
    case 41: case 43: case 45: return __eConvChampObjet(pclNiveau, piChamp);
    case 42: case 44: case 46: return __eConvChampInterface(pclNiveau, piChamp);
    case kTYPE_IOBJACODE: case 123: case 4153:
      return __eConvChampInterfaceObjACode(pclNiveau, piChamp);
    case 66: return __eConvChampHDC(pclNiveau, piChamp);
    default:
      return CONVNIVEAU_NON_TRAITE;
  }
}

// The slot must own a reference on its object. Each exit either leaves that reference in the slot
// or drops it exactly once, through Remplace, a control's converter or the final release.
int CVM::__eConvDirectCGeneriqueObjet(CSLevel* pclNiveau, const CTypeCommun& clCible, unsigned int nNatif) {
  auto* pclObjet = static_cast<CGeneriqueObjet*>(pclNiveau->pGetPointeur());
  if (pclObjet == nullptr) return CONVNIVEAU_NON_TRAITE;
  // The slot's reference on the object is dropped once the slot holds its
  // new value.
  auto Remplace = [&](void* pValeur, u16 wType, bool bProprietaire) {
    // Emptied without a purge, since a purge would drop the object's reference here and the
    // release below would drop it a second time.
    pclNiveau->__Vide();
    pclNiveau->SetTypeSimple(wType, bProprietaire);
    pclNiveau->SetPointeur(pValeur);
    pclObjet->vRelease();
    return CONVNIVEAU_OK;
  };
  // 1. A control.
  IObjetAPCode* piChamp = nullptr;
  const int eChamp = pclObjet->veGetObjetAPCode(&piChamp, this, &m_clErreur);
  // A failure may still come with a control, whose reference must be given back.
  if (eChamp == 2) {
    if (piChamp != nullptr) piChamp->vRelease();
    return CONVNIVEAU_ECHEC;
  }
  // A property is not converted as a control, even when it gives one: its value is read further
  // down.
  if (eChamp == 1 && piChamp != nullptr && !pclObjet->vbPropriete()) {
    // On any answer but CONVNIVEAU_NON_TRAITE or a failure the slot has been purged and pclObjet
    // may be gone. Going on to step 2 is right only because a refused conversion leaves the slot,
    // and so the object, in place.
    const int e = __eConvDirectChamp(pclNiveau, piChamp, clCible);
    piChamp->vRelease();
    if (e != CONVNIVEAU_NON_TRAITE) {
      // The slot was purged by the conversion, which dropped its reference.
      return e;
    }
  } else if (piChamp != nullptr) {
    piChamp->vRelease();
  }
  // 2.
  u16 wCible = clCible.wGetTypeMasque();
  const int eGenre = pclObjet->eGetType();
  switch (wCible) {
    case 132:
      if (nNatif == kNATIF_OBJET_BASE) {
        const u16 wPlein = static_cast<u16>(pclObjet->vwGetFullType(this));
        // The three values share the low byte 0x25 (37) and differ only in their high bits; other
        // combinations go on to the value.
        if (wPlein == 37 || wPlein == 0x1025 || wPlein == 0x4025) {
          IObjetBase* pi = pclObjet->vpiGetIObjetBase(this, &m_clErreur);
          // Nothing has been replaced yet, so the slot keeps its object on this failure.
          if (pi == nullptr) return CONVNIVEAU_ECHEC;
          return Remplace(pi, kTYPE_OBJET_BASE, true);
        }
      }
      break;
    case 34:
      // A variable holding an array: its description (fixed array) or its
      // array object, as the value's first word.
      if (eGenre == kGENRE_VARIABLE && (pclObjet->vwGetFullType(this) & 0xFF) == 34) {
        const void* pTableau = nullptr;
        // The outer test looks at the low byte, this one at the whole type: 0x0022 is exactly 34
        // and uses the type's description, while 0x1022 has the same low byte but high bits set
        // and uses the array object.
        if (static_cast<u16>(pclObjet->vwGetFullType(this)) == 34) {
          const CTypeCommun* pclType = pclObjet->vpclGetTypeVariable();
          pTableau = pclType != nullptr ? pclType->pGetExtra() : nullptr;
        } else {
          const auto st = pclObjet->vpclGetTableau(this, &m_clErreur);
          if (st.nStatut == 2) return CONVNIVEAU_ECHEC;
          pTableau = st.pclObjet;
        }
        return Remplace(const_cast<void*>(pTableau), 0, false);
      }
      break;
    case 89: {
      // A string variable: its variable interface (one reference) and, for a
      // wide one, the address of its storage.
      const u16 wVariable = static_cast<u16>(pclObjet->vwGetFullType(this));
      if (eGenre == kGENRE_VARIABLE && (wVariable == kTYPE_DSTRW || wVariable == 19)) {
        CKLVariable* pclVariable = pclObjet->vpclGetKLVariable(this);
        // Remplace makes the slot owner of the variable and releases pclObjet, so the slot needs a
        // reference of its own. Cases 88 and 100 store the same kind of pointer without ownership
        // and add none.
        if (pclVariable != nullptr) pclVariable->AddRef();
        unsigned char* pbyAdresse = nullptr;
        // Asked before Remplace, which drops the reference on the object that gives the address.
        if (wVariable == kTYPE_DSTRW) pclObjet->vbGetAdresse(pbyAdresse, this, nullptr);
        Remplace(pclVariable, 89, true);
        // Written after Remplace, which empties the slot first. An 8-bit string gets null in this
        // word.
        pclNiveau->Ecrit<void*>(wVariable == kTYPE_DSTRW ? pbyAdresse : nullptr, CSLevel::kOFFSET_MOT1);
        return CONVNIVEAU_OK;
      }
      break;
    }
    case 88:
      return Remplace(pclObjet->vpclGetKLVariable(this), 0, false);
    case 93: case 96:
      // The object itself is the wanted value: the slot and its reference stay as they are. Other
      // kinds of object are read by value below.
      if (eGenre == kGENRE_VARIABLE) return CONVNIVEAU_OK;
      break;
    case 94:
      if (eGenre == kGENRE_VARIABLE || eGenre == kGENRE_OBJET_12) return CONVNIVEAU_OK;
      break;
    case 100:
      return Remplace(pclObjet->vpclGetKLVariable(this), 100, false);
    case 119:
      return CONVNIVEAU_OK;
    case kTYPE_INTERFACE: {
      IInterfaceObjetBase* pi = nullptr;
      // The upper half of nNatif selects the interface: 0xC0084 would ask for 0xC. Success with a
      // null interface is not a failure; the object's value is read instead.
      if (!pclObjet->vbGetInterfaceGenerique(nNatif >> 16, pi, this, &m_clErreur)) return CONVNIVEAU_ECHEC;
      if (pi != nullptr) return Remplace(pi, kTYPE_INTERFACE, true);
      break;
    }
    case 39: case 101: case 102: case 114: case 120:
      // These targets are served by a wide string, so the final comparison must expect 16 and not
      // the type asked for.
      wCible = kTYPE_DSTRW;
      break;
    default:
      break;
  }
  // 3. The object's value.
  pclNiveau->__Vide();
  // The value overwrites the slot that held the object, which stays alive through pclObjet until
  // the read is over.
  const bool b = pclObjet->vbEmpile(pclNiveau, this, &m_clErreur, 0);
  pclObjet->vRelease();
  if (!b) return CONVNIVEAU_ECHEC;
  // CONVNIVEAU_NON_TRAITE has another meaning here: the slot now holds the object's value, in its
  // own type. For target 39, a value of type 16 is done, while one of type 19 still has to be
  // converted by the caller.
  return pclNiveau->wGetTypeMasque() == wCible ? CONVNIVEAU_OK : CONVNIVEAU_NON_TRAITE;
}

CVM* CVM::__pclGetVM(const wchar_t* pszNom, CTString* pclNomComplet) {
  IObjetAPCode* pi = nullptr;
  // Asks for a control with a machine of its own, without the cache. An empty name is settled
  // before that filter and gives the running object, whose machine may be null. Unknown, refused
  // and failed lookups all give null.
  if (__eRechercheChamp(pi, pszNom, false, true, false) != 0 || pi == nullptr) {
    if (pi != nullptr) pi->vRelease();
    return nullptr;
  }
  // Built while the control is still held, as its name comes from it.
  if (pclNomComplet != nullptr) s_CreeNomParent(pclNomComplet, pi, 0);
  // Read before the release of the control; no reference is added on the machine for the caller.
  CVM* pclVM = static_cast<CVM*>(pi->vpiGetVM());
  pi->vRelease();
  return pclVM;
}

}  // namespace vj

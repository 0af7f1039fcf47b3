// Stack-slot conversions for native receivers: before a stacked value is
// handed to a parameter of a component function (or a typed receiver), the
// slot is converted in place to what the receiver reads.
//
// Texts and byte buffers given to native types 77, 78, 79, 80, 86 and 99
// are tagged: the slot keeps its shared string in its first pointer and
// its value area, read from its start, is one STManipAUB view
// (include/STManipAUB.h): the characters at 0, the kind at 8, and at 16 the
// extra word (0, or the identifier of the object the slot named). In the
// by-address form the view starts at value word 1 (offset 8) and its
// pointer is the address of the slot's (or the variable's) string pointer.
//
// A string array (native type 125) is an array of such views, the last of
// kind 0; each holds one reference on its string, and the slot (type 125)
// owns the array (s_LibereTableauChaine on purge).
#include <cstring>
#include <new>

#include "include/STManipAUB.h"
#include "include/IObjetAPCode.h"
#include "include/STOCAW.h"
#include "util/any/CAny.h"
#include "util/strings/StrBlock.h"
#include "vm/Source/CConversionInvalide.h"
#include "vm/Source/CVM.h"
#include "include/IObjetComposante.h"
#include "include/IObjetBase.h"
#include "include/IObjetTableau.h"
#include "include/IInterfaceObjetIHM.h"
#include "vm/startup/CMainVM.h"
#include "vm/components/CClasseDINO.h"
#include "include/STKLFonction.h"
#include "vm/Source/VMstack.h"
#include "vm/components/CGestComposante.h"
#include "vm/objects/CGeneriqueObjet.h"
#include "vm/objects/CAccesObjetIHM.h"
#include "vm/code/CObjetProcedure.h"
#include "vm/code/CDelegue.h"
#include "vm/Source/ConstruitErreur.h"
#include "include/IAppelMethode.h"
#include "include/IInterfaceObjetBase.h"
#include "util/strings/CXYString.h"
#include "util/strings/CKLBIN.h"
#include "util/values/CKLMemoImage.h"
#include "util/strings/CXYStringArray.h"
#include "vm/utilities/CKLArray.h"
#include <memory>
#include <vector>
#include "util/strings/STTabAny.h"
#include "vm/types/CMemoireKL.h"
#include "vm/types/CKLCommunArray.h"
#include "vm/module/ErrorDef0.h"
#include "vm/types/CTypeCommun.h"
#include "vm/arrays/CObjetAssociatif.h"
#include "vm/arrays/CObjetConteneur.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/classes/CKLCommunClass.h"
#include "vm/classes/CKLClass.h"
#include "vm/components/CObjetDINO.h"
#include "vm/objects/CObjetStructureDynamique.h"
#include "vm/objects/CParametreAny.h"
#include "vm/types/CCombinaisonExec.h"
#include "vm/types/CEnumerationExec.h"
#include "vm/types/CObjetCombinaison.h"
#include "vm/variables/CInstanceClasse.h"

namespace vj {

// Passed to SetUserError with kERREUR_PAS_TABLEAU when eTableauDuNiveau meets a slot whose type
// carries no array description.
extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

// Offsets of the direct form, counted from the start of the value area. The slot's string pointer
// already sits at 0, so writing the kind and the extra word is enough to turn the slot into a
// view.
constexpr int kOFFSET_GENRE = 8;
constexpr int kOFFSET_EXTRA = 16;
// The by-address form: the view starts at value word 1.
constexpr int kOFFSET_ADRESSE = CSLevel::kOFFSET_MOT1;
// Keeps the shifted view inside the slot. It starts at offset 8 and its own extra word is 16
// further on, so the last word written lies at offset 24; a shorter value area would be overrun.
static_assert(kOFFSET_ADRESSE + sizeof(STManipAUB) <= CSLevel::kTAILLE_VALEUR);

// The three kinds that can be tagged without a conversion: wide text, 8-bit text and byte buffer.
// The same numbers serve as slot types and as the kind written in a view.
constexpr u16 kDSTRW = 16;
constexpr u16 kDSTRA = 19;
constexpr u16 kBIN = 28;

// Code locations of the invalid-conversion errors of this file.
constexpr int kLIEU_UNICODE_VERS_ANSI = 55;
constexpr int kLIEU_ANSI_VERS_UNICODE = 56;
constexpr int kLIEU_BINAIRE = 57;
// The three interface codes tell apart errors that otherwise name the same target 124: 128 when a
// native object's class gives nothing, 129 when a named control gives nothing, 139 when a control
// value gives nothing.
constexpr int kLIEU_INTERFACE_CLASSE = 128;
constexpr int kLIEU_INTERFACE_NOM = 129;
constexpr int kLIEU_INTERFACE_CHAMP = 139;
constexpr int kLIEU_DINO_CLASSE = 127;
// The by-address array parameter of native calls.
constexpr u16 kTABLEAU_NATIF = 103;

constexpr u16 kIOBJACODE = 57;
// 58, 64 and 82 are the targets for which __eConvTypeVornix builds a new array object, from an
// array's data or from a list of values.
constexpr u16 kDSTRX_ARR = 58;
constexpr u16 kINT_ARR = 64;
constexpr u16 kANY_ARR = 82;
constexpr u16 kINTERFACE = 124;
constexpr u16 kCHAMP = 138;

// Kinds that s_eMarqueAUB can tag as they stand. The same test decides, for target 125, whether
// the slot's string can be moved into the new array instead of being converted.
bool bTexteOuBuffer(u16 w) { return w == kDSTRW || w == kDSTRA || w == kBIN; }
// The array object that describes the array in the slot and the array's
// data: a dynamic array itself, under its read access (kept in the
// holder); a fixed array's description. 2 with the error filled when the
// access is refused or the slot's description is not an array object.
int eTableauDuNiveau(CVM* pclVM, CSLevel* pclNiveau, const CObjetTableau*& pclDescription,
                     unsigned char*& pbyDonnees, XISectionCritiqueRelease& clSection);

// The view of an array parameter by address (103) from a slot holding the
// array itself: its array object (a fixed array's from its type) and its
// kind, written at value word 1; null for a slot of another type.
void* pVueTableauDepuisNiveau(CSLevel* pclNiveau) {
  const u16 w = pclNiveau->wGetTypeMasque();
  // 4130 is a dynamic array, 34 a fixed one and 62 an associative one. On null, both calls in
  // __pGetAdresseParametre go on to __pGetAdressePile.
  if (w != 4130 && w != 62 && w != 34) return nullptr;
  // A fixed array's slot points at its data, so its description has to come from the slot's type;
  // the other two slots point at the array object itself.
  pclNiveau->Ecrit<const void*>(w == 34 ? pclNiveau->clGetType().pGetExtra() : pclNiveau->pGetPointeur(),
                                kOFFSET_ADRESSE);
  // Fixed and dynamic arrays are both announced as kind 34, so the kind does not tell the receiver
  // which one it has; 62 stays 62. The slot's first pointer is left alone, so what the slot owns
  // can still be released after the call.
  pclNiveau->Ecrit<u16>(w == 62 ? 62 : 34, kOFFSET_ADRESSE + 8);
  return pclNiveau->pbyGetValeur() + kOFFSET_ADRESSE;
}

}  // namespace

// Picks the width given to values that are not yet text: 8-bit when true, wide when false. The
// const_cast lets const callers ask through the virtual method.
bool CVM::__bModeAnsi() const { return const_cast<CVM*>(this)->vbCompatibleAnsi16(); }

// Tags the slot without touching its string or its ownership. The kind is read from the slot's
// type, so a converted slot must be retyped before this call, as __eConvertitVers does. A slot of
// type 16 with identifier 5 ends with its string at 0, 16 at offset 8 and 5 at offset 16.
int CVM::s_eMarqueAUB(CSLevel* pclNiveau, u32 nExtra) {
  pclNiveau->Ecrit<u16>(pclNiveau->wGetTypeMasque(), kOFFSET_GENRE);
  // The 32-bit identifier is widened to 8 bytes so that no old bytes stay in the upper half of the
  // word the receiver reads.
  pclNiveau->Ecrit<u64>(nExtra, kOFFSET_EXTRA);
  return CONVNIVEAU_OK;
}

// Converts in place, but through a local buffer: a conversion that is refused returns before the
// slot's value or type is touched. Results of 100 or more from s_nConvertirDepassement are
// failures, here and in the other conversions below.
int CVM::__eConvertitVers(CSLevel* pclNiveau, u16 wType) {
  // Zeroed because the whole area is copied back over the slot: bytes the conversion does not
  // write then read as zero and not as leftovers.
  alignas(8) unsigned char aby[CSLevel::kTAILLE_VALEUR] = {};
  // Bit 0 is set on top of the machine's own options, just as eConvStackLevel sets it on top of
  // those its caller gives.
  const unsigned int nOptions = static_cast<unsigned int>(vnGetOptionCompatible()) | 1u;
  if (s_nConvertirDepassement(pclNiveau->pbyGetValeur(), pclNiveau->clGetType(), aby, CTypeCommun(wType), nOptions,
                              nullptr, this, &m_clErreur) >= 100) {
    return CONVNIVEAU_ECHEC;
  }
  // Read before the slot is purged and retyped, since the null flag has to carry over: a null
  // integer of type 8 converted to 16 becomes a type 16 slot that is still null.
  const bool bNull = pclNiveau->clGetType().bNull();
  if (pclNiveau->bProprietaire()) pclNiveau->Purge(this);
  // The bytes move, pointers included. The local buffer is not released afterwards, so the slot
  // becomes the holder of any string the conversion produced.
  std::memcpy(pclNiveau->pbyGetValeur(), aby, sizeof aby);
  pclNiveau->SetTypeSimple(static_cast<u16>(wType | (bNull ? CTypeCommun::kFLAG_NULL : 0)),
                           CTypeCommun::s_nGetProprietaireDefaut(wType) != 0);
  return CONVNIVEAU_OK;
}

// For natives 80 and 86, which read text of either width but not bytes. In wide mode a buffer is
// left unhandled: eConvStackLevel then tries its general conversion, while __pGetAdressePile takes
// it as a refusal. In 8-bit mode the buffer is converted to 8-bit text like other values.
int CVM::__eConvStackToAU(CSLevel* pclNiveau, u32 nExtra) {
  const u16 w = pclNiveau->wGetTypeMasque();
  if (w == kDSTRW || w == kDSTRA) return s_eMarqueAUB(pclNiveau, nExtra);
  if (w == kBIN && !__bModeAnsi()) return CONVNIVEAU_NON_TRAITE;
  if (__eConvertitVers(pclNiveau, kDSTRA) != CONVNIVEAU_OK) return CONVNIVEAU_ECHEC;
  return s_eMarqueAUB(pclNiveau, nExtra);
}

// For natives 77 and 99, which read all three kinds: texts and buffers are tagged as they are, and
// other values first become text.
int CVM::__eConvStackToAUB(CSLevel* pclNiveau, u32 nExtra) {
  const u16 w = pclNiveau->wGetTypeMasque();
  if (bTexteOuBuffer(w)) return s_eMarqueAUB(pclNiveau, nExtra);
  // Types 17, 128 and 129 go to 8-bit text even when the machine works in wide text; the rest
  // follow the machine's mode. An integer of type 8 thus becomes kind 16 in wide mode and kind 19
  // in 8-bit mode.
  const bool bAnsi = w == 17 || w == 128 || w == 129 || __bModeAnsi();
  if (__eConvertitVers(pclNiveau, bAnsi ? kDSTRA : kDSTRW) != CONVNIVEAU_OK) return CONVNIVEAU_ECHEC;
  return s_eMarqueAUB(pclNiveau, nExtra);
}

// For native 79, which reads wide text or bytes. An 8-bit text is refused with an error rather
// than widened, whereas a value that is neither text nor buffer is converted to wide text and
// tagged.
int CVM::__eConvStackToUB(CSLevel* pclNiveau) {
  const u16 w = pclNiveau->wGetTypeMasque();
  if (w == kDSTRW || w == kBIN) return s_eMarqueAUB(pclNiveau, 0);
  if (w == kDSTRA) {
    CConversionInvalide(kDSTRA, kDSTRW).RemplitErreur(&m_clErreur, static_cast<EUEL>(kLIEU_ANSI_VERS_UNICODE));
    return CONVNIVEAU_ECHEC;
  }
  if (__eConvertitVers(pclNiveau, kDSTRW) != CONVNIVEAU_OK) return CONVNIVEAU_ECHEC;
  return s_eMarqueAUB(pclNiveau, 0);
}

// Counterpart of __eConvStackToUB for native 78: here 8-bit text and bytes pass, and wide text is
// the kind refused with an error.
int CVM::__eConvStackToAB(CSLevel* pclNiveau) {
  const u16 w = pclNiveau->wGetTypeMasque();
  if (w == kDSTRA || w == kBIN) return s_eMarqueAUB(pclNiveau, 0);
  if (w == kDSTRW) {
    CConversionInvalide(kDSTRW, kDSTRA).RemplitErreur(&m_clErreur, static_cast<EUEL>(kLIEU_UNICODE_VERS_ANSI));
    return CONVNIVEAU_ECHEC;
  }
  if (__eConvertitVers(pclNiveau, kDSTRA) != CONVNIVEAU_OK) return CONVNIVEAU_ECHEC;
  return s_eMarqueAUB(pclNiveau, 0);
}

// For native 76: hands over a text as raw bytes, terminator included, in a CAny of type 29 whose
// address goes to value word 1. A value that is not text is refused, and that includes a byte
// buffer. The slot keeps its type and its string.
int CVM::__eConvStackToB(CSLevel* pclNiveau) {
  const u16 w = pclNiveau->wGetTypeMasque();
  if (w != kDSTRA && w != kDSTRW) {
    CConversionInvalide(pclNiveau, CTypeCommun(kBIN)).RemplitErreur(&m_clErreur, static_cast<EUEL>(kLIEU_BINAIRE));
    return CONVNIVEAU_ECHEC;
  }
  // A null text has no block to read characters or a length from, so these supply its terminator.
  // They are static so that their address stays valid once the method has returned.
  static const char kVIDEA[1] = {0};
  static const wchar_t kVIDEW[1] = {0};
  const void* p = pclNiveau->pGetPointeur();
  int nOctets;
  if (w == kDSTRA) {
    // The header's length leaves out the terminator: an 8-bit "abc" gives 3 + 1 = 4 bytes, and a
    // null text gives 1.
    nOctets = (p != nullptr ? static_cast<int>(strblock::Header(p)->nLength) : 0) + 1;
    if (p == nullptr) p = kVIDEA;
  } else {
    // The header counts bytes for wide text too, so just the size of one terminator is added: with
    // a two-byte wchar_t, "abc" gives 6 + 2 = 8 and a null text gives 2.
    nOctets = (p != nullptr ? static_cast<int>(strblock::Header(p)->nLength) : 0) + static_cast<int>(sizeof(wchar_t));
    if (p == nullptr) p = kVIDEW;
  }
  auto* pclAny = new CAny;
  pclAny->dwAddRef();  // the call's list holds it
  __AddAny(pclAny);
  pclAny->__SetType(29, 1);
  pclAny->pclGetKind()->SetValue(p, static_cast<unsigned long>(nOctets));
  pclAny->SetNull(false);
  // The slot only borrows the CAny. Its type is still that of the text, so purging it deals with
  // the string and does not give back a CAny reference.
  pclNiveau->Ecrit<CAny*>(pclAny, CSLevel::kOFFSET_MOT1);
  return CONVNIVEAU_OK;
}

// Handles targets that designate a control, before any value conversion. The low 16 bits of nNatif
// are the target and, for 124, the high 16 bits are an interface number: 0x0005007C means target
// 124, interface 5. CONVNIVEAU_NON_TRAITE sends the slot on to the rest of __eConvTypeVornix.
int CVM::__eConvPhaseChamp(CSLevel* pclNiveau, unsigned int nNatif) {
  const u16 wCible = static_cast<u16>(nNatif & 0xFFFF);
  const u16 w = pclNiveau->wGetTypeMasque();
  unsigned int nOption = 0;
  // Targets that break out of this switch share the control lookup placed after it, with nOption
  // adjusting that lookup. Target 124 finishes inside its own case, and other targets leave at
  // once.
  switch (wCible) {
    case kIOBJACODE: case 15: case 41: case 42: case 43: case 44: case 45: case 46: case 66: break;
    case 4153: nOption = 1; break;
    case 123: nOption = 2; break;
    case kINTERFACE: {
      const unsigned int nInterface = nNatif >> 16;
      IInterfaceObjetBase* pi = nullptr;
      if (w == kCHAMP) {
        // A control value: its generic interface of that number.
        CAccesObjetIHM* pclAcces = nullptr;
        if (!pclNiveau->bGetObjetIHM(pclAcces) || pclAcces == nullptr) return CONVNIVEAU_ECHEC;
        // The result is kept in b so that the access object is released on success and on failure
        // alike, before the result is examined.
        const bool b = pclAcces->vbGetInterfaceGenerique(nInterface, pi, this, &m_clErreur);
        pclAcces->vRelease();
        if (!b) return CONVNIVEAU_ECHEC;
        // A call that succeeds without giving an interface is a separate outcome: the control was
        // reached but has nothing for that number, so the error is built here.
        if (pi == nullptr) {
          CConversionInvalide(pclNiveau, CTypeCommun(kINTERFACE)).RemplitErreur(&m_clErreur,
                                                                               static_cast<EUEL>(kLIEU_INTERFACE_CHAMP));
          return CONVNIVEAU_ECHEC;
        }
      } else if (w == 111) {
        // A native object: its class's interface entry of that number
        // gives the interface of the object's native data; the slot takes
        // a reference on it.
        auto* pclObjet = static_cast<CObjetDINO*>(pclNiveau->pGetPointeur());
        // The object is dereferenced just below, so its validity is settled first. The check
        // receives the machine's error, which is why none is built on this way out.
        if (CObjetDINO::s_eVerifieValidite(pclObjet, &m_clErreur) != CObjetDINO::kOBJET_VALIDE) {
          return CONVNIVEAU_ECHEC;
        }
        const CClasseDINOExec* pclClasse = pclObjet->vpclGetClasseDINO();
        const auto* pstEntree =
            pclClasse != nullptr ? static_cast<const STKLOInterface*>(pclClasse->pstGetInterface(nInterface)) : nullptr;
        // Three absences end in the same null: no class, no entry for that number, or an entry
        // without an accessor function. The error that follows covers them all.
        pi = pstEntree != nullptr && pstEntree->pfnAccesseur != nullptr
                 ? pstEntree->pfnAccesseur(pclObjet->vpGetAdresseNative())
                 : nullptr;
        if (pi == nullptr) {
          CConversionInvalide(pclNiveau, CTypeCommun(kINTERFACE)).RemplitErreur(&m_clErreur,
                                                                               static_cast<EUEL>(kLIEU_INTERFACE_CLASSE));
          return CONVNIVEAU_ECHEC;
        }
        // The slot is marked as owner below and its purge will give back one reference, so one is
        // added for it. The other two branches pass on the interface they were given without
        // adding any.
        pi->vAddRef();
      } else {
        // A name: the interface of the control so named.
        CXYString<wchar_t> clNom;
        // A slot that gives no text is no error yet; the general conversion still gets its turn.
        if (pclNiveau->eGetStringAU(clNom, nullptr) != 0) return CONVNIVEAU_NON_TRAITE;
        const wchar_t* pszNom = clNom.pszGet() != nullptr ? clNom.pszGet() : L"";
        IObjetAPCode* piChamp = nullptr;
        const int e = __eRechercheChampEx(piChamp, pszNom, false);
        if (e != 0 || piChamp == nullptr) {
          // The lookup can report a failure and still have filled piChamp, so that reference is
          // dropped before the error is built.
          if (piChamp != nullptr) piChamp->vRelease();
          ConstruitErreur::ChampInconnuOuInaccessible(&m_clErreur, e, pszNom);
          return CONVNIVEAU_ECHEC;
        }
        pi = piChamp->vpiGetInterfaceGenerique(nInterface);
        piChamp->vRelease();
        if (pi == nullptr) {
          CConversionInvalide(pclNiveau, CTypeCommun(kINTERFACE)).RemplitErreur(&m_clErreur,
                                                                               static_cast<EUEL>(kLIEU_INTERFACE_NOM));
          return CONVNIVEAU_ECHEC;
        }
      }
      // The old value goes only once the interface is in hand: CConversionInvalide above takes the
      // slot as its source, so the value must still be there when a refusal is described.
      if (pclNiveau->bProprietaire()) pclNiveau->Purge(this);
      pclNiveau->SetTypeSimple(kINTERFACE, true);
      pclNiveau->SetPointeur(pi);
      return CONVNIVEAU_OK;
    }
    default:
      // Window handles, drawing contexts and the objects and interfaces of
      // windows are the user-interface component's to give.
      return CONVNIVEAU_NON_TRAITE;
  }
  IObjetAPCode* piChamp = nullptr;
  // As read below, 2 is a failure, 1 with a pointer is a control found, and 1 without a pointer
  // means that the slot designates no control. Other results mean that the slot's value still has
  // to be interpreted.
  const int e = eGetChamp(pclNiveau, piChamp, nOption);
  // Releases the control on each later way out of the method. The member is a reference to piChamp
  // itself, so the pointer is examined at exit. A converter that leaves the control in the slot
  // therefore needs a reference of its own.
  struct STChamp {
    IObjetAPCode*& pi;
    ~STChamp() {
      if (pi != nullptr) pi->vRelease();
    }
  } stChamp{piChamp};
  if (e == 2) return CONVNIVEAU_ECHEC;
  if (e == 1 && piChamp != nullptr) {
    switch (wCible) {
      case 15: return __eConvChampHandle(pclNiveau, piChamp);
      case 41: case 43: case 45: return __eConvChampObjet(pclNiveau, piChamp);
      case 42: case 44: case 46: return __eConvChampInterface(pclNiveau, piChamp);
      case 66: return __eConvChampHDC(pclNiveau, piChamp);
      default: return __eConvChampInterfaceObjACode(pclNiveau, piChamp);
    }
  }
  // For targets other than 123, finding no control is not an error: the slot goes on to the
  // remaining conversions. Only 123 also accepts a number in place of a control.
  if (wCible != 123) return CONVNIVEAU_NON_TRAITE;
  // 123: no control is a null integer; a number is a window handle, whose
  // control only the user-interface component knows (0 a null integer).
  auto NulEntier = [&]() {
    // The order purge, clear, retype recurs in this code. The purge needs the old type to know
    // what to release, and clearing keeps the old pointer from being read as a value of the new
    // type.
    if (pclNiveau->bProprietaire()) pclNiveau->Purge(this);
    pclNiveau->__Vide();
    pclNiveau->SetTypeSimple(static_cast<u16>(8 | CTypeCommun::kFLAG_NULL), false);
    return CONVNIVEAU_OK;
  };
  if (e == 1) return NulEntier();
  i64 nHandle = 0;
  // Read through type 15 into a 64-bit integer, wide enough to hold a window handle without
  // cutting it.
  if (s_nConvertirDepassement(pclNiveau->pbyGetValeur(), pclNiveau->clGetType(), &nHandle, CTypeCommun(15), 1, nullptr,
                              this, &m_clErreur) >= 100) {
    return CONVNIVEAU_ECHEC;
  }
  if (nHandle == 0) return NulEntier();
  // The user-interface objects' control of that handle.
  CMainVM* pclMain = gpclMainVM;
  // When the user-interface objects are not available, or know no control for this handle, the
  // number stays in the slot and the request is passed on as unhandled.
  if (pclMain == nullptr || !pclMain->bInitOBJVolee() || pclMain->m_piObjetIHM == nullptr) return CONVNIVEAU_NON_TRAITE;
  IObjetAPCode* piControle = pclMain->m_piObjetIHM->vpiGetChampHandle(reinterpret_cast<void*>(nHandle));
  if (piControle == nullptr) return CONVNIVEAU_NON_TRAITE;
  if (pclNiveau->bProprietaire()) pclNiveau->Purge(this);
  pclNiveau->__Vide();
  // The slot's reference is added before the one received from vpiGetChampHandle is released,
  // which keeps the count above zero in between.
  piControle->vAddRef();
  pclNiveau->SetTypeSimple(kIOBJACODE, true);
  pclNiveau->SetPointeur(piControle);
  piControle->vRelease();
  return CONVNIVEAU_OK;
}

// Step 8 of eConvStackLevel: native targets that need more than a change of type. CONVNIVEAU_OK
// and CONVNIVEAU_ECHEC are final. With CONVNIVEAU_NON_TRAITE the general conversion follows, and
// wConversion and pstOptions, both passed by reference, may have been changed to steer it.
int CVM::__eConvTypeVornix(CSLevel* pclNiveau, const CTypeCommun&, unsigned int nNatif, u16& wConversion,
                           const STOCAW*& pstOptions, STOCAW& stLocal, u32 nExtra) {
  // Phase 1: targets that designate a control.
  const int eChamp = __eConvPhaseChamp(pclNiveau, nNatif);
  if (eChamp != CONVNIVEAU_NON_TRAITE) return eChamp;
  // A control value gives its value to the rest.
  if (pclNiveau->wGetTypeMasque() == kCHAMP && pclNiveau->ePrepareValeur(0, this, &m_clErreur) < 0) {
    return CONVNIVEAU_ECHEC;
  }
  // Read only now, because ePrepareValeur above may have replaced a control by a value of another
  // type.
  const u16 w = pclNiveau->wGetTypeMasque();
  switch (nNatif & 0xFFFF) {
    case kDSTRW:
      // A procedure value is given as the text "*" held inside the slot.
      if (w != CVM::kTYPE_PROCEDURE) return CONVNIVEAU_NON_TRAITE;
      // Clears 8 bytes before writing one character, so the text is ended by the zero that follows
      // it.
      pclNiveau->Ecrit<u64>(0, CSLevel::kOFFSET_MOT1 + 8);
      pclNiveau->Ecrit<wchar_t>(L'*', CSLevel::kOFFSET_MOT1 + 8);
      // The pointer aims inside the slot itself, so the slot must not move while the receiver
      // reads the text. The procedure stays in the first pointer and the type is unchanged, so a
      // later purge still treats the slot as a procedure.
      pclNiveau->Ecrit<void*>(pclNiveau->pbyGetValeur() + CSLevel::kOFFSET_MOT1 + 8, CSLevel::kOFFSET_MOT1);
      return CONVNIVEAU_OK;
    case 30: {
      // An image memo: named by a text, or holding a buffer's bytes.
      if (w != kDSTRW && w != kDSTRA && w != kBIN) return CONVNIVEAU_NON_TRAITE;
      auto* pclMemo = new CKLMemoImage();
      // This is the reference the slot will own; the purge of a type 30 slot gives it back.
      pclMemo->dwAddRef();
      const void* p = pclNiveau->pGetPointeur();
      if (w == kBIN) {
        const int n = p != nullptr ? static_cast<int>(strblock::Header(p)->nLength) : 0;
        pclMemo->SetBinData(CKLBIN(static_cast<const unsigned char*>(p), n));
      } else if (w == kDSTRW) {
        pclMemo->SetNomImage(p != nullptr ? static_cast<const wchar_t*>(p) : L"");
      } else {
        CXYString<wchar_t> clNom;
        // An 8-bit name is widened with code page 1252, whatever conversion options the caller
        // gave. A null name leaves clNom empty, and the memo is then named by an empty text.
        if (p != nullptr) clNom.nAffecteConversionExplicite(CXYString<char>(static_cast<const char*>(p), -1), 1252);
        pclMemo->SetNomImage(clNom.pszGet() != nullptr ? clNom.pszGet() : L"");
      }
      if (pclNiveau->bProprietaire()) pclNiveau->Purge(this);
      pclNiveau->__Vide();
      pclNiveau->SetTypeSimple(30, true);
      pclNiveau->SetPointeur(pclMemo);
      return CONVNIVEAU_OK;
    }
    case kDSTRX_ARR: case kINT_ARR: case kANY_ARR: {
      // From a fixed or dynamic array, its description converts its data;
      // from a list of values, each value converted.
      const u16 wCible = static_cast<u16>(nNatif & 0xFFFF);
      void* pTableau = nullptr;
      // The low byte takes in both array forms: a fixed array is 34, and a dynamic one is 4130 =
      // 0x1022, whose low byte 0x22 is also 34.
      if ((w & 0xFF) == 34) {
        // Holds the read access to a dynamic array, so it must live at least as long as pbyDonnees
        // is being read.
        XISectionCritiqueRelease clSection;
        const CObjetTableau* pclDescription = nullptr;
        unsigned char* pbyDonnees = nullptr;
        const int e = eTableauDuNiveau(this, pclNiveau, pclDescription, pbyDonnees, clSection);
        if (e != CONVNIVEAU_OK) return e;
        if (wCible == kDSTRX_ARR) {
          pTableau = pclDescription->pclConvertitWStringArray_USC(pbyDonnees, this, &m_clErreur);
        } else if (wCible == kINT_ARR) {
          pTableau = pclDescription->pclConvertitINTArray_USC(pbyDonnees, this, &m_clErreur);
        } else {
          pTableau = pclDescription->pclConvertitANYArray_USC(pbyDonnees, &m_clErreur);
        }
      } else if (w == CSLevel::kTYPE_TABLEAU_ANY) {
        const auto* tabAny = static_cast<const CAny*>(pclNiveau->pGetPointeur());
        const int n = tabAny != nullptr ? pclNiveau->nGetCompte() : 0;
        if (wCible == kDSTRX_ARR) {
          pTableau = CObjetTableau::s_pclWStringArray(tabAny, n, this, &m_clErreur);
        } else if (wCible == kINT_ARR) {
          pTableau = CObjetTableau::s_pclINTArray(tabAny, n, this, &m_clErreur);
        } else {
          pTableau = CObjetTableau::s_pclANYArray(tabAny, n);
        }
      } else {
        return CONVNIVEAU_NON_TRAITE;
      }
      // Null is the failure sign shared by the six builders above. The slot has not been changed
      // at this point and still holds its array or list.
      if (pTableau == nullptr) return CONVNIVEAU_ECHEC;
      if (pclNiveau->bProprietaire()) pclNiveau->Purge(this);
      pclNiveau->__Vide();
      pclNiveau->SetTypeSimple(wCible, true);
      pclNiveau->SetPointeur(pTableau);
      return CONVNIVEAU_OK;
    }
    case 132:
      // The text kinds of the extended types take a wide text of any form.
      switch (nNatif) {
        // nNatif is compared whole here: the low half 0x84 is 132 and the high half picks the
        // sub-kind, so 0x70084 is sub-kind 7 of target 132.
        case 0x70084: case 0x80084: case 0x90084: case 0xA0084: case 0xB0084:
          return (w == 16 || w == 20 || w == 81 || w == 110) ? CONVNIVEAU_OK : CONVNIVEAU_NON_TRAITE;
        case 0x20084: case 0x30084: {
          // From a native object only: the array interface of its
          // component object's base object gives the value (slot 11 or 12).
          if (w != 111) return CONVNIVEAU_NON_TRAITE;
          auto* pclObjet = static_cast<CObjetDINO*>(pclNiveau->pGetPointeur());
          if (CObjetDINO::s_eVerifieValidite(pclObjet, &m_clErreur) != CObjetDINO::kOBJET_VALIDE) {
            return CONVNIVEAU_ECHEC;
          }
          IObjetComposante* piComposante = pclObjet->vpiGetObjetComposante();
          IObjetBase* piBase = piComposante != nullptr ? piComposante->vpiGetObjetBase() : nullptr;
          IObjetTableau* piTableau = piBase != nullptr ? piBase->vpiGetIObjetTableau() : nullptr;
          // A missing link anywhere in the chain gives 0, which leads to the unhandled result
          // below. The value is read before the array interface and the base object are released.
          const std::uintptr_t nValeur = piTableau != nullptr ? piTableau->nValeurNative(nNatif == 0x20084 ? 11 : 12) : 0;
          if (piTableau != nullptr) piTableau->vRelease();
          if (piBase != nullptr) piBase->vRelease();
          if (nValeur == 0) return CONVNIVEAU_NON_TRAITE;
          // Only value word 1 is written. The native object keeps its place in the first pointer,
          // and the slot keeps its type 111.
          pclNiveau->Ecrit<std::uintptr_t>(nValeur, CSLevel::kOFFSET_MOT1);
          return CONVNIVEAU_OK;
        }
        default:
          return CONVNIVEAU_NON_TRAITE;
      }
    case 141: {
      // A procedure for a native call: its single delegate's face in value
      // word 1 (no reference added).
      if (w == CVM::kTYPE_PROCEDURE) {
        auto* pclProcedure = static_cast<CObjetProcedure*>(pclNiveau->pGetPointeur());
        CDelegue* pclDelegue = pclProcedure != nullptr ? pclProcedure->pclGetTraitementUnique(&m_clErreur) : nullptr;
        // A slot of procedure type without a procedure, or whose procedure yields no single
        // delegate, fails here. A null value or an empty name, handled below, gives an empty
        // procedure instead.
        if (pclDelegue == nullptr) return CONVNIVEAU_ECHEC;
        // Written through the interface type, because converting CDelegue* to IAppelMethode* can
        // shift the address; the receiver has to find an IAppelMethode* in this word.
        pclNiveau->Ecrit<IAppelMethode*>(pclDelegue, CSLevel::kOFFSET_MOT1);
        return CONVNIVEAU_OK;
      }
      auto ProcedureVide = [&]() {
        if (pclNiveau->bProprietaire()) pclNiveau->Purge(this);
        pclNiveau->__Vide();
        pclNiveau->SetTypeSimple(CVM::kTYPE_PROCEDURE, false);
        return CONVNIVEAU_OK;
      };
      if (pclNiveau->clGetType().bNull()) return ProcedureVide();
      CXYString<wchar_t> clNom;
      if (pclNiveau->eGetStringAU(clNom, nullptr) != 0) return CONVNIVEAU_NON_TRAITE;
      if (clNom.pszGet() == nullptr || clNom.pszGet()[0] == 0) return ProcedureVide();
      CObjetProcedure* pclProcedure = pclChercheProcedure(clNom.pszGet(), 10, 1, &m_clErreur);
      if (pclProcedure == nullptr) return CONVNIVEAU_ECHEC;
      // The value stays with the machine's temporary values of the call.
      CDelegue* pclDelegue = pclProcedure->pclGetTraitementUnique(nullptr);
      if (pclNiveau->bProprietaire()) pclNiveau->Purge(this);
      pclNiveau->__Vide();
      pclNiveau->SetTypeSimple(CVM::kTYPE_PROCEDURE, true);
      pclNiveau->SetPointeur(pclProcedure);
      pclNiveau->Ecrit<IAppelMethode*>(pclDelegue, CSLevel::kOFFSET_MOT1);
      return CONVNIVEAU_OK;
    }
    case 31:
      return pclNiveau->ePrepareValeur(0, this, &m_clErreur) < 0 ? CONVNIVEAU_ECHEC : CONVNIVEAU_OK;
    case 34:
      return (w & 0xFF) == 34 ? CONVNIVEAU_OK : CONVNIVEAU_NON_TRAITE;
    case 39: case 101: case 102: case 114: case 120:
      // Nothing is converted here: the general conversion is directed to wide text with code page
      // 1252. Pointing pstOptions at stLocal sets aside the options given by the caller of
      // eConvStackLevel.
      wConversion = kDSTRW;
      stLocal.nCodePage = 1252;
      pstOptions = &stLocal;
      return CONVNIVEAU_NON_TRAITE;
    case 47: case 48: case 49: case 105: case 106:
      return (w == 16 || w == 20 || w == 81 || w == 110) ? CONVNIVEAU_OK : CONVNIVEAU_NON_TRAITE;
    case 73:
      return CONVNIVEAU_OK;
    case 75:
      // Text of either width passes as it is; other values go to wide text in the general
      // conversion, under the caller's own options.
      if (w == kDSTRA || w == kDSTRW) return CONVNIVEAU_OK;
      wConversion = kDSTRW;
      return CONVNIVEAU_NON_TRAITE;
    case 76: return __eConvStackToB(pclNiveau);
    case 77: return __eConvStackToAUB(pclNiveau, 0);
    case 78: return __eConvStackToAB(pclNiveau);
    case 79: return __eConvStackToUB(pclNiveau);
    case 80: return __eConvStackToAU(pclNiveau, 0);
    // 86 differs from 80, and 99 from 77, by the extra word alone: they receive the identifier of
    // the object the slot referred to, or 0 if it held a plain value.
    case 86: return __eConvStackToAU(pclNiveau, nExtra);
    case 89:
      wConversion = kDSTRW;
      stLocal.nCodePage = 0;
      pstOptions = &stLocal;
      return CONVNIVEAU_NON_TRAITE;
    case 99: return __eConvStackToAUB(pclNiveau, nExtra);
    case 104:
      wConversion = 8;
      return CONVNIVEAU_NON_TRAITE;
    case 93:
      // Target 93 checks that the slot's object can be used and converts nothing. Each kind has
      // its own test: a dynamic array needs a non-null pointer, a fixed array passes without one,
      // and the others go through their class's validity check.
      switch (w) {
        case 34: return CONVNIVEAU_OK;
        case 37: {
          CInstanceClasse* pclInstance = nullptr;
          if (pclNiveau->eGetInstance(pclInstance, this, nullptr) == 1) return CONVNIVEAU_ECHEC;
          return CInstanceClasse::s_eVerifieValidite(pclInstance, 0, nullptr, &m_clErreur) == CInstanceClasse::ETAT_UTILISABLE
                     ? CONVNIVEAU_OK
                     : CONVNIVEAU_ECHEC;
        }
        case 111:
          return CObjetDINO::s_eVerifieValidite(static_cast<CObjetDINO*>(pclNiveau->pGetPointeur()), &m_clErreur) ==
                         CObjetDINO::kOBJET_VALIDE
                     ? CONVNIVEAU_OK
                     : CONVNIVEAU_ECHEC;
        case 4130:
          return pclNiveau->pGetPointeur() != nullptr ? CONVNIVEAU_OK : CONVNIVEAU_ECHEC;
        case 4132:
          return CObjetStructureDynamique::s_eVerifieValidite(
                     static_cast<const CObjetStructureDynamique*>(pclNiveau->pGetPointeur()), false, nullptr, &m_clErreur) ==
                         CObjetStructureDynamique::VALIDITE_OK
                     ? CONVNIVEAU_OK
                     : CONVNIVEAU_ECHEC;
        default:
          return CONVNIVEAU_NON_TRAITE;
      }
    case 94: {
      // A text or a buffer becomes a value object holding it.
      if (w != kDSTRA && w != kBIN) return CONVNIVEAU_NON_TRAITE;
      auto* pclValeur = new CValeurAny();  // one reference, the slot's
      if (!pclValeur->bAffecteValeurInitiale(pclNiveau, 0, this, &m_clErreur)) {
        pclValeur->vRelease();
        return CONVNIVEAU_ECHEC;
      }
      if (pclNiveau->bProprietaire()) pclNiveau->Purge(this);
      pclNiveau->__Vide();
      pclNiveau->SetTypeSimple(CSLevel::kTYPE_OBJET, true);
      // Stored as a CGeneriqueObjet* because readers of such a slot cast the raw pointer back to
      // that type; the address of the derived object might not be the same.
      pclNiveau->SetPointeur(static_cast<CGeneriqueObjet*>(pclValeur));
      return CONVNIVEAU_OK;
    }
    case 112: {
      if ((w & 0xFF) == 34) return CONVNIVEAU_OK;
      if (w != CSLevel::kTYPE_TABLEAU_ANY) return CONVNIVEAU_NON_TRAITE;
      // A list of values becomes a one-dimension dynamic array of variants.
      const auto* tabAny = static_cast<const CAny*>(pclNiveau->pGetPointeur());
      const int n = tabAny != nullptr ? pclNiveau->nGetCompte() : 0;
      auto* pclTableau = new CObjetTableau(CObjetTableau::ARRAY_EXPLICITE);
      pclTableau->vAddRef();  // the slot's reference
      // Set before the allocation, so that the storage is laid out for elements of type 31, the
      // CAny written in the loop below.
      pclTableau->vSetType(31);
      if (!pclTableau->bAllocDynamique(1, &n, CObjetTableau::ARRAY_EXPLICITE, nullptr, 1, this, &m_clErreur)) {
        pclTableau->LibereReference(this);
        return CONVNIVEAU_ECHEC;
      }
      // The values are assigned one by one while the list is still whole; the slot, and the list
      // with it, is purged only after the loop.
      for (int i = 0; i < n; ++i) *reinterpret_cast<CAny*>(pclTableau->pbyGetAdresseStructure(i)) = tabAny[i];
      if (pclNiveau->bProprietaire()) pclNiveau->Purge(this);
      pclNiveau->__Vide();
      pclNiveau->SetTypeSimple(4130, true);
      pclNiveau->SetPointeur(pclTableau);
      return CONVNIVEAU_OK;
    }
    case 125: {
      // The width for elements that need converting. A single text or buffer in the slot does not
      // use it and keeps its own kind.
      const u16 wChaine = __bModeAnsi() ? kDSTRA : kDSTRW;
      STManipAUB* tab = nullptr;
      if (bTexteOuBuffer(w)) {
        // One entry for the string and one for the end mark: the parentheses zero the array, so
        // the second entry has kind 0.
        tab = new STManipAUB[2]();
        // The array takes over the slot's string.
        tab[0] = STManipAUB{pclNiveau->pGetPointeur(), w, 0};
        // Completes the move of the string. The slot's reference now belongs to the array, so this
        // branch does not purge the slot; leaving the pointer here would make two holders for one
        // reference.
        pclNiveau->SetPointeur(nullptr);
      } else if (w == CSLevel::kTYPE_TABLEAU_ANY) {
        tab = __pstConstruitTableauChaine(pclNiveau, CTypeCommun(wChaine));
        if (tab == nullptr) return CONVNIVEAU_ECHEC;
        if (pclNiveau->bProprietaire()) pclNiveau->Purge(this);
      } else if ((w & 0xFF) == 34) {
        // A fixed or dynamic array: its description builds the array.
        XISectionCritiqueRelease clSection;
        const CObjetTableau* pclDescription = nullptr;
        unsigned char* pbyDonnees = nullptr;
        const int e = eTableauDuNiveau(this, pclNiveau, pclDescription, pbyDonnees, clSection);
        if (e != CONVNIVEAU_OK) return e;
        tab = pclDescription->pstConvertitAUBArray_USC(pbyDonnees, CTypeCommun(wChaine), this, &m_clErreur);
        // The access is given up before the purge below, which may destroy the very array it was
        // taken on.
        clSection.Libere();
        if (tab == nullptr) return CONVNIVEAU_ECHEC;
        if (pclNiveau->bProprietaire()) pclNiveau->Purge(this);
      } else {
        return CONVNIVEAU_NON_TRAITE;
      }
      pclNiveau->SetTypeSimple(125, true);
      pclNiveau->SetPointeur(tab);
      return CONVNIVEAU_OK;
    }
    case 146: {
      // A slot already of type 146 is not boxed a second time, and a multiple value is left to the
      // general conversion.
      if (w == 146) return CONVNIVEAU_OK;
      if (w == CSLevel::kTYPE_MULTI_VALEUR) return CONVNIVEAU_NON_TRAITE;
      // Take moves the whole value, ownership included, into a slot on the heap, so no purge is
      // needed here. The cleared slot then owns that box, and the 1 in value word 1 goes with the
      // single value inside it.
      auto* pclBoite = new CSLevel;
      pclBoite->Take(pclNiveau);
      pclNiveau->__Vide();
      pclNiveau->SetPointeur(pclBoite);
      pclNiveau->Ecrit<i32>(1, CSLevel::kOFFSET_MOT1);
      pclNiveau->SetTypeSimple(146, true);
      return CONVNIVEAU_OK;
    }
    default:
      return CONVNIVEAU_NON_TRAITE;
  }
}

namespace {
// The elements of a fixed or dynamic array as a list of values (a TABANY
// slot): 1, or 2 with the machine's error filled.
int eTableauDuNiveau(CVM* pclVM, CSLevel* pclNiveau, const CObjetTableau*& pclDescription,
                     unsigned char*& pbyDonnees, XISectionCritiqueRelease& clSection) {
  CXError& clErreur = *pclVM->pclGetErreur();
  // A dynamic array carries both its description and its storage. Access is obtained before either
  // output is set, and it stays in clSection, so the caller decides how long the data may be read.
  if (pclNiveau->wGetTypeMasque() == CTypeCommun::kTYPE_TABLEAU_DYN) {
    const auto* pclTableau = static_cast<const CObjetTableau*>(pclNiveau->pGetPointeur());
    if (CObjetTableau::s_eValideAcces(pclTableau, CObjetTableau::kDEMANDE_ERREUR, clSection, pclVM, &clErreur) != 0) {
      return CVM::CONVNIVEAU_ECHEC;
    }
    pclDescription = pclTableau;
    pbyDonnees = pclTableau->pbyGetStockage();
    return CVM::CONVNIVEAU_OK;
  }
  // For a fixed array the type gives the description and the slot's pointer is the data.
  // dynamic_cast gives null both for a type without a structure and for a structure of another
  // class, so one test covers the two.
  pclDescription = dynamic_cast<const CObjetTableau*>(pclNiveau->clGetType().pclGetTypeStructure());
  pbyDonnees = static_cast<unsigned char*>(pclNiveau->pGetPointeur());
  if (pclDescription == nullptr) {
    clErreur.SetUserError(&gstMyModuleInfo0, CObjetTableau::kERREUR_PAS_TABLEAU);
    return CVM::CONVNIVEAU_ECHEC;
  }
  return CVM::CONVNIVEAU_OK;
}
}  // namespace

// A check only: it neither tags nor converts, and a value other than plain 8-bit or wide text is
// reported as unhandled.
int CVM::__eConvStackToUDSTR(CSLevel* pclNiveau) {
  const u16 w = pclNiveau->wGetTypeMasque();
  return (w == kDSTRA || w == kDSTRW) ? CONVNIVEAU_OK : CONVNIVEAU_NON_TRAITE;
}

// Conversion from one slot to another: the source is read and left as it is. The target is
// cleared, not purged, before a conversion, so it must own nothing on entry.
bool CVM::s_bConvertirNiveauPile(CSLevel* pclSource, CSLevel* pclCible, u16 wType, unsigned int nOptions,
                                 const STOCAW* pstOptions, CVM* pclVM, CXError* pclErreur) {
  // The requested type's null flag is ignored; whether the result is null depends on the source
  // alone.
  const u16 wCible = static_cast<u16>(wType & ~CTypeCommun::kFLAG_NULL);
  if (pclSource->wGetTypeMasque() == wCible) {
    pclCible->Copie(pclSource);
    return true;
  }
  pclCible->__Vide();
  const int nCode = s_nConvertirDepassement(pclSource->pbyGetValeur(), pclSource->clGetType(), pclCible->pbyGetValeur(),
                                            CTypeCommun(wCible), nOptions | 1u, pstOptions, pclVM, pclErreur);
  const bool bNull = pclSource->clGetType().bNull();
  // The target gets its type even on failure, but is not marked as owner then, so a later purge
  // does not try to release an incomplete value.
  pclCible->SetTypeSimple(static_cast<u16>(wCible | (bNull ? CTypeCommun::kFLAG_NULL : 0)),
                          nCode < 100 && CTypeCommun::s_nGetProprietaireDefaut(wCible) != 0);
  return nCode < 100;
}

namespace {
// Types the plain conversion may handle. The limit on w comes first because the low byte alone
// would mislead: 4112 is 0x1010, with low byte 16, and is still refused.
bool bTypeSimple(u16 w) {
  const u16 b = static_cast<u16>(w & 0xFF);
  return w <= 0xFF && ((b >= 1 && b <= 31) || b == 73 || b == 81 || b == 110 || b == 128 || b == 129 || b == 134);
}
}  // namespace

// For a full target type. With structured types, the source must already be of the target's kind
// and agree with its description before it is handed on. Only pairs of simple types are really
// converted, by the overload above. A null pclErreur is accepted: the refusal is then reported by
// the return value alone.
bool CVM::s_bConvertirNiveauPile(CSLevel* pclSource, CSLevel* pclCible, const CTypeCommun& clCible,
                                 unsigned int nOptions, const STOCAW* pstOptions, CVM* pclVM, CXError* pclErreur) {
  constexpr int kLIEU_REFUS = 117;
  const u16 wCible = clCible.wGetTypeMasque();
  const u16 wSource = pclSource->wGetTypeMasque();
  auto Copie = [&]() {
    pclCible->Copie(pclSource);
    return true;
  };
  auto Refuse = [&]() {
    if (pclErreur != nullptr) CConversionInvalide(pclSource, clCible).RemplitErreur(pclErreur, static_cast<EUEL>(kLIEU_REFUS));
    return false;
  };
  switch (wCible) {
    case 37: {
      // The instance cast to the target's class: the same instance, used
      // through that class's manipulator.
      if (wSource != 37) return Refuse();
      auto* pclInstance = static_cast<CInstanceClasse*>(pclSource->pGetPointeur());
      // An instance slot keeps the instance in its first pointer and the manipulator of the class
      // it is used through in value word 1. The cast starts from both and yields a new pair.
      auto* pclManipulateur = pclSource->Lit<CKLManipClass*>(CSLevel::kOFFSET_MOT1);
      auto* pclDeclaree = dynamic_cast<CKLClass*>(const_cast<CBaseTypeStructure*>(clCible.pclGetTypeStructure()));
      CInstanceClasse* pclResultat = nullptr;
      CKLManipClass* pclManipResultat = nullptr;
      // With no instance, or no class declared by the target, there is nothing to check or cast,
      // so the slot is copied as it stands.
      if (pclInstance == nullptr || pclDeclaree == nullptr) return Copie();
      if (!CKLClass::s_bCaste(pclInstance, pclManipulateur, pclDeclaree, pclResultat, pclManipResultat)) return Refuse();
      pclCible->__Vide();
      pclCible->EmpileObjetUtilisateur(pclResultat, pclManipResultat);
      return true;
    }
    case 61: case 65: case 72: case 137:
      return wSource == wCible ? Copie() : Refuse();
    case 62: case 113: case 4130: {
      if (wSource != wCible) return Refuse();
      // A description is compared only if there is an object and the target has a description: a
      // null object fits them all, and a bare target accepts whatever object of its kind it is
      // given. The comparison receives the error itself, hence the plain false and not Refuse.
      const void* pObjet = pclSource->pGetPointeur();
      if (pObjet != nullptr && wCible == 62 && clCible.pGetExtra() != nullptr &&
          !static_cast<const CObjetAssociatif*>(pObjet)->bVerifieDescription(
              static_cast<const CAssociatifCommun*>(clCible.pGetExtra()), pclErreur)) {
        return false;
      }
      if (pObjet != nullptr && wCible == 113 && clCible.pGetExtra() != nullptr &&
          !static_cast<const CObjetConteneur*>(pObjet)->bVerifieDescription(
              static_cast<const CConteneurCommun*>(clCible.pGetExtra()), pclErreur)) {
        return false;
      }
      if (pObjet != nullptr && wCible == 4130 && clCible.pGetExtra() != nullptr &&
          !static_cast<const CObjetTableau*>(pObjet)->bVerifieDescription(
              *static_cast<const CKLCommunArray*>(clCible.pGetExtra()), pclErreur)) {
        return false;
      }
      return Copie();
    }
    case 111:
      // The number 111 is shared by native objects of different classes, so the full types have to
      // be identical.
      return (wSource == 111 && CTypeCommun::s_bIdentique(pclSource->clGetType(), clCible)) ? Copie() : Refuse();
    case 135: {
      if (wSource != 135) return Refuse();
      const auto* pclEnumeration = static_cast<const CEnumerationExecCommun*>(clCible.pGetExtra());
      // Starts as the source's own value, which is kept when the target names no enumeration;
      // otherwise bGetValeurDirect decides what replaces it.
      CValeurEnumerationExec* pclResultat = static_cast<CValeurEnumerationExec*>(pclSource->pGetPointeur());
      if (pclEnumeration != nullptr &&
          !pclEnumeration->bGetValeurDirect(static_cast<CValeurEnumerationExec*>(pclSource->pGetPointeur()),
                                            pclResultat, pclErreur)) {
        return false;
      }
      pclCible->__Vide();
      // Not marked as owner: the target slot borrows the enumeration value, and its purge does not
      // release it.
      pclCible->SetTypeSimple(135, false);
      pclCible->SetPointeur(pclResultat);
      return true;
    }
    case 136: {
      if (wSource != 136) return Refuse();
      CManipuleCombinaison clValeur;
      if (!CCombinaisonExecCommun::s_bAffecteValeur(
              clValeur, static_cast<const CCombinaisonExecCommun*>(clCible.pGetExtra()), pclSource, pclErreur)) {
        return false;
      }
      // Stored with its own reference; the temporary's goes with it.
      pclCible->__Vide();
      const void* p = clValeur.pclGet();
      return pclCible->ConvertTypeKLT_COMBINAISON(&p, &clCible, pclErreur);
    }
    default:
      // Both ends are tested, so that neither a structured source nor an unlisted target reaches
      // the plain conversion.
      if (!bTypeSimple(wSource) || !bTypeSimple(wCible)) return Refuse();
      return s_bConvertirNiveauPile(pclSource, pclCible, wCible, nOptions, pstOptions, pclVM, pclErreur);
  }
}

// Converts one slot in place for a receiver; nNatif is the native type with any sub-kind in its
// high half. The steps run from exact matches, through objects and native targets, to the general
// conversion, and their order matters: once step 8 or 9 has changed the slot, the object it
// referred to can no longer be asked for its identifier or its class.
int CVM::eConvStackLevel(CSLevel* pclNiveau, const CTypeCommun& clCible, unsigned int nNatif, unsigned int nOptions,
                         const STOCAW* pstOptions) {
  const u16 wCible = clCible.wGetTypeMasque();
  // 1, 4.
  if ((wCible == 46 && pclNiveau->wGetTypeMasque() == 44) || (wCible == 4153 && pclNiveau->wGetTypeMasque() == 57)) {
    // These two pairs are accepted as they are although the numbers differ, so the equality test
    // of step 6 would not catch them.
    return CONVNIVEAU_OK;
  }
  // 2. A native object of the target's class.
  if (wCible == 111) {
    if (pclNiveau->wGetType() == CSLevel::kTYPE_OBJET) {
      auto* pclObjet = static_cast<CGeneriqueObjet*>(pclNiveau->pGetPointeur());
      CObjetDINO* pclDINO = pclObjet != nullptr ? pclObjet->vpclGetObjetDINO(this, nullptr) : nullptr;
      if (pclDINO != nullptr) {
        // A temporary slot lets the object's full type be compared with the target's. On a match
        // its content moves into the slot in place of the reference; otherwise it is purged and
        // the reference goes on to the later steps.
        CSLevel clDINO;
        clDINO.EmpileObjetDINO(pclDINO);
        if (CTypeCommun::s_bIdentique(clDINO.clGetType(), clCible)) {
          pclObjet->vRelease();
          pclNiveau->__Vide();
          pclNiveau->Take(&clDINO);
          return CONVNIVEAU_OK;
        }
        clDINO.Purge(this);
      }
    } else if (pclNiveau->wGetTypeMasque() == 111) {
      // A native object of another class ends here with an error and does not reach the general
      // conversion.
      if (CTypeCommun::s_bIdentique(pclNiveau->clGetType(), clCible)) return CONVNIVEAU_OK;
      CConversionInvalide(pclNiveau, clCible).RemplitErreur(&m_clErreur, static_cast<EUEL>(kLIEU_DINO_CLASSE));
      return CONVNIVEAU_ECHEC;
    }
  }
  // 3. A control target takes the slot's control interface.
  if (wCible == 138) {
    IObjetAPCode* piChamp = nullptr;
    const int e = pclNiveau->eGetObjetAPCode(&piChamp, this, &m_clErreur);
    if (piChamp != nullptr) {
      __eConvChampInterfaceObjACode(pclNiveau, piChamp);
      piChamp->vRelease();
      return CONVNIVEAU_OK;
    }
    if (e == 2) return CONVNIVEAU_ECHEC;
  }
  // 5.
  if (pclNiveau->wGetTypeMasque() == CSLevel::kTYPE_MULTI_TYPE) pclNiveau->EmpileValeurMultiTypeParType(clCible, this);
  // 6.
  if (pclNiveau->wGetTypeMasque() == wCible) return CONVNIVEAU_OK;
  // 7.
  u32 nExtra = 0;
  if (pclNiveau->wGetType() == CSLevel::kTYPE_OBJET) {
    // The identifier is saved while the slot still refers to the object; the views of natives 86
    // and 99 need it once the reference has been replaced by a value.
    if (auto* pclObjet = static_cast<CGeneriqueObjet*>(pclNiveau->pGetPointeur())) nExtra = pclObjet->vnGetID();
    // The object as it stands, when the receiver wants it so.
    const int e = __eConvDirectCGeneriqueObjet(pclNiveau, clCible, nNatif);
    if (e != CONVNIVEAU_NON_TRAITE) return e;
  }
  // 8.
  u16 wConversion = wCible;
  // Declared here and not in __eConvTypeVornix, because pst may be left pointing at it for the
  // conversion in step 9.
  STOCAW stLocal;
  const STOCAW* pst = pstOptions;
  const int e = __eConvTypeVornix(pclNiveau, clCible, nNatif, wConversion, pst, stLocal, nExtra);
  if (e != CONVNIVEAU_NON_TRAITE) return e;
  // 9.
  if (pclNiveau->wGetTypeMasque() == wConversion) return CONVNIVEAU_OK;
  if (pclNiveau->wGetType() == CSLevel::kTYPE_OBJET) {
    // The object gives its value first.
    auto* pclObjet = static_cast<CGeneriqueObjet*>(pclNiveau->pGetPointeur());
    // The slot is cleared without a purge, which passes its reference to pclObjet. The object then
    // writes its value into the empty slot, and the reference is released whether that worked or
    // not. Purging first could destroy the object before its value was read.
    pclNiveau->__Vide();
    const bool b = pclObjet != nullptr && pclObjet->vbEmpile(pclNiveau, this, &m_clErreur, 0);
    if (pclObjet != nullptr) pclObjet->vRelease();
    if (!b) return CONVNIVEAU_ECHEC;
    if (pclNiveau->wGetTypeMasque() == wConversion) return CONVNIVEAU_OK;
  }
  CSLevel clTemporaire;
  const int nCode = s_nConvertirDepassement(pclNiveau->pbyGetValeur(), pclNiveau->clGetType(),
                                            clTemporaire.pbyGetValeur(), CTypeCommun(wConversion), nOptions | 1u, pst,
                                            this, &m_clErreur);
  const bool bNull = pclNiveau->clGetType().bNull();
  clTemporaire.SetTypeSimple(static_cast<u16>(wConversion | (bNull ? CTypeCommun::kFLAG_NULL : 0)),
                             CTypeCommun::s_nGetProprietaireDefaut(wConversion) != 0);
  // A failed conversion still hands its result to the slot unless the error is of level 3; the
  // method reports CONVNIVEAU_ECHEC in both cases. After a failure, callers therefore cannot count
  // on finding the original value in the slot.
  if (nCode < 100 || m_clErreur.eGetErrorLevel() != CXError::ERRORLEVEL_3) {
    if (pclNiveau->bProprietaire()) pclNiveau->Purge(this);
    pclNiveau->Take(&clTemporaire);
  } else if (clTemporaire.bProprietaire()) {
    clTemporaire.Purge(this);
  }
  return nCode < 100 ? CONVNIVEAU_OK : CONVNIVEAU_ECHEC;
}

// Gives the address passed for a parameter by address, using the slot itself as storage. Types 77
// to 80 yield a view placed at value word 1; other types yield the value area once it holds the
// wanted type. Null means that the value was refused.
void* CVM::__pGetAdressePile(CSLevel* pclNiveau, u16 wType) {
  int e;
  switch (wType) {
    case 77: e = __eConvStackToAUB(pclNiveau, 0); break;
    case 78: e = __eConvStackToAB(pclNiveau); break;
    case 79: e = __eConvStackToUB(pclNiveau); break;
    case 80: e = __eConvStackToAU(pclNiveau, 0); break;
    default: {
      if (pclNiveau->wGetTypeMasque() == wType) {
        // The slot takes a copy of its own: the native function may write.
        CSLevel clCopie;
        clCopie.Copie(pclNiveau);
        // The copy is complete before the original is purged; the other way round, the copy would
        // read a released value.
        if (pclNiveau->bProprietaire()) pclNiveau->Purge(this);
        pclNiveau->Take(&clCopie);
      } else if (__eConvertitVers(pclNiveau, wType) != CONVNIVEAU_OK) {
        return nullptr;
      }
      return pclNiveau->pbyGetValeur();
    }
  }
  if (e != CONVNIVEAU_OK) return nullptr;
  // The record moves to value word 1 and points at the slot's pointer.
  const u16 nGenre = pclNiveau->Lit<u16>(kOFFSET_GENRE);
  const u64 nExtra = pclNiveau->Lit<u64>(kOFFSET_EXTRA);
  pclNiveau->Ecrit<void*>(pclNiveau->pbyGetValeur(), kOFFSET_ADRESSE);
  pclNiveau->Ecrit<u16>(nGenre, kOFFSET_ADRESSE + 8);
  pclNiveau->Ecrit<u64>(nExtra, kOFFSET_ADRESSE + 16);
  return pclNiveau->pbyGetValeur() + kOFFSET_ADRESSE;
}

// Address for a parameter whose slot may refer to a variable. The variable's own storage is
// preferred, so that what the function writes reaches it. Failing that, the object's value is
// placed in the slot and the function works on that, leaving the variable unchanged.
void* CVM::__pGetAdresseParametre(CSLevel* pclNiveau, u16 wType) {
  // 18 and 110 are brought down to the plain text types first, so that the comparisons with the
  // variable's type below recognise them.
  if (wType == 18) wType = kDSTRA;
  if (wType == 110) wType = kDSTRW;
  if (pclNiveau->wGetType() != CSLevel::kTYPE_OBJET) {
    if (wType == kTABLEAU_NATIF) {
      if (void* p = pVueTableauDepuisNiveau(pclNiveau)) return p;
    }
    return __pGetAdressePile(pclNiveau, wType);
  }
  // A variable behind the reference whose type fits is written in place.
  auto* pclObjet = static_cast<CGeneriqueObjet*>(pclNiveau->pGetPointeur());
  if (pclObjet == nullptr) return nullptr;
  const u16 wVariable = static_cast<u16>(pclObjet->vwGetFullType(this) & 0xFFFF);
  if (pclObjet->eGetType() == 1) {
    unsigned char* pAdresse = nullptr;
    // A shared string variable gives the address of its string, as a slot
    // of that type gives its value area: the function may replace the
    // string (the engine's conversions assign the caller's 8-bit string this
    // way). Its characters' address would be taken for a string. A string
    // of a fixed capacity has no string to replace: it is refused, rather
    // than handed over as characters or as a copy whose change is lost.
    if ((wType == kDSTRA || wType == kDSTRW) && wVariable == wType) {
      const CTypeCommun* pclType = pclObjet->vpclGetTypeVariable();
      if (pclType != nullptr && pclType->dwGetExtra() != 0) return nullptr;
      unsigned char* p = nullptr;
      // pAdresse is not what is handed over here: the address returned comes from
      // vpbyGetAdresseReelle, once vbGetAdresse has accepted the variable.
      if (pclObjet->vbGetAdresse(pAdresse, this, nullptr)) p = pclObjet->vpbyGetAdresseReelle(this, nullptr);
      if (p != nullptr) return p;
    }
    // Types whose variable can be given directly, provided that its type is exactly the requested
    // one. Types left out, such as 13 or 21 to 23, go through a value placed in the slot, as does
    // a variable of another type.
    const bool bDirect = (wType >= 1 && wType <= 12) || (wType >= 14 && wType <= 17) || wType == 19 ||
                         wType == 20 || (wType >= 24 && wType <= 28) || wType == 81 || wType == 128 ||
                         wType == 129 || wType == 134;
    if (bDirect && wVariable == wType && pclObjet->vbGetAdresse(pAdresse, this, nullptr)) return pAdresse;
    // Which variables each view type accepts without conversion: 77 takes the three kinds, 78 no
    // wide text, 79 no 8-bit text and 80 no buffer.
    bool bAccepte = false;
    switch (wType) {
      case 77: bAccepte = wVariable == kDSTRA || wVariable == kDSTRW || wVariable == kBIN; break;
      case 78: bAccepte = wVariable == kDSTRA || wVariable == kBIN; break;
      case 79: bAccepte = wVariable == kDSTRW || wVariable == kBIN; break;
      case 80: bAccepte = wVariable == kDSTRA || wVariable == kDSTRW; break;
      default: break;
    }
    if (wType >= 77 && wType <= 80) {
      // A variable of the wrong kind is refused outright and does not fall through to the slot's
      // value below, where the function would write to a converted copy and the variable would not
      // see the change.
      if (!bAccepte || !pclObjet->vbGetAdresse(pAdresse, this, nullptr)) return nullptr;
      // The view points at the variable's storage, while the slot's first pointer still holds the
      // reference to the variable. The view's extra word is 0 in this form.
      pclNiveau->Ecrit<void*>(pAdresse, kOFFSET_ADRESSE);
      pclNiveau->Ecrit<u16>(wVariable, kOFFSET_ADRESSE + 8);
      pclNiveau->Ecrit<u64>(0, kOFFSET_ADRESSE + 16);
      return pclNiveau->pbyGetValeur() + kOFFSET_ADRESSE;
    }
    // 103: an array variable gives its array and its kind.
    if (wType == kTABLEAU_NATIF) {
      const void* pTableau = nullptr;
      u16 nGenre = 0;
      if (wVariable == 4130) {
        const auto st = pclObjet->vpclGetTableau(this, &m_clErreur);
        if (st.nStatut == 2) return nullptr;
        pTableau = st.pclObjet;
        nGenre = 34;
      } else if (wVariable == 62) {
        const auto st = pclObjet->vpclGetTableauAssoc(this, &m_clErreur);
        if (st.nStatut == 2) return nullptr;
        pTableau = st.pclObjet;
        nGenre = 62;
      } else if (wVariable == 34) {
        // As in pVueTableauDepuisNiveau, a fixed array is represented by the description in its
        // type, not by the address of its data.
        const CTypeCommun* pclType = pclObjet->vpclGetTypeVariable();
        pTableau = pclType != nullptr ? pclType->pGetExtra() : nullptr;
        nGenre = 34;
      }
      // Zero means that the variable's type is not one of the three arrays. Its value may still be
      // one, so it is placed in the slot and examined again below.
      if (nGenre != 0) {
        pclNiveau->Ecrit<const void*>(pTableau, kOFFSET_ADRESSE);
        pclNiveau->Ecrit<u16>(nGenre, kOFFSET_ADRESSE + 8);
        return pclNiveau->pbyGetValeur() + kOFFSET_ADRESSE;
      }
    }
  }
  // Clearing without a purge leaves the reference with pclObjet, which releases it after giving
  // its value, on failure too. From here on the function receives the slot's storage and no longer
  // the variable's.
  pclNiveau->__Vide();
  const bool b = pclObjet->vbEmpile(pclNiveau, this, &m_clErreur, 0);
  pclObjet->vRelease();
  if (!b) return nullptr;
  if (wType == kTABLEAU_NATIF) {
    // The value the object gave decides.
    if (void* p = pVueTableauDepuisNiveau(pclNiveau)) return p;
  }
  return __pGetAdressePile(pclNiveau, wType);
}

// Builds the type of a component function's parameter from its 32-bit description, whose low half
// is the type number. The high half is used for 124 and passed on for the native-object types; for
// other types it is dropped.
bool CVM::__bConstruitTypeFonctionKL(CTypeCommun& clType, unsigned int nType, int nComposante) {
  const u16 wBas = static_cast<u16>(nType & 0xFFFF);
  switch (wBas) {
    // The bare number does not say which class is meant, so the component manager completes the
    // type from the component's number and the full description.
    case 111: case 8303: case 133:
      clType = CTypeCommun(wBas);
      CGestComposante::s_clGet().vbRemplitTypeComposanteRef(clType, nComposante, nType);
      // 133 is looked up under its own number and only then becomes 111, the number native-object
      // slots carry and the one eConvStackLevel compares with.
      if (wBas == 133) clType.SetType(111);
      break;
    case 124:
      // The interface number becomes the type's extra: 0x0003007C gives type 124 with extra 3.
      clType = CTypeCommun(124, nType >> 16);
      break;
    default:
      clType = CTypeCommun(wBas);
      break;
  }
  return true;
}

}  // namespace vj

// The standard properties that a variable serves itself, read and written
// by number for the push and the assignment of a variable with a selected
// property (family 2, the machine's own 44 properties; CComposanteVM holds
// their declared types). One table over the number gives each property's
// reader and writer, named after it; the date, time and duration ones live
// in CVariableDateHeure.cpp, the others here: font fields, names, the type
// and class of what a dynamic
// value or an instance holds, element counts, the default-value flag, the
// associated value of enumerations and combinations, the procedures run
// before and after a procedure, and the words of points and rectangles.
//
// The database descriptions (20, 53, 54, 55, 70, 134) and the containers
// (113) give every number to their own home through the value services:
// the property is one of the database component's (family 1) and travels
// as a dynamic value.
//
// Integer and boolean results are stored straight into the slot (type 8,
// 9 or 1, extra 0, owner 0); no value is range-checked on writing.
#include <cstring>

#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/strings/CXYString.h"
#include "util/strings/CodePages.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/arrays/CPorteurValeur.h"
#include "vm/module/CComposanteVM.h"
#include "vm/module/ErrorDef0.h"
#include "vm/startup/CMainVM.h"
#include "util/errors/ModuleInfo.h"
#include "vm/types/CEnumerationExec.h"
#include "vm/types/CKLCommunArray.h"
#include "vm/types/CMemoireKL.h"
#include "vm/types/CObjetCombinaison.h"
#include "vm/types/CServicesValeur.h"
#include "vm/utilities/CDescPolice.h"
#include "vm/variables/CInfoEx.h"
#include "vm/variables/CVariable.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

std::atomic<bool> CVariable::ms_bAncienTypeDuree{false};

namespace {

// An instance whose destructor has not finished and that is not an error
// instance (its state flags 0x02 and 0x04 clear).
bool bInstanceUtilisable(void* pInstance) { return (gpclServicesValeur->veGetEtatInstance(pInstance) & 0x06) == 0; }

// Property numbers of the machine's table.
enum : int {
  // These values are also row indexes in ms_tabAccesseurPropriete and in CComposanteVM's property
  // table, so a number cannot change here without moving the matching rows. Only the numbers this
  // code names are listed; 0 to 8 and 28 to 32 are reached through the table alone.
  P_NOM = 9, P_TAILLE = 10, P_COULEUR = 11, P_GRAS = 12, P_ITALIQUE = 13,
  P_SOULIGNE = 14, P_BARRE = 15, P_ANGLE = 16, P_CONDENSE = 17, P_LARGE = 18, P_ETENDU = 19, P_TYPE = 20,
  P_CLASSE = 21, P_CHARSET = 22, P_OCCURRENCE = 23, P_VIDE = 24, P_DEFAUT = 25,
  P_VALEUR = 35, P_AVANT = 36, P_APRES = 37, P_MEMBRE = 38, P_X = 39, P_Y = 40, P_LARGEUR = 41, P_HAUTEUR = 42,
  P_EXISTE = 43,
};

// Codes compared with what wGetTypeMasque returns for the variable's type. A type needed once is
// written as a plain number where it is tested.
constexpr u16 kTYPE_POLICE = 65;
constexpr u16 kTYPE_POINT = 150;
constexpr u16 kTYPE_RECTANGLE = 151;
constexpr u16 kTYPE_ANY = 31;
constexpr u16 kTYPE_PROCEDURE = 61;
// Where the error of a property a variable does not serve is placed.
constexpr int kLIEU_LECTURE = 6;
// Distinct from kLIEU_LECTURE, so the error tells a property that cannot be written from one that
// cannot be read.
constexpr int kLIEU_ECRITURE = 5;

// The style bit of a font property; 0 for the others.
u32 dwStyle(int nPropriete) {
  // __bSetChampPolice relies on the 0 result to separate on/off styles from numeric fields. A new
  // style needs its case here, otherwise its setter would take the numeric path and end in the
  // character set branch.
  switch (nPropriete) {
    case P_GRAS: return CDescPolice::kATTR_GRAS;
    case P_ITALIQUE: return CDescPolice::kATTR_ITALIQUE;
    case P_SOULIGNE: return CDescPolice::kATTR_SOULIGNE;
    case P_BARRE: return CDescPolice::kATTR_BARRE;
    case P_CONDENSE: return 0x100;
    case P_ETENDU: return 0x200;
    case P_LARGE: return 0x400;
    default: return 0;
  }
}

// The word of a point or rectangle property; -1 when the type has none.
int nMot(int nPropriete, u16 wType) {
  // The four numbers 39 to 42 map to words 0 to 3. A rectangle has all four; a point has only the
  // first two. Property 42 gives 42 - 39 = 3, which is accepted for a rectangle and returns -1 for
  // a point.
  if (nPropriete < P_X || nPropriete > P_HAUTEUR) return -1;
  const int n = nPropriete - P_X;
  if (wType == kTYPE_RECTANGLE || (wType == kTYPE_POINT && n < 2)) return n;
  return -1;
}

// Fills the error with the machine's version code, or 0 when there is no machine. The result is
// false in every case, so a dispatcher can return the call directly.
bool bNonServie(CXError* pclErreur, CVM* pclVM, int nLieu) {
  CMainVM::RemplitErreurCPLRecente(pclErreur, CMainVM::CPL_NOUVELLE_FONCTIONNALITE,
                                   pclVM != nullptr ? static_cast<int>(pclVM->nGetVersionCode()) : 0, nLieu);
  return false;
}

// The eight value bytes are cleared before the four-byte integer is stored, so nothing of the
// slot's former value stays beside it. The upper half therefore remains zero even for a negative
// number; it is not sign-extended. The getters call this last, once the type check has passed.
void EcritEntier(CSLevel* pcl, i32 n) {
  pcl->SetTypeSimple(8, false);
  pcl->Ecrit<u64>(0);
  pcl->Ecrit<i32>(n);
}
// Same order as EcritEntier: type, clear, value. The value is one byte, exactly 0 or 1, the same
// width that __bSetChampPolice reads back for a style.
void EcritBooleen(CSLevel* pcl, bool b) {
  pcl->SetTypeSimple(1, false);
  pcl->Ecrit<u64>(0);
  pcl->Ecrit<u8>(b ? 1 : 0);
}

// The type code of what a dynamic value holds, normalised as the language
// shows it.
u16 wTypeAny(const CAny& clValeur, CVM* pclVM) {
  // The code is found in two steps: objects and carriers are first replaced by the type of what
  // they stand for, then the result is reduced to its low byte and folded onto the codes shown to
  // the language.
  u16 w = clValeur.nGetTypeCode();
  if (w == 108) {
    w = 0;
    // The value is read as an interface pointer only when nGetType also says 108. When it does
    // not, or when the pointer or its generic object is null, the type stays 0.
    if (clValeur.nGetType() == 108) {
      auto* pi = *static_cast<IObjetBase* const*>(clValeur.pGetValeur());
      CGeneriqueObjet* pcl = pi != nullptr ? pi->vpclGetCGeneriqueObjet() : nullptr;
      if (pcl != nullptr) {
        w = pcl->vwGetFullType(pclVM);
        // The generic object obtained above is released here, after its type has been read; a path
        // added between the two calls must keep this release.
        pcl->vRelease();
      }
    }
  } else if (w == 50) {
    // A carrier: the type word of the value it carries, 0 when none.
    const CPorteurValeur* pcl = CPorteurValeur::s_pclDepuis(clValeur);
    u16 wPorte = 0;
    // A return of 0 from veGetValeurTypee means success, and only then is wPorte used. A carrier
    // that cannot give its value reports type 0, not 50.
    w = pcl != nullptr && pcl->veGetValeurTypee(&wPorte) == 0 ? wPorte : 0;
  }
  const bool bAnsi = CVM::s_bModeAnsi(pclVM);
  // The high byte holds qualifiers that are dropped here, so 4133 (0x1025) and 16421 (0x4025) both
  // become 37 (0x25).
  const u16 t = static_cast<u16>(w & 0xFF);
  switch (t) {
    case 14: return 8;
    case 18: return 19;
    // This type gives 19 only when the machine is in ANSI mode and at least one of the masked
    // option bits is set; in all other cases it gives 16. The group on the next line depends on
    // the mode alone: 121 gives 19 in ANSI mode and 16 otherwise.
    case 110: return bAnsi && (CInformationDLL::ms_dwOptions & 0x89082u) != 0 ? 19 : 16;
    case 121: case 122: case 126: case 127: case 130: case 131: return bAnsi ? 19 : 16;
    case 128: return 24;
    case 129: return 25;
    case 134: return 20;
    default: return t;
  }
}

}  // namespace

// Multiplies the dimensions found in the type's structure, without looking at the variable's
// memory. A missing structure gives 0, and a structure with no dimension gives 1, the starting
// product.
int CVariable::s_nGetNbElementFixe(const CTypeCommun& clType) {
  const auto* pcl = static_cast<const CKLCommunArray*>(clType.pclGetTypeStructure());
  if (pcl == nullptr) return 0;
  i64 n = 1;
  for (int i = 0; i < pcl->nGetNbDim(); ++i) {
    // A negative dimension counts as 0 and so brings the product to 0. The product is kept in 64
    // bits and tested after each step, so it is capped instead of wrapping: 3 by 4 gives 12, while
    // 65536 by 32768 is 2147483648 and returns 0x7FFFFFFF.
    n *= pcl->nGetDim(i) < 0 ? 0 : pcl->nGetDim(i);
    if (n > 0x7FFFFFFF) return 0x7FFFFFFF;
  }
  return static_cast<int>(n);
}

// ---- Properties served by the value services -----------------------------------------------------

int CVariable::__eProprieteQB(bool bEcrit, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  // The result has three states: -1 when the type is not one of these and the caller must go on to
  // the table, 0 when the access failed, 1 when it was served. Both dispatchers treat anything
  // from 0 up as final.
  const u16 wType = m_clType.wGetTypeMasque();
  switch (wType) {
    case 20: case 134: case 53: case 54: case 55: case 70: case 113:
      break;
    default:
      return -1;
  }
  // Types 20 and 134 keep a name in their memory, not a pointer, so reading a pointer there would
  // misread a string object. They pass a null object with the name; the other types pass their
  // object with an empty name.
  void* pObjet = wType == 20 || wType == 134 ? nullptr : CMemoireKL::s_pLitPointeur(m_pbyMemoire);
  CXYString<wchar_t> clNom;
  if (wType == 20 || wType == 134) GetNomSourceSansVerrou(clNom);
  // Only 70 and 113 are refused here when they hold no object. For 20 and 134 a null object is
  // normal, and for 53, 54 and 55 the pointer goes to the service as it is. The error object is
  // optional on this path.
  if ((wType == 70 || wType == 113) && pObjet == nullptr) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_VARIABLE_INDISPONIBLE, vpszGetName());
    return 0;
  }
  CServicesValeur& s = *gpclServicesValeur;
  // Reading and writing take the same arguments. The element index and the property number come
  // from the variable's own state, so they must have been selected before the dispatcher is
  // called; the slot is the destination of a read and the source of a write.
  const bool b = bEcrit ? s.vbSetProprieteQB(wType, pObjet, clNom.pszGet(), m_nIndiceElement, m_nPropriete, pclNiveau,
                                             pclVM, pclErreur)
                        : s.vbGetProprieteQB(wType, pObjet, clNom.pszGet(), m_nIndiceElement, m_nPropriete, pclNiveau,
                                             pclVM, pclErreur);
  return b ? 1 : 0;
}

// ---- The property table ---------------------------------------------------------------------------

// Row n: the reader and the writer of property n, adapted to one signature.
#define VJ_LIT(f) [](CVariable& v, CSLevel* s, CVM*, CXError* e) { return v.f(s, e); }
// Variant for the accessors that also need the machine; VJ_LIT drops that argument. The lambdas
// capture nothing, so they can be converted to plain function pointers.
#define VJ_LIT_VM(f) [](CVariable& v, CSLevel* s, CVM* m, CXError* e) { return v.f(s, m, e); }
// The position of a row is its property number, so rows can be neither reordered nor removed. A
// null entry and a refusing accessor give different errors: null leads the dispatcher to
// bNonServie, while an accessor that refuses reports the property and the variable's type through
// __bRefusePropriete. Numbers 36 and 37 can thus be assigned but have no reader at all.
const CVariable::STAccesseurPropriete CVariable::ms_tabAccesseurPropriete[44] = {
    {VJ_LIT(__bGetAnnee), VJ_LIT(__bSetAnnee)},                 // 0
    {VJ_LIT(__bGetMois), VJ_LIT(__bSetMois)},                   // 1
    {VJ_LIT(__bGetJour), VJ_LIT(__bSetJour)},                   // 2
    {VJ_LIT(__bGetHeure), VJ_LIT(__bSetHeure)},                 // 3
    {VJ_LIT(__bGetMinute), VJ_LIT(__bSetMinute)},               // 4
    {VJ_LIT(__bGetSeconde), VJ_LIT(__bSetSeconde)},             // 5
    {VJ_LIT(__bGetMilli), VJ_LIT(__bSetMilli)},                 // 6
    {VJ_LIT_VM(__bGetPartieDate), VJ_LIT(__bSetPartieDate)},    // 7
    {VJ_LIT_VM(__bGetPartieHeure), VJ_LIT(__bSetPartieHeure)},  // 8
    {VJ_LIT_VM(__bGetNom), VJ_LIT(__bSetNom)},                  // 9
    {VJ_LIT(__bGetTaille), VJ_LIT(__bSetTaille)},               // 10
    {VJ_LIT(__bGetCouleur), VJ_LIT(__bSetCouleur)},             // 11
    {VJ_LIT(__bGetGras), VJ_LIT(__bSetGras)},                   // 12
    {VJ_LIT(__bGetItalique), VJ_LIT(__bSetItalique)},           // 13
    {VJ_LIT(__bGetSouligne), VJ_LIT(__bSetSouligne)},           // 14
    {VJ_LIT(__bGetBarre), VJ_LIT(__bSetBarre)},                 // 15
    {VJ_LIT(__bGetAngle), VJ_LIT(__bSetAngle)},                 // 16
    {VJ_LIT(__bGetCondense), VJ_LIT(__bSetCondense)},           // 17
    {VJ_LIT(__bGetLarge), VJ_LIT(__bSetLarge)},                 // 18
    {VJ_LIT(__bGetEtendu), VJ_LIT(__bSetEtendu)},               // 19
    {VJ_LIT_VM(__bGetType), VJ_LIT(__bSetType)},                // 20
    {VJ_LIT_VM(__bGetClasse), VJ_LIT(__bSetClasse)},            // 21
    {VJ_LIT(__bGetCharSet), VJ_LIT(__bSetCharSet)},             // 22
    {VJ_LIT_VM(__bGetOccurrence), VJ_LIT(__bSetOccurrence)},    // 23
    {VJ_LIT_VM(__bGetVide), VJ_LIT(__bSetVide)},                // 24
    {VJ_LIT(__bGetDefaut), VJ_LIT(__bSetDefaut)},               // 25
    {nullptr, nullptr},                                         // 26
    {nullptr, nullptr},                                         // 27: answered by the selection instruction
    {VJ_LIT(__bGetEnJour), VJ_LIT(__bSetEnJour)},               // 28
    {VJ_LIT(__bGetEnHeure), VJ_LIT(__bSetEnHeure)},             // 29
    {VJ_LIT(__bGetEnMinute), VJ_LIT(__bSetEnMinute)},           // 30
    {VJ_LIT(__bGetEnSeconde), VJ_LIT(__bSetEnSeconde)},         // 31
    {VJ_LIT(__bGetEnMilli), VJ_LIT(__bSetEnMilli)},             // 32
    {nullptr, nullptr},                                         // 33
    {nullptr, nullptr},                                         // 34
    {VJ_LIT(__bGetValeur), VJ_LIT(__bSetValeur)},               // 35
    {nullptr, VJ_LIT_VM(__bSetAvant)},                          // 36
    {nullptr, VJ_LIT_VM(__bSetApres)},                          // 37
    {VJ_LIT(__bGetMembre), [](CVariable& v, CSLevel*, CVM*, CXError* e) { return v.__bSetMembre(e); }},  // 38
    {VJ_LIT(__bGetX), VJ_LIT(__bSetX)},                         // 39
    {VJ_LIT(__bGetY), VJ_LIT(__bSetY)},                         // 40
    {VJ_LIT(__bGetLargeur), VJ_LIT(__bSetLargeur)},             // 41
    {VJ_LIT(__bGetHauteur), VJ_LIT(__bSetHauteur)},             // 42
    {VJ_LIT_VM(__bGetExiste), VJ_LIT(__bSetExiste)},            // 43
};
#undef VJ_LIT
#undef VJ_LIT_VM
// The dispatchers bound their index by kNB_PROPRIETES, so the two sizes must agree or a number
// could index past the end. This checks the size only, not that each row sits at its own number.
static_assert(sizeof CVariable::ms_tabAccesseurPropriete / sizeof CVariable::ms_tabAccesseurPropriete[0] ==
              static_cast<size_t>(CComposanteVM::kNB_PROPRIETES));

// Reports that the property is forbidden for this type and returns false in every case, so
// accessors end with a direct return of this call. The slot is not touched.
bool CVariable::__bRefusePropriete(int nPropriete, CXError* pclErreur) const {
  CVM::s_ProprieteInterdite(pclErreur, nPropriete, m_clType);
  return false;
}

// ---- The dispatchers --------------------------------------------------------------------------------

bool CVariable::__bGetPropriete(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  // The value-service types are tried first because their numbers belong to another family:
  // property 9 of a type 20 variable must not reach row 9, the font name. Only then is the number
  // checked against the bounds, before it is used as an index.
  const int P = m_nPropriete;
  if (const int e = __eProprieteQB(false, pclNiveau, pclVM, pclErreur); e >= 0) return e == 1;
  if (P < 0 || P >= CComposanteVM::kNB_PROPRIETES || ms_tabAccesseurPropriete[P].pfnGet == nullptr) {
    return bNonServie(pclErreur, pclVM, kLIEU_LECTURE);
  }
  return ms_tabAccesseurPropriete[P].pfnGet(*this, pclNiveau, pclVM, pclErreur);
}

bool CVariable::__bSetPropriete(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  const int P = m_nPropriete;
  // Same order as for reading. The bounds and the presence of a writer are also settled before the
  // declared type is looked up, since that lookup uses the same index.
  if (const int e = __eProprieteQB(true, pclNiveau, pclVM, pclErreur); e >= 0) return e == 1;
  if (P < 0 || P >= CComposanteVM::kNB_PROPRIETES || ms_tabAccesseurPropriete[P].pfnSet == nullptr) {
    return bNonServie(pclErreur, pclVM, kLIEU_ECRITURE);
  }
  // Clears bit 0x100 of the declared type and keeps the others, so 0x0108 would become 0x0008
  // before it is used to prepare the value.
  const u16 wDeclare = static_cast<u16>(CComposanteVM::ms_pstTabPropriete[P].nTypeDeclare & 0xFEFF);
  // The value is brought to the declared type once, here, for all writers. They then read the slot
  // directly as an i32, a byte or a wide string without testing its type, so calling one without
  // this step would misread the slot. A failed preparation ends the assignment before the writer
  // runs.
  if (!pclNiveau->bPrepareValeurPropriete(wDeclare, pclVM, pclErreur)) return false;
  return ms_tabAccesseurPropriete[P].pfnSet(*this, pclNiveau, pclVM, pclErreur);
}

// ---- Name (9) ---------------------------------------------------------------------------------------

bool CVariable::__bGetNom(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  const u16 wType = m_clType.wGetTypeMasque();
  const bool bAnsi = CVM::s_bModeAnsi(pclVM);
  if (wType == kTYPE_POLICE) {
    const auto* pcl = static_cast<const CDescPolice*>(CMemoireKL::s_pLitPointeur(m_pbyMemoire));
    // A font variable without a descriptor still answers: a null name is pushed and the read
    // succeeds. Writing the name of such a variable is refused instead.
    pclNiveau->Push_CodePage(pcl != nullptr ? pcl->pszGetNom() : nullptr, bAnsi, kCodePageWindows1252);
    return true;
  }
  // Enumerations and combinations answer with their text, built by the value services from the
  // pointer held in the variable's memory. This name is read-only, as __bSetNom accepts fonts
  // alone.
  if (wType == 135 || wType == 136) {
    CXYString<wchar_t> clTexte;
    if (wType == 135) gpclServicesValeur->vnTexteEnumeration(CMemoireKL::s_pLitPointeur(m_pbyMemoire), &clTexte);
    else gpclServicesValeur->vnTexteCombinaison(CMemoireKL::s_pLitPointeur(m_pbyMemoire), &clTexte);
    pclNiveau->Push_CodePage(clTexte.pszGet(), bAnsi, kCodePageWindows1252);
    return true;
  }
  return __bRefusePropriete(P_NOM, pclErreur);
}

bool CVariable::__bSetNom(CSLevel* pclNiveau, CXError* pclErreur) {
  // The pointer is null both for a type that is not a font and for a font without a descriptor, so
  // the single test below refuses both.
  auto* pcl = m_clType.wGetTypeMasque() == kTYPE_POLICE
                  ? static_cast<CDescPolice*>(CMemoireKL::s_pLitPointeur(m_pbyMemoire))
                  : nullptr;
  if (pcl == nullptr) return __bRefusePropriete(P_NOM, pclErreur);
  // The value bytes are taken as a wide string object, which holds only because __bSetPropriete
  // has already prepared the slot for the declared type.
  const auto& s = *reinterpret_cast<const CXYString<wchar_t>*>(pclNiveau->pbyGetValeur());
  pcl->SetNom(s.pszGet());
  return true;
}

// ---- Font fields (10 to 19, 22) -----------------------------------------------------------------------

bool CVariable::__bGetChampPolice(int P, CSLevel* pclNiveau, CXError* pclErreur) {
  // Shared reader of the font properties other than the name. As in the writer, a null pointer
  // covers both a wrong type and a font without a descriptor, and P is passed on so that the
  // refusal names the property asked for.
  const auto* pcl = m_clType.wGetTypeMasque() == kTYPE_POLICE
                        ? static_cast<const CDescPolice*>(CMemoireKL::s_pLitPointeur(m_pbyMemoire))
                        : nullptr;
  if (pcl == nullptr) return __bRefusePropriete(P, pclErreur);
  switch (P) {
    case P_TAILLE: EcritEntier(pclNiveau, pcl->nGetTaille()); break;
    case P_COULEUR:
      // The default-colour marker is not exposed: it reads as 0, exactly like a colour explicitly
      // set to 0.
      EcritEntier(pclNiveau, pcl->nGetCouleur() == CDescPolice::kCOULEUR_DEFAUT ? 0 : pcl->nGetCouleur());
      break;
    case P_ANGLE: EcritEntier(pclNiveau, pcl->nGetAngle()); break;
    case P_CHARSET: EcritEntier(pclNiveau, static_cast<i32>(pcl->nGetCharSet())); break;
    // All remaining numbers are styles. The mask is combined with the attributes and the result
    // reduced to a boolean, so a bit such as 0x200 gives 1 and not its own value.
    default: EcritBooleen(pclNiveau, (pcl->nGetAttributs() & dwStyle(P)) != 0); break;
  }
  return true;
}

bool CVariable::__bSetChampPolice(int P, CSLevel* pclNiveau, CXError* pclErreur) {
  auto* pcl = m_clType.wGetTypeMasque() == kTYPE_POLICE
                  ? static_cast<CDescPolice*>(CMemoireKL::s_pLitPointeur(m_pbyMemoire))
                  : nullptr;
  if (pcl == nullptr) return __bRefusePropriete(P, pclErreur);
  // Styles are handled first because their value is one byte, whereas the fields below are read as
  // four.
  if (dwStyle(P) != 0) {
    const bool b = pclNiveau->Lit<u8>() != 0;
    // Only the property's own bit changes. With attributes 0x300, turning off 0x200 stores 0x100,
    // and turning it on again restores 0x300.
    pcl->SetAttributs(b ? (pcl->nGetAttributs() | dwStyle(P)) : (pcl->nGetAttributs() & ~dwStyle(P)));
    return true;
  }
  const i32 n = pclNiveau->Lit<i32>();
  switch (P) {
    case P_TAILLE: pcl->SetTaille(n); break;
    case P_COULEUR: pcl->SetCouleur(n); break;
    case P_ANGLE: pcl->SetAngle(n); break;
    // Reached for the character set only, as styles have already returned. The low byte alone is
    // kept: 0x1EE is stored as 0xEE, and -1 as 255.
    default: pcl->SetCharSet(static_cast<u32>(n) & 0xFF); break;
  }
  return true;
}

// One named pair per property, so that each table row has its own accessor. Each passes its number
// to the shared reader or writer, which uses it both to choose the field and to report a refusal;
// it must match the row that points to it.
bool CVariable::__bGetTaille(CSLevel* pclNiveau, CXError* pclErreur) { return __bGetChampPolice(P_TAILLE, pclNiveau, pclErreur); }
bool CVariable::__bSetTaille(CSLevel* pclNiveau, CXError* pclErreur) { return __bSetChampPolice(P_TAILLE, pclNiveau, pclErreur); }
bool CVariable::__bGetCouleur(CSLevel* pclNiveau, CXError* pclErreur) { return __bGetChampPolice(P_COULEUR, pclNiveau, pclErreur); }
bool CVariable::__bSetCouleur(CSLevel* pclNiveau, CXError* pclErreur) { return __bSetChampPolice(P_COULEUR, pclNiveau, pclErreur); }
bool CVariable::__bGetGras(CSLevel* pclNiveau, CXError* pclErreur) { return __bGetChampPolice(P_GRAS, pclNiveau, pclErreur); }
bool CVariable::__bSetGras(CSLevel* pclNiveau, CXError* pclErreur) { return __bSetChampPolice(P_GRAS, pclNiveau, pclErreur); }
bool CVariable::__bGetItalique(CSLevel* pclNiveau, CXError* pclErreur) { return __bGetChampPolice(P_ITALIQUE, pclNiveau, pclErreur); }
bool CVariable::__bSetItalique(CSLevel* pclNiveau, CXError* pclErreur) { return __bSetChampPolice(P_ITALIQUE, pclNiveau, pclErreur); }
bool CVariable::__bGetSouligne(CSLevel* pclNiveau, CXError* pclErreur) { return __bGetChampPolice(P_SOULIGNE, pclNiveau, pclErreur); }
bool CVariable::__bSetSouligne(CSLevel* pclNiveau, CXError* pclErreur) { return __bSetChampPolice(P_SOULIGNE, pclNiveau, pclErreur); }
bool CVariable::__bGetBarre(CSLevel* pclNiveau, CXError* pclErreur) { return __bGetChampPolice(P_BARRE, pclNiveau, pclErreur); }
bool CVariable::__bSetBarre(CSLevel* pclNiveau, CXError* pclErreur) { return __bSetChampPolice(P_BARRE, pclNiveau, pclErreur); }
bool CVariable::__bGetAngle(CSLevel* pclNiveau, CXError* pclErreur) { return __bGetChampPolice(P_ANGLE, pclNiveau, pclErreur); }
bool CVariable::__bSetAngle(CSLevel* pclNiveau, CXError* pclErreur) { return __bSetChampPolice(P_ANGLE, pclNiveau, pclErreur); }
bool CVariable::__bGetCondense(CSLevel* pclNiveau, CXError* pclErreur) { return __bGetChampPolice(P_CONDENSE, pclNiveau, pclErreur); }
bool CVariable::__bSetCondense(CSLevel* pclNiveau, CXError* pclErreur) { return __bSetChampPolice(P_CONDENSE, pclNiveau, pclErreur); }
bool CVariable::__bGetLarge(CSLevel* pclNiveau, CXError* pclErreur) { return __bGetChampPolice(P_LARGE, pclNiveau, pclErreur); }
bool CVariable::__bSetLarge(CSLevel* pclNiveau, CXError* pclErreur) { return __bSetChampPolice(P_LARGE, pclNiveau, pclErreur); }
bool CVariable::__bGetEtendu(CSLevel* pclNiveau, CXError* pclErreur) { return __bGetChampPolice(P_ETENDU, pclNiveau, pclErreur); }
bool CVariable::__bSetEtendu(CSLevel* pclNiveau, CXError* pclErreur) { return __bSetChampPolice(P_ETENDU, pclNiveau, pclErreur); }
bool CVariable::__bGetCharSet(CSLevel* pclNiveau, CXError* pclErreur) { return __bGetChampPolice(P_CHARSET, pclNiveau, pclErreur); }
bool CVariable::__bSetCharSet(CSLevel* pclNiveau, CXError* pclErreur) { return __bSetChampPolice(P_CHARSET, pclNiveau, pclErreur); }

// ---- Type (20) and class (21) of what the value holds -------------------------------------------------

bool CVariable::__bGetType(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  // Only a dynamic value answers; a variable of a fixed type is refused.
  if (m_clType.wGetTypeMasque() != kTYPE_ANY) return __bRefusePropriete(P_TYPE, pclErreur);
  EcritEntier(pclNiveau, wTypeAny(*reinterpret_cast<const CAny*>(m_pbyMemoire), pclVM));
  return true;
}

bool CVariable::__bGetClasse(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  const u16 wType = m_clType.wGetTypeMasque();
  CXYString<wchar_t> clNom;
  if (wType == kTYPE_ANY) {
    const auto& clValeur = *reinterpret_cast<const CAny*>(m_pbyMemoire);
    // An object held through an interface: the class name is taken from its generic object before
    // that object is released, since the name pointer comes from it. A null interface or generic
    // object leaves the name empty.
    if (clValeur.nGetType() == 108) {
      auto* pi = *static_cast<IObjetBase* const*>(clValeur.pGetValeur());
      CGeneriqueObjet* pcl = pi != nullptr ? pi->vpclGetCGeneriqueObjet() : nullptr;
      if (pcl != nullptr) {
        clNom = CXYString<wchar_t>(pcl->vpszGetNomClasse());
        pcl->vRelease();
      }
    } else if (clValeur.nGetType() == 111) {
      void* pObjet = *static_cast<void* const*>(clValeur.pGetValeur());
      // The object is checked as valid before its class name is asked for; a null or invalid one
      // gives an empty name, not an error.
      if (pObjet != nullptr && gpclServicesValeur->vbValide(111, pObjet)) {
        clNom = CXYString<wchar_t>(gpclServicesValeur->vpszGetNomClasseObjet(111, pObjet));
      }
    }
  } else if (wType == 37 || wType == 4133 || wType == 16421) {
    void* pInstance = CMemoireKL::s_pLitPointeur(m_pbyMemoire);
    if (pInstance != nullptr && bInstanceUtilisable(pInstance)) {
      clNom = CXYString<wchar_t>(gpclServicesValeur->vpszGetNomClasseObjet(37, pInstance));
    }
  } else {
    return __bRefusePropriete(P_CLASSE, pclErreur);
  }
  // A dynamic value holding anything other than 108 or 111 also arrives here with an empty name
  // and succeeds; only the other variable types are refused.
  pclNiveau->Push_CodePage(clNom.pszGet(), CVM::s_bModeAnsi(pclVM), kCodePageWindows1252);
  return true;
}

// ---- Element count (23) and emptiness (24) ----------------------------------------------------------

bool CVariable::__bNombreElements(bool bAny, CVM* pclVM, int& nNombre) {
  // The result says whether the type can be counted at all, not whether it has elements: false
  // makes the caller refuse the property, while true with 0 is a valid answer. bAny decides if
  // dynamic values are accepted.
  const u16 wType = m_clType.wGetTypeMasque();
  nNombre = 0;
  if (wType == kTYPE_ANY && bAny) {
    nNombre = gpclServicesValeur->vnGetNbElementAny(*reinterpret_cast<const CAny*>(m_pbyMemoire));
  } else if (wType == 34) {
    // The count comes from the type's declared dimensions, so no pointer is read and no access has
    // to be opened.
    nNombre = s_nGetNbElementFixe(m_clType);
  } else if (wType == 62 || wType == CTypeCommun::kTYPE_TABLEAU_DYN) {
    void* pObjet = CMemoireKL::s_pLitPointeur(m_pbyMemoire);
    // Access must be granted before counting and is closed by vFinAcces only when it was. No error
    // object is passed, so a refused access, like a null pointer, is simply counted as 0 elements.
    if (pObjet != nullptr && gpclServicesValeur->veValideAcces(wType, pObjet, 0, pclVM, nullptr) == 0) {
      nNombre = gpclServicesValeur->vnGetNbElement(wType, pObjet);
      gpclServicesValeur->vFinAcces(wType, pObjet);
    }
  } else {
    return false;
  }
  return true;
}

bool CVariable::__bGetOccurrence(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  int n = 0;
  // Dynamic values are accepted here, unlike in __bGetVide.
  if (!__bNombreElements(true, pclVM, n)) return __bRefusePropriete(P_OCCURRENCE, pclErreur);
  EcritEntier(pclNiveau, n);
  return true;
}

bool CVariable::__bGetVide(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  int n = 0;
  // Passing false refuses dynamic values, even though their element count can be read. For the
  // accepted types, an array or container that is absent or cannot be accessed counts 0 and so
  // reads as empty.
  if (!__bNombreElements(false, pclVM, n)) return __bRefusePropriete(P_VIDE, pclErreur);
  EcritBooleen(pclNiveau, n == 0);
  return true;
}

// ---- Default (25), associated value (35), procedures before / after (36, 37) -------------------------

bool CVariable::__bGetDefaut(CSLevel* pclNiveau, CXError*) {
  // Depends on the state flag alone, so it answers for every type that reaches the table and never
  // fails. The stored value is not compared with anything.
  EcritBooleen(pclNiveau, (m_dwFlags & kETAT_VALEUR_DEFAUT) != 0);
  return true;
}

bool CVariable::__bGetValeur(CSLevel* pclNiveau, CXError* pclErreur) {
  const u16 wType = m_clType.wGetTypeMasque();
  if (wType == 136) {
    // The combination handler is laid directly over the variable's memory, whereas __bGetNom
    // passes the pointer read from it.
    reinterpret_cast<const CManipuleCombinaison*>(m_pbyMemoire)->GetValeurAssociee(pclNiveau);
    return true;
  }
  // Unlike the combination case, this read can fail, and its result and error are passed straight
  // to the caller.
  if (wType == 135) return CEnumerationExecCommun::s_bGetValeurAssociee(m_pbyMemoire, pclNiveau, pclErreur);
  return __bRefusePropriete(P_VALEUR, pclErreur);
}

bool CVariable::__bSetAvant(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  // Only procedure variables accept it. The property number given to the service is what separates
  // this from __bSetApres; the procedure to attach is still in the slot, as prepared by the
  // dispatcher.
  if (m_clType.wGetTypeMasque() != kTYPE_PROCEDURE) return __bRefusePropriete(P_AVANT, pclErreur);
  return gpclServicesValeur->vbOperationProcedure(CMemoireKL::s_pLitPointeur(m_pbyMemoire), P_AVANT,
                                                  CServicesValeur::PROCEDURE_AFFECTE, pclNiveau, pclVM, pclErreur);
}

bool CVariable::__bSetApres(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  if (m_clType.wGetTypeMasque() != kTYPE_PROCEDURE) return __bRefusePropriete(P_APRES, pclErreur);
  return gpclServicesValeur->vbOperationProcedure(CMemoireKL::s_pLitPointeur(m_pbyMemoire), P_APRES,
                                                  CServicesValeur::PROCEDURE_AFFECTE, pclNiveau, pclVM, pclErreur);
}

// ---- Read-only and refused numbers: the value objects that serve them are
// not variables (members 38, existence 43).
bool CVariable::__bSetType(CSLevel*, CXError* pclErreur) { return __bRefusePropriete(P_TYPE, pclErreur); }
// These writers exist so that their table rows are not null: the assignment then fails with an
// error naming the property and the type, not with the one for an unserved property. The
// dispatcher has already prepared the value by then, and it is left unused.
bool CVariable::__bSetClasse(CSLevel*, CXError* pclErreur) { return __bRefusePropriete(P_CLASSE, pclErreur); }
bool CVariable::__bSetOccurrence(CSLevel*, CXError* pclErreur) { return __bRefusePropriete(P_OCCURRENCE, pclErreur); }
bool CVariable::__bSetVide(CSLevel*, CXError* pclErreur) { return __bRefusePropriete(P_VIDE, pclErreur); }
bool CVariable::__bSetDefaut(CSLevel*, CXError* pclErreur) { return __bRefusePropriete(P_DEFAUT, pclErreur); }
bool CVariable::__bSetValeur(CSLevel*, CXError* pclErreur) { return __bRefusePropriete(P_VALEUR, pclErreur); }
// A dynamic value's members are not read through this accessor; vpclCreeProprieteIndice supplies
// them as a collection object.
bool CVariable::__bGetMembre(CSLevel*, CXError* pclErreur) { return __bRefusePropriete(P_MEMBRE, pclErreur); }
bool CVariable::__bSetMembre(CXError* pclErreur) { return __bRefusePropriete(P_MEMBRE, pclErreur); }
bool CVariable::__bGetExiste(CSLevel*, CVM*, CXError* pclErreur) { return __bRefusePropriete(P_EXISTE, pclErreur); }
bool CVariable::__bSetExiste(CSLevel*, CXError* pclErreur) { return __bRefusePropriete(P_EXISTE, pclErreur); }

// ---- Points and rectangles (39 to 42) -----------------------------------------------------------------

bool CVariable::__bGetMot(int P, CSLevel* pclNiveau, CXError* pclErreur) {
  // nMot checks the type and gives the offset at once, so a point asked for its width is refused
  // before any memory is read.
  const int n = nMot(P, m_clType.wGetTypeMasque());
  if (n < 0) return __bRefusePropriete(P, pclErreur);
  i32 v = 0;
  // The words follow one another, four bytes each: the height of a rectangle is word 3, bytes 12
  // to 15. The copy makes no assumption about the alignment of the variable's memory.
  std::memcpy(&v, m_pbyMemoire + n * sizeof(i32), sizeof v);
  EcritEntier(pclNiveau, v);
  return true;
}

bool CVariable::__bSetMot(int P, CSLevel* pclNiveau, CXError* pclErreur) {
  const int n = nMot(P, m_clType.wGetTypeMasque());
  if (n < 0) return __bRefusePropriete(P, pclErreur);
  // The slot already holds an integer when the dispatcher calls this. Only the selected word is
  // replaced; the others keep their values.
  const i32 v = pclNiveau->Lit<i32>();
  std::memcpy(m_pbyMemoire + n * sizeof(i32), &v, sizeof v);
  return true;
}

// As with the font accessors, each pair only fixes the number passed to the shared reader or
// writer. Width and height are refused for a point by nMot.
bool CVariable::__bGetX(CSLevel* pclNiveau, CXError* pclErreur) { return __bGetMot(P_X, pclNiveau, pclErreur); }
bool CVariable::__bSetX(CSLevel* pclNiveau, CXError* pclErreur) { return __bSetMot(P_X, pclNiveau, pclErreur); }
bool CVariable::__bGetY(CSLevel* pclNiveau, CXError* pclErreur) { return __bGetMot(P_Y, pclNiveau, pclErreur); }
bool CVariable::__bSetY(CSLevel* pclNiveau, CXError* pclErreur) { return __bSetMot(P_Y, pclNiveau, pclErreur); }
bool CVariable::__bGetLargeur(CSLevel* pclNiveau, CXError* pclErreur) { return __bGetMot(P_LARGEUR, pclNiveau, pclErreur); }
bool CVariable::__bSetLargeur(CSLevel* pclNiveau, CXError* pclErreur) { return __bSetMot(P_LARGEUR, pclNiveau, pclErreur); }
bool CVariable::__bGetHauteur(CSLevel* pclNiveau, CXError* pclErreur) { return __bGetMot(P_HAUTEUR, pclNiveau, pclErreur); }
bool CVariable::__bSetHauteur(CSLevel* pclNiveau, CXError* pclErreur) { return __bSetMot(P_HAUTEUR, pclNiveau, pclErreur); }

// ---- Names and property objects ---------------------------------------------------------------------

void CVariable::GetNomSourceSansVerrou(CXYString<wchar_t>& clNom) const {
  // Must be called only for types 20 and 134 with valid memory, because any type other than 20 is
  // read as a narrow string object. It takes no lock itself. Type 20 is already wide and is
  // assigned as it is.
  if (m_clType.wGetTypeMasque() == 20) {
    clNom = *reinterpret_cast<const CXYString<wchar_t>*>(m_pbyMemoire);
  } else {
    const auto& s = *reinterpret_cast<const CXYString<char>*>(m_pbyMemoire);
    CXYString<wchar_t> w;
    // A narrow name is converted with Windows-1252, using its stored length. An empty one skips
    // the conversion, and the result is still assigned, so an earlier content of clNom does not
    // remain.
    if (!s.bEstVide()) w.__nConversion(s.pszGet(), s.nGetLongueur(), 0, kCodePageWindows1252, 0, nullptr);
    clNom = w;
  }
}

// Locked entry point to GetNomSourceSansVerrou, which checks the preconditions that the other
// leaves to its caller. It answers false, with clNom unchanged, when a property is selected, the
// type holds no name or there is no memory.
bool CVariable::GetNomSource(CXYString<wchar_t>& clNom) {
  const CVerrouInfoEx clVerrou(m_pclInfoEx);
  const u16 wType = m_clType.wGetTypeMasque();
  if (!__bSansPropriete() || (wType != 20 && wType != 134) || m_pbyMemoire == nullptr) return false;
  GetNomSourceSansVerrou(clNom);
  return true;
}

CGeneriqueObjet* CVariableSpecial::vpclCreeProprieteIndice(int nPropriete, CVM* pclVM, CXError* pclErreur) {
  // Only the members of a dynamic value with no property already selected are handled here; any
  // other number, type or state goes to the base class.
  if (nPropriete == P_MEMBRE && __bSansPropriete() && m_clType.wGetTypeMasque() == kTYPE_ANY) {
    return gpclServicesValeur->vpclGetCollectionMembreAny(*reinterpret_cast<CAny*>(m_pbyMemoire), pclErreur);
  }
  return CObjetAvecProprieteStandard::vpclCreeProprieteIndice(nPropriete, pclVM, pclErreur);
}

CGeneriqueObjet* CVariableSpecial::vpclCreeProprieteGenerique(STProprieteGenerique& stPropriete, CVM* pclVM,
                                                              CXError* pclErreur) {
  // The guard is held until the function returns, so it covers the read of the object pointer, the
  // service call and also the base class call.
  const CVerrouInfoEx clVerrou(m_pclInfoEx);
  const u16 wType = m_clType.wGetTypeMasque();
  // 0x106F has 111 (0x6F) as its low byte, but the full code is passed on so that the service can
  // tell the two apart. The object pointer is not tested for null here.
  if (__bSansPropriete() && (wType == 111 || wType == 0x106F || wType == 138)) {
    CGeneriqueObjet* pcl = gpclServicesValeur->vpclCreeProprieteGeneriqueObjet(
        wType, CMemoireKL::s_pLitPointeur(m_pbyMemoire), pszGetNomVariable(), stPropriete, pclVM, pclErreur);
    return pcl;
  }
  return CObjetAvecProprieteStandard::vpclCreeProprieteGenerique(stPropriete, pclVM, pclErreur);
}

}  // namespace vj

// CSLevel: a slot of the machine's value stack. Every operand, argument and
// result travels in one.
//
// Layout: a 40-byte value area, the type descriptor (CTypeCommun: the type
// word with its null flag, and the extra information), the owner flag (1
// when the value area may hold something that ending the slot must
// release). The value area holds the value in place (numbers, dates and
// times as text, the character and a zero) or a pointer to what is shared:
//   word 0 (offset 0)        the value, or the pointer (8 bytes on this build)
//   word 1 (kOFFSET_MOT1)    a count or a second pointer after a pointer (the
//                            class manipulator of 37, the count of 83, 139,
//                            140, 146; for a null 0x1024, 1 when a structure
//                            existed without data); for 81, the zero after
//                            the character is the second 32-bit word.
// What each type keeps, and what ending (Purge) and copying (Copie) do, is
// the table of VMstack.cpp. Objects held elsewhere than in this layer are
// reached through the value services (CServicesValeur.h).
//
// Filling (VMstackRemplit.cpp) turns typed memory, dynamic values and
// objects into the slot form through one table of per-type entries
// (m_gpTabType); reading (VMstackLecture.cpp) prepares a slot that holds an
// object so that it holds a plain value, reads integers, strings and
// dynamic values out of it, converts it in place, and hands out the object
// it holds; the slot services (VMstackServices.cpp) read and write the
// values of properties and take the object or value of a slot as a dynamic
// value.
//
// A slot belongs to one machine and one thread. Moves (Take) change no
// count; copies add what the copy shares.
#pragma once

#include <array>
#include <bit>
#include <cstring>

#include "include/IObjetBase.h"
#include "util/platform/VJTypes.h"
#include "util/strings/StrBlock.h"
#include "vm/types/CTypeCommun.h"

namespace vj {

class CAccesObjetIHM;
class CAny;
class CConstructeurGenerique;
class CGeneriquePourTout;
class CModifieCombinaison;
class COperationReflexion;
class CTString;
struct STInfoInitParcours;
struct STProprieteGenerique;
class CBaseTypeStructure;
class CInstanceClasse;
class CKLManipClass;
class CManipuleInstance;
class CObjetConteneur;
class CObjetDINO;
class CObjetMultiValeur;
class CObjetProcedure;
class CGeneriqueObjet;
class CIndiceSubElem;
class CNomStandard;
class CObjetTableau;
class CSLevel;
class CVM;
class CXError;
class IObjetAPCode;
class IObjetBase;
struct STOCAW;
struct STTabAny;
template <typename T>
class CXYString;
template <typename T>
struct STObjetDerriere;

// A wanted type of a multi-type slot and the slot found for it.
struct STChercheMultiType {
  u16 wType = 0;
  CSLevel* pclTrouve = nullptr;
};

class CSLevel {
 public:
  static constexpr int kTAILLE_VALEUR = 40;
  static constexpr int kOFFSET_MOT1 = 8;    // after a pointer
  static constexpr u16 kTYPE_OBJET = CTypeCommun::kTYPE_OBJET;
  static constexpr u16 kTYPE_MULTI_VALEUR = 139;
  static constexpr u16 kTYPE_MULTI_TYPE = 140;
  static constexpr u16 kTYPE_PARAMETRES = 146;
  static constexpr u16 kTYPE_TABLEAU_ANY = 83;

  // An empty slot: type 0, owner 0, value area zero.
  CSLevel() noexcept { __ZeroValeur(); }
  CSLevel(const CSLevel&) = delete;
  CSLevel& operator=(const CSLevel&) = delete;
  // Releases nothing: a slot is ended explicitly (Purge) by its owner; the
  // descriptor alone gives back what it links.
  ~CSLevel() = default;

  // The static empty slot.
  static const CSLevel NiveauEMPTY;

  // ---- Fields.
  unsigned char* pbyGetValeur() noexcept { return m_abyValeur; }
  const unsigned char* pbyGetValeur() const noexcept { return m_abyValeur; }
  CTypeCommun& clGetType() noexcept { return m_clType; }
  const CTypeCommun& clGetType() const noexcept { return m_clType; }
  u16 wGetType() const noexcept { return m_clType.wGetType(); }
  u16 wGetTypeMasque() const noexcept { return m_clType.wGetTypeMasque(); }
  bool bProprietaire() const noexcept { return m_bProprietaire != 0; }
  // The owner byte as it stands (0 or 1), for tests that gather many slots.
  u8 byGetProprietaire() const noexcept { return m_bProprietaire; }
  void SetProprietaire(bool b) noexcept { m_bProprietaire = b ? 1 : 0; }

  // The value area read / written as T at an offset.
  template <typename T>
  T Lit(int nOffset = 0) const noexcept {
    T v;
    std::memcpy(&v, m_abyValeur + nOffset, sizeof v);
    return v;
  }
  template <typename T>
  void Ecrit(T v, int nOffset = 0) noexcept {
    std::memcpy(m_abyValeur + nOffset, &v, sizeof v);
  }
  void* pGetPointeur() const noexcept { return Lit<void*>(0); }
  void SetPointeur(const void* p) noexcept { Ecrit<const void*>(p, 0); }
  int nGetCompte() const noexcept { return Lit<int>(kOFFSET_MOT1); }

  // Makes the slot type wType (extra 0), owner flag as given, without
  // ending what it held. REQUIRES: the slot holds nothing to release.
  void SetTypeSimple(u16 wType, bool bProprietaire) noexcept {
    m_clType.Init();
    m_clType.SetType(wType);
    m_bProprietaire = bProprietaire ? 1 : 0;
  }
  // Empties the slot without releasing anything (its content was moved).
  void __Vide() noexcept {
    m_clType.__Oublie();
    m_bProprietaire = 0;
  }

  // ---- Ending, copying, moving.
  // Ends the value by its type. The owner flag is not tested and the type
  // word not cleared: the caller resets or overwrites the slot.
  void Purge(CVM* pclVM);
  // Ends each slot of the array of word 0 (count in word 1) and frees it.
  void PurgeValeurMultiple(CVM* pclVM);
  // Whether the slot holds a plain value: a base type's word, with or
  // without the null flag, that bCopieSimple copies by its bytes, and no
  // extra information. Its purge ends nothing (no type Purge ends is one).
  [[gnu::always_inline]] bool bValeurSimple() const noexcept {
    const u16 w = wGetType();
    return (w & CTypeCommun::kMASQUE_NULL) < 0x100 && ms_tabCopieSimple[w & 0xFF] && m_clType.pGetExtra() == nullptr;
  }
  // Whether a base type (the null flag taken out) is copied by its bytes.
  static constexpr bool s_bCopieSimpleType(u16 w) noexcept { return ms_tabCopieSimple[w & 0xFF]; }
  // PurgeEtVide of a slot bValeurSimple accepts: nothing to end, the slot
  // emptied as PurgeEtVide empties it.
  void VideSimple() noexcept {
    m_clType.Init();
    m_bProprietaire = 0;
  }
  // Purge, then the slot becomes empty (type 0, owner 0).
  void PurgeEtVide(CVM* pclVM) {
    Purge(pclVM);
    m_clType.Init();
    m_bProprietaire = 0;
  }
  // The value area, the descriptor (shared) and the owner flag, then what
  // the copy needs by the source's type. REQUIRES: this slot holds nothing
  // to release.
  void Copie(const CSLevel* pclSource);
  // The copy of a plain value: a base type's word, with or without the null
  // flag, of no type whose copy counts, shares, duplicates, borrows or
  // refuses anything, and no extra information on either side. Its bytes,
  // its word and its owner flag, as Copie ends with for it; false, nothing
  // done, for any other value (or a slot copied into itself).
  [[gnu::always_inline]] bool bCopieSimple(const CSLevel* pclSource) noexcept {
    const u16 w = pclSource->wGetType();
    if ((w & CTypeCommun::kMASQUE_NULL) >= 0x100 || !ms_tabCopieSimple[w & 0xFF] ||
        pclSource->m_clType.pGetExtra() != nullptr || m_clType.pGetExtra() != nullptr || pclSource == this) {
      return false;
    }
    std::memcpy(m_abyValeur, pclSource->m_abyValeur, sizeof m_abyValeur);
    m_clType.__Oublie();
    m_clType.SetType(w);
    m_bProprietaire = pclSource->m_bProprietaire;
    return true;
  }
  // Moves another slot into this one; the source holds nothing afterwards.
  // No count changes. A slot taken into itself is left as it is.
  void Take(CSLevel* pclSource) noexcept;

  // ---- Slots of several values.
  // Type 83: a new array of dynamic values copied from the table.
  void CopieTableauValeur(const STTabAny& tab);
  // Type 139 / 140, owner 1, a new array of n empty slots.
  void PrepareRetourMultiple(int n);
  void PrepareRetourMultiType(int n);
  // Type 140 filled from n dynamic values (bConvertTypeANY each). On a
  // failure the slots filled so far stay (the count says how many) and the
  // result is false.
  bool EmpileMultiType(const CAny* tabValeurs, int n, CXError* pclErreur);
  // Type 139 taking the object's slots (left empty) / copying another 139.
  void CopieValeurMultiple(CObjetMultiValeur* pclObjet);
  void CopieValeurMultiple(const CSLevel* pclSource);
  // Multi-type selection: the index of the first slot of a type (24 and 128
  // match, 25 and 129 match, others by CTypeCommun::s_bIdentique), else the
  // default.
  static int __s_nGetIndiceValeurMultiType(const CSLevel* tabNiveaux, int n, u16 wType, int nDefaut);
  // The first slot of the type in a 140 slot, else its first slot.
  static const CSLevel& s_clGetValeurMultiTypeParType(const CSLevel& clNiveau, u16 wType);
  // The slot for the first wanted type found in order of the list (the
  // first wanted type returns at once), else the first slot.
  const CSLevel* GetValeurMultiType(STChercheMultiType* tabCherche, int nCherche) const;
  // A 140 slot keeps its first value / its value of the wanted type (the
  // first when none matches); the others are ended and the array freed.
  void EmpileValeurMultiType(CVM* pclVM);
  void EmpileValeurMultiTypeParType(const CTypeCommun& clType, CVM* pclVM);
  // Prepares the slot for an assignment to a date or time: an object pushes
  // its value; a 140 slot keeps its 26, else its date (24, 128), else its
  // time (25, 129), else its first value.
  bool bPrepareAffectationDateHeure(CVM* pclVM, CXError* pclErreur);

  // ---- Filling (VMstackRemplit.cpp). REQUIRES for each: the slot holds
  // nothing to release (it is overwritten).
  // An entry of the fill table: (source memory, source descriptor or null,
  // error); false when the value cannot be put in a slot.
  using PFN_Remplit = bool (CSLevel::*)(const void* pSource, const CTypeCommun* pclType, CXError* pclErreur);
  static const std::array<PFN_Remplit, CTypeCommun::kNB_TYPES> m_gpTabType;
  // Runs the entry of the word's low byte (an empty entry: false); the null
  // flag of the word passes to the slot.
  bool bFill(const void* pSource, u16 wType, const CTypeCommun* pclType, CXError* pclErreur);
  // What the entries of the commonest values make, for a caller that knows
  // the value's type and skips the table:
  // a 32-bit integer (the entry of I1, I2, I4, UI1, UI2): type 8, owner 0,
  // word 0 holding it and nothing else;
  // (Little-endian, the word is the integer's 32 bits widened without its
  // sign: one store where the two would make the same bytes.)
  void RemplitEntier(i32 n) noexcept {
    SetTypeSimple(8, false);
    if constexpr (std::endian::native == std::endian::little) {
      Ecrit<u64>(static_cast<u32>(n));
    } else {
      Ecrit<u64>(0);
      Ecrit<i32>(n);
    }
  }
  // n bytes held in place as type w (the entries of I8, UI8, R4, R8, CY...),
  // the rest of the value area zero, owner 0;
  void RemplitEnPlace(u16 w, const void* pSource, int n) noexcept {
    SetTypeSimple(w, false);
    __ZeroValeur();
    std::memcpy(m_abyValeur, pSource, static_cast<std::size_t>(n));
  }
  // a shared string or block (the entries of the shared forms of 16, 19,
  // 28, ...) as type w, owner 1, one holder more on it (none: null).
  void RemplitPartage(u16 w, void* pBloc) noexcept {
    strblock::Partage(pBloc);
    SetTypeSimple(w, true);
    SetPointeur(pBloc);
  }
  // the same where the caller gives its own hold on the block to the slot
  // (none: null): no holder more, none less.
  void RemplitCede(u16 w, void* pBloc) noexcept {
    SetTypeSimple(w, true);
    SetPointeur(pBloc);
  }
  // A combination (136): the object whose address pSource holds, one
  // reference more (its row of the fill table; the slot conversion stores
  // a converted combination with it).
  bool ConvertTypeKLT_COMBINAISON(const void* pSource, const CTypeCommun* pclType, CXError* pclErreur);
  // Type 13, a new decimal from the value factory set from packed bytes of
  // the descriptor's precision (bits 8-15 of its extra) and scale (0-7).
  void FillDecimal(const void* pbyDecimal, const CTypeCommun& clType);
  // From a dynamic value: none gives EMPTY; a table (83) a deep copy; an
  // empty value a null integer (0x0108); any other value the fill entry of
  // its kind over its storage (the null flag kept). A failure leaves the
  // slot empty and answers false.
  bool bConvertTypeANY(const CAny* pclValeur, CXError* pclErreur);
  // A native object (type 111, its class description as extra when there is
  // an object); the caller's reference passes to the slot.
  void EmpileObjetDINO(CObjetDINO* pclObjet);
  // The native object wrapping a component object interface (made when
  // needed), as EmpileObjetDINO.
  void EmpileObjetComposante(void* piComposante);
  // A static structure: type 36 with its class (one reference), its memory.
  void EmpileObjetStructure(void* pMemoire, CBaseTypeStructure* pclClasse);
  // A class instance: type 37 (the manipulator's class as extra), the
  // instance and its manipulator (the class's own when none), both counts
  // of the instance taken; without an instance or class, a null 37 that
  // owns nothing.
  void EmpileObjetUtilisateur(CInstanceClasse* pclInstance, CKLManipClass* pclManipulateur);
  void EmpileObjetUtilisateur(const CManipuleInstance& clInstance);
  // A control: type 138 holding a new control-access object; none gives a
  // null integer (0x0108).
  void EmpileChamp(IObjetAPCode* piObjet);

  // ---- Preparing and reading (VMstackLecture.cpp).
  // Option of ePrepareValeur: a multi-type slot is left as it is.
  static constexpr int kPREPARE_GARDE_MULTI_TYPE = 0x1;
  // Makes the slot hold a plain value: an object pushes its value, a native
  // object its default property, a control its value, a multi-type slot
  // keeps its first value. 0 failure, 1 already a value, 2 changed.
  int ePrepareValeur(int nOptions, CVM* pclVM, CXError* pclErreur);
  // A multi-type slot keeps its value of the wanted type (its first without
  // one); an object reference pushes its value (options handed on). False
  // only when that push fails.
  bool bPrepareObjetOuValeur(CVM* pclVM, CXError* pclErreur, int nOptions, const CTypeCommun* pclType);
  // A native object of the variant class is replaced by the variant's value.
  bool bPrepareObjetAny(CVM* pclVM, CXError* pclErreur);
  // Options of bGetIntDirect.
  static constexpr int kENTIER_VIDE_ACCEPTE = 0x1;  // an EMPTY slot answers kENTIER_ABSENT
  static constexpr int kENTIER_UIX_DIRECT = 0x2;    // 14 is read directly
  static constexpr u32 kENTIER_ABSENT = 0x87654321u;
  // The value as an integer (8 directly, else converted); false with the
  // invalid conversion to I4 (place 62).
  bool bGetIntDirect(int& nValeur, int nOptions, CXError* pclErreur);
  // The value as a 32-bit boolean: a boolean slot directly, any other
  // prepared (ePrepareValeur) and converted by the machine's conversion;
  // false with the invalid conversion to BOOL (place 61).
  bool bGetBool(u32& bValeur, CVM* pclVM, CXError* pclErreur);
  // 16 shares its string (0); 19 is converted from Windows-1252 (0, or 1
  // when the conversion fails); any other type gives 2 and the invalid
  // conversion to DSTRW (place 64).
  int eGetStringAU(CXYString<wchar_t>& clValeur, CXError* pclErreur);
  // For 16 and 19: the slot itself read as a string record (the string
  // pointer, then a descriptor of the slot's type written after it in the
  // value area); null with the invalid conversion to DSTRA (place 65).
  struct STChaineAU {
    void* pChaine;
    CTypeCommun clType;
  };
  STChaineAU* pstGetStringAU(CXError* pclErreur);
  // The value as a wide string: 16 shared, others converted with the
  // options; false with the invalid conversion to DSTRW (place 66).
  bool bGetStringConversion(CXYString<wchar_t>& clValeur, int nOptions, const STOCAW* pstOptions, CXError* pclErreur);
  // The value as a dynamic value: the slot is prepared, a control gives its
  // value, any other slot is converted (CMemoireKL::eConvToAny, options with
  // kANY_NIVEAU); a slot that cannot be converted gives user error 1053.
  bool bGetValeurAny(CAny& clValeur, int nOptions, CVM* pclVM, CXError* pclErreur);
  // ---- Values of properties and dynamic values (VMstackServices.cpp).
  // The slot read as the value of a property of declared type wType: 73,
  // 111 and 133 as objects or values; other types as a dynamic value cast
  // to the type (the string types 121, 126, 130 and 122, 127, 131 to the
  // text of the code's string mode), 31 as it stands; false with the
  // invalid conversion (place 59). The slot may be prepared in place.
  bool bGetValeurProprieteAny(CAny& clValeur, u16 wType, CVM* pclVM, CXError* pclErreur);
  // The slot takes a dynamic value as a property value of declared type
  // wType: the string types as text of the code's string mode (8-bit text
  // converted with Windows-1252 for 121 and 122, the current ANSI code page
  // for 126 and 127, the locale's for 130 and 131); any other type as the
  // dynamic value fills it. REQUIRES: the slot holds nothing to release.
  bool bSetValeurProprieteAny(const CAny& clValeur, u16 wType, CVM* pclVM, CXError* pclErreur);
  // A wide text as a new string of the code's string mode: 8-bit (type 19)
  // converted in the code page, else a wide copy (type 16; null for an
  // absent or empty text); owner 1. REQUIRES: the slot holds nothing to
  // release.
  void Push_CodePage(const wchar_t* psz, bool bAnsi, unsigned int nCodePage);
  // The slot prepared (an object pushes its value) and, unless wType is 31
  // or 73, converted in place to wType (the string types 121, 126, 130 and
  // 122, 127, 131 to a wide string); false when preparing or converting
  // fails.
  bool bPrepareValeurPropriete(u16 wType, CVM* pclVM, CXError* pclErreur);
  // The object or value of the slot into a dynamic value (an object
  // reference gives its value, a control its value); user error 1053 when
  // it does not convert. bCopie: the structures and class instances the
  // slot holds are copied into the dynamic value rather than shared.
  bool bGetObjetOuValeurAny(CAny& clValeur, int nOptions, CVM* pclVM, CXError* pclErreur);
  bool bCopieObjetOuValeurAny(CAny& clValeur, int nOptions, CVM* pclVM, CXError* pclErreur);

  // A control's value (CMemoireKL::EConvToAny answers; not convertible
  // without a machine).
  int __eGetValeurChamp(CAny& clValeur, int nOptions, CVM* pclVM, CXError* pclErreur);
  // The value as an integer or a text, for a key: 0 an integer (32-bit
  // integers as they are, in n), 1 a text (wide text as it is, 8-bit text
  // from Windows-1252, any other value as text when it converts, in s),
  // else as an integer when it converts (0); -1 with the error filled. The
  // slot is left as it is.
  int eGetIntString(int& n, CXYString<wchar_t>& s, CVM* pclVM, CXError* pclErreur) const;
  // Converts the slot in place to type wType (owner flag by the type's
  // default, null flag kept); false with the slot unchanged.
  bool bConvertit(u16 wType, CVM* pclVM, CXError* pclErreur);
  // An 8-bit string slot becomes a wide one (the locale's current code
  // page) / a wide one an 8-bit one (the code page given).
  void ConversionUnicode();
  void ConversionAnsi(const STOCAW* pstOptions);

  // ---- The objects a slot holds (an object reference answers through the
  // object). Status 0 found, 1 the slot holds another kind of value, 2 the
  // object reference has none.
  STObjetDerriere<CObjetDINO> pclAsCObjetDINO(CVM* pclVM, CXError* pclErreur);
  STObjetDerriere<CObjetConteneur> pclAsCConteneurBase(CVM* pclVM, CXError* pclErreur);
  STObjetDerriere<CObjetTableau> pclAsCObjetTableau(CVM* pclVM, CXError* pclErreur);
  // With one count more; null for other values.
  CObjetDINO* pclGetObjetDINO(CVM* pclVM, CXError* pclErreur);
  // The control's interface into the holder (one reference; what it held
  // released); a null slot empties it (1); other types 0.
  int eGetObjetAPCode(IObjetAPCode** ppiObjet, CVM* pclVM, CXError* pclErreur);
  // The control with one count more; a null slot: null and true.
  bool bGetObjetIHM(CAccesObjetIHM*& pclObjet);
  CObjetProcedure* pclCreeProcedure(CVM* pclVM, CXError* pclErreur);
  // The collection of the accessor value the slot holds (type 109), one
  // reference for the caller; null for any other slot.
  void* piGetIObjetCollection();
  IObjetBase* piGetIObjetBase(CVM* pclVM, CXError* pclErreur);
  CGeneriqueObjet* pclCreeObjet();
  // The class instance and its state (CInstanceClasse::s_eGetEtat); other
  // types 1 when null, else 0.
  int eGetInstance(CInstanceClasse*& pclInstance, CVM* pclVM, CXError* pclErreur);
  // Makes the holder designate the value; 2401 / 2402 for a missing object,
  // 2403 for a value that designates no instance.
  bool bCreeInstance(CManipuleInstance& clInstance, CVM* pclVM, CXError* pclErreur, const wchar_t* pszNom);

  // ---- Elements, members and types of what the slot holds
  // (VMstackElements.cpp). Arrays, associative arrays and native objects
  // answer through their homes, an object reference through the object.
  // The accessor of an indexed element (one reference); 1151 and null for
  // a value that has none.
  CGeneriqueObjet* pclCreeSousElementIndice(CIndiceSubElem& clIndices, CVM* pclVM, CXError* pclErreur);
  // The slot's value replaced by its element's.
  bool bEmpileSousElement(CIndiceSubElem& clIndices, CVM* pclVM, CXError* pclErreur);
  // The value slot assigned to the element.
  bool bAffecteSousElement(CSLevel* pclValeur, CIndiceSubElem& clIndices, CVM* pclVM, CXError* pclErreur);
  // The value of rank nIndice (0-based) into the destination: an element
  // of an array or of an object that offers one; any other value is copied
  // whole. REQUIRES: the destination holds nothing to release.
  bool bExtraitValeur(CSLevel* pclDestination, int nIndice, CVM* pclVM, CXError* pclErreur);
  // The accessor of a named member: 1 with one, 0 without; 2 (no accessor,
  // nothing reported) for a value that has no members when bRapport is 0,
  // else 0 with the invalid conversion (place 58, user error 1068).
  int eCreeSousElementNomme(CGeneriqueObjet*& pclAcces, const CNomStandard& clNom, CVM* pclVM, CXError* pclErreur,
                            signed char bRapport);
  // The slot's type: an object reference's own, else the descriptor.
  void RemplitType(CTypeCommun& clType, CVM* pclVM) const;
  // Whether the slot's value is of the type: a null slot matches the object
  // kinds (37, 72, 111, 137, 4130); arrays and containers compare their
  // descriptions.
  bool bTypeEgal(const CTypeCommun& clType) const;

  // ---- Services for objects (VMstackObjets.cpp).
  // The accessor of a property asked by name: a native object (109, 111,
  // 0x106F; 3301 without one) or a control (138) answers itself, an object
  // reference answers 25 and 27 through the machine's special properties
  // and any other property itself; otherwise a standard property of the
  // machine's family: a property object over the owner when one is given,
  // else the property read once into a dynamic value (CValeurAny). 1056
  // (no name) or 1180 (the name) when there is none. One reference.
  CGeneriqueObjet* pclCreeProprieteGenerique(STProprieteGenerique& stPropriete, CGeneriqueObjet* pclProprietaire,
                                             CVM* pclVM, CXError* pclErreur);
  // A combination slot (136) takes the change (1 add, 2 remove; any other
  // mode false); an object reference applies it itself; any other value is
  // the invalid conversion to a combination (place 126).
  bool bModifieCombinaison(CModifieCombinaison& clModification, CVM* pclVM, CXError* pclErreur);
  // The FOR EACH iterator over the value (arrays, associative arrays,
  // containers, native objects, objects); 1132 and null for the others.
  CGeneriquePourTout* pclCreePourTout(STInfoInitParcours& stInfo, CVM* pclVM, CXError* pclErreur);
  // Hands the value to the constructor's operation for its kind; 2 (not
  // taken) for the others.
  int eConstruitGenerique(CConstructeurGenerique* pclConstructeur, CVM* pclVM, CXError* pclErreur);
  // Reflection over the object, or over the value area by its descriptor.
  void OperationReflexion(COperationReflexion& clOperation);
  // The name of the value's type (an object's own).
  void RemplitNomType(CTString& clNom, CVM* pclVM, CXError* pclErreur);
  // A dynamic array or object compared with a list of values: 1 equal, 2
  // different; 0 not comparable, then the operation "=" is refused on the
  // slot's type when an error object is given.
  int eCompareTableauValeur(const STTabAny& tabValeurs, CTString* pclTexte, CVM* pclVM, CXError* pclErreur);
  // Enters (0) or leaves (other) the value's critical section: a string
  // names a user section of the machine's thread (8-bit text read as
  // Windows-1252); an object answers itself; 1208 for any other value.
  bool bOperationSectionCritique(int nOperation, CVM* pclVM, CXError* pclErreur);

  // The fill entries of the date and time texts (24, 25 wide; 128, 129
  // 8-bit): a date keeps its first 8 characters at most, a time its first
  // 9, padded with zero digits.
  bool ConvertTypeKLT_DATEW(const void* pSource, const CTypeCommun* pclType, CXError* pclErreur);
  bool ConvertTypeKLT_TIMEW(const void* pSource, const CTypeCommun* pclType, CXError* pclErreur);
  bool ConvertTypeKLT_DATEA(const void* pSource, const CTypeCommun* pclType, CXError* pclErreur);
  bool ConvertTypeKLT_TIMEA(const void* pSource, const CTypeCommun* pclType, CXError* pclErreur);

 private:
  // ---- The fill entries (VMstackRemplit.cpp), one per type or family.
  bool ConvertTypeKLT_EMPTY(const void* pSource, const CTypeCommun* pclType, CXError* pclErreur);
  bool ConvertTypeKLT_BOOL(const void* pSource, const CTypeCommun* pclType, CXError* pclErreur);
  template <typename T>
  bool ConvertTypeKLT_Entier(const void* pSource, const CTypeCommun* pclType, CXError* pclErreur);
  template <u16 W, int N>
  bool ConvertTypeKLT_EnPlace(const void* pSource, const CTypeCommun* pclType, CXError* pclErreur);
  bool ConvertTypeKLT_CARA(const void* pSource, const CTypeCommun* pclType, CXError* pclErreur);
  bool ConvertTypeKLT_CARW(const void* pSource, const CTypeCommun* pclType, CXError* pclErreur);
  bool ConvertTypeKLT_DECIMAL(const void* pSource, const CTypeCommun* pclType, CXError* pclErreur);
  bool ConvertTypeKLT_DSTRW(const void* pSource, const CTypeCommun* pclType, CXError* pclErreur);
  bool ConvertTypeKLT_DSTRA(const void* pSource, const CTypeCommun* pclType, CXError* pclErreur);
  bool ConvertTypeKLT_PSTRA(const void* pSource, const CTypeCommun* pclType, CXError* pclErreur);
  bool ConvertTypeKLT_ASCIIZ(const void* pSource, const CTypeCommun* pclType, CXError* pclErreur);
  bool ConvertTypeKLT_FIXE(const void* pSource, const CTypeCommun* pclType, CXError* pclErreur);
  bool ConvertTypeKLT_PASCAL(const void* pSource, const CTypeCommun* pclType, CXError* pclErreur);
  bool ConvertTypeKLT_SQLQUERYW(const void* pSource, const CTypeCommun* pclType, CXError* pclErreur);
  bool ConvertTypeKLT_SQLQUERYA(const void* pSource, const CTypeCommun* pclType, CXError* pclErreur);
  template <typename T, u16 W, int N>
  bool ConvertTypeKLT_DateHeure(const void* pSource, const CTypeCommun* pclType, CXError* pclErreur);
  bool ConvertTypeKLT_BIN(const void* pSource, const CTypeCommun* pclType, CXError* pclErreur);
  bool ConvertTypeKLT_MEMOIMG(const void* pSource, const CTypeCommun* pclType, CXError* pclErreur);
  bool ConvertTypeKLT_ANY(const void* pSource, const CTypeCommun* pclType, CXError* pclErreur);
  bool ConvertTypeKLT_ANY_ARR(const void* pSource, const CTypeCommun* pclType, CXError* pclErreur);
  bool ConvertTypeKLT_INT_ARR(const void* pSource, const CTypeCommun* pclType, CXError* pclErreur);
  bool ConvertTypeKLT_DSTRX_ARR(const void* pSource, const CTypeCommun* pclType, CXError* pclErreur);
  bool ConvertTypeKLT_ARR(const void* pSource, const CTypeCommun* pclType, CXError* pclErreur);
  bool ConvertTypeKLT_TABLEAU(const void* pSource, const CTypeCommun* pclType, CXError* pclErreur);
  bool ConvertTypeKLT_STRUCT(const void* pSource, const CTypeCommun* pclType, CXError* pclErreur);
  bool ConvertTypeKLT_OBJ(const void* pSource, const CTypeCommun* pclType, CXError* pclErreur);
  bool ConvertTypeKLT_DINO(const void* pSource, const CTypeCommun* pclType, CXError* pclErreur);
  bool ConvertTypeKLT_IOBJACODE(const void* pSource, const CTypeCommun* pclType, CXError* pclErreur);
  // Counted objects of the value services (138, 61, 53-55, 70, 136).
  template <u16 W, bool bNullAccepte>
  bool ConvertTypeKLT_Objet(const void* pSource, const CTypeCommun* pclType, CXError* pclErreur);
  bool ConvertTypeKLT_POLICE(const void* pSource, const CTypeCommun* pclType, CXError* pclErreur);
  bool ConvertTypeKLT_ENUMERATION(const void* pSource, const CTypeCommun* pclType, CXError* pclErreur);
  template <u16 W>
  bool ConvertTypeKLT_ChaineEnumeration(const void* pSource, const CTypeCommun* pclType, CXError* pclErreur);
  bool ConvertTypeKLT_INTERNE_1(const void* pSource, const CTypeCommun* pclType, CXError* pclErreur);
  bool ConvertTypeKLT_INTERNE_2(const void* pSource, const CTypeCommun* pclType, CXError* pclErreur);
  bool ConvertTypeKLT_OBJET_BASE(const void* pSource, const CTypeCommun* pclType, CXError* pclErreur);
  // A new shared string of n characters (null for none), owned.
  void __SetChaineW(const wchar_t* psz, int n);
  void __SetChaineA(const char* psz, int n);

  // The value area zeroed by words: some compilers make a string
  // instruction of a memset of it, which costs more than the five stores.
  void __ZeroValeur() noexcept {
    static_assert(kTAILLE_VALEUR % 8 == 0);
    for (int n = 0; n < kTAILLE_VALEUR; n += 8) Ecrit<u64>(0, n);
  }

  // The array of slots of word 0 (count in word 1).
  CSLevel* __pclTableau() const noexcept { return static_cast<CSLevel*>(pGetPointeur()); }
  void __PrepareTableau(u16 wType, int n);

  // The base types whose copy is their value's bytes (see bCopieSimple):
  // all but those the copy treats by type and those whose descriptor may
  // share a description or a name.
  static constexpr std::array<bool, 256> ms_tabCopieSimple = [] {
    std::array<bool, 256> tab{};
    for (bool& b : tab) b = true;
    for (int w : {13, 16, 19, 28, 30, 34, 35, 36, 37, 53, 54, 55, 57, 58, 61, 62, 64, 65, 70, 82, 83, 89, 107, 108,
                  109, 111, 113, 124, 125, 133, 136, 138, 139, 140, 144, 146, 148, 149}) {
      tab[static_cast<std::size_t>(w)] = false;
    }
    return tab;
  }();

  alignas(8) unsigned char m_abyValeur[kTAILLE_VALEUR];
  CTypeCommun m_clType;
  u8 m_bProprietaire = 0;
};

// CObjetMultiValeur: a counted object holding several values (the values of
// a multiple return handed out as one object, family 20). Its count always
// changes atomically.
class CObjetMultiValeur final : public IObjetBase {
 public:
  static constexpr int kFAMILLE = 20;

  CObjetMultiValeur() = default;
  CObjetMultiValeur(const CObjetMultiValeur&) = delete;
  CObjetMultiValeur& operator=(const CObjetMultiValeur&) = delete;
  ~CObjetMultiValeur();

  int vAddRef() override;
  int vRelease() override;
  int veGetFamille() override { return kFAMILLE; }
  // A new array of n slots taken from the given slots (left empty).
  void RecupereValeur(CSLevel* tabNiveaux, int n);
  CSLevel* pclGetNiveaux() noexcept { return m_tabNiveaux; }
  int nGetNbNiveaux() const noexcept { return m_nNiveaux; }
  // Hands the slots over (the object keeps none).
  CSLevel* pclDonneNiveaux(int& n) noexcept;
  // Fills the object (its previous slots ended) from n consecutive slots,
  // left as they are: an object reference gives the value it pushes, a
  // multi-type slot a copy of its first value, any other slot a copy.
  // False (the error filled) when an object cannot give its value; the
  // object then keeps the slots filled so far, the others empty.
  bool bRemplitValeur(CSLevel* tabSlot, int nNb, CVM* pclVM, CXError* pclErreur);

 private:
  i32 m_nRef = 1;
  CSLevel* m_tabNiveaux = nullptr;
  int m_nNiveaux = 0;
};

}  // namespace vj

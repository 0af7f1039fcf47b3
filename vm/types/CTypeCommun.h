// CTypeCommun: the type descriptor of every value of the language, wherever
// the value lives (a variable's memory, an array element, a member, a stack
// slot, a parameter or result).
//
// A 16-bit type word and an extra information. The low byte of the word is
// the base type (0 to 152, the tables of CTypeCommun.cpp); the high byte holds
// flags: 0x0100 null (the value is the language's Null; every type test masks
// it off, type word AND 0xFEFF, only null tests read it), 0x1000 dynamic (the
// value is held through a counted object), 0x4000 pointer (0x4025). The whole
// word 0xFE00 occurs only in stack slots: an object reference.
//
// The extra information completes the base type. What it is, and who owns
// it, is decided on the whole word, null flag included:
// - a counted description (words 34, 35, 36, 37, 61, 62, 111, 113, 133,
//   0x1022, 0x1024, 0x1025, 0x106F): a CBaseTypeStructure pointer holding one
//   reference, released when the descriptor is reset;
// - a type name (words 107, 0x106B): a shared wide string holding one
//   reference;
// - anything else: a plain 32-bit word (decimal (precision << 8) | scale,
//   fixed length of a string or buffer, ...) or a pointer the descriptor does
//   not own (enumeration and combination descriptions of 135 and 136). A word
//   carrying the null flag (0x0124) never owns its extra information.
// In memory the extra information is pointer-wide; the stored forms (the
// serialised type element, TypeElement.h) keep 32-bit words.
//
// A descriptor owns what it links from Copy, SetTypeStructure, SetTypeNomme
// or deserialisation until Init, the next Copy, or its destruction. Counts
// change atomically while several language threads run (CompteMT.h); the
// descriptor itself is used by one thread at a time.
//
// CTypeMultiple is the type of a result that may carry several values.
#pragma once

#include <cstdint>
#include <utility>

#include "util/platform/VJTypes.h"
#include "vm/types/CBaseTypeStructure.h"

namespace vj {

class CKLCommunClass;
class CVJBufferMark;
class IGestType;

class CTypeCommun {
 public:
  // Flags of the type word.
  static constexpr u16 kFLAG_NULL = 0x0100;
  static constexpr u16 kFLAG_DYNAMIQUE = 0x1000;
  static constexpr u16 kFLAG_POINTEUR = 0x4000;
  static constexpr u16 kMASQUE_NULL = 0xFEFF;      // type word AND this: the type without the null flag
  static constexpr u16 kTYPE_OBJET = 0xFE00;       // stack slot only: object reference
  // Whole words of the values held through a counted object or a pointer.
  static constexpr u16 kTYPE_TABLEAU_DYN = 0x1022;    // dynamic array (4130)
  static constexpr u16 kTYPE_STRUCTURE_DYN = 0x1024;  // dynamic structure (4132)
  static constexpr u16 kTYPE_INSTANCE_DYN = 0x1025;   // dynamic class instance (4133)
  static constexpr u16 kTYPE_INSTANCE_PTR = 0x4025;   // class instance by pointer (16421)
  static constexpr int kNB_TYPES = 153;            // base types 0 to 152

  constexpr CTypeCommun() noexcept = default;
  // A plain descriptor. REQUIRES: the word owns no extra information, or
  // dwExtra is 0.
  explicit constexpr CTypeCommun(u16 wType, u32 dwExtra = 0) noexcept : m_wType(wType), m_nExtra(dwExtra) {}
  // Without extra information there is nothing to share or duplicate: the
  // word alone is copied (what Copy does then).
  CTypeCommun(const CTypeCommun& autre) {
    if (autre.m_nExtra == 0) m_wType = autre.m_wType;
    else Copy(autre);
  }
  CTypeCommun(CTypeCommun&& autre) noexcept
      : m_wType(autre.m_wType), m_bSansReference(autre.m_bSansReference), m_nExtra(autre.m_nExtra) {
    autre.__Oublie();
  }
  CTypeCommun& operator=(const CTypeCommun& autre) {
    if (this == &autre) return *this;
    if (autre.m_nExtra == 0) {
      Init();
      m_wType = autre.m_wType;
    } else {
      Copy(autre);
    }
    return *this;
  }
  CTypeCommun& operator=(CTypeCommun&& autre) noexcept {
    if (this != &autre) {
      Init();
      m_wType = autre.m_wType;
      m_bSansReference = autre.m_bSansReference;
      m_nExtra = autre.m_nExtra;
      autre.__Oublie();
    }
    return *this;
  }
  ~CTypeCommun() { Init(); }

  // ---- Type word and extra information.
  u16 wGetType() const noexcept { return m_wType; }
  u16 wGetTypeMasque() const noexcept { return static_cast<u16>(m_wType & kMASQUE_NULL); }
  u8 nGetTypeBase() const noexcept { return static_cast<u8>(m_wType & 0xFF); }
  bool bNull() const noexcept { return (m_wType & kFLAG_NULL) != 0; }
  // The word alone; the extra information is left as it is (see the
  // ownership rules: the caller keeps them consistent).
  void SetType(u16 wType) noexcept { m_wType = wType; }
  // The extra information as a 32-bit word / as a pointer.
  u32 dwGetExtra() const noexcept { return static_cast<u32>(m_nExtra); }
  void* pGetExtra() const noexcept { return reinterpret_cast<void*>(m_nExtra); }
  // A plain word. REQUIRES: the word owns no extra information.
  void SetExtra(u32 dw) noexcept { m_nExtra = dw; }
  // A pointer the descriptor does not own (135, 136). REQUIRES: as SetExtra.
  void SetExtraPointeur(const void* p) noexcept { m_nExtra = reinterpret_cast<std::uintptr_t>(p); }
  // The description linked, without a reference; null when the word links
  // none.
  CBaseTypeStructure* pclGetTypeStructure() const noexcept {
    return s_bExtraDescription(m_wType) ? static_cast<CBaseTypeStructure*>(pGetExtra()) : nullptr;
  }
  // The name of 107 / 0x106B (empty text when none).
  const wchar_t* pszGetNom() const noexcept;

  // ---- Ownership.
  // Releases the extra information by the ownership rules; the word becomes
  // 0 (EMPTY) and the extra 0.
  void Init() noexcept {
    if (m_nExtra != 0) __LibereExtra();
    m_wType = 0;
  }
  // Releases its own extra information, takes the other's word, then shares
  // a counted description (one reference more), duplicates a name (an empty
  // or absent one gives none), or copies the word.
  void Copy(const CTypeCommun& autre);
  // Drops the current description (by the rules of the current word), links
  // pcl with one reference (null allowed). The word is not changed.
  void SetTypeStructure(CBaseTypeStructure* pcl) noexcept;
  // Links pcl without a reference: for a member typed as the very
  // description that holds it, which outlives its members (a reference
  // would be a cycle, and the description would never be freed). A copy of
  // such a descriptor holds its own reference. The word is not changed.
  void SetTypeStructureSansReference(CBaseTypeStructure* pcl) noexcept;
  // Whether the description linked holds no reference of this descriptor's
  // (only a move passes that on).
  bool bSansReference() const noexcept { return m_bSansReference; }
  // The word and a new shared copy of the name (none for an absent or empty
  // name). What the descriptor held is released first.
  void SetTypeNomme(u16 wType, const wchar_t* pszNom);
  // Forgets word and extra information without releasing anything (the
  // owner moved them elsewhere).
  void __Oublie() noexcept {
    m_wType = 0;
    m_bSansReference = false;
    m_nExtra = 0;
  }

  // ---- Sizes and roles.
  // The word used at execution: null flag off, 21, 22, 23 mapped to 19.
  u16 wGetTypeExecution() const noexcept;
  // Size in bytes of a value in this build's memory (platform 7, native
  // pointers; a dynamic value is sizeof(CAny)).
  int nGetSize() const;
  // Size of a value on an execution platform (0 to 7), as compiled code lays
  // values out; bUnicode widens 8-bit dates, times, characters and strings on
  // platform 0.
  int nGetTailleType(eTYPEPLATEFORMEEXEC ePlateforme, signed char bUnicode) const;
  // 37, 72, 111, 137 (null flag masked): may hold a null instance.
  bool bAutoriseInstanceNull() const noexcept;
  // Base type 36, 37, 72, 111, 133 or 137: passed by reference.
  bool bReferenceElement() const noexcept;

  // ---- Static rules.
  // Adapts a type word to an 8-bit/Unicode choice and a dynamic/pointer choice.
  static u16 wGetFullTypeAdapte(u16 wType, signed char bAnsi, signed char bDynamique) noexcept;
  // Identical: equal words (flags included) and the same extra information
  // by the word's rule.
  static bool s_bIdentique(const CTypeCommun& a, const CTypeCommun& b);
  // The same description: null flags masked, then by the word's rule.
  static bool s_bDescriptionIdentique(const CTypeCommun& a, const CTypeCommun& b);
  // Whether a value of type b may be walked (FOR EACH) as type a.
  static bool s_bTypeCompatibleParcours(const CTypeCommun& a, const CTypeCommun& b);
  // Two structure or class descriptions of the same class (name compared as
  // it stands); null is never identical.
  static bool s_bStructureIdentique(const CKLCommunClass* a, const CKLCommunClass* b);

  // Tables by base type (the low byte; out of range: 0).
  // The owner-flag default of a stack slot of the type.
  static u8 s_nGetProprietaireDefaut(u16 wType) noexcept;
  // The size of a value in the 32-bit layout of older compiled code (the
  // table's size column, klTabSizeType, by the type's low byte; 0 for the
  // types whose size is computed).
  static int s_nGetTailleTable(u16 wType) noexcept;
  // Whether a value of the type is plain bytes held in place (booleans,
  // integers, reals, currency, characters, dates and times, rectangles): it
  // may be taken from compiled code as it stands, holding no pointer.
  static bool s_bValeurEnPlace(u16 wType) noexcept;
  // Whether the whole word links a counted description / a name.
  static bool s_bExtraDescription(u16 wType) noexcept;
  static bool s_bExtraNom(u16 wType) noexcept { return wType == 107 || wType == 0x106B; }

  // ---- Serialised type element (CTypeCommunSerialise.cpp, TypeElement.h).
  // Appends one element for this descriptor; pclStructureEcrite is the
  // structure whose members are being written (a member of that same
  // dynamic structure is written as 0x1124).
  void SerialiseTypeElement(CVJBufferMark& buffer, unsigned int nOptions, IGestType* piGestType,
                            const CBaseTypeStructure* pclStructureEcrite) const;
  // Reads one element. REQUIRES: the descriptor is empty (nothing is
  // released). False on a damaged or unresolved element; what was attached
  // before the failure stays attached (the caller resets the descriptor).
  bool bDeserialiseTypeElement(CVJBufferMark& buffer, unsigned int nOptions, IGestType* piGestType,
                               CBaseTypeStructure* pclStructureLue);
  // The type word and, for base type 36, the structure description.
  void SerialiseDescriptionType(CVJBufferMark& buffer, unsigned int nOptions, IGestType* piGestType) const;

  // ---- The shared constant descriptors (extra 0 unless said).
  static const CTypeCommun TypeEMPTY, TypeBOOL, TypeUI1, TypeUI2, TypeUI4, TypeUI8, TypeI1, TypeI2, TypeI4, TypeI8,
      TypeR4, TypeR8, TypeCY, TypeDECIMAL, TypeDECIMALPrecisionDefaut /* extra 0x2606 */, TypeUIX, TypeHWND,
      TypeCARA, TypeCARW, TypeSQLQUERYA, TypeSQLQUERYW, TypeBIN, TypeDATETIME, TypeANY, TypeARR, TypeARR_DYN,
      TypeAUT_DYN, TypeSTRUCT_DYN, TypeOBJ_PTR, TypeOBJET_NET_DYN, TypeOBJET_WINRT_DYN, TypePARAM, TypeDESCCONNEXION,
      TypePROCEDURE, TypeDSTRA, TypePSTRA, TypeDSTRW, TypePSTRW, TypeASSOC, TypeCONTENEUR, TypeENUMERATION,
      TypeCOMBINAISON, TypePOLICE, TypeIOBJACODE, TypeMULTI_VALEUR, TypeTYPE_CHAMP;

 private:
  // Releases the extra information by the rules of the current word and
  // clears it (the word stays).
  void __LibereExtra() noexcept;

  u16 m_wType = 0;
  bool m_bSansReference = false;  // the description linked holds no reference of ours
  std::uintptr_t m_nExtra = 0;
};

// CTypeMultiple: the head, and when the head is 139 with a count of 2 or
// more (its extra information), an owned list of that many descriptors.
// Element i is the list's when the head is 139, else the head itself.
class CTypeMultiple {
 public:
  static constexpr u16 kTYPE_MULTI = 139;

  CTypeMultiple() = default;
  CTypeMultiple(const CTypeMultiple& autre) { *this = autre; }
  CTypeMultiple& operator=(const CTypeMultiple& autre);
  ~CTypeMultiple() { __LibereListe(); }

  const CTypeCommun& clGetTete() const noexcept { return m_clTete; }
  CTypeCommun& clGetTete() noexcept { return m_clTete; }
  // Elements: the head's count for a 139 head, else 1.
  int nGetNbElement() const noexcept;
  // REQUIRES: 0 <= i < nGetNbElement(), and a list when the head is 139.
  const CTypeCommun& clGetElement(int i) const noexcept { return m_ptabListe != nullptr ? m_ptabListe[i] : m_clTete; }
  CTypeCommun& clGetElement(int i) noexcept { return m_ptabListe != nullptr ? m_ptabListe[i] : m_clTete; }
  bool bAListe() const noexcept { return m_ptabListe != nullptr; }

  // n > 1: room for n zeroed types, the head 139 with count n (a list large
  // enough is kept, only the count changes). n <= 1: no list, head cleared.
  void Prepare(int n);
  // A type other than 139 becomes the single type; 139 with count n gives n
  // elements of type 50.
  void SetType(const CTypeCommun& cl);
  // Takes the other's head and list; the other is left empty.
  void Recupere(CTypeMultiple& autre) noexcept;
  // Merges the types of another possible result into this one.
  void Fusionne(CTypeMultiple& autre);
  static bool s_bIdentique(const CTypeMultiple& a, const CTypeMultiple& b);

  // Serialised forms (CTypeCommunSerialise.cpp, TypeElement.h).
  bool bDeserialiseUnique(CVJBufferMark& buffer, unsigned int nOptions, IGestType* piGestType,
                          CBaseTypeStructure* pclStructureLue);
  bool bDeserialiseMultiple(CVJBufferMark& buffer, unsigned int nOptions, IGestType* piGestType,
                            CBaseTypeStructure* pclStructureLue);
  void SerialiseMultiple(CVJBufferMark& buffer, unsigned int nOptions, IGestType* piGestType,
                         const CBaseTypeStructure* pclStructureEcrite) const;

 private:
  void __LibereListe() noexcept;

  CTypeCommun m_clTete;
  CTypeCommun* m_ptabListe = nullptr;  // new[], present only for a 139 head of count >= 2
  int m_nCapacite = 0;                 // descriptors in the list
};

// CTypeDescription: a named user type known to a library file context.
class CTypeDescription {
 public:
  CTypeCommun& clGetType() noexcept { return m_clType; }
  // A native class (111) ends its class description and resets the type;
  // other types are left as they are.
  void Termine();

 private:
  CTypeCommun m_clType;
};

// The machine's size table of the base types (160 entries, 16-bit sizes in
// the 32-bit layout of compiled code): what s_nGetTailleTable reads.
extern const u16 (&klTabSizeType)[160];

}  // namespace vj

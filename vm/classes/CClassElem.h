// The element records of a class description (CKLCommunClass): one record
// per base class, member, method, property, constant and accessor, each
// owned by the description's tables.
//
// CClassElem is the base of every element: its owner, its kind, its name as
// declared and in standard form (case and accents folded), its access byte
// and its extension attributes. Records are plain: their fields are public,
// the description fills them while it reads its record and only reads them
// afterwards.
//
// Access byte (also the inheritance access of a base entry):
//   0x02 public   0x04 protected   0x08 private
//   0x01, 0x10    read-only modifiers (0x01 on a public access, 0x10 else)
//   0x40          static (global) element
//   0x20          never stored: set in a lookup's result reached through
//                 non-public inheritance
//   0x80          no meaning; copied as it stands
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "include/CNomStandard.h"
#include "include/eLANGUE.h"
#include "util/any/CAny.h"
#include "util/platform/VJTypes.h"
#include "util/strings/CTString.h"
#include "vm/code/CTableauSyntaxeMultiple.h"
#include "vm/types/CAttributCommun.h"
#include "vm/types/CTypeCommun.h"

namespace vj {

class CInfoSerialisation;
class CKLCommunClass;

enum eTYPEELEMENTPOO : u32 {
  TEP_INCONNU = 0,
  TEP_MEMBRE = 1,
  TEP_METHODE = 2,
  TEP_CONSTANTE = 3,
  TEP_PROPRIETE = 12,
};

namespace accespoo {
inline constexpr u8 kLECTURE_SEULE_PUBLIC = 0x01;
inline constexpr u8 kPUBLIC = 0x02;
inline constexpr u8 kPROTEGE = 0x04;
inline constexpr u8 kPRIVE = 0x08;
inline constexpr u8 kLECTURE_SEULE = 0x10;
inline constexpr u8 kHERITAGE_NON_PUBLIC = 0x20;
inline constexpr u8 kGLOBAL = 0x40;
inline constexpr u8 kMASQUE_VISIBILITE = 0x0E;
}  // namespace accespoo

class CClassElem {
 public:
  CClassElem() = default;
  // Copies the name as written and its standard form (built first when
  // needed).
  CClassElem(CKLCommunClass* pclProprietaire, const CNomStandard& clNom, u8 nAcces, eTYPEELEMENTPOO eGenre);
  CClassElem(const CClassElem&) = delete;
  CClassElem& operator=(const CClassElem&) = delete;
  virtual ~CClassElem() = default;

  // Replaces both names.
  void ModifieNom(const CNomStandard& clNom);
  // Every element is offered in every language.
  virtual bool vbProposeElement(eLANGUE) const { return true; }
  bool bGlobal() const noexcept { return (nAcces & accespoo::kGLOBAL) != 0; }

  CKLCommunClass* pclProprietaire = nullptr;  // not owned
  eTYPEELEMENTPOO eGenre = TEP_INCONNU;
  CTString clNom;          // as declared
  CTString clNomStandard;  // standard form
  u8 nAcces = accespoo::kPUBLIC;
  CListeAttributCommun clAttributs;
};

// The value of a declaration's serialisation-name attribute when it holds a
// text, else the name as declared.
const wchar_t* pszNomSerialisation(const CListeAttributCommun& clAttributs, const CTString& clNom);

class CInfoMembre : public CClassElem {
 public:
  CInfoMembre() = default;
  CInfoMembre(CKLCommunClass* pclProprietaire, const CNomStandard& clNom, u8 nAcces, const CTypeCommun& clTypeMembre,
              i32 nOffsetMembre, i32 nIndiceSectionMembre = -1)
      : CClassElem(pclProprietaire, clNom, nAcces, TEP_MEMBRE),
        clType(clTypeMembre),
        nOffset(nOffsetMembre),
        nIndiceSection(nIndiceSectionMembre) {}
  ~CInfoMembre() override;
  const wchar_t* pszGetNomSerialisation() const;

  CTypeCommun clType;
  i32 nOffset = 0;          // in the class's own part (static: in the static block)
  i32 nIndiceSection = -1;  // among the class's own critical sections; -1 none
  // The serialisation names, made by the first serialisation that asks
  // (CInfoSerialisation); owned.
  std::atomic<CInfoSerialisation*> m_pclInfoSerialisation{nullptr};
};

class CInfoMethode : public CClassElem {
 public:
  static constexpr u32 kGENRE_CONSTRUCTEUR = 0x90000;
  static constexpr u32 kGENRE_DESTRUCTEUR = 0xA0000;

  CInfoMethode() = default;
  CInfoMethode(CKLCommunClass* pclProprietaire, const CNomStandard& clNom, u8 nAcces, u64 nId, u32 nGenre)
      : CClassElem(pclProprietaire, clNom, nAcces, TEP_METHODE), nIdCode(nId), nGenreCode(nGenre) {}
  // Moves the entries of a table into the overloads, replacing them.
  void SetTableauSyntaxe(CTableauSyntaxeMultiple& tab);
  bool bConstructeur() const noexcept { return (nGenreCode & 0xFFFF0000u) == kGENRE_CONSTRUCTEUR; }
  bool bDestructeur() const noexcept { return (nGenreCode & 0xFFFF0000u) == kGENRE_DESTRUCTEUR; }

  u64 nIdCode = 0;
  u32 nGenreCode = 0;  // high 16 bits: 9 constructor, 10 destructor
  std::unique_ptr<CTableauSyntaxeMultiple> pclTabSyntaxe;  // overloads (code identifier, kind); null: none
};

class CInfoProprieteBase : public CClassElem {
 public:
  CInfoProprieteBase() = default;
  // The element access derives from the two accessor bytes.
  CInfoProprieteBase(CKLCommunClass* pclProprietaire, const CNomStandard& clNom, u8 nLecture, u8 nEcriture,
                     const CTypeCommun& clTypePropriete)
      : CClassElem(pclProprietaire, clNom, s_nAccesElement(nLecture, nEcriture), TEP_PROPRIETE),
        clType(clTypePropriete),
        nAccesLecture(nLecture),
        nAccesEcriture(nEcriture) {}
  // min(read & 0x0E, write & 0x0E) | ((read | write) & 0xC0).
  static u8 s_nAccesElement(u8 nLecture, u8 nEcriture) noexcept;

  CTypeCommun clType;
  u8 nAccesLecture = accespoo::kPUBLIC;
  u8 nAccesEcriture = accespoo::kPUBLIC;
};

class CInfoConstante : public CClassElem {
 public:
  CInfoConstante(CKLCommunClass* pclProprietaire, const CNomStandard& clNom, u8 nAcces, const CAny& clValeurConstante)
      : CClassElem(pclProprietaire, clNom, nAcces, TEP_CONSTANTE), clValeur(clValeurConstante) {}
  CAny clValeur;
};

class CInfoAccesseur : public CClassElem {
 public:
  CInfoAccesseur(CKLCommunClass* pclProprietaire, const CNomStandard& clNom, u8 nAcces, eTYPEELEMENTPOO eGenreElement,
                 i32 nNumeroAccesseur, const CTypeCommun& clTypeAccesseur)
      : CClassElem(pclProprietaire, clNom, nAcces, eGenreElement), nNumero(nNumeroAccesseur), clType(clTypeAccesseur) {}
  i32 nNumero = 0;
  CTypeCommun clType;
};

// A direct base: a counted reference on its description, where its part
// stands in an instance and among the critical sections, and the
// inheritance access.
class CInfoBase {
 public:
  CInfoBase(CKLCommunClass* pclBase, u8 nAccesHeritage, u32 nOffsetBase, u32 nOffsetSectionBase);
  CInfoBase(const CInfoBase&) = delete;
  CInfoBase& operator=(const CInfoBase&) = delete;
  ~CInfoBase();  // releases the reference (the last one deletes the base)

  CKLCommunClass* pclGetClass() const noexcept { return pclClasse; }
  const wchar_t* vpszGetNomLangue(eLANGUE eLangue) const;

  CKLCommunClass* pclClasse;
  u32 nOffset;
  u32 nOffsetSection;
  u8 nAcces;
};

}  // namespace vj

// CKLCommunClass: the description of a class or structure of the language,
// and of a native (component) class: the description that type descriptors
// of types 35, 36, 37, 111, 0x1024, 0x1025 and 0x106F link. It lists the
// class's bases, members, methods, constants, properties and accessors
// (CClassElem.h), the instance layout for the running platform and the code
// identifier of the class's own code.
//
// A description is created empty, filled once from its class record
// (bDeserialise; the layout in CClasseRecord.h) or by its creator through
// the _pclAdd* operations, then only looked up. It is shared by counted
// references (CBaseTypeStructure): each base entry of a derived class holds
// one on its base. Termine empties it (base entries released, elements
// deleted) and runs before it is freed.
//
// Lookups (CKLCommunClassRecherche.cpp) search the class first, then each
// direct base in declaration order, depth first; the first match wins. They
// take an in/out access byte: on entry the caller's view of the class where
// the search starts (2 from outside, 4 from a derived class, 8 from inside,
// with the modifiers 1 and 0x10); on return the access to what was found
// (bits in CClassElem.h). They take no lock and report no error.
#pragma once

#include <memory>
#include <vector>

#include "include/CNomStandard.h"
#include "include/eLANGUE.h"
#include "util/platform/VJTypes.h"
#include "util/strings/CTString.h"
#include "vm/classes/CClassElem.h"
#include "vm/types/CBaseTypeStructure.h"

namespace vj {

class CGeneriqueObjet;
class CListeAttributCommun;
class CSimpleBuffer;
class CVM;
class CXError;
class CVJBufferMark;
struct CInfoPropriete;

class CKLCommunClass : public CBaseTypeStructure {
 public:
  static constexpr u64 kID_CODE_AUCUN = ~u64{0};

  CKLCommunClass() = default;
  ~CKLCommunClass() override;

  // The class name (case kept; compared as it stands).
  const CTString& clGetNom() const noexcept { return m_clNom; }
  void SetNom(const wchar_t* psz) { m_clNom.Set(psz); }
  // The standard form, empty until built (__vConstruitNomStandard).
  const CTString& clGetNomStandard() const noexcept { return m_clNomStandard; }

  // ---- The class record.
  // Reads one record at the cursor into this description, which has just
  // been created (empty tables). nOptions go to the type element reader of
  // members and properties; piGestType resolves base classes and gives the
  // running platform. False on any damage (the description partly filled).
  bool bDeserialise(CVJBufferMark& buffer, u32 nOptions, IGestType* piGestType);
  // The same over a block of bytes (decoded first when coded); an empty
  // block gives false.
  bool bDeserialise(const CSimpleBuffer& clBloc, u32 nOptions, IGestType* piGestType);

  // ---- Building.
  // Appends a base entry and adds its sizes and critical-section counts to
  // this class's (instance and base part).
  virtual CInfoBase* _vpclAddBaseClass(CKLCommunClass* pclBase, u8 nAcces, u32 nOffset, u32 nOffsetSection);
  // The method of that standard name when there is one (unchanged); else a
  // new one, recorded as constructor or destructor by its kind.
  CInfoMethode* _pclAddMethode(const CNomStandard& clNom, u8 nAcces, u64 nIdCode, u32 nGenreCode);
  // A new constant (same names are not merged).
  CInfoConstante* _pclAddConstante(const CNomStandard& clNom, u8 nAcces, const CAny& clValeur);
  // Null when the class has a property of that standard name already.
  CInfoPropriete* _pclAddPropriete(const CNomStandard& clNom, u64 nIdCode, const CTypeCommun& clType);
  CInfoMembre* _pclCreeMembre(const CNomStandard& clNom, u8 nAcces, i32 nOffset, i32 nIndiceSection,
                              const CTypeCommun& clType, signed char bFlag);
  // Appends a member and adds its size (and critical section, attribute
  // kind 36) to the static block or to the instance.
  void _AjouteMembre(CInfoMembre* pclMembre, signed char bFlag);
  // A new accessor (component classes).
  CInfoAccesseur* _pclAddAccesseur(const CNomStandard& clNom, u8 nAcces, eTYPEELEMENTPOO eGenre, i32 nNumero,
                                   const CTypeCommun& clType);

  // ---- Removal.
  void SupprimeMethode(CInfoMethode* pclMethode);
  void _SupprimeMethodeClasse(const CNomStandard& clNom);
  void SupprimePropriete(CInfoProprieteBase* pclPropriete);
  // Nothing when the description is not a direct base.
  void _RemoveBaseClass(CKLCommunClass* pclBase);
  // Releases the base entries, deletes every element, empties the tables;
  // sizes, names, attributes and the class code identifier stay. A native
  // class also ends its component links.
  virtual void Termine();

  // ---- Names and identity.
  // The full type identifier of a native class ("+:000:9:VM:MembreVariant");
  // empty for a class of the language.
  virtual const wchar_t* vpszGetTypeIDComplet() const { return L""; }
  virtual const wchar_t* vpszGetNomLangue(eLANGUE) const { return m_clNom.pszGet(); }
  virtual const wchar_t* vpszGetNomComplet(const void* /*pConteneur*/) const { return m_clNom.pszGet(); }
  virtual const wchar_t* vpszGetNomBaliseXML_OBSOLETE() const { return L""; }
  // Sets the standard name from the name.
  virtual void __vConstruitNomStandard();
  virtual bool vbClasseComposante() const { return false; }
  virtual void _vModifieClasseAssociee(const CTypeCommun&, int) {}
  // Whether another description lays out the same plain data (see
  // s_bDescriptionIdentique below for a description of the language).
  virtual bool vbDescriptionIdentique(const CKLCommunClass& autre) const;
  // Null only equals null; the same object is identical to itself; else
  // vbDescriptionIdentique.
  static bool s_bDescriptionIdentique(const CKLCommunClass* a, const CKLCommunClass* b);
  // True only for two structures of the same declared name, neither with
  // its standard name built, of equal sizes and counts, with no static
  // block, class code, attributes, bases, properties, methods, constants,
  // accessors, constructor or destructor, and members equal one by one
  // (name, access, offset, critical section, identical type, no attribute).
  static bool s_bStructuresIdentiques(const CKLCommunClass& a, const CKLCommunClass& b);

  // ---- Sizes.
  int vnGetSize() const override { return m_nTailleInstance; }
  int vnGetTailleType(eTYPEPLATEFORMEEXEC, signed char) const override { return m_nTailleInstance; }
  i32 nGetTailleInstance() const noexcept { return m_nTailleInstance; }
  i32 nGetTailleBase() const noexcept { return m_nTailleBase; }
  i32 nGetNbSection() const noexcept { return m_nNbSection; }
  i32 nGetNbSectionBase() const noexcept { return m_nNbSectionBase; }
  i32 nGetTailleStatique() const noexcept { return m_nTailleStatique; }
  i32 nGetNbSectionStatique() const noexcept { return m_nNbSectionStatique; }
  u64 nGetIdCodeClasse() const noexcept { return m_nIdCodeClasse; }
  CListeAttributCommun& clGetAttributsClasse() noexcept { return m_clAttributs; }
  // The attributes declared on the class (kind 4: its instances run with a
  // database context of their own); null when it declares none.
  virtual const CListeAttributCommun* vpclGetAttributs() const;

  // ---- Tables, in declaration order.
  int nGetNbBase() const noexcept { return static_cast<int>(m_tabBase.size()); }
  CInfoBase* pclGetBase(int i) const { return m_tabBase[static_cast<size_t>(i)].get(); }
  int nGetNbMembre() const noexcept { return static_cast<int>(m_tabMembre.size()); }
  CInfoMembre* pclGetMembreIndice(int i) const { return m_tabMembre[static_cast<size_t>(i)].get(); }
  int nGetNbMethode() const noexcept { return static_cast<int>(m_tabMethode.size()); }
  CInfoMethode* pclGetMethodeIndice(int i) const { return m_tabMethode[static_cast<size_t>(i)].get(); }
  int nGetNbPropriete() const noexcept { return static_cast<int>(m_tabPropriete.size()); }
  CInfoProprieteBase* pclGetProprieteIndice(int i) const { return m_tabPropriete[static_cast<size_t>(i)].get(); }
  int nGetNbConstante() const noexcept { return static_cast<int>(m_tabConstante.size()); }
  CInfoConstante* pclGetConstanteIndice(int i) const { return m_tabConstante[static_cast<size_t>(i)].get(); }
  int nGetNbAccesseur() const noexcept { return static_cast<int>(m_tabAccesseur.size()); }
  CInfoAccesseur* pclGetAccesseurIndice(int i) const { return m_tabAccesseur[static_cast<size_t>(i)].get(); }
  CInfoMethode* pclGetConstructeur() const noexcept { return m_pclConstructeur; }
  CInfoMethode* pclGetDestructeur() const noexcept { return m_pclDestructeur; }

  // ---- Lookups through the hierarchy (access byte in/out).
  virtual CInfoMembre* vpclGetMembre(const CNomStandard& clNom, u8& nAcces, signed char bNomExact);
  virtual CInfoProprieteBase* vpclGetPropriete(const CNomStandard& clNom, u8& nAcces, u8& nAccesLecture,
                                               u8& nAccesEcriture, signed char bNomExact);
  virtual CInfoMethode* vpclGetMethode(const CNomStandard& clNom, u8& nAcces, signed char bFlag);
  virtual CInfoConstante* vpclGetConstante(const CNomStandard& clNom, u8& nAcces, signed char bNomExact);
  virtual CInfoAccesseur* vpclGetAccesseurNom(const CNomStandard& clNom, u8& nAcces);
  virtual CInfoAccesseur* vpclGetAccesseurType(i32 nNumero, u8& nAcces);
  virtual CInfoMethode* vpclChercheMethodeInterne(const CNomStandard& clNom, signed char bFlag, u8& nAcces);
  virtual CKLCommunClass* vpclGetSousClasse() { return nullptr; }
  virtual void* vpclGetElementAssocie() { return nullptr; }
  virtual void* vAsCKLNetClass() { return nullptr; }
  // The value object of a static member of that name (one reference); null
  // when the class has none. The classes that keep static values answer.
  virtual CGeneriqueObjet* vpclGetMembreStatique(const CNomStandard& /*clNom*/, CVM* /*pclVM*/, CXError* /*pclErreur*/) {
    return nullptr;
  }
  // The static member of that name with a reference for the caller, or
  // null; a missing member is no error here (the callers say which).
  CGeneriqueObjet* pclGetMembreStatique(const CNomStandard& clNom) { return vpclGetMembreStatique(clNom, nullptr, nullptr); }

  // ---- Lookups with offsets (standard names). Offsets are the sums of the
  // base entries' offsets along the path; the owner is the class where the
  // element stands. Outputs may be null.
  CInfoMethode* _pclGetInfoMethode(const wchar_t* pszNomStandard, CKLCommunClass** ppclProprietaire, u32* pnOffset,
                                   i32* pnOffsetSection);
  CInfoProprieteBase* pclGetInfoProprieteStandard(const wchar_t* pszNomStandard, CKLCommunClass** ppclProprietaire,
                                                  u32* pnOffset, i32* pnOffsetSection);
  bool _bChercheMethode(const wchar_t* pszNomStandard, CInfoMethode** ppclMethode, u8& nAcces, u32* pnOffset,
                        i32* pnOffsetSection);
  CInfoProprieteBase* _pclCherchePropriete(const wchar_t* pszNomStandard, u8& nAcces, u8& nAccesLecture,
                                           u8& nAccesEcriture, u32* pnOffset, i32* pnOffsetSection);
  bool _bChercheMembre(const wchar_t* pszNomStandard, CInfoMembre** ppclMembre, u8& nAcces, u32* pnOffset,
                       i32* pnOffsetSection);
  // An instance member: offset in the whole instance's member area and
  // critical-section index among all of its sections (-1 none). A static
  // member: its offset and index in its owner's static block, the owner
  // given.
  bool _bGetInfoMembre(const wchar_t* pszNomStandard, u32* pnOffset, i32* pnIndiceSection,
                       const CTypeCommun** ppclType, CKLCommunClass** ppclProprietaireStatique,
                       const CListeAttributCommun** ppclAttributs);
  CInfoMembre* pclGetMembreInstance(const wchar_t* pszNomStandard, u32* pnOffset, i32* pnIndiceSection);
  CInfoMembre* _pclGetInfoMembre(const wchar_t* pszNomStandard);
  CInfoConstante* _pclGetInfoConstante(const wchar_t* pszNomStandard);

  // ---- Lookups in this class only.
  // A property of this class by its standard name, with its index among
  // the class's properties; null when the class declares none of that name.
  CInfoPropriete* pclGetInfoProprieteClasse(const CNomStandard& clNom, int* pnIndice) const;
  CInfoMethode* _pclGetInfoMethodeClasse(const wchar_t* pszNomStandard, int* pnIndice) const;
  CInfoProprieteBase* _pclGetInfoProprieteClasse(const wchar_t* pszNomStandard, bool bGlobalSeul,
                                                 const wchar_t* pszNomDeclare, int* pnIndice) const;
  CInfoMembre* _pclGetInfoMembreClasse(const wchar_t* pszNomStandard, bool bGlobalSeul,
                                       const wchar_t* pszNomDeclare) const;
  CInfoConstante* _pclGetInfoConstanteClasse(const wchar_t* pszNomStandard, const wchar_t* pszNomDeclare) const;
  CInfoAccesseur* _pclGetInfoAccesseurClasseNom(const wchar_t* pszNomStandard, bool bGlobalSeul) const;
  CInfoAccesseur* _pclGetInfoAccesseurClasseType(i32 nNumero, bool bGlobalSeul) const;
  // A member of this class by a name in any form.
  CInfoMembre* pclGetExplicitMemberConstructor(const wchar_t* pszNom, int* pnIndice) const;

  // ---- Bases.
  CInfoBase* pclGetBaseClass(const CKLCommunClass* pclBase) const;
  CKLCommunClass* pclGetBaseClass(const CNomStandard& clNom, u8& nAcces);
  CKLCommunClass* _pclGetBaseClass(const wchar_t* pszNom, u32* pnOffset, i32* pnOffsetSection);
  bool _bGetInfoClasseBase(const wchar_t* pszNom, CKLCommunClass** ppclClasse, u32* pnOffset, i32* pnOffsetSection);
  CInfoBase* _pclGetInfoBaseClasse(const wchar_t* pszNom) const;
  // The constructor of the direct base of that name (null when it has
  // none) and the base's index.
  CInfoMethode* pclGetExplicitBaseConstructor(const wchar_t* pszNom, int* pnIndice) const;
  bool bChercheClasseBase(const CKLCommunClass* pclCible, u32* pnOffset, i32* pnOffsetSection) const;
  // 1 itself, 2 a direct base, 3 a base of a base ...; 0 not an ancestor.
  virtual int nEstAncetre(const CKLCommunClass* pclAncetre) const;
  // Whether two descriptions are the same class for bChercheClasseBase
  // beyond identity (run-time classes of one name from one library file).
  virtual bool vbMemeClasseExecution(const CKLCommunClass&) const { return false; }
  class CVisiteurMethode {
   public:
    virtual bool vbVisite(CInfoMethode* pclMethode) = 0;

   protected:
    ~CVisiteurMethode() = default;
  };
  bool bVisiteMethodeBase(const wchar_t* pszNomStandard, CVisiteurMethode& clVisiteur);

  // ---- Access computations.
  // The caller's view through an inheritance (POO_nTabDeclasseVerifie).
  static u8 s_eDeclasseAccesVerifie(u8 nVue, u8 nHeritage) noexcept;
  // The access to an element (POO_nTabVerifieAcces).
  static u8 s_eVerifieAcces(u8 nVue, u8 nElement) noexcept;
  static u8 s_eDeclasseAccesAdapte(u8 nVue, u8 nHeritage) noexcept;
  static u8 s_eAdapteAcces(u8 nVue, u8 nElement) noexcept;
  // The access returned for an element found with the view nVue.
  static u8 s_nAccesTrouve(u8 nVue, u8 nElement) noexcept;
  static bool _bVerifieAcces(u8 nElement, u8 nVue) noexcept;
  static void AccesLectureSeule(u8& nAcces, signed char bApplique, signed char bProtegeAussi) noexcept;

  // ---- Legacy form used by the interpreter's generic method call: a
  // method by name with the element identifier and treatment of its code.
  struct STInfoMethode {
    bool bGlobale = false;
    u64 nIdElement = 0;
    u32 nTraitement = 0;
  };
  virtual const STInfoMethode* _pclGetInfoMethode(const wchar_t* pszNom) const;

 protected:
  CTString m_clNom;
  CTString m_clNomStandard;
  u64 m_nIdCodeClasse = kID_CODE_AUCUN;
  i32 m_nTailleBase = 0;
  i32 m_nNbSectionBase = 0;
  i32 m_nTailleInstance = 0;
  i32 m_nNbSection = 0;
  i32 m_nTailleStatique = 0;
  i32 m_nNbSectionStatique = 0;
  CListeAttributCommun m_clAttributs;
  std::vector<std::unique_ptr<CInfoBase>> m_tabBase;
  std::vector<std::unique_ptr<CInfoMembre>> m_tabMembre;
  std::vector<std::unique_ptr<CInfoProprieteBase>> m_tabPropriete;
  std::vector<std::unique_ptr<CInfoMethode>> m_tabMethode;
  std::vector<std::unique_ptr<CInfoConstante>> m_tabConstante;
  std::vector<std::unique_ptr<CInfoAccesseur>> m_tabAccesseur;
  CInfoMethode* m_pclConstructeur = nullptr;
  CInfoMethode* m_pclDestructeur = nullptr;

 private:
  friend class CLecteurClasse;
  CInfoMembre* __pclChercheMembre(const wchar_t* pszStd, u32& nOffset, i32& nSection,
                                  CKLCommunClass*& pclProprietaire);
};

}  // namespace vj

// CObjetAny: the language's variant, a value that holds either one dynamic
// value of any type or a list of named members that are variants
// themselves, so that a program assigns a.b.c of an empty variant, indexes
// it like an array or walks it like a tree without declaring a structure.
//
// A dynamic value refers to a variant with type 143, to an array made for a
// variant with 142. A wrapped variant is known by its class: component 0,
// class 9, class type identifier "+:000:9:VM:MembreVariant".
//
// Flags: bit 0 member form (used as an object with members); bit 1 pending:
// a member made by reading a missing name, not yet in its parent's list. A
// pending variant holds one reference on its parent and is in no list; the
// first write (SetValeur, SetTableauVariant, operator=, SetNom, collection
// changes) attaches it and every pending ancestor. A listed member has bit 1
// clear and its parent set; each list entry holds one reference.
//
// Operations named ve... answer 0 done, 0x80000001 failed (error filled),
// 0x80000002 not handled here, 0x80000003 not offered. Indexes handed to the
// collection operations are checked: outside the list they answer null or
// 0x80000001 and change nothing.
//
// Threads: counts change atomically; nothing else is locked. One thread
// uses a variant at a time (the language's critical section covers ordinary
// code).
#pragma once

#include <vector>

#include "include/IObjetCollection.h"
#include "include/IObjetSousElement.h"
#include "util/any/CAny.h"
#include "vm/objects/CObjetComposante.h"
#include "vm/objects/CTNomStandard.h"

namespace vj {

class CGeneriqueObjet;
class CGeneriquePourTout;
class CIndiceSubElem;
class CInstanceClasse;
class CObjetAny;
class CObjetStructureDynamique;
class CObjetTableau;
class CCtxInfo;
class CSLevel;
class CVM;
class CXError;
class ITypeDescription;
struct STInfoInitParcours;

// The walk of a variant tree (the JSON conversion implements it). Each
// operation answers 0 failed, 1 go on without descending, 2 descend, 3 stop.
class CVisiteurAny {
 public:
  enum EReponse : int { ECHEC = 0, CONTINUE = 1, DESCEND = 2, ARRETE = 3 };
  virtual int veVisiteValeur(const CAny& clValeur) = 0;
  virtual int veVisiteObjet(CObjetAny* pclVariant) = 0;
  virtual int veVisiteMembre(CObjetAny* pclMembre) = 0;
  virtual int veVisiteTableau(CObjetTableau* pclTableau) = 0;
  virtual int veVisiteClasse(CInstanceClasse* pclInstance) = 0;
  virtual int veVisiteStructure(CObjetStructureDynamique* pclStructure) = 0;

 protected:
  ~CVisiteurAny() = default;
};

class CObjetAny final : public CObjetComposante, public IObjetCollectionModifiable, public IObjetSousElement {
 public:
  // Flags word.
  static constexpr u32 kFLAG_MEMBRES = 0x1;
  static constexpr u32 kFLAG_EN_ATTENTE = 0x2;
  // Type codes of dynamic values that refer to variants and their arrays.
  static constexpr u16 kTYPE_VARIANT = 143;
  static constexpr u16 kTYPE_TABLEAU_VARIANT = 142;
  static constexpr u16 kTYPE_OBJET = 108;
  static constexpr u16 kTYPE_DINO = 111;
  // The variant class as a wrapped native object knows it.
  static constexpr int kCOMPOSANTE = 0;
  static constexpr int kCLASSE = 9;
  static constexpr const wchar_t* kTYPE_ID = L"+:000:9:VM:MembreVariant";
  static constexpr int kFAMILLE = 5;
  // Option bit of __pclGetMembre: only an exact (case-sensitive) match.
  static constexpr u32 kOPTION_EXACT = 0x1;
  enum ECreationSiInexistant : int { CREATION_AUCUNE = 0, CREATION_EN_ATTENTE = 1, CREATION_ATTACHE = 2 };
  static constexpr unsigned int kVE_NON_TRAITE = 0x80000002u;

  // Empty name, no parent, flags 0, no value, no members, count 1.
  CObjetAny() = default;
  // A named variant; no reference is taken on the parent here (the callers
  // take it).
  CObjetAny(const CNomStandard& clNom, CObjetAny* pclParent, u32 dwFlags);
  // A top-level deep copy: the name shared with the source.
  explicit CObjetAny(const CObjetAny& clSource);
  CObjetAny& operator=(const CObjetAny& clSource);

  // The language's constructor and clone (count 1, the caller's).
  static CObjetAny* s_pclCreeObjet(CCtxInfo* pclCtx, CXError* pclErreur);
  static CObjetAny* s_pclCloneObjet(const CObjetAny* pclSource, CCtxInfo* pclCtx, CXError* pclErreur);
  void CopieObjet(CCtxInfo* pclCtx, CXError* pclErreur, const CObjetAny* pclSource);
  void vCopie(CCtxInfo* pclCtx, CXError* pclErreur, IObjetComposante* piSource) override;

  // ---- Value.
  // A copy of the value; an empty variant gives a null 32-bit integer.
  CAny GetValeur() const;
  // Assignment from a stack slot: a native object of the variant class is
  // left to the native-object assignment (0x80000002); otherwise the
  // variant is attached, emptied, and takes the slot's object or value
  // (a null slot leaves it empty): 0, or 0x80000001 with the error filled.
  unsigned int eAffecte(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur);
  // In member form, the variant itself as a component object; otherwise its
  // value.
  bool bEmpile(CSLevel* pclNiveau, CXError* pclErreur);
  // Attaches, drops members and value, clears the flags; then copies the
  // source unless it is null or the variant's own value.
  void SetValeur(const CAny& clValeur);
  // The array (referred to with type 142) becomes the value; null leaves the
  // variant empty.
  void SetTableauVariant(IObjetBase* piTableau);
  // Releases every member, empties the value, clears the flags. A pending
  // variant gives back its reference on the parent (once) and stays
  // detached: a later write no longer attaches it.
  void RAZ();
  void RAZObjet(CCtxInfo* pclCtx, CXError* pclErreur);
  // The type the language's type query gives (143 for members without value).
  int GetType(CCtxInfo* pclCtx, CXError* pclErreur) const;
  int nGetType(int eModeCompat) const;
  // False while the variant is pending.
  bool GetExiste(CCtxInfo* pclCtx, CXError* pclErreur) const;
  // Elements of an array value (type 142, or 108 whose object is an array).
  static int s_nGetNbElement(const CAny& clValeur);

  // ---- Members.
  // Sets member form, appends a new member of that name (no duplicate test)
  // and returns it with a reference for the caller.
  CObjetAny* pclConstruitMembre(const CNomStandard& clNom);
  // See the lookup rules in the source; the member with a reference, or null.
  CObjetAny* __pclGetMembre(const CNomStandard& clNom, u32 dwOptions, ECreationSiInexistant eCreation);
  // 2253 for an empty text, 2252 for a sibling's name; else the new name.
  void SetNom(CCtxInfo* pclCtx, CXError* pclErreur, const CXYString<wchar_t>& clNom);
  const CNomStandardVariant& clGetNom() const { return m_clNom; }
  CObjetAny* pclGetParent() const { return m_pclParent; }
  u32 dwGetFlags() const { return m_dwFlags; }
  int nGetNbMembre() const { return static_cast<int>(m_tabMembres.size()); }
  // Attaches a pending variant (and its pending ancestors) to its parent;
  // run before every write.
  void __ValideObjet();
  // Without a reference; null outside the list.
  CObjetAny* pclGetMembreIndice(int n) const;

  // ---- IObjetCollection / IObjetCollectionModifiable over the members.
  int vnGetNbElementCollection() override { return nGetNbMembre(); }
  IObjetBase* vpiGetElementCollection(int nIndice) override;
  IObjetCollectionModifiable* vpiGetIObjetCollectionModifiable() override;
  unsigned int veAjouteElementCollection(IObjetBase* piElement, int* pnIndice) override;
  unsigned int veInsereElementCollection(int nIndice, IObjetBase* piElement) override;
  unsigned int veSupprimeElementCollection(int nIndice) override;
  unsigned int veSupprimeToutElementCollection() override;
  unsigned int veDeplaceElementCollection(int nDe, int nVers) override;
  unsigned int veEchangeElementCollection(int n1, int n2) override;
  // The insertion with its error object (the interface form records none).
  unsigned int eInsereElement(int nIndice, IObjetBase* piElement, CXError* pclErreur);

  // ---- IObjetSousElement.
  IObjetBase* vpiGetSousElement(const CNomStandard& clNom, int nMode, CCtxInfo* pclCtx, CXError* pclErreur) override;
  unsigned int vePossedeSousElement(bool& bPossede) override;
  unsigned int veParcourtSousElement(IVisiteurSousElement* piVisiteur) override;

  // ---- The language's sub-element machinery (native-object wrapper,
  // variables). Every object answered carries one reference for the caller.
  // The attribute of the value: a class instance's property or member
  // (2405 with the name and the class name when it has none), a native
  // object's attribute; any other value 2403. Null on failure.
  CGeneriqueObjet* pclGetAttribut(const CNomStandard& clNom, CVM* pclVM, CXError* pclErreur);
  // Indexing and FOR EACH: a variant without members nor value first takes
  // an empty array of dynamic values (type 142); the value then answers.
  // The variant is attached when pending.
  CGeneriqueObjet* piGetSousElementIndice(CIndiceSubElem& clIndices, CVM* pclVM, CXError* pclErreur);
  CGeneriquePourTout* pclCreePourTout(STInfoInitParcours& stInfo, CVM* pclVM, CXError* pclErreur);
  // The named sub-element of a dynamic value: an empty value becomes a new
  // variant (type 143, the value holding its only reference); 2250 for a
  // value that has no named sub-elements.
  static CGeneriqueObjet* s_pclGetSousElementNom(CAny& clValeur, const CNomStandard& clNom, CVM* pclVM,
                                                 CXError* pclErreur);
  // The member collection of a dynamic value (143, or an empty value made a
  // variant): the face of a new accessor object (CObjetAccesseurDINO) over
  // the variant's language object and the first accessor of its class;
  // the variant's own collection when no language object can be made or
  // its class declares no accessor; null when the accessor gives no
  // interface (its error filled); 2250 for any other value.
  static IObjetBase* s_pclGetCollectionMembre(CAny& clValeur, CVM* pclVM, CXError* pclErreur);
  // A new one-dimension dynamic array (kind 3) of nNombre dynamic values,
  // growth mode 1, count 1; null (error filled) when its storage cannot be
  // allocated.
  static CObjetTableau* s_pclCreeTableau(int nNombre, CVM* pclVM, CXError* pclErreur);
  // The language object that wraps the variant (one reference), null while
  // no native-object wrapper is installed.
  CGeneriqueObjet* vpclGetCGeneriqueObjet() override;

  // ---- Walks (the visitor's answers folded to 0, 1 or 3).
  static int s_eParcourt(const CAny& clValeur, CVisiteurAny& clVisiteur);
  int eParcourtMembre(CVisiteurAny& clVisiteur);

  // ---- Identity.
  int vAddRef() override { return CObjetComposante::vAddRef(); }
  int vRelease() override { return CObjetComposante::vRelease(); }
  IObjetBase* vpiGetObjetBase() override {
    vAddRef();
    return static_cast<IObjetBase*>(this);
  }
  CObjetAny* vpclGetCObjetAny() override {
    vAddRef();
    return this;
  }
  IObjetCollection* vpiGetIObjetCollection() override {
    vAddRef();
    return static_cast<IObjetCollectionModifiable*>(this);
  }
  IObjetSousElement* vpiGetIObjetSousElement() override {
    vAddRef();
    return this;
  }
  ITypeDescription* vpiGetTypeReel() override { return ms_piType; }
  void* vpGetObjetC() override { return this; }
  unsigned long __vnGetTailleTotale() override { return sizeof(CObjetAny); }
  int veGetFamille() override { return kFAMILLE; }
  int vnGetTypeAccesseur() override { return 0; }

  // The class's static type description, set when the class is declared.
  static ITypeDescription* ms_piType;

 private:
  ~CObjetAny() override;

  void __LibereMembres();
  // The variant that an element handed to the collection stands for, with
  // a reference; null when it is not a variant.
  static CObjetAny* __s_pclVariant(IObjetBase* piElement);
  bool __bIndiceValide(int n) const { return n >= 0 && n < nGetNbMembre(); }
  // Whether pcl is this variant or one of its members at any depth (each
  // member visited once, without recursion).
  bool __bContient(const CObjetAny* pcl) const;

  CNomStandardVariant m_clNom;
  CObjetAny* m_pclParent = nullptr;
  u32 m_dwFlags = 0;
  CAny m_clValeur;
  std::vector<CObjetAny*> m_tabMembres;
};

}  // namespace vj

// The reflection descriptions of the elements of a language class: the
// entries a class puts into its type definition (CDefinitionTypeClasse),
// through which the language's reflection lists a class's members,
// properties and methods and reaches them on a target value.
//
// CDescriptionElementClasse holds what the three share, in order: the
// count (atomic), the reflection object of the class that declares the
// element (kept by that class), the root class (the class whose definition
// is being filled), the element's description, and the inherited flag (the
// element comes from a base). The element's flag byte answers static (bit
// 6) and virtual (bit 7).
//
//   class                 interface               veGetType  own fields
//   CDescriptionMembre    ICDescriptionMembre     1          masked; offset from the start of the
//                                                            member memory; critical-section index or -1
//   CDescriptionMethode   ICDescriptionMethode    2
//   CDescriptionPropriete ICDescriptionPropriete  3
//
// Reaching the element on a target (vpclGetElement): a static member is a
// temporary variable over the root class's static block; an instance member
// or property needs an instance holder of the root class itself (else user
// error 2427 for a member, 2428 for a property, naming the holder's class and
// the element); a method is never a value (user error 1059) but runs with
// vbExecute (an instance method on a holder of the root class, else 2429).
#pragma once

#include <atomic>

#include "util/platform/VJTypes.h"
#include "vm/classes/CClassElem.h"
#include "vm/classes/ICDescriptionMethode.h"
#include "vm/objects/ICDescriptionElement.h"

namespace vj {

class CClassElem;
class CGeneriqueObjet;
class CInfoMembre;
class CInfoMethode;
class CInfoProprieteBase;
class CKLClass;
class CManipuleInstance;
class CObjetDefinitionType;
class CSLevel;
class CVM;
class CXError;

class CDescriptionElementClasse {
 public:
  // User errors of a description used on an object of another class
  // (that class, the element's name): member, property, method.
  static constexpr unsigned int kERREUR_CLASSE_MEMBRE = 2427;
  static constexpr unsigned int kERREUR_CLASSE_PROPRIETE = 2428;
  static constexpr unsigned int kERREUR_CLASSE_METHODE = 2429;
  static constexpr int kTYPE_MEMBRE = 1;
  static constexpr int kTYPE_METHODE = 2;
  static constexpr int kTYPE_PROPRIETE = 3;

  CDescriptionElementClasse(const CDescriptionElementClasse&) = delete;
  CDescriptionElementClasse& operator=(const CDescriptionElementClasse&) = delete;

  void AddRef() noexcept { m_nRef.fetch_add(1, std::memory_order_relaxed); }
  // Destroys the description at 0.
  void Release() noexcept;

  virtual int veGetType() const = 0;
  const wchar_t* pszGetNom() const;
  bool vbStatique() const;
  bool vbVirtuel() const;
  bool bHerite() const noexcept { return m_bHerite; }
  CKLClass* pclGetRacine() const noexcept { return m_pclRacine; }
  CClassElem* pclGetElement() const noexcept { return m_pclElement; }
  // The reflection object of the declaring class (no reference added).
  CObjetDefinitionType* pclGetObjetClasse() const noexcept { return m_pclObjetClasse; }

 protected:
  // pclClasse declares the element; its reflection object is made when
  // missing and kept by it.
  CDescriptionElementClasse(CKLClass* pclClasse, CKLClass* pclRacine, CClassElem* pclElement, bool bHerite);
  virtual ~CDescriptionElementClasse() = default;
  // The target slot as an instance holder of the root class itself; false
  // with nErreur (holder's class, element name) when it is of another
  // class, or with the holder's error.
  bool _bInstanceRacine(CSLevel* pclCible, CManipuleInstance& clInstance, unsigned int nErreur, CVM* pclVM,
                        CXError* pclErreur) const;

 private:
  std::atomic<i32> m_nRef{1};
  CObjetDefinitionType* m_pclObjetClasse;
  CKLClass* m_pclRacine;
  CClassElem* m_pclElement;
  bool m_bHerite;
};

class CDescriptionMembre final : public CDescriptionElementClasse, public ICDescriptionMembre {
 public:
  CDescriptionMembre(CKLClass* pclClasse, CKLClass* pclRacine, CInfoMembre* pclMembre, bool bHerite, bool bMasque,
                     u32 nOffset, i32 nIndiceSection)
      : CDescriptionElementClasse(pclClasse, pclRacine, pclMembre, bHerite),
        m_pclMembre(pclMembre),
        m_bMasque(bMasque),
        m_nOffset(nOffset),
        m_nIndiceSection(nIndiceSection) {}

  int veGetType() const override { return kTYPE_MEMBRE; }
  CInfoMembre* pclGetMembre() const noexcept { return m_pclMembre; }
  u32 nGetOffset() const noexcept { return m_nOffset; }
  i32 nGetIndiceSection() const noexcept { return m_nIndiceSection; }
  // The member's variable on the target (one reference); null with the
  // error.
  CGeneriqueObjet* vpclGetElement(CSLevel* pclCible, CVM* pclVM, CXError* pclErreur);

  // ---- ICDescriptionMembre.
  void vAddRef() override { AddRef(); }
  void vRelease() override { Release(); }
  const wchar_t* vpszGetNom() override { return pszGetNom(); }
  CObjetDefinitionType* vpclGetDefinitionDeclaration() override { return pclGetObjetClasse(); }
  bool vbRemplitDefinition(CConstructeurDefinitionType& clConstructeur) override;
  CGeneriqueObjet* vpclResoutElement(CSLevel* pclCle, CVM* pclVM, CXError* pclErreur) override {
    return vpclGetElement(pclCle, pclVM, pclErreur);
  }
  bool vbHerite() override { return bHerite(); }
  int vnGetFamilleElement() override { return kTYPE_MEMBRE; }
  bool vbGlobal() override { return vbStatique(); }
  bool vbVirtuel() override { return CDescriptionElementClasse::vbVirtuel(); }
  bool vbMasque() override { return m_bMasque; }

 private:
  ~CDescriptionMembre() override = default;
  CInfoMembre* m_pclMembre;
  bool m_bMasque;
  u32 m_nOffset;
  i32 m_nIndiceSection;
};

class CDescriptionPropriete final : public CDescriptionElementClasse, public ICDescriptionPropriete {
 public:
  CDescriptionPropriete(CKLClass* pclClasse, CKLClass* pclRacine, CInfoProprieteBase* pclPropriete, bool bHerite);

  int veGetType() const override { return kTYPE_PROPRIETE; }
  // The property's object on the target (one reference); null with the
  // error.
  CGeneriqueObjet* vpclGetElement(CSLevel* pclCible, CVM* pclVM, CXError* pclErreur);

  // ---- ICDescriptionPropriete.
  void vAddRef() override { AddRef(); }
  void vRelease() override { Release(); }
  const wchar_t* vpszGetNom() override { return pszGetNom(); }
  CObjetDefinitionType* vpclGetDefinitionDeclaration() override { return pclGetObjetClasse(); }
  bool vbRemplitDefinition(CConstructeurDefinitionType& clConstructeur) override;
  CGeneriqueObjet* vpclResoutElement(CSLevel* pclCle, CVM* pclVM, CXError* pclErreur) override {
    return vpclGetElement(pclCle, pclVM, pclErreur);
  }
  bool vbHerite() override { return bHerite(); }
  int vnGetFamilleElement() override { return kTYPE_PROPRIETE; }
  bool vbGlobal() override { return vbStatique(); }
  bool vbVirtuel() override { return CDescriptionElementClasse::vbVirtuel(); }
  // Readable unless bit 0 of the property's procedure flags is set,
  // writable unless bit 1 is.
  bool vbLecture() override;
  bool vbEcriture() override;

 private:
  ~CDescriptionPropriete() override = default;
  CInfoProprieteBase* m_pclPropriete;
};

class CDescriptionMethode final : public CDescriptionElementClasse, public ICDescriptionMethode {
 public:
  CDescriptionMethode(CKLClass* pclClasse, CKLClass* pclRacine, CInfoMethode* pclMethode, bool bHerite);

  int veGetType() const override { return kTYPE_METHODE; }
  // A method is no value: always null with user error 1059 naming it.
  CGeneriqueObjet* vpclGetElement(CSLevel* pclCible, CVM* pclVM, CXError* pclErreur);

  // ---- ICDescriptionMethode.
  void vAddRef() override { AddRef(); }
  void vRelease() override { Release(); }
  // The root class's execution context gives the method's code (any
  // parameter count; none: false); an instance method runs on a holder of
  // the root class (else 2429), a static one without. A procedure status
  // of 0 or 1 is success.
  bool vbExecute(CSLevel* pclCible, CSLevel* pclParam, int nNbParam, CSLevel* pclResultat, CVM* pclVM,
                 CXError* pclErreur) override;
  const wchar_t* vpszGetNom() override { return pszGetNom(); }
  CObjetDefinitionType* vpclGetDefinitionDeclaration() override { return pclGetObjetClasse(); }
  bool vbHerite() override { return bHerite(); }
  int vnGetFamilleElement() override { return kTYPE_METHODE; }
  bool vbGlobal() override { return vbStatique(); }
  bool vbVirtuel() override { return CDescriptionElementClasse::vbVirtuel(); }

 private:
  ~CDescriptionMethode() override = default;
  CInfoMethode* m_pclMethode;
};

}  // namespace vj

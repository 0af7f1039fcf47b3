// The steps of property paths that a native class makes for its objects
// (CClasseDINOExec::pclConstruitPropriete chooses them):
// - CAccesProprieteProprieteDINO: a property of the class, read through its
//   getter and written through its setter;
// - CAccesProprieteAccesseurBase: an accessor of the class (its element
//   type); its kinds below say how the object is reached:
//   - CAccesProprieteAccesseurIndice: the element at an index list
//     ("[1]", "[1,2]", "[1][2]" gather into one step);
//   - CAccesProprieteAccesseurNom: a kept name, whose two kinds are
//     CAccesProprieteAccesseurAttribut (the object's attribute of that
//     name) and CAccesProprieteAccesseurSousElement (the sub-element of
//     that name through the accessor of kind 6).
//
// Steps keep pointers to the elements of the native class, which lives as
// long as its component is registered. Running a step creates and releases
// its temporary objects within the call.
#pragma once

#include <string>

#include "vm/utilities/CNomStandardPile.h"
#include "vm/Source/CIndiceSubElem.h"
#include "vm/objects/CGeneriqueAccesPropriete.h"

namespace vj {

struct STElementDINO;

class CAccesProprieteProprieteDINO final : public CGeneriqueAccesPropriete {
 public:
  explicit CAccesProprieteProprieteDINO(const STElementDINO* pclPropriete) noexcept : m_pclPropriete(pclPropriete) {}

  const STElementDINO* pclGetPropriete() const noexcept { return m_pclPropriete; }

  // Availability 1 / 2 of the property element.
  bool __vbLecture() override;
  bool __vbEcriture() override;
  // The property's type, its code replaced by the one compiled code uses
  // for results (the ANSI table with bAnsi); bits 9 to 15 kept.
  void __vRemplitType(CTypeCommun& clType, signed char bAnsi) override;
  // The native object that the property's value holds (one reference):
  // type 111 a valid native object, 4130 the array, 0xFE00 the object;
  // null for other values.
  CGeneriqueObjet* __vpiGetObjet(CGeneriqueObjet* pclObjet, CVM* pclVM, CXError* pclErreur) override;
  bool __vbEmpile(CGeneriqueObjet* pclObjet, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) override;
  bool __vbAffecte(CGeneriqueObjet* pclObjet, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) override;
  // The next step, for the property's type.
  CGeneriqueAccesPropriete* __vpclAjoutePropriete(const CNomStandard& clNom, EOperateurPropriete eOperateur,
                                                  CVM* pclVM, CXError* pclErreur) override;

 private:
  bool __bExecute(bool bAffecte, CGeneriqueObjet* pclObjet, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur);

  const STElementDINO* m_pclPropriete;
};

class CAccesProprieteAccesseurBase : public CGeneriqueAccesPropriete {
 public:
  const STElementDINO* pclGetAccesseur() const noexcept { return m_pclAccesseur; }
  void SetAccesseur(const STElementDINO* pcl) noexcept { m_pclAccesseur = pcl; }

  // The accessor's element type.
  void __vRemplitType(CTypeCommun& clType, signed char bAnsi) override;
  // The object reached (__vpiGetObjet) pushed into the slot / given the
  // slot; false when none is reached.
  bool __vbEmpile(CGeneriqueObjet* pclObjet, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) override;
  bool __vbAffecte(CGeneriqueObjet* pclObjet, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) override;

 protected:
  explicit CAccesProprieteAccesseurBase(const STElementDINO* pclAccesseur) noexcept : m_pclAccesseur(pclAccesseur) {}
  // The step after this one, made for the accessor's element type and
  // kept as the next one.
  CGeneriqueAccesPropriete* _pclSuivantTypeElement(const CNomStandard& clNom, EOperateurPropriete eOperateur,
                                                   CVM* pclVM, CXError* pclErreur);

 private:
  const STElementDINO* m_pclAccesseur;
};

class CAccesProprieteAccesseurIndice final : public CAccesProprieteAccesseurBase {
 public:
  explicit CAccesProprieteAccesseurIndice(const STElementDINO* pclAccesseur) noexcept
      : CAccesProprieteAccesseurBase(pclAccesseur) {}

  CIndiceSubElem& clGetIndices() noexcept { return m_clIndices; }

  // The accessor's element at the indexes of the native object behind the
  // value.
  CGeneriqueObjet* __vpiGetObjet(CGeneriqueObjet* pclObjet, CVM* pclVM, CXError* pclErreur) override;
  // "[...]" adds its indexes here and answers this step; any other name
  // needs an index first (null without one) and makes the next step for
  // the element type.
  CGeneriqueAccesPropriete* __vpclAjoutePropriete(const CNomStandard& clNom, EOperateurPropriete eOperateur,
                                                  CVM* pclVM, CXError* pclErreur) override;

 private:
  CIndiceSubElem m_clIndices;
};

class CAccesProprieteAccesseurNom : public CAccesProprieteAccesseurBase {
 public:
  const wchar_t* pszGetNomGarde() const noexcept { return m_sNom.c_str(); }

  // The next step, for the accessor's element type.
  CGeneriqueAccesPropriete* __vpclAjoutePropriete(const CNomStandard& clNom, EOperateurPropriete eOperateur,
                                                  CVM* pclVM, CXError* pclErreur) override;

 protected:
  // The name is copied.
  CAccesProprieteAccesseurNom(const STElementDINO* pclAccesseur, const CNomStandard& clNom);
  const CNomStandard& _clNomGarde() const noexcept { return m_clNom; }

 private:
  std::wstring m_sNom;
  CNomStandardPile m_clNom;  // over m_sNom (declared after it)
};

class CAccesProprieteAccesseurAttribut final : public CAccesProprieteAccesseurNom {
 public:
  CAccesProprieteAccesseurAttribut(const STElementDINO* pclAccesseur, const CNomStandard& clNom)
      : CAccesProprieteAccesseurNom(pclAccesseur, clNom) {}
  // The native object's attribute of the kept name.
  CGeneriqueObjet* __vpiGetObjet(CGeneriqueObjet* pclObjet, CVM* pclVM, CXError* pclErreur) override;
};

class CAccesProprieteAccesseurSousElement final : public CAccesProprieteAccesseurNom {
 public:
  CAccesProprieteAccesseurSousElement(const STElementDINO* pclAccesseur, const CNomStandard& clNom)
      : CAccesProprieteAccesseurNom(pclAccesseur, clNom) {}
  // The sub-element of the kept name through the native object's accessor
  // interface (mode "create"), as a language object.
  CGeneriqueObjet* __vpiGetObjet(CGeneriqueObjet* pclObjet, CVM* pclVM, CXError* pclErreur) override;
};

}  // namespace vj

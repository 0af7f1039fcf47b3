// The steps of property paths that a language class makes for its
// instances (CKLClass::pclConstruitPropriete chooses them):
// - CAccesProprieteMembrePOO: a member of the class (or an association
//   member followed to the associated instance);
// - CAccesProprieteProprietePOO: a property of the class, readable unless
//   bit 0 of its procedure flags is set, writable unless bit 1 is.
// On a target object each step makes an instance holder of it, looks the
// element up by name from that holder (a member with static members
// allowed; a property with the identity of the running treatment, so that
// inside the property's own accessor the name reaches the member), and
// gives, pushes or assigns it. Steps keep pointers to the class's element
// descriptions, which live as long as the class.
#pragma once

#include "vm/objects/CGeneriqueAccesPropriete.h"

namespace vj {

class CInfoMembre;
struct CInfoPropriete;
class CManipuleInstance;

class CAccesProprieteElementPOO : public CGeneriqueAccesPropriete {
 public:
  CGeneriqueObjet* __vpiGetObjet(CGeneriqueObjet* pclObjet, CVM* pclVM, CXError* pclErreur) override;
  bool __vbEmpile(CGeneriqueObjet* pclObjet, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) override;
  bool __vbAffecte(CGeneriqueObjet* pclObjet, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) override;
  // A standard property of the designated element's type, made the next
  // step.
  CGeneriqueAccesPropriete* __vpclAjoutePropriete(const CNomStandard& clNom, EOperateurPropriete eOperateur,
                                                  CVM* pclVM, CXError* pclErreur) override;

 protected:
  CAccesProprieteElementPOO() = default;
  // The designated element from the holder (one reference); null when none.
  virtual CGeneriqueObjet* _vpclGetElement(CManipuleInstance& clInstance, CVM* pclVM, CXError* pclErreur) = 0;
};

class CAccesProprieteMembrePOO final : public CAccesProprieteElementPOO {
 public:
  explicit CAccesProprieteMembrePOO(const CInfoMembre* pclMembre) noexcept : m_pclMembre(pclMembre) {}
  const CInfoMembre* pclGetMembre() const noexcept { return m_pclMembre; }
  void __vRemplitType(CTypeCommun& clType, signed char bAnsi) override;

 protected:
  CGeneriqueObjet* _vpclGetElement(CManipuleInstance& clInstance, CVM* pclVM, CXError* pclErreur) override;

 private:
  const CInfoMembre* m_pclMembre;
};

class CAccesProprieteProprietePOO final : public CAccesProprieteElementPOO {
 public:
  explicit CAccesProprieteProprietePOO(const CInfoPropriete* pclPropriete) noexcept : m_pclPropriete(pclPropriete) {}
  const CInfoPropriete* pclGetPropriete() const noexcept { return m_pclPropriete; }
  bool __vbLecture() override;
  bool __vbEcriture() override;
  void __vRemplitType(CTypeCommun& clType, signed char bAnsi) override;

 protected:
  CGeneriqueObjet* _vpclGetElement(CManipuleInstance& clInstance, CVM* pclVM, CXError* pclErreur) override;

 private:
  const CInfoPropriete* m_pclPropriete;
};

}  // namespace vj

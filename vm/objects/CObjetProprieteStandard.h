// The value objects that stand for a property of another value object (its
// owner, held with one reference), made on demand for one access and
// released after it:
// - CObjetProprieteStandard: standard property n (the selected number it
//   inherits) of the owner;
// - CObjetProprieteGenerique: the property that a property path
//   (CGeneriqueAccesPropriete, one reference held) reaches from the owner.
// Both read the property by pushing the owner's value into a temporary
// slot, making a temporary variable over it and reading the property of
// that variable; a write modifies the temporary variable and assigns it
// back to the owner as a whole, so that the owner sees the new value.
#pragma once

#include "vm/objects/CObjetAvecProprieteStandard.h"

namespace vj {

class CGeneriqueAccesPropriete;
class CVariable;

class CObjetProprieteStandard : public CObjetAvecProprieteStandard {
 public:
  // One reference taken on the owner.
  CObjetProprieteStandard(CGeneriqueObjet* pclProprietaire, int nPropriete);
  CObjetProprieteStandard(const CObjetProprieteStandard& cl);
  CObjetProprieteStandard& operator=(const CObjetProprieteStandard&) = delete;

  int eGetType() override { return TYPE_PROPRIETE; }
  int veGetPropType() override { return FAMILLEPROP_VM; }
  unsigned short vwGetFullType(CVM* pclVM) override;
  bool vbEmpile(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) override;
  bool vbAffecte(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) override;
  bool vbIncremente(CVM* pclVM, CXError* pclErreur) override;
  bool vbDecremente(CVM* pclVM, CXError* pclErreur) override;
  bool vbIncrementeValeur(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) override;
  bool vbDecrementeValeur(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) override;
  CGeneriqueObjet* vpiCopie() override;

  CGeneriqueObjet* pclGetProprietaire() const noexcept { return m_pclProprietaire; }

 protected:
  ~CObjetProprieteStandard() override;

 private:
  // Runs a modification (assignment or increment) on the property of a
  // temporary variable over the owner's value, then assigns the variable
  // back to the owner with the flags.
  bool __bExecuteOperationModification(PFN_Modification pfn, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur,
                                       int nFlags);

  CGeneriqueObjet* m_pclProprietaire;
};

class CObjetProprieteGenerique : public CObjetBase {
 public:
  // One reference taken on the owner and one on the path.
  CObjetProprieteGenerique(CGeneriqueObjet* pclProprietaire, CGeneriqueAccesPropriete* pclChaine);
  CObjetProprieteGenerique(const CObjetProprieteGenerique& cl);
  CObjetProprieteGenerique& operator=(const CObjetProprieteGenerique&) = delete;

  int eGetType() override { return TYPE_PROPRIETE; }
  int veGetPropType() override { return FAMILLEPROP_VM; }
  // The type of the path's last step in the code's string mode.
  unsigned short vwGetFullType(CVM* pclVM) override;
  bool vbEmpile(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) override;
  bool vbAffecte(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) override;
  CGeneriqueObjet* vpiCopie() override;

  CGeneriqueAccesPropriete* pclGetChaine() const noexcept { return m_pclChaine; }

 protected:
  ~CObjetProprieteGenerique() override;

 private:
  CGeneriqueObjet* m_pclProprietaire;
  CGeneriqueAccesPropriete* m_pclChaine;
};

// A temporary variable over the pushed value of an object, for one access
// to a property of that value: the slot and the variable are ended on every
// path. bValide() is false when the push failed (its error stays).
class CVariableTemporairePropriete {
 public:
  CVariableTemporairePropriete(CGeneriqueObjet* pclObjet, CVM* pclVM, CXError* pclErreur);
  ~CVariableTemporairePropriete();
  CVariableTemporairePropriete(const CVariableTemporairePropriete&) = delete;
  CVariableTemporairePropriete& operator=(const CVariableTemporairePropriete&) = delete;

  bool bValide() const noexcept { return m_pclVariable != nullptr; }
  CVariable* pclGetVariable() const noexcept { return m_pclVariable; }
  // Assigns the whole variable back to the object (no property selected).
  bool bReaffecte(CGeneriqueObjet* pclObjet, CVM* pclVM, CXError* pclErreur, int nFlags);

 private:
  CSLevel* m_pclNiveau;
  CVariable* m_pclVariable = nullptr;
  CVM* m_pclVM;
};

}  // namespace vj

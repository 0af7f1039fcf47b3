// The language values of overloaded event code.
//
// CObjetSurchargeTraitementChamp: the value that a control's event-code
// property gives (kind 36 of the value objects): the control (one reference
// held) and the property's number. Indexed by an event number it gives the
// value of that event's overload, making the control's overload set (and
// attaching it to the control) on first use.
//
// CObjetSurchargeTraitement: the value of one event's overload (kind 37,
// full type 61, a procedure): the overload (not counted: it belongs to the
// control's set) and a selected standard property: -1 acts on the overload
// itself, 36 on its before part, 37 on its after part (made empty when
// absent); any other property behaves as a generic object. Assigning
// replaces the target's content, += and -= add and remove, reading pushes
// a procedure value (shared with push flag 2, else a clone). Only changes
// of the overload itself reach the control.
#pragma once

#include "include/IObjetAPCode.h"
#include "vm/objects/CObjetAvecProprieteStandard.h"
#include "vm/objects/CObjetBase.h"

namespace vj {

class CObjetProcedure;
class CSurchargeTraitement;

class CObjetSurchargeTraitementChamp : public CObjetBase {
 public:
  // One reference taken on the interface object.
  CObjetSurchargeTraitementChamp(IObjetAPCode* piObjet, int nPropriete) : m_piObjet(piObjet), m_nPropriete(nPropriete) {
    if (m_piObjet != nullptr) m_piObjet->vAddRef();
  }
  CObjetSurchargeTraitementChamp(const CObjetSurchargeTraitementChamp&) = delete;
  CObjetSurchargeTraitementChamp& operator=(const CObjetSurchargeTraitementChamp&) = delete;

  int eGetType() override { return TYPE_SURCHARGE_CHAMP; }
  unsigned short vwGetFullType(CVM*) override { return 0; }
  IObjetAPCode* piGetObjet() const noexcept { return m_piObjet; }
  int nGetPropriete() const noexcept { return m_nPropriete; }

  // The value of one event: exactly one index (else none, no error),
  // converted to an integer and adjusted for the control; a reserved number
  // (0x10000 to 0x1FFFF), an event the control lacks or an overload that
  // cannot be made give user error 1018.
  CGeneriqueObjet* vpclGetSousElementIndice(CIndiceSubElem& clIndices, CVM* pclVM, CXError* pclErreur) override;
  // The control's set (made and attached when it has none), then the
  // event's overload, made when absent.
  CSurchargeTraitement* __pclGetTraitement(unsigned int nTraitement);

 protected:
  ~CObjetSurchargeTraitementChamp() override {
    if (m_piObjet != nullptr) m_piObjet->vRelease();
  }

 private:
  IObjetAPCode* m_piObjet;
  int m_nPropriete;
};

class CObjetSurchargeTraitement : public CObjetAvecProprieteStandard {
 public:
  static constexpr int kPROPRIETE_AVANT = 36;
  static constexpr int kPROPRIETE_APRES = 37;
  // Push flag: share the procedure value instead of cloning it.
  static constexpr int kEMPILE_PARTAGE = 2;

  explicit CObjetSurchargeTraitement(CSurchargeTraitement* pclSurcharge) : m_pclSurcharge(pclSurcharge) {}
  CObjetSurchargeTraitement(const CObjetSurchargeTraitement&) = delete;
  CObjetSurchargeTraitement& operator=(const CObjetSurchargeTraitement&) = delete;

  int eGetType() override { return TYPE_SURCHARGE; }
  unsigned short vwGetFullType(CVM*) override { return 61; }
  CSurchargeTraitement* pclGetSurcharge() const noexcept { return m_pclSurcharge; }

  bool vbAffecte(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) override;
  bool vbEmpile(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) override;
  bool vbIncrementeValeur(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) override;
  bool vbDecrementeValeur(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) override;
  // With no property selected, a new value of the same overload selecting n.
  CGeneriqueObjet* vpclCreeProprieteIndice(int nPropriete, CVM* pclVM, CXError* pclErreur) override;

 protected:
  ~CObjetSurchargeTraitement() override = default;

 private:
  // The procedure value the selected property designates; null for a
  // property of the generic behaviour.
  CObjetProcedure* __pclGetCible();

  CSurchargeTraitement* m_pclSurcharge;  // not counted
};

}  // namespace vj

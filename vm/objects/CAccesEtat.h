// The access objects of report objects (object family 2, property family
// 4, kind 3 of the value objects): CAccesCommunEtat their common part
// (blocks from its own recycling pool), CAccesEtat a report,
// CAccesChampEtat a report control and CAccesChampEtatValeurDINO a report
// control of kinds 5 and 24 (its value property is assigned as a dynamic
// value of any type). Their properties are read and written by number
// through the report object.
#pragma once

#include "vm/utilities/PoolsRecyclage.h"
#include "vm/objects/CAccesObjetIHM.h"
#include "vm/utilities/CRecyclageThread.h"

namespace vj {

class IObjetAPCodeETA;

class CAccesCommunEtat : public CAccesObjetIHM {
 public:
  static constexpr int kPOOL = recyclage::POOL_ACCES_COMMUN_ETAT;

  static void InitRecyclage(unsigned int nPool, unsigned int nCle, int nMax) {
    TRecyclage<CAccesCommunEtat>::InitRecyclage(nPool, nCle, nMax);
  }
  static void TermRecyclage(signed char b) { TRecyclage<CAccesCommunEtat>::TermRecyclage(b); }
  static void* operator new(std::size_t n) { return TRecyclage<CAccesCommunEtat>::pAlloue(n); }
  static void operator delete(void* p, std::size_t n) noexcept { TRecyclage<CAccesCommunEtat>::Libere(p, n); }

  // The access object of a report object: kinds 5 and 24 a control with a
  // native-object value, any other kind a control. The caller's reference
  // passes to it.
  static CAccesCommunEtat* s_pclCreeObjetEtatSansAddRef(IObjetAPCode* piObjet);
  // The same from any interface object: its report form is asked first
  // (the caller's reference is released; null when it has none).
  static CAccesCommunEtat* s_pclCreeObjetEtatFromIObjetAPCode(IObjetAPCode* piObjet);

  int eGetType() override { return TYPE_ETAT; }

 protected:
  explicit CAccesCommunEtat(IObjetAPCode* piObjet)
      : CAccesObjetIHM(piObjet, IObjetAPCode::FAMILLE_ETAT, FAMILLEPROP_ETAT) {}
};

class CAccesEtat : public CAccesCommunEtat {
 public:
  // The report itself, taking a reference on it; null for none.
  static CAccesEtat* s_pclCreeObjet(IObjetAPCodeETA* piEtat);
  CAccesEtat(const CAccesEtat&) = default;
  CGeneriqueObjet* vpiCopie() override { return new CAccesEtat(*this); }
  // Tag 4, then the report and its controls.
  int veSauveDumpDebogage(CDumpBuffer& clBuffer) override { return _eSauveDumpConteneur(clBuffer, 4); }

 private:
  explicit CAccesEtat(IObjetAPCode* piObjet) : CAccesCommunEtat(piObjet) {}
};

class CAccesChampEtat : public CAccesCommunEtat {
 public:
  explicit CAccesChampEtat(IObjetAPCode* piObjet) : CAccesCommunEtat(piObjet) {}
  CAccesChampEtat(const CAccesChampEtat&) = default;
  CGeneriqueObjet* vpiCopie() override { return new CAccesChampEtat(*this); }
  int veSauveDumpDebogage(CDumpBuffer& clBuffer) override { return _eSauveDumpChamp(clBuffer); }
};

class CAccesChampEtatValeurDINO : public CAccesChampEtat {
 public:
  using CAccesChampEtat::CAccesChampEtat;
  CAccesChampEtatValeurDINO(const CAccesChampEtatValeurDINO&) = default;
  CGeneriqueObjet* vpiCopie() override { return new CAccesChampEtatValeurDINO(*this); }

 protected:
  u16 _vnGetTypeProprieteAffectation(const CCommonProperty* pclDescription, u16 wTypeValeur) override;
};

}  // namespace vj

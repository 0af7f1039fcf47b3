// The access objects of window objects (object family 0, property family
// 3, kind 2 of the value objects):
// - CAccesCommunFenetre: their common part; a property is read through the
//   control's direct read into the slot (8-bit text for code that runs
//   with 8-bit strings); blocks from its own recycling pool;
// - CAccesFenetre: a main window, which also keeps its main-window form;
// - CAccesChampFenetre: a window control, with three kinds:
//   CAccesChampFenetreValeurDINO (kinds 26 and 92: the value property is
//   assigned as a dynamic value of any type), CAccesChampFenetreArbre (a
//   tree: sub-elements by branch name or position) and
//   CAccesChampFenetreColonneIndicee (an indexed column of kind 56: its
//   first two index dimensions are exchanged, row and column).
#pragma once

#include "vm/utilities/PoolsRecyclage.h"
#include "vm/objects/CAccesObjetIHM.h"
#include "vm/utilities/CRecyclageThread.h"

namespace vj {

class IFenPrincipale;
class IObjetAPCodeOBJ;

class CAccesCommunFenetre : public CAccesObjetIHM {
 public:
  static constexpr int kPOOL = recyclage::POOL_ACCES_COMMUN_FENETRE;

  static void InitRecyclage(unsigned int nPool, unsigned int nCle, int nMax) {
    TRecyclage<CAccesCommunFenetre>::InitRecyclage(nPool, nCle, nMax);
  }
  static void TermRecyclage(signed char b) { TRecyclage<CAccesCommunFenetre>::TermRecyclage(b); }
  static void* operator new(std::size_t n) { return TRecyclage<CAccesCommunFenetre>::pAlloue(n); }
  static void operator delete(void* p, std::size_t n) noexcept { TRecyclage<CAccesCommunFenetre>::Libere(p, n); }

  // The access object of a window object by its control kind: 19 a tree,
  // 26 and 92 a control with a native-object value, 56 an indexed column
  // when its name holds "[", any other kind (1 included) a control. The
  // caller's reference on the interface object passes to it.
  static CAccesCommunFenetre* s_pclCreeObjetFenetreSansAddRef(IObjetAPCode* piObjet);
  // The same from any interface object: its window-control form is asked
  // first (the caller's reference is released; null when it has none).
  static CAccesCommunFenetre* s_pclCreeObjetFenetreFromIObjetAPCode(IObjetAPCode* piObjet);

  int eGetType() override { return TYPE_FENETRE; }
  // Null for control kinds 52, 53, 54, 56, 66, 67 and 68; otherwise the
  // interface object.
  int vnGetID() override;

 protected:
  explicit CAccesCommunFenetre(IObjetAPCode* piObjet)
      : CAccesObjetIHM(piObjet, IObjetAPCode::FAMILLE_FENETRE, FAMILLEPROP_FENETRE) {}
  bool __vbEmpile(int nPropriete, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) override;
};

class CAccesChampFenetre : public CAccesCommunFenetre {
 public:
  explicit CAccesChampFenetre(IObjetAPCode* piObjet) : CAccesCommunFenetre(piObjet) {}
  CAccesChampFenetre(const CAccesChampFenetre&) = default;
  CGeneriqueObjet* vpiCopie() override { return new CAccesChampFenetre(*this); }
  int veSauveDumpDebogage(CDumpBuffer& clBuffer) override { return _eSauveDumpChamp(clBuffer); }
};

class CAccesChampFenetreValeurDINO : public CAccesChampFenetre {
 public:
  using CAccesChampFenetre::CAccesChampFenetre;
  CAccesChampFenetreValeurDINO(const CAccesChampFenetreValeurDINO&) = default;
  CGeneriqueObjet* vpiCopie() override { return new CAccesChampFenetreValeurDINO(*this); }

 protected:
  u16 _vnGetTypeProprieteAffectation(const CCommonProperty* pclDescription, u16 wTypeValeur) override;
};

class CAccesChampFenetreArbre : public CAccesChampFenetre {
 public:
  using CAccesChampFenetre::CAccesChampFenetre;
  CAccesChampFenetreArbre(const CAccesChampFenetreArbre&) = default;
  CGeneriqueObjet* vpiCopie() override { return new CAccesChampFenetreArbre(*this); }

 protected:
  CGeneriqueObjet* _vpiGetSousElementIndice(CIndiceSubElem& clIndices, CVM* pclVM, CXError* pclErreur) override;
};

class CAccesChampFenetreColonneIndicee : public CAccesChampFenetre {
 public:
  using CAccesChampFenetre::CAccesChampFenetre;
  CAccesChampFenetreColonneIndicee(const CAccesChampFenetreColonneIndicee&) = default;
  CGeneriqueObjet* vpiCopie() override { return new CAccesChampFenetreColonneIndicee(*this); }

 protected:
  CGeneriqueObjet* _vpiGetSousElementIndice(CIndiceSubElem& clIndices, CVM* pclVM, CXError* pclErreur) override;
};

class CAccesFenetre : public CAccesCommunFenetre {
 public:
  static constexpr int kPOOL = recyclage::POOL_ACCES_FENETRE;

  static void InitRecyclage(unsigned int nPool, unsigned int nCle, int nMax) {
    TRecyclage<CAccesFenetre>::InitRecyclage(nPool, nCle, nMax);
  }
  static void TermRecyclage(signed char b) { TRecyclage<CAccesFenetre>::TermRecyclage(b); }
  static void* operator new(std::size_t n) { return TRecyclage<CAccesFenetre>::pAlloue(n); }
  static void operator delete(void* p, std::size_t n) noexcept { TRecyclage<CAccesFenetre>::Libere(p, n); }

  // The window itself, taking a reference on it; null for none.
  static CAccesFenetre* s_pclCreeObjet(IFenPrincipale* piFenetre);

  CAccesFenetre(const CAccesFenetre&) = default;
  CGeneriqueObjet* vpiCopie() override { return new CAccesFenetre(*this); }
  // Tag 1, then the window and its controls.
  int veSauveDumpDebogage(CDumpBuffer& clBuffer) override { return _eSauveDumpConteneur(clBuffer, 1); }
  IFenPrincipale* piGetFenetre() const noexcept { return m_piFenetre; }

 private:
  explicit CAccesFenetre(IFenPrincipale* piFenetre);

  IFenPrincipale* m_piFenetre;  // the same object as the interface object
};

}  // namespace vj

// The collection templates through which a component object hands the
// language a list of component objects of one class T (the parameter list of
// an API description is one). From the array outward:
//
//   CTObjetCollectionBase<T, I>   the array of references (CTTableauPtr_vRelease:
//                                  each entry holds one reference on its T,
//                                  released when it leaves or the list dies),
//                                  the list's own count (1 at creation, atomic;
//                                  the release that reaches 0 deletes it), the
//                                  collection interface I; count and element
//                                  by 0-based position.
//   CTObjetCollectionModifiableSansAgrandissement<T>
//                                  removal, exchange and moving of entries; the
//                                  modifiable view.
//   CTObjetCollectionModifiable<T> new empty entries, made by __vpiCreeElement.
//   CTObjetCollectionDINO<T>       __vpiCreeElement makes a new empty T; adds
//                                  and inserts existing objects of class T (an
//                                  object is of class T when its component
//                                  face gives its own object for T's type
//                                  description, T::ms_piType).
//   CTObjetCollectionExtensibleDINO<T>
//                                  reading at or past the end first grows the
//                                  list with new empty entries up to that
//                                  position.
//
// T is a counted component object with vAddRef / vRelease, vpiGetObjetBase
// (one reference), a static ms_piType and a static s_pclCreeObjet(context,
// error) that answers a new object holding one reference (null when it
// cannot be made).
//
// Results of the ve operations: 0 done; 0x80000001 the element is not of
// class T, or a position outside the list; 0x80000004 an element could not
// be made. A list is used by one thread at a time; only its count is atomic.
#pragma once

#include <atomic>

#include "include/IObjetBase.h"
#include "include/IObjetCollection.h"
#include "include/IObjetComposante.h"
#include "util/containers/CTTableau.h"

namespace vj {

template <class T, class I>
class CTObjetCollectionBase : public CTTableauPtr_vRelease<T>, public I, public IObjetBase {
 public:
  static constexpr int kPAS_AGRANDISSEMENT = 20;
  static constexpr int kSEUIL_REDUCTION = 30;
  static constexpr unsigned int kVE_ELEMENT_NON_CREE = 0x80000004u;

  CTObjetCollectionBase(const CTObjetCollectionBase&) = delete;
  CTObjetCollectionBase& operator=(const CTObjetCollectionBase&) = delete;

  int vAddRef() override { return m_nRef.fetch_add(1, std::memory_order_relaxed) + 1; }
  int vRelease() override {
    const int n = m_nRef.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (n == 0) delete this;
    return n;
  }
  // The object face and the collection it gives, one reference each.
  IObjetBase* vpiGetObjetBase() override {
    vAddRef();
    return static_cast<IObjetBase*>(this);
  }
  IObjetCollection* vpiGetIObjetCollection() override {
    vAddRef();
    return static_cast<I*>(this);
  }
  int vnGetNbElementCollection() override { return nGetNbElement(); }
  // The entry's object-base face with one reference; null outside the list.
  IObjetBase* vpiGetElementCollection(int nIndice) override {
    return _bIndice(nIndice) ? pclGetElement(nIndice)->vpiGetObjetBase() : nullptr;
  }

  int nGetNbElement() const noexcept { return CTableauDeBuffer::nGetNbElement(); }
  // REQUIRES: 0 <= i < count. The entry, no reference taken.
  T* pclGetElement(int i) const { return this->GetAt(i); }
  // Releases every entry; the list is empty.
  void Vide() { this->SupprimeTout(); }

 protected:
  CTObjetCollectionBase() : CTTableauPtr_vRelease<T>(kPAS_AGRANDISSEMENT, kSEUIL_REDUCTION) {}
  ~CTObjetCollectionBase() override = default;  // the array releases its entries

  bool _bIndice(int n) const noexcept { return n >= 0 && n < nGetNbElement(); }
  // Appends / inserts an entry whose reference the list takes over.
  void _Ajoute(T* pcl) { this->xAjoute(pcl); }
  void _Insere(T* pcl, int n) { this->xInsere(pcl, n); }

 private:
  std::atomic<int> m_nRef{1};
};

template <class T>
class CTObjetCollectionModifiableSansAgrandissement : public CTObjetCollectionBase<T, IObjetCollectionModifiable> {
  using Base = CTObjetCollectionBase<T, IObjetCollectionModifiable>;

 public:
  // The number of entries becomes 0 (every entry released).
  unsigned int veSupprimeToutElementCollection() override {
    this->Vide();
    return IObjetCollection::kVE_FAIT;
  }
  unsigned int veSupprimeElementCollection(int nIndice) override {
    if (!this->_bIndice(nIndice)) return IObjetCollection::kVE_ECHEC;
    this->Supprime(nIndice);
    return IObjetCollection::kVE_FAIT;
  }
  unsigned int veEchangeElementCollection(int n1, int n2) override {
    if (!this->_bIndice(n1) || !this->_bIndice(n2)) return IObjetCollection::kVE_ECHEC;
    this->Swap(n1, n2);
    return IObjetCollection::kVE_FAIT;
  }
  // The entry at nDe moves to nVers, those between shift by one.
  unsigned int veDeplaceElementCollection(int nDe, int nVers) override {
    if (!this->_bIndice(nDe) || !this->_bIndice(nVers)) return IObjetCollection::kVE_ECHEC;
    this->Deplace(nDe, nVers);
    return IObjetCollection::kVE_FAIT;
  }
  IObjetCollectionModifiable* vpiGetIObjetCollectionModifiable() override {
    this->vAddRef();
    return this;
  }

 protected:
  ~CTObjetCollectionModifiableSansAgrandissement() override = default;
};

template <class T>
class CTObjetCollectionModifiable : public CTObjetCollectionModifiableSansAgrandissement<T> {
 public:
  // A new empty entry at the end; *pnIndice (when given) receives its
  // position, the count before the call.
  unsigned int veAjouteElementCollectionVide(int* pnIndice) override {
    if (pnIndice != nullptr) *pnIndice = this->nGetNbElement();
    T* pcl = __vpiCreeElement();
    if (pcl == nullptr) return this->kVE_ELEMENT_NON_CREE;
    this->_Ajoute(pcl);
    return IObjetCollection::kVE_FAIT;
  }
  // A new empty entry at nIndice (0 .. count).
  unsigned int veInsereElementCollectionVide(int nIndice) override {
    if (nIndice < 0 || nIndice > this->nGetNbElement()) return IObjetCollection::kVE_ECHEC;
    T* pcl = __vpiCreeElement();
    if (pcl == nullptr) return this->kVE_ELEMENT_NON_CREE;
    this->_Insere(pcl, nIndice);
    return IObjetCollection::kVE_FAIT;
  }

  // A new empty element holding one reference (the list's); null when it
  // cannot be made.
  virtual T* __vpiCreeElement() = 0;

 protected:
  ~CTObjetCollectionModifiable() override = default;
};

template <class T>
class CTObjetCollectionDINO : public CTObjetCollectionModifiable<T> {
 public:
  // A new empty object of class T.
  T* __vpiCreeElement() override { return T::s_pclCreeObjet(nullptr, nullptr); }

  // *pnIndice (when given) receives the count before the call; an element
  // that is not of class T: 0x80000001, nothing added.
  unsigned int veAjouteElementCollection(IObjetBase* piElement, int* pnIndice) override {
    if (pnIndice != nullptr) *pnIndice = this->nGetNbElement();
    T* pcl = s_pclElement(piElement);
    if (pcl == nullptr) return IObjetCollection::kVE_ECHEC;
    pcl->vAddRef();
    this->_Ajoute(pcl);
    return IObjetCollection::kVE_FAIT;
  }
  unsigned int veInsereElementCollection(int nIndice, IObjetBase* piElement) override {
    if (nIndice < 0 || nIndice > this->nGetNbElement()) return IObjetCollection::kVE_ECHEC;
    T* pcl = s_pclElement(piElement);
    if (pcl == nullptr) return IObjetCollection::kVE_ECHEC;
    pcl->vAddRef();
    this->_Insere(pcl, nIndice);
    return IObjetCollection::kVE_FAIT;
  }

  // The object of class T behind an element (no reference taken: the
  // caller's element keeps it); null when it is none, or while the class is
  // not declared (no type).
  static T* s_pclElement(IObjetBase* piElement) {
    if (piElement == nullptr || T::ms_piType == nullptr) return nullptr;
    IObjetComposante* pi = piElement->vpiGetIObjetComposante();
    if (pi == nullptr) return nullptr;
    T* pcl = static_cast<T*>(pi->vpGetSafeObjetC(T::ms_piType));
    pi->vRelease();
    return pcl;
  }

 protected:
  ~CTObjetCollectionDINO() override = default;
};

template <class T>
class CTObjetCollectionExtensibleDINO : public CTObjetCollectionDINO<T> {
 public:
  // Null for a negative position; a position at or past the end first adds
  // new empty entries up to it (null when one cannot be made).
  IObjetBase* vpiGetElementCollection(int nIndice) override {
    if (nIndice < 0) return nullptr;
    if (nIndice >= this->nGetNbElement() && !__vbAjouteElement(this->nGetNbElement(), nIndice)) return nullptr;
    return this->pclGetElement(nIndice)->vpiGetObjetBase();
  }
  bool vbElementAutoExtensible() override { return true; }
  // New empty entries for every position from nPremier to nDernier
  // included; false as soon as one cannot be made.
  virtual bool __vbAjouteElement(int nPremier, int nDernier) {
    for (int i = nPremier; i <= nDernier; ++i) {
      T* pcl = this->__vpiCreeElement();
      if (pcl == nullptr) return false;
      this->_Ajoute(pcl);
    }
    return true;
  }

 protected:
  ~CTObjetCollectionExtensibleDINO() override = default;
};

}  // namespace vj

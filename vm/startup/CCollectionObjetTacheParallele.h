// Views that let a language array of component objects be read as a list
// (ITTableau), for the functions that take arrays of task values.
//
// CKLCollectionObjetComposante: the array's element count and the array;
// element i is the array's element i as a component object (borrowed). The
// count is set by nInitialise, which asks the array to check every element
// against a type (IKLTableau::vnPrepareCollectionObjetComposante): the count, or
// a negative number with the error filled. The view lives on its user's
// stack: vRelease does nothing, and the array must outlive it.
//
// CTKLCollectionObjetComposante<T>: the same view giving element i as a T
// (the component objects of T's registered type, T::ms_piType; when no type
// is registered every element must still be a T). CCollectionObjetTacheParallele
// is that view for task values.
//
// CListeObjetTacheParallele: the same face over values the machine already
// holds in a plain list.
#pragma once

#include <vector>

#include "include/IKLTableau.h"
#include "include/IObjetComposante.h"
#include "include/ITTableau.h"
#include "util/errors/CXError.h"
#include "vm/module/ErrorDef0.h"
#include "vm/startup/CObjetTacheParallele.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;
class ITypeDescription;
class IVM;

class CKLCollectionObjetComposante final : public ITTableau<IObjetComposante*> {
 public:
  int nInitialise(IKLTableau* piTableau, ITypeDescription* piType, IVM* /*piVM*/, CXError* pclErreur) {
    m_piTableau = piTableau;
    m_nNbElement = piTableau != nullptr ? piTableau->vnPrepareCollectionObjetComposante(piType, pclErreur) : -1;
    return m_nNbElement;
  }
  int vnGetVersionITTableau() override { return 1; }
  void vRelease() override {}
  int vnGetNbElement() override { return m_nNbElement; }
  IObjetComposante* vGetElement(int i) override {
    return m_piTableau != nullptr && i >= 0 && i < m_nNbElement ? m_piTableau->vpiGetObjetComposante(i)
                                                                : nullptr;
  }

 private:
  int m_nNbElement = 0;
  IKLTableau* m_piTableau = nullptr;
};

template <class T>
class CTKLCollectionObjetComposante : public ITTableau<T*> {
 public:
  // The count, or a negative number with the error filled (an element that
  // is not a T fails as an element of another type does).
  int nInitialise(IKLTableau* piTableau, IVM* piVM, CXError* pclErreur) {
    int n = m_clVue.nInitialise(piTableau, T::ms_piType, piVM, pclErreur);
    for (int i = 0; i < n; ++i) {
      if (vGetElement(i) == nullptr) {
        // An object of another class: refused as the array refuses one.
        if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_TABLEAU_TYPE_ELEMENT);
        n = -1;
        break;
      }
    }
    m_nNbElement = n;
    return n;
  }
  int vnGetVersionITTableau() override { return 1; }
  void vRelease() override {}
  int vnGetNbElement() override { return m_nNbElement; }
  T* vGetElement(int i) override { return dynamic_cast<T*>(m_clVue.vGetElement(i)); }

 private:
  CKLCollectionObjetComposante m_clVue;
  int m_nNbElement = 0;
};

class CCollectionObjetTacheParallele final : public CTKLCollectionObjetComposante<CObjetTacheParallele> {};

class CListeObjetTacheParallele final : public ITTableau<CObjetTacheParallele*> {
 public:
  explicit CListeObjetTacheParallele(const std::vector<CObjetTacheParallele*>& tab) : m_tab(tab) {}
  int vnGetVersionITTableau() override { return 1; }
  void vRelease() override {}
  int vnGetNbElement() override { return static_cast<int>(m_tab.size()); }
  CObjetTacheParallele* vGetElement(int i) override {
    return i >= 0 && i < static_cast<int>(m_tab.size()) ? m_tab[static_cast<std::size_t>(i)] : nullptr;
  }

 private:
  const std::vector<CObjetTacheParallele*>& m_tab;
};

}  // namespace vj

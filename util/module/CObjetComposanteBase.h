// CObjetComposanteBase: the common base of the objects that a component
// hands to the language as values (the engine's records, task, backup and
// replication descriptions and the like).
//
// It implements IObjetBase and IObjetComposante with the common answers and
// keeps the link to the language-side wrapper (IKLObjetComposante) that the
// machine associates with the object. The wrapper is set by the machine
// (vSetKLObjetComposante) or asked of the machine's global factory when the
// object has a notification to pass and none is set; the destructor tells
// the wrapper that the object is gone.
//
// A derived object implements the reference count (vAddRef, vRelease), its
// native object and type (vpGetObjetC, vpiGetTypeReel), vpiGetIObjetComposante
// (its IObjetComposante part, with one reference for the caller, as
// vpiGetObjetBase gives its IObjetBase part), vCopie and __vnGetTailleTotale.
//
// CClasseVideInterface is the empty first base that gives the object its
// virtual destructor.
#pragma once

#include "include/IObjetBase.h"
#include "include/IObjetComposante.h"

namespace vj {

class CClasseVideInterface {
 public:
  virtual ~CClasseVideInterface() = default;
};

// Family of the engine's language objects.
inline constexpr int kFAMILLE_OBJET_COMPOSANTE = 5;

class CObjetComposanteBase : public CClasseVideInterface, public IObjetBase, public IObjetComposante {
 public:
  CObjetComposanteBase() = default;
  CObjetComposanteBase(const CObjetComposanteBase&) = delete;
  CObjetComposanteBase& operator=(const CObjetComposanteBase&) = delete;
  ~CObjetComposanteBase() override;

  int veGetFamille() override { return kFAMILLE_OBJET_COMPOSANTE; }
  int vnGetTypeAccesseur() override { return 0; }
  IObjetComposante* vpiGetIObjetComposante() override = 0;
  // True when the other object's component part is this object's (the
  // reference that part comes with is given back).
  bool vbEgaliteObjet(IObjetBase* piAutre) override;
  bool vbEgaliteObjet(IObjetComposante* piAutre) override;
  IKLObjetComposante* vpiGetKLObjetComposante() override { return m_piKL; }
  void vSetKLObjetComposante(IKLObjetComposante* piKL) override { m_piKL = piKL; }
  IObjetComposante* vpiGetObjetSynchronisation() override { return static_cast<IObjetComposante*>(this); }
  void vNotifieLiberationExplicite() override {}
  // pObjet null first; with a wrapper, the wrapper's answer; otherwise the
  // native object when piType is the object's own type.
  bool vbGetObjetC(void*& pObjet, ITypeDescription* piType, int n, CXError* pclErreur) override;
  // The native object when piType is the object's own type, else null.
  void* vpGetSafeObjetC(ITypeDescription* piType) override;
  // The object's size for memory dumps.
  virtual unsigned long __vnGetTailleTotale() = 0;
  virtual unsigned long __vnGetTailleDonnee() { return __vnGetTailleTotale(); }
  // Has the wrapper dump the object; 0. Without a wrapper nothing is dumped
  // and pResultat is null.
  int veDumpMemoire(const wchar_t* pszNom, IDumpMemoire* piDump, void*& pResultat) override;
  // Passed to the wrapper, associating one first when there is none;
  // dropped when none can be associated.
  void vNotifieErreurInstance(IVM* piVM, CXError* pclErreur, int n) override;
  void vNotifieInstanceOrpheline() override;

 private:
  // The wrapper, asked of the global factory when none is set; null when
  // none can be made.
  IKLObjetComposante* __piAssocieKL();

  IKLObjetComposante* m_piKL = nullptr;  // the language-side wrapper, null until associated
};

}  // namespace vj

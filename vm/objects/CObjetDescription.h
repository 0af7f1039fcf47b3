// The reflection objects that describe one element of a type definition: a
// method (CObjetDescriptionProcedure), a property
// (CObjetDescriptionPropriete) or a member (CObjetDescriptionVariable).
// Each is a component object of the machine's component (family 5,
// accessor kind 0, counted atomically) holding one reference on its
// description, none when empty (an empty description answers an empty
// name). The language asks them for their name, the definition of the type
// that declares the element and, for properties and members, the
// definition of the element's own type; a description that gives none
// yields an empty definition with user error 3310 cleared (the language
// always receives a definition).
#pragma once

#include "util/strings/CXYString.h"
#include "vm/classes/ICDescriptionMethode.h"
#include "vm/objects/CObjetDefinitionType.h"
#include "vm/objects/CObjetComposante.h"
#include "vm/objects/CObjetNom.h"
#include "vm/objects/ICDescriptionElement.h"

namespace vj {

class CCtxInfo;
class CObjetDefinitionType;
class CXError;

template <class I>
class TObjetDescription : public CObjetComposante, public CObjetNom {
 public:
  static constexpr int kFAMILLE = 5;

  // One count and one set of answers for both faces (the component
  // object's and the named object's).
  int vAddRef() override { return CObjetComposante::vAddRef(); }
  int vRelease() override { return CObjetComposante::vRelease(); }
  IObjetBase* vpiGetObjetBase() override {
    vAddRef();
    return static_cast<IObjetBase*>(static_cast<CObjetComposante*>(this));
  }
  IObjetComposante* vpiGetIObjetComposante() override { return CObjetComposante::vpiGetIObjetComposante(); }
  bool vbEgaliteObjet(IObjetBase* piAutre) override { return CObjetComposante::vbEgaliteObjet(piAutre); }
  using CObjetComposante::vbEgaliteObjet;
  const wchar_t* vpszGetNomObjet() override { return vpszGetNom(); }

  // One reference taken on the description (null allowed).
  explicit TObjetDescription(I* piDescription) { __Prend(piDescription); }

  // The described element's name; "" when empty.
  const wchar_t* vpszGetNom() {
    const wchar_t* psz = m_piDescription != nullptr ? m_piDescription->vpszGetNom() : nullptr;
    return psz != nullptr ? psz : L"";
  }
  // The name as a new shared string (empty when none, or when the
  // allocator refuses it).
  CXYString<wchar_t> GetNom(CCtxInfo*, CXError*) {
    return CObjetDefinitionType::s_strNomReflexion(m_piDescription != nullptr ? m_piDescription->vpszGetNom()
                                                                                : nullptr);
  }
  // What the described element tells of itself; false or 0 when the
  // object describes nothing.
  bool bHerite() const { return m_piDescription != nullptr && m_piDescription->vbHerite(); }
  int nGetFamille() const { return m_piDescription != nullptr ? m_piDescription->vnGetFamilleElement() : 0; }
  bool bGlobal() const { return m_piDescription != nullptr && m_piDescription->vbGlobal(); }
  bool bVirtuel() const { return m_piDescription != nullptr && m_piDescription->vbVirtuel(); }
  // Drops the description.
  void RAZObjet(CCtxInfo*, CXError*) { __Prend(nullptr); }
  // Takes the other's description (one reference), dropping its own.
  void CopieObjet(CCtxInfo*, CXError*, const TObjetDescription* pclSource) {
    __Prend(pclSource != nullptr ? pclSource->m_piDescription : nullptr);
  }
  void vCopie(CCtxInfo* pclCtx, CXError* pclErreur, IObjetComposante* piSource) override {
    CopieObjet(pclCtx, pclErreur, dynamic_cast<TObjetDescription*>(piSource));
  }
  // The definition of the declaring type (one reference for the caller):
  // an empty one when the description gives none.
  CObjetDefinitionType* GetObjetDeclaration(CCtxInfo* pclCtx, CXError* pclErreur);
  I* piGetDescription() const { return m_piDescription; }

  int veGetFamille() override { return kFAMILLE; }
  int vnGetTypeAccesseur() override { return 0; }
  void* vpGetObjetC() override { return this; }
  ITypeDescription* vpiGetTypeReel() override { return ms_piType; }
  // The class's type description, set when the class is declared.
  static inline ITypeDescription* ms_piType = nullptr;
  unsigned long __vnGetTailleTotale() override { return sizeof(TObjetDescription); }

 protected:
  ~TObjetDescription() override { __Prend(nullptr); }

 private:
  void __Prend(I* pi) {
    if (pi != nullptr) pi->vAddRef();
    I* piAncien = m_piDescription;
    m_piDescription = pi;
    if (piAncien != nullptr) piAncien->vRelease();
  }

  I* m_piDescription = nullptr;
};

class CObjetDescriptionProcedure final : public TObjetDescription<ICDescriptionMethode> {
 public:
  using TObjetDescription::TObjetDescription;
  static CObjetDescriptionProcedure* s_pclCreeObjet(CCtxInfo*, CXError*) {
    return new CObjetDescriptionProcedure(nullptr);
  }

 private:
  ~CObjetDescriptionProcedure() override = default;
};

// Properties and members also give the definition of their own type.
template <class I>
class TObjetDescriptionTypee : public TObjetDescription<I> {
 public:
  using TObjetDescription<I>::TObjetDescription;
  // The definition of the element's own type (one reference for the
  // caller): an empty one when the description gives none.
  CObjetDefinitionType* GetObjetDefinition(CCtxInfo* pclCtx, CXError* pclErreur);
  bool bMasque() const { return this->piGetDescription() != nullptr && this->piGetDescription()->vbMasque(); }
  bool bLecture() const { return this->piGetDescription() != nullptr && this->piGetDescription()->vbLecture(); }
  bool bEcriture() const { return this->piGetDescription() != nullptr && this->piGetDescription()->vbEcriture(); }
  // The description, one reference more (null when empty).
  ICDescriptionElement* vpiGetICDescriptionElement() override {
    I* pi = this->piGetDescription();
    if (pi != nullptr) pi->vAddRef();
    return pi;
  }

 protected:
  ~TObjetDescriptionTypee() override = default;
};

class CObjetDescriptionPropriete final : public TObjetDescriptionTypee<ICDescriptionPropriete> {
 public:
  using TObjetDescriptionTypee::TObjetDescriptionTypee;
  static CObjetDescriptionPropriete* s_pclCreeObjet(CCtxInfo*, CXError*) {
    return new CObjetDescriptionPropriete(nullptr);
  }

 private:
  ~CObjetDescriptionPropriete() override = default;
};

class CObjetDescriptionVariable final : public TObjetDescriptionTypee<ICDescriptionMembre> {
 public:
  using TObjetDescriptionTypee::TObjetDescriptionTypee;
  static CObjetDescriptionVariable* s_pclCreeObjet(CCtxInfo*, CXError*) {
    return new CObjetDescriptionVariable(nullptr);
  }

 private:
  ~CObjetDescriptionVariable() override = default;
};

}  // namespace vj

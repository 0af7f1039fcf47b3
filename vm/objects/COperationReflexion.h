// Reflection runs as a visitor: a value hands a COperationReflexion to what
// it is (a native class, a container, a container description, a native
// type, a control, a class or structure) and the visitor records what it
// made of it in its result code:
//   0 nothing done, 1 error (vSetErreur), 2 the value's object is not
//   allocated (vObjetPasAlloue), 3 the value belongs to another execution
//   context (_vContexteInterdit), 4 a definition was produced.
// CConstructeurDefinitionType produces the type definition object (an empty
// one, with user error 3310 or 3311, when reflection found nothing);
// CProprieteExiste answers whether a named property exists.
//
// A visitor lives for one reflection operation, as a local object of its
// caller, on the caller's machine and error object.
#pragma once

#include "vm/objects/CTNomStandard.h"

namespace vj {

class CAccesObjetIHM;
class CClasseDINOExec;
class CConteneurCommun;
class CContexteExecution;
class CKLClass;
class CObjetConteneur;
class CObjetDefinitionType;
class CTypeCommun;
class CVM;
class CXError;

// What every operation over values carries: the machine and the error
// object it runs with.
class COperationCommun {
 public:
  COperationCommun(CVM* pclVM, CXError* pclErreur) : m_pclVM(pclVM), m_pclErreur(pclErreur) {}
  COperationCommun(const COperationCommun&) = delete;
  COperationCommun& operator=(const COperationCommun&) = delete;

  CVM* pclGetVM() const { return m_pclVM; }
  CXError* pclGetErreur() const { return m_pclErreur; }

 protected:
  ~COperationCommun() = default;

  CVM* m_pclVM;
  CXError* m_pclErreur;
};

class COperationReflexion : public COperationCommun {
 public:
  enum EResultat : int { RIEN = 0, ERREUR = 1, PAS_ALLOUE = 2, CONTEXTE_INTERDIT = 3, DEFINITION = 4 };

  COperationReflexion(CVM* pclVM, CXError* pclErreur) : COperationCommun(pclVM, pclErreur) {}
  virtual ~COperationReflexion() = default;

  virtual void vSetErreur() { m_eResultat = ERREUR; }
  virtual void vObjetPasAlloue() { m_eResultat = PAS_ALLOUE; }
  virtual void vOperationDINO(CClasseDINOExec* /*pclClasse*/) {}
  virtual void vOperationConteneur(CObjetConteneur* /*pclConteneur*/) {}
  virtual void vOperationDescriptionConteneur(CConteneurCommun* /*pclDescription*/) {}
  virtual void vOperationTypeNatif(const CTypeCommun& /*clType*/) {}
  virtual void vOperationChamp(const CAccesObjetIHM* /*pclChamp*/) {}
  virtual void _vContexteInterdit() { m_eResultat = CONTEXTE_INTERDIT; }
  virtual void _vOperationClasse(CKLClass* /*pclClasse*/) {}

  // A class or structure of the machine's current project context goes to
  // _vOperationClasse; one of another context is refused.
  void OperationStructure(CKLClass* pclClasse) { OperationClasse(pclClasse); }
  void OperationClasse(CKLClass* pclClasse);
  // True for the machine's current project context; else _vContexteInterdit.
  bool __bAutoriseContexte(CContexteExecution* pclContexte);

  int eGetResultat() const { return m_eResultat; }

 protected:
  int m_eResultat = RIEN;
};

class CConstructeurDefinitionType : public COperationReflexion {
 public:
  enum EReference : int { SANS_REFERENCE = 0, AVEC_REFERENCE = 1 };
  enum EErreur : int { EFFACE_ERREUR = 0, GARDE_ERREUR = 1 };

  using COperationReflexion::COperationReflexion;
  ~CConstructeurDefinitionType() override;

  void vOperationTypeNatif(const CTypeCommun& clType) override;
  void _vOperationClasse(CKLClass* pclClasse) override;
  void vOperationChamp(const CAccesObjetIHM*) override {}
  // A native class: the definition object it keeps (made on first use).
  void vOperationDINO(CClasseDINOExec* pclClasse) override;
  // A container object: the definition of its kind (code 0 when none).
  void vOperationConteneur(CObjetConteneur* pclConteneur) override;
  // A container description: the kept definition of its kind.
  void vOperationDescriptionConteneur(CConteneurCommun* pclDescription) override;

  // Takes a reference to the definition: code 4 (0 when none).
  void SetDefinition(CObjetDefinitionType* pclDefinition);
  // An empty definition (no type): code 4.
  void SetVide();
  // Code 4: the definition (one more reference with AVEC_REFERENCE).
  // Code 1: null, the error already set. Codes 2, 0 and 3: user error 3311
  // or 3310, then an empty definition (the error cleared with
  // EFFACE_ERREUR), so that a failed reflection still gives one.
  CObjetDefinitionType* pclGetDefinition(EReference eReference, EErreur eErreur);

  // The definition object a class makes for itself (the class machinery
  // installs it); none: the class is described by an empty definition.
  using PFN_pclDefinitionClasse = CObjetDefinitionType* (*)(CKLClass* pclClasse);
  static PFN_pclDefinitionClasse ms_pfnDefinitionClasse;

 private:
  CObjetDefinitionType* m_pclDefinition = nullptr;  // one reference
};

class CProprieteExiste : public COperationReflexion {
 public:
  CProprieteExiste(CVM* pclVM, CXError* pclErreur, const wchar_t* pszNom)
      : COperationReflexion(pclVM, pclErreur), m_clNom(pszNom, nullptr) {}
  // A class: 1 when one of its standard properties (bases included) of
  // that name is not global (flag 0x40), else 0.
  void _vOperationClasse(CKLClass* pclClasse) override;
  // A control: the common property of that name in the control's property
  // family; found, the answer is its capability for the control's type
  // (8 readable, 4 writable); not found, the answer is left as it was.
  void vOperationChamp(const CAccesObjetIHM* pclChamp) override;
  // Non-zero when the property exists.
  u32 dwGetReponse() const { return m_dwReponse; }
  void SetReponse(u32 dw) { m_dwReponse = dw; }
  const CNomStandard& clGetNom() const { return m_clNom; }

 private:
  CNomStandardVariant m_clNom;
  u32 m_dwReponse = 0;
};

}  // namespace vj

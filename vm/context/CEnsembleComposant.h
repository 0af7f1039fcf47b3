// The kinds of sets (CEnsembleBase): the project (the main set), the
// internal components of the project, shared with the project's context or
// autonomous in a context of their own, and the external components loaded
// from their own library file, shared or autonomous.
//
//   kind  class                                 base
//   1     CEnsemblePrincipal                    CEnsembleSimple, IComposant
//   201   CEnsembleComposantInterneAutonome     CEnsembleComposantInterneBase
//   202   CEnsembleComposantInternePartage      CEnsembleComposantInterneBase
//   203   CEnsembleComposantInternePartage_C14  CEnsembleBase (descriptions below format 343)
//   301   CEnsembleComposantExterneAutonome     CEnsembleComposantExterneBase
//   302   CEnsembleComposantExternePartage      CEnsembleComposantExterneBase
//
// An internal set whose classes and collections are loaded (vInitOK) loads
// them no more. An autonomous set owns its context: vLibereContexte deletes
// it. A component set's face (IComposant) answers version 2, compatible
// since 1, module 0.
//
// Threads: as CEnsembleBase (the threads that own the set's context).
#pragma once

#include "include/IComposant.h"
#include "util/platform/CVJGUID.h"
#include "vm/context/CEnsembleBase.h"

namespace vj {

class CInfoComposantInterne;
class CVJLFile;

class CEnsembleSimple : public CEnsembleBase {
 public:
  using CEnsembleBase::CEnsembleBase;
  CContexteExecution* vpclGetContexteExecutionAutonome() override { return pclGetContexte(); }
  bool vbContexteQBAutonome() override { return true; }
  void vLibereContexte() override {}
};

// The face shared by the main set and the external component sets.
class CFaceComposant : public IComposant {
 public:
  explicit CFaceComposant(CEnsembleBase& clEnsemble) : m_clEnsemble(clEnsemble) {}
  int nGetVersion() override { return 2; }
  int nGetCompatSince() override { return 1; }
  int nGetDllNum() override { return 0; }
  bool bAppliqueGabarit() override { return true; }
  IComposant* piGetComposantParent() override { return nullptr; }
  const wchar_t* pszForceRepertoireWeb() override { return nullptr; }
  bool bPossedeVM(IVM* piVM) override;
  IInfoProjet* vpiGetIInfoProjet() override;

 protected:
  ~CFaceComposant() = default;
  CEnsembleBase& m_clEnsemble;
};

class CEnsemblePrincipal final : public CEnsembleSimple, public CFaceComposant {
 public:
  CEnsemblePrincipal(const wchar_t* pszNom, CContexteExecution* pclContexte)
      : CEnsembleSimple(kPRINCIPAL, pszNom, L"", pclContexte), CFaceComposant(static_cast<CEnsembleBase&>(*this)) {}
  IComposant* vpiGetIComposant() override { return nullptr; }
  const wchar_t* pszGetNomLogique() override { return L""; }
};

class CEnsembleComposantInterneBase : public CEnsembleBase {
 public:
  CEnsembleComposantInterneBase(int nType, const wchar_t* pszNom, CInfoComposantInterne* pclDescription,
                                CEnsembleBase* pclParent, CContexteExecution* pclContexte);
  const wchar_t* vpszGetSousRepertoireTabulex() override { return pszGetSousRepertoire(); }
  bool vbChargeClasseProjet(CChargeClasseCollectionEnsemble* pclCharge, CVM* pclVM, CXError* pclErreur) override;
  bool vbChargeCollectionProjet(CChargeClasseCollectionEnsemble* pclCharge, CXError* pclErreur) override;
  CInfoEnsemble* vpclGetInfoEnsemble() const override;
  CInfoComposantInterne* pclGetDescription() const { return m_pclDescription; }
  CEnsembleBase* pclGetParent() const { return m_pclParent; }
  bool bInitialise() const { return m_bInitOK; }

 protected:
  bool m_bInitOK = false;  // classes and collections loaded

 private:
  CInfoComposantInterne* m_pclDescription;  // not owned
  CEnsembleBase* m_pclParent;               // not owned
};

class CEnsembleComposantInterneAutonome final : public CEnsembleComposantInterneBase {
 public:
  // Takes the context (its own, deleted by vLibereContexte).
  CEnsembleComposantInterneAutonome(const wchar_t* pszNom, CInfoComposantInterne* pclDescription,
                                    CEnsembleBase* pclParent, CContexteExecution* pclContexte)
      : CEnsembleComposantInterneBase(kINTERNE_AUTONOME, pszNom, pclDescription, pclParent, pclContexte) {}
  CContexteExecution* vpclGetContexteExecutionAutonome() override { return pclGetContexte(); }
  void vInitOK() override { m_bInitOK = true; }
  // Once: the analysis is opened (the flag set).
  bool vbOuvreAnalyse(bool bAvecAnalyse, CXError* pclErreur) override;
  bool vbChargeClasseVJL(CFichierVJLContexte* pclVJL, CChargeClasseCollectionEnsemble* pclCharge, CVM* pclVM,
                         CXError* pclErreur) override;
  bool vbChargeCollectionVJL(CFichierVJLContexte* pclVJL, CChargeClasseCollectionEnsemble* pclCharge, CVM* pclVM,
                             CXError* pclErreur) override;
  bool vbExecuteTerminaisonCollection(CVM* pclVM, CXError* pclErreur) override;
  bool vbExecuteTerminaisonClasse(CVM* pclVM, CXError* pclErreur) override;
  bool vbExecuteFinInit(CXError* pclErreur) override;
  bool vbContexteQBAutonome() override;
  void vLibereContexte() override;
  bool bAnalyseOuverte() const { return m_bAnalyseOuverte; }

 private:
  bool m_bAnalyseOuverte = false;
};

class CEnsembleComposantInternePartage final : public CEnsembleComposantInterneBase {
 public:
  CEnsembleComposantInternePartage(const wchar_t* pszNom, CInfoComposantInterne* pclDescription,
                                   CEnsembleBase* pclParent, CContexteExecution* pclContexte)
      : CEnsembleComposantInterneBase(kINTERNE_PARTAGE, pszNom, pclDescription, pclParent, pclContexte) {}
  CContexteExecution* vpclGetContexteExecutionAutonome() override { return nullptr; }
  void vInitOK() override { m_bInitOK = true; }
  bool vbChargeClasseVJL(CFichierVJLContexte* pclVJL, CChargeClasseCollectionEnsemble* pclCharge, CVM* pclVM,
                         CXError* pclErreur) override;
  bool vbChargeCollectionVJL(CFichierVJLContexte* pclVJL, CChargeClasseCollectionEnsemble* pclCharge, CVM* pclVM,
                             CXError* pclErreur) override;
  bool vbContexteQBAutonome() override { return false; }
  void vLibereContexte() override {}
};

class CEnsembleComposantInternePartage_C14 final : public CEnsembleBase {
 public:
  CEnsembleComposantInternePartage_C14(const wchar_t* pszNom, CContexteExecution* pclContexte)
      : CEnsembleBase(kINTERNE_PARTAGE_C14, pszNom, pszNom, pclContexte) {}
  CContexteExecution* vpclGetContexteExecutionAutonome() override { return pclGetContexte(); }
  bool vbContexteQBAutonome() override { return false; }
  void vLibereContexte() override {}
};

class CEnsembleComposantExterneBase : public CEnsembleBase, public CFaceComposant {
 public:
  CEnsembleComposantExterneBase(int nType, const wchar_t* pszNom, CFichierVJLContexte* pclVJL,
                                CContexteExecution* pclContexte);
  IComposant* vpiGetIComposant() override { return this; }
  const wchar_t* pszGetNomLogique() override { return pszGetNom(); }
  CFichierVJLContexte* pclGetVJL() const { return m_pclVJL; }
  void SetVJL(CFichierVJLContexte* pclVJL) { m_pclVJL = pclVJL; }
  // The elements of a library file named under the set's name (only when
  // the walk asks for sub-sets).
  static void _ParcourtElementEnsembleFils(CVJLFile& clFichier, const wchar_t* pszNom, CEnumerationElementContexte& e,
                                           int nType);

 private:
  [[maybe_unused]] u32 m_nMot1 = 0;  // the record's two leading words, kept in its layout
  [[maybe_unused]] u32 m_nMot2 = 0;
  CFichierVJLContexte* m_pclVJL;  // not owned
};

class CEnsembleComposantExternePartage final : public CEnsembleComposantExterneBase {
 public:
  CEnsembleComposantExternePartage(const wchar_t* pszNom, CFichierVJLContexte* pclVJL, CContexteExecution* pclContexte)
      : CEnsembleComposantExterneBase(kEXTERNE_PARTAGE, pszNom, pclVJL, pclContexte) {}
  CContexteExecution* vpclGetContexteExecutionAutonome() override { return nullptr; }
  bool vbContexteQBAutonome() override { return false; }
  void vLibereContexte() override {}
  bool bAppliqueGabarit() override;
  void vParcourtElementEnsembleFils(CEnumerationElementContexte& e, int nType, bool bOption) override;
};

class CEnsembleComposantExterneAutonome final : public CEnsembleComposantExterneBase {
 public:
  // Takes the context (its own, deleted by vLibereContexte).
  CEnsembleComposantExterneAutonome(const wchar_t* pszNom, const CVJGUID& clGUID, CContexteExecution* pclContexte)
      : CEnsembleComposantExterneBase(kEXTERNE_AUTONOME, pszNom, nullptr, pclContexte), m_clGUID(clGUID) {}
  CContexteExecution* vpclGetContexteExecutionAutonome() override { return pclGetContexte(); }
  bool vbContexteQBAutonome() override;
  void vLibereContexte() override;
  bool vbTermineComposantExterne(CVM* pclVM, CXError* pclErreur) override;
  bool bAppliqueGabarit() override;
  void vParcourtElementEnsembleFils(CEnumerationElementContexte& e, int nType, bool bOption) override;
  const CVJGUID& clGetGUID() const { return m_clGUID; }

 private:
  CVJGUID m_clGUID;
};

}  // namespace vj

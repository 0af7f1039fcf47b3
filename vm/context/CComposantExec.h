// The execution contexts of the components of a project, each a secondary
// context hung under the context that uses it (its parent):
// - CComposantExterneExec: an external component, compiled into its own
//   library file with its own project description; private to the context
//   that loaded it, or global to the application (no parent; registered in
//   the global client context).
// - CComposantInterneExec: an internal component, a part of the project
//   (its elements live in the project's library files), described by an
//   internal component description of the project.
//
// Database context of a component for a thread: a component that runs in
// an independent context (its library file's flag, or its internal
// description's) has its own; any other shares its parent's for that
// thread (none without a parent).
//
// Load record of an external component (written when the execution log or
// the audit runs):
//   u8 2, u8 0, then enciphered with the global client's holder key:
//   PX name, u16 context log id, 32-byte context key, u64 time (ms).
//
// Threads: as CContexteSecondaire.
#pragma once

#include "vm/context/CContexteSecondaire.h"
#include "vm/context/IComposantInterneExec.h"

namespace vj {

class CDescComposant;
class CEnsembleComposantExterneAutonome;
class CInfoComposantInterne;

class CComposantExterneExec : public CContexteSecondaireProjet {
 public:
  // The set's context becomes this one; with a file, it is the main
  // library file and its directory the execution directory.
  CComposantExterneExec(CEnsembleComposantExterneAutonome* pclEnsemble, CDescComposant* pstDesc,
                        CContexteExecution* pclParent, CFichierVJLPhysique* pclFichier);

  CComposantExterneExec* vpclGetCComposantExterneExec() override { return this; }
  const wchar_t* vpszGetNomLogique() override;
  bool _vbComposantEnCoursNom(const wchar_t* pszNom) override;
  bool _vbChargementVolee() override;
  // The parent, else the project's main context.
  CContexteExecution* vpclGetContexteRecherche() override;
  void vRemplitInformation(int nInfo, CAny* pclValeur, bool bAnsi) override;
  // 2 a text of the own project description, 3 the directory of its
  // analysis, 4, 5, 8 the main library file's e-mail address, web site and
  // control-centre path, 16 the project name (the own description's, else
  // the file's), 0x87654321 the file's GUID; without their source the value
  // is left as it was; other items are the main machine's.
  void vRemplitProjetInfo(u32 nInfo, CAny* pclValeur, bool bAnsi) override;
  static constexpr u32 kINFO_GUID = 0x87654321;
  void vExecuteOperation(CVisiteurOperationContexte* pclVisiteur) override;
  CDescComposant* pstGetDescComposant() const { return m_pstDesc; }

  // After preparation: the project description, the user rights, the load
  // record, the database context and analysis, the main library's
  // initialisation, then the initialisation code and its end. False at the
  // first failing step.
  bool bInitialise(CContexteExecution* pclParent, CVM* pclVM, CXError* pclErreur);
  void LogChargementComposantExterne(CContexteGlobalClient* pclGlobal);
  // The global client context that loaded the component (its manager).
  CContexteGlobalClient* vpclGetGestionnaireComposant() override { return m_pclGestionnaire; }
  // With a parent, the parent allows the element for this component;
  // without one (a global component), everything is allowed.
  bool vbAutoriseElementTKX(const wchar_t* pszNom, u32 nType) override;
  // With an own project description, its information on that language
  // (else its default's); without, the base's.
  IInfoLangue* vpiGetInfoLangueOuNull(eLANGUE eLangue) override;
  // The thread's database context; else, when asked to create and the
  // component shares its parent's, the parent's (without creating).
  CContexteQB* vpiUtiliseContexteQB_SansSC(CThread* pclThread, signed char bCree) override;
  // Frame: an outer section holding an empty section, a section with the
  // description (u32 localised flag, the set identifier, name, directory,
  // file and version, u32 options, u32 load mode), the secondary project
  // context's frame and an empty section; content: an outer section, an
  // empty section, the secondary project context's content, an empty
  // section. Each part only when the one before was written.
  int veSauveDumpDebogageTrame(CDumpBuffer& clDump) override;
  int veSauveDumpDebogageContenu(CDumpBuffer& clDump) override;

 protected:
  CContexteQB* _vpclCreeContexteQB_SansSC(CContexteThread* pstThread, CXError* pclErreur) override;

 private:
  CDescComposant* m_pstDesc;  // not owned
  CContexteGlobalClient* m_pclGestionnaire = nullptr;  // not owned; set by bInitialise
};

class CComposantInterneExec : public CContexteSecondaire, public IComposantInterneExec {
 public:
  CComposantInterneExec(CEnsembleBase* pclEnsemble, CInfoProjet* pclInfo, CContexteExecution* pclParent,
                        CInfoComposantInterne* pclInterne);
  ~CComposantInterneExec() override;

  CComposantInterneExec* vpclGetCComposantInterneExec() override { return this; }
  CContexteExecution* vpclGetParentComposantInterne() override { return m_pclParent; }
  IInfoProjet* vpclGetInfoProjet() override;
  const wchar_t* vpszGetNomLogique() override;
  const wchar_t* vpszGetNomComposantInterne() override { return vpszGetNomLogique(); }
  bool _vbComposantEnCoursNom(const wchar_t* pszNom) override;
  bool vbEditeurTabulexInterdit() override;
  void vExecuteOperation(CVisiteurOperationContexte* pclVisiteur) override;
  CInfoComposantInterne* pclGetInfoComposantInterne() const { return m_pclInterne; }

  // A copy of the record for this context's set joins the library files;
  // the execution element is made over the record's link table.
  void InitialiseVJL(CFichierVJLContexte* pclFichier);
  // The own link table read from the one given; the execution element
  // over it.
  void Initialise(CDynamicLinker& clLinker);
  CElementExecution* pclGetElementPropre() const { return m_pclElement.get(); }

  // ---- IComposantInterneExec
  int nGetVersionIComposantInterneExec() override { return 2; }
  IQBContextExtended* vpiGetContexteQB() override;
  IVM* vpiGetMainVM() override;

  // The parent's log scrambler and log id: the records of an internal
  // component are the project's.
  CCryptHomeMade& vclGetEncrypteur() override;
  u16 vwGetLogID() const override;
  // A treatment of the component's own code block by name.
  bool _vbGetInfoTraitementNom(CChercheTraitementInterne* pclRecherche) override;
  // Here first; when nothing is found, the parent's.
  u32 vdwGetTypeElement(const wchar_t* pszNom, CContexteElement* pclContexteElement) override;
  bool vbChercheComposantIntegre(const wchar_t* pszNom, vj::STOuvreVJL& st) override;
  int veChargeBlocRessource(STRechercheBlocRessource* pst, CXError* pclErreur) override;
  // Here, then the parent's, both always.
  void vRechercheElementMultiple(STRechercheMultiple* pstRecherche) override;
  // The parent's.
  void vParcourtElementContexte(CEnumerationElementContexte& clEnum, int nType, bool bOption) override;
  CContexteQB* vpiUtiliseContexteQB_SansSC(CThread* pclThread, signed char bCree) override;
  // An outer section holding an empty section, the secondary context's
  // record and, when it was written, an empty section.
  int veSauveDumpDebogageTrame(CDumpBuffer& clDump) override;
  int veSauveDumpDebogageContenu(CDumpBuffer& clDump) override;

 protected:
  CContexteQB* _vpclCreeContexteQB_SansSC(CContexteThread* pstThread, CXError* pclErreur) override;
  // The parent's main library file first.
  int _veGetElementVJLPremier(STRechercheInterne* pst, CEnsembleBase* pclEnsemble, int nFlag,
                              CXError* pclErreur) override;

 private:
  CInfoProjet* m_pclInfoProjet;           // one reference
  CInfoComposantInterne* m_pclInterne;    // one reference
  std::unique_ptr<CElementExecution> m_pclElement;
};

}  // namespace vj

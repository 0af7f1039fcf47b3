// CContexteSecondaire: the execution context of a component that runs in a
// context of its own (an autonomous external component, an internal
// component): its own machine, code block and library files, its data
// directory and possibly its own analysis, falling back on its parent
// context for what it does not have.
//
// CContexteSecondaireProjet adds a main library file (owned record; the
// physical file goes back to the loader at release) and the project
// description read from it (owned).
//
// Life: constructed on its set and parent, prepared (bPrepareContexte:
// machine and code block), project description read (_bInitProjet),
// database and analysis set up (bInitQB), library files initialised; then
// used until terminated (TermineContexte) and released (_LibereTout, also
// run by the destructor).
//
// Threads: prepared, initialised and released on the thread that loads or
// releases the component.
#pragma once

#include <memory>

#include "util/strings/CTString.h"
#include "vm/context/CContexteExecution.h"

namespace vj {

class CContexteGlobalClient;
class CElementExecution;
class CInfoEnsemble;

class CContexteSecondaire : public CContexteExecution {
 public:
  // Where the data directory of a component with an analysis comes from.
  enum ELocaliseFichierQB : int {
    LOCALISE_PRODUIT = 0,   // own directory for product codes 0, 6 and 20, else the parent's
    LOCALISE_PROPRE = 1,    // the context's own execution directory
    LOCALISE_PARENT = 2,    // the parent's data directory
  };
  static constexpr int kTAILLE_REPERTOIRE = 261;

  CContexteSecondaire(CEnsembleBase* pclEnsemble, CContexteExecution* pclParent);
  ~CContexteSecondaire() override;

  // The parent's full logical name, ".", this context's logical name (no
  // "." under a parent whose full name is empty); built once.
  const wchar_t* vpszGetNomLogiqueComplet() override;
  const wchar_t* vpszGetRepertoireDonnees() override { return m_szRepertoireDonnees; }
  // The context's own execution directory when it has one, else the
  // parent's.
  const wchar_t* vpszGetRepertoireExecution() override;
  void SetRepertoireExecution(const wchar_t* psz) { m_sRepertoireExecution = psz; }
  // The description that names the context's analysis (the project or
  // internal component description); not owned.
  void SetDescriptionAnalyse(CInfoEnsemble* pcl) { m_pclDescriptionAnalyse = pcl; }
  CInfoEnsemble* pclGetDescriptionAnalyse() const { return m_pclDescriptionAnalyse; }

  // The data directory, then the analysis: with an analysis asked and
  // named, by mode (see ELocaliseFichierQB; other modes: the parent's, else
  // the own directory) and the analysis is opened; otherwise the parent's
  // data directory (the own one without parent), and with force or an
  // analysis named the database context of the main thread is made at
  // once.
  bool bInitQB(bool bAvecAnalyse, bool bForce, int eMode, CXError* pclErreur);
  // True when the description names an analysis.
  bool _bAvecAnalyse() const;
  // Opens the context's analysis through its machine, hands the project
  // description and data directory to the database context, then each own
  // set opens its analysis.
  bool _bOuvreAnalyse(const wchar_t* pszRepertoireDonnees, CXError* pclErreur);
  // The class-loader description, the empty code block and the context's
  // machine (kind 7, one reference held). True.
  bool bPrepareContexte(CContexteGlobalClient* pclGlobal, CElementExecution& clElement);
  // ---- Element lookups shared by the component contexts (0 found, 1 not
  // found, 2 error).
  // Each library record in order (a search restricted to one library only
  // looks in the records whose file accepts it): the first answer other
  // than 1.
  int __eGetElementVJL(STRechercheInterne* pst, CXError* pclErreur);
  // With a physical name, the physical direct search; else the logical one.
  int __eGetExecDirect(STRechercheInterne* pst, CEnsembleBase* pclEnsemble, CXError* pclErreur);
  // The element by logical name among the sets (an element of another set
  // takes that set); its physical name, in the found element's directory,
  // is searched directly.
  int __eGetExecDirectLogique(STRechercheInterne* pst, CEnsembleBase* pclEnsemble, CXError* pclErreur);
  // A code element that is not in a library file cannot be loaded from an
  // element file in a secondary context: the code part of an opened file
  // is loaded, else 2; by name always 2.
  int __veInitialiseBlocCodeFichierOuvert(CEltProjetFile& clFichier, STRechercheInterne* pst,
                                          CEnsembleBase* pclEnsemble, signed char a, signed char c,
                                          CXError* pclErreur) override;
  int __veInitialiseBlocCodeFichierNom(const wchar_t* pszNomLogique, const wchar_t* pszNomPhysique, u32 nType,
                                       CEnsembleBase* pclEnsemble, CElementExecution*& pclElement,
                                       CXError* pclErreur) override;
  // The search of a component context: its main library file first (the
  // parent's for an internal component, _eGetElementVJLPremier), the
  // other library files, the direct search unless the search forbids it;
  // not found and asked, its search context searches with its own set.
  int veGetExecContexte(STRechercheInterne* pst, CEnsembleBase* pclEnsemble, int nFlag, bool bRechercheParent,
                        CXError* pclErreur) override;

  // Releases the common parts and the thread records.
  virtual void _LibereTout();
  // The execution context's termination (CContexteExecution::
  // TermineContexte), then the same release. The owner of the context
  // calls it; the walks of a tree of contexts end each one without
  // releasing it (the base form).
  void TermineContexte();

  // ---- Debug dump: 0, else the first failing part's code.
  // Frame: an outer section holding a section with the use of the global
  // client context (through the context's machine) and the declarations of
  // the class loader and of the machine, then the execution context's
  // frame, then, when it was written, an empty section.
  int veSauveDumpDebogageTrame(CDumpBuffer& clDump) override;
  // Content: an outer section holding an empty section, the execution
  // context's content, and an empty section when it was written.
  int veSauveDumpDebogageContenu(CDumpBuffer& clDump) override;

  static int s_nCodeProduit();  // the running product code (0 without main machine)

 protected:
  CTString m_sNomLogiqueComplet;  // empty until first asked
  wchar_t m_szRepertoireDonnees[kTAILLE_REPERTOIRE] = {};
  CTString m_sRepertoireExecution;
  CInfoEnsemble* m_pclDescriptionAnalyse = nullptr;  // not owned
  bool m_bLibere = false;
  // The first place veGetExecContexte looks: the context's main library
  // file (the parent's for an internal component).
  virtual int _veGetElementVJLPremier(STRechercheInterne* pst, CEnsembleBase* pclEnsemble, int nFlag,
                                      CXError* pclErreur) {
    return veGetElementVJLPrincipale(pst, pclEnsemble, nFlag, pclErreur);
  }

 private:
  void __CopieRepertoireDonnees(const wchar_t* psz);
};

class CContexteSecondaireProjet : public CContexteSecondaire {
 public:
  CContexteSecondaireProjet(CEnsembleBase* pclEnsemble, CContexteExecution* pclParent);
  ~CContexteSecondaireProjet() override;

  // The main library file becomes a new record (type 0, this context's
  // set) over that physical file; the execution directory is the file's.
  void _SetVJLPrincipale(CFichierVJLPhysique* pclFichier);
  CFichierVJLContexte* vpclGetVJLPrincipale() override { return m_pclVJLPrincipale.get(); }
  // Without a main file 2; else the main file searched with the set.
  int veGetElementVJLPrincipale(STRechercheInterne* pst, CEnsembleBase* pclEnsemble, int nFlag,
                                CXError* pclErreur) override;
  // The main library file's entries first, then the context's own.
  void vRechercheElementMultiple(STRechercheMultiple* pstRecherche) override;
  // The element kind of the name's entry in the main file (this context's
  // language); else, or when absent, the execution context's.
  u32 vdwGetTypeElement(const wchar_t* pszNom, CContexteElement* pclContexteElement) override;
  // The main file's resource block; when absent (1) or without file, the
  // execution context's.
  int veChargeBlocRessource(STRechercheBlocRessource* pst, CXError* pclErreur) override;
  // The component embedded in the main file; else the execution context's.
  bool vbChercheComposantIntegre(const wchar_t* pszNom, vj::STOuvreVJL& st) override;
  IInfoProjet* vpclGetInfoProjet() override;
  CInfoProjet* pclGetInfoProjetPropre() const { return m_pclInfoProjet; }
  void vGetGUID(CTString& sSortie) override;
  // The execution element over the main file (else the own link table),
  // then bPrepareContexte. False when the element cannot be made.
  bool bPrepareDepuisVJLPrincipale(CContexteGlobalClient* pclGlobal);
  // Reads the project element of the main library file (none: true, no
  // description) into the own project description and initialises the
  // project with it.
  bool _bInitProjet(CContexteGlobalClient* pclGlobal, CXError* pclErreur);
  // The main file back to the loader, the description released, then the
  // common release.
  void _LibereTout() override;
  // Frame: an outer section holding a section with the execution
  // elements' frame record, then CContexteSecondaire's frame, then an empty
  // section; content: an outer section, an empty section,
  // CContexteSecondaire's content, an empty section. Each part only when
  // the one before was written.
  int veSauveDumpDebogageTrame(CDumpBuffer& clDump) override;
  int veSauveDumpDebogageContenu(CDumpBuffer& clDump) override;

 private:
  std::unique_ptr<CFichierVJLContexte> m_pclVJLPrincipale;
  CInfoProjet* m_pclInfoProjet = nullptr;  // owned (one reference)
  std::unique_ptr<CElementExecution> m_pclElement;
};

}  // namespace vj

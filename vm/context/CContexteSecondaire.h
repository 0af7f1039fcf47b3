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
  // Releases the common parts and the thread records.
  virtual void _LibereTout();

  static int s_nCodeProduit();  // the running product code (0 without main machine)

 protected:
  CTString m_sNomLogiqueComplet;  // empty until first asked
  wchar_t m_szRepertoireDonnees[kTAILLE_REPERTOIRE] = {};
  CTString m_sRepertoireExecution;
  CInfoEnsemble* m_pclDescriptionAnalyse = nullptr;  // not owned
  bool m_bLibere = false;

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

 private:
  std::unique_ptr<CFichierVJLContexte> m_pclVJLPrincipale;
  CInfoProjet* m_pclInfoProjet = nullptr;  // owned (one reference)
  std::unique_ptr<CElementExecution> m_pclElement;
};

}  // namespace vj

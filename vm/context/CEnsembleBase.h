// CEnsembleBase: a set of an application, the unit in which elements are
// grouped for loading, searching, initialising and ending: the project, an
// internal component, an external component. A set runs its elements in an
// execution context (its own for an autonomous set); its classes and
// procedure collections are loaded per set and per library file, and a
// component set gives the component face to the rest of the system.
//
// The base answers every loading and ending operation with true (nothing to
// do); the set kinds override what they carry. The two names are the set's
// logical name and the sub-directory of the end-user report tool.
//
// Threads: a set is used by the threads that own its context.
#pragma once

#include "util/strings/CTString.h"

namespace vj {

class CChargeClasseCollectionEnsemble;
class CContexteExecution;
class CDumpBuffer;
class CEnumerationElementContexte;
class CFichierVJLContexte;
class CInfoEnsemble;
struct STRechercheInterne;
class CVM;
class CXError;
class IComposant;

class CEnsembleBase {
 public:
  // Kinds of sets.
  static constexpr int kPRINCIPAL = 1;
  static constexpr int kINTERNE_AUTONOME = 201;
  static constexpr int kINTERNE_PARTAGE = 202;
  static constexpr int kINTERNE_PARTAGE_C14 = 203;
  static constexpr int kEXTERNE_AUTONOME = 301;
  static constexpr int kEXTERNE_PARTAGE = 302;

  CEnsembleBase(int nType, const wchar_t* pszNom, const wchar_t* pszSousRepertoire, CContexteExecution* pclContexte)
      : m_nType(nType), m_sNom(pszNom), m_sSousRepertoire(pszSousRepertoire), m_pclContexte(pclContexte) {}
  CEnsembleBase(const CEnsembleBase&) = delete;
  CEnsembleBase& operator=(const CEnsembleBase&) = delete;

  // ---- Virtual operations, in slot order.
  // The set's own context when it runs in one of its own; none otherwise.
  virtual CContexteExecution* vpclGetContexteExecutionAutonome() = 0;
  virtual const wchar_t* vpszGetSousRepertoireTabulex() { return nullptr; }
  virtual bool vbOuvreAnalyse(bool /*bAvecAnalyse*/, CXError* /*pclErreur*/) { return true; }
  // The set's classes and collections are loaded.
  virtual void vInitOK() {}
  virtual bool vbChargeComposantExterne(CXError* /*pclErreur*/) { return true; }
  virtual bool vbChargeClasseProjet(CChargeClasseCollectionEnsemble* /*pclCharge*/, CVM* /*pclVM*/,
                                    CXError* /*pclErreur*/) {
    return true;
  }
  virtual bool vbChargeCollectionProjet(CChargeClasseCollectionEnsemble* /*pclCharge*/, CXError* /*pclErreur*/) {
    return true;
  }
  // Loads the set's classes (collections) of a library file into the set's
  // record of the loader.
  virtual bool vbChargeClasseVJL(CFichierVJLContexte* /*pclVJL*/, CChargeClasseCollectionEnsemble* /*pclCharge*/,
                                 CVM* /*pclVM*/, CXError* /*pclErreur*/) {
    return true;
  }
  virtual bool vbChargeCollectionVJL(CFichierVJLContexte* /*pclVJL*/, CChargeClasseCollectionEnsemble* /*pclCharge*/,
                                     CVM* /*pclVM*/, CXError* /*pclErreur*/) {
    return true;
  }
  virtual bool vbExecuteTerminaisonCollection(CVM* /*pclVM*/, CXError* /*pclErreur*/) { return true; }
  virtual bool vbExecuteTerminaisonClasse(CVM* /*pclVM*/, CXError* /*pclErreur*/) { return true; }
  virtual bool vbExecuteTerminaisonComposantExterne(CVM* /*pclVM*/, CXError* /*pclErreur*/) { return true; }
  virtual bool vbTermineComposantExterne(CVM* /*pclVM*/, CXError* /*pclErreur*/) { return true; }
  virtual void vParcourtElementEnsembleFils(CEnumerationElementContexte& /*clEnum*/, int /*nType*/,
                                            bool /*bOption*/) {}
  // Whether the set's database context is its own.
  virtual bool vbContexteQBAutonome() = 0;
  // Releases the set's own context (autonomous sets).
  virtual void vLibereContexte() = 0;
  // The component face of a component set; none here.
  virtual IComposant* vpiGetIComposant() { return nullptr; }
  virtual bool vbExecuteFinInit(CXError* /*pclErreur*/) { return true; }
  virtual bool vbExecuteFinInitComposantExterne(CXError* /*pclErreur*/) { return true; }
  // A section holding a section with the two names; 0.
  virtual int veSauveDumpDebogageTrame(CDumpBuffer& clDump);
  virtual ~CEnsembleBase() = default;

  // Asks the set's execution context to search an element in this set:
  // 0 found, 1 not found, 2 error.
  int eGetExecEnsemble(STRechercheInterne* pst, signed char b1, signed char b2, CXError* pclErreur);
  // The component description of an internal component's set; none.
  virtual CInfoEnsemble* vpclGetInfoEnsemble() const { return nullptr; }

  int nGetType() const { return m_nType; }
  const wchar_t* pszGetNom() const { return m_sNom.pszGet(); }
  const wchar_t* pszGetSousRepertoire() const { return m_sSousRepertoire.pszGet(); }
  // The context in which the set's elements run.
  CContexteExecution* pclGetContexte() const { return m_pclContexte; }
  // The context made for the set after the set itself (component sets).
  void SetContexte(CContexteExecution* pclContexte) { m_pclContexte = pclContexte; }

 private:
  int m_nType;
  CTString m_sNom;
  CTString m_sSousRepertoire;
  CContexteExecution* m_pclContexte;  // not owned
};

}  // namespace vj

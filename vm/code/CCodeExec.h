// CCodeExec: one running call of a treatment (its execution frame). The run
// loop reads the frame's code pointer (its instruction pointer), its
// treatment, its object, the loops still open, its exception choice and its
// local variables; the end of a run frees the locals, hands the deferred
// treatments on to the machine and releases the frame.
//
// The frame is the variable manager of its call (CGestVar): it declares the
// treatment's locals and parameters from the caller's stack slots
// (bDeclarationVariable) and keeps the cache of treatment searches made from
// it (CCacheTraitement). Local variables may also be given to it
// (AjouteVariableLocale).
//
// Reference counted: made with one reference, deleted at the last Release
// (atomic counts while several threads run). A frame belongs to the thread
// of the machine that runs it.
#pragma once

#include <vector>

#include "util/platform/VJTypes.h"
#include "vm/code/CCacheTraitement.h"
#include "vm/code/CGestVar.h"
#include "vm/utilities/CZList.h"

namespace vj {

class CActionErreur;
class CCodeTraitement;
class CContexteElement;
class CExecContexteQB;
class CGeneriqueObjet;
class CSLevel;
class CVM;
class IObjetAPCode;

class CCodeExec : public CGestVar, public CCacheTraitement {
 public:
  // The code pointer at the start of the treatment's code.
  explicit CCodeExec(CCodeTraitement* pclTraitement);
  CCodeExec(const CCodeExec&) = delete;
  CCodeExec& operator=(const CCodeExec&) = delete;

  void AddRef();
  // One reference less; deletes the frame at 0.
  void Release();
  i32 nGetRef() const { return m_nRef; }

  // ---- What the run loop reads and writes.
  u8* m_pbyCode;                                 // the instruction pointer
  CCodeTraitement* m_pclTraitement;              // the treatment (not owned)
  IObjetAPCode* m_piObjetAPCode = nullptr;       // the object whose code runs
  CVM* m_pclVM = nullptr;                        // the machine that runs the frame
  int m_nNbBoucle = 0;                           // loops still open
  CActionErreur* m_pclActionException = nullptr;  // the exception choice in force (not owned)
  CExecContexteQB* m_pclContexteQBSauve = nullptr;  // the machine's database context while an instance's runs
  CTZList<CZList> m_listeTraitementDiffere;       // deferred treatments registered by the frame
  u8 m_bProcedureErreur = 0;                      // the frame runs its error procedure

  // ---- The error choices of the running treatment: a chain of records,
  // innermost first, owned by the frame (destroyed with it).
  // Pushes the record (it keeps the previous head).
  void SetActionErreur(CActionErreur* pclAction);
  // Pops and destroys the innermost record, when there is one.
  void RestaureActionErreur();
  CActionErreur* pclGetActionErreur() const { return m_pclActionErreur; }

  // ---- Local variables: value objects, each held by one reference.
  // Adds a local (flag bParametre: received from a slot, kept by the reset
  // of locals).
  void AjouteVariableLocale(CGeneriqueObjet* pclVariable, bool bParametre);
  int nGetNbVariableLocale() const { return nGetNbVariable(); }
  CGeneriqueObjet* pclGetVariableLocale(int i) const { return pclGetVariable(i); }
  bool bVariableLocaleParametre(int i) const {
    return static_cast<std::size_t>(i) < m_tabRecuParametre.size() && m_tabRecuParametre[static_cast<std::size_t>(i)];
  }
  // Frees the local variables.
  virtual void LibereVariableLocale(CVM* pclVM);

  // Declares the locals and takes the nNbParam parameters from the
  // machine's stack (the count slot just below the top, the parameters
  // under it, the first lowest); false with the machine's error filled
  // (1083 and its 1-based number for a mandatory parameter left out).
  // REQUIRES: m_pclVM set. Option bit 1: more parameters than declared are
  // accepted.
  virtual bool bDeclarationVariable(int nNbParam, unsigned int nOption, signed char bOptionDeclaration,
                                    CContexteElement* pclContexteElement);
  // What stands for parameter n, null when none.
  CGeneriqueObjet* piGetParametre(int n) const;
  // Whether parameter n was passed by reference (its slot an object reference).
  bool bParAdresse(int n) const;
  // Takes the next optional parameter: true when it was given.
  bool bSkipNextDefault();
  int nGetNbParametrePasse() const { return m_nNbParametrePasse; }
  CCodeExec* m_pclParent = nullptr;  // the frame whose variables this one sees
  // Gives the frame its cache of direct references; true.
  virtual bool bInitCacheDirect();
  // An item of generic information about the frame; 0 here.
  virtual unsigned long dwGetInfoGenerique(unsigned long nInfo);

 protected:
  virtual ~CCodeExec();

 private:
  bool __bDeclareLocal(int n, unsigned int nOption);
  i32 m_nRef = 1;
  CActionErreur* m_pclActionErreur = nullptr;
  std::vector<bool> m_tabRecuParametre;           // by local: received from a slot
  std::vector<CGeneriqueObjet*> m_tabParametre;   // by parameter number (not owned)
  std::vector<u8> m_tabOptionnel;                 // by optional parameter: 1 not given
  int m_nOptionnelSuivant = 0;
  int m_nNbParametrePasse = 0;
  CSLevel* m_pclBaseParametre = nullptr;          // the slot above the last parameter
};

}  // namespace vj

// CCodeExec: one running call of a treatment (its execution frame), as far
// as the machine uses it so far. The run loop reads the frame's code pointer
// (its instruction pointer), its treatment, its object, the loops still
// open, its exception choice and its local variables; the end of a run
// frees the locals, hands the deferred treatments on to the machine and
// releases the frame. The frame's declaration of variables, its error and
// exception state and the rest come with the compiled code; until then
// the operations that declare variables answer success, and a frame's local
// variables are value objects given to it (AjouteVariableLocale).
//
// Reference counted: made with one reference, deleted at the last Release
// (atomic counts while several threads run). A frame belongs to the thread
// of the machine that runs it.
#pragma once

#include <vector>

#include "util/platform/VJTypes.h"
#include "vm/utilities/CZList.h"

namespace vj {

class CActionErreur;
class CCodeTraitement;
class CContexteElement;
class CExecContexteQB;
class CGeneriqueObjet;
class CVM;
class IObjetAPCode;

class CCodeExec {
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

  // ---- Local variables: value objects, each held by one reference.
  // Adds a local (flag bParametre: received from a slot, kept by the reset
  // of locals).
  void AjouteVariableLocale(CGeneriqueObjet* pclVariable, bool bParametre);
  int nGetNbVariableLocale() const { return static_cast<int>(m_tabLocale.size()); }
  CGeneriqueObjet* pclGetVariableLocale(int i) const { return m_tabLocale[static_cast<std::size_t>(i)].pcl; }
  bool bVariableLocaleParametre(int i) const { return m_tabLocale[static_cast<std::size_t>(i)].bParametre; }
  // Frees the local variables.
  virtual void LibereVariableLocale(CVM* pclVM);

  // Declares the locals and takes the parameters from the stack; false
  // with the machine's error filled. Here: true.
  virtual bool bDeclarationVariable(int nNbParam, unsigned int nOption, signed char bOptionDeclaration,
                                    CContexteElement* pclContexteElement);
  // Gives the frame its cache of direct references; true.
  virtual bool bInitCacheDirect();
  // An item of generic information about the frame; 0 here.
  virtual unsigned long dwGetInfoGenerique(unsigned long nInfo);

 protected:
  virtual ~CCodeExec();

 private:
  struct STLocale {
    CGeneriqueObjet* pcl;
    bool bParametre;
  };
  i32 m_nRef = 1;
  std::vector<STLocale> m_tabLocale;
};

}  // namespace vj

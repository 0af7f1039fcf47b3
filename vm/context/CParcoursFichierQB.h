// COperationFichierQB: one operation on a data file through a database
// context: the file, an item (may be null), the context, the machine and
// the error object it reports to (none of them owned).
//
// CParcoursFichierQB: a browse of a whole data file that leaves the file's
// current position as it found it: the position is saved before the first
// read and returned to when the browse is cancelled (explicitly or by the
// destructor); the engine's browse handle is freed then too.
//
// Reads answer 0 when a record is current, 1 when there is none (nothing
// more), 2 on error (the error object filled).
#pragma once

#include "util/containers/CXPtr_vRelease.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CContexteQB;
class CExecContexteQB;
class CRubrique;
class CVM;
class CXError;

class COperationFichierQB {
 public:
  COperationFichierQB(CContexteQB* pclContexte, const wchar_t* pszFichier, const wchar_t* pszRubrique, CVM* pclVM,
                      CXError* pclErreur)
      : m_pszFichier(pszFichier), m_pszRubrique(pszRubrique), m_pclContexte(pclContexte), m_pclVM(pclVM),
        m_pclErreur(pclErreur) {}
  explicit COperationFichierQB(const COperationFichierQB* pcl) : COperationFichierQB(*pcl) {}
  COperationFichierQB(const COperationFichierQB&) = default;
  COperationFichierQB& operator=(const COperationFichierQB&) = delete;
  virtual ~COperationFichierQB() = default;

  // An item of the operation's file as a value object: 0 found (clRubrique
  // holds it), 1 not found, 2 error (the error object filled).
  int eGetRubrique(const wchar_t* pszRubrique, CXPtr_vRelease<CRubrique>& clRubrique);

  const wchar_t* pszGetFichier() const { return m_pszFichier; }
  const wchar_t* pszGetRubrique() const { return m_pszRubrique; }

 protected:
  // The context's engine face; null when it has none.
  CExecContexteQB* _pclGetContexteExec() const;

  const wchar_t* m_pszFichier;
  const wchar_t* m_pszRubrique;
  CContexteQB* m_pclContexte;
  CVM* m_pclVM;
  CXError* m_pclErreur;
};

class CParcoursFichierQB : public COperationFichierQB {
 public:
  CParcoursFichierQB(CContexteQB* pclContexte, const wchar_t* pszFichier, const wchar_t* pszRubrique, CVM* pclVM,
                     CXError* pclErreur)
      : COperationFichierQB(pclContexte, pszFichier, pszRubrique, pclVM, pclErreur) {}
  explicit CParcoursFichierQB(const COperationFichierQB* pcl) : COperationFichierQB(pcl) {}
  CParcoursFichierQB(const CParcoursFichierQB&) = delete;
  CParcoursFichierQB& operator=(const CParcoursFichierQB&) = delete;
  ~CParcoursFichierQB() override;

  // The position saved (2 when it cannot be: nothing read), then the first
  // record along the item.
  int eHLitPremier();
  int eHLitSuivant();
  // Frees the browse handle and returns to the saved position; true for a
  // browse never started.
  bool bAnnuleParcours();

 private:
  void* m_pParcours = nullptr;
  i32 m_nPositionSauvee = -1;
};

}  // namespace vj

/*
 * Lets a native procedure read its parameters and set its result directly in the machine's stack
 * slots. Reads find their slot through __pclParametre, then convert it to a CAny; a failed
 * conversion puts a message naming the parameter in front of the error.
 */
#include "vm/Source/CAppelProcedure.h"

#include "util/errors/CXError.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

IVM* CAppelProcedure::vpiGetVM() { return m_pclVM; }

// With three parameters, index 0 is at depth 3 and index 2 at depth 1.
CSLevel* CAppelProcedure::__pclParametre(int i, CXError* pclErreur) {
  if (i < 0 || i >= m_nNbParametre) {
    // A bad index thus returns false with no error left set, unlike a failed conversion.
    if (pclErreur != nullptr && pclErreur->eGetErrorLevel() != CXError::ERRORLEVEL_NONE) pclErreur->RAZ();
    return nullptr;
  }
  return m_pclVM->pclGetNiveau(m_nNbParametre - i);
}

bool CAppelProcedure::vbGetParametre_CAny(int i, CAny& clValeur, CXError* pclErreur) {
  CSLevel* pcl = __pclParametre(i, pclErreur);
  if (pcl == nullptr) return false;
  if (pcl->bGetObjetOuValeurAny(clValeur, 0, m_pclVM, pclErreur)) return true;
  // Messages count parameters from 1.
  if (pclErreur != nullptr) pclErreur->AddUserMessageFirst(&gstMyModuleInfo0, kMESSAGE_PARAMETRE, i + 1);
  return false;
}

bool CAppelProcedure::vbGetValeurParametre_CAny(int i, CAny& clValeur, CXError* pclErreur) {
  CSLevel* pcl = __pclParametre(i, pclErreur);
  if (pcl == nullptr) return false;
  if (pcl->bGetValeurAny(clValeur, 0, m_pclVM, pclErreur)) return true;
  if (pclErreur != nullptr) pclErreur->AddUserMessageFirst(&gstMyModuleInfo0, kMESSAGE_PARAMETRE, i + 1);
  return false;
}

bool CAppelProcedure::vbSetRetour_CAny(const CAny& clValeur, CXError* pclErreur) {
  CSLevel* pcl = m_pclVM->pclGetNiveau(m_nNbParametre + 1);
  if (pcl == nullptr) return false;
  // Owned content must be released before the type is overwritten.
  if (pcl->bProprietaire()) pcl->Purge(m_pclVM);
  pcl->SetTypeSimple(0, false);
  return pcl->bConvertTypeANY(&clValeur, pclErreur);
}

}  // namespace vj

// CAppelProcedure: the parameters of the call in progress on a machine, as a
// native procedure sees them. The parameters are the slots just below the
// machine's stack top, parameter i (from 0) at depth (count - i), and the
// return slot the one below them. Lives for the native call only.
#pragma once

#include "include/IAppelProcedure.h"
#include "vm/module/ErrorDef0.h"

namespace vj {

class CSLevel;
class CVM;

class CAppelProcedure final : public IAppelProcedure {
 public:
  static constexpr int kVERSION = 2;
  // The module message put in front of a parameter that does not convert.
  static constexpr unsigned int kMESSAGE_PARAMETRE = kMSG_PARAMETRE_DECLARATION;

  CAppelProcedure(CVM* pclVM, int nNbParametre) : m_pclVM(pclVM), m_nNbParametre(nNbParametre) {}

  int vnGetVersionIAppelProcedure() override { return kVERSION; }
  IVM* vpiGetVM() override;
  int vnGetNbParametre() override { return m_nNbParametre; }
  bool vbGetParametre_CAny(int i, CAny& clValeur, CXError* pclErreur) override;
  bool vbSetRetour_CAny(const CAny& clValeur, CXError* pclErreur) override;
  bool vbGetValeurParametre_CAny(int i, CAny& clValeur, CXError* pclErreur) override;

 private:
  // Slot of parameter i, or null (the error reset) outside the call.
  CSLevel* __pclParametre(int i, CXError* pclErreur);

  CVM* m_pclVM;
  int m_nNbParametre;
};

}  // namespace vj

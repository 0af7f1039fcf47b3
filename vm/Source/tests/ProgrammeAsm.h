// Runs a treatment written for the fixture assembler on a machine: the text
// is assembled into a code block, the block loaded by the code block store,
// the treatment's code prepared, a frame made on it, and the frame run by
// the machine's run loop. The value the treatment returns (Return) lands in
// the run's return slot, which the test reads.
//
//   test::CProgrammeAsm p(".locale n I4\n PushInt 5\n Return\n");
//   ASSERT_TRUE(p.bExecute(vm.pcl()));
//   EXPECT_EQ(p.clResultat().Lit<i32>(), 5);
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/assembleur/Assembleur.h"
#include "util/buffers/CVJBufferMark.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/code/CCodeBlocExec.h"
#include "vm/code/CCodeExec.h"
#include "vm/code/CCodeInfo.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/context/CElementExecution.h"

namespace vj::test {

class CProgrammeAsm {
 public:
  // sCorps: the lines after ".traitement" (locals and instructions);
  // sCles: more keys of ".traitement" ("min=0 nommes=2").
  // sNom: the treatment's name ("Class.Method" makes it a method of Class).
  explicit CProgrammeAsm(const std::string& sCorps, unsigned int nVersion = 600, const std::string& sCles = "",
                         const std::string& sNom = "P") {
    const std::string sTexte = ".traitement " + sNom + " objet=1 code=1 version=" + std::to_string(nVersion) + " " +
                               sCles + "\n" + sCorps + "\n";
    assembleur::STErreurAsm stErreur;
    if (!assembleur::bAssembleBloc(sTexte, m_tabOctets, &stErreur)) {
      m_sErreur = std::to_string(stErreur.nLigne) + ": " + stErreur.sMessage;
      return;
    }
    CVJBufferMark b;
    b.Set(m_tabOctets.data(), static_cast<unsigned long>(m_tabOctets.size()));
    if (!m_clBloc.bChargeElement(b, &m_clElement, false)) {
      m_sErreur = "block refused";
      return;
    }
    CXError clErreur{&gstMyModuleInfo0};
    if (m_clBloc.eGetCodeTraitement(m_clBloc.__pclGetTraitementRapide(1, 1), m_pclTraitement, true, &clErreur) !=
        CCodeBlocExec::CODE_OK) {
      m_sErreur = "code refused";
      m_pclTraitement = nullptr;
    }
  }
  ~CProgrammeAsm() {
    if (m_clResultat.bProprietaire()) m_clResultat.Purge(nullptr);
  }
  CProgrammeAsm(const CProgrammeAsm&) = delete;
  CProgrammeAsm& operator=(const CProgrammeAsm&) = delete;

  const std::string& sErreur() const { return m_sErreur; }
  CCodeTraitement* pclTraitement() const { return m_pclTraitement; }

  // One run: true when the frame was prepared and ran (look at the
  // machine's mode and error for the outcome).
  bool bExecute(CVM* pclVM) { return bExecute(pclVM, {}); }
  // The same with I4 parameters, pushed with their count slot as a call
  // does, and popped after the run.
  bool bExecute(CVM* pclVM, const std::vector<i32>& tabParam) { return bExecute(pclVM, tabParam, nullptr, nullptr); }
  // The same with the object whose code runs and the run's origin object
  // (the controls of its window are the ones found by name).
  bool bExecute(CVM* pclVM, const std::vector<i32>& tabParam, IObjetAPCode* piObjet, IObjetAPCode* piOrigine) {
    if (m_pclTraitement == nullptr) return false;
    if (m_clResultat.bProprietaire()) m_clResultat.Purge(pclVM);
    m_clResultat.__Vide();
    const int nNiveau = pclVM->nGetNbNiveaux();
    const int n = static_cast<int>(tabParam.size());
    if (n > 0) {
      for (i32 nValeur : tabParam) {
        CSLevel* pcl = pclVM->pclEmpileNiveau();
        pcl->SetTypeSimple(8, false);
        pcl->Ecrit<i32>(nValeur);
      }
      CSLevel* pcl = pclVM->pclEmpileNiveau();
      pcl->SetTypeSimple(8, false);
      pcl->Ecrit<i32>(n);
    }
    auto* pclFrame = new CCodeExec(m_pclTraitement);
    const bool b = pclVM->__bBeforeRun(nullptr, pclFrame, n, 0);
    pclVM->SetValeurRetour(&m_clResultat);
    if (b) pclVM->__MainRun(piObjet, piOrigine, nullptr);
    pclVM->__AfterRun();
    pclVM->DepileVersNiveau(nNiveau);
    return b;
  }
  CSLevel& clResultat() { return m_clResultat; }

 private:
  std::vector<u8> m_tabOctets;
  CCodeBlocExec m_clBloc;
  CElementExecution m_clElement;
  CCodeTraitement* m_pclTraitement = nullptr;
  CSLevel m_clResultat;
  std::string m_sErreur;
};

}  // namespace vj::test

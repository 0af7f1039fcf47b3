// Test fakes of the virtual machine (IVM) and of its language array
// (IKLTableau): as much of them as the libraries' tests call.
#pragma once

#include <map>
#include <vector>

#include "include/IKLTableau.h"
#include "include/IVM.h"

namespace vj {

class CFakeKLTableau final : public IKLTableau {
 public:
  explicit CFakeKLTableau(IVM::EModeAgrandissement mode) : m_eMode(mode) { ++ms_nVivants; }
  ~CFakeKLTableau() { --ms_nVivants; }

  void vAddRef() override { ++m_nRef; }
  void vRelease(IVM* vm) override;
  bool vbAlloue(int type, int count, IVM* vm, CXError* error) override;
  bool vbCopie(IKLTableau* other, IVM* vm, CXError* error) override;

  int m_nRef = 1;
  int m_nType = -1;
  std::vector<long> m_tabElements;
  IVM::EModeAgrandissement m_eMode;
  bool m_bEchecAlloue = false;  // vbAlloue fails when set
  int m_nCopies = 0;
  IVM* m_pDernierVM = nullptr;

  static int ms_nVivants;  // arrays not yet destroyed
};

// A language of the fake project: its alphabet, and the references given
// out and back.
class CFakeInfoLangue final : public IInfoLangue {
 public:
  explicit CFakeInfoLangue(int nAlphabet) : m_nAlphabet(nAlphabet) {}
  int nGetAlphabet() const override { return m_nAlphabet; }
  void Release() override { ++m_nReleases; }

  int m_nAlphabet;
  int m_nDonnees = 0;   // references given out
  int m_nReleases = 0;  // references given back
};

class CFakeVM final : public IVM {
 public:
  IKLTableau* piCreeTableau(EModeAgrandissement mode) override;
  // The language's entry of m_tabLangues (LANGUE_AUCUNE: m_eLangueCourante's);
  // null for a language without one or a reserved argument other than 0.
  IInfoLangue* vpiGetInfoLangueOuNull(eLANGUE eLangue, unsigned int nReserve) override;
  // Action 13 answers the running treatment's caption, name and line below
  // (items 1, 2, 3); every other request 0. Counts the requests.
  unsigned long dwActionGenerique(unsigned int nAction, unsigned long nItem) override;

  bool m_bEchec = false;              // piCreeTableau answers null when set
  bool m_bEchecAlloueSuivant = false; // the next array's vbAlloue fails
  std::vector<CFakeKLTableau*> m_tabCrees;
  std::map<int, CFakeInfoLangue> m_tabLangues;  // the project's languages
  eLANGUE m_eLangueCourante = LANGUE_AUCUNE;
  const wchar_t* m_pszLibelleTraitement = nullptr;
  const wchar_t* m_pszNomTraitement = nullptr;
  int m_nLigneTraitement = 0;
  int m_nNbActions = 0;
};

}  // namespace vj

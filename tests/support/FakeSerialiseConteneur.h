// A serialiser for the tests of queues, stacks, lists and associative
// arrays of 32-bit integers: it writes each element's value (and an
// associative array's given keys, read as integers) into vectors and reads
// them back from there, through the values' own walks.
#pragma once

#include <cstring>
#include <utility>
#include <vector>

#include "util/any/CAny.h"
#include "vm/arrays/CObjetAssociatif.h"
#include "vm/arrays/CObjetConteneur.h"
#include "vm/serialise/CSerialise.h"

namespace vj::test {

// Containers run on callbacks: an entry point below hands this object to the container, whose walk
// then calls the element methods, while associative arrays are looped over here directly.
class CFakeSerialiseConteneur final : public CSerialise, public ISerialiseConteneur, public IDeserialiseConteneur {
 public:
  CManipuleInstance* pclSerialiseInstance(const void*, CBaseTypeStructure*, int) override { return nullptr; }
  CManipuleInstance* pclDeserialiseInstance(int, int, CBaseTypeStructure*) override { return nullptr; }

  bool vbSerialiseConteneur(CObjetConteneur* pcl, int) override {
    // Emptying m_tab first makes its size the index of the element being written, which the
    // m_nRefus test needs.
    m_tab.clear();
    return pcl->vbSerialiseElement(*this);
  }
  bool vbDeserialiseConteneur(CObjetConteneur* pcl) override {
    m_nLu = 0;
    return pcl->vbDeserialiseElement(*this, nullptr, nullptr);
  }
  bool vbSerialiseTableauAssociatif(CObjetAssociatif* pcl, int) override {
    m_tabPaires.clear();
    int nCurseur = 0, nCourant = -1;
    unsigned char* pby = nullptr;
    // Only the first pass carries kPARCOURS_DEBUT; later passes go on from the position that
    // nCurseur and nCourant keep.
    for (int m = CObjetAssociatif::kPARCOURS_CROISSANT | CObjetAssociatif::kPARCOURS_DEBUT;;
         m = CObjetAssociatif::kPARCOURS_CROISSANT) {
      if (!pcl->bParcoursElement(m, nCurseur, nullptr, nCourant, pby, nullptr, nullptr, nullptr)) return false;
      // A step that succeeds but gives no element is the end of the walk, not a failure.
      if (pby == nullptr) return true;
      i32 nCle = 0, nValeur = 0;
      std::memcpy(&nCle, pcl->pclGetCleOrigine(nCourant)->pGetValeur(), sizeof nCle);
      std::memcpy(&nValeur, pby, sizeof nValeur);
      m_tabPaires.emplace_back(nCle, nValeur);
    }
  }
  bool vbDeserialiseTableauAssociatif(CObjetAssociatif* pcl) override {
    // Old elements go first, so the array ends up with just the recorded pairs.
    pcl->SupprimeTout(nullptr);
    if (!pcl->PrepareTableauDeserialisation(static_cast<int>(m_tabPaires.size()))) return false;
    for (const auto& [nCle, nValeur] : m_tabPaires) {
      CAny clCle;
      clCle.__SetType(8);
      clCle.pclGetKind()->SetValue(&nCle);
      clCle.SetFlags(0);
      unsigned char* pby = pcl->pbyInsereElement(clCle, nullptr, nullptr);
      if (pby == nullptr) return false;
      std::memcpy(pby, &nValeur, sizeof nValeur);
    }
    return true;
  }

  bool vbSerialiseElementConteneur(const unsigned char* pby, const CTypeCommun&) override {
    // With m_nRefus at 2, elements 0 and 1 are stored and the third is refused, leaving two values
    // in m_tab.
    if (m_nRefus >= 0 && static_cast<int>(m_tab.size()) == m_nRefus) return false;
    i32 n = 0;
    std::memcpy(&n, pby, sizeof n);
    m_tab.push_back(n);
    return true;
  }
  bool vbElementConteneurPremier() override {
    m_nLu = 0;
    return m_nLu < m_tab.size();
  }
  // Moves before testing: with 3 values it answers true, true, then false with m_nLu at 3.
  bool vbElementConteneurSuivant() override { return ++m_nLu < m_tab.size(); }
  bool vbDeserialiseElementConteneur(unsigned char* pby, const CTypeCommun&) override {
    // The index isn't checked here, so a call must follow a true answer from
    // vbElementConteneurPremier or vbElementConteneurSuivant.
    std::memcpy(pby, &m_tab[m_nLu], sizeof(i32));
    return true;
  }

  std::vector<i32> m_tab;
  std::vector<std::pair<i32, i32>> m_tabPaires;
  int m_nRefus = -1;  // the element refused by the writer (-1: none)

 private:
  std::size_t m_nLu = 0;
};

}  // namespace vj::test

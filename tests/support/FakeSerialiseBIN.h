// A binary serialiser for the tests of the values that nest one: it writes
// a 24-byte header (magic "VJFAKBIN", version 1, kind 0, size of the whole
// output, 0) followed by the payload the test gives, checks that header on
// reading (user error 2605 otherwise) and keeps what it read. Installed for
// a scope by CInstalleSerialiseBIN.
#pragma once

#include <cstring>
#include <vector>

#include "util/buffers/CVJBuffer.h"
#include "util/errors/CXError.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/serialise/CSerialiseBIN.h"

namespace vj::test {

class CFakeSerialiseBIN final : public CSerialiseBIN {
 public:
  static constexpr char kMAGIC[9] = "VJFAKBIN";

  struct STEtat {
    std::vector<unsigned char> tabCharge;  // payload written after the header
    std::vector<unsigned char> tabLu;      // payload of the last valid block read
    CGeneriqueObjet* pclLu = nullptr;      // the object read into
    int nSerialise = 0;
    bool bEchecSerialise = false;
  };
  static STEtat& st() {
    static STEtat s;
    return s;
  }

  explicit CFakeSerialiseBIN(CXError* pclErreur) : m_pclErreur(pclErreur) {}

  static std::vector<unsigned char> tabBloc(const std::vector<unsigned char>& tabCharge) {
    std::vector<unsigned char> tab(kTAILLE_ENTETE);
    std::memcpy(tab.data(), kMAGIC, 8);
    const u32 aMots[4] = {1, 0, static_cast<u32>(kTAILLE_ENTETE + tabCharge.size()), 0};
    std::memcpy(tab.data() + 8, aMots, sizeof aMots);
    tab.insert(tab.end(), tabCharge.begin(), tabCharge.end());
    return tab;
  }

  bool bSerialise(CGeneriqueObjet*) override {
    ++st().nSerialise;
    return !st().bEchecSerialise;
  }
  void __Recupere(CVJBuffer& clSortie) override {
    const std::vector<unsigned char> tab = tabBloc(st().tabCharge);
    clSortie.Set(tab.data(), static_cast<unsigned long>(tab.size()));
  }
  bool bTermine() override { return true; }
  bool bRenseigne(const unsigned char* pby, unsigned long n, CXError* pclErreur) override {
    u32 nTaille = 0;
    if (n >= kTAILLE_ENTETE) std::memcpy(&nTaille, pby + 16, 4);
    if (n < kTAILLE_ENTETE || std::memcmp(pby, kMAGIC, 8) != 0 || nTaille != n) {
      if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, kERREUR_INVALIDE);
      return false;
    }
    m_tabLu.assign(pby + kTAILLE_ENTETE, pby + n);
    return true;
  }
  bool bDeserialise(CGeneriqueObjet* pcl) override {
    st().tabLu = m_tabLu;
    st().pclLu = pcl;
    return true;
  }
  CManipuleInstance* pclSerialiseInstance(const void*, CBaseTypeStructure*, int) override { return nullptr; }
  CManipuleInstance* pclDeserialiseInstance(int, int, CBaseTypeStructure*) override { return nullptr; }

 private:
  [[maybe_unused]] CXError* m_pclErreur;  // the error a reader would fill
  std::vector<unsigned char> m_tabLu;
};

class CInstalleSerialiseBIN {
 public:
  CInstalleSerialiseBIN() : m_pfnAncien(CSerialiseBIN::ms_pfnCree) {
    CFakeSerialiseBIN::st() = CFakeSerialiseBIN::STEtat();
    CSerialiseBIN::ms_pfnCree = [](unsigned int, CVM*, CXError* pclErreur) -> CSerialiseBIN* {
      return new CFakeSerialiseBIN(pclErreur);
    };
  }
  ~CInstalleSerialiseBIN() {
    CSerialiseBIN::ms_pfnCree = m_pfnAncien;
    CFakeSerialiseBIN::st() = CFakeSerialiseBIN::STEtat();
  }
  CInstalleSerialiseBIN(const CInstalleSerialiseBIN&) = delete;
  CInstalleSerialiseBIN& operator=(const CInstalleSerialiseBIN&) = delete;

 private:
  CSerialiseBIN::PFN_pclCree m_pfnAncien;
};

}  // namespace vj::test
